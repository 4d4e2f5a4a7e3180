#pragma once

#include "forms/bases/U_DetailGrid2.h"

class QToolButton;

namespace korva::dataset {
class DataSource;
class Query;
class UpdateSQL;
}
namespace korva::ui {
class DBCheckBox;
class DBEdit;
class DBGrid;
}

namespace korva::payables {

class TF_Banco_Detalhe;
class TF_Config_Boleto;

// One bar-code type of a bank ("Tipo de CodBar"): the current row of the bank detail window's
// Q_TipoCodBar with its field map (Q_Config_Boleto), whose lines are edited through the line dialog, each
// stored in its own save after the type itself was stored. Lives as long as the bank detail window.
class TF_TipoCodBar : public korva::forms::TF_DetailGrid2
{
    Q_OBJECT
public:
    static TF_TipoCodBar *create(TF_Banco_Detalhe *banco);
    ~TF_TipoCodBar() override;

    korva::ui::DBEdit *DBEdit1 = nullptr; // ID_TIPO_CODBAR, shown only
    korva::ui::DBEdit *DBEdit2 = nullptr; // DESCRICAO
    korva::ui::DBCheckBox *cbPadrao = nullptr; // CODIGO_BARRA_PADRAO

    korva::dataset::Query *Q_Config_Boleto = nullptr;
    korva::dataset::UpdateSQL *Upd_Config_Boleto = nullptr;
    korva::dataset::DataSource *DS_Config_Boleto = nullptr;
    korva::ui::DBGrid *grdConfigBoleto = nullptr;
    QToolButton *btnAdiciona = nullptr;
    QToolButton *btnModifica = nullptr;
    QToolButton *btnExclui = nullptr;

    TF_Config_Boleto *F_Config_Boleto = nullptr;

    // The three buttons of the field map, told apart by the sender: a line added or changed (the type
    // stored first, the map read again on the same line afterwards) or deleted.
    void ChamaCadastroConfigBoleto(QObject *sender);

protected:
    void FormShow() override;

private:
    explicit TF_TipoCodBar(TF_Banco_Detalhe *banco);
    void FormCreate();
    QVariant idTipo() const;
    TF_Banco_Detalhe *m_banco;
};

} // namespace korva::payables
