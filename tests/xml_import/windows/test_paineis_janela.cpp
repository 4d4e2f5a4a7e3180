#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "tests/support/EscolhePesquisa.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString Chave = QStringLiteral("41260311444777000161550010000045671000045670");

// The import window over nfe_mapeamento.xml with category 7 confirmed (four rows), company 1 pointing at the
// document manager's stand-in, which serves the document's DANFE to user "importa" / "s3nha".
class PaineisJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    // The base SetUp runs first, before conn() or exec() is used. A failed ASSERT here ends SetUp,
    // and Google Test then skips the test body.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
        // A configuration row is added only when the table has none. Tests that set the return
        // rule's start use an UPDATE without WHERE, which would change nothing on an empty table.
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
        // The server has to be listening before the PARAMETROS row is written, because that row
        // stores the port it reports.
        standin = std::make_unique<standins::GerenciadorDocumentosStandin>();
        ASSERT_TRUE(standin->listen());
        standin->setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
        standin->adicionaDocumento(Chave);
        exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA) "
                            "VALUES (1, '127.0.0.1', :P, 'G1', 'importa', 's3nha')"),
             {{QStringLiteral("P"), int(standin->porta())}});
    }
    // Deletes the window first, then the files it handed to abreDanfe. The QPointer reads null
    // when the window was never created or is already gone, and deleting null does nothing.
    void liberaConsultas() override
    {
        delete m_janela.data();
        for (const QString &f : abertos)
            QFile::remove(f);
    }

    // Builds the window and brings it to the state the tests start from. Company, state, kind and
    // key are set before the XML is loaded, and the date before the category is confirmed. Call it
    // once per test: m_janela follows a single window, so a second call would leave the first one
    // out of liberaConsultas().
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janela()
    {
        m_janela = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        auto &m = m_janela->Modelo;
        m.CodigoEmpresa = 1;
        m.UfEmpresa = QStringLiteral("SC");
        m.nEspecie = QStringLiteral("NFE");
        m.nChaveAcesso = Chave;
        m.SetXML(test::documentoImportacao("nfe_mapeamento.xml"));
        m_janela->ExecutaWS(m.nEspecie);
        m_janela->CarregaDadosNotaFiscal();
        m_janela->edt_Data->setText(QStringLiteral("10/03/2026"));
        m_janela->edt_CategoriaEntrada->setText(QStringLiteral("7"));
        // Setting the text does not make the field lose focus, so its exit handler is called
        // directly to confirm the category.
        m_janela->edt_CategoriaEntradaExit();
        // Replaces the opening of the PDF: the path is recorded and true reported as success. The
        // lambda captures the fixture, so the window must not use it after the fixture is gone.
        m_janela->abreDanfe = [this](const QString &caminho) {
            abertos << caminho;
            return true;
        };
        return *m_janela;
    }

    // Held by pointer so that a test can destroy the server halfway through and see how the window
    // copes.
    std::unique_ptr<standins::GerenciadorDocumentosStandin> standin;
    // Paths passed to abreDanfe, in order. Their count shows how many times a PDF was opened, and
    // the files are removed at the end.
    QStringList abertos;
    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> m_janela;
};

