/*
 * Collects what the text of an NF-e needs beyond the invoice itself: payment, delivery and weight
 * fields, instalments, referenced documents, additional information and fiscal observations. The
 * invoices to treat are those on key list 1 of KORVA.CLAUSULA_IN, which nothing here fills, so it
 * must hold their numbers before any of the queries runs. Results are keyed by the invoice's
 * sequential number, which lets rows of separate queries meet in memory. The document kind ("F",
 * "A", "FE", "DE", "DS") picks the queries and the wording. The entry points at the end differ in
 * the kind they hand to DocumentosNota.
 */
#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "fiscal_services/core/ArquivoTextoNFeInterno.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <algorithm>
#include <functional>

namespace korva::fiscal_services {

using namespace texto_nfe;

namespace {

// --- The outgoing invoices of the billing ("F") and the stand-alone ones ("A") ------------------------------

// What the billing adds to an outgoing invoice on key list 1: its shipping list with the seal and the
// driver, its order with the loading sequence and the delivery place, the payment conditions of the order
// and of the invoice, the order category's flags, the customer's public-body, SUFRAMA and country, and the
// company's choices for the freight's ICMS and the fiscal seal.
const char *const kSqlSaidaCliente =
    "SELECT /*PRG #8110*/ NS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NS.NOTA_SAIDA AS NUMERO_NOTA, NS.SEQUENCIAL_ROMANEIO, NS.FRETE, NS.BASE_ICMS_FRETE, NS.VALOR_ICMS_FRETE, "
    "NS.SELO_FISCAL, NS.DATA_EMISSAO, RO.LACRE, FU.NOME AS MOTORISTA, PED.NUMERO_PEDIDO, PED.ORDEM_CARREGAMENTO, PED.SEQUENCIAL_LOCAL_ENTREGA, "
    "CPP.TIPO_CONDICAO AS TIPO_CONDICAO_PEDIDO, CPN.TIPO_CONDICAO AS TIPO_CONDICAO_NOTA, CAT.NOTA_COMPLEMENTO, CAT.VALIDA_SUFRAMA, "
    "CL.SUFRAMA, CL.DATA_VALIDADE_SUFRAMA, CL.TIPO_PESSOA AS CL_TIPO_PESSOA, ENT.CPF_CNPJ AS ENT_CPF_CNPJ, ENT.TIPO_ENTIDADE AS ENT_TIPO, "
    "ENT.ID_PAIS, PA.NOME AS PAIS, LE.ENDERECO AS LE_ENDERECO, LE.NUMERO AS LE_NUMERO, LE.BAIRRO AS LE_BAIRRO, "
    "CLE.CODIGO_MUNICIPIO_IBGE AS LE_MUNICIPIO, COALESCE(CLE.DESCRICAO, LE.CIDADE) AS LE_CIDADE, COALESCE(CLE.UF, LE.UF) AS LE_UF, "
    "P.EXIBE_VALOR_FRETE_NFE, P.IMPRIME_ICMS_FRETE_NOTA, P.UTILIZA_SELO_FISCAL "
    "FROM KORVA_MAT.NOTA_SAIDA NS "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NS.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO "
    "LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = RO.CODIGO_MOTORISTA "
    "LEFT JOIN KORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
    "LEFT JOIN KORVA_VEN.CONDICAO_PAGAMENTO CPP ON CPP.SEQUENCIAL_CONDICAO_PAGAMENTO = PED.SEQUENCIAL_CONDICAO_PAGAMENTO "
    "LEFT JOIN KORVA_VEN.CONDICAO_PAGAMENTO CPN ON CPN.SEQUENCIAL_CONDICAO_PAGAMENTO = NS.SEQUENCIAL_CONDICAO_PAGAMENTO "
    "LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO "
    "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE "
    "LEFT JOIN KORVA_VEN.PAIS PA ON PA.ID_PAIS = ENT.ID_PAIS "
    "LEFT JOIN KORVA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = PED.SEQUENCIAL_LOCAL_ENTREGA "
    "LEFT JOIN KORVA_FIN.CIDADE CLE ON CLE.ID_CIDADE = LE.CODIGO_CIDADE "
    "LEFT JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NS.CODIGO_EMPRESA";

// The receivables of each outgoing invoice on key list 1, tied to the invoice or to its order, each value
// multiplied by its index at the issue date (1 without one); the titles of a representative whose
// commission kind is composed by him ("R") are not the customer's.
const char *const kSqlTitulosSaida =
    "SELECT /*PRG #8110*/ X.SEQUENCIAL_NOTA, TR.NUMERO_TITULO, TR.DATA_VENCIMENTO, TR.DATA_VENCIMENTO_ORIGINAL, EC.IMPRESSAO_VENCIMENTO_FAT, "
    "TR.VALOR * COALESCE(KORVA_FIN.VALOR_INDICE(TR.CODIGO_INDICE, NS.DATA_EMISSAO), 1) AS VALOR, TR.DESCONTO "
    "FROM (SELECT N1.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, R1.SEQUENCIAL_TITULO_RECEBER FROM KORVA_MAT.NOTA_SAIDA N1 "
    "JOIN KORVA.CLAUSULA_IN K1 ON K1.CHAVE = 1 AND K1.NUMERO = N1.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R1 ON R1.SEQUENCIAL_NOTA_SAIDA = N1.SEQUENCIAL_NOTA_SAIDA "
    "UNION SELECT N2.SEQUENCIAL_NOTA_SAIDA, R2.SEQUENCIAL_TITULO_RECEBER FROM KORVA_MAT.NOTA_SAIDA N2 "
    "JOIN KORVA.CLAUSULA_IN K2 ON K2.CHAVE = 1 AND K2.NUMERO = N2.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R2 ON R2.SEQUENCIAL_PEDIDO = N2.SEQUENCIAL_PEDIDO) X "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = X.SEQUENCIAL_NOTA "
    "JOIN KORVA_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = X.SEQUENCIAL_TITULO_RECEBER "
    "LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA "
    "LEFT JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = TR.CODIGO_REPRESENTANTE "
    "LEFT JOIN KORVA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = RP.ID_TIPO_COMISSAO "
    "WHERE COALESCE(TC.COMPOSICAO, ' ') <> 'R' "
    "ORDER BY X.SEQUENCIAL_NOTA, TR.DATA_VENCIMENTO, TR.NUMERO_TITULO";

// The document a stand-alone invoice refers to: the outgoing invoice it complements ("C") or the entry
// invoice of the cattle purchase it returns ("D"), with its stored access key; both are the company's own.
const char *const kSqlReferenciasAvulsa =
    "SELECT /*PRG #8110*/ NS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, 'C' AS TIPO, RS.NOTA_SAIDA AS NUMERO_REFERENCIADO, RS.SERIE, "
    "RS.DATA_EMISSAO, NF.CHAVE_ACESSO AS CHAVE_REFERENCIADA, E.UF, E.CGC AS EMPRESA_CGC "
    "FROM KORVA_MAT.NOTA_SAIDA NS JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NS.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.NOTA_SAIDA RS ON RS.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_COMPLEMENTADA "
    "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = RS.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "UNION ALL SELECT NS.SEQUENCIAL_NOTA_SAIDA, 'D', RE.NOTA_ENTRADA, RE.SERIE, RE.DATA_EMISSAO, RE.CHAVE_ACESSO_NFE, E.UF, E.CGC "
    "FROM KORVA_MAT.NOTA_SAIDA NS JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NS.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.NOTA_ENTRADA RE ON RE.SEQUENCIAL_NOTA_ENTRADA = NS.SEQUENCIAL_NOTA_ENTRADA_DEVOLVIDA "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "ORDER BY 1, 2";

// --- The entry invoices of the cattle settlements ("FE") -------------------------------------------------

// The settlement of each invoice on key list 1 with its advance and the ICMS collected at origin, the
// weighings of its purchase order, the company's choices for the weights.
const char *const kSqlAcertoGado =
    "SELECT /*PRG #8110*/ NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, NE.DESCONTOS, NE.OBSERVACOES_ADICIONAIS, NE.SEQUENCIAL_CONDICAO_PAGAMENTO, "
    "AC.VALOR_ADIANTAMENTO, AC.VALOR_ICMS_ORIGEM, P.EXIBE_PESO_NFE_ENTRADA, P.CASA_DECIMAL_PESO_NFE, "
    "(SELECT SUM(PS.PESO_LIQUIDO) FROM KORVA_PEC.PESAGEM PS WHERE PS.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO) AS PESO_LIQUIDO, "
    "(SELECT SUM(PS.PESO_BRUTO) FROM KORVA_PEC.PESAGEM PS WHERE PS.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO) AS PESO_BRUTO, "
    "(SELECT COUNT(*) FROM KORVA_PEC.PESAGEM PS WHERE PS.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO) AS PESAGENS "
    "FROM KORVA_MAT.NOTA_ENTRADA NE "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN (SELECT SEQUENCIAL_NOTA_ENTRADA, MIN(ID_ACERTO) AS ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL GROUP BY SEQUENCIAL_NOTA_ENTRADA) ANF "
    "ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_PEC.ACERTO AC ON AC.ID_ACERTO = ANF.ID_ACERTO "
    "LEFT JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA";

// The invoice's taxation rows with their nature's name and their tax, for the nature of the operation and
// the withheld taxes.
const char *const kSqlTributacaoGado =
    "SELECT /*PRG #8110*/ TR.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, TR.CODIGO_NATUREZA_OPERACAO, NO.NOME AS NATUREZA, TR.BASE_CALCULO, "
    "TR.ALIQUOTA, COALESCE(TR.IMPOSTO_CALCULADO, TR.IMPOSTO_CREDITADO) AS VALOR, TI.DESCRICAO AS IMPOSTO, TI.RETENCAO_FONTE "
    "FROM KORVA_MAT.TRIBUTACAO_ENTRADA TR "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = TR.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.NATUREZA_OPERACAO NO ON NO.CODIGO_NATUREZA_OPERACAO = TR.CODIGO_NATUREZA_OPERACAO "
    "LEFT JOIN KORVA_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = TR.CODIGO_TIPO_IMPOSTO "
    "ORDER BY TR.SEQUENCIAL_NOTA_ENTRADA, TR.SEQUENCIAL_TRIBUTACAO_ENTRADA";

// The days of each payment: the settlement's payment forms (their titles' due days after the issue), else
// the instalments of the invoice's payment condition. A row per payment; none when there is none.
const char *const kSqlPrazosGado =
    "SELECT /*PRG #8110*/ NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, 1 AS ORIGEM, TP.DATA_VENCIMENTO, NE.DATA_EMISSAO, NULL AS DIAS "
    "FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN (SELECT SEQUENCIAL_NOTA_ENTRADA, MIN(ID_ACERTO) AS ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL GROUP BY SEQUENCIAL_NOTA_ENTRADA) ANF "
    "ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO AFP ON AFP.ID_ACERTO = ANF.ID_ACERTO "
    "JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR "
    "UNION ALL SELECT NE.SEQUENCIAL_NOTA_ENTRADA, 2, NULL, NULL, PC.QUANTIDADE_DIAS "
    "FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_VEN.PARCELA_CONDICAO PC ON PC.SEQUENCIAL_CONDICAO_PAGAMENTO = NE.SEQUENCIAL_CONDICAO_PAGAMENTO";

// The producer invoices of each settlement's purchase order (of the invoice's rural property when it has one).
const char *const kSqlNotasProdutor =
    "SELECT /*PRG #8110*/ NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, NFP.NUMERO, NFP.SERIE, NFP.VALOR_TOTAL "
    "FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN (SELECT SEQUENCIAL_NOTA_ENTRADA, MIN(ID_ACERTO) AS ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL GROUP BY SEQUENCIAL_NOTA_ENTRADA) ANF "
    "ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_PEC.ACERTO AC ON AC.ID_ACERTO = ANF.ID_ACERTO "
    "JOIN KORVA_PEC.NOTA_FISCAL_PRODUTOR NFP ON NFP.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO "
    "AND (NE.ID_PROPRIEDADE_RURAL IS NULL OR NFP.ID_PROPRIEDADE_RURAL IS NULL OR NFP.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL) "
    "ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA, NFP.DATA_EMISSAO, NFP.NUMERO";

// The settlement's instalments (the NPRs): its payment forms' titles by due day.
const char *const kSqlParcelasAcerto =
    "SELECT /*PRG #8110*/ NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, TP.VALOR_TITULO, TP.DATA_VENCIMENTO "
    "FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN (SELECT SEQUENCIAL_NOTA_ENTRADA, MIN(ID_ACERTO) AS ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL GROUP BY SEQUENCIAL_NOTA_ENTRADA) ANF "
    "ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_PEC.ACERTO_FORMA_PAGAMENTO AFP ON AFP.ID_ACERTO = ANF.ID_ACERTO "
    "JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = AFP.SEQUENCIAL_TITULO_PAGAR "
    "ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA, TP.DATA_VENCIMENTO, TP.SEQUENCIAL_TITULO_PAGAR";

// --- The observation rows ------------------------------------------------------------------------------

// The ICMS given up on the sales of an outgoing invoice to a public body.
const char *const kSqlIcmsOrgaoPublico =
    "SELECT /*PRG #8110*/ NS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, SUM(I.VALOR_ICMS_DESONERADO) AS VALOR "
    "FROM KORVA_MAT.NOTA_SAIDA NS JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NS.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE AND CL.ORGAO_PUBLICO = 1 "
    "JOIN KORVA_MAT.ITEM_NOTA_SAIDA I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    "GROUP BY NS.SEQUENCIAL_NOTA_SAIDA";

// The outgoing invoice's own-taxation rows of ICMS, PIS and COFINS, unless its order category charges ICMS
// on the freight or is a "serosa" one.
const char *const kSqlTributacaoObservacao =
    "SELECT /*PRG #8110*/ TS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, TS.CODIGO_TIPO_IMPOSTO, TS.CODIGO_NATUREZA_OPERACAO, TS.BASE_CALCULO, "
    "TS.VALOR_IMPOSTO, TS.ALIQUOTA, TS.OBSERVACOES "
    "FROM KORVA_MAT.TRIBUTACAO_SAIDA TS JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = TS.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = TS.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CAT ON CAT.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO "
    "WHERE TS.CODIGO_TIPO_IMPOSTO IN (1, 3, 4) AND TS.CODIGO_TIPO_TRIBUTACAO = 1 "
    "AND COALESCE(CAT.COBRA_ICMS_FRETE, 0) = 0 AND COALESCE(CAT.CATEGORIA_SEROSA, 0) = 0 "
    "ORDER BY TS.SEQUENCIAL_NOTA_SAIDA, TS.SEQUENCIAL_TRIBUTACAO_SAIDA";

// The observations of the ICMS groups of an outgoing invoice's products for the region of the
// counterparty's state (the customer's; the supplier's for a purchase return), once each.
const char *const kSqlGrupoIcmsSaida =
    "SELECT /*PRG #8110*/ NS.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, IG.OBSERVACAO, MIN(I.SEQUENCIAL_ITEM_SAIDA) AS ORDEM "
    "FROM KORVA_MAT.NOTA_SAIDA NS JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NS.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.ITEM_NOTA_SAIDA I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "JOIN KORVA_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
    "JOIN KORVA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS "
    "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
    "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = COALESCE(CL.ID_ENTIDADE, F.ID_ENTIDADE) "
    "JOIN KORVA_MAT.ESTADO ES ON ES.UF = ENT.UF "
    "WHERE IG.OBSERVACAO IS NOT NULL AND IG.DESTINO = CAST(ES.CODIGO_REGIAO_UF AS VARCHAR(20)) "
    "GROUP BY NS.SEQUENCIAL_NOTA_SAIDA, IG.OBSERVACAO ORDER BY 1, 3, 2";

// The observations of the ICMS group of the return nature under the company's cattle parameters.
const char *const kSqlGrupoIcmsGado =
    "SELECT /*PRG #8110*/ NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, IG.OBSERVACAO "
    "FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO PG ON PG.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
    "JOIN KORVA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = PG.SEQUENCIAL_GRUPO_ICMS_DEVOLUCAO "
    "WHERE IG.OBSERVACAO IS NOT NULL ORDER BY NE.SEQUENCIAL_NOTA_ENTRADA, IG.ID_ITEM_GRUPO_ICMS";

// The observations of the ICMS groups of the outgoing invoices a customer's return gives back, for the
// region of the customer's state, once each.
const char *const kSqlGrupoIcmsDevolucao =
    "SELECT /*PRG #8110*/ NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, IG.OBSERVACAO, MIN(I.SEQUENCIAL_ITEM_SAIDA) AS ORDEM "
    "FROM KORVA_MAT.NOTA_ENTRADA NE JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_VEN.DEVOLUCAO_CLIENTE DC ON DC.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_MAT.ITEM_NOTA_SAIDA I ON I.SEQUENCIAL_NOTA_SAIDA = DC.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "JOIN KORVA_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
    "JOIN KORVA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = PR.SEQUENCIAL_GRUPO_ICMS "
    "JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
    "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE "
    "JOIN KORVA_MAT.ESTADO ES ON ES.UF = ENT.UF "
    "WHERE IG.OBSERVACAO IS NOT NULL AND IG.DESTINO = CAST(ES.CODIGO_REGIAO_UF AS VARCHAR(20)) "
    "GROUP BY NE.SEQUENCIAL_NOTA_ENTRADA, IG.OBSERVACAO ORDER BY 1, 3, 2";

// Reads one row of a result set by column name, without copying the row. It suits short use inside
// a loop or a callback, since it holds a reference and a row number and nothing more.
struct Linha
{
    // The result set must outlive the Linha, as this is a reference and not a copy. That is why
    // the rows kept for later below are stored as row numbers and wrapped again in a Linha when
    // they are needed.
    const db::ResultSet &rs;
    int row;
    QVariant operator[](const char *coluna) const { return rs.value(row, QString::fromLatin1(coluna)); }
    QString s(const char *coluna) const { return (*this)[coluna].toString(); }
    // Relies on the query naming its invoice key SEQUENCIAL_NOTA, whether the invoice is an
    // outgoing or an entry one. A new query read through this type needs the same alias; in a
    // UNION the first SELECT gives the name.
    qint64 seq() const { return (*this)["SEQUENCIAL_NOTA"].toLongLong(); }
};

// Money in the Brazilian notation: "." for the thousands, "," for the decimals.
QString reais(double v)
{
    // The value is rounded to cents before it is formatted, so the text follows DatabaseRound and
    // not the formatter's own rounding: 1234.567 becomes 1234.57 and then "1.234,57".
    return formats::FormatFloat(QStringLiteral(",0.00"), formats::DatabaseRound(v, 2));
}

// A piece of the additional information, closed by ". " (nothing when its text is empty).
void peca(QString &texto, const QString &p)
{
    // Trimming comes before the test, so a text of mere spaces adds nothing, not even the closing
    // mark. "Lacre: 12" is appended as "Lacre: 12. ", and the space left at the end separates it
    // from the next piece. The test sees the whole piece, label included, so callers that prefix a
    // label have to check the value themselves.
    const QString t = semQuebras(p).trimmed();
    if (!t.isEmpty())
        texto += t + QStringLiteral(". ");
}

// The CFOP as its text stands, without decimals when it has no fraction ("5101"), else with them ("5.101").
QString cfopObservacao(const QString &cfop)
{
    // A text that isn't a number, an empty one included, leaves ok false and comes back trimmed
    // but otherwise as it was. For "5101" the value equals its integer part and is printed without
    // decimals; for "5.101" it doesn't, so the dotted text is returned.
    bool ok = false;
    const double v = cfop.trimmed().toDouble(&ok);
    if (ok && v == double(qint64(v)))
        return QString::number(qint64(v));
    return cfop.trimmed();
}

// The codes match the filter IN (1, 3, 4) of kSqlTributacaoObservacao; a tax added to that query
// needs its name here too, or its observation would read "Valor  Prod.:" with no tax in it.
QString nomeImposto(int tipo)
{
    switch (tipo) {
    case 1:
        return QStringLiteral("ICMS");
    case 3:
        return QStringLiteral("PIS");
    case 4:
        return QStringLiteral("COFINS");
    }
    return QString();
}

// A foreign customer ("E") has no Brazilian town, state or registration number.
bool clienteExterior(const Linha &l)
{
    // A missing customer or a null person type reads as an empty text, so such an invoice is
    // treated as a domestic one.
    return l.s("CL_TIPO_PESSOA").trimmed() == QLatin1String("E");
}

} // namespace

namespace texto_nfe {

// Works in up to three passes over the same map: the invoice fields and texts, then the
// receivables, then, for stand-alone invoices, the referenced documents. The first pass has to
// come first because it gathers the invoice numbers that the second one writes on the receivables.
ComplementosNFe ComplementosSaidaCliente(db::Connection &c, const QString &tpnf)
{
    // Any kind other than "F" takes the stand-alone path, so a caller must not pass the entry
    // kinds here.
    const bool faturamento = tpnf == QLatin1String("F");
    ComplementosNFe out;
    std::map<qint64, QString> numeros; // the titles' invoice number is the document's
    const db::ResultSet rs = c.query(QString::fromLatin1(kSqlSaidaCliente));
    for (int r = 0; r < rs.rowCount(); ++r) {
        const Linha l{rs, r};
        numeros[l.seq()] = l.s("NUMERO_NOTA").trimmed();
        // The entry is created on first access, so an invoice gets its complement even when it has
        // no receivables and no references. The name f below is another name for comp.campos, and
        // what is written through either lands in the same map.
        ComplementoNFe &comp = out[l.seq()];
        ColunasNFe &f = comp.campos;
        // The payment: the order's condition for the billing, the invoice's own for a stand-alone one.
        const QVariant tipoCondicao = faturamento ? l["TIPO_CONDICAO_PEDIDO"] : l["TIPO_CONDICAO_NOTA"];
        // An invoice without a payment condition gets "0"; otherwise the condition's kind is
        // written as a plain integer.
        f[QStringLiteral("indPag")] = vazio(tipoCondicao) ? QStringLiteral("0") : QString::number(tipoCondicao.toInt());
        // Only a stand-alone invoice whose order category is marked as complementary gets "2". A
        // billing invoice stays at "1" even when its category carries the mark.
        f[QStringLiteral("finNFe")] = !faturamento && l["NOTA_COMPLEMENTO"].toInt() == 1 ? QStringLiteral("2") : QStringLiteral("1");

        // The person type of the customer alone decides this, not the state or the country, and
        // the same flag later replaces the town and state of the delivery place.
        const bool exterior = clienteExterior(l);
        if (exterior) {
            f[QStringLiteral("CNPJdest")] = QString();
            f[QStringLiteral("IEdest")] = kBranco;
            f[QStringLiteral("cMundest")] = QStringLiteral("9999999");
            f[QStringLiteral("xMundest")] = IniciaisMaiusculas(QStringLiteral("EXTERIOR"));
            f[QStringLiteral("UFdest")] = QStringLiteral("EX");
            f[QStringLiteral("CEPdest")] = kBranco;
            // Without a country code the two country keys are not set at all, unlike the fields
            // above, which a foreign customer always gets.
            if (!vazio(l["ID_PAIS"])) {
                f[QStringLiteral("cPaisdest")] = l.s("ID_PAIS").trimmed();
                f[QStringLiteral("xPaisdest")] = txt(l["PAIS"]);
            }
        }
        if (faturamento) {
            f[QStringLiteral("SEQUENCIAL_ROMANEIO")] = l.s("SEQUENCIAL_ROMANEIO").trimmed();
            f[QStringLiteral("nLacre")] = txt(l["LACRE"]);
            // The order's delivery place (record G).
            f[QStringLiteral("sequencial_local_entrega")] = vazio(l["SEQUENCIAL_LOCAL_ENTREGA"]) ? QString() : l.s("SEQUENCIAL_LOCAL_ENTREGA").trimmed();
            // The document of the delivery place is that of the customer's entity, as the place's
            // own row supplies just the address. An entity of type "J" is brought to 14 positions,
            // the length of a CNPJ, and any other type, a missing one included, to the 11 of a
            // CPF. A foreign customer or an empty document gives kBranco instead, so that padding
            // never turns an absent document into a made-up number.
            const bool juridica = l.s("ENT_TIPO").trimmed() == QLatin1String("J");
            const QString documento = juridica ? fiscal::documentoSemMascara(l.s("ENT_CPF_CNPJ")) : entry_invoice::ApenasDigitos(l.s("ENT_CPF_CNPJ"));
            f[QStringLiteral("CNPJentr")] = exterior || documento.isEmpty() ? kBranco : lpad(documento, juridica ? 14 : 11);
            f[QStringLiteral("xLgrentr")] = txt(l["LE_ENDERECO"]);
            f[QStringLiteral("nroentr")] = vazio(l["LE_NUMERO"]) ? QStringLiteral("SN") : txt(l["LE_NUMERO"]);
            f[QStringLiteral("xCplentr")] = kBranco;
            f[QStringLiteral("xBairroentr")] = txt(l["LE_BAIRRO"]);
            f[QStringLiteral("cMunentr")] = exterior ? QStringLiteral("9999999") : txt(l["LE_MUNICIPIO"]);
            // The query takes the name and state from the town's record when the place is linked
            // to one, else from the text typed in the place. The IBGE code has no such fallback,
            // so an unlinked place can have a town name without a code.
            f[QStringLiteral("xMunentr")] = exterior ? IniciaisMaiusculas(QStringLiteral("EXTERIOR")) : txt(IniciaisMaiusculas(l.s("LE_CIDADE").trimmed()));
            f[QStringLiteral("UFentr")] = exterior ? QStringLiteral("EX") : txt(l["LE_UF"]);
        }

        // The additional information of the invoice.
        const bool exibeFrete = l["EXIBE_VALOR_FRETE_NFE"].toInt() == 1 && !vazio(l["FRETE"]);
        QString infCpl;
        if (faturamento) {
            if (exterior && !vazio(l["PAIS"]))
                peca(infCpl, QStringLiteral("País de destino: ") + l.s("PAIS").trimmed());
            // The pieces follow one another in the order of these tests, and an absent value drops
            // its label with it. Shipping list 10 and order 55 with loading sequence 3 give
            // "Romaneio: 10. Pedido: 55 Seq. carregamento: 3. ". The loading sequence is part of
            // the order's piece and therefore never shows without an order number.
            if (!vazio(l["SEQUENCIAL_ROMANEIO"]))
                peca(infCpl, QStringLiteral("Romaneio: ") + l.s("SEQUENCIAL_ROMANEIO").trimmed());
            if (!vazio(l["NUMERO_PEDIDO"]))
                peca(infCpl, QStringLiteral("Pedido: ") + l.s("NUMERO_PEDIDO").trimmed() +
                                 (vazio(l["ORDEM_CARREGAMENTO"]) ? QString() : QStringLiteral(" Seq. carregamento: ") + l.s("ORDEM_CARREGAMENTO").trimmed()));
            if (!vazio(l["MOTORISTA"]))
                peca(infCpl, QStringLiteral("Motorista: ") + l.s("MOTORISTA").trimmed());
            if (exibeFrete)
                peca(infCpl, QStringLiteral("Vlr frete: R$ ") + reais(l["FRETE"].toDouble()));
            if (l["IMPRIME_ICMS_FRETE_NOTA"].toInt() == 1 && !vazio(l["VALOR_ICMS_FRETE"]))
                peca(infCpl, QStringLiteral("Base ICMS frete: R$ ") + reais(l["BASE_ICMS_FRETE"].toDouble()) + QStringLiteral(" Valor ICMS frete: R$ ") +
                                 reais(l["VALOR_ICMS_FRETE"].toDouble()));
            if (!vazio(l["LACRE"]))
                peca(infCpl, QStringLiteral("Lacre: ") + l.s("LACRE").trimmed());
        } else if (exibeFrete) {
            // A stand-alone invoice has the freight as its single piece, and its label carries no
            // "R$", unlike the billing's.
            peca(infCpl, QStringLiteral("Vlr frete: ") + reais(l["FRETE"].toDouble()));
        }
        comp.campos[QStringLiteral("INF_CPL_SAIDA")] = infCpl; // completed with the observations below
        // This part is stored under a key of its own instead of being appended to INF_CPL_SAIDA,
        // which keeps the two texts apart. A stand-alone invoice doesn't get the key.
        if (faturamento) {
            QString depois;
            const QDate emissao = l["DATA_EMISSAO"].toDate();
            const QDate validade = l["DATA_VALIDADE_SUFRAMA"].toDate();
            // The registration is quoted only if the order category asks for it and it is still
            // valid on the issue day. The last day of validity counts; an issue one day later
            // leaves the piece out. A null date on either side fails isValid and leaves it out as
            // well.
            if (l["VALIDA_SUFRAMA"].toInt() == 1 && !vazio(l["SUFRAMA"]) && validade.isValid() && emissao.isValid() && validade >= emissao)
                peca(depois, QStringLiteral("SUFRAMA: ") + l.s("SUFRAMA").trimmed() + QStringLiteral(" válida até ") +
                                 validade.toString(QStringLiteral("dd/MM/yyyy")));
            if (l["UTILIZA_SELO_FISCAL"].toInt() == 1 && !vazio(l["SELO_FISCAL"]))
                peca(depois, QStringLiteral("Selo fiscal: ") + l.s("SELO_FISCAL").trimmed());
            comp.campos[QStringLiteral("INF_CPL_SAIDA_FIM")] = depois;
        }
    }

    const db::ResultSet titulos =
        etapa(QStringLiteral(" - Erro ao selecionar as informações do(s) título(s): "), [&] { return c.query(QString::fromLatin1(kSqlTitulosSaida)); });
    // Row numbers are grouped by invoice because the totals need all of an invoice's titles before
    // they can be written. The query's UNION drops repeated pairs, so a title tied both to the
    // invoice and to its order counts once. Within an invoice the rows keep the query's order: due
    // date, then title number.
    std::map<qint64, std::vector<int>> titulosDaNota;
    for (int r = 0; r < titulos.rowCount(); ++r)
        titulosDaNota[Linha{titulos, r}.seq()].push_back(r);
    for (auto &[seq, linhas] : titulosDaNota) {
        ComplementoNFe &comp = out[seq];
        double soma = 0, descontos = 0;
        for (int r : linhas) {
            const Linha l{titulos, r};
            // Each title is rounded to cents before it is added, so that the total is a sum of
            // amounts in cents: three titles of 33.333 add up to 99.99, not to 100.00.
            soma += formats::DatabaseRound(l["VALOR"].toDouble(), 2);
            descontos += l["DESCONTO"].toDouble();
            ColunasNFe t;
            t[QStringLiteral("NDUP")] = txt(l["NUMERO_TITULO"]);
            // The original due date is used when the kind of collection is marked "O" and the date
            // is filled in; otherwise the current due date is. The sequence of the titles still
            // follows the current due date, so the printed dates may be out of order when the
            // original ones are shown.
            const bool original = l.s("IMPRESSAO_VENCIMENTO_FAT").trimmed() == QLatin1String("O") && !vazio(l["DATA_VENCIMENTO_ORIGINAL"]);
            t[QStringLiteral("DVENC")] = txt(l[original ? "DATA_VENCIMENTO_ORIGINAL" : "DATA_VENCIMENTO"].toDate().toString(QStringLiteral("yyyy-MM-dd")));
            t[QStringLiteral("VDUP")] = ValorNFe(l["VALOR"].toDouble());
            comp.titulos.push_back(std::move(t));
        }
        const double desconto = formats::DatabaseRound(soma * descontos / 100.0, 2);
        // An invoice enters titulosDaNota only with a row, so its list can't be empty here and
        // front() is valid. The invoice's totals are written on this first title alone; the later
        // ones carry just their number, due date and value.
        ColunasNFe &primeiro = comp.titulos.front();
        primeiro[QStringLiteral("NFAT")] = txt(numeros[seq]);
        primeiro[QStringLiteral("VORIG")] = ValorNFe(soma);
        // A zero discount is written as kBranco and not as a zero amount, while the net value is
        // written in either case.
        primeiro[QStringLiteral("VDESC")] = desconto == 0.0 ? kBranco : ValorNFe(desconto);
        primeiro[QStringLiteral("VLIQ")] = ValorNFe(soma - desconto);
    }

    // Billing invoices carry no referenced documents from here. An invoice may get two rows, the
    // complemented one ("C") sorting before the returned one ("D"), and each becomes a reference
    // of its own.
    if (!faturamento) {
        const db::ResultSet refs = etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): "),
                                         [&] { return c.query(QString::fromLatin1(kSqlReferenciasAvulsa)); });
        for (int r = 0; r < refs.rowCount(); ++r) {
            const Linha l{refs, r};
            ColunasNFe ref;
            // The key is joined loosely to the complemented invoice and may be missing. The state,
            // year and month, CNPJ, model, series and number are filled in either way, so the
            // document can also be identified without its key.
            ref[QStringLiteral("refNFe")] = txt(l["CHAVE_REFERENCIADA"]);
            ref[QStringLiteral("cUF")] = txt(fiscal::CodigoPorUf(l.s("UF").trimmed().toUpper()));
            // Two digits of the year and two of the month, with no separator: an issue in March of
            // 2031 gives "3103".
            ref[QStringLiteral("AAMM")] = txt(l["DATA_EMISSAO"].toDate().toString(QStringLiteral("yyMM")));
            ref[QStringLiteral("CNPJ")] = txt(fiscal::documentoSemMascara(l.s("EMPRESA_CGC")));
            ref[QStringLiteral("mod")] = QStringLiteral("01");
            // The series is reduced to its digits, and "1" stands in when none are left, as for an
            // empty series.
            const QString serie = entry_invoice::ApenasDigitos(l.s("SERIE"));
            ref[QStringLiteral("serie")] = serie.isEmpty() ? QStringLiteral("1") : serie;
            ref[QStringLiteral("nNF")] = txt(l["NUMERO_REFERENCIADO"]);
            ref[QStringLiteral("TIPO")] = l.s("TIPO").trimmed();
            ref[QStringLiteral("observacao")] = QStringLiteral(" Nota fiscal Nro. ") + l.s("NUMERO_REFERENCIADO").trimmed() +
                                                QStringLiteral(" emitida em: ") + l["DATA_EMISSAO"].toDate().toString(QStringLiteral("dd/MM/yyyy"));
            out[l.seq()].referencias.push_back(std::move(ref));
        }
    }
    return out;
}

