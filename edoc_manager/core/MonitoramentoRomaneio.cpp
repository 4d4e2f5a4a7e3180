#include "edoc_manager/core/MonitoramentoRomaneio.h"

#include "integrations/core/SafeTrace.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

namespace korva::edoc_manager {

namespace db = korva::db;

ServicosRomaneio ServicosRomaneio::padrao(db::Connection &conexao)
{
    ServicosRomaneio s;
    db::Connection *c = &conexao;
    s.enviarViagem = [c](qint64 romaneio, qint64 empresa) {
        return integrations::TIntegracaoMonitoramento(*c).EnviarViagemMonitoramento(true, romaneio, empresa);
    };
    s.cancelarViagem = [c](qint32 protocolo, qint64 romaneio, qint64 empresa) {
        const QString cnpj = fiscal::documentoSemMascara(c->scalar(QStringLiteral("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                                                   db::Params{}.set(QStringLiteral("E"), empresa, db::ParamType::Integer))
                                                             .toString());
        return integrations::TIntegracaoMonitoramento(*c).CancelarViagemMonitoramento(protocolo, QString::number(romaneio), cnpj, true,
                                                                                       empresa);
    };
    s.enviarSafeTrace = [c](qint64 romaneio, int empresa) {
        integrations::TIntegracaoSafeTrace(*c).EnviarRomaneioSafeTrace(QString(), true, romaneio, empresa);
    };
    return s;
}

EtapasMonitoramentoRomaneio::EtapasMonitoramentoRomaneio(db::Connection &conexao, ServicosRomaneio servicos, Log log)
    : m_conexao(conexao), m_servicos(std::move(servicos)), m_log(std::move(log))
{
}

void EtapasMonitoramentoRomaneio::log(const QString &texto, const QColor &cor) const
{
    if (m_log)
        m_log(texto, cor);
}

QList<qint64> EtapasMonitoramentoRomaneio::romaneiosDaSelecao() const
{
    const db::ResultSet r = m_conexao.query(QStringLiteral("SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO\n"
                                                           "  FROM KORVA_MAT.NOTA_SAIDA NS\n"
                                                           "  JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = 1 AND C.NUMERO = NS.ID_NOTA_FISCAL\n"
                                                           " WHERE NS.SEQUENCIAL_ROMANEIO IS NOT NULL\n"
                                                           " ORDER BY NS.SEQUENCIAL_ROMANEIO"));
    QList<qint64> romaneios;
    for (const db::ResultSet::Row &row : r.rows())
        romaneios << row[0].toLongLong();
    return romaneios;
}

QString EtapasMonitoramentoRomaneio::SQLRomaneioEnvioXMLMonitoramento()
{
    return QStringLiteral(
        "SELECT COALESCE(T.UTILIZA_SISTEMA_MONITORAMENTO, 0) AS UTILIZA_SISTEMA_MONITORAMENTO, R.SEQUENCIAL_ROMANEIO,\n"
        "       R.POSSUI_ROMANEIO_TRANSBORDO,\n"
        "       (SELECT COUNT(1) FROM KORVA_MAT.NOTA_SAIDA N\n"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND COALESCE(N.SITUACAO, 'G') = 'G') AS POSSUI_NOTA_PENDENTES,\n"
        "       (SELECT COUNT(1) FROM KORVA_MAT.NOTA_SAIDA N\n"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND N.SITUACAO = 'I') AS POSSUI_NOTA_APROVADAS,\n"
        "       COALESCE(R.STATUS_MONITORAMENTO, 'P') AS STATUS_MONITORAMENTO, R.PROTOCOLO_ENVIO_MONI\n"
        "  FROM KORVA_VEN.ROMANEIO R\n"
        "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA\n"
        " WHERE R.SEQUENCIAL_ROMANEIO IN (\n"
        "       SELECT CASE WHEN RR.TRANSBORDO_CARGA = 1 THEN RR.SEQUENCIAL_ROMANEIO_MESTRE ELSE RR.SEQUENCIAL_ROMANEIO END\n"
        "         FROM KORVA_VEN.ROMANEIO RR\n"
        "         JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = RR.SEQUENCIAL_ROMANEIO\n"
        "         JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = 1 AND C.NUMERO = NS.ID_NOTA_FISCAL)\n"
        " ORDER BY R.SEQUENCIAL_ROMANEIO");
}

QString EtapasMonitoramentoRomaneio::SQLRomaneioEnvioMonitoramentoViagem()
{
    return QStringLiteral(
        "SELECT P.UTILIZA_MONITORAMENTO_VIAGEM, R.SEQUENCIAL_ROMANEIO, R.POSSUI_ROMANEIO_TRANSBORDO,\n"
        "       (SELECT COUNT(1) FROM KORVA_MAT.NOTA_SAIDA N\n"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND COALESCE(N.SITUACAO, 'G') = 'G') AS POSSUI_NOTA_PENDENTES,\n"
        "       (SELECT COUNT(1) FROM KORVA_MAT.NOTA_SAIDA N\n"
        "         WHERE N.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND N.SITUACAO = 'I') AS POSSUI_NOTA_APROVADAS,\n"
        "       COALESCE(R.STATUS_MONITORAMENTO, 'P') AS STATUS_MONITORAMENTO\n"
        "  FROM KORVA_VEN.ROMANEIO R\n"
        "  JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
        " WHERE R.SEQUENCIAL_ROMANEIO IN (\n"
        "       SELECT CASE WHEN RR.TRANSBORDO_CARGA = 1 THEN RR.SEQUENCIAL_ROMANEIO_MESTRE ELSE RR.SEQUENCIAL_ROMANEIO END\n"
        "         FROM KORVA_VEN.ROMANEIO RR\n"
        "         JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = 14 AND C.NUMERO = RR.SEQUENCIAL_ROMANEIO)\n"
        "   AND P.UTILIZA_MONITORAMENTO_VIAGEM = 1 AND P.LAYOUT_INTEGRACAO IN ('T', 'A')\n"
        " ORDER BY R.SEQUENCIAL_ROMANEIO");
}

