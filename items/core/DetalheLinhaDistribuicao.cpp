/*
 * Supplies what a distribution line of an entry invoice needs: the rules of the invoice's
 * category, the accounts, assets and service orders to choose from, and the details of a chosen
 * one. Functions that return SQL or a PesquisaItem only build the search, and the caller runs it.
 * Those that take a connection run their query at once and report a miss as an empty optional, a
 * default result, false or an empty list. Nothing is written to the database and no state is kept,
 * so they can be called in any order.
 */
#include "items/core/DetalheLinhaDistribuicao.h"

#include "items/core/CamposItem.h"
#include "platform/db/Connection.h"

namespace korva::items {

// Reads the category through an inner join, so an invoice that is not found and one without a
// category both end in the default result.
CategoriaLinhaDistribuicao LeCategoriaLinhaDistribuicao(db::Connection &c, double sequencialNota)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG# 5049*/ COALESCE(C.INFORMAR_EQUIPAMENTO_ITEM, 0), COALESCE(C.EXIGE_OS_MNT_APLICACAO_DIRETA, 0), "
                                                    "C.TIPO_OS_APLICACAO_DIRETA FROM KORVA_MAT.NOTA_ENTRADA N "
                                                    "JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                                                    "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N"),
                                     db::Params{}.set(QStringLiteral("N"), sequencialNota, db::ParamType::Float));
    CategoriaLinhaDistribuicao out;
    if (rs.isEmpty())
        return out;
    // Only a stored 1 switches a rule on; NULL is read as 0.
    out.informarEquipamento = rs.value(0, 0).toInt() == 1;
    out.exigeOs = rs.value(0, 1).toInt() == 1;
    // Trimmed and put in upper case so that callers can compare the type directly. A NULL type
    // becomes an empty string.
    out.tipoOs = rs.value(0, 2).toString().trimmed().toUpper();
    return out;
}

// The material's group and family must both equal the pair set for the company. A NULL on either
// side does not join, so a company without these parameters gives false.
bool MaterialFamiliaCombustivel(db::Connection &c, const QString &codigoMaterial, double codigoEmpresa)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.MATERIAL M JOIN KORVA_FRO.PARAMETRO_EMPRESA P ON P.CODIGO_GRUPO_COMBUSTIVEL = M.CODIGO_GRUPO "
                                   "AND P.CODIGO_FAMILIA_COMBUSTIVEL = M.CODIGO_FAMILIA WHERE M.CODIGO_MATERIAL = :M AND P.CODIGO_EMPRESA = :E"),
                    db::Params{}.set(QStringLiteral("M"), codigoMaterial, db::ParamType::String).set(QStringLiteral("E"), codigoEmpresa, db::ParamType::Float))
                .isEmpty();
}

// Builds both the account list and the lookup of one code, so a typed account meets the same
// material rules as a listed one. With the group's flag at 0, a group account of 310 allows 310
// alone; with no group account, those in GRUPO_OBJETO_EMPENHO are allowed; with the flag at 1, the
// group sets no limit. In each case the account must also be active, of type D or I, and pass the
// reference condition.
PesquisaItem PesquisaEmpenhosAplicacaoDireta(const ReferenciaNota &referencia, double codigoEmpresa, const QVariant &codigoEmpenho)
{
    // A non-null code also changes the company scope of the reference condition, from ComMatriz
    // for the list to Propria.
    const bool porCodigo = !codigoEmpenho.isNull();
    PesquisaItem p;
    // The material is joined by parameter alone and not to the account: it serves to reach its
    // group, which is identified by family and group together. An unknown material therefore
    // leaves the search empty.
    p.sql = QStringLiteral(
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
            + condicaoReferenciaConta(referencia, QStringLiteral("CAST(E.CODIGO_EMPENHO AS VARCHAR(30))"),
                                      porCodigo ? EmpresaReferencia::Propria : EmpresaReferencia::ComMatriz)
            + (porCodigo ? QStringLiteral(" AND E.CODIGO_EMPENHO = :E") : QString());
    p.params.set(QStringLiteral("M"), referencia.codigoMaterial, db::ParamType::String);
    // Goes with condicaoReferenciaConta above: both must receive the same reference, since one
    // writes the condition and the other binds its values.
    parametrosReferenciaConta(p.params, referencia, codigoEmpresa);
    // Bound under the same test that adds :E to the text; the two must change together.
    if (porCodigo)
        p.params.set(QStringLiteral("E"), codigoEmpenho, db::ParamType::Float);
    p.resultado = 2;
    return p;
}

// Returns the description of an account that the material and the reference allow, which makes it
// a validity test as well. An allowed account without a description gives an empty string, not
// nullopt.
std::optional<QString> EmpenhoAplicacaoDireta(db::Connection &c, const QVariant &codigoEmpenho, const ReferenciaNota &referencia, double codigoEmpresa)
{
    if (campoVazio(codigoEmpenho))
        return std::nullopt;
    bool numero = false;
    // Blanks around the number are accepted, so " 310 " is read as 310, while "31A" is refused
    // without a query.
    const double codigo = codigoEmpenho.toString().trimmed().toDouble(&numero);
    if (!numero)
        return std::nullopt;
    // The number arrives as a non-null QVariant, even when it is 0, so the search is always the
    // one for a single code.
    const PesquisaItem p = PesquisaEmpenhosAplicacaoDireta(referencia, codigoEmpresa, codigo);
    const db::ResultSet rs = c.query(p.sql, p.params);
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, 0).toString();
}

