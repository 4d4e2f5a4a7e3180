/*
 * Stores a small entry invoice setup in the test database and runs the item window on it. SetUp
 * writes the master rows and invoice 100 and then creates the window; a test adds stored items and
 * opens the window through abre or abreItem. Each opening gets its own items query with cached
 * updates, and the window edits that query and saves it through a hook that applies the invoice's
 * item rules. Tests type and read through the window's dataset, and read the table itself to see
 * what was really saved. Queries and window share one lifetime rule: the window must be destroyed
 * before the queries.
 */
#pragma once

#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/windows/RateioJanelaItem.h"
#include "globals/U_KORVA.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "tests/globals/GlobalsFixture.h"
#include "tests/support/OnModal.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace korva::test {

using namespace korva::items;

// The item window on invoice 100 of company 1 (supplier 701, category 5, goods 200.00) with a salt material,
// the usual CSTs and the CFOP 2102; helpers to store invoices and items and to type into the value edits.
class ItemNovoWindow : public GlobalsFixture
{
protected:
    // The base fixture comes first because the connection is used right after it. The window is
    // created last, when the rows above are already stored.
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        // The configuration row may already be there, so one is added just when the table is
        // empty.
        if (c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (55)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ESTOQUE, CREDITA_ICMS, CREDITA_IPI) "
                            "VALUES (5, 'Compra de insumos', 1, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'Quilo')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL, "
                            "CODIGO_ALMOXARIFADO) VALUES (1, '100', 'Sal grosso', 'KG', 77, 3)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (77, '2501.00.19')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (3, 'Almoxarifado Central', 1)"));
        // The fields are CST, taxation kind, substitution, reduction and deferral, so "051" is
        // taxed and deferred. Spelling out std::tuple in the first element gives the list its
        // type; the others can then be bare braces.
        for (const auto &[cst, t, s, rk, d] : {std::tuple{"000", 1, 0, 0, 0}, {"010", 1, 1, 0, 0}, {"020", 1, 0, 1, 0}, {"040", 0, 0, 0, 0}, {"051", 1, 0, 0, 1}})
            exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, "
                                "CODIGO_TIPO_REDUCAO, DIFERIMENTO) VALUES (:C, :T, :S, :R, :D)"),
                 {{QStringLiteral("C"), QString::fromLatin1(cst)}, {QStringLiteral("T"), t}, {QStringLiteral("S"), s}, {QStringLiteral("R"), rk},
                  {QStringLiteral("D"), d}});
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('50', 'E', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, OPERACAO, CODIGO_TIPO_TRIBUTACAO, "
                            "INCIDE_CUSTO_MEDIO) VALUES ('50', 'E', 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (1, '2102', 'Compra para comercialização', 'FE', 'E')"));
        // The window's credit checks need these links: for CFOP 2102, base 1 and type 2 are the
        // permitted ones.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_BASE_CREDITO) VALUES (2102, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (2102, 2)"));
        // The material is stocked in its warehouse for the company (the item rules check it on saving).
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO) VALUES ('100', 3, '1')"));
        // Key, number and total; nota() repeats the key and the total as its defaults and must
        // stay in step.
        notaNoBanco(100, 5001, 200);
        janela.reset(TF_Nota_Entrada_Detalhe_Item_Novo::create());
    }
    void TearDown() override
    {
        // The window was handed a reference to the last query, so it goes before the queries, and
        // these go before the base fixture cleans up.
        janela.reset();
        conjuntos.clear();
        GlobalsFixture::TearDown();
    }

    // With a complement number its series is stored as "1"; without one both columns are null, so
    // an ordinary invoice never has a complement series alone.
    void notaNoBanco(int chave, int numero, double totalProdutos, const QVariant &complemento = QVariant())
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "NOTA_ENTRADA, SERIE, NOTA_COMPLEMENTO, SERIE_COMPLEMENTO, TOTAL_PRODUTOS, SITUACAO, DATA_ENTRADA) "
                            "VALUES (:K, 1, 701, 5, :N, '1', :C, :S, :T, 'A', :D)"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("N"), numero}, {QStringLiteral("C"), complemento},
              {QStringLiteral("S"), complemento.isNull() ? QVariant() : QVariant(QStringLiteral("1"))}, {QStringLiteral("T"), totalProdutos},
              {QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))}});
    }
    // A stored item of material 100: 2 KG at 100.00, goods 200.00, no taxes.
    void itemNoBanco(int chave, int nota, double quantidade, double unitario, double mercadoria, double quantidadeUnd)
    {
        // The goods value is stored as passed and not calculated, so the caller must keep it in
        // step with quantity and price.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                            "CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, "
                            "VALOR_MERCADORIA, DESPESAS_ACESSORIAS, DESCONTO_NOTA, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, CREDITA_ICMS_ST) "
                            "VALUES (:K, :N, '100', 3, 'KG', 'KG', :Q, :U, :V, :M, 0, 0, '0', '0', '0', '0', '0')"),
             {{QStringLiteral("K"), chave}, {QStringLiteral("N"), nota}, {QStringLiteral("Q"), quantidade}, {QStringLiteral("U"), quantidadeUnd},
              {QStringLiteral("V"), unitario}, {QStringLiteral("M"), mercadoria}});
    }
    // The invoice header as handed to the window, built in memory and not read from the table. A
    // test with another key or total has to store the same values with notaNoBanco, because saving
    // reads the invoice again.
    static NotaItemEntrada nota(double chave = 100, double totalProdutos = 200)
    {
        NotaItemEntrada n;
        n.sequencialNota = chave;
        n.categoria = 5;
        n.situacao = QStringLiteral("A");
        n.codigoEmpresa = 1;
        n.codigoFornecedor = 701;
        n.dataEntrada = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
        n.ufEmpresa = QStringLiteral("MG");
        n.ufParceiro = QStringLiteral("SP");
        n.totalProdutos = totalProdutos;
        return n;
    }
    // Opens the item window over the invoice's items dataset, as the detail window does: the item `item`
    // (none: a new one, with the defaults the tests start from), saved through the invoice's item rules.
    void abre(const NotaItemEntrada &n, std::optional<double> item, bool somenteLeitura)
    {
        // Each opening has its dataset; the earlier ones stay until the window goes.
        conjuntos.push_back(std::make_unique<dataset::Query>());
        dataset::Query *itens = conjuntos.back().get();
        itens->SQL().SetText(entry_invoice::SQLItemEntrada());
        // Posted changes stay in the dataset until they are applied, which is what lets descarta()
        // drop them with CancelUpdates.
        itens->SetCachedUpdates(true);
        itens->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(n.sequencialNota);
        // The handler keeps its own copy of the invoice: it stays with the query after abre() has
        // returned, when the reference n may no longer be valid.
        itens->OnNewRecord = [n](dataset::DataSet &d) {
            d.FieldByName(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA")).SetValue(globals::ProximoSequencial(QStringLiteral("KORVA_MAT.SQ_ITEM_ENTRADA")));
            d.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(n.sequencialNota);
            d.FieldByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(n.codigoEmpresa);
            d.FieldByName(QStringLiteral("UTILIZACAO")).SetValue(QStringLiteral("C"));
            // The credit flags are texts and the release flags below are numbers; both start at 0
            // so that a new item does not begin with nulls.
            for (const char *c : {"CREDITA_ICMS", "CREDITA_IPI", "CREDITA_PIS", "CREDITA_COFINS", "CREDITA_ICMS_ST", "CREDITA_DIFERENCIAL_ALIQUOTA"})
                d.FieldByName(QString::fromLatin1(c)).SetValue(QStringLiteral("0"));
            for (CheckLiberacao c : {CheckLiberacao::BaseIcms, CheckLiberacao::Icms, CheckLiberacao::Desoneracao, CheckLiberacao::Ipi,
                                     CheckLiberacao::Pis, CheckLiberacao::Cofins, CheckLiberacao::Iss})
                d.FieldByName(ColunaLiberacao(c)).SetValue(0);
            d.FieldByName(QStringLiteral("NAO_CONSIDERA_DESCONTO")).SetValue(0);
        };
        itens->Open();
        // A key that is not on this invoice leads to an empty dataset: the query is opened again
        // for invoice -1. The window is still told that the item is not new, so a test can see how
        // it treats a missing one.
        if (item && !itens->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), *item)) {
            itens->Close();
            itens->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(-1.0);
            itens->Open();
        }
        janela->ValidaAlmoxarifadoNota = entry_invoice::ValidaAlmoxarifado;
        // Invoice and category are read from the database on each save, by the keys in n, so a row
        // changed after the opening counts.
        janela->GravaItemNota = [this, n](dataset::Query &q) {
            entry_invoice::ContextoItemEntrada ctx;
            entry_invoice::LigaRateioJanelaItem(ctx, *janela);
            entry_invoice::GravaItemDoDataSet(*c, q, entry_invoice::LeNotaItens(*c, n.sequencialNota),
                                              entry_invoice::LeCategoriaItens(*c, n.categoria), ctx);
        };
        janela->abre(*itens, n, !item, somenteLeitura);
    }

    dataset::Field &campo(const char *nome) { return janela->Q_Item_Entrada->FieldByName(QString::fromLatin1(nome)); }
    // Null reads as 0; a test that must tell the two apart has to ask campo() directly.
    double valor(const char *nome) { return campo(nome).IsNull() ? 0 : campo(nome).AsFloat(); }
    // Enter the edit, type the value, leave it.
    void digita(CampoValor c, const QVariant &v)
    {
        // The value is set between the two handlers, so entering sees the old value and leaving
        // sees the new one. Another order would hide the change from code that compares them.
        janela->EntraCampoValor(c);
        janela->Q_Item_Entrada->FieldByName(ColunaCampoValor(c)).SetValue(v);
        janela->SaiCampoValor(c);
    }
    // Reads the table and not the dataset, so unsaved edits do not show. The column name becomes
    // part of the statement because a name cannot be a bound parameter.
    QVariant armazenado(const char *coluna, int chave)
    {
        return c->scalar(QStringLiteral("SELECT %1 FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :K").arg(QLatin1String(coluna)),
                         {{QStringLiteral("K"), chave}});
    }
    void descarta()
    {
        // Cancel drops the edit in progress and CancelUpdates the posted rows not yet applied;
        // after both, the window closes with nothing pending.
        janela->Q_Item_Entrada->Cancel();
        janela->Q_Item_Entrada->CancelUpdates();
        janela->close();
    }
    // Opens stored item 1000 and runs `corpo` while the window is shown; a window still open is then left unsaved.
    void abreItem(const std::function<void()> &corpo, const NotaItemEntrada &n = nota())
    {
        // Counts the runs of the handler. Without the check at the end, a window that never opened
        // would skip the body's expectations and the test would pass.
        int vistas = 0;
        // Must be set up before abre(), which does not return until the modal window is closed.
        onModal(
            [&](QWidget *) {
                corpo();
                // The body may have closed the window itself, for example by saving; then there is
                // nothing left to discard.
                if (janela->isVisible())
                    descarta();
            },
            &vistas);
        // The test has to store item 1000 on the invoice beforehand, or abre() falls back to the
        // empty dataset.
        abre(n, 1000, false);
        EXPECT_EQ(vistas, 1);
    }

    // Declared before janela because members are destroyed in reverse order: even without TearDown
    // the window would go before its queries.
    std::vector<std::unique_ptr<dataset::Query>> conjuntos;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Novo> janela;
};

} // namespace korva::test
