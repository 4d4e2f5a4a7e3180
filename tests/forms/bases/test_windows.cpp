#include "forms/bases/U_DetailGrid2.h"
#include "forms/bases/U_DetailGrid5.h"
#include "forms/bases/U_EntryGrid2.h"
#include "forms/bases/U_EntryGrid5.h"
#include "forms/bases/U_Filter.h"
#include "forms/bases/U_Filter5.h"
#include "forms/lookups/U_FiltroGlobal.h"
#include "forms/lookups/U_FiltroGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "forms/lookups/U_PesquisaGlobal5Report.h"
#include "forms/reports/ListReportHook.h"
#include "forms/bases/U_Single_Form.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "platform/dataset/DataSource.h"
#include "platform/core/Errors.h"
#include "tests/forms/FormsFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace korva::forms;

using namespace korva;

namespace {

// Owns the steps of the running test: a step a failed test left pending dies with it, and fails it.
QObject *g_steps = nullptr;
int g_pendingSteps = 0;

// Runs `step` once the modal loop that starts next is running. A step that raises fails the test and
// closes the dialog it was driving; a step that never ran (no dialog was shown) fails it too.
void whenShown(std::function<void()> step)
{
    ++g_pendingSteps;
    QTimer::singleShot(0, g_steps, [step = std::move(step)] {
        --g_pendingSteps;
        try {
            step();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "step raised: " << e.what();
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        }
    });
}

class WindowTest : public test::FormsFixture
{
protected:
    void SetUp() override
    {
        g_steps = new QObject;
        g_pendingSteps = 0;
        FormsFixture::SetUp();
    }
    void TearDown() override
    {
        EXPECT_EQ(g_pendingSteps, 0) << "a step never ran: the window it drives was not shown";
        FormsFixture::TearDown();
        delete g_steps;
        g_steps = nullptr;
    }
};

// ------------------------------------------------------------------ plain bases

TEST_F(WindowTest, EscClosesThroughTheSubclassCloseHandler)
{
    struct Window : TF_Single_Form
    {
        int clicks = 0;
        void B_SairClick() override
        {
            ++clicks;
            TF_Single_Form::B_SairClick();
        }
    } w;
    w.show();
    w.Sair1->trigger();
    EXPECT_EQ(w.clicks, 1);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(WindowTest, FilterBaseOkWithoutResultIsCancelAndFilter5RunsTheExitFirst)
{
    TFilter f;
    whenShown([&] { f.B_OK->click(); });
    EXPECT_NE(f.exec(), korva::core::mrOk);

    TFilter5 f5;
    auto *edit = new ui::DBEdit(f5.Client);
    int exits = 0;
    edit->OnExit = [&](QObject *) { ++exits; };
    whenShown([&] {
        f5.activateWindow();
        edit->setFocus();
        f5.SpeedButton2->click();
    });
    EXPECT_EQ(f5.exec(), korva::core::mrOk);
    EXPECT_EQ(exits, 1);
}

// ------------------------------------------------------------------ look-ups

TEST_F(WindowTest, LookupReturnsTheChosenColumnAndCancelKeepsTheResults)
{
    TF_PesquisaGlobal d;
    d.Query->SQL().Add(QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO WHERE UPPER(NOME) LIKE :WordSearch ORDER BY ID"));
    d.ResultField = 2;
    d.WordSearch = true;
    whenShown([&] {
        d.Word_Search->setText(QStringLiteral(" boi "));
        d.B_Pesquisa->click();
        EXPECT_EQ(d.Query->RecordCount(), 2);
        d.Query->SetRecNo(2);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open().toString(), QStringLiteral("Carne de boi"));
    EXPECT_EQ(d.GetResults(1).toInt(), 2);

    whenShown([&] {
        EXPECT_TRUE(d.Word_Search->text().isEmpty()); // emptied at every showing
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open().isNull());
    EXPECT_EQ(d.GetResults(2).toString(), QStringLiteral("Carne de boi"));
}

TEST_F(WindowTest, SearchTextsAreFoundAsTextAndChangeNoSql)
{
    const QString sql = QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO");
    struct Case
    {
        const char *name;
        QString text;
        int rows;
    };
    const Case cases[] = {
        {"apostrophe", QStringLiteral("d'agua"), 1},
        {"sql in the text", QStringLiteral("X' OR '1'='1"), 0},
        {"comment and statement", QStringLiteral("'; DELETE FROM FRM_PRODUTO; --"), 0},
    };
    TF_PesquisaGlobal2 d;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int rows = -1;
        QString text;
        whenShown([&] {
            d.Word_Search->setText(c.text);
            d.B_Pesquisa->click();
            rows = d.Query->RecordCount();
            text = d.Query->SQL().Text();
            d.B_Cancela->click();
        });
        EXPECT_TRUE(d.Open(sql, 1, 2, 1, pgWordSearch).isNull());
        EXPECT_EQ(rows, c.rows);
        EXPECT_FALSE(text.contains(c.text.toUpper()));
        EXPECT_TRUE(text.contains(QStringLiteral("WHERE Upper(\"NOME\") LIKE :WordSearch")));
        EXPECT_EQ(storedCount(), 4);
    }
    EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
}

TEST_F(WindowTest, Lookup5AcceptsASingleHitAndStaysOnTwo)
{
    TF_PesquisaGlobal5 d;
    const QString sql = QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO");
    whenShown([&] {
        EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Iniciado"));
        d.Word_Search->setText(QStringLiteral("gota"));
        d.B_Localiza->click(); // one row: accepted at once
    });
    EXPECT_EQ(d.Open(sql, 1, 2, 1, pgWordSearch, QStringLiteral("NOME")).toInt(), 3);

    int rows = 0;
    whenShown([&] {
        d.ComboBox2->setCurrentIndex(2); // Contendo
        d.Word_Search->setText(QStringLiteral("boi"));
        d.B_Localiza->click();
        rows = d.Query->RecordCount();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.Query->RecNo(), 1);
        d.B_OK->click();
    });
    EXPECT_EQ(d.Open(sql, 2, 2, 1, pgWordSearch).toString(), QStringLiteral("BOI GORDO"));
    EXPECT_EQ(rows, 2);
    // The next call starts with an empty search text.
    QString shownText = QStringLiteral("?");
    whenShown([&] {
        shownText = d.Word_Search->text();
        d.B_Cancela->click();
    });
    EXPECT_TRUE(d.Open(sql, 2, 2, 3, pgWordSearch).isNull());
    EXPECT_EQ(shownText, QString());
}

TEST_F(WindowTest, ReportLookupFiltersActiveRowsAndResetsItsParameters)
{
    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME, ATIVO FROM FRM_PRODUTO");
    int rows = -1;
    bool panel = false;
    whenShown([&] {
        whenShown([&] { // after the first search of the showing
            rows = d.Query->RecordCount();
            panel = d.pnlAtivo->isVisibleTo(&d);
            d.Query->SetRecNo(1);
            d.B_OK->click();
        });
    });
    const std::unique_ptr<QStringList> list = d.Open();
    EXPECT_TRUE(panel);
    EXPECT_EQ(rows, 3); // FRANGO is inactive
    ASSERT_TRUE(list);
    EXPECT_EQ(list->value(1), QStringLiteral("BOI GORDO"));
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(d.parametrosPesquisa.DefaultOperator.toInt(), 3);

    // A column whose name only contains the word is not the active column.
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME AS NARRATIVO FROM FRM_PRODUTO");
    whenShown([&] {
        whenShown([&] {
            panel = d.pnlAtivo->isVisibleTo(&d);
            rows = d.Query->RecordCount();
            d.B_Cancela->click();
        });
    });
    EXPECT_FALSE(d.Open());
    EXPECT_FALSE(panel);
    EXPECT_EQ(rows, 4);
}

// The report look-up searches any column on both backends: a number column by its value or by its text,
// a date column by its text; the first automatic search opens on a number column. FRM_PRODUTO holds ids
// 1 to 4, values 10 to 40 and dates from 01/01/2026 to 04/01/2026.
TEST_F(WindowTest, ReportLookupSearchesNumberAndDateColumns)
{
    const struct
    {
        const char *coluna, *operador, *valor;
        int linhas;
    } casos[] = {
        {"ID", "Iniciado", "", 4},       // the first search's own condition, on a number column
        {"ID", ">=", "3", 2},            // by value, not by text ("10" would come before "3")
        {"VALOR", ">", "15", 3},         // 20, 30, 40
        {"VALOR", "Iniciado", "3", 1},   // 30 as text
        {"ID", "=", "x", 0},             // not a number: compared as text, nothing found, no error
        {"DATA_CADASTRO", "Contendo", "2026", 4},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " '" + c.valor + "'");
        TF_PesquisaGlobal5Report d;
        d.parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME, VALOR, DATA_CADASTRO FROM FRM_PRODUTO");
        d.parametrosPesquisa.DefaultField = 1;
        d.parametrosPesquisa.DefaultOperator = 1;
        int primeira = -1, linhas = -1;
        whenShown([&] {
            whenShown([&] {
                primeira = d.Query->RecordCount();
                d.ComboBox1->setCurrentText(QString::fromLatin1(c.coluna));
                d.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
                d.Word_Search->setText(QString::fromLatin1(c.valor));
                try {
                    d.Pesquisar();
                    linhas = d.Query->Active() ? d.Query->RecordCount() : -2;
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "search refused: " << e.what();
                }
                if (d.isVisible())
                    d.B_Cancela->click();
            });
        });
        d.Open();
        EXPECT_EQ(primeira, 4);
        EXPECT_EQ(linhas, c.linhas);
    }
}

// A date column is searched by the period typed in the grid's form, on both backends: FRM_AGENDA holds
// 1 at 01/01/2026 23:59:59, 2 at 02/01/2026 00:00, 3 at 02/01/2026 09:30, 4 at 03/01/2026 00:00, 5 at
// 02/01/2025 10:00 and 6 at 01/02/2026 00:00 (QUANDO a timestamp, DIA its day as a date).
TEST_F(WindowTest, LookupSearchesADateColumnByTheTypedPeriod)
{
    conn().executeScript(QStringLiteral("CREATE TABLE FRM_AGENDA (ID INTEGER NOT NULL PRIMARY KEY, QUANDO TIMESTAMP, DIA DATE)"));
    const QDateTime quando[] = {QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59)), QDateTime(QDate(2026, 1, 2), QTime(0, 0)),
                                QDateTime(QDate(2026, 1, 2), QTime(9, 30)),      QDateTime(QDate(2026, 1, 3), QTime(0, 0)),
                                QDateTime(QDate(2025, 1, 2), QTime(10, 0)),      QDateTime(QDate(2026, 2, 1), QTime(0, 0))};
    for (int i = 0; i < 6; ++i)
        conn().execute(QStringLiteral("INSERT INTO FRM_AGENDA (ID, QUANDO, DIA) VALUES (:ID, :Q, :D)"),
                       db::Params{}
                           .set(QStringLiteral("ID"), i + 1)
                           .set(QStringLiteral("Q"), quando[i], db::ParamType::DateTime)
                           .set(QStringLiteral("D"), quando[i].date()));
    const struct
    {
        const char *coluna, *operador, *valor, *ids;
    } casos[] = {
        {"QUANDO", "=", "02/01/2026", "2,3"},
        {"QUANDO", "=", "2/1/2026", "2,3"},
        {"QUANDO", "=", " 02/01/2026 ", "2,3"},
        {"QUANDO", "<>", "02/01/2026", "1,4,5,6"},
        {"QUANDO", "<", "02/01/2026", "1,5"},
        {"QUANDO", "<=", "02/01/2026", "1,2,3,5"},
        {"QUANDO", ">", "02/01/2026", "4,6"},
        {"QUANDO", ">=", "02/01/2026", "2,3,4,6"},
        {"QUANDO", "Iniciado", "02/01/2026", "2,3"},
        {"QUANDO", "Contendo", "02/01/2026", "2,3"},
        {"QUANDO", "Finalizado", "02/01/2026", "2,3"},
        {"QUANDO", "Iniciado", "02/01/2026 09", "3"},
        {"QUANDO", "=", "02/01/2026 09:30", "3"},
        {"QUANDO", "=", "02/01/2026 00:00:00", "2"},
        {"QUANDO", "<", "02/01/2026 09:30", "1,2,5"},
        {"QUANDO", ">", "01/01/2026 23:59:58", "1,2,3,4,6"},
        {"QUANDO", "Contendo", "01/2026", "1,2,3,4"},
        {"QUANDO", "Finalizado", "2025", "5"},
        {"QUANDO", ">=", "02/2026", "6"},
        {"QUANDO", "<", "2026", "5"},
        {"QUANDO", "=", "31/02/2026", ""},    // no such day: searched as text, nothing found, no error
        {"QUANDO", "Iniciado", "01/2026", ""}, // no text of the column begins with a month
        {"DIA", "=", "02/01/2026", "2,3"},
        {"DIA", "<=", "01/01/2026", "1,5"},
        {"DIA", ">", "02/01/2026", "4,6"},
    };
    const QString sql = QStringLiteral("SELECT ID, QUANDO, DIA FROM FRM_AGENDA");
    auto ids = [](dataset::Query &q) {
        QStringList l;
        if (!q.Active())
            return QStringLiteral("closed");
        for (q.First(); !q.Eof(); q.Next())
            l << q.FieldByName(QStringLiteral("ID")).AsString();
        std::sort(l.begin(), l.end());
        return l.join(QLatin1Char(','));
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.coluna) + " " + c.operador + " '" + c.valor + "'");
        {
            TF_PesquisaGlobal2 d;
            QString achados = QStringLiteral("?");
            whenShown([&] {
                d.ComboBox1->setCurrentText(QString::fromLatin1(c.coluna));
                d.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
                d.Word_Search->setText(QString::fromLatin1(c.valor));
                d.B_Pesquisa->click();
                achados = ids(*d.Query);
                d.B_Cancela->click();
            });
            d.Open(sql, 1, 1, 1, pgWordSearch);
            EXPECT_EQ(achados, QString::fromLatin1(c.ids)) << "look-up 2";
        }
        {
            TF_PesquisaGlobal5Report d;
            d.parametrosPesquisa.Sql = sql;
            d.parametrosPesquisa.DefaultField = 1;
            d.parametrosPesquisa.DefaultOperator = 1;
            QString achados = QStringLiteral("?");
            whenShown([&] {
                whenShown([&] {
                    d.ComboBox1->setCurrentText(QString::fromLatin1(c.coluna));
                    d.ComboBox2->setCurrentText(QString::fromLatin1(c.operador));
                    d.Word_Search->setText(QString::fromLatin1(c.valor));
                    d.Pesquisar();
                    achados = ids(*d.Query);
                    if (d.isVisible())
                        d.B_Cancela->click();
                });
            });
            d.Open();
            EXPECT_EQ(achados, QString::fromLatin1(c.ids)) << "report look-up";
        }
    }
}

