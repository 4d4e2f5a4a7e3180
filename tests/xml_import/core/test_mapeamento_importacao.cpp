/*
 * Runs the import's tax readers on small XML strings and its mapping grid against a test database.
 * The readers need only a parsed node. The grid tests load a document with carrega, build the rows
 * with buscaDeParaCategoria, play the user with escolhe and, where the memory matters, store the
 * choices with gravaMemoriaMapeamento before a query or a second import reads them back.
 * RxMemoryData holds the rows and a current record that the checks work on, so a test selects its
 * record before calling them. What passes from one import to the next goes through the database,
 * since each import is a new object.
 */
#include "xml_import/core/MapeamentoImportacao.h"

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/xml/XmlDocument.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "xml_import/core/ImportacaoXml.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace korva;
using namespace korva::xml_import;

namespace {

// --- The readers: one case per sub-group of the layout -----------------------------------------------------

struct CasoIcms
{
    const char *grupo; // the group's XML
    ImpostoIcms esperado;
};

// The caller owns the Document and passes it in, because a local one would be destroyed on return
// while the node taken from it is still in use. Each case declares a fresh Document just before
// the call and keeps it alive until the reader has returned.
xml::Node grupo(xml::Document &doc, const char *texto)
{
    doc = xml::Document::parse(QByteArray(texto));
    return doc.documentElement();
}

// The origin digit goes in front of a two-digit CST, so orig 1 with CST 10 reads "110", while a
// CSOSN stands alone: orig 0 with 101 reads "101". ICMS40 has no vICMS and takes its value from
// vICMSDeson, 4.44. ICMSSN101 and ICMSSN201 take rate and value from the credit fields, and the
// pICMSST of ICMSSN201 and ICMSSN202 stays out. ICMSPart, ICMSST and an empty group give nothing
// at all, not even a CST.
TEST(LeitoresImpostoTest, IcmsOfAnNFeItemTakesTheFirstPresentSubGroup)
{
    // Fields: CST, rate, base, value, ST rate, ST base, ST value, reduction, ST reduction.
    const CasoIcms casos[] = {
        {"<ICMS><ICMS00><orig>0</orig><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00></ICMS>",
         {"000", "12.00", "100.00", "12.00", "", "", "", "", ""}},
        {"<ICMS><ICMS10><orig>1</orig><CST>10</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS><pRedBCST>5.00</pRedBCST>"
         "<vBCST>140.00</vBCST><pICMSST>17.00</pICMSST><vICMSST>11.80</vICMSST></ICMS10></ICMS>",
         {"110", "12.00", "100.00", "12.00", "17.00", "140.00", "11.80", "", "5.00"}},
        {"<ICMS><ICMS20><orig>0</orig><CST>20</CST><pRedBC>40.00</pRedBC><vBC>60.00</vBC><pICMS>12.00</pICMS><vICMS>7.20</vICMS></ICMS20></ICMS>",
         {"020", "12.00", "60.00", "7.20", "", "", "", "40.00", ""}},
        {"<ICMS><ICMS30><orig>0</orig><CST>30</CST><pRedBCST>3.00</pRedBCST><vBCST>50.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>9.00</vICMSST></ICMS30></ICMS>",
         {"030", "", "", "", "18.00", "50.00", "9.00", "", "3.00"}},
        {"<ICMS><ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>4.44</vICMSDeson></ICMS40></ICMS>", {"040", "", "", "4.44", "", "", "", "", ""}},
        {"<ICMS><ICMS51><orig>0</orig><CST>51</CST><vBC>80.00</vBC><pICMS>7.00</pICMS><vICMS>5.60</vICMS></ICMS51></ICMS>",
         {"051", "7.00", "80.00", "5.60", "", "", "", "", ""}},
        {"<ICMS><ICMS60><orig>2</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet></ICMS60></ICMS>", {"260", "", "", "", "", "", "", "", ""}},
        {"<ICMS><ICMS70><orig>0</orig><CST>70</CST><pRedBC>20.00</pRedBC><vBC>80.00</vBC><pICMS>12.00</pICMS><vICMS>9.60</vICMS>"
         "<pRedBCST>1.00</pRedBCST><vBCST>90.00</vBCST><pICMSST>17.00</pICMSST><vICMSST>5.70</vICMSST></ICMS70></ICMS>",
         {"070", "12.00", "80.00", "9.60", "17.00", "90.00", "5.70", "20.00", "1.00"}},
        {"<ICMS><ICMS90><orig>0</orig><CST>90</CST><vBC>10.00</vBC><pICMS>4.00</pICMS><vICMS>0.40</vICMS><pRedBCST>2.00</pRedBCST>"
         "<vBCST>11.00</vBCST><pICMSST>5.00</pICMSST><vICMSST>0.55</vICMSST></ICMS90></ICMS>",
         {"090", "4.00", "10.00", "0.40", "5.00", "11.00", "0.55", "", "2.00"}},
        {"<ICMS><ICMSPart><orig>0</orig><CST>10</CST><vBC>10.00</vBC><pICMS>4.00</pICMS><vICMS>0.40</vICMS></ICMSPart></ICMS>", {}},
        {"<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>10.00</vBCSTRet></ICMSST></ICMS>", {}},
        {"<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.50</pCredSN><vCredICMSSN>2.50</vCredICMSSN></ICMSSN101></ICMS>",
         {"101", "2.50", "", "2.50", "", "", "", "", ""}},
        {"<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>", {"102", "", "", "", "", "", "", "", ""}},
        {"<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><pICMSST>17.00</pICMSST><pCredSN>1.25</pCredSN><vCredICMSSN>3.75</vCredICMSSN></ICMSSN201></ICMS>",
         {"201", "1.25", "", "3.75", "", "", "", "", ""}},
        {"<ICMS><ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><pICMSST>17.00</pICMSST></ICMSSN202></ICMS>", {"202", "", "", "", "", "", "", "", ""}},
        {"<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>30.00</vBCSTRet><vICMSSTRet>5.10</vICMSSTRet></ICMSSN500></ICMS>",
         {"500", "", "30.00", "", "", "5.10", "", "", ""}},
        {"<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><vBC>20.00</vBC><pICMS>3.00</pICMS><vICMS>0.60</vICMS><pRedBCST>1.50</pRedBCST>"
         "<vBCST>22.00</vBCST><pICMSST>4.00</pICMSST><vICMSST>0.28</vICMSST></ICMSSN900></ICMS>",
         {"900", "3.00", "20.00", "0.60", "4.00", "22.00", "0.28", "", "1.50"}},
        {"<ICMS/>", {}},
    };
    // The nine fields are compared as one list, so a failure shows the whole tax group and a value
    // that landed in the wrong field is easy to spot. The expected values are positional, so their
    // order has to follow ImpostoIcms. A case written as {} leaves null strings, which Qt compares
    // as equal to empty ones.
    for (const CasoIcms &c : casos) {
        xml::Document doc;
        const ImpostoIcms r = retornaIcmsItemNFe(grupo(doc, c.grupo));
        const ImpostoIcms &e = c.esperado;
        SCOPED_TRACE(c.grupo);
        EXPECT_EQ(QStringList({r.CST, r.AliquotaICMS, r.BaseICMS, r.ValorICMS, r.AliquotaICMSST, r.BaseICMSST, r.ValorICMSST, r.AliquotaICMSReducao,
                               r.AliquotaICMSReducaoST}),
                  QStringList({e.CST, e.AliquotaICMS, e.BaseICMS, e.ValorICMS, e.AliquotaICMSST, e.BaseICMSST, e.ValorICMSST, e.AliquotaICMSReducao,
                               e.AliquotaICMSReducaoST}));
    }
}

// In a CT-e the CST has no origin digit in front, so 20 stays "20". ICMS45 gives the text "0" for
// rate, base and value, where ICMS60 leaves them empty. For ICMS90 the three ST fields carry the
// reduction 10.00, the base 90.00 and the credit 1.00. ICMSOutraUF and ICMSSN yield nothing,
// although both contain a CST.
TEST(LeitoresImpostoTest, IcmsOfACTeAndIpiPisCofinsOfAnNFeItem)
{
    // CT-e: CST, rate, base, value, ST rate, ST base, ST value.
    const std::pair<const char *, QStringList> cte[] = {
        {"<imp><ICMS><ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS></ICMS00></ICMS></imp>",
         {"00", "12.00", "100.00", "12.00", "", "", ""}},
        {"<imp><ICMS><ICMS20><CST>20</CST><pRedBC>40.00</pRedBC><vBC>60.00</vBC><pICMS>12.00</pICMS><vICMS>7.20</vICMS></ICMS20></ICMS></imp>",
         {"20", "12.00", "60.00", "7.20", "", "", ""}},
        {"<imp><ICMS><ICMS45><CST>40</CST></ICMS45></ICMS></imp>", {"40", "0", "0", "0", "", "", ""}},
        {"<imp><ICMS><ICMS60><CST>60</CST><vBCSTRet>50.00</vBCSTRet><vICMSSTRet>6.00</vICMSSTRet><pICMSSTRet>12.00</pICMSSTRet></ICMS60></ICMS></imp>",
         {"60", "", "", "", "", "", ""}},
        {"<imp><ICMS><ICMS90><CST>90</CST><pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>12.00</pICMS><vICMS>10.80</vICMS><vCred>1.00</vCred></ICMS90></ICMS></imp>",
         {"90", "12.00", "90.00", "10.80", "10.00", "90.00", "1.00"}},
        {"<imp><ICMS><ICMSOutraUF><CST>90</CST><vBCOutraUF>10.00</vBCOutraUF><pICMSOutraUF>7.00</pICMSOutraUF></ICMSOutraUF></ICMS></imp>",
         {"", "", "", "", "", "", ""}},
        {"<imp><ICMS><ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN></ICMS></imp>", {"", "", "", "", "", "", ""}},
    };
    for (const auto &[texto, esperado] : cte) {
        xml::Document doc;
        const ImpostoIcms r = retornaIcmsCTe(grupo(doc, texto));
        EXPECT_EQ(QStringList({r.CST, r.AliquotaICMS, r.BaseICMS, r.ValorICMS, r.AliquotaICMSST, r.BaseICMSST, r.ValorICMSST}), esperado) << texto;
    }
    // IPI: CST, rate, base, value.
    const std::pair<const char *, QStringList> ipi[] = {
        {"<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>", {"53", "", "", ""}},
        {"<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>450.00</vBC><pIPI>5.0000</pIPI><vIPI>22.50</vIPI></IPITrib></IPI>", {"50", "5.0000", "450.00", "22.50"}},
        {"<IPI><cEnq>999</cEnq></IPI>", {"", "", "", ""}},
    };
    // The reader takes its fields from IPINT or IPITrib and not from the group itself, so a group
    // holding only cEnq gives four empty texts. The rate keeps the digits of the document,
    // "5.0000", because the fields are texts and nothing is rounded here.
    for (const auto &[texto, esperado] : ipi) {
        xml::Document doc;
        const ImpostoIpi r = retornaIpiItemNFe(grupo(doc, texto));
        EXPECT_EQ(QStringList({r.CST, r.AliquotaIPI, r.BaseIPI, r.ValorIPI}), esperado) << texto;
    }
    // PIS and COFINS: CST, rate, base, value.
    const std::pair<const char *, QStringList> pis[] = {
        {"<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS></PISAliq></PIS>", {"01", "1.6500", "100.00", "1.65"}},
        {"<PIS><PISNT><CST>07</CST></PISNT></PIS>", {"07", "", "", ""}},
        {"<PIS><PISOutr><CST>49</CST><vBC>10.00</vBC><pPIS>0.6500</pPIS><vPIS>0.07</vPIS></PISOutr></PIS>", {"49", "0.6500", "10.00", "0.07"}},
        {"<PIS><PISQtde><CST>03</CST><qBCProd>10.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>1.00</vPIS></PISQtde></PIS>", {"03", "", "", "1.00"}},
        {"<PIS/>", {"", "", "", ""}},
    };
    // One table serves both taxes. Replacing PIS by COFINS in the text renames the groups and the
    // fields together, PISAliq to COFINSAliq and vPIS to vCOFINS, so both readers must give the
    // same four values. A tax charged by quantity (PISQtde) has a value but neither base nor
    // percentage rate, hence "03", "", "", "1.00".
    for (const auto &[texto, esperado] : pis) {
        xml::Document doc;
        const ImpostoPisCofins r = retornaPisItemNFe(grupo(doc, texto));
        EXPECT_EQ(QStringList({r.CST, r.Aliquota, r.Base, r.Valor}), esperado) << texto;
        // The same case on the COFINS elements.
        QString cofins = QString::fromLatin1(texto).replace(QStringLiteral("PIS"), QStringLiteral("COFINS"));
        xml::Document docCofins;
        // The Latin-1 bytes are a temporary that lives until the end of this full expression. That
        // is long enough, because grupo copies them into its own QByteArray before parsing.
        const ImpostoPisCofins c = retornaCofinsItemNFe(grupo(docCofins, cofins.toLatin1().constData()));
        EXPECT_EQ(QStringList({c.CST, c.Aliquota, c.Base, c.Valor}), esperado) << qPrintable(cofins);
    }
}

// The dots go first and zeros are then put in front up to three characters: "0.5" becomes "05" and
// then "005". Three is a minimum and not a cut, so "0500" stays as it is. An empty situation
// becomes "000", which is the key an item without IPI is looked up by in the grid.
TEST(LeitoresImpostoTest, IpiSituationKeyIsThreeCharactersWithoutDots)
{
    const std::pair<const char *, const char *> casos[] = {{"5", "005"}, {"50", "050"}, {"050", "050"}, {"0.5", "005"}, {"", "000"}, {"0500", "0500"}};
    for (const auto &[de, chave] : casos)
        EXPECT_EQ(chaveSituacaoIpi(QString::fromLatin1(de)), QString::fromLatin1(chave)) << de;
}

// --- The grid ------------------------------------------------------------------------------------------------

// Company 1 in SC; the issuer of nfe_mapeamento.xml is entity 50 (PR), supplier 701, a manufacturer outside
// the simple regime. Category 7 "COMPRAS". Materials 1001 to 1004 in warehouse 10 of company 1; 1003 is
// kept in KG and converts from CX at 5 kg; 1004 is blocked.
class MapeamentoTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because the rows below are written through its connection.
        // After that, rows follow the ones whose codes they carry: the company before its
        // warehouse, and units, warehouse and category before the materials.
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA) VALUES (7, 'COMPRAS', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (10, 'CENTRAL', 1)"));
        for (const char *u : {"UN", "KG", "CX"})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES (:U, :U)"), {{QStringLiteral("U"), QString::fromLatin1(u)}});
        struct M
        {
            int seq;
            const char *codigo, *nome, *unidade, *situacao;
        };
        // The last value is the material's situation: "B" marks 1004 as blocked, and the other
        // three carry "D". All four start in warehouse 10 and with direct application 0. Tests
        // that need another state update the row afterwards.
        for (const M &m : {M{1, "1001", "CAIXA 10KG", "UN", "D"}, M{2, "1002", "FITA 48", "UN", "D"}, M{3, "1003", "SACO 5KG", "KG", "D"},
                           M{4, "1004", "OLEO 1L", "UN", "B"}})
            exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
                                "ID_CLASSIFICACAO_FISCAL, CODIGO_ALMOXARIFADO, APLICACAO_DIRETA) VALUES (:S, :C, :N, :U, :SIT, 3, 10, 0)"),
                 {{QStringLiteral("S"), m.seq}, {QStringLiteral("C"), QString::fromLatin1(m.codigo)}, {QStringLiteral("N"), QString::fromLatin1(m.nome)},
                  {QStringLiteral("U"), QString::fromLatin1(m.unidade)}, {QStringLiteral("SIT"), QString::fromLatin1(m.situacao)}});
        // The factor is the number of stock units in one unit of the conversion, so 10 CX at 5 are
        // 50 KG. This row sets no UNIDADE_DEFAULT, while the KG row below is the default at factor
        // 1.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('1003', 'CX', 5)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) VALUES ('1003', 'KG', 1, 1)"));
        // The tests of the automatic rules set their start date with an UPDATE that has no WHERE
        // clause. Without a configuration row that statement would change nothing and the date
        // would never be stored, so one is added when the table is empty.
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
    }

    // Takes the import up to a loaded document and no further. The grid has no rows until
    // buscaDeParaCategoria runs with a category above zero. The company, its state and the kind of
    // document are set before the loading steps, and the XML is handed over before ExecutaWS. The
    // caller owns the result, and each call starts from an empty object.
    std::unique_ptr<ImportacaoXml> carrega(const QByteArray &xml, const char *especie = "NFE")
    {
        auto m = std::make_unique<ImportacaoXml>();
        m->CodigoEmpresa = 1;
        m->UfEmpresa = QStringLiteral("SC");
        m->nEspecie = QString::fromLatin1(especie);
        m->SetXML(xml);
        m->ExecutaWS(m->nEspecie);
        // A dialog that opens during the load fails the test and prints its text. The script ends
        // with this function, so a test that expects dialogs later sets up its own.
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        m->CarregaDadosNotaFiscal();
        return m;
    }

    // Doubles are written with two decimals, which is why codes and keys held as numbers appear in
    // the expected rows as "10.00" or "11.00". A field without a value gives an empty text, so the
    // expectations can tell "not filled" from a stored zero, "0.00".
    static QString texto(const QVariant &v)
    {
        return v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString();
    }
    // The grid's rows as texts of the given fields.
    static std::vector<QStringList> linhas(ImportacaoXml &m, const QStringList &campos)
    {
        // Rows are read by index through valueAt and the current record is not selected anew for
        // each row. A row still being edited has to be posted first for its values to appear here,
        // as the second freight import shows.
        std::vector<QStringList> r;
        auto &t = m.RxMemoryData;
        for (int row = 0; row < t.RecordCount(); ++row) {
            QStringList l;
            for (const QString &c : campos)
                l << texto(t.valueAt(row, t.FieldByName(c)));
            r.push_back(l);
        }
        return r;
    }
    // The user's choice on row `row`.
    static void escolhe(ImportacaoXml &m, int row, const std::vector<std::pair<const char *, QString>> &valores)
    {
        // `row` counts from 0, as in the expected lists, while SetRecNo counts from 1. The choices
        // are applied in the order given. ProdutoPara comes first in the calls that set several
        // fields, so what the product change fills in cannot overwrite a code chosen after it.
        auto &t = m.RxMemoryData;
        t.SetRecNo(row + 1);
        t.Edit();
        for (const auto &[campo, valor] : valores) {
            t.FieldByName(QString::fromLatin1(campo)).SetValue(valor);
            // Setting the field from code does not replace the grid's own reaction, so the product
            // handler is called by hand. It brings the name, unit, factor and warehouse of the
            // material into the row. The QByteArray makes this a comparison of the characters,
            // where two plain pointers would be compared by address.
            if (QByteArray(campo) == "ProdutoPara")
                rxmDataProdutoChange(m);
            // The handler may leave the row posted or otherwise out of edit state. The next choice
            // and the final Post need an open row, so editing is resumed here.
            if (t.State() != dataset::dsEdit)
                t.Edit();
        }
        t.Post();
    }

    const QStringList ladoPara{QStringLiteral("ProdutoDe"), QStringLiteral("ProdutoPara"), QStringLiteral("DescricaoProdutoPara"),
                               QStringLiteral("CfopPara"),  QStringLiteral("IcmsPara"),    QStringLiteral("IpiPara"),
                               QStringLiteral("CofinsDe"),  QStringLiteral("CofinsPara")};
};

