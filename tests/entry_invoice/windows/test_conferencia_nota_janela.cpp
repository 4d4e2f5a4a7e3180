// The detail window's conference tab offscreen, on the backend under test: discharging divergences
// directly and through the workflow, the refusals that change no row, the lock the workflow row gives,
// sending for analysis and undoing it, the physical-reception grid's drawing, the payment protocol read
// back from its PDF and the item selection buttons.
#include "entry_invoice/core/ConferenciaNota.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/dialogs/U_Erro.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "forms/kit/ModuleApplication.h"
#include "items/windows/U_Consulta_Divergencia_Baixar.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/ResultSet.h"
#include "platform/reports/Report.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "standins/DemoData.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <optional>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Invoice 1002 (key 102, situation V, total 202.00) with two items and no titles, so the validation
// leaves it a warning only; invoice 1001 (key 101, situation A) has no item, so the validation gives it a
// mandatory divergence. Company 1 discharges directly unless a test says otherwise.
class ConferenciaJanelaTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        for (const char *sql : {
                 "INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA, VERSAO_CONTROLE_ESTOQUE) VALUES (1058, 1)",
                 "INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, FORMA_BAIXAR_DIVERGENCIA) VALUES (1, 0)",
                 "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, PERMITE_BAIXAR_DIVERGENCIA_NE) VALUES (1, 0)",
                 "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1, 'M1', 'Sebo', 'KG')",
                 "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (2, 'M2', 'Couro', 'KG')",
                 "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, "
                 "VALOR_TOTAL) VALUES (9001, 102, 'M1', 1, 10, 100)",
                 "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, "
                 "VALOR_TOTAL) VALUES (9002, 102, 'M2', 1, 5, 102)",
             })
            host->execute(QString::fromLatin1(sql));
    }
    void exec(const char *sql) { host->execute(QString::fromUtf8(sql)); }
    QVariant valor(const QString &sql) { return host->scalar(sql); }
    QString situacao(int seq)
    {
        return host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), {{QStringLiteral("S"), seq}}).toString();
    }
    int workflows() { return valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW")).toInt(); }
    // The next justification dialog: `texto` typed and confirmed, or the dialog cancelled (nullopt).
    static void justifica(std::optional<QString> texto)
    {
        test::quandoAbrir<items::TF_Consulta_Divergencia_Baixar>([texto](items::TF_Consulta_Divergencia_Baixar *j) {
            if (!texto) {
                j->B_Cancela->click();
                return;
            }
            j->Memo1->setPlainText(*texto);
            j->B_OK->click();
            if (j->isVisible()) {
                ADD_FAILURE() << "the justification was refused";
                j->B_Cancela->click();
            }
        });
    }
};

