#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBGrid.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/OnModal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QGroupBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>

#include <functional>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

const QString kPreparadoGravar = QStringLiteral("Dados alterados. Deseja gravar o registro?");

// Runs `action` on the next modal window of class T within about two seconds; counts it in `seen`. Unlike
// onModal it does not take the window that is already modal (the detail window an action starts from may
// handle events before the window it opens is shown); a T that never shows fails the test.
template <class T>
void preparadoNaJanela(std::function<void(T *)> action, int *seen = nullptr)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    const ::testing::TestInfo *teste = ::testing::UnitTest::GetInstance()->current_test_info();
    *poll = [action, attempts, poll, seen, teste] {
        // A window of a test that has ended is no longer waited for.
        if (::testing::UnitTest::GetInstance()->current_test_info() != teste) {
            *poll = nullptr;
            return;
        }
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            if (seen)
                ++*seen;
            action(w);
            *poll = nullptr;
        } else if (++*attempts < 400) {
            QTimer::singleShot(5, *poll);
        } else {
            ADD_FAILURE() << "the expected modal window never showed: " << T::staticMetaObject.className();
            *poll = nullptr;
        }
    };
    QTimer::singleShot(0, *poll);
}

// Invoice 1001 (key 101) of NotaEntradaFixture.h, worth 201.00 and entered 10/03/2026, is no freight invoice.
// Its category's species 5 ("DUP") is the user's, the company's title complement is "NF", and an IRRF line of
// 15.00 is withheld at source without a title of its own. Nothing is counted against the invoice yet, so the
// prepared title is worth 201.00 - 15.00 = 186.00, numbered "1001/NF".
class TituloPreparadoTest : public DetalheNotaFixture
{
protected:
    void dados() override
    {
        const char *sqls[] = {
            "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO) VALUES (5, 'DUP', 'DUPLICATA')",
            "UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 5",
            "INSERT INTO KORVA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, COMPLEMENTO_TITULO) VALUES (1, 'NF')",
            "INSERT INTO KORVA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, RETENCAO_FONTE, GERA_TITULO_PAGAR) VALUES (20, 'IRRF', 1, 0)",
            "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
            "IMPOSTO_CREDITADO) VALUES (76, 101, 20, 1, 15.00)",
        };
        for (const char *sql : sqls)
            host->execute(QString::fromUtf8(sql));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (5, :U)"), {{QStringLiteral("U"), host->user()}});
        host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, PERMITE_EXCLUIR_DISTRIB_FIN, VISUALIZAR_TITULO_PAGAR) "
                                     "VALUES (1, 'CLERK', :U, 1, 1)"),
                      {{QStringLiteral("U"), host->user()}});
    }
    // Opens invoice 1001 in the detail window on its "Financeiro" tab and runs `passo` there.
    void abre(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        for (q.First(); !q.Eof() && !achou; q.Next())
            achou = q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == 1001;
        ASSERT_TRUE(achou);
        q.Prior();
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                EXPECT_EQ(modal, detalhe);
                detalhe->PageControl1->setCurrentWidget(detalhe->TabSheetCusto);
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    }
    // Runs `passo` on the payables detail window the next action shows. The window is then closed as the
    // user closes it; a row it still holds unsaved is declined at the save question, so that it never waits.
    void naJanelaDoTitulo(const std::function<void(payables::TF_Titulo_Pagar_Detalhe *, dataset::Query &)> &passo, int *vistas)
    {
        preparadoNaJanela<payables::TF_Titulo_Pagar_Detalhe>(
            [this, passo](payables::TF_Titulo_Pagar_Detalhe *d) {
                if (!payables::F_Titulo_Pagar) {
                    ADD_FAILURE() << "no payables list behind the detail window";
                    d->done(0);
                    return;
                }
                dataset::Query &t = *payables::F_Titulo_Pagar->Q_TituloPagar;
                passo(d, t);
                if (!d->isVisible())
                    return;
                if (t.State() == dataset::dsInsert || t.State() == dataset::dsEdit || t.UpdatesPending())
                    dialogs->answer(core::mrNo, kPreparadoGravar);
                d->close();
                EXPECT_FALSE(d->isVisible());
            },
            vistas);
    }
    // A title of the invoice with its cost split; collected at `local` (company 3 is not one the user may see).
    void titulo(int chave, double valor, int local = 1)
    {
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                                     "SEQUENCIAL_NOTA_ENTRADA, VALOR, ORIGEM, NUMERO_TITULO, SEQUENCIAL_ESPECIE_TITULO, CODIGO_INDICE, DATA_EMISSAO, "
                                     "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL) VALUES (:T, 1, :L, 701, 101, :V, 'M', '1001/NF', 5, 1, '2026-03-10', "
                                     "'2026-04-10', '2026-04-10')"),
                      {{QStringLiteral("T"), chave}, {QStringLiteral("L"), local}, {QStringLiteral("V"), valor}});
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
                                     "VALOR) VALUES (:T, :T, 40, 3001, :V)"),
                      {{QStringLiteral("T"), chave}, {QStringLiteral("V"), valor}});
    }
    // Adds a line of 50.00 on `empenho` (and `objeto`, when given) through the cost-line dialog; `recusa` is the
    // message expected at saving, if any, and a refused line keeps the dialog open.
    void adicionaLinhaCusto(int empenho, const QVariant &objeto, const QString &recusa)
    {
        int vistas = 0;
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            ASSERT_TRUE(d->b_AdicionaCusto->isEnabled());
            preparadoNaJanela<items::TF_Nota_Entrada_Detalhe_Custo_Novo>(
                [&](items::TF_Nota_Entrada_Detalhe_Custo_Novo *linha) {
                    dataset::Query &q = *linha->Q_DistribuicaoCusto;
                    q.FieldByName(QStringLiteral("VALOR")).SetValue(50.0);
                    q.FieldByName(QStringLiteral("CODIGO_EMPENHO")).SetValue(empenho);
                    if (!objeto.isNull())
                        q.FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO")).SetValue(objeto);
                    if (!recusa.isEmpty())
                        dialogs->answer(core::mrOk, recusa);
                    linha->B_Grava->click();
                    EXPECT_EQ(dialogs->pending(), 0) << empenho;
                    EXPECT_EQ(linha->isVisible(), !recusa.isEmpty()) << empenho;
                    if (linha->isVisible()) {
                        q.Cancel();
                        linha->done(0);
                    }
                },
                &vistas);
            d->b_AdicionaCusto->click();
        });
        EXPECT_EQ(vistas, 1);
    }
    int contagem(const char *sql) { return host->scalar(QString::fromLatin1(sql)).toInt(); }
};

