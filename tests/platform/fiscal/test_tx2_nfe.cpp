// The NF-e TX2 converter: documents in the national layout, refusals that name the field, the document and the line.
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/Tx2NFe.h"
#include "platform/fiscal/XmlSignature.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNode.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/Pkcs12.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace korva;
using namespace korva::fiscal;

namespace tx2_nfe_test {

const QString kChaveInterna = QStringLiteral("35261212345678000195550010000012341000012340");

QString semLinha(QString tx2, const QString &linha)
{
    tx2.replace(linha + QLatin1Char('\n'), QString());
    return tx2;
}

// The children's names of the first element of that name, in order.
QStringList filhos(const QByteArray &xml, const char *elemento)
{
    const xml::Document doc = xml::Document::parse(xml);
    QStringList out;
    std::function<bool(const xml::Node &)> procura = [&](const xml::Node &n) {
        for (xml::Node c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
            if (!c.isElement())
                continue;
            if (c.localName() == QLatin1String(elemento)) {
                for (xml::Node f = c.firstChild(); !f.isNull(); f = f.nextSibling())
                    if (f.isElement())
                        out << f.localName();
                return true;
            }
            if (procura(c))
                return true;
        }
        return false;
    };
    procura(doc.documentElement());
    return out;
}

TEST(Tx2NFe, ADomesticSaleBecomesOneNFeInTheLayoutsOrder)
{
    const LoteNFeConvertido lote = ConverterTx2NFe(test::tx2Fixture("venda_interna.tx2"));
    ASSERT_EQ(lote.notas.size(), 1u);
    const NFeConvertida &nfe = lote.notas[0];
    EXPECT_EQ(nfe.chave, kChaveInterna);
    EXPECT_EQ(nfe.versao, "4.00");
    EXPECT_FALSE(lote.ignorarModo);
    EXPECT_TRUE(nfe.xml.startsWith(QByteArray("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + kChaveInterna.toUtf8() + "\">")));
    // The recipient's registration kind comes after its address although the text gives it before.
    EXPECT_EQ(filhos(nfe.xml, "dest"), (QStringList{"CNPJ", "xNome", "enderDest", "indIEDest", "IE", "email"}));
    EXPECT_EQ(filhos(nfe.xml, "infNFe"), (QStringList{"ide", "emit", "dest", "det", "det", "total", "transp", "cobr", "pag", "infAdic", "infRespTec"}));
    // The charge group: the invoice first, then the instalment; the ICMS group chosen by the CST.
    EXPECT_EQ(filhos(nfe.xml, "cobr"), (QStringList{"fat", "dup"}));
    EXPECT_EQ(filhos(nfe.xml, "ICMS"), QStringList{"ICMS00"});
    EXPECT_EQ(filhos(nfe.xml, "ICMS00"), (QStringList{"orig", "CST", "modBC", "vBC", "pICMS", "vICMS"}));
    EXPECT_TRUE(nfe.xml.contains("<ICMS40><orig>0</orig><CST>40</CST></ICMS40>"));
    EXPECT_TRUE(nfe.xml.contains("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"));
    EXPECT_TRUE(nfe.xml.contains("<PISAliq><CST>01</CST><vBC>2550.00</vBC><pPIS>1.6500</pPIS><vPIS>42.08</vPIS></PISAliq>"));
    EXPECT_TRUE(nfe.xml.contains("<pag><detPag><tPag>15</tPag><vPag>2850.00</vPag></detPag></pag>"));
    // Text is escaped; the printer and e-mail instructions are not XML.
    EXPECT_TRUE(nfe.xml.contains("<xNome>FRIGORIFICO BOA CARNE &amp; CIA LTDA</xNome>"));
    EXPECT_FALSE(nfe.xml.contains("HP LaserJet"));
    EXPECT_FALSE(nfe.xml.contains("compras@cliente.com.br</EmailDestinatario"));
}

TEST(Tx2NFe, FieldAndBlockNamesAreReadWithoutCase)
{
    QString tx2 = test::tx2Fixture("venda_interna.tx2");
    const QByteArray upper = ConverterTx2NFe(tx2).xml();
    tx2.replace(QStringLiteral("INDINTERMED_B25C="), QStringLiteral("indIntermed_b25c="));
    tx2.replace(QStringLiteral("VBC_N15="), QStringLiteral("vBC_N15="));
    tx2.replace(QStringLiteral("INCLUIRITEM"), QStringLiteral("IncluirItem"));
    tx2.replace(QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("INCLUIRPARTE=ya"));
    EXPECT_EQ(ConverterTx2NFe(tx2).xml(), upper);
}

TEST(Tx2NFe, ABatchHoldsOneDocumentPerBlockAndKeepsTheModeInstruction)
{
    const QString one = test::tx2Fixture("venda_interna.tx2");
    QString other = one;
    other.replace(QStringLiteral("NFe35261212345678000195550010000012341000012340"), QStringLiteral("NFe35261212345678000195550010000012351000012355"));
    const LoteNFeConvertido lote = ConverterTx2NFe(one + other + QStringLiteral("ignorarmodo=true\n"));
    ASSERT_EQ(lote.notas.size(), 2u);
    EXPECT_EQ(lote.notas[0].chave, kChaveInterna);
    EXPECT_EQ(lote.notas[1].chave, "35261212345678000195550010000012351000012355");
    EXPECT_TRUE(lote.ignorarModo);
    EXPECT_EQ(lote.xml(), lote.notas[0].xml + lote.notas[1].xml);
}

// Each refusal names the field (or block), the document and the line; nothing is converted.
TEST(Tx2NFe, ATextOutsideTheLayoutIsRefusedNamingFieldDocumentAndLine)
{
    const QString base = test::tx2Fixture("venda_interna.tx2");
    const struct
    {
        const char *name;
        QString tx2;
        QStringList expected; // parts of the message
    } cases[] = {
        {"unknown field", QString(base).replace(QStringLiteral("VPROD_I11=300.00"), QStringLiteral("VPRODUTO_I11=300.00")),
         {"VPRODUTO_I11", "desconhecido", QStringLiteral("NF-e %1").arg(kChaveInterna), "linha 156"}},
        {"decimal comma", QString(base).replace(QStringLiteral("VPROD_I11=2550.00"), QStringLiteral("VPROD_I11=2550,00")),
         {"VPROD_I11", "\"2550,00\"", "linha 118", QStringLiteral("NF-e %1").arg(kChaveInterna), "2 casas decimais"}},
        {"three decimals in an amount", QString(base).replace(QStringLiteral("VNF_W16=2850.00"), QStringLiteral("VNF_W16=2850.000")),
         {"VNF_W16", "linha 72"}},
        {"date without its zone", QString(base).replace(QStringLiteral("DHEMI_B09=2026-12-14T09:30:15-03:00"), QStringLiteral("DHEMI_B09=2026-12-14T09:30:15")),
         {"DHEMI_B09", "linha 10", "fuso"}},
        {"no payment group", semLinha(semLinha(semLinha(semLinha(base, "INCLUIRPARTE=YA"), "TPAG_YA02=15"), "VPAG_YA03=2850.00"), "SALVARPARTE=YA"),
         {"grupo obrigatório", "pag", QStringLiteral("NF-e %1").arg(kChaveInterna)}},
        {"no transport group", semLinha(base, "MODFRETE_X02=0").remove(QRegularExpression(QStringLiteral("[A-Z]+_X[0-9]+=[^\n]*\n"))),
         {"grupo obrigatório", "transp"}},
        {"field of a part outside it", QString(base).replace(QStringLiteral("MODFRETE_X02=0"), QString(QStringLiteral("MODFRETE_X02=0\nrefNFe_BA02=") + kChaveInterna)),
         {"refNFe_BA02", "fora do seu bloco", "NREF", "linha 75"}},
        {"field of layout 3.10 only", QString(base).replace(QStringLiteral("MOD_B06=55"), QStringLiteral("MOD_B06=55\nINDPAG_B05=0")),
         {"INDPAG_B05", "leiaute 4.00", "linha 8"}},
        {"a value the ICMS group has no place for", QString(base).replace(QStringLiteral("CST_N12=40"), QStringLiteral("CST_N12=40\nVBC_N15=300.00")),
         {"VBC_N15", "ICMS40", "linha 164"}},
        {"item not closed", semLinha(base, "SALVARITEM").replace(QStringLiteral("INCLUIRPARTE=YA"), QStringLiteral("SALVARITEM\nINCLUIRPARTE=YA")),
         {"INCLUIRITEM dentro de outro bloco", "linha 145"}},
        {"part closed that is not open", QString(base).replace(QStringLiteral("SALVARPARTE=YA"), QStringLiteral("SALVARPARTE=YB")),
         {"SALVARPARTE=YB", "linha 181"}},
        {"key not NFe and 44 digits", QString(base).replace(QStringLiteral("ID_A03=NFe3526121234"), QStringLiteral("ID_A03=NF35261212345")),
         {"ID_A03", "44 dígitos", "linha 3", "documento 1 do lote"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ConverterTx2NFe(c.tx2);
            ADD_FAILURE() << "converted";
        } catch (const ConversaoTx2Error &e) {
            for (const QString &part : c.expected)
                EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString() << " / " << part.toStdString();
        }
    }
}

// Signed by the component with the company's certificate: valid against the national schema, verified by xmlsec1.
class Tx2NFeAssinada : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        nfe.CaminhoCertificado = pki.clientPkcs12;
        nfe.SenhaCertificado = test::kSenhaPki;
    }

