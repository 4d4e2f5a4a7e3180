// A clerk typing an item's taxes into the item window offscreen, key by key and field by field as the focus
// moves: the situation codes as the clerk knows them ("00", "10", "50"), the rates in pt-BR ("5,00", "1,65"),
// then "Grava"; what was stored is read back and shown again. And a situation the item cannot take is refused
// with a message that says which field to change.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

using namespace korva;
using namespace korva::items;

namespace {

class ItemImpostosDigitados : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        // The registers of a plant: ICMS 060 charged before by substitution (not taxed here), the entry IPI
        // situations with credit (00), exempt (02) and others (49), PIS/COFINS 70 without credit.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                            "SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO, DIFERIMENTO) VALUES ('060', 'Cobrado anteriormente por ST', 4, 0, 0, 0)"));
        for (const auto &[cst, tipo] : {std::pair{"00", 1}, {"02", 2}, {"49", 3}})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO, "
                                "TRIBUTADO_ALIQUOTA_ZERO) VALUES (:C, 'Entrada', 'E', :T, 0)"),
                 {{QStringLiteral("C"), QString::fromLatin1(cst)}, {QStringLiteral("T"), tipo}});
        exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SET DESCRICAO = 'Com direito a crédito', TRIBUTADO_ALIQUOTA_ZERO = 0"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
                            "CODIGO_TIPO_TRIBUTACAO, INCIDE_CUSTO_MEDIO, TRIBUTADO_ALIQUOTA_ZERO) VALUES ('70', 'Sem direito a crédito', 'E', 2, 0, 0)"));
        for (const char *cst : {"000", "010", "020"})
            exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA SET DESCRICAO = 'Tributada' WHERE CODIGO_SITUACAO_TRIBUTARIA = :C"),
                 {{QStringLiteral("C"), QString::fromLatin1(cst)}});
        // A company in Brazil, so that the save checks the item's CFOP and three situations.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.PAIS (ID_PAIS, CODIGO_PAIS, NOME) VALUES (55, 55, 'BRASIL')"));
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)"));
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET ID_PAIS = 55 WHERE CODIGO_EMPRESA = 1"));
        // The stored item: 2 KG of salt at 100.00 (goods 200.00), CFOP 2102, no tax typed yet.
        itemNoBanco(1000, 100, 2, 100, 200, 2);
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    }

    // Click the edit's tab when another one is in front, focus the edit and type over what it shows, as a clerk
    // does; the next focus (or tab click) leaves it.
    void teclas(QWidget *aba, ui::DBEdit *e, const QString &texto)
    {
        if (janela->PageControl4->currentWidget() != aba) {
            QTabBar *abas = janela->PageControl4->tabBar();
            QTest::mouseClick(abas, Qt::LeftButton, {}, abas->tabRect(janela->PageControl4->indexOf(aba)).center());
            QApplication::processEvents();
            ASSERT_EQ(janela->PageControl4->currentWidget(), aba);
        } else {
            saiDoCampo();
        }
        ASSERT_TRUE(e->isEnabled()) << e->objectName().toStdString() << " locked before typing " << texto.toStdString();
        e->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(e->hasFocus()) << e->objectName().toStdString();
        e->selectAll();
        QTest::keyClicks(e, texto);
    }
    void saiDoCampo()
    {
        janela->PageControl4->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(qobject_cast<ui::DBEdit *>(QApplication::focusWidget()), nullptr) << "the focus left the edit";
    }
};

struct Digitacao
{
    const char *caso;
    // What is typed: the ICMS situation, rate and reduction ("" leaves the field alone), IPI situation and
    // rate, PIS/COFINS situation and the two rates.
    const char *cstIcms, *aliqIcms, *reducao, *baseSt, *aliqSt, *valorSt, *cstIpi, *aliqIpi, *cstPis, *aliqPis, *aliqCofins;
    // What is stored: the codes as registered and the values worked out by hand.
    const char *icmsRegistrado;
    double icms, baseIcms, valorIcms, icmsSt;
    const char *ipiRegistrado;
    double ipi, baseIpi, valorIpi;
    double aliquotaPis, valorPis, aliquotaCofins, valorCofins;
    // The rate shown after reopening.
    const char *ipiMostrado, *pisMostrado;
};

