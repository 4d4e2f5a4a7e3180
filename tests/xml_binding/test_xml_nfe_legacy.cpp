// The NF-e bindings of layouts 3.10 and 2.00: the root check, the fixtures read as written, the points where
// the layouts differ, the lists and the signature.

#include "xml_binding/nfe_v200/procNFe_v200.h"
#include "xml_binding/nfe_v200/procNFe_v200.walk.h"
#include "xml_binding/nfe_v310/procNFe_v310.h"
#include "xml_binding/nfe_v310/procNFe_v310.walk.h"

#include "tests/support/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <vector>

namespace v200 = procNFe_v200;
namespace v310 = procNFe_v310;
using korva::xml::Document;
using korva::xml::MissingNodes;
using korva::xml::test::CountingVisitor;
using korva::xml::test::errorOf;
using korva::xml::test::readFixture;

namespace {

// The 44 digits before the dash are the access key, which the layout 3.10 test expects again in
// infNFe Id (after the prefix NFe), in chNFe and in the signature's Reference URI. Parts of the
// key also come back as fields: 55, 001 and 000004821 are read as "55/1/4821", and the last digit
// is cDV 7. A renamed or replaced fixture needs these expectations changed with it.
constexpr const char *Fixture310 = "52160607384916000131550010000048211304821177-procNFe.xml";
// Here the key holds 55, 002 and 000001357, which the layout 2.00 test reads as "55/2/1357".
constexpr const char *Fixture200 = "51120503162745000145550020000013571201357916-procNFe.xml";

// What each layout has and has not: a reader written for one layout does not compile against the other.
template <class T> concept HasDhEmi = requires(const T &t) { t.Get_dhEmi(); };
// The requires-expression is never run, it only has to compile. A missing member therefore makes
// the concept false instead of stopping the build. The parameter is a const reference, so a getter
// that is not const would count as missing too.
template <class T> concept HasDEmi = requires(const T &t) { t.Get_dEmi(); };
template <class T> concept HasVICMS = requires(const T &t) { t.Get_vICMS(); };
template <class T> concept HasVICMSDeson = requires(const T &t) { t.Get_vICMSDeson(); };
template <class T> concept HasIndISS = requires(const T &t) { t.Get_indISS(); };
template <class T> concept HasCSitTrib = requires(const T &t) { t.Get_cSitTrib(); };
template <class T> concept HasPag = requires(const T &t) { t.Get_pag(); };
template <class T> concept HasNVE = requires(const T &t) { t.Get_NVE(); };
template <class T> concept HasCEnq = requires(const T &t) { t.Get_cEnq(); };

// Presence and absence are asserted together. If a getter of one layout slipped into the class of
// the other, the run-time tests could still pass with an empty value, but these lines stop the
// build.
static_assert(HasDhEmi<v310::IXMLIde> && !HasDEmi<v310::IXMLIde>);
static_assert(HasDEmi<v200::IXMLIde> && !HasDhEmi<v200::IXMLIde>);
static_assert(HasDEmi<v200::IXMLAvulsa> && !HasDhEmi<v200::IXMLAvulsa>);
// The amount of an exempted item sits in vICMSDeson in 3.10 and in vICMS in 2.00. The fixture rows
// read 153.00 through the first and 51.00 through the second, and look up the other layout's tag
// by name to show it is empty.
static_assert(HasVICMSDeson<v310::IXMLICMS40> && !HasVICMS<v310::IXMLICMS40>);
static_assert(HasVICMS<v200::IXMLICMS40> && !HasVICMSDeson<v200::IXMLICMS40>);
static_assert(HasIndISS<v310::IXMLISSQN> && !HasCSitTrib<v310::IXMLISSQN>);
static_assert(HasCSitTrib<v200::IXMLISSQN> && !HasIndISS<v200::IXMLISSQN>);
// Payments are asserted on infNFe itself because pag is its direct child in 3.10, as the XML
// expected by the last test shows.
static_assert(HasPag<v310::IXMLInfNFe> && !HasPag<v200::IXMLInfNFe>);
static_assert(HasNVE<v310::IXMLProd> && !HasNVE<v200::IXMLProd>);
// IPI by parent: the tax group (3.10 TIpi, 2.00 IPI) against the returned IPI of 3.10.
static_assert(HasCEnq<v310::IXMLTIpi> && HasCEnq<v200::IXMLIPI> && !HasCEnq<v310::IXMLIPI>);
// decltype only takes the type of the call, so no object is built and no document is needed. The
// element is named IPI under both imposto and impostoDevol, so the parent alone decides which
// class a getter returns.
static_assert(std::is_same_v<decltype(v310::IXMLImposto().Get_IPI()), v310::TXMLTIpi>);
static_assert(std::is_same_v<decltype(v310::IXMLImpostoDevol().Get_IPI()), v310::TXMLIPI>);
static_assert(std::is_same_v<decltype(v200::IXMLImposto().Get_IPI()), v200::TXMLIPI>);
// procRef: a list in 2.00; in 3.10 the first item, with the list beside it.
static_assert(std::is_same_v<decltype(v200::IXMLInfAdic().Get_procRef()), v200::TXMLProcRefList>);
// The same getter name has a different shape per layout: code for 2.00 calls count() or Get_Item()
// on the result, while code for 3.10 reads Get_nProc() from it directly. Changing either return
// type breaks one of the two groups of callers.
static_assert(std::is_same_v<decltype(v310::IXMLInfAdic().Get_procRef()), v310::TXMLProcRef>);

// One expected value of a fixture. The type is a template because the infNFe classes of the two
// layouts are unrelated types here, and each table is bound to one of them.
template <class InfNFe>
struct ReadRow
{
    const char *name;
    // Whatever the reader returns is converted to QString, so a row may give back a plain literal,
    // as the rows testing exists() do. Rows that join strings with + name QString as return type,
    // so that the joined text is a real string before the temporaries it came from are gone.
    std::function<QString(const InfNFe &)> read;
    // A missing node reads as empty text in the default mode, so an empty expected value does not
    // tell an absent element from an empty one.
    QString expected;
};

// Runs every row even after a failure, because the EXPECT macros do not leave the function. One
// run thus lists all fields that differ.
template <class InfNFe>
void expectReads(const InfNFe &infNFe, const std::vector<ReadRow<InfNFe>> &rows)
{
    for (const ReadRow<InfNFe> &row : rows) {
        // Adds the row name to a failure reported in this pass; without it the message would point
        // at the same two lines for any row.
        SCOPED_TRACE(row.name);
        // Declared inside the loop so that a row whose read throws cannot inherit the value of the
        // row before it.
        QString value;
        // Both checks are needed. A read that throws leaves value null, and a null QString
        // compares equal to an empty one, so a row that expects empty text would pass on the
        // second check alone.
        EXPECT_EQ(errorOf([&] { value = row.read(infNFe); }), QString());
        EXPECT_EQ(value, row.expected);
    }
}

// Turns a list size into text so that it fits the QString column of the tables: 4 items become
// "4".
QString count(int n) { return QString::number(n); }

// The root must match by local name and namespace. The prefix plays no part, and the namespace is
// accepted in capitals. The value of versao is not a condition either: ClassFollowsTheParent binds
// one document marked 3.10 through both layouts.
TEST(XmlNfeLegacyRoot, EachLayoutBindsOnlyAProcessedNfeInTheNfeNamespace)
{
    struct Row
    {
        const char *name;
        // Carries 'V' in place of the version, so that one row serves both layouts.
        QByteArray xml;
        // Empty means that the binding must succeed; otherwise it is the exact message of the
        // exception.
        QString error;
    };
    const std::vector<Row> rows = {
        {"processed NF-e", "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='V'/>", {}},
        {"prefixed root, namespace in capitals", "<p:nfeProc xmlns:p='HTTP://WWW.PORTALFISCAL.INF.BR/NFE' versao='V'/>", {}},
        {"bare NFe", "<NFe xmlns='http://www.portalfiscal.inf.br/nfe'><infNFe versao='V'/></NFe>", "Interface not supported"},
        {"nfeProc without namespace", "<nfeProc versao='V'/>", "Interface not supported"},
        {"nfeProc in the CT-e namespace", "<nfeProc xmlns='http://www.portalfiscal.inf.br/cte' versao='V'/>",
         "Interface not supported"},
        {"processed CT-e", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='V'/>", "Interface not supported"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const char *layout : {"3.10", "2.00"}) {
            SCOPED_TRACE(layout);
            // The quotes are part of the text searched and of the text put in, so only the whole
            // attribute value is replaced: versao='V' becomes versao='3.10'.
            const QByteArray quoted = QByteArray("'") + layout + "'";
            // replace() changes the array in place, so it works on a copy; the row is const and is
            // needed again for the second layout.
            Document doc = Document::parse(QByteArray(row.xml).replace("'V'", quoted));
            // Stays null when the binding throws, which is what the check below expects for a
            // refused root.
            QString versao;
            // Wrapping the name in QByteArray compares characters. Comparing the two const char
            // pointers would compare addresses.
            const bool is310 = QByteArray(layout) == "3.10";
            // The binding and the read of versao are both inside the guarded call, so an exception
            // from either one shows up as the error text.
            EXPECT_EQ(errorOf([&] {
                          versao = is310 ? v310::BindNfeProc(doc).Get_versao() : v200::BindNfeProc(doc).Get_versao();
                      }),
                      row.error);
            EXPECT_EQ(versao, row.error.isEmpty() ? QString(layout) : QString());
            if (!row.error.isEmpty()) {
                // errorOf yields only the message, so the root is bound a second time to check the
                // exception class. The casts to void are required because the two bindings return
                // unrelated types, which a conditional expression could not join.
                EXPECT_THROW(is310 ? (void)v310::BindNfeProc(doc) : (void)v200::BindNfeProc(doc),
                             korva::xml::EIntfCastError);
            }
            // Holds for refused roots as well: a failed binding must not mark the document as
            // changed.
            EXPECT_FALSE(doc.isModified());
        }
    }
}

// Values are compared as the text in the file, not as numbers: a quantity of "1000.0000" must keep
// its four decimals, and a date-time must keep its offset. Converting in a getter would break
// these rows.
TEST(XmlNfeLegacyFixture, Layout310ReadsAsWritten)
{
    Document doc = Document::parse(readFixture(Fixture310));
    // The reference text comes from the parsed document and not from the file, so the comparison
    // at the end shows only what the reads did and not how the serializer lays out XML.
    const QByteArray before = doc.toXml();
    const v310::IXMLTNfeProc proc = v310::BindNfeProc(doc);
    const v310::IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
    using Inf = v310::IXMLInfNFe;
    // The index is zero-based while the nItem attribute counts from one, so item(n, 3) is the
    // fourth det.
    const auto item = [](const Inf &n, int i) { return n.Get_det().Get_Item(i); };
    const auto tax = [](const Inf &n, int i) { return n.Get_det().Get_Item(i).Get_imposto(); };
    // Three ways of showing absence appear in this table. A typed getter on a missing group
    // returns empty text, exists() returns false for a missing group, and childText looks up a tag
    // for which the layout's class has no getter. Rows such as pag and procRef also fix that the
    // plain getter is the first entry of the list beside it.
    expectReads<Inf>(infNFe, {
        {"access key", [](auto &n) { return n.Get_Id(); }, "NFe52160607384916000131550010000048211304821177"},
        {"layout", [](auto &n) { return n.Get_versao(); }, "3.10"},
        {"payment form", [](auto &n) { return n.Get_ide().Get_indPag(); }, "1"},
        {"model, series, number", [](auto &n) -> QString { return n.Get_ide().Get_mod() + "/" + n.Get_ide().Get_serie() + "/" + n.Get_ide().Get_nNF(); }, "55/1/4821"},
        {"issue date-time", [](auto &n) { return n.Get_ide().Get_dhEmi(); }, "2016-06-08T09:15:00-03:00"},
        {"departure date-time", [](auto &n) { return n.Get_ide().Get_dhSaiEnt(); }, "2016-06-08T11:00:00-03:00"},
        {"check digit", [](auto &n) { return n.Get_ide().Get_cDV(); }, "7"},
        {"referenced NF-e", [](auto &n) { return n.Get_ide().Get_NFref().Get_Item(0).Get_refNFe(); }, "52160507384916000131550010000047101294710332"},
        {"referenced producer invoice", [](auto &n) { return n.Get_ide().Get_NFref().Get_Item(1).Get_refNFP().Get_CPF(); }, "52998224725"},
        {"issuer CNPJ", [](auto &n) { return n.Get_emit().Get_CNPJ(); }, "07384916000131"},
        {"issuer town", [](auto &n) { return n.Get_emit().Get_enderEmit().Get_xMun(); }, "GOIANIA"},
        {"recipient CNPJ", [](auto &n) { return n.Get_dest().Get_CNPJ(); }, "02451683000129"},
        {"recipient IE indicator", [](auto &n) { return n.Get_dest().Get_indIEDest(); }, "1"},
        {"recipient town", [](auto &n) { return n.Get_dest().Get_enderDest().Get_xMun(); }, "TRINDADE"},
        {"first XML reader", [](auto &n) { return n.Get_autXML().Get_CNPJ(); }, "05817294000162"},
        {"second XML reader", [](auto &n) { return n.Get_autXMLList().Get_Item(1).Get_CPF(); }, "52998224725"},
        {"items", [](auto &n) { return count(n.Get_det().count()); }, "4"},
        {"empty EAN", [=](auto &n) { return item(n, 0).Get_prod().Get_cEAN(); }, ""},
        {"NVE", [=](auto &n) { return item(n, 0).Get_prod().Get_NVE().Get_Item(0); }, "AB0012"},
        {"quantity as written", [=](auto &n) { return item(n, 0).Get_prod().Get_qCom(); }, "1000.0000"},
        {"item tax estimate", [=](auto &n) { return tax(n, 0).Get_vTotTrib(); }, "1015.30"},
        {"ICMS00", [=](auto &n) { return tax(n, 0).Get_ICMS().Get_ICMS00().Get_vICMS(); }, "552.50"},
        {"IPI framing class", [=](auto &n) { return tax(n, 0).Get_IPI().Get_clEnq(); }, "00000"},
        {"IPI taxed", [=](auto &n) { return tax(n, 0).Get_IPI().Get_IPITrib().Get_vIPI(); }, "162.50"},
        {"medicine batches", [=](auto &n) { return count(item(n, 1).Get_prod().Get_med().count()); }, "2"},
        {"second batch", [=](auto &n) { return item(n, 1).Get_prod().Get_med().Get_Item(1).Get_nLote(); }, "FA1605-31"},
        {"batch expiry", [=](auto &n) { return item(n, 1).Get_prod().Get_med().Get_Item(0).Get_dVal(); }, "2017-05-01"},
        {"ICMS40 relief", [=](auto &n) { return tax(n, 1).Get_ICMS().Get_ICMS40().Get_vICMSDeson(); }, "153.00"},
        {"ICMS40 no vICMS", [=](auto &n) { return tax(n, 1).Get_ICMS().Get_ICMS40().childText("vICMS"); }, ""},
        {"ICMS40 relief reason", [=](auto &n) { return tax(n, 1).Get_ICMS().Get_ICMS40().Get_motDesICMS(); }, "3"},
        {"ICMS51 operation", [=](auto &n) { return tax(n, 2).Get_ICMS().Get_ICMS51().Get_vICMSOp(); }, "408.00"},
        {"ICMS51 deferral", [=](auto &n) { return tax(n, 2).Get_ICMS().Get_ICMS51().Get_pDif(); }, "100.0000"},
        {"ICMS51 deferred", [=](auto &n) { return tax(n, 2).Get_ICMS().Get_ICMS51().Get_vICMSDif(); }, "408.00"},
        {"ISSQN list item", [=](auto &n) { return tax(n, 3).Get_ISSQN().Get_cListServ(); }, "14.01"},
        {"ISSQN due indicator", [=](auto &n) { return tax(n, 3).Get_ISSQN().Get_indISS(); }, "1"},
        {"ISSQN no situation code", [=](auto &n) { return tax(n, 3).Get_ISSQN().childText("cSitTrib"); }, ""},
        {"service without ICMS", [=](auto &n) { return tax(n, 3).Get_ICMS().exists() ? "ICMS" : ""; }, ""},
        {"total relief", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vICMSDeson(); }, "153.00"},
        {"total tax estimate", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vTotTrib(); }, "1250.40"},
        {"total of the invoice", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vNF(); }, "8212.50"},
        {"services competence", [](auto &n) { return n.Get_total().Get_ISSQNtot().Get_dCompet(); }, "2016-06-08"},
        {"carrier", [](auto &n) { return n.Get_transp().Get_transporta().Get_CNPJ(); }, "05817294000162"},
        {"seals of the second volume", [](auto &n) { return count(n.Get_transp().Get_vol().Get_Item(1).Get_lacres().count()); }, "3"},
        {"seals of the first volume", [](auto &n) { return count(n.Get_transp().Get_vol().Get_Item(0).Get_lacres().count()); }, "0"},
        {"instalments", [](auto &n) { return count(n.Get_cobr().Get_dupList().count()); }, "2"},
        {"last instalment", [](auto &n) { return n.Get_cobr().Get_dupList().Get_Item(1).Get_dVenc(); }, "2016-08-08"},
        {"payments", [](auto &n) { return count(n.Get_pagList().count()); }, "2"},
        {"first payment", [](auto &n) -> QString { return n.Get_pag().Get_tPag() + " " + n.Get_pag().Get_vPag(); }, "15 7212.50"},
        {"first payment without card", [](auto &n) { return n.Get_pag().Get_card().exists() ? "card" : ""; }, ""},
        {"card authorization", [](auto &n) { return n.Get_pagList().Get_Item(1).Get_card().Get_cAut(); }, "734519"},
        {"card brand", [](auto &n) { return n.Get_pagList().Get_Item(1).Get_card().Get_tBand(); }, "02"},
        {"first process", [](auto &n) { return n.Get_infAdic().Get_procRef().Get_nProc(); }, "201600087341"},
        {"processes", [](auto &n) { return count(n.Get_infAdic().Get_procRefList().count()); }, "2"},
        {"second process origin", [](auto &n) { return n.Get_infAdic().Get_procRefList().Get_Item(1).Get_indProc(); }, "1"},
        {"observation", [](auto &n) { return n.Get_infAdic().Get_obsCont().Get_xCampo(); }, "Pedido"},
        {"no export", [](auto &n) { return n.Get_exporta().Get_UFSaidaPais(); }, ""},
    });
    // The protocol is a child of nfeProc beside NFe, so it is reached from proc and not from
    // infNFe, and the row table cannot cover it.
    const v310::IXMLInfProt infProt = proc.Get_protNFe().Get_infProt();
    EXPECT_EQ(proc.Get_protNFe().Get_versao(), "3.10");
    EXPECT_EQ(infProt.Get_chNFe(), "52160607384916000131550010000048211304821177");
    EXPECT_EQ(infProt.Get_nProt(), "352160000481215");
    EXPECT_EQ(infProt.Get_cStat(), "100");
    // The table read several nodes that are not in the file, such as exporta. Equal text shows
    // that a read through a missing group does not create it.
    EXPECT_EQ(doc.toXml(), before);
    // Checked apart from the text, since a change that was made and undone would leave the XML
    // equal but could still set the flag.
    EXPECT_FALSE(doc.isModified());
}

