/*
 * Drives the entry-invoice list window and the detail window it owns through their own widgets,
 * over a test database, and checks outcomes in the list's query, in the grid and in the tables
 * read by SQL. The fixture loads the module and hands it the connection; a test then opens the
 * window, places the list's cursor on an invoice and triggers an action on it. Message boxes are
 * answered by a script and modal windows by onModal handlers, and both must be armed before the
 * click that raises them, because that click does not return until the modal closes. A box nobody
 * scripted fails the test. The windows are reached through module globals, so fixture teardown has
 * to clear shared hooks before the module is unloaded.
 */
#include "entry_invoice/core/NotaEntradaDetalhe.h"
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "forms/kit/U_Controles.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "shell/PrintExportTable.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QAction>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <set>

using namespace korva::entry_invoice;
using namespace korva::forms;
using namespace korva::test;

using namespace korva;

namespace {

// The save closes an invoice without items with a mandatory divergence: the divergence list is shown (and
// closed here) and leaving the window with it is confirmed.
void novoAceitaDivergencias(core::DialogScript &dialogs)
{
    // The handler and the answer below are only armed here; nothing is shown until the save runs.
    // Callers therefore call this directly before clicking B_Grava, and may do so from inside the
    // handler of the detail window, where it catches the next modal on top.
    onModal([](QWidget *lista) {
        EXPECT_EQ(lista->objectName(), QStringLiteral("F_Consulta_Divergencia_Detalhe_Novo"));
        if (auto *d = qobject_cast<QDialog *>(lista))
            d->done(0);
    });
    // Callers check afterwards that no answer is pending, which proves that the question was
    // really asked and not just allowed.
    dialogs.answer(core::mrYes, QString::fromUtf8(kPerguntaDivergencias));
}

// The module loaded as the host loads it over the invoices of NotaEntradaFixture.h, with company 1
// current and the server's clock on kHoje; the list window opened through the main export.
class NotaEntradaNovoTest : public ::testing::Test
{
protected:
    // The order matters: the dialog script exists before the module is loaded so that a box raised
    // while loading is caught, and the rows and the clock are in place before a window can run its
    // first search.
    void SetUp() override
    {
        // A box without a scripted answer becomes a test failure that quotes its text, so a test
        // that scripts nothing also asserts that nothing is asked.
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = test::freshDatabase();
        host = db.connection.get();
        host->session().setServerClockOverride(kHoje);
        insereNotasDaLista(*host);
        shell::load();
        // Hands the module the test's connection. What a test writes through host and what the
        // window reads go through the same session, which the checks on the package's session mark
        // rely on.
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        // The hooks set by the tests are lambdas that capture locals of the test body by
        // reference, and that body has already ended here. They are emptied before LibExit so that
        // closing the module cannot call into dead variables.
        dialogosNotaEntrada() = {};
        SetLocalizadorRotinaImpressao({});
        SetFabricaGeradorNFe({});
        // Undoes SetUp in reverse: the module lets go of its windows before it is unloaded, and
        // the dialog script goes last so that a box raised while closing is still reported.
        LibExit();
        shell::unload();
        dialogs.reset();
    }

    TF_Nota_Entrada_Novo *abre()
    {
        // The export returns nothing, so the window is picked up from the global it fills. The
        // check below is the non-fatal kind, since a fatal one needs a void function; a null can
        // thus be returned, and callers assert on it before using it.
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        TF_Nota_Entrada_Novo *w = F_Nota_Entrada_Novo;
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The numbers the grid shows.
    static std::set<qint64> numeros(TF_Nota_Entrada_Novo *w)
    {
        // Reads the query and not the grid cells. A set drops order and duplicates, so sorting has
        // to be checked another way. The walk also leaves the cursor at the end of the list: call
        // vaiPara again before an action that works on the current invoice.
        std::set<qint64> out;
        dataset::Query &q = *w->Q_Nota_Entrada;
        for (q.First(); !q.Eof(); q.Next())
            out.insert(q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger());
        return out;
    }
    static void pesquisa(TF_Nota_Entrada_Novo *w, CampoPesquisa campo, OperadorPesquisa operador, const QString &texto)
    {
        // The enum value is used directly as the combo index, so the enums and the combo items
        // must keep the same order. The search runs on the click, after the field, the operator
        // and the text are all set.
        w->ComboCampo->setCurrentIndex(int(campo));
        w->ComboOperador->setCurrentIndex(int(operador));
        w->Word_Search->setText(texto);
        w->btnLocaliza->click();
    }
    static void marcaSituacoes(TF_Nota_Entrada_Novo *w, std::initializer_list<bool> marcadas)
    {
        int i = 0;
        for (bool m : marcadas)
            w->CaixasSituacao[i++]->setChecked(m);
    }
    static bool vaiPara(TF_Nota_Entrada_Novo *w, qint64 numero)
    {
        // Moves the list's cursor, which is what the window's actions work on, and stops at the
        // first match; when nothing matches, the cursor is left at the end. It looks for the
        // document number, not the key: invoice 1002 has key 102, and the SQL checks use the key.
        dataset::Query &q = *w->Q_Nota_Entrada;
        for (q.First(); !q.Eof(); q.Next())
            if (q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger() == numero)
                return true;
        return false;
    }
    // Asks the database directly, so a check made with it does not depend on what the list has
    // loaded or still holds.
    QVariant valor(const QString &sql) { return host->scalar(sql); }
    // Types the characters one key at a time into a focused edit, as a keyboard does, over what it holds.
    static void teclas(QLineEdit *edit, const QString &texto)
    {
        // Focus comes before the clearing because gaining it can itself move the cursor in a
        // masked edit. After the deletion the cursor is sent home, so that the first digit lands
        // in the first blank of the mask.
        edit->setFocus();
        edit->selectAll();
        edit->del();
        edit->home(false);
        for (QChar c : texto) {
            // The key code is 0 and the character travels as the event's text, which is what
            // QLineEdit inserts. sendEvent delivers at once, so the whole text is in the edit when
            // the loop ends.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
        }
    }
    // Types into a data edit as the user does and leaves it.
    static void digita(ui::DBEdit *edit, const QString &texto)
    {
        // The insertion replaces the selection in one go, separators included, unlike teclas.
        // UpdateRecord then passes the text to the field, as leaving the edit would; text the
        // field refuses comes out as an exception.
        edit->selectAll();
        edit->insert(texto);
        edit->UpdateRecord();
    }
    void configura(const QString &imprime)
    {
        // Deleting first keeps a single configuration row however often a test changes the
        // routine's name. Tests call this with the window already open, so the name has to be read
        // when printing and not when opening.
        host->execute(QStringLiteral("DELETE FROM KORVA.CONFIG_KORVA"));
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (IMPRIME_NOTA_ENTRADA) VALUES (:I)"), {{QStringLiteral("I"), imprime}});
    }

    // Owns the connection; host is a borrowed pointer into it. The module uses that connection
    // until TearDown has unloaded it, so db must not be replaced or emptied earlier.
    test::FreshDatabase db;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogs;
};

// Checks the state the window opens in, then ticks all the situation filters to compare captions
// and colours, and ends by destroying the window to see the session's mark go.
TEST_F(NotaEntradaNovoTest, ShowsTheCompanysInvoicesWithTheDatabasesCaptionsAndColours)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Notas Entrada"));
    EXPECT_EQ(w->MainTable, w->Q_Nota_Entrada);
    EXPECT_EQ(w->pgPrincipal->currentWidget(), w->tsNotasEntrada);
    QStringList tabs;
    for (int i = 0; i < w->pgPrincipal->count(); ++i)
        tabs << w->pgPrincipal->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Notas de Entrada"), QStringLiteral("Importação XML"), QStringLiteral("Multi CTe")}));
    EXPECT_FALSE(w->pgPrincipal->isTabVisible(2)) << "the multi-CT-e integration is not switched on";
    EXPECT_EQ(w->Combo_Empresa->currentText(), QStringLiteral("(01) FRIGORIFICO UM"));
    // Two company entries come first, which puts <Todas> at index 2, the last one.
    EXPECT_EQ(w->Combo_Empresa->count(), 3);
    EXPECT_EQ(w->Combo_Empresa->itemText(2), QStringLiteral("<Todas>"));
    // The default period ends on the server's date and starts 60 days earlier: from 20/03/2026
    // back 20 days of March, 28 of February and 12 of January gives 19/01/2026.
    EXPECT_EQ(w->DataInicialEd->text(), QStringLiteral("19/01/2026"));
    EXPECT_EQ(w->DataFinalEd->text(), QStringLiteral("20/03/2026"));
    EXPECT_EQ(w->ComboOperador->currentText(), QStringLiteral("="));

