/*
 * Runs the module's shared lookups, session queries, scratch key rows and audit log on the
 * connection registered as "Data_Base", next to text, SQL-block and dataset helpers. Database
 * routines go through dataBase(), which finds the connection again at each call; only one form of
 * LeParametrosSessao takes a connection from its caller. The generic key lookups first check the
 * names they are given, then keyStatement pastes those names into the SQL, and values travel as
 * bound parameters. The one state kept between calls is the list-window flag, which must be set
 * before GravaLogAuditoria writes anything. No routine here commits or rolls back, so writes
 * belong to whatever transaction the caller has open.
 */
#include "globals/U_KORVA.h"

#include "globals/ErroRotina.h"
#include "globals/U_KORVA_Internal.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"
#include "platform/db/Identifiers.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/formats/Rounding.h"

#include <QPointer>
#include <QRegularExpression>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace korva::globals::internal {

// The lookup by name is repeated at each call and not cached, so no reference outlives a data
// module that is destroyed or created again. Callers get a ConnectionError instead of a null
// pointer when the name is not registered.
korva::db::Connection &dataBase()
{
    korva::db::Database *d = korva::db::Database::byName(QStringLiteral("Data_Base"));
    if (!d)
        throw korva::db::ConnectionError(QStringLiteral("O banco de dados \"Data_Base\" não está disponível."));
    return d->connection();
}

// Whole numbers are written without exponent or decimals, others with up to 15 significant digits:
// 12.0 gives "12", 12.5 gives "12.5" and 1e15 gives "1e+15".
QString numberText(double value)
{
    // The finite test and the limit must hold before the cast, because converting NaN, an infinity
    // or a value beyond the 64-bit range to qint64 is undefined.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

} // namespace korva::globals::internal

