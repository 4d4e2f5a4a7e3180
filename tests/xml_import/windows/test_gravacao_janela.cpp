#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "tests/xml_import/windows/GravacaoJanelaFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>
#include <QPointer>

using namespace korva;
using namespace korva::xml_import;

namespace {

// "&Importar" of the import window over the fixture NF-e: the window reads its dates and category, the save
// runs on the model, and after the commit the window closes.
using GravacaoJanelaTest = test::GravacaoJanelaFixture;

TEST_F(GravacaoJanelaTest, ARefusedDateStopsSilentlyAndTheWindowStaysOpen)
{
    janela->edt_DataEmi->setText(QStringLiteral("21/03/2026")); // after today
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."));
    EXPECT_THROW(janela->B_GravaClick(), core::EAbort);
    EXPECT_EQ(d.shown().at(0).caption, QStringLiteral(".:: Informação ::."));
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(notas(), 0);
}

TEST_F(GravacaoJanelaTest, WithoutTheClosingActionTheInvoiceIsSavedReportedInconsistentAndTheWindowCloses)
{
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Importado com inconsistências!"));
    janela->B_GravaClick();
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(notas(), 1);
    // Not closed: the invoice stays open, and no confirmation was sent for it.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QStringLiteral("A"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO")).toInt(), 0);
    // The run's flags are put back once it has ended.
    EXPECT_FALSE(entry_invoice::vImportadoComInconsistencia);
    EXPECT_FALSE(entry_invoice::vNotaImportadaXML);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GravacaoJanelaTest, TheSaveGetsTheTypedEntriesAndTheHandOverRunsUnderTheImportFlagBehindTheWaitPanel)
{
    struct Visto
    {
        double nota = 0;
        bool importada = false, painel = false;
    } fechamento, abertura;
    janela->servicosGravacao.fechaNota = [&](double nota) {
        fechamento = {nota, entry_invoice::vNotaImportadaXML, janela->pnlGerandoNota->isVisible()};
    };
    janela->servicosGravacao.abreNota = [&](double nota) {
        abertura = {nota, entry_invoice::vNotaImportadaXML, janela->pnlGerandoNota->isVisible()};
    };
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Dados Importados com sucesso."));
    // The confirmation is already recorded: nothing is sent.
    conn().execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '1')"),
                   db::Params{}.set(QStringLiteral("K"), janela->Modelo.nChaveAcesso));
    janela->B_GravaClick();
    EXPECT_EQ(d.pending(), 0);
    const db::ResultSet n = conn().query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, DATA_ENTRADA, DATA_EMISSAO, SEQUENCIAL_CATEGORIA_ENTRADA "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA"));
    ASSERT_EQ(n.rowCount(), 1);
    // The edits as typed: entry 10/03, issue 09/03, category 7.
    EXPECT_EQ(n.value(0, 1).toDate(), QDate(2026, 3, 10));
    EXPECT_EQ(n.value(0, 2).toDate(), QDate(2026, 3, 9));
    EXPECT_EQ(n.value(0, 3).toInt(), 7);
    const double nota = n.value(0, 0).toDouble();
    // The close runs behind "Aguarde, criando nota!" as an automatic import; the opening follows the panel.
    EXPECT_EQ(fechamento.nota, nota);
    EXPECT_TRUE(fechamento.importada);
    EXPECT_TRUE(fechamento.painel);
    EXPECT_EQ(abertura.nota, nota);
    EXPECT_TRUE(abertura.importada);
    EXPECT_FALSE(abertura.painel);
    EXPECT_FALSE(entry_invoice::vNotaImportadaXML);
    EXPECT_FALSE(entry_invoice::vImportadoComInconsistencia);
    EXPECT_FALSE(janela->isVisible());
}

TEST_F(GravacaoJanelaTest, AFailureAfterTheCommitSaysTheInvoiceIsSavedAndImportarIsNoLongerOffered)
{
    // The opening of the new invoice fails, after the commit (without the closing action the import is one
    // with inconsistencies, which is said first).
    janela->servicosGravacao.abreNota = [](double) { throw core::Error(QStringLiteral("janela de detalhe indisponível")); };
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::IDOK, QStringLiteral("Documento 4567 - Importado com inconsistências!"));
    try {
        janela->B_GravaClick();
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nota 4567 gravada, mas: janela de detalhe indisponível"));
    }
    EXPECT_EQ(notas(), 1);
    EXPECT_FALSE(janela->B_Grava->isEnabled());
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(GravacaoJanelaTest, AWindowCreatedInsideTheBatchKeepsTheBatchFlag)
{
    {
        const entry_invoice::GuardaFlag lote(entry_invoice::vImportacaoMultiCTe, true);
        QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> outra = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        EXPECT_TRUE(entry_invoice::vImportacaoMultiCTe);
        delete outra.data();
    }
    EXPECT_FALSE(entry_invoice::vImportacaoMultiCTe);
}

} // namespace