    QStringList captions;
    ui::DBGrid *grid = w->view_NotasEntrada;
    // Walks the model's columns, hidden ones included, and keeps the captions of those the user
    // sees, in their order.
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            captions << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(captions, (QStringList{"Emp.", "Mod.", "Esp.", QStringLiteral("Série"), "Documento", QStringLiteral("Situação"), "Modo", "Categoria",
                                     "Remetente", QStringLiteral("Razão Social"), QStringLiteral("Emissão"), "Entrada", "Valor Total",
                                     "Chave de Acesso", QStringLiteral("Criação"), "Importada", "MDe", "Multi Cte"}));
    // The open, warning, divergent, awaiting-analysis and analysed invoices of company 1 in the period.
    EXPECT_EQ(numeros(w), (std::set<qint64>{1001, 1002, 2003, 1007, 1008}));
    // The package holds this mark for the database session: 1 while the window exists, 0 once it
    // is destroyed or when it was refused.
    EXPECT_EQ(valor(QStringLiteral("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO() FROM DUAL")).toInt(), 1);

    // Captions and colours are those the database answers for each filter; each row takes the colour of
    // its situation's filter (worked out from the stand-in's table).
    const struct
    {
        // caixa is the object name by which the box is found, situacao the SITUACAO value the box
        // filters on. legenda holds UTF-8 because of its accents and must be decoded with fromUtf8
        // before comparing.
        const char *caixa;
        const char *legenda;
        QChar situacao;
        QColor cor;
    } filtros[] = {
        {"CkbAbertas", "Abertas", u'A', QColor(0, 0, 255)},         {"CkbAdvertencia", "Advertências", u'V', QColor(128, 128, 0)},
        {"CkbDivergentes", "Divergentes", u'D', QColor(255, 0, 0)}, {"CkbCanceladas", "Canceladas", u'C', QColor(128, 128, 128)},
        {"CkbDenegadas", "Denegadas", u'R', QColor(128, 0, 0)},     {"CkbFechadas", "Fechadas", u'F', QColor(0, 128, 0)},
        {"ChkAgAnalise", "Ag. Análise", u'O', QColor(128, 0, 128)}, {"ChkAnalisado", "Analisado", u'L', QColor(0, 128, 128)},
    };
    for (const auto &f : filtros) {
        auto *box = w->findChild<QCheckBox *>(QString::fromLatin1(f.caixa));
        // Fatal, because the next lines use the box.
        ASSERT_NE(box, nullptr) << f.caixa;
        EXPECT_EQ(box->text(), QString::fromUtf8(f.legenda));
        EXPECT_EQ(box->palette().color(QPalette::WindowText), f.cor) << f.caixa;
        EXPECT_EQ(w->corDaSituacao(QString(f.situacao)), f.cor) << f.caixa;
        // The boxes are left ticked on purpose: the search after the loop needs all eight
        // situations in the list to check the row colours.
        box->setChecked(true);
    }
    // A situation the table does not know falls back to black.
    EXPECT_EQ(w->corDaSituacao(QStringLiteral("X")), QColor(Qt::black));
    w->btnLocaliza->click();
    // Eight rows here and eight distinct situations after the loop mean one invoice for each, so
    // no colour goes unchecked.
    ASSERT_EQ(numeros(w).size(), 8u);
    grid->clearSelection();
    std::set<QChar> vistas;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        // Record numbers start at 1 and model rows at 0, so row 0 is record 1. The record supplies
        // the situation and the grid row supplies the colour to compare with it.
        w->Q_Nota_Entrada->SetRecNo(r + 1);
        const QString situacao = w->Q_Nota_Entrada->FieldByName(QStringLiteral("SITUACAO")).AsString();
        const auto expected = std::find_if(std::begin(filtros), std::end(filtros), [&](const auto &f) { return QString(f.situacao) == situacao; });
        ASSERT_NE(expected, std::end(filtros)) << situacao.toStdString();
        // Cleared again after the cursor moved, since a selected row is painted white and would
        // hide the colour of its situation.
        grid->clearSelection();
        EXPECT_EQ(grid->model()->data(grid->model()->index(r, 4), Qt::ForegroundRole).value<QColor>(), expected->cor) << situacao.toStdString();
        vistas.insert(situacao.at(0));
    }
    EXPECT_EQ(vistas.size(), 8u);
    // The selected row is white on navy.
    grid->selectRow(0);
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 4), Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    EXPECT_EQ(grid->model()->data(grid->model()->index(0, 4), Qt::BackgroundRole).value<QColor>(), QColor(0, 0, 128));

    // Destroying the window takes the session's mark away.
    delete w;
    EXPECT_EQ(valor(QStringLiteral("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO() FROM DUAL")).toInt(), 0);
    EXPECT_TRUE(dialogs->shown().empty());
}

