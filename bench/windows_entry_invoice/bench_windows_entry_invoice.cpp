// Opening the entry-invoice windows as a clerk opens them, offscreen, on a plant's volume: the list window
// through the module's main export on 100,000 invoices of 500 suppliers over two years (its 60 days shown,
// about 8,000 invoices), the detail window through the list's Change on an invoice of 500 items and back, and
// the list after a Change of an invoice of one item; in the detail window of the 500-item invoice one item
// changed and saved through the item window, and "Fechar Nota" / "Reabrir Nota" of an imported invoice of 500
// items. Each action beside its own raw side: the statement it reads run through Qt SQL (the list's statement,
// the detail's items statement, the list's statement for the one invoice); the item's writes as plain Qt SQL
// statements (its row and the invoice's generated tax lines); the close and the reopen of the core that the
// window calls, followed by the items statement read raw. The backend is chosen like the suites'
// (KORVA_TEST_DB, KORVA_TEST_PG).
#include "bench/support/ConsultaBruta.h"
#include "entry_invoice/core/FechamentoNota.h"
#include "entry_invoice/core/ItemEntrada.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/RecordProtocol.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace korva;

namespace {

constexpr int kNotas = 100000;
constexpr int kFornecedores = 500;
constexpr int kItens = 500;
// The invoice of 500 items and the one of a single item, both open and entered within the list's period.
constexpr int kNotaGrande = 4;
constexpr int kNotaPequena = 8;
// An imported invoice of 500 items, open and within the period, that the close and reopen cases take in turn.
constexpr int kNotaFechar = 12;
// The item of the 500-item invoice that the item save changes.
constexpr int kItemAlterado = 250;
const QDateTime kHoje(QDate(2026, 3, 20), QTime(12, 0));

test::FreshDatabase &banco()
{
    static test::FreshDatabase b;
    return b;
}

void raw(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.qtDatabase());
    if (!q.exec(sql))
        throw db::DatabaseError(q.lastError().text(), sql);
}

