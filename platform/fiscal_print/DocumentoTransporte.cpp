/*
 * Turns the XML of a fiscal document into the nodes, strings and boxes its printed sheet needs.
 * leDocumentoProcessado checks the root and version against a layout description and hands back
 * the parsed tree with the nodes found in it. leParticipante then reads one party through textoEm
 * and the formatting helpers, and desenhaEmitente draws that party beside the image from
 * carregaLogo. Absent data travel as empty strings, default nodes or null images.
 */
#include "platform/fiscal_print/DocumentoTransporte.h"

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/xml/XmlDocument.h"

#include <QFileInfo>
#include <QImageReader>

namespace korva::fiscalprint {

DocumentoLido leDocumentoProcessado(const QByteArray &xml, const LeiauteTransporte &l)
{
    DocumentoLido d;
    try {
        d.arvore = xml::Document::parse(xml);
    } catch (const std::exception &) {
        // Parser exceptions derived from std::exception become the same error type as a wrong
        // layout, so a caller has one type to handle for both.
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("O XML do %1 não pôde ser lido: não é um XML válido.").arg(QLatin1String(l.nome)));
    }
    const xml::Node raiz = d.arvore.documentElement();
    // A bare signed document is accepted too, but then protocolo keeps its default value. Any
    // other root leaves documento unset, and the check on informacoes has to reject it.
    if (raiz.matches(l.processado, l.ns)) {
        d.documento = raiz.child(l.assinado);
        d.protocolo = raiz.child(l.protocolo).child("infProt");
    } else if (raiz.matches(l.assinado, l.ns)) {
        d.documento = raiz;
    }
    d.informacoes = d.documento.child(l.informacoes);
    // The version is compared as text, so "4.0" does not match "4.00".
    if (!d.informacoes.exists() || d.informacoes.attribute("versao") != QLatin1String(l.versao))
        throw fiscal::DocumentoAuxiliarError(QStringLiteral("O XML não é de um %1 %2 (%3 ou %4): o %5 não pode ser impresso.")
                                                 .arg(QLatin1String(l.nome), QLatin1String(l.versao), QLatin1String(l.processado),
                                                      QLatin1String(l.assinado), QLatin1String(l.impresso)));
    return d;
}

// Looks at direct children only and keeps document order; an element of the same name in another
// namespace is skipped.
std::vector<xml::Node> filhos(const xml::Node &pai, const char *tag)
{
    std::vector<xml::Node> out;
    for (const xml::Node &n : pai.childNodes())
        if (n.isElement() && n.localName() == QLatin1String(tag) && n.namespaceURI() == pai.namespaceURI())
            out.push_back(n);
    return out;
}

// For "a/b/c" the loop descends through a and b, and c is read as text; a plain tag skips the
// loop.
QString textoEm(const xml::Node &no, const char *caminho)
{
    const QList<QByteArray> partes = QByteArray(caminho).split('/');
    xml::Node n = no;
    for (qsizetype i = 0; i + 1 < partes.size(); ++i)
        n = n.child(partes[i].constData());
    return n.childText(partes.last().constData()).trimmed();
}

// The choice rests on length alone: 1134567890 gives (11) 3456-7890 and 11987654321 gives (11)
// 98765-4321. Other lengths come back unchanged.
QString formataFone(const QString &fone)
{
    if (fone.size() == 10)
        return QStringLiteral("(%1) %2-%3").arg(fone.left(2), fone.mid(2, 4), fone.mid(6));
    if (fone.size() == 11)
        return QStringLiteral("(%1) %2-%3").arg(fone.left(2), fone.mid(2, 5), fone.mid(7));
    return fone;
}

QString formataDataHora(const QString &iso)
{
    const QString data = dataBr(iso);
    const QString hora = horaBr(iso);
    // An unreadable date falls back to the raw text rather than a blank; a missing hour leaves the
    // date alone.
    return data.isEmpty() ? iso.trimmed() : hora.isEmpty() ? data : data + QLatin1Char(' ') + hora;
}

// The caller names the address element in endereco, since the tag varies. A missing party yields
// an empty Participante.
Participante leParticipante(const xml::Node &no, const char *endereco)
{
    Participante p;
    if (!no.exists())
        return p;
    p.nome = textoEm(no, "xNome");
    p.documento = documentoBr(!textoEm(no, "CNPJ").isEmpty() ? textoEm(no, "CNPJ") : textoEm(no, "CPF"));
    p.ie = textoEm(no, "IE");
    p.fone = formataFone(textoEm(no, "fone"));
    const xml::Node e = no.child(endereco);
    QStringList rua;
    for (const char *tag : {"xLgr", "nro", "xCpl"})
        if (!textoEm(e, tag).isEmpty())
            rua << textoEm(e, tag);
    p.endereco = rua.join(QStringLiteral(", "));
    if (!textoEm(e, "xBairro").isEmpty())
        p.endereco += QStringLiteral(" - ") + textoEm(e, "xBairro");
    p.municipio = textoEm(e, "xMun");
    p.uf = textoEm(e, "UF");
    p.cep = cepBr(textoEm(e, "CEP"));
    p.pais = textoEm(e, "xPais");
    // A phone directly under the party wins over the one in its address.
    if (p.fone.isEmpty())
        p.fone = formataFone(textoEm(e, "fone"));
    return p;
}

void desenhaEmitente(FolhaDocumento &folha, const QRectF &mm, const Participante &emitente, const QImage &logo)
{
    folha.caixa(mm);
    double x = mm.left() + 2;
    if (!logo.isNull()) {
        folha.imagem(QRectF(x, mm.top() + 2, 22, mm.height() - 4), logo);
        x += 24;
    }
    // The text gets the box width less 4 mm, or less 28 mm with a logo.
    const double largura = mm.right() - 2 - x;
    const QStringList nome = quebraTexto(emitente.nome, largura, 9, true);
    double y = mm.top() + 2;
    // y advances by the lines reported back, so a one-line name lets the address start higher.
    y += folha.linhas(QRectF(x, y, largura, 2 * alturaLinha(9)), nome, 9, true) * alturaLinha(9);
    QStringList endereco;
    endereco << emitente.endereco;
    endereco << QStringLiteral("%1 - %2   CEP: %3").arg(emitente.municipio, emitente.uf, emitente.cep);
    endereco << QStringLiteral("CNPJ: %1   IE: %2").arg(emitente.documento, emitente.ie);
    if (!emitente.fone.isEmpty())
        endereco << QStringLiteral("FONE: %1").arg(emitente.fone);
    QStringList quebradas;
    for (const QString &l : endereco)
        quebradas << quebraTexto(l, largura, 7);
    folha.linhas(QRectF(x, y + 1, largura, mm.bottom() - y - 2), quebradas, 7);
}

void faixaTitulo(FolhaDocumento &folha, double y, const QString &titulo)
{
    const QRectF faixa(5, y, 200, 4);
    // The fill must come first, or it would cover the outline and the title.
    folha.preenche(faixa, QColor(225, 225, 225));
    folha.caixa(faixa);
    folha.texto(faixa.adjusted(1, 0, -1, 0), titulo, 6.5, true, Qt::AlignCenter);
}

QImage carregaLogo(const QString &arquivo)
{
    if (arquivo.trimmed().isEmpty() || !QFileInfo(arquivo).isFile())
        return {};
    QImageReader leitor(arquivo);
    // An image needing more than this fails to load and read() returns a null image, which
    // desenhaEmitente treats as no logo.
    leitor.setAllocationLimit(64); // MiB: a logo, not a poster
    return leitor.read();
}

} // namespace korva::fiscalprint
