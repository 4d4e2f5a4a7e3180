#pragma once

#include <QDate>
#include <QString>

namespace korva::dataset {
class DataSet;
}

namespace korva::payables {

// The value columns of a title that its net value depends on.
struct ValoresTitulo
{
    double valor = 0;          // VALOR
    double abatimento = 0;     // ABATIMENTO
    double multa = 0;          // MULTA: the fine amount
    double moraDiaria = 0;     // MORA_DIARIA: interest per late day
    double valorJuros = 0;     // VALOR_JUROS
    double desconto = 0;       // DESCONTO: a percentage of VALOR ("%") or an amount ("$")
    QString descTipoDesconto;  // DESC_TIPO_DESCONTO
    QDate dataDesconto;        // DATA_DESCONTO (invalid when empty)
    double descontoDiario = 0; // DESCONTO_DIARIO: discount per day paid early
    QDate vencimentoOriginal;  // DATA_VENCIMENTO_ORIGINAL (invalid when empty)
    double taxaBoleto = 0;     // TAXA_BOLETO
    bool baixado = false;      // DATA_BAIXA is filled
};

// The parts of the net value of an open title at a day, and the net value itself.
struct ValorLiquido
{
    QDate referencia; // the original due date, moved past a weekend when the day is a Monday
    double base = 0, multa = 0, juros = 0, valorJuros = 0, desconto = 0, descontoDiario = 0;
    double liquido = 0;
};

// The net value of the title on `hoje` (the workstation's day):
// - a settled title is worth 0;
// - base = VALOR less a positive rebate;
// - the reference due date is the original one; on a Monday, one that fell on the Saturday or the
//   Sunday before counts as that Monday; an empty original due date counts as 30/12/1899;
// - after the reference date the fine and (late days x daily interest) are added, and a positive
//   interest amount always;
// - a discount applies until its limit date (inclusive): DESCONTO percent of VALOR for "%", else the
//   amount; a daily discount applies for each day before the original due date;
// - with a rebate only one of the two discounts applies (the plain one when there is one);
// - the boleto fee is added last.
ValorLiquido CalculaValorLiquido(const ValoresTitulo &titulo, const QDate &hoje);

// The value columns of the dataset's current record.
ValoresTitulo ValoresDoRegistro(const korva::dataset::DataSet &titulo);

// The net value of the record's title on the workstation's day.
double ValorLiquidoCalculado(const korva::dataset::DataSet &titulo);

// A title number as stored: "$", "@", "^", "`", "~", "ª", "´" and "º" become "."; the vowels with a
// grave, acute, circumflex or tilde accent or a diaeresis lose it ("À".."Ä" -> "A", ...); every other
// character, "Ç" and "Ñ" included, is kept.
QString NormalizaNumeroTitulo(const QString &numero);

// Money as the title checks compare it: "##,###,###,##0.00" in pt-BR ("1.000,00").
QString FormataValorRateio(double valor);

// The distribution check: the title's value and the sum of its stored lines must be equal to the cent,
// both rounded to two places as shown. Empty when they agree, else the message
// "O total do rateio custo ( <sum> ) não confere com o \r\nvalor do título ( <value> ) !".
QString ConfereRateio(double valorTitulo, double totalRateio);

} // namespace korva::payables