// Runs a table of searches first, then checks how the bar reacts to typing and to a change of
// field without searching, and last a refused search.
TEST_F(NotaEntradaNovoTest, SearchBarFindsByEachFieldAsTextAndRefusesAnInvalidNumber)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    using C = CampoPesquisa;
    using O = OperadorPesquisa;
    // These searches run with the default filters. Invoice 1004 is cancelled and so absent from
    // the default list, yet its key finds it, because a key switches those filters off. The key
    // with blanks and the CNPJ with its punctuation must match stored values, and quotes in a name
    // must be taken as text.
    const CasoPesquisa cases[] = {
        {"number", C::Documento, O::Igual, QStringLiteral("1007"), {1007}},
        {"formatted key of a cancelled invoice", C::ChaveAcesso, O::Igual, QStringLiteral("3526 0304 2520 1100 0110 5500 1000 0010 0410 0001 0040"),
         {1004}},
        {"supplier code", C::CodigoEmitente, O::Igual, QStringLiteral("701"), {1001}},
        {"CNPJ", C::CpfCnpjEmitente, O::Igual, QStringLiteral("11.444.777/0001-61"), {1002, 1007, 1008}},
        {"name with an apostrophe", C::NomeEmitente, O::Contendo, QStringLiteral("D'OESTE"), {1001}},
        {"name that is SQL", C::NomeEmitente, O::Contendo, kNomeSql, {1002, 1007, 1008}},
        {"empty text: every invoice of the filters", C::NomeEmitente, O::Contendo, QString(), {1001, 1002, 2003, 1007, 1008}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.title);
        // A case leaves its field, operator and text in the bar; pesquisa sets all three each
        // time, so no case depends on the one before it.
        pesquisa(w, k.campo, k.operador, k.texto);
        EXPECT_EQ(numeros(w), k.esperado);
    }
    // One of the searches used text that is itself SQL. The ten rows still being there shows that
    // it was compared and not executed.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA")).toInt(), 10);

    // A typed key switches the situation and period filters off (the two analysis boxes stay).
    w->ComboCampo->setCurrentIndex(int(C::ChaveAcesso));
    // Only the text changes here and no search is clicked, so the filters must react to the text
    // itself, both on filling and on clearing it.
    w->Word_Search->setText(kChave109);
    EXPECT_FALSE(w->CkbAbertas->isEnabled());
    EXPECT_FALSE(w->DataInicialEd->isEnabled());
    EXPECT_TRUE(w->ChkAgAnalise->isEnabled());
    w->Word_Search->clear();
    EXPECT_TRUE(w->CkbAbertas->isEnabled());

    // Choosing a field: the operator follows it and the issuer label shows for the code.
    w->ComboCampo->setCurrentIndex(int(C::NomeEmitente));
    // setCurrentIndex opens no drop-down list, so the handler for its closing is called by hand.
    // That handler is what sets the operator and shows or hides the issuer's label.
    w->ComboCampoCloseUp();
    EXPECT_EQ(w->ComboOperador->currentText(), QStringLiteral("Contendo"));
    // isHidden reads the label's own flag, where isVisible would also depend on its parents being
    // shown.
    EXPECT_TRUE(w->lbEmitente->isHidden());
    w->ComboCampo->setCurrentIndex(int(C::CodigoEmitente));
    w->ComboCampoCloseUp();
    EXPECT_EQ(w->ComboOperador->currentText(), QStringLiteral("="));
    EXPECT_FALSE(w->lbEmitente->isHidden());
    w->Word_Search->setText(QStringLiteral("702"));
    // Leaving the search text looks the code up: 702 puts the name of that supplier in the label.
    w->Word_SearchExit();
    EXPECT_EQ(w->lbEmitente->text(), kNomeSql);

    // A letter in the number: the Part's box, the list as it was.
    pesquisa(w, C::Documento, O::Igual, QStringLiteral("1007"));
    dialogs->answer(core::mrOk, QStringLiteral("Conteúdo digitado é inválido para pesquisar o campo \"Documento\"."));
    pesquisa(w, C::Documento, O::Igual, QStringLiteral("10A7"));
    // Fatal, because back() on an empty list is undefined. The count of one also shows that none
    // of the earlier searches raised a box.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().back().caption, QStringLiteral("Informação"));
    EXPECT_EQ(numeros(w), (std::set<qint64>{1007}));
}

TEST_F(NotaEntradaNovoTest, TitleClickSortsTheListAndClickingAgainReverses)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    ui::DBGrid *grid = w->view_NotasEntrada;
    // Model column of the document number, counted from 0: Emp. 0, Mod. 1, Esp. 2, Série 3,
    // Documento 4.
    const int documento = 4;
    // Reads the rows from the grid in display order, because numeros returns a set and would look
    // the same in either direction.
    auto coluna = [&] {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->data(grid->model()->index(r, documento), Qt::DisplayRole).toString();
        return out;
    };
    // Calling the signal emits it, as a click on the title would, without needing a mouse
    // position. The first click sorts upwards and the second one on the same column turns the
    // order round.
    grid->horizontalHeader()->sectionClicked(documento);
    // The numbers all have four digits, so the order is the same whether they are compared as text
    // or as numbers.
    EXPECT_EQ(coluna(), (QStringList{"1001", "1002", "1007", "1008", "2003"}));
    grid->horizontalHeader()->sectionClicked(documento);
    EXPECT_EQ(coluna(), (QStringList{"2003", "1008", "1007", "1002", "1001"}));
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(NotaEntradaNovoTest, AllCompaniesListsEveryPermittedCompanyAndNewRefuses)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    w->Combo_Empresa->setCurrentIndex(w->Combo_Empresa->findText(QStringLiteral("<Todas>")));
    w->Combo_EmpresaCloseUp();
    // Invoice 1010 is the one that the list of company 1 does not show; the situation and period
    // filters stay as they were.
    EXPECT_EQ(numeros(w), (std::set<qint64>{1001, 1002, 2003, 1007, 1008, 1010}));
    dialogs->answer(core::mrOk, QStringLiteral("Empresa não foi selecionada."));
    // A new invoice needs one company. With <Todas> chosen the window refuses, opens no detail
    // window and puts the combo back on company 1.
    w->B_Novo->click();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(w->Combo_Empresa->currentText(), QStringLiteral("(01) FRIGORIFICO UM"));

    // The tool buttons belong to the invoice tab.
    w->pgPrincipal->setCurrentWidget(w->tsImportacaoXML);
    // The buttons follow the current tab: they are disabled away from the invoice tab and enabled
    // again on return.
    EXPECT_FALSE(w->B_Novo->isEnabled());
    EXPECT_FALSE(w->BtneDoc->isEnabled());
    w->pgPrincipal->setCurrentWidget(w->tsNotasEntrada);
    EXPECT_TRUE(w->B_Novo->isEnabled());
    EXPECT_TRUE(w->B_Exclui->isEnabled());
}

