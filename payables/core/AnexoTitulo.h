#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
class Query;
}

namespace korva::payables {

// The attachments of a payable title (KORVA_FIN.TITULO_PAGAR_ANEXOS) and those of an entry invoice and
// its titles: files stored in the database, opened through a private temporary copy.

// The title's list (:SEQUENCIAL_TITULO_PAGAR) without the file itself, and its updates (the four
// listed columns; the file is written by GravaArquivoAnexo).
QString SQLTituloPagarAnexos();
QString SQLInsereAnexo();
QString SQLAlteraAnexo();
QString SQLExcluiAnexo();

// The attachments of an invoice (:SEQUENCIAL_NOTA_ENTRADA): its own ("N"), then those of its titles
// ("T"): the titles pointing at it when it has no instalment rows (and they pay no settlement), the
// titles of its instalment rows, and the titles that pay a settlement including it. ID_ANEXO is the
// key of the attachment in its own table.
QString SQLNotaEntradaAnexos();

// A new attachment: key from the sequence, the title.
void Q_TituloPagarAnexosAfterInsert(korva::dataset::Query &anexo, const korva::dataset::DataSet &titulo);
// A file and a description are required; a refusal shows its message and aborts.
void Q_TituloPagarAnexosBeforePost(korva::dataset::Query &anexo);

// The file name without its folder (either separator).
QString NomeArquivoSemPasta(const QString &caminho);

// The file at `caminho`, read whole; a file that cannot be read raises an error.
QByteArray LeArquivoParaAnexo(const QString &caminho);
// Stores `conteudo` as the attachment's file, in the caller's transaction.
void GravaArquivoAnexo(korva::db::Connection &c, const QVariant &idAnexo, const QByteArray &conteudo);

struct ArquivoAnexo
{
    bool existe = false;
    QString nome;
    QByteArray conteudo;
};
// The stored file of a title's attachment, or of an invoice's ("N" rows of the invoice list).
ArquivoAnexo LeArquivoAnexoTitulo(korva::db::Connection &c, const QVariant &idAnexo);
ArquivoAnexo LeArquivoAnexoNota(korva::db::Connection &c, const QVariant &idAnexo);

// Whether a file of that name may be handed to the desktop: names whose type runs a program (programs,
// scripts, installers, desktop entries) are not.
bool AnexoPodeSerAberto(const QString &nome);

// Writes the content to a new file of the session's private temporary folder (owner-only access),
// named "anexo-" + unique letters + the stored name's type ("anexo-Ab12Cd.pdf"); nothing of the stored
// name but its type is used. Returns the file's path; an error when it cannot be written. The folder and
// its copies are removed when the program ends.
QString CopiaTemporariaAnexo(const QString &nome, const QByteArray &conteudo);

} // namespace korva::payables
