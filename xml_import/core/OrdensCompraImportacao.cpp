/*
 * Ties the purchase orders chosen for an import to its grid rows and splits the value of directly
 * applied items over accounts and cost objects. The chosen orders live in RxMemoryOrdemCompra, and
 * their "year/number" texts in Memo_OrdemCompra; the SQL that looks up lines, warehouses and costs
 * filters by those texts, so the memo has to be current before such a lookup. For a grid row, the
 * order lines first give the warehouse and the direct-application flag, and a direct row then
 * receives cost rows in RxMDistribuicaoCusto. Much of the code works on the current record of
 * these datasets, so the caller's position in the grid matters.
 */
#include "xml_import/core/OrdensCompraImportacao.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/Rounding.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace korva::xml_import {

using namespace korva;
using internal::conexao;
using internal::numero;

namespace {

using dataset::Field;

Field &campo(dataset::DataSet &t, const char *nome)
{
    return t.FieldByName(QString::fromLatin1(nome));
}

// The order text of an order line or header alias, "year/number".
QString textoOrdem(const QString &alias)
{
    // Gives a text such as "2024/123", the same form atualizaMemoOrdemCompra writes to the memo,
    // since the two are compared as strings.
    return QStringLiteral("CAST(%1.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(%1.NUMERO_ORDEM_COMPRA AS VARCHAR(10))").arg(alias);
}

// "<expr> IN (:ORDEM_1, ...)" with one bound value per listed order; empty without orders.
QString ordensListadas(const ImportacaoXml &m, const QString &expressao, db::Params &p)
{
    // Fills `p` as it builds the text, so the caller must run its query with that same `p`. Blank
    // lines take no number: the lines "2024/10", "" and "2024/12" give "<expr> IN (:ORDEM_1,
    // :ORDEM_2)". Callers must not put an empty result into a WHERE clause; they return first.
    QStringList marcas;
    int n = 0;
    for (const QString &linha : m.Memo_OrdemCompra) {
        if (linha.trimmed().isEmpty())
            continue;
        ++n;
        marcas << QStringLiteral(":ORDEM_%1").arg(n);
        p.set(QStringLiteral("ORDEM_%1").arg(n), linha.trimmed());
    }
    return marcas.isEmpty() ? QString() : QStringLiteral("%1 IN (%2)").arg(expressao, marcas.join(QStringLiteral(", ")));
}

// The conditions under which an order of the company is open for the invoice: sent and approved, not closed
// by hand, with an approved line not fully received.
const char *const OrdemEmAberto =
    "O.CODIGO_EMPRESA = :CODIGO_EMPRESA AND O.ENVIADA = 1 AND O.APROVADO = 'S' AND O.DATA_BAIXA IS NULL "
    "AND EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_COMPRA L WHERE L.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA "
    "            AND L.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND L.APROVADO = 1 "
    "            AND COALESCE(L.QUANTIDADE_RECEBIDA, 0) < COALESCE(L.QUANTIDADE, 0))";

// A "year/number" text as its two numbers; nullopt when it has not that form.
std::optional<std::pair<int, int>> anoNumero(const QString &ordem)
{
    // " 2024/15 " gives (2024, 15); "2024", "2024/15/1" and "2024/A" give nullopt.
    const QStringList partes = ordem.trimmed().split(QLatin1Char('/'));
    if (partes.size() != 2)
        return std::nullopt;
    bool okAno = false, okNumero = false;
    const int ano = partes.at(0).trimmed().toInt(&okAno);
    const int num = partes.at(1).trimmed().toInt(&okNumero);
    if (!okAno || !okNumero)
        return std::nullopt;
    return std::make_pair(ano, num);
}

void avisa(const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
}

// --- The groups of an order's cost ---------------------------------------------------------------------------

// The order of the sources table in gruposCusto.
enum class FonteCusto {
    PorAplicacaoDaLinha, // the line's own cost rows when it is of direct application, else its request
    CustoDaOrdemDireta,  // the cost rows of the lines (direct orders)
    SolicitacaoDaLinha,  // the lines with their purchase requests
};

// One account and cost object pair with its weight. `valor` is the sum found on the purchase
// orders and serves to work out the group's share; the amount written to the cost row comes from
// the invoice item.
struct GrupoCusto
{
    QString material;
    double empenho = 0, objeto = 0, valor = 0;
    QString descEmpenho, descObjeto;
};

// The groups of account and cost object of `material` on the listed orders, in account and cost-object
// order; empty without listed orders.
std::vector<GrupoCusto> gruposCusto(const ImportacaoXml &m, const QString &material, FonteCusto fonte)
{
    db::Params p;
    const QString ordens = ordensListadas(m, textoOrdem(QStringLiteral("I")), p);
    if (ordens.isEmpty())
        return {};
    p.set(QStringLiteral("MATERIAL"), material);
    // Per source: account, cost object, value, the lines read and the grouping.
    struct Fonte
    {
        const char *empenho, *objeto, *valor, *origem, *grupo;
    };
    // Indexed by the FonteCusto value, so a new enumerator needs its entry at the same position or
    // the lookup reads past the array. Each `origem` must expose the order lines under the alias
    // I, because the material and order conditions refer to it.
    static const Fonte fontes[] = {
        {"CASE WHEN I.APLICACAO_DIRETA = 1 THEN C.CODIGO_EMPENHO ELSE S.CODIGO_EMPENHO END",
         "CASE WHEN I.APLICACAO_DIRETA = 1 THEN C.CODIGO_OBJETO_CUSTO ELSE S.CODIGO_OBJETO_CUSTO END", "I.VALOR_TOTAL",
         "KORVA_MAT.ITEM_COMPRA I LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA "
         "LEFT JOIN KORVA_MAT.ITEM_COMPRA_CUSTO C ON C.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA",
         "I.APLICACAO_DIRETA, S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO"},
        {"C.CODIGO_EMPENHO", "C.CODIGO_OBJETO_CUSTO", "C.VALOR",
         "KORVA_MAT.ITEM_COMPRA_CUSTO C JOIN KORVA_MAT.ITEM_COMPRA I ON I.ID_ITEM_COMPRA = C.ID_ITEM_COMPRA", "C.CODIGO_EMPENHO, C.CODIGO_OBJETO_CUSTO"},
        {"S.CODIGO_EMPENHO", "S.CODIGO_OBJETO_CUSTO", "I.VALOR_TOTAL",
         "KORVA_MAT.ITEM_COMPRA I LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA", "S.CODIGO_EMPENHO, S.CODIGO_OBJETO_CUSTO"},
    };
    const Fonte &f = fontes[int(fonte)];
    // The inner SELECT adds up the values per group; descriptions are joined outside it so that
    // they need not be part of the grouping. The LEFT JOINs keep a group whose account or cost
    // object has no description.
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT G.CODIGO_EMPENHO, E.DESCRICAO DESC_EMPENHO, G.CODIGO_OBJETO_CUSTO, OC.DESCRICAO DESC_OBJETO_CUSTO, G.VALOR_TOTAL "
                       "  FROM (SELECT %1 CODIGO_EMPENHO, %2 CODIGO_OBJETO_CUSTO, SUM(%3) VALOR_TOTAL "
                       "          FROM %4 WHERE I.CODIGO_MATERIAL = :MATERIAL AND %5 GROUP BY %6) G "
                       "  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = G.CODIGO_EMPENHO "
                       "  LEFT JOIN KORVA_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = G.CODIGO_OBJETO_CUSTO")
            .arg(QString::fromLatin1(f.empenho), QString::fromLatin1(f.objeto), QString::fromLatin1(f.valor), QString::fromLatin1(f.origem), ordens,
                 QString::fromLatin1(f.grupo)),
        p);
    std::vector<GrupoCusto> grupos;
    for (int i = 0; i < r.rowCount(); ++i)
        grupos.push_back({material, numero(r.value(i, QStringLiteral("CODIGO_EMPENHO"))), numero(r.value(i, QStringLiteral("CODIGO_OBJETO_CUSTO"))),
                          numero(r.value(i, QStringLiteral("VALOR_TOTAL"))), r.value(i, QStringLiteral("DESC_EMPENHO")).toString(),
                          r.value(i, QStringLiteral("DESC_OBJETO_CUSTO")).toString()});
    // The order has an effect on the amounts: rateiaValorItem gives the rounding remainder to the
    // last group, so sorting by account and cost object fixes which row receives it.
    std::stable_sort(grupos.begin(), grupos.end(), [](const GrupoCusto &a, const GrupoCusto &b) {
        return a.empenho != b.empenho ? a.empenho < b.empenho : a.objeto < b.objeto;
    });
    return grupos;
}