// Joins active fleet equipment with industrial objects in one list ordered by description. The
// CAST gives the missing plate of the second half a type that the UNION can match. There is no
// company filter here; LeBemLinhaDistribuicao applies one when a code is read.
QString SqlBensLinhaDistribuicao()
{
    return QStringLiteral("SELECT /*PRG# 5049*/ SUBSTR(B.DESCRICAO, 1, 40) \"Descrição\", B.CODIGO_BEM \"Código\", EQ.PLACA \"Placa\" "
                          "FROM KORVA_FIS.BEM B JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.ID_BEM = B.ID_BEM WHERE EQ.ATIVO_INATIVO = 'A' "
                          "UNION SELECT SUBSTR(B.DESCRICAO, 1, 40), B.CODIGO_BEM, CAST(NULL AS VARCHAR(10)) "
                          "FROM KORVA_FIS.BEM B JOIN KORVA_MAN.OBJETO_INDUSTRIA OI ON OI.ID_BEM = B.ID_BEM "
                          "ORDER BY 1");
}

// The code is searched across the company's whole group. If FILIAL links company 1 to branches 2
// and 3, a search from 2 covers 2 itself, its head 1 and the other branch 3; a search from 1
// covers 1, 2 and 3.
BemLinhaDistribuicao LeBemLinhaDistribuicao(db::Connection &c, const QVariant &codigoBem, double codigoEmpresa)
{
    BemLinhaDistribuicao out;
    bool numero = false;
    const double codigo = codigoBem.toString().trimmed().toDouble(&numero);
    // The number parsed above is used only once both tests have passed; otherwise the result stays
    // at its defaults.
    if (campoVazio(codigoBem) || !numero)
        return out;
    // The company, its head companies, its branches and the other branches of its head companies.
    const QString grupo = QStringLiteral(
        "B.CODIGO_BEM = :B AND (B.CODIGO_EMPRESA = :EMP "
        "OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMP) "
        "OR B.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA = :EMP) "
        "OR B.CODIGO_EMPRESA IN (SELECT F2.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL F1 JOIN KORVA_FIS.FILIAL F2 "
        "ON F2.CODIGO_EMPRESA = F1.CODIGO_EMPRESA WHERE F1.CODIGO_EMPRESA_FILIAL = :EMP))");
    // An active source first: an asset both inactive fleet equipment and an industrial object is active.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT /*PRG# 5049*/ B.ID_BEM, B.DESCRICAO, B.CODIGO_OBJETO_CUSTO, CASE WHEN EQ.ATIVO_INATIVO = 'A' THEN 1 ELSE 0 END ATIVO "
                       "FROM KORVA_FIS.BEM B JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.ID_BEM = B.ID_BEM WHERE ") +
            grupo +
            QStringLiteral(" UNION ALL SELECT B.ID_BEM, B.DESCRICAO, B.CODIGO_OBJETO_CUSTO, 1 "
                           "FROM KORVA_FIS.BEM B JOIN KORVA_MAN.OBJETO_INDUSTRIA OI ON OI.ID_BEM = B.ID_BEM WHERE ") +
            grupo + QStringLiteral(" ORDER BY 4 DESC, 1"),
        db::Params{}.set(QStringLiteral("B"), codigo, db::ParamType::Float).set(QStringLiteral("EMP"), codigoEmpresa, db::ParamType::Float));
    // Only the first row is used. When several companies of the group share the code, an active
    // asset wins, then the lowest ID_BEM.
    if (rs.isEmpty())
        return out;
    // An inactive asset is still reported as found, with ativo false, so the caller can tell it
    // from an unknown code.
    out.encontrado = true;
    // Cut to the same 40 characters as the list in SqlBensLinhaDistribuicao.
    out.descricao = rs.value(0, 1).toString().left(40);
    out.ativo = rs.value(0, 3).toInt() == 1;
    out.codigoObjetoCusto = rs.value(0, 2);
    return out;
}

// Lists open orders, newest first. The LEFT JOIN keeps orders without an industrial object, and
// that object's description is shown when the order has none of its own.
QString SqlOrdensServicoManutencao()
{
    return QStringLiteral("SELECT /*PRG# 5049*/ OS.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", COALESCE(OS.DESCRICAO, OI.DESCRICAO) \"Descrição\", "
                          "OS.DATA_ABERTURA \"Data Abertura\" FROM KORVA_MAN.ORDEM_SERVICO OS "
                          "LEFT JOIN KORVA_MAN.OBJETO_INDUSTRIA OI ON OI.ID_OBJETO_INDUSTRIA = OS.ID_OBJETO_INDUSTRIA "
                          "WHERE OS.DATA_ENCERRAMENTO IS NULL ORDER BY OS.DATA_ABERTURA DESC, OS.SEQUENCIAL_ORDEM_SERVICO DESC");
}

