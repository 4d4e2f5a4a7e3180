#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/MultiCte.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/support/WindowCheck.h"
#include "tests/xml_import/GravacaoFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <memory>

using namespace korva;
using namespace korva::xml_import;

namespace {

// The oldest import window on its two layouts. Company 1 (SC). The NF-e 2.00 "nfe200_frete.xml" (number 2468,
// issued on 10/05/2011 by supplier 701 of PR): one item CX-40, 100 UN × 2.00 = 200.00 with 15.00 of freight and
// 10.00 of IPI, so vNF 225.00, in two `dup`s of 112.50; three volumes, the last 90.250 / 80.500 kg of PALETES.
// The CT-e 1.04 "cte104_frete.xml" (number 888 of carrier 702, issued on 12/05/2011): 150.00 without price
// components, billed in one `fat` of 150.00; its sender lists one paper note (1877) and one NF-e key.
// Category 7 "COMPRAS" maps CX-40 to material 1001 (counted in UN at factor 1) on CFOP 2101, ICMS 000, IPI 050,
// PIS/COFINS 50, all credited; category 5 "FRETES" maps the freight row to 1001 on 2353. The server's date is
// 20/05/2011; the workstation's clock is years ahead, so that only the server's date can refuse a date.
class ImportacaoAntigaJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        conn().session().setServerClockOverride(QDateTime(QDate(2011, 5, 20), QTime(10, 0)));
        test::cadastraImportacaoLegada(conn());
        test::cadastraGravacao(conn());
        exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET ATIVA = 1 WHERE ID_ENTIDADE = 60"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('1001', 'UN', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
                            "VALUES ('000', 1, 0)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('050', 'E', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('003', 'E', 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, CODIGO_TIPO_TRIBUTACAO, "
                            "TRIBUTADO_ALIQUOTA_ZERO) VALUES ('50', 'E', 1, 0)"));
        for (const auto &[id, natureza] : {std::pair{1, "2101"}, std::pair{2, "2353"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                                "VALUES (:I, :N, 'ENTRADA', 'FE', 'E')"),
                 db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("N"), QString::fromLatin1(natureza)));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1001', 701, 'CX-40')"));
        int id = 0;
        for (const auto &[tabela, colunas, categoria, de, para] :
             {std::tuple{"DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA", 7, "6101", "2101"},
              std::tuple{"DEPARA_SITUACAO_TRIBUTARIA", "ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA", 7, "000", "000"},
              std::tuple{"DEPARA_SITUACAO_TRIBUTARIA_IPI", "ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, CODIGO_SITUACAO_IPI_PARA", 7, "050", "050"},
              std::tuple{"DEPARA_ST_PIS_COFINS", "ID_DEPARA_ST_PIS_COFINS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA", 7, "01", "50"},
              std::tuple{"DEPARA_NATUREZA_OPERACAO", "ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, CODIGO_NATUREZA_OPERACAO_PARA", 5, "6353", "2353"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.%1 (%2) VALUES (:I, :C, :DE, :PARA)").arg(QLatin1String(tabela), QLatin1String(colunas)),
                 db::Params{}
                     .set(QStringLiteral("I"), 100 + ++id)
                     .set(QStringLiteral("C"), categoria)
                     .set(QStringLiteral("DE"), QString::fromLatin1(de))
                     .set(QStringLiteral("PARA"), QString::fromLatin1(para)));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, MATERIAL_DESCRICAO_DE, "
                            "CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, CST_PIS_COFINS) VALUES (1, 5, 'FRETE', '1001', 'UN', '000', 12, '003', '50')"));
    }

    // The calling protocol up to the binding: company, kind, key, text, ExecutaWS.
    std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos> janela(const QByteArray &xml, const char *especie, const QString &chave)
    {
        std::unique_ptr<TF_Nota_Entrada_DE_PARA_Produtos> j(TF_Nota_Entrada_DE_PARA_Produtos::create());
        j->SetCodigoEmpresa(1);
        j->SetUfEmpresa(QStringLiteral("SC"));
        j->SetEspecie(QString::fromLatin1(especie));
        j->SetChaveAcesso(chave);
        j->SetXML(xml);
        j->ExecutaWS(QString::fromLatin1(especie));
        return j;
    }
    // Shown at the largest size the screen gives (showing runs FormShow, which reads the document).
    static void mostra(TF_Nota_Entrada_DE_PARA_Produtos &j)
    {
        j.show();
        QApplication::processEvents();
        j.resize(test::MaxWindowSize - (j.frameGeometry().size() - j.size()));
        QApplication::processEvents();
    }
    // Dates and category given, the category confirmed.
    static void categoria(TF_Nota_Entrada_DE_PARA_Produtos &j, const char *emissao, const char *entrada, const char *cat)
    {
        j.SetDatas(QString::fromLatin1(emissao), QString::fromLatin1(entrada));
        j.SetCategoria(QString::fromLatin1(cat));
        j.edt_CategoriaEntradaExit();
    }
    static QStringList coluna(dataset::DataSet &t, const char *campo)
    {
        QStringList r;
        for (int i = 0; i < t.RecordCount(); ++i)
            r << t.valueAt(i, t.FieldByName(QString::fromLatin1(campo))).toString();
        return r;
    }
    int conta(const char *tabela) { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabela)).toInt(); }
    std::vector<QStringList> linhas(const QString &sql) { return test::linhasConsulta(conn(), sql); }

    const QString chaveNFe = QStringLiteral("41110511444777000161550010000024681000024680");
    const QString chaveCTe = QStringLiteral("42110522333444000172570010000008881000008885");
    core::ScopedClock relogio{[] { return QDateTime(QDate(2031, 1, 1), QTime(10, 0)); }};
};

