/*
 * Sends, re-sends and cancels the CF-e of a coupon through a TSAT object, while m_envio supplies
 * the connection, the status changes and the lines written to the coupon's tape. Each operation
 * builds its own TSAT for the coupon. A re-send consults the SAT first and goes on to a new send
 * only when the consultation does not settle the matter. A failed send comes back as text in the
 * return, whereas a failed cancellation aborts the caller's operation.
 */
#include "fiscal_services/core/CFeSATPdv.h"

#include "edoc_manager/core/EnvioNFCeComum.h"
#include "fiscal_services/core/U_SAT.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"

#include <optional>

namespace korva::fiscal_services {

namespace em = korva::edoc_manager;

using namespace em::nfce_comum;
using em::FitaCupom;
using em::TFormaEmissao;
using em::TNFCe;
using em::TTipoEnvioNFCe;

edoc::TRetornoManager CFeSATPdv::EnviarCFeSAT(double idCupom, FitaCupom *fita, const TFormaEmissao &forma, TTipoEnvioNFCe tipo)
{
    edoc::TRetornoManager r;
    r.id_documento = idCupom;
    TSAT sat(m_envio.m_pdv, idCupom, m_envio.m_tipoConexao == em::TTipoConexao::tcDBE ? TTipoConexaoSat::tcDBE : TTipoConexaoSat::tcBDE);
    // The printing hook is replaced only when one was given; otherwise the TSAT object keeps its
    // own.
    if (imprimirSat)
        sat.imprimir = imprimirSat;
    sat.pasta = m_envio.impressao().pasta;
    m_envio.registra(QString(), fita, idCupom);
    m_envio.registra(Linha40, fita, idCupom);
    m_envio.registra(QString::fromUtf8("Início do Envio da CFe ao SAT"), fita, idCupom);
    m_envio.registra(QStringLiteral(" "), fita, idCupom);
    // The coupon is marked as in processing before the SAT is called. This stands outside the try,
    // so an error here goes to the caller and no send takes place.
    m_envio.setarNFCeProcessamento(idCupom);
    try {
        // MAX gives null when no item has ICMS_CST '900', so a value that is not null means at
        // least one item has it.
        const bool cst900 = !m_envio.m_pdv.scalar(QStringLiteral("SELECT MAX(T.ID_CUPOM) EXISTE FROM KORVA_PDV.CUPOM_ITEM T WHERE T.ID_CUPOM = :P_ID_CUPOM "
                                                         "AND T.ICMS_CST = '900'"),
                                          porCupom(idCupom))
                                  .isNull();
        m_envio.registra(QStringLiteral("   Enviando arquivo..."), fita, idCupom);
        TNFCe cupom;
        cupom.id_NFCe = idCupom;
        cupom.TipoEnvio = tipo;
        r = sat.enviarCFESat(cst900, cupom, m_envio.m_parametros.formaImpressao, m_envio.m_parametros.impressora);
        // Set again because the assignment above replaced the whole return, including the id
        // filled in at the start.
        r.id_documento = idCupom;
        m_envio.registra(QStringLiteral("   Aguardando retorno do SAT..."), fita, idCupom);
        m_envio.registra(QStringLiteral("   Processando retorno do SAT..."), fita, idCupom);
        const QString &s = r.situacao;
        if (s == QLatin1String("A"))
            m_envio.registra(QStringLiteral("   Autorizado o uso da CFe"), fita, idCupom, VerdeFita, true);
        else if (forma.codigo == 1 || !(s == QLatin1String("R") || s == QLatin1String("C")))
            m_envio.registra(QStringLiteral("   ") + r.descricaoRetorno, fita, idCupom, Qt::red, true);
        else
            m_envio.registra(QStringLiteral("   ") + r.descricaoRetorno, fita, idCupom, VerdeFita, true);
    } catch (const std::exception &e) {
        // The error is logged and handed back as the description instead of being thrown, so the
        // closing lines below are still written.
        const QString mensagem = QString::fromUtf8(e.what());
        m_envio.registraFalhaEnvio(mensagem, fita, idCupom);
        r.descricaoRetorno = mensagem;
    }
    m_envio.registra(QStringLiteral(" "), fita, idCupom);
    m_envio.registra(QString::fromUtf8("Término do Envio da CFe ao SAT"), fita, idCupom);
    m_envio.registra(Linha40, fita, idCupom);
    return r;
}

bool CFeSATPdv::ReenviarCFe(double idCupom, FitaCupom *fita, const TFormaEmissao &forma, const QString &usuario, TTipoEnvioNFCe tipo)
{
    (void)usuario;
    (void)tipo;
    // Read before the consultation, which may itself change the row; the test for 'P' further down
    // relies on this earlier value.
    const QString situacao =
        m_envio.m_pdv.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), porCupom(idCupom)).toString();
    edoc::TRetornoManager r;
    {
        // The inner block ends this TSAT before EnviarCFeSAT builds another for the same coupon.
        TSAT sat(m_envio.m_pdv, idCupom, m_envio.m_tipoConexao == em::TTipoConexao::tcDBE ? TTipoConexaoSat::tcDBE : TTipoConexaoSat::tcBDE);
        try {
            r = sat.ConsultarCFeSAT();
        } catch (const TRegistroNaoEncontrado &) {
            // A record that is not found is no error here: the empty return matches neither 'A'
            // nor 'C', so the flow goes on to the re-send. This handler must stay ahead of the
            // general one, as handlers are tried in order.
            r = {};
        } catch (const std::exception &e) {
            throw core::Exception(QString::fromUtf8(e.what()));
        }
    }
    if (r.situacao == QLatin1String("A") || r.situacao == QLatin1String("C")) {
        // The consultation brought the row in line already.
        m_envio.registra(QString::fromUtf8("Atualização realizada!"), fita, idCupom);
        m_envio.registra(r.descricaoRetorno, fita, idCupom);
        return true;
    }
    // A coupon left in processing goes back to the typing status, even when no re-send follows.
    if (situacao == QLatin1String("P"))
        m_envio.setarNFCeDigitacao(idCupom);
    // With reenviaPeloSat off the method only consults, and false tells the caller that the coupon
    // is still not settled.
    if (!reenviaPeloSat)
        return false;
    // The type is fixed as TeCFE, whatever the caller passed, and only status 'A' counts as
    // success.
    return EnviarCFeSAT(idCupom, fita, forma, TTipoEnvioNFCe::TeCFE).situacao == QLatin1String("A");
}

