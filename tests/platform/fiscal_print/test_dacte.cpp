// The DACTE of a road CT-e 4.00 carrying several NF-e, read from the outside: the key's bar code decoded from
// the rendered page, the parties, the NF-e keys, the freight and the ICMS in the PDF's text; the documents
// spread over continuation pages; the taker of its own and the ICMS of another state.
#include "platform/fiscal_print/Dacte.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/platform/fiscal_print/TransporteFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace korva;
using namespace korva::fiscalprint;
using korva::test::ChaveCte;
using korva::test::cteProc;

namespace {

// The CT-e with its documents carried replaced by `n` NF-e whose keys differ in the number (9 digits from 1).
QByteArray comNotas(int n)
{
    QByteArray notas;
    for (int i = 1; i <= n; ++i)
        notas += "<infNFe><chave>4126036098741200019955001" + QByteArray::number(i).rightJustified(9, '0') + "1100000019</chave></infNFe>";
    QByteArray xml = cteProc();
    const qsizetype de = xml.indexOf("<infDoc>") + 8;
    const qsizetype ate = xml.indexOf("</infDoc>");
    return xml.replace(de, ate - de, notas);
}


// A CT-e with four NF-e: what a reader of the PDF finds, worked out from the fixture by hand.
TEST(Dacte, SeveralNFeReadFromThePdf)
{
    QString falta;
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " is not installed";
    const test::PdfExterno pdf(geraDacte(cteProc(), {}));
    EXPECT_EQ(pdf.paginas(), 1);
    EXPECT_NEAR(pdf.tamanhoMm().width(), 210, 0.5);
    EXPECT_NEAR(pdf.tamanhoMm().height(), 297, 0.5);
    EXPECT_TRUE(pdf.simbolos(1, 300).contains(QStringLiteral("CODE-128:") + ChaveCte)) << pdf.simbolos(1, 300).join(QLatin1Char('|')).toStdString();

    const QString texto = pdf.texto();
    const QStringList esperados = {
        // issuer, numbers, key and protocol
        QStringLiteral("TRANSPORTADORA VALE DO IGUACU LTDA"), QStringLiteral("CNPJ: 08.765.432/0001-55"), QStringLiteral("4126 0308 7654 3200 0155 5700 1000 0012 3411 0000 1239"),
        QStringLiteral("141260000123456 - 10/03/2026 08:31:12"), QStringLiteral("10/03/2026 08:30:00"), QStringLiteral("Nº 1234 SÉRIE 1"),
        QStringLiteral("6353 - PRESTACAO DE SERVICO DE TRANSPORTE"), QStringLiteral("CASCAVEL - PR"), QStringLiteral("CAMPO GRANDE - MS"),
        QStringLiteral("RODOVIÁRIO"), QStringLiteral("DESTINATÁRIO"),
        // the parties
        QStringLiteral("FRIGORIFICO SERRA ALTA S.A."), QStringLiteral("60.987.412/0001-99"), QStringLiteral("ARMAZEM FRIO OESTE LTDA"),
        QStringLiteral("CENTRO DE DISTRIBUICAO PANTANAL LTDA"), QStringLiteral("SUPERMERCADOS PANTANAL DO SUL S.A."), QStringLiteral("45.612.378/0001-84"),
        // cargo, freight, ICMS
        QStringLiteral("CARNE BOVINA CONGELADA"), QStringLiteral("248.731,45"), QStringLiteral("24.500,0000"), QStringLiteral("980,0000"),
        QStringLiteral("FRETE PESO"), QStringLiteral("4.200,00"), QStringLiteral("PEDAGIO"), QStringLiteral("390,00"), QStringLiteral("GRIS"), QStringLiteral("260,00"),
        QStringLiteral("4.850,00"), QStringLiteral("00 - TRIBUTAÇÃO NORMAL DO ICMS"), QStringLiteral("12,00"), QStringLiteral("582,00"),
        // the NF-e carried, with their series and numbers
        QStringLiteral("4126 0360 9874 1200 0199 5500 1000 0902 1511 0000 0019"), QStringLiteral("4126 0360 9874 1200 0199 5500 1000 0902 1611 0000 0024"),
        QStringLiteral("4126 0360 9874 1200 0199 5500 1000 0902 1711 0000 0030"), QStringLiteral("4126 0360 9874 1200 0199 5500 1000 0902 1811 0000 0045"),
        QStringLiteral("1/90215"), QStringLiteral("1/90218"),
        // observations and the road modal
        QStringLiteral("CARGA REFRIGERADA A -18 GRAUS. ENTREGA AGENDADA."), QStringLiteral("Pedido: PC-2026-0042"), QStringLiteral("04512378"),
    };
    for (const QString &e : esperados)
        EXPECT_TRUE(texto.contains(e)) << e.toStdString();
    // The destination is the taker: its name prints in its own box and in the taker's.
    EXPECT_EQ(int(texto.count(QStringLiteral("SUPERMERCADOS PANTANAL DO SUL S.A."))), 2);
    EXPECT_EQ(int(texto.count(QStringLiteral("NF-E"))), 4);
}

// 150 NF-e: 20 on the first page (10 rows of two), 128 on the second (64 rows of two), the last 2 on a third;
// every page repeats the issuer and the key and counts its sheet.
TEST(Dacte, DocumentsCarriedContinueOnFurtherPages)
{
    const FolhaDocumento f = desenhaDacte(leDacte(comNotas(150)), {});
    ASSERT_EQ(f.paginas(), 3);
    const int esperado[] = {20, 128, 2};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList textos = f.textos(p);
        EXPECT_EQ(textos.filter(QRegularExpression(QStringLiteral("^4126 0360 9874 1200 0199 5500 1"))).size(), esperado[p]);
        EXPECT_TRUE(textos.contains(QStringLiteral("%1/3").arg(p + 1)));
        EXPECT_TRUE(textos.contains(QStringLiteral("4126 0308 7654 3200 0155 5700 1000 0012 3411 0000 1239")));
        EXPECT_TRUE(textos.contains(QStringLiteral("TRANSPORTADORA VALE DO IGUACU LTDA")));
    }
    // The first of the second page is the 21st NF-e, the last of the third the 150th.
    EXPECT_TRUE(f.textos(1).contains(QStringLiteral("1/21")));
    EXPECT_FALSE(f.textos(0).contains(QStringLiteral("1/21")));
    EXPECT_TRUE(f.textos(2).contains(QStringLiteral("1/150")));
    // Twenty fit on one page.
    EXPECT_EQ(desenhaDacte(leDacte(comNotas(20)), {}).paginas(), 1);
    EXPECT_EQ(desenhaDacte(leDacte(comNotas(21)), {}).paginas(), 2);
}

