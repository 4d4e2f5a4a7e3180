#include "forms/kit/FieldRows.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/NumEdit.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "tests/forms/FormsFixture.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace korva;
using namespace korva::forms;

namespace {

template<class T>
T *named(QWidget *parent, const char *name)
{
    auto *w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

void showAndWait(QWidget &window)
{
    window.resize(600, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
}

} // namespace

TEST(FieldRows, CaptionSitsLeftOfItsEditAsItsBuddy)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *edit = named<QLineEdit>(&window, "DBEdit1");
    QLabel *label = addField(form, QStringLiteral("&Fornecedor"), edit);
    showAndWait(window);

    EXPECT_EQ(label->text(), QStringLiteral("&Fornecedor"));
    EXPECT_EQ(label->buddy(), edit);
    EXPECT_EQ(label->objectName(), QStringLiteral("Label_DBEdit1"));
    // Same row, caption first.
    EXPECT_LE(label->geometry().right(), edit->geometry().left());
    EXPECT_TRUE(label->geometry().intersects(QRect(0, edit->geometry().top(), 10000, edit->height())));
    EXPECT_TRUE(test::windowFaults(&window).isEmpty()) << test::windowFaults(&window).join(QLatin1Char('\n')).toStdString();
}

TEST(FieldRows, LookupButtonIsASquareSearchButtonRightOfItsEdit)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *edit = named<ui::DBEdit>(&window, "DBEdit1");
    auto *button = named<QToolButton>(&window, "b_fornecedor");
    auto *name = named<ui::DBEdit>(&window, "DBText1");
    addLookupField(form, QStringLiteral("Fornecedor"), edit, button, name);
    showAndWait(window);

    EXPECT_EQ(button->toolTip(), QStringLiteral("Pesquisar (F3)"));
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_EQ(button->width(), button->height());
    EXPECT_EQ(edit->LookupButton(), button);
    // Beside the edit, on its line, before the description.
    EXPECT_GE(button->geometry().left(), edit->geometry().right());
    EXPECT_LE(button->geometry().right(), name->geometry().left());
    EXPECT_LT(qAbs(button->geometry().center().y() - edit->geometry().center().y()), 3);
    EXPECT_TRUE(test::windowFaults(&window).isEmpty()) << test::windowFaults(&window).join(QLatin1Char('\n')).toStdString();
}

TEST(FieldRows, F3InTheEditClicksItsLookupButtonWhileEnabled)
{
    struct Case
    {
        const char *what;
        bool dbEdit;
        bool enabled;
        int clicks;
    };
    const Case cases[] = {
        {"data edit, button enabled", true, true, 1},
        {"data edit, button disabled", true, false, 0},
        {"plain edit, button enabled", false, true, 1},
        {"plain edit, button disabled", false, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto *form = new QFormLayout(&window);
        QLineEdit *edit = c.dbEdit ? named<ui::DBEdit>(&window, "E") : named<QLineEdit>(&window, "E");
        auto *button = named<QToolButton>(&window, "B");
        addLookupField(form, QStringLiteral("Código"), edit, button);
        button->setEnabled(c.enabled);
        int clicks = 0;
        QObject::connect(button, &QToolButton::clicked, [&clicks] { ++clicks; });
        showAndWait(window);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_F3);
        EXPECT_EQ(clicks, c.clicks);
        // Other keys type as usual (a data edit without its field takes no text).
        if (!c.dbEdit) {
            QTest::keyClick(edit, Qt::Key_A);
            EXPECT_EQ(edit->text(), QStringLiteral("a"));
        }
    }
}

