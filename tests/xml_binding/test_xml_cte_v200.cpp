/*
 * Tests the typed read and write view of processed CT-e documents against small inline XML and
 * five fixture files covering layouts 2.00, 3.00 and 4.00. The usual path is to parse the XML into
 * a Document, bind its root with BindCteProc, step down through Get_ calls and compare the text
 * found with the text expected. The read tests also serialise the document before and after,
 * because reading a group that is absent must neither create it nor mark the document as modified.
 * Two tests at the end leave that pattern: one makes missing nodes an error, the other writes and
 * checks which elements come into being.
 */
#include "xml_binding/cte_v200/procCTe_v200.h"
#include "xml_binding/cte_v200/procCTe_v200.walk.h"

#include "tests/support/xml_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace procCTe_v200;
using korva::xml::Document;
using korva::xml::MissingNodes;
using korva::xml::NodeCollection;
using korva::xml::test::CountingVisitor;
using korva::xml::test::errorOf;
using korva::xml::test::itemCount;
using korva::xml::test::readFixture;

namespace {

// Processed CT-e of the layouts this view reads.
constexpr const char *Layout200 = "51150558103647000129570010000008821403122777-procCTe.xml"; // toma03, ICMS00
// A fixture name starts with a 44-digit CT-e key, and some of the expected values can be checked
// against it. Digits 23 to 25 are the series and 26 to 34 the number: here 002 and 000015230,
// while the view gives the series as the element writes it, "2".
constexpr const char *Layout300 = "35230807395124000162570020000152301726049180-procCTe.xml"; // toma4, ICMS20
// The fixtures refer to one another. This one annuls the CT-e of Layout300, and the first CT-e
// complemented in Complement400 is that of Layout400, so exchanging one fixture also changes keys
// expected from another.
constexpr const char *Annulment300 = "35230907395124000162570020000158771119375800-procCTe.xml"; // ICMSOutraUF
constexpr const char *Layout400 = "41250332461857000103570010000047111309172650-procCTe.xml"; // toma3, ICMS90
constexpr const char *Complement400 = "41250432461857000103570010000048021518403271-procCTe.xml"; // ICMSSN
// ReadsEachLayoutAsWritten loads its documents from this list and looks them up by name, so a
// fixture used in its rows has to be listed here as well.
const std::vector<const char *> AllFixtures = {Layout200, Layout300, Annulment300, Layout400, Complement400};

// Shortcut to the group beneath which nearly all reads start. It takes a const reference, so the
// result of BindCteProc can be passed in directly, and it returns the view by value. On a document
// set to fail on missing nodes, an absent CTe or infCte would already throw here.
IXMLInfCte infCte(const IXMLCteProc &proc)
{
    return proc.Get_CTe().Get_infCte();
}

TEST(XmlCteV200Root, BindsAProcessedCteOfAnyLayoutAndTellsItsVersion)
{
    // One root to try. A row expects either an error text or a version, so the one that does not
    // apply is left empty.
    struct Row
    {
        const char *name;
        QByteArray xml;
        // Text of the expected exception; empty means that neither call may throw.
        QString error;
        // Expected version exactly as written, surrounding blanks included. A refused root leaves
        // it null, since the assignment never happens.
        QString version;
    };
    // The rows also settle where the version comes from. The versao of the root wins whenever the
    // attribute is there, even if it is empty; the versao of infCte is used when the root has
    // none. So versao='' above an infCte of 3.00 gives "", while a root without the attribute
    // gives "3.00".
    const std::vector<Row> rows = {
        {"layout 2.00", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='2.00'/>", {}, "2.00"},
        {"layout 3.00", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='3.00'/>", {}, "3.00"},
        {"layout 4.00, prefixed", "<c:cteProc xmlns:c='http://www.portalfiscal.inf.br/cte' versao='4.00'/>", {}, "4.00"},
        {"layout 1.04", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='1.04'/>", {}, "1.04"},
        {"namespace in other letter case", "<cteProc xmlns='HTTP://WWW.PORTALFISCAL.INF.BR/CTE' versao='3.00'/>", {},
         "3.00"},
        {"version as written", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao=' 4.00 '/>", {}, " 4.00 "},
        {"root without versao: the CT-e's own",
         "<cteProc xmlns='http://www.portalfiscal.inf.br/cte'><CTe><infCte versao='3.00' Id='CTe1'/></CTe></cteProc>",
         {}, "3.00"},
        {"empty versao of the root is the answer",
         "<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao=''><CTe><infCte versao='3.00'/></CTe></cteProc>", {},
         ""},
        {"no version anywhere", "<cteProc xmlns='http://www.portalfiscal.inf.br/cte'><CTe/></cteProc>", {}, ""},
        {"cteProc without namespace", "<cteProc versao='3.00'/>", "Interface not supported", {}},
        {"bare CTe", "<CTe xmlns='http://www.portalfiscal.inf.br/cte'><infCte versao='3.00'/></CTe>",
         "Interface not supported", {}},
        {"cash-transport guide", "<GTVeProc xmlns='http://www.portalfiscal.inf.br/cte' versao='4.00'/>",
         "Interface not supported", {}},
        {"processed NF-e", "<nfeProc xmlns='http://www.portalfiscal.inf.br/nfe' versao='4.00'/>",
         "Interface not supported", {}},
    };
    for (const Row &row : rows) {
        // Adds the row name to the message of any failure inside the loop, which would otherwise
        // show the same source line for every row.
        SCOPED_TRACE(row.name);
        Document doc = Document::parse(row.xml);
        // The baseline is the serialised document and not the source text, because serialising may
        // spell the same XML differently, for example with double quotes where the source has
        // single ones.
        const QByteArray before = doc.toXml();
        // Declared outside the lambda so that its state after an exception can be checked: if
        // CteLayoutVersion throws, it is still the null string. QString compares null and empty as
        // equal, so the rows may write {} or "".
        QString version;
        EXPECT_EQ(errorOf([&] { version = CteLayoutVersion(doc); }), row.error);
        EXPECT_EQ(errorOf([&] { BindCteProc(doc); }), row.error);
        EXPECT_EQ(version, row.version);
        // Refused roots are checked too: a failed bind must leave the document as it was.
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
    // A newly created document gives an empty version instead of the "Interface not supported" of
    // a foreign root.
    EXPECT_EQ(CteLayoutVersion(Document::create()), QString());
    for (const char *name : AllFixtures) {
        SCOPED_TRACE(name);
        const Document doc = Document::parse(readFixture(name));
        // In the fixtures the root and infCte carry the same version, so the two ways to reach it
        // must give the same text. Binding a const Document also shows that reading needs no write
        // access.
        EXPECT_EQ(CteLayoutVersion(doc), infCte(BindCteProc(doc)).Get_versao());
    }
}

// One read of a fixture and the text it must give.
struct ReadRow
{
    // One of the fixture constants; it selects the parsed document and prefixes the trace message.
    const char *fixture;
    const char *name;
    // The read itself, starting from the bound root. Rows supply generic lambdas, which are
    // instantiated for const IXMLCteProc when they are stored here.
    std::function<QString(const IXMLCteProc &)> read;
    // Compared as text, so "1640.00" and "1640.0" would differ. Counts from itemCount are compared
    // as text too.
    QString expected;
};

// Table-driven: every row binds the root again and performs one read. All rows of a fixture share
// one Document, so a read that quietly added a node would be caught by the comparison after the
// loop, whichever row caused it.
TEST(XmlCteV200Fixture, ReadsEachLayoutAsWritten)
{
    // Starting points for the tax and normal-content rows. Rows that use them capture with [=],
    // which stores a copy of the closure in the row; the other rows need no capture.
    const auto icms = [](const IXMLCteProc &p) { return infCte(p).Get_imp().Get_ICMS(); };
    const auto norm = [](const IXMLCteProc &p) { return infCte(p).Get_infCTeNorm(); };
    // Expected values are the text of the document, never computed by the view, yet they fit
    // together. In Layout200, 12.00 % of 1640.00 is 196.80. In Layout400 a reduction of 20.00 %
    // turns 3850.00 into the base 3080.00. A row expecting "" stands for an element or group that
    // the fixture does not have: such a read gives empty text, even several levels below the
    // missing group, and a missing list counts "0". Get_Item counts from 0, so Get_Item(1) is the
    // second entry.
    const std::vector<ReadRow> rows = {
        // Layout 2.00: taker by role, every party, three components, transported documents of every kind.
        {Layout200, "root version", [](auto &p) { return p.Get_versao(); }, "2.00"},
        {Layout200, "key", [](auto &p) { return infCte(p).Get_Id(); }, "CTe51150558103647000129570010000008821403122777"},
        {Layout200, "CFOP", [](auto &p) { return infCte(p).Get_ide().Get_CFOP(); }, "5352"},
        {Layout200, "payment form", [](auto &p) { return infCte(p).Get_ide().Get_forPag(); }, "1"},
        {Layout200, "number", [](auto &p) { return infCte(p).Get_ide().Get_nCT(); }, "882"},
        {Layout200, "emission without zone", [](auto &p) { return infCte(p).Get_ide().Get_dhEmi(); }, "2015-05-18T09:30:00"},
        {Layout200, "start town", [](auto &p) { return infCte(p).Get_ide().Get_cMunIni(); }, "5107602"},
        {Layout200, "end state", [](auto &p) { return infCte(p).Get_ide().Get_UFFim(); }, "MT"},
        {Layout200, "taker by role", [](auto &p) { return infCte(p).Get_ide().Get_toma03().Get_toma(); }, "3"},
        {Layout200, "no taker party", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_toma(); }, ""},
        {Layout200, "passages", [](auto &p) { return itemCount(infCte(p).Get_compl().Get_fluxo().Get_pass()); }, "1"},
        {Layout200, "route", [](auto &p) { return infCte(p).Get_compl().Get_fluxo().Get_xRota(); }, "BR-364"},
        {Layout200, "delivery without date", [](auto &p) { return infCte(p).Get_compl().Get_Entrega().Get_semData().Get_tpPer(); }, "0"},
        {Layout200, "free text", [](auto &p) { return infCte(p).Get_compl().Get_xObs(); }, "MERCADORIA PERECIVEL - MANTER REFRIGERADA"},
        {Layout200, "first observation", [](auto &p) { return infCte(p).Get_compl().Get_ObsCont().Get_xCampo(); }, "Pedido"},
        {Layout200, "second observation", [](auto &p) { return infCte(p).Get_compl().Get_ObsContList().Get_Item(1).Get_xTexto(); }, "JOAO A. SILVA"},
        {Layout200, "fiscal observation in CDATA", [](auto &p) { return infCte(p).Get_compl().Get_ObsFisco().Get_xTexto(); }, "ICMS DIFERIDO - ART. 1\u00ba & 2\u00ba"},
        {Layout200, "issuer", [](auto &p) { return infCte(p).Get_emit().Get_CNPJ(); }, "58103647000129"},
        {Layout200, "issuer phone", [](auto &p) { return infCte(p).Get_emit().Get_enderEmit().Get_fone(); }, "6536251000"},
        {Layout200, "sender town", [](auto &p) { return infCte(p).Get_rem().Get_enderReme().Get_xMun(); }, "RONDONOPOLIS"},
        {Layout200, "collection place", [](auto &p) { return infCte(p).Get_rem().Get_locColeta().Get_nro(); }, "KM 4"},
        {Layout200, "dispatcher", [](auto &p) { return infCte(p).Get_exped().Get_CNPJ(); }, "21548693000121"},
        {Layout200, "receiver by CPF", [](auto &p) { return infCte(p).Get_receb().Get_CPF(); }, "28471935619"},
        {Layout200, "receiver without CNPJ", [](auto &p) { return infCte(p).Get_receb().Get_CNPJ(); }, ""},
        {Layout200, "recipient", [](auto &p) { return infCte(p).Get_dest().Get_CNPJ(); }, "45612378000184"},
        {Layout200, "recipient address", [](auto &p) { return infCte(p).Get_dest().Get_enderDest().Get_xCpl(); }, "KM 390"},
        {Layout200, "delivery place", [](auto &p) { return infCte(p).Get_dest().Get_locEnt().Get_nro(); }, "KM 391"},
        {Layout200, "service value", [](auto &p) { return infCte(p).Get_vPrest().Get_vTPrest(); }, "1640.00"},
        {Layout200, "components", [](auto &p) { return itemCount(infCte(p).Get_vPrest().Get_Comp()); }, "3"},
        {Layout200, "third component", [](auto &p) { return infCte(p).Get_vPrest().Get_Comp().Get_Item(2).Get_vComp(); }, "50.00"},
        {Layout200, "ICMS00 base", [=](auto &p) { return icms(p).Get_ICMS00().Get_vBC(); }, "1640.00"},
        {Layout200, "ICMS00 rate", [=](auto &p) { return icms(p).Get_ICMS00().Get_pICMS(); }, "12.00"},
        {Layout200, "ICMS00 value", [=](auto &p) { return icms(p).Get_ICMS00().Get_vICMS(); }, "196.80"},
        {Layout200, "cargo value", [=](auto &p) { return norm(p).Get_infCarga().Get_vCarga(); }, "48210.75"},
        {Layout200, "second quantity", [=](auto &p) { return norm(p).Get_infCarga().Get_infQ().Get_Item(1).Get_qCarga(); }, "1200.0000"},
        {Layout200, "electronic invoices", [=](auto &p) { return itemCount(norm(p).Get_infDoc().Get_infNFe()); }, "2"},
        {Layout200, "second invoice PIN", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(1).Get_PIN(); }, "123456789"},
        {Layout200, "insurer", [=](auto &p) { return norm(p).Get_seg().Get_Item(0).Get_xSeg(); }, "SEGURADORA CERRADO S.A."},
        {Layout200, "modal version", [=](auto &p) { return norm(p).Get_infModal().Get_versaoModal(); }, "2.00"},
        {Layout200, "bill", [=](auto &p) { return norm(p).Get_cobr().Get_fat().Get_vOrig(); }, "1640.00"},
        {Layout200, "bill without discount", [=](auto &p) { return norm(p).Get_cobr().Get_fat().Get_vDesc(); }, ""},
        {Layout200, "instalments", [=](auto &p) { return itemCount(norm(p).Get_cobr().Get_dup()); }, "2"},
        {Layout200, "second due date", [=](auto &p) { return norm(p).Get_cobr().Get_dup().Get_Item(1).Get_dVenc(); }, "2015-07-17"},
        {Layout200, "authorised downloads", [](auto &p) { return itemCount(infCte(p).Get_autXMLList()); }, "2"},
        {Layout200, "second download by CPF", [](auto &p) { return infCte(p).Get_autXMLList().Get_Item(1).Get_CPF(); }, "28471935619"},
        {Layout200, "no complement", [](auto &p) { return infCte(p).Get_infCteComp().Get_chave(); }, ""},
        {Layout200, "protocol", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_nProt(); }, "151150000088214"},
        {Layout200, "protocol key", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_chCTe(); }, "51150558103647000129570010000008821403122777"},
        // Layout 3.00: taker as a party, reduced base, seals and load units of a transport unit.
        {Layout300, "root version", [](auto &p) { return p.Get_versao(); }, "3.00"},
        {Layout300, "series", [](auto &p) { return infCte(p).Get_ide().Get_serie(); }, "2"},
        {Layout300, "emission with zone", [](auto &p) { return infCte(p).Get_ide().Get_dhEmi(); }, "2023-08-21T17:05:33-03:00"},
        {Layout300, "pick-up detail", [](auto &p) { return infCte(p).Get_ide().Get_xDetRetira(); }, "RETIRA NO TERMINAL 4"},
        {Layout300, "taker party", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_toma(); }, "4"},
        {Layout300, "taker CNPJ", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_CNPJ(); }, "45612378000346"},
        {Layout300, "taker address", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_enderToma().Get_xCpl(); }, "PORTARIA 2"},
        {Layout300, "taker e-mail", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_email(); }, "fiscal.dourados@pantanaldosul.com.br"},
        {Layout300, "no taker role", [](auto &p) { return infCte(p).Get_ide().Get_toma03().Get_toma(); }, ""},
        {Layout300, "second passage", [](auto &p) { return infCte(p).Get_compl().Get_fluxo().Get_pass().Get_Item(1).Get_xPass(); }, "PRES. PRUDENTE"},
        {Layout300, "delivery date", [](auto &p) { return infCte(p).Get_compl().Get_Entrega().Get_comData().Get_dProg(); }, "2023-08-24"},
        {Layout300, "delivery interval", [](auto &p) { return infCte(p).Get_compl().Get_Entrega().Get_noInter().Get_hFim(); }, "11:30:00"},
        {Layout300, "no delivery time", [](auto &p) { return infCte(p).Get_compl().Get_Entrega().Get_comHora().Get_hProg(); }, ""},
        {Layout300, "observations", [](auto &p) { return itemCount(infCte(p).Get_compl().Get_ObsContList()); }, "2"},
        {Layout300, "fiscal observation", [](auto &p) { return infCte(p).Get_compl().Get_ObsFisco().Get_xCampo(); }, "Reducao"},
        {Layout300, "sender without phone", [](auto &p) { return infCte(p).Get_rem().Get_fone(); }, ""},
        {Layout300, "recipient branch", [](auto &p) { return infCte(p).Get_dest().Get_CNPJ(); }, "45612378000346"},
        {Layout300, "recipient without CPF", [](auto &p) { return infCte(p).Get_dest().Get_CPF(); }, ""},
        {Layout300, "first component", [](auto &p) { return infCte(p).Get_vPrest().Get_Comp().Get_Item(0).Get_xNome(); }, "FRETE VALOR"},
        {Layout300, "ICMS20 reduction", [=](auto &p) { return icms(p).Get_ICMS20().Get_pRedBC(); }, "33.33"},
        {Layout300, "ICMS20 value", [=](auto &p) { return icms(p).Get_ICMS20().Get_vICMS(); }, "176.85"},
        {Layout300, "tax note", [](auto &p) { return infCte(p).Get_imp().Get_infAdFisco(); }, "BASE DE CALCULO REDUZIDA"},
        {Layout300, "other category", [=](auto &p) { return norm(p).Get_infCarga().Get_xOutCat(); }, "PALETES"},
        {Layout300, "electronic invoices", [=](auto &p) { return itemCount(norm(p).Get_infDoc().Get_infNFe()); }, "2"},
        {Layout300, "no paper invoices", [=](auto &p) { return itemCount(norm(p).Get_infDoc().Get_infNF()); }, "0"},
        {Layout300, "first invoice", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(0).Get_chave(); }, "35230821548693000121550010000030121222000341"},
        {Layout300, "transport unit", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(0).Get_infUnidTransp().Get_Item(0).Get_idUnidTransp(); }, "ABC1D23"},
        {Layout300, "second seal", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(0).Get_infUnidTransp().Get_Item(0).Get_lacUnidTransp().Get_Item(1).Get_nLacre(); }, "LAC-772"},
        {Layout300, "load unit of the transport unit", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(0).Get_infUnidTransp().Get_Item(0).Get_infUnidCarga().Get_Item(0).Get_qtdRat(); }, "50.00"},
        {Layout300, "previous issuer", [=](auto &p) { return norm(p).Get_docAnt().Get_emiDocAnt(0).Get_xNome(); }, "OPERADOR PORTUARIO ALFA LTDA"},
        {Layout300, "no billing", [=](auto &p) { return norm(p).Get_cobr().Get_fat().Get_vOrig(); }, ""},
        {Layout300, "no instalments", [=](auto &p) { return itemCount(norm(p).Get_cobr().Get_dup()); }, "0"},
        {Layout300, "protocol id", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_Id(); }, "CTe135230004418270"},
        // Layout 3.00 annulment.
        {Annulment300, "type", [](auto &p) { return infCte(p).Get_ide().Get_tpCTe(); }, "2"},
        {Annulment300, "annulled CT-e", [](auto &p) { return infCte(p).Get_infCteAnu().Get_chCte(); }, "35230807395124000162570020000152301726049180"},
        {Annulment300, "declaration date", [](auto &p) { return infCte(p).Get_infCteAnu().Get_dEmi(); }, "2023-09-04"},
        {Annulment300, "no normal content", [](auto &p) { return itemCount(infCte(p).Get_infCTeNorm().Get_infDoc().Get_infNFe()); }, "0"},
        {Annulment300, "nothing received", [](auto &p) { return infCte(p).Get_vPrest().Get_vRec(); }, "0.00"},
        {Annulment300, "ICMS of another state", [=](auto &p) { return icms(p).Get_ICMSOutraUF().Get_vBCOutraUF(); }, "1473.74"},
        {Annulment300, "ICMS of another state, value", [=](auto &p) { return icms(p).Get_ICMSOutraUF().Get_vICMSOutraUF(); }, "176.85"},
        {Annulment300, "protocol without id", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_Id(); }, ""},
        // Layout 4.00 normal CT-e: three invoices, bill with three instalments.
        {Layout400, "root version", [](auto &p) { return p.Get_versao(); }, "4.00"},
        {Layout400, "key", [](auto &p) { return infCte(p).Get_Id(); }, "CTe41250332461857000103570010000047111309172650"},
        {Layout400, "CFOP", [](auto &p) { return infCte(p).Get_ide().Get_CFOP(); }, "6352"},
        {Layout400, "end town", [](auto &p) { return infCte(p).Get_ide().Get_cMunFim(); }, "5002704"},
        {Layout400, "no payment form from 3.00 on", [](auto &p) { return infCte(p).Get_ide().Get_forPag(); }, ""},
        {Layout400, "issuer", [](auto &p) { return infCte(p).Get_emit().Get_CNPJ(); }, "32461857000103"},
        {Layout400, "recipient", [](auto &p) { return infCte(p).Get_dest().Get_CNPJ(); }, "45612378000184"},
        {Layout400, "service value", [](auto &p) { return infCte(p).Get_vPrest().Get_vTPrest(); }, "3850.00"},
        {Layout400, "second component", [](auto &p) { return infCte(p).Get_vPrest().Get_Comp().Get_Item(1).Get_vComp(); }, "430.00"},
        {Layout400, "ICMS90 reduction", [=](auto &p) { return icms(p).Get_ICMS90().Get_pRedBC(); }, "20.00"},
        {Layout400, "ICMS90 base", [=](auto &p) { return icms(p).Get_ICMS90().Get_vBC(); }, "3080.00"},
        {Layout400, "ICMS90 value", [=](auto &p) { return icms(p).Get_ICMS90().Get_vICMS(); }, "369.60"},
        {Layout400, "ICMS90 credit", [=](auto &p) { return icms(p).Get_ICMS90().Get_vCred(); }, "73.92"},
        {Layout400, "approximate taxes", [](auto &p) { return infCte(p).Get_imp().Get_vTotTrib(); }, "621.39"},
        {Layout400, "electronic invoices", [=](auto &p) { return itemCount(norm(p).Get_infDoc().Get_infNFe()); }, "3"},
        {Layout400, "third invoice", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(2).Get_chave(); }, "41250321548693000121550010000033181222000336"},
        {Layout400, "expected delivery", [=](auto &p) { return norm(p).Get_infDoc().Get_infNFe().Get_Item(1).Get_dPrev(); }, "2025-03-12"},
        {Layout400, "bill", [=](auto &p) { return norm(p).Get_cobr().Get_fat().Get_vOrig(); }, "3850.00"},
        {Layout400, "bill net", [=](auto &p) { return norm(p).Get_cobr().Get_fat().Get_vLiq(); }, "3730.00"},
        {Layout400, "instalments", [=](auto &p) { return itemCount(norm(p).Get_cobr().Get_dup()); }, "3"},
        {Layout400, "first instalment", [=](auto &p) { return norm(p).Get_cobr().Get_dup().Get_Item(0).Get_vDup(); }, "1243.34"},
        {Layout400, "last due date", [=](auto &p) { return norm(p).Get_cobr().Get_dup().Get_Item(2).Get_dVenc(); }, "2025-06-08"},
        {Layout400, "protocol status", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_cStat(); }, "100"},
        // Layout 4.00 complement of two CT-e.
        {Complement400, "type", [](auto &p) { return infCte(p).Get_ide().Get_tpCTe(); }, "1"},
        {Complement400, "taker party", [](auto &p) { return infCte(p).Get_ide().Get_toma4().Get_enderToma().Get_xMun(); }, "DOURADOS"},
        {Complement400, "complemented CT-e", [](auto &p) { return itemCount(infCte(p).Get_infCteCompList()); }, "2"},
        {Complement400, "its key is not the 2.00 leaf", [](auto &p) { return infCte(p).Get_infCteComp().Get_chave(); }, ""},
        {Complement400, "value", [](auto &p) { return infCte(p).Get_vPrest().Get_vTPrest(); }, "512.80"},
        {Complement400, "Simples Nacional", [=](auto &p) { return icms(p).Get_ICMSSN().Get_indSN(); }, "1"},
        {Complement400, "authorised download", [](auto &p) { return infCte(p).Get_autXML().Get_CNPJ(); }, "21548693000121"},
        {Complement400, "protocol", [](auto &p) { return p.Get_protCTe().Get_infProt().Get_nProt(); }, "141250000580219"},
    };
    // Keyed by QByteArray, so that names are compared by content; a map keyed by const char *
    // would compare addresses. Each fixture is parsed once, however many rows read it.
    std::map<QByteArray, Document> docs;
    for (const char *name : AllFixtures)
        docs.emplace(name, Document::parse(readFixture(name)));
    // Taken before the first read, since a baseline taken later could already contain a node added
    // by a read.
    std::map<QByteArray, QByteArray> before;
    for (const auto &[name, doc] : docs)
        before[name] = doc.toXml();
    for (const ReadRow &row : rows) {
        SCOPED_TRACE(std::string(row.fixture) + ": " + row.name);
        // The lookup with at() throws for a fixture that is not in AllFixtures, where operator[]
        // would insert a new entry instead.
        EXPECT_EQ(row.read(BindCteProc(docs.at(row.fixture))), row.expected);
    }
    // Both checks are needed: equal text shows that the content is the same, and the flag shows
    // that nothing registered as a change on the way.
    for (const auto &[name, doc] : docs) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(doc.toXml(), before[name]);
        EXPECT_FALSE(doc.isModified());
    }
}

