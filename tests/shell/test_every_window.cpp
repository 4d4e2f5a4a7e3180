// Every window and dialog of the module, opened offscreen on the demo database and checked for the layout
// faults a clerk would meet (empty or code-like captions, overlapping or cut controls, windows larger than
// the 1366 × 768 screen). Windows whose layout is still being reworked are listed as expected failures:
// they run, and report their faults as a skip until their row is turned on.
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "edoc_server/windows/U_eDoc.h"
#include "fiscal_services/windows/U_ExportacaoProdutosExpedidos.h"
#include "fiscal_services/windows/U_Inutilizacao_CTe.h"
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "fiscal_services/windows/U_eDocSetaChaveNFSe.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "edoc_manager/core/ClienteManager.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "platform/dataset/MemoryDataSet.h"
#include "entry_invoice/windows/U_HistoricoManifesto.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "entry_invoice/windows/U_Notas_Destinadas_Mde.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "fiscal_services/windows/U_MensagemNossoNumero.h"
#include "fiscal_services/windows/U_NFe.h"
#include "fiscal_services/windows/U_NFe_Msg.h"
#include "fiscal_services/windows/U_Rel_DivergenciaHomologacao.h"
#include "forms/bases/U_Consult_Form5.h"
#include "integrations/windows/U_IntegracaoMonitoramentoViagens.h"
#include "forms/bases/U_DetailGrid2.h"
#include "forms/bases/U_DetailGrid5.h"
#include "forms/bases/U_EntryGrid2.h"
#include "forms/bases/U_EntryGrid5.h"
#include "forms/bases/U_Global_Form.h"
#include "forms/bases/U_Global_Form5.h"
#include "forms/bases/U_Single_Form.h"
#include "forms/bases/U_Single_Form5.h"
#include "forms/dialogs/U_Erro.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "forms/dialogs/U_Notify.h"
#include "forms/dialogs/U_ProcessarContabilizacaoInconsistencia.h"
#include "forms/lookups/U_FiltroGlobal.h"
#include "forms/lookups/U_FiltroGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "forms/lookups/U_PesquisaGlobal5Report.h"
#include "forms/reports/U_Preview.h"
#include "forms/reports/U_Print_Form.h"
#include "forms/reports/U_Print_Form5.h"
#include "forms/reports/U_RelatorioExportar.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Consulta_Divergencia_Baixar.h"
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "items/windows/U_MsgRegraNaoLocalizada.h"
#include "items/windows/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "items/windows/U_Nota_Entrada_Frete_Novo.h"
#include "items/windows/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "payables/windows/U_Banco.h"
#include "payables/windows/U_Banco_Detalhe.h"
#include "payables/windows/U_Banco_Detalhe_Extrato_Bancario.h"
#include "payables/windows/U_Config_Boleto.h"
#include "payables/windows/U_Copia_Config_Boleto.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Ano.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Data.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Extenso.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Extenso2.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Nominal.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Valores.h"
#include "payables/windows/U_Detalhe_Banco_Cheque_Vencimento.h"
#include "payables/windows/U_GerarParcelasContasPagar.h"
#include "payables/windows/U_TipoCodBar.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_DataPagamento.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "payables/windows/U_Titulo_Pagar_Ocorrencia.h"
#include "payables/windows/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Query.h"
#include "platform/db/Database.h"
#include "tests/shell/ModuleFixture.h"
#include "tests/support/OnModal.h"
#include "fiscal_services/windows/U_ImprimeDocumento.h"
#include "fiscal_services/windows/U_LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_LayoutNotaFiscalDetalhe.h"
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
#include "fiscal_services/windows/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "tests/support/WindowCheck.h"
#include "xml_import/windows/U_Dados_XML_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace korva;

