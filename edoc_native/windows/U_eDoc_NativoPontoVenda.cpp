// TF_eDoc_Nativo's operations for the point of sale's coupons (NFC-e, the NF-e of a coupon, CF-e SAT): thin
// over the operations both managers share, on the module's second connection (where the coupons are) and a
// client of the document-manager server of the point of sale's own, with the window's boxes and the caller's
// receipt tape.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "edoc_manager/windows/PontoVendaJanela.h"
#include "fiscal_services/core/CFeSATPdv.h"
#include "globals/U_Datamodule_Library.h"
#include "globals/U_Strings.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QLabel>
#include <QTextEdit>

namespace korva::edoc_native {

namespace em = korva::edoc_manager;
using em::comFitaCupom;
using em::FitaCupom;
using em::TStatusNFCe;
using em::TTipoConexao;
using em::TTipoEnvioNFCe;

// Hands out the one sender that the coupon operations below share, building it on first use and
// keeping it in m_envioNFCe for the life of that member. Callers ask for it again on each
// operation and don't store the reference, because each call also refreshes the environment text
// from the form.
em::EnvioNFCe &TF_eDoc_Nativo::envioNFCe()
{
    // The sender is built once, so the window's boxes and the certificate check are wired a single
    // time. DataModule_Library and its DBXConnection are dereferenced here, so both must exist
    // before the first coupon operation reaches this point.
    if (!m_envioNFCe) {
        m_envioNFCe = std::make_unique<em::EnvioNFCe>(globals::DataModule_Library->DBXConnection->connection(), m_clientePdv);
        em::dialogosPontoVenda(*m_envioNFCe, GetNomeDiretorioTemp());
        // The manager's NF-e status of an expired certificate shows in the console's failure panel.
        m_envioNFCe->verificaCertificadoVencido = [this](const QString &resposta) { return verificarCertificadoVencido(resposta) == 1; };
    }
    // The environment the console shows; empty, the coupon's text asks the server's NFC-e status.
    m_envioNFCe->ambiente = lblAmbiente ? lblAmbiente->text() : QString();
    return *m_envioNFCe;
}

// Prepares the sender for a company and point of sale, then brings the form's delimiter into line
// with the client's. The sender goes first because m_clientePdv, which it was built with, is asked
// afterwards whether it is configured.
void TF_eDoc_Nativo::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV, em::TOrigemEnvio_Log Origem_Envio_log)
{
    envioNFCe().setarParametrosEDocNFCe(empresa, tipoConexao, Sequencial_PDV, Origem_Envio_log);
    // An unconfigured client leaves delimitador as it was, so a value set earlier by other
    // operations survives.
    if (m_clientePdv.configurado())
        delimitador = m_clientePdv.delimitador();
}

// Shows the pattern of the operations that take a receipt tape: comFitaCupom turns the caller's
// QTextEdit into a FitaCupom, the lambda passes that to the shared sender, and the sender's result
// comes back unchanged. The console's log is cleared before the send, so what the send writes
// there is kept.
bool TF_eDoc_Nativo::EnviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio)
{
    // The NF-e of a coupon starts the console's own log afresh.
    if (TipoEnvio == TTipoEnvioNFCe::TeNFE && RichProgresso)
        RichProgresso->clear();
    // The lambda captures the parameters by reference, so it has to run before this method returns
    // and must not be stored for later. The same holds for the other tape operations.
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().EnviarNFCe(idCupom, f, FormaEmissaoSelecionada, TipoEnvio); });
}

// Differs from a first send in carrying the user's name and docPendente through to the sender; the
// console's log is left as it is, even for an NF-e.
bool TF_eDoc_Nativo::ReenviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName,
                                  TTipoEnvioNFCe TipoEnvio, int docPendente)
{
    return comFitaCupom(mmFita,
                        [&](FitaCupom *f) { return envioNFCe().ReenviarNFCe(idCupom, f, FormaEmissaoSelecionada, UserName, TipoEnvio, docPendente); });
}

QString TF_eDoc_Nativo::ResolverNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ResolverNFCe(id_cupom, chave_Acesso, f, TipoEnvio); });
}

edoc::TRetornoManager TF_eDoc_Nativo::ConsultarNFCe(double id_Cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ConsultarNFCe(id_Cupom, chave_Acesso, f, TipoEnvio); });
}

