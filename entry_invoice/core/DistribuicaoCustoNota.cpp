/*
 * Shares the value of an entry invoice among cost objects, expense codes and ledger accounts, and
 * decides when its lines may be added, changed or removed. The caller asks a refusal function
 * first, where an empty result means go ahead, then builds or checks the line, and finally runs
 * one of the SQL texts returned here with its own parameters. Nothing is kept between calls: each
 * decision rests on its arguments and, where a connection is passed, on what the database holds at
 * that moment. Only the allocation table and the freight cost generation change cost rows from
 * here, and each settles its own transaction.
 */
#include "entry_invoice/core/DistribuicaoCustoNota.h"

#include "items/core/DialogosNota.h"
#include "entry_invoice/core/ComandosNota.h"
#include "payables/core/CustoTituloPagar.h"
#include "platform/db/Connection.h"

#include <cmath>

namespace korva::entry_invoice {

using db::Params;
using db::ParamType;

namespace {

// The ledger accounts of the company and of the companies it is a branch of.
const char *kContaDaEmpresa = "(CC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR CC.CODIGO_EMPRESA IN "
                              "(SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))";

// One parameter set serves the checks of VerificaLinhaCusto, although some statements use only
// part of it; the expense group check, for instance, reads just the expense code. A statement that
// needs another name extends a copy, so the names here must keep matching the placeholders in
// those SQL texts.
Params parametrosLinha(const LinhaCusto &linha, const ContextoLinhaCusto &ctx)
{
    Params p;
    p.set(QStringLiteral("CODIGO_EMPENHO"), numeroOuNulo(linha.codigoEmpenho), ParamType::Float);
    p.set(QStringLiteral("OBJETO_CUSTO"), numeroOuNulo(linha.codigoObjetoCusto), ParamType::Float);
    p.set(QStringLiteral("CODIGO_EMPRESA"), numeroOuNulo(ctx.codigoEmpresa), ParamType::Float);
    p.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), ctx.sequencialNota, ParamType::Float);
    return p;
}

// With no field given, the refusal carries CampoCusto::Nenhum, meaning that it concerns the line
// as a whole and not one field of it.
RecusaCusto recusa(const QString &texto, core::TMsgDlgType tipo, CampoCusto campo = CampoCusto::Nenhum)
{
    return RecusaCusto{texto, tipo, campo};
}

// Titles of origin "P" never count, even in situation "A" or "V", so they alone don't demand the
// extra permission that the change and removal checks ask for.
bool aprovadoOuVistado(const TituloAprovacao &t)
{
    return (t.situacaoAprovacao == QLatin1String("A") || t.situacaoAprovacao == QLatin1String("V")) && t.origem != QLatin1String("P");
}

} // namespace

QString SQLDistribuicaoCusto()
{
    // The outer joins keep every cost line in the result even when its expense, cost object or
    // account has no match; only the descriptions are then null. The line stores the account code
    // as text, so the numeric key of CONTA_CONTABIL is cast to text for the comparison. Ordering
    // by the id lists the lines in the order of their sequence numbers.
    return QStringLiteral("SELECT /*PRG #1754*/ N.ID_NOTA_ENTRADA_CUSTO, N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_OBJETO_CUSTO, N.CODIGO_EMPENHO, "
                          "N.CODIGO_CONTA_CONTABIL, N.VALOR, N.ORIGEM, E.DESCRICAO DESCRICAO_EMPENHO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO, "
                          "CC.DESCRICAO DESCRICAO_CONTA_CONTABIL, CC.CONTA "
                          "FROM KORVA_MAT.NOTA_ENTRADA_CUSTO N "
                          "LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = N.CODIGO_EMPENHO "
                          "LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = N.CODIGO_OBJETO_CUSTO "
                          "LEFT JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
                          "LEFT JOIN KORVA_FIS.CONTA_CONTABIL CC ON CAST(CC.CODIGO_CONTA_CONTABIL AS VARCHAR(30)) = N.CODIGO_CONTA_CONTABIL "
                          "AND CC.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
                          "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "
                          "ORDER BY N.ID_NOTA_ENTRADA_CUSTO");
}

