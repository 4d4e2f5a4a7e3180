/*
 * Saves an imported document as an entry invoice, with its items, costs, orders, titles, related
 * documents and XML, and then hands it over for closing. gravaImportacao runs Gravacao in three
 * stages: verificaAntes checks and asks, grava writes everything in one transaction, and entrega
 * works on the committed invoice. In between, ordenaLinhasGrade and agrupaItens turn grid rows
 * into items and calculaImpostosItem works out their taxes. The invoice key drawn for the header
 * ties all later inserts together. An error before the commit means nothing was kept, while one
 * after it is reported as ErroAposGravacao.
 */
#include "xml_import/core/GravacaoImportacao.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"

#include "edoc/core/EdocComponentes.h"
#include "edoc/core/RetornoSefaz.h"
#include "entry_invoice/core/FechamentoNota.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/TravaNotaEntrada.h"
#include "globals/U_KORVA.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/Lote.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/formats/Rounding.h"
#include "platform/xml/XmlErrors.h"
#include "xml_import/core/CategoriaImportacao.h"
#include "xml_import/core/DocumentosImportacao.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/ImportacaoXml.h"
#include "xml_import/core/MapeamentoImportacao.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <set>

namespace korva::xml_import {

using db::ParamType;
using db::Params;
using entry_invoice::ComandosNota;
using internal::conexao;

namespace {

const QString kInformacao = QStringLiteral(".:: Informação ::.");

void informa(const QString &texto)
{
    core::MessageBox(texto, kInformacao, core::MB_OK | core::MB_ICONINFORMATION);
}

// A message in the information box, then the silent stop.
[[noreturn]] void recusa(const QString &texto)
{
    // The box comes first because the abort that follows carries no text of its own; what the
    // clerk learns from this stop is in the message.
    informa(texto);
    core::Abort();
}

double num(const QVariant &v)
{
    return entry_invoice::valorNumero(v);
}

// A number the save requires: an empty text is 0, anything else must be a number.
double numeroExigido(const QString &texto)
{
    if (texto.trimmed().isEmpty())
        return 0;
    bool ok = false;
    const double d = texto.trimmed().toDouble(&ok);
    if (!ok)
        throw core::Error(QStringLiteral("'%1' não é um número válido").arg(texto));
    return d;
}

// A header text of the document: '.' is its decimal separator; empty is 0.
double numeroCabecalho(const QString &texto)
{
    return numeroXml(texto).value_or(0.0);
}

// Fills short codes with zeros on the left so that they match the three-character codes of the
// situation tables: "50" becomes "050", "100" stays as it is and an empty text becomes "000".
QString zeros3(const QString &codigo)
{
    return codigo.rightJustified(3, QLatin1Char('0'));
}

// Any text that is not a full dd/MM/yyyy date gives an invalid QDate and no error, so callers
// depend on the date checks that verificaAntes makes first.
QDate dataTela(const QString &texto)
{
    return QDate::fromString(texto.trimmed(), QStringLiteral("dd/MM/yyyy"));
}

// Fifteen significant digits hide the noise of binary sums: 0.1 + 0.2 is written "0.3".
// verificaDistribuicao compares amounts in this form.
QString textoDecimal(double v)
{
    return QString::number(v, 'g', 15);
}

// Copies the grid into plain structures, one per row and in grid order, so that sorting and
// folding do not depend on the dataset. verificaDentro relies on that order when it pairs entry i
// with grid row i.
std::vector<LinhaGradeGravacao> leGrade(ImportacaoXml &m)
{
    auto &t = m.RxMemoryData;
    std::vector<LinhaGradeGravacao> r;
    r.reserve(std::size_t(t.RecordCount()));
    internal::CamposPorNome campo(t);
    for (int i = 0; i < t.RecordCount(); ++i) {
        const auto v = [&](const char *c) { return t.valueAt(i, campo(c)); };
        const auto n = [&](const char *c) { return num(v(c)); };
        const auto s = [&](const char *c) { return v(c).toString(); };
        LinhaGradeGravacao l;
        l.produtoPara = s("ProdutoPara");
        l.marcacao = s("AgruparMaterial");
        // Both forms of the tick are kept: ordenaLinhasGrade sorts by the text, while agrupaItens
        // and the checks use the boolean.
        l.agrupar = AgrupamentoMarcado(l.marcacao);
        l.sequencialNotaSaida = n("SequencialNotaSaida");
        l.produtoQtde = n("ProdutoQtde");
        l.quantidadeConvertida = n("QuantidadeConvertida");
        l.produtoValor = n("ProdutoValor");
        l.qtdeCxPc = n("QtdeCxPc");
        l.codigoAlmoxarifado = n("CodigoAlmoxarifado");
        l.aplicacaoDireta = int(n("AplicacaoDireta"));
        l.unidadeMaterial = s("UnidadeMaterial");
        l.unidadeEstoque = s("UnidadeEstoque");
        l.cfopPara = s("CfopPara");
        l.icmsPara = s("IcmsPara");
        l.ipiPara = s("IpiPara");
        l.cofinsPara = s("CofinsPara");
        l.aliquotaIcms = n("AliquotaIcms");
        l.aliquotaIcmsST = n("AliquotaIcmsST");
        l.aliquotaIPI = n("AliquotaIPI");
        l.aliquotaPis = n("AliquotaPis");
        l.aliquotaCofins = n("AliquotaCofins");
        l.reducaoIcms = n("ReducaoIcms");
        l.baseIcms = n("BaseCalculoIcms");
        l.valorIcms = n("ValorIcms");
        l.baseIcmsST = n("BaseCalculoIcmsST");
        l.valorIcmsST = n("ValorIcmsST");
        l.baseIPI = n("BaseCalculoIPI");
        l.valorIPI = n("ValorIPI");
        l.basePIS = n("BaseCalculoPIS");
        l.valorPIS = n("ValorPIS");
        l.baseCofins = n("BaseCalculoCofins");
        l.valorCofins = n("ValorCofins");
        l.desconto = n("DescontoItem");
        l.despesas = n("DespesasAcessorias");
        l.frete = n("ValorFrete");
        l.formatoStRetido = s("FORMATO_ICMS_ST_RETIDO");
        l.baseStRetido = n("BASE_CALCULO_ICMS_ST_RETIDO");
        l.aliquotaStRetido = n("ALIQUOTA_ICMS_ST_RETIDO");
        l.aliquotaRedStRetido = n("ALIQUOTA_RED_ICMS_ST_RETIDO");
        l.valorStRetido = n("VALOR_ICMS_ST_RETIDO");
        // The rule IDs stay as variants, so a row without a rule keeps its null and is not turned
        // into rule 0.
        l.regraIcms = v("id_parametro_imp_ent_ICMS");
        l.regraIpi = v("id_parametro_imp_ent_IPI");
        l.regraPisCofins = v("id_parametro_imp_ent_PISCOFINS");
        r.push_back(std::move(l));
    }
    return r;
}

} // namespace

// --- Fold -------------------------------------------------------------------------------------------------

std::vector<LinhaGradeGravacao> ordenaLinhasGrade(std::vector<LinhaGradeGravacao> linhas)
{
    // Text order with empty texts after all others; the tick is kept as the grid's text ("" never touched).
    const auto menor = [](const QString &a, const QString &b) {
        // When exactly one text is empty, the other goes first. The texts "", "9" and "10"
        // therefore come out as "10", "9", "": the order is by characters, not by number.
        if (a.isEmpty() != b.isEmpty())
            return b.isEmpty();
        return a < b;
    };
    // The sort puts the rows of one product side by side, which agrupaItens needs because it folds
    // only neighbouring rows. It is stable, so rows equal in product and tick keep their grid
    // order; that matters where the last row of an item decides a value.
    std::stable_sort(linhas.begin(), linhas.end(), [&](const LinhaGradeGravacao &a, const LinhaGradeGravacao &b) {
        if (a.produtoPara != b.produtoPara)
            return menor(a.produtoPara, b.produtoPara);
        return menor(a.marcacao, b.marcacao);
    });
    return linhas;
}

// Folds each run of neighbouring rows with the same product and outgoing note into one item.
// Amounts are added, while codes and rates come from one deciding row. The input must already be
// sorted by ordenaLinhasGrade. A product text that is not a number raises an error, and an empty
// one counts as material 0.
std::vector<ItemGravacao> agrupaItens(const std::vector<LinhaGradeGravacao> &linhas, const OpcoesAgrupamento &o, double *ultimoAlmoxarifado)
{
    std::vector<ItemGravacao> itens;
    const auto chave = [](const LinhaGradeGravacao &l) { return std::make_pair(numeroExigido(l.produtoPara), l.sequencialNotaSaida); };
    std::size_t i = 0;
    while (i < linhas.size()) {
        const LinhaGradeGravacao &primeira = linhas[i];
        // Only the first row of a run is tested. A ticked row may come without a quantity, and
        // o.dispensaQuantidade lifts the rule entirely, which grava sets for returns and
        // complement notes.
        if (!o.dispensaQuantidade && primeira.quantidadeConvertida == 0 && !primeira.agrupar)
            throw core::Error(QStringLiteral("Atenção! Existem itens sem quantidade informada!\r\n"
                                             "Para gravar o item é necessário que a quantidade esteja preenchida! Por Favor Verifique os itens!"));
        const auto k = chave(primeira);
        ItemGravacao it;
        it.material = k.first;
        it.aplicacaoDireta = primeira.aplicacaoDireta;
        it.qtdeCxPc = primeira.qtdeCxPc;
        // The tax rules of an item are those of its first row, and they are carried only when
        // taxes are determined automatically; otherwise they stay null.
        if (o.impostoAutomatico) {
            it.regraIcms = primeira.regraIcms;
            it.regraIpi = primeira.regraIpi;
            it.regraPisCofins = primeira.regraPisCofins;
        }
        // The outgoing note separates items in every case, because it is part of the key, but it
        // is recorded on the item only when returns of remittances are being pointed.
        if (o.apontaRemessa)
            it.sequencialNotaSaida = primeira.sequencialNotaSaida;
        // A CT-e item takes its rates from the first row. For an NF-e the loop below overwrites
        // them row by row, so there the last row decides.
        if (o.ehCTe) {
            it.aliquotaIcms = primeira.aliquotaIcms;
            it.aliquotaIcmsST = primeira.aliquotaIcmsST;
            it.aliquotaIPI = primeira.aliquotaIPI;
            it.aliquotaPis = primeira.aliquotaPis;
            it.aliquotaCofins = primeira.aliquotaCofins;
        }
        QString formatoUltima;
        // The key is compared with that of the run's first row, so a different note within the
        // same product also starts a new item.
        for (; i < linhas.size() && chave(linhas[i]) == k; ++i) {
            const LinhaGradeGravacao &l = linhas[i];
            it.produtoValor += l.produtoValor;
            // The value was added above in either case; the tick changes only the quantity. An
            // unticked row of 10 followed by a ticked one of 4 gives 4, while two unticked rows of
            // 10 and 4 give 14.
            if (l.agrupar) {
                it.produtoQtde = l.produtoQtde;
                it.quantidadeConvertida = l.quantidadeConvertida;
            } else {
                it.produtoQtde += l.produtoQtde;
                it.quantidadeConvertida += l.quantidadeConvertida;
            }
            // A ticked row without a warehouse must not erase the one already found. The last
            // warehouse taken, over all items, also goes to the caller, and insereCustos uses it
            // for cost rows that name none.
            if (!l.agrupar || l.codigoAlmoxarifado > 0) {
                it.codigoAlmoxarifado = l.codigoAlmoxarifado;
                if (ultimoAlmoxarifado)
                    *ultimoAlmoxarifado = l.codigoAlmoxarifado;
            }
            // An unticked row always sets the units; a ticked one does so only when it has a text
            // to offer.
            if (!l.agrupar || !l.unidadeMaterial.isEmpty())
                it.unidadeMaterial = l.unidadeMaterial;
            if (!l.agrupar || !l.unidadeEstoque.isEmpty())
                it.unidadeEstoque = l.unidadeEstoque;
            // Operation and situation codes are taken from unticked rows alone. This matches
            // verificaDentro, which demands those fields only of unticked rows, so a ticked row
            // may leave them empty without harming the item.
            if (!l.agrupar) {
                it.frete = l.frete;
                it.cfopPara = l.cfopPara;
                it.icmsPara = l.icmsPara;
                it.ipiPara = l.ipiPara;
                it.cofinsPara = l.cofinsPara;
            }
            if (!o.ehCTe) {
                it.aliquotaIcms = l.aliquotaIcms;
                it.aliquotaIcmsST = l.aliquotaIcmsST;
                it.aliquotaIPI = l.aliquotaIPI;
                it.aliquotaPis = l.aliquotaPis;
                it.aliquotaCofins = l.aliquotaCofins;
            }
            it.reducaoIcms = l.reducaoIcms;
            it.baseIcms += l.baseIcms;
            it.valorIcms += l.valorIcms;
            it.baseIcmsST += l.baseIcmsST;
            it.valorIcmsST += l.valorIcmsST;
            it.baseIPI += l.baseIPI;
            it.valorIPI += l.valorIPI;
            it.basePIS += l.basePIS;
            it.baseCofins += l.baseCofins;
            it.valorPIS += l.valorPIS;
            it.valorCofins += l.valorCofins;
            it.desconto += l.desconto;
            it.despesas += l.despesas;
            it.baseStRetido += l.baseStRetido;
            it.valorStRetido += l.valorStRetido;
            // The retained-ST rates are those of the item's last row, like every other rate of an NF-e item.
            it.aliquotaStRetido = l.aliquotaStRetido;
            it.aliquotaRedStRetido = l.aliquotaRedStRetido;
            formatoUltima = l.formatoStRetido;
        }
        // The unit price is per unit of the document's quantity, not of the converted one: a value
        // of 120 for 10 units gives 12. Without a quantity it is 0, which avoids the division.
        it.produtoUnitario = it.produtoQtde > 0 ? it.produtoValor / it.produtoQtde : 0;
        // Used when the rows add up to no PIS value although a rate exists: a base of 200 at 1.65
        // gives 3.30. A value given by the document is not recalculated here; COFINS follows the
        // same rule.
        if (it.valorPIS == 0 && it.aliquotaPis > 0)
            it.valorPIS = it.basePIS * it.aliquotaPis / 100;
        if (it.valorCofins == 0 && it.aliquotaCofins > 0)
            it.valorCofins = it.baseCofins * it.aliquotaCofins / 100;
        // With automatic taxes the format is the one the last row brought. Otherwise it follows
        // from the amounts: "1" when the item has an ICMS ST value, empty when it has none. An
        // empty format later decides which retained-ST columns are written as null.
        if (o.impostoAutomatico)
            it.formatoStRetido = formatoUltima;
        else
            it.formatoStRetido = it.valorIcmsST > 0 ? QStringLiteral("1") : QString();
        itens.push_back(std::move(it));
    }
    // Items are returned in the reverse of the sorted order. insereItens assigns keys and writes
    // rows in this order, so the product sorted last gets the first key.
    std::reverse(itens.begin(), itens.end());
    return itens;
}

// --- Tax rules --------------------------------------------------------------------------------------------

ImpostosItem calculaImpostosItem(const ItemGravacao &it, const SituacoesItem &s, bool ehCTe, double totalNota)
{
    // Combines the item's amounts with what the situation codes allow. Fields whose tax is not
    // credited are not assigned here and keep the defaults of ImpostosItem.
    ImpostosItem r;
    // Chooses a tax base. For a CT-e, IPI and ICMS use the document's total and PIS/COFINS the
    // item's own base. For an NF-e the item's own base is used unless it is 0; then it is built
    // from rounded parts: a value of 100, a discount of 10, expenses of 2 and freight of 3 give
    // 95.
    const auto base = [&](double propria, bool pisCofins) {
        if (ehCTe)
            return pisCofins ? propria : totalNota;
        if (propria == 0)
            return formats::RoundHalfEven(it.produtoValor) - formats::RoundHalfEven(it.desconto) + formats::RoundHalfEven(it.despesas) +
                   formats::RoundHalfEven(it.frete);
        return propria;
    };
    // Stock is counted in the converted quantity: a value of 120 for 12 converted units costs 10
    // each, and the document's own quantity is kept as the conversion quantity. Without a
    // converted quantity both quantities are 0 and the unit value is the whole value, so the
    // amount is not lost.
    const bool comQuantidade = it.quantidadeConvertida > 0;
    r.quantidade = comQuantidade ? it.quantidadeConvertida : 0;
    r.quantidadeConversao = comQuantidade ? it.produtoQtde : 0;
    r.valorUnitario = comQuantidade ? it.produtoValor / it.quantidadeConvertida : it.produtoValor;
    r.valorMercadoria = it.produtoValor - it.desconto;
    // IPI
    r.valorIpi = it.valorIPI;
    // The rate and base are filled only when the situation credits IPI. The document's IPI value
    // was already taken above and does not depend on this.
    if (s.ipiTributado) {
        r.aliquotaIpiNfe = it.aliquotaIPI;
        r.baseIpi = base(it.baseIPI, false);
        r.geraCustoMedio = true;
    }
    // With a rate, the NF-e value is recalculated from the base, so a base of 200 at 5 gives 10.
    // Without a rate, which includes an item that is not credited, the document's value stands.
    r.valorIpiNfe = r.aliquotaIpiNfe > 0 ? r.baseIpi * r.aliquotaIpiNfe / 100 : it.valorIPI;
    // The total adds the document's IPI value, not the recalculated one, to the merchandise net of
    // discount.
    r.valorTotal = r.valorIpi > 0 ? r.valorMercadoria + r.valorIpi : r.valorMercadoria;
    // ICMS
    if (s.icmsTributado) {
        r.icms = r.aliquotaIcmsNfe = it.aliquotaIcms;
        r.valorIcmsNfe = it.valorIcms;
        r.geraCustoMedio = true;
    }
    // Tax substitution is credited on its own flag, independently of icmsTributado, and by itself
    // is enough to ask for the average cost.
    r.creditaIcmsSt = s.icmsSubstituicao ? 1 : 0;
    r.geraCustoMedio = r.geraCustoMedio || s.icmsSubstituicao;
    // The ICMS base is filled even when the tax is not credited; only the rate and the value
    // depend on the situation.
    r.baseIcms = base(it.baseIcms, false);
    // PIS / COFINS
    r.basePis = base(it.basePIS, true);
    r.baseCofins = base(it.baseCofins, true);
    // PIS and COFINS share one situation code and one credit flag, but each decides for itself
    // whether to calculate by rate or keep the document's value.
    if (s.pisCofinsTributado) {
        r.aliquotaPis = it.aliquotaPis;
        r.aliquotaCofins = it.aliquotaCofins;
        r.valorPisNfe = r.aliquotaPis > 0 ? r.basePis * r.aliquotaPis / 100 : it.valorPIS;
        r.valorCofinsNfe = r.aliquotaCofins > 0 ? r.baseCofins * r.aliquotaCofins / 100 : it.valorCofins;
        r.creditaPisCofins = 1;
        r.geraCustoMedio = true;
    }
    return r;
}

// Returns row indexes in due-date order and leaves the rows where they are. Due dates of 20, 10
// and 10 give 1, 2, 0: equal dates keep the grid's order, so the numbering of the titles is the
// same at every attempt.
std::vector<int> ordemTitulos(const std::vector<QDate> &vencimentos)
{
    std::vector<int> ordem(vencimentos.size());
    std::iota(ordem.begin(), ordem.end(), 0);
    std::stable_sort(ordem.begin(), ordem.end(), [&](int a, int b) { return vencimentos[std::size_t(a)] < vencimentos[std::size_t(b)]; });
    return ordem;
}

// --- The save ---------------------------------------------------------------------------------------------

QString MensagemChaveJaImportada(const QString &chave, const QVariant &numeroNota)
{
    // The invoice number is optional because one caller, the handler of the header's insert, does
    // not know it; a null leaves the parenthesis out.
    return QStringLiteral("Operação não realizada! O documento de chave de acesso ") + chave + QStringLiteral(" já foi importado nesta empresa") +
           (numeroNota.isNull() ? QString() : QStringLiteral(" (nota de entrada ") + numeroNota.toString() + QLatin1Char(')')) + QLatin1Char('.');
}

namespace {

// The access key the header stores: an NF-e's information-block Id without its prefix.
QString chaveDocumento(const ImportacaoXml &m)
{
    // Works on a copy, so the model keeps its text. The checks, the lock, the header and the
    // messages all use this form, and they must keep doing so for the comparisons to match.
    return QString(m.ChaveAcessoNFe).remove(QStringLiteral("NFe"));
}

// The number of the company's invoice that holds the key and is not cancelled; null when none.
QVariant notaDaChave(db::Connection &c, double empresa, const QString &chave)
{
    // MIN makes the query return exactly one row, null when nothing matches. A null SITUACAO
    // counts as 'A', so such an invoice still blocks the key, while a cancelled one leaves the
    // document free to be imported again.
    return c.scalar(QStringLiteral("SELECT MIN(NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :E "
                                   "AND CHAVE_ACESSO_NFE = :K AND COALESCE(SITUACAO, 'A') <> 'C'"),
                    Params{}.set(QStringLiteral("E"), empresa, ParamType::Float).set(QStringLiteral("K"), chave));
}

// A document already imported: the box and the silent stop.
void recusaChaveImportada(const QString &chave, const QVariant &existente)
{
    if (existente.isNull())
        return;
    core::MessageDlg(MensagemChaveJaImportada(chave, existente), core::mtWarning, core::mbOK);
    core::Abort();
}

// The stop of a clerk who lost the race for a document another clerk imported meanwhile: the warning has said
// why, so the save ends there, silently, as the same check before the transaction does.
class CorridaPerdida : public core::EAbort
{
};

// The header refused by the unique index of live keys: another session committed the key in between.
bool chaveVivaRepetida(const db::DatabaseError &e)
{
    // Two message forms are recognised: the name of the index, and SQLite's wording together with
    // the key column. Requiring the column keeps violations of other unique constraints from being
    // reported as an imported document.
    const QString texto = e.message();
    return texto.contains(QLatin1String("ux_nota_entrada_chave_viva"), Qt::CaseInsensitive) ||
           (texto.contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive) && texto.contains(QLatin1String("CHAVE_ACESSO_NFE")));
}

} // namespace

