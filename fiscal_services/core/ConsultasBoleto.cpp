/*
 * Builds the SQL for bank slips and duplicatas and completes their rows in memory.
 * SqlSelecaoBoleto writes the large selection with its two criteria commented out;
 * SqlSelecaoBoletoPorOrigem and SqlSelecaoBoletoImpressaoDireta switch one on and add the
 * ordering. The criteria and the duplicata query read their keys from KORVA.CLAUSULA_IN, which
 * must be filled before they run. LinhaDoDataSet copies the current record into a map keyed by
 * upper-case column names, the form of key that CompletaLinhaBoleto and DuplicataCompleta use to
 * read columns and add derived ones.
 */
#include "fiscal_services/core/ConsultasBoleto.h"

#include "globals/TExtenso.h"
#include "globals/U_KORVA.h"
#include "payables/core/ReciboPagar.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

namespace korva::fiscal_services {

namespace {

// Oracle joins texts ignoring nulls: every piece of a joined address goes through COALESCE.
QString c(const QString &coluna)
{
    return QStringLiteral("COALESCE(%1, '')").arg(coluna);
}

// `a` is a table alias that the surrounding query must have joined. The separators are fixed text,
// so a missing number leaves "Rua A, - Centro" and the rest of the line still appears.
QString enderecoConta(const QString &a)
{
    return c(a + QStringLiteral(".ENDERECO")) + QStringLiteral(" || ',' || ") + c(a + QStringLiteral(".NUMERO")) + QStringLiteral(" || ' - ' || ")
           + c(a + QStringLiteral(".BAIRRO")) + QStringLiteral(" || ' - ' || ") + c(a + QStringLiteral(".CIDADE")) + QStringLiteral(" || ' - ' || ")
           + c(a + QStringLiteral(".UF")) + QStringLiteral(" || ' - CEP: ' || ") + c(a + QStringLiteral(".CEP"));
}

QString enderecoEmpresa(const QString &a)
{
    return c(a + QStringLiteral(".ENDERECO")) + QStringLiteral(" || ', ' || ") + c(a + QStringLiteral(".NUMERO")) + QStringLiteral(" || ' ' || ")
           + c(a + QStringLiteral(".BAIRRO"));
}

// Null and blank-only texts both count as not filled: the trimmed length is null or 0, and
// COALESCE turns null into 0.
QString preenchido(const QString &expressao)
{
    return QStringLiteral("COALESCE(LENGTH(TRIM(%1)), 0) > 0").arg(expressao);
}

} // namespace

QString SqlSelecaoBoleto(TextoSelecaoBoleto texto)
{
    // The laser text keeps titles without a bank or a related note through outer joins; the other
    // text requires both. They also differ in the billing-address test, the source of some columns
    // and the instructions counted, so a change to one branch has to be checked against the other.
    const bool laser = texto == TextoSelecaoBoleto::Laser;
    // The client's billing address when it has one, else the main one.
    const QString cobranca = laser ? preenchido(c(QStringLiteral("cl.ENDERECO_COBRANCA")) + QStringLiteral(" || ") + c(QStringLiteral("cl.NUMERO_COBRANCA")))
                                   : QStringLiteral("cl.ENDERECO_COBRANCA IS NOT NULL");
    // Used twice, for the printed postal code and for the join that finds the city, so both follow
    // the same choice between billing and main address.
    const QString cep = QStringLiteral("CASE WHEN %1 THEN cl.CEP_COBRANCA ELSE cl.CEP END").arg(cobranca);
    // The complement of an abatement instruction as a number: blanks removed, "," or "." as decimal point,
    // empty as 0; subtracted for instructions of type 'S'.
    const QString complemento = QStringLiteral(
        "CASE WHEN COALESCE(LENGTH(TRIM(it.COMPLEMENTO)), 0) = 0 THEN 0 "
        "ELSE CAST(REPLACE(REPLACE(it.COMPLEMENTO, ' ', ''), ',', '.') AS NUMERIC(15,4)) END");
    // Leaves out the instructions that the title's bank marks as not to be sent. The fragment uses
    // the aliases `it` and `t`, so it is valid only inside the abatement subquery where it is
    // inserted.
    const QString naoEnviar = laser ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.INSTRUCAO_BANCO ib WHERE ib.CODIGO_BANCO = t.CODIGO_BANCO "
                                                     "AND ib.ID_INSTRUCAO_COBRANCA = it.ID_INSTRUCAO_COBRANCA AND ib.NAO_ENVIAR = 1)")
                                    : QString();
    // The laser text first reduces the relations to one row per title: a title related to notes 10
    // and 20 carries note 10. The other text joins each relation, so that title gives two rows,
    // and the DISTINCT keeps both because their notes differ.
    const QString relacao = laser
                                ? QStringLiteral("LEFT JOIN (SELECT r.SEQUENCIAL_TITULO_RECEBER, MIN(r.SEQUENCIAL_NOTA_SAIDA) AS SEQUENCIAL_NOTA_SAIDA, "
                                                 "MIN(r.SEQUENCIAL_PEDIDO) AS SEQUENCIAL_PEDIDO FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r "
                                                 "GROUP BY r.SEQUENCIAL_TITULO_RECEBER) rt ON rt.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER\n")
                                : QStringLiteral("JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER rt ON rt.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER\n"
                                                 "JOIN KORVA_MAT.NOTA_SAIDA nn ON nn.SEQUENCIAL_NOTA_SAIDA = rt.SEQUENCIAL_NOTA_SAIDA\n");
    // Both texts expose the note as `n`, the alias that the columns and criterion 01 read. In the
    // second one `nn` has already required the note to exist, so this outer join finds it.
    const QString nota = laser ? QStringLiteral("LEFT JOIN KORVA_MAT.NOTA_SAIDA n ON n.SEQUENCIAL_NOTA_SAIDA = rt.SEQUENCIAL_NOTA_SAIDA\n")
                               : QStringLiteral("LEFT JOIN KORVA_MAT.NOTA_SAIDA n ON n.SEQUENCIAL_NOTA_SAIDA = nn.SEQUENCIAL_NOTA_SAIDA\n");
    // The first order and note related to the title, for NUMERO_DOCUMENTO.
    const QString primeiro = QStringLiteral(
        "(SELECT MIN(%1) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r1 JOIN %2 ON %3 WHERE r1.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER)");
    // The placeholders are the column, its table and the join condition. MIN goes by number, so
    // orders 120 and 95 give 95; it also keeps the subquery to one value, null when nothing is
    // related.
    const QString primeiroPedido = primeiro.arg(QStringLiteral("p1.NUMERO_PEDIDO"), QStringLiteral("KORVA_VEN.PEDIDO p1"),
                                                QStringLiteral("p1.SEQUENCIAL_PEDIDO = r1.SEQUENCIAL_PEDIDO"));
    const QString primeiraNota = primeiro.arg(QStringLiteral("n1.NOTA_SAIDA"), QStringLiteral("KORVA_MAT.NOTA_SAIDA n1"),
                                              QStringLiteral("n1.SEQUENCIAL_NOTA_SAIDA = r1.SEQUENCIAL_NOTA_SAIDA"));
    // The bank decides which number is shown: 'P' the order, 'N' the note, anything else, null
    // included, the title's own. The casts give the branches one text type. A bank set to 'P' with
    // a title that has no order gives null and does not fall back to the title's number.
    const QString numero = QStringLiteral("CASE b.NUMERO_DOCUMENTO_BOLETO WHEN 'P' THEN CAST(%1 AS VARCHAR(30)) WHEN 'N' THEN CAST(%2 AS VARCHAR(30)) "
                                          "ELSE t.NUMERO_TITULO END");
    const QString vencimento = QStringLiteral("CASE WHEN ec.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN t.DATA_VENCIMENTO_ORIGINAL ELSE t.DATA_VENCIMENTO END");

