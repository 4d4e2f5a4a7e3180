#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::soap {
struct InterfaceDecl;
struct InterfaceInfo;
}

namespace korva::integrations {

// The origin of the boxes of an order, as the traceability service reads it: the records of one shipping
// list (`romaneio`), its orders (`pedido`), each order's boxes (`caixa`, with the box's deboning batch
// `loteDesossa`) and carcass entries (`entrada`). An array is written only once assigned.
struct loteDesossa
{
    QString inter;
};

struct caixa
{
    qint32 codigoArquivo = 2;
    QString numeroPedido;
    qint64 codigoProduto = 0;
    QString nomeProduto;
    QString pesoLiquidoProduto;
    QString idCaixa;
    QString dataDesossa;
    loteDesossa lote;
    QString sifFrigorifico;
    QString numeroNota;
    QString palete;
    QString cnpjDestino;
};

struct entrada
{
    qint32 codigoArquivo = 1;
    QString numeroPedido, dataAbate, loteAbate, sequencialAbateLote, sexo, idBanda;
    qint32 qtdeDentes = 0;
    QString acabamento, pesoCarcacaQuente, dataDesossa, loteDesossa, nomeQuarto, sifFrigorifico, razaosocialFrigorifico;
    QString cnpjFrigorifico;
    QString ufFrigorifico, municipioFrigorifico, nomePropriedade, razaoSocialPropriedade;
    QString cnpjPropriedade;
    QString ufPropriedade, nirfPropriedade, municipioPropriedade, latitudePropriedade, longitudePropriedade, CAR, codPropriedade,
        nfPropriedade, GTA, sifDesossa;
};

struct pedido
{
    QString tipoProteina, numeroPedido, emailRetorno, sifFrigorifico, siglaWebService;
    bool entradasAtribuidas = false;
    std::vector<entrada> entradas;
    bool caixasAtribuidas = false;
    std::vector<caixa> caixas;
};

struct romaneio
{
    bool pedidosAtribuidos = false;
    std::vector<pedido> pedidos;
};

// The XML documents of the records: an order's starts at its `pedido` element, a shipping list's at its
// `pedidos`; an empty text and a 64-bit 0 give an empty element, a 32-bit integer is always written.
QString SerializaObjetoXml(const romaneio &r);
QString SerializaObjetoXml(const pedido &p);

// How an order's document reaches the traceability service: the service's address, the document, the user
// and the password; the service's reply text ("FALHA" in it when refused).
class TransporteSafeTrace
{
public:
    virtual ~TransporteSafeTrace() = default;
    virtual QString envioXML(const QString &url, const QString &xml, const QString &usuario, const QString &senha) = 0;
};

// The service's SOAP port type `LeitorCarnesWS` (document style, UTF-8, no default SOAP action): one
// operation `xml(xml, codigoEmpresa, senha)` returning a text. `ns` is the service's target namespace.
const soap::InterfaceDecl &leitorCarnesWSDecl();
std::shared_ptr<const soap::InterfaceInfo> leitorCarnesWSInfo(const QString &ns);
inline const QString LeitorCarnesNamespace = QStringLiteral("urn:LeitorCarnesWS");

// The default transport: the operation `xml` of `LeitorCarnesWS` at the address, the user as
// `codigoEmpresa`. The password goes only over https or to this machine.
class TransporteSoapSafeTrace : public TransporteSafeTrace
{
public:
    explicit TransporteSoapSafeTrace(int tempoLimiteMs = 30000, QString ns = LeitorCarnesNamespace);
    QString envioXML(const QString &url, const QString &xml, const QString &usuario, const QString &senha) override;

private:
    int m_tempoLimiteMs;
    QString m_ns;
};

// The meat-traceability export of a shipping list: for each order of a client that takes part, its boxes
// built, stored (`KORVA_VEN.SAFETRACE` for the shipping list, `KORVA_VEN.SAFETRACE_PEDIDO` for the order)
// and sent; the shipping list marked sent ('E') or pending ('P'), a failure queued as an e-mail
// notification (`KORVA.NOTIFICACAO`) and raised.
class TIntegracaoSafeTrace
{
public:
    // `transporte`: null for the SOAP transport.
    explicit TIntegracaoSafeTrace(db::Connection &conexao, std::shared_ptr<TransporteSafeTrace> transporte = {});

    // What the windows show when the failure notice itself could not be queued.
    void setAvisoErro(std::function<void(const QString &)> aviso) { m_aviso = std::move(aviso); }

    // Builds, stores (when `grava`) and sends every qualifying order of the shipping list; nothing when the
    // company's export is off. Raises on failure ("Falha no envio do XML. Erro: ..." once sending began).
    void EnviarRomaneioSafeTrace(const QString &xml, bool grava, qint64 sequencialRomaneio, int codigoEmpresa);

    // The records of one order of the shipping list.
    romaneio CriaRomaneioSafeTrace(qint64 sequencialPedido, qint64 sequencialRomaneio);

private:
    void GravaXmlSafeTrace(const romaneio &r, qint64 sequencialRomaneio);
    QString EnviaXmlPedidoSafeTrace(const QString &url, const QString &usuario, const QString &senha, qint64 sequencialPedido);
    void NotificaFalhaSafeTrace(const QString &destinatario, const QString &retorno, int codigoEmpresa, const QVariant &idAutoTexto,
                                qint64 sequencialRomaneio);

    db::Connection &m_c;
    std::shared_ptr<TransporteSafeTrace> m_transporte;
    std::function<void(const QString &)> m_aviso;
};

} // namespace korva::integrations
