// The sanitary certificate window's answers when nothing can be printed, offscreen.
#include "fiscal_services/core/CertificadoInspecao.h"
#include "fiscal_services/core/ImpressaoDuplicata.h"
#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "forms/kit/NumEdit.h"
#include "platform/core/Messages.h"
#include "tests/fiscal_services/CertificadoFixture.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimeEdit>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;
using test::Certificado;

namespace {

// No routine of the configured name is exported: the job opens and closes empty and the type's error
// dialog answers; without a type or without products nothing is printed.
TEST_F(Certificado, WithoutTheConfiguredRoutineTheErrorDialog)
{
    exec("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_CERTIFICADO_INSPECAO = ' ex_impressao_certificado_sanitario_dravend ', "
         "IMPRIME_GUIA_TRANSITO = 'ex_impressao_guia_transito_pelvrin'");
    if (c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        exec("INSERT INTO KORVA.CONFIG_KORVA (IMPRIME_CERTIFICADO_INSPECAO, IMPRIME_GUIA_TRANSITO) "
             "VALUES (' ex_impressao_certificado_sanitario_dravend ', 'ex_impressao_guia_transito_pelvrin')");
    exec("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE_CERTIFICADO, VIAS_CERTIFICADO, INFORMAR_NUMERO_SIF) VALUES (1, '2', 4, 0)");
    QTemporaryDir dir;
    TF_Rel_Nota_Avulsa_Certificado_Inspecao w;
    w.CodigoEmpresa = 1;
    w.SequencialNotaSaida = 500;
    w.NotaSaida = 4321;
    w.RDprint1.ArquivoSaida = dir.filePath(QStringLiteral("certificado.prn"));
    w.resize(w.sizeHint().expandedTo(w.size()));
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.edSerie->text(), QStringLiteral("2"));
    EXPECT_EQ(w.edGrau1->text(), QStringLiteral("0"));
    EXPECT_EQ(w.edVias->text(), QStringLiteral("4"));
    EXPECT_FALSE(w.EdtSif->isVisible());
    EXPECT_TRUE(w.EdtSif->text().isEmpty());
    EXPECT_TRUE(test::windowFaults(&w).isEmpty()) << test::windowFaults(&w).join(QLatin1Char('\n')).toStdString();
    if (const QByteArray shot = qgetenv("KORVA_SCREENSHOTS"); !shot.isEmpty())
        w.grab().save(QDir(QString::fromLocal8Bit(shot)).filePath(QStringLiteral("certificado_inspecao.png")));

    dialogs->answer(core::mrOk, QStringLiteral("Informe o tipo de Documento para imprimir!"));
    w.B_Imprime->click();
    EXPECT_FALSE(w.RDprint1.estado() == dotmatrix::TRDprint::Estado::Aberto);

    w.tipoDocumento->button(1)->setChecked(true);
    dialogs->answer(core::mrOk, QString::fromUtf8(ErroCertificadoNaoExecutado));
    w.B_Imprime->click();
    EXPECT_EQ(w.RDprint1.TamanhoQteLinhas, 64); // the trimmed name's page
    EXPECT_EQ(w.RDprint1.TamanhoQteColunas, 160);
    EXPECT_EQ(w.RDprint1.estado(), dotmatrix::TRDprint::Estado::Fechado);
    EXPECT_TRUE(w.RDprint1.documento().pages.empty() || w.RDprint1.documento().pages.front().textos.empty());

    w.tipoDocumento->button(0)->setChecked(true);
    dialogs->answer(core::mrOk, QString::fromUtf8(ErroGuiaNaoExecutada));
    w.B_Imprime->click();
    EXPECT_EQ(w.RDprint1.TamanhoQteLinhas, 51);

    w.SequencialNotaSaida = 501; // not issued: no products
    dialogs->answer(core::mrOk, QStringLiteral("Não há produtos para imprimir!"));
    w.B_Imprime->click();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(dialogs->texts().size(), 4);
}

} // namespace