// Reads the current grid row, so the caller must be positioned on the item being split. The values
// are passed by position and have to follow the field order of ValoresItemCusto.
ValoresItemCusto valoresLinha(ImportacaoXml &m)
{
    auto v = [&](const char *nome) { return numero(m.campoGrade(nome).Value()); };
    return {v("ProdutoValor"), v("DescontoItem"), v("DespesasAcessorias"), v("ValorFrete"), v("ValorIPI"), v("VALOR_ICMS_ST_RETIDO")};
}

// Appends the cost rows of the groups for the current grid row. A group's account and cost object go through
// the table's own checks; the statement's descriptions then stand.
void insereGrupos(ImportacaoXml &m, const std::vector<GrupoCusto> &grupos)
{
    if (grupos.empty())
        return;
    double soma = 0;
    for (const GrupoCusto &g : grupos)
        soma += g.valor;
    std::vector<double> rateios;
    // Turns the order values into shares of the item. Groups of 300 and 100 give 0.75 and 0.25, so
    // an item of 200 is split into 150 and 50. When the order values add up to 0 every share is 0,
    // which avoids the division and leaves the whole item to the last group.
    for (const GrupoCusto &g : grupos)
        rateios.push_back(soma == 0 ? 0 : g.valor / soma);
    const std::vector<double> valores = rateiaValorItem(rateios, valoresLinha(m));
    for (std::size_t i = 0; i < grupos.size(); ++i) {
        const GrupoCusto &g = grupos[i];
        insereLinhaCusto(m, g.material, g.empenho, g.descEmpenho, g.objeto, g.descObjeto, valores[i]);
    }
}

