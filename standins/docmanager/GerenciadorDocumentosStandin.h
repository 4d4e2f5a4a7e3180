#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

namespace korva::standins {

// A loopback stand-in of the document manager's printing service, as the import's DANFE preview uses it:
// HTTP on 127.0.0.1. "GET /ManagerAPIWeb/nfe/imprime?ChaveNota=<key>&Url=1" with the configured basic
// authentication answers the address, on the stand-in, of the document's PDF (401 without the right
// credentials, 404 for a key it does not hold); a GET of that address answers the PDF. A test may make it
// answer another address, a body that is not a PDF, or an error status instead.
// "GET /ManagerAPIWeb/nfe/xml?ChaveNota=<key>&encode=true&grupo=<group>&cnpj=<cnpj>" with the same
// authentication answers the XML of a document the test gave it; a key it does not hold answers, as the
// manager does, the text of its "not found" exception. Built on the kit's HTTP server (its own thread, the
// state under the server's lock).
class GerenciadorDocumentosStandin : public QObject
{
    Q_OBJECT
public:
    explicit GerenciadorDocumentosStandin(QObject *parent = nullptr);
    ~GerenciadorDocumentosStandin() override;

    bool listen();
    quint16 porta() const { return m_http.port(); }

    void setCredenciais(const QString &usuario, const QString &senha);
    // The PDF of a document (a small valid one made for the key).
    void adicionaDocumento(const QString &chave);
    // The XML the manager holds for a key.
    void adicionaXml(const QString &chave, const QByteArray &xml);
    // What every XML request answers instead (empty: the document or the "not found" text).
    void setRespostaXml(const QByteArray &corpo);
    // Its bytes as served.
    QByteArray pdf(const QString &chave) const;

    // What the printing request answers instead of the document's address (empty: the address).
    void setEnderecoRespondido(const QByteArray &corpo);
    // What a document download answers instead of the PDF (empty: the PDF).
    void setConteudoDocumento(const QByteArray &corpo);
    // The status of every answer from now on (0: the normal one).
    void setStatusForcado(int status);

    QList<RecordedRequest> requisicoes() const { return m_http.requests(); }

    // A minimal one-page PDF that names the key.
    static QByteArray pdfMinimo(const QString &chave);

private:
    CannedResponse imprime(const RecordedRequest &r);
    CannedResponse xml(const RecordedRequest &r);
    CannedResponse arquivo(const RecordedRequest &r);
    QByteArray m_autorizacao;
    QHash<QString, QByteArray> m_documentos;
    QHash<QString, QByteArray> m_xmls;
    QByteArray m_respostaXml;
    QByteArray m_enderecoForcado, m_conteudoForcado;
    int m_statusForcado = 0;
    // Last, so that it stops first: no handler runs on the members above once they go.
    HttpStandin m_http;
};

} // namespace korva::standins
