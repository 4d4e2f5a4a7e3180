/*
 * Turns the bytes of a tax authority reply into text, and that text into flat answer records.
 * DecodificaRetorno settles the encoding first; each reader then hands the text to read(), which
 * parses it and passes the root's element children to the reader's own walk, where apply() copies
 * the named elements into fields. The readers keep no state between calls, and an element the
 * reply lacks leaves its field as it was. The same tag lands in different fields from one reader
 * to another, so a caller must know which reader filled the record. The last functions work on
 * plain text and dates, or fill a record without any reply.
 */
#include "edoc/core/RetornoSefaz.h"

#include "edoc/core/SituacaoDocumento.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlErrors.h"
#include "platform/xml/XmlNode.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>

namespace korva::edoc {

using korva::xml::Document;
using korva::xml::Node;
using korva::xml::NodeType;

namespace {

// The reply kept as its lines, whether they end in LF or CRLF.
QStringList linhasDoRetorno(const QString &retorno)
{
    // Empty lines are kept, so a reply that ends in a line break gives one last empty entry:
    // "a\r\nb\n" becomes "a", "b" and "".
    QStringList lines = retorno.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

// Element children of a node, in document order.
std::vector<Node> elements(const Node &parent)
{
    std::vector<Node> out;
    for (Node n = parent.firstChild(); !n.isNull(); n = n.nextSibling())
        if (n.nodeType() == NodeType::Element)
            out.push_back(n);
    return out;
}

// The element's text; for an element with children, the text of its descendants.
QString textOf(const Node &n)
{
    // Text and CDATA pieces are joined in document order with no separator, and comments are
    // passed over: <a>1<b>2</b></a> gives "12". Blanks inside the element are kept, as nothing is
    // trimmed here.
    QString s;
    for (Node c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
        switch (c.nodeType()) {
        case NodeType::Text:
        case NodeType::CData:
            s += c.text();
            break;
        case NodeType::Element:
            s += textOf(c);
            break;
        default:
            break;
        }
    }
    return s;
}

QString name(const Node &n)
{
    // The local name leaves out any namespace prefix, so the tag comparisons of the readers hold
    // whether or not the reply prefixes its elements.
    return n.localName();
}

// Elements directly under the node's first element child (the information group: infProt, infEvento...).
std::vector<Node> inside(const Node &n)
{
    // Goes two levels down in one step: for a protNFe it skips infProt and gives chNFe, nProt and
    // the others. The group's name is not checked, only its place as first element; a node without
    // element children gives an empty list.
    const auto kids = elements(n);
    return kids.empty() ? std::vector<Node>{} : elements(kids.front());
}

// Children of `parent` named `tag`.
std::vector<Node> named(const Node &parent, const char *tag)
{
    std::vector<Node> out;
    for (const Node &c : elements(parent))
        if (name(c) == QLatin1String(tag))
            out.push_back(c);
    return out;
}

using FieldMap = std::vector<std::pair<const char *, QString TRetornoManager::*>>;
using DateFields = std::vector<const char *>;

bool isDate(const char *tag)
{
    // The tags whose text apply() rewrites as "dd/mm/yyyy hh:nn:ss". A date tag newly added to a
    // map must be added here too, or its field receives the raw text of the reply.
    return qstrcmp(tag, "dhRecbto") == 0 || qstrcmp(tag, "dhRegEvento") == 0;
}

// Stores the elements of `nodes` that the map names; date-times converted.
void apply(TRetornoManager &r, const std::vector<Node> &nodes, const FieldMap &map)
{
    // Every match overwrites its field, so of repeated elements the last one wins, and a field
    // that no element matches keeps what an earlier apply() put there. Two tags may share a field,
    // as chCTe and chMDFe do in LerRetornoEvento.
    for (const Node &n : nodes)
        for (const auto &[tag, field] : map)
            if (name(n) == QLatin1String(tag))
                r.*field = isDate(tag) ? ConverteDataHoraSefaz(textOf(n)) : textOf(n);
}

QString childValue(const std::vector<Node> &nodes, const char *tag)
{
    // The last match wins. Without a match the result is empty, so a comparison with an event code
    // fails and the event is passed over.
    QString v;
    for (const Node &n : nodes)
        if (name(n) == QLatin1String(tag))
            v = textOf(n);
    return v;
}

bool isXmlBlank(QChar c)
{
    // Just the four blanks of the XML grammar; QChar::isSpace would also accept others, such as
    // the no-break space, which may not stand around a declaration.
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Where the XML declaration of the text lies ([from, to)), after a byte-order mark and blanks; empty when
// the text has none.
std::pair<qsizetype, qsizetype> declarationOf(QStringView text)
{
    qsizetype from = 0;
    if (text.startsWith(QChar(QChar::ByteOrderMark)))
        ++from;
    while (from < text.size() && isXmlBlank(text[from]))
        ++from;
    const QStringView rest = text.mid(from);
    // The blank after "<?xml" is required so that another processing instruction, such as
    // <?xml-stylesheet ...?>, is not taken for the declaration.
    if (rest.size() < 6 || !rest.startsWith(u"<?xml") || !isXmlBlank(rest[5]))
        return {from, from};
    // The range includes the closing "?>", hence the 2. A declaration that never closes counts as
    // none and stays in the text, for the parser to judge.
    const qsizetype end = rest.indexOf(u"?>");
    return end < 0 ? std::pair{from, from} : std::pair{from, from + end + 2};
}

// What the parser reads of a reply that is already text: the text without the byte-order mark and the XML
// declaration, in UTF-8. The declaration may only open a document, so the blanks before it are kept
// without it, and the lines keep their numbers.
QByteArray parserInput(QStringView text)
{
    const auto [from, to] = declarationOf(text);
    // The text handed on is always UTF-8, so a declaration still naming ISO-8859-1 would make the
    // parser misread accented letters. For a byte-order mark, a line break and then the
    // declaration, from is 2 and start is 1: the line break is kept and the declaration dropped.
    // Without a declaration from equals to, and the two pieces join into the whole text after the
    // mark.
    const qsizetype start = text.startsWith(QChar(QChar::ByteOrderMark)) ? 1 : 0;
    return text.mid(start, from - start).toUtf8() + text.mid(to).toUtf8();
}

[[noreturn]] void unreadable(const QString &reason, const QString &detail)
{
    // Raises the same error type as the XML layer, so callers handle a reply that cannot be
    // decoded like one that cannot be parsed. It never returns, and DecodificaRetorno relies on
    // that to stop before using a decoder that is not valid.
    throw korva::xml::EXMLParseError(QStringLiteral("O documento XML não pôde ser lido: %1.").arg(reason), detail, 1, 0);
}

// Parses the reply and runs `walk` over its root; the record gets the reply's lines. A reply with no root
// element gives an empty record without lines.
TRetornoManager read(const QString &retorno, const std::function<void(TRetornoManager &, const std::vector<Node> &, const Node &root)> &walk)
{
    TRetornoManager r;
    // A blank reply is answered here, before the parser sees it, so it gives an empty record
    // instead of a parse error. XML stays unset, which tells this case from a reply that was read
    // but had none of the expected elements.
    if (retorno.trimmed().isEmpty())
        return r;
    const Document doc = Document::parse(parserInput(retorno));
    const Node root = doc.documentElement();
    if (root.isNull() || !root.exists())
        return r;
    // The nodes are used only while doc is alive in this function; the walks copy text out as
    // QString and must not keep a node for later.
    walk(r, elements(root), root);
    // Keeps the reply as it was received, declaration included, not the shortened text the parser
    // was given.
    r.XML = linhasDoRetorno(retorno);
    return r;
}

} // namespace

QByteArray textoXmlParaLeitura(QStringView texto)
{
    return parserInput(texto);
}

QString DecodificaRetorno(const QByteArray &retorno)
{
    QString name;
    QStringDecoder decoder;
    // A byte-order mark outranks the declaration, because it shows how the bytes are really
    // encoded.
    if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(retorno)) {
        name = QString::fromLatin1(QStringConverter::nameForEncoding(*bom));
        decoder = QStringDecoder(*bom);
    } else {
        // The declaration is in ASCII whatever the encoding of the rest, so a Latin-1 reading finds it.
        static const QRegularExpression encodingName(QStringLiteral("\\sencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
        // Only the first 256 bytes are searched. A declaration that does not close within them
        // counts as none, and the reply is then read as UTF-8.
        const QString head = QString::fromLatin1(retorno.left(256));
        const auto [from, to] = declarationOf(head);
        // The search is limited to the declaration, so the word encoding further on in the reply
        // cannot be picked up. The name must close with the quote that opened it:
        // encoding='ISO-8859-1' captures ISO-8859-1.
        const QRegularExpressionMatch named = encodingName.match(head.mid(from, to - from));
        name = named.hasMatch() ? named.captured(2) : QStringLiteral("UTF-8");
        decoder = QStringDecoder(name.toLatin1().constData());
    }
    if (!decoder.isValid())
        unreadable(QStringLiteral("a codificação \"%1\" não é conhecida").arg(name), QStringLiteral("unsupported encoding %1").arg(name));
    // The conversion runs when the result is assigned to a QString, so hasError() means something
    // only after this line. Holding the result in an auto variable would leave the check below
    // without a decoded text behind it.
    QString text = decoder.decode(retorno);
    if (decoder.hasError())
        unreadable(QStringLiteral("o texto não está na codificação \"%1\"").arg(name), QStringLiteral("input is not valid %1").arg(name));
    return text;
}

TRetornoManager LerRetornoStatusServico(const QString &retorno)
{
    // The reason goes to descricaoRetorno here, a field MotivoRetornoSefaz does not read.
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &) {
        apply(r, first, {{"cStat", &TRetornoManager::situacao}, {"xMotivo", &TRetornoManager::descricaoRetorno}});
    });
}

TRetornoManager LerRetornoEnvioLote(const QString &retorno)
{
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &) {
        // The flags make the first cStat, xMotivo and receipt count, unlike apply(), where the
        // last one wins. The protocol branches map no status or reason, so a protocol's own cStat
        // never replaces the one of the batch.
        bool motivo = false;
        bool status = false;
        bool recibo = false;
        for (const Node &n : first) {
            const QString tag = name(n);
            if (tag == QLatin1String("xMotivo") && !motivo) {
                r.descricaoSituacao = textOf(n);
                motivo = true;
            } else if (tag == QLatin1String("cStat") && !status) {
                r.situacao = textOf(n);
                status = true;
            } else if (tag == QLatin1String("infRec") && !recibo) {
                for (const Node &c : elements(n))
                    if (name(c) == QLatin1String("nRec")) {
                        r.recibo = textOf(c);
                        // Set only once an nRec was found, so an infRec without one leaves the
                        // search open for the next.
                        recibo = true;
                        break;
                    }
            } else if (tag == QLatin1String("protMDFe")) {
                apply(r, inside(n), {{"chMDFe", &TRetornoManager::chaveAcesso}, {"nProt", &TRetornoManager::protocolo},
                                     {"dhRecbto", &TRetornoManager::dataAutorizacao}});
            } else if (tag == QLatin1String("protCTe")) {
                apply(r, inside(n), {{"chCTe", &TRetornoManager::chaveAcesso}, {"nProt", &TRetornoManager::protocolo},
                                     {"dhRecbto", &TRetornoManager::dataAutorizacao}});
            }
        }
    });
}

