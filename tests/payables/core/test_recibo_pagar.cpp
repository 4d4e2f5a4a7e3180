/*
 * Covers the receipts for payable titles, from the wording of dates, numbers and sentences to the
 * rows read for each supplier. The plain TEST cases need no database and give MontaHistorico rows
 * built by hand. The ReciboPagarTest cases work on the fixture's titles: those that read receipts,
 * histories or payment forms first choose titles with escolhe, because the reads for a party cover
 * its chosen titles. Expected amounts recur between tests, so a change to the fixture's payments
 * has to be followed through all of them.
 */
#include "tests/payables/core/ReciboFixture.h"

#include "payables/core/ReciboPagar.h"

using namespace korva::payables;
using namespace korva;

namespace {

using ReciboPagarTest = test::ReciboFixture;

TEST(ReciboPagar, LayoutByTheSetting)
{
    // The setting is matched exactly, case included: 'layout_b' falls back to layout A, as a null
    // setting does.
    const struct
    {
        QVariant valor;
        LayoutRecibo layout;
    } cases[] = {{QStringLiteral("LAYOUT_B"), LayoutRecibo::B}, {QStringLiteral("LAYOUT_C"), LayoutRecibo::C},
                 {QStringLiteral("LAYOUT_D"), LayoutRecibo::D}, {QStringLiteral("LAYOUT_E"), LayoutRecibo::E},
                 {QStringLiteral("LAYOUT_F"), LayoutRecibo::F}, {QStringLiteral("LAYOUT_A"), LayoutRecibo::A},
                 {QStringLiteral("layout_b"), LayoutRecibo::A}, {QVariant(), LayoutRecibo::A}};
    for (const auto &k : cases)
        EXPECT_EQ(LayoutDoRecibo(k.valor), k.layout) << k.valor.toString().toStdString();
    EXPECT_TRUE(LayoutPedeData(LayoutRecibo::C));
    EXPECT_TRUE(LayoutPedeData(LayoutRecibo::D));
    EXPECT_FALSE(LayoutPedeData(LayoutRecibo::B));
    EXPECT_FALSE(LayoutPedeData(LayoutRecibo::A));
}

TEST(ReciboPagar, DatesAndNumbersAsTheReceiptsWriteThem)
{
    EXPECT_EQ(DataPorExtenso(QDate(2026, 3, 5)), QStringLiteral("05 de MARÇO de 2026"));
    // With false the month is padded to nine characters, the length of FEVEREIRO: MARÇO gets four
    // spaces before the usual one, and FEVEREIRO in the next check gets none.
    EXPECT_EQ(DataPorExtenso(QDate(2026, 3, 5), false), QStringLiteral("05 de MARÇO     de 2026"));
    EXPECT_EQ(DataPorExtenso(QDate(2025, 2, 28), false), QStringLiteral("28 de FEVEREIRO de 2025"));
    EXPECT_EQ(DataPorExtenso(QDate(2025, 12, 1)), QStringLiteral("01 de DEZEMBRO de 2025"));

    const QDate hoje(2026, 3, 18);
    // Both ends of the accepted range are inclusive: 1 January 1970 and 3650 days after today are
    // kept, one day beyond either gives a null date. A null date stays null.
    EXPECT_TRUE(DataReciboVinculada(QDate(1969, 12, 31), hoje).isNull());
    EXPECT_FALSE(DataReciboVinculada(QDate(1970, 1, 1), hoje).isNull());
    EXPECT_FALSE(DataReciboVinculada(hoje.addDays(3650), hoje).isNull());
    EXPECT_TRUE(DataReciboVinculada(hoje.addDays(3651), hoje).isNull());
    EXPECT_TRUE(DataReciboVinculada(QDate(), hoje).isNull());

    // Fourteen characters take the longer mask and eleven the shorter one. Text that already has
    // its punctuation, or fits neither length, comes back as it was.
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("12345678000195")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("EX123")), QStringLiteral("EX123"));
    // Capital letters are accepted in the fourteen-character form. The lower-case version at the
    // end of this group is neither masked nor turned into capitals.
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("12ABC34501DE35")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("12.ABC.345/01DE-35")), QStringLiteral("12.ABC.345/01DE-35"));
    EXPECT_EQ(FormataCnpjCpf(QStringLiteral("12abc34501de35")), QStringLiteral("12abc34501de35"));

    EXPECT_EQ(FormataValorRecibo(2345678.9), QStringLiteral("2.345.678,90"));
    EXPECT_EQ(FormataValorRecibo(-5), QStringLiteral("-5,00"));
    // The trailing space belongs to both sentences, so a comparison with trimmed text would fail.
    EXPECT_EQ(FraseFechamento(1), QStringLiteral("Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. "));
    EXPECT_EQ(FraseFechamento(0), QStringLiteral("Por ser verdade, firmo o presente recibo. "));
}