QString SQLInsereDistribuicaoCusto()
{
    return QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, "
                          "CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) VALUES (:ID_NOTA_ENTRADA_CUSTO, :SEQUENCIAL_NOTA_ENTRADA, "
                          ":CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)");
}

// Neither the invoice nor ORIGEM is updated, so a line keeps the origin it was inserted with,
// which RecusaModificacaoCusto relies on. The row is found by the key it had before editing, hence
// the OLD_ parameter.
QString SQLAlteraDistribuicaoCusto()
{
    return QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_CUSTO SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, "
                          "CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR = :VALOR WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO");
}

QString SQLExcluiDistribuicaoCusto()
{
    return QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO");
}

// Refuses only when both dates are known and the entry comes before the cost system's start: start
// on day 10 and entry on day 9 is refused, entry on day 10 passes. A missing date refuses nothing
// here, whereas DistribuicaoCustoAtiva treats it as not active, so the two are not exact
// opposites.
std::optional<RecusaCusto> RecusaDataSistemaCusto(const QVariant &dataSistemaCusto, const QVariant &dataEntrada)
{
    const QDate sistema = valorData(dataSistemaCusto);
    const QDate entrada = valorData(dataEntrada);
    if (sistema.isValid() && entrada.isValid() && sistema > entrada)
        return recusa(QStringLiteral("Data de Entrada menor que a Data do Sistema de Custo!!!"), core::mtWarning);
    return std::nullopt;
}

std::optional<RecusaCusto> RecusaAdicaoCusto(const TotalCusto &total)
{
    // Both conditions are needed: an invoice with nothing left and nothing distributed yet, such
    // as one of value zero, can still receive a line. The comparison with zero is exact, so a
    // balance of 0.01 also allows another line.
    if (total.aDistribuir == 0 && total.valorDistribuido > 0)
        return recusa(QStringLiteral("Não há mais Saldo a ser Distribuído!!!"), core::mtWarning);
    return std::nullopt;
}

// Builds the starting values of a manual line without inserting it. The id comes from the database
// sequence at once, so a line that is abandoned leaves a gap in the numbering.
Registro NovaLinhaCusto(db::Connection &c, double sequencialNota)
{
    Registro r;
    r.insert(QStringLiteral("ID_NOTA_ENTRADA_CUSTO"), double(c.nextSequenceValue(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA_CUSTO"))));
    r.insert(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota);
    // "M" sets the line apart from those of origin "A", which RecusaModificacaoCusto refuses to
    // change.
    r.insert(QStringLiteral("ORIGEM"), QStringLiteral("M"));
    // The line proposes the whole remaining balance: if 300.00 is still to be distributed, it
    // starts at 300.00. The total is read from the database, so lines not yet saved there are not
    // taken into account.
    r.insert(QStringLiteral("VALOR"), LeTotalCusto(c, sequencialNota).aDistribuir);
    return r;
}

// The employee is found by the database session's own user, ignoring case, so the answer depends
// on who is connected and not on an argument.
PermissaoDistribuicao LePermissaoDistribuicao(db::Connection &c)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #4050*/ PERMITE_EXCLUIR_DISTRIB_FIN, ALTERAR_DISTRIBUICAO FROM KORVA_RH.FUNCIONARIO "
                                                   "WHERE UPPER(USERNAME) = UPPER(USER)"));
    PermissaoDistribuicao p;
    // Without an employee row possuiRegistro is not set, and the checks on approved titles then
    // don't apply, since they require a record that denies the permission.
    if (r.isEmpty())
        return p;
    p.possuiRegistro = true;
    p.permiteExcluir = int(valorNumero(r.value(0, 0)));
    p.alterarAprovado = int(valorNumero(r.value(0, 1)));
    return p;
}

