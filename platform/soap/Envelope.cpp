/*
 * Writes typed values as SOAP messages and reads SOAP messages back into typed values. A Writer
 * walks a Value together with its TypeRef and fills an Out, which collects the body text and hands
 * out namespace prefixes as they are met; the envelope tag goes around the body last, because its
 * declarations are known only then. On the way in, parseMessage bounds and parses the bytes,
 * bodyOf finds the body, faultIn looks for a fault, and a Reader turns elements into values while
 * noting unknown and missing ones in a report. An encoded flag on both Writer and Reader switches
 * between document style and rpc style.
 */
#include "platform/soap/Envelope.h"

#include "platform/soap/Namespaces.h"
#include "platform/soap/SoapErrors.h"
#include "platform/soap/TypeRegistry.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"

#include <QHash>
#include <QLocale>
#include <QMetaType>
#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>

namespace korva::soap {

// ---------------------------------------------------------------------------------------------------------
// Lexical forms

QString formatDateTime(const QDateTime &moment)
{
    // The fraction and the zone are appended by hand, so that milliseconds appear just when they
    // are not zero. 5 ms gives ".005"; without the padding to three digits it would read back as
    // half a second.
    QString text = moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (const int ms = moment.time().msec(); ms != 0)
        text += u'.' + QString::number(ms).rightJustified(3, u'0');
    if (moment.timeSpec() == Qt::UTC)
        return text + u'Z';
    // A local or offset time carries its distance from UTC. The sign comes from the raw offset and
    // the digits from its absolute value, because / and % on a negative number would give negative
    // parts: -12600 seconds are 210 minutes, hence "-03:30".
    const int offset = moment.offsetFromUtc();
    const int minutes = std::abs(offset) / 60;
    return text + (offset < 0 ? u'-' : u'+') + QString::number(minutes / 60).rightJustified(2, u'0') + u':'
        + QString::number(minutes % 60).rightJustified(2, u'0');
}

// Reads the form that formatDateTime writes. The result is nullopt, never an exception, for text
// of another shape or with an impossible date, time or offset; the caller turns that into an error
// that names the element.
std::optional<QDateTime> parseDateTime(QStringView text)
{
    // Groups 1 to 6 are the date and time fields, 7 the fraction without its point and 8 the zone;
    // the last two may be absent. The pattern is static, so it is compiled once and reused.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d+))?(Z|[+-]\d{2}:\d{2})?$)"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed().toString());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt());
    int hour = m.capturedView(4).toInt();
    const int minute = m.capturedView(5).toInt();
    const int second = m.capturedView(6).toInt();
    // The fraction is cut or padded to exactly three digits before it is read as milliseconds: "5"
    // becomes "500", and "1234567" becomes "123", truncated rather than rounded.
    const int ms = m.capturedView(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    // 24:00:00 is the end of the day, the next day's midnight.
    const bool endOfDay = hour == 24 && minute == 0 && second == 0 && ms == 0;
    // QTime has no hour 24, so the hour becomes 0 here and the day is added at the end:
    // 2024-12-31T24:00:00Z gives 2025-01-01T00:00:00Z. A time such as 24:00:01 keeps its 24 and
    // fails the validity test below.
    if (endOfDay)
        hour = 0;
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime result;
    const QStringView zone = m.capturedView(8);
    // Text without a zone is taken as local time of this machine, so the same message can mean
    // different instants on machines in different time zones.
    if (zone.isEmpty()) {
        result = QDateTime(date, time, Qt::LocalTime);
    } else if (zone == u"Z") {
        result = QDateTime(date, time, Qt::UTC);
    } else {
        const int sign = zone[0] == u'-' ? -1 : 1;
        // The sign applies to hours and minutes together: "-03:30" is -(10800 + 1800) = -12600
        // seconds. Offsets up to 14:00 either way are accepted, and +14:01 is refused.
        const int offset = sign * (zone.mid(1, 2).toInt() * 3600 + zone.mid(4, 2).toInt() * 60);
        if (std::abs(offset) > 14 * 3600)
            return std::nullopt;
        result = QDateTime(date, time, Qt::OffsetFromUTC, offset);
    }
    return endOfDay ? result.addDays(1) : result;
}

// Uses the XML Schema spellings for the values that have no digits, the same three words that
// Reader::value accepts. Other numbers get the shortest text that reads back as the same double,
// so 0.1 is written as "0.1" and not with seventeen digits.
QString formatDouble(double number)
{
    if (std::isnan(number))
        return QStringLiteral("NaN");
    if (std::isinf(number))
        return number < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

namespace {

// Error messages name the element by its path; an empty path means the outermost contract, which
// has no name of its own here.
QString errorPath(const QString &path)
{
    return path.isEmpty() ? QStringLiteral("(raiz)") : path;
}

// ---------------------------------------------------------------------------------------------------------
// Writing

// The text of a message being written, with its namespace prefixes given out in order of first use.
class Out
{
public:
    // Holds the content of the body alone. The declarations are added around it afterwards, so the
    // text is not well-formed XML by itself while prefixes are in use.
    QByteArray body;

    // Returns the prefix of a namespace and registers it on first use. Asking for a prefix is what
    // gets it declared later, so a prefix must come from here, or have been registered here
    // before, whenever it is written. An empty namespace has no prefix and registers nothing.
    QByteArray prefix(const QString &ns)
    {
        if (ns.isEmpty())
            return {};
        if (const auto it = m_prefixes.constFind(ns); it != m_prefixes.cend())
            return *it;
        QByteArray p;
        // Here ns is both the parameter and a namespace. Before :: the language looks up only
        // namespaces, types and templates, so ns::Envelope still means the constant. The fixed
        // prefixes matter: other code writes "soap" literally.
        if (ns == ns::Envelope)
            p = "soap";
        else if (ns == ns::Xsi)
            p = "xsi";
        else if (ns == ns::Xsd)
            p = "xsd";
        else if (ns == ns::Encoding)
            p = "soapenc";
        else
            p = "ns" + QByteArray::number(++m_next);
        m_prefixes.insert(ns, p);
        m_order.append(ns);
        return p;
    }

    // A name without a namespace stays unprefixed. That is enough to put it in no namespace,
    // because declarations() never sets a default one.
    QByteArray qname(const QString &ns, const QString &local)
    {
        const QByteArray p = prefix(ns);
        return p.isEmpty() ? local.toUtf8() : p + ':' + local.toUtf8();
    }

    // Call this after the whole body is written; a prefix first used later would be missing from
    // the result. It goes through m_order because a QHash has no stable order of its own.
    QByteArray declarations() const
    {
        QByteArray text;
        for (const QString &ns : m_order)
            text += " xmlns:" + m_prefixes.value(ns) + "=\"" + escape(ns, true, QString()) + '"';
        return text;
    }

    // These append names and attributes as they are, so callers must pass attributes already
    // escaped and with their leading space. Only text() escapes what it is given, and each open()
    // needs its matching close().
    void open(const QByteArray &qname, const QByteArray &attributes = {}) { body += '<' + qname + attributes + '>'; }
    void empty(const QByteArray &qname, const QByteArray &attributes = {}) { body += '<' + qname + attributes + "/>"; }
    void close(const QByteArray &qname) { body += "</" + qname + '>'; }
    void text(const QString &value, const QString &path) { body += escape(value, false, path); }

    // XML text of a value; characters that XML 1.0 cannot carry are refused.
    static QByteArray escape(const QString &value, bool attribute, const QString &path)
    {
        QString out;
        out.reserve(value.size());
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value[i];
            const char16_t u = c.unicode();
            // A surrogate pair is one character above U+FFFF, which XML allows, so both halves are
            // copied and the index moves past the second. The i + 1 test stops a high surrogate at
            // the end of the text from reading beyond it; that lone half goes on to the check
            // below and is refused.
            if (c.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                out += c;
                out += value[++i];
                continue;
            }
            // Unpaired surrogates, U+FFFE, U+FFFF and the control characters below space are
            // refused, apart from tab, line feed and carriage return. Writing them as character
            // references would not help, since XML 1.0 forbids them in that form too.
            if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF || (u < 0x20 && u != 0x9 && u != 0xA && u != 0xD)) {
                throw SoapError(
                    QStringLiteral("O texto do elemento %1 tem um caractere que não pode ser enviado em XML "
                                   "(código %2).")
                        .arg(errorPath(path))
                        .arg(int(u)));
            }
            switch (u) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            // Escaped so that the sequence "]]>", which XML does not allow in plain text, cannot
            // appear.
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'"':
                out += attribute ? QStringLiteral("&quot;") : QStringLiteral("\"");
                break;
            case u'\r':
                // Kept through the parser's end-of-line normalisation.
                out += QStringLiteral("&#13;");
                break;
            default:
                out += c;
            }
        }
        return out.toUtf8();
    }

private:
    // The map finds the prefix of a namespace and the list keeps the order of first use; prefix()
    // adds to both together. m_next is raised before it is used, so the first generated prefix is
    // ns1.
    QHash<QString, QByteArray> m_prefixes;
    QStringList m_order;
    int m_next = 0;
};

// The XML Schema word and text of a variant.
std::pair<QString, QString> variantForm(const QVariant &any)
{
    // A variant has no declared type, so the word returned here travels in xsi:type and tells the
    // reader how to parse the text. Types without a case of their own go out as their string form,
    // marked "string".
    switch (any.typeId()) {
    case QMetaType::Bool:
        return {QStringLiteral("boolean"), any.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case QMetaType::Int:
    case QMetaType::Short:
        return {QStringLiteral("int"), QString::number(any.toInt())};
    case QMetaType::LongLong:
    case QMetaType::Long:
        return {QStringLiteral("long"), QString::number(any.toLongLong())};
    case QMetaType::Double:
    case QMetaType::Float:
        return {QStringLiteral("double"), formatDouble(any.toDouble())};
    case QMetaType::QDateTime:
        return {QStringLiteral("dateTime"), formatDateTime(any.toDateTime())};
    case QMetaType::QByteArray:
        return {QStringLiteral("base64Binary"), QString::fromLatin1(any.toByteArray().toBase64())};
    default:
        return {QStringLiteral("string"), any.toString()};
    }
}

// Turns values into elements. The encoded flag has to be set before the first element is written,
// which seedEnvelope does, because it decides namespaces, item names and type attributes all the
// way down.
class Writer
{
public:
    Out out;
    bool encoded = false;

    // Writes one value as one element and calls itself for list items, and through contractBody
    // for members. The path does not reach the output; it serves error messages alone. The kind is
    // taken from the type and not from the value, so the two must agree before the call.
    void element(const QString &ns, const QString &name, const Value &value, const TypeRef &type, bool nillable,
        const QString &itemName, const QString &path)
    {
        const QByteArray qn = out.qname(ns, name);
        if (value.isNull()) {
            if (!nillable) {
                throw SoapError(QStringLiteral("O elemento %1 é obrigatório e não pode ser enviado sem valor.")
                                    .arg(errorPath(path)));
            }
            // A null that is allowed becomes an empty element with xsi:nil="true". This keeps it
            // apart from an empty string or an empty list, which are written as an empty element
            // without that mark.
            out.empty(qn, " " + out.prefix(ns::Xsi) + ":nil=\"true\"");
            return;
        }
        switch (type.kind) {
        case ValueKind::Contract: {
            const Contract &c = *value.toContract();
            out.open(qn, encoded ? typeAttribute(type) : QByteArray());
            contractBody(c, path);
            out.close(qn);
            return;
        }
        case ValueKind::Array: {
            const Array &list = value.toArray();
            // The list's own type comes before the declared one, since it describes the items
            // really held. A list without a type relies on the declaration, and with neither there
            // is no item type to write by.
            const ArrayType *arrayType = list.type() != nullptr ? list.type() : type.array;
            if (arrayType == nullptr)
                throw SoapError(QStringLiteral("A lista do elemento %1 não tem tipo.").arg(errorPath(path)));
            QByteArray attributes;
            if (encoded) {
                // The encoded form announces the item type and the length in advance: three
                // integers give soapenc:arrayType="xsd:int[3]". typeName also registers the prefix
                // it uses, which matters because this one stands inside an attribute value.
                attributes = " " + out.prefix(ns::Xsi) + ":type=\"" + out.prefix(ns::Encoding) + ":Array\" "
                    + out.prefix(ns::Encoding) + ":arrayType=\"" + typeName(arrayType->item) + '['
                    + QByteArray::number(list.size()) + "]\"";
            }
            if (list.isEmpty()) {
                out.empty(qn, attributes);
                return;
            }
            out.open(qn, attributes);
            // Document style needs the agreed item name, while encoded style writes "item" without
            // a namespace. Error paths use the agreed name in both styles, with an index that
            // counts from zero.
            const QString items = itemName.isEmpty() ? arrayType->defaultItemName() : itemName;
            for (qsizetype i = 0; i < list.size(); ++i) {
                // Items are nillable, so a null item is written as nil and keeps its place in the
                // list. A nested list gets no item name from here and falls back to the default
                // name of its own array type.
                element(encoded ? QString() : arrayType->ns, encoded ? QStringLiteral("item") : items, list.at(i),
                    arrayType->item, true, QString(), path + u'/' + items + u'[' + QString::number(i) + u']');
            }
            out.close(qn);
            return;
        }
        case ValueKind::Variant: {
            // The xsd prefix is asked for here because in document style nothing has registered it
            // beforehand; encoded envelopes already have it from seedEnvelope.
            const auto [word, text] = variantForm(value.toVariant());
            scalar(qn, " " + out.prefix(ns::Xsi) + ":type=\"" + out.prefix(ns::Xsd) + ':' + word.toUtf8() + '"', text,
                path);
            return;
        }
        default:
            scalar(qn, encoded ? typeAttribute(type) : QByteArray(), lexical(value, type, path), path);
        }
    }

    // Writes the members of a contract, without the element around them, in the order of the
    // type's member list. It works from the contract's own type, and refuses one that the registry
    // does not know before writing any member.
    void contractBody(const Contract &c, const QString &path)
    {
        const ContractType &t = c.type();
        if (!TypeRegistry::instance().isRegistered(t)) {
            throw SoapError(QStringLiteral("O contrato %1 (elemento %2) não está registrado e não pode ser enviado.")
                                .arg(t.name, errorPath(path)));
        }
        for (size_t i = 0; i < t.members.size(); ++i) {
            const Member &m = t.members[i];
            // An optional member that was never specified leaves no trace in the message, unlike a
            // specified null, which goes on to element() and becomes nil or an error. An inline
            // list that is null takes that second way too, while an empty one writes nothing.
            if (m.optional() && !c.isSpecified(int(i)))
                continue;
            const QString memberPath = path.isEmpty() ? m.name : path + u'/' + m.name;
            if (m.inlineList() && !c.value(int(i)).isNull()) {
                // Each item is an element of the member's name, directly in the contract.
                const Array &list = c.value(int(i)).toArray();
                for (qsizetype k = 0; k < list.size(); ++k) {
                    element(encoded ? QString() : t.memberNs(m), m.name, list.at(k), m.type.array->item, true, QString(),
                        memberPath + u'[' + QString::number(k) + u']');
                }
                continue;
            }
            const QString item = m.type.kind == ValueKind::Array ? itemNameOf(t, m) : QString();
            element(encoded ? QString() : t.memberNs(m), m.name, c.value(int(i)), m.type, m.nillable(), item, memberPath);
        }
    }

    // Looks for the item name in three places, from the most specific to the most general: the
    // registry's entry for this member, the member itself, then the array type's default.
    // Reader::contract calls the same method, so both directions agree on the name.
    static QString itemNameOf(const ContractType &t, const Member &m)
    {
        QString item = TypeRegistry::instance().itemName(t, m.name);
        if (item.isEmpty())
            item = m.itemName;
        if (item.isEmpty() && m.type.array != nullptr)
            item = m.type.array->defaultItemName();
        return item;
    }

private:
    void scalar(const QByteArray &qn, const QByteArray &attributes, const QString &text, const QString &path)
    {
        // Empty text gives a self-closed element that keeps its attributes, so an encoded empty
        // string still carries its xsi:type.
        if (text.isEmpty()) {
            out.empty(qn, attributes);
            return;
        }
        out.open(qn, attributes);
        out.text(text, path);
        out.close(qn);
    }

    QByteArray typeName(const TypeRef &type)
    {
        switch (type.kind) {
        case ValueKind::Contract:
            return out.qname(type.contract->ns, type.contract->xmlName);
        case ValueKind::Enum:
            return out.qname(type.enumeration->ns, type.enumeration->xmlName);
        case ValueKind::Array:
            return out.qname(ns::Encoding, QStringLiteral("Array"));
        default:
            // A named simple type goes out under its own name, except for bytes, which take the
            // plain XML Schema name even when the type is named.
            if (type.named != nullptr && type.kind != ValueKind::Bytes)
                return out.qname(type.named->ns, type.named->xmlName);
            return out.qname(ns::Xsd, TypeRef::xsdName(type.kind));
        }
    }

    QByteArray typeAttribute(const TypeRef &type)
    {
        return " " + out.prefix(ns::Xsi) + ":type=\"" + typeName(type) + '"';
    }

    // Gives the unescaped text of a simple value; scalar() passes it to Out::text, which escapes
    // it. Contracts, lists and variants have no such text and end in the error of the last case.
    static QString lexical(const Value &value, const TypeRef &type, const QString &path)
    {
        switch (type.kind) {
        case ValueKind::String:
            return value.toString();
        case ValueKind::Int:
            return QString::number(value.toInt());
        case ValueKind::Long:
            return QString::number(value.toLong());
        case ValueKind::Double:
            return formatDouble(value.toDouble());
        case ValueKind::Boolean:
            return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case ValueKind::Enum: {
            // The ordinal indexes the member names directly, so it is checked against both ends
            // first. With three members, 0 to 2 are valid.
            const int ordinal = value.toEnumOrdinal();
            if (type.enumeration == nullptr || ordinal < 0 || ordinal >= type.enumeration->members.size())
                throw SoapError(QStringLiteral("O elemento %1 tem um valor fora da enumeração.").arg(errorPath(path)));
            return type.enumeration->members.at(ordinal);
        }
        case ValueKind::DateTime:
            return formatDateTime(value.toDateTime());
        case ValueKind::Decimal:
            return value.toDecimal().toString();
        case ValueKind::Bytes:
            return QString::fromLatin1(value.toBytes().toBase64());
        default:
            throw SoapError(QStringLiteral("O elemento %1 não tem um valor simples.").arg(errorPath(path)));
        }
    }
};

// True when a value may be sent for a parameter of that type (null is decided by the flags).
bool argumentFits(const TypeRef &type, const Value &value)
{
    // Null fits any type at this point; Writer::element later accepts or refuses it by the
    // nillable flag.
    if (value.isNull())
        return true;
    if (value.kind() != type.kind)
        return false;
    switch (type.kind) {
    case ValueKind::Contract:
        // Contract types are compared by address, not by name: two descriptions with the same
        // content count as different types. The array types below are compared in the same way.
        return type.contract == nullptr || &value.toContract()->type() == type.contract;
    case ValueKind::Enum:
        return type.enumeration == nullptr
            || (value.toEnumOrdinal() >= 0 && value.toEnumOrdinal() < type.enumeration->members.size());
    case ValueKind::Array: {
        const Array &list = value.toArray();
        // A list that knows its type is judged by that type alone, without a look at its items.
        if (list.type() != nullptr)
            return type.array == nullptr || list.type() == type.array;
        if (type.array == nullptr)
            return false;
        // An untyped list is checked item by item, lists within it included. A null item passes
        // just where the items are contracts; in an untyped list of integers, for example, it
        // makes the whole argument unfit.
        for (qsizetype i = 0; i < list.size(); ++i) {
            const Value &item = list.at(i);
            if (item.isNull() ? type.array->item.kind != ValueKind::Contract : !argumentFits(type.array->item, item))
                return false;
        }
        return true;
    }
    default:
        return true;
    }
}

// Checks that each argument fits its parameter before anything is written.
void checkArguments(const InterfaceInfo &iface, const OperationInfo &op, const std::vector<Value> &args)
{
    // Out parameters take no argument, so they are not counted: two inputs and one output expect
    // two arguments. Only the number is compared here; buildRequest tests the types with
    // argumentFits. The count must match first, because buildRequest indexes args without a check
    // of its own.
    size_t expected = 0;
    for (const ParamDecl &p : op.decl->params)
        expected += p.direction != ParamDirection::Out ? 1 : 0;
    if (args.size() != expected) {
        throw SoapError(QStringLiteral("A operação %1 de %2 recebe %3 argumentos, não %4.")
                            .arg(op.name(), iface.name())
                            .arg(expected)
                            .arg(args.size()));
    }
}

// Spacing and letter case do not matter. A name that is not listed here, or none at all, means
// UTF-8 for both the text and the charset.
bool latin1Encoding(const QString &encoding)
{
    const QString e = encoding.trimmed().toLower();
    return e == u"iso-8859-1" || e == u"latin1" || e == u"latin-1";
}

// UTF-8 message text in ISO-8859-1: characters beyond it as character references (names are ASCII, so
// only texts and attribute values can hold them).
QByteArray toLatin1Text(const QByteArray &utf8)
{
    const QString text = QString::fromUtf8(utf8);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters below 0x100 become the single byte of the same number, the others a decimal
        // reference: U+00E9 is the byte E9, and U+20AC becomes "&#8364;". A surrogate pair is
        // joined first, so U+1F600 gives one reference, "&#128512;", and not two invalid ones.
        char32_t code = text[i].unicode();
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        if (code < 0x100)
            out += char(code);
        else
            out += "&#" + QByteArray::number(uint(code)) + ';';
    }
    return out;
}

// Puts the envelope around a finished body. The soap prefix is written literally, so seedEnvelope
// must have registered it on this writer, and nothing may be written to the body afterwards. The
// Latin-1 conversion comes last, over the whole text, so the references it adds are not escaped
// again.
QByteArray envelopeOf(Writer &w, const QString &encoding = QString())
{
    const bool latin1 = latin1Encoding(encoding);
    QByteArray text = latin1 ? "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><soap:Envelope"
                             : "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope";
    text += w.out.declarations();
    text += "><soap:Body>";
    text += w.out.body;
    text += "</soap:Body></soap:Envelope>";
    return latin1 ? toLatin1Text(text) : text;
}

// Call this straight after the writer is made. It sets the style and registers the prefixes that
// the envelope text relies on, in a fixed order, so the declarations start alike in messages of
// the same style whatever the body holds.
void seedEnvelope(Writer &w, bool encoded)
{
    w.encoded = encoded;
    w.out.prefix(ns::Envelope);
    w.out.prefix(ns::Xsi);
    if (encoded) {
        w.out.prefix(ns::Xsd);
        w.out.prefix(ns::Encoding);
    }
}

// Rpc style names its encoding rules on the operation element; document style has none, and the
// empty result leaves the tag as it was.
QByteArray encodingStyle(Writer &w)
{
    return w.encoded ? " " + w.out.prefix(ns::Envelope) + ":encodingStyle=\"" + ns::Encoding.toUtf8() + '"'
                     : QByteArray();
}

// ---------------------------------------------------------------------------------------------------------
// Reading

using xml::Node;
using xml::NodeType;

// Both spellings of a true XML Schema boolean count. The attribute with any other value, "false"
// included, is the same as no attribute.
bool isNil(const Node &e)
{
    if (!e.hasAttribute("nil"))
        return false;
    const QString v = e.attribute("nil").trimmed();
    return v == u"true" || v == u"1";
}

// Skips the white space and comments that may stand between tags. A null node means that the
// parent holds no element, and callers test for it.
Node firstElement(const Node &parent)
{
    for (Node n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() == NodeType::Element)
            return n;
    }
    return {};
}

