#include "tests/payables/windows/JanelasFixture.h"

#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

using namespace korva::payables;
using namespace korva;

namespace {

// Title 52 (1000, no distribution yet), commitment 42 of company 1 through the user's cost object 900,
// and the accounting history 77.
class LinhaRateioJanelas : public test::JanelasFixture
{
protected:
    void SetUp() override
    {
        JanelasFixture::SetUp();
        titulo(52, QStringLiteral("R-52"), 1000, test::kHoje.addDays(4));
        exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, TIPO) VALUES (1, 'D')"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                            "VALUES (42, 'Manutenção', 1, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES (900, 'Abate', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (900, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_EMPRESA, CODIGO_OBJETO_CUSTO, CONTA) VALUES (42, 1, 900, '42')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES (5, 77, 'Pagamento de frete')"));
        exec(QStringLiteral("UPDATE KORVA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_DISTRIB_FIN = 1"));
        abre(52);
        detalhe->AtivaOuDesativa = true;
        detalhe->abreRateio();
        // The look-ups answered by what they list: the statement decides the answer.
        detalhe->abrePesquisa = [this](const DefinicaoPesquisa &d) -> QVariant {
            pedidos << d.sql;
            if (d.sql.contains(QLatin1String("KORVA_FIS.HISTORICO")))
                return 77;
            if (d.sql.contains(QStringLiteral("\"Código Empenho\"")))
                return 42;
            return 900;
        };
    }
    static void f3(QWidget *campo)
    {
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tecla);
    }
    QStringList pedidos;
};

TEST_F(LinhaRateioJanelas, TheLookUpsFillTheLineAndTheHistoryIsStoredWithIt)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$_visualiza_historico_titulo_pagar', 1)"));
    TF_Titulo_Pagar_Detalhe_Custo *linha = detalhe->F_Titulo_Pagar_Detalhe_Custo;
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            dataset::Query &custo = *detalhe->Q_Custo_Titulo_Pagar;
            EXPECT_FALSE(linha->pnlHistorico->isHidden());
            linha->b_Empenho->click();
            EXPECT_EQ(custo.FieldByName(QStringLiteral("CODIGO_EMPENHO")).AsInteger(), 42);
            EXPECT_EQ(custo.FieldByName(QStringLiteral("DESCRICAO_EMPENHO")).AsString(), QStringLiteral("(42) Manutenção"));
            f3(linha->DBEdit2);
            EXPECT_EQ(custo.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).AsInteger(), 900);
            EXPECT_EQ(custo.FieldByName(QStringLiteral("DESCRICAO_OBJETO_CUSTO")).AsString(), QStringLiteral("Abate"));
            f3(linha->DBEdit4);
            EXPECT_EQ(custo.FieldByName(QStringLiteral("CODIGO_HISTORICO")).AsInteger(), 77);
            EXPECT_EQ(custo.FieldByName(QStringLiteral("DESCRICAO_HISTORICO")).AsString(), QStringLiteral("Pagamento de frete"));
            EXPECT_EQ(linha->lblDescricaoHistorico->text(), QStringLiteral("Pagamento de frete"));
            clearMessages();
            linha->B_Grava->click();
            EXPECT_EQ(mostrados(), QStringList{});
            if (linha->isVisible()) {
                custo.Cancel();
                linha->close();
            }
        },
        &vistas);
    detalhe->Adiciona1Click();
    EXPECT_EQ(vistas, 1);
    ASSERT_EQ(pedidos.size(), 3);
    EXPECT_TRUE(pedidos[0].contains(QLatin1String("EC.CODIGO_EMPRESA = 1 ")));
    EXPECT_TRUE(pedidos[1].contains(QLatin1String("EC.CODIGO_EMPENHO = 42 AND")));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT ID_HISTORICO FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 52")).toInt(), 5);
    // The totals were read again when the line's dialog closed.
    EXPECT_DOUBLE_EQ(detalhe->Q_Total_Custo->FieldByName(QStringLiteral("VALOR_DISTRIBUIDO")).AsFloat(), 1000);
}

TEST_F(LinhaRateioJanelas, TheHistoryPanelNeedsItsParameterAndAClosedInvoiceLocksTheLookUps)
{
    detalhe->v_nota_entrada_fechado = true;
    TF_Titulo_Pagar_Detalhe_Custo *linha = detalhe->F_Titulo_Pagar_Detalhe_Custo;
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_TRUE(linha->pnlHistorico->isHidden());
            for (QWidget *w : std::initializer_list<QWidget *>{linha->b_Empenho, linha->b_ObjetoCusto, linha->b_Historico, linha->DBEdit3})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            // F3 on the cost object does nothing while its button is disabled.
            f3(linha->DBEdit2);
            detalhe->Q_Custo_Titulo_Pagar->Cancel();
            linha->close();
        },
        &vistas);
    detalhe->Adiciona1Click();
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(pedidos.isEmpty());
}

