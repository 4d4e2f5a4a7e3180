#pragma once

#include "platform/core/Errors.h"
#include "platform/fiscal/SefazServers.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

namespace korva::fiscal {

struct OperacaoWsdl;
struct OpcoesDocumentoAuxiliar;
enum class DocumentoAuxiliar;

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
    // TLS from the first byte (smtps, usually port 465) instead of STARTTLS; the login never goes in the clear.
    bool TlsImplicito = false;
    // PEM file of the authorities the SMTP server's certificate is checked against; empty: the system's.
    QString CertificadosConfiaveis;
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
    // The clock the events the kit dates itself are stamped with (the database server's, which the console sets)
    // and the zone of the company's state ("-04:00") they are written in; unset, the machine's clock and "-03:00".
    std::function<QDateTime()> RelogioEventos;
    QString FusoHorario;

    // The instant `instante` in the zone `fuso` ("-03:00") as the layouts write a date-time with its zone:
    // "yyyy-mm-ddThh:nn:ss-03:00". Throws OperacaoFiscalError when the zone is not "+hh:mm" or "-hh:mm".
    static QString DataHoraNoFuso(const QDateTime &instante, const QString &fuso);

    // The database server keeps Brasilia's time (-03:00; Brazil has kept no daylight-saving time since 2019): its
    // clock and the date-times its tables hold are wall times of that zone, whatever the state of the plant or the
    // zone of the workstation that reads them. `InstanteDoServidor` is the instant such a wall time stands for (a
    // date-time that carries its own zone or offset is that instant already); `DataHoraDoServidor` writes it as the
    // layouts do, keeping the server's wall time with the server's offset ("2026-12-14T10:30:00-03:00"), so that the
    // date written is the date the ERP stored and the access key was made of. Empty for an invalid date-time.
    static inline const QString FusoDoServidor = QStringLiteral("-03:00");
    static QDateTime InstanteDoServidor(const QDateTime &relogio);
    static QString DataHoraDoServidor(const QDateTime &relogio);
    // The instant of the server's wall time `relogio` in the zone of the company's state (`fuso`, Brasilia's when
    // empty): "2026-12-14T09:30:00-04:00" for the server's 10:30 in a state at -04:00. Throws as DataHoraNoFuso.
    static QString DataHoraDoServidorNoFuso(const QDateTime &relogio, const QString &fuso);

    // The processed document the component wrote under that name in this session (<chave>-nfe.xml after an
    // authorisation, <chave>-caneve.xml after a cancellation), kept whatever DiretorioXml says; else the file of
    // that name in DiretorioXml; empty when there is neither.
    QByteArray XmlProcessado(const QString &nome) const;

    // Decodes the Base64 text of a distribution reply's docZip (line breaks allowed) and inflates its gzip or zlib
    // content, up to 64 MiB; throws std::runtime_error when the text is not Base64, not compressed or cut short.
    static QByteArray DescompactarXMLZip(const QByteArray &base64);
    // The same with a bound of `limite` bytes on the inflated content.
    static QByteArray DescompactarXMLZip(const QByteArray &base64, qsizetype limite);

protected:
    // The two layouts whose web services the components call.
    enum class Leiaute { NFe, CTe, NFCe };
    // At the servers of `modo`, or of ModoOperacao when it is empty.
    QString statusServico(Leiaute leiaute, const QString &modo = QString()) const;
    QString consultarChave(Leiaute leiaute, const QString &chave, const QString &modo = QString()) const;
    QString distribuicao(Leiaute leiaute, const QString &uf, const QString &cnpj, const QByteArray &consulta) const;
    // Sends `mensagem` (a national message, XML without declaration) to the service of the document kind for
    // the state in the operation mode, with the company's certificate, and returns the reply's national
    // message named `retorno`. Nothing is kept of the certificate or its password after the call.
    QByteArray chamar(const QString &documento, ServicoSefaz servico, const QString &uf, const QString &modo, const OperacaoWsdl &operacao,
                      const QByteArray &mensagem, const QString &retorno) const;
    // What the component adds to the XML of a printed document: its printing settings, and whether the kit holds
    // the registered cancellation of the document (DiretorioXml/<chave>-caneve.xml, written by the cancellation).
    OpcoesDocumentoAuxiliar opcoesDocumento(const QByteArray &xml) const;
    // The printed document of `xml` (DocumentosAuxiliares.h) as a PDF written to `arquivo`, `formato` 1 (PDF) being
    // the only one; or sent to the print queue `impressora` (empty: the default one). Throw core::Error in
    // Portuguese; a failed export leaves what the file held.
    void exportarDocumento(DocumentoAuxiliar tipo, const QString &xml, const OpcoesDocumentoAuxiliar &opcoes, int formato,
                           const QString &arquivo) const;
    void imprimirDocumento(DocumentoAuxiliar tipo, const QString &xml, const OpcoesDocumentoAuxiliar &opcoes,
                           const QString &impressora) const;
    // The signed message: `xml` with the element of Id `id` signed with the company's certificate.
    QByteArray assinar(const QByteArray &xml, const QString &id) const;
    // "1" production, "2" homologation.
    QString tpAmb() const;
    // The signed NF-e event in its batch (envEvento), sent to the state (or "AN") in the mode, for the document kind
    // ("NFe", "NFCe"); the reply's retEnvEvento.
    QByteArray enviarEvento(const QString &documento, const QByteArray &eventoAssinado, const QString &uf, const QString &modo) const;
    // The NF-e / NFC-e cancellation event (110111); writes <chave>-caneve.xml when registered.
    QString cancelarEvento(const QString &documento, const QString &chave, const QString &protocolo, const QString &justificativa,
                           const QString &dataHora, int sequencia, const QString &fusoHorario) const;

