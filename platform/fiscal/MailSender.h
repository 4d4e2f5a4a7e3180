#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::fiscal {

// E-mail of the fiscal documents: a MIME message composed by the project and sent by SMTP through
// libcurl, with STARTTLS required and every step bounded by a timeout.

struct AnexoEmail
{
    QString nome;        // file name shown to the recipient
    QString tipo;        // MIME type ("application/pdf", "application/xml")
    QByteArray conteudo;
};

struct MensagemEmail
{
    QString remetente;   // address only
    QStringList para;
    QStringList copia;
    QStringList copiaOculta; // reaches the server, never a header
    QString assunto;
    QString texto;       // plain text, UTF-8
    QList<AnexoEmail> anexos;
};

struct ServidorSmtp
{
    QString host;
    int porta = 587;
    QString usuario;
    QString senha;       // never logged nor shown
    int timeoutSegundos = 60;
};

// A message that cannot be composed or sent; what() is the Portuguese message (never with the password).
class EmailError : public core::Error
{
public:
    using core::Error::Error;
};

// The message as it goes on the wire (CRLF lines): headers, a text part and one base64 part per
// attachment. `data` gives the Date header, `fronteira` the MIME boundary (random when empty). An address
// that is not one address, or a line break in a header value, raises EmailError.
QByteArray composeEmail(const MensagemEmail &mensagem, const QDateTime &data, const QByteArray &fronteira = {});

// Composes and sends the message; a failure of the server or of the connection raises EmailError.
void enviaEmail(const ServidorSmtp &servidor, const MensagemEmail &mensagem, const QDateTime &data);

} // namespace korva::fiscal
