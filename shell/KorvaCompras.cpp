/*
 * Sets the module up inside the host process, takes it down again and answers the calls the host
 * makes in between. load() registers the services first and then creates the shared dialogs and
 * the data module, which DBSync binds to the host's connection. A failed load is kept as text, and
 * the calls that need a loaded module raise it through checkLoaded(). The global pointers and the
 * application object refer to the same objects, so an object deleted by hand has to be disowned
 * first. LibExit frees most of them, and unload() destroys whatever is still owned.
 */
#include "shell/KorvaCompras.h"

#include "shell/CustomerPrintExports.h"
#include "shell/DetailDialogs.h"
#include "shell/ItemDialogs.h"
#include "soap_interfaces/SoapDeclarations.h"

#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "fiscal_services/windows/U_NFe.h"
#include "xml_import/windows/U_Dados_XML_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "integrations/core/Reclassificacao.h"
#include "platform/core/Messages.h"
#include "forms/kit/ModuleApplication.h"
#include "globals/U_Datamodule_Library.h"
#include "forms/dialogs/U_Erro.h"
#include "globals/U_KORVA.h"
#include "forms/reports/U_Listagem.h"
#include "forms/lookups/U_PesquisaGlobal.h"
#include "forms/lookups/U_PesquisaGlobal2.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "forms/lookups/U_PesquisaGlobal5Report.h"
#include "edoc/core/EdocComponentes.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "platform/core/Clock.h"
#include "platform/db/Connection.h"
#include "platform/core/Application.h"
#include "platform/fiscal_print/Instalacao.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <map>
#include <memory>

using namespace korva::globals;
using namespace korva::forms;
using namespace korva::edoc;
using namespace korva::entry_invoice;

namespace korva::shell {

using korva::forms::ModuleApplication;

namespace {

// The variable is overwritten without freeing what it held, so it must not refer to a live object
// at the call.
template<typename T>
T *createOwned(T *&instance)
{
    instance = new T(nullptr);
    ModuleApplication::instance().own(instance);
    return instance;
}

template<typename T>
void freeOwned(T *&instance)
{
    // The global is cleared before the delete, so code reached from the destructor finds null and
    // not a half-destroyed object. Disowning comes first too, or destroyOwned() would delete the
    // object again. A null variable makes the call do nothing.
    T *object = instance;
    instance = nullptr;
    if (object) {
        ModuleApplication::instance().disown(object);
        delete object;
    }
}

int languageOf(const QString &value)
{
    // At most nine digits are accepted, so toInt() cannot overflow: "999999999" fits, while
    // "2147483648" has ten digits and gives 1, as do empty text and "pt".
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,9}$"));
    return integer.match(value).hasMatch() ? value.toInt() : 1;
}

QString &loadErrorText()
{
    // Built at first use, so setLoadError() can store a text from the library's constructor,
    // whatever the order of static initialisation.
    static QString text;
    return text;
}

void checkLoaded()
{
    if (!loadErrorText().isEmpty())
        throw std::runtime_error(loadErrorText().toStdString());
}
} // namespace

// A step that throws ends the load there and the later ones do not run; ModuleMain.cpp catches the
// exception and stores its text.
void load()
{
    korva::soap_interfaces::registerSoapDeclarations(korva::soap_interfaces::DeclarationOptions::read());
    korva::fiscalprint::instalaDocumentosAuxiliares();
    registerPrintExports();
    korva::xml_import::registraImportacaoXml();
    korva::xml_import::registraImportacaoXmlLegada();
    korva::xml_import::registraImportacaoXmlAntiga();
    korva::xml_import::registraDadosXml();
    korva::fiscal_services::registraGeradorNFe();
    korva::integrations::registraReclassificacao();
    korva::edoc_server::registraGerenciadorServidor();
    korva::edoc_native::registraGerenciadorNativo();
    korva::shell::registerDetailDialogs();
    registerItemDialogs();
    korva::forms::setListReportPreview(&VisualizaListagem);
    createOwned(F_PesquisaGlobal);
    createOwned(F_PesquisaGlobal2);
    createOwned(F_PesquisaGlobal5);
    createOwned(F_PesquisaGlobal5Report);
    createOwned(F_Erro);
    DataModule_Library = new TDataModule_Library(nullptr);
    ModuleApplication::instance().own(DataModule_Library);
}

QString loadError()
{
    return loadErrorText();
}

void setLoadError(const QString &text)
{
    loadErrorText() = text;
}

void unload()
{
    // With the host's application already gone the process is ending: windows cannot be freed any more.
    if (!QCoreApplication::instance())
        return;
    ModuleApplication::instance().destroyOwned();
    korva::soap_interfaces::unregisterSoapDeclarations();
    // LibExit does not reset these two globals, so they are cleared here, once destroyOwned() has
    // run.
    F_PesquisaGlobal5Report = nullptr;
    F_Nota_Entrada_Novo = nullptr;
}

