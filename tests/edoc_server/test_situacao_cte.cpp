#include "edoc_manager/core/ClienteManager.h"
#include "edoc_server/core/SituacaoCTe.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QUrl>

using namespace korva;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

// Used both to build the access key and as the CNPJ parameter of the cancel request, so the two
// agree.
const QString kCnpj = QStringLiteral("11222333000181");

// CT-e 31 of company 1 on a fresh database, and the document manager holding it.
class SituacaoCTe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, CHAVE_ACESSO) "
                                   "VALUES (31, 1, '789', '1', 'D', :C)"),
                    db::Params{{QStringLiteral("C"), chave}});
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        test::configuraClienteTeste(cliente, standin.porta(), QStringLiteral("12345678000195"));
    }
    db::Connection &c() { return *banco.connection; }
    // The column name is spliced into the text because SQL cannot bind identifiers; callers pass
    // only literals.
    QVariant coluna(const char *nome)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE WHERE ID_CTE = 31").arg(QLatin1String(nome)));
    }
    // Counts the rows recorded for this CT-e under one situation letter, which is how the tests
    // tell whether the ERP's cancellation ran, and how many times.
    int pacote(const char *letra)
    {
        return c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO_ERP WHERE ID_CTE = 31 AND SITUACAO = :S"),
                          db::Params{{QStringLiteral("S"), QString::fromLatin1(letra)}})
            .toInt();
    }
    // The server cancels the CT-e it holds.
    void cancelaNoServidor()
    {
        standin.adicionaDocumento(chave);
        // The justification is percent-encoded because it travels in an &-separated parameter
        // string and holds spaces and a non-ASCII letter: "ç" goes as %C3%A7.
        const QString r = cliente.post(QStringLiteral("cte/cancela"),
                                       {QStringLiteral("ChaveNota=") + chave + QStringLiteral("&Justificativa=") +
                                            QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Frete lançado em duplicidade"))) +
                                            QStringLiteral("&fuso=-03:00"),
                                        QStringLiteral("CNPJ=") + kCnpj, QStringLiteral("Grupo=G1")});
        ASSERT_TRUE(r.contains(QStringLiteral("|135|"))) << r.toStdString();
    }

    // Series 1 and number 789 match the row inserted in SetUp().
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), kCnpj, QStringLiteral("57"), 1,
                                                                   789, 1, 3344556);
    test::FreshDatabase banco;
    GerenciadorDocumentosStandin standin;
    edoc_manager::ClienteManager cliente;
};

TEST_F(SituacaoCTe, SendingAndTypingSituations)
{
    edoc_server::setarSituacaoCTeProcessamento(c(), 31);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_EQ(coluna("USUARIO_TRANSMISSAO").toString().toUpper(), c().user().toUpper());
    // Moves the column away from 1 first, so that the 1 expected below can only come from the
    // call.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET FORMA_EMISSAO = 5 WHERE ID_CTE = 31"));
    edoc_server::setarSituacaoCTeDigitacao(c(), 31);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(coluna("FORMA_EMISSAO").toInt(), 1);
}

TEST_F(SituacaoCTe, OnlyAnAuthorisedAnswerAuthorises)
{
    edoc::TRetornoManager r;
    r.id_documento = 31;
    r.situacao = QStringLiteral("P");
    r.protocolo = QStringLiteral("135260000000001");
    // Day 17 cannot be a month, so a parser that swapped day and month could not produce the
    // expected date.
    r.dataAutorizacao = QStringLiteral("17/12/2026 10:15:30");
    edoc_server::setarSituacaoCTeAutorizada(c(), r);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D")) << "an answer in P changes nothing";
    EXPECT_TRUE(coluna("NUMERO_PROTOCOLO").isNull());
    r.situacao = QStringLiteral("A");
    edoc_server::setarSituacaoCTeAutorizada(c(), r);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO").toString(), QStringLiteral("135260000000001"));
    EXPECT_EQ(coluna("DATA_AUTORIZACAO").toDateTime(), QDateTime(QDate(2026, 12, 17), QTime(10, 15, 30)));
}

TEST_F(SituacaoCTe, ADeniedCteGoesThroughTheErpsCancellation)
{
    edoc_server::setarSituacaoCTeDenegado(c(), 31);
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("G"));
    EXPECT_EQ(pacote("G"), 1);
}

