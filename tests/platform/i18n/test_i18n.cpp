/*
 * Checks two separate translation mechanisms. In the first, a dispatcher holds the active language
 * and the components linked to it rewrite the properties registered with them whenever it changes;
 * much of the testing is about objects that appear or die while linked. In the second, a grid
 * localizer loads an ini file with one section per language and looks texts up by name. They
 * differ on a missing text: a component falls back to Portuguese, the localizer to the default its
 * caller passes.
 */
#include "platform/i18n/GridLocalizer.h"
#include "platform/i18n/LangDispatcher.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace korva::i18n;

namespace {

// The order is that of the languages: Portuguese, Spanish, English. Language constants start at 1,
// so a text stands at its language minus one.
const QStringList kCaption = {QStringLiteral("Pedido de compra"), QStringLiteral("Pedido de compra (ES)"), QStringLiteral("Purchase order")};

// QObject declares no "caption", so this is a dynamic property; while nothing has written it, the
// result is an empty string.
QString caption(const QObject &o)
{
    return o.property("caption").toString();
}

TEST(LangDispatcher, LanguageNamesInTheHostsOrder)
{
    EXPECT_EQ(TsiLangDispatcher::LangNames(), (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}));
    // The names start at index 0 and the languages at 1: Spanish is 2 and its name stands at 1.
    EXPECT_EQ(TsiLangDispatcher::LangNames().value(Spanish - 1), QStringLiteral("Spanish"));
    EXPECT_EQ(TsiLangDispatcher().ActiveLanguage(), int(Portuguese));
}

