/*
 * Builds, filters and formats the list of payable titles. SQLTituloPagar holds every possible
 * filter between paired CRITERIO markers; PreparaTituloPagar loads that text and its parameters,
 * and AtivaCriterios then leaves only the wanted blocks switched on. AtivaCriterios must run
 * before the query is opened: it sets :HOJE, and the untouched text has blocks A and D both in
 * force, which no title can satisfy. The field labels, parameters and numbered blocks of the
 * search share one index. FormataTituloPagar and CorLinhaTitulo serve the display of the rows.
 */
#include "payables/core/TituloPagarLista.h"

#include "globals/U_KORVA.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"

using namespace korva::globals;

namespace korva::payables {

namespace {

// The blocks of SQLTituloPagar that belong to no search field. A new lettered block must be added
// here too, or AtivaCriterios would not switch it off before choosing.
const QStringList &blocosFixos()
{
    static const QStringList list = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("E"),
                                     QStringLiteral("F"), QStringLiteral("U"), QStringLiteral("U2"), QStringLiteral("R")};
    return list;
}

QString bloco(const QString &nome)
{
    return QStringLiteral("CRITERIO-") + nome;
}

QStringList blocos(const QStringList &nomes)
{
    QStringList out;
    for (const QString &n : nomes)
        out << bloco(n);
    return out;
}

// Pads to two digits to match the markers: field 1 is block "01", field 10 is block "10".
QString numeroBloco(int campo)
{
    return QStringLiteral("%1").arg(campo, 2, 10, QLatin1Char('0'));
}

// The parameter of each search block, by field index.
const QStringList &parametrosPesquisa()
{
    // The position is the field index and must agree with CamposPesquisa and the block numbers:
    // index 4 is label "Favorecido", block 04 and parameter FAVORECIDO. Inserting an entry in the
    // middle shifts all that follow.
    static const QStringList list = {
        QStringLiteral("NUMERO_TITULO"),   QStringLiteral("CHAVE"),          QStringLiteral("CODIGO_ESPECIE"),
        QStringLiteral("NUMERO_TITULO_BANCO"), QStringLiteral("FAVORECIDO"), QStringLiteral("NOME_FANTASIA"),
        QStringLiteral("DATA_EMISSAO"),    QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("DATA_BAIXA"),
        QStringLiteral("VALOR"),           QStringLiteral("CODIGO_FORNECEDOR"), QStringLiteral("NUMERO_ORDEM_VENDA"),
        QStringLiteral("NUMERO_REFERENCIA_FRIGORIFICO"), QStringLiteral("NUMERO_REFERENCIA_CLIENTE")};
    return list;
}

// These three words are no SQL operators, so AtivaCriterios has to write LIKE for them. They must
// match the words offered by OperadoresPesquisa and tested by ValorPesquisa letter for letter.
bool operadorDePadrao(const QString &operador)
{
    return operador == QLatin1String("Contendo") || operador == QLatin1String("Iniciado") || operador == QLatin1String("Finalizado");
}

// The key, the three dates and the value. Their text is converted to a number or a date before it
// is bound, and a pattern such as "%12%" could not be.
bool campoDeComparacao(int campo)
{
    return campo == 1 || (campo >= 6 && campo <= 9);
}

} // namespace

