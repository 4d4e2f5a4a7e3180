/*
 * Builds the statements that read and write an entry invoice and runs the rules of its record as
 * handlers of the query's events. PreparaNotaEntrada gives the query its text, parameters and
 * update object, and anexa connects the handlers; after that the dataset drives them on open,
 * scroll, insert, post and delete. The rules read and write through the attached query's
 * connection, and reach the window through callbacks in m_ctx, which are tested before use. A
 * refusal shows a message and leaves by Abort, so the steps after it do not run. BeforePost and
 * the update statement share the record version that detects concurrent edits.
 */
#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "entry_invoice/core/ChaveAcessoNota.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/TravaNotaEntrada.h"

#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "platform/db/Params.h"
#include "platform/fiscal/IdentificacaoFiscal.h"

#include <utility>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace korva::entry_invoice {

using core::Abort;
using core::MessageBox;
using core::MessageDlg;
using dataset::DataSet;
using db::Params;

// One statement serves both the list and a single invoice; parameters and comment blocks narrow
// it. The markers FILTRO, CHAVE and DATA are text that other code searches for and edits, so their
// spelling matters. Company, country, category and index are inner joins: an invoice lacking one
// of them does not appear. The other tables are left joins and may give nulls. The partner columns
// take the supplier when it has a tax number, else the customer.
QString SQLNotaEntrada()
{
    // The manifest and consultation joins take the highest id for the access key, so that several
    // events do not multiply the invoice's row. An invoice with DATA_BAIXA_DIVERGENCIA is
    // described as FECHADA whatever its letter: with situation D it is listed when either
    // DIVERGENTE or FECHADA is S. UF_CLIENTE_FORNECEDOR prefers the state of the rural property's
    // city to the partner's own, and BeforePost uses that state to check the access key.
    return QStringLiteral(
        "SELECT N.*,\n"
        "  FU.NOME,\n"
        "  EP.DESCRICAO DESCRICAO_EMPENHO,\n"
        "  OC.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
        "  FO.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, FO.CGC CGC_FORNECEDOR, FO.CGC_MATRIZ, FO.UF UF_FORNECEDOR,\n"
        "  E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.UF UF_EMPRESA, E.CGC CGC_EMPRESA,\n"
        "  PA.CODIGO_PAIS,\n"
        "  SUBSTR(C.DESCRICAO, 1, 40) NOME_CATEGORIA,\n"
        "  COALESCE(C.OBRIGATORIO_TITULO_PAGAR, 0) OBRIGATORIO_TITULO_PAGAR,\n"
        "  C.FRETE EH_FRETE,\n"
        "  C.IMPRIME_NOTA_DEVOLUCAO IMPRIME_NOTA,\n"
        "  C.REGISTRO_88_GRF,\n"
        "  C.CREDITO_CIAP,\n"
        "  COALESCE(C.LIVRO_FISCAL, 0) LIVRO_FISCAL,\n"
        "  COALESCE(C.CONTABILIZAR, 0) CONTABILIZAR,\n"
        "  C.IMPORTACAO,\n"
        "  C.EXIGE_ORDEM_COMPRA_ANIMAIS,\n"
        "  C.EXIGE_OS_MNT_APLICACAO_DIRETA,\n"
        "  C.NOTA_COMPLEMENTO CATEGORIA_NOTA_COMPLEMENTO,\n"
        "  COALESCE(C.REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM,\n"
        "  C.DEVOLUCAO,\n"
        "  N.SITUACAO SITUACAO_NOTA,\n"
        "  CASE WHEN N.DATA_BAIXA_DIVERGENCIA IS NOT NULL THEN 'FECHADA'\n"
        "       WHEN N.SITUACAO = 'A' THEN 'ABERTA'\n"
        "       WHEN N.SITUACAO = 'D' THEN 'DIVERGÊNCIAS'\n"
        "       WHEN N.SITUACAO = 'V' THEN 'ADVERTÊNCIAS'\n"
        "       WHEN N.SITUACAO = 'O' THEN 'AG. ANÁLISE'\n"
        "       WHEN N.SITUACAO = 'L' THEN 'ANALISADO'\n"
        "       WHEN N.SITUACAO = 'C' THEN 'CANCELADA'\n"
        "       WHEN N.SITUACAO = 'R' THEN 'DENEGADA'\n"
        "       ELSE 'FECHADA' END DESCRICAO_SITUACAO,\n"
        "  CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CL.CGC CGC_CLIENTE, CL.ORGAO_PUBLICO, CL.SUFRAMA, CL.DATA_VALIDADE_SUFRAMA,\n"
        "  COALESCE(CPR.UF, CASE WHEN FO.CGC IS NULL THEN CL.UF ELSE FO.UF END) UF_CLIENTE_FORNECEDOR,\n"
        "  CASE WHEN FO.CGC IS NULL THEN CL.CODIGO_CLIENTE ELSE FO.CODIGO_FORNECEDOR END CODIGO_CLIENTE_FORNECEDOR,\n"
        "  CASE WHEN FO.CGC IS NULL THEN CL.RAZAO_SOCIAL ELSE FO.RAZAO_SOCIAL END NOME_CLIENTE_FORNECEDOR,\n"
        "  (SELECT COUNT(*) FROM KORVA_MAT.ENTRADA_TRANSFERENCIA ET\n"
        "    WHERE ET.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) TRANSFERENCIA,\n"
        "  IX.DESCRICAO DESCRICAO_INDICE,\n"
        "  PR.DESCRICAO DESC_PROPRIEDADE_RURAL,\n"
        "  :CHAVE WP_CHAVE, :DATA_INICIAL WP_DATA_INICIAL, :DATA_FINAL WP_DATA_FINAL, :ELIMINAR_FILTRO_DATA ELIMINAR_FILTRO_DATA,\n"
        "  TR.RAZAO_SOCIAL,\n"
        "  CASE WHEN BO.ID_BOLETIM_OCORRENCIA_DEV IS NULL THEN NULL\n"
        "       ELSE 'Pedido: ' || BO.SEQUENCIAL_PEDIDO || ' - ' || CASE WHEN BO.OPERACAO = 'I' THEN 'Integral' ELSE 'Parcial' END\n"
        "  END DESC_BOLETIM,\n"
        "  MT.CODIGO_MODALIDADE_TRANSPORTE, MT.DESCRICAO_MODALIDADE_TRANSP, COALESCE(MT.UTILIZA_PLACA, 1) UTILIZA_PLACA,\n"
        "  COALESCE(MD.CODIGO, MDC.CODIGO) CODIGO_MODELO_DOCUMENTO,\n"
        "  CASE WHEN MD.ID_MODELO_DOCUMENTO_EFD IS NOT NULL THEN MD.DESCRICAO ELSE MDC.DESCRICAO END DESCRICAO_MODELO_DOCUMENTO,\n"
        "  SUBSTR(CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0\n"
        "              THEN KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO, 'NF')\n"
        "              ELSE KORVA_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE') END, 1, 255) DESC_SITUACAO,\n"
        "  CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL AND NF.EMITENTE = 0\n"
        "       THEN KORVA_NFE.DESCRICAO_FORMA_EMISSAO(COALESCE(NF.FORMA_EMISSAO, 1)) ELSE '' END DESC_FORMA_EMISSAO,\n"
        "  CASE WHEN NF.ID_NOTA_FISCAL IS NOT NULL\n"
        "       THEN NF.USUARIO_CRIACAO || ' ' || KORVA.FORMATA_DATA_HORA(NF.DATA_CRIACAO) END CRIACAO,\n"
        "  CT.NUMERO_TIMBRADO, CT.DATA_VALIDADE,\n"
        "  COALESCE(ENF.TIPO_ENTIDADE, ENC.TIPO_ENTIDADE) TIPO_ENTIDADE,\n"
        "  TP.NUMERO_TITULO, TP.VALOR_TITULO,\n"
        "  SUBSTR(UPPER(CO.DESCRICAO), 1, 250) DESCRICAO_CONTRATO,\n"
        "  TL.DESCRICAO DESC_TIPO_LIGACAO, GT.DESCRICAO DESC_GRUPO_TENSAO,\n"
        "  CIO.DESCRICAO CID_ORIG_DESC, CID.DESCRICAO CID_DEST_DESC,\n"
        "  CASE WHEN N.IMPORTADA = '1' THEN 'Sim' ELSE 'Não' END IMPORTADA_D,\n"
        "  CASE WHEN HM.EVENTO IN ('CO', '1') THEN 'Sim/Confirmado'\n"
        "       WHEN HM.EVENTO IS NOT NULL AND HM.EVENTO <> '' THEN 'Sim' ELSE '' END MDE,\n"
        "  CASE WHEN HM.EVENTO IN ('1', 'CO') THEN 'Confirmação da Operação'\n"
        "       WHEN HM.EVENTO IN ('2', 'CC') THEN 'Ciência da Operação'\n"
        "       WHEN HM.EVENTO IN ('3', 'DO') THEN 'Desconhecimento'\n"
        "       WHEN HM.EVENTO IN ('4', 'OR') THEN 'Operação não Realizada'\n"
        "       WHEN HM.EVENTO = 'X' THEN 'Desacordo' END ULTIMO_EVENTO,\n"
        "  COALESCE(FO.NATUREZA_ESTABELECIMENTO, '0') NATUREZA_ESTABELECIMENTO,\n"
        "  COALESCE(FO.LIMINAR_EXCLUIR_ICMS_BASE_PIS, 0) LIMINAR_EXCLUIR_ICMS_BASE_PIS,\n"
        "  CL.ID_ENTIDADE,\n"
        "  CASE WHEN C.DEVOLUCAO = 1 THEN\n"
        "         CASE WHEN ENC.SIMPLES_NACIONAL = 1 THEN 2 WHEN ENC.CONSUMIDOR_FINAL = 1 THEN 1 ELSE 0 END\n"
        "       ELSE CASE WHEN ENF.SIMPLES_NACIONAL = 1 THEN 2 ELSE 0 END END ENQUADRAMENTO,\n"
        "  MC.SITUACAO_NFE SITUACAO_MDE, MC.TIPO_CONSULTA ESPECIE_MDE, MC.ARQUIVO_XML_INVALIDO ARQUIVO_XML_INVALIDO_MDE,\n"
        "  CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)\n"
        "       THEN 'Sim' ELSE 'Não' END MULTICTE,\n"
        "  COALESCE(E.DEDUZ_ICMS_PIS, 0) DEDUZ_ICMS_PIS, COALESCE(E.DEDUZ_ICMS_COFINS, 0) DEDUZ_ICMS_COFINS,\n"
        "  COALESCE(E.DEDUZ_FECP_BASE_PIS, 0) DEDUZ_FECP_BASE_PIS, COALESCE(E.DEDUZ_FECP_BASE_COFINS, 0) DEDUZ_FECP_BASE_COFINS\n"
        "FROM KORVA_MAT.NOTA_ENTRADA N\n"
        "  INNER JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
        "  INNER JOIN KORVA_FIS.PAIS PA ON PA.ID_PAIS = E.ID_PAIS\n"
        "  INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  INNER JOIN KORVA_FIN.INDICE IX ON IX.CODIGO_INDICE = N.CODIGO_INDICE\n"
        "  LEFT JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = N.CODIGO_FUNCIONARIO\n"
        "  LEFT JOIN KORVA_GER.EMPENHO EP ON EP.CODIGO_EMPENHO = N.CODIGO_EMPENHO\n"
        "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE ENF ON ENF.ID_ENTIDADE = FO.ID_ENTIDADE\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE ENC ON ENC.ID_ENTIDADE = CL.ID_ENTIDADE\n"
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = N.ID_PROPRIEDADE_RURAL\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CPR ON CPR.ID_CIDADE = PR.ID_CIDADE\n"
        "  LEFT JOIN KORVA_VEN.TRANSPORTADORA TR ON TR.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA\n"
        "  LEFT JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV BO ON BO.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV\n"
        "  LEFT JOIN KORVA_MAT.MODALIDADE_TRANSPORTE MT ON MT.ID_MODALIDADE_TRANSPORTE = N.ID_MODALIDADE_TRANSPORTE\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD\n"
        "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
        "  LEFT JOIN KORVA_FIS.CONTROLE_TIMBRADO CT ON CT.ID_CONTROLE_TIMBRADO = N.ID_CONTROLE_TIMBRADO\n"
        "  LEFT JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = N.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.CONTRATO CO ON CO.ID_CONTRATO = N.ID_CONTRATO\n"
        "  LEFT JOIN KORVA_FIS.V_TIPO_LIGACAO TL ON TL.CODIGO_TIPO_LIGACAO = N.CODIGO_TIPO_LIGACAO\n"
        "  LEFT JOIN KORVA_FIS.V_GRUPO_TENSAO GT ON GT.CODIGO_GRUPO_TENSAO = N.CODIGO_GRUPO_TENSAO\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CIO ON CIO.ID_CIDADE = N.ORIGEM_FRETE\n"
        "  LEFT JOIN KORVA_FIN.CIDADE CID ON CID.ID_CIDADE = N.DESTINO_FRETE\n"
        "  LEFT JOIN KORVA_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =\n"
        "       (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM KORVA_NFE.HISTORICO_MANIFESTO H2\n"
        "         WHERE H2.CHAVE_ACESSO = N.CHAVE_ACESSO_NFE)\n"
        "  LEFT JOIN KORVA_FIS.MDE_CONSULTARETORNO MC ON MC.ID_MDECONSULTARETORNO =\n"
        "       (SELECT MAX(M2.ID_MDECONSULTARETORNO) FROM KORVA_FIS.MDE_CONSULTARETORNO M2\n"
        "         WHERE M2.CHAVE = N.CHAVE_ACESSO_NFE)\n"
        "WHERE N.SEQUENCIAL_NOTA_ENTRADA > 0\n"
        "  AND (:CODIGO_EMPRESA = 0 OR N.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        "  AND N.CODIGO_EMPRESA IN (SELECT PE.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS PE)\n"
        "  AND N.ORIGEM IN ('M', 'D', 'R', 'A')\n"
        "  AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.DEVOLUCAO_CLIENTE DC\n"
        "                   WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)\n"
        "  AND (   (N.SITUACAO = 'A' AND :ABERTA = 'S')\n"
        "       OR (N.SITUACAO = 'D' AND :DIVERGENTE = 'S')\n"
        "       OR (N.SITUACAO = 'V' AND :ADVERTENCIA = 'S')\n"
        "       OR (N.SITUACAO = 'C' AND :CANCELADA = 'S')\n"
        "       OR (N.SITUACAO = 'R' AND :DENEGADA = 'S')\n"
        "       OR (N.SITUACAO = 'O' AND :AG_ANALISE = 'S')\n"
        "       OR (N.SITUACAO = 'L' AND :ANALISADO = 'S')\n"
        "       OR ((N.SITUACAO = 'F' OR N.DATA_BAIXA_DIVERGENCIA IS NOT NULL) AND :FECHADA = 'S'))\n"
        "  AND (COALESCE(C.UTILIZA_PERMISSAO_USUARIO, 0) = 0\n"
        "       OR EXISTS (SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO CU\n"
        "                   WHERE CU.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "                     AND UPPER(CU.USUARIO) = USER))\n"
        "  AND (:SEQUENCIAL_NOTA_ENTRADA IS NULL OR N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)\n"
        "/*FILTRO*/\n"
        "/* Other programs open this query only to show the details of one invoice: block CHAVE. */\n"
        "/*CHAVE(R) AND N.SEQUENCIAL_NOTA_ENTRADA = ::CHAVE CHAVE(R)*/\n"
        "/*DATA(I)*/ AND (:ELIMINAR_FILTRO_DATA = 1 OR N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL) /*DATA(F)*/\n");
}