QString textOf(const Node &e, const QString &path)
{
    // Turns the parser's error into a SoapError that carries the element's path, so callers have
    // one kind of exception to handle.
    try {
        return e.text();
    } catch (const xml::XmlError &) {
        throw SoapError(
            QStringLiteral("O elemento %1 da resposta deveria conter apenas um texto.").arg(errorPath(path)));
    }
}

// An element without a namespace is accepted wherever one is expected. Reading encoded messages
// depends on this, because their members and items are written unqualified; a different, non-empty
// namespace is still refused.
bool namespaceFits(const QString &actual, const QString &expected)
{
    return actual.isEmpty() || actual == expected;
}

// The local part of an xsi:type value ("xsd:int" -> "int").
QString typeWord(const Node &e)
{
    // The prefix is dropped without being resolved. An element without the attribute gives an
    // empty word, which Reader::variant treats as plain text.
    if (!e.hasAttribute("type"))
        return {};
    const QString v = e.attribute("type").trimmed();
    const qsizetype colon = v.indexOf(u':');
    return colon < 0 ? v : v.mid(colon + 1);
}

class Reader
{
public:
    // Set these three before the first read. The report may stay null, and then unknown and
    // missing elements pass without a record. For encoded messages, indexReferences must also run
    // first, or no href is followed.
    ReadLimits limits;
    ReadReport *report = nullptr;
    bool encoded = false;

