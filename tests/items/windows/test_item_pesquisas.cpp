// The item window's look-up buttons, the retention check of a save, the typed stock quantity and the
// monophasic defaults by category, offscreen on the backend under test.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/ComplementosItem.h"
#include "items/core/PesquisasItem.h"
#include "items/core/RetencaoPrevidencia.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

using namespace korva;
using namespace korva::items;

namespace {

class ItemPesquisas : public test::ItemNovoWindow
{
protected:
    void SetUp() override
    {
        ItemNovoWindow::SetUp();
        itemNoBanco(1000, 100, 2, 100, 200, 2);
        exec(QStringLiteral("UPDATE KORVA_FIS.SITUACAO_TRIBUTARIA SET DESCRICAO = 'Tributada com ST' WHERE CODIGO_SITUACAO_TRIBUTARIA = '010'"));
        exec(QStringLiteral("DELETE FROM KORVA_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO = 1"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, REINF_RETENCAO_PREVIDENCIARIA, "
                            "REINF_ALIQUOTA_PRINCIPAL) VALUES (1, 'INSS serviços', 1, 1, 11)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS (CODIGO, DESCRICAO) VALUES ('100000001', 'Limpeza')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES (1, 'Aquisição de bens para revenda')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_CREDITO, DESCRICAO) VALUES (7, 'Armazenagem')"));
    }
    // Answers the next look-up with the row whose result column is `codigo` (empty: cancels it) and
    // gives back what it listed in that column.
    void escolhe(const QString &codigo, QStringList *listados, int resultado = 2)
    {
        test::onModal([codigo, listados, resultado](QWidget *w) {
            auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(w);
            ASSERT_NE(p, nullptr);
            dataset::Query &q = *p->Query;
            const int coluna = resultado - 1;
            for (q.First(); !q.Eof(); q.Next())
                *listados << q.Fields(coluna).Value().toString();
            if (codigo.isEmpty()) {
                p->reject();
                return;
            }
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(coluna).Value().toString() == codigo)
                    break;
            p->B_OK->click();
        });
    }
};

// Each button lists its codes, fills the chosen one and runs the exit; a typed code not registered is
// refused by the exit with its message.
TEST_F(ItemPesquisas, EachLookupFillsItsFieldAndTheExitRefusesAnUnknownCode)
{
    struct Caso
    {
        QToolButton *TF_Nota_Entrada_Detalhe_Item_Novo::*botao;
        const char *coluna;
        QString escolhido;
        const char *descricao;             // the description's column, or null: the label beside the edit
        QLabel *TF_Nota_Entrada_Detalhe_Item_Novo::*rotulo;
        QString esperada;
        QVariant desconhecido;
        void (TF_Nota_Entrada_Detalhe_Item_Novo::*saida)();
        QString mensagem;
        int resultado;
    };
    const Caso casos[] = {
        {&TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoImposto, "CODIGO_TIPO_IMPOSTO", QStringLiteral("1"), "DESCRICAO_TIPO_IMPOSTO", nullptr,
         QStringLiteral("INSS serviços"), 9, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoImpostoExit,
         QStringLiteral("warning:") + AvisoTipoImpostoNaoEncontrado(), 1},
        {&TF_Nota_Entrada_Detalhe_Item_Novo::b_tipoServico, "CODIGO_TIPO_SERVICO", QStringLiteral("100000001"), "DESCRICAO_TIPO_SERVICO", nullptr,
         QStringLiteral("Limpeza"), QStringLiteral("999"), &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_TipoServicoExit,
         QStringLiteral("warning:") + AvisoTipoServicoNaoEncontrado(), 1},
        {&TF_Nota_Entrada_Detalhe_Item_Novo::b_baseCredito, "CODIGO_BASE_CREDITO", QStringLiteral("1"), nullptr,
         &TF_Nota_Entrada_Detalhe_Item_Novo::lblBaseCredito,
         QStringLiteral("Aquisição de bens para revenda"), 7, &TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit_BaseCreditoExit, QString(), 2},
    };
    for (const Caso &c : casos) {
        clearMessages();
        QStringList listados;
        abreItem([&] {
            campo("CODIGO_NATUREZA_OPERACAO").SetValue(2102);
            if (QString::fromLatin1(c.coluna).startsWith(QLatin1String("CODIGO_TIPO_"))) {
                janela->chkPrevPossui->setChecked(true);
                janela->chkPrevPossuiClick();
            }
            escolhe(c.escolhido, &listados, c.resultado);
            (janela.get()->*c.botao)->click();
            EXPECT_EQ(campo(c.coluna).AsString(), c.escolhido) << c.coluna;
            const auto descricao = [&] { return c.descricao ? campo(c.descricao).AsString() : (janela.get()->*c.rotulo)->text(); };
            EXPECT_EQ(descricao(), c.esperada) << c.coluna;
            EXPECT_TRUE(messages().isEmpty()) << c.coluna << ": " << messages().join(QLatin1Char('|')).toStdString();
            campo(c.coluna).SetValue(c.desconhecido);
            try {
                (janela.get()->*c.saida)();
            } catch (const core::EAbort &) {
            }
            EXPECT_TRUE(descricao().isEmpty()) << c.coluna;
        });
        EXPECT_EQ(listados, QStringList{c.escolhido}) << c.coluna;
        ASSERT_EQ(messages().size(), 1) << c.coluna;
        if (!c.mensagem.isEmpty())
            EXPECT_EQ(messages().first(), c.mensagem);
        else
            EXPECT_TRUE(messages().first().contains(QStringLiteral("Base de Crédito não permitido para o CFOP"))) << messages().first().toStdString();
    }
}