    // Keeps the processed document for XmlProcessado and writes it into DiretorioXml when a folder is set.
    void guardarProcessado(const QString &nome, const QByteArray &conteudo) const;

    // Sends one e-mail with EmailSettings (server, sender, login, CC, BCC, subject and text) to `destinatarios`
    // (addresses separated by ";" or ","), the files attached as they are on disk. Every file is read before
    // the server is called; a file that cannot be read, a setting that is missing or the server's refusal
    // raises EmailError and nothing is sent.
    void enviarEmailAnexos(const QStringList &arquivos, const QString &destinatarios) const;

private:
    QString m_configFile;
    mutable std::map<QString, QByteArray> m_processados; // by file name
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

    // How ConverterLoteParaXml reads its text: the TX2 dataset format (the only one).
    enum TipoConversao { lkTXTDataSet };

    // The unsigned NFe elements of a TX2 batch, one per INCLUIR ... SALVAR block, one after the other; remembers
    // whether the text ends with "ignorarmodo=true" for the next EnviarNF. Throws ConversaoTx2Error (naming the field,
    // the document and the line) without converting anything when the text does not fit the layout.
    QString ConverterLoteParaXml(const QString &tx2, TipoConversao tipo = lkTXTDataSet, const QString &versaoEsquema = QStringLiteral("pl_009o"),
                                 bool exportacao = false);
    // The same documents, each with the enveloped signature of its infNFe made with the company's certificate; each
    // signed document is kept by its key for the files the later calls write. Throws AssinaturaError or CertificateError.
    QString AssinarNota(const QString &xml);
    // The signed NFe of that key this component signed or sent, empty when it knows none.
    QByteArray NFeAssinada(const QString &chave) const;
    // Makes the signed NFe of a text (one kept from an earlier session) known by their keys, so that a later
    // consultation of the key writes their processed document; an NFe without a key in its Id is left out.
    void ConhecerNFe(const QString &xml);