    // Rpc style: the elements of the body that carry an id, for the multi-reference values (href="#id")
    // that encoded messages may use; reading through references is bounded by the size of the body.
    void indexReferences(const Node &body)
    {
        qsizetype elements = 0;
        // The tree is walked with a list of pending nodes instead of recursion, so deep nesting
        // cannot exhaust the stack before the depth limit in value() applies. If an id occurs
        // twice, the element visited last replaces the other.
        std::vector<Node> pending{body};
        while (!pending.empty()) {
            const Node n = pending.back();
            pending.pop_back();
            for (Node child = n.firstChild(); !child.isNull(); child = child.nextSibling()) {
                if (child.nodeType() != NodeType::Element)
                    continue;
                ++elements;
                if (child.hasAttribute("id"))
                    m_ids.insert(child.attribute("id").trimmed(), child);
                pending.push_back(child);
            }
        }
        // Each call of value() spends one unit: a body of 10 elements allows 36 reads. Without the
        // limit, a few references to references could unfold into an enormous result. A body
        // without ids gets -1, which turns off both the lookup and the counting.
        m_budget = m_ids.isEmpty() ? -1 : 2 * elements + 16;
    }

    // The value of an element of that type; nullopt when a nil value element is to be left unset.
    std::optional<Value> value(
        const Node &element, const TypeRef &type, const QString &itemName, int depth, const QString &path)
    {
        // The depth is tested before anything is read, so the recursion through contract() and
        // array() has an end even when a reference leads back to an element that contains it. A
        // depth equal to the limit is still accepted.
        if (depth > limits.maxDepth) {
            throw SoapError(QStringLiteral("A mensagem passa do limite de %1 níveis de elementos aninhados (em %2).")
                                .arg(limits.maxDepth)
                                .arg(errorPath(path)));
        }
        // From here on the target of a reference stands in for the element, so its nil mark and
        // its content are the ones that count. The path remains that of the referring element.
        const Node e = referenced(element, path);
        const bool nil = isNil(e);
        switch (type.kind) {
        case ValueKind::Contract:
            if (nil || type.contract == nullptr)
                return Value();
            return Value::contract(contract(e, *type.contract, depth, path));
        case ValueKind::Array:
            if (nil || type.array == nullptr)
                return Value();
            return Value::array(array(e, *type.array, itemName, depth, path));
        case ValueKind::DateTime: {
            if (nil)
                return Value();
            const QString text = textOf(e, path);
            const std::optional<QDateTime> moment = parseDateTime(text);
            if (!moment)
                invalid(text, path, "dateTime");
            return Value::dateTime(*moment);
        }
        case ValueKind::Decimal: {
            if (nil)
                return Value();
            const QString text = textOf(e, path);
            const std::optional<Decimal> number = Decimal::fromString(text);
            if (!number)
                invalid(text, path, "decimal");
            return Value::decimal(*number);
        }
        case ValueKind::Variant:
            return nil ? Value() : variant(e, path);
        case ValueKind::String:
            // Nil gives a string value made from a null QString, not an empty Value; bytes
            // likewise become an empty array. Contracts, lists, dates, decimals and variants
            // become a null Value instead.
            return Value::string(nil ? QString() : textOf(e, path));
        case ValueKind::Bytes: {
            if (nil)
                return Value::bytes({});
            const QString text = textOf(e, path);
            // By default Qt skips characters that are not Base64. This option makes the decoding
            // fail on them, so damaged data is reported instead of arriving altered.
            auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                invalid(text, path, "base64Binary");
            return Value::bytes(*decoded);
        }
        default:
            break;
        }
        // A value element sent as nil keeps its zero value and stays unset.
        if (nil)
            return std::nullopt;
        const QString text = textOf(e, path).trimmed();
        bool ok = false;
        switch (type.kind) {
        case ValueKind::Int: {
            const int n = text.toInt(&ok);
            if (!ok)
                invalid(text, path, "int");
            return Value::int32(n);
        }
        case ValueKind::Long: {
            const qlonglong n = text.toLongLong(&ok);
            if (!ok)
                invalid(text, path, "long");
            return Value::int64(n);
        }
        case ValueKind::Double: {
            double n = 0;
            if (text == u"INF")
                n = INFINITY;
            else if (text == u"-INF")
                n = -INFINITY;
            else if (text == u"NaN")
                n = NAN;
            else {
                n = text.toDouble(&ok);
                if (!ok || !std::isfinite(n))
                    invalid(text, path, "double");
            }
            return Value::real(n);
        }
        case ValueKind::Boolean:
            if (text == u"true" || text == u"1")
                return Value::boolean(true);
            if (text == u"false" || text == u"0")
                return Value::boolean(false);
            // invalid() never returns, so control does not run on into the enumeration case.
            invalid(text, path, "boolean");
        case ValueKind::Enum: {
            // The text is matched against the member names, the reverse of Writer::lexical. A type
            // without its enumeration gives -1 and ends in the same error as an unknown name.
            const int ordinal = type.enumeration != nullptr ? type.enumeration->ordinalOf(text) : -1;
            if (ordinal < 0) {
                throw SoapError(QStringLiteral("O valor \"%1\" do elemento %2 não pertence à enumeração %3.")
                                    .arg(text, errorPath(path), type.name()));
            }
            return Value::enumeration(ordinal);
        }
        default:
            break;
        }
        invalid(text, path, "simples");
    }

