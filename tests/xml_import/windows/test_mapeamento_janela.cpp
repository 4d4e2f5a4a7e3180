#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "forms/kit/FormKit.h"
#include "tests/support/WindowCheck.h"
#include "xml_import/windows/ColunasGrade.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <cmath>
#include <functional>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QLabel>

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
    // The window with its grid built by category 7 for the entry date `data` (dd/mm/yyyy).
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janelaMapeada(const char *data)
    {
        auto &j = janela();
        j.edt_Data->setText(QString::fromLatin1(data));
        j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
        j.edt_CategoriaEntradaExit();
        return j;
    }
    // As the clerk meets it: the window shown at 1366 x 768 (showing loads the document), then the entry date
    // `data` and category 7 typed and the grid built.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janelaMostrada(const char *data)
    {
        auto &j = janela();
        j.show();
        QApplication::processEvents();
        // The screen holds the window with its frame.
        j.resize(test::MaxWindowSize - (j.frameGeometry().size() - j.size()));
        QApplication::processEvents();
        j.edt_Data->setText(QString::fromLatin1(data));
        j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
        j.edt_CategoriaEntradaExit();
        QApplication::processEvents();
        return j;
    }
    // The mapping grid's column of a field, -1 for none.
    static int colunaDe(ui::DBGrid &g, const char *campo)
    {
        for (int c = 0; c < g.ColumnCount(); ++c)
            if (g.Columns(c).FieldName == QLatin1String(campo))
                return c;
        return -1;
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

// The grid of an NF-e just built: the supplier's rates are locked as the situations' change events lock them
// (the clerk cannot change them, nor the credits stored with them).
TEST_F(MapeamentoJanelaTest, TheRatesOfABuiltNFeAreLocked)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
    j.edt_CategoriaEntradaExit();
    ASSERT_FALSE(j.Modelo.RxMemoryData.IsEmpty());
    ASSERT_FALSE(j.Modelo.permiteAlterarAliqPISCOFINS);
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    for (const char *nome : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"}) {
        const int c = colunaDe(g, nome);
        ASSERT_GE(c, 0) << nome;
        EXPECT_TRUE(g.Columns(c).ReadOnly) << nome;
    }
}

