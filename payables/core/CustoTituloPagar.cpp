/*
 * Decides which destination and which cost object a distribution line may take, and offers the
 * same choices to the look-up dialogs. sqlDestinos and sqlObjetos build the base statements;
 * DestinoPermitido and ObjetoCustoPermitido add one equality and test for a row, while
 * PesquisaDestino and PesquisaObjetoCusto put literals in place of the parameters. A condition
 * changed in a builder therefore changes both the check and the list. No state is kept between
 * calls: what a function needs comes in through its arguments and the connection.
 */
#include "payables/core/CustoTituloPagar.h"

#include "platform/db/Connection.h"

namespace korva::payables {

using db::Params;
using db::ParamType;

namespace {

// Both codes are bound as floating numbers, and a null stays a null of that type. In SQL a
// comparison with null is not true, so a missing company makes the statements that filter on it
// return no rows instead of the rows of company 0.
Params chaves(const QVariant &empenho, const QVariant &empresa)
{
    Params p;
    p.set(QStringLiteral("codigo_empenho"), empenho.isNull() ? QVariant() : QVariant(empenho.toDouble()), ParamType::Float);
    p.set(QStringLiteral("codigo_empresa"), empresa.isNull() ? QVariant() : QVariant(empresa.toDouble()), ParamType::Float);
    return p;
}

// The company's own ledger accounts and those of the company it is a branch of.
const char *kContaDaEmpresa = "(CC.CODIGO_EMPRESA = :codigo_empresa OR CC.CODIGO_EMPRESA IN "
                              "(SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :codigo_empresa))";

// Cost objects the session's user may use.
const char *kObjetoDoUsuario = "EXISTS (SELECT 1 FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OF_ "
                               "JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OF_.CODIGO_FUNCIONARIO "
                               "WHERE OF_.CODIGO_OBJETO_CUSTO = %1 AND UPPER(FU.USERNAME) = UPPER(USER))";

// The destinations a line may take, for :codigo_empresa (the columns of the look-up).
QString sqlDestinos(bool unificado)
{
    // The ledger account is matched by text, so commitment 1234 needs an account whose CONTA is
    // '1234'. Both branches must begin with SELECT and one blank and end inside an open WHERE,
    // because callers cut the first seven characters or append further AND conditions.
    if (unificado)
        return QStringLiteral("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\" "
                              "FROM KORVA_GER.EMPENHO E JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                              "WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I') "
                              "AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = CAST(E.CODIGO_EMPENHO AS VARCHAR(30)) AND ") +
               QString::fromLatin1(kContaDaEmpresa) + QStringLiteral(" AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CONTA) = 0)");
    // DISTINCT is needed because EMPENHO_CONTA is read per cost object: a commitment linked to
    // three cost objects of the user would otherwise be listed three times.
    return QStringLiteral("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\" "
                          "FROM KORVA_GER.EMPENHO_CONTA EC JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO "
                          "JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO "
                          "WHERE EC.CODIGO_EMPRESA = :codigo_empresa "
                          "AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I') AND ") +
           QString::fromLatin1(kObjetoDoUsuario).arg(QStringLiteral("EC.CODIGO_OBJETO_CUSTO"));
}

// The cost objects that may go with the destination (the columns of the look-up), with the values the
// statement binds put in `p`.
QString sqlObjetos(db::Connection &c, bool unificado, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa, Params &p)
{
    p = chaves(codigoEmpenho, codigoEmpresa);
    QString sql = QStringLiteral("SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM KORVA_GER.OBJETO_CUSTO O WHERE O.ATIVO = 1 AND ") +
                  QString::fromLatin1(kObjetoDoUsuario).arg(QStringLiteral("O.CODIGO_OBJETO_CUSTO"));
    if (unificado) {
        // The account is read first because the number of linked objects picks the filter. With 3
        // linked objects the list shrinks to those 3, as far as the user may use them; with 0 or 1
        // no account filter is added and the user's active objects stay on offer. The conta value
        // is bound just in the case where its placeholder is in the text.
        const ContaContabil conta = LeContaContabil(c, codigoEmpenho, codigoEmpresa);
        if (conta.possuiObjetoCusto > 1) {
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                                  "AND X.CODIGO_CONTA_CONTABIL = :conta)");
            p.set(QStringLiteral("conta"), conta.codigoContaContabil.toDouble(), ParamType::Float);
        }
    } else {
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO "
                              "AND EC.CODIGO_EMPENHO = :codigo_empenho AND EC.CODIGO_EMPRESA = :codigo_empresa)");
    }
    return sql;
}

