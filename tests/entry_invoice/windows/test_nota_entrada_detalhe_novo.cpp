#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/LookupDialog.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// The module loaded over the invoices of NotaEntradaFixture.h (company 1 current, the server's clock on
// kHoje), the list window open; the detail window is reached through the list's New and Change, as the
// user reaches it. Suppliers 703 and 704 share one CNPJ.
class DetalheNotaTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        for (int codigo : {703, 704})
            host->execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO, ENDERECO) "
                                         "VALUES (:C, :N, '55666777000188', :U, 50, 'A', 'Rua Um')"),
                          {{QStringLiteral("C"), codigo},
                           {QStringLiteral("N"), codigo == 703 ? QStringLiteral("CHARQUEADA MATRIZ") : QStringLiteral("CHARQUEADA FILIAL")},
                           {QStringLiteral("U"), codigo == 703 ? QStringLiteral("RS") : QStringLiteral("SC")}});
    }
    void TearDown() override
    {
        servicosDetalheNota().geraItemEntrada = {};
        DetalheNotaFixture::TearDown();
    }

    bool vaiPara(qint64 numero)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == numero)
                return true;
        return false;
    }
    // Runs `passo` inside the detail window the list's button opens; a window the step leaves open is
    // closed without saving (the record protocol then cancels the edit), so a test never waits on it.
    void naJanela(QToolButton *botao, const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                EXPECT_EQ(modal, detalhe);
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        botao->click();
        EXPECT_EQ(vistas, 1);
    }
    void abre(qint64 numero, const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        ASSERT_TRUE(vaiPara(numero)) << numero;
        naJanela(lista->B_Altera, passo);
    }
    static void digita(ui::DBEdit *edit, const QString &texto)
    {
        edit->selectAll();
        edit->insert(texto);
        edit->UpdateRecord();
    }
    QVariant valor(const QString &sql) { return host->scalar(sql); }
    QVariant campo(const char *nome) { return lista->Q_Nota_Entrada->FieldByName(QString::fromLatin1(nome)).Value(); }

};

bool abaVisivel(QTabWidget *pc, QWidget *aba)
{
    return pc->isTabVisible(pc->indexOf(aba));
}

