// The import window's look-ups: the mapping grid's column buttons and F3 and the grid's column table,
// offscreen on the backend under test.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include <QToolButton> // before the look-up helper, which clicks the dialog's OK button

#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"
#include "tests/xml_import/windows/RegrasImpostoFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <tuple>

using namespace korva;
using namespace korva::xml_import;

namespace {

// nfe_mapeamento.xml (four items, the first three of CFOP 5101, the first of 100 UN) for company 1 (SC),
// issued by supplier 701 (PR); category 7 without DE-PARA tables. The tables the look-ups list: entry
// natures 1101, 1102 and 2101 and the exit 5101; ICMS 000 and 020; IPI 49 and 50 of entry and 99 of exit;
// PIS/COFINS 50 and 70 of entry; material 1001 "CAIXA PAPELAO" (UN) converting into CX by 12.
class PesquisasJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
        int n = 0;
        for (const char *nat : {"1101E", "1102E", "2101E", "5101S"})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                                "VALUES (:S, :C, :N, 'FE', :O)"),
                 db::Params{{QStringLiteral("S"), QVariant(++n)},
                            {QStringLiteral("C"), QVariant(QString::fromLatin1(nat, 4))},
                            {QStringLiteral("N"), QVariant(QStringLiteral("NATUREZA ") + QString::fromLatin1(nat, 4))},
                            {QStringLiteral("O"), QVariant(QString::fromLatin1(nat + 4))}});
        for (const char *st : {"000", "020"})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES (:C, 'ICMS', 1)"),
                 {{QStringLiteral("C"), QString::fromLatin1(st)}});
        for (const char *st : {"49E", "50E", "99S"})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                                "VALUES (:C, 'IPI', :O, 1)"),
                 {{QStringLiteral("C"), QString::fromLatin1(st, 2)}, {QStringLiteral("O"), QString::fromLatin1(st + 2)}});
        for (const char *st : {"50", "70"})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO) VALUES (:C, 'PIS', 'E')"),
                 {{QStringLiteral("C"), QString::fromLatin1(st)}});
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO) "
                            "VALUES (1001, '1001', 'CAIXA PAPELAO', 'UN', 'D')"));
        for (const char *u : {"UN", "CX"})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (:U, :U)"), {{QStringLiteral("U"), QString::fromLatin1(u)}});
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('1001', 'CX', 12)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('1001', 'UN', 1)"));
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }
    void liberaConsultas() override { delete m_janela.data(); }

    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &janela(const char *documento = "nfe_mapeamento.xml")
    {
        m_janela = TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create();
        auto &m = m_janela->Modelo;
        m.CodigoEmpresa = 1;
        m.UfEmpresa = QStringLiteral("SC");
        m.nEspecie = QStringLiteral("NFE");
        m.SetXML(test::documentoImportacao(documento));
        m_janela->ExecutaWS(m.nEspecie);
        m_janela->HabilitaDesabilitaImpostoEntradaAutomatico();
        m_janela->CarregaDadosNotaFiscal();
        return *m_janela;
    }
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo &grade()
    {
        auto &j = janela();
        j.edt_Data->setText(QStringLiteral("10/03/2026"));
        j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
        j.edt_CategoriaEntradaExit();
        j.Modelo.RxMemoryData.First();
        return j;
    }
    QString campo(const char *nome)
    {
        return m_janela->Modelo.RxMemoryData.FieldByName(QString::fromLatin1(nome)).Value().toString();
    }
    static void escolhe(const QString &codigo, QStringList *listados, int *vistas = nullptr) { test::escolhePesquisa(codigo, listados, vistas); }

    QPointer<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> m_janela;
};