// The look-up dialogs take a statement without parameters: codes go in as whole numbers only.
QString inteiro(const QVariant &v)
{
    // A fraction is cut off, so 1234.0 becomes 1234, and text that is no number becomes 0. A null
    // becomes the word NULL, with which an equality in the statement matches nothing.
    return v.isNull() ? QStringLiteral("NULL") : QString::number(qlonglong(v.toDouble()));
}

} // namespace

// A null code or an empty result gives the default struct, with encontrada false and both counts
// 0, which DecideObjetoCusto answers with Limpa.
ContaContabil LeContaContabil(db::Connection &c, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa)
{
    ContaContabil out;
    if (codigoEmpenho.isNull())
        return out;
    // The join can hit two accounts with the same CONTA, one of the company and one of the company
    // it is a branch of. Ordering by account code makes row 0 the lowest code, so the choice does
    // not depend on the order the database happens to return.
    const db::ResultSet rs = c.query(
        QStringLiteral("SELECT /*PRG #4046*/ CC.POSSUI_CENTRO_CUSTO, CC.CODIGO_CONTA_CONTABIL, CC.CONTA, "
                       "(SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO, "
                       "(SELECT MIN(X.CODIGO_OBJETO_CUSTO) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) OBJETO "
                       "FROM KORVA_GER.EMPENHO E JOIN KORVA_FIS.CONTA_CONTABIL CC ON CC.CONTA = CAST(E.CODIGO_EMPENHO AS VARCHAR(30)) "
                       "WHERE E.CODIGO_EMPENHO = :codigo_empenho AND ") +
            QString::fromLatin1(kContaDaEmpresa) + QStringLiteral(" ORDER BY CC.CODIGO_CONTA_CONTABIL"),
        chaves(codigoEmpenho, codigoEmpresa));
    if (rs.isEmpty())
        return out;
    out.encontrada = true;
    out.possuiCentroCusto = rs.value(0, 0).toInt();
    out.codigoContaContabil = rs.value(0, 1);
    out.conta = rs.value(0, 2).toString();
    out.possuiObjetoCusto = rs.value(0, 3).toInt();
    // MIN over a single linked object is that object. With 2 or more it would name one the user
    // did not choose, so the code and its description stay empty and the second query is not run.
    if (out.possuiObjetoCusto == 1) {
        out.codigoObjetoCusto = rs.value(0, 4);
        out.descricaoObjetoCusto = c.scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :O"),
                                            Params{}.set(QStringLiteral("O"), out.codigoObjetoCusto.toDouble(), ParamType::Float))
                                       .toString();
    }
    return out;
}

// The order of the tests matters. A possuiCentroCusto of 1 with one linked object gives Preenche;
// 1 with three objects falls to the second test and gives Libera, as does 2 with one object; 0
// gives Limpa whatever the number of objects.
ObjetoCustoDaConta DecideObjetoCusto(const ContaContabil &conta)
{
    if (conta.possuiCentroCusto == 1 && conta.possuiObjetoCusto == 1)
        return ObjetoCustoDaConta::Preenche;
    if (conta.possuiCentroCusto != 0)
        return ObjetoCustoDaConta::Libera;
    return ObjetoCustoDaConta::Limpa;
}

bool DestinoPermitido(db::Connection &c, bool unificado, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa)
{
    if (codigoEmpenho.isNull())
        return false;
    // The look-up's list restricted to the code.
    const QString sql = sqlDestinos(unificado) + QStringLiteral(" AND E.CODIGO_EMPENHO = :codigo_empenho");
    return !c.query(QStringLiteral("/*PRG #4046*/ ") + sql, chaves(codigoEmpenho, codigoEmpresa)).isEmpty();
}

QString MensagemDestinoRecusado(bool unificado)
{
    return unificado ? QStringLiteral("Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como visível para o "
                                      "módulo financeiro! Verifique o cadastro de Conta Contábil!")
                     : QStringLiteral("Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou não ser "
                                      "um empenho financeiro! Verifique no cadastro de empenho!");
}

bool ObjetoCustoPermitido(db::Connection &c, bool unificado, const QVariant &objeto, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa)
{
    if (objeto.isNull())
        return false;
    // The look-up's list restricted to the object.
    Params p;
    // sqlObjetos assigns p anew, so the objeto value has to be bound after this call; bound
    // before, it would be lost.
    const QString sql = sqlObjetos(c, unificado, codigoEmpenho, codigoEmpresa, p) + QStringLiteral(" AND O.CODIGO_OBJETO_CUSTO = :objeto");
    p.set(QStringLiteral("objeto"), objeto.toDouble(), ParamType::Float);
    return !c.query(QStringLiteral("/*PRG #4046*/ ") + sql, p).isEmpty();
}