    TspdNFe nfe;
};

TEST_F(Tx2NFeAssinada, TheSignedDomesticSaleValidatesAgainstTheSchemaAndVerifies)
{
    const QString xml = nfe.ConverterLoteParaXml(test::tx2Fixture("venda_interna.tx2"));
    const QString unsigned_ = test::xmllintErrors(*folder, xml.toUtf8(), "nfe_v4.00/nfe_v4.00.xsd");
    EXPECT_TRUE(unsigned_.contains(QStringLiteral("{http://www.w3.org/2000/09/xmldsig#}Signature )")) && unsigned_.count(QStringLiteral("error")) == 1)
        << "unsigned, only the signature is missing: " << unsigned_.toStdString();
    const QByteArray signed_ = nfe.AssinarNota(xml).toUtf8();
    EXPECT_EQ(test::xmllintErrors(*folder, signed_, "nfe_v4.00/nfe_v4.00.xsd").toStdString(), "");
    EXPECT_TRUE(test::xmlsec1Verifica(*folder, signed_, pki.caPem, "infNFe"));
    EXPECT_EQ(VerificarAssinatura(signed_, QStringLiteral("infNFe"), test::readFile(pki.caPem)).resultado, VerificacaoAssinatura::Resultado::Valida);
    EXPECT_TRUE(signed_.contains(QByteArray("<Reference URI=\"#NFe" + kChaveInterna.toUtf8() + "\">")));
    EXPECT_EQ(nfe.NFeAssinada(kChaveInterna), signed_);

    // One byte of the signed content changed: xmlsec1 refuses it.
    QByteArray changed = signed_;
    changed.replace("<vNF>2850.00</vNF>", "<vNF>2850.01</vNF>");
    EXPECT_FALSE(test::xmlsec1Verifica(*folder, changed, pki.caPem, "infNFe"));
}

