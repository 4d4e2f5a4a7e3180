#pragma once

#include "standins/soap/SoapRecorder.h"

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
// manager does, the text of its "not found" exception.
class GerenciadorDocumentosStandin : public QObject
{
    Q_OBJECT
public:
    explicit GerenciadorDocumentosStandin(QObject *parent = nullptr);
    ~GerenciadorDocumentosStandin() override;

    bool listen();
    quint16 porta() const { return m_recorder.port(); }

    void setCredenciais(const QString &usuario, const QString &senha);
    // The PDF of a document (a small valid one made for the key).
    void adicionaDocumento(const QString &chave);
    // The XML the manager holds for a key.
    void adicionaXml(const QString &chave, const QByteArray &xml) { m_xmls.insert(chave, xml); }
    // What every XML request answers instead (empty: the document or the "not found" text).
    void setRespostaXml(const QByteArray &corpo) { m_respostaXml = corpo; }
    // Its bytes as served.
    QByteArray pdf(const QString &chave) const { return m_documentos.value(chave); }

    // What the printing request answers instead of the document's address (empty: the address).
    void setEnderecoRespondido(const QByteArray &corpo) { m_enderecoForcado = corpo; }
    // What a document download answers instead of the PDF (empty: the PDF).
    void setConteudoDocumento(const QByteArray &corpo) { m_conteudoForcado = corpo; }
    // The status of every answer from now on (0: the normal one).
    void setStatusForcado(int status) { m_statusForcado = status; }

    const QList<RecordedRequest> &requisicoes() const { return m_recorder.requests(); }

    // A minimal one-page PDF that names the key.
    static QByteArray pdfMinimo(const QString &chave);

private:
    CannedResponse responde(const RecordedRequest &r);

    SoapRecorder m_recorder;
    QByteArray m_autorizacao;
    QHash<QString, QByteArray> m_documentos;
    QHash<QString, QByteArray> m_xmls;
    QByteArray m_respostaXml;
    QByteArray m_enderecoForcado, m_conteudoForcado;
    int m_statusForcado = 0;
};

} // namespace korva::standins