TEST_F(ImportacaoAntigaJanelaTest, AnNFe200IsReadByItsLayoutAndSavedOpenWithItsTitlesTaxLinesAndXml)
{
    const QByteArray xml = test::documentoImportacao("nfe200_frete.xml");
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::IDOK, QStringLiteral("Dados Importados com sucesso."));
    auto j = janela(xml, "NFE", chaveNFe);
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos, j.get());
    mostra(*j);
    EXPECT_EQ(j->windowTitle(), QStringLiteral("Importação de XML"));
    EXPECT_EQ(j->L_Documento->text(), QStringLiteral("2468"));
    EXPECT_EQ(j->L_Remetente->text(), QStringLiteral("EMBALAGENS SERRA AZUL LTDA"));
    EXPECT_EQ(j->L_Valor->text(), QStringLiteral("225,00"));
    // Layout 2.00 writes the issue date in dEmi: it is read, and the clerk does not type it.
    EXPECT_EQ(j->edt_DataEmi->text(), QStringLiteral("10/05/2011"));
    EXPECT_FALSE(j->edt_DataEmi->isEnabled());
    // The last of the three volumes stays.
    EXPECT_EQ((QStringList{j->Modelo.PesoBruto, j->Modelo.PesoLiquido, j->Modelo.EspVol}), (QStringList{"90.250", "80.500", "PALETES"}));
    EXPECT_EQ(coluna(j->Modelo.RxMTitulos, "NumeroDuplicata"), (QStringList{"2468/1", "2468/2"}));
    EXPECT_EQ(coluna(j->Modelo.RxMTitulos, "Valor"), (QStringList{"112.5", "112.5"}));
    EXPECT_TRUE(j->grpDocReferenciados->isHidden());
    EXPECT_TRUE(j->pTituloPagar->isHidden());
    EXPECT_TRUE(j->pgcItens->isTabVisible(1));
    EXPECT_EQ(j->pgcItens->tabText(1), QStringLiteral("Itens Compra"));
    categoria(*j, "10/05/2011", "15/05/2011", "7");
    QApplication::processEvents();
    EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "ProdutoPara"), (QStringList{"1001"}));
    EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "CfopPara"), (QStringList{"2101"}));
    j->grab().save(QDir::temp().filePath(QStringLiteral("importacao-xml-antiga-nfe-1366x768.png")));
    EXPECT_EQ(test::windowFaults(j.get()), QStringList());
    double fechada = 0;
    j->servicosGravacao.abreNota = [&](double n) { fechada = n; };

    j->B_GravaClick();

    EXPECT_EQ(dialogs.pending(), 0);
    const double nota = conn().scalar(QStringLiteral("SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA")).toDouble();
    EXPECT_EQ(fechada, nota);
    EXPECT_FALSE(j->isVisible());
    // Left open for the clerk ("A"), issued on the document's date; freight "F" (modFrete 1).
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_ENTRADA, ESPECIE, SITUACAO, CODIGO_FORNECEDOR, VALOR_TOTAL, FRETE, VALOR_IPI, TIPO_FRETE, PESO_BRUTO, "
                                    "CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA")),
              (std::vector<QStringList>{{"2468", "NFe", "A", "701", "225", "15", "10", "F", "90.25", chaveNFe}}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DATA_EMISSAO FROM KORVA_MAT.NOTA_ENTRADA")).toDate(), QDate(2011, 5, 10));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QString::fromUtf8(xml));
    // 100 × 2.00; the IPI is credited and its 10.00 kept; the total is the merchandise alone. The unit cost was
    // refreshed after the commit: 200.00 + 15.00 freight − 24.00 ICMS (12 % of the merchandise) − 3.30 PIS
    // − 15.20 COFINS (the document's) = 172.50, over 100 units.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_MERCADORIA, VALOR_TOTAL, "
                                    "CODIGO_NATUREZA_OPERACAO, CREDITA_ICMS, CREDITA_IPI, VALOR_IPI, ALIQUOTA_IPI_NFE, BASE_CALCULO_IPI FROM KORVA_MAT.ITEM_ENTRADA")),
              (std::vector<QStringList>{{"1001", "100", "2", "1.725", "200", "200", "2101", "1", "1", "10", "5", "200"}}));
    // The titles come to vNF (225.00) although the items come to 200.00: the freight and IPI are in the titles.
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_TITULO, VALOR FROM KORVA_FIN.TITULO_PAGAR ORDER BY DATA_VENCIMENTO")),
              (std::vector<QStringList>{{"2468-1", "112.5"}, {"2468-2", "112.5"}}));
    // The tax lines the database made of the item: ICMS 12 % of 215.00, IPI 5 % of 200.00, PIS and COFINS as the
    // document gives them (the IPI is not added to the PIS base here).
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO FROM KORVA_MAT.TRIBUTACAO_ENTRADA "
                                    "ORDER BY CODIGO_TIPO_IMPOSTO")),
              (std::vector<QStringList>{{"1", "215", "12", "25.8"}, {"2", "200", "5", "10"}, {"3", "200", "1.65", "3.3"}, {"4", "200", "7.6", "15.2"}}));
}

