#pragma once

#include "standins/kit/HttpStandin.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace korva::standins {

class EsquemasNacionais;
class FormFields;
struct LoteTx2;
struct BlocoTx2;

// The document families the document manager keeps apart (paths "nfe/", "nfce/", "cte/", "mdfe/",
// "nfse/"; the SAT manager of a point of sale answers "nfce/" paths for CF-e coupons).
enum class FamiliaDocumento { NFe, NFCe, CTe, MDFe, NFSe, SAT };

// One document as the stand-in keeps it.
struct DocumentoGerenciador
{
    FamiliaDocumento familia = FamiliaDocumento::NFe;
    QString chave; // 44 digits (empty for an NFS-e)
    qint64 handle = 0;
    QString lote, idIntegracao, cnpj, modelo, serie, numero, total;
    QString situacao; // AUTORIZADA, CANCELADA, DENEGADA, REJEITADA, ENCERRADA, RECEBIDA, REGISTRADA, ENVIADA, PENDENTE
    QString cstat, motivo, protocolo;
    QDateTime autorizacao, cancelamento, encerramento;
    QString protocoloCancelamento, protocoloEncerramento;
    bool emailEnviado = false;
    QString email;
    QString tx2;             // the TX2 text received
    QByteArray xmlAssinado;  // the document the manager built from it and signed (NFe, CTe, MDFe), when it checked the content
    QStringList eventos;     // "<type>|<sequence>|<protocol>|<detail>", in order
    int consultasPendentes = 0; // consultations still answered "in processing"
    QString chaveManual;        // NFS-e: the key the clerk read at the town's portal ("nfse/setachave")
};

// A scripted outcome, for a key, a CNPJ or a path.
struct DesfechoGerenciador
{
    enum class Tipo {
        Autoriza,     // authorised (the default)
        Rejeita,      // rejected with `codigo` and `motivo`
        Denega,       // denied (302)
        Processa,     // in processing (`codigo`: RECEBIDA, ENVIADA or PENDENTE) for `consultas` consultations, then authorised
        RegistraFsda, // registered in FS-DA contingency (999)
        RegistraEpec, // EPEC registered (124)
        Excecao,      // "EXCEPTION" + class `codigo` + message `motivo`
        Paralisado,   // the authority's service paralysed (`codigo` 108 or 109)
        Indisponivel, // the server answers 503
        Lento         // the server takes the request and never answers (beyond any client time-out)
    };
    Tipo tipo = Tipo::Autoriza;
    QString codigo, motivo;
    int consultas = 0;

    static DesfechoGerenciador autoriza() { return {}; }
    // Authorised with the authority's 150: an authorisation given after the deadline.
    static DesfechoGerenciador autorizaForaDoPrazo()
    {
        return {Tipo::Autoriza, QStringLiteral("150"), QStringLiteral("Autorizado o uso da NF-e, autorizacao fora de prazo"), 0};
    }
    static DesfechoGerenciador rejeita(const QString &codigo, const QString &motivo) { return {Tipo::Rejeita, codigo, motivo, 0}; }
    static DesfechoGerenciador denega() { return {Tipo::Denega, {}, {}, 0}; }
    // The late-emission rejection the point of sale's resolve recognises.
    static DesfechoGerenciador emissaoAtrasada()
    {
        return rejeita(QStringLiteral("704"), QStringLiteral("Rejeicao: NFC-e com DATA-HORA DE EMISSAO ATRASADA"));
    }
    static DesfechoGerenciador processando(int consultas, const QString &situacao = QStringLiteral("RECEBIDA"))
    {
        return {Tipo::Processa, situacao, {}, consultas};
    }
    static DesfechoGerenciador fsda() { return {Tipo::RegistraFsda, {}, {}, 0}; }
    static DesfechoGerenciador epec() { return {Tipo::RegistraEpec, {}, {}, 0}; }
    static DesfechoGerenciador excecao(const QString &classe, const QString &mensagem) { return {Tipo::Excecao, classe, mensagem, 0}; }
    static DesfechoGerenciador paralisado(const QString &codigo = QStringLiteral("108")) { return {Tipo::Paralisado, codigo, {}, 0}; }
    static DesfechoGerenciador indisponivel() { return {Tipo::Indisponivel, {}, {}, 0}; }
    static DesfechoGerenciador lento() { return {Tipo::Lento, {}, {}, 0}; }
};

struct InutilizacaoGerenciador
{
    FamiliaDocumento familia;
    QString cnpj, ano, serie;
    qint64 inicio = 0, fim = 0;
    QString justificativa, protocolo;
};

struct EmailGerenciador
{
    FamiliaDocumento familia;
    QString documento; // key, or the NFS-e handle
    QString para, cc, cco, assunto, texto, anexaPdf;
};

