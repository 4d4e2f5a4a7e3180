// The fuel orders of the trips of the selected CT-e: which orders (not cancelled, not in an entry invoice,
// not of a manual CT-e's trip), their composed lines, the trip's first driver, the warning without orders,
// and the half-A4 report read back from its PDF with the dividing line on the first and third order.
#include "edoc_manager/windows/DadosAbastecimentoViagem.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/windows/RelatorioAbastecimentoViagem.h"
#include "platform/db/Connection.h"
#include "tests/edoc_manager/FolhaLidaTeste.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Trip 5 (issuer 61, vehicle 501 on diesel, drivers' rows 7 and 3: employee 3 is the first) with the CT-e
// 201 of a category that is not manual; trip 6 with the manual CT-e 202. Orders of trip 5: 12 (350 litres),
// 7 (a full tank), 31 (120.5 litres), 40 cancelled, 41 already in an entry invoice; order 42 of trip 6.
class AbastecimentoViagemTest : public ::testing::Test
{
protected:
    // Runs before each test on a database of its own. The driver rows go in as 7 and then 3, so
    // the expected first driver, employee 3, follows the lower row id and not the order of
    // insertion. Trips 5 and 6 share the issuer and the vehicle, which leaves the CT-e category as
    // what tells them apart.
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        for (const char *sql :
             {"INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, RG_INSCRICAO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE) "
              "VALUES (61, 'FRIGORIFICO KORVA LTDA', '11222333000181', '254123456', 'RUA DAS INDUSTRIAS', '500', 'DISTRITO INDUSTRIAL', 'JOINVILLE', 'SC', '4734001000')",
              "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (63, 'GERENTE DE FROTA', '22233344405')",
              "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (81, 'CARLOS PRIMEIRO', '12345678909')",
              "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (82, 'BRUNO SEGUNDO', '98765432100')",
              "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (3, 'CARLOS PRIMEIRO', 81)",
              "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (4, 'BRUNO SEGUNDO', 82)",
              "INSERT INTO KORVA_FIS.CTE_VIAGEM_MOTORISTA (ID_CTE_VIAGEM_MOTORISTA, ID_CTE_VIAGEM, CODIGO_FUNCIONARIO) VALUES (7, 5, 4)",
              "INSERT INTO KORVA_FIS.CTE_VIAGEM_MOTORISTA (ID_CTE_VIAGEM_MOTORISTA, ID_CTE_VIAGEM, CODIGO_FUNCIONARIO) VALUES (3, 5, 3)",
              "INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME) VALUES (1, 'DIESEL', 'OLEO DIESEL S10')",
              "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, CODIGO_MATERIAL_COMBUSTIVEL) VALUES (501, 'ABC1D23', 'DIESEL')",
              "INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CIDADE, UF) VALUES (300, 'POSTO DA SERRA LTDA', 'SAO BENTO DO SUL', 'SC')",
              "INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_ENTIDADE_EMITENTE, CODIGO_VEICULO) VALUES (5, 61, 501)",
              "INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_ENTIDADE_EMITENTE, CODIGO_VEICULO) VALUES (6, 61, 501)",
              "INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DOCUMENTO_MANUAL) VALUES (1, 0)",
              "INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DOCUMENTO_MANUAL) VALUES (2, 1)",
              "INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, NUMERO_DOCUMENTO, ID_CATEGORIA_CTE) VALUES (201, 'A', '301', 1)",
              "INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, NUMERO_DOCUMENTO, ID_CATEGORIA_CTE) VALUES (202, 'A', '302', 2)",
              "INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (1, 5, 201)",
              "INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (2, 6, 202)"})
            c->execute(QString::fromUtf8(sql));
        // The codes go in as 12, 7, 31, while the test expects 7, 12, 31, so a result left in
        // insertion order would fail.
        ordem(1, 5, 12, 0, 350, "NULL", "NULL");
        ordem(2, 5, 7, 1, 0, "NULL", "NULL");
        ordem(3, 5, 31, 0, 120.5, "NULL", "NULL");
        // Orders 40 and 41 each break one single rule, the cancelling user and the entry invoice,
        // so each filter is tested by itself.
        ordem(4, 5, 40, 0, 100, "'ADMIN'", "NULL");
        ordem(5, 5, 41, 0, 100, "NULL", "77");
        ordem(6, 6, 42, 0, 100, "NULL", "NULL");
    }
    // Inserts one fuel order with supplier 300 and manager 63. The last two arguments are pieces
    // of SQL and not values: pass "NULL" for none, and put quotes inside the string for a text, as
    // in "'ADMIN'".
    void ordem(int id, int viagem, int codigo, int completar, double quantidade, const char *usuarioCancelamento, const char *nota)
    {
        // The two SQL pieces are filled in by one arg call, which replaces %1 and %2 together; the
        // plain values stay bound parameters.
        c->execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, CODIGO_ORDEM_ABASTECIMENTO, "
                                  "CODIGO_FORNECEDOR, COMPLETAR_TANQUE, QUANTIDADE, ID_ENTIDADE_GERENTE, USUARIO_CANCELAMENTO, SEQUENCIAL_NOTA_ENTRADA) "
                                  "VALUES (:ID, :V, :C, 300, :T, :Q, 63, %1, %2)")
                       .arg(QString::fromLatin1(usuarioCancelamento), QString::fromLatin1(nota)),
                   db::Params{{QStringLiteral("ID"), id}, {QStringLiteral("V"), viagem}, {QStringLiteral("C"), codigo}, {QStringLiteral("T"), completar},
                              {QStringLiteral("Q"), quantidade}});
    }

    test::FreshDatabase db;
    // Does not own the connection: it points into db and is valid as long as db holds it.
    db::Connection *c = nullptr;
};