// Every situation of an existing invoice (no items, no titles, not imported, category without flags):
// what the user can use. Worked out from the showing and the screen state: A, D, V and L edit; F, C and
// R lock the editing panels and read "&Reabrir Nota", C and R cannot be closed, only F prints the
// protocol and only V discharges; an invoice read while awaiting analysis (O) keeps only "Itens", the
// conference and the send-to-analysis button, and its close button reads "&Fechar Nota". An existing
// invoice never changes its category.
TEST_F(DetalheNotaTest, EachSituationGivesItsFieldAndTabStates)
{
    struct Caso
    {
        qint64 numero;
        const char *situacao;
        bool cabecalho, grava, fechar;
        const char *legenda;
        bool protocolo, baixar, abasDaTela, adicionaItem;
    } casos[] = {
        {1001, "A", true, true, true, "&Fechar Nota", false, false, true, true},
        {1002, "V", true, true, true, "&Fechar Nota", false, true, true, true},
        {2003, "D", true, true, true, "&Fechar Nota", false, false, true, true},
        {1008, "L", true, true, true, "&Fechar Nota", false, false, true, true},
        {1006, "F", false, true, true, "&Reabrir Nota", true, false, true, false},
        {1004, "C", false, true, false, "&Reabrir Nota", false, false, true, false},
        {1005, "R", false, true, false, "&Reabrir Nota", false, false, true, false},
        {1007, "O", false, false, false, "&Fechar Nota", false, false, false, false},
    };
    for (QCheckBox *caixa : lista->CaixasSituacao) // every situation listed
        caixa->setChecked(true);
    lista->btnLocalizaClick();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.situacao);
        abre(c.numero, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
            EXPECT_EQ(campo("SITUACAO").toString(), QString::fromLatin1(c.situacao));
            EXPECT_EQ(d->pnTopoEsquerdo->isEnabled(), c.cabecalho);
            EXPECT_EQ(d->DBEdit1->isEnabled(), c.cabecalho) << "partner";
            EXPECT_EQ(d->DBEdtCNPJPessoa->isEnabled(), c.cabecalho) << "tax number";
            EXPECT_FALSE(d->DBEdit28->isEnabled()) << "category";
            EXPECT_FALSE(d->b_categoria->isEnabled());
            EXPECT_EQ(d->B_Grava->isEnabled(), c.grava);
            EXPECT_EQ(d->b_conferir_nota->isEnabled(), c.fechar);
            EXPECT_EQ(d->b_conferir_nota->text(), QString::fromLatin1(c.legenda));
            EXPECT_EQ(d->btnProtocolo->isEnabled(), c.protocolo);
            EXPECT_EQ(d->b_baixar->isEnabled(), c.baixar);
            EXPECT_FALSE(d->b_reabrir->isEnabled());
            EXPECT_TRUE(d->b_EnviarAnalise->isEnabled());
            EXPECT_EQ(d->TabSheetCusto->isEnabled(), c.abasDaTela) << "Financeiro";
            EXPECT_EQ(d->tabAnexos->isEnabled(), c.abasDaTela) << "Anexos";
            EXPECT_TRUE(d->TabSheetItens->isEnabled());
            EXPECT_TRUE(d->TabSheetConferencia->isEnabled());
            EXPECT_EQ(d->b_adiciona_item->isEnabled(), c.adicionaItem);
            EXPECT_EQ(d->PageControl1->currentWidget(), d->TabSheetItens);
        });
    }

    // The category (no tax book, no debit account, nothing else) decides the tabs, whatever the situation.
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        for (QWidget *aba : {d->TabSheetItens, d->TabSheetCusto, d->tabAnexos, d->TabSheetConferencia})
            EXPECT_TRUE(abaVisivel(d->PageControl1, aba)) << aba->objectName().toStdString();
        for (QWidget *aba : {d->TabSheetImpostos, d->TabSheetFrete, d->TabSheetEquipamento, d->TabInvoice, d->tsDocumentosRelacionados})
            EXPECT_FALSE(abaVisivel(d->PageControl1, aba)) << aba->objectName().toStdString();
        EXPECT_TRUE(d->GroupBox1->isVisible()) << "purchase orders";
        EXPECT_FALSE(d->panel_Solicitante->isVisible());
        EXPECT_FALSE(d->pnlPageControl2->isVisible()) << "no transport, account or energy tab";
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// The panels the showing sets: the commission panels by the category, the freight letter by the invoice,
// the access key's check started over, and an imported invoice keeps its access-key and energy panels.
TEST_F(DetalheNotaTest, ShowingSetsCommissionFreightLetterAccessKeyAndEnergyPanels)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, VALIDA_COMISSAO_COMPRA) "
                                 "VALUES (2, 'COMISSAO COMPRA', 1, 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, VALIDA_COMISSAO, "
                                 "VALIDA_FECHAMENTO_FRETE_COMPRA) VALUES (3, 'COMISSAO VENDA', 1, 1, 1)"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 2, SEQUENCIAL_CARTA_FRETE = 5, IMPORTADA = '1' "
                                 "WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 3 WHERE SEQUENCIAL_NOTA_ENTRADA = 108"));
    lista->btnLocalizaClick(); // the list reads the invoices again

    abre(1002, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_FALSE(d->PnlContaCorrente->isVisible());
        EXPECT_TRUE(d->Pnl_FechamentoComissaEntidade->isVisible());
        EXPECT_EQ(d->Pnl_FechamentoComissaEntidade->title(), QStringLiteral("Fechamento Comissão Compra"));
        EXPECT_TRUE(d->gbCartaFrete->isVisible());
        // Imported: the header stays editable, the panels the document brought do not; no item is added.
        EXPECT_TRUE(d->pnTopoEsquerdo->isEnabled());
        EXPECT_FALSE(d->Panel25->isEnabled());
        EXPECT_FALSE(d->pnlNotaEnergiaEletrica->isEnabled());
        EXPECT_FALSE(d->b_adiciona_item->isEnabled());
        // The check at the tax authority starts over: no result shown, nothing to send yet.
        EXPECT_FALSE(d->SBResultadoSefazOk->isVisible());
        EXPECT_FALSE(d->SBResultadoSefazErro->isVisible());
        EXPECT_FALSE(d->SBSinconizaSEFAZ->isEnabled());
        EXPECT_FALSE(d->SBConsultaSEFAZ->isEnabled());
    });
    abre(1008, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_TRUE(d->PnlContaCorrente->isVisible()) << "the sales commission wins";
        EXPECT_FALSE(d->Pnl_FechamentoComissaEntidade->isVisible());
        EXPECT_FALSE(d->gbCartaFrete->isVisible()) << "the window was reused: the letter of the last invoice is gone";
        EXPECT_TRUE(d->Panel25->isEnabled());
        EXPECT_TRUE(d->pnlNotaEnergiaEletrica->isEnabled());
    });
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_FALSE(d->PnlContaCorrente->isVisible());
        EXPECT_FALSE(d->Pnl_FechamentoComissaEntidade->isVisible());
    });
}