// The grid of a CT-e just built: its rate columns go by the freight row's situations, as the change events
// would have set them. A taxed ICMS situation keeps the carrier's 12 % open; one that is not taxed, or none,
// has its rate 0 and locked; PIS/COFINS follow the row's situation the same way. The row is left posted.
TEST_F(MapeamentoJanelaTest, TheRatesOfABuiltCTeFollowTheFreightRowsSituations)
{
    test::cadastraTransportadora(conn());
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('020', 'REDUCAO', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('040', 'ISENTA', 2)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                        "VALUES ('050', 'CREDITO', 'E', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('SV', 'SERVICO')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, ID_CLASSIFICACAO_FISCAL, "
                        "APLICACAO_DIRETA) VALUES (9, '9001', 'FRETE SOBRE COMPRAS', 'SV', 'D', 3, 0)"));
    const struct
    {
        const char *caso;
        const char *icmsPara;  // the category's ICMS mapping of the carrier's CST 20 (none: nullptr)
        bool mapeado;          // a remembered freight parameter: PIS/COFINS 050 at 1.65 / 7.60
        bool icmsAberta;
        double icms;
        bool pisCofinsAberta;
        double pis, cofins;
    } casos[] = {
        {"taxed ICMS, no PIS/COFINS", "020", false, true, 12.0, false, 0.0, 0.0},
        {"exempt ICMS", "040", false, false, 0.0, false, 0.0, 0.0},
        {"no ICMS mapping", nullptr, false, false, 0.0, false, 0.0, 0.0},
        {"remembered freight, taxed PIS/COFINS", "020", true, true, 12.0, true, 1.65, 7.6},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QStringLiteral("DELETE FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA WHERE CODIGO_ST_DE = '20'"));
        exec(QStringLiteral("DELETE FROM KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"));
        if (c.icmsPara)
            exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA) "
                                "VALUES (2, 7, '20', :P)"),
                 {{QStringLiteral("P"), QString::fromLatin1(c.icmsPara)}});
        if (c.mapeado)
            exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, "
                                "CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
                                "VALUES (1, 7, 'FRETE', '9001', 'SV', '040', 12, '050', 1.65, 7.6)"));
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        delete m_janela.data();
        m_janela = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        auto &j = *m_janela;
        j.Modelo.CodigoEmpresa = 1;
        j.Modelo.UfEmpresa = QStringLiteral("SC");
        j.Modelo.nEspecie = QStringLiteral("CTE");
        j.Modelo.SetXML(test::documentoImportacao("cte_toma4_icms20.xml"));
        j.ExecutaWS(j.Modelo.nEspecie);
        j.HabilitaDesabilitaImpostoEntradaAutomatico();
        j.CarregaDadosNotaFiscal();
        j.edt_Data->setText(QStringLiteral("10/03/2026"));
        j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
        j.edt_CategoriaEntradaExit();
        auto &t = j.Modelo.RxMemoryData;
        ASSERT_EQ(t.RecordCount(), 1);
        EXPECT_EQ(campo(j, 0, "IcmsPara"), c.icmsPara ? QString::fromLatin1(c.icmsPara) : QString());
        ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
        const auto aberta = [&](const char *nome) { return !g.Columns(colunaDe(g, nome)).ReadOnly; };
        const auto valor = [&](const char *nome) { return t.FieldByName(QString::fromLatin1(nome)).Value().toDouble(); };
        EXPECT_EQ(aberta("AliquotaIcms"), c.icmsAberta);
        EXPECT_DOUBLE_EQ(valor("AliquotaIcms"), c.icms);
        EXPECT_EQ(aberta("AliquotaPis"), c.pisCofinsAberta);
        EXPECT_EQ(aberta("AliquotaCofins"), c.pisCofinsAberta);
        EXPECT_DOUBLE_EQ(valor("AliquotaPis"), c.pis);
        EXPECT_DOUBLE_EQ(valor("AliquotaCofins"), c.cofins);
        if (!c.mapeado) {
            EXPECT_EQ(t.State(), dataset::dsBrowse);
        }
        EXPECT_EQ(dialogs.pending(), 0);
    }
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

TEST_F(MapeamentoJanelaTest, TaxColumnsTakeTheFocusInTurnOffTheRulesAndGiveItUpUnderThem)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2026, 3, 10)}});
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // Built under the tables (the day before the rules start).
    auto &j = janelaMapeada("09/03/2026");
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    ASSERT_TRUE(g.currentIndex().isValid());
    auto focada = [&] { return g.Columns(g.SelectedIndex()).FieldName; };
    auto foca = [&](const char *campo) {
        g.SetSelectedIndex(colunaDe(g, campo));
        ASSERT_EQ(focada(), QLatin1String(campo));
    };
    // Off: whatever held the focus, the supplier's PIS/COFINS ends with it.
    foca("ProdutoPara");
    j.HabilitaDesabilitaColunasImpostoAuto();
    EXPECT_EQ(focada(), QStringLiteral("CofinsDe"));

    // On (the entry date moved onto the start): a tax column gives the focus to the next column that is not
    // one and is shown ("% Redução" is hidden for ICMS 000); the PIS/COFINS band ends the grid, so the focus
    // goes round to the first column; a column that is not a tax column keeps it.
    struct Caso
    {
        const char *antes, *depois;
    };
    const Caso casos[] = {{"CofinsDe", "ProdutoDe"}, {"IcmsPara", "FORMATO_ICMS_ST_RETIDO"}, {"CfopDe", "FORMATO_ICMS_ST_RETIDO"}, {"ProdutoPara", "ProdutoPara"}};
    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.antes);
        foca(c.antes);
        Q_EMIT j.edt_Data->editingFinished();
        ASSERT_TRUE(j.Modelo.vImpostoEntradaAutomatico);
        EXPECT_EQ(focada(), QLatin1String(c.depois));
    }
}