// Three steps on one window, each starting from the list the previous one left: insert invoice
// 200, change invoice 102, then delete invoice 108, refused once and accepted once. Each outcome
// is read back from the table by key.
TEST_F(NotaEntradaNovoTest, NewChangeAndDeleteGoThroughTheRecordProtocol)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    // The detail window already exists when the list opens and is its child. The same object
    // serves new and change, which is why the handlers below can hold this pointer.
    TF_Nota_Entrada_Detalhe_Novo *detalhe = F_Nota_Entrada_Detalhe_Novo;
    ASSERT_NE(detalhe, nullptr);
    EXPECT_EQ(detalhe->parent(), w);

    // New: the detail window opens on a new record with the company and dates editable; what the user
    // types is saved by Grava.
    int seen = 0;
    onModal(
        [&](QWidget *modal) {
            EXPECT_EQ(modal, detalhe);
            EXPECT_TRUE(detalhe->DBEdit_CODIGO_EMPRESA->isEnabled());
            EXPECT_TRUE(detalhe->DBEdit_DATA_ENTRADA->isEnabled());
            // The detail window edits the list's own query and keeps no copy, so the new record
            // can be filled through either of them.
            dataset::Query &q = *w->Q_Nota_Entrada;
            EXPECT_EQ(q.State(), dataset::dsInsert);
            // Fills what the save needs, with a fixed key of 200 so that SQL can find the row
            // afterwards. The document number and the entry date are left out because they are
            // typed into the edits below.
            const std::pair<const char *, QVariant> valores[] = {
                {"SEQUENCIAL_NOTA_ENTRADA", 200}, {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 701}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1},
                {"CODIGO_INDICE", 1},            {"SITUACAO", "A"},     {"ORIGEM", "M"},
                {"ID_MODELO_DOCUMENTO_EFD", 9},  {"CODIGO_MODELO_DOCUMENTO", "01"}, {"SERIE", "1"}, {"ESPECIE", "NF"},
                {"DATA_EMISSAO", QDateTime(QDate(2026, 3, 18), QTime())}, {"TOTAL_PRODUTOS", 100.0}, {"VALOR_TOTAL", 100.0},
            };
            for (const auto &[campo, v] : valores)
                q.FieldByName(QString::fromLatin1(campo)).SetValue(v);
            digita(detalhe->DBEdit_NOTA_ENTRADA, QStringLiteral("3000"));
            digita(detalhe->DBEdit_DATA_ENTRADA, QStringLiteral("19/03/2026"));
            novoAceitaDivergencias(*dialogs);
            detalhe->B_Grava->click();
            EXPECT_EQ(dialogs->pending(), 0);
            // Saving leaves the detail window open. It has to be closed here, or the click on
            // B_Novo that opened it would never return.
            detalhe->B_Sair->click();
        },
        &seen);
    // Returns only after the handler has saved and closed, so the queries below see the finished
    // insert.
    w->B_Novo->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 200")).toInt(), 3000);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 200")).toDateTime(),
              QDateTime(QDate(2026, 3, 19), QTime(0, 0)));

    // Change: the company and the entry date are locked and the items tab shows; the change is saved.
    ASSERT_TRUE(vaiPara(w, 1002));
    // The counter is shared with the previous step and only ever grows, so it restarts for the
    // next check.
    seen = 0;
    onModal(
        [&](QWidget *) {
            EXPECT_FALSE(detalhe->DBEdit_CODIGO_EMPRESA->isEnabled());
            EXPECT_FALSE(detalhe->DBEdit_DATA_ENTRADA->isEnabled());
            EXPECT_EQ(detalhe->PageControl1->currentWidget(), detalhe->TabSheetItens);
            digita(detalhe->DBEdit_SERIE, QStringLiteral("9"));
            novoAceitaDivergencias(*dialogs);
            detalhe->B_Grava->click();
            EXPECT_EQ(dialogs->pending(), 0);
            detalhe->B_Sair->click();
        },
        &seen);
    w->B_Altera->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT SERIE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 102")).toString(), QStringLiteral("9"));

    // Delete refused at the commit: the row comes back in the list and stays in the database.
    ASSERT_TRUE(vaiPara(w, 1008));
    // OnCommit runs at the commit and is told whether a deletion is being committed. Throwing only
    // for deletions simulates a refusal after the user has already confirmed.
    detalhe->OnCommit = [](bool deleting) {
        if (deleting)
            throw core::Exception(QStringLiteral("Exclusão recusada."));
    };
    dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
    // Called directly and not through click(), because the exception has to reach this line and Qt
    // does not support exceptions crossing its signal delivery. The accepted deletion further down
    // uses the button.
    EXPECT_THROW(w->B_ExcluiClick(), core::Exception);
    EXPECT_TRUE(vaiPara(w, 1008));
    // The refused deletion must be dropped and not kept as a cached change, or the next save would
    // apply it.
    EXPECT_FALSE(w->Q_Nota_Entrada->UpdatesPending());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 108")).toInt(), 1);
    // Accepted: gone from both.
    detalhe->OnCommit = doNothingOnCommit;
    // The failed attempt and the walks over the list moved the cursor; the deletion works on
    // whatever row is current.
    ASSERT_TRUE(vaiPara(w, 1008));
    dialogs->answer(core::mrYes, QStringLiteral("Deseja excluir registro?"));
    w->B_Exclui->click();
    EXPECT_FALSE(vaiPara(w, 1008));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 108")).toInt(), 0);
    EXPECT_EQ(dialogs->pending(), 0);
}

// The header's dates take the digits as typed into dd/mm/yyyy; a date that does not exist is refused with
// the field named as the header shows it.
TEST_F(NotaEntradaNovoTest, TheHeaderDatesTakeTheDigitsAsTypedAndARefusalNamesTheField)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    TF_Nota_Entrada_Detalhe_Novo *detalhe = F_Nota_Entrada_Detalhe_Novo;
    ASSERT_NE(detalhe, nullptr);
    int seen = 0;
    onModal(
        [&](QWidget *) {
            dataset::Query &q = *w->Q_Nota_Entrada;
            // The same record as in the test above under another key. DATA_EMISSAO and
            // DATA_ENTRADA are missing because they are typed below.
            const std::pair<const char *, QVariant> valores[] = {
                {"SEQUENCIAL_NOTA_ENTRADA", 201}, {"CODIGO_EMPRESA", 1}, {"CODIGO_FORNECEDOR", 701}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 1},
                {"CODIGO_INDICE", 1},            {"SITUACAO", "A"},     {"ORIGEM", "M"},
                {"ID_MODELO_DOCUMENTO_EFD", 9},  {"CODIGO_MODELO_DOCUMENTO", "01"}, {"SERIE", "1"}, {"ESPECIE", "NF"},
                {"TOTAL_PRODUTOS", 100.0},       {"VALOR_TOTAL", 100.0},
            };
            for (const auto &[campo, v] : valores)
                q.FieldByName(QString::fromLatin1(campo)).SetValue(v);
            digita(detalhe->DBEdit_NOTA_ENTRADA, QStringLiteral("3001"));
            teclas(detalhe->DBEdit_DATA_EMISSAO, QStringLiteral("32132026"));
            // The mask supplies the bars and takes eight digits without judging them. The date is
            // checked only when the edit is left, by UpdateRecord.
            EXPECT_EQ(detalhe->DBEdit_DATA_EMISSAO->text(), QStringLiteral("32/13/2026"));
            // A try block and not EXPECT_THROW, because the message has to be compared too. It
            // must quote the text as typed and the caption the user sees, not the column's name.
            try {
                detalhe->DBEdit_DATA_EMISSAO->UpdateRecord();
                ADD_FAILURE() << "a date that does not exist was taken";
            } catch (const core::Exception &e) {
                EXPECT_EQ(e.message(), QStringLiteral("'32/13/2026' não é uma data válida (campo Data Emissão)"));
            }
            // Typing over the refused text is enough to recover; teclas empties the edit before
            // the first digit.
            teclas(detalhe->DBEdit_DATA_EMISSAO, QStringLiteral("18032026"));
            detalhe->DBEdit_DATA_EMISSAO->UpdateRecord();
            teclas(detalhe->DBEdit_DATA_ENTRADA, QStringLiteral("19032026"));
            detalhe->DBEdit_DATA_ENTRADA->UpdateRecord();
            // Checks the field before saving, so a date read wrongly is told apart from one stored
            // wrongly. 18032026 must give 18 March.
            EXPECT_EQ(q.FieldByName(QStringLiteral("DATA_EMISSAO")).AsDateTime(), QDateTime(QDate(2026, 3, 18), QTime(0, 0)));
            novoAceitaDivergencias(*dialogs);
            detalhe->B_Grava->click();
            EXPECT_EQ(dialogs->pending(), 0);
            detalhe->B_Sair->click();
        },
        &seen);
    w->B_Novo->click();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_EMISSAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 201")).toDateTime(),
              QDateTime(QDate(2026, 3, 18), QTime(0, 0)));
    EXPECT_EQ(valor(QStringLiteral("SELECT DATA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 201")).toDateTime(),
              QDateTime(QDate(2026, 3, 19), QTime(0, 0)));
}