// The CST look-up lists every situation; the chosen one goes through the CST exit (description, taxation).
TEST_F(ItemPesquisas, TheCstAndCfopLookupsRunTheirExits)
{
    QStringList csts;
    QStringList cfops;
    abreItem([&] {
        escolhe(QStringLiteral("010"), &csts);
        janela->b_cst->click();
        EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("010"));
        EXPECT_EQ(campo("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("Tributada com ST"));
        // A cancelled look-up changes nothing.
        QStringList nada;
        escolhe(QString(), &nada);
        janela->b_cst->click();
        EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("010"));
        escolhe(QStringLiteral("2102"), &cfops);
        janela->b_cfop->click();
        EXPECT_EQ(campo("CODIGO_NATUREZA_OPERACAO").AsInteger(), 2102);
        EXPECT_EQ(campo("DESCRICAO_NATUREZA_OPERACAO").AsString(), QStringLiteral("Compra para comercialização"));
    });
    EXPECT_EQ(csts.size(), 5);
    EXPECT_TRUE(csts.contains(QStringLiteral("010")));
    EXPECT_EQ(cfops, QStringList{QStringLiteral("2102")}) << "a partner in another state: the 'FE' CFOPs";
}

// Retention marked without a service type: both saving buttons refuse with the warning and nothing is
// written; with both types the save goes through.
TEST_F(ItemPesquisas, TheRetentionCheckRefusesASaveAndWritesNothing)
{
    // The retention marked with its tax type.
    const auto retencaoComTipoImposto = [&] {
        janela->chkPrevPossui->setChecked(true);
        janela->chkPrevPossuiClick();
        campo("CODIGO_TIPO_IMPOSTO").SetValue(1);
        janela->DBEdit_TipoImpostoExit();
    };
    for (QToolButton *TF_Nota_Entrada_Detalhe_Item_Novo::*b : {&TF_Nota_Entrada_Detalhe_Item_Novo::B_Grava, &TF_Nota_Entrada_Detalhe_Item_Novo::B_Novo}) {
        clearMessages();
        abreItem([&] {
            retencaoComTipoImposto();
            campo("VALOR_FRETE").SetValue(15);
            (janela.get()->*b)->click();
            EXPECT_TRUE(janela->isVisible()) << "the window stays open";
        });
        EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do "
                                                         "item da Nota de Entrada!")});
        EXPECT_NE(armazenado("PREV_POSSUI_CONTRIBUICAO", 1000).toInt(), 1);
        EXPECT_TRUE(armazenado("CODIGO_TIPO_IMPOSTO", 1000).isNull());
        EXPECT_NE(armazenado("VALOR_FRETE", 1000).toDouble(), 15);
    }
    clearMessages();
    abreItem([&] {
        retencaoComTipoImposto();
        campo("CODIGO_TIPO_SERVICO").SetValue(QStringLiteral("100000001"));
        janela->DBEdit_TipoServicoExit();
        janela->B_Grava->click();
    });
    EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(armazenado("CODIGO_TIPO_SERVICO", 1000).toString(), QStringLiteral("100000001"));
}