// The instalment action of an invoice that is no freight invoice hands the prepared title to the payables
// detail window: the values of the invoice, the due date left for the user (the orders gave none), no new title
// and no origin choice there. Leaving it without saving makes no title.
TEST_F(TituloPreparadoTest, TheInstalmentActionOpensThePreparedTitleInThePayablesWindow)
{
    int vistas = 0;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->b_adiciona_titulo->isEnabled());
        naJanelaDoTitulo(
            [](payables::TF_Titulo_Pagar_Detalhe *janela, dataset::Query &t) {
                EXPECT_EQ(t.State(), dataset::dsInsert);
                EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR")).AsFloat(), 186.00);
                EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("1001/NF"));
                EXPECT_EQ(t.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger(), 101);
                EXPECT_EQ(t.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).AsInteger(), 701);
                EXPECT_EQ(t.FieldByName(QStringLiteral("ORIGEM")).AsString(), QStringLiteral("M"));
                EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).AsString(), QStringLiteral("."));
                EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime().date(), QDate(2026, 3, 10));
                EXPECT_TRUE(t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).IsNull());
                EXPECT_EQ(janela->flag, QStringLiteral("Adiciona"));
                EXPECT_TRUE(janela->AtivaOuDesativa);
                EXPECT_FALSE(janela->B_Novo->isVisible());
                EXPECT_FALSE(janela->Novo1->isEnabled());
                EXPECT_FALSE(janela->RG_Origem->isEnabled());
            },
            &vistas);
        d->b_adiciona_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(d->Q_Titulo_Pagar->IsEmpty());
    });
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(payables::F_Titulo_Pagar, nullptr);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR"), 0);
}

