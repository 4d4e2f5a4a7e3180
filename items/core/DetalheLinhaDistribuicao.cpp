#include "items/core/DetalheLinhaDistribuicao.h"

#include "items/core/CamposItem.h"
#include "platform/db/Connection.h"

namespace korva::items {

bool InformaEquipamentoNota(db::Connection &c, double sequencialNota)
{
    return c.scalar(QStringLiteral("SELECT /*PRG# 5049*/ COALESCE(C.INFORMAR_EQUIPAMENTO_ITEM, 0) FROM KORVA_MAT.NOTA_ENTRADA N "
                                   "JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                                   "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N"),
                    db::Params{}.set(QStringLiteral("N"), sequencialNota, db::ParamType::Float))
               .toInt() == 1;
}

bool MaterialFamiliaCombustivel(db::Connection &c, const QString &codigoMaterial, double codigoEmpresa)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.MATERIAL M JOIN KORVA_FRO.PARAMETRO_EMPRESA P ON P.CODIGO_GRUPO_COMBUSTIVEL = M.CODIGO_GRUPO "
                                   "AND P.CODIGO_FAMILIA_COMBUSTIVEL = M.CODIGO_FAMILIA WHERE M.CODIGO_MATERIAL = :M AND P.CODIGO_EMPRESA = :E"),
                    db::Params{}.set(QStringLiteral("M"), codigoMaterial, db::ParamType::String).set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float))
                .isEmpty();
}

QString SqlEmpenhosAplicacaoDireta(bool porCodigo)
{
    return QStringLiteral(
               "SELECT /*PRG# 5049*/ E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\" FROM KORVA_GER.EMPENHO E "
               "JOIN KORVA_GER.GRUPO_EMPENHO GE ON GE.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
               "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = :M "
               "JOIN KORVA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO "
               "WHERE E.ATIVO = 1 AND GE.TIPO IN ('D', 'I') AND ("
               "(COALESCE(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND G.CODIGO_EMPENHO = E.CODIGO_EMPENHO) "
               "OR (COALESCE(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND G.CODIGO_EMPENHO IS NULL AND EXISTS (SELECT 1 "
               "FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO GO WHERE GO.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GO.CODIGO_GRUPO = G.CODIGO_GRUPO "
               "AND GO.CODIGO_EMPENHO = E.CODIGO_EMPENHO)) "
               "OR G.PERMITE_TODAS_CONTAS_CONSUMO = 1)")
           + (porCodigo ? QStringLiteral(" AND E.CODIGO_EMPENHO = :E") : QString());
}

std::optional<QString> EmpenhoAplicacaoDireta(db::Connection &c, const QVariant &codigoEmpenho, const QString &codigoMaterial)
{
    if (campoVazio(codigoEmpenho))
        return std::nullopt;
    bool numero = false;
    const double codigo = codigoEmpenho.toString().trimmed().toDouble(&numero);
    if (!numero)
        return std::nullopt;
    const db::ResultSet rs = c.query(
        SqlEmpenhosAplicacaoDireta(true),
        db::Params{}.set(QStringLiteral("M"), codigoMaterial, db::ParamType::String).set(QStringLiteral("E"), codigo, db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, 0).toString();
}

BemLinhaDistribuicao LeBemLinhaDistribuicao(db::Connection &c, const QVariant &codigoBem, double codigoEmpresa)
{
    BemLinhaDistribuicao out;
    bool numero = false;
    const double codigo = codigoBem.toString().trimmed().toDouble(&numero);
    if (campoVazio(codigoBem) || !numero)
        return out;
    // The company, its head companies, its branches and the other branches of its head companies.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT /*PRG# 5049*/ B.DESCRICAO, B.DATA_BAIXA, B.CODIGO_OBJETO_CUSTO FROM KORVA_FIS.BEM B "
                       "WHERE B.CODIGO_BEM = :B AND (B.CODIGO_EMPRESA = :EMP "
                       "OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMP) "
                       "OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA = :EMP) "
                       "OR B.CODIGO_EMPRESA IN (SELECT F2.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F1 JOIN KORVA_FIS.FILIAL F2 "
                       "ON F2.CODIGO_EMPRESA = F1.CODIGO_EMPRESA WHERE F1.CODIGO_EMPRESA_FILIAL = :EMP)) "
                       "ORDER BY B.ID_BEM"),
        db::Params{}.set(QStringLiteral("B"), codigo, db::ParamType::Float).set(QStringLiteral("EMP"), codigoEmpresa, db::ParamType::Float));
    if (rs.isEmpty())
        return out;
    out.encontrado = true;
    out.descricao = rs.value(0, 0).toString().left(40);
    out.ativo = campoVazio(rs.value(0, 1));
    out.codigoObjetoCusto = rs.value(0, 2);
    return out;
}

} // namespace korva::items