// "Itens" saves the invoice before it generates the items; a refused save brings the tab the user was on
// back, with the refusal shown and what was typed still in the window and in the record.
TEST_F(DetalheNotaTest, ItemsTabSavesFirstAndARefusedSaveStaysWithNothingLost)
{
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (GERAR_ITEM_ENTRADA) VALUES (1)"));
    QList<double> geradas;
    servicosDetalheNota().geraItemEntrada = [&](double sequencial) { geradas << sequencial; };
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->tabAnexos); // no save
        digita(d->DBEdit_SERIE, QStringLiteral("5"));
        EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(), QStringLiteral("1"));
        d->PageControl1->setCurrentWidget(d->TabSheetItens);
        EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(), QStringLiteral("5"));
        EXPECT_EQ(geradas, QList<double>{101});
        EXPECT_EQ(lista->Q_Nota_Entrada->State(), dataset::dsEdit) << "back in edit after the save";
        EXPECT_EQ(d->PageControl1->currentWidget(), d->TabSheetItens);

        // Refused: no supplier.
        d->PageControl1->setCurrentWidget(d->tabAnexos);
        digita(d->DBEdit_SERIE, QStringLiteral("6"));
        lista->Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
        dialogs->answer(core::mrOk, QStringLiteral("Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada"));
        d->PageControl1->setCurrentWidget(d->TabSheetItens);
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(d->PageControl1->currentWidget(), d->tabAnexos);
        EXPECT_EQ(d->DBEdit_SERIE->text(), QStringLiteral("6"));
        EXPECT_EQ(campo("SERIE").toString(), QStringLiteral("6"));
        EXPECT_TRUE(lista->Q_Nota_Entrada->State() == dataset::dsEdit);
        EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(), QStringLiteral("5"));
        EXPECT_EQ(geradas.size(), 1) << "nothing generated for a refused save";
    });
    // Closed without saving: the refused change never reached the database.
    EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(), QStringLiteral("5"));
}

