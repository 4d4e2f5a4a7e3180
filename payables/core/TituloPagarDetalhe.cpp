/*
 * Answers the questions a payable title's detail window asks of the database and supplies the
 * statements for its tabs and look-ups. The checks run a query and reduce it to a small value,
 * with inteiro turning nulls into 0. VerificaPrazoVencimento combines LePrazoVencimento and
 * DestinoConversao to decide whether a close is refused. The SQL functions only return text, whose
 * named parameters the caller must bind. DesvinculaNotasTitulo is the one function here that
 * writes to the database.
 */
#include "payables/core/TituloPagarDetalhe.h"

#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <QDateTime>

namespace korva::payables {

using namespace korva;

namespace {

QVariant valor(const dataset::DataSet &d, const char *campo)
{
    return d.FieldByName(QString::fromLatin1(campo)).Value();
}

// Goes through a double and cuts off the fraction, so 7.9 gives 7. Null gives 0, which the callers
// below read as no, none or no minimum.
int inteiro(const QVariant &v)
{
    return v.isNull() ? 0 : int(v.toDouble());
}

} // namespace

// Takes the issue and due dates from the record in memory, but the commitments from the stored
// distribution lines of its key. The second query runs only with `alterado`; it can replace
// `minimo` and leaves `dias` alone.
PrazoVencimento LePrazoVencimento(dataset::Query &titulo, bool alterado)
{
    PrazoVencimento prazo;
    db::Connection &c = titulo.connection();
    const db::ResultSet parametros = c.query(QStringLiteral("select /*PRG #4044*/ dias_vencimento_futuro_pagar, dias_minimo_vencimento "
                                                            "from korva_fin.parametros where codigo_empresa = :empresa"),
                                             db::Params{{QStringLiteral("empresa"), valor(titulo, "CODIGO_EMPRESA_LOCAL")}});
    if (!parametros.isEmpty()) {
        // Columns count from 0: index 1 is dias_minimo_vencimento, not
        // dias_vencimento_futuro_pagar.
        prazo.minimo = inteiro(parametros.value(0, 1));
        const QDateTime emissao = titulo.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime();
        const QDateTime vencimento = titulo.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime();
        // The count is signed and ignores the time of day: issued on 10 March, a title due on 15
        // March has 5 days and one due on 8 March has -2.
        prazo.dias = emissao.isValid() && vencimento.isValid() ? int(emissao.date().daysTo(vencimento.date())) : 0;
    }
    if (alterado) {
        // The coalesce turns "no commitment with a minimum" into -1, so that a real minimum of 0
        // can be told apart from it. The company is the title's CODIGO_EMPRESA here, whereas the
        // first query goes by CODIGO_EMPRESA_LOCAL.
        const QVariant empenho = c.scalar(QStringLiteral("select /*PRG #4044*/ coalesce(min(e.dias_minimo_vencimento), -1) dias_minimo_vencimento "
                                                         "from korva_fin.custo_titulo_pagar c "
                                                         "join korva_fin.titulo_pagar t on t.sequencial_titulo_pagar = c.sequencial_titulo_pagar "
                                                         "join korva_fin.parametros p on p.codigo_empresa = t.codigo_empresa "
                                                         "join korva_fin.parametros_empenho e on e.id_parametro = p.id_parametro "
                                                         "and e.codigo_empenho = c.codigo_empenho "
                                                         "where c.sequencial_titulo_pagar = :chave"),
                                          db::Params{{QStringLiteral("chave"), valor(titulo, "SEQUENCIAL_TITULO_PAGAR")}});
        // Commitments with 10 and 5 days give 5, which replaces a company minimum of 7 and equally
        // one of 3. A result of 0 lifts the check altogether.
        if (!empenho.isNull() && inteiro(empenho) >= 0)
            prazo.minimo = inteiro(empenho);
    }
    return prazo;
}

bool DestinoConversao(db::Connection &c, const QVariant &chave)
{
    return !c.query(QStringLiteral("SELECT /*PRG #4044*/ SEQUENCIAL_CONVERSAO FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR WHERE SEQUENCIAL_TITULO_DESTINO = :K"),
                    db::Params{{QStringLiteral("K"), chave}})
                .isEmpty();
}

QString VerificaPrazoVencimento(dataset::Query &titulo, bool alterado)
{
    const PrazoVencimento prazo = LePrazoVencimento(titulo, alterado);
    // Reaching the minimum is enough: with a minimum of 7, a title of 7 days passes and one of 5
    // goes on to the exemptions. The conversion query is spared for titles that pass.
    if (prazo.minimo <= 0 || prazo.dias >= prazo.minimo)
        return {};
    // A record in edit state is exempt, so the message can only come up in another state, such as
    // an insert.
    if (DestinoConversao(titulo.connection(), valor(titulo, "SEQUENCIAL_TITULO_PAGAR")) || titulo.State() == dataset::dsEdit)
        return {};
    return QStringLiteral("O prazo de vencimento deve ser maior que ") + QString::number(prazo.minimo) + QStringLiteral(" dias!");
}

// The max without a group gives a row even when no parameters match, holding a null that inteiro
// turns into 0. The coalesce works inside the max, so a company row with an empty quantity still
// counts as 1.
int QtdeAprovacaoFinanceira(db::Connection &c, const QVariant &empresa)
{
    const bool todas = empresa.isNull() || empresa.toString().trimmed().isEmpty() || empresa.toDouble() == 0;
    const QString sql = QStringLiteral("select /*PRG #4044*/ max(coalesce(p.qtde_aprovacao_financeira, 1)) qtde_aprovacao_financeira "
                                       "from korva_fin.parametros p")
        + (todas ? QString() : QStringLiteral(" where p.codigo_empresa = :codigo_empresa"));
    // The parameter is passed only when the statement has the where clause that names it; both
    // choices hang on `todas` and must stay in step.
    return inteiro(c.scalar(sql, todas ? db::Params{} : db::Params{{QStringLiteral("codigo_empresa"), empresa}}));
}

bool AlteraTituloAprovado(db::Connection &c, const QVariant &empresa)
{
    const QVariant altera = c.scalar(QStringLiteral("/*PRG #4043*/ SELECT ALTERA_TITULO_PAGAR FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :E"),
                                     db::Params{{QStringLiteral("E"), empresa.toDouble()}});
    return !altera.isNull() && altera.toInt() != 0;
}

bool PedidoChequeEfetuado(db::Connection &c, const QVariant &chave)
{
    return inteiro(c.scalar(QStringLiteral("SELECT /*PRG #4044*/ pedido_cheque FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo "),
                            db::Params{{QStringLiteral("sequencial_titulo"), chave}}))
        == 1;
}

// There are three outcomes: no employee row gives nullopt, a null or 0 switch gives false, another
// whole number gives true. Callers have to test for a value before using it.
std::optional<bool> UsuarioAlteraDistribuicao(db::Connection &c)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER"));
    if (r.isEmpty())
        return std::nullopt;
    return inteiro(r.value(0, 0)) != 0;
}

