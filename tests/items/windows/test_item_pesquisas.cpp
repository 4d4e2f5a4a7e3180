// The item window's look-up buttons, the retention check of a save, the typed stock quantity and the
// monophasic defaults by category, offscreen on the backend under test.
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/core/PesquisasItem.h"
#include "items/core/RetencaoPrevidencia.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Errors.h"
#include "platform/ui/DataControls.h"
#include "tests/items/windows/ItemNovoFixture.h"
#include "tests/support/OnModal.h"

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
    void abreItem(const std::function<void()> &corpo, const NotaItemEntrada &n = nota())
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *) {
                corpo();
                if (janela->isVisible())
                    descarta();
            },
            &vistas);
        janela->abre(n, 1000, false);
        EXPECT_EQ(vistas, 1);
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

} // namespace
