/*
 * Checks what the invoice record query returns: which invoices its row conditions let through and
 * what its computed columns show. SetUp writes the rows with plain SQL, and several invoices
 * differ from an accepted one in a single point, so a wrong row in a result names the condition
 * that failed. Each test calls open, which builds the prepared query, switches its SQL blocks,
 * fills its parameters and opens it. The rows are then read through keys, or through locate
 * followed by text. These helpers share one cursor, so text reads whatever row the last walk
 * stopped on.
 */
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "globals/U_KORVA.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QDateTime>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// Companies 1 and 2 the user may see and 3 it may not; a supplier and a client; two categories (one
// restricted to other users); invoices that the row conditions keep or drop.
class NotaEntradaQueryTest : public test::BancoNotaEntradaTest
{
protected:
    // The base SetUp has to run first, because conn() and exec() are used from the next step on.
    // The order of the inserts also counts: the UPDATE statements further down need the rows that
    // invoice() has written.
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        // The permissions are granted to the user of this very connection, so the result does not
        // depend on which account runs the tests.
        const QString user = conn().user();
        for (int e : {1, 2, 3}) {
            exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF, ID_PAIS) VALUES (:E, :N, '11222333000181', 'SC', 1058)"),
                 {{QStringLiteral("E"), e}, {QStringLiteral("N"), QStringLiteral("Frigorífico %1").arg(e)}});
            // Company 3 is registered but gets no permission row. Invoice 13 therefore stays out
            // even when the query is opened for all companies.
            if (e != 3)
                exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, :E)"),
                     {{QStringLiteral("U"), user}, {QStringLiteral("E"), e}});
        }
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_ENTIDADE, SIMPLES_NACIONAL) VALUES (50, 'Curtume', 'J', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
                            "VALUES (701, 'Curtume Vale Verde Ltda', '04252011000110', 'PR', 50)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, UF) VALUES (801, 'Açougue Central', 'RS')"));
        // A description of 45 characters: the category's name shows its first 40.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, ID_MODELO_DOCUMENTO_EFD) "
                            "VALUES (1, 'COMPRA DE INSUMOS PARA INDUSTRIALIZACAO 12345', 1, 9)"));
        // UTILIZA_PERMISSAO_USUARIO is what makes the user list matter: category 1 leaves it out
        // and its invoices show with no list at all.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, UTILIZA_PERMISSAO_USUARIO) "
                            "VALUES (2, 'RESTRITA', 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_ENTRADA_USUARIO (SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO) VALUES (2, 'OUTRO')"));
        // Category 1 points to model 9 (code 55) while invoice 11 is given model 10 (code 57). The
        // two codes differ so that the test can tell which of them the query prefers.
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (9, '55', 'NF-e', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (10, '57', 'CT-e', 1)"));
        // (key, company, category, situation, origin, entry date)
        invoice(11, 1, 1, "A", "M", QDate(2026, 3, 16)); // shown
        invoice(12, 2, 1, "F", "D", QDate(2026, 3, 18)); // shown for "all companies"
        invoice(13, 3, 1, "A", "M", QDate(2026, 3, 16)); // company not permitted
        invoice(14, 1, 1, "A", "X", QDate(2026, 3, 16)); // origin not listed
        invoice(15, 1, 1, "A", "M", QDate(2026, 3, 16)); // customer return
        invoice(16, 1, 2, "A", "M", QDate(2026, 3, 16)); // category of other users
        invoice(17, 1, 1, "D", "M", QDate(2026, 3, 16)); // divergences settled: shown as closed
        invoice(18, 1, 1, "A", "M", QDate(2026, 2, 1));  // outside the dates
        // Situation D alone is a divergent invoice. The settlement date written here is what makes
        // the query describe number 17 as FECHADA.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET DATA_BAIXA_DIVERGENCIA = :D WHERE SEQUENCIAL_NOTA_ENTRADA = 17"),
             {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 20), QTime())}});
        exec(QStringLiteral("INSERT INTO KORVA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA) VALUES (1, 15)"));
        // Invoice 11: supplier, its own model 57, key with two manifestation events (the later wins), a
        // multi-CT-e item, an electronic document received (not issued) and a bulletin.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 701, ID_MODELO_DOCUMENTO_EFD = 10, CHAVE_ACESSO_NFE = :K, "
                            "ID_NOTA_FISCAL = 5, ID_BOLETIM_OCORRENCIA_DEV = 3, IMPORTADA = '1' WHERE SEQUENCIAL_NOTA_ENTRADA = 11"),
             {{QStringLiteral("K"), kKey}});
        exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (1, :K, '2')"),
             {{QStringLiteral("K"), kKey}});
        // Same key as event 1 but a higher id. The expected last event is the text for CO, so
        // picking the first row would fail the test.
        exec(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES (2, :K, 'CO')"),
             {{QStringLiteral("K"), kKey}});
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, CTE_CHAVE_ACESSO) VALUES (1, :K)"), {{QStringLiteral("K"), kKey}});
        // The creation time carries 33 seconds on purpose: the CRIACAO column is expected to stop
        // at the minute, 14:05.
        exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO, EMITENTE, USUARIO_CRIACAO, DATA_CRIACAO) "
                            "VALUES (5, 'A', 0, 'MARIA', :D)"),
             {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 16), QTime(14, 5, 33))}});
        exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, OPERACAO) VALUES (3, 4471, 'P')"));
        // Invoice 12: a client and no supplier.
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CODIGO_CLIENTE = 801 WHERE SEQUENCIAL_NOTA_ENTRADA = 12"));
    }
    // Drops the query the fixture holds. The next open() makes a new one, so calling this with no
    // query open is harmless.
    void liberaConsultas() override { query.reset(); }

    // Inserts a bare invoice, with neither supplier, client, access key nor document model.
    // Whatever a test needs beyond that is added by an UPDATE in SetUp.
    void invoice(int seq, int empresa, int categoria, const char *situacao, const char *origem, QDate entrada)
    {
        // The parameter :S is used twice, so the invoice number equals the key: invoice 11 has
        // number 11. The entry date is stored at midnight.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, SEQUENCIAL_CATEGORIA_ENTRADA, "
                            "NOTA_ENTRADA, SERIE, SITUACAO, ORIGEM, DATA_ENTRADA, CODIGO_INDICE) VALUES (:S, :E, :C, :S, '1', :SIT, :O, :D, 1)"),
             {{QStringLiteral("S"), seq},
              {QStringLiteral("E"), empresa},
              {QStringLiteral("C"), categoria},
              {QStringLiteral("SIT"), QString::fromLatin1(situacao)},
              {QStringLiteral("O"), QString::fromLatin1(origem)},
              {QStringLiteral("D"), QDateTime(entrada, QTime())}});
    }

    // Opens the record query the way the list opens it: every situation, the dates of March 2026, and
    // the CHAVE block switched on when a key is given (DATA then off).
    dataset::Query &open(int empresa, int chave = 0, const QStringList &flagsOff = {})
    {
        // Replaces the query of an earlier call, so a reference returned by that call must not be
        // used any more.
        query = std::make_unique<dataset::Query>();
        PreparaNotaEntrada(*query, *new dataset::UpdateSQL(query.get()), empresa);
        if (chave != 0) {
            // The key search swaps two blocks of the SQL text: DATA goes off so that the period
            // does not filter, CHAVE goes on so that the key does. This is done before Open, while
            // the text can still change.
            globals::AlternaBlocosSQL(*query, {QStringLiteral("DATA")}, false);
            globals::AlternaBlocosSQL(*query, {QStringLiteral("CHAVE")}, true);
        }
        // Flags not named here keep the value PreparaNotaEntrada gave them. Passing ABERTA, for
        // example, sets that parameter to N and leaves the other situations admitted.
        for (const QString &f : flagsOff)
            query->ParamByName(f).SetAsString(QStringLiteral("N"));
        // Set in both modes; without a key it is 0 and the CHAVE block has not been switched on.
        query->ParamByName(QStringLiteral("CHAVE")).SetAsFloat(chave);
        query->ParamByName(QStringLiteral("DATA_INICIAL")).SetAsDateTime(QDateTime(QDate(2026, 3, 1), QTime()));
        query->ParamByName(QStringLiteral("DATA_FINAL")).SetAsDateTime(QDateTime(QDate(2026, 3, 31), QTime()));
        query->ParamByName(QStringLiteral("ELIMINAR_FILTRO_DATA")).SetAsInteger(0);
        query->Open();
        return *query;
    }

    // Walks the whole result and leaves the cursor at the end, so a test that wants to read fields
    // afterwards has to call locate first.
    QList<int> keys()
    {
        QList<int> out;
        for (query->First(); !query->Eof(); query->Next())
            out << query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger();
        // Sorted so that the comparison does not depend on the row order of the query.
        std::sort(out.begin(), out.end());
        return out;
    }

    // On success the cursor stays on the row found and text() reads from it. On failure it stands
    // past the last row, which is why the callers use ASSERT_TRUE and stop there.
    bool locate(int key)
    {
        for (query->First(); !query->Eof(); query->Next())
            if (query->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger() == key)
                return true;
        return false;
    }
    QString text(const char *field) { return query->FieldByName(QString::fromLatin1(field)).AsString(); }

    // One key ties four rows together: invoice 11, its two manifestation events and the multi-CT-e
    // item all carry it.
    static inline const QString kKey = QStringLiteral("42260304252011000110570010000000111000000117");
    std::unique_ptr<dataset::Query> query;
};

