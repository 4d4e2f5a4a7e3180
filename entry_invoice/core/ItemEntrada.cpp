#include "entry_invoice/core/ItemEntrada.h"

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

const QString kMultiCTe = QStringLiteral("Multi CTe importado com inconsistências.");

const QSet<QString> &colunasTexto()
{
    static const QSet<QString> s = {
        QStringLiteral("CODIGO_MATERIAL"), QStringLiteral("UNIDADE_ENTRADA"), QStringLiteral("UTILIZACAO"), QStringLiteral("APLICACAO_DIRETA"),
        QStringLiteral("CODIGO_NATUREZA_OPERACAO"), QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"), QStringLiteral("SITUACAO_TRIBUTARIA_ICMS"),
        QStringLiteral("SITUACAO_TRIBUTARIA_IPI"), QStringLiteral("SITUACAO_TRIBUTARIA_PIS"), QStringLiteral("SITUACAO_TRIBUTARIA_COFINS"),
        QStringLiteral("CREDITA_ICMS"), QStringLiteral("CREDITA_IPI"), QStringLiteral("CREDITA_PIS"), QStringLiteral("CREDITA_COFINS"),
        QStringLiteral("DETALHES"), QStringLiteral("OPERACAO_ST_DIEF"), QStringLiteral("UF_DESEMBARACO"), QStringLiteral("NUMERO_DI"),
        QStringLiteral("NUMERO_ACDRAW"),
        QStringLiteral("LOCAL_DESEMBARACO"), QStringLiteral("IMPRIME_OBS_CST_ICMS_NOTA"), QStringLiteral("CODIGO_MARCA_BEM"),
        QStringLiteral("CODIGO_MODELO_BEM"), QStringLiteral("DESC_AGREGADO"), QStringLiteral("CODIGO_UNIDADE_MEDIDA"),
        QStringLiteral("CODIGO_PRODUTO_ANP"), QStringLiteral("UTILIZA_LOTE_VALIDADE"), QStringLiteral("COD_AJUSTE_ICMS_DESONERADO"),
        QStringLiteral("FORMA_CALCULO_DIFAL"), QStringLiteral("IVA_INCISO"), QStringLiteral("IVA_CAIXA"), QStringLiteral("CODIGO_TIPO_SERVICO")};
    return s;
}

const QSet<QString> &colunasData()
{
    static const QSet<QString> s = {QStringLiteral("DATA_REGISTRO_DI"), QStringLiteral("DATA_DESEMBARACO")};
    return s;
}

// Written as DECODE(:X, NULL, 0, :X).
const QSet<QString> &colunasZeroSeNulo()
{
    static const QSet<QString> s = {
        QStringLiteral("VALOR_TOTAL"), QStringLiteral("ICMS"), QStringLiteral("IPI"), QStringLiteral("QUANTIDADE"),
        QStringLiteral("QUANTIDADE_CONFERIDA"), QStringLiteral("VALOR_UNITARIO"), QStringLiteral("PERCENTUAL_DESCONTO"),
        QStringLiteral("PERCENTUAL_ACRESCIMO"), QStringLiteral("VALOR_DESCONTO"), QStringLiteral("VALOR_ACRESCIMO"), QStringLiteral("REDUCAO_ICMS"),
        QStringLiteral("CREDITA_ICMS"), QStringLiteral("CREDITA_IPI"), QStringLiteral("QUANTIDADE_CONVERSAO"), QStringLiteral("VALOR_MERCADORIA"),
        QStringLiteral("VALOR_IPI"), QStringLiteral("QUANTIDADE_UND"), QStringLiteral("ALIQUOTA_DESONERACAO"), QStringLiteral("VALOR_DESONERACAO"),
        QStringLiteral("LIBERA_VALOR_DESONERACAO"), QStringLiteral("LIBERA_QBCMONORETEN"), QStringLiteral("LIBERA_VICMSMONORETEN"),
        QStringLiteral("LIBERA_QBCMONORET"), QStringLiteral("LIBERA_VICMSMONORET")};
    return s;
}

// The release flags written from their query columns (NVL(column, 0) ... "1").
const QHash<QString, QString> &colunasDeCopia()
{
    static const QHash<QString, QString> m = {
        {QStringLiteral("LIBERADO_VALOR_ICMS_NFE"), QStringLiteral("LIBERADO_VALOR_ICMS_NFE1")},
        {QStringLiteral("LIBERADO_VALOR_IPI_NFE"), QStringLiteral("LIBERADO_VALOR_IPI_NFE1")},
        {QStringLiteral("LIBERADO_VALOR_PIS_NFE"), QStringLiteral("LIBERADO_VALOR_PIS_NFE1")},
        {QStringLiteral("LIBERADO_VALOR_COFINS_NFE"), QStringLiteral("LIBERADO_VALOR_COFINS_NFE1")},
        {QStringLiteral("LIBERADO_VALOR_ISS"), QStringLiteral("LIBERADO_VALOR_ISS1")},
        {QStringLiteral("LIBERA_VALOR_DESONERACAO"), QStringLiteral("LIBERA_VALOR_DESONERACAO1")},
        {QStringLiteral("ALIQUOTA_ICMS_NFE"), QStringLiteral("ICMS")},
        {QStringLiteral("ALIQUOTA_IPI_NFE"), QStringLiteral("IPI")}};
    return m;
}

// The expression that writes a column in the insert (SITUACAO_TRIBUTARIA_ICMS from the ICMS CST) or
// the modify.
QString expressao(const QString &coluna, bool insere)
{
    QString origem = colunasDeCopia().value(coluna, coluna);
    if (insere && coluna == QLatin1String("SITUACAO_TRIBUTARIA_ICMS"))
        origem = QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA");
    if (coluna == QLatin1String("MOTREDADREM"))
        return QStringLiteral("COALESCE(:MOTREDADREM, 9)");
    if (colunasZeroSeNulo().contains(coluna))
        return QStringLiteral("COALESCE(:%1, %2)").arg(origem, colunasTexto().contains(coluna) ? QStringLiteral("'0'") : QStringLiteral("0"));
    return QLatin1Char(':') + origem;
}

// How a column's value is bound: as a number (the default), a text or a date.
enum class TipoColuna { Numero, Texto, Data };

TipoColuna tipoColuna(const QString &coluna)
{
    if (colunasTexto().contains(coluna))
        return TipoColuna::Texto;
    if (colunasData().contains(coluna))
        return TipoColuna::Data;
    return TipoColuna::Numero;
}

