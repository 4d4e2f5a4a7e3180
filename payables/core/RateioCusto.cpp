/*
 * Keeps the cost distribution of a payable title, the rows of KORVA_FIN.CUSTO_TITULO_PAGAR, in
 * step with the title's value and within the user's rights. One group of functions compares totals
 * and has database packages generate the lines from the entry invoice or an apportionment table;
 * the other decides whether a line may be added, changed or deleted. A failed check shows a
 * message and aborts instead of returning a result, so code after such a call runs only when the
 * check passed. Both groups read the setting DATA_SISTEMA_CUSTO_NE, from which date invoices bring
 * their own distribution.
 */
#include "payables/core/RateioCusto.h"

#include "globals/U_KORVA.h"
#include "payables/core/CustoTituloPagar.h"
#include "payables/core/Recusa.h"
#include "payables/core/TituloPagarValores.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

using namespace korva::globals;

namespace korva::payables {

using db::Params;
using db::ParamType;

// Sums what the database holds, so line edits not yet written are not counted. SUM over no rows is
// null, returned as 0.
double TotalRateioArmazenado(db::Connection &c, const QVariant &chave)
{
    const QVariant v = c.scalar(QStringLiteral("SELECT /*PRG #4044*/ SUM(VALOR) TOTAL FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
                                               " WHERE SEQUENCIAL_TITULO_PAGAR = :sequencial_titulo "),
                                Params{}.set(QStringLiteral("sequencial_titulo"), chave.toDouble(), ParamType::Float));
    return v.isNull() ? 0.0 : v.toDouble();
}

// What is still open becomes the proposal for a new line: a title of 1000 with 600 stored gives
// 400. It is neither rounded nor limited, so 1200 stored gives -200.
double ValorInicialLinhaRateio(double valorTitulo, double totalArmazenado)
{
    return valorTitulo - totalArmazenado;
}

// Only a flag of exactly 1 makes the distribution compulsory; a null flag counts as optional.
bool EspecieObrigaRateio(const QVariant &codigoEspecie)
{
    const QVariant v = BuscaValorCampo(QStringLiteral("KORVA_FIN.ESPECIE_TITULO"), QStringLiteral("OBRIGATORIO_RATEIO_CUSTO_PAGAR"),
                                       QStringLiteral("CODIGO_ESPECIE"), QString(), codigoEspecie);
    return !v.isNull() && v.toInt() == 1;
}

// Compares the title's value with its stored lines when the species demands a distribution. An
// empty text from ConfereRateio means they agree. Otherwise the callback runs, the title is put in
// edit state, the message is shown and the operation aborts, in that order, so the user returns to
// an editable title.
void Verifica_Rateio(dataset::Query &titulo, bool ativaOuDesativa, const std::function<void()> &antesDaMensagem)
{
    const double valor = titulo.FieldByName(QStringLiteral("VALOR")).AsFloat();
    // The species lookup stands last, so it is skipped when the check is off or the value is zero.
    if (!ativaOuDesativa || valor == 0 || !EspecieObrigaRateio(titulo.FieldByName(QStringLiteral("CODIGO_ESPECIE")).Value()))
        return;
    const QString mensagem =
        ConfereRateio(valor, TotalRateioArmazenado(titulo.connection(), titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value()));
    if (mensagem.isEmpty())
        return;
    if (antesDaMensagem)
        antesDaMensagem();
    // Edit() is called only when the title is neither being edited nor inserted, so a pending
    // change or new record is left as it is.
    if (titulo.State() != dataset::dsEdit && titulo.State() != dataset::dsInsert)
        titulo.Edit();
    core::MessageDlg(mensagem, core::mtError, core::mbOK);
    core::Abort();
}

// Answers yes for a title of an invoice that has no lines yet, or whose value differs from the
// stored one, provided it was issued on or after the starting date in the settings.
bool PrecisaGerarCustoTitulo(dataset::Query &titulo, bool possuiLinhas)
{
    const QVariant nota = titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    // Zero is treated like null: the title has no invoice.
    if (nota.isNull() || nota.toDouble() == 0)
        return false;
    // Existing lines are kept while the value is unchanged. Stored 500.00 against 500.00 in the
    // dataset ends here with false; against 600.00 it goes on to the date test. A title with no
    // stored value goes on as well.
    if (possuiLinhas) {
        const QVariant armazenado =
            titulo.connection().scalar(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                                       Params{}.set(QStringLiteral("K"), titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat(),
                                                    ParamType::Float));
        if (!armazenado.isNull() && FormataValorRateio(armazenado.toDouble()) == FormataValorRateio(titulo.FieldByName(QStringLiteral("VALOR")).AsFloat()))
            return false;
    }
    const QDateTime inicio = LeConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE")).toDateTime();
    const QDateTime emissao = titulo.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime();
    // Only the calendar dates are compared, so a title issued on the starting day itself qualifies
    // whatever the hours. If either date is missing, nothing is generated.
    return inicio.isValid() && emissao.isValid() && inicio.date() <= emissao.date();
}

// Returns true when the package was run and false when there was nothing to generate, so the
// caller can tell whether lines it has already loaded may be out of date.
bool GeraCustoTituloPagar(dataset::Query &titulo, bool possuiLinhas, const QDate &vencimento, const std::function<void()> &gravar)
{
    if (!PrecisaGerarCustoTitulo(titulo, possuiLinhas))
        return false;
    db::Connection &c = titulo.connection();
    const QVariant chave = titulo.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
    // In edit state the new value is written to the title's row, and `gravar` is called, before
    // the package runs. In other states neither happens, so a new title's row must be stored by
    // the caller.
    if (titulo.State() == dataset::dsEdit) {
        c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :K"),
                  Params{}
                      .set(QStringLiteral("VALOR"), titulo.FieldByName(QStringLiteral("VALOR")).AsFloat(), ParamType::Float)
                      .set(QStringLiteral("K"), chave.toDouble(), ParamType::Float));
        if (gravar)
            gravar();
    }
    Params p;
    p.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat(), ParamType::Float);
    p.set(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), chave.toDouble(), ParamType::Float);
    // An invalid date is passed to the package as null.
    p.set(QStringLiteral("DATA_VENCIMENTO"), vencimento.isValid() ? QVariant(vencimento.startOfDay()) : QVariant(), ParamType::DateTime);
    // The block commits, which also makes permanent whatever is pending in the same database
    // session, the UPDATE above included. A caller can't undo that work afterwards, so this must
    // not be called in the middle of a transaction that may still be rolled back.
    c.execute(QStringLiteral("BEGIN "
                             "  KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR,:DATA_VENCIMENTO); "
                             "  COMMIT; "
                             "END; "),
              p);
    return true;
}