TEST_F(NotaEntradaQueryTest, RowConditionsKeepOnlyTheCompanysVisibleInvoices)
{
    // For company 1 six invoices drop out: 12 and 13 by company, 14 by origin, 15 as a customer
    // return, 16 by category and 18 by date. That leaves 11 and 17.
    open(1);
    EXPECT_EQ(keys(), (QList<int>{11, 17}));
    // Company 0 stands for all the companies the user may see: 12 of company 2 joins the result,
    // 13 of company 3 still does not.
    open(0);
    EXPECT_EQ(keys(), (QList<int>{11, 12, 17}));
    // A divergent invoice whose divergences were settled is admitted by either flag.
    open(1, 0, {QStringLiteral("ABERTA"), QStringLiteral("DIVERGENTE")});
    EXPECT_EQ(keys(), (QList<int>{17}));
    open(1, 0, {QStringLiteral("ABERTA"), QStringLiteral("FECHADA")});
    EXPECT_EQ(keys(), (QList<int>{17}));
    // With both of its flags off invoice 17 goes, and 11 stays because ABERTA is still on.
    open(1, 0, {QStringLiteral("DIVERGENTE"), QStringLiteral("FECHADA")});
    EXPECT_EQ(keys(), (QList<int>{11}));
}

TEST_F(NotaEntradaQueryTest, OneKeyThroughTheChaveBlockIgnoresTheDates)
{
    // Invoice 18 was entered on 1 February, outside the March period that open() still passes as
    // parameters. It comes back because the DATA block is off.
    open(1, 18);
    EXPECT_EQ(keys(), (QList<int>{18}));
    EXPECT_EQ(query->FieldByName(QStringLiteral("WP_CHAVE")).AsInteger(), 18);
}