TEST_F(AbastecimentoViagemTest, TheOrdersOfTheSelectedTripsWithTheirLines)
{
    // The selection is stored in the database, which is why the functions below receive the
    // connection and no list of CT-e.
    GravaSelecao(*c, 1, {201, 202});
    RelatorioAbastecimentoViagem relatorio;
    std::vector<fiscalprint::FolhaDocumento> saidas;
    // A warning here is a failure, as there are orders to print. The false given to the call must
    // reach the output callback unchanged as its imprimir argument.
    imprimeAbastecimentoViagem(
        *c, relatorio, false, [](const QString &t) { ADD_FAILURE() << t.toStdString(); },
        [&](const fiscalprint::FolhaDocumento &f, bool imprimir) {
            EXPECT_FALSE(imprimir);
            saidas.push_back(f);
        });
    const std::vector<OrdemAbastecimento> ordens = ordensAbastecimento(*c);
    // Three of the six orders remain: 40 and 41 fall to their own marks and 42 to the manual CT-e
    // of trip 6.
    ASSERT_EQ(ordens.size(), 3u);
    // Order 7 has quantity 0 with the full-tank mark, so a sentence replaces the litres. The value
    // 350 prints without decimals and 120.5 with a decimal comma. The last column goes 1, 0, 1
    // down the list, matching the pages that carry the dividing line.
    const struct
    {
        qint64 codigo;
        const char *quantidade;
        int parImpar;
    } esperadas[] = {{7, "COMPLETAR O TANQUE", 1}, {12, "350 LITROS", 0}, {31, "120,5 LITROS", 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ordens[i].codigoOrdemAbastecimento, esperadas[i].codigo);
        EXPECT_EQ(ordens[i].quantidade, QString::fromUtf8(esperadas[i].quantidade));
        EXPECT_EQ(ordens[i].pagParImpar, esperadas[i].parImpar);
    }
    const OrdemAbastecimento &o = ordens[0];
    EXPECT_EQ(o.cnpjInscricaoEmitente, QStringLiteral("CNPJ: 11.222.333/0001-81 Insc. Estadual: 254123456"));
    EXPECT_EQ(o.enderecoEmitente, QStringLiteral("RUA DAS INDUSTRIAS, 500, DISTRITO INDUSTRIAL, JOINVILLE - SC."));
    EXPECT_EQ(o.foneEmitente, QStringLiteral("Fone: 4734001000"));
    EXPECT_EQ(o.cidadeUfFornecedor, QStringLiteral("SAO BENTO DO SUL - SC"));
    EXPECT_EQ(o.descricaoCombustivel, QStringLiteral("OLEO DIESEL S10"));
    EXPECT_EQ(o.nomeGerente, QStringLiteral("GERENTE DE FROTA"));
    // Employee 4 was inserted first but has row 7; employee 3 has row 3 and is the one printed.
    EXPECT_EQ(o.descNomeMotorista, QStringLiteral("Motorista: CARLOS PRIMEIRO"));
    EXPECT_EQ(o.descCpfMotorista, QStringLiteral("CPF: 123.456.789-09"));
    // A missing street number disappears together with its comma, leaving "RUA A, CENTRO" and no
    // empty place between them.
    EXPECT_EQ(enderecoEmitenteAbastecimento(QStringLiteral("RUA A"), QString(), QStringLiteral("CENTRO"), QStringLiteral("LAGES"), QStringLiteral("SC")),
              QStringLiteral("RUA A, CENTRO, LAGES - SC."));

    // One half-A4 page per order; the dotted line across the bottom of the first and the third only.
    ASSERT_EQ(saidas.size(), 1u);
    // All orders come in one document, so the output callback runs once and not once per order.
    const fiscalprint::FolhaDocumento &f = saidas[0];
    ASSERT_EQ(f.paginas(), 3);
    // Half the height of an A4 sheet: 297 / 2 = 148.5 mm.
    EXPECT_DOUBLE_EQ(f.tamanho().height(), 148.5);
    for (int p = 0; p < 3; ++p) {
        int tracos = 0;
        // Counts the line operations whose top is within 0.01 of 141.55. Only whether there are
        // some matters, because a dotted line may be drawn in several pieces; page index 1, the
        // second order, must have none.
        for (const reports::DrawOp &op : f.pagina(p).ops)
            tracos += op.kind == reports::DrawOp::Line && std::abs(op.rect.top() - 141.55) < 0.01 ? 1 : 0;
        EXPECT_EQ(tracos > 0, p != 1) << p;
    }
    // The order number is filled with zeros to five digits: 7 becomes 00007.
    EXPECT_TRUE(f.textos(0).contains(QStringLiteral("Nº 00007")));
    EXPECT_EQ(relatorio.logotipoTag(), 1);

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("abastecimento.pdf"));
    ASSERT_TRUE(test::gravaPdf(arquivo, f.pdf()));
    // Without the tool the test ends here as skipped. The checks on the data and the drawn pages
    // have already run; the ones on the PDF's text and image are left out.
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    const QStringList paginas = reporttest::pdfPages(arquivo);
    ASSERT_EQ(paginas.size(), 3);
    for (const char *t : {"ORDEM DE ABASTECIMENTO", "POSTO DA SERRA LTDA", "COMPLETAR O TANQUE", "ABC1D23", "OLEO DIESEL S10", "Motorista: CARLOS PRIMEIRO"})
        EXPECT_TRUE(paginas[0].contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("120,5 LITROS")));
    const QImage imagem(reporttest::renderFirstPage(arquivo, QStringLiteral("abastecimento-p1")));
    ASSERT_FALSE(imagem.isNull());
    // A coarse check that the first page rendered with something on it; it does not compare the
    // picture itself.
    EXPECT_GT(test::pixelsEscuros(imagem), 200);
}