namespace korva::globals {

using korva::db::Connection;
using korva::db::ParamType;
using korva::db::Params;
using korva::db::ResultSet;

namespace {

// Gates GravaLogAuditoria only; InsereLogAuditoria does not look at it.
bool g_listWindowCreated = false;

bool isPlainName(const QString &text)
{
    return korva::db::isSqlName(text);
}

// Accepts at most three parts, enough for SCHEMA.TABLE.COLUMN.
bool isQualifiedName(const QString &text)
{
    return korva::db::isQualifiedSqlName(text, 3);
}

// "*", "ALIAS.*" or "SCHEMA.TABELA.*", blanks around allowed.
bool isStarItem(const QString &item)
{
    const QString t = item.trimmed();
    if (!t.endsWith(QLatin1Char('*')))
        return false;
    // Without its star, "T.*" leaves "T.", whose dot is cut before the name check. At most two
    // parts may stand before the star, since the column takes the third. "T *" is refused because
    // its prefix does not end in a dot.
    const QStringView prefix = QStringView(t).chopped(1);
    if (prefix.isEmpty())
        return true;
    return prefix.endsWith(QLatin1Char('.')) && korva::db::isQualifiedSqlName(prefix.chopped(1), 2);
}

// "SCHEMA.TABLE [alias]" or "NAME [[AS] alias]": a name and an optional alias.
bool isNameWithAlias(const QString &item, bool allowAs)
{
    const QStringList words = item.simplified().split(QLatin1Char(' '));
    if (words.isEmpty() || !isQualifiedName(words[0]))
        return false;
    if (words.size() == 1)
        return true;
    if (words.size() == 2)
        return isPlainName(words[1]);
    return allowAs && words.size() == 3 && words[1].compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0 && isPlainName(words[2]);
}

// Shared exit of the name checks. It quotes the text it is given, which for a list is the entire
// list and not just the item that failed.
[[noreturn]] void refuseName(const QString &text)
{
    throw ErroRotina(QStringLiteral("Nome de tabela ou coluna inválido: \"%1\".").arg(text));
}

// AS is not allowed here because Oracle takes no AS before a table alias. An empty item, as in
// "A,,B", is refused like a bad name.
void checkTableList(const QString &tables)
{
    const QStringList items = tables.split(QLatin1Char(','));
    for (const QString &item : items)
        if (!isNameWithAlias(item, false))
            refuseName(tables);
}

// Takes a single column, so neither a list nor a star gets through; BuscaValorCampo reads one
// value only.
void checkField(const QString &field)
{
    if (!isNameWithAlias(field, true))
        refuseName(field);
}

void checkFieldList(const QString &fields)
{
    for (const QString &item : fields.split(QLatin1Char(',')))
        if (!isStarItem(item) && !isNameWithAlias(item, true))
            refuseName(fields);
}

// The key field stands in the WHERE clause, where an alias has no place, so only the name itself
// is accepted.
void checkKeyField(const QString &field)
{
    if (!isQualifiedName(field.trimmed()))
        refuseName(field);
}

// Names and the condition are pasted as they are, so the check functions must have run on the
// names before this is called. The key is always the parameter named "1", which leaves that name
// unavailable to the condition.
QString keyStatement(const QString &fields, const QString &tables, const QString &keyField, const QString &condition)
{
    QString sql = QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM ") + tables + QStringLiteral(" WHERE ") +
                  keyField.trimmed() + QStringLiteral(" = :1");
    // The parentheses keep an OR inside the condition from escaping the key comparison: with "A =
    // 1 OR B = 2" and no parentheses, AND would bind first and rows of any key with B = 2 would
    // match.
    if (!condition.isEmpty())
        sql += QStringLiteral("\nAND (") + condition + QLatin1Char(')');
    return sql;
}

// The text form of a key value as the statement compares it with the column.
QString keyText(const QVariant &value)
{
    // A null key becomes an empty text, which the statement treats as null; a comparison with null
    // is never true, so such a lookup finds no row.
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDate:
        // A date without time is written as midnight, so 5 March 2024 gives "2024-03-05 00:00:00",
        // the same form a date with time has.
        return value.toDate().startOfDay().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Goes through numberText so that a key held as a double, such as 1234567.0, is compared
        // as "1234567" and not in exponent form.
        return korva::globals::internal::numberText(value.toDouble());
    default:
        return value.toString();
    }
}

ParamType paramTypeOf(korva::db::ColumnType type)
{
    // There is no default branch, so the compiler can point out a column type added later; Unknown
    // leaves the switch and ends in the last return.
    switch (type) {
    case korva::db::ColumnType::String:
        return ParamType::String;
    case korva::db::ColumnType::Integer:
        return ParamType::Integer;
    case korva::db::ColumnType::Float:
        return ParamType::Float;
    case korva::db::ColumnType::DateTime:
        return ParamType::DateTime;
    case korva::db::ColumnType::Blob:
        return ParamType::Blob;
    case korva::db::ColumnType::Boolean:
        return ParamType::Boolean;
    case korva::db::ColumnType::Unknown:
        break;
    }
    return ParamType::Unknown;
}

bool isZero(const QVariant &value)
{
    if (value.isNull())
        return false;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok && d == 0;
}

// Trim as the run time does it: every character up to the blank.
QString trimControl(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text[from].unicode() <= u' ')
        ++from;
    while (to > from && text[to - 1].unicode() <= u' ')
        --to;
    return text.mid(from, to - from);
}

} // namespace

using korva::globals::internal::dataBase;

// --- Lookups by key --------------------------------------------------------------------------------------

QVariant BuscaValorCampo(const QString &tabela, const QString &campo, const QString &campoChave, const QString &condicao,
                         const QVariant &valorChave, const Params &parametrosCondicao)
{
    checkTableList(tabela);
    checkField(campo);
    checkKeyField(campoChave);
    // Works on a copy, so the caller's condition parameters do not gain the key.
    Params p = parametrosCondicao;
    p.set(QStringLiteral("1"), keyText(valorChave), ParamType::String);
    return dataBase().query(keyStatement(campo, tabela, campoChave, condicao), p).scalar();
}

