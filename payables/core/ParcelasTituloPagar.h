#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::db {
class Connection;
}

namespace korva::payables {

// The instalments of a payable title: further rows of KORVA_FIN.TITULO_PAGAR that copy a stored title,
// each with its own key, instalment number, due date and value, and a copy of its distribution.

// The due-date schedules of the generator, in the order of its choice.
enum class PrazoParcela { DataFixa = 0, DiaFixo = 1, ProjecaoDias = 2 };

// `data` plus `meses` calendar months the way the database adds months: the last day of the target
// month when `data` is the last day of its month or its day does not exist there (31/01 + 1 = 28/02,
// 28/02 + 1 = 31/03).
QDate AdicionaMeses(const QDate &data, int meses);

// The due date of instalment `parcela` (1 for the first new one) from the start date `inicio`:
// - "Data Fixa": the start date for every instalment;
// - "Dia Fixo": `parcela` months after the start; with `diaFixo` between 1 and 31 on that day of the
//   target month (its last day when shorter), with 0 as the months add up from the start date;
// - "Projeção Dias": `parcela` times `dias` days after the start.
QDate VencimentoParcela(PrazoParcela prazo, const QDate &inicio, int parcela, int dias, int diaFixo);

// A title number split for the instalments, every "/" read as "-": the prefix before the first "-",
// the instalment part up to the second separator (trimmed), the suffix after it. A number without "-"
// is all prefix, counted as instalment 1.
struct NumeroParcelado
{
    QString prefixo;
    QString parcela;
    QString sufixo;
};
NumeroParcelado DecompoeNumeroTitulo(const QString &numero);

// The instalment number of the first new instalment: the source's instalment part plus 1, or 1 when
// that part is not a whole number.
int PrimeiraParcelaNova(const NumeroParcelado &numero);

// prefix + "-" + instalment, then "/" + suffix when there is one.
QString NumeroParcela(const NumeroParcelado &numero, int parcela);

// The source's distribution lines spread over an instalment of `valor`: each line in proportion to its
// share of the source's lines, to the cent, the last line taking the cents the rounding leaves. Lines
// that already add up to `valor`, or add up to 0, are copied as they are.
QList<double> RateiaLinhas(const QList<double> &linhas, double valor);

// What the generator's dialog asks for.
struct PedidoParcelas
{
    QVariant origem;             // key of the stored source title
    int quantidade = 0;          // instalments to create
    PrazoParcela prazo = PrazoParcela::ProjecaoDias;
    QDate inicio;                // start date of the schedule
    int dias = 30;               // "Projeção Dias"
    int diaFixo = 0;             // "Dia Fixo": the day of the month, 0 when not given
    bool previsao = false;       // origin "P" instead of the source's own
    QVariant empresaLocal;       // forecasts: collection place
    QDate emissao;               // forecasts: emission date
};

struct ParcelasGeradas
{
    QList<qint64> chaves;  // in the order created
    QStringList numeros;
    QList<double> valores;
    QList<QDate> vencimentos;
};

// Creates the instalments of `pedido`, all or none, in one transaction (of its own, or the caller's
// when one is open): the new numbers, due dates and values, the duplicate check of every number for the
// source's company, species and supplier, the row copied from the source (bar-code data left out) and
// its distribution spread over the instalment value. The last instalment of an invoice's title that is
// not a forecast takes what the invoice total leaves. A refusal shows its message and aborts with
// nothing written:
// - a count below 1: "Digite a quantidade de parcelas !";
// - forecasts without collection place or emission date;
// - an instalment number already used;
// - instalments that would take the invoice's titles to its total or beyond.
// A database error rolls everything back and propagates.
ParcelasGeradas GeraParcelas(korva::db::Connection &c, const PedidoParcelas &pedido);

} // namespace korva::payables
