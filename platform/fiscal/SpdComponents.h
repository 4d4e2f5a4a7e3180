#pragma once

#include "platform/core/Errors.h"
#include "platform/fiscal/SefazServers.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <stdexcept>
#include <vector>

namespace korva::fiscal {

struct OperacaoWsdl;

// Printing settings of a component's document report (DANFE, DACTE, DAMDFE, DANFCE).
struct TPrintSettings
{
    QString LogotipoEmitente; // issuer logo file
    QString ModeloRetrato;    // report template, accepted for compatibility
};

// E-mail settings of a component (SMTP). The password is kept in memory only.
struct TEmailSettings
{
    QString ServidorSmtp;
    int Porta = 25;
    QString Remetente;
    QString Usuario;
    QString Senha;
    QString Destinatarios;
    QString CC;
    QString BCC;
    QString Assunto;
    QString Mensagem;
};

// An operation of the fiscal kit that this build does not carry yet.
class OperacaoIndisponivel : public core::Error
{
public:
    explicit OperacaoIndisponivel(const char *operation);
};

// How a distribution query takes its sequence number: the last one already received (the service answers
// the next documents) or the one document of that number.
enum TipoNSU { nkUltimo, nkEspecifico };

// One document of a distribution reply, unzipped: its sequence number, its schema name ("resNFe_v1.01.xsd",
// "procNFe_v4.00.xsd", "resEvento_v1.01.xsd", ...) and its XML.
struct DocumentoDistribuido
{
    QString nsu;
    QString schema;
    QByteArray xml;
};

// A distribution reply read: its status and reason, the last and greatest sequence numbers, its documents.
// The documents of one reply inflate to at most LimiteDistribuicao bytes together (each to at most 64 MiB).
constexpr qsizetype LimiteDistribuicao = 128 * 1024 * 1024;
struct PaginaDistribuicao
{
    QString cStat;
    QString xMotivo;
    QString ultNSU;
    QString maxNSU;
    std::vector<DocumentoDistribuido> documentos;
};

// Reads a distribution reply (retDistDFeInt) and unzips its documents; throws std::runtime_error when it is not
// XML or a document cannot be unzipped.
PaginaDistribuicao LerPaginaDistribuicao(const QString &retorno);

// A call to the tax authority that the component refuses before sending, or whose reply says nothing usable.
class OperacaoFiscalError : public core::Error
{
public:
    using core::Error::Error;
};

// What the four fiscal-document components share: configuration, company, certificate and output folders.
// The configuration file is an ini file of the kit's own ([Geral], [Impressao], [Email]); the company's
// CNPJ, state and certificate are set after loading it.
class TspdComponent : public QObject
{
    Q_OBJECT
public:
    explicit TspdComponent(QObject *owner = nullptr);

    // "nfeConfig.ini", "cteConfig.ini", "mdfeConfig.ini" or "nfceConfig.ini".
    virtual QString ConfigFileName() const = 0;
    // Reads the configuration file; throws std::runtime_error, leaving the settings as they were, when it
    // cannot be read or its Ambiente (0 or 1) or e-mail Porta (1 to 65535) is not a valid number.
    void LoadConfig(const QString &path);
    QString ConfigFile() const { return m_configFile; }

    // The printing settings of this kind of document.
    virtual TPrintSettings &PrintSettings() = 0;

    // Expiry of the configured certificate; throws CertificateError when it cannot be read.
    QDateTime GetVencimentoCertificado() const;

    QString CNPJ;
    QString UF;
    QString CaminhoCertificado;
    QString SenhaCertificado;       // never logged
    int Ambiente = 1;               // 0 production, 1 homologation
    QString ModoOperacao = QStringLiteral("moNormal");
    bool AtualizarArquivoServidores = true;
    QString ArquivoServidoresHom;
    QString ArquivoServidoresProd;
    QString DiretorioEsquemas;
    QString DiretorioTemplates;
    QString DiretorioLog;
    QString DiretorioXml;           // folder of the processed documents the kit writes
    TEmailSettings EmailSettings;

    // The web services' addresses (from the settings table); without them every call is refused.
    std::shared_ptr<const ServidoresSefaz> Servidores;
    // PEM file of the certificate authorities trusted for the services besides the system's ([Geral]
    // CertificadosConfiaveis).
    QString CertificadosConfiaveis;
    // Time allowed to each call, in seconds ([Geral] Timeout, 1 to 120).
    int TimeoutSegundos = 30;

