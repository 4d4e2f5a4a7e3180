/*
 * Runs FonteNotaBanco against a real, freshly created database and checks what it hands to the
 * invoice forms. Most tests call seed, which writes invoice 77 with its supplier, carrier, items,
 * titles and tax rows, then change a few rows through SQL and compare the headers, titles, items
 * or numbers read back. The expected values are worked out from those seeded rows, so changing an
 * amount in seed shifts expectations in several tests. The numbering tests add sequence and stock
 * ledger rows through semeiaNumeracao and check what is left after success, failure and a lock
 * held by a second connection. Connection and source share one session, so updates made by a test
 * are visible to the next read.
 */
#include "customer_layouts/core/FonteNotaBanco.h"

#include "LayoutFixture.h"

#include "platform/db/Errors.h"
#include "tests/support/TestDatabase.h"

#include <QDate>

using namespace korva;
using namespace korva::test;
using korva::dotmatrix::TRDprint;

namespace {

// One invoice of company 1 from supplier 10 (entity 42) with carrier 5, two goods, two titles of
// species TIT and one of another species, ICMS, IPI and ISS rows; invoice 78 has no supplier.
void seed(db::Connection &c)
{
    // The amounts agree with each other: item totals 1000 + 380 give TOTAL_PRODUTOS 1380, adding
    // the freight 50.5 gives 1430.5, and the two TIT titles are 715.25 each, half of that.
    // USO_INTERNO is left unset on all three invoices, which the numbering tests rely on when they
    // expect null. Keys are fixed because the tests name rows directly by 77, 78, 79, 42, 5 and so
    // on.
    const char *const statements[] = {
        "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA) VALUES (1)",
        "INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (3)",
        "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, RG_INSCRICAO, ENDERECO, NUMERO,"
        " BAIRRO, CIDADE, CEP, FONE) VALUES (42, 42, 'FRIGORIFICO EXEMPLO LTDA', '12.345.678/0001-95', 'SP', '123456789',"
        " 'RUA DAS FLORES', '100', 'CENTRO', 'CAMPINAS', '13010-000', '1933334444')",
        "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (10, 42)",
        "INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, INSCRICAO_ESTADUAL, ENDERECO,"
        " NUMERO, CIDADE, UF) VALUES (5, 'PROPRIO', '98.765.432/0001-10', '987654', 'AV BRASIL', '500', 'SANTOS', 'SP')",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR,"
        " SEQUENCIAL_CATEGORIA_ENTRADA, NOTA_ENTRADA, ESPECIE, SERIE, TOTAL_PRODUTOS, VALOR_TOTAL,"
        " FRETE, OBSERVACOES, ESPECIE_VOLUMES, PESO_BRUTO, PESO_LIQUIDO, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO)"
        " VALUES (77, 1, 10, 3, 1234, 'NF', '1', 1380, 1430.5, 50.5, 'linha 1', 'CX',"
        " 10.5, 10, 5, 'XYZ9A87')",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ESPECIE, SERIE, ORIGEM)"
        " VALUES (78, 1, 2000, 'NF', '2', 'D')",
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, ESPECIE, SERIE)"
        " VALUES (79, 1, 1500, 'NF', '2')",
        "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (1, 'B1', 'BBB', 'P')",
        "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (2, 'A1', 'AAA', 'S')",
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, DETALHES,"
        " UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, CODIGO_SITUACAO_TRIBUTARIA,"
        " CODIGO_NATUREZA_OPERACAO, BASE_CALCULO_ICMS_ST, VALOR_ICMS_ST)"
        " VALUES (1, 77, 'B1', 'PROPRIO TEXTO', 'KG', 100, 10, 10.5, 1000, 12, '000', '1101', 1260, 106.2)",
        "INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, UNIDADE_ENTRADA,"
        " QUANTIDADE_UND, VALOR_UNITARIO, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, CODIGO_NATUREZA_OPERACAO)"
        " VALUES (2, 77, 'A1', 'UN', 2.5, 152, 152, 380, 0, '1101')",
        "INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME)"
        " VALUES (1, '1101', 'COMPRA PARA INDUSTRIALIZACAO')",
        "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (1, 'TIT')",
        "INSERT INTO KORVA_FIN.ESPECIE_TITULO (SEQUENCIAL_ESPECIE_TITULO, CODIGO_ESPECIE) VALUES (2, 'DUP')",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR_TITULO,"
        " SEQUENCIAL_ESPECIE_TITULO) VALUES (1, 77, '1234/1', 715.25, 1)",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR_TITULO,"
        " SEQUENCIAL_ESPECIE_TITULO) VALUES (2, 77, '1234/2', 715.25, 1)",
        "INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, VALOR_TITULO,"
        " SEQUENCIAL_ESPECIE_TITULO) VALUES (3, 77, 'OUTRA', 1, 2)",
        // ICMS: a taxed line, an exempt one and an ICMS ST line (kind 1, treatment 5); IPI: a taxed line and
        // one of "Outras". Only the taxed lines reach the tax boxes.
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"
        " CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (1, 77, 1, 1, 1000, 120)",
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"
        " CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (4, 77, 1, 2, 500, 0)",
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"
        " CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (5, 77, 1, 5, 1000, 50)",
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"
        " CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (2, 77, 2, 1, 1000, 50.5)",
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"
        " CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (6, 77, 2, 3, 200, 20)",
        "INSERT INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_TIPO_IMPOSTO,"
        " BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (3, 77, 11, 380, 19)",
        "INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE)"
        " VALUES (1, 3, 0, 'NF', '2')",
    };
    // Statements run one by one in array order, so a row that others refer to has to stand above
    // them where the schema enforces the reference. fromLatin1 turns each byte into one character,
    // so an accented letter typed in a UTF-8 source would arrive as two; the texts above keep to
    // ASCII.
    for (const char *s : statements)
        c.execute(QString::fromLatin1(s));
    // Dates are bound as parameters rather than written into the SQL, so no backend's date format
    // matters. The entry date carries no time of day, which the header test uses to see the time
    // left out.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_EMISSAO = :E, DATA_ENTRADA = :N WHERE SEQUENCIAL_NOTA_ENTRADA = 77"),
              db::Params{{QStringLiteral("E"), QDate(2026, 5, 2)}, {QStringLiteral("N"), QDate(2026, 5, 3)}});
    // Title 3, the one of species DUP, gets no due date; it is not expected in any result.
    for (const auto &[titulo, vencimento] : {std::pair{1, QDate(2026, 6, 1)}, std::pair{2, QDate(2026, 7, 1)}})
        c.execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = :V WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                  db::Params{{QStringLiteral("V"), vencimento}, {QStringLiteral("T"), titulo}});
}

} // namespace

