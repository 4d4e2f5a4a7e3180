/*
 * Turns a certificate's expiry date, or a server answer that reports an expired one, into the
 * warning text and the red mark the consoles show.
 */
#include "edoc_manager/core/VencimentoCertificado.h"

#include "platform/db/Connection.h"

#include <QVariant>

namespace korva::edoc_manager {

AvisoCertificado AvisoVencimentoCertificado(const QDateTime &vencimento, const QDate &hoje, int qtdDiasNotificacao)
{
    AvisoCertificado a;
    if (!vencimento.isValid()) {
        a.aviso = QString::fromUtf8("Data de Validade do Certificado não encontrada!");
        return a;
    }
    a.dataValidade = vencimento.date().toString(QStringLiteral("dd/MM/yyyy"));
    // Whole calendar days, the time of day left out: a certificate ending today at 23:59 gives 0
    // and counts as expiring today, not as expired.
    const qint64 dias = hoje.daysTo(vencimento.date());
    if (dias < 0) {
        a.aviso = QStringLiteral("O Certificado Digital expirou!");
        a.destacado = true;
    } else if (dias == 0) {
        a.aviso = QStringLiteral("O Certificado Digital Vence Hoje!");
        a.destacado = true;
    } else if (dias < qtdDiasNotificacao) {
        // The limit itself is outside the warning: with 50, 49 days left warn and 50 leave the
        // text empty.
        a.aviso = QStringLiteral("Faltam %1 Dia(s) para vencer o Certificado Digital!").arg(dias);
        a.destacado = true;
    }
    return a;
}

AvisoCertificado AvisoVencimentoCertificado(korva::db::Connection &c, const QDateTime &vencimento, int qtdDiasNotificacao)
{
    return AvisoVencimentoCertificado(vencimento, vencimento.isValid() ? c.serverDateTime().date() : QDate(), qtdDiasNotificacao);
}

int DiasNotificacaoCertificado(const QVariant &qtdDiasNotificacao)
{
    return qtdDiasNotificacao.isNull() ? 50 : qtdDiasNotificacao.toInt();
}

QString avisoCertificadoVencido(const QString &resposta)
{
    const qsizetype i = resposta.toUpper().indexOf(QLatin1String("CERTIFICADO VENCIDO EM"));
    // The phrase takes 22 of the 43 characters, which leaves 21 for what follows it; a shorter
    // answer gives just what it has.
    return i < 0 ? QString() : QString::fromUtf8("Atenção! ") + resposta.mid(i, 43);
}

} // namespace korva::edoc_manager
