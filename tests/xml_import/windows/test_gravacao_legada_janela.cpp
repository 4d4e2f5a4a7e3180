/*
 * Drives the older import window over NF-e and CT-e documents and compares the rows that reach the
 * invoice, item and payable-title tables. Two paths lead there: a test works the window itself, in
 * the order show, dates, category, category exit, save, or it calls the batch, which reaches the
 * window through factories that must be registered beforehand. The base fixture seeds the
 * registers both paths read, and the derived one adds the carrier's instalment rule, so that both
 * paths can be held to the same titles. The boxes expected are scripted before the run.
 */
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/MultiCte.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/GravacaoFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "tests/xml_import/windows/JanelaLegadaFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

// The older window saved as the clerk and the multi-CT-e batch drive it. Company 1 (SC); the NF-e 3.10
// "nfe310_embalagens.xml" (number 4321, 1,140.00, supplier 701 of PR) with both items remembered as material
// 1001 of category 7; the CT-e 2.00 "cte200_frete_documentos.xml" (number 777, 310.50 in two `dup`s of
// 155.25, carrier 702 of SC) on category 5 "FRETES", whose freight row is material 1001 too. Situations:
// ICMS 000 credits, IPI 003 does not, PIS/COFINS 50 credits; material 1001 is counted in UN at factor 1.
class GravacaoLegadaJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    // Everything the two documents refer to has to be in place before a window is built, so the
    // seeding is done here and the tests add just their own mappings.
    void SetUp() override
    {
        // The base goes first because it provides the connection that the seeding calls use.
        BancoNotaEntradaTest::SetUp();
        test::cadastraImportacaoLegada(conn());
        test::cadastraGravacao(conn());
        // An UPDATE that matches no row passes silently, so this relies on entity 60 having been
        // registered by the calls above. It is the entity the carrier's own register is tied to in
        // regraTresParcelas.
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 60"));
        // With factor 1 the quantities reach the item unconverted: 500 and 100 in the NF-e are
        // expected as 600 in stock.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('1001', 'UN', 1)"));
        // The tax type in these three inserts is what the credit checks turn on: type 1 for ICMS
        // 000 is expected as CREDITA_ICMS 1, and type 2 for IPI 003 as CREDITA_IPI 0.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
                            "VALUES ('000', 1, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('003', 'E', 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, CODIGO_TIPO_TRIBUTACAO, "
                            "TRIBUTADO_ALIQUOTA_ZERO) VALUES ('50', 'E', 1, 0)"));
        // These are the codes the mappings lead to: 2101 and 2102 for the two items of the NF-e,
        // 2353 for the freight. A new mapping target in a test needs its row here too.
        for (const auto &[id, natureza, nome, tipo] : {std::tuple{1, "2101", "COMPRA FORA", "FE"}, std::tuple{2, "2102", "REVENDA FORA", "FE"},
                                                       std::tuple{3, "2353", "FRETE FORA", "FE"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                                "VALUES (:I, :N, :D, :T, 'E')"),
                 db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("N"), QString::fromLatin1(natureza)).set(QStringLiteral("D"), QString::fromLatin1(nome))
                     .set(QStringLiteral("T"), QString::fromLatin1(tipo)));
    }

    // Category 5 "FRETES" as the multi-CT-e batch wants it: its parameters (the automatic entry-tax rules on
    // from 01/03/2015), both price components of the CT-e (280.00 and 30.50) material 1001 with the parameters'
    // situations, and the carrier's CFOP 6353 entered as 2353.
    void categoriaFretes()
    {
        // The start date lies before both the CT-e's issue on 06/03/2015 and the fixed clock, so
        // the automatic rules are in force for the freight. Moving either date before March would
        // change what is tested.
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2015, 3, 1).startOfDay()}});
        // The account comes before the parameters, which name it as 700.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (700, 1, 'FRETES', 0)"));
        // The batch call is given a company and a document but no category; category 5 is set in
        // this row.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, MULTICTE_CATEGORIA, MULTICTE_COMP_CATEGORIA, MULTICTE_CONTA_CONTABIL) VALUES (1, 5, 0, 700)"));
        // Each description has to match a component name in the CT-e. "PEDÁGIO" is why fromUtf8 is
        // used: read as Latin-1, the two bytes of its accented letter would become two characters
        // and the name would no longer match. As both rows lead to material 1001, 280.00 and 30.50
        // end up in one item of 310.50.
        for (const auto &[id, componente] : {std::pair{101, "FRETE PESO"}, std::pair{102, "PEDÁGIO"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, "
                                "CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, CST_PIS_COFINS) VALUES (:I, 5, :D, '1001', 'UN', '000', 12, '003', '50')"),
                 {{QStringLiteral("I"), id}, {QStringLiteral("D"), QString::fromUtf8(componente)}});
        exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, "
                            "CODIGO_NATUREZA_OPERACAO_PARA) VALUES (1, 5, '6353', '2353')"));
    }
    // The carrier's rule on category 5: three instalments of 33.33 % at 30, 60 and 90 days, the approval
    // criterion left empty ("T"), the carrier registered as "RIO NEGRO FROTA".
    void regraTresParcelas()
    {
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_FECHAMENTO_FIN_FRETE = 1"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_REGRAS (ID_TRANSP_PARAMETROS_REGRAS, DESCRICAO) VALUES (3, 'TRES VEZES')"));
        // The percentages add up to 99.99, not 100, on purpose: three equal parts of 103.49 make
        // 310.47, and the 0.03 left over shows whether the last instalment takes the rest. The
        // rows get ids 31 to 33 and fall due after 30, 60 and 90 days.
        for (int n : {1, 2, 3})
            exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                                "PERCENTUAL, DIAS_VENCIMENTO) VALUES (:I, 3, :N, 33.33, :D)"),
                 {{QStringLiteral("I"), 30 + n}, {QStringLiteral("N"), n}, {QStringLiteral("D"), 30 * n}});
        // This row ties entity 60 to rule 3. Its name is the one expected on the proposed titles,
        // so changing it here means changing the test of the window as well.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, ID_TRANSP_PARAMETROS_REGRAS) "
                            "VALUES (1, 60, 'RIO NEGRO FROTA', 3)"));
    }

    // The caller owns the window, which is destroyed when the test's pointer goes out of scope.
    // The tests declare their dialog script first, so the script outlives the window.
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> janela(const QByteArray &xml, const char *especie)
    {
        return test::janelaLegada(xml, especie);
    }
    // The table name is joined into the SQL text and not bound as a parameter, so pass a literal
    // name with its schema.
    int conta(const char *tabela) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt(); }
    // Rows come back as text, in the order of the columns selected. Amounts therefore compare
    // without trailing zeros: 1,140.00 is "1140" and 310.50 is "310.5".
    std::vector<QStringList> linhas(const QString &sql) { return test::linhasConsulta(conn(), sql); }

    // Today is held at 20/03/2015, later than the dates the tests type and the issue dates they
    // use. As a member it is set up before SetUp runs, so the seeding and the windows see the same
    // day.
    core::ScopedClock relogio{[] { return QDateTime(QDate(2015, 3, 20), QTime(10, 0)); }};
};

