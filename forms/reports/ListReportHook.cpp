#include "forms/reports/ListReportHook.h"

#include "platform/core/Messages.h"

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
        korva::core::MessageDlg(QStringLiteral("Relatório de listagem não disponível."), korva::core::mtInformation, korva::core::mbOK);
        return;
    }
    g_preview(request);
}

} // namespace korva::forms