// A title in a foreign currency gets VALOR_TITULO as VALOR times the rate: 100 at 5 gives 500. The
// rate is the exchange contract's for origin 'T', else that of :HOJE. With no national currency
// configured, the COALESCE compares the currency with itself and VALOR stays as it is. MIN picks a
// single account of the favoured party, so several accounts do not multiply the title's row. The
// two conditions on permitted companies have no markers and so hold whatever blocks are chosen.
QString SQLTituloPagar()
{
    // Each criterion must keep its own line and its " = " with single spaces, because
    // AtivaCriterios swaps the operator by editing that line. The payment subselects count a
    // payment without a bank movement as bank 0: one payment through bank 1 and one without a
    // movement give 'DIVERSOS', and no payments give '0'. FAVORECIDO carries the supplier's name,
    // the one search field 4 compares; the favoured party's own name is RAZAO_FAVORECIDO. The P_
    // columns hand the parameters back with each row.
    return QStringLiteral(
"SELECT /*PRG #4043*/\n"
"       T.SEQUENCIAL_TITULO_PAGAR,\n"
"       T.CODIGO_OBJETO_CUSTO,\n"
"       T.CODIGO_EMPENHO,\n"
"       T.CODIGO_FORNECEDOR,\n"
"       T.DATA_EMISSAO,\n"
"       T.DATA_VENCIMENTO_ORIGINAL,\n"
"       T.DATA_VENCIMENTO,\n"
"       T.VALOR,\n"
"       T.NUMERO_TITULO,\n"
"       T.MULTA,\n"
"       T.MORA_DIARIA,\n"
"       T.DESCONTO,\n"
"       T.DATA_DESCONTO,\n"
"       T.SEQUENCIAL_ESPECIE_TITULO,\n"
"       T.ORIGEM,\n"
"       T.ABATIMENTO,\n"
"       T.DESPESAS,\n"
"       T.CODIGO_EMPRESA,\n"
"       T.CODIGO_INDICE,\n"
"       T.NUMERO_TITULO_BANCO,\n"
"       T.CODIGO_BANCO,\n"
"       T.DESCONTO_DIARIO,\n"
"       T.JUROS_MULTA,\n"
"       T.JUROS_MORA,\n"
"       T.OBSERVACAO,\n"
"       T.CODIGO_BANCO_FORNECEDOR,\n"
"       T.CODIGO_AGENCIA_FORNECEDOR,\n"
"       T.DIGITO_AGENCIA_FORNECEDOR,\n"
"       T.CONTA_CORRENTE_FORNECEDOR,\n"
"       T.DIGITO_CONTA_FORNECEDOR,\n"
"       T.NOSSO_NUMERO,\n"
"       T.CARTEIRA,\n"
"       T.VALOR_DOCUMENTO,\n"
"       T.FATOR_VENCIMENTO,\n"
"       T.CAMPO_LIVRE,\n"
"       T.DIGITO_CODIGO_BARRA,\n"
"       T.MODALIDADE_PAGAMENTO,\n"
"       T.FINALIDADE_DOC,\n"
"       T.TIPO_DOCUMENTO,\n"
"       T.TIPO_CONTA,\n"
"       T.INSTRUCAO,\n"
"       T.ID_CONTRATO,\n"
"       T.VALOR_JUROS,\n"
"       T.DOCUMENTO,\n"
"       T.USUARIO_CRIACAO,\n"
"       T.CODIGO_EMPRESA_LOCAL,\n"
"       T.RAZAO_SOCIAL_FAVORECIDO,\n"
"       T.TIPO_PESSOA_FAVORECIDO,\n"
"       T.CNPJ_CPF_FAVORECIDO,\n"
"       T.VALOR_CARTEIRA,\n"
"       T.TAXA_BOLETO,\n"
"       T.TIPO_DESCONTO,\n"
"       T.DATA_FECHAMENTO_CAMBIO,\n"
"       T.VALOR_FECHAMENTO_CAMBIO,\n"
"       T.SEQUENCIAL_TRIBUTACAO_ENTRADA,\n"
"       T.OBSERVACAO_PAGFOR,\n"
"       T.ID_CONTRATO_CAMBIO,\n"
"       T.ID_ORDEM_VENDA,\n"
"       T.CODIGO_FAVORECIDO,\n"
"       T.ID_CONTA_CORRENTE_ENTIDADE,\n"
"       T.CODIGO_USUARIO,\n"
"       T.SEQUENCIAL_NOTA_ENTRADA,\n"
"       T.ID_ADIANTAMENTO_FORNECEDOR,\n"
"       T.SEQUENCIAL_ROMANEIO,\n"
"       T.DATA_BAIXA,\n"
"       T.VALOR_PAGO,\n"
"       T.JUSTIFICATIVA,\n"
"       T.USUARIO_BAIXA,\n"
"       T.CODIGO_TIPO_BAIXA,\n"
"       T.NUMERO_RECNO_DATAFLEX,\n"
"       T.USUARIO_APROVACAO_PAGTO,\n"
"       T.DATA_APROVACAO_PAGTO,\n"
"       T.USUARIO_REDIRECIONAMENTO,\n"
"       T.DATA_INTEGRACAO,\n"
"       T.DATA_CRIACAO,\n"
"       T.DATA_REDIRECIONAMENTO,\n"
"       T.CODIGO_CLIENTE,\n"
"       T.PEDIDO_CHEQUE,\n"
"       T.SITUACAO_APROVACAO,\n"
"       E.CODIGO_ESPECIE,\n"
"       E.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n"
"       F.RAZAO_SOCIAL FAVORECIDO,\n"
"       I.MASCARA,\n"
"       I.CIFRA,\n"
"       I.DESCRICAO DESCRICAO_INDICE,\n"
"       CASE WHEN T.CODIGO_INDICE <> COALESCE(CK.MOEDA_NACIONAL, T.CODIGO_INDICE)\n"
"            THEN T.VALOR * COALESCE(CASE WHEN T.ORIGEM = 'T' THEN CC.VALOR_CAMBIO END, KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE))\n"
"            ELSE T.VALOR END VALOR_TITULO,\n"
"       CASE WHEN T.CODIGO_INDICE <> COALESCE(CK.MOEDA_NACIONAL, T.CODIGO_INDICE)\n"
"            THEN COALESCE(CASE WHEN T.ORIGEM = 'T' THEN CC.VALOR_CAMBIO END, KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)) END VALOR_CAMBIO,\n"
"       KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) COTACAO_HOJE,\n"
"       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_LIQUIDO,\n"
"       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ATUALIZADO,\n"
"       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,\n"
"       COALESCE(CL.CGC, F.CGC) CGC_FORNECEDOR,\n"
"       COALESCE(CL.RAZAO_SOCIAL, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,\n"
"       COALESCE(CL.TIPO_PESSOA, F.TIPO_PESSOA) TIPO_PESSOA_FORNECEDOR,\n"
"       COALESCE(CL.CODIGO_CLIENTE, F.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,\n"
"       F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,\n"
"       F.CODIGO_BANCO CODIGO_BANCO_F,\n"
"       F.CODIGO_AGENCIA CODIGO_AGENCIA_F,\n"
"       F.DIGITO_AGENCIA DIGITO_AGENCIA_F,\n"
"       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F,\n"
"       F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,\n"
"       FV.RAZAO_SOCIAL RAZAO_FAVORECIDO,\n"
"       FV.CGC CGC_FAVORECIDO,\n"
"       CAST(FCC.CODIGO_BANCO AS VARCHAR(10)) || '-' || COALESCE(FB.NOME, '') BANCO_FAV,\n"
"       CAST(FCC.AGENCIA AS VARCHAR(20)) || '-' || COALESCE(FCC.DIGITO_AGENCIA, '') CODIGO_AGENCIA_FAV,\n"
"       CAST(FCC.CONTA AS VARCHAR(20)) || '-' || COALESCE(FCC.DIGITO_CONTA, '') CONTA_CORRENTE_FAV,\n"
"       FCC.CODIGO_BANCO CODIGO_BANCO_FAVORECIDO_CCE,\n"
"       FCC.TIPO_PESSOA_FAVORECIDO TIPO_PESSOA_FAVORECIDO_CCE,\n"
"       FCC.AGENCIA AGENCIA_FAVORECIDO_CCE,\n"
"       FCC.DIGITO_AGENCIA DIGITO_AGENCIA_CCE,\n"
"       FCC.CONTA CONTA_FAVORECIDO_CCE,\n"
"       FCC.DIGITO_CONTA DIGITO_CONTA_FAVORECIDO_CCE,\n"
"       EM.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
"       EL.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,\n"
"       B.NOME NOME_BANCO,\n"
"       CASE T.SITUACAO_APROVACAO WHEN 'V' THEN 'Vistado' WHEN 'A' THEN 'Aprovado' WHEN 'R' THEN 'Não Aprovado' ELSE 'Pendente' END SITUACAO,\n"
"       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP\n"
"                                                   WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL)\n"
"            THEN 1 ELSE 0 END RETORNO,\n"
"       (SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO AP WHERE AP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AP.TIPO = 'A') EXISTE_APROVACAO,\n"
"       (SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO AP WHERE AP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AP.TIPO = 'V') EXISTE_VISTO,\n"
"       CASE T.TIPO_DESCONTO WHEN 'P' THEN '%' WHEN 'V' THEN '$' END DESC_TIPO_DESCONTO,\n"
"       (SELECT COUNT(*) FROM KORVA_FIN.CONTRATO_CAMBIO X WHERE X.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,\n"
"       T.VALOR VALOR_TOTAL,\n"
"       OV.NUMERO_ORDEM_VENDA,\n"
"       OV.NUMERO_REFERENCIA_FRIGORIFICO,\n"
"       OV.NUMERO_REFERENCIA_CLIENTE,\n"
"       (SELECT CASE WHEN COUNT(DISTINCT TM.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS' ELSE MAX(TM.DESCRICAO_MODALIDADE) END\n"
"          FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE TM WHERE TM.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DESCRICAO_MODALIDADE_PAGAMENTO,\n"
"       (SELECT CASE WHEN COUNT(DISTINCT COALESCE(AP.CODIGO_BANCO, 0)) > 1 THEN 'DIVERSOS' ELSE COALESCE(CAST(MAX(COALESCE(AP.CODIGO_BANCO, 0)) AS VARCHAR(60)), '0') END\n"
"          FROM KORVA_FIN.PAGAMENTO_TITULO PT\n"
"          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
"          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CCP ON CCP.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
"          LEFT JOIN KORVA_FIN.AGENCIA AP ON AP.SEQUENCIAL_AGENCIA = CCP.SEQUENCIAL_AGENCIA\n"
"         WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CODIGO_BANCO_PAGAMENTO,\n"
"       (SELECT CASE WHEN COUNT(DISTINCT COALESCE(AP.CODIGO_AGENCIA, 0)) > 1 THEN 'DIVERSAS' ELSE COALESCE(CAST(MAX(COALESCE(AP.CODIGO_AGENCIA, 0)) AS VARCHAR(60)), '0') END\n"
"          FROM KORVA_FIN.PAGAMENTO_TITULO PT\n"
"          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
"          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CCP ON CCP.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
"          LEFT JOIN KORVA_FIN.AGENCIA AP ON AP.SEQUENCIAL_AGENCIA = CCP.SEQUENCIAL_AGENCIA\n"
"         WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CODIGO_AGENCIA_PAGAMENTO,\n"
"       (SELECT CASE WHEN COUNT(DISTINCT COALESCE(CCP.NUMERO_CONTA, '0')) > 1 THEN 'DIVERSAS' ELSE COALESCE(CAST(MAX(COALESCE(CCP.NUMERO_CONTA, '0')) AS VARCHAR(60)), '0') END\n"
"          FROM KORVA_FIN.PAGAMENTO_TITULO PT\n"
"          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
"          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CCP ON CCP.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
"          LEFT JOIN KORVA_FIN.AGENCIA AP ON AP.SEQUENCIAL_AGENCIA = CCP.SEQUENCIAL_AGENCIA\n"
"         WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) NUMERO_CONTA_PAGAMENTO,\n"
"       (SELECT CASE WHEN COUNT(DISTINCT CASE WHEN MB.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN '(' || COALESCE(CAST(MB.CODIGO_ESPECIE_MOVIMENTO AS VARCHAR(10)), '') || ') ' || COALESCE(MB.DOCUMENTO, '') END) > 1 THEN 'DIVERSOS' ELSE COALESCE(CAST(MAX(CASE WHEN MB.SEQUENCIAL_MOVIMENTO_BANCARIO IS NOT NULL THEN '(' || COALESCE(CAST(MB.CODIGO_ESPECIE_MOVIMENTO AS VARCHAR(10)), '') || ') ' || COALESCE(MB.DOCUMENTO, '') END) AS VARCHAR(60)), '0') END\n"
"          FROM KORVA_FIN.PAGAMENTO_TITULO PT\n"
"          LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = PT.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
"          LEFT JOIN KORVA_FIN.CONTA_CORRENTE CCP ON CCP.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE\n"
"          LEFT JOIN KORVA_FIN.AGENCIA AP ON AP.SEQUENCIAL_AGENCIA = CCP.SEQUENCIAL_AGENCIA\n"
"         WHERE PT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DOCUMENTO_PAGAMENTO,\n"
"       CAST(:ABERTO AS VARCHAR(1)) P_ABERTO,\n"
"       CAST(:LIQUIDADO AS VARCHAR(1)) P_LIQUIDADO,\n"
"       CAST(:VENCIDO AS VARCHAR(1)) P_VENCIDO,\n"
"       CAST(:CHAVE AS NUMERIC) P_CHAVE,\n"
"       CAST(:USUARIO AS VARCHAR(30)) USUARIO,\n"
"       CAST(:EMPRESA AS NUMERIC) P_EMPRESA,\n"
"       CAST(:RETORNO_PAGFOR AS INTEGER) P_RETORNO_PAGFOR\n"
"  FROM KORVA_FIN.TITULO_PAGAR T\n"
"  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
"  JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
"  JOIN KORVA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
"  JOIN KORVA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
"  LEFT JOIN KORVA.CONFIG_KORVA CK ON 1 = 1\n"
"  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n"
"  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
"  LEFT JOIN KORVA_MAT.FORNECEDOR FV ON FV.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO\n"
"  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE FCC ON FCC.ID_CONTA_CORRENTE_ENTIDADE =\n"
"       (SELECT MIN(X.ID_CONTA_CORRENTE_ENTIDADE) FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE X\n"
"         WHERE X.ID_ENTIDADE = F.ID_ENTIDADE AND X.ID_ENTIDADE_FAVORECIDO = FV.ID_ENTIDADE)\n"
"  LEFT JOIN KORVA_FIN.BANCO FB ON FB.CODIGO_BANCO = FCC.CODIGO_BANCO\n"
"  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
"  LEFT JOIN KORVA_FIN.CONTRATO_CAMBIO CC ON CC.ID_CONTRATO_CAMBIO = T.ID_CONTRATO_CAMBIO\n"
"  LEFT JOIN (SELECT O.ID_ORDEM_VENDA, CAST(O.ID_ORDEM_VENDA AS VARCHAR(100)) NUMERO_ORDEM_VENDA,\n"
"                    O.NUMERO_REFERENCIA_FRIGORIFICO, O.NUMERO_REFERENCIA_CLIENTE\n"
"               FROM KORVA_VEN.ORDEM_VENDA O) OV ON OV.ID_ORDEM_VENDA = T.ID_ORDEM_VENDA\n"
" WHERE T.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)\n"
"   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)\n"
"/*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/\n"
"/*CRITERIO-B(I)*/ AND T.DATA_VENCIMENTO >= :HOJE /*CRITERIO-B(F)*/\n"
"/*CRITERIO-C(I)*/ AND T.DATA_VENCIMENTO < :HOJE /*CRITERIO-C(F)*/\n"
"/*CRITERIO-D(I)*/ AND T.DATA_BAIXA IS NOT NULL /*CRITERIO-D(F)*/\n"
"/*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/\n"
"/*CRITERIO-F(I)*/ AND (T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL) /*CRITERIO-F(F)*/\n"
"/*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/\n"
"/*CRITERIO-U2(I)*/ AND EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO EU WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND UPPER(TRIM(EU.USUARIO)) = UPPER(:USUARIO)) /*CRITERIO-U2(F)*/\n"
"/*CRITERIO-R(I)*/ AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP WHERE IP.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.RETORNO IS NULL) /*CRITERIO-R(F)*/\n"
"/*CRITERIO-00(I)*/ AND T.NUMERO_TITULO = :NUMERO_TITULO /*CRITERIO-00(F)*/\n"
"/*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE /*CRITERIO-01(F)*/\n"
"/*CRITERIO-02(I)*/ AND E.CODIGO_ESPECIE = :CODIGO_ESPECIE /*CRITERIO-02(F)*/\n"
"/*CRITERIO-03(I)*/ AND T.NUMERO_TITULO_BANCO = :NUMERO_TITULO_BANCO /*CRITERIO-03(F)*/\n"
"/*CRITERIO-04(I)*/ AND F.RAZAO_SOCIAL = :FAVORECIDO /*CRITERIO-04(F)*/\n"
"/*CRITERIO-05(I)*/ AND F.NOME_FANTASIA = :NOME_FANTASIA /*CRITERIO-05(F)*/\n"
"/*CRITERIO-06(I)*/ AND T.DATA_EMISSAO = :DATA_EMISSAO /*CRITERIO-06(F)*/\n"
"/*CRITERIO-07(I)*/ AND T.DATA_VENCIMENTO = :DATA_VENCIMENTO /*CRITERIO-07(F)*/\n"
"/*CRITERIO-08(I)*/ AND T.DATA_BAIXA = :DATA_BAIXA /*CRITERIO-08(F)*/\n"
"/*CRITERIO-09(I)*/ AND T.VALOR = :VALOR /*CRITERIO-09(F)*/\n"
"/*CRITERIO-10(I)*/ AND T.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR /*CRITERIO-10(F)*/\n"
"/*CRITERIO-11(I)*/ AND OV.NUMERO_ORDEM_VENDA = :NUMERO_ORDEM_VENDA /*CRITERIO-11(F)*/\n"
"/*CRITERIO-12(I)*/ AND OV.NUMERO_REFERENCIA_FRIGORIFICO = :NUMERO_REFERENCIA_FRIGORIFICO /*CRITERIO-12(F)*/\n"
"/*CRITERIO-13(I)*/ AND OV.NUMERO_REFERENCIA_CLIENTE = :NUMERO_REFERENCIA_CLIENTE /*CRITERIO-13(F)*/\n"
" ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR\n"    );
}

