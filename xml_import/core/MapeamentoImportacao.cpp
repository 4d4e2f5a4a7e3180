/*
 * Builds the import grid in m.RxMemoryData from an NF-e or CT-e, translating the supplier's codes
 * into the company's materials, units, warehouses, operation natures and tax situations.
 * buscaDeParaCategoria drives the build: it loads the category's mappings into Memoria, prepares
 * the rule lookups of Regras and lets linhaNFe or linhaCTe write each row through Linha. The XML
 * tax readers only turn tax groups into text structures and touch neither grid nor database. After
 * the build, the product, unit and rate functions work on the grid's current row, several of them
 * through the same Linha. The shared state sits in the ImportacaoXml model: old_Categoria blocks a
 * second build, montandoGrade and linhaMontagem change how Linha writes, and IdClassificacaoFiscal
 * must belong to the current row before a rule is asked for.
 */
#include "xml_import/core/MapeamentoImportacao.h"

#include "entry_invoice/core/ComandosNota.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "items/core/ComplementosItem.h"
#include "globals/U_Strings.h"
#include "items/core/U_RegraImpostoEntrada.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Values.h"
#include "platform/db/Connection.h"
#include "platform/db/Lote.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"
#include "platform/xml/XmlChildTexts.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <iterator>
#include <map>

namespace korva::xml_import {

using namespace korva;

namespace {

// --- Small helpers -----------------------------------------------------------------------------------------

using internal::conexao;
using internal::numero;

// Statements counted since the last build began; buscaDeParaCategoria resets it. A rule lookup
// that misses the cache of Regras also adds one here but leaves no entry in g_instrucoes, so the
// count can be higher than the size of that list.
int g_consultas = 0;
// The statement texts with their bound values, in the order they were started. Material loads made
// after a build, for example on a product change, are appended too, until the next build clears
// the list.
std::vector<InstrucaoMontagem> g_instrucoes;

// Records the statement before running it, so one that fails is still counted and is the last
// entry of g_instrucoes.
db::ResultSet consulta(const QString &sql, const db::Params &p = {})
{
    ++g_consultas;
    g_instrucoes.push_back({sql, p});
    return conexao().query(sql, p);
}

// Same, reading the rows once as they come (for the reads that become the build's look-up tables).
void consultaLinhas(const QString &sql, const db::Params &p, const db::Connection::RowVisitor &cada)
{
    ++g_consultas;
    g_instrucoes.push_back({sql, p});
    conexao().forEachRow(sql, p, cada);
}

// The first present sub-group of `grupo` among `nomes` (its situation element has text).
xml::Node primeiroPresente(const xml::Node &grupo, std::initializer_list<const char *> nomes, const char *situacao = "CST")
{
    // The order of the names decides: the first group that is present with a filled situation
    // wins, even when a later one would also qualify.
    for (const char *nome : nomes) {
        if (!grupo.hasChild(nome))
            continue;
        const xml::Node g = grupo.child(nome);
        // A group that exists with an empty situation element is passed over, and the names after
        // it still get their chance.
        if (!g.childText(situacao).isEmpty())
            return g;
    }
    // The default node is the "none found" answer, which the caller recognises with isNull().
    return {};
}

// Takes every "-1" out of a situation code before it is shown: "0-1" becomes "0", and a bare "-1"
// becomes empty, which Linha stores as NULL. The mapping lookups keep using the code as it was
// read, so this result is for the "De" columns alone.
QString semMenosUm(const QString &cst)
{
    if (!QStringView(cst).contains(u"-1"))
        return cst;
    QString r = cst;
    return r.remove(QStringLiteral("-1"));
}

// The grid's field `campo` of the current row; while the grid is built, of the row being built (the
// model's linhaMontagem, appended whole when complete).
struct Linha
{
    ImportacaoXml &m;
    // Initialised from m, so m has to stay declared above it; that is what lets callers write just
    // Linha l{m}.
    dataset::DataSet &t = m.RxMemoryData;
    dataset::Field &f(const char *campo) const { return m.campoGrade(campo); }
    // The general store that the typed overloads fall back to. It writes into the detached row
    // while linhaMontagem is set, and otherwise goes through the dataset field.
    void set(const char *campo, QVariant v) const
    {
        dataset::Field &x = f(campo);
        // The dataset's own conversion does not run on a detached row, so the value is coerced to
        // the field's type here, before it takes its place at the field's index.
        if (QVector<QVariant> *linha = m.linhaMontagem) {
            try {
                dataset::coerceInPlace(v, x.DataType());
                (*linha)[x.Index()] = std::move(v);
            } catch (const formats::ConvertError &e) {
                // Raised again with the column's display name added, since the bare conversion
                // message does not tell which of the many columns refused the value.
                throw dataset::DatasetError(QStringLiteral("%1 (campo %2)").arg(e.message(), x.DisplayName()));
            }
            return;
        }
        // NULL over NULL ends here, so SetValue is not called for a write that changes nothing.
        if (v.isNull() && x.IsNull())
            return;
        x.SetValue(v);
    }
    // The common cases while the grid is built, stored as they stand: a text into a text field, a number
    // into a number field (what the conversion would leave unchanged).
    void set(const char *campo, const QString &v) const
    {
        // The fallback wraps v in QVariant on purpose: passing the QString itself would choose
        // this overload again and recurse without end. The int and double versions follow the same
        // rule.
        dataset::Field &x = f(campo);
        if (m.linhaMontagem && x.DataType() == dataset::ftString)
            (*m.linhaMontagem)[x.Index()] = v.isEmpty() ? QVariant() : QVariant(v); // an empty text is NULL
        else
            set(campo, QVariant(v));
    }
    void set(const char *campo, int v) const
    {
        // The shortcut stores the number as qint64, so code that looks at the variant's type in a
        // detached row meets a 64-bit integer and not an int.
        dataset::Field &x = f(campo);
        if (m.linhaMontagem && x.DataType() == dataset::ftInteger)
            (*m.linhaMontagem)[x.Index()] = QVariant(qint64(v));
        else
            set(campo, QVariant(v));
    }
    void set(const char *campo, double v) const
    {
        dataset::Field &x = f(campo);
        if (m.linhaMontagem && x.DataType() == dataset::ftFloat)
            (*m.linhaMontagem)[x.Index()] = QVariant(v);
        else
            set(campo, QVariant(v));
    }
    // Reads from the same place set() writes to. During an NF-e build a value stored a few lines
    // earlier can therefore be read back although the row is not in the dataset yet.
    QVariant get(const char *campo) const
    {
        dataset::Field &x = f(campo);
        return m.linhaMontagem ? m.linhaMontagem->at(x.Index()) : x.Value();
    }
    QString texto(const char *campo) const { return get(campo).toString(); }
    double num(const char *campo) const { return numero(get(campo)); }
    // An absent value leaves the column alone, so the default given by the new-row handler
    // survives. Writing a null QVariant instead would erase that default.
    void setOpt(const char *campo, const std::optional<double> &v) const
    {
        if (v)
            set(campo, *v);
    }
    // A supplier text into a number field, only when the text is present.
    void setXml(const char *campo, const QString &texto) const
    {
        if (const std::optional<double> v = numeroXml(texto))
            set(campo, *v);
    }
    void editar() const
    {
        // Repeated calls do no harm: Edit() runs only when the dataset is in neither edit nor
        // insert. A detached row needs no edit state, so nothing happens while linhaMontagem is
        // set.
        if (!m.linhaMontagem && t.State() != dataset::dsEdit && t.State() != dataset::dsInsert)
            t.Edit();
    }
    // While the grid is built the row stays in insert until it is complete: the intermediate posts of the
    // product choice change nothing a memory table could show.
    void gravar() const
    {
        // Tests montandoGrade and not linhaMontagem, because CT-e rows are built directly in the
        // dataset with linhaMontagem null and must not be posted halfway either.
        if (!m.montandoGrade && (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert))
            t.Post();
    }
};

// --- The material data (name, units, factors, warehouse) ---------------------------------------------------

struct Conversao
{
    QString unidade; // as stored
    // Can be null: the conversion then exists, but aplicaFator ignores it and the row keeps its
    // factor.
    QVariant fator;
    bool cadastrada = false; // KORVA_MAT.UNIDADE_MEDIDA holds the unit
};

// What the product choice needs to know about one material. It is loaded once and shared by the
// grid rows that point to the same material.
struct DadosMaterial
{
    QString nome, unidadePrincipal;
    int aplicacaoDireta = 0;
    // The warehouse chosen by the CASE in carregaMateriais, which is not necessarily the one
    // recorded on the material itself.
    double almoxarifado = 0;
    QVariant empresaAlmoxarifado; // the company of that warehouse (null: of no company)
    std::vector<Conversao> conversoes; // a material has a handful