TEST_F(GravacaoLegadaJanelaTest, AnNFe310MappedFromTheMemoriesIsSavedAndOpenedInTheDetailWindow)
{
    // The supplier's two product codes both lead to material 1001, which is why the two rows of
    // the grid are saved as a single item.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1001', 701, 'CX-40')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1001', 701, 'FITA-48')"));
    int id = 0;
    // One pair of rows for each tax and for the CFOP, as the two items carry different codes. The
    // tax codes converge on one target, while the CFOPs stay apart (2101 and 2102) so that the
    // saved item reveals which row it took its CFOP from. The counter runs across the tables,
    // giving ids 101 to 108.
    for (const auto &[tabela, colunas, de, para] :
         {std::tuple{"DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA", "6101", "2101"},
          std::tuple{"DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA", "6102", "2102"},
          std::tuple{"DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA", "010", "000"},
          std::tuple{"DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA", "041", "000"},
          std::tuple{"DEPARA_SITUACAO_TRIBUTARIA_IPI", "ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, CODIGO_SITUACAO_IPI_PARA", "050", "003"},
          std::tuple{"DEPARA_SITUACAO_TRIBUTARIA_IPI", "ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, CODIGO_SITUACAO_IPI_PARA", "053", "003"},
          std::tuple{"DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA", "01", "50"},
          std::tuple{"DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA", "07", "50"}})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.%1 (%2) VALUES (:I, 7, :DE, :PARA)").arg(QLatin1String(tabela), QLatin1String(colunas)),
             db::Params{}.set(QStringLiteral("I"), 100 + ++id).set(QStringLiteral("DE"), QString::fromLatin1(de)).set(QStringLiteral("PARA"), QString::fromLatin1(para)));
    // The tape comes in rolls of the material's unit.
    QByteArray xml = test::documentoImportacao("nfe310_embalagens.xml");
    // The change is made before the window gets the document, because the stored XML is later
    // compared with these same bytes. The unit becomes UN, the one SetUp registers a conversion
    // for.
    xml.replace("<uCom>RL</uCom>", "<uCom>UN</uCom>");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::IDOK, QStringLiteral("Documento 4321 - Dados Importados com sucesso."));
    auto j = janela(xml, "NFE");
    j->SetChaveAcesso(QStringLiteral("41150311444777000161550010000043211000043219"));
    double aberta = 0;
    // Replaces the opening of the detail window by a note of the invoice number it was asked for.
    j->servicosGravacao.abreNota = [&](double n) { aberta = n; };
    j->FormShow();
    j->SetDatas(QStringLiteral("05/03/2015"), QStringLiteral("10/03/2015"));
    j->SetCategoria(QStringLiteral("7"));
    // The text was set by code, without the focus leaving the edit, so the exit handler is called
    // by hand. Saving without this step would skip what the category fills in.
    j->edt_CategoriaEntradaExit();
    // Stops the test here if the document did not give its two rows, since the checks after the
    // save would then fail for a misleading reason.
    ASSERT_EQ(j->Modelo.RxMemoryData.RecordCount(), 2);
    j->B_GravaClick();

    // If nothing were saved or opened, both numbers could be 0 and agree; requiring a number above
    // 0 first rules that out.
    const double nota = conn().scalar(QStringLiteral("SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA")).toDouble();
    EXPECT_GT(nota, 0);
    EXPECT_EQ(aberta, nota);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_ENTRADA, ESPECIE, SITUACAO, CODIGO_FORNECEDOR, VALOR_TOTAL, CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA")),
              (std::vector<QStringList>{{"4321", "NFe", "A", "701", "1140", "41150311444777000161550010000043211000043219"}}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QString::fromUtf8(xml));
    // Both items are material 1001: 500 + 100 units, 750.00 + 250.00 less the 10.00 discount; on 2102, the
    // last row's CFOP; ICMS credited, IPI not.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_MERCADORIA, CODIGO_NATUREZA_OPERACAO, CREDITA_ICMS, CREDITA_IPI "
                                    "FROM KORVA_MAT.ITEM_ENTRADA")),
              (std::vector<QStringList>{{"1001", "600", "990", "2102", "1", "0"}}));
    // 1140 in three equal titles of 380, numbered after the invoice in order of due date.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_TITULO, VALOR FROM KORVA_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO")),
              (std::vector<QStringList>{{"4321-1", "380"}, {"4321-2", "380"}, {"4321-3", "380"}}));
}

