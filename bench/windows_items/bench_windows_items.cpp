// The item window opened on demo-like data: created once (as the detail window does) and then opened on a
// stored item of an invoice with a hundred items and closed unchanged, on the backend of KORVA_TEST_DB. A
// window should open within half a second.
#include "bench/support/BenchDatabase.h"
#include "entry_invoice/core/ItemEntrada.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include <memory>
#include <string>

using namespace korva;
using namespace korva::items;

namespace {

// Shared by the seeded rows, the invoice total and the wrap-around in OpenStoredItem, so changing
// it here keeps the three in step.
constexpr int kItens = 100;

// An empty KORVA_TEST_DB counts the same as an unset one: both give sqlite.
std::string nomeBackend()
{
    return qEnvironmentVariableIsEmpty("KORVA_TEST_DB") ? std::string("sqlite") : qgetenv("KORVA_TEST_DB").toStdString();
}

// A company with its configuration, a stock category with credits, the usual CSTs and CFOPs, 100 materials
// stocked in one warehouse, and invoice 1 with one item of each.
bench::Backend *backend()
{
    // Static, so the variable is read once and the pointer from c_str() stays valid until the
    // program ends.
    static const std::string nome = nomeBackend();
    return bench::backend(nome.c_str(), [](db::Connection &c) {
        // Fixed rows that need no parameters; several literals hold accented text, hence the
        // fromUtf8 on each.
        for (const char *sql :
             {"INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (55)",
              "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, ID_PAIS) VALUES (1, 'Frigorífico', 'MG', 1058)",
              "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ESTOQUE, CREDITA_ICMS, CREDITA_IPI, "
              "OBJETO_CUSTO_ITEM_NOTA_ENTRADA) VALUES (5, 'Compra de insumos', 1, 1, 1, 1, 1)",
              "INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('KG', 'Quilo')",
              "INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM) VALUES (77, '0201.10.00')",
              "INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (3, 'Almoxarifado Central', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('000', 'Tributada', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('50', 'Tributada', 'E', 1)",
              "INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO, "
              "INCIDE_CUSTO_MEDIO) VALUES ('50', 'Crédito', 'E', 1, 1)",
              "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
              "VALUES (1, '2102', 'Compra para comercialização', 'FE', 'E')",
              "INSERT INTO KORVA_FIS.BASE_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_BASE_CREDITO) VALUES (2102, 1)",
              "INSERT INTO KORVA_FIS.TIPO_CREDITO_CFOP (CODIGO_NATUREZA_OPERACAO, CODIGO_TIPO_CREDITO) VALUES (2102, 2)"})
            c.execute(QString::fromUtf8(sql));
        // The total agrees with the items inserted below: 100 items of 200 each give 20000.
        c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
                                 "SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, SERIE, TOTAL_PRODUTOS, SITUACAO, DATA_ENTRADA) "
                                 "VALUES (1, 1, 701, 5, 5001, '1', :T, 'A', :D)"),
                  {{QStringLiteral("T"), kItens * 200.0}, {QStringLiteral("D"), QDateTime(QDate(2026, 3, 10), QTime(0, 0))}});
        // One transaction around the three inserts per material, so the 300 rows are committed
        // together instead of one by one.
        c.startTransaction();
        for (int m = 1; m <= kItens; ++m) {
            // The same parameters serve all three inserts, though the stock row uses only M. Item
            // keys run from 1 to 100 and material codes from 101 to 200: m = 7 gives S = 7 and M =
            // "107".
            const db::Params p{{QStringLiteral("S"), m}, {QStringLiteral("M"), QString::number(100 + m)}};
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, "
                                     "ID_CLASSIFICACAO_FISCAL, CODIGO_ALMOXARIFADO) VALUES (:S, :M, 'Picanha bovina', 'KG', 77, 3)"),
                      p);
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, ATIVO) VALUES (:M, 3, '1')"), p);
            // The amounts are consistent with each other: 2 units at 100 make 200 of goods, and
            // 12% ICMS on a base of 200 is 24. The item key is m, which OpenStoredItem counts on
            // to find its rows.
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, "
                                     "CODIGO_ALMOXARIFADO, CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, "
                                     "VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ICMS, "
                                     "BASE_CALCULO_ICMS, VALOR_ICMS_NFE, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, "
                                     "CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, CREDITA_ICMS_ST) "
                                     "VALUES (:S, 1, :M, 3, 'KG', 'KG', 2, 2, 100, 200, 2102, '000', 12, 200, 24, '50', '50', "
                                     "'1', '0', '0', '0', '0')"),
                      p);
        }
        c.commit();
    });
}

