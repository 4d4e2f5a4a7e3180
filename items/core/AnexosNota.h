#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <optional>

#include <vector>

namespace korva::db {
class Connection;
}

namespace korva::items {

// One attachment of an entry invoice (KORVA_MAT.NOTA_ENTRADA_ANEXOS, TIPO "N").
struct AnexoNota
{
    double idAnexo = 0; // 0: a new one
    double sequencialNota = 0;
    QString nomeArquivo; // the file name without folder
    QString descricao;   // at most 250 characters
};

// A check of the attachment that failed: the message (error icon).
struct RecusaAnexo
{
    QString mensagem;
};

// Checks and stores the attachment and, when `conteudo` is given, its contents (a new file chosen in this
// opening; without one the stored contents stay), in one transaction; returns the attachment's key.
// An invoice closed ("F"), cancelled ("C") or denied ("R") refuses changes.
double gravaAnexo(korva::db::Connection &c, const QString &situacaoNota, AnexoNota anexo, const std::optional<QByteArray> &conteudo);
// Removes the attachment (same refusal for a closed invoice).
void excluiAnexo(korva::db::Connection &c, const QString &situacaoNota, double idAnexo);
// The invoice's attachments by key; the stored contents of one.
std::vector<AnexoNota> anexosDaNota(korva::db::Connection &c, double sequencialNota);
QByteArray conteudoAnexo(korva::db::Connection &c, double idAnexo);

} // namespace korva::items