// Runs the queries once for all the invoices and then joins their rows in memory, instead of
// asking the database again for each invoice. The settlement query decides which invoices are in
// the result: one without a settlement gets no entry, even if it has taxation rows. Where an
// invoice is tied to several settlements, the queries here agree on the lowest ID_ACERTO, so its
// weights, days and producer invoices belong to the same one.
ComplementosNFe ComplementosAcertoGado(db::Connection &c)
{
    ComplementosNFe out;
    const db::ResultSet acertos = c.query(QString::fromLatin1(kSqlAcertoGado));
    const db::ResultSet tributos = c.query(QString::fromLatin1(kSqlTributacaoGado));
    const db::ResultSet prazos = c.query(QString::fromLatin1(kSqlPrazosGado));
    const db::ResultSet produtor = c.query(QString::fromLatin1(kSqlNotasProdutor));
    std::map<qint64, std::vector<int>> tributosDaNota, notasProdutor;
    for (int r = 0; r < tributos.rowCount(); ++r)
        tributosDaNota[Linha{tributos, r}.seq()].push_back(r);
    for (int r = 0; r < produtor.rowCount(); ++r)
        notasProdutor[Linha{produtor, r}.seq()].push_back(r);
    // The payment days: those of the settlement's forms when it has any, else of the condition's instalments.
    std::map<qint64, std::pair<int, qint64>> dias; // origin (1 forms, 2 condition), days summed
    // The rows come in no given order, so the choice between the two origins can't depend on which
    // arrives first. A lower origin replaces what was gathered, an equal one adds to it and a
    // higher one is ignored. With the rows (2, 15 days), (1, 30 days) and (1, 60 days) the sum
    // goes 15, 30, 90, and the condition's 15 days are gone.
    for (int r = 0; r < prazos.rowCount(); ++r) {
        const Linha l{prazos, r};
        const int origem = l["ORIGEM"].toInt();
        const qint64 d = origem == 1 ? l["DATA_EMISSAO"].toDate().daysTo(l["DATA_VENCIMENTO"].toDate()) : l["DIAS"].toLongLong();
        auto it = dias.find(l.seq());
        if (it == dias.end() || origem < it->second.first)
            dias[l.seq()] = {origem, d};
        else if (origem == it->second.first)
            it->second.second += d;
    }

    for (int r = 0; r < acertos.rowCount(); ++r) {
        const Linha l{acertos, r};
        ComplementoNFe &comp = out[l.seq()];
        ColunasNFe &f = comp.campos;
        // The nature: the greatest of "CFOP name" over the taxation rows.
        QString natureza;
        // Access by key gives an empty list to an invoice without taxation rows, so the loop does
        // nothing and the nature stays empty. The comparison is one of text, not of numbers: of
        // "1101 COMPRA" and "1949 OUTRA ENTRADA" the second is kept.
        for (int t : tributosDaNota[l.seq()]) {
            const Linha lt{tributos, t};
            const QString texto = entry_invoice::ApenasDigitos(lt.s("CODIGO_NATUREZA_OPERACAO")) + kBranco + lt.s("NATUREZA").trimmed();
            natureza = std::max(natureza, texto);
        }
        // Without a code or a name on any row the key is not set. The text is trimmed before it is
        // cut, so leading spaces don't use up any of the 60 characters.
        if (!natureza.trimmed().isEmpty())
            f[QStringLiteral("natOp")] = natureza.trimmed().left(60);
        const auto d = dias.find(l.seq());
        // No payment row gives "2", a sum of zero days "0" and any other sum "1". The lookup uses
        // find and not access by key, since a created entry would make an invoice without payments
        // look like one paid on the day.
        f[QStringLiteral("indPag")] = d == dias.end() ? QStringLiteral("2") : d->second.second == 0 ? QStringLiteral("0") : QStringLiteral("1");
        // The weights of the purchase order's weighings.
        if (l["PESAGENS"].toInt() > 0) {
            // A company without this choice shows the weights, the reverse of the flags for
            // outgoing invoices, where a missing choice means no.
            const bool exibePeso = vazio(l["EXIBE_PESO_NFE_ENTRADA"]) || l["EXIBE_PESO_NFE_ENTRADA"].toInt() != 0;
            // The company's number of decimals governs the rounding, not the format: with 1
            // decimal, 1234.5678 is rounded to 1234.6 and then passed to ValorNFe, whose last
            // argument remains 3.
            const int casas = vazio(l["CASA_DECIMAL_PESO_NFE"]) ? 3 : l["CASA_DECIMAL_PESO_NFE"].toInt();
            for (const char *peso : {"PESO_LIQUIDO", "PESO_BRUTO"})
                f[QLatin1String(peso) == QLatin1String("PESO_LIQUIDO") ? QStringLiteral("pesoL") : QStringLiteral("pesoB")] =
                    !exibePeso || vazio(l[peso]) ? kBranco : ValorNFe(formats::DatabaseRound(l[peso].toDouble(), casas), 3);
        }
        // The additional information: discount, withheld taxes, ICMS at origin, advance, producer invoices, the
        // invoice's additional observations.
        QString infCpl;
        if (l["DESCONTOS"].toDouble() > 0)
            peca(infCpl, QStringLiteral("Desconto: R$ ") + reais(l["DESCONTOS"].toDouble()));
        // The same taxation rows that gave the nature are read again, this time for the taxes
        // withheld at source. Rows with no mark or with a zero value are passed over.
        for (int t : tributosDaNota[l.seq()]) {
            const Linha lt{tributos, t};
            if (lt["RETENCAO_FONTE"].toInt() != 1 || lt["VALOR"].toDouble() == 0.0)
                continue;
            // A null rate reads as 0 and is left out of the text. A tax named X of 150 at 1.5
            // gives "X 1,50%: R$ 150,00. ", and without a rate "X: R$ 150,00. ".
            const double aliquota = lt["ALIQUOTA"].toDouble();
            peca(infCpl, lt.s("IMPOSTO").trimmed() +
                             (aliquota > 0 ? kBranco + formats::FormatFloat(QStringLiteral(",0.00"), aliquota) + QLatin1Char('%') : QString()) +
                             QStringLiteral(": R$ ") + reais(lt["VALOR"].toDouble()));
        }
        if (l["VALOR_ICMS_ORIGEM"].toDouble() > 0)
            peca(infCpl, QStringLiteral("ICMS rec. na origem: R$ ") + reais(l["VALOR_ICMS_ORIGEM"].toDouble()));
        if (l["VALOR_ADIANTAMENTO"].toDouble() > 0)
            peca(infCpl, QStringLiteral("Adiantamento: R$ ") + reais(l["VALOR_ADIANTAMENTO"].toDouble()));
        // The producer invoices are gathered first so that they share one label and one closing
        // mark: number 123 of series 1 and number 124 without a series give "NF Produtor: 123/1,
        // 124. ".
        QStringList notas;
        for (int p : notasProdutor[l.seq()]) {
            const Linha lp{produtor, p};
            notas << lp.s("NUMERO").trimmed() + (vazio(lp["SERIE"]) ? QString() : QLatin1Char('/') + lp.s("SERIE").trimmed());
        }
        if (!notas.isEmpty())
            peca(infCpl, QStringLiteral("NF Produtor: ") + notas.join(QStringLiteral(", ")));
        peca(infCpl, l.s("OBSERVACOES_ADICIONAIS"));
        // Set for each settled invoice, even when no piece was added, so the key is present in any
        // case.
        f[QStringLiteral("infCpl")] = txt(infCpl);
    }
    return out;
}

} // namespace texto_nfe