// The supplier-material memory: a mapping already there is brought up to date, not duplicated; a new one takes its
// key from the sequence and the material's unit; a supplier code without a digit is not remembered. An item
// without IPI leaves its IPI memory under "049".
TEST_F(MapeamentoTest, SupplierMaterialMemoryIsUpdatedNotDuplicated)
{
    // This row is stored without a key and without a unit. After the save it still lacks both,
    // {"1002", "FITA-48", "", "0"}, which shows that an existing mapping gets the new supplier
    // code and keeps the rest of its row.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1002', 701, 'FITA-OLD')"));
    QByteArray xml = test::documentoImportacao("nfe_mapeamento.xml");
    // Taking "-05" off leaves a supplier code with no digit in it. Row 3 is still mapped to 1003
    // below, yet no memory row for 1003 may come out of the save.
    xml.replace("<cProd>SACO-05</cProd>", "<cProd>SACO</cProd>");
    auto m = carrega(xml);
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    escolhe(*m, 0, {{"ProdutoPara", "1001"}, {"CfopPara", "1101"}, {"IcmsPara", "000"}, {"IpiPara", "050"}, {"CofinsPara", "50"}});
    escolhe(*m, 1, {{"ProdutoPara", "1002"}, {"CfopPara", "1101"}, {"IcmsPara", "020"}, {"IpiPara", "053"}, {"CofinsPara", "70"}});
    escolhe(*m, 2, {{"ProdutoPara", "1003"}, {"CfopPara", "1101"}, {"IcmsPara", "090"}, {"IpiPara", "053"}, {"CofinsPara", "98"}});
    // This is the second row mapped to 1001, so its supplier code is the one that remains after
    // CX-10's. Its IPI is typed with two digits, "49", and has to be stored as "049".
    escolhe(*m, 3, {{"ProdutoPara", "1001"}, {"CfopPara", "2101"}, {"IcmsPara", "000"}, {"IpiPara", "49"}, {"CofinsPara", "50"}});
    gravaMemoriaMapeamento(*m, 7);

    // Material, supplier code, unit, whether the row has a key: CX-10 is new (OLEO-1L, mapped to the same
    // material afterwards, replaces it), FITA-OLD became FITA-48, SACO has no digit.
    const db::ResultSet r = conn().query(QStringLiteral("SELECT CODIGO_MATERIAL, CODIGO_MATERIAL_FORNECEDOR, CODIGO_UNIDADE_MEDIDA, "
                                                        "CASE WHEN SEQUENCIAL_MATERIAL_FORNECEDOR IS NULL THEN 0 ELSE 1 END "
                                                        "FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 701 ORDER BY CODIGO_MATERIAL"));
    std::vector<QStringList> memoria;
    for (int i = 0; i < r.rowCount(); ++i)
        memoria.push_back({r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString()});
    // The comparison covers the supplier's whole memory, so an extra row, such as one for SACO or
    // a second one for 1001, fails as surely as a wrong value.
    EXPECT_EQ(memoria, (std::vector<QStringList>{{"1001", "OLEO-1L", "UN", "1"}, {"1002", "FITA-48", "", "0"}}));
    // The IPI memory: three digits on both sides, "049" for the item without IPI.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CODIGO_SITUACAO_IPI_PARA FROM KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI "
                                           "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 7 AND CODIGO_SITUACAO_IPI_DE = '049'"))
                  .toString(),
              QStringLiteral("049"));
}