// Any text that is not a whole number gives 0: "", "abc" and "12.5" alike. Leading zeros vanish,
// so "00123" and "123" compare equal in the cost row filters.
qint64 inteiro(const QString &texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

} // namespace

// --- The chosen purchase orders ----------------------------------------------------------------------------

void atualizaMemoOrdemCompra(ImportacaoXml &m)
{
    // Rebuilds the memo from the table alone, so lines that stand only in the memo are lost;
    // atualizaOrdensCompra is the routine that merges the two. The year goes through qint64 so
    // that a stored 2024.0 is written as "2024".
    auto &t = m.RxMemoryOrdemCompra;
    QStringList linhas;
    for (int i = 0; i < t.RecordCount(); ++i)
        linhas << QStringLiteral("%1/%2")
                      .arg(qint64(numero(t.valueAt(i, campo(t, "ANO_ORDEM_COMPRA")))))
                      .arg(t.valueAt(i, campo(t, "NUMERO_ORDEM_COMPRA")).toString());
    m.Memo_OrdemCompra = linhas;
}

// Cuts by position: the first four characters are the year and the text from the sixth on is the
// number, so "2024/123" gives 2024 and 123. A part that is not a number becomes 0. An empty result
// means that no order was found or that its NUMERO_ORDEM is empty.
QString retornaNumeroOrdem(const QString &ordem)
{
    const qint64 ano = inteiro(ordem.left(4));
    const qint64 num = inteiro(ordem.mid(5));
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT NUMERO_ORDEM FROM KORVA_MAT.ORDEM_COMPRA WHERE ANO_ORDEM_COMPRA = :ANO AND NUMERO_ORDEM_COMPRA = :NUMERO"),
                                            {{QStringLiteral("ANO"), ano}, {QStringLiteral("NUMERO"), num}});
    return r.isEmpty() ? QString() : r.value(0, 0).toString();
}

// Sets the flag that selects the statement in aplicaOrdensCompraLinha and the cost source in
// distribuiCustoOrdemCompra. It is cleared first, so an empty memo leaves 0.
void verificaOrdemCompraDireta(ImportacaoXml &m)
{
    m.ordemCompraDireta = 0;
    db::Params p;
    const QString ordens = ordensListadas(m, textoOrdem(QStringLiteral("O")), p);
    if (ordens.isEmpty())
        return;
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT COALESCE(O.DIRETA, 0) FROM KORVA_MAT.ORDEM_COMPRA O WHERE %1 ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA").arg(ordens), p);
    // The first order by year and number decides for the whole list: with 2023/50 direct and
    // 2024/10 not, the result is 1.
    m.ordemCompraDireta = !r.isEmpty() && r.value(0, 0).toInt() == 1 ? 1 : 0;
}