// With "insere_titulo_automatico_nf" the prepared title is stored before the window shows it, and with the
// cost system running it takes the share of the delivered order 2026/7 (100.50 of 201.00 at factor 1:
// 100.50 / 201.00 x 186.00 = 93.00) under the company's cost object 40 and the order's budget 3001.
TEST_F(TituloPreparadoTest, TheImmediateSaveStoresTheTitleWithItsCostSplit)
{
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (INSERE_TITULO_AUTOMATICO_NF, DATA_SISTEMA_CUSTO_NE) VALUES (1, '2026-01-01')"));
    host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CODIGO_OBJETO_CUSTO = 40 WHERE CODIGO_EMPRESA = 1"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR_TOTAL, "
                                 "CODIGO_EMPENHO) VALUES (2026, 7, 1, 701, 100.50, 3001)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, "
                                 "ANO_ORDEM_COMPRA) VALUES (1, 101, 7, 2026)"));
    // The whole value distributed, so that the cost system leaves the title buttons on.
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ORIGEM) "
                                 "VALUES (1, 101, 3001, 201.00, 'M')"));
    int vistas = 0;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->b_adiciona_titulo->isEnabled());
        naJanelaDoTitulo(
            [&](payables::TF_Titulo_Pagar_Detalhe *, dataset::Query &t) {
                EXPECT_EQ(t.State(), dataset::dsEdit);
                EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 101"), 1);
                t.Cancel();
            },
            &vistas);
        d->b_adiciona_titulo->click();
        EXPECT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
    });
    EXPECT_EQ(vistas, 1);
    const db::ResultSet r = host->query(QStringLiteral("SELECT VALOR, NUMERO_TITULO, ORIGEM, CODIGO_FORNECEDOR, SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR "
                                                       "WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_DOUBLE_EQ(r.value(0, 0).toDouble(), 186.00);
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("1001/NF"));
    EXPECT_EQ(r.value(0, 2).toString(), QStringLiteral("M"));
    EXPECT_EQ(r.value(0, 3).toInt(), 701);
    const db::ResultSet custo = host->query(QStringLiteral("SELECT CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR FROM KORVA_FIN.CUSTO_TITULO_PAGAR "
                                                           "WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                            {{QStringLiteral("T"), r.value(0, 4)}});
    ASSERT_EQ(custo.rowCount(), 1);
    EXPECT_EQ(custo.value(0, 0).toInt(), 40);
    EXPECT_EQ(custo.value(0, 1).toInt(), 3001);
    EXPECT_DOUBLE_EQ(custo.value(0, 2).toDouble(), 93.00);
}

// The change action opens the payables detail window over the invoice's title for the payables change;
// what is saved there is stored.
TEST_F(TituloPreparadoTest, TheChangeActionEditsTheTitleInThePayablesWindow)
{
    titulo(700, 201.00);
    int vistas = 0;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
        ASSERT_TRUE(d->b_modifica_titulo->isEnabled());
        naJanelaDoTitulo(
            [](payables::TF_Titulo_Pagar_Detalhe *janela, dataset::Query &t) {
                EXPECT_EQ(janela->flag, QStringLiteral("Modifica"));
                EXPECT_FALSE(janela->v_nota_entrada_fechado);
                EXPECT_EQ(t.State(), dataset::dsEdit);
                EXPECT_EQ(t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsInteger(), 700);
                t.FieldByName(QStringLiteral("OBSERVACAO")).SetValue(QStringLiteral("conferido"));
                janela->B_Grava->click();
            },
            &vistas);
        d->b_modifica_titulo->click();
    });
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACAO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700")).toString(),
              QStringLiteral("conferido"));
}

// Removal through the payables windows asks first; declined, the title keeps its cost split; confirmed, both go.
TEST_F(TituloPreparadoTest, RemovalGoesThroughThePayablesWindowsWithTheCostSplit)
{
    titulo(700, 201.00);
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_TRUE(d->b_exclui_titulo->isEnabled());
        dialogs->answer(core::mrNo, QStringLiteral("Deseja excluir registro?"));
        d->b_exclui_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700"), 1);
        EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700"), 1);
        ASSERT_TRUE(d->b_exclui_titulo->isEnabled());
        dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
        d->b_exclui_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(d->Q_Titulo_Pagar->IsEmpty());
    });
    EXPECT_EQ(payables::F_Titulo_Pagar, nullptr);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700"), 0);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700"), 0);
}

