#pragma once

#include "forms/kit/LookupDialog.h"
#include "platform/db/Params.h"

#include <QMap>

namespace korva::forms {

// Look-up dialog, created once at load and kept for the module's life: as the "2" look-up, with an
// initial order, ROWID hidden, and a search with exactly one hit accepting it.
class TF_PesquisaGlobal5 : public korva::forms::PanelLookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);

    QToolButton *B_Localiza = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *Localizar1 = nullptr;

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = {});
    // Display formats of number columns, by column name: a FormatFloat pattern ("###,##0.00"). Only what the
    // grid shows changes; the value a column gives back stays the number.
    using FormatosColuna = QMap<QString, QString>;
    // As Open, with the values of the statement's :name parameters bound (never written into its text);
    // the searches and the column sorts of the dialog keep them. A parameter given no value is NULL.
    // `Formatos` hold for this look-up only.
    QVariant Open(const QString &SQL, const korva::db::Params &Valores, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField = {}, const FormatosColuna &Formatos = {});
    korva::forms::Predicate Predicado(const QString &operador, const QString &valor) const;
    void Pesquisar() override;
    void TitleClick(int column);

private:
    void hideRowId();
    void aplicaFormatos();
    FormatosColuna m_formatos;
    QStringList m_formatados; // the columns given a format at the last opening
};

extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;

} // namespace korva::forms