TEST_F(Tx2NFeAssinada, EveryDocumentOfABatchIsSignedOnItsOwn)
{
    QString other = test::tx2Fixture("venda_interna.tx2");
    other.replace(QStringLiteral("NFe35261212345678000195550010000012341000012340"), QStringLiteral("NFe35261212345678000195550010000012351000012355"));
    const QByteArray signed_ = nfe.AssinarNota(nfe.ConverterLoteParaXml(test::tx2Fixture("venda_interna.tx2") + other)).toUtf8();
    const auto results = VerificarAssinaturas("<lote>" + signed_ + "</lote>", QStringLiteral("infNFe"), test::readFile(pki.caPem));
    ASSERT_EQ(results.size(), 2u);
    for (const auto &r : results)
        EXPECT_EQ(r.resultado, VerificacaoAssinatura::Resultado::Valida) << r.motivo.toStdString();
    EXPECT_EQ(signed_, nfe.NFeAssinada(kChaveInterna) + nfe.NFeAssinada(QStringLiteral("35261212345678000195550010000012351000012355")));
}

// xmlsec1 on the signature of the `n`-th NFe (from 1) of a text holding several.
bool xmlsec1VerificaNFeDoLote(const QTemporaryDir &dir, const QByteArray &xml, const QString &caPem, int n)
{
    const QString file = dir.filePath(QStringLiteral("lote.xml"));
    if (!test::writeBytes(file, xml))
        return false;
    return test::run(QStringLiteral("xmlsec1"),
                     {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), caPem, QStringLiteral("--id-attr:Id"),
                      QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), QStringLiteral("--node-xpath"),
                      QStringLiteral("(//*[local-name()='NFe'])[%1]/*[local-name()='Signature']").arg(n), file}) == 0;
}

