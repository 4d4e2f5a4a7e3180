/*
 * Checks whether an order number typed on an entry invoice may be linked to it, and which payment
 * terms come with the order. The fixture builds a small group of suppliers with their orders,
 * quotations and instalments in a fresh database. Each test fills a NotaVinculoOrdem, passes it
 * with the number to verificaVinculoOrdemCompra, and reads back three things: the order found, the
 * refusal text and the abort flag. These do not always go together, since an order can be returned
 * with a refusal and an abort can come without a text.
 */
#include "entry_invoice/core/OrdemCompraNota.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::entry_invoice;

namespace {

// The first is the head office's number, stored as CGC_MATRIZ on the two branch suppliers. The
// last is tied to none of them.
const QString kMatriz = QStringLiteral("11111111000111");
const QString kFilial = QStringLiteral("11111111000292");
const QString kOutraFilial = QStringLiteral("11111111000373");
const QString kOutro = QStringLiteral("99999999000199");

// Supplier 701 is a head office with the branches 702 and 703; 704 belongs to no group of theirs.
// Orders (year 2026): 1 "OC-1" of 701 issued 01/03 (its quotation names "30/60 DIAS"), 2 "OC-2" of 702
// issued 10/03 (its quotation row is 701's, so its instalments 28/56 count), 3 "OC-3" of 704, 4 "OC-4" of
// 703 issued 05/03. Category 1 applies the issue-date rule, category 2 does not.
class VinculoOrdemCompra : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        // Borrowed from banco, which owns the connection, so it is valid only while banco lives.
        c = banco.connection.get();
        const struct
        {
            int codigo;
            QString cgc, matriz;
        } fornecedores[] = {{701, kMatriz, {}}, {702, kFilial, kMatriz}, {703, kOutraFilial, kMatriz}, {704, kOutro, {}}};
        // An empty head office is stored as NULL, not as empty text. That is the case for 701,
        // which is itself the head office, and for 704.
        for (const auto &f : fornecedores)
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ) VALUES (:C, 'F', :G, :M)"),
                       {{QStringLiteral("C"), f.codigo}, {QStringLiteral("G"), f.cgc}, {QStringLiteral("M"), f.matriz.isEmpty() ? QVariant() : f.matriz}});
        const struct
        {
            int numero, fornecedor;
            const char *texto;
            QDate emissao;
        } ordens[] = {{1, 701, "OC-1", QDate(2026, 3, 1)}, {2, 702, "OC-2", QDate(2026, 3, 10)}, {3, 704, "OC-3", QDate(2026, 3, 1)},
                      {4, 703, "OC-4", QDate(2026, 3, 5)}};
        // The order number also serves as the process number, which is what ties an order to its
        // quotation. The commitment code is 300 plus the number, so order 2 gets 302 and a test
        // can tell which row was read.
        for (const auto &o : ordens)
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, "
                                      "CODIGO_FORNECEDOR, DATA_EMISSAO, CODIGO_EMPENHO, ANO_PROCESSO, NUMERO_PROCESSO) VALUES (2026, :N, :T, 1, :F, :D, :E, 2026, :N)"),
                       {{QStringLiteral("N"), o.numero}, {QStringLiteral("T"), QString::fromLatin1(o.texto)}, {QStringLiteral("F"), o.fornecedor},
                        {QStringLiteral("D"), o.emissao}, {QStringLiteral("E"), 300 + o.numero}});
        c->execute(QStringLiteral("INSERT INTO KORVA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO) VALUES (5, '30/60 DIAS')"));
        // Processes 1 and 2 each get a quotation whose only supplier row is 701's, with the same
        // payment condition. Order 2 belongs to 702 and so has no quotation row of its own
        // supplier.
        for (int n : {1, 2}) {
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.COTACAO_COMPRA (ID_COTACAO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO) VALUES (:N, 2026, :N)"),
                       {{QStringLiteral("N"), n}});
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.COTACAO_COMPRA_FORNECEDOR (ID_COTACAO_COMPRA_FORNECEDOR, ID_COTACAO_COMPRA, "
                                      "CODIGO_FORNECEDOR, ID_CONDICAO_PAGAMENTO_COMPRA) VALUES (:N, :N, 701, 5)"),
                       {{QStringLiteral("N"), n}});
        }
        // Only order 2 has instalments, at 28 and 56 days.
        for (auto [parcela, dias] : {std::pair{1, 28}, std::pair{2, 56}})
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.PARCELA_ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, PARCELA, DIAS) VALUES (2026, 2, :P, :D)"),
                       {{QStringLiteral("P"), parcela}, {QStringLiteral("D"), dias}});
        for (auto [categoria, regra] : {std::pair{1, 1}, std::pair{2, 0}})
            c->execute(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, VALIDAR_EMISSAO_ORDEM_COMPRA) "
                                      "VALUES (:C, 'C', :R)"),
                       {{QStringLiteral("C"), categoria}, {QStringLiteral("R"), regra}});
    }
    test::FreshDatabase banco;
    db::Connection *c = nullptr;
};

