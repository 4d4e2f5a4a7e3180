#include "edoc_manager/windows/RelatorioConferenciaNFe.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Three NF-e in the views: 101 (number 8101, key made, two items, a bill with three instalments of which one
// is zero), 102 (number 8102, no key yet, 45 items: its items go on over a second page) and 103, which is not
// in key list 5.
class RelatorioConferenciaNFeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        c = db.connection.get();
        for (int id : {101, 102, 103})
            c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, FORMA_EMISSAO) VALUES (:ID, 1, :CHAVE, 1)"),
                       {{QStringLiteral("ID"), id},
                        {QStringLiteral("CHAVE"), id == 101 ? QVariant(QStringLiteral("35261212345678000195550010000081011000081018")) : QVariant()}});
        for (int id : {101, 102, 103})
            c->execute(QStringLiteral("INSERT INTO KORVA_NFE.NFE2_VENDA (ID_NOTA, CODIGO_EMPRESA, NATUREZA_OPERACAO, MODELO_DOCUMENTO, "
                                      "SERIE, NUMERO_NOTA, DATA_EMISSAOH, TIPO_DOCUMENTO, EMIT_DOCUMENTO, EMIT_NOME, EMIT_IE, "
                                      "EMIT_LOGRADOURO, EMIT_NUMERO, EMIT_BAIRRO, EMIT_XMUN, EMIT_UF, EMIT_CEP, DEST_DOCUMENTO, DEST_NOME, "
                                      "DEST_IE, DEST_LOGRADOURO, DEST_NUMERO, DEST_BAIRRO, DEST_XMUN, DEST_UF, DEST_CEP, VALOR_BASE_ICMS, "
                                      "VALOR_ICMS, VALOR_PRODUTOS, VALOR_NOTA, MODALIDADE_FRETE, INF_CPL) VALUES (:ID, 1, "
                                      "'VENDA DE PRODUCAO', '55', '1', :NUMERO, '2026-12-14T09:30:00-03:00', 1, '12345678000195', "
                                      "'FRIGORIFICO KORVA LTDA', '123456789110', 'RODOVIA SP-425', '1000', 'DISTRITO INDUSTRIAL', "
                                      "'SAO JOSE DO RIO PRETO', 'SP', '15090000', '44555666000177', 'SUPERMERCADO NORTE LTDA', '9012345678', "
                                      "'RUA SERGIPE', '455', 'CENTRO', 'LONDRINA', 'PR', '86010000', '1150.00', '138.00', '1150.00', "
                                      "'1150.00', '0', 'Entrega agendada')"),
                       {{QStringLiteral("ID"), id}, {QStringLiteral("NUMERO"), QString::number(8000 + id)}});
        item(1, 101, 1, QStringLiteral("CONTRAFILE BOVINO"));
        item(2, 101, 2, QStringLiteral("PICANHA BOVINA"));
        for (int n = 1; n <= 45; ++n)
            item(100 + n, 102, n, QStringLiteral("CORTE %1").arg(n));
        item(300, 103, 1, QStringLiteral("NAO SAI"));
        for (const char *sql : {"INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NFAT, VORIG, VLIQ, NDUP, DVENC, VDUP) "
                                "VALUES (101, '8101', '1150.00', '1150.00', '002', '2027-02-12', '550.00')",
                                "INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NFAT, VORIG, VLIQ, NDUP, DVENC, VDUP) "
                                "VALUES (101, '8101', '1150.00', '1150.00', '001', '2027-01-13', '600.00')",
                                "INSERT INTO KORVA_NFE.VW_FATURA2 (ID_NOTA_FISCAL, NFAT, VORIG, VLIQ, NDUP, DVENC, VDUP) "
                                "VALUES (101, '8101', '1150.00', '1150.00', '003', '2027-03-14', '0.00')",
                                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 102)",
                                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (5, 101)",
                                "INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 103)"})
            c->execute(QString::fromUtf8(sql));
    }

    void item(int id, int nota, int numero, const QString &descricao)
    {
        c->execute(QStringLiteral("INSERT INTO KORVA_NFE.VW_ITEM_NFE2 (ID_ITEM_NOTA, ID_NOTA, NUMERO_ITEM, CODIGO_PRODUTO, DESCRICAO, NCM, "
                                  "CFOP, UNIDADE, QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, ORIGEM_ICMS, TAG_ICMS, VALOR_BASE_ICMS, "
                                  "ALIQ_ICMS, VALOR_ICMS) VALUES (:ID, :NOTA, :N, :COD, :DESC, '02013000', '5101', 'KG', '10.0000', "
                                  "'57.5000000000', '575.00', '0', '00', '575.00', '12.00', '69.00')"),
                   {{QStringLiteral("ID"), id},
                    {QStringLiteral("NOTA"), nota},
                    {QStringLiteral("N"), numero},
                    {QStringLiteral("COD"), QStringLiteral("MAT-%1").arg(id)},
                    {QStringLiteral("DESC"), descricao}});
    }

    test::FreshDatabase db;
    db::Connection *c = nullptr;
};

