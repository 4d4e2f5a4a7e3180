#include "edoc_manager/core/SituacaoNFe.h"

#include "edoc/core/GravacaoSituacao.h"
#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/GravaNaNota.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QStringList>

#include <utility>

namespace korva::edoc_manager {

namespace {

const QColor VerdeSituacaoNFe(0, 128, 0);

db::Params paramsSituacaoNFe(double idNota)
{
    return db::Params{}.set(QStringLiteral("ID"), idNota, db::ParamType::Float);
}

// The step committed at once (gravaNaNota) or left in the caller's transaction (gravaNaTransacao).
template <typename F>
void grava(db::Connection &c, bool naTransacao, const QString &abertura, F &&passo)
{
    if (naTransacao)
        gravaNaTransacao(abertura, std::forward<F>(passo));
    else
        gravaNaNota(c, abertura, std::forward<F>(passo));
}

} // namespace

QString fusoDaNFe(db::Connection &c, double idNota)
{
    return fusoDoEstadoDoDocumento(c, QStringLiteral("KORVA_NFE.NOTA_FISCAL"), QStringLiteral("ID_NOTA_FISCAL"), idNota);
}

QDateTime dataDoServidorNoFusoDaNFe(db::Connection &c, double idNota, const QString &texto)
{
    const QDateTime lida = dataDoServidor(texto);
    return lida.isValid() ? edoc::HoraNoFusoDoEstado(lida, fusoDaNFe(c, idNota)) : lida;
}

LinhaLog exibirRetornoNFe(const edoc::TRetornoManager &r, const QString &prefixo, const QString &numero)
{
    const QString simples = prefixo + QStringLiteral(": ") + numero + QStringLiteral(" : ") + r.descricaoRetorno;
    const QString comCodigo = prefixo + QStringLiteral(": ") + numero + QString::fromUtf8(" : Código ") + r.codigoRetorno.trimmed() +
                              QStringLiteral("  ") + r.descricaoRetorno;
    static const QStringList Contingencias = {QStringLiteral("FS-DA"), QStringLiteral("DPEC"), QStringLiteral("SCAN"), QStringLiteral("EPEC")};
    if ((r.situacao == QLatin1String("P") && Contingencias.contains(r.descricaoFormaEmissao)) || r.situacao == QLatin1String("C"))
        return {simples, VerdeSituacaoNFe};
    if (r.situacao == QLatin1String("P") || r.situacao == QLatin1String("D") || r.situacao == QLatin1String("G"))
        return {comCodigo, QColor(Qt::red)};
    if (r.situacao == QLatin1String("A"))
        return {simples, VerdeSituacaoNFe};
    return {comCodigo, QColor(Qt::black)};
}

namespace {

edoc::ResultadoSituacao processamento(db::Connection &c, bool naTransacao, double idNota)
{
    edoc::ResultadoSituacao r;
    grava(c, naTransacao, QStringLiteral("Problemas ao setar a NFe em processamento\r"), [&] {
        r = edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Processamento, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
    });
    return r;
}

edoc::ResultadoSituacao autorizada(db::Connection &c, bool naTransacao, double idNota, const QString &dataAutorizacao, const QString &protocolo,
                                   const QString &xml)
{
    edoc::ResultadoSituacao r;
    grava(c, naTransacao, QStringLiteral("Problemas ao setar a NFe para Autorizada\r"), [&] {
        const QDateTime data = dataDoServidorNoFusoDaNFe(c, idNota, dataAutorizacao);
        db::Params p;
        p.set(QStringLiteral("DATA"), data.isValid() ? QVariant(data) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("PROTOCOLO"), protocolo, db::ParamType::String);
        p.set(QStringLiteral("XML"), xml, db::ParamType::String);
        r = edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Autorizada,
                                QStringLiteral("DATA_AUTORIZACAO = :DATA, NUMERO_PROTOCOLO = :PROTOCOLO, ARQUIVO_NFE = :XML"), p);
    });
    return r;
}

edoc::ResultadoSituacao denegada(db::Connection &c, bool naTransacao, double idNota)
{
    edoc::ResultadoSituacao r;
    grava(c, naTransacao, QString::fromUtf8("Problemas ao setar a situação da NFe para Denegada!\r"), [&] {
        // The situation first, by the table; the database's denial only for a document it moved.
        r = edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Denegada);
        if (r)
            c.execute(QStringLiteral("BEGIN KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:P_ID_NOTA); END;"),
                      db::Params{}.set(QStringLiteral("P_ID_NOTA"), idNota, db::ParamType::Float));
    });
    return r;
}

edoc::ResultadoSituacao cancelada(db::Connection &c, bool naTransacao, double idNota, const QString &protocolo, const QString &dataCancelamento,
                                  const QString &xml);

} // namespace

edoc::ResultadoSituacao setarNFeProcessamento(db::Connection &c, double idNota)
{
    return processamento(c, false, idNota);
}

edoc::ResultadoSituacao setarNFeProcessamentoNaTransacao(db::Connection &c, double idNota)
{
    return processamento(c, true, idNota);
}