    // Decodes the Base64 text of a distribution reply's docZip (line breaks allowed) and inflates its gzip or zlib
    // content, up to 64 MiB; throws std::runtime_error when the text is not Base64, not compressed or cut short.
    static QByteArray DescompactarXMLZip(const QByteArray &base64);
    // The same with a bound of `limite` bytes on the inflated content.
    static QByteArray DescompactarXMLZip(const QByteArray &base64, qsizetype limite);

protected:
    // The two layouts whose web services the components call.
    enum class Leiaute { NFe, CTe };
    QString statusServico(Leiaute leiaute) const;
    QString consultarChave(Leiaute leiaute, const QString &chave) const;
    QString distribuicao(Leiaute leiaute, const QString &uf, const QString &cnpj, const QByteArray &consulta) const;
    // Sends `mensagem` (a national message, XML without declaration) to the service of the document kind for
    // the state in the operation mode, with the company's certificate, and returns the reply's national
    // message named `retorno`. Nothing is kept of the certificate or its password after the call.
    QByteArray chamar(const QString &documento, ServicoSefaz servico, const QString &uf, const QString &modo, const OperacaoWsdl &operacao,
                      const QByteArray &mensagem, const QString &retorno) const;
    // The signed message: `xml` with the element of Id `id` signed with the company's certificate.
    QByteArray assinar(const QByteArray &xml, const QString &id) const;
    // "1" production, "2" homologation.
    QString tpAmb() const;

private:
    QString m_configFile;
};

class TspdNFe : public TspdComponent
{
    Q_OBJECT
public:
    using TspdComponent::TspdComponent;
    QString ConfigFileName() const override { return QStringLiteral("nfeConfig.ini"); }
    TPrintSettings &PrintSettings() override { return DanfeSettings; }
    QString &DiretorioXmlDestinatario() { return DiretorioXml; }

    TPrintSettings DanfeSettings;

    // Service status (retConsStatServ) of the company's state in the operation mode (moNormal, moSVCAN, moSVCRS).
    QString StatusDoServico();
    // Consultation by access key (retConsSitNFe), at the state the UF property names.
    QString ConsultarNF(const QString &chave);
    // Distribution of the document of that key to the interested CNPJ (retDistDFeInt); `uf` is the IBGE code
    // of the interested party's state.
    QString ConsultarDistribuicaoDFeChave(const QString &uf, const QString &cnpj, const QString &chave);
    // Distribution by sequence number: the documents after the last one received, or the one of that number.
    QString ConsultarDistribuicaoDFe(const QString &uf, const QString &cnpj, const QString &nsu, TipoNSU tipo = nkUltimo);
    // Every document after `ultimoNsu`, page by page until the service has none left, each once and unzipped;
    // `ultimoNsuFinal` receives the last number received. Throws OperacaoFiscalError when a page is refused.
    std::vector<DocumentoDistribuido> BaixarDocumentosDestinados(const QString &uf, const QString &cnpj, const QString &ultimoNsu,
                                                                 QString *ultimoNsuFinal = nullptr);
    // Recipient manifestation, sent to the national environment: event "1" or 210200 (confirmation), "2" or
    // 210210 (awareness), "3" or 210220 (unknown operation, justification optional), "4" or 210240 (operation
    // not performed, justification required). `dataHora` is "yyyy-mm-ddThh:nn:ss", with or without its zone
    // (`fusoHorario`, "-03:00", is added when it has none). The reply is the service's result element
    // (nfeResultMsg) holding retEnvEvento.
    QString EnviarManifestacaoDestinatario(const QString &codigoEvento, const QString &chave, const QString &cnpj,
                                           const QString &justificativa, const QString &dataHora, int sequencia = 1,
                                           const QString &fusoHorario = QString(), const QString &orgao = QStringLiteral("91"));
};

class TspdCTe : public TspdComponent
{
    Q_OBJECT
public:
    using TspdComponent::TspdComponent;
    QString ConfigFileName() const override { return QStringLiteral("cteConfig.ini"); }
    TPrintSettings &PrintSettings() override { return DacteSettings; }
    QString &DiretorioXmlTomadorServico() { return DiretorioXml; }

    TPrintSettings DacteSettings;

    // Service status (retConsStatServCTe) of the company's state in the operation mode (moNormal, moSVCRS, moSVCSP).
    QString StatusDoServico();
    // Consultation by access key (retConsSitCTe), at the state the UF property names.
    QString ConsultarCT(const QString &chave);
    // Distribution by sequence number (retDistDFeInt) to the interested CNPJ; `uf` is its state's IBGE code.
    QString ConsultarDistribuicaoDFe(const QString &uf, const QString &cnpj, const QString &nsu, TipoNSU tipo = nkUltimo);
    // The taker's disagreement with the service (event 610110), from the company's CNPJ, to the state of the
    // CT-e's key. `dataHora` carries its zone ("2026-03-10T09:15:00-03:00"); the observation has 15 to 255
    // characters. The reply is retEventoCTe.
    QString EnviarDesacordo(const QString &chave, const QString &dataHora, const QString &observacao,
                            const QString &sequencia = QStringLiteral("1"));
};

class TspdMDFe : public TspdComponent
{
    Q_OBJECT
public:
    using TspdComponent::TspdComponent;
    QString ConfigFileName() const override { return QStringLiteral("mdfeConfig.ini"); }
    TPrintSettings &PrintSettings() override { return DAMDFESettings; }
    QString &DiretorioXmlDestinatario() { return DiretorioXml; }

    TPrintSettings DAMDFESettings;

    QString StatusDoServicoMDFe();
    QString ConsultarMDFe(const QString &chave);
};

class TspdNFCe : public TspdComponent
{
    Q_OBJECT
public:
    using TspdComponent::TspdComponent;
    QString ConfigFileName() const override { return QStringLiteral("nfceConfig.ini"); }
    TPrintSettings &PrintSettings() override { return DanfceSettings; }
    QString &DiretorioXmlDestinatario() { return DiretorioXml; }

    TPrintSettings DanfceSettings;

    QString StatusDoServico();
    QString ConsultarNF(const QString &chave);
};

} // namespace korva::fiscal