TEST_F(GravacaoLegadaJanelaTest, TheBatchImportsACTeThroughTheRegisteredWindowAndRefusesItTheSecondTime)
{
    // The module's windows behind the batch, as the shell puts them when it loads.
    registraImportacaoXml();
    registraImportacaoXmlLegada();
    // The factories outlive the test, so they are emptied on the way out, even when an exception
    // ends it early. The guard needs its name: an unnamed one would run at once and leave the
    // batch without windows.
    const auto desfaz = qScopeGuard([] {
        entry_invoice::SetFabricaImportacaoXml({});
        entry_invoice::SetFabricaImportacaoXmlLegada({});
    });
    categoriaFretes();
    const QString chave = QStringLiteral("42150322333444000172570010000007771000007775");
    // The batch hands the older window every CT-e its intake accepts but of layout 3.00: this one declares 4.00
    // and is read through the 2.00 view.
    const QString xml = QString::fromUtf8(test::documentoImportacao("cte200_frete_documentos.xml")).replace(QStringLiteral("versao=\"2.00\""), QStringLiteral("versao=\"4.00\""));
    // The batch writes its error text to this row, so it must exist before the import. Id, key,
    // date and XML repeat what the line passed to the batch carries, and the two have to be kept
    // equal.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_XML, CTE_FINALIZADO) "
                        "VALUES (1, 1, :K, :D, :X, 0)"),
         {{QStringLiteral("K"), chave}, {QStringLiteral("D"), QDate(2015, 3, 6)}, {QStringLiteral("X"), xml}});
    const entry_invoice::LinhaMultiCte linha{QStringLiteral("MultiCTe"), 1, chave, 777, QDate(2015, 3, 6), xml};
    entry_invoice::ContextoDocumentos ctx;
    ctx.codigoEmpresa = 1;
    // Queries again at each call, so it can be read after the first import and after the second.
    const auto log = [&] { return conn().scalar(QStringLiteral("SELECT CTE_LOG_ERROS FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1")).toString(); };

    // No answer is scripted: a batch has nobody to click, so a box in either run is a failure.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "a box in the batch: " << d.toStdString(); });
    entry_invoice::ImportarMultiCte(conn(), ctx, linha);
    // A null QString equals an empty one, so this holds whether the column was left null or
    // cleared.
    EXPECT_EQ(log(), QString());
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_ENTRADA, ESPECIE, SITUACAO, CODIGO_FORNECEDOR, VALOR_TOTAL, CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA")),
              (std::vector<QStringList>{{"777", "CTe", "A", "702", "310.5", chave}}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA")).toString(), xml);
    // The two components make one item of material 1001 on CFOP 2353, ICMS credited.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_MATERIAL, VALOR_MERCADORIA, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_ICMS "
                                    "FROM KORVA_MAT.ITEM_ENTRADA")),
              (std::vector<QStringList>{{"1001", "310.5", "2353", "000", "1"}}));
    // The carrier has no instalment rule in this test, so the titles are the document's own two,
    // 155.25 each.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_TITULO, VALOR, CODIGO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO")),
              (std::vector<QStringList>{{"777-1", "155.25", "702"}, {"777-2", "155.25", "702"}}));

    // The same CT-e again: its row says why, and nothing more is written.
    entry_invoice::ImportarMultiCte(conn(), ctx, linha);
    EXPECT_EQ(log(), MensagemChaveJaImportada(chave, QStringLiteral("777")));
    // Still the counts of the first run: one invoice and two titles.
    EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(conta("KORVA_FIN.TITULO_PAGAR"), 2);
    EXPECT_TRUE(dialogs.shown().empty());
}

