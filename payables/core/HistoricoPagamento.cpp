/*
 * Builds the SQL for the payment history of one payable title, and reads the currencies, totals
 * and label texts that go with it. SQLBaixa merges payments, invoice payments and reversals into
 * one list, and TotalBaixado adds up such rows from an open dataset. On the currency side
 * LeMoedasHistorico has to run first: the MoedasHistorico it fills decides which sums
 * LeResumoLiquidado takes and which lines MontaPaineisHistorico shows. Nothing is kept between
 * calls, so a result reflects the database only at the moment it was read.
 */
#include "payables/core/HistoricoPagamento.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Connection.h"
#include "platform/formats/DateTime.h"
#include "platform/formats/Numbers.h"

#include <cstring>

namespace korva::payables {

using db::Params;
using db::ParamType;

namespace {

// Being an SQL comment, the marker is harmless when left in place, so SQLBaixa's text runs as it
// is. SQLBaixaSemModalidade swaps it for a condition.
const char *const kFiltro = "/*FILTRO*/";

// The bank, agency and account of movement M (zeros when there is none) and its document.
const char *const kMovimento = "COALESCE(A.CODIGO_BANCO, 0) CODIGO_BANCO, COALESCE(A.CODIGO_AGENCIA, 0) CODIGO_AGENCIA, "
                               "COALESCE(CC.NUMERO_CONTA, '0') NUMERO_CONTA, "
                               "CASE WHEN M.SEQUENCIAL_MOVIMENTO_BANCARIO IS NULL THEN NULL "
                               "     ELSE '(' || COALESCE(CAST(M.CODIGO_ESPECIE_MOVIMENTO AS VARCHAR(10)), '') || ') ' || COALESCE(M.DOCUMENTO, '') END DOCUMENTO, ";
// Supplies the aliases CC and A that kMovimento selects from, and needs M joined before it. The
// left joins keep a payment that has no bank movement; its bank columns then fall back to zeros.
const char *const kJuncaoMovimento = "LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = M.SEQUENCIAL_CONTA_CORRENTE "
                                     "LEFT JOIN KORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA ";
const char *const kConciliado = "CASE WHEN M.SITUACAO = 'C' THEN '*' END CONCILIADO, ";

// An invoice payment (PF of `tabela`), approved or waiting.
QString faturas(const char *tabela, const char *situacao, const char *condicao)
{
    // The arguments fill %1 table, %2 situation, %3 extra condition, %4 document text and %5 extra
    // join. %4 and %5 go together: only KORVA_FIN.PAGAMENTO_FATURA joins NDA, so only its document
    // text may refer to NDA. There, a payment made by a return note shows "(DEV-NF: 123)" instead
    // of the title's kind and number. These rows have no charges or discounts, so net and gross
    // are both PF.VALOR.
    return QStringLiteral("SELECT 0 ESTORNO, '%2' SITUACAO, PF.DATA, PF.CODIGO_TIPO_BAIXA, PF.USUARIO, PF.DATA_CRIACAO, "
                          "0 CODIGO_BANCO, 0 CODIGO_AGENCIA, '0' NUMERO_CONTA, "
                          "%4 DOCUMENTO, "
                          "0 ACRESCIMOS, 0 DESCONTOS, PF.VALOR VALOR_LIQUIDO, PF.VALOR VALOR_BRUTO, 0 DESCONTO_DIARIO, NULL CONCILIADO, "
                          "I.CIFRA, NULL VALOR_COTACAO, PF.OBSERVACAO, NULL ORIGEM_LANCAMENTO, 'Pagar' DESCRICAO_ORIGEM_LANCAMENTO "
                          "  FROM %1 PF "
                          "  JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = PF.SEQUENCIAL_TITULO_PAGAR "
                          "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = TP.SEQUENCIAL_ESPECIE_TITULO "
                          "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = TP.CODIGO_INDICE "
                          "%5"
                          " WHERE PF.SEQUENCIAL_TITULO_PAGAR = :sequencial%3 ")
        .arg(QLatin1String(tabela), QString::fromUtf8(situacao), QLatin1String(condicao),
             std::strcmp(tabela, "KORVA_FIN.PAGAMENTO_FATURA") == 0
                 ? QStringLiteral("CASE WHEN NDA.ID_NOTA_DEVOLUCAO_ABATIMENTO IS NOT NULL "
                                  "     THEN '(DEV-NF: ' || COALESCE(CAST(NDA.NUMERO_NOTA_SAIDA AS VARCHAR(20)), '') || ')' "
                                  "     ELSE '(' || COALESCE(ET.CODIGO_ESPECIE, '') || ') ' || COALESCE(TP.NUMERO_TITULO, '') END")
                 : QStringLiteral("'(' || COALESCE(ET.CODIGO_ESPECIE, '') || ') ' || COALESCE(TP.NUMERO_TITULO, '')"),
             std::strcmp(tabela, "KORVA_FIN.PAGAMENTO_FATURA") == 0
                 ? QStringLiteral("  LEFT JOIN KORVA_MAT.NOTA_DEVOLUCAO_ABATIMENTO NDA ON NDA.ID_PAGAMENTO_FATURA = PF.ID_PAGAMENTO_FATURA ")
                 : QString());
}

// A reversed payment (ESTORNO 0, on its original movement and day) or its reversal (ESTORNO 1).
QString estorno(bool reversao)
{
    // The first arg fills %1 and the second call fills %2 to %4 in one go; the later .arg belongs
    // only to the last literal, whose own %1 picks the movement to join. Amounts are positive in
    // both forms, and the readers apply the sign from ESTORNO: a reversed payment of 100 gives one
    // row of 100 with ESTORNO 0 and another with ESTORNO 1, which cancel out.
    return QStringLiteral("SELECT %1 ESTORNO, 'Aprovado' SITUACAO, %2 DATA, EPT.CODIGO_TIPO_BAIXA, %3 USUARIO, %4 DATA_CRIACAO, ")
               .arg(reversao ? 1 : 0)
               .arg(QLatin1String(reversao ? "EP.DATA" : "EPT.DATA_PAGAMENTO"), QLatin1String(reversao ? "EP.USUARIO" : "EPT.USUARIO"),
                    QLatin1String(reversao ? "EP.DATA_CRIACAO" : "EPT.DATA_CRIACAO"))
        + QLatin1String(kMovimento)
        + QStringLiteral("COALESCE(EPT.VALOR_JUROS, 0) + COALESCE(EPT.VALOR_MULTA, 0) ACRESCIMOS, "
                         "COALESCE(EPT.VALOR_DESCONTO, 0) + COALESCE(EPT.VALOR_ABATIMENTO, 0) DESCONTOS, "
                         "EPT.VALOR_LIQUIDO, EPT.VALOR_BRUTO, EPT.DESCONTO_DIARIO, ")
        + QLatin1String(kConciliado)
        + QStringLiteral("I.CIFRA, EPT.VALOR_COTACAO, EP.OBSERVACAO, NULL ORIGEM_LANCAMENTO, 'Pagar' DESCRICAO_ORIGEM_LANCAMENTO "
                         "  FROM KORVA_FIN.ESTORNO_PAGAMENTO_TITULO EPT "
                         "  JOIN KORVA_FIN.ESTORNO_PAGAMENTO EP ON EP.ID_ESTORNO_PAGAMENTO = EPT.ID_ESTORNO_PAGAMENTO "
                         "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = %1 ")
              .arg(QLatin1String(reversao ? "EP.SEQ_MOVIMENTO_ESTORNO" : "EP.SEQ_MOVIMENTO_ESTORNADO"))
        + QLatin1String(kJuncaoMovimento)
        + QStringLiteral("  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = EPT.CODIGO_INDICE "
                         " WHERE EPT.SEQUENCIAL_TITULO_PAGAR = :sequencial ");
}

} // namespace

// The caller binds :sequencial, the title, and :HOJE, the day used for the open amount and the
// exchange rate. Five SELECTs are joined by position with UNION ALL, so a column added to one must
// be added to the others at the same place. UNION ALL also keeps identical rows, so two equal
// payments both count.
QString SQLBaixa()
{
    // As the first SELECT of the union, this one gives the columns their names, which the outer
    // query and TotalBaixado rely on.
    const QString pagamentos =
        QStringLiteral("SELECT 0 ESTORNO, 'Aprovado' SITUACAO, PAGAMENTO_TITULO.DATA, PAGAMENTO_TITULO.CODIGO_TIPO_BAIXA, PAGAMENTO_TITULO.USUARIO, "
                       "PAGAMENTO_TITULO.DATA_CRIACAO, ")
        + QLatin1String(kMovimento)
        + QStringLiteral("COALESCE(PAGAMENTO_TITULO.VALOR_JUROS, 0) + COALESCE(PAGAMENTO_TITULO.VALOR_MULTA, 0) ACRESCIMOS, "
                         "COALESCE(PAGAMENTO_TITULO.VALOR_DESCONTO, 0) + COALESCE(PAGAMENTO_TITULO.VALOR_ABATIMENTO, 0) DESCONTOS, "
                         "PAGAMENTO_TITULO.VALOR_LIQUIDO, PAGAMENTO_TITULO.VALOR_BRUTO, PAGAMENTO_TITULO.DESCONTO_DIARIO, ")
        + QLatin1String(kConciliado)
        + QStringLiteral("I.CIFRA, PAGAMENTO_TITULO.VALOR_COTACAO, PAGAMENTO_TITULO.OBSERVACAO, PAGAMENTO_TITULO.ORIGEM_LANCAMENTO, "
                         "CASE WHEN PAGAMENTO_TITULO.ORIGEM_LANCAMENTO = 'LTR' THEN 'Receber' ELSE 'Pagar' END DESCRICAO_ORIGEM_LANCAMENTO "
                         "  FROM KORVA_FIN.PAGAMENTO_TITULO PAGAMENTO_TITULO "
                         "  LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO M ON M.SEQUENCIAL_MOVIMENTO_BANCARIO = PAGAMENTO_TITULO.SEQUENCIAL_MOVIMENTO_BANCARIO ")
        + QLatin1String(kJuncaoMovimento)
        + QStringLiteral("  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = PAGAMENTO_TITULO.CODIGO_INDICE "
                         " WHERE PAGAMENTO_TITULO.SEQUENCIAL_TITULO_PAGAR = :sequencial ")
        + QLatin1String(kFiltro) + QLatin1Char(' ');
    // For a title in a foreign currency the open amount is converted at the day's rate: value
    // 1000, settled 400 and rate 5 give 3000. A title in the national currency, or with none
    // configured, takes VALOR_ABERTO directly. VALOR_LIQUIDADO repeats one total on each row:
    // approved payments of 300 and 200, one of 50 still waiting and a reversal of 200 give 300.
    // MAX reduces the configuration to a single row, so its join cannot multiply the history.
    // Sorting by ESTORNO last puts a payment before its reversal when the dates tie.
    return QStringLiteral("SELECT /*PRG #4044*/ H.*, "
                          "CASE WHEN T.CODIGO_INDICE <> COALESCE(CK.MOEDA_NACIONAL, T.CODIGO_INDICE) "
                          "     THEN (T.VALOR - ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)) "
                          "          * KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE) "
                          "     ELSE KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) END VALOR_ABERTO, "
                          "SUM(CASE WHEN H.SITUACAO <> 'Aprovado' THEN 0 WHEN H.ESTORNO = 0 THEN H.VALOR_LIQUIDO ELSE -H.VALOR_LIQUIDO END) OVER () VALOR_LIQUIDADO "
                          "  FROM (")
        + pagamentos + QStringLiteral("UNION ALL ") + faturas("KORVA_FIN.PAGAMENTO_FATURA", "Aprovado", "")
        + QStringLiteral("UNION ALL ") + faturas("KORVA_GER.PAGAMENTO_FATURA_WF", "Aguardando Aprovação", " AND PF.SITUACAO = 'P'")
        + QStringLiteral("UNION ALL ") + estorno(false) + QStringLiteral("UNION ALL ") + estorno(true)
        + QStringLiteral(") H "
                         "  JOIN KORVA_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = :sequencial "
                         "  LEFT JOIN (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL FROM KORVA.CONFIG_KORVA) CK ON 1 = 1 "
                         " ORDER BY H.DATA, H.DATA_CRIACAO, H.ESTORNO");
}

// Only the direct payments are narrowed, since the marker stands in that SELECT alone; invoice
// payments and reversals still come through. The totals computed over the rows follow the narrowed
// list.
QString SQLBaixaSemModalidade()
{
    QString sql = SQLBaixa();
    sql.replace(QLatin1String(kFiltro), QStringLiteral("AND pagamento_titulo.id_titulo_pagar_modalidade is null"));
    return sql;
}

// Adds gross amounts and subtracts rows whose ESTORNO is not 0, so 500 paid and 200 reversed, with
// the reversed payment listed too, gives 500 + 200 - 200 = 500. SITUACAO is not looked at. A
// closed or empty dataset gives 0.
double TotalBaixado(dataset::DataSet &baixas)
{
    if (!baixas.Active() || baixas.IsEmpty())
        return 0;
    // The loop moves the dataset's own cursor, so the current record is noted first and restored
    // afterwards; otherwise the caller would be left at the end.
    const int atual = baixas.RecNo();
    double total = 0;
    for (baixas.First(); !baixas.Eof(); baixas.Next()) {
        const double bruto = baixas.FieldByName(QStringLiteral("VALOR_BRUTO")).AsFloat();
        total += baixas.FieldByName(QStringLiteral("ESTORNO")).AsInteger() == 0 ? bruto : -bruto;
    }
    baixas.SetRecNo(atual);
    return total;
}

// Reads the configured currencies first, then looks for up to two others in which the title was
// paid. A null national currency is passed as -1, because comparing with NULL in SQL would drop
// all the payments.
MoedasHistorico LeMoedasHistorico(db::Connection &c, const QVariant &chave)
{
    MoedasHistorico m;
    const db::ResultSet config = c.query(QStringLiteral("SELECT /*PRG #4044*/ C.MOEDA_NACIONAL, C.MOEDA_ESTRANGEIRA1, C.CONTA_MOEDA_INTERNACIONAL, "
                                                        "(SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_NACIONAL) CIFRA_NACIONAL, "
                                                        "(SELECT I.CIFRA FROM KORVA_FIN.INDICE I WHERE I.CODIGO_INDICE = C.MOEDA_ESTRANGEIRA1) CIFRA_ESTRANGEIRA1 "
                                                        "  FROM KORVA.CONFIG_KORVA C"));
    // Without a configuration row `lida` is not set and the payments are not queried;
    // MontaPaineisHistorico tests that flag.
    if (config.isEmpty())
        return m;
    m.lida = true;
    // Values are read by position, so the order of the SELECT list above must match these indexes.
    m.moedaNacional = config.value(0, 0);
    m.moedaEstrangeira1 = config.value(0, 1);
    m.contaMoedaInternacional = config.value(0, 2).toInt();
    m.cifraNacional = config.value(0, 3).toString();
    m.cifraEstrangeira1 = config.value(0, 4).toString();
    // The currencies other than the national one, in the order of the bank movements that paid them.
    const db::ResultSet pagas = c.query(QStringLiteral("SELECT /*PRG #4044*/ P.CODIGO_INDICE, I.CIFRA "
                                                       "  FROM KORVA_FIN.PAGAMENTO_TITULO P "
                                                       "  LEFT JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = P.CODIGO_INDICE "
                                                       " WHERE P.SEQUENCIAL_TITULO_PAGAR = :K AND P.CODIGO_INDICE IS NOT NULL "
                                                       "   AND P.CODIGO_INDICE <> :N "
                                                       " ORDER BY P.SEQUENCIAL_MOVIMENTO_BANCARIO, P.ID_PAGAMENTO_TITULO"),
                                        Params{}
                                            .set(QStringLiteral("K"), chave.toDouble(), ParamType::Float)
                                            .set(QStringLiteral("N"), m.moedaNacional.isNull() ? -1.0 : m.moedaNacional.toDouble(), ParamType::Float));
    // The first row gives currency 1 and the first different one gives currency 2, then the search
    // stops. Payments in 5, 5, 8 and 9 yield 5 and 8; 9 is ignored.
    for (int i = 0; i < pagas.rowCount(); ++i) {
        const QVariant moeda = pagas.value(i, 0);
        if (m.moedaPagamento1.isNull()) {
            m.moedaPagamento1 = moeda;
            m.cifraPagamento1 = pagas.value(i, 1).toString();
        } else if (moeda.toDouble() != m.moedaPagamento1.toDouble()) {
            m.moedaPagamento2 = moeda;
            m.cifraPagamento2 = pagas.value(i, 1).toString();
            break;
        }
    }
    return m;
}

// Sums net payments into three groups: national, and the two currencies found by
// LeMoedasHistorico. A payment without a currency counts as national, and one in a third foreign
// currency falls into no group.
ResumoLiquidado LeResumoLiquidado(db::Connection &c, const QVariant &chave, const MoedasHistorico &moedas)
{
    // A missing currency becomes -1, so its sum finds no matching payment and COALESCE turns it
    // into 0.
    const auto codigo = [](const QVariant &v) { return v.isNull() ? -1.0 : v.toDouble(); };
    const db::ResultSet r = c.query(QStringLiteral("SELECT /*PRG #4044*/ "
                                                   "COALESCE(SUM(CASE WHEN P.CODIGO_INDICE IS NULL OR P.CODIGO_INDICE = :N THEN P.VALOR_LIQUIDO END), 0), "
                                                   "COALESCE(SUM(CASE WHEN P.CODIGO_INDICE = :moeda_internacional1 THEN P.VALOR_LIQUIDO END), 0), "
                                                   "COALESCE(SUM(CASE WHEN P.CODIGO_INDICE = :moeda_internacional2 THEN P.VALOR_LIQUIDO END), 0) "
                                                   "  FROM KORVA_FIN.PAGAMENTO_TITULO P WHERE P.SEQUENCIAL_TITULO_PAGAR = :sequencial"),
                                    Params{}
                                        .set(QStringLiteral("N"), codigo(moedas.moedaNacional), ParamType::Float)
                                        .set(QStringLiteral("moeda_internacional1"), codigo(moedas.moedaPagamento1), ParamType::Float)
                                        .set(QStringLiteral("moeda_internacional2"), codigo(moedas.moedaPagamento2), ParamType::Float)
                                        .set(QStringLiteral("sequencial"), chave.toDouble(), ParamType::Float));
    ResumoLiquidado resumo;
    if (!r.isEmpty()) {
        resumo.nacional = r.value(0, 0).toDouble();
        resumo.estrangeira1 = r.value(0, 1).toDouble();
        resumo.estrangeira2 = r.value(0, 2).toDouble();
    }
    return resumo;
}

namespace {

// A null matches nothing, not even another null, so an index without a value is treated as not
// national. Comparing as numbers lets 1 and "1" match even when the variants hold different types.
bool mesmaMoeda(const QVariant &a, const QVariant &b)
{
    return !a.isNull() && !b.isNull() && a.toDouble() == b.toDouble();
}

// The label ends in a space: "Liquidado" with "US$" becomes "Liquidado (US$) ". An empty symbol
// still leaves the brackets.
QString comCifra(const QString &rotulo, const QString &cifra)
{
    return rotulo + QStringLiteral(" (") + cifra + QStringLiteral(") ");
}

} // namespace

QString CifraIndice(db::Connection &c, const QVariant &indice)
{
    // Without this check a null index would be bound as 0 and looked up as if it were a real code.
    if (indice.isNull())
        return {};
    return c.scalar(QStringLiteral("SELECT /*PRG #4044*/ CIFRA FROM KORVA_FIN.INDICE WHERE CODIGO_INDICE = :CODIGO_MOEDA"),
                    Params{}.set(QStringLiteral("CODIGO_MOEDA"), indice.toDouble(), ParamType::Float))
        .toString();
}

// Gives the day, " - " and the rate with three decimals; when no rate is found the text ends after
// the dash. A null index is not caught here and would be bound as 0, so MostraCotacaoDia is the
// test to make beforehand.
QString TextoCotacaoDia(db::Connection &c, const QVariant &indice, const QDate &dia)
{
    const QVariant cotacao = c.scalar(QStringLiteral("SELECT /*PRG #4044*/ KORVA_FIN.VALOR_INDICE(:codigo_indice, :DIA) FROM DUAL"),
                                      Params{}
                                          .set(QStringLiteral("codigo_indice"), indice.toDouble(), ParamType::Float)
                                          .set(QStringLiteral("DIA"), QDateTime(dia, QTime(0, 0)), ParamType::DateTime));
    return formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), QDateTime(dia, QTime(0, 0))) + QStringLiteral(" - ")
           + (cotacao.isNull() ? QString() : formats::FormatFloat(QStringLiteral("0.000"), cotacao.toDouble()));
}

