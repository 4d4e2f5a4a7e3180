#include "shell/CustomerPrintExports.h"

#include "shell/PrintExportTable.h"


// Each export forwards its arguments unchanged to the customer layout of the same name.
extern "C" {
void ex_ImpressaoNotaEntradaSolvenda(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImpressaoNotaEntradaSolvenda"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_miravex(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_miravex"), owner, rdprint, sequencial_nota_entrada);
}
void ex_ImpressaoNotaEntradaFendralGorvinta(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImpressaoNotaEntradaFendralGorvinta"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_harvick(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_harvick"), owner, rdprint, sequencial_nota_entrada);
}
void ex_ImprimeNotaEntradaHarvickNovo(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImprimeNotaEntradaHarvickNovo"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_continuo(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_continuo"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_tolmec(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_tolmec"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_varnol(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_varnol"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_sadrin(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_sadrin"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_quenmar_norvel(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_quenmar_norvel"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_brustanCP(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_brustanCP"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_sorvelin(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_sorvelin"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_pelmarq(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_pelmarq"), owner, rdprint, sequencial_nota_entrada);
}
void ex_ImprimeNotaEntradaOstrel(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("ImprimeNotaEntradaOstrel"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_durvant(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_durvant"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_tamisk(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_tamisk"), owner, rdprint, sequencial_nota_entrada);
}
void ex_imprime_nota_entrada_kelvora(QObject *owner, korva::print::TRDprint *rdprint, double sequencial_nota_entrada)
{
    korva::shell::printWithLayout(QStringLiteral("imprime_nota_entrada_kelvora"), owner, rdprint, sequencial_nota_entrada);
}
}

namespace korva::shell {

void registerPrintExports()
{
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
}

} // namespace korva::shell