// --- Update statements -----------------------------------------------------------------------------------

namespace {

// An SQL comment placed after the verb of the three write statements; it does not change what they
// do.
const QString kPrg = QStringLiteral("/*PRG #1753*/");

// Columns written by both statements, with how the value is written ("" = the field as it is).
struct Coluna
{
    const char *nome;
    const char *insere; // expression of the insert, "%1" = the parameter
    // Null in kSoInsercao, whose rows go into the insert alone. expressao reads the first
    // character of the form, so those rows must not be passed through it with this member.
    const char *altera; // expression of the update
};
// A column listed here goes into both statements, with a parameter of its own name. NULLIF turns a
// code of 0 into null, and COALESCE gives a missing amount 0.0. On update the access key is
// replaced only when IMPRIME_NOTA is 0 and the stored IMPORTADA is not '1'; otherwise the column
// is assigned its own value. IMPORTADA has no colon there, so the test reads the row as it was
// before the update.
const Coluna kColunas[] = {
    {"CODIGO_EMPRESA", "", ""},
    {"CODIGO_FORNECEDOR", "NULLIF(%1, 0)", ""},
    {"CODIGO_CLIENTE", "NULLIF(%1, 0)", "NULLIF(%1, 0)"},
    {"SEQUENCIAL_CATEGORIA_ENTRADA", "", ""},
    {"ID_PROPRIEDADE_RURAL", "", ""},
    {"CODIGO_FUNCIONARIO", "", ""},
    {"NOTA_ENTRADA", "", ""},
    {"SERIE", "", ""},
    {"ESPECIE", "", ""},
    {"ID_MODELO_DOCUMENTO_EFD", "", ""},
    {"CHAVE_ACESSO_NFE", "", "CASE WHEN COALESCE(:IMPRIME_NOTA, 0) = 0 AND COALESCE(IMPORTADA, '0') <> '1' THEN %1 ELSE CHAVE_ACESSO_NFE END"},
    {"DATA_EMISSAO", "", ""},
    {"DATA_ENTRADA", "", ""},
    {"DOCUMENTO", "", ""},
    {"NOTA_SAIDA", "", ""},
    {"NUMERO_COMPLEMENTO", "", ""},
    {"NOTA_COMPLEMENTO", "", ""},
    {"SERIE_COMPLEMENTO", "", ""},
    {"ID_CONTROLE_TIMBRADO", "", ""},
    {"ORIGEM", "", ""},
    {"SITUACAO", "", ""},
    {"CONFERIDA", "COALESCE(%1, 'N')", "COALESCE(%1, 'N')"},
    {"IMPORTADA", "", ""},
    {"OBSERVACOES", "", ""},
    {"INFORMACOES_ADICIONAIS_FISCO", "", ""},
    {"TOTAL_PRODUTOS", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"VALOR_SERVICO", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"DESCONTOS", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"DESPESAS_ACESSORIAS", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"FRETE", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"VALOR_IPI", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"SUBSTITUICAO_ICMS", "COALESCE(%1, 0.0)", "COALESCE(%1, 0.0)"},
    {"VALOR_IMPOSTO_IMPORTACAO", "", ""},
    {"VALOR_RESSARCIMENTO", "", "COALESCE(%1, 0.0)"},
    {"QBCMONORETEN", "", ""},
    {"VICMSMONORETEN", "", ""},
    {"VALOR_TOTAL", "", "COALESCE(%1, 0.0)"},
    {"CODIGO_INDICE", "", ""},
    {"CODIGO_EMPENHO", "", ""},
    {"CODIGO_OBJETO_CUSTO", "", ""},
    {"RATEIO_MANUAL", "", ""},
    {"TIPO_DOCUMENTOS_RELACIONADOS", "", ""},
    {"TIPO_FRETE", "", ""},
    {"SEQUENCIAL_TRANSPORTADORA", "", ""},
    {"ID_MODALIDADE_TRANSPORTE", "", ""},
    {"PLACA_VEICULO", "", ""},
    {"UF_PLACA", "", ""},
    {"UF_DESTINO", "", ""},
    {"PESO_BRUTO", "", ""},
    {"PESO_LIQUIDO", "", ""},
    {"ESPECIE_VOLUMES", "", ""},
    {"QUANTIDADE_VOLUMES", "", ""},
    {"ORIGEM_FRETE", "", ""},
    {"DESTINO_FRETE", "", ""},
    {"ID_BOLETIM_OCORRENCIA_DEV", "", ""},
    {"ID_RECEPCAO_PRODUTO", "", ""},
    {"ID_ORDEM_COMPRA_ANIMAL", "", ""},
    {"ID_CONTRATO", "", ""},
    {"SEQUENCIAL_TITULO_PAGAR", "", ""},
    {"VENCIMENTO_PARCELA", "", ""},
    {"ID_CONTA_CORRENTE_AGENTE", "", ""},
    {"ID_CONTA_CORRENTE_ENTIDADE", "", ""},
    {"FORMA_PAGAMENTO", "", ""},
    {"REGRA_FINANCEIRA_DEVOLUCAO", "", ""},
    {"CODIGO_TIPO_LIGACAO", "", ""},
    {"CODIGO_GRUPO_TENSAO", "", ""},
    {"VERSAO_REGISTRO", "", ""},
};
// Written once, when the row is created; the update statement leaves these columns as they are. A
// null SENHA is stored as 0.
const Coluna kSoInsercao[] = {
    {"SEQUENCIAL_NOTA_ENTRADA", "", nullptr},
    {"SENHA", "COALESCE(%1, 0)", nullptr},
    {"VOUCHER", "", nullptr},
    {"VOUCHER_UTILIZADO", "", nullptr},
};
// The write-off of a divergence belongs to an invoice that already exists, so a new row is
// inserted without these columns.
const char *const kSoAlteracao[] = {"USUARIO_BAIXA_DIVERGENCIA", "DATA_BAIXA_DIVERGENCIA", "JUSTIFICATIVA_BAIXA_DIVERGEN"};

// An empty form returns the parameter alone. "COALESCE(%1, 0.0)" with ":FRETE" gives
// "COALESCE(:FRETE, 0.0)". The form must not be null.
QString expressao(const char *forma, const QString &parametro)
{
    return *forma ? QString::fromLatin1(forma).arg(parametro) : parametro;
}

} // namespace

