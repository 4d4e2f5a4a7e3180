#pragma once

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The small questions both consoles ask of the database before an action goes on. Each answers only; the
// caller decides what follows.

// Whether a receivable title of the CT-e (KORVA_FIS.CTE_TITULO_RECEBER) has received anything
// (korva_fin.pkg_titulo_receber.valor_recebido_todos above 0): its cancellation is then refused.
bool cteComTituloRecebido(korva::db::Connection &c, double idCte);
// Whether the sales order of the invoice's outgoing note has an item in a return-occurrence report
// (KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM of a report of that order).
bool VerificaBO(korva::db::Connection &c, int AID_NFe);
// Whether no receivable title of the outgoing notes in this session's key list 9 is still open (no
// DATA_BAIXA); true for an empty list.
bool titulosReceberBaixados(korva::db::Connection &c);
// Whether an order of the shipping list has an item whose entry current-account row names a product whose
// material has an EFD item type, with batch rows that name a product (the reclassification notice is sent
// then). The native console calls it romaneioPossuiItensLote.
bool romaneioComReclassificacao(korva::db::Connection &c, double sequencialRomaneio);
// Whether a batch of the cattle purchase order's settlements is in a slaughter assessment that is closed
// (a closing date, and a situation other than "A").
bool existeApuracaoAbateFechada(korva::db::Connection &c, int idOrdemCompra);
// Whether the company asks its cattle purchase orders for the ICMS collection guide and the order has one.
bool verificaGuiaRecolhimento(korva::db::Connection &c, double idOrdemCompraGado, double codigoEmpresa);

// Key list of KORVA.CLAUSULA_IN with the outgoing notes whose titles the documents action asks about.
constexpr int ChaveNotasSaidaTitulos = 9;

} // namespace korva::edoc_manager