// Typed only when the category asks for the auxiliary quantity and no report order item exists: then a
// new purchase quantity leaves the typed stock quantity alone; otherwise it is derived (factor 1).
TEST_F(ItemPesquisas, TheTypedStockQuantityMode)
{
    const struct
    {
        int informar;
        bool itensBoletim;
        bool digitada;
        double estoque;
    } casos[] = {{1, false, true, 7}, {1, true, false, 3}, {0, false, false, 3}};
    for (const auto &c : casos) {
        NotaItemEntrada n = nota();
        n.informarQtdeAuxMovEstoque = c.informar;
        n.possuiItensPedidoBoletim = c.itensBoletim;
        abreItem(
            [&] {
                EXPECT_EQ(janela->vCalculaQtdeEstoque, !c.digitada);
                EXPECT_EQ(janela->DBEdit_QtdeEstoque->ReadOnly(), !c.digitada);
                campo("QUANTIDADE_UND").SetValue(7);
                digita(CampoValor::Quantidade, 3);
                EXPECT_DOUBLE_EQ(valor("QUANTIDADE_UND"), c.estoque) << c.informar << " " << c.itensBoletim;
            },
            n);
    }
}

// Suffix 15 on a fuel: an ordinary invoice takes the fuel table's ad-rem rate (1.2571, no reduction,
// motive 9); a returned sale takes the ICMS group of the client's region: 1.12 less 10 % = 1.008, motive 1,
// destination 40 %.
TEST_F(ItemPesquisas, TheMonophasicDefaultsByCategory)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_PRODUTO_ANP, SEQUENCIAL_GRUPO_ICMS) "
                        "VALUES (50, '100', 'KG', '420102004', 4)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEIS_TRIB_MONOFASIC, CODIGO_PRODUTO_ANP, ADREM_ICMS, "
                        "INDICE_MISTURA) VALUES (1, '420102004', 1.2571, 27)"));
    // 015 carries a reduced ad-rem rate: its reduction is kept.
    for (const auto &[cst, reducao] : {std::pair{"002", 0}, {"015", 1}})
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, "
                            "TRIBUTACAO_MONOFASICA, CODIGO_TIPO_REDUCAO) VALUES (:C, 'Monofásica', 1, 1, :R)"),
             {{QStringLiteral("C"), QString::fromLatin1(cst)}, {QStringLiteral("R"), reducao}});
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_REGIAO_UF) VALUES ('SE', 'Sergipe', 3)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF) VALUES (801, 'Posto Bom Jesus', 'SE')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_GRUPO_ICMS (ID_ITEM_GRUPO_ICMS, SEQUENCIAL_GRUPO_ICMS, DESTINO, CODIGO_SITUACAO_TRIBUTARIA, "
                        "ALIQUOTA, REDUCAO, MOTREDADREM, ALIQUOTA_DESTINO) VALUES (1, 4, '3', '015', 1.12, 10, 1, 40)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '002' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    const struct
    {
        int boletim;
        double icms, reducao, destino;
        int motivo;
    } casos[] = {{0, 1.2571, 0, 0, 9}, {1, 1.008, 10, 40, 1}};
    for (const auto &c : casos) {
        NotaItemEntrada n = nota();
        n.codigoCliente = 801;
        n.solicitaBoletimOcorrencia = c.boletim;
        abreItem(
            [&] {
                janela->EntraCampoImposto(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
                campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(QStringLiteral("015"));
                janela->DBEdit_CSTExit();
                EXPECT_NEAR(valor("ICMS"), c.icms, 1e-9) << c.boletim;
                EXPECT_DOUBLE_EQ(valor("REDUCAO_ICMS"), c.reducao) << c.boletim;
                EXPECT_DOUBLE_EQ(valor("PERCENTUAL_DESTINO"), c.destino) << c.boletim;
                EXPECT_EQ(int(valor("MOTREDADREM")), c.motivo) << c.boletim;
            },
            n);
    }
}

// The remittance panel is there only for a category that books returns; the look-up lists the supplier's
// storage remittances of the material (F3 in the edit opens it) and fills the number and the key; a
// number not among them is told, the key cleared; the key is saved with the item.
TEST_F(ItemPesquisas, TheRemittanceNote)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.FORNECEDOR SET ID_ENTIDADE = 40 WHERE CODIGO_FORNECEDOR = 701"));
    if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 701")).toInt() == 0)
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (701, 'Salinas', 40)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (801, 'Salinas', 40)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, REMESSA_ARMAZENAGEM) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (50, '100')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
                        "SITUACAO) VALUES (77, 1, 9001, 801, 1, 'I')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (1, 77, 50)"));
    abreItem([&] { EXPECT_FALSE(janela->pnlNotaRemessa->isVisible()); });
    NotaItemEntrada n = nota();
    n.realizaApontamentoRetornoNotaRemessa = 1;
    // The save reads the category's flag as stored.
    exec(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :C"),
         {{QStringLiteral("C"), n.categoria}});
    QStringList listadas;
    abreItem(
        [&] {
            EXPECT_TRUE(janela->pnlNotaRemessa->isVisible());
            campo("SEQUENCIAL_NOTA_SAIDA").SetValue(5);
            janela->edtNotaRemessa->setText(QStringLiteral("1234"));
            janela->edtNotaRemessaExit();
            EXPECT_TRUE(campo("SEQUENCIAL_NOTA_SAIDA").IsNull());
            escolhe(QStringLiteral("9001"), &listadas, 1);
            QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
            QApplication::sendEvent(janela->edtNotaRemessa, &f3);
            EXPECT_EQ(janela->edtNotaRemessa->text(), QStringLiteral("9001"));
            EXPECT_EQ(campo("SEQUENCIAL_NOTA_SAIDA").AsInteger(), 77);
            janela->B_Grava->click();
        },
        n);
    EXPECT_EQ(listadas, QStringList{QStringLiteral("9001")});
    EXPECT_EQ(messages(), QStringList{QStringLiteral("info:Atenção! Nota Remessa não localizada. Por favor verifique.")});
    EXPECT_EQ(armazenado("SEQUENCIAL_NOTA_SAIDA", 1000).toInt(), 77);
    // Shown again with the item.
    abreItem([&] { EXPECT_EQ(janela->edtNotaRemessa->text(), QStringLiteral("9001")); }, n);
}

