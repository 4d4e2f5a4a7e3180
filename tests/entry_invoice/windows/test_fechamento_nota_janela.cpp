// The detail window's "&Fechar Nota" / "&Reabrir Nota" offscreen, through the module as the user reaches it:
// an item typed in the item window, the freight instalments, the close, the single-invoice report and the
// reopen; and a close whose statement fails.

#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/dialogs/U_Erro.h"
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

#include <QPlainTextEdit>
#include <QTabWidget>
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
            "INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, ID_ENTIDADE, ID_TRANSP_PARAMETROS_REGRAS) VALUES (8, 50, 4)",
        };
        for (const char *sql : sqls)
            host->execute(QString::fromUtf8(sql));
        host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (5, :U)"), {{QStringLiteral("U"), host->user()}});
    }

    // Runs `passo` in the detail window of invoice 1001, opened with the list's Change; closed afterwards.
    void abre(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        dataset::Query &q = *lista->Q_Nota_Entrada;
        bool achou = false;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == 1001) {
                achou = true;
                break;
            }
        ASSERT_TRUE(achou);
        int vistas = 0;
        onModal(
            [&](QWidget *modal) {
                EXPECT_EQ(modal, detalhe);
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    }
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
};

// The item: 10 units of 10.00 with ICMS 12 %; the instalment: 201.00 at 30 days, as much as the invoice. The
// validation finds nothing: the close reaches F, the database writes the item's stock row and the titles take
// the item's code; the single-invoice report shows the closed invoice; the reopen removes what the close wrote.
TEST_F(FechamentoJanelaTest, ItemInstalmentsCloseReportAndReopen)
{
    QStringList antesDoFechamento;
    abre([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        onModal([&](QWidget *modal) {
            auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
            ASSERT_NE(janela, nullptr);
            dataset::DataSet &item = *janela->Q_Item_Entrada;
            for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                     {"CODIGO_MATERIAL", QStringLiteral("101")}, {"CODIGO_ALMOXARIFADO", 1}, {"UNIDADE_ENTRADA", QStringLiteral("UN")},
                     {"QUANTIDADE_CONVERSAO", 10}, {"QUANTIDADE_UND", 10}, {"VALOR_UNITARIO_ITEM", 10}, {"VALOR_MERCADORIA", 100},
                     {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("1102")}, {"CODIGO_SITUACAO_TRIBUTARIA", QStringLiteral("000")},
                     {"ICMS", 12}, {"BASE_CALCULO_ICMS", 100}, {"VALOR_ICMS_NFE", 12}})
                fechamentoPoe(item, campo, v);
            janela->B_Grava->click();
        });
        d->b_adiciona_item->click();
        ASSERT_EQ(d->Q_Item_Entrada->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(host->scalar(QStringLiteral("SELECT SUM(IMPOSTO_CREDITADO) FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE CODIGO_TIPO_IMPOSTO = 1")).toDouble(), 12.00);

        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        ASSERT_TRUE(d->b_adiciona_titulo->isEnabled());
        d->b_adiciona_titulo->click();
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
        EXPECT_DOUBLE_EQ(host->scalar(QStringLiteral("SELECT VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toDouble(), 201.00);
        // The validation's stand-in adds up VALOR_TITULO, which the instalments do not fill (they write VALOR).
        host->execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET VALOR_TITULO = VALOR WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        d->PageControl1->setCurrentWidget(d->TabSheetItens);

        antesDoFechamento = escritosDoFechamento();
        ASSERT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
        d->b_conferir_nota->click();
        EXPECT_EQ(situacao(), QStringLiteral("F"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
        EXPECT_EQ(fechamentoLinhas(QStringLiteral("SELECT SEQUENCIAL_MATERIAL, SEQUENCIAL_NOTA_ENTRADA, DOCUMENTO, QUANTIDADE FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE")),
                  QStringList{QStringLiteral("1|101|1001|10")});
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACAO_ITENS FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 101")).toString(),
                  QStringLiteral("Itens: 101"));

        if (reporttest::havePdfToText()) {
            items::TF_Relatorio_Nota_Entrada_Unica relatorio;
            relatorio.abre(101);
            const QString arquivo = reporttest::artifactsDir() + QStringLiteral("/fechamento-nota-unica-") + QString::fromLatin1(test::testBackendName()) +
                                    QStringLiteral(".pdf");
            ASSERT_TRUE(relatorio.ExportToPdf(arquivo));
            const QStringList paginas = reporttest::pdfPages(arquivo);
            ASSERT_EQ(paginas.size(), 1);
            for (const char *t : {"Nota de Entrada", "1001", "101 - Sal grosso", "100,00", "201,00"})
                EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t;
        }

        d->b_conferir_nota->click();
        EXPECT_EQ(situacao(), QStringLiteral("A"));
        EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
    });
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

} // namespace