// Writes the title's own columns only. Settlement and approval columns such as DATA_BAIXA,
// VALOR_PAGO and SITUACAO_APROVACAO are read by SQLTituloPagar but are not written here, so values
// set for them in the record are not stored by this statement.
QString SQLInsereTituloPagar()
{
    // Columns and values pair by position, so a new column goes into the same place in both lists.
    // The COALESCEs are needed because a null given explicitly would bypass a column default.
    return QStringLiteral("/*PRG #4043*/ "
"INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, DATA_DESCONTO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, CODIGO_BANCO, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA, OBSERVACAO, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR, DIGITO_AGENCIA_FORNECEDOR, CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_FORNECEDOR, NOSSO_NUMERO, CARTEIRA, VALOR_DOCUMENTO, FATOR_VENCIMENTO, CAMPO_LIVRE, DIGITO_CODIGO_BARRA, MODALIDADE_PAGAMENTO, FINALIDADE_DOC, TIPO_DOCUMENTO, TIPO_CONTA, INSTRUCAO, ID_CONTRATO, VALOR_JUROS, DOCUMENTO, USUARIO_CRIACAO, CODIGO_EMPRESA_LOCAL, RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, VALOR_CARTEIRA, TAXA_BOLETO, TIPO_DESCONTO, DATA_FECHAMENTO_CAMBIO, VALOR_FECHAMENTO_CAMBIO, SEQUENCIAL_TRIBUTACAO_ENTRADA, OBSERVACAO_PAGFOR, ID_CONTRATO_CAMBIO, ID_ORDEM_VENDA, CODIGO_FAVORECIDO, ID_CONTA_CORRENTE_ENTIDADE, CODIGO_USUARIO, SEQUENCIAL_NOTA_ENTRADA, ID_ADIANTAMENTO_FORNECEDOR, SEQUENCIAL_ROMANEIO)\n"
"VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO_ORIGINAL, :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, COALESCE(:MULTA, 0), COALESCE(:MORA_DIARIA, 0), :DESCONTO, :DATA_DESCONTO, :SEQUENCIAL_ESPECIE_TITULO, :ORIGEM, COALESCE(:ABATIMENTO, 0), COALESCE(:DESPESAS, 0), :CODIGO_EMPRESA, :CODIGO_INDICE, COALESCE(:NUMERO_TITULO_BANCO, '.'), :CODIGO_BANCO, COALESCE(:DESCONTO_DIARIO, 0), COALESCE(:JUROS_MULTA, 0), COALESCE(:JUROS_MORA, 0), :OBSERVACAO, :CODIGO_BANCO_FORNECEDOR, :CODIGO_AGENCIA_FORNECEDOR, :DIGITO_AGENCIA_FORNECEDOR, :CONTA_CORRENTE_FORNECEDOR, :DIGITO_CONTA_FORNECEDOR, :NOSSO_NUMERO, :CARTEIRA, COALESCE(:VALOR_DOCUMENTO, 0), :FATOR_VENCIMENTO, :CAMPO_LIVRE, :DIGITO_CODIGO_BARRA, :MODALIDADE_PAGAMENTO, :FINALIDADE_DOC, :TIPO_DOCUMENTO, :TIPO_CONTA, :INSTRUCAO, :ID_CONTRATO, COALESCE(:VALOR_JUROS, 0), :DOCUMENTO, :USUARIO_CRIACAO, :CODIGO_EMPRESA_LOCAL, :RAZAO_SOCIAL_FAVORECIDO, :TIPO_PESSOA_FAVORECIDO, :CNPJ_CPF_FAVORECIDO, :VALOR_CARTEIRA, :TAXA_BOLETO, :TIPO_DESCONTO, :DATA_FECHAMENTO_CAMBIO, :VALOR_FECHAMENTO_CAMBIO, :SEQUENCIAL_TRIBUTACAO_ENTRADA, :OBSERVACAO_PAGFOR, :ID_CONTRATO_CAMBIO, :ID_ORDEM_VENDA, :CODIGO_FAVORECIDO, :ID_CONTA_CORRENTE_ENTIDADE, :CODIGO_USUARIO, :SEQUENCIAL_NOTA_ENTRADA, :ID_ADIANTAMENTO_FORNECEDOR, :SEQUENCIAL_ROMANEIO)\n"    );
}