// Walks once through the supplier header, the titles, the items, the print type and the next
// number. The last part rewrites the sales parameters, so expectations that depend on series '2'
// have to come before it.
TEST(FonteNotaBanco, ReadsTheInvoiceAsTheFormsPrintIt)
{
    // c is only a reference to the connection reached through fresh, so fresh must stay alive to
    // the end of the test.
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    FonteNotaBanco fonte(c);

    const std::optional<CabecalhoNota> h = fonte.cabecalho(77);
    // ASSERT rather than EXPECT: the following lines dereference h, which must not happen on an
    // empty optional.
    ASSERT_TRUE(h);
    EXPECT_EQ(h->notaEntrada, 1234);
    EXPECT_EQ(h->dataEmissao, QStringLiteral("02/05/2026"));
    EXPECT_EQ(h->dataEntrada, QStringLiteral("03/05/2026"));
    EXPECT_EQ(h->dataHoraEntrada, QStringLiteral("03/05/2026")); // entered at midnight: no time
    // The name comes with a leading blank and the code padded to eight digits, 42 becoming
    // 00000042. It is the entity's code, not the supplier's key 10; the client test, where entity
    // key and code differ (43 and 7), shows which column it is.
    EXPECT_EQ(h->razaoSocialFornecedor, QStringLiteral(" 00000042 - FRIGORIFICO EXEMPLO LTDA"));
    EXPECT_EQ(h->cgcFornecedor, QStringLiteral("12345678000195"));
    // Street and number are stored in separate columns and joined with one blank.
    EXPECT_EQ(h->enderecoFornecedor, QStringLiteral("RUA DAS FLORES 100"));
    EXPECT_EQ(h->ieFornecedor, QStringLiteral("123456789"));
    EXPECT_EQ(h->cidadeFornecedor, QStringLiteral("CAMPINAS"));
    EXPECT_EQ(h->razaoSocialTransportadora, QStringLiteral("PROPRIO"));
    // The same invoice gives 2 through cabecalhoDoCliente, so the freight type depends on the
    // route by which the header is read.
    EXPECT_EQ(h->tipoFrete, 1);
    EXPECT_EQ(h->cgcTransportadora, QStringLiteral("98765432000110")); // punctuation stripped before the CNPJ rule
    EXPECT_EQ(h->enderecoTransportadora, QStringLiteral("AV BRASIL 500"));
    EXPECT_EQ(h->placaCaminhao, QStringLiteral("XYZ9A87")); // the carrier has none: the invoice's
    ASSERT_TRUE(h->quantidadeVolumes);
    // The sum of the item quantities, 100 + 2.5, taken regardless of their units (KG and UN).
    EXPECT_DOUBLE_EQ(*h->quantidadeVolumes, 102.5);
    EXPECT_EQ(h->codigoNaturezaOperacao, QStringLiteral("1101"));
    EXPECT_EQ(h->descricaoNaturezaOperacao, QStringLiteral("COMPRA PARA INDUSTRIALIZACAO"));
    // Three ICMS rows exist for this invoice; only the one with treatment 1 counts. Adding them
    // all up would give a base of 2500 and a value of 170.
    EXPECT_DOUBLE_EQ(h->baseCalculoIcms, 1000);
    EXPECT_DOUBLE_EQ(h->valorIcms, 120);
    // From the row of kind 2 with treatment 1; the 20 of treatment 3 would make it 70.5.
    EXPECT_DOUBLE_EQ(h->valorIpi, 50.5);
    // The ISS row (kind 11) was seeded without a treatment code, so demanding treatment 1 here, as
    // for ICMS and IPI, would give 0 instead of 19.
    EXPECT_DOUBLE_EQ(h->valorIss, 19);
    // The substitution of the items: item 1's base 1,260.00 and value 106.20, item 2 has none (null).
    EXPECT_DOUBLE_EQ(h->baseCalculoIcmsSt, 1260);
    EXPECT_DOUBLE_EQ(h->valorIcmsSt, 106.2);
    EXPECT_FALSE(fonte.cabecalho(78)); // no supplier
    // An unknown key gives an empty optional as well, not an exception, so callers can't tell it
    // from an invoice without a supplier by the result alone.
    EXPECT_FALSE(fonte.cabecalho(999));

    const std::vector<TituloNota> t = fonte.titulos(77);
    // Three titles are seeded for the invoice, but OUTRA is of species DUP and is left out.
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].numeroTitulo, QStringLiteral("1234/2"));
    EXPECT_EQ(t[1].dataVencimento, QStringLiteral("01/07/2026"));

    const std::vector<ItemNota> i = fonte.itens(77);
    ASSERT_EQ(i.size(), 2u);
    EXPECT_EQ(i[0].nomeMaterial, QStringLiteral("AAA")); // ordered by the material's name
    // Follows from the material's type: A1 was seeded with 'S', B1 with 'P'.
    EXPECT_TRUE(i[0].servico());
    // The item's own DETALHES wins over the material's name, which would be BBB.
    EXPECT_EQ(i[1].descricao(), QStringLiteral("PROPRIO TEXTO"));
    // Item 1 holds 10 in VALOR_UNITARIO and 10.5 in VALOR_UNITARIO_ITEM, so reading the wrong
    // column shows up here.
    EXPECT_DOUBLE_EQ(i[1].valorUnitarioItem, 10.5);

    EXPECT_EQ(fonte.imprimeTipoNota(1), 3);
    // Company 2 has no row in PARAMETROS: the result is empty, not a default type.
    EXPECT_FALSE(fonte.imprimeTipoNota(2));
    // Species NF of the company, returns ('D') left out: 1500 is the largest.
    EXPECT_EQ(fonte.proximoNumero(1), 1501);
    // With the numbering control at 0 the series did not narrow the search. At 1 only series '1'
    // counts, which leaves invoice 77 with number 1234; the 1500 and the 2000 belong to series
    // '2'.
    c.execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET CONTROLA_NUMERACAO_NOTA = 1, SERIE = '1'"));
    EXPECT_EQ(fonte.proximoNumero(1), 1235); // the series of the sales parameters
    // Without sales parameters the answer is 0, not 1, although company 2 has no invoices either.
    EXPECT_EQ(fonte.proximoNumero(2), 0);
}