// "Itens" on an invoice without items that delivers two purchase orders: the items package, called with the
// invoice key, generates every open approved item of both orders (6 of 10 at 2.50 = 15.00 from 2026/7, the
// 3 at 15.00 = 45.00 of 2026/8; the unapproved one and the one fully received give none); the tab shows them.
TEST_F(DetalheNotaTest, ItemsTabGeneratesTheItemsOfTheDeliveredOrders)
{
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (GERAR_ITEM_ENTRADA) VALUES (1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (91, 'CENTRAL', 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO) VALUES (9101, '9100', 'SAL GROSSO', 'KG', 'M', 91), (9102, '9200', 'BARBANTE', 'UN', 'M', 91)"));
    struct ItemOrdem
    {
        int id, ordem;
        const char *material;
        double quantidade, recebida, unitario;
        int aprovado;
    } itensOrdens[] = {{71, 7, "9100", 10, 4, 2.5, 1}, {72, 7, "9200", 2, 2, 9, 1}, {81, 8, "9200", 3, 0, 15, 1}, {82, 8, "9100", 5, 0, 1, 0}};
    for (const ItemOrdem &i : itensOrdens)
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, APROVADO, "
                                     "QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL) VALUES (:I, 2026, :O, :M, :A, :Q, :R, :U, :T)"),
                      {{QStringLiteral("I"), i.id}, {QStringLiteral("O"), i.ordem}, {QStringLiteral("M"), QString::fromLatin1(i.material)},
                       {QStringLiteral("A"), i.aprovado}, {QStringLiteral("Q"), i.quantidade}, {QStringLiteral("R"), i.recebida},
                       {QStringLiteral("U"), i.unitario}, {QStringLiteral("T"), i.quantidade * i.unitario}});
    for (int ordem : {7, 8})
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                                     "NUMERO_ORDEM_COMPRA) VALUES (:I, 101, 2026, :O)"),
                      {{QStringLiteral("I"), ordem}, {QStringLiteral("O"), ordem}});
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toInt(), 0);
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->tabAnexos);
        d->PageControl1->setCurrentWidget(d->TabSheetItens);
        EXPECT_EQ(d->PageControl1->currentWidget(), d->TabSheetItens);
        EXPECT_EQ(d->Q_Item_Entrada->RecordCount(), 2) << "the tab shows the generated items";
    });
    const QString itens = QStringLiteral("SELECT ANO_ORDEM_COMPRA * 100 + NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL "
                                         "FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101 ORDER BY ID_ITEM_COMPRA");
    const struct
    {
        int ordem;
        const char *material;
        double quantidade, unitario, total;
    } esperados[] = {{202607, "9100", 6, 2.5, 15.00}, {202608, "9200", 3, 15, 45.00}};
    const db::ResultSet rs = host->query(itens);
    ASSERT_EQ(rs.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rs.value(i, 0).toInt(), esperados[i].ordem);
        EXPECT_EQ(rs.value(i, 1).toString(), QString::fromLatin1(esperados[i].material));
        EXPECT_DOUBLE_EQ(rs.value(i, 2).toDouble(), esperados[i].quantidade);
        EXPECT_DOUBLE_EQ(rs.value(i, 3).toDouble(), esperados[i].unitario);
        EXPECT_DOUBLE_EQ(rs.value(i, 4).toDouble(), esperados[i].total);
    }
}

