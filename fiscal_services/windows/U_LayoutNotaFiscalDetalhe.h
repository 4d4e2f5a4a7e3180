#pragma once

#include "forms/bases/U_DetailGrid5.h"

class QPlainTextEdit;
class QToolButton;

namespace korva::dataset {
class DataSource;
}
namespace korva::ui {
class DBEdit;
}

namespace korva::fiscal_services {

// One invoice print layout: its code and name on the list's current row, and its template edited as the
// text of the module's report template (ModeloRelatorio) in place of a visual designer.
class TF_LayoutNotaFiscalDetalhe : public korva::forms::TF_DetailGrid5
{
    Q_OBJECT
public:
    TF_LayoutNotaFiscalDetalhe(korva::dataset::DataSource *DS_MainTable, QWidget *parent = nullptr);

    korva::ui::DBEdit *DBText1 = nullptr;
    korva::ui::DBEdit *DBEditDescricao = nullptr;
    QToolButton *B_AbrirArquivo = nullptr;

    // Saves a pending insert or edit of the row, then opens the template's editor (DesignReport).
    void B_AbrirArquivoClick();
    // The editor on the layout's stored template (an empty text for a layout never saved), modal.
    void DesignReport();
    // The template of the current layout as stored, or empty.
    QByteArray LoadReport() const;
    // Closing the editor with `texto`: nothing to ask when it was not changed; otherwise "Deseja salvar as
    // alterações?" — Yes checks the template and saves it under the layout's name (committed), No drops
    // it, Cancel keeps the editor open. Returns whether the editor may close.
    bool DesignerClose(const QByteArray &texto, bool modificado);

private:
    QString descricaoAtual() const;
};

} // namespace korva::fiscal_services