// The unit costs this window writes after its save are costed by its own (legacy) rule: the share of the
// invoice's discount taken on the goods with the item's own discount, cut to two decimals, and the ICMS
// credit and the sum on those gross goods. Each case is an invoice of products 200.00 with a header discount
// of 20.00 and one item of material 1001; the item window's figure is given for comparison.
TEST_F(ImportacaoAntigaJanelaTest, TheItemsUnitCostsFollowThisWindowsOwnRule)
{
    const struct
    {
        const char *caso;
        double mercadoria, descontoItem, icms, quantidade;
        double custo; // VALOR_UNITARIO, worked by hand
    } casos[] = {
        // Gross 90.00 + 10.00 = 100.00, share 100 x 100 / 200 = 50 %, discount 20.00 x 50 % = 10.00:
        // 100.00 - 10.00 = 90.00 a unit (the item window: share 45 %, 90.00 - 9.00 = 81.00).
        {"item discount", 90, 10, 0, 1, 90},
        // No item discount: share 50 %, 100.00 - 10.00 = 90.00 either way.
        {"no item discount", 100, 0, 0, 1, 90},
        // With 12 % ICMS credited: net 100.00 - 10.00 = 90.00, credit 10.80; 100.00 - 10.80 - 10.00 = 79.20
        // over 2 units = 39.60 (the item window: 90.00 - 9.00 = 81.00, credit 9.72, 71.28 / 2 = 35.64).
        {"item discount, ICMS credited", 90, 10, 12, 2, 39.6},
    };
    int chave = 900;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.caso);
        ++chave;
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, "
                            "TOTAL_PRODUTOS, DESCONTOS, DESPESAS_ACESSORIAS, FRETE, SITUACAO) VALUES (:K, 1, 701, :K, '1', 200, 20, 0, 0, 'A')"),
             db::Params{}.set(QStringLiteral("K"), chave));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, QUANTIDADE_UND, "
                            "VALOR_MERCADORIA, VALOR_DESCONTO_ITEM, ICMS, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, CREDITA_ICMS_ST) "
                            "VALUES (:K, :K, '1001', :Q, :M, :D, :I, :C, '0', '0', '0', '0')"),
             db::Params{}
                 .set(QStringLiteral("K"), chave)
                 .set(QStringLiteral("Q"), caso.quantidade)
                 .set(QStringLiteral("M"), caso.mercadoria)
                 .set(QStringLiteral("D"), caso.descontoItem)
                 .set(QStringLiteral("I"), caso.icms)
                 .set(QStringLiteral("C"), caso.icms > 0 ? QStringLiteral("1") : QStringLiteral("0")));
        TF_Nota_Entrada_DE_PARA_Produtos::atualizaCustoMedio(chave);
        EXPECT_NEAR(conn().scalar(QStringLiteral("SELECT VALOR_UNITARIO FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K"),
                                  db::Params{}.set(QStringLiteral("K"), chave))
                        .toDouble(),
                    caso.custo, 1e-9);
    }
}