// One parameter serves both sides of the OR. A title in conversions 12 and 30 gives 12, because
// the sort puts the lowest key first.
QVariant ConversaoDoTitulo(db::Connection &c, const QVariant &chave)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT SEQUENCIAL_CONVERSAO FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR "
                                                   "WHERE SEQUENCIAL_TITULO_ORIGEM = :SEQUENCIAL_TITULO OR SEQUENCIAL_TITULO_DESTINO = :SEQUENCIAL_TITULO "
                                                   "ORDER BY SEQUENCIAL_CONVERSAO"),
                                    db::Params{{QStringLiteral("SEQUENCIAL_TITULO"), chave}});
    return r.isEmpty() ? QVariant() : r.value(0, 0);
}

bool PossuiPagamentos(db::Connection &c, const QVariant &chave)
{
    return inteiro(c.scalar(QStringLiteral("SELECT /*PRG #4044*/ COUNT(*) FROM KORVA_FIN.PAGAMENTO_TITULO WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                            db::Params{{QStringLiteral("K"), chave}}))
        > 0;
}

// The creation row gets the made-up ID 0, which sorts it ahead of approval rows with positive
// keys; ORDER BY 1, 5 means ID, then DATA. A TIPO without its own label reads "Pendente". The
// letter 'R' is "Redirecionada" here but "Não Aprovado" for SITUACAO_APROVACAO in the list
// statement, so the two codes need separate mappings.
QString SQLHistoricoAprovacao()
{
    return QStringLiteral("SELECT /*PRG #4044*/ 0 ID, 'C' TIPO, 'Criação' DESCRICAO_TIPO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA "
                          "FROM KORVA_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar "
                          "UNION ALL "
                          "SELECT A.ID_TITULO_PAGAR_APROVACAO, A.TIPO, CASE A.TIPO WHEN 'V' THEN 'Visto' WHEN 'A' THEN 'Aprovação' "
                          "WHEN 'R' THEN 'Redirecionada' WHEN 'N' THEN 'Não Aprovado' ELSE 'Pendente' END, A.USUARIO, A.DATA "
                          "FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar "
                          "ORDER BY 1, 5");
}

// The left join keeps a cancelled payment whose modality row no longer exists, with an empty name.
// A RETORNO outside the four letters gives null. With :inicio at 01/01/1900, a DATA_BAIXA of
// 30/12/1899 comes out empty.
QString SQLHistoricoCancelamentoPagFor()
{
    return QStringLiteral("SELECT /*PRG #4044*/ P.NUMERO_PAGAMENTO, P.DATA_PAGAMENTO, M.DESCRICAO_MODALIDADE MODALIDADE, "
                          "CASE H.RETORNO WHEN 'E' THEN 'Enviado' WHEN 'O' THEN 'OK' WHEN 'R' THEN 'Rejeitado' WHEN 'F' THEN 'Finalizado' END RETORNO, "
                          "H.USUARIO_CANCELAMENTO, H.DATA_CANCELAMENTO, CASE WHEN H.DATA_BAIXA < :inicio THEN NULL ELSE H.DATA_BAIXA END DATA_BAIXA "
                          "FROM KORVA_FIN.HISTORICO_CANCELAMENTO_PAGFOR H "
                          "JOIN KORVA_FIN.PAGAMENTO_ELETRONICO P ON P.ID_PAGAMENTO_ELETRONICO = H.ID_PAGAMENTO_ELETRONICO "
                          "LEFT JOIN KORVA_FIN.TITULO_PAGAR_MODALIDADE M ON M.ID_TITULO_PAGAR_MODALIDADE = H.ID_TITULO_PAGAR_MODALIDADE "
                          "WHERE H.SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo_pagar ORDER BY H.DATA_CANCELAMENTO DESC");
}

QString SQLHistoricoCancelamento()
{
    return QStringLiteral("SELECT /*PRG #4044*/ DATA_CRIACAO, USUARIO, DATA_LIQUIDACAO, VALOR FROM KORVA_FIN.HISTORICO_CANCELAMENTO_LIQUIDA "
                          "WHERE TIPO = 'P' AND ID_DOCUMENTO = :sequencial_titulo ORDER BY DATA_CRIACAO DESC");
}

// :CHAVE is the advance, and the rows are the titles it paid. SQLTitulosAdiantamento reads the
// same table the other way round, with the paid title as :CHAVE.
QString SQLTipoBaixa()
{
    return QStringLiteral("SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_BAIXA, F.RAZAO_SOCIAL, P.VALOR_PAGO "
                          "FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P "
                          "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR "
                          "LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
                          "WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE ORDER BY T.NUMERO_TITULO");
}

// TOTAL_PAGO repeats on each row: two advances that paid 100 and 50 give two rows that both show
// 150, so it must not be summed over the rows.
QString SQLTitulosAdiantamento()
{
    return QStringLiteral("SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_EMISSAO, T.VALOR, P.VALOR_PAGO, "
                          "(SELECT SUM(P2.VALOR_PAGO) FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P2 "
                          "  WHERE P2.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR) TOTAL_PAGO "
                          "FROM KORVA_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P "
                          "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO "
                          "WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE ORDER BY T.NUMERO_TITULO");
}

namespace {

// The titles on one side of a conversion (`lado`: the column of ITEM_CONVERSAO_PAGAR naming them).
QString titulosDaConversao(const char *lado)
{
    // A column name cannot be a bound parameter, so it is placed in the text; both callers pass a
    // fixed literal. I.VALOR is the value on the conversion item, not the title's own VALOR.
    return QStringLiteral("SELECT /*PRG #4044*/ T.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_VENCIMENTO, I.VALOR "
                          "FROM KORVA_FIN.ITEM_CONVERSAO_PAGAR I JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I.%1 "
                          "WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO ORDER BY T.NUMERO_TITULO")
        .arg(QLatin1String(lado));
}

} // namespace

QString SQLConversaoOrigem()
{
    return titulosDaConversao("SEQUENCIAL_TITULO_ORIGEM");
}

QString SQLConversaoDestino()
{
    return titulosDaConversao("SEQUENCIAL_TITULO_DESTINO");
}

// Three lists are joined: the linked invoice, the invoices of instalment rows and those of a
// cattle settlement. UNION ALL removes no duplicates, so the NOT EXISTS tests keep the parts
// apart. A linked invoice with instalment rows is left out of the first part even when those rows
// belong to another title.
QString SQLNotaEntradaTitulo()
{
    // The three parts share this list because UNION ALL needs the same number and order of
    // columns. It ends in a comma since each part appends three more columns.
    const QString colunas = QStringLiteral(
        "N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO, "
        "CAST(N.SEQUENCIAL_CATEGORIA_ENTRADA AS VARCHAR(10)) || ' - ' || C.DESCRICAO CATEGORIA, N.VALOR_TOTAL, ");
    const QString ordens = QStringLiteral(
        "SUBSTR(COALESCE(KORVA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(N.SEQUENCIAL_NOTA_ENTRADA), ''), 1, 250) ORDEM_COMPRA ");
    const QString categoria = QStringLiteral(
        "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA ");
    // A title that pays a cattle settlement shows the settlement's invoices only.
    const QString foraDeAcerto = QStringLiteral(
        "AND NOT EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF WHERE AF.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR) ");
    // The linked invoice and the settlement's invoices show the title's whole VALOR, an instalment
    // row its own VALOR_PAGO. A settlement with two invoices therefore shows the same title value
    // twice.
    return QStringLiteral("SELECT /*PRG #4044*/ ") + colunas
        + QStringLiteral("T.VALOR VALOR_PAGO, 0 ADIANTAMENTO, ") + ordens
        + QStringLiteral("FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA ")
        + categoria
        + QStringLiteral("WHERE T.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR "
                         "AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) ")
        + foraDeAcerto + QStringLiteral("UNION ALL SELECT ") + colunas
        + QStringLiteral("V.VALOR_PAGO, 0 ADIANTAMENTO, ") + ordens
        + QStringLiteral("FROM KORVA_MAT.VENCIMENTOS_NOTA V JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA ")
        + categoria + QStringLiteral("WHERE V.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR ") + foraDeAcerto
        // The settlement's invoices, with the cattle purchase order and the settlement's day.
        + QStringLiteral("UNION ALL SELECT ") + colunas
        + QStringLiteral("T.VALOR VALOR_PAGO, 0 ADIANTAMENTO, "
                         "CAST(A.ID_ORDEM_COMPRA_GADO AS VARCHAR(20)) || ' - ' || SUBSTR(KORVA.FORMATA_DATA_HORA(A.DATA_ACERTO), 1, 10) ORDEM_COMPRA "
                         "FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF "
                         "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR "
                         "JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = AF.ID_ACERTO "
                         "JOIN KORVA_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO "
                         "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA ")
        + categoria
        + QStringLiteral("WHERE AF.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR "
                         "ORDER BY 1");
}

// The instalment rows are deleted, not just detached. Afterwards the first two parts of
// SQLNotaEntradaTitulo find nothing for the title, while a settlement's invoices, which do not
// depend on these rows, stay listed.
void DesvinculaNotasTitulo(db::Connection &c, const QVariant &chave)
{
    const db::Params p{{QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave}};
    // The commit is reached only when neither statement has thrown, so that the link is not
    // cleared while the instalment rows remain, or the reverse.
    db::Transaction tx(c);
    c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), p);
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR"), p);
    tx.commit();
}

bool MostraFechamentoCambio(db::Connection &c, const QVariant &indice)
{
    try {
        const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #4044*/ moeda_nacional FROM korva.config_korva"));
        if (r.isEmpty())
            return false;
        const QVariant nacional = r.value(0, 0);
        if (indice.isNull() || nacional.isNull())
            return indice.isNull() != nacional.isNull();
        return indice.toDouble() != nacional.toDouble();
    } catch (...) {
        return false; // the panel stays hidden whatever went wrong
    }
}

// The braces fill DefinicaoPesquisa by position: dialog, statement, returned column, starting
// column, operator, word search. Here the code (1) is returned and the search starts on the name
// (2). Reordering the struct's int fields would change the meaning of these numbers without a
// compile error.
DefinicaoPesquisa PesquisaEmpresa()
{
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #4044*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA E "
                           "WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)"),
            1, 2, 1, true};
}

