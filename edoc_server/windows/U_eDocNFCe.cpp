// TF_eDoc's operations for the point of sale's NFC-e: thin over EnvioNFCe, on the module's second connection
// (where the coupons are) and the window's client, with the window's boxes and the caller's receipt tape.
#include "edoc_server/windows/U_eDoc.h"

#include "edoc_manager/windows/PontoVendaJanela.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "fiscal_services/core/CFeSATPdv.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Messages.h"
#include "platform/db/Database.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QLabel>
#include <QTextEdit>
#include <QUrl>

namespace korva::edoc_server {

using korva::edoc_manager::comFitaCupom;

// Creates the shared EnvioNFCe on first use and returns the same one afterwards. The window owns
// it, so the reference is good only while the window lives. The client, the dialogs and the
// certificate callback are set once at creation, while the environment is read again from the
// label on every call, so a change on screen reaches the next operation.
EnvioNFCe &TF_eDoc::envioNFCe()
{
    if (!m_envioNFCe) {
        // Needs DataModule_Library and its DBXConnection to exist by the first NFC-e operation,
        // not when the window is built.
        m_envioNFCe = std::make_unique<EnvioNFCe>(globals::DataModule_Library->DBXConnection->connection(), m_cliente);
        edoc_manager::dialogosPontoVenda(*m_envioNFCe, GetNomeDiretorioTemp());
        // The NF-e status of an expired certificate shows in the window's failure panel, as every status does.
        m_envioNFCe->verificaCertificadoVencido = [this](const QString &resposta) { return verificaCertificadoVencido(resposta); };
    }
    // The environment the window shows; empty, the builder asks the server's NFC-e status.
    m_envioNFCe->ambiente = lblAmbiente ? lblAmbiente->text() : QString();
    return *m_envioNFCe;
}

void TF_eDoc::setarParametrosEDocNFCe(int empresa, TTipoConexao tipoConexao, double Sequencial_PDV, TOrigemEnvio_Log Origem_Envio_log)
{
    // These parameters go to the same instance that the later operations use, so the order of
    // calls matters to a caller that depends on them.
    envioNFCe().setarParametrosEDocNFCe(empresa, tipoConexao, Sequencial_PDV, Origem_Envio_log);
}

TStatusNFCe TF_eDoc::ConsultarStatusNFCe(QTextEdit *mmFita)
{
    // The pattern of most operations below: comFitaCupom gives the lambda a FitaCupom for the
    // caller's text box, and the lambda's result becomes the method's. Capturing by reference is
    // enough because the lambda has run by the time the method returns.
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ConsultarStatusNFCe(f); });
}

TStatusNFCe TF_eDoc::ValidarStatusNFCe(const QString &retorno)
{
    // The namespace is needed. Inside the class the bare name finds this member first, and the
    // method would call itself without end.
    return korva::edoc_server::ValidarStatusNFCe(retorno);
}

void TF_eDoc::CarregarMotivosContingenciaNFCe(QComboBox *Combo)
{
    // addItems appends to what the combo already holds, so the caller should pass an empty one or
    // the reasons will appear twice.
    Combo->addItems(envioNFCe().motivosContingenciaNFCe());
    // Qt selects the first item when an empty combo is filled. Index -1 undoes that, so no reason
    // counts as chosen until somebody picks one.
    Combo->setCurrentIndex(-1);
}

void TF_eDoc::RegistrarLogNFCe(const QString &Ocorrencia, QTextEdit *mmFita, double idCupom)
{
    // The tape moves to second place in the inner call and the coupon id to last.
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().RegistrarLogNFCe(Ocorrencia, f, idCupom); });
}

bool TF_eDoc::EnviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio)
{
    // The tape comes right after the coupon id in the inner call, and the form of emission keeps
    // its place before the type of sending.
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().EnviarNFCe(idCupom, f, FormaEmissaoSelecionada, TipoEnvio); });
}

edoc::TRetornoManager TF_eDoc::ConsultarNFCe(double id_Cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ConsultarNFCe(id_Cupom, chave_Acesso, f, TipoEnvio); });
}

