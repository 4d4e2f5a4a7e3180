// The detail window's "&Fechar Nota" / "&Reabrir Nota" offscreen, through the module as the user reaches it:
// an item typed in the item window, the freight instalments, the close, the single-invoice report and the
// reopen; and a close whose statement fails.

#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/dialogs/U_Erro.h"
#include "entry_invoice/core/NotaEntradaDetalhe.h"
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Relatorio_Nota_Entrada_Unica.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/Errors.h"
#include "platform/db/ResultSet.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/entry_invoice/windows/DetalheNotaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;

namespace {

// The module over the invoices of NotaEntradaFixture.h. Invoice 1001 (key 101, open, total 201.00, supplier
// 701 of entity 50) is a freight invoice: the carrier of entity 50 pays in one instalment at 30 days. Material
// 101 "Sal grosso" is stocked in warehouse 1 (its stock material is 1); nature 1102, ICMS CST 000 taxed.
class FechamentoJanelaTest : public test::DetalheNotaFixture
{
protected:
    void dados() override
    {
        const char *sqls[] = {
            "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('UN', 'UNIDADE')",
            "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES (1, '101', 'Sal grosso', 'UN')",
            "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)",
            "INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) VALUES ('101', 1, 0, '1')",
            "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
            "VALUES (1102, '1102', 'Compra para comercialização', 'DE', 'E')",
            "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
            "VALUES ('000', 'Tributada integralmente', 1, 0)",
            "UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1, SEQUENCIAL_ESPECIE_TITULO = 5",
            "INSERT INTO KORVA.CONFIG_KORVA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)",
            "INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_REGRAS (ID_TRANSP_PARAMETROS_REGRAS, DESCRICAO) VALUES (4, 'A PRAZO')",
            "INSERT INTO KORVA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_PARCELAS, ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL, DIAS_VENCIMENTO) "
            "VALUES (1, 4, 1, 100, 30)",
            "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, ID_TRANSP_PARAMETROS_REGRAS) VALUES (8, 50, 4)",
        };
        for (const char *sql : sqls)
            host->execute(QString::fromUtf8(sql));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (5, :U)"), {{QStringLiteral("U"), host->user()}});
    }

    // Runs `passo` in the detail window of invoice 1001, opened with the list's Change; closed afterwards.
    void abre(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo) { naDetalheDaNota(1001, passo); }
    static void fechamentoPoe(dataset::DataSet &d, const char *campo, const QVariant &v) { d.FieldByName(QString::fromLatin1(campo)).SetValue(v); }
    QString situacao() { return host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(); }
    QStringList fechamentoLinhas(const QString &sql)
    {
        const db::ResultSet r = host->query(sql);
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i) {
            QStringList c;
            for (int j = 0; j < r.columnCount(); ++j)
                c << r.value(i, j).toString();
            l << c.join(QLatin1Char('|'));
        }
        return l;
    }
    // What a close writes besides the invoice's situation.
    QStringList escritosDoFechamento()
    {
        return fechamentoLinhas(QStringLiteral("SELECT SEQUENCIAL_MATERIAL, DOCUMENTO, QUANTIDADE FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE ORDER BY 1")) +
               fechamentoLinhas(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, COALESCE(OBSERVACAO_ITENS, '-') FROM KORVA_FIN.TITULO_PAGAR ORDER BY 1")) +
               fechamentoLinhas(QStringLiteral("SELECT TIPO, DESCRICAO FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA ORDER BY 1"));
    }

    // Adds the item of the road (10 units of 10.00 with ICMS 12 %) through the item window.
    void adicionaItem(TF_Nota_Entrada_Detalhe_Novo *d)
    {
        onModal([&](QWidget *modal) {
            auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
            ASSERT_NE(janela, nullptr);
            dataset::DataSet &item = *janela->Q_Item_Entrada;
            for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"CODIGO_MATERIAL", QStringLiteral("101")}, {"CODIGO_ALMOXARIFADO", 1}, {"UNIDADE_ENTRADA", QStringLiteral("UN")},
                     {"QUANTIDADE_CONVERSAO", 10}, {"QUANTIDADE_UND", 10}, {"VALOR_UNITARIO_ITEM", 10}, {"VALOR_MERCADORIA", 100},
                     {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102")}, {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000")}, {"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("03")},
                     {"ICMS", 12}, {"BASE_CALCULO_ICMS", 100}, {"VALOR_ICMS_NFE", 12}})
                fechamentoPoe(item, campo, v);
            janela->B_Grava->click();
        });
        d->b_adiciona_item->click();
    }

    // The road of an invoice in the window `d`: the item, the freight instalment (the invoice's whole total at
    // 30 days), the close, the single-invoice report and the reopen.
    void caminhoDaNota(TF_Nota_Entrada_Detalhe_Novo *d, double total, QStringList &antesDoFechamento)
    {
        adicionaItem(d);
        ASSERT_EQ(d->Q_Item_Entrada->RecordCount(), 1);
        const double chave = d->MainTable->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
        const db::Params k = db::Params{}.set(QStringLiteral("N"), chave, db::ParamType::Float);
        EXPECT_DOUBLE_EQ(host->scalar(QStringLiteral("SELECT SUM(IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1 "
                                                     "AND SEQUENCIAL_NOTA_ENTRADA = :N"),
                                      k)
                             .toDouble(),
                         12.00);

        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        ASSERT_TRUE(d->b_adiciona_titulo->isEnabled());
        d->b_adiciona_titulo->click();
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(host->scalar(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), k).toDouble(), total);
        d->PageControl1->setCurrentWidget(d->TabSheetItens);

        antesDoFechamento = escritosDoFechamento();
        const QString situacaoSql = QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N");
        ASSERT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
        d->b_conferir_nota->click();
        EXPECT_EQ(host->scalar(situacaoSql, k).toString(), QStringLiteral("F"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
        const QString numero = d->MainTable->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString();
        EXPECT_EQ(fechamentoLinhas(QStringLiteral("SELECT SEQUENCIAL_MATERIAL, DOCUMENTO, QUANTIDADE FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE")),
                  QStringList{QStringLiteral("1|") + numero + QStringLiteral("|10")});
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACAO_ITENS FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), k).toString(),
                  QStringLiteral("Itens: 101"));

        if (reporttest::havePdfToText()) {
            items::TF_Relatorio_Nota_Entrada_Unica relatorio;
            relatorio.abre(int(chave));
            const QString arquivo = reporttest::artifactsDir() + QStringLiteral("/fechamento-nota-unica-") + numero + QLatin1Char('-') +
                                    QString::fromLatin1(test::testBackendName()) + QStringLiteral(".pdf");
            ASSERT_TRUE(relatorio.ExportToPdf(arquivo));
            const QStringList paginas = reporttest::pdfPages(arquivo);
            ASSERT_EQ(paginas.size(), 1);
            for (const QString &t : {QStringLiteral("Nota de Entrada"), numero, QStringLiteral("101 - Sal grosso"), QStringLiteral("100,00")})
                EXPECT_TRUE(paginas[0].contains(t)) << t.toStdString();
        }

        d->b_conferir_nota->click();
        EXPECT_EQ(host->scalar(situacaoSql, k).toString(), QStringLiteral("A"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
    }
};