    // An exact, case-sensitive match on the stored unit; the product choice passes the unit in
    // upper case. The pointer refers into conversoes and is valid only while that vector stays
    // unchanged.
    const Conversao *conversao(const QString &unidade) const
    {
        for (const Conversao &c : conversoes)
            if (c.unidade == unidade)
                return &c;
        return nullptr;
    }
};

using Materiais = QHash<QString, DadosMaterial>;

// The available materials chosen by `filtro` (a condition on M.CODIGO_MATERIAL with bound values), with
// their conversions: two statements whatever their number. With `comEmpresa`, also the company of each
// material's warehouse.
Materiais carregaMateriais(const QString &filtro, db::Params p, double empresa, bool comEmpresa = false)
{
    Materiais r;
    // p is taken by value, so adding the company here does not reach the caller's own parameter
    // set. Both statements below run with this copy.
    p.set(QStringLiteral("CODIGO_EMPRESA"), empresa);
    // The warehouse: the material's own when it belongs to the company; else the lowest warehouse of the
    // company (or of no company) that holds the material; else the material's own.
    QString sql =
        QStringLiteral("SELECT V.CODIGO_MATERIAL, V.NOME, V.CODIGO_UNIDADE_MEDIDA, COALESCE(M.APLICACAO_DIRETA, 0) APLICACAO_DIRETA, "
                       "       CASE WHEN A.CODIGO_EMPRESA = :CODIGO_EMPRESA THEN M.CODIGO_ALMOXARIFADO "
                       "            ELSE COALESCE((SELECT MIN(E.CODIGO_ALMOXARIFADO) FROM KORVA_MAT.ESTOQUE E "
                       "                             JOIN KORVA_MAT.V_ALMOXARIFADO AE ON AE.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO "
                       "                            WHERE E.CODIGO_MATERIAL = V.CODIGO_MATERIAL "
                       "                              AND (AE.CODIGO_EMPRESA = :CODIGO_EMPRESA OR AE.CODIGO_EMPRESA IS NULL)), M.CODIGO_ALMOXARIFADO) END ALMOXARIFADO "
                       "  FROM KORVA_MAT.V_MATERIAL V "
                       "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = V.CODIGO_MATERIAL "
                       "  LEFT JOIN KORVA_MAT.V_ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO "
                       " WHERE V.SITUACAO = 'D' AND ")
        + filtro.arg(QStringLiteral("V.CODIGO_MATERIAL"));
    // The computed ALMOXARIFADO alias cannot be used inside the select list that defines it, so
    // the statement is wrapped and the company looked up from outside. X.* keeps columns 0 to 4 in
    // place and the company becomes column 5.
    if (comEmpresa)
        sql = QStringLiteral("SELECT X.*, (SELECT W.CODIGO_EMPRESA FROM KORVA_MAT.V_ALMOXARIFADO W WHERE W.CODIGO_ALMOXARIFADO = X.ALMOXARIFADO) EMPRESA_ALMOXARIFADO "
                             "FROM (") + sql + QStringLiteral(") X");
    // The columns are read by position, so a change to the select list has to be matched here.
    consultaLinhas(sql, p, [&](const db::ResultSet::Row &row) {
        DadosMaterial d;
        d.nome = row.at(1).toString();
        d.unidadePrincipal = row.at(2).toString();
        d.aplicacaoDireta = row.at(3).toInt();
        d.almoxarifado = numero(row.at(4));
        if (comEmpresa)
            d.empresaAlmoxarifado = row.at(5);
        // insert() replaces an equal key: if the same material came back in two rows, the later
        // one would remain.
        r.insert(row.at(0).toString(), std::move(d));
    });
    // With no material found there is nothing to attach conversions to, and the second statement
    // is spared.
    if (r.isEmpty())
        return r;
    // The same filter is applied to another column: its "%1" marker became V.CODIGO_MATERIAL above
    // and becomes C.CODIGO_MATERIAL here. A filter must therefore write the column as "%1", as
    // often as it needs it, since arg() fills every occurrence.
    consultaLinhas(QStringLiteral("SELECT C.CODIGO_MATERIAL, C.UNIDADE_MEDIDA_CONVERSAO, C.FATOR_CONVERSAO, "
                                                    "       CASE WHEN U.CODIGO_UNIDADE_MEDIDA IS NULL THEN 0 ELSE 1 END CADASTRADA "
                                                    "  FROM KORVA_MAT.V_CONVERSAO_UNIDADE C "
                                                    "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO "
                                                    " WHERE ")
                                         + filtro.arg(QStringLiteral("C.CODIGO_MATERIAL")),
                   p, [&](const db::ResultSet::Row &row) {
                       // This statement does not repeat the SITUACAO = 'D' condition, so it can
                       // return conversions of materials the first one left out. Those rows are
                       // dropped here.
                       auto it = r.find(row.at(0).toString());
                       if (it == r.end())
                           return;
                       const QString unidade = row.at(1).toString();
                       // The first row read for a unit is kept and later ones for the same unit
                       // are ignored.
                       if (!it->conversao(unidade))
                           it->conversoes.push_back({unidade, row.at(2), row.at(3).toInt() == 1});
                   });
    return r;
}

// Gives a map with one entry, or an empty one when the code is unknown or the material is not in
// situation 'D'. Callers take constBegin() after testing for empty.
Materiais carregaMaterial(const QString &codigo, double empresa)
{
    return carregaMateriais(QStringLiteral("%1 = :MATERIAL"), db::Params{{QStringLiteral("MATERIAL"), codigo}}, empresa);
}

// Puts the material's factor for a unit into the row and recomputes the quantities. A unit without
// a conversion, or one with a null factor, leaves the row's factor as it was.
void aplicaFator(ImportacaoXml &m, const DadosMaterial &d, const QString &unidade)
{
    const Conversao *c = d.conversao(unidade.toUpper());
    if (!c || c->fator.isNull())
        return;
    Linha l{m};
    // escolheProduto asks twice, first for the unit it chose and then for the supplier's, and both
    // may be the same unit. During the build the second request with an equal factor stops here
    // instead of computing the quantities again.
    if (m.montandoGrade && l.get("FatorConversao") == c->fator)
        return;
    l.editar();
    // The factor goes in before the call below, because recalculaQuantidades reads it back from
    // the row.
    l.set("FatorConversao", c->fator);
    recalculaQuantidades(m);
}

// Which warehouse a product choice gives the row: the material's, the material's only when it belongs to
// the window's company (else the row keeps its own), or none (the listed orders decide it afterwards).
enum class AlmoxarifadoEscolha { DoMaterial, DaEmpresa, Mantem };

// The product choice of the current row from the material's data; nullptr clears the material.
void escolheProduto(ImportacaoXml &m, const DadosMaterial *d, AlmoxarifadoEscolha almoxarifado = AlmoxarifadoEscolha::DoMaterial)
{
    Linha l{m};
    l.editar();
    // Clearing empties the code and its description only; units, factor, quantities and warehouse
    // keep the values of the former choice.
    if (!d) {
        l.set("ProdutoPara", QVariant());
        l.set("DescricaoProdutoPara", QVariant());
        return;
    }
    // UnidadeMedida must already be in the row: linhaNFe fills it from uCom, and linhaCTe from its
    // parameter, before they call this function.
    const QString unidadeXml = l.texto("UnidadeMedida").toUpper();
    l.set("DescricaoProdutoPara", d->nome);
    l.set("UnidadeEstoque", d->unidadePrincipal);
    const Conversao *c = unidadeXml.isEmpty() ? nullptr : d->conversao(unidadeXml);
    // The supplier's unit becomes the row's unit only when it is also registered in
    // UNIDADE_MEDIDA; otherwise the main unit is used. Example: main unit KG with factor 1,
    // supplier unit SC with an unregistered conversion of 50. UnidadeMaterial becomes KG and the
    // factor first 1, then the last call sets 50, so 3 SC give 150 in QuantidadeConvertida.
    const bool converte = c && c->cadastrada;
    const QString &unidadeMaterial = converte ? unidadeXml : d->unidadePrincipal;
    l.set("UnidadeMaterial", unidadeMaterial);
    if (!unidadeMaterial.isEmpty())
        aplicaFator(m, *d, unidadeMaterial);
    // Outside the build, recalculaQuantidades posts the row on its way out through aplicaFator, so
    // it has to be put back into edit before the next writes.
    l.editar();
    // DaEmpresa depends on empresaAlmoxarifado, which carregaMateriais fills only with comEmpresa
    // set. Data loaded without it has a null company, and the row would then keep its warehouse.
    if (almoxarifado == AlmoxarifadoEscolha::DoMaterial
        || (almoxarifado == AlmoxarifadoEscolha::DaEmpresa && !d->empresaAlmoxarifado.isNull() && numero(d->empresaAlmoxarifado) == m.CodigoEmpresa))
        l.set("CodigoAlmoxarifado", d->almoxarifado);
    l.set("AplicacaoDireta", d->aplicacaoDireta);
    l.gravar();
    // A conversion of the supplier's own unit decides the factor.
    aplicaFator(m, *d, unidadeXml);
}

// --- The remembered mappings of one build --------------------------------------------------------------------

struct MapeamentoFornecedor
{
    QString codigoMaterial;
    double codigoFornecedor = 0;
    int idClassificacaoFiscal = 0;
};

// Where a supplier's PIS/COFINS situation leads, with the default rates of the target situation.
// The rates come over a LEFT JOIN, so they are null when the target is not in the situation table.
struct PisCofinsPara
{
    QString para;
    QVariant aliquotaPis, aliquotaCofins;
};

// The remembered mappings of one build, read up front so that the rows are filled from memory.
// "Not mapped" is answered with nullptr or nullopt, never with an error. It keeps a reference to
// the model and must not outlive it.
class Memoria
{
public:
    // Runs no statement. carregaDePara has to come before the nature and tax lookups, and
    // carregaFornecedor before fornecedor() and material(); without them each lookup answers "not
    // mapped".
    Memoria(const ImportacaoXml &m, double categoria) : m_modelo(m), m_categoria(categoria) {}

