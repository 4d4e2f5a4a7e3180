#include "edoc_manager/core/ContingenciaEpec.h"

#include "platform/db/Connection.h"

namespace korva::edoc_manager {

namespace db = korva::db;

ControleEpec leControleEpec(db::Connection &conexao, double codigoEmpresa)
{
    const db::ResultSet r = conexao.query(QStringLiteral("SELECT COALESCE(ATIVA_CONTROLE_EPEC, 0) ATIVA_CONTROLE_EPEC, "
                                                         "       COALESCE(CONTROLE_EPEC_INTERVALO, 0) CONTROLE_EPEC_INTERVALO "
                                                         "  FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"),
                                          db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float));
    ControleEpec c;
    if (r.isEmpty())
        return c;
    c.ativo = r.value(0, QStringLiteral("ATIVA_CONTROLE_EPEC")).toInt() == 1;
    c.intervaloMinutos = r.value(0, QStringLiteral("CONTROLE_EPEC_INTERVALO")).toInt();
    return c;
}

int contaNFeContingenciaEpec(db::Connection &conexao, double codigoEmpresa)
{
    return conexao
        .scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL "
                               " WHERE CODIGO_EMPRESA = :EMPRESA AND CHAVE_ACESSO IS NOT NULL "
                               "   AND SUBSTR(CHAVE_ACESSO, 21, 2) = '55' AND SITUACAO = 'P' AND FORMA_EMISSAO = 4"),
                db::Params{}.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float))
        .toInt();
}

QString textoDocumentosPendentes(int quantidade)
{
    return QStringLiteral("Documentos em Contingência não Autorizados: %1 (Transmitir)").arg(quantidade);
}

QString mensagemIntervaloEpecNaoConfigurado()
{
    return QStringLiteral("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. Por favor Verique!");
}

} // namespace korva::edoc_manager
