/*
 * Holds one preview function for the whole program, so callers can request a list report without
 * depending on its implementation; until one is set, they get a notice.
 */
#include "frame/ListReportHook.h"

#include "platform/ui/Messages.h"

namespace korva::forms {

namespace {
ListReportPreview g_preview = nullptr;
}

void setListReportPreview(ListReportPreview preview)
{
    g_preview = preview;
}

ListReportPreview listReportPreview()
{
    return g_preview;
}

void previewListReport(const ListReportRequest &request)
{
    if (!g_preview) {
        ui::MessageDlg(QStringLiteral("Relatório de listagem não disponível."), ui::mtInformation, ui::mbOK);
        return;
    }
    g_preview(request);
}

} // namespace korva::forms