    void carregaDePara()
    {
        const db::Params cat{{QStringLiteral("CATEGORIA"), m_categoria}};
        // Rows arrive in ID order and the first one for a source code is kept, so of two mappings
        // for the same code the one with the lower ID applies.
        auto mapa = [&](const QString &sql, QHash<QString, QString> &destino) {
            const db::ResultSet r = consulta(sql, cat);
            for (const auto &row : r.rows())
                if (!destino.contains(row.at(0).toString()))
                    destino.insert(row.at(0).toString(), row.at(1).toString());
        };
        mapa(QStringLiteral("SELECT CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA FROM KORVA_MAT.DEPARA_NATUREZA_OPERACAO "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA ORDER BY ID_DEPARA_NATUREZA_OPERACAO"),
             m_natureza);
        mapa(QStringLiteral("SELECT CODIGO_ST_DE, CODIGO_ST_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA ORDER BY ID_DEPARA_ST"),
             m_icms);
        mapa(QStringLiteral("SELECT CODIGO_SITUACAO_IPI_DE, CODIGO_SITUACAO_IPI_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI "
                            "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA ORDER BY ID_DEPARA_ST_IPI"),
             m_ipi);
        // The default rates: the non-cumulative ones when the company's incidence is 1 or empty.
        const db::ResultSet pis = consulta(
            QStringLiteral("SELECT D.CODIGO_ST_PIS_COFINS_DE, D.CODIGO_ST_PIS_COFINS_PARA, "
                           "       CASE WHEN COALESCE(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO ELSE S.ALIQ_PIS_CUMULATIVO END ALIQ_PIS_DEFAULT, "
                           "       CASE WHEN COALESCE(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO ELSE S.ALIQ_COFINS_CUMULATIVO END ALIQ_COFINS_DEFAULT "
                           "  FROM KORVA_MAT.DEPARA_ST_PIS_COFINS D "
                           "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S ON S.CODIGO_SITUACAO_PIS_COFINS = D.CODIGO_ST_PIS_COFINS_PARA "
                           "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                           " WHERE D.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA ORDER BY D.ID_DEPARA_ST_PIS_COFINS"),
            db::Params{{QStringLiteral("CATEGORIA"), m_categoria}, {QStringLiteral("CODIGO_EMPRESA"), m_modelo.CodigoEmpresa}});
        // The same rule as in mapa: the lowest ID wins for a repeated source situation.
        for (const auto &row : pis.rows())
            if (!m_pisCofins.contains(row.at(0).toString()))
                m_pisCofins.insert(row.at(0).toString(), {row.at(1).toString(), row.at(2), row.at(3)});
    }

    // The issuer's supplier mappings and the data of their materials.
    void carregaFornecedor()
    {
        // The issuer is matched by tax number and not by supplier code, so mappings of several
        // supplier records with the same CGC are merged into one table.
        const db::Params cgc{{QStringLiteral("CGC"), m_modelo.CNPJEmitente}};
        consultaLinhas(QStringLiteral("SELECT MF.CODIGO_MATERIAL_FORNECEDOR, MF.CODIGO_MATERIAL, MF.CODIGO_FORNECEDOR, M.ID_CLASSIFICACAO_FISCAL "
                                      "  FROM KORVA_MAT.MATERIAL_FORNECEDOR MF "
                                      "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL "
                                      " WHERE MF.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC = :CGC)"),
                       cgc, [&](const db::ResultSet::Row &row) {
                           const QString codigo = row.at(0).toString();
                           // The first material read for a supplier code is kept, also when two
                           // supplier records of the issuer map that code differently.
                           if (!m_fornecedor.contains(codigo))
                               m_fornecedor.insert(codigo, {row.at(1).toString(), numero(row.at(2)), row.at(3).toInt()});
                       });
        // Loads the mapped materials with one filter instead of one read per item. Materials not
        // in situation 'D' stay out, so material() can answer nullptr for a code that fornecedor()
        // does know.
        if (!m_fornecedor.isEmpty())
            m_materiais = carregaMateriais(QStringLiteral("%1 IN (SELECT MF.CODIGO_MATERIAL FROM KORVA_MAT.MATERIAL_FORNECEDOR MF WHERE MF.CODIGO_FORNECEDOR IN "
                                                          "(SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC = :CGC))"),
                                           cgc, m_modelo.CodigoEmpresa);
    }

    // The pointer refers into the hash and holds as long as carregaFornecedor does not run again.
    const MapeamentoFornecedor *fornecedor(const QString &cProd) const
    {
        const auto it = m_fornecedor.constFind(cProd);
        return it == m_fornecedor.constEnd() ? nullptr : &*it;
    }
    const DadosMaterial *material(const QString &codigo) const
    {
        const auto it = m_materiais.constFind(codigo);
        return it == m_materiais.constEnd() ? nullptr : &*it;
    }
    std::optional<QString> natureza(const QString &de) const { return valor(m_natureza, de); }
    std::optional<QString> icms(const QString &de) const { return valor(m_icms, de); }
    std::optional<QString> ipi(const QString &de) const { return valor(m_ipi, de); }
    const PisCofinsPara *pisCofins(const QString &de) const
    {
        const auto it = m_pisCofins.constFind(de);
        return it == m_pisCofins.constEnd() ? nullptr : &*it;
    }

    // The IPI situation of the latest earlier entry of the supplier, material and operation nature (one
    // statement for the build, read the first time it is needed).
    std::optional<QString> ultimoIpi(double fornecedor, const QString &material, const QString &natureza)
    {
        // A flag and not a test for an empty table: a supplier without earlier entries would
        // otherwise be queried again for each item that asks. It is set before the read, so a
        // failed read is not repeated either.
        if (!m_ultimosLidos) {
            m_ultimosLidos = true;
            const db::ResultSet r = consulta(
                QStringLiteral("SELECT N.CODIGO_FORNECEDOR, I.CODIGO_MATERIAL, I.CODIGO_NATUREZA_OPERACAO, I.SITUACAO_TRIBUTARIA_IPI "
                               "  FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                               " WHERE N.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F WHERE F.CGC = :CGC) "
                               " ORDER BY N.DATA_ENTRADA DESC, I.SEQUENCIAL_ITEM_ENTRADA DESC"),
                db::Params{{QStringLiteral("CGC"), m_modelo.CNPJEmitente}});
            // The rows come newest first, so keeping the first one per key keeps the latest entry.
            // With entries of March (situation 49) and January (situation 03) under one key, 49 is
            // remembered.
            for (const auto &row : r.rows()) {
                const QString chave = chaveUltimo(numero(row.at(0)), row.at(1).toString(), row.at(2).toString());
                if (!m_ultimos.contains(chave))
                    m_ultimos.insert(chave, row.at(3).toString());
            }
        }
        const auto it = m_ultimos.constFind(chaveUltimo(fornecedor, material, natureza));
        if (it == m_ultimos.constEnd())
            return std::nullopt;
        // The result may be an empty text when that earlier entry had no situation; this differs
        // from nullopt, which means there was no such entry.
        return *it;
    }

private:
    // Keeps "no mapping" (nullopt) apart from a mapping whose target is empty.
    static std::optional<QString> valor(const QHash<QString, QString> &h, const QString &de)
    {
        const auto it = h.constFind(de);
        if (it == h.constEnd())
            return std::nullopt;
        return *it;
    }
    static QString chaveUltimo(double fornecedor, const QString &material, const QString &natureza)
    {
        // Format 'f' with no decimals writes the supplier code in full; the default format would
        // turn 12345678 into 1.23457e+07 and let different suppliers share a key. Supplier 15,
        // material 200 and nature 1102 give "15|200|1102".
        return QString::number(fornecedor, 'f', 0) + QLatin1Char('|') + material + QLatin1Char('|') + natureza;
    }

    const ImportacaoXml &m_modelo;
    double m_categoria;
    QHash<QString, MapeamentoFornecedor> m_fornecedor;
    Materiais m_materiais;
    QHash<QString, QString> m_natureza, m_icms, m_ipi;
    QHash<QString, PisCofinsPara> m_pisCofins;
    bool m_ultimosLidos = false;
    QHash<QString, QString> m_ultimos;
};

// --- The entry-tax rules of one build (one lookup per fiscal classification) ------------------------------

class Regras
{
public:
    // Keeps references to the model and the entry, so both must outlive it. Classification, states
    // and entity are read from the model at each call, not here.
    Regras(ImportacaoXml &m, const EntradaMapeamento &e, const QString &descricaoCategoria, bool devolucao)
        : m_modelo(m), m_entrada(e), m_descricao(descricaoCategoria), m_devolucao(devolucao)
    {
    }

    // Finds the ICMS rule for the current row and writes nature, situation, rate and reduction
    // from it. Nothing is written before the rule has been found, so a failed lookup leaves these
    // columns as they were.
    void icms(bool nfe, const ImpostoIcms &xml)
    {
        const items::TRetornaRegra r = guarda(QStringLiteral("ICMS"), [&] {
            // Only the fiscal classification is the cache key; the other arguments belong to the
            // document, the company and the entry, which stay the same while the rows are built.
            // An argument that varied by row would have to join the key.
            const items::TRetornaRegra regra = memo(m_icms, [&] {
                return items::RetornaRegraIcms(conexao(), categoria(), m_modelo.UF, m_modelo.UfEmpresa, m_modelo.NaturezaEstabelecimento,
                                               enquadramento(), m_modelo.IdClassificacaoFiscal, data());
            });
            // Raised inside guarda, so the text the user sees starts with the "Ocorreu um erro"
            // line followed by this explanation.
            if (!items::RegraEncontrada(regra))
                throw core::Error(QStringLiteral("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r Produto: ") + produto()
                                  + QStringLiteral(" UF Origem: ") + m_modelo.UF + QStringLiteral("\r") + QStringLiteral(" UF Destino: ")
                                  + m_modelo.UfEmpresa + QStringLiteral("\r") + QStringLiteral(" Natureza: ")
                                  + QString::number(m_modelo.NaturezaEstabelecimento) + QStringLiteral("\r") + QStringLiteral(" Enquadramento: ")
                                  + descricaoEnquadramento() + QStringLiteral("\r") + QStringLiteral(" Data Entrada: ") + dataTexto());
            return regra;
        });
        Linha l{m_modelo};
        l.set("id_parametro_imp_ent_ICMS", r.value(items::icmsIdParametro));
        l.set("CfopPara", r.value(items::icmsCfop));
        l.set("IcmsPara", r.value(items::icmsSituacaoTributaria));
        l.set("AliquotaIcms", r.value(items::icmsAliquota));
        l.set("ReducaoIcms", r.value(items::icmsAliquotaReducao));
        l.set("FORMATO_ICMS_ST_RETIDO", r.value(items::icmsFormatoIcmsStRetido));
        // For an NF-e the withheld ST figures still come from the supplier's XML, since the rule
        // gives only their format. CT-e rows pass false and leave these four columns alone.
        if (nfe) {
            l.setXml("ALIQUOTA_ICMS_ST_RETIDO", xml.AliquotaICMSST);
            l.setXml("BASE_CALCULO_ICMS_ST_RETIDO", xml.BaseICMSST);
            l.setXml("ALIQUOTA_RED_ICMS_ST_RETIDO", xml.AliquotaICMSReducaoST);
            l.setXml("VALOR_ICMS_ST_RETIDO", xml.ValorICMSST);
        }
    }

    // Works like icms(), but the rule depends on the entity the document comes from as well as on
    // the classification. The states play no part in it.
    void ipi()
    {
        const items::TRetornaRegra r = guarda(QStringLiteral("IPI"), [&] {
            const items::TRetornaRegra regra = memo(m_ipi, [&] {
                return items::RetornaRegraIpi(conexao(), categoria(), m_modelo.IdClassificacaoFiscal, int(m_modelo.IdEntidade), data());
            });
            if (!items::RegraEncontrada(regra))
                throw core::Error(QStringLiteral("Não foi encontrado uma Regra de impostos de IPI para entrada desse produto: \r Produto: ") + produto()
                                  + QStringLiteral(" Fornecedor: ") + QString::number(m_modelo.IdEntidade, 'f', 0) + QStringLiteral(" - ")
                                  + m_modelo.NomeParceiro + QStringLiteral("\r") + QStringLiteral(" Data Entrada: ") + dataTexto()
                                  + QStringLiteral("\r") + QStringLiteral("Classificação Fiscal: ") + QString::number(m_modelo.IdClassificacaoFiscal));
            return regra;
        });
        Linha l{m_modelo};
        l.set("id_parametro_imp_ent_IPI", r.value(items::ipiIdParametro));
        l.set("IpiPara", r.value(items::ipiSituacaoTributaria));
        l.set("AliquotaIPI", r.value(items::ipiAliquota));
    }

