// The change of an electronic document's situation as it is written to its row, on each backend: the
// transition table decides, in one conditional statement; a refused change leaves the row and its other
// columns untouched and says why; the reservation before a send takes the document only while it is as the
// selection showed it, also when two sessions try at the same moment.
#include "edoc/core/GravacaoSituacao.h"

#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace gravacao_situacao {

using namespace korva;
using edoc::SituacaoDocumento;
using S = SituacaoDocumento;

class GravacaoSituacao : public ::testing::Test
{
protected:
    void SetUp() override { banco = test::freshDatabase(); }
    db::Connection &c() { return *banco.connection; }

    // A row of the table in `letra` (NULL for none) with protocol "P-<id>".
    void documento(const edoc::TabelaDocumento &t, int id, const QVariant &letra)
    {
        c().execute(QStringLiteral("DELETE FROM %1 WHERE %2 = :I").arg(QLatin1String(t.tabela), QLatin1String(t.chave)), {{QStringLiteral("I"), id}});
        c().execute(QStringLiteral("INSERT INTO %1 (%2, %3, NUMERO_PROTOCOLO) VALUES (:I, :S, :P)")
                        .arg(QLatin1String(t.tabela), QLatin1String(t.chave), QLatin1String(t.coluna)),
                    db::Params{}
                        .set(QStringLiteral("I"), id)
                        .set(QStringLiteral("S"), letra, db::ParamType::String)
                        .set(QStringLiteral("P"), QStringLiteral("P-%1").arg(id)));
    }
    QString coluna(const edoc::TabelaDocumento &t, int id, const QString &nome)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :I").arg(nome, QLatin1String(t.tabela), QLatin1String(t.chave)),
                          {{QStringLiteral("I"), id}})
            .toString();
    }
    QString situacao(const edoc::TabelaDocumento &t, int id) { return coluna(t, id, QLatin1String(t.coluna)); }

    test::FreshDatabase banco;
};