// A direct discharge of an invoice with warnings only: the justification asked, the invoice closed with
// the database user, its time and the text.
TEST_F(ConferenciaJanelaTest, DirectDischargeClosesTheInvoiceWithUserTimeAndJustification)
{
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_FALSE(d->b_reabrir->isVisible()) << "direct mode has no reopen button";
        EXPECT_TRUE(d->b_baixar->isEnabled());
        justifica(QStringLiteral("Peso conferido na balança"));
        d->b_baixar->click();
        EXPECT_EQ(dialogs->pending(), 0);
    });
    const db::ResultSet rs = host->query(QStringLiteral("SELECT SITUACAO, USUARIO_BAIXA_DIVERGENCIA, DATA_BAIXA_DIVERGENCIA, JUSTIFICATIVA_BAIXA_DIVERGEN "
                                                        "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
    EXPECT_EQ(rs.value(0, 0).toString(), QStringLiteral("F"));
    EXPECT_EQ(rs.value(0, 1).toString(), host->user());
    EXPECT_EQ(rs.value(0, 2).toDateTime(), test::kHoje);
    EXPECT_EQ(rs.value(0, 3).toString(), QStringLiteral("Peso conferido na balança"));
    EXPECT_EQ(workflows(), 0);
}

TEST_F(ConferenciaJanelaTest, CancelledJustificationChangesNothing)
{
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        justifica(std::nullopt);
        d->b_baixar->click();
    });
    EXPECT_EQ(situacao(102), QStringLiteral("V"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT JUSTIFICATIVA_BAIXA_DIVERGEN FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102")).isNull());
}

// The justification of a write-off, directly and through the workflow, in its own dialog: OK on an empty
// text is refused with its message, the dialog stays open and nothing is written; a text, or a lone line
// break, is accepted and stored as typed.
struct CasoJustificativa
{
    const char *nome;
    int forma; // FORMA_BAIXAR_DIVERGENCIA: 0 direct, 1 workflow
    const char *texto;
};

class JustificativaBaixaTest : public ConferenciaJanelaTest, public ::testing::WithParamInterface<CasoJustificativa>
{
};

TEST_P(JustificativaBaixaTest, AnEmptyTextIsRefusedAndWritesNothingATextOrALineBreakIsStored)
{
    const CasoJustificativa &caso = GetParam();
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = :F"), {{QStringLiteral("F"), caso.forma}});
    if (caso.forma == 1)
        exec("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR) VALUES (802, 102, '1002/1', 50)");
    const QString texto = QString::fromUtf8(caso.texto);
    const auto justificativaGravada = [&] {
        return valor(QStringLiteral("SELECT JUSTIFICATIVA_BAIXA_DIVERGEN FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
    };
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        int vistas = 0;
        test::quandoAbrir<items::TF_Consulta_Divergencia_Baixar>(
            [&](items::TF_Consulta_Divergencia_Baixar *j) {
                ++vistas;
                EXPECT_EQ(j->windowTitle(), QStringLiteral("Informe uma Justificativa..."));
                // The refusal comes in the module's error window.
                QString erro;
                test::quandoAbrir<forms::TF_Erro>([&](forms::TF_Erro *e) {
                    erro = e->Memo1->toPlainText();
                    e->reject();
                });
                j->B_OK->click();
                EXPECT_TRUE(erro.contains(QStringLiteral("Justificativa inválida !"))) << erro.toStdString();
                EXPECT_TRUE(j->isVisible()) << "refused, the dialog stays open";
                EXPECT_EQ(j->focusWidget(), j->Memo1);
                // Nothing is written while the justification is refused.
                EXPECT_EQ(situacao(102), QStringLiteral("V"));
                EXPECT_TRUE(justificativaGravada().isNull());
                EXPECT_EQ(workflows(), 0);
                j->Memo1->setPlainText(texto);
                j->B_OK->click();
                EXPECT_FALSE(j->isVisible()) << "accepted";
                if (j->isVisible())
                    j->B_Cancela->click();
            });
        d->b_baixar->click();
        EXPECT_EQ(vistas, 1) << "the write-off asks in its own dialog";
    });
    EXPECT_EQ(justificativaGravada().toString(), texto);
    if (caso.forma == 0) {
        EXPECT_EQ(situacao(102), QStringLiteral("F"));
        EXPECT_EQ(workflows(), 0);
    } else {
        EXPECT_EQ(situacao(102), QStringLiteral("V"));
        EXPECT_EQ(valor(QStringLiteral("SELECT JUSTIFICATIVA FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW")).toString(), texto);
    }
}

INSTANTIATE_TEST_SUITE_P(ConferenciaJanela, JustificativaBaixaTest,
                         ::testing::Values(CasoJustificativa{"Direct_Text", 0, "Peso conferido na balança"}, CasoJustificativa{"Direct_LineBreak", 0, "\n"},
                                           CasoJustificativa{"Workflow_Text", 1, "Aguardando o comprador"},
                                           CasoJustificativa{"Workflow_LineBreak", 1, "\n"}),
                         [](const ::testing::TestParamInfo<CasoJustificativa> &i) { return std::string(i.param.nome); });

// The refusals of a discharge, each with its message; the invoice keeps its situation and no workflow row
// is written.
TEST_F(ConferenciaJanelaTest, RefusedDischargesChangeNoRow)
{
    const struct
    {
        const char *name;
        int numero, seq;
        int forma, versao;
        bool recepcaoFisica;
        const char *mensagem;
    } rows[] = {
        {"mandatory divergence, direct", 1001, 101, 0, 1, false, kRecusaObrigatoria},
        {"mandatory divergence, workflow", 1001, 101, 1, 1, false, kRecusaObrigatoriaWorkflow},
        {"physical reception under stock control version 2", 1002, 102, 0, 2, true, kRecusaBaixaRecepcaoFisica},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = :F"), {{QStringLiteral("F"), row.forma}});
        host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET VERSAO_CONTROLE_ESTOQUE = :V"), {{QStringLiteral("V"), row.versao}});
        exec("DELETE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA");
        if (row.recepcaoFisica)
            exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO, "
                 "TIPO_DIVERGENCIA) VALUES (77, 102, 'Peso recebido', 'A', 'P', 'RF')");
        const QString antes = situacao(row.seq);
        naDetalheDaNota(row.numero, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            dialogs->answer(core::mrOk, QString::fromUtf8(row.mensagem));
            forms::guarded([&] { d->b_baixarClick(); });
        });
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(situacao(row.seq), antes);
        EXPECT_EQ(workflows(), 0);
    }
}