    // One rule serves both taxes: its single situation goes into CofinsPara, while the PIS and
    // COFINS rates get a column each.
    void pisCofins()
    {
        const items::TRetornaRegra r = guarda(QStringLiteral("PISCOFINS"), [&] {
            const items::TRetornaRegra regra = memo(m_pis, [&] {
                return items::RetornaRegraPisCofins(conexao(), categoria(), m_modelo.IdClassificacaoFiscal, enquadramento(), int(m_modelo.IdEntidade),
                                                    data());
            });
            if (!items::RegraEncontrada(regra))
                throw core::Error(QStringLiteral("Não foi encontrado uma Regra de impostos de PISCOFINS para entrada desse produto: \r Produto: ")
                                  + produto() + QStringLiteral(" UF Origem: ") + m_modelo.UF + QStringLiteral("\r") + QStringLiteral(" UF Destino: ")
                                  + m_modelo.UfEmpresa + QStringLiteral("\r") + QStringLiteral(" Natureza: ")
                                  + QString::number(m_modelo.NaturezaEstabelecimento) + QStringLiteral("\r") + QStringLiteral(" Enquadramento: ")
                                  + descricaoEnquadramento());
            return regra;
        });
        Linha l{m_modelo};
        l.set("id_parametro_imp_ent_PISCOFINS", r.value(items::pisIdParametro));
        l.set("CofinsPara", r.value(items::pisSituacaoTributaria));
        l.set("AliquotaPis", r.value(items::pisAliquotaPis));
        l.set("AliquotaCofins", r.value(items::pisAliquotaCofins));
    }

private:
    // Runs a lookup and turns every std::exception into one core::Error that names the tax, so a
    // database failure and a missing rule reach the caller in the same form.
    template <class F> static items::TRetornaRegra guarda(const QString &imposto, F &&f)
    {
        try {
            return f();
        } catch (const std::exception &e) {
            QString texto = QString::fromUtf8(e.what());
            // A core::Error carries its text in message(), which is preferred here to the UTF-8
            // conversion of what().
            if (const auto *k = dynamic_cast<const core::Error *>(&e))
                texto = k->message();
            throw core::Error(QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ") + imposto + QStringLiteral(": \r") + texto);
        }
    }
    // Returns the cached rule of the current row's classification, or fetches it. Rows without a
    // material all share classification 0 and therefore one entry.
    template <class F> items::TRetornaRegra memo(std::map<int, items::TRetornaRegra> &cache, F &&f)
    {
        const auto it = cache.find(m_modelo.IdClassificacaoFiscal);
        if (it != cache.end())
            return it->second;
        ++g_consultas;
        // The right side is evaluated before cache[...] creates its entry, so when f throws no
        // blank rule stays behind to be found by the next row.
        return cache[m_modelo.IdClassificacaoFiscal] = f();
    }
    // The text was already checked by buscaDeParaCategoria, which goes on only with a number above
    // zero.
    int categoria() const { return m_entrada.categoria.trimmed().toInt(); }
    // In a return category the other party counts as a customer, so the customer's classification
    // is used instead of the supplier's.
    int enquadramento() const { return m_devolucao ? m_modelo.EnquadramentoCliente : m_modelo.EnquadramentoFornecedor; }
    QString descricaoEnquadramento() const
    {
        return m_devolucao ? m_modelo.EnquadramentoClienteDescricao : m_modelo.EnquadramentoFornecedorDescricao;
    }
    QDateTime data() const { return m_entrada.dataEntrada.startOfDay(); }
    QString dataTexto() const { return m_entrada.dataEntrada.toString(QStringLiteral("dd/MM/yyyy")); }
    // "<material> - <description>\r Categoria: <category> - <its description>\r"
    QString produto() const
    {
        // Read from the row for the error text, so ProdutoPara and ProdutoDescricao have to be in
        // the row before a rule is asked for.
        Linha l{m_modelo};
        return l.texto("ProdutoPara") + QStringLiteral(" - ") + l.texto("ProdutoDescricao") + QStringLiteral("\r") + QStringLiteral(" Categoria: ")
               + m_entrada.categoria.trimmed() + QStringLiteral(" - ") + m_descricao + QStringLiteral("\r");
    }

    ImportacaoXml &m_modelo;
    const EntradaMapeamento &m_entrada;
    QString m_descricao;
    bool m_devolucao;
    // One cache per tax, because the same classification leads to a different rule in each.
    std::map<int, items::TRetornaRegra> m_icms, m_ipi, m_pis;
};

// --- The NF-e and CT-e rows -----------------------------------------------------------------------------------

// The texts of an item's prod group that the grid takes, read in one walk over the group (elements of the
// group's own namespace).
struct TextosProd
{
    QString cProd, xProd, CFOP, uCom, qCom, vUnCom, vProd, vFrete, vDesc, vOutro;
};

TextosProd leProd(const xml::Node &prod)
{
    // In the order of the layout.
    auto t = xml::childTexts(prod, {xml::Tag("cProd"), xml::Tag("xProd"), xml::Tag("CFOP"), xml::Tag("uCom"), xml::Tag("qCom"), xml::Tag("vUnCom"),
                                    xml::Tag("vProd"), xml::Tag("vFrete"), xml::Tag("vDesc"), xml::Tag("vOutro")});
    // The members are filled by position: the tags above and the fields of TextosProd must keep
    // the same order, and a new tag needs its place in both.
    return {std::move(t[0]), std::move(t[1]), std::move(t[2]), std::move(t[3]), std::move(t[4]),
            std::move(t[5]), std::move(t[6]), std::move(t[7]), std::move(t[8]), std::move(t[9])};
}

// Fills one NF-e row from its det element: product and amounts, material, ICMS, IPI, then
// PIS/COFINS. The order matters, since the rules need the classification of the chosen material
// and the IPI history needs the mapped nature. It neither appends nor posts; the caller does that.
void linhaNFe(ImportacaoXml &m, Memoria &mem, Regras &regras, const xml::Node &det)
{
    Linha l{m};
    using xml::Tag;
    const auto grupos = xml::firstChildren(det, {Tag("prod"), Tag("imposto")});
    const TextosProd prod = leProd(grupos[0]);
    // The item's tax groups, found in one walk (a group the item lacks reads empty).
    enum { ICMS, IPI, COFINS, PIS };
    const auto impostos = xml::firstChildren(grupos[1], {Tag("ICMS"), Tag("IPI"), Tag("COFINS"), Tag("PIS")});
    l.set("ProdutoDe", prod.cProd);
    // The description is cut to its first 40 characters.
    l.set("ProdutoDescricao", prod.xProd.left(40));
    // A missing or non-numeric nItem gives 0.
    l.set("id_item", det.attribute(Tag("nItem")).toInt());
    l.setXml("ProdutoQtde", prod.qCom);
    l.set("UnidadeMedida", prod.uCom);
    l.setXml("ProdutoUnitario", prod.vUnCom);
    // Kept as optionals because two things are needed of them: an absent amount must not overwrite
    // the column, yet it counts as zero in the net value.
    const std::optional<double> valor = numeroXml(prod.vProd), desconto = numeroXml(prod.vDesc), despesas = numeroXml(prod.vOutro);
    l.setOpt("ProdutoValor", valor);
    l.setXml("ValorFrete", prod.vFrete);
    l.setOpt("DescontoItem", desconto);
    l.setOpt("DespesasAcessorias", despesas);
    // Net value = product - discount + other expenses, each applied only when positive. vProd
    // 100.00, vDesc 10.00 and vOutro 5.00 give 95.00. Freight is stored in its own column and is
    // not part of it.
    double liquido = valor.value_or(0);
    if (desconto.value_or(0) > 0)
        liquido -= *desconto;
    if (despesas.value_or(0) > 0)
        liquido += *despesas;
    const QString &cfop = prod.CFOP;
    l.set("CfopDe", cfop);

    // The supplier mapping.
    const MapeamentoFornecedor *mapeado = mem.fornecedor(prod.cProd);
    if (mapeado) {
        // Set for each row before a rule runs. Without it the rules would use the classification
        // left by the row before.
        m.IdClassificacaoFiscal = mapeado->idClassificacaoFiscal;
        l.set("ProdutoPara", mapeado->codigoMaterial);
        // A mapped material that is not in situation 'D' arrives here as nullptr, and
        // escolheProduto then clears the ProdutoPara written just above.
        escolheProduto(m, mem.material(mapeado->codigoMaterial));
        l.editar();
    } else {
        m.IdClassificacaoFiscal = 0; // the new row's material side is empty
    }

    // Operation nature and ICMS.
    const std::optional<QString> natureza = mem.natureza(cfop);
    const ImpostoIcms icms = retornaIcmsItemNFe(impostos[ICMS]);
    // The column shows the cleaned code, while the lookup below uses icms.CST as read.
    l.set("IcmsDe", semMenosUm(icms.CST));
    if (m.vImpostoEntradaAutomatico) {
        regras.icms(true, icms);
    } else {
        // No mapping gives an empty text, which is stored as NULL and leaves the column for the
        // user to fill.
        l.set("CfopPara", natureza.value_or(QString()));
        l.set("IcmsPara", mem.icms(icms.CST).value_or(QString()));
    }

    // IPI, with the earlier entry of the same supplier, material and nature when the item has none.
    const ImpostoIpi ipi = retornaIpiItemNFe(impostos[IPI]);
    l.set("IpiDe", semMenosUm(ipi.CST));
    if (m.vImpostoEntradaAutomatico) {
        regras.ipi();
    } else {
        // The mapping is keyed by three digits, so CST "50" is looked up as "050". An item without
        // IPI has an empty CST and is looked up as "000".
        l.set("IpiPara", mem.ipi(chaveSituacaoIpi(ipi.CST)).value_or(QString()));
        // Applies only to an item without IPI whose product is mapped, and then replaces what the
        // "000" mapping gave. A nature without a mapping is searched as "0".
        if (ipi.CST.isEmpty() && mapeado)
            if (const auto anterior = mem.ultimoIpi(mapeado->codigoFornecedor, mapeado->codigoMaterial, natureza.value_or(QStringLiteral("0"))))
                l.set("IpiPara", *anterior);
    }

    // PIS/COFINS: the row shows and remembers the COFINS situation it is mapped by.
    const ImpostoPisCofins cofins = retornaCofinsItemNFe(impostos[COFINS]);
    const ImpostoPisCofins pis = retornaPisItemNFe(impostos[PIS]);
    l.set("CofinsDe", semMenosUm(cofins.CST));
    if (m.vImpostoEntradaAutomatico) {
        // With automatic rules the row is complete here: the supplier's own rates, bases and
        // values below are not copied, and the net value is stored without IPI.
        regras.pisCofins();
        l.set("ProdutoValorLiquido", liquido);
        return;
    }
    // The supplier's PIS and COFINS; a default rate of the mapped situation replaces the supplier's, on the
    // net value where the supplier gives no base.
    struct Tributo
    {
        std::optional<double> aliquota, base, valor;
    };
    Tributo tp{numeroXml(pis.Aliquota), numeroXml(pis.Base), numeroXml(pis.Valor)};
    Tributo tc{numeroXml(cofins.Aliquota), numeroXml(cofins.Base), numeroXml(cofins.Valor)};
    // Both taxes follow the COFINS situation; the CST of the PIS group does not take part in the
    // mapping.
    const PisCofinsPara *p = mem.pisCofins(cofins.CST);
    // Replaces the supplier's rate by the default and recomputes the value. With a net value of
    // 200.00, a default of 1.65 and no base in the XML, the base becomes 200.00 and the value
    // 3.30. A default of zero or less leaves the supplier's figures untouched.
    auto padrao = [&](const QVariant &aliquota, Tributo &t) {
        if (numero(aliquota) <= 0)
            return;
        t.aliquota = numero(aliquota);
        // A base of zero is treated like a missing one.
        if (t.base.value_or(0) == 0)
            t.base = liquido;
        t.valor = formats::RoundHalfEven(*t.aliquota * *t.base / 100.0, 2);
        // Makes aliquotasPisCofinsEditaveis answer true from now on. The flag is held by the
        // model, so one such item opens the rates for the whole grid.
        m.permiteAlterarAliqPISCOFINS = true;
    };
    // With pisCofinsDoDocumento set, the document's own figures stand and only the situation is
    // mapped.
    if (p && !m.pisCofinsDoDocumento) {
        padrao(p->aliquotaPis, tp);
        padrao(p->aliquotaCofins, tc);
    }
    l.set("CofinsPara", p ? QVariant(p->para) : QVariant());

    // The supplier's ICMS and IPI values.
    l.setXml("AliquotaIcms", icms.AliquotaICMS);
    l.setXml("AliquotaIcmsST", icms.AliquotaICMSST);
    l.setXml("AliquotaIPI", ipi.AliquotaIPI);
    l.setXml("ReducaoIcms", icms.AliquotaICMSReducao);
    l.setXml("BaseCalculoIcms", icms.BaseICMS);
    l.setXml("BaseCalculoIcmsST", icms.BaseICMSST);
    l.setXml("BaseCalculoIPI", ipi.BaseIPI);
    l.setXml("ValorIcms", icms.ValorICMS);
    l.setXml("ValorIcmsST", icms.ValorICMSST);
    l.setXml("VALOR_ICMS_ST_RETIDO", icms.ValorICMSST);
    l.setXml("ALIQUOTA_ICMS_ST_RETIDO", icms.AliquotaICMSST);
    l.setXml("ALIQUOTA_RED_ICMS_ST_RETIDO", icms.AliquotaICMSReducaoST);
    l.setXml("BASE_CALCULO_ICMS_ST_RETIDO", icms.BaseICMSST);
    l.set("FORMATO_ICMS_ST_RETIDO", !icms.ValorICMSST.isEmpty() && icms.ValorICMSST != QLatin1String("0") ? QVariant(1) : QVariant());
    // The IPI goes into the net value and a PIS base already set (the PIS value stays as computed).
    if (const std::optional<double> valorIpi = numeroXml(ipi.ValorIPI)) {
        l.set("ValorIPI", *valorIpi);
        // Continuing the example, a net of 95.00 with vIPI 9.50 is stored as 104.50. This is why
        // ProdutoValorLiquido is written only after this step, and why the default PIS/COFINS
        // bases above start from the value without IPI.
        liquido += *valorIpi;
        if (tp.base.value_or(0) != 0 && !m.pisCofinsDoDocumento)
            tp.base = *tp.base + *valorIpi;
    }
    l.set("ProdutoValorLiquido", liquido);
    l.setOpt("AliquotaPis", tp.aliquota);
    l.setOpt("BaseCalculoPIS", tp.base);
    l.setOpt("ValorPIS", tp.valor);
    l.setOpt("AliquotaCofins", tc.aliquota);
    l.setOpt("BaseCalculoCofins", tc.base);
    l.setOpt("ValorCofins", tc.valor);
}

// One row of a CT-e's grid: a price component (its name and value) or the whole "FRETE".
void linhaCTe(ImportacaoXml &m, Memoria &mem, Regras &regras, double categoria, const QString &descricao, const QString &valor, int item)
{
    Linha l{m};
    const auto inf = m.DocXMLCTe().Get_CTe().Get_infCte();
    const xml::Node infNode = inf;
    // Unlike an NF-e row, this one is built in the dataset itself: Append puts it in insert, and
    // Linha writes through the fields because linhaMontagem is null.
    m.RxMemoryData.Append();
    l.set("ProdutoDe", QVariant());
    l.set("id_item", item);
    l.set("ProdutoDescricao", descricao);
    // A price that is missing or not a number stops the build. The other amounts are optional, but
    // a freight row without a price would have no meaning.
    const std::optional<double> total = numeroXml(valor);
    if (!total)
        throw core::Error(QStringLiteral("'%1' não é um número válido").arg(valor));
    l.set("ProdutoUnitario", *total);
    l.set("ProdutoValor", *total);
    l.set("ProdutoValorLiquido", *total);
    // Freight is one unit, so unit price, total and net value are the same number.
    l.set("ProdutoQtde", 1);

    // The remembered choice for this category and price component, compared without regard to
    // case. gravaParametrosCte stores these rows; if there are several, the one with the lowest ID
    // is used.
    const db::ResultSet parametro =
        consulta(QStringLiteral("SELECT P.CODIGO_MATERIAL, P.UNIDADE_MEDIDA, P.MATERIAL_DESCRICAO_DE, P.CST_ICMS, P.ALIQUOTA_ICMS, P.CST_IPI, "
                                "       P.ALIQUOTA_IPI, P.CST_PIS_COFINS, P.ALIQUOTA_PIS, P.ALIQUOTA_COFINS, M.ID_CLASSIFICACAO_FISCAL "
                                "  FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE P JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = P.CODIGO_MATERIAL "
                                " WHERE P.SEQUENCIAL_CATEGORIA_ENTRADA = :P_SEQUENCIAL_CATEGORIA AND UPPER(P.MATERIAL_DESCRICAO_DE) = UPPER(:P_MATERIAL) "
                                " ORDER BY P.ID_PARAMETRO_IMPORT_XML_CTE"),
                 db::Params{{QStringLiteral("P_SEQUENCIAL_CATEGORIA"), categoria}, {QStringLiteral("P_MATERIAL"), descricao}});
    const QString cfop = infNode.child("ide").childText("CFOP");
    const ImpostoIcms icms = retornaIcmsCTe(infNode.child("imp"));
    // Reads row 0, so it may be called only after parametro has been found not empty.
    auto p = [&](const char *c) { return parametro.value(0, QString::fromLatin1(c)); };

    if (!parametro.isEmpty()) {
        m.IdClassificacaoFiscal = p("ID_CLASSIFICACAO_FISCAL").toInt();
        // Written before escolheProduto, which takes the supplier's unit from this column.
        l.set("UnidadeMedida", p("UNIDADE_MEDIDA"));
        l.set("ProdutoPara", p("CODIGO_MATERIAL"));
        // Held in a local because escolheProduto receives a pointer into it.
        const Materiais materiais = carregaMaterial(p("CODIGO_MATERIAL").toString(), m.CodigoEmpresa);
        escolheProduto(m, materiais.isEmpty() ? nullptr : &*materiais.constBegin());
        l.editar();
        // Comes after escolheProduto on purpose: that call writes the material's name here, and
        // the description of the parameter is to remain.
        l.set("DescricaoProdutoPara", p("MATERIAL_DESCRICAO_DE"));
        l.set("CfopDe", cfop);
        l.set("IcmsDe", semMenosUm(icms.CST));
        if (m.vImpostoEntradaAutomatico) {
            regras.icms(false, icms);
            regras.ipi();
            regras.pisCofins();
        } else {
            l.set("IcmsPara", p("CST_ICMS"));
            l.set("IpiPara", p("CST_IPI"));
            l.set("CofinsPara", p("CST_PIS_COFINS"));
            l.set("AliquotaIPI", p("ALIQUOTA_IPI"));
            l.set("AliquotaPis", p("ALIQUOTA_PIS"));
            l.set("AliquotaCofins", p("ALIQUOTA_COFINS"));
            l.set("AliquotaIcms", p("ALIQUOTA_ICMS"));
            l.set("CfopPara", mem.natureza(cfop).value_or(QString()));
            // A situation mapping of the category takes precedence over the one in the parameter,
            // which stays when the CST is not mapped.
            if (const auto st = mem.icms(icms.CST))
                l.set("IcmsPara", *st);
        }
        // The row is posted by the grid's next move or the writer's first pass.
        return;
    }

    // No parameter: the row starts without a material and the user has to choose one. The
    // classification is reset so that the previous row's does not reach the rules.
    m.IdClassificacaoFiscal = 0;
    for (const char *c : {"UnidadeMedida", "ProdutoPara", "DescricaoProdutoPara", "AplicacaoDireta"})
        l.set(c, QVariant());
    l.set("CfopDe", cfop);
    l.set("IcmsDe", semMenosUm(icms.CST));
    // The configured IPI situation is used only without automatic rules, where it is shown and
    // also serves as the mapping key. With none configured, the key is "000".
    const QString ipiDe = m.vImpostoEntradaAutomatico ? QString() : m.situacaoIpiCteSemParametro;
    l.set("IpiDe", ipiDe.isEmpty() ? QVariant() : QVariant(ipiDe));
    if (m.vImpostoEntradaAutomatico) {
        regras.icms(false, icms);
        regras.ipi();
        regras.pisCofins();
        for (const char *c : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
            l.set(c, 0);
    } else {
        l.set("CfopPara", mem.natureza(cfop).value_or(QString()));
        l.set("IcmsPara", mem.icms(icms.CST).value_or(QString()));
        if (const auto ipi = mem.ipi(ipiDe.isEmpty() ? QStringLiteral("000") : ipiDe))
            l.set("IpiPara", *ipi);
        l.set("CofinsDe", QVariant());
        l.set("CofinsPara", QVariant());
        for (const char *c : {"AliquotaCofins", "BaseCalculoCofins", "ValorCofins", "AliquotaPis", "BaseCalculoPIS", "ValorPIS"})
            l.set(c, 0);
        l.setXml("AliquotaIcms", icms.AliquotaICMS);
        l.setXml("AliquotaIcmsST", icms.AliquotaICMSST);
        l.setXml("BaseCalculoIcms", icms.BaseICMS);
        l.setXml("BaseCalculoIcmsST", icms.BaseICMSST);
        l.setXml("ValorIcms", icms.ValorICMS);
        l.setXml("ValorIcmsST", icms.ValorICMSST);
        // A CT-e carries no IPI: its texts are "0".
        for (const char *c : {"AliquotaIPI", "BaseCalculoIPI", "ValorIPI"})
            l.set(c, 0);
    }
    for (const char *c : {"ValorFrete", "DescontoItem", "DespesasAcessorias"})
        l.set(c, 0);
    l.set("UnidadeMedida", QVariant());
    // This branch posts its row here, whereas the branch with a parameter returns with the row
    // still in insert.
    m.RxMemoryData.Post();
}

// The situation table's taxation type of a code ("1" taxed); empty when the code is not there.
QString tipoTributacao(const QString &tabela, const QString &coluna, const QString &codigo, bool entrada)
{
    // Table and column names cannot be bound, so they are put into the text; they may come only
    // from literals, as in the callers below. The code itself is bound.
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM %1 WHERE %2 = :CODIGO%3")
                                                .arg(tabela, coluna, entrada ? QStringLiteral(" AND OPERACAO = 'E'") : QString()),
                                            db::Params{{QStringLiteral("CODIGO"), codigo}});
    return r.isEmpty() ? QString() : r.scalar().toString();
}

} // namespace

// --- Readers -----------------------------------------------------------------------------------------------

ImpostoIcms retornaIcmsItemNFe(const xml::Node &icms)
{
    using xml::Tag;
    // Stays all empty when the item has no ICMS group with a situation. Empty texts mean "not
    // given", and the row then keeps its defaults.
    ImpostoIcms r;
    // The sub-groups in the order they are tested, found in one walk; each is read once, its situation first.
    enum Grupo { g00, g10, g20, g30, g40, g51, g60, g70, g90, sn101, sn102, sn201, sn202, sn500, sn900 };
    // The tags must stand in the same order as the enum, since the results are picked by its
    // values. The loops below also rely on the ranges g00 to g90 and sn101 to sn500.
    const auto grupos = xml::firstChildren(icms, {Tag("ICMS00"), Tag("ICMS10"), Tag("ICMS20"), Tag("ICMS30"), Tag("ICMS40"), Tag("ICMS51"),
                                                  Tag("ICMS60"), Tag("ICMS70"), Tag("ICMS90"), Tag("ICMSSN101"), Tag("ICMSSN102"),
                                                  Tag("ICMSSN201"), Tag("ICMSSN202"), Tag("ICMSSN500"), Tag("ICMSSN900")});
    for (int k = g00; k <= g90; ++k) {
        if (grupos[k].isNull())
            continue;
        // In the order of the layout.
        enum { orig, cst, pRedBC, vBC, pICMS, vICMS, pRedBCST, vBCST, pICMSST, vICMSST, vICMSDeson };
        const auto e = xml::firstChildren(grupos[k], {Tag("orig"), Tag("CST"), Tag("pRedBC"), Tag("vBC"), Tag("pICMS"), Tag("vICMS"),
                                                      Tag("pRedBCST"), Tag("vBCST"), Tag("pICMSST"), Tag("vICMSST"), Tag("vICMSDeson")});
        const QString situacao = e[cst].text();
        if (situacao.isEmpty())
            continue;
        // Origin and situation are joined into three characters, which is the form the mappings
        // and the field checks use: origin "0" with CST "60" gives "060".
        r.CST = e[orig].text() + situacao;
        // Groups 30, 40 and 60 carry no rate and base of the issuer's own ICMS, so these texts
        // stay empty for them. Group 40 gets its value separately below.
        const bool proprio = k != g30 && k != g40 && k != g60;
        const bool st = k == g10 || k == g30 || k == g70 || k == g90;
        if (proprio) {
            r.AliquotaICMS = e[pICMS].text();
            r.BaseICMS = e[vBC].text();
            r.ValorICMS = e[vICMS].text();
        }
        // The relieved ICMS of a 40/41/50 group: vICMSDeson since layout 3.10, vICMS in layout 2.00.
        if (k == g40)
            r.ValorICMS = e[vICMSDeson].isNull() ? e[vICMS].text() : e[vICMSDeson].text();
        if (st) {
            r.AliquotaICMSST = e[pICMSST].text();
            r.BaseICMSST = e[vBCST].text();
            r.ValorICMSST = e[vICMSST].text();
            r.AliquotaICMSReducaoST = e[pRedBCST].text();
        }
        if (k == g20 || k == g70)
            r.AliquotaICMSReducao = e[pRedBC].text();
        return r;
    }
    // Simples Nacional groups, reached only when none of the normal ones had a situation.
    // ICMSSN900 is left out of the range because it is handled on its own afterwards.
    for (int k = sn101; k <= sn500; ++k) {
        if (grupos[k].isNull())
            continue;
        enum { csosn, pCredSN, vCredICMSSN, vBCSTRet, vICMSSTRet };
        const auto e = xml::firstChildren(grupos[k], {Tag("CSOSN"), Tag("pCredSN"), Tag("vCredICMSSN"), Tag("vBCSTRet"), Tag("vICMSSTRet")});
        const QString situacao = e[csosn].text();
        if (situacao.isEmpty())
            continue;
        // The CSOSN has three digits already, so the origin is not put in front as it is for a
        // CST.
        r.CST = situacao;
        // In 101 and 201 the usable ICMS is the credit passed on by the supplier, so the credit's
        // rate and amount fill the ICMS fields. 102 and 202 return the code alone.
        if (k == sn101 || k == sn201) {
            r.AliquotaICMS = e[pCredSN].text();
            r.ValorICMS = e[vCredICMSSN].text();
        } else if (k == sn500) {
            r.BaseICMS = e[vBCSTRet].text();
            r.BaseICMSST = e[vICMSSTRet].text();
        }
        return r;
    }
    // ICMSSN900 is taken without a test: an item with none of the groups above reads it absent.
    if (grupos[sn900].isNull())
        return r;
    enum { csosn, pICMS, vBC, vICMS, pICMSST, vBCST, vICMSST, pRedBCST };
    const auto e = xml::firstChildren(grupos[sn900], {Tag("CSOSN"), Tag("pICMS"), Tag("vBC"), Tag("vICMS"), Tag("pICMSST"), Tag("vBCST"),
                                                      Tag("vICMSST"), Tag("pRedBCST")});
    r.CST = e[csosn].text();
    r.AliquotaICMS = e[pICMS].text();
    r.BaseICMS = e[vBC].text();
    r.ValorICMS = e[vICMS].text();
    r.AliquotaICMSST = e[pICMSST].text();
    r.BaseICMSST = e[vBCST].text();
    r.ValorICMSST = e[vICMSST].text();
    r.AliquotaICMSReducaoST = e[pRedBCST].text();
    return r;
}

// The CT-e counterpart. Its CST has no origin digit, so it returns "00" where an NF-e item would
// give "000", and the category's mapping must exist under that form.
ImpostoIcms retornaIcmsCTe(const xml::Node &imp)
{
    ImpostoIcms r;
    const xml::Node icms = imp.child("ICMS");
    const xml::Node g = primeiroPresente(icms, {"ICMS00", "ICMS20", "ICMS45", "ICMS60", "ICMS90"});
    if (g.isNull() || !g.exists())
        return r;
    const QString n = g.localName();
    r.CST = g.childText("CST");
    if (n == QLatin1String("ICMS45")) {
        // Written as "0" and not left empty: setXml then stores a zero, while the empty texts of
        // ICMS60 leave the columns as they are.
        r.AliquotaICMS = r.BaseICMS = r.ValorICMS = QStringLiteral("0");
    } else if (n != QLatin1String("ICMS60")) {
        r.AliquotaICMS = g.childText("pICMS");
        r.BaseICMS = g.childText("vBC");
        r.ValorICMS = g.childText("vICMS");
    }
    if (n == QLatin1String("ICMS90")) {
        r.AliquotaICMSST = g.childText("pRedBC");
        r.BaseICMSST = g.childText("vBC");
        r.ValorICMSST = g.childText("vCred");
    }
    return r;
}

// Tries the non-taxed group first and returns its CST without amounts. IPITrib is read only when
// IPINT is missing or has no CST.
ImpostoIpi retornaIpiItemNFe(const xml::Node &ipi)
{
    using xml::Tag;
    ImpostoIpi r;
    const auto grupos = xml::firstChildren(ipi, {Tag("IPINT"), Tag("IPITrib")});
    if (!grupos[0].isNull()) {
        r.CST = grupos[0].childText(Tag("CST"));
        if (!r.CST.isEmpty())
            return r;
    }
    if (grupos[1].isNull())
        return r;
    enum { cst, vBC, pIPI, vIPI }; // in the order of the layout
    const auto e = xml::firstChildren(grupos[1], {Tag("CST"), Tag("vBC"), Tag("pIPI"), Tag("vIPI")});
    r.CST = e[cst].text();
    // Without a CST the amounts are not taken either, so callers can treat an empty CST as "no
    // IPI".
    if (!r.CST.isEmpty()) {
        r.AliquotaIPI = e[pIPI].text();
        r.BaseIPI = e[vBC].text();
        r.ValorIPI = e[vIPI].text();
    }
    return r;
}

namespace {

// PIS or COFINS: the sub-groups in the order they are tested (Aliq, NT, Outr, Qtde), each with its situation,
// rate, base and value elements.
ImpostoPisCofins lePisCofins(const std::array<xml::Node, 4> &subgrupos, xml::Tag aliquota, xml::Tag valor)
{
    using xml::Tag;
    // Indexes the array given by the two callers below, which must list their sub-groups in this
    // order.
    enum { aliq, nt, outr, qtde };
    ImpostoPisCofins r;
    for (int k = aliq; k <= qtde; ++k) {
        if (subgrupos[k].isNull())
            continue;
        enum { cst, vBC, pAliquota, vValor }; // in the order of the layout
        // The rate and value tags are parameters because their names differ between the taxes
        // (pPIS and pCOFINS); the rest of the layout is shared.
        const auto e = xml::firstChildren(subgrupos[k], {Tag("CST"), Tag("vBC"), aliquota, valor});
        const QString situacao = e[cst].text();
        if (situacao.isEmpty())
            continue;
        r.CST = situacao;
        // The quantity group has no percentage, so only its value is read, and the NT group gives
        // nothing beyond its CST.
        if (k == aliq || k == outr) {
            r.Aliquota = e[pAliquota].text();
            r.Base = e[vBC].text();
        }
        if (k != nt)
            r.Valor = e[vValor].text();
        return r;
    }
    return r;
}

} // namespace

// The tag order Aliq, NT, Outr, Qtde is the contract with lePisCofins, which tells the groups
// apart by position alone.
ImpostoPisCofins retornaPisItemNFe(const xml::Node &pis)
{
    using xml::Tag;
    return lePisCofins(xml::firstChildren(pis, {Tag("PISAliq"), Tag("PISNT"), Tag("PISOutr"), Tag("PISQtde")}), Tag("pPIS"), Tag("vPIS"));
}

ImpostoPisCofins retornaCofinsItemNFe(const xml::Node &cofins)
{
    using xml::Tag;
    return lePisCofins(xml::firstChildren(cofins, {Tag("COFINSAliq"), Tag("COFINSNT"), Tag("COFINSOutr"), Tag("COFINSQtde")}),
                       Tag("pCOFINS"), Tag("vCOFINS"));
}

// Brings an IPI situation to the key form of the mapping: dots removed, zeros on the left up to
// three characters. "5.0" and "50" both give "050", and an empty text gives "000". Longer texts
// are not cut.
QString chaveSituacaoIpi(const QString &cst)
{
    QString c = cst;
    c.remove(QLatin1Char('.'));
    return c.rightJustified(3, QLatin1Char('0'));
}

// --- The grid ------------------------------------------------------------------------------------------------

int consultasUltimaMontagem()
{
    return g_consultas;
}

// Returns the live list and not a copy; a caller that wants to keep it past the next build must
// copy it.
const std::vector<InstrucaoMontagem> &instrucoesUltimaMontagem()
{
    return g_instrucoes;
}

// Builds the whole grid for the chosen category. It appends rows without emptying the grid, so a
// caller that wants a rebuild has to clear both the rows and old_Categoria first.
void buscaDeParaCategoria(ImportacaoXml &m, const EntradaMapeamento &entrada)
{
    // A category is already loaded: the grid stays as it is, so the user's edits are not
    // overwritten when this is called again.
    if (m.old_Categoria != 0)
        return;
    bool ok = false;
    const double categoria = entrada.categoria.trimmed().toDouble(&ok);
    // An empty or invalid category leaves old_Categoria at 0, and a later call with a proper one
    // can still build.
    if (!ok || categoria <= 0)
        return;
    // Remembered before the reading starts, so a build that fails with an exception is not
    // repeated by the next call unless old_Categoria is set back to 0.
    m.old_Categoria = categoria;
    g_consultas = 0;
    g_instrucoes.clear();

    const db::ResultSet cat = consulta(QStringLiteral("SELECT DESCRICAO, COALESCE(DEVOLUCAO, 0) DEVOLUCAO, COALESCE(INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) INFORMAR_QTDE_AUX_MOV_ESTOQUE "
                                                      "FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"),
                                       db::Params{{QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), categoria}});
    const QString descricao = cat.isEmpty() ? QString() : cat.value(0, QStringLiteral("DESCRICAO")).toString();
    // An unknown category counts as a normal purchase and not as a return.
    const bool devolucao = !cat.isEmpty() && cat.value(0, QStringLiteral("DEVOLUCAO")).toInt() == 1;