// A CNPJ two suppliers share: the user is asked which one; a cancelled choice leaves the supplier empty
// with the CNPJ typed, a choice puts the chosen supplier's code, name and state on the invoice.
TEST_F(DetalheNotaTest, SharedCnpjAsksWhichSupplier)
{
    ASSERT_NE(forms::F_PesquisaGlobal5, nullptr);
    auto escolhe = [](int codigo, QStringList *vistos) {
        onModal([codigo, vistos](QWidget *modal) {
            auto *pesquisa = qobject_cast<forms::TF_PesquisaGlobal5 *>(modal);
            ASSERT_NE(pesquisa, nullptr);
            dataset::Query &q = *pesquisa->Query;
            for (q.First(); !q.Eof(); q.Next())
                *vistos << q.Fields(0).Value().toString();
            if (codigo == 0) {
                pesquisa->reject();
                return;
            }
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(0).Value().toInt() == codigo)
                    break;
            pesquisa->B_OK->click();
        });
    };
    naJanela(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_EQ(lista->Q_Nota_Entrada->State(), dataset::dsInsert);
        QStringList vistos;
        digita(d->DBEdtCNPJPessoa, QStringLiteral("55666777000188"));
        escolhe(0, &vistos);
        d->DBEdtCNPJPessoaExit();
        EXPECT_EQ(vistos, (QStringList{QStringLiteral("703"), QStringLiteral("704")})) << "exactly the suppliers of that CNPJ";
        EXPECT_TRUE(campo("CODIGO_FORNECEDOR").isNull());
        EXPECT_TRUE(campo("RAZAO_SOCIAL_FORNECEDOR").isNull());
        EXPECT_EQ(campo("CGC_FORNECEDOR").toString(), QStringLiteral("55666777000188"));

        vistos.clear();
        escolhe(704, &vistos);
        d->DBEdtCNPJPessoaExit();
        EXPECT_EQ(vistos.size(), 2);
        EXPECT_EQ(campo("CODIGO_FORNECEDOR").toInt(), 704);
        EXPECT_EQ(campo("RAZAO_SOCIAL_FORNECEDOR").toString(), QStringLiteral("CHARQUEADA FILIAL"));
        EXPECT_EQ(campo("UF_CLIENTE_FORNECEDOR").toString(), QStringLiteral("SC"));
        EXPECT_EQ(campo("CGC_FORNECEDOR").toString(), QStringLiteral("55666777000188"));
        EXPECT_EQ(d->DBEdit1->text(), QStringLiteral("704"));
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// The category look-up of a new invoice lists the categories the user may use (active; restricted ones
// only when permitted) and the chosen one runs the category rules; the purchase requester is cleared.
TEST_F(DetalheNotaTest, CategoryLookUpListsUsableCategoriesAndRunsTheRules)
{
    const QString user = host->user().toUpper();
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (2, 'ANTIGA', 0)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, UTILIZA_PERMISSAO_USUARIO) "
                                 "VALUES (3, 'DE OUTRO', 1, 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, UTILIZA_PERMISSAO_USUARIO, "
                                 "LIVRO_FISCAL) VALUES (4, 'IMPOSTOS', 1, 1, 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (3, 'OUTRO')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (4, :U)"),
                  {{QStringLiteral("U"), user}});
    ASSERT_NE(forms::F_PesquisaGlobal, nullptr);
    naJanela(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->b_categoria->isEnabled());
        lista->Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_FUNCIONARIO")).SetValue(1);
        EXPECT_FALSE(abaVisivel(d->PageControl1, d->TabSheetImpostos));
        QStringList listadas;
        onModal([&](QWidget *modal) {
            auto *pesquisa = qobject_cast<forms::TF_PesquisaGlobal *>(modal);
            ASSERT_NE(pesquisa, nullptr);
            dataset::Query &q = *pesquisa->Query;
            for (q.First(); !q.Eof(); q.Next())
                listadas << q.Fields(0).Value().toString();
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(1).Value().toInt() == 4)
                    break;
            pesquisa->B_OK->click();
        });
        d->b_categoria->click();
        EXPECT_EQ(listadas, (QStringList{QStringLiteral("COMPRAS"), QStringLiteral("IMPOSTOS")}));
        EXPECT_EQ(campo("SEQUENCIAL_CATEGORIA_ENTRADA").toInt(), 4);
        EXPECT_EQ(campo("NOME_CATEGORIA").toString(), QStringLiteral("IMPOSTOS"));
        EXPECT_TRUE(campo("CODIGO_FUNCIONARIO").isNull());
        EXPECT_TRUE(abaVisivel(d->PageControl1, d->TabSheetImpostos)) << "the tax book shows the taxes tab";
        EXPECT_TRUE(d->GrIcmsIpi->isVisibleTo(d->TabSheetImpostos));
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// The company look-up lists the permitted companies and the chosen one fills its name; the property
// look-up lists the supplier's rural properties and the chosen one fills its name and its city's state.
TEST_F(DetalheNotaTest, CompanyAndRuralPropertyLookUps)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (3, 'FRIGORIFICO ALHEIO', '11222333000262', 'SP')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (77, 'Lages', 'SC')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, ID_CIDADE, INSCRICAO_PRODUTOR, ENDERECO) "
                                 "VALUES (60, 'SITIO BOA VISTA', 50, 77, '123', 'Estrada Velha')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE) VALUES (61, 'DE OUTRO', 999)"));
    auto escolhe = [](int coluna, int codigo, QStringList *vistos) {
        onModal([=](QWidget *modal) {
            auto *pesquisa = qobject_cast<forms::LookupDialog *>(modal);
            ASSERT_NE(pesquisa, nullptr);
            dataset::Query &q = *pesquisa->Query;
            for (q.First(); !q.Eof(); q.Next())
                *vistos << q.Fields(coluna).Value().toString();
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(coluna).Value().toInt() == codigo)
                    break;
            pesquisa->B_OK->click();
        });
    };
    ASSERT_TRUE(vaiPara(1001));
    naJanela(lista->B_Novo, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        QStringList empresas;
        escolhe(0, 2, &empresas);
        d->btnPesquisaEmpresa->click();
        EXPECT_EQ(empresas, (QStringList{QStringLiteral("1"), QStringLiteral("2")})) << "company 3 is not permitted";
        EXPECT_EQ(campo("CODIGO_EMPRESA").toInt(), 2);
        EXPECT_EQ(campo("RAZAO_SOCIAL_EMPRESA").toString(), QStringLiteral("FRIGORIFICO DOIS"));

        lista->Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).SetValue(701);
        d->parceiro()->verificaPropriedadeParceiro();
        ASSERT_TRUE(d->b_propriedade->isEnabled());
        QStringList propriedades;
        escolhe(0, 60, &propriedades);
        d->b_propriedade->click();
        EXPECT_EQ(propriedades, QStringList{QStringLiteral("60")});
        EXPECT_EQ(campo("ID_PROPRIEDADE_RURAL").toInt(), 60);
        EXPECT_EQ(campo("DESC_PROPRIEDADE_RURAL").toString(), QStringLiteral("SITIO BOA VISTA"));
        EXPECT_EQ(campo("UF_CLIENTE_FORNECEDOR").toString(), QStringLiteral("SC"));
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// The item grid stands its columns under the bands "Produto", an unnamed one and one per tax, and the tax
// columns are captioned without their band's name ("Base Cálculo" under "ICMS", not "ICMS Base Cálculo").
TEST_F(DetalheNotaTest, TheItemGridShowsTheTaxesUnderTheirBands)
{
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ui::DBGrid *g = d->grdItens;
        ASSERT_TRUE(g->HasBands());
        const struct
        {
            const char *campo, *banda, *titulo;
        } casos[] = {{"CODIGO_MATERIAL", "Produto", "Código"},         {"NOME_MATERIAL", "Produto", "Nome"},
                     {"VALOR_TOTAL", "", "Valor Total"},               {"BASE_CALCULO_ICMS", "ICMS", "Base Cálculo"},
                     {"ALIQUOTA_ICMS_ST", "ST", "Alíquota Interna"},   {"VALOR_IPI", "IPI", "Valor Imposto"},
                     {"SITUACAO_TRIBUTARIA_PIS", "PIS/PASEP", "CST"}, {"ALIQUOTA_PERCENTUAL_COFINS", "COFINS", "Alíquota"}};
        for (const auto &c : casos) {
            SCOPED_TRACE(c.campo);
            int coluna = -1;
            for (int i = 0; i < g->ColumnCount(); ++i)
                if (g->Columns(i).FieldName == QLatin1String(c.campo))
                    coluna = i;
            ASSERT_GE(coluna, 0);
            EXPECT_EQ(g->Columns(coluna).Band, QString::fromUtf8(c.banda));
            EXPECT_EQ(g->Columns(coluna).Title, QString::fromUtf8(c.titulo));
        }
        for (int i = 0; i < g->ColumnCount(); ++i) {
            const ui::GridColumn &c = g->Columns(i);
            if (!c.Band.isEmpty()) {
                EXPECT_FALSE(c.Title.startsWith(c.Band)) << c.Title.toStdString();
            }
        }
    });
}