struct ImpressaoGerenciador
{
    FamiliaDocumento familia;
    QString documento, impressora, quantidade, textoLivre;
};

// A loopback stand-in of the document-manager server, HTTP on 127.0.0.1, speaking its "/ManagerAPIWeb/"
// contract for NF-e, NFC-e, CT-e, MDF-e and NFS-e (or, built with `Papel::Sat`, the CF-e SAT manager of a
// point of sale), keeping the documents of the run and letting a test script any outcome. The contract
// and the status text are described in this folder's README.
//
// Authentication: the cookie "ManagerAPIWeb=cnpj=..&grupo=..&usuario=..&senha=.." is checked against the
// users added with `adicionaUsuario` (none: every cookie is refused); a wrong one answers the server's
// authentication exception. The supplier-XML intake asks "nfe/xml" and "nfe/imprime" with basic
// authentication instead (`setCredenciais`); those answers keep HTTP 401 and 404 as that client expects.
// Built on the kit's HTTP server: handlers run on its thread under its lock, and every setter and getter
// takes the same lock.
class GerenciadorDocumentosStandin : public QObject
{
    Q_OBJECT
public:
    enum class Papel { Servidor, Sat };

    explicit GerenciadorDocumentosStandin(QObject *parent = nullptr);
    explicit GerenciadorDocumentosStandin(Papel papel, QObject *parent = nullptr);
    ~GerenciadorDocumentosStandin() override;

    bool listen(quint16 porta = 0);
    quint16 porta() const { return m_http.port(); }
    QString urlBase() const { return m_http.baseUrl(); }
    HttpStandin &http() { return m_http; }

    // --- the server's configuration
    // A user of the cookie; an empty `cnpj` admits every company of the group.
    void adicionaUsuario(const QString &grupo, const QString &usuario, const QString &senha, const QString &cnpj = QString());
    void setDelimitador(const QString &delimitador);
    // Whether the NF-e, NFC-e, CT-e and MDF-e received are converted by the fiscal kit, checked against the national
    // schema, their keys and the authority's rules of content, and signed, as the real server does before it passes them
    // on (the default); off, a batch that only seeds documents of a test is taken as its TX2 reads, and its XML is the
    // small one built from those fields.
    void setConfereConteudo(bool confere);
    // The clock the date rules of the content checks read (an issue ahead of it or more than 30 days behind it is
    // refused); invalid: the real clock.
    void setInstante(const QDateTime &instante);
    // 1 production, 2 homologation (the default).
    void setAmbiente(int ambiente);
    // The state code of the keys the server makes (SAT coupons), "35" by default.
    void setUf(const QString &cUF);
    // The emission mode of a family: "Normal", "FSDA", "SVCAN", "SVCRS", "SVCSP", "EPEC", "DPEC", "SCAN",
    // "CONTINGENCIA" (MDF-e), "OFFLINE" (NFC-e).
    void setModo(FamiliaDocumento familia, const QString &modo);
    QString modo(FamiliaDocumento familia) const;
    // Whether the DANFEs show the taxable unit (last "nfe/modo?ImprimirUnidadeTributada=" received).
    bool imprimeUnidadeTributada() const;
    void setNumeroAutomatico(FamiliaDocumento familia, bool automatico);
    void setVencimentoCertificado(const QString &cnpj, const QDateTime &vencimento);
    // The state of the authority's service shown in the status answer ("Em operação" by default).
    void setSituacaoSefaz(const QString &texto);

    // What the synchronisation of the received documents answers ("nfe/envia" with the batch
    // "Documento=dfe", as the access-key check asks it); empty: "137<d>Sincronismo OK<d>".
    void setRespostaSincronizacao(const QByteArray &corpo);

    // --- scripted outcomes (the most specific wins: key, then CNPJ, then the family's mode)
    void programaChave(const QString &chave, const DesfechoGerenciador &desfecho);
    void programaCnpj(const QString &cnpj, const DesfechoGerenciador &desfecho);
    // A path after "/ManagerAPIWeb/" ("nfe/resolve"): every request of it answers the outcome (exception,
    // paralysed, unavailable, slow, or a refusal "<d>code<d>text" that changes nothing), `vezes` times (0: until
    // cleared).
    void programaCaminho(const QString &caminho, const DesfechoGerenciador &desfecho, int vezes = 0);
    // The next `vezes` sends are taken and kept as any other (their documents go on to their outcomes),
    // but the connection closes before the answer: the client never learns what became of the batch.
    void programaQuedaAposEnvio(int vezes = 1);
    // The same, but the connection stays open and silent: the client's wait runs out.
    void programaSilencioAposEnvio(int vezes = 1);
    void limpaProgramacao();

