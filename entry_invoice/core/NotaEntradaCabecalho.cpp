/*
 * Applies the header rules of an entry invoice: what follows from its document model, its
 * category's transport settings, its series and the origin invoice it complements. The methods
 * read the current record from the nota dataset and the registers through the connection, and
 * write results into that dataset without posting it. What the window should show comes back in
 * small structs or optionals, an empty optional standing for nothing to apply. No state is kept
 * between calls, so the caller has to pass the previous model and category, on which the decision
 * to overwrite fields depends.
 */
#include "entry_invoice/core/NotaEntradaCabecalho.h"

#include "entry_invoice/core/NotaEntradaCampos.h"
#include "entry_invoice/core/NotaEntradaDetalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

using namespace korva::core;

namespace korva::entry_invoice {

using namespace internal;
using db::ParamType;
using db::Params;

namespace {

// The model is trimmed but otherwise compared exactly: " 57 " matches "57", while "057" and an
// empty model match nothing.
bool umDe(const QString &modelo, std::initializer_list<const char *> codigos)
{
    const QString m = modelo.trimmed();
    for (const char *c : codigos)
        if (m == QLatin1String(c))
            return true;
    return false;
}

} // namespace

// Lets the same rules run on an invoice that is merely being viewed: the results are still worked
// out, but the record is not written.
void internal::defineEditando(dataset::DataSet &nota, const char *campo, const QVariant &v)
{
    if (editando(nota))
        define(nota, campo, v);
}

// --- Model --------------------------------------------------------------------------------------------------

bool modeloEnergia(const QString &modelo)
{
    return umDe(modelo, {"06", "28", "29", "66"});
}

bool modeloTransporte(const QString &modelo)
{
    return umDe(modelo, {"57", "63", "67"});
}

// Runs when the model has been entered. An empty model clears what was derived from it; an unknown
// one does the same, warns and aborts; a known one fills description and EFD id and then settles
// the tabs.
ResultadoModelo saiModelo(dataset::DataSet &nota, db::Connection &c, const QString &modeloAnterior, bool nfeEstorno)
{
    ResultadoModelo r;
    const QString modelo = texto(valor(nota, "CODIGO_MODELO_DOCUMENTO")).trimmed();
    if (modelo.isEmpty()) {
        defineEditando(nota, "DESCRICAO_MODELO_DOCUMENTO", QString());
        defineEditando(nota, "ID_MODELO_DOCUMENTO_EFD", QVariant());
        r.abaEnergia = configuraAbaEnergia(nota, c);
        return r;
    }
    const db::ResultSet m = c.query(QStringLiteral("SELECT /*PRG #1754*/ Descricao, id_modelo_documento_efd FROM KORVA_FIS.MODELO_DOCUMENTO_EFD\n"
                                                   " WHERE codigo = :codigo"),
                                    Params{}.set(QStringLiteral("codigo"), modelo, ParamType::String));
    if (m.isEmpty()) {
        defineEditando(nota, "DESCRICAO_MODELO_DOCUMENTO", QString());
        defineEditando(nota, "ID_MODELO_DOCUMENTO_EFD", QVariant());
        MessageDlg(QStringLiteral("Modelo do Documento inválido ou não cadastrado!"), mtWarning, mbOK);
        // Abort has to leave the method here, because the lines below read row 0 of a result that
        // is empty in this branch.
        Abort();
    }
    defineEditando(nota, "DESCRICAO_MODELO_DOCUMENTO", m.value(0, 0));
    defineEditando(nota, "ID_MODELO_DOCUMENTO_EFD", m.value(0, 1));
    r.abaEnergia = configuraAbaEnergia(nota, c);
    // abaTransporte is set just when the model changed. Going from "57" to "55" without nfeEstorno
    // gives false and clears the three freight fields; from "57" to "63" gives true and keeps
    // them.
    if (modelo != modeloAnterior.trimmed()) {
        r.abaTransporte = modeloTransporte(modelo) || nfeEstorno;
        if (!*r.abaTransporte && modeloTransporte(modeloAnterior)) {
            for (const char *z : {"TIPO_FRETE", "CODIGO_MODALIDADE_TRANSPORTE", "DESCRICAO_MODALIDADE_TRANSP"})
                defineEditando(nota, z, QVariant());
            // Reports the clearing only if the record was being edited, since defineEditando wrote
            // nothing otherwise.
            r.limpouTransporte = editando(nota);
        }
    }
    return r;
}

// The return value says whether the model is an energy one. With preenche false that is all it
// does; otherwise it also resets or fills the connection type and voltage group.
bool configuraAbaEnergia(dataset::DataSet &nota, db::Connection &c, bool preenche)
{
    const bool energia = modeloEnergia(texto(valor(nota, "CODIGO_MODELO_DOCUMENTO")));
    if (!preenche)
        return energia;
    if (!energia) {
        // 0 is also what the filling below takes as not chosen, so an invoice switched away from
        // an energy model and back receives the company's values again.
        defineEditando(nota, "CODIGO_TIPO_LIGACAO", 0);
        defineEditando(nota, "CODIGO_GRUPO_TENSAO", 0);
        return false;
    }
    const db::ResultSet p = c.query(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                                    Params{}.set(QStringLiteral("E"), numero(valor(nota, "CODIGO_EMPRESA")), ParamType::Float));
    // Without company parameters the tab still applies; its two fields just stay as they are.
    if (p.isEmpty())
        return true;
    // A value chosen on the invoice is never replaced by the company's.
    int coluna = 0;
    // The counter pairs each field with the query's column, so this list must keep the order of
    // the SELECT.
    for (const char *z : {"CODIGO_TIPO_LIGACAO", "CODIGO_GRUPO_TENSAO"}) {
        const QVariant parametro = p.value(0, coluna++);
        if (numero(valor(nota, z)) == 0 && !parametro.isNull() && numero(parametro) > 0)
            defineEditando(nota, z, parametro);
    }
    return true;
}

// --- Transport tab ---------------------------------------------------------------------------------------------

std::optional<TransporteCategoria> leTransporteCategoria(db::Connection &c, const QVariant &categoria)
{
    if (categoria.isNull())
        return std::nullopt;
    // A modality 0 is the register's "none" (no modality has that key).
    const db::ResultSet r = c.query(QStringLiteral("SELECT sequencial_categoria_entrada, tipo_frete, id_modalidade_transporte\n"
                                                   "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                                   " WHERE sequencial_categoria_entrada = :sequencial_categoria_entrada\n"
                                                   "   AND (tipo_frete IS NOT NULL OR COALESCE(id_modalidade_transporte, 0) <> 0)"),
                                    Params{}.set(QStringLiteral("sequencial_categoria_entrada"), numero(categoria), ParamType::Float));
    if (r.isEmpty())
        return std::nullopt;
    TransporteCategoria t;
    t.tipoFrete = texto(r.value(0, 1)).trimmed();
    // A modality 0 is left as a null QVariant, which configuraTransporteCte reads as not set by
    // the category.
    if (numero(r.value(0, 2)) != 0)
        t.idModalidadeTransporte = r.value(0, 2);
    return t;
}

// Decides which freight controls are open and copies the category's transport settings into the
// invoice. The result is nullopt when the tab is hidden or when a transport model is not being
// edited; a model of another kind gets the default state.
std::optional<EstadoTransporte> configuraTransporteCte(dataset::DataSet &nota, db::Connection &c, bool abaVisivel, const QVariant &categoriaAnterior,
                                                       const QString &modeloAnterior)
{
    if (!abaVisivel)
        return std::nullopt;
    const QString modelo = texto(valor(nota, "CODIGO_MODELO_DOCUMENTO")).trimmed();
    EstadoTransporte habilitado;
    if (!modeloTransporte(modelo))
        return habilitado;
    if (!editando(nota))
        return std::nullopt;
    EstadoTransporte desabilitado;
    desabilitado.painel = desabilitado.modalidadeFrete = desabilitado.modalidadeTransporte = false;
    const QString situacao = texto(valor(nota, "SITUACAO")).trimmed();
    const std::optional<TransporteCategoria> t = leTransporteCategoria(c, valor(nota, "SEQUENCIAL_CATEGORIA_ENTRADA"));
    // With nothing set by the category, the situation alone decides: "F" closes the controls,
    // another one gets the default state.
    if (!t)
        return situacao == QLatin1String("F") ? desabilitado : habilitado;
    const QVariant categoria = valor(nota, "SEQUENCIAL_CATEGORIA_ENTRADA");
    // Null is compared besides the number, so that an absent category is not taken for one
    // numbered 0. When category and model are both unchanged, the fields are not overwritten and
    // values already on the invoice stay.
    const bool mesmos = numero(categoria) == numero(categoriaAnterior) && categoria.isNull() == categoriaAnterior.isNull() &&
                        modelo == modeloAnterior.trimmed();
    // Starts closed and opens what the category leaves undecided. A category with just a freight
    // type opens modalidadeTransporte alone; one with just a modality opens all three on an open
    // invoice, but modalidadeFrete alone when the situation is "F".
    EstadoTransporte e = desabilitado;
    if (!t->tipoFrete.isEmpty()) {
        if (!mesmos)
            define(nota, "TIPO_FRETE", t->tipoFrete);
    } else {
        e.modalidadeFrete = true;
    }
    if (!t->idModalidadeTransporte.isNull()) {
        if (!mesmos) {
            // Format 'f' with no decimals writes a key such as 12 as "12", without a fraction or
            // an exponent.
            define(nota, "CODIGO_MODALIDADE_TRANSPORTE", QString::number(numero(t->idModalidadeTransporte), 'f', 0));
            // Tells the caller that the modality code has just been written, which does not happen
            // when category and model are unchanged.
            e.saiModalidade = true;
        }
        // The modality set, an open invoice gets its tab back; the freight mode follows the panel.
        if (!situacao.startsWith(QLatin1Char('C')) && !situacao.startsWith(QLatin1Char('F')) && !situacao.startsWith(QLatin1Char('R'))) {
            e.painel = e.modalidadeFrete = e.modalidadeTransporte = true;
        }
    } else {
        e.modalidadeTransporte = true;
    }
    return e;
}

// --- Series --------------------------------------------------------------------------------------------------

std::optional<EspecieSerie> leEspecieSerie(db::Connection &c, const QString &codigoModelo)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT E.ESPECIE_PADRAO, E.SERIE_PADRAO, E.FORMATO_SERIE FROM KORVA_FIS.MODELO_DOCUMENTO_EFD E "
                                                   "WHERE E.CODIGO = :CODIGO"),
                                    Params{}.set(QStringLiteral("CODIGO"), codigoModelo.trimmed(), ParamType::String));
    if (r.isEmpty())
        return std::nullopt;
    EspecieSerie e;
    e.especiePadrao = r.value(0, 0);
    e.seriePadrao = r.value(0, 1);
    e.formato = texto(r.value(0, 2)).trimmed();
    e.serieFormatada = formataSerie(texto(e.seriePadrao), e.formato);
    return e;
}