// Closing with a change not saved asks the record protocol's question: Cancel keeps the window and the
// change, No closes and drops it, Yes saves and closes.
TEST_F(DetalheNotaTest, ClosingWithUnsavedChangesAsksTheQuestion)
{
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    auto serie = [&] { return valor(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(); };
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->B_Sair->click(); // nothing changed: no question
        EXPECT_FALSE(d->isVisible());
    });
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        digita(d->DBEdit_SERIE, QStringLiteral("7"));
        dialogs->answer(core::mrCancel, pergunta);
        d->B_Sair->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->DBEdit_SERIE->text(), QStringLiteral("7"));
        dialogs->answer(core::mrNo, pergunta);
        d->B_Sair->click();
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(serie(), QStringLiteral("1"));
    ASSERT_TRUE(vaiPara(1001));
    EXPECT_EQ(campo("SERIE").toString(), QStringLiteral("1")) << "the list shows the stored invoice";
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        digita(d->DBEdit_SERIE, QStringLiteral("8"));
        dialogs->answer(core::mrYes, pergunta);
        d->B_Sair->click();
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(serie(), QStringLiteral("8"));
    EXPECT_EQ(dialogs->pending(), 0);

    // An invoice with divergences asks first whether to leave; No keeps the window open.
    abre(2003, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dialogs->answer(core::mrNo, QString::fromUtf8(kPerguntaDivergencias));
        d->B_Sair->click();
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(lista->Q_Nota_Entrada->State(), dataset::dsEdit);
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// Leaving the model field shows the lower tab the model asks for (transport for a CT-e, energy with the
// company's connection and voltage for an electric-energy bill) and refuses an unknown model; the
// series typed is written with the model's mask.
TEST_F(DetalheNotaTest, ModelExitShowsItsTabAndTheSeriesFollowsTheMask)
{
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MODELO_DOCUMENTO_EFD SET FORMATO_SERIE = '000' WHERE ID_MODELO_DOCUMENTO_EFD = 9"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (11, '57', 'CT-e')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (13, '06', 'Energia')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO) VALUES (1, 2, 3)"));
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_FALSE(d->pnlPageControl2->isVisible());
        digita(d->DBEdtModeloDocumento, QStringLiteral("57"));
        d->DBEdtModeloDocumentoExit();
        EXPECT_EQ(campo("DESCRICAO_MODELO_DOCUMENTO").toString(), QStringLiteral("CT-e"));
        EXPECT_TRUE(abaVisivel(d->PageControl2, d->tbsTransporte));
        EXPECT_FALSE(abaVisivel(d->PageControl2, d->tbsEnergia));
        EXPECT_TRUE(d->pnlPageControl2->isVisible());
        EXPECT_TRUE(d->PnlTransporte->isEnabled()) << "a category without freight settings leaves the tab open";

        digita(d->DBEdtModeloDocumento, QStringLiteral("06"));
        d->DBEdtModeloDocumentoExit();
        EXPECT_FALSE(abaVisivel(d->PageControl2, d->tbsTransporte));
        EXPECT_TRUE(abaVisivel(d->PageControl2, d->tbsEnergia));
        EXPECT_EQ(campo("CODIGO_TIPO_LIGACAO").toInt(), 2);
        EXPECT_EQ(campo("CODIGO_GRUPO_TENSAO").toInt(), 3);

        dialogs->answer(core::mrOk, QStringLiteral("Modelo do Documento inválido ou não cadastrado!"));
        digita(d->DBEdtModeloDocumento, QStringLiteral("99"));
        EXPECT_THROW(d->DBEdtModeloDocumentoExit(), core::EAbort);
        EXPECT_TRUE(campo("ID_MODELO_DOCUMENTO_EFD").isNull());

        digita(d->DBEdtModeloDocumento, QStringLiteral("01"));
        d->DBEdtModeloDocumentoExit();
        EXPECT_FALSE(d->pnlPageControl2->isVisible()) << "neither tab for a plain invoice";
        EXPECT_EQ(campo("CODIGO_TIPO_LIGACAO").toInt(), 0);
        digita(d->DBEdit_SERIE, QStringLiteral("1"));
        d->DBEdit3Exit();
        EXPECT_EQ(campo("SERIE").toString(), QStringLiteral("001"));
        EXPECT_EQ(d->DBEdit_SERIE->text(), QStringLiteral("001"));
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// A complement invoice's origin: the look-up lists the invoices of the invoice's supplier in its
// company, the chosen one fills the origin's number and series; the closing look-ups ask for the
// supplier first.
TEST_F(DetalheNotaTest, ComplementOriginLookUpFillsTheOriginAndClosingsAskForTheSupplier)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1, VALIDA_COMISSAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SERIE = '4' WHERE SEQUENCIAL_NOTA_ENTRADA = 106"));
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->b_NF_Origem->isVisible());
        QStringList chaves;
        onModal([&](QWidget *modal) {
            auto *pesquisa = qobject_cast<forms::TF_PesquisaGlobal5 *>(modal);
            ASSERT_NE(pesquisa, nullptr);
            dataset::Query &q = *pesquisa->Query;
            for (q.First(); !q.Eof(); q.Next())
                chaves << q.Fields(4).Value().toString();
            for (q.First(); !q.Eof(); q.Next())
                if (q.Fields(4).Value().toInt() == 106)
                    break;
            pesquisa->B_OK->click();
        });
        d->b_NF_Origem->click();
        chaves.sort();
        EXPECT_EQ(chaves, (QStringList{QStringLiteral("101"), QStringLiteral("104"), QStringLiteral("105"), QStringLiteral("106"), QStringLiteral("109")}))
            << "supplier 701's invoices of company 1";
        EXPECT_EQ(campo("NOTA_COMPLEMENTO").toInt(), 1006);
        EXPECT_EQ(campo("SERIE_COMPLEMENTO").toString(), QStringLiteral("4"));
        EXPECT_EQ(campo("CODIGO_FORNECEDOR").toInt(), 701);

        ASSERT_TRUE(d->PnlContaCorrente->isVisible());
        lista->Q_Nota_Entrada->FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
        dialogs->answer(core::mrOk, QString::fromLatin1(kInformeFornecedor));
        d->SbtContaCorrente->click(); // no look-up opens
        EXPECT_EQ(dialogs->pending(), 0);
        // F3 in the closing's edit asks too, even with its button disabled.
        d->SbtContaCorrente->setEnabled(false);
        dialogs->answer(core::mrOk, QString::fromLatin1(kInformeFornecedor));
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(d->DBContaCorrente, &f3);
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