    // Fills a new contract from the child elements, in whatever order they arrive. Elements are
    // matched by local name and namespace; those that match no member go to the report and do not
    // stop the reading. A repeated member that is not an inline list is set again, so the later
    // value stays.
    ContractPtr contract(const Node &e, const ContractType &t, int depth, const QString &path)
    {
        ContractPtr c = Contract::create(t);
        // Records which members had an element in the message. A nil one counts as seen even when
        // it leaves the member unset, so it is not reported as missing.
        std::vector<char> seen(t.members.size(), 0);
        for (Node child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.nodeType() != NodeType::Element)
                continue;
            const QString local = child.localName();
            const QString childPath = path.isEmpty() ? local : path + u'/' + local;
            const int index = t.indexOf(local);
            if (index < 0 || !namespaceFits(child.namespaceURI(), t.memberNs(t.members[size_t(index)]))) {
                unknown(childPath);
                continue;
            }
            const Member &m = t.members[size_t(index)];
            if (m.inlineList()) {
                // Each occurrence adds one item to the member's list, the counterpart of the
                // inline lists in Writer::contractBody. An item that is a nil number, boolean or
                // enumeration yields no value and is not added.
                std::optional<Value> item = value(child, m.type.array->item, QString(), depth + 1, childPath);
                if (item)
                    c->list(m.name).append(std::move(*item));
                seen[size_t(index)] = 1;
                continue;
            }
            const QString item = m.type.kind == ValueKind::Array ? Writer::itemNameOf(t, m) : QString();
            std::optional<Value> v = value(child, m.type, item, depth + 1, childPath);
            if (v)
                c->set(index, std::move(*v));
            seen[size_t(index)] = 1;
        }
        // What is missing is judged after all children are read, since order is free. Optional
        // members may be absent without a note, and a missing member is reported, not raised as an
        // error.
        for (size_t i = 0; i < t.members.size(); ++i) {
            if (!seen[i] && !t.members[i].optional() && report != nullptr)
                report->missing.append(path.isEmpty() ? t.members[i].name : path + u'/' + t.members[i].name);
        }
        return c;
    }

    // Reads the items of a list. A nil item of a number, boolean or enumeration type is left out,
    // so three elements 1, nil, 3 give a list of two values. The index still moves on past it, so
    // error paths give the position among the items in the message.
    Array array(const Node &e, const ArrayType &t, const QString &itemName, int depth, const QString &path)
    {
        Array list(t);
        const QString items = itemName.isEmpty() ? t.defaultItemName() : itemName;
        qsizetype index = 0;
        for (Node child = e.firstChild(); !child.isNull(); child = child.nextSibling()) {
            if (child.nodeType() != NodeType::Element)
                continue;
            const QString local = child.localName();
            const QString childPath = path + u'/' + local + u'[' + QString::number(index) + u']';
            // SOAP-encoded arrays name their items freely.
            if ((!encoded && local != items) || !namespaceFits(child.namespaceURI(), t.ns)) {
                unknown(childPath);
                continue;
            }
            std::optional<Value> v = value(child, t.item, QString(), depth + 1, childPath);
            if (v)
                list.append(std::move(*v));
            ++index;
        }
        return list;
    }

    void unknown(const QString &path)
    {
        if (report != nullptr)
            report->unknown.append(path);
    }

