/*
 * Fills the partner half of an entry invoice when the user leaves the code or tax-number edit: it
 * finds the supplier or client, copies its data into the record, then brings the state, rural
 * property and carrier into line. The normal order is entra on entering the edit, digitado while
 * typing and sai on leaving; escolhido feeds a code picked in a search through the same sai. State
 * shared between these calls is the remembered supplier code, which lets an unchanged supplier
 * skip its lookup, and the last client and supplier codes, which decide whether the carrier is
 * revisited. Record writes are made while it is being edited, and dialogs or panels are reached
 * through optional callbacks. Two free functions do the same work for the company and
 * rural-property fields.
 */
#include "entry_invoice/core/NotaEntradaParceiro.h"

#include "entry_invoice/core/NotaEntradaCampos.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/ResultSet.h"

using namespace korva::globals;
using namespace korva::core;

namespace korva::entry_invoice {

using namespace internal;
using db::ParamType;
using db::Params;

namespace {

// One statement serves both edits: the caller binds the key the user typed and neutralises the
// other side of the OR. The results are read by position: 0 code, 1 name, 2 tax number, 3 state, 4
// entity. Changing the column order means changing buscaFornecedor too.
const QString kSqlFornecedor = QStringLiteral(" SELECT /*PRG #1754*/ codigo_fornecedor, Razao_Social, CGC, UF, ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR "
                                              " WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR     OR CGC = :CGC_FORNECEDOR ");
// Same scheme as the supplier statement, but state and tax number change places: here 2 is the
// state and 3 the tax number.
const QString kSqlCliente = QStringLiteral(" SELECT /*PRG #1754*/ codigo_cliente, Razao_Social, UF, cgc, id_entidade FROM KORVA_FIN.CLIENTE  "
                                           " WHERE CODIGO_CLIENTE = :codigo_cliente     OR CGC = :CGC_CLIENTE ");

// The code as the user sees it, for the comparison with the remembered one.
QString codigoTexto(const QVariant &v)
{
    // Null and 0 both become "0", so an empty code compares equal to no code. The fixed format
    // with no decimals matters: Qt's default of six significant digits would write 1234567 and
    // 1234568 both as "1.23457e+06", and two suppliers would look the same.
    return v.isNull() ? QStringLiteral("0") : QString::number(numero(v), 'f', 0);
}

} // namespace

void ParceiroNotaEntrada::entra()
{
    // Taken before the user changes anything; buscaFornecedor compares the code with it on
    // leaving. It is the supplier code even when the partner is a client, as the client lookup
    // does not use it.
    vCGCFornecedorold = codigoTexto(valor(m_nota, "CODIGO_FORNECEDOR"));
}

// The agent's and the entity's current accounts belong to the partner chosen before, so typing a
// new one drops them, each under its own category flag. An account already empty is not written
// again.
void ParceiroNotaEntrada::digitado(bool validaComissao, bool validaComissaoEntidade)
{
    if (!editando(m_nota))
        return;
    if (validaComissao && !vazio(valor(m_nota, "ID_CONTA_CORRENTE_AGENTE")))
        define(m_nota, "ID_CONTA_CORRENTE_AGENTE", QVariant());
    if (validaComissaoEntidade && !vazio(valor(m_nota, "ID_CONTA_CORRENTE_ENTIDADE")))
        define(m_nota, "ID_CONTA_CORRENTE_ENTIDADE", QVariant());
}

// The order of the steps matters: the lookup writes the partner's state, the rural property may
// then replace it, and the carrier is handled last because it is found through the partner codes
// the lookup has settled.
void ParceiroNotaEntrada::sai(EditParceiro editado, bool transporteCte)
{
    // Nothing is looked up for a record that is only being viewed; the remembered code just
    // follows the record. This return comes before the guard below exists, so it has to set the
    // code itself.
    if (!editando(m_nota)) {
        vCGCFornecedorold = codigoTexto(valor(m_nota, "CODIGO_FORNECEDOR"));
        codigo_fornecedor_pesquisa_lupa = 0;
        return;
    }
    // Refreshes the remembered code on each way out from here on, including an exception thrown by
    // a lookup. The destructor reads the record at that moment, so it keeps the code the lookup
    // left and not the one typed.
    struct Fim
    {
        ParceiroNotaEntrada &p;
        ~Fim() { p.vCGCFornecedorold = codigoTexto(valor(p.m_nota, "CODIGO_FORNECEDOR")); }
    } fim{*this};
    const char *campoCodigo = parceiroCliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR";
    const char *campoCnpj = parceiroCliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR";
    // The edit left empty empties the other one.
    if (editado == EditParceiro::Codigo && vazio(valor(m_nota, campoCodigo)))
        define(m_nota, campoCnpj, QVariant());
    if (editado == EditParceiro::Cnpj && vazio(valor(m_nota, campoCnpj)))
        define(m_nota, campoCodigo, QVariant());
    if (parceiroCliente)
        buscaCliente(editado);
    else
        buscaFornecedor(editado);
    // Must follow the lookup, which writes the partner's own state to the same field. For a client
    // the lookup may also have cleared the property, and then this step is skipped.
    if (!valor(m_nota, "ID_PROPRIEDADE_RURAL").isNull()) {
        const QVariant uf = m_conn.scalar(QStringLiteral("SELECT /*PRG #6753*/ C.UF FROM KORVA_PEC.PROPRIEDADE_RURAL P\n"
                                                         "  LEFT JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = P.ID_CIDADE\n"
                                                         " WHERE P.ID_PROPRIEDADE_RURAL = :P"),
                                          Params{}.set(QStringLiteral("P"), numero(valor(m_nota, "ID_PROPRIEDADE_RURAL")), ParamType::Float));
        // Null means that the property, its city or the city's state is absent; the partner's
        // state then stays.
        if (!uf.isNull())
            define(m_nota, "UF_CLIENTE_FORNECEDOR", uf);
    }
    // Compared with the codes at the previous completed leaving, so passing through the edit
    // without a change neither touches the carrier nor asks about it. Emptying a code or going
    // from supplier to client counts as a change.
    if (valor(m_nota, "CODIGO_CLIENTE") != v_codigo_cliente_old || valor(m_nota, "CODIGO_FORNECEDOR") != v_codigo_fornecedor_old)
        atualizaTransportadoraParceiro(transporteCte);
    // Reached only when the lookup ends normally; after an exception the older pair stays and the
    // next leaving still sees a change.
    v_codigo_cliente_old = valor(m_nota, "CODIGO_CLIENTE");
    v_codigo_fornecedor_old = valor(m_nota, "CODIGO_FORNECEDOR");
}

// Resetting the remembered code to "0" makes buscaFornecedor read the supplier again even if the
// same code is picked. The record has to be in edit before sai is called, since sai does no lookup
// otherwise.
void ParceiroNotaEntrada::escolhido(double codigo, bool transporteCte)
{
    vCGCFornecedorold = QStringLiteral("0");
    codigo_fornecedor_pesquisa_lupa = codigo;
    emEdicao(m_nota);
    define(m_nota, parceiroCliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR", codigo);
    sai(EditParceiro::Codigo, transporteCte);
}

void ParceiroNotaEntrada::buscaFornecedor(EditParceiro ctrl)
{
    if (!editando(m_nota))
        return;
    const QVariant codigo = valor(m_nota, "CODIGO_FORNECEDOR");
    // With "120" remembered and 120 in the record there is nothing to fetch and the fields stay as
    // they are. Code 0 is excluded because it equals the remembered "0" of an invoice without
    // supplier, and that case must go on to clear the fields or search by tax number.
    if (codigoTexto(codigo) == vCGCFornecedorold && numero(codigo) != 0)
        return;
    // Client data, contract and title values belong to the former partner. The supplier's code and
    // tax number are left out because the tax number is still to be read as a search key.
    for (const char *z : {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "CODIGO_CLIENTE_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR",
                          "ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA"})
        define(m_nota, z, QVariant());
    Params p;
    const QString cnpj = texto(valor(m_nota, "CGC_FORNECEDOR")).trimmed();
    // Only the edit the user left supplies the key. On a tax-number search the code is bound as 0,
    // so a code still in the record does not enter the OR.
    if (ctrl == EditParceiro::Cnpj) {
        p.set(QStringLiteral("CODIGO_FORNECEDOR"), 0.0, ParamType::Float);
        p.set(QStringLiteral("CGC_FORNECEDOR"), cnpj, ParamType::String);
    } else {
        p.set(QStringLiteral("CODIGO_FORNECEDOR"), numero(codigo), ParamType::Float);
        p.set(QStringLiteral("CGC_FORNECEDOR"), QString(), ParamType::String);
    }
    const db::ResultSet r = m_conn.query(kSqlFornecedor, p);
    // Cleared only now that the keys are bound. If no supplier was found, the return below leaves
    // the record without one, the typed key included.
    for (const char *z : {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR", "CODIGO_CLIENTE_FORNECEDOR",
                          "UF_CLIENTE_FORNECEDOR", "CGC_FORNECEDOR"})
        define(m_nota, z, QVariant());
    if (r.isEmpty())
        return;
    if (r.rowCount() == 1) {
        // Tested before any value is copied, so an inactive supplier leaves the fields as just
        // cleared.
        if (EntidadeAtiva(numero(r.value(0, 4))) == 0) {
            MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), mtError, mbOK);
            Abort();
        }
        define(m_nota, "CODIGO_FORNECEDOR", r.value(0, 0));
        define(m_nota, "CODIGO_CLIENTE_FORNECEDOR", r.value(0, 0));
        define(m_nota, "RAZAO_SOCIAL_FORNECEDOR", r.value(0, 1));
        define(m_nota, "NOME_CLIENTE_FORNECEDOR", r.value(0, 1));
        define(m_nota, "UF_CLIENTE_FORNECEDOR", r.value(0, 3));
        define(m_nota, "CGC_FORNECEDOR", r.value(0, 2));
    } else {
        // Several suppliers share the tax number, so the user picks one. Without a choice the
        // code, name and state become null while the tax number stays in the record.
        const QString cgc = texto(r.value(0, 2));
        const std::optional<FornecedorCnpj> f = selecionaFornecedorPorCNPJ(cgc);
        const QVariant cod = f ? QVariant(f->codigo) : QVariant();
        define(m_nota, "CODIGO_FORNECEDOR", cod);
        define(m_nota, "CODIGO_CLIENTE_FORNECEDOR", cod);
        define(m_nota, "RAZAO_SOCIAL_FORNECEDOR", f ? QVariant(f->razaoSocial) : QVariant());
        define(m_nota, "NOME_CLIENTE_FORNECEDOR", f ? QVariant(f->razaoSocial) : QVariant());
        define(m_nota, "UF_CLIENTE_FORNECEDOR", f ? QVariant(f->uf) : QVariant());
        define(m_nota, "CGC_FORNECEDOR", cgc);
    }
    // The supplier's country, entity type and rural property.
    const db::ResultSet d = m_conn.query(
        QStringLiteral("SELECT P.CODIGO_PAIS, E.TIPO_ENTIDADE, MAX(PR.ID_PROPRIEDADE_RURAL) PROPRIEDADE_RURAL\n"
                       "  FROM KORVA_MAT.FORNECEDOR F\n"
                       "  LEFT OUTER JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = F.ID_ENTIDADE\n"
                       "  INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                       "  LEFT OUTER JOIN KORVA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
                       " WHERE F.CODIGO_FORNECEDOR = :F\n"
                       " GROUP BY P.CODIGO_PAIS, E.TIPO_ENTIDADE"),
        Params{}.set(QStringLiteral("F"), numero(valor(m_nota, "CODIGO_FORNECEDOR")), ParamType::Float));
    // MAX folds several rural properties into one row, null when there is none. Because of the
    // GROUP BY, a code that matches no supplier gives no row at all instead of a row of nulls, and
    // this block is skipped.
    if (!d.isEmpty()) {
        // A Brazilian supplier's vehicle plates are typed as the country writes them.
        if (dataset::Field *placa = m_nota.FindField(QStringLiteral("PLACA_VEICULO")))
            placa->SetEditMask(d.value(0, 0).toInt() == 55 ? QStringLiteral("LLL 0A00") : QString());
        define(m_nota, "TIPO_ENTIDADE", d.value(0, 1));
        // This can only show the property panel; hiding it is left to verificaPropriedadeParceiro.
        if (!d.value(0, 2).isNull() && exibePropriedadeRural)
            exibePropriedadeRural(true);
    }
}

