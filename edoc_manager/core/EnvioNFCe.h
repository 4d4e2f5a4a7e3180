#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/ImpressaoNFCe.h"
#include "edoc_manager/core/Tx2NFCe.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}
namespace korva::fiscal_services {
class CFeSATPdv;
}

namespace korva::edoc_manager {

// The point of sale's coupons as NFC-e on the document-manager server: the set-up of the client for the
// company's point of sale, the service status, the operation log kept on the receipt tape and in the coupon
// row, the send and its answer, the consultation, resolve, discard, cancellation and voiding. These are the
// manager's operations for the point-of-sale module; every coupon statement runs on the point-of-sale
// connection given, each change of the coupon committed on its own (the cancellation in one transaction).

// Which connection the point of sale's operations read their parameters from.
enum class TTipoConexao { tcBDE, tcDBE };
// Where an operation comes from: the point of sale, the manager window, a background send of the point of sale.
enum class TOrigemEnvio_Log { oePDV, oeGerenciadoreDOC, oeThreadEnvio };

// The emission chosen by the point of sale: its emission-type number (1 normal), the mode's name and the
// contingency reason.
struct TFormaEmissao
{
    short codigo = 1;
    QString descricao = QStringLiteral("Normal");
    QString MotivoContingencia;
};

// The service status as the NFC-e status text gives it (Modo: 0 normal, 1 FS-DA, 2 DPEC, 3 SCAN).
struct TStatusNFCe
{
    QString Ambiente, SitScan, SitSefaz;
    int Modo = 0;
};
// The NFC-e status answer cut by its markers; a mode word other than Normal, FSDA, FS, DPEC or SCAN leaves
// `anterior`'s mode.
TStatusNFCe ValidarStatusNFCe(const QString &retorno, int modoAnterior = 0);
// The NF-e status answer: the environment before "MODOATUAL", the mode word before "SCAN=" (Normal 0, FSDA
// and FS 1, DPEC 2, SCAN 3, SVCAN and EPEC 4, SVCRS 5, any other word leaves `modoAnterior`), the contingency
// service's and the authority's state after the 13 characters that follow "SCAN=" and "NORMAL=".
TStatusNFCe ValidarStatusNFeParametros(const QString &retorno, int modoAnterior = 0);
// The server's NF-e mode word of a mode name ("FS-DA" is "FSDA"; any other name as it is).
QString palavraModoNFe(const QString &modo);
// The server's NFC-e mode word of the point of sale's emission code: "1" 1, "5" FSDA, "9" 10, else empty.
QString palavraModoNFCe(const QString &codigo);

// The receipt tape of a point-of-sale operation: lines in the colour and weight set before each one.
class FitaCupom
{
public:
    struct Linha
    {
        QString texto;
        QColor cor;
        bool negrito = false;
    };
    virtual ~FitaCupom() = default;
    void setCor(const QColor &cor, bool negrito)
    {
        m_cor = cor;
        m_negrito = negrito;
    }
    virtual void adiciona(const QString &texto) { m_linhas.append({texto, m_cor, m_negrito}); }
    // The tape's whole content, as the coupon's log keeps it.
    virtual QString conteudo() const;
    const QList<Linha> &linhas() const { return m_linhas; }
    QStringList textos() const;

protected:
    QColor m_cor = Qt::black;
    bool m_negrito = false;
    QList<Linha> m_linhas;
};

// --- the answer line of a coupon

// The coupon's answer line (first line of the consultation), fields in the order of the NFC-e consultation,
// the server's situation word mapped to a letter and the return texts that mean "still in processing".
edoc::TRetornoManager lerRetornoNFCe(const QString &resposta, double idCupom, const QString &delimitador);
// The description of a coupon's situation letter.
QString descricaoSituacaoNFCe(const QString &letra);
// A cancellation or voiding answer: protocol, code, the rest.
edoc::TRetornoManager lerRetornoCancelamentoNFCe(const QString &resposta, const QString &delimitador);
// Whether a voiding answer reports an exception, a rejection or a return code other than 102 (accepted).
bool rejeicaoInutilizacaoNFCe(const QString &resposta, const QString &delimitador);

class EnvioNFCe
{
public:
    // `avisos` shows a warning box (the window) or collects it (tests); `erros` the error box.
    using Aviso = std::function<void(const QString &texto)>;

    EnvioNFCe(korva::db::Connection &pdv, korva::edoc_manager::ClienteManager &cliente);

