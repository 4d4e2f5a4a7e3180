/*
 * Reads an NF-e 4.00 or a CT-e 3.00/4.00 into the string fields and in-memory tables the import
 * works on. SetXML stores the bytes, ExecutaWS parses, checks and binds them, and
 * CarregaDadosNotaFiscal then fills the header, the partner, the advances, the instalments and a
 * CT-e's referenced documents from that binding. The order counts: the titles use the total read
 * by the header and the supplier code found with the partner. Advances already taken are
 * remembered under key 1 of KORVA.CLAUSULA_IN, which the advance search reads. Free functions
 * before the model convert numbers and dates, split freight amounts and word the reading errors.
 */
#include "xml_import/core/ImportacaoXml.h"

#include "xml_binding/nfe_v310/procNFe_v310.h"
#include "xml_binding/nfe_v200/procNFe_v200.h"

#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/formats/Rounding.h"
#include "platform/xml/XmlErrors.h"
#include "xml_import/core/DecimaisLeiaute.h"
#include "xml_import/core/ImportacaoInterno.h"
#include "xml_import/core/OrdensCompraImportacao.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <vector>

using namespace korva::globals;

namespace korva::xml_import {

using namespace korva;
using dataset::ftDate;
using dataset::ftFloat;
using dataset::ftInteger;
using dataset::ftString;

namespace {

// Binds values by name before Open, so text taken from the XML, such as a CNPJ or an access key,
// is not spliced into the SQL. A name that occurs several times in the statement is passed once.
// The caller owns the opened query and reads its fields while holding it, testing IsEmpty or Eof
// first.
std::unique_ptr<dataset::Query> abre(const QString &sql, const std::vector<std::pair<QString, QVariant>> &valores)
{
    auto q = std::make_unique<dataset::Query>();
    q->SQL().SetText(sql);
    for (const auto &[nome, valor] : valores)
        q->ParamByName(nome).SetValue(valor);
    q->Open();
    return q;
}

using internal::numero;


} // namespace

// --- Numbers, dates, the carrier rule ----------------------------------------------------------------------

namespace {

// A plain decimal ("-123.4500": sign, up to 15 digits, a point) read exactly: the digits as an integer over
// a power of ten, both exact in a double, so the one division rounds as a full parse would. Anything else
// (exponents, longer texts, other characters) is left to the full parse.
std::optional<double> decimalSimples(QStringView texto)
{
    const char16_t *c = texto.utf16();
    const char16_t *const fim = c + texto.size();
    // A leading plus is skipped only when something other than a minus follows: "+5" reads as 5,
    // while "+-5" and a lone "+" stay on the plus, fail the digit test below and return nothing.
    if (c != fim && *c == u'+' && c + 1 != fim && c[1] != u'-')
        ++c;
    const bool negativo = c != fim && *c == u'-';
    if (negativo)
        ++c;
    // The index into this table is the number of decimals, which cannot pass the 15 digits the
    // loop accepts, so the table has to reach 1e15 and the digit limit must not grow without it.
    static constexpr double potencias[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    qint64 digitos = 0;
    int total = 0, decimais = -1;
    for (; c != fim; ++c) {
        // A point is taken once and only after a digit. ".5" and the second point of "1.2.3"
        // therefore reach the digit test and end the fast reading.
        if (*c == u'.' && decimais < 0 && total > 0) {
            decimais = 0;
            continue;
        }
        // The count includes leading zeros and rises inside the condition, so the sixteenth digit
        // gives up. Fifteen digits stay below 2^53, the bound under which a double holds integers
        // exactly.
        if (*c < u'0' || *c > u'9' || ++total > 15)
            return std::nullopt;
        digitos = digitos * 10 + (*c - u'0');
        if (decimais >= 0)
            ++decimais;
    }
    // Refuses a text without digits, such as "-", and one that ends in its point, such as "5.",
    // where decimais is still 0. Without a point decimais remains -1 and the text passes.
    if (total == 0 || decimais == 0)
        return std::nullopt;
    // "-123.4500" arrives here as digitos 1234500 with decimais 4: 1234500 / 10000 gives 123.45
    // and the sign makes it -123.45. The max turns the -1 of a text without a point into a
    // division by 1.
    const double v = double(digitos) / potencias[std::max(decimais, 0)];
    return negativo ? -v : v;
}

} // namespace

// Returns nothing for an empty text, so callers can tell an absent element from a zero; those for
// whom both are the same add value_or(0). A text of blanks only is not empty and raises an error,
// as does one that is not entirely a number.
std::optional<double> numeroXml(const QString &texto)
{
    if (texto.isEmpty())
        return std::nullopt;
    // The layouts' decimals are short ASCII texts: read them without a locale (an import reads thousands).
    if (!texto.front().isSpace() && !texto.back().isSpace())
        if (const std::optional<double> v = decimalSimples(texto))
            return v;
    const QStringView limpo = QStringView(texto).trimmed();
    // Holds the trimmed text as plain bytes for from_chars. The size test keeps it below 64
    // characters, so a longer text is refused as no number instead of overrunning the buffer.
    char buffer[64];
    qsizetype n = 0;
    bool ascii = !limpo.isEmpty() && limpo.size() < qsizetype(sizeof buffer);
    for (qsizetype i = 0; ascii && i < limpo.size(); ++i) {
        const char16_t ch = limpo.at(i).unicode();
        // Digits, a point and a sign only: the layouts write no exponent, "NaN" or "Infinity".
        ascii = (ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'-' || ch == u'+';
        buffer[n++] = char(ch);
    }
    const char *inicio = buffer;
    // std::from_chars accepts a minus but not a leading plus, so the plus is stepped over here.
    // "+-5" keeps its plus and is refused by the parse.
    if (ascii && n > 1 && buffer[0] == '+' && buffer[1] != '-')
        ++inicio;
    double v = 0;
    // from_chars ignores the locale, so the point is the decimal mark on any workstation. It also
    // stops quietly at the first character it cannot use, hence the comparison of fim with the end
    // below: "12-3" would otherwise be read as 12.
    const auto [fim, erro] = ascii ? std::from_chars(inicio, buffer + n, v) : std::from_chars_result{buffer, std::errc::invalid_argument};
    if (!ascii || erro != std::errc() || fim != buffer + n)
        throw core::Error(QStringLiteral("'%1' não é um número válido").arg(texto));
    return v;
}

// Cuts by position and checks nothing: "2024-03-15T10:00:00-03:00" gives "15/03/2024", the time
// and the offset dropped without conversion. An empty text gives "//", the value
// DataEmissaoInformada of ImportacaoLegada compares against.
QString textoDataXml(const QString &texto)
{
    return texto.mid(8, 2) + QLatin1Char('/') + texto.mid(5, 2) + QLatin1Char('/') + texto.left(4);
}

// Goes through the day/month/year text so that the error shows the date as the clerk writes it. An
// empty text becomes "//" and raises an error, so a caller that accepts a missing date must test
// for it first, as carregaCobrancaCTe does with dVenc.
QDate dataXml(const QString &texto)
{
    const QString dma = textoDataXml(texto);
    const QDate d = QDate::fromString(dma, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw core::Error(QStringLiteral("'%1' não é uma data válida").arg(dma));
    return d;
}

// Only the first character counts, which covers a boolean variant (its text is "true") as well as
// texts such as "T" or "yes". An empty or null value, "1" and "S" all count as unmarked.
bool AgrupamentoMarcado(const QVariant &valor)
{
    const QString t = valor.toString();
    return !t.isEmpty() && QStringLiteral("TtYy").contains(t.front());
}

// Splits base so that the parts add up to it to the cent. With base 100 and three rules of 33.33%,
// the first two give 33.33 each and the last 100 - 66.66 = 33.34. The rules must come sorted by
// number, because the last one subtracts what was accumulated before it; regraTransportadora
// orders its query that way.
std::vector<ParcelaFrete> parcelasTransportadora(double base, const std::vector<RegraParcelaFrete> &regras, const QDate &emissao)
{
    std::vector<ParcelaFrete> parcelas;
    // The last instalment is the one with the highest number, found in a pass of its own because
    // the second loop must know it from the first rule on.
    int ultima = 0;
    for (const RegraParcelaFrete &r : regras)
        ultima = std::max(ultima, r.numero);
    double acumulado = 0;
    for (const RegraParcelaFrete &r : regras) {
        double valor;
        if (r.numero == ultima) {
            // The percentage of the last rule is not used: it receives whatever the others left,
            // rounding differences included.
            valor = formats::RoundHalfAwayFromZero(base - acumulado, 2);
        } else {
            valor = formats::RoundHalfAwayFromZero(r.percentual * base / 100.0, 2);
            // Adds the rounded amount, not the exact one. Accumulating unrounded values would let
            // the titles differ from the total by a cent.
            acumulado += valor;
        }
        // Drops amounts of zero or less, for instance when the advances already cover the base
        // that carregaParcelasCTe passes. An empty result therefore means that there is nothing to
        // bill.
        if (valor <= 0)
            continue;
        // Only instalment 1 is approved, and only if a higher number exists; a rule made of the
        // single instalment 1 gives an unapproved title. The due date counts calendar days from
        // the issue date.
        parcelas.push_back({r.numero, valor, emissao.addDays(r.diasVencimento), r.numero == 1 && ultima > 1});
    }
    return parcelas;
}

// --- The model ---------------------------------------------------------------------------------------------

ImportacaoXml::ImportacaoXml()
{
    criaTabelas();
}

ImportacaoXml::~ImportacaoXml() = default;

// Looks a grid column up in three steps: a small array indexed by the address of the name, then
// m_camposGrade, then FieldByName. The array compares addresses and not characters, so pass string
// literals: a buffer reused for another name would return the field of the earlier one. The cached
// pointers also require that the columns of RxMemoryData are not defined again after criaTabelas.
dataset::Field &ImportacaoXml::campoGrade(const char *nome)
{
    CampoRapido &rapido = m_camposRapidos[(reinterpret_cast<quintptr>(nome) >> 2) % m_camposRapidos.size()];
    if (rapido.nome == nome)
        return *rapido.campo;
    dataset::Field *f = nullptr;
    if (const auto it = m_camposGrade.constFind(nome); it != m_camposGrade.constEnd()) {
        f = *it;
    } else {
        f = &RxMemoryData.FieldByName(QString::fromLatin1(nome));
        m_camposGrade.insert(nome, f);
    }
    // Two names may fall in the same slot; the later one simply takes it over, and the earlier one
    // is found again through m_camposGrade.
    rapido = {nome, f};
    return *f;
}

// Defines and opens the seven tables that reinicia later empties, and attaches their events.
// Column names are looked up as text elsewhere, so renaming one here means changing the code that
// reads it. The handlers of single fields are attached after the table is opened and capture this,
// which ties them to the life of the model.
void ImportacaoXml::criaTabelas()
{
    struct Campo
    {
        const char *nome;
        dataset::TFieldType tipo;
        int tamanho;
    };
    // Adds the columns first and opens the table last. The size is given for text columns and is 0
    // for types without a length.
    auto define = [](dataset::MemoryDataSet &t, std::initializer_list<Campo> campos) {
        for (const Campo &c : campos)
            t.AddFieldDef(QString::fromLatin1(c.nome), c.tipo, c.tamanho);
        t.Open();
    };
    define(RxMemoryData,
           {{"ProdutoDe", ftString, 20},         {"ProdutoDescricao", ftString, 40},   {"ProdutoQtde", ftFloat, 0},
            {"UnidadeMedida", ftString, 20},     {"ProdutoUnitario", ftFloat, 0},      {"ProdutoValor", ftFloat, 0},
            {"ProdutoValorLiquido", ftFloat, 0}, {"DescontoItem", ftFloat, 0},         {"ValorFrete", ftFloat, 0},
            {"DespesasAcessorias", ftFloat, 0},  {"CfopDe", ftString, 20},             {"IcmsDe", ftString, 20},
            {"IpiDe", ftString, 20},             {"CofinsDe", ftString, 20},           {"CfopPara", ftString, 20},
            {"IcmsPara", ftString, 20},          {"IpiPara", ftString, 20},            {"CofinsPara", ftString, 20},
            {"AliquotaIcms", ftFloat, 0},        {"AliquotaIPI", ftFloat, 0},          {"AliquotaPis", ftFloat, 0},
            {"AliquotaCofins", ftFloat, 0},      {"AliquotaIcmsST", ftFloat, 0},       {"ReducaoIcms", ftFloat, 0},
            {"BaseCalculoIcms", ftFloat, 0},     {"ValorIcms", ftFloat, 0},            {"BaseCalculoIcmsST", ftFloat, 0},
            {"ValorIcmsST", ftFloat, 0},         {"BaseCalculoIPI", ftFloat, 0},       {"ValorIPI", ftFloat, 0},
            {"BaseCalculoPIS", ftFloat, 0},      {"ValorPIS", ftFloat, 0},             {"BaseCalculoCofins", ftFloat, 0},
            {"ValorCofins", ftFloat, 0},         {"ProdutoPara", ftString, 20},        {"DescricaoProdutoPara", ftString, 60},
            {"UnidadeMaterial", ftString, 20},   {"FatorConversao", ftFloat, 0},       {"QuantidadeCompra", ftFloat, 0},
            {"UnidadeEstoque", ftString, 20},    {"QuantidadeConvertida", ftFloat, 0}, {"QtdeCxPc", ftInteger, 0},
            {"CodigoAlmoxarifado", ftFloat, 0},  {"AplicacaoDireta", ftInteger, 0},    {"AgruparMaterial", ftString, 20},
            {"NotaRemessa", ftInteger, 0},       {"SequencialNotaSaida", ftInteger, 0}, {"id_item", ftInteger, 0},
            {"PctReducaoAliq", ftInteger, 0},    {"id_parametro_imp_ent_ICMS", ftFloat, 0},
            {"id_parametro_imp_ent_IPI", ftFloat, 0}, {"id_parametro_imp_ent_PISCOFINS", ftFloat, 0},
            {"FORMATO_ICMS_ST_RETIDO", ftFloat, 0}, {"BASE_CALCULO_ICMS_ST_RETIDO", ftFloat, 0},
            {"ALIQUOTA_ICMS_ST_RETIDO", ftFloat, 0}, {"ALIQUOTA_RED_ICMS_ST_RETIDO", ftFloat, 0},
            {"VALOR_ICMS_ST_RETIDO", ftFloat, 0}});
    RxMTitulos.AddFieldDef(QStringLiteral("Fornecedor"), ftFloat);
    RxMTitulos.AddFieldDef(QStringLiteral("RazaoSocial"), ftString, 100);
    // Seven characters are the limit of this column, which is why novoTitulo and
    // adicionaAdiantamento cut the document number with left(7) before setting it.
    RxMTitulos.AddFieldDef(QStringLiteral("NumeroDuplicata"), ftString, 7);
    RxMTitulos.AddFieldDef(QStringLiteral("DataVencimento"), ftDate);
    RxMTitulos.AddFieldDef(QStringLiteral("Valor"), ftFloat);
    RxMTitulos.AddFieldDef(QStringLiteral("Sequencial"), ftInteger);
    RxMTitulos.AddFieldDef(QStringLiteral("Aprovado"), ftInteger);
    RxMTitulos.AddFieldDef(QStringLiteral("Adiantamento"), ftInteger);
    RxMTitulos.AddFieldDef(QStringLiteral("SequencialTitulo"), ftFloat);
    RxMTitulos.AddCalculatedField(QStringLiteral("AdiantamentoDescricao"), ftString, 40);
    RxMTitulos.OnCalcFields = [](dataset::DataSet &t) {
        t.FieldByName(QStringLiteral("AdiantamentoDescricao"))
            .SetValue(t.FieldByName(QStringLiteral("Adiantamento")).Value().toInt() == 1 ? QStringLiteral("Adiantamento") : QString());
    };
    // These defaults let novoTitulo and insereTitulo leave the advance flag alone: a row counts as
    // an advance only after adicionaAdiantamento sets it to 1, and retornaTotalAdiantamento relies
    // on that. Sequencial stays 0 for a row inserted by hand.
    RxMTitulos.OnNewRecord = [](dataset::DataSet &t) {
        t.FieldByName(QStringLiteral("Adiantamento")).SetValue(0);
        t.FieldByName(QStringLiteral("Sequencial")).SetValue(0);
    };
    RxMTitulos.Open();
    // A supplier typed, chosen or put by the loading must exist; its name follows.
    RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).OnChange = [this](dataset::Field &f) { fornecedorTituloAlterado(f); };
    // DataEmissao and Valor are text columns here, filled already formatted by
    // carregaDocumentosReferenciados, while the number of the invoice is numeric.
    define(RxMemoryDocRelacionados,
           {{"Nota", ftFloat, 0},           {"DataEmissao", ftString, 100},    {"especie", ftString, 7},
            {"serie", ftString, 19},        {"chaveacesso", ftString, 44},     {"Mod", ftString, 20},
            {"Valor", ftString, 20},        {"NotaNaoEncontrada", ftInteger, 0}, {"sequencial_nota", ftFloat, 0},
            {"tipo_doc", ftString, 10},     {"situacao", ftString, 30}});
    define(RxMDistribuicaoCusto,
           {{"CodigoContaContabil", ftFloat, 0}, {"ContaContabil", ftString, 100}, {"CodigoObjetoCusto", ftString, 7},
            {"ObjetoCusto", ftString, 19},       {"Valor", ftFloat, 0},            {"ProdutoPara", ftString, 20},
            {"CodigoAlmoxarifado", ftFloat, 0},  {"id_item", ftInteger, 0}});
    // A cost row with an account needs a value.
    RxMDistribuicaoCusto.BeforePost = [](dataset::DataSet &t) {
        // A null and a zero both count as a missing value. A row without an account is let through
        // whatever its value, and the error raised before the post keeps an incomplete row from
        // entering the table.
        const QVariant valor = t.FieldByName(QStringLiteral("Valor")).Value();
        if ((valor.isNull() || valor.toDouble() == 0) && t.FieldByName(QStringLiteral("CodigoContaContabil")).Value().toDouble() > 0)
            throw core::Error(QStringLiteral("É necessário informar o Valor! "));
    };
    // A typed or chosen account or cost object brings its description; an unknown one is refused with the
    // code left in the row.
    RxMDistribuicaoCusto.FieldByName(QStringLiteral("CodigoContaContabil")).OnChange = [this](dataset::Field &f) {
        // The code passes through qint64 because QString::number on a double keeps six significant
        // digits: 1234567 would become "1.23457e+06". A cleared account is passed on as an empty
        // text.
        const QVariant v = f.Value();
        if (!defineContaContabilCusto(*this, v.isNull() ? QString() : QString::number(qint64(v.toDouble()))))
            core::Abort();
    };
    RxMDistribuicaoCusto.FieldByName(QStringLiteral("CodigoObjetoCusto")).OnChange = [this](dataset::Field &f) {
        defineObjetoCustoCusto(*this, f.AsString());
    };
    define(RxMemoryOrdemCompra, {{"NUMERO_ORDEM_COMPRA", ftString, 15}, {"ANO_ORDEM_COMPRA", ftFloat, 0},
                                 {"CODIGO_EMPENHO", ftFloat, 0},       {"PRAZO_PAGAMENTO", ftString, 40}});
    define(RxMemoryBO, {{"ID_BOLETIM_OCORRENCIA_DEV", ftFloat, 0}, {"DATA", dataset::ftDateTime, 0},
                        {"SEQUENCIAL_PEDIDO", ftFloat, 0},        {"DESC_RECEPCAO_FISICA", ftString, 3},
                        {"NF", ftFloat, 0},                       {"TIPO_DEVOLUCAO", ftString, 8}});
    define(RxMemoryOcAnimais, {{"ID_NOTA_ENTRADA_ORD_COMP_GADO", ftFloat, 0}, {"SEQUENCIAL_NOTA_ENTRADA", ftFloat, 0},
                               {"ID_ORDEM_COMPRA_GADO", ftFloat, 0},          {"PECUARISTA", ftString, 100},
                               {"PROPRIEDADE", ftString, 40},                 {"VALOR_TOTAL", ftFloat, 0}});
}

namespace {

// The encoding of a document's bytes as the XML rules find it: a byte-order mark, the first characters of
// a UTF-16 text without one, or the declaration's encoding; UTF-8 otherwise.
QByteArray codificacaoXml(const QByteArray &bytes)
{
    // Byte-order marks are looked for before the text itself, since bytes that begin with one
    // would not match the "<?xml" test further down.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QByteArrayLiteral("UTF-8");
    // Without a mark, UTF-16 shows by the zero byte beside each of the first two characters "<?",
    // and its side gives the byte order. The explicit length 4 is needed because the pattern
    // contains zero bytes, at which a plain C string would end.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith(QByteArrayView("<\0?\0", 4)))
        return QByteArrayLiteral("UTF-16LE");
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith(QByteArrayView("\0<\0?", 4)))
        return QByteArrayLiteral("UTF-16BE");
    if (!bytes.startsWith("<?xml"))
        return QByteArrayLiteral("UTF-8");
    // The search stays inside the declaration, so an "encoding=" later in the document is not
    // taken for it; if "?>" is missing, the first 200 bytes are searched. Latin-1 maps any byte to
    // a character, so this conversion cannot fail before the real encoding is known.
    const qsizetype fim = bytes.indexOf("?>");
    static const QRegularExpression declarada(QStringLiteral("\\bencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    const QRegularExpressionMatch achado = declarada.match(QString::fromLatin1(bytes.left(fim < 0 ? 200 : fim)));
    return achado.hasMatch() ? achado.captured(1).toLatin1() : QByteArrayLiteral("UTF-8");
}

} // namespace

namespace {

// The reader's refusals in the clerk's words, by the beginning of the reader's own text; nullptr for one
// that has none here (it is then said to be no well-formed XML).
const char *motivoLeitura(const QString &detalhe)
{
    // Matched by the beginning of the text, first hit wins, so a specific beginning must stand
    // before a shorter one that it starts with. The left column is libxml2's own wording and has
    // to be kept letter for letter; a message worded otherwise finds no entry and gets the general
    // phrase of mensagemXmlIlegivel.
    static const struct
    {
        const char *inicio;
        const char *motivo;
    } motivos[] = {
        {"Opening and ending tag mismatch", "a marca de fim de um elemento não é a do elemento aberto"},
        {"Premature end of data", "o arquivo termina antes de fechar seus elementos"},
        {"EndTag: '</' not found", "o arquivo termina antes de fechar seus elementos"},
        {"Extra content at the end of the document", "há conteúdo depois do fim do documento"},
        {"Document is empty", "o arquivo está vazio ou não começa por um elemento"},
        {"Start tag expected", "o arquivo não começa por um elemento"},
        {"Input is not proper UTF-8", "há bytes que não são caracteres válidos na codificação do arquivo"},
        {"Char 0x", "há um caractere que o XML não admite"},
        {"PCDATA invalid Char value", "há um caractere que o XML não admite"},
        {"invalid character in attribute value", "há um caractere que o XML não admite"},
        {"xmlParseCharRef", "há uma referência a caractere inválida"},
        {"Namespace prefix", "um prefixo de espaço de nomes não é declarado"},
        {"Unescaped '<' not allowed in attributes values", "há um \"<\" no valor de um atributo"},
        {"AttValue", "um atributo não tem valor entre aspas"},
        {"attributes construct error", "um atributo está mal formado"},
        {"Attribute ", "um atributo está repetido ou mal formado"},
        {"Couldn't find end of Start Tag", "a marca de início de um elemento não é fechada"},
        {"StartTag: invalid element name", "há um \"<\" que não abre um elemento (um \"<\" solto no texto?)"},
        {"xmlParseEntityRef: no name", "há uma referência a entidade mal formada (um \"&\" solto no texto?)"},
        {"EntityRef: expecting ';'", "há uma referência a entidade mal formada (um \"&\" solto no texto?)"},
        {"Comment not terminated", "um comentário não é fechado"},
        {"CData section not finished", "uma seção CDATA não é fechada"},
        {"XML declaration allowed only at the start", "a declaração XML não está no início do arquivo"},
        {"Unsupported encoding", "a codificação declarada do arquivo não é suportada"},
        {"Document labelled UTF-16 but has UTF-8 content", "a codificação declarada do arquivo não é a do seu conteúdo"},
        {"Excessive depth", "os elementos estão aninhados fundo demais"},
        {"Huge input lookup", "um texto ou um nome é grande demais"},
    };
    // An attribute without its quoted value: the reader's words begin with the name of the rule it breaks.
    if (detalhe.contains(QLatin1String("mandates value for attribute")))
        return "um atributo não tem valor entre aspas";
    for (const auto &m : motivos)
        if (detalhe.startsWith(QLatin1String(m.inicio)))
            return m.motivo;
    return nullptr;
}

// The name of the element the reader was in at the line and column: the innermost element opened before that
// place and not closed by its own end tag (an end tag of another name, the fault the reader stops at, closes
// nothing), without its prefix; empty before the first element.
QString elementoNaPosicao(QByteArrayView bytes, int linha, int coluna)
{
    // Finds the first byte of the wanted line by counting line feeds. Lines count from 1, and a
    // line past the last line feed gives an empty name.
    qsizetype inicioLinha = 0;
    for (int l = 1; l < linha && inicioLinha < bytes.size(); ++l) {
        const qsizetype fim = bytes.indexOf('\n', inicioLinha);
        if (fim < 0)
            return {};
        inicioLinha = fim + 1;
    }
    // The scan ends just after the reported column, clamped to the size of the file. Whatever
    // opens or closes beyond this point must not influence the answer, so the helpers below
    // respect the same bound.
    const qsizetype fim = std::min<qsizetype>(bytes.size(), inicioLinha + std::max(coluna, 1));
    const auto letraNome = [](char ch) {
        return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == ':' || ch == '.' || ch == '-';
    };
    // Returns a view into bytes without copying. The stack of open elements holds such views,
    // which is valid because they do not outlive this call.
    const auto nomeEm = [&](qsizetype i) {
        qsizetype j = i;
        while (j < fim && letraNome(bytes[j]))
            ++j;
        return bytes.sliced(i, j - i);
    };
    // Past what closes a construct beginning at i, or -1 when it is not closed before the place.
    const auto depois = [&](qsizetype i, QByteArrayView fecho) {
        // The closing mark must lie wholly before the end of the scan. If it does not, the
        // reported place is inside the construct, and -1 makes the main loop stop with the stack
        // as it stands.
        const qsizetype j = bytes.indexOf(fecho, i);
        return j < 0 || j + fecho.size() > fim ? qsizetype(-1) : j + fecho.size();
    };
    std::vector<QByteArrayView> abertos;
    qsizetype i = 0;
    while (i < fim) {
        if (bytes[i] != '<' || i + 1 >= fim) {
            ++i;
            continue;
        }
        const QByteArrayView resto = bytes.sliced(i, fim - i);
        // Comments and CDATA sections are tested before the general "<!" case. Otherwise they
        // would end at the first ">" in their text, and tags written inside them would be counted
        // as elements.
        qsizetype proximo = -1;
        if (resto.startsWith("<!--"))
            proximo = depois(i + 4, "-->");
        else if (resto.startsWith("<![CDATA["))
            proximo = depois(i + 9, "]]>");
        else if (resto.startsWith("<?"))
            proximo = depois(i + 2, "?>");
        else if (resto.startsWith("<!"))
            proximo = depois(i + 2, ">");
        else if (bytes[i + 1] == '/') {
            // Only an end tag that matches the innermost open element closes it. For
            // "<det><prod></det>" the stack still ends in prod, which is the element the message
            // should name.
            const QByteArrayView nome = nomeEm(i + 2);
            if (!abertos.empty() && abertos.back() == nome)
                abertos.pop_back();
            proximo = depois(i + 2, ">");
        } else if ((bytes[i + 1] >= 'A' && bytes[i + 1] <= 'Z') || (bytes[i + 1] >= 'a' && bytes[i + 1] <= 'z') || bytes[i + 1] == '_') {
            // The element goes on the stack before the end of its tag is looked for, so that a
            // fault inside the start tag, such as a malformed attribute, is reported under that
            // element and not under its parent.
            abertos.push_back(nomeEm(i + 1));
            // The start tag's end, past the quoted values of its attributes; an empty element closes itself.
            char aspa = 0;
            // Remembers which quote is open, so a ">" inside an attribute value, as in a="x>y",
            // does not end the tag, and an apostrophe between double quotes does not close them.
            qsizetype j = i + 1;
            for (; j < fim; ++j) {
                if (aspa) {
                    aspa = bytes[j] == aspa ? char(0) : aspa;
                } else if (bytes[j] == '"' || bytes[j] == '\'') {
                    aspa = bytes[j];
                } else if (bytes[j] == '>') {
                    // "/>" closes the element just pushed, so it is removed at once; left there,
                    // it would be named for faults that come after it.
                    if (bytes[j - 1] == '/')
                        abertos.pop_back();
                    break;
                }
            }
            // If the end of the scan was reached before the ">", the place lies inside this tag:
            // -1 stops the loop with the element still on the stack.
            proximo = j < fim ? j + 1 : -1;
        } else {
            // A "<" that opens nothing, as in "a < b", is stepped over by one character and the
            // scan goes on.
            proximo = i + 1;
        }
        if (proximo < 0)
            break;
        i = proximo;
    }
    if (abertos.empty())
        return {};
    // Removes the namespace prefix: "nfe:prod" gives "prod". Without a colon lastIndexOf returns
    // -1, and mid(0) keeps the whole name.
    const QString nome = QString::fromLatin1(abertos.back());
    return nome.mid(nome.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace

QString mensagemXmlIlegivel(const xml::EXMLParseError &erro, QByteArrayView bytes)
{
    QString motivo;
    // The reader's refusals of entities, of what a file would fetch and of a file too large are its own
    // Portuguese texts; any other is its parser's English, said here in the clerk's words.
    if (!erro.detail().isEmpty() && !erro.message().contains(erro.detail())) {
        // Keeps only the reason out of the ready-made message: the text up to the first ": ", the
        // place from " (linha " on and the final point are cut, because the sentence built below
        // adds its own beginning, place and point.
        motivo = erro.message().section(QStringLiteral(": "), 1);
        if (const qsizetype linha = motivo.lastIndexOf(QLatin1String(" (linha ")); linha >= 0)
            motivo.truncate(linha);
        if (motivo.endsWith(QLatin1Char('.')))
            motivo.chop(1);
    } else if (const char *m = motivoLeitura(erro.detail())) {
        motivo = QString::fromUtf8(m);
    } else {
        motivo = QStringLiteral("ele não é um XML bem formado");
    }
    QString onde;
    // The place is added only when the reader reports one. The element name is left out when the
    // fault comes before the first element or the line cannot be found in the bytes.
    if (erro.line() > 0) {
        const QString elemento = elementoNaPosicao(bytes, erro.line(), erro.column());
        onde = elemento.isEmpty() ? QStringLiteral(" (linha %1, coluna %2)").arg(erro.line()).arg(erro.column())
                                  : QStringLiteral(", no elemento %1 (linha %2, coluna %3)").arg(elemento).arg(erro.line()).arg(erro.column());
    }
    return QStringLiteral("O arquivo XML do documento não pode ser lido: %1%2.").arg(motivo, onde);
}

// Turns a binding error into a sentence for the clerk. The two specific exception types are
// recognised first, the others by words of their message, and the last return takes whatever
// remains. The element name is the first text between double quotes in the message, and is empty
// if there is none.
QString mensagemErroXml(const xml::XmlError &erro)
{
    static const QRegularExpression entreAspas(QStringLiteral("\"([^\"]*)\""));
    const QString nome = entreAspas.match(erro.message()).captured(1);
    if (dynamic_cast<const xml::EIntfCastError *>(&erro))
        return QStringLiteral("o XML do documento não tem a forma que a importação lê");
    if (dynamic_cast<const xml::EListError *>(&erro))
        return QStringLiteral("o XML do documento não traz um item de uma lista que a importação lê");
    if (erro.message().contains(QLatin1String("not found")))
        return QStringLiteral("o XML do documento não traz o elemento %1").arg(nome);
    if (erro.message().contains(QLatin1String("single text node")))
        return QStringLiteral("o elemento %1 do XML do documento traz elementos onde a importação lê um texto").arg(nome);
    return QStringLiteral("o XML do documento não pode ser lido como a importação o lê");
}

// Returns an empty text when there is nothing to object to. That includes a root that is not the
// envelope at all, such as a bare NFe, whose acceptance is left to the binding in ExecutaWS. Names
// are compared without their prefix.
QString motivoEnvelope(const xml::Node &raiz, bool nfe)
{
    const char *envelope = nfe ? "nfeProc" : "cteProc";
    const char *interno = nfe ? "NFe" : "CTe";
    if (raiz.isNull() || raiz.localNameView() != QByteArrayView(envelope))
        return {};
    // Counts direct children only. Text nodes are skipped, and an element with the same name
    // deeper in the document does not count.
    int documentos = 0;
    for (xml::Node filho = raiz.firstChild(); !filho.isNull(); filho = filho.nextSibling())
        if (filho.isElement() && filho.localNameView() == QByteArrayView(interno))
            ++documentos;
    if (documentos == 1)
        return {};
    if (documentos == 0)
        return QStringLiteral("o %1 não traz nenhum documento %2, e um documento processado traz exatamente um")
            .arg(QLatin1String(envelope), QLatin1String(interno));
    return QStringLiteral("o %1 traz %2 documentos %3, e um documento processado traz exatamente um")
        .arg(QLatin1String(envelope))
        .arg(documentos)
        .arg(QLatin1String(interno));
}

void verificaChaveDocumento(const QString &id, const QString &prefixo, const QString &pedida)
{
    // The Id must be the prefix followed by the key, "NFe" and 44 digits for an NF-e. An Id with
    // another prefix leaves chave empty and is refused like an invalid key. ValidaChaveAcesso
    // answers with the text of its objection, so an empty answer means accepted.
    const QString chave = id.startsWith(prefixo) ? id.mid(prefixo.size()) : QString();
    if (chave.isEmpty() || !ValidaChaveAcesso(chave, 0, QString(), QDate(), 0, 0, 0, QString()).isEmpty())
        throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: a identificação \"%1\" do documento não é \"%2\" seguido de uma chave de acesso "
                                              "válida (44 dígitos com o dígito verificador).")
                                   .arg(id.left(60), prefixo));
    // A blank pedida means that no particular key was asked for, and the comparison is skipped.
    // Otherwise the document has to be the one requested, not merely a valid one.
    if (!pedida.trimmed().isEmpty() && pedida.trimmed() != chave)
        throw ErroDocumentoXml(QStringLiteral("O XML não foi aceito: ele é o documento da chave %1, e não o da chave %2.").arg(chave, pedida.trimmed()));
}

// Decodes the stored bytes with the encoding found by codificacaoXml and refuses an encoding Qt
// does not know as well as bytes that do not fit it. Nothing is cached, so each call decodes the
// whole document again.
QString ImportacaoXml::textoXml() const
{
    const QByteArray nome = codificacaoXml(m_xmlOriginal);
    QStringDecoder decodificador(nome.constData(), QStringDecoder::Flag::Stateless);
    if (!decodificador.isValid())
        throw ErroDocumentoXml(QStringLiteral("A codificação \"%1\" do arquivo XML não é suportada.").arg(QString::fromLatin1(nome)));
    // Assigning to a QString is what carries out the decoding, as decode returns a deferred
    // result. hasError below means something only after this line, so the order must stay and the
    // variable must not become auto.
    QString texto = decodificador.decode(m_xmlOriginal);
    if (decodificador.hasError())
        throw ErroDocumentoXml(QStringLiteral("O arquivo XML tem caracteres inválidos para a codificação \"%1\".").arg(QString::fromLatin1(nome)));
    return texto;
}

// Dropping the old binding together with the old text matters: without it CarregaDadosNotaFiscal
// would accept the previous document. After this call ExecutaWS has to run before anything is
// loaded.
void ImportacaoXml::SetXML(const QByteArray &texto)
{
    m_xmlOriginal = texto;
    m_doc = {};
    m_vinculado = false;
}

void ImportacaoXml::ExecutaWS(const QString &sEspecie)
{
    // Exactly "NFE" selects the NF-e; any other text is read as a CT-e.
    const bool nfe = sEspecie == QLatin1String("NFE");
    xml::Document doc;
    try {
        doc = xml::Document::parse(m_xmlOriginal);
    } catch (const xml::EXMLParseError &e) {
        throw ErroDocumentoXml(mensagemXmlIlegivel(e, m_xmlOriginal));
    }
    const xml::Node raiz = doc.documentElement();
    const QString esperado = nfe ? QStringLiteral("nfeProc (NF-e 4.00)") : QStringLiteral("cteProc (CT-e 3.00 ou 4.00)");
    // Throws on each call, so the statements after a call to it run only when its condition did
    // not apply.
    const auto recusa = [&](const QString &motivo) {
        throw ErroDocumentoXml(QStringLiteral("O XML não é um documento %1: %2.").arg(esperado, motivo));
    };
    if (raiz.isNull())
        recusa(QStringLiteral("documento vazio"));
    // A processed document holds exactly one document: a second NFe (or CTe) would be left unread.
    if (const QString motivo = motivoEnvelope(raiz, nfe); !motivo.isEmpty())
        recusa(motivo);
    try {
        if (nfe) {
            const procNFe_v400::IXMLTNfeProc proc = procNFe_v400::BindNfeProc(doc);
            const QString versao = proc.Get_NFe().Get_infNFe().Get_versao();
            if (versao != QLatin1String("4.00"))
                recusa(QStringLiteral("layout \"%1\"").arg(versao));
            const auto emit = proc.Get_NFe().Get_infNFe().Get_emit();
            // An issuer that is a natural person has a CPF and no CNPJ. The value keeps the name
            // CNPJEmitente either way and is what carregaParceiro compares with CPF_CNPJ.
            CNPJEmitente = emit.Get_CNPJ().isEmpty() ? emit.Get_CPF() : emit.Get_CNPJ();
            const xml::Node documento = proc.Get_NFe();
            verificaDocumentoRecebido(documento.exists() ? documento : raiz);
            verificaChaveDocumento(proc.Get_NFe().Get_infNFe().Get_Id(), QStringLiteral("NFe"), nChaveAcesso);
        } else {
            const QString versao = procCTe_v200::CteLayoutVersion(doc);
            if (versao != QLatin1String("3.00") && versao != QLatin1String("4.00"))
                recusa(QStringLiteral("layout \"%1\"").arg(versao));
            // Both accepted layouts are read through the CT-e 2.00 view. Where an element's name
            // depends on the layout, the reading has to look for it by name, as
            // carregaCabecalhoCTe does with toma3 and toma03.
            const procCTe_v200::IXMLCteProc proc = procCTe_v200::BindCteProc(doc);
            CNPJEmitente = proc.Get_CTe().Get_infCte().Get_emit().Get_CNPJ();
            const xml::Node documento = proc.Get_CTe();
            verificaDocumentoRecebido(documento.exists() ? documento : raiz);
            verificaChaveDocumento(proc.Get_CTe().Get_infCte().Get_Id(), QStringLiteral("CTe"), nChaveAcesso);
        }
        // The text stored with the invoice is decoded now, so that a file it cannot be is refused before use.
        textoXml();
    } catch (const xml::EIntfCastError &) {
        recusa(QStringLiteral("o elemento raiz é \"%1\" no espaço de nomes \"%2\"").arg(raiz.localName(), raiz.namespaceURI()));
    }
    // Bound only after all checks have passed, so a document that was refused never becomes m_doc.
    vincula(doc);
}

void ImportacaoXml::vincula(const xml::Document &doc)
{
    m_doc = doc;
    m_vinculado = true;
}

// Binds a new view at each call, so it follows whatever vincula stored last. It is meant for a
// document read as NF-e; a CT-e goes through DocXMLCTe.
procNFe_v400::IXMLTNfeProc ImportacaoXml::DocXML() const
{
    return procNFe_v400::BindNfeProc(m_doc);
}

procCTe_v200::IXMLCteProc ImportacaoXml::DocXMLCTe() const
{
    return procCTe_v200::BindCteProc(m_doc);
}

// --- Loading -----------------------------------------------------------------------------------------------

void ImportacaoXml::reinicia()
{
    // Titles of a load are numbered from 1; propoeTitulosRegraTransportadora later restarts the
    // counter at 0 when a category decides the titles.
    m_contadorTitulo = 1;
    DataEmissao.clear();
    vTipoDocumentoXML = nEspecie == QLatin1String("NFE") ? QStringLiteral("NFe") : QStringLiteral("CTe");
    Confere = false;
    // The rows go but the columns and their events stay, which the loading depends on: it appends
    // to these tables without defining them again.
    for (dataset::MemoryDataSet *t : {&RxMemoryData, &RxMDistribuicaoCusto, &RxMemoryOrdemCompra, &RxMemoryBO, &RxMemoryOcAnimais,
                                      &RxMTitulos, &RxMemoryDocRelacionados})
        t->EmptyTable();
}

void ImportacaoXml::CarregaDadosNotaFiscal(const DialogosCarga &dialogos)
{
    if (!m_vinculado)
        throw ErroDocumentoXml(QStringLiteral("Nenhum documento XML foi vinculado à importação."));
    reinicia();
    if (ehNFe())
        carregaCabecalhoNFe();
    else
        carregaCabecalhoCTe();
    // Runs after the header and uses the issuer found by ExecutaWS. On a refusal Confere is still
    // false, so the header fields may be filled while the load does not count as complete.
    if (!carregaParceiro()) {
        core::MessageBox(QStringLiteral("Entidade não cadastrada"), QStringLiteral("Importação XML"), core::MB_OK | core::MB_ICONINFORMATION);
        core::Abort();
    }
    const auto empresa = abre(QStringLiteral("SELECT UF FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                              {{QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
    UfDestinatario = empresa->IsEmpty() ? QString() : empresa->FieldByName(QStringLiteral("UF")).Value().toString();

    // Key 1 lists the advances to leave out of the search. It is emptied first, because entries
    // left from an earlier load would hide advances that can be chosen now.
    LimpaClausulaIn(1);
    nValotTotalNF = numeroXml(ValorTotal).value_or(0);
    carregaAdiantamentos(dialogos);
    const double adiantamentos = retornaTotalAdiantamento();
    // Instalments are built only for what the advances leave. With a total of 1000, advances of
    // 400 go on to the instalments and advances of 1000 leave none to build. A total of 0, which
    // also stands for an absent one, still reads the instalments of the document.
    if (nValotTotalNF == 0 || nValotTotalNF > adiantamentos) {
        if (ehNFe())
            carregaParcelasNFe(adiantamentos);
        else
            carregaParcelasCTe(adiantamentos);
    }
    if (!ehNFe())
        carregaDocumentosReferenciados();
    Confere = true;
}

void ImportacaoXml::carregaCabecalhoNFe()
{
    leCabecalhoNFe(DocXML().Get_NFe().Get_infNFe());
}

// One body serves the three NF-e layouts; the test for dEmi is settled at compile time, so a
// layout without that getter still compiles. Besides the fields it fills, it clears those that
// only a CT-e has, so values of a document loaded before do not remain.
template <class InfNFe>
void ImportacaoXml::leCabecalhoNFe(const InfNFe &inf)
{
    const auto ide = inf.Get_ide();
    const auto tot = inf.Get_total().Get_ICMSTot();
    ChaveAcessoNFe = inf.Get_Id();
    // Layout 2.00 gives the issue date alone (dEmi); the later layouts the date and time (dhEmi).
    if constexpr (requires { ide.Get_dEmi(); })
        DataEmissao = textoDataXml(ide.Get_dEmi());
    else
        DataEmissao = textoDataXml(ide.Get_dhEmi());
    NumeroNota = ide.Get_nNF();
    Serie = ide.Get_serie();
    Especie = ide.Get_mod();
    DespesasAcessorias = tot.Get_vOutro();
    ValorTotal = tot.Get_vNF();
    Descontos = tot.Get_vDesc();
    TotalProdutos = tot.Get_vProd();
    ValorIPINota = tot.Get_vIPI();
    ValorFrete = tot.Get_vFrete();
    SubstituicaoICMS = tot.Get_vST();
    valorServico.clear();
    // The last volume's weights and kind stay.
    PesoBruto.clear();
    // Cleared before the loop, since a document without volumes would otherwise keep the kind and
    // weights of the one loaded before.
    EspVol.clear();
    PesoLiquido.clear();
    const auto transp = inf.Get_transp();
    for (const auto &vol : transp.Get_vol()) {
        PesoBruto = vol.Get_pesoB();
        EspVol = vol.Get_esp();
        PesoLiquido = vol.Get_pesoL();
    }
    PlacaTransporte = transp.Get_veicTransp().Get_placa();
    UFTransportadora = transp.Get_transporta().Get_UF();
    cMunicipioOrigem.clear();
    cMunicipioDestino.clear();
}

// The template is defined in this source only, so the layouts used elsewhere need these explicit
// instantiations. A further layout needs its own line here or the program will not link.
template void ImportacaoXml::leCabecalhoNFe(const procNFe_v400::TXMLInfNFe &);
template void ImportacaoXml::leCabecalhoNFe(const procNFe_v310::TXMLInfNFe &);
template void ImportacaoXml::leCabecalhoNFe(const procNFe_v200::TXMLInfNFe &);

void ImportacaoXml::carregaCabecalhoCTe()
{
    const auto inf = DocXMLCTe().Get_CTe().Get_infCte();
    const auto ide = inf.Get_ide();
    const QString id = inf.Get_Id();
    // The Id of a CT-e is "CTe" and 44 digits, 47 characters, and mid(3) leaves the bare key. An
    // Id of another length is kept whole. leCabecalhoNFe, in contrast, stores the Id together with
    // its prefix.
    ChaveAcessoNFe = id.size() == 47 ? id.mid(3) : id;
    DataEmissao = textoDataXml(ide.Get_dhEmi());
    NumeroNota = ide.Get_nCT();
    Serie = ide.Get_serie();
    Especie = QStringLiteral("57");
    ValorTotal = valorServico = inf.Get_vPrest().Get_vTPrest();
    cMunicipioOrigem = ide.Get_cMunIni();
    cMunicipioDestino = ide.Get_cMunFim();
    // A CT-e has none of these values. They become "0" and not empty, so numeroXml reads them as
    // zero and not as absent.
    for (QString *zero : {&DespesasAcessorias, &Descontos, &TotalProdutos, &ValorIPINota, &ValorFrete, &SubstituicaoICMS, &PesoBruto, &EspVol,
                          &PesoLiquido})
        *zero = QStringLiteral("0");
    PlacaTransporte.clear();
    UFTransportadora.clear();
    // The service taker: layout 3.00 and 4.00 name the role group toma3, layout 2.00 toma03; toma4 is a
    // party of its own.
    TomadorServico.clear();
    CNPJTomador.clear();
    // The role is looked up under both names, and whichever group exists is read. CNPJTomador
    // stays empty in this case, because the group gives only the role and the party is described
    // elsewhere in the document.
    for (const char *grupo : {"toma3", "toma03"})
        if (ide.hasChild(grupo))
            TomadorServico = ide.child(grupo).childText("toma");
    // With toma4 the taker is identified in the group itself, by CNPJ or, without one, by CPF. It
    // is read last, so it prevails over a role found above.
    if (ide.hasChild("toma4")) {
        const auto toma4 = ide.Get_toma4();
        TomadorServico = toma4.Get_toma();
        CNPJTomador = toma4.hasChild("CNPJ") ? toma4.Get_CNPJ() : toma4.Get_CPF();
    }
    leIcmsCTe();
}

void ImportacaoXml::leIcmsCTe()
{
    // Each group fills only some of these fields, so all are cleared first; values of a previous
    // document would otherwise mix with those of this one.
    for (QString *t : {&GrupoICMSCTe, &CstICMS, &BaseICMS, &AliquotaICMS, &ValorICMS, &AliquotaICMSReducao, &BaseICMSST, &AliquotaICMSST,
                       &ValorICMSST})
        t->clear();
    const xml::Node icms = DocXMLCTe().Get_CTe().Get_infCte().Get_imp().Get_ICMS();
    // The situation group the document carries, whichever it is (the layout allows exactly one).
    for (xml::Node g = icms.firstChild(); !g.isNull() && g.exists(); g = g.nextSibling()) {
        if (!g.isElement())
            continue;
        GrupoICMSCTe = g.localName();
        CstICMS = g.childText("CST");
        // The element names depend on the group: ICMSOutraUF has its own suffix, ICMS60 brings
        // amounts already withheld, which go to the ST fields and leave the ordinary ones empty,
        // and the other groups share the common names.
        if (GrupoICMSCTe == QLatin1String("ICMSOutraUF")) {
            BaseICMS = g.childText("vBCOutraUF");
            AliquotaICMS = g.childText("pICMSOutraUF");
            ValorICMS = g.childText("vICMSOutraUF");
            AliquotaICMSReducao = g.childText("pRedBCOutraUF");
        } else if (GrupoICMSCTe == QLatin1String("ICMS60")) {
            BaseICMSST = g.childText("vBCSTRet");
            AliquotaICMSST = g.childText("pICMSSTRet");
            ValorICMSST = g.childText("vICMSSTRet");
        } else {
            BaseICMS = g.childText("vBC");
            AliquotaICMS = g.childText("pICMS");
            ValorICMS = g.childText("vICMS");
            AliquotaICMSReducao = g.childText("pRedBC");
        }
        // Stops at the first element, so a later sibling cannot overwrite the fields. Nodes that
        // are not elements, such as line breaks between tags, were skipped above.
        break;
    }
}

bool ImportacaoXml::carregaParceiro()
{
    // A codigo_fornecedor other than 0 selects the partner by that code, and only 0 searches by
    // the issuer's CNPJ or CPF. The outer joins also find an entity that is not registered as
    // supplier or client. Simples Nacional (2) takes precedence over final consumer (1) in the
    // client's classification. If several rows match, the first in the given order is used.
    const QString sql = QStringLiteral(
        "SELECT E.ID_ENTIDADE, E.NOME, E.UF, E.CODIGO_ENTIDADE, F.CODIGO_FORNECEDOR, "
        "       COALESCE(F.NATUREZA_ESTABELECIMENTO, '0') NATUREZA_ESTABELECIMENTO, "
        "       CASE WHEN COALESCE(E.SIMPLES_NACIONAL, 0) = 1 THEN 2 WHEN COALESCE(C.CONSUMIDOR_FINAL, 0) = 1 THEN 1 ELSE 0 END ENQUADRAMENTO_CLIENTE, "
        "       CASE WHEN COALESCE(E.SIMPLES_NACIONAL, 0) = 1 THEN 2 ELSE 0 END ENQUADRAMENTO_FORNECEDOR "
        "  FROM KORVA_VEN.ENTIDADE E "
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.ID_ENTIDADE = E.ID_ENTIDADE "
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE "
        " WHERE (:CODIGO_FORNECEDOR <> 0 AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR) "
        "    OR (:CODIGO_FORNECEDOR = 0 AND E.CPF_CNPJ = :CNPJ) "
        " ORDER BY E.ID_ENTIDADE, F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE");
    const auto q = abre(sql, {{QStringLiteral("CODIGO_FORNECEDOR"), codigo_fornecedor}, {QStringLiteral("CNPJ"), CNPJEmitente}});
    if (q->IsEmpty())
        return false;
    auto v = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c)).Value(); };
    // Also overwrites codigo_fornecedor, the search key itself. Once it holds a code other than 0,
    // another load with the same model finds the partner by that code and not by the issuer,
    // unless the caller sets it back to 0.
    codFornec = codFornecNf = codigo_fornecedor = numero(v("CODIGO_FORNECEDOR"));
    IdEntidade = numero(v("ID_ENTIDADE"));
    UF = v("UF").toString();
    NomeParceiro = v("NOME").toString();
    NaturezaEstabelecimento = v("NATUREZA_ESTABELECIMENTO").toInt();
    EnquadramentoCliente = v("ENQUADRAMENTO_CLIENTE").toInt();
    EnquadramentoFornecedor = v("ENQUADRAMENTO_FORNECEDOR").toInt();
    // The index is the 0, 1 or 2 produced by the CASE expressions of the query, so the order of
    // the names must follow them. Another value would leave the earlier description in place.
    auto descricao = [](int e, QString &texto) {
        static const QString nomes[] = {QStringLiteral("Nulo"), QStringLiteral("Consumidor"), QStringLiteral("Simples Nacional")};
        if (e >= 0 && e <= 2)
            texto = nomes[e];
    };
    descricao(EnquadramentoCliente, EnquadramentoClienteDescricao);
    descricao(EnquadramentoFornecedor, EnquadramentoFornecedorDescricao);
    return true;
}

// --- Titles ------------------------------------------------------------------------------------------------

double ImportacaoXml::retornaTotalAdiantamento() const
{
    // Sums the amounts as entered in the rows, already limited to the invoice total by
    // adicionaAdiantamento, and not the open amounts of the advances.
    double total = 0;
    const dataset::Field &adiantamento = RxMTitulos.FieldByName(QStringLiteral("Adiantamento"));
    const dataset::Field &valor = RxMTitulos.FieldByName(QStringLiteral("Valor"));
    for (int row = 0; row < RxMTitulos.RecordCount(); ++row)
        if (RxMTitulos.valueAt(row, adiantamento).toInt() == 1)
            total += RxMTitulos.valueAt(row, valor).toDouble();
    return total;
}

bool ImportacaoXml::insereTitulo()
{
    // Titles of an NF-e come from the document, and titles made by a carrier's rule are locked
    // through titulosEditaveis; in both cases nothing is inserted and false is returned.
    if (ehNFe() || !titulosEditaveis)
        return false;
    RxMTitulos.Append();
    try {
        RxMTitulos.FieldByName(QStringLiteral("Valor")).SetValue(0.0);
        RxMTitulos.FieldByName(QStringLiteral("NumeroDuplicata")).SetValue(QStringLiteral("0"));
        RxMTitulos.FieldByName(QStringLiteral("Aprovado")).SetValue(0);
        RxMTitulos.FieldByName(QStringLiteral("DataVencimento")).SetValue(QDate::fromString(DataEmissao, QStringLiteral("dd/MM/yyyy")));
        // The supplier goes in before the name: setting it triggers the change event, which writes
        // the register's name into RazaoSocial, and the next line replaces that with the
        // partner's. An unknown supplier raises an error inside the event, and the catch below
        // removes the unfinished row.
        defineFornecedorTitulo(codFornec);
        RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetValue(NomeParceiro);
        RxMTitulos.Post();
    } catch (...) {
        RxMTitulos.Cancel();
        throw;
    }
    return true;
}

bool ImportacaoXml::excluiTitulo()
{
    if (ehNFe() || !titulosEditaveis || RxMTitulos.IsEmpty())
        return false;
    // Deletes the row the table stands on, so the caller has to position it first.
    RxMTitulos.Delete();
    return true;
}

void ImportacaoXml::defineFornecedorTitulo(double fornecedor)
{
    RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).SetValue(fornecedor); // its change event reads the name
}

void ImportacaoXml::fornecedorTituloAlterado(const dataset::Field &fornecedor)
{
    // A cleared supplier is accepted without a query, which lets the clerk empty the field; the
    // name then stays as it was.
    if (fornecedor.Value().isNull() || fornecedor.AsString().trimmed().isEmpty())
        return;
    const auto q = abre(QStringLiteral("SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR"),
                        {{QStringLiteral("CODIGO_FORNECEDOR"), fornecedor.Value().toDouble()}});
    if (q->IsEmpty())
        throw core::Error(QStringLiteral("Fornecedor não existe!"));
    RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetValue(q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value());
}

void ImportacaoXml::novoTitulo(std::optional<double> valor, const QString &numero, const QDate &vencimento, bool aprovado,
                              const std::optional<QString> &razaoSocial)
{
    RxMTitulos.Append();
    try {
        // Without a value the field stays null instead of becoming 0, so an amount the document
        // does not give remains visibly open for the clerk.
        if (valor)
            RxMTitulos.FieldByName(QStringLiteral("Valor")).SetValue(*valor);
        RxMTitulos.FieldByName(QStringLiteral("NumeroDuplicata")).SetValue(numero.left(7));
        RxMTitulos.FieldByName(QStringLiteral("DataVencimento")).SetValue(vencimento);
        RxMTitulos.FieldByName(QStringLiteral("Aprovado")).SetValue(aprovado ? 1 : 0);
        defineFornecedorTitulo(codFornec);
        // Must come after the supplier, whose change event has just written the register's name.
        // An empty razaoSocial is still a given name and is stored as such; only an absent one
        // falls back to the partner.
        RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetValue(razaoSocial ? *razaoSocial : NomeParceiro);
        RxMTitulos.FieldByName(QStringLiteral("Sequencial")).SetValue(m_contadorTitulo++);
        RxMTitulos.Post();
    } catch (...) {
        RxMTitulos.Cancel();
        throw;
    }
}

// Lists the advances and contract titles that still have something open. The open amount is the
// value less payments, compensation and refunds: 1000 with 300 paid and 200 compensated leaves
// 500. Titles listed under key 1 of KORVA.CLAUSULA_IN are left out, so one taken by
// adicionaAdiantamento is not offered again while its entry stands.
std::vector<ImportacaoXml::TituloAdiantamento> ImportacaoXml::titulosAdiantamento() const
{
    // /*PRG 1766*/ The supplier group: the suppliers of the CNPJ, those sharing its head office, the head
    // office itself and the branches of the CNPJ. The companies: the company, its head offices and their
    // branches.
    const QString sql = QStringLiteral(
        "/*PRG 1766*/ SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO, T.DATA_VENCIMENTO, "
        "       T.VALOR, T.VALOR - COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
        "                                     WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) "
        "                    - COALESCE(A.VALOR_COMPENSADO, 0) - COALESCE(A.VALOR_RESSARCIMENTO, 0) VALOR_ABERTO, "
        "       T.DATA_BAIXA, T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, "
        "       CASE WHEN T.SITUACAO_APROVACAO = 'A' THEN 1 ELSE 0 END SITUACAO_APROVACAO, "
        "       CASE WHEN COALESCE(A.ANO_ORDEM_COMPRA, 0) <> 0 AND COALESCE(A.NUMERO_ORDEM_COMPRA, 0) <> 0 "
        "            THEN CAST(A.ANO_ORDEM_COMPRA AS VARCHAR(4)) || '/' || CAST(A.NUMERO_ORDEM_COMPRA AS VARCHAR(10)) END OC, "
        "       A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA, "
        "       CASE T.ORIGEM WHEN 'T' THEN 'Contratos' WHEN 'A' THEN 'Adiantamento' END DESCRICAO_ORIGEM, "
        "       COALESCE((SELECT SUM(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER)) "
        "                   FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO R WHERE R.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR), 0) "
        "           RESSARCIMENTO_ABERTO "
        "  FROM KORVA_FIN.TITULO_PAGAR T "
        "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
        "  LEFT JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR A ON A.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR "
        " WHERE T.ORIGEM IN ('A', 'T') "
        "   AND T.SEQUENCIAL_TITULO_PAGAR NOT IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1 AND C.NUMERO IS NOT NULL) "
        "   AND %1 "
        "   AND (T.SEQUENCIAL_NOTA_ENTRADA IS NULL "
        "        OR T.VALOR > COALESCE((SELECT SUM(V.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA V "
        "                               WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0) + COALESCE(A.VALOR_RESSARCIMENTO, 0)) "
        "   AND (T.CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "        OR T.CODIGO_EMPRESA IN (SELECT L.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL L WHERE L.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA) "
        "        OR T.CODIGO_EMPRESA IN (SELECT L.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL L WHERE L.CODIGO_EMPRESA = :CODIGO_EMPRESA "
        "                                   OR L.CODIGO_EMPRESA IN (SELECT M.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL M WHERE M.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))) "
        " ORDER BY A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA, T.SEQUENCIAL_TITULO_PAGAR")
                            .arg(internal::condicaoGrupoFornecedor(QStringLiteral("F"), QStringLiteral("CGC_FORNECEDOR")));
    // The statement excludes null numbers from the key list for a reason: in SQL, NOT IN over a
    // list containing a null is never true, so a single null entry would make the whole search
    // come back empty.
    const auto q = abre(sql, {{QStringLiteral("CGC_FORNECEDOR"), CNPJEmitente}, {QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
    std::vector<TituloAdiantamento> titulos;
    for (q->First(); !q->Eof(); q->Next()) {
        auto v = [&](const char *c) { return q->FieldByName(QString::fromLatin1(c)).Value(); };
        TituloAdiantamento t;
        // Rounded before the comparison, so a remainder below half a cent becomes 0 and the title
        // is skipped instead of being offered with nothing to use.
        t.valorAberto = formats::RoundHalfEven(numero(v("VALOR_ABERTO")), 2);
        if (t.valorAberto <= 0)
            continue;
        t.codigoEmpresa = numero(v("CODIGO_EMPRESA"));
        t.sequencial = numero(v("SEQUENCIAL_TITULO_PAGAR"));
        t.valor = numero(v("VALOR"));
        t.codigoFornecedor = numero(v("CODIGO_FORNECEDOR"));
        t.numeroTitulo = v("NUMERO_TITULO").toString();
        t.razaoSocialFornecedor = v("RAZAO_SOCIAL_FORNECEDOR").toString();
        t.oc = v("OC").toString();
        t.descricaoOrigem = v("DESCRICAO_ORIGEM").toString();
        t.ressarcimentoAberto = numero(v("RESSARCIMENTO_ABERTO"));
        t.emissao = v("DATA_EMISSAO").toDate();
        t.vencimento = v("DATA_VENCIMENTO").toDate();
        // Left unset for a title not yet settled, which is what adicionaAdiantamento tests before
        // accepting it.
        if (!v("DATA_BAIXA").isNull())
            t.baixa = v("DATA_BAIXA").toDate();
        t.situacaoAprovacao = v("SITUACAO_APROVACAO").toInt();
        titulos.push_back(t);
    }
    return titulos;
}

void ImportacaoXml::adicionaAdiantamento(const TituloAdiantamento &t, double valorTotal)
{
    // Tested before the row is appended, so a refusal leaves the table untouched. Callers catch
    // this error and show its text.
    if (!t.baixa)
        throw core::Error(QStringLiteral("O adiantamento não está liquidado! Efetue a liquidação deste título (") + t.numeroTitulo
                          + QStringLiteral(") para poder inclui-lo nos Vencimentos desta Nota!"));
    RxMTitulos.Append();
    try {
        // Takes no more than the invoice needs: an advance with 500 open on an invoice of 300
        // enters with 300, one with 200 open enters with 200.
        RxMTitulos.FieldByName(QStringLiteral("Valor")).SetValue(t.valorAberto > valorTotal ? valorTotal : t.valorAberto);
        RxMTitulos.FieldByName(QStringLiteral("NumeroDuplicata")).SetValue(t.numeroTitulo.left(7));
        RxMTitulos.FieldByName(QStringLiteral("DataVencimento")).SetValue(t.vencimento);
        defineFornecedorTitulo(t.codigoFornecedor);
        RxMTitulos.FieldByName(QStringLiteral("RazaoSocial")).SetValue(t.razaoSocialFornecedor);
        RxMTitulos.FieldByName(QStringLiteral("Sequencial")).SetValue(t.sequencial);
        RxMTitulos.FieldByName(QStringLiteral("Aprovado")).SetValue(t.situacaoAprovacao);
        // Identifies the advance behind the row. adicionaNoVencimento compares this column to
        // avoid adding the same title twice.
        RxMTitulos.FieldByName(QStringLiteral("SequencialTitulo")).SetValue(t.sequencial);
        RxMTitulos.FieldByName(QStringLiteral("Adiantamento")).SetValue(1);
        RxMTitulos.Post();
    } catch (...) {
        RxMTitulos.Cancel();
        throw;
    }
    // Recorded only after the post succeeded, so an advance whose row failed remains available to
    // the search.
    InsereClausulaIn(1, t.sequencial);
}

bool ImportacaoXml::selecaoAdiantamentosAceita(const std::vector<TituloAdiantamento> &selecionados, double rVALOR_TOTAL) const
{
    if (selecionados.empty()) {
        core::MessageDlg(QStringLiteral("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"), core::mtError, core::mbOK);
        return false;
    }
    // The sum is checked only for several titles. A single advance larger than the invoice is
    // accepted because adicionaAdiantamento limits it: 1200 open on a total of 1000 enters as
    // 1000. Two of 600 and 500 on the same total are refused, since each would fit alone but not
    // together.
    if (selecionados.size() > 1) {
        double soma = 0;
        for (const TituloAdiantamento &t : selecionados)
            soma += t.valorAberto;
        if (rVALOR_TOTAL == 0) {
            core::MessageDlg(QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!"), core::mtWarning, core::mbOK);
            return false;
        }
        // Both sides are rounded to cents, otherwise the binary remainder of a sum could refuse
        // advances that match the total exactly.
        if (formats::RoundHalfEven(soma, 2) > formats::RoundHalfEven(rVALOR_TOTAL, 2)) {
            core::MessageDlg(QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da nota!"),
                             core::mtWarning, core::mbOK);
            return false;
        }
    }
    return true;
}

int ImportacaoXml::adicionaNoVencimento(const std::vector<TituloAdiantamento> &selecionados, double rVALOR_TOTAL)
{
    if (!selecaoAdiantamentosAceita(selecionados, rVALOR_TOTAL))
        return 0;
    // The list of excluded titles starts again with this selection. Advances added earlier are not
    // put back in it; the comparison with the rows below is what keeps them from being added
    // twice.
    LimpaClausulaIn(1);
    int adicionados = 0;
    const dataset::Field &sequencial = RxMTitulos.FieldByName(QStringLiteral("SequencialTitulo"));
    for (const TituloAdiantamento &t : selecionados) {
        bool presente = false;
        for (int row = 0; row < RxMTitulos.RecordCount() && !presente; ++row)
            presente = RxMTitulos.valueAt(row, sequencial).toDouble() == t.sequencial;
        if (presente)
            continue;
        try {
            adicionaAdiantamento(t, rVALOR_TOTAL);
        } catch (const core::Error &e) {
            core::MessageDlg(e.message(), core::mtError, core::mbOK);
            // Stops at the first refused advance. Those added before it stay in the table, and the
            // count returned tells the caller how many there were.
            return adicionados;
        }
        ++adicionados;
    }
    return adicionados;
}

void ImportacaoXml::carregaAdiantamentos(const DialogosCarga &dialogos)
{
    // No advance asks nothing, exactly one is offered directly, and several go to a picker. The
    // picker is a callback from the caller, so the model itself needs no window; if none is set,
    // answering yes adds nothing.
    const std::vector<TituloAdiantamento> titulos = titulosAdiantamento();
    if (titulos.size() == 1) {
        if (core::MessageDlg(QStringLiteral("Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja adicionar esse título na Nota Entrada?"),
                             core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo)
            == core::mrYes) {
            // Works on a copy, because the supplier and the name are changed for the row while the
            // list stays as the query returned it.
            TituloAdiantamento t = titulos.front();
            // The advance is the issuer's: its row carries the document's supplier and partner name.
            t.codigoFornecedor = codFornec;
            t.razaoSocialFornecedor = NomeParceiro;
            // An advance not settled is refused as the picker refuses it; the load goes on without it, so the
            // document's own instalments are built and the save checks them.
            try {
                adicionaAdiantamento(t, nValotTotalNF);
            } catch (const core::Error &e) {
                core::MessageDlg(e.message(), core::mtError, core::mbOK);
            }
        }
    } else if (titulos.size() > 1) {
        if (core::MessageDlg(QStringLiteral("Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos para adicionar na Nota Entrada?"),
                             core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo)
                == core::mrYes
            && dialogos.seletorAdiantamentos)
            dialogos.seletorAdiantamentos(*this);
    }
}

void ImportacaoXml::carregaParcelasNFe(double adiantamentos)
{
    // The advances are taken once, from the earliest instalments on.
    double restante = adiantamentos;
    const xml::Node cobr = DocXML().Get_NFe().Get_infNFe().Get_cobr();
    for (xml::Node dup = cobr.child("dup"); dup.exists(); dup = dup.nextSibling()) {
        // nextSibling returns whatever follows in the group, line breaks included, so nodes that
        // are not a dup are filtered out here.
        if (!dup.isElement() || dup.localName() != QLatin1String("dup"))
            continue;
        const std::optional<double> vDup = numeroXml(dup.childText("vDup"));
        // Read before the amount is looked at, so a missing or invalid due date raises an error
        // even for an instalment the advances would cover completely.
        const QDate vencimento = dataXml(dup.childText("dVenc"));
        double valor = vDup.value_or(0);
        // Advances of 150 against three instalments of 100 take 100 from the first, which
        // disappears, and 50 from the second, which stays with 50; the third keeps its 100.
        const double abatido = std::min(restante, valor);
        restante -= abatido;
        valor = formats::RoundHalfEven(valor - abatido, 2);
        // Only an instalment that states its value is dropped for having nothing left. One without
        // vDup is kept as a row of 0.
        if (vDup && valor <= 0)
            continue;
        novoTitulo(valor, dup.childText("nDup"), vencimento, false);
    }
}

ImportacaoXml::RegraTransportadora ImportacaoXml::regraTransportadora() const
{
    // Before a category is chosen the value is null and 0 is bound in its place, so the query
    // always gets a number.
    const double seqCategoria = SeqCategoriaEntrada.isNull() ? 0.0 : SeqCategoriaEntrada.toDouble();
    const auto q = abre(QStringLiteral(
                            "SELECT CASE WHEN COALESCE(CAT.FRETE, 0) = 1 AND COALESCE(T.ID_TRANSP_PARAMETROS_REGRAS, 0) > 0 "
                            "             AND COALESCE(CFG.UTILIZA_FECHAMENTO_FIN_FRETE, 0) = 1 THEN 1 ELSE 0 END GERA_TITULO_FRETE_AUTO, "
                            "       P.NUMERO, P.PERCENTUAL, P.DIAS_VENCIMENTO, T.RAZAO_SOCIAL "
                            "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT "
                            "  JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR "
                            "  CROSS JOIN KORVA.CONFIG_KORVA CFG "
                            "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = F.ID_ENTIDADE "
                            "  LEFT JOIN KORVA_VEN.TRANSP_PARAMETROS_PARCELAS P ON P.ID_TRANSP_PARAMETROS_REGRAS = T.ID_TRANSP_PARAMETROS_REGRAS "
                            " WHERE CAT.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA "
                            " ORDER BY P.NUMERO"),
                        {{QStringLiteral("CODIGO_FORNECEDOR"), codFornec}, {QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"), seqCategoria}});
    RegraTransportadora r;
    if (q->IsEmpty())
        return r;
    // Title generation by rule needs all three conditions of the CASE: a freight category, a
    // carrier with a rule, and the setting switched on. Flag and name are the same on each row, so
    // the first one suffices; the rows differ only in the instalment.
    r.automatico = q->FieldByName(QStringLiteral("GERA_TITULO_FRETE_AUTO")).Value().toInt() == 1;
    r.razaoSocial = q->FieldByName(QStringLiteral("RAZAO_SOCIAL")).Value().toString();
    // A carrier without instalments still yields one row, with a null NUMERO from the outer join,
    // and that row must not become an instalment. The order by NUMERO carries over to the vector,
    // as parcelasTransportadora requires.
    for (q->First(); !q->Eof(); q->Next())
        if (!q->FieldByName(QStringLiteral("NUMERO")).IsNull())
            r.parcelas.push_back({q->FieldByName(QStringLiteral("NUMERO")).Value().toInt(), numero(q->FieldByName(QStringLiteral("PERCENTUAL")).Value()),
                                  q->FieldByName(QStringLiteral("DIAS_VENCIMENTO")).Value().toInt()});
    return r;
}

bool ImportacaoXml::propoeTitulosRegraTransportadora(QString &razaoSocial)
{
    const RegraTransportadora regra = regraTransportadora();
    // Every title goes, the advances too: the category decides the titles afresh, counted from 0 and named
    // after the carrier.
    titulosEditaveis = true;
    RxMTitulos.EmptyTable();
    m_contadorTitulo = 0;
    // Handed out before the test below, because the caller also needs the carrier's name when no
    // rule applies, to name the titles of the billing group.
    razaoSocial = regra.razaoSocial;
    if (!regra.automatico)
        return false;
    // Locks insereTitulo and excluiTitulo: the titles now follow the carrier's rule and not the
    // clerk's typing.
    titulosEditaveis = false;
    const QDate emissao = dataXml(DocXMLCTe().Get_CTe().Get_infCte().Get_ide().Get_dhEmi());
    // Splits the full total with nothing deducted, since the advances were removed with the other
    // rows above. carregaParcelasCTe, which keeps them, subtracts them first.
    for (const ParcelaFrete &p : parcelasTransportadora(numeroXml(ValorTotal).value_or(0), regra.parcelas, emissao))
        novoTitulo(p.valor, NumeroNota, p.vencimento, p.aprovado, regra.razaoSocial);
    return true;
}

void ImportacaoXml::geraTitulosAutomaticos()
{
    if (ehNFe())
        return;
    QString razaoSocial;
    if (propoeTitulosRegraTransportadora(razaoSocial))
        return;
    // Without the carrier's rule the billing group gives the titles as the load gives them (its instalments,
    // else the invoice), named after the carrier; an invoice without its original amount leaves the amount
    // for the clerk to type.
    carregaCobrancaCTe(0, razaoSocial, false);
}

void ImportacaoXml::carregaParcelasCTe(double adiantamentos)
{
    const QDate emissao = dataXml(DocXMLCTe().Get_CTe().Get_infCte().Get_ide().Get_dhEmi());
    const RegraTransportadora regra = regraTransportadora();
    titulosEditaveis = true;
    if (regra.automatico) {
        titulosEditaveis = false;
        // The advances come off before the split, so they lower the instalments in proportion: a
        // total of 1000 with 400 advanced divides 600 by the rule.
        const double base = numeroXml(ValorTotal).value_or(0) - adiantamentos;
        for (const ParcelaFrete &p : parcelasTransportadora(base, regra.parcelas, emissao))
            novoTitulo(p.valor, NumeroNota, p.vencimento, p.aprovado);
        return;
    }
    carregaCobrancaCTe(adiantamentos, std::nullopt, true);
}

void ImportacaoXml::carregaCobrancaCTe(double adiantamentos, const std::optional<QString> &razaoSocial, bool componenteSemOriginal)
{
    const QDate emissao = dataXml(DocXMLCTe().Get_CTe().Get_infCte().Get_ide().Get_dhEmi());
    const auto inf = DocXMLCTe().Get_CTe().Get_infCte();
    const xml::Node cobr = inf.Get_infCTeNorm().Get_cobr();
    // A CT-e without billing data gets no title from here; the table stays as the caller left it.
    if (!cobr.hasChild("fat") && !cobr.hasChild("dup"))
        return;
    // One row per dup from its own number, due date and value; without dup one row from fat (its original
    // value, else the first service component).
    double restante = adiantamentos;
    bool algumaDup = false;
    for (xml::Node dup = cobr.child("dup"); dup.exists(); dup = dup.nextSibling()) {
        if (!dup.isElement() || dup.localName() != QLatin1String("dup"))
            continue;
        // Set before the amount is examined. If the advances cover all the dups, no row results,
        // and the invoice must still not be billed again through fat.
        algumaDup = true;
        const double vDup = numeroXml(dup.childText("vDup")).value_or(0);
        // Uses up the advances from the first dup on, in the same way as carregaParcelasNFe, and
        // drops an instalment with nothing left.
        const double abatido = std::min(restante, vDup);
        restante -= abatido;
        const double valor = formats::RoundHalfEven(vDup - abatido, 2);
        if (valor <= 0)
            continue;
        const QString dVenc = dup.childText("dVenc");
        // A dup may lack its own number or date. The document number and the issue date then stand
        // in, where dataXml would raise an error on the empty date.
        novoTitulo(valor, dup.childText("nDup").isEmpty() ? NumeroNota : dup.childText("nDup"), dVenc.isEmpty() ? emissao : dataXml(dVenc), false,
                   razaoSocial);
    }
    if (algumaDup)
        return;
    const xml::Node fat = cobr.child("fat");
    std::optional<double> valor = numeroXml(fat.childText("vOrig"));
    // Without an original amount the first service component's; a document without components leaves the
    // amount empty for the clerk to type.
    const auto componentes = inf.Get_vPrest().Get_Comp();
    // This fallback is allowed at the load only. geraTitulosAutomaticos passes false, so there the
    // amount stays open.
    if (!valor && componenteSemOriginal && componentes.count() > 0)
        valor = numeroXml(componentes.Get_Item(0).Get_vComp());
    // The single title takes the whole of the advances at once: an original amount of 500 with 200
    // advanced gives 300. An absent amount is passed on as absent and not as 0.
    novoTitulo(valor ? std::optional<double>(formats::RoundHalfEven(*valor - adiantamentos, 2)) : std::nullopt, NumeroNota, emissao, false,
               razaoSocial);
}

void ImportacaoXml::carregaDocumentosReferenciados()
{
    RxMemoryDocRelacionados.EmptyTable();
    struct Chave
    {
        QString chave;
        QString especie;
    };
    // Keys are gathered from both sources before any query, so NF-e and complemented CT-es share
    // one loop; the species is kept only for documents the database does not know.
    std::vector<Chave> chaves;
    const auto inf = DocXMLCTe().Get_CTe().Get_infCte();
    for (const auto &nfe : inf.Get_infCTeNorm().Get_infDoc().Get_infNFe())
        chaves.push_back({nfe.Get_chave(), QStringLiteral("NFe")});
    // Every complemented CT-e (layout 4.00 repeats the group).
    for (xml::Node comp = inf.child("infCteComp"); comp.exists(); comp = comp.nextSibling())
        if (comp.isElement() && comp.localName() == QLatin1String("infCteComp") && comp.hasChild("chCTe"))
            chaves.push_back({comp.childText("chCTe"), QStringLiteral("CTe")});

    for (const Chave &c : chaves) {
        // Looks up each key for the current company through a statement shared with other code.
        // Only the first row of the answer is used.
        const auto q = abre(internal::sqlNotaEntradaSaidaPorChave(),
                            {{QStringLiteral("CHAVE_ACESSO"), c.chave}, {QStringLiteral("CODIGO_EMPRESA"), CodigoEmpresa}});
        auto &t = RxMemoryDocRelacionados;
        t.Append();
        auto set = [&](const char *campo, const QVariant &v) { t.FieldByName(QString::fromLatin1(campo)).SetValue(v); };
        set("chaveacesso", c.chave);
        // A document found fills the row from the database. For one not found the key itself
        // supplies what it can by position: characters 20-21 the model, 22-24 the series and 25-33
        // the number, so "000001234" becomes 1234 while a series "001" stays text.
        // NotaNaoEncontrada tells the two cases apart.
        if (!q->IsEmpty()) {
            auto v = [&](const char *col) { return q->FieldByName(QString::fromLatin1(col)).Value(); };
            // A null or invalid date becomes an empty text, so the column never shows a
            // half-formed date.
            const QDate emissao = v("DATA_EMISSAO").toDate();
            set("DataEmissao", emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy")) : QString());
            set("serie", v("SERIE"));
            set("Nota", v("DOCUMENTO"));
            set("Mod", v("CODIGO_MODELO_DOCUMENTO"));
            set("Valor", v("VALOR_TOTAL").isNull() ? QString() : QLocale::c().toString(v("VALOR_TOTAL").toDouble(), 'f', 2));
            set("especie", v("ESPECIE"));
            set("sequencial_nota", v("SEQUENCIAL_NOTA"));
            set("tipo_doc", v("TIPO_DOC"));
            set("situacao", v("SITUACAO"));
            set("NotaNaoEncontrada", 0);
        } else {
            set("NotaNaoEncontrada", 1);
            set("serie", c.chave.mid(22, 3));
            set("Nota", c.chave.mid(25, 9).toDouble());
            set("Mod", c.chave.mid(20, 2));
            set("especie", c.especie);
            set("tipo_doc", QStringLiteral("Não Encon."));
            set("sequencial_nota", 0);
        }
        t.Post();
    }
}

} // namespace korva::xml_import
