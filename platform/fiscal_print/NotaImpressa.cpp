/*
 * Reads the XML of an NF-e or NFC-e into a flat NotaImpressa of trimmed texts, and formats such
 * texts the Brazilian way for printing. Reading first finds infNFe and takes the access key from
 * its Id; without them it raises an error, while other missing elements leave their fields empty.
 * The helpers accept absent nodes for that reason, so the reader can go through optional groups
 * without a check at each text. Values stay as the XML wrote them, except the volume totals, which
 * are summed; the formatting functions are separate and work on text alone.
 */
#include "platform/fiscal_print/NotaImpressa.h"

#include "platform/core/Errors.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/IdentificacaoFiscal.h"
#include "platform/xml/XmlChildTexts.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"

#include <QDateTime>
#include <QRegularExpression>

namespace korva::fiscalprint {

namespace {

using xml::Node;
using xml::NodeList;
using xml::Tag;

// The first element under `raiz` (itself included) with that local name, depth first, at most `fundo` levels down.
Node procura(const Node &raiz, const char *nome, int fundo = 4)
{
    // The null node returned here is what callers test with isNull(). Names are compared without
    // their prefix, so a prefixed document is found too.
    if (raiz.isNull() || !raiz.exists())
        return Node();
    if (raiz.localName() == QLatin1String(nome))
        return raiz;
    // `fundo` counts levels below the starting node: in nfeProc/NFe/infNFe, infNFe is 2 levels
    // under the root. The limit also keeps a failed search from walking down into every detail of
    // the items.
    if (fundo == 0)
        return Node();
    for (const Node &filho : NodeList(raiz)) {
        // Text and comments between elements are nodes too and are passed over.
        if (filho.nodeType() != xml::NodeType::Element)
            continue;
        const Node achado = procura(filho, nome, fundo - 1);
        if (!achado.isNull())
            return achado;
    }
    return Node();
}

// The first element child, whatever its name (the ICMS group: ICMS00, ICMSSN102, ...).
Node primeiroElemento(const Node &pai)
{
    if (!pai.exists())
        return Node();
    for (const Node &filho : NodeList(pai))
        if (filho.nodeType() == xml::NodeType::Element)
            return filho;
    return Node();
}

// An absent parent, an absent child and an empty child all give "", so a caller cannot tell them
// apart.
QString texto(const Node &pai, const char *tag)
{
    return pai.exists() ? pai.childText(tag).trimmed() : QString();
}

EnderecoImpresso endereco(const Node &e)
{
    EnderecoImpresso out;
    static constexpr Tag tags[] = {Tag("xLgr"), Tag("nro"), Tag("xCpl"), Tag("xBairro"), Tag("xMun"), Tag("UF"), Tag("CEP"), Tag("fone")};
    if (!e.exists())
        return out;
    // The texts come back in the order of `tags`, so each index below depends on it; a tag
    // inserted in the middle shifts all those after it.
    const auto t = xml::childTexts(e, tags);
    out.xLgr = t[0].trimmed();
    out.nro = t[1].trimmed();
    out.xCpl = t[2].trimmed();
    out.xBairro = t[3].trimmed();
    out.xMun = t[4].trimmed();
    out.UF = t[5].trimmed();
    out.CEP = t[6].trimmed();
    out.fone = t[7].trimmed();
    return out;
}

QString documentoDe(const Node &e)
{
    // The first tag with a text wins, and the value is returned as written, without the
    // punctuation documentoBr() adds.
    for (const char *tag : {"CNPJ", "CPF", "idEstrangeiro"}) {
        const QString v = texto(e, tag);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

ItemImpresso item(const Node &det)
{
    ItemImpresso out;
    out.nItem = det.attribute("nItem").trimmed();
    const Node prod = det.child("prod");
    static constexpr Tag tags[] = {Tag("cProd"), Tag("cEAN"), Tag("xProd"), Tag("NCM"), Tag("CFOP"), Tag("uCom"), Tag("qCom"), Tag("vUnCom"),
                                   Tag("vProd"), Tag("vDesc")};
    if (prod.exists()) {
        const auto t = xml::childTexts(prod, tags);
        out.cProd = t[0].trimmed();
        out.cEAN = t[1].trimmed();
        out.xProd = t[2].trimmed();
        out.NCM = t[3].trimmed();
        out.CFOP = t[4].trimmed();
        out.uCom = t[5].trimmed();
        out.qCom = t[6].trimmed();
        out.vUnCom = t[7].trimmed();
        out.vProd = t[8].trimmed();
        out.vDesc = t[9].trimmed();
    }
    out.infAdProd = texto(det, "infAdProd");
    const Node imposto = det.child("imposto");
    // The group's element name changes with the tax situation, so the first element inside ICMS is
    // taken whatever it is called.
    const Node icms = primeiroElemento(imposto.exists() ? imposto.child("ICMS") : Node());
    if (!icms.isNull()) {
        static constexpr Tag tagsIcms[] = {Tag("orig"), Tag("CST"), Tag("CSOSN"), Tag("vBC"), Tag("pICMS"), Tag("vICMS")};
        const auto t = xml::childTexts(icms, tagsIcms);
        out.orig = t[0].trimmed();
        // A group carries either CST or CSOSN, and both print from the same field: an ICMSSN102
        // group with CSOSN 102 and no CST leaves "102" here.
        out.CST = t[1].trimmed().isEmpty() ? t[2].trimmed() : t[1].trimmed();
        out.vBC = t[3].trimmed();
        out.pICMS = t[4].trimmed();
        out.vICMS = t[5].trimmed();
    }
    // IPITrib is the taxed variant of the group; an item with the untaxed one gets empty IPI
    // fields, not zeros.
    const Node ipi = imposto.exists() ? imposto.child("IPI").child("IPITrib") : Node();
    out.vIPI = texto(ipi, "vIPI");
    out.pIPI = texto(ipi, "pIPI");
    return out;
}

// A text that is not a number counts as 0, so one bad weight does not spoil the sum of the others.
double numero(const QString &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0;
}

} // namespace

QString EnderecoImpresso::logradouro() const
{
    QString out = xLgr;
    if (!nro.isEmpty())
        out += QStringLiteral(", ") + nro;
    if (!xCpl.isEmpty())
        out += QStringLiteral(" - ") + xCpl;
    return out;
}

NotaImpressa leNotaImpressa(const QByteArray &conteudo)
{
    xml::Document doc;
    try {
        doc = xml::Document::parse(conteudo);
    } catch (const core::Error &e) {
        // Parse failures are turned into the error type used for a document of the wrong kind, so
        // a caller handles both in one place.
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("O XML da nota não pôde ser lido: %1").arg(QString::fromUtf8(e.what())));
    }
    const Node raiz = doc.documentElement();
    const Node inf = procura(raiz, "infNFe");
    NotaImpressa n;
    // The Id is "NFe" followed by the key, and the group captures the key without the prefix. A
    // missing infNFe is matched as an empty text and fails like a bad Id, so past the check below
    // `inf` is a real node.
    static const QRegularExpression idChave(QStringLiteral("^NFe(%1)$").arg(QLatin1String(fiscal::PadraoChaveAcesso)));
    const QRegularExpressionMatch m = idChave.match(inf.isNull() ? QString() : inf.attribute("Id").trimmed());
    if (!m.hasMatch())
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("O XML informado não é de uma NF-e: não há infNFe com a chave de acesso."));
    n.chave = m.captured(1);
    n.versao = inf.attribute("versao").trimmed();

