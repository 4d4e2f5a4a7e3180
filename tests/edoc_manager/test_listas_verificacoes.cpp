/*
 * Runs the document manager's list queries and the consoles' small checks against a real test
 * database and compares the rows and answers with hand-worked results. The fixture gives each test
 * its own database, and its helpers fill the tables through the same connection that later runs
 * the code under test. A test therefore goes in one direction: insert the business rows and key
 * lists, run the query or check, then compare. Most rows in the scripts are there to be left out,
 * each failing one condition, so a changed id, situation or link can quietly remove the case it
 * stands for.
 */
#include "edoc_manager/core/ConsultasEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// GoogleTest builds a new object of this class for each test, so nothing carries over between
// tests, and ids such as NF-e 1 can be used again with other data.
class ListasVerificacoes : public ::testing::Test
{
protected:
    // Runs before each test body; the helpers below use c and can't be called earlier.
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
    }
    // Runs fixed statements in the order given, one execute call per statement. It takes no
    // parameters, so a value that has to be bound, such as a date, needs its own execute call.
    void executa(std::initializer_list<const char *> comandos)
    {
        // The scripts hold accented text such as 'Depósito', so the bytes are read as UTF-8;
        // reading them as Latin-1 would store other characters and break the comparisons of
        // descriptions.
        for (const char *sql : comandos)
            c->execute(QString::fromUtf8(sql));
    }
    // The NF-e of company 1 with its number and situation.
    void nfe(int id, int numero, const char *situacao)
    {
        // Columns not named here keep whatever the table gives them. Tests that depend on
        // VISUALIZAR, TIPO_DOCUMENTO or another FORMA_EMISSAO set them afterwards with an UPDATE,
        // so the NF-e has to be inserted first.
        c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                                  "FORMA_EMISSAO, VALOR_TOTAL) VALUES (:I, 1, :N, '1', :S, 1, 100)"),
                   {{QStringLiteral("I"), id}, {QStringLiteral("N"), numero}, {QStringLiteral("S"), QString::fromLatin1(situacao)}});
    }
    // Puts one number into the key list chave. The queries and checks that work on a list read it
    // from this table instead of taking parameters, so the rows must be there before the call.
    void chaveLista(int chave, int numero)
    {
        // The session identifier comes from the database itself and marks the row as belonging to
        // the current session, which is why the insert goes through the same connection as the
        // later query.
        c->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:C, :N, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                   {{QStringLiteral("C"), chave}, {QStringLiteral("N"), numero}});
    }
    // "id:tipo:sel" of each row, in the list's order.
    static QStringList linhas(const db::ResultSet &r, const char *segunda)
    {
        // One string per row lets a single comparison check the number of rows, their order and
        // their values. The caller names the middle column: with TIPO, NF-e 4 of type E that comes
        // selected gives "4:E:1". A null SEL reads as 0 through toInt, so it looks the same as not
        // selected.
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1:%2:%3").arg(r.value(i, QStringLiteral("ID_NOTA_FISCAL")).toInt()).arg(r.value(i, QLatin1String(segunda)).toString())
                     .arg(r.value(i, QStringLiteral("SEL")).toInt());
        return l;
    }

    // Holds the connection, so it has to live as long as c is used.
    test::FreshDatabase db;
    // Borrowed from db and not to be deleted here; null until SetUp has run.
    db::Connection *c = nullptr;
};