// The customer routine named by the configuration reaches the module's table of print exports (through
// the registered layout it forwards to); a name that no export bears ends in the Part's message.
TEST_F(NotaEntradaNovoTest, PrintDispatchRunsTheCustomersRoutineByName)
{
    // Routes the window's lookup of a routine by name to the shell's table of print exports.
    // TearDown takes it away again.
    SetLocalizadorRotinaImpressao([](const QString &nome) { return shell::findPrintExport(nome); });
    std::vector<double> impressas;
    // The layout lambda below captures nothing and reaches the vector through this static pointer.
    // It is set back to null at the end of the test because the vector is a local.
    static std::vector<double> *captured = nullptr;
    captured = &impressas;
    // Registered under the export's name without its ex_ prefix. The configuration names the
    // export, which then forwards to this layout.
    shell::registerCustomerLayout(QStringLiteral("imprime_nota_entrada_kelvora"),
                                  [](QObject *owner, dotmatrix::TRDprint *, double seq) {
                                      EXPECT_EQ(owner, F_Nota_Entrada_Novo);
                                      captured->push_back(seq);
                                  });
    int opcoes = 0;
    dialogosNotaEntrada().opcoesImpressao = [&](QWidget *) {
        ++opcoes;
        return true;
    };
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(vaiPara(w, 1002));

    // The blanks around the name are there to show that they are trimmed before the lookup.
    configura(QStringLiteral("  ex_imprime_nota_entrada_kelvora  "));
    w->b_imprime_notaClick();
    // The routine receives the key of the current invoice, 102, and not its document number 1002.
    EXPECT_EQ(impressas, (std::vector<double>{102}));
    EXPECT_TRUE(dialogs->shown().empty());

    // The names tried include one that nothing bears, the layout's own name without the prefix,
    // and an export that opens a window and does not print. None of them may count as a print
    // routine, and each must end in the same error box.
    for (const char *nome : {"ex_nao_existe", "", "imprime_nota_entrada_kelvora", "Ex_F_Nota_Entrada_Novo"}) {
        SCOPED_TRACE(nome);
        configura(QString::fromLatin1(nome));
        dialogs->answer(core::mrOk, QStringLiteral("Não foi possível executar a impressão da nota!"));
        w->b_imprime_notaClick();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(dialogs->shown().back().type, core::mtError);
    }
    EXPECT_EQ(impressas.size(), 1u);

    // NF-e in production: the NF-e only (here the category does not print: the warning); in
    // homologation the warning and then the customer's form.
    configura(QStringLiteral("ex_imprime_nota_entrada_kelvora"));
    // These fields are set on the open window, replacing whatever it read on opening.
    // tipo_ambiente 1 is production and 2 is homologation.
    w->utiliza_nfe = 1;
    w->tipo_ambiente = 1;
    const QString aviso = avisoCategoriaNaoImprime(QStringLiteral("1"));
    dialogs->answer(core::mrOk, aviso);
    w->b_imprime_notaClick();
    // Still one: in production the customer's routine is not reached, even after the warning.
    EXPECT_EQ(impressas.size(), 1u);
    w->tipo_ambiente = 2;
    dialogs->answer(core::mrOk, aviso);
    w->b_imprime_notaClick();
    // In homologation the same warning is followed by the form, so key 102 is recorded a second
    // time.
    EXPECT_EQ(impressas, (std::vector<double>{102, 102}));

    // Options dialog cancelled: nothing.
    dialogosNotaEntrada().opcoesImpressao = [](QWidget *) { return false; };
    w->b_imprime_notaClick();
    EXPECT_EQ(impressas.size(), 2u);
    EXPECT_EQ(dialogs->pending(), 0);
    captured = nullptr;
}

TEST_F(NotaEntradaNovoTest, ExportWritesTheListAsXlsx)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("notas.xlsx"));
    // Answers the save dialog with a fixed path and no window. The lambda holds file by reference,
    // so the hook is declared after it and is destroyed first.
    ScopedDialogoSalvarArquivo save([&](const QString &, const QStringList &) { return std::optional<ArquivoEscolhido>(ArquivoEscolhido{file, 0}); });
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    // Cuts the list to one invoice, so the sheet should hold the title row and row 2 and nothing
    // below.
    pesquisa(w, CampoPesquisa::Documento, OperadorPesquisa::Igual, QStringLiteral("1002"));
    dialogs->answer(core::mrOk, QStringLiteral("Exportação do grid concluída."));
    w->btn_ExportaExcelNotaEntrada->click();
    EXPECT_EQ(dialogs->pending(), 0);
    const QMap<QString, reporttest::Cell> cells = reporttest::readSheet(file);
    // Title row: the visible columns' captions; then the one invoice.
    EXPECT_EQ(cells.value(QStringLiteral("A1")).value, QStringLiteral("Emp."));
    EXPECT_EQ(cells.value(QStringLiteral("E1")).value, QStringLiteral("Documento"));
    EXPECT_EQ(cells.value(QStringLiteral("J1")).value, QStringLiteral("Razão Social"));
    EXPECT_EQ(cells.value(QStringLiteral("A2")).value, QStringLiteral("1"));
    EXPECT_EQ(cells.value(QStringLiteral("E2")).value, QStringLiteral("1002"));
    EXPECT_EQ(cells.value(QStringLiteral("J2")).value, kNomeSql);
    // The cell holds the spreadsheet's serial day number. 1 January 2026 is 46023, and 31 days of
    // January, 28 of February and 10 more bring it to 46092, which is 11 March.
    EXPECT_EQ(cells.value(QStringLiteral("L2")).value, QStringLiteral("46092")) << "entry date 11/03/2026 as a date cell";
    EXPECT_EQ(cells.value(QStringLiteral("M2")).value, QStringLiteral("202"));
    EXPECT_FALSE(cells.contains(QStringLiteral("A3")));

    // An empty list exports nothing and asks nothing.
    QFile::remove(file);
    pesquisa(w, CampoPesquisa::Documento, OperadorPesquisa::Igual, QStringLiteral("4242"));
    w->btn_ExportaExcelNotaEntrada->click();
    EXPECT_FALSE(QFileInfo::exists(file));
    // The one box is still the message from the first export.
    EXPECT_EQ(dialogs->shown().size(), 1u);
}