TEST_F(PaineisJanelaTest, DanfeButtonOpensTheServersPdfAndAServerThatIsDownIsReported)
{
    // Any dialog that reaches this handler becomes a test failure carrying its text. Expected
    // dialogs are given their reply through answer() beforehand.
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    ASSERT_FALSE(j.btnPreview->isHidden());
    j.btnPreview->click();
    // A fatal assertion, because front() on an empty list is undefined.
    ASSERT_EQ(abertos.size(), 1);
    QFile f(abertos.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole file is compared with the bytes the server holds for this key, so a truncated
    // download would show.
    EXPECT_EQ(f.readAll(), standin->pdf(Chave));
    EXPECT_TRUE(dialogos.shown().empty());

    // PARAMETROS still names the old port, but nothing listens there any more, so the second click
    // meets a failed connection. The reply to the warning is queued before that click.
    standin.reset();
    dialogos.answer(core::mrOk);
    j.btnPreview->click();
    EXPECT_EQ(abertos.size(), 1) << "nothing more opened";
    ASSERT_EQ(dialogos.shown().size(), 1u);
    // Only the beginning of the message is compared, up to the colon, because the port that
    // follows is known only at run time.
    EXPECT_TRUE(dialogos.shown().front().text.startsWith(QStringLiteral("Não foi possível comunicar com o gerenciador de documentos em 127.0.0.1:")))
        << dialogos.shown().front().text.toStdString();
    EXPECT_EQ(dialogos.shown().front().type, core::mtWarning);
}

TEST_F(PaineisJanelaTest, DistributionPanelFollowsTheRowsDirectApplication)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    auto &g = j.Modelo.RxMemoryData;
    ASSERT_EQ(g.RecordCount(), 4);
    auto &d = j.Modelo.RxMDistribuicaoCusto;
    // Two cost rows of 1001 and one of 1002. Without the filter by material the table would count
    // 3, so the 2 expected further down proves that 1002 is left out.
    for (const char *material : {"1001", "1002", "1001"}) {
        d.Append();
        d.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QString::fromLatin1(material));
        d.FieldByName(QStringLiteral("Valor")).SetValue(5.0);
        d.Post();
    }
    // The material's change event brings its data and posts the row.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO) "
                        "VALUES (1, '1001', 'CAIXA 10KG', 'UN', 'D')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) VALUES ('1001', 'UN', 1, 1)"));
    g.SetRecNo(2);
    g.Edit();
    g.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("1001"));
    // The row has to be put back in edit, because the material's change event has already posted
    // it. Without this second Edit the next SetValue would meet a row that is only being browsed.
    g.Edit();
    g.FieldByName(QStringLiteral("AplicacaoDireta")).SetValue(1);
    g.Post();
    // Leaves row 2 and comes back to it, so the box is seen to react to the move between rows and
    // not just to the edit. Row 3 then checks that it hides again.
    g.SetRecNo(1);
    EXPECT_TRUE(j.GBDistribuicao->isHidden()) << "row 1 is not of direct application";
    g.SetRecNo(2);
    EXPECT_FALSE(j.GBDistribuicao->isHidden());
    EXPECT_EQ(d.RecordCount(), 2) << "the rows of material 1001 only";
    g.SetRecNo(3);
    EXPECT_TRUE(j.GBDistribuicao->isHidden());
}