    const Node ide = inf.child("ide");
    static constexpr Tag tagsIde[] = {Tag("cUF"), Tag("natOp"), Tag("mod"), Tag("serie"), Tag("nNF"), Tag("dhEmi"), Tag("dhSaiEnt"),
                                      Tag("tpNF"), Tag("tpAmb"), Tag("tpEmis"), Tag("dhCont"), Tag("xJust")};
    if (ide.exists()) {
        const auto t = xml::childTexts(ide, tagsIde);
        // Runs parallel to tagsIde: position i of one must name the same field as position i of
        // the other, and the loop copies as many entries as there are tags.
        QString *campos[] = {&n.cUF, &n.natOp, &n.mod, &n.serie, &n.nNF, &n.dhEmi, &n.dhSaiEnt, &n.tpNF, &n.tpAmb, &n.tpEmis, &n.dhCont, &n.xJust};
        for (std::size_t i = 0; i < t.size(); ++i)
            *campos[i] = t[i].trimmed();
    }

    const Node emit = inf.child("emit");
    n.emitDocumento = documentoDe(emit);
    n.emitNome = texto(emit, "xNome");
    n.emitFantasia = texto(emit, "xFant");
    n.emitIE = texto(emit, "IE");
    n.emitIEST = texto(emit, "IEST");
    n.emitIM = texto(emit, "IM");
    n.emitCRT = texto(emit, "CRT");
    n.emitEndereco = endereco(emit.exists() ? emit.child("enderEmit") : Node());