    // Points the client at the point of sale's server: the company's point-of-sale parameters (for a point of
    // sale, 0 any), checked in the clerk's order; without a parameter row only the connection kind changes.
    // A missing value raises "Atenção! Host não configurado!"... and leaves the client cleared.
    void setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double sequencialPdv, TOrigemEnvio_Log origem);
    TTipoConexao tipoConexao() const { return m_tipoConexao; }
    const korva::edoc_manager::ParametrosNFCe &parametros() const { return m_parametros; }

    TStatusNFCe ConsultarStatusNFCe(FitaCupom *fita);
    // The reasons of EDOC_MOTIVOS_CONTINGENCIA (";"-separated), trimmed, blanks left out.
    QStringList motivosContingenciaNFCe() const;
    // One step of an operation: kept in the coupon (its tape's content, or the line alone without a tape)
    // when the operation comes from the point of sale, and written on the tape. "Gravar" only stores.
    void RegistrarLogNFCe(const QString &ocorrencia, FitaCupom *fita, double idCupom);

    // The coupon sent; true when it reached an authorised or denied state, or was registered in the
    // contingency chosen.
    bool EnviarNFCe(double idCupom, FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo);
    edoc::TRetornoManager ultimoRetorno() const { return m_ultimo; }
    double GerarNFCeNumeroLote(TTipoEnvioNFCe tipo);
    edoc::TRetornoManager consultarNFCeManager(const QString &chave, bool nfe, double idCupom);
    edoc::TRetornoManager ConsultarNFCe(double idCupom, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo);
    void tratarRetornoNFCe(const edoc::TRetornoManager &r, FitaCupom *fita, TTipoEnvioNFCe tipo);

    QString ResolverNFCe(double idCupom, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo);
    void DescartarNFCe(double idCupom, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo);
    void CancelarNFCe(double idCupom, const QString &chave, const QString &justificativa, FitaCupom *fita, const QString &usuario,
                      TTipoEnvioNFCe tipo);
    edoc::TRetornoManager InutilizarNFCe(const QString &serie, const QString &notaIni, const QString &notaFin, const QString &motivo,
                                         bool mostrarExcecao, TTipoEnvioNFCe tipo);

    // Every active point of sale of the company to the emission type, with the contingency's date (none when
    // not valid) and reason; committed.
    void AtualizarTipoEmissaoPDVs(const QString &tipoEmissao, TTipoConexao tipoConexao, double codigoEmpresa, const QString &motivo,
                                  const QDateTime &dataContingencia);
    // One row of the emission-type log for every active online point of sale of the company: the reason as typed
    // for the point of sale that changed, "Tipo Emissão Alterado pelo PDV:  <n> Motivo: <reason>" (256
    // characters at most) for the others; committed.
    void InserirLogTipoEmissao(double sequencialPdv, double tipoEmissao, double idUsuario, double codigoEmpresa, const QString &motivo,
                               const QString &usuario, const QString &contingenciaForma, TTipoConexao tipoConexao);

    // Whether the last send or resolve failed because the server is standing by (offline contingency).
    bool exceptionStandBy = false;
    QString ambiente; // the environment label of the window ("Produção"), empty: the server's status
    Aviso avisos;
    Aviso erros;

    // The coupon's situation updates, each committed, each by the transition table (edoc/core/GravacaoSituacao.h):
    // a late answer never moves an authorised, cancelled or denied coupon.
    void setarNFCeProcessamento(double idCupom);
    void setarNFCeDigitacao(double idCupom);
    void setarNFCeDenegada(double idCupom);
    // A (G for an answer in G) with the protocol, its date and the key.
    void setarNFCeAutorizada(const edoc::TRetornoManager &r);
    // B, not transmitted (the coupon's re-send marks it so).
    void setarNFCeNaoTransmitida(double idCupom);

private:
    edoc::TRetornoManager enviarLoteNFCe(FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo, double idCupom);
    edoc::TRetornoManager processarRetornoManagerNFCe(const QString &resposta, const QString &modo, double idCupom,
                                                      TTipoEnvioNFCe tipo = TTipoEnvioNFCe::teNFCE);
    bool verificaSituacaoNFCe(const QString &situacao, const QString &operacao, const TFormaEmissao &forma);
    bool caixaFechado(double idCupom);
    QString letraAmbiente();
    QString delimitador() const;
    void aviso(const QString &texto) const;
    void registra(const QString &texto, FitaCupom *fita, double idCupom, const QColor &cor = Qt::black, bool negrito = false);

