/*
 * Checks, completes, writes and deletes the items of an entry invoice. NovoItem and NovosItens
 * fill new records; saving goes through GravaItens, which runs VerificaItem on the items that are
 * more than a change of selection and, once none is refused, writes them in one operation, then
 * sums the discounts and rebuilds the automatic taxes where needed. ContextoItemEntrada carries
 * the window's call-backs, the flags and, during a save, the rows the checks share. Refusals leave
 * by exception, so code after a refusing check may rely on it. The questions of a deletion come
 * before its writes.
 */
#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/ComandosItemEntrada.h"

#include "items/core/ValidacaoImpostos.h"
#include "globals/U_KORVA.h"
#include "entry_invoice/core/TributacaoNota.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/db/ConsultasLidas.h"
#include "platform/db/Lote.h"
#include "platform/formats/Numbers.h"

#include <QSet>

#include <algorithm>
#include <map>
#include <tuple>

#include <utility>

namespace korva::entry_invoice {

using core::Abort;
using db::Params;
using db::ParamType;
using db::ResultSet;

namespace {

// The text a refusal takes inside the multi-CT-e batch. It replaces the specific reason, which the
// exception does not carry, and the lot quantity check hands the same text to
// registraErroMultiCTe.
const QString kMultiCTe = QStringLiteral("Multi CTe importado com inconsistências.");

// A column named by a literal (u"NOME"), without copying it: the checks of many items look up the same
// columns for each.
template <std::size_t N>
QString nomeColuna(const char16_t (&nome)[N])
{
    // The string points at the literal itself, which lives as long as the program, so a record may
    // keep it as a key. N counts the closing zero, hence N - 1: u"ICMS" is an array of 5 and gives
    // 4 characters. Pass a literal and not a local buffer, whose memory would be gone while the
    // key still pointed at it.
    return QString::fromRawData(reinterpret_cast<const QChar *>(nome), qsizetype(N - 1));
}

// A record's value as a number. A code written in digits alone (a material's, a nature's) is read at once, as
// the general reading would read it; anything else goes through valorNumero.
double numero(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString &s = *static_cast<const QString *>(v.constData());
        // A whole number of up to 15 digits is exact in a double, and so is each step of the sum
        // below; a longer text goes to valorNumero, and so does an empty one.
        if (!s.isEmpty() && s.size() <= 15) {
            double valor = 0;
            bool digitos = true;
            for (const QChar ch : s) {
                if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                    digitos = false;
                    break;
                }
                // "1205" is built as 1, 12, 120, 1205. A sign, a separator or a space ends the
                // loop and leaves the whole text to valorNumero, so "12,5" is not read as 12.
                valor = valor * 10 + (ch.unicode() - u'0');
            }
            if (digitos)
                return valor;
        }
    }
    return valorNumero(v);
}

double n(const Registro &r, const QString &coluna)
{
    // A column the record does not hold reads as 0, the same as a stored zero; where the
    // difference matters the checks ask nulo.
    const auto it = r.constFind(coluna);
    return it == r.constEnd() ? 0.0 : numero(it.value());
}
QString t(const Registro &r, const QString &coluna)
{
    return valorTexto(r.value(coluna));
}
bool nulo(const Registro &r, const QString &coluna)
{
    return valorVazio(r.value(coluna));
}
void poe(Registro &r, const QString &coluna, const QVariant &v)
{
    r.insert(coluna, v);
}
template <std::size_t N>
double n(const Registro &r, const char16_t (&nome)[N])
{
    return n(r, nomeColuna(nome));
}
template <std::size_t N>
QString t(const Registro &r, const char16_t (&nome)[N])
{
    return t(r, nomeColuna(nome));
}
template <std::size_t N>
bool nulo(const Registro &r, const char16_t (&nome)[N])
{
    return nulo(r, nomeColuna(nome));
}
template <std::size_t N>
void poe(Registro &r, const char16_t (&nome)[N], const QVariant &v)
{
    poe(r, nomeColuna(nome), v);
}
// Columns named in lists of names (a loop over several).
double n(const Registro &r, const char *nome)
{
    return n(r, QString::fromLatin1(nome));
}
bool nulo(const Registro &r, const char *nome)
{
    return nulo(r, QString::fromLatin1(nome));
}
void poe(Registro &r, const char *nome, const QVariant &v)
{
    poe(r, QString::fromLatin1(nome), v);
}

// Does nothing without a field name or without the window's call-back, so the checks also run
// where there is no field to focus.
void foca(ContextoItemEntrada &ctx, const QString &campo)
{
    if (!campo.isEmpty() && ctx.focaCampo)
        ctx.focaCampo(campo);
}

// A refusal that the multi-CT-e batch turns into its exception.
[[noreturn]] void recusaLote(ContextoItemEntrada &ctx, const QString &mensagem, core::TMsgDlgType tipo, const QString &campo = {})
{
    // In the batch the exception leaves before any message or focus. Outside it the message is
    // answered first, the field is focused afterwards, and Abort ends the save. No path returns,
    // so the code after a call may rely on the condition that was tested.
    if (ctx.vImportacaoMultiCTe)
        throw core::Exception(kMultiCTe);
    core::MessageDlg(mensagem, tipo, core::mbOK);
    foca(ctx, campo);
    Abort();
}

// Shows its message in the multi-CT-e batch as well, unlike recusaLote; which of the two a check
// calls therefore decides whether the batch stops for an answer.
[[noreturn]] void recusa(ContextoItemEntrada &ctx, const QString &mensagem, core::TMsgDlgType tipo, const QString &campo = {})
{
    core::MessageDlg(mensagem, tipo, core::mbOK);
    foca(ctx, campo);
    Abort();
}

// The message-box form of recusaLote, with no field to focus; VerificaItem uses it for the limits
// of the deferred ICMS percentage.
[[noreturn]] void recusaCaixaLote(ContextoItemEntrada &ctx, const QString &mensagem)
{
    if (ctx.vImportacaoMultiCTe)
        throw core::Exception(kMultiCTe);
    core::MessageBox(mensagem, QStringLiteral("Atenção"), core::MB_OK | core::MB_ICONERROR);
    Abort();
}


// Verifica_RateioItem compares two amounts by this text, so they are equal when they agree at two
// decimals: 100.001 and 99.999 both give "100,00".
QString formataValor(double v)
{
    return formats::FormatFloat(QStringLiteral("##,###,###,##0.00"), v);
}

// Whether the post only records the selection column.
bool somenteSelecao(const Registro &item, const Registro &antigo, const ContextoItemEntrada &ctx)
{
    // With the context's flag on, every post counts as a selection, whatever else changed in the
    // record.
    if (ctx.vSelecao)
        return true;
    // Without the flag the column itself tells: old 0 and new 1 is a selection, 1 and 1 is not,
    // and a null SELECIONADO is not. GravaItens writes nothing for an item that answers true here,
    // and VerificaItem leaves it unchecked.
    const QVariant selecionado = item.value(QStringLiteral("SELECIONADO"));
    return !selecionado.isNull() && valorNumero(selecionado) != valorNumero(antigo.value(QStringLiteral("SELECIONADO")));
}

// Read through the operation's commands, so the sum already reflects the items written or deleted
// earlier in the same operation; an invoice left without items gives 0.
double somaDescontosItens(ComandosNota &cmd, double nota)
{
    return valorNumero(cmd.escalar(QStringLiteral("select COALESCE(sum(VALOR_DESCONTO_ITEM),0) from KORVA_MAT.ITEM_ENTRADA where SEQUENCIAL_NOTA_ENTRADA = :N"),
                                   chaveNumerica(QStringLiteral("N"), nota)));
}

// excluiTitulosDifal: the DIFAL payable titles of the invoice, for a company that makes them.
void excluiTitulosDifal(ComandosNota &cmd, double codigoEmpresa, double nota)
{
    const QVariant gera = cmd.escalar(QStringLiteral("select COALESCE(pm.gerar_titulo_pagar_difal,0) gerar_titulo_pagar_difal\n"
                                                     "  from korva_mat.parametro_materiais pm \n"
                                                     " where pm.codigo_empresa = :codigo_empresa "),
                                      chaveNumerica(QStringLiteral("codigo_empresa"), codigoEmpresa));
    if (valorNumero(gera) != 1)
        return;
    // The titles are found through the invoice's tax lines, so those lines must still be there
    // when this runs: ExcluiItem calls it before RegeneraTributacaoAutomatica.
    cmd.executa(QStringLiteral("delete from KORVA_FIN.TITULO_PAGAR\n"
                               " where SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                               "   and SEQUENCIAL_TRIBUTACAO_ENTRADA in (select T.SEQUENCIAL_TRIBUTACAO_ENTRADA from KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
                               "        where T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada and T.CODIGO_TIPO_TRIBUTACAO = 4\n"
                               "          and T.DIFERENCIAL_ALIQUOTA is not null and T.CODIGO_TIPO_IMPOSTO = 1)"),
                chaveNumerica(QStringLiteral("sequencial_nota_entrada"), nota));
}

} // namespace

// --- The invoice and its category -------------------------------------------------------------------------