// Imports the same document twice under the same category. The two imports are separate objects,
// so what the second grid shows on the PARA side must have come from the tables written by the
// save.
TEST_F(MapeamentoTest, SecondImportFindsEveryMappingTheFirstRemembered)
{
    auto primeira = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*primeira, {QStringLiteral("7"), QDate(2026, 3, 10)});
    // Nothing is known yet: the PARA side is empty; the row shows the COFINS situation it is mapped by.
    const std::vector<QStringList> vazias = {
        {"CX-10", "", "", "", "", "", "01", ""},
        {"FITA-48", "", "", "", "", "", "07", ""},
        {"SACO-05", "", "", "", "", "", "99", ""},
        {"OLEO-1L", "", "", "", "", "", "01", ""},
    };
    EXPECT_EQ(linhas(*primeira, ladoPara), vazias);

    // The clerk maps every row once.
    escolhe(*primeira, 0, {{"ProdutoPara", "1001"}, {"CfopPara", "1101"}, {"IcmsPara", "000"}, {"IpiPara", "050"}, {"CofinsPara", "50"}});
    escolhe(*primeira, 1, {{"ProdutoPara", "1002"}, {"CfopPara", "1101"}, {"IcmsPara", "020"}, {"IpiPara", "053"}, {"CofinsPara", "70"}});
    escolhe(*primeira, 2, {{"ProdutoPara", "1003"}, {"CfopPara", "1101"}, {"IcmsPara", "090"}, {"IpiPara", "053"}, {"CofinsPara", "98"}});
    // Rows 2 and 4 are both mapped to 1002 on purpose. The material memory can keep one supplier
    // code per material, while the tax codes are remembered by the document's own codes and
    // survive for both rows.
    escolhe(*primeira, 3, {{"ProdutoPara", "1002"}, {"CfopPara", "2101"}, {"IcmsPara", "000"}, {"IpiPara", "049"}, {"CofinsPara", "50"}});
    gravaMemoriaMapeamento(*primeira, 7);

    auto segunda = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*segunda, {QStringLiteral("7"), QDate(2026, 3, 11)});
    // One memory row per supplier and material: the last code mapped to 1002 (OLEO-1L) replaced FITA-48's, so
    // FITA-48 keeps only its tax codes. Item 4 has no IPI group: its IPI is remembered under "049", which the
    // grid's look-up by "000" does not find.
    const std::vector<QStringList> lembradas = {
        {"CX-10", "1001", "CAIXA 10KG", "1101", "000", "050", "01", "50"},
        {"FITA-48", "", "", "1101", "020", "053", "07", "70"},
        {"SACO-05", "1003", "SACO 5KG", "1101", "090", "053", "99", "98"},
        {"OLEO-1L", "1002", "FITA 48", "2101", "000", "", "01", "50"},
    };
    EXPECT_EQ(linhas(*segunda, ladoPara), lembradas);
    // Counts the rows directly, because the grid alone would not reveal a duplicate: it shows one
    // material per row however many memory rows there are.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 701 AND CODIGO_MATERIAL = '1002'")).toInt(), 1);
}