    Memoria mem(m, categoria);
    mem.carregaDePara();
    Regras regras(m, entrada, descricao, devolucao);
    m.RxMemoryData.DisableControls();
    struct Reativa
    {
        // Released in the destructor because the build can leave by an exception, for example on a
        // missing tax rule, and the controls would then stay disabled.
        dataset::DataSet &t;
        ~Reativa() { t.EnableControls(); }
    } reativa{m.RxMemoryData};
    // Switches off the intermediate posts of Linha and the field checks. The guards end in reverse
    // order, so this flag is false again before the controls are enabled.
    m.montandoGrade = true;
    struct Fim
    {
        bool &f;
        ~Fim() { f = false; }
    } fim{m.montandoGrade};

    if (!m.ehNFe()) {
        const xml::Node infCte = m.DocXMLCTe().Get_CTe().Get_infCte();
        const xml::Node vPrest = infCte.child("vPrest");
        int item = 0;
        // nextSibling also returns the other children of vPrest, hence the check of type and name
        // for each node.
        if (m.linhaPorComponenteCte)
            for (xml::Node c = vPrest.child("Comp"); c.exists(); c = c.nextSibling())
                if (c.isElement() && c.localName() == QLatin1String("Comp"))
                    linhaCTe(m, mem, regras, categoria, c.childText("xNome"), c.childText("vComp"), item++);
        // Counts what was really written: a CT-e without components gets the single freight row
        // with the total vTPrest, just as when rows per component are switched off.
        if (item == 0)
            linhaCTe(m, mem, regras, categoria, QStringLiteral("FRETE"), vPrest.childText("vTPrest"), 0);
        return;
    }
    // Kept in the model for retornaQtd, which decides by it whether the converted quantity is used
    // as it stands.
    m.calcula_qtd = cat.isEmpty() ? 0 : numero(cat.value(0, QStringLiteral("INFORMAR_QTDE_AUX_MOV_ESTOQUE")));
    mem.carregaFornecedor();
    const xml::Node inf = m.DocXML().Get_NFe().Get_infNFe();
    // Each row is built apart and appended whole: no field event runs while it is filled.
    const int campos = m.RxMemoryData.DataFieldCount();
    QVector<QVariant> linha;
    // linha is local to this function, so the model must not keep its address. This guard is
    // declared after linha and therefore clears the pointer before the vector is destroyed.
    struct Solta
    {
        QVector<QVariant> *&l;
        ~Solta() { l = nullptr; }
    } solta{m.linhaMontagem};
    for (xml::Node det = inf.child("det"); det.exists(); det = det.nextSibling()) {
        if (!det.matches("det"))
            continue;
        m.RxMemoryData.CheckBrowseMode();
        // A new vector for each item: the former one was moved into the dataset. It starts with
        // every field null.
        linha = QVector<QVariant>(campos);
        // Set before the new-row handler is called; from here on Linha writes into the vector.
        m.linhaMontagem = &linha;
        try {
            // The grid's new-row handler (the window's defaults) writes into the row being built.
            if (m.RxMemoryData.OnNewRecord)
                m.RxMemoryData.OnNewRecord(m.RxMemoryData);
            linhaNFe(m, mem, regras, det);
        } catch (...) {
            // The row that stopped the build stays, as far as it got, for the clerk to see.
            m.linhaMontagem = nullptr;
            m.RxMemoryData.AppendRow(std::move(linha));
            throw;
        }
        // Detached before AppendRow, so that code reached from the append works on the dataset and
        // not on a vector that has been moved away.
        m.linhaMontagem = nullptr;
        m.RxMemoryData.AppendRow(std::move(linha));
    }
}

// True when the automatic rules are switched on, have a start date, and the entry falls on or
// after it. With a start on 1 March, an entry of 1 March qualifies and one of 28 February does
// not. The start's time of day is dropped.
bool impostoEntradaAutomatico(const QDate &dataEntrada)
{
    db::Connection &c = conexao();
    if (!items::RetornaImpostoEntradaAutomatico(c))
        return false;
    const QVariant inicio = items::RetornaInicioImpostoEntradaAuto(c);
    if (inicio.isNull() || !dataEntrada.isValid())
        return false;
    return dataEntrada >= inicio.toDateTime().date();
}

// --- Product and material data --------------------------------------------------------------------------------

void recalculaQuantidades(ImportacaoXml &m)
{
    // Works on the row's own factor and quantity: 2.5 bought with factor 12 gives 30 converted.
    // The result is rounded half-even to three decimals.
    Linha l{m};
    // No factor means no conversion, and both quantities keep their values.
    if (l.get("FatorConversao").isNull())
        return;
    l.editar();
    l.set("QuantidadeCompra", l.get("ProdutoQtde"));
    l.set("QuantidadeConvertida", formats::RoundHalfEven(l.num("FatorConversao") * l.num("ProdutoQtde"), 3));
    // Posts the row when no build is running, so a caller with more to write must call editar()
    // again.
    l.gravar();
}

// Like aplicaFator, but reads the one conversion from the database. No conversion leaves the row
// alone; a conversion with a null factor is stored, and the quantities then stay as they were.
void AtualizaFatorConversao(ImportacaoXml &m, const QString &codigoMaterial, const QString &unidadeDANFE)
{
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT FATOR_CONVERSAO FROM KORVA_MAT.V_CONVERSAO_UNIDADE "
                                                           "WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL AND UNIDADE_MEDIDA_CONVERSAO = :UNIDADE"),
                                            db::Params{{QStringLiteral("CODIGO_MATERIAL"), codigoMaterial}, {QStringLiteral("UNIDADE"), unidadeDANFE.toUpper()}});
    if (r.isEmpty())
        return;
    Linha l{m};
    l.editar();
    l.set("FatorConversao", r.scalar());
    recalculaQuantidades(m);
}