// Each document of a batch is signed as if it were alone: its signature is the one it gets signed on its own,
// and every signature verifies with xmlsec1 inside the authorisation message that carries the batch.
TEST_F(Tx2NFeAssinada, EachSignatureOfABatchVerifiesWithXmlsec1InsideTheMessage)
{
    const QString base = test::tx2Fixture("venda_interna.tx2");
    const QStringList chaves{kChaveInterna, QStringLiteral("35261212345678000195550010000012351000012355"),
                             QStringLiteral("35261212345678000195550010000012361000012360")};
    QString lote;
    for (const QString &chave : chaves)
        lote += QString(base).replace(QStringLiteral("NFe") + kChaveInterna, QStringLiteral("NFe") + chave);
    const QByteArray assinadas = nfe.AssinarNota(nfe.ConverterLoteParaXml(lote)).toUtf8();
    const QByteArray envio = "<enviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc>" +
                             assinadas + "</enviNFe>";
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(xmlsec1VerificaNFeDoLote(*folder, envio, pki.caPem, n)) << "NF-e " << n;

    // The second document signed on its own has the same signature value as inside the batch.
    const QString sozinha = nfe.AssinarNota(nfe.ConverterLoteParaXml(QString(base).replace(QStringLiteral("NFe") + kChaveInterna,
                                                                                             QStringLiteral("NFe") + chaves[1])));
    const auto valor = [](const QByteArray &x) { return x.mid(x.indexOf("<SignatureValue>"), x.indexOf("</SignatureValue>") - x.indexOf("<SignatureValue>")); };
    EXPECT_EQ(valor(nfe.NFeAssinada(chaves[1])), valor(sozinha.toUtf8()));
    EXPECT_FALSE(valor(sozinha.toUtf8()).isEmpty());

    // One value of the second document changed: its signature fails, the others still verify.
    QByteArray alterado = envio;
    const qsizetype segunda = alterado.indexOf("<NFe", alterado.indexOf("</NFe>"));
    alterado.replace(alterado.indexOf("<vNF>2850.00</vNF>", segunda), 18, "<vNF>2850.01</vNF>");
    EXPECT_TRUE(xmlsec1VerificaNFeDoLote(*folder, alterado, pki.caPem, 1));
    EXPECT_FALSE(xmlsec1VerificaNFeDoLote(*folder, alterado, pki.caPem, 2));
    EXPECT_TRUE(xmlsec1VerificaNFeDoLote(*folder, alterado, pki.caPem, 3));
}

} // namespace tx2_nfe_test
