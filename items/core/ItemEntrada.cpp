/*
 * Decides what happens when a value of an entry-invoice item is edited, and gathers the stored
 * rows from which its unit cost is worked out. ValorLembrado tells whether a visit to an edit
 * changed the value; that answer picks the release boxes to reset, the steps to run and the flags
 * of the recalculation. These decisions are pure functions that return what the window has to do,
 * while the functions taking a Connection run the SQL. The cost part first finds the chain of
 * complement invoices through their number, series and partner, then collects one row of the
 * material per invoice, newest first.
 */
#include "items/core/ItemEntrada.h"

#include "platform/db/Connection.h"

#include <algorithm>
#include <map>

namespace korva::items {

using db::Params;
using db::ParamType;

namespace {

// Null becomes 0, so empty columns and a SUM over no rows can go straight into the arithmetic.
double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

bool marcado(const QVariant &v)
{
    // Compared as trimmed text, so a flag matches whether it arrives as the number 1 or as the
    // text "1 "; null and any other value count as unmarked.
    return !v.isNull() && v.toString().trimmed() == QLatin1String("1");
}

} // namespace

// --- Remember on entering, compare on leaving -------------------------------------------------------------

void ValorLembrado::captura(const QVariant &valor)
{
    // Setting both sides equal makes mudou() false until an edit is really left with another
    // value.
    old = novo = numero(valor);
}

void ValorLembrado::entra(const QVariant &valor)
{
    // Only the old side is taken here; novo still holds the value of an earlier visit, so mudou()
    // means something for this visit only after sai(). Entering at 10 and leaving at 12 gives
    // true, leaving at 10 gives false.
    old = numero(valor);
}

bool ValorLembrado::sai(const QVariant &valor)
{
    novo = numero(valor);
    return mudou();
}

// --- Release boxes and value exits -------------------------------------------------------------------------

QString ColunaLiberacao(CheckLiberacao check)
{
    // There is no default case, so the compiler can warn when a new box is added without its
    // column; the empty string after the switch is reached only by a value outside the
    // enumeration.
    switch (check) {
    case CheckLiberacao::BaseIcms: return QStringLiteral("TRIBUTACAO_ALTERADA_MANUAL");
    case CheckLiberacao::Icms: return QStringLiteral("LIBERADO_VALOR_ICMS_NFE1");
    case CheckLiberacao::Desoneracao: return QStringLiteral("LIBERA_VALOR_DESONERACAO1");
    case CheckLiberacao::Ipi: return QStringLiteral("LIBERADO_VALOR_IPI_NFE1");
    case CheckLiberacao::Pis: return QStringLiteral("LIBERADO_VALOR_PIS_NFE1");
    case CheckLiberacao::Cofins: return QStringLiteral("LIBERADO_VALOR_COFINS_NFE1");
    case CheckLiberacao::Iss: return QStringLiteral("LIBERADO_VALOR_ISS1");
    }
    return QString();
}

QString ColunaCampoValor(CampoValor campo)
{
    switch (campo) {
    case CampoValor::ValorUnitario: return QStringLiteral("VALOR_UNITARIO_ITEM");
    case CampoValor::PercentualDesconto: return QStringLiteral("PERCENTUAL_DESCONTO_ITEM");
    case CampoValor::ValorDesconto: return QStringLiteral("VALOR_DESCONTO_ITEM");
    case CampoValor::ValorMercadoria: return QStringLiteral("VALOR_MERCADORIA");
    case CampoValor::ValorIpi: return QStringLiteral("VALOR_IPI");
    case CampoValor::Frete: return QStringLiteral("VALOR_FRETE");
    case CampoValor::Quantidade: return QStringLiteral("QUANTIDADE_CONVERSAO");
    }
    return QString();
}

std::vector<CheckLiberacao> ChecksReiniciadosPorCampo(CampoValor campo)
{
    using C = CheckLiberacao;
    // Desoneracao is reset by a new unit value alone. Leaving the IPI value resets just the ICMS
    // and IPI boxes, the same taxes FlagsSaidaCampoValor touches for that edit, so the two
    // functions have to be changed together.
    switch (campo) {
    case CampoValor::ValorUnitario: return {C::BaseIcms, C::Icms, C::Ipi, C::Cofins, C::Pis, C::Iss, C::Desoneracao};
    case CampoValor::ValorIpi: return {C::BaseIcms, C::Icms, C::Ipi};
    default: return {C::BaseIcms, C::Icms, C::Ipi, C::Cofins, C::Pis, C::Iss};
    }
}

FlagsRecalculo FlagsSaidaCampoValor(CampoValor campo, bool mudou, const std::function<bool(CheckLiberacao)> &marcado)
{
    using C = CheckLiberacao;
    FlagsRecalculo f;
    // An unchanged value lets no base be rebuilt, the ICMS base included.
    f.atualizaBase = mudou && !marcado(C::BaseIcms);
    // Value flags do not look at mudou: leaving an edit unchanged with no box marked keeps the
    // ICMS base as it is (atualizaBase false) but still recomputes the ICMS value from it
    // (atualizaValorImposto true).
    f.atualizaValorImposto = !marcado(C::Icms);
    // The IPI base has no release box of its own, so the change alone decides; the same holds for
    // the PIS/COFINS and ISS bases below.
    f.atualizaBaseIpi = mudou;
    f.atualizaValorIpi = !marcado(C::Ipi);
    // The IPI value does not lead to PIS, COFINS or ISS being redone; their flags keep the
    // defaults of FlagsRecalculo.
    if (campo == CampoValor::ValorIpi)
        return f;
    f.atualizaBasePisCofins = mudou;
    f.atualizaBaseIss = mudou;
    f.atualizaValorPis = !marcado(C::Pis);
    f.atualizaValorCofins = !marcado(C::Cofins);
    f.atualizaValorIss = !marcado(C::Iss);
    return f;
}

PassosSaidaCampoValor PassosSaida(CampoValor campo, bool mudou, bool estoque)
{
    PassosSaidaCampoValor p;
    switch (campo) {
    case CampoValor::ValorUnitario:
    case CampoValor::PercentualDesconto:
    case CampoValor::Quantidade:
        p.valorTotalItem = p.valorTotal = p.valorUnitario = true;
        break;
    case CampoValor::ValorDesconto:
        // This is the one edit whose steps depend on mudou: passing through the discount without
        // changing it recomputes nothing, while the other edits run their steps on every exit.
        p.configuraDesconto = p.valorTotalItem = p.valorTotal = p.valorUnitario = mudou;
        break;
    case CampoValor::ValorMercadoria:
        // The goods value is what was just typed, so valorTotalItem stays false and the entry is
        // not recomputed. The unit cost and the unit value derived from it follow only for a
        // category that moves stock.
        p.valorTotal = true;
        p.valorUnitario = p.valorUnitarioItem = estoque;
        break;
    case CampoValor::ValorIpi:
    case CampoValor::Frete:
        // Freight and IPI leave the goods value alone and act only on the line total and the unit
        // cost.
        p.valorTotal = p.valorUnitario = true;
        break;
    }
    return p;
}

// --- Quantity and header discount ----------------------------------------------------------------------------

double FatorConversaoCompra(db::Connection &c, const QString &codigoMaterial, const QString &unidade)
{
    Params p;
    p.set(QStringLiteral("cod_material"), codigoMaterial, ParamType::String);
    p.set(QStringLiteral("unidade"), unidade, ParamType::String);
    // A null factor comes back as 0, not as an error, so a caller that divides by it has to test
    // for 0 first.
    return numero(c.scalar(QStringLiteral("SELECT /*PRG #1757*/ KORVA_MAT.F_FATOR_CONVERSAO_COMPRA(:cod_material, :unidade) FROM DUAL"), p));
}

QString UnidadeCompraProposta(db::Connection &c, double sequencialNota, const QString &codigoMaterial)
{
    Params p;
    p.set(QStringLiteral("N"), sequencialNota, ParamType::Float);
    p.set(QStringLiteral("M"), codigoMaterial, ParamType::String);
    const QVariant v = c.scalar(QStringLiteral("SELECT /*PRG #1757*/ KORVA_MAT.F_UNIDADE_COMPRA(:N, :M) FROM DUAL"), p);
    // Null and blank both end as an empty string, so the caller has a single test for "no
    // proposal".
    return v.isNull() ? QString() : v.toString().trimmed();
}

double SomaDescontosItens(db::Connection &c, double sequencialNota, double sequencialItem)
{
    Params p;
    p.set(QStringLiteral("N"), sequencialNota, ParamType::Float);
    p.set(QStringLiteral("I"), sequencialItem, ParamType::Float);
    // With :I = 0, as for an item that has no key yet, the first half of the OR keeps all rows.
    // For items 1, 2 and 3 with discounts 5, null and 7, excluding item 3 gives 5 and passing 0
    // gives 12.
    return numero(c.scalar(QStringLiteral("SELECT SUM(COALESCE(VALOR_DESCONTO_ITEM, 0)) FROM KORVA_MAT.ITEM_ENTRADA "
                                          "WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND (:I = 0 OR SEQUENCIAL_ITEM_ENTRADA <> :I)"),
                           p));
}

CampoDescontoNota ConfiguraCampoDesconto(double somaOutrosItens, double descontoItem, bool gravar)
{
    CampoDescontoNota r;
    // The other items come from the database and descontoItem from the caller, so a discount not
    // yet stored counts too. Others 5 plus this item's 7 give 12: the header edit is disabled and,
    // with gravar, DESCONTOS becomes 12. A sum of 0 with gravar writes 0 to the header; without
    // gravar descontos stays empty, meaning leave it alone.
    const double soma = somaOutrosItens + descontoItem;
    r.habilitado = soma == 0;
    if (gravar)
        r.descontos = soma;
    return r;
}

// --- Direct application ---------------------------------------------------------------------------------------

AplicacaoDireta AvaliaAplicacaoDireta(const QString &tipoMaterial, bool caixaMarcada, int aplicacaoDiretaMaterial, bool emOrdemCompraNota,
                                      bool editando)
{
    AplicacaoDireta r;
    const QString tipo = tipoMaterial.trimmed().toUpper();
    // The refusal comes first and looks at neither editando nor the purchase order: a checked box
    // on a product is refused in any state. An unchecked one falls through to Nenhuma.
    if (tipo == QLatin1String("P") && caixaMarcada) {
        r.acao = AplicacaoDireta::Acao::Recusa;
        r.mensagem = QStringLiteral("ATENÇÃO! Não é possível selecionar a opção Aplicação Direta pois se trata de um produto e Aplicação Direta "
                                    "somente é permitido para Material e Serviço. Por favor verifique.");
    } else if (tipo == QLatin1String("M") && !emOrdemCompraNota && editando) {
        // Setting 1 on the material checks and locks the box, any other setting leaves the choice
        // to the user. When the material is on an order of the invoice this branch is skipped and
        // the box stays as it stands.
        r.acao = aplicacaoDiretaMaterial == 1 ? AplicacaoDireta::Acao::MarcaEBloqueia : AplicacaoDireta::Acao::Habilita;
    }
    return r;
}

bool MaterialEmOrdemCompraNota(db::Connection &c, double sequencialNota, const QString &codigoMaterial)
{
    Params p;
    p.set(QStringLiteral("N"), sequencialNota, ParamType::Float);
    p.set(QStringLiteral("M"), codigoMaterial, ParamType::String);
    // Only the existence of a row counts, so the join may return several without harm. An order is
    // identified by number and year together; joining on the number alone would match orders of
    // other years.
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.V_ORDEM_COMPRA_ENTREGUE O JOIN KORVA_MAT.ITEM_COMPRA IC "
                                   "ON IC.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA AND IC.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA "
                                   "WHERE IC.APROVADO = 1 AND IC.CODIGO_MATERIAL = :M AND O.SEQUENCIAL_NOTA_ENTRADA = :N"),
                    p)
                .isEmpty();
}