// Builds the lookup without running it. CODIGO_EMPRESA is needed by OrdemEmAberto and FORNECEDOR
// by the supplier-group condition; adicionaOrdemCompra takes over the same parameters, so a new
// one here also reaches its statement. In the pending value, a line of 10 units with 4 received at
// 5.00 counts 30.00.
Pesquisa pesquisaOrdensCompra(const ImportacaoXml &m, const QDate &dataEntrada)
{
    Q_UNUSED(dataEntrada); // the currency index of the orders' values is not kept by the stand-in
    return {QStringLiteral("SELECT SUBSTR(%1, 1, 12) \"Ordem Compra\", O.NUMERO_ORDEM \"Documento\", O.DATA_EMISSAO \"Data\", "
                           "       O.PREVISAO_ENTREGA \"Previsão Entrega\", O.VALOR_TOTAL \"Valor\", "
                           "       (SELECT SUM((COALESCE(L.QUANTIDADE, 0) - COALESCE(L.QUANTIDADE_RECEBIDA, 0)) * COALESCE(L.VALOR_UNITARIO, 0)) "
                           "          FROM KORVA_MAT.ITEM_COMPRA L WHERE L.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA "
                           "           AND L.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA) \"Vr.Pendente\" "
                           "  FROM KORVA_MAT.ORDEM_COMPRA O JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR "
                           " WHERE %2 AND %3 "
                           " ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA")
                .arg(textoOrdem(QStringLiteral("O")), QString::fromLatin1(OrdemEmAberto),
                     internal::condicaoGrupoFornecedor(QStringLiteral("F"), QStringLiteral("FORNECEDOR"))),
            {{QStringLiteral("CODIGO_EMPRESA"), m.CodigoEmpresa}, {QStringLiteral("FORNECEDOR"), m.CNPJEmitente}},
            1};
}

// Checks the typed order before it joins the list. A blank text returns false silently; a
// malformed one, an order that is not open and one of a foreign supplier each show a warning and
// return false. Nothing is changed until all checks have passed.
bool adicionaOrdemCompra(ImportacaoXml &m, const QString &ordem, const QDate &dataEntrada)
{
    if (ordem.trimmed().isEmpty())
        return false;
    const auto chave = anoNumero(ordem);
    const QString texto = ordem.trimmed();
    const auto recusaEmAberto = [&] {
        avisa(QStringLiteral("A Ordem de Compra %1 não está em aberto para a empresa!").arg(texto));
        return false;
    };
    if (!chave)
        return recusaEmAberto();
    // The lookup's own statement, narrowed to the chosen order: what it does not list is not added.
    const Pesquisa lista = pesquisaOrdensCompra(m, dataEntrada);
    db::Params p;
    for (const auto &[nome, valor] : lista.parametros)
        p.set(nome, valor);
    p.set(QStringLiteral("ANO"), chave->first);
    p.set(QStringLiteral("NUMERO"), chave->second);
    // The supplier-group condition stands in the SELECT list here and not in the WHERE clause, so
    // that an open order of another supplier is still found and can be refused with its own
    // message.
    const db::ResultSet aberta = conexao().query(
        QStringLiteral("SELECT O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.CODIGO_EMPENHO, "
                       "       CASE WHEN %1 THEN 1 ELSE 0 END DO_GRUPO "
                       "  FROM KORVA_MAT.ORDEM_COMPRA O JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = O.CODIGO_FORNECEDOR "
                       " WHERE O.ANO_ORDEM_COMPRA = :ANO AND O.NUMERO_ORDEM_COMPRA = :NUMERO AND %2")
            .arg(internal::condicaoGrupoFornecedor(QStringLiteral("F"), QStringLiteral("FORNECEDOR")), QString::fromLatin1(OrdemEmAberto)),
        p);
    if (aberta.isEmpty())
        return recusaEmAberto();
    if (aberta.value(0, QStringLiteral("DO_GRUPO")).toInt() != 1) {
        avisa(QStringLiteral("A Ordem de Compra %1 não pertence ao fornecedor da nota nem a outro fornecedor do mesmo grupo de CNPJ!").arg(texto));
        return false;
    }
    auto &t = m.RxMemoryOrdemCompra;
    t.Append();
    campo(t, "ANO_ORDEM_COMPRA").SetValue(numero(aberta.value(0, QStringLiteral("ANO_ORDEM_COMPRA"))));
    // Stored as plain integer text, because atualizaMemoOrdemCompra copies it as it stands into
    // the "year/number" line that the SQL compares.
    campo(t, "NUMERO_ORDEM_COMPRA").SetValue(QString::number(qint64(numero(aberta.value(0, QStringLiteral("NUMERO_ORDEM_COMPRA"))))));
    campo(t, "CODIGO_EMPENHO").SetValue(aberta.value(0, QStringLiteral("CODIGO_EMPENHO")));
    t.Post();
    atualizaMemoOrdemCompra(m);
    if (!m.RxMemoryData.IsEmpty())
        atualizaDadosMateriais(m);
    return true;
}

