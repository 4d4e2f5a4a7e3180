// The items subsystem's dialogs as the loaded module hands them to the entry-invoice windows: the detail
// window keeps the related-documents and attachments dialogs, and the print options of the list window
// pass the chosen rural property on to the customer print routines.
#include "tests/shell/ModuleFixture.h"

#include "customer_layouts/core/LinhaJanela.h"
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Application.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "shell/DetailDialogs.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

class DetailDialogsTest : public test::ModuleFixture
{
protected:
    void SetUp() override
    {
        ModuleFixture::SetUp();
        DBSync(nullptr, host, nullptr);
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        ASSERT_NE(F_Nota_Entrada_Novo, nullptr);
    }
    void TearDown() override
    {
        customer_layouts::SetPropriedadeRuralEscolhida(0);
        ModuleFixture::TearDown();
    }
};

TEST_F(DetailDialogsTest, TheDetailWindowKeepsTheItemsDialogs)
{
    TF_Nota_Entrada_Detalhe_Novo *detalhe = F_Nota_Entrada_Novo->DetalheNota;
    ASSERT_NE(detalhe, nullptr);
    const auto janelas = [](const char *nome) {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += w->objectName() == QLatin1String(nome);
        return n;
    };
    // The divergence list, whose creation lets the pending events run, is there with the window; the item
    // window only once the detail window asks for it, and then the same each time.
    EXPECT_EQ(janelas("F_Consulta_Divergencia_Detalhe_Novo"), 1);
    EXPECT_EQ(janelas("F_Nota_Entrada_Detalhe_Item_Novo"), 0);
    QDialog *item = detalhe->dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Item_Novo"));
    ASSERT_NE(qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(item), nullptr);
    EXPECT_EQ(detalhe->dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Item_Novo")), item);
    EXPECT_EQ(janelas("F_Nota_Entrada_Detalhe_Item_Novo"), 1);
    EXPECT_EQ(detalhe->dialogo(QStringLiteral("TF_Nota_Entrada_Novo")), nullptr) << "not one of its dialogs";
    QDialog *documentos = detalhe->dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Documentos_Novo"));
    QDialog *anexos = detalhe->dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Anexos_Novo"));
    ASSERT_NE(qobject_cast<items::TF_Nota_Entrada_Detalhe_Documentos_Novo *>(documentos), nullptr);
    ASSERT_NE(qobject_cast<items::TF_Nota_Entrada_Detalhe_Anexos_Novo *>(anexos), nullptr);
    EXPECT_EQ(documentos->windowTitle(), QStringLiteral("Detalhes Documentos Relacionados"));
    EXPECT_EQ(anexos->windowTitle(), QStringLiteral("Detalhes Anexos"));
    // Never shown by being asked for.
    EXPECT_FALSE(documentos->isVisible());
    const DialogosNotaEntrada &d = dialogosNotaEntrada();
    EXPECT_TRUE(d.opcoesImpressao && d.reciboNota && d.relatorioNotaUnica);
}

TEST_F(DetailDialogsTest, ThePrintOptionsHandTheChosenPropertyOnAndCancelClearsIt)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (900, 'Açougue Central')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO) VALUES (40, 'Fazenda Boa Vista')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, CODIGO_CLIENTE) "
                                 "VALUES (100, 1, 5001, 'A', 900)"));
    dataset::Query nota;
    nota.SQL().SetText(QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.CODIGO_CLIENTE, CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, N.ID_PROPRIEDADE_RURAL, "
                                      "N.SEQUENCIAL_TRANSPORTADORA FROM KORVA_MAT.NOTA_ENTRADA N "
                                      "LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = N.CODIGO_CLIENTE WHERE N.SEQUENCIAL_NOTA_ENTRADA = 100"));
    dataset::UpdateSQL gravacao;
    gravacao.ModifySQL().SetText(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = :CODIGO_CLIENTE, ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL, "
                                                "SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA"));
    nota.SetUpdateObject(&gravacao);
    nota.SetCachedUpdates(true);
    nota.Open();
    const auto responde = [](bool ok) {
        test::onModal([ok](QWidget *w) {
            if (auto *d = qobject_cast<items::TF_Nota_Entrada_Impressao *>(w)) {
                d->Edit_Propriedade->setText(QStringLiteral("40"));
                core::Guarded([&] { ok ? d->B_OKClick() : d->B_CancelaClick(); });
            }
        });
    };
    // Method C shows the property row; without a configured method it is hidden and never chosen.
    host->execute(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CALCULO_FATURAMENTO) VALUES ('METODO_C')"));
    customer_layouts::SetPropriedadeRuralEscolhida(77);
    responde(false);
    EXPECT_FALSE(shell::opcoesImpressaoNota(nullptr, nota));
    EXPECT_EQ(customer_layouts::propriedadeRuralEscolhida(), 0);
    responde(true);
    EXPECT_TRUE(shell::opcoesImpressaoNota(nullptr, nota));
    EXPECT_EQ(customer_layouts::propriedadeRuralEscolhida(), 40);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT ID_PROPRIEDADE_RURAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 100")).toInt(), 40);
    EXPECT_EQ(messages(), QStringList());
    // Another owner than the list window is refused by the list's hook.
    EXPECT_THROW(dialogosNotaEntrada().opcoesImpressao(nullptr), core::Exception);
}

} // namespace
