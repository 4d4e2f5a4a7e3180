/*
 * Checks the CT-e 1.04 binding for root recognition, reading, lists, writes and the separation of
 * look-alike groups. Each test parses its own Document, from the processed fixture or from a small
 * inline text, binds it with BindCteProc and steps down through typed views, mostly by way of
 * infCte(). The views work on the document's own nodes, so a write made through one shows in views
 * fetched later and in the serialised text. Tests that only read also check that the document
 * stays unmodified.
 */
#include "xml_binding/cte_v104/procCTe_v104.h"
#include "xml_binding/cte_v104/procCTe_v104.walk.h"

#include "tests/support/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace procCTe_v104;
using korva::xml::Document;
using korva::xml::MissingNodes;
using korva::xml::test::CountingVisitor;
using korva::xml::test::errorOf;
using korva::xml::test::itemCount;
using korva::xml::test::readFixture;

namespace {

// A normal CT-e of layout 1.04 whose taker is a party of its own (toma4): it has no toma03.
constexpr const char *Layout104 = "51110858103647000129570010000001041644130017-procCTe.xml";

// Steps from the bound root to the element that nearly every check starts from. It only navigates:
// the reading tests go through it and still find the document unmodified.
IXMLInfCte infCte(const IXMLCteProc &proc)
{
    return proc.Get_CTe().Get_infCte();
}

// The declaration that the serialised text of an element below the root carries.
const QByteArray CteNs = " xmlns=\"http://www.portalfiscal.inf.br/cte\"";

// Puts content inside the smallest processed CT-e that BindCteProc accepts. The content needs no
// xmlns of its own, since unprefixed elements inherit the default namespace declared on cteProc.
// Nothing else is added, so a test decides exactly which elements are missing.
QByteArray wrapInfCte(const QByteArray &content)
{
    return "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"1.04\"><CTe><infCte versao=\"1.04\">" + content
        + "</infCte></CTe></cteProc>";
}

// The root is recognised by local name and namespace together: a prefix makes no difference, while
// the right name without the namespace, or a bare CTe in the right namespace, is refused.
TEST(XmlCteV104Root, BindsOnlyAProcessedCteInTheCteNamespace)
{
    struct Row
    {
        const char *name;
        QByteArray xml;
        // Empty when the binding must accept the root; it matches errorOf(), which returns an
        // empty text when nothing is thrown.
        QString error;
    };
    const std::vector<Row> rows = {
        {"processed CT-e", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='1.04'/>", {}},
        {"prefixed root", "<c:cteProc xmlns:c='http://www.portalfiscal.inf.br/cte' versao='1.04'/>", {}},
        {"bare CTe", "<CTe xmlns='http://www.portalfiscal.inf.br/cte'><infCte versao='1.04'/></CTe>",
         "Interface not supported"},
        {"cteProc without namespace", "<cteProc versao='1.04'/>", "Interface not supported"},
        {"processed NF-e", "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='1.04'/>",
         "Interface not supported"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        // Stays empty when BindCteProc throws, because the assignment is then never reached; this
        // is why the refused rows expect "" below although two of them do carry a versao on the
        // root.
        QString versao;
        EXPECT_EQ(errorOf([&] { versao = BindCteProc(doc).Get_versao(); }), row.error);
        EXPECT_EQ(versao, row.error.isEmpty() ? "1.04" : "");
    }
}

// One read through the binding and the text it must give. Keeping the read as a function lets one
// table mix plain values, list counts and deep paths, all run against the same bound root.
struct ReadRow
{
    const char *name;
    std::function<QString(const IXMLCteProc &)> read;
    QString expected;
};

TEST(XmlCteV104Fixture, ReadsTheProcessedCteAsWritten)
{
    Document doc = Document::parse(readFixture(Layout104));
    // Serialised before the first read, to be compared after the last one: a getter that created
    // an absent element on its way would change this text.
    const QByteArray before = doc.toXml();
    // These two shorten the paths in the table. Row lambdas that use them capture by copy with
    // [=]; the others capture nothing.
    const auto rem = [](const IXMLCteProc &p) { return infCte(p).Get_rem(); };
    const auto norm = [](const IXMLCteProc &p) { return infCte(p).Get_infCTeNorm(); };
    // Values are compared as the text in the document, with no number or date conversion:
    // "350.000" keeps its zeros. Rows expecting "" or "0" cover what a document may leave out: a
    // path through the absent toma03 reads as an empty text, and the seals of a container that has
    // none count 0, without an error.
    const std::vector<ReadRow> rows = {
        {"root version", [](auto &p) { return p.Get_versao(); }, "1.04"},
        {"layout of the CT-e", [](auto &p) { return infCte(p).Get_versao(); }, "1.04"},
        {"key", [](auto &p) { return infCte(p).Get_Id(); }, "CTe51110858103647000129570010000001041644130017"},
        {"referenced CT-e", [](auto &p) { return infCte(p).Get_ide().Get_refCTE(); }, "51110758103647000129570010000000991644130003"},
        {"payment form", [](auto &p) { return infCte(p).Get_ide().Get_forPag(); }, "0"},
        {"check digit", [](auto &p) { return infCte(p).Get_ide().Get_cDV(); }, "7"},
        {"taker party", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_toma(); }, "4"},
        {"taker by CPF", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_CPF(); }, "28471935619"},
        {"taker without CNPJ", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_CNPJ(); }, ""},
        {"taker exempt", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_IE(); }, "ISENTO"},
        {"taker address", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_enderToma().Get_CEP(); }, "78020000"},
        {"no taker role", [](auto &p) { return infCte(p).Get_ide().Get_toma03().Get_toma(); }, ""},
        {"observation", [](auto &p) { return infCte(p).Get_compl().Get_ObsCont().Get_xTexto(); }, "L-0822"},
        {"issuer", [](auto &p) { return infCte(p).Get_emit().Get_CNPJ(); }, "58103647000129"},
        {"sender's invoices", [=](auto &p) { return itemCount(rem(p).Get_infNF()); }, "2"},
        {"sender's NF-e", [=](auto &p) { return itemCount(rem(p).Get_infNFe()); }, "1"},
        {"sender's other documents", [=](auto &p) { return itemCount(rem(p).Get_infOutros()); }, "1"},
        {"first invoice", [=](auto &p) { return rem(p).Get_infNF().Get_Item(0).Get_nDoc(); }, "7001"},
        {"second invoice, after the others", [=](auto &p) { return rem(p).Get_infNF().Get_Item(1).Get_nDoc(); }, "7002"},
        {"second invoice weight", [=](auto &p) { return rem(p).Get_infNF().Get_Item(1).Get_nPeso(); }, "350.000"},
        {"pick-up place", [=](auto &p) { return rem(p).Get_infNF().Get_Item(0).Get_locRet().Get_nro(); }, "1010"},
        {"no pick-up place", [=](auto &p) { return rem(p).Get_infNF().Get_Item(1).Get_locRet().Get_xNome(); }, ""},
        {"NF-e key", [=](auto &p) { return rem(p).Get_infNFe().Get_Item(0).Get_chave(); }, "51110860987412000199550010000000771400000010"},
        {"other document", [=](auto &p) { return rem(p).Get_infOutros().Get_Item(0).Get_vDocFisc(); }, "80.00"},
        {"delivery place", [](auto &p) { return infCte(p).Get_dest().Get_locEnt().Get_xNome(); }, "FRIGORIFICO PANTANAL DO SUL - ALMOXARIFADO"},
        {"service value", [](auto &p) { return infCte(p).Get_vPrest().Get_vTPrest(); }, "365.00"},
        {"component", [](auto &p) { return infCte(p).Get_vPrest().Get_Comp().Get_Item(1).Get_xNome(); }, "SEC/CAT"},
        {"ICMS60 retained", [](auto &p) { return infCte(p).Get_imp().Get_ICMS().Get_ICMS60().Get_vICMSSTRet(); }, "43.80"},
        {"ICMS60 credit", [](auto &p) { return infCte(p).Get_imp().Get_ICMS().Get_ICMS60().Get_vCred(); }, "8.76"},
        {"containers", [=](auto &p) { return itemCount(norm(p).Get_contQt()); }, "2"},
        {"first container unsealed", [=](auto &p) { return itemCount(norm(p).Get_contQt().Get_Item(0).Get_lacContQt()); }, "0"},
        {"second container seals", [=](auto &p) { return itemCount(norm(p).Get_contQt().Get_Item(1).Get_lacContQt()); }, "3"},
        {"last seal", [=](auto &p) { return norm(p).Get_contQt().Get_Item(1).Get_lacContQt().Get_Item(2).Get_nLacre(); }, "S-12"},
        {"container forecast", [=](auto &p) { return norm(p).Get_contQt().Get_Item(1).Get_dPrev(); }, "2011-08-24"},
        {"insurance policy", [=](auto &p) { return norm(p).Get_seg().Get_Item(0).Get_nApol(); }, "APL-2011-0042"},
        {"modal version", [=](auto &p) { return norm(p).Get_infModal().Get_versaoModal(); }, "1.04"},
        {"dangerous goods", [=](auto &p) { return norm(p).Get_peri().Get_Item(0).Get_nONU(); }, "1203"},
        {"flash point as written", [=](auto &p) { return norm(p).Get_peri().Get_Item(0).Get_pontoFulgor(); }, "-43"},
        {"bill", [=](auto &p) { return norm(p).Get_cobr().Get_fat().Get_nFat(); }, "104"},
        {"instalment", [=](auto &p) { return norm(p).Get_cobr().Get_dup().Get_Item(0).Get_nDup(); }, "104-A"},
        {"no complement", [](auto &p) { return infCte(p).Get_infCteComp().Get_vPresComp().Get_vTPrest(); }, ""},
        {"signature value", [](auto &p) { return p.Get_CTe().Get_Signature().Get_SignatureValue().text(); }, "bGF5b3V0IDEuMDQgZml4dHVyZSBzaWduYXR1cmUgLSBub3QgcmVhbA=="},
        {"signed key", [](auto &p) { return p.Get_CTe().Get_Signature().Get_SignedInfo().Get_Reference().Get_URI(); }, "#CTe51110858103647000129570010000001041644130017"},
        {"protocol", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_nProt(); }, "151110000010477"},
        {"protocol key", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_chCTe(); }, "51110858103647000129570010000001041644130017"},
    };
    const IXMLCteProc proc = BindCteProc(doc);
    for (const ReadRow &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.read(proc), row.expected);
    }
    // The table samples chosen members; the walk then reads the binding's members in bulk. The
    // visitor catches each XmlError and counts it, so one failing read does not hide the ones
    // after it.
    CountingVisitor visitor;
    walk(proc, visitor);
    EXPECT_EQ(visitor.errors, 0);
    // Counts reads attempted, empty results included, so it guards against a walk that stops early
    // or visits little, not against missing values.
    EXPECT_GT(visitor.values, 300);
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