TEST(FieldRows, RowOfFieldsPutsEachCaptionBeforeItsField)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *numero = named<QLineEdit>(&window, "E_Numero");
    auto *serie = named<QLineEdit>(&window, "E_Serie");
    QLabel *first = addFieldRow(form, {{QStringLiteral("Nota"), numero}, {QStringLiteral("Série"), serie}});
    showAndWait(window);

    auto *second = window.findChild<QLabel *>(QStringLiteral("Label_E_Serie"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->buddy(), numero);
    EXPECT_EQ(second->buddy(), serie);
    EXPECT_EQ(second->text(), QStringLiteral("Série"));
    EXPECT_LE(first->geometry().right(), numero->geometry().left());
    EXPECT_LE(numero->geometry().right(), second->geometry().left());
    EXPECT_LE(second->geometry().right(), serie->geometry().left());
    EXPECT_TRUE(test::windowFaults(&window).isEmpty()) << test::windowFaults(&window).join(QLatin1Char('\n')).toStdString();
}

TEST(FieldRows, CheckBoxAndRadioGroupsCarryTheirTexts)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *check = addCheckBox(form, named<QCheckBox>(&window, "CB_Ativo"), QStringLiteral("Ativo"));
    auto *bound = named<ui::DBRadioGroup>(&window, "RG_Tipo");
    setRadioItems(bound, QStringLiteral("Tipo"), {QStringLiteral("Entrada"), QStringLiteral("Saída"), QStringLiteral("Ambas")}, 2);
    form->addRow(bound);
    auto *plain = named<QGroupBox>(&window, "rgServico");
    QButtonGroup *buttons = radioGroup(plain, QStringLiteral("Serviço"), {QStringLiteral("Frete"), QStringLiteral("Seguro")});
    form->addRow(plain);
    showAndWait(window);

    EXPECT_EQ(check->text(), QStringLiteral("Ativo"));
    EXPECT_EQ(bound->title(), QStringLiteral("Tipo"));
    ASSERT_NE(bound->button(2), nullptr);
    EXPECT_EQ(bound->button(1)->text(), QStringLiteral("Saída"));
    // Two columns: "Entrada", "Saída" in the first, "Ambas" beside "Entrada".
    EXPECT_GT(bound->button(2)->x(), bound->button(0)->geometry().right());
    EXPECT_EQ(bound->button(2)->y(), bound->button(0)->y());
    EXPECT_EQ(plain->title(), QStringLiteral("Serviço"));
    EXPECT_EQ(buttons->buttons().size(), 2);
    EXPECT_EQ(buttons->checkedId(), 0);
    auto *seguro = plain->findChild<QRadioButton *>(QStringLiteral("rgServico.1"));
    ASSERT_NE(seguro, nullptr);
    EXPECT_EQ(seguro->text(), QStringLiteral("Seguro"));
    EXPECT_TRUE(test::windowFaults(&window).isEmpty()) << test::windowFaults(&window).join(QLatin1Char('\n')).toStdString();
}

class GridColumns : public test::FormsFixture
{
};