// Order 40 has an open settlement (1) and a closed one (2); order 41 a settlement of its own. An open
// settlement shows only NF-e in A, C or G; a closed one every NF-e, those in P or D selected.
TEST_F(ListasVerificacoes, PurchaseOrderListsTheSixGroupsOfItsSettlements)
{
    // Settlement 1 reaches its notes by several routes: its own return columns (outgoing 201,
    // entry 105), the linked notes 101 to 103, and the cancelled pair 202 and 108. Settlement 2 is
    // closed and has only linked notes, 104 and 109, which lets the same situation be compared
    // under an open and a closed settlement.
    executa({
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO, SEQUENCIAL_NOTA_SAIDA_RETORNO, SEQUENCIAL_NOTA_ENTRADA_RETORNO) "
        "VALUES (1, 40, 0, 201, 105)",
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO) VALUES (2, 40, 1)",
        "INSERT INTO KORVA_PEC.ACERTO (ID_ACERTO, ID_ORDEM_COMPRA_GADO, ENCERRADO) VALUES (3, 41, 1)",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (1, 101, 'F')",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (1, 102, 'P')",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (1, 103, 'X')",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (2, 104, 'F')",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (2, 109, 'P')",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_FISCAL (ID_ACERTO, SEQUENCIAL_NOTA_ENTRADA, TIPO) VALUES (3, 110, 'F')",
        "INSERT INTO KORVA_PEC.ACERTO_NOTA_CANCELADA (ID_ACERTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 202, 108)",
    });
    // Entry invoices: 101 is the producer's number 5001 of supplier 7; 106 complements it, 107 is another supplier's.
    const struct
    {
        // complemento holds the supplier's invoice number (NOTA_ENTRADA), not the sequence: 106
        // points at 5001, which is the number of entry 101. Since 107 gives the same number under
        // supplier 8, the match has to include the supplier. A 0 stands for no complement and is
        // bound as a null.
        int seq, idNfe, numero, fornecedor, complemento;
    } entradas[] = {{101, 1, 5001, 7, 0}, {102, 2, 5002, 7, 0}, {103, 3, 5003, 7, 0}, {104, 4, 5004, 7, 0}, {105, 5, 5005, 7, 0},
                    {106, 6, 5006, 7, 5001}, {107, 7, 5007, 8, 5001}, {108, 8, 5008, 7, 0}, {109, 11, 5009, 7, 0}, {110, 12, 5010, 7, 0}};
    for (const auto &e : entradas)
        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, "
                                  "SERIE, NOTA_COMPLEMENTO, ID_NOTA_FISCAL) VALUES (:S, 1, :F, :N, '1', :C, :I)"),
                   {{QStringLiteral("S"), e.seq},
                    {QStringLiteral("F"), e.fornecedor},
                    {QStringLiteral("N"), e.numero},
                    {QStringLiteral("C"), e.complemento ? QVariant(e.complemento) : QVariant()},
                    {QStringLiteral("I"), e.idNfe}});
    // The outgoing notes take NF-e 9 and 10, which is why the entries above jump from NF-e 8 to
    // 11.
    executa({"INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL) VALUES (201, 1, 9)",
             "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL) VALUES (202, 1, 10)"});
    // The situation decides both whether a row shows and whether it comes selected. NF-e 2 and 4
    // are both P: 2 hangs on the open settlement and is dropped, 4 on the closed one and is listed
    // with SEL 1.
    const struct
    {
        int id;
        const char *situacao;
    } nfes[] = {{1, "A"}, {2, "P"}, {3, "A"}, {4, "P"}, {5, "G"}, {6, "C"}, {7, "A"}, {8, "A"}, {9, "A"}, {10, "C"}, {11, "D"}, {12, "A"}};
    // Numbers rise with the ids (NF-e 1 gets 901, NF-e 12 gets 912), so sorting by either gives
    // the same order within a type.
    for (const auto &n : nfes)
        nfe(n.id, 900 + n.id, n.situacao);

    // The expected list has the entries (E) first and the outgoing notes (S) after them, which is
    // why 11 comes before 9. NF-e 5 (G) and 6 (C) show that an open settlement lists more than the
    // authorized ones.
    const db::ResultSet r = c->query(SQLOrdemCompra(), db::Params{}.set(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 40, db::ParamType::Integer));
    // 2 (P, open settlement), 3 (a link of another kind), 7 (another supplier's complement) and 12 (order 41) are not listed.
    EXPECT_EQ(linhas(r, "TIPO"), (QStringList{"1:E:0", "4:E:1", "5:E:0", "6:E:0", "8:E:0", "11:E:1", "9:S:0", "10:S:0"}));
    // Stops the test here when the list is empty, because the next lines read row 0, which is NF-e
    // 1 in situation A.
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(r.value(0, QStringLiteral("CODIGO_EMPRESA")).toInt(), 1);
    EXPECT_EQ(r.value(0, QStringLiteral("SITUACAO_DOCUMENTO")).toString(), QStringLiteral("Autorizada"));
    // No settlement refers to order 42, so the query must give no rows.
    EXPECT_TRUE(c->query(SQLOrdemCompra(), db::Params{}.set(QStringLiteral("ID_ORDEM_COMPRA_GADO"), 42, db::ParamType::Integer)).isEmpty());
}