QVariant valorParametro(TipoColuna tipo, const QVariant &v)
{
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant();
    switch (tipo) {
    case TipoColuna::Texto:
        return v.toString();
    case TipoColuna::Data:
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().startOfDay()) : QVariant(v.toDateTime());
    case TipoColuna::Numero:
        break;
    }
    return valorNumero(v);
}

ParamType tipoParametro(TipoColuna tipo)
{
    switch (tipo) {
    case TipoColuna::Texto:
        return ParamType::String;
    case TipoColuna::Data:
        return ParamType::DateTime;
    case TipoColuna::Numero:
        break;
    }
    return ParamType::Float;
}

// The item's columns with how each is bound, in the statements' order.
struct ColunasParametro
{
    struct Coluna
    {
        QString nome;
        TipoColuna tipo;
    };
    std::vector<Coluna> colunas;
};

const ColunasParametro &colunasParametro()
{
    static const ColunasParametro c = [] {
        ColunasParametro r;
        for (const QString &coluna : ColunasItemEntrada())
            r.colunas.push_back({coluna, tipoColuna(coluna)});
        return r;
    }();
    return c;
}

// The parameters of the item's statements, every one named and typed but without its value: each item's list is
// a copy of it with its values set by position (a save of many items builds one for each, and the names are
// then the same texts from one row to the next).
struct ModeloParametros
{
    Params parametros;
    // The release copies ("...1"), their column and their position in `parametros`.
    struct Copia
    {
        QString copia;
        QString coluna;
        TipoColuna tipo;
        int posicao;
    };
    std::vector<Copia> copias;
    int chaveAntiga = 0;
    // The position of each column's parameter, by the column's name.
    QHash<QString, int> posicoes;
};

const ModeloParametros &modeloParametros()
{
    static const ModeloParametros m = [] {
        ModeloParametros r;
        const ColunasParametro &cp = colunasParametro();
        r.parametros.reserve(int(cp.colunas.size()) + 8);
        // The columns' names, their copies' and the old key's differ from one another: each is added without
        // searching those before it.
        for (const ColunasParametro::Coluna &coluna : cp.colunas) {
            r.posicoes.insert(coluna.nome, r.parametros.count());
            r.parametros.add(coluna.nome, QVariant(), tipoParametro(coluna.tipo));
        }
        for (auto c = colunasDeCopia().constBegin(); c != colunasDeCopia().constEnd(); ++c) {
            if (!c.value().endsWith(QLatin1Char('1')))
                continue;
            r.copias.push_back({c.value(), c.key(), tipoColuna(c.key()), r.parametros.count()});
            r.parametros.add(c.value(), QVariant(), ParamType::Float);
        }
        r.chaveAntiga = r.parametros.count();
        r.parametros.add(QStringLiteral("OLD_SEQUENCIAL_ITEM_ENTRADA"), QVariant(), ParamType::Float);
        return r;
    }();
    return m;
}

