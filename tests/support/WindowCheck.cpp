/*
 * Goes through the visible widgets of a window and collects, as lines of text, what a user would
 * see wrong: controls cut off or lying over one another, captions that are empty or read like
 * identifiers, column titles wider than their column, a window that is too large. windowFaults
 * checks the size, then lets a Checker descend from the given widget level by level; an empty list
 * means nothing was found. Geometry and visibility are read as they stand, so the window must be
 * shown and laid out first. Apart from that, two helpers keep pictures in the folder
 * KORVA_WINDOW_SHOTS names.
 */
#include "tests/support/WindowCheck.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFocusFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRubberBand>
#include <QScrollArea>
#include <QSet>
#include <QSizeGrip>
#include <QSplitterHandle>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocumentFragment>
#include <QToolBar>

#include <algorithm>

namespace korva::test {

namespace {

// Reduces a caption to what the user reads. HTML is turned into text first, so that entities such
// as "&amp;" are decoded before ampersands are treated as Alt marks. A caption of blanks alone
// comes out empty.
QString plainCaption(QString text)
{
    if (Qt::mightBeRichText(text))
        text = QTextDocumentFragment::fromHtml(text).toPlainText();
    // '&' marks the Alt letter; "&&" is a literal ampersand.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    // The literal ampersands are parked as \x01 meanwhile: "Salvar && &Fechar" ends as "Salvar &
    // Fechar".
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text.trimmed();
}

// Names a widget in the fault lines by class and object name, as in "QPushButton (sem nome, em
// painel)". A "?" stands for the parent when no ancestor has a name either.
QString who(const QWidget *w)
{
    QString name = w->objectName();
    if (name.isEmpty()) {
        // An unnamed control is told by its parent's name.
        const QWidget *p = w->parentWidget();
        while (p && p->objectName().isEmpty())
            p = p->parentWidget();
        name = QStringLiteral("(sem nome, em %1)").arg(p ? p->objectName() : QStringLiteral("?"));
    }
    return QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + name;
}

// Controls whose child widgets are their own inner parts, not controls of the window.
bool isCompound(const QWidget *w)
{
    // Must be asked before the list below, because a QScrollArea is also a QAbstractScrollArea and
    // would count as compound.
    if (qobject_cast<const QScrollArea *>(w))
        return false; // its widget's controls are the window's (checked apart)
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w)
           || qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
           || qobject_cast<const QCalendarWidget *>(w) || qobject_cast<const QMenuBar *>(w) || qobject_cast<const QMenu *>(w)
           || qobject_cast<const QProgressBar *>(w) || qobject_cast<const QSplitterHandle *>(w) || qobject_cast<const QStatusBar *>(w);
}

// Widgets that are no control: decorations Qt lays over others, the tool bar's overflow button.
bool isDecoration(const QWidget *w)
{
    // These lie over other widgets on purpose and would be reported as overlaps.
    return qobject_cast<const QRubberBand *>(w) || qobject_cast<const QFocusFrame *>(w) || qobject_cast<const QSizeGrip *>(w)
           || w->objectName() == QLatin1String("qt_toolbar_ext_button");
}

// Direct children only. Dialogs and popups parented to the window are windows of their own and are
// left out. Visibility depends on the ancestors too, so a window not yet shown gives an empty
// list, and of a tab widget only the current page is seen.
QList<QWidget *> visibleChildren(const QWidget *parent)
{
    QList<QWidget *> out;
    for (QObject *o : parent->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow() || !w->isVisible() || isDecoration(w))
            continue;
        out << w;
    }
    return out;
}

// Holds the state of one check: the controls that labels caption, gathered once at the start, and
// the faults, which grow as walk descends.
class Checker
{
public:
    // Done before the walk because a control may be visited before its label. A hidden or empty
    // label does not count as a caption.
    explicit Checker(QWidget *window) : m_window(window)
    {
        for (QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() && label->isVisible() && !plainCaption(label->text()).isEmpty())
                m_captioned.insert(label->buddy());
    }

