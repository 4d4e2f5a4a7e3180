#include "standins/docmanager/GerenciadorDocumentosStandin.h"

#include <QUrl>
#include <QUrlQuery>

namespace korva::standins {

namespace {

CannedResponse texto(int status, const QByteArray &corpo)
{
    return CannedResponse::text(status, corpo);
}

const QString CaminhoArquivos = QStringLiteral("/ManagerAPIWeb/arquivos/");

} // namespace

GerenciadorDocumentosStandin::GerenciadorDocumentosStandin(QObject *parent)
    : QObject(parent)
{
    m_http.setFallback([](const RecordedRequest &r) {
        return r.method != "GET" ? texto(405, "metodo nao permitido") : texto(404, "recurso nao encontrado");
    });
    m_http.route("GET", QStringLiteral("/ManagerAPIWeb/nfe/imprime"), [this](const RecordedRequest &r) { return imprime(r); });
    m_http.route("GET", QStringLiteral("/ManagerAPIWeb/nfe/xml"), [this](const RecordedRequest &r) { return xml(r); });
    m_http.routePrefix("GET", CaminhoArquivos, [this](const RecordedRequest &r) { return arquivo(r); });
    // Added last, so it wins: a forced status answers every request, whatever its method and path.
    m_http.routeWhen(
        QByteArray(), QString(), [this](const RecordedRequest &) { return m_statusForcado != 0; },
        [this](const RecordedRequest &) { return texto(m_statusForcado, "erro"); });
}

GerenciadorDocumentosStandin::~GerenciadorDocumentosStandin()
{
    m_http.stop();
}

bool GerenciadorDocumentosStandin::listen()
{
    return m_http.listen();
}

void GerenciadorDocumentosStandin::setCredenciais(const QString &usuario, const QString &senha)
{
    const auto guard = m_http.lock();
    m_autorizacao = "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64();
}

void GerenciadorDocumentosStandin::adicionaDocumento(const QString &chave)
{
    const auto guard = m_http.lock();
    m_documentos.insert(chave, pdfMinimo(chave));
}

void GerenciadorDocumentosStandin::adicionaXml(const QString &chave, const QByteArray &xml)
{
    const auto guard = m_http.lock();
    m_xmls.insert(chave, xml);
}

void GerenciadorDocumentosStandin::setRespostaXml(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_respostaXml = corpo;
}

QByteArray GerenciadorDocumentosStandin::pdf(const QString &chave) const
{
    const auto guard = m_http.lock();
    return m_documentos.value(chave);
}

void GerenciadorDocumentosStandin::setEnderecoRespondido(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_enderecoForcado = corpo;
}

void GerenciadorDocumentosStandin::setConteudoDocumento(const QByteArray &corpo)
{
    const auto guard = m_http.lock();
    m_conteudoForcado = corpo;
}

void GerenciadorDocumentosStandin::setStatusForcado(int status)
{
    const auto guard = m_http.lock();
    m_statusForcado = status;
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

CannedResponse GerenciadorDocumentosStandin::imprime(const RecordedRequest &r)
{
    if (r.header("authorization") != m_autorizacao)
        return texto(401, "nao autorizado");
    const QString chave = r.queryValue(QStringLiteral("ChaveNota"), Qt::CaseSensitive);
    if (r.queryValue(QStringLiteral("Url"), Qt::CaseSensitive) != QLatin1String("1") || !m_documentos.contains(chave))
        return texto(404, "documento nao encontrado");
    if (!m_enderecoForcado.isEmpty())
        return texto(200, m_enderecoForcado);
    return texto(200, m_http.url(CaminhoArquivos + chave + QStringLiteral(".pdf")).toString().toUtf8());
}

CannedResponse GerenciadorDocumentosStandin::xml(const RecordedRequest &r)
{
    if (r.header("authorization") != m_autorizacao)
        return texto(401, "nao autorizado");
    if (!m_respostaXml.isEmpty())
        return texto(200, m_respostaXml);
    const QString chave = r.queryValue(QStringLiteral("ChaveNota"), Qt::CaseSensitive);
    if (!m_xmls.contains(chave))
        return texto(200, "ERRO|EspdManNFeHandleNotFoundException|Nota nao encontrada: " + chave.toUtf8());
    CannedResponse resposta;
    resposta.contentType = "application/xml";
    resposta.body = m_xmls.value(chave);
    return resposta;
}

CannedResponse GerenciadorDocumentosStandin::arquivo(const RecordedRequest &r)
{
    const QString caminho = r.urlPath();
    if (!caminho.endsWith(QLatin1String(".pdf")))
        return texto(404, "recurso nao encontrado");
    const QString chave = caminho.mid(CaminhoArquivos.size()).chopped(4);
    if (!m_documentos.contains(chave))
        return texto(404, "documento nao encontrado");
    CannedResponse pdf;
    pdf.contentType = "application/pdf";
    pdf.body = m_conteudoForcado.isEmpty() ? m_documentos.value(chave) : m_conteudoForcado;
    return pdf;
}

} // namespace korva::standins
