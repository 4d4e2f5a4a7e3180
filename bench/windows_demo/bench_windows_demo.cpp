// Opening the windows a clerk opens on the demo plant, offscreen, on the database as the launcher makes it
// (schema, demo data, the loopback services): the entry-invoice list, an invoice's detail, an item, the
// supplier-XML import of the NF-e addressed to the plant, a payable title and a payment modality. Each run
// is timed from the user's action to the window being shown (a modal window: when it is the active modal
// one), the closing not counted. The backend is chosen like the suites' (KORVA_TEST_DB, KORVA_TEST_PG).
// Before the runs the windows are grabbed at 1366 x 768 into KORVA_CAPTURAS (default /tmp/shots).

#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "host/DemoServicos.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "standins/DemoData.h"
#include "tests/support/TestDatabase.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <memory>

using namespace korva;

namespace {

// What the captures and all the cases share: prepara fills it once, and main empties it by hand
// while the QApplication still exists.
struct Demo
{
    test::FreshDatabase db;
    QTemporaryDir pasta;
    std::unique_ptr<host::DemoServicos> servicos;
    std::unique_ptr<core::DialogScript> dialogos;
    // Not owned here: the window the module's export made, kept because BM_Lista replaces the
    // module's global pointer.
    entry_invoice::TF_Nota_Entrada_Novo *lista = nullptr;
    int titulo = 0;   // a title of an open invoice
    QString chaveNFe; // the NF-e addressed to the plant
};

Demo &demo()
{
    // Built on the first call, which is in prepara, after the QApplication; destroyed only after
    // main returns.
    static Demo d;
    return d;
}

// Runs `passo` on the modal window of type T once it is the active modal one.
template<class T>
void quandoModal(std::function<void(T *)> passo)
{
    // Polls with zero timers, which also run inside the nested event loop of a modal window. Call
    // it before the action that opens the window, since that action does not return until the
    // window closes. After 20000 looks it gives up without running `passo`.
    auto tentativas = std::make_shared<int>(0);
    auto espera = std::make_shared<std::function<void()>>();
    *espera = [passo, tentativas, espera] {
        // No modal window, or one of another type on top, gives null here and counts as one more
        // try.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            passo(w);
            *espera = nullptr;
        } else if (++*tentativas < 20000)
            QTimer::singleShot(0, *espera);
        else
            *espera = nullptr;
    };
    // Each timer holds its own copy of the function, so clearing `*espera` does not destroy the
    // one running. The clearing is needed because the function holds a shared pointer to itself
    // and would otherwise never be freed.
    QTimer::singleShot(0, *espera);
}

// For a dialog, done(0) ends its modal loop with the rejected result; any other widget is just
// closed.
void fecha(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w))
        d->done(0);
    else
        w->close();
}