// The rows set-based, as a plant's database holds them after two years.
void preenche(db::Connection &c)
{
    const bool pg = c.backend() == db::Backend::PostgreSQL;
    const QString user = c.user();
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) VALUES (1, 'FRIGORIFICO', '11222333000181', 'SC')"));
    c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), user}});
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, ATIVA) VALUES (50, 1, 'FORNECEDORES', 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, LIVRO_FISCAL) VALUES (1, 'COMPRAS', 1, 1)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '01', 'Nota Fiscal', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (1, 'CENTRAL', 1)"));
    // The items' nature and tax situations: ICMS taxed, no IPI, PIS/COFINS without credit.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                             "VALUES (2102, '2102', 'Compra de outro estado', 'FE', 'E')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA) "
                             "VALUES ('000', 'Tributada integralmente', 1, 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                             "VALUES ('03', 'Entrada não tributada', 'E', 3)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) "
                             "VALUES ('70', 'Operação de aquisição sem direito a crédito', 'E', 2)"));
    // A series 0 .. n - 1 of each backend.
    const QString serie = pg ? QStringLiteral("generate_series(0, %1 - 1) AS s(g)") : QStringLiteral("(WITH RECURSIVE r(g) AS (SELECT 0 UNION ALL SELECT g + 1 FROM r WHERE g < %1 - 1) SELECT g FROM r) s");
    const QString texto = pg ? QStringLiteral("g::text") : QStringLiteral("g");
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE, SITUACAO) "
                          "SELECT 1000 + g, 'FORNECEDOR ' || %2, substr('00000000000000' || %2, -14), 'PR', 50, 'A' FROM %1")
                .arg(serie.arg(kFornecedores), pg ? QStringLiteral("g::text") : texto)
                .replace(QStringLiteral("substr('00000000000000' || g::text, -14)"), QStringLiteral("lpad(g::text, 14, '0')")));
    // Invoice n (1 .. 100,000): supplier 1000 + n % 500, situations in turn A V D F, entered n % 730 days
    // before today.
    const QString dia = pg ? QStringLiteral("(DATE '%1' - ((g + 1) % 730))").arg(kHoje.date().toString(Qt::ISODate))
                           : QStringLiteral("datetime('%1', '-' || ((g + 1) % 730) || ' days')").arg(kHoje.date().toString(Qt::ISODate));
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                          "NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, CODIGO_INDICE, VALOR_TOTAL, TOTAL_PRODUTOS, ESPECIE, "
                          "ID_MODELO_DOCUMENTO_EFD) SELECT g + 1, 1, 1000 + (g + 1) % %2, 1, g + 1, '1', substr('AVDF', (g + 1) % 4 + 1, 1), 'M', %3, %3, 1, "
                          "(g + 1) * 10.0, (g + 1) * 10.0, 'NF', 9 FROM %1")
                .arg(serie.arg(kNotas))
                .arg(kFornecedores)
                .arg(dia));
    raw(c, QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA IN (%1, %2)").arg(kNotaGrande).arg(kNotaPequena));
    // The materials, and the items: 500 on the large invoice, one on the small.
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) SELECT g + 1, %2, 'MATERIAL ' || %2 FROM %1")
               .arg(serie.arg(kItens), pg ? QStringLiteral("(101 + g)::text") : QStringLiteral("(101 + g)")));
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, ATIVO) SELECT %2, 1, 0, '1' FROM %1")
               .arg(serie.arg(kItens), pg ? QStringLiteral("(101 + g)::text") : QStringLiteral("(101 + g)")));
    // The 500 items of the large invoice and of the one to close: 10 units of 2.00, nature 2102, ICMS 12 % on
    // their whole value (2.40).
    for (auto [primeiro, nota] : {std::pair{1, kNotaGrande}, std::pair{1001, kNotaFechar}})
        raw(c, QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                              "QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL, CODIGO_NATUREZA_OPERACAO, "
                              "CODIGO_SITUACAO_TRIBUTARIA, ICMS, BASE_CALCULO_ICMS, VALOR_ICMS_NFE, DESCONTO_NOTA, DESPESAS_ACESSORIAS, CREDITA_ICMS, "
                              "CREDITA_IPI, CREDITA_PIS, CREDITA_COFINS, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS) "
                              "SELECT g + %4, %2, %3, 1, 10, 10, 2, 20, 20, '2102', '000', 12, 20, 2.4, 0, 0, '1', '0', '0', '0', '03', '70', '70' FROM %1")
                   .arg(serie.arg(kItens))
                   .arg(nota)
                   .arg(pg ? QStringLiteral("(101 + g)::text") : QStringLiteral("(101 + g)"))
                   .arg(primeiro));
    // The invoice to close was imported: its close makes its tax lines again and its items' unit costs.
    raw(c, QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1', VALOR_TOTAL = %2, TOTAL_PRODUTOS = %2 WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
               .arg(kNotaFechar)
               .arg(kItens * 20));
    raw(c, QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, "
                          "QUANTIDADE_CONVERSAO, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL) VALUES (%1, %2, '101', 1, 1, 1, 2, 2, 2)")
               .arg(kItens + 1)
               .arg(kNotaPequena));
    raw(c, QStringLiteral("ANALYZE"));
}

// Whether the module is loaded: the cases run in any order, and the core's cases need its database alias
// without its windows.
bool g_moduloCarregado = false;

// The module as the host loads it, over the benchmark's database.
void carregaModulo()
{
    g_moduloCarregado = true;
    db::Connection *host = banco().connection.get();
    host->session().setServerClockOverride(kHoje);
    shell::load();
    ::DBSync(nullptr, host, nullptr);
    host->session().setEmpresa(1);
}

void descarregaModulo()
{
    ::LibExit();
    shell::unload();
    g_moduloCarregado = false;
}

// The list window, from the main export to the list shown.
void BM_AbreListaNotas(benchmark::State &state)
{
    // Another case may have left the module loaded, with its window or without.
    if (g_moduloCarregado)
        descarregaModulo();
    for (auto _ : state) {
        state.PauseTiming();
        carregaModulo();
        state.ResumeTiming();
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        QApplication::processEvents();
        benchmark::DoNotOptimize(entry_invoice::F_Nota_Entrada_Novo->Q_Nota_Entrada->RecordCount());
        state.counters["linhas"] = entry_invoice::F_Nota_Entrada_Novo->Q_Nota_Entrada->RecordCount();
        state.PauseTiming();
        descarregaModulo();
        state.ResumeTiming();
    }
}