TEST_F(ImportacaoAntigaJanelaTest, ACTe104IsReadWithItsSendersDocumentsAndSavedWithItsFatTitle)
{
    const QByteArray xml = test::documentoImportacao("cte104_frete.xml");
    exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO) "
                        "VALUES (1, 1, :K, 2468, '1', :D)"),
         db::Params{}.set(QStringLiteral("K"), chaveNFe).set(QStringLiteral("D"), QDate(2011, 5, 10).startOfDay()));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::IDOK, QStringLiteral("Dados Importados com sucesso."));
    auto j = janela(xml, "CTE", chaveCTe);
    mostra(*j);
    EXPECT_EQ(j->L_Documento->text(), QStringLiteral("888"));
    EXPECT_EQ(j->L_Valor->text(), QStringLiteral("150,00"));
    EXPECT_EQ(j->Modelo.ChaveAcessoNFe, chaveCTe); // the 47 characters of the Id less "CTe"
    EXPECT_EQ(j->edt_DataEmi->text(), QStringLiteral("12/05/2011"));
    EXPECT_FALSE(j->grpDocReferenciados->isHidden());
    EXPECT_TRUE(j->Memo_OrdemCompra->isHidden());
    EXPECT_FALSE(j->pgcItens->isTabVisible(1));
    // The one `fat` title, due on the issue date, numbered from 1.
    EXPECT_EQ(test::linhasTabela(j->Modelo.RxMTitulos, {"NumeroDuplicata", "Valor", "DataVencimento", "Sequencial", "Fornecedor"}),
              (std::vector<QStringList>{{"888", "150.00", "12/05/2011", "1", "702.00"}}));
    // The sender's paper note and its NF-e, the latter as the company's invoice of that key tells.
    EXPECT_EQ(test::linhasTabela(j->Modelo.RxMemoryDocRelacionados, {"especie", "Mod", "Nota", "serie", "DataEmissao", "chaveacesso"}),
              (std::vector<QStringList>{{"NF", "01", "1877.00", "2", "11/05/2011", ""}, {"NFe", "NFe", "2468.00", "1", "10/05/2011", chaveNFe}}));
    categoria(*j, "12/05/2011", "15/05/2011", "5");
    QApplication::processEvents();
    EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "ProdutoDescricao"), (QStringList{"FRETE"}));
    EXPECT_EQ(j->lblCategoria->text(), QStringLiteral("FRETES"));
    j->grab().save(QDir::temp().filePath(QStringLiteral("importacao-xml-antiga-cte-1366x768.png")));
    EXPECT_EQ(test::windowFaults(j.get()), QStringList());

    j->B_GravaClick();

    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_ENTRADA, ESPECIE, SITUACAO, CODIGO_FORNECEDOR, VALOR_TOTAL, VALOR_SERVICO, TIPO_FRETE, CHAVE_ACESSO_NFE "
                                    "FROM KORVA_MAT.NOTA_ENTRADA")),
              (std::vector<QStringList>{{"888", "CTe", "A", "702", "150", "0", "C", chaveCTe}}));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT DATA_EMISSAO FROM KORVA_MAT.NOTA_ENTRADA")).toDate(), QDate(2011, 5, 12));
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO_MATERIAL, VALOR_MERCADORIA, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, CREDITA_ICMS "
                                    "FROM KORVA_MAT.ITEM_ENTRADA")),
              (std::vector<QStringList>{{"1001", "150", "2353", "000", "1"}}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_TITULO, VALOR, CODIGO_FORNECEDOR FROM KORVA_FIN.TITULO_PAGAR")),
              (std::vector<QStringList>{{"888-1", "150", "702"}}));
    EXPECT_EQ(conta("KORVA_MAT.PARAMETRO_IMPORT_XML_CTE"), 1); // the freight row was already remembered
}

