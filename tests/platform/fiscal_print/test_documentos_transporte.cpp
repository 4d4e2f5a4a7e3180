// What the DACTE and the DAMDFE do alike, one table for both: the fixtures follow the national schemas, the
// marks of homologation, cancellation and contingency, the refusal of what is not the document, a document
// only signed, and the components' export to a file and print to a queue.
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal_print/Dacte.h"
#include "platform/fiscal_print/Damdfe.h"
#include "platform/fiscal_print/Instalacao.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/platform/fiscal_print/TransporteFixtures.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korva;
using namespace korva::fiscalprint;

namespace {

// The first page's texts of the document drawn from `xml`, with the cancellation mark when asked.
using PrimeiraPagina = std::function<QString(const QByteArray &xml, bool cancelado)>;

// The cancellation flag is set by hand between reading and drawing, so a case can ask for the mark
// without any event file. The texts are joined with line breaks, so a mark is found only when it
// was drawn as one piece; one split over two texts would not match.
QString primeiraPaginaDacte(const QByteArray &xml, bool cancelado)
{
    DadosDacte d = leDacte(xml);
    d.marcas.cancelado = cancelado;
    return desenhaDacte(d, {}).textos(0).join(QLatin1Char('\n'));
}

QString primeiraPaginaDamdfe(const QByteArray &xml, bool cancelado)
{
    DadosDamdfe d = leDamdfe(xml);
    d.marcas.cancelado = cancelado;
    return desenhaDamdfe(d, {}, {}).textos(0).join(QLatin1Char('\n'));
}

TEST(DocumentosTransporte, FixturesFollowTheNationalLayouts)
{
    const struct
    {
        // Names the case in SCOPED_TRACE, so a failure inside the shared loop tells which document
        // it came from.
        const char *nome;
        QByteArray xml;
        const char *esquema;
        const char *ns;
        const char *esquemaModal;
    } casos[] = {
        {"CT-e", test::cteProc(), "cte_v4.00/procCTe_v4.00.xsd", "http://www.portalfiscal.inf.br/cte", "cte_v4.00/cteModalRodoviario_v4.00.xsd"},
        {"MDF-e", test::mdfeProc(), "mdfe_v3.00/procMDFe_v3.00.xsd", "http://www.portalfiscal.inf.br/mdfe", "mdfe_v3.00/mdfeModalRodoviario_v3.00.xsd"},
    };
    QTemporaryDir dir;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // The expected value is an empty string, so on a failure gtest prints the schema errors
        // themselves instead of a bare false.
        EXPECT_EQ(test::xmllintErrors(dir, c.xml, c.esquema), QString());
        // The road modal is checked by its own schema.
        EXPECT_EQ(test::xmllintErrors(dir, test::recorte(c.xml, "rodo", c.ns), c.esquemaModal), QString());
    }
}