TEST_F(MapeamentoJanelaTest, RetainedStFormatIsPickedFromItsList)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaMapeada("10/03/2026");
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    const int col = colunaDe(g, "FORMATO_ICMS_ST_RETIDO");
    ASSERT_GE(col, 0);
    QAbstractItemModel *m = g.model();
    // No ST in the document: the empty item.
    EXPECT_EQ(m->index(0, col).data().toString(), QString());
    // The list's second item stores 2 and shows its caption; the first clears the format.
    auto &t = j.Modelo.RxMemoryData;
    dataset::Field &formato = t.FieldByName(QStringLiteral("FORMATO_ICMS_ST_RETIDO"));
    ASSERT_TRUE(m->setData(m->index(0, col), 2));
    t.Post();
    EXPECT_EQ(formato.Value().toInt(), 2);
    EXPECT_EQ(m->index(0, col).data().toString(), QStringLiteral("ICMS/ST Apurado no Momento da Entrada no Estabelecimento"));
    ASSERT_TRUE(m->setData(m->index(0, col), 1));
    t.Post();
    EXPECT_EQ(m->index(0, col).data().toString(), QStringLiteral("ICMS Retido por ST"));
    ASSERT_TRUE(m->setData(m->index(0, col), 0));
    t.Post();
    EXPECT_TRUE(formato.IsNull());
}

TEST_F(MapeamentoJanelaTest, UnitCostsOfTheSavedInvoiceAreRecomputedOnlyWhenTheSaveAsksForIt)
{
    // Invoice 1 of 300.00 in products: item 11 of 100.00 with 10.00 of IPI not credited over 8 stock units
    // costs 110.00 / 8 = 13.75; item 12 of 200.00 over 16 units costs 12.50. Both stand at 10 before.
    for (const char *sql : {
             "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (101, 'MAT1', 'SAL GROSSO')",
             "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (102, 'MAT2', 'SAL FINO')",
             "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
             "QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_IPI, VALOR_TOTAL) VALUES (11, 1, 101, 'MAT1', 8, 8, 10, 100.00, 10.00, 110.00)",
             "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
             "QUANTIDADE, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (12, 1, 102, 'MAT2', 16, 16, 10, 200.00, 200.00)",
         })
        exec(QString::fromLatin1(sql));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, ESPECIE, "
                        "ORIGEM, SITUACAO, IMPORTADA, VALOR_TOTAL, TOTAL_PRODUTOS, DATA_ENTRADA, DATA_EMISSAO) "
                        "VALUES (1, 1, 701, 1001, '1', 'NF', 'M', 'A', '1', 310.00, 300.00, :E, :E)"),
         {{QStringLiteral("E"), QDate(2026, 3, 10)}});
    auto unitarios = [&] {
        QStringList r;
        const db::ResultSet linhas = conn().query(QStringLiteral("SELECT VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1 "
                                                                 "ORDER BY SEQUENCIAL_ITEM_ENTRADA"));
        for (const auto &row : linhas.rows())
            r << QString::number(row.at(0).toDouble(), 'f', 4);
        return r;
    };
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    m_janela = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
    m_janela->atualizaDadosCustoMedioUnitario(1);
    EXPECT_EQ(unitarios(), (QStringList{QStringLiteral("10.0000"), QStringLiteral("10.0000")})) << "the save did not ask for it";
    m_janela->geraCustoMedio = true;
    m_janela->atualizaDadosCustoMedioUnitario(1);
    EXPECT_EQ(unitarios(), (QStringList{QStringLiteral("13.7500"), QStringLiteral("12.5000")}));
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
    EXPECT_TRUE(forms::speedButtonHidden(j.B_Novo)); // hidden on its bar, not shown again by it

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

