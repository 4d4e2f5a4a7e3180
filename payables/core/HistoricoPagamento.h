#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

namespace korva::db {
class Connection;
}
namespace korva::dataset {
class DataSet;
}

namespace korva::payables {

// The payment history of a payable title ("Histórico Pagamento"), without widgets.

// The history rows (:sequencial the title, :HOJE the server's day): payments, invoice payments,
// invoice payments waiting for approval, reversed payments (ESTORNO 0) and their reversals (ESTORNO 1),
// by date and creation. Each row carries SITUACAO ("Aprovado" / "Aguardando Aprovação"), the bank,
// agency and account (0 when absent), DOCUMENTO, ACRESCIMOS, DESCONTOS, VALOR_LIQUIDO, VALOR_BRUTO,
// CONCILIADO ("*" for a reconciled movement), CIFRA, the origin with its description, the title's
// VALOR_ABERTO and VALOR_LIQUIDADO (the approved net amounts, reversals subtracted). The payments'
// part carries the marker "/*FILTRO*/" after its key condition.
QString SQLBaixa();
// The same rows without the payments tied to a payment modality.
QString SQLBaixaSemModalidade();

// The gross total of history rows: VALOR_BRUTO added for ESTORNO 0, subtracted for the others; the
// current row is kept.
double TotalBaixado(korva::dataset::DataSet &baixas);

// The currencies of the history tab: the configuration's national and first foreign currency with
// their symbols, its CONTA_MOEDA_INTERNACIONAL, and the first and second currency other than the
// national one the title was paid in (by bank movement) with their symbols.
struct MoedasHistorico
{
    bool lida = false; // the configuration has its row
    QVariant moedaNacional, moedaEstrangeira1, moedaPagamento1, moedaPagamento2;
    QString cifraNacional, cifraEstrangeira1, cifraPagamento1, cifraPagamento2;
    int contaMoedaInternacional = 0;
};
MoedasHistorico LeMoedasHistorico(korva::db::Connection &c, const QVariant &chave);

// The settled sums of the title: in the national currency, in the first and in the second foreign
// payment currency.
struct ResumoLiquidado
{
    double nacional = 0, estrangeira1 = 0, estrangeira2 = 0;
};
ResumoLiquidado LeResumoLiquidado(korva::db::Connection &c, const QVariant &chave, const MoedasHistorico &moedas);

// How the currency panels of the tab show for a title of index `indice` (record's CIFRA `cifra`, the
// symbol of its index `cifraIndice`). Captions are built from the design ones ("Moeda Nacional",
// "Liquidado"), so the result does not depend on earlier showings.
struct PaineisHistorico
{
    QString rotuloNacional;     // lbMoedaNacional
    QString rotuloEstrangeira;  // lbMoedaEstrangeira
    bool estrangeiro = false;   // quotation and foreign panels shown (national narrower)
    int larguraNacional = 608;
    bool linha1 = false;        // first foreign "Liquidado" line (label and values)
    QString rotuloLinha1;
    bool linha2 = false;
    QString rotuloLinha2;
    bool cotacaoDia = false;    // "Cotação Dia" label and value
};
PaineisHistorico MontaPaineisHistorico(const MoedasHistorico &moedas, const QVariant &indice, const QString &cifra, const QString &cifraIndice);

// The symbol (CIFRA) of an index; empty when it has none.
QString CifraIndice(korva::db::Connection &c, const QVariant &indice);

// The "Cotação Dia" of an index on day `dia`: "dd/mm/yyyy - " and its quotation with three decimals
// (nothing after the dash when the index has no quotation).
QString TextoCotacaoDia(korva::db::Connection &c, const QVariant &indice, const QDate &dia);

// Whether the "Cotação Dia" of a title in `indice` is shown: neither the national nor the first foreign
// currency, and not empty.
bool MostraCotacaoDia(const MoedasHistorico &moedas, const QVariant &indice);

} // namespace korva::payables