// The origin of the line is tested before the user's rights, so a line that came from the items is
// refused with advice on where to change it, whoever the user is. The first refusal found is the
// one returned.
std::optional<RecusaCusto> RecusaModificacaoCusto(db::Connection &c, const LinhaDistribuicao &linha, bool aprovacaoPagamento,
                                                  const std::vector<TituloAprovacao> &titulos)
{
    Params p = chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), linha.sequencialNota);
    p.set(QStringLiteral("CODIGO_EMPENHO"), numeroOuNulo(linha.codigoEmpenho), ParamType::Float);
    // The line counts as coming from an item when the invoice has a saved cost line and an item
    // distribution with the same expense code. The cost object is not compared, so one item
    // distribution blocks every line of that expense. A null expense code equals nothing in SQL
    // and therefore never matches.
    const bool doItem = !c.query(QStringLiteral("SELECT /*PRG #1754*/ 1 FROM KORVA_MAT.NOTA_ENTRADA_CUSTO N "
                                                "WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND N.CODIGO_EMPENHO = :CODIGO_EMPENHO "
                                                "AND EXISTS (SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA OI "
                                                "            WHERE OI.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA AND OI.CODIGO_EMPENHO = N.CODIGO_EMPENHO)"),
                                 p)
                              .isEmpty();
    if (doItem)
        return recusa(QStringLiteral("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item. "
                                     "Por favor, altere a distribuição pelo item !"),
                      core::mtInformation);
    if (linha.origem == QLatin1String("A"))
        return recusa(QStringLiteral("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item.\r"
                                     "Caso deseje alterá-lo, verifique as configurações de Conta Contábil e Objeto de Custo do Material!"),
                      core::mtInformation);
    const PermissaoDistribuicao permissao = LePermissaoDistribuicao(c);
    if (permissao.permiteExcluir == 0)
        return recusa(QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira !"), core::mtInformation);
    if (aprovacaoPagamento) {
        // A single approved or endorsed title is enough to refuse, because the distribution
        // belongs to the whole invoice and not to one title.
        for (const TituloAprovacao &t : titulos)
            if (aprovadoOuVistado(t) && permissao.possuiRegistro && permissao.alterarAprovado == 0)
                return recusa(QStringLiteral("Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                              core::mtInformation);
    }
    return std::nullopt;
}

// Takes only the current title, while the change check goes through all of them; with no current
// title the approval test is skipped and the general permission decides alone.
std::optional<RecusaCusto> RecusaExclusaoCusto(db::Connection &c, bool aprovacaoPagamento, const std::optional<TituloAprovacao> &tituloAtual)
{
    const PermissaoDistribuicao permissao = LePermissaoDistribuicao(c);
    if (permissao.permiteExcluir == 0)
        return recusa(QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira !"), core::mtInformation);
    if (aprovacaoPagamento && tituloAtual && aprovadoOuVistado(*tituloAtual) && permissao.possuiRegistro && permissao.alterarAprovado == 0)
        return recusa(QStringLiteral("Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou Vistados !"),
                      core::mtInformation);
    return std::nullopt;
}

// Runs the checks in order and stops at the first refusal. The caller must look at recusa before
// using codigoContaContabil: step 3 fills the code, and step 4 can still refuse the line
// afterwards. A line without a ledger account leaves the code unset.
VerificacaoLinhaCusto VerificaLinhaCusto(db::Connection &c, const LinhaCusto &linha, const ContextoLinhaCusto &ctx)
{
    VerificacaoLinhaCusto out;
    const Params p = parametrosLinha(linha, ctx);
    const bool comEmpenho = !valorVazio(linha.codigoEmpenho);
    const bool comObjeto = !valorVazio(linha.codigoObjetoCusto);

    // 1. The cost object must be one the user may use with that account.
    if (comEmpenho && comObjeto) {
        QString sql;
        // With the unified chart the expense code is itself the account number, so it is cast to
        // text and matched with CONTA, and accounts of the parent companies count as well.
        // Otherwise the pair must be registered in EMPENHO_CONTA for exactly this company. Either
        // way the cost object must be linked to the connected user. The text from
        // condicaoReferenciaConta goes straight after the last condition, so it has to bring its
        // own AND.
        if (ctx.planoContasUnificado)
            sql = QStringLiteral("SELECT /*PRG #1754*/ O.DESCRICAO, C.CODIGO_OBJETO_CUSTO FROM KORVA_GER.OBJETO_CUSTO O "
                                 "JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                 "JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO "
                                 "JOIN KORVA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = :CODIGO_EMPENHO "
                                 "JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = CAST(EM.CODIGO_EMPENHO AS VARCHAR(30)) "
                                 "LEFT JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL "
                                 "WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO_CUSTO AND O.ATIVO = 1 AND UPPER(F.USERNAME) = UPPER(USER) AND ") +
                  QString::fromLatin1(kContaDaEmpresa) +
                  QStringLiteral(" AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0") +
                  items::condicaoReferenciaConta(ctx.referenciada, QStringLiteral("CC.CONTA"));
        else
            sql = QStringLiteral("SELECT /*PRG #1754*/ O.DESCRICAO, C.CODIGO_OBJETO_CUSTO FROM KORVA_GER.OBJETO_CUSTO O "
                                 "JOIN KORVA_GER.OBJETO_CUSTO_FUNCIONARIO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                 "JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = C.CODIGO_FUNCIONARIO "
                                 "JOIN KORVA_GER.EMPENHO_CONTA EC ON EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                 "WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO_CUSTO AND EC.CODIGO_EMPENHO = :CODIGO_EMPENHO "
                                 "AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND UPPER(F.USERNAME) = UPPER(USER)");
        if (c.query(sql, p).isEmpty()) {
            if (!ctx.planoContasUnificado) {
                out.recusa = recusa(QStringLiteral("Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!"), core::mtWarning,
                                    CampoCusto::ObjetoCusto);
                return out;
            }
            // With the unified chart an unmatched pair is refused only when this value exceeds 1.
            // With 0 or 1 the line goes on, and step 4 still tests the object against the
            // account's own list.
            if (ctx.possuiObjetoCustoCabecalho > 1) {
                out.recusa = recusa(QStringLiteral("Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!"), core::mtWarning,
                                    CampoCusto::ObjetoCusto);
                return out;
            }
        }
    }

    // 2. The account must belong to an expense or non-operating group.
    if (comEmpenho) {
        // Applies with or without the unified chart and even when the line has no cost object. An
        // expense code that doesn't exist returns no row either, so it gets the same refusal.
        if (c.query(QStringLiteral("select /*PRG #1754*/ g.tipo from korva_ger.empenho e, korva_ger.grupo_empenho g "
                                   " where g.codigo_grupo_empenho = e.codigo_grupo_empenho "
                                   "   and e.codigo_empenho = :codigo_empenho "
                                   "   and g.tipo in ('D','I') "),
                    p)
                .isEmpty()) {
            out.recusa = recusa(QStringLiteral("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !"), core::mtError);
            return out;
        }
    }

    // 3. The ledger account must exist for the company and be of the last level.
    if (!valorVazio(linha.conta)) {
        // The account number is added to a copy so that p stays as the later checks expect it.
        Params q = p;
        q.set(QStringLiteral("CONTA"), linha.conta.toString().trimmed(), ParamType::String);
        // Accounts of the company and of those it is a branch of are accepted: for company 7, a
        // branch of company 1, an account of either one is found.
        const db::ResultSet r = c.query(QStringLiteral("select /*PRG #1754*/ c.codigo_conta_contabil, "
                                                       "KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(c.codigo_conta_contabil) possui_filhos "
                                                       "from KORVA_FIS.CONTA_CONTABIL c where c.conta = :CONTA and "
                                                       "(c.CODIGO_EMPRESA = :CODIGO_EMPRESA OR c.CODIGO_EMPRESA IN "
                                                       "(SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"),
                                        q);
        if (r.isEmpty()) {
            out.recusa = recusa(QStringLiteral("Conta Contábil inválida !"), core::mtError, CampoCusto::ContaContabil);
            return out;
        }
        // An account with accounts below it only groups them, so values may be posted to the last
        // level alone.
        if (valorNumero(r.value(0, 1)) == 1) {
            out.recusa = recusa(QStringLiteral("Conta Contábil não é do último nível !"), core::mtError, CampoCusto::ContaContabil);
            return out;
        }
        out.codigoContaContabil = r.value(0, 0);
    }

    // 4. With the unified chart: the account's cost objects and its visibility in the financial module.
    if (ctx.planoContasUnificado) {
        const payables::ContaContabil conta = payables::LeContaContabil(c, numeroOuNulo(linha.codigoEmpenho), numeroOuNulo(ctx.codigoEmpresa));
        // When the account has cost objects tied to it, the line must carry an active one from
        // that list. A line without a cost object binds null, matches nothing and is refused here,
        // which makes the object mandatory for such accounts.
        if (conta.possuiObjetoCusto >= 1) {
            Params q = p;
            q.set(QStringLiteral("CONTA_CONTABIL"), numeroOuNulo(conta.codigoContaContabil), ParamType::Float);
            if (c.query(QStringLiteral("SELECT /*PRG #1754*/ O.CODIGO_OBJETO_CUSTO \"Objeto Custo\", O.DESCRICAO \"Descrição\" "
                                       "FROM KORVA_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 "
                                       "AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
                                       "                              WHERE X.CODIGO_CONTA_CONTABIL = :CONTA_CONTABIL) "
                                       "AND O.CODIGO_OBJETO_CUSTO = :OBJETO_CUSTO"),
                        q)
                    .isEmpty()) {
                out.recusa = recusa(QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "), core::mtError);
                return out;
            }
        }
        // The opposite case: an account that doesn't work with cost objects refuses a line that
        // has one. The test on encontrada keeps an account that wasn't found from being reported
        // this way; the next check deals with it.
        if (conta.encontrada && conta.possuiCentroCusto == 0 && comObjeto) {
            out.recusa = recusa(QStringLiteral("Objeto de Custo não Permitido! A Conta Contábil ") + linha.codigoEmpenho.toString().trimmed() +
                                    QStringLiteral(" não requer Objeto de Custo! Verifique o Cadastro de Plano de Contas !"),
                                core::mtError);
            return out;
        }
        // The expense must be active, marked for the financial module and backed by a last-level
        // account of the company or of a parent company. One message covers all these causes,
        // since the query only tells whether a row exists.
        if (comEmpenho &&
            c.query(QStringLiteral(" SELECT /*PRG #1754*/ E.CODIGO_EMPENHO "
                                   "   FROM KORVA_GER.EMPENHO E, KORVA_FIS.CONTA_CONTABIL CC "
                                   "  WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND CC.CONTA = CAST(E.CODIGO_EMPENHO AS VARCHAR(30)) AND ") +
                        QString::fromLatin1(kContaDaEmpresa) +
                        QStringLiteral(" AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0 "
                                       "AND E.CODIGO_EMPENHO = :CODIGO_EMPENHO") +
                        items::condicaoReferenciaConta(ctx.referenciada, QStringLiteral("CC.CONTA")),
                    p)
                .isEmpty()) {
            out.recusa = recusa(QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                                               "É necessário configurá-la no cadastro de Plano de Contas! "),
                                core::mtError);
            return out;
        }
    }
    return out;
}

QString SQLPesquisaTabelaRateio()
{
    return QStringLiteral("SELECT /*PRG #1754*/ t.id_tabela_rateio \"Tabela\", t.descricao \"Descrição\" FROM korva_ger.tabela_rateio t");
}

// Text that isn't a number returns an empty description without touching the database. The
// conversion ignores the user's locale: " 12 " is read as 12, while "12a" and "1,5" are rejected.
QString DescricaoTabelaRateio(db::Connection &c, const QString &tabela)
{
    bool ok = false;
    const double id = tabela.trimmed().toDouble(&ok);
    if (!ok)
        return {};
    return c.scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :ID"),
                    chaveNumerica(QStringLiteral("ID"), id))
        .toString();
}

QString PerguntaTabelaRateio(const QString &descricao)
{
    return QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela ") + descricao + QStringLiteral("?");
}

// The block commits by itself, so whatever was pending on this connection becomes permanent too
// and the caller can't roll the new lines back. The question to the user therefore has to come
// before this call.
void AplicaTabelaRateio(db::Connection &c, double tabela, double sequencialNota)
{
    Params p;
    p.set(QStringLiteral("p_id_tabela_rateio"), tabela, ParamType::Float);
    p.set(QStringLiteral("p_sequencial_nota_entrada"), sequencialNota, ParamType::Float);
    c.execute(QStringLiteral(" begin     \n   korva_ger.pkg_tabela_rateio_item.incluir_nota_entrada_custo(:p_id_tabela_rateio, :p_sequencial_nota_entrada); \n"
                             "   commit; \n end;      "),
              p);
}

// Turns the decision about the account into what the header's cost object field should do.
// possuiObjetoCusto is returned whatever the decision, as the caller may need it without changing
// the field.
ObjetoCustoCabecalho VerificaContaContabil(db::Connection &c, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa, const QString &situacao)
{
    const payables::ContaContabil conta = payables::LeContaContabil(c, numeroOuNulo(codigoEmpenho), numeroOuNulo(codigoEmpresa));
    ObjetoCustoCabecalho out;
    out.possuiObjetoCusto = conta.possuiObjetoCusto;
    switch (payables::DecideObjetoCusto(conta)) {
    // The account determines the object, so its code and description are handed over ready to be
    // written.
    case payables::ObjetoCustoDaConta::Preenche:
        out.acao = ObjetoCustoCabecalho::Preenche;
        out.altera = true;
        out.preenche = true;
        out.codigoObjetoCusto = conta.codigoObjetoCusto;
        out.descricaoObjetoCusto = conta.descricaoObjetoCusto;
        break;
    case payables::ObjetoCustoDaConta::Libera:
        out.acao = ObjetoCustoCabecalho::Libera;
        // The user chooses the object. The search button and typing are released in any situation,
        // but altera stays false for an invoice in situation "F", so its record is not to be
        // changed.
        out.altera = situacao != QLatin1String("F");
        out.botaoHabilitado = true;
        out.somenteLeitura = false;
        break;
    case payables::ObjetoCustoDaConta::Limpa:
        // Only altera is set and no object is supplied, so applying the result empties the field.
        out.altera = true;
        break;
    }
    return out;
}

// Both dates must be known, and an entry on the very day the cost system starts already counts as
// active.
bool DistribuicaoCustoAtiva(const QVariant &dataSistemaCusto, const QVariant &dataEntrada)
{
    const QDate sistema = valorData(dataSistemaCusto);
    const QDate entrada = valorData(dataEntrada);
    return sistema.isValid() && entrada.isValid() && sistema <= entrada;
}

void GeraCustoNotaFrete(db::Connection &c, double sequencialNota)
{
    OperacaoNota operacao(c);
    ComandosNota cmd(c);
    cmd.executa(QStringLiteral("BEGIN \n  korva_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete(:SEQUENCIAL_NOTA_ENTRADA); \nEND; "),
                db::Params{}.set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota, db::ParamType::Float));
    // Reached only if the block ran without throwing, so a failed generation is never confirmed.
    operacao.confirma();
}

// An empty result means that the cost distribution doesn't apply to this invoice and says nothing
// about the buttons, which is different from a result with its buttons off.
std::optional<BotoesTitulos> BotoesTitulosPorCusto(const QVariant &dataSistemaCusto, const QVariant &dataEntrada, const TotalCusto &total,
                                                   const QString &situacao, int obrigatorioTituloPagar, int creditoIcmsAtivoPermanente)
{
    if (!DistribuicaoCustoAtiva(dataSistemaCusto, dataEntrada))
        return std::nullopt;
    BotoesTitulos b;
    const bool permite = creditoIcmsAtivoPermanente == 0;
    // While any balance remains, positive or negative, the buttons keep their default state: the
    // titles have to wait until the invoice is fully distributed.
    if (total.aDistribuir != 0)
        return b;
    // A distributed invoice that isn't in situation "F" gets all three buttons, unless
    // obrigatorioTituloPagar is 2. In the remaining cases only the change button can be released.
    // A nonzero creditoIcmsAtivoPermanente makes permite false and so releases none: situation "F"
    // with credit 0 gives the change button alone, with credit 1 nothing.
    if (situacao != QLatin1String("F") && obrigatorioTituloPagar != 2) {
        b.adiciona = b.modifica = b.exclui = permite;
        return b;
    }
    b.modifica = permite;
    return b;
}

} // namespace korva::entry_invoice