// Nobody chooses anything in this test. The material memory and the PIS/COFINS mapping inserted
// below let the build fill the PARA side by itself, and the expected figures are those the row has
// straight after buscaDeParaCategoria.
TEST_F(MapeamentoTest, SupplierValuesNetValueUnitsAndDefaultPisCofinsRates)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1003', 701, 'SACO-05')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1004', 701, 'OLEO-1L')"));
    // The mapping covers only situation 01, the one rows 1 and 4 carry. Rows 2 (07) and 3 (99)
    // find no plant code, so the default rates of '50' must not reach them.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_ST_PIS_COFINS (ID_DEPARA_ST_PIS_COFINS, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA) "
                        "VALUES (1, 7, '01', '50')"));
    // Both pairs of rates are filled in with different numbers. The rows must show 1.65 and 7.60,
    // and a pick from the cumulative pair would appear as 0.65 and 3.00.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, ALIQ_PIS_NAO_CUMULATIVO, "
                        "ALIQ_PIS_CUMULATIVO, ALIQ_COFINS_NAO_CUMULATIVO, ALIQ_COFINS_CUMULATIVO) VALUES ('50', 'CREDITO', 'E', 1.65, 0.65, 7.6, 3)"));
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    ASSERT_EQ(m->RxMemoryData.RecordCount(), 4);
    // The two bases of row 1 differ: PIS stands on 450.00 + 22.50 = 472.50, while COFINS keeps the
    // supplier's 450.00, and 7.6 % of that is 34.20. In row 3 the fields hold zeros and in row 2
    // they hold nothing, and the texts keep the two apart.
    const QStringList valores{QStringLiteral("ProdutoValorLiquido"), QStringLiteral("DescontoItem"), QStringLiteral("DespesasAcessorias"),
                              QStringLiteral("AliquotaPis"),         QStringLiteral("BaseCalculoPIS"), QStringLiteral("ValorPIS"),
                              QStringLiteral("AliquotaCofins"),      QStringLiteral("BaseCalculoCofins"), QStringLiteral("ValorCofins"),
                              QStringLiteral("ValorIPI")};
    // Row 1: 450.00 − 5.00 + IPI 22.50; the supplier's PIS base 450.00 takes the IPI, the value is the default
    // rate on the supplier's base (1.65 % of 450.00 = 7.425, the tie to the even cent 7.42). Row 4: no supplier
    // base, so the net value 1000.00 is the base: 16.50 and 76.00.
    const std::vector<QStringList> esperado = {
        {"467.50", "5.00", "", "1.65", "472.50", "7.42", "7.60", "450.00", "34.20", "22.50"},
        {"152.50", "", "2.50", "", "", "", "", "", "", ""},
        {"300.00", "", "", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", ""},
        {"1000.00", "", "", "1.65", "1000.00", "16.50", "7.60", "1000.00", "76.00", ""},
    };
    EXPECT_EQ(linhas(*m, valores), esperado);
    EXPECT_TRUE(m->permiteAlterarAliqPISCOFINS);
    EXPECT_EQ(m->calcula_qtd, 0);

    // The supplier's "cx" is taken in CX at 5 kg: 10 boxes are 50 kg. The blocked material leaves the row.
    const QStringList unidades{QStringLiteral("ProdutoPara"), QStringLiteral("UnidadeMaterial"), QStringLiteral("UnidadeEstoque"),
                               QStringLiteral("FatorConversao"), QStringLiteral("QuantidadeCompra"), QStringLiteral("QuantidadeConvertida"),
                               QStringLiteral("CodigoAlmoxarifado")};
    // The product comes from the memory inserted above. The supplier code OLEO-1L is remembered
    // for the blocked 1004, and its row ends without product, unit, factor or warehouse.
    const std::vector<QStringList> todas = linhas(*m, unidades);
    EXPECT_EQ(todas[2], QStringList({"1003", "CX", "KG", "5.00", "10.00", "50.00", "10.00"}));
    EXPECT_EQ(todas[3], QStringList({"", "", "", "", "", "", ""}));
}