// The sentence of layouts C and D follows the first history row: one settlement that settled the title on
// the date is "total", the last of several "final", anything else "parcial" (an open title has no
// settlement date).
TEST(ReciboPagar, PaymentSentences)
{
    const QDate dia(2026, 3, 17);
    const struct
    {
        int qtdBaixas;
        QDate baixa;
        const char *frase;
    } cases[] = {
        {1, dia, "referente ao pagamento total do(s):"},
        {1, dia.addDays(2), "referente ao pagamento parcial do(s):"},
        {1, QDate(), "referente ao pagamento parcial do(s):"},
        {2, dia, "referente ao pagamento final do(s):"},
        {3, QDate(), "referente ao pagamento parcial do(s):"},
    };
    // Each case goes in as a history of a single row even when qtdBaixas is 2 or 3: the number of
    // settlements is taken from the field and not from the number of rows.
    for (const auto &k : cases) {
        HistoricoPagamento h;
        h.qtdBaixas = k.qtdBaixas;
        h.dataBaixa = k.baixa;
        h.totalValorLiquido = 10;
        EXPECT_EQ(MontaHistorico({h}, dia, LayoutRecibo::C).frase, QString::fromUtf8(k.frase)) << k.qtdBaixas;
    }
    // Without rows there is no first row to judge by, and the sentence stays empty.
    EXPECT_EQ(MontaHistorico({}, dia, LayoutRecibo::C).frase, QString());
}