    // Asynchronous authorisation of a batch (enviNFe) of at most 50 signed NFe (the text of AssinarNota, or stored
    // NFe texts joined), at the state's server in the operation mode (moNormal, moSVCAN, moSVCRS); the reply is
    // retEnviNFe (103 and infRec/nRec when received). In moEPEC, unless the converted text ended with
    // "ignorarmodo=true", each NFe is registered as an EPEC event at the national environment instead and the
    // reply is a retEnviNFe of the kit's own (103, a receipt number that ConsultarRecibo answers from the events).
    QString EnviarNF(const QString &lote, const QString &xml, bool compactar = false);
    // The batch's processing (retConsReciNFe: 104 processed with one protNFe per NFe, 105 still processing).
    // Writes DiretorioXmlDestinatario/<chNFe>-nfe.xml, the processed nfeProc, for each authorised NFe it knows.
    QString ConsultarRecibo(const QString &recibo);
    // Cancellation event 110111 of an authorised NFe (`dataHora` "yyyy-mm-ddThh:nn:ss", `fusoHorario` "-03:00")
    // at the state of its key. The reply is the service's result element holding retEnvEvento; when the event is
    // registered (135, 155) writes DiretorioXmlDestinatario/<chave>-caneve.xml, the processed event procEventoNFe.
    QString CancelarNFeEvento(const QString &chave, const QString &protocolo, const QString &justificativa, const QString &dataHora,
                              int sequencia, const QString &fusoHorario, const QString &lote = QStringLiteral("1"));
    // The DANFE of an authorised NF-e (its nfeProc, or the signed NFe) as a PDF in `arquivo` (`formato` 1, PDF, the
    // only one), or printed on the queue `impressora` (empty: the default one). The batch, the report template and
    // the third party's flag are accepted and not used: the kit draws the document itself.
    void ExportarDanfe(const QString &lote, const QString &xml, const QString &modelo, int formato, const QString &arquivo,
                       bool cnpjTerceiro = false);
    void ImprimirDanfe(const QString &lote, const QString &xml, const QString &modelo, const QString &impressora);
    // Voiding of a range of numbers (inutNFe signed; reply retInutNFe, 102 when voided). `ano` has 2 digits.
    QString InutilizarNF(const QString &lote, const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie,
                         const QString &numeroInicial, const QString &numeroFinal, const QString &justificativa);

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

    // The NF-e's PDF and XML (and any other files) e-mailed to EmailSettings.Destinatarios; raises EmailError.
    void EnviarNotaDestinatarioAnexos(const QString &arquivoPdf, const QString &arquivoXml, const QStringList &outrosAnexos = {});

private:
    QString enviarEpec(const std::vector<QByteArray> &notas);
    void gravarProcessado(const QByteArray &protNFe) const;

    std::map<QString, QByteArray> m_assinadas;
    std::map<QString, QByteArray> m_recibosEpec; // receipt of an EPEC batch -> its retConsReciNFe
    bool m_ignorarModo = false;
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

    // The unsigned CTe (layouts 3.00 and 4.00) of a TX2 text: "Formato=tx2", the main section "incluirCTe" ...
    // "salvarCTe" and the sections after it (documents, components, cargo, previous documents, multimodal keys,
    // complemented keys, observations), with the component's numbered field names (compared without case) and
    // literal section words. Throws ConversaoTx2Error (naming the field, the CT-e and the line) for an unknown
    // field or section, a field outside its section or layout, a section left open or a key that is not "CTe" + 44 digits.
    QString GerarXMLporTX2(const QString &tx2);
    // The CTe with the enveloped signature of its infCte made with the company's certificate; the signed document is
    // kept by its key for the files the later calls write. Throws AssinaturaError or CertificateError.
    QString AssinarCT(const QString &xml);
    // The signed CTe of that key this component signed or sent, empty when it knows none.
    QByteArray CTeAssinado(const QString &chave) const;
    // Synchronous authorisation of one signed CTe at the state's server in the operation mode (moNormal, moSVCRS,
    // moSVCSP; the other modes at the normal server). The reply is retCTe, whose cStat is the document's result,
    // with protCTe; an authorised CTe (100) leaves DiretorioXmlTomadorServico/<chCTe>-cte.xml, the processed cteProc.
    // In moFSDA nothing is sent: the signed CTe is written as <chCTe>-cte.xml and the reply is the kit's own
    // registration, cStat 999 and a reason with "REGISTRADA".
    QString EnviarCTSincrono(const QString &xml);
    // Service status (retConsStatServCTe) of the company's state at the server of the operation mode (moNormal,
    // moSVCRS, moSVCSP; the other modes at the normal server).
    QString StatusDoServico();
    // Consultation by access key (retConsSitCTe), at the state the UF property names; an authorised CTe this
    // component signed or sent gets its <chCTe>-cte.xml as after the authorisation.
    QString ConsultarCT(const QString &chave);
    // Cancellation event 110111 of an authorised CTe (`dataHora` with its zone, "2026-03-10T09:15:00-03:00"),
    // from the company's CNPJ, to the state of the key. The reply is retEventoCTe; a registered event (135, 134,
    // 136) leaves DiretorioXmlTomadorServico/<chave>-caneve.xml, the processed procEventoCTe.
    QString CancelarCTEvento(const QString &chave, const QString &protocolo, const QString &sequencia, const QString &dataHora,
                             const QString &justificativa);
    // Voiding of a range of CT-e numbers (inutCTe signed; reply retInutCTe, 102 when voided). `ano` has 2 digits,
    // `modelo` is "57" (or empty) or "67".
    QString InutilizarCT(const QString &ano, const QString &cnpj, const QString &modelo, const QString &serie, const QString &numeroInicial,
                         const QString &numeroFinal, const QString &justificativa);
    // Distribution by sequence number (retDistDFeInt) to the interested CNPJ; `uf` is its state's IBGE code.
    QString ConsultarDistribuicaoDFe(const QString &uf, const QString &cnpj, const QString &nsu, TipoNSU tipo = nkUltimo);
    // The taker's disagreement with the service (event 610110), from the company's CNPJ, to the state of the
    // CT-e's key. `dataHora` carries its zone ("2026-03-10T09:15:00-03:00"); the observation has 15 to 255
    // characters. The reply is retEventoCTe.
    QString EnviarDesacordo(const QString &chave, const QString &dataHora, const QString &observacao,
                            const QString &sequencia = QStringLiteral("1"));