// What the clerk types on the plant's side runs the grid's field events: the material brings its data, a
// factor its quantities, a remittance number is checked, and a situation locks the NF-e's rate column.
// Material 1003 is kept in KG, converts from CX at 5 kg and sits in warehouse 10 of company 1.
TEST_F(MapeamentoJanelaTest, TypedPlantSideRunsTheGridsFieldEvents)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
    for (const char *u : {"KG", "CX"})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (:U, :U)"), {{QStringLiteral("U"), QString::fromLatin1(u)}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, ID_CLASSIFICACAO_FISCAL, "
                        "CODIGO_ALMOXARIFADO, APLICACAO_DIRETA) VALUES (3, '1003', 'SACO 5KG', 'KG', 'D', 3, 10, 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('1003', 'CX', 5)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('049', 'OUTRAS', 'E', 2)"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
    j.edt_CategoriaEntradaExit();
    auto &t = j.Modelo.RxMemoryData;
    auto f = [&](const char *nome) -> dataset::Field & { return t.FieldByName(QString::fromLatin1(nome)); };
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    auto somenteLeitura = [&](const char *nome) {
        for (int i = 0; i < g.ColumnCount(); ++i)
            if (g.Columns(i).FieldName == QLatin1String(nome))
                return g.Columns(i).ReadOnly;
        ADD_FAILURE() << nome;
        return false;
    };

    // SACO-05: 10 cx. The material typed in takes the supplier's unit, as it converts from it.
    t.SetRecNo(3);
    t.Edit();
    f("ProdutoPara").SetValue(QStringLiteral("1003"));
    EXPECT_EQ(t.State(), dataset::dsBrowse);
    EXPECT_EQ(f("DescricaoProdutoPara").Value().toString(), QStringLiteral("SACO 5KG"));
    EXPECT_EQ(f("UnidadeMaterial").Value().toString(), QStringLiteral("CX"));
    EXPECT_EQ(f("QuantidadeConvertida").Value().toDouble(), 50.0);
    EXPECT_EQ(f("CodigoAlmoxarifado").Value().toDouble(), 10.0);
    EXPECT_FALSE(somenteLeitura("AplicacaoDireta")); // not of direct application: the clerk may tick it

    // A factor typed in: 2.5 × 10 = 25 stock units.
    t.Edit();
    f("FatorConversao").SetValue(2.5);
    EXPECT_EQ(f("QuantidadeCompra").Value().toDouble(), 10.0);
    EXPECT_EQ(f("QuantidadeConvertida").Value().toDouble(), 25.0);

    // A remittance the supplier never received is refused; the row stays in edit with its former number.
    if (t.State() != dataset::dsEdit)
        t.Edit();
    dialogs.answer(core::mrOk, QStringLiteral("Nota Remessa inválido ou não localizada."));
    EXPECT_THROW(f("NotaRemessa").SetValue(5555), core::EAbort);
    EXPECT_TRUE(f("NotaRemessa").IsNull());
    EXPECT_EQ(t.State(), dataset::dsEdit);

    // For an NF-e a situation chosen afterwards locks the rate columns, unless the default PIS/COFINS rates
    // keep them open.
    f("IcmsPara").SetValue(QStringLiteral("000"));
    EXPECT_TRUE(somenteLeitura("AliquotaIcms"));
    f("IpiPara").SetValue(QStringLiteral("049"));
    EXPECT_TRUE(somenteLeitura("AliquotaIPI"));
    j.Modelo.permiteAlterarAliqPISCOFINS = false;
    f("CofinsPara").SetValue(QString());
    EXPECT_TRUE(somenteLeitura("AliquotaPis"));
    EXPECT_TRUE(somenteLeitura("AliquotaCofins"));
    j.Modelo.permiteAlterarAliqPISCOFINS = true;
    f("CofinsPara").SetValue(QString());
    EXPECT_FALSE(somenteLeitura("AliquotaPis"));
    EXPECT_FALSE(somenteLeitura("AliquotaCofins"));
    t.Post();

    // The plant's side stands out: the "Material" band and the PARA columns, black on pale yellow.
    auto estilo = [&](const char *nome) {
        ui::CellStyle e;
        for (int i = 0; i < g.ColumnCount(); ++i)
            if (g.Columns(i).FieldName == QLatin1String(nome))
                g.OnCellColor(0, i, &f(nome), e);
        return e;
    };
    for (const char *para : {"ProdutoPara", "UnidadeEstoque", "CfopPara", "IcmsPara", "IpiPara", "CofinsPara"}) {
        EXPECT_EQ(estilo(para).background, QColor(255, 255, 225)) << para;
        EXPECT_EQ(estilo(para).foreground, QColor(Qt::black)) << para;
    }
    for (const char *de : {"ProdutoDe", "CfopDe", "AliquotaIcms", "BASE_CALCULO_ICMS_ST_RETIDO"})
        EXPECT_FALSE(estilo(de).background.isValid()) << de;

    // The rates' display: two integer digits at least.
    EXPECT_EQ(f("AliquotaIcms").displayTextOf(7.6), QStringLiteral("07,60"));
    EXPECT_EQ(f("AliquotaPis").displayTextOf(1.65), QStringLiteral("01,6500"));
    EXPECT_EQ(dialogs.pending(), 0);
}