    // The discount is computed in the outer query because it must use the VALOR chosen inside,
    // which may be the open amount: 200.00 with a discount of 2.5 gives 5.00. A null discount
    // counts as 0. The outer alias `t` is also what the ORDER BY clauses added later refer to.
    QString sql = QStringLiteral("SELECT /*PRG# 9070*/ t.*, ROUND(t.VALOR * COALESCE(t.DESCONTO, 0) / 100, 2) AS VALOR_DESCONTO FROM (\n"
                                 "SELECT DISTINCT t.SEQUENCIAL_TITULO_RECEBER, t.DATA_EMISSAO, t.NUMERO_TITULO_BANCO, t.DESCONTO, t.DATA_DESCONTO,\n"
                                 " t.MORA_DIARIA, t.SEQ_CONTA_CORRESPONDENTE, t.BANCO_CORRESPONDENTE, t.SUPPLIER_CODIGO_AUTORIZACAO,\n"
                                 " t.CODIGO_EMPRESA_LOCAL AS EMPRESA_LOCAL, COALESCE(t.SITUACAO_APROVACAO, 'A') AS SITUACAO_APROVACAO,\n");
    sql += QStringLiteral(" ") + numero.arg(QStringLiteral("p.NUMERO_PEDIDO"), QStringLiteral("n.NOTA_SAIDA")) + QStringLiteral(" AS NUMERO_TITULO,\n");
    // Same rule as the line above with another source. NUMERO_TITULO follows the order and note
    // joined to this row, while NUMERO_DOCUMENTO takes the lowest ones of the title and so stays
    // equal on all the rows of a title with several notes.
    sql += QStringLiteral(" ") + numero.arg(primeiroPedido, primeiraNota) + QStringLiteral(" AS NUMERO_DOCUMENTO,\n");
    // Option 2 puts :DATA_BASE in place of the due date. DATA_VENCIMENTO_BASE keeps the title's
    // own date in every option, for the fields that must not follow the replacement.
    sql += QStringLiteral(" CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE ELSE %1 END AS DATA_VENCIMENTO, %1 AS DATA_VENCIMENTO_BASE,\n").arg(vencimento);
    // Option 0 charges the face value and any other option the open amount, with null as 0. The
    // fine does not follow this choice: it is a percentage of the face value, so 2 on 150.00 gives
    // 3.00.
    sql += QStringLiteral(
        " COALESCE(CASE WHEN :OPCAO_VALOR = 0 THEN t.VALOR ELSE KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(t.SEQUENCIAL_TITULO_RECEBER) END, 0) AS VALOR,\n"
        " ROUND(t.VALOR * t.MULTA / 100, 2) AS VALOR_MULTA,\n"
        " cl.RAZAO_SOCIAL, cl.RAZAO_SOCIAL AS NOME_CLIENTE, cl.TIPO_PESSOA AS TIPO_INSCRICAO, cl.CODIGO_CLIENTE,\n");
    // The laser text carries digits only: "12.345.678/0001-90" becomes "12345678000190". The other
    // text keeps the number as stored.
    sql += laser ? QStringLiteral(" REPLACE(REPLACE(REPLACE(cl.CGC, '.', ''), '/', ''), '-', '') AS CNPJ_CLIENTE,\n")
                 : QStringLiteral(" cl.CGC AS CNPJ_CLIENTE,\n");
    sql += QStringLiteral(" CASE WHEN %1 THEN %2 || ', ' || %3 ELSE %4 || ', ' || %5 END AS ENDERECO,\n")
               .arg(cobranca, c(QStringLiteral("cl.ENDERECO_COBRANCA")), c(QStringLiteral("cl.NUMERO_COBRANCA")), c(QStringLiteral("cl.ENDERECO")),
                    c(QStringLiteral("cl.NUMERO")));
    sql += QStringLiteral(" CASE WHEN %1 THEN cl.BAIRRO_COBRANCA ELSE cl.BAIRRO END AS BAIRRO, KORVA.SO_NUMERO(%2) AS CEP,\n").arg(cobranca, cep);
    sql += QStringLiteral(" cic.DESCRICAO AS CIDADE, cic.UF,\n");
    // The representative comes from the order in the laser text and from the title in the other.
    // When there is none, the slash remains, as in "123/".
    sql += laser ? QStringLiteral(" CAST(cl.CODIGO_CLIENTE AS VARCHAR(20)) || '/' || COALESCE(CAST(p.CODIGO_REPRESENTANTE AS VARCHAR(20)), '') AS CODIGO_CLIENTE_REPRESENTANTE,\n")
                 : QStringLiteral(" CAST(cl.CODIGO_CLIENTE AS VARCHAR(20)) || '/' || COALESCE(CAST(t.CODIGO_REPRESENTANTE AS VARCHAR(20)), '') AS CODIGO_CLIENTE_REPRESENTANTE,\n");
    sql += QStringLiteral(
        " e.CODIGO_EMPRESA, e.CGC AS CNPJ, e.RAZAO_SOCIAL AS NOME_EMPRESA, e.EMAIL_FINANCEIRO,\n"
        " COALESCE(ea.CEP || ' ' || cia.DESCRICAO || ' ' || ea.UF, e.CEP || ' ' || cie.DESCRICAO || ' ' || e.UF) AS COMPLEMENTO_CEDENTE,\n"
        " ec.VALOR_MINIMO_BOLETO, ec.TAXA_ADICIONAL, ec.PERCENTUAL_MORA_DIARIA, ec.MULTA, ec.ID_ESPECIE_COBRANCA, ec.IMPRESSAO_VENCIMENTO_FAT,\n"
        " ec.CODIGO_CARTEIRA AS CARTEIRA, COALESCE(ec.NAO_EMITE_BOLETO_FATURAMENTO, 0) AS NAO_EMITE_BOLETO_FATURAMENTO,\n"
        " COALESCE(ec.TIPO_IDENTIFICADOR_BOLETO, 4) AS TIPO_IDENTIFICADOR_BOLETO, COALESCE(ec.COBRANCA_REGISTRADA, 1) AS COBRANCA_REGISTRADA,\n"
        " CASE WHEN cl.UTILIZA_MORA_DIARIA = 1 THEN cl.PERCENTUAL_MORA_DIARIA ELSE ec.PERCENTUAL_MORA_DIARIA END / 100 AS MORA,\n"
        " b.CODIGO_BANCO, b.NUMERO_DOCUMENTO_BOLETO,\n"
        " CASE WHEN t.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN bcr.LOCAL_PAGAMENTO ELSE b.LOCAL_PAGAMENTO END AS LOCAL_PAGAMENTO,\n"
        " ca.CARTEIRA_IMPRESSAO, ca.ESPECIE_BOLETO, ca.DIAS_PROTESTO, COALESCE(ca.TIPO_COBRANCA, 0) AS TIPO_COBRANCA_CARTEIRA,\n"
        " cc.NOME_CEDENTE, cc.IMPRIME_ENDERECO_CEDENTE, cc.USO_BANCO_COBRANCA, cc.IMPRIME_DIGITO_VERIFICADOR, cc.NOSSO_NUMERO_REGRA_PADRAO,\n"
        " cc.ACEITE_COBRANCA, cc.CODIGO_EMPRESA_BANCO, cc.IDENTIFICACAO_EMPRESA_COBRANCA, cc.UTILIZA_COBREBEMX, cc.LINHA_DIGITAVEL_RECIB_PAGADOR,\n"
        " cc.NOME_BENEFICIARIO, cc.NOSSO_NUMERO_INI, cc.NOSSO_NUMERO_FIM, cc.PREFIXO_BOLETO, cc.QUANTIDADE_RESTA_MSG, cc.FLAG_MENSAGEM,\n"
        " cc.SEQUENCIAL_CONTA_CORRENTE AS SEQ_CONTA_CORRENTE_DEFAULT, cc.NUMERO_CONTA AS CONTA_CORRENTE_DEFAULT,\n"
        " cc.DIGITO_CONTA AS DIGITO_CONTA_CORRENTE_DEFAULT, cc.ID_TIPO_CONTA AS TIPO_CONTA, COALESCE(cc.CIP, '000') AS CIP,\n");
    // Opens a CASE that the next piece has to close. The account's own address wins when the
    // account asks for it; the laser text then tries the company that owns the title's account,
    // and both end with the title's company.
    sql += QStringLiteral(" CASE WHEN cc.IMPRIME_ENDERECO_CEDENTE = 1 THEN %1 ").arg(enderecoConta(QStringLiteral("cc")));
    sql += laser ? QStringLiteral("WHEN ea.ENDERECO IS NOT NULL THEN %1 ELSE %2 END AS ENDERECO_CEDENTE,\n")
                       .arg(enderecoEmpresa(QStringLiteral("ea")), enderecoEmpresa(QStringLiteral("e")))
                 : QStringLiteral("ELSE %1 END AS ENDERECO_CEDENTE,\n").arg(enderecoEmpresa(QStringLiteral("e")));
    // A title with a correspondent account takes the guarantor data and the responsibility from
    // that account (`cr`), otherwise from the account in use (`cc`). A null guarantor CNPJ falls
    // back to the company's on either path, whereas the default 'B' covers only the `cc` path.
    sql += QStringLiteral(
        " CASE WHEN b.TIPO_NUMERACAO_BOLETO = 'B' THEN b.CODIGO_EMPRESA_BANCO ELSE cc.CODIGO_CEDENTE END AS CODIGO_CEDENTE,\n"
        " CASE WHEN b.TIPO_NUMERACAO_BOLETO = 'B' THEN b.DIGITO_EMPRESA_BANCO ELSE cc.DIGITO_CEDENTE END AS DIGITO_CEDENTE,\n"
        " CASE WHEN t.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN cr.IMPRIME_SACADOR_AVALISTA ELSE cc.IMPRIME_SACADOR_AVALISTA END AS IMPRIME_SACADOR_AVALISTA,\n"
        " CASE WHEN t.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN cr.SACADOR_AVALISTA ELSE cc.SACADOR_AVALISTA END AS SACADOR_AVALISTA,\n"
        " COALESCE(CASE WHEN t.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN cr.SACADOR_AVALISTA_CNPJ ELSE cc.SACADOR_AVALISTA_CNPJ END, e.CGC) AS SACADOR_AVALISTA_CNPJ,\n"
        " CASE WHEN t.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN cr.BOLETO_RESPONSABILIDADE ELSE COALESCE(cc.BOLETO_RESPONSABILIDADE, 'B') END AS BOLETO_RESPONSABILIDADE,\n"
        " ct.CODIGO_CONVENIO_PAGAMENTO,\n");
    // The same output columns have different sources. The laser text reads the title's own
    // account, with the bank's default account as fallback for the assignor code and digit; the
    // other text reads the collection parameters, joined below as `pc`.
    sql += laser ? QStringLiteral(" ct.CODIGO_OPERACAO AS OPERACAO_DAYCOVAL, COALESCE(ct.CODIGO_CEDENTE, cd.CODIGO_CEDENTE) AS CODIGO_CEDENTE_DAYCOVAL,\n"
                                  " COALESCE(ct.DIGITO_CEDENTE, cd.DIGITO_CEDENTE) AS DIGITO_CEDENTE_DAYCOVAL, COALESCE(cd.TIPO_IMPRESSAO_PLUGBOLETO, 0) AS TIPO_IMPRESSAO_PLUGBOLETO,\n")
                 : QStringLiteral(" pc.CODIGO_OPERACAO AS OPERACAO_DAYCOVAL, pc.CODIGO_CEDENTE AS CODIGO_CEDENTE_DAYCOVAL, pc.DIGITO_CEDENTE AS DIGITO_CEDENTE_DAYCOVAL,\n");
    // Adds the numeric complements of the abatement instructions with their sign: "10,50" of type
    // 'S' and "3" of another type give -10.50 + 3 = -7.50. A title without such instructions has a
    // null sum, returned as 0.
    sql += QStringLiteral(" COALESCE((SELECT SUM(CASE WHEN ic.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END * (%1)) FROM KORVA_FIN.INSTRUCAO_TITULO it\n"
                          "  JOIN KORVA_FIN.INSTRUCAO_COBRANCA ic ON ic.ID_INSTRUCAO_COBRANCA = it.ID_INSTRUCAO_COBRANCA\n"
                          "  WHERE it.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER AND ic.CAMPO_MODIFICACAO = 'A' AND ic.TIPO_COMPLEMENTO = 'N'%2), 0)"
                          " AS DESCONTO_ABATIMENTO,\n")
               .arg(complemento, naoEnviar);
    // The instalment: the Sicoob layout's field ("001" on the laser text; the other banks do not print it).
    sql += laser ? QStringLiteral(" CASE WHEN t.CODIGO_BANCO = 756 THEN '001' END AS PARCELA,\n") : QStringLiteral(" CAST(NULL AS VARCHAR(3)) AS PARCELA,\n");
    sql += QStringLiteral(" n.NOTA_SAIDA, n.SEQUENCIAL_NOTA_SAIDA\n"
                          "FROM KORVA_FIN.TITULO_RECEBER t\n"
                          "JOIN KORVA_FIN.ESPECIE_COBRANCA ec ON ec.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA\n"
                          "LEFT JOIN KORVA_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE\n"
                          "LEFT JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = t.CODIGO_EMPRESA\n");
    // In the laser text a title without a bank stays in the selection. Its bank columns are null,
    // so the number rule above ends at the title's own number.
    sql += laser ? QStringLiteral("LEFT JOIN KORVA_FIN.BANCO b ON b.CODIGO_BANCO = t.CODIGO_BANCO\n")
                 : QStringLiteral("JOIN KORVA_FIN.BANCO b ON b.CODIGO_BANCO = t.CODIGO_BANCO\n");
    // Four aliases of the same account table: `cd` is the bank's default, `ct` the title's own,
    // `cr` the correspondent, and `cc` the title's own or else the bank's default. Columns read
    // through `ct` are null when the title names no account, while those through `cc` may still
    // have a value.
    sql += QStringLiteral(
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE cd ON cd.SEQUENCIAL_CONTA_CORRENTE = b.SEQUENCIAL_CONTA_CORRENTE\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE ct ON ct.SEQUENCIAL_CONTA_CORRENTE = t.SEQUENCIAL_CONTA_CORRENTE\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE cr ON cr.SEQUENCIAL_CONTA_CORRENTE = t.SEQ_CONTA_CORRESPONDENTE\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = COALESCE(t.SEQUENCIAL_CONTA_CORRENTE, b.SEQUENCIAL_CONTA_CORRENTE)\n"
        "LEFT JOIN KORVA_FIN.AGENCIA agr ON agr.SEQUENCIAL_AGENCIA = cr.SEQUENCIAL_AGENCIA\n"
        "LEFT JOIN KORVA_FIN.BANCO bcr ON bcr.CODIGO_BANCO = agr.CODIGO_BANCO\n"
        "LEFT JOIN KORVA_FIS.EMPRESA ea ON ea.CODIGO_EMPRESA = ct.CODIGO_EMPRESA\n"
        "LEFT JOIN KORVA_FIN.CEP cpa ON cpa.CEP = ea.CEP\n"
        "LEFT JOIN KORVA_FIN.CIDADE cia ON cia.ID_CIDADE = cpa.CODIGO_CIDADE\n"
        "LEFT JOIN KORVA_FIN.CEP cpe ON cpe.CEP = e.CEP\n"
        "LEFT JOIN KORVA_FIN.CIDADE cie ON cie.ID_CIDADE = cpe.CODIGO_CIDADE\n"
        "LEFT JOIN KORVA_FIN.CARTEIRA ca ON ca.CODIGO_CARTEIRA = ec.CODIGO_CARTEIRA\n");
    // City and state come from the postal code and not from the client's record, so a code missing
    // from the CEP table leaves both null.
    sql += QStringLiteral("LEFT JOIN KORVA_FIN.CEP cpc ON cpc.CEP = KORVA.SO_NUMERO(%1)\n"
                          "LEFT JOIN KORVA_FIN.CIDADE cic ON cic.ID_CIDADE = cpc.CODIGO_CIDADE\n")
               .arg(cep);
    // Has to follow the accounts, since its condition uses `cc`. The laser text has no `pc` and
    // none of its columns may refer to it.
    if (!laser)
        sql += QStringLiteral("LEFT JOIN KORVA_FIN.PARAMETROS_COBRANCA pc ON pc.SEQUENCIAL_CONTA_CORRENTE = cc.SEQUENCIAL_CONTA_CORRENTE "
                              "AND pc.ID_ESPECIE_COBRANCA = t.ID_ESPECIE_COBRANCA\n");
    // The order matters: the note's join reads `rt` or `nn`, which the relation's join introduces,
    // and the order's join that follows reads `rt` too.
    sql += relacao + nota;
    // Only open titles whose collection kind is 'CO' are selected. While both criteria are
    // comments, nothing limits the result to the chosen titles, so the base text is meant to pass
    // through one of the functions below. Criterion 00 filters by title with key 10 and criterion
    // 01 by note with key 9.
    sql += QStringLiteral("LEFT JOIN KORVA_VEN.PEDIDO p ON p.SEQUENCIAL_PEDIDO = rt.SEQUENCIAL_PEDIDO\n"
                          "WHERE t.DATA_BAIXA IS NULL AND ec.TIPO = 'CO'\n"
                          "/*CRITERIO-00(R) AND t.SEQUENCIAL_TITULO_RECEBER IN (SELECT CAST(ci.NUMERO AS INTEGER) FROM KORVA.CLAUSULA_IN ci "
                          "WHERE ci.CHAVE = 10) CRITERIO-00(R)*/\n"
                          "/*CRITERIO-01(R) AND n.SEQUENCIAL_NOTA_SAIDA IN (SELECT CAST(ci.NUMERO AS INTEGER) FROM KORVA.CLAUSULA_IN ci "
                          "WHERE ci.CHAVE = 9) CRITERIO-01(R)*/\n"
                          ") t\n");
    return sql;
}

