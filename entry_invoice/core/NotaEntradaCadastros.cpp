/*
 * Holds the look-ups and exit rules for the entry invoice's freight, currency, requester, account,
 * cost object, product reception and commission closing fields. An exit routine takes the typed
 * code from the dataset record, queries the database and writes the description or related columns
 * back into the same record. A refusal shows a message and aborts, except for the commission
 * closings, which clear the field and return false. The search builders run no search themselves:
 * they return SQL and parameters for the caller. Receptions and closings build search and check
 * from shared SQL fragments, and the result of verificaContaContabil narrows pesquisaObjetoCusto.
 */
#include "entry_invoice/core/NotaEntradaCadastros.h"

#include "entry_invoice/core/NotaEntradaCampos.h"
#include "globals/U_KORVA.h"
#include "payables/core/CustoTituloPagar.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QDateTime>

using namespace korva::globals;
using namespace korva::core;

namespace korva::entry_invoice {

using namespace internal;
using db::ParamType;
using db::Params;

namespace {

// Runs a statement with one named placeholder and returns its single value. The name must match
// the placeholder in the SQL without the colon, and the value is bound as Float unless another
// type is given.
QVariant umValor(db::Connection &c, const QString &sql, const QString &nome, const QVariant &v, ParamType tipo = ParamType::Float)
{
    return c.scalar(sql, Params{}.set(nome, v, tipo));
}

// Control does not come back from here, so callers use it as a guard and need no return after it.
// Columns written before the call stay written; a routine that has to clear a field on refusal
// must do so before aborting.
[[noreturn]] void recusa(const QString &texto, TMsgDlgType tipo = mtWarning)
{
    MessageDlg(texto, tipo, mbOK);
    Abort();
}

// The entity of the invoice's supplier, 0 without one.
double entidadeFornecedor(db::Connection &c, const dataset::DataSet &nota)
{
    // An empty supplier is answered without a query. paramsRecepcao depends on this 0 to tell that
    // there is no entity to filter by.
    if (vazio(valor(nota, "CODIGO_FORNECEDOR")))
        return 0;
    return numero(umValor(c, QStringLiteral("SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"), QStringLiteral("F"),
                          numero(valor(nota, "CODIGO_FORNECEDOR"))));
}

// The start of a closing process (a configuration date and time), and the day it falls on.
void inicioFechamento(Params &p, const char *configuracao)
{
    // Binds two forms of the same moment: INICIO keeps the time, INICIO_DIA is midnight of that
    // day. A start at 14:30 gives INICIO 14:30 and INICIO_DIA 00:00. The searches compare with
    // INICIO_DIA, the exit checks with INICIO.
    const QVariant v = LeConfiguracao(QString::fromLatin1(configuracao));
    QDateTime inicio = v.toDateTime();
    // A setting that reads as a date but not as a date and time counts from midnight of that day.
    if (!inicio.isValid() && v.toDate().isValid())
        inicio = v.toDate().startOfDay();
    // Without a valid start both values bind NULL. A comparison "data_criacao >= NULL" is not true
    // for any row, so no closing is listed or accepted until the setting holds a date.
    p.set(QStringLiteral("INICIO"), inicio.isValid() ? QVariant(inicio) : QVariant(), ParamType::DateTime);
    p.set(QStringLiteral("INICIO_DIA"), inicio.isValid() ? QVariant(inicio.date().startOfDay()) : QVariant(), ParamType::DateTime);
}

} // namespace

// --- Transport ------------------------------------------------------------------------------------------------

PesquisaCabecalho pesquisaModalidadeFrete(const QString &versaoXmlNfe)
{
    PesquisaCabecalho p;
    p.sql = QStringLiteral("SELECT N.CODIGO_MODALIDADE_FRETE,\n"
                           "       SUBSTR(CAST(N.CODIGO_MODALIDADE_FRETE AS VARCHAR(3)) || ' - ' || N.DESCRICAO, 1, 120) DESCRICAO,\n"
                           "       CASE N.CODIGO_MODALIDADE_FRETE WHEN 0 THEN 'C' WHEN 1 THEN 'F' ELSE CAST(N.CODIGO_MODALIDADE_FRETE AS VARCHAR(3)) END CODIGO\n"
                           "  FROM KORVA_FIS.MODALIDADE_FRETE_NFE N\n"
                           " WHERE (:TODOS = 1 OR N.CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9))\n");
    const QString v = versaoXmlNfe.trimmed();
    p.params.set(QStringLiteral("TODOS"), !v.isEmpty() && v.at(0).isDigit() && v.at(0).digitValue() > 3 ? 1 : 0, ParamType::Integer);
    return p;
}

// Resolves the typed modality code into its key, description and plate flag. The result tells
// whether the modality uses a plate; nothing is returned when the record is not being edited or
// the code is empty, so callers must tell "no answer" from false.
std::optional<bool> saiModalidadeTransporte(dataset::DataSet &nota, db::Connection &c)
{
    if (!editando(nota))
        return std::nullopt;
    const QString codigo = texto(valor(nota, "CODIGO_MODALIDADE_TRANSPORTE")).trimmed();
    if (codigo.isEmpty()) {
        // An emptied code takes its derived columns with it, otherwise the key of the previous
        // modality would stay on the invoice. The plate flag goes to 0, not to null.
        define(nota, "ID_MODALIDADE_TRANSPORTE", QVariant());
        define(nota, "DESCRICAO_MODALIDADE_TRANSP", QString());
        define(nota, "UTILIZA_PLACA", 0);
        return std::nullopt;
    }
    const db::ResultSet r = c.query(QStringLiteral("SELECT id_modalidade_transporte, descricao_modalidade_transp, utiliza_placa\n"
                                                   "  FROM KORVA_MAT.modalidade_transporte WHERE codigo_modalidade_transporte = :codigo"),
                                    Params{}.set(QStringLiteral("codigo"), codigo, ParamType::String));
    // The refusal comes before the writes, so an unknown code leaves the key, description and
    // plate flag of the earlier modality in the record.
    if (r.isEmpty())
        recusa(QStringLiteral("Modalidade de Transporte não encontrada!"));
    define(nota, "ID_MODALIDADE_TRANSPORTE", r.value(0, 0));
    define(nota, "DESCRICAO_MODALIDADE_TRANSP", r.value(0, 1));
    define(nota, "UTILIZA_PLACA", r.value(0, 2));
    return numero(r.value(0, 2)) == 1;
}

// Copies the carrier's plate, plate state and name into the invoice, replacing what was there,
// then checks that the carrier's entity is active.
void saiTransportadora(dataset::DataSet &nota, db::Connection &c)
{
    if (!editando(nota))
        return;
    const double codigo = numero(valor(nota, "SEQUENCIAL_TRANSPORTADORA"));
    // Null, zero and negative codes all count as no carrier. Only the name is emptied here; the
    // plate and its state keep their values.
    if (codigo <= 0) {
        define(nota, "RAZAO_SOCIAL", QVariant());
        return;
    }
    const db::ResultSet r = c.query(QStringLiteral("SELECT PLACA_VEICULO, UF_PLACA, RAZAO_SOCIAL, ID_ENTIDADE FROM KORVA_VEN.TRANSPORTADORA "
                                                   "WHERE SEQUENCIAL_TRANSPORTADORA = :T"),
                                    Params{}.set(QStringLiteral("T"), codigo, ParamType::Float));
    if (r.isEmpty())
        recusa(QStringLiteral("Tranportadora não encontrada ou não cadastrada!"));
    define(nota, "PLACA_VEICULO", r.value(0, 0));
    define(nota, "UF_PLACA", r.value(0, 1));
    define(nota, "RAZAO_SOCIAL", r.value(0, 2));
    // A carrier without an entity skips the activity check. The check runs after the three writes,
    // so when an inactive carrier is refused its data is already in the record.
    if (!r.value(0, 3).isNull() && EntidadeAtiva(numero(r.value(0, 3))) == 0)
        recusa(QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "), mtError);
}

// Serves both ends of the freight: `origem` selects the code column and the description column
// together, and the two choices must stay paired. An empty city empties the description without a
// query.
void saiCidadeFrete(dataset::DataSet &nota, db::Connection &c, bool origem)
{
    if (!editando(nota))
        return;
    const QVariant cidade = valor(nota, origem ? "ORIGEM_FRETE" : "DESTINO_FRETE");
    define(nota, origem ? "CID_ORIG_DESC" : "CID_DEST_DESC",
           vazio(cidade) ? QVariant()
                         : umValor(c, QStringLiteral("SELECT DESCRICAO FROM KORVA_FIN.CIDADE WHERE ID_CIDADE = :C"), QStringLiteral("C"), numero(cidade)));
}

// Refreshes the currency description from CODIGO_INDICE, with the same handling of an empty code
// as saiCidadeFrete.
void saiMoeda(dataset::DataSet &nota, db::Connection &c)
{
    if (!editando(nota))
        return;
    const QVariant indice = valor(nota, "CODIGO_INDICE");
    define(nota, "DESCRICAO_INDICE",
           vazio(indice) ? QVariant()
                         : umValor(c, QStringLiteral("SELECT DESCRICAO FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :I"), QStringLiteral("I"), numero(indice)));
}

// --- Requester, account and cost object ---------------------------------------------------------------------

void saiSolicitante(dataset::DataSet &nota, db::Connection &c)
{
    // There is no early return for a browsed record here: the look-up and the activity check run
    // in any state, and only the write of NOME depends on editing.
    const QVariant codigo = valor(nota, "CODIGO_FUNCIONARIO");
    const db::ResultSet r =
        vazio(codigo) ? db::ResultSet()
                      : c.query(QStringLiteral("SELECT NOME, ID_ENTIDADE FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :F"),
                                Params{}.set(QStringLiteral("F"), numero(codigo), ParamType::Float));
    // An empty code leaves a default, empty result, so it takes the same path as an employee that
    // is not found: the name is emptied and nothing is refused.
    const QVariant nome = r.isEmpty() ? QVariant() : r.value(0, 0);
    defineEditando(nota, "NOME", nome);
    // The name is tested first because it is empty whenever there is no row; that keeps the entity
    // column from being read out of an empty result.
    if (!vazio(nome) && !r.value(0, 1).isNull() && EntidadeAtiva(numero(r.value(0, 1))) == 0)
        recusa(QStringLiteral("Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), mtError);
}

// Lists the active accounts of financial type. With the unified chart of accounts, the code must
// also exist as a ledger account of the company.
PesquisaCabecalho pesquisaEmpenho(bool planoContasUnificado, const QVariant &empresa)
{
    PesquisaCabecalho p;
    // The select is wrapped as X so that the condition appended below can refer to the column by
    // its alias "Código", which a WHERE at the inner level could not do.
    p.sql = QStringLiteral(" SELECT X.* FROM( \n"
                           " SELECT e.descricao \"Descrição\", e.Codigo_Empenho \"Código\" FROM KORVA_GER.EMPENHO e\n"
                           " Where ativo = 1 \n"
                           "   And tipo_empenho_financeiro = 1 \n"
                           ")X \n");
    if (planoContasUnificado) {
        // The code is cast to text because it is compared with the account's `conta`. The account
        // may belong to the company itself or to a company that FILIAL links to it as a branch,
        // and POSSUI_FILHOS must return 0 for it. EMPRESA is bound in this branch alone, since the
        // plain statement has no such placeholder.
        p.sql += QStringLiteral(" WHERE EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL cc\n"
                                "                WHERE cc.conta = CAST(X.\"Código\" AS VARCHAR(30))\n"
                                "                  AND (cc.codigo_empresa = :EMPRESA\n"
                                "                       OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM KORVA_FIS.FILIAL f\n"
                                "                                                 WHERE f.codigo_empresa_filial = :EMPRESA))\n"
                                "                  AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(cc.codigo_conta_contabil) = 0)\n");
        p.params.set(QStringLiteral("EMPRESA"), numero(empresa), ParamType::Float);
    }
    return p;
}

// Reads the ledger account behind the invoice's CODIGO_EMPENHO and CODIGO_EMPRESA and applies its
// cost object rule. Both columns must already hold their new values. The result carries the
// account key and the cost object count, which pesquisaObjetoCusto needs later.
ContaDaNota verificaContaContabil(dataset::DataSet &nota, db::Connection &c)
{
    const payables::ContaContabil conta = payables::LeContaContabil(c, valor(nota, "CODIGO_EMPENHO"), valor(nota, "CODIGO_EMPRESA"));
    ContaDaNota r;
    r.possuiObjetoCusto = conta.possuiObjetoCusto;
    r.contaContabil = conta.codigoContaContabil;
    // Preenche writes the account's own cost object and locks the field; Libera leaves the record
    // as it is and frees the field; Limpa empties code and description and locks the field. The
    // writes go through defineEditando, so on a browsed record only the returned state changes.
    switch (payables::DecideObjetoCusto(conta)) {
    case payables::ObjetoCustoDaConta::Preenche:
        defineEditando(nota, "CODIGO_OBJETO_CUSTO", conta.codigoObjetoCusto);
        defineEditando(nota, "DESCRICAO_OBJETO_CUSTO", conta.descricaoObjetoCusto);
        r.objetoCustoLivre = false;
        break;
    case payables::ObjetoCustoDaConta::Libera:
        r.objetoCustoLivre = true;
        break;
    case payables::ObjetoCustoDaConta::Limpa:
        defineEditando(nota, "CODIGO_OBJETO_CUSTO", QVariant());
        defineEditando(nota, "DESCRICAO_OBJETO_CUSTO", QVariant());
        r.objetoCustoLivre = false;
        break;
    }
    return r;
}

// Works in the order description, cost object, then the active and financial checks. A refusal at
// the end therefore leaves the description, and any cost object set by the account, in the record.
// `conta` may be null; it is filled only with the unified chart and a non-empty code, and
// otherwise keeps what the caller had in it.
void saiEmpenho(dataset::DataSet &nota, db::Connection &c, bool planoContasUnificado, ContaDaNota *conta)
{
    if (!editando(nota))
        return;
    const QVariant codigo = valor(nota, "CODIGO_EMPENHO");
    define(nota, "DESCRICAO_EMPENHO",
           vazio(codigo) ? QVariant()
                         : umValor(c, QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.EMPENHO WHERE CODIGO_EMPENHO = :E"), QStringLiteral("E"), numero(codigo)));
    if (vazio(codigo))
        return;
    if (planoContasUnificado) {
        const ContaDaNota r = verificaContaContabil(nota, c);
        if (conta)
            *conta = r;
    }
    const db::ResultSet r = c.query(QStringLiteral(" Select /*PRG #1754*/ ativo, tipo_empenho_financeiro from KORVA_GER.EMPENHO \n"
                                                   "  Where codigo_empenho = :codigo_empenho"),
                                    Params{}.set(QStringLiteral("codigo_empenho"), numero(codigo), ParamType::Float));
    if (r.isEmpty())
        return;
    // Both flags refuse on 0, and a null flag counts as whatever `numero` makes of it. The unified
    // chart changes only the wording, not the rule.
    if (numero(r.value(0, 0)) == 0)
        recusa(planoContasUnificado ? QStringLiteral("Conta Contábil Desativada!!") : QStringLiteral("Empenho Desativado!!"));
    if (numero(r.value(0, 1)) == 0)
        recusa(planoContasUnificado ? QStringLiteral("Conta Contábil não ativada para Financeiro!!") : QStringLiteral("Empenho não ativado para Financeiro!!"));
}

// `conta` should be the latest result of verificaContaContabil for the account on the invoice,
// because its key and count decide the filter.
PesquisaCabecalho pesquisaObjetoCusto(bool planoContasUnificado, const ContaDaNota &conta)
{
    PesquisaCabecalho p;
    p.sql = QStringLiteral("SELECT descricao \"Descrição\", Codigo_Objeto_Custo \"Código\" FROM KORVA_GER.OBJETO_CUSTO Objeto_Custo\n"
                           " Where Ativo = 1 \n");
    // The list is narrowed to the account's linked cost objects only when the count is above 1.
    // With 3 the EXISTS is added and codigo_conta_contabil bound; with 1 or 0 all active cost
    // objects are listed and there is nothing to bind.
    if (planoContasUnificado && conta.possuiObjetoCusto > 1) {
        p.sql += QStringLiteral(" and exists (select 1 from KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO co \n"
                                "    where co.codigo_objeto_custo = Objeto_Custo.codigo_objeto_custo \n"
                                "      and co.codigo_conta_contabil = :codigo_conta_contabil ) \n");
        p.params.set(QStringLiteral("codigo_conta_contabil"), numero(conta.contaContabil), ParamType::Float);
    }
    return p;
}

// Sets the description first and then refuses a code that is missing or inactive, so an inactive
// cost object is refused with its description already shown. An empty code just empties the
// description.
void saiObjetoCusto(dataset::DataSet &nota, db::Connection &c)
{
    if (!editando(nota))
        return;
    const QVariant codigo = valor(nota, "CODIGO_OBJETO_CUSTO");
    const db::ResultSet r = vazio(codigo) ? db::ResultSet()
                                          : c.query(QStringLiteral("SELECT ativo, descricao from KORVA_GER.OBJETO_CUSTO\n"
                                                                   "where codigo_objeto_custo = :codigo_objeto_custo "),
                                                    Params{}.set(QStringLiteral("codigo_objeto_custo"), numero(codigo), ParamType::Float));
    define(nota, "DESCRICAO_OBJETO_CUSTO", r.isEmpty() ? QVariant() : r.value(0, 1));
    if (!vazio(codigo) && (r.isEmpty() || numero(r.value(0, 0)) == 0))
        recusa(QStringLiteral("Objeto de Custo não esta Ativo!!"));
}

// --- Product reception ------------------------------------------------------------------------------------------

namespace {

// Begins without WHERE or AND, so it has to follow one of them directly. It drops receptions whose
// series and number already exist as an entry invoice, and needs ENTIDADE and EMPRESA, both
// supplied by paramsRecepcao.
const char *const kRecepcaoNaoFaturada = "NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA n WHERE n.serie = r.serie AND n.nota_entrada = r.numero_nota_entrada)\n"
                                         "   AND r.id_entidade = :ENTIDADE AND r.codigo_empresa = :EMPRESA\n";
// Begins with AND, so it can only follow another condition. It is kept apart because
// saiRecepcaoProduto must leave it out for a link that is already saved.
const char *const kRecepcaoSemNota = "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA ne WHERE ne.id_recepcao_produto = r.id_recepcao_produto)\n";

// Binds the two placeholders of kRecepcaoNaoFaturada. The entity is looked up from the invoice's
// supplier on every call, so a changed supplier takes effect at once.
Params paramsRecepcao(db::Connection &c, const dataset::DataSet &nota)
{
    const double entidade = entidadeFornecedor(c, nota);
    Params p;
    // A supplier without an entity has no reception: the entity's place binds NULL, which matches none.
    p.set(QStringLiteral("ENTIDADE"), entidade > 0 ? QVariant(entidade) : QVariant(), ParamType::Float);
    p.set(QStringLiteral("EMPRESA"), numero(valor(nota, "CODIGO_EMPRESA")), ParamType::Float);
    return p;
}

} // namespace

// Applies both fragments without exception, so a reception already linked to any entry invoice,
// this one included, is not offered.
PesquisaCabecalho pesquisaRecepcaoProduto(db::Connection &c, const dataset::DataSet &nota)
{
    PesquisaCabecalho p;
    p.sql = QStringLiteral("SELECT r.id_recepcao_produto \"Código Recepção\", r.data_recepcao \"Data\", r.numero_romaneio \"Nº Romaneio\"\n"
                           "  FROM KORVA_VEN.RECEPCAO_PRODUTO r\n WHERE ") +
            QString::fromLatin1(kRecepcaoNaoFaturada) + QString::fromLatin1(kRecepcaoSemNota);
    p.params = paramsRecepcao(c, nota);
    return p;
}

// Checks the typed reception against the same fragments as the search. It does nothing when the
// dataset lacks the column or the value is null, and it also runs on a browsed record.
void saiRecepcaoProduto(dataset::DataSet &nota, db::Connection &c)
{
    const dataset::Field *campo = nota.FindField(QStringLiteral("ID_RECEPCAO_PRODUTO"));
    if (!campo || campo->Value().isNull())
        return;
    // A link counts as new on insertion or when an edit changed it. Take a saved invoice linked to
    // reception 15: left at 15, the invoice's own row would fail kRecepcaoSemNota, so that test is
    // skipped; changed to 18, the test is added and 18 must not be linked to an invoice.
    const bool nova = nota.State() == dataset::dsInsert || (nota.State() == dataset::dsEdit && campo->OldValue() != campo->Value());
    Params p = paramsRecepcao(c, nota);
    p.set(QStringLiteral("R"), numero(campo->Value()), ParamType::Float);
    const QString sql = QStringLiteral("SELECT r.id_recepcao_produto FROM KORVA_VEN.RECEPCAO_PRODUTO r WHERE r.id_recepcao_produto = :R AND ") +
                        QString::fromLatin1(kRecepcaoNaoFaturada) + (nova ? QString::fromLatin1(kRecepcaoSemNota) : QString());
    if (c.query(sql, p).isEmpty()) {
        // Written out instead of calling `recusa`, because the column has to be emptied between
        // the message and the abort.
        MessageDlg(QStringLiteral("Recepção do Produto não informada no Sistema!"), mtWarning, mbOK);
        defineEditando(nota, "ID_RECEPCAO_PRODUTO", QVariant());
        Abort();
    }
}

// --- Commission closings --------------------------------------------------------------------------------------

namespace {

// The invoice itself never holds a closing against it; a new invoice has no key yet (0 matches none).
Params paramsFechamento(const dataset::DataSet &nota, const char *configuracao)
{
    // Covers the start date, the invoice key and the supplier. The entity statements also need
    // TIPO, and the exit checks need ID; the callers add those.
    Params p;
    inicioFechamento(p, configuracao);
    p.set(QStringLiteral("NOTA"), numero(valor(nota, "SEQUENCIAL_NOTA_ENTRADA")), ParamType::Float);
    p.set(QStringLiteral("FORNECEDOR"), numero(valor(nota, "CODIGO_FORNECEDOR")), ParamType::Float);
    return p;
}

// The common part of the agent search and check, from FROM to the conditions: callers put the
// columns before it and further AND conditions after it. The representative reaches the supplier
// through a shared entity, so one closing yields a row for each supplier registered on that
// entity. Rows without a commission calculation history are left out.
const char *const kAgente = "  FROM KORVA_FIN.CONTA_CORRENTE_AGENTE cca\n"
                            " INNER JOIN KORVA_FIN.REPRESENTANTE r ON r.codigo_representante = cca.codigo_representante\n"
                            " INNER JOIN KORVA_MAT.FORNECEDOR f ON f.id_entidade = r.id_entidade\n"
                            " WHERE cca.id_historico_calculo_comissao IS NOT NULL\n"
                            "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA n WHERE n.id_conta_corrente_agente = cca.id_conta_corrente_agente\n"
                            "                      AND n.sequencial_nota_entrada <> :NOTA)\n";

// Entity counterpart of kAgente, and like it able to return several suppliers for one closing.
// Accepted are entries of the bound TIPO whose commission kind has gerar_titulo 0 and that have no
// payable title yet. An entry needs a calculation history unless its origin is 'E'.
const char *const kEntidade = "  FROM KORVA_VEN.CONTA_CORRENTE_ENTIDADE cce\n"
                              " INNER JOIN KORVA_VEN.ENTIDADE e ON e.id_entidade = cce.id_entidade\n"
                              " INNER JOIN KORVA_MAT.FORNECEDOR f ON f.id_entidade = e.id_entidade\n"
                              " INNER JOIN KORVA_FIN.ESPECIE_COMISSAO ec ON ec.sequencial_especie_comissao = cce.sequencial_especie_comissao\n"
                              " WHERE ec.gerar_titulo = 0 AND cce.sequencial_titulo_pagar IS NULL AND cce.tipo = :TIPO\n"
                              "   AND (cce.id_historico_comissao_entidade IS NOT NULL OR cce.origem = 'E')\n"
                              "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA n WHERE n.id_conta_corrente_entidade = cce.id_conta_corrente_entidade\n"
                              "                      AND n.sequencial_nota_entrada <> :NOTA)\n";

// The typed closing read without the supplier's filter: refused (message, cleared) when missing or of
// another supplier.
bool confereFechamento(dataset::DataSet &nota, db::Connection &c, const QString &sql, const Params &p, const char *coluna, const QString &outroFornecedor,
                       const QString &naoEncontrado)
{
    // Only the first row is examined, and its first column must be the supplier's code. The
    // statement passed in therefore has to sort the invoice's supplier to the front.
    const db::ResultSet r = c.query(sql, p);
    // In this function the name is the message text and hides the `recusa` function above. An
    // empty text means accepted, so both messages handed in must be non-empty.
    QString recusa;
    if (r.isEmpty())
        recusa = naoEncontrado;
    else if (numero(r.value(0, 0)) != numero(valor(nota, "CODIGO_FORNECEDOR")))
        recusa = outroFornecedor;
    if (recusa.isEmpty())
        return true;
    MessageDlg(recusa, mtWarning, mbOK);
    // The column is emptied after the message and false is returned without an abort, leaving the
    // caller to decide whether to stop.
    defineEditando(nota, coluna, QVariant());
    return false;
}

} // namespace

// Lists the closings of the invoice's supplier alone, from the start day on. The connection goes
// unused because the supplier is matched by its code inside the SQL.
PesquisaCabecalho pesquisaContaCorrenteAgente(db::Connection &, const dataset::DataSet &nota)
{
    PesquisaCabecalho p;
    p.sql = QStringLiteral("SELECT cca.codigo_representante \"Código Representante\", r.nome_fantasia \"Nome Fantasia\", cca.valor \"Valor\",\n"
                           "       cca.id_conta_corrente_agente \"Código Fechamento Comissão\"\n") +
            QString::fromLatin1(kAgente) + QStringLiteral("   AND f.codigo_fornecedor = :FORNECEDOR AND cca.data_criacao >= :INICIO_DIA\n");
    p.params = paramsFechamento(nota, "INICIO_FECHAMENTO_COMISSAO");
    return p;
}

// Returns true for an empty field, as there is nothing to check. The supplier is left out of the
// filter so that a closing of another supplier gets its own message instead of "not found".
bool saiContaCorrenteAgente(dataset::DataSet &nota, db::Connection &c)
{
    const QVariant id = valor(nota, "ID_CONTA_CORRENTE_AGENTE");
    if (vazio(id))
        return true;
    Params p = paramsFechamento(nota, "INICIO_FECHAMENTO_COMISSAO");
    p.set(QStringLiteral("ID"), numero(id), ParamType::Float);
    // The ORDER BY matters when suppliers share an entity. If the invoice has supplier 40 and the
    // closing matches suppliers 41 and 40, the CASE gives 40 the value 0 and 41 the value 1, so
    // row 0 holds 40 and the closing is accepted; unsorted, 41 could come first and cause a
    // refusal.
    return confereFechamento(nota, c,
                             QStringLiteral("SELECT f.codigo_fornecedor\n") + QString::fromLatin1(kAgente) +
                                 QStringLiteral("   AND cca.data_criacao >= :INICIO AND cca.id_conta_corrente_agente = :ID\n"
                                                " ORDER BY CASE WHEN f.codigo_fornecedor = :FORNECEDOR THEN 0 ELSE 1 END"),
                             p, "ID_CONTA_CORRENTE_AGENTE",
                             QStringLiteral("Fornecedor informado na nota diferente do representante informado no fechamento da comissão!"),
                             QStringLiteral("Comissão de Fechamento inválida ou não foi fechada a comissão!"));
}

// Gives the value bound as TIPO in the entity search and check. mensagemFechamentoEntidade
// compares with the same "CG" literal, so the two must change together.
QString tipoFechamentoEntidade(bool validaComissaoCompra)
{
    return validaComissaoCompra ? QStringLiteral("CG") : QStringLiteral("FG");
}

// Same shape as the agent search, with a start setting of its own. TIPO must be added because
// kEntidade filters on it; a type different from the one later given to saiComissaoEntidade would
// offer closings that the check does not find.
PesquisaCabecalho pesquisaComissaoEntidade(db::Connection &, const dataset::DataSet &nota, const QString &tipo)
{
    PesquisaCabecalho p;
    p.sql = QStringLiteral("SELECT e.codigo_entidade \"Código Entidade\", e.fantasia \"Nome Fantasia\", cce.valor \"Valor\",\n"
                           "       cce.id_conta_corrente_entidade \"Código Fechamento Comissão\"\n") +
            QString::fromLatin1(kEntidade) + QStringLiteral("   AND f.codigo_fornecedor = :FORNECEDOR AND cce.data_criacao >= :INICIO_DIA\n");
    p.params = paramsFechamento(nota, "INI_FECHAMENTO_COMISSAO_COMPRA");
    p.params.set(QStringLiteral("TIPO"), tipo, ParamType::String);
    return p;
}

// Text for a closing that the check did not find. The type is tested once and selects both
// variable parts; any type other than "CG" gets the purchase freight wording.
QString mensagemFechamentoEntidade(const QString &tipo)
{
    const bool compra = tipo == QLatin1String("CG");
    return QStringLiteral("Código de Fechamento não Localizado!\rVerifique se ") +
           (compra ? QStringLiteral("a Comissão Compra foi fechada ou ") : QStringLiteral("o Frete Compra foi fechado ou ")) +
           QStringLiteral("\rSe este fechamento já foi relacionado a um outra Nota Entrada ou \rSe está setado a Data de Início do Processo de Fechamento de ") +
           (compra ? QStringLiteral("Comissão de Compra") : QStringLiteral("Frete Compra")) +
           QStringLiteral(" no Config do Sistema ou \rSe a Espécie de Comissão de Fechamento está configurada para gerar título a pagar!");
}

// Follows saiContaCorrenteAgente, including the sort that puts the invoice's supplier first. A
// closing of the other type, or one held by another invoice, is filtered out by kEntidade and so
// ends in the "not found" message, not the supplier one.
bool saiComissaoEntidade(dataset::DataSet &nota, db::Connection &c, const QString &tipo)
{
    const QVariant id = valor(nota, "ID_CONTA_CORRENTE_ENTIDADE");
    if (vazio(id))
        return true;
    Params p = paramsFechamento(nota, "INI_FECHAMENTO_COMISSAO_COMPRA");
    p.set(QStringLiteral("TIPO"), tipo, ParamType::String);
    p.set(QStringLiteral("ID"), numero(id), ParamType::Float);
    return confereFechamento(nota, c,
                             QStringLiteral("SELECT f.codigo_fornecedor\n") + QString::fromLatin1(kEntidade) +
                                 QStringLiteral("   AND cce.data_criacao >= :INICIO AND cce.id_conta_corrente_entidade = :ID\n"
                                                " ORDER BY CASE WHEN f.codigo_fornecedor = :FORNECEDOR THEN 0 ELSE 1 END"),
                             p, "ID_CONTA_CORRENTE_ENTIDADE",
                             QStringLiteral("Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!"),
                             mensagemFechamentoEntidade(tipo));
}

} // namespace korva::entry_invoice