// Gives the same rows as PesquisaEmpresa in dialog Global2, so a change to the rule for permitted
// companies belongs in both.
DefinicaoPesquisa PesquisaEmpresaLocalParcelas()
{
    return {DefinicaoPesquisa::Global2,
            QStringLiteral("SELECT /*PRG#6123*/ E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM KORVA_FIS.EMPRESA E "
                           "WHERE E.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS P)"),
            1, 2, 1, true};
}

// Returns column 2, CODIGO_ESPECIE, and not the key SEQUENCIAL_ESPECIE_TITULO. User names are
// compared trimmed and in upper case, so " usr1 " matches USR1.
DefinicaoPesquisa PesquisaEspecie()
{
    return {DefinicaoPesquisa::Global,
            QStringLiteral("SELECT /*PRG #4044*/ E.DESCRICAO \"Descrição\", E.CODIGO_ESPECIE \"Código\" FROM KORVA_FIN.ESPECIE_TITULO E "
                           "WHERE EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO U WHERE U.ID_ESPECIE_TITULO = E.SEQUENCIAL_ESPECIE_TITULO "
                           "AND UPPER(TRIM(U.USUARIO)) = UPPER(TRIM(USER))) ORDER BY E.DESCRICAO"),
            2, 0, 0, false};
}