QString TF_eDoc::ResolverNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ResolverNFCe(id_cupom, chave_Acesso, f, TipoEnvio); });
}

void TF_eDoc::DescartarNFCe(double id_cupom, const QString &chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().DescartarNFCe(id_cupom, chave_Acesso, f, TipoEnvio); });
}

void TF_eDoc::CancelarNFCe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                           TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().CancelarNFCe(id_Cupom, chave_Acesso, Justificativa, f, UserName, TipoEnvio); });
}

edoc::TRetornoManager TF_eDoc::InutilizarNFCe(const QString &Serie, const QString &NotaIni, const QString &NotaFin, const QString &motivo,
                                              bool MostrarExcecao, TTipoEnvioNFCe TipoEnvio)
{
    // Has no tape, so it calls the shared object directly. MostrarExcecao is passed on as received
    // and nothing is caught here.
    return envioNFCe().InutilizarNFCe(Serie, NotaIni, NotaFin, motivo, MostrarExcecao, TipoEnvio);
}

void TF_eDoc::AtualizarTipoEmissaoPDVs(const QString &TipoEmissao, TTipoConexao TipoConexao, double Codigo_Empresa, const QString &Motivo_Contingencia,
                                       const QDateTime &Data_Contingencia)
{
    // The connection type is the second argument here but the last one in InserirLogTipoEmissao;
    // check the order when copying a call.
    envioNFCe().AtualizarTipoEmissaoPDVs(TipoEmissao, TipoConexao, Codigo_Empresa, Motivo_Contingencia, Data_Contingencia);
}

void TF_eDoc::InserirLogTipoEmissao(double SequencialPDV, double TipoEmissao, double IdUsuario, double CodigoEmpresa, const QString &Motivo,
                                    const QString &Usuario, const QString &ContingenciaForma, TTipoConexao TipoConexao)
{
    // The first four arguments are all double: the compiler will not notice if the point of sale,
    // emission type, user and company are swapped.
    envioNFCe().InserirLogTipoEmissao(SequencialPDV, TipoEmissao, IdUsuario, CodigoEmpresa, Motivo, Usuario, ContingenciaForma, TipoConexao);
}

bool TF_eDoc::exceptionStandBy() const
{
    // Reads the pointer directly instead of calling envioNFCe(), so that asking creates nothing
    // and the method can stay const. Before the first NFC-e operation the answer is false.
    return m_envioNFCe && m_envioNFCe->exceptionStandBy;
}

// --- printing, XML, e-mail, re-send, the point of sale's NF-e, modes and status, CF-e SAT

QString TF_eDoc::ImprimirNFe_NFCeManagerEdoc(const QString &ID_CUPOM, const QString &chave_acesso, TTipoEnvioNFCe TipoEnvio, const QString &TipoImpressao)
{
    return envioNFCe().ImprimirNFe_NFCeManagerEdoc(ID_CUPOM.toDouble(), chave_acesso, TipoEnvio, TipoImpressao);
}

void TF_eDoc::ImprimirNFCe(const QString &chave_acesso, QTextEdit *mmFita)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().ImprimirNFCe(chave_acesso, f); });
}

void TF_eDoc::PreviewNFCe(const QString &chave_acesso, QTextEdit *mmFita)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().PreviewNFCe(chave_acesso, f); });
}

void TF_eDoc::EnviarEmailNFCe(double idCupom, const QString &Emails, const QString &Chave_Acesso, QTextEdit *mmFita, TTipoEnvioNFCe TipoEnvio)
{
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().EnviarEmailNFCe(idCupom, Emails, Chave_Acesso, f, TipoEnvio); });
}

void TF_eDoc::RecuperarXMLNFCe(const QString &chave_acesso, QTextEdit *mmFita, double id_Cupom, TTipoEnvioNFCe TipoEnvio)
{
    // The tape precedes the coupon id both here and in the inner call, while most of the other
    // operations take the id first.
    comFitaCupom(mmFita, [&](FitaCupom *f) { envioNFCe().RecuperarXMLNFCe(chave_acesso, f, id_Cupom, TipoEnvio); });
}