// Layout 2.00 splits what 3.10 keeps in one value: departure is dSaiEnt "2012-05-11" plus hSaiEnt
// "07:30:00", where 3.10 has a single dhSaiEnt with an offset.
TEST(XmlNfeLegacyFixture, Layout200ReadsAsWritten)
{
    Document doc = Document::parse(readFixture(Fixture200));
    const QByteArray before = doc.toXml();
    const v200::IXMLTNfeProc proc = v200::BindNfeProc(doc);
    const v200::IXMLInfNFe infNFe = proc.Get_NFe().Get_infNFe();
    using Inf = v200::IXMLInfNFe;
    const auto item = [](const Inf &n, int i) { return n.Get_det().Get_Item(i); };
    // Tax groups are reached per item, and each item of the fixture uses a different one: index 0
    // has ICMS00, 1 has ICMS40, 2 has ICMS51 and 3 is a service with ISSQN.
    const auto tax = [](const Inf &n, int i) { return n.Get_det().Get_Item(i).Get_imposto(); };
    // The amounts depend on each other, so a fixture edit touches several rows. The ICMS of the
    // items at index 0 and 2, 2456.50 + 216.00, gives the total of 2672.50; the 51.00 of the
    // exempted item is not part of it. Get_procRef is counted directly here because it is the list
    // in this layout.
    expectReads<Inf>(infNFe, {
        {"access key", [](auto &n) { return n.Get_Id(); }, "NFe51120503162745000145550020000013571201357916"},
        {"layout", [](auto &n) { return n.Get_versao(); }, "2.00"},
        {"model, series, number", [](auto &n) -> QString { return n.Get_ide().Get_mod() + "/" + n.Get_ide().Get_serie() + "/" + n.Get_ide().Get_nNF(); }, "55/2/1357"},
        {"issue date", [](auto &n) { return n.Get_ide().Get_dEmi(); }, "2012-05-10"},
        {"departure date", [](auto &n) { return n.Get_ide().Get_dSaiEnt(); }, "2012-05-11"},
        {"departure time", [](auto &n) { return n.Get_ide().Get_hSaiEnt(); }, "07:30:00"},
        {"payment form", [](auto &n) { return n.Get_ide().Get_indPag(); }, "1"},
        {"referenced model 1 invoice", [](auto &n) { return n.Get_ide().Get_NFref().Get_Item(0).Get_refNF().Get_nNF(); }, "8812"},
        {"reference period", [](auto &n) { return n.Get_ide().Get_NFref().Get_Item(0).Get_refNF().Get_AAMM(); }, "1204"},
        {"issuer CNPJ", [](auto &n) { return n.Get_emit().Get_CNPJ(); }, "03162745000145"},
        {"issuer without CPF", [](auto &n) { return n.Get_emit().Get_CPF(); }, ""},
        {"issuer town", [](auto &n) { return n.Get_emit().Get_enderEmit().Get_xMun(); }, "CUIABA"},
        {"recipient CNPJ", [](auto &n) { return n.Get_dest().Get_CNPJ(); }, "08640317000102"},
        {"recipient complement", [](auto &n) { return n.Get_dest().Get_enderDest().Get_xCpl(); }, "GALPAO DE INSUMOS"},
        {"items", [](auto &n) { return count(n.Get_det().count()); }, "4"},
        {"item number", [=](auto &n) { return item(n, 3).Get_nItem(); }, "4"},
        {"unit value as written", [=](auto &n) { return item(n, 0).Get_prod().Get_vUnCom(); }, "289.0000000000"},
        {"purchase order", [=](auto &n) { return item(n, 0).Get_prod().Get_xPed(); }, "PC-2012-0456"},
        {"ICMS00", [=](auto &n) { return tax(n, 0).Get_ICMS().Get_ICMS00().Get_vICMS(); }, "2456.50"},
        {"IPI group", [=](auto &n) { return tax(n, 0).Get_IPI().Get_cEnq(); }, "999"},
        {"IPI taxed", [=](auto &n) { return tax(n, 0).Get_IPI().Get_IPITrib().Get_vIPI(); }, "722.50"},
        {"medicine batch", [=](auto &n) { return item(n, 1).Get_prod().Get_med().Get_Item(0).Get_nLote(); }, "B19-1203-07"},
        {"ICMS40 exempted amount", [=](auto &n) { return tax(n, 1).Get_ICMS().Get_ICMS40().Get_vICMS(); }, "51.00"},
        {"ICMS40 no relief", [=](auto &n) { return tax(n, 1).Get_ICMS().Get_ICMS40().childText("vICMSDeson"); }, ""},
        {"ICMS51", [=](auto &n) { return tax(n, 2).Get_ICMS().Get_ICMS51().Get_vICMS(); }, "216.00"},
        {"ISSQN situation code", [=](auto &n) { return tax(n, 3).Get_ISSQN().Get_cSitTrib(); }, "N"},
        {"ISSQN no due indicator", [=](auto &n) { return tax(n, 3).Get_ISSQN().childText("indISS"); }, ""},
        {"ISSQN amount", [=](auto &n) { return tax(n, 3).Get_ISSQN().Get_vISSQN(); }, "40.00"},
        {"PIS not taxed", [=](auto &n) { return tax(n, 2).Get_PIS().Get_PISNT().Get_CST(); }, "06"},
        {"COFINS of the service", [=](auto &n) { return tax(n, 3).Get_COFINS().Get_COFINSAliq().Get_vCOFINS(); }, "60.80"},
        {"total ICMS", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vICMS(); }, "2672.50"},
        {"total of the invoice", [](auto &n) { return n.Get_total().Get_ICMSTot().Get_vNF(); }, "18072.50"},
        {"services", [](auto &n) { return n.Get_total().Get_ISSQNtot().Get_vServ(); }, "800.00"},
        {"freight mode", [](auto &n) { return n.Get_transp().Get_modFrete(); }, "1"},
        {"vehicle plate", [](auto &n) { return n.Get_transp().Get_veicTransp().Get_placa(); }, "JZB3377"},
        {"bill", [](auto &n) { return n.Get_cobr().Get_fat().Get_vLiq(); }, "18072.50"},
        {"first instalment", [](auto &n) { return n.Get_cobr().Get_dup().Get_nDup(); }, "1357/1"},
        {"instalments", [](auto &n) { return count(n.Get_cobr().Get_dupList().count()); }, "3"},
        {"last instalment", [](auto &n) { return n.Get_cobr().Get_dupList().Get_Item(2).Get_vDup(); }, "6024.16"},
        {"second observation", [](auto &n) { return n.Get_infAdic().Get_obsContList().Get_Item(1).Get_xCampo(); }, "Vendedor"},
        {"processes", [](auto &n) { return count(n.Get_infAdic().Get_procRef().count()); }, "2"},
        {"second process", [](auto &n) { return n.Get_infAdic().Get_procRef().Get_Item(1).Get_nProc(); }, "201200045871"},
        {"first process origin", [](auto &n) { return n.Get_infAdic().Get_procRef().Get_Item(0).Get_indProc(); }, "2"},
        {"no export", [](auto &n) { return n.Get_exporta().Get_UFEmbarq(); }, ""},
    });
    const v200::IXMLInfProt infProt = proc.Get_protNFe().Get_infProt();
    EXPECT_EQ(proc.Get_protNFe().Get_versao(), "2.00");
    // An identifier that the protocol does not carry reads as empty and raises no error in the
    // default mode.
    EXPECT_EQ(infProt.Get_Id(), QString());
    // This date-time has no offset and is returned without one; none is added from the local time
    // zone.
    EXPECT_EQ(infProt.Get_dhRecbto(), "2012-05-10T14:22:31");
    EXPECT_EQ(infProt.Get_nProt(), "151120000135791");
    EXPECT_EQ(doc.toXml(), before);
    EXPECT_FALSE(doc.isModified());
}