void EtapasMonitoramentoRomaneio::enviarIntegracaoMonitoramentoViagem(const QList<qint64> &romaneios, double codigoEmpresa)
{
    m_conexao.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"));
    for (qint64 r : romaneios)
        m_conexao.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, :NUMERO)"),
                          db::Params{}.set(QStringLiteral("NUMERO"), r, db::ParamType::Integer));
    const db::ResultSet r = m_conexao.query(SQLRomaneioEnvioMonitoramentoViagem());
    if (r.isEmpty())
        return;
    log(QStringLiteral("Iniciando Integração"));
    for (int i = 0; i < r.rowCount(); ++i) {
        // Only a shipping list still to be announced ("P", or 0); an announced or cancelled one is left alone.
        const QString status = r.value(i, 5).toString().trimmed();
        if (r.value(i, 0).toInt() != 1 || r.value(i, 3).toInt() > 0 || (status != QLatin1String("P") && status != QLatin1String("0")))
            continue;
        const qint64 romaneio = r.value(i, 1).toLongLong();
        try {
            log(QString());
            const auto [faturada, texto] = m_servicos.integrarViagem(romaneio, codigoEmpresa);
            if (faturada) {
                log(QStringLiteral("Envio da Integração Concluída!"), Qt::darkGreen);
                log(texto, Qt::darkGreen);
            } else {
                log(QStringLiteral("Erro: ") + texto, Qt::red);
            }
        } catch (const std::exception &e) {
            log(QStringLiteral("Falha ao enviar o integração da Viagem Monitoramento do Romaneio: ") + QString::number(romaneio) +
                    QStringLiteral(". Erro: ") + QString::fromUtf8(e.what()),
                Qt::red);
        }
    }
}