CliqueAplicacaoDireta AvaliaCliqueAplicacaoDireta(bool marcada, int linhasDistribuicao, bool janelaVisivel, bool novo, int objetoCustoCategoria)
{
    CliqueAplicacaoDireta r;
    // Tested before the category, so existing rows block the click even where the category asks
    // for a distribution. Two rows in a visible window that is not preparing a new item refuse it;
    // the same two rows with novo true go on to the cases below.
    if (linhasDistribuicao > 0 && janelaVisivel && !novo) {
        r.recusado = true;
        r.mensagem = QStringLiteral("Não é possível desabilitar esta opção, pois existe uma ou mais distribuições financeiras relacionadas !");
        return r;
    }
    // Here the state of the box is not consulted: the tab is shown, detalhesAbertos stays false
    // and no deletion is requested.
    if (objetoCustoCategoria != 0) {
        r.mostraDistribuicao = true;
        return r;
    }
    r.mostraDistribuicao = marcada;
    r.detalhesAbertos = marcada;
    // This is just a request; nothing is deleted until the caller runs ExcluiDistribuicaoItem.
    r.excluiDistribuicao = !marcada;
    return r;
}

int ExcluiDistribuicaoItem(db::Connection &c, double sequencialNota, const QString &codigoMaterial, double codigoAlmoxarifado)
{
    // Distribution rows carry invoice, material and warehouse but no item key, so items that agree
    // in all three share the same rows. No transaction is opened here; the caller decides what the
    // deletion belongs to.
    return c.execute(QStringLiteral("DELETE FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND CODIGO_MATERIAL = :M "
                                 "AND CODIGO_ALMOXARIFADO = :A"),
                  Params{}
                      .set(QStringLiteral("N"), sequencialNota, ParamType::Float)
                      .set(QStringLiteral("M"), codigoMaterial, ParamType::String)
                      .set(QStringLiteral("A"), codigoAlmoxarifado, ParamType::Float));
}