// The carrier's rule as the category proposes it, in the window the clerk drives and in the batch with a CT-e
// 4.00: 310.50 in three instalments of 33.33 % are 103.49 and 103.49 (310.5 x 33.33 / 100 = 103.48965), the last
// taking the rest, 103.52, so that they come to the document whatever the carrier's approval criterion; the
// first of the three is approved; each named after the carrier's own register; due 30, 60 and 90 days after
// the issue on 06/03/2015.
class RegraTransportadoraLegadaTest : public GravacaoLegadaJanelaTest
{
protected:
    // Adds to the base registers the freight category and then the rule, so that each test starts
    // with the carrier already bound to its three instalments.
    void SetUp() override
    {
        GravacaoLegadaJanelaTest::SetUp();
        categoriaFretes();
        regraTresParcelas();
    }
    // A title without an approval status is read as "N", so a null and a stored "N" are not told
    // apart here.
    std::vector<QStringList> titulos()
    {
        return linhas(QStringLiteral("SELECT NUMERO_TITULO, VALOR, CODIGO_FORNECEDOR, COALESCE(SITUACAO_APROVACAO, 'N') FROM KORVA_FIN.TITULO_PAGAR "
                                     "ORDER BY DATA_VENCIMENTO"));
    }
    const QString chave = QStringLiteral("42150322333444000172570010000007771000007775");
    // What both paths must save, in the column order of titulos(). The amounts add up to the
    // document: 103.49 + 103.49 + 103.52 = 310.50.
    const std::vector<QStringList> gravados = {{"777-1", "103.49", "702", "A"}, {"777-2", "103.49", "702", "N"}, {"777-3", "103.52", "702", "N"}};
};