// Has no test on the closing date, so a closed order is described too, unlike in the list above.
// An order with no description gives an empty string; nullopt means that there is no such order or
// that the number is 0.
std::optional<QString> DescricaoOrdemServicoManutencao(db::Connection &c, const QVariant &numeroOs)
{
    if (numeroCampo(numeroOs) == 0)
        return std::nullopt;
    const db::ResultSet rs = c.query(QStringLiteral("SELECT /*PRG# 5049*/ DESCRICAO FROM KORVA_MAN.ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO = :OS"),
                                     db::Params{}.set(QStringLiteral("OS"), numeroCampo(numeroOs), db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    return rs.value(0, 0).toString();
}

// Follows the invoice's delivered purchase orders to their items and on to the purchase requests
// that name a service order. DISTINCT is needed because several items can lead to the same order.
QVector<double> OrdensServicoIndustrialNota(db::Connection &c, double sequencialNota, bool somenteAbertas)
{
    // Without somenteAbertas the LEFT JOIN also keeps numbers that match no order row. With it,
    // the IS NOT NULL test is essential: an unmatched row has a NULL closing date as well and
    // would otherwise pass as open.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT /*PRG# 5049*/ DISTINCT S.SEQUENCIAL_ORDEM_SERVICO FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE OE "
                       "JOIN KORVA_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA AND IC.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA "
                       "JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = IC.ID_ITEM_COMPRA "
                       "LEFT JOIN KORVA_MAN.ORDEM_SERVICO OS ON OS.SEQUENCIAL_ORDEM_SERVICO = S.SEQUENCIAL_ORDEM_SERVICO "
                       "WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :N AND S.SEQUENCIAL_ORDEM_SERVICO IS NOT NULL") +
            (somenteAbertas ? QStringLiteral(" AND OS.SEQUENCIAL_ORDEM_SERVICO IS NOT NULL AND OS.DATA_ENCERRAMENTO IS NULL") : QString()) +
            QStringLiteral(" ORDER BY 1"),
        db::Params{}.set(QStringLiteral("N"), sequencialNota, db::ParamType::Float));
    QVector<double> out;
    for (int r = 0; r < rs.rowCount(); ++r)
        out << numeroCampo(rs.value(r, 0));
    return out;
}

// Lists the open fleet orders of one asset, so whoever runs it must bind the asset's code to :B.
// Orders refer to the equipment, and the asset is reached from there through ID_BEM.
QString SqlOrdensServicoFrotas()
{
    return QStringLiteral("SELECT /*PRG# 5049*/ OS.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", OS.DATA_ABERTURA \"Data Abertura\" "
                          "FROM KORVA_FRO.ORDEM_SERVICO OS JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO "
                          "JOIN KORVA_FIS.BEM B ON B.ID_BEM = EQ.ID_BEM WHERE B.CODIGO_BEM = :B AND OS.DATA_ENCERRAMENTO IS NULL "
                          "ORDER BY OS.DATA_ABERTURA DESC, OS.SEQUENCIAL_ORDEM_SERVICO DESC");
}

// Works as a check on the pair: the order must belong to equipment of this asset and still be
// open, otherwise the result is nullopt.
std::optional<QDate> AberturaOrdemServicoFrotas(db::Connection &c, const QVariant &codigoBem, const QVariant &numeroOs)
{
    if (campoVazio(codigoBem) || numeroCampo(numeroOs) == 0)
        return std::nullopt;
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT /*PRG# 5049*/ OS.DATA_ABERTURA FROM KORVA_FRO.ORDEM_SERVICO OS "
                       "JOIN KORVA_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO JOIN KORVA_FIS.BEM B ON B.ID_BEM = EQ.ID_BEM "
                       "WHERE B.CODIGO_BEM = :B AND OS.SEQUENCIAL_ORDEM_SERVICO = :OS AND OS.DATA_ENCERRAMENTO IS NULL"),
        db::Params{}
            .set(QStringLiteral("B"), numeroCampo(codigoBem), db::ParamType::Float)
            .set(QStringLiteral("OS"), numeroCampo(numeroOs), db::ParamType::Float));
    if (rs.isEmpty())
        return std::nullopt;
    // An open order stored without an opening date gives an invalid QDate inside the optional, not
    // nullopt.
    return rs.value(0, 0).toDate();
}

// Chooses the text shown for the line's order. A fleet opening date takes precedence, and the
// maintenance description is used only when that date is blank.
QString DescricaoOrdemServicoLinha(const QVariant &aberturaFrotas, const QVariant &descricaoManutencao)
{
    if (!campoVazio(aberturaFrotas))
        return aberturaFrotas.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Limited to 255 characters; a null description gives an empty text.
    return descricaoManutencao.toString().left(255);
}

} // namespace korva::items