// nullopt means that the series stays as typed: it is blank, the model is unknown, or the model
// has no format. The blank test comes first and saves the query.
std::optional<QString> serieDoModelo(db::Connection &c, const QString &codigoModelo, const QString &serie)
{
    if (serie.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<EspecieSerie> m = leEspecieSerie(c, codigoModelo);
    if (!m || m->formato.isEmpty())
        return std::nullopt;
    return formataSerie(serie, m->formato);
}

// --- Origin of a complement invoice ---------------------------------------------------------------------------

namespace {

// The order inside COALESCE follows the mode, so an invoice that has both partners shows the one
// searched for. The supplier list has one more column, the CGC, at the end, which leaves the
// positions of the others equal in both.
QString listagemOrigem(bool modoFornecedor)
{
    return modoFornecedor
               ? QStringLiteral("SELECT /*PRG #1754*/ n.nota_entrada \"N° NF\", n.serie \"Série\",\n"
                                "       COALESCE(n.codigo_fornecedor, n.codigo_cliente) \"Fornecedor\",\n"
                                "       COALESCE(f.razao_social, cl.razao_social) \"Razão Social\", n.sequencial_nota_entrada \"Chave NF\",\n"
                                "       COALESCE(f.cgc, cl.cgc) \"CGC\"\n")
               : QStringLiteral("SELECT /*PRG #1754*/ n.nota_entrada \"N° NF\", n.serie \"Série\",\n"
                                "       COALESCE(n.codigo_cliente, n.codigo_fornecedor) \"Cliente\",\n"
                                "       COALESCE(cl.razao_social, f.razao_social) \"Razão Social\", n.sequencial_nota_entrada \"Chave NF\"\n");
}

// Ends in a WHERE condition and a newline so that further AND lines can be appended. The inner
// join leaves out invoices without a category. The text must stay ASCII, because it is read with
// QString::fromLatin1.
const char *const kOrigemDe = "  FROM KORVA_MAT.NOTA_ENTRADA n\n"
                              " INNER JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA c ON c.sequencial_categoria_entrada = n.sequencial_categoria_entrada\n"
                              "  LEFT JOIN KORVA_MAT.FORNECEDOR f ON f.codigo_fornecedor = n.codigo_fornecedor\n"
                              "  LEFT JOIN KORVA_FIN.CLIENTE cl ON cl.codigo_cliente = n.codigo_cliente\n"
                              " WHERE n.codigo_empresa = :EMPRESA\n";

} // namespace

// The partner condition and its parameter are added together, so the statement has no unbound name
// when the partner is empty; the list then covers the whole company.
PesquisaCabecalho pesquisaNotaOrigem(bool modoFornecedor, const QVariant &empresa, const QVariant &parceiro)
{
    PesquisaCabecalho p;
    p.sql = listagemOrigem(modoFornecedor) + QString::fromLatin1(kOrigemDe);
    p.params.set(QStringLiteral("EMPRESA"), numero(empresa), ParamType::Float);
    if (!vazio(parceiro)) {
        // The partner of the other kind never counts as this one: a client's code is not a supplier's.
        p.sql += modoFornecedor ? QStringLiteral("   AND n.codigo_fornecedor = :PARCEIRO\n") : QStringLiteral("   AND n.codigo_cliente = :PARCEIRO\n");
        p.params.set(QStringLiteral("PARCEIRO"), numero(parceiro), ParamType::Float);
    }
    return p;
}

// Copies number, series and partner of the chosen origin into the complement invoice. The origin
// is looked up before the record is put into edit mode, so a key that is not found returns false
// and leaves the invoice untouched.
bool tomaNotaOrigem(dataset::DataSet &nota, db::Connection &c, bool modoFornecedor, double sequencial)
{
    const db::ResultSet r =
        c.query(QStringLiteral("SELECT n.nota_entrada, n.serie, n.codigo_fornecedor, n.codigo_cliente FROM KORVA_MAT.NOTA_ENTRADA n "
                               "WHERE n.sequencial_nota_entrada = :S"),
                Params{}.set(QStringLiteral("S"), sequencial, ParamType::Float));
    if (r.isEmpty())
        return false;
    emEdicao(nota);
    define(nota, "NOTA_COMPLEMENTO", r.value(0, 0));
    define(nota, "SERIE_COMPLEMENTO", r.value(0, 1));
    if (modoFornecedor) {
        // An origin without a supplier does not wipe the supplier already on the invoice.
        if (!r.value(0, 2).isNull())
            define(nota, "CODIGO_FORNECEDOR", r.value(0, 2));
    } else {
        define(nota, "CODIGO_CLIENTE", r.value(0, 3));
    }
    return true;
}

} // namespace korva::entry_invoice