// The entry date with its time of day, as the numbered sheets print it.
// The supplier's and the carrier's CNPJs without their masks: a CNPJ with letters keeps them (in upper case) for the
// CPF/CNPJ rule to print; "12ABC34501DE" gives check digits 3 and 5, "9XK2MPQR0001" 0 and 2 (each character worth
// its code minus 48).
TEST(FonteNotaBanco, CnpjsWithLettersKeepThem)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    // Each row gives the two stored values and the two expected ones. The first has letters in
    // both, with the carrier's in lower case to show the change to upper case; the second has
    // digits only; the third puts an eleven-digit CPF in the supplier and a carrier number stored
    // without punctuation.
    const struct
    {
        const char *fornecedor, *transportadora, *cgcFornecedor, *cgcTransportadora;
    } casos[] = {
        {"12.ABC.345/01DE-35", "9x.k2m.pqr/0001-02", "12ABC34501DE35", "9XK2MPQR000102"},
        {"12.345.678/0001-95", "98.765.432/0001-10", "12345678000195", "98765432000110"},
        {"123.456.789-09", "98765432000110", "12345678909", "98765432000110"},
    };
    for (const auto &k : casos) {
        // Every pass overwrites the same two rows of the seeded data, so the cases need no new
        // database and don't depend on their order.
        c.execute(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = :C WHERE ID_ENTIDADE = 42"), db::Params{{QStringLiteral("C"), QString::fromLatin1(k.fornecedor)}});
        c.execute(QStringLiteral("UPDATE KORVA_VEN.TRANSPORTADORA SET CGC = :C WHERE SEQUENCIAL_TRANSPORTADORA = 5"),
                  db::Params{{QStringLiteral("C"), QString::fromLatin1(k.transportadora)}});
        // The source is a temporary, built again for each case; the header is held by value in h
        // and outlives it.
        const std::optional<CabecalhoNota> h = FonteNotaBanco(c).cabecalho(77);
        // A failure here leaves the whole test, not just this case, since ASSERT returns from the
        // function.
        ASSERT_TRUE(h);
        EXPECT_EQ(h->cgcFornecedor, QString::fromLatin1(k.cgcFornecedor));
        EXPECT_EQ(h->cgcTransportadora, QString::fromLatin1(k.cgcTransportadora));
    }
}

