// The DAMDFE of a road MDF-e 3.00 unloading in two towns, read from the outside: the key's bar code and the
// consultation QR code decoded from the rendered page, the issuer, towns, documents, vehicles, drivers and
// totals in the PDF's text; the documents' lines over continuation pages; the marks; refusals; the component.
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal_print/Damdfe.h"
#include "platform/fiscal_print/Instalacao.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/platform/fiscal_print/PdfChecks.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace korva;
using namespace korva::fiscalprint;

namespace {

const QString ChaveMdfe = QStringLiteral("41260308765432000155580010000004571100004577");
const QString QrCode = QStringLiteral("https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode?chMDFe=41260308765432000155580010000004571100004577&tpAmb=1");

QByteArray mdfeProc()
{
    return test::readFile(QStringLiteral(KORVA_FISCAL_PRINT_FIXTURES "/41260308765432000155580010000004571100004577-procMDFe.xml"));
}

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

TEST(Damdfe, FixtureFollowsTheNationalLayout)
{
    QTemporaryDir dir;
    EXPECT_EQ(test::xmllintErrors(dir, mdfeProc(), "mdfe_v3.00/procMDFe_v3.00.xsd"), QString());
    QByteArray rodo = mdfeProc();
    rodo = rodo.mid(rodo.indexOf("<rodo>"), rodo.indexOf("</rodo>") + 7 - rodo.indexOf("<rodo>"));
    rodo.replace("<rodo>", "<rodo xmlns=\"http://www.portalfiscal.inf.br/mdfe\">");
    EXPECT_EQ(test::xmllintErrors(dir, rodo, "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd"), QString());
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

TEST(Damdfe, MarksOfEnvironmentCancellationAndContingency)
{
    const struct
    {
        const char *nome;
        QByteArray de, para;
        bool cancelado;
        QString marca;
    } casos[] = {
        {"homologation", "<tpAmb>1</tpAmb>\n        <tpEmit>", "<tpAmb>2</tpAmb>\n        <tpEmit>", false, QStringLiteral("SEM VALOR FISCAL")},
        {"cancelled", {}, {}, true, QStringLiteral("CANCELADA")},
        {"contingency", "<tpEmis>1</tpEmis>", "<tpEmis>2</tpEmis>", false, QStringLiteral("CONTINGÊNCIA - OFF-LINE")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray xml = mdfeProc();
        if (!c.de.isEmpty()) {
            ASSERT_TRUE(xml.contains(c.de));
            xml.replace(c.de, c.para);
        }
        DadosDamdfe d = leDamdfe(xml);
        d.marcas.cancelado = c.cancelado;
        const QString pagina = desenhaDamdfe(d, {}, {}).textos(0).join(QLatin1Char('\n'));
        EXPECT_TRUE(pagina.contains(c.marca)) << pagina.toStdString();
    }
    const QString normal = desenhaDamdfe(leDamdfe(mdfeProc()), {}, {}).textos(0).join(QLatin1Char('\n'));
    for (const char *m : {"SEM VALOR FISCAL", "CANCELADA", "CONTINGÊNCIA"})
        EXPECT_FALSE(normal.contains(QString::fromUtf8(m))) << m;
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

TEST(Damdfe, WhatIsNotAnMdfeIsRefused)
{
    const struct
    {
        const char *nome;
        QByteArray xml;
    } casos[] = {
        {"not XML", "<mdfeProc"},
        {"a CT-e", "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"/>"},
        {"an MDF-e of another layout", QByteArray(mdfeProc()).replace("<infMDFe versao=\"3.00\"", "<infMDFe versao=\"1.00\"")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            geraDamdfe(c.xml, {});
            ADD_FAILURE() << "printed";
        } catch (const fiscal::DocumentoAuxiliarError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("MDF-e"))) << e.what();
        }
    }
}

TEST(Damdfe, ComponentExportsAndPrints)
{
    instalaDocumentosAuxiliares();
    QByteArray impresso;
    QString fila;
    fiscal::instalaImpressoraPdf([&](const QByteArray &pdf, const QString &impressora, const QString &) {
        impresso = pdf;
        fila = impressora;
    });
    QTemporaryDir dir;
    fiscal::TspdMDFe mdfe;
    const QString arquivo = dir.filePath(ChaveMdfe + QStringLiteral(".pdf"));
    mdfe.ExportarMDFe(QString::fromUtf8(mdfeProc()), QString(), 1, arquivo);
    EXPECT_TRUE(test::readFile(arquivo).startsWith("%PDF-"));
    mdfe.ImprimirMDFe(QString::fromUtf8(mdfeProc()), QString(), QString());
    EXPECT_TRUE(impresso.startsWith("%PDF-"));
    EXPECT_TRUE(fila.isEmpty()) << "the default queue";
    EXPECT_THROW(mdfe.ExportarMDFe(QStringLiteral("<x/>"), QString(), 1, arquivo), core::Error);
    instalaDocumentosAuxiliares();
}

} // namespace
