#pragma once

#include <QString>

#include <optional>
#include <span>

namespace korva::edoc {

// The situations of the electronic documents (NF-e, CT-e, MDF-e, NFC-e) as their tables keep them, one
// letter each, the situation a tax-authority status code (cStat) gives, and the changes a document's
// situation may go through.

enum class SituacaoDocumento {
    Digitacao,       // "D": being keyed in, not yet sent; also after a rejection
    Processamento,   // "P": sent, the tax authority's answer awaited
    Autorizada,      // "A"
    Cancelada,       // "C"
    Denegada,        // "G"
    Encerrada,       // "E": a closed MDF-e
    ConsumoIndevido, // "X": the request refused for excessive use; try again later
    NaoTransmitida,  // "B": an NFC-e issued off line, not yet transmitted
};

struct SituacaoInfo
{
    SituacaoDocumento situacao;
    char letra;
    const char *nome; // UTF-8
};

// The code table: every situation once, with its letter and its name.
std::span<const SituacaoInfo> TabelaSituacoes();

QString LetraSituacao(SituacaoDocumento situacao);
QString NomeSituacao(SituacaoDocumento situacao);
// The situation of a letter (upper or lower case, surrounding blanks ignored); none for any other text.
std::optional<SituacaoDocumento> SituacaoPorLetra(const QString &letra);

struct StatusSituacao
{
    int status;
    SituacaoDocumento situacao;
};

// The status codes that give a situation other than "being keyed in".
std::span<const StatusSituacao> TabelaStatusSefaz();
// The situation of a tax-authority status code: the table's, Digitacao for any other code (a rejection
// leaves the document to be corrected and sent again).
SituacaoDocumento SituacaoPorStatus(int status);

struct MudancaSituacao
{
    SituacaoDocumento de;
    SituacaoDocumento para;
};

// The changes allowed between two different situations. Keeping the situation a document has (the same
// answer read twice) is always allowed and is no change.
std::span<const MudancaSituacao> TabelaMudancas();
bool PodeMudarSituacao(SituacaoDocumento de, SituacaoDocumento para);
// The new situation, or ErroRotina naming both situations when the change is not allowed.
SituacaoDocumento MudaSituacao(SituacaoDocumento de, SituacaoDocumento para);

} // namespace korva::edoc