// The invoice header as the window receives it, built in memory and not read back. Its key,
// category, supplier, date and total repeat the row inserted by backend(), so a change to one must
// be made in the other.
NotaItemEntrada nota()
{
    NotaItemEntrada n;
    n.sequencialNota = 1;
    n.categoria = 5;
    n.situacao = QStringLiteral("A");
    n.codigoEmpresa = 1;
    n.codigoFornecedor = 701;
    n.dataEntrada = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    n.ufEmpresa = QStringLiteral("MG");
    n.ufParceiro = QStringLiteral("SP");
    n.totalProdutos = kItens * 200.0;
    return n;
}

// The items dataset of the invoice, as the detail window holds it.
std::unique_ptr<dataset::Query> itens()
{
    // The SQL text comes first because the parameter belongs to it, and both the parameter and the
    // cached mode are set before Open runs the query.
    auto q = std::make_unique<dataset::Query>();
    q->SQL().SetText(entry_invoice::SQLItemEntrada());
    q->SetCachedUpdates(true);
    q->ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(1.0);
    q->Open();
    return q;
}

// Creating the window (its controls, tabs and dialogs), once per detail window.
void CreateItemWindow(benchmark::State &state)
{
    // Called ahead of the loop so that filling the database stays out of the measured time.
    backend();
    for (auto _ : state) {
        // The window is destroyed at the end of each pass, so the time covers its destruction as
        // well as its creation.
        std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Novo> janela(TF_Nota_Entrada_Detalhe_Item_Novo::create());
        benchmark::DoNotOptimize(janela.get());
    }
}

// Opening a stored item (every show step) and closing it unchanged; the item moves on each time.
void OpenStoredItem(benchmark::State &state)
{
    backend();
    // The handler ignores the message it is given. It is a named local so that it lives through
    // the whole loop; a temporary would be gone before the first abre.
    const core::DialogScript nenhum([](const QString &) {});
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Novo> janela(TF_Nota_Entrada_Detalhe_Item_Novo::create());
    std::unique_ptr<dataset::Query> q = itens();
    int item = 0;
    for (auto _ : state) {
        // Walks the keys in a circle: item 0 finds key 1, item 99 finds key 100, item 100 is back
        // at key 1. The search is part of the measured time.
        q->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), double(item++ % kItens + 1));
        // Queued before abre because nothing after that call could close the window while it is
        // still running. The zero delay fires on the first pass of the event loop, and using the
        // window as context drops the callback if the window is destroyed first.
        QTimer::singleShot(0, janela.get(), [&janela] {
            // The edit in progress is cancelled before the cached changes are dropped, and both
            // before closing, so the window closes with nothing left to save.
            janela->Q_Item_Entrada->Cancel();
            janela->Q_Item_Entrada->CancelUpdates();
            janela->close();
        });
        janela->abre(*q, nota(), false, false);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. It replaces any
    // value already in the environment and lets the windows open without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // OpenStoredItem closes its window on every pass, and by default Qt asks the application to
    // quit when the last visible window closes.
    app.setQuitOnLastWindowClosed(false);
    // Runs after QApplication has taken its own options from argc and argv, and removes the
    // benchmark flags it recognises.
    benchmark::Initialize(&argc, argv);
    benchmark::RegisterBenchmark("CreateItemWindow", CreateItemWindow)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("OpenStoredItem", OpenStoredItem)->Unit(benchmark::kMillisecond);
    return bench::executa();
}