TEST_F(RegraTransportadoraLegadaTest, ProposedByTheCategoryInTheWindowAndImported)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::IDOK, QStringLiteral("Documento 777 - Dados Importados com sucesso."));
    auto j = janela(test::documentoImportacao("cte200_frete_documentos.xml"), "CTE");
    j->SetChaveAcesso(chave);
    // Does nothing, so no detail window opens after the save.
    j->servicosGravacao.abreNota = [](double) {};
    j->FormShow();
    j->SetDatas(QStringLiteral("06/03/2015"), QStringLiteral("06/03/2015"));
    j->SetCategoria(QStringLiteral("5"));
    j->edt_CategoriaEntradaExit();
    // Checked before the save, as the proposal is already there once the category edit has been
    // left. Sequencial counts from 0 while the saved number counts from 1, so row 0 becomes
    // "777-1"; Aprovado "1" is saved as "A".
    EXPECT_EQ(test::linhasTabela(j->Modelo.RxMTitulos, {"Valor", "DataVencimento", "Aprovado", "RazaoSocial", "Sequencial", "NumeroDuplicata"}),
              (std::vector<QStringList>{{"103.49", "05/04/2015", "1", "RIO NEGRO FROTA", "0", "777"},
                                        {"103.49", "05/05/2015", "0", "RIO NEGRO FROTA", "1", "777"},
                                        {"103.52", "04/06/2015", "0", "RIO NEGRO FROTA", "2", "777"}}));
    // With the titles coming from the rule, the clerk cannot add one by hand.
    EXPECT_FALSE(j->sbInserirTitulo->isEnabled());
    j->B_GravaClick();
    EXPECT_EQ(titulos(), gravados);
}

// No category is typed and no edit is left here, yet the saved titles have to be the same as those
// of the window test.
TEST_F(RegraTransportadoraLegadaTest, TheBatchImportsACTe400WithTheProposedTitles)
{
    registraImportacaoXml();
    registraImportacaoXmlLegada();
    const auto desfaz = qScopeGuard([] {
        entry_invoice::SetFabricaImportacaoXml({});
        entry_invoice::SetFabricaImportacaoXmlLegada({});
    });
    const QString xml =
        QString::fromUtf8(test::documentoImportacao("cte200_frete_documentos.xml")).replace(QStringLiteral("versao=\"2.00\""), QStringLiteral("versao=\"4.00\""));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_XML, CTE_FINALIZADO) "
                        "VALUES (1, 1, :K, :D, :X, 0)"),
         {{QStringLiteral("K"), chave}, {QStringLiteral("D"), QDate(2015, 3, 6)}, {QStringLiteral("X"), xml}});
    entry_invoice::ContextoDocumentos ctx;
    ctx.codigoEmpresa = 1;
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "a box in the batch: " << d.toStdString(); });
    entry_invoice::ImportarMultiCte(conn(), ctx, entry_invoice::LinhaMultiCte{QStringLiteral("MultiCTe"), 1, chave, 777, QDate(2015, 3, 6), xml});
    // Checked ahead of the tables, so that a refused import shows its reason in the test's output.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CTE_LOG_ERROS FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1")).toString(), QString());
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_ENTRADA, ESPECIE, VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA")), (std::vector<QStringList>{{"777", "CTe", "310.5"}}));
    EXPECT_EQ(titulos(), gravados);
}

} // namespace
