#pragma once

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::integrations {

// The reclassification notice to the ERP's webhooks API ("BrenvikaWebhooks", resource "Reclassificacao"):
// which products of a document moved from one classification to another. Created by the caller, used for
// one post and freed.
class TReclassificacao
{
public:
    explicit TReclassificacao(db::Connection &conexao, int tempoLimiteMs = 10000) : m_c(conexao), m_tempoLimiteMs(tempoLimiteMs) {}
    virtual ~TReclassificacao() = default;

    // Posts the reclassification of the document `AId_Reclassificacao` (read as a number) of the kind
    // `ATipoReclassificacao` ("NF": an entry invoice) with the operation `AOperacao` ("I" insert, "D" delete,
    // anything else update). "OK" when the resource is not configured, when the document has no
    // reclassification, or when the API accepted the post; otherwise the API's answer or the failure's text.
    // `AJsonRetorno` "S" returns the API's answer even when it accepted.
    virtual QString Post_Reclassificacao(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao,
                                         const QString &AJsonRetorno);

    // The JSON body of a post, or empty when the document has no reclassification.
    QString corpo(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao);

private:
    db::Connection &m_c;
    int m_tempoLimiteMs;
};

// Registers the post for the entry invoices' close and reopen.
void registraReclassificacao();

} // namespace korva::integrations