// Two ways of reaching an IPI situation meet here. Item 1 has one in the document, which is padded
// and looked up in the category's mapping. Item 4 has none, so the situation is taken from the
// latest earlier entry of the same material under the same plant nature.
TEST_F(MapeamentoTest, IpiSituationIsLookedUpWithThreeCharactersAndAnItemWithoutIpiTakesTheLastEntry)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (ID_DEPARA_ST_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_SITUACAO_IPI_DE, "
                        "CODIGO_SITUACAO_IPI_PARA) VALUES (1, 7, '005', '049')"));
    // Item 4 needs this row and the next before its history can be searched: 6101 maps to nature
    // 2101, and the supplier code OLEO-1L gives material 1002. The search runs on these two plant
    // values, not on the supplier's own codes.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_NATUREZA_OPERACAO (ID_DEPARA_NATUREZA_OPERACAO, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO_DE, "
                        "CODIGO_NATUREZA_OPERACAO_PARA) VALUES (1, 7, '6101', '2101')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, CODIGO_MATERIAL_FORNECEDOR) VALUES ('1002', 701, 'OLEO-1L')"));
    // Two earlier entries of material 1002 under 2101: the later one (March) counts; one under another
    // nature does not.
    struct E
    {
        int nota;
        QDate data;
        const char *natureza, *ipi;
    };
    // One number serves as note key, note number and item key, so each entry has exactly one item.
    // Entry 803 is the newest of all, 5 March, but stands under 1101. If the nature were ignored,
    // the result would be "001" instead of "052".
    for (const E &e : {E{801, QDate(2026, 1, 10), "2101", "099"}, E{802, QDate(2026, 3, 1), "2101", "052"}, E{803, QDate(2026, 3, 5), "1101", "001"}}) {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, DATA_ENTRADA) "
                            "VALUES (:N, 1, 701, :N, :D)"),
             {{QStringLiteral("N"), e.nota}, {QStringLiteral("D"), e.data}});
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL, CODIGO_NATUREZA_OPERACAO, "
                            "SITUACAO_TRIBUTARIA_IPI) VALUES (:N, :N, '1002', :C, :I)"),
             {{QStringLiteral("N"), e.nota}, {QStringLiteral("C"), QString::fromLatin1(e.natureza)}, {QStringLiteral("I"), QString::fromLatin1(e.ipi)}});
    }
    // The supplier wrote the IPI situation of item 1 as "5".
    QByteArray xml = test::documentoImportacao("nfe_mapeamento.xml");
    xml.replace("<IPITrib><CST>50</CST>", "<IPITrib><CST>5</CST>");
    auto m = carrega(xml);
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    const std::vector<QStringList> ipi = linhas(*m, {QStringLiteral("IpiDe"), QStringLiteral("IpiPara"), QStringLiteral("CfopPara")});
    // The row keeps the situation as the supplier wrote it, "5". Only the look-up uses the padded
    // "005", which is the key the mapping was stored under. Its nature has no mapping here, so
    // CfopPara stays empty.
    EXPECT_EQ(ipi[0], QStringList({"5", "049", ""}));
    EXPECT_EQ(ipi[3], QStringList({"", "052", "2101"}));
}

TEST_F(MapeamentoTest, RuleMissUnderAutomaticRulesStopsTheGridWithTheRulesMessage)
{
    // The start date itself already counts as automatic: 9 March is still mapped by hand and 10
    // March is not. An off-by-one in that comparison would show in the two checks below.
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2026, 3, 10)}});
    EXPECT_FALSE(impostoEntradaAutomatico(QDate(2026, 3, 9)));
    EXPECT_TRUE(impostoEntradaAutomatico(QDate(2026, 3, 10)));
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    // The import does not work this flag out during the build. The caller sets it from the entry
    // date beforehand, and buscaDeParaCategoria then chooses between the rules and the remembered
    // mappings.
    m->vImpostoEntradaAutomatico = impostoEntradaAutomatico(QDate(2026, 3, 10));
    try {
        buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
        FAIL() << "no rule, no error";
    } catch (const core::Error &e) {
        // The text is compared whole, with its \r separators. The item has no material yet, so the
        // code before the dash is empty, which explains the two blanks after "Produto:". An item
        // with no classification is written as "Nulo".
        EXPECT_EQ(e.message(), QStringLiteral("Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r"
                                              "Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r Produto:  - CAIXA PAPELAO 10KG\r"
                                              " Categoria: 7 - COMPRAS\r UF Origem: PR\r UF Destino: SC\r Natureza: 2\r Enquadramento: Nulo\r"
                                              " Data Entrada: 10/03/2026"));
    }
    // The grid is built once per window: nothing is rebuilt by a second exit.
    EXPECT_EQ(m->old_Categoria, 7);
    const int linhasAntes = m->RxMemoryData.RecordCount();
    // The category was recorded although the build raised, so this call must return without
    // looking for a rule. If it built again, the missing rule would raise once more and the
    // uncaught error would fail the test.
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    EXPECT_EQ(m->RxMemoryData.RecordCount(), linhasAntes);
}

// The same document as in the supplier value test, now under automatic rules: rate, reduction and
// codes come from the rule tables and the supplier's own figures are left out. The three rules
// have distinct keys, 11, 21 and 31, so the row shows which rule filled which group of fields.
TEST_F(MapeamentoTest, FoundRulesGiveThePlantSideOnceForAllItemsOfAClassification)
{
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET INICIO_IMPOSTO_ENTRADA_AUTO = :D"), {{QStringLiteral("D"), QDate(2026, 1, 1)}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, "
                        "DATA_INICIAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, ALIQUOTA_REDUCAO, FORMATO_ICMS_ST_RETIDO) "
                        "VALUES (11, 7, 'PR', 'SC', :D, 2101, '020', 12, 10, 2)"),
         {{QStringLiteral("D"), QDate(2026, 1, 1)}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_INICIAL, "
                        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA) VALUES (21, 7, :D, '049', 0)"),
         {{QStringLiteral("D"), QDate(2026, 1, 1)}});
    exec(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, SEQUENCIAL_CATEGORIA_ENTRADA, DATA_INICIAL, "
                        "CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS) VALUES (31, 7, :D, '50', 1.65, 7.6)"),
         {{QStringLiteral("D"), QDate(2026, 1, 1)}});
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    m->vImpostoEntradaAutomatico = impostoEntradaAutomatico(QDate(2026, 3, 10));
    ASSERT_TRUE(m->vImpostoEntradaAutomatico);
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    const QStringList campos{QStringLiteral("id_parametro_imp_ent_ICMS"), QStringLiteral("CfopPara"), QStringLiteral("IcmsPara"),
                             QStringLiteral("AliquotaIcms"), QStringLiteral("ReducaoIcms"), QStringLiteral("FORMATO_ICMS_ST_RETIDO"),
                             QStringLiteral("id_parametro_imp_ent_IPI"), QStringLiteral("IpiPara"), QStringLiteral("AliquotaIPI"),
                             QStringLiteral("id_parametro_imp_ent_PISCOFINS"), QStringLiteral("CofinsPara"), QStringLiteral("AliquotaPis"),
                             QStringLiteral("AliquotaCofins"), QStringLiteral("BaseCalculoIcms"), QStringLiteral("ValorIPI"),
                             QStringLiteral("ProdutoValorLiquido")};
    const std::vector<QStringList> linhasGrade = linhas(*m, campos);
    // This stops the test when the rows are missing, because taking element 0 of an empty vector
    // is undefined behaviour.
    ASSERT_EQ(linhasGrade.size(), 4u);
    // The supplier's bases and values stay out, and the net value has no IPI (450.00 − 5.00).
    EXPECT_EQ(linhasGrade[0], QStringList({"11.00", "2101", "020", "12.00", "10.00", "2.00", "21.00", "049", "0.00", "31.00", "50", "1.65", "7.60", "", "",
                                           "445.00"}));
    // Every item is unmapped (classification 0): each rule is looked up once for the four rows.
    EXPECT_EQ(consultasUltimaMontagem(), 9);
}

