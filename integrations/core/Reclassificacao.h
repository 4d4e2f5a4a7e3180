#pragma once

#include "integrations/core/Conexao.h"

#include <QString>

namespace korva::db {
class Connection;
}

namespace korva::integrations {

// The reclassification notice to the ERP's webhooks API ("BrenvikaWebhooks", resource "Reclassificacao"):
// which products of a document moved from one classification to another, posted through the registry's
// client (TConexao) and logged. Created by the caller, used for one post and freed.
class TReclassificacao
{
public:
    explicit TReclassificacao(db::Connection &conexao, int tempoLimiteMs = 10000) : m_c(conexao), m_tempoLimiteMs(tempoLimiteMs) {}
    virtual ~TReclassificacao() = default;

    // Posts the reclassification of the document `AId_Reclassificacao` (read as a number) of the kind
    // `ATipoReclassificacao` ("OP", "NF", "FAT", "EP") with the operation `AOperacao` ("I" insert, "D"
    // delete, anything else update; always sent as a POST, logged under the operation's word). "OK" when
    // the resource is not configured, when the document has no reclassification, or when the API accepted
    // the post; otherwise the text of the failure. `AJsonRetorno` other than "N" returns the API's answer.
    virtual QString Post_Reclassificacao(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao,
                                         const QString &AJsonRetorno);

    // The JSON body of a post, or empty when the document has no reclassification; a document without
    // items raises "Não foi encontrado o item para a Reclassificacao informada: " and its key.
    ObjetoJson corpo(const QString &AId_Reclassificacao, const QString &AOperacao, const QString &ATipoReclassificacao);

private:
    db::Connection &m_c;
    int m_tempoLimiteMs;
};

// Registers the post for the entry invoices' close and reopen.
void registraReclassificacao();

} // namespace korva::integrations