// Each case changes the invoice's supplier, category or date, or the number typed, and states
// which order is found and which refusal is given.
TEST_F(VinculoOrdemCompra, SupplierGroupAndIssueDate)
{
    const QString inexistente = QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !");
    const struct
    {
        // Printed when a check fails, since the cases share the same lines.
        const char *titulo;
        QString cgc, matriz;
        int categoria;
        // Matters only under category 1: OC-2, issued 10/03, is refused on an invoice of 05/03,
        // while OC-4, issued 05/03, is accepted on that same day.
        QDate emissao;
        QVariant numero;
        // A date refusal still returns the order, so that case expects 2 together with a text. An
        // order outside the supplier's group counts as not found and gives 0.
        int ordem; // 0: none taken
        QString recusa;
    } casos[] = {
        {"same supplier", kMatriz, {}, 2, QDate(2026, 3, 20), QStringLiteral("OC-1"), 1, {}},
        {"a branch of the partner", kMatriz, {}, 2, QDate(2026, 3, 20), QStringLiteral("OC-2"), 2, {}},
        {"blanks around the number", kMatriz, {}, 2, QDate(2026, 3, 20), QStringLiteral("  OC-1 "), 1, {}},
        {"head office of a branch invoice", kFilial, kMatriz, 2, QDate(2026, 3, 20), QStringLiteral("OC-1"), 1, {}},
        {"another branch, by the head office", kFilial, kMatriz, 2, QDate(2026, 3, 20), QStringLiteral("OC-4"), 4, {}},
        {"another branch, head office not on the invoice", kFilial, {}, 2, QDate(2026, 3, 20), QStringLiteral("OC-4"), 4, {}},
        {"other supplier", kMatriz, {}, 2, QDate(2026, 3, 20), QStringLiteral("OC-3"), 0, inexistente},
        {"group's order for an outsider", kOutro, {}, 2, QDate(2026, 3, 20), QStringLiteral("OC-1"), 0, inexistente},
        {"unknown number", kMatriz, {}, 2, QDate(2026, 3, 20), QStringLiteral("OC-9"), 0, inexistente},
        {"issued before the order", kMatriz, {}, 1, QDate(2026, 3, 5), QStringLiteral("OC-2"), 2,
         QStringLiteral("A emissão da ordem compra (10/03/2026) não pode ser maior que a emissão da nota (05/03/2026) !")},
        {"issued the same day", kFilial, {}, 1, QDate(2026, 3, 5), QStringLiteral("OC-4"), 4, {}},
        {"before the order, rule off", kMatriz, {}, 2, QDate(2026, 3, 5), QStringLiteral("OC-2"), 2, {}},
    };
    for (const auto &caso : casos) {
        NotaVinculoOrdem n;
        // The fixture links no order to invoice 10, so the limit of one order per invoice plays no
        // part in these cases.
        n.sequencial = 10;
        n.cgcFornecedor = caso.cgc;
        n.cgcMatriz = caso.matriz;
        n.dataEmissao = caso.emissao;
        n.sequencialCategoria = caso.categoria;
        const ResultadoVinculoOrdem r = verificaVinculoOrdemCompra(*c, n, caso.numero);
        EXPECT_EQ(r.recusa, caso.recusa) << caso.titulo;
        // In this table an abort and a refusal text come together. An empty number, tested further
        // down, aborts without a text.
        EXPECT_EQ(r.aborta, !caso.recusa.isEmpty()) << caso.titulo;
        EXPECT_EQ(r.ordem ? r.ordem->numero : 0, caso.ordem) << caso.titulo;
        // The refused numbers return no order, so its fields are read only when there is one.
        if (r.ordem) {
            EXPECT_EQ(r.ordem->ano, 2026) << caso.titulo;
            EXPECT_EQ(r.ordem->codigoEmpenho.toInt(), 300 + caso.ordem) << caso.titulo;
        }
    }
}

