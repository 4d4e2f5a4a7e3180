#pragma once

#include "entry_invoice/core/DocumentosDestinados.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::entry_invoice {

// The recipient's manifestation of the documents addressed to the company (NF-e events 1 to 4, the CT-e
// disagreement), its history in KORVA_NFE.HISTORICO_MANIFESTO, and the download of a document's complete
// XML from the national distribution into KORVA_FIS.MDE_XMLNFE.

// The choices of the manifestation dialog, in its order.
enum class EventoManifesto { Conhecimento, Confirmacao, Desconhecimento, NaoRealizada, Desacordo, CancelamentoDesacordo };
const QStringList &EventosManifesto(); // "Conhecimento da Operação", ..., "Cancelamento Desacordo"
// The code sent to the authority for an NF-e choice ("2", "1", "3", "4") and the code the history keeps
// ("X" for the disagreement); empty for "Cancelamento Desacordo".
QString CodigoEventoManifesto(EventoManifesto evento);
QString CodigoHistoricoManifesto(EventoManifesto evento);

// What the dialog offers for the marked documents, or the refusal (logged in red, then the silent abort):
// no row marked, fewer than 1 or more than 50, CT-e with and without a disagreement at once.
struct PreparoManifestacao
{
    QStringList chaves;
    QString especie;             // the last marked row's kind
    int primeiraEscolha = 0;     // the choice selected
    int ultimaEscolha = 3;       // NF-e: 0 to 3; CT-e: one fixed choice
    bool escolhaFixa = false;
};
// `verificaServidor` (the server parameters' check, ConfiguraServidorXml) runs once a document is marked and
// before the number of marked keys is checked.
PreparoManifestacao PreparaManifestacao(const ContextoDocumentos &ctx, const std::vector<DocumentoDestinado> &documentos,
                                        const std::function<void()> &verificaServidor = {});

// The company's XML-server parameters (KORVA_NFE.PARAMETROS) with its CNPJ (digits), state and time zone.
struct ParametrosXmlEmpresa
{
    QString host, porta, grupo, usuario, senha, delimitador;
    QString cnpj, uf, fusoHorario;
};
ParametrosXmlEmpresa LeParametrosXmlEmpresa(korva::db::Connection &conexao, double codigoEmpresa);
// Logs every missing parameter in red and raises "Atenção! Host não configurado para CNPJ " + CNPJ when one
// is missing; otherwise logs the connection line and returns the delimiter ("|" when empty).
QString ConfiguraServidorXml(korva::db::Connection &conexao, const ContextoDocumentos &ctx);

// Sends the event to the authority for each key; an accepted one (135, or 573 for an NF-e and 631 for a CT-e:
// already registered) is recorded in the history and logged in green, a refused one logged in red. The
// justification goes only with codes 3 and 4 and with the disagreement. "Cancelamento Desacordo" is not an
// event the fiscal kit sends: it is refused with a message before anything is sent. Returns the number
// recorded.
int EnviaManifestacao(korva::db::Connection &conexao, const ContextoDocumentos &ctx, const QStringList &chaves, const QString &especie,
                      EventoManifesto evento, const QString &justificativa);

// The history of a key, newest first, with the event's description.
QString SQLHistoricoManifesto();

// The download of one document's complete XML from the distribution. `completo` is false when the service
// holds only its summary (resNFe / resCTe): any stored XML of the key is removed then. `baixado` tells whether
// a complete document was stored.
struct ResultadoDownload
{
    bool completo = true;
    bool baixado = false;
};
ResultadoDownload BaixaXmlDocumento(korva::db::Connection &conexao, const ContextoDocumentos &ctx, const DocumentoDestinado &documento);

} // namespace korva::entry_invoice