TEST(LangDispatcher, SwitchingTheLanguageRewritesTheRegisteredTexts)
{
    // The rows run in order on one dispatcher. A number outside 1 to 3 selects Portuguese, and the
    // last three rows ask for it when Portuguese is already active.
    const struct
    {
        int asked;
        int active;
        QString caption;
        QString label; // no English text given: Portuguese
    } cases[] = {
        {English, English, QStringLiteral("Purchase order"), QStringLiteral("Fornecedor")},
        {Spanish, Spanish, QStringLiteral("Pedido de compra (ES)"), QStringLiteral("Proveedor")},
        {Portuguese, Portuguese, QStringLiteral("Pedido de compra"), QStringLiteral("Fornecedor")},
        {0, Portuguese, QStringLiteral("Pedido de compra"), QStringLiteral("Fornecedor")},
        {4, Portuguese, QStringLiteral("Pedido de compra"), QStringLiteral("Fornecedor")},
        {-1, Portuguese, QStringLiteral("Pedido de compra"), QStringLiteral("Fornecedor")},
    };
    TsiLangDispatcher dispatcher;
    std::vector<int> changed;
    QObject::connect(&dispatcher, &TsiLangDispatcher::languageChanged, [&](int language) { changed.push_back(language); });
    QObject window, label;
    // Declared after its parent so that it is destroyed first and leaves the parent's list of
    // children; otherwise the window would delete an object that lives on the stack.
    TsiLang lang(&window);
    lang.setDispatcher(&dispatcher);
    lang.addText(&window, "caption", kCaption);
    // "objectName" is a property QObject declares, unlike "caption", so both kinds are covered.
    // The empty third text stands for a missing translation.
    lang.addText(&label, "objectName", {QStringLiteral("Fornecedor"), QStringLiteral("Proveedor"), QString()});
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra")); // written at once
    EXPECT_EQ(label.objectName(), QStringLiteral("Fornecedor"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        dispatcher.setActiveLanguage(c.asked);
        EXPECT_EQ(dispatcher.ActiveLanguage(), c.active);
        EXPECT_EQ(lang.language(), c.active);
        EXPECT_EQ(caption(window), c.caption);
        EXPECT_EQ(label.objectName(), c.label);
        // Each call signals exactly once, with the language really chosen and not the one asked
        // for, even when it was already active. The list is emptied for the next row.
        EXPECT_EQ(changed, std::vector<int>{c.active});
        changed.clear();
    }
}

TEST(LangDispatcher, LinkingAppliesTheLanguageAndRelinkingLeavesTheOldDispatcher)
{
    // Both dispatchers get their languages before anything is linked, so the texts below can only
    // come from the act of linking.
    TsiLangDispatcher first, second;
    first.setActiveLanguage(English);
    second.setActiveLanguage(Spanish);
    QObject window;
    TsiLang lang(&window);
    lang.addText(&window, "caption", kCaption);
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra")); // no dispatcher: Portuguese
    lang.setDispatcher(&first);
    EXPECT_EQ(caption(window), QStringLiteral("Purchase order"));
    lang.setDispatcher(&second);
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra (ES)"));
    // The old dispatcher changes after the component has moved on; a link left behind would turn
    // the caption back to Portuguese.
    first.setActiveLanguage(Portuguese); // no longer linked
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra (ES)"));
    lang.setDispatcher(nullptr);
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra"));
    // An entry with fewer texts than languages, or none, gives the Portuguese one or nothing.
    EXPECT_EQ(TsiLang(nullptr).text({QStringLiteral("Só português")}), QStringLiteral("Só português"));
    // This time the lookup runs with English active, whose position is beyond the end of a
    // one-text list, so the fallback is really used.
    lang.setDispatcher(&first);
    first.setActiveLanguage(English);
    EXPECT_EQ(lang.text({QStringLiteral("Só português")}), QStringLiteral("Só português"));
    // With no texts at all there is not even a Portuguese one to fall back on.
    EXPECT_EQ(lang.text({}), QString());
}

// Links and registrations are not undone by hand here: the objects simply go, in each order, and a
// later switch must not reach them.
TEST(LangDispatcher, ObjectsDestroyedWhileRegisteredAreLeftOut)
{
    TsiLangDispatcher dispatcher;
    QObject survivor;
    TsiLang kept(&survivor);
    kept.setDispatcher(&dispatcher);
    kept.addText(&survivor, "caption", kCaption);
    {
        // A window closed with its translation component (its child) while both are linked.
        auto window = std::make_unique<QObject>();
        // Nothing deletes this component directly. The window does so as its parent at the end of
        // the block, while the dispatcher is still linked to it.
        auto *lang = new TsiLang(window.get());
        lang->setDispatcher(&dispatcher);
        lang->addText(window.get(), "caption", kCaption);
    }
    {
        // A label destroyed while its text is still registered.
        auto label = std::make_unique<QObject>();
        // The component outlives this target, so it has to forget the label by itself before the
        // switch below writes its texts.
        kept.addText(label.get(), "caption", kCaption);
    }
    // A null target is accepted and has no effect on the other texts.
    kept.addText(nullptr, "caption", kCaption);
    // The switch comes after both deaths. A pointer kept to either object would be used here, and
    // the survivor must still get its text.
    dispatcher.setActiveLanguage(English);
    EXPECT_EQ(caption(survivor), QStringLiteral("Purchase order"));

    // The dispatcher going first: the component falls back to Portuguese and its own end is harmless.
    auto gone = std::make_unique<TsiLangDispatcher>();
    QObject window;
    auto lang = std::make_unique<TsiLang>(&window);
    lang->setDispatcher(gone.get());
    gone->setActiveLanguage(Spanish);
    lang->addText(&window, "caption", kCaption);
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra (ES)"));
    // Here the dispatcher dies before the component, so the component must drop its pointer or
    // later calls would use freed memory.
    gone.reset();
    EXPECT_EQ(lang->dispatcher(), nullptr);
    // Writes the texts again for the language now in force, which without a dispatcher is
    // Portuguese.
    lang->apply();
    EXPECT_EQ(caption(window), QStringLiteral("Pedido de compra"));
    // Ends the component by hand while its window still lives, so that its destructor runs with
    // the dispatcher already gone.
    lang.reset();
}

// Runs an action once when a property of the watched object changes (as a window reacting to its caption).
class OnPropertyChange : public QObject
{
public:
    explicit OnPropertyChange(std::function<void()> action) : m_action(std::move(action)) {}
    // As an event filter this sees the event before the watched object does. QObject::setProperty
    // sends it for undeclared properties such as "caption", once the value is stored, so the
    // action runs in the middle of that write. The exchange empties the member before calling, so
    // changes made by the action cannot start it again. Returning false lets the event go on to
    // the object.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange && m_action)
            std::exchange(m_action, nullptr)();
        return false;
    }

private:
    // Empty once it has run.
    std::function<void()> m_action;
};

