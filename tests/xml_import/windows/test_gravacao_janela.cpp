#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "tests/xml_import/windows/GravacaoJanelaFixture.h"

#include <gtest/gtest.h>

#include <QLineEdit>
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
    EXPECT_TRUE(entry_invoice::vImportadoComInconsistencia);
    EXPECT_FALSE(janela->isVisible());
}

} // namespace