QString SqlSelecaoBoletoPorOrigem(const QString &sqlBase, const QString &origem)
{
    QString sql = sqlBase;
    // Both criteria are switched off first, so the result does not depend on how the base text
    // arrives; then exactly one is switched on.
    korva::globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    // "A" selects by note and keeps the titles of a note together, in title order. Any other
    // origin, an empty one included, selects by title.
    if (origem == QLatin1String("A")) {
        korva::globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-01")}, true);
        return sql + QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber ");
    }
    korva::globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-00")}, true);
    return sql + QStringLiteral(" ORDER BY t.sequencial_titulo_receber ");
}

QString SqlSelecaoBoletoImpressaoDireta(const QString &sqlBase)
{
    // Works by note like origin "A", but sorts by the note number alone, so the sequence of the
    // titles inside one note is not fixed.
    QString sql = sqlBase;
    korva::globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-00"), QStringLiteral("CRITERIO-01")}, false);
    korva::globals::AlternaBlocosSQL(sql, {QStringLiteral("CRITERIO-01")}, true);
    return sql + QStringLiteral(" ORDER BY t.nota_saida ");
}

QString SqlParametros()
{
    return QStringLiteral("SELECT /*PRG# 9070*/ VALOR_MINIMO_BOLETO, TAXA_ADICIONAL, DESCONTO_ABATIMENTO_BOLETO FROM KORVA_VEN.PARAMETROS "
                          "WHERE CODIGO_EMPRESA = :EMPRESA");
}