// The inner join leaves out even an active supplier when it has no ENTIDADE row.
DefinicaoPesquisa PesquisaFornecedor()
{
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #4044*/ F.RAZAO_SOCIAL \"Nome\", F.CODIGO_FORNECEDOR \"Código\", F.CGC \"CNPJ\", F.NOME_FANTASIA \"Nome Fantasia\" "
                           "FROM KORVA_MAT.FORNECEDOR F JOIN KORVA_VEN.ENTIDADE V ON V.ID_ENTIDADE = F.ID_ENTIDADE WHERE F.SITUACAO = 'A'"),
            2, 1, 1, true};
}

DefinicaoPesquisa PesquisaBanco()
{
    return {DefinicaoPesquisa::Global,
            QStringLiteral("SELECT /*PRG #4044*/ NOME \"Banco\", CODIGO_BANCO \"Código\" FROM KORVA_FIN.BANCO WHERE nome like :wordsearch "),
            2, 0, 0, true};
}

DefinicaoPesquisa PesquisaIndice()
{
    return {DefinicaoPesquisa::Global,
            QStringLiteral("SELECT /*PRG #4044*/ DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM KORVA_FIN.INDICE"), 2, 0, 0, false};
}

// The contract's own supplier wins over that of its type: a contract with supplier 10, of a type
// with supplier 20, is found for 10 and not for 20.
DefinicaoPesquisa PesquisaContrato(const QVariant &fornecedor)
{
    // The dialog takes a statement without parameters: the supplier goes in as a whole number.
    const qlonglong codigo = fornecedor.isNull() ? -1 : qlonglong(fornecedor.toDouble());
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #4044*/ C.CODIGO_EMPRESA \"Empresa\", C.ID_CONTRATO \"Contrato\", C.CODIGO_FORNECEDOR \"Fornecedor\", "
                           "C.DATA_EMISSAO \"Emissão\", C.DATA_VENCIMENTO \"Vencimento\", C.VALOR \"Valor\" "
                           "FROM KORVA_FIN.CONTRATO C JOIN KORVA_FIN.TIPO_CONTRATO TC ON TC.ID_TIPO_CONTRATO = C.ID_TIPO_CONTRATO "
                           "WHERE TC.TIPO IN ('FO', 'DP', 'CG') AND COALESCE(C.CODIGO_FORNECEDOR, TC.CODIGO_FORNECEDOR_TIT) = %1 "
                           "ORDER BY C.ID_CONTRATO")
                .arg(codigo),
            2, 1, 1, true};
}

} // namespace korva::payables