// A title collected at a company the user may not see is neither changed nor removed: the payables list does
// not hold it, and no payables window opens.
TEST_F(TituloPreparadoTest, ATitleTheUserMayNotSeeIsNeitherChangedNorRemoved)
{
    titulo(700, 201.00, 3);
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
        dialogs->answer(core::mrOk, QStringLiteral("Usuário não possui direitos para alterar este vencimento !"));
        d->b_modifica_titulo->click();
        dialogs->answer(core::mrOk, QStringLiteral("Usuário não possui direitos para excluir este vencimento !"));
        d->b_exclui_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
    });
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700"), 1);
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700"), 1);
}

// The company offsets receivables: supplier 701 has the open receivable 77 of 40.00, offered before the title
// is made. Declined, no offset dialog opens; accepted, the one chosen there is recorded against the invoice and
// goes with the stored title.
TEST_F(TituloPreparadoTest, TheOfferOfReceivablesBeforeThePreparedTitle)
{
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (INSERE_TITULO_AUTOMATICO_NF) VALUES (1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, UTILIZA_COMPENSACAO_FINANCEIRA) VALUES (1, 1, 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO, "
                                 "VALOR, VALOR_RECEBIDO, DATA_EMISSAO, DATA_VENCIMENTO) VALUES (77, 701, 1, 1, 'R-77', 40.00, 0, '2026-03-01', '2026-04-01')"));
    for (const bool aceita : {false, true}) {
        SCOPED_TRACE(aceita);
        host->execute(QStringLiteral("DELETE FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO"));
        host->execute(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR"));
        int compensacoes = 0, janelas = 0;
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            dialogs->answer(aceita ? core::mrYes : core::mrNo, QStringLiteral("Existem Títulos a Receber abertos a compensar. Deseja utiliza-los?"));
            if (aceita) {
                preparadoNaJanela<items::TF_Nota_Entrada_Detalhe_Titulos_Compensacao>(
                    [&](items::TF_Nota_Entrada_Detalhe_Titulos_Compensacao *c) {
                        EXPECT_EQ(c->windowTitle(), QStringLiteral("Adicionar Títulos a Receber"));
                        if (c->DBGrid1->rowCount() != 1) {
                            ADD_FAILURE() << "receivables listed: " << c->DBGrid1->rowCount();
                            c->reject();
                            return;
                        }
                        c->DBGrid1->item(0, 0)->setCheckState(Qt::Checked);
                        naJanelaDoTitulo([](payables::TF_Titulo_Pagar_Detalhe *, dataset::Query &t) { t.Cancel(); }, &janelas);
                        c->B_OK->click();
                    },
                    &compensacoes);
            } else {
                naJanelaDoTitulo([](payables::TF_Titulo_Pagar_Detalhe *, dataset::Query &t) { t.Cancel(); }, &janelas);
            }
            d->b_adiciona_titulo->click();
            EXPECT_EQ(dialogs->pending(), 0);
        });
        EXPECT_EQ(compensacoes, aceita ? 1 : 0);
        EXPECT_EQ(janelas, 1);
        const QVariant titulo = host->scalar(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        ASSERT_FALSE(titulo.isNull());
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_COMPENSACAO WHERE SEQUENCIAL_NOTA_ENTRADA = 101 "
                                              "AND SEQUENCIAL_TITULO_RECEBER = 77 AND SEQUENCIAL_TITULO_PAGAR = :T"),
                               {{QStringLiteral("T"), titulo}})
                      .toInt(),
                  aceita ? 1 : 0);
    }
}