// Asks every fixture for all seven ICMS groups although it holds just one. The six misses must
// report that they do not exist, read as empty text and leave no element behind.
TEST(XmlCteV200Fixture, EachCteCarriesOneIcmsGroupAndTheImportProbeChangesNothing)
{
    // Each fixture carries a different group, so between them the rows cover five of the seven;
    // ICMS45 and ICMS60 are tested as absent throughout.
    const std::vector<std::pair<const char *, QString>> expected = {
        {Layout200, "ICMS00"}, {Layout300, "ICMS20"}, {Annulment300, "ICMSOutraUF"}, {Layout400, "ICMS90"},
        {Complement400, "ICMSSN"}};
    for (const auto &[fixture, group] : expected) {
        SCOPED_TRACE(fixture);
        Document doc = Document::parse(readFixture(fixture));
        const QByteArray before = doc.toXml();
        const IXMLTImp icms = infCte(BindCteProc(doc)).Get_imp().Get_ICMS();
        // Every typed group is stored as a plain Node, which is enough for exists() and lets views
        // of different types share one list. The tag next to it names the group in the result.
        const std::vector<std::pair<QString, korva::xml::Node>> groups = {
            {"ICMS00", icms.Get_ICMS00()}, {"ICMS20", icms.Get_ICMS20()},           {"ICMS45", icms.Get_ICMS45()},
            {"ICMS60", icms.Get_ICMS60()}, {"ICMS90", icms.Get_ICMS90()},           {"ICMSOutraUF", icms.Get_ICMSOutraUF()},
            {"ICMSSN", icms.Get_ICMSSN()}};
        QStringList present;
        for (const auto &[tag, node] : groups) {
            if (node.exists())
                present << tag;
        }
        // Comparing the whole list catches a missing group and a surplus one alike, and a failure
        // prints the tags that were found.
        EXPECT_EQ(present, QStringList{group});
        // The import tries the CST of 00, 20, 45, 60 and 90 in turn: absent groups read empty and stay absent.
        const QString cst = !icms.Get_ICMS00().Get_CST().isEmpty()   ? icms.Get_ICMS00().Get_CST()
                            : !icms.Get_ICMS20().Get_CST().isEmpty() ? icms.Get_ICMS20().Get_CST()
                            : !icms.Get_ICMS45().Get_CST().isEmpty() ? icms.Get_ICMS45().Get_CST()
                            : !icms.Get_ICMS60().Get_CST().isEmpty() ? icms.Get_ICMS60().Get_CST()
                                                                     : icms.Get_ICMS90().Get_CST();
        // ICMSOutraUF and ICMSSN are not among the five groups tried, so for them the chain runs
        // through to the absent ICMS90 and ends empty. That holds for Complement400 even though
        // its ICMSSN has a CST of 90, because the chain asks for the ICMS90 group and not for the
        // code.
        EXPECT_EQ(cst, group == "ICMS00" ? "00" : group == "ICMS20" ? "20" : group == "ICMS90" ? "90" : "");
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
}

// Covers elements that have no Get_ method of their own in this view, reached by name through
// child, childText, hasChild and nextSibling. These generic calls must be as free of side effects
// as the typed ones.
TEST(XmlCteV200Fixture, NodeOperationsFindWhatTheLayoutDoesNotNameWithoutCreatingIt)
{
    Document normal = Document::parse(readFixture(Layout400));
    Document complement = Document::parse(readFixture(Complement400));
    Document layout300 = Document::parse(readFixture(Layout300));
    // The order has to match the list in the loop at the end of the test, which pairs documents
    // and baselines by position.
    const QByteArray before[] = {normal.toXml(), complement.toXml(), layout300.toXml()};

    // toma3 of layouts 3.00 and 4.00 in place of toma03.
    const IXMLIde ide = infCte(BindCteProc(normal)).Get_ide();
    // The two names are separate elements: the typed toma03 must not answer for a toma3, although
    // both hold the taker in a toma child. For Layout400 the role "3" is therefore found by name
    // alone.
    EXPECT_FALSE(ide.Get_toma03().exists());
    EXPECT_TRUE(ide.hasChild("toma3"));
    EXPECT_EQ(ide.child("toma3").childText("toma"), "3");

    // The import's reads beneath infDoc, cobr and infCteComp.
    const IXMLInfCTeNorm norm = infCte(BindCteProc(normal)).Get_infCTeNorm();
    QStringList keys;
    // Builds the list from a parent and a tag name instead of a typed getter; the keys must come
    // out in document order.
    for (const korva::xml::Node &nfe : NodeCollection(norm.child("infDoc"), "infNFe"))
        keys << nfe.childText("chave");
    EXPECT_EQ(keys, QStringList({"41250360987412000199550010000902151100000017",
                                 "41250360987412000199550010000902161100000022",
                                 "41250321548693000121550010000033181222000336"}));
    EXPECT_EQ(norm.child("cobr").child("fat").childText("vOrig"), "3850.00");
    QStringList instalments;
    // Starts at the node after fat, so the bill itself is not listed, and runs until nextSibling
    // gives a null node at the end of cobr.
    for (korva::xml::Node n = norm.child("cobr").child("fat").nextSibling(); !n.isNull(); n = n.nextSibling()) {
        // Siblings can also be text, such as the whitespace between elements, and those have no
        // place in the list.
        if (n.isElement())
            instalments << n.localName() + " " + n.childText("nDup");
    }
    EXPECT_EQ(instalments, QStringList({"dup 001", "dup 002", "dup 003"}));
    EXPECT_EQ(norm.child("infModal").child("rodo").childText("RNTRC"), "04512378");

    const IXMLInfCte comp = infCte(BindCteProc(complement));
    QStringList complemented;
    // The typed list finds the infCteComp elements of layout 4.00 as well; what differs is the
    // leaf inside, chCTe, which is read by name. The typed Get_chave gives "" here, as a row of
    // the table test shows.
    for (const IXMLInfCteComp &item : comp.Get_infCteCompList())
        complemented << item.childText("chCTe");
    EXPECT_EQ(complemented, QStringList({"41250332461857000103570010000047111309172650",
                                         "41250332461857000103570010000047121309172665"}));
    // The typed ICMSSN view is used down to the group, and the CST beneath it is read by name.
    EXPECT_EQ(comp.Get_imp().Get_ICMS().Get_ICMSSN().childText("CST"), "90");
    // A CT-e that complements nothing: the probe finds no group and adds none.
    EXPECT_FALSE(infCte(BindCteProc(normal)).child("infCteComp").exists());
    EXPECT_FALSE(infCte(BindCteProc(normal)).hasChild("infCteComp"));
    // Reading on from an absent node is allowed while the document does not fail on missing nodes:
    // the result is empty text, not an exception.
    EXPECT_EQ(infCte(BindCteProc(normal)).child("infCteComp").childText("chCTe"), QString());

    // Previous documents of layout 3.00 name their key chCTe, not chave.
    const IXMLIdDocAntEle previous =
        infCte(BindCteProc(layout300)).Get_infCTeNorm().Get_docAnt().Get_emiDocAnt(0).Get_idDocAnt().Get_Item(0).Get_idDocAntEle().Get_Item(0);
    // An empty typed read therefore does not prove that the previous document has no key; for this
    // layout the key has to be asked for by its other name.
    EXPECT_EQ(previous.Get_chave(), QString());
    EXPECT_EQ(previous.childText("chCTe"), "35230860987412000199570010000880011100000778");

    int index = 0;
    // Runs last, so it covers all the reads above, those through absent nodes included.
    for (const Document *doc : {&normal, &complement, &layout300}) {
        EXPECT_EQ(doc->toXml(), before[index++]);
        EXPECT_FALSE(doc->isModified());
    }
}

// Each list must hold the direct children of its own parent and tag. A search through all
// descendants would also pick up equally named elements from deeper levels and give too high a
// count.
TEST(XmlCteV200Fixture, ListsHoldOnlyTheirOwnChildren)
{
    Document doc = Document::parse(readFixture(Layout200));
    const IXMLInfCTeNorm norm = infCte(BindCteProc(doc)).Get_infCTeNorm();
    // docAnt is itself the list of its issuers; the issuer's documents are split by kind.
    const IXMLDocAnt docAnt = norm.Get_docAnt();
    // ASSERT ends the test here if the count is wrong, as the reads that follow index into the
    // list.
    ASSERT_EQ(docAnt.count(), 1);
    const IXMLIdDocAntList documents = docAnt.Get_emiDocAnt(0).Get_idDocAnt();
    ASSERT_EQ(documents.count(), 2);
    // The first idDocAnt holds two paper documents and the second an electronic one. Each of the
    // four counts and reads would go wrong if a list took in the documents of its neighbour.
    EXPECT_EQ(documents.Get_Item(0).Get_idDocAntPap().count(), 2);
    EXPECT_EQ(documents.Get_Item(0).Get_idDocAntEle().count(), 0);
    EXPECT_EQ(documents.Get_Item(1).Get_idDocAntPap().count(), 0);
    EXPECT_EQ(documents.Get_Item(1).Get_idDocAntEle().Get_Item(0).Get_chave(),
              "51150432461857000103570010000003101121212128");
    // The second paper document has no subseries while the first has "1", so an empty result here
    // also shows that the value is not taken from a sibling.
    EXPECT_EQ(documents.Get_Item(0).Get_idDocAntPap().Get_Item(1).Get_subser(), QString());
    EXPECT_EQ(documents.Get_Item(0).Get_idDocAntPap().Get_Item(0).Get_subser(), "1");
    // Valid indexes run from 0 to count - 1, and the message names the index that was asked for.
    // Lists differ here from absent groups: with one issuer, index 1 throws instead of giving an
    // empty view.
    EXPECT_EQ(errorOf([&] { docAnt.Get_emiDocAnt(1); }), "List index out of bounds (1)");
    EXPECT_EQ(errorOf([&] { infCte(BindCteProc(doc)).Get_vPrest().Get_Comp().Get_Item(3); }),
              "List index out of bounds (3)");
    // A list without entries can be fetched and counted, but even index 0 is out of bounds, so a
    // caller has to check the count first.
    EXPECT_EQ(errorOf([&] { norm.Get_peri().Get_Item(0); }), "List index out of bounds (0)");
    EXPECT_EQ(norm.Get_veicNovos().count(), 0);

    // A load unit inside a transport unit is not a load unit of the invoice itself.
    Document layout300 = Document::parse(readFixture(Layout300));
    const IXMLInfNFe nfe =
        infCte(BindCteProc(layout300)).Get_infCTeNorm().Get_infDoc().Get_infNFe().Get_Item(0);
    EXPECT_EQ(nfe.Get_infUnidTransp().count(), 1);
    // The invoice's one load unit sits inside its transport unit, hence 0 here and 1 on the next
    // line. Code that wants all load units has to look on both levels.
    EXPECT_EQ(nfe.Get_infUnidCarga().count(), 0);
    EXPECT_EQ(nfe.Get_infUnidTransp().Get_Item(0).Get_infUnidCarga().count(), 1);
    EXPECT_FALSE(doc.isModified());
    EXPECT_FALSE(layout300.isModified());
}

TEST(XmlCteV200Fixture, SignaturesAreReadInTheSignatureNamespace)
{
    for (const char *name : AllFixtures) {
        SCOPED_TRACE(name);
        Document doc = Document::parse(readFixture(name));
        const IXMLCteProc proc = BindCteProc(doc);
        const IXMLSignatureType signature = proc.Get_CTe().Get_Signature();
        // A failed ASSERT leaves the whole test and not just this round, so the remaining fixtures
        // would go unchecked.
        ASSERT_TRUE(signature.exists());
        EXPECT_EQ(signature.namespaceURI(), "http://www.w3.org/2000/09/xmldsig#");
        const IXMLReferenceType reference = signature.Get_SignedInfo().Get_Reference();
        // The signature refers to the signed element by its Id, a "#" followed by the Id of
        // infCte: for Layout200 "#CTe" and the 44 digits of the key.
        EXPECT_EQ(reference.Get_URI(), "#" + infCte(proc).Get_Id());
        // The protocol repeats the digest of the CT-e it authorises, so two values from separate
        // branches of the document must be the same text. Nothing is recalculated: this compares
        // what was read and does not verify the signature.
        EXPECT_EQ(reference.Get_DigestValue(), proc.Get_protCTe().Get_infProt().Get_digVal());
        EXPECT_EQ(reference.Get_Transforms().count(), 2);
        EXPECT_EQ(reference.Get_Transforms().Get_Transform(0).Get_Algorithm(),
                  "http://www.w3.org/2000/09/xmldsig#enveloped-signature");
        EXPECT_FALSE(signature.Get_SignatureValue().text().isEmpty());
        EXPECT_TRUE(signature.Get_KeyInfo().Get_X509Data().Get_X509Certificate().startsWith("MIIB"));
        // mid(3) drops the prefix "CTe" from the Id, which leaves the 44-digit key that the
        // protocol holds without a prefix.
        EXPECT_EQ(proc.Get_protCTe().Get_infProt().Get_chCTe(), infCte(proc).Get_Id().mid(3));
        // The protocols of these documents are not signed.
        EXPECT_TRUE(proc.Get_protCTe().Get_Signature().isAbsent());
        EXPECT_FALSE(doc.isModified());
    }
    // A Signature in the CT-e namespace is not an XML signature.
    Document doc = Document::parse("<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='3.00'><CTe><infCte/>"
                                   "<Signature><SignatureValue>x</SignatureValue></Signature></CTe></cteProc>");
    // The Signature here inherits the default namespace declared on cteProc. The name alone would
    // match, so this fails if the view looks the element up without regard to its namespace.
    EXPECT_TRUE(BindCteProc(doc).Get_CTe().Get_Signature().isAbsent());
}

// Walks the whole view instead of chosen members, so it also reaches getters that no row of the
// other tests calls.
TEST(XmlCteV200Fixture, ReadingEveryMemberLeavesTheDocumentByteIdentical)
{
    for (const char *name : AllFixtures) {
        SCOPED_TRACE(name);
        Document doc = Document::parse(readFixture(name));
        const QByteArray before = doc.toXml();
        CountingVisitor visitor;
        walk(BindCteProc(doc), visitor);
        // A member that fails while it is read would be counted here.
        EXPECT_EQ(visitor.errors, 0);
        // The two lower bounds keep the test from passing for nothing: a walk that stopped at the
        // root would have no errors and leave the document unchanged too. They are minimums and
        // not exact counts, as the fixtures differ in size.
        EXPECT_GT(visitor.values, 250);
        EXPECT_GT(visitor.nonEmpty, 50);
        EXPECT_EQ(doc.toXml(), before);
        EXPECT_FALSE(doc.isModified());
    }
}

TEST(XmlCteV200Binding, DocumentRefusingMissingNodesFailsTheReadOfAnAbsentGroup)
{
    Document doc = Document::parse(readFixture(Layout400));
    // The setting belongs to the document, so it reaches every view bound to it, with no change to
    // the calls themselves. The other tests leave it alone, and there the same reads give empty
    // text.
    doc.setMissingNodes(MissingNodes::Fail);
    const IXMLInfCte cte = infCte(BindCteProc(doc));
    EXPECT_EQ(cte.Get_ide().Get_nCT(), "4711");
    // Here the step to the group throws, before any value is read from it, and the message names
    // the missing element. The next line shows the same for a missing leaf inside a group that
    // exists.
    EXPECT_EQ(errorOf([&] { cte.Get_ide().Get_toma03(); }), "Node \"toma03\" not found");
    EXPECT_EQ(errorOf([&] { cte.Get_dest().Get_CPF(); }), "Node \"CPF\" not found");
    EXPECT_EQ(errorOf([&] { cte.Get_infCteAnu(); }), "Node \"infCteAnu\" not found");
    // The probe that never throws, and lists, which are never missing.
    EXPECT_FALSE(cte.hasChild("infCteComp"));
    // An absent list is an empty list in this mode too, so loops over optional repeated groups
    // need no guard.
    EXPECT_EQ(cte.Get_infCteCompList().count(), 0);
    EXPECT_FALSE(doc.isModified());
}

// The counterpart of the read tests: setting a value or adding to a list creates the missing
// parents on the way. The starting document has vPrest but neither ide nor infCTeNorm, so both
// cases occur, a parent that exists and one that does not.
TEST(XmlCteV200Binding, WritesCreateWhatIsMissingInTheCteNamespace)
{
    Document doc = Document::parse("<cteProc xmlns='http://www.portalfiscal.inf.br/cte' versao='3.00'>"
                                   "<CTe><infCte versao='3.00'><vPrest><vTPrest>10.00</vTPrest></vPrest></infCte></CTe>"
                                   "</cteProc>");
    IXMLInfCte cte = infCte(BindCteProc(doc));
    // Add gives back a view of the new Comp, so the two writes that follow fill the same element;
    // calling Add again would append a second one.
    IXMLComp comp = cte.Get_vPrest().Get_Comp().Add();
    comp.Set_xNome("PEDAGIO");
    comp.Set_vComp("10.00");
    // Two levels are missing here, ide and toma03. The reads in the other tests leave such groups
    // absent, so it is the Set_ call that brings them into the document.
    cte.Get_ide().Get_toma03().Set_toma("1");
    cte.Get_infCTeNorm().Get_cobr().Get_dup().Add().Set_nDup("001");
    EXPECT_TRUE(doc.isModified());
    // New elements are appended in the order of the writes, which is why ide and infCTeNorm follow
    // vPrest. The namespace appears once, on infCte, because the fragment is serialised by itself;
    // a new element in another namespace would show an xmlns of its own.
    EXPECT_EQ(cte.xml(), "<infCte xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><vPrest><vTPrest>10.00</vTPrest>"
                         "<Comp><xNome>PEDAGIO</xNome><vComp>10.00</vComp></Comp></vPrest>"
                         "<ide><toma03><toma>1</toma></toma03></ide>"
                         "<infCTeNorm><cobr><dup><nDup>001</nDup></dup></cobr></infCTeNorm></infCte>");
    EXPECT_EQ(cte.Get_ide().Get_toma03().namespaceURI(), "http://www.portalfiscal.inf.br/cte");
    // The list is fetched anew through a view obtained before the writes, which shows that
    // existing views see elements added later.
    EXPECT_EQ(cte.Get_vPrest().Get_Comp().count(), 1);
}

} // namespace