// The counterpart of the midnight case in the first test: with a time of day stored,
// dataHoraEntrada appends it, while dataEntrada still shows the date alone.
TEST(FonteNotaBanco, EntryTimeFollowsTheDate)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    // Hour, minute and second all differ, and 5 and 9 have one digit, so swapped parts or missing
    // zero padding would show in "14:05:09".
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_ENTRADA = :N WHERE SEQUENCIAL_NOTA_ENTRADA = 77"),
              db::Params{{QStringLiteral("N"), QDateTime(QDate(2026, 5, 3), QTime(14, 5, 9))}});
    const std::optional<CabecalhoNota> h = FonteNotaBanco(c).cabecalho(77);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->dataEntrada, QStringLiteral("03/05/2026"));
    EXPECT_EQ(h->dataHoraEntrada, QStringLiteral("03/05/2026 14:05:09"));
}

// Prints a whole form from the database source, then looks at two results: the mark left on the
// invoice and the text placed on the page. The second half calls marca directly to check how it
// behaves inside a transaction opened by the caller.
TEST(FonteNotaBanco, PrintMarksTheInvoiceWithoutCommittingTheCallersWork)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    FonteNotaBanco fonte(c);
    KitDeTeste kit;
    TRDprint rd;
    kit.prepara(rd);
    // The form marks the invoice through the source it is given, which is why a print alone is
    // enough to change USO_INTERNO.
    ASSERT_TRUE(roda(&imprime_nota_entrada_tamisk, rd, fonte));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77")).toString(),
              QStringLiteral("I"));
    // Every entry is a run of position numbers followed by the text. contains compares whole
    // entries, so a box moved by one column fails just like a wrong value.
    const QStringList p = ordenadas(rd.documento());
    EXPECT_TRUE(p.contains(QStringLiteral("1 008 119 XX")));
    // The header carries this number as bare digits; the punctuation seen here was put back when
    // printing.
    EXPECT_TRUE(p.contains(QStringLiteral("1 050 138 98.765.432/0001-10")));
    // Both titles form a single text with nothing between them: "715,25" ends the first and
    // "1234/2" begins the second. The title of the other species does not appear.
    EXPECT_TRUE(p.contains(QStringLiteral("1 024 009 1234/1 - 01/06/2026 - 715,251234/2 - 01/07/2026 - 715,25")));
    // The tax boxes hold the taxed ICMS only (1,000.00 / 120.00: the exempt 500.00 and the ST 1,000.00 / 50.00
    // stay out) and the taxed IPI (50.50, not the 20.00 of "Outras").
    EXPECT_TRUE(p.contains(QStringLiteral("1 045 026 1.000,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 045 060 120,00")));
    EXPECT_TRUE(p.contains(QStringLiteral("1 047 120 50,50")));

    // Inside the caller's open transaction the mark joins it: rolling that back takes both away.
    c.startTransaction();
    // Clears the mark left by the print, so that marca has something to change within the
    // transaction.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET USO_INTERNO = NULL WHERE SEQUENCIAL_NOTA_ENTRADA = 77"));
    fonte.marca(77);
    // Had marca committed or rolled back by itself, the transaction would already be closed at
    // this point.
    EXPECT_TRUE(c.inTransaction());
    c.rollback();
    // The 'I' is the one the print stored before the transaction began; the NULL and the second
    // mark are both undone.
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77")).toString(),
              QStringLiteral("I"));
}