// Goods 200.00, no expenses, freight or discount.
// ICMS 00 at 12 %: base 200.00, 200.00 x 12 % = 24.00. ICMS 10: the same own ICMS, the ST group open and the
// supplier's ST typed from the document: base 260.00 at 18 %, 46.80 - 24.00 = 22.80.
// ICMS 20 at 12 % with 33,33 % reduction: 200.00 - R2(200.00 x 33.33 %) = 200.00 - 66.66 = 133.34, x 12 % = 16.0008 -> 16.00.
// ICMS 60 (charged before by substitution): no rate and no value.
// IPI 00 at 5 %: base 200.00, 10.00; at 10 %: 20.00. IPI 02 and 49: not taxed here, the typed rate goes to 0.
// PIS/COFINS 50 at 1,65 % and 7,60 %: base 200.00, 3.30 and 15.20. PIS/COFINS 70: no rates, no values.
const Digitacao kDigitacoes[] = {
    {"ICMS 00, IPI 00, PIS/COFINS 50", "00", "12,00", "", "", "", "", "00", "5,00", "50", "1,65", "7,60", "000", 12, 200, 24, 0, "00", 5, 200, 10,
     1.65, 3.30, 7.6, 15.2, "5,00", "1,65"},
    {"ICMS 10, IPI 49, PIS/COFINS 70", "10", "12,00", "", "260,00", "18,00", "22,80", "49", "", "70", "", "", "010", 12, 200, 24, 22.8, "49", 0,
     200, 0, 0, 0, 0, 0, "0,00", "0,00"},
    {"ICMS 20, IPI 00, PIS/COFINS 50", "20", "12,00", "33,33", "", "", "", "00", "10,00", "50", "1,65", "7,60", "020", 12, 133.34, 16, 0, "00", 10,
     200, 20, 1.65, 3.30, 7.6, 15.2, "10,00", "1,65"},
    {"ICMS 60, IPI 02, PIS/COFINS 70", "60", "", "", "", "", "", "02", "", "70", "", "", "060", 0, -1, 0, 0, "02", 0, 200, 0, 0, 0, 0, 0, "0,00",
     "0,00"},
};