QString SqlParametrosFinanceiro()
{
    return QStringLiteral("SELECT /*PRG# 9070*/ IMPRIME_COMPROVANTE_ENTREGA, CAMINHO_IMAGENS_COBREBEMX FROM KORVA_FIN.PARAMETROS "
                          "WHERE CODIGO_EMPRESA = :EMPRESA");
}

QString SqlDadosCedente()
{
    // Under 'METODO_E' a company may have another one as assignor: with company 3 mapped to 1, the
    // data of 1 is returned. With another method, or without a mapping, the subquery is null and
    // COALESCE returns company 3 itself. The subquery must give at most one row.
    return QStringLiteral(
        "SELECT /*PRG# 9070*/ e.RAZAO_SOCIAL AS CEDENTE, e.CGC, e.ENDERECO, e.CEP, e.BAIRRO, ci.DESCRICAO AS CIDADE, e.UF\n"
        "FROM KORVA_FIS.EMPRESA e\n"
        "LEFT JOIN KORVA_FIN.CEP cp ON cp.CEP = e.CEP\n"
        "LEFT JOIN KORVA_FIN.CIDADE ci ON ci.ID_CIDADE = cp.CODIGO_CIDADE\n"
        "WHERE e.CODIGO_EMPRESA = COALESCE((SELECT m.CODIGO_EMPRESA_CEDENTE FROM KORVA_FIN.EMPRESA_CEDENTE_BOLETO m\n"
        "  JOIN KORVA.CONFIG_KORVA k ON k.CALCULO_FATURAMENTO = 'METODO_E' WHERE m.CODIGO_EMPRESA = :EMPRESA), :EMPRESA)");
}