TEST_F(ImportacaoAntigaJanelaTest, ReadingEdgesOfTheOldLayouts)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    {
        // Layout 2.00's ICMS 40/41/50 gives the relieved ICMS in vICMS (there is no vICMSDeson yet).
        QByteArray xml = test::documentoImportacao("nfe200_frete.xml");
        xml.replace("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>215.00</vBC><pICMS>12.00</pICMS><vICMS>25.80</vICMS></ICMS00>",
                    "<ICMS40><orig>0</orig><CST>41</CST><vICMS>5.00</vICMS><motDesICMS>9</motDesICMS></ICMS40>");
        auto j = janela(xml, "NFE", chaveNFe);
        j->FormShow();
        categoria(*j, "10/05/2011", "15/05/2011", "7");
        EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "IcmsDe"), (QStringList{"041"}));
        EXPECT_EQ(coluna(j->Modelo.RxMemoryData, "ValorIcms"), (QStringList{"5"}));
    }
    {
        // A CT-e whose sender lists no paper note takes those of infCTeNorm.
        QByteArray xml = test::documentoImportacao("cte104_frete.xml");
        const QByteArray nota = "<infNF><mod>04</mod><serie>1</serie><nDoc>55</nDoc><dEmi>2011-05-09</dEmi><vBC>0.00</vBC><vICMS>0.00</vICMS>"
                                "<vBCST>0.00</vBCST><vST>0.00</vST><vProd>90.00</vProd><vNF>90.00</vNF><nCFOP>6101</nCFOP></infNF>";
        const qsizetype inicio = xml.indexOf("<infNF>"), fim = xml.indexOf("</infNF>") + int(qstrlen("</infNF>"));
        xml.remove(inicio, fim - inicio);
        xml.replace("<infCTeNorm>", QByteArray("<infCTeNorm>").append(nota));
        auto j = janela(xml, "CTE", chaveCTe);
        j->FormShow();
        EXPECT_EQ(test::linhasTabela(j->Modelo.RxMemoryDocRelacionados, {"especie", "Mod", "Nota", "DataEmissao"}),
                  (std::vector<QStringList>{{"NFP", "04", "55.00", "09/05/2011"}, {"NFe", "NFe", "", ""}}));
    }
    {
        // An issuer the entities do not hold stops the reading.
        QByteArray xml = test::documentoImportacao("nfe200_frete.xml");
        xml.replace("<emit><CNPJ>11444777000161</CNPJ>", "<emit><CNPJ>99888777000166</CNPJ>");
        dialogs.answer(core::IDOK, QStringLiteral("Entidade não cadastrada"));
        auto j = janela(xml, "NFE", chaveNFe);
        EXPECT_THROW(j->FormShow(), core::EAbort);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Importação XML"));
    }
}