TEST_F(ItemImpostosDigitados, EachKindOfTaxTypedSavedAndReadBack)
{
    for (const Digitacao &d : kDigitacoes) {
        SCOPED_TRACE(d.caso);
        exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = NULL, ICMS = 0, REDUCAO_ICMS = 0, BASE_CALCULO_ICMS = 0, "
                            "VALOR_ICMS_NFE = 0, SITUACAO_TRIBUTARIA_IPI = NULL, IPI = 0, BASE_CALCULO_IPI = 0, "
                            "VALOR_IPI_NFE = 0, SITUACAO_TRIBUTARIA_PIS = NULL, SITUACAO_TRIBUTARIA_COFINS = NULL, ALIQUOTA_PERCENTUAL_PIS = 0, "
                            "ALIQUOTA_PERCENTUAL_COFINS = 0, BASE_CALCULO_PIS = 0, BASE_CALCULO_COFINS = 0, VALOR_PIS_NFE = 0, "
                            "VALOR_COFINS_NFE = 0, BASE_CALCULO_ICMS_ST = 0, ALIQUOTA_ICMS_ST = 0, VALOR_ICMS_ST = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
        clearMessages();
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                w->activateWindow();
                QApplication::processEvents();
                teclas(janela->TSICMS, janela->DBEdit_CST, QString::fromLatin1(d.cstIcms));
                if (*d.aliqIcms)
                    teclas(janela->TSICMS, janela->DBEdit_AliqICMS, QString::fromLatin1(d.aliqIcms));
                else {
                    saiDoCampo();
                    EXPECT_FALSE(janela->DBEdit_AliqICMS->isEnabled()) << "an untaxed situation locks the rate";
                }
                if (*d.reducao)
                    teclas(janela->TSICMS, janela->DBEdit16, QString::fromLatin1(d.reducao));
                if (*d.baseSt) {
                    teclas(janela->TSICMSST, janela->DBEdit_BaseST, QString::fromLatin1(d.baseSt));
                    teclas(janela->TSICMSST, janela->DBEdit_AliqST, QString::fromLatin1(d.aliqSt));
                    teclas(janela->TSICMSST, janela->DBEdit_ValorST, QString::fromLatin1(d.valorSt));
                }
                teclas(janela->TSIPI, janela->DBEdit_CSTIPI, QString::fromLatin1(d.cstIpi));
                if (*d.aliqIpi)
                    teclas(janela->TSIPI, janela->DBEdit_AliqIPI, QString::fromLatin1(d.aliqIpi));
                teclas(janela->TSPISCOFINS, janela->DBEdit_CSTPIS, QString::fromLatin1(d.cstPis));
                if (*d.aliqPis) {
                    teclas(janela->TSPISCOFINS, janela->DBEdit_AliqPIS, QString::fromLatin1(d.aliqPis));
                    teclas(janela->TSPISCOFINS, janela->DBEdit_AliqCOFINS, QString::fromLatin1(d.aliqCofins));
                }
                saiDoCampo();
                EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), QString::fromLatin1(d.icmsRegistrado)) << "the typed code as registered";
                EXPECT_FALSE(campo("DESCRICAO_SITUACAO_TRIBUTARIA").AsString().isEmpty());
                EXPECT_EQ(janela->gbStCredito->isEnabled(), QLatin1String(d.icmsRegistrado) == QLatin1String("010")) << "the ST credit group";
                EXPECT_DOUBLE_EQ(valor("IPI"), d.ipi) << "the IPI rate kept on leaving the field";
                EXPECT_DOUBLE_EQ(valor("ALIQUOTA_PERCENTUAL_PIS"), d.aliquotaPis) << "the PIS rate kept on leaving the field";
                janela->B_Grava->click();
                QApplication::processEvents();
                EXPECT_FALSE(janela->isVisible()) << "saved and closed: " << messages().join(QLatin1Char('|')).toStdString();
                if (janela->isVisible())
                    descarta();
            },
            &vistas);
        abre(nota(), 1000, false);
        EXPECT_EQ(vistas, 1);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();

        EXPECT_EQ(armazenado("CODIGO_SITUACAO_TRIBUTARIA", 1000).toString(), QString::fromLatin1(d.icmsRegistrado));
        EXPECT_DOUBLE_EQ(armazenado("ICMS", 1000).toDouble(), d.icms);
        if (d.baseIcms >= 0) {
            EXPECT_DOUBLE_EQ(armazenado("BASE_CALCULO_ICMS", 1000).toDouble(), d.baseIcms);
        }
        EXPECT_DOUBLE_EQ(armazenado("VALOR_ICMS_NFE", 1000).toDouble(), d.valorIcms);
        EXPECT_DOUBLE_EQ(armazenado("VALOR_ICMS_ST", 1000).toDouble(), d.icmsSt);
        EXPECT_EQ(armazenado("SITUACAO_TRIBUTARIA_IPI", 1000).toString(), QString::fromLatin1(d.ipiRegistrado));
        EXPECT_DOUBLE_EQ(armazenado("IPI", 1000).toDouble(), d.ipi);
        EXPECT_DOUBLE_EQ(armazenado("BASE_CALCULO_IPI", 1000).toDouble(), d.baseIpi);
        EXPECT_DOUBLE_EQ(armazenado("VALOR_IPI_NFE", 1000).toDouble(), d.valorIpi);
        EXPECT_EQ(armazenado("SITUACAO_TRIBUTARIA_PIS", 1000).toString(), QString::fromLatin1(d.cstPis));
        EXPECT_EQ(armazenado("SITUACAO_TRIBUTARIA_COFINS", 1000).toString(), QString::fromLatin1(d.cstPis)) << "one situation serves both";
        EXPECT_DOUBLE_EQ(armazenado("ALIQUOTA_PERCENTUAL_PIS", 1000).toDouble(), d.aliquotaPis);
        EXPECT_NEAR(armazenado("VALOR_PIS_NFE", 1000).toDouble(), d.valorPis, 1e-9);
        EXPECT_DOUBLE_EQ(armazenado("ALIQUOTA_PERCENTUAL_COFINS", 1000).toDouble(), d.aliquotaCofins);
        EXPECT_NEAR(armazenado("VALOR_COFINS_NFE", 1000).toDouble(), d.valorCofins, 1e-9);

        // Read back: the window shows what was stored.
        abreItem([&] {
            EXPECT_EQ(janela->DBEdit_CST->text().toStdString(), d.icmsRegistrado);
            EXPECT_EQ(janela->DBEdit_AliqIPI->text().toStdString(), d.ipiMostrado);
            EXPECT_EQ(janela->DBEdit_AliqPIS->text().toStdString(), d.pisMostrado);
        });
    }
}