void CFeSATPdv::CancelarCFe(double idCupom, const QString &chave, const QString &justificativa, FitaCupom *fita, const QString &usuario,
                            TTipoEnvioNFCe tipo)
{
    (void)tipo;
    std::optional<TSAT> sat;
    sat.emplace(m_envio.m_pdv, idCupom, m_envio.m_tipoConexao == em::TTipoConexao::tcDBE ? TTipoConexaoSat::tcDBE : TTipoConexaoSat::tcBDE);
    m_envio.registra(Linha40, fita, idCupom);
    m_envio.registra(QStringLiteral("Cancelando CFe..."), fita, idCupom);
    const QString situacao =
        m_envio.m_pdv.scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = :P_ID_CUPOM"), porCupom(idCupom)).toString();
    // Any other status ends with a notice and a normal return, unlike a refused cancellation,
    // which aborts.
    if (situacao != QLatin1String("A")) {
        m_envio.aviso(QString::fromUtf8("Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"));
        m_envio.registra(Linha40, fita, idCupom);
        return;
    }
    // The callback reports by its result: a text is the reason of the refusal, nullopt means done.
    // The row is marked as cancelled before the SAT is asked, so both steps belong inside this one
    // transaction.
    const bool feito = m_envio.cancelaNaTransacao(idCupom, fita, [&]() -> std::optional<QString> {
        m_envio.setarSituacaoNFCeCancelada(m_envio.m_pdv.serverDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), justificativa, usuario, idCupom);
        // The SAT gets a fixed text; the user's justification is stored only with the status
        // change above.
        const edoc::TRetornoManager r = sat->CancelarCFESAT(chave, QStringLiteral("Cancelamento da CFe."));
        if (r.situacao != QLatin1String("C"))
            return r.descricaoRetorno;
        m_envio.registra(QStringLiteral("   Evento Registrado e Vinculado a CFe!"), fita, idCupom, VerdeFita, true);
        return std::nullopt;
    });
    if (!feito) {
        // The caller's operation stops here.
        m_envio.registra(Linha40, fita, idCupom);
        core::Abort();
    }
    m_envio.registra(Linha40, fita, idCupom);
}

} // namespace korva::fiscal_services