    // Checks one level, then goes down into each child. `inScroll` is passed on to deeper levels:
    // content of a scroll area may reach past its parent, since the user can scroll to it, so only
    // the cut check is left out there.
    void walk(QWidget *parent, bool inScroll)
    {
        const QList<QWidget *> children = visibleChildren(parent);
        for (QWidget *c : children) {
            checkTexts(c);
            // A child's geometry is in its parent's coordinates, so it compares directly with the
            // parent's rect. In a parent 200 wide, a child at x 150 with width 80 ends at 229 and
            // is cut.
            if (!inScroll && !parent->rect().contains(c->geometry()))
                fault(c, QStringLiteral("cortado %1: %2 fora de %3")
                             .arg(parent == m_window ? QStringLiteral("pela janela") : QStringLiteral("por ") + who(parent), rectText(c->geometry()), rectText(parent->rect())));
        }
        for (int i = 0; i < children.size(); ++i)
            for (int j = i + 1; j < children.size(); ++j) {
                // Each pair is compared once and reported on the first of the two. Controls that
                // only touch do not overlap: one at x 0 with width 50 covers 0 to 49, and its
                // neighbour may start at 50.
                const QRect overlap = children[i]->geometry() & children[j]->geometry();
                if (!overlap.isEmpty())
                    fault(children[i], QStringLiteral("sobrepõe %1 (%2)").arg(who(children[j]), rectText(overlap)));
            }
        for (QWidget *c : children) {
            if (auto *scroll = qobject_cast<QScrollArea *>(c)) {
                // The content widget sits inside the viewport, not directly under the area, so its
                // own texts are checked here; the viewport and the scroll bars are skipped.
                if (scroll->widget() && scroll->widget()->isVisible()) {
                    checkTexts(scroll->widget());
                    walk(scroll->widget(), true);
                }
            } else if (!isCompound(c)) {
                // Compound controls had their texts checked above, but their inner parts, which
                // may lie over one another, are not walked.
                walk(c, inScroll);
            }
        }
    }

    // The result, read by windowFaults after the walk. On each level, texts and cuts come first,
    // then overlaps, then the faults of deeper levels.
    QStringList faults;

private:
    static QString rectText(const QRect &r)
    {
        return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }

    void fault(const QWidget *w, const QString &what) { faults << who(w) + QStringLiteral(": ") + what; }

    // An empty caption is a fault where `required`; a code-like one always.
    void checkCaption(const QWidget *w, const QString &kind, const QString &raw, bool required)
    {
        const QString text = plainCaption(raw);
        if (text.isEmpty()) {
            if (required)
                fault(w, kind + QStringLiteral(" vazio"));
        } else if (looksLikeCodeName(text)) {
            fault(w, kind + QStringLiteral(" parece nome de código \"%1\"").arg(text));
        }
    }

    // Decides by widget type which texts to check and whether an empty one is a fault. Other types
    // pass without a check.
    void checkTexts(QWidget *w)
    {
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Only a label that captions a control must have text; others may be empty.
            checkCaption(w, QStringLiteral("rótulo"), label->text(), label->buddy() != nullptr);
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const bool boxed = qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
            // A button may go without text if it has an icon and a tooltip, or if a label captions
            // it. The icon is no excuse for check boxes and radio buttons, though a label is.
            const bool iconOnly = !boxed && !button->icon().isNull() && !button->toolTip().trimmed().isEmpty();
            checkCaption(w, QStringLiteral("texto do botão"), button->text(), !iconOnly && !m_captioned.contains(w));
        } else if (auto *group = qobject_cast<QGroupBox *>(w)) {
            // A plain box without title is a frame; a radio group or a box that turns its fields on needs one.
            const bool radios = !group->findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly).isEmpty();
            checkCaption(w, QStringLiteral("título do grupo"), group->title(), radios || group->isCheckable());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->isTabVisible(i))
                    checkCaption(w, QStringLiteral("aba %1").arg(i), tabs->tabText(i), true);
        } else if (auto *tabBar = qobject_cast<QTabBar *>(w)) {
            // The bar inside a QTabWidget is skipped, since the tab widget has already reported
            // the same tabs.
            if (!qobject_cast<QTabWidget *>(w->parentWidget()))
                for (int i = 0; i < tabBar->count(); ++i)
                    if (tabBar->isTabVisible(i))
                        checkCaption(w, QStringLiteral("aba %1").arg(i), tabBar->tabText(i), true);
        }
        if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
            auto *table = qobject_cast<QTableView *>(w);
            // A table also has a vertical header, which findChild could return, so its horizontal
            // one is asked for by name. Other views are searched for a header, and one without a
            // header is skipped.
            QHeaderView *header = table ? table->horizontalHeader() : w->findChild<QHeaderView *>();
            if (header && header->isVisible() && view->model())
                for (int section = 0; section < header->count(); ++section)
                    if (!header->isSectionHidden(section) && header->sectionSize(section) > 0) {
                        const QString title = view->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
                        checkCaption(w, QStringLiteral("título da coluna %1").arg(section), title, true);
                        const int needed = headerWidthNeeded(header, section, title);
                        if (needed > header->sectionSize(section))
                            fault(w, QStringLiteral("título da coluna %1 \"%2\" cortado: %3 de largura, pede %4")
                                         .arg(section).arg(plainCaption(title)).arg(header->sectionSize(section)).arg(needed));
                    }
        }
    }

    // The width a header section needs to show its whole caption: the longest line in the header's font, the
    // style's margin on each side and, on the sorted column, the sort arrow.
    static int headerWidthNeeded(const QHeaderView *header, int section, const QString &title)
    {
        const QFontMetrics metrics(header->font());
        int text = 0;
        for (const QString &line : title.split(QLatin1Char('\n')))
            text = std::max(text, metrics.horizontalAdvance(line.trimmed()));
        // An empty title is reported as empty and should not be reported as cut as well.
        if (text == 0)
            return 0;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // For example, a text of 60 with a margin of 4 needs 68; with a sort arrow of 16 and its
        // extra margin it needs 88.
        int needed = text + 2 * margin;
        if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
            needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
        return needed;
    }

    // The widget the walk started from, kept to word a cut as made by the window instead of by a
    // named parent.
    QWidget *m_window;
    QSet<const QWidget *> m_captioned; // controls a visible label captions
};

} // namespace

