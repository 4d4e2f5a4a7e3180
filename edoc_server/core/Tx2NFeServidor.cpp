/*
 * Adapts the shared NF-e text builder to the server console and asks the server when the company's
 * certificate expires. The certificate check builds a request path, validates the answer, reads it
 * as a date and turns it into a warning; failures on that path come out under a single message.
 */
#include "edoc_server/core/Tx2NFeServidor.h"

#include "edoc_manager/core/CamposTx2.h"
#include "edoc_manager/core/ClienteManager.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>
#include <QUrl>

namespace korva::edoc_server {

namespace em = korva::edoc_manager;

void setarNFeDigitacao(db::Connection &c, int idNota)
{
    em::setarNFeDigitacao(c, idNota);
}

void montarTx2NFe(db::Connection &c, edoc::TNFe &nfe, const em::ContextoTx2NFe &contexto)
{
    em::montarTx2NFe(c, nfe, contexto);
}

QString ambienteParaTx2(const QString &rotuloAmbiente, em::ClienteManager *cliente)
{
    // A filled label avoids the request. Without a client there is nobody to ask, so the blank
    // label itself is converted.
    if (!rotuloAmbiente.trimmed().isEmpty() || !cliente)
        return em::LetraAmbiente(rotuloAmbiente);
    const QString status = cliente->get(QStringLiteral("nfce/status"));
    const qsizetype i = status.indexOf(QStringLiteral("AMBIENTE="), 0, Qt::CaseInsensitive);
    if (i < 0)
        return QStringLiteral("P");
    // Skips the 9 characters of "AMBIENTE=" and cuts at the first line end: "Ambiente=X\r\nModo=Y"
    // yields "X". The search ignores case.
    QString valor = status.mid(i + 9);
    const qsizetype fim = valor.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (fim >= 0)
        valor.truncate(fim);
    return em::LetraAmbiente(valor);
}

QString caminhoVencimentoCertificado(const QString &tipo, const QString &grupo, const QString &cnpj, const QString &cidade)
{
    // Percent-encodes each value, so that a space or "&" in a group or town name cannot end its
    // parameter early.
    auto cod = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString caminho = tipo + QStringLiteral("/modo?GETVENCIMENTOCERTIFICADO");
    if (tipo == QLatin1String("nfse"))
        caminho += QStringLiteral("&nomecidade=") + cod(cidade);
    return caminho + QStringLiteral("&Grupo=") + cod(grupo) + QStringLiteral("&CNPJ=") + cod(cnpj);
}

em::AvisoCertificado avisoCertificadoServidor(db::Connection &c, const QString &resposta, int qtdDiasNotificacao)
{
    const QString texto = resposta.trimmed();
    // No date on the server is not an error: the warning is built from null dates, without using
    // the connection. A text that does not fit the format does raise.
    if (texto.isEmpty())
        return em::AvisoVencimentoCertificado(QDateTime(), QDate(), qtdDiasNotificacao);
    const QDateTime data = QDateTime::fromString(texto, QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (!data.isValid())
        throw core::Exception(QStringLiteral("Data de validade inválida: ") + texto);
    em::AvisoCertificado a = em::AvisoVencimentoCertificado(c, data, qtdDiasNotificacao);
    a.dataValidade = texto; // shown as the server answered it
    return a;
}

em::AvisoCertificado VerificaVencimentoCertificado(db::Connection &c, em::ClienteManager &cliente, const QString &tipo, const QString &grupo,
                                                   const QString &cnpj, const QString &cidade, int qtdDiasNotificacao)
{
    try {
        const QString resposta = cliente.get(caminhoVencimentoCertificado(tipo, grupo, cnpj, cidade));
        em::validaException(resposta, cliente.delimitador());
        return avisoCertificadoServidor(c, resposta, qtdDiasNotificacao);
    } catch (const core::Error &e) {
        // Catches the request's failure, the server's own error and an unreadable date alike, and
        // keeps the cause after the carriage return.
        throw core::Exception(QString::fromUtf8("Não foi possível localizar o certificado digital. Favor verifique o cadastro no Manager eDoc!") +
                              QLatin1Char('\r') + e.message());
    }
}

} // namespace korva::edoc_server