TStatusNFCe TF_eDoc_Nativo::ConsultarStatusNFCe(QTextEdit *mmFita)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ConsultarStatusNFCe(f); });
}

TStatusNFCe TF_eDoc_Nativo::ConsultarStatusNFe(QTextEdit *mmFita)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ConsultarStatusNFe(f); });
}

// Interprets a reply already in hand through a free function, so it neither creates the sender nor
// talks to the server. ValidarStatusNFeParametros works the same way for the NF-e reply.
TStatusNFCe TF_eDoc_Nativo::ValidarStatusNFCe(const QString &retorno)
{
    return em::ValidarStatusNFCe(retorno);
}

TStatusNFCe TF_eDoc_Nativo::ValidarStatusNFeParametros(const QString &retorno)
{
    return em::ValidarStatusNFeParametros(retorno);
}

// Returns the reply as text, without a tape; ValidarStatusNFeParametros is the method here that
// turns such text into a status.
QString TF_eDoc_Nativo::ConsultarStatusNFeParametros()
{
    return envioNFCe().ConsultarStatusNFeParametros();
}

void TF_eDoc_Nativo::DescartarNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().DescartarNFCe(id_cupom, chave_Acesso, f, TipoEnvio); });
}

void TF_eDoc_Nativo::GravarXMLRetornoSefaz(const QString &XMLEnvio_RetornadoSEFAZ, const QString &RetornoSEFAZ, double id_cupom)
{
    envioNFCe().GravarXMLRetornoSefaz(XMLEnvio_RetornadoSEFAZ, RetornoSEFAZ, id_cupom);
}

void TF_eDoc_Nativo::RegistrarLogNFCe(const QString &Ocorrencia, QTextEdit *mmFita, double idCupom)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().RegistrarLogNFCe(Ocorrencia, f, idCupom); });
}

double TF_eDoc_Nativo::GerarNFCeNumeroLote(TTipoEnvioNFCe TipoEnvio)
{
    return envioNFCe().GerarNFCeNumeroLote(TipoEnvio);
}

void TF_eDoc_Nativo::TratarRejeicaoManagerNFCe(const QString &retorno, double idCupom)
{
    envioNFCe().TratarRejeicaoManagerNFCe(retorno, idCupom);
}

// Reads the clock of the database server over the same connection the sender uses, not the
// workstation's clock. It goes to the connection directly, so asking the date does not build the
// sender.
QDateTime TF_eDoc_Nativo::ServerDate()
{
    return globals::DataModule_Library->DBXConnection->connection().serverDateTime();
}

// Same date as ServerDate, but a core::Error is replaced by an exception with a fixed message for
// the user. The original error's text is not carried over, and exceptions of unrelated types pass
// through untouched.
QDateTime TF_eDoc_Nativo::fDataServidor()
{
    try {
        return ServerDate();
    } catch (const core::Error &) {
        throw core::Exception(QStringLiteral("Erro ao buscar a Data Servidor"));
    }
}

// Tests the pointer itself instead of calling envioNFCe(), which is not const and would build the
// sender just to read a flag. Before the first coupon operation the answer is therefore false.
bool TF_eDoc_Nativo::exceptionStandBy() const
{
    return m_envioNFCe && m_envioNFCe->exceptionStandBy;
}

// --- cancellation, voiding, printing, e-mail and XML

void TF_eDoc_Nativo::CancelarNFCe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                                  TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().CancelarNFCe(id_Cupom, chave_Acesso, Justificativa, f, UserName, TipoEnvio); });
}

// Takes a number range instead of a coupon and has no tape; the outcome reaches the caller through
// the returned structure, and MostrarExcecao is left for the sender to apply.
edoc::TRetornoManager TF_eDoc_Nativo::InutilizarNFCe(const QString &Serie, const QString &NotaIni, const QString &NotaFin, const QString &motivo,
                                                     bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio)
{
    return envioNFCe().InutilizarNFCe(Serie, NotaIni, NotaFin, motivo, MostrarExcecao, TipoEnvio);
}

void TF_eDoc_Nativo::ImprimirNFCe(const QString &chave_acesso, QTextEdit *mmFita)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().ImprimirNFCe(chave_acesso, f); });
}

void TF_eDoc_Nativo::PreviewNFCe(const QString &chave_acesso, QTextEdit *mmFita)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().PreviewNFCe(chave_acesso, f); });
}