QString SqlObservacaoBanco()
{
    // An account that uses its own observation wins even when that text is null; the bank's text
    // is not tried then. With no matching account the outer join leaves the flag null, so the
    // bank's text applies and variables are not generated.
    return QStringLiteral(
        "SELECT CASE WHEN cc.UTILIZA_OBSERVACAO_BOLETO = 1 THEN cc.OBSERVACAO_BOLETO ELSE b.OBSERVACAO_BOLETO END AS OBSERVACAO_BOLETO,\n"
        " CASE WHEN cc.UTILIZA_OBSERVACAO_BOLETO = 1 THEN COALESCE(cc.GERAR_OBS_PADRAO_VARIAVEIS, 0) ELSE 0 END AS GERAR_OBS_PADRAO_VARIAVEIS\n"
        "FROM KORVA_FIN.BANCO b\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE cc ON cc.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE\n"
        "WHERE b.CODIGO_BANCO = :BANCO");
}

QString SqlAgenciaBoleto()
{
    // The correspondent's columns are null when its account is not given, and the row is still
    // returned. POSTO_AGENCIA is the larger of the two values, "05" for "02" and "05", and the
    // CASE copes with nulls: if only one side is filled, that one is returned.
    return QStringLiteral(
        "SELECT /*PRG# 9070*/ ag.CODIGO_AGENCIA AS CODIGO_AGENCIA_DEFAULT, ag.DIGITO_AGENCIA AS DIGITO_AGENCIA_DEFAULT,\n"
        " cc.NUMERO_CONTA AS NUMERO_CONTA_DEFAULT, cc.DIGITO_CONTA AS DIGITO_CONTA_DEFAULT, cc.PREFIXO_BOLETO AS PREFIXO_BOLETO_DEFAULT,\n"
        " agr.CODIGO_AGENCIA AS CODIGO_AGENCIA_CORRESPONDENTE, agr.DIGITO_AGENCIA AS DIGITO_AGENCIA_CORRESPONDENTE,\n"
        " cr.NUMERO_CONTA AS NUMERO_CONTA_CORRESPONDENTE, cr.DIGITO_CONTA AS DIGITO_CONTA_CORRESPONDENTE,\n"
        " cr.PREFIXO_BOLETO AS PREFIXO_BOLETO_CORRESPONDENTE,\n"
        " CASE WHEN cr.POSTO_AGENCIA IS NULL OR cc.POSTO_AGENCIA >= cr.POSTO_AGENCIA THEN cc.POSTO_AGENCIA ELSE cr.POSTO_AGENCIA END AS POSTO_AGENCIA\n"
        "FROM KORVA_FIN.CONTA_CORRENTE cc\n"
        "LEFT JOIN KORVA_FIN.AGENCIA ag ON ag.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA\n"
        "LEFT JOIN KORVA_FIN.CONTA_CORRENTE cr ON cr.SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRESPONDENTE\n"
        "LEFT JOIN KORVA_FIN.AGENCIA agr ON agr.SEQUENCIAL_AGENCIA = cr.SEQUENCIAL_AGENCIA\n"
        "WHERE cc.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE");
}

