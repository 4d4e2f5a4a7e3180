#pragma once

#include "standins/kit/HttpStandin.h"
#include "standins/sefaz/EsquemasNacionais.h"
#include "standins/sefaz/RegrasAutoridade.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <map>
#include <optional>
#include <set>
#include <vector>

class QSslConfiguration;

namespace korva::standins {

// What a GZip stream holds (zlib's own reading); empty when `dados` is no complete GZip stream.
QByteArray DescompactaGzip(const QByteArray &dados);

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

// A manifest (MDF-e, model 58) the authority knows.
struct ManifestoAutoridade
{
    enum class Situacao { Autorizado, Cancelado, Encerrado };
    QString chave;
    Situacao situacao = Situacao::Autorizado;
    QString protocolo;             // authorisation protocol (nProt)
    QString dhRecbto;
    QString protocoloCancelamento; // of the cancellation event
    QString protocoloEncerramento; // of the closing event
    QByteArray xml;                // the signed MDFe as received
};

// A range of numbers the authority voided.
struct InutilizacaoRegistrada
{
    QString cnpj;
    QString ano;
    int serie = 0;
    qint64 inicial = 0;
    qint64 final = 0;
    QString protocolo;
    QByteArray inut; // the signed inutNFe as received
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
    // The documents it knows now: those loaded and those it authorised or denied (with the signed NFe received).
    std::vector<DocumentoAutoridade> documentos() const;
    std::vector<InutilizacaoRegistrada> inutilizacoes() const;

    // Folder of the national schemas every message is checked against (225 or 215 when it breaks one); by default
    // the project's national schemas (standins/xsd) by default; empty: no check.
    void setDiretorioEsquemas(const QString &pasta);
    // The answer to the NF-e of that key, or of every NF-e of that issuer CNPJ, in a batch: 539 (rejected), 110
    // (denied: the document is kept as denied), 204 (duplicate), or any other code and reason; 108 or 109 (outage)
    // refuses the whole batch. `xMotivo` empty: the authority's own text. cStat 0 removes the scenario.
    void setCenario(const QString &chaveOuCnpj, int cStat, const QString &xMotivo = QString());
    // The answer to the consultation of that key's situation: that status and reason (the authority's service
    // out of order, a duplicate, a document cancelled without its event kept) instead of the document's own.
    // cStat 0 removes the scenario.
    void setCenarioConsulta(const QString &chave, int cStat, const QString &xMotivo);
    // The authority's clock for the issue-date rules (703 / 212 ahead of it, 228 too far behind); invalid: the real clock.
    void setInstante(const QDateTime &instante);
    // The answer to the next events of that key (cancellation, EPEC): a refusal code and reason instead of 135.
    void setCenarioEvento(const QString &chave, int cStat, const QString &xMotivo);
    // Each batch's receipt answers 105 (still processing) for its first `consultas` polls.
    void setConsultasEmProcessamento(int consultas);
    // Whether the EPEC registrations are already shared with the state: until they are, the normal authorisation
    // of a key registered by EPEC answers 468.
    void setEpecCompartilhado(bool compartilhado);
    // While on, the authority takes the NF-e batches it is sent and closes the connection of every other request
    // (the receipt and the consultation never reach it): a network lost just after the post.
    void setInalcancavelAposEnvio(bool inalcancavel);
    QList<RecordedRequest> requisicoes() const { return m_http.requests(); }
    // The manifests it authorised, in the situation their events left them (MDF-e services: synchronous
    // authorisation, consultation 100 / 101 / 132, cancellation, closing and driver-inclusion events, status;
    // the scenarios of setCenario and setCenarioEvento apply to them as to the NF-e).
    std::vector<ManifestoAutoridade> manifestos() const;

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
    QByteArray autorizacao(const QByteArray &mensagem);
    QByteArray protocoloLote(const QByteArray &nfe, const QString &chave, int assinatura, const QString &cnpj);
    QByteArray retAutorizacao(const QByteArray &mensagem);
    QByteArray inutilizacao(const QByteArray &mensagem);
    // The cancellation event 110111 of an NF-e or, with `cte`, of a CT-e.
    QByteArray cancelamento(const QByteArray &evento, bool cte = false);
    QByteArray epec(const QByteArray &evento);
    // The CT-e issuer's side (SefazStandinCTe.cpp): synchronous authorisation (retCTe), cancellation event, voiding.
    QByteArray autorizacaoCTe(const QByteArray &cte);
    // The synchronous reception of a request to CTeRecepcaoSincV4 (the SOAP 1.2 action or the message area's
    // namespace says so): its cteDadosMsg holds the CT-e compressed with GZip and encoded in Base64; an area
    // that holds the CT-e as it stands, or anything that is no Base64 of a GZip stream, is rejected 244 as the
    // authority rejects it. nullopt for a request to another service.
    std::optional<QByteArray> recepcaoSincronaCTe(const QByteArray &acao, const QByteArray &envelope);
    QByteArray cancelamentoCTe(const QByteArray &evento);
    QByteArray inutilizacaoCTe(const QByteArray &mensagem);
    // 298 / 297 for a missing or broken signature of the element, 0 when it verifies.
    int assinatura(const QByteArray &xml, const char *elemento) const;
    // The authority's rules of content (RegrasAutoridade.h) for a signed document, then the duplicates among those it holds.
    regras::Rejeicao conteudo(const QByteArray &documento, regras::Modelo modelo, const QString &chave) const;
    const std::pair<int, QString> *cenario(const QString &chave, const QString &cnpj) const;
    DocumentoAutoridade *documentoMutavel(const QString &chave);
    const DocumentoAutoridade *documento(const QString &chave) const;
    void distribuir(const QString &cnpj, const QString &chave, const QString &schema, const QByteArray &xml);
    QByteArray processado(const DocumentoAutoridade &d) const;
    QString novoProtocolo();
    // The MDF-e services (SefazStandinMDFe.cpp): the service's result element for a request that carries an MDF-e
    // message, nothing for another request.
    std::optional<QByteArray> responderMDFe(const QByteArray &body);
    QByteArray autorizacaoMDFe(const QByteArray &mdfe);
    QByteArray consultaMDFe(const QByteArray &mensagem);
    QByteArray eventoMDFe(const QByteArray &evento);
    ManifestoAutoridade *manifesto(const QString &chave);