private:
    // The element a multi-reference accessor points at; the element itself when it is no reference.
    Node referenced(const Node &e, const QString &path)
    {
        // A negative budget means that no ids were indexed, and the element is returned as it is.
        // Otherwise the budget is spent before the href test, so ordinary elements read again
        // through a reference count as well.
        if (m_budget < 0)
            return e;
        if (--m_budget < 0)
            throw SoapError(
                QStringLiteral("As referências da mensagem repetem conteúdo demais (em %1).").arg(errorPath(path)));
        if (!e.hasAttribute("href"))
            return e;
        const QString href = e.attribute("href").trimmed();
        // Only references within the message, "#" followed by an id, are looked up; the # is
        // removed because ids are stored without it. Any other href ends in the error below, and
        // nothing is fetched from outside.
        const auto it = href.startsWith(u'#') ? m_ids.constFind(href.mid(1)) : m_ids.cend();
        if (it == m_ids.cend())
            throw SoapError(QStringLiteral("A referência \"%1\" do elemento %2 não existe na mensagem.")
                                .arg(href.left(80), errorPath(path)));
        return *it;
    }

    QHash<QString, Node> m_ids;
    qsizetype m_budget = -1;

    // Lets the xsi:type word choose the type held by the variant. A word outside this list, or
    // none, keeps the text as a string, untrimmed, while the other forms are trimmed before
    // parsing.
    Value variant(const Node &e, const QString &path)
    {
        const QString word = typeWord(e);
        const QString text = textOf(e, path);
        bool ok = true;
        QVariant v;
        if (word == u"int" || word == u"short" || word == u"byte")
            v = text.trimmed().toInt(&ok);
        else if (word == u"long")
            v = text.trimmed().toLongLong(&ok);
        else if (word == u"boolean")
            v = text.trimmed() == u"true" || text.trimmed() == u"1";
        else if (word == u"double" || word == u"float")
            v = text.trimmed().toDouble(&ok);
        else if (word == u"dateTime") {
            const std::optional<QDateTime> moment = parseDateTime(text);
            ok = moment.has_value();
            v = moment.value_or(QDateTime());
        } else
            v = text;
        if (!ok)
            invalid(text, path, "anyType");
        return Value::variant(v);
    }

    // Stops the reading with the offending text, cut to 80 characters so that a huge value does
    // not fill the message. The noreturn mark is what lets value() end in a call to it without a
    // return statement.
    [[noreturn]] static void invalid(const QString &text, const QString &path, const char *type)
    {
        throw SoapError(QStringLiteral("O valor \"%1\" do elemento %2 não é um %3 válido.")
                            .arg(text.left(80), errorPath(path), QString::fromLatin1(type)));
    }
};