// True only for a filled index that is neither the national nor the first foreign currency. A
// currency missing from `moedas` matches nothing, so it excludes no index.
bool MostraCotacaoDia(const MoedasHistorico &moedas, const QVariant &indice)
{
    return !indice.isNull() && !indice.toString().trimmed().isEmpty() && !mesmaMoeda(indice, moedas.moedaNacional)
           && !mesmaMoeda(indice, moedas.moedaEstrangeira1);
}

// Works only from its arguments, without a query. The panels are settled in steps, and an early
// return leaves the remaining lines as the struct starts them.
PaineisHistorico MontaPaineisHistorico(const MoedasHistorico &moedas, const QVariant &indice, const QString &cifra, const QString &cifraIndice)
{
    const QString liquidado = QStringLiteral("Liquidado");
    PaineisHistorico p;
    p.rotuloNacional = QStringLiteral("Moeda Nacional");
    p.rotuloEstrangeira = cifra;
    // Set before the `lida` test, so the day's rate can be offered even when the configuration was
    // not read.
    p.cotacaoDia = MostraCotacaoDia(moedas, indice);
    if (!moedas.lida)
        return p; // no currency row: the foreign lines stay hidden
    p.rotuloNacional = comCifra(p.rotuloNacional, moedas.cifraNacional);
    // A null index also comes in here, as mesmaMoeda finds no match for it. The label given at the
    // start is then replaced by the index's own symbol.
    if (!mesmaMoeda(indice, moedas.moedaNacional)) {
        p.estrangeiro = true;
        p.larguraNacional = 409;
        p.rotuloEstrangeira = cifraIndice;
    }
    const bool pagaEmEstrangeira = !moedas.moedaPagamento1.isNull();
    // No foreign symbol, no international account setting and no foreign payment: there is nothing
    // to show on the settled lines.
    if (moedas.cifraEstrangeira1.isEmpty() && moedas.contaMoedaInternacional == 0 && !pagaEmEstrangeira)
        return p;
    if (moedas.contaMoedaInternacional != 1 && !pagaEmEstrangeira) {
        p.linha1 = true;
        p.rotuloLinha1 = comCifra(liquidado, moedas.cifraEstrangeira1);
        return p;
    }
    // What remains is a title paid in a foreign currency, or a contaMoedaInternacional of 1. In
    // the second case without such a payment, both lines stay hidden.
    if (pagaEmEstrangeira)
        p.rotuloEstrangeira = comCifra(p.rotuloEstrangeira, moedas.cifraPagamento1);
    p.linha1 = pagaEmEstrangeira;
    if (p.linha1)
        p.rotuloLinha1 = comCifra(liquidado, moedas.cifraPagamento1);
    p.linha2 = !moedas.moedaPagamento2.isNull();
    if (p.linha2)
        p.rotuloLinha2 = comCifra(liquidado, moedas.cifraPagamento2);
    return p;
}

} // namespace korva::payables
