/*
 * Opens a title of origin "C" in the detail window with the academic setting on and checks that F3
 * in the document edit writes the enrolment chosen into DOCUMENTO. The look-up is replaced by a
 * lambda that answers 5003 and notes whether its SQL was restricted to company 1.
 */
#include "tests/payables/windows/JanelasFixture.h"

#include "platform/dataset/Field.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

using TituloAcademicoJanelas = test::JanelasFixture;

TEST_F(TituloAcademicoJanelas, TheEnrolmentChosenIsTheDocumentOfTheTitle)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_ACADEMICO = 1"));
    titulo(61, QStringLiteral("AC-1"), 300, test::kHoje.addDays(8), QStringLiteral("C"));
    dataset::Query &q = abre(61);
    detalhe->AtivaOuDesativa = true;
    q.Edit();
    QList<int> empresas;
    detalhe->abrePesquisa = [&](const DefinicaoPesquisa &d) -> QVariant {
        // The space after the 1 is part of the match, so a filter on company 10 would count as 0.
        empresas << (d.sql.contains(QLatin1String("C.CODIGO_EMPRESA = 1 ")) ? 1 : 0);
        return 5003;
    };
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_FALSE(detalhe->b_Matricula->isHidden());
            // The enrolment's edit comes with its caption.
            auto *legenda = detalhe->findChild<QLabel *>(QStringLiteral("Label_dbdtDocumento"));
            EXPECT_TRUE(legenda && !legenda->isHidden());
            EXPECT_FALSE(detalhe->dbdtDocumento->isHidden());
            QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
            QCoreApplication::sendEvent(detalhe->dbdtDocumento, &f3);
            EXPECT_EQ(q.FieldByName(QStringLiteral("DOCUMENTO")).AsString(), QStringLiteral("5003"));
            // F3 waits for the button.
            detalhe->b_Matricula->setEnabled(false);
            // If this second F3 reached the look-up, empresas would hold two entries and differ
            // from {1}.
            QCoreApplication::sendEvent(detalhe->dbdtDocumento, &f3);
            // Cancelled before the close, which would otherwise find changes to ask about.
            q.Cancel();
            detalhe->close();
        },
        &vistas);
    detalhe->ShowModal();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(empresas, QList<int>{1});
}

} // namespace