// A new item starts without the book observation; a CST that becomes taxed marks it and opens its group;
// the observation CST comes from the look-up with its description; unmarking clears the five values.
TEST_F(ItemPesquisas, TheBookObservation)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '040' WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        EXPECT_FALSE(janela->DBEdit_ObsAliquota->isEnabled()) << "unmarked: the group is closed";
        janela->EntraCampoImposto(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA"));
        campo("CODIGO_SITUACAO_TRIBUTARIA").SetValue(QStringLiteral("000"));
        janela->DBEdit_CSTExit();
        EXPECT_EQ(campo("IMPRIME_OBS_LIVROS").AsInteger(), 1) << "040 (untaxed) to 000 (taxed)";
        EXPECT_TRUE(janela->DBEdit_ObsAliquota->isEnabled());
        EXPECT_TRUE(janela->b_obsCst->isEnabled());
        QStringList csts;
        escolhe(QStringLiteral("010"), &csts);
        janela->b_obsCst->click();
        EXPECT_EQ(campo("IMPRIME_OBS_CST_ICMS_NOTA").AsString(), QStringLiteral("010"));
        EXPECT_EQ(janela->lblDescCstObs->text(), QStringLiteral("Tributada com ST"));
        campo("IMPRIME_OBS_ALIQUOTA_ICMS").SetValue(12);
        campo("IMPRIME_OBS_VALOR_ICMS").SetValue(24);
        janela->chkImprimeObsLivros->click();
        EXPECT_EQ(campo("IMPRIME_OBS_LIVROS").AsInteger(), 0);
        for (const char *coluna : {"IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_VALOR_ICMS", "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO"})
            EXPECT_DOUBLE_EQ(valor(coluna), 0) << coluna;
        EXPECT_TRUE(campo("IMPRIME_OBS_CST_ICMS_NOTA").IsNull());
        EXPECT_TRUE(janela->lblDescCstObs->text().isEmpty());
        EXPECT_FALSE(janela->DBEdit_ObsCst->isEnabled());
    });
    int vistas = 0;
    test::onModal(
        [&](QWidget *) {
            EXPECT_FALSE(janela->chkImprimeObsLivros->isEnabled()) << "a new item";
            EXPECT_FALSE(janela->DBEdit_ObsValor->isEnabled());
            descarta();
        },
        &vistas);
    abre(nota(), std::nullopt, false);
    EXPECT_EQ(vistas, 1);
}

