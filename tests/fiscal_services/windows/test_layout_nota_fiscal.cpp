// The invoice print layouts kept in the database as report templates, the paper forms of pre-printed
// invoices, and an invoice printed on a custom 180 x 180 mm form reaching a CUPS queue of the test's own.

#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/ImpressaoLayout.h"
#include "fiscal_services/windows/U_LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_LayoutNotaFiscalDetalhe.h"
#include "forms/kit/FormKit.h"
#include "platform/core/Application.h"
#include "platform/ui/DataControls.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"
#include "platform/dataset/Query.h"
#include "tests/fiscal_services/ServicosFixture.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/ScopedEnv.h"

#include <QApplication>
#include <QTcpServer>
#include <QTimer>
#include <QTest>
#include <QToolButton>

#include <cups/cups.h>

#include <memory>
#include <optional>

using namespace korva;
using namespace korva::fiscal_services;
using korva::test::ServicosFixture;

namespace {

const QByteArray kLayout = R"({"formato": "korva-relatorio", "pagina": {"margens": [5, 5, 5, 5]}, "bandas": [
  {"tipo": "titulo", "altura": 10, "elementos": [{"texto": "NF <<RBpp_NotaFiscal.NOTA_ENTRADA>>", "x": 0, "y": 0, "largura": 100, "altura": 8}]},
  {"tipo": "detalhe", "dados": "RBpp_ItemNota", "altura": 5, "elementos": [{"campo": "CODIGO_MATERIAL", "x": 0, "y": 0, "largura": 60, "altura": 5}]}]})";

class FormulariosLimpos : public ::testing::Test
{
protected:
    void SetUp() override { limpaFormularios(); }
    void TearDown() override { limpaFormularios(); }
};

class LayoutTeste : public ServicosFixture
{
protected:
    void SetUp() override
    {
        ServicosFixture::SetUp();
        limpaFormularios();
    }
    void TearDown() override
    {
        limpaFormularios();
        ServicosFixture::TearDown();
    }
};

// Every attribute the scheduler keeps of a job, as "name=value" texts.
QStringList atributosDoTrabalho(int job)
{
    cupsSetServer(nullptr);
    http_t *http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 10000, nullptr);
    if (!http)
        return {};
    ipp_t *pedido = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const QByteArray uri = QStringLiteral("ipp://localhost/jobs/%1").arg(job).toUtf8();
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.constData());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "all");
    ipp_t *resposta = cupsDoRequest(http, pedido, "/");
    QStringList lista;
    for (ipp_attribute_t *a = ippFirstAttribute(resposta); a; a = ippNextAttribute(resposta)) {
        if (!ippGetName(a))
            continue;
        char valor[1024];
        ippAttributeString(a, valor, sizeof valor);
        lista << QString::fromUtf8(ippGetName(a)) + QLatin1Char('=') + QString::fromUtf8(valor);
    }
    ippDelete(resposta);
    httpClose(http);
    return lista;
}

} // namespace

TEST_F(FormulariosLimpos, FormularioPersonalizadoRegistradoUmaVezPorNome)
{
    EXPECT_FALSE(formularioAtual().has_value());
    SetCustomForm(QStringLiteral("Custom"), 18, 18);
    ASSERT_TRUE(formularioAtual().has_value());
    // 18 by 18 centimetres: 180 by 180 millimetres.
    EXPECT_DOUBLE_EQ(formularioAtual()->larguraMm, 180);
    EXPECT_DOUBLE_EQ(formularioAtual()->alturaMm, 180);
    EXPECT_EQ(opcoesFormulario(*formularioAtual()).value(0).name, QStringLiteral("media"));
    EXPECT_EQ(opcoesFormulario(*formularioAtual()).value(0).value, QStringLiteral("Custom.180x180mm"));

    // Again under the same name: replaced, not added.
    SetCustomForm(QStringLiteral("Custom"), 21, 14);
    SetCustomForm(QStringLiteral("Boleto"), 10, 5);
    ASSERT_EQ(formulariosRegistrados().size(), 2);
    EXPECT_EQ(formulariosRegistrados()[0].nome, QStringLiteral("Custom"));
    EXPECT_EQ(opcoesFormulario(formulariosRegistrados()[0]).value(0).value, QStringLiteral("Custom.210x140mm"));
    EXPECT_EQ(formularioAtual()->nome, QStringLiteral("Boleto"));

    SetFormToPrinter(QStringLiteral("Custom"));
    EXPECT_EQ(formularioAtual()->nome, QStringLiteral("Custom"));
    EXPECT_THROW(SetFormToPrinter(QStringLiteral("A5")), core::Exception);
    EXPECT_EQ(formularioAtual()->nome, QStringLiteral("Custom"));

    // A form name is kept to the 31 characters a printer holds.
    SetCustomForm(QString(40, QLatin1Char('F')), 10, 10);
    EXPECT_EQ(formularioAtual()->nome, QString(31, QLatin1Char('F')));
}