namespace {

// What a row's factory may use: the module loaded on the demo database, its list window and what the
// test made for the windows that need a parent window.
class EveryWindow;

// Filled by position in OpensWithoutLayoutFaults (`{*host, *this, {}, true, {}}`), so a field
// added or moved here must be added or moved there too. One lives for a single test. It is
// declared outside the call to faultsOf, so a window deleted in there goes before anything in
// `keep`.
struct Ambiente
{
    // Both references point into the running fixture: the connection is `*host`, whose owner is
    // the fixture's `db`. Neither is owned here.
    db::Connection &conn;
    EveryWindow &fixture;
    // Owns what it holds, so nothing put here may also be deleted by hand or be returned by a
    // factory that leaves `owned` true: it would be freed twice.
    std::vector<std::unique_ptr<QObject>> keep; // made for a window, freed after it
    // Speaks of the widget the factory returns, not of the objects in `keep`. faultsOf reads it
    // after the check and deletes the window when it is true.
    bool owned = true;                          // false: the module's own window, left to the module
    // Turns a null from the factory into a skip that carries this text. A null with this left
    // empty is a test failure.
    QString naoAberta;                          // why the factory made no window (it cannot be opened alone)
    template<class T>
    T *hold(T *object)
    {
        // Ownership passes to `keep` here. The pointer handed back stays good until the Ambiente
        // goes, which is after faultsOf has returned, so a window may go on using it for its whole
        // life.
        keep.emplace_back(object);
        return object;
    }
};

// Who is reworking a window's layout; empty: the window must be clean now.
constexpr const char *Pronta = "";

// A row fills either `cria` or `modal`. faultsOf looks at `modal` first and does not touch `cria`
// when it is set, which is why the look-up rows can give nullptr there. A row that leaves `modal`
// out gets an empty function from the default initialiser.
struct Janela
{
    // Used in four places: the test's name, the picture's file name, the fault messages and the
    // comparison with the class names found in the headers. It must therefore be spelled exactly
    // as the class is, be unique in the table, and hold nothing but letters, digits and
    // underscores, which GoogleTest demands of parameter names.
    const char *classe;
    // Its first character is read without a null check, so a row may not give nullptr here.
    const char *emObra; // Pronta, or who reworks it
    // Makes the window (owned by the caller); a look-up shows itself modally and is checked by `modal`.
    std::function<QWidget *(Ambiente &)> cria;
    // For a window that only shows modally: opens it; `check` runs while it is shown.
    std::function<void(Ambiente &, std::function<void(QWidget *)> check)> modal{};
};

// The look-up rows name columns by number: the row that sets DefaultField to 1 means RAZAO_SOCIAL,
// the first column. Reordering the SELECT changes which column those numbers point to. The quoted
// aliases keep their accents and capitals.
QString lookupSql()
{
    return QStringLiteral("SELECT RAZAO_SOCIAL \"Razão Social\", CODIGO_FORNECEDOR \"Código\", CGC \"CGC\" FROM KORVA_MAT.FORNECEDOR");
}

// Finds an entry invoice that exists instead of fixing a number, so the demo data may be
// renumbered: with invoices 12, 15 and 40 it gives 12. The query runs at every call, and the
// windows that receive this as a function call it when they need it.
items::NotaDialogo notaDemo(db::Connection &conn)
{
    items::NotaDialogo n;
    n.sequencial = conn.scalar(QStringLiteral("SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA")).toDouble();
    // Set to 1 whatever the invoice found, since the query does not read the company from its row.
    n.codigoEmpresa = 1;
    return n;
}

// The selected NF-e a manager hands its cancellation dialog: one invoice of an order with reader items.
dataset::DataSet *documentosCancelamento(Ambiente &a)
{
    // The cancellation dialogs receive a plain pointer, so the data set is held by the Ambiente.
    // It outlives the dialog, which faultsOf deletes first.
    auto *d = a.hold(new dataset::MemoryDataSet);
    // The order of these names is the order of the values in AppendRecord below, and there must be
    // as many of one as of the other: nine now.
    for (const char *campo : {"NUMERO_DOCUMENTO", "SEQUENCIAL_NOTA", "CODIGO_EMPRESA", "SEQUENCIAL_PEDIDO", "QTD_ITENS_LEITOR", "ID_RECEPCAO_PRODUTO",
                              "SEQUENCIAL_PEDIDO_DESTINO", "FINALIZADA_TRANFERENCIA_PEDIDO", "BOTAO_TRANFERENCIA_PEDIDO"})
        d->AddFieldDef(QString::fromLatin1(campo), dataset::ftInteger);
    // The fields are all defined by now, and the record is appended to the open data set. Keep the
    // three steps in this order.
    d->Open();
    // Read against the names above: NUMERO_DOCUMENTO is 77, the next four fields are 1,
    // ID_RECEPCAO_PRODUTO and SEQUENCIAL_PEDIDO_DESTINO are null, and the last two are 0.
    d->AppendRecord({77, 1, 1, 1, 1, QVariant(), QVariant(), 0, 0});
    return d;
}

// Gives a function that makes the window, not the window itself. The table is built before main
// runs, when there is no QApplication yet, and Qt cannot construct a widget without one.
template<class T>
std::function<QWidget *(Ambiente &)> simples()
{
    // T needs a constructor that accepts a single nullptr. The window has no parent and `owned`
    // stays true, so faultsOf deletes it.
    return [](Ambiente &) -> QWidget * { return new T(nullptr); };
}

// The payables' windows come from their lists, which own them: the list is freed after the check, with
// what it made.
payables::TF_Banco *banco(Ambiente &a, bool owned = false)
{
    // `owned` describes the window the row will return, not the list made here. With the default
    // the row returns the list or something the list owns, and faultsOf must leave it alone. The
    // cheque dialogs pass true: they are made with a null parent and just use the list's DS_Banco,
    // so faultsOf deletes the dialog while the list, and its data source, are still alive.
    a.owned = owned;
    auto *lista = payables::TF_Banco::create(nullptr);
    // The list is freed through `keep` in either case, so a row that returns the list itself must
    // not ask for `owned` to be true.
    a.keep.emplace_back(lista);
    return lista;
}

// Goes through banco(), which sets `owned` to false: what comes back belongs to the list.
payables::TF_Banco_Detalhe *bancoDetalhe(Ambiente &a)
{
    payables::TF_Banco *lista = banco(a);
    // Takes the detail the list already has and makes one, on the list's data source, when it has
    // none.
    return lista->F_Banco_Detalhe ? lista->F_Banco_Detalhe : payables::TF_Banco_Detalhe::create(lista, lista->DS_Banco);
}

// Third link of a chain: the row for TF_Config_Boleto makes the list, then its detail, then this
// window, and builds its own window on that. Each call starts with a new list, so call it once in
// a row.
payables::TF_TipoCodBar *tipoCodBar(Ambiente &a)
{
    payables::TF_Banco_Detalhe *detalhe = bancoDetalhe(a);
    return detalhe->F_TipoCodBar ? detalhe->F_TipoCodBar : payables::TF_TipoCodBar::create(detalhe);
}

// The same arrangement as banco(), without the choice: whatever a row builds on this list is left
// undeleted by faultsOf.
payables::TF_Titulo_Pagar *tituloPagar(Ambiente &a)
{
    a.owned = false;
    auto *lista = payables::TF_Titulo_Pagar::create(nullptr);
    a.keep.emplace_back(lista);
    return lista;
}

// The windows opened from a title are built on this one. `owned` is already false when it returns,
// which also covers TF_GerarParcelasContasPagar, made with `new` on top of this detail.
payables::TF_Titulo_Pagar_Detalhe *tituloDetalhe(Ambiente &a)
{
    payables::TF_Titulo_Pagar *lista = tituloPagar(a);
    return lista->F_Titulo_Pagar_Detalhe ? lista->F_Titulo_Pagar_Detalhe : payables::TF_Titulo_Pagar_Detalhe::create(lista, lista->DS_TituloPagar);
}

// GoogleTest makes a new fixture for each row, so each window meets a newly loaded module and its
// own database. The members below are public because the factories in the table, which are plain
// lambdas, reach them through Ambiente.
class EveryWindow : public test::ModuleFixture, public ::testing::WithParamInterface<Janela>
{
public:
    void SetUp() override
    {
        // The list of messages is shared by the tests of the process, so it is emptied before this
        // window can add to it.
        test::shownMessages().clear();
        dialogs = std::make_unique<korva::core::DialogScript>([](const QString &) {});
        // The database comes before the module is loaded, as the module is then given its
        // connection.
        db = test::freshDatabase(true);
        // A plain pointer into `db`: it is good as long as `db` is neither replaced nor freed.
        host = db.connection.get();
        shell::load();
        // Hands the demo connection to the loaded module. It has to stand before the list window
        // is opened, which works on the module's data.
        DBSync(nullptr, host, nullptr);
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        // A fatal check: GoogleTest does not run the test body when SetUp ends this way. detalhe()
        // follows this pointer without looking, so a null must stop the test here.
        ASSERT_NE(entry_invoice::F_Nota_Entrada_Novo, nullptr);
        // An error raised while a window opens is kept for the check instead of showing the error window.
        forms::ModuleApplication::instance().setOnException([this](std::exception_ptr e) {
            try {
                // An exception_ptr cannot be looked into directly. Throwing it again inside the
                // try is the way to reach its message.
                std::rethrow_exception(e);
            } catch (const std::exception &x) {
                erros << QString::fromUtf8(x.what());
            } catch (...) {
                // Reached by whatever is thrown that does not derive from std::exception. It has
                // no message to read, but it must still leave a line, or the window would count as
                // opened without error.
                erros << QStringLiteral("erro desconhecido");
            }
        });
    }

public:
    // Gathers the errors that reach the module's application handler. An exception that escapes
    // from the factory or from the show does not come here: the test body catches that one itself
    // and adds these lines to the same report afterwards.
    QStringList erros;

public:
    // The module's own window, opened by SetUp. A row that returns it must set `owned` to false.
    entry_invoice::TF_Nota_Entrada_Novo *lista() { return entry_invoice::F_Nota_Entrada_Novo; }
    // Belongs to the list, so the same holds for a row that returns it.
    entry_invoice::TF_Nota_Entrada_Detalhe_Novo *detalhe() { return lista()->DetalheNota; }
};

// Opens the window at its own size and gives its faults (one line each); nothing when it could not be
// opened (a failure is added then).
QStringList faultsOf(const Janela &j, Ambiente &a)
{
    // Filled by `check` through its reference. It stays empty when no window was seen, so every
    // path where that can happen has to report it in another way.
    QStringList faults;
    // Shared by the modal and the plain path so that both are judged alike. The folder for the
    // pictures must exist already, as QPixmap::save does not create one.
    auto check = [&](QWidget *w) {
        // Lets the pending show, resize and layout events run. Measured before them, the controls
        // could still be at places they do not keep.
        QApplication::processEvents();
        // The filter that follows looks for the name with its quotes and drops the whole line: a
        // fault on "PagFor" goes, while one on "PagFor 2" stays.
        faults = test::windowFaults(w);
        // The banks' own names of their services read like names from the code, but are the clerk's words.
        faults.removeIf([](const QString &f) { return f.contains(QLatin1String("\"PagFor\"")) || f.contains(QLatin1String("\"CitiBank\"")); });
        // KORVA_WINDOW_SHOTS=<folder> keeps a picture of each window, to look at.
        if (const QString shots = qEnvironmentVariable("KORVA_WINDOW_SHOTS"); !shots.isEmpty())
            w->grab().save(QDir(shots).filePath(QString::fromLatin1(j.classe) + QStringLiteral(".png")));
    };
    // Must come before `cria` is called: the look-up rows have an empty one, and calling an empty
    // std::function throws std::bad_function_call.
    if (j.modal) {
        // Counted through the pointer given to onModal, since the handler runs inside the row's
        // own call and has no result to give back.
        int seen = 0;
        // Set up before the row opens its window. A modal Open does not return while the dialog is
        // up, so anything written after `j.modal` would come too late to check or close it.
        test::onModal(
            [&](QWidget *w) {
                // Comes first, as a closed window is hidden and no longer has the layout the clerk
                // would see.
                check(w);
                // The row's call returns when its dialog has ended, so without this the test would
                // hang.
                w->close();
                // close() can be refused by the window's closeEvent. reject() ends the dialog's
                // event loop even then, and a window that is no QDialog has just the close.
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
            },
            &seen);
        // Blocks until the handler above has closed the window. `check` is passed too, but the
        // rows in the table leave that parameter unnamed, as the handler already calls it.
        j.modal(a, check);
        // Without this a look-up that returned before showing would give an empty list of faults
        // and pass as a good window.
        if (seen == 0)
            ADD_FAILURE() << j.classe << " did not show";
        return faults;
    }
    // A factory can throw. That goes up to the test body, which turns it into a fault line.
    QWidget *w = j.cria(a);
    if (!w) {
        // The two kinds of null part here: with a reason given, the test body skips the row, and
        // without one the row fails.
        if (a.naoAberta.isEmpty())
            ADD_FAILURE() << j.classe << " could not be made";
        return faults;
    }
    // Only the layout is looked at: a modal dialog is shown as a plain window.
    w->setWindowModality(Qt::NonModal);
    // Runs the window's own show code, where several of the windows read their records. What they
    // need must have been set by the factory.
    w->show();
    check(w);
    // Done for the module's own windows as well, which stay alive after the check and should not
    // be left on the screen.
    w->hide();
    // A window owned by a list or by the module would be freed a second time by its owner if it
    // were deleted here. The delete happens before `keep` is freed, so the window can use its held
    // data down to its destructor.
    if (a.owned)
        delete w;
    return faults;
}

// To add a window, write a row whose text is the exact class name, or NamesEveryWindowClass fails.
// Use simples<T>() when the window opens with no data, and a lambda when it needs a parent, a
// connection or a record. Rows must not do any work while the table is being built, because it is
// a static object.
const Janela kJanelas[] = {
    // ------------------------------------------------------------ window bases and shared dialogs
    {"TF_Global_Form", Pronta, simples<forms::TF_Global_Form>()},
    {"TF_Global_Form5", Pronta, simples<forms::TF_Global_Form5>()},
    {"TF_Single_Form", Pronta, simples<forms::TF_Single_Form>()},
    {"TF_Single_Form5", Pronta, simples<forms::TF_Single_Form5>()},
    {"TF_Consult_Form5", Pronta, simples<forms::TF_Consult_Form5>()},
    {"TF_EntryGrid2", Pronta, simples<forms::TF_EntryGrid2>()},
    {"TF_EntryGrid5", Pronta,
     [](Ambiente &) -> QWidget * {
         // The SQL is put in before the window is returned, because faultsOf shows it straight
         // away.
         auto *w = new forms::TF_EntryGrid5(nullptr);
         // The base opens the list its subclass gives it.
         w->MainTable->SQL().SetText(QStringLiteral("SELECT CODIGO_FORNECEDOR, RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR"));
         return w;
     }},
    {"TF_DetailGrid2", Pronta, simples<forms::TF_DetailGrid2>()},
    {"TF_DetailGrid5", Pronta, simples<forms::TF_DetailGrid5>()},
    {"TF_Erro", Pronta, simples<forms::TF_Erro>()},
    {"TF_Login_Confirmacao", Pronta, simples<forms::TF_Login_Confirmacao>()},
    {"TF_Notify", Pronta, simples<forms::TF_Notify>()},
    {"TF_ProcessarContabilizacaoInconsistencia", Pronta, simples<forms::TF_ProcessarContabilizacaoInconsistencia>()},
    {"TF_FiltroGlobal", Pronta, simples<forms::TF_FiltroGlobal>()},
    {"TF_FiltroGlobal2", Pronta, simples<forms::TF_FiltroGlobal2>()},
    {"TF_Preview", Pronta, simples<forms::TF_Preview>()},
    {"TF_Print_Form", Pronta, simples<forms::TF_Print_Form>()},
    {"TF_Print_Form5", Pronta, simples<forms::TF_Print_Form5>()},
    {"TF_RelatorioExportar", Pronta, simples<forms::TF_RelatorioExportar>()},
    {"TF_PesquisaGlobal", Pronta, nullptr,
     [](Ambiente &a, std::function<void(QWidget *)>) {
         // The dialog can live on the stack: Open returns after the onModal handler has closed it,
         // and the destructor runs as the lambda ends. No entry in `keep` is needed.
         forms::TF_PesquisaGlobal d;
         // This look-up takes its statement through its Query before opening, where
         // TF_PesquisaGlobal2 and TF_PesquisaGlobal5 take it as the first argument of Open.
         d.Query->SQL().SetText(lookupSql());
         d.Open();
     }},
    {"TF_PesquisaGlobal2", Pronta, nullptr,
     [](Ambiente &, std::function<void(QWidget *)>) {
         forms::TF_PesquisaGlobal2 d;
         d.Open(lookupSql(), 2, 1, 1, forms::pgWordSearch);
     }},
    {"TF_PesquisaGlobal5", Pronta, nullptr,
     [](Ambiente &, std::function<void(QWidget *)>) {
         forms::TF_PesquisaGlobal5 d;
         d.Open(lookupSql(), 2, 1, 1, forms::pgWordSearch);
     }},
    {"TF_PesquisaGlobal5Report", Pronta, nullptr,
     [](Ambiente &, std::function<void(QWidget *)>) {
         forms::TF_PesquisaGlobal5Report d;
         // Open takes no arguments here, so the parameters have to be complete before it is
         // called.
         d.parametrosPesquisa.Sql = lookupSql();
         d.parametrosPesquisa.DefaultField = 1; // the name: the first search compares texts
         d.Open();
     }},
    // ------------------------------------------------------------ the detail window's small dialogs
    {"TF_Consulta_Divergencia_Baixar", Pronta, simples<items::TF_Consulta_Divergencia_Baixar>()},
    {"TF_Consulta_Divergencia_Detalhe_Novo", Pronta, simples<items::TF_Consulta_Divergencia_Detalhe_Novo>()},
    {"TF_MsgRegraNaoLocalizada", Pronta, simples<items::TF_MsgRegraNaoLocalizada>()},
    {"TF_Nota_Entrada_Detalhe_Custo_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The window is given a function that fetches the invoice, not the invoice. `&c = a.conn`
         // binds to the connection object itself, which the fixture keeps alive for longer than
         // the window.
         return new items::TF_Nota_Entrada_Detalhe_Custo_Novo([&c = a.conn] { return notaDemo(c); });
     }},
    {"TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         return new items::TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo([&c = a.conn] { return notaDemo(c); });
     }},
    {"TF_Nota_Entrada_Frete_Novo", Pronta,
     [](Ambiente &a) -> QWidget * { return new items::TF_Nota_Entrada_Frete_Novo([&c = a.conn] { return notaDemo(c); }); }},
    {"TF_Nota_Entrada_Detalhe_Ordem_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         items::ServicosOrdemNota s;
         // Of the services this window can be given, just this one is filled. The check shows the
         // window and presses nothing, so the others keep their defaults.
         s.nota = [&c = a.conn] { return notaDemo(c); };
         return new items::TF_Nota_Entrada_Detalhe_Ordem_Novo(std::move(s));
     }},
    {"TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo", Pronta,
     [](Ambiente &) -> QWidget * { return new items::TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(items::ServicosOutraTributacao{}); }},
    {"TF_Nota_Entrada_Detalhe_Tributacao_Novo", Pronta,
     [](Ambiente &) -> QWidget * { return new items::TF_Nota_Entrada_Detalhe_Tributacao_Novo(items::ServicosTributacaoNota{}); }},
    {"TF_Nota_Entrada_Detalhe_Titulo_Adiantamento", Pronta,
     [](Ambiente &) -> QWidget * {
         auto *w = new items::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento();
         w->Q_Titulo_Adiantamento->Open(); // the detail window opens the list before showing it
         return w;
     }},
    {"TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         items::NotaReferenciadora n;
         // Takes the number alone from notaDemo(); the company set there is not carried over.
         n.sequencial = notaDemo(a.conn).sequencial;
         n.tipoDocumentos = QStringLiteral("NE");
         return new items::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(a.conn, n);
     }},
    {"TF_Nota_Entrada_Detalhe_Anexos_Novo", Pronta,
     [](Ambiente &) -> QWidget * { return new items::TF_Nota_Entrada_Detalhe_Anexos_Novo(db::Database::byName(QStringLiteral("Data_Base"))); }},
    {"TF_Nota_Entrada_Detalhe_Titulos_Compensacao", Pronta,
     [](Ambiente &a) -> QWidget * { return new items::TF_Nota_Entrada_Detalhe_Titulos_Compensacao(a.conn); }},
    {"TF_Nota_Entrada_Impressao", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The window is deleted after the check, but the query it works on is the module's list
         // query, passed by reference and left to the module.
         return new items::TF_Nota_Entrada_Impressao(*a.fixture.lista()->Q_Nota_Entrada, QStringLiteral("METODO_B"));
     }},
    {"TF_Rel_Nota_Entrada_Unica", Pronta,
     [](Ambiente &a) -> QWidget * { return new items::TF_Rel_Nota_Entrada_Unica(a.conn, int(notaDemo(a.conn).sequencial)); }},
    {"TF_Nota_Entrada_Detalhe_Documentos_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // Unlike the row for the referenced documents, this one leaves tipoDocumentos at its
         // default.
         items::NotaReferenciadora n;
         n.sequencial = notaDemo(a.conn).sequencial;
         return new items::TF_Nota_Entrada_Detalhe_Documentos_Novo(a.conn, n);
     }},
    // ------------------------------------------------------------ the item window and its dialogs
    {"TF_Nota_Entrada_Detalhe_Item_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // Its show reads the item the detail window hands over: it opens only through the detail window.
         a.naoAberta = QStringLiteral("abre só pelo detalhe da nota, sobre um item (NovoRegistro/AlteraRegistro)");
         // Null together with a reason means skipped, not failed. The row itself must stay,
         // because its name is what tells NamesEveryWindowClass that the class is known.
         return nullptr;
     }},
    {"TF_Nota_Entrada_Detalhe_Item_Despesa_Novo", Pronta,
     [](Ambiente &a) -> QWidget * { return new items::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(a.conn, {1, 1, 1, QStringLiteral("1"), 1}); }},
    {"TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo", Pronta,
     simples<items::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo>()},
    {"TF_Nota_Entrada_Detalhe_Item_Processos", Pronta,
     [](Ambiente &) -> QWidget * { return new items::TF_Nota_Entrada_Detalhe_Item_Processos(nullptr, 1, QStringLiteral("P"), 1); }},
    {"TF_Nota_Entrada_Detalhe_Item_RegrasImposto", Pronta, simples<items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto>()},
    {"TF_NotaEntradaDetalheItemAdicao_Novo", Pronta, simples<items::TF_NotaEntradaDetalheItemAdicao_Novo>()},
    // ------------------------------------------------------------ entry invoices
    {"TF_Nota_Entrada_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The list was opened by SetUp and the module still points to it, so the check may show
         // and hide it but not delete it.
         a.owned = false;
         return a.fixture.lista();
     }},
    {"TF_Nota_Entrada_Detalhe_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // Set before the return for the same reason: the detail is a member of the list, not a
         // window made for this row.
         a.owned = false;
         return a.fixture.detalhe();
     }},
    {"TF_Nota_Entrada_Detalhe_OC_Novo", Pronta, simples<entry_invoice::TF_Nota_Entrada_Detalhe_OC_Novo>()},
    {"TF_Nota_Entrada_ExportarXml", Pronta, simples<entry_invoice::TF_Nota_Entrada_ExportarXml>()},
    {"TF_Notas_Destinadas_Mde", Pronta, simples<entry_invoice::TF_Notas_Destinadas_Mde>()},
    {"TF_HistoricoManifesto", Pronta, simples<entry_invoice::TF_HistoricoManifesto>()},
    // ------------------------------------------------------------ fiscal services
    {"TF_eDocImpressaoBoleto", Pronta, simples<fiscal_services::TF_eDocImpressaoBoleto>()},
    {"TF_MensagemNossoNumero", Pronta, simples<fiscal_services::TF_MensagemNossoNumero>()},
    {"TF_Rel_DivergenciaHomologacao", Pronta, simples<fiscal_services::TF_Rel_DivergenciaHomologacao>()},
    {"TF_NFe", Pronta, simples<fiscal_services::TF_NFe>()},
    {"TF_NFe_Msg", Pronta, simples<fiscal_services::TF_NFe_Msg>()},
    {"TF_Rel_Nota_Avulsa_Certificado_Inspecao", Pronta, simples<fiscal_services::TF_Rel_Nota_Avulsa_Certificado_Inspecao>()},
    // ------------------------------------------------------------ outside services
    {"TF_IntegracaoMonitoramentoViagens", Pronta, simples<integrations::TF_IntegracaoMonitoramentoViagens>()},
    // ------------------------------------------------------------ payables
    {"TF_Banco", Pronta, [](Ambiente &a) -> QWidget * { return banco(a); }},
    {"TF_Banco_Detalhe", Pronta, [](Ambiente &a) -> QWidget * { return bancoDetalhe(a); }},
    {"TF_Banco_Detalhe_Extrato_Bancario", Pronta,
     [](Ambiente &a) -> QWidget * { return payables::TF_Banco_Detalhe_Extrato_Bancario::create(bancoDetalhe(a)); }},
    {"TF_TipoCodBar", Pronta, [](Ambiente &a) -> QWidget * { return tipoCodBar(a); }},
    {"TF_Config_Boleto", Pronta, [](Ambiente &a) -> QWidget * { return payables::TF_Config_Boleto::create(tipoCodBar(a)); }},
    {"TF_Copia_Config_Boleto", Pronta, simples<payables::TF_Copia_Config_Boleto>()},
    {"TF_Detalhe_Banco_Cheque_Ano", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Ano(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Detalhe_Banco_Cheque_Data", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Data(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Detalhe_Banco_Cheque_Extenso", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Extenso(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Detalhe_Banco_Cheque_Extenso2", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Extenso2(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Detalhe_Banco_Cheque_Nominal", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Nominal(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Detalhe_Banco_Cheque_Valores", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Valores(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Detalhe_Banco_Cheque_Vencimento", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_Detalhe_Banco_Cheque_Vencimento(nullptr, banco(a, true)->DS_Banco); }},
    {"TF_Titulo_Pagar", Pronta, [](Ambiente &a) -> QWidget * { return tituloPagar(a); }},
    {"TF_Titulo_Pagar_Detalhe", Pronta, [](Ambiente &a) -> QWidget * { return tituloDetalhe(a); }},
    {"TF_Titulo_Pagar_Detalhe_Anexos", Pronta,
     [](Ambiente &a) -> QWidget * { return payables::TF_Titulo_Pagar_Detalhe_Anexos::create(tituloDetalhe(a)); }},
    {"TF_Titulo_Pagar_Detalhe_Custo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // Shown without a title's cost line it stops the process (a null record read when it shows).
         a.naoAberta = QStringLiteral("abre só pelo detalhe do título, sobre uma linha de custo");
         return nullptr;
     }},
    {"TF_Titulo_Pagar_Detalhe_Modalidade", Pronta,
     [](Ambiente &a) -> QWidget * { return payables::TF_Titulo_Pagar_Detalhe_Modalidade::create(tituloDetalhe(a)); }},
    {"TF_Titulo_Pagar_Detalhe_Ocorrencia", Pronta,
     [](Ambiente &a) -> QWidget * { return payables::TF_Titulo_Pagar_Detalhe_Ocorrencia::create(tituloDetalhe(a)); }},
    {"TF_GerarParcelasContasPagar", Pronta,
     [](Ambiente &a) -> QWidget * { return new payables::TF_GerarParcelasContasPagar(tituloDetalhe(a)); }},
    {"TF_Titulo_Pagar_DataPagamento", Pronta, simples<payables::TF_Titulo_Pagar_DataPagamento>()},
    {"TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada", Pronta, simples<payables::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>()},
    {"TF_Titulo_Pagar_Ocorrencia", Pronta, simples<payables::TF_Titulo_Pagar_Ocorrencia>()},
    {"TF_Titulo_Pagar_Vencimentos_Notas_Entrada", Pronta, simples<payables::TF_Titulo_Pagar_Vencimentos_Notas_Entrada>()},
    // ------------------------------------------------------------ XML import
    {"TF_Dados_XML_Novo", Pronta, simples<xml_import::TF_Dados_XML_Novo>()},
    {"TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // Like the current import window, it reads its document as it opens: checked in xml_import_windows_tests.
         a.naoAberta = QStringLiteral("abre só sobre um documento XML vinculado (checada em xml_import_windows_tests)");
         return nullptr;
     }},
    {"TF_Nota_Entrada_DE_PARA_Produtos", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The oldest import window reads its document as it opens: checked on an NF-e 2.00 and a CT-e 1.04.
         a.naoAberta = QStringLiteral("abre só sobre um documento XML vinculado (checada em xml_import_save_windows_tests)");
         return nullptr;
     }},
    {"TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo", Pronta,
     [](Ambiente &a) -> QWidget * {
         // It reads its document as it opens: the import's own window suite checks it on one.
         a.naoAberta = QStringLiteral("abre só sobre um documento XML vinculado (checada em xml_import_windows_tests)");
         return nullptr;
     }},
    {"TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The window takes the model by reference, so the model must outlive it, and faultsOf
         // knows nothing of the model.
         auto *modelo = new xml_import::ImportacaoXml;
         auto *w = new xml_import::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(*modelo);
         // QObject emits `destroyed` from its own destructor, after the window's derived
         // destructors have run, so the model is still there for them. Deleting the model at the
         // end of the lambda would leave the window with a dead reference before it was even
         // shown.
         QObject::connect(w, &QObject::destroyed, [modelo] { delete modelo; });
         return w;
     }},
    // ------------------------------------------------------------ fiscal-document services
    {"TF_ImprimeDocumento", Pronta, simples<fiscal_services::TF_ImprimeDocumento>()},
    {"TF_eDocImpressaoDocumentos", Pronta,
     [](Ambiente &) -> QWidget * { return new fiscal_services::TF_eDocImpressaoDocumentos(fiscal_services::RelatoriosGerenciador{}); }},
    {"TF_LayoutNotaFiscal", Pronta, simples<fiscal_services::TF_LayoutNotaFiscal>()},
    {"TF_LayoutNotaFiscalDetalhe", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The detail edits the list's row: the list is made for it and freed after the check.
         auto *lista = a.hold(new fiscal_services::TF_LayoutNotaFiscal(nullptr));
         a.owned = false;
         // Taken as the list made it, with no fallback: if it were null, the row would fail as a
         // window that could not be made.
         return lista->F_LayoutNotaFiscalDetalhe;
     }},
    {"TF_eDocValidaNumeroNota", Pronta, simples<fiscal_services::TF_eDocValidaNumeroNota>()},
    {"TF_eDoc_Impressao_Comprovantes", Pronta, simples<fiscal_services::TF_eDoc_Impressao_Comprovantes>()},
    // ------------------------------------------------------------ the e-document managers
    {"TF_eDoc", Pronta, [](Ambiente &) -> QWidget * { return new edoc_server::TF_eDoc(1); }},
    {"TF_eDoc_Nativo", Pronta, [](Ambiente &) -> QWidget * { return new edoc_native::TF_eDoc_Nativo(2); }},
    // ------------------------------------------------------------ the fiscal-document services
    {"TF_eDocCancelamento", Pronta,
     [](Ambiente &a) -> QWidget * { return new fiscal_services::TF_eDocCancelamento(nullptr, documentosCancelamento(a), true, 0); }},
    {"TF_eDocNFeCancelamento", Pronta,
     [](Ambiente &a) -> QWidget * { return new fiscal_services::TF_eDocNFeCancelamento(nullptr, documentosCancelamento(a), 0, true, {}); }},
    {"TF_ExportacaoProdutosExpedidos", Pronta, simples<fiscal_services::TF_ExportacaoProdutosExpedidos>()},
    {"TF_Inutilizacao_eDoc", Pronta, simples<fiscal_services::TF_Inutilizacao_eDoc>()},
    {"TF_Inutilizacao_CTe", Pronta, simples<fiscal_services::TF_Inutilizacao_CTe>()},
    {"TF_eDocContingenciaEPEC", Pronta, [](Ambiente &) -> QWidget * { return new fiscal_services::TF_eDocContingenciaEPEC(nullptr); }},
    {"TF_eDocSetaChaveNFSe", Pronta,
     [](Ambiente &a) -> QWidget * {
         // The window is given this object by reference and goes on living after the lambda
         // returns, so a plain local would be gone too early. A static one is made at the first
         // call and lasts to the end of the process.
         static edoc_manager::ClienteManager cliente;
         return new fiscal_services::TF_eDocSetaChaveNFSe(a.conn, cliente);
     }},
    {"TF_eDocObservacao", Pronta, simples<fiscal_services::TF_eDocObservacao>()},
};

