#pragma once

#include "forms/bases/U_Single_Form.h"
#include "xml_import/core/ImportacaoXml.h"

#include <vector>

class QToolButton;

namespace korva::dataset {
class DataSource;
class MemoryDataSet;
} // namespace korva::dataset
namespace korva::ui {
class DBGrid;
}

namespace korva::xml_import {

// "Titulo Adiantamento": the open advance titles of the document's supplier group; the settled ones the user
// selects go into the import's instalments as advance rows, within the invoice total. The dialog keeps only
// the list; the instalments belong to the import window's model.
class TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 : public korva::forms::TF_Single_Form
{
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(ImportacaoXml &modelo, QWidget *parent = nullptr);

    double rVALOR_TOTAL = 0; // the invoice total, set by the opener

    korva::dataset::MemoryDataSet *Q_Titulo_Adiantamento = nullptr;
    korva::dataset::DataSource *DS_Titulo_Adiantamento = nullptr;
    korva::ui::DBGrid *DBGrid1 = nullptr; // several rows may be selected
    QToolButton *btnAdicionaVencimento = nullptr;

    // The sum of VALOR_ABERTO over the selected rows.
    double somaValorAbertoSelecionados() const;
    // "Adiciona no Vencimento": the selected titles, in list order, into the instalments; then the list read
    // again, without the titles just added.
    void btnAdicionaVencimentoClick();

protected:
    void FormShow() override;

private:
    void abreLista();
    std::vector<ImportacaoXml::TituloAdiantamento> selecionados() const;
    ImportacaoXml &m_modelo;
    std::vector<ImportacaoXml::TituloAdiantamento> m_titulos;
};

} // namespace korva::xml_import