    QByteArray m_confiaveis;
    // The CNPJ of the client certificate of the request being answered (empty without one).
    QString m_cnpjCertificado;
    QDateTime m_instante;
    std::vector<DocumentoAutoridade> m_documentos;
    std::vector<EventoRegistrado> m_eventos;
    std::vector<Entrada> m_distribuicao;
    qint64 m_nsu = 0;
    qint64 m_protocolo = 0;
    int m_pagina = 50;
    int m_status = 107;
    QString m_motivoStatus = QStringLiteral("Servico em Operacao");
    Modo m_modo = Modo::Responder;

    struct Lote
    {
        QString nRec;
        QString cUF;
        QString dhRecbto;
        int consultasPendentes = 0;
        QByteArray protocolos;
    };
    std::vector<Lote> m_lotes;
    qint64 m_recibo = 0;
    std::map<QString, std::pair<int, QString>> m_cenarios;
    std::map<QString, std::pair<int, QString>> m_cenariosConsulta;
    std::map<QString, std::pair<int, QString>> m_cenariosEvento;
    int m_emProcessamento = 0;
    bool m_epecCompartilhado = true;
    bool m_inalcancavelAposEnvio = false;
    std::set<QString> m_epec;
    std::vector<InutilizacaoRegistrada> m_inutilizacoes;
    EsquemasNacionais m_esquemas;
    std::vector<ManifestoAutoridade> m_manifestos;
    // Last, so that it stops first: no handler runs on the members above once they go.
    HttpStandin m_http;
};

} // namespace korva::standins