// A supervisor who proves his password but is not listed for the company cannot discharge.
TEST_F(ConferenciaJanelaTest, SupervisorNotListedIsRefusedAfterAGoodLogin)
{
    const QString supervisor = QStringLiteral("SUPB%1").arg(QCoreApplication::applicationPid());
    standins::createDatabaseUser(*host, supervisor, QStringLiteral("Segredo1"), true);
    exec("UPDATE KORVA_MAT.PARAMETRO_MATERIAIS SET PERMITE_BAIXAR_DIVERGENCIA_NE = 1");
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP (CODIGO_EMPRESA, USUARIO) VALUES (2, :U)"), {{QStringLiteral("U"), supervisor}});
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        int logins = 0;
        test::onModal(
            [&](QWidget *modal) {
                auto *login = qobject_cast<forms::TF_Login_Confirmacao *>(modal);
                ASSERT_NE(login, nullptr);
                login->Usuario->setText(supervisor);
                login->Senha->setText(QStringLiteral("Segredo1"));
                login->B_OK->click();
            },
            &logins);
        dialogs->answer(core::mrOk, QString::fromUtf8(kRecusaUsuarioSemPermissao));
        forms::guarded([&] { d->b_baixarClick(); });
        EXPECT_EQ(logins, 1);
        EXPECT_EQ(forms::F_Login_Confirmacao, nullptr) << "the login window is released";
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(situacao(102), QStringLiteral("V"));
}

// In workflow mode a discharge with warnings writes one pending row, keeps the situation and locks the
// window until the workflow answers.
TEST_F(ConferenciaJanelaTest, WorkflowDischargeWritesAPendingRowAndLocks)
{
    exec("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 1");
    // A title that does not add up to the total: the validation's warning.
    exec("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR) VALUES (802, 102, '1002/1', 50)");
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_TRUE(d->b_reabrir->isVisible());
        EXPECT_TRUE(d->pnlWorkflow->isVisibleTo(d->tbsDivergenciaNota));
        justifica(QStringLiteral("Aguardando o comprador"));
        d->b_baixar->click();
        EXPECT_FALSE(d->DBEdit_NOTA_ENTRADA->isEnabled());
        EXPECT_FALSE(d->BaixarDivergncias1->isEnabled());
        EXPECT_TRUE(d->ReabrirDivergncias1->isEnabled());
        EXPECT_TRUE(d->b_reabrir->isEnabled());
        EXPECT_TRUE(d->B_Grava->isEnabled());
        EXPECT_FALSE(d->b_adiciona_item->isEnabled());
        EXPECT_EQ(d->qryWorkflow->RecordCount(), 1);
        EXPECT_EQ(d->qryWorkflow->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("Pendente"));
    });
    const db::ResultSet rs = host->query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, SITUACAO, JUSTIFICATIVA, USUARIO FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW"));
    ASSERT_EQ(rs.rowCount(), 1);
    EXPECT_EQ(rs.value(0, 0).toInt(), 102);
    EXPECT_EQ(rs.value(0, 1).toString(), QStringLiteral("P"));
    EXPECT_EQ(rs.value(0, 2).toString(), QStringLiteral("Aguardando o comprador"));
    EXPECT_EQ(rs.value(0, 3).toString().toUpper(), host->user().toUpper());
    EXPECT_EQ(situacao(102), QStringLiteral("V"));
    EXPECT_EQ(valor(QStringLiteral("SELECT JUSTIFICATIVA_BAIXA_DIVERGEN FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102")).toString(),
              QStringLiteral("Aguardando o comprador"));
}

