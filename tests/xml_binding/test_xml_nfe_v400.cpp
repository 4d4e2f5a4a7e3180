/*
 * Exercises the typed binding of the NF-e 4.00 layout over an XML document held in memory. A test
 * parses a fixture or an inline fragment, binds its root with BindNfeProc, walks down through
 * chained getters and compares texts, counts and error messages. With the document's default
 * setting, getters on missing nodes give absent views that read empty, so long chains need no
 * checks in between. Tests that read take the serialised document or its modified flag afterwards,
 * because a read must not create nodes. Writes are the opposite case: they create the missing path
 * in the right namespace.
 */
#include "xml_binding/nfe_v400/procNFe_v400.h"
#include "xml_binding/nfe_v400/procNFe_v400.walk.h"

#include "tests/support/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace procNFe_v400;
using korva::xml::Document;
using korva::xml::MissingNodes;
using korva::xml::test::CountingVisitor;
using korva::xml::test::errorOf;
using korva::xml::test::readFixture;

namespace {

constexpr const char *NfeNs = "http://www.portalfiscal.inf.br/nfe";
// Tests compare values from these two fixtures with literals, among them counts, positions and
// exact decimal places. An edit to either file therefore has to be matched in the tests that read
// it.
constexpr const char *Processed = "35240512345678000195550010000012341100001239-procNFe.xml";
constexpr const char *RuralProducer = "51240600012345678909558900000000571202406015-procNFe.xml";

// The content is spliced in as raw XML and is not escaped, so callers pass markup with entities
// already written. It inherits the default NF-e namespace from the root: "<ide/>" becomes an ide
// element of that namespace without declaring it. A fragment from another namespace has to bring
// its own xmlns.
QByteArray wrapInfNFe(const QByteArray &content)
{
    return "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe versao=\"4.00\">"
        + content + "</infNFe></NFe></nfeProc>";
}

// Binding depends on the root's local name together with its namespace. The prefix does not matter
// and neither does the letter case of the namespace URI, while a right name in a wrong namespace
// is refused.
TEST(XmlNfeV400Root, BindsOnlyAProcessedNfeInTheNfeNamespace)
{
    struct Row
    {
        const char *name;
        QByteArray xml;
        // An empty text means that the binding must succeed, and the loop then checks the version
        // as well.
        QString error;
    };
    const std::vector<Row> rows = {
        {"processed NF-e", "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='4.00'/>", {}},
        {"prefixed root", "<n:nfeProc xmlns:n='http://www.portalfiscal.inf.br/nfe' versao='4.00'/>", {}},
        {"namespace in other letter case", "<nfeProc xmlns='HTTP://WWW.PORTALFISCAL.INF.BR/NFE' versao='4.00'/>", {}},
        {"bare NFe", "<NFe xmlns='http://www.portalfiscal.inf.br/nfe'><infNFe versao='4.00'/></NFe>",
         "Interface not supported"},
        {"nfeProc without namespace", "<nfeProc versao='4.00'/>", "Interface not supported"},
        {"nfeProc in another namespace", "<nfeProc xmlns='http://www.portalfiscal.inf.br/cte' versao='4.00'/>",
         "Interface not supported"},
        {"processed CT-e", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='1.04'/>",
         "Interface not supported"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        // Declared outside the lambda so that the value outlives the call. It stays empty when
        // BindNfeProc throws, which is why it is compared just for the rows without an error.
        QString versao;
        EXPECT_EQ(errorOf([&] { versao = BindNfeProc(doc).Get_versao(); }), row.error);
        if (row.error.isEmpty()) {
            EXPECT_EQ(versao, "4.00");
        }
    }
}

// A document without a root is accepted by the binding, unlike one whose root is of another kind.
// The view starts absent and the root element appears with the first write.
TEST(XmlNfeV400Root, EmptyDocumentGetsANewRootOnTheFirstWrite)
{
    Document doc = Document::create();
    IXMLTNfeProc proc = BindNfeProc(doc);
    EXPECT_TRUE(proc.isAbsent());
    // Goes three levels below a root that does not exist yet. The modified flag is checked right
    // after this and before the write, since afterwards it could no longer show that the reads
    // left the document alone.
    EXPECT_EQ(proc.Get_NFe().Get_infNFe().Get_det().count(), 0);
    EXPECT_FALSE(doc.isModified());
    proc.Set_versao("4.00");
    EXPECT_EQ(doc.documentElement().xml(), "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"/>");
    // Binding again must find the root just created and not make a second one. It also shows that
    // the view taken while the document was empty now refers to that real element.
    EXPECT_EQ(BindNfeProc(doc), proc);
}

// One read of the processed fixture and the text it must give.
struct ReadRow
{
    const char *name;
    // Takes the infNFe view and returns text, so counts are turned into strings to fit the same
    // table. The generic lambdas in the rows receive their argument as a const view, which limits
    // them to const getters.
    std::function<QString(const IXMLInfNFe &)> read;
    QString expected;
};

// Values come back as the file spells them, with no numeric conversion: a quantity of "500.0000"
// keeps its four decimals and a unit value of "4.5000000000" its ten.
TEST(XmlNfeV400Fixture, ReadsTheProcessedInvoiceAsWritten)
{
    Document doc = Document::parse(readFixture(Processed));
    // Taken from the parsed document and not from the file, so differences that parsing and
    // serialising make by themselves cannot be mistaken for a change caused by a getter.
    const QByteArray before = doc.toXml();
    const IXMLTNfeProc proc = BindNfeProc(doc);
    const IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
    // Positions count from 0 while nItem in the XML counts from 1, so item(n, 3) is the item whose
    // nItem reads "4". Rows that use this helper capture it by copy.
    const auto item = [](const IXMLInfNFe &n, int i) { return n.Get_det().Get_Item(i); };
    // A row expecting "" passes for a missing element and for an empty one alike, because Qt
    // compares a null and an empty QString as equal. Rows naming something the invoice does not
    // have, such as the contingency date or the export group, show that the chain gets through
    // without an error.
    const std::vector<ReadRow> rows = {
        {"access key", [](auto &n) { return n.Get_Id(); }, "NFe35240512345678000195550010000012341100001239"},
        {"layout", [](auto &n) { return n.Get_versao(); }, "4.00"},
        {"model", [](auto &n) { return n.Get_ide().Get_mod(); }, "55"},
        {"series", [](auto &n) { return n.Get_ide().Get_serie(); }, "1"},
        {"number", [](auto &n) { return n.Get_ide().Get_nNF(); }, "1234"},
        {"emission", [](auto &n) { return n.Get_ide().Get_dhEmi(); }, "2024-05-15T10:30:00-03:00"},
        {"no contingency", [](auto &n) { return n.Get_ide().Get_dhCont(); }, ""},
        {"issuer CNPJ", [](auto &n) { return n.Get_emit().Get_CNPJ(); }, "12345678000195"},
        {"issuer without CPF", [](auto &n) { return n.Get_emit().Get_CPF(); }, ""},
        {"issuer town", [](auto &n) { return n.Get_emit().Get_enderEmit().Get_xMun(); }, "SAO PAULO"},
        {"issuer regime", [](auto &n) { return n.Get_emit().Get_CRT(); }, "3"},
        {"recipient CNPJ", [](auto &n) { return n.Get_dest().Get_CNPJ(); }, "98765432000198"},
        {"recipient complement", [](auto &n) { return n.Get_dest().Get_enderDest().Get_xCpl(); }, "GALPAO 2"},
        {"delivery place", [](auto &n) { return n.Get_entrega().Get_nro(); }, "KM 152"},
        {"no pick-up place", [](auto &n) { return n.Get_retirada().Get_nro(); }, ""},
        {"items", [](auto &n) { return QString::number(n.Get_det().count()); }, "5"},
        {"item number", [=](auto &n) { return item(n, 3).Get_nItem(); }, "4"},
        {"product code", [=](auto &n) { return item(n, 0).Get_prod().Get_cProd(); }, "CX-604020"},
        {"quantity as written", [=](auto &n) { return item(n, 0).Get_prod().Get_qCom(); }, "500.0000"},
        {"unit value as written", [=](auto &n) { return item(n, 0).Get_prod().Get_vUnCom(); }, "4.5000000000"},
        {"NVE codes", [=](auto &n) { return QString::number(item(n, 0).Get_prod().Get_NVE().count()); }, "2"},
        {"second NVE", [=](auto &n) { return item(n, 0).Get_prod().Get_NVE().Get_Item(1); }, "BB0002"},
        {"batch", [=](auto &n) { return item(n, 1).Get_prod().Get_rastro().Get_Item(0).Get_nLote(); }, "L2405-17"},
        {"fuel code", [=](auto &n) { return item(n, 3).Get_prod().Get_comb().Get_cProdANP(); }, "820101034"},
        {"item text", [=](auto &n) { return item(n, 2).Get_infAdProd(); }, "ALIQUOTA ZERO DE PIS/COFINS - LEI 10.925/2004"},
        {"ICMS00 rate", [=](auto &n) { return item(n, 0).Get_imposto().Get_ICMS().Get_ICMS00().Get_pICMS(); }, "18.0000"},
        {"ICMS10 ST", [=](auto &n) { return item(n, 1).Get_imposto().Get_ICMS().Get_ICMS10().Get_vICMSST(); }, "180.00"},
        {"ICMS20 reduction", [=](auto &n) { return item(n, 2).Get_imposto().Get_ICMS().Get_ICMS20().Get_pRedBC(); }, "61.1100"},
        {"ICMS60 retained", [=](auto &n) { return item(n, 3).Get_imposto().Get_ICMS().Get_ICMS60().Get_vICMSSTRet(); }, "1101.60"},
        {"Simples Nacional CSOSN", [=](auto &n) { return item(n, 4).Get_imposto().Get_ICMS().Get_ICMSSN102().Get_CSOSN(); }, "102"},
        {"no CST in a CSOSN variant", [=](auto &n) { return item(n, 4).Get_imposto().Get_ICMS().Get_ICMSSN102().childText("CST"); }, ""},
        {"IPI taxed", [=](auto &n) { return item(n, 1).Get_imposto().Get_IPI().Get_IPITrib().Get_vIPI(); }, "162.50"},
        {"IPI framing", [=](auto &n) { return item(n, 1).Get_imposto().Get_IPI().Get_cEnq(); }, "999"},
        {"IPI not taxed", [=](auto &n) { return item(n, 2).Get_imposto().Get_IPI().Get_IPINT().Get_CST(); }, "53"},
        {"PIS by rate", [=](auto &n) { return item(n, 0).Get_imposto().Get_PIS().Get_PISAliq().Get_vPIS(); }, "37.13"},
        {"COFINS by rate", [=](auto &n) { return item(n, 0).Get_imposto().Get_COFINS().Get_COFINSAliq().Get_pCOFINS(); }, "7.6000"},
        {"PIS not taxed", [=](auto &n) { return item(n, 3).Get_imposto().Get_PIS().Get_PISNT().Get_CST(); }, "04"},
        {"COFINS not taxed", [=](auto &n) { return item(n, 2).Get_imposto().Get_COFINS().Get_COFINSNT().Get_CST(); }, "06"},
        {"PIS other", [=](auto &n) { return item(n, 4).Get_imposto().Get_PIS().Get_PISOutr().Get_vBC(); }, "0.00"},
        {"total of products", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vProd(); }, "15547.00"},
        {"total ST", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vST(); }, "180.00"},
        {"total IPI", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vIPI(); }, "275.00"},
        {"total of the invoice", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vNF(); }, "16002.00"},
        {"freight mode", [](auto &n) { return n.Get_transp().Get_modFrete(); }, "0"},
        {"carrier state", [](auto &n) { return n.Get_transp().Get_transporta().Get_UF(); }, "SP"},
        {"vehicle plate", [](auto &n) { return n.Get_transp().Get_veicTransp().Get_placa(); }, "ABC1D23"},
        {"trailers", [](auto &n) { return QString::number(n.Get_transp().Get_reboque().count()); }, "2"},
        {"second trailer", [](auto &n) { return n.Get_transp().Get_reboque().Get_Item(1).Get_placa(); }, "GHI7J89"},
        {"volumes", [](auto &n) { return QString::number(n.Get_transp().Get_vol().count()); }, "2"},
        {"first volume kind", [](auto &n) { return n.Get_transp().Get_vol().Get_Item(0).Get_esp(); }, "CAIXA"},
        {"first volume net", [](auto &n) { return n.Get_transp().Get_vol().Get_Item(0).Get_pesoL(); }, "1250.500"},
        {"second volume gross", [](auto &n) { return n.Get_transp().Get_vol().Get_Item(1).Get_pesoB(); }, "5020.000"},
        {"seals", [](auto &n) { return n.Get_transp().Get_vol().Get_Item(0).Get_lacres().Get_Item(1).Get_nLacre(); }, "LAC-0002"},
        {"bill", [](auto &n) { return n.Get_cobr().Get_fat().Get_vLiq(); }, "16002.00"},
        {"first instalment", [](auto &n) { return n.Get_cobr().Get_dup().Get_dVenc(); }, "2024-06-14"},
        {"first payment", [](auto &n) { return n.Get_pag().Get_detPag().Get_tPag(); }, "15"},
        {"additional text", [](auto &n) { return n.Get_infAdic().Get_infCpl(); }, "PEDIDO 4500123 - ENTREGA NA DOCA 3 - BOLETO EM 3 PARCELAS"},
        {"first observation", [](auto &n) { return n.Get_infAdic().Get_obsCont().Get_xCampo(); }, "Pedido"},
        {"second observation", [](auto &n) { return n.Get_infAdic().Get_obsContList().Get_Item(1).Get_xTexto(); }, "3"},
        {"purchase order", [](auto &n) { return n.Get_compra().Get_xPed(); }, "4500123"},
        {"no export", [](auto &n) { return n.Get_exporta().Get_UFSaidaPais(); }, ""},
    };
    for (const ReadRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(infNFe), row.expected);
    }
    const IXMLInfProt infProt = proc.Get_protNFe().Get_infProt();
    EXPECT_EQ(proc.Get_protNFe().Get_versao(), "4.00");
    EXPECT_EQ(infProt.Get_Id(), "ID135240001234567");
    EXPECT_EQ(infProt.Get_chNFe(), "35240512345678000195550010000012341100001239");
    EXPECT_EQ(infProt.Get_nProt(), "135240001234567");
    EXPECT_EQ(infProt.Get_cStat(), "100");
    EXPECT_EQ(infProt.Get_xMotivo(), "Autorizado o uso da NF-e");
    // Both checks are wanted: the serialised text would reveal an added empty element, and the
    // flag would reveal a write that left the text the same.
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