std::optional<LoteAplicacaoMaterial> LeLoteAplicacaoMaterial(db::Connection &c, const QString &codigoMaterial, int aplicacaoDiretaItem)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1757*/ UTILIZA_LOTE_VALIDADE, TIPO_MATERIAL, COALESCE(APLICACAO_DIRETA, 0) "
                                                   "FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M"),
                                    Params{}.set(QStringLiteral("M"), codigoMaterial, ParamType::String));
    // An unknown material gives nothing at all, which the caller can tell from a known material
    // without lot control.
    if (r.isEmpty())
        return std::nullopt;
    LoteAplicacaoMaterial l;
    l.utilizaLoteValidade = r.value(0, 0).toString();
    l.tipoMaterial = r.value(0, 1).toString();
    l.mostraLote = l.utilizaLoteValidade.trimmed().toUpper() == QLatin1String("S");
    // "S" means two things here: in the lot column it turns lot control on, in the type column it
    // marks a service. A service with item value 0 becomes 1 and its box is disabled; a material
    // with item value 0 keeps 0 and its box stays enabled.
    l.aplicacaoDireta = l.tipoMaterial.trimmed().toUpper() == QLatin1String("S") ? 1 : aplicacaoDiretaItem;
    l.caixaAplicacaoHabilitada = l.aplicacaoDireta != 1;
    return l;
}