void rxmDataProdutoChange(ImportacaoXml &m)
{
    Linha l{m};
    const QString codigo = l.texto("ProdutoPara").trimmed();
    // An emptied code stops here: the description and the other material columns are not touched.
    if (codigo.isEmpty())
        return;
    const Materiais materiais = carregaMaterial(codigo, m.CodigoEmpresa);
    escolheProduto(m, materiais.isEmpty() ? nullptr : &*materiais.constBegin());
    // Posted before the orders are applied, so that these start from the finished product choice.
    l.gravar();
    // The listed purchase orders decide the warehouse and the direct application.
    aplicaOrdensCompraLinha(m);
}

void atualizaDadosMateriais(ImportacaoXml &m)
{
    auto &t = m.RxMemoryData;
    // Besides sparing the work, this ensures that the pass below finds at least one code; with
    // none, the IN list would be empty and the statement invalid.
    if (t.FieldByName(QStringLiteral("ProdutoPara")).Value().toString().isEmpty())
        return;
    // Pending edits are posted first, because the rows are read by position below and then walked
    // with the cursor.
    if (t.State() == dataset::dsEdit || t.State() == dataset::dsInsert)
        t.Post();
    // The walk moves the grid's cursor; this number brings the user back to the row they were on.
    const int atual = t.RecNo();
    // The materials of every mapped row, read at once.
    QSet<QString> codigos;
    db::Params p;
    QStringList marcas;
    dataset::Field &produtoPara = t.FieldByName(QStringLiteral("ProdutoPara"));
    for (int row = 0; row < t.RecordCount(); ++row) {
        const QString c = t.valueAt(row, produtoPara).toString();
        if (!c.isEmpty() && !codigos.contains(c)) {
            // Inserted before the marker is numbered, so the set's size gives the next number.
            // Rows with materials 10, 20, 10 give ":M1, :M2", each code bound once.
            codigos.insert(c);
            marcas << QStringLiteral(":M%1").arg(codigos.size());
            p.set(QStringLiteral("M%1").arg(codigos.size()), c);
        }
    }
    QString filtro = QStringLiteral("%1 IN (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    // While the category asks for a return bulletin, only the materials of the current bulletin's products.
    const double boletim = m.RxMemoryBO.IsEmpty() ? 0 : numero(m.RxMemoryBO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value());
    if (m.solicita_boletim_ocorrencia == 1 && boletim > 0) {
        // Carries a second "%1"; carregaMateriais fills both with the same column name.
        filtro += QStringLiteral(" AND %1 IN (SELECT P.CODIGO_MATERIAL FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B "
                                 "JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BOLETIM)");
        p.set(QStringLiteral("BOLETIM"), boletim);
    }
    // The last argument loads the warehouse's company, which the DaEmpresa choice below depends
    // on.
    const Materiais materiais = carregaMateriais(filtro, p, m.CodigoEmpresa, true);
    // With orders listed their lines decide the warehouse, and a material on none of them keeps the row's.
    const bool comOrdens = !m.Memo_OrdemCompra.join(QString()).trimmed().isEmpty();
    for (t.First(); !t.Eof(); t.Next()) {
        Linha l{m};
        const QString codigo = l.texto("ProdutoPara");
        if (codigo.isEmpty())
            continue;
        const auto it = materiais.constFind(codigo);
        // Not found covers an unknown material, one not in situation 'D', and, while a bulletin
        // applies, one outside its products.
        if (it == materiais.constEnd()) {
            // An import of several CT-es ends with an exception here, while a single one informs
            // the user, clears the product and goes on with the next row.
            if (entry_invoice::vImportacaoMultiCTe)
                throw core::Error(QStringLiteral("Material não existe ou está bloqueado!"));
            core::MessageBox(QStringLiteral("Material não existe ou está bloqueado!"), QStringLiteral("Material"), core::MB_ICONINFORMATION);
            l.editar();
            l.set("ProdutoPara", QVariant());
            l.set("DescricaoProdutoPara", QVariant());
            l.gravar();
            continue;
        }
        escolheProduto(m, &*it, comOrdens ? AlmoxarifadoEscolha::Mantem : AlmoxarifadoEscolha::DaEmpresa);
        l.gravar();
        aplicaOrdensCompraLinha(m, true);
    }
    t.SetRecNo(atual);
}

// Throws for an unknown unit, unlike the checks below that show a message and return false. The
// text is upper-cased for the comparison.
void validaUnidadeMedida(const QString &unidade)
{
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = :U"),
                                            db::Params{{QStringLiteral("U"), unidade.toUpper()}});
    if (r.isEmpty())
        throw core::Error(QStringLiteral("Unidade de Medida informada não existe! Por Favor verifique!"));
}

