#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace korva::entry_invoice {

// Where the stored XML of the entry invoices goes on disk, and the safe handling of names that come from
// outside (the database, a document, a folder listing).

// A plain file name: not empty, no folder separator or drive colon, not "." or "..", no control character.
bool nomeArquivoSimples(const QString &nome);
// `base` + the parts as one path, or empty when a part is not a plain name or the path would leave `base`.
QString caminhoAbaixoDe(const QString &base, const QStringList &partes);

// The export's file of an invoice: base / CNPJ (digits) / yyyy-mm of the entry date / "NF" + key + ".xml".
// Empty (refused) when the base is empty, the CNPJ has no digits, the date is invalid, the key is not 44
// digits, or the path would leave the base.
QString caminhoExportacaoXml(const QString &caminhoBase, const QString &cgc, const QDate &dataEntrada, const QString &chave);

enum class ResultadoGravacaoXml { Gravado, Existente };
// Creates the folder of `arquivo` with its parents and writes `conteudo` as it stands, only when the file
// does not exist yet; a folder or file that cannot be written raises with the path. With `base` (the folder
// the path was made under) a folder that is a link leading outside the base, or a file that is a link, is
// refused as well.
ResultadoGravacaoXml gravaXmlExportado(const QString &arquivo, const QByteArray &conteudo, const QString &base = {});

} // namespace korva::entry_invoice
