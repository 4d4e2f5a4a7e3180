#pragma once

#include <QString>

namespace korva::test {

// A UTF-8 literal as a QString, for the tables of the suites ("Informação", "Rejeição: ...").
inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace korva::test