// Builds one text per invoice by appending the rows of the queries that apply to the kind, so the
// order of the blocks below is the order of the text. A kind not tested here yields an empty map,
// and an invoice for which nothing was appended is absent from the result.
std::map<qint64, QString> ObservacoesDocumentosNFe(db::Connection &c, const QString &tpnf)
{
    std::map<qint64, QString> out;
    // The blank test comes before the access to out, so an empty observation creates no entry. The
    // kBranco added at the end parts the text from the next one.
    const auto acrescenta = [&](qint64 seq, const QString &obs) {
        const QString t = semQuebras(obs);
        if (!t.trimmed().isEmpty())
            out[seq] += t + kBranco;
    };
    // Calls the function once per row, in the query's order. The Linha it hands over refers to a
    // result set that is gone when this returns, so a callback has to copy what it wants to keep,
    // as those below do.
    const auto linhas = [&](const char *sql, const std::function<void(const Linha &)> &f) {
        const db::ResultSet rs = c.query(QString::fromLatin1(sql));
        for (int r = 0; r < rs.rowCount(); ++r)
            f(Linha{rs, r});
    };
    const bool saidaCliente = tpnf == QLatin1String("F") || tpnf == QLatin1String("A");
    if (tpnf == QLatin1String("F"))
        linhas(kSqlIcmsOrgaoPublico, [&](const Linha &l) {
            // The sum is rounded before the test, so a remainder such as 0.004 doesn't produce a
            // line that reads "R$ 0,00".
            if (formats::DatabaseRound(l["VALOR"].toDouble(), 2) > 0)
                acrescenta(l.seq(), QStringLiteral("VALOR DO ICMS DESCONTADO R$ ") + reais(l["VALOR"].toDouble()));
        });
    if (saidaCliente)
        linhas(kSqlTributacaoObservacao, [&](const Linha &l) {
            // A row of CFOP 5101 with base 1000, ICMS 120 and rate 12 gives "Nat. Op.: 5101 Base
            // Calc. Prod.: 1.000,00 Valor ICMS Prod.: 120,00 Aliq.: 12,00", followed by at most 20
            // characters of the row's own observation and a semicolon. The short cut keeps several
            // taxes from filling the space shared by the whole text.
            acrescenta(l.seq(), QStringLiteral("Nat. Op.: ") + cfopObservacao(l.s("CODIGO_NATUREZA_OPERACAO")) + QStringLiteral(" Base Calc. Prod.: ") +
                                    reais(l["BASE_CALCULO"].toDouble()) + QStringLiteral(" Valor ") + nomeImposto(l["CODIGO_TIPO_IMPOSTO"].toInt()) +
                                    QStringLiteral(" Prod.: ") + reais(l["VALOR_IMPOSTO"].toDouble()) + QStringLiteral(" Aliq.: ") +
                                    reais(l["ALIQUOTA"].toDouble()) + kBranco + l.s("OBSERVACOES").left(20) + QStringLiteral("; "));
        });
    // The purchase return shares this query because the query takes the supplier's entity when
    // there is no customer's. Each text comes once per invoice, placed by the first item that
    // brings it.
    if (saidaCliente || tpnf == QLatin1String("DE"))
        linhas(kSqlGrupoIcmsSaida, [&](const Linha &l) { acrescenta(l.seq(), l.s("OBSERVACAO")); });
    // A customer's return is an entry invoice, so its groups are reached through the items of the
    // outgoing invoices it gives back.
    if (tpnf == QLatin1String("DS"))
        linhas(kSqlGrupoIcmsDevolucao, [&](const Linha &l) { acrescenta(l.seq(), l.s("OBSERVACAO")); });
    if (tpnf == QLatin1String("FE")) {
        linhas(kSqlGrupoIcmsGado, [&](const Linha &l) { acrescenta(l.seq(), l.s("OBSERVACAO")); });
        // The producer invoices' total, then the settlement's instalments.
        std::map<qint64, double> totalProdutor;
        linhas(kSqlNotasProdutor, [&](const Linha &l) { totalProdutor[l.seq()] += l["VALOR_TOTAL"].toDouble(); });
        for (const auto &[seq, total] : totalProdutor)
            out[seq] += QStringLiteral("Total NFP.: ") + reais(total) + QLatin1Char(';');
        // The instalments are joined before they go to the result so that their heading is written
        // once per invoice. Each starts with a space and ends with a semicolon, since this text
        // and the total above are appended directly, without the separator that acrescenta adds.
        std::map<qint64, QString> parcelas;
        linhas(kSqlParcelasAcerto, [&](const Linha &l) {
            parcelas[l.seq()] += QStringLiteral(" Vlr.: ") + reais(l["VALOR_TITULO"].toDouble()) + QStringLiteral(" Venc.: ") +
                                 l["DATA_VENCIMENTO"].toDate().toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char(';');
        });
        for (const auto &[seq, texto] : parcelas)
            out[seq] += QStringLiteral(" Desdobramento da(s) NPR(s).:") + texto;
    }
    // The limit is applied once, after all the blocks are in, and cuts from the end. What was
    // appended last is therefore lost first: for a cattle settlement the later instalments go
    // before the group observations and the producer total.
    for (auto &[seq, texto] : out)
        texto = texto.left(kLimiteObservacao);
    return out;
}

// The unnamed number takes no part in the selection: which invoices are read doesn't depend on it.
// The same holds for the two functions below.
std::vector<DocumentoNFe> DocumentosFaturamento(db::Connection &c, qint64)
{
    return texto_nfe::DocumentosNota(c, QStringLiteral("F"));
}

std::vector<DocumentoNFe> DocumentosAvulsa(db::Connection &c, qint64)
{
    return texto_nfe::DocumentosNota(c, QStringLiteral("A"));
}

std::vector<DocumentoNFe> DocumentosFaturamentoEntrada(db::Connection &c, qint64)
{
    // "FE" is also the kind for which ObservacoesDocumentosNFe adds the producer total and the
    // instalments, so the code must stay the same in both places.
    return texto_nfe::DocumentosNota(c, QStringLiteral("FE"));
}

} // namespace korva::fiscal_services
