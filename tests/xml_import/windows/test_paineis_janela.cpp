#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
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
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
        standin = std::make_unique<standins::GerenciadorDocumentosStandin>();
        ASSERT_TRUE(standin->listen());
        standin->setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
        standin->adicionaDocumento(Chave);
        exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA) "
                            "VALUES (1, '127.0.0.1', :P, 'G1', 'importa', 's3nha')"),
             {{QStringLiteral("P"), int(standin->porta())}});
    }
    void liberaConsultas() override
    {
        delete m_janela.data();
        for (const QString &f : abertos)
            QFile::remove(f);
    }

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
        m_janela->edt_CategoriaEntradaExit();
        m_janela->abreDanfe = [this](const QString &caminho) {
            abertos << caminho;
            return true;
        };
        return *m_janela;
    }

    std::unique_ptr<standins::GerenciadorDocumentosStandin> standin;
    QStringList abertos;
    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> m_janela;
};

TEST_F(PaineisJanelaTest, DanfeButtonOpensTheServersPdfAndAServerThatIsDownIsReported)
{
    core::DialogScript dialogos([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    ASSERT_FALSE(j.btnPreview->isHidden());
    j.btnPreview->click();
    ASSERT_EQ(abertos.size(), 1);
    QFile f(abertos.front());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), standin->pdf(Chave));
    EXPECT_TRUE(dialogos.shown().empty());

    standin.reset();
    dialogos.answer(core::mrOk);
    j.btnPreview->click();
    EXPECT_EQ(abertos.size(), 1) << "nothing more opened";
    ASSERT_EQ(dialogos.shown().size(), 1u);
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
    for (const char *material : {"1001", "1002", "1001"}) {
        d.Append();
        d.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QString::fromLatin1(material));
        d.FieldByName(QStringLiteral("Valor")).SetValue(5.0);
        d.Post();
    }
    g.SetRecNo(2);
    g.Edit();
    g.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("1001"));
    g.FieldByName(QStringLiteral("AplicacaoDireta")).SetValue(1);
    g.Post();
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
    j.Modelo.Memo_OrdemCompra = {QStringLiteral("2026/15")};
    dialogos.answer(core::mrNo, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.b_exclui_ordem->click();
    EXPECT_EQ(o.RecordCount(), 1);
    dialogos.answer(core::mrYes, QStringLiteral("Confirma exclusão do registro selecionado?"));
    j.b_exclui_ordem->click();
    EXPECT_EQ(o.RecordCount(), 0);
    EXPECT_TRUE(j.Modelo.Memo_OrdemCompra.isEmpty());
    EXPECT_EQ(dialogos.pending(), 0);
}

} // namespace