QString SqlVariaveisObservacao()
{
    // Scalar subqueries keep the result to one row per title however many notes and orders it has.
    // Each takes the lowest number, or null when nothing is related.
    return QStringLiteral(
        "SELECT (SELECT MIN(n.NOTA_SAIDA) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r JOIN KORVA_MAT.NOTA_SAIDA n\n"
        "   ON n.SEQUENCIAL_NOTA_SAIDA = r.SEQUENCIAL_NOTA_SAIDA WHERE r.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER) AS NOTA_SAIDA,\n"
        " (SELECT MIN(p.NUMERO_PEDIDO) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r JOIN KORVA_VEN.PEDIDO p\n"
        "   ON p.SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO WHERE r.SEQUENCIAL_TITULO_RECEBER = t.SEQUENCIAL_TITULO_RECEBER) AS NUMERO_PEDIDO,\n"
        " t.CODIGO_CLIENTE, t.CODIGO_REPRESENTANTE\n"
        "FROM KORVA_FIN.TITULO_RECEBER t WHERE t.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER");
}

void CompletaLinhaBoleto(LinhaBoleto &l)
{
    // Accepts a column that arrives as a date or as a date with time. A missing or null column
    // gives an invalid date, which the fields below test for.
    auto data = [&l](const char *coluna) {
        const QVariant v = l.value(QString::fromLatin1(coluna));
        return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
    };
    const QDate vencimento = data("DATA_VENCIMENTO");
    const QDate base = data("DATA_VENCIMENTO_BASE");
    const int dias = l.value(QStringLiteral("DIAS_PROTESTO")).toInt();
    // Counted from the due date in force, so under option 2 it starts at the base date: due on 10
    // March with 5 days gives 15 March. Zero or null days mean no protest, and the field is left
    // null.
    l[QStringLiteral("DATA_PROTESTO")] = dias > 0 && vencimento.isValid() ? QVariant(vencimento.addDays(dias)) : QVariant();
    // Day of the year in three digits, then the last digit of the year: 1 February 2025 is day 32,
    // so the text is "0325".
    l[QStringLiteral("VENCIMENTO_JULIANO")] =
        vencimento.isValid() ? QStringLiteral("%1%2").arg(vencimento.dayOfYear(), 3, 10, QLatin1Char('0')).arg(vencimento.year() % 10) : QString();
    // Built from the title's own due date, so the date replaced under option 2 does not reach this
    // field. 1 February 2025 gives "010225".
    l[QStringLiteral("DATA_VENCIMENTO_HSBC")] = base.isValid() ? base.toString(QStringLiteral("ddMMyy")) : QString();
    // Code and digit are joined without a separator: "12345" and "6" give "123456". Both are
    // trimmed first, so padding in the columns does not end up between them.
    l[QStringLiteral("CODIGO_CEDENTE_FORMATADO")] =
        QString(l.value(QStringLiteral("CODIGO_CEDENTE")).toString().trimmed() + l.value(QStringLiteral("DIGITO_CEDENTE")).toString().trimmed());
}

