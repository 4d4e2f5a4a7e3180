#pragma once

#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/Tx2MDFe.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {
class Connection;
}

namespace korva::edoc_manager {

// What both managers do the same way with a manifest: the emission form of the MDF-e tab, the selection and
// its checks before a send or a resolve, the log line of a result, and the situation each outcome gives the
// manifest's row. Every change of the row is committed on its own (with whatever the connection has open, as
// the ERP's blocks that end in COMMIT do); a failure raises its opening line, CR and the database's text.

// The emission form of the MDF-e tab's mode box: item 1 "Contingência" is code 2 "CONTINGENCIA", any other
// item code 1 "NORMAL"; with the contingency reason of the window.
struct FormaEmissaoMDFe
{
    int codigo = 1;
    QString descricao = QStringLiteral("NORMAL");
    QString motivo;
};
FormaEmissaoMDFe lerFormaEmissaoMDFe(int item, const QString &motivo);
// The items of the mode box on the MDF-e tab.
QStringList carregarModosMDFe();

// One manifest of the selection (key list 1).
struct MDFeSelecionado
{
    int idMdfe = 0;
    QString numero;
    QString chave;
    QString situacao;
    int sequencialRomaneio = 0;
    int formaEmissao = 1; // 1 normal, 2 contingency
};
// The manifests of key list 1 of KORVA.CLAUSULA_IN, in the order of their numbers.
QList<MDFeSelecionado> lerMDFeSelecionados(korva::db::Connection &c);

// The refusal of a manifest whose shipping list still has an outgoing NF-e that is neither authorised,
// cancelled nor typed in FS-DA contingency; empty when it may go.
QString verificarNotasMDFe(korva::db::Connection &c, const MDFeSelecionado &mdfe);
// The warnings of the send ('E') or resolve ('R') of the selection, each of the checks that fails, in order.
QStringList verificaSelecaoEnvioMDFe(const QList<MDFeSelecionado> &selecao, QChar operacao, const FormaEmissaoMDFe &forma);

// The log line of a manifest's result: green for a cancellation, a contingency registration, an authorisation
// or a closing; red for processing, typing and denial; black otherwise.
struct LinhaResultadoMDFe
{
    QString texto;
    QColor cor;
};
LinhaResultadoMDFe linhaResultadoMDFe(const korva::edoc::TRetornoManager &r);

// --- the manifest row
void setarSituacaoMDFeProcessamento(korva::db::Connection &c, int idMdfe);
// Only for a result in situation "A" (with its date and protocol), "E" (with the closing's date and protocol).
void setarSituacaoMDFeAutorizado(korva::db::Connection &c, const korva::edoc::TRetornoManager &r);
void setarSituacaoMDFeEncerrado(korva::db::Connection &c, const korva::edoc::TRetornoManager &r);
// D with the emission form back to 1.
void setarSituacaoMDFeDigitacao(korva::db::Connection &c, int idMdfe);
// G, outside the replication; the database's text alone on failure.
void setarSituacaoMDFeDenegado(korva::db::Connection &c, int idMdfe);
// C with the user, the cancellation XML (the stored one kept when the text is empty) and date
// ("dd/MM/yyyy HH:mm:ss"), outside the replication.
void setarSituacaoMDFeCancelado(korva::db::Connection &c, int idMdfe, const QString &xmlCancelamento, const QString &dataCancelamento);
// The emission form into the record and the row: the contingency's date (the server's) and reason with code 2,
// both cleared otherwise.
void setarFormaEmissaoMDFe(korva::db::Connection &c, TMDFe &mdfe, const FormaEmissaoMDFe &forma);
// The authorised document into ARQUIVO_MDFE; nothing for an empty text.
void setarXmlMDFe(korva::db::Connection &c, int idMdfe, const QString &xml);

// The sequence of the manifest's next driver-inclusion event: one more than the inclusions already made, which
// are the drivers of its row beyond those its authorised document (`xmlMdfe`) names. The first inclusion is 1,
// the second 2: the authority refuses a sequence a manifest has used.
int sequenciaInclusaoCondutorMDFe(korva::db::Connection &c, int idMdfe, const QString &xmlMdfe);

} // namespace korva::edoc_manager
