#pragma once

#include <QString>

namespace korva::globals {

// An amount written out in Portuguese words with the currency's words: setting Value makes Text
// ("mil duzentos e trinta e quatro reais e cinquenta e seis centavos").
class TExtenso
{
public:
    struct Moeda
    {
        QString singular = QStringLiteral("real");
        QString plural = QStringLiteral("reais");
        QString centavo = QStringLiteral("centavo");
        QString centavos = QStringLiteral("centavos");
    };

    TExtenso() = default;
    explicit TExtenso(double value) { setValue(value); }

    Moeda Currency;

    double Value() const { return m_value; }
    void setValue(double value);
    const QString &Text() const { return m_text; }

    // The words of a whole number up to 999 999 999 999 999 ("cento e um", "dois mil e cinco").
    static QString inteiro(qint64 numero);

private:
    double m_value = 0;
    QString m_text;
};

} // namespace korva::globals