namespace {

const QString kProblemasProcessamento = QStringLiteral("Problemas ao setar a NFe em processamento\r");

edoc::ResultadoSituacao reservaNFe(db::Connection &c, double idNota, const QString &situacaoLida)
{
    return edoc::ReservaParaEnvio(c, edoc::DocumentoNFe, idNota, situacaoLida, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
}

} // namespace

edoc::ResultadoSituacao reservarNFeParaEnvio(db::Connection &c, double idNota, const QString &situacaoLida)
{
    edoc::ResultadoSituacao r;
    gravaNaNota(c, kProblemasProcessamento, [&] { r = reservaNFe(c, idNota, situacaoLida); });
    return r;
}

edoc::ResultadoSituacao reservarNFeNaTransacao(db::Connection &c, double idNota, const QString &situacaoLida)
{
    edoc::ResultadoSituacao r;
    gravaNaTransacao(kProblemasProcessamento, [&] { r = reservaNFe(c, idNota, situacaoLida); });
    return r;
}

edoc::ResultadoSituacao reterNFeEmProcessamento(db::Connection &c, double idNota)
{
    edoc::ResultadoSituacao r;
    gravaNaNota(c, QStringLiteral("Problemas ao setar a NFe em processamento\r"), [&] {
        r = edoc::RetemEmProcessamento(c, edoc::DocumentoNFe, idNota, QStringLiteral("USUARIO_TRANSMISSAO = TRIM(USER)"));
    });
    return r;
}

edoc::ResultadoSituacao setarNFeAutorizada(db::Connection &c, double idNota, const QString &dataAutorizacao, const QString &protocolo, const QString &xml)
{
    return autorizada(c, false, idNota, dataAutorizacao, protocolo, xml);
}

edoc::ResultadoSituacao setarNFeAutorizadaNaTransacao(db::Connection &c, double idNota, const QString &dataAutorizacao, const QString &protocolo,
                                                      const QString &xml)
{
    return autorizada(c, true, idNota, dataAutorizacao, protocolo, xml);
}

edoc::ResultadoSituacao setarNFeDenegada(db::Connection &c, double idNota)
{
    return denegada(c, false, idNota);
}

edoc::ResultadoSituacao setarNFeDenegadaNaTransacao(db::Connection &c, double idNota)
{
    return denegada(c, true, idNota);
}

// --- an NF-e cancelled at the server: the whole cancellation, as "Cancela" records it

edoc::ResultadoSituacao gravarNFeCancelada(db::Connection &c, double idNota, const QString &xml, const QString &protocolo,
                                           const QString &dataCancelamento, const QString &justificativa)
{
    const QDateTime data = dataDoServidorNoFusoDaNFe(c, idNota, dataCancelamento);
    return edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Cancelada,
                               QStringLiteral("XML_CANCELAMENTO = :X, NUMERO_PROTOCOLO_CANCELAMENTO = :N, DATA_CANCELAMENTO = :D, "
                                              "JUSTIFICATIVA_CANCELAMENTO = :J"),
                               db::Params{}
                                   .set(QStringLiteral("X"), xml.isEmpty() ? QVariant() : QVariant(xml), db::ParamType::String)
                                   .set(QStringLiteral("N"), protocolo, db::ParamType::String)
                                   .set(QStringLiteral("D"), data.isValid() ? QVariant(data) : QVariant(c.serverDateTime()), db::ParamType::DateTime)
                                   .set(QStringLiteral("J"), justificativa, db::ParamType::String),
                               executaSemReplicacao);
}

edoc::ResultadoSituacao setarNFeCancelada(db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento,
                                          const QString &xml)
{
    return cancelada(c, false, idNota, protocolo, dataCancelamento, xml);
}

edoc::ResultadoSituacao setarNFeCanceladaNaTransacao(db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento,
                                                     const QString &xml)
{
    return cancelada(c, true, idNota, protocolo, dataCancelamento, xml);
}

namespace {

edoc::ResultadoSituacao cancelada(db::Connection &c, bool naTransacao, double idNota, const QString &protocolo, const QString &dataCancelamento,
                                  const QString &xml)
{
    edoc::ResultadoSituacao resultado;
    resultado.gravada = true;
    grava(c, naTransacao, QStringLiteral("Problemas ao setar a NFe para Cancelada\r"), [&] {
        const db::ResultSet r = c.query(QStringLiteral("SELECT SITUACAO, DATA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                                        paramsSituacaoNFe(idNota));
        // The package runs once per invoice: one already cancelled here stays as it is.
        if (r.isEmpty() || r.value(0, 0).toString().trimmed() == QLatin1String("C"))
            return;
        // A denied invoice is never cancelled: the table refuses it and says why, the package does not run.
        if (!edoc::PodeGravarSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Cancelada)) {
            resultado = edoc::GravaSituacao(c, edoc::DocumentoNFe, idNota, edoc::SituacaoDocumento::Cancelada);
            return;
        }
        QDateTime dataBanco = r.value(0, 1).toDateTime();
        if (!dataBanco.isValid())
            dataBanco = c.serverDateTime();
        // Never the dialog's answers of an earlier cancellation.
        RespostasCancelamento neutras;
        cancelarNFeBanco(c, idNota, neutras, dataBanco);
        resultado = gravarNFeCancelada(c, idNota, xml, protocolo, dataCancelamento, neutras.justificativa);
    });
    return resultado;
}

} // namespace

edoc::ResultadoSituacao setarNFeDigitacaoGravada(db::Connection &c, double idNota)
{
    edoc::ResultadoSituacao r;
    gravaNaNota(c, QString::fromUtf8("Problemas ao setar a NFe em digitação\r"), [&] { r = setarNFeDigitacao(c, int(idNota)); });
    return r;
}

} // namespace korva::edoc_manager