TEST_F(WindowTest, ReportLookupReportsAFailingStatement)
{
    TF_PesquisaGlobal5Report d;
    d.parametrosPesquisa.Sql = QStringLiteral("SELECT NAO_EXISTE FROM FRM_PRODUTO");
    dialogs->answer(korva::core::mrOk);
    EXPECT_FALSE(d.Open());
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].type, korva::core::mtError);
    EXPECT_TRUE(d.parametrosPesquisa.Sql.isEmpty());
}

// ------------------------------------------------------------------ filters

TEST_F(WindowTest, FreeTextFilterBindsButtonValuesAndRefusesABrokenCriterion)
{
    dataset::Query &q = openProducts();
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = q.SQL().Text();
    f.Filtro(q, true); // fills the field lists
    f.ListFieldWhere->setCurrentItem(f.ListFieldWhere->findItems(QStringLiteral("NOME"), Qt::MatchExactly).value(0));
    dialogs->input(QStringLiteral("GOTA D'AGUA"));
    f.pressOperator(QStringLiteral("="));
    EXPECT_EQ(f.MemoWhere->toPlainText(), QStringLiteral(" \"NOME\" = :FILTRO_1"));
    const QString sql = f.Filtro(q, true);
    EXPECT_TRUE(sql.endsWith(QStringLiteral(") X where (\"NOME\" = :FILTRO_1)")));
    ASSERT_EQ(f.ParametersCount, 1);
    EXPECT_EQ(f.ParametersValues[0].value(0).toString(), QStringLiteral("GOTA D'AGUA"));

    f.MemoWhere->setPlainText(QStringLiteral("NAO_EXISTE = 1"));
    dialogs->answer(korva::core::mrOk);
    EXPECT_THROW(f.Filtro(q, true), korva::core::EAbort);
    ASSERT_EQ(dialogs->shown().size(), 2u);
    EXPECT_TRUE(dialogs->shown()[1].text.startsWith(QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")));
}

TEST_F(WindowTest, PeriodWithAnInvalidDateLeavesTheCriterionUnchanged)
{
    conn().executeScript(QStringLiteral("CREATE TABLE FRM_DATAS (ID INTEGER, DATA_CADASTRO DATE)"));
    dataset::Query q;
    q.SQL().Add(QStringLiteral("SELECT ID, DATA_CADASTRO FROM FRM_DATAS"));
    q.Open();
    TF_FiltroGlobal f;
    f.SQL_MAINTABLE = q.SQL().Text();
    f.Filtro(q, true);
    // A date column of an empty table is a date field: the period asks for two dates.
    ASSERT_EQ(q.FieldByName(QStringLiteral("DATA_CADASTRO")).ClassName().toStdString(), "TDateTimeField");
    ASSERT_EQ(f.ListFieldWhere->findItems(QStringLiteral("DATA_CADASTRO"), Qt::MatchExactly).size(), 1);
    f.ListFieldWhere->setCurrentItem(f.ListFieldWhere->findItems(QStringLiteral("DATA_CADASTRO"), Qt::MatchExactly).value(0));
    dialogs->input(QStringLiteral("01/01/2026")).input(QStringLiteral("31/02/2026")).answer(korva::core::mrOk, QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
    EXPECT_THROW(f.pressOperator(QStringLiteral("Período")), korva::core::EAbort);
    EXPECT_TRUE(f.MemoWhere->toPlainText().isEmpty());
    EXPECT_EQ(f.ParametersCount, 0);
}

TEST_F(WindowTest, CriteriaFilterRewritesTheListAndRefusesAStatementTheDatabaseRejects)
{
    dataset::Query &q = openProducts();
    TF_FiltroGlobal2 f;
    f.Prepara(q);
    f.Q_Criterio->Append();
    EXPECT_EQ(f.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("ID")); // the first field
    EXPECT_EQ(f.Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).AsString(), QStringLiteral("IGUAL"));
    f.Q_Criterio->FieldByName(QStringLiteral("CAMPO")).SetAsString(QStringLiteral("NOME"));
    f.Q_Criterio->FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("CONTENDO"));
    f.Q_Criterio->FieldByName(QStringLiteral("VALOR1")).SetAsString(QStringLiteral("D'AGUA"));
    f.Q_Criterio->Post();
    f.Aplica();
    EXPECT_TRUE(f.OK);
    EXPECT_EQ(q.RecordCount(), 1);
    EXPECT_TRUE(q.SQL().Text().contains(QStringLiteral("  \"NOME\" LIKE :FILTRO_1_1")));
    EXPECT_TRUE(q.SQL().Text().endsWith(QStringLiteral("/* Clausula ORDER BY */\nORDER BY ID\n")));

    // A list without the markers gets the condition after its ORDER BY: the test statement fails and
    // the list keeps its SQL and its rows.
    dataset::Query plain;
    plain.SQL().Add(QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO ORDER BY ID"));
    plain.Open();
    const QString before = plain.SQL().Text();
    f.Prepara(plain);
    dialogs->answer(korva::core::mrOk, QStringLiteral("Erro no Critério de Seleção!"));
    f.Aplica();
    EXPECT_FALSE(f.OK);
    EXPECT_EQ(plain.SQL().Text(), before);
    EXPECT_TRUE(plain.Active());
    EXPECT_EQ(plain.RecordCount(), 4);
}

// ------------------------------------------------------------------ lists

class ProductList : public TF_EntryGrid2
{
public:
    explicit ProductList(dataset::Query &q) { MainTable = &q; }
};

TEST_F(WindowTest, ListButtonsFollowTheRights)
{
    dataset::Query &q = openProducts();
    setRights(true, true, true);
    ProductList two(q);
    two.FormShow();
    EXPECT_FALSE(two.B_Novo->isEnabled());
    EXPECT_FALSE(two.B_Exclui->isEnabled());
    EXPECT_FALSE(two.Exclui1->isEnabled());
    EXPECT_TRUE(two.B_Altera->isEnabled());
    EXPECT_EQ(two.B_Altera->text(), QStringLiteral("&Visualiza"));

    TF_EntryGrid5 five;
    five.MainTable->SQL().Add(QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO"));
    five.FormShow();
    EXPECT_FALSE(five.B_Novo->isEnabled());
    EXPECT_FALSE(five.B_Exclui->isEnabled());
    EXPECT_TRUE(five.B_Altera->isEnabled());
    EXPECT_TRUE(five.B_Print->isEnabled());

    setRights(false, false, false);
    five.FormShow();
    EXPECT_TRUE(five.B_Exclui->isEnabled());
    // A hidden button keeps its state.
    korva::forms::setSpeedButtonVisible(five.B_Print, false);
    five.MainTable->Close();
    five.MainTable->SQL().SetText(QStringLiteral("SELECT ID, NOME FROM FRM_PRODUTO WHERE 1 = 0"));
    five.MainTable->Open();
    EXPECT_FALSE(five.B_Exclui->isEnabled());
    EXPECT_FALSE(five.B_Altera->isEnabled());
    EXPECT_TRUE(five.B_Print->isEnabled());
    EXPECT_TRUE(korva::forms::speedButtonHidden(five.B_Print));
}

TEST_F(WindowTest, ListFilterSortAndRefreshKeepTheirState)
{
    dataset::Query &q = openProducts();
    ProductList list(q);
    list.FormShow();
    list.AplicaFiltro(QStringLiteral("VALOR >= 20"));
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("VALOR >= 20"));

    // Printing waits for the report layer (none is hooked in, whatever an earlier test hooked).
    forms::setListReportPreview(nullptr);
    dialogs->answer(korva::core::mrOk, QStringLiteral("Relatório de listagem não disponível."));
    auto *grid = new ui::DBGrid(list.Client);
    dataset::DataSource source;
    source.SetDataSet(&q);
    grid->SetDataSource(&source);
    list.Grid = grid;
    list.B_PrintClick();

    const int nome = q.FieldByName(QStringLiteral("NOME")).Index();
    list.OnCliqueTitulo(grid, nome);
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));
    EXPECT_EQ(q.Fields(1).AsString(), QStringLiteral("Carne de boi"));
    list.AplicaFiltro(QStringLiteral("VALOR >= 10"));
    EXPECT_TRUE(q.SQL().Text().contains(QStringLiteral("order by NOME")));

    // The refresh brings the database's values without writing.
    q.Locate(QStringLiteral("ID"), 4);
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET NOME = 'FRANGO CAIPIRA' WHERE ID = 4"));
    list.AtualizaValueFields(QStringLiteral("ID"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("FRANGO CAIPIRA"));
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(WindowTest, TitleClickSortsByAQuotedAlias)
{
    // A column titled by a quoted alias is named by that alias again.
    dataset::Query q;
    q.SQL().Add(QStringLiteral("SELECT ID, NOME \"Descrição\" FROM FRM_PRODUTO"));
    q.SQL().Add(QStringLiteral("/* Clausula WHERE */"));
    q.SQL().Add(QStringLiteral("/* Clausula ORDER BY */"));
    q.SQL().Add(QStringLiteral("ORDER BY ID"));
    q.Open();
    ProductList list(q);
    list.FormShow();
    auto *grid = new ui::DBGrid(list.Client);
    dataset::DataSource source;
    source.SetDataSet(&q);
    grid->SetDataSource(&source);
    list.Grid = grid;
    list.OnCliqueTitulo(grid, q.FieldByName(QStringLiteral("Descrição")).Index());
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"Descrição\""));
    const QString first = conn().scalar(QStringLiteral("SELECT MIN(NOME) FROM FRM_PRODUTO")).toString();
    q.First();
    EXPECT_EQ(q.Fields(1).AsString(), first);
}