// Invoice 1001 (total 201.00) opened with Change: the road closes it (stock row, the titles take the item's
// code) and the reopen removes what the close wrote.
// A category that requires a payable title stops the close of an invoice without one, not its save (the titles
// are added on "Financeiro" of a stored invoice): "Grava" stores the invoice with its item and then stops at the
// close with what is missing, the invoice open and the window with it; once its title is added it closes.
TEST_F(FechamentoJanelaTest, ARequiredTitleStopsTheCloseNotTheSave)
{
    const QString falta = QStringLiteral("Atenção! A categoria desta Nota de Entrada exige Título a Pagar. Adicione o título na aba Financeiro "
                                         "antes de fechar a Nota!");
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_TITULO_PAGAR = 1"));
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        adicionaItem(d);
        ASSERT_EQ(d->Q_Item_Entrada->RecordCount(), 1);
        d->MainTable->FieldByName(QStringLiteral("OBSERVACOES")).SetValue(QStringLiteral("aguarda o boleto"));
        dialogs->answer(core::mrOk, falta);
        d->B_Grava->click();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACOES FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(),
                  QStringLiteral("aguarda o boleto"));
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));

        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        ASSERT_TRUE(d->b_adiciona_titulo->isEnabled());
        d->b_adiciona_titulo->click();
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
        d->PageControl1->setCurrentWidget(d->TabSheetItens);
        d->b_conferir_nota->click();
        EXPECT_EQ(situacao(), QStringLiteral("F"));
    });
    EXPECT_EQ(dialogs->pending(), 0);
}

TEST_F(FechamentoJanelaTest, ItemInstalmentsCloseReportAndReopen)
{
    QStringList antesDoFechamento;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) { caminhoDaNota(d, 201.00, antesDoFechamento); });
    EXPECT_EQ(escritosDoFechamento(), antesDoFechamento);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
}

