#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

namespace korva::formats {

// Public names keep the classic desktop spelling: the routines and settings keep the names the
// windows use (FormatFloat, StrToFloat, DecimalSeparator...), in PascalCase.

// Number, date and currency settings used for everything a user sees. The module pins them to Brazilian
// Portuguese: they never come from the process locale or the workstation.
struct FormatSettings
{
    QChar DecimalSeparator = QLatin1Char(',');
    QChar ThousandSeparator = QLatin1Char('.');
    QChar DateSeparator = QLatin1Char('/');
    QChar TimeSeparator = QLatin1Char(':');
    QString ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString;
    QString TimePMString;
    QString CurrencyString = QStringLiteral("R$");
    int CurrencyFormat = 2; // "R$ 1"
    int NegCurrFormat = 9;  // "-R$ 1"
    int CurrencyDecimals = 2;
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames; // Sunday first
    QStringList LongDayNames;
    // Two-digit years are taken within this many years of the current year.
    int TwoDigitYearCenturyWindow = 50;

    // The Brazilian settings.
    static const FormatSettings &Brazil();
};

// The settings of the module: always the Brazilian ones.
inline const FormatSettings &ModuleFormatSettings()
{
    return FormatSettings::Brazil();
}

} // namespace korva::formats
