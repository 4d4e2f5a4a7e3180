// The two dialogs a manager opens before a print, offscreen: the number of the pre-printed invoice and the
// choice of receipts.

#include "fiscal_services/core/ConfirmacaoImpressao.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
#include "platform/core/Messages.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using namespace korva;
using namespace korva::fiscal_services;

namespace {

std::unique_ptr<core::DialogScript> roteiro()
{
    return std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
}

} // namespace

TEST(ConfirmacaoImpressao, NumeroDaNotaDigitado)
{
    struct Caso
    {
        const char *nome;
        QString digitado;
        std::optional<QString> mensagem; // none: the dialog closes with OK
        bool focoNoEdit = false;
    };
    const Caso casos[] = {
        {"o número esperado", QStringLiteral("1532"), std::nullopt},
        {"com espaços", QStringLiteral(" 1532 "), std::nullopt},
        {"o seguinte", QStringLiteral("1533"),
         QStringLiteral("O Número de Documento informado (1533) não corresponde com a Sequencia correta de Numeração das Notas (1532). Por favor, verifique!")},
        {"o anterior", QStringLiteral("1531"),
         QStringLiteral("O Número de Documento informado (1531) não corresponde com a Sequencia correta de Numeração das Notas (1532). Por favor, verifique!")},
        {"vazio", QString(), QStringLiteral("É necessário informar o número da Nota!"), true},
        {"só espaços", QStringLiteral("   "), QStringLiteral("É necessário informar o número da Nota!"), true},
        {"não é número", QStringLiteral("15a2"), QStringLiteral("'15a2' não é um valor numérico válido")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto dialogos = roteiro();
        TF_eDocValidaNumeroNota dialogo;
        dialogo.v_numero_nota = 1532;
        dialogo.show();
        QApplication::processEvents();
        dialogo.Edit1->setText(c.digitado);
        if (c.mensagem)
            dialogos->answer(core::mrOk, *c.mensagem);
        dialogo.SpeedButton2->click();
        QApplication::processEvents();
        EXPECT_EQ(dialogos->pending(), 0);
        if (c.mensagem) {
            EXPECT_TRUE(dialogo.isVisible());
            EXPECT_NE(dialogo.result(), QDialog::Accepted);
            if (c.focoNoEdit) {
                EXPECT_EQ(QApplication::focusWidget(), dialogo.Edit1);
            }
        } else {
            EXPECT_FALSE(dialogo.isVisible());
            EXPECT_EQ(dialogo.result(), QDialog::Accepted);
        }
    }
}

TEST(ConfirmacaoImpressao, CancelarNaoConfirmaNumero)
{
    auto dialogos = roteiro();
    TF_eDocValidaNumeroNota dialogo;
    dialogo.v_numero_nota = 1532;
    dialogo.show();
    dialogo.Edit1->setText(QStringLiteral("1532"));
    dialogo.SpeedButton1->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_NE(dialogo.result(), QDialog::Accepted);
}

TEST(ConfirmacaoImpressao, EscolhaDosComprovantes)
{
    struct Caso
    {
        const char *nome;
        bool entrega, canhotos;
        bool visualiza; // the button: preview or print
        bool fecha;
    };
    const Caso casos[] = {
        {"os dois, imprimir", true, true, false, true},
        {"só a entrega, visualizar", true, false, true, true},
        {"só os canhotos, imprimir", false, true, false, true},
        {"nenhum, visualizar", false, false, true, false},
        {"nenhum, imprimir", false, false, false, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto dialogos = roteiro();
        TF_eDoc_Impressao_Comprovantes dialogo;
        dialogo.vVisualiza = true;
        dialogo.show();
        QApplication::processEvents();
        // Both are ticked when the dialog opens; showing it sets the choice to print.
        EXPECT_TRUE(dialogo.cbxComprovanteEntrega->isChecked());
        EXPECT_TRUE(dialogo.cbxRelacaoCanhotos->isChecked());
        EXPECT_FALSE(dialogo.vVisualiza);
        dialogo.cbxComprovanteEntrega->setChecked(c.entrega);
        dialogo.cbxRelacaoCanhotos->setChecked(c.canhotos);
        if (!c.fecha)
            dialogos->answer(core::mrOk, QStringLiteral("Não foi selecionado uma opção para impressão!"));
        (c.visualiza ? dialogo.B_Visualiza : dialogo.B_Imprime)->click();
        QApplication::processEvents();
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_EQ(dialogo.isVisible(), !c.fecha);
        if (c.fecha) {
            EXPECT_EQ(dialogo.result(), QDialog::Accepted);
            EXPECT_EQ(dialogo.vVisualiza, c.visualiza);
        }
    }
}

TEST(ConfirmacaoImpressao, SairDosComprovantesNaoImprime)
{
    auto dialogos = roteiro();
    TF_eDoc_Impressao_Comprovantes dialogo;
    dialogo.show();
    dialogo.B_Sair->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialogo.isVisible());
    EXPECT_EQ(dialogo.result(), QDialog::Rejected);
}

TEST(ConfirmacaoImpressao, JanelasSemFalhasDeLeiaute)
{
    TF_eDocValidaNumeroNota numero;
    numero.show();
    TF_eDoc_Impressao_Comprovantes comprovantes;
    comprovantes.show();
    QApplication::processEvents();
    EXPECT_EQ(korva::test::windowFaults(&numero), QStringList());
    EXPECT_EQ(korva::test::windowFaults(&comprovantes), QStringList());
    korva::test::keepShot(&numero, QStringLiteral("valida-numero.png"));
    korva::test::keepShot(&comprovantes, QStringLiteral("comprovantes.png"));
}

// What the clerk reads on the two dialogs.
TEST(ConfirmacaoImpressao, TextosDasJanelas)
{
    TF_eDocValidaNumeroNota numero;
    TF_eDoc_Impressao_Comprovantes comprovantes;
    const struct
    {
        const char *nome;
        QString lido;
        const char *esperado;
    } textos[] = {
        {"título do número", numero.windowTitle(), "Formulário de Confirmação"},
        {"grupo do número", numero.GroupBox1->title(), "Informe o Número da Nota"},
        {"rótulo do número", numero.Label1->text(), "Número"},
        {"título dos comprovantes", comprovantes.windowTitle(), "Impressão Comprovantes"},
        {"botão imprimir", comprovantes.B_Imprime->text(), "Im&prime"},
        {"comprovante de entrega", comprovantes.cbxComprovanteEntrega->text(), "Comprovante de Entrega"},
        {"relação de canhotos", comprovantes.cbxRelacaoCanhotos->text(), "Relação de Canhotos"},
    };
    for (const auto &t : textos)
        EXPECT_EQ(t.lido, QString::fromUtf8(t.esperado)) << t.nome;
}
