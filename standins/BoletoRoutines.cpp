#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/db/Routines.h"

#include <algorithm>

namespace korva::standins {

using db::Connection;
using db::Params;
using db::ParamType;
using db::Routine;
using db::RoutineRegistry;

// KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(p_sequencial_titulo_receber): gives a receivable title its
// nosso número (NUMERO_TITULO_BANCO) when it has none: the next number of the account that collects it
// (its correspondent account, else its own, else its bank's default account), after the highest number of
// that account's titles, starting at the account's NOSSO_NUMERO_INI (1 without one). A title that has a
// number keeps it. The number given is recorded as the last one used (NUMERO_BOLETO) of the account and,
// when its bank numbers per bank ("B", the default), of the bank.
void registerBoletoRoutines(RoutineRegistry &r)
{
    r.addRoutine(Routine{
        QStringLiteral("KORVA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO"),
        {QStringLiteral("P_SEQUENCIAL_TITULO_RECEBER")},
        [](Connection &c, Params &p) {
            const Params chave = Params{}.set(QStringLiteral("T"), p.value(QStringLiteral("P_SEQUENCIAL_TITULO_RECEBER")).toDouble(), ParamType::Float);
            if (!c.scalar(QStringLiteral("SELECT NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T"), chave).isNull())
                return;
            const QString contaDoTitulo = QStringLiteral(
                "COALESCE(t.SEQ_CONTA_CORRESPONDENTE, t.SEQUENCIAL_CONTA_CORRENTE, (SELECT b.SEQUENCIAL_CONTA_CORRENTE FROM KORVA_FIN.BANCO b "
                "WHERE b.CODIGO_BANCO = t.CODIGO_BANCO))");
            const QVariant conta = c.scalar(QStringLiteral("SELECT %1 FROM KORVA_FIN.TITULO_RECEBER t WHERE t.SEQUENCIAL_TITULO_RECEBER = :T").arg(contaDoTitulo), chave);
            const Params daConta = Params{}.set(QStringLiteral("C"), conta.toDouble(), ParamType::Float);
            qint64 proximo = c.scalar(QStringLiteral("SELECT NOSSO_NUMERO_INI FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :C"), daConta)
                                 .toLongLong();
            proximo = std::max<qint64>(proximo, 1);
            const db::ResultSet usados = c.query(
                QStringLiteral("SELECT t.NUMERO_TITULO_BANCO FROM KORVA_FIN.TITULO_RECEBER t WHERE t.NUMERO_TITULO_BANCO IS NOT NULL AND %1 = :C")
                    .arg(contaDoTitulo),
                daConta);
            for (int i = 0; i < usados.rowCount(); ++i) {
                bool ok = false;
                const qint64 n = usados.value(i, 0).toString().trimmed().toLongLong(&ok);
                if (ok && n >= proximo)
                    proximo = n + 1;
            }
            c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = :N WHERE SEQUENCIAL_TITULO_RECEBER = :T"),
                      Params(chave).set(QStringLiteral("N"), QString::number(proximo), ParamType::String));
            const Params usado = Params(daConta).set(QStringLiteral("N"), proximo, ParamType::Integer);
            c.execute(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET NUMERO_BOLETO = :N WHERE SEQUENCIAL_CONTA_CORRENTE = :C"), usado);
            c.execute(QStringLiteral("UPDATE KORVA_FIN.BANCO SET NUMERO_BOLETO = :N WHERE COALESCE(TIPO_NUMERACAO_BOLETO, 'B') = 'B' AND CODIGO_BANCO IN "
                                     "(SELECT ag.CODIGO_BANCO FROM KORVA_FIN.CONTA_CORRENTE cc JOIN KORVA_FIN.AGENCIA ag "
                                     "ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA WHERE cc.SEQUENCIAL_CONTA_CORRENTE = :C)"),
                      usado);
        },
        {}});

    // KORVA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG(title, request, reply, result, message): one row of the
    // boleto service's call log, with the database user and the server's time.
    r.addRoutine(Routine{
        QStringLiteral("KORVA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG"),
        {QStringLiteral("P_SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("P_JSON"), QStringLiteral("P_JSON_RETORNO"), QStringLiteral("P_RESULTADO"),
         QStringLiteral("P_MENSAGEM")},
        [](Connection &c, Params &p) {
            const QVariant id = c.scalar(QStringLiteral("SELECT KORVA_FIN.SQ_HISTORICO_PLUGBOLETO.NEXTVAL FROM DUAL"));
            c.execute(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_PLUGBOLETO (ID_HISTORICO_PLUGBOLETO, SEQUENCIAL_TITULO_RECEBER, DATA_HISTORICO, "
                                     "USUARIO, JSON_ENVIO, JSON_RETORNO, RESULTADO, MENSAGEM) VALUES (:ID, :T, SYSDATE, USER, :E, :R, :S, :M)"),
                      Params{}
                          .set(QStringLiteral("ID"), id.toLongLong(), ParamType::Integer)
                          .set(QStringLiteral("T"), p.value(QStringLiteral("P_SEQUENCIAL_TITULO_RECEBER")).toDouble(), ParamType::Float)
                          .set(QStringLiteral("E"), p.value(QStringLiteral("P_JSON")).toString(), ParamType::String)
                          .set(QStringLiteral("R"), p.value(QStringLiteral("P_JSON_RETORNO")).toString(), ParamType::String)
                          .set(QStringLiteral("S"), p.value(QStringLiteral("P_RESULTADO")).toString(), ParamType::String)
                          .set(QStringLiteral("M"), p.value(QStringLiteral("P_MENSAGEM")).toString(), ParamType::String));
        },
        {}});
}

} // namespace korva::standins