    const Node dest = inf.child("dest");
    n.destDocumento = documentoDe(dest);
    n.destNome = texto(dest, "xNome");
    n.destIE = texto(dest, "IE");
    n.destEmail = texto(dest, "email");
    n.destEndereco = endereco(dest.exists() ? dest.child("enderDest") : Node());

    // Items repeat as direct children of infNFe, so the children are walked and the items keep the
    // order of the document.
    for (const Node &filho : NodeList(inf))
        if (filho.nodeType() == xml::NodeType::Element && filho.localName() == QLatin1String("det"))
            n.itens.push_back(item(filho));

    const Node tot = inf.child("total").child("ICMSTot");
    static constexpr Tag tagsTot[] = {Tag("vBC"), Tag("vICMS"), Tag("vBCST"), Tag("vST"), Tag("vProd"), Tag("vFrete"), Tag("vSeg"),
                                      Tag("vDesc"), Tag("vII"), Tag("vIPI"), Tag("vPIS"), Tag("vCOFINS"), Tag("vOutro"), Tag("vNF"),
                                      Tag("vTotTrib"), Tag("vFCPUFDest"), Tag("vICMSUFDest"), Tag("vICMSUFRemet")};
    if (tot.exists()) {
        const auto t = xml::childTexts(tot, tagsTot);
        // Same pairing by position as for ide, here with tagsTot.
        QString *campos[] = {&n.vBC, &n.vICMS, &n.vBCST, &n.vST, &n.vProd, &n.vFrete, &n.vSeg, &n.vDesc, &n.vII,
                             &n.vIPI, &n.vPIS, &n.vCOFINS, &n.vOutro, &n.vNF, &n.vTotTrib, &n.vFCPUFDest, &n.vICMSUFDest, &n.vICMSUFRemet};
        for (std::size_t i = 0; i < t.size(); ++i)
            *campos[i] = t[i].trimmed();
    }

    const Node transp = inf.child("transp");
    n.modFrete = texto(transp, "modFrete");
    const Node transporta = transp.exists() ? transp.child("transporta") : Node();
    n.transpDocumento = documentoDe(transporta);
    n.transpNome = texto(transporta, "xNome");
    n.transpIE = texto(transporta, "IE");
    n.transpEndereco = texto(transporta, "xEnder");
    n.transpMunicipio = texto(transporta, "xMun");
    n.transpUF = texto(transporta, "UF");
    const Node veic = transp.exists() ? transp.child("veicTransp") : Node();
    n.placa = texto(veic, "placa");
    n.placaUF = texto(veic, "UF");
    n.rntc = texto(veic, "RNTC");
    double volumes = 0, liquido = 0, bruto = 0;
    // The flags tell a total of zero from one that was not informed, which stays empty on paper.
    bool temVolume = false, temLiquido = false, temBruto = false;
    if (transp.exists()) {
        for (const Node &vol : NodeList(transp)) {
            if (vol.nodeType() != xml::NodeType::Element || vol.localName() != QLatin1String("vol"))
                continue;
            const QString q = texto(vol, "qVol"), l = texto(vol, "pesoL"), b = texto(vol, "pesoB");
            temVolume |= !q.isEmpty();
            temLiquido |= !l.isEmpty();
            temBruto |= !b.isEmpty();
            volumes += numero(q);
            liquido += numero(l);
            bruto += numero(b);
            // Descriptions cannot be summed: the first volume group that has one supplies it, each
            // of the three on its own.
            if (n.esp.isEmpty())
                n.esp = texto(vol, "esp");
            if (n.marca.isEmpty())
                n.marca = texto(vol, "marca");
            if (n.nVol.isEmpty())
                n.nVol = texto(vol, "nVol");
        }
    }
    // Quantities of 2 and 3 print as "5"; net weights of 10.500 and 2.250 as "12.750", still with
    // the XML's decimal point.
    if (temVolume)
        n.qVol = QString::number(qint64(std::llround(volumes)));
    if (temLiquido)
        n.pesoL = QString::number(liquido, 'f', 3);
    if (temBruto)
        n.pesoB = QString::number(bruto, 'f', 3);