std::optional<Params> BuscaRegistro(const QString &tabela, const QString &campos, const QString &campoChave,
                                    const QString &condicao, const QVariant &valorChave, const Params &parametrosCondicao)
{
    checkTableList(tabela);
    checkFieldList(campos);
    checkKeyField(campoChave);
    Params p = parametrosCondicao;
    // The key keeps its own type here, where BuscaValorCampo turns it into text first.
    p.set(QStringLiteral("1"), valorChave);
    const ResultSet r = dataBase().query(keyStatement(campos, tabela, campoChave, condicao), p);
    // No row is told apart from a row of nulls: the first gives nullopt, the second a list of
    // parameters with empty texts. Only the first row is read when several match.
    if (r.isEmpty())
        return std::nullopt;
    Params row;
    // Values become text in a fixed form, dates as ISO with milliseconds, while bytes stay bytes
    // because turning a blob into text could damage it. The declared type still follows the
    // column, so a Float column carries its number as text.
    for (int i = 0; i < r.columnCount(); ++i) {
        const korva::db::Column &column = r.columns()[i];
        const QVariant v = r.value(0, i);
        korva::db::Param &out = row[column.name];
        out.type = paramTypeOf(column.type);
        out.direction = korva::db::ParamDirection::InputOutput;
        if (v.isNull())
            out.value = QString(QLatin1String(""));
        else if (v.typeId() == QMetaType::QByteArray)
            out.value = v;
        else if (v.typeId() == QMetaType::QDateTime)
            out.value = v.toDateTime().toString(Qt::ISODateWithMs);
        else
            out.value = v.toString();
    }
    return row;
}

QVariant LeConfiguracao(const QString &chave)
{
    // A column name cannot be bound as a parameter, so it is pasted, and only a plain unqualified
    // name is let through.
    if (!isPlainName(chave))
        refuseName(chave);
    return dataBase().query(QStringLiteral("SELECT ") + chave + QStringLiteral(" FROM KORVA.CONFIG_KORVA")).scalar();
}

int EntidadeAtiva(double idEntidade)
{
    const QVariant v = dataBase().scalar(QStringLiteral(" select ativa \n   from korva_ven.entidade \n  where id_entidade = :id_entidade "),
                                         Params{}.set(QStringLiteral("id_entidade"), idEntidade, ParamType::Float));
    return v.isNull() ? 0 : v.toInt();
}

// The coalesce keeps the pattern usable when the name is null: it becomes '%%', which matches any
// API name that is not null, and the resource name alone decides.
bool RecursoApiConfigurado(const QString &nomeApi, const QString &nomeRecurso)
{
    Params p;
    p.set(QStringLiteral("NomeRecurso"), nomeRecurso, ParamType::String);
    p.set(QStringLiteral("nomeApi"), nomeApi, ParamType::String);
    return !dataBase()
                .query(QStringLiteral("select 1 from korva_mat.integracao_api ia, korva_mat.integracao_recurso ir\n"
                                      " where upper(ir.nome_recurso) = upper(:NomeRecurso)\n"
                                      "   and ir.id_integracao_api = ia.id_integracao_api\n"
                                      "   and upper(ia.nome) like ('%' || coalesce(upper(:nomeApi), '') || '%')\n"
                                      "   and ia.url is not null"),
                       p)
                .isEmpty();
}

// --- Session, company and clock --------------------------------------------------------------------------

QDateTime DataHoraServidor()
{
    return dataBase().serverDateTime();
}

QString UsuarioAtual()
{
    return dataBase().user();
}

qint64 CodigoUsuarioAtual()
{
    return dataBase().userId();
}

