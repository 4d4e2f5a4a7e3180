#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korva;
using namespace korva::xml_import;

namespace {

// The import window over nfe_mapeamento.xml, loaded as the entry invoices' import action loads it. Company 1
// (SC); the issuer is supplier 701 (PR); category 7 maps CFOP 5101 to 1101 and ICMS 000 to 000.
class MapeamentoJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (8, 'OUTRAS', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA) VALUES (1, 7, '5101', '1101')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA) "
                            "VALUES (1, 7, '000', '000')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'TRIBUTADA', 1)"));
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }
    void liberaConsultas() override { delete m_janela.data(); }

    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janela()
    {
        m_janela = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        auto &m = m_janela->Modelo;
        m.CodigoEmpresa = 1;
        m.UfEmpresa = QStringLiteral("SC");
        m.nEspecie = QStringLiteral("NFE");
        m.SetXML(test::documentoImportacao("nfe_mapeamento.xml"));
        m_janela->ExecutaWS(m.nEspecie);
        m_janela->HabilitaDesabilitaImpostoEntradaAutomatico();
        m_janela->CarregaDadosNotaFiscal();
        return *m_janela;
    }
    static QString campo(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &j, int row, const char *nome)
    {
        auto &t = j.Modelo.RxMemoryData;
        return t.valueAt(row, t.FieldByName(QString::fromLatin1(nome))).toString();
    }

    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> m_janela;
};

TEST_F(MapeamentoJanelaTest, FirstCategoryBuildsTheGridAndTheChecksGuardThePlantSide)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
    j.edt_CategoriaEntradaExit();
    ASSERT_EQ(j.Modelo.RxMemoryData.RecordCount(), 4);
    EXPECT_EQ(campo(j, 0, "CfopPara"), QStringLiteral("1101"));
    EXPECT_EQ(campo(j, 0, "IcmsPara"), QStringLiteral("000"));
    // A new row's rates start at 0: an item without a supplier rate shows 0.
    EXPECT_EQ(campo(j, 1, "AliquotaPis"), QStringLiteral("0"));
    EXPECT_TRUE(j.btnVisualizaRegrasImpostos->isHidden());

    // Another category afterwards keeps the rows of the first.
    j.edt_CategoriaEntrada->setText(QStringLiteral("8"));
    j.edt_CategoriaEntradaExit();
    EXPECT_EQ(j.Modelo.RxMemoryData.RecordCount(), 4);
    EXPECT_EQ(campo(j, 0, "CfopPara"), QStringLiteral("1101"));

    // An ICMS situation that is not registered is refused; the field keeps its value.
    auto &t = j.Modelo.RxMemoryData;
    t.First();
    t.Edit();
    dialogs.answer(core::mrOk, QStringLiteral("ICMS inválido."));
    EXPECT_THROW(t.FieldByName(QStringLiteral("IcmsPara")).SetValue(QStringLiteral("999")), core::EAbort);
    EXPECT_EQ(t.FieldByName(QStringLiteral("IcmsPara")).Value().toString(), QStringLiteral("000"));
    t.Cancel();
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(MapeamentoJanelaTest, AutomaticRulesFollowTheEntryDate)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2026, 3, 10)}});
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    const std::pair<const char *, bool> datas[] = {{"09/03/2026", false}, {"10/03/2026", true}, {"", false}, {"11/03/2026", true}};
    for (const auto &[data, ligado] : datas) {
        j.edt_Data->setText(QString::fromLatin1(data));
        Q_EMIT j.edt_Data->editingFinished();
        EXPECT_EQ(j.Modelo.vImpostoEntradaAutomatico, ligado) << data;
        EXPECT_EQ(j.btnVisualizaRegrasImpostos->isHidden(), !ligado) << data;
    }
}

TEST_F(MapeamentoJanelaTest, DivergenceReportOfTheDayPrintsToPdf)
{
    const QDate hoje = QDate::currentDate();
    exec(QStringLiteral("INSERT INTO KORVA_MAT.DIVERGENCIAS_SEFAZ (CODIGO_RETORNO_SEFAZ, DESCRICAO_SEFAZ) VALUES (539, 'DUPLICIDADE DE NF-E')"));
    const std::pair<QDateTime, const char *> linhas[] = {
        {QDateTime(hoje, QTime(0, 0)), "41260311444777000161550010000045681000045680"},
        {QDateTime(hoje, QTime(9, 30)), "41260311444777000161550010000045691000045691"}, // a time of day: not the day's
        {QDateTime(hoje.addDays(-1), QTime(0, 0)), "41260311444777000161550010000045701000045702"},
    };
    for (const auto &[quando, chave] : linhas)
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DIVERGENCIA_XML (DATA_IMPORTACAO, USUARIO_IMPORTACAO, CHAVE_NFE, CODIGO_EMPRESA, CODIGO_RETORNO_SEFAZ) "
                            "VALUES (:D, 'COMPRAS01', :K, 1, 539)"),
             {{QStringLiteral("D"), quando}, {QStringLiteral("K"), QString::fromLatin1(chave)}});
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    EXPECT_EQ(j.B_Novo->text(), QStringLiteral("&Imprimir Divergencias"));
    EXPECT_TRUE(j.B_Novo->isHidden());

    // The button shows the preview; its report is the one printed below.
    int vistos = 0;
    test::onModal([](QWidget *w) { w->close(); }, &vistos);
    j.B_NovoClick();
    EXPECT_EQ(vistos, 1);
    EXPECT_TRUE(j.Divergencias().logotipoCarregado());

    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("divergencias.pdf"));
    j.Divergencias().abre(1, hoje);
    QString erro;
    ASSERT_TRUE(j.Divergencias().ppRDivergencia().ExportToPdf(pdf, &erro)) << erro.toStdString();
    const QStringList paginas = reporttest::pdfPages(pdf);
    ASSERT_EQ(paginas.size(), 1);
    const QString texto = paginas.first();
    for (const char *esperado : {"RELATÓRIO DE DIVERGENCIAS DA IMPORTAÇÃO DO XML DA NFe - ENTRADA", "Empresa:", "FRIGORIFICO UM", "Data Importação",
                                 "Cód. Divergencia", "Descrição Divergencia", "Chave NFe", "COMPRAS01", "539", "DUPLICIDADE DE NF-E",
                                 "41260311444777000161550010000045681000045680", "Sistemas Corporativos - KORVA", "Usuário: ", "Emissão:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    EXPECT_FALSE(texto.contains(QStringLiteral("41260311444777000161550010000045691000045691")));
    EXPECT_FALSE(texto.contains(QStringLiteral("41260311444777000161550010000045701000045702")));

    // A day without divergences still prints its header and footer.
    j.Divergencias().abre(1, hoje.addDays(-30));
    const QString vazio = dir.filePath(QStringLiteral("vazio.pdf"));
    ASSERT_TRUE(j.Divergencias().ppRDivergencia().ExportToPdf(vazio, &erro)) << erro.toStdString();
    const QStringList paginasVazias = reporttest::pdfPages(vazio);
    ASSERT_EQ(paginasVazias.size(), 1);
    EXPECT_TRUE(paginasVazias.first().contains(QStringLiteral("Sistemas Corporativos - KORVA")));
    EXPECT_FALSE(paginasVazias.first().contains(QStringLiteral("COMPRAS01")));
}

} // namespace
