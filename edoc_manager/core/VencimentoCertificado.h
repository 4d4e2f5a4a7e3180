#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// The warning both managers show in their header about the company's digital certificate: the expiry date
// (from the fiscal component in native mode, from the document-manager server in server mode) against the
// database server's date and the company's days of advance warning (qtd_dias_notificacao, 50 when not set).

struct AvisoCertificado
{
    QString dataValidade; // the expiry date as dd/mm/yyyy; empty when there is none
    QString aviso;        // the warning text; empty when the certificate is far from expiring
    bool destacado = false; // the date is shown in red
};

// The warning for an expiry date (an invalid one: "Data de Validade do Certificado não encontrada!"), the days
// left counted from `hoje` in whole days.
AvisoCertificado AvisoVencimentoCertificado(const QDateTime &vencimento, const QDate &hoje, int qtdDiasNotificacao);
// The same, the days left counted from the database server's date.
AvisoCertificado AvisoVencimentoCertificado(korva::db::Connection &c, const QDateTime &vencimento, int qtdDiasNotificacao);

// The advance warning the company's parameter gives: 50 days when it is not set.
int DiasNotificacaoCertificado(const QVariant &qtdDiasNotificacao);

// The text both consoles show in their communication-failure panel when an answer of the document-manager
// server reports that the company's certificate has expired: "Atenção! " and the 43 characters of the answer,
// in their own case, from where "CERTIFICADO VENCIDO EM" (any case) starts; empty when the answer reports none.
QString avisoCertificadoVencido(const QString &resposta);

} // namespace korva::edoc_manager