    const Node cobr = inf.child("cobr");
    if (cobr.exists()) {
        const Node fat = cobr.child("fat");
        n.nFat = texto(fat, "nFat");
        n.vOrigFat = texto(fat, "vOrig");
        n.vDescFat = texto(fat, "vDesc");
        n.vLiqFat = texto(fat, "vLiq");
        for (const Node &dup : NodeList(cobr))
            if (dup.nodeType() == xml::NodeType::Element && dup.localName() == QLatin1String("dup"))
                n.duplicatas.push_back({texto(dup, "nDup"), texto(dup, "dVenc"), texto(dup, "vDup")});
    }

    const Node pag = inf.child("pag");
    if (pag.exists()) {
        for (const Node &det : NodeList(pag))
            if (det.nodeType() == xml::NodeType::Element && det.localName() == QLatin1String("detPag"))
                n.pagamentos.push_back({texto(det, "tPag"), texto(det, "vPag")});
        // The change is a child of pag itself, next to the detPag entries and not inside one.
        n.vTroco = texto(pag, "vTroco");
    }

    const Node adic = inf.child("infAdic");
    n.infAdFisco = texto(adic, "infAdFisco");
    n.infCpl = texto(adic, "infCpl");

    const Node nfe = inf.parent();
    // The supplement with the QR code is a sibling of infNFe, so the search starts at their parent
    // and goes one level down.
    const Node supl = nfe.isNull() ? Node() : procura(nfe, "infNFeSupl", 1);
    n.qrCode = texto(supl, "qrCode");
    n.urlChave = texto(supl, "urlChave");

    // Searched from the root, because the protocol stands beside the NFe element and not inside
    // it.
    const Node infProt = procura(raiz, "infProt", 3);
    // The protocol counts only when it names this note's key, so that another note's authorisation
    // is not printed on this one. A note without a protocol leaves the three fields empty.
    if (!infProt.isNull() && texto(infProt, "chNFe") == n.chave) {
        n.nProt = texto(infProt, "nProt");
        n.dhRecbto = texto(infProt, "dhRecbto");
        n.cStatProtocolo = texto(infProt, "cStat");
    }
    return n;
}

NotaImpressa leNotaImpressa(const QByteArray &xml, const QString &modelo)
{
    NotaImpressa nota = leNotaImpressa(xml);
    const bool nfce = nota.mod == QLatin1String("65");
    // Refuses a 65 where 55 was asked for and the reverse, naming the right document in the
    // message. A note with no model, or with one other than these two, passes.
    if (!nota.mod.isEmpty() && nota.mod != modelo && (nfce || nota.mod == QLatin1String("55")))
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("A nota %1 é uma %2 (modelo %3): o documento dela é o %4.")
                                                 .arg(nota.nNF, nfce ? QStringLiteral("NFC-e") : QStringLiteral("NF-e"), nota.mod,
                                                      nfce ? QStringLiteral("DANFCE") : QStringLiteral("DANFE")));
    return nota;
}