TEST(DocumentosTransporte, MarksOfEnvironmentCancellationAndContingency)
{
    const struct
    {
        const char *nome;
        QByteArray xml;
        PrimeiraPagina pagina;
        // Text to find and its replacement, both empty when the XML goes in as the fixture gives
        // it. replace() changes each occurrence, so the tpAmb cases carry the following tag as
        // well, to pick out one tpAmb by its neighbour. That ties them to the line break and the
        // eight spaces of the fixture's indentation.
        QByteArray de, para;
        bool cancelado;
        QString marca;
    } casos[] = {
        {"CT-e in homologation", test::cteProc(), primeiraPaginaDacte, "<tpAmb>1</tpAmb>\n        <tpCTe>", "<tpAmb>2</tpAmb>\n        <tpCTe>", false,
         QStringLiteral("SEM VALOR FISCAL")},
        {"CT-e cancelled", test::cteProc(), primeiraPaginaDacte, {}, {}, true, QStringLiteral("CANCELADA")},
        {"CT-e in FS-DA", test::cteProc(), primeiraPaginaDacte, "<tpEmis>1</tpEmis>", "<tpEmis>5</tpEmis>", false, QStringLiteral("CONTINGÊNCIA - FS-DA")},
        {"CT-e in EPEC", test::cteProc(), primeiraPaginaDacte, "<tpEmis>1</tpEmis>", "<tpEmis>4</tpEmis>", false, QStringLiteral("CONTINGÊNCIA - EPEC")},
        {"MDF-e in homologation", test::mdfeProc(), primeiraPaginaDamdfe, "<tpAmb>1</tpAmb>\n        <tpEmit>", "<tpAmb>2</tpAmb>\n        <tpEmit>", false,
         QStringLiteral("SEM VALOR FISCAL")},
        {"MDF-e cancelled", test::mdfeProc(), primeiraPaginaDamdfe, {}, {}, true, QStringLiteral("CANCELADA")},
        {"MDF-e in contingency", test::mdfeProc(), primeiraPaginaDamdfe, "<tpEmis>1</tpEmis>", "<tpEmis>2</tpEmis>", false,
         QStringLiteral("CONTINGÊNCIA - OFF-LINE")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        QByteArray xml = c.xml;
        if (!c.de.isEmpty()) {
            // Without this check a reformatted fixture would turn the replace into a silent no-op,
            // and the case would then fail on the mark with no hint of the cause. Being an ASSERT
            // inside the test body, it ends the whole test, later cases included.
            ASSERT_TRUE(xml.contains(c.de));
            xml.replace(c.de, c.para);
        }
        const QString pagina = c.pagina(xml, c.cancelado);
        EXPECT_TRUE(pagina.contains(c.marca)) << pagina.toStdString();
        // The authorised document in normal issue carries none of them.
        const QString normal = c.pagina(c.xml, false);
        // The counterpart of the check above: a mark that were part of the fixed form would be
        // found in the altered document too and prove nothing. The bare word for contingency
        // covers the FS-DA, EPEC and OFF-LINE variants at once.
        for (const char *m : {"SEM VALOR FISCAL", "CANCELADA", "CONTINGÊNCIA"})
            EXPECT_FALSE(normal.contains(QString::fromUtf8(m))) << m;
    }
}

TEST(DocumentosTransporte, WhatIsNotTheDocumentIsRefused)
{
    const struct
    {
        const char *nome;
        fiscal::RenderizadorDocumento gera;
        QByteArray xml;
        // The name the refusal has to mention: the document that was expected, not the one that
        // was handed in. An MDF-e given to the DACTE must therefore be answered with a message
        // about the CT-e.
        QString documento;
    } casos[] = {
        {"DACTE of a text that is not XML", geraDacte, "isto não é XML", QStringLiteral("CT-e")},
        {"DACTE of an NF-e", geraDacte, "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe versao=\"4.00\"/></NFe></nfeProc>",
         QStringLiteral("CT-e")},
        {"DACTE of a CT-e 3.00", geraDacte, QByteArray(test::cteProc()).replace("<infCte versao=\"4.00\"", "<infCte versao=\"3.00\""), QStringLiteral("CT-e")},
        {"DACTE of another namespace", geraDacte, QByteArray(test::cteProc()).replace("http://www.portalfiscal.inf.br/cte", "http://example.com/cte"),
         QStringLiteral("CT-e")},
        {"DACTE of an MDF-e", geraDacte, test::mdfeProc(), QStringLiteral("CT-e")},
        {"DAMDFE of a cut text", geraDamdfe, "<mdfeProc", QStringLiteral("MDF-e")},
        {"DAMDFE of a CT-e", geraDamdfe, test::cteProc(), QStringLiteral("MDF-e")},
        {"DAMDFE of an MDF-e 1.00", geraDamdfe, QByteArray(test::mdfeProc()).replace("<infMDFe versao=\"3.00\"", "<infMDFe versao=\"1.00\""),
         QStringLiteral("MDF-e")},
    };
    // The altered fixtures need no check that their replace found its text: an unchanged document
    // would print and land in ADD_FAILURE. That macro records the failure and lets the next case
    // run, while an exception of an unrelated type leaves the loop and fails the test.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            c.gera(c.xml, {});
            ADD_FAILURE() << "printed";
        } catch (const fiscal::DocumentoAuxiliarError &e) {
            EXPECT_TRUE(e.message().contains(c.documento)) << e.what();
        }
    }
}