// The ICMS group has one getter per tax variant, and an item fills one of them. Asking for the
// others must neither report them as present nor create them.
TEST(XmlNfeV400Fixture, EachItemCarriesExactlyOneIcmsVariant)
{
    Document doc = Document::parse(readFixture(Processed));
    const QByteArray before = doc.toXml();
    const IXMLDetList det = BindNfeProc(doc).Get_NFe().Get_infNFe().Get_det();
    // Listed in the order of the items in the fixture, because the loop pairs the two by position.
    // The count is asserted first, so that expected[index] cannot run past the end.
    const QStringList expected = {"ICMS00", "ICMS10", "ICMS20", "ICMS60", "ICMSSN102"};
    ASSERT_EQ(det.count(), expected.size());
    int index = 0;
    for (const IXMLDet &item : det) {
        SCOPED_TRACE(expected[index].toStdString());
        const IXMLICMS icms = item.Get_imposto().Get_ICMS();
        // The views have different classes, so each is held as a plain Node, which is enough to
        // ask whether it exists. Calling the 17 getters is itself part of the test: the later
        // comparison with the earlier text fails if one of them adds an element.
        const std::vector<std::pair<QString, korva::xml::Node>> variants = {
            {"ICMS00", icms.Get_ICMS00()},       {"ICMS10", icms.Get_ICMS10()},       {"ICMS20", icms.Get_ICMS20()},
            {"ICMS30", icms.Get_ICMS30()},       {"ICMS40", icms.Get_ICMS40()},       {"ICMS51", icms.Get_ICMS51()},
            {"ICMS60", icms.Get_ICMS60()},       {"ICMS70", icms.Get_ICMS70()},       {"ICMS90", icms.Get_ICMS90()},
            {"ICMSPart", icms.Get_ICMSPart()},   {"ICMSST", icms.Get_ICMSST()},       {"ICMSSN101", icms.Get_ICMSSN101()},
            {"ICMSSN102", icms.Get_ICMSSN102()}, {"ICMSSN201", icms.Get_ICMSSN201()}, {"ICMSSN202", icms.Get_ICMSSN202()},
            {"ICMSSN500", icms.Get_ICMSSN500()}, {"ICMSSN900", icms.Get_ICMSSN900()}};
        QStringList present;
        for (const auto &[tag, node] : variants) {
            if (node.exists())
                present << tag;
        }
        // Comparing whole lists catches both kinds of error. For the fifth item the result must be
        // exactly ICMSSN102: an empty list means the variant was not found, and a second entry
        // means a getter matched a tag that is not its own.
        EXPECT_EQ(present, QStringList{expected[index]});
        // Probing an absent variant reads empty.
        EXPECT_EQ(icms.Get_ICMS70().Get_CST(), QString());
        // Repeats the probe from the item down, through a fresh chain, so an element created by
        // the earlier probes would have a chance to show here.
        EXPECT_EQ(item.Get_imposto().Get_ICMS().Get_ICMS70().Get_vICMSST(), QString());
        ++index;
    }
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

// Repeated elements have two getters: the singular one gives the first occurrence, and the list
// one gives them all. Reading just the singular getter would miss the later instalments and
// payments.
TEST(XmlNfeV400Fixture, EveryInstalmentAndPaymentIsReachable)
{
    Document doc = Document::parse(readFixture(Processed));
    const IXMLInfNFe infNFe = BindNfeProc(doc).Get_NFe().Get_infNFe();
    QStringList instalments;
    for (const IXMLDup &dup : infNFe.Get_cobr().Get_dupList())
        instalments << dup.Get_nDup() + " " + dup.Get_dVenc() + " " + dup.Get_vDup();
    // The three instalments of 5334.00 add up to 16002.00, the net value of the bill and the total
    // of the invoice that the table test expects. A change to one of these amounts in the fixture
    // should keep that sum.
    EXPECT_EQ(instalments, QStringList({"001 2024-06-14 5334.00", "002 2024-07-14 5334.00", "003 2024-08-13 5334.00"}));
    // Equality here is between nodes, not texts: both routes must arrive at the same element.
    EXPECT_EQ(infNFe.Get_cobr().Get_dup(), infNFe.Get_cobr().Get_dupList().Get_Item(0));
    const IXMLDetPagList payments = infNFe.Get_pag().Get_detPagList();
    ASSERT_EQ(payments.count(), 2);
    EXPECT_EQ(payments.Get_Item(0).Get_vPag(), "15002.00");
    EXPECT_EQ(payments.Get_Item(1).Get_tPag(), "03");
    EXPECT_EQ(payments.Get_Item(1).Get_card().Get_cAut(), "A1B2C3");
    // With two payments the valid positions are 0 and 1, so 2 is the first one out of range. The
    // message carries the requested position.
    EXPECT_EQ(errorOf([&] { payments.Get_Item(2); }), "List index out of bounds (2)");
}

// The signature lives in the XML-DSig namespace although its parent is in the NF-e one, so its
// getter has to look for the child under a different namespace from that of its siblings.
TEST(XmlNfeV400Fixture, SignatureIsReadInTheSignatureNamespace)
{
    Document doc = Document::parse(readFixture(Processed));
    const IXMLTNfeProc proc = BindNfeProc(doc);
    const IXMLSignatureType signature = proc.Get_NFe().Get_Signature();
    ASSERT_TRUE(signature.exists());
    EXPECT_EQ(signature.namespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
    EXPECT_EQ(signature.Get_SignatureValue().text(), "dGVzdCBzaWduYXR1cmUgdmFsdWUgLSBub3QgYSByZWFsIHNpZ25hdHVyZQ==");
    EXPECT_EQ(signature.Get_KeyInfo().Get_X509Data().Get_X509Certificate(),
              "MIIBs2ZpeHR1cmUgY2VydGlmaWNhdGUgb2YgdGhlIHRlc3QgaXNzdWVyIC0gbm90IGEgcmVhbCBjZXJ0aWZpY2F0ZQ==");
    const IXMLReferenceType reference = signature.Get_SignedInfo().Get_Reference();
    // The reference is "#" followed by the Id of infNFe, the same key that the table test reads
    // without the "#". That is how a same-document reference names the signed element.
    EXPECT_EQ(reference.Get_URI(), "#NFe35240512345678000195550010000012341100001239");
    EXPECT_EQ(reference.Get_DigestValue(), "ce2tc2Yvs/d9qtt1MwXM/QKu1Lo=");
    EXPECT_EQ(reference.Get_DigestMethod().Get_Algorithm(), "http://www.w3.org/2000/09/xmldsig#sha1");
    EXPECT_EQ(signature.Get_SignedInfo().Get_SignatureMethod().Get_Algorithm(),
              "http://www.w3.org/2000/09/xmldsig#rsa-sha1");
    const IXMLTransformsType transforms = reference.Get_Transforms();
    ASSERT_EQ(transforms.count(), 2);
    EXPECT_EQ(transforms.Get_Transform(0).Get_Algorithm(), "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
    EXPECT_EQ(transforms.Get_Transform(1).Get_Algorithm(), "http://www.w3.org/TR/2001/REC-xml-c14n-20010315");
    // The count of a transform is the number of its XPath children, not of its siblings, so it is
    // 0 here even though the enclosing list has 2 entries.
    EXPECT_EQ(transforms.Get_Transform(0).count(), 0);
    EXPECT_EQ(errorOf([&] { transforms.Get_Transform(2); }), "List index out of bounds (2)");
    // The protocol of this document carries no signature.
    EXPECT_TRUE(proc.Get_protNFe().Get_Signature().isAbsent());
    EXPECT_EQ(proc.Get_protNFe().Get_Signature().Get_SignatureValue().text(), QString());
    EXPECT_FALSE(doc.isModified());
}

TEST(XmlNfeV400Fixture, SignatureOfTheNfeNamespaceIsNotTheSignature)
{
    // A Signature element in the NF-e namespace is not an XML signature.
    Document doc = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='4.00'><NFe><infNFe/>"
        "<Signature><SignatureValue>x</SignatureValue></Signature></NFe></nfeProc>");
    // The tag name matches and just the inherited namespace differs, so a lookup by name alone
    // would wrongly find this element.
    EXPECT_TRUE(BindNfeProc(doc).Get_NFe().Get_Signature().isAbsent());
}

// The XPath children are handed out as strings and not as views, in document order, with the
// expression text unchanged.
TEST(XmlNfeV400Fixture, TransformXPathItemsAreTexts)
{
    Document doc = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='4.00'><NFe>"
        "<Signature xmlns='http://www.w3.org/2000/09/xmldsig#'><SignedInfo><Reference><Transforms>"
        "<Transform Algorithm='http://www.w3.org/TR/1999/REC-xpath-19991116'><XPath>not(ancestor::x)</XPath>"
        "<XPath>self::y</XPath></Transform></Transforms></Reference></SignedInfo></Signature></NFe></nfeProc>");
    const IXMLTransformType transform =
        BindNfeProc(doc).Get_NFe().Get_Signature().Get_SignedInfo().Get_Reference().Get_Transforms().Get_Transform(0);
    EXPECT_EQ(transform.Get_Algorithm(), "http://www.w3.org/TR/1999/REC-xpath-19991116");
    ASSERT_EQ(transform.count(), 2);
    EXPECT_EQ(transform.Get_XPath(0), "not(ancestor::x)");
    EXPECT_EQ(transform.Get_XPath(1), "self::y");
}

// Covers the choices that the other fixture leaves out: an issuer with a CPF, references of two
// kinds, and an invoice without the billing group.
TEST(XmlNfeV400Fixture, RuralProducerInvoiceWithReferencesAndWithoutBilling)
{
    Document doc = Document::parse(readFixture(RuralProducer));
    const QByteArray before = doc.toXml();
    const IXMLTNfeProc proc = BindNfeProc(doc);
    const IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
    // Issuer identified by CPF: the CNPJ reads empty and nothing is added.
    EXPECT_EQ(infNFe.Get_emit().Get_CNPJ(), QString());
    EXPECT_EQ(infNFe.Get_emit().Get_CPF(), "12345678909");
    const IXMLNFrefList references = infNFe.Get_ide().Get_NFref();
    ASSERT_EQ(references.count(), 2);
    // Each reference holds one alternative: the first an access key, the second a refNFP group.
    // The alternative not used reads empty or absent, so a caller can test for it without knowing
    // the kind beforehand.
    EXPECT_EQ(references.Get_Item(0).Get_refNFe(), "51240500012345678909558900000000491202405021");
    EXPECT_TRUE(references.Get_Item(0).Get_refNFP().isAbsent());
    EXPECT_EQ(references.Get_Item(1).Get_refNFe(), QString());
    EXPECT_EQ(references.Get_Item(1).Get_refNFP().Get_CPF(), "12345678909");
    EXPECT_EQ(references.Get_Item(1).Get_refNFP().Get_nNF(), "48");
    EXPECT_EQ(infNFe.Get_ide().Get_nNF(), "57");
    ASSERT_EQ(infNFe.Get_autXMLList().count(), 2);
    EXPECT_EQ(infNFe.Get_autXML().Get_CNPJ(), "11222333000181");
    EXPECT_EQ(infNFe.Get_autXMLList().Get_Item(1).Get_CPF(), "12345678909");
    const IXMLICMS51 icms = infNFe.Get_det().Get_Item(1).Get_imposto().Get_ICMS().Get_ICMS51();
    EXPECT_EQ(icms.Get_pDif(), "100.0000");
    EXPECT_EQ(icms.Get_vICMSDif(), "4095.00");
    // No billing: the group, its bill and its instalments read empty.
    EXPECT_TRUE(infNFe.Get_cobr().isAbsent());
    EXPECT_EQ(infNFe.Get_cobr().Get_fat().Get_nFat(), QString());
    EXPECT_EQ(infNFe.Get_cobr().Get_dupList().count(), 0);
    // An absent group gives an empty list, but asking that list for an item is still an error.
    // Missing values read empty; positions out of range do not.
    EXPECT_EQ(errorOf([&] { infNFe.Get_cobr().Get_dupList().Get_Item(0); }), "List index out of bounds (0)");
    EXPECT_EQ(infNFe.Get_pag().Get_detPagList().count(), 1);
    // This protocol has no Id, which reads as empty text here. The same read becomes an error once
    // the document is told to refuse missing nodes.
    EXPECT_EQ(proc.Get_protNFe().Get_infProt().Get_Id(), QString());
    EXPECT_EQ(proc.Get_protNFe().Get_infProt().Get_nProt(), "151240000987654");
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

// The walk calls the getters through a visitor, which extends the check to members that no other
// test names.
TEST(XmlNfeV400Fixture, ReadingEveryMemberLeavesTheDocumentByteIdentical)
{
    for (const char *name : {Processed, RuralProducer}) {
        SCOPED_TRACE(name);
        Document doc = Document::parse(readFixture(name));
        const QByteArray before = doc.toXml();
        CountingVisitor visitor;
        walk(BindNfeProc(doc), visitor);
        EXPECT_EQ(visitor.errors, 0);
        // These lower bounds guard against a walk that ends early: one that visited nothing would
        // also report 0 errors and an unchanged document. The second bound is much lower because
        // many members are absent from an invoice and read empty.
        EXPECT_GT(visitor.values, 1000);
        EXPECT_GT(visitor.nonEmpty, 100);
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
}

// The tag alone does not decide the class. IPI under imposto and IPI under impostoDevol have
// different members, while retirada and entrega share one class.
TEST(XmlNfeV400Binding, ClassFollowsTheParentAndOneClassServesTwoTags)
{
    Document doc = Document::parse(wrapInfNFe(
        "<retirada><xMun>CUIABA</xMun></retirada><entrega><xMun>LIMEIRA</xMun></entrega>"
        "<det nItem='1'><imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>10.00</vIPI></IPITrib></IPI></imposto>"
        "<impostoDevol><pDevol>50.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol></det>"));
    const IXMLInfNFe infNFe = BindNfeProc(doc).Get_NFe().Get_infNFe();
    const IXMLDet det = infNFe.Get_det().Get_Item(0);
    EXPECT_EQ(det.Get_imposto().Get_IPI().Get_IPITrib().Get_vIPI(), "10.00");
    // childText asks by tag name and so can look for a member that this class has no getter for.
    // The empty result shows that the view is on the IPI of imposto, since the one under
    // impostoDevol does hold vIPIDevol.
    EXPECT_EQ(det.Get_imposto().Get_IPI().childText("vIPIDevol"), QString());
    EXPECT_EQ(det.Get_impostoDevol().Get_IPI().Get_vIPIDevol(), "5.00");
    EXPECT_EQ(det.Get_impostoDevol().Get_IPI().childText("cEnq"), QString());
    EXPECT_EQ(det.Get_impostoDevol().Get_pDevol(), "50.00");
    const IXMLTLocal retirada = infNFe.Get_retirada();
    const IXMLTLocal entrega = infNFe.Get_entrega();
    EXPECT_EQ(retirada.Get_xMun(), "CUIABA");
    EXPECT_EQ(entrega.Get_xMun(), "LIMEIRA");
    // Sharing a class does not make two views equal, as they stand on different elements.
    EXPECT_NE(retirada, entrega);
    // A view reached twice is the same node; a list read twice holds the same items.
    EXPECT_EQ(infNFe.Get_ide(), infNFe.Get_ide());
    EXPECT_EQ(infNFe.Get_det().Get_Item(0), infNFe.Get_det().Get_Item(0));
    // The generic cast checks the tag: TXMLTLocal binds retirada and entrega, not det.
    EXPECT_EQ(korva::xml_binding::cast<IXMLTLocal>(infNFe.child("entrega")), entrega);
    EXPECT_EQ(errorOf([&] { korva::xml_binding::cast<IXMLTLocal>(det); }), "Interface not supported");
    // A null node gives the same error as a wrong tag, so callers of the cast have one failure to
    // handle.
    EXPECT_EQ(errorOf([&] { korva::xml_binding::cast<IXMLDet>(korva::xml::Node()); }), "Interface not supported");
}

// Starts from an infNFe that holds just ide with its number, and builds the rest through the
// views. The expected text at the end shows both what was created and that nothing else was.
TEST(XmlNfeV400Binding, WritesCreateWhatIsMissingInTheLayoutsNamespaces)
{
    Document doc = Document::parse(wrapInfNFe("<ide><nNF>1</nNF></ide>"));
    const IXMLTNfeProc proc = BindNfeProc(doc);
    IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
    EXPECT_EQ(infNFe.Get_det().count(), 0);
    // The failed access comes before the first Add on purpose: had it created an item, the final
    // text would show two det elements.
    EXPECT_EQ(errorOf([&] { infNFe.Get_det().Get_Item(0); }), "List index out of bounds (0)");
    IXMLDet det = infNFe.Get_det().Add();
    det.Set_nItem("1");
    det.Get_prod().Set_cProd("A1");
    // NVE repeats as plain text, so its Add takes the value itself, whereas Add on a list of
    // groups returns a view to be filled in.
    det.Get_prod().Get_NVE().Add("AA0001");
    // The cobr group does not exist yet. The first Add creates it along with its dup, and the
    // second call, which starts again from infNFe, must find that same group: the result has one
    // cobr with two dup elements.
    infNFe.Get_cobr().Get_dupList().Add().Set_nDup("001");
    infNFe.Get_cobr().Get_dupList().Add().Set_nDup("002");
    infNFe.Get_ide().Set_nNF("2");
    proc.Get_NFe().Get_Signature().Get_SignatureValue().setText("c2ln");
    EXPECT_TRUE(doc.isModified());
    // An existing nNF is overwritten in place, going from 1 to 2. The new Signature declares its
    // own namespace, and SignatureValue inherits it without a second declaration.
    EXPECT_EQ(proc.Get_NFe().xml(),
              "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\"><ide><nNF>2</nNF></ide>"
              "<det nItem=\"1\"><prod><cProd>A1</cProd><NVE>AA0001</NVE></prod></det>"
              "<cobr><dup><nDup>001</nDup></dup><dup><nDup>002</nDup></dup></cobr></infNFe>"
              "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>c2ln</SignatureValue></Signature>"
              "</NFe>");
    EXPECT_EQ(infNFe.Get_det().Get_Item(0).Get_prod().Get_NVE().Get_Item(0), "AA0001");
    EXPECT_EQ(infNFe.Get_cobr().Get_dup().Get_nDup(), "001");
    EXPECT_EQ(proc.Get_NFe().Get_Signature().Get_SignatureValue().text(), "c2ln");
}

// The setting belongs to the document, so views bound from it afterwards follow it. Nodes that are
// present read as usual, while a missing one throws with its tag in the message.
TEST(XmlNfeV400Binding, DocumentRefusingMissingNodesFailsTheReadOfAnAbsentGroup)
{
    Document doc = Document::parse(readFixture(RuralProducer));
    doc.setMissingNodes(MissingNodes::Fail);
    const IXMLInfNFe infNFe = BindNfeProc(doc).Get_NFe().Get_infNFe();
    EXPECT_EQ(infNFe.Get_ide().Get_nNF(), "57");
    // The getter of the group itself fails, before a member of it is asked for. In this mode the
    // chains that other tests run through absent groups would stop at the first missing link.
    EXPECT_EQ(errorOf([&] { infNFe.Get_cobr(); }), "Node \"cobr\" not found");
    EXPECT_EQ(errorOf([&] { infNFe.Get_emit().Get_CNPJ(); }), "Node \"CNPJ\" not found");
    // An empty error text means that the call completed. It contrasts with the Id of the protocol
    // in the next check, which this fixture does not have.
    EXPECT_EQ(errorOf([&] { infNFe.Get_Id(); }), QString());
    EXPECT_EQ(errorOf([&] { BindNfeProc(doc).Get_protNFe().Get_infProt().Get_Id(); }), "Node \"Id\" not found");
    // Lists are never missing: an absent group is an empty list.
    EXPECT_EQ(infNFe.Get_det().Get_Item(0).Get_prod().Get_rastro().count(), 0);
    EXPECT_FALSE(doc.isModified());
}

// Spaces, leading zeros and characters that XML reserves must reach the caller as they are in the
// document, with no trimming and no conversion.
TEST(XmlNfeV400Binding, TextsPassUnchanged)
{
    // The \xc3\x83 bytes are the UTF-8 form of U+00C3. A hex escape in C++ runs on for as long as
    // hex digits follow, so a letter from A to F right after it would be swallowed; the O that
    // follows here ends it.
    Document doc = Document::parse(wrapInfNFe(
        "<emit><xNome>  A&amp;B <![CDATA[]]></xNome><xFant><![CDATA[<VALE> & CIA]]></xFant><IE>ISENTO</IE></emit>"
        "<dest><xNome>  JO\xc3\x83O  </xNome><IE>0012</IE></dest>"));
    const IXMLInfNFe infNFe = BindNfeProc(doc).Get_NFe().Get_infNFe();
    // The element holds a text node followed by a CDATA section. Even though that section is
    // empty, it counts as a second node, and the read fails instead of returning part of the
    // content.
    EXPECT_EQ(errorOf([&] { infNFe.Get_emit().Get_xNome(); }),
              "Element \"xNome\" does not contain a single text node");
    // A CDATA section standing alone is a single text node, so it reads normally, with < and & as
    // literal characters.
    EXPECT_EQ(infNFe.Get_emit().Get_xFant(), "<VALE> & CIA");
    EXPECT_EQ(infNFe.Get_dest().Get_xNome(), "  JO\u00c3O  ");
    EXPECT_EQ(infNFe.Get_dest().Get_IE(), "0012");
}

} // namespace