// Six payments on the date: C keeps four descriptions and four notes, D lists every description; a
// note's title number is shown once for consecutive notes of the same title.
TEST(ReciboPagar, HistoryLimits)
{
    QVector<HistoricoPagamento> seis;
    for (int i = 1; i <= 6; ++i) {
        HistoricoPagamento h;
        h.qtdBaixas = 6;
        // Each row carries the same total of 600. The value expected below is 600 and not 3600, so
        // it is taken over and not summed across the rows.
        h.totalValorLiquido = 600;
        h.descricao = QStringLiteral("Pagamento %1").arg(i);
        // The title changes after the third row, so the cut at four notes keeps exactly one note
        // of the second title and shows its number appearing again.
        h.sequencialTitulo = i <= 3 ? 81 : 82;
        h.numeroTitulo = i <= 3 ? QStringLiteral("Título No. NF-81: ") : QStringLiteral("Título No. NF-82: ");
        h.observacao = QStringLiteral("Nota %1").arg(i);
        seis << h;
    }
    const TextosHistorico c = MontaHistorico(seis, QDate(2026, 3, 17), LayoutRecibo::C);
    EXPECT_EQ(c.descricoes, (QStringList{QStringLiteral("Pagamento 1"), QStringLiteral("Pagamento 2"), QStringLiteral("Pagamento 3"), QStringLiteral("Pagamento 4")}));
    EXPECT_EQ(c.observacoes.size(), 4);
    // A repeated number becomes a single space instead of being left out, so this list keeps four
    // entries and each one still lines up with its note.
    EXPECT_EQ(c.titulosObservacao,
              (QStringList{QStringLiteral("Título No. NF-81: "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("Título No. NF-82: ")}));
    EXPECT_DOUBLE_EQ(c.valor, 600);
    const TextosHistorico d = MontaHistorico(seis, QDate(2026, 3, 17), LayoutRecibo::D);
    // Layout D keeps all six descriptions but carries no notes.
    EXPECT_EQ(d.descricoes.size(), 6);
    EXPECT_TRUE(d.observacoes.isEmpty());
}

// A supplier with a settled and an open title gives two receipts, each with the supplier's total; the
// second supplier its own.
TEST_F(ReciboPagarTest, ReceiptsByPartyAndSettlementState)
{
    escolhe({81, 82, 83});
    const QVector<ReciboParte> r = LeRecibo(*c, QVariant(), LayoutRecibo::B, test::kHoje);
    // The size is asserted before the rows are indexed. Supplier 701 comes first with its settled
    // receipt, then the open one, and 704 follows.
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].parte.codigo.toInt(), 701);
    EXPECT_EQ(r[0].baixaLiquidada, 1);
    EXPECT_EQ(r[0].numeroTitulo, QStringLiteral("NF-81"));
    EXPECT_EQ(r[1].parte.codigo.toInt(), 701);
    EXPECT_EQ(r[1].baixaLiquidada, 0);
    EXPECT_EQ(r[1].numeroTitulo, QStringLiteral("NF-82"));
    // Both receipts of 701 show 1234.56 of title 81 plus 2000 of title 82, not the value of their
    // own title.
    EXPECT_DOUBLE_EQ(r[0].valorTitulo, 3234.56);
    EXPECT_DOUBLE_EQ(r[1].valorTitulo, 3234.56);
    EXPECT_EQ(r[2].parte.codigo.toInt(), 704);
    EXPECT_DOUBLE_EQ(r[2].valorTitulo, 2345678.90);
    EXPECT_EQ(r[0].razaoSocial, QStringLiteral("Curtume Vale Verde Ltda"));
    EXPECT_EQ(r[0].endereco, QStringLiteral("Rua do Couro, 55"));
    EXPECT_EQ(r[0].cgc, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(r[2].cgc, QStringLiteral("123.456.789-09"));
    EXPECT_EQ(r[0].agencia, QStringLiteral("1234-5"));
    EXPECT_EQ(r[0].conta, QStringLiteral("98765-0"));
    EXPECT_EQ(r[0].cidadeEmpresa, QStringLiteral("Lages"));
    // No receipt date was passed, so the issue date is today's, 18 March; with a date, as for
    // layout C below, that date is written instead.
    EXPECT_EQ(r[0].atualEmissao, QStringLiteral("18 de MARÇO de 2026"));

    // Amount paid to each party: every payment of its chosen titles.
    EXPECT_DOUBLE_EQ(ValorPago(*c, r[0].parte), 2534.56);
    EXPECT_DOUBLE_EQ(ValorPago(*c, r[2].parte), 2345678.90);

    // C and D: only titles paid on the date; a date without payments, or none, finds nothing.
    const QVector<ReciboParte> dia8 = LeRecibo(*c, QDateTime(test::kHoje.addDays(-10), QTime(0, 0)), LayoutRecibo::C, test::kHoje);
    // The one payment of 8 March is the 800 on title 82, so title 81 drops out and the supplier
    // has a single receipt.
    ASSERT_EQ(dia8.size(), 1);
    EXPECT_EQ(dia8[0].numeroTitulo, QStringLiteral("NF-82"));
    EXPECT_EQ(dia8[0].atualEmissao, QStringLiteral("08 de MARÇO de 2026"));
    EXPECT_TRUE(LeRecibo(*c, QDateTime(test::kHoje.addDays(-2), QTime(0, 0)), LayoutRecibo::D, test::kHoje).isEmpty());
    // The same null date that layout B accepted above gives no receipt here.
    EXPECT_TRUE(LeRecibo(*c, QVariant(), LayoutRecibo::C, test::kHoje).isEmpty());
}

TEST_F(ReciboPagarTest, LatestSettlementDate)
{
    // Title 82 was paid on 8 March and again yesterday; the later date wins.
    EXPECT_EQ(UltimaDataPagamento(*c, 82), ontem());
    // A payment of a type that does not pay is not a settlement.
    titulo(84, QStringLiteral("NF-84"), 10, test::kHoje);
    // This payment has type 5 and is the title's only one so far, so the title has no settlement
    // date and the result is an invalid date.
    pagamento(9, 84, test::kHoje, 10, 5, QVariant());
    EXPECT_FALSE(UltimaDataPagamento(*c, 84).isValid());
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR, CODIGO_TIPO_BAIXA) "
                        "VALUES (1, 84, :D, 10, 1)"),
         {{QStringLiteral("D"), QDateTime(test::kHoje.addDays(-4), QTime(0, 0))}});
    // An invoice payment counts as a settlement. Its date is returned although the ignored payment
    // of type 5 is four days later.
    EXPECT_EQ(UltimaDataPagamento(*c, 84), test::kHoje.addDays(-4));
}

