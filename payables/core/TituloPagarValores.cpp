/*
 * Works out what a payable title is worth on a given day, and holds the text rules for its number
 * and its cost distribution. A record is first copied into plain values by column name; the
 * arithmetic then needs only those values and a day, so it can run without a dataset. Only
 * ValorLiquidoCalculado reads the clock. The record is never written.
 */
#include "payables/core/TituloPagarValores.h"

#include "platform/core/Clock.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/formats/Numbers.h"

namespace korva::payables {

namespace {

// A column the dataset does not carry reads like an empty one, as 0, so the net value is then
// worked out without that part.
double numero(const dataset::DataSet &d, const char *campo)
{
    const dataset::Field *f = d.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

QDate data(const dataset::DataSet &d, const char *campo)
{
    const dataset::Field *f = d.FindField(QString::fromLatin1(campo));
    return f && !f->IsNull() ? f->AsDateTime().date() : QDate();
}

} // namespace

ValorLiquido CalculaValorLiquido(const ValoresTitulo &t, const QDate &hoje)
{
    ValorLiquido r;
    if (t.baixado)
        return r;
    r.base = t.abatimento > 0 ? t.valor - t.abatimento : t.valor;

    r.referencia = t.vencimentoOriginal.isValid() ? t.vencimentoOriginal : QDate(1899, 12, 30);
    // Due Saturday the 5th with 2.00 of daily interest: on Monday the 7th the reference moves to
    // the 7th and nothing is added; on Tuesday the 8th it stays on the 5th, so three days, 6.00,
    // are charged.
    if (hoje.dayOfWeek() == Qt::Monday) {
        if (r.referencia.dayOfWeek() == Qt::Saturday)
            r.referencia = r.referencia.addDays(2);
        else if (r.referencia.dayOfWeek() == Qt::Sunday)
            r.referencia = r.referencia.addDays(1);
    }
    const bool atrasado = hoje > r.referencia;
    if (atrasado && t.multa > 0)
        r.multa = t.multa;
    if (atrasado && t.moraDiaria > 0)
        r.juros = double(r.referencia.daysTo(hoje)) * t.moraDiaria;
    if (t.valorJuros > 0)
        r.valorJuros = t.valorJuros;
    // The percentage is taken on the full value, not on the base: 5% of 1000.00 is 50.00 even with
    // a rebate of 100.00.
    if (t.dataDesconto.isValid() && t.dataDesconto >= hoje && t.desconto > 0)
        r.desconto = t.descTipoDesconto == QLatin1String("%") ? t.desconto * t.valor / 100.0 : t.desconto;
    // Counts from the original due date itself, not from the reference moved past a weekend.
    if (t.vencimentoOriginal.isValid() && t.vencimentoOriginal > hoje && t.descontoDiario > 0)
        r.descontoDiario = t.descontoDiario * double(hoje.daysTo(t.vencimentoOriginal));

    const double total = r.base + r.multa + r.juros + r.valorJuros;
    // With value 1000.00, discount 50.00 and daily discount 20.00 the net is 930.00; a rebate of
    // 100.00 makes it 900.00 - 50.00 = 850.00, the daily discount being dropped.
    if (t.abatimento <= 0)
        r.liquido = total - r.desconto - r.descontoDiario;
    else
        r.liquido = r.desconto > 0 ? total - r.desconto : total - r.descontoDiario;
    r.liquido += t.taxaBoleto;
    return r;
}

ValoresTitulo ValoresDoRegistro(const dataset::DataSet &d)
{
    ValoresTitulo t;
    t.valor = numero(d, "VALOR");
    t.abatimento = numero(d, "ABATIMENTO");
    t.multa = numero(d, "MULTA");
    t.moraDiaria = numero(d, "MORA_DIARIA");
    t.valorJuros = numero(d, "VALOR_JUROS");
    t.desconto = numero(d, "DESCONTO");
    if (const dataset::Field *f = d.FindField(QStringLiteral("DESC_TIPO_DESCONTO")))
        t.descTipoDesconto = f->AsString();
    t.dataDesconto = data(d, "DATA_DESCONTO");
    t.descontoDiario = numero(d, "DESCONTO_DIARIO");
    t.vencimentoOriginal = data(d, "DATA_VENCIMENTO_ORIGINAL");
    t.taxaBoleto = numero(d, "TAXA_BOLETO");
    t.baixado = data(d, "DATA_BAIXA").isValid();
    return t;
}

double ValorLiquidoCalculado(const dataset::DataSet &titulo)
{
    return CalculaValorLiquido(ValoresDoRegistro(titulo), core::Clock::now().date()).liquido;
}

QString NormalizaNumeroTitulo(const QString &numero)
{
    static const QString ponto = QStringLiteral("$@^`~ª´º");
    struct Faixa
    {
        char16_t de, ate;
        char letra;
    };
    static const Faixa faixas[] = {
        {u'À', u'Ä', 'A'}, {u'È', u'Ë', 'E'}, {u'Ì', u'Ï', 'I'}, {u'Ò', u'Ö', 'O'}, {u'Ù', u'Ü', 'U'},
        {u'à', u'ä', 'a'}, {u'è', u'ë', 'e'}, {u'ì', u'ï', 'i'}, {u'ò', u'ö', 'o'}, {u'ù', u'ü', 'u'},
    };
    QString out;
    out.reserve(numero.size());
    for (const QChar c : numero) {
        if (ponto.contains(c)) {
            out += QLatin1Char('.');
            continue;
        }
        QChar novo = c;
        // The ranges do not overlap, so at most one matches. One character goes out for each that
        // comes in, and the length is kept.
        for (const Faixa &f : faixas)
            if (c.unicode() >= f.de && c.unicode() <= f.ate)
                novo = QLatin1Char(f.letra);
        out += novo;
    }
    return out;
}

QString FormataValorRateio(double valor)
{
    return formats::FormatFloat(QStringLiteral("##,###,###,##0.00"), valor);
}

QString ConfereRateio(double valorTitulo, double totalRateio)
{
    // Comparing the formatted texts hides binary rounding: lines of 0.1 and 0.2 add up to slightly
    // more than 0.3, yet both sides read "0,30".
    const QString valor = FormataValorRateio(valorTitulo);
    const QString total = FormataValorRateio(totalRateio);
    if (valor == total)
        return {};
    return QStringLiteral("O total do rateio custo ( ") + total + QStringLiteral(" ) não confere com o ") + QStringLiteral("\r\n") +
           QStringLiteral("valor do título ( ") + valor + QStringLiteral(" ) !");
}

} // namespace korva::payables
