/*
 * Builds the SELECT, INSERT, UPDATE and DELETE texts for rows of KORVA_MAT.ITEM_ENTRADA and the
 * one parameter list that the three writing statements share. ColunasItemEntrada feeds the insert,
 * the update and the parameters, while the sets and maps before it decide how a column is typed
 * and which expression writes it. RegistroDoDataSet and RegistroAntigoDoDataSet turn a data set's
 * row into records of the shape parametrosItem takes, and AplicaRegistro carries a record back
 * into a data set. The column tables, the parameter model and the insert and update texts are made
 * at first use and then kept, so nothing in them may depend on a particular item.
 */
#include "entry_invoice/core/ComandosItemEntrada.h"

#include "entry_invoice/core/ComandosNota.h"
#include "entry_invoice/core/ItemEntrada.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QHash>
#include <QSet>

#include <vector>

// The item's statements: their columns, texts and parameters, and the records they read from and write to a
// data set.
namespace korva::entry_invoice {

using db::Params;
using db::ParamType;

namespace {

// Columns bound as text. A text column added to ColunasItemEntrada has to be named here too,
// because tipoColuna takes whatever it does not find for a number: a code "060" would then be
// bound as 60 and lose its leading zero.
const QSet<QString> &colunasTexto()
{
    // Membership also picks the default in expressao: a column that is both here and in
    // colunasZeroSeNulo, such as CREDITA_ICMS, falls back to the text '0' and not to the number 0.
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

// Columns bound as date-times. The names must not also stand in colunasTexto, which tipoColuna
// asks first.
const QSet<QString> &colunasData()
{
    static const QSet<QString> s = {QStringLiteral("DATA_REGISTRO_DI"), QStringLiteral("DATA_DESEMBARACO")};
    return s;
}

// Written as DECODE(:X, NULL, 0, :X).
const QSet<QString> &colunasZeroSeNulo()
{
    // The test is made with the name of the column being written, not with the parameter it is
    // written from. So ICMS becomes COALESCE(:ICMS, 0), while ALIQUOTA_ICMS_NFE, written from the
    // same parameter but absent here, is plain :ICMS and stays NULL when that is NULL.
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
    // The key is the column written, the value the parameter it takes its value from. A value
    // ending in "1" is an extra parameter that modeloParametros adds; the other two, ICMS and IPI,
    // are columns of the item and already have one, so the invoice rates always repeat the item's
    // rates.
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
    // A column without an entry in the map is its own source. For LIBERA_VALOR_DESONERACAO the
    // source is its copy and the zero rule applies as well, giving
    // COALESCE(:LIBERA_VALOR_DESONERACAO1, 0).
    QString origem = colunasDeCopia().value(coluna, coluna);
    // On insert the record's own SITUACAO_TRIBUTARIA_ICMS is not looked at; the update writes it
    // from its own parameter, so the two columns can differ once the item is changed.
    if (insere && coluna == QLatin1String("SITUACAO_TRIBUTARIA_ICMS"))
        origem = QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA");
    // This column has its own default, so it returns before the general zero rule is asked.
    if (coluna == QLatin1String("MOTREDADREM"))
        return QStringLiteral("COALESCE(:MOTREDADREM, 9)");
    if (colunasZeroSeNulo().contains(coluna))
        return QStringLiteral("COALESCE(:%1, %2)").arg(origem, colunasTexto().contains(coluna) ? QStringLiteral("'0'") : QStringLiteral("0"));
    return QLatin1Char(':') + origem;
}

// How a column's value is bound: as a number (the default), a text or a date.
enum class TipoColuna { Numero, Texto, Data };

// The number is the fallback and not a checked case, which is why only text and date columns need
// listing.
TipoColuna tipoColuna(const QString &coluna)
{
    if (colunasTexto().contains(coluna))
        return TipoColuna::Texto;
    if (colunasData().contains(coluna))
        return TipoColuna::Data;
    return TipoColuna::Numero;
}

// Brings a record's value to the type its parameter is declared with, so that the same column is
// bound alike whether the value came from a data set, a calculation or typed text.
QVariant valorParametro(TipoColuna tipo, const QVariant &v)
{
    // An empty text counts as no value for every type, so a cleared edit reaches the statement as
    // NULL: "" in QUANTIDADE is then stored as 0 by its COALESCE, and "" in DETALHES as NULL. A
    // number 0 is not null and is kept.
    if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
        return QVariant();
    switch (tipo) {
    case TipoColuna::Texto:
        return v.toString();
    case TipoColuna::Data:
        // A plain date becomes midnight at the start of that day, to match the DateTime parameter.
        // Any other value goes through QVariant's own conversion, which for text expects the ISO
        // form.
        return v.typeId() == QMetaType::QDate ? QVariant(v.toDate().startOfDay()) : QVariant(v.toDateTime());
    case TipoColuna::Numero:
        break;
    }
    return valorNumero(v);
}

// Must stay in step with valorParametro: text goes with String, date-time with DateTime, and what
// valorNumero returns with Float. A new TipoColuna needs a case in both.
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
    // Name and binding are kept together so that the sets are searched once per column and not
    // again for each item saved.
    struct Coluna
    {
        QString nome;
        TipoColuna tipo;
    };
    std::vector<Coluna> colunas;
};

const ColunasParametro &colunasParametro()
{
    // The lambda runs once, at the first call; C++ guarantees that threads calling at the same
    // moment wait for it to finish. Being local to a function, it also does not depend on the
    // order in which global objects are initialised.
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
    // Copied for each item and never filled in here, so no value of one item can show up in the
    // next.
    Params parametros;
    // The release copies ("...1"), their column and their position in `parametros`.
    struct Copia
    {
        // The name of the extra parameter, for instance LIBERADO_VALOR_ISS1, which is also the
        // name SQLItemEntrada gives the column in its result.
        QString copia;
        QString coluna;
        TipoColuna tipo;
        // Stored because these parameters come out of a QHash, whose order is not defined; their
        // places may differ from one run of the program to another.
        int posicao;
    };
    std::vector<Copia> copias;
    // The position of OLD_SEQUENCIAL_ITEM_ENTRADA, the key in the WHERE of the update and the
    // delete.
    int chaveAntiga = 0;
    // The position of each column's parameter, by the column's name.
    QHash<QString, int> posicoes;
};

const ModeloParametros &modeloParametros()
{
    static const ModeloParametros m = [] {
        ModeloParametros r;
        const ColunasParametro &cp = colunasParametro();
        // Room beyond the columns for the six release copies and the old key.
        r.parametros.reserve(int(cp.colunas.size()) + 8);
        // The columns' names, their copies' and the old key's differ from one another: each is added without
        // searching those before it.
        for (const ColunasParametro::Coluna &coluna : cp.colunas) {
            // The position is taken before the add, so it is the index the parameter is about to
            // get. The columns have to be added first and in this order: parametrosItem uses one
            // position both in `parametros` and in the column list, and anything put ahead of them
            // would give values the type of another column.
            r.posicoes.insert(coluna.nome, r.parametros.count());
            r.parametros.add(coluna.nome, QVariant(), tipoParametro(coluna.tipo));
        }
        for (auto c = colunasDeCopia().constBegin(); c != colunasDeCopia().constEnd(); ++c) {
            // ICMS and IPI are skipped, since the loop over the columns has already added their
            // parameters. The last character is the only mark of a copy, so a new source in
            // colunasDeCopia must end in "1" exactly when it needs a parameter of its own.
            if (!c.value().endsWith(QLatin1Char('1')))
                continue;
            r.copias.push_back({c.value(), c.key(), tipoColuna(c.key()), r.parametros.count()});
            r.parametros.add(c.value(), QVariant(), ParamType::Float);
        }
        // Noted before the add, like the other positions.
        r.chaveAntiga = r.parametros.count();
        r.parametros.add(QStringLiteral("OLD_SEQUENCIAL_ITEM_ENTRADA"), QVariant(), ParamType::Float);
        return r;
    }();
    return m;
}

} // namespace

// The parameters of the item's statements: every column, the release copies (their column's value when
// the record has no copy) and the old key.
Params parametrosItem(const Registro &item, const Registro &antigo)
{
    // A column the record lacks keeps the model's empty value, and the update sets nearly every
    // column. An item must therefore arrive with all its columns: without QUANTIDADE the row would
    // be given 0, and without DETALHES it would be given NULL.
    const ColunasParametro &cp = colunasParametro();
    const ModeloParametros &modelo = modeloParametros();
    Params p = modelo.parametros;
    // The record's value of each column it holds (a record holds fewer values than the statements have columns).
    for (auto it = item.constBegin(); it != item.constEnd(); ++it) {
        // The lookup is exact, so the record's names must be in upper case, as RegistroDoDataSet
        // makes them. Names with no parameter, such as NOME_MATERIAL from the joined tables, are
        // passed over.
        const auto posicao = modelo.posicoes.constFind(it.key());
        if (posicao != modelo.posicoes.constEnd())
            p.at(*posicao).value = valorParametro(cp.colunas[std::size_t(*posicao)].tipo, it.value());
    }
    // When the record has the copy, the copy decides, even if it is null. With LIBERADO_VALOR_ISS
    // 1 and LIBERADO_VALOR_ISS1 0 the statements write 0; with no LIBERADO_VALOR_ISS1 in the
    // record they write 1. Code that changes a flag in a record read by SQLItemEntrada has to
    // change its copy too.
    for (const ModeloParametros::Copia &c : modelo.copias) {
        const auto copia = item.constFind(c.copia);
        const QVariant &v = copia != item.constEnd() ? copia.value() : item.value(c.coluna);
        p.at(c.posicao).value = valorParametro(c.tipo, v);
    }
    // The presence of the key in the old record decides, not its value. An empty `antigo` falls
    // back to the item's own key, which suits a caller that has no earlier state of the row.
    const auto chave = antigo.constFind(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"));
    p.at(modelo.chaveAntiga).value = valorNumero(chave != antigo.constEnd() ? chave.value() : item.value(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")));
    return p;
}

// --- Statements ---------------------------------------------------------------------------------------------

const QStringList &ColunasItemEntrada()
{
    // The names go into the SQL as they stand and also name the parameters, so each must be a real
    // column of KORVA_MAT.ITEM_ENTRADA and appear once. A name added here reaches the insert, the
    // update and the parameters together; its type and its default come from the sets at the top.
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

// Reads one item, or all items of the invoice when :sequencial_item_entrada is NULL. The result is
// wider than the table: names, invoice totals and tax book values come along for display and
// calculation, and are ignored when the item is written.
QString SQLItemEntrada()
{
    // Material and warehouse are inner joins, so an item without either is not returned, nor is
    // one with warehouse 0 or below or material '0'; the other joins are outer and leave NULLs.
    // The MIN and MAX subqueries hold the supplier's code, the operation's name and the account to
    // one value per item. ALIQUOTAESTADOORIGEM is worked out only when no origin rate is stored:
    // internal rate 18 with differential 6 gives 12. The release flags get names ending in "1"
    // because I.* already returns the plain ones.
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

// Each value is an expression from expressao with its insert rules on; the values themselves come
// from parametrosItem, whose list also holds parameters this text does not name, such as the old
// key.
QString SQLInsereItemEntrada()
{
    // The same text at every save: written once.
    static const QString sql = []() -> QString {
        QStringList colunas, valores;
        for (const QString &c : ColunasItemEntrada()) {
            // Left out of a new row, though it keeps its place in the column list and its
            // parameter; the update does write it.
            if (c == QLatin1String("OPERACAO_ST_DIEF"))
                continue;
            // Both lists grow in the same pass, after the same test, which is what keeps every
            // value under its column.
            colunas << c;
            valores << expressao(c, true);
        }
        return QStringLiteral("INSERT /*PRG #1754*/ INTO KORVA_MAT.ITEM_ENTRADA\n  (") + colunas.join(QStringLiteral(", ")) +
               QStringLiteral(")\nVALUES\n  (") + valores.join(QStringLiteral(", ")) + QStringLiteral(")");
    }();
    return sql;
}

// Sets every listed column but the fixed ones, whether or not the user changed it, so the last
// save of an item replaces the whole row.
QString SQLAlteraItemEntrada()
{
    // The same text for every item changed: written once.
    static const QString sql = []() -> QString {
        // The row's key, the invoice it belongs to and SEQUENCIAL_MATERIAL are settled at insert;
        // new values for them in the record have no effect here.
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

// Needs only the old key out of the parameters. A key that matches no row deletes nothing and is
// not an error in SQL.
QString SQLExcluiItemEntrada()
{
    return QStringLiteral("DELETE /*PRG #1754*/ FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
}

// The current values of all the data set's fields, those from joined tables included. A null field
// is still entered in the record, which matters to parametrosItem, where a copy that is present
// but null wins over its column.
Registro RegistroDoDataSet(const dataset::DataSet &ds)
{
    Registro r;
    // Upper case makes the names match ColunasItemEntrada however the driver spells them; two
    // fields that differ only in case would end as one entry, the later one.
    for (const QString &nome : ds.FieldNames())
        r.insert(nome.toUpper(), ds.FieldByName(nome).Value());
    return r;
}

// The same record from the fields' old values; its SEQUENCIAL_ITEM_ENTRADA is what parametrosItem
// looks for to find the row in the database.
Registro RegistroAntigoDoDataSet(const dataset::DataSet &ds)
{
    Registro r;
    for (const QString &nome : ds.FieldNames())
        r.insert(nome.toUpper(), ds.FieldByName(nome).OldValue());
    return r;
}

// Writes a record into the data set's fields. Names that are not fields are skipped, and fields
// the record does not name keep their value, so a partial record can be applied.
void AplicaRegistro(dataset::DataSet &ds, const Registro &registro)
{
    // Read-only and calculated fields are passed over, so a full record from RegistroDoDataSet can
    // be given back as it is. Comparing first means SetValue is called just for the fields that
    // differ, and applying the same record twice sets nothing the second time if the fields kept
    // the values as given.
    for (auto it = registro.constBegin(); it != registro.constEnd(); ++it)
        if (dataset::Field *f = ds.FindField(it.key()))
            if (!f->ReadOnly() && !f->Calculated() && f->Value() != it.value())
                f->SetValue(it.value());
}

} // namespace korva::entry_invoice