// The workflow's latest answer locks or unlocks the window; an approval leaves it as it was.
TEST_F(ConferenciaJanelaTest, WorkflowSituationLocksOrUnlocksTheWindow)
{
    exec("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = 1");
    const struct
    {
        const char *name;
        const char *situacao; // nullptr: no row
        bool travada;
    } rows[] = {{"no row", nullptr, false}, {"rejected", "R", false}, {"pending", "P", true}, {"endorsed", "V", true}};
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        for (const auto &row : rows) {
            SCOPED_TRACE(row.name);
            exec("DELETE FROM KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW");
            if (row.situacao)
                host->execute(QStringLiteral("INSERT INTO KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW (ID_APROVACAO_DIVERG_WORKFLOW, SEQUENCIAL_NOTA_ENTRADA, "
                                             "SITUACAO) VALUES (1, 102, :S)"),
                              {{QStringLiteral("S"), QString::fromLatin1(row.situacao)}});
            d->verificaWorkflow();
            EXPECT_EQ(d->ReabrirDivergncias1->isEnabled(), row.travada);
            EXPECT_EQ(d->b_reabrir->isEnabled(), row.travada);
            EXPECT_EQ(d->FecharNota1->isEnabled(), !row.travada);
            EXPECT_EQ(d->DBEdit12->isEnabled(), !row.travada);
            EXPECT_EQ(d->DBEdit12->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Button), row.travada)
                << "locked in the menu colour, unlocked in the window's";
            EXPECT_EQ(d->b_baixar->isEnabled(), !row.travada) << "an open V invoice may be discharged when unlocked";
            EXPECT_TRUE(d->B_Sair->isEnabled());
        }
        // Approved: the lock of the pending row before stays.
        exec("UPDATE KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'A'");
        d->verificaWorkflow();
        EXPECT_TRUE(d->ReabrirDivergncias1->isEnabled());
        EXPECT_FALSE(d->DBEdit12->isEnabled());
        // Rejected elsewhere: reopening reads the workflow again and unlocks.
        exec("UPDATE KORVA_MAT.APROVACAO_DIVERGENCIA_WORKFLOW SET SITUACAO = 'R'");
        d->b_reabrir->click();
        EXPECT_FALSE(d->ReabrirDivergncias1->isEnabled());
        EXPECT_TRUE(d->DBEdit12->isEnabled());
    });
}