// Brings the module up in dependency order: dialog script, database, services, host folder and
// company, then the module itself, its connection and its list window. It ends with the list on
// invoice 20931, the current record that the detail and item cases open.
void prepara()
{
    Demo &d = demo();
    // Installed first so that dialogs raised by the later steps are already scripted; their texts
    // go to stderr.
    d.dialogos = std::make_unique<core::DialogScript>([](const QString &t) { std::fprintf(stderr, "diálogo: %s\n", t.toUtf8().constData()); });
    d.db = test::freshDatabase(true);
    db::Connection &c = *d.db.connection;
    d.servicos = std::make_unique<host::DemoServicos>();
    QString erro;
    // A failed start is only printed and the preparation goes on.
    if (!d.servicos->inicia(c, d.pasta.path(), 0, &erro))
        std::fprintf(stderr, "%s\n", erro.toUtf8().constData());
    // The same folder the services were started with.
    core::ModuleSettings::setHostFolder(d.pasta.path());
    c.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"), db::Params{{QStringLiteral("empresa"), 1.0}});
    shell::load();
    ::DBSync(nullptr, &c, nullptr);
    ::Ex_F_Nota_Entrada_Novo(nullptr, false);
    d.lista = entry_invoice::F_Nota_Entrada_Novo;
    // The period comes from the database's clock and runs from 15 days before to the day after; on
    // the 20th, from the 5th to the 21st. Both pairs of date fields get it.
    const QDate hoje = c.serverDateTime().date();
    for (QCheckBox *caixa : {d.lista->CkbAbertas, d.lista->CkbAdvertencia, d.lista->CkbDivergentes, d.lista->CkbCanceladas, d.lista->CkbDenegadas,
                             d.lista->CkbFechadas})
        caixa->setChecked(true);
    d.lista->DataInicialEd->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    d.lista->DataFinalEd->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    d.lista->cxDataInicial->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
    d.lista->cxDataFinal->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    d.lista->btnLocalizaClick();
    // A title of the packaging supplier's open invoice.
    const qint64 nota = c.scalar(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE NOTA_ENTRADA = 20931")).toLongLong();
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = :N"), db::Params{{QStringLiteral("N"), nota}});
    // An invoice may have several titles; the lowest key makes the choice repeatable. With no
    // title the null converts to 0.
    d.titulo = c.scalar(QStringLiteral("SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N"),
                        db::Params{{QStringLiteral("N"), nota}})
                   .toInt();
    // The loop does not stop at a match, so the last NF-e in the list is the one kept.
    for (const standins::DemoDocument &doc : standins::demoAddressedDocuments(c))
        if (doc.especie == QLatin1String("NFE"))
            d.chaveNFe = doc.chave;
    // Searched again because the update above changed the invoice's situation after the first
    // search.
    d.lista->btnLocalizaClick();
    d.lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), 20931);
}

void captura(QWidget *w, const QString &nome)
{
    const QString pasta = qEnvironmentVariableIsEmpty("KORVA_CAPTURAS") ? QStringLiteral("/tmp/shots") : qEnvironmentVariable("KORVA_CAPTURAS");
    QDir().mkpath(pasta);
    w->resize(1366, 768);
    // Lets the resize and the layout it causes take effect before the grab.
    QApplication::processEvents();
    w->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png")));
}

// The import window over the demo NF-e, as the tab opens it (without the tax authority's consultation), for
// category 2 on today's date.
std::unique_ptr<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> janelaImportacao()
{
    Demo &d = demo();
    std::unique_ptr<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> j(xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::create());
    // The model needs its company, key, kind and XML before ExecutaWS and the loading steps below,
    // which work from it.
    auto &m = j->Modelo;
    m.CodigoEmpresa = 1;
    m.UfEmpresa = QStringLiteral("MS");
    m.nChaveAcesso = d.chaveNFe;
    m.nEspecie = QStringLiteral("NFE");
    for (const standins::DemoDocument &doc : standins::demoAddressedDocuments(*d.db.connection))
        if (doc.chave == d.chaveNFe)
            m.SetXML(doc.xml);
    j->ExecutaWS(m.nEspecie);
    j->HabilitaDesabilitaImpostoEntradaAutomatico();
    j->CarregaDadosNotaFiscal();
    // Shown without a modal loop, so the call returns and the caller owns the window; destroying
    // the pointer closes it.
    j->show();
    QApplication::processEvents();
    return j;
}

// Opens the detail window on the list's current invoice and runs `dentro` in it.
void naDetalhe(const std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo *)> &dentro)
{
    // The step is armed first, then Change opens the window. `dentro` is copied into the step, and
    // done(0) after it lets B_AlteraClick return.
    quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>([dentro](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *w) {
        dentro(w);
        w->done(0);
    });
    demo().lista->B_AlteraClick();
}