TEST_F(RelatorioConferenciaNFeTest, TheInvoicesOfTheListWithTheirItemsAndInstalmentsAboveZero)
{
    const auto notas = notasConferenciaNFe(*c);
    ASSERT_EQ(notas.size(), 2u);
    EXPECT_EQ(notas[0].nNF, QStringLiteral("8101"));
    EXPECT_EQ(notas[0].chave, QStringLiteral("35261212345678000195550010000081011000081018"));
    EXPECT_EQ(notas[0].destNome, QStringLiteral("SUPERMERCADO NORTE LTDA"));
    EXPECT_EQ(notas[0].destEndereco.xMun, QStringLiteral("LONDRINA"));
    ASSERT_EQ(notas[0].itens.size(), 2u);
    EXPECT_EQ(notas[0].itens[1].xProd, QStringLiteral("PICANHA BOVINA"));
    EXPECT_EQ(notas[0].itens[1].uCom, QStringLiteral("KG")) << "the unit when there is no commercial one";
    // The report reads the instalments of the view, not its bill.
    EXPECT_TRUE(notas[0].nFat.isEmpty());
    ASSERT_EQ(notas[0].duplicatas.size(), 2u);
    EXPECT_EQ(notas[0].duplicatas[0].nDup, QStringLiteral("001"));
    EXPECT_EQ(notas[0].duplicatas[0].dVenc, QStringLiteral("2027-01-13"));
    EXPECT_EQ(notas[0].duplicatas[0].vDup, QStringLiteral("600.00"));
    EXPECT_EQ(notas[0].duplicatas[1].nDup, QStringLiteral("002"));
    EXPECT_EQ(notas[1].nNF, QStringLiteral("8102"));
    EXPECT_TRUE(notas[1].chave.isEmpty());
    EXPECT_EQ(notas[1].itens.size(), 45u);
    EXPECT_TRUE(notas[1].duplicatas.empty());
    EXPECT_TRUE(notasConferenciaNFe(*c, 7).empty());
}

// The report read back: each page carries the stamp; the invoice without a key prints without a bar code;
// the second invoice's items go on over its second page; the cancelled stamp replaces the conference one.
TEST_F(RelatorioConferenciaNFeTest, ThePdfReadBackWithTheStampOnEveryPage)
{
    RelatorioConferenciaNFe relatorio;
    EXPECT_EQ(relatorio.ppImage2Tag(), 0);
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("conferencia.pdf"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(relatorio.pdf(*c));
    }
    EXPECT_EQ(relatorio.ppImage2Tag(), 1) << "the logo is tried once, and its absence is no error";
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext missing";
    const QStringList paginas = reporttest::pdfPages(arquivo);
    ASSERT_EQ(paginas.size(), 3);
    for (const QString &p : paginas) {
        EXPECT_TRUE(p.contains(QStringLiteral("Documento"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("Conferência")));
    }
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Nº 000.008.101")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Venc. 13/01/2027")));
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("Venc. 12/02/2027")));
    EXPECT_FALSE(paginas[0].contains(QStringLiteral("14/03/2027"))) << "an instalment of no value is not printed";
    EXPECT_TRUE(paginas[0].contains(QStringLiteral("PICANHA BOVINA")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("Nº 000.008.102")));
    EXPECT_TRUE(paginas[1].contains(QStringLiteral("FOLHA 1/2")));
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("FOLHA 2/2")));
    EXPECT_TRUE(paginas[2].contains(QStringLiteral("CORTE 45")));
    EXPECT_FALSE(paginas.join(QLatin1Char('\n')).contains(QStringLiteral("NAO SAI")));
    EXPECT_TRUE(QFileInfo::exists(reporttest::renderFirstPage(arquivo, QStringLiteral("conferencia-nfe-p1"))));

    relatorio.carimboCancelado();
    const fiscalprint::FolhaDocumento cancelado = relatorio.prepara(*c);
    const QStringList textos = cancelado.textos(0);
    EXPECT_TRUE(textos.contains(QStringLiteral("Cancelado")));
    EXPECT_FALSE(textos.contains(QStringLiteral("Conferência")));
    EXPECT_FALSE(textos.contains(QStringLiteral("CANCELADA"))) << "the stamp, not the authorised document's mark";

    c->execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 5"));
    EXPECT_EQ(relatorio.prepara(*c).paginas(), 0);
    EXPECT_THROW(relatorio.pdf(*c), fiscal::DocumentoAuxiliarError);
}

} // namespace