// A new invoice typed in the window (number 3001, series 1, supplier 701, the freight category, total 100.00):
// adding its item saves it first; then the same road.
TEST_F(FechamentoJanelaTest, ANewInvoiceTypedInTheWindowTakesTheSameRoad)
{
    QStringList antesDoFechamento;
    int vistas = 0;
    onModal(
        [&](QWidget *modal) {
            ASSERT_EQ(modal, detalhe);
            dataset::Query &q = *lista->Q_Nota_Entrada;
            ASSERT_EQ(q.State(), dataset::dsInsert);
            for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"CODIGO_FORNECEDOR", 701}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1}, {"NOTA_ENTRADA", 3001}, {"SERIE", QStringLiteral("1")},
                     {"ESPECIE", QStringLiteral("NF")}, {"ID_MODELO_DOCUMENTO_EFD", 9}, {"CODIGO_MODELO_DOCUMENTO", QStringLiteral("01")},
                     {"DATA_EMISSAO", QDateTime(QDate(2026, 3, 19), QTime())}, {"DATA_ENTRADA", QDateTime(QDate(2026, 3, 20), QTime())},
                     {"TOTAL_PRODUTOS", 100.0}, {"VALOR_TOTAL", 100.0}})
                fechamentoPoe(q, campo, v);
            caminhoDaNota(detalhe, 100.00, antesDoFechamento);
            if (detalhe->isVisible())
                detalhe->done(0);
        },
        &vistas);
    lista->B_Novo->click();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 3001")).toInt(), 1);
    EXPECT_EQ(escritosDoFechamento(), antesDoFechamento);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
}

// A statement of the close that fails: the error is shown, the invoice stays open with its button, and the
// next close, without the failure, goes through.
TEST_F(FechamentoJanelaTest, AFailedStatementShowsTheErrorAndLeavesTheInvoiceOpen)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (1, 101, 1, '101', 1, 10, 201.00, 201.00)"));
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->ganchoFechamento = [](int indice, const QString &) {
            if (indice == 1)
                throw db::DatabaseError(QStringLiteral("falha provocada"));
        };
        QString erro;
        onModal([&erro](QWidget *w) {
            ASSERT_EQ(w, forms::F_Erro);
            erro = forms::F_Erro->Memo1->toPlainText();
            forms::F_Erro->SpeedButton1->click();
        });
        d->b_conferir_nota->click();
        EXPECT_TRUE(erro.contains(QStringLiteral("falha provocada"))) << erro.toStdString();
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE")).toInt(), 0);

        d->ganchoFechamento = {};
        d->b_conferir_nota->click();
        EXPECT_EQ(situacao(), QStringLiteral("F"));
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE")).toInt(), 1);
    });
}

// The instalment action refuses while an item's cost distribution (120.00 of 201.00) differs from its
// cost, under a category that distributes each item: no title is made.
TEST_F(FechamentoJanelaTest, TheInstalmentActionRefusesWhileAnItemsDistributionDiffersFromItsCost)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 1"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (1, 101, 1, '101', 1, 10, 201.00, 201.00)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO, VALOR) VALUES (1, 101, '101', 1, 120.00)"));
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        dialogs->answer(core::mrOk, QStringLiteral("Existem os itens (101) com divergência de rateio de custo. Necessário ajustar antes de adicionar "
                                                   "os títulos a pagar!"));
        d->b_adiciona_titulo->click();
        EXPECT_EQ(dialogs->pending(), 0);
    });
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR")).toInt(), 0);
}

// The XML import's automatic close of the invoice it wrote, before the detail window was ever shown: no
// question and no issue-date check; a close that leaves warnings ends normally and marks the divergence found
// (the conference tab opens when the invoice is shown).
TEST_F(FechamentoJanelaTest, TheImportsAutomaticCloseGoesWithoutQuestionsAndMarksWarnings)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, "
                                 "CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (1, 101, 1, '101', 1, 10, 201.00, 201.00)"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    const struct
    {
        const char *titulo;
        double valorTitulo; // 0: no title
        const char *situacao;
        bool divergencia;
    } casos[] = {{"nothing to warn of", 0, "F", false}, {"titles that do not add up", 150.00, "V", true}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        if (c.valorTitulo > 0)
            host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, VALOR, ORIGEM) "
                                         "VALUES (9001, 1, 101, :V, 'M')"),
                          {{QStringLiteral("V"), c.valorTitulo}});
        lista->Q_Nota_Entrada->Close();
        lista->Q_Nota_Entrada->Open();
        detalhe->encontrouDivergencia = false;
        vNotaImportadaXML = true;
        try {
            detalhe->fechaNotaImportada(*lista->Q_Nota_Entrada, 101);
        } catch (const core::Error &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
        vNotaImportadaXML = false;
        EXPECT_EQ(detalhe->encontrouDivergencia, c.divergencia);
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
    }
}