// The tab of the offset receivables: hidden (the payable titles stay on the sheet) for a company that does
// not offset titles; shown for one that does, with receivable 77 (40.00, 15.00 of it received) listed once
// although two payable titles carry it, and the footer summing its value and what is open (25.00).
TEST_F(TituloPreparadoTest, TheOffsetReceivablesTab)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO, "
                                 "VALOR, VALOR_RECEBIDO, MULTA, MORA_DIARIA, DATA_EMISSAO, DATA_VENCIMENTO) "
                                 "VALUES (77, 701, 1, 1, 'R-77', 40.00, 15.00, 2.00, 0.10, '2026-03-01', '2026-04-01')"));
    for (int pagar : {501, 502})
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_COMPENSACAO (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_TITULO_PAGAR) "
                                     "VALUES (101, 77, :P)"),
                      {{QStringLiteral("P"), pagar}});
    for (const int compensa : {0, 1}) {
        SCOPED_TRACE(compensa);
        host->execute(QStringLiteral("DELETE FROM KORVA_FIN.PARAMETROS"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, UTILIZA_COMPENSACAO_FINANCEIRA) VALUES (1, 1, :C)"),
                      {{QStringLiteral("C"), compensa}});
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            d->PageControl1->setCurrentWidget(d->TabSheetCusto);
            EXPECT_EQ(d->pgcTitulos->isVisibleTo(d), compensa == 1);
            EXPECT_EQ(d->pgcTitulos->isTabVisible(d->pgcTitulos->indexOf(d->tbsTituloReceber)), compensa == 1);
            if (compensa == 0) {
                // On the sheet, in its contents under the distribution (not beside the contents' scroll area).
                EXPECT_EQ(d->GrTitulo->parentWidget(), d->GrDistribuicao->parentWidget());
                EXPECT_TRUE(d->TabSheetCusto->isAncestorOf(d->GrTitulo));
                EXPECT_EQ(d->GrTitulo->title(), QStringLiteral(" Títulos a Pagar "));
                return;
            }
            EXPECT_EQ(d->GrTitulo->parentWidget(), d->tbsTituloPagar);
            EXPECT_EQ(d->pgcTitulos->tabText(d->pgcTitulos->indexOf(d->tbsTituloReceber)), QStringLiteral(" Título a Receber Compensados "));
            dataset::Query &t = *d->Q_Titulo_Compensacao;
            ASSERT_TRUE(t.Active());
            ASSERT_EQ(t.RecordCount(), 1);
            EXPECT_EQ(t.FieldByName(QStringLiteral("NUMERO_TITULO")).AsString(), QStringLiteral("R-77"));
            EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR_ABERTO")).AsFloat(), 25.00);
            ui::DBGrid *g = d->view_TitulosCompensados;
            ASSERT_EQ(g->ColumnCount(), 9);
            EXPECT_EQ(g->Columns(0).Title, QStringLiteral("Vencimento"));
            EXPECT_EQ(g->Columns(8).Title, QStringLiteral("Valor Compensado"));
            EXPECT_TRUE(g->FooterVisible());
            EXPECT_EQ(g->FooterText(6), QStringLiteral("40,00"));
            EXPECT_EQ(g->FooterText(7), QStringLiteral("25,00"));
        });
    }
}

// The purchase order 2026/7 delivered with the invoice raised the advance title 600 of 50.00, paid on
// 05/03/2026: the instalment action links it to the invoice by itself and says what it counts (all of it:
// the invoice lacks 201.00). Nothing of it stays open, so the advance dialog is not offered, and the prepared
// title is worth 201.00 - 50.00 - 15.00 = 136.00.
TEST_F(TituloPreparadoTest, ThePaidAdvanceOfADeliveredOrderIsLinkedByTheInstalmentAction)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR_TOTAL) "
                                 "VALUES (2026, 7, 1, 701, 201.00)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, "
                                 "ANO_ORDEM_COMPRA) VALUES (1, 101, 7, 2026)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ADIANTAMENTO_FORNECEDOR (ID_ADIANTAMENTO_FORNECEDOR, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA) "
                                 "VALUES (9, 2026, 7)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR, ORIGEM, NUMERO_TITULO, "
                                 "ID_ADIANTAMENTO_FORNECEDOR, DATA_BAIXA, DATA_VENCIMENTO) VALUES (600, 1, 701, 50.00, 'A', 'AD-7', 9, '2026-03-05', '2026-03-05')"));
    int vistas = 0;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dialogs->answer(core::mrOk, QStringLiteral("Atenção! Adiantamento gerado a partir da Ordem de Compra 2026/7 incluído automaticamente.\r"
                                                   "Título: AD-7 Valor Compensado: 50.00"));
        naJanelaDoTitulo(
            [](payables::TF_Titulo_Pagar_Detalhe *, dataset::Query &t) {
                EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR")).AsFloat(), 136.00);
                t.Cancel();
            },
            &vistas);
        d->b_adiciona_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 600")).toInt(), 101);
    EXPECT_DOUBLE_EQ(host->scalar(QStringLiteral("SELECT VALOR_PAGO FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_NOTA_ENTRADA = 101 "
                                                 "AND SEQUENCIAL_TITULO_PAGAR = 600"))
                         .toDouble(),
                     50.00);
}

