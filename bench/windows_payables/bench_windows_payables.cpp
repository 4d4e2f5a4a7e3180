// Opening the payable-title windows as the entry invoice opens them, on demo-like data (a supplier with 300
// titles, the title with its payment instructions, distribution lines, occurrences and payments), offscreen,
// on SQLite and (with KORVA_TEST_PG set) on PostgreSQL:
// - the title's detail: the list window created for the action, the title read and the detail window shown
//   through the list's change action, then closed (what the clerk waits for after "Modifica");
// - the payment-modality editor: shown on a stored instruction from an open detail window, then closed.
// Each should stay under 0.5 s.
#include "bench/support/BenchDatabase.h"
#include "globals/U_Datamodule_Library.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDateTime>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

using namespace korva;

namespace {

// Title the benchmarks open; it must lie within 1 to kTitulos, because the seeded instructions,
// distribution lines and entry note hang on this key.
constexpr int kTitulo = 1;
constexpr int kTitulos = 300;

// Rows refer to each other by literal keys: the titles to company 1, supplier 701 and species 1,
// the instructions to barcode type 92. Changing a key here means changing each row that repeats
// it.
void seed(db::Connection &c)
{
    const auto sql = [&c](const char *texto, const db::Params &p = {}) { c.execute(QString::fromUtf8(texto), p); };
    // The row is inserted only into an empty table; the UPDATE below then sets both values whether
    // the row is new or was already there.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        sql("INSERT INTO KORVA.CONFIG_KORVA (MOEDA_NACIONAL) VALUES (1)");
    sql("UPDATE KORVA.CONFIG_KORVA SET MOEDA_NACIONAL = 1, APROVACAO_PAGAMENTO = 0");
    sql("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CODIGO_INDICE, CGC, TIPO_PESSOA) VALUES (1, 'Frigorífico Serra Azul', 1, '11222333000181', 'J')");
    c.execute(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"), {{QStringLiteral("U"), c.user().toUpper()}});
    sql("INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE, DESCRICAO, OBRIGATORIO_RATEIO_CUSTO_PAGAR, NECESSITA_APROVACAO) "
        "VALUES (1, 'DUP', 'Duplicata', 0, 1)");
    // The login is stored in three forms: upper case in the company permission, lower case with a
    // space on each side here, and unchanged in FUNCIONARIO. A plain equality on the login
    // therefore cannot match all three rows.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) VALUES (1, :U)"),
              {{QStringLiteral("U"), QString(QStringLiteral(" ") + c.user().toLower() + QStringLiteral(" "))}});
    sql("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, ATIVA) VALUES (9001, 1)");
    sql("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, SITUACAO, ID_ENTIDADE, CGC, TIPO_PESSOA, CODIGO_BANCO, CODIGO_AGENCIA, "
        "CONTA_CORRENTE_FORNECEDOR) VALUES (701, 'Curtume Vale Verde Ltda', 'A', 9001, '04252011000110', 'J', 341, 57, 12345)");
    sql("INSERT INTO KORVA_FIN.PARAMETROS (ID_PARAMETRO, CODIGO_EMPRESA, DIAS_VENCIMENTO_FUTURO_PAGAR) VALUES (1, 1, 30)");
    c.execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, VISUALIZAR_TITULO_PAGAR, ALTERAR_DISTRIBUICAO) "
                             "VALUES (1, 'Clerk', :U, 1, 1)"),
              {{QStringLiteral("U"), c.user()}});
    // Banks 1, 341 and 237 carry the three payment instructions below, and 341 is also the
    // supplier's bank; no other seeded row refers to 33 or 756.
    sql("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR, REMESSA_PAGAMENTO_ELETRONICO) VALUES (1, 'Banco do Brasil', 'CNAB 240', 1), "
        "(33, 'Santander', 'CNAB 240', 1), (237, 'Bradesco', 'CNAB 240', 1), (341, 'Itaú', 'CNAB 240', 1), (756, 'Sicoob', 'CNAB 240', 1)");
    sql("INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) VALUES (92, 341, 'Boleto Itaú', 1)");
    // POSICAO plus TAMANHO gives where a field ends: the value starts at 10 with length 10 and so
    // ends at 19, and the next field starts at 20 and ends at 44.
    sql("INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO) "
        "VALUES (11, 92, 1, 'Banco', 'CODIGO_BANCO', 1, 3, 0), (12, 92, 2, 'Moeda', 'MOEDA', 4, 1, 0), (13, 92, 3, 'Valor', 'VALOR_DOCUMENTO', 10, 10, 0), "
        "(14, 92, 4, 'Campo Livre', 'CAMPO_LIVRE', 20, 25, 0)");
    sql("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO) VALUES (500, 1, 701, 4711, '1', 'A')");
    // One transaction spans the titles and their child rows, which spares a commit for each of the
    // 300 inserts.
    c.startTransaction();
    const QDateTime emissao(QDate(2026, 3, 13), QTime(0, 0));
    // Due dates fall 15 to 44 days after the issue date: t = 30 gives 28 March, t = 1 gives 29
    // March and t = 29 gives 26 April. Only title kTitulo is bound to entry note 500; the others
    // get a null.
    for (int t = 1; t <= kTitulos; ++t)
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, "
                                 "NUMERO_TITULO, VALOR, DATA_EMISSAO, DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, CODIGO_INDICE, SEQUENCIAL_ESPECIE_TITULO, "
                                 "ORIGEM, SITUACAO_APROVACAO, USUARIO_CRIACAO, MULTA, MORA_DIARIA, ABATIMENTO, DESCONTO, TIPO_DESCONTO, SEQUENCIAL_NOTA_ENTRADA) "
                                 "VALUES (:K, 1, 1, 701, :N, 1920, :E, :D, :D, 1, 1, 'M', 'N', :U, 0, 0, 0, 0, 'P', :S)"),
                  {{QStringLiteral("K"), t},
                   {QStringLiteral("N"), QStringLiteral("4711-%1").arg(t)},
                   {QStringLiteral("E"), emissao},
                   {QStringLiteral("D"), emissao.addDays(15 + t % 30)},
                   {QStringLiteral("U"), c.user()},
                   {QStringLiteral("S"), t == kTitulo ? QVariant(500) : QVariant()}});
    // The title's payment instructions, distribution lines and payments.
    for (int m = 1; m <= 3; ++m)
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                                 "MODALIDADE_PAGAMENTO, VALOR, CODIGO_BANCO_FORNECEDOR, ID_TIPO_CODBAR) VALUES (:I, :T, :B, '31', 640, 341, 92)"),
                  {{QStringLiteral("I"), m}, {QStringLiteral("T"), kTitulo}, {QStringLiteral("B"), m == 1 ? 1 : m == 2 ? 341 : 237}});
    // Five lines of 384 make the title's 1920, as do the three instructions of 640 above, so a
    // change to VALOR has to be carried into both splits.
    for (int l = 1; l <= 5; ++l)
        c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (:I, :T, 384)"),
                  {{QStringLiteral("I"), l}, {QStringLiteral("T"), kTitulo}});
    c.commit();
}