// A company of the IVA country takes the material's parameters and locks them; a material without them is
// told and keeps its fields.
TEST_F(ItemPesquisas, TheIvaParametersOfTheMaterial)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_PAIS_EMPRESA = 5860"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, CODIGO_ALMOXARIFADO, "
                        "IVA_CODIGO_CFOP, IVA_RUBRO, IVA_INCISO, IVA_CAIXA, IVA_ALIQUOTA) VALUES (2, '200', 'Cal virgem', 'KG', 3, 2102, '010', 'A', '22', 22)"));
    const struct
    {
        const char *material;
        bool parametros;
    } casos[] = {{"200", true}, {"100", false}};
    for (const auto &caso : casos) {
        clearMessages();
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                campo("CODIGO_MATERIAL").SetValue(QString::fromLatin1(caso.material));
                janela->DBEdit1Exit();
                if (caso.parametros) {
                    EXPECT_EQ(campo("CODIGO_NATUREZA_OPERACAO").AsInteger(), 2102);
                    EXPECT_EQ(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("010"));
                    EXPECT_EQ(campo("IVA_CAIXA").AsString(), QStringLiteral("22"));
                    EXPECT_DOUBLE_EQ(valor("ICMS"), 22);
                    EXPECT_EQ(campo("DESCRICAO_SITUACAO_TRIBUTARIA").AsString(), QStringLiteral("Tributada com ST")) << "the rubro's exit ran";
                    for (QWidget *w : std::initializer_list<QWidget *>{janela->DBEdit18, janela->b_cfop, janela->DBEdit_Rubro, janela->b_rubro,
                                                                       janela->DBEdit_AliqIVA, janela->DBEdit_Casilla})
                        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                } else {
                    EXPECT_TRUE(campo("CODIGO_NATUREZA_OPERACAO").IsNull());
                    EXPECT_TRUE(campo("CODIGO_SITUACAO_TRIBUTARIA").IsNull());
                }
                descarta();
            },
            &vistas);
        abre(nota(), std::nullopt, false);
        EXPECT_EQ(vistas, 1);
        if (caso.parametros)
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(messages(), QStringList{QStringLiteral("error:") + AvisoSemParametrosIva(QStringLiteral("100"), QStringLiteral("Sal grosso"))});
    }
}

// F3 in a code edit presses its look-up button while that is enabled.
TEST_F(ItemPesquisas, F3OpensTheLookupOfTheEdit)
{
    QStringList listados;
    abreItem([&] {
        escolhe(QStringLiteral("100000001"), &listados, 1);
        janela->chkPrevPossui->setChecked(true);
        janela->chkPrevPossuiClick();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(janela->DBEdit_TipoServico, &f3);
        EXPECT_EQ(campo("DESCRICAO_TIPO_SERVICO").AsString(), QStringLiteral("Limpeza"));
    });
    EXPECT_EQ(listados, QStringList{QStringLiteral("100000001")});
}

// Released, the DIFAL base is typed and kept; locked again, it is the database's base once more (the
// goods' ICMS base for the single form) and read-only.
TEST_F(ItemPesquisas, TheDifalBaseReleaseBox)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, CODIGO_SITUACAO_TRIBUTARIA = '000', BASE_CALCULO_ICMS = 200, "
                        "ICMS = 12 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        ASSERT_TRUE(janela->DBEdit_BaseDif->isEnabled()) << "an out-of-state CFOP";
        EXPECT_TRUE(janela->DBEdit_BaseDif->ReadOnly());
        janela->CKLIBERABASEDIF->click();
        EXPECT_FALSE(janela->DBEdit_BaseDif->ReadOnly());
        campo("BASE_DIFERENCIAL_ALIQUOTA").SetValue(150);
        janela->RecalculaDifalItem();
        EXPECT_DOUBLE_EQ(valor("BASE_DIFERENCIAL_ALIQUOTA"), 150) << "a released base stays as typed";
        janela->CKLIBERABASEDIF->click();
        EXPECT_TRUE(janela->DBEdit_BaseDif->ReadOnly());
        EXPECT_DOUBLE_EQ(valor("BASE_DIFERENCIAL_ALIQUOTA"), 200);
    });
}