NotaItens LeNotaItens(db::Connection &c, double sequencialNotaEntrada)
{
    // The joins are outer ones, so an invoice whose company, country or category row is missing is
    // still read, with nulls in those columns. The item rules use two countries: codigoPais, from
    // the invoice's company, and codigoPaisEmpresa, from the general configuration, where the
    // highest value counts if there are several rows.
    const ResultSet r = c.query(QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_EMPRESA, N.SEQUENCIAL_CATEGORIA_ENTRADA, N.CODIGO_FORNECEDOR,\n"
                                               "       N.IMPORTADA, N.TOTAL_PRODUTOS, N.VALOR_SERVICO, N.DESCONTOS, N.DESPESAS_ACESSORIAS, N.SITUACAO,\n"
                                               "       N.FORMA_CALCULO_DIFAL, P.CODIGO_PAIS, CA.IMPORTACAO,\n"
                                               "       (SELECT MAX(K.CODIGO_PAIS_EMPRESA) FROM KORVA.CONFIG_KORVA K) CODIGO_PAIS_EMPRESA\n"
                                               "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
                                               "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA\n"
                                               "  LEFT JOIN KORVA_FIS.PAIS P ON P.ID_PAIS = E.ID_PAIS\n"
                                               "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CA ON CA.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                                               " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N"),
                                chaveNumerica(QStringLiteral("N"), sequencialNotaEntrada));
    NotaItens nota;
    // An unknown key is not an error here: the caller gets a NotaItens with its initial values.
    if (r.isEmpty())
        return nota;
    const auto v = [&](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
    nota.sequencialNotaEntrada = valorNumero(v("SEQUENCIAL_NOTA_ENTRADA"));
    nota.codigoEmpresa = valorNumero(v("CODIGO_EMPRESA"));
    nota.sequencialCategoriaEntrada = valorNumero(v("SEQUENCIAL_CATEGORIA_ENTRADA"));
    nota.codigoFornecedor = valorNumero(v("CODIGO_FORNECEDOR"));
    nota.codigoPais = valorNumero(v("CODIGO_PAIS"));
    nota.codigoPaisEmpresa = valorNumero(v("CODIGO_PAIS_EMPRESA"));
    nota.importada = valorTexto(v("IMPORTADA"));
    nota.importacao = valorNumero(v("IMPORTACAO"));
    nota.totalProdutos = valorNumero(v("TOTAL_PRODUTOS"));
    nota.valorServico = valorNumero(v("VALOR_SERVICO"));
    nota.descontos = valorNumero(v("DESCONTOS"));
    nota.despesasAcessorias = valorNumero(v("DESPESAS_ACESSORIAS"));
    nota.situacao = valorTexto(v("SITUACAO"));
    nota.formaCalculoDifal = valorTexto(v("FORMA_CALCULO_DIFAL"));
    return nota;
}

CategoriaItens LeCategoriaItens(db::Connection &c, double sequencialCategoriaEntrada)
{
    const ResultSet r = c.query(QStringLiteral("select /*PRG #1754*/ * from korva_mat.categoria_nota_entrada\n"
                                               "where sequencial_categoria_entrada = :sequencial_categoria_entrada"),
                                chaveNumerica(QStringLiteral("sequencial_categoria_entrada"), sequencialCategoriaEntrada));
    CategoriaItens k;
    // Without a row the credits keep their initial nulls, which is how novoItem recognises that
    // there is no category.
    if (r.isEmpty())
        return k;
    const auto v = [&](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
    const auto i = [&](const char *coluna) { return int(valorNumero(v(coluna))); };
    k.estoque = i("ESTOQUE");
    k.obrigaOrdemCompra = i("OBRIGATORIO_ORDEM_COMPRA");
    // Anything other than 1 becomes 0 in this flag and the next one; the others keep the stored
    // number, and the rules compare it with 1 or 0 as each needs.
    k.contratoDespesa = i("CONTRATO_DESPESA") == 1 ? 1 : 0;
    k.solicitaBoletimOcorrencia = i("SOLICITAR_BOLETIM_OCORRENCIA") == 1 ? 1 : 0;
    k.utilizaQuantidadeCaixa = i("UTILIZA_QUANTIDADE_CAIXA");
    k.informarQtdeAuxMovEstoque = i("INFORMAR_QTDE_AUX_MOV_ESTOQUE");
    k.realizaApontamentoRetornoNotaRemessa = i("REALIZAR_APONTAMENTO_RET_REM");
    k.notaComplemento = i("NOTA_COMPLEMENTO");
    k.notaTransferenciaIcms = i("NOTA_TRANSFERENCIA_ICMS");
    k.importacao = i("IMPORTACAO");
    k.objetoCustoItemNotaEntrada = i("OBJETO_CUSTO_ITEM_NOTA_ENTRADA");
    k.ressarcimentoSt = i("RESSARCIMENTO_ST");
    k.exigeOsMntAplicacaoDireta = i("EXIGE_OS_MNT_APLICACAO_DIRETA");
    // Kept as read and not turned into numbers, because novoItem has to tell a null credit from a
    // 0.
    k.creditaIcms = v("CREDITA_ICMS");
    k.creditaIpi = v("CREDITA_IPI");
    k.creditaDiferencialAliquota = v("CREDITA_DIFERENCIAL_ALIQUOTA");
    return k;
}

// --- Rules -------------------------------------------------------------------------------------------------

// What the checks of the items of one save found, by the values each was given: an item whose values are those
// of an item checked before passes as that one did without asking again (the save writes nothing until every
// item is checked, so the rows read do not change in between), and the stock conversions and warehouses of all
// the items, read together before the checks.
struct VerificacoesItens
{
    // The values the nature and tax-situation checks of a Brazilian invoice read (besides the invoice's and the
    // category's, the same for the whole save), for the items that passed them.
    struct Impostos
    {
        // Part of the comparison because the batch skips ValidaCfopEntrada: an item that passed
        // there has not had its nature checked.
        bool multiCTe;
        double cfop;
        QString icms;
        double aliquotaIcms, valorIcms;
        QString ipi;
        double aliquotaIpi, valorIpi;
        QString pis;
        double aliquotaPis, valorPis, aliquotaCofins, valorCofins;
        bool operator==(const Impostos &) const = default;
    };
    // An entry is added after the last of the tax checks has passed, so finding an equal one is
    // enough to skip them. The comparison is exact on each field, amounts included: two items
    // alike in everything but an ICMS value of 10.00 and 10.01 are both checked.
    std::vector<Impostos> impostosAceitos;
    // The quantity in the stock unit by material, quantity and unit.
    std::map<std::tuple<QString, double, QString>, QVariant> quantidades;
    // The stock rows by warehouse and material (empty: the material is not stocked there).
    std::map<std::pair<double, double>, ResultSet> almoxarifados;
    // SUBSTITUICAO_TRIBUTARIA of an ICMS CST, and its reduction kind (nullopt: no such CST).
    std::map<QString, QVariant> substituicoes;
    std::map<QString, std::optional<double>> reducoes;
    // The ST operation of a nature by nature and ST value.
    std::map<std::pair<double, double>, QVariant> operacoesSt;
};

namespace {

// The nature and ICMS CST of the invoice's last item (the highest key).
ResultSet ultimoItem(db::Connection &c, const NotaItens &nota)
{
    // An invoice without items makes the inner MAX null and the result empty, and novoItem then
    // copies nothing. NovosItens reads this once for the whole run, so all its items take the
    // nature and CST of the same stored item.
    return c.query(QStringLiteral("SELECT /*PRG #1754*/ CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA FROM KORVA_MAT.ITEM_ENTRADA \n"
                                  " WHERE SEQUENCIAL_ITEM_ENTRADA = (SELECT MAX(SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA \n"
                                  " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                   chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota.sequencialNotaEntrada));
}

// Fills a record in memory; nothing is stored until GravaItens. The key and the last item come
// from the caller, so a run of new items can share one reading. The order of the steps counts: the
// nature check in step 9 receives a record that already has its credits, keys and zeros.
Registro novoItem(double chave, const ResultSet &ultimo, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    Registro item;
    // 2. The category's credits; with no category row ICMS is credited and IPI is not.
    const bool semCategoria = categoria.creditaIcms.isNull() && categoria.creditaIpi.isNull();
    // The credits are stored as short text and not as numbers. Both credits must be null for the
    // defaults to apply; one null alone still takes the category's branch.
    poe(item, u"CREDITA_ICMS", semCategoria ? QStringLiteral("1") : numeroCurto(valorNumero(categoria.creditaIcms)));
    poe(item, u"CREDITA_IPI", semCategoria ? QStringLiteral("0") : numeroCurto(valorNumero(categoria.creditaIpi)));
    // 3.
    poe(item, u"CREDITA_PIS", QStringLiteral("0"));
    poe(item, u"CREDITA_COFINS", QStringLiteral("0"));
    poe(item, u"SEQUENCIAL_NOTA_ENTRADA", nota.sequencialNotaEntrada);
    poe(item, u"SEQUENCIAL_ITEM_ENTRADA", chave);
    // 4. and 5.
    for (const char *coluna :
         {"VALOR_UNITARIO_ITEM", "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", "VALOR_MERCADORIA", "VALOR_BASE_DEPRECIACAO_BEM",
          "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM", "VALOR_DEPRECIACAO_ACUMULADA", "VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM",
          "GERAR_CIAP_BEM", "CREDITA_ICMS_ST", "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST", "VALOR_ICMS_ST",
          "DESPESAS_ACESSORIAS", "TRIBUTACAO_ALTERADA_MANUAL", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS",
          "CREDITO_PRESUMIDO_PIS_COFINS", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "VALOR_ISS",
          "ALIQUOTA_ISS", "BASE_CALCULO_ISS", "BASE_CALCULO_IMPORTACAO", "VALOR_IMPOSTO_IMPORTACAO", "DESPESAS_ADUANEIRAS", "IOF",
          "DESTACA_IPI_BASE_CALCULO_ICMS", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO", "IMPRIME_OBS_LIVROS", "IMPORT_VALOR_ADICIONAL_RENOV",
          "NAO_CONSIDERA_DESCONTO", "LIBERADO_VALOR_ICMS_NFE1", "LIBERADO_VALOR_IPI_NFE1", "LIBERADO_VALOR_PIS_NFE1",
          "LIBERADO_VALOR_COFINS_NFE1", "LIBERADO_VALOR_ISS1", "LIBERA_RETENCAO_PRINCIPAL", "LIBERA_RETENCAO_ADICIONAL",
          "BASE_DIFERENCIAL_ALIQUOTA", "LIBERA_BASE_DIF_ALIQUOTA", "ICMS_DIFERIDO", "ALIQUOTA_DESONERACAO", "VALOR_DESONERACAO",
          "LIBERA_VALOR_DESONERACAO1", "VALOR_ICMS_DESTACADO_NFE", "ALIQUOTA_ESTADO_ORIGEM", "VALOR_DIFERENCIAL_ALIQUOTA", "QBCMONORETEN",
          "ADREMICMSRETEN", "VICMSMONORETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "PERCENTUAL_DESTINO", "PREV_POSSUI_CONTRIBUICAO"})
        poe(item, coluna, 0.0);
    // Text, like the credits, where the columns above hold the number 0; n() reads either form as
    // a number.
    poe(item, u"APLICACAO_DIRETA", QStringLiteral("0"));
    for (const char *coluna : {"CALCULAR_DEPRECIACAO", "TPVIA_TRANSPORTE_INTERMEDIARIO", "IMPORT_TIPO_INTERMEDIADOR"})
        poe(item, coluna, 1.0);
    poe(item, u"MOTREDADREM", 9.0);
    // 6.
    poe(item, u"CREDITA_DIFERENCIAL_ALIQUOTA", categoria.creditaDiferencialAliquota);
    // 7.
    if (nota.codigoPais != 55 && nota.codigoPaisEmpresa != 5860)
        poe(item, u"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("003"));
    // 8.
    if (nota.importacao == 1)
        poe(item, u"TIPO_DI", 0.0);
    // 9. The nature and ICMS CST of the invoice's last item.
    if (!ultimo.isEmpty()) {
        if (!ultimo.value(0, 0).isNull()) {
            poe(item, u"CODIGO_NATUREZA_OPERACAO", ultimo.value(0, 0));
            if (ctx.verificaCfop)
                ctx.verificaCfop(item);
        }
        // Copied on its own, so a last item with a CST but no nature still passes its CST on. It
        // comes after verificaCfop, which therefore does not see this CST, and it replaces one
        // that the call-back may have set.
        if (!ultimo.value(0, 1).isNull())
            poe(item, u"CODIGO_SITUACAO_TRIBUTARIA", ultimo.value(0, 1));
    }
    // 10.
    poe(item, u"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("70"));
    poe(item, u"SITUACAO_TRIBUTARIA_COFINS", QStringLiteral("70"));
    // Between them, step 7 and this line give "003" in every case but one: codigoPais 55 with a
    // codigoPaisEmpresa other than 5860. With 5860 it is "003" whatever codigoPais is.
    if (nota.codigoPaisEmpresa == 5860)
        poe(item, u"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("003"));
    return item;
}

// The item's quantity in the stock unit, as the stock routine converts it.
const QString &sqlQuantidadeConvertida()
{
    // Built at the first call and shared by the conversions of all items; the text stays the same
    // and the bound values change.
    static const QString sql =
        QStringLiteral("SELECT /*PRG #1754*/ KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL,:QUANTIDADE,:UNIDADE) QTDE FROM DUAL ");
    return sql;
}
// The three values bound here must stay the ones chaveQuantidade puts in its key. A value that
// changed the conversion but was missing from the key would give one item the quantity of another.
Params parametrosQuantidade(const Registro &item)
{
    return Params{}
        .set(QStringLiteral("MATERIAL"), t(item, u"CODIGO_MATERIAL"), ParamType::String)
        .set(QStringLiteral("QUANTIDADE"), n(item, u"QUANTIDADE_UND"), ParamType::Float)
        .set(QStringLiteral("UNIDADE"), t(item, u"UNIDADE_ENTRADA"), ParamType::String);
}

// The warehouse of the company where the material is stocked, with the stock row's flag.
QString sqlAlmoxarifado(const QString &material)
{
    // Takes two shapes. With an empty argument it compares with one bound material and returns
    // name, code and flag; with a list condition it also returns the material as a fourth column,
    // which leLinhasDosItens needs to share the rows out. The first three columns must keep their
    // order, as validaAlmoxarifado reads them by position.
    return QStringLiteral("SELECT /*PRG# 1707*/ A.Nome, A.Codigo_Almoxarifado, E.ativo %1\n"
                          "  FROM KORVA_MAT.v_Almoxarifado A, korva_mat.estoque E \n"
                          " WHERE codigo_empresa = :codigo_empresa \n"
                          "   AND A.codigo_almoxarifado = E.codigo_almoxarifado \n"
                          "   AND E.codigo_material %2 \n"
                          "   AND A.codigo_almoxarifado = :codigo_almoxarifado ")
        .arg(material.isEmpty() ? QString() : QStringLiteral(", E.codigo_material"), material.isEmpty() ? QStringLiteral("= :codigo_material") : material);
}
// The one-item check's text, the same for every item.
const QString &sqlAlmoxarifadoDoItem()
{
    static const QString sql = sqlAlmoxarifado({});
    return sql;
}
Params parametrosAlmoxarifado(double codigoAlmoxarifado, double codigoEmpresa, double codigoMaterial)
{
    // The material is bound as the short text of its number, the form leLinhasDosItens also uses
    // for its list, so both ways look for the same code.
    return Params{}
        .set(QStringLiteral("codigo_empresa"), codigoEmpresa, ParamType::Float)
        .set(QStringLiteral("codigo_material"), numeroCurto(codigoMaterial), ParamType::String)
        .set(QStringLiteral("codigo_almoxarifado"), codigoAlmoxarifado, ParamType::Float);
}

// ValidaAlmoxarifado, through `lidas` when given (the rows read for the items of one save).
QString validaAlmoxarifado(db::Connection &c, double codigoAlmoxarifado, double codigoEmpresa, double codigoMaterial, db::ConsultasLidas *lidas,
                           const VerificacoesItens *verificacoes = nullptr)
{
    // The rows read ahead for the whole save are tried first, by warehouse and material. A pair
    // that is not among them, such as one a call-back changed during the check, is read by the
    // one-item statement.
    const auto lido = [&]() -> ResultSet {
        if (verificacoes)
            if (const auto it = verificacoes->almoxarifados.find({codigoAlmoxarifado, codigoMaterial}); it != verificacoes->almoxarifados.end())
                return it->second;
        return db::consultaLida(c, lidas, sqlAlmoxarifadoDoItem(), parametrosAlmoxarifado(codigoAlmoxarifado, codigoEmpresa, codigoMaterial));
    };
    const ResultSet r = lido();
    // Both refusals show their message here and return an empty text, which is the caller's sign
    // to stop; an item that passes gets the warehouse's name.
    if (r.isEmpty()) {
        core::MessageDlg(QStringLiteral("ATENÇÃO: O almoxarifado ") + numeroCurto(codigoAlmoxarifado) + QStringLiteral(" não pertence a empresa ") +
                             numeroCurto(codigoEmpresa) + QStringLiteral(", ou não pertence ao material ") + numeroCurto(codigoMaterial) +
                             QStringLiteral("! Por favor, verifique! "),
                         core::mtError, core::mbOK);
        return QString();
    }
    // The stock row exists but its flag is 0: the material is registered in the warehouse and
    // disabled there, which has a message of its own.
    if (valorNumero(r.value(0, 2)) == 0) {
        core::MessageDlg(QStringLiteral("Operação não permitida! Almoxarifado ") + numeroCurto(codigoAlmoxarifado) +
                             QStringLiteral(" desativado para o Material ") + numeroCurto(codigoMaterial) +
                             QStringLiteral("! Verifique o cadastro de Materiais!"),
                         core::mtError, core::mbOK);
        return QString();
    }
    return valorTexto(r.value(0, 0));
}

// The key of an item's quantity conversion: the values its statement binds.
std::tuple<QString, double, QString> chaveQuantidade(const Registro &item)
{
    return {t(item, u"CODIGO_MATERIAL"), n(item, u"QUANTIDADE_UND"), t(item, u"UNIDADE_ENTRADA")};
}

// The rows each item's quantity conversion and warehouse check read, read for all `itens` at once and kept in
// `lidas` where each item's check looks them up by its values (an item whose values change before its check
// reads its own).
void leLinhasDosItens(db::Connection &c, const std::vector<GravacaoItem *> &itens, const NotaItens &nota, VerificacoesItens &lidas)
{
    // What each item's conversion and warehouse check bind, taken out of its record once.
    struct Valores
    {
        std::tuple<QString, double, QString> quantidade;
        double almoxarifado;
        double material;
        // The text goes into the list condition and is compared with the codes that come back,
        // while the number above is the key validaAlmoxarifado looks up.
        QString textoMaterial;
    };
    std::vector<Valores> valores;
    valores.reserve(itens.size());
    for (const GravacaoItem *g : itens) {
        const double material = n(g->item, u"CODIGO_MATERIAL");
        valores.push_back({chaveQuantidade(g->item), n(g->item, u"CODIGO_ALMOXARIFADO"), material, numeroCurto(material)});
    }
    // Each item takes three parameters, so a command carries at most 300; 250 items are read by
    // three commands, of 100, 100 and 50.
    constexpr std::size_t kPorComando = 100;
    for (std::size_t inicio = 0; inicio < valores.size(); inicio += kPorComando) {
        const std::size_t fim = std::min(valores.size(), inicio + kPorComando);
        QString partes;
        Params p;
        p.reserve(int(3 * (fim - inicio)));
        for (std::size_t i = inicio; i < fim; ++i) {
            const auto &[material, quantidade, unidade] = valores[i].quantidade;
            // The number restarts in each command: position 130, counted from 0, is K = 30 in the
            // second one, with :M30, :Q30 and :U30, and adding `inicio` to K gives the position
            // back.
            const QString k = QString::number(i - inicio);
            if (i > inicio)
                partes += QStringLiteral(", ");
            partes += QStringLiteral("(%1, :M%1, :Q%1, :U%1)").arg(k);
            p.add(QStringLiteral("M") + k, material, ParamType::String);
            p.add(QStringLiteral("Q") + k, quantidade, ParamType::Float);
            p.add(QStringLiteral("U") + k, unidade, ParamType::String);
        }
        // One plan for all of them (a union of as many selects would be planned branch by branch).
        const ResultSet r = c.query(QStringLiteral("SELECT V.column1 K, KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(V.column2, V.column3, V.column4) "
                                                   "QTDE FROM (VALUES ") +
                                        partes + QStringLiteral(") V"),
                                    p);
        // The rows are matched by K, so the order in which they arrive does not matter. Two items
        // with the same material, quantity and unit share one entry of the map.
        for (int l = 0; l < r.rowCount(); ++l)
            lidas.quantidades[valores[inicio + std::size_t(r.value(l, 0).toInt())].quantidade] = r.value(l, 1);
    }
    // The warehouses: the stock rows of the items' materials in each of their warehouses.
    std::map<double, QVariantList> materiaisPorAlmoxarifado;
    // Items are grouped by warehouse because the statement binds one warehouse and a list of
    // materials: ten items spread over two warehouses make two groups.
    for (const Valores &v : valores)
        materiaisPorAlmoxarifado[v.almoxarifado] << v.textoMaterial;
    std::map<std::pair<double, QString>, ResultSet> achados;
    for (const auto &[almoxarifado, materiais] : materiaisPorAlmoxarifado)
        db::consultaEmLista(c, sqlAlmoxarifado(QStringLiteral("IN (:materiais)")), QStringLiteral("materiais"), materiais, ParamType::String,
                            Params{}
                                .set(QStringLiteral("codigo_empresa"), nota.codigoEmpresa, ParamType::Float)
                                .set(QStringLiteral("codigo_almoxarifado"), almoxarifado, ParamType::Float),
                            [&, almoxarifado = almoxarifado](const QVector<QVariant> &linha) {
                                ResultSet &rs = achados[{almoxarifado, linha.value(3).toString()}];
                                // The columns are set at the first row of the pair, and the fourth
                                // value, the material, is dropped below, so the set has the shape
                                // the one-item statement returns.
                                if (rs.columns().isEmpty())
                                    rs.setColumns({db::Column{QStringLiteral("NOME")}, db::Column{QStringLiteral("CODIGO_ALMOXARIFADO")},
                                                   db::Column{QStringLiteral("ATIVO")}});
                                rs.appendRow(linha.mid(0, 3));
                            });
    // Every item gets an entry, an empty one when no stock row came back. The empty set is an
    // answer in itself: the check refuses the item from it without asking the database again.
    for (const Valores &v : valores) {
        const auto it = achados.find({v.almoxarifado, v.textoMaterial});
        lidas.almoxarifados[{v.almoxarifado, v.material}] = it == achados.end() ? ResultSet() : it->second;
    }
}

} // namespace

Registro NovoItem(db::Connection &c, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    // The key is drawn from the sequence when the record is filled and not when it is saved, so an
    // item given up leaves a gap in the numbers.
    const double chave = double(c.nextSequenceValue(QStringLiteral("korva_mat.sq_item_entrada")));
    return novoItem(chave, ultimoItem(c, nota), nota, categoria, ctx);
}

std::vector<Registro> NovosItens(db::Connection &c, int quantos, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    std::vector<Registro> itens;
    // With nothing asked for, no sequence value is drawn and the last item is not read.
    if (quantos <= 0)
        return itens;
    const std::vector<qint64> chaves = db::valoresSequencia(c, QStringLiteral("korva_mat.sq_item_entrada"), quantos);
    const ResultSet ultimo = ultimoItem(c, nota);
    itens.reserve(chaves.size());
    if (ctx.verificaCfop) {
        // The window's check of the copied nature sees each item as it is being filled.
        for (const qint64 chave : chaves)
            itens.push_back(novoItem(double(chave), ultimo, nota, categoria, ctx));
        return itens;
    }
    // Without it the items differ in their keys alone: one is filled and the others copied from it.
    const Registro modelo = novoItem(0, ultimo, nota, categoria, ctx);
    // The model carries key 0, which each copy must replace with its own; copies left with it
    // could not be told apart.
    for (const qint64 chave : chaves) {
        itens.push_back(modelo);
        poe(itens.back(), u"SEQUENCIAL_ITEM_ENTRADA", double(chave));
    }
    return itens;
}

void EditaItem(Registro &item, const NotaItens &nota)
{
    // Fills the situation when it is empty, so a value already chosen survives the edit. The
    // country condition is that of step 7 in novoItem; the 5860 case, which novoItem adds at its
    // end, is not filled here.
    if (nota.codigoPais != 55 && nota.codigoPaisEmpresa != 5860 && nulo(item, u"SITUACAO_TRIBUTARIA_IPI"))
        poe(item, u"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("003"));
}

// Completes the values derived from what was typed and checks the tax substitution. VerificaItem
// calls it as step 13, so the steps after it see the values it sets. It changes `item` in place;
// on a refusal, the columns set before it stay changed in the caller's record.
void BeforePostItemEntrada(db::Connection &c, Registro &item, bool inserindo, const NotaItens &nota, const CategoriaItens &categoria,
                           ContextoItemEntrada &ctx)
{
    (void)nota;
    // 1. The quantity in the stock unit.
    const auto quantidade = [&]() -> QVariant {
        // Looked up by the current values: when a call-back changed the material, quantity or unit
        // after the reading ahead, the key may not be found, and the conversion is then asked for
        // on its own.
        if (ctx.verificacoes)
            if (const auto it = ctx.verificacoes->quantidades.find(chaveQuantidade(item)); it != ctx.verificacoes->quantidades.end())
                return it->second;
        return db::consultaLida(c, ctx.situacoesLidas, sqlQuantidadeConvertida(), parametrosQuantidade(item)).scalar();
    };
    const QVariant qtde = quantidade();
    // A conversion that gives 24 stores 24; one that gives 0 or less falls back to
    // QUANTIDADE_CONVERSAO as it stands.
    poe(item, u"QUANTIDADE", valorNumero(qtde) > 0 ? QVariant(valorNumero(qtde)) : item.value(QStringLiteral("QUANTIDADE_CONVERSAO")));
    // 2. The batches' quantity.
    if (t(item, u"UTILIZA_LOTE_VALIDADE") == QLatin1String("S") && !inserindo && !ctx.clickAdiciona && ctx.quantidadeLote) {
        // No answer from the call-back counts as 0. With 40 in the item, lots of 30 differ and so
        // does a missing answer; the comparison is exact.
        const std::optional<double> lote = ctx.quantidadeLote(n(item, u"SEQUENCIAL_ITEM_ENTRADA"));
        if (lote.value_or(0.0) != n(item, u"QUANTIDADE_UND")) {
            if (!ctx.vImportacaoMultiCTe) {
                core::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), core::mtError, core::mbOK);
                Abort();
            }
            // In the batch this difference is reported and the item goes on through the remaining
            // checks, while recusaLote would stop it.
            if (ctx.registraErroMultiCTe)
                ctx.registraErroMultiCTe(kMultiCTe);
        }
    }
    // 3. Asset brand and model.
    if (!nulo(item, u"CODIGO_MARCA_BEM"))
        poe(item, u"ID_MARCA_BEM", globals::BuscaValorCampo(QStringLiteral("KORVA_FIS.MARCA_BEM"), QStringLiteral("ID_MARCA_BEM"),
                                                           QStringLiteral("CODIGO_MARCA_BEM"), {}, item.value(QStringLiteral("CODIGO_MARCA_BEM"))));
    // The model is looked up under the item's brand alone, so ID_MARCA_BEM has to be set by the
    // step before this one.
    if (!nulo(item, u"CODIGO_MODELO_BEM"))
        poe(item, u"ID_MODELO_BEM",
            globals::BuscaValorCampo(QStringLiteral("KORVA_FIS.MODELO_BEM"), QStringLiteral("ID_MODELO_BEM"), QStringLiteral("CODIGO_MODELO_BEM"),
                                     QStringLiteral("ID_MARCA_BEM = :ID_MARCA_BEM"), item.value(QStringLiteral("CODIGO_MODELO_BEM")),
                                     Params{}.set(QStringLiteral("ID_MARCA_BEM"), n(item, u"ID_MARCA_BEM"), ParamType::Float)));
    // 4. Assets.
    if (ctx.controlePatrimonial == 1) {
        if (!nulo(item, u"ID_CATEGORIA_BEM"))
            poe(item, u"CALCULAR_DEPRECIACAO",
                globals::BuscaValorCampo(QStringLiteral("korva_fis.categoria"), QStringLiteral("calcular_depreciacao"), QStringLiteral("id_categoria"),
                                         {}, item.value(QStringLiteral("ID_CATEGORIA_BEM"))));
        // An item that generates no CIAP keeps no CIAP base, whatever was typed.
        if (n(item, u"GERAR_CIAP_BEM") == 0)
            poe(item, u"VALOR_BASE_CIAP_BEM", 0.0);
    }
    // 5. ICMS ST, unless the category is reimbursed.
    if (categoria.ressarcimentoSt == 0) {
        const QString cst = t(item, u"CODIGO_SITUACAO_TRIBUTARIA");
        const auto substituicao = [&]() -> QVariant {
            return db::consultaLida(c, ctx.situacoesLidas,
                                    QStringLiteral(" select st.substituicao_tributaria \n"
                                                   "   from korva_fis.situacao_tributaria st \n"
                                                   " where st.codigo_situacao_tributaria = :situacao_icms "),
                                    Params{}.set(QStringLiteral("situacao_icms"), cst, ParamType::String))
                .scalar();
        };
        QVariant st;
        // Within one save each CST is asked for once and its answer kept, also when there is no
        // such CST. A check made outside GravaItens may have no store and then reads the value
        // directly.
        if (!ctx.verificacoes) {
            st = substituicao();
        } else if (const auto it = ctx.verificacoes->substituicoes.find(cst); it != ctx.verificacoes->substituicoes.end()) {
            st = it->second;
        } else {
            st = substituicao();
            ctx.verificacoes->substituicoes.emplace(cst, st);
        }
        // A CST with substitution needs the base, the rate and the value of the ST, each with its
        // own refusal and field to focus. Once they are there, the format, base and rates of the
        // retained ST are cleared, as they belong to the other branch.
        if (valorNumero(st) == 1) {
            if (n(item, u"BASE_CALCULO_ICMS_ST") == 0)
                recusa(ctx, QStringLiteral("Informe Base Calculo ICMS ST "), core::mtError, QStringLiteral("BASE_CALCULO_ICMS_ST"));
            if (n(item, u"ALIQUOTA_ICMS_ST") == 0)
                recusa(ctx, QStringLiteral("Informe Aliquota ICMS ST "), core::mtError, QStringLiteral("ALIQUOTA_ICMS_ST"));
            if (n(item, u"VALOR_ICMS_ST") == 0)
                recusa(ctx, QStringLiteral("Informe Valor ICMS ST "), core::mtError, QStringLiteral("VALOR_ICMS_ST"));
            poe(item, u"FORMATO_ICMS_ST_RETIDO", QVariant());
            for (const char *coluna : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
                poe(item, coluna, 0.0);
        } else {
            // Without substitution the ST base and rates are cleared, while the ST value is left
            // for the format rules that follow.
            for (const char *coluna : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
                poe(item, coluna, 0.0);
            // Format 2 clears the ST value before the test further down. An ST value of 50 is
            // therefore refused with a format of 0, kept with format 1 and replaced by 0 with
            // format 2. Formats 1 and 2 both need VALOR_ICMS_ST_RETIDO, and format 2 needs the
            // retained base and rate as well.
            const double formato = n(item, u"FORMATO_ICMS_ST_RETIDO");
            if (formato == 2 || item.value(QStringLiteral("VALOR_ICMS_ST")).isNull())
                poe(item, u"VALOR_ICMS_ST", 0.0);
            const QString campo = QStringLiteral("FORMATO_ICMS_ST_RETIDO");
            if (n(item, u"VALOR_ICMS_ST") > 0 && formato != 1 && formato != 2)
                recusa(ctx, QStringLiteral("Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório Informar o Formato!"),
                       core::mtError, campo);
            if (formato == 2 && (n(item, u"BASE_CALCULO_ICMS_ST_RETIDO") == 0 || n(item, u"ALIQUOTA_ICMS_ST_RETIDO") == 0))
                recusa(ctx,
                       QStringLiteral("Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da Entrada no Estabecimento, "
                                      "é Obrigatório Informar Base de Calculo, Aliquota e Valor!"),
                       core::mtError, campo);
            if ((formato == 1 || formato == 2) && n(item, u"VALOR_ICMS_ST_RETIDO") == 0)
                recusa(ctx, QStringLiteral("Quando ICMS ST Sem Aproveitamento de Crédito e for informado o Formato, é Obrigatório Informar o valor de ICMS ST!"),
                       core::mtError, campo);
        }
    }
    // 6. PIS and COFINS.
    poe(item, u"SITUACAO_TRIBUTARIA_COFINS", item.value(QStringLiteral("SITUACAO_TRIBUTARIA_PIS")));
    // The rates live in two pairs of columns. The percentage pair is the one VerificaItem checks,
    // and this copy keeps the other pair equal to it.
    poe(item, u"ALIQUOTA_PIS", item.value(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS")));
    poe(item, u"ALIQUOTA_COFINS", item.value(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS")));
    // The COFINS base follows the PIS base while VALOR_ICMS_DESTACADO_NFE is 0; with a value there
    // the COFINS base stays as it was given.
    if (n(item, u"VALOR_ICMS_DESTACADO_NFE") == 0)
        poe(item, u"BASE_CALCULO_COFINS", item.value(QStringLiteral("BASE_CALCULO_PIS")));
}

// Compares the item's cost distribution with its value, and for some categories its service-order
// quantity with the item's. The answer is false in one case, the quantity that does not match, and
// VerificaItem then aborts. A difference in the amounts shows a warning and answers true, so the
// save goes on.
bool Verifica_RateioItem(db::Connection &c, const Registro &item, const NotaItens &nota, const CategoriaItens &categoria,
                         ContextoItemEntrada &ctx)
{
    ChaveRateio k{item.value(QStringLiteral("CODIGO_MATERIAL")), item.value(QStringLiteral("CODIGO_ALMOXARIFADO")),
                  item.value(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))};
    // When the window gives a key it replaces the item's own, and the distribution is then summed
    // for that material, warehouse and invoice.
    if (ctx.chaveRateioJanela)
        if (const std::optional<ChaveRateio> janela = ctx.chaveRateioJanela())
            k = *janela;
    Params p;
    p.set(QStringLiteral("sequencial_nota_entrada"), valorNumero(k.sequencialNotaEntrada), ParamType::Float);
    p.set(QStringLiteral("codigo_material"), valorTexto(k.codigoMaterial), ParamType::String);
    p.set(QStringLiteral("codigo_almoxarifado"), valorNumero(k.codigoAlmoxarifado), ParamType::Float);
    const QString condicao = QStringLiteral(" WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                                            "  and  codigo_material = :codigo_material\n"
                                            "  and  codigo_almoxarifado = :codigo_almoxarifado");
    const QString quebra = QStringLiteral("\r\n");
    if (n(item, u"VALOR_MERCADORIA") != 0) {
        double v = n(item, u"VALOR_TOTAL");
        // With a total of 1000.00, a share of the invoice discount of 50.00, freight of 30.00,
        // accessory expenses of 20.00 and retained ST of 15.00, the value is 1015.00; if the item
        // also has an ST value, the retained one is left out and it is 1000.00. The discount share
        // counts when the invoice has a discount and a total of goods or services to spread it
        // over.
        if (nota.descontos > 0 && nota.totalProdutos + nota.valorServico > 0)
            v -= n(item, u"DESCONTO_NOTA");
        v += n(item, u"VALOR_FRETE") + n(item, u"DESPESAS_ACESSORIAS");
        if (!(n(item, u"VALOR_ICMS_ST") > 0))
            v += n(item, u"VALOR_ICMS_ST_RETIDO");
        const ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1754*/ COALESCE(SUM(VALOR),0) TOTAL, SUM(COALESCE(QUANTIDADE_OS_MANUTENCAO,0)) "
                                                   "QUANTIDADE_OS_MANUTENCAO FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA \n") +
                                        condicao,
                                    p);
        const double total = valorNumero(r.value(0, 0));
        const QString textoTotal = formataValor(total);
        // An item whose total is 0 gets an empty text, which differs from every formatted amount,
        // "0,00" included, so the message is shown for it whatever was distributed.
        const QString textoItem = n(item, u"VALOR_TOTAL") != 0 ? formataValor(v) : QString();
        if (textoTotal != textoItem) {
            core::MessageDlg(QStringLiteral("O total do rateio custo ( ") + textoTotal + QStringLiteral(" ) não confere com o ") + quebra +
                                 QStringLiteral("valor da nota ( ") + textoItem + QStringLiteral(" ) !"),
                             core::mtWarning, core::mbOK);
            return true;
        }
        // Reached when the amounts agree. The quantities are compared for categories that require
        // a service order on direct application, and not for an invoice in situation F.
        const double quantidadeOs = valorNumero(r.value(0, 1));
        if (n(item, u"QUANTIDADE_CONVERSAO") != quantidadeOs && categoria.exigeOsMntAplicacaoDireta == 1 && nota.situacao != QLatin1String("F")) {
            core::MessageDlg(QStringLiteral("A quantidade ( ") + formats::FloatToStr(quantidadeOs) +
                                 QStringLiteral(" ) da ordem de serviço na distribuição não confere com a ") + quebra + QStringLiteral("quantidade do item ( ") +
                                 formats::FloatToStr(n(item, u"QUANTIDADE_CONVERSAO")) + QStringLiteral(" ) ! Por Favor verifique!"),
                             core::mtError, core::mbOK);
            return false;
        }
        return true;
    }
    // With a goods value of 0 there is nothing to distribute, so the number of lines in the window
    // decides whether the message is shown, and not the sum: a single line of 0,00 is enough.
    const double total =
        valorNumero(c.scalar(QStringLiteral("SELECT /*PRG #1754*/ COALESCE(SUM(VALOR),0) TOTAL FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA \n") + condicao, p));
    if (ctx.linhasRateioJanela && ctx.linhasRateioJanela() > 0)
        core::MessageDlg(QStringLiteral("O total do rateio custo ( ") + formataValor(total) + QStringLiteral(" ) não confere com o ") + quebra +
                             QStringLiteral("valor da nota ( 0,00 ) !"),
                         core::mtWarning, core::mbOK);
    return true;
}

QString ValidaAlmoxarifado(db::Connection &c, double codigoAlmoxarifado, double codigoEmpresa, double codigoMaterial)
{
    return validaAlmoxarifado(c, codigoAlmoxarifado, codigoEmpresa, codigoMaterial, nullptr);
}

// Runs down a table of required fields and refuses at the first one missing, so the order of the
// entries is the order in which the user meets the messages. Each entry names the field to focus,
// and another required field needs no more than another entry.
void validaDadosImportacao(const Registro &item, ContextoItemEntrada &ctx)
{
    struct Exigencia
    {
        const char *campo;
        bool zeroFalta; // 0 counts as missing
        const char *mensagem;
    };
    static const Exigencia exigencias[] = {
        {"TIPO_DI", false, "Para nota de importação é necessário informar o Tipo DI!"},
        {"NUMERO_DI", false, "Para nota de importação é necessário informar o Número DI!"},
        {"DATA_REGISTRO_DI", false, "Para nota de importação é necessário informar a Data Registro DI!"},
        {"ID_ENTIDADE_EXPORTADOR", false, "Código do exportador incorreto ou não informado!"},
        {"UF_DESEMBARACO", false, "Para nota de importação é necessário informar a UF Desembaraço!"},
        {"LOCAL_DESEMBARACO", false, "Para nota de importação é necessário informar o Local Desembaraço!"},
        {"DATA_DESEMBARACO", false, "Para nota de importação é necessário informar a Data Desembaraco!"},
        {"BASE_CALCULO_IMPORTACAO", true, "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!"},
        {"DESPESAS_ADUANEIRAS", false, "Para nota de importação é necessário informar o valor de despesas aduaneiras!"},
        {"IOF", false, "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!"},
    };
    for (const Exigencia &e : exigencias) {
        // Customs expenses or an IOF of 0 pass as given, while a calculation base of 0 is refused,
        // because its entry has zeroFalta set.
        const bool falta = nulo(item, e.campo) || (e.zeroFalta && n(item, e.campo) == 0);
        if (falta)
            recusa(ctx, QString::fromUtf8(e.mensagem), core::mtWarning, QString::fromLatin1(e.campo));
    }
}

// A product with ROMANEIO_COMPOSICAO 1 counts as composite by that flag alone; with 0 it needs a
// row in COMPOSICAO; with a null or another value it does not count. One row from either half of
// the union is enough.
bool existemItensCompostos(db::Connection &c, double sequencialNotaEntrada)
{
    return !c.query(QStringLiteral("SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                                   " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota_entrada AND P.ROMANEIO_COMPOSICAO = 1\n"
                                   "UNION ALL\n"
                                   "SELECT 1 FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                                   " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota_entrada AND P.ROMANEIO_COMPOSICAO = 0\n"
                                   "   AND EXISTS (SELECT 1 FROM KORVA_VEN.COMPOSICAO CO WHERE CO.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"),
                    chaveNumerica(QStringLiteral("p_sequencial_nota_entrada"), sequencialNotaEntrada))
                .isEmpty();
}

// Checks one item and completes its record on the way. False means it was not checked (a
// selection, or no material), true that everything passed; a refusal does not return. The order of
// the steps matters: step 8 may recalculate the values that steps 9 and 12 read, step 13 settles
// the ST values of step 21, and step 14 finds the QUEBRA_PESO that step 17 uses. A refusal midway
// leaves in `item` what the earlier steps wrote.
bool VerificaItem(db::Connection &c, Registro &item, const Registro &antigo, bool inserindo, const NotaItens &nota,
                  const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    // 1.
    if (nulo(item, u"UTILIZACAO"))
        poe(item, u"UTILIZACAO", QStringLiteral("C"));
    // 2. A selection only, or an item without material.
    if (somenteSelecao(item, antigo, ctx) || nulo(item, u"CODIGO_MATERIAL"))
        return false;
    // 3. The stock quantity.
    if (!(n(item, u"QUANTIDADE_UND") > 0) && (categoria.estoque == 1 || categoria.obrigaOrdemCompra == 1 || categoria.contratoDespesa == 1) &&
        categoria.notaComplemento != 1 && categoria.notaTransferenciaIcms != 1)
        recusaLote(ctx,
                   QStringLiteral("Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de conversão(Cadastro do "
                                  "Material) da unidade de medida informada!"),
                   core::mtError, QStringLiteral("QUANTIDADE_CONVERSAO"));
    // 4. Brazil: the nature, the deferral, the PIS/COFINS credit and the CSTs.
    if (nota.codigoPais == 55) {
        const double cfop = n(item, u"CODIGO_NATUREZA_OPERACAO");
        // What the nature and tax-situation checks below read; when an item of the save passed them with the same
        // values, this one passes them too.
        const VerificacoesItens::Impostos impostos{ctx.vImportacaoMultiCTe,
                                                   cfop,
                                                   t(item, u"CODIGO_SITUACAO_TRIBUTARIA"),
                                                   n(item, u"ICMS"),
                                                   n(item, u"VALOR_ICMS_NFE"),
                                                   t(item, u"SITUACAO_TRIBUTARIA_IPI"),
                                                   n(item, u"IPI"),
                                                   n(item, u"VALOR_IPI_NFE"),
                                                   t(item, u"SITUACAO_TRIBUTARIA_PIS"),
                                                   n(item, u"ALIQUOTA_PERCENTUAL_PIS"),
                                                   n(item, u"VALOR_PIS_NFE"),
                                                   n(item, u"ALIQUOTA_PERCENTUAL_COFINS"),
                                                   n(item, u"VALOR_COFINS_NFE")};
        const bool aceitos = ctx.verificacoes && std::find(ctx.verificacoes->impostosAceitos.begin(), ctx.verificacoes->impostosAceitos.end(),
                                                           impostos) != ctx.verificacoes->impostosAceitos.end();
        if (!aceitos && !ctx.vImportacaoMultiCTe && !items::ValidaCfopEntrada(c, cfop, ctx.situacoesLidas))
            Abort();
        // 0 and 100 are both allowed. These limits are tested for each item, since ICMS_DIFERIDO
        // is not among the values remembered as accepted.
        if (n(item, u"ICMS_DIFERIDO") > 100)
            recusaCaixaLote(ctx, QStringLiteral("Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"));
        if (n(item, u"ICMS_DIFERIDO") < 0)
            recusaCaixaLote(ctx, QStringLiteral("Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"));
        // Filled by the two credit checks, which hand back the description stored in the item;
        // that is why they run for each item with such a code, also for one whose taxes were
        // accepted before.
        QString descricao;
        if (!nulo(item, u"CODIGO_BASE_CREDITO")) {
            if (!items::ValidaBaseCreditoCfop(c, descricao, cfop, n(item, u"CODIGO_BASE_CREDITO"), ctx.situacoesLidas))
                Abort();
            poe(item, u"DESCRICAO_BASE_CREDITO", descricao);
        }
        if (!nulo(item, u"CODIGO_TIPO_CREDITO")) {
            if (!items::ValidaTipoCreditoCfop(c, descricao, cfop, n(item, u"CODIGO_TIPO_CREDITO"), ctx.situacoesLidas))
                Abort();
            poe(item, u"DESCRICAO_TIPO_CREDITO", descricao);
        }
        // The checks take their values from `impostos` and not from the item again, so what is
        // checked is exactly what is remembered as accepted at the end of the block.
        if (!aceitos) {
            items::ValidacaoIcms icms;
            icms.situacaoTributaria = impostos.icms;
            icms.validar = true;
            icms.aliquota = impostos.aliquotaIcms;
            icms.valor = impostos.valorIcms;
            icms.categoria = numeroCurto(nota.sequencialCategoriaEntrada);
            icms.transferenciaIcms = categoria.notaTransferenciaIcms;
            if (!items::ValidaSituacaoTributariaIcms(c, icms, ctx.situacoesLidas).resultado)
                Abort();
            items::ValidacaoIpi ipi;
            ipi.situacaoTributaria = impostos.ipi;
            ipi.validar = true;
            ipi.aliquota = impostos.aliquotaIpi;
            ipi.valor = impostos.valorIpi;
            if (!items::ValidaSituacaoTributariaIpi(c, ipi, ctx.situacoesLidas).resultado)
                Abort();
            items::ValidacaoPisCofins pis;
            pis.situacaoTributaria = impostos.pis;
            pis.validar = true;
            pis.aliquotaPis = impostos.aliquotaPis;
            pis.valorPis = impostos.valorPis;
            pis.aliquotaCofins = impostos.aliquotaCofins;
            pis.valorCofins = impostos.valorCofins;
            if (!items::ValidaSituacaoTributariaPisCofins(c, pis, ctx.situacoesLidas).resultado)
                Abort();
            if (!items::ValidaPisCofinsPessoaFisica(c, impostos.pis, nota.codigoFornecedor, ctx.situacoesLidas))
                Abort();
            if (ctx.verificacoes)
                ctx.verificacoes->impostosAceitos.push_back(impostos);
        }
    }
    // 5. and 6. CIAP and assets (item window).
    if (ctx.validaSomaParcelaCIAPBem && !ctx.validaSomaParcelaCIAPBem(item))
        Abort();
    if (ctx.dadosBemPatrimonio)
        ctx.dadosBemPatrimonio(item, inserindo);
    // 7.
    if (t(item, u"UF_DESEMBARACO") == QLatin1String("EX"))
        recusaLote(ctx, QStringLiteral("UF do desembaraço deve ser diferente de EX!"), core::mtWarning, QStringLiteral("UF_DESEMBARACO"));
    // 8. The unit cost and the taxation kinds (item window).
    if (ctx.recalculaItem)
        ctx.recalculaItem(item);
    // 9. The cost distribution.
    const bool rateioEmMontagem = ctx.rateioEmMontagem && ctx.rateioEmMontagem();
    // Runs after the recalculation, because the value compared is made of totals that it may
    // change. While the window is still building the distribution the check is left out, as its
    // lines may not add up yet.
    if ((categoria.objetoCustoItemNotaEntrada == 1 || n(item, u"APLICACAO_DIRETA") == 1) && !rateioEmMontagem &&
        !Verifica_RateioItem(c, item, nota, categoria, ctx))
        Abort();
    // 10. The aggregate asset.
    if (nulo(item, u"CODIGO_AGREGADO")) {
        // Without a code the description and the key are cleared, so that nothing of a former
        // aggregate stays in the record.
        poe(item, u"DESC_AGREGADO", QVariant());
        poe(item, u"ID_AGREGADO", QVariant());
    } else if (ctx.bemAgregado) {
        if (const auto bem = ctx.bemAgregado(item.value(QStringLiteral("CODIGO_AGREGADO")))) {
            poe(item, u"DESC_AGREGADO", bem->first);
            poe(item, u"ID_AGREGADO", bem->second);
        }
    }
    // 11. Import documents.
    if (categoria.importacao == 1)
        validaDadosImportacao(item, ctx);
    // 12.
    if (n(item, u"VALOR_UNITARIO") < 0)
        recusaLote(ctx,
                   QStringLiteral("O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de desconto do item não está maior "
                                  "que o Total de Produtos/Serviços!"),
                   core::mtWarning);
    // 13.
    BeforePostItemEntrada(c, item, inserindo, nota, categoria, ctx);
    // 14. The occurrence bulletin.
    int quebraPeso = 0;
    // When the category asks for no bulletin, quebraPeso stays 0 and the box rule of step 17
    // applies in full.
    if (categoria.solicitaBoletimOcorrencia == 1) {
        const ResultSet r = c.query(QStringLiteral("SELECT /*PRG #1754*/ M.QUEBRA_PESO \n"
                                                   "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I, \n"
                                                   "       KORVA_VEN.BOLETIM_OCORRENCIA_DEV B, \n"
                                                   "       KORVA_VEN.PRODUTO P, \n"
                                                   "       KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M\n"
                                                   " WHERE I.CODIGO_MOTIVO_DEVOLUCAO_VENDA = M.CODIGO_MOTIVO_DEVOLUCAO_VENDA \n"
                                                   "   AND I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO \n"
                                                   "   AND B.ID_BOLETIM_OCORRENCIA_DEV = I.ID_BOLETIM_OCORRENCIA_DEV \n"
                                                   "   AND P.CODIGO_MATERIAL = :CODIGO_MATERIAL \n"
                                                   "   AND B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA "),
                                    Params{}
                                        .set(QStringLiteral("CODIGO_MATERIAL"), t(item, u"CODIGO_MATERIAL"), ParamType::String)
                                        .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota.sequencialNotaEntrada, ParamType::Float));
        if (r.isEmpty())
            recusaLote(ctx, QStringLiteral("O Material deverá pertencer ao Boletim de Ocorrência selecionado! "), core::mtError);
        // Any value other than 0 excuses the item from the box quantity in step 17.
        quebraPeso = int(valorNumero(r.value(0, 0)));
    }
    // 15. CIAP values.
    if (n(item, u"GERAR_CIAP_BEM") != 1) {
        poe(item, u"VALOR_ORIGINAL_CIAP_BEM", 0.0);
    } else if (ctx.controlePatrimonial == 1) {
        const QString operacao = ctx.vOperacaoControlePatrimonial;
        // The first letter of the operation decides. With A or R the original value is a copy of
        // the base; with T it has to be given and is checked below. Another letter, or an empty
        // text, leaves the value as it is.
        if (operacao.startsWith(QLatin1Char('A')) || operacao.startsWith(QLatin1Char('R'))) {
            poe(item, u"VALOR_ORIGINAL_CIAP_BEM", item.value(QStringLiteral("VALOR_BASE_CIAP_BEM")));
        } else if (operacao.startsWith(QLatin1Char('T'))) {
            if (n(item, u"VALOR_ORIGINAL_CIAP_BEM") == 0)
                recusaLote(ctx, QStringLiteral("Por Favor Informe o Valor Original do CIAP!"), core::mtError);
            // With 36 instalments and a base of 900.00, an original value of 900.00 is refused and
            // one of 1200.00 passes; from 48 instalments on the two are not compared.
            if (n(item, u"NUMERO_PARCELA_CIAP_BEM") < 48 && !(n(item, u"VALOR_BASE_CIAP_BEM") < n(item, u"VALOR_ORIGINAL_CIAP_BEM"))) {
                // Cleared before the refusal, because recusaLote does not return; the user has to
                // give the value again.
                poe(item, u"VALOR_ORIGINAL_CIAP_BEM", 0.0);
                recusaLote(ctx,
                           QStringLiteral("O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois a Quantidade de Parcelas é menor "
                                          "que 48. Por Favor Verifique!"),
                           core::mtError);
            }
        }
    }
    // 16. The remarks in the books.
    if (n(item, u"IMPRIME_OBS_LIVROS") == 1 &&
        (nulo(item, u"IMPRIME_OBS_CST_ICMS_NOTA") || nulo(item, u"IMPRIME_OBS_ALIQUOTA_ICMS") || nulo(item, u"IMPRIME_OBS_ALIQUOTA_REDUCAO") ||
         nulo(item, u"IMPRIME_OBS_BASE_CALCULO_ICMS") || nulo(item, u"IMPRIME_OBS_VALOR_ICMS")))
        recusa(ctx,
               QStringLiteral("Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos referente ao ICMS da nota do "
                              "fornecedor!"),
               core::mtError);
    // 17. Boxes and pieces.
    if (quebraPeso == 0 && categoria.utilizaQuantidadeCaixa == 1 && !(n(item, u"QUANTIDADE_CAIXA") > 0)) {
        // The box quantity is excused when the category takes an auxiliary quantity for the stock
        // movement, unless itemPedidoEmbarqueL answers true; without that call-back it is excused
        // as well.
        const bool dispensa = categoria.informarQtdeAuxMovEstoque == 1 && !(ctx.itemPedidoEmbarqueL && ctx.itemPedidoEmbarqueL());
        if (!dispensa)
            recusa(ctx,
                   categoria.solicitaBoletimOcorrencia == 1
                       ? QStringLiteral("Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da Devolução informado neste "
                                        "Item do B.O. não estiver configurado como Quebra de Peso! ")
                       : QStringLiteral("A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!"),
                   core::mtError, QStringLiteral("QUANTIDADE_CAIXA"));
    }
    // 18. The warehouse.
    const QString almoxarifado = validaAlmoxarifado(c, n(item, u"CODIGO_ALMOXARIFADO"), nota.codigoEmpresa, n(item, u"CODIGO_MATERIAL"), ctx.situacoesLidas,
                                                     ctx.verificacoes);
    // validaAlmoxarifado has already shown the reason, so the save ends here without a second
    // message.
    if (almoxarifado.isEmpty())
        Abort();
    poe(item, u"NOME_ALMOXARIFADO", almoxarifado);
    // 19. The import intermediary.
    if ((ctx.tipoIntermediador == 2 || ctx.tipoIntermediador == 3) && nulo(item, u"IMPORT_ID_ENTIDADE_INTER"))
        recusa(ctx, QStringLiteral("Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!"), core::mtWarning,
               QStringLiteral("IMPORT_ID_ENTIDADE_INTER"));
    // 20. The remittance invoice.
    if (categoria.realizaApontamentoRetornoNotaRemessa == 1) {
        // A missing value reads as 0 in n(), so an empty remittance invoice and a typed 0 are both
        // refused.
        if (n(item, u"SEQUENCIAL_NOTA_SAIDA") == 0)
            recusa(ctx,
                   QStringLiteral("Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento de Retorno por Nota de "
                                  "Remessa, portanto, torna-se obrigatório o preenchimento da Nota Remessa!"),
                   core::mtError, QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
    } else {
        // Where the category does not track the return, a remittance invoice left in the record is
        // removed.
        poe(item, u"SEQUENCIAL_NOTA_SAIDA", QVariant());
    }
    // 21. The ST operation of the nature.
    const double natureza = n(item, u"CODIGO_NATUREZA_OPERACAO");
    // Looked up when the nature changed and the operation did not. If the nature goes from 1102 to
    // 1403 with the operation untouched, the operation is derived again; if both were changed, the
    // one typed stays. A new item has an empty `antigo`, so a nature other than 0 counts as
    // changed.
    if (natureza != n(antigo, u"CODIGO_NATUREZA_OPERACAO") && n(item, u"OPERACAO_ST_DIEF") == n(antigo, u"OPERACAO_ST_DIEF")) {
        // Read after step 13, which may have cleared VALOR_ICMS_ST; taken earlier, the sum could
        // include a value that is not going to be stored.
        const double valorSt = n(item, u"VALOR_ICMS_ST") + n(item, u"VALOR_ICMS_ST_RETIDO");
        const auto operacao = [&] { return globals::BuscaOperacaoSTDief(QStringLiteral("'DE','FE'"), natureza, valorSt, ctx.situacoesLidas); };
        if (!ctx.verificacoes) {
            poe(item, u"OPERACAO_ST_DIEF", operacao());
        } else {
            // Kept by nature and ST value, the two arguments of the lookup that vary between the
            // items of a save. The statement runs when the pair is new, and items that repeat it
            // take the stored answer.
            auto it = ctx.verificacoes->operacoesSt.find({natureza, valorSt});
            if (it == ctx.verificacoes->operacoesSt.end())
                it = ctx.verificacoes->operacoesSt.emplace(std::pair{natureza, valorSt}, operacao()).first;
            poe(item, u"OPERACAO_ST_DIEF", it->second);
        }
    }
    // 22. The ICMS CST and its reduction.
    if (!nulo(item, u"CODIGO_SITUACAO_TRIBUTARIA")) {
        const QString cst = t(item, u"CODIGO_SITUACAO_TRIBUTARIA");
        // The CST's reduction kind; nullopt when there is no such CST.
        const auto leReducao = [&]() -> std::optional<double> {
            const ResultSet st = db::consultaLida(
                c, ctx.situacoesLidas, QStringLiteral("SELECT * \n  FROM KORVA_FIS.Situacao_Tributaria \n WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA"),
                Params{}.set(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), cst, ParamType::String));
            // A CST that does not exist is told apart from one without reduction: the first gives
            // nullopt and is refused, the second gives 0 and asks for no REDUCAO_ICMS.
            if (st.isEmpty())
                return std::nullopt;
            return valorNumero(st.value(0, QStringLiteral("CODIGO_TIPO_REDUCAO")));
        };
        std::optional<double> reducao;
        if (!ctx.verificacoes) {
            reducao = leReducao();
        } else {
            auto it = ctx.verificacoes->reducoes.find(cst);
            if (it == ctx.verificacoes->reducoes.end())
                it = ctx.verificacoes->reducoes.emplace(cst, leReducao()).first;
            reducao = it->second;
        }
        if (!reducao)
            recusaLote(ctx, QStringLiteral("Código Situação Tributária ICMS inválido!"), core::mtError);
        if (*reducao > 0 && n(item, u"REDUCAO_ICMS") == 0)
            recusaLote(ctx, QStringLiteral("Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a Aliquota de Redução."),
                       core::mtError, QStringLiteral("REDUCAO_ICMS"));
    }
    // 23. The dual DIFAL base.
    if (nota.formaCalculoDifal == QLatin1String("D") && n(item, u"DIFERENCIAL_ALIQUOTA") > 0 && !(n(item, u"ALIQUOTA_ICMS_INTERNO") > 0))
        recusaLote(ctx,
                   QStringLiteral("Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna referente ao Diferencial de Alíquota."),
                   core::mtError, QStringLiteral("ALIQUOTA_ICMS_INTERNO"));
    return true;
}

// Works in three phases: the items are checked and their values bound, then all are written in one
// operation, then the records and the window are brought up to date. A refusal in the first phase
// comes before any of the items has been written, so one bad item holds back the whole list.
void GravaItens(db::Connection &c, std::vector<GravacaoItem> &itens, const NotaItens &nota, const CategoriaItens &categoria,
                ContextoItemEntrada &ctx)
{
    // The items to write, each with its statement's values.
    struct Gravacao
    {
        // Points into `itens`, which must not grow or shrink while `gravar` is in use.
        GravacaoItem *item;
        Params parametros;
    };
    std::vector<Gravacao> gravar;
    bool regenera = false;
    {
        // The items' checks read each tax situation once.
        items::SituacoesLidas lidas;
        // Lives as long as the checks of this save. What it remembers must not be carried into
        // another one, as the rows behind it may have changed by then.
        VerificacoesItens verificacoes;
        // Puts the context's former pointers back when the block ends, also on a refusal. Without
        // it the context would go on pointing at `lidas` and `verificacoes` after they are gone.
        // It is declared after them and so is destroyed before them.
        struct Restaura
        {
            ContextoItemEntrada &ctx;
            items::SituacoesLidas *antes;
            VerificacoesItens *verificacoesAntes;
            ~Restaura()
            {
                ctx.situacoesLidas = antes;
                ctx.verificacoes = verificacoesAntes;
            }
        } restaura{ctx, std::exchange(ctx.situacoesLidas, &lidas), std::exchange(ctx.verificacoes, &verificacoes)};
        // What each item's check reads of its material and warehouse, read for all of them together.
        std::vector<GravacaoItem *> verificar;
        // The answer is taken once for each item, on the record as it came, before a check or a
        // call-back can change it.
        std::vector<bool> selecao(itens.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            GravacaoItem &g = itens[i];
            selecao[i] = somenteSelecao(g.item, g.antigo, ctx);
            if (!selecao[i] && !nulo(g.item, u"CODIGO_MATERIAL"))
                verificar.push_back(&g);
        }
        // A single item gains nothing from the joint reading: its own check reads the conversion
        // and the warehouse.
        if (verificar.size() > 1)
            leLinhasDosItens(c, verificar, nota, verificacoes);
        gravar.reserve(itens.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            if (selecao[i])
                continue;
            GravacaoItem &g = itens[i];
            // The answer is not used. An item without material answers false and is still written,
            // a selection was skipped above, and a refusal leaves by exception.
            VerificaItem(c, g.item, g.antigo, g.inserindo, nota, categoria, ctx);
            // The values written are taken while the record is at hand: nothing changes it before the writes.
            gravar.push_back({&g, parametrosItem(g.item, g.antigo)});
            // One item is enough to have the automatic taxes rebuilt: either it has a material, a
            // price and a goods value, or its price is 0. A price of 10.00 with a goods value of 0
            // does not ask for it, nor does a price of 10.00 without a material.
            const bool aplicado = !nulo(g.item, u"CODIGO_MATERIAL") && n(g.item, u"VALOR_UNITARIO_ITEM") > 0 && n(g.item, u"VALOR_MERCADORIA") > 0;
            regenera = regenera || aplicado || n(g.item, u"VALOR_UNITARIO_ITEM") == 0;
        }
    }
    // With no items, or with selections alone, no operation is opened and the window's call-backs
    // are not run.
    if (gravar.empty())
        return;
    std::optional<double> descontos;
    {
        // Every failure of the writes leaves the save.
        OperacaoNota operacao(c, true);
        ComandosNota cmd(c, ctx.gancho);
        // The new items one after another go together, in one batch each run of them.
        std::vector<db::Params> novos;
        // Writes the new items collected so far and starts an empty list. With nothing collected
        // it sends no command, so it can be called before each changed item.
        const auto insereNovos = [&] {
            if (novos.empty())
                return;
            cmd.executaLote(SQLInsereItemEntrada(), std::move(novos));
            // The content of a vector that was moved from is not specified, so it is cleared
            // before the next run is collected.
            novos.clear();
        };
        // The order of the items is kept: new, new, changed, new gives a batch of two, an update
        // and a batch of one.
        for (Gravacao &g : gravar) {
            if (g.item->inserindo) {
                novos.push_back(std::move(g.parametros));
            } else {
                insereNovos();
                cmd.executa(SQLAlteraItemEntrada(), g.parametros);
            }
        }
        // Sends the last run, which has no changed item after it to set it off.
        insereNovos();
        // With the discount field disabled the header's discount follows the items. It is summed
        // here, after the writes, so that it counts the new values, and goes to the window once
        // the operation is confirmed.
        if (!nota.campoDescontoHabilitado)
            descontos = somaDescontosItens(cmd, nota.sequencialNotaEntrada);
        // Runs after the items are stored, so that the taxes are made from their new values, and
        // before the confirmation, so that items and taxes are confirmed together.
        if (regenera)
            RegeneraTributacaoAutomatica(cmd, nota.sequencialNotaEntrada);
        operacao.confirma();
    }
    // Comes after the confirmation: a failed save keeps the former values in `antigo`, and the
    // next attempt still compares and binds against them.
    for (Gravacao &g : gravar)
        g.item->antigo = g.item->item;
    // The test is for a sum having been read and not for its size, so a discount of 0 also reaches
    // the header and replaces an older one.
    if (descontos && ctx.descontoCabecalho)
        ctx.descontoCabecalho(*descontos);
    if (ctx.atualizaValorNota)
        ctx.atualizaValorNota();
}

void GravaItem(db::Connection &c, GravacaoItem &item, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    // Works on a copy that replaces the caller's item after the save has succeeded; a refusal
    // leaves the caller's record without the values the checks filled in.
    std::vector<GravacaoItem> itens{item};
    GravaItens(c, itens, nota, categoria, ctx);
    item = itens.front();
}

void GravaItemDoDataSet(db::Connection &c, dataset::DataSet &itens, const NotaItens &nota, const CategoriaItens &categoria,
                        ContextoItemEntrada &ctx, const GravacaoComDependentes &comDependentes)
{
    GravacaoItem g;
    // A new item has no former values: `antigo` stays empty, and its columns read as 0 or as null
    // in the comparisons.
    g.inserindo = itens.State() == dataset::dsInsert;
    g.item = RegistroDoDataSet(itens);
    if (!g.inserindo)
        g.antigo = RegistroAntigoDoDataSet(itens);
    // A refusal or a failure leaves the record as it was typed, still being edited.
    if (comDependentes) {
        // The dependants get their own copy of the record and a function that saves the item in
        // the middle of their work. It takes the copy as they left it, saves it and hands back the
        // record with what the checks filled in. The data set later receives g.item, so a change
        // made to the copy after that call does not reach it.
        Registro item = g.item;
        const bool gravou = comDependentes(item, g.inserindo, [&](Registro &i) {
            g.item = i;
            GravaItem(c, g, nota, categoria, ctx);
            i = g.item;
        });
        if (!gravou)
            Abort();
    } else {
        GravaItem(c, g, nota, categoria, ctx);
    }
    // Brings into the data set what the checks derived, such as QUANTIDADE and NOME_ALMOXARIFADO,
    // while it is still being edited.
    AplicaRegistro(itens, g.item);
    // The row is stored: the record leaves the edit without a pending update of its own.
    itens.Post();
    // With cached updates the post leaves a pending change for a row that is already written;
    // marking it as applied keeps a later ApplyUpdates from writing it a second time.
    if (itens.CachedUpdates())
        itens.CommitUpdates();
}

void ExcluiItem(db::Connection &c, const Registro &item, const NotaItens &nota, ContextoItemEntrada &ctx)
{
    // The flag is lowered first, so that a save coming after the deletion is not taken by
    // somenteSelecao for a mere selection.
    ctx.vSelecao = false;
    const double sequencialItem = n(item, u"SEQUENCIAL_ITEM_ENTRADA");
    // The questions come before the deletion starts.
    if (!c.query(QStringLiteral("SELECT * FROM KORVA_MAT.LOTE_VALIDADE WHERE ETIQUETA_IMPRESSA = 1 AND SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA"),
                 chaveNumerica(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), sequencialItem))
             .isEmpty() &&
        core::MessageDlg(QStringLiteral("Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as etiquetas deverão ser "
                                        "substituídas!Deseja continuar?"),
                         core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        Abort();
    // Like the question above, this one comes up when there are rows to warn about, and any answer
    // other than yes aborts while nothing has been deleted yet.
    if (!c.query(QStringLiteral("select 1\n  from korva_mat.conta_corrente_estoque_ajuste \n WHERE codigo_material         = :codigo_material\n"
                                "   AND sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"),
                 Params{}
                     .set(QStringLiteral("codigo_material"), t(item, u"CODIGO_MATERIAL"), ParamType::String)
                     .set(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota.sequencialNotaEntrada, ParamType::Float))
             .isEmpty() &&
        core::MessageDlg(QStringLiteral("Atenção! Este item possui ajuste de recepção física, e caso seja excluído o ajuste será excluído também. "
                                        "Deseja Continuar?"),
                         core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        Abort();

    std::optional<double> descontos;
    {
        OperacaoNota operacao(c);
        ComandosNota cmd(c, ctx.gancho);
        const Params k = chaveNumerica(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), sequencialItem);
        for (const char *tabela : {"KORVA_MAT.ITEM_ENTRADA_ADICAO", "KORVA_MAT.ITEM_ENTRADA_BEM", "KORVA_FIS.LOCALIZACAO_BEM"})
            cmd.executa(QStringLiteral("BEGIN     \n  DELETE FROM %1 WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA;\n  COMMIT; \nEND;      ")
                            .arg(QLatin1String(tabela)),
                        k);
        if (ctx.excluirCiapItem)
            ctx.excluirCiapItem(c, sequencialItem);
        cmd.executa(SQLExcluiItemEntrada(), chaveNumerica(QStringLiteral("OLD_SEQUENCIAL_ITEM_ENTRADA"), sequencialItem));
        // Counted after the deletion, so 0 means that the last item is gone. The invoice's DIFAL
        // titles are then removed while the tax lines that lead to them can still be read.
        const double restantes = valorNumero(cmd.escalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                                         chaveNumerica(QStringLiteral("N"), nota.sequencialNotaEntrada)));
        if (restantes == 0)
            excluiTitulosDifal(cmd, nota.codigoEmpresa, nota.sequencialNotaEntrada);
        // Summed without the deleted item; when the one item with a discount goes, the sum is 0
        // and still reaches the header.
        if (!nota.campoDescontoHabilitado)
            descontos = somaDescontosItens(cmd, nota.sequencialNotaEntrada);
        // Runs for each deletion, without the conditions GravaItens sets, since the tax lines may
        // still hold the share of the item that is gone.
        RegeneraTributacaoAutomatica(cmd, nota.sequencialNotaEntrada);
        operacao.confirma();
    }
    if (descontos && ctx.descontoCabecalho)
        ctx.descontoCabecalho(*descontos);
    if (ctx.atualizaValorNota)
        ctx.atualizaValorNota();
}

// Answers how many items were deleted, which is 0 for an empty list, when nothing is selected and
// when the question is declined. A selection that is not allowed leaves by Abort instead.
int ExcluiItensSelecionados(db::Connection &c, const std::vector<Registro> &itens, const NotaItens &nota, ContextoItemEntrada &ctx)
{
    if (itens.empty())
        return 0;
    int selecionados = 0;
    for (const Registro &item : itens)
        if (n(item, u"SELECIONADO") == 1)
            ++selecionados;
    // An invoice imported from XML goes whole or not at all: of 5 items, 3 selected abort and 5 go
    // on. With none selected this message comes as well, ahead of the one for an empty selection.
    if (valorNumero(nota.importada) == 1 && selecionados != int(itens.size())) {
        core::MessageDlg(QStringLiteral("Atenção! \r\nSelecione Todos os itens para realizar a exclusão.\r\nNão é permitido excluir itens individuais quando a "
                                        "Nota Fiscal for importada por XML"),
                         core::mtWarning, core::mbOK);
        Abort();
    }
    if (selecionados == 0) {
        core::MessageDlg(QStringLiteral("Não há ítens selecionados!"), core::mtInformation, core::mbOK);
        return 0;
    }
    if (core::MessageDlg(QStringLiteral("Deseja excluir todos os registros selecionados?"), core::mtConfirmation,
                         core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return 0;
    int excluidos = 0;
    // Each item goes through ExcluiItem with its own questions and its own confirmation, so a "no"
    // at the third item comes after the first two have been deleted, and the count is then not
    // returned.
    for (const Registro &item : itens) {
        if (n(item, u"SELECIONADO") != 1)
            continue;
        ExcluiItem(c, item, nota, ctx);
        ++excluidos;
    }
    return excluidos;
}

// A text that is not a number gives 0 after the message, and a typed 0 gives 0 without one, so the
// value alone does not tell the caller which it was.
double CodigoPesquisaItem(const QString &texto)
{
    double valor = 0;
    if (formats::TryStrToFloat(texto, valor))
        return valor;
    core::ShowMessage(QStringLiteral("O valor inserido não é válido. Por favor, insira um número ou escolha a opção \"DESCRIÇÃO\" no campo de Pesquisa"));
    return 0;
}

} // namespace korva::entry_invoice