// Shipping lists 500 and 501 are in key list 14, 502 is not. A remittance-for-order note takes its order's
// charge species and bank; a re-delivery order counts only where a closed delivery control names the list.
TEST_F(ListasVerificacoes, ShippingListNotesWithTheirChargeAndRedelivery)
{
    // Each outgoing note tests one rule. 301 has titles of its own, 302 names a second order
    // (602), and 303 to 305 belong to re-delivery orders whose controls differ in list or
    // situation. 306 repeats order 601 on a shipping list outside the key list.
    executa({
        "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, 'Boleto', 'BO')",
        "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (2, 'Depósito', 'DE')",
        "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (3, 'Carteira', 'CT')",
        "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (4, 'Cartão', 'CA')",
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco Um')",
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (2, 'Banco Dois')",
        "INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (3, 'Banco Três')",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_BANCO) VALUES (601, 1, 1)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA, CODIGO_BANCO) VALUES (602, 4, 3)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, REENTREGA) VALUES (603, 1)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, REENTREGA) VALUES (604, 1)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, REENTREGA) VALUES (605, 1)",
        "INSERT INTO KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO_REENTREGA, SITUACAO) "
        "VALUES (1, 603, 501, 'F')",
        "INSERT INTO KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO_REENTREGA, SITUACAO) "
        "VALUES (2, 604, 777, 'F')",
        "INSERT INTO KORVA_VEN.CONTROLE_PEDIDO_ENTREGAS (ID_CONTROLE_PEDIDO_ENTREGAS, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO_REENTREGA, SITUACAO) "
        "VALUES (3, 605, 501, 'P')",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) "
        "VALUES (301, 1, 500, 601, 21)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, "
        "SQ_PEDIDO_REMESSA_CONTA_ORDEM, ID_NOTA_FISCAL) VALUES (302, 1, 500, 601, 602, 22)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) "
        "VALUES (303, 1, 501, 603, 23)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) "
        "VALUES (304, 1, 500, 604, 24)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) "
        "VALUES (305, 1, 501, 605, 25)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) "
        "VALUES (306, 1, 502, 601, 26)",
        // Note 301's titles: species 2 with bank 2 and species 3 with bank 1, the highest of each is taken.
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ID_ESPECIE_COBRANCA, CODIGO_BANCO) VALUES (1, 2, 2)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, ID_ESPECIE_COBRANCA, CODIGO_BANCO) VALUES (2, 3, 1)",
        "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 301)",
        "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (2, 301)",
    });
    // The numbers are deliberately out of step with the ids: 22 has 1001, 23 has 1002 and 21 has
    // 1003. This makes the order of the result tell number order apart from id order.
    nfe(21, 1003, "P");
    nfe(22, 1001, "A");
    nfe(23, 1002, "D");
    nfe(24, 1004, "P");
    nfe(25, 1005, "P");
    nfe(26, 1006, "P");
    // SQLRomaneio takes no parameters; these rows are its only choice of shipping lists. List 502
    // goes under another key to show that the key is checked as well as the number.
    chaveLista(ChaveRomaneios, 500);
    chaveLista(ChaveRomaneios, 501);
    chaveLista(ChaveSelecao, 502); // another key list

    const db::ResultSet r = c->query(SQLRomaneio());
    // Rows come by document number, and P and D come selected while A does not. Notes 304 and 305
    // are missing altogether: a re-delivery order without a matching control, because it names
    // list 777 or has situation P, removes the note instead of just showing it as not
    // re-delivered.
    EXPECT_EQ(linhas(r, "SEQUENCIAL_ROMANEIO"), (QStringList{"22:500:0", "23:501:1", "21:500:1"}));
    // The loop below reads rows 0 to 2, so any other row count has to end the test first.
    ASSERT_EQ(r.rowCount(), 3);
    const struct
    {
        // In the order of the rows above: NF-e 22 takes Cartão and Banco Três from order 602, not
        // from its own order 601. NF-e 23 has neither titles nor charge data on its order, so both
        // texts are empty. NF-e 21 shows Carteira (species 3) with Banco Dois (bank 2), a pair
        // that neither title has, because the two maximums are taken separately; its order's
        // Boleto and Banco Um are not used.
        const char *especie, *banco, *duplicata, *reentrega;
    } esperado[] = {{"Cartão", "Banco Três", "S", "Não"}, {"", "", "N", "Sim"}, {"Carteira", "Banco Dois", "N", "Não"}};
    for (int i = 0; i < 3; ++i) {
        // Adds the row index to a failure message, since the checks are the same for each row.
        SCOPED_TRACE(i);
        EXPECT_EQ(r.value(i, QStringLiteral("ESPECIE_COBRANCA")).toString(), QString::fromUtf8(esperado[i].especie));
        EXPECT_EQ(r.value(i, QStringLiteral("BANCO")).toString(), QString::fromUtf8(esperado[i].banco));
        EXPECT_EQ(r.value(i, QStringLiteral("DUPLICATA")).toString(), QLatin1String(esperado[i].duplicata));
        EXPECT_EQ(r.value(i, QStringLiteral("REENTREGA")).toString(), QString::fromUtf8(esperado[i].reentrega));
        // The count belongs to the whole list: it is 1 even on the two rows that say "Não", and
        // matches the single re-delivery row, NF-e 23.
        EXPECT_EQ(r.value(i, QStringLiteral("QTDE_REENTREGA")).toInt(), 1);
    }
}