// The lock is taken before the read: with the order reversed, two sessions could both find no
// invoice and go on. It needs an open transaction, since the lock belongs to it. A document
// without a key is neither locked nor searched and gives null.
QVariant reservaChaveAcesso(db::Connection &c, double codigoEmpresa, const QString &chave)
{
    if (chave.isEmpty())
        return {};
    entry_invoice::travaNaTransacao(c, codigoEmpresa, chave);
    return notaDaChave(c, codigoEmpresa, chave);
}

namespace {

// One attempt at saving one document. The calls go in the order verificaAntes, grava, entrega,
// because each uses members filled by the one before: category flags first, then the partner and
// the key, then the committed invoice. It keeps references to the model, the input, the services
// and the policy, so all four must outlive it.
class Gravacao
{
public:
    Gravacao(ImportacaoXml &m, const EntradaGravacao &e, const ServicosGravacao &s, const PoliticaGravacao &pol)
        : m(m), e(e), s(s), pol(pol), c(conexao()), cmd(c, s.gancho)
    {
    }

    void verificaAntes();
    double grava(); // the transaction; returns the key
    void entrega(double nota, ResultadoGravacao &r);
    bool geraCustoMedio() const { return m_geraCustoMedio; }

private:
    int categoriaDevolucao() const;
    void verificaDentro();
    // The first row of the material's that names no warehouse (-1 for none).
    int linhaSemAlmoxarifado(double material) const;
    void verificaDistribuicao();
    void verificaParceiro();
    void insereCabecalho();
    void insereVinculos();
    void insereItens(const std::vector<ItemGravacao> &itens);
    void insereCustos();
    void insereOrdens();
    void insereTitulos();
    SituacoesItem situacoes(const ItemGravacao &it);
    const db::ResultSet &situacao(std::map<QString, db::ResultSet> &lidas, const QString &sql, const QString &codigo);
    void confirmaOperacao(double nota, ResultadoGravacao &r);
    // A check of the rows, the titles or the partner: its box with the window's prefix and caption, then the stop.
    [[noreturn]] void recusaVerificacao(const QString &texto)
    {
        avisa(texto, pol.tituloVerificacao);
        core::Abort();
    }
    // A check of one row of the mapping grid: the box names the row (from 1, as the grid counts) and the supplier's
    // product, the grid stands on the row and the window takes the clerk to the cell to fill.
    [[noreturn]] void recusaLinha(int linha, const char *campo, const QString &texto)
    {
        auto &g = m.RxMemoryData;
        const QString produto = g.valueAt(linha, g.FieldByName(QStringLiteral("ProdutoDe"))).toString().trimmed();
        // Dataset record numbers start at 1 while the loops count rows from 0: row index 0 is
        // record 1 and appears as "Linha 1" in the message.
        g.SetRecNo(linha + 1);
        avisa(texto + QStringLiteral("\r\nLinha %1 da grade").arg(linha + 1)
                  + (produto.isEmpty() ? QString() : QStringLiteral(", produto %1").arg(produto)) + QLatin1Char('.'),
              pol.tituloVerificacao);
        // Optional hook, called after the box is closed and before the abort, so the cell is
        // already in focus when control returns to the window.
        if (s.focaCelula)
            s.focaCelula(linha, QString::fromLatin1(campo));
        core::Abort();
    }
    // A document the company already holds: the warning (or the window's own way of showing it) and the stop.
    void recusaChave(const QVariant &existente)
    {
        // Without a key already in use, or without a window of its own for warnings, the common
        // function takes over; it returns quietly on null and otherwise warns and aborts.
        if (existente.isNull() || !pol.mostraAviso)
            return recusaChaveImportada(chaveDocumento(m), existente);
        pol.mostraAviso(MensagemChaveJaImportada(chaveDocumento(m), existente), QStringLiteral("Atenção"));
        core::Abort();
    }
    // The same inside the transaction, once another clerk's import of the document has committed.
    void recusaChaveNaCorrida(const QVariant &existente)
    {
        if (existente.isNull())
            return;
        // The abort is given another type so that gravaImportacao can tell it from the other
        // checks: this one ends silently whatever the policy says, while an ordinary abort may be
        // turned into an error message.
        try {
            recusaChave(existente);
        } catch (const core::EAbort &) {
            throw CorridaPerdida();
        }
    }
    void avisa(const QString &texto, const QString &titulo)
    {
        // A window may show its own notices through the policy's hook. The prefix is added on both
        // paths, so the text stays the same wherever it appears.
        if (pol.mostraAviso)
            pol.mostraAviso(pol.prefixoMensagem + texto, titulo);
        else
            core::MessageBox(pol.prefixoMensagem + texto, titulo, core::MB_OK | core::MB_ICONINFORMATION);
    }