    // --- state, for the tests
    std::optional<DocumentoGerenciador> documento(const QString &chave) const;
    std::optional<DocumentoGerenciador> documentoPorHandle(qint64 handle) const;
    QList<DocumentoGerenciador> documentos() const;
    QList<InutilizacaoGerenciador> inutilizacoes() const;
    QList<EmailGerenciador> emails() const;
    QList<ImpressaoGerenciador> impressoes() const;

    // A valid 44-digit access key: state, year-month ("yyMM"), CNPJ, model, series, number, emission
    // type and code, with its check digit.
    static QString montaChave(const QString &cUF, const QString &anoMes, const QString &cnpj, const QString &modelo, int serie,
                              qint64 numero, int tipoEmissao, qint64 codigo);
    // 44 digits with the right check digit.
    static bool chaveValida(const QString &chave);
    // The PEM of the authority that issues the certificates the manager signs with (one per company, made by the stand-in).
    static QByteArray autoridadeDosCertificados();

    // --- the intake's printing and XML requests (basic authentication)
    void setCredenciais(const QString &usuario, const QString &senha);
    // An authorised NF-e (a small valid PDF made for the key is served for it).
    void adicionaDocumento(const QString &chave);
    // A document of the key the server already holds, in `situacao`: "AUTORIZADA", "CANCELADA" (authorised,
    // then cancelled), "DENEGADA", "REGISTRADA" (EPEC 124, sent again once the mode is Normal), or "RECEBIDA" (in
    // processing until its next consultation or resolve, which authorises it); an NF-e comes with the signed document
    // the manager would have built for it (nfeSemeada); `total` its value ("1250.00"); the protocols the authority gave it, when known (else
    // the server's own).
    void adicionaDocumento(const QString &chave, const QString &situacao, const QString &total, const QString &protocolo = QString(),
                           const QString &protocoloCancelamento = QString());
    // An NFS-e the server already holds (the RPS of the invoice `idIntegracao`), authorised at `autorizacao`,
    // then left in `situacao` ("AUTORIZADA" unless given); its handle.
    qint64 adicionaNFSe(const QString &cnpj, const QString &idIntegracao, const QString &numero, const QString &serie, const QDateTime &autorizacao,
                        const QString &situacao = QStringLiteral("AUTORIZADA"));
    // The XML the manager holds for a key (answers "nfe/xml" and the XML fields of a consultation).
    void adicionaXml(const QString &chave, const QByteArray &xml);
    // What every intake XML request answers instead (empty: the document or the "not found" text).
    void setRespostaXml(const QByteArray &corpo);
    // A document's PDF as served.
    QByteArray pdf(const QString &chave) const;
    // What the intake's printing request answers instead of the document's address (empty: the address).
    void setEnderecoRespondido(const QByteArray &corpo);
    // What a document download answers instead of the PDF (empty: the PDF).
    void setConteudoDocumento(const QByteArray &corpo);
    // What the file of an NFS-e export holds instead of the list the export builds (empty: the list).
    void setConteudoExportacaoNFSe(const QByteArray &corpo);
    // The status of every answer from now on (0: the normal one).
    void setStatusForcado(int status);

    QList<RecordedRequest> requisicoes() const { return m_http.requests(); }

    // The PDF served for a document: the DANFE or DANFCE the fiscal kit draws from the document's XML (the one a
    // test gave, or the small one built from its fields) when the kit has its renderer installed, the same bytes
    // on every request while the document's situation stays; otherwise, and for the other families, the minimal PDF.
    QByteArray pdfDocumento(const DocumentoGerenciador &d, const QString &identificacao) const;
    // A minimal one-page PDF that names the key ("DANFE <key>").
    static QByteArray pdfMinimo(const QString &chave);
    // The same with another title ("DACTE", "DAMDFE", "DANFSE", "CF-e SAT").
    static QByteArray pdfMinimo(const QString &titulo, const QString &identificacao);

private:
    struct Usuario
    {
        QString grupo, usuario, cnpj;
        QByteArray senhaSha256;
    };
    struct Programacao
    {
        DesfechoGerenciador desfecho;
        int vezes = 0;
    };
    struct Arquivo
    {
        QByteArray tipo, conteudo;
    };
    struct Pedido; // a request read: family, operation, parameters, company

    CannedResponse atende(const RecordedRequest &r);
    CannedResponse imprimeBasico(const RecordedRequest &r);
    CannedResponse xmlBasico(const RecordedRequest &r);
    CannedResponse arquivo(const RecordedRequest &r);

