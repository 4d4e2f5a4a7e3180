#include "fiscal_services/windows/U_ExportacaoProdutosExpedidos.h"
#include "fiscal_services/windows/U_Inutilizacao_CTe.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/MemoryDataSet.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/fiscal_services/EmpresaNoGerenciador.h"
#include "tests/fiscal_services/PedidosExpedicao.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"
#include "forms/kit/NumEdit.h"

#include <QComboBox>
#include <QLabel>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::fiscal_services;

namespace {

void retrato(QWidget &w, const QString &nome)
{
    w.resize(std::min(w.width(), 1366), std::min(w.height(), 768));
    w.grab().save(QDir::tempPath() + QStringLiteral("/h3-") + nome + QStringLiteral(".png"));
}

// The invoice 77 of order 100, whose four boxes went on shipping list 1, and the approved order 200 of
// shipping list 2 that takes products 10 and 20.
class CancelamentoJanelas : public test::FormsFixture
{
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        b = std::make_unique<test::PedidosExpedicao>(test::PedidosExpedicao{conn()});
        b->cliente(500, QStringLiteral("Frigorífico Cliente"));
        b->produto(10, QStringLiteral("Picanha"));
        b->produto(20, QStringLiteral("Alcatra"));
        b->pedido(100, QStringLiteral("A"), 500, 1);
        b->item(1001, 100, 10, 1, 2, 20.5);
        b->item(1002, 100, 20, 1, 1, 12.25);
        b->caixa(1, 1001, 10, 5001, 10.25);
        b->caixa(2, 1001, 10, 5002, 10.25);
        b->caixa(3, 1002, 20, 5003, 12.25);
        b->pedido(200, QStringLiteral("A"), 500, 2);
        b->item(2001, 200, 10);
        b->item(2002, 200, 20);
        b->exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, EXIGE_RECEPCAO_CANCELAMENTO, REALIZA_RECEPCAO_AUTO) VALUES (1, 0, 0)"));
        const std::pair<const char *, dataset::TFieldType> campos[] = {
            {"NUMERO_DOCUMENTO", dataset::ftString},         {"SEQUENCIAL_NOTA", dataset::ftInteger},
            {"CODIGO_EMPRESA", dataset::ftInteger},          {"SEQUENCIAL_PEDIDO", dataset::ftInteger},
            {"QTD_ITENS_LEITOR", dataset::ftInteger},        {"ID_RECEPCAO_PRODUTO", dataset::ftInteger},
            {"SEQUENCIAL_PEDIDO_DESTINO", dataset::ftInteger}, {"FINALIZADA_TRANFERENCIA_PEDIDO", dataset::ftInteger},
            {"BOTAO_TRANFERENCIA_PEDIDO", dataset::ftInteger}};
        for (const auto &[nome, tipo] : campos)
            documentos.AddFieldDef(QString::fromLatin1(nome), tipo, tipo == dataset::ftString ? 20 : 0);
        documentos.Open();
        documentos.AppendRecord({QStringLiteral("77"), 9001, 1, 100, 2, QVariant(), QVariant(), 0, 0});
        antes = b->retrato();
    }
    void TearDown() override
    {
        b.reset();
        FormsFixture::TearDown();
    }

    std::unique_ptr<test::PedidosExpedicao> b;
    dataset::MemoryDataSet documentos;
    QStringList antes;
};

struct Dados
{
    int chamadas = 0;
    QString justificativa, motivo;
    int reimprime = -1, recepcao = -1, destino = -1;
    bool confirmado = false;
};

std::unique_ptr<TF_eDocCancelamento> dialogoServidor(dataset::DataSet &documentos, Dados &d)
{
    auto dlg = std::make_unique<TF_eDocCancelamento>(nullptr, &documentos, true, 0);
    dlg->dadosCancelamento = [&d](const QString &j, const QString &m, int r, int rec, int dest, bool c) {
        ++d.chamadas;
        d.justificativa = j;
        d.motivo = m;
        d.reimprime = r;
        d.recepcao = rec;
        d.destino = dest;
        d.confirmado = c;
    };
    return dlg;
}