// The divergence list of the close: whenever it is the modal window it is closed, and what it listed is kept
// ("TIPO|OCORRENCIA|VALOR_A|VALOR_B" per row).
struct FechamentoListaVista
{
    QTimer timer;
    int vezes = 0;
    QStringList linhas;
    FechamentoListaVista()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *lista = qobject_cast<items::TF_Consulta_Divergencia_Detalhe_Novo *>(QApplication::activeModalWidget());
            if (!lista)
                return;
            ++vezes;
            dataset::Query &q = *lista->Q_Compra;
            for (q.First(); !q.Eof(); q.Next()) {
                QStringList c;
                for (const char *f : {"TIPO", "OCORRENCIA", "VALOR_A", "VALOR_B"})
                    c << q.FieldByName(QString::fromLatin1(f)).AsString();
                linhas << c.join(QLatin1Char('|'));
            }
            lista->done(0);
        });
        timer.start();
    }
};

// Invoice 1001 (total 201.00) put back open with what each case gives it: an item of 201.00 and one title.
class FechamentoGravacaoTest : public FechamentoJanelaTest
{
protected:
    void preparaNota(bool item, double valorTitulo)
    {
        host->execute(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_PAGAR"));
        host->execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA"));
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        if (item)
            host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_MATERIAL, "
                                         "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_UND, VALOR_MERCADORIA, VALOR_TOTAL) "
                                         "VALUES (1, 101, 1, '101', 1, 10, 201.00, 201.00)"));
        if (valorTitulo > 0)
            host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA, VALOR, ORIGEM) "
                                         "VALUES (9001, 1, 101, :V, 'M')"),
                          {{QStringLiteral("V"), valorTitulo}});
        lista->Q_Nota_Entrada->Close();
        lista->Q_Nota_Entrada->Open();
    }
    int estoque() { return host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE")).toInt(); }
};

// "&Grava" closes the invoice as the close button does: a clean close shows no divergence list and leaves the
// window; a warning is listed, the invoice stays V and the window is left; a mandatory divergence is listed
// and then the window asks whether to leave with it (No keeps the invoice in the window, being edited).
TEST_F(FechamentoGravacaoTest, SavingClosesTheInvoiceAndListsWhatTheValidationFound)
{
    const QString titulos = QStringLiteral("A|Valor dos títulos a pagar diferente do valor total da nota.|150,00|201,00");
    const QString semItens = QStringLiteral("O|Nota de entrada sem itens.||");
    const struct
    {
        const char *titulo;
        bool item;
        double valorTitulo;
        const char *situacao;
        QStringList listadas;
        bool pergunta; // the question of leaving with divergences, answered No
        int estoque;
    } casos[] = {
        {"titles equal to the total", true, 201.00, "F", {}, false, 1},
        {"titles 150.00 against 201.00", true, 150.00, "V", {titulos}, false, 0},
        {"no item", false, 0, "D", {semItens}, true, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        preparaNota(c.item, c.valorTitulo);
        FechamentoListaVista vista;
        bool abertaDepois = false;
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            if (c.pergunta)
                dialogs->answer(core::mrNo, QString::fromUtf8(kPerguntaDivergencias));
            d->B_Grava->click();
            abertaDepois = d->isVisible();
            if (abertaDepois) {
                EXPECT_EQ(d->MainTable->State(), dataset::dsEdit);
            }
        });
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
        EXPECT_EQ(vista.vezes, c.listadas.isEmpty() ? 0 : 1);
        EXPECT_EQ(vista.linhas, c.listadas);
        EXPECT_EQ(abertaDepois, c.pergunta);
        EXPECT_EQ(estoque(), c.estoque);
    }
}

// "&Novo" closes the invoice before starting the next one: left with a mandatory divergence it stops there
// (listed, the window's own conference list read again with it, the invoice still in the window being
// edited, no new record); closed, the next invoice is started.
TEST_F(FechamentoGravacaoTest, TheNewButtonStopsAtMandatoryDivergencesAndStartsTheNextInvoiceOnceClosed)
{
    const struct
    {
        const char *titulo;
        bool item;
        double valorTitulo;
        const char *situacao;
        int listas;
        dataset::TDataSetState estado;
    } casos[] = {
        {"no item", false, 0, "D", 1, dataset::dsEdit},
        {"titles equal to the total", true, 201.00, "F", 0, dataset::dsInsert},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        preparaNota(c.item, c.valorTitulo);
        FechamentoListaVista vista;
        abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
            d->B_Novo->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->MainTable->State(), c.estado);
            if (c.estado == dataset::dsEdit) {
                ASSERT_TRUE(d->Q_Compra->Active());
                ASSERT_EQ(d->Q_Compra->RecordCount(), 1);
                EXPECT_EQ(d->Q_Compra->FieldByName(QStringLiteral("OCORRENCIA")).AsString(), QStringLiteral("Nota de entrada sem itens."));
            }
            if (d->MainTable->State() == dataset::dsInsert) {
                d->MainTable->Cancel();
            }
        });
        EXPECT_EQ(situacao(), QLatin1String(c.situacao));
        EXPECT_EQ(vista.vezes, c.listas);
    }
}

} // namespace