// Each situation button lists its codes (an NF-e row of CFOP 5101 only entry natures beginning with 1),
// puts the chosen one into the row through its check and posts; a cancelled look-up changes nothing.
TEST_F(PesquisasJanelaTest, SituationButtonsListTheirCodesAndFillTheRow)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = grade();
    struct Caso
    {
        const char *campo;
        QStringList listados;
        const char *escolhido;
    } casos[] = {
        {"CfopPara", {QStringLiteral("1101"), QStringLiteral("1102")}, "1102"},
        {"IcmsPara", {QStringLiteral("000"), QStringLiteral("020")}, "020"},
        {"IpiPara", {QStringLiteral("49"), QStringLiteral("50")}, "49"},
        {"CofinsPara", {QStringLiteral("50"), QStringLiteral("70")}, "70"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        const QString antes = campo(c.campo);
        QStringList listados;
        escolhe(QString(), &listados);
        j.botaoColunaGrade(QString::fromLatin1(c.campo));
        EXPECT_EQ(listados, c.listados);
        EXPECT_EQ(campo(c.campo), antes);

        listados.clear();
        escolhe(QString::fromLatin1(c.escolhido), &listados);
        j.botaoColunaGrade(QString::fromLatin1(c.campo));
        EXPECT_EQ(campo(c.campo), QString::fromLatin1(c.escolhido));
        EXPECT_EQ(j.Modelo.RxMemoryData.State(), dataset::dsBrowse);
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

// The material button fills the material's data (the supplier's UN is one of its units, by 1) and opens the
// direct-application column; the unit button lists the material's units and takes the chosen one's factor:
// 100 UN by 12 are 1,200 in stock; the warehouse button takes the chosen warehouse.
TEST_F(PesquisasJanelaTest, MaterialUnitAndWarehouseButtonsFillTheMaterialSide)
{
    for (const auto &[almoxarifado, empresa, estoque] : {std::tuple{71, 1, false}, std::tuple{72, 1, true}, std::tuple{73, 2, true}}) {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (:A, 'ALMOX', :E)"),
             db::Params{{QStringLiteral("A"), QVariant(almoxarifado)}, {QStringLiteral("E"), QVariant(empresa)}});
        if (estoque)
            exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (:A, '1001')"),
                 db::Params{{QStringLiteral("A"), QVariant(almoxarifado)}});
    }
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = grade();
    QStringList listados;
    escolhe(QStringLiteral("1001"), &listados);
    j.botaoColunaGrade(QStringLiteral("ProdutoPara"));
    EXPECT_EQ(listados, QStringList{QStringLiteral("1001")});
    EXPECT_EQ(campo("ProdutoPara"), QStringLiteral("1001"));
    EXPECT_EQ(campo("DescricaoProdutoPara"), QStringLiteral("CAIXA PAPELAO"));
    EXPECT_EQ(campo("UnidadeEstoque"), QStringLiteral("UN"));
    EXPECT_EQ(campo("UnidadeMaterial"), QStringLiteral("UN"));
    EXPECT_DOUBLE_EQ(j.Modelo.RxMemoryData.FieldByName(QStringLiteral("QuantidadeConvertida")).Value().toDouble(), 100.0);
    auto coluna = [&j](const char *nome) -> ui::GridColumn & {
        for (int i = 0; i < j.cxGrid1DBBandedTableView1->ColumnCount(); ++i)
            if (j.cxGrid1DBBandedTableView1->Columns(i).FieldName == QLatin1String(nome))
                return j.cxGrid1DBBandedTableView1->Columns(i);
        ADD_FAILURE() << "no column " << nome;
        return j.cxGrid1DBBandedTableView1->Columns(0);
    };
    EXPECT_FALSE(coluna("AplicacaoDireta").ReadOnly);

    listados.clear();
    escolhe(QStringLiteral("CX"), &listados);
    j.botaoColunaGrade(QStringLiteral("UnidadeMaterial"));
    EXPECT_EQ(listados, (QStringList{QStringLiteral("CX"), QStringLiteral("UN")}));
    EXPECT_EQ(campo("UnidadeMaterial"), QStringLiteral("CX"));
    EXPECT_DOUBLE_EQ(j.Modelo.RxMemoryData.FieldByName(QStringLiteral("FatorConversao")).Value().toDouble(), 12.0);
    EXPECT_DOUBLE_EQ(j.Modelo.RxMemoryData.FieldByName(QStringLiteral("QuantidadeConvertida")).Value().toDouble(), 1200.0);

    // The warehouse button lists the company's warehouses holding the material: 72 (71 holds none, 73 is
    // another company's).
    listados.clear();
    escolhe(QStringLiteral("72"), &listados);
    j.botaoColunaGrade(QStringLiteral("CodigoAlmoxarifado"));
    EXPECT_EQ(listados, QStringList{QStringLiteral("72")});
    EXPECT_DOUBLE_EQ(j.Modelo.RxMemoryData.FieldByName(QStringLiteral("CodigoAlmoxarifado")).Value().toDouble(), 72.0);
    EXPECT_EQ(dialogs.pending(), 0);
}