// Sending for analysis puts the invoice in O with its situation kept aside; undoing is refused while the
// console resolved one of its divergences, and then gives the situation back.
TEST_F(ConferenciaJanelaTest, SendForAnalysisAndUndo)
{
    exec("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 1");
    exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
         "VALUES (51, 102, 'Preço acima da ordem', 'A', 'P')");
    exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (5, 102, 'P')");
    exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, "
         "TIPO_DIVERGENCIA, SITUACAO) VALUES (1, 5, 51, 'NO', 'P')");
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
        EXPECT_TRUE(d->pgcConferencia->isTabVisible(d->pgcConferencia->indexOf(d->tbsDivergenciaCompra)));
        EXPECT_EQ(d->Q_Compra->RecordCount(), 0) << "the divergence handed to the console is on its own page";
        d->pgcConferencia->setCurrentWidget(d->tbsDivergenciaCompra);
        EXPECT_EQ(d->Q_DivergenciaCompra->RecordCount(), 1);
        EXPECT_TRUE(d->b_EnviarAnalise->isEnabled());
        EXPECT_EQ(d->b_EnviarAnalise->text(), QStringLiteral("Enviar para Análise"));

        dialogs->answer(core::mrNo, QString::fromUtf8(kPerguntaEnviarAnalise));
        forms::guarded([&] { d->b_EnviarAnaliseClick(); });
        EXPECT_EQ(situacao(102), QStringLiteral("V")) << "not confirmed";

        dialogs->answer(core::mrYes, QString::fromUtf8(kPerguntaEnviarAnalise));
        forms::guarded([&] { d->b_EnviarAnaliseClick(); });
        EXPECT_EQ(situacao(102), QStringLiteral("O"));
        EXPECT_EQ(d->b_EnviarAnalise->text(), QStringLiteral("Desfazer Envio"));
        EXPECT_EQ(d->MainTable->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("O")) << "the record is read again";

        exec("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R'");
        dialogs->answer(core::mrYes, QString::fromUtf8(kPerguntaDesfazerEnvio));
        dialogs->answer(core::mrOk, QString::fromUtf8(kRecusaDesfazerEnvio));
        forms::guarded([&] { d->b_EnviarAnaliseClick(); });
        EXPECT_EQ(situacao(102), QStringLiteral("O"));
        EXPECT_EQ(d->b_EnviarAnalise->text(), QStringLiteral("Desfazer Envio"));

        exec("UPDATE KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'P'");
        dialogs->answer(core::mrYes, QString::fromUtf8(kPerguntaDesfazerEnvio));
        forms::guarded([&] { d->b_EnviarAnaliseClick(); });
        EXPECT_EQ(d->b_EnviarAnalise->text(), QStringLiteral("Enviar para Análise"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
    });
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(situacao(102), QStringLiteral("V"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT SITUACAO_ANTERIOR FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102")).isNull());
}

// The physical-reception grid from the invoice's items (M1 10 kg, M2 5 kg) and its reception (M1 9.5 kg,
// M2 2.75 kg, M3 1,234.5 kg), tolerance 5 %: M1 left out, struck through, its -0.5 kg not red (no whole
// unit below zero); M2 -2.25 kg red and bold, out of tolerance with its resolution text; M3, received but
// not invoiced, its own parent, +1,234.5 kg in black. Every master row open to its detail row; the
// formats and the tolerance text; focusing a master row makes it current and clears the highlight
// switch, focusing a detail row leaves both.
TEST_F(ConferenciaJanelaTest, PhysicalReceptionGridDrawing)
{
    exec("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (3, 'M3', 'Osso', 'KG')");
    exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LIMITE_QUEBRA_PESO) VALUES (1, 5)");
    exec("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE) VALUES (70, 1002, '1')");
    exec("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) VALUES (1, 70, 'M1', 9.5)");
    exec("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) VALUES (2, 70, 'M2', 2.75)");
    exec("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) VALUES (3, 70, 'M3', 1234.5)");
    exec("INSERT INTO KORVA_MAT.RECEPCAO_FISICA_DESCONSIDERADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL) VALUES (102, 'M1')");
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
        dataset::Query &q = *d->Q_DivergenciaRecepcaoFisica;
        ASSERT_EQ(q.RecordCount(), 3);
        QTreeWidget *g = d->view_RecepcaoFisica;
        ASSERT_EQ(g->topLevelItemCount(), 3);
        int colDif = -1, colProduto = -1, colPesoNota = -1, colCodigo = -1, colPesoRecepcao = -1;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString t = g->headerItem()->text(c);
            if (t == QStringLiteral("Diferença Kg"))
                colDif = c;
            if (t == QStringLiteral("Descrição"))
                colProduto = c;
            if (t == QStringLiteral("Nota Fiscal Kg"))
                colPesoNota = c;
            if (t == QStringLiteral("Recepção Kg"))
                colPesoRecepcao = c;
            if (t == QStringLiteral("Produto"))
                colCodigo = c;
        }
        ASSERT_GE(colDif, 0);
        ASSERT_GE(colPesoNota, 0);
        ASSERT_GE(colPesoRecepcao, 0);
        const struct
        {
            int row;
            bool vermelho, negrito, riscado;
            const char *detalhe; // the material of its one detail row
            const char *pesoNotaDetalhe, *pesoRecepcao;
        } esperado[] = {{0, false, false, true, "M1", "10,000", "9,5000"},
                        {1, true, true, false, "M2", "5,000", "2,7500"},
                        {2, false, false, false, "M3", "0,000", "1.234,5000"}};
        for (const auto &e : esperado) {
            SCOPED_TRACE(e.row);
            QTreeWidgetItem *m = g->topLevelItem(e.row);
            EXPECT_EQ(m->foreground(colDif).color() == QColor(Qt::red), e.vermelho);
            EXPECT_EQ(m->font(colDif).bold(), e.negrito);
            EXPECT_EQ(m->font(colProduto).strikeOut(), e.riscado);
            EXPECT_EQ(m->text(colPesoRecepcao), QString::fromLatin1(e.pesoRecepcao));
            ASSERT_EQ(m->childCount(), 1);
            EXPECT_TRUE(m->isExpanded());
            EXPECT_EQ(m->child(0)->text(colCodigo), QString::fromLatin1(e.detalhe));
            EXPECT_EQ(m->child(0)->text(colPesoNota), QString::fromLatin1(e.pesoNotaDetalhe));
            EXPECT_EQ(m->child(0)->text(colDif), QString()) << "the detail has no difference of its own";
        }
        EXPECT_EQ(g->topLevelItem(0)->text(colPesoNota), QStringLiteral("10,0000"));
        EXPECT_EQ(g->currentItem(), g->topLevelItem(0));
        EXPECT_EQ(q.FieldByName(QStringLiteral("TOLERANCIA_DESC")).AsString(), QStringLiteral("    5,00%"));
        EXPECT_EQ(q.FieldByName(QStringLiteral("PRODUTO")).AsString(), QStringLiteral("M1 - Sebo"));
        EXPECT_EQ(d->memoComoResolver->text(), QString()) << "a material left out has nothing to settle";

        d->itemRecepcaoSelect = true;
        g->setCurrentItem(g->topLevelItem(1)->child(0));
        EXPECT_TRUE(d->itemRecepcaoSelect) << "a detail row leaves the switch";
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString(), QStringLiteral("M1"));
        g->setCurrentItem(g->topLevelItem(1));
        EXPECT_FALSE(d->itemRecepcaoSelect);
        EXPECT_EQ(q.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString(), QStringLiteral("M2"));
        EXPECT_EQ(d->memoComoResolver->text(), QString::fromUtf8(kComoResolverRecepcao));

        // The selected row is drawn white on navy; its weight difference keeps the grid's background
        // while the highlight switch is on.
        g->resize(3000, 400);
        const QColor navy(10, 36, 106);
        auto fundo = [&](int linha, int coluna) {
            const QRect r = g->visualRect(g->model()->index(linha, coluna));
            return g->viewport()->grab().toImage().pixelColor(r.left() + 1, r.top() + 1);
        };
        EXPECT_EQ(fundo(1, colDif), navy);
        EXPECT_EQ(fundo(1, colPesoNota), navy);
        EXPECT_NE(fundo(0, colDif), navy);
        d->itemRecepcaoSelect = true;
        EXPECT_NE(fundo(1, colDif), navy);
        EXPECT_EQ(fundo(1, colPesoNota), navy);
    });
}

