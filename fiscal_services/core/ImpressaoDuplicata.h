#pragma once

#include "platform/core/Errors.h"

#include <QString>

#include <functional>

class QWidget;

namespace korva::fiscal_services {

// Raised by the managers' documents buttons when the duplicate print routine is missing.
class ErroCarregandoDll : public korva::core::Exception
{
public:
    using korva::core::Exception::Exception;
};

// The trade-bill ("duplicata") print of the managers' documents button, chosen by the configuration
// "imprime_duplicata" (compared in upper case): "PADRAO" the standard report; one of the customer routines
// the module offers by name; blank no trade-bill print; any other value is refused.
enum class LayoutDuplicata { Nenhum, Padrao, Cliente, NaoHomologado };
LayoutDuplicata layoutDuplicata(const QString &valor);
// The names of the customer routines, in upper case.
inline constexpr const char *RotinasDuplicataCliente[] = {"EX_EDOC_IMPRESSAO_DUPLICATA_ZANDREL", "EX_EDOC_IMPRESSAO_DUPLICATA_HARVICK",
                                                          "EX_IMPRESSAO_DUPLICATA_ZANDREL"};
// The warning of a value that is no known layout.
QString avisoLayoutDuplicata(const QString &valor);
// The error dialog's text of a customer routine that could not be run.
QString erroRotinaDuplicata();

// A customer trade-bill routine, called with the manager window.
using RotinaDuplicata = std::function<void(QWidget *janela)>;
// Finds the routine the module offers under a name (exact spelling), or an empty function.
using LocalizadorRotinaDuplicata = std::function<RotinaDuplicata(const QString &nome)>;
// Puts the look-up in place (the customer layouts register theirs when the module loads) and gives back the one
// it replaces. Without one no name is found.
LocalizadorRotinaDuplicata SetLocalizadorRotinaDuplicata(LocalizadorRotinaDuplicata localizador);
// Runs the routine of that name with the window; a blank name or no such routine raises ErroCarregandoDll
// ("erro tratado"); what the routine raises passes on.
void executaRotinaDuplicata(const QString &nome, QWidget *janela);

} // namespace korva::fiscal_services
