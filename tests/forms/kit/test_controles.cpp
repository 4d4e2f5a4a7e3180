#include "forms/kit/U_Controles.h"
#include "globals/U_Controles.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/MemoryDataSet.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace korva::globals;
using namespace korva::forms;

using namespace korva::ui;
using namespace korva::core;

namespace {

// A window of panels and controls, each with its kind.
class ControlsFixture : public ::testing::Test
{
protected:
    template<class W>
    W *add(QWidget *parent, ControlKind kind, const char *name)
    {
        auto *w = new W(parent);
        setControlKind(w, kind);
        w->setObjectName(QLatin1String(name));
        return w;
    }
    QFrame *panel(QWidget *parent, const char *name) { return add<QFrame>(parent, ControlKind::TPanel, name); }

    QWidget window;
};

bool lockedColour(QWidget *w)
{
    return w->palette().color(QPalette::Base) == clMenu();
}

} // namespace

TEST_F(ControlsFixture, BloqueiaControlesTreatsAOneChildPanelByItsOwnKindAndWalksLargerOnes)
{
    QFrame *single = panel(&window, "PanelUm");
    auto *alone = add<QLineEdit>(single, ControlKind::TEdit, "Ed_Sozinho");
    QFrame *pair = panel(&window, "PanelDois");
    auto *first = add<QLineEdit>(pair, ControlKind::TEdit, "Ed_Primeiro");
    auto *second = add<DBEdit>(pair, ControlKind::TDBEdit, "Ed_Segundo");
    auto *button = add<QPushButton>(&window, ControlKind::TButton, "Bt_Gravar");
    auto *radio = add<DBRadioGroup>(&window, ControlKind::TcxDBRadioGroup, "Rg_Tipo");
    auto *check = add<DBCheckBox>(&window, ControlKind::TDBCheckBox, "Cb_Ativo");

    BloqueiaControles(&window, 0);

    EXPECT_FALSE(SomenteLeitura(alone)) << "a panel with one child is not walked";
    EXPECT_TRUE(single->isEnabled());
    EXPECT_TRUE(SomenteLeitura(first));
    EXPECT_TRUE(SomenteLeitura(second));
    EXPECT_TRUE(lockedColour(first));
    EXPECT_TRUE(first->isEnabled()) << "locking leaves the enabled state";
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(radio->ReadOnly());
    EXPECT_TRUE(radio->isEnabled()) << "the data-aware radio group of the grid suite is only made read-only";

    BloqueiaControles(&window, 1);
    EXPECT_FALSE(SomenteLeitura(first));
    EXPECT_FALSE(SomenteLeitura(second));
    EXPECT_FALSE(lockedColour(first));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(radio->ReadOnly());

    BloqueiaControles(&window, 2);
    EXPECT_FALSE(button->isEnabled()) << "buttons are enabled exactly for flag 1";
    EXPECT_FALSE(SomenteLeitura(first)) << "edits are editable for every flag but 0";
}