// The reception grid is read again after a discharge, a reopen and a close of invoice 1002 (M1 10 kg,
// M2 5 kg, nothing received when the window opens): before each action the reception of 1002/1 weighs
// one more item, and the action's end shows its material's difference moved.
TEST_F(ConferenciaJanelaTest, TheReceptionGridShowsTheRowsAfterADischargeAReopenOrAClose)
{
    exec("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE) VALUES (70, 1002, '1')");
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
        // Whatever the close's validation lists is not what this test is about.
        d->mostraDivergenciasFechamento = [](double) {};
        QTreeWidget *g = d->view_RecepcaoFisica;
        int colDif = -1;
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->headerItem()->text(c) == QStringLiteral("Diferença Kg"))
                colDif = c;
        ASSERT_GE(colDif, 0);
        auto diferencas = [&] {
            QStringList l;
            for (int i = 0; i < g->topLevelItemCount(); ++i)
                l << g->topLevelItem(i)->text(colDif);
            return l;
        };
        EXPECT_EQ(diferencas(), (QStringList{QStringLiteral("-10,0000"), QStringLiteral("-5,0000")}));
        const struct
        {
            const char *acao, *material;
            double peso;
            QStringList depois;
        } passos[] = {
            {"discharge", "M1", 10, {QStringLiteral("0,0000"), QStringLiteral("-5,0000")}},
            {"reopen", "M2", 5, {QStringLiteral("0,0000"), QStringLiteral("0,0000")}},
            {"close", "M1", 1, {QStringLiteral("1,0000"), QStringLiteral("0,0000")}},
        };
        int id = 0;
        for (const auto &p : passos) {
            SCOPED_TRACE(p.acao);
            host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) "
                                         "VALUES (:I, 70, :M, :P)"),
                          {{QStringLiteral("I"), ++id}, {QStringLiteral("M"), QString::fromLatin1(p.material)}, {QStringLiteral("P"), p.peso}});
            if (qstrcmp(p.acao, "discharge") == 0) {
                justifica(QStringLiteral("Recebido"));
                d->b_baixar->click();
            } else {
                d->b_conferir_nota->click();
            }
            EXPECT_EQ(dialogs->pending(), 0);
            EXPECT_EQ(diferencas(), p.depois);
        }
    });
}