// The list window open, on the invoice `nota`.
entry_invoice::TF_Nota_Entrada_Novo *listaNa(int nota)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    if (!lista) {
        if (!g_moduloCarregado)
            carregaModulo();
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = entry_invoice::F_Nota_Entrada_Novo;
    }
    if (!lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota))
        throw std::runtime_error("nota não está na lista");
    return lista;
}

// A statement of a window read raw at each iteration, every row taken; the rows read are reported.
void leBrutaRepetida(benchmark::State &state, dataset::Query &consulta)
{
    qint64 linhas = 0;
    for (auto _ : state) {
        QSqlQuery r = bench::consultaBruta(*banco().connection, consulta);
        QString erro;
        linhas = bench::leTudo(r, &erro);
        if (linhas < 0) {
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
    }
    state.counters["linhas"] = double(linhas);
}

// The list's statement as the window opened it, read raw.
void BM_ListaNotasBruta(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaGrande);
    leBrutaRepetida(state, *lista->Q_Nota_Entrada);
}

// The detail window of an invoice, from the list's Change to the window shown, closed, and the list again.
void alteraEVolta(benchmark::State &state, int nota)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(nota);
    for (auto _ : state) {
        state.PauseTiming();
        listaNa(nota);
        test::onModal([](QWidget *modal) { static_cast<QDialog *>(modal)->done(0); });
        state.ResumeTiming();
        lista->B_Altera->click();
    }
}

void BM_AbreDetalheNota500Itens(benchmark::State &state)
{
    alteraEVolta(state, kNotaGrande);
}

// The detail's items statement of the 500-item invoice, read raw.
void BM_ItensBrutos(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaGrande);
    dataset::Query *itens = lista->DetalheNota->Q_Item_Entrada;
    if (!itens->Active() || itens->RecordCount() != kItens) {
        // The detail window shown once, so that its items statement holds the invoice's key.
        test::onModal([](QWidget *modal) { static_cast<QDialog *>(modal)->done(0); });
        lista->B_Altera->click();
    }
    leBrutaRepetida(state, *itens);
}

// Back to the list after a Change: the invoice the detail window showed read again, the rest as it was.
void BM_VoltaParaLista(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaPequena);
    for (auto _ : state)
        lista->atualizaNotaAlterada(QVariant(double(kNotaPequena)));
    state.counters["linhas"] = lista->Q_Nota_Entrada->RecordCount();
}

// The list's statement for that one invoice, read raw.
void BM_NotaDaListaBruta(benchmark::State &state)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(kNotaPequena);
    dataset::Query *q = lista->Q_Nota_Entrada;
    dataset::Param &chave = q->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    const QVariant antes = chave.Value();
    chave.SetValue(kNotaPequena);
    QSqlQuery r = bench::consultaBruta(*banco().connection, *q);
    chave.SetValue(antes);
    for (auto _ : state) {
        QString erro;
        if (bench::leTudo(r, &erro) != 1) {
            state.SkipWithError(erro.isEmpty() ? "a nota não foi lida" : erro.toUtf8().constData());
            return;
        }
    }
}

// Every dialog a case meets is answered with Cancel and recorded; a case that met one reports it.
core::DialogScript &dialogos()
{
    static core::DialogScript d;
    return d;
}

bool semDialogos(benchmark::State &state)
{
    static qsizetype vistos = 0;
    const QStringList textos = dialogos().texts().mid(vistos);
    vistos += textos.size();
    if (textos.isEmpty())
        return true;
    state.SkipWithError(textos.join(QLatin1Char('|')).toUtf8().constData());
    return false;
}