// A document only signed (not yet authorised, or printed in contingency) prints without a protocol.
TEST(DocumentosTransporte, SignedDocumentPrintsWithoutProtocol)
{
    // Cuts the signed element out of the processed document, both tags included. The space after
    // the name keeps "<CTe " from matching a longer tag that starts alike, so the element must
    // carry an attribute. With the opening at 100 and "</CTe>" at 900, the length is 900 + 6 - 100
    // = 806 bytes.
    const auto assinado = [](const QByteArray &xml, const QByteArray &tag) {
        const QByteArray abre = "<" + tag + " ";
        const QByteArray fecha = "</" + tag + ">";
        const qsizetype de = xml.indexOf(abre);
        return xml.mid(de, xml.indexOf(fecha) + fecha.size() - de);
    };
    const DadosDacte cte = leDacte(assinado(test::cteProc(), "CTe"));
    // The key and the issuer must come from the signed element itself, since the cut drops
    // whatever stood beside it, and the absent protocol has to read as empty instead of causing a
    // refusal.
    EXPECT_EQ(cte.chave, test::ChaveCte);
    EXPECT_TRUE(cte.protocolo.isEmpty());
    EXPECT_EQ(cte.emitente.nome, QStringLiteral("TRANSPORTADORA VALE DO IGUACU LTDA"));
    const DadosDamdfe mdfe = leDamdfe(assinado(test::mdfeProc(), "MDFe"));
    EXPECT_EQ(mdfe.chave, test::ChaveMdfe);
    EXPECT_TRUE(mdfe.protocolo.isEmpty());
    EXPECT_EQ(mdfe.descargas.size(), 2u);
}

// The components' export writes the PDF at the path (a bad XML leaves what the file held); their print hands the
// document to the printer with the queue asked for (empty: the default one).
TEST(DocumentosTransporte, ComponentsExportAndPrint)
{
    // Must come before the test's own printer is installed: this call sets the real printer as
    // well and would replace it.
    instalaDocumentosAuxiliares();
    QByteArray impresso;
    QString fila;
    QString titulo;
    // The callback holds references to the three locals above and stays in the kit after this
    // statement, which is one more reason for the reinstallation at the end of the test.
    fiscal::instalaImpressoraPdf([&](const QByteArray &pdf, const QString &impressora, const QString &nome) {
        impresso = pdf;
        fila = impressora;
        titulo = nome;
    });
    fiscal::TspdCTe cte;
    fiscal::TspdMDFe mdfe;
    const struct
    {
        const char *nome;
        QString xml;
        QString chave;
        // The two components order their parameters differently: the DACTE export takes the path
        // and then the format, the MDF-e export the format and then the path. These adapters hide
        // that, so one loop serves both; they refer to the components by reference, which must
        // outlive the table.
        std::function<void(const QString &xml, const QString &arquivo)> exporta;
        std::function<void(const QString &xml, const QString &fila)> imprime;
        QString fila;
        QString titulo;
    } casos[] = {
        {"DACTE", QString::fromUtf8(test::cteProc()), test::ChaveCte, [&](const QString &x, const QString &a) { cte.ExportarDACTEParaPDF(x, QString(), a, 1); },
         [&](const QString &x, const QString &f) { cte.ImprimirDACTE(x, QString(), f); }, QStringLiteral("expedicao"),
         QStringLiteral("DACTE ") + test::ChaveCte},
        {"DAMDFE", QString::fromUtf8(test::mdfeProc()), test::ChaveMdfe, [&](const QString &x, const QString &a) { mdfe.ExportarMDFe(x, QString(), 1, a); },
         [&](const QString &x, const QString &f) { mdfe.ImprimirMDFe(x, QString(), f); }, QString(), QStringLiteral("DAMDFE ") + test::ChaveMdfe},
    };
    QTemporaryDir dir;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString arquivo = dir.filePath(c.chave + QStringLiteral(".pdf"));
        c.exporta(c.xml, arquivo);
        const QByteArray gravado = test::readFile(arquivo);
        EXPECT_TRUE(gravado.startsWith("%PDF-"));
        // The refused export aims at the file just written, so the comparison that follows shows
        // that its bytes survive a failed attempt.
        EXPECT_THROW(c.exporta(QStringLiteral("<x/>"), arquivo), core::Error);
        EXPECT_EQ(test::readFile(arquivo), gravado);
        // Cleared so that the PDF of the previous case cannot pass for this one. The queue and the
        // title need no reset, because their expected values differ between the two cases:
        // "expedicao" and then an empty name.
        impresso.clear();
        c.imprime(c.xml, c.fila);
        EXPECT_TRUE(impresso.startsWith("%PDF-"));
        EXPECT_EQ(fila, c.fila);
        EXPECT_EQ(titulo, c.titulo);
    }
    // Another format than the PDF is refused.
    EXPECT_THROW(cte.ExportarDACTEParaPDF(casos[0].xml, QString(), dir.filePath(QStringLiteral("x.pdf")), 2), fiscal::DocumentoAuxiliarError);
    instalaDocumentosAuxiliares(); // the real printer again
}

} // namespace
