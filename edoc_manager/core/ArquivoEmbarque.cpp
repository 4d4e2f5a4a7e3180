/*
 * Turns a customer's shipping layout and an invoice's data into a text, CSV or JSON file and
 * queues it for e-mail. EnvioArquivoExpedicao checks the customer's layout, has lerDadosExpedicao
 * build and run the query, passes the result to conteudoArquivoExpedicao and stores the bytes as
 * an attachment in the notification tables. The writers pick a column's rule from its description,
 * its mask and whether its database type is numeric, and rest on toCharNumero and toCharData,
 * which follow the database's TO_CHAR masks. The label of the column in hand travels by reference,
 * so a failure can name it.
 */
#include "edoc_manager/core/ArquivoEmbarque.h"

#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/formats/CodePage.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/EditMask.h"
#include "platform/formats/Numbers.h"
#include "platform/formats/Rounding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>

namespace korva::edoc_manager {

namespace db = korva::db;
namespace formats = korva::formats;

namespace {

const QString kCRLF = QStringLiteral("\r\n");

[[noreturn]] void formatoInvalido(const char *tipo, const QString &mascara)
{
    throw core::Exception(QStringLiteral("Formato %1 inválido: %2").arg(QString::fromUtf8(tipo), mascara));
}

} // namespace

// ---- Numbers ---------------------------------------------------------------------------------------

QString toCharNumero(double valor, const QString &mascaraOriginal)
{
    // Upper case lets g, d, s and mi in a mask work like their capitals. Error messages still
    // quote the mask as it was given.
    QString m = mascaraOriginal.toUpper();
    bool fm = false;
    if (m.startsWith(QLatin1String("FM"))) {
        fm = true;
        m = m.mid(2);
    }
    // Measured without FM but with the sign and currency marks still in. An overflow is shown one
    // wider than this, the extra place being the sign's: 1234 under 999 gives ####.
    const int largura = int(m.size());
    bool sinalInicio = false, sinalFim = false, menosFim = false, dolar = false;
    // One sign form is taken off, a leading S first. In a mask such as S999MI the MI stays behind
    // and the loop below refuses it.
    if (m.startsWith(QLatin1Char('S'))) {
        sinalInicio = true;
        m = m.mid(1);
    } else if (m.endsWith(QLatin1String("MI"))) {
        menosFim = true;
        m.chop(2);
    } else if (m.endsWith(QLatin1Char('S'))) {
        sinalFim = true;
        m.chop(1);
    }
    if (m.startsWith(QLatin1Char('$'))) {
        dolar = true;
        m = m.mid(1);
    }
    QString inteira, decimal;
    bool ponto = false;
    // Splits the mask at its decimal point. G is stored as a comma, so the later steps know a
    // single group mark. A group mark before the first digit or after the point is refused, and so
    // is a second point.
    for (const QChar c : m) {
        if (c == QLatin1Char('9') || c == QLatin1Char('0')) {
            (ponto ? decimal : inteira) += c;
        } else if (c == QLatin1Char(',') || c == QLatin1Char('G')) {
            if (ponto || inteira.isEmpty())
                formatoInvalido("numérico", mascaraOriginal);
            inteira += QLatin1Char(',');
        } else if (c == QLatin1Char('.') || c == QLatin1Char('D')) {
            if (ponto)
                formatoInvalido("numérico", mascaraOriginal);
            ponto = true;
        } else {
            formatoInvalido("numérico", mascaraOriginal);
        }
    }
    if (!std::isfinite(valor))
        return QString(largura + 1, QLatin1Char('#'));

    // Rounding comes before the width check because it can add a digit: 999.996 under 999.99
    // becomes 1000.00, whose four integer digits no longer fit three positions. The sign is left
    // out here and decided below.
    const int casas = int(decimal.size());
    const double arredondado = formats::DatabaseRound(std::fabs(valor), casas);
    const QString digitos = QString::number(arredondado, 'f', casas);
    QString digitosInteiros = casas > 0 ? digitos.section(QLatin1Char('.'), 0, 0) : digitos;
    QString digitosDecimais = casas > 0 ? digitos.section(QLatin1Char('.'), 1, 1) : QString();
    // Without its leading zeros, 0.5 has no integer digits at all. Whether a 0 is shown before the
    // point is then up to the mask.
    while (digitosInteiros.startsWith(QLatin1Char('0')))
        digitosInteiros.remove(0, 1);
    const int posicoesInteiras = int(inteira.count(QLatin1Char('9')) + inteira.count(QLatin1Char('0')));
    if (digitosInteiros.size() > posicoesInteiras)
        return QString(largura + 1, QLatin1Char('#'));
    // A negative number that rounds to zero loses its sign: -0.004 with two decimals leaves no
    // integer digit and the decimals 00, so no minus is written.
    const bool negativo = valor < 0 && (!digitosInteiros.isEmpty() || digitosDecimais.count(QLatin1Char('0')) != digitosDecimais.size());

    // The integer positions from the right: the number's digits, then zeros from the leftmost "0" of the
    // mask on, blanks before it; a group separator only between shown digits.
    const int primeiroZero = int(inteira.indexOf(QLatin1Char('0')));
    // One character for each mask character before the point, so positions in corpo and inteira
    // are the same and untouched ones stay blank.
    QString corpo(inteira.size(), QLatin1Char(' '));
    int usados = 0;
    bool algumVisivel = false;
    int ultimaPosicao = -1;
    for (int i = int(inteira.size()) - 1; i >= 0; --i) {
        const QChar c = inteira[i];
        if (c == QLatin1Char(',')) {
            // Under 9,999 the number 1234 has used three digits on reaching the comma and still
            // has one, so the comma is written; 234 has none left and the place stays blank. Under
            // 0,000 the number 5 gives 0,005, since the comma lies to the right of the first zero.
            const bool restam = usados < digitosInteiros.size() || (primeiroZero >= 0 && i > primeiroZero);
            if (restam)
                corpo[i] = QLatin1Char(',');
            continue;
        }
        // The first digit position met from the right is the units position, kept for the lone
        // zero written after the loop.
        if (ultimaPosicao < 0)
            ultimaPosicao = i;
        if (usados < digitosInteiros.size()) {
            corpo[i] = digitosInteiros[digitosInteiros.size() - 1 - usados];
            ++usados;
            algumVisivel = true;
        } else if (primeiroZero >= 0 && i >= primeiroZero) {
            corpo[i] = QLatin1Char('0');
            algumVisivel = true;
        }
    }
    // A zero without decimals still shows its one digit.
    if (!algumVisivel && casas == 0 && ultimaPosicao >= 0)
        corpo[ultimaPosicao] = QLatin1Char('0');
    if (ponto) {
        // FM drops trailing zeros back to the last 0 in the mask's decimals. Under FM990.09 the
        // value 1.5 gives 1.5, under FM990.00 it stays 1.50, and under FM999.99 the value 12 gives
        // 12. with the point kept.
        if (fm) {
            const int ultimoZero = int(decimal.lastIndexOf(QLatin1Char('0')));
            while (digitosDecimais.size() > ultimoZero + 1 && digitosDecimais.endsWith(QLatin1Char('0')))
                digitosDecimais.chop(1);
        }
        corpo += QLatin1Char('.') + digitosDecimais;
    }
    // The leading blanks are taken off so that the sign and the currency mark stand directly
    // before the first digit, and are put back at the end unless FM is set.
    int brancos = 0;
    while (brancos < corpo.size() && corpo[brancos] == QLatin1Char(' '))
        ++brancos;
    QString texto = corpo.mid(brancos);
    if (dolar)
        texto.prepend(QLatin1Char('$'));
    // Without FM a positive number holds a blank in the sign's place, so both signs give the same
    // width: under 999, 12 and -12 each take four characters.
    const QString vazio = fm ? QString() : QStringLiteral(" ");
    if (sinalInicio)
        texto.prepend(negativo ? QLatin1Char('-') : QLatin1Char('+'));
    else if (sinalFim)
        texto.append(negativo ? QLatin1Char('-') : QLatin1Char('+'));
    else if (menosFim)
        texto.append(negativo ? QStringLiteral("-") : vazio);
    else
        texto.prepend(negativo ? QStringLiteral("-") : vazio);
    if (!fm)
        texto.prepend(QString(brancos, QLatin1Char(' ')));
    return texto;
}

QString formatarNumeroMascara(const QString &formato, double numero)
{
    QString mascara = formato;
    // The layout writes its decimal mark as a comma, which toCharNumero would take for a group
    // mark. A mask with both a point and a comma, such as 9.990,00, ends up with two points and is
    // refused as invalid.
    mascara.replace(QLatin1Char(','), QLatin1Char('.')).remove(QStringLiteral("FM"));
    if (mascara.isEmpty())
        return QString(); // LENGTH('') is null, and so is the padding
    // Under 990,00 the value 12.5 is formatted by FM990.00 as 12.50 and becomes 12,50 when the
    // comma is put back below.
    QString texto = toCharNumero(numero, QStringLiteral("FM") + mascara);
    // LPAD to the mask's length: shorter texts get blanks (trimmed away), longer ones are cut on the right.
    texto = texto.left(mascara.size()).trimmed();
    // Decided by the original format, because mascara has lost its commas by now.
    if (formato.contains(QLatin1Char(',')))
        texto.replace(QLatin1Char('.'), QLatin1Char(','));
    return texto;
}

QString completarEspacosDireita(const QString &formato, const QString &valor)
{
    // The format's length is the column's width, so an empty format yields an empty text whatever
    // the value.
    if (formato.isEmpty())
        return QString();
    const QString texto = valor.isEmpty() ? QStringLiteral(" ") : valor;
    // The last argument also cuts longer texts, so the result has exactly the format's length:
    // under XXXX, AB gets two blanks and ABCDEF becomes ABCD.
    return texto.leftJustified(formato.size(), QLatin1Char(' '), true);
}

// ---- Dates -----------------------------------------------------------------------------------------

namespace {

// Read with fromUtf8 because of the cedilla in MARÇO. The abbreviated months are plain ASCII,
// which is why they can be read as Latin-1.
const char *const kMeses[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",    "MAIO",     "JUNHO",
                              "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO",  "NOVEMBRO", "DEZEMBRO"};
const char *const kMesesAbrev[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN", "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Starts on Sunday. QDate counts Monday as 1 and Sunday as 7, so dayOfWeek() % 7 gives the index
// into this table and into the abbreviated one.
const char *const kDias[] = {"DOMINGO", "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA", "QUINTA-FEIRA", "SEXTA-FEIRA", "SÁBADO"};
const char *const kDiasAbrev[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// A name in the letter case the mask element was written in: "MON" upper, "Mon" capitalised, "mon" lower.
QString noCaso(const QString &nome, const QString &elemento)
{
    // elemento is the matched piece of the mask as it was written and is never empty. With the
    // names stored in capitals, Mon gives Fev and MON gives FEV.
    if (elemento.size() >= 2 && elemento[0].isUpper() && elemento[1].isLower())
        return nome.left(1) + nome.mid(1).toLower();
    if (elemento[0].isLower())
        return nome.toLower();
    return nome;
}

QString numeroData(int valor, int digitos, bool fm)
{
    // FM drops the leading zeros: the month of March is 3 with it and 03 without it.
    const QString t = QString::number(valor);
    return fm ? t : t.rightJustified(digitos, QLatin1Char('0'));
}

} // namespace

// The date must be valid, since the names are looked up with month() - 1 and an invalid QDate has
// month 0. formatarHoraMascara meets this by passing the result of toDateDiaHora, which refuses
// impossible dates.
QString toCharData(const QDateTime &data, const QString &mascara)
{
    // The first match wins, so an element must stand before any shorter one it begins with: MONTH
    // before MON, HH24 before HH, SSSSS before SS, DDD before DD, and D last. Out of order, MONTH
    // would be read as MON and leave TH to be refused.
    static const char *const elementos[] = {"SSSSS", "MONTH", "YYYY", "RRRR", "HH24", "HH12", "A.M.", "P.M.", "YYY", "DDD",
                                            "MON",   "DAY",   "YY",   "RR",   "MM",   "DD",   "DY",   "HH",   "MI",  "SS",
                                            "AM",    "PM",    "FM",   "Y",    "D"};
    const QDate d = data.date();
    const QTime t = data.time();
    QString out;
    bool fm = false;
    int i = 0;
    while (i < mascara.size()) {
        const QChar c = mascara[i];
        // Text between double quotes is copied without them and not searched for elements. A quote
        // that is never closed makes the mask invalid.
        if (c == QLatin1Char('"')) {
            const int fim = int(mascara.indexOf(QLatin1Char('"'), i + 1));
            if (fim < 0)
                formatoInvalido("de data", mascara);
            out += mascara.mid(i + 1, fim - i - 1);
            i = fim + 1;
            continue;
        }
        if (QStringLiteral("-/,.;: ").contains(c)) {
            out += c;
            ++i;
            continue;
        }
        QString achado;
        for (const char *e : elementos) {
            const QString el = QString::fromLatin1(e);
            if (mascara.mid(i, el.size()).compare(el, Qt::CaseInsensitive) == 0) {
                achado = el;
                break;
            }
        }
        if (achado.isEmpty())
            formatoInvalido("de data", mascara);
        // achado holds the table's capitals, while escrito keeps the letters as the mask has them,
        // from which noCaso takes the case of the name.
        const QString escrito = mascara.mid(i, achado.size());
        i += int(achado.size());
        // Midnight and noon both read 12 on the twelve-hour clock, and 13 hours reads 1.
        const int hora12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
        // FM is a switch that works from its place onwards, and a second one turns it off again: 5
        // March under FMDD/FMMM gives 5/03.
        if (achado == QLatin1String("FM"))
            fm = !fm;
        else if (achado == QLatin1String("YYYY") || achado == QLatin1String("RRRR"))
            out += numeroData(d.year(), 4, fm);
        else if (achado == QLatin1String("YYY"))
            out += numeroData(d.year() % 1000, 3, fm);
        else if (achado == QLatin1String("YY") || achado == QLatin1String("RR"))
            out += numeroData(d.year() % 100, 2, fm);
        else if (achado == QLatin1String("Y"))
            out += QString::number(d.year() % 10);
        else if (achado == QLatin1String("MM"))
            out += numeroData(d.month(), 2, fm);
        else if (achado == QLatin1String("MON"))
            out += noCaso(QString::fromLatin1(kMesesAbrev[d.month() - 1]), escrito);
        else if (achado == QLatin1String("MONTH")) {
            // Padded to nine characters, the length of FEVEREIRO, so that what follows keeps its
            // column. FM leaves the padding out.
            const QString nome = noCaso(QString::fromUtf8(kMeses[d.month() - 1]), escrito);
            out += fm ? nome : nome.leftJustified(9, QLatin1Char(' '));
        } else if (achado == QLatin1String("DD"))
            out += numeroData(d.day(), 2, fm);
        else if (achado == QLatin1String("DDD"))
            out += numeroData(d.dayOfYear(), 3, fm);
        else if (achado == QLatin1String("D"))
            out += QString::number(d.dayOfWeek() % 7 + 1);
        else if (achado == QLatin1String("DY"))
            out += noCaso(QString::fromUtf8(kDiasAbrev[d.dayOfWeek() % 7]), escrito);
        else if (achado == QLatin1String("DAY")) {
            // Thirteen characters is the length of SEGUNDA-FEIRA, the longest of the day names.
            const QString nome = noCaso(QString::fromUtf8(kDias[d.dayOfWeek() % 7]), escrito);
            out += fm ? nome : nome.leftJustified(13, QLatin1Char(' '));
        } else if (achado == QLatin1String("HH24"))
            out += numeroData(t.hour(), 2, fm);
        else if (achado == QLatin1String("HH") || achado == QLatin1String("HH12"))
            out += numeroData(hora12, 2, fm);
        else if (achado == QLatin1String("MI"))
            out += numeroData(t.minute(), 2, fm);
        else if (achado == QLatin1String("SS"))
            out += numeroData(t.second(), 2, fm);
        else if (achado == QLatin1String("SSSSS"))
            out += numeroData(t.msecsSinceStartOfDay() / 1000, 5, fm);
        else if (achado == QLatin1String("AM") || achado == QLatin1String("PM"))
            out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
        else if (achado == QLatin1String("A.M.") || achado == QLatin1String("P.M."))
            out += t.hour() < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M.");
    }
    return out;
}

QDateTime toDateDiaHora(const QString &texto)
{
    // It throws every time. The return type just lets the callers below write it as a return
    // statement.
    auto recusa = [&texto]() -> QDateTime {
        throw core::Exception(QStringLiteral("O valor '%1' não é uma data válida no formato DD/MM/YYYY HH24:MI:SS.").arg(texto));
    };
    const QDate hoje = core::Clock::now().date();
    // Fields in order: day, month, year, hour, minute, second, with their widest digit counts; the ones
    // left out get the database's defaults (the current month and year, the first day, midnight).
    const int larguras[] = {2, 2, 4, 2, 2, 2};
    // A field that the text leaves out keeps its value from here: 5/3 is 5 March of the current
    // year at midnight.
    int valores[] = {1, hoje.month(), hoje.year(), 0, 0, 0};
    int i = 0;
    const int n = int(texto.size());
    for (int campo = 0; campo < 6; ++campo) {
        // Any run of blanks or punctuation separates fields, and none is needed, because a field
        // also ends at its greatest width: 01022024 reads as day 1, month 2, year 2024.
        while (i < n && !texto[i].isLetterOrNumber())
            ++i;
        if (i >= n)
            break;
        int digitos = 0, valor = 0;
        while (i < n && digitos < larguras[campo] && texto[i].isDigit()) {
            valor = valor * 10 + texto[i].digitValue();
            ++i;
            ++digitos;
        }
        // A letter where a field should begin gives no digit and is refused, so month names are
        // not accepted.
        if (digitos == 0)
            return recusa();
        valores[campo] = valor;
    }
    // Blanks after the last field are allowed; anything else left over makes the text invalid.
    while (i < n && texto[i].isSpace())
        ++i;
    if (i < n)
        return recusa();
    // The range check is left to Qt: 31/02 or an hour of 25 gives an invalid object and is refused
    // below.
    const QDate d(valores[2], valores[1], valores[0]);
    const QTime t(valores[3], valores[4], valores[5]);
    if (!d.isValid() || !t.isValid())
        return recusa();
    return QDateTime(d, t);
}

QString formatarHoraMascara(const QString &valor, const QString &formato)
{
    if (valor.isEmpty())
        return QString();
    QString mascara = formato;
    mascara.replace(QLatin1Char(','), QLatin1Char('.'));
    // Read before the mask is tested for emptiness, so a text that is no date raises an error even
    // when the mask is empty.
    const QDateTime data = toDateDiaHora(valor);
    if (mascara.isEmpty())
        return QString();
    return toCharData(data, mascara);
}

// ---- Layout and data -------------------------------------------------------------------------------

CampoLayoutInvalido::CampoLayoutInvalido(const QString &campo, const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_campo(campo), m_mensagem(mensagem)
{
}

// The order of the rows is the order of the columns in the file, and lerCamposLayout reads the
// three selected columns by position, so the SELECT list must keep its order.
QString SQLLayoutArquivoCampos()
{
    return QStringLiteral("SELECT L.CAMPO, D.DESCRICAO, L.FORMATO\n"
                          "  FROM KORVA_VEN.V_ARQUIVO_EXPEDICAO L\n"
                          "  JOIN KORVA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = L.CAMPO\n"
                          " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT_ARQUIVO_EXP_REC\n"
                          " ORDER BY L.ORDEM");
}

std::vector<CampoLayoutExpedicao> lerCamposLayout(db::Connection &conexao, double idLayout)
{
    const db::ResultSet r = conexao.query(
        SQLLayoutArquivoCampos(), db::Params{}.set(QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), idLayout, db::ParamType::Float));
    std::vector<CampoLayoutExpedicao> campos;
    campos.reserve(std::size_t(r.rowCount()));
    for (const db::ResultSet::Row &row : r.rows())
        campos.push_back({row[0].toString(), row[1].toString(), row[2].toString()});
    return campos;
}

// The text returned is the one-letter kind that extensaoArquivoExpedicao and
// conteudoArquivoExpedicao branch on.
QString retornaFormatoLayout(db::Connection &conexao, double idLayout)
{
    return conexao
        .scalar(QStringLiteral("SELECT FORMATO FROM KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :PARAMETRO"),
                db::Params{}.set(QStringLiteral("PARAMETRO"), idLayout, db::ParamType::Float))
        .toString();
}

// An empty extension tells gerarArquivoExpedicao to write no file. The .txt letters are the same
// four that exportarArquivoExpedicao accepts, and the two lists must agree: a letter known here
// alone would give an empty file.
QString extensaoArquivoExpedicao(const QString &tipo)
{
    if (tipo == QLatin1String("T") || tipo == QLatin1String("P") || tipo == QLatin1String("F") || tipo == QLatin1String("I"))
        return QStringLiteral(".txt");
    if (tipo == QLatin1String("J"))
        return QStringLiteral(".json");
    if (tipo == QLatin1String("E"))
        return QStringLiteral(".csv");
    return QString();
}

QStringList colunasDadosExpedicao(db::Connection &conexao)
{
    // The condition is never true, so no rows come back and the result serves just for its column
    // names.
    const db::ResultSet r = conexao.query(QStringLiteral("SELECT V.* FROM KORVA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V WHERE 1 = 0"));
    QStringList colunas;
    // Upper case matches the way SQLDadosExpedicao looks a field up.
    for (const db::Column &c : r.columns())
        colunas << c.name.toUpper();
    return colunas;
}

// The statement has one output column per layout field, in the same order. campos must not be
// empty, or the SELECT list would be; enviarArquivoExpedicaoEmail skips such layouts.
QString SQLDadosExpedicao(const std::vector<CampoLayoutExpedicao> &campos, const QStringList &colunasVisao)
{
    QString sql = QStringLiteral("SELECT                                                    \n");
    int n = 0;
    for (const CampoLayoutExpedicao &c : campos) {
        // The column is the catalogue's own name: the layout's text never reaches the statement.
        const int pos = int(colunasVisao.indexOf(c.campo.trimmed().toUpper()));
        if (c.campo.trimmed().isEmpty() || pos < 0)
            throw CampoLayoutInvalido(
                c.campo, QStringLiteral("O Layout configurado possui o campo \"%1\" (%2), que não existe nos dados da Expedição. "
                                        "Por favor, verifique o Cadastro de Layout de Arquivo Expedição/Recepção!")
                             .arg(c.campo, c.descricao));
        // The aliases C1, C2 and so on keep the output columns distinct when a layout uses one
        // field twice, as it may for fixed texts.
        ++n;
        sql += (n == 1 ? QStringLiteral("  TMP.") : QStringLiteral(" ,TMP.")) + colunasVisao.at(pos) +
               QStringLiteral(" AS C%1\n").arg(n);
    }
    sql += QStringLiteral(" FROM ( SELECT V.*                                        \n"
                          "          FROM KORVA_VEN.V_DADOS_LAYOUT_ARQUIVO_EXP_REC V \n"
                          "         WHERE V.ID_NOTA_FISCAL = :ID_NOTA_FISCAL         \n"
                          "        ) TMP                                             ");
    return sql;
}

DadosExpedicao lerDadosExpedicao(db::Connection &conexao, const std::vector<CampoLayoutExpedicao> &campos, double idNotaFiscal)
{
    // The view's columns are read first, so a layout field it lacks raises CampoLayoutInvalido
    // before the data query is run.
    const QString sql = SQLDadosExpedicao(campos, colunasDadosExpedicao(conexao));
    db::ResultSet r =
        conexao.query(sql, db::Params{}.set(QStringLiteral("ID_NOTA_FISCAL"), idNotaFiscal, db::ParamType::Float));
    DadosExpedicao dados;
    // nomes, formatos and numerica are parallel lists indexed by column, like the values of a row.
    // The name is the field's description, not its column, and the writers' rules test that text.
    for (std::size_t i = 0; i < campos.size(); ++i) {
        dados.nomes << campos[i].descricao;
        dados.formatos << campos[i].formato;
        // Whether a column counts as numeric comes from its database type, not from its values, so
        // a null number is still treated as a number.
        const db::ColumnType tipo = r.columns().at(int(i)).type;
        dados.numerica << (tipo == db::ColumnType::Float || tipo == db::ColumnType::Integer);
    }
    // The rows are taken last, when the column types have been read from the result.
    dados.linhas = r.takeRows();
    return dados;
}

// ---- Writers ---------------------------------------------------------------------------------------

QString textoValorCampo(const QVariant &valor)
{
    // A null becomes an empty text here; the writers decide separately what a null number looks
    // like.
    if (valor.isNull() || !valor.isValid())
        return QString();
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formats::FloatToStr(valor.toDouble());
    case QMetaType::QDateTime:
        return formats::DateTimeToStr(valor.toDateTime());
    case QMetaType::QDate:
        return formats::DateToStr(valor.toDate());
    default:
        return valor.toString();
    }
}

namespace {

bool ehTextoFixo(const QString &nome)
{
    // The description alone marks such a field: its text is then the format itself and the value
    // from the database is not used. The comparison is case sensitive.
    return nome.left(10) == QLatin1String("Texto Fixo");
}
bool ehData(const QString &nome)
{
    // textoLarguraFixa tests this before ehHora, so there a description such as Data e Hora
    // follows the date rule. textoSeparado and textoVirgula make no such test and treat it as an
    // hour.
    return nome.left(4) == QLatin1String("Data");
}
bool ehZeros(const QString &nome)
{
    return nome.left(5) == QLatin1String("Zeros");
}
bool ehHora(const QString &nome)
{
    // Unlike the other tests, this one finds the word anywhere in the description and in any case.
    return nome.toUpper().contains(QLatin1String("HORA"));
}

// A numeric column: the number in the layout's mask, a null as 0, but a single blank under a "9" mask.
QString textoNumerico(const QVariant &valor, const QString &formato)
{
    // Under 990 a null gives one blank, under 000 it gives 000. exportarArquivoExpedicao and
    // arquivoExpedicaoCsv then decide by variant whether that blank survives trimming.
    if (valor.isNull() && formato.startsWith(QLatin1Char('9')))
        return QStringLiteral(" ");
    return formatarNumeroMascara(formato, valor.isNull() ? 0.0 : valor.toDouble());
}

// A value read as a number (its text with a decimal comma); a null or empty text is 0.
double comoNumero(const QVariant &valor)
{
    if (valor.isNull())
        return 0;
    switch (valor.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return valor.toDouble();
    // A date and time counts as its serial number, so a mask of digits can be applied to it as
    // well.
    case QMetaType::QDateTime:
        return formats::DateTimeToSerial(valor.toDateTime());
    default:
        break;
    }
    const QString t = valor.toString();
    if (t.trimmed().isEmpty())
        return 0;
    return formats::StrToFloat(t);
}

// The text through the format as an edit mask whose blank character is a blank.
QString mascaraEdicao(const QString &formato, const QString &texto)
{
    // Finds the optional tail of an edit mask: the 0 or 1 that says whether literals are kept, and
    // perhaps the blank character.
    static const QRegularExpression campos(QStringLiteral(";[01](;.?)?$"));
    QString mascara = formato;
    const QRegularExpressionMatch m = campos.match(mascara);
    // The 0 or 1 is kept and the blank character replaced by a space, so 999.999;0;_ becomes
    // 999.999;0; followed by a space. A mask without a tail gets 1.
    if (m.hasMatch())
        mascara = mascara.left(m.capturedStart()) + mascara.mid(m.capturedStart(), 2) + QStringLiteral("; ");
    else
        mascara += QStringLiteral(";1; ");
    return formats::FormatMaskText(mascara, texto);
}

// The finishing step: a text that is a short date becomes the date in the format's date pattern; else,
// where asked, a format with "9" is applied as an edit mask.
QString acabamento(const QString &texto, const QString &formato, bool textoFixo, bool comMascara)
{
    QDate d;
    // The date test comes first and applies to fixed texts too. With the format ddmmyyyy,
    // 05/03/2024 becomes 05032024.
    if (formats::TryStrToDate(texto, d))
        return formats::FormatDateTime(formato, QDateTime(d, QTime(0, 0)));
    // A fixed text is the format itself, so using it as a mask on itself is ruled out.
    if (comMascara && !textoFixo && formato.contains(QLatin1Char('9')))
        return mascaraEdicao(formato, texto);
    return texto;
}

// The fixed-width rules (kind F, the first column of P and I, and the CSV).
QString textoLarguraFixa(const QString &nome, const QString &formato, const QVariant &valor, bool numerica)
{
    // A number is finished by its mask and skips acabamento, where its text could be taken for a
    // date or masked a second time.
    if (numerica)
        return textoNumerico(valor, formato);
    const bool fixo = ehTextoFixo(nome);
    // The order of the cases matters: the description is consulted before the format, so an hour
    // whose format begins with a digit is still formatted as an hour.
    QString r;
    if (fixo)
        r = formato;
    else if (ehData(nome))
        r = textoValorCampo(valor);
    else if (ehHora(nome))
        r = formatarHoraMascara(textoValorCampo(valor), formato);
    else if (formato.startsWith(QLatin1Char('0')) || formato.startsWith(QLatin1Char('9')))
        r = formatarNumeroMascara(formato, comoNumero(valor));
    else {
        // A date is written by the format as a date pattern; padded first, it would lose the end of its year.
        const QString texto = textoValorCampo(valor);
        QDate d;
        r = formats::TryStrToDate(texto, d) ? texto : completarEspacosDireita(formato, texto);
    }
    // A date column arrives here unpadded, and its format is applied as a date pattern in this
    // step.
    return acabamento(r, formato, fixo, true);
}

// The later columns of kinds P and I.
QString textoSeparado(const QString &nome, const QString &formato, const QVariant &valor, bool numerica, QChar separador)
{
    // Trimmed because a separator marks the column's end, so the blank of a null number becomes an
    // empty column.
    if (numerica)
        return textoNumerico(valor, formato).trimmed();
    const bool fixo = ehTextoFixo(nome);
    QString r;
    if (fixo) {
        r = formato;
        // A separator inside the fixed text would read as the start of another column.
        r.replace(separador, QLatin1Char(' '));
    } else if (ehHora(nome)) {
        r = formatarHoraMascara(textoValorCampo(valor), formato);
    } else if (ehZeros(nome)) {
        r = formato;
    } else {
        r = textoValorCampo(valor);
        // Decimal commas become points in these columns, whereas textoLarguraFixa leaves the
        // text's commas alone.
        r.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return acabamento(r, formato, fixo, true).trimmed();
}

// Kind T.
QString textoVirgula(const QString &nome, const QString &formato, const QVariant &valor, bool numerica)
{
    // May still hold a decimal comma; exportarArquivoExpedicao turns it into a point in the
    // columns after the first.
    if (numerica)
        return textoNumerico(valor, formato);
    QString r;
    if (ehTextoFixo(nome) || ehZeros(nome)) {
        r = formato;
    } else if (ehHora(nome)) {
        r = formatarHoraMascara(textoValorCampo(valor), formato);
    } else {
        r = textoValorCampo(valor);
        // The comma separates the columns of this kind, so one inside a value would split it.
        r.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    // With these two arguments only the date step of acabamento applies, and no edit mask is used
    // whatever the format holds.
    return acabamento(r, formato, true, false);
}

QString rotulo(int posicao, const QString &nome)
{
    // Gives texts such as 3 - Peso, with the position counted from 1, for the message about a
    // column that failed.
    return QString::number(posicao) + QStringLiteral(" - ") + nome;
}

QString textoJson(const QString &t)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : t) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u > 0x7e)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString numeroJson(double v)
{
    // JSON has no notation for infinity or NaN, so both are written as 0.
    if (!std::isfinite(v))
        return QStringLiteral("0");
    // Fifteen significant digits keep a decimal such as 0.1 from showing its binary remainder. A
    // very large value takes the exponent form, which JSON allows.
    return QString::number(v, 'g', 15);
}

} // namespace

QByteArray exportarArquivoExpedicao(const DadosExpedicao &dados, const QString &tipo, QString &rotuloAtual, VarianteArquivoExpedicao variante)
{
    if (tipo != QLatin1String("F") && tipo != QLatin1String("P") && tipo != QLatin1String("T") && tipo != QLatin1String("I"))
        return QByteArray();
    // Used by kinds P and I. Kind F has no separator, and kind T writes its comma below.
    const QChar separador = tipo == QLatin1String("P") ? QLatin1Char(';') : QLatin1Char('|');
    QString texto;
    const int colunas = int(dados.nomes.size());
    for (const QVector<QVariant> &linha : dados.linhas) {
        for (int n = 0; n < colunas; ++n) {
            const QString &nome = dados.nomes.at(n);
            const QString &formato = dados.formatos.at(n);
            // Set before the value is converted, so if the conversion throws, the caller's string
            // already names the column at fault.
            rotuloAtual = rotulo(n + 1, nome);
            const QVariant &valor = linha.at(n);
            const bool numerica = dados.numerica.at(n);
            if (tipo == QLatin1String("F")) {
                // Neither separated nor trimmed: a reader of this kind finds the columns by their
                // position, so the blanks are part of the file.
                texto += textoLarguraFixa(nome, formato, valor, numerica);
            } else if (tipo == QLatin1String("T")) {
                QString t = textoVirgula(nome, formato, valor, numerica);
                if (n == 0) {
                    // A null number under a mask beginning with 9 arrives as a single blank. In
                    // the first column of the Nativa variant it is kept, and in the other variant
                    // it is trimmed to nothing.
                    const bool brancoNulo = variante == VarianteArquivoExpedicao::Nativa && numerica && valor.isNull() &&
                                            formato.startsWith(QLatin1Char('9'));
                    texto += brancoNulo ? t : t.trimmed();
                } else {
                    // Commas still left in a number or a fixed text would act as separators, so
                    // they become points.
                    t.replace(QLatin1Char(','), QLatin1Char('.'));
                    texto += QLatin1Char(',') + t.trimmed();
                }
            } else if (n == 0) {
                // The first column follows the fixed-width rules, so a plain text is cut to its
                // format's length before trimming, while the later columns are not cut.
                texto += textoLarguraFixa(nome, formato, valor, numerica).trimmed();
            } else {
                texto += separador + textoSeparado(nome, formato, valor, numerica, separador);
            }
        }
        // The last row ends with a line break too.
        texto += kCRLF;
    }
    return formats::ParaWindows1252(texto);
}

// Writes an array with one object per row, keyed by the column descriptions. Numbers ignore their
// mask here, and no rows at all give an empty array.
QByteArray arquivoExpedicaoJson(const DadosExpedicao &dados, QString &rotuloAtual)
{
    QString texto = QStringLiteral("[");
    const int colunas = int(dados.nomes.size());
    bool primeiraLinha = true;
    for (const QVector<QVariant> &linha : dados.linhas) {
        texto += primeiraLinha ? QStringLiteral("{") : QStringLiteral(",{");
        primeiraLinha = false;
        for (int n = 0; n < colunas; ++n) {
            const QString &nome = dados.nomes.at(n);
            const QString &formato = dados.formatos.at(n);
            rotuloAtual = rotulo(n + 1, nome);
            const QVariant &valor = linha.at(n);
            if (n > 0)
                texto += QLatin1Char(',');
            texto += textoJson(nome) + QLatin1Char(':');
            if (dados.numerica.at(n)) {
                // A null number is written as 0, whereas a null text becomes an empty string.
                texto += numeroJson(valor.isNull() ? 0.0 : valor.toDouble());
                continue;
            }
            QString t = ehTextoFixo(nome) ? formato : textoValorCampo(valor);
            QDate d;
            // The format counts here just for fixed texts and for values that read as a date;
            // other texts go out unchanged.
            if (formats::TryStrToDate(t, d))
                t = formats::FormatDateTime(formato, QDateTime(d, QTime(0, 0)));
            texto += textoJson(t);
        }
        texto += QLatin1Char('}');
    }
    texto += QLatin1Char(']') + kCRLF;
    // Nothing is lost in Latin-1, because textoJson leaves pure ASCII.
    return texto.toLatin1();
}

QByteArray arquivoExpedicaoCsv(const DadosExpedicao &dados, QString &rotuloAtual, VarianteArquivoExpedicao variante)
{
    // The heading row is written even when there are no data rows.
    QString texto = dados.nomes.join(QLatin1Char(';')) + kCRLF;
    const int colunas = int(dados.nomes.size());
    for (const QVector<QVariant> &linha : dados.linhas) {
        for (int n = 0; n < colunas; ++n) {
            rotuloAtual = rotulo(n + 1, dados.nomes.at(n));
            if (n > 0)
                texto += QLatin1Char(';');
            const QString t = textoLarguraFixa(dados.nomes.at(n), dados.formatos.at(n), linha.at(n), dados.numerica.at(n));
            // textoNumerico returns either trimmed text or the single blank of a null under a 9
            // mask, so the variants differ in that case alone: Servidor keeps the blank and Nativa
            // leaves the column empty. In kind T it is Nativa that keeps it.
            texto += dados.numerica.at(n) && variante == VarianteArquivoExpedicao::Servidor ? t : t.trimmed();
        }
        texto += kCRLF;
    }
    return formats::ParaWindows1252(texto);
}

QByteArray conteudoArquivoExpedicao(const DadosExpedicao &dados, const QString &tipo, QString &rotuloAtual, VarianteArquivoExpedicao variante)
{
    if (tipo == QLatin1String("J"))
        return arquivoExpedicaoJson(dados, rotuloAtual);
    if (tipo == QLatin1String("E"))
        return arquivoExpedicaoCsv(dados, rotuloAtual, variante);
    // An unknown kind also comes here and yields an empty array.
    return exportarArquivoExpedicao(dados, tipo, rotuloAtual, variante);
}

// ---- The step --------------------------------------------------------------------------------------

namespace {

QString numeroTexto(double v)
{
    // Database numbers arrive as doubles; a whole one is printed as an integer, so 1234567 does
    // not turn into an exponent form or gain decimals.
    return v == std::floor(v) ? QString::number(qint64(v)) : formats::FloatToStr(v);
}

// Removes the file when it goes out of scope.
struct ArquivoTemporario
{
    QString caminho;
    // Runs on an exception as well. Do not copy the struct, since the first copy destroyed would
    // delete the file under the others.
    ~ArquivoTemporario()
    {
        if (!caminho.isEmpty())
            QFile::remove(caminho);
    }
};

} // namespace

// The result follows the order of the ids. An id without an invoice is dropped without a message,
// so the list can be shorter than the input.
std::vector<NotaArquivoExpedicao> lerNotasArquivoExpedicao(db::Connection &conexao, const std::vector<double> &idsNotaFiscal)
{
    std::vector<NotaArquivoExpedicao> notas;
    for (double id : idsNotaFiscal) {
        const db::ResultSet r = conexao.query(
            QStringLiteral("SELECT NF.ID_ENTIDADE_DEST, E.NOME AS NOME_DEST, NF.CODIGO_EMPRESA, NF.NUMERO_DOCUMENTO, P.NUMERO_PEDIDO\n"
                           "  FROM KORVA_NFE.NOTA_FISCAL NF\n"
                           "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
                           "  LEFT JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"
                           "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
                           " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"),
            db::Params{}.set(QStringLiteral("ID_NOTA_FISCAL"), id, db::ParamType::Float));
        if (r.isEmpty())
            continue;
        NotaArquivoExpedicao n;
        n.idNotaFiscal = id;
        // The outer joins keep an invoice that has no recipient name or order. If they yield
        // several rows for one invoice, the first is used.
        n.idEntidadeDest = r.value(0, 0).toDouble();
        n.nomeDest = r.value(0, 1).toString();
        n.codigoEmpresa = r.value(0, 2).toDouble();
        n.numeroDocumento = textoValorCampo(r.value(0, 3));
        // A missing order stays an empty text, since converting the null to a number would print 0
        // in the e-mail.
        n.numeroPedido = r.value(0, 4).isNull() ? QString() : numeroTexto(r.value(0, 4).toDouble());
        notas.push_back(n);
    }
    return notas;
}

EnvioArquivoExpedicao::EnvioArquivoExpedicao(db::Connection &conexao, QString pastaTemporaria, Log log)
    : m_conexao(conexao), m_pasta(std::move(pastaTemporaria)), m_log(std::move(log))
{
}

void EnvioArquivoExpedicao::vermelho(const QString &texto)
{
    // Cleared even when there is no log, so a note that ends in a red message does not lead to the
    // closing line about a finished sending.
    FcontrolaExibicaoMSGExpedicao = 0;
    if (m_log)
        m_log(texto, Qt::red);
}

void EnvioArquivoExpedicao::enviarArquivoExpedicaoEmail(const std::vector<NotaArquivoExpedicao> &notas)
{
    bool configurando = false;
    for (const NotaArquivoExpedicao &nota : notas) {
        // Reset for each note, so after the loop the flag speaks for the last note of the list.
        FcontrolaExibicaoMSGExpedicao = 0;
        const db::ResultSet cliente = m_conexao.query(
            QStringLiteral("SELECT C.ENVIAR_ARQUIVO_EXPEDICAO_EMAIL, C.ID_LAYOUT_ARQUIVO_EXP_REC\n"
                           "  FROM KORVA_VEN.ENTIDADE E\n"
                           "  JOIN KORVA_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE\n"
                           " WHERE E.ID_ENTIDADE = :ID_ENTIDADE"),
            db::Params{}.set(QStringLiteral("ID_ENTIDADE"), nota.idEntidadeDest, db::ParamType::Float));
        const bool existe = !cliente.isEmpty();
        const bool envia = existe && cliente.value(0, 0).toInt() == 1;
        // Without a customer record the layout is 0, and envia is false.
        const double idLayout = existe ? cliente.value(0, 1).toDouble() : 0;

        // The query selects just layouts that cannot be used: A for an inactive one, which wins
        // when both reasons hold, and B for one that is not for shipping. Any other result lets
        // the note go on.
        const QString situacao =
            m_conexao
                .scalar(QStringLiteral("SELECT CASE WHEN L.ATIVO = 0 THEN 'A' ELSE 'B' END\n"
                                       "  FROM KORVA_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
                                       " WHERE L.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT_PARAMETO\n"
                                       "   AND (L.ATIVO = 0 OR L.EXPEDICAO = 0)"),
                        db::Params{}.set(QStringLiteral("ID_LAYOUT_PARAMETO"), idLayout, db::ParamType::Float))
                .toString();
        // Tested before envia, so the message also appears for a customer whose sending is
        // switched off.
        if (situacao == QLatin1String("A") || situacao == QLatin1String("B")) {
            vermelho(QStringLiteral("Arquivo Expedição não enviado porque o Layout ") + numeroTexto(idLayout) +
                     QStringLiteral(" parametrizado nas Preferências do Cliente ") + numeroTexto(nota.idEntidadeDest) +
                     (situacao == QLatin1String("A") ? QStringLiteral(" não está Ativo.") : QStringLiteral(" não é do tipo Expedição.")));
            continue;
        }
        if (!envia)
            continue;
        // The two opening lines appear once per run, at the first note that is really to be sent.
        if (!configurando) {
            configurando = true;
            if (m_log) {
                m_log(QStringLiteral("Configurando Layout Da Expedição para envio de email..."), Qt::black);
                m_log(QStringLiteral("Carregando parâmetros..."), Qt::black);
            }
        }
        const std::vector<CampoLayoutExpedicao> campos = lerCamposLayout(m_conexao, idLayout);
        // A layout without fields is passed over without a message; SQLDadosExpedicao could not
        // build a statement from it.
        if (!campos.empty())
            gerarArquivoExpedicao(campos, nota, idLayout);
    }
    // vExisteAutoTexto is set by gerarNotificacaoArquivoExpedicao, so it reflects the last address
    // for which a notification was tried.
    if (FcontrolaExibicaoMSGExpedicao == 1 && vExisteAutoTexto && m_log)
        m_log(QStringLiteral("Envio de email com o Layout da Expedição finalizado."), Qt::black);
}

void EnvioArquivoExpedicao::gerarArquivoExpedicao(const std::vector<CampoLayoutExpedicao> &campos,
                                                  const NotaArquivoExpedicao &nota, double idLayout)
{
    const db::ResultSet emails = m_conexao.query(
        QStringLiteral("SELECT EMAIL FROM KORVA_VEN.ENTIDADE_EMAIL WHERE ID_ENTIDADE = :ID_ENTIDADE AND TIPO_MAIL = 'FA' "
                       "ORDER BY ID_ENTIDADE_EMAIL"),
        db::Params{}.set(QStringLiteral("ID_ENTIDADE"), nota.idEntidadeDest, db::ParamType::Float));

    DadosExpedicao dados;
    // This catch covers a layout field missing from the view, which has a full message of its own.
    // Other errors raised while reading the data go on to the caller.
    try {
        dados = lerDadosExpedicao(m_conexao, campos, nota.idNotaFiscal);
    } catch (const CampoLayoutInvalido &e) {
        vermelho(e.mensagem());
        return;
    }
    if (dados.linhas.empty()) {
        vermelho(QStringLiteral("Arquivo Layout Da Expedição não foi gerado, pois não existe dados de Expedição por Leitora "
                                "para envio do Arquivo por E-mail!"));
        return;
    }
    // Set before the file is built; any later call of vermelho takes it back.
    FcontrolaExibicaoMSGExpedicao = 1;
    const QString tipo = retornaFormatoLayout(m_conexao, idLayout);
    try {
        const QString extensao = extensaoArquivoExpedicao(tipo);
        if (!extensao.isEmpty()) {
            // Declared before the QFile below, so it is destroyed after it and removes a file that
            // is already closed.
            ArquivoTemporario arquivo{QDir(m_pasta).filePath(QStringLiteral("EXPEDICAO_NF") + nota.numeroDocumento + extensao)};
            QFile::remove(arquivo.caminho);
            // The whole content is built before the file is opened, so a value that does not fit
            // its format leaves no partial file. rotuloColunaAtual follows the column being
            // converted.
            const QByteArray conteudo = conteudoArquivoExpedicao(dados, tipo, rotuloColunaAtual, variante);
            QFile f(arquivo.caminho);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(conteudo) != conteudo.size())
                throw core::Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo.caminho, f.errorString()));
            // Closing flushes the data, which the notification step needs because it reads the
            // file again by its path.
            f.close();
            // One notification per address. The result is not used, so a failure for one address
            // does not keep the others from being tried.
            for (const db::ResultSet::Row &row : emails.rows())
                gerarNotificacaoArquivoExpedicao(arquivo.caminho, row[0].toString(), nota.codigoEmpresa,
                                                 numeroTexto(nota.idNotaFiscal), nota.numeroPedido);
        }
        // Checked after the file has been built, so a format problem is reported even for a
        // customer without addresses.
        if (emails.isEmpty())
            vermelho(QStringLiteral("Este cliente não possui email parametrizado no cadastro de entidade, para o recebimento do documento ") +
                     nota.numeroDocumento + QStringLiteral("!"));
    } catch (const std::exception &e) {
        // The column named is the last one a writer started on, with the reason in the text of the
        // exception appended at the end.
        vermelho(QStringLiteral("Este cliente está configurado para enviar arquivo da Expedição por e-mail e o Layout configurado "
                                "possui o campo ") +
                 rotuloColunaAtual + QStringLiteral(" com problema de formato.") +
                 QStringLiteral(" Por favor, verifique o Cadastro de Layout de Arquivo Expedição/Recepção! ") +
                 QString::fromUtf8(e.what()));
    }
}

