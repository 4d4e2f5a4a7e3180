/*
 * Builds the lookup statements of the import window from a snapshot of its state. estadoPesquisa
 * copies out of the model what the lookups depend on, and pesquisaImportacao picks the statement
 * of a kind from that copy, leaving materials and operation natures, whose rule varies, to
 * functions of their own. No SQL runs here: a result carries the text, the values to bind and the
 * column the search starts on. Document and window values travel as bound parameters, so the text
 * itself is made of fixed pieces. The snapshot does not follow the model, so it has to be taken
 * again once the current row, the category or the chosen orders change.
 */
#include "xml_import/core/PesquisasImportacao.h"

#include "platform/dataset/Field.h"
#include "xml_import/core/ImportacaoXml.h"

namespace korva::xml_import {

namespace {

using Parametros = std::vector<std::pair<QString, QVariant>>;

// Tries three forms in order of precedence: chosen purchase orders, then the current return
// bulletin, then the full list of active materials. With orders and a bulletin both present, the
// orders win and the bulletin is ignored.
Pesquisa materiais(const EstadoPesquisa &e)
{
    if (!e.ordensCompra.isEmpty()) {
        // One bound value per chosen order.
        QStringList marcas;
        Parametros p;
        for (int i = 0; i < e.ordensCompra.size(); ++i) {
            // Marker and parameter name are built from the same number, counted from 1, and must
            // stay in step. Two chosen orders give "IN (:ORDEM_1, :ORDEM_2)", with the values
            // bound under ORDEM_1 and ORDEM_2.
            marcas << QStringLiteral(":ORDEM_%1").arg(i + 1);
            p.emplace_back(QStringLiteral("ORDEM_%1").arg(i + 1), e.ordensCompra.at(i).trimmed());
        }
        // The orders' materials first, then every active material with an empty order.
        const QString ordem = QStringLiteral("CAST(I.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(I.NUMERO_ORDEM_COMPRA AS VARCHAR(10))");
        // %1 stands twice and receives the same expression, so the order shown and the order
        // compared are built alike: year 2024 and number 15 give "2024/15", the form of the chosen
        // orders. The cut at 15 characters fits the longest value, 4 + 1 + 10. UNION ALL removes
        // no duplicates, so a material of a chosen order appears again further down, in GRUPO 1,
        // without an order. The search starts on column 2, the order.
        return {QStringLiteral("SELECT U.CODIGO \"Código\", U.ORDEM \"Ordem Compra\", U.NOME \"Descrição\" FROM ("
                               "SELECT M.CODIGO_MATERIAL CODIGO, SUBSTR(%1, 1, 15) ORDEM, M.NOME, 0 GRUPO "
                               "  FROM KORVA_MAT.ITEM_COMPRA I JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                               " WHERE M.SITUACAO = 'D' AND %1 IN (%2) "
                               "UNION ALL "
                               "SELECT M.CODIGO_MATERIAL, NULL, M.NOME, 1 FROM KORVA_MAT.V_MATERIAL M WHERE M.SITUACAO = 'D') U "
                               "ORDER BY U.GRUPO, U.ORDEM, U.CODIGO")
                    .arg(ordem, marcas.join(QStringLiteral(", "))),
                p, 2};
    }
    // All three conditions are needed. estadoPesquisa gives 0 as the current bulletin when the
    // list is empty, so a category that asks for a bulletin but has none yet falls through to the
    // full list. The bulletin's items name products, which PRODUTO translates into materials.
    if (e.solicitaBoletim && e.haBoletins && e.boletimAtual > 0)
        return {QStringLiteral("SELECT M.CODIGO_MATERIAL \"Código Material\", M.CODIGO_PRODUTO_IMPORTACAO \"Código Produto\", M.NOME \"Descrição\" "
                               "  FROM KORVA_MAT.V_MATERIAL M "
                               " WHERE M.SITUACAO = 'D' AND M.CODIGO_MATERIAL IN (SELECT P.CODIGO_MATERIAL FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B "
                               "       JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM) "
                               " ORDER BY M.CODIGO_MATERIAL"),
                {{QStringLiteral("BOLETIM"), e.boletimAtual}},
                3};
    // The product code sits between code and description here, so the search starts on column 3 to
    // land on the description.
    return {QStringLiteral("SELECT M.CODIGO_MATERIAL \"Código Material\", M.CODIGO_PRODUTO_IMPORTACAO \"Código Produto\", M.NOME \"Descrição\" "
                           "  FROM KORVA_MAT.V_MATERIAL M WHERE M.SITUACAO = 'D' ORDER BY M.CODIGO_MATERIAL"),
            {},
            3};
}

} // namespace

std::optional<QString> prefixoRegraCfopNFe(const QString &cfopDe, bool ehNFe)
{
    // The empty test has to come before at(0), which needs at least one character. A null result
    // is no error: it sends pesquisaNaturezas to the rule based on the supplier's state.
    if (!ehNFe || cfopDe.isEmpty())
        return std::nullopt;
    // Turns the supplier's outgoing code into the first digit of the matching entry codes: "5102"
    // gives "1", "6102" gives "2" and "7102" gives "3", while "1102" gives none.
    switch (cfopDe.at(0).unicode()) {
    case '5': return QStringLiteral("1");
    case '6': return QStringLiteral("2");
    case '7': return QStringLiteral("3");
    default: return std::nullopt;
    }
}

// Builds one of two conditions, by first digit or by the supplier's state, and then narrows it to
// a single code when one was informed. The list and the check of a typed code thus share the same
// statement.
Pesquisa pesquisaNaturezas(const EstadoPesquisa &e, const std::optional<QString> &codigoInformado)
{
    Parametros p;
    QString condicao;
    // When the supplier CFOP decides, the supplier, the category and the company play no part. A
    // row with "6102" binds PREFIXO as "2" and gets the entry natures whose code begins with 2.
    if (const auto prefixo = prefixoRegraCfopNFe(e.cfopDe, e.ehNFe)) {
        condicao = QStringLiteral("N.OPERACAO = 'E' AND SUBSTR(N.CODIGO_NATUREZA_OPERACAO, 1, 1) = :PREFIXO");
        p.emplace_back(QStringLiteral("PREFIXO"), *prefixo);
    } else {
        // The supplier of the issuer: by the entity's CPF/CNPJ for the lookup, by its CNPJ for the check.
        const QString fornecedor = codigoInformado
                                       ? QStringLiteral("(SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC = :CNPJ)")
                                       : QStringLiteral("(SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR F "
                                                        "JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE E.CPF_CNPJ = :CNPJ)");
        // A supplier in the same state as the company gets the natures of type 'DE', one elsewhere
        // those of type 'FE'. The first alternative does not look at the nature at all: with the
        // interstate flag at 1 and an exception row for the recipient's state and the category,
        // entry natures of both types are offered.
        condicao = QStringLiteral(
                       "N.OPERACAO = 'E' AND ("
                       "  (:INTERESTADUAL = 1 AND EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_EXCECAO_UF_CFOP X "
                       "                                   WHERE X.UF = :UF_DESTINATARIO AND X.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA)) "
                       "  OR N.TIPO_NATUREZA = CASE WHEN COALESCE((SELECT F.UF FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = %1), '') "
                       "                               = COALESCE((SELECT EM.UF FROM KORVA_FIS.EMPRESA EM WHERE EM.CODIGO_EMPRESA = :CODIGO_EMPRESA), '') "
                       "                             THEN 'DE' ELSE 'FE' END)")
                       .arg(fornecedor);
        // These values are bound in this branch alone because the prefix form has none of their
        // markers. Adding a marker to one form means adding its value in the same branch.
        p.emplace_back(QStringLiteral("CNPJ"), e.CNPJEmitente);
        p.emplace_back(QStringLiteral("INTERESTADUAL"), e.permiteTransporteInterestadual ? 1 : 0);
        p.emplace_back(QStringLiteral("UF_DESTINATARIO"), e.UfDestinatario);
        bool ok = false;
        // The category comes as typed text. "12" binds 12, while an empty text or "12a" binds 0
        // instead of failing.
        const qlonglong categoria = e.categoria.trimmed().toLongLong(&ok);
        p.emplace_back(QStringLiteral("CATEGORIA"), ok ? QVariant(categoria) : QVariant(0));
        p.emplace_back(QStringLiteral("CODIGO_EMPRESA"), e.CodigoEmpresa);
    }
    // An optional that holds an empty text still counts as informed and is compared as a code;
    // nullopt is what asks for the whole list. The parentheses around the OR above keep this AND
    // valid for both of its alternatives.
    if (codigoInformado) {
        condicao += QStringLiteral(" AND N.CODIGO_NATUREZA_OPERACAO = :CODIGO_INFORMADO");
        p.emplace_back(QStringLiteral("CODIGO_INFORMADO"), *codigoInformado);
    }
    return {QStringLiteral("SELECT N.CODIGO_NATUREZA_OPERACAO \"Código\", N.NOME \"Descrição\" FROM KORVA_MAT.NATUREZA_OPERACAO N WHERE ")
                + condicao + QStringLiteral(" ORDER BY N.CODIGO_NATUREZA_OPERACAO"),
            p, 2};
}

std::optional<Pesquisa> pesquisaImportacao(int tipo, const EstadoPesquisa &e)
{
    // Shared by the kinds 5, 7, 8 and 10. It is the text of the current row's material, empty when
    // the grid has no rows.
    const QVariant material = e.produtoPara;
    switch (tipo) {
    case 0:
        return materiais(e);
    case 1:
        return pesquisaNaturezas(e);
    case 2:
        return Pesquisa{QStringLiteral("SELECT S.CODIGO_SITUACAO_TRIBUTARIA \"Código\", S.DESCRICAO \"Descrição\" FROM KORVA_FIS.SITUACAO_TRIBUTARIA S "
                                       "ORDER BY S.CODIGO_SITUACAO_TRIBUTARIA"),
                        {}, 2};
    // Kinds 3 and 4 keep the rows whose OPERACAO is 'E', the mark that also selects the entry
    // natures, while kind 2 lists its table whole.
    case 3:
        return Pesquisa{QStringLiteral("SELECT S.CODIGO_SITUACAO_IPI \"Código\", S.DESCRICAO \"Descrição\" FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI S "
                                       "WHERE S.OPERACAO = 'E' ORDER BY S.CODIGO_SITUACAO_IPI"),
                        {}, 2};
    case 4:
        return Pesquisa{QStringLiteral("SELECT S.CODIGO_SITUACAO_PIS_COFINS \"Código\", S.DESCRICAO \"Descrição\" FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S "
                                       "WHERE S.OPERACAO = 'E' ORDER BY S.CODIGO_SITUACAO_PIS_COFINS"),
                        {}, 2};
    case 5:
        // EXISTS lists a warehouse once even when it has several stock rows of the material. The
        // quantity is not looked at, so a row with zero stock is enough.
        return Pesquisa{QStringLiteral("SELECT A.CODIGO_ALMOXARIFADO \"Código\", A.NOME \"Descrição\" FROM KORVA_MAT.V_ALMOXARIFADO A "
                                       "WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EXISTS (SELECT 1 FROM KORVA_MAT.ESTOQUE S "
                                       "WHERE S.CODIGO_MATERIAL = :MATERIAL AND S.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO) "
                                       "ORDER BY A.CODIGO_ALMOXARIFADO"),
                        {{QStringLiteral("CODIGO_EMPRESA"), e.CodigoEmpresa}, {QStringLiteral("MATERIAL"), material}}, 2};
    case 6:
        return Pesquisa{QStringLiteral("SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\" FROM KORVA_MAT.FORNECEDOR F "
                                       "ORDER BY F.CODIGO_FORNECEDOR"),
                        {}, 2};
    case 7:
        // The list comes from the material's conversion rows, so a material without conversions
        // gets an empty list, and its own unit appears if a conversion row names it.
        return Pesquisa{QStringLiteral("SELECT U.CODIGO_UNIDADE_MEDIDA \"Código\", U.DESCRICAO \"Descrição\" FROM KORVA_MAT.UNIDADE_MEDIDA U "
                                       "JOIN KORVA_MAT.CONVERSAO_UNIDADE C ON C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA "
                                       "WHERE C.CODIGO_MATERIAL = :MATERIAL ORDER BY U.CODIGO_UNIDADE_MEDIDA"),
                        {{QStringLiteral("MATERIAL"), material}}, 2};
    case 8:
        return Pesquisa{QStringLiteral(
                            "SELECT DISTINCT E.CODIGO_EMPENHO \"Conta Contábil\", E.DESCRICAO \"Descrição\" "
                            "  FROM KORVA_GER.EMPENHO E JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                            "  JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = :MATERIAL "
                            "  JOIN KORVA_MAT.GRUPO R ON R.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND R.CODIGO_GRUPO = M.CODIGO_GRUPO "
                            " WHERE E.ATIVO = 1 AND G.TIPO IN ('D', 'I') "
                            "   AND ((COALESCE(R.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND R.CODIGO_EMPENHO IS NOT NULL AND E.CODIGO_EMPENHO = R.CODIGO_EMPENHO) "
                            "     OR (COALESCE(R.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0 AND R.CODIGO_EMPENHO IS NULL AND E.CODIGO_EMPENHO IN "
                            "         (SELECT O.CODIGO_EMPENHO FROM KORVA_MAT.GRUPO_OBJETO_EMPENHO O "
                            "           WHERE O.CODIGO_FAMILIA = R.CODIGO_FAMILIA AND O.CODIGO_GRUPO = R.CODIGO_GRUPO)) "
                            "     OR COALESCE(R.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 1)"),
                        {{QStringLiteral("MATERIAL"), material}}, 2};
    // The user's own objects are the base in both cases. An account linked to none or one object
    // in this company adds no limit; from two links on, an object must belong to the user and to
    // the account. Both markers occur twice in the text but are listed once, so they have to be
    // bound by name. The account goes as text without decimals: 3110.0 becomes "3110".
    case 9:
        // The cost objects of the connected user; when the account has more than one, those of the account.
        return Pesquisa{QStringLiteral(
                            "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\" "
                            "  FROM KORVA_GER.OBJETO_CUSTO O "
                            " WHERE O.ATIVO = 1 "
                            "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT OCF.CODIGO_OBJETO_CUSTO FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OCF "
                            "        JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO WHERE UPPER(FU.USERNAME) = UPPER(USER)) "
                            "   AND ((SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X JOIN KORVA_FIS.CONTA_CONTABIL C "
                            "          ON C.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                            "         WHERE C.CONTA = :CONTA) <= 1 "
                            "     OR O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
                            "          JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = X.CODIGO_CONTA_CONTABIL "
                            "         WHERE C.CONTA = :CONTA AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA))"),
                        {{QStringLiteral("CODIGO_EMPRESA"), e.CodigoEmpresa}, {QStringLiteral("CONTA"), QString::number(e.contaContabil, 'f', 0)}}, 2};
    case 10:
        // The invoice knows a customer and the model a supplier, so the two are matched through
        // their common ID_ENTIDADE. The join with the items repeats an invoice that has the
        // material on several lines, which DISTINCT undoes.
        return Pesquisa{QStringLiteral(
                            "SELECT DISTINCT S.NOTA_SAIDA \"Nota Saída\", S.DATA_SAIDA \"Data Saída\" "
                            "  FROM KORVA_MAT.NOTA_SAIDA S "
                            "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = S.SEQUENCIAL_CATEGORIA_PEDIDO "
                            "  JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = S.CODIGO_CLIENTE "
                            "  JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = CL.ID_ENTIDADE AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR "
                            "  JOIN KORVA_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA "
                            "  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :MATERIAL "
                            " WHERE S.SITUACAO = 'I' AND CP.REMESSA_ARMAZENAGEM = 1 "
                            " ORDER BY S.DATA_SAIDA"),
                        {{QStringLiteral("CODIGO_FORNECEDOR"), e.codigo_fornecedor}, {QStringLiteral("MATERIAL"), material}}, 2};
    default:
        return std::nullopt;
    }
}