    std::optional<CannedResponse> falhaProgramada(const Pedido &p);
    std::optional<CannedResponse> respostaDeFalha(const DesfechoGerenciador &d) const;
    QByteArray envia(const Pedido &p);
    QByteArray enviaSat(const Pedido &p);
    QByteArray consulta(const Pedido &p);
    QByteArray consultaSat(const Pedido &p);
    QByteArray resolve(const Pedido &p);
    QByteArray descarta(const Pedido &p);
    QByteArray cancela(const Pedido &p);
    QByteArray evento(const Pedido &p);
    QByteArray email(const Pedido &p);
    QByteArray inutiliza(const Pedido &p);
    QByteArray xml(const Pedido &p);
    QByteArray imprime(const Pedido &p);
    QByteArray printManager(const Pedido &p);
    QByteArray status(const Pedido &p) const;
    QByteArray modoOuConfiguracao(const Pedido &p);
    QByteArray exportaXml(const Pedido &p);
    QByteArray setaChave(const Pedido &p);

    QByteArray excecao(const QString &classe, const QString &mensagem) const;
    QByteArray naoEncontrado(FamiliaDocumento familia, const QString &documento) const;
    QString certificadoVencido(const QString &cnpj) const;
    DocumentoGerenciador *documentoDoPedido(const Pedido &p);
    std::optional<DesfechoGerenciador> desfechoPara(const DocumentoGerenciador &d) const;
    void aplica(DocumentoGerenciador &d, const DesfechoGerenciador &desfecho);
    void autoriza(DocumentoGerenciador &d);
    void registraConsulta(DocumentoGerenciador &d);
    QString novoProtocolo();
    QString valorCampo(const DocumentoGerenciador &d, const QString &campo, bool *conhecido) const;
    QString xmlAutorizado(const DocumentoGerenciador &d) const;
    // The NF-e of a key seeded by a test (adicionaDocumento), as the manager would have built and signed it: the smallest
    // document of the national layout with the key's fields and one item of the value; empty when it cannot sign.
    static QByteArray nfeSemeada(const QString &chave, const QString &total);
    // The processed document of a document the manager signed (nfeProc, cteProc, mdfeProc).
    QByteArray processado(const DocumentoGerenciador &d) const;
    QString xmlCancelamento(const DocumentoGerenciador &d) const;
    QString urlArquivo(const QString &nome, const QByteArray &tipo, const QByteArray &conteudo);
    std::optional<DocumentoGerenciador> documentoDoTx2(FamiliaDocumento familia, const LoteTx2 &lote, const BlocoTx2 &bloco,
                                                       const QString &cnpjCookie, QString *erro);
    QString linhaEnvio(const DocumentoGerenciador &d) const;

    Papel m_papel = Papel::Servidor;
    QList<Usuario> m_usuarios;
    QString m_delimitador = QStringLiteral("|");
    // The national schemas the documents received are checked against (standins/xsd).
    std::unique_ptr<EsquemasNacionais> m_esquemas;
    int m_ambiente = 2;
    QString m_uf = QStringLiteral("35");
    QString m_sefaz = QStringLiteral("Em operação");
    QHash<int, QString> m_modos;
    QHash<int, bool> m_numeroAutomatico;
    QHash<QString, QDateTime> m_vencimentos;
    bool m_imprimeUnidadeTributada = false;
    bool m_confereConteudo = true;
    QDateTime m_instante;
    QHash<QString, DesfechoGerenciador> m_porChave, m_porCnpj;
    QHash<QString, Programacao> m_porCaminho;
    QMap<qint64, DocumentoGerenciador> m_documentos; // by handle
    QList<InutilizacaoGerenciador> m_inutilizacoes;
    QList<EmailGerenciador> m_emails;
    QList<ImpressaoGerenciador> m_impressoes;
    QHash<QString, Arquivo> m_arquivos;
    qint64 m_proximoHandle = 1;
    qint64 m_proximoProtocolo = 1;
    qint64 m_proximoCupom = 1;

    QByteArray m_respostaSincronizacao;
    // A send whose document is scripted unavailable or slow: how its answer fails.
    std::optional<DesfechoGerenciador> m_falhaDoEnvio;
    int m_quedasAposEnvio = 0;
    int m_silenciosAposEnvio = 0;
    QByteArray m_autorizacao;
    QHash<QString, QByteArray> m_xmls;
    // The PDFs drawn, by key and situation.
    mutable QHash<QString, QByteArray> m_pdfsDesenhados;
    QByteArray m_respostaXml;
    QByteArray m_enderecoForcado, m_conteudoForcado;
    QByteArray m_exportacaoNFSeForcada;
    int m_statusForcado = 0;
    // Last, so that it stops first: no handler runs on the members above once they go.
    HttpStandin m_http;
};

} // namespace korva::standins