bool relogioForaDaTolerancia(const QDateTime &servidor, const QDateTime &local)
{
    // The limit is 10,800,000 ms and the comparison is strict: a difference of exactly 3 hours
    // still passes.
    constexpr qint64 tolerance = 3LL * 60 * 60 * 1000; // 0.125 day
    return qAbs(servidor.msecsTo(local)) > tolerance;
}

} // namespace korva::shell

extern "C" {

void DBSync(void *, korva::db::Connection *handle, void *)
{
    korva::shell::checkLoaded();
    ModuleApplication &app = ModuleApplication::instance();
    app.handleWindow();
    app.setOnException([](std::exception_ptr e) {
        if (F_Erro)
            F_Erro->Translate(e);
        else
            korva::core::ShowException(e);
    });
    korva::db::Database *db = DataModule_Library->Database1;
    // The second connection follows the host's: a new handle gets a new session on it.
    DataModule_Library->DBXConnection->close();
    db->closeClients();
    db->close();
    db->attach(handle);
    // The handle is dereferenced here, so it must not be null. The parameters are read over the
    // host's connection and set while detached, so that the second attach() finds them in place.
    const QString lines = LeParametrosSessao(*handle);
    db->detach();
    QStringList params = lines.split(QLatin1Char('\n'));
    // A text ending in a line break leaves an empty last entry: "A=1\nB=2\n" splits into three
    // parts and keeps two.
    if (!params.isEmpty() && params.last().isEmpty())
        params.removeLast();
    db->setParams(params);
    db->attach(handle);
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(korva::shell::languageOf(db->param(QStringLiteral("LANGUAGE"))));
}

void Ex_F_Nota_Entrada_Novo(void *, bool modal)
{
    korva::shell::checkLoaded();
    TF_Nota_Entrada_Novo *w = TF_Nota_Entrada_Novo::create(nullptr);
    ModuleApplication::instance().own(w);
    const QDateTime servidor = DataHoraServidor();
    const QDateTime local = korva::core::Clock::now();
    // The modeless window stays with the application object after the return, and the clocks are
    // not compared for it.
    if (!modal) {
        w->show();
        return;
    }
    if (korva::shell::relogioForaDaTolerancia(servidor, local))
        korva::core::showWarning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
    else
        w->ShowModal();
    // Reached after the warning as well as after the modal run. An exception from ShowModal()
    // skips both lines, and the window then stays owned by the application object.
    ModuleApplication::instance().disown(w);
    delete w;
}

namespace {

// The references the factory handed to the host, by the interface it was given.
std::map<korva::edoc::IImplementsEdoc *, std::unique_ptr<korva::edoc::RefGerenciadorEdoc>> &referenciasGerenciador()
{
    static std::map<korva::edoc::IImplementsEdoc *, std::unique_ptr<korva::edoc::RefGerenciadorEdoc>> refs;
    return refs;
}

} // namespace

korva::edoc::IImplementsEdoc *CriarGerenciadorEdoc(bool naoUsado, double codigoEmpresa)
{
    korva::shell::checkLoaded();
    auto ref = std::make_unique<korva::edoc::RefGerenciadorEdoc>(korva::edoc::CriarGerenciadorEdoc(naoUsado, codigoEmpresa));
    // The address is both the host's handle and the map key, so it is taken before the reference
    // moves into the map.
    korva::edoc::IImplementsEdoc *gerenciador = &**ref;
    referenciasGerenciador()[gerenciador] = std::move(ref);
    return gerenciador;
}

void LiberaGerenciadorEdoc(korva::edoc::IImplementsEdoc *gerenciador)
{
    auto &refs = referenciasGerenciador();
    const auto it = refs.find(gerenciador);
    // An unknown pointer, or one given back before, is ignored.
    if (it == refs.end())
        return;
    std::unique_ptr<korva::edoc::RefGerenciadorEdoc> ref = std::move(it->second);
    refs.erase(it);
    ref->release();
}

void LibExit()
{
    // The handler uses F_Erro, so it goes before the dialogs are freed.
    ModuleApplication::instance().setOnException({});
    // The last company's fiscal-document settings, its certificate password among them, end with the module.
    LimparParametrosEdoc();
    korva::shell::freeOwned(F_PesquisaGlobal);
    korva::shell::freeOwned(F_PesquisaGlobal2);
    korva::shell::freeOwned(F_PesquisaGlobal5);
    korva::shell::freeOwned(F_Erro);
    // References the host never gave back go with the module.
    auto refs = std::move(referenciasGerenciador());
    // A moved-from map has no guaranteed content, hence the clear(). The loop walks the local map,
    // so a release() that led back to LiberaGerenciadorEdoc would not disturb it.
    referenciasGerenciador().clear();
    for (auto &[gerenciador, ref] : refs)
        ref->release();
    korva::shell::freeOwned(DataModule_Library);
}

} // extern "C"
