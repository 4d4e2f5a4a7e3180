#pragma once

#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/Tx2NFe.h"
#include "edoc_manager/core/VencimentoCertificado.h"

#include <QString>

namespace korva::db {
class Connection;
}
namespace korva::edoc_manager {
class ClienteManager;
}

namespace korva::edoc_server {

// The server-mode console's NF-e TX2 (the shared builder of edoc_manager/core with the console's environment,
// printer and technician's code) and its certificate-expiry request.

// The NF-e of `nfe.id_nota` as TX2 into `nfe.NFe`, its key into `nfe.chave_acesso`. A payment type 16 to 19
// before its in-force date puts the invoice back in typing (situation D) and raises again.
void montarTx2NFe(korva::db::Connection &c, korva::edoc::TNFe &nfe, const korva::edoc_manager::ContextoTx2NFe &contexto);

// The invoice back in typing (situation D).
void setarNFeDigitacao(korva::db::Connection &c, int idNota);

// The environment of the builders' queries: the console's label when it has one; otherwise the server's
// status answer ("Ambiente=" of "nfce/status"), "P" when it names none.
QString ambienteParaTx2(const QString &rotuloAmbiente, korva::edoc_manager::ClienteManager *cliente);

// The certificate-expiry request of a document family ("nfe", "cte", "mdfe", "nfse"): the path under
// "/ManagerAPIWeb/"; the NFS-e's carries the company's town.
QString caminhoVencimentoCertificado(const QString &tipo, const QString &grupo, const QString &cnpj, const QString &cidade);
// The warning for the server's answer (the expiry date "dd/MM/yyyy HH:mm:ss"; empty when the server has none),
// the days counted from the database server's date.
korva::edoc_manager::AvisoCertificado avisoCertificadoServidor(korva::db::Connection &c, const QString &resposta, int qtdDiasNotificacao);
// The request and the warning: the server's error (validaException) and an answer that is not a date raise
// the console's message "Não foi possível localizar o certificado digital. Favor verifique o cadastro no
// Manager eDoc!" + "\r" + the error.
korva::edoc_manager::AvisoCertificado VerificaVencimentoCertificado(korva::db::Connection &c, korva::edoc_manager::ClienteManager &cliente,
                                                                   const QString &tipo, const QString &grupo, const QString &cnpj,
                                                                   const QString &cidade, int qtdDiasNotificacao);

} // namespace korva::edoc_server
