/*
 * Builds the Brazilian settings on first use: it starts from the member defaults of
 * FormatSettings, adds the Portuguese month and day names, and hands each caller the same constant
 * object.
 */
#include "platform/formats/FormatSettings.h"

namespace korva::formats {

const FormatSettings &FormatSettings::Brazil()
{
    // C++ runs this initializer once even when several threads make the first call, and the
    // reference returned stays valid until static objects are destroyed at exit.
    static const FormatSettings settings = [] {
        FormatSettings s;
        // The lists count from zero, so month m is found at m - 1: "mar" is entry 2.
        s.ShortMonthNames = {QStringLiteral("jan"), QStringLiteral("fev"), QStringLiteral("mar"), QStringLiteral("abr"),
                             QStringLiteral("mai"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
                             QStringLiteral("set"), QStringLiteral("out"), QStringLiteral("nov"), QStringLiteral("dez")};
        s.LongMonthNames = {QStringLiteral("janeiro"), QStringLiteral("fevereiro"), QStringLiteral("março"),
                            QStringLiteral("abril"), QStringLiteral("maio"), QStringLiteral("junho"),
                            QStringLiteral("julho"), QStringLiteral("agosto"), QStringLiteral("setembro"),
                            QStringLiteral("outubro"), QStringLiteral("novembro"), QStringLiteral("dezembro")};
        s.ShortDayNames = {QStringLiteral("dom"), QStringLiteral("seg"), QStringLiteral("ter"), QStringLiteral("qua"),
                           QStringLiteral("qui"), QStringLiteral("sex"), QStringLiteral("sáb")};
        s.LongDayNames = {QStringLiteral("domingo"), QStringLiteral("segunda-feira"), QStringLiteral("terça-feira"),
                          QStringLiteral("quarta-feira"), QStringLiteral("quinta-feira"), QStringLiteral("sexta-feira"),
                          QStringLiteral("sábado")};
        return s;
    }();
    return settings;
}

} // namespace korva::formats