TEST_F(ImportacaoAntigaJanelaTest, TheOrdersListedInTheMemoShowTheirItemsInItensCompra)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR) "
                        "VALUES (2011, 15, '2011/15', 1, 701)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR) "
                        "VALUES (2011, 16, '2011/16', 1, 701)"));
    for (const auto &[id, numero, quantidade, unitario] : {std::tuple{1, 15, 1500.0, 2.0}, std::tuple{2, 16, 10.0, 3.0}})
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, QUANTIDADE, "
                            "VALOR_UNITARIO, VALOR_TOTAL, CODIGO_UNIDADE_MEDIDA) VALUES (:I, 2011, :N, '1001', 1, :Q, :U, :T, 'UN')"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("N"), numero).set(QStringLiteral("Q"), quantidade)
                 .set(QStringLiteral("U"), unitario).set(QStringLiteral("T"), quantidade * unitario));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe200_frete.xml"), "NFE", chaveNFe);
    j->FormShow();
    categoria(*j, "10/05/2011", "15/05/2011", "7");
    EXPECT_EQ(j->qryItensCompra->rowCount(), 0);
    j->escolhePesquisa = [](const Pesquisa &) { return QStringLiteral("2011/15"); };
    j->B_OrdemCompraClick();
    EXPECT_EQ(j->Memo_OrdemCompra->toPlainText(), QStringLiteral("2011/15"));
    // Only the listed order's line, in pt-BR.
    ASSERT_EQ(j->qryItensCompra->rowCount(), 1);
    QStringList linha;
    for (int c = 0; c < j->qryItensCompra->columnCount(); ++c)
        linha << j->qryItensCompra->item(0, c)->text();
    EXPECT_EQ(linha, (QStringList{"2011/15", "1001", "CAIXA 10KG", "1.500,00", "UN", "2,00", "3.000,00"}));
    j->B_LimpaOCClick();
    EXPECT_EQ(j->qryItensCompra->rowCount(), 0);
}

// The grid's buttons of this window post the row after a situation or CFOP, but leave it in edit after a warehouse;
// its titles grid has the menu items of the titles' buttons.
TEST_F(ImportacaoAntigaJanelaTest, TheGridsButtonsPostOnlyWhatThisWindowPostsAndTheTitlesMenuAddsAndDeletes)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe200_frete.xml"), "NFE", chaveNFe);
    j->FormShow();
    categoria(*j, "10/05/2011", "15/05/2011", "7");
    auto &grade = j->Modelo.RxMemoryData;
    ASSERT_EQ(grade.RecordCount(), 1);
    const struct
    {
        const char *campo, *escolha, *gravado;
        bool postada;
    } casos[] = {
        {"CodigoAlmoxarifado", "3", "3", false},
        {"CfopPara", "2101", "2101", true},
        {"IcmsPara", "000", "000", true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.campo);
        j->escolhePesquisa = [&c](const Pesquisa &) { return QString::fromLatin1(c.escolha); };
        j->botaoColunaGrade(QString::fromLatin1(c.campo));
        EXPECT_EQ(grade.State() == dataset::dsBrowse, c.postada);
        EXPECT_EQ(grade.FieldByName(QString::fromLatin1(c.campo)).AsString(), QString::fromLatin1(c.gravado));
        if (grade.State() != dataset::dsBrowse)
            grade.Post();
    }
    // A cancelled look-up changes nothing.
    j->escolhePesquisa = [](const Pesquisa &) { return QString(); };
    j->botaoColunaGrade(QStringLiteral("CfopPara"));
    EXPECT_EQ(grade.State(), dataset::dsBrowse);
    EXPECT_EQ(grade.FieldByName(QStringLiteral("CfopPara")).AsString(), QStringLiteral("2101"));

    // A CT-e's titles: "Adiciona" adds a title of 0 numbered "0", "Exclui" deletes the current one.
    auto cte = janela(test::documentoImportacao("cte104_frete.xml"), "CTE", chaveCTe);
    cte->FormShow();
    ASSERT_NE(cte->Adiciona1, nullptr);
    ASSERT_NE(cte->Exclui1, nullptr);
    ASSERT_EQ(cte->Modelo.RxMTitulos.RecordCount(), 1);
    cte->Adiciona1->trigger();
    EXPECT_EQ(coluna(cte->Modelo.RxMTitulos, "NumeroDuplicata"), (QStringList{"888", "0"}));
    cte->Exclui1->trigger();
    EXPECT_EQ(cte->Modelo.RxMTitulos.RecordCount(), 1);
}