// The one-invoice "Novo Faturamento": OK waits for the transfer; the transfer window moves every box at
// once and, closed, tells the dialog it finished; OK then hands back "N" and the destination order.
TEST_F(CancelamentoJanelas, NewInvoicingMovesTheBoxesAndOkHandsTheDestinationBack)
{
    Dados d;
    auto dlg = dialogoServidor(documentos, d);
    dlg->imprime = 1;
    dlg->show();
    EXPECT_TRUE(dlg->pnlMotivoCancelamento->isVisible());
    EXPECT_TRUE(dlg->pnlPedidoDestino->isVisible());
    EXPECT_FALSE(dlg->pnlDocumentosItensLeitor->isVisible());
    EXPECT_EQ(dlg->B_Sair->text(), "&OK");
    EXPECT_EQ(dlg->SpeedButton3->text(), "&Sair");
    dlg->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Cliente pediu novo faturamento"));
    dlg->rdbNovoFaturamento->setChecked(true);
    EXPECT_TRUE(dlg->btnTranferenciaExpedicao->isVisible());
    dlg->edtPedidoDestino->setText(QStringLiteral("200"));
    dlg->edtPedidoDestinoExit();

    dialogs->answer(core::mrOk, test::kRestaramItens);
    dlg->B_Sair->click();
    EXPECT_EQ(d.chamadas, 0);
    EXPECT_TRUE(dlg->isVisible());

    int vistas = 0;
    test::onModal(
        [](QWidget *w) {
            retrato(*w, QStringLiteral("transferencia"));
            EXPECT_EQ(test::windowFaults(w), QStringList());
            w->close();
        },
        &vistas);
    dialogs->answer(core::mrOk, QStringLiteral("Transferência Concluída"));
    dlg->btnTranferenciaExpedicao->click();
    EXPECT_EQ(vistas, 1);
    EXPECT_TRUE(dlg->ckbRealizaTransferencia->isChecked());
    EXPECT_EQ(b->ondeEsta(5001), "200/2001");
    EXPECT_EQ(b->ondeEsta(5003), "200/2002");
    retrato(*dlg, QStringLiteral("cancelamento"));
    EXPECT_EQ(test::windowFaults(dlg.get()), QStringList());

    dlg->B_Sair->click();
    EXPECT_EQ(d.chamadas, 1);
    EXPECT_TRUE(d.confirmado);
    EXPECT_EQ(d.motivo, "N");
    EXPECT_EQ(d.destino, 200);
    EXPECT_EQ(d.recepcao, 0);
    EXPECT_EQ(d.reimprime, 1);
    EXPECT_EQ(d.justificativa, "Cliente pediu novo faturamento");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(documentos.Filtered());
    // Confirmed: the boxes stay on the destination.
    EXPECT_EQ(b->ondeEsta(5001), "200/2001");
    EXPECT_EQ(dialogs->pending(), 0);
}

// Leaving after a transfer undoes it: both orders are as before, and the manager hears "not confirmed".
TEST_F(CancelamentoJanelas, LeavingAfterATransferMovesTheBoxesBack)
{
    Dados d;
    auto dlg = dialogoServidor(documentos, d);
    dlg->show();
    dlg->rdbNovoFaturamento->setChecked(true);
    dlg->edtPedidoDestino->setText(QStringLiteral("200"));
    dlg->edtPedidoDestinoExit();
    test::onModal([](QWidget *w) { w->close(); });
    dialogs->answer(core::mrOk, QStringLiteral("Transferência Concluída"));
    dlg->btnTranferenciaExpedicao->click();
    ASSERT_EQ(b->ondeEsta(5001), "200/2001");

    dlg->SpeedButton3->click();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(d.chamadas, 1);
    EXPECT_FALSE(d.confirmado);
    EXPECT_EQ(d.reimprime, 0);
    EXPECT_EQ(b->retrato(), antes);
    EXPECT_EQ(dialogs->pending(), 0);
}