TEST_F(LayoutTeste, TemplateGuardadoELidoPeloNomeDoLayout)
{
    exec("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES (1, 'NF PRE-IMPRESSA')");
    EXPECT_FALSE(leTemplateLayout(conn(), QStringLiteral("NF PRE-IMPRESSA")).has_value());
    gravaTemplateLayout(conn(), QStringLiteral("NF PRE-IMPRESSA"), kLayout);
    EXPECT_EQ(leTemplateLayout(conn(), QStringLiteral("NF PRE-IMPRESSA")), std::optional<QByteArray>(kLayout));
    EXPECT_FALSE(leTemplateLayout(conn(), QStringLiteral("OUTRO")).has_value());
    try {
        gravaTemplateLayout(conn(), QStringLiteral("OUTRO"), kLayout);
        ADD_FAILURE() << "gravou um layout que não existe";
    } catch (const core::Exception &e) {
        EXPECT_STREQ(e.what(), "O layout OUTRO não está cadastrado.");
    }
    const db::ResultSet lista = conn().query(SQLLayoutsNotaFiscal());
    ASSERT_EQ(lista.rowCount(), 1);
    EXPECT_EQ(lista.value(0, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("NF PRE-IMPRESSA"));
}

// The invoice on the custom 180 x 180 mm form: the job reaches the queue with that media size, the PDF's
// page has that size, and the queue's own settings are left as they were.
TEST_F(LayoutTeste, NotaNoFormularioDe180mmChegaAFilaComEssaMidia)
{
    QTcpServer dispositivo;
    test::CupsScheduler agendador;
    QString motivo;
    if (!dispositivo.listen(QHostAddress::LocalHost) || !agendador.start(motivo, dispositivo.serverPort()))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << motivo.toStdString() << ")";
    test::ScopedEnv servidor("CUPS_SERVER", agendador.socket().toLocal8Bit().constData());

    exec("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES (1, 'NF PRE-IMPRESSA')");
    gravaTemplateLayout(conn(), QStringLiteral("NF PRE-IMPRESSA"), kLayout);
    dataset::Query nota;
    nota.SQL().SetText(QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 900"));
    nota.Open();
    dataset::Query itens;
    itens.SQL().SetText(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
    itens.Open();

    SetCustomForm(QStringLiteral("Custom"), 18, 18);
    const int job = imprimeLayoutNotaFiscal(conn(), QStringLiteral("NF PRE-IMPRESSA"),
                                            {{QStringLiteral("RBpp_NotaFiscal"), &nota}, {QStringLiteral("RBpp_ItemNota"), &itens}},
                                            QStringLiteral("korva_teste"));
    const QByteArray recebido = test::receiveJob(dispositivo);
    ASSERT_GT(job, 0);
    ASSERT_TRUE(recebido.startsWith("%PDF-")) << recebido.left(40).constData();
    const QStringList atributos = atributosDoTrabalho(job);
    EXPECT_TRUE(atributos.contains(QStringLiteral("media=Custom.180x180mm"))) << atributos.join(QLatin1Char('\n')).toStdString();
    QString falta;
    if (test::PdfExterno::ferramentas(falta)) {
        const test::PdfExterno pdf(recebido);
        EXPECT_NEAR(pdf.tamanhoMm().width(), 180, 1);
        EXPECT_NEAR(pdf.tamanhoMm().height(), 180, 1);
        EXPECT_TRUE(pdf.texto().contains(QStringLiteral("NF 4471"))) << pdf.texto().toStdString();
        EXPECT_TRUE(pdf.texto().contains(QStringLiteral("CX-COSTELA")));
    }
    // The queue's default media is not the form: only the job carried it.
    QByteArray padroes;
    test::roda(QStringLiteral("lpoptions"), {QStringLiteral("-h"), agendador.socket(), QStringLiteral("-p"), QStringLiteral("korva_teste")}, &padroes);
    EXPECT_FALSE(padroes.contains("180x180")) << padroes.constData();
    // Nothing is left in the queue once the job was handed over; a queue the scheduler does not know has none.
    EXPECT_EQ(TrabalhosNaFila(QStringLiteral("fila_que_nao_existe")), 0);
}

TEST_F(LayoutTeste, LayoutSemModeloNaoImprime)
{
    exec("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO) VALUES (1, 'VAZIO')");
    try {
        imprimeLayoutNotaFiscal(conn(), QStringLiteral("VAZIO"), {}, QStringLiteral("korva_teste"));
        ADD_FAILURE() << "imprimiu";
    } catch (const core::Exception &e) {
        EXPECT_STREQ(e.what(), "O layout VAZIO não tem modelo gravado.");
    }
}

// The list of layouts through its windows: a new layout numbered from its sequence and named in upper case,
// its template written in the editor and stored on Yes, refused when it cannot be read.
TEST_F(LayoutTeste, NovoLayoutComModeloEditadoComoTexto)
{
    TF_LayoutNotaFiscal lista;
    lista.show();
    QApplication::processEvents();
    EXPECT_EQ(test::windowFaults(&lista), QStringList());
    korva::test::keepShot(&lista, QStringLiteral("layout-lista.png"));
    EXPECT_TRUE(forms::speedButtonHidden(lista.B_Print));

    test::onModal([](QWidget *w) {
        auto *detalhe = qobject_cast<TF_LayoutNotaFiscalDetalhe *>(w);
        ASSERT_NE(detalhe, nullptr);
        EXPECT_EQ(detalhe->DBText1->text(), QStringLiteral("1"));
        detalhe->DBEditDescricao->setFocus();
        QTest::keyClicks(detalhe->DBEditDescricao, QStringLiteral("nf pre"));
        EXPECT_EQ(detalhe->DBEditDescricao->text(), QStringLiteral("NF PRE"));
        korva::test::keepShot(detalhe, QStringLiteral("layout-detalhe.png"));
        // The row is stored before its template; a template that cannot be read stays out.
        detalhe->B_Grava->click();
        EXPECT_EQ(detalhe->MainTable->FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("NF PRE"));
        w->close();
    });
    lista.B_Novo->click();
    QApplication::processEvents();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DESCRICAO FROM KORVA_FIS.LAYOUT_NOTA_FISCAL WHERE ID_LAYOUT_NOTA_FISCAL = 1")).toString(),
              QStringLiteral("NF PRE"));

    TF_LayoutNotaFiscalDetalhe &detalhe = *lista.F_LayoutNotaFiscalDetalhe;
    detalhe.MainTable = lista.MainTable.get();
    lista.MainTable->First();
    EXPECT_TRUE(detalhe.DesignerClose("x", false));
    dialogs->answer(core::mrCancel, QStringLiteral("Deseja salvar as alterações?"));
    EXPECT_FALSE(detalhe.DesignerClose(kLayout, true));
    dialogs->answer(core::mrNo, QStringLiteral("Deseja salvar as alterações?"));
    EXPECT_TRUE(detalhe.DesignerClose(kLayout, true));
    EXPECT_TRUE(detalhe.LoadReport().isEmpty());
    dialogs->answer(core::mrYes, QStringLiteral("Deseja salvar as alterações?"));
    EXPECT_THROW(detalhe.DesignerClose("{\"formato\": \"rtm\"}", true), core::Exception);
    EXPECT_TRUE(detalhe.LoadReport().isEmpty());
    dialogs->answer(core::mrYes, QStringLiteral("Deseja salvar as alterações?"));
    EXPECT_TRUE(detalhe.DesignerClose(kLayout, true));
    EXPECT_EQ(detalhe.LoadReport(), kLayout);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(dialogs->pending(), 0);
}

// A new layout without a description cannot have its template designed: the clerk is told so, nothing is
// stored and no editor opens.
TEST_F(LayoutTeste, LayoutSemDescricaoNaoAbreOEditor)
{
    TF_LayoutNotaFiscal lista;
    lista.show();
    QApplication::processEvents();
    auto editores = std::make_shared<int>(0);
    int detalhes = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *detalhe = qobject_cast<TF_LayoutNotaFiscalDetalhe *>(w);
            ASSERT_NE(detalhe, nullptr);
            // An editor opened over the detail is closed and counted.
            QTimer::singleShot(300, [editores, w] {
                if (QWidget *m = QApplication::activeModalWidget(); m && m != w) {
                    ++*editores;
                    m->close();
                }
            });
            dialogs->answer(core::mrOk, QStringLiteral("É necessário preencher o campo Descrição! Por favor, verifique!"));
            detalhe->B_AbrirArquivo->click();
            EXPECT_EQ(dialogs->pending(), 0);
            dialogs->answer(core::mrNo, QStringLiteral("Dados alterados. Deseja gravar o registro?"));
            w->close();
        },
        &detalhes);
    lista.B_Novo->click();
    QApplication::processEvents();
    EXPECT_EQ(detalhes, 1);
    EXPECT_EQ(*editores, 0);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.LAYOUT_NOTA_FISCAL")).toInt(), 0);
}