TEST(XmlNfeLegacyFixture, Layout200IssueDateIsReadFromDEmi)
{
    // A 2.00 document dates the issue with dEmi and has no dhEmi: the date is read, also where the
    // document refuses missing nodes, and reading it adds nothing.
    Document doc = Document::parse(readFixture(Fixture200));
    const QByteArray before = doc.toXml();
    // Set before the first getter, since from here on a missing node raises an error instead of
    // reading as empty. Every step of the chain to ide must therefore exist in the fixture.
    doc.setMissingNodes(MissingNodes::Fail);
    const v200::IXMLIde ide = v200::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_ide();
    EXPECT_EQ(ide.Get_dEmi(), "2012-05-10");
    EXPECT_EQ(ide.Get_dSaiEnt(), "2012-05-11");
    // The counterpart that gives the two reads above their meaning: it shows that the strict mode
    // is in force, because in the default mode this lookup would give empty text, as the childText
    // rows of the other tests do.
    EXPECT_EQ(errorOf([&] { (void)ide.childText("dhEmi"); }), "Node \"dhEmi\" not found");
    // The refused lookup of dhEmi is covered too: it must fail without leaving an empty element
    // behind.
    EXPECT_EQ(doc.toXml(), before);

    // The standalone invoice of a tax office is dated the same way.
    Document avulsa = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='2.00'><NFe><infNFe versao='2.00'>"
        "<avulsa><CNPJ>01728394000161</CNPJ><xOrgao>SEFAZ MT</xOrgao><dEmi>2012-04-02</dEmi><dPag>2012-04-03</dPag>"
        "</avulsa></infNFe></NFe></nfeProc>");
    // This document keeps the default mode, so the parts of the invoice left out of the sample do
    // not matter.
    const v200::IXMLAvulsa office = v200::BindNfeProc(avulsa).Get_NFe().Get_infNFe().Get_avulsa();
    EXPECT_EQ(office.Get_dEmi(), "2012-04-02");
    EXPECT_EQ(office.Get_dPag(), "2012-04-03");
}

