/*
 * Runs the dialog that copies a bank's bar code type, with its field-map lines, to another bank,
 * and checks messages, dialog result and the rows left in the database. SetUp stores a source type
 * and points a new dialog at it; each test then fills in the destination and calls the dialog's
 * handlers directly, without showing it. What was copied is judged by counting rows per
 * destination bank.
 */
#include "tests/payables/core/BancoFixture.h"

#include "payables/windows/U_Copia_Config_Boleto.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

// Type 91 of bank 341 with two field-map lines, copied through the dialog.
class CopiaConfigBoleto : public test::BancoFixture
{
protected:
    void SetUp() override
    {
        BancoFixture::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (91, 341, 'Boleto Itaú', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                            "VALUES (91, 91, 1, 'Moeda', 'MOEDA', 4, 1, 0), (92, 91, 2, 'Nosso número', 'NOSSO_NUMERO', 23, 8, 0)"));
        dialogo = std::make_unique<TF_Copia_Config_Boleto>();
        dialogo->codigoBancoOrigem = 341;
        dialogo->idTipoCodBarOrigem = 91;
    }
    void TearDown() override
    {
        // Destroyed here and not with the test object, which would happen only after the base
        // fixture has been torn down.
        dialogo.reset();
        BancoFixture::TearDown();
    }
    int conta(const char *sql) { return c->scalar(QString::fromLatin1(sql)).toInt(); }

    std::unique_ptr<TF_Copia_Config_Boleto> dialogo;
};

TEST_F(CopiaConfigBoleto, AnUnknownDestinationKeepsTheDialogOpen)
{
    dialogo->edtBancoDestino->setText(QStringLiteral("999"));
    clearMessages();
    dialogo->B_OKClick();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Banco Destino informado (999) não encontrado !\nInforme um Banco válido!")});
    EXPECT_EQ(dialogo->result(), 0);
    // The one row is the source type from SetUp; a copy would make it two.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR"), 1);
}

TEST_F(CopiaConfigBoleto, TheChosenBankGetsTheTypeAndItsLines)
{
    QString sqlDaPesquisa;
    // Stands in for the search window: the SQL is captured for the checks below and 237 comes back
    // as the bank picked.
    dialogo->abrePesquisa = [&](const QString &sql, int resultado, bool palavra) {
        sqlDaPesquisa = sql;
        EXPECT_EQ(resultado, 2);
        EXPECT_TRUE(palavra);
        return QVariant(237);
    };
    dialogo->B_PesquisaBanco->click();
    EXPECT_TRUE(sqlDaPesquisa.contains(QStringLiteral(":wordsearch")));
    EXPECT_EQ(dialogo->edtBancoDestino->text(), QStringLiteral("237"));
    EXPECT_EQ(dialogo->lblNomeBancoDestino->text(), QStringLiteral("Bradesco"));
    clearMessages();
    dialogo->B_OKClick();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(dialogo->result(), QDialog::Accepted);
    // The source type has CODIGO_BARRA_PADRAO 1; its copy must arrive with 0.
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND CODIGO_BARRA_PADRAO = 0"), 1);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = 237"), 2);
}

TEST_F(CopiaConfigBoleto, LeavingTheDestinationShowsTheBankName)
{
    const struct
    {
        const char *digitado;
        const char *nome;
    } cases[] = {{"341", "Banco Itaú"}, {"1", ""}, {"0", ""}, {"", ""}};
    for (const auto &k : cases) {
        // A leftover name is planted first, so an empty label afterwards proves that the handler
        // cleared it.
        dialogo->lblNomeBancoDestino->setText(QStringLiteral("anterior"));
        dialogo->edtBancoDestino->setText(QString::fromLatin1(k.digitado));
        dialogo->edtBancoDestinoExit();
        EXPECT_EQ(dialogo->lblNomeBancoDestino->text(), QString::fromUtf8(k.nome)) << k.digitado;
    }
}

// A line that cannot be stored: the message, nothing of the copy stored, and the dialog closes.
TEST_F(CopiaConfigBoleto, AFailedCopyIsShownAndUndone)
{
    // Reading the sequence tells which keys come next. If it gives 100, the copied lines draw 101
    // and 102; the row planted below holds 102, so the first line goes in and the second collides,
    // leaving something to undo.
    const qint64 proximo = c->nextSequenceValue(QStringLiteral("KORVA_FIN.SQ_CONFIG_BOLETO"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
                        "VALUES (:S, 91, 9, 'MOEDA', 4, 1, 1)"),
         {{QStringLiteral("S"), proximo + 2}});
    dialogo->edtBancoDestino->setText(QStringLiteral("237"));
    clearMessages();
    dialogo->B_OKClick();
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("warning:Problemas ao Copiar Tipo. Processo Cancelado!\n\n")));
    // The result is Accepted as after a good copy, so only the message and the counts tell the two
    // apart.
    EXPECT_EQ(dialogo->result(), QDialog::Accepted);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237"), 0);
    EXPECT_EQ(conta("SELECT COUNT(*) FROM KORVA_FIN.CONFIG_BOLETO WHERE CODIGO_BANCO = 237"), 0);
}

} // namespace