// One import serves all four inputs, because a refused category leaves no trace: the grid stays
// empty and old_Categoria stays 0. Recording a refused value there would count as the single build
// and block a valid category entered afterwards. Text that is not a number, "abc", is treated like
// zero.
TEST_F(MapeamentoTest, CategoryNotAboveZeroBuildsNothing)
{
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    for (const char *c : {"", "0", "-3", "abc"}) {
        buscaDeParaCategoria(*m, {QString::fromLatin1(c), QDate(2026, 3, 10)});
        EXPECT_EQ(m->RxMemoryData.RecordCount(), 0) << c;
        EXPECT_EQ(m->old_Categoria, 0) << c;
    }
}

// A CT-e has no product lines, so the grid gets a single row described as FRETE with the freight's
// value. There is no supplier code to remember it by; the memory goes by category and description
// instead.
TEST_F(MapeamentoTest, FreightRowOfACTeIsRememberedPerCategory)
{
    exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) VALUES (60, 6, 'TRANSPORTES RIO NEGRO LTDA', '22333444000172', 'SC')"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) VALUES (702, 'RIO NEGRO', '22333444000172', 'SC', 60)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.DEPARA_SITUACAO_TRIBUTARIA (ID_DEPARA_ST, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_ST_DE, CODIGO_ST_PARA) VALUES (1, 7, '20', '090')"));
    const QStringList campos{QStringLiteral("ProdutoDescricao"), QStringLiteral("ProdutoValor"), QStringLiteral("ProdutoPara"),
                             QStringLiteral("DescricaoProdutoPara"), QStringLiteral("CfopDe"), QStringLiteral("IcmsDe"),
                             QStringLiteral("IcmsPara"), QStringLiteral("IpiPara"), QStringLiteral("AliquotaIcms"),
                             QStringLiteral("BaseCalculoIcms"), QStringLiteral("ValorIcms")};
    // With no parameter stored yet, the row shows the document's own tax: 12 % on the reduced base
    // 60.00 gives 7.20. The plant's ICMS code is already there, since it comes from the category's
    // mapping of 20 to 090.
    auto primeira = carrega(test::documentoImportacao("cte_toma4_icms20.xml"), "CTE");
    buscaDeParaCategoria(*primeira, {QStringLiteral("7"), QDate(2026, 3, 10)});
    EXPECT_EQ(linhas(*primeira, campos),
              std::vector<QStringList>({{"FRETE", "100.00", "", "", "6352", "20", "090", "", "12.00", "60.00", "7.20"}}));

    // The writer stores the item as the clerk left it; a second time nothing new is written, whatever the
    // case of the description.
    const ItemFreteGravado item{QStringLiteral("1001"), QStringLiteral("UN"), QStringLiteral("000"), QStringLiteral("053"), QStringLiteral("70"),
                                5.0, 0.0, 0.0, 0.0};
    // The result tells whether something was written. "Frete" and "FRETE" count as the same key,
    // so the second call finds the first one's parameter and returns false.
    EXPECT_TRUE(gravaParametrosCte(7, QStringLiteral("Frete"), item));
    EXPECT_FALSE(gravaParametrosCte(7, QStringLiteral("FRETE"), item));

    auto segunda = carrega(test::documentoImportacao("cte_toma4_icms20.xml"), "CTE");
    buscaDeParaCategoria(*segunda, {QStringLiteral("7"), QDate(2026, 3, 11)});
    segunda->RxMemoryData.Post(); // the mapped row waits for the grid's next move
    // Mapped: material and rates from the parameter, the category's ICMS mapping over the parameter's code.
    EXPECT_EQ(linhas(*segunda, campos),
              std::vector<QStringList>({{"FRETE", "100.00", "1001", "FRETE", "6352", "20", "090", "053", "5.00", "", ""}}));
}

// The checks work on the current record, so the test stays on row 4 and changes its fields between
// calls. The order matters: the reduction is tried with no ICMS, then with 000, then with 020, and
// each answer depends on what the field holds at that moment.
TEST_F(MapeamentoTest, FieldChecksOfThePlantSide)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('020', 'RED', 1)"));
    // The operation 'S' is what makes this code fail below: 050 exists in the register and is
    // refused all the same. The PIS/COFINS code 50 is registered with 'E' and passes.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, CODIGO_TIPO_TRIBUTACAO) VALUES ('050', 'SAIDA', 'S', 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO, ALIQ_PIS_NAO_CUMULATIVO, "
                        "ALIQ_COFINS_NAO_CUMULATIVO) VALUES ('50', 'CREDITO', 'E', 1.65, 7.6)"));
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    auto &t = m->RxMemoryData;
    t.SetRecNo(4); // OLEO-1L, no supplier base
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // An answer has to be queued before the call that opens its dialog. An unexpected dialog fails
    // through the handler above, and a queued one that never opens is caught by the pending()
    // check further down, so both the texts and the number of dialogs are verified.
    dialogs.answer(core::mrOk, QStringLiteral("Para informar uma % Redução é necessário informar o ICMS. Por Favor, Verifique!"));
    EXPECT_FALSE(validaReducaoIcms(*m, 10));
    t.FieldByName(QStringLiteral("IcmsPara")).SetValue(QStringLiteral("000"));
    dialogs.answer(core::mrOk, QStringLiteral("Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!"));
    EXPECT_FALSE(validaReducaoIcms(*m, 10));
    t.FieldByName(QStringLiteral("IcmsPara")).SetValue(QStringLiteral("020"));
    EXPECT_TRUE(validaReducaoIcms(*m, 10));

    EXPECT_TRUE(validaIcmsPara(*m, QStringLiteral("020")));
    dialogs.answer(core::mrOk, QStringLiteral("ICMS inválido."));
    EXPECT_FALSE(validaIcmsPara(*m, QStringLiteral("999")));
    // An IPI situation of outgoing operations is not one of entry.
    dialogs.answer(core::mrOk, QStringLiteral("IPI inválido."));
    EXPECT_FALSE(validaIpiPara(*m, QStringLiteral("050")));
    dialogs.answer(core::mrOk, QStringLiteral("PIS/Cofins inválido."));
    EXPECT_FALSE(validaCofinsPara(*m, QStringLiteral("77")));
    // An accepted code does more than return true: it fills the row with the default rates of that
    // situation. As this item has no base from the supplier, the net value of 1000.00 becomes the
    // base of both taxes.
    EXPECT_TRUE(validaCofinsPara(*m, QStringLiteral("50")));
    EXPECT_EQ(t.FieldByName(QStringLiteral("AliquotaPis")).Value().toDouble(), 1.65);
    EXPECT_EQ(t.FieldByName(QStringLiteral("BaseCalculoPIS")).Value().toDouble(), 1000.0);
    EXPECT_EQ(t.FieldByName(QStringLiteral("BaseCalculoCofins")).Value().toDouble(), 1000.0);
    t.Post();
    EXPECT_EQ(dialogs.pending(), 0);

    // A factor of 0.5 on 0.125: 0.0625 stock units, the tie to the even digit 0.062.
    t.Edit();
    // All three numbers are exact in binary, so 0.125 × 0.5 = 0.0625 is a true tie at three
    // decimals. Rounding halves up would give 0.063. The purchase quantity is not multiplied and
    // stays at 0.125.
    t.FieldByName(QStringLiteral("ProdutoQtde")).SetValue(0.125);
    t.FieldByName(QStringLiteral("FatorConversao")).SetValue(0.5);
    recalculaQuantidades(*m);
    EXPECT_EQ(t.FieldByName(QStringLiteral("QuantidadeConvertida")).Value().toDouble(), 0.062);
    EXPECT_EQ(t.FieldByName(QStringLiteral("QuantidadeCompra")).Value().toDouble(), 0.125);

    // The unit is registered as KG and found in lower case too. LT is not among the registered
    // units. This check raises an error, where the field checks above open a dialog and return
    // false.
    EXPECT_NO_THROW(validaUnidadeMedida(QStringLiteral("kg")));
    try {
        validaUnidadeMedida(QStringLiteral("LT"));
        FAIL();
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unidade de Medida informada não existe! Por Favor verifique!"));
    }
    // With calcula_qtd at 1 the quantity handed in, 42, comes back unchanged. With 0 it is ignored
    // and worked out from the conversion, 10 boxes at 5 giving 50, again whatever the case of the
    // unit.
    m->calcula_qtd = 1;
    EXPECT_EQ(retornaQtd(*m, 1003, 10, 42, QStringLiteral("CX")), 42);
    m->calcula_qtd = 0;
    EXPECT_EQ(retornaQtd(*m, 1003, 10, 42, QStringLiteral("cx")), 50);
}