// Loads the suppliers of one tax number in code order and lets the escolheFornecedor callback
// pick. An unset callback and a cancelled choice both return nothing, which the caller treats as
// no supplier.
std::optional<FornecedorCnpj> ParceiroNotaEntrada::selecionaFornecedorPorCNPJ(const QString &cnpj)
{
    // The tax number is bound, never written into the statement.
    const db::ResultSet r = m_conn.query(QStringLiteral("SELECT f.codigo_fornecedor, f.razao_social, f.endereco, f.uf FROM KORVA_MAT.FORNECEDOR f "
                                                        "WHERE f.cgc = :CGC ORDER BY f.codigo_fornecedor"),
                                         Params{}.set(QStringLiteral("CGC"), cnpj, ParamType::String));
    QVector<FornecedorCnpj> lista;
    for (int i = 0; i < r.rowCount(); ++i)
        lista.push_back({numero(r.value(i, 0)), texto(r.value(i, 1)), texto(r.value(i, 2)), texto(r.value(i, 3))});
    if (!escolheFornecedor)
        return std::nullopt;
    const std::optional<double> codigo = escolheFornecedor(cnpj, lista);
    if (!codigo)
        return std::nullopt;
    for (const FornecedorCnpj &f : lista)
        if (f.codigo == *codigo)
            return f;
    // Chosen, but gone since: the code without name or state.
    FornecedorCnpj f;
    f.codigo = *codigo;
    return f;
}

