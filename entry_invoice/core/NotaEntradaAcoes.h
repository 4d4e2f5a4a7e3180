#pragma once

#include "edoc/core/GerenciadorEdoc.h"
#include "platform/core/Errors.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

namespace korva::dotmatrix {
class TRDprint; // the dot-matrix report object
}

namespace korva::entry_invoice {

// What the entry-invoice list window's actions do in the database and what they ask of the neighbouring
// subsystems, without widgets. The neighbours (the document manager, the NF-e text generator, the
// customer print layouts) are reached through the interfaces below, which their own subsystems fill;
// until they do, an interface that has no implementation refuses with a message of its own instead of
// pretending the work was done.

// Set while an import window drives the detail window without a user; the list's Change clears it.
extern bool vNotaImportadaXML;

// --- Session marks, captions, parameters ---------------------------------------------------------------

// Marks (true) or unmarks the session as working with supply invoices
// (KORVA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO in a block that commits).
void MarcaNotaSuprimento(bool ligado);

// The caption and the colour the database gives a situation filter (KORVA_NFE.DESCRICAO_SITUACAO_TELAS,
// with the procedure's own letter).
struct LegendaSituacao
{
    QString texto;
    QColor cor;
};
LegendaSituacao DescricaoSituacaoTelas(const QString &letra);

// The company's commercial parameters the list reads when it shows (KORVA_VEN.PARAMETROS); zeros and
// an empty flow when the company has no row.
struct ParametrosComerciais
{
    int utiliza_nfe = 0;
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    int ativar_integracao_multi_cte = 0;
    QString fluxo_entrada;
};
ParametrosComerciais LeParametrosComerciais(double codigoEmpresa);

// UTILIZA_CONSOLE_DIVERGENCIA of the company's entry-invoice parameters (0 without a row).
int UtilizaConsoleDivergencia(double codigoEmpresa);

// --- Document manager ------------------------------------------------------------------------------------

// The document manager is reached only through its interface (edoc/core/GerenciadorEdoc.h).
using korva::edoc::CriarGerenciadorEdoc;
using korva::edoc::IImplementsEdoc;
using korva::edoc::RefGerenciadorEdoc;
using korva::edoc::TNFe;

// --- NF-e text generation ----------------------------------------------------------------------------------

// The NF-e text generator's window (" Nota Fiscal Eletrônica"), shown while it works.
class GeradorNFe
{
public:
    virtual ~GeradorNFe() = default;
    virtual void Show() = 0;
    // Generates the NF-e text of the first `count` keys of `nronf` ("ES": entry invoices).
    virtual void gerarNFe(const std::array<int, 200> &nronf, int count, const QString &tpnf, double nfini, int funcaoEmissor) = 0;
};
using FabricaGeradorNFe = std::function<std::unique_ptr<GeradorNFe>(QObject *owner)>;
FabricaGeradorNFe SetFabricaGeradorNFe(FabricaGeradorNFe fabrica);
// The generator through the factory in place; without one: "Gerador de NF-e não disponível.".
std::unique_ptr<GeradorNFe> CriaGeradorNFe(QObject *owner);

// --- Customer print routines -------------------------------------------------------------------------------

// A customer's print routine: (owner of what the layout creates, the dot-matrix report, invoice key).
using RotinaImpressaoNota = void (*)(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencialNotaEntrada);
// Finds the print routine the module exports under a name (exact spelling), or nullptr.
using LocalizadorRotinaImpressao = std::function<RotinaImpressaoNota(const QString &nome)>;
// Puts the look-up in place (the module's shell installs its table of print exports when it loads) and
// gives back the one it replaces. Without one no name is found.
LocalizadorRotinaImpressao SetLocalizadorRotinaImpressao(LocalizadorRotinaImpressao localizador);

// The print routine could not be found: raised with the text "erro tratado" and caught by the print
// dispatch only.
class ErroCarregandoDll : public korva::core::Error
{
public:
    using korva::core::Error::Error;
};

// Runs the customer print routine named by the configuration "imprime_nota_entrada" (trimmed) for the
// invoice. An empty name or a name that no print routine bears raises ErroCarregandoDll("erro tratado");
// what the routine raises passes on.
void ExecutaRotinaImpressao(QObject *owner, korva::dotmatrix::TRDprint *rdprint, double sequencialNotaEntrada);

// The steps of the print dispatch for the company's NF-e setting and the invoice's category.
struct PassosImpressao
{
    bool gerarNFe = false;        // generate the NF-e text
    bool avisoCategoria = false;  // warn that the category does not print its invoices
    bool rotinaCliente = false;   // run the customer print routine
};
PassosImpressao passosImpressao(int utilizaNfe, int tipoAmbiente, int imprimeNota);
// The warning of a category that does not print its invoices.
QString avisoCategoriaNaoImprime(const QString &sequencialCategoria);

// The settings of the window's dot-matrix report object, handed to the customer print routines.
struct ConfiguracaoRDprint
{
    QString porta = QStringLiteral("LPT1");
    int linhas = 66;
    int colunas = 80;
    int linhasPorPolegada = 6;
    int copias = 1;
    int caracteresPorPolegada = 10;
    QString fonteGrafica = QStringLiteral("Courier New");
    bool retrato = true;
    bool ajustaPagina = true;
    bool mostraProgresso = true;
    bool transliteraAcentos = true;
    int margem = 10;
    bool preview = false;
    QString impressora = QStringLiteral("Epson");
};

// --- Cancellation -------------------------------------------------------------------------------------------

// EMITENTE of the invoice's electronic document (KORVA_NFE.NOTA_FISCAL by SEQUENCIAL_NOTA); 1 (an outside
// emitter) when there is none.
int EmitenteNotaFiscal(int sequencialNota);
// Whether the cancellation belongs to the company's own emitter: NF-e in production with the own emitter
// type and an invoice issued by it.
bool CancelamentoPeloEmissor(int utilizaNfe, int tipoAmbiente, int tipoEmissor, int emitente);
// Cancels the invoice in the database (KORVA_MAT.PKG_NOTA_ENTRADA.CANCELA_NOTA_SUPRIMENTOS in a block
// that commits).
void CancelaNotaSuprimentos(int sequencialNota);

} // namespace korva::entry_invoice