// The descriptions of the history: a type-29 settlement names no document; a second payment of a title
// on the same date, and an invoice payment, add the amount.
TEST_F(ReciboPagarTest, PaymentHistoryDescriptions)
{
    escolhe({81, 82, 83});
    QVector<HistoricoPagamento> h = LeHistoricoPagamento(*c, {false, 701}, ontem());
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].descricao, QStringLiteral("Pagamento Nº 000123 do Banco 341 - Banco Itaú"));
    EXPECT_EQ(h[1].descricao, QStringLiteral("Pagamento Nº 000125 do Banco 341 - Banco Itaú"));
    // The total covers the party's payments on the date over both titles, 1234.56 + 500.
    EXPECT_DOUBLE_EQ(h[0].totalValorLiquido, 1734.56);
    // qtdBaixas counts per title and not just on the date: title 82 has 2 because of its payment
    // of 8 March.
    EXPECT_EQ(h[0].qtdBaixas, 1);
    EXPECT_EQ(h[1].qtdBaixas, 2);
    EXPECT_EQ(h[1].numeroTitulo, QStringLiteral("Título No. NF-82: "));
    // The sentence is that of the first row, title 81 with its single settlement, even though the
    // second title has two.
    EXPECT_EQ(MontaHistorico(h, ontem(), LayoutRecibo::C).frase, QStringLiteral("referente ao pagamento total do(s):"));

    const QVector<HistoricoPagamento> compensacao = LeHistoricoPagamento(*c, {false, 704}, ontem());
    ASSERT_EQ(compensacao.size(), 1);
    // With no bank the row is kept and shows bank 0 with an empty name.
    EXPECT_EQ(compensacao[0].descricao, QStringLiteral("Compensação do Banco 0 - "));

    pagamento(5, 82, ontem(), 100, 1, 500);
    exec(QStringLiteral("INSERT INTO KORVA_FIN.PAGAMENTO_FATURA (ID_PAGAMENTO_FATURA, SEQUENCIAL_TITULO_PAGAR, DATA, VALOR, CODIGO_TIPO_BAIXA) "
                        "VALUES (1, 81, :D, 50, 1)"),
         {{QStringLiteral("D"), QDateTime(ontem(), QTime(0, 0))}});
    h = LeHistoricoPagamento(*c, {false, 701}, ontem());
    ASSERT_EQ(h.size(), 4);
    // An invoice payment has no bank document, so the title's number stands in its place.
    EXPECT_EQ(h[1].descricao, QStringLiteral("Pagamento Nº NF-81 do Banco 0 -  no valor de R$50,00"));
    EXPECT_EQ(h[2].descricao, QStringLiteral("Pagamento Nº 000125 do Banco 341 - Banco Itaú no valor de R$500,00"));
    EXPECT_EQ(h[3].descricao, QStringLiteral("Pagamento Nº 000123 do Banco 341 - Banco Itaú no valor de R$100,00"));
    // The earlier 1734.56 plus the 100 and the 50 added above.
    EXPECT_DOUBLE_EQ(h[0].totalValorLiquido, 1884.56);
}

TEST_F(ReciboPagarTest, PaymentFormsOfAParty)
{
    escolhe({81, 82});
    const QVector<FormaPagamento> f = LeFormasPagamento(*c, {false, 701});
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].textoData, QStringLiteral("Data: 08/03/2026"));
    EXPECT_EQ(f[0].textoValor, QStringLiteral("Valor : 800,00"));
    // The text is padded on the right, hence the trim here and the padding to 30 characters in the
    // next check.
    EXPECT_EQ(f[0].documento.trimmed(), QStringLiteral("Documento: (Cheque) 000124"));
    EXPECT_EQ(f[0].tipo, QStringLiteral("Tipo: ") + QStringLiteral("Pagamento").leftJustified(30));
    // Same date: in the order the payments were made.
    EXPECT_EQ(f[1].textoValor, QStringLiteral("Valor : 1.234,56"));
    EXPECT_EQ(f[2].textoValor, QStringLiteral("Valor : 500,00"));
}