xml::Document parseMessage(QByteArrayView body, const ReadLimits &limits)
{
    if (body.size() > limits.maxBytes) {
        throw SoapError(QStringLiteral("A mensagem tem %1 bytes, acima do limite de %2 bytes.")
                            .arg(body.size())
                            .arg(limits.maxBytes));
    }
    // SOAP messages carry no document type declaration; none is accepted, so no entity of one can grow
    // the message or reach outside it.
    if (QByteArrayView(body).indexOf(QByteArrayView("<!DOCTYPE")) >= 0)
        throw SoapError(
            QStringLiteral("A mensagem contém uma declaração de tipo de documento (DTD), que não é aceita."));
    // The size was already checked before any parsing work began, and the parser gets the same
    // limit. Its errors become SoapError, which is the type that faultOf catches.
    try {
        xml::ParseOptions options;
        options.maxBytes = limits.maxBytes;
        return xml::Document::parse(body, options);
    } catch (const xml::XmlError &e) {
        throw SoapError(QStringLiteral("A mensagem não é um XML válido: %1").arg(e.message()));
    }
}

// The Body element of an envelope.
Node bodyOf(const xml::Document &doc)
{
    // SOAP 1.1 and 1.2 envelopes are both accepted, told apart by their namespace. The Body must
    // have the same namespace as its envelope, and whatever stands before it, such as a Header, is
    // passed over.
    const Node root = doc.documentElement();
    const QString envelopeNs = root.namespaceURI();
    if (root.isNull() || root.localName() != u"Envelope"
        || (envelopeNs != ns::Envelope && envelopeNs != ns::Envelope12))
        throw SoapError(QStringLiteral("A mensagem não é um envelope SOAP."));
    for (Node n = root.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() == NodeType::Element && n.localName() == u"Body" && n.namespaceURI() == envelopeNs)
            return n;
    }
    throw SoapError(QStringLiteral("O envelope SOAP da mensagem não tem corpo (Body)."));
}

