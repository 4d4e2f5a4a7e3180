/*
 * Loads the built module with dlopen, finds its entry points by name and plays the host's part:
 * hand over a connection, open the entry-invoice window, obtain and release a document manager,
 * then leave. The order matters: DBSync runs before a window or manager is asked for, and LibExit
 * runs before the handle is closed. The test finds the module's windows through QApplication's
 * list, by object name or class name.
 */
#include "edoc/core/GerenciadorEdoc.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

using namespace korva;

namespace {

// The library loaded the way the host loads it: by name, with its entry points looked up.
TEST(ModuleExportsTest, HostContractThroughTheLoadedLibrary)
{
    auto db = test::freshDatabase();
    // One row waiting makes the later count of zero mean that DBSync consumed it, not that the
    // table was empty.
    db.connection->execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, N_VALUE, C_VALUE) VALUES ('*BDE*LANGUAGE', 1, '2')"));
    // RTLD_NOW resolves undefined symbols at load, so a missing one fails here with dlerror's text
    // instead of at some later call.
    void *lib = dlopen(KORVA_MODULE_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // dlsym gives an untyped address: the signature in each cast has to match the export by hand,
    // since no compiler or linker compares them.
    auto dbSync = reinterpret_cast<void (*)(void *, db::Connection *, void *)>(dlsym(lib, "DBSync"));
    auto ex = reinterpret_cast<void (*)(void *, bool)>(dlsym(lib, "Ex_F_Nota_Entrada_Novo"));
    auto libExit = reinterpret_cast<void (*)()>(dlsym(lib, "LibExit"));
    ASSERT_TRUE(dbSync && ex && libExit);
    // The document manager's factory, as the host's other modules call it, and the release of its references.
    auto criar = reinterpret_cast<edoc::IImplementsEdoc *(*)(bool, double)>(dlsym(lib, "CriarGerenciadorEdoc"));
    auto libera = reinterpret_cast<void (*)(edoc::IImplementsEdoc *)>(dlsym(lib, "LiberaGerenciadorEdoc"));
    ASSERT_TRUE(criar && libera);
    int printExports = 0;
    for (const char *name : {"ex_ImpressaoNotaEntradaSolvenda", "ex_imprime_nota_entrada_miravex", "ex_ImpressaoNotaEntradaFendralGorvinta",
                             "ex_imprime_nota_entrada_harvick", "ex_ImprimeNotaEntradaHarvickNovo", "ex_imprime_nota_entrada_quenmar",
                             "ex_imprime_nota_entrada_quenmar_continuo", "ex_imprime_nota_entrada_quenmar_tolmec",
                             "ex_imprime_nota_entrada_quenmar_varnol", "ex_imprime_nota_entrada_quenmar_sadrin",
                             "ex_imprime_nota_entrada_quenmar_norvel", "ex_imprime_nota_entrada_brustanCP", "ex_imprime_nota_entrada_sorvelin",
                             "ex_imprime_nota_entrada_pelmarq", "ex_ImprimeNotaEntradaOstrel", "ex_imprime_nota_entrada_durvant",
                             "ex_imprime_nota_entrada_tamisk", "ex_imprime_nota_entrada_kelvora"})
        printExports += dlsym(lib, name) != nullptr;
    // The sum is only a total: 17 would mean one name is missing, without telling which.
    EXPECT_EQ(printExports, 18);

    dbSync(nullptr, db.connection.get(), nullptr);
    EXPECT_EQ(db.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION")).toInt(), 0);
    ex(nullptr, false);
    QWidget *window = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_Nota_Entrada_Novo") && w->isVisible())
            window = w;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Notas Entrada"));
    window->close();
    // A company without e-document parameters gets a manager all the same (the native one), never shown; given
    // back, its window goes.
    edoc::IImplementsEdoc *gerenciador = criar(false, 1);
    ASSERT_NE(gerenciador, nullptr);
    int consoles = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        consoles += w->inherits("korva::edoc_native::TF_eDoc_Nativo") && !w->isVisible() ? 1 : 0;
    EXPECT_EQ(consoles, 1);
    libera(gerenciador);
    // Deferred deletes wait for an event loop, which this test does not run; sending them here
    // removes the released window before the recount.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int depois = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        depois += w->inherits("korva::edoc_native::TF_eDoc_Nativo") ? 1 : 0;
    EXPECT_EQ(depois, consoles - 1);
    libExit();
    dlclose(lib);
}

} // namespace