// The delivered order 2026/7 is paid through its purchase process 2026/4 in 30 and 60 days from the issue
// (10/03/2026): the prepared title falls due on the first, 09/04/2026, later than the entry, and the payables
// window keeps that date instead of leaving it for the user.
TEST_F(TituloPreparadoTest, ThePreparedTitleFallsDueOnTheOrdersPaymentCondition)
{
    const char *sqls[] = {
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, VALOR_TOTAL, ANO_PROCESSO, "
        "NUMERO_PROCESSO) VALUES (2026, 7, 1, 701, 201.00, 2026, 4)",
        "INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA) "
        "VALUES (1, 101, 7, 2026)",
        "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (1, '30 DIAS', 30)",
        "INSERT INTO KORVA_MAT.FORMA_PAGAMENTO (ID_FORMA_PAGAMENTO, DESCRICAO, DIAS) VALUES (2, '60 DIAS', 60)",
        "INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO, CODIGO_FORNECEDOR, ID_FORMA_PAGAMENTO, "
        "DATA_VENCIMENTO) VALUES (1, 2026, 4, 701, 1, '2026-04-09')",
        "INSERT INTO KORVA_MAT.PAGAMENTO_COMPRA (ID_PAGAMENTO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO, CODIGO_FORNECEDOR, ID_FORMA_PAGAMENTO, "
        "DATA_VENCIMENTO) VALUES (2, 2026, 4, 701, 2, '2026-05-09')",
    };
    for (const char *sql : sqls)
        host->execute(QString::fromLatin1(sql));
    int vistas = 0;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        naJanelaDoTitulo(
            [](payables::TF_Titulo_Pagar_Detalhe *, dataset::Query &t) {
                EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime().date(), QDate(2026, 4, 9));
                EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_VENCIMENTO_ORIGINAL")).AsDateTime().date(), QDate(2026, 4, 9));
                t.Cancel();
            },
            &vistas);
        d->b_adiciona_titulo->click();
        EXPECT_EQ(d->InsereDataVencimentoTitulo, QStringLiteral("S"));
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(vistas, 1);
}

// The distribution line dialog runs the line checks when it saves: a cost object the user may not use with
// the budget is refused with its message and the line is not stored.
TEST_F(TituloPreparadoTest, TheCostLineDialogRefusesALineTheChecksRefuse)
{
    adicionaLinhaCusto(3001, 99, QStringLiteral("Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!"));
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO"), 0);
}

// Under the unified chart, invoice 1001 refers to invoice 1009, whose distribution uses only budget item 3003.
// Budget items 3001 and 3003 are active financial ones of a 'D' group, each with a leaf ledger account of
// company 1 without cost centre: only 3003 may carry a line of 1001, and the line check at saving says so.
class CustoReferenciadoTest : public TituloPreparadoTest
{
protected:
    void dados() override
    {
        TituloPreparadoTest::dados();
        if (contagem("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA") == 0)
            host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (PLANO_CONTAS_UNIFICADO) VALUES (1)"));
        else
            host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET PLANO_CONTAS_UNIFICADO = 1"));
        const char *sqls[] = {
            "INSERT INTO KORVA_GER.GRUPO_EMPENHO (CODIGO_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES (1, 'DESPESAS', 'D')",
            "INSERT INTO KORVA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, CODIGO_GRUPO_EMPENHO) "
            "VALUES (3001, 'ENERGIA', 1, 1, 1), (3003, 'FRETES', 1, 1, 1)",
            "INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, CONTA, POSSUI_CENTRO_CUSTO) "
            "VALUES (501, 1, 'ENERGIA', '3001', 0), (503, 1, 'FRETES', '3003', 0)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, NOTA_ENTRADA_RELACIONADA) "
            "VALUES (1, 101, 'E', 109)",
            "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO, VALOR, ORIGEM) "
            "VALUES (1, 109, 3003, 109.00, 'M')",
        };
        for (const char *sql : sqls)
            host->execute(QString::fromUtf8(sql));
    }
};