TEST_F(MapeamentoJanelaTest, CursorKeepsItsColumnFromRowToRow)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaMostrada("10/03/2026");
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    auto &t = j.Modelo.RxMemoryData;
    const int cfop = colunaDe(g, "CfopPara");
    ASSERT_GE(cfop, 0);
    g.setFocus();
    g.setCurrentIndex(g.model()->index(0, cfop));
    // Each way a clerk or the window moves to another row: the arrow key, a click on another row of the same
    // column, a row changed and posted before moving on, the window's own move of the dataset.
    struct Caso
    {
        const char *como;
        std::function<void()> move;
        int linha;
    };
    const Caso casos[] = {
        {"seta", [&] { QTest::keyClick(&g, Qt::Key_Down); }, 1},
        {"clique", [&] { QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(3, cfop)).center()); }, 3},
        {"gravada",
         [&] {
             t.Edit();
             t.FieldByName(QStringLiteral("FatorConversao")).SetValue(2); // its change posts the row
             if (t.State() == dataset::dsEdit)
                 t.Post();
             QTest::keyClick(&g, Qt::Key_Up);
         },
         2},
        {"dataset", [&] { t.First(); }, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.como);
        c.move();
        EXPECT_EQ(t.RecNo(), c.linha + 1);
        EXPECT_EQ(g.currentIndex().row(), c.linha);
        EXPECT_EQ(g.currentIndex().column(), cfop);
    }
}

TEST_F(MapeamentoJanelaTest, SuppliersSideIsReadOnlyAndThePlantsSideEditable)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaMostrada("10/03/2026");
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    const std::pair<const char *, bool> colunas[] = {
        {"ProdutoDe", false}, {"ProdutoDescricao", false}, {"ProdutoQtde", false}, {"UnidadeMedida", false}, {"ProdutoUnitario", false},
        {"ProdutoValor", false}, {"ProdutoValorLiquido", false}, {"CfopDe", false}, {"IcmsDe", false}, {"IpiDe", false}, {"CofinsDe", false},
        {"ProdutoPara", true}, {"CfopPara", true}, {"IcmsPara", true}, {"IpiPara", true}, {"CofinsPara", true}, {"FatorConversao", true},
        {"AgruparMaterial", true},
    };
    auto &t = j.Modelo.RxMemoryData;
    // On every row, also after moving through them (a row's scroll handler opens and closes columns).
    for (int linha = 0; linha < t.RecordCount(); ++linha) {
        t.SetRecNo(linha + 1);
        for (const auto &[campo, editavel] : colunas) {
            const int c = colunaDe(g, campo);
            ASSERT_GE(c, 0) << campo;
            EXPECT_EQ(bool(g.model()->index(linha, c).flags() & Qt::ItemIsEditable), editavel) << campo << " row " << linha;
        }
    }
    // Typing over the supplier's code changes nothing.
    t.First();
    const QString antes = campo(j, 0, "ProdutoDe");
    ASSERT_FALSE(antes.isEmpty());
    g.setFocus();
    g.setCurrentIndex(g.model()->index(0, colunaDe(g, "ProdutoDe")));
    QTest::keyClicks(&g, QStringLiteral("XYZ"));
    EXPECT_EQ(campo(j, 0, "ProdutoDe"), antes);
    EXPECT_EQ(t.RecordCount(), 4);
}