// The tables above check chosen fields; this test goes through the walk functions of the layouts,
// so a getter that throws or creates a node is found even if no row names it.
TEST(XmlNfeLegacyFixture, ReadingEveryMemberLeavesTheDocumentByteIdentical)
{
    struct Row
    {
        // Serves both as the fixture's file name and as the label in failure messages.
        const char *name;
        // The two walk functions take different root types. Hiding the binding inside the callable
        // gives both layouts one signature, and returning the visitor by value starts the counts
        // afresh for each document.
        std::function<CountingVisitor(const Document &)> walkAll;
    };
    const std::vector<Row> rows = {
        {Fixture310, [](const Document &doc) { CountingVisitor v; v310::walk(v310::BindNfeProc(doc), v); return v; }},
        {Fixture200, [](const Document &doc) { CountingVisitor v; v200::walk(v200::BindNfeProc(doc), v); return v; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(readFixture(row.name));
        const QByteArray before = doc.toXml();
        const CountingVisitor visitor = row.walkAll(doc);
        EXPECT_EQ(visitor.errors, 0);
        // Lower bounds rather than exact counts, so a new member does not break the test. They are
        // needed because a walk that visited nothing would also report zero errors and an
        // unchanged document.
        EXPECT_GT(visitor.values, 500);
        // Guards against a walk that reaches the members but reads them as empty, for instance
        // after looking in the wrong namespace.
        EXPECT_GT(visitor.nonEmpty, 200);
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
}

// Signature is the one child of NFe here that lives outside the NF-e namespace, so its getter has
// to search in the XML signature namespace instead of the parent's.
TEST(XmlNfeLegacyFixture, SignatureIsReadInTheSignatureNamespace)
{
    Document doc310 = Document::parse(readFixture(Fixture310));
    const v310::IXMLSignatureType signature310 = v310::BindNfeProc(doc310).Get_NFe().Get_Signature();
    EXPECT_EQ(signature310.namespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
    EXPECT_EQ(signature310.Get_SignatureValue().text(), "Zml4dHVyZSBzaWduYXR1cmUgdmFsdWUgLSBsYXlvdXQgMy4xMA==");
    // The reference is a # followed by the Id of infNFe, so it must stay equal to the access key
    // row of the 3.10 table.
    EXPECT_EQ(signature310.Get_SignedInfo().Get_Reference().Get_URI(), "#NFe52160607384916000131550010000048211304821177");
    EXPECT_EQ(signature310.Get_SignedInfo().Get_Reference().Get_Transforms().count(), 2);

    Document doc200 = Document::parse(readFixture(Fixture200));
    const v200::IXMLSignatureType signature200 = v200::BindNfeProc(doc200).Get_NFe().Get_Signature();
    EXPECT_EQ(signature200.Get_KeyInfo().Get_X509Data().Get_X509Certificate(),
              "Zml4dHVyZSBjZXJ0aWZpY2F0ZSAtIGxheW91dCAyLjAw");
    // Get_Transform takes a zero-based index, as Get_Item does on the other lists.
    EXPECT_EQ(signature200.Get_SignedInfo().Get_Reference().Get_Transforms().Get_Transform(0).Get_Algorithm(),
              "http://www.w3.org/2000/09/xmldsig#enveloped-signature");

    // A Signature element of the NF-e namespace is no XML signature.
    Document fake = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='2.00'><NFe><infNFe/>"
        "<Signature><SignatureValue>x</SignatureValue></Signature></NFe></nfeProc>");
    // The sample's Signature inherits the default NF-e namespace, so a search by tag name alone
    // would find it and return x as signature value. The result must be an absent node, not an
    // exception.
    EXPECT_TRUE(v200::BindNfeProc(fake).Get_NFe().Get_Signature().isAbsent());
    EXPECT_TRUE(v310::BindNfeProc(fake).Get_NFe().Get_Signature().isAbsent());
}

// One item holds two elements named IPI. Searching for the tag below det without regard to the
// parent could return the wrong one, so the two amounts differ: 10.00 under imposto and 5.00 under
// impostoDevol.
TEST(XmlNfeLegacyBinding, ClassFollowsTheParent)
{
    Document doc = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='3.10'><NFe><infNFe versao='3.10'>"
        "<det nItem='1'><imposto><IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vIPI>10.00</vIPI></IPITrib></IPI>"
        "</imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol></det>"
        "</infNFe></NFe></nfeProc>");
    const v310::IXMLDet det310 = v310::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_det().Get_Item(0);
    EXPECT_EQ(det310.Get_imposto().Get_IPI().Get_cEnq(), "999");
    EXPECT_EQ(det310.Get_imposto().Get_IPI().Get_IPITrib().Get_vIPI(), "10.00");
    EXPECT_EQ(det310.Get_impostoDevol().Get_pDevol(), "100.00");
    EXPECT_EQ(det310.Get_impostoDevol().Get_IPI().Get_vIPIDevol(), "5.00");
    // The same elements through the 2.00 layout, which has no returned tax: its IPI is the item's tax group.
    const v200::IXMLDet det200 = v200::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_det().Get_Item(0);
    // Binding the same document to the second layout works on the same nodes, so both layouts must
    // agree on the amount of the tax group.
    EXPECT_EQ(det200.Get_imposto().Get_IPI().Get_IPITrib().Get_vIPI(), "10.00");
    // A cast to a class that does not fit the element is refused with the same message as a wrong
    // root, instead of giving an object whose fields all read as empty.
    EXPECT_EQ(errorOf([&] { korva::xml_binding::cast<v310::IXMLTLocal>(det310.Get_imposto().Get_IPI()); }),
              "Interface not supported");
    EXPECT_FALSE(doc.isModified());
}

// The sample holds the tags of both layouts at once, with different values. A layout that read the
// other's tags would return the wrong port instead of empty text, which makes a mix-up visible.
TEST(XmlNfeLegacyBinding, ExportGroupTagsDifferByLayout)
{
    Document doc = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe'><NFe><infNFe>"
        "<exporta><UFEmbarq>PR</UFEmbarq><xLocEmbarq>PORTO DE PARANAGUA</xLocEmbarq>"
        "<UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS</xLocExporta></exporta>"
        "</infNFe></NFe></nfeProc>");
    const v200::IXMLExporta exporta200 = v200::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_exporta();
    const v310::IXMLExporta exporta310 = v310::BindNfeProc(doc).Get_NFe().Get_infNFe().Get_exporta();
    EXPECT_EQ(exporta200.Get_UFEmbarq() + " " + exporta200.Get_xLocEmbarq(), "PR PORTO DE PARANAGUA");
    EXPECT_EQ(exporta310.Get_UFSaidaPais() + " " + exporta310.Get_xLocExporta(), "SP PORTO DE SANTOS");
    // A tag of the 3.10 group that the sample leaves out: its getter gives empty text even though
    // the group itself exists.
    EXPECT_EQ(exporta310.Get_xLocDespacho(), QString());
}

// Valid indexes run from 0 to count - 1. With 4 items, index 3 is read, while 4 and -1 raise an
// error that names the index asked for.
TEST(XmlNfeLegacyBinding, ListsCountTheirItemsAndRefuseIndexesOutOfBounds)
{
    Document doc310 = Document::parse(readFixture(Fixture310));
    Document doc200 = Document::parse(readFixture(Fixture200));
    // Has infNFe but nothing below it, so a list taken from it has neither entries nor, for the
    // instalments, the enclosing cobr group.
    Document empty = Document::parse("<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe'><NFe><infNFe/></NFe></nfeProc>");
    const v310::IXMLInfNFe inf310 = v310::BindNfeProc(doc310).Get_NFe().Get_infNFe();
    const v200::IXMLInfNFe inf200 = v200::BindNfeProc(doc200).Get_NFe().Get_infNFe();
    const v310::IXMLInfNFe none310 = v310::BindNfeProc(empty).Get_NFe().Get_infNFe();
    const v200::IXMLInfNFe none200 = v200::BindNfeProc(empty).Get_NFe().Get_infNFe();
    struct Row
    {
        const char *name;
        // The callables hold references to the bound objects above, so those objects and their
        // documents have to outlive the table. What is read is dropped; only success or failure
        // counts.
        std::function<void()> read;
        QString error;
    };
    // A list whose elements or parent group are missing behaves as an empty one: index 0 fails
    // with the list error, not with an error about a missing node.
    const std::vector<Row> rows = {
        {"3.10 last item", [&] { inf310.Get_det().Get_Item(3); }, {}},
        {"3.10 item past the end", [&] { inf310.Get_det().Get_Item(4); }, "List index out of bounds (4)"},
        {"3.10 negative index", [&] { inf310.Get_det().Get_Item(-1); }, "List index out of bounds (-1)"},
        {"3.10 payments", [&] { inf310.Get_pagList().Get_Item(2); }, "List index out of bounds (2)"},
        {"3.10 batches", [&] { inf310.Get_det().Get_Item(1).Get_prod().Get_med().Get_Item(2); }, "List index out of bounds (2)"},
        {"3.10 NVE", [&] { inf310.Get_det().Get_Item(0).Get_prod().Get_NVE().Get_Item(1); }, "List index out of bounds (1)"},
        {"3.10 import declarations", [&] { inf310.Get_det().Get_Item(0).Get_prod().Get_DIList().Get_Item(0); }, "List index out of bounds (0)"},
        {"3.10 processes", [&] { inf310.Get_infAdic().Get_procRefList().Get_Item(2); }, "List index out of bounds (2)"},
        {"3.10 without items", [&] { none310.Get_det().Get_Item(0); }, "List index out of bounds (0)"},
        {"3.10 without payment", [&] { none310.Get_pagList().Get_Item(0); }, "List index out of bounds (0)"},
        {"2.00 instalments", [&] { inf200.Get_cobr().Get_dupList().Get_Item(3); }, "List index out of bounds (3)"},
        {"2.00 processes", [&] { inf200.Get_infAdic().Get_procRef().Get_Item(2); }, "List index out of bounds (2)"},
        {"2.00 references", [&] { inf200.Get_ide().Get_NFref().Get_Item(1); }, "List index out of bounds (1)"},
        {"2.00 without items", [&] { none200.Get_det().Get_Item(0); }, "List index out of bounds (0)"},
        {"2.00 without instalments", [&] { none200.Get_cobr().Get_dupList().Get_Item(0); }, "List index out of bounds (0)"},
        {"2.00 trailers", [&] { inf200.Get_transp().Get_reboque().Get_Item(0); }, "List index out of bounds (0)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(errorOf(row.read), row.error);
        if (!row.error.isEmpty()) {
            // The row is run a second time because the first run gives only the message. This is
            // possible since a refused read leaves nothing behind that would change the next one.
            EXPECT_THROW(row.read(), korva::xml::EListError);
        }
    }
    // An index past the end must not add entries to reach it, so the documents stay unmodified
    // after the failures.
    EXPECT_FALSE(doc310.isModified());
    EXPECT_FALSE(doc200.isModified());
    EXPECT_FALSE(empty.isModified());
}

// The singular getter gives the first element of a repeated group and the getter ending in List
// gives all of them. Code that uses only the singular form silently misses the second import
// declaration or deduction.
TEST(XmlNfeLegacyBinding, RepeatedGroupsOfTheLayoutsAreAllReachable)
{
    // Groups that the layouts repeat: every import declaration and addition, observation and deduction.
    Document doc = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe'><NFe><infNFe><det nItem='1'><prod>"
        "<DI><nDI>1201234567</nDI><adi><nAdicao>1</nAdicao></adi><adi><nAdicao>2</nAdicao></adi></DI>"
        "<DI><nDI>1201234568</nDI><adi><nAdicao>1</nAdicao></adi></DI></prod></det>"
        "<infAdic><obsFisco xCampo='A'><xTexto>1</xTexto></obsFisco><obsFisco xCampo='B'><xTexto>2</xTexto></obsFisco>"
        "</infAdic><cana><safra>2011/2012</safra><deduc><xDed>FUNRURAL</xDed><vDed>23.00</vDed></deduc>"
        "<deduc><xDed>FRETE</xDed><vDed>150.00</vDed></deduc></cana></infNFe></NFe></nfeProc>");
    const v200::IXMLInfNFe inf200 = v200::BindNfeProc(doc).Get_NFe().Get_infNFe();
    const v310::IXMLInfNFe inf310 = v310::BindNfeProc(doc).Get_NFe().Get_infNFe();
    const v200::IXMLProd prod200 = inf200.Get_det().Get_Item(0).Get_prod();
    const v310::IXMLProd prod310 = inf310.Get_det().Get_Item(0).Get_prod();
    EXPECT_EQ(prod200.Get_DI().Get_nDI(), "1201234567");
    EXPECT_EQ(prod200.Get_DIList().Get_Item(1).Get_nDI(), "1201234568");
    // The inner list belongs to its own parent. The first DI has additions 1 and 2, so index 1
    // gives "2", while the second DI has a single addition numbered "1", read below. A search over
    // the whole item would mix them.
    EXPECT_EQ(prod200.Get_DI().Get_adiList().Get_Item(1).Get_nAdicao(), "2");
    EXPECT_EQ(prod310.Get_DIList().count(), 2);
    EXPECT_EQ(prod310.Get_DIList().Get_Item(1).Get_adi().Get_nAdicao(), "1");
    EXPECT_EQ(inf200.Get_infAdic().Get_obsFiscoList().Get_Item(1).Get_xCampo(), "B");
    // xCampo is an attribute of obsFisco, while its neighbour xTexto is a child element.
    EXPECT_EQ(inf310.Get_infAdic().Get_obsFisco().Get_xCampo(), "A");
    EXPECT_EQ(inf200.Get_cana().Get_deducList().Get_Item(1).Get_vDed(), "150.00");
    EXPECT_EQ(inf310.Get_cana().Get_deduc().Get_xDed(), "FUNRURAL");
    EXPECT_FALSE(doc.isModified());
}

// The expected XML is compared whole, so it also fixes where new elements are placed: they go to
// the end of their parent, not to a position taken from the layout's element order.
TEST(XmlNfeLegacyBinding, WritesCreateTheLayoutsElementsInTheNfeNamespace)
{
    Document doc = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='2.00'><NFe><infNFe versao='2.00'>"
        "<ide><nNF>7</nNF></ide><infAdic><procRef><nProc>A1</nProc></procRef><infCpl>X</infCpl></infAdic>"
        "</infNFe></NFe></nfeProc>");
    // The const on infNFe does not protect the document: the groups obtained from it still write
    // to the same nodes.
    const v200::IXMLInfNFe infNFe = v200::BindNfeProc(doc).Get_NFe().Get_infNFe();
    // ide has no dEmi yet, so the setter creates the element, after nNF.
    infNFe.Get_ide().Set_dEmi("2012-05-10");
    // Add puts the new procRef after infCpl, at the end of infAdic. The list must still count 2
    // and find it at index 1, although another element now stands between the two entries.
    v200::IXMLProcRef added = infNFe.Get_infAdic().Get_procRef().Add();
    added.Set_nProc("B2");
    EXPECT_EQ(infNFe.Get_infAdic().Get_procRef().count(), 2);
    EXPECT_EQ(infNFe.Get_infAdic().Get_procRef().Get_Item(1).Get_nProc(), "B2");
    // xml() of an inner element writes out the namespace it inherits from the root. The new
    // elements carry no xmlns of their own, which shows they were created in the NF-e namespace;
    // otherwise an extra declaration would appear on them.
    EXPECT_EQ(infNFe.xml(),
              "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"2.00\"><ide><nNF>7</nNF><dEmi>2012-05-10</dEmi></ide>"
              "<infAdic><procRef><nProc>A1</nProc></procRef><infCpl>X</infCpl><procRef><nProc>B2</nProc></procRef>"
              "</infAdic></infNFe>");

    Document doc310 = Document::parse(
        "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='3.10'><NFe><infNFe versao='3.10'/></NFe></nfeProc>");
    const v310::IXMLInfNFe infNFe310 = v310::BindNfeProc(doc310).Get_NFe().Get_infNFe();
    // The list starts out empty, without any pag element, and Add creates the first one.
    infNFe310.Get_pagList().Add().Set_tPag("01");
    // The new pag has no card yet. Obtaining the group creates nothing by itself; setting cAut
    // creates card and cAut together, as the expected XML shows.
    infNFe310.Get_pagList().Add().Get_card().Set_cAut("X9");
    // The plain getter returns the first payment even after the second was added, so "01" is read
    // here and the card of the second is reached only through the list.
    EXPECT_EQ(infNFe310.Get_pag().Get_tPag(), "01");
    EXPECT_EQ(infNFe310.Get_pagList().Get_Item(1).Get_card().Get_cAut(), "X9");
    EXPECT_EQ(infNFe310.xml(),
              "<infNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"3.10\"><pag><tPag>01</tPag></pag>"
              "<pag><card><cAut>X9</cAut></card></pag></infNFe>");
}

} // namespace