// A code typed that the register holds neither as typed nor completed with zeros stays as typed and is refused
// by the register's message; a code registered as typed is taken as it is, not completed.
TEST_F(ItemImpostosDigitados, ATypedCodeIsCompletedOnlyWhenTheRegisterHoldsItCompleted)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                        "VALUES ('5', 'Registrado com um dígito', 'E', 1)"));
    const struct
    {
        TabelaSituacao tabela;
        const char *digitado, *registrado;
    } casos[] = {
        {TabelaSituacao::Icms, "00", "000"}, {TabelaSituacao::Icms, "0", "000"},  {TabelaSituacao::Icms, "10", "010"},
        {TabelaSituacao::Icms, "000", "000"}, {TabelaSituacao::Icms, "30", "30"},  {TabelaSituacao::Icms, "1a", "1a"},
        {TabelaSituacao::Ipi, "0", "00"},     {TabelaSituacao::Ipi, "5", "5"},     {TabelaSituacao::Ipi, "7", "7"},
        {TabelaSituacao::PisCofins, "50", "50"}, {TabelaSituacao::PisCofins, " 70 ", "70"}, {TabelaSituacao::PisCofins, "", ""},
    };
    for (const auto &k : casos)
        EXPECT_EQ(SituacaoTributariaDigitada(*c, k.tabela, QString::fromLatin1(k.digitado)), QString::fromLatin1(k.registrado)) << k.digitado;

    abreItem([&] {
        QStringList vistas;
        janela->EntraCampoImposto(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
        campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(QStringLiteral("30"));
        janela->DBEdit_CSTExit();
        EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("30"));
        EXPECT_EQ(janela->PageControl4->currentWidget(), janela->TSICMS);
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Código Situação Tributária de ICMS não cadastrado. Por Favor verifique!")});
    });
}

// A PIS/COFINS situation whose register row has no taxation kind (or one that neither carries nor zeroes the
// rates) is refused on leaving the field and on saving, each time with the message naming the field; the
// item is not lost: the window stays with what was typed.
TEST_F(ItemImpostosDigitados, ASituationWithoutItsKindIsRefusedWithAMessage)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO) "
                        "VALUES ('98', 'Outras operações de entrada', 'E')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, "
                        "CODIGO_TIPO_TRIBUTACAO) VALUES ('99', 'Outras operações', 'E', 4)"));
    const QString campoMensagem = QStringLiteral(" Escolha outra situação no campo \"Situação Tributária\" da aba PIS/COFINS ou informe o Tipo de "
                                                 "Tributação no cadastro de Situação Tributária de PIS/Cofins.");
    abreItem([&] {
        janela->EntraCampoImposto(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"));
        campo("SITUACAO_TRIBUTARIA_PIS").SetValue(QStringLiteral("98"));
        janela->DBEdit_CSTPISExit();
        EXPECT_EQ(janela->PageControl4->currentWidget(), janela->TSPISCOFINS);
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("error:A Situação Tributária de PIS/Cofins 98 não tem o Tipo de Tributação cadastrado.") + campoMensagem});
        clearMessages();
        janela->EntraCampoImposto(QStringLiteral("SITUACAO_TRIBUTARIA_PIS"));
        campo("SITUACAO_TRIBUTARIA_PIS").SetValue(QStringLiteral("99"));
        janela->DBEdit_CSTPISExit();
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:A Situação Tributária de PIS/Cofins 99 tem o Tipo de Tributação 4, que não é aceito no "
                                                         "item.") + campoMensagem});
    });

    // Saving an item typed with 98: the save is refused by the same message, the window stays.
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '000', ICMS = 12, BASE_CALCULO_ICMS = 200, "
                        "VALOR_ICMS_NFE = 24, SITUACAO_TRIBUTARIA_IPI = '00', IPI = 5, BASE_CALCULO_IPI = 200, VALOR_IPI_NFE = 10, "
                        "SITUACAO_TRIBUTARIA_PIS = '98' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    clearMessages();
    abreItem([&] {
        digita(CampoValor::Frete, 10);
        clearMessages();
        janela->B_Grava->click();
        QApplication::processEvents();
        EXPECT_TRUE(janela->isVisible()) << "refused: the window stays";
        EXPECT_EQ(messages(),
                  QStringList{QStringLiteral("error:A Situação Tributária de PIS/Cofins 98 não tem o Tipo de Tributação cadastrado.") + campoMensagem});
    });
    EXPECT_EQ(armazenado("SITUACAO_TRIBUTARIA_PIS", 1000).toString(), QStringLiteral("98"));
}

} // namespace