// Closed and reopened from another tab ("Itens") the reception comparison is not read again, and opening
// "Conferência" afterwards reads it: shown at -10 kg for M1 (nothing received), the reception of 1002/1 then
// weighs 10 kg of M1 before the close and the reopen, and the tab shows M1's difference at 0 once opened.
TEST_F(ConferenciaJanelaTest, TheReceptionComparisonIsReadWhenItsTabShowsNotAfterACloseElsewhere)
{
    exec("INSERT INTO KORVA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, NUMERO_NOTA_ENTRADA, SERIE) VALUES (70, 1002, '1')");
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->mostraDivergenciasFechamento = [](double) {};
        d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
        QTreeWidget *g = d->view_RecepcaoFisica;
        int colDif = -1;
        for (int c = 0; c < g->columnCount(); ++c)
            if (g->headerItem()->text(c) == QStringLiteral("Diferença Kg"))
                colDif = c;
        ASSERT_GE(colDif, 0);
        ASSERT_EQ(g->topLevelItemCount(), 2);
        EXPECT_EQ(g->topLevelItem(0)->text(colDif), QStringLiteral("-10,0000"));
        d->PageControl1->setCurrentWidget(d->TabSheetItens);
        exec("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_MATERIAL (ID_ITEM_RECEPCAO_MATERIAL, ID_RECEPCAO_PRODUTO, CODIGO_MATERIAL, PESO) VALUES (1, 70, 'M1', 10)");
        QStringList comandos;
        host->observeCommands([&](const QString &c) { comandos << c; });
        for (const char *esperada : {"F", "A"}) {
            SCOPED_TRACE(esperada);
            ASSERT_TRUE(d->b_conferir_nota->isEnabled());
            d->b_conferir_nota->click();
            EXPECT_EQ(situacao(102), QString::fromLatin1(esperada));
        }
        host->observeCommands({});
        for (const QString &c : comandos)
            EXPECT_FALSE(c.contains(QStringLiteral("ITEM_RECEPCAO_MATERIAL"), Qt::CaseInsensitive)) << c.left(200).toStdString();
        EXPECT_EQ(g->topLevelItem(0)->text(colDif), QStringLiteral("-10,0000")) << "not read while its tab is hidden";
        d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
        ASSERT_EQ(g->topLevelItemCount(), 2);
        EXPECT_EQ(g->topLevelItem(0)->text(colDif), QStringLiteral("0,0000"));
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// The protocol of the invoice's titles read back from its PDF: the Paraguayan company prints the numbers
// through its masks, any other the plain title; an invoice without titles has none to print.
TEST_F(ConferenciaJanelaTest, PaymentProtocolPrintsEachTitle)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    exec("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (237, 'BANCO DO OESTE')");
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, NUMERO_TITULO, "
                                 "DATA_VENCIMENTO, VALOR, ORIGEM, CODIGO_BANCO_FORNECEDOR, CODIGO_AGENCIA_FORNECEDOR) "
                                 "VALUES (801, 102, 702, '10011234567-8', :D, 1234.56, 'N', 237, 42)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 4, 15), QTime(0, 0))}});
    const struct
    {
        const char *name;
        int pais;
        std::initializer_list<const char *> textos;
    } rows[] = {
        {"Paraguay", 5860, {"Protocolo de Pagamento", "Vencimento:", "001-001-1234567-8", "000-000-0001002", "1.234,56", "15/04/2026", "Banco:", "237 - BANCO DO OESTE", "Agência:", "42", "Recepção", "Conferência", "Autorização"}},
        {"Brazil", 1058, {"Protocolo de Pagamento", "10011234567-8", "1002", "CNPJ:", "11444777000161"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = :P"), {{QStringLiteral("P"), row.pais}});
        QStringList paginas;
        naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            d->mostraProtocolo = [&](reports::Report &r) {
                const QString arquivo = reporttest::artifactsDir() + QStringLiteral("/protocolo-%1-%2.pdf").arg(row.pais).arg(QString::fromLatin1(test::testBackendName()));
                ASSERT_TRUE(r.ExportToPdf(arquivo));
                paginas = reporttest::pdfPages(arquivo);
            };
            forms::guarded([&] { d->btnProtocoloClick(); });
            d->mostraProtocolo = {};
        });
        ASSERT_EQ(paginas.size(), 1);
        for (const char *t : row.textos)
            EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t << "\n" << paginas[0].toStdString();
        if (row.pais != 5860) {
            EXPECT_FALSE(paginas[0].contains(QStringLiteral("001-001-1234567-8")));
        }
    }
    naDetalheDaNota(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dialogs->answer(core::mrOk, QString::fromUtf8(kSemProtocolo));
        forms::guarded([&] { d->btnProtocoloClick(); });
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// "Selecionar Todos" and "Desmarcar Todos" mark every item and come back to the row the user was on;
// the stored items are not written.
TEST_F(ConferenciaJanelaTest, MarkAndClearAllItems)
{
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dataset::Query &itens = *d->Q_Item_Entrada;
        ASSERT_EQ(itens.RecordCount(), 2);
        itens.Last();
        for (int valor : {1, 0}) {
            SCOPED_TRACE(valor);
            (valor == 1 ? d->b_MarcarTodos : d->b_DesmarcarTodos)->click();
            EXPECT_EQ(itens.RecNo(), 2);
            EXPECT_FALSE(d->vSelecao);
            for (itens.First(); !itens.Eof(); itens.Next())
                EXPECT_EQ(itens.FieldByName(QStringLiteral("SELECIONADO")).AsInteger(), valor);
            itens.Last();
        }
    });
    EXPECT_EQ(valor(QStringLiteral("SELECT SUM(VALOR_TOTAL) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102")).toDouble(), 202.0);
}

