/*
 * Connects C-linkage print entry points to the customer layouts that do the printing. An export
 * passes its layout's name, the owner, the report object and the invoice number to
 * printWithLayout; registration stores under that name a wrapper that builds the print context
 * over the data module's connection and runs the layout routine. Registration also installs two
 * callbacks for the invoice list window: one reads the client and carrier of its current row, the
 * other puts a new invoice number into that row. registerPrintExports has to run before the first
 * print, because the wrappers, the export table and the list window's lookup are set up there.
 */
#include "shell/CustomerPrintExports.h"

#include "shell/PrintExportTable.h"

#include "customer_layouts/core/CustomerLayouts.h"
#include "customer_layouts/core/FonteNotaBanco.h"
#include "customer_layouts/core/LinhaJanela.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/dataset/Query.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/db/Database.h"
#include "platform/dotmatrix/TRDprint.h"
#include "platform/dotmatrix/dialogs/DotMatrixDialogs.h"

#include <stdexcept>

using namespace korva::globals;

// Each export forwards its arguments unchanged to the customer layout of the same name.
extern "C" {
// With C linkage two exports cannot share a name, even with different parameters. They also keep
// one signature, because registerPrintExports stores their addresses in one table.
void ex_ImpressaoNotaEntradaSolvenda(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    // The layout is picked by this text at run time, so the compiler does not catch a misspelling.
    // It has to equal a nome in layoutsCliente(), under which the wrapper is registered.
    korva::shell::printWithLayout(QStringLiteral("ImpressaoNotaEntradaSolvenda"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_miravex(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_miravex"), owner, rdprint, sequencial_nota_entrada);
}
void ex_ImpressaoNotaEntradaFendralGorvinta(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImpressaoNotaEntradaFendralGorvinta"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_harvick(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_harvick"), owner, rdprint, sequencial_nota_entrada);
}
void ex_ImprimeNotaEntradaHarvickNovo(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImprimeNotaEntradaHarvickNovo"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar"), owner, rdprint, sequencial_nota_entrada);
}
// The names that begin with imprime_nota_entrada_quenmar are separate keys; nothing here falls
// back from a longer name to the shorter one.
void ex_imprime_nota_entrada_quenmar_continuo(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_continuo"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_tolmec(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_tolmec"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_varnol(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_varnol"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_sadrin(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_sadrin"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_norvel(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_norvel"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_brustanCP(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_brustanCP"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_sorvelin(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_sorvelin"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_pelmarq(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_pelmarq"), owner, rdprint, sequencial_nota_entrada);
}
void ex_ImprimeNotaEntradaOstrel(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImprimeNotaEntradaOstrel"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_durvant(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_durvant"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_tamisk(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_tamisk"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_kelvora(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_kelvora"), owner, rdprint, sequencial_nota_entrada);
}
}