// Compares the two routes to a header on one invoice that has both a supplier and a client, and
// the two places an item's fiscal classification can come from. The extra rows are set up so that
// each route and each place gives a different value.
TEST(FonteNotaBanco, ClientRouteCompanyAndClassification)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    // Invoice 77 also has client 20, whose entity (43) is another one than the supplier's.
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, CIDADE)"
                             " VALUES (43, 7, 'CLIENTE DE TESTE', '123.456.789-09', 'MG', 'UBERABA')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (20, 43)"));
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 20, CODIGO_EMPRESA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 77"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO) VALUES (9, '02013000')"));
    // The classification is set on the material B1 only, so A1 must read empty in
    // codigoClassificacao.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET ID_CLASSIFICACAO_FISCAL = 9 WHERE CODIGO_MATERIAL = 'B1'"));
    // The product of material A1 has its own classification; B1 has no product.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO) VALUES (8, '16010000')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ID_CLASSIFICACAO_FISCAL) VALUES (1, 'A1', 8)"));
    FonteNotaBanco fonte(c);

    // The client's data fills the same "Fornecedor" fields that the supplier route uses, so a form
    // can print either header without knowing which route it took.
    const std::optional<CabecalhoNota> cliente = fonte.cabecalhoPeloCliente(77);
    ASSERT_TRUE(cliente);
    // Shows the entity's code 7 padded to eight digits; neither the client's code 20 nor the
    // entity's key 43 is printed.
    EXPECT_EQ(cliente->razaoSocialFornecedor, QStringLiteral(" 00000007 - CLIENTE DE TESTE"));
    EXPECT_EQ(cliente->cgcFornecedor, QStringLiteral("12345678909"));
    EXPECT_EQ(cliente->ufFornecedor, QStringLiteral("MG"));
    // Number, nature and tax boxes still belong to the invoice and equal those of the supplier
    // route; only the party changes.
    EXPECT_EQ(cliente->notaEntrada, 1234);
    EXPECT_EQ(cliente->codigoNaturezaOperacao, QStringLiteral("1101"));
    EXPECT_DOUBLE_EQ(cliente->baseCalculoIcms, 1000);
    EXPECT_DOUBLE_EQ(cliente->valorIcms, 120);
    // Having a client on the invoice doesn't alter the supplier route.
    EXPECT_EQ(fonte.cabecalho(77)->razaoSocialFornecedor, QStringLiteral(" 00000042 - FRIGORIFICO EXEMPLO LTDA"));
    EXPECT_FALSE(fonte.cabecalhoPeloCliente(79)); // no client

    EXPECT_EQ(fonte.empresaDaNota(77), 1);
    // An unknown invoice gives 0 here, where the header functions give an empty optional.
    EXPECT_EQ(fonte.empresaDaNota(999), 0);

    const std::vector<ItemNota> itens = fonte.itens(77); // AAA, then BBB
    ASSERT_EQ(itens.size(), 2u);
    // A null and an empty QString compare equal, so this accepts either for a missing
    // classification.
    EXPECT_EQ(itens[0].codigoClassificacao, QString());
    EXPECT_EQ(itens[1].codigoClassificacao, QStringLiteral("02013000"));
    // Comes from the product linked to the material, 16010000, and does not stand in for the empty
    // codigoClassificacao of the same item.
    EXPECT_EQ(itens[0].classificacaoProduto, QStringLiteral("16010000"));
    EXPECT_EQ(itens[1].classificacaoProduto, QString());
}

// The entry time of the client forms is the database's clock, not the workstation's; the supplier route
// has none.
TEST(FonteNotaBanco, EntryTimeOfTheClientRouteIsTheDatabaseClock)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) VALUES (43, 7, 'CLIENTE')"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE) VALUES (20, 43)"));
    c.execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 20 WHERE SEQUENCIAL_NOTA_ENTRADA = 77"));
    // Fixes the clock seen by this session, so the expected time doesn't depend on when the test
    // runs. The invoice's own entry date has no time of day and so can't be the source of
    // 03:04:05.
    c.session().setServerClockOverride(QDateTime(QDate(2026, 5, 3), QTime(3, 4, 5)));
    FonteNotaBanco fonte(c);
    const std::optional<CabecalhoNota> cliente = fonte.cabecalhoPeloCliente(77);
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->horaEntrada, QStringLiteral("03:04:05"));
    EXPECT_EQ(fonte.cabecalho(77)->horaEntrada, QString());
    // Gives the session its normal clock back.
    c.session().setServerClockOverride(std::nullopt);
}

