#pragma once

#include "edoc/core/GerenciadorEdoc.h"

#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The service invoice (NFS-e) as the document-manager server takes it: one RPS (the provisional receipt the
// town turns into an NFS-e) per invoice, written as TX2 text ("INCLUIRRPS" ... "SALVARRPS"), in the generic
// layout of the server's NFS-e standard or in the layout of the town of Tabrenz; the batch that carries them.
//
// The town is the company's own (column CIDADE of KORVA_FIS.EMPRESA), and it is compared one way everywhere
// (ehCidadeTabrenz): the layout, the batch header and the town named in the server's requests all follow it.

// Whether the company's town takes the Tabrenz layout: the town's name, trimmed, is "TABRENZ" in any letter case.
bool ehCidadeTabrenz(const QString &cidade);
// The company's town as stored.
QString cidadeEmpresa(korva::db::Connection &c, double codigoEmpresa);

// The header of a batch of RPS: "formato=tx2", "padrao=TecnoNFSe" (not for Tabrenz), "nomecidade=" + the town.
QStringList cabecalhoLoteNFSe(const QString &cidade);

// The print data of the invoice's receivable titles: "NumeroFatura=" the highest title number,
// "|ValorTotalLiquido=" their sum, "|DataVencimentoFatura=" the due date of a single title (else "Parcelado"),
// "|PrestacaoServ=xxxxx", "|ValorExtenso=" the sum in words, "|EndCobranca=" the customer's billing address (its
// address when it has none). Null when the invoice has no title.
QVariant dadosImpressaoNFSe(korva::db::Connection &c, int idNotaFiscal);

// The e-mail lines of the RPS: the billing addresses ('FA') of the recipient entity and those of the carrier's
// entity ("," becomes ";"); the recipients as "EmailDestinatario" and the carrier's as "EmailCCo", or the
// carrier's alone as "EmailDestinatario"; then the subject and the text. None without an address.
QStringList emailsNFSe(korva::db::Connection &c, int idNotaFiscal, const QString &numero);
// The invoice addresses ('FA') of the invoice's recipient and of its carrier's entity, each list joined by ","
// in the order they were registered (empty when none).
void buscarEmailsNota(korva::db::Connection &c, int idNotaFiscal, QString &destinatarios, QString &transportadora);
// The e-mail lines of an NF-e's TX2 text for the document manager: the same as the RPS's with the addresses
// joined by ",", the NF-e's subject and text, and "AnexaPDF=1". None without an address.
QStringList emailsTx2NFe(korva::db::Connection &c, int idNotaFiscal, const QString &numero);

// What the RPS text needs besides the invoice: the company's town and the printer the server is asked to
// print on (empty: no printer line).
struct ContextoTx2RPS
{
    QString cidade;
    QString impressora;
};

// Writes the RPS text of invoice `rNFe.id_nota` into `rNFe.NFe` and stores it in the invoice's ARQUIVO_TX2 (a
// failure of that update is left aside: the copy only serves the user's look). Raises ErroRotina when the
// invoice has no outgoing note with service items (its RPS would be empty).
void gerarNFSe(korva::db::Connection &c, korva::edoc::TNFe &rNFe, const ContextoTx2RPS &contexto);

} // namespace korva::edoc_manager
