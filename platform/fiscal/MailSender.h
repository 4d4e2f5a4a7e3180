#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::fiscal {

// E-mail of the fiscal documents: a MIME message composed by the project and sent by SMTP through
// libcurl, always over TLS (STARTTLS on the submission port, or TLS from the first byte on the smtps port)
// and every step bounded by a timeout.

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

// How the connection to the server is protected. Neither form lets the login or the message go in the clear.
enum class SegurancaSmtp {
    StartTls,    // plain connection turned to TLS by STARTTLS before anything else (port 587 or 25)
    TlsImplicito // TLS from the first byte (smtps, port 465)
};

struct ServidorSmtp
{
    QString host;
    int porta = 587;
    QString usuario;
    QString senha;       // never logged nor shown
    int timeoutSegundos = 60;
    SegurancaSmtp seguranca = SegurancaSmtp::StartTls;
    // PEM file of the authorities the server's certificate is checked against; empty: the system's.
    QString certificadosConfiaveis;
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

// Composes and sends the message in one SMTP transaction: a refused recipient, login or message leaves nothing
// delivered. A failure of the server or of the connection raises EmailError with what went wrong in
// Portuguese and, when the server answered, its last reply (never the password).
void enviaEmail(const ServidorSmtp &servidor, const MensagemEmail &mensagem, const QDateTime &data);

} // namespace korva::fiscal
