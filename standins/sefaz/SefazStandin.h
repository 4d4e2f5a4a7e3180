#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <vector>

class QSslConfiguration;

namespace korva::standins {

// A document the authority knows: an NF-e (model 55 in its key) or a CT-e (model 57).
struct DocumentoAutoridade
{
    enum class Situacao { Autorizado, Cancelado, Denegado };
    QString chave;
    Situacao situacao = Situacao::Autorizado;
    QString protocolo;             // authorisation protocol (nProt)
    QString dhRecbto;              // "2026-03-10T09:15:00-03:00"
    QString protocoloCancelamento; // for a cancelled document: the cancellation event's protocol
    QString dhCancelamento;
    QString destinatario;          // CNPJ the document is addressed to (recipient, CT-e taker): its distribution
    QString nomeEmitente;
    QString valor;                 // "1530.25"
    QByteArray xml;                // the signed NFe / CTe element given in the processed document; a minimal one when empty
};

// An event the authority registered.
struct EventoRegistrado
{
    QString chave;
    QString tipo;      // "210210", "610110", ...
    int sequencia = 0;
    QString cnpj;
    QString protocolo;
    QByteArray evento; // the signed evento / eventoCTe as received
};

// A loopback stand-in of the tax authority's web services for NF-e and CT-e: HTTPS on 127.0.0.1 with the
// TLS configuration a test gives (which requires the client's certificate), SOAP 1.2, the national
// messages. It answers service status, consultation by key, events and distribution from the documents a
// test loads:
// - status: 107, or the code a test sets (an outage);
// - consultation: 100 authorised, 101 cancelled (with the cancellation event), 110 denied, 217 unknown;
// - events (NF-e recipient manifestation, CT-e disagreement): the signature checked against the trusted
//   certificates (298 when missing or outside the standard, 297 when it does not verify), 494 / 217 for an
//   unknown key, 573 / 631 for a duplicate, else 135 with a protocol, and the event kept;
// - distribution by last NSU, by NSU and (NF-e) by key, pages of at most the page size, documents as Base64
//   gzip: resNFe for every NF-e addressed to the party, then procNFe and resEvento once it manifests
//   awareness or confirmation; procCTe for every CT-e addressed to the taker.
// It can also answer garbage, hang or close the connection. Runs on the kit's HTTP server, in a thread of
// its own, with its state under the server's lock.
class SefazStandin : public QObject
{
    Q_OBJECT
public:
    enum class Modo { Responder, Lixo, Travar, Fechar };

    explicit SefazStandin(QObject *parent = nullptr);
    ~SefazStandin() override;

    bool listen(const QSslConfiguration &tls);
    QUrl url(const QString &path) const { return m_http.url(path); }

    // The PEM certificates the event signatures must chain to.
    void setCertificadosConfiaveis(const QByteArray &pem);
    // Replaces the documents (and the distribution built from them, numbered from 1); keeps nothing of the
    // events before, and numbers the protocols from the first again.
    void carregar(const std::vector<DocumentoAutoridade> &documentos);
    void setStatusServico(int cStat, const QString &xMotivo);
    void setTamanhoPagina(int tamanho);
    void setModo(Modo modo);

    std::vector<EventoRegistrado> eventos() const;
    QList<RecordedRequest> requisicoes() const { return m_http.requests(); }

private:
    struct Entrada
    {
        qint64 nsu;
        QString cnpj;
        QString chave;
        QString schema;
        QByteArray xml;
    };

    CannedResponse responder(const RecordedRequest &request);
    QByteArray status(bool cte, const QByteArray &uf);
    QByteArray consulta(bool cte, const QString &chave);
    QByteArray eventoNFe(const QByteArray &mensagem);
    QByteArray eventoCTe(const QByteArray &mensagem);
    QByteArray distribuicao(bool cte, const QByteArray &mensagem);
    QByteArray registrar(bool cte, const QByteArray &evento, const QString &tipoEsperado);
    const DocumentoAutoridade *documento(const QString &chave) const;
    void distribuir(const QString &cnpj, const QString &chave, const QString &schema, const QByteArray &xml);
    QByteArray processado(const DocumentoAutoridade &d) const;
    QString novoProtocolo();

    QByteArray m_confiaveis;
    std::vector<DocumentoAutoridade> m_documentos;
    std::vector<EventoRegistrado> m_eventos;
    std::vector<Entrada> m_distribuicao;
    qint64 m_nsu = 0;
    qint64 m_protocolo = 0;
    int m_pagina = 50;
    int m_status = 107;
    QString m_motivoStatus = QStringLiteral("Servico em Operacao");
    Modo m_modo = Modo::Responder;
    // Last, so that it stops first: no handler runs on the members above once they go.
    HttpStandin m_http;
};

} // namespace korva::standins