// --- Unit cost over the chain of complement invoices --------------------------------------------------------

CabecalhoNotaCusto LeCabecalhoNotaCusto(db::Connection &c, double sequencialNota)
{
    const db::ResultSet r = c.query(QStringLiteral("SELECT CODIGO_EMPRESA, TOTAL_PRODUTOS, DESCONTOS, DESPESAS_ACESSORIAS, FRETE "
                                                   "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                    Params{}.set(QStringLiteral("N"), sequencialNota, ParamType::Float));
    CabecalhoNotaCusto h;
    // An invoice that is not found gives a header of zeros, company included, so codigoEmpresa = 0
    // is the sign of a missing invoice.
    if (r.isEmpty())
        return h;
    h.codigoEmpresa = numero(r.value(0, 0));
    h.totalProdutos = numero(r.value(0, 1));
    h.descontos = numero(r.value(0, 2));
    h.despesasAcessorias = numero(r.value(0, 3));
    h.frete = numero(r.value(0, 4));
    return h;
}

namespace {

// The partner of an invoice by its category's return flag: the client of a return, else the supplier.
QString parceiro(const char *alias)
{
    // Needs a category joined as C in the statement that uses it. Both sides of the comparison use
    // the same C, so a client is compared with a client and a supplier with a supplier; without a
    // category row COALESCE gives 0 and the supplier is used.
    return QStringLiteral("CASE WHEN COALESCE(C.DEVOLUCAO, 0) = 0 THEN %1.CODIGO_FORNECEDOR ELSE %1.CODIGO_CLIENTE END").arg(QLatin1String(alias));
}

// The next invoice of the chain from `chave`: forward the complement that names it, backward the invoice
// it names; the same partner either way.
std::optional<double> vizinha(db::Connection &c, double chave, bool adiante)
{
    // If invoice 120 names 100 in NOTA_COMPLEMENTO, going forward from 100 finds 120 and going
    // backward from 120 finds 100. The series is part of the link because a number alone does not
    // identify an invoice.
    const QString liga = adiante ? QStringLiteral("NE2.NOTA_COMPLEMENTO = NE.NOTA_ENTRADA AND NE2.SERIE_COMPLEMENTO = NE.SERIE")
                                 : QStringLiteral("NE2.NOTA_ENTRADA = NE.NOTA_COMPLEMENTO AND NE2.SERIE = NE.SERIE_COMPLEMENTO");
    const QString sql = QStringLiteral("SELECT /*PRG #1757*/ NE2.SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA NE "
                                       "JOIN KORVA_MAT.NOTA_ENTRADA NE2 ON %1 "
                                       "LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA "
                                       "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :K AND %2 = %3 "
                                       "ORDER BY NE2.SEQUENCIAL_NOTA_ENTRADA")
                            .arg(liga, parceiro("NE2"), parceiro("NE"));
    // When several invoices qualify, the order by key makes the lowest one the neighbour, so
    // repeated walks take the same path.
    const db::ResultSet r = c.query(sql, Params{}.set(QStringLiteral("K"), chave, ParamType::Float));
    if (r.isEmpty())
        return std::nullopt;
    return numero(r.value(0, 0));
}

// The columns of a cost row, and the row read from them.
const QString kColunasCusto = QStringLiteral(
    "I.VALOR_MERCADORIA, I.VALOR_DESCONTO_ITEM, N.TOTAL_PRODUTOS, N.DESCONTOS, N.DESPESAS_ACESSORIAS, "
    "I.VALOR_FRETE, I.IPI, I.VALOR_IPI, I.CREDITA_IPI, I.ICMS, I.REDUCAO_ICMS, I.CREDITA_ICMS, I.VALOR_PIS_NFE, I.CREDITA_PIS, "
    "I.VALOR_COFINS_NFE, I.CREDITA_COFINS, I.VALOR_ICMS_ST, I.VALOR_ICMS_ST_RETIDO, I.CREDITA_ICMS_ST, "
    "I.VALOR_DIFERENCIAL_ALIQUOTA, I.QUANTIDADE_UND ");

ItemCusto itemCusto(const QVector<QVariant> &linha)
{
    // Reads by position, so the indexes 0 to 20 must follow the order of kColunasCusto. value()
    // gives a null QVariant past the end of the row, which becomes 0 or unmarked.
    const auto v = [&](int i) { return linha.value(i); };
    ItemCusto it;
    it.valorMercadoria = numero(v(0));
    it.valorDescontoItem = numero(v(1));
    it.totalProdutosNota = numero(v(2));
    it.descontosNota = numero(v(3));
    it.despesasAcessoriasNota = numero(v(4));
    it.valorFrete = numero(v(5));
    it.ipi = numero(v(6));
    it.valorIpi = numero(v(7));
    it.creditaIpi = marcado(v(8));
    it.icms = numero(v(9));
    it.reducaoIcms = numero(v(10));
    it.creditaIcms = marcado(v(11));
    it.valorPis = numero(v(12));
    it.creditaPis = marcado(v(13));
    it.valorCofins = numero(v(14));
    it.creditaCofins = marcado(v(15));
    it.valorIcmsSt = numero(v(16));
    it.valorIcmsStRetido = numero(v(17));
    it.creditaIcmsSt = marcado(v(18));
    it.valorDiferencialAliquota = numero(v(19));
    it.quantidadeUnd = numero(v(20));
    return it;
}

std::optional<ItemCusto> linhaCusto(db::Connection &c, double chave, const QString &material, const QVariant &item = QVariant())
{
    const db::ResultSet r = c.query(
        QStringLiteral("SELECT /*PRG #1757*/ ") + kColunasCusto +
            QStringLiteral("FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                           "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :K AND I.CODIGO_MATERIAL = :M AND (:I IS NULL OR I.SEQUENCIAL_ITEM_ENTRADA = :I) "
                           "ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
        Params{}.set(QStringLiteral("K"), chave, ParamType::Float).set(QStringLiteral("M"), material, ParamType::String).set(QStringLiteral("I"), item, ParamType::Float));
    if (r.isEmpty())
        return std::nullopt;
    return itemCusto(r.row(0));
}

// Every cost row of one invoice in item order, with the item's key and material after the row's columns.
void linhasCustoNota(db::Connection &c, double chave, const std::function<void(double item, const QString &material, const ItemCusto &)> &cada)
{
    // The item key and the material sit at 21 and 22, right after the 21 cost columns. Adding a
    // column to kColunasCusto shifts both, and the indexes read in the callback must move with it.
    c.forEachRow(QStringLiteral("SELECT /*PRG #1757*/ ") + kColunasCusto +
                     QStringLiteral(", I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL "
                                    "FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
                                    "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :K ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"),
                 Params{}.set(QStringLiteral("K"), chave, ParamType::Float),
                 [&](const QVector<QVariant> &r) { cada(numero(r.value(21)), r.value(22).toString(), itemCusto(r)); });
}

// The keys of the chain of an invoice: forward to the newest complement, then back from it.
std::vector<double> cadeiaNotas(db::Connection &c, double sequencialNota)
{
    // The result includes the starting key, so back() has an element even without complements.
    // Starting at 20 in a chain 10, 20, 30, the first walk gives 20, 30 and the second, from 30,
    // gives 30, 20, 10.
    const std::vector<double> adiante = PercorreCadeiaNotas(sequencialNota, [&](double k) { return vizinha(c, k, true); });
    return PercorreCadeiaNotas(adiante.back(), [&](double k) { return vizinha(c, k, false); });
}

} // namespace

std::vector<ItemCusto> CadeiaCustoItem(db::Connection &c, double sequencialNota, const QString &codigoMaterial, const ItemCusto &atual)
{
    const std::vector<double> cadeia = cadeiaNotas(c, sequencialNota);
    std::vector<ItemCusto> linhas;
    for (double chave : cadeia) {
        // The starting invoice is never read from the table, because the window may hold changes
        // that are not stored yet.
        if (chave == sequencialNota)
            linhas.push_back(atual);
        else if (const std::optional<ItemCusto> linha = linhaCusto(c, chave, codigoMaterial))
            linhas.push_back(*linha);
    }
    return linhas;
}

std::optional<ItemCusto> LinhaCustoItem(db::Connection &c, double sequencialNota, const QString &codigoMaterial, double sequencialItem)
{
    return linhaCusto(c, sequencialNota, codigoMaterial, sequencialItem);
}

std::vector<std::optional<std::vector<ItemCusto>>> CadeiasCustoItens(db::Connection &c, double sequencialNota,
                                                                      const std::vector<std::pair<double, QString>> &itens)
{
    // Results keep the position of the request: cadeias[i] belongs to itens[i] and is empty until
    // a row for it is found.
    std::vector<std::optional<std::vector<ItemCusto>>> cadeias(itens.size());
    if (itens.empty())
        return cadeias;
    // The chain is the invoice's, whatever the material: walked once. Each invoice of it is read once.
    const std::vector<double> cadeia = cadeiaNotas(c, sequencialNota);
    std::map<std::pair<double, QString>, ItemCusto> proprias; // (item, material) of the invoice itself
    // Keyed by item and material together, so a pair whose material does not fit the item finds
    // nothing, just as in LinhaCustoItem.
    linhasCustoNota(c, sequencialNota, [&](double item, const QString &material, const ItemCusto &l) { proprias.emplace(std::make_pair(item, material), l); });
    std::map<double, std::map<QString, ItemCusto>> primeiras; // of the other invoices: the first row of each material
    for (double chave : cadeia)
        if (chave != sequencialNota && !primeiras.count(chave)) {
            auto &daNota = primeiras[chave];
            // Rows arrive in item order and emplace does not replace an existing key, so the
            // lowest item of each material stays, the same row linhaCusto would choose.
            linhasCustoNota(c, chave, [&](double, const QString &material, const ItemCusto &l) { daNota.emplace(material, l); });
        }
    for (std::size_t i = 0; i < itens.size(); ++i) {
        const auto atual = proprias.find(itens[i]);
        // The entry stays empty, which differs from a chain that was found with rows in it.
        if (atual == proprias.end())
            continue;
        std::vector<ItemCusto> &linhas = cadeias[i].emplace();
        for (double chave : cadeia) {
            // For chain 30, 20, 10 and item 5 of material A on invoice 20: if 30 has A in items 7
            // and 9 and 10 does not have it, the result is row 7 of 30 followed by item 5 of 20.
            if (chave == sequencialNota) {
                linhas.push_back(atual->second);
            } else {
                const auto &daNota = primeiras[chave];
                if (const auto l = daNota.find(itens[i].second); l != daNota.end())
                    linhas.push_back(l->second);
            }
        }
    }
    return cadeias;
}

} // namespace korva::items