// Classes named TF_ that are no window: reports drawn on a page, and the bases' helpers.
void PrintTo(const Janela &j, std::ostream *os)
{
    *os << j.classe;
}

// Joined with the table's names in NamesEveryWindowClass. A new TF_ class that is not a window is
// entered here; it gets no test of its own.
const char *const kNaoJanelas[] = {
    "TF_Listagem", "TF_Listagem5", "TF_Relatorio_Default", "TF_Relatorio_Default5", "TF_Relatorio_Nota_Entrada_Unica",
    "TF_Relatorio_Recibo_Nota", "TF_Relatorio_Solicitacao_Cheque",
    // The CF-e SAT client's text routines: a class of functions, no window.
    "TF_SAT",
};

// The verdicts are taken in a fixed order: a window that cannot be opened alone is skipped, then
// one still being reworked is skipped with its faults, and what is left must have none. GTEST_SKIP
// returns from the body, so at most one of them is reached.
TEST_P(EveryWindow, OpensWithoutLayoutFaults)
{
    const Janela &j = GetParam();
    // `owned` starts as true, and a factory that gives away somebody else's window turns it off.
    Ambiente a{*host, *this, {}, true, {}};
    QStringList faults;
    // An exception thrown while opening becomes one more fault line, so a row being reworked may
    // also fail to open and still count as expected. The result of faultsOf is then lost, and the
    // report holds the error alone.
    try {
        faults = faultsOf(j, a);
    } catch (const std::exception &e) {
        // The two texts go into one arg() call, which replaces both marks in a single pass. With
        // two chained calls, a "%2" inside the first text would be taken for a mark.
        faults << QStringLiteral("%1: erro ao abrir: %2").arg(QString::fromLatin1(j.classe), QString::fromUtf8(e.what()));
    }
    // Added after the window has been shown, hidden and perhaps deleted, so errors raised at any
    // of those steps are in the list.
    for (const QString &e : erros)
        faults << QStringLiteral("%1: erro ao abrir: %2").arg(QString::fromLatin1(j.classe), e);
    // Comes before the other verdicts because no window was seen and there is no layout to judge.
    if (!a.naoAberta.isEmpty())
        GTEST_SKIP() << "não aberta (" << j.emObra << "): " << j.classe << ": " << a.naoAberta.toStdString();
    const QString text = faults.join(QLatin1Char('\n'));
    // Forgives just the collected faults. A failure already added by faultsOf, such as a window
    // that did not show, still fails the test, as GoogleTest does not let a skip cover it. A row
    // being reworked that has no faults goes on to the check below and passes, a sign that it can
    // be turned on.
    if (*j.emObra && !faults.isEmpty())
        GTEST_SKIP() << "falha esperada (" << j.emObra << "): " << j.classe << "\n" << text.toStdString();
    // All the faults are printed together, so one run shows everything wrong with the window.
    EXPECT_TRUE(faults.isEmpty()) << j.classe << "\n" << text.toStdString();
}