TEST_F(PaineisJanelaTest, OrderDeleteButtonAsksFirst)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    auto &o = j.Modelo.RxMemoryOrdemCompra;
    o.Append();
    o.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).SetValue(2026);
    o.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(QStringLiteral("15"));
    o.Post();
    // The order was appended directly to the table, so its "year/number" entry is added to the
    // memo by hand. The deletion has to clear both places.
    j.Modelo.Memo_OrdemCompra = {QStringLiteral("2026/15")};
    // Answering No must leave the row in place. The text given with the answer is the question the
    // dialog is expected to ask.
    dialogos.answer(core::mrNo, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.b_exclui_ordem->click();
    EXPECT_EQ(o.RecordCount(), 1);
    dialogos.answer(core::mrYes, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.b_exclui_ordem->click();
    EXPECT_EQ(o.RecordCount(), 0);
    EXPECT_TRUE(j.Modelo.Memo_OrdemCompra.isEmpty());
    // Zero pending answers means that both clicks really asked; a deletion without a question
    // would leave one queued.
    EXPECT_EQ(dialogos.pending(), 0);
}

// Categories 8 (bulletins), 9 (expense contract) and 10 (cattle orders) confirmed in turn show their boxes; the
// financial rule only while the return rule's start (2026-03-01) is not after the entry date. The bulletin
// box's add lists the partner's customer's bulletins and appends the chosen one, its delete asks first; the
// cattle box likewise; a new category empties both lists.
TEST_F(PaineisJanelaTest, SideBoxesFollowTheCategoryAndTheirButtonsAddAndDelete)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // The start date is the limit the cases below are placed around: 10 March lies after it, 28
    // February one day before it.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_NOVA_DEV_FINANCEIRA = :D"), {{QStringLiteral("D"), QDate(2026, 3, 1)}});
    // Categories 8, 9 and 10 each set a different single flag, so a box that appears can be traced
    // to one column.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, SOLICITAR_BOLETIM_OCORRENCIA) VALUES (8, 'DEVOLUCAO', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, CONTRATO_DESPESA) VALUES (9, 'DESPESAS', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, EXIGE_ORDEM_COMPRA_ANIMAIS) VALUES (10, 'GADO', 1, 1)"));
    // Customer 30 carries entity 50, the link from the note's partner to the bulletins registered
    // for that customer.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (30, 'SERRA AZUL', '11444777000161', 50)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, "
                        "NOTA_ENTRADA, OPERACAO) VALUES (5, :D, 1, 30, 900, 0, 'P')"),
         {{QStringLiteral("D"), QDate(2026, 3, 2)}});
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (51, 5, 9)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (80, 'JOAO BOI')"));
    // The breeder's name is reached in steps: order 40 points to property 3, which points to
    // entity 80, JOAO BOI. The PECUARISTA check below depends on this chain.
    exec(QStringLiteral("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE) VALUES (3, 'FAZENDA BOA VISTA', 80)"));
    exec(QStringLiteral("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, VALOR_TOTAL, DATA_EMISSAO, ID_PROPRIEDADE_RURAL) VALUES (40, 1500, :D, 3)"),
         {{QStringLiteral("D"), QDate(2026, 3, 1)}});
    auto &j = janela();
    // Confirms a category with a given entry date. The date is written first because the exit
    // handler decides on the financial rule from it.
    const auto confirma = [&j](const char *categoria, const char *entrada = "10/03/2026") {
        j.edt_Data->setText(QString::fromLatin1(entrada));
        j.edt_CategoriaEntrada->setText(QString::fromLatin1(categoria));
        j.edt_CategoriaEntradaExit();
    };
    // One confirmation and the boxes expected after it. Category 8 comes twice with only the date
    // changed: on 10/03/2026 the rule box shows, on 28/02/2026 it hides while the bulletin box
    // stays.
    struct Caso
    {
        const char *categoria, *entrada;
        bool boletim, regra, contrato, ordem, animais;
    } casos[] = {
        {"7", "10/03/2026", false, false, false, true, false},
        {"8", "10/03/2026", true, true, false, false, false},
        {"8", "28/02/2026", true, false, false, false, false},
        {"9", "10/03/2026", false, false, true, false, false},
        {"10", "10/03/2026", false, false, false, false, true},
    };
    // All cases run on one window, so a box left over from the previous category would be caught.
    // isHidden() reads the box's own state, whereas isVisible() would also depend on the window
    // being shown.
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.categoria) + " " + c.entrada);
        confirma(c.categoria, c.entrada);
        EXPECT_EQ(!j.gbBoletimOcorrencia->isHidden(), c.boletim);
        EXPECT_EQ(!j.GRB_RegraFinanceira->isHidden(), c.regra);
        EXPECT_EQ(!j.gbContratoDespesas->isHidden(), c.contrato);
        EXPECT_EQ(!j.gbOrdemCompra->isHidden(), c.ordem);
        EXPECT_EQ(!j.gbOrdemCompraAnimais->isHidden(), c.animais);
    }
    EXPECT_EQ(j.rbRegraReembolso->text(), QStringLiteral("Reembolso"));
    EXPECT_EQ(j.rbRegraCompensacao->text(), QStringLiteral("Compensação"));

    // The cattle box (category 10 is confirmed).
    QStringList listados;
    // Queues the code to pick in the next look-up and has the codes on offer written to listados.
    // It must come before the click that opens the look-up.
    test::escolhePesquisa(QStringLiteral("40"), &listados);
    j.btnAdicionaOcAnimais->click();
    EXPECT_EQ(listados, QStringList{QStringLiteral("40")});
    auto &gado = j.Modelo.RxMemoryOcAnimais;
    ASSERT_EQ(gado.RecordCount(), 1);
    EXPECT_EQ(gado.FieldByName(QStringLiteral("PECUARISTA")).AsString(), QStringLiteral("JOAO BOI"));
    EXPECT_EQ(j.grd_OrdCompAnimais->Columns(3).Title, QStringLiteral("Valor Total"));
    // First No, then Yes to the same question: the count stays at 1 and only then drops to 0.
    dialogos.answer(core::mrNo, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.btnExcluiOcAnimais->click();
    EXPECT_EQ(gado.RecordCount(), 1);
    dialogos.answer(core::mrYes, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.btnExcluiOcAnimais->click();
    EXPECT_EQ(gado.RecordCount(), 0);

    // The bulletin box: the partner (entity 50) is customer 30.
    confirma("8");
    // Cleared before reuse, so that the comparison covers this look-up alone.
    listados.clear();
    test::escolhePesquisa(QStringLiteral("5"), &listados);
    j.btnAdicionaBO->click();
    EXPECT_EQ(listados, QStringList{QStringLiteral("5")});
    auto &bo = j.Modelo.RxMemoryBO;
    ASSERT_EQ(bo.RecordCount(), 1);
    // Bulletin 5 was stored with OPERACAO 'P', which the list shows as the word "Parcial".
    EXPECT_EQ(bo.FieldByName(QStringLiteral("TIPO_DEVOLUCAO")).AsString(), QStringLiteral("Parcial"));
    listados.clear();
    // A null string in place of a code plays the user closing the look-up without choosing.
    test::escolhePesquisa(QString(), &listados);
    j.btnAdicionaBO->click();
    EXPECT_EQ(bo.RecordCount(), 1) << "a cancelled look-up adds nothing";
    dialogos.answer(core::mrYes, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.btnExcluiBO->click();
    EXPECT_EQ(bo.RecordCount(), 0);
    // The bulletin is added again after its deletion so that the list holds a row when the
    // category changes; an empty list would prove nothing about the emptying.
    test::escolhePesquisa(QStringLiteral("5"), &listados);
    j.btnAdicionaBO->click();
    ASSERT_EQ(bo.RecordCount(), 1);
    confirma("7");
    EXPECT_EQ(bo.RecordCount(), 0) << "a new category empties the list";
    EXPECT_EQ(dialogos.pending(), 0);
}

// Bulletin 6 of a sales order paid by bank slip leaves the financial rule free; bulletin 5, whose order was
// paid by card, fixes it on "Reembolso" until it leaves the list (deleted, or emptied by a new category).
TEST_F(PaineisJanelaTest, ACardPaidBulletinFixesTheFinancialRuleOnReimbursement)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_NOVA_DEV_FINANCEIRA = :D"), {{QStringLiteral("D"), QDate(2026, 3, 1)}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, SOLICITAR_BOLETIM_OCORRENCIA) VALUES (8, 'DEVOLUCAO', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE) VALUES (30, 'SERRA AZUL', '11444777000161', 50)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'CARTAO', 'CT'), (2, 'BOLETO', 'BL')"));
    // Order 900 is paid by kind 1, the card, and order 901 by kind 2, the slip. The loop below
    // ties bulletin 5 to 900 and bulletin 6 to 901.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (900, 1), (901, 2)"));
    for (const auto &[boletim, pedido] : std::initializer_list<std::pair<int, int>>{{5, 900}, {6, 901}}) {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, "
                            "NOTA_ENTRADA, OPERACAO) VALUES (:B, :D, 1, 30, :P, 0, 'I')"),
             {{QStringLiteral("B"), boletim}, {QStringLiteral("D"), QDate(2026, 3, 2)}, {QStringLiteral("P"), pedido}});
        // Item numbers are the bulletin's times ten, 50 and 60, which keeps the two keys apart.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) "
                            "VALUES (:I, :B, 9)"),
             {{QStringLiteral("I"), boletim * 10}, {QStringLiteral("B"), boletim}});
    }
    auto &j = janela();
    // The date stays at the 10/03/2026 set by janela(), after the rule's start, so category 8
    // shows the financial rule box.
    const auto confirma = [&j](const char *categoria) {
        j.edt_CategoriaEntrada->setText(QString::fromLatin1(categoria));
        j.edt_CategoriaEntradaExit();
    };
    // Adds one bulletin through the button. The local list only receives the codes on offer, and
    // it has to live until the click has run the look-up.
    const auto adiciona = [&j](const char *boletim) {
        QStringList listados;
        test::escolhePesquisa(QString::fromLatin1(boletim), &listados);
        j.btnAdicionaBO->click();
    };
    confirma("8");
    ASSERT_FALSE(j.GRB_RegraFinanceira->isHidden());
    auto &bo = j.Modelo.RxMemoryBO;

    adiciona("6");
    ASSERT_EQ(bo.RecordCount(), 1);
    EXPECT_TRUE(j.cxDB_RegraFinanceira->isEnabled()) << "a bulletin paid by slip leaves the rule free";
    // Compensation is chosen while the rule is free, so that the "R" found after the card bulletin
    // can only come from the window having changed it.
    j.rbRegraCompensacao->setChecked(true);
    EXPECT_EQ(j.regraFinanceira(), QStringLiteral("C"));

    // One card bulletin is enough to fix the rule, even with the slip bulletin still in the list.
    adiciona("5");
    ASSERT_EQ(bo.RecordCount(), 2);
    EXPECT_EQ(j.regraFinanceira(), QStringLiteral("R"));
    EXPECT_FALSE(j.cxDB_RegraFinanceira->isEnabled());

    // The card bulletin is the current row: deleting it frees the rule, which stays where it was put.
    ASSERT_EQ(bo.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value().toInt(), 5);
    dialogos.answer(core::mrYes, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.btnExcluiBO->click();
    // Bulletin 6 remains, so the rule is released because no card bulletin is left, not because
    // the list is empty.
    ASSERT_EQ(bo.RecordCount(), 1);
    EXPECT_TRUE(j.cxDB_RegraFinanceira->isEnabled());
    EXPECT_EQ(j.regraFinanceira(), QStringLiteral("R"));

    adiciona("5");
    EXPECT_FALSE(j.cxDB_RegraFinanceira->isEnabled());
    // Confirming the same category again also counts as a new confirmation: the list is emptied
    // and the rule released.
    confirma("8");
    EXPECT_EQ(bo.RecordCount(), 0);
    EXPECT_TRUE(j.cxDB_RegraFinanceira->isEnabled()) << "the category emptied the bulletins";
    EXPECT_EQ(dialogos.pending(), 0);
}

