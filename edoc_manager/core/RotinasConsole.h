#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>

#include "platform/db/Params.h"

namespace korva::db {
class Connection;
}
#include <functional>

namespace korva::edoc_manager {

// A line of a console's progress log in its colour, as the consoles' steps write it.
using LogConsole = std::function<void(const QString &texto, const QColor &cor)>;
// An invoice that goes back to processing (P) for a later resolve.
using NotaEmProcessamento = std::function<void(double idNotaFiscal)>;

// The database server's date and time, read on the module's second connection ("Global_Library"), whose
// statements are a session of their own; any failure raises "Erro ao buscar a Data Servidor".
QDateTime fDataServidor();
// The same without catching the failure.
QDateTime ServerDate();

// Writes one row of the return log (KORVA.LOG_KORVA: the database user, the server's date, the window,
// the action and the observation). A failure is left aside: the log never stops the operation it records.
// The statement outside the replication (KORVA.PKG_RPL), switched on again also when the statement fails; the
// rows it changed.
int executaSemReplicacao(korva::db::Connection &c, const QString &sql, const korva::db::Params &p);
void Registra_Log_Retorno(const QString &form, const QString &action, const QString &obs);
// The same on the connection of the operation it records.
void Registra_Log_Retorno(korva::db::Connection &c, const QString &form, const QString &action, const QString &obs);

// A file name made of a document's key or number: digits only, else empty (never a path).
QString nomeArquivoDocumento(const QString &identificacao);
// The PDFs of a preview or a print run merged, in list order, into `prefixo` ("Danfe", "Dactes") + the local
// date and time as "ddMMyyyyHHmmss" + ".pdf" (globals::JuntaPDFs); its path, empty for an empty list.
QString juntaPdfsConsole(const QStringList &arquivos, const QString &prefixo);

// The closing message of a print run with `impressos` documents printed and the numbers `recusados` refused: nothing
// printed, the refusal (a warning); some refused, the refusal and that the others were printed (a warning);
// everything printed, the information.
struct MensagemFimImpressao
{
    QString texto;
    bool aviso = false;
};
MensagemFimImpressao mensagemFimImpressao(int impressos, const QStringList &recusados);

} // namespace korva::edoc_manager