TEST_F(ImportacaoAntigaJanelaTest, AQuantityOfZeroIsAComplementsValueAndRefusedOtherwise)
{
    // The same NF-e as a complement of value: its item has no quantity.
    // Its remarks make the document longer than 5,000 characters: it is stored whole all the same.
    QByteArray xml = test::documentoImportacao("nfe200_frete.xml");
    xml.replace("<qCom>100.0000</qCom>", "<qCom>0.0000</qCom>").replace("<qTrib>100.0000</qTrib>", "<qTrib>0.0000</qTrib>");
    xml.replace("</cobr>", QByteArray("</cobr><infAdic><infCpl>").append(QByteArray(1500, 'X')).append("</infCpl></infAdic>"));
    ASSERT_GT(xml.size(), 5000);
    for (const int complemento : {1, 0}) {
        SCOPED_TRACE(complemento);
        exec(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA"));
        exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_COMPLEMENTO = :C WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7"),
             db::Params{}.set(QStringLiteral("C"), complemento));
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        if (complemento == 1)
            dialogs.answer(core::IDOK, QStringLiteral("Dados Importados com sucesso."));
        auto j = janela(xml, "NFE", chaveNFe);
        j->FormShow();
        categoria(*j, "10/05/2011", "15/05/2011", "7");
        if (complemento == 1) {
            j->B_GravaClick();
            // No quantity to divide by: the item's unit value is its value, and its refreshed unit cost its whole cost
            // (200.00 + 15.00 − 24.00 − 3.30 − 15.20, as for the 100 units of the invoice).
            EXPECT_EQ(linhas(QStringLiteral("SELECT QUANTIDADE, VALOR_UNITARIO_ITEM, VALOR_UNITARIO, VALOR_MERCADORIA FROM KORVA_MAT.ITEM_ENTRADA")),
                      (std::vector<QStringList>{{"0", "0", "172.5", "200"}}));
            EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_MAT.NOTA_ENTRADA")).toString(), QString::fromUtf8(xml));
        } else {
            try {
                j->B_GravaClick();
                ADD_FAILURE() << "saved without quantity";
            } catch (const core::Error &e) {
                EXPECT_EQ(e.message(), QStringLiteral("Atenção! Existem itens sem quantidade informada!\r\n"
                                                      "Para gravar o item é necessário que a quantidade esteja preenchida! Por Favor Verifique os itens!"));
            }
            EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
        }
    }
}

TEST_F(ImportacaoAntigaJanelaTest, TitlesMustComeToTheDocumentsTotalToTheCent)
{
    // vNF is 225.00; the items come to 200.00. Titles of the items' total, or a cent short of vNF, are refused.
    const struct
    {
        double primeiro, segundo;
    } casos[] = {{100.00, 100.00}, {112.50, 112.49}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.segundo);
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        dialogs.answer(core::IDOK, QStringLiteral("Valor dos Títulos não confere com os itens da nota."));
        auto j = janela(test::documentoImportacao("nfe200_frete.xml"), "NFE", chaveNFe);
        j->FormShow();
        categoria(*j, "10/05/2011", "15/05/2011", "7");
        auto &t = j->Modelo.RxMTitulos;
        const double valores[] = {c.primeiro, c.segundo};
        int i = 0;
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            t.FieldByName(QStringLiteral("Valor")).SetValue(valores[i++]);
            t.Post();
        }
        EXPECT_THROW(j->B_GravaClick(), core::EAbort);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Informação"));
        EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
    }
}