// Leaves out four columns that the insert writes: CODIGO_USUARIO, SEQUENCIAL_NOTA_ENTRADA,
// ID_ADIANTAMENTO_FORNECEDOR and SEQUENCIAL_ROMANEIO. An invoice link cleared by
// DesvinculaNotasTitulo is therefore not brought back when a record that still holds the old link
// is saved.
QString SQLAlteraTituloPagar()
{
    // The row is found by the key's old value, and the key itself is not among the columns set, so
    // an update cannot renumber a title.
    return QStringLiteral("/*PRG #4043*/ "
"UPDATE KORVA_FIN.TITULO_PAGAR\n"
"   SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,\n"
"       CODIGO_EMPENHO = :CODIGO_EMPENHO,\n"
"       CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR,\n"
"       DATA_EMISSAO = :DATA_EMISSAO,\n"
"       DATA_VENCIMENTO_ORIGINAL = :DATA_VENCIMENTO_ORIGINAL,\n"
"       DATA_VENCIMENTO = :DATA_VENCIMENTO,\n"
"       VALOR = :VALOR,\n"
"       NUMERO_TITULO = :NUMERO_TITULO,\n"
"       MULTA = COALESCE(:MULTA, 0),\n"
"       MORA_DIARIA = COALESCE(:MORA_DIARIA, 0),\n"
"       DESCONTO = :DESCONTO,\n"
"       DATA_DESCONTO = :DATA_DESCONTO,\n"
"       SEQUENCIAL_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO,\n"
"       ORIGEM = :ORIGEM,\n"
"       ABATIMENTO = COALESCE(:ABATIMENTO, 0),\n"
"       DESPESAS = COALESCE(:DESPESAS, 0),\n"
"       CODIGO_EMPRESA = :CODIGO_EMPRESA,\n"
"       CODIGO_INDICE = :CODIGO_INDICE,\n"
"       NUMERO_TITULO_BANCO = COALESCE(:NUMERO_TITULO_BANCO, '.'),\n"
"       CODIGO_BANCO = :CODIGO_BANCO,\n"
"       DESCONTO_DIARIO = COALESCE(:DESCONTO_DIARIO, 0),\n"
"       JUROS_MULTA = COALESCE(:JUROS_MULTA, 0),\n"
"       JUROS_MORA = COALESCE(:JUROS_MORA, 0),\n"
"       OBSERVACAO = :OBSERVACAO,\n"
"       CODIGO_BANCO_FORNECEDOR = :CODIGO_BANCO_FORNECEDOR,\n"
"       CODIGO_AGENCIA_FORNECEDOR = :CODIGO_AGENCIA_FORNECEDOR,\n"
"       DIGITO_AGENCIA_FORNECEDOR = :DIGITO_AGENCIA_FORNECEDOR,\n"
"       CONTA_CORRENTE_FORNECEDOR = :CONTA_CORRENTE_FORNECEDOR,\n"
"       DIGITO_CONTA_FORNECEDOR = :DIGITO_CONTA_FORNECEDOR,\n"
"       NOSSO_NUMERO = :NOSSO_NUMERO,\n"
"       CARTEIRA = :CARTEIRA,\n"
"       VALOR_DOCUMENTO = :VALOR_DOCUMENTO,\n"
"       FATOR_VENCIMENTO = :FATOR_VENCIMENTO,\n"
"       CAMPO_LIVRE = :CAMPO_LIVRE,\n"
"       DIGITO_CODIGO_BARRA = :DIGITO_CODIGO_BARRA,\n"
"       MODALIDADE_PAGAMENTO = :MODALIDADE_PAGAMENTO,\n"
"       FINALIDADE_DOC = :FINALIDADE_DOC,\n"
"       TIPO_DOCUMENTO = :TIPO_DOCUMENTO,\n"
"       TIPO_CONTA = :TIPO_CONTA,\n"
"       INSTRUCAO = :INSTRUCAO,\n"
"       ID_CONTRATO = :ID_CONTRATO,\n"
"       VALOR_JUROS = COALESCE(:VALOR_JUROS, 0),\n"
"       DOCUMENTO = :DOCUMENTO,\n"
"       USUARIO_CRIACAO = :USUARIO_CRIACAO,\n"
"       CODIGO_EMPRESA_LOCAL = :CODIGO_EMPRESA_LOCAL,\n"
"       RAZAO_SOCIAL_FAVORECIDO = :RAZAO_SOCIAL_FAVORECIDO,\n"
"       TIPO_PESSOA_FAVORECIDO = :TIPO_PESSOA_FAVORECIDO,\n"
"       CNPJ_CPF_FAVORECIDO = :CNPJ_CPF_FAVORECIDO,\n"
"       VALOR_CARTEIRA = :VALOR_CARTEIRA,\n"
"       TAXA_BOLETO = :TAXA_BOLETO,\n"
"       TIPO_DESCONTO = :TIPO_DESCONTO,\n"
"       DATA_FECHAMENTO_CAMBIO = :DATA_FECHAMENTO_CAMBIO,\n"
"       VALOR_FECHAMENTO_CAMBIO = COALESCE(:VALOR_FECHAMENTO_CAMBIO, 0),\n"
"       SEQUENCIAL_TRIBUTACAO_ENTRADA = :SEQUENCIAL_TRIBUTACAO_ENTRADA,\n"
"       OBSERVACAO_PAGFOR = :OBSERVACAO_PAGFOR,\n"
"       ID_CONTRATO_CAMBIO = :ID_CONTRATO_CAMBIO,\n"
"       ID_ORDEM_VENDA = :ID_ORDEM_VENDA,\n"
"       CODIGO_FAVORECIDO = :CODIGO_FAVORECIDO,\n"
"       ID_CONTA_CORRENTE_ENTIDADE = :ID_CONTA_CORRENTE_ENTIDADE\n"
" WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR\n"    );
}