// Removes the current order after a confirmation and rebuilds the memo. It does not recalculate
// the grid: warehouses, flags and cost rows taken from the removed order are not touched here.
bool excluiOrdemCompra(ImportacaoXml &m)
{
    auto &t = m.RxMemoryOrdemCompra;
    if (t.IsEmpty())
        return false;
    if (core::MessageDlg(QStringLiteral("Confirma exclusão do registro selecionado?"), core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
        return false;
    t.Delete();
    atualizaMemoOrdemCompra(m);
    return true;
}

// Merges the table's orders into the memo and then refreshes the grid's materials. With an empty
// table it does nothing, so memo lines typed by hand stay as they are and no refresh takes place.
void atualizaOrdensCompra(ImportacaoXml &m)
{
    auto &t = m.RxMemoryOrdemCompra;
    if (t.IsEmpty())
        return;
    // The list keeps its lines; an order of the table whose text names an existing order is added once.
    QStringList linhas;
    QSet<QString> vistas;
    // Keeps first appearances in order and drops blanks and repeats. A memo of "2024/10", "
    // 2024/10 " merged with table orders 2024/10 and 2024/11 ends as "2024/10", "2024/11",
    // provided the database knows 2024/11. Lines from the memo itself are not looked up.
    const auto junta = [&](const QString &l) {
        const QString s = l.trimmed();
        if (!s.isEmpty() && !vistas.contains(s)) {
            vistas.insert(s);
            linhas << s;
        }
    };
    for (const QString &l : m.Memo_OrdemCompra)
        junta(l);
    for (int i = 0; i < t.RecordCount(); ++i) {
        const QString texto = QStringLiteral("%1/%2")
                                  .arg(qint64(numero(t.valueAt(i, campo(t, "ANO_ORDEM_COMPRA")))))
                                  .arg(t.valueAt(i, campo(t, "NUMERO_ORDEM_COMPRA")).toString());
        if (!retornaNumeroOrdem(texto).isEmpty())
            junta(texto);
    }
    m.Memo_OrdemCompra = linhas;
    atualizaDadosMateriais(m);
}

// Takes the warehouse and the direct-application flag of the current grid row from the chosen
// orders. Without a material or without any order text the row stays untouched.
// `almoxarifadoDaEmpresa` decides whether a warehouse may be overwritten when no line of the
// company's orders was found.
void aplicaOrdensCompraLinha(ImportacaoXml &m, bool almoxarifadoDaEmpresa)
{
    const QString material = m.campoGrade("ProdutoPara").AsString().trimmed();
    if (material.isEmpty() || m.Memo_OrdemCompra.join(QString()).trimmed().isEmpty())
        return;
    verificaOrdemCompraDireta(m);
    db::Params p;
    // Cannot be empty here: the check above made sure that at least one memo line has text, so the
    // condition can go straight into the SQL.
    const QString ordens = ordensListadas(m, textoOrdem(QStringLiteral("I")), p);
    p.set(QStringLiteral("MATERIAL"), material);
    p.set(QStringLiteral("CODIGO_EMPRESA"), m.CodigoEmpresa);
    // DA_EMPRESA: the warehouse found is of the company (a line of the company's orders, whose material's
    // own warehouse is the company's for direct orders); 0 when the material is on none of the lines.
    const QString sql =
        m.ordemCompraDireta == 1
            ? QStringLiteral("SELECT COALESCE(I.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) ALMOXARIFADO, "
                             "       CASE I.TIPO_APLICACAO WHEN 'A' THEN 1 WHEN 'E' THEN 0 ELSE COALESCE(M.APLICACAO_DIRETA, 0) END APLICACAO_DIRETA, "
                             "       1 DA_EMPRESA "
                             "  FROM KORVA_MAT.ITEM_COMPRA I "
                             "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                             "  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = M.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                             " WHERE I.CODIGO_MATERIAL = :MATERIAL AND %1%2 ORDER BY I.ID_ITEM_COMPRA")
                  .arg(ordens,
                       almoxarifadoDaEmpresa ? QStringLiteral(" AND EXISTS (SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA O WHERE O.ANO_ORDEM_COMPRA = I.ANO_ORDEM_COMPRA "
                                                              "AND O.NUMERO_ORDEM_COMPRA = I.NUMERO_ORDEM_COMPRA AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA)")
                                             : QString())
            : QStringLiteral("SELECT COALESCE(L.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) ALMOXARIFADO, "
                             "       CASE WHEN L.ID_ITEM_COMPRA IS NULL THEN COALESCE(M.APLICACAO_DIRETA, 0) WHEN L.TIPO = 2 THEN 1 ELSE 0 END APLICACAO_DIRETA, "
                             "       CASE WHEN L.ID_ITEM_COMPRA IS NULL THEN 0 ELSE 1 END DA_EMPRESA "
                             "  FROM KORVA_MAT.MATERIAL M "
                             "  LEFT JOIN (SELECT I.ID_ITEM_COMPRA, I.CODIGO_MATERIAL, S.TIPO, S.CODIGO_ALMOXARIFADO "
                             "               FROM KORVA_MAT.ITEM_COMPRA I "
                             "               JOIN KORVA_MAT.ORDEM_COMPRA O ON O.ANO_ORDEM_COMPRA = I.ANO_ORDEM_COMPRA "
                             "                    AND O.NUMERO_ORDEM_COMPRA = I.NUMERO_ORDEM_COMPRA AND O.CODIGO_EMPRESA = :CODIGO_EMPRESA "
                             "               LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA "
                             "              WHERE %1) L ON L.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
                             " WHERE M.CODIGO_MATERIAL = :MATERIAL ORDER BY L.ID_ITEM_COMPRA")
                  .arg(ordens);
    // The first row alone is used, and both statements sort by ID_ITEM_COMPRA, so the line with
    // the lowest id wins when the material is on several orders.
    const db::ResultSet r = conexao().query(sql, p);
    auto &g = m.RxMemoryData;
    if (g.State() != dataset::dsEdit && g.State() != dataset::dsInsert)
        g.Edit();
    // Without the company restriction the warehouse is always replaced, by 0 when nothing was
    // found. With it, the row keeps its present warehouse unless the result is marked DA_EMPRESA.
    if (!almoxarifadoDaEmpresa)
        m.campoGrade("CodigoAlmoxarifado").SetValue(r.isEmpty() ? 0.0 : numero(r.value(0, QStringLiteral("ALMOXARIFADO"))));
    else if (!r.isEmpty() && r.value(0, QStringLiteral("DA_EMPRESA")).toInt() == 1)
        m.campoGrade("CodigoAlmoxarifado").SetValue(numero(r.value(0, QStringLiteral("ALMOXARIFADO"))));
    m.campoGrade("AplicacaoDireta").SetValue(r.isEmpty() ? 0 : r.value(0, QStringLiteral("APLICACAO_DIRETA")).toInt());
    g.Post();
    // Comes after the warehouse has been set and posted, because insereLinhaCusto copies
    // CodigoAlmoxarifado from the grid row into each cost row.
    if (m.campoGrade("AplicacaoDireta").Value().toInt() == 1)
        distribuiCustoMaterial(m, double(inteiro(material)));
}

// --- Cost rows -----------------------------------------------------------------------------------------------

double ValoresItemCusto::total() const
{
    using formats::RoundHalfEven;
    // Each part is rounded before the sum, as rateiaValorItem does for every group, so that both
    // sides follow the same rule. The discount is subtracted and the rest added: 100 − 10 + 5 + 3
    // + 2 + 0 gives 100.
    return RoundHalfEven(RoundHalfEven(produtoValor) - RoundHalfEven(desconto) + RoundHalfEven(despesasAcessorias) + RoundHalfEven(frete)
                         + RoundHalfEven(ipi) + RoundHalfEven(icmsStRetido));
}

// Splits the item by shares and returns one amount per share, in the same order. The last share is
// not read, since that group gets the remainder: a single group receives the whole total whatever
// its share, and shares of 0 and 0 on an item of 100 give 0 and 100.
std::vector<double> rateiaValorItem(const std::vector<double> &rateios, const ValoresItemCusto &v)
{
    using formats::RoundHalfEven;
    std::vector<double> valores;
    if (rateios.empty())
        return valores;
    double dados = 0;
    for (std::size_t i = 0; i + 1 < rateios.size(); ++i) {
        const double r = rateios[i];
        const double valor = RoundHalfEven(RoundHalfEven(r * v.produtoValor) - RoundHalfEven(r * v.desconto) + RoundHalfEven(r * v.despesasAcessorias)
                                           + RoundHalfEven(r * v.frete) + RoundHalfEven(r * v.ipi) + RoundHalfEven(r * v.icmsStRetido));
        valores.push_back(valor);
        dados += valor;
    }
    // The last group takes what the others leave: the rows add up to the item.
    valores.push_back(RoundHalfEven(v.total() - dados));
    return valores;
}

// Appends one cost row that takes id_item and warehouse from the current grid row, so the grid
// must stand on the item the cost belongs to. A description passed as nullopt leaves the field as
// the code's own check filled it; one that is given replaces it, even when empty.
void insereLinhaCusto(ImportacaoXml &m, const QVariant &material, double conta, const std::optional<QString> &descricaoConta, double objeto,
                      const std::optional<QString> &descricaoObjeto, double valor)
{
    auto &d = m.RxMDistribuicaoCusto;
    d.Append();
    try {
        campo(d, "Valor").SetValue(0.0);
        campo(d, "id_item").SetValue(m.campoGrade("id_item").Value());
        campo(d, "ProdutoPara").SetValue(material);
        campo(d, "CodigoAlmoxarifado").SetValue(m.campoGrade("CodigoAlmoxarifado").Value());
        campo(d, "CodigoContaContabil").SetValue(conta); // its check brings the description
        // Has to follow the account code: the check of the code writes the same description field
        // and would overwrite a text set earlier. The cost object below follows the same order.
        if (descricaoConta)
            campo(d, "ContaContabil").SetValue(*descricaoConta);
        // A group without a cost object leaves the code unset, so that 0 is not looked up as if it
        // were an object.
        if (objeto > 0)
            campo(d, "CodigoObjetoCusto").SetValue(QString::number(qint64(objeto)));
        if (descricaoObjeto)
            campo(d, "ObjetoCusto").SetValue(*descricaoObjeto);
        campo(d, "Valor").SetValue(valor);
        d.Post();
    } catch (...) {
        // A refused row is not left behind half filled; the rows before it stay.
        d.Cancel();
        throw;
    }
}

// Creates the cost rows of a material that has none yet, and leaves the cost table filtered on
// that material for the caller.
void distribuiCustoMaterial(ImportacaoXml &m, double material)
{
    auto &d = m.RxMDistribuicaoCusto;
    const QString codigo = QString::number(qint64(material));
    d.SetFiltered(false);
    // The filter is switched off while its condition is replaced and then switched on again. Codes
    // are compared as integers, so "00123" in a row matches material 123.
    d.OnFilterRecord = [codigo = qint64(material)](dataset::DataSet &t) { return inteiro(t.FieldByName(QStringLiteral("ProdutoPara")).AsString()) == codigo; };
    d.SetFiltered(true);
    // With the filter on, this asks whether the material already has rows. Existing ones, typed or
    // distributed before, are kept, and a repeated call does not double them.
    if (!d.IsEmpty())
        return;
    insereGrupos(m, gruposCusto(m, codigo, FonteCusto::PorAplicacaoDaLinha));
}

// Distributes the cost of all directly applied grid rows in one pass.
void distribuiCustoOrdemCompra(ImportacaoXml &m)
{
    auto &d = m.RxMDistribuicaoCusto;
    // The filter goes off first so that the emptiness test covers the whole table and not just one
    // material's rows: a single existing cost row stops the distribution. It stays off afterwards.
    d.SetFiltered(false);
    if (!d.IsEmpty() || m.Memo_OrdemCompra.join(QString()).trimmed().isEmpty())
        return;
    // Relies on the flag from the last verificaOrdemCompraDireta; it is not worked out again here,
    // so a changed order list needs that call first.
    const FonteCusto fonte = m.ordemCompraDireta == 1 ? FonteCusto::CustoDaOrdemDireta : FonteCusto::SolicitacaoDaLinha;
    auto &g = m.RxMemoryData;
    const int atual = g.RecNo();
    // RecNo counts from 1, unlike the row index of valueAt, which starts at 0. The record is
    // really moved because insereGrupos reads values, id_item and warehouse from the current one;
    // the former position is restored after the loop.
    for (int row = 1; row <= g.RecordCount(); ++row) {
        g.SetRecNo(row);
        if (m.campoGrade("AplicacaoDireta").Value().toInt() != 1)
            continue;
        insereGrupos(m, gruposCusto(m, QString::number(inteiro(m.campoGrade("ProdutoPara").AsString())), fonte));
    }
    if (atual >= 1 && atual <= g.RecordCount())
        g.SetRecNo(atual);
}

// Narrows the cost table to the material of the current grid row. For an empty grid or a row
// without direct application it returns false and leaves the previous filter in place.
bool exibeDistribuicaoLinha(ImportacaoXml &m)
{
    if (m.RxMemoryData.IsEmpty() || m.campoGrade("AplicacaoDireta").Value().toInt() != 1)
        return false;
    auto &d = m.RxMDistribuicaoCusto;
    d.SetFiltered(false);
    const qint64 codigo = inteiro(m.campoGrade("ProdutoPara").AsString());
    d.OnFilterRecord = [codigo](dataset::DataSet &t) { return inteiro(t.FieldByName(QStringLiteral("ProdutoPara")).AsString()) == codigo; };
    d.SetFiltered(true);
    return true;
}

// Starts a cost row by hand, linked to the current grid row and with value 0; account and cost
// object are left to be filled in. A failure while filling cancels the new row and passes the
// error on.
bool incluiDistribuicao(ImportacaoXml &m)
{
    if (m.RxMemoryData.IsEmpty())
        return false;
    auto &d = m.RxMDistribuicaoCusto;
    d.Append();
    try {
        campo(d, "Valor").SetValue(0.0);
        campo(d, "id_item").SetValue(m.campoGrade("id_item").Value());
        campo(d, "ProdutoPara").SetValue(m.campoGrade("ProdutoPara").Value());
        campo(d, "CodigoAlmoxarifado").SetValue(m.campoGrade("CodigoAlmoxarifado").Value());
        d.Post();
    } catch (...) {
        d.Cancel();
        throw;
    }
    return true;
}

bool excluiDistribuicao(ImportacaoXml &m)
{
    auto &d = m.RxMDistribuicaoCusto;
    if (d.IsEmpty())
        return false;
    d.Delete();
    return true;
}

// Checks an account and puts its description into the current cost row. An empty account or "0" is
// accepted without a lookup and leaves the description alone. The account must belong to the
// company or to a company that has it as a branch in KORVA_FIS.FILIAL.
bool defineContaContabilCusto(ImportacaoXml &m, const QString &conta)
{
    const QString c = conta.trimmed();
    if (c.isEmpty() || c == QLatin1String("0"))
        return true;
    const db::ResultSet r = conexao().query(
        QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA "
                       "   AND (CODIGO_EMPRESA = :EMPRESA OR CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"),
        {{QStringLiteral("CONTA"), c}, {QStringLiteral("EMPRESA"), m.CodigoEmpresa}});
    if (r.isEmpty()) {
        // A refusal is reported in one of three ways: through the recusaCusto callback if one is
        // set, as an exception in the multi-CT-e batch, or else in a message box. The first and
        // the last return false, so the caller has to check the result.
        if (m.recusaCusto) {
            m.recusaCusto(QStringLiteral("Conta Contábil não existe!"));
            return false;
        }
        if (entry_invoice::vImportacaoMultiCTe)
            throw core::Error(QStringLiteral("Conta Contábil não existe!"));
        core::MessageBox(QStringLiteral("Conta Contábil não existe!"), QStringLiteral(".:: Informação ::."), core::MB_ICONINFORMATION);
        return false;
    }
    auto &d = m.RxMDistribuicaoCusto;
    // The row is put into edit mode if needed but not posted here; that is left to the caller, as
    // when insereLinhaCusto is still filling it.
    if (d.State() != dataset::dsEdit && d.State() != dataset::dsInsert)
        d.Edit();
    campo(d, "ContaContabil").SetValue(r.value(0, 0));
    return true;
}

// Counterpart of defineContaContabilCusto for the cost object, with a different refusal: an
// unknown object raises an error even when the callback was called, so there is no result to
// check. The code is compared as text, so letters find no object instead of failing in a number
// conversion.
void defineObjetoCustoCusto(ImportacaoXml &m, const QString &objeto)
{
    const QString o = objeto.trimmed();
    if (o.isEmpty())
        return;
    const db::ResultSet r = conexao().query(QStringLiteral("SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO WHERE CAST(CODIGO_OBJETO_CUSTO AS VARCHAR(20)) = :OBJETO"),
                                            {{QStringLiteral("OBJETO"), o}});
    if (r.isEmpty()) {
        if (m.recusaCusto)
            m.recusaCusto(QStringLiteral("Objeto de Custo não existe!"));
        throw core::Error(QStringLiteral("Objeto de Custo não existe!"));
    }
    auto &d = m.RxMDistribuicaoCusto;
    if (d.State() != dataset::dsEdit && d.State() != dataset::dsInsert)
        d.Edit();
    campo(d, "ObjetoCusto").SetValue(r.value(0, 0));
}

} // namespace korva::xml_import