struct Ambiente
{
    // Borrowed from bench::backend and not deleted with this struct.
    bench::Backend *backend = nullptr;
    // Owned here, while globals::DataModule_Library points to the same object without owning it.
    std::unique_ptr<globals::TDataModule_Library> modulo;
};

// One environment per backend name, kept between benchmark runs so that the backend is requested
// with its seed once per name.
std::map<std::string, std::unique_ptr<Ambiente>> g_ambientes;

// Creates the entry on the first call for a name; every call then resets the session and installs
// a new data module. The benchmarks call it before creating any window and outside the timed loop.
Ambiente *ambiente(const char *nome)
{
    auto &a = g_ambientes[nome];
    if (!a) {
        a = std::make_unique<Ambiente>();
        a->backend = bench::backend(nome, seed);
    }
    db::Connection &c = *a->backend->db.connection;
    c.session().setEmpresa(1);
    // The fixed clock lies five days after the titles' issue date and ten before the earliest due
    // date, so the data does not age with the day of the run.
    c.session().setServerClockOverride(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    // The new module is built before the assignment destroys the previous one, so the global
    // pointer must be moved to it straight afterwards.
    a->modulo = std::make_unique<globals::TDataModule_Library>();
    globals::DataModule_Library = a->modulo.get();
    a->modulo->Database1->attach(&c);
    return a.get();
}

// Closes the next modal window once it is shown, its record's changes given up first (no question asked).
void fechaAoMostrar(dataset::DataSet *registro = nullptr)
{
    // A zero timer fires only when an event loop runs, here the modal window's own, so this must
    // be called before the call that shows the window. The dataset is captured as a raw pointer
    // and has to outlive the timer.
    QTimer::singleShot(0, [registro] {
        if (registro && registro->State() != dataset::dsBrowse)
            registro->Cancel();
        // With no modal window active the pointer is null and nothing is closed.
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
}

// Each iteration creates and destroys its own list window, so the measured time covers
// construction, the title's query, the detail window and the teardown.
void AbreDetalheTitulo(benchmark::State &state, const char *nome)
{
    if (!bench::available(state, nome))
        return;
    // Called for its side effects on the session and the global module; the returned pointer is
    // not needed.
    ambiente(nome);
    core::DialogScript dialogos;
    for (auto _ : state) {
        std::unique_ptr<payables::TF_Titulo_Pagar> janela(payables::TF_Titulo_Pagar::create());
        janela->F_Titulo_Pagar_Detalhe->flag = QStringLiteral("Modifica");
        payables::PreparaTituloPagar(*janela->Q_TituloPagar, kTitulo);
        janela->Q_TituloPagar->Open();
        fechaAoMostrar(janela->Q_TituloPagar);
        janela->B_AlteraClick();
    }
    state.SetItemsProcessed(state.iterations());
}

// The list window and the title are opened once before the loop, leaving only the row search, the
// editor's showing and closing, and the cancel in the measured time.
void AbreEditorModalidade(benchmark::State &state, const char *nome)
{
    if (!bench::available(state, nome))
        return;
    ambiente(nome);
    core::DialogScript dialogos;
    std::unique_ptr<payables::TF_Titulo_Pagar> janela(payables::TF_Titulo_Pagar::create());
    payables::TF_Titulo_Pagar_Detalhe *detalhe = janela->F_Titulo_Pagar_Detalhe;
    detalhe->AtivaOuDesativa = true;
    payables::PreparaTituloPagar(*janela->Q_TituloPagar, kTitulo);
    janela->Q_TituloPagar->Open();
    // The title stays in edit state through all iterations, since the timer and the loop cancel
    // only the instruction dataset.
    janela->Q_TituloPagar->Edit();
    dataset::Query &m = *detalhe->Q_Titulo_Modalidade;
    // Closed before its parameter changes, so that the Open below runs with this title's key.
    m.Close();
    m.ParamByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).SetValue(kTitulo);
    m.Open();
    int linha = 0;
    for (auto _ : state) {
        // Cycles through the seeded instruction keys: linha 0, 1, 2, 3 gives 1, 2, 3, 1, so
        // successive openings fall on different banks.
        m.Locate(QStringLiteral("ID_TITULO_PAGAR_MODALIDADE"), linha++ % 3 + 1);
        fechaAoMostrar(&m);
        detalhe->editorModalidade->AlteraRegistro(m);
        // Gives up an edit still pending after the editor returns, so the next Locate starts from
        // a browsing dataset.
        if (m.State() != dataset::dsBrowse)
            m.Cancel();
    }
    state.SetItemsProcessed(state.iterations());
}

// The editor created with its detail window (its part of opening a title).
void CriaEditorModalidade(benchmark::State &state, const char *nome)
{
    if (!bench::available(state, nome))
        return;
    ambiente(nome);
    // Built outside the loop, so its cost is not counted in the editor's.
    std::unique_ptr<payables::TF_Titulo_Pagar> janela(payables::TF_Titulo_Pagar::create());
    for (auto _ : state) {
        auto *editor = payables::TF_Titulo_Pagar_Detalhe_Modalidade::create(janela->F_Titulo_Pagar_Detalhe);
        benchmark::DoNotOptimize(editor);
        // Deleted in each iteration, so editors do not pile up on the detail window; the deletion
        // is part of the measured time.
        delete editor;
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin on construction. A non-empty
    // value from the environment is kept.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::registraPorBackend("AbreDetalheTitulo", AbreDetalheTitulo, benchmark::kMillisecond);
    bench::registraPorBackend("AbreEditorModalidade", AbreEditorModalidade, benchmark::kMillisecond);
    bench::registraPorBackend("CriaEditorModalidade", CriaEditorModalidade, benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Teardown runs against the order of setup: the global pointer first, then the modules, then
    // the databases whose connections the modules are attached to.
    globals::DataModule_Library = nullptr;
    g_ambientes.clear();
    bench::databases().clear();
    return 0;
}