// A language switch that closes one window and opens others (its clients change while it walks them).
TEST(LangDispatcher, WindowsOpenedOrClosedDuringASwitch)
{
    TsiLangDispatcher dispatcher;
    QObject first, last;
    // Held by pointer so that the window, and with it its component, can be deleted in the middle
    // of the switch.
    auto closed = std::make_unique<QObject>();
    TsiLang a(&first);
    auto *b = new TsiLang(closed.get());
    TsiLang c(&last);
    // The three are linked in this order, so the one that disappears stands between two that stay.
    for (TsiLang *l : {&a, b, &c})
        l->setDispatcher(&dispatcher);
    a.addText(&first, "caption", kCaption);
    b->addText(closed.get(), "caption", kCaption);
    c.addText(&last, "caption", kCaption);

    std::vector<std::unique_ptr<QObject>> opened;
    // Runs inside setActiveLanguage, while the first window's caption is being written. It removes
    // one client and adds eight, so a loop holding iterators or a fixed count over a plain list
    // would break.
    OnPropertyChange reaction([&] {
        closed.reset();
        for (int i = 0; i < 8; ++i) { // enough to make the client list grow
            opened.push_back(std::make_unique<QObject>());
            auto *l = new TsiLang(opened.back().get());
            l->addText(opened.back().get(), "caption", kCaption);
            // Linked after its text is registered, so linking is what must write the language
            // being switched to.
            l->setDispatcher(&dispatcher);
        }
    });
    // Installed only now because registering the captions above already wrote them once, and that
    // write would have used up the single run.
    first.installEventFilter(&reaction);
    dispatcher.setActiveLanguage(English);
    EXPECT_EQ(caption(first), QStringLiteral("Purchase order"));
    // Shows that the walk still reached a client linked before the switch, after the list had
    // changed under it.
    EXPECT_EQ(caption(last), QStringLiteral("Purchase order"));
    for (const auto &o : opened)
        EXPECT_EQ(caption(*o), QStringLiteral("Purchase order"));
    first.removeEventFilter(&reaction);
    // A second switch shows that the new windows really stayed linked and had not just been
    // written once when they were linked.
    dispatcher.setActiveLanguage(Spanish);
    for (const auto &o : opened)
        EXPECT_EQ(caption(*o), QStringLiteral("Pedido de compra (ES)"));
}

// --- grid localiser --------------------------------------------------------------------------------------

