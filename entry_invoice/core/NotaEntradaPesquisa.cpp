/*
 * Turns the text typed in a list search into an SQL fragment with one bound value, and binds the
 * situation check boxes of the list as S/N parameters. montaCondicao takes the column for the tab
 * and field, checks or strips the text and returns fragment and value; aplicaPesquisa then
 * rebuilds the statement from its original text and binds that value. The enum values serve
 * directly as indexes into the column table and the combo texts, so enum, table and list have to
 * keep one order. The other functions match situation letters and colour names for the rows. The
 * only state kept is constant tables.
 */
#include "entry_invoice/core/NotaEntradaPesquisa.h"

#include "globals/U_KORVA.h"
#include "platform/dataset/Query.h"

#include <QHash>

using namespace korva::globals;

namespace korva::entry_invoice {

using namespace korva;

namespace {

const QString kMarcador = QStringLiteral("/*FILTRO*/");
// Kept without the colon: montaCondicao adds it when writing the fragment, while aplicaPesquisa
// looks the parameter up by the bare name.
const QString kParametro = QStringLiteral("PESQUISA");

// This answer decides three things in montaCondicao: whether the text must parse as a number,
// whether a LIKE casts the column to text, and whether a comparison binds a number.
bool campoNumerico(CampoPesquisa campo)
{
    return campo == CampoPesquisa::Documento || campo == CampoPesquisa::CodigoEmitente;
}

QString apenasDigitos(const QString &texto)
{
    // Keeps ASCII digits only, so "12.345-6" becomes "123456" and a text without digits becomes
    // empty.
    QString out;
    out.reserve(texto.size());
    for (const QChar c : texto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out += c;
    return out;
}

// The number typed: an integer, or a decimal with the comma of pt-BR (or a point). Nothing for any other
// text.
std::optional<QVariant> numero(const QString &texto)
{
    bool ok = false;
    const qlonglong inteiro = texto.toLongLong(&ok);
    // The integer is tried first so that "12" stays an integer; aplicaPesquisa reads the type of
    // the variant to choose between an integer and a float parameter.
    if (ok)
        return QVariant(inteiro);
    // "12,5" becomes "12.5" and is accepted. "1.234,5" becomes "1.234.5" and is refused, and
    // "1.234" is read as a decimal, not as one thousand and some.
    QString decimal = texto;
    decimal.replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = decimal.toDouble(&ok);
    if (ok && qIsFinite(d))
        return QVariant(d);
    return std::nullopt;
}

} // namespace

const QStringList &camposPesquisa()
{
    static const QStringList items = {QStringLiteral("Documento"), QStringLiteral("Chave de Acesso"), QStringLiteral("Código Emitente"),
                                      QStringLiteral("CPF/CNPJ Emitente"), QStringLiteral("Nome Emitente")};
    return items;
}

const QStringList &operadoresPesquisa()
{
    // From "=" on, the texts are more than captions: montaCondicao writes them into the statement
    // as the operator.
    static const QStringList items = {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                      QStringLiteral("="),        QStringLiteral("<"),        QStringLiteral("<="),
                                      QStringLiteral(">"),        QStringLiteral(">="),       QStringLiteral("<>")};
    return items;
}

QString colunaPesquisa(AbaPesquisa aba, CampoPesquisa campo)
{
    // The invoice tab's columns are those of the record query (supplier FO, customer CL with their
    // entities ENF and ENC): the issuer is the supplier when the supplier has a tax number, else the
    // customer.
    static const char *const colunas[3][5] = {
        {"N.NOTA_ENTRADA", "N.CHAVE_ACESSO_NFE", "CASE WHEN FO.CGC IS NULL THEN N.CODIGO_CLIENTE ELSE N.CODIGO_FORNECEDOR END",
         "COALESCE(FO.CGC, CL.CGC)", "CASE WHEN FO.CGC IS NULL THEN CL.RAZAO_SOCIAL ELSE FO.RAZAO_SOCIAL END"},
        {"MDE.NNF", "MDE.CHAVE", "COALESCE(F.CODIGO_FORNECEDOR, C.CODIGO_CLIENTE)", "MDE.CNPJ_EMITENTE", "MDE.NOME_EMITENTE"},
        {"N.NUMERO_DOCUMENTO", "I.CTE_CHAVE_ACESSO", "CASE WHEN F.CGC IS NULL THEN N.CODIGO_CLIENTE ELSE N.CODIGO_FORNECEDOR END", "C.CGC",
         "CASE WHEN F.CGC IS NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END"},
    };
    // Neither index is checked here, so a new tab needs its row and a new field its column in the
    // table.
    return QString::fromLatin1(colunas[int(aba)][int(campo)]);
}

std::optional<CondicaoPesquisa> montaCondicao(AbaPesquisa aba, CampoPesquisa campo, OperadorPesquisa operador, const QString &texto)
{
    QString valor = texto.trimmed();
    // Comes before the number check, so that a blank numeric field means no search instead of a
    // refusal.
    if (valor.isEmpty())
        return std::nullopt;
    std::optional<QVariant> numeroDigitado;
    if (campoNumerico(campo)) {
        // A number is required even for the LIKE operators, although their pattern is built from
        // the text as typed.
        numeroDigitado = numero(valor);
        if (!numeroDigitado)
            throw PesquisaInvalida{QStringLiteral("Conteúdo digitado é inválido para pesquisar o campo \"%1\".")
                                       .arg(camposPesquisa().at(int(campo)))};
    }
    if (campo == CampoPesquisa::ChaveAcesso || campo == CampoPesquisa::CpfCnpjEmitente)
        valor = apenasDigitos(valor);

    const QString coluna = colunaPesquisa(aba, campo);
    const QString parametro = QLatin1Char(':') + kParametro;
    CondicaoPesquisa c;
    switch (operador) {
    case OperadorPesquisa::Contendo:
    case OperadorPesquisa::Iniciado:
    case OperadorPesquisa::Finalizado: {
        // A number column is compared as its text, as the pattern is a text.
        const QString alvo = campoNumerico(campo) ? QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(coluna) : coluna;
        c.sql = QStringLiteral(" AND ") + alvo + QStringLiteral(" LIKE ") + parametro;
        // For "SILVA" the three operators give "%SILVA%", "SILVA%" and "%SILVA".
        const QString percent = QStringLiteral("%");
        if (operador == OperadorPesquisa::Contendo)
            c.valor = QString(percent + valor + percent);
        else if (operador == OperadorPesquisa::Iniciado)
            c.valor = QString(valor + percent);
        else
            c.valor = QString(percent + valor);
        break;
    }
    default:
        c.sql = QStringLiteral(" AND ") + coluna + QLatin1Char(' ') + operadoresPesquisa().at(int(operador)) + QLatin1Char(' ') + parametro;
        // The LIKE branch leaves `numerico` false even for a numeric field, because its column is
        // cast to text and the value is a pattern.
        if (numeroDigitado) {
            c.valor = *numeroDigitado;
            c.numerico = true;
        } else {
            c.valor = valor;
        }
        break;
    }
    // The issuer of an invoice is its supplier or its customer: saying so first lets the database go
    // through the indexes of both codes instead of reading every invoice.
    if (aba == AbaPesquisa::NotasEntrada && campo == CampoPesquisa::CodigoEmitente && operador == OperadorPesquisa::Igual)
        c.sql = QStringLiteral(" AND (N.CODIGO_FORNECEDOR = %1 OR N.CODIGO_CLIENTE = %1)").arg(parametro) + c.sql;
    return c;
}

void aplicaPesquisa(dataset::Query &query, const QString &sqlOriginal, const std::optional<CondicaoPesquisa> &condicao,
                    const QString &outrasCondicoes)
{
    // Starting from the original text on each call keeps the condition of an earlier search from
    // staying in the statement. The query is left closed; opening it is up to the caller.
    query.Close();
    QStringList linhas = sqlOriginal.split(QLatin1Char('\n'));
    SubstituiTextoSQL(linhas, kMarcador, (condicao ? condicao->sql : QString()) + outrasCondicoes);
    query.SQL().Assign(linhas);
    // Without a condition the markers took only `outrasCondicoes`, so this search has no value to
    // bind.
    if (!condicao)
        return;
    dataset::Param &p = query.ParamByName(kParametro);
    // "12" is bound as an integer, "12,5" as a float, and a pattern, key, tax number or name as a
    // string.
    p.SetDataType(condicao->numerico ? (condicao->valor.typeId() == QMetaType::Double ? dataset::ftFloat : dataset::ftInteger)
                                     : dataset::ftString);
    p.SetValue(condicao->valor);
}

const std::array<FiltroSituacao, kFiltrosSituacao> &filtrosSituacao()
{
    // The position is shared: `marcadas` in aplicaSituacoes follows it and filtroDaSituacao
    // returns it. The last letter can differ from the record's: Abertas has A but asks with D,
    // while Divergentes has D and asks with I.
    static const std::array<FiltroSituacao, kFiltrosSituacao> filtros = {{
        {"CkbAbertas", "* Abertas", true, QLatin1Char('A'), "ABERTA", "D"},
        {"CkbAdvertencia", "* Advertências", true, QLatin1Char('V'), "ADVERTENCIA", "V"},
        {"CkbDivergentes", "* Divergentes", true, QLatin1Char('D'), "DIVERGENTE", "I"},
        {"CkbCanceladas", "* Canceladas", false, QLatin1Char('C'), "CANCELADA", "C"},
        {"CkbDenegadas", "* Denegadas", false, QLatin1Char('R'), "DENEGADA", "R"},
        {"CkbFechadas", "* Fechadas", false, QLatin1Char('F'), "FECHADA", "F"},
        {"ChkAgAnalise", "* Ag. Análise", true, QLatin1Char('O'), "AG_ANALISE", "O"},
        {"ChkAnalisado", "* Analisado", true, QLatin1Char('L'), "ANALISADO", "L"},
    }};
    return filtros;
}

void aplicaSituacoes(dataset::Query &query, const std::array<bool, kFiltrosSituacao> &marcadas, bool todas)
{
    for (int i = 0; i < kFiltrosSituacao; ++i) {
        dataset::Param &p = query.ParamByName(QString::fromLatin1(filtrosSituacao()[i].parametro));
        p.SetDataType(dataset::ftString);
        p.SetValue((todas || marcadas[i]) ? QStringLiteral("S") : QStringLiteral("N"));
    }
}

int filtroDaSituacao(const QString &situacao)
{
    // A situation is exactly one letter; this also keeps at(0) away from an empty text.
    if (situacao.size() != 1)
        return -1;
    for (int i = 0; i < kFiltrosSituacao; ++i)
        if (filtrosSituacao()[i].situacao == situacao.at(0))
            return i;
    return -1;
}

QColor corDoNome(const QString &nome)
{
    // The colour constants of the desktop API.
    static const QHash<QString, QColor> constantes = {
        {QStringLiteral("CLBLACK"), QColor(0, 0, 0)},        {QStringLiteral("CLMAROON"), QColor(128, 0, 0)},
        {QStringLiteral("CLGREEN"), QColor(0, 128, 0)},      {QStringLiteral("CLOLIVE"), QColor(128, 128, 0)},
        {QStringLiteral("CLNAVY"), QColor(0, 0, 128)},       {QStringLiteral("CLPURPLE"), QColor(128, 0, 128)},
        {QStringLiteral("CLTEAL"), QColor(0, 128, 128)},     {QStringLiteral("CLGRAY"), QColor(128, 128, 128)},
        {QStringLiteral("CLSILVER"), QColor(192, 192, 192)}, {QStringLiteral("CLRED"), QColor(255, 0, 0)},
        {QStringLiteral("CLLIME"), QColor(0, 255, 0)},       {QStringLiteral("CLYELLOW"), QColor(255, 255, 0)},
        {QStringLiteral("CLBLUE"), QColor(0, 0, 255)},       {QStringLiteral("CLFUCHSIA"), QColor(255, 0, 255)},
        {QStringLiteral("CLAQUA"), QColor(0, 255, 255)},     {QStringLiteral("CLWHITE"), QColor(255, 255, 255)},
    };
    // The table keys are upper case, so "clRed" and " CLRED " both find CLRED.
    const QString n = nome.trimmed();
    if (const auto it = constantes.constFind(n.toUpper()); it != constantes.constEnd())
        return *it;
    if (n.startsWith(QLatin1Char('$'))) {
        bool ok = false;
        const uint bgr = n.mid(1).toUInt(&ok, 16);
        // Red is the lowest byte: "$000000FF" gives (255, 0, 0) and "$00FF0000" gives (0, 0, 255).
        // Text that is not hexadecimal, or a value above $00FFFFFF, ends in black.
        if (ok && bgr <= 0xFFFFFFu)
            return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
        return QColor(Qt::black);
    }
    const QColor c = QColor::fromString(n);
    return c.isValid() ? c : QColor(Qt::black);
}

QString VerificaNotaCancelada(const QString &situacao)
{
    // The text is compared without trimming, and an empty result means the operation may go on;
    // showing the message is left to the caller.
    if (situacao.toUpper() == QLatin1String("CANCELADA"))
        return QStringLiteral("Operação não permitida, a Nota está Cancelada.");
    return QString();
}

} // namespace korva::entry_invoice
