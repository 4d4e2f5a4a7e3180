/*
 * Reads the invoices of one document type from the database and turns them into DocumentoNFe
 * records, with the columns already formatted for the text file. The type code picks SQL fragments
 * that give their results under shared column names, so a single routine, DocumentosNota, serves
 * outgoing and entry invoices alike. It loads the invoices, items, tax totals and references as
 * whole result sets, groups them by invoice sequence number and then fills one document per
 * invoice row. The public readers at the end pass it their type code. Key list 1 of
 * KORVA.CLAUSULA_IN has to hold the requested sequence numbers beforehand, since the queries
 * choose their invoices through it.
 */
#include "fiscal_services/core/ArquivoTextoNFe.h"
#include "fiscal_services/core/ArquivoTextoNFeInterno.h"

#include "entry_invoice/core/DocumentosDestinados.h"
#include "globals/U_KORVA.h"
#include "globals/U_Strings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/formats/CodePage.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <algorithm>
#include <map>

#include <algorithm>
#include <map>

namespace korva::fiscal_services {

using db::Params;
using namespace texto_nfe;

// --- Documents of type "ES" ------------------------------------------------------------------------------------

namespace {

// The invoices on key list 1 with their company, counterparty and carrier, under the same column names for
// every type. The counterparty is the supplier's or else the customer's entity for "ES", the customer's for
// "DS" (a customer's return) and for the outgoing invoices "F" and "A", the cooperative member's rural
// property (KORVA_COOP) with its entity, else the supplier's, for "EC", the rancher of the cattle settlement
// (else the supplier) for "FE", and the supplier's at its rural property for "DE", the outgoing invoice of a
// purchase return, whose volumes and weights are those of its return record. The fragments are fixed texts
// chosen by the type, never input.
QString sqlDocumentos(const QString &tpnf)
{
    // The flags overlap: "DE" is both a purchase return and an outgoing type, so wherever both are
    // tested the narrower one has to come first. "ES" sets none of them and takes the plain entry
    // form of the query.
    const bool cooperado = tpnf == QLatin1String("EC");
    const bool devolucaoCompra = tpnf == QLatin1String("DE");
    const bool saida = TipoDocumentoNFeSaida(tpnf);
    const bool gado = tpnf == QLatin1String("FE");
    // The table behind the alias PR. Only "EC" looks the property number up in the cooperative's
    // table; the other types use the cattle one, so the same number can mean different properties
    // by type.
    const QString propriedade = cooperado ? QStringLiteral("KORVA_COOP.PROPRIEDADE_RURAL") : QStringLiteral("KORVA_PEC.PROPRIEDADE_RURAL");
    // Both variants yield PR_IE, PR_TELEFONE and PR_CNPJ, with NULL where the type has no such
    // value. Each fragment has to end in a comma and a blank because it is spliced in front of
    // PR.ENDERECO.
    QString colunasPropriedade =
        cooperado ? QStringLiteral("COALESCE(PR.INSCRICAO_PRODUTOR, PR.INSCRICAO_ESTADUAL) AS PR_IE, NULL AS PR_TELEFONE, PR.CNPJ AS PR_CNPJ, ")
                  : QStringLiteral("PR.INSCRICAO_PRODUTOR AS PR_IE, PR.TELEFONE AS PR_TELEFONE, NULL AS PR_CNPJ, ");
    // This fragment names the alias PEC, which exists only because the cattle branch of the FROM
    // text joins the rancher. Fragment and join have to be changed together.
    if (gado) // the rancher's CNPJ, when it has one, makes the invoice a legal person's
        colunasPropriedade = QStringLiteral("PR.INSCRICAO_PRODUTOR AS PR_IE, PR.TELEFONE AS PR_TELEFONE, "
                                            "CASE WHEN PEC.POSSUI_CNPJ = 1 THEN PEC.CNPJ END AS PR_CNPJ, ");
    // This expression feeds an inner join on ENTIDADE, so an invoice for which it is null drops
    // out of the result. For "ES" a supplier wins over a customer when the invoice has both.
    QString entidade = QStringLiteral("COALESCE(F.ID_ENTIDADE, CL.ID_ENTIDADE)");
    if (tpnf == QLatin1String("DS") || tpnf == QLatin1String("F") || tpnf == QLatin1String("A"))
        entidade = QStringLiteral("CL.ID_ENTIDADE");
    else if (cooperado)
        entidade = QStringLiteral("COALESCE(PR.ID_ENTIDADE, F.ID_ENTIDADE)");
    else if (devolucaoCompra)
        entidade = QStringLiteral("F.ID_ENTIDADE");
    else if (gado)
        entidade = QStringLiteral("COALESCE(PEC.ID_ENTIDADE, F.ID_ENTIDADE)");
    // The postal code that decides the counterparty's city, and with it DEST_MUNICIPIO,
    // DEST_CIDADE and DEST_UF. For "EC" the property's code comes before that of its entity.
    const QString cepDestinatario = cooperado ? QStringLiteral("COALESCE(PR.CEP, ENT.CEP)") : QStringLiteral("ENT.CEP");
    // A counterparty whose postal code is not registered, or has no city, leaves its invoice out; a foreign
    // customer of an outgoing invoice has none and stays.
    const bool clienteExterior = tpnf == QLatin1String("F") || tpnf == QLatin1String("A");
    // The marker %1 stands twice on purpose: postal code and city need the same kind of join. An
    // inner join on the city after a left join on the postal code would drop the foreign customers
    // again.
    const QString cidadeDestinatario =
        QStringLiteral("%1 KORVA_FIN.CEP CE2 ON CE2.CEP = %2 %1 KORVA_FIN.CIDADE CID2 ON CID2.ID_CIDADE = CE2.CODIGO_CIDADE ")
            .arg(clienteExterior ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN"), cepDestinatario);
    // The left joins for "F" and "A" let customers without a city through, so this condition
    // restores the rule for domestic ones. For example, a customer of kind "J" with an unknown
    // postal code is dropped, while one of kind "E" stays.
    const QString filtro = clienteExterior ? QStringLiteral("WHERE (CID2.ID_CIDADE IS NOT NULL OR CL.TIPO_PESSOA = 'E') ") : QString();
    // The outgoing invoice's volumes and weights: those of the return record for a purchase return.
    const QString volumesSaida = devolucaoCompra ? QStringLiteral("ND.ESPECIE_VOLUMES, ND.PESO_LIQUIDO, ND.PESO_BRUTO, ND.QUANTIDADE_VOLUMES, ")
                                                 : QStringLiteral("NE.ESPECIE_VOLUMES, NE.PESO_LIQUIDO, NE.PESO_BRUTO, NE.QUANTIDADE_VOLUMES, ");
    // Outgoing and entry invoices come from different tables but leave here under the same
    // aliases. QUANTIDADE_VOLUMES is NULL for entries, whose volumes are added up from items or
    // return rows, and MODELO is NULL for outgoing invoices, which are written as model 55.
    const QString nota = saida ? QStringLiteral(
                                     "NE.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NE.CODIGO_EMPRESA, NE.ID_NOTA_FISCAL, NE.NOTA_SAIDA AS NUMERO_NOTA, "
                                     "NE.SERIE, NE.DATA_EMISSAO, NE.DATA_SAIDA AS DATA_SAIDA_ENTRADA, ") +
                                     volumesSaida + QStringLiteral("NE.OBSERVACOES_CORPO AS OBSERVACOES, NULL AS MODELO, ")
                               : QStringLiteral(
                                     "NE.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, NE.CODIGO_EMPRESA, NE.ID_NOTA_FISCAL, NE.NOTA_ENTRADA AS NUMERO_NOTA, "
                                     "NE.SERIE, NE.DATA_EMISSAO, NE.DATA_ENTRADA AS DATA_SAIDA_ENTRADA, NE.ESPECIE_VOLUMES, NE.PESO_LIQUIDO, "
                                     "NE.PESO_BRUTO, NULL AS QUANTIDADE_VOLUMES, NE.OBSERVACOES, MD.CODIGO AS MODELO, ");
    // The join to the key list gives one row per list entry, so a number has to be on list 1 just
    // once for its invoice to come out once.
    QString origem;
    // "DE" has to be tested before the general outgoing case, which it also satisfies. Otherwise
    // the join to NOTA_DEVOLUCAO would be lost and the ND columns of the volumes fragment would
    // name an unknown alias. Being an inner join, it also drops outgoing invoices that have no
    // return record.
    if (devolucaoCompra)
        origem = QStringLiteral("KORVA_MAT.NOTA_SAIDA NE "
                                "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_SAIDA "
                                "JOIN KORVA_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_SAIDA = NE.SEQUENCIAL_NOTA_SAIDA ");
    else if (saida)
        origem = QStringLiteral("KORVA_MAT.NOTA_SAIDA NE "
                                "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_SAIDA ");
    else
        origem = QStringLiteral("KORVA_MAT.NOTA_ENTRADA NE "
                                "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = NE.SEQUENCIAL_NOTA_ENTRADA ");
    // Grouping with MIN keeps one settlement per invoice: an invoice tied to settlements 7 and 9
    // is read through 7. The order and the rancher are left joined, so a settlement without a
    // purchase order still gives its invoice, with the supplier as counterparty.
    if (gado) // only the invoices of a cattle settlement, once each
        origem += QStringLiteral("JOIN (SELECT SEQUENCIAL_NOTA_ENTRADA, MIN(ID_ACERTO) AS ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL "
                                 "GROUP BY SEQUENCIAL_NOTA_ENTRADA) ANF ON ANF.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA "
                                 "JOIN KORVA_PEC.ACERTO AC ON AC.ID_ACERTO = ANF.ID_ACERTO "
                                 "LEFT JOIN KORVA_PEC.ORDEM_COMPRA_GADO OCG ON OCG.ID_ORDEM_COMPRA_GADO = AC.ID_ORDEM_COMPRA_GADO "
                                 "LEFT JOIN KORVA_PEC.PECUARISTA PEC ON PEC.ID_ENTIDADE = OCG.ID_ENTIDADE ");
    // Both variants give the same two column names, so the select list keeps one shape for the
    // seven types.
    const QString colunasGado = gado ? QStringLiteral("AC.ID_ACERTO, OCG.ID_ORDEM_COMPRA_GADO, ")
                                     : QStringLiteral("NULL AS ID_ACERTO, NULL AS ID_ORDEM_COMPRA_GADO, ");
    // The fiscal model hangs on the entry invoice's category. The left joins keep an invoice
    // without category or model, and DocumentosNota then writes "55" for it.
    const QString modelo = saida ? QString()
                                 : QStringLiteral("LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = "
                                                  "NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                                  "LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD ");
    // The filter travels in front of ORDER BY because both share the last marker of the statement.
    // Sorting by number and then by sequence fixes the order of the documents, also when two
    // invoices have the same number.
    const QString ordem = filtro + QStringLiteral("ORDER BY ") +
                          (saida ? QStringLiteral("NE.NOTA_SAIDA, NE.SEQUENCIAL_NOTA_SAIDA") : QStringLiteral("NE.NOTA_ENTRADA, NE.SEQUENCIAL_NOTA_ENTRADA"));
    // The nine fragments are replaced in a single call, so a percent sign inside one would not be
    // taken for another marker. A marker must not be followed by a digit, which Qt would read as
    // part of its number. The order of the joins matters: ENT refers to F, CL, PR or PEC, and the
    // city join refers to ENT or PR. The company's own postal code and city are inner joins, so
    // without them none of its invoices come out.
    return QStringLiteral(
               "SELECT /*PRG #8110*/ %1%9"
               "NE.TOTAL_PRODUTOS, NE.FRETE, NE.DESCONTOS, NE.DESPESAS_ACESSORIAS, NE.VALOR_TOTAL, NE.TIPO_FRETE, "
               "NE.PLACA_VEICULO, NE.UF_PLACA, NE.OBSERVACOES_ADICIONAIS, NE.ID_PROPRIEDADE_RURAL, "
               "E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.INSCRICAO_ESTADUAL, E.UF, E.TIPO_PESSOA, E.INSCRICAO_MUNICIPAL, E.CNAE, E.CGC, "
               "E.ENDERECO, E.NUMERO, E.BAIRRO, E.CIDADE, E.CEP, E.FONE, CID.CODIGO_MUNICIPIO_IBGE AS MUNICIPIO_EMPRESA, "
               "ENT.NOME AS ENT_NOME, ENT.RG_INSCRICAO AS ENT_IE, ENT.UF AS ENT_UF, ENT.TIPO_ENTIDADE AS ENT_TIPO, ENT.CPF_CNPJ AS ENT_CPF_CNPJ, "
               "ENT.ENDERECO AS ENT_ENDERECO, ENT.NUMERO AS ENT_NUMERO, ENT.BAIRRO AS ENT_BAIRRO, ENT.CIDADE AS ENT_CIDADE, ENT.CEP AS ENT_CEP, "
               "ENT.FONE AS ENT_FONE, CID2.CODIGO_MUNICIPIO_IBGE AS DEST_MUNICIPIO, CID2.DESCRICAO AS DEST_CIDADE, CID2.UF AS DEST_UF, "
               "PR.ID_PROPRIEDADE_RURAL AS PR_ID, %2PR.ENDERECO AS PR_ENDERECO, PR.BAIRRO AS PR_BAIRRO, PR.CEP AS PR_CEP, "
               "P.VERSAO_XML_NFE, P.FORMATO_IMPRESSAO_DANFE, P.IDENTIFICACAO_AMBIENTE_NFE, P.VERSAO_PROCESSO_EMISSAO_NFE, "
               "P.EXIBE_VALOR_FRETE_NFE, P.CASA_DECIMAL_PESO_NFE, P.EXIBE_PESO_NFE_ENTRADA, "
               "T.SEQUENCIAL_TRANSPORTADORA AS T_ID, T.RAZAO_SOCIAL AS T_RAZAO, T.INSCRICAO_ESTADUAL AS T_IE, T.ENDERECO AS T_ENDERECO, "
               "T.NUMERO AS T_NUMERO, T.UF AS T_UF, T.CIDADE AS T_CIDADE, T.CGC AS T_CGC, T.PLACA_VEICULO AS T_PLACA, T.UF_PLACA AS T_UF_PLACA, "
               "TE.TIPO_ENTIDADE AS T_TIPO, TE.CPF_CNPJ AS T_CPF_CNPJ "
               "FROM %3"
               "JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
               "JOIN KORVA_FIN.CEP CE ON CE.CEP = E.CEP "
               "JOIN KORVA_FIN.CIDADE CID ON CID.ID_CIDADE = CE.CODIGO_CIDADE "
               "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
               "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
               "LEFT JOIN %4 PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL "
               "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = %5 "
               "%6"
               "LEFT JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
               "%7"
               "LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA "
               "LEFT JOIN KORVA_VEN.ENTIDADE TE ON TE.ID_ENTIDADE = T.ID_ENTIDADE "
               "%8")
        .arg(nota, colunasPropriedade, origem, propriedade, entidade, cidadeDestinatario, modelo, ordem, colunasGado);
}

// The left join to the material keeps items that exist only as free text in DETALHES.
// QUANTIDADE_UND is selected here and in none of the other item queries, and it supplies the
// volume count of entry invoices. The sort order becomes the order of the items inside each
// document, since rows are later grouped without sorting.
const char *const kSqlItensEntradaSuprimento =
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, COALESCE(M.CODIGO_MATERIAL, I.CODIGO_MATERIAL) AS CODIGO_MATERIAL, M.NOME, I.DETALHES, "
    "CF.CODIGO_NCM, I.CODIGO_NATUREZA_OPERACAO, I.UNIDADE_ENTRADA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, "
    "I.SITUACAO_TRIBUTARIA_ICMS, I.MODALIDADE_ICMS, I.BASE_CALCULO_ICMS, I.ALIQUOTA_ICMS_NFE, I.VALOR_ICMS_NFE, I.ALIQUOTA_REDUCAO_ICMS_ST, "
    "I.BASE_CALCULO_ICMS_ST, I.ALIQUOTA_ICMS_ST, I.VALOR_ICMS_ST, I.REDUCAO_ICMS, I.SITUACAO_TRIBUTARIA_IPI, I.VALOR_IPI_NFE, "
    "I.BASE_CALCULO_IPI, I.ALIQUOTA_IPI_NFE, I.SITUACAO_TRIBUTARIA_PIS, I.BASE_CALCULO_PIS, I.ALIQUOTA_PERCENTUAL_PIS, I.VALOR_PIS_NFE, "
    "I.SITUACAO_TRIBUTARIA_COFINS, I.BASE_CALCULO_COFINS, I.ALIQUOTA_PERCENTUAL_COFINS, I.VALOR_COFINS_NFE, I.QUANTIDADE_UND "
    "FROM KORVA_MAT.ITEM_ENTRADA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
    "ORDER BY I.SEQUENCIAL_NOTA_ENTRADA, I.SEQUENCIAL_ITEM_ENTRADA";

// The milk collections an entry invoice of cooperative members pays, under the item query's column names.
const char *const kSqlColetasLeite =
    "SELECT /*PRG #8110*/ CL.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, CL.ID_COLETA_LEITE AS CODIGO_MATERIAL, M.NOME, CF.CODIGO_NCM, "
    "CL.CODIGO_NATUREZA_OPERACAO, CL.QUANTIDADE, CL.VALOR_UNITARIO, CL.VALOR_TOTAL "
    "FROM KORVA_COOP.COLETA_LEITE CL "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = CL.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = CL.SEQUENCIAL_MATERIAL "
    "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
    "ORDER BY CL.SEQUENCIAL_NOTA_ENTRADA, CL.DATA_COLETA, CL.ID_COLETA_LEITE";

// The outgoing invoices a customer's return gives back, with the quantity returned, their stored access key,
// their issuing company and their customer.
const char *const kSqlReferenciasDevolucaoSaida =
    "SELECT /*PRG #8110*/ DC.SEQUENCIAL_NOTA_ENTRADA, DC.QUANTIDADE_DEVOLVIDA, NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA AS NUMERO_REFERENCIADO, "
    "NS.SERIE, NS.DATA_EMISSAO, NF.CHAVE_ACESSO AS CHAVE_REFERENCIADA, E.UF AS EMPRESA_UF, E.CGC AS EMPRESA_CGC, ENT.TIPO_ENTIDADE, ENT.CPF_CNPJ "
    "FROM KORVA_VEN.DEVOLUCAO_CLIENTE DC "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = DC.SEQUENCIAL_NOTA_ENTRADA "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = DC.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE "
    "ORDER BY DC.SEQUENCIAL_NOTA_ENTRADA, NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, DC.ID_DEVOLUCAO_CLIENTE";

// The items of a purchase return's outgoing invoice, under the item query's column names.
const char *const kSqlItensDevolucaoEntrada =
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, M.CODIGO_MATERIAL, M.NOME, I.DETALHES, CF.CODIGO_NCM, "
    "I.CODIGO_NATUREZA_OPERACAO, I.UNIDADE AS UNIDADE_ENTRADA, I.QUANTIDADE, I.VALOR_UNITARIO, I.VALOR_TOTAL, "
    "I.SITUACAO_TRIBUTARIA_ICMS, I.MODALIDADE_ICMS, I.BASE_CALCULO_ICMS, I.ALIQUOTA_ICMS AS ALIQUOTA_ICMS_NFE, I.VALOR_ICMS AS VALOR_ICMS_NFE, "
    "I.ALIQUOTA_REDUCAO_ICMS_ST, I.BASE_CALCULO_ICMS_ST, I.ALIQUOTA_ICMS_ST, I.VALOR_ICMS_ST, I.REDUCAO_ICMS, I.SITUACAO_TRIBUTARIA_IPI, "
    "I.VALOR_IPI AS VALOR_IPI_NFE, I.BASE_CALCULO_IPI, I.ALIQUOTA_IPI AS ALIQUOTA_IPI_NFE, I.SITUACAO_TRIBUTARIA_PIS, I.BASE_CALCULO_PIS, "
    "I.ALIQUOTA_PIS AS ALIQUOTA_PERCENTUAL_PIS, I.VALOR_PIS AS VALOR_PIS_NFE, I.SITUACAO_TRIBUTARIA_COFINS, I.BASE_CALCULO_COFINS, "
    "I.ALIQUOTA_COFINS AS ALIQUOTA_PERCENTUAL_COFINS, I.VALOR_COFINS AS VALOR_COFINS_NFE "
    "FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_MAT.MATERIAL M ON M.SEQUENCIAL_MATERIAL = I.SEQUENCIAL_MATERIAL "
    "LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
    "ORDER BY I.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_ITEM_SAIDA";

// The outgoing invoice's taxes summed from its items by tax type (1 ICMS, 2 IPI, 3 PIS, 4 COFINS).
const char *const kSqlTributacaoSaida =
    "SELECT /*PRG #8110*/ I.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, 1 AS CODIGO_TIPO_IMPOSTO, SUM(I.BASE_CALCULO_ICMS) AS BASE, "
    "SUM(I.VALOR_ICMS) AS CREDITADO FROM KORVA_MAT.ITEM_NOTA_SAIDA I JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA "
    "GROUP BY I.SEQUENCIAL_NOTA_SAIDA "
    "UNION ALL SELECT I.SEQUENCIAL_NOTA_SAIDA, 2, SUM(I.BASE_CALCULO_IPI), SUM(I.VALOR_IPI) FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA GROUP BY I.SEQUENCIAL_NOTA_SAIDA "
    "UNION ALL SELECT I.SEQUENCIAL_NOTA_SAIDA, 3, SUM(I.BASE_CALCULO_PIS), SUM(I.VALOR_PIS) FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA GROUP BY I.SEQUENCIAL_NOTA_SAIDA "
    "UNION ALL SELECT I.SEQUENCIAL_NOTA_SAIDA, 4, SUM(I.BASE_CALCULO_COFINS), SUM(I.VALOR_COFINS) FROM KORVA_MAT.ITEM_NOTA_SAIDA I "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = I.SEQUENCIAL_NOTA_SAIDA GROUP BY I.SEQUENCIAL_NOTA_SAIDA";

// The entry invoices a purchase return gives back, with their stored access key and their supplier's state.
const char *const kSqlReferenciasDevolucaoEntrada =
    "SELECT /*PRG #8110*/ ND.SEQUENCIAL_NOTA_SAIDA AS SEQUENCIAL_NOTA, NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA AS NUMERO_REFERENCIADO, "
    "NE.SERIE, NE.DATA_EMISSAO, NE.CHAVE_ACESSO_NFE AS CHAVE_REFERENCIADA, ENT.UF, E.CGC AS EMPRESA_CGC "
    "FROM KORVA_MAT.NOTA_DEVOLUCAO ND "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = ND.SEQUENCIAL_NOTA_SAIDA "
    "JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA "
    "LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NS.CODIGO_EMPRESA "
    "JOIN KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO ENR ON ENR.ID_NOTA_DEVOLUCAO = ND.ID_NOTA_DEVOLUCAO "
    "JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = ENR.SEQUENCIAL_NOTA_ENTRADA "
    "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
    "LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = F.ID_ENTIDADE "
    "ORDER BY ND.SEQUENCIAL_NOTA_SAIDA, NE.NOTA_ENTRADA, NE.SEQUENCIAL_NOTA_ENTRADA";

// The invoice's taxation rows summed by tax type (1 ICMS, 2 IPI, 3 PIS, 4 COFINS).
const char *const kSqlTributacaoEntrada =
    "SELECT /*PRG #8110*/ TR.SEQUENCIAL_NOTA_ENTRADA AS SEQUENCIAL_NOTA, TR.CODIGO_TIPO_IMPOSTO, SUM(TR.BASE_CALCULO) AS BASE, "
    "SUM(TR.IMPOSTO_CREDITADO) AS CREDITADO "
    "FROM KORVA_MAT.TRIBUTACAO_ENTRADA TR "
    "JOIN KORVA.CLAUSULA_IN K ON K.CHAVE = 1 AND K.NUMERO = TR.SEQUENCIAL_NOTA_ENTRADA "
    "GROUP BY TR.SEQUENCIAL_NOTA_ENTRADA, TR.CODIGO_TIPO_IMPOSTO";

// A view of one row of a result set. It holds a reference and copies nothing, so the result set
// has to outlive it; in DocumentosNota both live in the same function.
struct Linha
{
    const db::ResultSet &rs;
    int row;
    // A column the query does not select (the milk collections have no tax situations) reads as null.
    QVariant operator[](const char *coluna) const
    {
        // A negative index means the column is not in the result. A misspelt column name therefore
        // reads as null too and raises no error, so check new names against each query that feeds
        // the same code.
        const int i = rs.columnIndex(QString::fromLatin1(coluna));
        return i < 0 ? QVariant() : rs.value(row, i);
    }
    // Null and empty text both come back as an empty string. Where the difference matters, as for
    // dates and weights, the code asks the QVariant itself.
    QString s(const char *coluna) const { return (*this)[coluna].toString(); }
};

// The two totals stay QVariants so that "no taxation row" (null) can be told from a total of zero;
// a default Somas has both null.
struct Somas
{
    QVariant base, creditado;
};

// Turns one row of any of the three item queries into the item's columns. It works for all of them
// because the queries alias their columns to the entry names and a column that is not selected
// reads as null and meets the defaults below. The two flags carry decisions that do not depend on
// the row: whether IPI records are made, and whether the invoice as a whole has an ICMS base.
ColunasNFe itemEntrada(const Linha &l, bool recuperaIpi, bool semBaseIcms)
{
    ColunasNFe i;
    i[QStringLiteral("infAdProd")] = kBranco;
    i[QStringLiteral("cProd")] = txt(l["CODIGO_MATERIAL"]);
    i[QStringLiteral("cEAN")] = kBranco;
    // The item's own description wins over the material's registered name, and either is cut to
    // 120 characters.
    i[QStringLiteral("xProd")] = txt((vazio(l["DETALHES"]) ? l.s("NOME") : l.s("DETALHES")).left(120));
    // The dots go first, so "0402.10.10" becomes "04021010". The empty test comes before the
    // padding; otherwise a missing code would be written as eight padding characters and not as
    // the blank that marks an absent column.
    const QString ncm = l.s("CODIGO_NCM").remove(QLatin1Char('.')).trimmed();
    i[QStringLiteral("NCM")] = ncm.isEmpty() ? kBranco : lpad(ncm, 8);
    i[QStringLiteral("EX_TIPI")] = kBranco;
    i[QStringLiteral("genero")] = kBranco;
    // The punctuation goes before the cut, so "1.556" gives "1556"; cutting first would leave
    // "1.55" and lose a digit.
    i[QStringLiteral("CFOP")] = txt(entry_invoice::ApenasDigitos(l.s("CODIGO_NATUREZA_OPERACAO")).left(4));
    i[QStringLiteral("uCom")] = txt(l["UNIDADE_ENTRADA"]);
    // Quantity and unit price carry four decimals. The item's total is the stored one and is not
    // recomputed from them, so rounding here cannot shift it.
    i[QStringLiteral("qCom")] = num(l["QUANTIDADE"], 4);
    i[QStringLiteral("vUnCom")] = num(l["VALOR_UNITARIO"], 4);
    i[QStringLiteral("vProd")] = num(l["VALOR_TOTAL"]);
    i[QStringLiteral("cEANtrib")] = kBranco;
    // The taxable unit, quantity and price are copies taken at this point. Code that changes the
    // commercial unit later, as the milk branch of DocumentosNota does, has to set the taxable one
    // as well.
    i[QStringLiteral("uTrib")] = i[QStringLiteral("uCom")];
    i[QStringLiteral("qTrib")] = i[QStringLiteral("qCom")];
    i[QStringLiteral("vUnTrib")] = i[QStringLiteral("vUnCom")];
    i[QStringLiteral("vFrete")] = kBranco;
    i[QStringLiteral("vSeg")] = kBranco;
    i[QStringLiteral("vDesc")] = kBranco;

    // The three-character situation shrinks to its last two digits: "060" gives "60" and "140"
    // gives "40". An item without a situation counts as "40". The record tag below is derived from
    // this result, so the two have to be changed together.
    const QString cst = CstNFe(l.s("SITUACAO_TRIBUTARIA_ICMS"), QStringLiteral("40"));
    i[QStringLiteral("CST")] = cst;
    i[QStringLiteral("TAG_N")] = TagIcmsNFe(cst);
    i[QStringLiteral("orig")] = QStringLiteral("0");
    // The remainder keeps a single digit, so a stored 13 is written as 3. A missing mode is
    // written as 3 as well.
    i[QStringLiteral("modBC")] = vazio(l["MODALIDADE_ICMS"]) ? QStringLiteral("3") : QString::number(l["MODALIDADE_ICMS"].toInt() % 10);
    // When the invoice has no ICMS base in its tax totals, its items are written with a base of
    // 0.00 even if their rows hold one, so that they agree with the header total of 0.00.
    i[QStringLiteral("vBC")] = semBaseIcms ? ValorNFe(0) : num(l["BASE_CALCULO_ICMS"]);
    i[QStringLiteral("pICMS")] = num(l["ALIQUOTA_ICMS_NFE"]);
    i[QStringLiteral("vICMS")] = vazio(l["VALOR_ICMS_NFE"]) ? ValorNFe(0) : num(l["VALOR_ICMS_NFE"]);
    i[QStringLiteral("modBCST")] = QStringLiteral("3");
    i[QStringLiteral("pMVast")] = kBranco;
    // A null reduction converts to 0.0, so "none" and "zero" both end as a blank column. The
    // reduction of the ordinary ICMS base further down follows the same rule.
    i[QStringLiteral("pRedBCST")] = l["ALIQUOTA_REDUCAO_ICMS_ST"].toDouble() == 0.0 ? kBranco : num(l["ALIQUOTA_REDUCAO_ICMS_ST"]);
    i[QStringLiteral("vBCST")] = num(l["BASE_CALCULO_ICMS_ST"]);
    i[QStringLiteral("pICMSST")] = num(l["ALIQUOTA_ICMS_ST"]);
    i[QStringLiteral("vICMSST")] = num(l["VALOR_ICMS_ST"]);
    i[QStringLiteral("pRedBC")] = l["REDUCAO_ICMS"].toDouble() == 0.0 ? kBranco : num(l["REDUCAO_ICMS"]);

    // The flag only says whether the IPI records are wanted; the IPI columns below are filled in
    // either case.
    i[QStringLiteral("CRIA_TAG_O")] = recuperaIpi ? QStringLiteral("SIM") : QStringLiteral("NAO");
    // A missing IPI situation becomes "52", which TagIpiNFe maps to record "08"; a stored "50"
    // would give "07".
    const QString cstIpi = CstNFe(l.s("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("52"));
    i[QStringLiteral("clEnq")] = kBranco;
    i[QStringLiteral("CNPJProd")] = kBranco;
    i[QStringLiteral("cSelo")] = kBranco;
    i[QStringLiteral("qSelo")] = kBranco;
    i[QStringLiteral("cEnq")] = QStringLiteral("999");
    i[QStringLiteral("TAG_O07_O08")] = TagIpiNFe(cstIpi);
    i[QStringLiteral("CST_IPI")] = cstIpi;
    i[QStringLiteral("vIPI")] = num(l["VALOR_IPI_NFE"]);
    i[QStringLiteral("vBCIPI")] = num(l["BASE_CALCULO_IPI"]);
    i[QStringLiteral("pIPI")] = num(l["ALIQUOTA_IPI_NFE"]);

    // A missing PIS situation becomes "07", for which the tag rule gives "04"; a stored "01" gives
    // "02". COFINS further down has the same default and the same rule.
    const QString cstPis = CstNFe(l.s("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("07"));
    i[QStringLiteral("CST_PIS")] = cstPis;
    i[QStringLiteral("TAG_Q")] = TagPisCofinsNFe(cstPis);
    i[QStringLiteral("vBC_PIS")] = num(l["BASE_CALCULO_PIS"]);
    i[QStringLiteral("pPIS")] = num(l["ALIQUOTA_PERCENTUAL_PIS"]);
    i[QStringLiteral("vPIS")] = num(l["VALOR_PIS_NFE"]);
    i[QStringLiteral("qBCProd")] = num(l["QUANTIDADE"], 4);
    i[QStringLiteral("vAliqProd")] = num(l["VALOR_PIS_NFE"], 4);

    const QString cstCofins = CstNFe(l.s("SITUACAO_TRIBUTARIA_COFINS"), QStringLiteral("07"));
    // The key is spelt CST_CONFINS. Code that looks the column up has to use exactly this
    // spelling, or it finds nothing.
    i[QStringLiteral("CST_CONFINS")] = cstCofins;
    i[QStringLiteral("TAG_S")] = TagPisCofinsNFe(cstCofins);
    i[QStringLiteral("vBC_COFINS")] = num(l["BASE_CALCULO_COFINS"]);
    i[QStringLiteral("pCOFINS")] = num(l["ALIQUOTA_PERCENTUAL_COFINS"]);
    i[QStringLiteral("vCOFINS")] = num(l["VALOR_COFINS_NFE"]);
    i[QStringLiteral("qBCProd_COFINS")] = num(l["QUANTIDADE"], 4);
    i[QStringLiteral("vAliqProd_COFINS")] = num(l["VALOR_COFINS_NFE"], 4);
    return i;
}

// Null is tested first because an invalid date would format as an empty text, which the file
// distinguishes from the blank of a missing column.
QString dataNFe(const QVariant &v)
{
    return v.isNull() ? kBranco : v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

namespace {

// An invoice a return gives back, from its references query (CHAVE_REFERENCIADA, NUMERO_REFERENCIADO,
// DATA_EMISSAO): the B13 key, or the B14 fields with the state, the CNPJ and the series given, and the
// observation.
ColunasNFe referencia(const Linha &l, const QString &uf, const QString &cnpj, const QString &serie)
{
    // Fills the key for B13 and the fields for B14 side by side, whether or not a key is stored;
    // the choice between the two records is not made here. State, CNPJ and series come as
    // arguments because the two kinds of return take them from different places.
    ColunasNFe ref;
    ref[QStringLiteral("refNFe")] = txt(l["CHAVE_REFERENCIADA"]);
    // The state is trimmed and put in capitals before the lookup, so " sp" and "SP" are treated
    // alike.
    ref[QStringLiteral("cUF")] = txt(fiscal::CodigoPorUf(uf.trimmed().toUpper()));
    ref[QStringLiteral("AAMM")] = txt(l["DATA_EMISSAO"].toDate().toString(QStringLiteral("yyMM")));
    ref[QStringLiteral("CNPJ")] = txt(fiscal::documentoSemMascara(cnpj));
    ref[QStringLiteral("mod")] = QStringLiteral("01");
    // A series that the caller's clean-up left empty becomes "1".
    ref[QStringLiteral("serie")] = serie.isEmpty() ? QStringLiteral("1") : serie;
    ref[QStringLiteral("nNF")] = txt(l["NUMERO_REFERENCIADO"]);
    ref[QStringLiteral("TIPO")] = kBranco;
    // The text starts with a blank so that it can be put straight after other observation text.
    // Invoice 123 gives " Nota fiscal Nro. 123 emitida em: " and the day of issue.
    ref[QStringLiteral("observacao")] = QStringLiteral(" Nota fiscal Nro. ") + l.s("NUMERO_REFERENCIADO").trimmed() + QStringLiteral(" emitida em: ") +
                                        l["DATA_EMISSAO"].toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return ref;
}

// A customer's return gives back outgoing invoices of the company: their state is the company's, the CNPJ the
// customer's when a legal person, else the company's; the series without "-" and "U".
ColunasNFe referenciaDevolucaoSaida(const Linha &l)
{
    // Only the entity kind "J" counts as a legal person. A missing customer reads as an empty
    // kind, so the company's CNPJ is used then.
    const bool juridica = l.s("TIPO_ENTIDADE").trimmed() == QLatin1String("J");
    // "U-1" becomes "1", and a bare "U" becomes empty and so "1" in referencia. Other letters
    // stay, so "B1" is kept as it is, unlike in the purchase return below.
    return referencia(l, l.s("EMPRESA_UF"), juridica ? l.s("CPF_CNPJ") : l.s("EMPRESA_CGC"),
                      l.s("SERIE").remove(QLatin1Char('-')).remove(QLatin1Char('U')).trimmed());
}

// A purchase return gives back the supplier's invoices: the supplier's state, the company's CNPJ, the
// series' digits.
ColunasNFe referenciaDevolucaoEntrada(const Linha &l)
{
    // Here the series is reduced to its digits: "B1" gives "1", and a series made of letters alone
    // ends as "1" through referencia.
    return referencia(l, l.s("UF"), l.s("EMPRESA_CGC"), entry_invoice::ApenasDigitos(l.s("SERIE")));
}

} // namespace

namespace texto_nfe {

// The documents of a type: one query for the invoices, one for their items (for "EC" the milk collections,
// for the outgoing invoices theirs), one for the tax totals, for "DS" and "DE" one for the invoices they
// give back, and what the outgoing invoices to a customer ("F", "A") and the cattle settlements ("FE") add.
std::vector<DocumentoNFe> DocumentosNota(db::Connection &c, const QString &tpnf)
{
    // The work goes in two stages. First the queries are run and their rows grouped in maps keyed
    // by sequence number; then a single pass over the invoices picks its share from the maps. No
    // query runs inside that pass, so the number of queries does not grow with the number of
    // invoices.
    const bool devolucao = tpnf == QLatin1String("DS");
    const bool cooperado = tpnf == QLatin1String("EC");
    const bool saida = TipoDocumentoNFeSaida(tpnf); // "F", "A", "DE"
    const bool devolucaoCompra = tpnf == QLatin1String("DE");
    const bool saidaCliente = tpnf == QLatin1String("F") || tpnf == QLatin1String("A");
    const bool gado = tpnf == QLatin1String("FE");
    // The setting is read once, so the documents of one run share the same IPI rule.
    const bool recuperaIpi = globals::LeConfiguracao(QStringLiteral("RECUPERA_IPI")).toInt() == 1;
    const db::ResultSet notas = c.query(sqlDocumentos(tpnf));
    // Stays empty for "ES", "EC", "DS" and "DE". The lookup in the invoice loop then finds nothing
    // and those documents keep their plain columns.
    ComplementosNFe complementos;
    if (saidaCliente)
        complementos = ComplementosSaidaCliente(c, tpnf);
    else if (gado)
        complementos = ComplementosAcertoGado(c);
    // etapa puts the step's message in front of a failure, so the user can tell an item query that
    // failed from a references query that failed.
    const db::ResultSet itens = etapa(QStringLiteral(" - Erro ao selecionar os dados do(s) item(ns) da nota: "), [&] {
        // "EC" is picked out first. The outgoing query serves "F" and "A" as well as "DE",
        // whatever its constant's name suggests, and the last one serves "ES", "DS" and "FE".
        return c.query(QString::fromLatin1(cooperado ? kSqlColetasLeite : saida ? kSqlItensDevolucaoEntrada : kSqlItensEntradaSuprimento));
    });
    // Outgoing invoices have their taxes summed from the items, entry invoices from their taxation
    // rows. Both queries return the same four columns, so the grouping below does not care which
    // one ran.
    const db::ResultSet tributos = c.query(QString::fromLatin1(saida ? kSqlTributacaoSaida : kSqlTributacaoEntrada));
    std::map<qint64, std::vector<ColunasNFe>> referencias;
    std::map<qint64, double> devolvido;
    if (devolucaoCompra) {
        const db::ResultSet refs = etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): "),
                                         [&] { return c.query(QString::fromLatin1(kSqlReferenciasDevolucaoEntrada)); });
        // Each row becomes a reference with no test for repeats, and the query's sorting gives
        // them their number order.
        for (int r = 0; r < refs.rowCount(); ++r) {
            const Linha l{refs, r};
            referencias[l["SEQUENCIAL_NOTA"].toLongLong()].push_back(referenciaDevolucaoEntrada(l));
        }
    }
    if (devolucao) {
        const db::ResultSet refs = etapa(QStringLiteral(" - Erro ao selecionar os dados da(s) nota(s) referenciada(s): "),
                                         [&] { return c.query(QString::fromLatin1(kSqlReferenciasDevolucaoSaida)); });
        std::map<qint64, std::vector<qint64>> saidas; // one reference per outgoing invoice, however many return rows name it
        for (int r = 0; r < refs.rowCount(); ++r) {
            const Linha l{refs, r};
            const qint64 seq = l["SEQUENCIAL_NOTA_ENTRADA"].toLongLong();
            // The quantity is added before the test for repeats, because each return row counts
            // towards the volumes. Two rows of 10 and 5 for the same outgoing invoice give a
            // quantity of 15 but one reference.
            devolvido[seq] += l["QUANTIDADE_DEVOLVIDA"].toDouble();
            // Inside this loop the name saida is the outgoing invoice's sequence number and hides
            // the flag declared at the top of the function.
            const qint64 saida = l["SEQUENCIAL_NOTA_SAIDA"].toLongLong();
            std::vector<qint64> &ja = saidas[seq];
            if (std::find(ja.begin(), ja.end(), saida) != ja.end())
                continue;
            ja.push_back(saida);
            referencias[seq].push_back(referenciaDevolucaoSaida(l));
        }
    }

    // Keyed by invoice and tax type. Both queries group by that pair, so plain assignment is
    // enough; a query that returned a pair twice would overwrite the first sum here instead of
    // adding to it.
    std::map<std::pair<qint64, int>, Somas> somas;
    for (int r = 0; r < tributos.rowCount(); ++r)
        somas[{tributos.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong(),
               tributos.value(r, QStringLiteral("CODIGO_TIPO_IMPOSTO")).toInt()}] = {tributos.value(r, QStringLiteral("BASE")),
                                                                                     tributos.value(r, QStringLiteral("CREDITADO"))};
    // Keeps row indexes, not copies, in the order of the item query. The same lists serve the
    // operation codes and the items further down.
    std::map<qint64, std::vector<int>> itensDaNota;
    for (int r = 0; r < itens.rowCount(); ++r)
        itensDaNota[itens.value(r, QStringLiteral("SEQUENCIAL_NOTA")).toLongLong()].push_back(r);

    std::vector<DocumentoNFe> documentos;
    documentos.reserve(std::size_t(notas.rowCount()));
    for (int r = 0; r < notas.rowCount(); ++r) {
        const Linha l{notas, r};
        DocumentoNFe d;
        d.sequencialNota = l["SEQUENCIAL_NOTA"].toLongLong();
        d.idNotaFiscal = l["ID_NOTA_FISCAL"].toLongLong();
        d.codigoEmpresa = l["CODIGO_EMPRESA"].toLongLong();
        d.numero = l["NUMERO_NOTA"].toLongLong();
        // f is another name for the columns inside d, so what is written to it lands in the
        // document. It must not be used after d is moved into the list at the end of the loop.
        ColunasNFe &f = d.campos;
        // Gives the totals of one tax type for the current invoice, or two nulls when there are
        // none. It reads d.sequencialNota at the moment of the call, so that field has to be set
        // before.
        const auto soma = [&](int tipo) { const auto it = somas.find({d.sequencialNota, tipo}); return it == somas.end() ? Somas{} : it->second; };

        // A and B
        const QString cUF = fiscal::CodigoPorUf(l.s("UF").trimmed().toUpper());
        // The whole chain of "or" forms the condition, so the category's model counts just for
        // "ES" and "EC"; the other types are model 55 regardless.
        const QString modelo = devolucao || saida || gado || vazio(l["MODELO"]) ? QStringLiteral("55") : l.s("MODELO").trimmed();
        // The digits are kept as text for record B, while the access key takes them as a number:
        // "001" is written as "001" but enters the key as 1. A series without digits counts as
        // "1".
        const QString serieDigitos = entry_invoice::ApenasDigitos(l.s("SERIE"));
        const QString serie = serieDigitos.isEmpty() ? QStringLiteral("1") : serieDigitos;
        // The sequence number serves as the key's code, and cNF below is built from the same
        // value; cDV is the key's last digit. These columns have to keep coming from the same
        // sources, or record B would contradict its own key.
        const QString chave =
            ChaveAcessoNFe(cUF, l["DATA_EMISSAO"].toDate(), l.s("CGC"), modelo, serie.toInt(), d.numero, d.sequencialNota);
        f[QStringLiteral("versao")] = txt(l["VERSAO_XML_NFE"]);
        f[QStringLiteral("id")] = QStringLiteral("NFe") + chave;
        f[QStringLiteral("cUF")] = txt(cUF);
        f[QStringLiteral("cNF")] = lpad(QString::number(d.sequencialNota), 9);
        // The nature is made of the items' distinct operation codes, sorted and joined: items with
        // "2.101", "1.556" and "1.556" give "1.556/2.101". The cut at 60 characters can fall in
        // the middle of a code when there are many.
        QStringList cfops;
        for (int ir : itensDaNota[d.sequencialNota]) {
            const QString cfop = itens.value(ir, QStringLiteral("CODIGO_NATUREZA_OPERACAO")).toString().trimmed();
            if (!cfop.isEmpty() && !cfops.contains(cfop))
                cfops << cfop;
        }
        std::sort(cfops.begin(), cfops.end());
        f[QStringLiteral("natOp")] = txt(cfops.join(QLatin1Char('/')).left(60));
        // A default, like several fixed values in this part. A complement that carries a column of
        // the same name replaces it at the end of the loop.
        f[QStringLiteral("indPag")] = QStringLiteral("0");
        f[QStringLiteral("mod")] = modelo;
        f[QStringLiteral("serie")] = serie;
        f[QStringLiteral("dEmi")] = dataNFe(l["DATA_EMISSAO"]);
        f[QStringLiteral("dSaiEnt")] = dataNFe(l["DATA_SAIDA_ENTRADA"]);
        f[QStringLiteral("tpNF")] = saida ? QStringLiteral("1") : QStringLiteral("0");
        f[QStringLiteral("cMunFG")] = txt(l["MUNICIPIO_EMPRESA"]);
        f[QStringLiteral("tpImp")] = vazio(l["FORMATO_IMPRESSAO_DANFE"]) ? QStringLiteral("1") : l.s("FORMATO_IMPRESSAO_DANFE").trimmed();
        f[QStringLiteral("tpEmis")] = QStringLiteral("1");
        f[QStringLiteral("cDV")] = chave.right(1);
        // A company without the parameter gets "2", homologation, so a missing setting does not
        // send a document out as production.
        f[QStringLiteral("tpAmb")] = vazio(l["IDENTIFICACAO_AMBIENTE_NFE"]) ? QStringLiteral("2") : l.s("IDENTIFICACAO_AMBIENTE_NFE").trimmed();
        f[QStringLiteral("finNFe")] = QStringLiteral("1");
        f[QStringLiteral("procEmi")] = QStringLiteral("3");
        f[QStringLiteral("verProc")] = txt(l["VERSAO_PROCESSO_EMISSAO_NFE"]);

        // C: the issuing company
        f[QStringLiteral("xNome")] = txt(l["RAZAO_SOCIAL"]);
        f[QStringLiteral("xFant")] = txt(l["NOME_FANTASIA"]);
        f[QStringLiteral("IE")] = txt(CompletaInscricaoEstadual(l.s("INSCRICAO_ESTADUAL"), l.s("UF"), l.s("TIPO_PESSOA")));
        f[QStringLiteral("IEST")] = kBranco;
        f[QStringLiteral("IM")] = txt(l["INSCRICAO_MUNICIPAL"]);
        // The activity code is written just when there is a municipal registration; without one it
        // is left blank even if the company has it on file.
        f[QStringLiteral("CNAE")] = vazio(l["INSCRICAO_MUNICIPAL"]) ? kBranco : txt(l["CNAE"]);
        f[QStringLiteral("CNPJ")] = lpad(fiscal::documentoSemMascara(l.s("CGC")), 14);
        f[QStringLiteral("xLgr")] = txt(l["ENDERECO"]);
        f[QStringLiteral("nro")] = vazio(l["NUMERO"]) ? QStringLiteral("SN") : txt(l["NUMERO"]);
        f[QStringLiteral("xCpl")] = kBranco;
        f[QStringLiteral("xBairro")] = txt(l["BAIRRO"]);
        f[QStringLiteral("cMun")] = txt(l["MUNICIPIO_EMPRESA"]);
        f[QStringLiteral("xMun")] = txt(IniciaisMaiusculas(l.s("CIDADE").trimmed()));
        f[QStringLiteral("UF")] = txt(l["UF"]);
        f[QStringLiteral("CEP")] = txt(l.s("CEP").remove(QLatin1Char('-')));
        f[QStringLiteral("cPais")] = QStringLiteral("1058");
        f[QStringLiteral("xPais")] = QStringLiteral("BRASIL");
        f[QStringLiteral("fone")] = txt(FoneNFe(l.s("FONE")));

        // E: the counterparty, at its rural property when the invoice has one
        const bool propriedade = !vazio(l["PR_ID"]);
        // a cooperative member's property with a CNPJ of its own is the legal person of the invoice
        const QString cnpjPropriedade = fiscal::documentoSemMascara(l.s("PR_CNPJ"));
        // A property's CNPJ makes the document a legal person's even when its entity is a natural
        // person. This flag chooses the record tag, the way the number is cleaned and its length,
        // which have to agree.
        const bool juridica = !cnpjPropriedade.isEmpty() || l.s("ENT_TIPO").trimmed() == QLatin1String("J");
        f[QStringLiteral("xNomedest")] = txt(l.s("ENT_NOME").left(60));
        // At a rural property the registration is the producer's, and the kind "P" keeps its
        // digits without completing them to the state's length.
        f[QStringLiteral("IEdest")] =
            propriedade ? txt(CompletaInscricaoEstadual(l.s("PR_IE"), vazio(l["DEST_UF"]) ? l.s("ENT_UF") : l.s("DEST_UF"), QStringLiteral("P")))
                        : txt(CompletaInscricaoEstadual(l.s("ENT_IE"), l.s("ENT_UF"), l.s("ENT_TIPO")));
        f[QStringLiteral("ISUF")] = kBranco;
        f[QStringLiteral("TAG_E02_03")] = juridica ? QStringLiteral("02") : QStringLiteral("03");
        const QString docDest = !cnpjPropriedade.isEmpty() ? cnpjPropriedade
                                : juridica           ? fiscal::documentoSemMascara(l.s("ENT_CPF_CNPJ"))
                                                     : entry_invoice::ApenasDigitos(l.s("ENT_CPF_CNPJ"));
        // A missing number stays an empty text, not padded and not the blank of an absent column,
        // so the record shows two bars side by side.
        f[QStringLiteral("CNPJdest")] = docDest.isEmpty() ? QString() : lpad(docDest, juridica ? 14 : 11);
        // Street and number are taken together. The property rows bring no number, so a property
        // street is written with "SN" and is not combined with the entity's number.
        const bool enderecoPropriedade = propriedade && !vazio(l["PR_ENDERECO"]);
        f[QStringLiteral("xLgrdest")] = txt(enderecoPropriedade ? l.s("PR_ENDERECO") : l.s("ENT_ENDERECO"));
        f[QStringLiteral("nrodest")] = (!enderecoPropriedade && !vazio(l["ENT_NUMERO"])) ? txt(l["ENT_NUMERO"]) : QStringLiteral("SN");
        f[QStringLiteral("xCpldest")] = kBranco;
        f[QStringLiteral("xBairrodest")] = txt(propriedade && !vazio(l["PR_BAIRRO"]) ? l.s("PR_BAIRRO") : l.s("ENT_BAIRRO"));
        f[QStringLiteral("cMundest")] = txt(l["DEST_MUNICIPIO"]);
        // The registered city of the postal code comes first. The entity's own text is the
        // fallback for customers that the left joins let through without a city.
        f[QStringLiteral("xMundest")] = txt(IniciaisMaiusculas((vazio(l["DEST_CIDADE"]) ? l.s("ENT_CIDADE") : l.s("DEST_CIDADE")).trimmed()));
        f[QStringLiteral("UFdest")] = txt(vazio(l["DEST_UF"]) ? l.s("ENT_UF") : l.s("DEST_UF"));
        f[QStringLiteral("CEPdest")] = txt((propriedade && !vazio(l["PR_CEP"]) ? l.s("PR_CEP") : l.s("ENT_CEP")).remove(QLatin1Char('-')));
        f[QStringLiteral("cPaisdest")] = QStringLiteral("1058");
        f[QStringLiteral("xPaisdest")] = QStringLiteral("BRASIL");
        // The phone works the other way round from the address: the entity's comes first and the
        // property's fills in when there is none.
        f[QStringLiteral("fonedest")] = txt(FoneNFe(vazio(l["ENT_FONE"]) ? l.s("PR_TELEFONE") : l.s("ENT_FONE")));

        // Items
        const Somas icmsNota = soma(1);
        // Null means the invoice has no ICMS totals. Null and zero are treated the same and force
        // the items' bases to 0.00.
        const bool semBaseIcms = icmsNota.base.isNull() || icmsNota.base.toDouble() == 0.0;
        double volumes = 0;
        // The substitution totals are added up from the items, because the tax totals hold just
        // ICMS, IPI, PIS and COFINS.
        double baseSt = 0, valorSt = 0;
        // An invoice without items gets an empty list from the map, so it still becomes a
        // document, with no items and with these sums at zero.
        for (int ir : itensDaNota[d.sequencialNota]) {
            const Linha li{itens, ir};
            ColunasNFe item = itemEntrada(li, recuperaIpi && !cooperado, semBaseIcms);
            if (cooperado) {
                // milk: in litres, ICMS not levied
                item[QStringLiteral("uCom")] = item[QStringLiteral("uTrib")] = QStringLiteral("LT");
                // The milk query has no tax situation, so itemEntrada already arrives at "40".
                // Setting code and tag here keeps milk at "40" even if that default should change.
                item[QStringLiteral("CST")] = QStringLiteral("40");
                item[QStringLiteral("TAG_N")] = TagIcmsNFe(QStringLiteral("40"));
            }
            d.itens.push_back(std::move(item));
            // The item queries other than the entry one do not select this column, so they add 0
            // here. For returns and outgoing invoices the count is replaced further down.
            volumes += li["QUANTIDADE_UND"].toDouble();
            baseSt += li["BASE_CALCULO_ICMS_ST"].toDouble();
            valorSt += li["VALOR_ICMS_ST"].toDouble();
        }

        // W02: totals
        f[QStringLiteral("vBC_ICMS")] = ValorNFe(icmsNota.base.toDouble());
        f[QStringLiteral("vICMS")] = ValorNFe(icmsNota.creditado.toDouble());
        f[QStringLiteral("vBCST_ICMS")] = ValorNFe(baseSt);
        f[QStringLiteral("vST")] = ValorNFe(valorSt);
        f[QStringLiteral("vProd")] = num(l["TOTAL_PRODUTOS"]);
        // A missing setting reads as 0 and hides the freight, the opposite of the weight setting
        // below, where a missing value shows the weights.
        f[QStringLiteral("vFrete")] = l["EXIBE_VALOR_FRETE_NFE"].toInt() != 0 ? num(l["FRETE"]) : kBranco;
        f[QStringLiteral("vSeg")] = kBranco;
        f[QStringLiteral("vDesc")] = num(l["DESCONTOS"]);
        f[QStringLiteral("vII")] = kBranco;
        f[QStringLiteral("vIPI")] = num(soma(2).creditado);
        f[QStringLiteral("vPIS")] = num(soma(3).creditado);
        f[QStringLiteral("vCOFINS")] = num(soma(4).creditado);
        f[QStringLiteral("vOutro")] = num(l["DESPESAS_ACESSORIAS"]);
        f[QStringLiteral("vNF")] = num(l["VALOR_TOTAL"]);

        // X: freight and carrier
        f[QStringLiteral("modFrete")] = l.s("TIPO_FRETE").trimmed() == QLatin1String("C") ? QStringLiteral("0") : QStringLiteral("1");
        // The kind comes from the carrier's entity. A carrier without one, or an invoice without a
        // carrier, is handled as a natural person and takes the X05 branch.
        const bool transportadoraJuridica = l.s("T_TIPO").trimmed() == QLatin1String("J");
        f[QStringLiteral("xNome_TRANS")] = txt(l["T_RAZAO"]);
        QString ieTransp = transportadoraJuridica ? CompletaInscricaoEstadual(l.s("T_IE"), l.s("T_UF"), QStringLiteral("J")) : QString();
        // CompletaInscricaoEstadual keeps the word "ISENTO", but for the carrier it is not to be
        // written, so it is cleared after the call.
        if (ieTransp == QLatin1String("ISENTO"))
            ieTransp.clear();
        f[QStringLiteral("IE_TRANS")] = txt(ieTransp);
        f[QStringLiteral("xEnder_TRANS")] = txt(l.s("T_ENDERECO").trimmed() + kBranco + l.s("T_NUMERO").trimmed());
        f[QStringLiteral("UF_TRANS")] = txt(l["T_UF"]);
        f[QStringLiteral("xMun_TRANS")] = txt(l["T_CIDADE"]);
        if (transportadoraJuridica) {
            const QString cnpj = fiscal::documentoSemMascara(vazio(l["T_CPF_CNPJ"]) ? l.s("T_CGC") : l.s("T_CPF_CNPJ"));
            // The column brings its own record letter along with the number, so a single column
            // covers both X04 and X05.
            f[QStringLiteral("CPF_CNPJ_TRANS")] = QStringLiteral("X04|") + (cnpj.isEmpty() ? QString() : lpad(cnpj, 14));
        } else {
            const QString cpf = entry_invoice::ApenasDigitos(l.s("T_CPF_CNPJ"));
            f[QStringLiteral("CPF_CNPJ_TRANS")] = QStringLiteral("X05|") + (cpf.isEmpty() ? QString() : lpad(cpf, 11));
        }
        const bool placaTransportadora = !vazio(l["T_PLACA"]);
        // The carrier's registered plate wins over the one typed on the invoice, and blanks,
        // hyphens and dots are removed: "ABC-1234" becomes "ABC1234".
        QString placa = placaTransportadora ? l.s("T_PLACA") : l.s("PLACA_VEICULO");
        placa.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
        f[QStringLiteral("placa")] = txt(placa);
        f[QStringLiteral("UF_placa")] = txt(vazio(l["T_UF_PLACA"]) ? l.s("UF_PLACA") : l.s("T_UF_PLACA"));
        f[QStringLiteral("RNTC")] = kBranco;
        // A customer's return shows the quantity given back and an outgoing invoice its stored
        // volume count. The remaining entry types keep the sum from the items. This has to follow
        // the item loop, which it overrides.
        if (devolucao)
            volumes = devolvido[d.sequencialNota];
        else if (saida)
            volumes = l["QUANTIDADE_VOLUMES"].toDouble();
        // Rounding comes before the conversion, which on its own would cut the fraction off: 2.6
        // is written as 3, not 2.
        f[QStringLiteral("qVol")] = QString::number(qint64(formats::DatabaseRound(volumes, 0)));
        f[QStringLiteral("esp")] = txt(l["ESPECIE_VOLUMES"]);
        f[QStringLiteral("marca")] = kBranco;
        f[QStringLiteral("nVol")] = kBranco;
        const bool exibePeso = vazio(l["EXIBE_PESO_NFE_ENTRADA"]) || l["EXIBE_PESO_NFE_ENTRADA"].toInt() != 0;
        // The setting governs the rounding, not the layout, which stays at three decimals: with a
        // setting of 1, a weight of 12.34 is written as "12.300".
        const int casasPeso = vazio(l["CASA_DECIMAL_PESO_NFE"]) ? 3 : l["CASA_DECIMAL_PESO_NFE"].toInt();
        const auto peso = [&](const char *col) {
            const QVariant v = l[col];
            return !exibePeso || v.isNull() ? kBranco : ValorNFe(formats::DatabaseRound(v.toDouble(), casasPeso), 3);
        };
        f[QStringLiteral("pesoL")] = peso("PESO_LIQUIDO");
        f[QStringLiteral("pesoB")] = peso("PESO_BRUTO");

        // Z
        f[QStringLiteral("infAdFisco")] = kBranco;
        QString infCpl;
        // Points into the complements map, which does not change during the loop, and stays null
        // for a document without complement.
        const ComplementoNFe *comp = nullptr;
        if (const auto it = complementos.find(d.sequencialNota); it != complementos.end())
            comp = &it->second;
        if (saidaCliente) {
            // the type's pieces, the body observations, its later pieces, the additional observations, each
            // closed by ". "
            const auto pecas = [](const QString &t) { return t.trimmed().isEmpty() ? QString() : semQuebras(t).trimmed() + QStringLiteral(". "); };
            const auto campo = [&](const char *nome) { return comp ? comp->campos.value(QString::fromLatin1(nome)) : QString(); };
            // Each piece that is present brings its own closing ". ", so an empty one leaves no
            // stray punctuation behind. The outer blank is trimmed afterwards.
            infCpl = campo("INF_CPL_SAIDA") + pecas(l.s("OBSERVACOES")) + campo("INF_CPL_SAIDA_FIM") + pecas(l.s("OBSERVACOES_ADICIONAIS"));
            if (tpnf == QLatin1String("A"))
                infCpl.remove(QLatin1Char('\t'));
            infCpl = infCpl.trimmed();
        } else if (devolucaoCompra) {
            // the body observations, then the additional ones
            if (!vazio(l["OBSERVACOES"]))
                infCpl = l.s("OBSERVACOES").trimmed() + QStringLiteral(". ");
            // With body "Troca" and additional "Lote 5" the result is "Troca. Lote 5."; with the
            // additional text alone it is "Lote 5.".
            if (!vazio(l["OBSERVACOES_ADICIONAIS"]))
                infCpl += l.s("OBSERVACOES_ADICIONAIS").trimmed() + QLatin1Char('.');
        } else {
            if (!vazio(l["OBSERVACOES_ADICIONAIS"]))
                infCpl = l.s("OBSERVACOES_ADICIONAIS") + QStringLiteral(". ");
            // The body text is cut to 255 characters before it is trimmed. It goes after the
            // additional observations here, the reverse of the outgoing types.
            if (!devolucao) // a customer's return carries its additional observations only
                infCpl += semQuebras(l.s("OBSERVACOES").left(255).trimmed());
        }
        // Line breaks are taken out of the finished text too, because the branches above do not
        // clean every piece and a carriage return inside it would end the record early.
        f[QStringLiteral("infCpl")] = infCpl.isEmpty() ? kBranco : semQuebras(infCpl);
        // The references are moved out of the map, so this works once per sequence number; a
        // second row for the same invoice would find an empty list.
        if (devolucao || devolucaoCompra)
            d.referencias = std::move(referencias[d.sequencialNota]);
        if (comp) {
            // This runs after the columns above are set, so the complement has the last word on a
            // column of the same name. Keys starting with INF_CPL_SAIDA are skipped because they
            // are pieces already merged into infCpl, not columns of a record.
            for (auto it = comp->campos.constBegin(); it != comp->campos.constEnd(); ++it)
                if (!it.key().startsWith(QLatin1String("INF_CPL_SAIDA")))
                    f[it.key()] = it.value();
            // Types with a complement had no references of their own up to here, so these make up
            // the whole list.
            d.referencias.insert(d.referencias.end(), comp->referencias.begin(), comp->referencias.end());
            d.titulos = comp->titulos;
        }
        documentos.push_back(std::move(d));
    }
    return documentos;
}

} // namespace texto_nfe

// The company argument has no name because it is not used: company data come from each invoice's
// own row, and key list 1 alone decides what is read. The parameter keeps the signature that
// LeitorDocumentosNFe asks for, as in the three readers below.
std::vector<DocumentoNFe> DocumentosEntradaSuprimento(db::Connection &c, qint64)
{
    return DocumentosNota(c, QStringLiteral("ES"));
}

// A listed invoice without return rows still comes out, with no references and "0" volumes,
// because its main query does not join the return table.
std::vector<DocumentoNFe> DocumentosDevolucaoSaida(db::Connection &c, qint64)
{
    return DocumentosNota(c, QStringLiteral("DS"));
}

// An invoice without milk collections still comes out, with an empty item list. Without a
// property, the supplier's entity stands in as counterparty.
std::vector<DocumentoNFe> DocumentosCooperados(db::Connection &c, qint64)
{
    return DocumentosNota(c, QStringLiteral("EC"));
}

// Here a listed invoice without a return record is missing from the result, and so is one whose
// supplier has no entity, since both are inner joins.
std::vector<DocumentoNFe> DocumentosDevolucaoEntrada(db::Connection &c, qint64)
{
    return DocumentosNota(c, QStringLiteral("DE"));
}

void GravaInscricaoSubstitutoNFe(db::Connection &c, qint64 idNotaFiscal)
{
    // MAX makes the subquery give exactly one value: the greatest text when several registrations
    // match, and null when none does. The null is written as well, so a registration stored
    // earlier is cleared when the company no longer has one in that state. An entry invoice
    // without a customer also ends with null.
    c.execute(QStringLiteral(
                  "UPDATE /*PRG #8110*/ KORVA_NFE.NOTA_FISCAL SET INSCRICAO_SUBST_TRIBUTARIO = ("
                  "SELECT MAX(IST.INSCRICAO_ESTADUAL) FROM KORVA_MAT.NOTA_ENTRADA NE "
                  "JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
                  "JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE "
                  "JOIN KORVA_FIS.INSCRICAO_SUBSTITUTO_TRIBUTARIO IST ON IST.CODIGO_EMPRESA = NE.CODIGO_EMPRESA AND IST.UF = ENT.UF "
                  "WHERE NE.ID_NOTA_FISCAL = :ID) WHERE ID_NOTA_FISCAL = :ID"),
              Params{{QStringLiteral("ID"), idNotaFiscal}});
}

} // namespace korva::fiscal_services