// Unlike buscaFornecedor, this has no shortcut for an unchanged code: while V_Carrega_CPF_CNPJ is
// on, each leaving reads the client again. While it is off, the record is left as it is.
void ParceiroNotaEntrada::buscaCliente(EditParceiro ctrl)
{
    if (!V_Carrega_CPF_CNPJ)
        return;
    for (const char *z : {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "NOME_CLIENTE_FORNECEDOR", "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR"})
        define(m_nota, z, QVariant());
    Params p;
    if (ctrl == EditParceiro::Cnpj) {
        p.set(QStringLiteral("codigo_cliente"), 0.0, ParamType::Float);
        p.set(QStringLiteral("CGC_CLIENTE"), texto(valor(m_nota, "CGC_CLIENTE")).trimmed(), ParamType::String);
    } else {
        p.set(QStringLiteral("codigo_cliente"), numero(valor(m_nota, "CODIGO_CLIENTE")), ParamType::Float);
        p.set(QStringLiteral("CGC_CLIENTE"), QString(), ParamType::String);
    }
    const db::ResultSet r = m_conn.query(kSqlCliente, p);
    if (!r.isEmpty()) {
        if (EntidadeAtiva(numero(r.value(0, 4))) == 0) {
            MessageDlg(QStringLiteral("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "), mtError, mbOK);
            Abort();
        }
        define(m_nota, "CODIGO_CLIENTE", r.value(0, 0));
        define(m_nota, "CODIGO_CLIENTE_FORNECEDOR", r.value(0, 0));
        define(m_nota, "RAZAO_SOCIAL_CLIENTE", r.value(0, 1));
        define(m_nota, "NOME_CLIENTE_FORNECEDOR", r.value(0, 1));
        define(m_nota, "UF_CLIENTE_FORNECEDOR", r.value(0, 2));
        define(m_nota, "CGC_CLIENTE", texto(r.value(0, 3)));
    } else {
        for (const char *z : {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "NOME_CLIENTE_FORNECEDOR", "CODIGO_CLIENTE_FORNECEDOR", "UF_CLIENTE_FORNECEDOR",
                              "CGC_CLIENTE"})
            define(m_nota, z, QVariant());
    }
    // Runs for a missing client as well, so that a rural property kept from the former partner is
    // cleared before sai reads its state.
    verificaPropriedadeParceiro();
}