class GridLocalizerTest : public ::testing::Test
{
protected:
    // Each test has its own fixture and so its own folder, which is removed with its files at the
    // end.
    QTemporaryDir dir;
    // Gives back the full path for the loader. Writing the same name again replaces the content.
    QString write(const char *name, const QByteArray &content)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
        // return a path. The file is closed as the function ends, so the content is on disk before
        // anyone loads it.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // The message of the error loading throws, or "" when it loads.
    static QString loadError(TcxLocalizer &l, const QString &path)
    {
        try {
            // Only std::runtime_error is turned into a message; an exception of another kind goes
            // through and fails the test.
            l.LoadFromFile(path);
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

// Brings together what the reader must accept: a UTF-8 byte order mark, CRLF line ends, both
// comment signs, blank lines, blanks around names, texts and section names, and a second '='
// inside a text. Only the Portuguese section has sdxFilter, which the fallback rows rely on.
const QByteArray kFile = "\xEF\xBB\xBF; textos das grades\r\n"
                         "[Portuguese]\r\n"
                         "sdxGroupByBox=Arraste um cabeçalho de coluna aqui\r\n"
                         "sdxFilter = Filtrar \r\n"
                         "\r\n"
                         "# espanhol\r\n"
                         "[ Spanish ]\r\n"
                         "sdxGroupByBox=Arrastre un encabezado de columna aquí\r\n"
                         "sdxTotal=Total=Soma\r\n"
                         "[English]\r\n"
                         "sdxGroupByBox=Drag a column header here\r\n";

TEST_F(GridLocalizerTest, SectionsAreLanguagesAndTheIndexPicksOne)
{
    TcxLocalizer l;
    // -1 means no language, as nothing has been loaded yet.
    EXPECT_EQ(l.LanguageIndex(), -1);
    ASSERT_EQ(loadError(l, write("cx.ini", kFile)), QString());
    EXPECT_EQ(l.Languages(), (QStringList{QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")}));
    EXPECT_EQ(l.LanguageIndex(), 0);
    EXPECT_EQ(l.Language(), QStringLiteral("Portuguese"));
    // Inactive, the grids keep their own texts.
    EXPECT_EQ(l.text(QStringLiteral("sdxGroupByBox"), QStringLiteral("Drag here")), QStringLiteral("Drag here"));
    l.setActive(true);

    // The index is brought into range: 3 and 99 end at 2, -4 at 0. A name absent from the section
    // gives the caller's default, "(filter)", and not the Portuguese text.
    const struct
    {
        int asked;
        int index;
        QString language;
        QString groupBy;
        QString filter;
    } cases[] = {
        {0, 0, QStringLiteral("Portuguese"), QStringLiteral("Arraste um cabeçalho de coluna aqui"), QStringLiteral("Filtrar")},
        {1, 1, QStringLiteral("Spanish"), QStringLiteral("Arrastre un encabezado de columna aquí"), QStringLiteral("(filter)")},
        {2, 2, QStringLiteral("English"), QStringLiteral("Drag a column header here"), QStringLiteral("(filter)")},
        {3, 2, QStringLiteral("English"), QStringLiteral("Drag a column header here"), QStringLiteral("(filter)")},
        {99, 2, QStringLiteral("English"), QStringLiteral("Drag a column header here"), QStringLiteral("(filter)")},
        {-4, 0, QStringLiteral("Portuguese"), QStringLiteral("Arraste um cabeçalho de coluna aqui"), QStringLiteral("Filtrar")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.asked);
        l.setLanguageIndex(c.asked);
        EXPECT_EQ(l.LanguageIndex(), c.index);
        EXPECT_EQ(l.Language(), c.language);
        EXPECT_EQ(l.text(QStringLiteral("sdxGroupByBox"), QStringLiteral("(group)")), c.groupBy);
        EXPECT_EQ(l.text(QStringLiteral("sdxFilter"), QStringLiteral("(filter)")), c.filter);
    }
    l.setLanguageIndex(1);
    EXPECT_EQ(l.text(QStringLiteral("sdxTotal"), QString()), QStringLiteral("Total=Soma")); // the first '=' separates
    // Loading again starts from the first language.
    ASSERT_EQ(loadError(l, write("cx2.ini", kFile)), QString());
    // The index was 1 before this load, so the 0 comes from loading and is not a leftover.
    EXPECT_EQ(l.LanguageIndex(), 0);
}

TEST_F(GridLocalizerTest, OlderFilesInTheWorkstationsCodePage)
{
    TcxLocalizer l;
    // The byte E7 followed by a plain letter is not valid UTF-8, so the text must be read in the
    // older code page. The literal is split in two because the escape would otherwise take the
    // following 'a' as another hex digit.
    ASSERT_EQ(loadError(l, write("latin1.ini", "[Portuguese]\nsdxGroupByBox=Arraste um cabe\xE7""alho aqui\n")), QString());
    l.setActive(true);
    EXPECT_EQ(l.text(QStringLiteral("sdxGroupByBox"), QString()), QStringLiteral("Arraste um cabeçalho aqui"));
}

TEST_F(GridLocalizerTest, AnEmptyFileHasNoLanguage)
{
    TcxLocalizer l;
    ASSERT_EQ(loadError(l, write("vazio.ini", "; nada\n\n")), QString());
    l.setActive(true);
    EXPECT_TRUE(l.Languages().isEmpty());
    // Index 0 does not exist when there are no languages, so the request leaves -1.
    l.setLanguageIndex(0);
    EXPECT_EQ(l.LanguageIndex(), -1);
    EXPECT_EQ(l.Language(), QString());
    EXPECT_EQ(l.text(QStringLiteral("sdxGroupByBox"), QStringLiteral("Drag here")), QStringLiteral("Drag here"));
}

// A file that cannot be read or is not ini syntax says where, and the texts loaded before stay.
TEST_F(GridLocalizerTest, UnreadableOrMalformedFilesAreRefused)
{
    QDir(dir.path()).mkdir(QStringLiteral("pasta.ini"));
    const auto invalid = [&](const char *name, int line) {
        return QStringLiteral("Arquivo de tradução %1 inválido na linha %2.").arg(dir.filePath(QLatin1String(name))).arg(line);
    };
    // The files are written while the table is being built, so they all exist before the first row
    // runs. The binary row gives its length, 16, because the content has zero bytes that would end
    // an ordinary string.
    const struct
    {
        const char *name;
        QString path;
        QString message;
    } cases[] = {
        {"missing file", dir.filePath(QStringLiteral("nao_existe.ini")),
         QStringLiteral("Não foi possível ler o arquivo de tradução %1: No such file or directory").arg(dir.filePath(QStringLiteral("nao_existe.ini")))},
        {"folder", dir.filePath(QStringLiteral("pasta.ini")),
         QStringLiteral("Não foi possível ler o arquivo de tradução %1: file to open is a directory").arg(dir.filePath(QStringLiteral("pasta.ini")))},
        {"unclosed section", write("a.ini", "[Portuguese\nA=1\n"), invalid("a.ini", 1)},
        {"empty section name", write("b.ini", "[]\nA=1\n"), invalid("b.ini", 1)},
        {"text before any section", write("c.ini", "\n; c\nA=1\n[Portuguese]\n"), invalid("c.ini", 3)},
        {"line without '='", write("d.ini", "; c\n\r\n[Portuguese]\r\nA=1\r\nlixo\r\n"), invalid("d.ini", 5)},
        {"no name before '='", write("e.ini", "[Portuguese]\n=Texto\n"), invalid("e.ini", 2)},
        {"binary data", write("f.ini", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), invalid("f.ini", 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TcxLocalizer l;
        ASSERT_EQ(loadError(l, write("bom.ini", kFile)), QString());
        // Moves off the first language on purpose: a good load goes back to index 0, so a 2
        // afterwards shows that the refused load changed nothing.
        l.setLanguageIndex(2);
        EXPECT_EQ(loadError(l, c.path), c.message);
        EXPECT_EQ(l.Languages().size(), 3);
        EXPECT_EQ(l.LanguageIndex(), 2);
    }
}

TEST(GridLocalizer, TheCurrentLocalizerIsTheOneSet)
{
    // The current localizer is shared by the whole process, so this holds only if no earlier test
    // leaves one set.
    EXPECT_EQ(TcxLocalizer::current(), nullptr);
    TcxLocalizer l;
    TcxLocalizer::setCurrent(&l);
    EXPECT_EQ(TcxLocalizer::current(), &l);
    // Cleared before the local object goes out of scope, so that no pointer to it remains for
    // later tests.
    TcxLocalizer::setCurrent(nullptr);
    EXPECT_EQ(TcxLocalizer::current(), nullptr);
}

} // namespace