// Runs `passo` in the detail window of `nota` opened by the list's Change; the window is closed afterwards.
void naDetalhe(int nota, const std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo &)> &passo)
{
    entry_invoice::TF_Nota_Entrada_Novo *lista = listaNa(nota);
    test::onModal([&](QWidget *modal) {
        auto *detalhe = static_cast<entry_invoice::TF_Nota_Entrada_Detalhe_Novo *>(modal);
        passo(*detalhe);
        if (detalhe->isVisible())
            detalhe->done(0);
    });
    lista->B_Altera->click();
}

QVariant escalar(db::Connection &c, const QString &sql)
{
    QSqlQuery q(c.qtDatabase());
    if (!q.exec(sql) || !q.next())
        throw db::DatabaseError(q.lastError().text(), sql);
    return q.value(0);
}

// Delivers what the windows have posted, their paints among it: with the update interval at zero (main), a
// window's pending paint goes out on the next pass of the event loop, as a clerk's screen shows it.
void assenta()
{
    for (int passo = 0; passo < 3; ++passo)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The ICMS rate the item save gives the changed item, in turn 12 % and 18 %.
double aliquotaDaVez(int vez)
{
    return vez % 2 == 0 ? 18.0 : 12.0;
}

// In the detail window of the 500-item invoice, item 250 opened with "Modifica", its ICMS rate and value
// changed, and "Grava": timed from the click of "Grava" to the detail window showing the stored item again
// (the item's checks and writes, the invoice's tax lines made again, what the detail window reads after it).
// The counter `abre_ms` is the item window's opening, not timed.
void BM_GravaItemNota500Itens(benchmark::State &state)
{
    db::Connection &c = *banco().connection;
    naDetalhe(kNotaGrande, [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo &d) {
        int vez = 0;
        double abre = 0;
        for (auto _ : state) {
            if (!d.Q_Item_Entrada->Locate(QStringLiteral("SEQUENCIAL_ITEM_ENTRADA"), double(kItemAlterado))) {
                state.SkipWithError("o item não está na grade");
                return;
            }
            const double aliquota = aliquotaDaVez(++vez);
            QElapsedTimer relogio;
            double grava = 0;
            bool recusado = false;
            test::onModal([&](QWidget *modal) {
                abre += double(relogio.nsecsElapsed()) / 1e6;
                auto *janela = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(modal);
                if (!janela) {
                    static_cast<QDialog *>(modal)->done(0);
                    return;
                }
                janela->Q_Item_Entrada->FieldByName(QStringLiteral("ICMS")).SetValue(aliquota);
                janela->Q_Item_Entrada->FieldByName(QStringLiteral("VALOR_ICMS_NFE")).SetValue(20 * aliquota / 100);
                // The clerk types while the windows finish drawing what "Modifica" changed.
                assenta();
                relogio.restart();
                janela->B_Grava->click();
                // A save refused leaves the window open: what was typed is dropped and the case reports it.
                if (janela->isVisible()) {
                    recusado = true;
                    janela->Q_Item_Entrada->Cancel();
                    janela->Q_Item_Entrada->CancelUpdates();
                    janela->close();
                }
            });
            relogio.start();
            d.b_modifica_item->click();
            assenta();
            grava = double(relogio.nsecsElapsed()) / 1e9;
            state.SetIterationTime(grava);
            if (!semDialogos(state))
                return;
            if (recusado) {
                state.SkipWithError("a janela do item não gravou");
                return;
            }
            const double gravada =
                escalar(c, QStringLiteral("SELECT ICMS FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = %1").arg(kItemAlterado)).toDouble();
            if (gravada != aliquota) {
                state.SkipWithError("o item não foi gravado");
                return;
            }
        }
        state.counters["abre_ms"] = abre / double(state.iterations());
    });
}

// The writes of that item save as plain statements in one transaction: the item's row with its new rate and
// value, the invoice's generated tax lines removed and written again from its items (one ICMS line per
// nature and rate, the lines of zero base and value left out, as the database's routine does).
void BM_GravaItemBruto(benchmark::State &state)
{
    db::Connection &c = *banco().connection;
    QSqlDatabase bd = c.qtDatabase();
    int vez = 0;
    for (auto _ : state) {
        const double aliquota = aliquotaDaVez(++vez);
        if (!bd.transaction()) {
            state.SkipWithError(bd.lastError().text().toUtf8().constData());
            return;
        }
        QSqlQuery q(bd);
        const bool ok =
            q.prepare(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET ICMS = ?, VALOR_ICMS_NFE = ? WHERE SEQUENCIAL_ITEM_ENTRADA = ?")) &&
            (q.addBindValue(aliquota), q.addBindValue(20 * aliquota / 100), q.addBindValue(kItemAlterado), q.exec()) &&
            q.exec(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1 AND COALESCE(ORIGEM, 'A') = 'A'").arg(kNotaGrande)) &&
            // Keys of their own range: the module draws its keys from the sequence.
            q.exec(QStringLiteral("INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO, "
                                  "CODIGO_TIPO_TRIBUTACAO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO, IMPOSTO_CALCULADO, "
                                  "REDUCAO_BASE_ICMS, ORIGEM) "
                                  "SELECT 900000000 + ROW_NUMBER() OVER (ORDER BY G.C, G.A), %1, 1, COALESCE(S.CODIGO_TIPO_TRIBUTACAO, 3), G.C, "
                                  "ROUND(G.B, 2), G.A, ROUND(G.V, 2), ROUND(G.V, 2), G.R, 'A' "
                                  "FROM (SELECT I.CODIGO_SITUACAO_TRIBUTARIA CI, I.CODIGO_NATUREZA_OPERACAO C, COALESCE(I.ICMS, 0) A, "
                                  "SUM(COALESCE(I.BASE_CALCULO_ICMS, 0)) B, SUM(COALESCE(I.VALOR_ICMS_NFE, 0)) V, MAX(COALESCE(I.REDUCAO_ICMS, 0)) R "
                                  "FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = %1 "
                                  "GROUP BY I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_NATUREZA_OPERACAO, COALESCE(I.ICMS, 0)) G "
                                  "LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA S ON S.CODIGO_SITUACAO_TRIBUTARIA = G.CI "
                                  "WHERE G.B <> 0 OR G.V <> 0")
                       .arg(kNotaGrande));
        if (!ok) {
            const QString erro = q.lastError().text();
            bd.rollback();
            state.SkipWithError(erro.toUtf8().constData());
            return;
        }
        if (!bd.commit()) {
            state.SkipWithError(bd.lastError().text().toUtf8().constData());
            return;
        }
    }
    // The lines as the module makes them, for the next case.
    raw(c, QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA > 900000000"));
}

// Each iteration times the close (with `reabre`, the reopen) and runs the other action untimed, to bring the
// invoice back: `acao(fecha, medida)` closes or reopens, told whether it is the timed one; false ends the case.
template <class Acao>
void alternaFechaEReabre(benchmark::State &state, bool reabre, Acao &&acao)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (reabre && !acao(true, false))
            return;
        state.ResumeTiming();
        if (!acao(!reabre, true))
            return;
        state.PauseTiming();
        if (!reabre && !acao(false, false))
            return;
        state.ResumeTiming();
    }
}

// "Fechar Nota" (or, with `reabre`, "Reabrir Nota") of the imported 500-item invoice in the detail window,
// timed from the click to the window showing the invoice as the action left it; the other action brings the
// invoice back between iterations, not timed.
void fechaOuReabre(benchmark::State &state, bool reabre)
{
    db::Connection &c = *banco().connection;
    const QString situacao = QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(kNotaFechar);
    naDetalhe(kNotaFechar, [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo &d) {
        const auto acao = [&](const char *esperada) {
            d.b_conferir_nota->click();
            if (!semDialogos(state))
                return false;
            if (escalar(c, situacao).toString() != QLatin1String(esperada)) {
                state.SkipWithError(esperada[0] == 'F' ? "a nota não foi fechada" : "a nota não foi reaberta");
                return false;
            }
            return true;
        };
        alternaFechaEReabre(state, reabre, [&](bool fecha, bool) { return acao(fecha ? "F" : "A"); });
    });
}

void BM_FechaNota500Itens(benchmark::State &state)
{
    fechaOuReabre(state, false);
}

void BM_ReabreNota500Itens(benchmark::State &state)
{
    fechaOuReabre(state, true);
}

void aoGravarNota(bool exclusao)
{
    if (entry_invoice::FechamentoNota *f = entry_invoice::fechamentoAtual())
        f->aoGravar(exclusao);
}

// The core's close (or reopen) of the same invoice that the window calls, over the invoice's record as the
// module reads it and saved through the record protocol, then the detail's items statement of the invoice
// read raw; the other action brings the invoice back between iterations, not timed.
void nucleoFechaOuReabre(benchmark::State &state, bool reabre)
{
    if (!g_moduloCarregado)
        carregaModulo();
    db::Connection &c = *banco().connection;
    dataset::Query nota;
    entry_invoice::PreparaNotaEntrada(nota, *new dataset::UpdateSQL(&nota), 1);
    nota.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(kNotaFechar);
    nota.Open();
    if (!nota.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), kNotaFechar)) {
        state.SkipWithError("a nota não foi lida");
        return;
    }
    dataset::Query itens;
    itens.SQL().SetText(entry_invoice::SQLItemEntrada());
    itens.ParamByName(QStringLiteral("sequencial_nota_entrada")).SetValue(double(kNotaFechar));
    const auto executa = [&](entry_invoice::AcaoNota acao) {
        entry_invoice::ContextoFechamento ctx;
        ctx.nota = &nota;
        ctx.grava = [&nota] { forms::gravaRegistro(nota, &aoGravarNota); };
        ctx.cnpjEmpresa = QStringLiteral("11222333000181");
        entry_invoice::FechamentoNota(std::move(ctx)).executa(acao);
    };
    const QString situacao = QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1").arg(kNotaFechar);
    const auto acao = [&](entry_invoice::AcaoNota a, bool lista) {
        executa(a);
        if (lista) {
            QSqlQuery r = bench::consultaBruta(c, itens);
            QString erro;
            if (bench::leTudo(r, &erro) != kItens) {
                state.SkipWithError(erro.isEmpty() ? "os itens não foram lidos" : erro.toUtf8().constData());
                return false;
            }
        }
        if (!semDialogos(state))
            return false;
        const bool fechou = a == entry_invoice::AcaoNota::Fechar;
        if (escalar(c, situacao).toString() != (fechou ? QLatin1String("F") : QLatin1String("A"))) {
            state.SkipWithError(fechou ? "a nota não foi fechada" : "a nota não foi reaberta");
            return false;
        }
        return true;
    };
    alternaFechaEReabre(state, reabre, [&](bool fecha, bool medida) {
        return acao(fecha ? entry_invoice::AcaoNota::Fechar : entry_invoice::AcaoNota::Reabrir, medida);
    });
}

