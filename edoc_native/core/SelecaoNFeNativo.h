#pragma once

#include "edoc_native/core/TransmissaoNFe.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::edoc_native {

// The native console's checks of a selection before its other actions on NF-e (printing, the XML export,
// the e-mail, the observations, undoing the invoicing): each gives the warning that stops the action, empty
// when the action goes on. The refused NF-e are listed by number, comma-separated, in the selection's order.

// Printing: every NF-e authorised, or issued in contingency (in typing or processing outside the Normal form).
QString verificaSelecaoAutorizada(const std::vector<NFeSelecionada> &selecao);
// The XML export: every NF-e authorised or cancelled.
QString verificaSelecaoExportaXml(const std::vector<NFeSelecionada> &selecao);
// The e-mail: as the export; nothing is checked when it goes out right after the authorisation.
QString verificaSelecaoReenviarEmail(const std::vector<NFeSelecionada> &selecao, bool enviandoAposAutorizacao);
// The observations: NF-e in typing only, unless the selection has a cancelled one.
QString verificaSelecaoObservacoes(const std::vector<NFeSelecionada> &selecao);

// The page whose documents undo their invoicing.
enum class PaginaFaturamento { NFe, CTe, MDFe };
// One selected document for undoing the invoicing: its situation and, where its selection has them, the
// flags of a third party's imported CT-e (1) and of a re-delivery ("Sim"); an invalid value is a missing column.
struct DocumentoFaturamento
{
    int id_nota_fiscal = 0;
    QString situacao;
    QVariant cte_importado_terceiro;
    QVariant reentrega;
};
// Undoing the invoicing: every document in typing, unless its output invoice has an invoiced order, it is
// a third party's imported CT-e or it is a re-delivery.
QString verificaSelecaoFaturamento(korva::db::Connection &c, const std::vector<DocumentoFaturamento> &selecao, PaginaFaturamento pagina);

} // namespace korva::edoc_native
