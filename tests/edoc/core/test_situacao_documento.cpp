#include "edoc/core/SituacaoDocumento.h"
#include "globals/ErroRotina.h"

#include <gtest/gtest.h>

#include <set>

using namespace korva::globals;

using namespace korva::edoc;
using S = SituacaoDocumento;

namespace {

TEST(SituacaoDocumentoTest, LettersAndNames)
{
    const struct
    {
        S situacao;
        const char *letra;
        const char *nome;
    } rows[] = {
        {S::Digitacao, "D", "Digitação"},          {S::Processamento, "P", "Processamento"}, {S::Autorizada, "A", "Autorizada"},
        {S::Cancelada, "C", "Cancelada"},          {S::Denegada, "G", "Denegada"},           {S::Encerrada, "E", "Encerrada"},
        {S::ConsumoIndevido, "X", "Consumo Indevido"}, {S::NaoTransmitida, "B", "Não Transmitida"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.letra);
        EXPECT_EQ(LetraSituacao(r.situacao), QString::fromUtf8(r.letra));
        EXPECT_EQ(NomeSituacao(r.situacao), QString::fromUtf8(r.nome));
        EXPECT_EQ(SituacaoPorLetra(QString::fromUtf8(r.letra)), r.situacao);
        EXPECT_EQ(SituacaoPorLetra(QStringLiteral(" %1 ").arg(QString::fromUtf8(r.letra).toLower())), r.situacao);
    }
    // The code table holds each situation and each letter once.
    std::set<S> situacoes;
    std::set<char> letras;
    for (const SituacaoInfo &i : TabelaSituacoes()) {
        situacoes.insert(i.situacao);
        letras.insert(i.letra);
    }
    EXPECT_EQ(TabelaSituacoes().size(), std::size(rows));
    EXPECT_EQ(situacoes.size(), std::size(rows));
    EXPECT_EQ(letras.size(), std::size(rows));

    // Letters of other tables (an entry invoice's "R" denied, "F" closed) and texts that are no letter.
    for (const char *t : {"R", "F", "I", "", " ", "AA", "Autorizada"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(SituacaoPorLetra(QString::fromUtf8(t)).has_value());
    }
}

TEST(SituacaoDocumentoTest, StatusCodes)
{
    const std::pair<int, S> rows[] = {
        {1, S::Autorizada},      {100, S::Autorizada},      {138, S::Autorizada},   {3, S::Cancelada},       {101, S::Cancelada},
        {135, S::Cancelada},     {151, S::Cancelada},       {103, S::Processamento}, {104, S::Processamento}, {105, S::Processamento},
        {204, S::Processamento}, {501, S::Processamento},   {110, S::Denegada},     {132, S::Encerrada},     {656, S::ConsumoIndevido},
        // Authorised or cancelled after the deadline, and the denials: none of them may be offered for
        // sending again.
        {150, S::Autorizada},    {155, S::Cancelada},       {205, S::Denegada},     {301, S::Denegada},      {302, S::Denegada},
        {303, S::Denegada},
        // A rejection or anything unknown leaves the document to be keyed in again.
        {2, S::Digitacao},       {102, S::Digitacao},       {152, S::Digitacao},    {206, S::Digitacao},     {304, S::Digitacao},
        {539, S::Digitacao},     {0, S::Digitacao},         {-1, S::Digitacao},
    };
    for (const auto &[status, situacao] : rows)
        EXPECT_EQ(SituacaoPorStatus(status), situacao) << status;
    EXPECT_EQ(TabelaStatusSefaz().size(), 21u);
}

TEST(SituacaoDocumentoTest, EveryChange)
{
    // From (rows) to (columns), in the order D P A C G E X B; 1 allowed.
    const S order[] = {S::Digitacao, S::Processamento, S::Autorizada, S::Cancelada,
                       S::Denegada,  S::Encerrada,     S::ConsumoIndevido, S::NaoTransmitida};
    const int allowed[8][8] = {
        //        D  P  A  C  G  E  X  B
        /* D */ {1, 1, 1, 1, 1, 0, 1, 1},
        /* P */ {1, 1, 1, 1, 1, 0, 1, 0},
        /* A */ {0, 0, 1, 1, 0, 1, 0, 0},
        /* C */ {0, 0, 0, 1, 0, 0, 0, 0},
        /* G */ {0, 0, 0, 0, 1, 0, 0, 0},
        /* E */ {0, 0, 0, 0, 0, 1, 0, 0},
        /* X */ {1, 1, 1, 1, 1, 0, 1, 0},
        /* B */ {1, 1, 1, 1, 1, 0, 1, 1},
    };
    int count = 0;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            SCOPED_TRACE(QString(LetraSituacao(order[i]) + QStringLiteral(" -> ") + LetraSituacao(order[j])).toStdString());
            EXPECT_EQ(PodeMudarSituacao(order[i], order[j]), allowed[i][j] == 1);
            if (allowed[i][j]) {
                EXPECT_EQ(MudaSituacao(order[i], order[j]), order[j]);
                count += i != j;
            } else {
                EXPECT_THROW(MudaSituacao(order[i], order[j]), ErroRotina);
            }
        }
    }
    EXPECT_EQ(TabelaMudancas().size(), std::size_t(count)) << "the table lists the changes between different situations";
}

TEST(SituacaoDocumentoTest, RefusedChangeSaysWhich)
{
    try {
        MudaSituacao(S::Autorizada, S::Digitacao);
        FAIL() << "an authorised document went back to typing";
    } catch (const ErroRotina &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Não é permitido mudar a situação do documento de Autorizada (A) para Digitação (D)."));
    }
    EXPECT_THROW(MudaSituacao(S::Cancelada, S::Autorizada), ErroRotina);
    EXPECT_THROW(MudaSituacao(S::Denegada, S::Processamento), ErroRotina);
    EXPECT_THROW(MudaSituacao(S::Digitacao, S::Encerrada), ErroRotina) << "only an authorised MDF-e is closed";
}

} // namespace