    // The DACTE of a CT-e 4.00 (its cteProc, or the signed CTe) as a PDF in `arquivo` (`formato` 1, PDF, the only
    // one), or printed on the queue `impressora` (empty: the default one). The report template is accepted and not
    // used: the kit draws the document itself. Throw core::Error in Portuguese; a failed export leaves the file.
    void ExportarDACTEParaPDF(const QString &xml, const QString &modelo, const QString &arquivo, int formato = 1);
    void ImprimirDACTE(const QString &xml, const QString &modelo, const QString &impressora);

    // The CT-e's XML and PDF (and any other files) e-mailed to EmailSettings.Destinatarios; raises EmailError.
    void EnviarConhecimentoTomadorAnexos(const QString &arquivoXml, const QString &arquivoPdf, const QStringList &outrosAnexos = {});

private:
    // The mode whose servers the calls go to: the contingency servers' own, else moNormal.
    QString modoServidor() const;
    // The signed event of that type for the key, sent to the key's state; the reply's retEventoCTe.
    QByteArray enviarEventoCTe(const QString &tipo, const QString &chave, const QString &sequencia, const QString &dataHora,
                               const QByteArray &detalhe, QByteArray *assinado) const;
    void gravarProcessado(const QByteArray &protCTe) const;

    std::map<QString, QByteArray> m_assinados;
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

    // The unsigned MDFe of the TX2 text of one manifest of layout 3.00 (ConverterTx2MDFe); throws ConversaoTx2Error.
    QString ConverterTx2ParaXml(const QString &tx2);
    // The MDFe with the enveloped signature of its infMDFe made with the company's certificate; the signed
    // manifest is kept by its key for the files and events that follow. Throws AssinaturaError or CertificateError.
    QString AssinarMDFe(const QString &xml);
    // The signed MDFe of that key this component signed or sent, empty when it knows none.
    QByteArray MDFeAssinado(const QString &chave) const;
    // Synchronous authorisation of one signed MDFe at the server of the company's state in the operation mode
    // (moNormal, moContingencia). The reply is retMDFe: its cStat is the manifest's result (100 authorised, or
    // the rejection) and protMDFe carries chMDFe, nProt and dhRecbto. When authorised, writes
    // DiretorioXmlDestinatario/<chMDFe>-mdfe.xml, the processed mdfeProc.
    QString EnviarMDFeSincrono(const QString &xml);
    // Service status (retConsStatServMDFe) at the server of the operation mode.
    QString StatusDoServicoMDFe();
    // Consultation by key (retConsSitMDFe): 100 authorised, 101 cancelled, 132 closed, with protMDFe and one
    // procEventoMDFe per registered event (110111 cancellation, 110112 closing, 110114 driver inclusion). Writes
    // <chave>-mdfe.xml for an authorised manifest whose signed MDFe the component knows.
    QString ConsultarMDFe(const QString &chave);

    // The DAMDFE of an MDF-e 3.00 (its mdfeProc, or the signed MDFe) as a PDF in `arquivo` (`tipo` 1, PDF, the only
    // one), or printed on the queue `impressora` (empty: the default one), as TspdCTe::ExportarDACTEParaPDF.
    void ExportarMDFe(const QString &xml, const QString &modelo, int tipo, const QString &arquivo);
    void ImprimirMDFe(const QString &xml, const QString &modelo, const QString &impressora);