TEST_F(VinculoOrdemCompra, PaymentTermsComeFromTheOrdersOwnSupplierQuotation)
{
    NotaVinculoOrdem n;
    n.cgcFornecedor = kMatriz;
    // Category 2 has the date rule off, so the issue date can stay unset here.
    n.sequencialCategoria = 2;
    // Order 1 and its quotation row are both of 701, so the condition's description is used.
    EXPECT_EQ(verificaVinculoOrdemCompra(*c, n, QStringLiteral("OC-1")).ordem->prazoPagamento, QStringLiteral("30/60 DIAS"));
    // The quotation of order 2 names 701 and not 702, so its "30/60 DIAS" must not be taken. The
    // terms are built from the instalment days instead, 28 and 56 joined by a slash.
    EXPECT_EQ(verificaVinculoOrdemCompra(*c, n, QStringLiteral("OC-2")).ordem->prazoPagamento, QStringLiteral("28/56"));
}

TEST_F(VinculoOrdemCompra, OneOrderPerInvoiceAndEmptyNumber)
{
    NotaVinculoOrdem n;
    n.sequencial = 10;
    n.cgcFornecedor = kMatriz;
    n.sequencialCategoria = 2;
    // No number was given, so the link stops without any message to show.
    const ResultadoVinculoOrdem vazio = verificaVinculoOrdemCompra(*c, n, QVariant());
    EXPECT_TRUE(vazio.aborta);
    EXPECT_TRUE(vazio.recusa.isEmpty());
    // OC-2 passes while the invoice has no order yet, so the refusal further down can only come
    // from the row inserted next.
    EXPECT_FALSE(verificaVinculoOrdemCompra(*c, n, QStringLiteral("OC-2")).aborta);
    // Links invoice 10 to order 1, which makes OC-2 a second, different order for it.
    c->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
                              "NUMERO_ORDEM_COMPRA) VALUES (1, 10, 2026, 1)"));
    const ResultadoVinculoOrdem segunda = verificaVinculoOrdemCompra(*c, n, QStringLiteral("OC-2"));
    EXPECT_TRUE(segunda.aborta);
    // Only the start of the message is compared, so the rest of its wording can change without
    // breaking the test.
    EXPECT_TRUE(segunda.recusa.startsWith(QStringLiteral("Operação não permitida! Está configurado nos Parâmetros Nota Entrada")));
    // With several orders allowed, the same invoice and number pass despite the existing link.
    n.permiteVariasOrdens = true;
    EXPECT_FALSE(verificaVinculoOrdemCompra(*c, n, QStringLiteral("OC-2")).aborta);
    // Another invoice's link does not count.
    n.permiteVariasOrdens = false;
    n.sequencial = 11;
    EXPECT_FALSE(verificaVinculoOrdemCompra(*c, n, QStringLiteral("OC-2")).aborta);
}

} // namespace