// Rows 1 to 3 mapped to 1001, 1002 and 1003, then the register changes: 1001 is renamed, 1002 blocked and
// 1003 moved to a warehouse of another company. One pass refreshes every mapped row.
TEST_F(MapeamentoTest, MaterialDataOfEveryMappedRowIsRefreshedInOnePass)
{
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    escolhe(*m, 0, {{"ProdutoPara", "1001"}});
    escolhe(*m, 1, {{"ProdutoPara", "1002"}});
    escolhe(*m, 2, {{"ProdutoPara", "1003"}});
    // These updates come after the rows were mapped, so the grid still holds the old data. They
    // touch only the database, and the rows learn of them when atualizaDadosMateriais runs.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET NOME = 'CAIXA 12KG' WHERE CODIGO_MATERIAL = '1001'"));
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = '1002'"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (20, 'FILIAL', 2)"));
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET CODIGO_ALMOXARIFADO = 20 WHERE CODIGO_MATERIAL = '1003'"));
    auto &t = m->RxMemoryData;
    // The record is placed in the middle on purpose. The refresh walks over all rows and has to
    // come back to this one, which the RecNo check after it confirms.
    t.SetRecNo(2);
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // One answer is queued, for the blocked 1002 alone. The other company's warehouse does not
    // open a dialog: 1003 simply keeps the warehouse it had.
    dialogs.answer(core::mrOk, QStringLiteral("Material não existe ou está bloqueado!"));
    atualizaDadosMateriais(*m);
    const QStringList campos{QStringLiteral("ProdutoPara"), QStringLiteral("DescricaoProdutoPara"), QStringLiteral("UnidadeMaterial"),
                             QStringLiteral("FatorConversao"), QStringLiteral("CodigoAlmoxarifado")};
    // The blocked material leaves its row (the row keeps the rest); 1003 keeps warehouse 10, as 20 is
    // another company's; the unmapped row is left alone.
    const std::vector<QStringList> esperadas = {
        {"1001", "CAIXA 12KG", "UN", "", "10.00"},
        {"", "", "UN", "", "10.00"},
        {"1003", "SACO 5KG", "CX", "5.00", "10.00"},
        {"", "", "", "", ""},
    };
    EXPECT_EQ(linhas(*m, campos), esperadas);
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(dialogs.pending(), 0);

    // While the category asks for a return bulletin, only the current bulletin's materials stay.
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (900, '1001')"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) "
                        "VALUES (1, 5, 900)"));
    m->solicita_boletim_ocorrencia = 1;
    m->RxMemoryBO.Append();
    m->RxMemoryBO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).SetValue(5);
    m->RxMemoryBO.Post();
    t.SetRecNo(1);
    // Again a single dialog is expected. Row 2 lost its product in the first pass and is skipped
    // as unmapped, 1001 belongs to the bulletin and stays, and 1003 is the one that leaves its
    // row, although it is not blocked.
    dialogs.answer(core::mrOk, QStringLiteral("Material não existe ou está bloqueado!"));
    atualizaDadosMateriais(*m);
    EXPECT_EQ(linhas(*m, {QStringLiteral("ProdutoPara")}), (std::vector<QStringList>{{"1001"}, {""}, {""}, {""}}));
    EXPECT_EQ(dialogs.pending(), 0);

    // In the multi-CT-e batch nobody answers: the refresh raises.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = '1001'"));
    entry_invoice::vImportacaoMultiCTe = true;
    // The batch flag is global and would carry over into the tests that run later in the same
    // process. Resetting it in a destructor works however the block is left, also when an
    // unexpected exception passes through.
    struct Repoe
    {
        ~Repoe() { entry_invoice::vImportacaoMultiCTe = false; }
    } repoe;
    // The dialog script from above is still active. If the refresh opened the dialog instead of
    // raising, the handler would report it, and the missing exception would be reported as well.
    try {
        atualizaDadosMateriais(*m);
        ADD_FAILURE() << "no error";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Material não existe ou está bloqueado!"));
    }
}

// Remittance 77 (number 9001) is a storage remittance to the supplier's entity holding material 1001; 78
// (9002) holds it too but its order category is not one of storage.
TEST_F(MapeamentoTest, RemittanceNumberAndDirectApplicationOfATypedMaterial)
{
    // The client shares entity 50 with supplier 701. A remittance is written to a client and the
    // invoice comes from a supplier, and the entity is what the two registers have in common.
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (801, 'SERRA AZUL', 50)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, REMESSA_ARMAZENAGEM) VALUES (1, 1)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, REMESSA_ARMAZENAGEM) VALUES (2, 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (60, '1001')"));
    // The two remittances are alike in company, client, status and product and differ only in the
    // order category. The refusal of 9002 can therefore come from nothing but its category.
    for (const auto &[seq, numero, categoria] : {std::tuple{77, 9001, 1}, std::tuple{78, 9002, 2}}) {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_PEDIDO, "
                            "SITUACAO) VALUES (:S, 1, :N, 801, :C, 'I')"),
             {{QStringLiteral("S"), seq}, {QStringLiteral("N"), numero}, {QStringLiteral("C"), categoria}});
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) VALUES (:S, :S, 60)"),
             {{QStringLiteral("S"), seq}});
    }
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    escolhe(*m, 0, {{"ProdutoPara", "1001"}});
    escolhe(*m, 1, {{"ProdutoPara", "1002"}});
    auto &t = m->RxMemoryData;
    const QString naoLocalizada = QStringLiteral("Nota Remessa inválido ou não localizada.");
    // `linha` goes straight to SetRecNo and so counts from 1, unlike the row number of escolhe. An
    // empty `nota` stands for a cleared field, which is accepted.
    struct CasoRemessa
    {
        int linha;
        QVariant nota;
        bool aceita;
        QString sequencial;
    };
    const CasoRemessa casos[] = {
        {1, 9001, true, "77"},
        {1, QVariant(), true, ""},
        {1, 9002, false, ""}, // not a storage remittance
        {1, 5555, false, ""},
        {2, 9001, false, ""}, // the remittance does not hold the row's material
    };
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    for (const CasoRemessa &c : casos) {
        SCOPED_TRACE(c.nota.toString().toStdString() + " on row " + std::to_string(c.linha));
        t.SetRecNo(c.linha);
        t.Edit();
        // The field starts each case at 1, so an empty text afterwards proves that it was cleared.
        // That has to happen for a cleared number and for a refused one alike; only the accepted
        // 9001 leaves a key, 77, which is the remittance's key and not the number typed.
        t.FieldByName(QStringLiteral("SequencialNotaSaida")).SetValue(1);
        if (!c.aceita)
            dialogs.answer(core::mrOk, naoLocalizada);
        EXPECT_EQ(validaNotaRemessa(*m, c.nota), c.aceita);
        EXPECT_EQ(t.FieldByName(QStringLiteral("SequencialNotaSaida")).Value().toString(), c.sequencial);
        t.Post();
        EXPECT_EQ(dialogs.pending(), 0);
    }

    // The typed material's direct application; the column stays open while it is 0.
    exec(QStringLiteral("UPDATE KORVA_MAT.MATERIAL SET APLICACAO_DIRETA = 1 WHERE CODIGO_MATERIAL = '1003'"));
    // Each entry holds the code typed, whether the column stays editable and the value written to
    // the row. A material that does not exist, 9999, behaves like one without direct application:
    // 0 and editable. Since 1001 follows 1003, its case also shows that the earlier 1 is taken
    // back to 0.
    const std::tuple<const char *, bool, int> diretas[] = {{"1003", false, 1}, {"1001", true, 0}, {"9999", true, 0}};
    // Row 3 has no material of its own in this test. The value written must come from the code
    // passed in, not from the row's ProdutoPara.
    t.SetRecNo(3);
    for (const auto &[codigo, editavel, direta] : diretas) {
        SCOPED_TRACE(codigo);
        t.Edit();
        EXPECT_EQ(aplicacaoDiretaProduto(*m, QString::fromLatin1(codigo)), editavel);
        EXPECT_EQ(t.FieldByName(QStringLiteral("AplicacaoDireta")).Value().toInt(), direta);
        t.Post();
    }
    // A code that is not a number raises an error, unlike an unknown number, which passes quietly
    // in the table above.
    EXPECT_THROW(aplicacaoDiretaProduto(*m, QStringLiteral("10A")), core::Error);
}

} // namespace