LinhaBoleto LinhaDoDataSet(const korva::dataset::DataSet &dados)
{
    LinhaBoleto linha;
    // A closed or empty data set gives an empty map, in which every look-up returns a null value.
    // Names go to upper case because the look-ups in this code use upper-case keys, whatever case
    // the driver reports.
    if (dados.Active() && !dados.IsEmpty())
        for (int i = 0; i < dados.FieldCount(); ++i)
            linha.insert(dados.Fields(i).FieldName().toUpper(), dados.Fields(i).Value());
    return linha;
}

QString SqlDuplicata()
{
    // One set of columns, from the note's title (`valor` the title's) or from its order's (the note's total).
    const QString colunas = QStringLiteral(
        "SELECT e.RAZAO_SOCIAL AS EMPRESA, COALESCE(e.ENDERECO, '') || ' ' || COALESCE(e.NUMERO, '') AS ENDERECO_EMPRESA,\n"
        " e.BAIRRO AS BAIRRO_EMPRESA,\n"
        " COALESCE(ci.DESCRICAO, '') || '-' || COALESCE(e.UF, '') || '             Fone ' || COALESCE(e.FONE, '') AS CIDADE_FONE_EMPRESA,\n"
        " 'Insc. CNPJ: ' || COALESCE(e.CGC, '') || '             Insc. Est.: ' || COALESCE(e.INSCRICAO_ESTADUAL, '') AS CNPJ_INSC_EMPRESA,\n"
        " n.NOTA_SAIDA AS NUMERO_FATURA, n.VALOR_TOTAL AS VALOR_FATURA, t.NUMERO_TITULO AS NUMERO_DUPLICATA, %1 AS VALOR_DUPLICATA,\n"
        " t.DATA_EMISSAO, t.DATA_VENCIMENTO, t.DESCONTO, t.DATA_DESCONTO, cl.RAZAO_SOCIAL AS SACADO,\n"
        " COALESCE(cl.ENDERECO, '') || ' ' || COALESCE(cl.NUMERO, '') AS ENDERECO, cl.CIDADE, cl.UF, cl.CEP, cl.CGC AS CNPJ, cl.INSCRICAO_ESTADUAL,\n"
        " n.SEQUENCIAL_NOTA_SAIDA, e.LOGOTIPO, t.SEQUENCIAL_TITULO_RECEBER\n"
        "FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER r\n"
        "JOIN KORVA_FIN.TITULO_RECEBER t ON t.SEQUENCIAL_TITULO_RECEBER = r.SEQUENCIAL_TITULO_RECEBER\n"
        "JOIN KORVA_MAT.NOTA_SAIDA n ON %2\n"
        "JOIN KORVA_FIS.EMPRESA e ON e.CODIGO_EMPRESA = t.CODIGO_EMPRESA\n"
        "LEFT JOIN KORVA_FIN.CEP ce ON ce.CEP = e.CEP\n"
        "LEFT JOIN KORVA_FIN.CIDADE ci ON ci.ID_CIDADE = ce.CODIGO_CIDADE\n"
        "LEFT JOIN KORVA_FIN.CLIENTE cl ON cl.CODIGO_CLIENTE = t.CODIGO_CLIENTE\n"
        "WHERE n.SEQUENCIAL_NOTA_SAIDA IN (SELECT ci8.NUMERO FROM KORVA.CLAUSULA_IN ci8 WHERE ci8.CHAVE = 8)\n"
        " AND t.CODIGO_EMPRESA IN (SELECT ep.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS ep)%3\n");
    // The first half takes relations that name the note, the second those that reach it only
    // through the order. The IS NULL condition keeps the halves apart, which matters because UNION
    // ALL removes no duplicates. The outer SELECT lets the ordering use the column aliases over
    // both halves.
    return QStringLiteral("SELECT /*PRG# 9074*/ * FROM (\n")
           + colunas.arg(QStringLiteral("t.VALOR"), QStringLiteral("n.SEQUENCIAL_NOTA_SAIDA = r.SEQUENCIAL_NOTA_SAIDA"), QString())
           + QStringLiteral("UNION ALL\n")
           + colunas.arg(QStringLiteral("n.VALOR_TOTAL"), QStringLiteral("n.SEQUENCIAL_PEDIDO = r.SEQUENCIAL_PEDIDO"),
                         QStringLiteral(" AND r.SEQUENCIAL_NOTA_SAIDA IS NULL"))
           + QStringLiteral(") d\nORDER BY SACADO, NUMERO_FATURA, DATA_VENCIMENTO");
}

void DuplicataCompleta(LinhaBoleto &linha)
{
    const QVariant valor = linha.value(QStringLiteral("VALOR_DUPLICATA"));
    // The amount in words stands between asterisks so that both ends of the text are marked. A
    // missing value is converted as 0.
    linha.insert(QStringLiteral("VALOR_EXTENSO"), QString(QStringLiteral("**") + korva::globals::TExtenso(valor.toDouble()).Text() + QStringLiteral("**")));
    // Replaces the stored number in the same key, unlike the other two fields, which are added;
    // code that needs the raw number must read it before this call.
    linha.insert(QStringLiteral("CNPJ"), korva::payables::FormataCnpjCpf(linha.value(QStringLiteral("CNPJ")).toString()));
    // The full stop after the company's name is fixed text: "ABC" gives "pagarei à ABC., ou à sua
    // ordem".
    linha.insert(QStringLiteral("MENSAGEM"),
                 QString(QStringLiteral("Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à ")
                     + linha.value(QStringLiteral("EMPRESA")).toString() + QStringLiteral("., ou à sua ordem na praça e vencimento acima indicados.")));
}

} // namespace korva::fiscal_services
