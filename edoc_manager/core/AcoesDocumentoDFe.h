#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class Query;
}

namespace korva::edoc_manager {

class ClienteManager;

// The received supplier document of the consoles' " NFe " / " CTe " view: its XML as the authority made it
// available (KORVA_FIS.MDE_XMLNFE) saved where the clerk chooses, its DANFE or DACTE downloaded from the
// document-manager server for a preview, or printed by that server.

// The view's current row.
struct DocumentoDFe
{
    QString chave;   // CHAVE_ACESSO_NFE
    QString especie; // "NFE" or "CTE" (any case)
    QString numero;  // NOTA_ENTRADA, for the log
};

// The current row of the view's list (CHAVE_ACESSO_NFE, ESPECIE, NOTA_ENTRADA); none while it is closed or empty.
std::optional<DocumentoDFe> documentoDFeAtual(korva::dataset::Query *notasDestinadas);

struct SaidaDocumentoDFe
{
    // A line of the progress log.
    std::function<void(const QString &texto, const QColor &cor)> log;
    // The save dialog for the proposed name: the file chosen, empty when cancelled.
    std::function<QString(const QString &nomeProposto)> salvarXml;
    // The downloaded PDF merged under `prefixo` ("Danfe", "Dactes") and opened.
    std::function<void(const QString &arquivo, const QString &prefixo)> abrePdf;
    // An information box.
    std::function<void(const QString &texto)> informa;
};

// `tipo` "Exportar", "Visualizar" or "Imprimir" on the document. `impressora`: the printer the server is asked
// to print an NF-e on (empty: its own); `pastaTemporaria` receives the downloaded PDF. An answer of the server
// reporting an exception, or a failed download, is logged in red and ends the action; a failure to reach the
// server is raised. A document neither NF-e nor CT-e is left alone.
void gerenciarDocumentoDFe(korva::db::Connection &c, ClienteManager &cliente, const QString &tipo, const DocumentoDFe &documento,
                           const QString &impressora, const QString &pastaTemporaria, const SaidaDocumentoDFe &saida);

} // namespace korva::edoc_manager
