#include "edoc_manager/core/SituacaoNFe.h"

#include "edoc_manager/core/CancelamentoBanco.h"
#include "edoc_manager/core/GravaNaNota.h"
#include "edoc_manager/core/RotinasConsole.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"

#include <QStringList>

namespace korva::edoc_manager {

namespace {

const QColor VerdeSituacaoNFe(0, 128, 0);

db::Params paramsSituacaoNFe(double idNota)
{
    return db::Params{}.set(QStringLiteral("ID"), idNota, db::ParamType::Float);
}

} // namespace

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

void setarNFeProcessamento(db::Connection &c, double idNota)
{
    gravaNaNota(c, QStringLiteral("Problemas ao setar a NFe em processamento\r"), [&] {
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P', USUARIO_TRANSMISSAO = TRIM(USER) WHERE ID_NOTA_FISCAL = :ID"),
                  paramsSituacaoNFe(idNota));
    });
}

void setarNFeAutorizada(db::Connection &c, double idNota, const QString &dataAutorizacao, const QString &protocolo, const QString &xml)
{
    gravaNaNota(c, QStringLiteral("Problemas ao setar a NFe para Autorizada\r"), [&] {
        const QDateTime data = dataDoServidor(dataAutorizacao);
        db::Params p = paramsSituacaoNFe(idNota);
        p.set(QStringLiteral("DATA"), data.isValid() ? QVariant(data) : QVariant(), db::ParamType::DateTime);
        p.set(QStringLiteral("PROTOCOLO"), protocolo, db::ParamType::String);
        p.set(QStringLiteral("XML"), xml, db::ParamType::String);
        c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A', DATA_AUTORIZACAO = :DATA, NUMERO_PROTOCOLO = :PROTOCOLO, "
                                 "ARQUIVO_NFE = :XML WHERE ID_NOTA_FISCAL = :ID"),
                  p);
    });
}

void setarNFeDenegada(db::Connection &c, double idNota)
{
    gravaNaNota(c, QString::fromUtf8("Problemas ao setar a situação da NFe para Denegada!\r"), [&] {
        c.execute(QStringLiteral("BEGIN KORVA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(:P_ID_NOTA); END;"),
                  db::Params{}.set(QStringLiteral("P_ID_NOTA"), idNota, db::ParamType::Float));
    });
}

// --- an NF-e cancelled at the server: the whole cancellation, as "Cancela" records it

void gravarNFeCancelada(db::Connection &c, double idNota, const QString &xml, const QString &protocolo, const QString &dataCancelamento,
                        const QString &justificativa)
{
    const QDateTime data = dataDoServidor(dataCancelamento);
    executaSemReplicacao(c,
                         QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET XML_CANCELAMENTO = :X, NUMERO_PROTOCOLO_CANCELAMENTO = :N, "
                                        "SITUACAO = 'C', DATA_CANCELAMENTO = :D, JUSTIFICATIVA_CANCELAMENTO = :J WHERE ID_NOTA_FISCAL = :ID"),
                         paramsSituacaoNFe(idNota)
                             .set(QStringLiteral("X"), xml.isEmpty() ? QVariant() : QVariant(xml), db::ParamType::String)
                             .set(QStringLiteral("N"), protocolo, db::ParamType::String)
                             .set(QStringLiteral("D"), data.isValid() ? QVariant(data) : QVariant(c.serverDateTime()), db::ParamType::DateTime)
                             .set(QStringLiteral("J"), justificativa, db::ParamType::String));
}

void setarNFeCancelada(db::Connection &c, double idNota, const QString &protocolo, const QString &dataCancelamento, const QString &xml)
{
    gravaNaNota(c, QStringLiteral("Problemas ao setar a NFe para Cancelada\r"), [&] {
        const db::ResultSet r = c.query(QStringLiteral("SELECT SITUACAO, DATA_CANCELAMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"),
                                        paramsSituacaoNFe(idNota));
        // The package runs once per invoice: one already cancelled here stays as it is.
        if (r.isEmpty() || r.value(0, 0).toString().trimmed() == QLatin1String("C"))
            return;
        QDateTime dataBanco = r.value(0, 1).toDateTime();
        if (!dataBanco.isValid())
            dataBanco = c.serverDateTime();
        // Never the dialog's answers of an earlier cancellation.
        RespostasCancelamento neutras;
        cancelarNFeBanco(c, idNota, neutras, dataBanco);
        gravarNFeCancelada(c, idNota, xml, protocolo, dataCancelamento, neutras.justificativa);
    });
}

void setarNFeDigitacaoGravada(db::Connection &c, double idNota)
{
    gravaNaNota(c, QString::fromUtf8("Problemas ao setar a NFe em digitação\r"), [&] { setarNFeDigitacao(c, int(idNota)); });
}

} // namespace korva::edoc_manager