// Lists are filtered by tag but keep document order: the two infNF stand apart in the fixture, yet
// get the indexes 0 and 1.
TEST(XmlCteV104Fixture, EachListSeesOnlyItsOwnTagInDocumentOrder)
{
    // infNF, infOutros, infNFe, infNF in the fixture: the lists do not mix.
    Document doc = Document::parse(readFixture(Layout104));
    const IXMLRem rem = infCte(BindCteProc(doc)).Get_rem();
    QStringList numbers;
    for (const IXMLInfNF &nf : rem.Get_infNF())
        numbers << nf.Get_nDoc();
    EXPECT_EQ(numbers, QStringList({"7001", "7002"}));
    // Indexes start at 0 and the fixture has a single infNFe, so 1 is the first index past the
    // end; the message carries the index asked for.
    EXPECT_EQ(errorOf([&] { rem.Get_infNFe().Get_Item(1); }), "List index out of bounds (1)");
    // An added document goes last and counts at once.
    IXMLInfOutros added = rem.Get_infOutros().Add();
    // The fixture's one infOutros plus the new one; the list is fetched again from the same rem.
    EXPECT_EQ(rem.Get_infOutros().count(), 2);
    // Serialised on its own, the new element shows the CT-e namespace, so Add() created it there
    // and not without a namespace.
    EXPECT_EQ(added.xml(), "<infOutros" + CteNs + "/>");
    // The new infOutros follows the last infNF, at the end of rem, and is not placed beside the
    // infOutros already there.
    EXPECT_EQ(rem.lastChild(), added);
    EXPECT_TRUE(doc.isModified());
}