// A console that records what the list asked of it and changes the invoice's situation, as a user would.
class ConsoleDeTeste : public QObject, public IImplementsEdoc
{
public:
    // Borrows both pointers: the connection belongs to the fixture and the log is a local of the
    // test.
    explicit ConsoleDeTeste(db::Connection *c, QStringList *log) : m_c(c), m_log(log) {}
    // The members with empty bodies or null results only complete the interface. Calls to them
    // leave no trace in the log; just fncSetIdentificador and gerenciarNFe write to it.
    void parametroControleDataFaturamento(int, const QString &, int) override {}
    void gerenciarRomaneio() override {}
    void gerenciarCTe() override {}
    void gerenciarMDFe() override {}
    void gerenciarViagem() override {}
    void gerenciarNFSe(int) override {}
    void gerenciarOrdemCompra(int) override {}
    void fncSetIdentificador(const QString &identificador) override { *m_log << identificador; }
    TNFe gerenciarNFe(int id) override
    {
        *m_log << QString::number(id);
        // The change goes straight to the table, found by the NF-e's number and not by the
        // invoice's key. The list cannot know of it unless it reads the rows again.
        m_c->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'V' WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}});
        return TNFe{};
    }
    void fncSetEmitenteCTe(double) override {}
    dataset::Query *selecionarNFe() override { return nullptr; }
    dataset::Query *selecionarCTe() override { return nullptr; }

private:
    db::Connection *m_c;
    QStringList *m_log;
};

TEST_F(NotaEntradaNovoTest, DocumentManagerOpensTheInvoicesOwnNfeAndRereadsTheList)
{
    QStringList log;
    // Starts at a value that is no company, so the later check for 1 proves that the creator was
    // called with the list's company.
    double empresa = -1;
    const auto criador = [&](double e) {
        empresa = e;
        auto *console = new ConsoleDeTeste(host, &log);
        // The same object is passed twice because it is both the QObject and the implementation of
        // the interface.
        return RefGerenciadorEdoc(console, console);
    };
    // Both modes get the same creator, so the test does not depend on which one the window picks.
    // Registering returns the previous creator, which is kept and put back at the end, since
    // criador refers to locals of this test.
    const korva::edoc::CriadorGerenciadorEdoc servidor = korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Servidor, criador);
    const korva::edoc::CriadorGerenciadorEdoc nativo = korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Nativo, criador);
    // Links NF-e 7 and invoice 101 from both sides. This is done before the window opens so that
    // the first search already loads the link.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, SITUACAO, EMITENTE) VALUES (7, 101, 'A', 1)"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);

    // Invoice 1002 has no NF-e: the user gets a message, the console is not asked for anything and
    // the cursor stays where it was.
    ASSERT_TRUE(vaiPara(w, 1002));
    dialogs->answer(core::mrOk, QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"));
    w->BtneDoc->click();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(w->Q_Nota_Entrada->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), 1002) << "list and position unchanged";

    ASSERT_TRUE(vaiPara(w, 1001));
    w->BtneDoc->click();
    // The caller identifies itself before asking for the document, and the document is asked for
    // by the NF-e's number 7, not by key 101 or number 1001.
    EXPECT_EQ(log, (QStringList{QStringLiteral("Ex_F_Nota_Entrada_Novo"), QStringLiteral("7")}));
    EXPECT_EQ(empresa, 1.0);
    EXPECT_EQ(w->Q_Nota_Entrada->RecNo(), 1) << "reopened on its first row";
    // The list was reopened, which moved the cursor, so the invoice is found again before its
    // situation is read.
    ASSERT_TRUE(vaiPara(w, 1001));
    EXPECT_EQ(w->Q_Nota_Entrada->FieldByName(QStringLiteral("SITUACAO")).AsString(), QStringLiteral("V")) << "the list shows what the console changed";
    EXPECT_EQ(dialogs->pending(), 0);
    korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Servidor, servidor);
    korva::edoc::RegistraGerenciadorEdoc(korva::edoc::ModoGerenciadorEdoc::Nativo, nativo);
}

TEST_F(NotaEntradaNovoTest, CancellationAsksAndCancelsThroughThePackage)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(vaiPara(w, 1007));
    // Remembered to show that answering no neither changes the invoice nor moves the list.
    const int posicao = w->Q_Nota_Entrada->RecNo();
    const QString pergunta = QStringLiteral("Confirma o cancelamento da Nota de Entrada? ");
    dialogs->answer(core::mrNo, pergunta);
    w->b_cancela_notaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 107")).toString(), QStringLiteral("O"));
    EXPECT_EQ(w->Q_Nota_Entrada->RecNo(), posicao);

    // In production with the company's own emitter, an invoice it issued is cancelled there.
    w->utiliza_nfe = w->tipo_ambiente = w->tipo_emissor = 1;
    // With EMITENTE at 0 the window points the user to the emitter and does not ask for
    // confirmation. Changing the same row to 1 lets the question through, and a yes then takes
    // invoice 107 from situation O to C.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, EMITENTE) VALUES (9, 107, 0)"));
    dialogs->answer(core::mrOk, QStringLiteral("Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Korva."));
    w->b_cancela_notaClick();
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET EMITENTE = 1 WHERE ID_NOTA_FISCAL = 9"));
    dialogs->answer(core::mrYes, pergunta);
    w->b_cancela_notaClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 107")).toString(), QStringLiteral("C"));
    EXPECT_EQ(dialogs->pending(), 0);
}

// The receipt asks the logged-in user's password first (the user cannot be changed); a cancelled login
// prints nothing. The single-invoice report works on the list's record.
TEST_F(NotaEntradaNovoTest, ReceiptAndSingleInvoiceReport)
{
    int recibos = 0;
    int impressoras = 0;
    // Both hooks only count. They must stay at zero, because the password comes before the choice
    // of printer and before the receipt itself.
    dialogosNotaEntrada().escolheImpressora = [&](QWidget *) {
        ++impressoras;
        return std::optional<int>(2);
    };
    dialogosNotaEntrada().reciboNota = [&](QWidget *, int, const QString &, int) { ++recibos; };
    // Keeps the address of the query that the report receives, so the check below tells the list's
    // own query from a copy of it.
    dataset::Query *relatorio = nullptr;
    dialogosNotaEntrada().relatorioNotaUnica = [&](QWidget *, dataset::Query &nota) { relatorio = &nota; };
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    int seen = 0;
    onModal(
        [&](QWidget *modal) {
            auto *login = qobject_cast<TF_Login_Confirmacao *>(modal);
            ASSERT_NE(login, nullptr);
            EXPECT_FALSE(login->Usuario->isEnabled());
            // Cancelling closes the login window and lets b_reciboClick return without printing.
            login->B_Cancela->click();
        },
        &seen);
    w->b_reciboClick();
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(impressoras, 0);
    EXPECT_EQ(recibos, 0);
    EXPECT_EQ(F_Login_Confirmacao, nullptr) << "the login window is released";

    w->BtnImprime1Click();
    EXPECT_EQ(relatorio, w->Q_Nota_Entrada);
    // The detail window must also point at the list's query, since the report works on the record
    // held there.
    EXPECT_EQ(F_Nota_Entrada_Detalhe_Novo->MainTable, w->Q_Nota_Entrada);
    EXPECT_TRUE(dialogs->shown().empty());
}