// Each kind of document: the changes an answer brings, allowed or refused by the table, with the protocol
// written beside the situation ("NOVO") only when the situation is.
TEST_F(GravacaoSituacao, AnAnswerChangesTheRowOnlyWhereTheTableAllows)
{
    const struct
    {
        const char *nome;
        QVariant de;
        S para;
        bool gravada;
    } casos[] = {
        {"typing to processing", QStringLiteral("D"), S::Processamento, true},
        {"no situation is typing", QVariant(), S::Processamento, true},
        {"processing to authorised", QStringLiteral("P"), S::Autorizada, true},
        {"processing back to typing (a rejection)", QStringLiteral("P"), S::Digitacao, true},
        {"excessive use to typing", QStringLiteral("X"), S::Digitacao, true},
        {"authorised again with another protocol (a late 100)", QStringLiteral("A"), S::Autorizada, false},
        {"authorised to cancelled", QStringLiteral("A"), S::Cancelada, true},
        {"authorised to processing (a late 105 or 204)", QStringLiteral("A"), S::Processamento, false},
        {"authorised to typing (a late 539)", QStringLiteral("A"), S::Digitacao, false},
        {"authorised to denied", QStringLiteral("A"), S::Denegada, false},
        {"cancelled to authorised", QStringLiteral("C"), S::Autorizada, false},
        {"cancelled to processing", QStringLiteral("C"), S::Processamento, false},
        {"denied to typing", QStringLiteral("G"), S::Digitacao, false},
        {"denied to authorised", QStringLiteral("G"), S::Autorizada, false},
        {"a letter the table does not know", QStringLiteral("Z"), S::Digitacao, false},
    };
    for (const edoc::TabelaDocumento *t : {&edoc::DocumentoNFe, &edoc::DocumentoCTe, &edoc::DocumentoMDFe, &edoc::DocumentoNFCe}) {
        int id = 0;
        for (const auto &k : casos) {
            SCOPED_TRACE(std::string(t->nome) + ": " + k.nome);
            documento(*t, ++id, k.de);
            const edoc::ResultadoSituacao r =
                edoc::GravaSituacao(c(), *t, id, k.para, QStringLiteral("NUMERO_PROTOCOLO = :N"), db::Params{}.set(QStringLiteral("N"), QStringLiteral("NOVO")));
            EXPECT_EQ(r.gravada, k.gravada);
            if (k.gravada) {
                EXPECT_EQ(situacao(*t, id), edoc::LetraSituacao(k.para));
                EXPECT_EQ(coluna(*t, id, QStringLiteral("NUMERO_PROTOCOLO")), QStringLiteral("NOVO"));
                EXPECT_TRUE(r.aviso.isEmpty());
            } else {
                EXPECT_EQ(situacao(*t, id), k.de.toString());
                EXPECT_EQ(coluna(*t, id, QStringLiteral("NUMERO_PROTOCOLO")), QStringLiteral("P-%1").arg(id));
                EXPECT_FALSE(r.aviso.isEmpty());
            }
        }
    }
    // The same authorisation read again (its protocol) is the one kept: nothing refused, nothing rewritten.
    for (const edoc::TabelaDocumento *t : {&edoc::DocumentoNFe, &edoc::DocumentoCTe, &edoc::DocumentoMDFe}) {
        SCOPED_TRACE(t->nome);
        documento(*t, 92, QStringLiteral("A"));
        const edoc::ResultadoSituacao r =
            edoc::GravaSituacao(c(), *t, 92, S::Autorizada, QStringLiteral("NUMERO_PROTOCOLO = :N"), db::Params{}.set(QStringLiteral("N"), QStringLiteral("P-92")));
        EXPECT_TRUE(r.gravada);
        EXPECT_TRUE(r.aviso.isEmpty());
        EXPECT_EQ(coluna(*t, 92, QStringLiteral("NUMERO_PROTOCOLO")), QStringLiteral("P-92"));
    }
    // The message names the document, where it stays and the change refused.
    documento(edoc::DocumentoMDFe, 90, QStringLiteral("A"));
    EXPECT_EQ(edoc::GravaSituacao(c(), edoc::DocumentoMDFe, 90, S::Digitacao).aviso,
              QString::fromUtf8("MDF-e 90 permanece em Autorizada (A): a mudança para Digitação (D) não é permitida."));
    EXPECT_EQ(edoc::GravaSituacao(c(), edoc::DocumentoNFe, 91, S::Autorizada).aviso,
              QString::fromUtf8("NF-e 91: documento não encontrado; a situação Autorizada não foi gravada."));
    // An MDF-e is closed from authorised only; the coupon issued at the point of sale ("I") is being keyed in.
    documento(edoc::DocumentoMDFe, 92, QStringLiteral("A"));
    EXPECT_TRUE(edoc::GravaSituacao(c(), edoc::DocumentoMDFe, 92, S::Encerrada).gravada);
    EXPECT_FALSE(edoc::GravaSituacao(c(), edoc::DocumentoMDFe, 92, S::Autorizada).gravada);
    documento(edoc::DocumentoNFCe, 93, QStringLiteral("I"));
    EXPECT_TRUE(edoc::GravaSituacao(c(), edoc::DocumentoNFCe, 93, S::NaoTransmitida).gravada);
    EXPECT_EQ(situacao(edoc::DocumentoNFCe, 93), QStringLiteral("B"));
    documento(edoc::DocumentoNFe, 94, QStringLiteral("I"));
    EXPECT_FALSE(edoc::GravaSituacao(c(), edoc::DocumentoNFe, 94, S::Processamento).gravada);
}