// Setting a value through a view of an absent element creates that element and any missing parent;
// getting the view alone creates nothing.
TEST(XmlCteV104Write, TakerRoleCreatesWhatIsMissing)
{
    struct Row
    {
        const char *name;
        QByteArray content;
        QByteArray ide; // content of ide after the write
    };
    // A new toma03 is appended after the existing children, here behind toma4. One already present
    // is reused: role 3 becomes 0 in the same element, with no second toma03. With no ide at all,
    // both ide and toma03 are created.
    const std::vector<Row> rows = {
        {"ide without toma03", "<ide><nCT>5</nCT><toma4><toma>4</toma></toma4></ide>",
         "<nCT>5</nCT><toma4><toma>4</toma></toma4><toma03><toma>0</toma></toma03>"},
        {"empty toma03", "<ide><toma03/></ide>", "<toma03><toma>0</toma></toma03>"},
        {"toma03 with a role", "<ide><toma03><toma>3</toma></toma03></ide>", "<toma03><toma>0</toma></toma03>"},
        {"no ide at all", "<emit/>", "<toma03><toma>0</toma></toma03>"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(wrapInfCte(row.content));
        // May be a view of an element that does not exist yet; the write below gives it one, and
        // the same view then reads the value back.
        IXMLToma03 toma03 = infCte(BindCteProc(doc)).Get_ide().Get_toma03();
        toma03.Set_toma("0");
        EXPECT_EQ(toma03.Get_toma(), "0");
        // Reached again from the root, so the checks see what the document holds and not just what
        // the first view remembers.
        const IXMLIde ide = infCte(BindCteProc(doc)).Get_ide();
        EXPECT_EQ(ide.Get_toma03().Get_toma(), "0");
        EXPECT_EQ(ide.xml(), "<ide" + CteNs + ">" + row.ide + "</ide>");
        EXPECT_EQ(ide.Get_toma03().namespaceURI(), "http://www.portalfiscal.inf.br/cte");
        EXPECT_TRUE(doc.isModified());
    }

    // On the processed fixture, which has no toma03: the taker party keeps its own toma.
    Document doc = Document::parse(readFixture(Layout104));
    const IXMLIde ide = infCte(BindCteProc(doc)).Get_ide();
    // Without this precondition the write below could pass by overwriting an existing element, and
    // creation would go untested.
    ASSERT_TRUE(ide.Get_toma03().isAbsent());
    ide.Get_toma03().Set_toma("4");
    EXPECT_TRUE(ide.Get_toma03().exists());
    EXPECT_EQ(ide.Get_toma03().Get_toma(), "4");
    EXPECT_EQ(ide.Get_toma4().Get_CPF(), "28471935619");
    EXPECT_EQ(ide.lastChild(), ide.Get_toma03());
    // The closing ide tag right after toma03 confirms the position in the full text, and the bare
    // tag shows that no extra xmlns is written inside the document.
    EXPECT_TRUE(doc.toXml().contains("<toma03><toma>4</toma></toma03></ide>"));

    // A document that refuses missing nodes refuses the write too, unchanged.
    Document strict = Document::parse(readFixture(Layout104));
    // Set after parsing, before any navigation. The fixture has infCte and ide, so toma03 is the
    // first missing step and the one the message names.
    strict.setMissingNodes(MissingNodes::Fail);
    EXPECT_EQ(errorOf([&] { infCte(BindCteProc(strict)).Get_ide().Get_toma03().Set_toma("4"); }),
              "Node \"toma03\" not found");
    EXPECT_FALSE(strict.isModified());
}

// The CT-e and its complement hold elements of the same names at different depths. The inline text
// gives them different values, such as vTPrest 100.00 and 35.00, so a getter bound to the wrong
// parent reads a visibly wrong one.
TEST(XmlCteV104Binding, ComplementCarriesItsValueAndTaxesApartFromTheCtesOwn)
{
    Document doc = Document::parse(wrapInfCte(
        "<vPrest><vTPrest>100.00</vTPrest></vPrest>"
        "<imp><ICMS><ICMS00><CST>00</CST><vICMS>12.00</vICMS></ICMS00></ICMS></imp>"
        "<infCteComp><chave>51110632461857000103570010000000951555000113</chave>"
        "<vPresComp><vTPrest>35.00</vTPrest><compComp><xNome>ESTADIA</xNome><vComp>30.00</vComp></compComp>"
        "<compComp><xNome>DESCARGA</xNome><vComp>5.00</vComp></compComp></vPresComp>"
        "<impComp><ICMSComp><ICMS20><CST>20</CST><pRedBC>10.00</pRedBC></ICMS20></ICMSComp>"
        "<vTotTrib>4.10</vTotTrib><infAdFisco>COMPLEMENTO</infAdFisco></impComp></infCteComp>"
        "<infCTeNorm><infCteSub><tomaICMS><refNF><CNPJ>60987412000199</CNPJ><CPF>28471935619</CPF><nro>9</nro>"
        "</refNF></tomaICMS></infCteSub></infCTeNorm>"));
    const IXMLInfCte cte = infCte(BindCteProc(doc));
    const IXMLInfCteComp comp = cte.Get_infCteComp();
    EXPECT_EQ(comp.Get_chave(), "51110632461857000103570010000000951555000113");
    EXPECT_EQ(comp.Get_vPresComp().Get_vTPrest(), "35.00");
    // Stops the test here if the count is wrong, since Get_Item(1) below needs two items.
    ASSERT_EQ(comp.Get_vPresComp().Get_compComp().count(), 2);
    EXPECT_EQ(comp.Get_vPresComp().Get_compComp().Get_Item(1).Get_xNome(), "DESCARGA");
    EXPECT_EQ(comp.Get_impComp().Get_vTotTrib(), "4.10");
    EXPECT_EQ(comp.Get_impComp().Get_infAdFisco(), "COMPLEMENTO");
    // The same class serves ICMS and ICMSComp, each over its own element.
    const IXMLTImp own = cte.Get_imp().Get_ICMS();
    const IXMLTImp complement = comp.Get_impComp().Get_ICMSComp();
    EXPECT_NE(own, complement);
    EXPECT_EQ(own.Get_ICMS00().Get_CST(), "00");
    // Each side has only one tax group, ICMS00 in the CT-e and ICMS20 in the complement, so the
    // crossed reads must come back empty; a value here would mean one view reads the other's
    // element.
    EXPECT_EQ(complement.Get_ICMS00().Get_CST(), QString());
    EXPECT_EQ(complement.Get_ICMS20().Get_CST(), "20");
    EXPECT_EQ(complement.Get_ICMS20().Get_pRedBC(), "10.00");
    EXPECT_EQ(own.Get_ICMS20().Get_CST(), QString());
    // refNF of layout 1.04 has no CPF member; the node operations still reach it.
    const IXMLRefNF ref = cte.Get_infCTeNorm().Get_infCteSub().Get_tomaICMS().Get_refNF();
    EXPECT_EQ(ref.Get_CNPJ(), "60987412000199");
    // Looks the child up by tag name, which works for elements the typed class does not offer.
    EXPECT_EQ(ref.childText("CPF"), "28471935619");
    EXPECT_EQ(ref.Get_nro(), "9");
    EXPECT_FALSE(doc.isModified());
}

} // namespace