QString SQLExcluiTituloPagar()
{
    return QStringLiteral("/*PRG #4043*/ DELETE FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
}

// The index of a label is what identifies the field, and the size of the list sets how many
// numbered blocks AtivaCriterios switches off. Some labels are captions such as "No. Ordem Venda",
// so they cannot serve as column names.
const QStringList &CamposPesquisa()
{
    static const QStringList list = {
        QStringLiteral("Numero_Titulo"),   QStringLiteral("Sequencial_Titulo_Pagar"), QStringLiteral("Codigo_Especie"),
        QStringLiteral("Numero_Titulo_Banco"), QStringLiteral("Favorecido"),      QStringLiteral("Nome_Fantasia_Fornecedor"),
        QStringLiteral("Data_Emissao"),    QStringLiteral("Data_Vencimento"),     QStringLiteral("Data_Baixa"),
        QStringLiteral("Valor"),           QStringLiteral("Código Fornecedor"),   QStringLiteral("No. Ordem Venda"),
        QStringLiteral("No. Referência Frigorifico"), QStringLiteral("No. Referência Cliente")};
    return list;
}

// Text fields get the three pattern searches ahead of the six comparisons; the key, date and value
// fields get the comparisons alone.
QStringList OperadoresPesquisa(int campo)
{
    // AtivaCriterios writes these into the statement as they stand, so each must be a valid SQL
    // operator.
    const QStringList comparacoes = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                     QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    if (campoDeComparacao(campo))
        return comparacoes;
    return QStringList{QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado")} + comparacoes;
}

// Case is changed first, then the blanks are trimmed and only then the wildcards added, so none
// stands behind a blank: " silva " in upper case with "Iniciado" gives "SILVA%". A % typed in the
// text keeps its effect as a wildcard. With a comparison operator the text gets no wildcards.
QString ValorPesquisa(const QString &texto, const QString &operador, CaixaPesquisa caixa)
{
    QString v = caixa == CaixaPesquisa::Maiusculas ? texto.toUpper() : caixa == CaixaPesquisa::Minusculas ? texto.toLower() : texto;
    v = v.trimmed();
    if (operador == QLatin1String("Contendo"))
        return QLatin1Char('%') + v + QLatin1Char('%');
    if (operador == QLatin1String("Iniciado"))
        return v + QLatin1Char('%');
    if (operador == QLatin1String("Finalizado"))
        return QLatin1Char('%') + v;
    return v;
}

// Turns the three flags into blocks that are joined with AND. Only a capital "S" counts as marked.
QStringList BlocosSituacao(const QString &aberto, const QString &liquidado, const QString &vencido)
{
    const bool a = aberto == QLatin1String("S"), l = liquidado == QLatin1String("S"), v = vencido == QLatin1String("S");
    // Open and not overdue: no settlement date, and due today or later.
    if (a && !l && !v)
        return {QStringLiteral("A"), QStringLiteral("B")};
    // F holds an OR within one block, since A and D together would exclude every title: due today
    // or later, or already settled.
    if (a && l && !v)
        return {QStringLiteral("F")};
    // Open titles whatever their due date, so A needs no date block beside it.
    if (a && !l && v)
        return {QStringLiteral("A")};
    if (!a && l && !v)
        return {QStringLiteral("D")};
    // C tests the due date alone and lets through settled and open titles that were due before
    // today.
    if (!a && l && v)
        return {QStringLiteral("C")};
    // Overdue proper: C needs A beside it to keep settled titles out.
    if (!a && !l && v)
        return {QStringLiteral("A"), QStringLiteral("C")};
    // Reached with all three flags marked or none of them; either way no situation filter applies.
    return {};
}

// Reads EMPRESA, CHAVE, RETORNO_PAGFOR and the three situation flags back from the query's
// parameters, so ParametrosTituloPagar has to run first. Filters by user, company and situation
// are chosen before the typed search, which only adds one more condition to them.
void AtivaCriterios(dataset::Query &query, const Pesquisa &pesquisa)
{
    // Starts from every block switched off, because the text may still carry the choice of an
    // earlier call or, when fresh, all the blocks at once.
    QStringList todos = blocos(blocosFixos());
    for (int i = 0; i < CamposPesquisa().size(); ++i)
        todos << bloco(numeroBloco(i));
    AlternaBlocosSQL(query, todos, false);

    // Midnight of the server's day: a title due today at 00:00 satisfies >= :HOJE and is not
    // overdue, whatever the hour and the workstation's clock.
    query.ParamByName(QStringLiteral("HOJE")).SetValue(DataHoraServidor().date().startOfDay());
    query.ParamByName(QStringLiteral("USUARIO")).SetValue(UsuarioAtual().trimmed());

    QStringList ligar;
    const QVariant ver = query.connection().scalar(QStringLiteral("SELECT VISUALIZAR_TITULO_PAGAR FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = :U"),
                                           db::Params{{QStringLiteral("U"), UsuarioAtual().trimmed()}});
    // Without the switch, or without a value for it, the user sees only the titles they created
    // themselves.
    if (ver.isNull() || ver.toInt() == 0)
        ligar << QStringLiteral("U");
    // Applies to every user, even with the switch above: the title's species must be granted to
    // them.
    ligar << QStringLiteral("U2");
    // 0 stands for no company filter; the conditions on permitted companies still hold.
    if (query.ParamByName(QStringLiteral("EMPRESA")).Value().toDouble() != 0)
        ligar << QStringLiteral("E");
    if (query.ParamByName(QStringLiteral("RETORNO_PAGFOR")).Value().toInt() == 1)
        ligar << QStringLiteral("R");
    // With a key given, the situation flags are ignored, so that title is found whether it is
    // open, overdue or settled. The user and company blocks still apply to it.
    if (query.ParamByName(QStringLiteral("CHAVE")).Value().toDouble() != 0)
        ligar << QStringLiteral("01");
    else
        ligar << BlocosSituacao(query.ParamByName(QStringLiteral("ABERTO")).Value().toString(),
                                query.ParamByName(QStringLiteral("LIQUIDADO")).Value().toString(),
                                query.ParamByName(QStringLiteral("VENCIDO")).Value().toString());
    AlternaBlocosSQL(query, blocos(ligar), true);

    // An empty text or a field index outside the list means no search, and the blocks chosen so
    // far stand. The range test also guards the .at() below.
    if (pesquisa.texto.isEmpty() || pesquisa.campo < 0 || pesquisa.campo >= CamposPesquisa().size())
        return;
    const QString nome = bloco(numeroBloco(pesquisa.campo));
    AlternaBlocosSQL(query, {nome}, true);
    // The comparison operators go in unchanged, so `operador` must come from OperadoresPesquisa.
    const QString sinal = operadorDePadrao(pesquisa.operador) ? QStringLiteral("LIKE") : pesquisa.operador;
    QStringList linhas = query.SQL().Text().split(QLatin1Char('\n'));
    // Only the line with the field's opening marker is changed; replacing in the whole text would
    // hit the joins as well. For field 4 with "Contendo", "F.RAZAO_SOCIAL = :FAVORECIDO" becomes
    // "F.RAZAO_SOCIAL LIKE :FAVORECIDO".
    for (QString &linha : linhas)
        if (linha.contains(QStringLiteral("/*") + nome + QStringLiteral("(I)*/")))
            linha.replace(QLatin1String(" = "), QLatin1Char(' ') + sinal + QLatin1Char(' '));
    query.SQL().SetText(linhas.join(QLatin1Char('\n')));

    const QString valor = ValorPesquisa(pesquisa.texto, pesquisa.operador, pesquisa.caixa);
    // Field 1 shares CHAVE with the title key. A key typed as a search arrives after the situation
    // blocks were chosen and is combined with them, unlike a key set beforehand.
    dataset::Param &p = query.ParamByName(parametrosPesquisa().at(pesquisa.campo));
    // The bound type follows the column: a number for the key and the value, a date for fields 6
    // to 8, text for the rest.
    if (pesquisa.campo == 1 || pesquisa.campo == 9) {
        p.SetDataType(dataset::ftFloat);
        p.SetValue(formats::StrToFloat(valor));
    } else if (pesquisa.campo >= 6 && pesquisa.campo <= 8) {
        p.SetDataType(dataset::ftDateTime);
        // The search binds midnight of the typed day, so "=" finds dates stored without a time of
        // day.
        p.SetValue(formats::StrToDate(valor).startOfDay());
    } else {
        p.SetDataType(dataset::ftString);
        p.SetValue(valor);
    }
}

// Closes the query before its parameters change. A null company or key becomes 0, the value
// AtivaCriterios reads as no filter. :HOJE is not set here.
void ParametrosTituloPagar(dataset::Query &query, const QVariant &empresa, const QVariant &chave, const QString &aberto,
                           const QString &liquidado, const QString &vencido, int retornoPagFor)
{
    query.Close();
    const struct
    {
        const char *nome;
        QVariant valor;
        dataset::TFieldType tipo;
    } valores[] = {
        {"EMPRESA", empresa.isNull() ? QVariant(0) : empresa, dataset::ftFloat},
        {"CHAVE", chave.isNull() ? QVariant(0) : chave, dataset::ftFloat},
        {"USUARIO", UsuarioAtual().trimmed(), dataset::ftString},
        {"ABERTO", aberto, dataset::ftString},
        {"LIQUIDADO", liquidado, dataset::ftString},
        {"VENCIDO", vencido, dataset::ftString},
        {"RETORNO_PAGFOR", retornoPagFor, dataset::ftInteger},
    };
    // The type is set for each parameter along with its value, so even an empty flag or a 0 is
    // bound with a definite type.
    for (const auto &v : valores) {
        dataset::Param &p = query.ParamByName(QString::fromLatin1(v.nome));
        p.SetDataType(v.tipo);
        p.SetValue(v.valor);
    }
}

// Company 0 and all three flags "S" leave the key as the only choice: with a key, block 01
// applies; with a null key, no situation filter does. The blocks themselves are switched by
// AtivaCriterios afterwards.
void PreparaTituloPagar(dataset::Query &query, const QVariant &chave)
{
    query.Close();
    // Loading the text anew drops the block choice and the operator left by an earlier search. It
    // comes before the parameters, which are looked up by name in the query.
    query.SQL().SetText(SQLTituloPagar());
    ParametrosTituloPagar(query, 0, chave, QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("S"), 0);
}

// Needs the query's fields to exist. A column that is absent is skipped, so a query with fewer
// columns can be passed. Amounts get two decimals, exchange rates and the closing value four.
void FormataTituloPagar(dataset::Query &query)
{
    for (const char *campo : {"VALOR", "VALOR_TITULO", "VALOR_PAGO", "VALOR_LIQUIDO", "DESPESAS", "ABATIMENTO", "DESCONTO", "MULTA",
                              "MORA_DIARIA", "JUROS_MULTA", "JUROS_MORA", "DESCONTO_DIARIO", "VALOR_JUROS", "VALOR_CARTEIRA",
                              "TAXA_BOLETO", "VALOR_ATUALIZADO", "VALOR_TOTAL", "VALOR_ABERTO"})
        if (dataset::Field *f = query.FindField(QString::fromLatin1(campo)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    for (const char *campo : {"VALOR_FECHAMENTO_CAMBIO", "VALOR_CAMBIO", "COTACAO_HOJE"})
        if (dataset::Field *f = query.FindField(QString::fromLatin1(campo)))
            f->SetDisplayFormat(QStringLiteral(",0.0000"));
}

} // namespace korva::payables

namespace korva::payables {

CorTitulo CorLinhaTitulo(const QVariant &dataBaixa, const QVariant &dataVencimento, const QDate &hoje)
{
    // Settlement is tested first, so a title paid late no longer shows as overdue.
    if (!dataBaixa.isNull())
        return CorTitulo::Padrao;
    const QDate vencimento = dataVencimento.toDateTime().date();
    // With today at 10 March, a title due on the 9th is Vencido and one due on the 10th is still
    // Aberto, the same border as block C. A missing due date counts as Aberto.
    return vencimento.isValid() && vencimento < hoje ? CorTitulo::Vencido : CorTitulo::Aberto;
}

} // namespace korva::payables