// ------------------------------------------------------------------ detail windows

TEST_F(WindowTest, ViewOnlyShowingDisablesTheSavePathsUntilTheNextNew)
{
    dataset::Query &q = openProducts();
    TF_DetailGrid2 w;
    auto *grid = new ui::DBGrid(w.Client);
    setRights(false, true, false);
    for (int showing = 0; showing < 2; ++showing) {
        whenShown([&] {
            EXPECT_FALSE(w.B_Grava->isEnabled());
            EXPECT_FALSE(w.B_Novo->isEnabled());
            EXPECT_FALSE(w.Grava1->isEnabled());
            EXPECT_TRUE(w.B_Sair->isEnabled());
            EXPECT_TRUE(grid->ReadOnly());
            w.Sair1->trigger(); // nothing asked without the update right
        });
        w.AlteraRegistro(q);
    }
    EXPECT_EQ(q.State(), dataset::dsBrowse);
    setRights(false, false, false);
    whenShown([&] {
        EXPECT_TRUE(w.B_Grava->isEnabled());
        EXPECT_TRUE(w.B_Novo->isEnabled());
        EXPECT_FALSE(grid->ReadOnly());
        w.B_Sair->click();
    });
    w.NovoRegistro(q);
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(WindowTest, SaveButtonRunsTheExitHandlerOnceAndClosesOnlyOnSuccess)
{
    dataset::Query &q = openProducts();
    TF_DetailGrid5 w;
    dataset::DataSource source;
    source.SetDataSet(&q);
    auto *edit = new ui::DBEdit(w.Client);
    edit->SetDataSource(&source);
    edit->SetDataField(QStringLiteral("NOME"));
    int exits = 0;
    edit->OnExit = [&](QObject *) { ++exits; };
    bool stayedOpen = false;
    whenShown([&] {
        // The window is not made active: the edit only holds the window's focus.
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("NOVO NOME"));
        w.B_Grava->click();
        stayedOpen = w.isVisible();
    });
    w.AlteraRegistro(q);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(storedName(1), QStringLiteral("NOVO NOME"));

    dialogs->answer(korva::core::mrNo, QStringLiteral("Deseja excluir registro?"));
    w.ExcluiRegistro(q, true, 0);
    EXPECT_EQ(storedCount(), 4);
}

} // namespace