QString SQLInsereNotaEntrada()
{
    QStringList nomes, valores;
    // Name and value are appended in one step, which keeps the column list and the VALUES list in
    // the same order and of the same length.
    auto add = [&](const Coluna &c) {
        nomes << QString::fromLatin1(c.nome);
        valores << expressao(c.insere, QLatin1Char(':') + QString::fromLatin1(c.nome));
    };
    for (const Coluna &c : kSoInsercao)
        add(c);
    for (const Coluna &c : kColunas)
        add(c);
    // The arg overload with several strings fills the three places in one pass, so the inserted
    // lists are not searched again for place markers.
    return QStringLiteral("INSERT %1 INTO KORVA_MAT.NOTA_ENTRADA\n  (%2)\nVALUES\n  (%3)")
        .arg(kPrg, nomes.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

QString SQLAlteraNotaEntrada()
{
    // Builds "COLUMN = expression" for the shared columns and then for the write-off columns. The
    // WHERE finds the row by its old key and old version, a null version counting as 0. For a
    // record read with version 3 that BeforePost raised to 4, the statement sets 4 where 3 is
    // stored; if another save came first, it matches no row.
    QStringList sets;
    for (const Coluna &c : kColunas)
        sets << QString::fromLatin1(c.nome) + QStringLiteral(" = ") + expressao(c.altera, QLatin1Char(':') + QString::fromLatin1(c.nome));
    for (const char *c : kSoAlteracao)
        sets << QString::fromLatin1(c) + QStringLiteral(" = :") + QString::fromLatin1(c);
    return QStringLiteral("UPDATE %1 KORVA_MAT.NOTA_ENTRADA SET\n  %2\n"
                          "WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA\n"
                          "  AND COALESCE(VERSAO_REGISTRO, 0) = COALESCE(:OLD_VERSAO_REGISTRO, 0)")
        .arg(kPrg, sets.join(QStringLiteral(",\n  ")));
}

QString SQLExcluiNotaEntrada()
{
    // The row is found by its old key alone; the version takes no part here. BeforeDelete decides
    // beforehand whether the invoice may go.
    return QStringLiteral("DELETE %1 FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA").arg(kPrg);
}

// Kept apart from PreparaNotaEntrada so that an update object can be given its statements without
// a query being prepared.
void PreparaUpdNotaEntrada(dataset::UpdateSQL &update)
{
    update.InsertSQL().SetText(SQLInsereNotaEntrada());
    update.ModifySQL().SetText(SQLAlteraNotaEntrada());
    update.DeleteSQL().SetText(SQLExcluiNotaEntrada());
}

// Leaves the query closed and ready, with values that filter by nothing but the company: the eight
// situations are S, the date filter is switched off and no single invoice is asked for. An
// `empresa` of 0 means all the companies permitted to the user. A caller that wants less changes
// the parameters before opening.
void PreparaNotaEntrada(dataset::Query &query, dataset::UpdateSQL &update, double empresa)
{
    query.Close();
    // The text goes in before the parameters are set, since it is the text that names them.
    query.SQL().SetText(SQLNotaEntrada());
    query.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
    for (const char *f : {"ABERTA", "DIVERGENTE", "ADVERTENCIA", "CANCELADA", "DENEGADA", "AG_ANALISE", "ANALISADO", "FECHADA"})
        query.ParamByName(QString::fromLatin1(f)).SetAsString(QStringLiteral("S"));
    // Null makes ":SEQUENCIAL_NOTA_ENTRADA IS NULL" true, which switches this filter off. A 0
    // would instead look for an invoice numbered 0 and find nothing, as the statement asks for
    // sequentials above 0.
    query.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Clear();
    // BeforeOpen reads 0 as "no single invoice" and opens the list form of the statement.
    query.ParamByName(QStringLiteral("CHAVE")).SetAsFloat(0);
    query.ParamByName(QStringLiteral("DATA_INICIAL")).Clear();
    query.ParamByName(QStringLiteral("DATA_FINAL")).Clear();
    // With 1 the date condition holds for any invoice, so the two null dates above do not exclude
    // rows.
    query.ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetAsInteger(1);
    // Posted changes stay in the dataset's cache until they are applied, and `update` then
    // supplies the statements. It is handed over by address, so it has to live as long as the
    // query uses it.
    query.SetCachedUpdates(true);
    PreparaUpdNotaEntrada(update);
    query.SetUpdateObject(&update);
}

// Used by BeforePost when its version check matches no row. The conversion to qint64 prints the
// plain number: as a double, 1234567 would come out as 1.23457e+06.
QString MensagemNotaAlteradaPorOutroUsuario(double sequencialNotaEntrada)
{
    return QStringLiteral("A Nota de Entrada (sequencial %1) foi alterada ou excluída por outro usuário depois de aberta nesta tela. "
                          "Suas alterações não foram gravadas: reabra a nota para ver os dados atuais e refaça as alterações.")
        .arg(qint64(sequencialNotaEntrada));
}

QString MensagemNotaDuplicada()
{
    return QStringLiteral("Já existe uma Nota Fiscal lançada com os mesmos dados (Número, Série, Espécie, Origem e %1). "
                          "Não é permitido gravar a Nota Fiscal em duplicidade.")
        .arg(QStringLiteral("Fornecedor/Cliente"));
}

// --- Origin of a complement ------------------------------------------------------------------------------

TRetornoNFOrigem BuscaNFOrigem(db::Connection &c, const TRetornoNFOrigem &NF)
{
    // Follows complements back to the invoice they complete. Each turn searches for the number and
    // series in the complement pair of `atual`, then makes the invoice found the new `atual`. If
    // 30 complements 20 and 20 complements 10, a start at 30 finds 20, then 10, and returns 10
    // once no further invoice matches. When the first search finds nothing, the input comes back
    // unchanged.
    TRetornoNFOrigem atual = NF;
    // Seeded with the starting invoice, so that a chain leading back to it stops as well. Without
    // this set two invoices that complement each other would keep the loop running for ever.
    QSet<qint64> visitadas{qint64(NF.sequencial_nota_entrada)};
    while (true) {
        Params p;
        p.set(QStringLiteral("EMPRESA"), atual.codigo_empresa, db::ParamType::Float);
        p.set(QStringLiteral("NOTA"), atual.Nota_Complemento, db::ParamType::Float);
        p.set(QStringLiteral("SERIE"), atual.Serie_Complemento, db::ParamType::String);
        // The partner code is compared with the supplier or the customer according to DEVOLUCAO.
        // Both come from the invoice reached last, so a chain may pass from a return to an
        // ordinary invoice and still compare the right column.
        p.set(QStringLiteral("PARCEIRO"), atual.cod_cli_for, db::ParamType::Float);
        p.set(QStringLiteral("DEVOLUCAO"), atual.devolucao, db::ParamType::Integer);
        const db::ResultSet r = c.query(
            QStringLiteral("SELECT N.CODIGO_EMPRESA, N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.SERIE, N.NOTA_COMPLEMENTO, N.SERIE_COMPLEMENTO,\n"
                           "       CASE WHEN COALESCE(C.DEVOLUCAO, 0) = 0 THEN N.CODIGO_FORNECEDOR ELSE N.CODIGO_CLIENTE END COD_CLI_FOR,\n"
                           "       COALESCE(C.DEVOLUCAO, 0) DEVOLUCAO\n"
                           "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
                           "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                           " WHERE N.CODIGO_EMPRESA = :EMPRESA AND N.NOTA_ENTRADA = :NOTA AND N.SERIE = :SERIE\n"
                           "   AND ((:DEVOLUCAO = 0 AND N.CODIGO_FORNECEDOR = :PARCEIRO) OR (:DEVOLUCAO <> 0 AND N.CODIGO_CLIENTE = :PARCEIRO))\n"
                           " ORDER BY N.SEQUENCIAL_NOTA_ENTRADA"),
            p);
        if (r.isEmpty())
            return atual;
        // Several invoices can share number, series and partner; the ORDER BY makes row 0 the one
        // with the lowest sequential, so the walk gives the same result each time.
        const qint64 chave = r.value(0, QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).toLongLong();
        if (visitadas.contains(chave))
            return atual; // a cycle of complements: the walk ends at the last invoice not yet seen
        visitadas.insert(chave);
        atual.codigo_empresa = r.value(0, QStringLiteral("CODIGO_EMPRESA")).toDouble();
        atual.sequencial_nota_entrada = double(chave);
        atual.Nota_Entrada = r.value(0, QStringLiteral("NOTA_ENTRADA")).toDouble();
        atual.Serie = r.value(0, QStringLiteral("SERIE")).toString();
        // The pair that drives the next turn. The whole of `atual` has to be replaced together,
        // since the next search combines company, partner and kind with this pair.
        atual.Nota_Complemento = r.value(0, QStringLiteral("NOTA_COMPLEMENTO")).toDouble();
        atual.Serie_Complemento = r.value(0, QStringLiteral("SERIE_COMPLEMENTO")).toString();
        atual.cod_cli_for = r.value(0, QStringLiteral("COD_CLI_FOR")).toDouble();
        atual.devolucao = r.value(0, QStringLiteral("DEVOLUCAO")).toInt();
    }
}


// --- The record's handlers -------------------------------------------------------------------------------

namespace {

// A column the query does not have reads as null, exactly like an empty one. The rules can
// therefore run on a query with fewer columns, but a misspelt name gives no error and simply looks
// empty.
QVariant valor(const DataSet &ds, const char *campo)
{
    const dataset::Field *f = ds.FindField(QString::fromLatin1(campo));
    return f ? f->Value() : QVariant();
}
// The value from before the edit, null for a missing field. BeforePost compares it with the
// current value to tell a closing from a later edit of a closed invoice, and to find the version
// that was read.
QVariant antigo(const DataSet &ds, const char *campo)
{
    const dataset::Field *f = ds.FindField(QString::fromLatin1(campo));
    return f ? f->OldValue() : QVariant();
}
void define(DataSet &ds, const char *campo, const QVariant &v)
{
    ds.FieldByName(QString::fromLatin1(campo)).SetValue(v);
}
// A text of spaces counts as empty, but a 0 does not, since its text is "0". For this reason codes
// are mostly tested with numero() against 0 and texts with this function.
bool vazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}
// Null and text that is not a number both give 0, so a missing code and a code of 0 are the same
// to the rules.
double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}
QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
// Fixed notation without decimals: 1234567 gives "1234567", where the default format would switch
// to an exponent.
QString numeroTexto(double n)
{
    return QString::number(n, 'f', 0);
}
// A value as the user typed it: a whole number without decimals.
QString comoDigitado(const QVariant &v)
{
    // 1500.0 gives "1500", 12.5 gives "12.5" and "A1" stays "A1". A text that reads as a whole
    // number passes through the number too, so "007" becomes "7".
    if (v.isNull())
        return QString();
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok && d == double(qint64(d)) ? numeroTexto(d) : v.toString();
}

// Refusals: the message (error or warning icon, OK) and the silent abort.
[[noreturn]] void recusa(const QString &mensagem, core::TMsgDlgType tipo = core::mtError)
{
    // The message comes first because Abort leaves by an exception: neither this function nor the
    // caller's next statement runs afterwards. Focus or tab changes therefore have to be made
    // before the refusal, which is why some steps of BeforePost call MessageDlg and Abort
    // themselves.
    MessageDlg(mensagem, tipo, core::mbOK);
    Abort();
}
[[noreturn]] void advertencia(const QString &mensagem)
{
    MessageBox(mensagem, QStringLiteral(".:: Advertência ::."), core::MB_OK | core::MB_ICONWARNING);
    Abort();
}

// A row not in the database yet: being inserted, or inserted in the cache by a save that failed and
// put it back into edit.
bool inserindo(const DataSet &ds)
{
    return ds.State() == dataset::dsInsert || ds.UpdateStatus() == dataset::usInserted;
}

// The category columns the rules read.
struct Categoria
{
    // Stays false for a null or unknown category, and the flags then stay 0. A test such as
    // `devolucao != 1` is true in that state, so rules that need a real category ask for `existe`
    // first.
    bool existe = false;
    int devolucao = 0, exigeOrdemAnimais = 0, ativa = 0, imprimeNota = 0, complemento = 0, solicitaRecepcao = 0;
    int utilizaPermissao = 0, possuiRecepcaoFisica = 0, informarEquipamento = 0;
    QString atualizaEstoque, nome;
};
// Reads the category from its table rather than from the record's joined columns, which belong to
// the category the invoice had when it was read. A null sequence skips the query.
Categoria leCategoria(db::Connection &c, const QVariant &sequencial)
{
    Categoria cat;
    if (sequencial.isNull())
        return cat;
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT COALESCE(DEVOLUCAO, 0) DEVOLUCAO, COALESCE(EXIGE_ORDEM_COMPRA_ANIMAIS, 0) EXIGE, COALESCE(ATIVA, 0) ATIVA,\n"
                       "       COALESCE(IMPRIME_NOTA_DEVOLUCAO, 0) IMPRIME, COALESCE(NOTA_COMPLEMENTO, 0) COMPLEMENTO,\n"
                       "       COALESCE(SOLICITA_NUMERO_RECEPCAO, 0) RECEPCAO, COALESCE(UTILIZA_PERMISSAO_USUARIO, 0) PERMISSAO,\n"
                       "       COALESCE(POSSUI_RECEPCAO_FISICA, 0) FISICA, COALESCE(INFORMAR_EQUIPAMENTO_ITEM, 0) EQUIPAMENTO,\n"
                       "       ATUALIZA_ESTOQUE_ENTRADA, DESCRICAO\n"
                       "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
        Params{}.set(QStringLiteral("C"), sequencial.toDouble(), db::ParamType::Float));
    if (r.isEmpty())
        return cat;
    cat.existe = true;
    // Columns are read by position, so the order of the SELECT and of these lines must change
    // together. The flags arrive as 0 when null; the stock flag and the description have no
    // COALESCE and read as an empty text.
    cat.devolucao = r.value(0, 0).toInt();
    cat.exigeOrdemAnimais = r.value(0, 1).toInt();
    cat.ativa = r.value(0, 2).toInt();
    cat.imprimeNota = r.value(0, 3).toInt();
    cat.complemento = r.value(0, 4).toInt();
    cat.solicitaRecepcao = r.value(0, 5).toInt();
    cat.utilizaPermissao = r.value(0, 6).toInt();
    cat.possuiRecepcaoFisica = r.value(0, 7).toInt();
    cat.informarEquipamento = r.value(0, 8).toInt();
    cat.atualizaEstoque = r.value(0, 9).toString();
    // Cut to 40 characters, like NOME_CATEGORIA in the main statement; the name is used in a
    // message.
    cat.nome = r.value(0, 10).toString().left(40);
    return cat;
}