// The grid's columns: bands over captions, the read-only supplier side, a button on every looked-up
// column; the remittance and box-count columns hidden for a category that uses neither.
TEST_F(PesquisasJanelaTest, GridColumnsCarryTheirBandsButtonsAndStates)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = grade();
    struct Caso
    {
        const char *campo, *titulo;
        bool somenteLeitura, botao, visivel;
    } casos[] = {
        {"ProdutoDe", "Itens\nCódigo", true, false, true},
        {"UnidadeMedida", "Itens\nUnd", true, false, true}, // the supplier's unit, as the document gives it
        {"ProdutoPara", "Material\nCódigo", false, true, true},
        {"NotaRemessa", "Material\nNota Remessa", false, true, false},
        {"QtdeCxPc", "Material\nQtde Cx/Pç", false, false, false},
        {"AplicacaoDireta", "Material\nAplicação Direta", true, false, true},
        {"CodigoAlmoxarifado", "Material\nAlmox", false, true, true},
        {"CfopDe", "CFOP\nDE", true, false, true},
        {"CfopPara", "CFOP\nPARA", false, true, true},
        {"FORMATO_ICMS_ST_RETIDO", "ICMS ST\nFormato", false, false, true},
        {"CofinsPara", "PIS/COFINS\nPARA", false, true, true},
    };
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    EXPECT_EQ(g.ColumnCount(), 37);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        int i = 0;
        while (i < g.ColumnCount() && g.Columns(i).FieldName != QLatin1String(c.campo))
            ++i;
        ASSERT_LT(i, g.ColumnCount());
        EXPECT_EQ(g.Columns(i).Title, QString::fromUtf8(c.titulo));
        EXPECT_EQ(g.Columns(i).ReadOnly, c.somenteLeitura);
        EXPECT_EQ(g.Columns(i).ButtonStyle, c.botao);
        EXPECT_EQ(g.Columns(i).Visible, c.visivel);
    }
    EXPECT_EQ(dialogs.pending(), 0);
}

// F3 in the grid presses the current column's button for an NF-e; under the automatic rules the situation
// buttons and F3 open nothing.
TEST_F(PesquisasJanelaTest, F3PressesTheColumnsButtonUnlessTheRulesAreAutomatic)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // Shown first: the showing loads the document again, then the category builds the grid.
    auto &j = janela();
    j.show();
    j.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&j));
    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
    j.edt_CategoriaEntradaExit();
    j.Modelo.RxMemoryData.First();
    ui::DBGrid &g = *j.cxGrid1DBBandedTableView1;
    ASSERT_EQ(j.Modelo.RxMemoryData.RecordCount(), 4);
    int cfop = 0;
    while (g.Columns(cfop).FieldName != QLatin1String("CfopPara"))
        ++cfop;
    g.setFocus();
    g.SetSelectedIndex(cfop);
    QStringList listados;
    int vistas = 0;
    escolhe(QStringLiteral("1101"), &listados, &vistas);
    QTest::keyClick(&g, Qt::Key_F3, Qt::ShiftModifier);
    QTest::qWait(50);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(campo("CfopPara"), QStringLiteral("1101"));

    j.Modelo.vImpostoEntradaAutomatico = true;
    vistas = 0;
    escolhe(QStringLiteral("1102"), &listados, &vistas);
    QTest::keyClick(&g, Qt::Key_F3);
    j.botaoColunaGrade(QStringLiteral("IcmsPara"));
    QTest::qWait(1300); // longer than the look-up watcher waits
    EXPECT_EQ(vistas, 0);
    EXPECT_EQ(campo("CfopPara"), QStringLiteral("1101"));
    EXPECT_EQ(dialogs.pending(), 0);
}

// The rules button shows the rules window with the current row's three rule keys; with no rows it shows
// nothing.
TEST_F(PesquisasJanelaTest, RulesButtonShowsTheCurrentRowsRules)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto &j = janela();
    int vistas = 0;
    test::onModal([](QWidget *w) { ADD_FAILURE() << w->objectName().toStdString(); }, &vistas);
    j.btnVisualizaRegrasImpostosClick();
    QTest::qWait(1300); // longer than the modal watcher waits
    EXPECT_EQ(vistas, 0);

    j.edt_Data->setText(QStringLiteral("10/03/2026"));
    j.edt_CategoriaEntrada->setText(QStringLiteral("7"));
    j.edt_CategoriaEntradaExit();
    auto &t = j.Modelo.RxMemoryData;
    t.First();
    t.Next(); // the second row carries the keys, the others none
    t.Edit();
    t.FieldByName(QStringLiteral("id_parametro_imp_ent_ICMS")).SetValue(11.0);
    t.FieldByName(QStringLiteral("id_parametro_imp_ent_IPI")).SetValue(22.0);
    t.FieldByName(QStringLiteral("id_parametro_imp_ent_PISCOFINS")).SetValue(33.0);
    t.Post();
    const std::array<double, 3> chaves = test::chavesRegrasMostradas([&j] { j.btnVisualizaRegrasImpostosClick(); }, &vistas);
    EXPECT_EQ(vistas, 1);
    EXPECT_DOUBLE_EQ(chaves[0], 11.0);
    EXPECT_DOUBLE_EQ(chaves[1], 22.0);
    EXPECT_DOUBLE_EQ(chaves[2], 33.0);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
