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

namespace tx2_nfe_esquema_test {

using tx2_nfe_test::filhos;

// The first item's ICMS lines of the domestic sale, replaced; `zeros` replaces also the zeros of the retained and
// the destination's ST the item writes after them.
QString comIcms(const QString &linhas, bool zeros = false)
{
    QString t = test::tx2Fixture("venda_interna.tx2");
    const QString de = QStringLiteral("CST_N12=00\nMODBC_N13=3\nVBC_N15=2550.00\nPICMS_N16=18.0000\nVICMS_N17=459.00\n") +
                       (zeros ? QStringLiteral("VBCSTRET_N26=0.00\nVBCSTDEST_N31=0.00\n") : QString());
    EXPECT_TRUE(t.contains(de));
    return t.replace(de, linhas);
}

QString comIcmsSemZeros(const QString &linhas)
{
    return comIcms(linhas, true);
}

QString trocar(const QString &de, const QString &para)
{
    QString t = test::tx2Fixture("venda_interna.tx2");
    EXPECT_TRUE(t.contains(de + QLatin1Char('\n'))) << de.toStdString();
    return t.replace(de + QLatin1Char('\n'), para.isEmpty() ? QString() : para + QLatin1Char('\n'));
}

// At the edges of what the national schema takes: every case converts to a document the schema accepts (the
// converter checks it), or is refused naming the field or the element.
TEST(Tx2NFeEsquema, TheConverterTakesWhatTheSchemaTakesAndNothingElse)
{
    const struct
    {
        const char *nome;
        QString tx2;
        const char *contem; // in the XML, or in the refusal when `recusa`
        bool recusa;
    } cases[] = {
        // Optional rates: zero with its decimals is the schema's, bare zero is not.
        {"CST 60 with zero rates", comIcms(QStringLiteral("CST_N12=60\nVBCSTRET_N26=0.00\nPST_N26A=0.00\nVICMSSUBSTITUTO_N26B=0.00\nVICMSSTRET_N27=0.00\n"
                                                          "VBCFCPSTRET_N27A=0.00\nPFCPSTRET_N27B=0.0000\nVFCPSTRET_N27D=0.00\n")),
         "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><pST>0.00</pST><vICMSSubstituto>0.00</vICMSSubstituto>"
         "<vICMSSTRet>0.00</vICMSSTRet><vBCFCPSTRet>0.00</vBCFCPSTRet><pFCPSTRet>0.0000</pFCPSTRet><vFCPSTRet>0.00</vFCPSTRet></ICMS60>",
         false},
        // CST 60 as the item query writes it: the destination's values always, the consumer's rate only when known.
        // Without that rate the retained values go in the group of the ST passed on, which does not require it.
        {"CST 60 without the consumer's rate", comIcmsSemZeros(QStringLiteral("CST_N12=60\nVBCSTRET_N26=0.00\nVICMSSTRET_N27=0.00\n"
                                                                      "VBCSTDEST_N31=0.00\nVICMSSTDEST_N32=0.00\n")),
         "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet><vICMSSTRet>0.00</vICMSSTRet><vBCSTDest>0.00</vBCSTDest>"
         "<vICMSSTDest>0.00</vICMSSTDest></ICMSST>",
         false},
        {"CST 60 retained, without the consumer's rate", comIcmsSemZeros(QStringLiteral("CST_N12=60\nVBCSTRET_N26=100.00\nVICMSSUBSTITUTO_N26B=12.00\n"
                                                                                "VICMSSTRET_N27=6.00\nVBCSTDEST_N31=0.00\nVICMSSTDEST_N32=0.00\n")),
         "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><vICMSSubstituto>12.00</vICMSSubstituto><vICMSSTRet>6.00</vICMSSTRet>"
         "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST>",
         false},
        // With the rate, the item's own group; the destination's zeros have no place in it.
        {"CST 60 with the consumer's rate", comIcmsSemZeros(QStringLiteral("CST_N12=60\nVBCSTRET_N26=100.00\nPST_N26A=18.00\nVICMSSTRET_N27=6.00\n"
                                                                   "VBCSTDEST_N31=0.00\nVICMSSTDEST_N32=0.00\n")),
         "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>18.00</pST><vICMSSTRet>6.00</vICMSSTRet></ICMS60>", false},
        // No destination's values: nothing says the ST was passed on, and the group lacks the consumer's rate.
        {"CST 60 retained alone", comIcmsSemZeros(QStringLiteral("CST_N12=60\nVBCSTRET_N26=100.00\nVICMSSTRET_N27=6.00\n")),
         "/imposto/ICMS/ICMS60/vICMSSTRet: ", true},
        {"CST 60 passed on", comIcmsSemZeros(QStringLiteral("CST_N12=60\nVBCSTRET_N26=100.00\nPST_N26A=18.00\nVICMSSTRET_N27=6.00\n"
                                                    "VBCSTDEST_N31=80.00\nVICMSSTDEST_N32=4.80\n")),
         "<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>18.00</pST><vICMSSTRet>6.00</vICMSSTRet>"
         "<vBCSTDest>80.00</vBCSTDest><vICMSSTDest>4.80</vICMSSTDest></ICMSST>",
         false},
        {"rate of bare zero", comIcms(QStringLiteral("CST_N12=60\nVBCSTRET_N26=0.00\nPST_N26A=0\nVICMSSTRET_N27=0.00\n")),
         "o valor \"0\" do campo PST_N26A não é aceito pelo leiaute: valor com até 3 dígitos inteiros e de 2 a 4 casas decimais separadas por "
         "ponto, zero só com as casas decimais (0.00).",
         true},
        {"CST 10 without FCP", comIcms(QStringLiteral("CST_N12=10\nMODBC_N13=3\nVBC_N15=2550.00\nPICMS_N16=18.0000\nVICMS_N17=459.00\n"
                                                      "MODBCST_N18=4\nPMVAST_N19=0.00\nPREDBCST_N20=0.00\nVBCST_N21=0.00\nPICMSST_N22=0.00\n"
                                                      "VICMSST_N23=0.00\nVBCFCPST_N23A=0.00\nPFCPST_N23B=0.00\nVFCPST_N23D=0.00\n")),
         "<pMVAST>0.00</pMVAST><pRedBCST>0.00</pRedBCST>", false},
        {"CST 00 with a zero FCP", comIcms(QStringLiteral("CST_N12=00\nMODBC_N13=3\nVBC_N15=2550.00\nPICMS_N16=18.0000\nVICMS_N17=459.00\n"
                                                          "PFCP_N17B=0.00\nVFCP_N17C=0.00\n")),
         "<vICMS>459.00</vICMS><pFCP>0.00</pFCP><vFCP>0.00</vFCP></ICMS00>", false},
        // A blank bar code is the schema's empty element, never a missing one.
        {"blank bar codes", trocar(QStringLiteral("CEAN_I03=SEM GTIN"), QStringLiteral("CEAN_I03=")), "<cProd>1001</cProd><cEAN/><xProd>", false},
        {"blank tax bar code", trocar(QStringLiteral("CEANTRIB_I12=SEM GTIN"), QStringLiteral("CEANTRIB_I12=")), "<cEANTrib/><uTrib>", false},
        // Plates: the old ones of two and three letters, the four-letter one and Mercosul's.
        {"plate ABC123", trocar(QStringLiteral("PLACA_X19=ABC1D23"), QStringLiteral("PLACA_X19=ABC123")), "<placa>ABC123</placa>", false},
        {"plate AB1234", trocar(QStringLiteral("PLACA_X19=ABC1D23"), QStringLiteral("PLACA_X19=AB1234")), "<placa>AB1234</placa>", false},
        {"plate ABCD123", trocar(QStringLiteral("PLACA_X19=ABC1D23"), QStringLiteral("PLACA_X19=ABCD123")), "<placa>ABCD123</placa>", false},
        {"plate of five", trocar(QStringLiteral("PLACA_X19=ABC1D23"), QStringLiteral("PLACA_X19=AB123")), "do campo PLACA_X19 não é aceito", true},
        {"plate A12345", trocar(QStringLiteral("PLACA_X19=ABC1D23"), QStringLiteral("PLACA_X19=A12345")), "do campo PLACA_X19 não é aceito", true},
        {"plate in lower case", trocar(QStringLiteral("PLACA_X19=ABC1D23"), QStringLiteral("PLACA_X19=abc1d23")), "do campo PLACA_X19 não é aceito", true},
        // Fields of the layout the dictionary once lacked.
        {"municipal registration and CNAE", trocar(QStringLiteral("CRT_C21=3"), QStringLiteral("IM_C19=12345\nCNAE_C20=1011201\nCRT_C21=3")),
         "<IE>111222333444</IE><IM>12345</IM><CNAE>1011201</CNAE><CRT>3</CRT>", false},
        {"delivery place", trocar(QStringLiteral("CRT_C21=3"), QStringLiteral("CRT_C21=3\nCNPJ_G02=98765432000198\nxLgr_G03=RUA B\nnro_G04=10\n"
                                                                               "xBairro_G06=CENTRO\ncMun_G07=3550308\nxMun_G08=SAO PAULO\nUF_G09=SP")),
         "</dest><entrega><CNPJ>98765432000198</CNPJ><xLgr>RUA B</xLgr><nro>10</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
         "<xMun>SAO PAULO</xMun><UF>SP</UF></entrega><det", false},
        {"purchase order and FCI", trocar(QStringLiteral("NITEMPED_I61=000001"),
                                          QStringLiteral("NITEMPED_I61=000001\nNFCI_I70=12232531-74B2-4FDD-87A6-CF0AD3E55386")),
         "<nItemPed>000001</nItemPed><nFCI>12232531-74B2-4FDD-87A6-CF0AD3E55386</nFCI>", false},
        // What the field types let through, the schema does not: refused before signing, naming the element.
        {"no nature of operation", trocar(QStringLiteral("NATOP_B04=VENDA DE PRODUCAO DO ESTABELECIMENTO"), QString()),
         "o esquema nacional recusa o documento gerado; elemento NFe/infNFe/ide/mod: ", true},
        {"no CRT", trocar(QStringLiteral("CRT_C21=3"), QString()),
         "linha 1: falta o campo CRT_C21 (código de regime tributário do emitente): informe o regime tributário no cadastro da empresa "
         "(1 - Simples Nacional, 2 - Simples Nacional com excesso de sublimite, 3 - Regime Normal, 4 - MEI).",
         true},
        {"CRT of the layout's four", trocar(QStringLiteral("CRT_C21=3"), QStringLiteral("CRT_C21=4")), "<CRT>4</CRT>", false},
        {"CRT 5", trocar(QStringLiteral("CRT_C21=3"), QStringLiteral("CRT_C21=5")), "elemento NFe/infNFe/emit/CRT", true},
    };
    const QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.nome);
        try {
            const LoteNFeConvertido lote = ConverterTx2NFe(c.tx2);
            EXPECT_FALSE(c.recusa) << "converted";
            ASSERT_EQ(lote.notas.size(), 1u);
            EXPECT_TRUE(lote.notas[0].xml.contains(c.contem)) << lote.notas[0].xml.toStdString();
            // The unsigned document misses only its signature in xmllint's eyes.
            for (const QString &erro : test::xmllintErrors(dir, lote.notas[0].xml, "nfe_v4.00/nfe_v4.00.xsd").split(QLatin1Char('\n')))
                if (erro.contains(QLatin1String("error"))) {
                    EXPECT_TRUE(erro.contains(QLatin1String("Signature"))) << erro.toStdString();
                }
        } catch (const ConversaoTx2Error &e) {
            EXPECT_TRUE(c.recusa) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.contem))) << e.message().toStdString();
        }
    }
}