// Opens the payables detail window of the open invoice's title and runs `dentro` in it.
void noTitulo(const std::function<void(payables::TF_Titulo_Pagar_Detalhe *)> &dentro)
{
    // A fresh payables window for each call, reduced to the one title; it is never shown itself
    // and goes away when the function returns.
    std::unique_ptr<payables::TF_Titulo_Pagar> contas(payables::TF_Titulo_Pagar::create());
    payables::PreparaTituloPagar(*contas->Q_TituloPagar, double(demo().titulo));
    contas->Q_TituloPagar->Open();
    quandoModal<payables::TF_Titulo_Pagar_Detalhe>([dentro](payables::TF_Titulo_Pagar_Detalhe *w) {
        dentro(w);
        // Cancels an edit the window opened in or `dentro` left pending, so that it closes with
        // nothing to save.
        if (w->MainTable->State() != dataset::dsBrowse)
            w->MainTable->Cancel();
        fecha(w);
    });
    contas->B_AlteraClick();
}

// Visits each window once before the timed runs. The list is searched again after each change of
// tab, and its current invoice is set again before the detail window is opened from it.
void capturas()
{
    Demo &d = demo();
    d.lista->show();
    d.lista->pgPrincipal->setCurrentWidget(d.lista->tsNotasEntrada);
    captura(d.lista, QStringLiteral("lista"));
    d.lista->pgPrincipal->setCurrentWidget(d.lista->tsImportacaoXML);
    d.lista->btnLocalizaClick();
    captura(d.lista, QStringLiteral("lista-importacao-xml"));
    d.lista->pgPrincipal->setCurrentWidget(d.lista->tsNotasEntrada);
    d.lista->btnLocalizaClick();
    d.lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), 20931);
    naDetalhe([](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *w) {
        captura(w, QStringLiteral("detalhe"));
        w->PageControl1->setCurrentWidget(w->TabSheetItens);
        // Armed from inside the detail window: while the item window is open it is the active
        // modal one, and once closed the detail window is active again and can be finished by
        // naDetalhe.
        quandoModal<items::TF_Nota_Entrada_Detalhe_Item_Novo>([](items::TF_Nota_Entrada_Detalhe_Item_Novo *item) {
            captura(item, QStringLiteral("item"));
            if (item->MainTable && item->MainTable->State() != dataset::dsBrowse)
                item->MainTable->Cancel();
            fecha(item);
        });
        w->b_modifica_itemClick();
    });
    {
        // The block destroys the import window before the title's window is opened.
        auto j = janelaImportacao();
        j->edt_Data->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        j->edt_CategoriaEntrada->setText(QStringLiteral("2"));
        // Setting the text in code does not move the focus, so the field's exit handler is called
        // by hand.
        j->edt_CategoriaEntradaExit();
        captura(j.get(), QStringLiteral("importacao"));
    }
    noTitulo([](payables::TF_Titulo_Pagar_Detalhe *w) {
        captura(w, QStringLiteral("titulo"));
        w->PageControl1->setCurrentWidget(w->tsModalidade);
        // Same nesting as for the item: the modality window is awaited first, then opened by the
        // button of the title's window.
        quandoModal<payables::TF_Titulo_Pagar_Detalhe_Modalidade>([](payables::TF_Titulo_Pagar_Detalhe_Modalidade *m) {
            captura(m, QStringLiteral("modalidade"));
            if (m->MainTable->State() != dataset::dsBrowse)
                m->MainTable->Cancel();
            fecha(m);
        });
        w->SpeedButton1->click();
    });
}

// The list: the main export creates, fills and shows a new list window.
void BM_Lista(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        // Inside the timed span, so that the events posted by showing the window, its painting
        // among them, are counted.
        QApplication::processEvents();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        entry_invoice::TF_Nota_Entrada_Novo *nova = entry_invoice::F_Nota_Entrada_Novo;
        nova->hide();
    }
    // Every iteration left its own window in the module's global pointer; the prepared one is put
    // back for what runs later.
    entry_invoice::F_Nota_Entrada_Novo = demo().lista;
}