// The parameters of the item's statements: every column, the release copies (their column's value when
// the record has no copy) and the old key.
Params parametrosItem(const Registro &item, const Registro &antigo)
{
    const ColunasParametro &cp = colunasParametro();
    const ModeloParametros &modelo = modeloParametros();
    Params p = modelo.parametros;
    // The record's value of each column it holds (a record holds fewer values than the statements have columns).
    for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
        const auto posicao = modelo.posicoes.constFind(it.key());
        if (posicao != modelo.posicoes.constEnd())
            p.at(*posicao).value = valorParametro(cp.colunas[std::size_t(*posicao)].tipo, it.value());
    }
    for (const ModeloParametros::Copia &c : modelo.copias) {
        const auto copia = item.constFind(c.copia);
        const QVariant &v = copia != item.constEnd() ? copia.value() : item.value(c.coluna);
        p.at(c.posicao).value = valorParametro(c.tipo, v);
    }
    const auto chave = antigo.constFind(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"));
    p.at(modelo.chaveAntiga).value = valorNumero(chave != antigo.constEnd() ? chave.value() : item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    return p;
}

// A column named by a literal (u"NOME"), without copying it: the checks of many items look up the same
// columns for each.
template <std::size_t N>
QString nomeColuna(const char16_t (&nome)[N])
{
    return QString::fromRawData(reinterpret_cast<const QChar *>(nome), qsizetype(N - 1));
}

// A record's value as a number. A code written in digits alone (a material's, a nature's) is read at once, as
// the general reading would read it; anything else goes through valorNumero.
double numero(const QVariant &v)
{
    if (v.typeId() == QMetaType::QString) {
        const QString &s = *static_cast<const QString *>(v.constData());
        if (!s.isEmpty() && s.size() <= 15) {
            double valor = 0;
            bool digitos = true;
            for (const QChar ch : s) {
                if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) {
                    digitos = false;
                    break;
                }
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

void foca(ContextoItemEntrada &ctx, const QString &campo)
{
    if (!campo.isEmpty() && ctx.focaCampo)
        ctx.focaCampo(campo);
}

// A refusal that the multi-CT-e batch turns into its exception.
[[noreturn]] void recusaLote(ContextoItemEntrada &ctx, const QString &mensagem, core::TMsgDlgType tipo, const QString &campo = {})
{
    if (ctx.vImportacaoMultiCTe)
        throw core::Exception(kMultiCTe);
    core::MessageDlg(mensagem, tipo, core::mbOK);
    foca(ctx, campo);
    Abort();
}

[[noreturn]] void recusa(ContextoItemEntrada &ctx, const QString &mensagem, core::TMsgDlgType tipo, const QString &campo = {})
{
    core::MessageDlg(mensagem, tipo, core::mbOK);
    foca(ctx, campo);
    Abort();
}

[[noreturn]] void recusaCaixaLote(ContextoItemEntrada &ctx, const QString &mensagem)
{
    if (ctx.vImportacaoMultiCTe)
        throw core::Exception(kMultiCTe);
    core::MessageBox(mensagem, QStringLiteral("Atenção"), core::MB_OK | core::MB_ICONERROR);
    Abort();
}


QString formataValor(double v)
{
    return formats::FormatFloat(QStringLiteral("##,###,###,##0.00"), v);
}

// Whether the post only records the selection column.
bool somenteSelecao(const Registro &item, const Registro &antigo, const ContextoItemEntrada &ctx)
{
    if (ctx.vSelecao)
        return true;
    const QVariant selecionado = item.value(QStringLiteral("SELECIONADO"));
    return !selecionado.isNull() && valorNumero(selecionado) != valorNumero(antigo.value(QStringLiteral("SELECIONADO")));
}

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
    cmd.executa(QStringLiteral("delete from KORVA_FIN.TITULO_PAGAR\n"
                               " where SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
                               "   and SEQUENCIAL_TRIBUTACAO_ENTRADA in (select T.SEQUENCIAL_TRIBUTACAO_ENTRADA from KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
                               "        where T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada and T.CODIGO_TIPO_TRIBUTACAO = 4\n"
                               "          and T.DIFERENCIAL_ALIQUOTA is not null and T.CODIGO_TIPO_IMPOSTO = 1)"),
                chaveNumerica(QStringLiteral("sequencial_nota_entrada"), nota));
}

} // namespace

// --- Statements ---------------------------------------------------------------------------------------------

const QStringList &ColunasItemEntrada()
{
    static const QStringList colunas = [] {
        QStringList l;
        for (const char *c : {
        "SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "SEQUENCIAL_MATERIAL", "CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", 
        "UNIDADE_ENTRADA", "QUANTIDADE", "QUANTIDADE_UND", "QUANTIDADE_CONVERSAO", "QUANTIDADE_CONFERIDA", "QUANTIDADE_CAIXA", 
        "VALOR_UNITARIO", "VALOR_UNITARIO_ITEM", "VALOR_UNITARIO_PAUTA", "VALOR_MERCADORIA", "VALOR_TOTAL", "PERCENTUAL_DESCONTO", 
        "VALOR_DESCONTO", "PERCENTUAL_ACRESCIMO", "VALOR_ACRESCIMO", "DESCONTO_NOTA", "ACRESCIMO_NOTA", "DESPESAS_ACESSORIAS", 
        "VALOR_FRETE", "UTILIZACAO", "APLICACAO_DIRETA", "CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA", 
        "SITUACAO_TRIBUTARIA_ICMS", "SITUACAO_TRIBUTARIA_IPI", "SITUACAO_TRIBUTARIA_PIS", "SITUACAO_TRIBUTARIA_COFINS", "ICMS", 
        "ALIQUOTA_ICMS_NFE", "REDUCAO_ICMS", "BASE_CALCULO_ICMS", "VALOR_ICMS_NFE", "IPI", "ALIQUOTA_IPI_NFE", "BASE_CALCULO_IPI", 
        "VALOR_IPI", "VALOR_IPI_NFE", "CREDITA_ICMS", "CREDITA_IPI", "CREDITA_PIS", "CREDITA_COFINS", "BASE_CALCULO_ICMS_ST", 
        "ALIQUOTA_ICMS_ST", "VALOR_ICMS_ST", "ALIQUOTA_PIS", "ALIQUOTA_COFINS", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", 
        "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_CALCULO_ISS", "ALIQUOTA_ISS", "VALOR_ISS", "SEQUENCIAL_NOTA_SAIDA", 
        "VALOR_IMPOSTO_IMPORTACAO", "QBCMONORETEN", "VICMSMONORETEN", "DETALHES", "PERCENTUAL_DESCONTO_ITEM", "VALOR_DESCONTO_ITEM", 
        "TRIBUTACAO_ALTERADA_MANUAL", "LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_PIS_NFE", 
        "LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_ISS", "LIBERA_VALOR_DESONERACAO", "ALIQUOTA_DESONERACAO", "VALOR_DESONERACAO", 
        "MOTREDADREM", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "VALOR_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO", 
        "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO", "FORMATO_ICMS_ST_RETIDO", "ALIQUOTA_REDUCAO_ICMS_ST", 
        "DESTACA_IPI_BASE_CALCULO_ICMS", "NAO_CONSIDERA_DESCONTO", "ICMS_DIFERIDO", "VALOR_ICMS_DESTACADO_NFE", "TIPO_DI", 
        "ID_ENTIDADE_EXPORTADOR", "BASE_CALCULO_IMPORTACAO", "DESPESAS_ADUANEIRAS", "IOF", "CREDITA_DIFERENCIAL_ALIQUOTA", 
        "CODIGO_BASE_CREDITO", "CODIGO_TIPO_CREDITO", "DIFERENCIAL_ALIQUOTA", "ALIQUOTA_ICMS_INTERNO", "GERAR_CIAP_BEM", 
        "VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM", "IMPRIME_OBS_LIVROS", "IMPRIME_OBS_ALIQUOTA_ICMS", 
        "IMPRIME_OBS_ALIQUOTA_REDUCAO", "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS", "ID_MARCA_BEM", "ID_MODELO_BEM", 
        "ID_CATEGORIA_BEM", "CALCULAR_DEPRECIACAO", "ID_AGREGADO", "IMPORT_ID_ENTIDADE_INTER", "IMPORT_TIPO_INTERMEDIADOR", 
        "TPVIA_TRANSPORTE_INTERMEDIARIO", "CREDITA_ICMS_ST", "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM", 
        "VALOR_DEPRECIACAO_ACUMULADA", "CREDITO_PRESUMIDO_PIS_COFINS", "IMPORT_VALOR_ADICIONAL_RENOV", "LIBERA_RETENCAO_PRINCIPAL", 
        "LIBERA_RETENCAO_ADICIONAL", "BASE_DIFERENCIAL_ALIQUOTA", "LIBERA_BASE_DIF_ALIQUOTA", "ALIQUOTA_ESTADO_ORIGEM", 
        "VALOR_DIFERENCIAL_ALIQUOTA", "ADREMICMSRETEN", "QBCMONORET", "ADREMICMSRET", "VICMSMONORET", "PERCENTUAL_DESTINO", 
        "PREV_POSSUI_CONTRIBUICAO", "LIBERA_QBCMONORETEN", "LIBERA_VICMSMONORETEN", "LIBERA_QBCMONORET", "LIBERA_VICMSMONORET", 
        "CODIGO_BEM", "CODIGO_AGREGADO", "OPERACAO_ST_DIEF", "UF_DESEMBARACO", "NUMERO_DI", "NUMERO_ACDRAW", "LOCAL_DESEMBARACO", 
        "IMPRIME_OBS_CST_ICMS_NOTA", "CODIGO_MARCA_BEM", "CODIGO_MODELO_BEM", "DESC_AGREGADO", "DATA_REGISTRO_DI", "DATA_DESEMBARACO",
        // What the item window edits besides: unit, fuel, rule keys, monophasic, relief, DIFAL split, IVA, the
        // PIS/COFINS base exceptions and the social-security retention.
        "CODIGO_UNIDADE_MEDIDA", "MODALIDADE_ICMS", "PERCENTUAL_INDICE_MISTURA", "CODIGO_PRODUTO_ANP",
        "ID_PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_IPI", "ID_PARAMETRO_IMP_ENT_PISCOFINS", "VICMSMONOOP", "VICMSMONODIF",
        "MOTIVO_DESONERACAO_ICMS", "COD_AJUSTE_ICMS_DESONERADO", "POSSUI_RESOLUCAO_ICMS_SEFAZ", "FORMA_CALCULO_DIFAL",
        "DIFAL_BASE_ICMS_DESTINO", "DIFAL_ALIQUOTA_ICMS_DESTINO", "DIFAL_PERCENTUAL_PARTILHA", "DIFAL_ALIQUOTA_REDUCAO_DESTINO",
        "DIFAL_ALIQUOTA_INTERESTADUAL", "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO", "DIFAL_PERCENTUAL_POBREZA",
        "DIFAL_VALOR_COMBATE_POBREZA", "IVA_INCISO", "IVA_CAIXA", "POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS",
        "DEDUZ_ICMS_BASE_COFINS", "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS", "CODIGO_TIPO_IMPOSTO", "CODIGO_TIPO_SERVICO",
        "PREV_BASE_CALCULO", "PREV_ALIQUOTA", "PREV_RETENCAO_PRINCIPAL", "PREV_RETENCAO_SUBCONTRATADO", "PREV_VALOR_PROCESSO_PRINCIPAL",
        "PREV_TOTAL_PRINCIPAL", "PREV_BASE_15_ANOS", "PREV_ALIQUOTA_15_ANOS", "PREV_BASE_20_ANOS", "PREV_ALIQUOTA_20_ANOS",
        "PREV_BASE_25_ANOS", "PREV_ALIQUOTA_25_ANOS", "PREV_RETENCAO_ADICIONAL", "PREV_VALOR_PROCESSO_ADICIONAL", "PREV_TOTAL_ADICIONAL",
        "PREV_TOTAL_GERAL"
             })
            l << QString::fromLatin1(c);
        return l;
    }();
    return colunas;
}

QString SQLItemEntrada()
{
    return QStringLiteral(
        "SELECT /*PRG #1754*/ /*precisei alterar o nome dos campos por causa do i.* */\n"
        "       0 SELECIONADO, I.*,\n"
        "       COALESCE(I.LIBERADO_VALOR_ICMS_NFE, 0) LIBERADO_VALOR_ICMS_NFE1, COALESCE(I.LIBERADO_VALOR_IPI_NFE, 0) LIBERADO_VALOR_IPI_NFE1,\n"
        "       COALESCE(I.LIBERADO_VALOR_PIS_NFE, 0) LIBERADO_VALOR_PIS_NFE1, COALESCE(I.LIBERADO_VALOR_COFINS_NFE, 0) LIBERADO_VALOR_COFINS_NFE1,\n"
        "       COALESCE(I.LIBERADO_VALOR_ISS, 0) LIBERADO_VALOR_ISS1, COALESCE(I.LIBERA_VALOR_DESONERACAO, 0) LIBERA_VALOR_DESONERACAO1,\n"
        "       MATERIAL.CODIGO_MATERIAL \"MATERIAL.CODIGO_MATERIAL\", A.CODIGO_ALMOXARIFADO \"A.CODIGO_ALMOXARIFADO\",\n"
        "       UM.CODIGO_UNIDADE_MEDIDA \"UM.CODIGO_UNIDADE_MEDIDA\", I.VALOR_TOTAL \"I.VALOR_TOTAL\",\n"
        "       MATERIAL.NOME NOME_MATERIAL, MATERIAL.CODIGO_UNIDADE_MEDIDA UNIDADE_ESTOQUE, MATERIAL.ID_CLASSIFICACAO_FISCAL,\n"
        "       MATERIAL.UTILIZA_LOTE_VALIDADE,\n"
        "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_VEN.PRODUTO P JOIN KORVA_VEN.COMPOSICAO CO ON CO.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
        "                          WHERE P.CODIGO_MATERIAL = I.CODIGO_MATERIAL) THEN 1 ELSE 0 END POSSUI_COMPOSICAO,\n"
        "       (SELECT MAX(MF.CODIGO_MATERIAL_FORNECEDOR) FROM KORVA_MAT.MATERIAL_FORNECEDOR MF\n"
        "         WHERE MF.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND MF.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR) CODIGO_MATERIAL_FORNECEDOR,\n"
        "       N.CODIGO_EMPRESA, N.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, N.DESCONTOS DESCONTOS_NOTA,\n"
        "       N.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, N.FRETE FRETE_NOTA, N.CODIGO_FORNECEDOR,\n"
        "       SUBSTR(I.CODIGO_MATERIAL || ' - ' || MATERIAL.NOME, 1, 200) MATERIAL,\n"
        "       SUBSTR(CAST(A.CODIGO_ALMOXARIFADO AS VARCHAR(10)) || ' - ' || A.NOME, 1, 50) ALMOXARIFADO, A.NOME NOME_ALMOXARIFADO,\n"
        "       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA, ST.CODIGO_TIPO_TRIBUTACAO,\n"
        "       SI.DESCRICAO DESCRICAO_SITUACAO_IPI, SP.DESCRICAO DESCRICAO_SITUACAO_PIS_COFINS,\n"
        "       (SELECT MIN(NO.NOME) FROM KORVA_MAT.NATUREZA_OPERACAO NO\n"
        "         WHERE NO.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO) DESCRICAO_NATUREZA_OPERACAO,\n"
        "       UM.DESCRICAO DESC_UNIDADE_ENTRADA, NS.NOTA_SAIDA NOTA_REMESSA,\n"
        "       (SELECT NC.CODIGO_CONTA_CONTABIL FROM KORVA_MAT.NOTA_ENTRADA_CUSTO NC\n"
        "         WHERE NC.ID_NOTA_ENTRADA_CUSTO = (SELECT MIN(X.ID_NOTA_ENTRADA_CUSTO) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO X\n"
        "                                            WHERE X.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA)) CODIGO_CONTA_CONTABIL,\n"
        "       CASE WHEN I.DIFERENCIAL_ALIQUOTA > 0 AND I.ALIQUOTA_ESTADO_ORIGEM IS NULL AND I.ALIQUOTA_ICMS_INTERNO > 0\n"
        "            THEN I.ALIQUOTA_ICMS_INTERNO - I.DIFERENCIAL_ALIQUOTA END ALIQUOTAESTADOORIGEM,\n"
        "       CF.CODIGO_NCM, KORVA.SO_NUMERO(CF.CODIGO_NCM) NCM, TI.DESCRICAO DESCRICAO_TIPO_IMPOSTO,\n"
        "       COALESCE(TI.PERMITIR_ALIQUOTAS_DIVERSAS, 0) PERMITIR_ALIQUOTAS_DIVERSAS, RS.DESCRICAO DESCRICAO_TIPO_SERVICO,\n"
        "       COALESCE(LI.VALOR_ICMS_ISENTAS, 0) VALOR_ICMS_ISENTAS, COALESCE(LI.VALOR_ICMS_OUTRAS, 0) VALOR_ICMS_OUTRAS,\n"
        "       COALESCE(LI.VALOR_IPI_ISENTAS, 0) VALOR_IPI_ISENTAS, COALESCE(LI.VALOR_IPI_OUTRAS, 0) VALOR_IPI_OUTRAS,\n"
        "       COALESCE(LP.BASE_PIS_MI, 0) BASE_PIS_MI, COALESCE(LP.VALOR_PIS_MI, 0) VALOR_PIS_MI,\n"
        "       COALESCE(LP.BASE_PIS_NT, 0) BASE_PIS_NT, COALESCE(LP.VALOR_PIS_NT, 0) VALOR_PIS_NT,\n"
        "       COALESCE(LP.BASE_PIS_EX, 0) BASE_PIS_EX, COALESCE(LP.VALOR_PIS_EX, 0) VALOR_PIS_EX,\n"
        "       COALESCE(LP.BASE_COFINS_MI, 0) BASE_COFINS_MI, COALESCE(LP.VALOR_COFINS_MI, 0) VALOR_COFINS_MI,\n"
        "       COALESCE(LP.BASE_COFINS_NT, 0) BASE_COFINS_NT, COALESCE(LP.VALOR_COFINS_NT, 0) VALOR_COFINS_NT,\n"
        "       COALESCE(LP.BASE_COFINS_EX, 0) BASE_COFINS_EX, COALESCE(LP.VALOR_COFINS_EX, 0) VALOR_COFINS_EX,\n"
        "       COALESCE(LP.BASE_PIS_MI, 0) + COALESCE(LP.BASE_PIS_NT, 0) + COALESCE(LP.BASE_PIS_EX, 0) BASE_CREDITO_PIS,\n"
        "       COALESCE(LP.VALOR_PIS_MI, 0) + COALESCE(LP.VALOR_PIS_NT, 0) + COALESCE(LP.VALOR_PIS_EX, 0) VALOR_CREDITO_PIS,\n"
        "       COALESCE(LP.BASE_COFINS_MI, 0) + COALESCE(LP.BASE_COFINS_NT, 0) + COALESCE(LP.BASE_COFINS_EX, 0) BASE_CREDITO_COFINS,\n"
        "       COALESCE(LP.VALOR_COFINS_MI, 0) + COALESCE(LP.VALOR_COFINS_NT, 0) + COALESCE(LP.VALOR_COFINS_EX, 0) VALOR_CREDITO_COFINS\n"
        "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
        "  JOIN KORVA_MAT.MATERIAL MATERIAL ON MATERIAL.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
        "  JOIN KORVA_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO\n"
        "  LEFT JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
        "  LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA UM ON UM.CODIGO_UNIDADE_MEDIDA = I.UNIDADE_ENTRADA\n"
        "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA\n"
        "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_IPI SI ON SI.CODIGO_SITUACAO_IPI = I.SITUACAO_TRIBUTARIA_IPI\n"
        "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SP ON SP.CODIGO_SITUACAO_PIS_COFINS = I.SITUACAO_TRIBUTARIA_PIS\n"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA\n"
        "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = MATERIAL.ID_CLASSIFICACAO_FISCAL\n"
        "  LEFT JOIN KORVA_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO\n"
        "  LEFT JOIN KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS RS ON RS.CODIGO = I.CODIGO_TIPO_SERVICO\n"
        "  LEFT JOIN KORVA_FIS.V_NOTA_ENTRADA_ICMS LI ON LI.ID_ITEM_NOTA = I.SEQUENCIAL_ITEM_ENTRADA\n"
        "  LEFT JOIN KORVA_FIS.V_NOTA_ENTRADA_PIS_COFINS LP ON LP.ID_ITEM_NOTA = I.SEQUENCIAL_ITEM_ENTRADA\n"
        " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        "   AND (:sequencial_item_entrada IS NULL OR I.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada)\n"
        "   AND I.CODIGO_ALMOXARIFADO > 0\n"
        "   AND I.CODIGO_MATERIAL <> '0'\n"
        " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA");
}

QString SQLInsereItemEntrada()
{
    // The same text at every save: written once.
    static const QString sql = []() -> QString {
        QStringList colunas, valores;
        for (const QString &c : ColunasItemEntrada()) {
            if (c == QLatin1String("OPERACAO_ST_DIEF"))
                continue;
            colunas << c;
            valores << expressao(c, true);
        }
        return QStringLiteral("INSERT /*PRG #1754*/ INTO KORVA_MAT.ITEM_ENTRADA\n  (") + colunas.join(QStringLiteral(", ")) +
               QStringLiteral(")\nVALUES\n  (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")");
    }();
    return sql;
}

QString SQLAlteraItemEntrada()
{
    // The same text for every item changed: written once.
    static const QString sql = []() -> QString {
        const QSet<QString> fixas = {QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"),
                                     QStringLiteral("SEQUENCIAL_MATERIAL")};
        QStringList sets;
        for (const QString &c : ColunasItemEntrada())
            if (!fixas.contains(c))
                sets << c + QStringLiteral(" = ") + expressao(c, false);
        return QStringLiteral("UPDATE /*PRG #1754*/ KORVA_MAT.ITEM_ENTRADA SET\n  ") + sets.join(QStringLiteral(",\n  ")) +
               QStringLiteral("\nWHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
    }();
    return sql;
}

QString SQLExcluiItemEntrada()
{
    return QStringLiteral("DELETE /*PRG #1754*/ FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
}

Registro RegistroDoDataSet(const dataset::DataSet &ds)
{
    Registro r;
    for (const QString &nome : ds.FieldNames())
        r.insert(nome.toUpper(), ds.FieldByName(nome).Value());
    return r;
}

Registro RegistroAntigoDoDataSet(const dataset::DataSet &ds)
{
    Registro r;
    for (const QString &nome : ds.FieldNames())
        r.insert(nome.toUpper(), ds.FieldByName(nome).OldValue());
    return r;
}

void AplicaRegistro(dataset::DataSet &ds, const Registro &registro)
{
    for (auto it = registro.constBegin(); it != registro.constEnd(); ++it)
        if (dataset::Field *f = ds.FindField(it.key()))
            if (!f->ReadOnly() && !f->Calculated() && f->Value() != it.value())
                f->SetValue(it.value());
}

// --- The invoice and its category -------------------------------------------------------------------------

NotaItens LeNotaItens(db::Connection &c, double sequencialNotaEntrada)
{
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
    if (r.isEmpty())
        return k;
    const auto v = [&](const char *coluna) { return r.value(0, QString::fromLatin1(coluna)); };
    const auto i = [&](const char *coluna) { return int(valorNumero(v(coluna))); };
    k.estoque = i("ESTOQUE");
    k.obrigaOrdemCompra = i("OBRIGATORIO_ORDEM_COMPRA");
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
    return c.query(QStringLiteral("SELECT /*PRG #1754*/ CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA FROM KORVA_MAT.ITEM_ENTRADA \n"
                                  " WHERE SEQUENCIAL_ITEM_ENTRADA = (SELECT MAX(SEQUENCIAL_ITEM_ENTRADA) FROM KORVA_MAT.ITEM_ENTRADA \n"
                                  " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA)"),
                   chaveNumerica(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota.sequencialNotaEntrada));
}

Registro novoItem(double chave, const ResultSet &ultimo, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    Registro item;
    // 2. The category's credits; with no category row ICMS is credited and IPI is not.
    const bool semCategoria = categoria.creditaIcms.isNull() && categoria.creditaIpi.isNull();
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
        if (!ultimo.value(0, 1).isNull())
            poe(item, u"CODIGO_SITUACAO_TRIBUTARIA", ultimo.value(0, 1));
    }
    // 10.
    poe(item, u"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("70"));
    poe(item, u"SITUACAO_TRIBUTARIA_COFINS", QStringLiteral("70"));
    if (nota.codigoPaisEmpresa == 5860)
        poe(item, u"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("003"));
    return item;
}

// The item's quantity in the stock unit, as the stock routine converts it.
const QString &sqlQuantidadeConvertida()
{
    static const QString sql =
        QStringLiteral("SELECT /*PRG #1754*/ KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL,:QUANTIDADE,:UNIDADE) QTDE FROM DUAL ");
    return sql;
}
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
    return Params{}
        .set(QStringLiteral("codigo_empresa"), codigoEmpresa, ParamType::Float)
        .set(QStringLiteral("codigo_material"), numeroCurto(codigoMaterial), ParamType::String)
        .set(QStringLiteral("codigo_almoxarifado"), codigoAlmoxarifado, ParamType::Float);
}

// ValidaAlmoxarifado, through `lidas` when given (the rows read for the items of one save).
QString validaAlmoxarifado(db::Connection &c, double codigoAlmoxarifado, double codigoEmpresa, double codigoMaterial, db::ConsultasLidas *lidas,
                           const VerificacoesItens *verificacoes = nullptr)
{
    const auto lido = [&]() -> ResultSet {
        if (verificacoes)
            if (const auto it = verificacoes->almoxarifados.find({codigoAlmoxarifado, codigoMaterial}); it != verificacoes->almoxarifados.end())
                return it->second;
        return db::consultaLida(c, lidas, sqlAlmoxarifadoDoItem(), parametrosAlmoxarifado(codigoAlmoxarifado, codigoEmpresa, codigoMaterial));
    };
    const ResultSet r = lido();
    if (r.isEmpty()) {
        core::MessageDlg(QStringLiteral("ATENÇÃO: O almoxarifado ") + numeroCurto(codigoAlmoxarifado) + QStringLiteral(" não pertence a empresa ") +
                             numeroCurto(codigoEmpresa) + QStringLiteral(", ou não pertence ao material ") + numeroCurto(codigoMaterial) +
                             QStringLiteral("! Por favor, verifique! "),
                         core::mtError, core::mbOK);
        return QString();
    }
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
        QString textoMaterial;
    };
    std::vector<Valores> valores;
    valores.reserve(itens.size());
    for (const GravacaoItem *g : itens) {
        const double material = n(g->item, u"CODIGO_MATERIAL");
        valores.push_back({chaveQuantidade(g->item), n(g->item, u"CODIGO_ALMOXARIFADO"), material, numeroCurto(material)});
    }
    constexpr std::size_t kPorComando = 100;
    for (std::size_t inicio = 0; inicio < valores.size(); inicio += kPorComando) {
        const std::size_t fim = std::min(valores.size(), inicio + kPorComando);
        QString partes;
        Params p;
        p.reserve(int(3 * (fim - inicio)));
        for (std::size_t i = inicio; i < fim; ++i) {
            const auto &[material, quantidade, unidade] = valores[i].quantidade;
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
        for (int l = 0; l < r.rowCount(); ++l)
            lidas.quantidades[valores[inicio + std::size_t(r.value(l, 0).toInt())].quantidade] = r.value(l, 1);
    }
    // The warehouses: the stock rows of the items' materials in each of their warehouses.
    std::map<double, QVariantList> materiaisPorAlmoxarifado;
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
                                if (rs.columns().isEmpty())
                                    rs.setColumns({db::Column{QStringLiteral("NOME")}, db::Column{QStringLiteral("CODIGO_ALMOXARIFADO")},
                                                   db::Column{QStringLiteral("ATIVO")}});
                                rs.appendRow(linha.mid(0, 3));
                            });
    for (const Valores &v : valores) {
        const auto it = achados.find({v.almoxarifado, v.textoMaterial});
        lidas.almoxarifados[{v.almoxarifado, v.material}] = it == achados.end() ? ResultSet() : it->second;
    }
}

} // namespace

Registro NovoItem(db::Connection &c, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    const double chave = double(c.nextSequenceValue(QStringLiteral("korva_mat.sq_item_entrada")));
    return novoItem(chave, ultimoItem(c, nota), nota, categoria, ctx);
}

std::vector<Registro> NovosItens(db::Connection &c, int quantos, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    std::vector<Registro> itens;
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
    for (const qint64 chave : chaves) {
        itens.push_back(modelo);
        poe(itens.back(), u"SEQUENCIAL_ITEM_ENTRADA", double(chave));
    }
    return itens;
}

void EditaItem(Registro &item, const NotaItens &nota)
{
    if (nota.codigoPais != 55 && nota.codigoPaisEmpresa != 5860 && nulo(item, u"SITUACAO_TRIBUTARIA_IPI"))
        poe(item, u"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("003"));
}

void BeforePostItemEntrada(db::Connection &c, Registro &item, bool inserindo, const NotaItens &nota, const CategoriaItens &categoria,
                           ContextoItemEntrada &ctx)
{
    (void)nota;
    // 1. The quantity in the stock unit.
    const auto quantidade = [&]() -> QVariant {
        if (ctx.verificacoes)
            if (const auto it = ctx.verificacoes->quantidades.find(chaveQuantidade(item)); it != ctx.verificacoes->quantidades.end())
                return it->second;
        return db::consultaLida(c, ctx.situacoesLidas, sqlQuantidadeConvertida(), parametrosQuantidade(item)).scalar();
    };
    const QVariant qtde = quantidade();
    poe(item, u"QUANTIDADE", valorNumero(qtde) > 0 ? QVariant(valorNumero(qtde)) : item.value(QStringLiteral("QUANTIDADE_CONVERSAO")));
    // 2. The batches' quantity.
    if (t(item, u"UTILIZA_LOTE_VALIDADE") == QLatin1String("S") && !inserindo && !ctx.clickAdiciona && ctx.quantidadeLote) {
        const std::optional<double> lote = ctx.quantidadeLote(n(item, u"SEQUENCIAL_ITEM_ENTRADA"));
        if (lote.value_or(0.0) != n(item, u"QUANTIDADE_UND")) {
            if (!ctx.vImportacaoMultiCTe) {
                core::MessageDlg(QStringLiteral("Quantidade da Nota divergente da Quantidade do Lote!"), core::mtError, core::mbOK);
                Abort();
            }
            if (ctx.registraErroMultiCTe)
                ctx.registraErroMultiCTe(kMultiCTe);
        }
    }
    // 3. Asset brand and model.
    if (!nulo(item, u"CODIGO_MARCA_BEM"))
        poe(item, u"ID_MARCA_BEM", globals::BuscaValorCampo(QStringLiteral("KORVA_FIS.MARCA_BEM"), QStringLiteral("ID_MARCA_BEM"),
                                                           QStringLiteral("CODIGO_MARCA_BEM"), {}, item.value(QStringLiteral("CODIGO_MARCA_BEM"))));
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
        if (!ctx.verificacoes) {
            st = substituicao();
        } else if (const auto it = ctx.verificacoes->substituicoes.find(cst); it != ctx.verificacoes->substituicoes.end()) {
            st = it->second;
        } else {
            st = substituicao();
            ctx.verificacoes->substituicoes.emplace(cst, st);
        }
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
            for (const char *coluna : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
                poe(item, coluna, 0.0);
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
    poe(item, u"ALIQUOTA_PIS", item.value(QStringLiteral("ALIQUOTA_PERCENTUAL_PIS")));
    poe(item, u"ALIQUOTA_COFINS", item.value(QStringLiteral("ALIQUOTA_PERCENTUAL_COFINS")));
    if (n(item, u"VALOR_ICMS_DESTACADO_NFE") == 0)
        poe(item, u"BASE_CALCULO_COFINS", item.value(QStringLiteral("BASE_CALCULO_PIS")));
}

bool Verifica_RateioItem(db::Connection &c, const Registro &item, const NotaItens &nota, const CategoriaItens &categoria,
                         ContextoItemEntrada &ctx)
{
    ChaveRateio k{item.value(QStringLiteral("CODIGO_MATERIAL")), item.value(QStringLiteral("CODIGO_ALMOXARIFADO")),
                  item.value(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))};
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
        const QString textoItem = n(item, u"VALOR_TOTAL") != 0 ? formataValor(v) : QString();
        if (textoTotal != textoItem) {
            core::MessageDlg(QStringLiteral("O total do rateio custo ( ") + textoTotal + QStringLiteral(" ) não confere com o ") + quebra +
                                 QStringLiteral("valor da nota ( ") + textoItem + QStringLiteral(" ) !"),
                             core::mtWarning, core::mbOK);
            return true;
        }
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
        const bool falta = nulo(item, e.campo) || (e.zeroFalta && n(item, e.campo) == 0);
        if (falta)
            recusa(ctx, QString::fromUtf8(e.mensagem), core::mtWarning, QString::fromLatin1(e.campo));
    }
}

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
        if (n(item, u"ICMS_DIFERIDO") > 100)
            recusaCaixaLote(ctx, QStringLiteral("Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"));
        if (n(item, u"ICMS_DIFERIDO") < 0)
            recusaCaixaLote(ctx, QStringLiteral("Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"));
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
    if ((categoria.objetoCustoItemNotaEntrada == 1 || n(item, u"APLICACAO_DIRETA") == 1) && !rateioEmMontagem &&
        !Verifica_RateioItem(c, item, nota, categoria, ctx))
        Abort();
    // 10. The aggregate asset.
    if (nulo(item, u"CODIGO_AGREGADO")) {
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
        quebraPeso = int(valorNumero(r.value(0, 0)));
    }
    // 15. CIAP values.
    if (n(item, u"GERAR_CIAP_BEM") != 1) {
        poe(item, u"VALOR_ORIGINAL_CIAP_BEM", 0.0);
    } else if (ctx.controlePatrimonial == 1) {
        const QString operacao = ctx.vOperacaoControlePatrimonial;
        if (operacao.startsWith(QLatin1Char('A')) || operacao.startsWith(QLatin1Char('R'))) {
            poe(item, u"VALOR_ORIGINAL_CIAP_BEM", item.value(QStringLiteral("VALOR_BASE_CIAP_BEM")));
        } else if (operacao.startsWith(QLatin1Char('T'))) {
            if (n(item, u"VALOR_ORIGINAL_CIAP_BEM") == 0)
                recusaLote(ctx, QStringLiteral("Por Favor Informe o Valor Original do CIAP!"), core::mtError);
            if (n(item, u"NUMERO_PARCELA_CIAP_BEM") < 48 && !(n(item, u"VALOR_BASE_CIAP_BEM") < n(item, u"VALOR_ORIGINAL_CIAP_BEM"))) {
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
    if (almoxarifado.isEmpty())
        Abort();
    poe(item, u"NOME_ALMOXARIFADO", almoxarifado);
    // 19. The import intermediary.
    if ((ctx.tipoIntermediador == 2 || ctx.tipoIntermediador == 3) && nulo(item, u"IMPORT_ID_ENTIDADE_INTER"))
        recusa(ctx, QStringLiteral("Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!"), core::mtWarning,
               QStringLiteral("IMPORT_ID_ENTIDADE_INTER"));
    // 20. The remittance invoice.
    if (categoria.realizaApontamentoRetornoNotaRemessa == 1) {
        if (n(item, u"SEQUENCIAL_NOTA_SAIDA") == 0)
            recusa(ctx,
                   QStringLiteral("Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento de Retorno por Nota de "
                                  "Remessa, portanto, torna-se obrigatório o preenchimento da Nota Remessa!"),
                   core::mtError, QStringLiteral("SEQUENCIAL_NOTA_SAIDA"));
    } else {
        poe(item, u"SEQUENCIAL_NOTA_SAIDA", QVariant());
    }
    // 21. The ST operation of the nature.
    const double natureza = n(item, u"CODIGO_NATUREZA_OPERACAO");
    if (natureza != n(antigo, u"CODIGO_NATUREZA_OPERACAO") && n(item, u"OPERACAO_ST_DIEF") == n(antigo, u"OPERACAO_ST_DIEF")) {
        const double valorSt = n(item, u"VALOR_ICMS_ST") + n(item, u"VALOR_ICMS_ST_RETIDO");
        const auto operacao = [&] { return globals::BuscaOperacaoSTDief(QStringLiteral("'DE','FE'"), natureza, valorSt, ctx.situacoesLidas); };
        if (!ctx.verificacoes) {
            poe(item, u"OPERACAO_ST_DIEF", operacao());
        } else {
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

void GravaItens(db::Connection &c, std::vector<GravacaoItem> &itens, const NotaItens &nota, const CategoriaItens &categoria,
                ContextoItemEntrada &ctx)
{
    // The items to write, each with its statement's values.
    struct Gravacao
    {
        GravacaoItem *item;
        Params parametros;
    };
    std::vector<Gravacao> gravar;
    bool regenera = false;
    {
        // The items' checks read each tax situation once.
        items::SituacoesLidas lidas;
        VerificacoesItens verificacoes;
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
        std::vector<bool> selecao(itens.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            GravacaoItem &g = itens[i];
            selecao[i] = somenteSelecao(g.item, g.antigo, ctx);
            if (!selecao[i] && !nulo(g.item, u"CODIGO_MATERIAL"))
                verificar.push_back(&g);
        }
        if (verificar.size() > 1)
            leLinhasDosItens(c, verificar, nota, verificacoes);
        gravar.reserve(itens.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            if (selecao[i])
                continue;
            GravacaoItem &g = itens[i];
            VerificaItem(c, g.item, g.antigo, g.inserindo, nota, categoria, ctx);
            // The values written are taken while the record is at hand: nothing changes it before the writes.
            gravar.push_back({&g, parametrosItem(g.item, g.antigo)});
            const bool aplicado = !nulo(g.item, u"CODIGO_MATERIAL") && n(g.item, u"VALOR_UNITARIO_ITEM") > 0 && n(g.item, u"VALOR_MERCADORIA") > 0;
            regenera = regenera || aplicado || n(g.item, u"VALOR_UNITARIO_ITEM") == 0;
        }
    }
    if (gravar.empty())
        return;
    std::optional<double> descontos;
    {
        // Every failure of the writes leaves the save.
        OperacaoNota operacao(c, true);
        ComandosNota cmd(c, ctx.gancho);
        // The new items one after another go together, in one batch each run of them.
        std::vector<db::Params> novos;
        const auto insereNovos = [&] {
            if (novos.empty())
                return;
            cmd.executaLote(SQLInsereItemEntrada(), std::move(novos));
            novos.clear();
        };
        for (Gravacao &g : gravar) {
            if (g.item->inserindo) {
                novos.push_back(std::move(g.parametros));
            } else {
                insereNovos();
                cmd.executa(SQLAlteraItemEntrada(), g.parametros);
            }
        }
        insereNovos();
        if (!nota.campoDescontoHabilitado)
            descontos = somaDescontosItens(cmd, nota.sequencialNotaEntrada);
        if (regenera)
            RegeneraTributacaoAutomatica(cmd, nota.sequencialNotaEntrada);
        operacao.confirma();
    }
    for (Gravacao &g : gravar)
        g.item->antigo = g.item->item;
    if (descontos && ctx.descontoCabecalho)
        ctx.descontoCabecalho(*descontos);
    if (ctx.atualizaValorNota)
        ctx.atualizaValorNota();
}

void GravaItem(db::Connection &c, GravacaoItem &item, const NotaItens &nota, const CategoriaItens &categoria, ContextoItemEntrada &ctx)
{
    std::vector<GravacaoItem> itens{item};
    GravaItens(c, itens, nota, categoria, ctx);
    item = itens.front();
}

void GravaItemDoDataSet(db::Connection &c, dataset::DataSet &itens, const NotaItens &nota, const CategoriaItens &categoria,
                        ContextoItemEntrada &ctx, const GravacaoComDependentes &comDependentes)
{
    GravacaoItem g;
    g.inserindo = itens.State() == dataset::dsInsert;
    g.item = RegistroDoDataSet(itens);
    if (!g.inserindo)
        g.antigo = RegistroAntigoDoDataSet(itens);
    // A refusal or a failure leaves the record as it was typed, still being edited.
    if (comDependentes) {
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
    AplicaRegistro(itens, g.item);
    // The row is stored: the record leaves the edit without a pending update of its own.
    itens.Post();
    if (itens.CachedUpdates())
        itens.CommitUpdates();
}

void ExcluiItem(db::Connection &c, const Registro &item, const NotaItens &nota, ContextoItemEntrada &ctx)
{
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
        const double restantes = valorNumero(cmd.escalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                                                         chaveNumerica(QStringLiteral("N"), nota.sequencialNotaEntrada)));
        if (restantes == 0)
            excluiTitulosDifal(cmd, nota.codigoEmpresa, nota.sequencialNotaEntrada);
        if (!nota.campoDescontoHabilitado)
            descontos = somaDescontosItens(cmd, nota.sequencialNotaEntrada);
        RegeneraTributacaoAutomatica(cmd, nota.sequencialNotaEntrada);
        operacao.confirma();
    }
    if (descontos && ctx.descontoCabecalho)
        ctx.descontoCabecalho(*descontos);
    if (ctx.atualizaValorNota)
        ctx.atualizaValorNota();
}

int ExcluiItensSelecionados(db::Connection &c, const std::vector<Registro> &itens, const NotaItens &nota, ContextoItemEntrada &ctx)
{
    if (itens.empty())
        return 0;
    int selecionados = 0;
    for (const Registro &item : itens)
        if (n(item, u"SELECIONADO") == 1)
            ++selecionados;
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
    for (const Registro &item : itens) {
        if (n(item, u"SELECIONADO") != 1)
            continue;
        ExcluiItem(c, item, nota, ctx);
        ++excluidos;
    }
    return excluidos;
}

double CodigoPesquisaItem(const QString &texto)
{
    double valor = 0;
    if (formats::TryStrToFloat(texto, valor))
        return valor;
    core::ShowMessage(QStringLiteral("O valor inserido não é válido. Por favor, insira um número ou escolha a opção \"DESCRIÇÃO\" no campo de Pesquisa"));
    return 0;
}

} // namespace korva::entry_invoice