QString TF_eDoc_Nativo::ImprimirNFe_NFCeManagerEdoc(const QString &ID_CUPOM, const QString &chave_acesso, TTipoEnvioNFCe TipoEnvio,
                                                    const QString &TipoImpressao)
{
    return envioNFCe().ImprimirNFe_NFCeManagerEdoc(ID_CUPOM.toDouble(), chave_acesso, TipoEnvio, TipoImpressao);
}

void TF_eDoc_Nativo::EnviarEmailNFCe(double idCupom, const QString &Emails, const QString &Chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().EnviarEmailNFCe(idCupom, Emails, Chave_Acesso, f, TipoEnvio); });
}

void TF_eDoc_Nativo::RecuperarXMLNFCe(const QString &chave_acesso, QTextEdit *mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().RecuperarXMLNFCe(chave_acesso, f, id_Cupom, TipoEnvio); });
}

// --- the manager's modes, the points of sale's contingency and the CF-e SAT

bool TF_eDoc_Nativo::verificarManagerAtivoNFCe()
{
    return envioNFCe().verificarManagerAtivoNFCe();
}

QString TF_eDoc_Nativo::ConsultaFormaEmissaoNFCE()
{
    return envioNFCe().ConsultaFormaEmissaoNFCE();
}

QString TF_eDoc_Nativo::ConsultaFormaEmissaoNFE()
{
    return envioNFCe().ConsultaFormaEmissaoNFE();
}

void TF_eDoc_Nativo::SetarModoManagerNFCe(const QString &modo)
{
    envioNFCe().SetarModoManagerNFCe(modo);
}

void TF_eDoc_Nativo::AlterarModoNFeParametros(const QString &modo)
{
    envioNFCe().AlterarModoNFeParametros(modo);
}

// Hands the emission type, reason and contingency date to the sender unchanged. It writes no log
// entry of its own; InserirLogTipoEmissao is a separate call.
void TF_eDoc_Nativo::AtualizarTipoEmissaoPDVs(const QString &TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa, const QString &Motivo_Contingencia,
                                              const QDateTime &Data_Contingencia)
{
    envioNFCe().AtualizarTipoEmissaoPDVs(TipoEmissao, TipoConexao, Codigo_Empresa, Motivo_Contingencia, Data_Contingencia);
}

void TF_eDoc_Nativo::InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa, const QString &Motivo,
                                           const QString &Usuario, const QString &ContingenciaForma, TTipoConexao TipoConexao)
{
    envioNFCe().InserirLogTipoEmissao(SequencialPDV, TipoEmissao, IdUsuario, CodigoEmpresa, Motivo, Usuario, ContingenciaForma, TipoConexao);
}

// Appends to whatever the combo already holds, so a caller that fills it again must clear it first
// or the reasons appear twice. Combo must not be null.
void TF_eDoc_Nativo::CarregarMotivosContingenciaNFCe(QComboBox *Combo)
{
    Combo->addItems(envioNFCe().motivosContingenciaNFCe());
    // Qt selects the first item when an empty, non-editable combo is filled. Resetting to -1 makes
    // the user pick a reason instead of accepting the first by default.
    Combo->setCurrentIndex(-1);
}

edoc::TRetornoManager TF_eDoc_Nativo::EnviarCFeSAT(double id_Cupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio)
{
    (void)id_Cupom;
    (void)mmFita;
    (void)FormaEmissaoSelecionada;
    (void)TipoEnvio;
    return {};
}

bool TF_eDoc_Nativo::ReenviarCFe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName,
                                 TTipoEnvioNFCe TipoEnvio)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) {
        // The CF-e object borrows the shared sender and lives for this one call, so the flag set
        // on it does not carry over to a later resend or to CancelarCFe.
        fiscal_services::CFeSATPdv cfe(envioNFCe());
        // A coupon the SAT does not know is left to the point of sale's SAT client.
        cfe.reenviaPeloSat = false;
        return cfe.ReenviarCFe(idCupom, f, FormaEmissaoSelecionada, UserName, TipoEnvio);
    });
}

// Works through a temporary CF-e object over the shared sender, with reenviaPeloSat left at its
// default since the flag is set for resends alone.
void TF_eDoc_Nativo::CancelarCFe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                                 TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita,
                 [&](FitaCupom *f) { fiscal_services::CFeSATPdv(envioNFCe()).CancelarCFe(id_Cupom, chave_Acesso, Justificativa, f, UserName, TipoEnvio); });
}

} // namespace korva::edoc_native