// The natures come from the first item (lowest key), the code and the name each through its function; an
// invoice without items has neither, and no tax line gives zero in the boxes.
TEST(FonteNotaBanco, NatureOfTheFirstItemAndEmptyTaxBoxes)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    // Item 2 is material AAA, which comes first when items are sorted by name, and 1910 has no row
    // in NATUREZA_OPERACAO. Taking the first item in print order instead of the lowest key would
    // therefore give 1910 and no description.
    c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = '1910' WHERE SEQUENCIAL_ITEM_ENTRADA = 2"));
    c.execute(QStringLiteral("UPDATE KORVA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = '2101' WHERE SEQUENCIAL_ITEM_ENTRADA = 1"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME)"
                             " VALUES (2, '2101', 'COMPRA DE OUTRO ESTADO')"));
    FonteNotaBanco fonte(c);
    std::optional<CabecalhoNota> h = fonte.cabecalho(77);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->codigoNaturezaOperacao, QStringLiteral("2101"));
    EXPECT_EQ(h->descricaoNaturezaOperacao, QStringLiteral("COMPRA DE OUTRO ESTADO"));

    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.ITEM_ENTRADA"));
    c.execute(QStringLiteral("DELETE FROM KORVA_MAT.TRIBUTACAO_ENTRADA"));
    // Asks the same source again after the deletes: the header has to be read from the database
    // anew and still be found with no item or tax row to match.
    h = fonte.cabecalho(77);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->codigoNaturezaOperacao, QString());
    EXPECT_EQ(h->descricaoNaturezaOperacao, QString());
    // In SQL a SUM over no rows is NULL; the box must hold a plain 0 nonetheless.
    EXPECT_DOUBLE_EQ(h->baseCalculoIcms, 0);
    EXPECT_DOUBLE_EQ(h->valorIcms, 0);
    EXPECT_DOUBLE_EQ(h->valorIpi, 0);
}

// Covers the header whose party is a client chosen by code in the call, with a carrier key as
// third argument. Both clients are stored without an entity, so everything expected has to come
// from the columns of CLIENTE itself.
TEST(FonteNotaBanco, ClientOfTheWindowRow)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    seed(c);
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, CIDADE, CEP, UF,"
                             " INSCRICAO_ESTADUAL, CGC, FONE) VALUES (20, 'CLIENTE NACIONAL', 'RUA A', '1', 'CENTRO', 'UBERABA',"
                             " '38000-000', 'MG', '0012345', '123.456.789-09', '3433334444')"));
    // The state 'EX' sets this client apart: its registration, postal code and state are filled in
    // here but expected blank below, while the city is kept.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CIDADE, CEP, UF, INSCRICAO_ESTADUAL)"
                             " VALUES (21, 'CLIENTE DE FORA', 'MONTEVIDEO', '11000', 'EX', 'X1')"));
    FonteNotaBanco fonte(c);

    const std::optional<CabecalhoNota> h = fonte.cabecalhoDoCliente(77, 20, 0);
    ASSERT_TRUE(h);
    // Unlike the other two routes, the name has no code or leading blank in front of it.
    EXPECT_EQ(h->razaoSocialFornecedor, QStringLiteral("CLIENTE NACIONAL"));
    EXPECT_EQ(h->enderecoFornecedor, QStringLiteral("RUA A 1"));
    EXPECT_EQ(h->cgcFornecedor, QStringLiteral("123.456.789-09")); // as stored
    EXPECT_EQ(h->ieFornecedor, QStringLiteral("0012345"));
    EXPECT_EQ(h->ufFornecedor, QStringLiteral("MG"));
    EXPECT_EQ(h->razaoSocialTransportadora, QStringLiteral("PROPRIO")); // the invoice's own carrier
    // Invoice 77 gives 1 through the supplier route.
    EXPECT_EQ(h->tipoFrete, 2);
    EXPECT_EQ(h->codigoNaturezaOperacao, QStringLiteral("1101"));
    EXPECT_EQ(h->valorIcms, 120);
    EXPECT_EQ(h->dataEmissao, QStringLiteral("02/05/2026"));

    const std::optional<CabecalhoNota> fora = fonte.cabecalhoDoCliente(77, 21, 0);
    ASSERT_TRUE(fora);
    EXPECT_EQ(fora->ieFornecedor, QString());
    EXPECT_EQ(fora->cepFornecedor, QString());
    EXPECT_EQ(fora->ufFornecedor, QString());
    EXPECT_EQ(fora->cidadeFornecedor, QStringLiteral("MONTEVIDEO"));

    EXPECT_FALSE(fonte.cabecalhoDoCliente(77, 99, 0)); // no such client
    // Invoice 79 has no carrier: "O Mesmo", unless the window's carrier key names a carrier row.
    ASSERT_TRUE(fonte.cabecalhoDoCliente(79, 20, 0));
    // Key 0 is passed and no carrier has that key yet, so neither the invoice nor the call
    // supplies a carrier and the fixed text is used.
    EXPECT_EQ(fonte.cabecalhoDoCliente(79, 20, 0)->razaoSocialTransportadora, QStringLiteral("O Mesmo"));
    // Zero is looked up like any other key: the same call as before now finds this row and the
    // fixed text gives way to its name.
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL) VALUES (0, 'TRANSPORTE ZERO')"));
    const std::optional<CabecalhoNota> zero = fonte.cabecalhoDoCliente(79, 20, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->razaoSocialTransportadora, QStringLiteral("TRANSPORTE ZERO"));
    // The number is read from invoice 79, which has no supplier; this route doesn't need one.
    EXPECT_EQ(zero->notaEntrada, 1500);
}