bool existe(db::Connection &c, const QString &sql, const Params &p)
{
    // Only the presence of a row counts, so callers select the constant 1. The parameters in `p`
    // have to cover the names used in `sql`.
    return !c.query(sql, p).isEmpty();
}

Params comChave(const DataSet &ds)
{
    // The starting set for statements that name the invoice :S. It is returned by value, and a
    // caller adds its own parameters to its copy.
    return Params{}.set(QStringLiteral("S"), numero(valor(ds, "SEQUENCIAL_NOTA_ENTRADA")), db::ParamType::Float);
}

// The rules read and write on the connection of the record's own query, the one whose transaction the
// save holds (not on whichever database is registered as "Data_Base").

// The partner's entity is inactive (its table and key column given; no entity counts as inactive).
bool parceiroInativo(db::Connection &c, const char *tabela, const char *chave, const QVariant &codigo)
{
    // Table and column names cannot be bound as parameters, so they go into the text; BeforePost
    // passes them from its constant table. The code itself is bound. When the join finds no row
    // the scalar is null, which converts to 0 and so answers "inactive".
    const QVariant ativa = c.scalar(QStringLiteral("SELECT E.ATIVA FROM %1 P, KORVA_VEN.ENTIDADE E WHERE P.%2 = :C AND E.ID_ENTIDADE = P.ID_ENTIDADE")
                                        .arg(QLatin1String(tabela), QLatin1String(chave)),
                                    Params{}.set(QStringLiteral("C"), codigo.toDouble(), db::ParamType::Float));
    return ativa.toInt() == 0;
}

int paisEmpresa(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT CODIGO_PAIS_EMPRESA FROM KORVA.CONFIG_KORVA")).toInt();
}

// The company of the database session, used when the list has none selected.
double empresaAtual(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL")).toDouble();
}

} // namespace

NotaEntradaRegistro::NotaEntradaRegistro(ContextoNotaEntrada contexto) : m_ctx(std::move(contexto))
{
    // The context was moved in and is kept by value, so whatever its callbacks capture has to live
    // as long as this object.
    registraMensagemNotaDuplicada();
}

void NotaEntradaRegistro::anexa(dataset::Query &query)
{
    // The handlers below capture `this`, so the object must outlive the events of the query.
    // Assigning them replaces handlers set earlier on the same query. The pointer also gives
    // conn() its connection, which makes this call a condition for the other methods that read the
    // database.
    m_query = &query;
    query.BeforeOpen = [this](DataSet &ds) { BeforeOpen(ds); };
    query.AfterOpen = [this](DataSet &ds) { AfterOpen(ds); };
    query.AfterInsert = [this](DataSet &ds) { AfterInsert(ds); };
    query.BeforePost = [this](DataSet &ds) { BeforePost(ds); };
    query.AfterPost = [this](DataSet &ds) { AfterPost(ds); };
    query.BeforeDelete = [this](DataSet &ds) { BeforeDelete(ds); };
    query.AfterScroll = [this](DataSet &ds) { AfterScroll(ds); };
}

db::Connection &NotaEntradaRegistro::conn() const
{
    // Fails with an exception instead of using some other connection, because the rules must see
    // the uncommitted rows and hold the locks of the save's own transaction.
    if (!m_query)
        throw core::Exception(QStringLiteral("NotaEntradaRegistro: nenhuma consulta anexada"));
    return m_query->connection();
}

double NotaEntradaRegistro::empresaDaLista() const
{
    // Without the callback the answer is 0, which the callers read as "no company selected" and
    // replace by the session's company where they need one.
    return m_ctx.empresaSelecionada ? m_ctx.empresaSelecionada() : 0.0;
}
bool NotaEntradaRegistro::visivel() const
{
    // No callback means there is no window: the record then counts as not visible, foca does
    // nothing, and a mismatched access key is reported without stopping the save.
    return m_ctx.detalheVisivel && m_ctx.detalheVisivel();
}
bool NotaEntradaRegistro::fechada() const
{
    // No callback counts as not closed, so the rules guarded by !fechada() do apply in that case.
    return m_ctx.notaFechada && m_ctx.notaFechada();
}
void NotaEntradaRegistro::foca(const QString &controle) const
{
    // Focus is moved only in a visible window, so the rules can call this without asking where
    // they are running.
    if (visivel() && m_ctx.focaControle)
        m_ctx.focaControle(controle);
}

void NotaEntradaRegistro::BeforeOpen(DataSet &ds)
{
    // The cast relies on anexa, which connects this handler to a Query and to nothing else.
    auto &q = static_cast<dataset::Query &>(ds);
    const dataset::Param *chave = q.FindParam(QStringLiteral("CHAVE"));
    // A CHAVE other than 0 asks for a single invoice. With 1234 the DATA block is switched off and
    // the CHAVE block on; with 0 or null it is the other way round. A query without that parameter
    // is treated as a list.
    const bool umaNota = chave && numero(chave->Value()) != 0;
    globals::AlternaBlocosSQL(q, {QStringLiteral("DATA")}, false);
    if (!umaNota)
        globals::AlternaBlocosSQL(q, {QStringLiteral("DATA")}, true);
    // Both blocks are set on each open, because the statement keeps the form it was left in by the
    // previous one: a query used for one invoice can be opened as a list next.
    globals::AlternaBlocosSQL(q, {QStringLiteral("CHAVE")}, umaNota);
    if (dataset::Param *s = q.FindParam(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))) {
        // A null value carries no type of its own, so the type and direction are stated before the
        // statement is sent.
        s->SetDataType(dataset::ftFloat);
        s->SetParamType(dataset::ptInput);
    }
}

