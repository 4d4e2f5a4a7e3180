#pragma once

#include "platform/core/Errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <stdexcept>

namespace korva::fiscal {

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

    // Decodes the Base64 text of a distribution reply's docZip (line breaks allowed) and inflates its gzip or zlib
    // content, up to 64 MiB; throws std::runtime_error when the text is not Base64, not compressed or cut short.
    static QByteArray DescompactarXMLZip(const QByteArray &base64);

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

    QString StatusDoServico();
    QString ConsultarNF(const QString &chave);
    QString ConsultarDistribuicaoDFeChave(const QString &uf, const QString &cnpj, const QString &chave);
    QString ConsultarDistribuicaoDFe(const QString &uf, const QString &cnpj, const QString &ultimoNsu);
    QString EnviarManifestacaoDestinatario(const QString &lote, const QString &chave, const QString &codigoEvento,
                                           const QString &cnpj, const QString &dataHora, const QString &justificativa);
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

    QString StatusDoServico();
    QString ConsultarCT(const QString &chave);
    QString EnviarDesacordo(const QString &chave, const QString &cnpj, const QString &dataHora, const QString &observacao);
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