TEST_F(ReciboPagarTest, PaymentFormsListReversalsAndOccurrences)
{
    // The 500,00 of yesterday on title 82 reversed today by movement 503; an occurrence that adds 25,50 to
    // the title, one of a type that does not add (a date), and one whose complement is no number.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO) "
                        "VALUES (503, 100, 3, 'EST-77')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, DATA, SEQ_MOVIMENTO_ESTORNADO, SEQ_MOVIMENTO_ESTORNO) "
                        "VALUES (1, :D, 502, 503)"),
         db::Params{}.set(QStringLiteral("D"), QDateTime(test::kHoje, QTime(0, 0))));
    // This one row yields two entries: 500 on DATA_PAGAMENTO and -500 on the date of the reversal,
    // which cancel out in the total. The payment stored by the fixture stays and is listed beside
    // them, so 500,00 appears twice on 17 March.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO_TITULO, ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
                        "DATA_PAGAMENTO, CODIGO_TIPO_BAIXA, VALOR_LIQUIDO) VALUES (1, 1, 82, :D, 1, 500)"),
         db::Params{}.set(QStringLiteral("D"), QDateTime(ontem(), QTime(0, 0))));
    // Both types have ATUALIZA_TITULO set; they differ in the kind of complement, a number against
    // a date. The entry of type 8 is missing from the expected list.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.OCORRENCIA_PAGAR (ID_OCORRENCIA_PAGAR, DESCRICAO, TIPO_COMPLEMENTO, CAMPO_MODIFICACAO, COMPLEMENTO, ATUALIZA_TITULO) "
                        "VALUES (7, 'Acréscimo de juros', 'N', 'A', 1, 1), (8, 'Nova data', 'D', 'V', 1, 1)"));
    // The complement is text with a decimal comma, so '25,50' becomes 25.50. The 'x' cannot be
    // read as a number, and its entry is still listed, with 0,00.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, ID_OCORRENCIA_PAGAR, SEQUENCIAL_TITULO_PAGAR, DATA, COMPLEMENTO) "
                        "VALUES (1, 7, 82, :D, '25,50'), (2, 8, 82, :D, '20/03/2026'), (3, 7, 82, :H, 'x')"),
         db::Params{}.set(QStringLiteral("D"), QDateTime(test::kHoje.addDays(-5), QTime(0, 0))).set(QStringLiteral("H"), QDateTime(test::kHoje, QTime(0, 0))));
    escolhe({81, 82});
    const QVector<FormaPagamento> f = LeFormasPagamento(*c, {false, 701});
    struct Linha
    {
        const char *data, *tipo, *documento, *valor;
    };
    // Entries run by date across payments, occurrences and reversals together, so the 25,50 of 13
    // March stands between two payments.
    const Linha esperadas[] = {
        {"Data: 08/03/2026", "Pagamento", "(Cheque) 000124", "Valor : 800,00"},
        {"Data: 13/03/2026", "Acréscimo de juros", "(OCOR.)", "Valor : 25,50"},
        {"Data: 17/03/2026", "Pagamento", "(Cheque) 000123", "Valor : 1.234,56"},
        {"Data: 17/03/2026", "Pagamento", "(Cheque) 000125", "Valor : 500,00"},
        {"Data: 17/03/2026", "Pagamento", "(Cheque) 000125", "Valor : 500,00"}, // the reversed payment, on its day
        {"Data: 18/03/2026", "Pagamento", "(Cheque) EST-77", "Valor : -500,00"}, // its reversal
        {"Data: 18/03/2026", "Acréscimo de juros", "(OCOR.)", "Valor : 0,00"},
    };
    // The loop runs over f and indexes esperadas, so a longer result must stop the test here
    // before it reads past the end of the array.
    ASSERT_EQ(f.size(), int(std::size(esperadas)));
    for (int i = 0; i < f.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f[i].textoData, QString::fromUtf8(esperadas[i].data));
        EXPECT_EQ(f[i].tipo.trimmed(), QStringLiteral("Tipo: ") + QString::fromUtf8(esperadas[i].tipo));
        EXPECT_EQ(f[i].documento.trimmed(), QStringLiteral("Documento: ") + QString::fromUtf8(esperadas[i].documento));
        EXPECT_EQ(f[i].textoValor, QString::fromUtf8(esperadas[i].valor));
    }
    // 800 + 25,50 + 1.234,56 + 500 + 500 - 500
    EXPECT_NEAR(ValorPago(*c, {false, 701}), 2560.06, 1e-9);
}

TEST_F(ReciboPagarTest, LayoutAOnePerTitle)
{
    escolhe({81, 82});
    const QVector<ReciboTitulo> a = LeReciboLayoutA(*c, test::kHoje);
    // Layout A is not grouped by party: both titles belong to supplier 701 and each has its own
    // receipt.
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].recebemosDe, QStringLiteral("Recebemos de FRIGORÍFICO SERRA AZUL"));
    // The line takes the due date and not the issue date, with the month padded as DataPorExtenso
    // does when given false, and the city in capitals.
    EXPECT_EQ(a[0].dataVencimentoDesc, QStringLiteral("LAGES, 15 de MARÇO     de 2026"));
    EXPECT_DOUBLE_EQ(a[0].valorLiquido, 1234.56); // settled: what was paid
    EXPECT_DOUBLE_EQ(a[1].valorLiquido, 2000);    // open, before its due date
    EXPECT_DOUBLE_EQ(a[1].acrescimos, 0);
    EXPECT_EQ(a[1].banco, QStringLiteral("341"));
}

} // namespace
