#include "edoc/core/SituacaoDocumento.h"

#include "globals/ErroRotina.h"

#include <algorithm>
#include <array>

using namespace korva::globals;

namespace korva::edoc {

namespace {

using S = SituacaoDocumento;

constexpr std::array<SituacaoInfo, 8> kSituacoes{{
    {S::Digitacao, 'D', "Digitação"},
    {S::Processamento, 'P', "Processamento"},
    {S::Autorizada, 'A', "Autorizada"},
    {S::Cancelada, 'C', "Cancelada"},
    {S::Denegada, 'G', "Denegada"},
    {S::Encerrada, 'E', "Encerrada"},
    {S::ConsumoIndevido, 'X', "Consumo Indevido"},
    {S::NaoTransmitida, 'B', "Não Transmitida"},
}};

constexpr std::array<StatusSituacao, 21> kStatus{{
    {1, S::Autorizada},
    {100, S::Autorizada},   // use authorised
    {138, S::Autorizada},   // documents found for the recipient
    {150, S::Autorizada},   // use authorised after the deadline
    {3, S::Cancelada},
    {101, S::Cancelada},    // cancellation approved
    {135, S::Cancelada},    // event registered
    {151, S::Cancelada},    // cancellation approved after the deadline
    {155, S::Cancelada},    // cancellation approved out of time
    {103, S::Processamento}, // batch received
    {104, S::Processamento}, // batch processed, see each protocol
    {105, S::Processamento}, // batch in processing
    {204, S::Processamento}, // duplicate: the document is already there
    {501, S::Processamento},
    {110, S::Denegada},     // use denied
    // Denials: the document can never be sent again, so none of them may leave it being keyed in.
    {205, S::Denegada},     // the document is denied in the authority's records
    {301, S::Denegada},     // denied: the issuer's tax registration is irregular
    {302, S::Denegada},     // denied: the recipient's tax registration is irregular
    {303, S::Denegada},     // denied: the recipient is not enabled in the issuer's state
    {132, S::Encerrada},    // MDF-e closing approved
    {656, S::ConsumoIndevido}, // the one refusal with a situation of its own
}};

// Between different situations. Until the authority has authorised, denied or cancelled a document, its
// answer decides (a consultation can find a document authorised or cancelled that is still being keyed
// in here). An authorised document can only be cancelled or, an MDF-e, closed. Denied, cancelled and
// closed documents are final.
constexpr std::array<MudancaSituacao, 24> kMudancas{{
    {S::Digitacao, S::Processamento},       {S::Digitacao, S::Autorizada},          {S::Digitacao, S::Denegada},
    {S::Digitacao, S::Cancelada},           {S::Digitacao, S::ConsumoIndevido},     {S::Digitacao, S::NaoTransmitida},
    {S::Processamento, S::Digitacao},       {S::Processamento, S::Autorizada},      {S::Processamento, S::Denegada},
    {S::Processamento, S::Cancelada},       {S::Processamento, S::ConsumoIndevido}, {S::ConsumoIndevido, S::Digitacao},
    {S::ConsumoIndevido, S::Processamento}, {S::ConsumoIndevido, S::Autorizada},    {S::ConsumoIndevido, S::Denegada},
    {S::ConsumoIndevido, S::Cancelada},     {S::NaoTransmitida, S::Digitacao},      {S::NaoTransmitida, S::Processamento},
    {S::NaoTransmitida, S::Autorizada},     {S::NaoTransmitida, S::Denegada},       {S::NaoTransmitida, S::Cancelada},
    {S::NaoTransmitida, S::ConsumoIndevido}, {S::Autorizada, S::Cancelada},         {S::Autorizada, S::Encerrada},
}};

const SituacaoInfo &info(SituacaoDocumento situacao)
{
    return *std::find_if(kSituacoes.begin(), kSituacoes.end(), [&](const SituacaoInfo &i) { return i.situacao == situacao; });
}

} // namespace

std::span<const SituacaoInfo> TabelaSituacoes()
{
    return kSituacoes;
}

QString LetraSituacao(SituacaoDocumento situacao)
{
    return QString(QLatin1Char(info(situacao).letra));
}

QString NomeSituacao(SituacaoDocumento situacao)
{
    return QString::fromUtf8(info(situacao).nome);
}

std::optional<SituacaoDocumento> SituacaoPorLetra(const QString &letra)
{
    const QString t = letra.trimmed().toUpper();
    if (t.size() != 1)
        return std::nullopt;
    for (const SituacaoInfo &i : kSituacoes)
        if (t.at(0) == QLatin1Char(i.letra))
            return i.situacao;
    return std::nullopt;
}

std::span<const StatusSituacao> TabelaStatusSefaz()
{
    return kStatus;
}

SituacaoDocumento SituacaoPorStatus(int status)
{
    for (const StatusSituacao &s : kStatus)
        if (s.status == status)
            return s.situacao;
    return S::Digitacao;
}

std::span<const MudancaSituacao> TabelaMudancas()
{
    return kMudancas;
}

bool PodeMudarSituacao(SituacaoDocumento de, SituacaoDocumento para)
{
    if (de == para)
        return true;
    return std::any_of(kMudancas.begin(), kMudancas.end(), [&](const MudancaSituacao &m) { return m.de == de && m.para == para; });
}

SituacaoDocumento MudaSituacao(SituacaoDocumento de, SituacaoDocumento para)
{
    if (!PodeMudarSituacao(de, para))
        throw ErroRotina(QStringLiteral("Não é permitido mudar a situação do documento de %1 (%2) para %3 (%4).")
                             .arg(NomeSituacao(de), LetraSituacao(de), NomeSituacao(para), LetraSituacao(para)));
    return para;
}

} // namespace korva::edoc