// A CT-e whose category fixes freight mode and transport modality: leaving the model takes both, the
// modality's exit fills its description and hides the plate of a modality that uses none (an invoice
// without modality shows it); an unknown carrier is refused with its message.
TEST_F(DetalheNotaTest, TransportTabTakesTheCategorysFreightSettingsAndChecksTheCarrier)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) VALUES (11, '57', 'CT-e')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, CODIGO_MODALIDADE_TRANSPORTE, "
                                 "DESCRICAO_MODALIDADE_TRANSP, UTILIZA_PLACA) VALUES (1, '1', 'AEREO', 0)"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET TIPO_FRETE = 'F', ID_MODALIDADE_TRANSPORTE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_TRUE(campo("TIPO_FRETE").isNull()) << "showing the invoice takes nothing";
        EXPECT_FALSE(d->pnlPlaca->isHidden());
        digita(d->DBEdtModeloDocumento, QStringLiteral("57"));
        d->DBEdtModeloDocumentoExit();
        EXPECT_TRUE(abaVisivel(d->PageControl2, d->tbsTransporte));
        EXPECT_EQ(campo("TIPO_FRETE").toString(), QStringLiteral("F"));
        EXPECT_EQ(campo("CODIGO_MODALIDADE_TRANSPORTE").toString(), QStringLiteral("1"));
        EXPECT_EQ(campo("DESCRICAO_MODALIDADE_TRANSP").toString(), QStringLiteral("AEREO"));
        EXPECT_EQ(campo("ID_MODALIDADE_TRANSPORTE").toInt(), 1);
        EXPECT_TRUE(d->pnlPlaca->isHidden()) << "the modality uses no plate";
        EXPECT_TRUE(d->PnlTransporte->isEnabled());

        dialogs->answer(core::mrOk, QStringLiteral("Tranportadora não encontrada ou não cadastrada!"));
        digita(d->DBEdit13, QStringLiteral("99"));
        EXPECT_THROW(d->DBEdit13Exit(), core::EAbort);
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

} // namespace