QString EtapasMonitoramentoRomaneio::SQLRomaneioXMLSafeTrace()
{
    return QStringLiteral("SELECT DISTINCT NS.SEQUENCIAL_ROMANEIO\n"
                          "  FROM KORVA_MAT.NOTA_SAIDA NS\n"
                          "  JOIN KORVA.CLAUSULA_IN C ON C.CHAVE = 1 AND C.NUMERO = NS.ID_NOTA_FISCAL\n"
                          "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
                          " WHERE NS.SITUACAO = 'I' AND CL.ATIVO_SAFE_TRACE = 1\n"
                          " ORDER BY NS.SEQUENCIAL_ROMANEIO");
}

void EtapasMonitoramentoRomaneio::enviarViagensMonitoramento(double codigoEmpresa)
{
    const db::ResultSet r = m_conexao.query(SQLRomaneioEnvioXMLMonitoramento());
    for (int i = 0; i < r.rowCount(); ++i) {
        if (r.value(i, 0).toInt() != 1 || r.value(i, 3).toInt() != 0 || r.value(i, 5).toString() != QLatin1String("P"))
            continue;
        const qint64 romaneio = r.value(i, 1).toLongLong();
        try {
            log(QStringLiteral(" "));
            log(QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: ") + QString::number(romaneio));
            const integrations::RetornoMonitoramento ret = m_servicos.enviarViagem(romaneio, qint64(codigoEmpresa));
            if (ret.status <= 0) {
                log(QStringLiteral("Erro: ") + ret.mensagem, Qt::red);
            } else {
                log(QStringLiteral("Envio do XML Concluído!"), Qt::darkGreen);
                log(ret.mensagem, Qt::darkGreen);
            }
        } catch (const std::exception &e) {
            log(QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: ") + QString::number(romaneio) +
                    QStringLiteral(". Erro: ") + QString::fromUtf8(e.what()),
                Qt::red);
        }
    }
}

void EtapasMonitoramentoRomaneio::cancelarViagensMonitoramento(double codigoEmpresa)
{
    const db::ResultSet r = m_conexao.query(SQLRomaneioEnvioXMLMonitoramento());
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString status = r.value(i, 5).toString();
        if (r.value(i, 0).toInt() != 1 || r.value(i, 3).toInt() != 0 || r.value(i, 4).toInt() != 0 ||
            (status != QLatin1String("A") && status != QLatin1String("M")))
            continue;
        const qint64 romaneio = r.value(i, 1).toLongLong();
        try {
            log(QString());
            log(QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."));
            const integrations::RetornoMonitoramento ret =
                m_servicos.cancelarViagem(qint32(r.value(i, 6).toLongLong()), romaneio, qint64(codigoEmpresa));
            if (ret.status <= 0) {
                log(QStringLiteral("Erro: ") + ret.mensagem, Qt::red);
            } else {
                log(QStringLiteral("Integração Viagem Cancelada! ") + ret.mensagem, Qt::darkGreen);
                log(ret.mensagem, Qt::darkGreen);
            }
        } catch (const std::exception &e) {
            log(QStringLiteral("Falha ao enviar o XML da Viagem Monitoramento do Romaneio: ") + QString::number(romaneio) +
                    QStringLiteral(". Erro: ") + QString::fromUtf8(e.what()),
                Qt::red);
        }
    }
}

void EtapasMonitoramentoRomaneio::enviarRastreabilidadeSafeTrace(double codigoEmpresa)
{
    const db::ResultSet r = m_conexao.query(SQLRomaneioXMLSafeTrace());
    for (int i = 0; i < r.rowCount(); ++i) {
        const qint64 romaneio = r.value(i, 0).toLongLong();
        try {
            log(QStringLiteral(" "));
            log(QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: ") + QString::number(romaneio));
            m_servicos.enviarSafeTrace(romaneio, int(codigoEmpresa));
            log(QStringLiteral("Envio do XML Concluído!"), Qt::darkGreen);
        } catch (const std::exception &) {
            // The traceability service reports its own failure (its notice to the company); the next one follows.
        }
    }
}

} // namespace korva::edoc_manager
