#include "standins/docmanager/GerenciadorDocumentosStandin.h"

#include <QUrl>
#include <QUrlQuery>

namespace korva::standins {

namespace {

CannedResponse texto(int status, const QByteArray &corpo)
{
    CannedResponse r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = corpo;
    return r;
}

const QString CaminhoArquivos = QStringLiteral("/ManagerAPIWeb/arquivos/");

} // namespace

GerenciadorDocumentosStandin::GerenciadorDocumentosStandin(QObject *parent)
    : QObject(parent)
{
    m_recorder.setResponder([this](const RecordedRequest &r) { return responde(r); });
}

GerenciadorDocumentosStandin::~GerenciadorDocumentosStandin() = default;

bool GerenciadorDocumentosStandin::listen()
{
    return m_recorder.listen();
}

void GerenciadorDocumentosStandin::setCredenciais(const QString &usuario, const QString &senha)
{
    m_autorizacao = "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
}

void GerenciadorDocumentosStandin::adicionaDocumento(const QString &chave)
{
    m_documentos.insert(chave, pdfMinimo(chave));
}

QByteArray GerenciadorDocumentosStandin::pdfMinimo(const QString &chave)
{
    const QByteArray conteudo = "BT /F1 10 Tf 20 800 Td (DANFE " + chave.toLatin1() + ") Tj ET";
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> posicoes;
    const QList<QByteArray> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    for (qsizetype i = 0; i < objetos.size(); ++i) {
        posicoes << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype p : posicoes)
        pdf += QByteArray::number(p).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

CannedResponse GerenciadorDocumentosStandin::responde(const RecordedRequest &r)
{
    if (m_statusForcado != 0)
        return texto(m_statusForcado, "erro");
    if (r.method != "GET")
        return texto(405, "metodo nao permitido");
    const QUrl url(QString::fromUtf8(r.path));
    if (url.path() == QLatin1String("/ManagerAPIWeb/nfe/imprime")) {
        if (r.header("authorization") != m_autorizacao)
            return texto(401, "nao autorizado");
        const QUrlQuery q(url);
        const QString chave = q.queryItemValue(QStringLiteral("ChaveNota"));
        if (q.queryItemValue(QStringLiteral("Url")) != QLatin1String("1") || !m_documentos.contains(chave))
            return texto(404, "documento nao encontrado");
        if (!m_enderecoForcado.isEmpty())
            return texto(200, m_enderecoForcado);
        return texto(200, m_recorder.url(CaminhoArquivos + chave + QStringLiteral(".pdf")).toString().toUtf8());
    }
    if (url.path() == QLatin1String("/ManagerAPIWeb/nfe/xml")) {
        if (r.header("authorization") != m_autorizacao)
            return texto(401, "nao autorizado");
        if (!m_respostaXml.isEmpty())
            return texto(200, m_respostaXml);
        const QString chave = QUrlQuery(url).queryItemValue(QStringLiteral("ChaveNota"));
        if (!m_xmls.contains(chave))
            return texto(200, "ERRO|EspdManNFeHandleNotFoundException|Nota nao encontrada: " + chave.toUtf8());
        CannedResponse xml;
        xml.contentType = "application/xml";
        xml.body = m_xmls.value(chave);
        return xml;
    }
    if (url.path().startsWith(CaminhoArquivos) && url.path().endsWith(QLatin1String(".pdf"))) {
        const QString chave = url.path().mid(CaminhoArquivos.size()).chopped(4);
        if (!m_documentos.contains(chave))
            return texto(404, "documento nao encontrado");
        CannedResponse pdf;
        pdf.contentType = "application/pdf";
        pdf.body = m_conteudoForcado.isEmpty() ? m_documentos.value(chave) : m_conteudoForcado;
        return pdf;
    }
    return texto(404, "recurso nao encontrado");
}

} // namespace korva::standins