// The last argument names each test after its class instead of its index, so one window can be run
// alone with a filter on Modulo/EveryWindow.OpensWithoutLayoutFaults/TF_Banco. PrintTo above does
// the same for the parameter in messages, where GoogleTest would otherwise print the bytes of the
// struct.
INSTANTIATE_TEST_SUITE_P(Modulo, EveryWindow, ::testing::ValuesIn(kJanelas),
                         [](const ::testing::TestParamInfo<Janela> &info) { return std::string(info.param.classe); });

// The table names every window class of the module: a new window is checked from the day it is written.
TEST(EveryWindowList, NamesEveryWindowClass)
{
    // Holds both lists, since this test just asks whether a class is known. It works one way: a
    // listed name that no header defines is not reported.
    QSet<QString> listed;
    for (const Janela &j : kJanelas)
        listed.insert(QString::fromLatin1(j.classe));
    for (const char *c : kNaoJanelas)
        listed.insert(QString::fromLatin1(c));
    // Tells definitions from forward declarations by the semicolon. In `class TF_Banco;` nothing
    // between the name and the line's end may be a `;`, so it does not match, while `class
    // TF_Banco : public X` does. The word `class` must start the line, with the TF_ name right
    // after it. `[^;]*` may run over several lines, so a base list continued on the next line is
    // accepted.
    static const QRegularExpression definition(QStringLiteral("^class (TF_\\w+)[^;]*$"), QRegularExpression::MultilineOption);
    QStringList missing;
    // Reads the headers of the source tree at run time, so the tree must be present at the path
    // compiled in.
    QDirIterator it(QStringLiteral(KORVA_SOURCE_DIR), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // Must stay ahead of the filters: next() is what moves the iterator, and a `continue`
        // before it would loop for ever on the same file.
        const QString path = it.next();
        // Looks at the whole path, root included. "/build" has no closing slash on purpose of
        // matching, so /build-debug/ is left out as well as /build/, while "/tests/" and "/bench/"
        // match those folder names exactly.
        if (path.contains(QLatin1String("/tests/")) || path.contains(QLatin1String("/build")) || path.contains(QLatin1String("/bench/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        // The file is taken whole, not line by line, because a match may span lines.
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = definition.globalMatch(text); m.hasNext();) {
            // Group 1 is the bare class name, the form in which the lists hold it. next() also
            // moves the loop on.
            const QString name = m.next().captured(1);
            if (!listed.contains(name))
                missing << name + QStringLiteral(" (") + path + QLatin1Char(')');
        }
    }
    // Checked once, after the walk, so that a single run names every class still to be listed,
    // with the header it was found in.
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

} // namespace