    // The MDF-e's XML and the other files (the DAMDFE's PDF; several separated by ";") e-mailed to
    // `emailDestinatario`, or to EmailSettings.Destinatarios when it is empty; raises EmailError.
    void EnviaEmailXMLMDFe(const QString &arquivoXml, const QString &outros, const QString &emailDestinatario);

    // Cancellation event 110111 of an authorised manifest: its authorisation protocol (15 digits), the
    // justification (15 to 255 characters), the event's date-time ("yyyy-mm-ddThh:nn:ss", with its zone or with
    // `fusoHorario` "-03:00"), its sequence ("1"). The reply is retEventoMDFe (135 registered).
    QString CancelarMDFe(const QString &chave, const QString &protocolo, const QString &justificativa, const QString &dataHoraEvento,
                         const QString &sequencia, const QString &fusoHorario);
    // Closing event 110112 on `dataEncerramento` ("yyyy-mm-dd"). The manifest is closed where its cargo was
    // last unloaded: when the component knows the manifest (signed here, or its -mdfe.xml in
    // DiretorioXmlDestinatario) the place is its last unloading town and that town's state, whatever the
    // caller gives; otherwise the state's IBGE code and the town's (7 digits) given. `encerradoPorTerceiro`
    // "1" marks a closing by a third party. The reply is retEventoMDFe (135 registered).
    QString EncerrarMDFe(const QString &chave, const QString &protocolo, const QString &dataHoraEvento, const QString &sequencia,
                         const QString &dataEncerramento, const QString &codigoUf, const QString &codigoMunicipio,
                         const QString &fusoHorario, const QString &encerradoPorTerceiro = QString());
    // Driver inclusion event 110114 (name 2 to 60 characters, CPF of 11 digits). Each inclusion of the manifest
    // has its own sequence: with `sequencia` empty it is the next after the inclusions the authority has
    // registered for the key (a consultation first), so that a second driver carries 2. The reply is
    // retEventoMDFe (135 registered).
    QString IncluirCondutorMDFe(const QString &chave, const QString &dataHoraEvento, const QString &nomeCondutor, const QString &cpfCondutor,
                                const QString &fusoHorario, const QString &sequencia = QString());

    // Where a manifest is closed: the IBGE codes of the state and town of its last unloading town; both empty
    // when the text has none.
    struct LocalEncerramento
    {
        QString codigoUf;
        QString codigoMunicipio;
    };
    static LocalEncerramento LocalDeEncerramentoMDFe(const QByteArray &mdfe);

private:
    QByteArray manifestoConhecido(const QString &chave) const;
    QString enviarEvento(const QString &tipo, const QString &chave, const QString &dataHoraEvento, const QString &fusoHorario,
                         const QString &sequencia, const QByteArray &detalhe) const;
    void gravarProcessado(const QByteArray &protMDFe) const;

    std::map<QString, QByteArray> m_assinados;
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

    // Service status (retConsStatServ) of the NFC-e services of the company's state.
    QString StatusDoServico();
    // Consultation by access key (retConsSitNFe).
    QString ConsultarNF(const QString &chave);
    // The DANFCE of an authorised NFC-e, as TspdNFe::ExportarDanfe and ImprimirDanfe.
    void ExportarDanfce(const QString &lote, const QString &xml, const QString &modelo, int formato, const QString &arquivo,
                        bool cnpjTerceiro = false);
    void ImprimirDanfce(const QString &lote, const QString &xml, const QString &modelo, const QString &impressora);
    // The DANFCE's options: besides the printing settings, the QR code's and the consultation's addresses of the
    // key's state in this environment (servers "UrlQRCode" and "UrlConsultaChave" of the "NFCe" rows).
    OpcoesDocumentoAuxiliar opcoesDanfce(const QString &xml) const;
    // Cancellation event 110111 of an authorised NFC-e, as TspdNFe::CancelarNFeEvento (and its <chave>-caneve.xml).
    QString CancelarNF(const QString &chave, const QString &protocolo, const QString &justificativa, const QString &dataHora,
                       int sequencia, const QString &fusoHorario, const QString &lote = QStringLiteral("1"));
};

} // namespace korva::fiscal