// The taker's own party (toma4) and the ICMS of a taker's state other than the origin's.
TEST(Dacte, TakerOfItsOwnAndIcmsOfAnotherState)
{
    QByteArray xml = cteProc();
    xml.replace("<toma3>\n          <toma>3</toma>\n        </toma3>",
                "<toma4><toma>4</toma><CNPJ>11222333000181</CNPJ><IE>123456789</IE><xNome>COOPERATIVA CENTRO OESTE</xNome>"
                "<enderToma><xLgr>RUA A</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>5003702</cMun><xMun>DOURADOS</xMun><UF>MS</UF></enderToma></toma4>");
    xml.replace("<ICMS00>\n            <CST>00</CST>\n            <vBC>4850.00</vBC>\n            <pICMS>12.00</pICMS>\n            <vICMS>582.00</vICMS>\n          </ICMS00>",
                "<ICMSOutraUF><CST>90</CST><pRedBCOutraUF>10.00</pRedBCOutraUF><vBCOutraUF>4365.00</vBCOutraUF><pICMSOutraUF>7.00</pICMSOutraUF>"
                "<vICMSOutraUF>305.55</vICMSOutraUF></ICMSOutraUF>");
    QTemporaryDir dir;
    EXPECT_EQ(test::xmllintErrors(dir, xml, "cte_v4.00/procCTe_v4.00.xsd"), QString());
    const DadosDacte d = leDacte(xml);
    EXPECT_EQ(d.tomadorPapel, QStringLiteral("OUTROS"));
    EXPECT_EQ(d.tomador.nome, QStringLiteral("COOPERATIVA CENTRO OESTE"));
    EXPECT_EQ(d.tomador.documento, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(d.tomador.municipio, QStringLiteral("DOURADOS"));
    EXPECT_EQ(d.situacaoTributaria, QStringLiteral("90 - ICMS DEVIDO À UF DE ORIGEM DA PRESTAÇÃO"));
    EXPECT_EQ(d.baseCalculo, QStringLiteral("4.365,00"));
    EXPECT_EQ(d.aliquota, QStringLiteral("7,00"));
    EXPECT_EQ(d.valorIcms, QStringLiteral("305,55"));
    EXPECT_EQ(d.reducaoBase, QStringLiteral("10,00"));
}

} // namespace