// Checks the unit against the material in the grid's current row, comparing it exactly as it was
// given.
bool validaUnidadeMaterial(const ImportacaoXml &m, const QString &unidade)
{
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT 1 FROM KORVA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U"),
                                            db::Params{{QStringLiteral("M"), m.RxMemoryData.FieldByName(QStringLiteral("ProdutoPara")).Value().toString()},
                                                       {QStringLiteral("U"), unidade}});
    if (!r.isEmpty())
        return true;
    core::MessageBox(QStringLiteral("Unidade de Medida não cadastrada para este material!"), QStringLiteral("Atenção"), core::MB_ICONINFORMATION);
    return false;
}

// The quantity for the item: the converted quantity as it stands when calcula_qtd is set,
// otherwise factor times the document's quantity, so factor 12 and quantity 3 give 36. This
// product is not rounded here.
double retornaQtd(const ImportacaoXml &m, double codigoMaterial, double produtoQtde, double qtdeConvertida, const QString &unidade)
{
    if (m.calcula_qtd != 0)
        return qtdeConvertida;
    // The purchase factor of the material's conversion to the unit.
    const QVariant fator = conexao().scalar(QStringLiteral("SELECT FATOR_CONVERSAO FROM KORVA_MAT.V_CONVERSAO_UNIDADE "
                                                           "WHERE CODIGO_MATERIAL = :M AND UNIDADE_MEDIDA_CONVERSAO = :U"),
                                            db::Params{{QStringLiteral("M"), QString::number(codigoMaterial, 'f', 0)}, {QStringLiteral("U"), unidade.toUpper()}});
    return numero(fator) * produtoQtde;
}