TEST_F(ControlsFixture, BloqueiaControleActsOnExactKindsOnly)
{
    struct Row
    {
        const char *name;
        ControlKind kind;
        bool changed;
    };
    const Row rows[] = {
        {"TEdit", ControlKind::TEdit, true},
        {"TDBEdit", ControlKind::TDBEdit, true},
        {"TDBDateEdit", ControlKind::TDBDateEdit, true},
        {"TcxDBCalcEdit", ControlKind::TcxDBCalcEdit, true},
        {"TMaskEdit (an edit of another class)", ControlKind::TMaskEdit, false},
        {"TCustomEdit", ControlKind::TCustomEdit, false},
        {"TNumEdit", ControlKind::TNumEdit, false},
        {"no kind", ControlKind::None, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *edit = add<QLineEdit>(&window, row.kind, "Ed");
        BloqueiaControle(edit, 0);
        EXPECT_EQ(SomenteLeitura(edit), row.changed);
        EXPECT_EQ(ParadaTabulacao(edit), !row.changed);
        EXPECT_EQ(lockedColour(edit), row.changed);
        delete edit;
    }
}

TEST_F(ControlsFixture, BloqueiaControleKeepsMemosTabStopsAndTheGridSuiteMemoDisabled)
{
    auto *memo = add<QPlainTextEdit>(&window, ControlKind::TMemo, "Mm_Obs");
    auto *dbMemo = add<DBMemo>(&window, ControlKind::TDBMemo, "Mm_Db");
    auto *cxMemo = add<QPlainTextEdit>(&window, ControlKind::TcxDBMemo, "Mm_Cx");
    auto *edit = add<QLineEdit>(&window, ControlKind::TEdit, "Ed_Nome");
    edit->setEnabled(false);

    for (QWidget *w : {static_cast<QWidget *>(memo), static_cast<QWidget *>(dbMemo), static_cast<QWidget *>(cxMemo)})
        BloqueiaCampo(w, 0);
    EXPECT_TRUE(SomenteLeitura(memo));
    EXPECT_TRUE(ParadaTabulacao(memo));
    EXPECT_TRUE(ParadaTabulacao(dbMemo));
    EXPECT_FALSE(ParadaTabulacao(cxMemo));

    cxMemo->setEnabled(false);
    BloqueiaControle(cxMemo, 1);
    EXPECT_FALSE(SomenteLeitura(cxMemo));
    EXPECT_FALSE(cxMemo->isEnabled()) << "unlocking the grid suite's memo leaves it disabled";
    EXPECT_FALSE(ParadaTabulacao(cxMemo)) << "and without a tab stop";
    EXPECT_EQ(cxMemo->palette().color(QPalette::Base), clWindow());

    BloqueiaControle(edit, 1);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(ParadaTabulacao(edit));
}

TEST_F(ControlsFixture, ALockedComboBoxIgnoresTheKeyboard)
{
    korva::dataset::MemoryDataSet data;
    data.AddFieldDef(QStringLiteral("UF"), korva::dataset::ftString, 2);
    data.Open();
    data.AppendRecord({QStringLiteral("PR")});
    korva::dataset::DataSource source;
    source.SetDataSet(&data);
    auto *combo = add<DBComboBox>(&window, ControlKind::TDBComboBox, "Cb_Uf");
    combo->SetDataSource(&source);
    combo->SetDataField(QStringLiteral("UF"));
    combo->SetItems({QStringLiteral("PR"), QStringLiteral("SC")});
    ASSERT_EQ(combo->currentIndex(), 0);
    BloqueiaControle(combo, 0);
    EXPECT_TRUE(SomenteLeitura(combo));
    EXPECT_TRUE(combo->isEnabled());
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(combo, &down);
    EXPECT_EQ(combo->currentIndex(), 0);

    BloqueiaControle(combo, 1);
    EXPECT_FALSE(SomenteLeitura(combo));
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(combo, &again);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(data.FieldByName(QStringLiteral("UF")).AsString(), QStringLiteral("SC"));
}

TEST_F(ControlsFixture, HabilitaControlesWalksNestedPanelsAndTreatsEachKind)
{
    QFrame *outer = panel(&window, "PanelDados");
    auto *name = add<QLineEdit>(outer, ControlKind::TEdit, "Ed_Nome");
    QFrame *inner = panel(outer, "PanelValores");
    auto *value = add<QLineEdit>(inner, ControlKind::TMaskEdit, "Ed_Valor");
    auto *ok = add<QPushButton>(inner, ControlKind::TBitBtn, "Bt_Ok");
    auto *cxMemo = add<QPlainTextEdit>(inner, ControlKind::TcxDBMemo, "Mm_Obs");
    auto *combo = add<QComboBox>(inner, ControlKind::TDBComboBox, "Cb_Tipo");
    // A page control: its pages sit in a stack of its own, looked through.
    auto *pages = add<QTabWidget>(&window, ControlKind::TPageControl, "Pc_Paginas");
    auto *sheet = add<QWidget>(nullptr, ControlKind::TTabSheet, "Ts_Itens");
    pages->addTab(sheet, QStringLiteral("Itens"));
    auto *onSheet = add<QLineEdit>(sheet, ControlKind::TDBDateEdit, "Ed_Data");

    HabilitaControles(&window, false);
    EXPECT_TRUE(SomenteLeitura(name));
    EXPECT_TRUE(name->isEnabled());
    EXPECT_FALSE(value->isEnabled()) << "other edits are disabled";
    EXPECT_FALSE(ok->isEnabled()) << "descendants of TButton are disabled";
    EXPECT_TRUE(cxMemo->isEnabled());
    EXPECT_TRUE(combo->isEnabled());
    EXPECT_TRUE(outer->isEnabled() && inner->isEnabled()) << "panels are walked, not disabled";
    EXPECT_FALSE(onSheet->isEnabled());

    HabilitaControles(&window, true);
    EXPECT_FALSE(SomenteLeitura(name));
    EXPECT_TRUE(value->isEnabled());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(onSheet->isEnabled());
}

TEST_F(ControlsFixture, ReorganizaBarraFerramentasPlacesVisibleControlsInTagOrder)
{
    auto *bar = add<QFrame>(&window, ControlKind::TToolBar, "ToolBar1");
    auto button = [&](const char *name, int tag, int x, int width) {
        auto *b = add<QPushButton>(bar, ControlKind::TSpeedButton, name);
        SetTagControle(b, tag);
        b->setGeometry(x, 3, width, 20);
        return b;
    };
    QPushButton *second = button("Bt_Segundo", 1, 5, 30);
    QPushButton *first = button("Bt_Primeiro", 0, 100, 40);
    QPushButton *hidden = button("Bt_Oculto", 2, 200, 50);
    hidden->hide();
    QPushButton *fourth = button("Bt_Quarto", 3, 300, 25);
    QPushButton *repeated = button("Bt_Repetido", 3, 400, 25);
    QPushButton *outOfRange = button("Bt_Fora", 9, 500, 25);

    ReorganizaBarraFerramentas(bar);
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(second->x(), 40);
    EXPECT_EQ(hidden->x(), 200) << "hidden controls keep their place and take none";
    EXPECT_EQ(fourth->x(), 70);
    EXPECT_EQ(repeated->x(), 400) << "only the first control with a tag is placed";
    EXPECT_EQ(outOfRange->x(), 500);
    EXPECT_EQ(first->y(), 3);
}

TEST_F(ControlsFixture, FocaControleShowsItsPageAndFocusesIt)
{
    auto *layout = new QVBoxLayout(&window);
    auto *pages = add<QTabWidget>(&window, ControlKind::TPageControl, "Pc_Nota");
    layout->addWidget(pages);
    auto *main = add<QWidget>(nullptr, ControlKind::TTabSheet, "Ts_Principal");
    auto *mainEdit = add<QLineEdit>(main, ControlKind::TEdit, "Ed_Numero");
    auto *items = add<QWidget>(nullptr, ControlKind::TTabSheet, "Ts_Itens");
    new QVBoxLayout(items);
    auto *inner = add<QTabWidget>(items, ControlKind::TPageControl, "Pc_Itens");
    items->layout()->addWidget(inner);
    auto *detail = add<QWidget>(nullptr, ControlKind::TTabSheet, "Ts_Detalhe");
    auto *other = add<QWidget>(nullptr, ControlKind::TTabSheet, "Ts_Outro");
    auto *target = add<QLineEdit>(detail, ControlKind::TDBEdit, "Ed_Quantidade");
    pages->addTab(main, QStringLiteral("Principal"));
    pages->addTab(items, QStringLiteral("Itens"));
    inner->addTab(other, QStringLiteral("Outro"));
    inner->addTab(detail, QStringLiteral("Detalhe"));
    window.show();
    mainEdit->setFocus();

    FocaControle(target);
    EXPECT_EQ(pages->currentWidget(), items);
    EXPECT_EQ(inner->currentWidget(), detail);
    EXPECT_EQ(window.focusWidget(), target);
}

TEST(ControlHelpers, LimpaNomeArquivoReplacesEveryCharacterAFileNameCannotHold)
{
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("a/b:c")), QStringLiteral("a-b-c"));
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("\"*/:<>?\\|")), QStringLiteral("---------"));
    EXPECT_EQ(LimpaNomeArquivo(QStringLiteral("Nota fiscal nº 12.pdf")), QStringLiteral("Nota fiscal nº 12.pdf"));
}

TEST(ControlHelpers, NomeComputadorClienteIsTheHostNameInUpperCase)
{
    EXPECT_EQ(NomeComputadorCliente(), QSysInfo::machineHostName().toUpper());
}