bool TF_eDoc::ReenviarNFCe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName,
                           TTipoEnvioNFCe TipoEnvio, int docPendente)
{
    // Does the same as EnviarNFCe with two more values, the user name and docPendente, both handed
    // over unchanged.
    return comFitaCupom(mmFita,
                   [&](FitaCupom *f) { return envioNFCe().ReenviarNFCe(idCupom, f, FormaEmissaoSelecionada, UserName, TipoEnvio, docPendente); });
}

bool TF_eDoc::verificarManagerAtivoNFCe()
{
    return envioNFCe().verificarManagerAtivoNFCe();
}

void TF_eDoc::TratarRejeicaoManagerNFCe(const QString &retorno, double idCupom)
{
    envioNFCe().TratarRejeicaoManagerNFCe(retorno, idCupom);
}

void TF_eDoc::SetarModoManagerNFCe(const QString &modo)
{
    envioNFCe().SetarModoManagerNFCe(modo);
}

void TF_eDoc::GravarXMLRetornoSefaz(const QString &XMLEnvio_RetornadoSEFAZ, const QString &RetornoSEFAZ, double id_cupom)
{
    envioNFCe().GravarXMLRetornoSefaz(XMLEnvio_RetornadoSEFAZ, RetornoSEFAZ, id_cupom);
}

QString TF_eDoc::ConsultaFormaEmissaoNFCE()
{
    return envioNFCe().ConsultaFormaEmissaoNFCE();
}

QString TF_eDoc::ConsultaFormaEmissaoNFE()
{
    return envioNFCe().ConsultaFormaEmissaoNFE();
}

void TF_eDoc::AlterarModoNFeParametros(const QString &modo)
{
    envioNFCe().AlterarModoNFeParametros(modo);
}

QString TF_eDoc::ConsultarStatusNFeParametros()
{
    return envioNFCe().ConsultarStatusNFeParametros();
}

TStatusNFCe TF_eDoc::ValidarStatusNFeParametros(const QString &retorno)
{
    // Qualified for the same reason as in ValidarStatusNFCe: without the namespace this would be
    // endless recursion.
    return korva::edoc_server::ValidarStatusNFeParametros(retorno);
}

TStatusNFCe TF_eDoc::ConsultarStatusNFe(QTextEdit *mmFita)
{
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return envioNFCe().ConsultarStatusNFe(f); });
}

edoc::TRetornoManager TF_eDoc::EnviarCFeSAT(double id_Cupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, TTipoEnvioNFCe TipoEnvio)
{
    // The CFeSATPdv is a temporary built over the shared EnvioNFCe for this one call. Anything
    // that has to last from one CF-e operation to the next must therefore be kept in the
    // EnvioNFCe, not in it.
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return fiscal_services::CFeSATPdv(envioNFCe()).EnviarCFeSAT(id_Cupom, f, FormaEmissaoSelecionada, TipoEnvio); });
}

bool TF_eDoc::ReenviarCFe(double idCupom, QTextEdit *mmFita, const TFormaEmissao &FormaEmissaoSelecionada, const QString &UserName, TTipoEnvioNFCe TipoEnvio)
{
    // The re-send builds its own CFeSATPdv and answers only true or false, where EnviarCFeSAT
    // returns the full TRetornoManager.
    return comFitaCupom(mmFita, [&](FitaCupom *f) { return fiscal_services::CFeSATPdv(envioNFCe()).ReenviarCFe(idCupom, f, FormaEmissaoSelecionada, UserName, TipoEnvio); });
}

void TF_eDoc::CancelarCFe(double id_Cupom, const QString &chave_Acesso, const QString &Justificativa, QTextEdit *mmFita, const QString &UserName,
                          TTipoEnvioNFCe TipoEnvio)
{
    // Justificativa comes before the tape and the user name after it, the same order as in
    // CancelarNFCe.
    comFitaCupom(mmFita, [&](FitaCupom *f) { fiscal_services::CFeSATPdv(envioNFCe()).CancelarCFe(id_Cupom, chave_Acesso, Justificativa, f, UserName, TipoEnvio); });
}

} // namespace korva::edoc_server