TEST_F(AbastecimentoViagemTest, NothingToPrintIsWarned)
{
    // The manual CT-e's trip only; then a trip whose orders are all cancelled or invoiced.
    for (const QList<qint64> &selecao : {QList<qint64>{202}, QList<qint64>{}}) {
        // The empty list marks the second round. Deleting 7, 12 and 31 leaves trip 5 with just the
        // cancelled order 40 and the invoiced order 41, and the selection then becomes CT-e 201.
        // The rounds must keep this order, as the deletion is not undone.
        if (selecao.isEmpty())
            c->execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VIAGEM_ABASTECIMENTO WHERE CODIGO_ORDEM_ABASTECIMENTO IN (7, 12, 31)"));
        GravaSelecao(*c, 1, selecao.isEmpty() ? QList<qint64>{201} : selecao);
        QStringList avisos;
        int saidas = 0;
        RelatorioAbastecimentoViagem relatorio;
        imprimeAbastecimentoViagem(
            *c, relatorio, true, [&](const QString &t) { avisos << t; }, [&](const fiscalprint::FolhaDocumento &, bool) { ++saidas; });
        // The whole list is compared, so a second warning or a different text fails too. The
        // output callback must not run at all: an empty document would count as a failure.
        EXPECT_EQ(avisos, QStringList{QStringLiteral("Não foi Encontrado Dados para a Impressão!")});
        EXPECT_EQ(saidas, 0);
    }
}

} // namespace