TEST_F(CustoReferenciadoTest, ALineOfAReferringInvoiceTakesOnlyTheRelatedInvoicesAccounts)
{
    adicionaLinhaCusto(3001, {}, QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! "
                                       "É necessário configurá-la no cadastro de Plano de Contas! "));
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 101"), 0);
    adicionaLinhaCusto(3003, {}, {});
    EXPECT_EQ(contagem("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = 101 AND CODIGO_EMPENHO = 3003"), 1);
}

// An expense-contract invoice (category CONTRATO_DESPESA = 1) of supplier 701, whose contract 40 "LOCACAO DE
// CAMARA FRIA" has the open instalment "40/2" of 500.00 due 05/04/2026.
class ContratoDespesaNotaTest : public TituloPreparadoTest
{
protected:
    void dados() override
    {
        TituloPreparadoTest::dados();
        host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTRATO_DESPESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, CODIGO_FORNECEDOR) VALUES (40, 'LOCACAO DE CAMARA FRIA', 701)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, ID_CONTRATO, NUMERO_TITULO, VALOR, DATA_VENCIMENTO, ORIGEM) "
                                     "VALUES (961, 40, '40/2', 500.00, '2026-04-05', 'T')"));
    }
};

// The fields refuse what they cannot look up, clearing what depended on it; a contract and an instalment that
// are pending fill the description, the value and the due date; a due date before the entry date is refused.
TEST_F(ContratoDespesaNotaTest, TheExpenseContractFields)
{
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        ASSERT_TRUE(d->grbContratoDespesas->isEnabled());
        const auto valor = [&q](const char *campo) { return q.FieldByName(QString::fromLatin1(campo)).Value(); };
        if (q.State() != dataset::dsEdit)
            q.Edit();

        // Without a contract, the instalment is refused and cleared.
        q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("40/2"));
        dialogs->answer(core::mrOk, QStringLiteral("É necessário informar o contrato!"));
        EXPECT_ANY_THROW(d->edtParcelaExit());
        EXPECT_TRUE(valor("NUMERO_TITULO").isNull());
        dialogs->answer(core::mrOk, QStringLiteral("É necessário informar o contrato antes de pesquisar a parcela!"));
        d->btnParcela->click();

        // A pending contract and its instalment.
        q.FieldByName(QStringLiteral("ID_CONTRATO")).SetValue(40);
        d->edtContratoExit();
        EXPECT_EQ(valor("DESCRICAO_CONTRATO").toString(), QStringLiteral("LOCACAO DE CAMARA FRIA"));
        q.FieldByName(QStringLiteral("NUMERO_TITULO")).SetValue(QStringLiteral("40/2"));
        d->edtParcelaExit();
        EXPECT_DOUBLE_EQ(valor("VALOR_TITULO").toDouble(), 500.00);
        EXPECT_EQ(valor("VENCIMENTO_PARCELA").toDateTime().date(), QDate(2026, 4, 5));
        EXPECT_EQ(valor("SEQUENCIAL_TITULO_PAGAR").toInt(), 961);
        d->edtDataVencimentoExit();

        // Entered 10/03/2026: an instalment due on 09/03/2026 is refused.
        q.FieldByName(QStringLiteral("VENCIMENTO_PARCELA")).SetValue(QDateTime(QDate(2026, 3, 9), QTime(0, 0)));
        dialogs->answer(core::mrOk, QStringLiteral("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do "
                                                   "título do contrato!"));
        EXPECT_ANY_THROW(d->edtDataVencimentoExit());

        // Without a supplier the contract is refused and everything it filled is cleared.
        q.FieldByName(QStringLiteral("CODIGO_FORNECEDOR")).Clear();
        dialogs->answer(core::mrOk, QStringLiteral("É necessário informar o fornecedor!"));
        d->btnContrato->click();
        for (const char *campo : {"ID_CONTRATO", "DESCRICAO_CONTRATO", "VALOR_TITULO", "NUMERO_TITULO", "VENCIMENTO_PARCELA"})
            EXPECT_TRUE(valor(campo).isNull()) << campo;
        EXPECT_EQ(dialogs->pending(), 0);
        q.Cancel();
    });
}

} // namespace