EstadoPesquisa estadoPesquisa(ImportacaoXml &m, const QString &categoria)
{
    EstadoPesquisa e;
    // Both helpers test for an empty table first, so a table without a current row gives an empty
    // text or 0 and no field is read.
    auto texto = [](dataset::DataSet &t, const char *campo) {
        return t.IsEmpty() ? QString() : t.FieldByName(QString::fromLatin1(campo)).Value().toString();
    };
    auto numero = [](dataset::DataSet &t, const char *campo) {
        return t.IsEmpty() ? 0.0 : t.FieldByName(QString::fromLatin1(campo)).Value().toDouble();
    };
    e.produtoPara = texto(m.RxMemoryData, "ProdutoPara");
    e.cfopDe = texto(m.RxMemoryData, "CfopDe");
    // Blank lines are dropped so that an empty list really means no order was chosen. "2024/15",
    // "" and " 2024/16 " give two entries; a blank one kept would move materiais to its orders
    // form.
    for (const QString &linha : m.Memo_OrdemCompra)
        if (!linha.trimmed().isEmpty())
            e.ordensCompra << linha.trimmed();
    e.solicitaBoletim = m.solicita_boletim_ocorrencia == 1;
    e.haBoletins = !m.RxMemoryBO.IsEmpty();
    // The 0 of an empty bulletin list is what the "> 0" test in materiais relies on.
    e.boletimAtual = numero(m.RxMemoryBO, "ID_BOLETIM_OCORRENCIA_DEV");
    e.permiteTransporteInterestadual = m.vPermiteTrasporteInterestadual == 1;
    e.categoria = categoria.trimmed();
    e.CNPJEmitente = m.CNPJEmitente;
    e.UfDestinatario = m.UfDestinatario;
    e.CodigoEmpresa = m.CodigoEmpresa;
    e.codigo_fornecedor = m.codigo_fornecedor;
    e.ehNFe = m.ehNFe();
    // Read from the current row of the cost distribution, not of the mapping grid, so moving in
    // either table makes the snapshot stale.
    e.contaContabil = numero(m.RxMDistribuicaoCusto, "CodigoContaContabil");
    return e;
}

} // namespace korva::xml_import