namespace korva::shell {

namespace {

// A layout of customer_layouts over the module's connection; a print that stops with the silent abort
// returns normally to the export's caller.
CustomerLayout overModuleConnection(void (*routine)(korva::customer_layouts::ContextoImpressao &))
{
    // Captures just the routine's address, by value, so the callable stays valid after this
    // function returns. The connection is looked up at each print, so the layouts can be
    // registered before the database is connected.
    return [routine](QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencial_nota_entrada) {
        // Tested before *rdprint is formed for the context below, since dereferencing a null
        // pointer is undefined behaviour.
        if (!rdprint)
            throw std::invalid_argument("print export called without a report object");
        // The order of the two tests matters: Database1 is reached through DataModule_Library, so
        // the module pointer is tested first.
        if (!DataModule_Library || !DataModule_Library->Database1)
            throw korva::core::Exception(QStringLiteral("O módulo não está conectado ao banco de dados."));
        // Built anew for each print and declared before ctx, which is given it, so it is destroyed
        // after ctx and outlasts the routine.
        korva::customer_layouts::FonteNotaBanco fonte(DataModule_Library->Database1->connection());
        korva::customer_layouts::ContextoImpressao ctx{owner, *rdprint, sequencial_nota_entrada, fonte};
        // Only EAbort is swallowed. Other exceptions from the routine leave the callable, and the
        // two checks above sit outside the try so that their errors reach the caller too.
        try {
            routine(ctx);
        } catch (const korva::core::EAbort &) {
        }
    };
}

// The client and carrier of the list window's current invoice row, when the owner is that window.
std::optional<korva::customer_layouts::LinhaNotaJanela> linhaDaListaDeNotas(QObject *owner)
{
    // qobject_cast gives null both for a null owner and for an object of another class, so one
    // test covers both. An empty result means there was no row to read, which differs from a row
    // whose two values are 0.
    auto *janela = qobject_cast<korva::entry_invoice::TF_Nota_Entrada_Novo *>(owner);
    if (!janela || !janela->Q_Nota_Entrada || !janela->Q_Nota_Entrada->Active() || janela->Q_Nota_Entrada->IsEmpty())
        return std::nullopt;
    // A missing column and a null value both read as 0. A row with CODIGO_CLIENTE 15 and a null
    // carrier gives {15, 0}.
    auto valor = [janela](const char *coluna) {
        const korva::dataset::Field *f = janela->Q_Nota_Entrada->FindField(QString::fromLatin1(coluna));
        return f && !f->IsNull() ? f->AsFloat() : 0.0;
    };
    return korva::customer_layouts::LinhaNotaJanela{valor("CODIGO_CLIENTE"), valor("SEQUENCIAL_TRANSPORTADORA")};
}

// The list window's row of a numbered invoice shows its new number (posted into the cached updates, which
// are then marked as applied, the database already holding it); a failed numbering cancels the row's
// cached changes. Another owner, or a row of another invoice, is left alone.
void numeracaoNaListaDeNotas(QObject *owner, double sequencial, std::optional<double> numero)
{
    auto *janela = qobject_cast<korva::entry_invoice::TF_Nota_Entrada_Novo *>(owner);
    korva::dataset::Query *q = janela ? janela->Q_Nota_Entrada : nullptr;
    if (!q || !q->Active())
        return;
    // An empty numero stands for a failed numbering, which keeps failure apart from every number,
    // 0 included. There is nothing to write, so the key is not read.
    if (!numero) {
        q->CancelUpdates();
        return;
    }
    // The number belongs to the invoice that was printed, which need not be the current row: with
    // sequencial 120 and the cursor on 118, nothing is written. The keys are doubles compared
    // exactly, which holds for whole numbers up to 2^53.
    const korva::dataset::Field *chave = q->FindField(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"));
    if (q->IsEmpty() || !chave || chave->AsFloat() != sequencial)
        return;
    try {
        // A row already in edit or insert stays in that state, so changes made there earlier are
        // posted together with the number.
        if (q->State() != korva::dataset::dsEdit && q->State() != korva::dataset::dsInsert)
            q->Edit();
        q->FieldByName(QStringLiteral("NOTA_ENTRADA")).SetAsFloat(*numero);
        q->Post();
        // Has to follow Post, which is what puts the number among the cached updates. Left out,
        // the row would stay pending and a later apply would send the number to the database
        // again.
        q->CommitUpdates();
    } catch (...) {
        // Covers a failure in any step of the try: the pending change is dropped so that it cannot
        // be applied later, and the same exception goes on to the caller.
        q->CancelUpdates();
        throw;
    }
}

} // namespace

// The lookup is installed last, when the layouts and the exports it leads to are already
// registered.
void registerPrintExports()
{
    korva::dotmatrix::installDialogs();
    // Both callbacks are free functions that find the window through the owner passed at each
    // call, so no list window has to exist yet.
    korva::customer_layouts::SetLeitorLinhaJanela(&linhaDaListaDeNotas);
    korva::customer_layouts::SetAvisoNumeracao(&numeracaoNaListaDeNotas);
    // A layout added to layoutsCliente() is registered here without further work. To be reachable
    // as an export it also needs a function above and a row in the table below.
    for (const korva::customer_layouts::LayoutCliente &layout : korva::customer_layouts::layoutsCliente())
        registerCustomerLayout(QString::fromLatin1(layout.nome), overModuleConnection(layout.rotina));

    // A row holds the export's name, the layout's name and the function; the first is the second
    // with ex_ in front. The table is static, so its rows stay valid for the rest of the program.
    static const korva::shell::PrintExport table[] = {
        {"ex_ImpressaoNotaEntradaSolvenda", "ImpressaoNotaEntradaSolvenda", &ex_ImpressaoNotaEntradaSolvenda},
        {"ex_imprime_nota_entrada_miravex", "imprime_nota_entrada_miravex", &ex_imprime_nota_entrada_miravex},
        {"ex_ImpressaoNotaEntradaFendralGorvinta", "ImpressaoNotaEntradaFendralGorvinta", &ex_ImpressaoNotaEntradaFendralGorvinta},
        {"ex_imprime_nota_entrada_harvick", "imprime_nota_entrada_harvick", &ex_imprime_nota_entrada_harvick},
        {"ex_ImprimeNotaEntradaHarvickNovo", "ImprimeNotaEntradaHarvickNovo", &ex_ImprimeNotaEntradaHarvickNovo},
        {"ex_imprime_nota_entrada_quenmar", "imprime_nota_entrada_quenmar", &ex_imprime_nota_entrada_quenmar},
        {"ex_imprime_nota_entrada_quenmar_continuo", "imprime_nota_entrada_quenmar_continuo", &ex_imprime_nota_entrada_quenmar_continuo},
        {"ex_imprime_nota_entrada_quenmar_tolmec", "imprime_nota_entrada_quenmar_tolmec", &ex_imprime_nota_entrada_quenmar_tolmec},
        {"ex_imprime_nota_entrada_quenmar_varnol", "imprime_nota_entrada_quenmar_varnol", &ex_imprime_nota_entrada_quenmar_varnol},
        {"ex_imprime_nota_entrada_quenmar_sadrin", "imprime_nota_entrada_quenmar_sadrin", &ex_imprime_nota_entrada_quenmar_sadrin},
        {"ex_imprime_nota_entrada_quenmar_norvel", "imprime_nota_entrada_quenmar_norvel", &ex_imprime_nota_entrada_quenmar_norvel},
        {"ex_imprime_nota_entrada_brustanCP", "imprime_nota_entrada_brustanCP", &ex_imprime_nota_entrada_brustanCP},
        {"ex_imprime_nota_entrada_sorvelin", "imprime_nota_entrada_sorvelin", &ex_imprime_nota_entrada_sorvelin},
        {"ex_imprime_nota_entrada_pelmarq", "imprime_nota_entrada_pelmarq", &ex_imprime_nota_entrada_pelmarq},
        {"ex_ImprimeNotaEntradaOstrel", "ImprimeNotaEntradaOstrel", &ex_ImprimeNotaEntradaOstrel},
        {"ex_imprime_nota_entrada_durvant", "imprime_nota_entrada_durvant", &ex_imprime_nota_entrada_durvant},
        {"ex_imprime_nota_entrada_tamisk", "imprime_nota_entrada_tamisk", &ex_imprime_nota_entrada_tamisk},
        {"ex_imprime_nota_entrada_kelvora", "imprime_nota_entrada_kelvora", &ex_imprime_nota_entrada_kelvora},
    };
    for (const auto &e : table)
        korva::shell::registerPrintExport(e);
    // The lambda holds no state and asks findPrintExport on each call, so the answer reflects the
    // table at the time of the print.
    korva::entry_invoice::SetLocalizadorRotinaImpressao([](const QString &name) { return findPrintExport(name); });
}

} // namespace korva::shell
