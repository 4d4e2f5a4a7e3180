#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::db {
class ResultSet;
}
namespace korva::dataset {
class DataSet;
}

namespace korva::edoc_manager {

// The TX2 text both managers compose every document in before it is converted (NF-e, CT-e, MDF-e) or
// posted to the document-manager server (NFS-e, NFC-e): a list of lines, joined with line breaks when it is
// handed on or stored. The builders fill it from queries whose column aliases are the layout's field names
// (tag, "_", the tag's id in the national manual: `cUF_B02`, `nItem_H02`).
//
// Field names are written in upper case on every backend (PostgreSQL folds unquoted aliases to lower
// case, SQLite keeps them as written), so that the text of one document is the same whatever database it
// came from; whoever reads a TX2 compares names without case.
namespace Tx2 {
// First line of a batch whose reader asks for it (CT-e and MDF-e batches, documents posted to the
// document-manager server); the NF-e batch converted in process carries none.
inline const QString Formato = QStringLiteral("Formato=tx2");
// One document.
inline const QString Incluir = QStringLiteral("INCLUIR");
inline const QString Salvar = QStringLiteral("SALVAR");
// One item (a product or service line) of the document.
inline const QString IncluirItem = QStringLiteral("INCLUIRITEM");
inline const QString SalvarItem = QStringLiteral("SALVARITEM");
// One occurrence of the NF-e charge group: the invoice first, then each instalment.
inline const QString IncluirCobranca = QStringLiteral("INCLUIRCOBRANCA");
inline const QString SalvarCobranca = QStringLiteral("SALVARCOBRANCA");
// Last line of a single NF-e sent right after its EPEC registration: sent as a normal authorisation.
inline const QString IgnorarModo = QStringLiteral("ignorarmodo=true");
// One occurrence of a repeatable group (NF-e: Nref, I05G, DI, ADI, detExport, ExportInd, LA18, AUTXML, YA, YB).
QString IncluirParte(const QString &grupo);
QString SalvarParte(const QString &grupo);
// One field line: the name in upper case, "=", the value as it stands.
QString Campo(const QString &nome, const QString &valor);
} // namespace Tx2

// A value of a query column as the TX2 writes it: texts as they are, numbers with "." as the decimal
// separator and no thousands separator (never the workstation's locale), dates as yyyy-mm-dd and date-times
// as yyyy-mm-ddThh:mm:ss.
QString TextoCampoTx2(const QVariant &valor);

// One row of a query: the column names and their values, in column order.
using LinhaConsulta = QList<QPair<QString, QVariant>>;
LinhaConsulta LinhaDe(const korva::db::ResultSet &consulta, int linha);
LinhaConsulta LinhaDe(const korva::dataset::DataSet &consulta); // the current record

// Writes the row into the list, one field line per column except the last one (the document's or the item's
// key, which the builder reads and never writes), in column order. A null column writes no line (a query
// leaves a field out by answering null for it); the value's lines are joined with single blanks and trimmed
// (TextoEmUmaLinha), so a blank value is written as an empty one. A row of one column writes nothing.
void escreverCamposTx2(QStringList &lista, const LinhaConsulta &linha);
// A field's value as escreverCamposTx2 writes it after the name and "=" (the value's lines in one, trimmed).
QString TextoValorTx2(const QVariant &valor);
void escreverCamposTx2(QStringList &lista, const korva::db::ResultSet &consulta, int linha = 0);
void escreverCamposTx2(QStringList &lista, const korva::dataset::DataSet &consulta);

// The environment letter the builders' queries take (AMBIENTE): the first letter, upper case, of the
// console's environment label ("Produção" P, "Homologação" H), and "P" when the label is empty.
QString LetraAmbiente(const QString &rotuloAmbiente);

// The responsible technician's hash (hashCSRT) of a document: the standard Base64 text (28 characters) of the
// SHA-1 digest of the technician's security code immediately followed by the document's 44-digit access key.
QString HashCSRT(const QString &codigoCsrt, const QString &chaveAcesso);
// The technician's security code of this installation (a secret: never written into a TX2 copy, a log line
// or a message): `[Seguranca] CodigoCSRT` of korva.ini in the host folder, or the environment variable
// KORVA_CODIGO_CSRT. Empty when it is not configured.
QString CodigoCSRTConfigurado();
// What a header query binds to its parameter `hashCSRT`: the hash of the document's key when the company's
// switch `envia_hash_resp_tecnico` is 1, an empty text otherwise. With the switch on and no code configured,
// ErroRotina "O código de segurança do responsável técnico (CSRT) não está configurado (korva.ini, [Seguranca]
// CodigoCSRT)." (the document would be refused by the authority without it).
QString HashCSRTDocumento(int enviaHashRespTecnico, const QString &chaveAcesso, const QString &codigoCsrt);

} // namespace korva::edoc_manager
