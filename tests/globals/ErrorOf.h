#pragma once

#include "globals/ErroRotina.h"

#include <QString>

namespace korva::test {

// Runs `body` and gives the message of the ErroRotina it raised (empty when none).
template<class F>
QString errorOf(F body)
{
    try {
        body();
    } catch (const korva::globals::ErroRotina &e) {
        return e.message();
    }
    return QString();
}

} // namespace korva::test
