#include "edoc_manager/windows/RelatorioConferenciaNFSe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "tests/edoc_manager/NFSeTeste.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Three service invoices of the plant in its town TABRENZ: 201 (number 4201, instalments of 925.10 on 14/01 and
// 13/02/2027 and one of no value on 15/03/2027), 202 (number 4202, no instalment, 40 services more than the two
// of every invoice: they go on over a second page) and 203, which is not in key list 5.
class RelatorioConferenciaNFSeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        test::empresaNFSe(*c, QStringLiteral("TABRENZ"));
        test::notaServico(*c, 201, 4201);
        test::notaServico(*c, 202, 4202);
        test::notaServico(*c, 203, 4203);
        for (int n = 1; n <= 40; ++n)
            test::insere(*c, QStringLiteral("KORVA_MAT.ITEM_NOTA_SERVICO"),
                         {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 5000 + n}, {"SEQUENCIAL_NOTA_SAIDA", 1202}, {"QUANTIDADE", 1},
                          {"DESCRICAO", QStringLiteral("SERVICO %1").arg(n)}, {"VALOR_UNITARIO", 1}, {"VALOR_TOTAL", 1}, {"ALIQUOTA_ISSQN", 2}});
        for (const char *sql : {"INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (201, '002', '2027-02-13', '925.10')",
                                "INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (201, '001', '2027-01-14', '925.10')",
                                "INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) VALUES (201, '003', '2027-03-15', '0.00')",
                                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 202)",
                                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 201)",
                                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 203)"})
            c->execute(QString::fromUtf8(sql));
    }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
};

TEST_F(RelatorioConferenciaNFSeTest, TheInvoicesOfTheListWithTheirServicesAndInstalmentsAboveZero)
{
    const auto notas = notasConferenciaNFSe(*c);
    ASSERT_EQ(notas.size(), 2u);
    const NFSeConferencia &n = notas[0];
    EXPECT_EQ(n.numero, QStringLiteral("4201"));
    EXPECT_EQ(n.serie, QStringLiteral("1"));
    EXPECT_EQ(n.emissao, QStringLiteral("14/12/2026"));
    EXPECT_EQ(n.valorTotal, QStringLiteral("1.850,20"));
    EXPECT_EQ(n.prestadorNome, QStringLiteral("FRIGORIFICO BOA CARNE LTDA"));
    EXPECT_EQ(n.prestadorInscricao, QStringLiteral("7788990"));
    EXPECT_EQ(n.prestadorCidade, QStringLiteral("TABRENZ/SP"));
    EXPECT_EQ(n.tomadorNome, QStringLiteral("MERCADO CENTRAL LTDA"));
    EXPECT_EQ(n.tomadorDocumento, QStringLiteral("98765432000198"));
    EXPECT_EQ(n.tomadorEndereco, QStringLiteral("AVENIDA PAULISTA, 1000 - BELA VISTA"));
    EXPECT_EQ(n.tomadorCidade, QStringLiteral("SAO PAULO/SP"));
    EXPECT_EQ(n.tomadorInscricao, QStringLiteral("123456"));
    EXPECT_EQ(n.observacoes, QStringLiteral("SERVICO DE ABATE SOB CONTRATO"));
    ASSERT_EQ(n.parcelas.size(), 2u) << "the instalment of no value is left out";
    EXPECT_EQ(n.parcelas[0].numero, QStringLiteral("001"));
    EXPECT_EQ(n.parcelas[0].vencimento, QStringLiteral("14/01/2027"));
    EXPECT_EQ(n.parcelas[0].valor, QStringLiteral("925,10"));
    EXPECT_EQ(n.parcelas[1].vencimento, QStringLiteral("13/02/2027"));
    ASSERT_EQ(n.servicos.size(), 2u);
    EXPECT_EQ(n.servicos[0].descricao, QStringLiteral("ABATE DE BOVINOS")) << "in the order of the items";
    EXPECT_EQ(n.servicos[0].quantidade, QStringLiteral("10,0000"));
    EXPECT_EQ(n.servicos[0].unitario, QStringLiteral("150,0000"));
    EXPECT_EQ(n.servicos[0].aliquota, QStringLiteral("2,00"));
    EXPECT_EQ(n.servicos[0].total, QStringLiteral("1.500,00"));
    EXPECT_EQ(n.servicos[1].total, QStringLiteral("350,20"));
    EXPECT_EQ(notas[1].numero, QStringLiteral("4202"));
    EXPECT_TRUE(notas[1].parcelas.empty());
    EXPECT_EQ(notas[1].servicos.size(), 42u);
    EXPECT_TRUE(notasConferenciaNFSe(*c, 7).empty());
}

// The pages: the stamp on each; the second invoice's services go on over its second page; the logo is tried on
// the first preparation only; no invoice in the list, no page and no PDF.
TEST_F(RelatorioConferenciaNFSeTest, EachInvoiceOnItsPagesWithTheStamp)
{
    RelatorioConferenciaNFSe relatorio;
    EXPECT_EQ(relatorio.ppImage5Tag(), 0);
    const fiscalprint::FolhaDocumento folha = relatorio.prepara(*c);
    EXPECT_EQ(relatorio.ppImage5Tag(), 1) << "the logo is tried once, and its absence is no error";
    ASSERT_EQ(folha.paginas(), 3);
    for (int p = 0; p < 3; ++p)
        EXPECT_TRUE(folha.textos(p).contains(QString::fromUtf8("Conferência"))) << p;
    const QString p1 = folha.textos(0).join(QLatin1Char('\n'));
    EXPECT_TRUE(folha.textos(0).contains(QString::fromUtf8("Nº 4201 Série 1"))) << p1.toStdString();
    EXPECT_TRUE(folha.textos(0).contains(QString::fromUtf8("Nº 001 Venc. 14/01/2027 R$ 925,10")));
    EXPECT_TRUE(folha.textos(0).contains(QString::fromUtf8("Nº 002 Venc. 13/02/2027 R$ 925,10")));
    EXPECT_TRUE(folha.textos(0).contains(QStringLiteral("TABRENZ/SP")));
    EXPECT_FALSE(p1.contains(QStringLiteral("15/03/2027")));
    EXPECT_TRUE(p1.contains(QStringLiteral("DESOSSA")));
    EXPECT_TRUE(p1.contains(QStringLiteral("R$ 1.850,20")));
    EXPECT_TRUE(folha.textos(1).contains(QStringLiteral("FOLHA 1/2")));
    EXPECT_TRUE(folha.textos(2).contains(QStringLiteral("FOLHA 2/2")));
    EXPECT_TRUE(folha.textos(2).contains(QStringLiteral("SERVICO 40")));
    for (int p = 0; p < 3; ++p)
        EXPECT_FALSE(folha.textos(p).join(QLatin1Char('\n')).contains(QStringLiteral("4203"))) << p;

    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("conferencia-nfse.pdf"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(relatorio.pdf(*c));
    }
    if (reporttest::havePdfToText()) {
        const QStringList paginas = reporttest::pdfPages(arquivo);
        ASSERT_EQ(paginas.size(), 3);
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("MERCADO CENTRAL LTDA")));
    }

    c->execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5"));
    EXPECT_EQ(relatorio.prepara(*c).paginas(), 0);
    EXPECT_THROW(relatorio.pdf(*c), fiscal::DocumentoAuxiliarError);
}

} // namespace