void NotaEntradaRegistro::AfterOpen(DataSet &ds)
{
    if (m_ctx.telaChamadaNotaEntrada && m_ctx.abreListaEmpresas)
        m_ctx.abreListaEmpresas();
    // Everything company-dependent below uses the company chosen in the list, or the session's
    // when none is chosen.
    const double selecionada = empresaDaLista();
    const double empresa = selecionada > 0 ? selecionada : empresaAtual(conn());
    if (m_ctx.abreParametrosEmpresa)
        m_ctx.abreParametrosEmpresa(empresa);
    // Only under this country code does the invoice number take a mask, and the mask comes from
    // the parameters of the company found above. A company without a parameter row gives an empty
    // text, which leaves the field without a mask.
    if (paisEmpresa(conn()) == 5860) {
        const QString mascara = texto(conn().scalar(
            QStringLiteral("SELECT MASCARA_NUMERO_DOCUMENTO FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
            Params{}.set(QStringLiteral("E"), empresa, db::ParamType::Float)));
        if (dataset::Field *f = ds.FindField(QStringLiteral("NOTA_ENTRADA"))) {
            f->SetDisplayFormat(mascara);
            f->SetEditMask(mascara);
        }
    }
    // Display formats touch what is shown, not the stored value. FindField lets a query that lacks
    // one of these columns open all the same.
    for (const char *c : {"TOTAL_PRODUTOS", "DESCONTOS", "FRETE", "DESPESAS_ACESSORIAS", "VALOR_TOTAL", "VALOR_IPI", "VALOR_SERVICO", "VALOR_TITULO"})
        if (dataset::Field *f = ds.FindField(QString::fromLatin1(c)))
            f->SetDisplayFormat(QStringLiteral("###,###,##0.00"));
    for (const char *c : {"SUBSTITUICAO_ICMS", "PESO_BRUTO", "PESO_LIQUIDO", "QUANTIDADE_VOLUMES"})
        if (dataset::Field *f = ds.FindField(QString::fromLatin1(c)))
            f->SetDisplayFormat(QStringLiteral(",0.00"));
    if (dataset::Field *f = ds.FindField(QStringLiteral("CHAVE_ACESSO_NFE")))
        f->SetEditMask(QString::fromLatin1(fiscal::MascaraChaveAcesso));
    // A refused date names the field as the header shows it.
    for (const auto &[campo, legenda] : {std::pair{"DATA_ENTRADA", "Data Entrada"}, std::pair{"DATA_EMISSAO", "Data Emissão"}})
        if (dataset::Field *f = ds.FindField(QString::fromLatin1(campo)))
            f->SetDisplayLabel(QString::fromUtf8(legenda));
}

void NotaEntradaRegistro::AfterScroll(DataSet &ds)
{
    // Runs when the current record changes, so the key indicator follows the invoice shown. A null
    // IMPORTADA counts as not imported.
    if (m_ctx.chaveValidaVisivel)
        m_ctx.chaveValidaVisivel(texto(valor(ds, "IMPORTADA")) == QLatin1String("1"));
}

// Fills a new invoice so that it can be shown and pass the rules before anything is saved. Columns
// that the main statement obtains by joins, such as the company's name and state, are set by hand,
// since a new row has not been through that statement.
void NotaEntradaRegistro::AfterInsert(DataSet &ds)
{
    db::Connection &c = conn();
    define(ds, "TIPO_FRETE", QStringLiteral("C"));
    define(ds, "TOTAL_PRODUTOS", 0);
    define(ds, "VALOR_SERVICO", 0);
    define(ds, "VALOR_TOTAL", 0);
    // The key is taken from the sequence now and not at the save, so queries that exclude the
    // invoice itself by its key already have a value. An insert that is cancelled leaves a gap in
    // the numbers.
    define(ds, "SEQUENCIAL_NOTA_ENTRADA", c.scalar(QStringLiteral("SELECT KORVA_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL ")));
    const double selecionada = empresaDaLista();
    // The company must be known before the query below, which reads its name, state and country.
    const double empresa = selecionada != 0 ? selecionada : empresaAtual(conn());
    define(ds, "CODIGO_EMPRESA", empresa);
    const db::ResultSet e = c.query(QStringLiteral("SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM KORVA_FIS.EMPRESA E, KORVA_FIS.PAIS P "
                                                   "WHERE P.ID_PAIS = E.ID_PAIS AND E.CODIGO_EMPRESA = :E"),
                                    Params{}.set(QStringLiteral("E"), empresa, db::ParamType::Float));
    // When the company or its country is not found these fields stay empty and no series is
    // proposed.
    if (!e.isEmpty()) {
        define(ds, "RAZAO_SOCIAL_EMPRESA", e.value(0, 0));
        define(ds, "UF_EMPRESA", e.value(0, 1));
        define(ds, "CODIGO_PAIS", e.value(0, 2));
        // Under this country code the series starts as "A"; the user can still change it.
        if (e.value(0, 2).toInt() == 598)
            define(ds, "SERIE", QStringLiteral("A"));
    }
    define(ds, "CONFERIDA", QStringLiteral("N"));
    // The date comes from the database server, not from the workstation's clock, and the time is
    // cut to the start of the day. The date filter and the comparisons by day then treat it like a
    // date typed by hand.
    define(ds, "DATA_ENTRADA", c.serverDateTime().date().startOfDay());
    // The sequence's next value on the record's own connection (the global routine's connection belongs to the
    // main thread).
    define(ds, "SENHA", double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_SENHA_NOTA"))));
    for (const char *z : {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        define(ds, z, 0);
    // Letter and description are set together, because the description is computed by the main
    // statement and does not follow the letter by itself.
    define(ds, "SITUACAO", QStringLiteral("A"));
    define(ds, "DESCRICAO_SITUACAO", QStringLiteral("ABERTA"));
    // M is one of the four origins the main statement lists. BeforePost may turn it into D for a
    // new return that prints its own invoice.
    define(ds, "ORIGEM", QStringLiteral("M"));
    define(ds, "TRANSFERENCIA", 0);
    define(ds, "CODIGO_INDICE", 1);
    define(ds, "IMPORTADA", QStringLiteral("0"));
    define(ds, "TIPO_DOCUMENTOS_RELACIONADOS", QStringLiteral("NE"));
    define(ds, "RATEIO_MANUAL", QStringLiteral("0"));
    define(ds, "VOUCHER", QStringLiteral("0"));
    define(ds, "VOUCHER_UTILIZADO", QStringLiteral("0"));
    define(ds, "VALOR_RESSARCIMENTO", 0);
    if (m_ctx.habilitaFornecedor)
        m_ctx.habilitaFornecedor();
}

// Runs the rules in order on the save's connection; the first refusal ends the save. Order matters
// because some steps write to the record and later ones read the result: step 13 may clear the
// access key before the search for its duplicates, step 21 may cancel the invoice, step 22
// replaces its number and step 28 its entry date. The version is raised last, when the other rules
// have passed.
void NotaEntradaRegistro::BeforePost(DataSet &ds)
{
    db::Connection &c = conn();
    // Taken once at the start. It also holds for a row whose earlier save failed, so a second
    // attempt follows the rules of a new invoice and skips the check against the stored version.
    const bool novo = inserindo(ds);
    const QString situacaoAntes = texto(antigo(ds, "SITUACAO"));
    // True for the change to F, not for the state F: an edit of an invoice that was already F is
    // not a closing, while a new one saved directly as F is. The answer is fixed here, so step 21
    // turning the situation into C does not alter it for step 30.
    const bool fechando = texto(valor(ds, "SITUACAO")) == QLatin1String("F") && (novo || situacaoAntes != QLatin1String("F"));

    // 1. imported by the accounting API
    if (!valor(ds, "IMPORTACAO_BRENVIKA_API").isNull())
        recusa(QStringLiteral("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o cadastro de "
                              "Manutenção Nota Entrada! "));
    // 2. key cancelled or unknown at the tax authority
    {
        // Without the callback the situation is an empty text. The key's situation matters only
        // when the record carries a key.
        const QString situacao = m_ctx.erroChaveAcessoSefaz ? m_ctx.erroChaveAcessoSefaz().trimmed() : QString();
        const QString chave = texto(valor(ds, "CHAVE_ACESSO_NFE")).trimmed();
        if (situacaoChaveImpedeGravacao(situacao) && !chave.isEmpty())
            recusa(QStringLiteral("Não é permitido gravar essa Nota com a Chave de acesso ") + chave + QStringLiteral(" pois ela se encontra com a situação ") +
                   situacao + QStringLiteral(", na SEFAZ! Por favor,verifique! "));
    }
    // 3. producer series
    if (m_ctx.vNFE_Produtor_Rural && !vazio(valor(ds, "SERIE"))) {
        // Both limits are included: 920 and 969 pass, 919 and 970 are refused, and so is a series
        // such as "A" that is not a number. An empty series does not reach this test.
        bool ok = false;
        const double serie = texto(valor(ds, "SERIE")).trimmed().toDouble(&ok);
        if (!ok || serie < 920 || serie > 969)
            recusa(QStringLiteral("Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique configuração nos "
                                  "Parametros Comerciais, aba Faturamento!"));
    }
    // 4. partner
    // The import's flag is read as the save runs: the window's copy is taken when it shows.
    if (!m_ctx.vNotaImportadaXML && !vNotaImportadaXML && vazio(ds.FieldByName(m_ctx.campoParceiro).Value()))
        recusa(QStringLiteral("Informe o ") + m_ctx.legendaParceiro + QStringLiteral(" para prosseguir com o cadastro da Nota de Entrada"));
    // 5. duplicates: an exact one is refused; one differing only in the letter case of the species asks
    {
        // A supplier code of 0 or null makes the customer the partner. The lock and the count
        // below use the same choice; if they differed, the lock would protect another partner than
        // the one searched.
        const bool semFornecedor = numero(valor(ds, "CODIGO_FORNECEDOR")) == 0;
        Params p;
        p.set(QStringLiteral("EMPRESA"), numero(valor(ds, "CODIGO_EMPRESA")), db::ParamType::Float);
        p.set(QStringLiteral("PARCEIRO"), numero(valor(ds, semFornecedor ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR")), db::ParamType::Float);
        p.set(QStringLiteral("NUMERO"), numero(valor(ds, "NOTA_ENTRADA")), db::ParamType::Float);
        p.set(QStringLiteral("SERIE"), texto(valor(ds, "SERIE")), db::ParamType::String);
        p.set(QStringLiteral("ESPECIE"), texto(valor(ds, "ESPECIE")), db::ParamType::String);
        p.set(QStringLiteral("ESPECIE_MAIUSCULA"), texto(valor(ds, "ESPECIE")).toUpper(), db::ParamType::String);
        p.set(QStringLiteral("ORIGEM"), texto(valor(ds, "ORIGEM")), db::ParamType::String);
        p.set(QStringLiteral("S"), numero(valor(ds, "SEQUENCIAL_NOTA_ENTRADA")), db::ParamType::Float);
        // With a rural property set, only invoices of that property compete, so one partner may
        // use the same number on two properties. Without one, the property plays no part in the
        // search.
        const bool comPropriedade = !valor(ds, "ID_PROPRIEDADE_RURAL").isNull();
        p.set(QStringLiteral("PROPRIEDADE"), numero(valor(ds, "ID_PROPRIEDADE_RURAL")), db::ParamType::Float);
        // Under the lock of the partner, number and series inside the save's transaction: of clerks saving one
        // invoice at once, the next one checks once the first has committed and is refused.
        travaNaTransacao(c, numero(valor(ds, "CODIGO_EMPRESA")),
                         ChaveTravaNotaDigitada(semFornecedor, numero(valor(ds, semFornecedor ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR")),
                                                numero(valor(ds, "NOTA_ENTRADA")), texto(valor(ds, "SERIE"))));
        // TOTAL counts invoices that match with the species in upper case, IGUAIS those whose
        // species is also spelt alike. With "NF" stored, typing "nf" gives 1 and 0 and leads to
        // the question; typing "NF" gives 1 and 1 and is refused. The last condition keeps an
        // invoice being edited from matching itself.
        const QString sql =
            QStringLiteral("SELECT COUNT(*) TOTAL, COALESCE(SUM(CASE WHEN COALESCE(ESPECIE, '') = COALESCE(:ESPECIE, '') THEN 1 ELSE 0 END), 0) IGUAIS\n"
                           "  FROM KORVA_MAT.NOTA_ENTRADA\n"
                           " WHERE CODIGO_EMPRESA = :EMPRESA AND %1 = :PARCEIRO\n"
                           "   AND COALESCE(NOTA_ENTRADA, 0) = :NUMERO AND COALESCE(SERIE, '') = COALESCE(:SERIE, '')\n"
                           "   AND COALESCE(UPPER(ESPECIE), '') = COALESCE(:ESPECIE_MAIUSCULA, '') AND COALESCE(ORIGEM, '') = COALESCE(:ORIGEM, '')\n"
                           "   AND SEQUENCIAL_NOTA_ENTRADA <> :S%2")
                .arg(semFornecedor ? QStringLiteral("CODIGO_CLIENTE") : QStringLiteral("CODIGO_FORNECEDOR"),
                     comPropriedade ? QStringLiteral(" AND ID_PROPRIEDADE_RURAL = :PROPRIEDADE") : QString());
        const db::ResultSet r = c.query(sql, p);
        // Tested before TOTAL because an exact duplicate is counted in both columns, and would
        // otherwise only raise the question.
        if (r.value(0, 1).toInt() > 0)
            recusa(MensagemNotaDuplicada());
        if (r.value(0, 0).toInt() > 0 &&
            MessageDlg(QStringLiteral("Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres em maiúsculo ou "
                                      "minúsculo no campo \"Espécie\".\rDeseja realmente gravar essa Nota Fiscal?"),
                       core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
            Abort();
    }
    // 6.-9. inactive partners, carrier and requester
    {
        // One row for each partner kind: the record's code and name fields, the table and key
        // column to look in, and the refusal. A further kind needs just another row, provided its
        // table has ID_ENTIDADE.
        struct Inativo
        {
            const char *codigo, *nome, *tabela, *chave, *mensagem;
        };
        const Inativo inativos[] = {
            {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "KORVA_MAT.FORNECEDOR", "CODIGO_FORNECEDOR",
             "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
            {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "KORVA_FIN.CLIENTE", "CODIGO_CLIENTE",
             "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
            {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "KORVA_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA",
             "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
            {"CODIGO_FUNCIONARIO", "NOME", "KORVA_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO",
             "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
        };
        for (const Inativo &i : inativos) {
            const QVariant codigo = valor(ds, i.codigo);
            // A partner is checked when the record has both its code and its name. A code without
            // a name is passed over here; for a supplier, step 11 looks the code up when the
            // category is not a return.
            if (numero(codigo) != 0 && !vazio(valor(ds, i.nome)) && parceiroInativo(c, i.tabela, i.chave, codigo))
                recusa(QString::fromUtf8(i.mensagem));
        }
    }
    // 10. document model
    if (!fechada() && vazio(valor(ds, "CODIGO_MODELO_DOCUMENTO"))) {
        // The message, then the tab, then the focus: the control must be on a visible tab to take
        // the focus, and Abort has to be last because it leaves the function.
        MessageDlg(QStringLiteral("É necessário informar o Modelo do Documento na Aba Dados! "), core::mtError, core::mbOK);
        if (m_ctx.mostraAbaItens)
            m_ctx.mostraAbaItens();
        foca(QStringLiteral("MODELO"));
        Abort();
    }
    // 11. category and supplier
    const Categoria cat = leCategoria(c, valor(ds, "SEQUENCIAL_CATEGORIA_ENTRADA"));
    if (cat.existe) {
        // A return comes from a customer, so an active supplier is demanded only for the other
        // categories.
        if (cat.devolucao != 1) {
            const db::ResultSet f = c.query(
                QStringLiteral("SELECT /*PRG #1754*/ codigo_fornecedor, Razao_Social, UF, forma_calculo_difal FROM KORVA_MAT.Fornecedor\n"
                               "WHERE (CODIGO_FORNECEDOR = :cgc) AND SITUACAO = 'A' "),
                Params{}.set(QStringLiteral("cgc"), comoDigitado(valor(ds, "CODIGO_FORNECEDOR")), db::ParamType::String));
            if (f.isEmpty()) {
                MessageDlg(QStringLiteral("Fornecedor inexistente ou inativo!"), core::mtError, core::mbOK);
                foca(QStringLiteral("PARCEIRO"));
                Abort();
            }
            // The supplier's form is copied only when it is filled and the query has the field;
            // otherwise the record keeps what it had.
            if (!vazio(f.value(0, 3)) && ds.FindField(QStringLiteral("FORMA_CALCULO_DIFAL")))
                define(ds, "FORMA_CALCULO_DIFAL", f.value(0, 3));
        }
        // Stops a new invoice on an inactive category with its own message. Step 27 asks for an
        // active category once more, for edited invoices too, and also refuses one that was not
        // found, as its flags are 0.
        if (cat.ativa == 0 && novo)
            recusa(QStringLiteral("Categoria informada não está ativa!"));
    }
    // 12. tax numbers for the key check
    QString documentoParceiro;
    // Finds the tax number that the access key must carry. A rural property takes the place of the
    // partner, as its invoices are issued under its own number or its owner's.
    if (!valor(ds, "ID_PROPRIEDADE_RURAL").isNull()) {
        const db::ResultSet r = c.query(
            QStringLiteral("SELECT PR.CNPJ_PROPRIEDADE, PE.POSSUI_CNPJ, PE.CNPJ, PE.CPF_CNPJ, EN.CPF_CNPJ\n"
                           "  FROM KORVA_PEC.PROPRIEDADE_RURAL PR\n"
                           "  LEFT JOIN KORVA_PEC.PECUARISTA PE ON PE.ID_ENTIDADE = PR.ID_ENTIDADE\n"
                           "  LEFT JOIN KORVA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = PR.ID_ENTIDADE\n"
                           " WHERE PR.ID_PROPRIEDADE_RURAL = :P"),
            Params{}.set(QStringLiteral("P"), numero(valor(ds, "ID_PROPRIEDADE_RURAL")), db::ParamType::Float));
        if (!r.isEmpty()) {
            // Order of preference: the property's own number; then the PECUARISTA row, where
            // POSSUI_CNPJ = 1 takes CNPJ and another value takes CPF_CNPJ; last the entity's
            // number. A null POSSUI_CNPJ, as the left join gives when there is no such row, leads
            // to the entity. A property that is not found leaves the number empty.
            if (!vazio(r.value(0, 0)))
                documentoParceiro = fiscal::documentoSemMascara(texto(r.value(0, 0)));
            else if (!r.value(0, 1).isNull())
                documentoParceiro = fiscal::documentoSemMascara(texto(r.value(0, r.value(0, 1).toInt() == 1 ? 2 : 3)));
            else
                documentoParceiro = fiscal::documentoSemMascara(texto(r.value(0, 4)));
        }
    } else {
        // The supplier's number when the record has a supplier code, else the customer's.
        documentoParceiro = texto(valor(ds, numero(valor(ds, "CODIGO_FORNECEDOR")) != 0 ? "CGC_FORNECEDOR" : "CGC_CLIENTE"));
    }
    // The company's number is read only when one company is selected in the list. With none
    // selected it goes to the key check as an empty text.
    const double empresaLista = empresaDaLista();
    const QString documentoEmpresa =
        empresaLista > 0 ? fiscal::documentoSemMascara(texto(c.scalar(QStringLiteral("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                                  Params{}.set(QStringLiteral("E"), empresaLista, db::ParamType::Float))))
                         : QString();
    // 13. access key of an electronic model
    {
        // An invoice without a document model skips the query; the null converts to 0 and the
        // invoice is treated as not electronic.
        const QVariant eletronico = valor(ds, "ID_MODELO_DOCUMENTO_EFD").isNull()
                                        ? QVariant()
                                        : c.scalar(QStringLiteral("SELECT ELETRONICO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = :M"),
                                                   Params{}.set(QStringLiteral("M"), numero(valor(ds, "ID_MODELO_DOCUMENTO_EFD")), db::ParamType::Float));
        // Without the callback the key counts as enabled, so a save made without the window still
        // validates it.
        const bool habilitada = !m_ctx.chaveAcessoHabilitada || m_ctx.chaveAcessoHabilitada();
        if (eletronico.toInt() == 1 && habilitada) {
            const QString chave = texto(valor(ds, "CHAVE_ACESSO_NFE")).trimmed();
            // A missing key and a series that is not numeric are refused before the key is
            // compared, since the comparison needs both.
            if (chave.isEmpty()) {
                MessageDlg(QStringLiteral("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"), core::mtWarning, core::mbOK);
                foca(QStringLiteral("CHAVE"));
                Abort();
            }
            bool serieNumerica = false;
            // "1" and " 001 " pass as 1; "A", "1A" and an empty series do not.
            const int serie = texto(valor(ds, "SERIE")).trimmed().toInt(&serieNumerica);
            if (!serieNumerica) {
                MessageDlg(QStringLiteral("Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"), core::mtWarning, core::mbOK);
                foca(QStringLiteral("SERIE"));
                Abort();
            }
            // This state is the property's city, the supplier's or the customer's, in that order,
            // as the main statement chose it. It leads to the authority code that the key is
            // compared with.
            const QString uf = texto(valor(ds, "UF_CLIENTE_FORNECEDOR"));
            const db::ResultSet est = c.query(QStringLiteral("SELECT CODIGO_ORGAO_SEFAZ FROM KORVA_MAT.ESTADO WHERE UF = :UF"),
                                              Params{}.set(QStringLiteral("UF"), uf, db::ParamType::String));
            if (est.isEmpty())
                recusa(QStringLiteral("Estado (") + uf +
                           QStringLiteral(") Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, Por Favor Verifique o Cadastro!"),
                       core::mtWarning);
            // The state exists but its code is null or 0. It has its own message because the
            // remedy lies in the state's record, not in the invoice.
            if (numero(est.value(0, 0)) == 0)
                recusa(QStringLiteral("É Necessário informar o Código do Orgão Sefaz para o Estado ") + uf +
                           QStringLiteral(", Esse Código deve ser informado no Cadastro de estado!"),
                       core::mtWarning);
            // Compares the key with the state code, tax number, issue date, model, series and
            // invoice number of the record, so those fields must have their final values by now.
            // An empty text means that they agree.
            const QString erro = globals::ValidaChaveAcesso(chave, est.value(0, 0).toInt(), documentoParceiro,
                                                            valor(ds, "DATA_EMISSAO").toDateTime().date(),
                                                            texto(valor(ds, "CODIGO_MODELO_DOCUMENTO")).toInt(), serie,
                                                            int(numero(valor(ds, "NOTA_ENTRADA"))), documentoEmpresa);
            if (!erro.isEmpty()) {
                MessageDlg(erro, core::mtWarning, core::mbOK);
                // A mismatch refuses the save only while the detail window is visible. Otherwise
                // the message is shown and the save goes on to the next step.
                if (visivel()) {
                    foca(QStringLiteral("CHAVE"));
                    Abort();
                }
            }
        } else {
            // A model that is not electronic, or a key field that is disabled, leaves the record
            // without a key, even if one was there.
            define(ds, "CHAVE_ACESSO_NFE", QVariant());
        }
    }
    // One access key, one invoice of the company that is not cancelled (the database holds it too): a key
    // typed that another invoice already carries is refused here, with that invoice's number.
    {
        // Read again from the record, because the step above may have cleared it; an empty key
        // skips this search.
        const QString chave = texto(valor(ds, "CHAVE_ACESSO_NFE")).trimmed();
        // Cancelled invoices are left out on both sides: one being saved as C is not checked, and
        // a stored C does not block the key for another.
        if (!chave.isEmpty() && texto(valor(ds, "SITUACAO")).trimmed() != QLatin1String("C")) {
            Params p = comChave(ds);
            p.set(QStringLiteral("E"), numero(valor(ds, "CODIGO_EMPRESA")), db::ParamType::Float);
            p.set(QStringLiteral("K"), chave, db::ParamType::String);
            // MIN returns one row even when nothing matches, with null in it, so the null test
            // tells whether the key is free. With several matches the lowest number is shown.
            const QVariant outra = c.scalar(QStringLiteral("SELECT MIN(NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :E "
                                                           "AND CHAVE_ACESSO_NFE = :K AND COALESCE(SITUACAO, 'A') <> 'C' "
                                                           "AND SEQUENCIAL_NOTA_ENTRADA <> :S"),
                                            p);
            if (!outra.isNull())
                recusa(QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: ") + outra.toString(),
                       core::mtWarning);
        }
    }
    // 14. the complement is not the invoice itself
    if (numero(valor(ds, "NOTA_COMPLEMENTO")) == numero(valor(ds, "NOTA_ENTRADA")) &&
        texto(valor(ds, "SERIE")) == texto(valor(ds, "SERIE_COMPLEMENTO")))
        advertencia(QStringLiteral("O N° da NF(") + comoDigitado(valor(ds, "NOTA_ENTRADA")) + QLatin1Char('/') + texto(valor(ds, "SERIE")) +
                    QLatin1Char(')') + QStringLiteral(" não pode ser igual ao N° da NF Complementar(") + comoDigitado(valor(ds, "NOTA_COMPLEMENTO")) +
                    QLatin1Char('/') + texto(valor(ds, "SERIE_COMPLEMENTO")) + QLatin1Char(')'));
    // 15. purchase orders issued after the invoice
    if (m_ctx.validarEmissaoOrdemCompra) {
        Params p = comChave(ds);
        p.set(QStringLiteral("EMISSAO"), valor(ds, "DATA_EMISSAO"), db::ParamType::DateTime);
        // The comparison is strict: an order issued at the same date and time as the invoice
        // passes, and a single later one is enough to refuse.
        if (existe(c,
                   QStringLiteral(" select 1 from korva_mat.v_ordem_compra_entregue o  where o.sequencial_nota_entrada = :S "
                                  "and o.data_emissao_ordem > :EMISSAO"),
                   p))
            recusa(QStringLiteral("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !"));
    }
    // 16. origin of a new return
    if (novo && cat.devolucao == 1)
        define(ds, "ORIGEM", cat.imprimeNota == 1 ? QStringLiteral("D") : QStringLiteral("M"));
    // 17. receptions
    if (cat.existe) {
        // Applies to the "EN" flow and leaves returns out, as the search goes through the
        // supplier's entity.
        if (m_ctx.vFluxoEntrada == QLatin1String("EN") && cat.devolucao != 1) {
            TRetornoNFOrigem ref;
            ref.codigo_empresa = numero(valor(ds, "CODIGO_EMPRESA"));
            ref.sequencial_nota_entrada = numero(valor(ds, "SEQUENCIAL_NOTA_ENTRADA"));
            ref.cod_cli_for = numero(valor(ds, "CODIGO_FORNECEDOR"));
            ref.Nota_Entrada = numero(valor(ds, "NOTA_ENTRADA"));
            ref.Serie = texto(valor(ds, "SERIE"));
            ref.Nota_Complemento = numero(valor(ds, "NOTA_COMPLEMENTO"));
            ref.Serie_Complemento = texto(valor(ds, "SERIE_COMPLEMENTO"));
            // The goods of a complement were received under the first invoice, so the search below
            // uses the number and series found at the end of the chain. For other categories `ref`
            // stays the invoice itself.
            if (cat.complemento == 1)
                ref = BuscaNFOrigem(c, ref);
            Params p;
            p.set(QStringLiteral("NUMERO"), ref.Nota_Entrada, db::ParamType::Float);
            p.set(QStringLiteral("SERIE"), ref.Serie, db::ParamType::String);
            p.set(QStringLiteral("F"), numero(valor(ds, "CODIGO_FORNECEDOR")), db::ParamType::Float);
            // Receptions are stored by entity and not by supplier code, hence the join through the
            // supplier.
            const bool recepcao = existe(c,
                                         QStringLiteral("SELECT 1 FROM KORVA_VEN.RECEPCAO_PRODUTO R, KORVA_MAT.FORNECEDOR F\n"
                                                        " WHERE R.NUMERO_DOCUMENTO = :NUMERO AND R.SERIE = :SERIE\n"
                                                        "   AND F.CODIGO_FORNECEDOR = :F AND R.ID_ENTIDADE = F.ID_ENTIDADE"),
                                         p);
            if (cat.atualizaEstoque == QLatin1String("S")) {
                if (recepcao && cat.solicitaRecepcao == 1 && valor(ds, "ID_RECEPCAO_PRODUTO").isNull())
                    recusa(QStringLiteral("Não existe recepção para esta nota. É necessário recepcionar a mercadoria."));
            } else if (recepcao) {
                // Reached for any stock flag other than "S", an empty one included: a category
                // that leaves the stock alone contradicts goods already received for the invoice.
                recusa(QStringLiteral("A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção para esta nota.\r"
                                      "Não é possível gravar a nota."));
            }
        }
        // Independent of the flow and of the kind of category: asking for a reception is enough to
        // demand its number on the record.
        if (cat.solicitaRecepcao == 1 && valor(ds, "ID_RECEPCAO_PRODUTO").isNull())
            recusa(QStringLiteral("A categoria usada esta marcada que Solicita Recepção , porém não existe recepção para esta nota.\rInforme uma Recepção!"));
    }
    // 18. accounting account in a unified chart of accounts
    if (m_ctx.planoContasUnificado) {
        // In this mode the accounting account is held in CODIGO_EMPENHO. `pc` carries account and
        // company for the two account queries of this step.
        const QVariant conta = valor(ds, "CODIGO_EMPENHO");
        Params pc;
        pc.set(QStringLiteral("CONTA"), numero(conta), db::ParamType::Float);
        pc.set(QStringLiteral("EMPRESA"), numero(valor(ds, "CODIGO_EMPRESA")), db::ParamType::Float);
        // The aggregates return one row even for an unknown account, so row 0 can be read without
        // a test. The defaults 0 and 1 then demand no cost object and keep the one entered. The
        // account may belong to the company itself or to a company that has it as a branch.
        const db::ResultSet cc = c.query(QStringLiteral("SELECT COALESCE(MAX(POSSUI_OBJETO_CUSTO), 0), COALESCE(MIN(POSSUI_CENTRO_CUSTO), 1)\n"
                                                        "  FROM KORVA_FIS.CONTA_CONTABIL WHERE CODIGO_CONTA_CONTABIL = :CONTA\n"
                                                        "   AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IN\n"
                                                        "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"),
                                         pc);
        if (cc.value(0, 0).toInt() >= 1) {
            // A copy, so that the cost object is added for this query alone and `pc` stays as it
            // is for the one further down.
            Params po = pc;
            po.set(QStringLiteral("OBJETO"), numero(valor(ds, "CODIGO_OBJETO_CUSTO")), db::ParamType::Float);
            // The cost object has to be active and linked to this account. A missing one is
            // searched as 0 and refused when no such object exists.
            if (!existe(c,
                        QStringLiteral("SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O, KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                                       " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO AND O.ATIVO = 1\n"
                                       "   AND CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND CO.CODIGO_CONTA_CONTABIL = :CONTA"),
                        po))
                recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        }
        // An account that takes no cost centre has the cost object cleared instead of refused. It
        // comes after the check above, which therefore sees what the user entered.
        if (cc.value(0, 1).toInt() == 0)
            define(ds, "CODIGO_OBJETO_CUSTO", QVariant());
        // No account is accepted here. One that is given must be active, of the financial type,
        // within the company's chart, and without child accounts, so that amounts go to the lowest
        // level.
        if (!conta.isNull() &&
            !existe(c,
                    QStringLiteral("SELECT 1 FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL C\n"
                                   " WHERE E.CODIGO_EMPENHO = :CONTA AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                                   "   AND C.CODIGO_CONTA_CONTABIL = E.CODIGO_EMPENHO\n"
                                   "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN\n"
                                   "        (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))\n"
                                   "   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"),
                    pc))
            recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário configurá-la "
                                  "no cadastro de Plano de Contas! "));
    }
    // 19. a complement return needs its origin when it is closed
    if (cat.complemento == 1 && cat.devolucao == 1 && fechando) {
        // Checked at the closing and not before, so the complement can be saved while its origin
        // is still missing. The stored invoice is matched by its customer, or by its supplier when
        // it has none.
        Params p;
        p.set(QStringLiteral("NUMERO"), numero(valor(ds, "NOTA_COMPLEMENTO")), db::ParamType::Float);
        p.set(QStringLiteral("SERIE"), texto(valor(ds, "SERIE_COMPLEMENTO")), db::ParamType::String);
        p.set(QStringLiteral("PARCEIRO"), numero(valor(ds, "CODIGO_CLIENTE")), db::ParamType::Float);
        if (!existe(c,
                    QStringLiteral("SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = :NUMERO AND SERIE = :SERIE\n"
                                   "   AND COALESCE(CODIGO_CLIENTE, CODIGO_FORNECEDOR) = :PARCEIRO"),
                    p))
            advertencia(QStringLiteral("A categoria Informada (") + cat.nome +
                        QStringLiteral(") é do tipo \"Nota de Complemento\" e necessita da NF de Origem. \rA NF informada (") +
                        comoDigitado(valor(ds, "NOTA_COMPLEMENTO")) + QLatin1Char('-') + texto(valor(ds, "SERIE_COMPLEMENTO")) +
                        QStringLiteral(") não existe."));
    }
    // 20. (own-issued numbers are serialised by the numbering itself, per company and kind: step 22)
    // 21. the invoice's own electronic document was cancelled
    {
        // An invoice without an electronic document gives 0 here, and the lookup below then finds
        // no row.
        const double idNotaFiscal = numero(valor(ds, "ID_NOTA_FISCAL"));
        QString situacaoNfe;
        // A lookup supplied by the context takes the place of the query.
        if (m_ctx.retornaSituacaoNfe) {
            situacaoNfe = m_ctx.retornaSituacaoNfe(idNotaFiscal);
        } else {
            const QVariant s = c.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N"),
                                        Params{}.set(QStringLiteral("N"), idNotaFiscal, db::ParamType::Float));
            // "D" stands in when there is no document; the only thing tested afterwards is whether
            // the letter is C.
            situacaoNfe = s.isNull() ? QStringLiteral("D") : s.toString();
        }
        // The invoice follows its cancelled document: the save is not stopped, but the record is
        // stored as cancelled. The steps below still run.
        if (situacaoNfe == QLatin1String("C") && texto(valor(ds, "SITUACAO")) != QLatin1String("C"))
            define(ds, "SITUACAO", QStringLiteral("C"));
    }
    // 22. the number of an invoice the plant prints itself
    if (novo && cat.imprimeNota == 1) {
        // A return is tested first, so it gets DS even with the rural-producer setting on; that
        // setting chooses between NEP and NE for the rest.
        const QString tipo = cat.devolucao == 1 ? QStringLiteral("DS") : m_ctx.vNFE_Produtor_Rural ? QStringLiteral("NEP") : QStringLiteral("NE");
        Params p;
        p.set(QStringLiteral("EMPRESA"), numero(valor(ds, "CODIGO_EMPRESA")), db::ParamType::Float);
        p.set(QStringLiteral("TIPO"), tipo, db::ParamType::String);
        // Declared with a null value because it is an output: the block assigns the number and the
        // next line reads it back from the same `p`.
        p.set(QStringLiteral("NUMERO"), QVariant(), db::ParamType::Float);
        c.execute(QStringLiteral("BEGIN :NUMERO := KORVA_MAT.GERAR_NUMERO_NFE(:EMPRESA, :TIPO); END;"), p);
        // Replaces whatever number the record had. This is done only for a new invoice, so later
        // edits keep the number issued, and the following steps work with it.
        define(ds, "NOTA_ENTRADA", p.value(QStringLiteral("NUMERO")));
    }
    // 23. animal purchase orders
    if (cat.exigeOrdemAnimais == 1 && m_ctx.validaOrdemCompraAnimais && (!m_ctx.ordensCompraAnimais || m_ctx.ordensCompraAnimais() == 0))
        recusa(QStringLiteral("A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!"));
    // 24. negative total
    if (numero(valor(ds, "VALOR_TOTAL")) < 0)
        recusa(QStringLiteral("O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos Produtos ou dos "
                              "Serviços ou se o valor do desconto não está deixando o total da nota com valor Negativo!"),
               core::mtWarning);
    // 25. stamped number of a foreign invoice
    if (paisEmpresa(c) == 5860 && !vazio(valor(ds, "NUMERO_TIMBRADO"))) {
        // The stamp may belong to the supplier of the invoice or, for a customer, to a supplier
        // registered under the same entity.
        Params p;
        p.set(QStringLiteral("T"), texto(valor(ds, "NUMERO_TIMBRADO")), db::ParamType::String);
        p.set(QStringLiteral("F"), numero(valor(ds, "CODIGO_FORNECEDOR")), db::ParamType::Float);
        p.set(QStringLiteral("C"), numero(valor(ds, "CODIGO_CLIENTE")), db::ParamType::Float);
        const db::ResultSet r = c.query(
            QStringLiteral("SELECT T.ID_CONTROLE_TIMBRADO, T.DATA_VALIDADE FROM KORVA_FIS.CONTROLE_TIMBRADO T\n"
                           " WHERE T.NUMERO_TIMBRADO = :T AND (T.CODIGO_FORNECEDOR = :F OR T.CODIGO_FORNECEDOR IN\n"
                           "       (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F, KORVA_FIN.CLIENTE C\n"
                           "         WHERE C.CODIGO_CLIENTE = :C AND F.ID_ENTIDADE = C.ID_ENTIDADE))\n"
                           " ORDER BY T.DATA_VALIDADE"),
            p);
        // With several rows for the number, row 0 is the one that expires first, because of the
        // ORDER BY.
        if (r.isEmpty())
            recusa(QStringLiteral("Número Timbrado inválido ou não cadastrado! Por favor, verifique!"));
        // The id is the column that is saved; DATA_VALIDADE comes from a join in the main
        // statement and is set so that the record shows the matching date at once.
        define(ds, "ID_CONTROLE_TIMBRADO", r.value(0, 0));
        define(ds, "DATA_VALIDADE", r.value(0, 1));
    }
    // 26. contract instalment due before the entry (by their days: one due on the entry day is in time,
    // whatever hour the entry carries)
    if (m_ctx.contratoDespesa && !valor(ds, "ID_CONTRATO").isNull()) {
        // A null date converts to an invalid QDate, so a contract invoice lacking either date is
        // refused too.
        const QDate vencimento = valor(ds, "VENCIMENTO_PARCELA").toDateTime().date();
        const QDate entrada = valor(ds, "DATA_ENTRADA").toDateTime().date();
        if (!(vencimento.isValid() && entrada.isValid() && vencimento >= entrada))
            recusa(QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!"));
    }
    // 27. the category is active and the user may use it
    if (!(cat.ativa == 1 && (cat.utilizaPermissao == 0 ||
                             existe(c,
                                    QStringLiteral("SELECT 1 FROM KORVA_MAT.CATEGORIA_ENTRADA_USUARIO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C "
                                                   "AND UPPER(USUARIO) = USER"),
                                    Params{}.set(QStringLiteral("C"), numero(valor(ds, "SEQUENCIAL_CATEGORIA_ENTRADA")), db::ParamType::Float)))))
        recusa(QStringLiteral("Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"));
    // 28. physical reception on another date
    if (!fechada() && cat.possuiRecepcaoFisica == 1) {
        Params p;
        p.set(QStringLiteral("NUMERO"), numero(valor(ds, "NOTA_ENTRADA")), db::ParamType::Float);
        p.set(QStringLiteral("SERIE"), texto(valor(ds, "SERIE")), db::ParamType::String);
        p.set(QStringLiteral("EMPRESA"), numero(valor(ds, "CODIGO_EMPRESA")), db::ParamType::Float);
        p.set(QStringLiteral("F"), numero(valor(ds, "CODIGO_FORNECEDOR")), db::ParamType::Float);
        // The entity is matched by its own code against the record's supplier code. When the
        // document has several receptions the one with the lowest id is used.
        const db::ResultSet r = c.query(QStringLiteral("SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO FROM KORVA_VEN.RECEPCAO_PRODUTO R, KORVA_VEN.ENTIDADE E\n"
                                                       " WHERE R.TIPO_DOCUMENTO = 'N' AND R.NUMERO_DOCUMENTO = :NUMERO AND R.SERIE = :SERIE\n"
                                                       "   AND R.CODIGO_EMPRESA = :EMPRESA AND E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = :F\n"
                                                       " ORDER BY R.ID_RECEPCAO_PRODUTO"),
                                        p);
        if (!r.isEmpty()) {
            const QDate recebida = r.value(0, 1).toDateTime().date();
            // Compared by day, so the hour of the reception does not matter; the same day needs no
            // question.
            if (valor(ds, "DATA_ENTRADA").toDateTime().date() != recebida) {
                const QString detalhe = QStringLiteral("Recepção Física no. ") + comoDigitado(r.value(0, 0)) + QStringLiteral(" feita na data: ") +
                                        recebida.toString(QStringLiteral("dd/MM/yyyy"));
                // Tested before the question because moving the entry date could not help: goods
                // received on the 10th cannot belong to an invoice issued on the 12th. If it was
                // issued on the 8th and entered on the 12th, Yes moves the entry to the 10th and
                // No ends the save.
                if (valor(ds, "DATA_EMISSAO").toDateTime().date() > recebida)
                    recusa(QStringLiteral("Atenção! Existem problemas com a Data Emissão e Entrada da Nota. A Data Emissão da Nota está maior que a Data da "
                                          "Recepção Física das mercadorias! ") +
                               detalhe + QStringLiteral("! Verifique!"),
                           core::mtWarning);
                if (MessageDlg(QStringLiteral("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! ") + detalhe +
                                   QStringLiteral("! Deseja atualizar a Data Entrada da Nota? (S/N)"),
                               core::mtInformation, core::mbYes | core::mbNo) != core::mrYes)
                    Abort();
                // The start of the day, the same form AfterInsert gives to the entry date.
                define(ds, "DATA_ENTRADA", recebida.startOfDay());
            }
        }
    }
    // 29. carriage towns of transport documents
    {
        const QString modelo = texto(valor(ds, "CODIGO_MODELO_DOCUMENTO"));
        // An invoice that was already F before this edit is exempt, so an old document without
        // towns can still be changed.
        if (!fechada() && (modelo == QLatin1String("57") || modelo == QLatin1String("63") || modelo == QLatin1String("67")) &&
            (novo || situacaoAntes != QLatin1String("F"))) {
            if (valor(ds, "ORIGEM_FRETE").isNull())
                recusa(QStringLiteral("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. Por favor, verifique!"));
            if (valor(ds, "DESTINO_FRETE").isNull())
                recusa(QStringLiteral("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Destino. Por favor, verifique!"));
        }
    }
    // 30. equipment and fleet data at closing
    if (fechando) {
        const Params chave = comChave(ds);
        // Reads the category of the stored row through the key, not the one on the record. For an
        // invoice not yet in the table the result is null, and the step is passed over.
        const QVariant equipamento = c.scalar(QStringLiteral("SELECT C.INFORMAR_EQUIPAMENTO_ITEM FROM KORVA_MAT.NOTA_ENTRADA N, KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
                                                             " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :S AND C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"),
                                              chave);
        if (equipamento.toInt() == 1) {
            // A single distribution row without an asset, null or 0, is enough to refuse the
            // closing.
            if (existe(c,
                       QStringLiteral("SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND COALESCE(ID_BEM, 0) = 0"),
                       chave))
                recusa(QStringLiteral("Atenção! Na Distribuição Financeira, o Patrimônio não foi informado!\nPor favor, verifique!"));
            // A copy, as `chave` is constant and this query needs the company as well.
            Params p = chave;
            p.set(QStringLiteral("EMPRESA"), numero(valor(ds, "CODIGO_EMPRESA")), db::ParamType::Float);
            // The company's fleet parameters say which material group and family are fuel, and
            // only those rows need the data. Either value missing or 0 refuses: a quantity of 40
            // with a mileage of 0 does not pass.
            if (existe(c,
                       QStringLiteral("SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O, KORVA_MAT.ITEM_ENTRADA I, KORVA_MAT.MATERIAL M,\n"
                                      "       KORVA_FRO.PARAMETRO_EMPRESA P\n"
                                      " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :S AND I.SEQUENCIAL_ITEM_ENTRADA = O.SEQUENCIAL_ITEM_ENTRADA\n"
                                      "   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND P.CODIGO_EMPRESA = :EMPRESA\n"
                                      "   AND M.CODIGO_GRUPO = P.CODIGO_GRUPO_COMBUSTIVEL AND M.CODIGO_FAMILIA = P.CODIGO_FAMILIA_COMBUSTIVEL\n"
                                      "   AND (COALESCE(O.QUANTIDADE_COMBUSTIVEL, 0) = 0 OR COALESCE(O.KM_ATUAL, 0) = 0)"),
                       p))
                recusa(QStringLiteral("Atenção! Na Distribuição Financeira, Favor informar em Frotas - Quantidade e KM Atual !\nPor favor, verifique!"));
        }
    }
    // Concurrent edits: the stored row must still be the version this record was read with. The
    // statement also takes the row's lock, so that the update of this save cannot be overtaken.
    if (!novo) {
        // Uses the version from before the edit. A null version counts as 0 here and in the SQL,
        // so rows without a version can still be saved.
        Params p = comChave(ds);
        p.set(QStringLiteral("V"), numero(antigo(ds, "VERSAO_REGISTRO")), db::ParamType::Float);
        // Assigning the column to itself changes nothing but returns the number of rows found.
        // Zero means that the row has another version or no longer exists, which is why the
        // message speaks of both.
        if (c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VERSAO_REGISTRO = VERSAO_REGISTRO\n"
                                     " WHERE SEQUENCIAL_NOTA_ENTRADA = :S AND COALESCE(VERSAO_REGISTRO, 0) = :V"),
                      p) == 0)
            recusa(MensagemNotaAlteradaPorOutroUsuario(numero(valor(ds, "SEQUENCIAL_NOTA_ENTRADA"))));
    }
    // Counted from the old value and not from the current one, so repeating a failed save does not
    // raise it twice: read with 3, the record gets 4 on the first attempt and 4 again on the
    // second. The update statement then asks for 3 in the stored row.
    define(ds, "VERSAO_REGISTRO", novo ? 1.0 : numero(antigo(ds, "VERSAO_REGISTRO")) + 1);
}

void NotaEntradaRegistro::AfterPost(DataSet &ds)
{
    // Tells the window whether category and company are filled, so that it can lock those fields.
    if (m_ctx.travaCampos)
        m_ctx.travaCampos(!valor(ds, "SEQUENCIAL_CATEGORIA_ENTRADA").isNull(), !valor(ds, "CODIGO_EMPRESA").isNull());
    db::Connection &c = conn();
    // A closed invoice that the company does not print itself settles the return bulletin it is
    // linked to. The test reads the situation's description, which the main statement computes,
    // and not the letter.
    if (texto(valor(ds, "DESCRICAO_SITUACAO")) == QLatin1String("FECHADA") && numero(valor(ds, "IMPRIME_NOTA")) == 0 &&
        !valor(ds, "ID_BOLETIM_OCORRENCIA_DEV").isNull())
        c.execute(QStringLiteral("UPDATE /*PRG #1753*/ korva_ven.boletim_ocorrencia_dev\nSET situacao = 'I'\n"
                                 "WHERE id_boletim_ocorrencia_dev = :id_boletim_ocorrencia_dev"),
                  Params{}.set(QStringLiteral("id_boletim_ocorrencia_dev"), numero(valor(ds, "ID_BOLETIM_OCORRENCIA_DEV")), db::ParamType::Float));
    const double empresa = numero(valor(ds, "CODIGO_EMPRESA"));
    // A company without a parameter row gives null, which counts as not using the console.
    const QVariant console = c.scalar(QStringLiteral("SELECT UTILIZA_CONSOLE_DIVERGENCIA FROM KORVA_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                      Params{}.set(QStringLiteral("E"), empresa, db::ParamType::Float));
    // True unless the complement's number and series are both filled; one of them missing is
    // enough to unlink the occurrence. A number of 0 counts as filled, because vazio looks at the
    // text.
    if (console.toInt() == 1 && !(!vazio(valor(ds, "NOTA_COMPLEMENTO")) && !vazio(valor(ds, "SERIE_COMPLEMENTO"))))
        c.execute(QStringLiteral(" begin    \n    korva_mat.pkg_nota_entrada.desvincular_ocorrencia(:p_sequencial_nota_entrada); \n end;    "),
                  Params{}.set(QStringLiteral("p_sequencial_nota_entrada"), numero(valor(ds, "SEQUENCIAL_NOTA_ENTRADA")), db::ParamType::Float));
}

void NotaEntradaRegistro::BeforeDelete(DataSet &ds)
{
    // Checked before the row is touched: one delivered purchase order linked to the invoice
    // refuses the deletion, and the link has to be removed first.
    if (existe(conn(), QStringLiteral("SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), comChave(ds)))
        recusa(QStringLiteral("NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES DE EXCLUIR A NOTA"));
}

} // namespace korva::entry_invoice
