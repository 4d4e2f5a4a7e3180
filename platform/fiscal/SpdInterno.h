#pragma once

// What the fiscal-document components share besides their base class: the texts and checks of the national
// messages and the files they leave. Internal to the fiscal kit.

#include <QByteArray>
#include <QString>

namespace korva::fiscal::internal {

// The text escaped for an XML element or attribute, in UTF-8.
QByteArray esc(const QString &s);
// The text in UTF-8 as it stands (digits, codes, dates the caller checked).
QByteArray u(const QString &s);
bool allDigits(const QString &s, int length);
// The access key trimmed; throws OperacaoFiscalError unless it has 44 digits.
QString chaveValida(const QString &chave);
// The authorisation protocol trimmed; throws OperacaoFiscalError unless it has 15 digits.
QString protocoloValido(const QString &protocolo);
// The event's sequence number given as text (1 to 999); throws OperacaoFiscalError for anything else.
int sequenciaValida(const QString &sequencia);
// <CNPJ> for 14 digits, <CPF> for 11; throws OperacaoFiscalError for anything else.
QByteArray documentoInteressado(const QString &cnpj);
// "yyyy-mm-ddThh:nn:ss" with its zone, or with `fuso` ("-03:00") added; throws OperacaoFiscalError otherwise.
QString dataHoraComFuso(const QString &dataHora, const QString &fuso);
// A free text of the events: 15 to 255 characters once its blanks are simplified; `campo` names it in the message.
QString textoEvento(const QString &texto, const char *campo);
// The XML without its declaration.
QByteArray semDeclaracao(const QByteArray &xml);
// The text of the first element of that local name, in document order; empty when there is none or no XML.
QString primeiroTexto(const QByteArray &xml, const char *tag);
// Writes the file into the folder (created when missing) at once; nothing without a folder. Throws
// OperacaoFiscalError when it cannot be written.
void gravarArquivo(const QString &pasta, const QString &nome, const QByteArray &conteudo);
// The state's abbreviation in upper case; throws OperacaoFiscalError for an unknown state or "AN".
QString ufDoComponente(const QString &uf);
// The state a key-based call goes to: `uf`, or the key's own state when it is empty.
QString ufDaChave(const QString &uf, const QString &chave);

} // namespace korva::fiscal::internal