QVariant EmpresaAtual()
{
    const QVariant v = dataBase().scalar(QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual"));
    // A company code; a fraction (never expected) goes to the nearest code, a half away from zero.
    return v.isNull() ? QVariant() : QVariant(qint64(korva::formats::RoundHalfAwayFromZero(v.toDouble(), 0)));
}

QString NomeEmpresa(double codigoEmpresa)
{
    // Codes of 0 or less stand for no particular company and are answered before the connection is
    // asked for.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    return dataBase()
        .scalar(QStringLiteral("select RAZAO_SOCIAL NOME from KORVA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"),
                Params{}.set(QStringLiteral("empresa"), codigoEmpresa, ParamType::Float))
        .toString()
        .toUpper();
}

QString RamoAtividadeEmpresa(double codigoEmpresa)
{
    return dataBase()
        .scalar(QStringLiteral("SELECT RAMO_ATIVIDADE FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                Params{}.set(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa, ParamType::Float))
        .toString();
}

QImage LogotipoEmpresa()
{
    // The connection lookup sits inside the try as well, so a missing "Data_Base" also gives a
    // null image and not an exception.
    try {
        const QVariant v = dataBase().scalar(
            QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"));
        if (v.isNull())
            return QImage();
        return QImage::fromData(v.toByteArray());
    } catch (...) {
        return QImage();
    }
}

QString NomeInstalacao()
{
    return dataBase().scalar(QStringLiteral("select UPPER(min(name)) NAME from KORVA.parameters")).toString();
}

// A row named "*BDE*USER" with the value "ANA" becomes the line "USER=ANA". The asterisks are
// literal in LIKE; only the percent sign is a wildcard.
QString LeParametrosSessao(Connection &c)
{
    const ResultSet rows = c.query(QStringLiteral("select * from korva.korva_session where name like '*BDE*%' order by n_value"));
    const int name = rows.columnIndex(QStringLiteral("NAME"));
    const int value = rows.columnIndex(QStringLiteral("C_VALUE"));
    QString text;
    for (const auto &row : rows.rows())
        text += row[name].toString().remove(QStringLiteral("*BDE*"), Qt::CaseSensitive) + QLatin1Char('=') + row[value].toString() +
                QLatin1Char('\n');
    // The rows are deleted only after the text has been built from them. A second call in the same
    // session therefore returns an empty text unless new rows were added.
    c.execute(QStringLiteral("delete korva.korva_session where name like '*BDE*%'"));
    return text;
}

QString LeParametrosSessao()
{
    return LeParametrosSessao(dataBase());
}

// The result is a double, which holds whole numbers exactly up to 2^53. Only the missing sequence
// gets a text of its own; other errors pass through untouched.
double ProximoSequencial(const QString &nomeSequence)
{
    const QString name = nomeSequence.trimmed();
    try {
        return double(dataBase().nextSequenceValue(name));
    } catch (const korva::db::SequenceNotFound &) {
        throw ErroRotina(QStringLiteral("Sequence ") + name + QStringLiteral(" não existe!"));
    }
}

// --- Scratch key lists -----------------------------------------------------------------------------------

void LimpaClausulaIn(int chave)
{
    dataBase().execute(QStringLiteral("DELETE KORVA.CLAUSULA_IN WHERE CHAVE = :Chave"),
                       Params{}.set(QStringLiteral("Chave"), chave, ParamType::Integer));
}

namespace {
[[noreturn]] void refuseClausulaInType()
{
    throw ErroRotina(QStringLiteral("Tipo de dado inválido!"));
}

// An integral value of any width as a 32-bit integer. Datasets hold every integer field as a 64-bit
// value, so the width of the type says nothing; a value beyond the integer range is refused.
qint64 int32Value(const QVariant &value)
{
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        // Unsigned values are checked as unsigned: the largest 64-bit one, read as signed, would
        // turn into -1 and pass the range test. 2147483647 is accepted here and 2147483648
        // refused.
        const qulonglong u = value.toULongLong(&ok);
        if (!ok || u > qulonglong(std::numeric_limits<qint32>::max()))
            refuseClausulaInType();
        return qint64(u);
    }
    default: {
        const qlonglong i = value.toLongLong(&ok);
        if (!ok || i < std::numeric_limits<qint32>::min() || i > std::numeric_limits<qint32>::max())
            refuseClausulaInType();
        return i;
    }
    }
}
} // namespace

// The type of the value picks the column, the bound value and the parameter type together. The
// column texts also close the parenthesis that the INSERT text opens, so a new case must bring its
// own ")".
void InsereClausulaIn(int chave, const QVariant &valor)
{
    QString column;
    QVariant dados;
    ParamType type = ParamType::Unknown;
    // A null value may still carry a type, such as a null text, so it is sent to the default
    // branch first and refused there.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.typeId()) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        column = QStringLiteral("NUMERO ) ");
        dados = int32Value(valor);
        type = ParamType::Integer;
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        column = QStringLiteral("NUMERO ) ");
        dados = valor.toDouble();
        type = ParamType::Float;
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        column = QStringLiteral("DATA )");
        dados = valor;
        type = ParamType::DateTime;
        break;
    case QMetaType::QString:
        column = QStringLiteral("CARACTER ) ");
        dados = valor;
        type = ParamType::String;
        break;
    case QMetaType::QByteArray:
        column = QStringLiteral("CARACTER ) ");
        // Bytes are read as UTF-8 and stored as text, not as a blob.
        dados = QString::fromUtf8(valor.toByteArray());
        type = ParamType::String;
        break;
    default:
        refuseClausulaInType();
    }
    Params p;
    p.set(QStringLiteral("CHAVE"), chave, ParamType::Integer);
    p.set(QStringLiteral("DADOS"), dados, type);
    dataBase().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN ( CHAVE , \n") + column + QStringLiteral("\nVALUES ( :CHAVE , :DADOS )"), p);
}

// --- Audit log -------------------------------------------------------------------------------------------

bool listWindowCreated()
{
    return g_listWindowCreated;
}

void setListWindowCreated(bool created)
{
    g_listWindowCreated = created;
}

void GravaLogAuditoria(const QString &texto, const QString &acao, const QString &nomeJanela)
{
    // The flag is tested first, so before a list window exists the call returns without needing a
    // connection. InsereLogAuditoria then checks the configuration.
    if (!g_listWindowCreated)
        return;
    if (dataBase().user() == QLatin1String("KORVA"))
        return;
    InsereLogAuditoria(texto, acao, nomeJanela);
}

bool InsereLogAuditoria(const QString &texto, const QString &acao, const QString &nomeJanela)
{
    Connection &c = dataBase();
    // Logging is on when the setting is 0. Any other value, a null or a missing configuration row
    // returns false. This read is outside the try below, so its errors do reach the caller.
    if (!isZero(LeConfiguracao(QStringLiteral("ativa_log_auditoria"))))
        return false;
    Params p;
    p.set(QStringLiteral("form"), nomeJanela, ParamType::String);
    p.set(QStringLiteral("action"), acao, ParamType::String);
    p.set(QStringLiteral("log"), texto, ParamType::String);
    try {
        // A failing statement leaves the caller's transaction as it was on both backends.
        c.execute(QStringLiteral("insert into KORVA.LOG_KORVA (USUARIO, DATA, FORM, ACTION, OBSERVACAO)\n"
                                 "    values (USER, sysdate, :form, :action, :log )"),
                  p);
        return true;
    } catch (const korva::db::DatabaseError &e) {
        qWarning("Log de auditoria não gravado (%s, %s): %s", qUtf8Printable(nomeJanela), qUtf8Printable(acao),
                 qUtf8Printable(e.message()));
    }
    return false;
}

// --- Messages --------------------------------------------------------------------------------------------

QString TraduzMensagemPacote(const QString &mensagem)
{
    const QString answer =
        dataBase()
            .scalar(QStringLiteral("select korva.pkg_erro.MENSAGEM_PKG(:mensagem) mensagem from dual"),
                    Params{}.set(QStringLiteral("mensagem"), mensagem, ParamType::String))
            .toString();
    // Trimming serves only to detect a blank answer; a real one is returned with its blanks
    // intact.
    return trimControl(answer).isEmpty() ? mensagem : answer;
}

// --- SQL texts -------------------------------------------------------------------------------------------

QString SubstituiTexto(const QString &texto, const QString &antigo, const QString &novo)
{
    // QString::replace with an empty search text would insert the new text between all characters,
    // hence the early return.
    if (antigo.isEmpty())
        return texto;
    QString out = texto;
    out.replace(antigo, novo, Qt::CaseSensitive);
    return out;
}

// Each line is searched alone, so a text that spans a line break is not found.
void SubstituiTextoSQL(QStringList &linhasSql, const QString &antigo, const QString &novo)
{
    for (QString &line : linhasSql)
        line = SubstituiTexto(line, antigo, novo);
}

void AlternaBlocosSQL(QString &sql, const QStringList &blocos, bool ligar)
{
    for (const QString &name : blocos) {
        if (name.isEmpty())
            continue;
        const QString off1 = QStringLiteral("/*") + name + QStringLiteral("(R)");
        const QString off2 = name + QStringLiteral("(R)*/");
        const QString on1 = QStringLiteral("/*") + name + QStringLiteral("(I)*/");
        const QString on2 = QStringLiteral("/*") + name + QStringLiteral("(F)*/");
        const QString &open = ligar ? off1 : on1;
        const QString &close = ligar ? off2 : on2;
        const QString &newOpen = ligar ? on1 : off1;
        const QString &newClose = ligar ? on2 : off2;
        qsizetype from = 0;
        while (true) {
            const qsizetype start = sql.indexOf(open, from);
            if (start < 0)
                break;
            const qsizetype closeAt = sql.indexOf(close, start + open.size());
            if (closeAt < 0)
                break;
            const qsizetype end = closeAt + close.size();
            QString block = sql.mid(start, end - start);
            block.replace(open, newOpen);
            block.replace(close, newClose);
            // Colons change inside the cut-out block only, so parameters elsewhere in the
            // statement keep theirs. Literals in the block are affected too: '10:30' becomes
            // '10::30' when switched off and returns when switched on.
            if (ligar)
                block.replace(QLatin1String("::"), QLatin1String(":"));
            else
                block.replace(QLatin1String(":"), QLatin1String("::"));
            sql = sql.left(start) + block + sql.mid(end);
            // Continues behind the rewritten block, whose length may have changed, so the next
            // block of the same name is found and this one is not visited twice.
            from = start + block.size();
        }
    }
}

void AlternaBlocosSQL(QStringList &linhasSql, const QStringList &blocos, bool ligar)
{
    // The lines are joined first because a block may open on one line and close on another. An
    // empty list comes back as a list with one empty line.
    QString text = linhasSql.join(QLatin1Char('\n'));
    AlternaBlocosSQL(text, blocos, ligar);
    linhasSql = text.split(QLatin1Char('\n'));
}

QString TextoEmUmaLinha(const QString &texto)
{
    // A text of one line is only trimmed (the common case of the TX2 writers, called for every field).
    if (!texto.contains(QLatin1Char('\n')) && !texto.contains(QLatin1Char('\r')))
        return trimControl(texto);
    // The pair "\r\n" comes first in the pattern so that it counts as one break and not as two
    // with an empty line between them.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = texto.split(lineBreak);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast(); // a closing line break ends the last line, it starts none
    // "A \r\n B\n" gives "A B". An empty line in the middle still adds its blank, so "A\n\nB"
    // keeps two blanks between the letters.
    QString out;
    for (const QString &line : lines)
        out += trimControl(line) + QLatin1Char(' ');
    return trimControl(out);
}

// Line breaks are removed before the split, so they join the text around them and cannot act as
// separators. "1;2;;3" split at ";" gives "1", "2", "" and "3"; an empty text gives one empty
// element.
QStringList DivideTexto(const QString &texto, const QString &separadores)
{
    QString t = texto;
    t.remove(QLatin1Char('\r'));
    t.remove(QLatin1Char('\n'));
    QStringList parts;
    QString current;
    for (QChar c : t) {
        if (separadores.contains(c)) {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

QVariant SeVariant(const QVariant &condicao, const QVariant &seVerdadeiro, const QVariant &seFalso)
{
    // The truth follows QVariant::toBool: 0, null, an empty text, "0" and "false" choose the
    // second value. Both values are computed by the caller before the choice is made.
    return condicao.toBool() ? seVerdadeiro : seFalso;
}

QString NomeMes(int mes)
{
    static const char *const names[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                          "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    // The range check must precede the array access, since month 3 reads index 2 and month 0 would
    // read before the array.
    if (mes < 1 || mes > 12)
        throw ErroRotina(QStringLiteral("Mês inválido: %1.").arg(mes));
    return QString::fromUtf8(names[mes - 1]);
}

// --- Rights ----------------------------------------------------------------------------------------------

bool TemPermissao(const QString &, const QString &)
{
    return true;
}

// --- Queries and datasets --------------------------------------------------------------------------------

void SubstituiTextoSQL(korva::dataset::Query &query, const QString &antigo, const QString &novo)
{
    QStringList lines = query.SQL().lines();
    SubstituiTextoSQL(lines, antigo, novo);
    query.SQL().Assign(lines);
}

void AlternaBlocosSQL(korva::dataset::Query &query, const QStringList &blocos, bool ligar)
{
    QStringList lines = query.SQL().lines();
    AlternaBlocosSQL(lines, blocos, ligar);
    query.SQL().Assign(lines);
}

std::unique_ptr<korva::dataset::Query> AbreConsulta(const QString &sql)
{
    // The smart pointer frees the query when Open throws, so no half-opened query is left behind.
    auto query = std::make_unique<korva::dataset::Query>();
    query->SQL().SetText(sql);
    query->Open();
    return query;
}

korva::dataset::Query *AbreConsulta(std::unique_ptr<korva::dataset::Query> &consulta, const QString &sql)
{
    // The old query is released before the new one is opened, so an error leaves the variable
    // empty and not holding the previous result. The pointer returned stays owned by the variable.
    consulta.reset();
    consulta = AbreConsulta(sql);
    return consulta.get();
}

void AtualizaMantendoPosicao(korva::dataset::DataSet &dataSet, const QString &campoChave)
{
    Q_UNUSED(campoChave);
    // The bookmark must be taken while the dataset is still open. If it is no longer valid
    // afterwards, the dataset stays on the record where Open put it.
    const korva::dataset::Bookmark bookmark = dataSet.GetBookmark();
    dataSet.Close();
    dataSet.Open();
    if (!dataSet.IsEmpty() && dataSet.BookmarkValid(bookmark))
        dataSet.GotoBookmark(bookmark);
}

namespace {
// Null and an empty text come out the same, so changing a field from one to the other does not
// count as a change in DadosAlterados.
QString variantText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}
} // namespace

bool DadosAlterados(const korva::dataset::DataSet *query)
{
    using namespace korva::dataset;
    if (!query || !query->Active() || query->IsEmpty())
        return false;
    // A blob counts as modified from its first change in an edit until the record is posted or cancelled,
    // so outside edit and insert states nothing shows a change.
    const TDataSetState state = query->State();
    if (state != dsEdit && state != dsInsert)
        return false;
    // Stops at the first difference. A new record has no original to compare with, so any filled
    // field counts, including one filled by a default. In edit state blobs are compared byte by
    // byte and other fields as text.
    for (int i = 0; i < query->FieldCount(); ++i) {
        const Field &field = query->Fields(i);
        if (state == dsInsert) {
            if (!field.IsNull())
                return true;
        } else if (field.IsBlob()) {
            if (field.AsBytes() != field.OldValue().toByteArray())
                return true;
        } else if (variantText(field.NewValue()) != variantText(field.OldValue())) {
            return true;
        }
    }
    return false;
}

} // namespace korva::globals