// The two consoles' "Cancelamento" dialogs put their buttons in one order: "OK" where the clerk finds it in both,
// then "Sair"; Esc leaves without confirming.
TEST_F(CancelamentoJanelas, BothConsolesCancellationDialogsHaveOneButtonOrder)
{
    const auto ordem = [](QWidget *dlg) {
        QList<QToolButton *> botoes = dlg->findChildren<QToolButton *>();
        botoes.removeIf([](QToolButton *b) { return !b->isVisible() || b->text().isEmpty() || !b->parentWidget()->inherits("QToolBar"); });
        std::sort(botoes.begin(), botoes.end(), [](QToolButton *a, QToolButton *b) { return a->x() < b->x(); });
        QStringList textos;
        for (QToolButton *b : botoes)
            textos << b->text();
        return textos;
    };
    Dados d;
    auto servidor = dialogoServidor(documentos, d);
    servidor->show();
    bool procedimento = false;
    TF_eDocNFeCancelamento nativo(nullptr, &documentos, 0, true, [&](TF_eDocNFeCancelamento *s) { procedimento = procedimento || s->vCancelar; });
    nativo.show();
    EXPECT_EQ(ordem(servidor.get()), (QStringList{QStringLiteral("&OK"), QStringLiteral("&Sair")}));
    EXPECT_EQ(ordem(&nativo), ordem(servidor.get()));
    EXPECT_EQ(nativo.B_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(nativo.B_Sair->text(), QStringLiteral("&Sair"));
    nativo.MemoJustificativaCancelamento->setPlainText(QStringLiteral("Cliente desistiu da compra"));
    nativo.Sair1->trigger();
    EXPECT_FALSE(nativo.isVisible());
    EXPECT_FALSE(procedimento);
}

// The native manager's dialog: the procedure runs at OK (vCancelar true) and again when the dialog goes
// (vCancelar false, vReimprime 0); a short justification is refused first.
TEST_F(CancelamentoJanelas, TheNativeDialogCallsItsProcedureAtOkAndWhenItGoes)
{
    QList<std::pair<bool, int>> chamadas;
    {
        TF_eDocNFeCancelamento dlg(nullptr, &documentos, 0, true, [&](TF_eDocNFeCancelamento *s) { chamadas.append({s->vCancelar, s->vReimprime}); });
        dlg.imprime = 1;
        dlg.show();
        dlg.MemoJustificativaCancelamento->setPlainText(QStringLiteral("curta"));
        dialogs->answer(core::mrOk, QStringLiteral("A justificativa deve conter mais de 15 caracteres!"));
        dlg.B_OK->click();
        EXPECT_TRUE(chamadas.isEmpty());
        dlg.MemoJustificativaCancelamento->setPlainText(QStringLiteral("Cliente desistiu da compra"));
        dlg.B_OK->click();
        ASSERT_EQ(chamadas.size(), 1);
        EXPECT_EQ(dlg.vMotivoCancelamento, "D");
    }
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_EQ(chamadas[0], std::make_pair(true, 1));
    EXPECT_EQ(chamadas[1], std::make_pair(false, 0));
    EXPECT_EQ(b->retrato(), antes);
}

// The voiding window through the stand-in server: the question, the voiding, its message and the list.
TEST_F(CancelamentoJanelas, TheVoidingWindowVoidsARangeAndListsIt)
{
    standins::GerenciadorDocumentosStandin servidor;
    ASSERT_TRUE(test::empresaNoGerenciador(conn(), servidor));
    TF_Inutilizacao_eDoc janela;
    janela.codigoEmpresa = 1;
    janela.setarTipoInutilizacao(0);
    janela.show();
    EXPECT_EQ(janela.cxGrid1->rowCount(), 0);
    janela.DBEdit1->setText(QStringLiteral("1"));
    janela.DBEdit2->setText(QStringLiteral("300"));
    janela.DBEdit3->setText(QStringLiteral("310"));
    janela.DBEdit4->setText(QStringLiteral("Numeração pulada por falha"));
    dialogs->answer(core::mrYes, QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"));
    dialogs->answer(core::mrOk, QStringLiteral("102 Inutilizacao de numero homologado"));
    janela.B_Grava->click();
    EXPECT_EQ(dialogs->pending(), 0);
    ASSERT_EQ(janela.cxGrid1->rowCount(), 1);
    EXPECT_EQ(janela.cxGrid1->item(0, 5)->text(), servidor.inutilizacoes().first().protocolo);
    EXPECT_EQ(janela.cxGrid1->item(0, 7)->text(), "1 - Saída");
    EXPECT_TRUE(janela.DBEdit2->text().isEmpty());
    retrato(janela, QStringLiteral("inutilizacao"));
    EXPECT_EQ(test::windowFaults(&janela), QStringList());

    // The same range again: the server's refusal reaches the clerk under the window's heading, nothing written.
    janela.DBEdit1->setText(QStringLiteral("1"));
    janela.DBEdit2->setText(QStringLiteral("305"));
    janela.DBEdit3->setText(QStringLiteral("306"));
    janela.DBEdit4->setText(QStringLiteral("Numeração pulada por falha"));
    dialogs->answer(core::mrYes, QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"));
    try {
        janela.B_GravaClick();
        ADD_FAILURE() << "a range voided already was accepted";
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().startsWith(QString::fromUtf8("Problemas ao Inutilizar numeração!\rProblemas ao inutilizar faixa de numeração!\r")))
            << e.message().toStdString();
    }
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(janela.cxGrid1->rowCount(), 1);
}

// The CT-e voiding window: the company's own carrier is the default issuer, and its range is voided and listed.
TEST_F(CancelamentoJanelas, TheCTeVoidingWindowTakesTheCompanysCarrierAndVoidsItsRange)
{
    standins::GerenciadorDocumentosStandin servidor;
    ASSERT_TRUE(test::empresaNoGerenciador(conn(), servidor));
    b->exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
            db::Params{{QStringLiteral("U"), conn().user()}});
    b->exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ) VALUES (7, 70, 'Frota Própria', '12345678000195')"));
    b->exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, GERAR_CONHECIMENTO_TRANSPORTE) VALUES (1, 7, 1)"));
    TF_Inutilizacao_CTe janela;
    janela.show();
    EXPECT_EQ(janela.empresa(), 1);
    EXPECT_EQ(janela.edtEmitente->Value(), 70);
    EXPECT_EQ(janela.lblEmitente->text(), "Frota Própria");
    janela.DBEdit1->setText(QStringLiteral("1"));
    janela.DBEdit2->setText(QStringLiteral("20"));
    janela.DBEdit3->setText(QStringLiteral("25"));
    janela.DBEdit4->setText(QStringLiteral("Faixa de CT-e sem uso"));
    dialogs->answer(core::mrYes, QStringLiteral("Deseja realmente Inutilizar essa faixa de numeração?"));
    dialogs->answer(core::mrOk, QStringLiteral("Inutilizacao de numero homologado"));
    janela.B_Grava->click();
    EXPECT_EQ(dialogs->pending(), 0);
    ASSERT_EQ(servidor.inutilizacoes().size(), 1);
    EXPECT_EQ(servidor.inutilizacoes().first().cnpj, "12345678000195");
    EXPECT_EQ(janela.cxGrid1->rowCount(), 1);
    retrato(janela, QStringLiteral("inutilizacao-cte"));
    EXPECT_EQ(test::windowFaults(&janela), QStringList());
}

} // namespace