// Layout 3.10's group of CST 60 holds the retained values alone (it has no consumer's rate), and its item query
// writes the destination's values as zeros: the item's own group, the zeros left out.
TEST(Tx2NFeEsquema, ACST60OfLayout310StaysInItsOwnGroup)
{
    QString tx2 = test::tx2Fixture("leiaute310.tx2");
    const QString de = QStringLiteral("CST_N12=00\nMODBC_N13=3\nVBC_N15=2550.00\nPICMS_N16=18.0000\nVICMS_N17=459.00\n"
                                      "VBCSTRET_N26=0.00\nVBCSTDEST_N31=0.00\n");
    ASSERT_TRUE(tx2.contains(de));
    tx2.replace(de, QStringLiteral("CST_N12=60\nVBCSTRET_N26=100.00\nVICMSSTRET_N27=6.00\nVBCSTDEST_N31=0.00\nVICMSSTDEST_N32=0.00\n"));
    const LoteNFeConvertido lote = ConverterTx2NFe(tx2);
    ASSERT_EQ(lote.notas.size(), 1u);
    EXPECT_TRUE(lote.notas[0].xml.contains("<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><vICMSSTRet>6.00</vICMSSTRet>"
                                           "</ICMS60></ICMS>"))
        << lote.notas[0].xml.toStdString();
}

// The schemas' folder is the one given; one without the schemas refuses to convert rather than let an unchecked
// document through to the signature.
TEST(Tx2NFeEsquema, AFolderWithoutTheSchemasRefusesToConvert)
{
    const QTemporaryDir vazia;
    try {
        ConverterTx2NFe(test::tx2Fixture("venda_interna.tx2"), vazia.path());
        ADD_FAILURE() << "converted";
    } catch (const ConversaoTx2Error &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("nfe_v4.00.xsd não foi encontrado"))) << e.message().toStdString();
    }
    EXPECT_EQ(ConverterTx2NFe(test::tx2Fixture("venda_interna.tx2"), QStringLiteral(KORVA_XSD_DIR)).notas.size(), 1u);
}

} // namespace tx2_nfe_esquema_test