TEST_F(ImportacaoAntigaJanelaTest, ASaveThatFailsAtItsLastStatementShowsNoSuccessAndLeavesNothing)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "shown: " << d.toStdString(); });
    auto j = janela(test::documentoImportacao("nfe200_frete.xml"), "NFE", chaveNFe);
    j->FormShow();
    categoria(*j, "10/05/2011", "15/05/2011", "7");
    // The received XML is stored last, inside the transaction: its failure undoes the invoice.
    j->servicosGravacao.gancho = [](int, const QString &sql) {
        if (sql.contains(QLatin1String("ARQUIVO_XML")))
            throw core::Error(QStringLiteral("disco cheio"));
    };
    try {
        j->B_GravaClick();
        ADD_FAILURE() << "the save went through";
    } catch (const ErroAposGravacao &) {
        ADD_FAILURE() << "reported as saved";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("disco cheio"));
    }
    EXPECT_TRUE(dialogs.shown().empty());
    for (const char *tabela : {"KORVA_MAT.NOTA_ENTRADA", "KORVA_MAT.ITEM_ENTRADA", "KORVA_FIN.TITULO_PAGAR", "KORVA_MAT.TRIBUTACAO_ENTRADA"})
        EXPECT_EQ(conta(tabela), 0) << tabela;
    EXPECT_TRUE(j->B_Grava->isEnabled());
}

TEST_F(ImportacaoAntigaJanelaTest, DatesAfterTheServersDateAreRefusedWhateverTheWorkstationsClock)
{
    const struct
    {
        const char *emissao, *entrada, *mensagem;
    } casos[] = {
        {"10/05/2011", "21/05/2011", "Operação não realizada! Data Entrada não pode ser superior a data atual."},
        {"21/05/2011", "20/05/2011", "Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.entrada);
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        dialogs.answer(core::IDOK, QString::fromUtf8(c.mensagem));
        auto j = janela(test::documentoImportacao("nfe200_frete.xml"), "NFE", chaveNFe);
        j->FormShow();
        categoria(*j, c.emissao, c.entrada, "7");
        EXPECT_THROW(j->B_GravaClick(), core::EAbort);
        EXPECT_EQ(dialogs.pending(), 0);
        ASSERT_FALSE(dialogs.shown().empty());
        EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral(".:: Informação ::."));
        EXPECT_EQ(conta("KORVA_MAT.NOTA_ENTRADA"), 0);
    }
}

TEST_F(ImportacaoAntigaJanelaTest, TheBatchSendsACTe104ToThisWindow)
{
    registraImportacaoXml();
    registraImportacaoXmlAntiga();
    const auto desfaz = qScopeGuard([] {
        entry_invoice::SetFabricaImportacaoXml({});
        entry_invoice::SetFabricaImportacaoXmlAntiga({});
    });
    // The batch's parameters: the automatic entry-tax rules on since 01/05/2011, category 5 and an account.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2011, 5, 1).startOfDay()}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (700, 1, 'FRETES', 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, MULTICTE_CATEGORIA, MULTICTE_COMP_CATEGORIA, MULTICTE_CONTA_CONTABIL) VALUES (1, 5, 0, 700)"));
    const QString xml = QString::fromUtf8(test::documentoImportacao("cte104_frete.xml"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_XML, CTE_FINALIZADO) "
                        "VALUES (1, 1, :K, :D, :X, 0)"),
         {{QStringLiteral("K"), chaveCTe}, {QStringLiteral("D"), QDate(2011, 5, 12)}, {QStringLiteral("X"), xml}});
    const entry_invoice::LinhaMultiCte linha{QStringLiteral("MultiCTe"), 1, chaveCTe, 888, QDate(2011, 5, 12), xml};
    entry_invoice::ContextoDocumentos ctx;
    ctx.codigoEmpresa = 1;
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << "a box in the batch: " << d.toStdString(); });

    entry_invoice::ImportarMultiCte(conn(), ctx, linha);

    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CTE_LOG_ERROS FROM KORVA_VEN.ITEM_MULTICTE WHERE ID_ITEM_MULTICTE = 1")).toString(), QString());
    EXPECT_EQ(linhas(QStringLiteral("SELECT NOTA_ENTRADA, ESPECIE, SITUACAO, VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA")),
              (std::vector<QStringList>{{"888", "CTe", "A", "150"}}));
    EXPECT_EQ(linhas(QStringLiteral("SELECT NUMERO_TITULO, VALOR FROM KORVA_FIN.TITULO_PAGAR")), (std::vector<QStringList>{{"888-1", "150"}}));
}

} // namespace