TEST_F(GridColumns, ShowTheirCaptionsWidthsAndPtBrNumbers)
{
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET VALOR = 1920 WHERE ID = 1"));
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET VALOR = 5 WHERE ID = 2"));
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET VALOR = 1234567.89 WHERE ID = 3"));
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET VALOR = NULL WHERE ID = 4"));
    dataset::Query &q = openProducts();
    dataset::DataSource source(&q);
    QWidget window;
    auto *grid = named<ui::DBGrid>(&window, "DBGrid1");
    grid->SetDataSource(&source);
    setGridColumns(grid, {{QStringLiteral("NOME"), QStringLiteral("Produto"), 150},
                          {QStringLiteral("VALOR"), QStringLiteral("Valor"), 90, FormatMoney},
                          {QStringLiteral("VALOR"), QStringLiteral("Quantidade"), 90, FormatQuantity},
                          {QStringLiteral("VALOR"), QStringLiteral("Unitário"), 90, FormatUnitPrice}});
    grid->setGeometry(0, 0, 500, 200);
    window.resize(520, 220);
    window.show();

    QAbstractItemModel *m = grid->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Produto"));
    EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor"));
    EXPECT_EQ(grid->columnWidth(0), 150);
    EXPECT_EQ(grid->columnWidth(1), 90);
    struct Row
    {
        int row;
        const char *money, *quantity, *unit;
    };
    const Row rows[] = {
        {0, "1.920,00", "1.920,000", "1.920,0000"},
        {1, "5,00", "5,000", "5,0000"},
        {2, "1.234.567,89", "1.234.567,890", "1.234.567,8900"},
        {3, "", "", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(m->data(m->index(r.row, 1)).toString(), QString::fromUtf8(r.money));
        EXPECT_EQ(m->data(m->index(r.row, 2)).toString(), QString::fromUtf8(r.quantity));
        EXPECT_EQ(m->data(m->index(r.row, 3)).toString(), QString::fromUtf8(r.unit));
        EXPECT_TRUE(m->data(m->index(r.row, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
    }
    // Wide enough for the four columns and the scroll bar: 150 + 3 × 90 and more.
    EXPECT_GT(gridColumnsWidth(grid), 420);
}

// A column given a width narrower than its title, or sized by a short field, is widened to show the title whole
// (each line of a two-line title); a wide column keeps its width.
TEST(GridColumnWidths, AColumnIsNeverNarrowerThanItsTitle)
{
    QWidget window;
    window.setObjectName(QStringLiteral("F_Grade"));
    auto *layout = new QVBoxLayout(&window);
    auto *grid = named<ui::DBGrid>(&window, "DBGrid1");
    layout->addWidget(grid);
    const struct
    {
        const char *title;
        int width;
    } columns[] = {{"Fundo Combate Pobreza", 40}, {"Valor Destinatário", 100}, {"Produto\nDE", 30}, {"Nº", 200}};
    for (const auto &c : columns) {
        ui::GridColumn column;
        column.FieldName = QString::fromUtf8(c.title);
        column.Title = QString::fromUtf8(c.title);
        column.Width = c.width;
        grid->AddColumn(column);
    }
    window.resize(1200, 300);
    showAndWait(window);
    EXPECT_GT(grid->columnWidth(0), 40);
    EXPECT_GT(grid->columnWidth(2), 30);
    EXPECT_EQ(grid->columnWidth(3), 200);
    const QStringList faults = test::windowFaults(&window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridColumns, DataEditsAndNumberEditsShowPtBrNumbers)
{
    conn().execute(QStringLiteral("UPDATE FRM_PRODUTO SET VALOR = 1920 WHERE ID = 1"));
    dataset::Query &q = openProducts();
    dataset::DataSource source(&q);
    QWidget window;
    auto *form = new QFormLayout(&window);
    auto *valor = named<ui::DBEdit>(&window, "DBEdit1");
    valor->SetDataSource(&source);
    valor->SetDataField(QStringLiteral("VALOR"));
    setNumberFormat(valor, FormatMoney);
    addField(form, QStringLiteral("Valor"), valor);
    auto *outro = named<QLineEdit>(&window, "E2");
    addField(form, QStringLiteral("Outro"), outro);
    auto *taxa = named<TNumEdit>(&window, "NumEdit1");
    addField(form, QStringLiteral("Alíquota"), taxa);
    showAndWait(window);
    outro->setFocus();
    QApplication::processEvents();

    EXPECT_EQ(valor->text(), QStringLiteral("1.920,00"));
    EXPECT_TRUE(valor->alignment() & Qt::AlignRight);
    // While focused the plain number is edited; leaving shows the picture again.
    valor->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(valor->text(), QStringLiteral("1920"));
    outro->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(valor->text(), QStringLiteral("1.920,00"));
    q.Next(); // 20
    EXPECT_EQ(valor->text(), QStringLiteral("20,00"));

    const struct
    {
        double value;
        int decimals;
        const char *shown;
    } numbers[] = {{1920, 2, "1.920,00"}, {5, 2, "5,00"}, {1234567.5, 2, "1.234.567,50"}, {12.5, 3, "12,500"}, {-3.25, 2, "-3,25"}};
    for (const auto &n : numbers) {
        SCOPED_TRACE(n.shown);
        taxa->SetDecimals(n.decimals);
        taxa->SetValue(n.value);
        EXPECT_EQ(taxa->PaintText(), QString::fromUtf8(n.shown));
    }
}

TEST(ModuleApplicationTexts, QtsOwnDialogTextsArePortuguese)
{
    ASSERT_TRUE(installQtTranslations()) << "qtbase_pt_BR.qm (qt6-translations-l10n) not found";
    EXPECT_TRUE(installQtTranslations()); // once is enough; a second call changes nothing
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
}

// Qt's own file dialog (the one the module's windows open for a file or a folder): its captions, buttons,
// column titles and the kind of a folder in Portuguese.
TEST(ModuleApplicationTexts, QtsFileDialogIsPortuguese)
{
    ASSERT_TRUE(installQtTranslations()) << "qtbase_pt_BR.qm (qt6-translations-l10n) not found";
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("notas")));
    QFileDialog dialogo(nullptr, QString(), pasta.path(), QStringLiteral("xml (*.xml)"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.show();
    const struct
    {
        const char *nome, *texto;
    } rotulos[] = {{"lookInLabel", "Procurar em:"}, {"fileNameLabel", "&Nome do arquivo:"}, {"fileTypeLabel", "Arquivos do tipo:"}};
    for (const auto &r : rotulos) {
        auto *l = dialogo.findChild<QLabel *>(QLatin1String(r.nome));
        ASSERT_NE(l, nullptr) << r.nome;
        EXPECT_EQ(l->text(), QString::fromUtf8(r.texto));
    }
    QStringList botoes;
    for (QPushButton *b : dialogo.findChildren<QPushButton *>())
        botoes << b->text().remove(QLatin1Char('&'));
    EXPECT_TRUE(botoes.contains(QStringLiteral("Abrir"))) << botoes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(botoes.contains(QStringLiteral("Cancelar"))) << botoes.join(QLatin1Char('|')).toStdString();
    auto *modelo = dialogo.findChild<QFileSystemModel *>();
    ASSERT_NE(modelo, nullptr);
    QStringList titulos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        titulos << modelo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Nome"), QStringLiteral("Tamanho"), QStringLiteral("Tipo"), QStringLiteral("Data de modificação")}));
    // The folder's entry, once the dialog has read the folder.
    const QModelIndex raiz = modelo->index(pasta.path());
    QElapsedTimer espera;
    espera.start();
    while (modelo->rowCount(raiz) == 0 && espera.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(modelo->rowCount(raiz), 1);
    EXPECT_EQ(modelo->index(0, 0, raiz).data().toString(), QStringLiteral("notas"));
    EXPECT_EQ(modelo->index(0, 2, raiz).data().toString(), QStringLiteral("Pasta"));
}

// ---------------------------------------------------------------- the window check

TEST(WindowCheck, TellsCodeNamesFromCaptions)
{
    const struct
    {
        const char *text;
        bool code;
    } cases[] = {
        {"VALOR_UNITARIO_ITEM", true}, {"REDUCAO_ICMS", true},   {"B_Grava", true},         {"TabCreditoCCBB", true},
        {"rgTipoServicoBB.0", true},   {"DBEdit12", true},       {"Label3", true},          {"CheckBox1", true},
        {"Opcao.1", true},             {"Valor Unitário", false}, {"Fornecedor", false},     {"ICMS", false},
        {"CFOP", false},               {"NF-e", false},          {"Valor (R$)", false},     {"Base ICMS ST", false},
        {"PIS/COFINS", false},         {"Nº", false},            {"CT-e", false},           {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(test::looksLikeCodeName(QString::fromUtf8(c.text)), c.code) << c.text;
}

TEST(WindowCheck, CleanWindowHasNoFaults)
{
    QWidget window;
    window.setObjectName(QStringLiteral("F_Limpa"));
    auto *form = new QFormLayout(&window);
    addLookupField(form, QStringLiteral("Fornecedor"), named<QLineEdit>(&window, "E1"), named<QToolButton>(&window, "B1"),
                   named<QLineEdit>(&window, "E2"));
    addCheckBox(form, named<QCheckBox>(&window, "C1"), QStringLiteral("Ativo"));
    auto *group = named<QGroupBox>(&window, "G1");
    radioGroup(group, QStringLiteral("Tipo"), {QStringLiteral("Entrada"), QStringLiteral("Saída")});
    form->addRow(group);
    // A plain box without a title is a frame, and a hidden control is not looked at.
    auto *frame = named<QGroupBox>(&window, "Frame");
    form->addRow(frame);
    auto *hidden = named<QLabel>(&window, "Hidden");
    hidden->setText(QStringLiteral("VALOR_OCULTO"));
    hidden->setGeometry(0, 0, 50, 20);
    hidden->hide();
    showAndWait(window);
    EXPECT_TRUE(test::windowFaults(&window).isEmpty()) << test::windowFaults(&window).join(QLatin1Char('\n')).toStdString();
}

TEST(WindowCheck, FindsEachKindOfFault)
{
    struct Case
    {
        const char *what;
        std::function<void(QWidget &)> build;
        const char *expected; // part of the fault line
    };
    const Case cases[] = {
        {"column name as caption",
         [](QWidget &w) {
             auto *form = new QFormLayout(&w);
             addField(form, QStringLiteral("VALOR_UNITARIO_ITEM"), named<QLineEdit>(&w, "E1"));
         },
         "Label_E1: rótulo parece nome de código \"VALOR_UNITARIO_ITEM\""},
        {"empty caption of an edit",
         [](QWidget &w) {
             auto *form = new QFormLayout(&w);
             addField(form, QString(), named<QLineEdit>(&w, "E1"));
         },
         "Label_E1: rótulo vazio"},
        {"blank button",
         [](QWidget &w) { named<QToolButton>(&w, "b_pesquisa")->setGeometry(10, 10, 100, 30); },
         "QToolButton b_pesquisa: texto do botão vazio"},
        {"check box without text",
         [](QWidget &w) { named<QCheckBox>(&w, "CB1")->setGeometry(10, 10, 100, 30); },
         "QCheckBox CB1: texto do botão vazio"},
        {"radio button named as its group",
         [](QWidget &w) {
             auto *g = named<QGroupBox>(&w, "rgTipoServicoBB");
             g->setGeometry(10, 10, 200, 100);
             auto *b = new QRadioButton(QStringLiteral("rgTipoServicoBB.0"), g);
             b->setGeometry(10, 30, 150, 20);
             g->setTitle(QStringLiteral("Tipo"));
         },
         "texto do botão parece nome de código \"rgTipoServicoBB.0\""},
        {"radio group without title",
         [](QWidget &w) {
             auto *g = named<QGroupBox>(&w, "RG1");
             g->setGeometry(10, 10, 200, 100);
             (new QRadioButton(QStringLiteral("Sim"), g))->setGeometry(10, 30, 150, 20);
         },
         "QGroupBox RG1: título do grupo vazio"},
        {"tab named as its page",
         [](QWidget &w) {
             auto *tabs = named<QTabWidget>(&w, "PageControl1");
             tabs->setGeometry(0, 0, 300, 200);
             tabs->addTab(new QWidget, QStringLiteral("Geral"));
             tabs->addTab(new QWidget, QStringLiteral("TabCreditoCCBB"));
         },
         "aba 1 parece nome de código \"TabCreditoCCBB\""},
        {"grid header as column name",
         [](QWidget &w) {
             auto *grid = named<ui::DBGrid>(&w, "DBGrid1");
             grid->setGeometry(0, 0, 300, 200);
             ui::GridColumn c;
             c.FieldName = QStringLiteral("VALOR_TOTAL_NOTA");
             grid->AddColumn(c);
         },
         "título da coluna 0 parece nome de código \"VALOR_TOTAL_NOTA\""},
        {"grid header narrower than its caption",
         [](QWidget &w) {
             auto *grid = named<ui::DBGrid>(&w, "DBGrid1");
             grid->setGeometry(0, 0, 400, 200);
             ui::GridColumn c;
             c.FieldName = QStringLiteral("DESCRICAO_CATEGORIA");
             c.Title = QStringLiteral("Descrição da Categoria de Entrada");
             grid->AddColumn(c);
             grid->setColumnWidth(0, 60); // narrowed by hand after the grid sized it
         },
         "título da coluna 0 \"Descrição da Categoria de Entrada\" cortado: 60 de largura"},
        {"overlapping buttons",
         [](QWidget &w) {
             (new QPushButton(QStringLiteral("Grava"), &w))->setObjectName(QStringLiteral("B_Grava"));
             (new QPushButton(QStringLiteral("Cancela"), &w))->setObjectName(QStringLiteral("B_Cancela"));
             w.findChild<QPushButton *>(QStringLiteral("B_Grava"))->setGeometry(10, 10, 80, 25);
             w.findChild<QPushButton *>(QStringLiteral("B_Cancela"))->setGeometry(60, 10, 80, 25);
         },
         "QPushButton B_Grava: sobrepõe QPushButton B_Cancela"},
        {"control cut by the window",
         [](QWidget &w) { (new QLabel(QStringLiteral("Observação"), &w))->setGeometry(550, 10, 100, 20); },
         "cortado pela janela"},
        {"control cut by its panel",
         [](QWidget &w) {
             auto *panel = named<QFrame>(&w, "Panel1");
             panel->setGeometry(0, 0, 100, 50);
             auto *e = named<QLineEdit>(panel, "E1");
             e->setGeometry(50, 10, 120, 22);
         },
         "QLineEdit E1: cortado por QFrame Panel1"},
        {"window over the screen",
         [](QWidget &w) { w.setMinimumSize(1400, 500); },
         "maior que 1366 × 768"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        window.setObjectName(QStringLiteral("F_Teste"));
        c.build(window);
        showAndWait(window);
        const QStringList faults = test::windowFaults(&window);
        const QString expected = QString::fromUtf8(c.expected);
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const QString &f) { return f.contains(expected); }))
            << "expected: " << c.expected << "\nfound:\n" << faults.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(WindowCheck, LeavesInnerPartsAndScrolledControlsAlone)
{
    QWidget window;
    auto *form = new QFormLayout(&window);
    // A line edit's own clear button and a combo box's arrow are no controls of the window.
    auto *edit = named<QLineEdit>(&window, "E1");
    edit->setClearButtonEnabled(true);
    edit->setText(QStringLiteral("x"));
    addField(form, QStringLiteral("Nome"), edit);
    auto *combo = named<QComboBox>(&window, "CB1");
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    addField(form, QStringLiteral("Tipo"), combo);
    // A tall page inside a scroll area is not cut by the window.
    auto *scroll = named<QScrollArea>(&window, "ScrollBox1");
    auto *page = named<QWidget>(nullptr, "Page");
    page->setMinimumSize(300, 2000);
    auto *far = new QLabel(QStringLiteral("Rodapé"), page);
    far->setGeometry(10, 1900, 100, 20);
    scroll->setWidget(page);
    form->addRow(scroll);
    // The hidden page of a tab widget lies under the shown one.
    auto *tabs = named<QTabWidget>(&window, "PageControl1");
    auto *p1 = new QWidget;
    auto *p2 = new QWidget;
    (new QVBoxLayout(p1))->addWidget(new QLabel(QStringLiteral("Primeira"), p1));
    (new QVBoxLayout(p2))->addWidget(new QLabel(QStringLiteral("VALOR_ESCONDIDO"), p2));
    tabs->addTab(p1, QStringLiteral("Geral"));
    tabs->addTab(p2, QStringLiteral("Outros"));
    form->addRow(tabs);
    showAndWait(window);
    EXPECT_TRUE(test::windowFaults(&window).isEmpty()) << test::windowFaults(&window).join(QLatin1Char('\n')).toStdString();
}