// Has the database package write the lines of apportionment table `tabela` for the title `chave`.
// Like the generation from an invoice, the block ends with a commit that covers everything pending
// in the session.
void IncluiCustoPorTabela(db::Connection &c, const QVariant &tabela, const QVariant &chave)
{
    Params p;
    p.set(QStringLiteral("p_id_tabela_rateio"), tabela.toDouble(), ParamType::Float);
    p.set(QStringLiteral("p_sequencial_titulo_pagar"), chave.toDouble(), ParamType::Float);
    c.execute(QStringLiteral(" begin     "
                             "   korva_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio, :p_sequencial_titulo_pagar); "
                             "   commit; "
                             " end;      "),
              p);
}

// Only describes the search for an apportionment table; no query runs here.
DefinicaoPesquisa PesquisaTabelaRateio()
{
    DefinicaoPesquisa d;
    d.dialogo = DefinicaoPesquisa::Global5;
    d.sql = QStringLiteral("SELECT /*PRG #4044*/ ID_TABELA_RATEIO \"Tabela\", DESCRICAO \"Descrição\" FROM KORVA_GER.TABELA_RATEIO");
    d.resultado = 1;
    d.colunaPadrao = 2;
    d.operador = 1;
    d.palavra = true;
    return d;
}

QString DescricaoTabelaRateio(db::Connection &c, const QVariant &tabela)
{
    if (tabela.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :T"),
                    Params{}.set(QStringLiteral("T"), tabela.toDouble(), ParamType::Float))
        .toString();
}

} // namespace korva::payables

