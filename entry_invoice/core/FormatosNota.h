#pragma once

namespace korva::dataset {
class DataSet;
}

namespace korva::entry_invoice {

// The display formats of the detail window's lists, set when each list opens, so that the grids show money,
// quantities and rates in the country's form ("1.920,00", "12,5000"): the items (`Q_Item_Entrada`), the
// ICMS/IPI lines (`Q_Grid_Tributacao`), the other taxes (`Q_Outra_Tributacao`), the financial distribution
// (`Q_DistribuicaoCusto`) and the payable titles (`Q_Titulo_Pagar`). A field the list does not carry is left
// alone.
void FormataItensEntrada(dataset::DataSet &itens);
void FormataTributacao(dataset::DataSet &linhas);
void FormataOutraTributacao(dataset::DataSet &linhas);
void FormataDistribuicaoCusto(dataset::DataSet &linhas);
void FormataTitulosPagar(dataset::DataSet &titulos);
void FormataTitulosCompensados(dataset::DataSet &titulos);

} // namespace korva::entry_invoice