std::optional<SoapFault> faultIn(const Node &body, int httpStatus)
{
    // A fault counts just when it is the first element of the body and shares the body's
    // namespace, so a result element that happens to be called Fault in a service's own namespace
    // is not taken for one.
    const Node first = firstElement(body);
    if (first.isNull() || first.localName() != u"Fault" || first.namespaceURI() != body.namespaceURI())
        return std::nullopt;
    QString code;
    QString text;
    QString actor;
    QByteArray detail;
    // A code or reason that cannot be read as text becomes empty instead of raising an error, so
    // one malformed part does not hide the rest of the fault.
    const auto safeText = [](const Node &n) {
        try {
            return n.text().trimmed();
        } catch (const xml::XmlError &) {
            return QString();
        }
    };
    for (Node n = first.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() != NodeType::Element)
            continue;
        const QString local = n.localName();
        // The lower-case names are those of SOAP 1.1, whose text stands directly in the element.
        // In SOAP 1.2, Code and Reason wrap it in a child, hence the step through firstElement.
        // The detail is kept as XML, since its content varies from service to service.
        if (local == u"faultcode")
            code = safeText(n);
        else if (local == u"faultstring")
            text = safeText(n);
        else if (local == u"faultactor" || local == u"Role")
            actor = safeText(n);
        else if (local == u"detail" || local == u"Detail")
            detail = n.xml();
        else if (local == u"Code")
            code = safeText(firstElement(n));
        else if (local == u"Reason")
            text = safeText(firstElement(n));
    }
    return SoapFault(code, text, actor, detail, httpStatus);
}

