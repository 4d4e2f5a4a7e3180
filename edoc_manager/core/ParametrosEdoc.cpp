#include "edoc_manager/core/ParametrosEdoc.h"

#include "platform/db/Connection.h"

namespace korva::edoc_manager {

QString SQLParametrosEdoc()
{
    return QStringLiteral(
        "SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SERIE_SCAN, P.EDOC_MOTIVOS_CONTINGENCIA, "
        "       P.EDOC_DELIMITADOR, KORVA.SO_NUMERO(E.CGC) CNPJ, P.IMPRESSORAS_EDOC, "
        "       CASE WHEN E.UF IN ('AC', 'AL', 'AP', 'DF', 'ES', 'MG', 'PB', 'RJ', 'RN', 'RO', 'RR', 'RS', 'SC', 'SE', 'SP', 'TO') "
        "            THEN 'SVC-AN' ELSE 'SVC-RS' END SVC, "
        "       COALESCE(P.QTD_DIAS_NOTIFICACAO, 50) QTD_DIAS_NOTIFICACAO, E.CIDADE, E.CODIGO_EMPRESA, "
        "       COALESCE(P.IDENTIFICACAO_AMBIENTE_NFE, '2') IDENTIFICACAO_AMBIENTE_NFE, P.ID_CSRT_RESP_TECNICO, "
        "       COALESCE(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH_RESP_TECNICO, "
        "       COALESCE(P.ATIVA_CONTROLE_EPEC, 0) ATIVA_CONTROLE_EPEC, COALESCE(P.CONTROLE_EPEC_INTERVALO, 0) CONTROLE_EPEC_INTERVALO, "
        "       P.ARQUIVO_LOGO, P.ARQUIVO_RTM "
        "  FROM KORVA_FIS.EMPRESA E LEFT JOIN KORVA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

QString SQLParametrosVendasEdoc()
{
    return QStringLiteral("SELECT CASE WHEN V.UTILIZA_MONITORAMENTO_VIAGEM = 1 AND V.LAYOUT_INTEGRACAO = 'R' THEN 1 ELSE 0 END AS "
                          "UTILIZA_MONITORAMENTO_VIAGEM, COALESCE(V.UTILIZA_NFE, 0) AS UTILIZA_NFE, V.INTEGRA_SAFE_TRACE, V.CODIGO_EMPRESA, V.ID_DOCUMENTO_TERMO_COMPROMISSO "
                          "FROM KORVA_VEN.PARAMETROS V WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

QStringList MotivosContingencia(const QString &lista)
{
    QStringList out;
    for (const QString &parte : lista.split(QLatin1Char(';')))
        if (!parte.trimmed().isEmpty())
            out << parte.trimmed();
    return out;
}

bool permiteContingenciaFSDA(db::Connection &c, double codigoEmpresa)
{
    db::Params p;
    p.set(QStringLiteral("codigo_empresa"), codigoEmpresa, db::ParamType::Float);
    const QVariant v = c.scalar(QStringLiteral("SELECT COALESCE(PERMITE_CONTIGENCIA_FSDA, 1) AS PERMITE_CONTIGENCIA_FSDA FROM KORVA_VEN.PARAMETROS "
                                               "WHERE CODIGO_EMPRESA = :codigo_empresa"),
                                p);
    return !v.isNull() && v.toInt() == 1;
}

} // namespace korva::edoc_manager