namespace {

// Adds to seed what numera needs: one sequence row per series of company 1 and two stock ledger
// rows of the same material, of which only the first belongs to invoice 77.
void semeiaNumeracao(db::Connection &c)
{
    seed(c);
    // 999999 is chosen so that the next number is 1000000, the case in which a number ending in
    // six zeros is passed over.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SERIE, SEQUENCIA_NOTA) VALUES (1, '1', 999999)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SERIE, SEQUENCIA_NOTA) VALUES (1, '2', 4520)"));
    // Ledger rows of material 1 (B1): one of this invoice, one of another document.
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_MATERIAL,"
                             " SEQUENCIAL_NOTA_ENTRADA, DOCUMENTO) VALUES (1, 1, 77, NULL)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_MATERIAL,"
                             " SEQUENCIAL_NOTA_ENTRADA, DOCUMENTO) VALUES (2, 1, 500, 33)"));
}

// Reads a single value straight from the tables, so the expectations check what was stored and not
// what FonteNotaBanco reports.
QVariant valor(db::Connection &c, const char *sql)
{
    return c.scalar(QString::fromLatin1(sql));
}

} // namespace

// Follows one numbering through all the rows it writes: the invoice, the sequences of the company
// and the stock ledger. A refused numbering closes the test.
TEST(FonteNotaBanco, NumbersTheInvoiceOnce)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    semeiaNumeracao(c);
    FonteNotaBanco fonte(c);

    // The greatest of the company's sequence rows plus one: 1000000, whose last six digits are all zero.
    EXPECT_EQ(fonte.numera(77, 1), 1000001);
    // numera was called with no transaction open and must leave none behind.
    EXPECT_FALSE(c.inTransaction());
    // Doubles hold integers of this size exactly, so an equality check is enough.
    EXPECT_EQ(valor(c, "SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77").toDouble(), 1000001);
    EXPECT_EQ(valor(c, "SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77").toString(), QStringLiteral("I"));
    // Both series rows move to the new number, including series '2', which stood at 4520: the
    // company's series share one count here.
    EXPECT_EQ(valor(c, "SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA_SEQUENCIA WHERE SEQUENCIA_NOTA = 1000001").toInt(), 2);
    EXPECT_EQ(valor(c, "SELECT DOCUMENTO FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_CONTA_CORRENTE = 1").toDouble(), 1000001);
    // Same material but another invoice, so its document number stays.
    EXPECT_EQ(valor(c, "SELECT DOCUMENTO FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE WHERE SEQUENCIAL_CONTA_CORRENTE = 2").toDouble(), 33);
    // The header now reads the invoice as numbered: a reprint numbers nothing.
    EXPECT_EQ(fonte.cabecalho(77)->usoInterno, QStringLiteral("I"));

    // A company without a sequence is refused and nothing is written.
    EXPECT_THROW(fonte.numera(79, 2), core::Exception);
    EXPECT_TRUE(valor(c, "SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 79").isNull());
}