    korva::db::Connection &m_pdv;
    korva::edoc_manager::ClienteManager &m_cliente;
    korva::edoc_manager::ParametrosNFCe m_parametros;
    TTipoConexao m_tipoConexao = TTipoConexao::tcDBE;
    TOrigemEnvio_Log m_origem = TOrigemEnvio_Log::oePDV;
    edoc::TRetornoManager m_ultimo;

public:
    // --- printing, PDF, e-mail and XML of a coupon's document
    // The requests and files; `impressao().abrir` / `imprimir` the desktop's actions.
    korva::edoc_manager::ImpressaoNFCe &impressao();
    // The print dispatcher with the point of sale's print form (NF-e: its PDF opened). Raises every failure.
    QString ImprimirNFe_NFCeManagerEdoc(double idCupom, const QString &chave, TTipoEnvioNFCe tipo, const QString &tipoImpressao);
    void ImprimirNFCe(const QString &chave, FitaCupom *fita);
    void PreviewNFCe(const QString &chave, FitaCupom *fita);
    void EnviarEmailNFCe(double idCupom, const QString &emails, const QString &chave, FitaCupom *fita, TTipoEnvioNFCe tipo);
    // The XML into the temporary folder (key + ".xml"), opened when `pergunta` says yes.
    void RecuperarXMLNFCe(const QString &chave, FitaCupom *fita, double idCupom, TTipoEnvioNFCe tipo);
    // A Yes/No question (the window's box; tests answer it).
    std::function<bool(const QString &texto)> pergunta;
    Aviso informacoes;

    // --- re-send and the point of sale's contingency
    // The coupon brought in line with what the server knows of it, or sent again when the server does not know it.
    bool ReenviarNFCe(double idCupom, FitaCupom *fita, const TFormaEmissao &forma, const QString &usuario, TTipoEnvioNFCe tipo, int docPendente);
    bool verificarManagerAtivoNFCe();
    void TratarRejeicaoManagerNFCe(const QString &retorno, double idCupom);
    // The server's NFC-e mode for the point of sale's emission code; a failure is shown, not raised.
    void SetarModoManagerNFCe(const QString &modo);
    // The coupon cancelled (date as dd/MM/yyyy HH:mm:ss text); its card-less receipts of code 05 to be sent again.
    // Not committed: the caller's transaction is.
    void setarSituacaoNFCeCancelada(const QString &data, const QString &motivo, const QString &usuario, double idCupom);

    // --- the NF-e of the point of sale
    edoc::TRetornoManager enviarNFePDV(FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo, double idCupom);
    void GravarXMLRetornoSefaz(const QString &xmlRetornado, const QString &retornoSefaz, double idCupom);

    // --- modes and status for the point of sale
    QString ConsultaFormaEmissaoNFCE();
    QString ConsultaFormaEmissaoNFE();
    void AlterarModoNFeParametros(const QString &modo);
    // The raw NF-e status; empty (and the failure shown) when the certificate expired.
    QString ConsultarStatusNFeParametros();
    // The console's check of an answer for an expired certificate: true when it reported one, which the console
    // then shows in its communication-failure panel (hiding the panel otherwise). Unset, the answer of an expired
    // certificate goes to `erros`.
    std::function<bool(const QString &resposta)> verificaCertificadoVencido;
    TStatusNFCe ConsultarStatusNFe(FitaCupom *fita);

private:
    korva::edoc_manager::ParametrosImpressaoNFCe parametrosImpressao() const;
    // A cancellation in the point of sale's transaction (one opened unless the caller has one), refused after the
    // cash closing: `passo` records and asks; a text it returns is a refusal (undone, logged in red), none commits.
    // An error is undone, shown and logged; false then.
    bool cancelaNaTransacao(double idCupom, FitaCupom *fita, const std::function<std::optional<QString>()> &passo);
    // The send's result line, bold: green (and the coupon printed) for an authorisation or a registration in the
    // chosen contingency, else red with the answer's text.
    void registraResultadoEnvio(const edoc::TRetornoManager &r, const TFormaEmissao &forma, TTipoEnvioNFCe tipo, FitaCupom *fita, double idCupom);
    // A failed send's text in red on the tape (a failure to write it is ignored).
    void registraFalhaEnvio(const QString &mensagem, FitaCupom *fita, double idCupom);
    // The coupon's emission type, while it was never transmitted.
    void registrarFormaEmissaoNFCe(double idCupom, int codigo);
    // What the coupon's TX2 builder takes: the environment, the parameters and the tape for its messages.
    korva::edoc_manager::ContextoTx2NFCe contextoTx2(FitaCupom *fita, double idCupom);
    std::unique_ptr<korva::edoc_manager::ImpressaoNFCe> m_impressao;
    // The CF-e SAT of the point of sale works on the same coupon, tape and transaction.
    friend class korva::fiscal_services::CFeSATPdv;
};

} // namespace korva::edoc_manager