// Sends nothing itself: it stores a notification and its attachment, with ENVIADO at 0. It returns
// false, after logging, when there is no message text or the storing fails.
bool EnvioArquivoExpedicao::gerarNotificacaoArquivoExpedicao(const QString &arquivo, const QString &destinatario,
                                                             double codigoEmpresa, const QString &chave,
                                                             const QString &numeroPedido)
{
    // The native console takes only a text of the shipping-file process (7).
    const QString processo = variante == VarianteArquivoExpedicao::Nativa ? QStringLiteral("   AND A.ID_PROCESSO_NOTIFICACAO = 7\n") : QString();
    const db::ResultSet texto = m_conexao.query(
        QStringLiteral("SELECT A.MENSAGEM, A.ASSUNTO, P.REMETENTE_DEFAULT\n"
                       "  FROM KORVA_VEN.PARAMETROS V\n"
                       "  JOIN KORVA.AUTO_TEXTO A ON A.ID_AUTO_TEXTO = V.ID_AUTO_TEXTO_EXPED_FAT_EMAIL\n"
                       "  LEFT JOIN KORVA.PROCESSO_NOTIFICACAO P ON P.ID_PROCESSO_NOTIFICACAO = 7\n"
                       " WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA\n") + processo,
        db::Params{}.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, db::ParamType::Float));
    // Kept in a member because the closing line of enviarArquivoExpedicaoEmail depends on it too.
    vExisteAutoTexto = !texto.isEmpty();
    if (!vExisteAutoTexto) {
        if (m_log)
            m_log(QStringLiteral("Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! "
                                 "Por favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!"),
                  Qt::red);
        return false;
    }
    QString mensagem = texto.value(0, 0).toString();
    QString assunto = texto.value(0, 1).toString();
    // The placeholder is replaced in any letter case, in the message and in the subject alike. An
    // invoice without an order just loses it.
    mensagem.replace(QStringLiteral("<NUMERO_PEDIDO>"), numeroPedido, Qt::CaseInsensitive);
    assunto.replace(QStringLiteral("<NUMERO_PEDIDO>"), numeroPedido, Qt::CaseInsensitive);

    // Both inserts share one transaction, so a notification cannot be left without its attachment.
    db::Transaction t(m_conexao);
    try {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw core::Exception(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()));
        const QByteArray conteudo = f.readAll();
        // Drawn beforehand because the attachment row refers to it. A rollback does not give
        // sequence numbers back, so gaps in the ids are normal.
        const qint64 id = m_conexao.nextSequenceValue(QStringLiteral("KORVA.SQ_NOTIFICACAO"));
        db::Params p;
        p.set(QStringLiteral("ID"), id, db::ParamType::Integer);
        p.set(QStringLiteral("REMETENTE"), texto.value(0, 2).toString(), db::ParamType::String);
        p.set(QStringLiteral("DESTINATARIO"), destinatario, db::ParamType::String);
        p.set(QStringLiteral("ASSUNTO"), assunto, db::ParamType::String);
        p.set(QStringLiteral("MENSAGEM"), mensagem, db::ParamType::String);
        p.set(QStringLiteral("CHAVE"), chave, db::ParamType::String);
        p.set(QStringLiteral("EMPRESA"), codigoEmpresa, db::ParamType::Float);
        m_conexao.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO (ID_NOTIFICACAO, ID_PROCESSO_NOTIFICACAO, DATA_CRIACAO, "
                                         "USUARIO_CRIACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, TABELA, CHAVE, "
                                         "CODIGO_EMPRESA) VALUES (:ID, 7, SYSDATE, TRIM(USER), 'E', :REMETENTE, :DESTINATARIO, "
                                         ":ASSUNTO, :MENSAGEM, 0, 'KORVA_NFE.NOTA_FISCAL', :CHAVE, :EMPRESA)"),
                          p);
        db::Params a;
        a.set(QStringLiteral("ID"), m_conexao.nextSequenceValue(QStringLiteral("KORVA.SQ_NOTIFICACAO_ANEXO")), db::ParamType::Integer);
        a.set(QStringLiteral("NOTIFICACAO"), id, db::ParamType::Integer);
        a.set(QStringLiteral("ANEXO"), conteudo, db::ParamType::Blob);
        // The name without its folder, since the path means nothing to the recipient.
        a.set(QStringLiteral("NOME"), QFileInfo(arquivo).fileName(), db::ParamType::String);
        m_conexao.execute(QStringLiteral("INSERT INTO KORVA.NOTIFICACAO_ANEXO (ID_NOTIFICACAO_ANEXO, ID_NOTIFICACAO, ANEXO, NOME_ARQUIVO) "
                                         "VALUES (:ID, :NOTIFICACAO, :ANEXO, :NOME)"),
                          a);
        t.commit();
        return true;
    } catch (const std::exception &e) {
        // The exception ends here as a red line and a false result, so the caller can go on with
        // its next address.
        t.rollback();
        if (m_log)
            m_log(QStringLiteral("ocorreu um erro e não foi possível gerar na Notificação o Layout da Expedição Verifique: ") +
                      QString::fromUtf8(e.what()),
                  Qt::red);
        return false;
    }
}

} // namespace korva::edoc_manager