TEST(FonteNotaBanco, NumberingRollsBackOnFailure)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    semeiaNumeracao(c);
    // The last of the three updates fails: the first two are undone.
    c.execute(QStringLiteral("DROP TABLE KORVA_MAT.CONTA_CORRENTE_ESTOQUE"));
    FonteNotaBanco fonte(c);
    // The database's own error type reaches the caller, unlike the core::Exception expected for a
    // missing sequence or a held lock.
    EXPECT_THROW(fonte.numera(77, 1), db::DatabaseError);
    EXPECT_FALSE(c.inTransaction());
    // The highest value is still 999999, so neither of the two sequence rows kept 1000001.
    EXPECT_EQ(valor(c, "SELECT MAX(SEQUENCIA_NOTA) FROM KORVA_MAT.NOTA_SAIDA_SEQUENCIA").toDouble(), 999999);
    EXPECT_TRUE(valor(c, "SELECT USO_INTERNO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77").isNull());
    EXPECT_EQ(valor(c, "SELECT NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 77").toDouble(), 1234);
}

TEST(FonteNotaBanco, NumberingWaitsForTheLockOnlySoLong)
{
    FreshDatabase fresh = freshDatabase();
    db::Connection &c = *fresh.connection;
    semeiaNumeracao(c);
    // A second connection to the same database is needed, because a session never waits for its
    // own locks.
    std::unique_ptr<db::Connection> outro = openAgain(fresh.settings);
    outro->startTransaction();
    // In PostgreSQL, EXCLUSIVE mode still lets plain reads through but blocks writes and row locks
    // from other sessions. On the other backend, setting SERIE to itself locks the rows without
    // changing their content.
    if (outro->backend() == db::Backend::PostgreSQL)
        outro->execute(QStringLiteral("LOCK TABLE KORVA_MAT.NOTA_SAIDA_SEQUENCIA IN EXCLUSIVE MODE"));
    else
        outro->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA_SEQUENCIA SET SERIE = SERIE"));
    FonteNotaBanco fonte(c);
    // try and catch instead of EXPECT_THROW, since the message is checked too. The lock is
    // released only after numera returns, in this same thread, so an unlimited wait would hang the
    // test.
    try {
        fonte.numera(77, 1);
        // Records the failure without leaving the test, so the rollback of the other session below
        // still runs.
        ADD_FAILURE() << "numbered while another session held the lock";
    } catch (const core::Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("outro usuário"))) << e.message().toStdString();
    }
    EXPECT_FALSE(c.inTransaction());
    // The lock lasts until the transaction ends, so this has to come before the second attempt.
    outro->rollback();
    // The number is the same one the first attempt would have given: a numbering that timed out
    // uses up nothing.
    EXPECT_EQ(fonte.numera(77, 1), 1000001); // free again
}

// The cooperative's property as the Harvick forms print it: its state registration, else its producer's;
// a district, town or state it lacks reads empty.
TEST(FonteNotaBanco, RuralPropertyOfTheCooperative)
{
    test::FreshDatabase db = test::freshDatabase();
    // The local variable db doesn't get in the way of the namespace: a name in front of :: is
    // looked up among namespaces, types and templates only.
    db::Connection &c = *db.connection;
    // Needs none of the seeded rows. Property 40 lacks a state registration, district, town and
    // state; property 41 has both registrations, so the one that takes precedence can be seen.
    c.execute(QStringLiteral("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR, CNPJ, CEP, UF) "
                             "VALUES (40, 'ESTRADA DO PINHAL KM 12', NULL, 'PR-778899', '11222333000181', '86800000', NULL)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR, BAIRRO, CIDADE, UF) "
                             "VALUES (41, 'SITIO BOM JESUS', '9012345', 'PR-1', 'ZONA RURAL', 'APUCARANA', 'PR')"));
    FonteNotaBanco fonte(c);
    const std::optional<PropriedadeRural> p = fonte.propriedadeRural(40);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->endereco, QStringLiteral("ESTRADA DO PINHAL KM 12"));
    EXPECT_EQ(p->inscricao, QStringLiteral("PR-778899"));
    EXPECT_EQ(p->cnpj, QStringLiteral("11222333000181"));
    EXPECT_EQ(p->cep, QStringLiteral("86800000"));
    // District and town were never set and the state was stored as NULL; all three reach the form
    // as empty text.
    EXPECT_TRUE(p->bairro.isEmpty());
    EXPECT_TRUE(p->cidade.isEmpty());
    EXPECT_TRUE(p->uf.isEmpty());
    const std::optional<PropriedadeRural> q = fonte.propriedadeRural(41);
    ASSERT_TRUE(q);
    // PR-1 is stored as well but is used only when the state registration is missing.
    EXPECT_EQ(q->inscricao, QStringLiteral("9012345"));
    EXPECT_EQ(q->cidade, QStringLiteral("APUCARANA"));
    EXPECT_FALSE(fonte.propriedadeRural(99));
}