TEST_F(NotaEntradaQueryTest, ComputedColumnsOfAnInvoice)
{
    open(0);
    ASSERT_TRUE(locate(11));
    // The 45 characters are cut after the 40th, which is the blank before 12345, so the expected
    // text ends in a blank.
    EXPECT_EQ(text("NOME_CATEGORIA"), QStringLiteral("COMPRA DE INSUMOS PARA INDUSTRIALIZACAO "));
    EXPECT_EQ(text("DESCRICAO_SITUACAO"), QStringLiteral("ABERTA"));
    EXPECT_EQ(text("RAZAO_SOCIAL_FORNECEDOR"), QStringLiteral("Curtume Vale Verde Ltda"));
    EXPECT_EQ(text("UF_CLIENTE_FORNECEDOR"), QStringLiteral("PR"));
    EXPECT_EQ(text("NOME_CLIENTE_FORNECEDOR"), QStringLiteral("Curtume Vale Verde Ltda"));
    EXPECT_EQ(text("CODIGO_MODELO_DOCUMENTO"), QStringLiteral("57")); // the invoice's model before the category's
    EXPECT_EQ(text("DESCRICAO_INDICE"), QStringLiteral("REAL"));
    EXPECT_EQ(text("MDE"), QStringLiteral("Sim/Confirmado"));
    EXPECT_EQ(text("ULTIMO_EVENTO"), QStringLiteral("Confirmação da Operação"));
    EXPECT_EQ(text("MULTICTE"), QStringLiteral("Sim"));
    EXPECT_EQ(text("IMPORTADA_D"), QStringLiteral("Sim"));
    EXPECT_EQ(text("DESC_BOLETIM"), QStringLiteral("Pedido: 4471 - Parcial"));
    // The invoice itself is in situation A, which reads ABERTA. AUTORIZADA can therefore only come
    // from the linked document 5, also in situation A.
    EXPECT_EQ(text("DESC_SITUACAO"), QStringLiteral("AUTORIZADA")); // the received document's situation
    EXPECT_EQ(text("DESC_FORMA_EMISSAO"), QStringLiteral("NORMAL"));
    EXPECT_EQ(text("CRIACAO"), QStringLiteral("MARIA 16/03/2026 14:05"));
    EXPECT_EQ(query->FieldByName(QStringLiteral("ENQUADRAMENTO")).AsInteger(), 2);
    EXPECT_EQ(query->FieldByName(QStringLiteral("TRANSFERENCIA")).AsInteger(), 0);

    ASSERT_TRUE(locate(12));
    EXPECT_EQ(text("DESCRICAO_SITUACAO"), QStringLiteral("FECHADA"));
    EXPECT_EQ(text("UF_CLIENTE_FORNECEDOR"), QStringLiteral("RS")); // no supplier tax number: the client's
    EXPECT_EQ(text("NOME_CLIENTE_FORNECEDOR"), QStringLiteral("Açougue Central"));
    EXPECT_EQ(text("CODIGO_MODELO_DOCUMENTO"), QStringLiteral("55")); // the category's model
    EXPECT_EQ(text("MDE"), QString());
    EXPECT_EQ(text("MULTICTE"), QStringLiteral("Não"));
    // Invoice 12 has no linked document, so the same column falls back to the invoice.
    EXPECT_EQ(text("DESC_SITUACAO"), QStringLiteral("FECHADA")); // the invoice's own situation

    ASSERT_TRUE(locate(17));
    EXPECT_EQ(text("DESCRICAO_SITUACAO"), QStringLiteral("FECHADA"));
    // The stored letter stays D; the settlement changes the description and not the situation
    // itself.
    EXPECT_EQ(text("SITUACAO_NOTA"), QStringLiteral("D"));
}

} // namespace