// Under the operation-code rule a typed plant's CFOP outside the rule's reach is refused with the scope's
// message and one not registered with the warning; the row keeps its former code.
TEST_F(PaineisJanelaTest, TypedPlantsCfopIsCheckedAgainstTheRule)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    int n = 0;
    // Each string packs two columns: the first four characters are the code and the fifth the
    // operation, so "1101E" gives 1101 and E. The counter supplies the keys 1 and 2.
    for (const char *nat : {"1101E", "2101E"})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (:S, :C, 'NATUREZA', 'FE', :O)"),
             {{QStringLiteral("S"), ++n}, {QStringLiteral("C"), QString::fromLatin1(nat, 4)}, {QStringLiteral("O"), QString::fromLatin1(nat + 4)}});
    auto &j = janela();
    auto &g = j.Modelo.RxMemoryData;
    g.First();
    // In the CFOP table a leading 5 is an outgoing operation inside the state. Its incoming
    // counterpart starts with 1, while 2 means another state, which is why 1101 fits this row and
    // 2101 does not.
    ASSERT_TRUE(g.FieldByName(QStringLiteral("CfopDe")).AsString().startsWith(QLatin1Char('5')));
    // Types a code and posts the row. A refusal leaves by exception before the edit is finished,
    // so the callers use Cancel() afterwards to drop it.
    const auto digita = [&g](const char *cfop) {
        g.Edit();
        g.FieldByName(QStringLiteral("CfopPara")).SetValue(QString::fromLatin1(cfop));
        g.Post();
    };
    digita("1101");
    EXPECT_EQ(g.FieldByName(QStringLiteral("CfopPara")).AsString(), QStringLiteral("1101"));
    // 1999 was never inserted, so it gets the warning dialog and an exception as well; both are
    // expected.
    dialogos.answer(core::mrOk, QStringLiteral("CFOP Inválido, ou não cadastrado!"));
    EXPECT_ANY_THROW(digita("1999"));
    g.Cancel();
    EXPECT_EQ(g.FieldByName(QStringLiteral("CfopPara")).AsString(), QStringLiteral("1101"));
    // 2101 is registered, so the refusal comes from its scope. The reason travels in the
    // exception's message, and no dialog is queued for it.
    try {
        digita("2101");
        ADD_FAILURE() << "accepted";
    } catch (const core::Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Dentro do Estado"))) << e.message().toStdString();
    }
    g.Cancel();
    EXPECT_EQ(g.FieldByName(QStringLiteral("CfopPara")).AsString(), QStringLiteral("1101"));
    EXPECT_EQ(dialogos.pending(), 0);
}