// Stores the material's direct-application flag in the row and returns true when the material is
// not for direct application. With a blank code it only reports the flag the row already has.
bool aplicacaoDiretaProduto(ImportacaoXml &m, const QString &codigo)
{
    if (codigo.trimmed().isEmpty())
        return m.RxMemoryData.FieldByName(QStringLiteral("AplicacaoDireta")).Value().toInt() == 0;
    // Passing through a number drops leading zeros, so "007" is looked up as "7".
    const qint64 material = formats::StrToInt(codigo.trimmed());
    const QVariant direta = conexao().scalar(QStringLiteral("SELECT COALESCE(APLICACAO_DIRETA, 0) FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                                             db::Params{{QStringLiteral("M"), QString::number(material)}});
    Linha l{m};
    l.editar();
    // A material that is not found counts as not for direct application. The row is left in edit
    // for the caller to post.
    l.set("AplicacaoDireta", direta.isNull() ? 0 : direta.toInt());
    return l.get("AplicacaoDireta").toInt() == 0;
}

bool validaNotaRemessa(ImportacaoXml &m, const QVariant &nota)
{
    Linha l{m};
    l.editar();
    // An empty note is valid and removes the link to the outgoing note.
    if (nota.isNull() || nota.toString().trimmed().isEmpty()) {
        l.set("SequencialNotaSaida", QVariant());
        return true;
    }
    // The supplier's outgoing remittance for storage of that number holding the row's material.
    if (const std::optional<double> saida =
            items::BuscaNotaRemessa(conexao(), m.codigo_fornecedor, l.texto("ProdutoPara").trimmed(), double(nota.toLongLong()))) {
        l.set("SequencialNotaSaida", *saida);
        return true;
    }
    core::MessageBox(QStringLiteral("Nota Remessa inválido ou não localizada."), QStringLiteral("Nota Remessa"), core::MB_ICONINFORMATION);
    // The link is cleared on failure too, so the row does not keep the note of an earlier, valid
    // entry.
    l.set("SequencialNotaSaida", QVariant());
    return false;
}

// --- Field checks -----------------------------------------------------------------------------------------------

bool validaReducaoIcms(ImportacaoXml &m, const QVariant &reducao)
{
    // An emptied reduction is accepted without looking at the ICMS situation.
    if (reducao.isNull() || reducao.toString().isEmpty())
        return true;
    const QString icms = m.RxMemoryData.FieldByName(QStringLiteral("IcmsPara")).Value().toString();
    QString mensagem;
    // Only 020 and 070 allow a reduction. Any other situation, or none, shows an error and empties
    // the field, so a value of 10 typed under 060 does not stay in the row.
    if (icms.isEmpty())
        mensagem = QStringLiteral("Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!");
    else if (icms != QLatin1String("020") && icms != QLatin1String("070"))
        mensagem = QStringLiteral("Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!");
    if (mensagem.isEmpty())
        return true;
    core::MessageDlg(mensagem, core::mtError, core::mbOK);
    Linha l{m};
    l.editar();
    l.set("ReducaoIcms", QVariant());
    return false;
}

bool validaIcmsPara(const ImportacaoXml &m, const QString &codigo)
{
    // No check while Confere is off or the grid is being built, so that filling rows by program
    // raises no message boxes. An empty code is accepted.
    if (!m.Confere || m.montandoGrade || codigo.isEmpty())
        return true;
    if (!conexao().query(QStringLiteral("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"), db::Params{{QStringLiteral("C"), codigo}}).isEmpty())
        return true;
    core::MessageBox(QStringLiteral("ICMS inválido."), QStringLiteral("ICMS"), core::MB_ICONINFORMATION);
    return false;
}

bool validaIpiPara(const ImportacaoXml &m, const QString &codigo)
{
    // The same exemptions as for the ICMS; here the code must also belong to an entry operation
    // ('E').
    if (!m.Confere || m.montandoGrade || codigo.isEmpty())
        return true;
    if (!conexao()
             .query(QStringLiteral("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E' AND CODIGO_SITUACAO_IPI = :C"), db::Params{{QStringLiteral("C"), codigo}})
             .isEmpty())
        return true;
    core::MessageBox(QStringLiteral("IPI inválido."), QStringLiteral("IPI"), core::MB_ICONINFORMATION);
    return false;
}

// More than a check: a valid situation also writes its default rates into the row and can fill
// empty bases.
bool validaCofinsPara(ImportacaoXml &m, const QString &codigo)
{
    if (!m.Confere || m.montandoGrade)
        return true;
    // Each rate is the non-cumulative one, else the cumulative one. With neither, a taxed
    // situation (type 1) gives NULL, meaning "leave the row's rate", and the others give 0, which
    // resets the rate.
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT CASE WHEN S.ALIQ_PIS_NAO_CUMULATIVO IS NOT NULL THEN S.ALIQ_PIS_NAO_CUMULATIVO "
                       "            WHEN S.ALIQ_PIS_CUMULATIVO IS NOT NULL THEN S.ALIQ_PIS_CUMULATIVO "
                       "            WHEN S.CODIGO_TIPO_TRIBUTACAO = 1 THEN NULL ELSE 0 END ALIQ_PIS, "
                       "       CASE WHEN S.ALIQ_COFINS_NAO_CUMULATIVO IS NOT NULL THEN S.ALIQ_COFINS_NAO_CUMULATIVO "
                       "            WHEN S.ALIQ_COFINS_CUMULATIVO IS NOT NULL THEN S.ALIQ_COFINS_CUMULATIVO "
                       "            WHEN S.CODIGO_TIPO_TRIBUTACAO = 1 THEN NULL ELSE 0 END ALIQ_COFINS "
                       "  FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S WHERE S.OPERACAO = 'E' AND S.CODIGO_SITUACAO_PIS_COFINS = :C"),
        db::Params{{QStringLiteral("C"), codigo}});
    if (r.isEmpty()) {
        if (codigo.isEmpty())
            return true;
        core::MessageBox(QStringLiteral("PIS/Cofins inválido."), QStringLiteral("PIS/Cofins"), core::MB_ICONINFORMATION);
        return false;
    }
    Linha l{m};
    auto aplica = [&](const QVariant &aliquota, const char *campoAliquota, const char *campoBase) {
        if (aliquota.isNull())
            return;
        l.editar();
        l.set(campoAliquota, aliquota.toDouble());
        // The base is filled only when it is still zero and the rate is positive: rate 7.6 with a
        // net value of 500.00 sets the base to 500.00. A base already entered stays, and the tax
        // value is not computed here.
        if (l.num(campoBase) == 0 && aliquota.toDouble() > 0)
            l.set(campoBase, l.get("ProdutoValorLiquido"));
    };
    aplica(r.value(0, 0), "AliquotaPis", "BaseCalculoPIS");
    aplica(r.value(0, 1), "AliquotaCofins", "BaseCalculoCofins");
    return true;
}

// For a CT-e the rate may be typed only in a situation of type "1"; otherwise the question itself
// sets the rate to 0. For an NF-e the answer is no and the row is untouched.
bool aliquotaIpiEditavel(ImportacaoXml &m, const QString &codigo)
{
    if (m.ehNFe())
        return false;
    if (tipoTributacao(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("CODIGO_SITUACAO_IPI"), codigo, true) == QLatin1String("1"))
        return true;
    Linha l{m};
    l.editar();
    l.set("AliquotaIPI", 0);
    return false;
}

// The ICMS counterpart, with the same side effect on the rate. This table is searched without the
// operation filter.
bool aliquotaIcmsEditavel(ImportacaoXml &m, const QString &codigo)
{
    if (m.ehNFe())
        return false;
    if (tipoTributacao(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), codigo, false) == QLatin1String("1"))
        return true;
    Linha l{m};
    l.editar();
    l.set("AliquotaIcms", 0);
    return false;
}

bool aliquotasPisCofinsEditaveis(ImportacaoXml &m, const QString &codigo)
{
    bool editavel = false;
    if (!m.ehNFe()) {
        editavel = tipoTributacao(QStringLiteral("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"), QStringLiteral("CODIGO_SITUACAO_PIS_COFINS"), codigo, false)
                   == QLatin1String("1");
        if (!editavel) {
            Linha l{m};
            l.editar();
            l.set("AliquotaCofins", 0);
            l.set("AliquotaPis", 0);
        }
    }
    // The model's flag is the only way to true for an NF-e; linhaNFe sets it when a default rate
    // replaced a supplier's. For a CT-e it can allow editing even after the rates were set to 0
    // above.
    return editavel || m.permiteAlterarAliqPISCOFINS;
}

// Gives a new row zero rates. As setXml and setOpt skip missing values, a rate absent from the XML
// stays 0 and not NULL. It works on a detached row as well as on the dataset.
void novaLinhaMapeamento(ImportacaoXml &m)
{
    Linha l{m};
    for (const char *c : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
        l.set(c, 0);
}

// Remembers the user's choice for a freight component, so that linhaCTe can fill the next CT-e of
// the category by itself. An existing parameter is not changed, and false then tells the caller
// that nothing was written.
bool gravaParametrosCte(double categoria, const QString &produtoDescricao, const ItemFreteGravado &item)
{
    db::Connection &c = conexao();
    // One parameter per category and description, compared upper-cased on both sides.
    const db::Params chave{{QStringLiteral("C"), categoria}, {QStringLiteral("D"), produtoDescricao.toUpper()}};
    if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C AND UPPER(MATERIAL_DESCRICAO_DE) = :D"), chave)
             .isEmpty())
        return false;
    // Starts from the key, so :C and :D serve the insert too and the description is stored in
    // upper case.
    db::Params p = chave;
    p.set(QStringLiteral("MATERIAL"), item.CODIGO_MATERIAL)
        .set(QStringLiteral("UNIDADE"), item.CODIGO_UNIDADE_MEDIDA)
        .set(QStringLiteral("CST_ICMS"), item.CODIGO_SITUACAO_TRIBUTARIA)
        .set(QStringLiteral("ALIQUOTA_ICMS"), item.ALIQUOTA_ICMS_NFE)
        .set(QStringLiteral("CST_IPI"), item.SITUACAO_TRIBUTARIA_IPI)
        .set(QStringLiteral("ALIQUOTA_IPI"), item.ALIQUOTA_IPI_NFE)
        .set(QStringLiteral("CST_PIS_COFINS"), item.SITUACAO_TRIBUTARIA_PIS)
        .set(QStringLiteral("ALIQUOTA_PIS"), item.ALIQUOTA_PIS)
        .set(QStringLiteral("ALIQUOTA_COFINS"), item.ALIQUOTA_COFINS);
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, "
                             "CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
                             "VALUES (KORVA_MAT.SQ_PARAMETRO_IMPORT_XML_CTE.NEXTVAL, :C, :D, :MATERIAL, :UNIDADE, :CST_ICMS, :ALIQUOTA_ICMS, :CST_IPI, "
                             ":ALIQUOTA_IPI, :CST_PIS_COFINS, :ALIQUOTA_PIS, :ALIQUOTA_COFINS)"),
              p);
    return true;
}

} // namespace korva::xml_import