// A modal window opened by `abre`, timed until it is the active modal one; `fechaJanela` closes it.
template<class T>
double tempoAteModal(const std::function<void()> &abre)
{
    QElapsedTimer t;
    double segundos = 0;
    // Capturing by reference works because `abre` returns only after the modal window has closed,
    // so the locals are still alive and `segundos` is set by then. The clock is read before the
    // cancel and the close, which keeps both out of the result: 35,000,000 ns gives 0.035 s.
    quandoModal<T>([&](T *w) {
        segundos = double(t.nsecsElapsed()) / 1e9;
        if (w->MainTable && w->MainTable->State() != dataset::dsBrowse)
            w->MainTable->Cancel();
        fecha(w);
    });
    // Started after the step is armed, right before the action.
    t.start();
    abre();
    return segundos;
}

// Opens the list's current invoice each time; nothing here moves the list, so all iterations show
// the same one.
void BM_Detalhe(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(tempoAteModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>([] { demo().lista->B_AlteraClick(); }));
}

// The detail window is opened again for each iteration but only the item window is timed; `s`
// carries the time out of the nested step.
void BM_Item(benchmark::State &state)
{
    for (auto _ : state) {
        double s = 0;
        naDetalhe([&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *w) {
            s = tempoAteModal<items::TF_Nota_Entrada_Detalhe_Item_Novo>([w] { w->b_modifica_itemClick(); });
        });
        state.SetIterationTime(s);
    }
}

// The time includes reading the demo documents and loading the XML, as janelaImportacao does both.
// The window is destroyed at the end of the iteration, after its time was taken.
void BM_Importacao(benchmark::State &state)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        auto j = janelaImportacao();
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

// The payables window and its query are opened once, outside the loop, so only the title's detail
// window is timed.
void BM_Titulo(benchmark::State &state)
{
    std::unique_ptr<payables::TF_Titulo_Pagar> contas(payables::TF_Titulo_Pagar::create());
    payables::PreparaTituloPagar(*contas->Q_TituloPagar, double(demo().titulo));
    contas->Q_TituloPagar->Open();
    for (auto _ : state)
        state.SetIterationTime(tempoAteModal<payables::TF_Titulo_Pagar_Detalhe>([&] { contas->B_AlteraClick(); }));
}

void BM_Modalidade(benchmark::State &state)
{
    for (auto _ : state) {
        double s = 0;
        noTitulo([&](payables::TF_Titulo_Pagar_Detalhe *w) {
            // The tab is switched before the clock starts.
            w->PageControl1->setCurrentWidget(w->tsModalidade);
            s = tempoAteModal<payables::TF_Titulo_Pagar_Detalhe_Modalidade>([w] { w->SpeedButton1->click(); });
        });
        state.SetIterationTime(s);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Takes the benchmark's own flags out of argv.
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("backend", test::testBackendName());
    // The cases rely on this state, and the captures have already opened every window once, so
    // first-use costs fall outside the runs.
    prepara();
    capturas();
    // Manual time makes the library use the value each case sets instead of its own clock; the
    // count is fixed at 8 because every iteration opens real windows.
    for (const auto &[nome, fn] : {std::pair{"AbreLista", &BM_Lista}, {"AbreDetalhe", &BM_Detalhe}, {"AbreItem", &BM_Item},
                                   {"AbreImportacao", &BM_Importacao}, {"AbreTitulo", &BM_Titulo}, {"AbreModalidade", &BM_Modalidade}})
        benchmark::RegisterBenchmark(nome, fn)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ::LibExit();
    shell::unload();
    core::ModuleSettings::setHostFolder(QString());
    // Released only after the module is unloaded, so its shutdown still finds the dialog script,
    // the services and the connection. The services go before the database whose connection they
    // were started with.
    demo().dialogos.reset();
    demo().servicos.reset();
    demo().db = {};
    return 0;
}