// The NF-e list leaves out the NF-e marked invisible, except for the installations of country 5860.
TEST_F(ListasVerificacoes, InvisibleNfeListedOnlyForCountry5860)
{
    nfe(1, 501, "A");
    nfe(2, 502, "A");
    nfe(3, 503, "P");
    // Only 0 hides an NF-e; a null counts as visible, so number 503 must stay in the list. NF-e 1
    // keeps the value it got on insertion.
    executa({"UPDATE KORVA_NFE.NOTA_FISCAL SET VISUALIZAR = 0 WHERE ID_NOTA_FISCAL = 2",
             "UPDATE KORVA_NFE.NOTA_FISCAL SET VISUALIZAR = NULL WHERE ID_NOTA_FISCAL = 3"});
    // Collects the listed numbers for company 1. They are sorted here, so this test says nothing
    // about the query's own order; all have three digits, so text order equals number order. With
    // todas set, the invisible ones are included.
    const auto numeros = [&](bool todas) {
        QStringList n;
        const db::ResultSet r = c->query(SQLDocumentosEmpresa(FamiliaDocumento::NFe, todas), {{QStringLiteral("CODIGO_EMPRESA"), 1}});
        for (int i = 0; i < r.rowCount(); ++i)
            n << r.value(i, QStringLiteral("NUMERO_DOCUMENTO")).toString();
        n.sort();
        return n;
    };
    EXPECT_EQ(numeros(false), (QStringList{QStringLiteral("501"), QStringLiteral("503")}));
    EXPECT_EQ(numeros(true), (QStringList{QStringLiteral("501"), QStringLiteral("502"), QStringLiteral("503")}));

    // The NF-e tab's one NF-e: the same rule, of the manager's company only.
    executa({"UPDATE KORVA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 1, FORMA_EMISSAO = 4 WHERE ID_NOTA_FISCAL = 1"});
    // Asks for a single NF-e by id and company; both have to match for a row to come back.
    const auto uma = [&](int id, int empresa, bool todas) {
        return c->query(SQLNFe(todas), {{QStringLiteral("ID_NOTA_FISCAL"), id}, {QStringLiteral("CODIGO_EMPRESA"), empresa}});
    };
    const db::ResultSet r = uma(1, 1, false);
    ASSERT_EQ(r.rowCount(), 1);
    // The single NF-e comes selected although it is authorized, unlike in the order and shipping
    // lists, where situation A gives 0.
    EXPECT_EQ(r.value(0, QStringLiteral("SEL")).toInt(), 1);
    // Saída comes from TIPO_DOCUMENTO 1 and EPEC from FORMA_EMISSAO 4, both set by the UPDATE
    // above. NF-e 3, whose type the test never sets, reads as Entrada.
    EXPECT_EQ(r.value(0, QStringLiteral("TIPO")).toString(), QStringLiteral("Saída"));
    EXPECT_EQ(r.value(0, QStringLiteral("MODO")).toString(), QStringLiteral("EPEC"));
    EXPECT_EQ(r.value(0, QStringLiteral("SITUACAO_NOTA")).toString(), QStringLiteral("Autorizada"));
    EXPECT_EQ(uma(3, 1, false).value(0, QStringLiteral("TIPO")).toString(), QStringLiteral("Entrada"));
    EXPECT_TRUE(uma(2, 1, false).isEmpty()) << "invisible";
    EXPECT_EQ(uma(2, 1, true).rowCount(), 1) << "country 5860";
    // todas is true here, so visibility can't be the reason for the empty result; only the company
    // differs.
    EXPECT_TRUE(uma(1, 2, true).isEmpty()) << "another company's manager";

    // A number with a valid date gives both, joined by " - ". Without a valid date the number
    // stands alone, with its outer spaces trimmed. Without a number the text is empty even when
    // there is a date.
    const struct
    {
        const char *numero;
        QDateTime data;
        const char *texto;
    } protocolos[] = {{"135260000001234", QDateTime(QDate(2026, 3, 8), QTime(9, 5, 10)), "135260000001234 - 08/03/2026 09:05:10"},
                      {" 135260000001234 ", QDateTime(), "135260000001234"},
                      {"", QDateTime(QDate(2026, 3, 8), QTime(9, 5, 10)), ""}};
    for (const auto &p : protocolos)
        EXPECT_EQ(TextoProtocolo(QLatin1String(p.numero), p.data), QLatin1String(p.texto)) << p.numero;
}