// Returns the first child element with that local name, whatever its namespace, or a null node
// when there is none.
Node childNamed(const Node &parent, const QString &local)
{
    for (Node n = parent.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (n.nodeType() == NodeType::Element && n.localName() == local)
            return n;
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Envelope

QByteArray Envelope::buildRequest(const InterfaceInfo &iface, const OperationInfo &op, const std::vector<Value> &args)
{
    // The number of arguments is settled before any writing; types are checked one at a time
    // below. An exception in the middle leaves nothing half-sent, because the text lives in the
    // local writer.
    checkArguments(iface, op, args);
    Writer w;
    seedEnvelope(w, !iface.document);
    const QByteArray opName = w.out.qname(iface.ns, op.wireName());
    w.out.open(opName, encodingStyle(w));
    // Two positions run side by side: i over all parameters and next over the arguments, which
    // skip the outputs. With parameters in, out, in, the third parameter takes args[1].
    size_t next = 0;
    for (size_t i = 0; i < op.decl->params.size(); ++i) {
        const ParamDecl &decl = op.decl->params[i];
        if (decl.direction == ParamDirection::Out)
            continue;
        const ParamInfo &info = op.params[i];
        const Value &arg = args[next++];
        if (!argumentFits(decl.type, arg)) {
            throw SoapError(QStringLiteral("O argumento %1 da operação %2 não é do tipo %3.")
                                .arg(decl.name, op.name(), decl.type.name()));
        }
        // In rpc style every parameter is nillable; in document style only the registered ones.
        const bool nillable = w.encoded || (info.flags & Nillable) != 0;
        // In document style a parameter belongs to the interface's namespace unless it is flagged
        // as unqualified; in rpc style it never has one.
        const bool qualified = !w.encoded && (info.flags & Unqualified) == 0;
        w.element(qualified ? iface.ns : QString(), info.wireName(), arg, decl.type, nillable, info.itemName,
            info.wireName());
    }
    w.out.close(opName);
    return envelopeOf(w, iface.encoding);
}

QByteArray Envelope::buildResponse(const InterfaceInfo &iface, const OperationInfo &op, const Value &result)
{
    Writer w;
    seedEnvelope(w, !iface.document);
    // The operation name plus "Response" is the element that readResponse looks for; change one
    // and the other must follow.
    const QByteArray response = w.out.qname(iface.ns, op.wireName() + QStringLiteral("Response"));
    w.out.open(response, encodingStyle(w));
    if (op.decl->hasResult) {
        const QString name = op.resultElementName(iface.document);
        const bool qualified = !w.encoded && (op.result.flags & Unqualified) == 0;
        // The result is nillable whatever its flags say, so a null result is sent as nil instead
        // of raising an error.
        w.element(qualified ? iface.ns : QString(), name, result, op.decl->result, true, op.result.itemName, name);
    }
    w.out.close(response);
    return envelopeOf(w, iface.encoding);
}

QByteArray Envelope::buildFault(const QString &faultCode, const QString &faultString)
{
    Writer w;
    // A fault is written in document style, without type attributes. The literal soap prefix below
    // is declared because this call registers it, and faultcode and faultstring carry no prefix,
    // as SOAP 1.1 has them. Text that XML cannot carry still raises SoapError here.
    seedEnvelope(w, false);
    w.out.open("soap:Fault");
    w.out.open("faultcode");
    w.out.text(faultCode, QStringLiteral("faultcode"));
    w.out.close("faultcode");
    w.out.open("faultstring");
    w.out.text(faultString, QStringLiteral("faultstring"));
    w.out.close("faultstring");
    w.out.close("soap:Fault");
    return envelopeOf(w);
}

CallResult Envelope::readResponse(
    const InterfaceInfo &iface, const OperationInfo &op, QByteArrayView body, const ReadLimits &limits, int httpStatus)
{
    const xml::Document doc = parseMessage(body, limits);
    const Node bodyNode = bodyOf(doc);
    // The fault is looked for before the response name is checked; otherwise a service's own error
    // would be reported as the answer to a wrong operation.
    if (std::optional<SoapFault> fault = faultIn(bodyNode, httpStatus))
        throw *fault;
    const Node response = firstElement(bodyNode);
    const QString expected = op.wireName() + QStringLiteral("Response");
    if (response.isNull() || response.localName() != expected) {
        throw SoapError(QStringLiteral("A resposta do serviço não é a da operação %1 (recebido \"%2\").")
                            .arg(op.name(), response.isNull() ? QStringLiteral("nada") : response.localName()));
    }
    CallResult result;
    Reader r;
    r.limits = limits;
    // The reader writes straight into the report of the result, so result has to exist before the
    // reader and outlive its work.
    r.report = &result.report;
    r.encoded = !iface.document;
    if (r.encoded)
        r.indexReferences(bodyNode);
    const QString resultName = op.resultElementName(iface.document);
    bool haveResult = false;
    for (Node child = response.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.nodeType() != NodeType::Element)
            continue;
        const QString local = child.localName();
        bool taken = false;
        // Out parameters are tried before the result. In rpc style the result accepts any name, so
        // the other order would let it swallow an out parameter that comes first. Values are
        // stored under the parameter's declared name, not its name in the message, and a nil
        // number becomes a null Value.
        for (size_t i = 0; i < op.decl->params.size() && !taken; ++i) {
            const ParamDecl &p = op.decl->params[i];
            if (p.direction != ParamDirection::In && op.params[i].wireName() == local) {
                std::optional<Value> v = r.value(child, p.type, op.params[i].itemName, 1, local);
                result.outParams.emplace_back(p.name, v ? std::move(*v) : Value());
                taken = true;
            }
        }
        if (taken)
            continue;
        // In rpc style the result is the accessor that is no out parameter, whatever its name.
        if (op.decl->hasResult && !haveResult && (local == resultName || r.encoded)) {
            std::optional<Value> v = r.value(child, op.decl->result, op.result.itemName, 1, local);
            result.result = v ? std::move(*v) : Value();
            haveResult = true;
            continue;
        }
        r.unknown(local);
    }
    // A result that never came is noted in the report and left at its default; the call itself
    // still succeeds.
    if (op.decl->hasResult && !haveResult)
        result.report.missing.append(resultName);
    return result;
}

DecodedRequest Envelope::readRequest(const InterfaceInfo &iface, QByteArrayView body, const ReadLimits &limits)
{
    const xml::Document doc = parseMessage(body, limits);
    const Node bodyNode = bodyOf(doc);
    const Node call = firstElement(bodyNode);
    DecodedRequest request;
    // Finds the operation by the name of the first element in the body. The request keeps a
    // pointer into iface.operations, so the interface description must outlive the decoded
    // request.
    for (const OperationInfo &op : iface.operations) {
        if (!call.isNull() && op.wireName() == call.localName() && namespaceFits(call.namespaceURI(), iface.ns))
            request.operation = &op;
    }
    if (request.operation == nullptr) {
        throw SoapError(QStringLiteral("A mensagem não chama uma operação de %1 (recebido \"%2\").")
                            .arg(iface.name(), call.isNull() ? QStringLiteral("nada") : call.localName()));
    }
    const OperationInfo &op = *request.operation;
    Reader r;
    r.limits = limits;
    r.report = &request.report;
    r.encoded = !iface.document;
    if (r.encoded)
        r.indexReferences(bodyNode);
    // Goes by the declared parameters and not by the order in the message, so the arguments come
    // out in declaration order however they were sent.
    for (size_t i = 0; i < op.decl->params.size(); ++i) {
        const ParamDecl &p = op.decl->params[i];
        if (p.direction == ParamDirection::Out)
            continue;
        const Node e = childNamed(call, op.params[i].wireName());
        if (e.isNull()) {
            request.report.missing.append(op.params[i].wireName());
            // An absent parameter leaves a null value in its place. Without it the later arguments
            // would move up by one and no longer match their parameters.
            request.args.emplace_back();
            continue;
        }
        std::optional<Value> v = r.value(e, p.type, op.params[i].itemName, 1, p.name);
        request.args.push_back(v ? std::move(*v) : Value());
    }
    return request;
}

QByteArray Envelope::charset(const InterfaceInfo &iface)
{
    // Uses the same test as envelopeOf, so the charset announced for an interface's requests and
    // responses matches the bytes they are written in.
    return latin1Encoding(iface.encoding) ? QByteArrayLiteral("ISO-8859-1") : QByteArrayLiteral("utf-8");
}

std::optional<SoapFault> Envelope::faultOf(QByteArrayView body, int httpStatus)
{
    // Meant for bodies that may not be SOAP at all: an HTML error page, for instance, fails to
    // parse or is no envelope and gives nullopt instead of an error. The default limits apply
    // here.
    try {
        const xml::Document doc = parseMessage(body, ReadLimits());
        return faultIn(bodyOf(doc), httpStatus);
    } catch (const SoapError &) {
        return std::nullopt;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Fragments

QByteArray writeContract(const Contract &contract, const QString &elementName, const QString &elementNs)
{
    // The writer is not seeded, so it stays in document style and declares just the namespaces
    // that the fragment uses.
    Writer w;
    const QByteArray qn = w.out.qname(elementNs, elementName);
    w.out.open(qn);
    w.contractBody(contract, QString());
    w.out.close(qn);
    QByteArray text = w.out.body;
    // The declarations are known only after the contract is written, so they are inserted into the
    // finished text, right behind the name in the first tag. For "<ns1:Item>" the name has 8
    // characters, and position 9 is just before the ">".
    text.insert(1 + qn.size(), w.out.declarations());
    return text;
}

ContractPtr readContract(QByteArrayView xml, const ContractType &type, const ReadLimits &limits, ReadReport *report)
{
    const xml::Document doc = parseMessage(xml, limits);
    Reader r;
    r.limits = limits;
    r.report = report;
    // The root element is read as the contract whatever it is called. It starts at depth 0, so its
    // members are at depth 1, like the parameters of a call. No ids are indexed, so href
    // attributes are not followed, and report may be null.
    return r.contract(doc.documentElement(), type, 0, QString());
}

} // namespace korva::soap
