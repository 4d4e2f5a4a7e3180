#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "tests/xml_import/windows/GravacaoJanelaFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton> // before the look-up helper, which clicks the dialog's OK button

#include "tests/support/EscolhePesquisa.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::xml_import;

namespace {

// The import window's "Contrato Despesas" box over the fixture NF-e (supplier 701, entry 10/03/2026) with
// category 7 asking for an expense contract: contract 10 of the supplier with its open instalment C10-1
// (title 5001, 1,500.00 due 10/04/2026).
class ContratoJanelaTest : public test::GravacaoJanelaFixture
{
protected:
    void SetUp() override
    {
        GravacaoJanelaFixture::SetUp();
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (10, 'MANUTENCAO', 701)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, ID_CONTRATO, NUMERO_TITULO, DATA_VENCIMENTO, VALOR, "
                            "ORIGEM) VALUES (5001, 1, 10, 'C10-1', :V, 1500.00, 'T')"),
             db::Params{}.set(QStringLiteral("V"), QDateTime(QDate(2026, 4, 10), QTime(0, 0))));
        // The grid is the fixture's: the category is confirmed as a second one would be.
        janela->Modelo.old_Categoria = 7;
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        janela->edt_CategoriaEntradaExit();
        ASSERT_EQ(janela->Modelo.RxMemoryData.RecordCount(), 2);
    }
};

TEST_F(ContratoJanelaTest, TheContractAndItsInstalmentAreChosenThroughTheirLookUps)
{
    EXPECT_FALSE(janela->gbContratoDespesas->isHidden());
    EXPECT_FALSE(janela->edtParcela->isEnabled());
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    // F3 in the contract edit opens its look-up: only the supplier's contract with something pending.
    QStringList contratos;
    int vistas = 0;
    test::escolhePesquisa(QStringLiteral("10"), &contratos, &vistas);
    janela->edtContrato->setFocus();
    QTest::keyClick(janela->edtContrato, Qt::Key_F3);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(contratos, QStringList{QStringLiteral("10")});
    EXPECT_EQ(janela->edtContrato->text(), QStringLiteral("10"));
    EXPECT_EQ(janela->txtContrato->text(), QStringLiteral("MANUTENCAO"));
    // The instalment's look-up: the title's number, value and due date.
    QStringList parcelas;
    test::escolhePesquisa(QStringLiteral("5001"), &parcelas, &vistas);
    janela->btnParcela->click();
    EXPECT_EQ(vistas, 2);
    EXPECT_EQ(parcelas, QStringList{QStringLiteral("5001")});
    EXPECT_EQ(janela->edtParcela->text(), QStringLiteral("C10-1"));
    EXPECT_EQ(janela->txtValor->text(), QStringLiteral("1.500,00"));
    EXPECT_EQ(janela->edtDataVencimento->text(), QStringLiteral("10/04/2026"));
    EXPECT_DOUBLE_EQ(janela->Contrato.sequencialTitulo, 5001);
    // A category confirmed again empties the box.
    janela->edt_CategoriaEntradaExit();
    EXPECT_TRUE(janela->edtContrato->text().isEmpty());
    EXPECT_TRUE(janela->txtContrato->text().isEmpty());
    EXPECT_TRUE(janela->edtParcela->text().isEmpty());
    EXPECT_TRUE(janela->edtDataVencimento->text().isEmpty());
    EXPECT_DOUBLE_EQ(janela->Contrato.sequencialTitulo, 0);
}

TEST_F(ContratoJanelaTest, TheInstalmentLookUpWaitsForAContractAndTheDueDateForTheEntryDate)
{
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrOk, QStringLiteral("É necessário informar o contrato antes de pesquisar a parcela!"));
    janela->btnParcela->click();
    EXPECT_EQ(d.pending(), 0);
    // A due date before the entry date is refused as it is left; the same day passes.
    janela->edtDataVencimento->setText(QStringLiteral("09/03/2026"));
    d.answer(core::mrOk, QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato!"));
    EXPECT_THROW(janela->edtDataVencimentoExit(), core::EAbort);
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(janela->edtDataVencimento->text(), QStringLiteral("09/03/2026"));
    janela->edtDataVencimento->setText(QStringLiteral("10/03/2026"));
    janela->edtDataVencimentoExit();
}

TEST_F(ContratoJanelaTest, TheSaveAsksForTheContractAndAnInstalmentNotDueBeforeTheEntry)
{
    const struct
    {
        const char *titulo;
        QString contrato, vencimento, mensagem;
    } recusas[] = {
        {"no contract", QString(), QStringLiteral("10/04/2026"),
         QStringLiteral("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório.")},
        {"a contract of zero", QStringLiteral("0"), QStringLiteral("10/04/2026"),
         QStringLiteral("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório.")},
        {"due before the entry", QStringLiteral("10"), QStringLiteral("09/03/2026"),
         QStringLiteral("Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do contrato")},
    };
    for (const auto &c : recusas) {
        SCOPED_TRACE(c.titulo);
        janela->edtContrato->setText(c.contrato);
        janela->edtDataVencimento->setText(c.vencimento);
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        d.answer(core::IDOK, c.mensagem);
        EXPECT_THROW(janela->B_GravaClick(), core::EAbort);
        EXPECT_EQ(d.pending(), 0);
        EXPECT_EQ(notas(), 0);
    }
    // Due on the entry day itself: saved with the contract and the due date (not closed without the list).
    janela->edtContrato->setText(QStringLiteral("10"));
    janela->edtDataVencimento->setText(QStringLiteral("10/03/2026"));
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Importado com inconsistências!"));
    janela->B_GravaClick();
    EXPECT_EQ(d.pending(), 0);
    const db::ResultSet n = conn().query(QStringLiteral("SELECT ID_CONTRATO, VENCIMENTO_PARCELA FROM KORVA_MAT.NOTA_ENTRADA"));
    ASSERT_EQ(n.rowCount(), 1);
    EXPECT_EQ(n.value(0, 0).toInt(), 10);
    EXPECT_EQ(n.value(0, 1).toDate(), QDate(2026, 3, 10));
}

} // namespace