// The distribution-table panel stands only with the unified chart; the table is looked up (also with F3),
// applied after the question, and nothing is added when the answer is No.
TEST_F(LinhaRateioJanelas, TheDistributionTableIsLookedUpAndAppliedAfterTheQuestion)
{
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (5, 'Abate e desossa')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, PERCENTUAL) "
                        "VALUES (1, 5, 42, 900, 60), (2, 5, 42, 900, 40)"));
    detalhe->abrePesquisa = [this](const DefinicaoPesquisa &d) -> QVariant {
        pedidos << d.sql;
        return 5;
    };
    const QString linhas = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 52");
    const QString pergunta = QStringLiteral("Deseja incluir a Distribuição Financeira com base na Tabela Abate e desossa?");
    bool visivelSemUnificado = true;
    test::onModal([&](QWidget *) {
        visivelSemUnificado = !detalhe->pnlTabelaRateio->isHidden();
        detalhe->close();
    });
    detalhe->ShowModal();
    EXPECT_FALSE(visivelSemUnificado);

    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
    test::onModal([&](QWidget *) {
        EXPECT_FALSE(detalhe->pnlTabelaRateio->isHidden());
        f3(detalhe->Edit2);
        EXPECT_EQ(detalhe->Edit2->text(), QStringLiteral("5"));
        EXPECT_EQ(detalhe->Label44->text(), QStringLiteral("Abate e desossa"));
        clearMessages();
        dialogs->answer(core::mrNo, pergunta);
        detalhe->SpeedButton5->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(c->scalar(linhas).toInt(), 0);
        dialogs->answer(core::mrYes, pergunta);
        detalhe->SpeedButton5->click();
        EXPECT_EQ(dialogs->pending(), 0);
        // 60 % and 40 % of 1000, read back into the tab.
        EXPECT_EQ(detalhe->Q_Custo_Titulo_Pagar->RecordCount(), 2);
        detalhe->close();
    });
    detalhe->ShowModal();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_TRUE(pedidos[0].contains(QLatin1String("KORVA_GER.TABELA_RATEIO")));
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT SUM(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 52")).toDouble(), 1000);
    EXPECT_DOUBLE_EQ(c->scalar(QStringLiteral("SELECT MIN(VALOR) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 52")).toDouble(), 400);
}

// The checks of a line the detail window hands the core are filled by the windows: the detail's unified chart
// (read at its showing), the line dialog's own (read at the dialog's) and the dialog's account check, which
// gives a ledger account with a single cost object that object. The line is typed without leaving its edits
// (the account's exit would run the dialog's check by itself): only the save's check sees it.
//   46 (expenses) is a ledger account of company 1 with the user's object 900 alone, and no commitment link;
//   45 (expenses) has no ledger account.
TEST_F(LinhaRateioJanelas, TheLineCheckSeesTheUnifiedChartAndTheDialogsAccountCheck)
{
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
                        "VALUES (45, 'Sem conta', 1, 1, 1), (46, 'Energia', 1, 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, POSSUI_CENTRO_CUSTO) VALUES (5046, 1, '46', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (5046, 900)"));
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
    const struct
    {
        const char *nome;
        QVariant conta, objeto;
        const char *mensagem; // "" when the line is stored
        QVariant objetoGravado;
    } casos[] = {
        // Without the detail's unified chart the account would be looked for among the commitments' links.
        {"a ledger account with its object", 46, 900, "", 900},
        // Only the dialog's view of the chart asks for a ledger account visible to the financial module.
        {"an account without a ledger account", 45, QVariant(),
         "error:Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de Plano de Contas! ", QVariant()},
        // The dialog's account check fills the single object; without it the empty object is refused.
        {"the single object left empty", 46, QVariant(), "", 900},
    };
    TF_Titulo_Pagar_Detalhe_Custo *dialogo = detalhe->F_Titulo_Pagar_Detalhe_Custo;
    const QString gravado = QStringLiteral("SELECT CODIGO_OBJETO_CUSTO FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 52");
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        exec(QStringLiteral("DELETE FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 52"));
        QStringList mostradosNaGravacao;
        int vistas = 0;
        test::onModal([&](QWidget *) {
            test::onModal(
                [&](QWidget *) {
                    dataset::Query &custo = *detalhe->Q_Custo_Titulo_Pagar;
                    custo.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(caso.conta);
                    custo.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(caso.objeto);
                    dialogo->DBEdit1->setFocus();
                    clearMessages();
                    dialogo->B_Grava->click();
                    mostradosNaGravacao = mostrados();
                    if (dialogo->isVisible()) {
                        custo.Cancel();
                        dialogo->close();
                    }
                },
                &vistas);
            detalhe->Adiciona1Click();
            detalhe->close();
        });
        detalhe->ShowModal();
        EXPECT_EQ(vistas, 1);
        EXPECT_EQ(mostradosNaGravacao.join(QLatin1Char('|')), QString::fromUtf8(caso.mensagem));
        const QVariant objeto = c->scalar(gravado);
        if (caso.objetoGravado.isNull()) {
            EXPECT_TRUE(objeto.isNull()) << objeto.toString().toStdString();
        } else {
            EXPECT_EQ(objeto.toInt(), caso.objetoGravado.toInt());
        }
    }
}

} // namespace