// The colours say whether a tax value may be typed: released, light yellow ($AEFFFF) with black text;
// not released, the button face with grey ($808080) text, read-only.
TEST_F(ItemPesquisas, AReleasedTaxValueShowsItsColours)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2102, CODIGO_SITUACAO_TRIBUTARIA = '000', BASE_CALCULO_ICMS = 200, "
                        "ICMS = 12, VALOR_ICMS_NFE = 24 WHERE SEQUENCIAL_ITEM_ENTRADA = 1000"));
    abreItem([&] {
        ui::DBEdit *valorIcms = janela->DBEdit_ValorICMS;
        ASSERT_TRUE(janela->chkLiberadoICMS->isEnabled());
        const auto cores = [&] {
            return std::pair{valorIcms->palette().color(QPalette::Base), valorIcms->palette().color(QPalette::Text)};
        };
        EXPECT_TRUE(valorIcms->ReadOnly());
        EXPECT_EQ(cores(), (std::pair{QColor(0xf0, 0xf0, 0xf0), QColor(0x80, 0x80, 0x80)}));
        janela->chkLiberadoICMS->click();
        EXPECT_FALSE(valorIcms->ReadOnly());
        EXPECT_EQ(cores(), (std::pair{QColor(0xff, 0xff, 0xae), QColor(Qt::black)}));
        janela->chkLiberadoICMS->click();
        EXPECT_TRUE(valorIcms->ReadOnly());
        EXPECT_EQ(cores(), (std::pair{QColor(0xf0, 0xf0, 0xf0), QColor(0x80, 0x80, 0x80)}));
    });
}

// An invoice whose category asks for an occurrence report and that has one: entering the quantity, the
// unit value or the goods value warns and locks the three; without a report they stay usable.
TEST_F(ItemPesquisas, AnOccurrenceReportLocksTheValues)
{
    const QString aviso =
        QStringLiteral("warning:Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ");
    const struct
    {
        bool boletim;
        bool travado;
    } casos[] = {{true, true}, {false, false}};
    for (const auto &c : casos) {
        clearMessages();
        NotaItemEntrada n = nota();
        n.solicitaBoletimOcorrencia = 1;
        n.possuiBoletim = c.boletim;
        abreItem(
            [&] {
                janela->EntraCampoValor(CampoValor::ValorUnitario);
                for (QWidget *w : std::initializer_list<QWidget *>{janela->DBEdit13, janela->DBEdit14, janela->DBEdit15})
                    EXPECT_EQ(w->isEnabled(), !c.travado) << w->objectName().toStdString();
            },
            n);
        EXPECT_EQ(messages(), c.travado ? QStringList{aviso} : QStringList{}) << c.boletim;
    }
}

} // namespace

// F3 in the material edit of a new item opens the material look-up; with the configuration's supplier
// codes switched on it lists the supplier's code beside the plant's, switched off only the plant's.
TEST_F(ItemPesquisas, F3InTheMaterialEditListsTheMaterialsBySwitch)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('100', 701, 'SG-25')"));
    for (const int chave : {0, 1}) {
        SCOPED_TRACE(chave);
        exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET UTILIZA_MATERIAL_FORNECEDOR = :U"), {{QStringLiteral("U"), chave}});
        QStringList colunas;
        QStringList materiais;
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                test::onModal([&](QWidget *w) {
                    auto *p = qobject_cast<forms::TF_PesquisaGlobal5 *>(w);
                    ASSERT_NE(p, nullptr);
                    dataset::Query &q = *p->Query;
                    for (int i = 0; i < q.FieldCount(); ++i)
                        colunas << q.Fields(i).FieldName();
                    for (q.First(); !q.Eof(); q.Next())
                        materiais << q.FieldByName(QStringLiteral("Código")).AsString();
                    p->reject();
                });
                QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
                QApplication::sendEvent(janela->DBEdit1, &f3);
                descarta();
            },
            &vistas);
        abre(nota(), std::nullopt, false);
        EXPECT_EQ(vistas, 1);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(materiais, QStringList{QStringLiteral("100")});
        EXPECT_EQ(colunas.contains(QStringLiteral("Código Fornecedor")), chave == 1) << colunas.join(QLatin1Char(',')).toStdString();
    }
}
