#pragma once

#include <QString>

class QObject;
class QWidget;

namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// The list reports a list window prints from its grid.
enum class ListReportKind { Listagem, Listagem5 };

struct ListReportRequest
{
    ListReportKind kind = ListReportKind::Listagem;
    ui::DBGrid *grid = nullptr;     // a data grid, or
    QObject *gridView = nullptr;    // a grid-suite table view (banded or not)
    QString title;
    QWidget *window = nullptr;
};

// Builds, previews and frees the list report; filled in by the report layer.
using ListReportPreview = void (*)(const ListReportRequest &request);
void setListReportPreview(ListReportPreview preview);
ListReportPreview listReportPreview();

// Previews the report, or says that the list report is not available yet.
void previewListReport(const ListReportRequest &request);

} // namespace korva::forms