TEST_F(MapeamentoJanelaTest, TicksAreCheckBoxesToggledByClickAndSpace)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaMostrada("10/03/2026");
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    auto &t = j.Modelo.RxMemoryData;
    const int agrupar = colunaDe(g, "AgruparMaterial");
    const int direta = colunaDe(g, "AplicacaoDireta");
    for (int c : {agrupar, direta}) {
        ASSERT_GE(c, 0);
        // A check box, not a text cell: no editor is offered.
        ASSERT_NE(qobject_cast<DelegadoMarcacao *>(g.itemDelegateForColumn(c)), nullptr);
        EXPECT_EQ(g.itemDelegateForColumn(c)->createEditor(g.viewport(), QStyleOptionViewItem(), g.model()->index(0, c)), nullptr);
    }
    g.setFocus();
    g.setCurrentIndex(g.model()->index(1, agrupar));
    g.scrollTo(g.currentIndex());
    // Unticked at first (empty); space ticks and posts at once, a click clears it again.
    EXPECT_EQ(campo(j, 1, "AgruparMaterial"), QString());
    QTest::keyClick(&g, Qt::Key_Space);
    EXPECT_EQ(campo(j, 1, "AgruparMaterial"), QStringLiteral("True"));
    EXPECT_EQ(t.State(), dataset::dsBrowse);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(1, agrupar)).center());
    EXPECT_EQ(campo(j, 1, "AgruparMaterial"), QStringLiteral("False"));
    EXPECT_EQ(t.State(), dataset::dsBrowse);
    // "Aplicação Direta" stays read-only until a material choice opens it: neither key nor click ticks it.
    g.setCurrentIndex(g.model()->index(1, direta));
    g.scrollTo(g.currentIndex());
    const QString antes = campo(j, 1, "AplicacaoDireta");
    QTest::keyClick(&g, Qt::Key_Space);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(g.model()->index(1, direta)).center());
    EXPECT_EQ(campo(j, 1, "AplicacaoDireta"), antes);
}

TEST_F(MapeamentoJanelaTest, TheWindowFitsTheScreenWithItsCaptionsAndTheTotalInReais)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janelaMostrada("10/03/2026");
    j.grab().save(QDir::temp().filePath(QStringLiteral("importacao-xml-1366x768.png")));
    EXPECT_EQ(test::windowFaults(&j), QStringList());
    // vNF 1920.00 of the document, as money reads in the window.
    EXPECT_EQ(j.L_Valor->text(), QStringLiteral("1.920,00"));
    // The grid's captions are the bands over the Part's captions, never the fields' names; money and
    // quantities in pt-BR.
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    EXPECT_EQ(g.model()->headerData(colunaDe(g, "ProdutoValorLiquido"), Qt::Horizontal).toString(), QStringLiteral("Itens\nValor Líquido"));
    EXPECT_EQ(g.model()->headerData(colunaDe(g, "CfopPara"), Qt::Horizontal).toString(), QStringLiteral("CFOP\nPARA"));
    // OLEO-1L: 100 x 10.00 = 1000.00; its 100 units.
    auto &t = j.Modelo.RxMemoryData;
    ASSERT_TRUE(t.Locate(QStringLiteral("ProdutoDe"), QStringLiteral("OLEO-1L")));
    const int oleo = g.RowOfRecord(t.RecNo() - 1);
    EXPECT_EQ(g.model()->index(oleo, colunaDe(g, "ProdutoValor")).data().toString(), QStringLiteral("1.000,00"));
    EXPECT_EQ(g.model()->index(oleo, colunaDe(g, "ProdutoQtde")).data().toString(), QStringLiteral("100,00"));
    // The category's look-up sits beside its edit, with its glyph and F3 in the tooltip.
    EXPECT_EQ(j.b_Pesquisa->toolTip(), QStringLiteral("Pesquisar (F3)"));
    EXPECT_LT(std::abs(j.b_Pesquisa->geometry().center().y() - j.edt_CategoriaEntrada->geometry().center().y()), 4);
    EXPECT_GT(j.b_Pesquisa->geometry().left(), j.edt_CategoriaEntrada->geometry().right());
}

} // namespace