// The send takes the document only while it is as the selection showed it; the console's own hold (a
// cancellation at the authority) may set an authorised one in processing, a final one never.
TEST_F(GravacaoSituacao, TheSendReservesWhatTheSelectionShowedAndTheHoldTakesAnAuthorisedDocument)
{
    const struct
    {
        const char *nome;
        const char *agora;
        const char *lida;
        bool gravada;
    } casos[] = {
        {"as shown", "D", "D", true},
        {"sent again while in processing", "P", "P", true},
        {"any the table allows", "D", "", true},
        {"taken by another console", "P", "D", false},
        {"authorised meanwhile", "A", "D", false},
        {"authorised, whatever the selection", "A", "", false},
        {"rejected meanwhile, shown in processing", "D", "P", false},
        {"the coupon of the point of sale", "I", "I", true},
        {"a letter the table does not know", "D", "Q", false},
    };
    int id = 0;
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        const edoc::TabelaDocumento &t = QByteArray(k.agora) == "I" ? edoc::DocumentoNFCe : edoc::DocumentoNFe;
        documento(t, ++id, QString::fromLatin1(k.agora));
        const edoc::ResultadoSituacao r =
            edoc::ReservaParaEnvio(c(), t, id, QString::fromLatin1(k.lida), QStringLiteral("NUMERO_PROTOCOLO = :N"), db::Params{}.set(QStringLiteral("N"), QString()));
        EXPECT_EQ(r.gravada, k.gravada);
        EXPECT_EQ(situacao(t, id), k.gravada ? QStringLiteral("P") : QString::fromLatin1(k.agora));
        EXPECT_EQ(r.aviso.isEmpty(), k.gravada);
    }
    documento(edoc::DocumentoNFe, 50, QStringLiteral("P"));
    EXPECT_EQ(edoc::ReservaParaEnvio(c(), edoc::DocumentoNFe, 50, QStringLiteral("D")).aviso,
              QString::fromUtf8("NF-e 50: a situação mudou para Processamento (P) desde a seleção, talvez por outro usuário; o envio não foi feito."));

    for (const char *de : {"A", "D", "P"}) {
        documento(edoc::DocumentoCTe, 60, QString::fromLatin1(de));
        EXPECT_TRUE(edoc::RetemEmProcessamento(c(), edoc::DocumentoCTe, 60).gravada) << de;
        EXPECT_EQ(situacao(edoc::DocumentoCTe, 60), QStringLiteral("P")) << de;
    }
    for (const char *de : {"C", "G", "E"}) {
        documento(edoc::DocumentoMDFe, 61, QString::fromLatin1(de));
        EXPECT_FALSE(edoc::RetemEmProcessamento(c(), edoc::DocumentoMDFe, 61).gravada) << de;
        EXPECT_EQ(situacao(edoc::DocumentoMDFe, 61), QString::fromLatin1(de)) << de;
    }
}

// Two sessions reserving one NF-e shown in typing at the same moment, round after round: exactly one takes it.
TEST_F(GravacaoSituacao, OfTwoSessionsReservingOneDocumentAtOnceExactlyOneTakesIt)
{
    constexpr int kRodadas = 30;
    int umaSo = 0;
    for (int rodada = 0; rodada < kRodadas; ++rodada) {
        documento(edoc::DocumentoNFe, 7, QStringLiteral("D"));
        std::atomic<int> prontas{0};
        bool ganhou[2] = {false, false};
        // Each console on a session of its own, opened in its thread; both reserve once both are open.
        const auto console = [&](int k) {
            auto sessao = test::openAgain(banco.settings);
            ++prontas;
            while (prontas.load() < 2)
                std::this_thread::yield();
            ganhou[k] = edoc::ReservaParaEnvio(*sessao, edoc::DocumentoNFe, 7, QStringLiteral("D")).gravada;
        };
        std::thread a(console, 0), b(console, 1);
        a.join();
        b.join();
        umaSo += ganhou[0] != ganhou[1] ? 1 : 0;
        EXPECT_EQ(situacao(edoc::DocumentoNFe, 7), QStringLiteral("P"));
    }
    EXPECT_EQ(umaSo, kRodadas);
}

} // namespace gravacao_situacao