TRetornoManager LerRetornoEventoCTe(const QString &retorno)
{
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &root) {
        // Two shapes are read. When the root is the event's own answer, infEvento lies directly
        // under it and the reason goes to descricaoSituacao. Otherwise the events lie in
        // retEnvEvento/retEvento below the root, the reason goes to descricaoRetorno and no access
        // key is taken.
        if (name(root) == QLatin1String("retEventoCTe")) {
            for (const Node &n : first)
                if (name(n) == QLatin1String("infEvento"))
                    apply(r, elements(n), {{"chCTe", &TRetornoManager::chaveAcesso}, {"nProt", &TRetornoManager::protocolo},
                                           {"dhRegEvento", &TRetornoManager::dataAutorizacao}, {"cStat", &TRetornoManager::situacao},
                                           {"xMotivo", &TRetornoManager::descricaoSituacao}});
            return;
        }
        for (const Node &lote : first)
            if (name(lote) == QLatin1String("retEnvEvento"))
                for (const Node &ret : named(lote, "retEvento"))
                    for (const Node &inf : named(ret, "infEvento"))
                        apply(r, elements(inf), {{"xMotivo", &TRetornoManager::descricaoRetorno}, {"cStat", &TRetornoManager::situacao},
                                                 {"dhRegEvento", &TRetornoManager::dataAutorizacao}, {"nProt", &TRetornoManager::protocolo}});
    });
}