// Covers the yes-or-no questions and the MDF-e lookup with one shared set of rows. The ids of the
// different cases are kept apart so that one case can't answer for another.
TEST_F(ListasVerificacoes, SmallChecksOfTheConsoles)
{
    // Shipping lists and orders have overlapping numbers: order 701 belongs to list 700, while
    // list 701 holds order 702. A positive answer for list 700 follows order 701, item 7011,
    // account entry 90, product 80 and material M80, plus a batch row. Lists 701 and 702 each
    // break just one link of that chain.
    executa({
        // CT-e 50: a title with nothing received; 51: one with 30 received; 52: no title.
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) VALUES (10, 100, 0)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) VALUES (11, 100, 0)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) VALUES (12, 100, 30)",
        "INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (50, 10)",
        "INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (51, 11)",
        "INSERT INTO KORVA_FIS.CTE_TITULO_RECEBER (ID_CTE, SEQUENCIAL_TITULO_RECEBER) VALUES (51, 12)",
        // NF-e 31's order 631 has a return report with an item; 32's order a report without items; 33 no note.
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) VALUES (331, 1, 631, 31)",
        "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, ID_NOTA_FISCAL) VALUES (332, 1, 632, 32)",
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 631)",
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (2, 632)",
        "INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) "
        "VALUES (1, 1, 80)",
        // Outgoing note 341's title is settled, 342's is open.
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (20)",
        "INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER) VALUES (21)",
        "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (20, 341)",
        "INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (21, 342)",
        // Shipping list 700's order item came in as product 80 (material with an EFD type) and has batches; list 701's
        // as product 81 (no EFD type); list 702's as product 80 without batches.
        "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, ID_TIPO_ITEM_EFD) VALUES (1, 'M80', 4)",
        "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL) VALUES (2, 'M81')",
        "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (80, 'M80')",
        "INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (81, 'M81')",
        "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) VALUES (90, 80)",
        "INSERT INTO KORVA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) VALUES (91, 81)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO) VALUES (701, 700)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO) VALUES (702, 701)",
        "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO) VALUES (703, 702)",
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (7011, 701, 90)",
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (7021, 702, 91)",
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (7031, 703, 90)",
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (1, 7011, 80)",
        "INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (2, 7021, 81)",
        // MDF-e 60 has no model code (its key's digits are not read); 61 has one.
        "INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, CHAVE_ACESSO) VALUES (60, 2, '35260312345678000195990010000000011000000011')",
        "INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, MODELO_CODIGO_DOCUMENTO) VALUES (61, 3, '58')",
    });
    // The settlement date is what makes title 20 settled; title 21 is left without one. It is
    // bound as a parameter, so it can't go through executa.
    c->execute(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET DATA_BAIXA = :D WHERE SEQUENCIAL_TITULO_RECEBER = 20"),
               {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 1), QTime(0, 0))}});
    const struct
    {
        const char *caso;
        // Holds the call, not its answer: nothing is asked until the loop below runs, and the
        // lambdas use c by reference at that moment.
        std::function<bool()> pergunta;
        bool esperado;
    } casos[] = {
        {"CT-e title with nothing received", [&] { return cteComTituloRecebido(*c, 50); }, false},
        {"CT-e title with something received", [&] { return cteComTituloRecebido(*c, 51); }, true},
        {"CT-e without titles", [&] { return cteComTituloRecebido(*c, 52); }, false},
        {"return report with an item", [&] { return VerificaBO(*c, 31); }, true},
        {"return report without items", [&] { return VerificaBO(*c, 32); }, false},
        {"NF-e without an outgoing note", [&] { return VerificaBO(*c, 33); }, false},
        {"titles of an empty key list", [&] { return titulosReceberBaixados(*c); }, true},
        {"shipping list with reclassified batch items", [&] { return romaneioComReclassificacao(*c, 700); }, true},
        {"material without an EFD type", [&] { return romaneioComReclassificacao(*c, 701); }, false},
        {"item without batches", [&] { return romaneioComReclassificacao(*c, 702); }, false},
        {"shipping list without orders", [&] { return romaneioComReclassificacao(*c, 709); }, false},
    };
    // Must run before the key list is filled below, because the case of the empty list expects
    // that no note is there yet. CT-e 51 shows that one title with something received is enough,
    // even next to another with nothing.
    for (const auto &k : casos)
        EXPECT_EQ(k.pergunta(), k.esperado) << k.caso;

    // The list grows from here: 341 alone gives true, and adding 342 turns the answer to false,
    // since a single open title outweighs the settled one.
    chaveLista(ChaveNotasSaidaTitulos, 341);
    EXPECT_TRUE(titulosReceberBaixados(*c)) << "only a settled title";
    chaveLista(ChaveNotasSaidaTitulos, 342);
    EXPECT_FALSE(titulosReceberBaixados(*c)) << "an open title";

    // Filled by the function through its reference arguments; the return value tells whether the
    // MDF-e was found.
    double empresa = 0;
    QString modelo;
    ASSERT_TRUE(buscarEmpresaModeloMDFe(*c, 60, empresa, modelo));
    EXPECT_EQ(empresa, 2);
    // The row of MDF-e 60 has no model code, so this 58 is the value supplied when the column is
    // empty.
    EXPECT_EQ(modelo, QStringLiteral("58"));
    ASSERT_TRUE(buscarEmpresaModeloMDFe(*c, 61, empresa, modelo));
    EXPECT_EQ(empresa, 3);
    EXPECT_EQ(modelo, QStringLiteral("58"));
    // No MDF-e 62 exists, so the function must answer false; what it leaves in empresa and modelo
    // is not checked.
    EXPECT_FALSE(buscarEmpresaModeloMDFe(*c, 62, empresa, modelo));
}

} // namespace