// With the console on, the page "Divergências Ordem Compra x Nota" keeps only the pending divergences of the
// invoice's list (pending while the invoice is neither closed nor cancelled); "Divergências Nota" shows them all.
TEST_F(ConferenciaJanelaTest, ThePurchaseDivergencePageKeepsOnlyThePendingDivergences)
{
    exec("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET UTILIZA_CONSOLE_DIVERGENCIA = 1");
    // Resolved rows: the validation the tab runs leaves them.
    exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
         "VALUES (61, 102, 'Preço acima da ordem', 'A', 'R')");
    exec("INSERT INTO KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA (ID_NOTA_ENTRADA_DIVERGENCIA, SEQUENCIAL_NOTA_ENTRADA, DESCRICAO, TIPO, SITUACAO) "
         "VALUES (62, 102, 'Quantidade acima da ordem', 'A', 'R')");
    const struct
    {
        const char *situacao;
        int pendentes;
    } casos[] = {{"V", 2}, {"F", 0}, {"V", 2}};
    naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
        for (const auto &c : casos) {
            SCOPED_TRACE(c.situacao);
            host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = :S WHERE SEQUENCIAL_NOTA_ENTRADA = 102"),
                          {{QStringLiteral("S"), QString::fromLatin1(c.situacao)}});
            // "Divergências Nota" reads the list again.
            d->pgcConferencia->setCurrentWidget(d->tbsDivergenciaResolvida);
            d->pgcConferencia->setCurrentWidget(d->tbsDivergenciaNota);
            EXPECT_EQ(d->Q_Compra->RecordCount(), 2);
            d->pgcConferencia->setCurrentWidget(d->tbsDivergenciaCompra);
            EXPECT_EQ(d->Q_Compra->RecordCount(), c.pendentes);
            d->pgcConferencia->setCurrentWidget(d->tbsDivergenciaNota);
            EXPECT_EQ(d->Q_Compra->RecordCount(), 2);
        }
    });
}

// "Protocolo" follows the discharge's form: with the direct discharge it takes the place of the hidden
// "Reabrir" (just before it on the tool bar); with the workflow's it comes after the visible "Reabrir".
TEST_F(ConferenciaJanelaTest, TheProtocolButtonTakesItsPlaceByTheDischargeForm)
{
    const struct
    {
        int forma;
        int distancia; // the protocol's place on the tool bar less the reopen button's
        bool reabrirVisivel;
    } casos[] = {{0, -1, false}, {1, 1, true}, {0, -1, false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.forma);
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = :F"), {{QStringLiteral("F"), c.forma}});
        naDetalheDaNota(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            auto *barra = qobject_cast<QToolBar *>(d->btnProtocolo->parentWidget());
            ASSERT_NE(barra, nullptr);
            const auto lugar = [barra](QWidget *w) {
                const QList<QAction *> acoes = barra->actions();
                for (int i = 0; i < acoes.size(); ++i)
                    if (barra->widgetForAction(acoes[i]) == w)
                        return i;
                return -1;
            };
            EXPECT_EQ(lugar(d->btnProtocolo) - lugar(d->b_reabrir), c.distancia);
            EXPECT_EQ(d->b_reabrir->isVisible(), c.reabrirVisivel);
            EXPECT_TRUE(d->btnProtocolo->isVisible());
        });
    }
}

} // namespace
