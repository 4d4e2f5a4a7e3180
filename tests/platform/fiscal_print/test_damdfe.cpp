// The DAMDFE of a road MDF-e 3.00 unloading in two towns, read from the outside: the key's bar code and the
// consultation QR code decoded from the rendered page, the issuer, towns, documents, vehicles, drivers and
// totals in the PDF's text; the documents' lines over continuation pages; the QR code of the settings.
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/Damdfe.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/platform/fiscal_print/TransporteFixtures.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace korva;
using namespace korva::fiscalprint;
using korva::test::ChaveMdfe;
using korva::test::mdfeProc;

namespace {

const QString QrCode = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=41260308765432000155580010000004571100004577&tpAmb=1");

// The MDF-e with `a` NF-e unloaded in Campo Grande and `b` in Dourados (keys differing in the number).
QByteArray comDocumentos(int a, int b)
{
    const auto notas = [](int n, int base) {
        QByteArray out;
        for (int i = 1; i <= n; ++i)
            out += "<infNFe><chNFe>5026034561237800018455001" + QByteArray::number(base + i).rightJustified(9, '0') + "1000001209</chNFe></infNFe>";
        return out;
    };
    const QByteArray docs = "<infMunDescarga><cMunDescarga>5002704</cMunDescarga><xMunDescarga>CAMPO GRANDE</xMunDescarga>" + notas(a, 0) +
                            "</infMunDescarga><infMunDescarga><cMunDescarga>5003702</cMunDescarga><xMunDescarga>DOURADOS</xMunDescarga>" +
                            notas(b, 1000) + "</infMunDescarga>";
    QByteArray xml = mdfeProc();
    const qsizetype de = xml.indexOf("<infDoc>") + 8;
    return xml.replace(de, xml.indexOf("</infDoc>") - de, docs);
}

TEST(Damdfe, TwoTownsReadFromThePdf)
{
    QString falta;
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " is not installed";
    const test::PdfExterno pdf(geraDamdfe(mdfeProc(), {}));
    EXPECT_EQ(pdf.paginas(), 1);
    const QStringList simbolos = pdf.simbolos(1, 300);
    EXPECT_TRUE(simbolos.contains(QStringLiteral("CODE-128:") + ChaveMdfe)) << simbolos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(simbolos.contains(QStringLiteral("QR-Code:") + QrCode)) << simbolos.join(QLatin1Char('|')).toStdString();

    const QString texto = pdf.texto();
    const QStringList esperados = {
        QStringLiteral("TRANSPORTADORA VALE DO IGUACU LTDA"), QStringLiteral("CNPJ: 08.765.432/0001-55"),
        QStringLiteral("4126 0308 7654 3200 0155 5800 1000 0004 5711 0000 4577"), QStringLiteral("941260000045712"), QStringLiteral("10/03/2026 09:01:05"),
        QStringLiteral("10/03/2026 09:00:00"), QStringLiteral("457"),
        // totals: 1 CT-e, 3 NF-e, the weight in kg and the value
        QStringLiteral("26.750,5000"), QStringLiteral("312.480,90"), QStringLiteral("PESO TOTAL (KG)"),
        // vehicles and drivers
        QStringLiteral("BRA2E19"), QStringLiteral("AXZ4F21"), QStringLiteral("TRAÇÃO"), QStringLiteral("REBOQUE"), QStringLiteral("04512378"),
        QStringLiteral("JOAO CARLOS DA SILVA"), QStringLiteral("123.456.789-09"), QStringLiteral("PEDRO HENRIQUE SOUZA"), QStringLiteral("987.654.321-00"),
        // loading, route, the two unloading towns and their documents
        QStringLiteral("CASCAVEL"), QStringLiteral("PR / MS"), QStringLiteral("5002704 - CAMPO GRANDE"), QStringLiteral("5003702 - DOURADOS"),
        QStringLiteral("4126 0308 7654 3200 0155 5700 1000 0012 3411 0000 1239"), QStringLiteral("5026 0345 6123 7800 0184 5500 1000 0120 0110 0000 1209"),
        QStringLiteral("4126 0321 5486 9300 0121 5500 1000 0033 1812 2000 0330"), QStringLiteral("5026 0345 6123 7800 0184 5500 1000 0120 0210 0000 1214"),
        // observations and seal
        QStringLiteral("VIAGEM COM PARADA PARA DESCANSO EM MUNDO NOVO."), QStringLiteral("LACRES: LAC-778812"),
        QStringLiteral("https://dfe-portal.svrs.rs.gov.br/MDFE/Consulta"),
    };
    for (const QString &e : esperados)
        EXPECT_TRUE(texto.contains(e)) << e.toStdString();

    // Each town is followed by its own documents.
    const DadosDamdfe d = leDamdfe(mdfeProc());
    ASSERT_EQ(d.descargas.size(), 2u);
    EXPECT_EQ(d.descargas[0].documentos.size(), 2u);
    EXPECT_EQ(d.descargas[0].documentos[0].tipo, QStringLiteral("CT-e"));
    EXPECT_EQ(d.descargas[1].documentos.size(), 2u);
    EXPECT_EQ(d.descargas[1].documentos[1].tipo, QStringLiteral("NF-e"));
    EXPECT_EQ(d.quantidadeCte, QStringLiteral("1"));
    EXPECT_EQ(d.quantidadeNfe, QStringLiteral("3"));
}

// 40 NF-e in Campo Grande and 50 in Dourados are 92 lines with the two towns' headings: 30 on the first page
// (the heading and 29 keys), 52 on the second (11 keys, the heading, 40 keys), 10 keys on the third.
TEST(Damdfe, DocumentsContinueOnFurtherPages)
{
    const FolhaDocumento f = desenhaDamdfe(leDamdfe(comDocumentos(40, 50)), {}, {});
    ASSERT_EQ(f.paginas(), 3);
    const int chaves[] = {29, 51, 10};
    const int cidades[] = {1, 1, 0};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p + 1);
        const QStringList textos = f.textos(p);
        EXPECT_EQ(textos.filter(QRegularExpression(QStringLiteral("^5026 0345 6123 7800 0184 5500 1"))).size(), chaves[p]);
        EXPECT_EQ(textos.filter(QRegularExpression(QStringLiteral("^MUNICÍPIO DE DESCARREGAMENTO: "))).size(), cidades[p]);
        EXPECT_TRUE(textos.contains(QStringLiteral("%1/3").arg(p + 1)));
        EXPECT_TRUE(textos.contains(QStringLiteral("4126 0308 7654 3200 0155 5800 1000 0004 5711 0000 4577")));
    }
    EXPECT_TRUE(f.textos(1).contains(QStringLiteral("MUNICÍPIO DE DESCARREGAMENTO: 5003702 - DOURADOS")));
    // 29 documents and their town fill the first page exactly.
    EXPECT_EQ(desenhaDamdfe(leDamdfe(comDocumentos(28, 0)), {}, {}).paginas(), 1); // 1 + 28 + 1 lines
    EXPECT_EQ(desenhaDamdfe(leDamdfe(comDocumentos(29, 0)), {}, {}).paginas(), 2); // 31 lines
}

// An MDF-e signed before its QR code supplement was added gets the settings' address with its key.
TEST(Damdfe, QrCodeFromTheSettingsWhenTheMdfeHasNone)
{
    QString falta;
    if (!test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " is not installed";
    QByteArray xml = mdfeProc();
    const qsizetype de = xml.indexOf("<infMDFeSupl>");
    xml.remove(de, xml.indexOf("</infMDFeSupl>") + 14 - de);
    fiscal::OpcoesDocumentoAuxiliar opcoes;
    opcoes.urlQrCode = QStringLiteral("https://mdfe.example.gov.br/qrCode");
    opcoes.urlConsulta = QStringLiteral("https://mdfe.example.gov.br/consulta");
    const test::PdfExterno pdf(geraDamdfe(xml, opcoes));
    EXPECT_TRUE(pdf.simbolos(1, 300).contains(QStringLiteral("QR-Code:https://mdfe.example.gov.br/qrCode?chMDFe=") + ChaveMdfe + QStringLiteral("&tpAmb=1")))
        << pdf.simbolos(1, 300).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pdf.texto().contains(QStringLiteral("https://mdfe.example.gov.br/consulta")));
}

} // namespace
