/*
 * Checks a service-invoice key typed by hand and applies it through the document-manager server.
 * recusaChaveNFSe and usuarioSupervisor are separate checks that aplicarChaveNFSe does not run
 * itself, so they belong before it. Applying takes the day from the database, commits a log row,
 * posts the request and turns the answer into a count and a message. The check, the protocol and
 * the request share one normalised form of the key.
 */
#include "fiscal_services/core/ChaveNFSeManual.h"

#include "edoc_manager/core/ClienteManager.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <QUrl>

namespace korva::fiscal_services {

namespace {

QString codificaChaveNFSe(const QString &valor)
{
    // Keeps reserved characters from being read as part of the request: "01/02/2025" becomes
    // "01%2F02%2F2025". The encoded text is plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(valor));
}

} // namespace

QString recusaChaveNFSe(const QString &chave, const QString &numeroRps)
{
    if (chaveNFSeNormalizada(chave).size() < 8 || numeroRps.trimmed().isEmpty())
        return QStringLiteral("Informe a chave!");
    return QString();
}

QString chaveNFSeNormalizada(const QString &chave)
{
    return chave.trimmed().toUpper();
}

QString protocoloChaveNFSe(const QString &chave, const QDate &dia)
{
    return chaveNFSeNormalizada(chave) + QLatin1Char('_') + dia.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" 00:00:00_1_2705101");
}

bool usuarioSupervisor(db::Connection &c, const QString &usuario)
{
    if (usuario.trimmed().isEmpty())
        return false;
    // MAX with COALESCE returns one row even for an unknown user, who then counts as 0. If names
    // differ only in case, one supervisor among them is enough.
    return c.scalar(QStringLiteral("SELECT COALESCE(MAX(SUPERVISOR), 0) FROM KORVA.USUARIO_BANCO WHERE UPPER(USUARIO) = UPPER(:U)"),
                    db::Params{{QStringLiteral("U"), usuario.trimmed()}})
               .toInt() == 1;
}

ChaveNFSeAplicada aplicarChaveNFSe(db::Connection &c, edoc_manager::ClienteManager &cliente, const QString &numeroRps, const QString &chave,
                                   const QString &supervisor)
{
    const QString rps = numeroRps.trimmed();
    const QString k = chaveNFSeNormalizada(chave);
    const QDate dia = c.serverDateTime().date();
    const QString protocolo = protocoloChaveNFSe(k, dia);
    {
        // Committed in its own scope before the request, so the row stays when the post fails or
        // the server refuses.
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES (USER, SYSDATE, :FORM, :ACAO, :OBS)"),
                  db::Params{}
                      .set(QStringLiteral("FORM"), QStringLiteral("F_eDocSetaChaveNFSe"))
                      .set(QStringLiteral("ACAO"), QStringLiteral("Chave NFSe informada"))
                      .set(QStringLiteral("OBS"), QStringLiteral("RPS %1, chave %2, confirmada pelo supervisor %3").arg(rps, k, supervisor.trimmed().toUpper())));
        t.commit();
    }
    const QString resposta = cliente.post(QStringLiteral("nfse/setachave"),
                                          {QStringLiteral("NumRPS=") + codificaChaveNFSe(rps), QStringLiteral("Chave=") + codificaChaveNFSe(k),
                                           QStringLiteral("Protocolo=") + codificaChaveNFSe(protocolo),
                                           QStringLiteral("DataAutorizacao=") + codificaChaveNFSe(dia.toString(QStringLiteral("dd/MM/yyyy")))});
    // Must come before the count is read: an error text would convert to 0 and look like an RPS
    // that was not found.
    edoc_manager::validaException(resposta, cliente.delimitador());
    ChaveNFSeAplicada a;
    a.alterados = resposta.section(cliente.delimitador(), 0, 0).trimmed().toInt();
    a.mensagem = a.alterados > 0 ? QStringLiteral("Ok, chave aplicada!")
                                 : QString::fromUtf8("Nenhuma NFS-e rejeitada com o RPS %1 foi encontrada no Manager e-Doc: a chave não foi aplicada.").arg(rps);
    return a;
}

} // namespace korva::fiscal_services