// The three print actions are the window's own, reached by their keys, and sit in no menu and on no button;
// each works on the current invoice.
// The three print actions are in the menu of the tool bar's "Impressão" button and in the list's pop-up
// menu, and keep their keys.
TEST_F(NotaEntradaNovoTest, ThePrintActionsAreReachedFromTheToolBarThePopupMenuAndTheirKeys)
{
    dataset::Query *relatorio = nullptr;
    dialogosNotaEntrada().relatorioNotaUnica = [&](QWidget *, dataset::Query &nota) { relatorio = &nota; };
    int opcoes = 0;
    dialogosNotaEntrada().opcoesImpressao = [&](QWidget *) {
        ++opcoes;
        // Refusing the options stops the print action right after the dialog. One call counted is
        // enough to show that the action reached its handler.
        return false;
    };
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->btnImpressao, nullptr);
    EXPECT_EQ(w->btnImpressao->text(), QStringLiteral("Impressão"));
    ASSERT_NE(w->btnImpressao->menu(), nullptr);
    const struct
    {
        QAction *acao;
        const char *tecla, *legenda;
    } casos[] = {{w->b_imprime_nota, "Ctrl+Shift+P", "Imprime Nota"},
                 {w->b_recibo, "Ctrl+Shift+R", "Recibo Materiais"},
                 {w->BtnImprime1, "Ctrl+Shift+U", "Nota de Entrada"}};
    for (const auto &c : casos) {
        ASSERT_NE(c.acao, nullptr) << c.tecla;
        EXPECT_EQ(c.acao->shortcut(), QKeySequence(QString::fromLatin1(c.tecla)));
        EXPECT_EQ(c.acao->text(), QString::fromUtf8(c.legenda));
        // Being in a menu is not enough to check here: the window itself must hold the action too,
        // so that the key works while no menu is open.
        EXPECT_TRUE(w->actions().contains(c.acao)) << c.tecla;
        EXPECT_TRUE(w->btnImpressao->menu()->actions().contains(c.acao)) << c.tecla;
        EXPECT_TRUE(w->PopupMenu1->actions().contains(c.acao)) << c.tecla;
    }
    // trigger() goes through the action's connection, where the other tests call the handlers
    // directly. A handler that was never connected would show up only here.
    w->BtnImprime1->trigger();
    EXPECT_EQ(relatorio, w->Q_Nota_Entrada);
    w->b_imprime_nota->trigger();
    EXPECT_EQ(opcoes, 1);
    // The receipt asks the password first.
    int logins = 0;
    onModal(
        [&](QWidget *modal) {
            auto *login = qobject_cast<TF_Login_Confirmacao *>(modal);
            ASSERT_NE(login, nullptr);
            login->B_Cancela->click();
        },
        &logins);
    w->b_recibo->trigger();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(NotaEntradaNovoTest, ConfigurationZeroRefusesTheWindow)
{
    // Pins the application's clock to the same day as the server's for the length of this test.
    core::ScopedClock clock([] { return kHoje; });
    // Written before the window is requested, because the parameter is checked on opening.
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_NOTA_ENTRADA_UNIFICADA) VALUES (0)"));
    dialogs->answer(core::mrOk, QStringLiteral("É necessário configurar o sistema para ativar a utilização da tela! Ative o parâmetro \"Ativa Nota de "
                                               "Entrada Unificada\" nas Configurações do Sistema!\" "));
    // abre is not used because it expects a window, and here none may be left in the global.
    Ex_F_Nota_Entrada_Novo(nullptr, true);
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(F_Nota_Entrada_Novo, nullptr);
    // A refused window must not leave the session's mark set.
    EXPECT_EQ(valor(QStringLiteral("SELECT KORVA_MAT.PKG_NOTA_ENTRADA.GET_NOTA_SUPRIMENTO() FROM DUAL")).toInt(), 0);
}

} // namespace

namespace {

// Invoice 1011 (key 111, company 1, supplier 701, open) entered today, 20/03/2026, at 14:30.
void notaDeHojeAsQuatorze(db::Connection &c)
{
    // The same timestamp goes into the issue and entry dates. With 14:30 in the entry date, a
    // period that ended at 20/03/2026 00:00 would miss this invoice.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_CATEGORIA_ENTRADA, "
                             "NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_EMISSAO, DATA_ENTRADA, CODIGO_INDICE, VALOR_TOTAL, TOTAL_PRODUTOS, ESPECIE, "
                             "ID_MODELO_DOCUMENTO_EFD) VALUES (111, 1, 701, 1, 1011, '1', 'A', 'M', :D, :D, 1, 50, 50, 'NF', 9)"),
              {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 20), QTime(14, 30))}});
}

} // namespace

// The entry period ends with the whole of its last day: today's invoice entered after noon is listed at
// once, and a period that ends yesterday leaves it out.
TEST_F(NotaEntradaNovoTest, TheDefaultPeriodHoldsTodaysInvoicesAtAnyHour)
{
    // Inserted before opening, because the list is filled as the window opens and the first check
    // makes no search of its own.
    notaDeHojeAsQuatorze(*host);
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DataFinalEd->text(), QStringLiteral("20/03/2026"));
    EXPECT_TRUE(numeros(w).count(1011));
    w->DataFinalEd->setText(QStringLiteral("19/03/2026"));
    w->btnLocaliza->click();
    EXPECT_FALSE(numeros(w).count(1011));
    EXPECT_TRUE(numeros(w).count(1008)); // entered 17/03
}

// The six period edits take the digits as typed into dd/mm/yyyy; a date left incomplete is told, naming the
// field, and the list stays as it was instead of being read for another day.
TEST_F(NotaEntradaNovoTest, ThePeriodEditsTakeTheDigitsAsTypedAndAnIncompleteDateIsTold)
{
    notaDeHojeAsQuatorze(*host);
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    // Keyboard focus needs an active window, and teclas asks for focus on each edit.
    w->activateWindow();
    // The edits belong to different tabs, but the key events are sent straight to each one, so no
    // tab has to be shown for this.
    for (QLineEdit *e : {w->DataInicialEd, w->DataFinalEd, w->cxDataInicial, w->cxDataFinal, w->cxDataInicialMultiCTE, w->cxDataFinalMultiCTE}) {
        teclas(e, QStringLiteral("11122026"));
        EXPECT_EQ(e->text(), QStringLiteral("11/12/2026")) << e->objectName().toStdString();
    }
    // The search button works on the current tab and checks that tab's period, so the tab is
    // chosen before searching.
    w->pgPrincipal->setCurrentWidget(w->tsNotasEntrada);
    teclas(w->DataInicialEd, QStringLiteral("17032026"));
    teclas(w->DataFinalEd, QStringLiteral("19032026"));
    w->btnLocaliza->click();
    EXPECT_FALSE(numeros(w).count(1011)); // entered today, 20/03
    EXPECT_TRUE(numeros(w).count(1008));  // entered 17/03, the first day
    // Kept to compare with the list after the refused search.
    const std::set<qint64> antes = numeros(w);

    // Four digits leave the year blank, and the mask shows 19/03/____. The message quotes that
    // text as it stands.
    teclas(w->DataFinalEd, QStringLiteral("1903"));
    dialogs->answer(core::mrOk, QStringLiteral("'19/03/____' não é uma data válida (campo Período Entrada). Informe a data como dd/mm/aaaa."));
    // EAbort ends the search after the user has already been told, so one box is enough. The
    // handler is called directly so that the exception reaches this line.
    EXPECT_THROW(w->btnLocalizaClick(), core::EAbort);
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_EQ(numeros(w), antes);

    w->pgPrincipal->setCurrentWidget(w->tsImportacaoXML);
    // Here the digits are complete but the day does not exist: February 2026 has 28 days. The
    // message names the period of this tab, Período Emissão, and not the one of the invoice list.
    teclas(w->cxDataInicial, QStringLiteral("31022026"));
    dialogs->answer(core::mrOk, QStringLiteral("'31/02/2026' não é uma data válida (campo Período Emissão). Informe a data como dd/mm/aaaa."));
    EXPECT_THROW(w->btnLocalizaClick(), core::EAbort);
    EXPECT_EQ(dialogs->pending(), 0);
}

