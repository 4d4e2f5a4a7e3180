#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

namespace korva::standins {

// The boleto web service on loopback, over TLS: the boleto service and the bank-collection service of
// both environments on one server, each under its own base ("/producao", "/homologacao",
// "/cobranca-producao", "/cobranca-homologacao"), with the environments kept apart as the real ones are (a
// boleto registered in production is not found in homologation).
//
// Every request must carry "cnpj-sh" and "token-sh" as set (else 401) and a "cnpj-cedente"; bodies must be
// UTF-8 JSON of content type application/json. The registration takes an array of exactly one boleto,
// refuses one without the beneficiary's account number, bank code or agreement (400) and answers by the
// title's scenario, keyed by its nosso número (TituloNossoNumero). Consultation by IdIntegracao (any case
// of the name), the print request answering "PROCESSANDO" with a protocol, the PDF of a protocol on the
// bank-collection base, and the discard of boletos are kept in the stand-in's state.
class BoletosStandin
{
public:
    enum class Cenario {
        Registra,         // registered; situation "REGISTRADO"
        FalhaValidacao,   // 200 with an empty "_sucesso" and a "_falha" whose "_erro" carries the errors set
        FalhaComId,       // the same, with "_dados"."idintegracao" (the title keeps that id)
        Recusa400,        // HTTP 400
        Recusa403,        // HTTP 403
        SituacaoFalha,    // registered, then found in situation "FALHA" with the reason set
        Rejeitado,        // registered, then found in situation "REJEITADO" with the reason set
        ImpressaoFalha,   // registered; the print request answers "FALHA"
        ImpressaoSemDados // registered; the print request answers without "_dados"
    };

    struct Boleto
    {
        QString id;
        QString ambiente; // "producao" or "homologacao"
        QString nossoNumero;
        QJsonObject recebido; // the boleto object as received
        QString situacao;
        QString motivo;
        bool descartado = false;
    };

    BoletosStandin();
    ~BoletosStandin();

    bool listen(const QSslConfiguration &tls);
    // The four bases.
    QString baseBoletos(bool producao) const;
    QString baseCobranca(bool producao) const;

    void setCredenciais(const QString &cnpjSh, const QString &tokenSh);
    // The scenario of the title with that nosso número (Registra when none is set); for the failures the
    // error object or the reason the service gives.
    void setCenario(const QString &nossoNumero, Cenario cenario, const QString &motivo = QString());

    QList<Boleto> boletos() const;
    // The boleto of that id; an empty one when the service does not know it.
    Boleto boleto(const QString &id) const;
    QStringList descartados() const;
    // The print requests received, as received.
    QList<QJsonObject> impressoes() const;

    HttpStandin &http() { return m_http; }

    // The PDF the stand-in delivers for a protocol: a small, real PDF naming the boletos it prints.
    static QByteArray pdfDoProtocolo(const QString &protocolo, const QStringList &ids);

private:
    CannedResponse atende(const RecordedRequest &r);
    CannedResponse inclui(const RecordedRequest &r, const QString &ambiente);
    CannedResponse consulta(const RecordedRequest &r, const QString &ambiente);
    CannedResponse imprime(const RecordedRequest &r, const QString &ambiente);
    CannedResponse protocolo(const QString &ambiente, const QString &numero);
    CannedResponse descarta(const RecordedRequest &r, const QString &ambiente);
    const Boleto *doAmbiente(const QString &id, const QString &ambiente) const;

    QString m_cnpjSh, m_tokenSh;
    QHash<QString, std::pair<Cenario, QString>> m_cenarios;
    QMap<QString, Boleto> m_boletos;
    QHash<QString, std::pair<QString, QStringList>> m_protocolos; // protocol -> environment, ids
    QStringList m_descartados;
    QList<QJsonObject> m_impressoes;
    int m_proximo = 1;
    HttpStandin m_http;
};

} // namespace korva::standins