namespace {

// The supplier's unit as the document writes it, in any case, finds the material's conversion: the sack (material
// 1003, stocked in KG) comes in boxes of 5 KG, so 10 boxes ("cx" on the document) are stocked as 50. One row per
// unit; the row starts each case with factor 3 (30 stocked) so that a unit without a conversion shows it kept.
TEST_F(MapeamentoTest, TheSuppliersUnitInAnyCaseFindsItsConversion)
{
    auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
    buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
    auto &t = m->RxMemoryData;
    escolhe(*m, 2, {{"ProdutoPara", "1003"}});
    t.SetRecNo(3);
    // The rest of the test only means something if the document really writes its unit in lower
    // case while the conversion is stored as CX. If the sample document changed, the test would
    // stop here.
    ASSERT_EQ(t.FieldByName(QStringLiteral("UnidadeMedida")).AsString(), QStringLiteral("cx"));
    // Chosen from the grid: the document's "cx" is the material's CX.
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("FatorConversao")).AsFloat(), 5);
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("QuantidadeConvertida")).AsFloat(), 50);
    // "pc" and "c" have no conversion and keep the 3 and 30 the row starts with. The single "c"
    // also shows that the whole unit has to match, as the beginning of CX is not enough. For "kg"
    // the factor becomes 1, and the 10 units stay 10.
    const struct
    {
        const char *unidade;
        double fator, convertida;
    } casos[] = {{"cx", 5, 50}, {"CX", 5, 50}, {"Cx", 5, 50}, {"kg", 1, 10}, {"KG", 1, 10}, {"pc", 3, 30}, {"c", 3, 30}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.unidade);
        t.SetRecNo(3);
        t.Edit();
        // The previous case leaves its own factor in the row. Without this reset a unit that is
        // not found would show the old result and could pass or fail because of the order of the
        // cases.
        t.FieldByName(QStringLiteral("FatorConversao")).SetValue(3.0);
        t.FieldByName(QStringLiteral("QuantidadeConvertida")).SetValue(30.0);
        t.Post();
        AtualizaFatorConversao(*m, QStringLiteral("1003"), QString::fromLatin1(c.unidade));
        t.SetRecNo(3);
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("FatorConversao")).AsFloat(), c.fator);
        EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("QuantidadeConvertida")).AsFloat(), c.convertida);
    }
}

// What the save remembers of a row's unit and factor (material 1003: KG its default unit at 1, CX at 5): a unit
// of its own gets the row's factor, a new one is added (never as the default), and the default unit keeps its factor
// whatever the row says. One row per case, each on the stored conversions as the fixture makes them.
TEST_F(MapeamentoTest, TheRememberedFactorsKeepTheMaterialsDefaultUnit)
{
    const struct
    {
        const char *caso, *unidade;
        double fator;
        std::vector<QStringList> conversoes; // unit, factor, default
    } casos[] = {
        {"the default unit, in the document's case", "kg", 2, {{"CX", "5", "0"}, {"KG", "1", "1"}}},
        {"the default unit", "KG", 2, {{"CX", "5", "0"}, {"KG", "1", "1"}}},
        {"another unit of the material", "cx", 6, {{"CX", "6", "0"}, {"KG", "1", "1"}}},
        {"a unit the material does not have yet", "pc", 4, {{"CX", "5", "0"}, {"KG", "1", "1"}, {"PC", "4", "0"}}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // All cases share one database and each save may change the conversions, so they are put
        // back before every case. The supplier and tax memories are not cleared. Later grids
        // therefore start out already mapped, and escolhe sets the same codes once more.
        exec(QStringLiteral("DELETE FROM KORVA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = '1003'"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, UNIDADE_DEFAULT) "
                            "VALUES ('1003', 'CX', 5, 0), ('1003', 'KG', 1, 1)"));
        auto m = carrega(test::documentoImportacao("nfe_mapeamento.xml"));
        buscaDeParaCategoria(*m, {QStringLiteral("7"), QDate(2026, 3, 10)});
        escolhe(*m, 2, {{"ProdutoPara", "1003"}, {"CfopPara", "1101"}, {"IcmsPara", "090"}, {"IpiPara", "053"}, {"CofinsPara", "98"}});
        auto &t = m->RxMemoryData;
        t.SetRecNo(3);
        t.Edit();
        // Unit and factor are set after escolhe, because choosing the product looks up the
        // conversion and fills in the factor itself. Set earlier, the case's factor would be
        // replaced by 5.
        t.FieldByName(QStringLiteral("UnidadeMedida")).SetValue(QString::fromLatin1(c.unidade));
        t.FieldByName(QStringLiteral("FatorConversao")).SetValue(c.fator);
        t.Post();
        gravaMemoriaMapeamento(*m, 7);
        // The default mark may be null for a unit that is not the default, and COALESCE makes it
        // read as 0 like an explicit one. The order by unit gives the fixed sequence CX, KG, PC
        // that the expected lists use.
        const db::ResultSet r = conn().query(QStringLiteral("SELECT UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO, COALESCE(UNIDADE_DEFAULT, 0) FROM KORVA_MAT.CONVERSAO_UNIDADE "
                                                            "WHERE CODIGO_MATERIAL = '1003' ORDER BY UNIDADE_MEDIDA_CONVERSAO"));
        std::vector<QStringList> lidas;
        // The numbers are turned into text without fixed decimals, so a factor of 5 reads "5" here
        // and not "5.00" as in the grid helpers.
        for (int i = 0; i < r.rowCount(); ++i)
            lidas.push_back({r.value(i, 0).toString(), QString::number(r.value(i, 1).toDouble()), QString::number(r.value(i, 2).toInt())});
        EXPECT_EQ(lidas, c.conversoes);
    }
}

} // namespace