// The client wins when its code is filled, whatever parceiroCliente says; otherwise the supplier
// is used. Returns 0 without a query when there is neither, which the caller takes as no entity.
double ParceiroNotaEntrada::entidadeParceiro() const
{
    if (!vazio(valor(m_nota, "CODIGO_CLIENTE")))
        return numero(m_conn.scalar(QStringLiteral("SELECT ID_ENTIDADE FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = :C"),
                                    Params{}.set(QStringLiteral("C"), numero(valor(m_nota, "CODIGO_CLIENTE")), ParamType::Float)));
    if (numero(valor(m_nota, "CODIGO_FORNECEDOR")) <= 0)
        return 0;
    return numero(m_conn.scalar(QStringLiteral("SELECT ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                Params{}.set(QStringLiteral("F"), numero(valor(m_nota, "CODIGO_FORNECEDOR")), ParamType::Float)));
}

void ParceiroNotaEntrada::atualizaTransportadoraParceiro(bool transporteCte)
{
    if (!transporteCte || !editando(m_nota))
        return;
    const bool inserindo = m_nota.State() == dataset::dsInsert;
    // The carrier is the one registered for the partner's entity (the partner's code is not an entity).
    const double entidade = entidadeParceiro();
    // Without an entity no carrier can be derived. A new invoice loses the one filled so far,
    // while a saved invoice being edited keeps its own.
    if (entidade <= 0) {
        if (inserindo && !valor(m_nota, "SEQUENCIAL_TRANSPORTADORA").isNull()) {
            define(m_nota, "SEQUENCIAL_TRANSPORTADORA", QVariant());
            define(m_nota, "RAZAO_SOCIAL", QVariant());
        }
        return;
    }
    // An entity may have more than one carrier record; the ordering makes row 0 the one with the
    // lowest number on every run.
    const db::ResultSet t = m_conn.query(QStringLiteral("SELECT t.sequencial_transportadora, t.razao_social, t.id_entidade\n"
                                                        "  FROM KORVA_VEN.TRANSPORTADORA t\n"
                                                        " INNER JOIN KORVA_VEN.ENTIDADE e ON t.id_entidade = e.id_entidade\n"
                                                        " WHERE e.id_entidade = :id_entidade\n"
                                                        " ORDER BY t.sequencial_transportadora"),
                                         Params{}.set(QStringLiteral("id_entidade"), entidade, ParamType::Float));
    // The entity is known but is no carrier, so the field is emptied, for new and saved invoices
    // alike and without a question.
    if (t.isEmpty()) {
        define(m_nota, "SEQUENCIAL_TRANSPORTADORA", QVariant());
        define(m_nota, "RAZAO_SOCIAL", QVariant());
    } else {
        const QVariant atual = valor(m_nota, "SEQUENCIAL_TRANSPORTADORA");
        // The null test covers an empty field that would otherwise compare as 0.
        if (numero(t.value(0, 0)) != numero(atual) || atual.isNull()) {
            bool toma = true;
            // Only a saved invoice that already has a different carrier asks. With 7 in the record
            // and 12 found, an edit asks first and an insert takes 12 at once; an empty field
            // takes 12 in both.
            if (!inserindo && !atual.isNull())
                toma = MessageDlg(QStringLiteral("Deseja alterar a Transportadora da aba de Transporte ?"), mtConfirmation, mbYes | mbNo) == mrYes;
            if (toma) {
                define(m_nota, "SEQUENCIAL_TRANSPORTADORA", t.value(0, 0));
                define(m_nota, "RAZAO_SOCIAL", t.value(0, 1));
            }
        }
    }
    // Called also when the carrier was the same or the user answered no, but not after the return
    // for a missing entity.
    if (saiTransportadora)
        saiTransportadora();
}

// Tells whether the current partner has a rural property. If it has none, the one in the record is
// cleared, but only while editing; the panel is shown or hidden in either state, so this also
// serves an invoice being viewed.
bool ParceiroNotaEntrada::verificaPropriedadeParceiro()
{
    bool existe = false;
    if (parceiroCliente) {
        existe = !m_conn.query(QStringLiteral("SELECT /*PRG #6753*/ p.ID_PROPRIEDADE_RURAL FROM KORVA_PEC.PROPRIEDADE_RURAL p, KORVA_FIN.CLIENTE c "
                                              "WHERE p.id_entidade = c.id_entidade AND c.codigo_cliente = :codigo_cliente"),
                              Params{}.set(QStringLiteral("codigo_cliente"), numero(valor(m_nota, "CODIGO_CLIENTE")), ParamType::Float))
                     .isEmpty();
    } else {
        // MAX without GROUP BY returns one row even when nothing matches, so absence shows as a
        // null value. The client query above returns plain rows and is tested for emptiness
        // instead.
        existe = !m_conn.scalar(QStringLiteral("SELECT MAX(PR.ID_PROPRIEDADE_RURAL) FROM KORVA_MAT.FORNECEDOR F\n"
                                               "  INNER JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_ENTIDADE = F.ID_ENTIDADE\n"
                                               " WHERE F.CODIGO_FORNECEDOR = :F"),
                                Params{}.set(QStringLiteral("F"), numero(valor(m_nota, "CODIGO_FORNECEDOR")), ParamType::Float))
                      .isNull();
    }
    if (!existe && editando(m_nota)) {
        define(m_nota, "ID_PROPRIEDADE_RURAL", QVariant());
        define(m_nota, "DESC_PROPRIEDADE_RURAL", QVariant());
    }
    if (exibePropriedadeRural)
        exibePropriedadeRural(existe);
    return existe;
}

void saiEmpresa(dataset::DataSet &nota, db::Connection &c)
{
    if (!editando(nota))
        return;
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1754*/ E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM KORVA_FIS.EMPRESA E, KORVA_FIS.PAIS P\n"
                                                   " WHERE E.ID_PAIS = P.ID_PAIS AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                                                   "   AND KORVA.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1"),
                                    Params{}.set(QStringLiteral("CODIGO_EMPRESA"), numero(valor(nota, "CODIGO_EMPRESA")), ParamType::Float));
    // No row means that the company does not exist, the user has no permission for it, or it has
    // no matching country, since the join needs one. The code is cleared before Abort because
    // nothing after that call runs.
    if (r.isEmpty()) {
        MessageDlg(QStringLiteral("Empresa não permitida ou não cadastrada!"), mtError, mbOK);
        define(nota, "CODIGO_EMPRESA", QVariant());
        Abort();
    }
    define(nota, "RAZAO_SOCIAL_EMPRESA", r.value(0, 0));
    define(nota, "UF_EMPRESA", r.value(0, 1));
    define(nota, "CODIGO_PAIS", r.value(0, 2));
}

void saiPropriedadeRural(dataset::DataSet &nota, db::Connection &c)
{
    if (!editando(nota))
        return;
    // Emptying the property removes its description but leaves the state as it stands.
    if (vazio(valor(nota, "ID_PROPRIEDADE_RURAL"))) {
        define(nota, "DESC_PROPRIEDADE_RURAL", QVariant());
        return;
    }
    // The left join keeps a property without a city in the result, so its description can still be
    // filled.
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #6753*/ P.DESCRICAO, C.UF FROM KORVA_PEC.PROPRIEDADE_RURAL P\n"
                                                   "  LEFT JOIN KORVA_FIN.CIDADE C ON C.ID_CIDADE = P.ID_CIDADE\n"
                                                   " WHERE P.ID_PROPRIEDADE_RURAL = :P"),
                                    Params{}.set(QStringLiteral("P"), numero(valor(nota, "ID_PROPRIEDADE_RURAL")), ParamType::Float));
    if (r.isEmpty())
        return;
    // The state of the rural property takes the place of the partner's, as it does in sai.
    define(nota, "UF_CLIENTE_FORNECEDOR", r.value(0, 1));
    define(nota, "DESC_PROPRIEDADE_RURAL", r.value(0, 0));
}

} // namespace korva::entry_invoice