bool looksLikeCodeName(const QString &caption)
{
    const QString text = caption.trimmed();
    // Anything with a blank inside is taken as a phrase, so only single words go on to the
    // patterns.
    if (text.isEmpty() || text.contains(QRegularExpression(QStringLiteral("\\s"))))
        return false;
    // "VALOR_UNITARIO_ITEM", "B_Grava", "Q_Nota_Entrada": an identifier with an underscore.
    static const QRegularExpression underscored(QStringLiteral("^[A-Za-z][A-Za-z0-9]*(_[A-Za-z0-9]+)+(\\.\\d+)?$"));
    // "TabCreditoCCBB", "rgTipoServicoBB.0", "DBEdit1": a lower-case letter followed by an upper-case one.
    static const QRegularExpression camel(QStringLiteral("^[A-Za-z][A-Za-z0-9]*[a-z][A-Z][A-Za-z0-9]*(\\.\\d+)?$"));
    // "Label3", "CheckBox12", "Panel1": a control's default name.
    static const QRegularExpression defaultName(QStringLiteral(
        "^(Label|Edit|DBEdit|DBText|CheckBox|DBCheckBox|RadioButton|RadioGroup|DBRadioGroup|GroupBox|Button|BitBtn|"
        "SpeedButton|Panel|TabSheet|Memo|DBMemo|ComboBox|DBComboBox|Grid|DBGrid|StaticText)\\d+$"),
                                                    QRegularExpression::CaseInsensitiveOption);
    // "rgTipo.0", "Opcao.1": an indexed name.
    static const QRegularExpression indexed(QStringLiteral("^[A-Za-z][A-Za-z0-9]*\\.\\d+$"));
    // One match is enough. The patterns know only unaccented letters, so "Emissão" passes; "CTe"
    // passes too, as no capital follows its small letter, while "NotaFiscal" is caught.
    return underscored.match(text).hasMatch() || camel.match(text).hasMatch() || defaultName.match(text).hasMatch()
           || indexed.match(text).hasMatch();
}

// A null window gives no faults. `window` may be a part of a larger one: the size is then measured
// on the top-level window, but the walk covers only the given part.
QStringList windowFaults(QWidget *window)
{
    QStringList out;
    if (!window)
        return out;
    QWidget *top = window->window();
    // The frame adds the title bar and borders; the larger of the two sizes counts in each
    // direction.
    const QSize size = top->frameGeometry().size().expandedTo(top->size());
    if (size.width() > MaxWindowSize.width() || size.height() > MaxWindowSize.height())
        out << who(top) + QStringLiteral(": janela de %1 × %2, maior que %3 × %4")
                              .arg(size.width()).arg(size.height()).arg(MaxWindowSize.width()).arg(MaxWindowSize.height());
    Checker checker(window);
    checker.walk(window, false);
    out << checker.faults;
    return out;
}

// Does nothing unless the folder is set and there is a widget. The extension of `name` picks the
// image format, and a failed save goes unreported, so it does not fail the test.
void keepShot(QWidget *widget, const QString &name)
{
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS");
    if (!pasta.isEmpty() && widget)
        widget->grab().save(QDir(pasta).filePath(name));
}

void keepShotFile(const QString &file, const QString &name)
{
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS");
    if (pasta.isEmpty())
        return;
    const QString destino = QDir(pasta).filePath(name);
    // QFile::copy refuses to overwrite, so the picture of an earlier run is removed first.
    QFile::remove(destino);
    QFile::copy(file, destino);
}

} // namespace korva::test
