#pragma once

#include "platform/core/Errors.h"

#include <QString>

namespace korva::globals {

// An error a global routine raises with its own Portuguese text ("Tipo de dado inválido!",
// "Sequence X não existe!", a conversion error...). what() is the text in UTF-8.
class ErroRotina : public korva::core::Error
{
public:
    using korva::core::Error::Error;
};

} // namespace korva::globals