QString MensagemObjetoCustoRecusado(bool unificado)
{
    return unificado ? QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                                      "não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!")
                     : QStringLiteral("Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não estar ativo ou "
                                      "não pertencer a este empenho! Verifique no cadastro de empenho!");
}

QString DescricaoEmpenho(db::Connection &c, const QVariant &codigoEmpenho)
{
    const db::ResultSet rs = c.query(QStringLiteral("SELECT CODIGO_EMPENHO, DESCRICAO FROM KORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = :E"),
                                     Params{}.set(QStringLiteral("E"), codigoEmpenho.toDouble(), ParamType::Float));
    if (rs.isEmpty())
        return {};
    return QStringLiteral("(") + rs.value(0, 0).toString().trimmed() + QStringLiteral(") ") + rs.value(0, 1).toString().trimmed();
}

QString RotuloContaContabil(db::Connection &c, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa, const QVariant &objeto)
{
    Params p = chaves(codigoEmpenho, codigoEmpresa);
    p.set(QStringLiteral("objeto"), objeto.isNull() ? QVariant() : QVariant(objeto.toDouble()), ParamType::Float);
    const db::ResultSet rs = c.query(QStringLiteral("SELECT CC.CONTA, CC.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL CC "
                                                    "WHERE CC.CONTA = KORVA_FIN.PROCURA_CONTA_EMPENHO(:codigo_empenho, :codigo_empresa, :objeto)"),
                                     p);
    if (rs.isEmpty())
        return {};
    return rs.value(0, 0).toString() + QStringLiteral(" - ") + rs.value(0, 1).toString();
}

DefinicaoPesquisa PesquisaDestino(bool unificado, const QVariant &codigoEmpresa)
{
    // Cutting seven characters removes the word SELECT and its blank, so that the program tag can
    // stand between a new SELECT and the DISTINCT that follows.
    QString sql = QStringLiteral("SELECT /*PRG #4046*/ ") + sqlDestinos(unificado).mid(7);
    // The company stands twice in the ledger account condition, and the replacement changes each
    // occurrence.
    sql.replace(QStringLiteral(":codigo_empresa"), inteiro(codigoEmpresa));
    return {DefinicaoPesquisa::Global5, sql, 2, 1, 1, true};
}

DefinicaoPesquisa PesquisaObjetoCusto(db::Connection &c, bool unificado, const QVariant &codigoEmpenho, const QVariant &codigoEmpresa)
{
    Params p;
    QString sql = QStringLiteral("SELECT /*PRG #4046*/ ") + sqlObjetos(c, unificado, codigoEmpenho, codigoEmpresa, p).mid(7);
    // A name that was not bound needs no special case: conta is missing from p exactly when its
    // placeholder is missing from the text, so that replacement finds nothing. No name in the list
    // is the beginning of another, so their order does not matter.
    for (const char *nome : {"codigo_empenho", "codigo_empresa", "conta"})
        sql.replace(QLatin1Char(':') + QLatin1String(nome), inteiro(p.value(QString::fromLatin1(nome))));
    return {DefinicaoPesquisa::Global5, sql, 2, 1, 1, true};
}

DefinicaoPesquisa PesquisaHistoricoContabil()
{
    return {DefinicaoPesquisa::Global5,
            QStringLiteral("SELECT /*PRG #6101*/ CODIGO_HISTORICO \"Código\", DESCRICAO \"Descrição\" FROM KORVA_FIS.HISTORICO ORDER BY DESCRICAO"), 1, 2, 3,
            true};
}

QString DescricaoHistorico(db::Connection &c, const QVariant &codigoHistorico)
{
    // Without this test a null code would be converted to 0 and looked up as history 0.
    if (codigoHistorico.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.HISTORICO WHERE CODIGO_HISTORICO = :C"),
                    Params{}.set(QStringLiteral("C"), codigoHistorico.toDouble(), ParamType::Float))
        .toString();
}

bool VisualizaHistoricoTituloPagar(db::Connection &c)
{
    return c.scalar(QStringLiteral("SELECT VALOR_N FROM KORVA_FIS.PARAMETRO_CONTABIL WHERE NOME = :N"),
                    Params{}.set(QStringLiteral("N"), QStringLiteral("p$_visualiza_historico_titulo_pagar"), ParamType::String))
               .toInt()
        == 1;
}

} // namespace korva::payables