// `casas` is the least number of decimals shown and `ate` the most. With 2 and 4, "1234.5000"
// loses two zeros and becomes "1.234,50".
QString numeroBr(const QString &valor, int casas, int ate)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return QString();
    bool ok = false;
    // The conversion only tests that the text is a number; one that is not is returned as it came,
    // trimmed.
    v.toDouble(&ok);
    if (!ok)
        return v;
    // From the text itself, so that no digit of the XML is lost to a binary fraction.
    QString inteiro = v, fracao;
    bool negativo = false;
    // The sign is set aside before grouping, or it would count as a digit and "-123" would come
    // out as "-.123".
    if (inteiro.startsWith(QLatin1Char('-'))) {
        negativo = true;
        inteiro.remove(0, 1);
    }
    const qsizetype ponto = inteiro.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        fracao = inteiro.mid(ponto + 1);
        inteiro.truncate(ponto);
    }
    // An `ate` smaller than `casas` has no effect, as the larger of the two is the limit.
    const int maximo = std::max(casas, ate);
    if (fracao.size() > maximo) {
        // Rounded half up on the decimal text.
        const QString arredondado = QString::number(v.toDouble(), 'f', maximo);
        // The rounded text has exactly `maximo` decimals, so the second call does not come back
        // here. With 2 and 4, "2.34567" turns into "2.3457" and prints as "2,3457".
        return numeroBr(arredondado, casas, ate);
    }
    // Zeros go only while there are more decimals than `casas`; the next loop fills the opposite
    // case, taking "5" to "50".
    while (fracao.size() > casas && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    while (fracao.size() < casas)
        fracao += QLatin1Char('0');
    // A text such as ".5" has nothing before the point and would otherwise print starting with the
    // comma.
    if (inteiro.isEmpty())
        inteiro = QStringLiteral("0");
    QString agrupado;
    // A dot goes in wherever the digits still to come are a multiple of three: in "1234567" that
    // is before the 2 (six left) and before the 5 (three left), giving "1.234.567".
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            agrupado += QLatin1Char('.');
        agrupado += inteiro[i];
    }
    return (negativo ? QStringLiteral("-") : QString()) + agrupado + (fracao.isEmpty() ? QString() : QLatin1Char(',') + fracao);
}

// Rearranges the text with no time zone conversion, so the day is the one written. The pattern has
// no end anchor and takes a date alone or with its time; anything else gives "".
QString dataBr(const QString &dataHora)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch m = re.match(dataHora.trimmed());
    return m.hasMatch() ? m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1) : QString();
}

QString horaBr(const QString &dataHora)
{
    // The T and the seconds are required, so a date alone gives "".
    static const QRegularExpression re(QStringLiteral("T(\\d{2}:\\d{2}:\\d{2})"));
    const QRegularExpressionMatch m = re.match(dataHora.trimmed());
    return m.hasMatch() ? m.captured(1) : QString();
}

QString documentoBr(const QString &documento)
{
    const QString d = documento.trimmed();
    // The first 12 characters of a CNPJ may be letters: "12.ABC.345/01DE-35".
    static const QRegularExpression cnpj(QStringLiteral("^([A-Z0-9]{2})([A-Z0-9]{3})([A-Z0-9]{3})([A-Z0-9]{4})(\\d{2})$"));
    static const QRegularExpression cpf(QStringLiteral("^(\\d{3})(\\d{3})(\\d{3})(\\d{2})$"));
    // The two patterns cannot both match, one taking 14 characters and the other 11: "12345678901"
    // becomes "123.456.789-01". A foreign document or lower-case letters match neither and come
    // back as written.
    QRegularExpressionMatch m = cnpj.match(d);
    if (m.hasMatch())
        return QStringLiteral("%1.%2.%3/%4-%5").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5));
    m = cpf.match(d);
    if (m.hasMatch())
        return QStringLiteral("%1.%2.%3-%4").arg(m.captured(1), m.captured(2), m.captured(3), m.captured(4));
    return d;
}

QString cepBr(const QString &cep)
{
    const QString c = cep.trimmed();
    // Eight digits become "85800-000"; a CEP already punctuated does not match and stays as it is.
    static const QRegularExpression re(QStringLiteral("^\\d{8}$"));
    return re.match(c).hasMatch() ? c.left(5) + QLatin1Char('-') + c.mid(5) : c;
}

// The name goes into the contingency mark, so "9" ends up as "EMITIDA EM CONTINGÊNCIA - OFF-LINE".
// Normal issue and unlisted codes give "", which textosMarcas() takes as no contingency.
QString contingenciaDoTipoEmissao(const QString &tpEmis)
{
    const QString t = tpEmis.trimmed();
    if (t == QLatin1String("2"))
        return QStringLiteral("FS");
    if (t == QLatin1String("3"))
        return QStringLiteral("SCAN");
    if (t == QLatin1String("4"))
        return QStringLiteral("EPEC");
    if (t == QLatin1String("5"))
        return QStringLiteral("FS-DA");
    if (t == QLatin1String("6"))
        return QStringLiteral("SVC-AN");
    if (t == QLatin1String("7"))
        return QStringLiteral("SVC-RS");
    if (t == QLatin1String("9"))
        return QStringLiteral("OFF-LINE");
    return QString();
}

} // namespace korva::fiscalprint