// The order box's "Adiciona registro " lists the open orders of the issuer's supplier group only (2026/15 of
// supplier 701, not 2026/17 of 703) and adds the chosen one to the list; the titles' supplier button puts the
// chosen supplier into the current title; the cost table's account button the chosen account with its
// description.
TEST_F(PaineisJanelaTest, OrderSupplierAndAccountButtonsTakeTheChosenCodes)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF) VALUES (703, 'OUTRA EMBALAGENS', '22333444000105', 'SP')"));
    // The two orders share every status field and differ in number and supplier, so the supplier
    // explains why only 2026/15 is offered.
    for (const auto &[numero, fornecedor] : std::initializer_list<std::pair<int, int>>{{15, 701}, {17, 703}}) {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                            "ENVIADA, APROVADO, DIRETA, CODIGO_EMPENHO) VALUES (2026, :N, :DOC, 1, :F, 1, 'S', 0, 10)"),
             {{QStringLiteral("N"), numero}, {QStringLiteral("DOC"), QStringLiteral("OC-%1").arg(numero)}, {QStringLiteral("F"), fornecedor}});
        // Ten units ordered and none received keep the order open.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, "
                            "QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_TOTAL, APLICACAO_DIRETA) VALUES (:N, 2026, :N, '2001', 1, 10, 0, 100, 0)"),
             {{QStringLiteral("N"), numero}});
    }
    // Material 2001 of a group that allows every consumption account; account 10 of company 1.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME, PERMITE_TODAS_CONTAS_CONSUMO) VALUES (1, 2, 'EMBALAGENS', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, SITUACAO, CODIGO_FAMILIA, CODIGO_GRUPO) "
                        "VALUES (2001, '2001', 'FITA', 'D', 1, 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'DESPESAS', 'D')"));
    exec(QStringLiteral("INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, CODIGO_GRUPO_EMPENHO) VALUES (10, 'CONSUMO', 1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA) VALUES (10, 1, 'CONSUMO GERAL', '10')"));
    auto &j = janela();

    QStringList listados;
    test::escolhePesquisa(QStringLiteral("2026/15"), &listados);
    j.b_adiciona_ordem->click();
    EXPECT_EQ(listados, QStringList{QStringLiteral("2026/15")});
    // The chosen order must arrive both as a row and as a "year/number" entry in the memo, the
    // same pair the delete button clears.
    EXPECT_EQ(j.Modelo.RxMemoryOrdemCompra.RecordCount(), 1);
    EXPECT_EQ(j.Modelo.Memo_OrdemCompra, QStringList{QStringLiteral("2026/15")});

    auto &titulos = j.Modelo.RxMTitulos;
    // The button writes into the current title, so one is created when the document brought none.
    if (titulos.IsEmpty()) {
        titulos.Append();
        titulos.FieldByName(QStringLiteral("Valor")).SetValue(10.0);
        titulos.Post();
    }
    listados.clear();
    test::escolhePesquisa(QStringLiteral("703"), &listados);
    j.botaoFornecedorTitulo();
    // Unlike the order look-up, this one also offers 703, a supplier outside the issuer's group.
    EXPECT_EQ(listados, (QStringList{QStringLiteral("701"), QStringLiteral("703")}));
    EXPECT_EQ(titulos.FieldByName(QStringLiteral("Fornecedor")).Value().toInt(), 703);
    EXPECT_EQ(titulos.FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("OUTRA EMBALAGENS"));

    auto &g = j.Modelo.RxMemoryData;
    g.First();
    j.Modelo.montandoGrade = true; // the material put in place without its change events
    g.Edit();
    g.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("2001"));
    g.Post();
    // Lowered before the cost row is added, so that change events work again from here on.
    j.Modelo.montandoGrade = false;
    auto &d = j.Modelo.RxMDistribuicaoCusto;
    d.Append();
    // The cost row names the same material as the current grid row, 2001, whose group accepts
    // every consumption account.
    d.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("2001"));
    d.FieldByName(QStringLiteral("Valor")).SetValue(5.0);
    d.Post();
    listados.clear();
    test::escolhePesquisa(QStringLiteral("10"), &listados);
    // The button is shared by the cost table's columns; the field name tells it which look-up to
    // open.
    j.botaoColunaCusto(QStringLiteral("CodigoContaContabil"));
    EXPECT_EQ(listados, QStringList{QStringLiteral("10")});
    EXPECT_EQ(d.FieldByName(QStringLiteral("CodigoContaContabil")).Value().toInt(), 10);
    EXPECT_EQ(d.FieldByName(QStringLiteral("ContaContabil")).AsString(), QStringLiteral("CONSUMO GERAL"));
    EXPECT_EQ(dialogos.pending(), 0);
}