TEST_F(SituacaoCTe, ACancellationFoundByAResolveAlsoRunsThePackage)
{
    cancelaNoServidor();
    // N has to come first: rows counted by pacote() are not cleared between passes, so after N the
    // count is still 0 and after R it is 1. In the reverse order N would find the row left by R.
    for (const char *tipo : {"N", "R"}) {
        SCOPED_TRACE(tipo);
        // Puts the row back to authorised with no cancellation data, so the second pass cannot
        // succeed on values written by the first.
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', XML_CANCELAMENTO = NULL, DATA_CANCELAMENTO = NULL WHERE ID_CTE = 31"));
        edoc_server::setarSituacaoCTeCancelado(c(), cliente, 31, chave, QString::fromLatin1(tipo));
        EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("C"));
        EXPECT_TRUE(coluna("DATA_CANCELAMENTO").toDateTime().isValid());
        const QString xml = coluna("XML_CANCELAMENTO").toString();
        EXPECT_TRUE(xml.endsWith(QStringLiteral("</procEventoCTe>"))) << xml.toStdString();
        EXPECT_EQ(pacote("C"), QLatin1String(tipo) == QLatin1String("R") ? 1 : 0);
    }
}

// The ERP's package failing: the CT-e keeps its situation, never C or G without the reversal that goes with it.
TEST_F(SituacaoCTe, APackageThatFailsLeavesTheCteAsItWas)
{
    cancelaNoServidor();
    // Starting from P makes an unchanged row distinguishable from C, G and the fixture's initial
    // D.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 31"));
    // Without this table the ERP step fails, although the server does hold the cancellation.
    c().execute(QStringLiteral("DROP TABLE KORVA_FIS.CTE_CANCELAMENTO_ERP"));
    try {
        edoc_server::setarSituacaoCTeCancelado(c(), cliente, 31, chave, QStringLiteral("R"));
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        // Only the prefix up to the carriage return is compared, since what follows depends on the
        // underlying database error.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Problemas ao setar a CTe Cancelado\r"))) << e.message().toStdString();
    }
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
    EXPECT_TRUE(coluna("DATA_CANCELAMENTO").isNull());
    try {
        edoc_server::setarSituacaoCTeDenegado(c(), 31);
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Problemas ao setar a CTe para Denegada\r"))) << e.message().toStdString();
    }
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("P"));
    // Both failed calls must have closed whatever transaction they opened, or later work on this
    // connection would join it.
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(SituacaoCTe, ACancellationTheServerDoesNotHoldIsRefusedAndNothingChanges)
{
    try {
        edoc_server::setarSituacaoCTeCancelado(c(), cliente, 31, chave, QStringLiteral("R"));
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Problemas ao setar a CTe Cancelado\rO Manager eDoc não encontrou o CT-e de chave %1.").arg(chave));
    }
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(pacote("C"), 0);
}

TEST_F(SituacaoCTe, TheCancellationAnswerIsRecordedOnlyWhenAccepted)
{
    // The caller opens the transaction here, and the rollback further down must undo everything
    // the function wrote.
    c().startTransaction();
    // The answer is split on the separator into protocol, status and message:
    // "135260000000099|135|Evento..." gives status 135, and its first field is stored as the
    // cancellation protocol.
    const auto r = edoc_server::validaRetornoCancelamentoCTe(c(), QStringLiteral("135260000000099|135|Evento registrado e vinculado a CT-e"), 31,
                                                             QStringLiteral("|"), QStringLiteral("Frete lançado em duplicidade"));
    EXPECT_EQ(r.status, QStringLiteral("135"));
    EXPECT_EQ(r.mensagem, QStringLiteral("Evento registrado e vinculado a CT-e"));
    EXPECT_EQ(coluna("NUMERO_PROTOCOLO_CANCELAMENTO").toString(), QStringLiteral("135260000000099"));
    EXPECT_EQ(coluna("JUSTIFICATIVA_CANCELAMENTO").toString(), QStringLiteral("Frete lançado em duplicidade"));
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("C"));
    c().rollback();
    EXPECT_EQ(coluna("SITUACAO").toString(), QStringLiteral("D")) << "the caller's transaction decides";

    try {
        // A refusal arrives with an empty protocol field, as in "|218|Rejeicao...", and its third
        // field becomes the whole error message, with no prefix added.
        edoc_server::validaRetornoCancelamentoCTe(c(), QStringLiteral("|218|Rejeicao: CT-e ja esta cancelado na base de dados da SEFAZ"), 31,
                                                  QStringLiteral("|"), QStringLiteral("Frete lançado em duplicidade"));
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Rejeicao: CT-e ja esta cancelado na base de dados da SEFAZ"));
    }
    // The rollback had already cleared the protocol, so a null here shows the refused answer
    // stored none.
    EXPECT_TRUE(coluna("NUMERO_PROTOCOLO_CANCELAMENTO").isNull());
}

} // namespace