TRetornoManager LerRetornoSefaz(const QString &retorno)
{
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &) {
        using R = TRetornoManager;
        // The situation and its reason come from the elements directly under the root; the
        // protocol blocks add key, number and date without touching them. Authorisation,
        // cancellation and closing have separate fields, so one reply may fill all of them.
        for (const Node &n : first) {
            const QString tag = name(n);
            if (tag == QLatin1String("cStat")) {
                r.situacao = textOf(n);
            } else if (tag == QLatin1String("xMotivo")) {
                r.descricaoSituacao = textOf(n);
            } else if (tag == QLatin1String("protNFe")) {
                apply(r, inside(n), {{"chNFe", &R::chaveAcesso}, {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}});
            } else if (tag == QLatin1String("retCancNFe")) {
                apply(r, inside(n), {{"chNFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento}, {"dhRecbto", &R::dataCancelamento}});
            } else if (tag == QLatin1String("protMDFe")) {
                apply(r, inside(n), {{"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}});
            } else if (tag == QLatin1String("protCTe")) {
                apply(r, inside(n), {{"chCTe", &R::chaveAcesso}, {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}});
            } else if (tag == QLatin1String("procEventoNFe")) {
                for (const Node &ret : named(n, "retEvento")) {
                    const auto info = inside(ret);
                    // Only a cancellation event may fill the cancellation fields; without this
                    // test the protocol of any other event attached to the document would be
                    // recorded as its cancellation.
                    if (childValue(info, "tpEvento") == QLatin1String("110111"))
                        apply(r, info, {{"chNFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento}, {"dhRegEvento", &R::dataCancelamento}});
                }
            } else if (tag == QLatin1String("procEventoCTe")) {
                for (const Node &ret : named(n, "retEventoCTe")) {
                    const auto info = inside(ret);
                    if (childValue(info, "tpEvento") == QLatin1String("110111"))
                        apply(r, info, {{"chCTe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento}, {"dhRegEvento", &R::dataCancelamento}});
                }
            } else if (tag == QLatin1String("procEventoMDFe")) {
                for (const Node &ret : named(n, "retEventoMDFe")) {
                    const auto info = inside(ret);
                    // An MDF-e has a second event of interest: 110112 fills the closing fields and
                    // 110111 the cancellation fields, while other kinds leave the record alone.
                    const QString tipo = childValue(info, "tpEvento");
                    if (tipo == QLatin1String("110111"))
                        apply(r, info, {{"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento}, {"dhRegEvento", &R::dataCancelamento}});
                    else if (tipo == QLatin1String("110112"))
                        apply(r, info, {{"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocoloEncerramento}, {"dhRegEvento", &R::dataEncerramento}});
                }
            } else if (tag == QLatin1String("retEnvEvento")) {
                const std::vector<Node> eventos = named(n, "retEvento");
                // With several events in the batch, each one overwrites the fields of the one
                // before, so the record ends with the last event's values.
                for (const Node &ret : eventos)
                    apply(r, inside(ret), {{"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}, {"chNFe", &R::chaveAcesso},
                                           {"nProt", &R::protocoloCancelamento}, {"dhRegEvento", &R::dataCancelamento}});
                // A batch refused as a whole (a schema fault, a wrong batch) answers without any event: its own
                // status and reason are then the answer's, so that the clerk sees why.
                if (eventos.empty())
                    apply(r, elements(n), {{"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}});
            }
        }
    });
}

QString MotivoRetornoSefaz(const TRetornoManager &lido)
{
    // Blanks count as no reason, but a reason that is there is returned untrimmed. A record with
    // only situacao "204" gives the text with "código 204".
    if (!lido.descricaoSituacao.trimmed().isEmpty())
        return lido.descricaoSituacao;
    if (!lido.situacao.trimmed().isEmpty())
        return QStringLiteral("a resposta da Sefaz (código %1) não traz o motivo").arg(lido.situacao.trimmed());
    return QStringLiteral("a resposta da Sefaz não traz situação nem motivo");
}

TRetornoRecibo LerRetornoRecibo(const QString &retorno, int quantidadeDocumentos)
{
    TRetornoRecibo recibo;
    // The result has exactly as many entries as documents were sent, even for a blank reply; a
    // negative count is taken as 0.
    recibo.protNFe.resize(std::size_t(std::max(0, quantidadeDocumentos)));
    std::size_t next = 0;
    read(retorno, [&](TRetornoManager &, const std::vector<Node> &first, const Node &) {
        for (const Node &n : first) {
            const QString tag = name(n);
            if (tag == QLatin1String("nRec"))
                recibo.nRec = textOf(n);
            else if (tag == QLatin1String("cStat"))
                recibo.cStat = textOf(n);
            else if (tag == QLatin1String("dhRecbto"))
                recibo.dhRecbto = ConverteDataHoraSefaz(textOf(n));
            else if (tag == QLatin1String("xMotivo"))
                recibo.xMotivo = textOf(n);
            else if (tag == QLatin1String("protNFe") && next < recibo.protNFe.size()) {
                // Entries are filled in the order of the reply, not matched by key, so a caller
                // must compare chaveAcesso to know whose answer it holds. With two documents sent,
                // a third protNFe is ignored; with one answer, the second entry stays empty and
                // its XML unset.
                TRetornoManager &entry = recibo.protNFe[next++];
                apply(entry, inside(n), {{"chNFe", &TRetornoManager::chaveAcesso}, {"cStat", &TRetornoManager::situacao},
                                         {"nProt", &TRetornoManager::protocolo}, {"dhRecbto", &TRetornoManager::dataAutorizacao},
                                         {"xMotivo", &TRetornoManager::descricaoSituacao}});
                // Each answered entry carries the whole reply, not just its own protocol. The
                // record that read() returns is dropped, so the lines have to be set here.
                entry.XML = linhasDoRetorno(retorno);
            }
        }
    });
    return recibo;
}

TRetornoManager LerRetornoEvento(const QString &retorno)
{
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &) {
        using R = TRetornoManager;
        // Three shapes are told apart by what lies under the root. A wrapped retEnvEvento puts the
        // status in codigoRetorno and the reason in descricaoRetorno; a bare infEvento, or a
        // retEvento directly under the root, puts them in situacao and descricaoSituacao. Callers
        // must look in the pair that suits their service.
        for (const Node &n : first) {
            const QString tag = name(n);
            if (tag == QLatin1String("retEnvEvento")) {
                for (const Node &ret : named(n, "retEvento"))
                    for (const Node &c : inside(ret)) {
                        const QString t = name(c);
                        if (t == QLatin1String("chNFe"))
                            r.chaveAcesso = textOf(c);
                        else if (t == QLatin1String("cStat"))
                            r.codigoRetorno = textOf(c);
                        else if (t == QLatin1String("nProt"))
                            r.protocoloCancelamento = textOf(c);
                        else if (t == QLatin1String("dhRegEvento"))
                            r.dataCancelamento = ConverteDataHoraSefaz(textOf(c));
                        else if (t == QLatin1String("xMotivo"))
                            r.descricaoRetorno = textOf(c);
                        else if (t == QLatin1String("xEvento"))
                            r.descricaoRetorno += QStringLiteral(". ") + textOf(c);
                    }
            } else if (tag == QLatin1String("infEvento")) {
                apply(r, elements(n), {{"chCTe", &R::chaveAcesso}, {"chMDFe", &R::chaveAcesso}, {"nProt", &R::protocoloCancelamento},
                                       {"cStat", &R::situacao}, {"dhRegEvento", &R::dataCancelamento}, {"xMotivo", &R::descricaoSituacao}});
            } else if (tag == QLatin1String("retEvento")) {
                // xEvento is joined to the reason already read, so it counts on xMotivo coming
                // first: "X" and then "Y" leave descricaoSituacao "X" and descricaoRetorno "X. Y".
                for (const Node &c : inside(n)) {
                    const QString t = name(c);
                    if (t == QLatin1String("chNFe"))
                        r.chaveAcesso = textOf(c);
                    else if (t == QLatin1String("cStat"))
                        r.situacao = textOf(c);
                    else if (t == QLatin1String("nProt"))
                        r.protocoloCancelamento = textOf(c);
                    else if (t == QLatin1String("dhRegEvento"))
                        r.dataCancelamento = ConverteDataHoraSefaz(textOf(c));
                    else if (t == QLatin1String("xMotivo"))
                        r.descricaoSituacao = textOf(c);
                    else if (t == QLatin1String("xEvento"))
                        r.descricaoRetorno = r.descricaoSituacao + QStringLiteral(". ") + textOf(c);
                }
            }
        }
    });
}

TRetornoManager LerRetornoInutilizacao(const QString &retorno)
{
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &) {
        // The status goes to codigoRetorno and situacao stays empty, so this record's result must
        // not be looked up in situacao.
        for (const Node &n : first)
            if (name(n) == QLatin1String("infInut"))
                apply(r, elements(n), {{"cStat", &TRetornoManager::codigoRetorno}, {"dhRecbto", &TRetornoManager::dataAutorizacao},
                                       {"xMotivo", &TRetornoManager::descricaoRetorno}, {"nProt", &TRetornoManager::protocolo}});
    });
}

TRetornoManager LerRetornoConsultaSituacao(const QString &retorno)
{
    return read(retorno, [](TRetornoManager &r, const std::vector<Node> &first, const Node &) {
        using R = TRetornoManager;
        // The consultation's own status is the document's situation: the authority answers a document
        // cancelled by event with 101 and keeps the authorisation protocol (cStat 100) beside it, so the
        // protocol's status only counts when the reply has none of its own.
        bool ownStatus = false;
        for (const Node &n : first) {
            const QString tag = name(n);
            if (tag == QLatin1String("cStat") || tag == QLatin1String("cSitNFe")) {
                r.situacao = textOf(n);
                // cSitNFe sets the situation but does not count as the reply's own status, so a
                // protNFe after it may still replace the value. With cStat 101 followed by a
                // protNFe of cStat 100, situacao stays "101" and only key, protocol and date come
                // from the protocol.
                ownStatus = ownStatus || tag == QLatin1String("cStat");
            } else if (tag == QLatin1String("xMotivo"))
                r.descricaoSituacao = textOf(n);
            else if (tag == QLatin1String("protNFe") && ownStatus)
                apply(r, inside(n), {{"chNFe", &R::chaveAcesso}, {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}});
            else if (tag == QLatin1String("protNFe"))
                apply(r, inside(n), {{"cStat", &R::situacao}, {"xMotivo", &R::descricaoSituacao}, {"chNFe", &R::chaveAcesso},
                                     {"nProt", &R::protocolo}, {"dhRecbto", &R::dataAutorizacao}});
            else if (tag == QLatin1String("resNFe"))
                apply(r, elements(n), {{"cSitNFe", &R::situacao}, {"chNFe", &R::chaveAcesso}, {"nProt", &R::protocolo},
                                       {"dhRecbto", &R::dataAutorizacao}});
        }
    });
}

QString RetornaSituacaoPorStatus(int status)
{
    return korva::edoc::LetraSituacao(korva::edoc::SituacaoPorStatus(status));
}

QString ConverteDataHoraSefaz(const QString &dataHora)
{
    // Works by fixed positions and checks nothing: "2024-03-05T14:07:09-03:00" is cut to 19
    // characters, losing the zone, and becomes "05/03/2024 14:07:09". No hour is shifted. An empty
    // text gives only the separators.
    QString s = dataHora.left(19);
    s.replace(QLatin1Char('T'), QLatin1Char(' '));
    return s.mid(8, 2) + QLatin1Char('/') + s.mid(5, 2) + QLatin1Char('/') + s.mid(0, 4) + QLatin1Char(' ') + s.mid(11, 8);
}

QDateTime HoraNoFusoDoEstado(const QDateTime &instante, const QString &fuso)
{
    try {
        // The result carries the state's clock reading as a plain local date-time without its
        // offset, so it serves for storing and showing, not for comparing with a true instant.
        return QDateTime::fromString(ConverteDataHoraSefaz(korva::fiscal::TspdComponent::DataHoraNoFuso(instante, fuso)),
                                     QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    } catch (const korva::fiscal::OperacaoFiscalError &) {
        // Rebuilt from date and time alone to drop the zone of instante, so both paths return the
        // same kind of value.
        return QDateTime(instante.date(), instante.time());
    }
}

QString FormataDataHoraTZD(const QDateTime &dataHora, const QString &tzd)
{
    // The designator is appended as given and dataHora is not converted to it, so the caller must
    // pass a time that is already in that zone.
    return dataHora.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') + dataHora.toString(QStringLiteral("HH:mm:ss")) + tzd;
}

QString RetornaValorTag(const QString &xml, const QString &abertura, const QString &fechamento)
{
    const auto open = xml.indexOf(abertura);
    if (open < 0)
        return {};
    // The 1 skips the ">" that the prefix leaves out, so it must follow the prefix directly. For
    // "<cStat>100</cStat>" with "<cStat" and "</cStat", start is 7 and close is 10, which gives
    // "100".
    const auto start = open + abertura.size() + 1;
    const auto close = xml.indexOf(fechamento);
    // Also covers a closing tag that is not found, as close is then -1. The closing tag is
    // searched from the beginning of the text, so one lying before the opening tag gives an empty
    // result.
    if (close < start)
        return {};
    return xml.mid(start, close - start);
}

QString ExtrairDocZip(const QString &retorno)
{
    QString doc;
    read(retorno, [&](TRetornoManager &, const std::vector<Node> &first, const Node &) {
        for (const Node &n : first)
            if (name(n) == QLatin1String("loteDistDFeInt")) {
                const auto kids = elements(n);
                // Only the first element of the batch is looked at: further docZip elements are
                // not returned, and a batch that opens with another element gives an empty text.
                if (!kids.empty() && name(kids.front()) == QLatin1String("docZip"))
                    doc = textOf(kids.front());
            }
    });
    return doc;
}

void marcarRegistradoEmContingencia(TRetornoManager &r, const QString &modo)
{
    // CONTINGENCIA shares code 999 with FS-DA but has the MDF-e text; any other mode gets 124.
    // EPEC thus gives 124 and "NFe emitida em Contingência EPEC".
    const bool fsda = modo == QLatin1String("FS-DA") || modo == QLatin1String("CONTINGENCIA");
    r.codigoRetorno = fsda ? QStringLiteral("999") : QStringLiteral("124");
    // This is already the situation's letter, whereas the readers above leave the authority's
    // numeric code in the same field; code that takes both must tell them apart.
    r.situacao = QStringLiteral("P");
    r.descricaoSituacao = QStringLiteral("Processamento");
    r.descricaoRetorno = modo == QLatin1String("CONTINGENCIA") ? QString::fromUtf8("MDFe emitido em Contingência")
                                                              : QString::fromUtf8("NFe emitida em Contingência ") + modo;
    r.descricaoFormaEmissao = modo;
}

} // namespace korva::edoc