// The cost table's cost-object button lists the connected user's active cost objects (7, 8 and 12; 9 is
// inactive, 11 another user's) while the row's account 10 has a single cost object, and only the account's
// own (7 and 12) once the row is on account 20, which has two; the chosen code goes into the row with its
// description, a cancelled look-up changes nothing. A typed unknown code is refused with the code kept.
TEST_F(PaineisJanelaTest, CostObjectButtonOffersTheUsersObjectsOfTheAccountAndFillsTheRow)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // Rows 61 and 62 are removed first so that existing employees with those codes cannot collide
    // with the insert. Employee 61 takes the connection's own user name, so the test works under
    // whichever user is connected.
    exec(QStringLiteral("DELETE FROM KORVA_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO IN (61, 62)"));
    exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME) VALUES (61, :U), (62, 'OUTRO')"), {{QStringLiteral("U"), conn().user()}});
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
                        "(7, 'GRAXARIA', 1), (8, 'CALDEIRA', 1), (9, 'INATIVO', 0), (11, 'EXPEDICAO', 1), (12, 'ABATE', 1)"));
    // User 61 is linked to 7, 8, 9 and 12. Object 9 drops out as inactive and 11 belongs to
    // employee 62, which leaves 7, 8 and 12.
    exec(QStringLiteral("INSERT INTO KORVA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) VALUES (7, 61), (8, 61), (9, 61), (12, 61), (11, 62)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA) VALUES "
                        "(10, 1, 'CONSUMO GERAL', '10'), (20, 1, 'MANUTENCAO', '20')"));
    // Object 8 is tied to no account. Its appearance under account 10 shows that a single link
    // does not narrow the list, while the two links of account 20 do.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) VALUES (10, 7), (20, 7), (20, 12)"));
    auto &j = janela();
    auto &d = j.Modelo.RxMDistribuicaoCusto;
    d.Append();
    d.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("2001"));
    d.FieldByName(QStringLiteral("CodigoContaContabil")).SetValue(10.0);
    d.FieldByName(QStringLiteral("Valor")).SetValue(5.0);
    d.Post();
    // The description is already filled in by setting the account code, before any button is used.
    ASSERT_EQ(d.FieldByName(QStringLiteral("ContaContabil")).AsString(), QStringLiteral("CONSUMO GERAL"));
    const auto texto = [&d](const char *campo) { return d.FieldByName(QString::fromLatin1(campo)).AsString(); };

    // An account, the codes its look-up should offer, the one to pick and its description. The
    // codes are in text order, where "12" comes before "7".
    struct Caso
    {
        double conta;
        QStringList listados;
        const char *escolhido, *descricao;
    } casos[] = {
        {10, {QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("8")}, "8", "CALDEIRA"},
        {20, {QStringLiteral("12"), QStringLiteral("7")}, "12", "ABATE"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.conta);
        d.Edit();
        d.FieldByName(QStringLiteral("CodigoContaContabil")).SetValue(c.conta);
        d.Post();
        // Read after the account has changed, so that the comparison isolates the effect of the
        // cancelled look-up.
        const QString antes = texto("CodigoObjetoCusto");
        QStringList listados;
        test::escolhePesquisa(QString(), &listados);
        j.botaoColunaCusto(QStringLiteral("CodigoObjetoCusto"));
        // Sorted so that the check does not depend on the order in which the query returns the
        // rows.
        listados.sort();
        EXPECT_EQ(listados, c.listados);
        EXPECT_EQ(texto("CodigoObjetoCusto"), antes) << "cancelled";

        listados.clear();
        test::escolhePesquisa(QString::fromLatin1(c.escolhido), &listados);
        j.botaoColunaCusto(QStringLiteral("CodigoObjetoCusto"));
        // The button only fills in the row; the test posts it before reading the values back.
        d.Post();
        EXPECT_EQ(texto("CodigoObjetoCusto"), QString::fromLatin1(c.escolhido));
        EXPECT_EQ(texto("ObjetoCusto"), QString::fromLatin1(c.descricao));
    }

    // Typed codes run the same checks: an unknown cost object raises, an unknown account is reported; the row
    // keeps the typed code and stays in edit.
    d.Edit();
    // Caught by hand rather than with a macro so that the exact message can be compared. Reaching
    // the line after SetValue means the unknown code 99 got through.
    try {
        d.FieldByName(QStringLiteral("CodigoObjetoCusto")).SetValue(QStringLiteral("99"));
        ADD_FAILURE() << "accepted";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Objeto de Custo não existe!"));
    }
    // The value is stored before the check raises, so 99 is still in the field and the row still
    // in edit.
    EXPECT_EQ(texto("CodigoObjetoCusto"), QStringLiteral("99"));
    EXPECT_EQ(d.State(), dataset::dsEdit);
    // An unknown account both shows this dialog and throws, while the unknown cost object above
    // only threw. Code 30 is not among the accounts inserted.
    dialogos.answer(core::mrOk, QStringLiteral("Conta Contábil não existe!"));
    EXPECT_ANY_THROW(d.FieldByName(QStringLiteral("CodigoContaContabil")).SetValue(30.0));
    EXPECT_EQ(d.FieldByName(QStringLiteral("CodigoContaContabil")).Value().toInt(), 30);
    // Drops the two refused codes, 99 and 30, and takes the row out of edit.
    d.Cancel();
    EXPECT_EQ(dialogos.pending(), 0);
}

} // namespace