void BM_FechamentoNucleoBruto(benchmark::State &state)
{
    nucleoFechaOuReabre(state, false);
}

void BM_ReaberturaNucleoBruta(benchmark::State &state)
{
    nucleoFechaOuReabre(state, true);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A window's paint is delivered at the next pass of the event loop, not after a few milliseconds: the
    // item save's time then holds the paints it causes.
    qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
    QApplication app(argc, argv);
    dialogos();
    banco() = test::freshDatabase();
    preenche(*banco().connection);
    benchmark::RegisterBenchmark("AbreListaNotas", BM_AbreListaNotas)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("ListaNotasBruta", BM_ListaNotasBruta)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("AbreDetalheNota500Itens", BM_AbreDetalheNota500Itens)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("ItensBrutos", BM_ItensBrutos)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("VoltaParaLista", BM_VoltaParaLista)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("NotaDaListaBruta", BM_NotaDaListaBruta)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("GravaItemNota500Itens", BM_GravaItemNota500Itens)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    benchmark::RegisterBenchmark("GravaItemBruto", BM_GravaItemBruto)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FechaNota500Itens", BM_FechaNota500Itens)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("FechamentoNucleoBruto", BM_FechamentoNucleoBruto)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("ReabreNota500Itens", BM_ReabreNota500Itens)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::RegisterBenchmark("ReaberturaNucleoBruta", BM_ReaberturaNucleoBruta)->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_moduloCarregado)
        descarregaModulo();
    banco() = {};
    return 0;
}
