#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
class Params;
}

namespace korva::edoc_manager {

// The database's record of a cancellation the document manager (or the authority) accepted: the ERP's own
// cancellation packages, which undo what the invoice or CT-e did (stock, titles, the boxes of the destination
// order). Both run inside the caller's transaction and never commit: the caller keeps the change only when
// the outside cancellation is confirmed. Each package runs once per document.

// The answers of the cancellation dialog (or of `dadosCancelamento`), read by every cancellation.
struct RespostasCancelamento
{
    QString justificativa;
    QString motivo;
    int reimprime = 0;
    int id_recepcao_produto = 0;
    int sequencial_pedido_destino = 0;
    bool cancelamento_nota = false;
    // The dialog's several-documents mode: each NF-e's own reception and destination order count.
    bool variosDocumentosComLeitor = false;
};

// The justification the packages record: the answer's when it is not blank, else the document's stored one,
// else "Erro na Digitação da Nota Fiscal".
QString justificativaCancelamento(const QString &resposta, const QVariant &guardada);

// The reception or destination order sent to the NF-e package: Null when both the answer's and the selected
// invoice's values are below 1; else the invoice's own in the several-documents mode, the answer's otherwise.
QVariant valorCancelamento(int resposta, int daSelecao, bool variosDocumentos);

// korva_nfe.pkg_nota_fiscal.cancelar_nfe for the invoice, with the database user set first. `respostas`
// keeps the justification chosen. `recepcaoSelecao` and `pedidoSelecao` are the selected invoice's
// reception and destination order. A refusal is raised with the package's message translated.
void cancelarNFeBanco(korva::db::Connection &c, double idNotaFiscal, RespostasCancelamento &respostas, const QDateTime &dataCancelamento,
                      int recepcaoSelecao = 0, int pedidoSelecao = 0);

// korva_fis.pkg_cte.cancelar_cte for the CT-e with its cancellation date and the letter C, with the database
// user set first. The justification is chosen as for an NF-e and kept in `respostas` only.
void cancelarCTeBanco(korva::db::Connection &c, double idCte, RespostasCancelamento &respostas, const QDateTime &dataCancelamento);

// The selected NF-e (key list 1) as the cancellation dialog reads and edits them: the items of their order
// shipped by the bar-code reader; the work columns (reception, destination order, transfer) start empty.
QString SQLNFeCancelamento();


} // namespace korva::edoc_manager