// Enter in the search text searches (the window's Enter rule would otherwise move the focus on).
TEST_F(NotaEntradaNovoTest, EnterInTheSearchTextSearches)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    w->ComboCampo->setCurrentIndex(int(CampoPesquisa::Documento));
    w->ComboOperador->setCurrentIndex(int(OperadorPesquisa::Igual));
    w->Word_Search->setText(QStringLiteral("1002"));
    w->Word_Search->setFocus();
    // Lets the activation and the focus change be processed; the fatal check below stops the test
    // if the focus did not arrive, since the last expectation would then mean nothing.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->Word_Search);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w->Word_Search, &enter);
    EXPECT_EQ(numeros(w), (std::set<qint64>{1002}));
    // The focus staying put shows that Enter was used up by the search and not also passed on.
    EXPECT_EQ(QApplication::focusWidget(), w->Word_Search);
}

// The list is read again when the detail window closes (what changed meanwhile shows, on the invoice that
// was open), and a list an import left on its one invoice shows every invoice of the filters again.
TEST_F(NotaEntradaNovoTest, TheListIsReadAgainAfterTheDetailWindowAndAfterAnImport)
{
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    dataset::Query &q = *w->Q_Nota_Entrada;
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 102));
    // The total of the invoice that is not opened, kept to show later that its row was left alone.
    // It must differ from the 777 written below, or the comparison would prove nothing.
    const double totalOutra = q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat();
    ASSERT_NE(totalOutra, 777.0);
    ASSERT_TRUE(vaiPara(w, 1001));
    // Back from the detail window: the invoice it showed is read again with the list's own statement (its
    // total and its supplier's name as they are now); the other invoices are not read again.
    int vistas = 0;
    onModal(
        [&](QWidget *modal) {
            // Both rows change behind the list's back while the detail window is open. Afterwards
            // only 101, the invoice that was opened, may show its new total.
            host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 999 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
            host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET VALOR_TOTAL = 777 WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
            static_cast<QDialog *>(modal)->done(0);
        },
        &vistas);
    const int linhas = q.RecordCount();
    w->B_Altera->click();
    ASSERT_EQ(vistas, 1);
    EXPECT_EQ(q.RecordCount(), linhas);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), 1001);
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 999.0);
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 102));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), totalOutra);

    // An invoice the detail window closed leaves a list that does not show closed invoices, as a search
    // would leave it out; the rest of the list stays as it was.
    ASSERT_TRUE(vaiPara(w, 1001));
    onModal(
        [&](QWidget *modal) {
            host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
            static_cast<QDialog *>(modal)->done(0);
        },
        &vistas);
    // The counter is not reset this time, so the expected value is 2.
    w->B_Altera->click();
    ASSERT_EQ(vistas, 2);
    EXPECT_EQ(numeros(w), (std::set<qint64>{1002, 2003, 1007, 1008}));
    // Puts the invoice back and searches, which reads every row: 1001 returns, and invoice 102 at
    // last shows the 777 written earlier.
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'A' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    w->btnLocaliza->click();
    ASSERT_TRUE(q.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 102));
    EXPECT_EQ(q.FieldByName(QStringLiteral("VALOR_TOTAL")).AsFloat(), 777.0);

    // What the import leaves behind: the list on the key of the invoice it wrote.
    q.Close();
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(101);
    q.Open();
    ASSERT_EQ(numeros(w), (std::set<qint64>{1001}));
    // Has to drop the key as well as read the rows again. The search that follows gives the same
    // five invoices, so no trace of the key is left.
    w->atualizaListaNotas();
    EXPECT_EQ(numeros(w), (std::set<qint64>{1001, 1002, 2003, 1007, 1008}));
    w->btnLocaliza->click();
    EXPECT_EQ(numeros(w), (std::set<qint64>{1001, 1002, 2003, 1007, 1008}));
}

namespace {

// The print button of an invoice whose category prints its notes, with the company on NF-e in production:
// the NF-e text generator runs for that invoice alone; the supplier has no registered postal code, so no
// file is written and the invoice is listed in the "Atenção" window.
TEST_F(NotaEntradaNovoTest, PrintButtonGeneratesTheNFeTextOfTheInvoice)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPRIME_NOTA_DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"));
    // execute returns the number of rows changed. Zero means the company has no parameter row yet,
    // so one is inserted.
    if (host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET TIPO_EMISSOR = 2 WHERE CODIGO_EMPRESA = 1")) == 0)
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, TIPO_EMISSOR) VALUES (1, 1, 2)"));
    dialogosNotaEntrada().opcoesImpressao = [](QWidget *) { return true; };
    TF_Nota_Entrada_Novo *w = abre();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(vaiPara(w, 1002));
    // Set after opening, so these values win over those the window loaded. Together with the
    // category changed above they lead the print button to the NF-e generator.
    w->utiliza_nfe = 1;
    w->tipo_ambiente = 1;
    QStringList linhas;
    QString titulo;
    int vistos = 0;
    test::onModal(
        [&](QWidget *m) {
            titulo = m->windowTitle();
            // Joins the first three cells of each row with a bar, so the whole grid is compared as
            // one list of strings.
            if (auto *grade = m->findChild<QTableWidget *>(QStringLiteral("StringGrid1")))
                for (int r = 0; r < grade->rowCount(); ++r)
                    linhas << grade->item(r, 0)->text() + QLatin1Char('|') + grade->item(r, 1)->text() + QLatin1Char('|') + grade->item(r, 2)->text();
            m->close();
        },
        &vistos);
    w->b_imprime_notaClick();
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(titulo, QStringLiteral("Atenção"));
    // The number is padded to nine digits and the series to three: 1002 becomes 000001002. A
    // single line shows that no other invoice of the list was sent.
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Nota: 000001002|Série: 001|Destinatário: 50 - CURTUME")});
    // The generator's selection is passed through this table. It must hold the key 102, not the
    // document number.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 102")).toInt(), 1);
    EXPECT_TRUE(dialogs->shown().empty());
}

} // namespace