namespace korva::payables {

namespace {

// Never returns, which lets the checks below be written one after another without an else or a
// return.
[[noreturn]] void recusaLinha(const QString &texto, core::TMsgDlgType tipo)
{
    internal::recusa(texto, tipo);
}

// Only the presence of a row counts, which is why the statements passed to it can select a
// constant 1.
bool existe(db::Connection &c, const QString &sql, const Params &p)
{
    return !c.query(sql, p).isEmpty();
}

// The entry-invoice lock: a title of an invoice entered on or after the date from which invoices keep
// their own distribution.
bool travadoPelaNota(dataset::Query &titulo)
{
    // Both the title and its invoice must have origin "M"; with any other origin in either of them
    // the lines stay free.
    const QVariant nota = titulo.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).Value();
    if (nota.isNull() || titulo.FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("M"))
        return false;
    const db::ResultSet n = titulo.connection().query(
        QStringLiteral("SELECT ORIGEM, DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
        Params{}.set(QStringLiteral("N"), nota.toDouble(), ParamType::Float));
    // An invoice that is not found or has no entry date does not lock the title.
    if (n.isEmpty() || n.value(0, 0).toString() != QLatin1String("M") || n.value(0, 1).isNull())
        return false;
    const QDateTime inicio = LeConfiguracao(QStringLiteral("DATA_SISTEMA_CUSTO_NE")).toDateTime();
    // The entry date of the invoice decides here, while PrecisaGerarCustoTitulo uses the title's
    // issue date; the two tests can differ for the same title.
    return inicio.isValid() && inicio.date() <= n.value(0, 1).toDateTime().date();
}

// The text is built once and shared by the line check and the deletion check, so the reference
// stays valid between calls.
const QString &mensagemTravaNota()
{
    static const QString texto = QStringLiteral("Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados de Notas de "
                                                "Entrada, é necessário ajustar a Distribuição Financeira da Nota!");
    return texto;
}

} // namespace

// Two gates: a general right to touch distributions, then a further one for titles already
// approved or checked. Users are matched by their database login, ignoring case.
void Verifica_Permissao_Distribuicao(dataset::Query &titulo, OperacaoRateio operacao)
{
    // Indexed by the numeric value of OperacaoRateio, so the words must stay in the order of that
    // enum and a new operation needs its word here.
    static const char *palavras[] = {"adicionar", "alterar", "excluir"};
    const QString palavra = QString::fromLatin1(palavras[int(operacao)]);
    db::Connection &c = titulo.connection();
    // This one right covers adding and changing as well as deleting. Null or 0 refuses.
    const QVariant exclui = c.scalar(QStringLiteral("SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN FROM KORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(USER)"));
    if (exclui.isNull() || exclui.toInt() == 0)
        recusaLinha(QStringLiteral("Usuário não possui permissão para ") + palavra + QStringLiteral(" a Distribuição Financeira !"), core::mtInformation);
    // The second gate exists only when the approval setting is 1, and below it only for situations
    // "A" and "V".
    const QVariant aprovacao = LeConfiguracao(QStringLiteral("APROVACAO_PAGAMENTO"));
    if (aprovacao.isNull() || aprovacao.toInt() != 1)
        return;
    const QString situacao = titulo.FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
    if (situacao != QLatin1String("A") && situacao != QLatin1String("V"))
        return;
    // Titles of origin "P", the letter GeraParcelas gives to forecasts, are exempt from the second
    // gate.
    if (titulo.FieldByName(QStringLiteral("ORIGEM")).AsString() == QLatin1String("P"))
        return;
    const db::ResultSet altera = c.query(QStringLiteral("SELECT /*PRG #4044*/ ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(USER)"));
    // Works the other way round from the first right: only an explicit 0 refuses, while null or a
    // user without a row is let through.
    if (!altera.isEmpty() && !altera.value(0, 0).isNull() && altera.value(0, 0).toInt() == 0)
        recusaLinha(QStringLiteral("Usuário não possui permissão para ") + palavra +
                        QStringLiteral(" a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                    core::mtInformation);
}

// Runs the checks A to H on one line before it is stored; the first that fails ends the call with
// its message. `titulo` is only read, but `linha` may be changed: F can clear its cost object and
// H fills in the history key. G compares the values F leaves behind, so the order of the two
// matters.
void VerificaLinhaRateio(dataset::Query &titulo, dataset::Query &linha, const ContextoLinhaRateio &contexto)
{
    db::Connection &c = titulo.connection();
    const QVariant empresa = titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA")).Value();
    const QVariant empenho = linha.FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value();
    QVariant objeto = linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value();
    // With the unified chart the account is a ledger account of the company: what the line dialog's
    // account query says of it decides whether its cost objects are checked at all.
    const ContaContabil conta = contexto.unificado || contexto.unificadoDialogo ? LeContaContabil(c, empenho, empresa) : ContaContabil{};
    // True only above 1. An account with exactly 1 therefore skips the object checks in A to C,
    // but not the one in F, which starts at 1.
    const bool objetosDaConta = conta.possuiObjetoCusto > 1;
    // One parameter set serves most of the checks, though a single statement may use only some of
    // its names.
    Params p;
    p.set(QStringLiteral("EMPRESA"), empresa.toDouble(), ParamType::Float);
    p.set(QStringLiteral("EMPENHO"), empenho.toDouble(), ParamType::Float);
    // A missing cost object is bound as null, not 0. In SQL `= NULL` matches nothing, so a check
    // that compares with :OBJETO finds no row for such a line.
    p.set(QStringLiteral("OBJETO"), objeto.isNull() ? QVariant() : QVariant(objeto.toDouble()), ParamType::Float);
    p.set(QStringLiteral("CONTA"), conta.codigoContaContabil.isNull() ? QVariant() : QVariant(conta.codigoContaContabil.toDouble()), ParamType::Float);
    const QString doUsuario = QStringLiteral("JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF_ ON OF_.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO "
                                             "JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OF_.CODIGO_FUNCIONARIO AND UPPER(FU.USERNAME) = UPPER(USER) ");
    // The user's active cost objects that are linked to the ledger account or to none.
    const QString objetosDoUsuarioNaConta =
        QStringLiteral("SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O "
                       "JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF_ ON OF_.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                       "JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OF_.CODIGO_FUNCIONARIO AND UPPER(FU.USERNAME) = UPPER(USER) "
                       "LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                       "WHERE O.ATIVO = 1 AND COALESCE(X.CODIGO_CONTA_CONTABIL, :CONTA) = :CONTA");
    const QString doObjeto = QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :OBJETO");
    // A. The account and the cost object granted to the user.
    const QVariant calculo = LeConfiguracao(QStringLiteral("CALCULO_FATURAMENTO"));
    // The setting METODO_C skips section A alone; B and the later sections still apply.
    if (calculo.toString() != QLatin1String("METODO_C")) {
        if (contexto.unificado) {
            if (objetosDaConta && !existe(c, objetosDoUsuarioNaConta, p))
                recusaLinha(QStringLiteral("Conta Contábil Inexistente ou não permitida para o usuário!"), core::mtWarning);
            // Same statement as before, narrowed to the line's own object: the first call asks
            // whether the user has any object for the account, this one whether this object is
            // among them.
            if (!objeto.isNull() && objetosDaConta && !existe(c, objetosDoUsuarioNaConta + doObjeto, p))
                recusaLinha(QStringLiteral("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no "
                                           "Plano de Contas Unificado, aba Objeto Custo!"),
                            core::mtWarning);
        } else {
            if (!existe(c, QStringLiteral("SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC ") + doUsuario +
                               QStringLiteral("WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA"),
                        p))
                recusaLinha(QStringLiteral("Empenho Inexistente ou não permitido para o usuário!"), core::mtWarning);
            // A line without an object passes here, but without the unified chart it is refused in
            // B, where the object is compared unconditionally.
            if (!objeto.isNull() && !existe(c, QStringLiteral("SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC ") + doUsuario +
                                                   QStringLiteral("WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA "
                                                                  "AND EC.CODIGO_OBJETO_CUSTO = :OBJETO"),
                                            p))
                recusaLinha(QStringLiteral("Objeto Custo Inexistente ou não permitido para o usuário!"), core::mtWarning);
        }
    }
    // B. Account and cost object belong together: linked for the company, the account active and
    // financial; with the unified chart, the object linked to the ledger account.
    if (contexto.unificado) {
        if (objetosDaConta && !existe(c, QStringLiteral("SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
                                                        "WHERE X.CODIGO_CONTA_CONTABIL = :CONTA AND X.CODIGO_OBJETO_CUSTO = :OBJETO"),
                                      p))
            recusaLinha(QStringLiteral("Conta Contábil não cadastrada ou não permitida para o objeto de custo!"), core::mtWarning);
    } else if (!existe(c, QStringLiteral("SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO "
                                         "WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA AND EC.CODIGO_OBJETO_CUSTO = :OBJETO "
                                         "AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"),
                       p)) {
        recusaLinha(QStringLiteral("Empenho não cadastrado ou não permitido para o objeto de custo!"), core::mtWarning);
    }
    // C. The cost object granted to the user for this account.
    if (!objeto.isNull()) {
        // Largely repeats the object test of A, and matters when METODO_C skipped it: the user
        // still needs the grant for the object typed.
        const bool concedido =
            contexto.unificado
                ? !objetosDaConta || existe(c, objetosDoUsuarioNaConta + doObjeto, p)
                : existe(c, QStringLiteral("SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC ") + doUsuario +
                                QStringLiteral("JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO "
                                               "WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA AND EC.CODIGO_OBJETO_CUSTO = :OBJETO"),
                         p);
        if (!concedido)
            recusaLinha(QStringLiteral("Objeto Custo não cadastrado ou não permitido para o usuário!"), core::mtWarning);
    }
    // D. The account's group.
    if (!existe(c, QStringLiteral("SELECT 1 FROM KORVA_GER.EMPENHO E JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                                  "WHERE E.CODIGO_EMPENHO = :EMPENHO and g.tipo in ('D','I') "),
                p))
        recusaLinha(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"), core::mtError);
    // E. Minimum due term.
    const QDate vencimento = titulo.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date();
    const QDate emissao = titulo.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date();
    const db::ResultSet parametro = c.query(QStringLiteral("select /*PRG #4044*/ dias_minimo_vencimento from korva_fin.parametros where codigo_empresa = :empresa"),
                                            Params{}.set(QStringLiteral("empresa"), titulo.FieldByName(QStringLiteral("CODIGO_EMPRESA_LOCAL")).AsFloat(), ParamType::Float));
    const bool baixado = !titulo.FieldByName(QStringLiteral("DATA_BAIXA")).IsNull();
    // No parameter row, or a title already paid, means no company minimum.
    int minimo = parametro.isEmpty() || baixado ? 0 : parametro.value(0, 0).toInt();
    // Days from issue to due date: 01/03 to 11/03 gives 10. A missing date gives 0.
    const int prazo = parametro.isEmpty() || !vencimento.isValid() || !emissao.isValid() ? 0 : int(emissao.daysTo(vencimento));
    // The -1 stands for no minimum set for this account, which keeps it apart from a configured 0.
    const QVariant porConta = c.scalar(QStringLiteral("SELECT COALESCE(MIN(E.DIAS_MINIMO_VENCIMENTO), -1) FROM KORVA_FIN.PARAMETROS_EMPENHO E "
                                                      "JOIN KORVA_FIN.PARAMETROS P ON P.ID_PARAMETRO = E.ID_PARAMETRO "
                                                      "WHERE P.CODIGO_EMPRESA = :EMPRESA AND E.CODIGO_EMPENHO = :EMPENHO"),
                                       p);
    // The account's minimum replaces the company's even when it is lower, and a 0 switches the
    // check off.
    if (!porConta.isNull() && porConta.toInt() >= 0)
        minimo = porConta.toInt();
    // With a minimum of 10, a term of 10 days passes and 9 is refused unless a release exists. The
    // release is looked up only when the term is too short, as the conditions are evaluated from
    // left to right.
    if (minimo > 0 && prazo < minimo &&
        VerificaLiberacaoVencimento(titulo.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), UsuarioAtual().trimmed().toUpper(),
                                    empresa.toDouble(), titulo.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsFloat(),
                                    vencimento.startOfDay()) == 0)
        recusaLinha(QStringLiteral("O prazo de vencimento deve ser maior que ") + QString::number(minimo) + QStringLiteral(" dias!"), core::mtInformation);
    // F. The unified chart's own checks, as the line dialog sees the account.
    if (contexto.unificadoDialogo) {
        // The callback is optional and runs before the remaining checks of this section.
        if (contexto.verificaContaContabil)
            contexto.verificaContaContabil();
        // Read again, and its parameter replaced, because the callback has access to the caller's
        // line and may have changed the object. Without this the checks below would judge the
        // earlier value.
        objeto = linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Value();
        p.set(QStringLiteral("OBJETO"), objeto.isNull() ? QVariant() : QVariant(objeto.toDouble()), ParamType::Float);
        // With no object on the line the query finds nothing, so an account that has cost objects
        // requires one.
        if (conta.possuiObjetoCusto >= 1 &&
            !existe(c, QStringLiteral("SELECT 1 FROM KORVA_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :OBJETO AND EXISTS "
                                      "(SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = :CONTA "
                                      "AND X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO)"),
                    p))
            recusaLinha(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), core::mtError);
        // An account without cost centres drops the object instead of refusing the line. The local
        // copy is emptied too, so that the comparison in G sees what the line now holds.
        if (conta.possuiCentroCusto == 0 && !objeto.isNull()) {
            linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).Clear();
            objeto = QVariant();
        }
        if (!empenho.isNull() && !DestinoPermitido(c, true, empenho, empresa))
            recusaLinha(QStringLiteral("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano "
                                       "de Contas! "),
                        core::mtError);
    }
    // G. The entry-invoice lock: no new line; a changed line keeps its account and cost object.
    if (travadoPelaNota(titulo)) {
        // Compares with the values the line had before the edit. An edit that touches only other
        // fields, such as the value, is still accepted on a locked title.
        const bool mudouDestino = linha.FieldByName(QStringLiteral("CODIGO_EMPENHO")).OldValue() != empenho ||
                                  linha.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).OldValue() != objeto;
        if (linha.State() == dataset::dsInsert || mudouDestino)
            recusaLinha(mensagemTravaNota(), core::mtError);
    }
    // H. The accounting history of the code typed.
    if (dataset::Field *codigo = linha.FindField(QStringLiteral("CODIGO_HISTORICO")))
        linha.FieldByName(QStringLiteral("ID_HISTORICO"))
            .SetValue(BuscaValorCampo(QStringLiteral("KORVA_FIS.HISTORICO"), QStringLiteral("ID_HISTORICO"), QStringLiteral("Codigo_Historico"),
                                      QString(), codigo->Value()));
}

// Checks only the invoice lock; the user's right to delete is the matter of
// Verifica_Permissao_Distribuicao, which has to be called separately.
void VerificaExclusaoLinhaRateio(dataset::Query &titulo)
{
    if (travadoPelaNota(titulo))
        recusaLinha(mensagemTravaNota(), core::mtError);
}

// Null means nothing has been worked out yet, so the whole title value is reported as missing.
// With 150 left the notice names 150; with 0 or a negative rest, when too much was distributed,
// the text is empty and there is nothing to show.
QString AvisoFaltaDistribuir(const QVariant &aDistribuir, double valorTitulo)
{
    const double falta = aDistribuir.isNull() ? valorTitulo : aDistribuir.toDouble();
    if (!aDistribuir.isNull() && falta <= 0)
        return {};
    return QStringLiteral("Atenção! Faltam ") + FormataValorRateio(falta) + QStringLiteral(" a serem distribuídos na apuração dos custos!!!");
}

} // namespace korva::payables