    ImportacaoXml &m;
    const EntradaGravacao &e;
    const ServicosGravacao &s;
    const PoliticaGravacao &pol;
    db::Connection &c;
    // Statements sent through this object share the hook given by the services; those sent
    // directly through the connection do not pass through it.
    ComandosNota cmd;
    // The invoice key is 0 until insereCabecalho draws it. The customer is filled by
    // verificaParceiro for returns, and the category is read from the typed text by verificaAntes.
    double nota = 0;
    double cliente = 0;
    double categoria = 0;
    // Output of agrupaItens, read by insereCustos.
    double ultimoAlmoxarifado = 0;
    // Flags of the category, read at the end of verificaAntes; they stay 0 when the category has
    // no row.
    int devolucao = 0, imprimeNotaDevolucao = 0, notaComplemento = 0;
    int custosAntes = -1; // the cost rows before the automatic ones of this attempt
    std::map<QString, db::ResultSet> m_situacoesIpi, m_situacoesIcms, m_situacoesPisCofins; // by code, read once per save
public:
    // A failed attempt takes its automatic cost rows back, so that the next one does not add them twice.
    void desfazCustosAutomaticos()
    {
        auto &d = m.RxMDistribuicaoCusto;
        // The attempt failed before the rows were counted, so no automatic row was added and there
        // is nothing to take back.
        if (custosAntes < 0)
            return;
        // The filter must be off for RecordCount to see every row. The automatic rows stand after
        // the clerk's own, so deleting from the end until the old count is reached removes just
        // them: with 3 rows before and 5 now, the last 2 go.
        d.SetFiltered(false);
        while (d.RecordCount() > custosAntes) {
            d.Last();
            d.Delete();
        }
    }
    // Becomes true as soon as one item asks for it and stays so for the rest of the save.
    bool m_geraCustoMedio = false;
};

// The checks that can question the clerk or stop before the save's transaction begins. Nothing is
// written to the database here, so leaving at any point needs no undoing; only the model's
// category may have changed.
void Gravacao::verificaAntes()
{
    categoria = numeroExigido(e.categoria);
    // An empty or zero text leaves the model's earlier category alone; the save is then refused a
    // few lines below.
    if (categoria != 0)
        m.SeqCategoriaEntrada = categoria;
    const auto foca = [&](ServicosGravacao::Campo campo) {
        if (s.foca)
            s.foca(campo);
    };
    // The policy chooses which form of the date check runs: with the date of the database server,
    // or without a reference date. The failure tells which of the two fields was wrong, and that
    // field gets the focus.
    if (const auto falha = pol.dataDoServidor ? verificaDatas(e.dataEntrada, e.dataEmissao, c.serverDateTime().date())
                                              : verificaDatas(e.dataEntrada, e.dataEmissao)) {
        avisa(falha->mensagem, kInformacao);
        foca(falha->naEmissao ? ServicosGravacao::Campo::DataEmissao : ServicosGravacao::Campo::DataEntrada);
        core::Abort();
    }
    if (categoria == 0) {
        avisa(QStringLiteral("Operação não realizada! Categoria de Entrada deve ser informada."), kInformacao);
        foca(ServicosGravacao::Campo::Categoria);
        core::Abort();
    }
    // The requirement of the category is tested only when the purchase-order panel is in use,
    // since without it the clerk could not fill in an order.
    if (m.painelOrdemCompra && categoriaExigeOrdemCompra(categoria) && m.RxMemoryOrdemCompra.RecordCount() == 0)
        recusa(QStringLiteral("Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria Informada é Obrigatório."));
    // The contract must be a whole number other than 0; the header later stores it from the same
    // text.
    if (m.contrato_despesa == 1) {
        bool ok = false;
        const qlonglong contrato = e.contrato.trimmed().toLongLong(&ok);
        if (!ok || contrato == 0)
            recusa(QStringLiteral("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório."));
        // Equal dates pass. An instalment due on 10/05 stops an invoice entered on 11/05 but not
        // one entered on 10/05.
        if (dataTela(e.vencimentoParcela) < dataTela(e.dataEntrada))
            recusa(QStringLiteral("Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato"));
    }
    if (m.ordem_compra_animais == 1 && m.RxMemoryOcAnimais.RecordCount() == 0)
        recusa(QStringLiteral("Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada é Obrigatório."));
    if (m.solicita_boletim_ocorrencia == 1 && m.RxMemoryBO.RecordCount() == 0)
        recusa(QStringLiteral("Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é Obrigatório."));
    // Every title row's supplier is compared with the document's (not only the current row's).
    auto &t = m.RxMTitulos;
    // Asks once for the whole list: the first differing title raises the question, and a yes ends
    // the loop, so further differing titles are not asked about. Any other answer stops the save.
    for (int i = 0; i < t.RecordCount(); ++i)
        if (num(t.valueAt(i, t.FieldByName(QStringLiteral("Fornecedor")))) != m.codFornecNf) {
            if (core::MessageDlg(QStringLiteral("O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.\r"
                                                "Deseja realmente importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?"),
                                 core::mtConfirmation, core::mbYes | core::mbNo) != core::mrYes)
                recusa(QStringLiteral("Operação não realizada!"));
            break;
        }
    // A CT-e's referenced documents must be invoices of the company, an entry invoice closed and an outgoing
    // one authorised; the first invoice of the key decides.
    auto &r = m.RxMemoryDocRelacionados;
    // Applies to a CT-e under a policy that wants it. Each referenced key is checked until the
    // first failure, which names that key.
    if (!m.ehNFe() && pol.verificaDocumentosReferenciados)
        for (int i = 0; i < r.RecordCount(); ++i) {
            const QString chaveDoc = r.valueAt(i, r.FieldByName(QStringLiteral("chaveacesso"))).toString();
            const db::ResultSet nota = c.query(internal::sqlNotaEntradaSaidaPorChave(),
                                               Params{}.set(QStringLiteral("CHAVE_ACESSO"), chaveDoc).set(QStringLiteral("CODIGO_EMPRESA"), m.CodigoEmpresa, ParamType::Float));
            QString inicio, fim;
            if (nota.isEmpty()) {
                inicio = QStringLiteral("Atenção! Não foi encontrada a Nota de Entrada ou Saída correspondente a Nota informada em \"Documentos Referenciados\"!");
                fim = QStringLiteral("É necessário lança-la primeiro.");
            } else {
                // The type and the situation are read by position, columns 0 and 10 of the shared
                // query, so a change to its column list has to be followed here.
                const QString tipo = nota.value(0, 0).toString();
                const QString situacao = nota.value(0, 10).toString();
                if (tipo == QLatin1String("E") && situacao != QLatin1String("F")) {
                    inicio = QStringLiteral("Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\" não está \"FECHADA\"!");
                    fim = QStringLiteral("É necessário fechar essa nota primeiro.");
                } else if (tipo == QLatin1String("S") && situacao != QLatin1String("I")) {
                    inicio = QStringLiteral("Atenção! A Nota de Saida correspondente a Nota informada em \"Documentos Referenciados\" não está \"AUTORIZADA\"!");
                    fim = QStringLiteral("É necessário verificar a situação da nota primeiro.");
                }
            }
            // Both texts stay empty for an acceptable document; a filled opening is what marks the
            // failure.
            if (!inicio.isEmpty()) {
                core::MessageDlg(inicio + QStringLiteral("\rChave de acesso: ") + chaveDoc + QLatin1Char('\r') + fim, core::mtError, core::mbOK);
                core::Abort();
            }
        }
    // The same document imported twice would be a second invoice, items and titles for one document.
    if (!chaveDocumento(m).isEmpty())
        recusaChave(notaDaChave(c, m.CodigoEmpresa, chaveDocumento(m)));
    // These flags are read once here and steer the rest of the save: devolucao selects customer or
    // supplier, imprimeNotaDevolucao affects the bulletins, and notaComplemento, like devolucao,
    // lifts the demand for quantities.
    const db::ResultSet cat = c.query(QStringLiteral("SELECT COALESCE(DEVOLUCAO, 0), COALESCE(IMPRIME_NOTA_DEVOLUCAO, 0), COALESCE(NOTA_COMPLEMENTO, 0) "
                                                     "FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                      Params{}.set(QStringLiteral("C"), categoria, ParamType::Float));
    if (!cat.isEmpty()) {
        devolucao = cat.value(0, 0).toInt();
        imprimeNotaDevolucao = cat.value(0, 1).toInt();
        notaComplemento = cat.value(0, 2).toInt();
    }
}

// The checks made with the access key already locked. It also adds the automatic cost rows,
// because the distribution can be compared with the items only when those rows are in place. A
// failure here is undone twice: the database by the rollback, the added rows by
// desfazCustosAutomaticos.
void Gravacao::verificaDentro()
{
    auto &g = m.RxMemoryData;
    // A cell still being edited is not yet part of the stored rows. Posting first makes the checks
    // and the inserts see what the clerk sees; the cost table below is treated the same way.
    if (g.State() == dataset::dsEdit || g.State() == dataset::dsInsert)
        g.Post();
    auto &d = m.RxMDistribuicaoCusto;
    if (d.State() == dataset::dsEdit || d.State() == dataset::dsInsert)
        d.Post();
    const std::vector<LinhaGradeGravacao> linhas = leGrade(m);
    internal::CamposPorNome campoGrade(g);
    for (int i = 0; i < g.RecordCount(); ++i) {
        const auto v = [&](const char *campo) { return g.valueAt(i, campoGrade(campo)).toString(); };
        // Ticked rows are exempt, because agrupaItens takes none of these codes from them. The
        // first empty field stops the save with the grid placed on its row.
        if (!linhas[std::size_t(i)].agrupar) {
            const struct
            {
                const char *campo, *mensagem;
            } exigidos[] = {{"ProdutoPara", "Existe campo Para do produto que deve ser informado."},
                            {"CfopPara", "Existe campo Para do CFOP que deve ser informado."},
                            {"IcmsPara", "Existe campo Para do ICMS que deve ser informado."},
                            {"IpiPara", "Existe campo Para do IPI que deve ser informado."},
                            {"CofinsPara", "Existe campo Para do Pis/Cofins que deve ser informado."}};
            for (const auto &x : exigidos)
                if (v(x.campo).trimmed().isEmpty())
                    recusaLinha(i, x.campo, QString::fromUtf8(x.mensagem));
            // A policy's own CFOP check replaces the standard one; the two are not combined.
            if (pol.verificaCfop)
                pol.verificaCfop(m, v("CfopDe"), v("CfopPara"), e.categoria);
            else
                validaEscopoCfop(m, v("CfopDe"), v("CfopPara"), e.categoria);
        }
        // Demanded of every row, ticked or not, because the outgoing note is part of the key by
        // which rows are folded.
        if (v("SequencialNotaSaida").isEmpty() && m.vRealizaApontamentoRetornoNotaRemessa == 1)
            recusa(QStringLiteral("Existe campo Nota Remessa que deve ser informado."));
    }
    // The order matters: the filter goes off first so that the count covers all rows, and the
    // count is taken before the first automatic row. Counting later would make the undo leave
    // automatic rows behind, and the next attempt would add them again.
    d.SetFiltered(false);
    custosAntes = d.RecordCount();
    distribuiCustoOrdemCompra(m);
    distribuiCustoMultiCTe(m);
    distribuiCustoFrete(m);
    // The comparison that follows must add up the cost rows of every product, not just those a
    // filter would let through.
    d.SetFiltered(false);
    verificaDistribuicao();
    auto &t = m.RxMTitulos;
    // An invoice without titles is accepted. Otherwise both sides are rounded to the policy's
    // number of places before being compared: with two places, titles of 33.33, 33.33 and 33.34
    // match a total of 100.00.
    if (t.RecordCount() > 0) {
        double soma = 0;
        for (int i = 0; i < t.RecordCount(); ++i)
            soma += num(t.valueAt(i, t.FieldByName(QStringLiteral("Valor"))));
        if (formats::RoundHalfEven(soma, pol.casasConferenciaTitulos) != formats::RoundHalfEven(numeroCabecalho(m.ValorTotal), pol.casasConferenciaTitulos))
            recusaVerificacao(QStringLiteral("Valor dos Títulos não confere com os itens da nota."));
    }
    verificaParceiro();
}

// Gives a row index counted from 0, as recusaLinha expects.
int Gravacao::linhaSemAlmoxarifado(double material) const
{
    const auto &g = m.RxMemoryData;
    const dataset::Field &produto = g.FieldByName(QStringLiteral("ProdutoPara"));
    const dataset::Field &almoxarifado = g.FieldByName(QStringLiteral("CodigoAlmoxarifado"));
    for (int i = 0; i < g.RecordCount(); ++i)
        if (num(g.valueAt(i, produto)) == material && num(g.valueAt(i, almoxarifado)) == 0)
            return i;
    return -1;
}

// Requires that the cost rows of each directly applied product add up exactly to what the product
// costs. Products without such a row are not compared, whatever cost rows they have.
void Gravacao::verificaDistribuicao()
{
    auto &g = m.RxMemoryData;
    auto &d = m.RxMDistribuicaoCusto;
    std::vector<qint64> produtos;
    for (int i = 0; i < g.RecordCount(); ++i)
        if (num(g.valueAt(i, g.FieldByName(QStringLiteral("AplicacaoDireta")))) == 1) {
            // Each product is listed once however many rows it has; otherwise the same comparison
            // would be repeated.
            const qint64 p = qint64(numeroExigido(g.valueAt(i, g.FieldByName(QStringLiteral("ProdutoPara"))).toString()));
            if (std::find(produtos.begin(), produtos.end(), p) == produtos.end())
                produtos.push_back(p);
        }
    for (const qint64 p : produtos) {
        // The expected amount covers all rows of the product, including those not marked for
        // direct application, and is the net value plus ICMS ST: 90 net and 10 of ST require cost
        // rows totalling 100, for example 60 and 40.
        double soma = 0, distribuido = 0;
        for (int i = 0; i < g.RecordCount(); ++i)
            if (qint64(num(g.valueAt(i, g.FieldByName(QStringLiteral("ProdutoPara"))))) == p)
                soma += num(g.valueAt(i, g.FieldByName(QStringLiteral("ProdutoValorLiquido")))) + num(g.valueAt(i, g.FieldByName(QStringLiteral("ValorIcmsST"))));
        for (int i = 0; i < d.RecordCount(); ++i)
            if (qint64(num(d.valueAt(i, d.FieldByName(QStringLiteral("ProdutoPara"))))) == p)
                distribuido += num(d.valueAt(i, d.FieldByName(QStringLiteral("Valor"))));
        // Comparing texts of 15 digits lets the noise of floating-point sums pass, but a
        // difference of one cent in ordinary amounts still stops the save. No rounding to cents is
        // made.
        if (textoDecimal(distribuido) != textoDecimal(soma))
            throw core::Error(QStringLiteral(" - Valor da Distribuição Financeira ") + textoDecimal(distribuido) +
                              QStringLiteral(" não confere com os itens da nota. Item:") + QString::number(p) + QStringLiteral(" = ") + textoDecimal(soma));
    }
}

// Finds the partner's code from the entity: a customer for a return, a supplier otherwise.
// insereCabecalho writes what is found here, so this has to run before it.
void Gravacao::verificaParceiro()
{
    const Params ent = Params{}.set(QStringLiteral("E"), m.IdEntidade, ParamType::Float);
    if (devolucao == 1) {
        const db::ResultSet r = cmd.consulta(QStringLiteral("SELECT CODIGO_CLIENTE FROM KORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :E"), ent);
        if (r.isEmpty())
            throw core::Error(QStringLiteral(" - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente."));
        cliente = num(r.value(0, 0));
    } else {
        const db::ResultSet r = cmd.consulta(QStringLiteral("SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :E"), ent);
        if (r.isEmpty()) {
            // Cleared before the error so that the model does not go on holding the code of an
            // earlier supplier.
            m.codFornec = 0;
            throw core::Error(QStringLiteral(" - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor."));
        }
        // Two members of the model receive the code, so both agree with the supplier actually
        // found.
        m.codFornec = m.codigo_fornecedor = num(r.value(0, 0));
    }
    // The test is on the entity, so it covers customers of returns as well as suppliers.
    if (globals::EntidadeAtiva(m.IdEntidade) == 0)
        throw core::Error(QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!"));
}

// An empty municipality code gives null without a query, and an unknown one gives null through
// MIN. A text that is not a number raises an error.
QVariant cidade(ComandosNota &cmd, const QString &ibge)
{
    if (ibge.trimmed().isEmpty())
        return {};
    return cmd.escalar(QStringLiteral("SELECT MIN(ID_CIDADE) FROM KORVA_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = :C"),
                       Params{}.set(QStringLiteral("C"), numeroExigido(ibge), ParamType::Float));
}

// Draws the invoice key and inserts the header. It comes before every other insert, since they all
// refer to this key. Amounts come from the document's texts through numeroCabecalho, where an
// empty text is 0.
void Gravacao::insereCabecalho()
{
    nota = double(cmd.proximoSequencial(QStringLiteral("KORVA_MAT.SQ_NOTA_ENTRADA")));
    // The window learns the key before the commit. If the save fails later, no invoice with this
    // key exists; entrega passes it again once it does.
    if (s.entregaNota)
        s.entregaNota(nota);
    const bool servico = m.vCategoriaServico != 0;
    const db::ResultSet modelo = cmd.consulta(QStringLiteral("SELECT ID_MODELO_DOCUMENTO_EFD, CODIGO FROM KORVA_FIS.MODELO_DOCUMENTO_EFD WHERE CODIGO = :C"),
                                              Params{}.set(QStringLiteral("C"), m.Especie));
    const QString codigoModelo = modelo.isEmpty() ? QString() : modelo.value(0, 1).toString();
    QVariant ligacao, tensao;
    // The connection type and voltage group are read from the company's parameters for these three
    // models alone; for others both columns stay null.
    if (codigoModelo == QLatin1String("06") || codigoModelo == QLatin1String("28") || codigoModelo == QLatin1String("29")) {
        const db::ResultSet p = cmd.consulta(QStringLiteral("SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                                             Params{}.set(QStringLiteral("E"), m.CodigoEmpresa, ParamType::Float));
        if (!p.isEmpty()) {
            ligacao = p.value(0, 0);
            tensao = p.value(0, 1);
        }
    }
    // A CT-e keeps "C". An NF-e has it only when its modFrete is "0"; any other content, an empty
    // one included, becomes "F".
    QString tipoFrete = QStringLiteral("C");
    if (m.ehNFe()) {
        const QString modFrete = m.DocXML().Get_NFe().Get_infNFe().Get_transp().Get_modFrete();
        tipoFrete = modFrete == QLatin1String("0") ? QStringLiteral("C") : QStringLiteral("F");
    }
    // The header stores one of three kinds, and whatever is neither form of NF-e nor of CT-e is
    // stored as "NF".
    QString especie = QStringLiteral("NF");
    if (m.Especie == QLatin1String("55") || m.Especie == QLatin1String("NFe"))
        especie = QStringLiteral("NFe");
    else if (m.Especie == QLatin1String("57") || m.Especie == QLatin1String("CTe"))
        especie = QStringLiteral("CTe");
    const QDate entrada = dataTela(e.dataEntrada);
    const QDate emissao = dataTela(e.dataEmissao);
    // NaN marks a CT-e service value that could not be read, so that it is not mistaken for a true
    // 0; the test below turns it into an error. An NF-e uses its products' total, and outside a
    // service category the value is 0.
    const double valorServico = !servico ? 0 : m.ehNFe() ? numeroCabecalho(m.TotalProdutos) : numeroXml(m.valorServico).value_or(std::nan(""));
    if (std::isnan(valorServico))
        throw core::Error(QStringLiteral("'' não é um número válido"));
    Params p;
    // Several parameters are filled as alternatives: supplier or customer, by the return flag;
    // products' total or service value, by the service category. The contract and its instalment
    // are null unless the category works with an expense contract.
    p.set(QStringLiteral("SEQ"), nota, ParamType::Float)
        .set(QStringLiteral("FORNECEDOR"), devolucao == 0 ? QVariant(m.codFornec) : QVariant(), ParamType::Float)
        .set(QStringLiteral("CLIENTE"), devolucao != 0 ? QVariant(cliente) : QVariant(), ParamType::Float)
        .set(QStringLiteral("EMPRESA"), m.CodigoEmpresa, ParamType::Float)
        .set(QStringLiteral("NUMERO"), m.NumeroNota)
        .set(QStringLiteral("SERIE"), m.Serie)
        .set(QStringLiteral("ESPECIE"), especie)
        .set(QStringLiteral("EMISSAO"), emissao.startOfDay(), ParamType::DateTime)
        .set(QStringLiteral("ENTRADA"), entrada.startOfDay(), ParamType::DateTime)
        .set(QStringLiteral("DESPESAS"), numeroCabecalho(m.DespesasAcessorias), ParamType::Float)
        .set(QStringLiteral("TOTAL"), numeroCabecalho(m.ValorTotal), ParamType::Float)
        .set(QStringLiteral("DESCONTOS"), numeroCabecalho(m.Descontos), ParamType::Float)
        .set(QStringLiteral("PRODUTOS"), servico ? 0.0 : numeroCabecalho(m.TotalProdutos), ParamType::Float)
        .set(QStringLiteral("SENHA"), double(cmd.proximoSequencial(QStringLiteral("KORVA_MAT.SQ_SENHA_NOTA"))), ParamType::Float)
        .set(QStringLiteral("IPI"), numeroCabecalho(m.ValorIPINota), ParamType::Float)
        .set(QStringLiteral("FRETE"), numeroCabecalho(m.ValorFrete), ParamType::Float)
        .set(QStringLiteral("CATEGORIA"), m.SeqCategoriaEntrada.toDouble(), ParamType::Float)
        .set(QStringLiteral("USUARIO"), globals::UsuarioAtual())
        .set(QStringLiteral("TIPO_FRETE"), tipoFrete)
        .set(QStringLiteral("BRUTO"), numeroCabecalho(m.PesoBruto), ParamType::Float)
        .set(QStringLiteral("LIQUIDO"), numeroCabecalho(m.PesoLiquido), ParamType::Float)
        .set(QStringLiteral("VOLUMES"), m.EspVol)
        .set(QStringLiteral("ST"), numeroCabecalho(m.SubstituicaoICMS), ParamType::Float)
        .set(QStringLiteral("UF"), m.UF)
        .set(QStringLiteral("SERVICO"), valorServico, ParamType::Float)
        .set(QStringLiteral("PLACA"), m.PlacaTransporte)
        .set(QStringLiteral("CHAVE"), chaveDocumento(m))
        .set(QStringLiteral("UF_PLACA"), m.UFTransportadora)
        .set(QStringLiteral("MODELO"), modelo.isEmpty() ? 0.0 : num(modelo.value(0, 0)), ParamType::Float)
        .set(QStringLiteral("LIGACAO"), ligacao)
        .set(QStringLiteral("TENSAO"), tensao)
        .set(QStringLiteral("ORIGEM_FRETE"), cidade(cmd, m.cMunicipioOrigem), ParamType::Float)
        .set(QStringLiteral("DESTINO_FRETE"), cidade(cmd, m.cMunicipioDestino), ParamType::Float)
        .set(QStringLiteral("MODALIDADE"), m.vIdModalidadeTransporte >= 1 ? QVariant(m.vIdModalidadeTransporte) : QVariant(), ParamType::Float)
        .set(QStringLiteral("CONTRATO"), m.contrato_despesa == 1 ? QVariant(e.contrato.trimmed().toDouble()) : QVariant(), ParamType::Float)
        .set(QStringLiteral("PARCELA"), m.contrato_despesa == 1 ? QVariant(dataTela(e.vencimentoParcela).startOfDay()) : QVariant(), ParamType::DateTime);
    try {
    // The invoice starts in situation 'A', not yet checked ('N'), and marked as imported.
    // DATA_LIVRO receives the entry date, bound as EMISSAO_LIVRO. Taxes of the header are mostly
    // literal zeros: apart from IPI and ICMS ST, they are kept on the items.
    cmd.executa(QStringLiteral(
                    "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
                    "ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DESPESAS_ACESSORIAS, VALOR_TOTAL, DESCONTOS, TOTAL_PRODUTOS, SENHA, CONFERIDA, BASE_ICMS, "
                    "ALIQUOTA_ICMS, VALOR_ICMS, ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI, ALIQUOTA_IPI, VALOR_IPI, ISENTOS_IPI, OUTRAS_IPI, FRETE, SITUACAO, "
                    "VALOR_TRANSFERIDO, SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO, TIPO_FRETE, PESO_BRUTO, PESO_LIQUIDO, ESPECIE_VOLUMES, DATA_LIVRO, "
                    "SUBSTITUICAO_ICMS, ORIGEM, UF, COMPLEMENTO, VALOR_SERVICO, IMPRESSAO_BASE_ICMS, PLACA_VEICULO, CODIGO_INDICE, NECESSITA_AJUSTE_MANUAL, "
                    "CHAVE_ACESSO_NFE, UF_PLACA, ACERTO_PESSOA_JURIDICA, VALOR_IMPOSTO_IMPORTACAO, ID_MODELO_DOCUMENTO_EFD, SEQUENCIAL_CONDICAO_PAGAMENTO, "
                    "IMPORTADA, CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO, ORIGEM_FRETE, DESTINO_FRETE, ID_MODALIDADE_TRANSPORTE, ID_CONTRATO, VENCIMENTO_PARCELA) "
                    "VALUES (:SEQ, :FORNECEDOR, :CLIENTE, :EMPRESA, :NUMERO, :SERIE, :ESPECIE, :EMISSAO, :ENTRADA, :DESPESAS, :TOTAL, :DESCONTOS, :PRODUTOS, "
                    ":SENHA, 'N', 0, 0, 0, 0, 0, 0, 0, :IPI, 0, 0, :FRETE, 'A', 0, :CATEGORIA, :USUARIO, :TIPO_FRETE, :BRUTO, :LIQUIDO, :VOLUMES, :EMISSAO_LIVRO, "
                    ":ST, 'M', :UF, 0, :SERVICO, 0, :PLACA, 1, 0, :CHAVE, :UF_PLACA, 0, 0, :MODELO, NULL, 1, :LIGACAO, :TENSAO, :ORIGEM_FRETE, :DESTINO_FRETE, "
                    ":MODALIDADE, :CONTRATO, :PARCELA)"),
                Params(p).set(QStringLiteral("EMISSAO_LIVRO"), entrada.startOfDay(), ParamType::DateTime));
    } catch (const db::DatabaseError &erro) {
        // The unique index is the last barrier when another session's insert got past the earlier
        // read. Only that refusal is translated into the usual warning; any other database error
        // goes on unchanged. The other invoice's number is not looked up, so the message comes
        // without it.
        if (!chaveVivaRepetida(erro))
            throw;
        core::MessageDlg(MensagemChaveJaImportada(chaveDocumento(m), QVariant()), core::mtWarning, core::mbOK);
        throw CorridaPerdida();
    }
    verificaOrdemCompraDireta(m);
}

// Links the new invoice to the animal purchase orders and to the return bulletins, each only when
// the category asks for them. Errors get a prefix saying which of the two failed.
void Gravacao::insereVinculos()
{
    if (m.ordem_compra_animais == 1) {
        auto &o = m.RxMemoryOcAnimais;
        try {
            for (int i = 0; i < o.RecordCount(); ++i)
                cmd.executa(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, "
                                           "ID_ORDEM_COMPRA_GADO) VALUES (KORVA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.NEXTVAL, :N, :O)"),
                            Params{}
                                .set(QStringLiteral("N"), nota, ParamType::Float)
                                .set(QStringLiteral("O"), num(o.valueAt(i, o.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")))), ParamType::Float));
        } catch (const core::Error &err) {
            throw core::Error(QStringLiteral(" - Operação não realizada! Problemas ao adicionar o Ordem de Compra de Animais!") + err.message());
        }
    }
    // The bulletins are updated first and the card rule is tested afterwards, because
    // boletimPedidoCartao finds bulletins through the link written in the loop. A bulletin whose
    // OPERACAO is 'R' is left alone, and a null one is treated as a blank and updated.
    // NOTA_ENTRADA becomes 1 only when the category does not print the return note.
    if (m.solicita_boletim_ocorrencia == 1) {
        auto &b = m.RxMemoryBO;
        try {
            for (int i = 0; i < b.RecordCount(); ++i)
                cmd.executa(QStringLiteral("UPDATE KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = :N, "
                                           "NOTA_ENTRADA = CASE WHEN :IMPRIME = 0 THEN 1 ELSE NOTA_ENTRADA END "
                                           "WHERE ID_BOLETIM_OCORRENCIA_DEV = :B AND COALESCE(OPERACAO, ' ') <> 'R'"),
                            Params{}
                                .set(QStringLiteral("N"), nota, ParamType::Float)
                                .set(QStringLiteral("IMPRIME"), imprimeNotaDevolucao, ParamType::Integer)
                                .set(QStringLiteral("B"), num(b.valueAt(i, b.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")))), ParamType::Float));
            // The card rule only while the financial-rule choice applies (its box is shown).
            if (usaNovaDevolucaoFinanceira(dataTela(e.dataEntrada)) && boletimPedidoCartao(nota))
                cmd.executa(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET REGRA_FINANCEIRA_DEVOLUCAO = 'R', %1 WHERE SEQUENCIAL_NOTA_ENTRADA = :N")
                                .arg(entry_invoice::NovaVersaoNotaEntrada()),
                            Params{}.set(QStringLiteral("N"), nota, ParamType::Float));
        } catch (const core::Error &err) {
            // The whole transaction is rolled back by the save's handler; nothing to reverse by hand.
            throw core::Error(QStringLiteral(" - Operação não realizada! Problemas ao adicionar o B.O.!") + err.message());
        }
    }
}

const db::ResultSet &Gravacao::situacao(std::map<QString, db::ResultSet> &lidas, const QString &sql, const QString &codigo)
{
    // The tables of situations do not change during the save: each code is read once.
    auto it = lidas.find(codigo);
    // The reference returned stays good while other codes are added, because a std::map does not
    // move its elements. An empty answer is remembered too, so an unknown code is not queried
    // again.
    if (it == lidas.end())
        it = lidas.emplace(codigo, cmd.consulta(sql, Params{}.set(QStringLiteral("C"), codigo))).first;
    return it->second;
}

// Turns the item's three situation codes into the flags calculaImpostosItem works with. IPI and
// ICMS codes are filled to three characters before the lookup, while the PIS/COFINS code is used
// as it stands.
SituacoesItem Gravacao::situacoes(const ItemGravacao &it)
{
    SituacoesItem r;
    // A code the situation table does not hold (or an empty one) credits the tax, as the plant's tables have it.
    const db::ResultSet &ipi = situacao(m_situacoesIpi, QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE CODIGO_SITUACAO_IPI = :C"),
                                        zeros3(it.ipiPara));
    r.ipiTributado = ipi.isEmpty() || num(ipi.value(0, 0)) == 1;
    const db::ResultSet &icms = situacao(m_situacoesIcms, QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA FROM KORVA_FIS.SITUACAO_TRIBUTARIA "
                                                                        "WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                                         zeros3(it.icmsPara));
    r.icmsTributado = icms.isEmpty() || num(icms.value(0, 0)) == 1;
    // Unlike the tax itself, substitution is not assumed for an unknown code: the table must state
    // it.
    r.icmsSubstituicao = !icms.isEmpty() && num(icms.value(0, 1)) == 1;
    const db::ResultSet &pis = situacao(m_situacoesPisCofins, QStringLiteral("SELECT CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                                                                            "WHERE CODIGO_SITUACAO_PIS_COFINS = :C"),
                                        it.cofinsPara);
    // A code taxed at a zero rate does not count as credited, even though its type is 1.
    r.pisCofinsTributado = pis.isEmpty() || (num(pis.value(0, 0)) == 1 && num(pis.value(0, 1)) != 1);
    return r;
}

// The named parameters of the item insert, each given once.
constexpr int kParametrosItem = 66;

// The insert of one item of the save. Its credit type and base (the smallest of the item's operation nature)
// and the material's flag of IPI in the ICMS base are read for all the items at once (`ValoresDosItens`).
QString sqlInsereItem()
{
    // A value that goes into two columns has two parameter names, such as QTD and QTD2, or APIS
    // and APIS2. Adding a column means changing the column list, the VALUES list and the
    // parameters in insereItens together.
    return QStringLiteral(
                        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, VALOR_UNITARIO, "
                        "VALOR_TOTAL, IPI, ICMS, PERCENTUAL_DESCONTO, PERCENTUAL_ACRESCIMO, VALOR_DESCONTO, VALOR_ACRESCIMO, CODIGO_UNIDADE_MEDIDA, "
                        "QUANTIDADE_CONVERSAO, REDUCAO_ICMS, CREDITA_IPI, CREDITA_ICMS, VALOR_MERCADORIA, VALOR_IPI, SEQUENCIAL_ITEM_ENTRADA, "
                        "VALOR_UNITARIO_ITEM, PERCENTUAL_DESCONTO_ITEM, VALOR_DESCONTO_ITEM, UNIDADE_ENTRADA, QUANTIDADE_UND, APLICACAO_DIRETA, "
                        "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_PIS, CREDITA_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, "
                        "SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, BASE_CALCULO_ICMS_ST, ALIQUOTA_ICMS_ST, "
                        "VALOR_ICMS_ST, SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, "
                        "BASE_CALCULO_PIS, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_PIS, ALIQUOTA_PERCENTUAL_COFINS, VALOR_PIS_NFE, VALOR_COFINS_NFE, "
                        "DESCONTO_NOTA, ACRESCIMO_NOTA, CREDITA_ICMS_ST, ALIQUOTA_REDUCAO_ICMS_ST, VALOR_FRETE, CODIGO_TIPO_CREDITO, CODIGO_BASE_CREDITO, "
                        "CREDITO_PRESUMIDO_PIS_COFINS, BASE_CALCULO_ISS, ALIQUOTA_ISS, VALOR_ISS, DESPESAS_ACESSORIAS, TRIBUTACAO_ALTERADA_MANUAL, "
                        "NUMERO_PARCELA_CIAP_BEM, VALOR_ORIGINAL_CIAP_BEM, DESTACA_IPI_BASE_CALCULO_ICMS, DESPESAS_ADUANEIRAS, BASE_CALCULO_IMPORTACAO, "
                        "VALOR_IMPOSTO_IMPORTACAO, IOF, VALOR_IPI_NFE, LIBERADO_VALOR_ICMS_NFE, LIBERADO_VALOR_IPI_NFE, LIBERADO_VALOR_ISS, "
                        "SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_CAIXA, ID_PARAMETRO_IMP_ENT_ICMS, ID_PARAMETRO_IMP_ENT_IPI, ID_PARAMETRO_IMP_ENT_PISCOFINS, "
                        "BASE_CALCULO_ICMS_ST_RETIDO, ALIQUOTA_ICMS_ST_RETIDO, ALIQUOTA_RED_ICMS_ST_RETIDO, FORMATO_ICMS_ST_RETIDO, VALOR_ICMS_ST_RETIDO, "
                        "LIBERADO_VALOR_PIS_NFE, LIBERADO_VALOR_COFINS_NFE) "
                        "VALUES (:ALM, :MAT, :NOTA, :QTD, :UNIT, :TOTAL, :IPI, :ICMS, 0, 0, 0, 0, :UND, :QCONV, :RED, :CRIPI, :CRICMS, :MERC, :VIPI, :SEQ, "
                        ":UNITITEM, 0, :DESC, :UENT, :QTD2, :APL, :CFOP, :CSTICMS, :CRPIS, :CRPIS2, :APIS, :ACOF, :CSTICMS2, :BICMS, :AICMSNFE, :VICMSNFE, "
                        ":BST, :AST, :VST, :CSTIPI, :BIPI, :AIPINFE, :CSTPIS, :CSTPIS2, :BPIS, :BCOF, :APIS2, :ACOF2, :VPIS, :VCOF, 0, 0, :CRST, :RED2, :FRETE, "
                        ":TIPOCREDITO, :BASECREDITO, 0, 0, 0, 0, :DESP, 0, 0, 0, :DESTACAIPI, "
                        "0, 0, 0, 0, :VIPINFE, :AUTO, :AUTO2, :AUTO3, :NSAIDA, :CAIXA, :RICMS, :RIPI, :RPIS, :BSTR, :ASTR, :RSTR, :FSTR, :VSTR, 0, 0)");
}

// What each item's row takes from the registers, read once for all the items: by operation nature the
// smallest credit type of KORVA_FIS.TIPO_CREDITO_CFOP and credit base of KORVA_FIS.BASE_CREDITO_CFOP, by
// material its DESTACA_IPI_BASE_CALCULO_ICMS; null where there is none, as a subquery of no row gives.
struct ValoresDosItens
{
    // Keyed by the code as a number, so that the item's text and the database's value meet
    // whatever their formatting. The codes are whole numbers, which a double holds exactly.
    std::map<double, QVariant> tipoCredito, baseCredito;
    std::map<QString, QVariant> destacaIpi;

    // Collects the distinct codes of all items and makes one query per kind of value, so the
    // number of queries does not grow with each item.
    ValoresDosItens(db::Connection &c, const std::vector<ItemGravacao> &itens)
    {
        QVariantList naturezas, materiais;
        std::set<double> vistas;
        std::set<QString> vistos;
        for (const ItemGravacao &it : itens) {
            // A CFOP text that is not a number takes part in no lookup; insereItens then passes a
            // null nature and gets null values.
            bool numerico = false;
            const double cfop = it.cfopPara.toDouble(&numerico);
            // insert reports whether the code is new, so repeated codes enter the list once: 1102,
            // 1102 and 2102 ask for two natures.
            if (numerico && vistas.insert(cfop).second)
                naturezas << cfop;
            // Written without decimals or exponent, the same text insereItens uses for its lookup;
            // the two must stay alike.
            if (const QString m = QString::number(it.material, 'f', 0); vistos.insert(m).second)
                materiais << m;
        }
        // Nothing is queried when no item has a usable nature, and both maps then remain empty.
        const auto porNatureza = [&](const QString &sql, std::map<double, QVariant> &valores) {
            if (!naturezas.isEmpty())
                db::consultaEmLista(c, sql, QStringLiteral("NATUREZAS"), naturezas, ParamType::Float, {},
                                    [&](const QVector<QVariant> &r) { valores[num(r.value(0))] = r.value(1); });
        };
        porNatureza(QStringLiteral("SELECT T.CODIGO_NATUREZA_OPERACAO, MIN(T.CODIGO_TIPO_CREDITO) FROM KORVA_FIS.TIPO_CREDITO_CFOP T "
                                   "WHERE T.CODIGO_NATUREZA_OPERACAO IN (:NATUREZAS) GROUP BY T.CODIGO_NATUREZA_OPERACAO"),
                    tipoCredito);
        porNatureza(QStringLiteral("SELECT B.CODIGO_NATUREZA_OPERACAO, MIN(B.CODIGO_BASE_CREDITO) FROM KORVA_FIS.BASE_CREDITO_CFOP B "
                                   "WHERE B.CODIGO_NATUREZA_OPERACAO IN (:NATUREZAS) GROUP BY B.CODIGO_NATUREZA_OPERACAO"),
                    baseCredito);
        if (!materiais.isEmpty())
            db::consultaEmLista(c, QStringLiteral("SELECT V.CODIGO_MATERIAL, MIN(V.DESTACA_IPI_BASE_CALCULO_ICMS) FROM KORVA_MAT.MATERIAL V "
                                                  "WHERE V.CODIGO_MATERIAL IN (:MATERIAIS) GROUP BY V.CODIGO_MATERIAL"),
                                QStringLiteral("MATERIAIS"), materiais, ParamType::Unknown, {},
                                [&](const QVector<QVariant> &r) { destacaIpi[r.value(0).toString()] = r.value(1); });
    }
    // Absent natures and natures without an entry both give null, which is what the insert stores.
    static QVariant de(const std::map<double, QVariant> &valores, const QVariant &natureza)
    {
        if (natureza.isNull())
            return {};
        const auto it = valores.find(natureza.toDouble());
        return it == valores.end() ? QVariant() : it->second;
    }
};

// The (material, warehouse) pairs of KORVA_MAT.ESTOQUE for the items' materials, read at once.
std::set<std::pair<QString, QString>> estoquesDosItens(db::Connection &c, const std::vector<ItemGravacao> &itens)
{
    // Pairs are compared as text, so the warehouse must be written here exactly as insereItens
    // writes it, with 15 significant digits, or an existing pair would be missed.
    QVariantList materiais;
    std::set<QString> vistos;
    for (const ItemGravacao &it : itens)
        if (const QString m = QString::number(it.material, 'f', 0); vistos.insert(m).second)
            materiais << m;
    std::set<std::pair<QString, QString>> pares;
    db::consultaEmLista(c, QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_ALMOXARIFADO FROM KORVA_MAT.ESTOQUE WHERE CODIGO_MATERIAL IN (:MATERIAIS)"),
                        QStringLiteral("MATERIAIS"), materiais, ParamType::Unknown, {}, [&](const QVector<QVariant> &r) {
                            pares.emplace(r.value(0).toString(), QString::number(num(r.value(1)), 'g', 15));
                        });
    return pares;
}

// Checks each item, works out its taxes and prepares its parameters, then writes all rows in one
// batch. As nothing is inserted until the loop ends, a refused item stops the save before any item
// row exists. For a CT-e it also records the codes chosen, for use with later documents.
void Gravacao::insereItens(const std::vector<ItemGravacao> &itens)
{
    const double total = numeroCabecalho(m.ValorTotal);
    // One key per item, drawn before the checks as each item's was; the checks read what they need once.
    const std::vector<qint64> chaves = cmd.proximosSequenciais(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA"), int(itens.size()));
    const std::set<std::pair<QString, QString>> estoques = estoquesDosItens(c, itens);
    const ValoresDosItens valores(c, itens);
    // Each unit is validated once per save, ignoring case: after "KG", an item with "kg" is not
    // checked again.
    std::set<QString> unidades;
    std::vector<Params> linhas;
    linhas.reserve(itens.size());
    std::vector<ItemFreteGravado> fretes;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        // Keys were drawn in one call for the whole list, so item i takes key i.
        const ItemGravacao &it = itens[i];
        const double chave = double(chaves[i]);
        const QString material = QString::number(it.material, 'f', 0);
        // A pair not read is checked by the rule itself, which tells the clerk why; an item without a warehouse is
        // the row's to fill.
        const bool semEstoque = estoques.count({material, QString::number(it.codigoAlmoxarifado, 'g', 15)}) == 0;
        // A missing warehouse is reported on the grid row that lacks it, which the general rule
        // could not point to. When no row of the material lacks one, the search gives -1 and the
        // rule below decides.
        if (semEstoque && it.codigoAlmoxarifado == 0)
            if (const int l = linhaSemAlmoxarifado(it.material); l >= 0)
                recusaLinha(l, "CodigoAlmoxarifado", QStringLiteral("Existe campo Almoxarifado que deve ser informado."));
        // The rule is consulted only for pairs not found in stock; a refusal ends the save without
        // a second message.
        if (semEstoque && !validaAlmoxarifadoMaterial(it.material, it.codigoAlmoxarifado))
            core::Abort();
        if (unidades.insert(it.unidadeMaterial.toUpper()).second)
            validaUnidadeMedida(it.unidadeMaterial);
        const SituacoesItem sit = situacoes(it);
        const ImpostosItem r = calculaImpostosItem(it, sit, !m.ehNFe(), total);
        // One item that credits a tax is enough for the average cost of the whole invoice to be
        // recalculated later in grava.
        m_geraCustoMedio = m_geraCustoMedio || r.geraCustoMedio;
        const bool automatico = m.vImpostoEntradaAutomatico;
        bool cfopNumerico = false;
        const double cfop = it.cfopPara.toDouble(&cfopNumerico);
        const QVariant natureza = cfopNumerico ? QVariant(cfop) : QVariant();
        // Keeps "nothing retained" apart from "retained, amount 0": the columns of retained ST are
        // null only when the item has no format and the amount is 0. With a format, an amount of 0
        // is written as 0.
        const auto nulo = [](double v, bool vazio) { return vazio ? QVariant() : QVariant(v); };
        Params p;
        p.reserve(kParametrosItem);
        // The policy decides two things here: whether VALOR_TOTAL includes IPI, and whether the
        // IPI and ICMS credit flags come from the category or from the item's situation codes.
        // With automatic taxes the rule IDs are stored and the AUTO flags are 0; without them the
        // IDs are null and the flags 1.
        p.add(QStringLiteral("ALM"), it.codigoAlmoxarifado, ParamType::Float)
            .add(QStringLiteral("MAT"), material)
            .add(QStringLiteral("NOTA"), nota, ParamType::Float)
            .add(QStringLiteral("QTD"), r.quantidade, ParamType::Float)
            .add(QStringLiteral("UNIT"), r.valorUnitario, ParamType::Float)
            .add(QStringLiteral("TOTAL"), pol.valorTotalComIpi ? r.valorTotal : r.valorMercadoria, ParamType::Float)
            .add(QStringLiteral("IPI"), it.aliquotaIPI, ParamType::Float)
            .add(QStringLiteral("ICMS"), r.icms, ParamType::Float)
            .add(QStringLiteral("UND"), it.unidadeMaterial)
            .add(QStringLiteral("QCONV"), r.quantidadeConversao, ParamType::Float)
            .add(QStringLiteral("RED"), it.reducaoIcms, ParamType::Float)
            .add(QStringLiteral("CRIPI"), pol.creditoPelaCategoria ? m.V_Categoria_CreditaIPI : int(sit.ipiTributado), ParamType::Integer)
            .add(QStringLiteral("CRICMS"), pol.creditoPelaCategoria ? m.V_Categoria_CreditaICMS : int(sit.icmsTributado), ParamType::Integer)
            .add(QStringLiteral("MERC"), r.valorMercadoria, ParamType::Float)
            .add(QStringLiteral("VIPI"), r.valorIpi, ParamType::Float)
            .add(QStringLiteral("SEQ"), chave, ParamType::Float)
            .add(QStringLiteral("UNITITEM"), it.produtoUnitario, ParamType::Float)
            .add(QStringLiteral("DESC"), it.desconto, ParamType::Float)
            .add(QStringLiteral("UENT"), it.unidadeEstoque)
            .add(QStringLiteral("APL"), it.aplicacaoDireta, ParamType::Integer)
            .add(QStringLiteral("CFOP"), it.cfopPara)
            .add(QStringLiteral("CSTICMS"), it.icmsPara)
            .add(QStringLiteral("CRPIS"), r.creditaPisCofins, ParamType::Integer)
            .add(QStringLiteral("APIS"), r.aliquotaPis, ParamType::Float)
            .add(QStringLiteral("ACOF"), r.aliquotaCofins, ParamType::Float)
            .add(QStringLiteral("BICMS"), r.baseIcms, ParamType::Float)
            .add(QStringLiteral("AICMSNFE"), r.aliquotaIcmsNfe, ParamType::Float)
            .add(QStringLiteral("VICMSNFE"), r.valorIcmsNfe, ParamType::Float)
            .add(QStringLiteral("BST"), it.baseIcmsST, ParamType::Float)
            .add(QStringLiteral("AST"), it.aliquotaIcmsST, ParamType::Float)
            .add(QStringLiteral("VST"), it.valorIcmsST, ParamType::Float)
            .add(QStringLiteral("CSTIPI"), it.ipiPara)
            .add(QStringLiteral("BIPI"), r.baseIpi, ParamType::Float)
            .add(QStringLiteral("AIPINFE"), r.aliquotaIpiNfe, ParamType::Float)
            .add(QStringLiteral("CSTPIS"), it.cofinsPara)
            .add(QStringLiteral("BPIS"), r.basePis, ParamType::Float)
            .add(QStringLiteral("BCOF"), r.baseCofins, ParamType::Float)
            .add(QStringLiteral("VPIS"), r.valorPisNfe, ParamType::Float)
            .add(QStringLiteral("VCOF"), r.valorCofinsNfe, ParamType::Float)
            .add(QStringLiteral("CRST"), r.creditaIcmsSt, ParamType::Integer)
            .add(QStringLiteral("FRETE"), it.frete, ParamType::Float)
            .add(QStringLiteral("DESP"), it.despesas, ParamType::Float)
            .add(QStringLiteral("VIPINFE"), r.valorIpiNfe, ParamType::Float)
            .add(QStringLiteral("AUTO"), automatico ? 0 : 1, ParamType::Integer)
            .add(QStringLiteral("NSAIDA"), it.sequencialNotaSaida > 0 ? QVariant(it.sequencialNotaSaida) : QVariant(), ParamType::Float)
            .add(QStringLiteral("CAIXA"), it.qtdeCxPc, ParamType::Float)
            .add(QStringLiteral("RICMS"), automatico ? it.regraIcms : QVariant(), ParamType::Float)
            .add(QStringLiteral("RIPI"), automatico ? it.regraIpi : QVariant(), ParamType::Float)
            .add(QStringLiteral("RPIS"), automatico ? it.regraPisCofins : QVariant(), ParamType::Float)
            .add(QStringLiteral("BSTR"), nulo(it.baseStRetido, it.formatoStRetido.isEmpty() && it.baseStRetido == 0), ParamType::Float)
            .add(QStringLiteral("ASTR"), nulo(it.aliquotaStRetido, it.formatoStRetido.isEmpty() && it.aliquotaStRetido == 0), ParamType::Float)
            .add(QStringLiteral("RSTR"), nulo(it.aliquotaRedStRetido, it.formatoStRetido.isEmpty() && it.aliquotaRedStRetido == 0), ParamType::Float)
            .add(QStringLiteral("FSTR"), it.formatoStRetido.isEmpty() ? QVariant() : QVariant(it.formatoStRetido))
            .add(QStringLiteral("VSTR"), nulo(it.valorStRetido, it.formatoStRetido.isEmpty() && it.valorStRetido == 0), ParamType::Float)
            .add(QStringLiteral("QTD2"), r.quantidade, ParamType::Float)
            .add(QStringLiteral("CRPIS2"), r.creditaPisCofins, ParamType::Integer)
            .add(QStringLiteral("CSTICMS2"), it.icmsPara)
            .add(QStringLiteral("CSTPIS2"), it.cofinsPara)
            .add(QStringLiteral("APIS2"), r.aliquotaPis, ParamType::Float)
            .add(QStringLiteral("ACOF2"), r.aliquotaCofins, ParamType::Float)
            .add(QStringLiteral("RED2"), it.reducaoIcms, ParamType::Float)
            .add(QStringLiteral("TIPOCREDITO"), ValoresDosItens::de(valores.tipoCredito, natureza))
            .add(QStringLiteral("BASECREDITO"), ValoresDosItens::de(valores.baseCredito, natureza))
            .add(QStringLiteral("DESTACAIPI"), [&] {
                // A material missing from the register gives null, the same result as a register
                // row without the flag.
                const auto d = valores.destacaIpi.find(material);
                return d == valores.destacaIpi.end() ? QVariant() : d->second;
            }())
            .add(QStringLiteral("AUTO2"), automatico ? 0 : 1, ParamType::Integer)
            .add(QStringLiteral("AUTO3"), automatico ? 0 : 1, ParamType::Integer);
        linhas.push_back(std::move(p));
        // Collected only for a CT-e. It holds the calculated rates, so a tax that is not credited
        // is remembered without its rate.
        if (!m.ehNFe()) {
            ItemFreteGravado &g = fretes.emplace_back();
            g.CODIGO_MATERIAL = material;
            g.CODIGO_UNIDADE_MEDIDA = it.unidadeMaterial;
            g.CODIGO_SITUACAO_TRIBUTARIA = it.icmsPara;
            g.SITUACAO_TRIBUTARIA_IPI = it.ipiPara;
            g.SITUACAO_TRIBUTARIA_PIS = it.cofinsPara;
            g.ALIQUOTA_ICMS_NFE = r.aliquotaIcmsNfe;
            g.ALIQUOTA_IPI_NFE = r.aliquotaIpiNfe;
            g.ALIQUOTA_PIS = r.aliquotaPis;
            g.ALIQUOTA_COFINS = r.aliquotaCofins;
        }
    }
    // The list is handed over and must not be used afterwards.
    cmd.executaLote(sqlInsereItem(), std::move(linhas));
    // What a CT-e's items remember, once they are written: each grid row (a price component, or the one
    // "FRETE") under its own description, with the codes of the item its material went into.
    if (!fretes.empty()) {
        auto &g = m.RxMemoryData;
        for (int i = 0; i < g.RecordCount(); ++i) {
            // The material is formatted exactly as it was for the item, since the two texts are
            // compared. If several items share the material, the first one in the list answers for
            // the row; a row without an item is passed over.
            const QString material = QString::number(numeroExigido(g.valueAt(i, g.FieldByName(QStringLiteral("ProdutoPara"))).toString()), 'f', 0);
            const auto item = std::find_if(fretes.begin(), fretes.end(), [&](const ItemFreteGravado &f) { return f.CODIGO_MATERIAL == material; });
            if (item != fretes.end())
                gravaParametrosCte(categoria, g.valueAt(i, g.FieldByName(QStringLiteral("ProdutoDescricao"))).toString(), *item);
        }
    }
}

// Writes all cost rows, the clerk's and the automatic ones. It must come after agrupaItens, which
// supplies the warehouse for rows that have none.
void Gravacao::insereCustos()
{
    auto &d = m.RxMDistribuicaoCusto;
    d.SetFiltered(false);
    // The rows' keys drawn at once, in the rows' order; the rows written together.
    const std::vector<qint64> chaves = cmd.proximosSequenciais(QStringLiteral("KORVA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"), d.RecordCount());
    std::vector<Params> linhas;
    for (int i = 0; i < d.RecordCount(); ++i) {
        const auto v = [&](const char *campo) { return d.valueAt(i, d.FieldByName(QString::fromLatin1(campo))); };
        // A row without a warehouse takes the last one seen while folding the items. A blank cost
        // object is stored as null, whereas any other text must be a number or the save stops.
        const double almoxarifado = num(v("CodigoAlmoxarifado"));
        const QString objeto = v("CodigoObjetoCusto").toString().trimmed();
        // The account goes into CODIGO_EMPENHO, under the parameter EMP; the freight and batch
        // rows rely on this column for their account too.
        linhas.push_back(Params{}
                             .set(QStringLiteral("ID"), double(chaves[std::size_t(i)]), ParamType::Float)
                             .set(QStringLiteral("MAT"), QString::number(numeroExigido(v("ProdutoPara").toString()), 'f', 0))
                             .set(QStringLiteral("ALM"), almoxarifado != 0 ? almoxarifado : ultimoAlmoxarifado, ParamType::Float)
                             .set(QStringLiteral("NOTA"), nota, ParamType::Float)
                             .set(QStringLiteral("OBJ"), objeto.isEmpty() ? QVariant() : QVariant(numeroExigido(objeto)), ParamType::Float)
                             .set(QStringLiteral("EMP"), num(v("CodigoContaContabil")), ParamType::Float)
                             .set(QStringLiteral("VALOR"), num(v("Valor")), ParamType::Float));
    }
    cmd.executaLote(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                                   "SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR) VALUES (:ID, :MAT, :ALM, :NOTA, :OBJ, :EMP, :VALOR)"),
                    linhas);
}

// Records the purchase orders listed in the memo as delivered by this invoice. Each line has the
// form year/number; an order not found in the register is passed over without an error.
void Gravacao::insereOrdens()
{
    const QDate entrada = dataTela(e.dataEntrada);
    for (const QString &linha : m.Memo_OrdemCompra) {
        const QString texto = linha.trimmed();
        const int barra = texto.indexOf(QLatin1Char('/'));
        // Lines without a slash, or beginning with one, have no year and are ignored. "2024/153"
        // is split into the year 2024 and the number "153", which stays a text.
        if (barra <= 0)
            continue;
        const db::ResultSet o = cmd.consulta(QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORVA_MAT.ORDEM_COMPRA "
                                                            "WHERE ANO_ORDEM_COMPRA = :A AND NUMERO_ORDEM_COMPRA = :N"),
                                             Params{}.set(QStringLiteral("A"), texto.left(barra).toDouble(), ParamType::Float).set(QStringLiteral("N"), texto.mid(barra + 1)));
        for (int i = 0; i < o.rowCount(); ++i) {
            const Params p = Params{}
                                 .set(QStringLiteral("NOTA"), nota, ParamType::Float)
                                 .set(QStringLiteral("ANO"), o.value(i, 0))
                                 .set(QStringLiteral("NUM"), o.value(i, 1));
            cmd.executa(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                                       "NUMERO_ORDEM_COMPRA) VALUES (:ID, :NOTA, :ANO, :NUM)"),
                        Params(p).set(QStringLiteral("ID"), double(cmd.proximoSequencial(QStringLiteral("KORVA_MAT.SQ_ORDEM_COMPRA_ENTREGUE"))),
                                      ParamType::Float));
            // Before the configured start date, or when none is set, the order is updated at once
            // by the procedure. For an entry on or after that date the call is not made here.
            const QVariant inicio = cmd.escalar(QStringLiteral("SELECT MIN(INICIO_BAIXA_OC_FECHAMENTO) FROM KORVA.CONFIG_KORVA"));
            if (inicio.isNull() || entrada < inicio.toDate())
                cmd.executa(QStringLiteral("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA(:NOTA); END;"),
                            Params{}.set(QStringLiteral("NOTA"), nota, ParamType::Float));
        }
    }
}

// Creates the invoice's payable titles in due-date order, or links existing advance titles, and
// then generates each one's cost and its approval if marked. It needs the header, because the
// titles refer to the invoice and take its index code from it.
void Gravacao::insereTitulos()
{
    const QVariant local = cmd.escalar(QStringLiteral("SELECT MIN(CODIGO_EMPRESA_LOCAL) FROM KORVA_FIN.PARAMETRO_LOCAL_COBRANCA "
                                                      "WHERE TRIM(USUARIO) = :U AND CODIGO_EMPRESA = :E"),
                                       Params{}.set(QStringLiteral("U"), c.user().trimmed()).set(QStringLiteral("E"), m.CodigoEmpresa, ParamType::Float));
    // Without a setting for this user and company, the title is charged at the invoice's own
    // company.
    const double empresaLocal = local.isNull() ? m.CodigoEmpresa : num(local);
    auto &t = m.RxMTitulos;
    std::vector<QDate> vencimentos;
    for (int i = 0; i < t.RecordCount(); ++i)
        vencimentos.push_back(t.valueAt(i, t.FieldByName(QStringLiteral("DataVencimento"))).toDate());
    // The dates are indexed by grid row, so ordem gives back rows of the same table. The position
    // in ordem, from 1, becomes the title's suffix: for note 500 with rows due on the 20th and the
    // 10th, the second row is "500-1" and the first "500-2".
    const std::vector<int> ordem = ordemTitulos(vencimentos);
    const QVariant especie = cmd.escalar(QStringLiteral("SELECT MIN(SEQUENCIAL_ESPECIE_DEFAULT) FROM KORVA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E"),
                                         Params{}.set(QStringLiteral("E"), m.CodigoEmpresa, ParamType::Float));
    const QDate entrada = dataTela(e.dataEntrada);
    for (std::size_t i = 0; i < ordem.size(); ++i) {
        const int row = ordem[i];
        const auto v = [&](const char *campo) { return t.valueAt(row, t.FieldByName(QString::fromLatin1(campo))); };
        const double fornecedor = num(v("Fornecedor"));
        const QVariant entidade = cmd.escalar(QStringLiteral("SELECT MIN(ID_ENTIDADE) FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :F"),
                                              Params{}.set(QStringLiteral("F"), fornecedor, ParamType::Float));
        // The supplier of each title is checked on its own, because the clerk may have accepted
        // one different from the invoice's. One that is not registered gives the same error as an
        // inactive one.
        if (entidade.isNull() || globals::EntidadeAtiva(num(entidade)) == 0)
            throw core::Error(QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "));
        double titulo = 0;
        // An advance already exists as a title, so it is linked and not inserted. It still
        // occupies its place in the numbering, so the suffixes of the new titles can skip a
        // number.
        if (num(v("Adiantamento")) == 1) {
            titulo = num(v("SequencialTitulo"));
            cmd.executa(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :N WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                        Params{}.set(QStringLiteral("N"), nota, ParamType::Float).set(QStringLiteral("T"), titulo, ParamType::Float));
            // Read after the link was written, so the sum includes this advance and those linked
            // in earlier passes. If they come to 300 on an invoice of 250, the save stops and the
            // links are rolled back with it.
            const double pago = num(cmd.escalar(QStringLiteral("SELECT COALESCE(SUM(V.VALOR_PAGO), 0) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
                                                               "JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = V.SEQUENCIAL_TITULO_PAGAR "
                                                               "WHERE V.SEQUENCIAL_NOTA_ENTRADA = :N AND T.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL"),
                                                Params{}.set(QStringLiteral("N"), nota, ParamType::Float)));
            if (pago == 0 && m.nValotTotalNF == 0)
                throw core::Error(QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"));
            if (pago > m.nValotTotalNF)
                throw core::Error(QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!"));
        } else {
            titulo = double(cmd.proximoSequencial(QStringLiteral("KORVA_FIN.SQ_TITULO_PAGAR")));
            const QDate vencimento = vencimentos[std::size_t(row)];
            // The title's issue date is the invoice's entry date, and both due-date columns start
            // out equal. The value is rounded here, since the grid may hold more places.
            cmd.executa(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, "
                                       "DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, "
                                       "ABATIMENTO, DESPESAS, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, DESCONTO_DIARIO, SEQUENCIAL_NOTA_ENTRADA, "
                                       "JUROS_MULTA, JUROS_MORA, CODIGO_EMPRESA_LOCAL) "
                                       "VALUES (:T, :F, :EMISSAO, :VENC, :VENC2, :VALOR, :NUMERO, 0, 0, 0, 0, :ESPECIE, 'M', 0, 0, :E, "
                                       "(SELECT MIN(CODIGO_INDICE) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N), '.', 0, :N2, 0, 0, :LOCAL)"),
                        Params{}
                            .set(QStringLiteral("T"), titulo, ParamType::Float)
                            .set(QStringLiteral("F"), fornecedor, ParamType::Float)
                            .set(QStringLiteral("EMISSAO"), entrada.startOfDay(), ParamType::DateTime)
                            .set(QStringLiteral("VENC"), vencimento.startOfDay(), ParamType::DateTime)
                            .set(QStringLiteral("VENC2"), vencimento.startOfDay(), ParamType::DateTime)
                            .set(QStringLiteral("VALOR"), formats::RoundHalfEven(num(v("Valor"))), ParamType::Float)
                            .set(QStringLiteral("NUMERO"), QString(m.NumeroNota + QLatin1Char('-') + QString::number(i + 1)))
                            .set(QStringLiteral("ESPECIE"), especie, ParamType::Float)
                            .set(QStringLiteral("E"), m.CodigoEmpresa, ParamType::Float)
                            .set(QStringLiteral("N"), nota, ParamType::Float)
                            .set(QStringLiteral("N2"), nota, ParamType::Float)
                            .set(QStringLiteral("LOCAL"), empresaLocal, ParamType::Float));
        }
        // The cost and the approval concern this row's own title (an advance row's is the advance title).
        const Params k = Params{}.set(QStringLiteral("N"), nota, ParamType::Float).set(QStringLiteral("T"), titulo, ParamType::Float);
        cmd.executa(QStringLiteral("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:N, :T, NULL); END;"), k);
        // Approval is the one update made with replication mode switched on, so the mode is
        // switched off on both ways out: after success and in the handler.
        if (num(v("Aprovado")) == 1) {
            cmd.executa(QStringLiteral("BEGIN KORVA.PKG_RPL.ENABLE_REPLICATION_MODE; END;"));
            try {
                // A failed update must leave the transaction usable, because the handler still has
                // to run a statement in it to switch the mode off before the error goes on.
                const db::Connection::StatementSavepoints sobrevive(c, db::Connection::StatementSavepoints::FailuresSurvived);
                cmd.executa(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = :T AND SITUACAO_APROVACAO <> 'A'"),
                            Params{}.set(QStringLiteral("T"), titulo, ParamType::Float));
            } catch (...) {
                // The session never stays in replication mode, whatever failed.
                cmd.executa(QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
                throw;
            }
            cmd.executa(QStringLiteral("BEGIN KORVA.PKG_RPL.DISABLE_REPLICATION_MODE; END;"));
        }
    }
}

// Writes the whole invoice in one transaction. Any exception before the commit leaves through the
// transaction object, so the header, items, titles and the rest are kept together or not at all.
// The steps follow their dependencies: the key is reserved before the checks, the header precedes
// everything that refers to it, and the items precede the procedures that work on them.
double Gravacao::grava()
{
    db::Transaction transacao(c);
    db::Connection::DeferCommits adiados(c);
    // A failed statement leaves the save and its transaction is rolled back: the statements go without their
    // savepoints, but for the one whose failure is cleaned up after (the approval in replication mode).
    std::optional<db::Connection::StatementSavepoints> semPontos;
    // Only when this function opened the transaction itself. Inside a caller's transaction a
    // failed statement must not spoil the work the caller may still want to keep.
    if (transacao.ownsTransaction())
        semPontos.emplace(c, db::Connection::StatementSavepoints::FailuresAbort);
    // Two clerks importing one document at once: the second waits here for the first and then finds its invoice.
    recusaChaveNaCorrida(reservaChaveAcesso(c, m.CodigoEmpresa, chaveDocumento(m)));
    // Placed after the reservation, so that cost rows are added and compared only for a document
    // that is still free.
    verificaDentro();
    insereCabecalho();
    insereVinculos();
    // The mapping memory, in this transaction and through the save's numbered statements.
    gravaMemoriaMapeamento(m, categoria, cmd);
    OpcoesAgrupamento o;
    o.ehCTe = !m.ehNFe();
    o.impostoAutomatico = m.vImpostoEntradaAutomatico;
    o.apontaRemessa = m.vRealizaApontamentoRetornoNotaRemessa == 1;
    // Returns and complement notes may carry items that change value without moving goods, so
    // their quantities are not demanded.
    o.dispensaQuantidade = devolucao != 0 || notaComplemento != 0;
    // The grid is read again, sorted and then folded, in that order. The last argument brings out
    // the warehouse insereCustos will need.
    const std::vector<ItemGravacao> itens = agrupaItens(ordenaLinhasGrade(leGrade(m)), o, &ultimoAlmoxarifado);
    insereItens(itens);
    if (pol.geraTributacaoItens)
        cmd.executa(QStringLiteral("BEGIN KORVA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:P_SEQUENCIAL_NOTA_ENTRADA); END;"),
                    Params{}.set(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), nota, ParamType::Float));
    insereCustos();
    insereOrdens();
    insereTitulos();
    // MAX turns a missing category into 0, and gravaDocumentosRelacionados writes rows for the
    // value 1 alone.
    const int relacionar = c.scalar(QStringLiteral("SELECT COALESCE(MAX(RELACIONAR_DOCUMENTOS), 0) FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA "
                                                   "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
                                    Params{}.set(QStringLiteral("C"), categoria, ParamType::Float))
                               .toInt();
    gravaDocumentosRelacionados(m, nota, relacionar);
    if (pol.atualizaCaixasTransferencia)
        cmd.executa(QStringLiteral("BEGIN KORVA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(:P_SEQUENCIAL_NOTA_ENTRADA); END;"),
                    Params{}.set(QStringLiteral("P_SEQUENCIAL_NOTA_ENTRADA"), nota, ParamType::Float));
    // The received document goes with the invoice it made: an invoice is never left without its XML.
    gravaArquivoXML(m, nota, cmd);
    // Needs both the policy's consent and at least one item that credits a tax, and comes after
    // insereItens, which sets that flag.
    if (pol.atualizaCustoMedio && m_geraCustoMedio)
        entry_invoice::RecalculaCustoUnitarioItens(cmd, nota);
    // The flags describe the invoice to the hand-over that follows. The inconsistency flag is
    // cleared here so that entrega starts from a known state; gravaImportacao restores both when
    // the run ends.
    entry_invoice::vImportadoComInconsistencia = false;
    entry_invoice::vNotaImportadaXML = true;
    transacao.commit();
    return nota;
}

// Sends the recipient's confirmation of the operation and records it. It runs when the invoice is
// already committed, so a refusal or failure here does not undo the import.
void Gravacao::confirmaOperacao(double chaveNota, ResultadoGravacao &r)
{
    const QString chave = m.nChaveAcesso;
    // A confirmation already in the history is not sent again; the function returns with the
    // result's manifestada flag untouched.
    if (!c.query(QStringLiteral("SELECT 1 FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1' AND CHAVE_ACESSO = :K"), Params{}.set(QStringLiteral("K"), chave))
             .isEmpty())
        return;
    const QDateTime agora = c.serverDateTime();
    const int empresa = int(num(c.scalar(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                         Params{}.set(QStringLiteral("N"), chaveNota, ParamType::Float))));
    // The services may supply the component, otherwise the standard one for the invoice's company
    // is made. The company is read back from the saved invoice.
    const std::unique_ptr<fiscal::TspdNFe> componente = s.componenteNFe ? s.componenteNFe(empresa) : edoc::CriarComponenteNFe(empresa);
    const QString fuso = c.scalar(QStringLiteral("SELECT FUSO_HORARIO FROM KORVA_MAT.ESTADO WHERE UF = :U"), Params{}.set(QStringLiteral("U"), componente->UF)).toString();
    // The database server's clock (Brasilia's wall time) as the instant it is in that zone.
    const QString dataHora = fiscal::TspdComponent::DataHoraDoServidorNoFuso(agora, fuso);
    const QString retorno = componente->EnviarManifestacaoDestinatario(QStringLiteral("1"), chave, componente->CNPJ, QStringLiteral("Confirmação"), dataHora, 1,
                                                                       fuso, QStringLiteral("91"));
    const edoc::TRetornoManager lido = edoc::LerRetornoSefaz(retorno);
    // Only the situation "135" is recorded as a confirmation. Any other answer is shown with its
    // reason and aborts, which entrega turns into an error saying the confirmation was not
    // registered.
    if (lido.situacao != QLatin1String("135")) {
        core::MessageDlg(QStringLiteral("Chave de Acesso ") + chave + QStringLiteral(" não pode ser manifestada pelo seguinte motivo: ") + edoc::MotivoRetornoSefaz(lido) +
                             QLatin1Char('!'),
                         core::mtError, core::mbOK);
        core::Abort();
    }
    // The record has a short transaction of its own, opened after the answer arrives, so none is
    // opened here while waiting for the service. The answer is cut to its first 4000 characters
    // for the column.
    db::Transaction t(c);
    c.execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, JUSTIFICATIVA, USUARIO, "
                             "WEBSERVICE_RETORNO) VALUES (:ID, :K, :D, '1', NULL, :U, :R)"),
              Params{}
                  .set(QStringLiteral("ID"), c.nextSequenceValue(QStringLiteral("KORVA_NFE.SQ_HISTORICO_MANIFESTO")))
                  .set(QStringLiteral("K"), chave)
                  .set(QStringLiteral("D"), agora)
                  .set(QStringLiteral("U"), c.user())
                  .set(QStringLiteral("R"), retorno.left(4000)));
    t.commit();
    r.manifestada = true;
}

// Works on the committed invoice: closes it, tells the clerk the outcome, confirms the operation
// where due and opens the invoice. Nothing here can take the invoice back, so what it throws is
// reported by gravaImportacao as a failure after the save.
void Gravacao::entrega(double chaveNota, ResultadoGravacao &r)
{
    // Shows the waiting panel on creation and hides it on destruction, so it disappears even when
    // something in the block throws. A multi-CT-e batch does not show it for each document.
    struct Painel
    {
        const ServicosGravacao &s;
        bool multiCte;
        Painel(const ServicosGravacao &s, bool multiCte) : s(s), multiCte(multiCte)
        {
            if (s.aguarde && !multiCte)
                s.aguarde(true);
        }
        ~Painel()
        {
            if (s.aguarde && !multiCte)
                s.aguarde(false);
        }
    };
    {
        // The inner block ends before the message boxes below, so the panel is already gone when
        // they appear.
        const Painel painel(s, entry_invoice::vImportacaoMultiCTe);
        if (s.entregaNota)
            s.entregaNota(chaveNota);
        try {
            if (pol.fechaNotaImportada && s.fechaNota)
                s.fechaNota(chaveNota);
        } catch (...) {
            // A failure to close does not travel further: the invoice is saved and stays open, and
            // the flag turns the final message into the one about inconsistencies.
            entry_invoice::vImportadoComInconsistencia = true;
        }
    }
    r.inconsistente = entry_invoice::vImportadoComInconsistencia;
    // A batch gets an exception in place of a box, so that its caller can count or list the
    // failure without stopping at each document. A batch document without problems gives no
    // message at all.
    if (entry_invoice::vImportacaoMultiCTe) {
        if (r.inconsistente)
            throw core::Error(QStringLiteral("Multi CTe importado com inconsistências"));
    } else if (r.inconsistente) {
        core::MessageBox(QStringLiteral("Documento ") + m.NumeroNota + QStringLiteral(" - Importado com inconsistências!"), QStringLiteral("Atenção"),
                         core::MB_OK | core::MB_ICONWARNING);
    } else {
        // The confirmation is attempted only for an invoice closed under the policy, and before
        // the success message, so that a failed confirmation is not preceded by news of success.
        if (pol.fechaNotaImportada && m.nEspecie == QLatin1String("NFE")) {
            try {
                confirmaOperacao(chaveNota, r);
            } catch (const core::EAbort &) {
                // The refusal was shown; what remains to say is that the invoice is in.
                throw core::Error(QStringLiteral("a confirmação da operação não foi registrada."));
            }
        }
        core::MessageBox(pol.mensagemSucesso ? pol.mensagemSucesso(m.NumeroNota)
                                             : QStringLiteral("Documento ") + m.NumeroNota + QStringLiteral(" - Dados Importados com sucesso."),
                         QStringLiteral("Informação"), core::MB_OK | core::MB_ICONINFORMATION);
    }
    // Reached only when nothing above has thrown; an inconsistent document outside a batch is
    // opened too, so the clerk can correct it.
    if (s.abreNota)
        s.abreNota(chaveNota);
}

} // namespace

// Carries the key of the saved invoice along with the reason, so a caller can still find the
// invoice and does not treat the document as not imported.
ErroAposGravacao::ErroAposGravacao(const QString &numeroNota, double nota, const QString &motivo)
    : core::Error(QStringLiteral("Nota ") + numeroNota + QStringLiteral(" gravada, mas: ") + motivo)
    , m_nota(nota)
{
}

// Entry point of the save. It sorts failures by whether the commit had happened: before it, an
// error says that the import failed; after it, ErroAposGravacao says that the invoice exists. On
// success it returns the key and whether the average cost was called for.
ResultadoGravacao gravaImportacao(ImportacaoXml &modelo, const EntradaGravacao &entrada, const ServicosGravacao &servicos, const PoliticaGravacao &politica)
{
    // The hand-over's flags belong to this run: the detail window's automatic close and its opening of the new
    // invoice read them while the save drives them, and nothing after the run finds them set (the detail
    // window would otherwise go on treating the clerk's own changes as an automatic import).
    const entry_invoice::GuardaFlag importada(entry_invoice::vNotaImportadaXML, false);
    const entry_invoice::GuardaFlag inconsistente(entry_invoice::vImportadoComInconsistencia, false);
    Gravacao g(modelo, entrada, servicos, politica);
    // Builds the error for a save that kept nothing. The policy may word it; otherwise it names
    // the note and the reason.
    const auto falha = [&](const QString &motivo) {
        return core::Error(politica.mensagemFalha ? politica.mensagemFalha(modelo.NumeroNota, motivo)
                                                  : QStringLiteral("Erro ao importar nota ") + modelo.NumeroNota + QStringLiteral(" - ") + motivo);
    };
    // Stands outside the try, so its aborts and errors reach the caller as they are, without the
    // prefix about a failed import: the checks have already told the clerk what is missing.
    g.verificaAntes();
    ResultadoGravacao r;
    try {
        try {
            r.nota = g.grava();
            r.geraCustoMedio = g.geraCustoMedio();
        } catch (...) {
            // Whatever stopped the save, the cost rows it added in memory are removed, since the
            // database's rollback does not touch the datasets. The exception then goes on to the
            // handlers below.
            g.desfazCustosAutomaticos();
            throw;
        }
        try {
            // From here on the invoice is committed. Every handler of this inner block therefore
            // converts to ErroAposGravacao, even a plain abort, so that no failure is taken for a
            // save that kept nothing.
            g.entrega(r.nota, r);
        } catch (const core::EAbort &) {
            throw ErroAposGravacao(modelo.NumeroNota, r.nota, QStringLiteral("a operação foi interrompida."));
        } catch (const xml::XmlError &err) {
            throw ErroAposGravacao(modelo.NumeroNota, r.nota, mensagemErroXml(err) + QLatin1Char('.'));
        } catch (const core::Error &err) {
            throw ErroAposGravacao(modelo.NumeroNota, r.nota, err.message());
        } catch (const std::exception &err) {
            throw ErroAposGravacao(modelo.NumeroNota, r.nota, QString::fromUtf8(err.what()));
        }
    } catch (const ErroAposGravacao &) {
        // Passed on as it is. Its handler must stand before the one for core::Error, from which it
        // derives, or the clerk would be told that the import had failed.
        throw;
    } catch (const CorridaPerdida &) {
        // Becomes a plain silent abort, because the warning was already shown. It derives from
        // EAbort, so it must be caught before it; otherwise the interruption message would follow
        // the warning.
        throw core::EAbort();
    } catch (const core::EAbort &) {
        // The policy chooses between passing on the silent stop and replacing it with an error
        // stating that nothing was saved, which is true here because the abort came before the
        // commit.
        if (politica.paradaSilenciosa)
            throw;
        // The check that stopped the save has shown the clerk why; this says that nothing was kept.
        throw falha(QStringLiteral("a importação foi interrompida e nada da nota foi gravado."));
    } catch (const xml::XmlError &err) {
        throw falha(mensagemErroXml(err) + QLatin1Char('.'));
    } catch (const core::Error &err) {
        throw falha(err.message());
    } catch (const std::exception &err) {
        throw falha(QString::fromUtf8(err.what()));
    }
    return r;
}

} // namespace korva::xml_import
