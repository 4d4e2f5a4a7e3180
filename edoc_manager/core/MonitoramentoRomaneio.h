#pragma once

#include "integrations/core/IntegracaoMonitoramento.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The outside services the shipping-list steps call (integrations/core): the trip announced to the
// carrier's monitoring, withdrawn by its protocol, and the meat-traceability XML of a shipping list.
struct ServicosRomaneio
{
    std::function<integrations::RetornoMonitoramento(qint64 romaneio, qint64 empresa)> enviarViagem;
    std::function<integrations::RetornoMonitoramento(qint32 protocolo, qint64 romaneio, qint64 empresa)> cancelarViagem;
    std::function<void(qint64 romaneio, int empresa)> enviarSafeTrace;
    // The hand-over of a shipping list to the company's trip-monitoring integration (layouts "T" and "A",
    // through its window): whether the trip came back billed, and the integration's answer text.
    std::function<std::pair<bool, QString>(qint64 romaneio, double empresa)> integrarViagem;

    // The services of integrations/core on the connection, recording their outcome on the shipping list.
    static ServicosRomaneio padrao(db::Connection &conexao);
};

// The steps after sending or cancelling the selected invoices (key list 1 of KORVA.CLAUSULA_IN) that hand
// their shipping lists (a transhipment one through its master) to trip monitoring and traceability, each
// reported in the progress log; a failure of one shipping list is logged and the next one follows.
class EtapasMonitoramentoRomaneio
{
public:
    using Log = std::function<void(const QString &texto, const QColor &cor)>;

    EtapasMonitoramentoRomaneio(db::Connection &conexao, ServicosRomaneio servicos, Log log);

    // Announces the trips of the shipping lists whose carrier uses monitoring, with no invoice pending
    // (situation G or none) and status "P".
    void enviarViagensMonitoramento(double codigoEmpresa);
    // Withdraws the announced trips (status "A" or "M") of shipping lists with no invoice pending and none
    // still approved (situation I).
    void cancelarViagensMonitoramento(double codigoEmpresa);
    // Sends the traceability XML of the shipping lists with an approved invoice of a client that takes part;
    // a failure leaves only its first lines in the log.
    void enviarRastreabilidadeSafeTrace(double codigoEmpresa);

    // After an NF-e send: the shipping lists (key list 14 := `romaneios`) of companies that monitor trips
    // with the integration layout "T" or "A", with no invoice pending and status "P", handed over one by one.
    void enviarIntegracaoMonitoramentoViagem(const QList<qint64> &romaneios, double codigoEmpresa);

    // The shipping lists of the selected invoices (key list 1).
    QList<qint64> romaneiosDaSelecao() const;

    static QString SQLRomaneioEnvioXMLMonitoramento();
    static QString SQLRomaneioEnvioMonitoramentoViagem();
    static QString SQLRomaneioXMLSafeTrace();

private:
    void log(const QString &texto, const QColor &cor = Qt::black) const;

    db::Connection &m_conexao;
    ServicosRomaneio m_servicos;
    Log m_log;
};

} // namespace korva::edoc_manager
