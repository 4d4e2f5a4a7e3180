#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::fiscal_services {

// The boletos once they exist: the stored PDF of a title written back to disk, a generated boleto stored
// with its digitable line and instruction lines, and the e-mail notification of a title's boleto.

// The name a stored boleto without NOME_ARQUIVO is written under: "Tit" + the title key + the digits of the
// date and time (dd/mm/yyyy hh:mm:ss) + ".pdf".
QString NomeArquivoBoletoPadrao(double sequencialTitulo, const QDateTime &agora);

// Writes the contents into the module's private boleto folder (readable by the owner only) under the last
// part of `nome`, cleaned of folders and of characters a file name cannot hold, replacing a file of that
// name; returns the path. Raises core::Exception when it cannot be written.
QString GravaArquivoBoletoTemporario(const QString &nome, const QByteArray &conteudo);

// The title's current boleto (the newest by DATA_CRIACAO) written to disk; empty when there is none or on
// any error.
QString carregarBoleto(db::Connection &c, double SequencialTitulo);

// Whether a boleto is stored for the title.
bool ExisteBoletoGerado(db::Connection &c, double SequencialTitulo);

// The user's way of showing documents: "V" (view) opens the joined boletos instead of printing them.
QString ModoEmissaoDocumentoUsuario(db::Connection &c);

// A generated boleto to be stored.
struct BoletoGerado
{
    QString caminho;          // the PDF file
    QString origem;
    QStringList mensagens;    // the complete instruction message, one line each
    QString localPagamento;
    QStringList linhasInstrucao; // the eight stored lines
    QString linhaDigitavel;
    QString justificativa;
    double valor = 0;
    double sequencialTitulo = 0;
    double idSerasaPefinItem = 0; // not 0: the boleto belongs to that credit-bureau item
};

// Stores the boleto: on the credit-bureau item when it has one, else as a new row of
// KORVA_FIN.TITULO_RECEBER_BOLETO with the title's digitable line; in one transaction (the caller's when
// one is open). Raises when the file cannot be read or the database refuses.
void GravaBoletoGerado(db::Connection &c, const BoletoGerado &b);

// What the e-mail of a title's boleto did.
enum class ResultadoEmailBoleto {
    NaoEnviado,       // e-mail not allowed, or the company does not e-mail boletos
    SemParametros,    // the company has no notification settings ("... parâmetros de Notificação ...")
    Enfileirado,      // the notification was stored
    Falhou,           // the notification could not be stored (reported by the composer)
    SemRemetenteOuDestinatario, // not sent: sender or recipients missing
};

// Builds and stores the notification of the title's boleto with its attachment (`caminho`, or the stored
// boleto when empty). `semRemetente`/`semDestinatario` tell which of them were missing when the result is
// SemRemetenteOuDestinatario.
ResultadoEmailBoleto NotificaBoletoPorEmail(db::Connection &c, double SequencialTitulo, const QString &caminho, bool &semRemetente,
                                            bool &semDestinatario);

// The number and series of the title's authorised NF-e ("" when there is none).
void NFeAutorizadaDoTitulo(db::Connection &c, double SequencialTitulo, QString &numero, QString &serie);

} // namespace korva::fiscal_services
