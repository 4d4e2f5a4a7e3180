#include "edoc_manager/core/RotinasConsole.h"

#include "globals/U_Controles.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace korva::edoc_manager {

namespace db = korva::db;

int executaSemReplicacao(db::Connection &c, const QString &sql, const db::Params &p)
{
    c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;"));
    int linhas = 0;
    try {
        linhas = c.execute(sql, p);
    } catch (...) {
        c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
        throw;
    }
    c.execute(QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
    return linhas;
}

QDateTime ServerDate()
{
    return globals::DataModule_Library->DBXConnection->connection().scalar(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL")).toDateTime();
}

QDateTime fDataServidor()
{
    try {
        const QDateTime agora = ServerDate();
        if (!agora.isValid())
            throw core::Exception(QStringLiteral("Erro ao buscar a Data Servidor"));
        return agora;
    } catch (const std::exception &) {
        throw core::Exception(QStringLiteral("Erro ao buscar a Data Servidor"));
    }
}

void Registra_Log_Retorno(const QString &form, const QString &action, const QString &obs)
{
    Registra_Log_Retorno(globals::DataModule_Library->Database1->connection(), form, action, obs);
}

void Registra_Log_Retorno(db::Connection &c, const QString &form, const QString &action, const QString &obs)
{
    try {
        db::Transaction t(c);
        c.execute(QStringLiteral("INSERT INTO KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO) VALUES (USER, SYSDATE, :FORM, :ACAO, :OBS)"),
                  db::Params{}
                      .set(QStringLiteral("FORM"), form.left(100))
                      .set(QStringLiteral("ACAO"), action.left(100))
                      .set(QStringLiteral("OBS"), obs.left(2000)));
        t.commit();
    } catch (const std::exception &) {
        // The log is a trace of the operation, not part of it.
    }
}

QString nomeArquivoDocumento(const QString &identificacao)
{
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,44}$"));
    const QString t = identificacao.trimmed();
    return digitos.match(t).hasMatch() ? t : QString();
}

QString juntaPdfsConsole(const QStringList &arquivos, const QString &prefixo)
{
    if (arquivos.isEmpty())
        return QString();
    return globals::JuntaPDFs(arquivos, prefixo + QDateTime::currentDateTime().toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".pdf"));
}

MensagemFimImpressao mensagemFimImpressao(int impressos, const QStringList &recusados)
{
    const QString recusa = QStringLiteral("Os Documentos ") + recusados.join(QStringLiteral(", ")) +
                           QString::fromUtf8(" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    if (impressos == 0)
        return {recusa, true};
    if (!recusados.isEmpty())
        return {recusa + QStringLiteral("\rOS outros Documentos Selecionados foram impressos!"), true};
    return {QString::fromUtf8("Documentos impressos na impressora padrão!"), false};
}

} // namespace korva::edoc_manager
