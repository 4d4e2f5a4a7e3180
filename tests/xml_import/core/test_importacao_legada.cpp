/*
 * Exercises the reading of NF-e 3.10 and CT-e 2.00 documents into an ImportacaoLegada model, and
 * the checks and look-ups that work on that model. The database tests fill the tables first, then
 * bind and load a sample document and compare the header fields, the titles and the related
 * documents. The free readers of tax groups, the freight instalments and the CFOP direction run on
 * literal inputs without a database. Messages go through a DialogScript, so a test queues an
 * answer before the call that shows the box. Refusals surface as exceptions: ErroDocumentoXml at
 * the binding, EAbort after a message, and core::Error with the text in the batch.
 */
#include "xml_import/core/ImportacaoLegada.h"

#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/xml/XmlDocument.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_binding/nfe_v310/procNFe_v310.h"

#include <gtest/gtest.h>

#include <QDate>

using namespace korva;
using namespace korva::xml_import;

namespace {

// This one constant is both the key of the row stored by SetUp and the key expected in the CT-e's
// second related document. The two uses have to agree, because the number, series and date of that
// document are looked up by the key.
const QString kNFeTransportada = QStringLiteral("41150311444777000161550010000042001000042004");

// Company 1 in SC. The NF-e 3.10 issuer: entity 50 (PR), supplier 701, a manufacturer. The CT-e 2.00 carrier:
// entity 60 (SC, simple regime), supplier 702, with a freight rule 30 % / 30 % / 40 % at 30, 60 and 90 days.
// The company's own NF-e 4200 is the CT-e's second transported document.
class ImportacaoLegadaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the next line already needs its connection; the
        // register rows must be there before a document is read, as the reading resolves the
        // issuer against them.
        BancoNotaEntradaTest::SetUp();
        test::cadastraImportacaoLegada(conn());
        // Date, series and number of this row come back in the CT-e test as 02/03/2015, 1 and
        // 4200.00. The row has no amount column filled, and the expected Valor of that document is
        // empty.
        exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CHAVE_ACESSO, CODIGO_EMPRESA, DATA_EMISSAO, SERIE, NUMERO_DOCUMENTO) "
                            "VALUES (1, :K, 1, :D, '1', 4200)"),
             {{QStringLiteral("K"), kNFeTransportada}, {QStringLiteral("D"), QDate(2015, 3, 2)}});
    }

    std::unique_ptr<ImportacaoLegada> le(const char *arquivo, const char *especie)
    {
        // The order matters: the company and its state are set before the reading, SetXML hands
        // over the bytes, ExecutaWS binds them to the kind, and carregaDocumentoXML fills fields
        // and tables from the bound document. An exception from one of these steps leaves the
        // caller without a model, and the unique_ptr frees the half-filled one. The refusal test
        // relies on this.
        auto m = std::make_unique<ImportacaoLegada>();
        m->CodigoEmpresa = 1;
        m->UfEmpresa = QStringLiteral("SC");
        m->nEspecie = QString::fromLatin1(especie);
        m->SetXML(test::documentoImportacao(arquivo));
        m->ExecutaWS(m->nEspecie);
        m->carregaDocumentoXML();
        return m;
    }

    static std::vector<QStringList> linhas(dataset::DataSet &t, const QStringList &campos) { return test::linhasTabela(t, campos); }
    // The order of these names is the column order of the expected title rows below, so a field
    // added or moved here shifts each of those rows. The number of a title is the invoice number
    // and the title's sequence, as in 4321-1.
    const QStringList camposTitulo{QStringLiteral("Valor"),       QStringLiteral("NumeroDuplicata"), QStringLiteral("DataVencimento"),
                                   QStringLiteral("Fornecedor"),  QStringLiteral("RazaoSocial"),     QStringLiteral("Sequencial"),
                                   QStringLiteral("Aprovado")};
};

// The totals of the sample agree with each other: 1000.00 of products less 10.00 discount, plus
// 20.00 freight, 2.32 other expenses, 38.00 IPI and 89.68 ICMS ST give 1140.00. Amounts are
// compared as text with a decimal point, so 1140.0 would fail, while dates are expected as
// day/month/year. The access key keeps its "NFe" prefix here, unlike the CT-e key, which loses its
// own.
TEST_F(ImportacaoLegadaTest, NFe310HeaderPartnerTransportAndTitles)
{
    // The script has to exist before the reading starts. No answer is queued, so this test expects
    // the whole reading to go through without a box, and what the script reports to the callback
    // counts as a failure.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const auto m = le("nfe310_embalagens.xml", "NFE");
    const std::vector<std::pair<QString, QString>> valores = {
        {m->vTipoDocumentoXML, QStringLiteral("NFe")},
        {m->CNPJEmitente, QStringLiteral("11444777000161")},
        {m->ChaveAcessoNFe, QStringLiteral("NFe41150311444777000161550010000043211000043219")},
        {m->DataEmissao, QStringLiteral("05/03/2015")},
        {m->NumeroNota, QStringLiteral("4321")},
        {m->Serie, QStringLiteral("1")},
        {m->Especie, QStringLiteral("55")},
        {m->DespesasAcessorias, QStringLiteral("2.32")},
        {m->ValorTotal, QStringLiteral("1140.00")},
        {m->Descontos, QStringLiteral("10.00")},
        {m->TotalProdutos, QStringLiteral("1000.00")},
        {m->ValorIPINota, QStringLiteral("38.00")},
        {m->ValorFrete, QStringLiteral("20.00")},
        {m->SubstituicaoICMS, QStringLiteral("89.68")},
        // The last volume's weights and kind.
        {m->PesoBruto, QStringLiteral("38.250")},
        {m->PesoLiquido, QStringLiteral("35.500")},
        {m->EspVol, QStringLiteral("CAIXAS")},
        {m->PlacaTransporte, QStringLiteral("MKZ4521")},
        {m->UFTransportadora, QStringLiteral("SC")},
        {m->UF, QStringLiteral("PR")},
        {m->NomeParceiro, QStringLiteral("EMBALAGENS SERRA AZUL LTDA")},
        {m->NaturezaEstabelecimentoDescricao, QStringLiteral("Fabricante")},
        {m->EnquadramentoFornecedorDescricao, QStringLiteral("Nulo")},
        {m->EnquadramentoClienteDescricao, QStringLiteral("Nulo")},
    };
    // EXPECT lets the loop go on after a difference, so one run shows all wrong fields; the
    // printed index counts from 0 in the list above.
    for (std::size_t i = 0; i < valores.size(); ++i)
        EXPECT_EQ(valores[i].first, valores[i].second) << "value " << i;
    EXPECT_EQ(m->codFornec, 701);
    EXPECT_EQ(m->IdEntidade, 50);
    // Confere is expected to be on again once the reading is over; the CFOP test further down sets
    // it by hand to get the same state without a document.
    EXPECT_TRUE(m->Confere);
    // One title per dup (the fat before them gives none), numbered from 1, of the supplier.
    const std::vector<QStringList> titulos = {
        {"380.00", "4321-1", "04/04/2015", "701.00", "EMBALAGENS SERRA AZUL LTDA", "1", "0"},
        {"380.00", "4321-2", "04/05/2015", "701.00", "EMBALAGENS SERRA AZUL LTDA", "2", "0"},
        {"380.00", "4321-3", "03/06/2015", "701.00", "EMBALAGENS SERRA AZUL LTDA", "3", "0"},
    };
    // The three titles of 380.00 add up to the invoice total, 3 x 380.00 = 1140.00. Aprovado is 0
    // for titles that come from the document.
    EXPECT_EQ(linhas(m->RxMTitulos, camposTitulo), titulos);
    EXPECT_TRUE(m->RxMemoryDocRelacionados.IsEmpty());
    EXPECT_TRUE(m->RxMemoryData.IsEmpty()); // the grid waits for the category
}

// A CT-e has no IPI, discount or weight to read here, and those fields are expected as the text
// "0", not as empty text. The plate, by contrast, stays empty.
TEST_F(ImportacaoLegadaTest, CTe200HeaderTitlesAndTransportedDocuments)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const auto m = le("cte200_frete_documentos.xml", "CTE");
    const std::vector<std::pair<QString, QString>> valores = {
        {m->vTipoDocumentoXML, QStringLiteral("CTe")},
        {m->CNPJEmitente, QStringLiteral("22333444000172")},
        {m->ChaveAcessoNFe, QStringLiteral("42150322333444000172570010000007771000007775")}, // the 47-character Id less "CTe"
        {m->DataEmissao, QStringLiteral("06/03/2015")},
        {m->NumeroNota, QStringLiteral("777")},
        {m->Especie, QStringLiteral("57")},
        {m->ValorTotal, QStringLiteral("310.50")},
        {m->valorServico, QStringLiteral("310.50")},
        {m->ValorIPI, QStringLiteral("0")},
        {m->Descontos, QStringLiteral("0")},
        {m->PesoBruto, QStringLiteral("0")},
        {m->PlacaTransporte, QString()},
        {m->cMunicipioOrigem, QStringLiteral("4106902")},
        {m->cMunicipioDestino, QStringLiteral("4205407")},
        {m->NomeParceiro, QStringLiteral("TRANSPORTES RIO NEGRO LTDA")},
        {m->EnquadramentoFornecedorDescricao, QStringLiteral("Simples Nacional")},
        {m->EnquadramentoClienteDescricao, QStringLiteral("Simples Nacional")},
        {m->NaturezaEstabelecimentoDescricao, QStringLiteral("Nulo")},
    };
    // QString compares a null string equal to an empty one, so the plate passes in either state;
    // the fields with "0" do not have that tolerance.
    for (std::size_t i = 0; i < valores.size(); ++i)
        EXPECT_EQ(valores[i].first, valores[i].second) << "value " << i;
    // fat followed by two dup: one title per dup with its own value and due date (not a title without value
    // per element).
    const std::vector<QStringList> titulos = {
        {"155.25", "777-1", "05/04/2015", "702.00", "TRANSPORTES RIO NEGRO LTDA", "1", "0"},
        {"155.25", "777-2", "05/05/2015", "702.00", "TRANSPORTES RIO NEGRO LTDA", "2", "0"},
    };
    // Supplier 702 has a freight rule of 30, 30 and 40 %, which would split 310.50 into 93.15,
    // 93.15 and 124.20. Two titles of 155.25 show that the instalments given in the document win
    // over the rule.
    EXPECT_EQ(linhas(m->RxMTitulos, camposTitulo), titulos);
    // The paper invoice as the CT-e gives it; the NF-e from the company's own register.
    const std::vector<QStringList> documentos = {
        {"01", "1877.00", "04/03/2015", "NF", "2", "", "400.00"},
        {"NFe", "4200.00", "02/03/2015", "NFe", "1", kNFeTransportada, ""},
    };
    // The rows are compared in the order in which they were loaded, the paper invoice first. It
    // has a value but no access key; the NF-e has a key but no value.
    EXPECT_EQ(linhas(m->RxMemoryDocRelacionados, {QStringLiteral("Mod"), QStringLiteral("Nota"), QStringLiteral("DataEmissao"), QStringLiteral("especie"),
                                                  QStringLiteral("serie"), QStringLiteral("chaveacesso"), QStringLiteral("Valor")}),
              documentos);
    EXPECT_TRUE(m->Confere);
}

TEST_F(ImportacaoLegadaTest, TransportedDocumentsOfACarrierThatIsNoSupplierStillLoad)
{
    // The carrier's entity without a supplier: titles of supplier 0 (no supplier, which the save checks). The
    // documents' number does not run the titles' supplier check, so the reading ends with the checks on.
    exec(QStringLiteral("DELETE FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 702"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const auto m = le("cte200_frete_documentos.xml", "CTE");
    // Zero stands for no supplier found. The counts below equal those of the test with a supplier,
    // two titles and two documents, so neither table is cut short by it.
    EXPECT_EQ(m->codFornec, 0);
    EXPECT_EQ(m->RxMTitulos.RecordCount(), 2);
    EXPECT_EQ(m->RxMemoryDocRelacionados.RecordCount(), 2);
    EXPECT_TRUE(m->Confere);
    EXPECT_EQ(dialogs.texts(), QStringList());
}

TEST_F(ImportacaoLegadaTest, UnknownIssuerIsRefusedWithTheMessageOrRaisedInTheBatch)
{
    // Changing the CNPJ of entity 50 leaves the issuer of the sample document without a match,
    // while the other register rows stay as they were.
    exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '99888777000155' WHERE ID_ENTIDADE = 50"));
    {
        core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
        // The answer is queued together with the text the box must have, before the call that
        // shows it. The block ends this script before the second half of the test makes its own,
        // which has no answer queued.
        dialogs.answer(core::IDOK, QStringLiteral("Entidade não cadastrada"));
        EXPECT_THROW(le("nfe310_embalagens.xml", "NFE"), core::EAbort);
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].caption, QStringLiteral("Importação XML"));
    }
    // Driven by the batch, no box waits on a hidden window: the refusal is raised with its text.
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const entry_invoice::GuardaFlag batch(entry_invoice::vImportacaoMultiCTe, true);
    // Handlers are tried from top to bottom, so EAbort is caught ahead of core::Error. In the
    // other order an abort without text could be taken for the expected refusal, should the one
    // type derive from the other. The line after le() catches the case where nothing is thrown.
    try {
        le("nfe310_embalagens.xml", "NFE");
        ADD_FAILURE() << "not refused";
    } catch (const core::EAbort &) {
        ADD_FAILURE() << "silent abort in the batch";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Entidade não cadastrada"));
    }
}

TEST_F(ImportacaoLegadaTest, OtherKindsAndLayoutsAreRefusedAtTheBinding)
{
    struct Caso
    {
        const char *arquivo, *especie;
    } casos[] = {{"cte200_frete_documentos.xml", "NFE"}, {"nfe310_embalagens.xml", "CTE"}};
    // Each sample is well formed but is asked for as the other kind, so the refusal comes from the
    // binding. The model needs neither company nor state for this, because carregaDocumentoXML is
    // never reached.
    for (const Caso &c : casos) {
        ImportacaoLegada m;
        m.SetXML(test::documentoImportacao(c.arquivo));
        EXPECT_THROW(m.ExecutaWS(QString::fromLatin1(c.especie)), ErroDocumentoXml) << c.arquivo;
    }
    ImportacaoLegada m;
    // Root element and namespace are those of an NF-e here, yet the document brings its own DTD
    // with an entity and uses it. It ends in the same exception as a document of the wrong kind.
    m.SetXML(QByteArrayLiteral("<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e \"x\">]><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\">&e;</nfeProc>"));
    EXPECT_THROW(m.ExecutaWS(QStringLiteral("NFE")), ErroDocumentoXml);
}

TEST(ImportacaoLegadaParcelas, CarrierInstalmentsOfTheReading)
{
    const QDate emissao(2015, 3, 6);
    const std::vector<ParcelaTransportadora> tres = {{1, 30, 30}, {2, 30, 60}, {3, 40, 90}};
    struct Caso
    {
        const char *nome;
        double total;
        std::vector<ParcelaTransportadora> regras;
        QString criterio;
        int ultima;
        std::vector<std::pair<double, bool>> esperado;
    } casos[] = {
        {"S: the last takes the remainder, the first approved", 100.01, tres, QStringLiteral("S"), 3, {{30.00, true}, {30.00, false}, {40.01, false}}},
        {"T: each its own share, none approved", 100.01, tres, QStringLiteral("T"), 3, {{30.00, false}, {30.00, false}, {40.00, false}}},
        {"S with one instalment: not approved", 100.01, {{1, 100, 30}}, QStringLiteral("S"), 1, {{100.01, false}}},
        {"a share of 0.00 gives no title", 0.01, {{1, 10, 30}, {2, 90, 60}}, QStringLiteral("T"), 2, {{0.01, false}}},
        {"halves away from zero", 0.05, {{1, 50, 30}, {2, 50, 60}}, QStringLiteral("T"), 2, {{0.03, false}, {0.03, false}}},
    };
    for (const Caso &c : casos) {
        const std::vector<ParcelaFrete> r = parcelasLeituraTransportadora(c.total, c.regras, c.criterio, c.ultima, emissao);
        // ASSERT ends the test when the sizes differ; the loop below indexes both lists and would
        // otherwise read past the end of the shorter one.
        ASSERT_EQ(r.size(), c.esperado.size()) << c.nome;
        for (std::size_t i = 0; i < r.size(); ++i) {
            // Values are doubles, and a remainder such as 100.01 - 60.00 need not be the same bit
            // pattern as the literal 40.01. EXPECT_DOUBLE_EQ accepts a distance of up to four
            // units in the last place.
            EXPECT_DOUBLE_EQ(r[i].valor, c.esperado[i].first) << c.nome << " #" << i;
            EXPECT_EQ(r[i].aprovado, c.esperado[i].second) << c.nome << " #" << i;
        }
    }
    // The due date is the issue date plus the days of the rule: 6 March 2015 plus 90 days is 4
    // June 2015. Calendar days are counted, not months.
    EXPECT_EQ(parcelasLeituraTransportadora(100, tres, QStringLiteral("S"), 3, emissao)[2].vencimento, QDate(2015, 6, 4));
}

// --- The tax-group readers ----------------------------------------------------------------------------------

xml::Document imposto(const QString &grupos)
{
    // The default namespace on the root also applies to the unprefixed groups inside it, so the
    // cases can be written without one. The text has no XML declaration, and XML then takes the
    // bytes as UTF-8, which is what toUtf8 gives.
    return xml::Document::parse((QStringLiteral("<imposto xmlns=\"http://www.portalfiscal.inf.br/nfe\">") + grupos + QStringLiteral("</imposto>")).toUtf8());
}

// For the regular groups the last output joins the origin digit and the two-digit CST: origin 2
// with CST 00 gives 200. The groups of the simple regime give the three-digit CSOSN without the
// origin, so origin 0 with 101 stays 101. A group without its CSOSN yields nothing at all, even
// where base and rate are present.
TEST(ImportacaoLegadaLeitores, IcmsGroupsOfAnNFe310Item)
{
    struct Caso
    {
        const char *nome;
        QString icms;
        QStringList esperado; // AliquotaICMS, AliquotaICMSST, BaseICMS, BaseICMSST, ValorICMS, ValorICMSST, CST
    } casos[] = {
        {"ICMS10", QStringLiteral("<ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>760.00</vBC><pICMS>12.00</pICMS><vICMS>91.20</vICMS>"
                                  "<modBCST>4</modBCST><vBCST>1064.00</vBCST><pICMSST>17.00</pICMSST><vICMSST>89.68</vICMSST></ICMS10>"),
         {"12.00", "17.00", "760.00", "1064.00", "91.20", "89.68", "010"}},
        {"ICMS00", QStringLiteral("<ICMS00><orig>2</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>18.00</pICMS><vICMS>18.00</vICMS></ICMS00>"),
         {"18.00", "", "100.00", "", "18.00", "", "200"}},
        {"ICMS30", QStringLiteral("<ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><vBCST>50.00</vBCST><pICMSST>17.00</pICMSST><vICMSST>8.50</vICMSST></ICMS30>"),
         {"", "17.00", "", "50.00", "", "8.50", "030"}},
        {"ICMS40 takes the relieved value", QStringLiteral("<ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>5.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS40>"),
         {"", "", "", "", "5.00", "", "041"}},
        {"ICMS60", QStringLiteral("<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.70</vICMSSTRet></ICMS60>"),
         {"", "", "", "", "", "", "060"}},
        {"ICMSSN101", QStringLiteral("<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.56</pCredSN><vCredICMSSN>6.40</vCredICMSSN></ICMSSN101>"),
         {"2.56", "", "", "", "6.40", "", "101"}},
        {"ICMSSN102", QStringLiteral("<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>"), {"", "", "", "", "", "", "102"}},
        {"ICMSSN500", QStringLiteral("<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>40.00</vBCSTRet><vICMSSTRet>6.80</vICMSSTRet></ICMSSN500>"),
         {"", "", "40.00", "6.80", "", "", "500"}},
        {"ICMSSN900", QStringLiteral("<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>10.00</vBC><pICMS>7.00</pICMS><vICMS>0.70</vICMS>"
                                     "<modBCST>4</modBCST><vBCST>12.00</vBCST><pICMSST>17.00</pICMSST><vICMSST>1.34</vICMSST></ICMSSN900>"),
         {"7.00", "17.00", "10.00", "12.00", "0.70", "1.34", "900"}},
        {"ICMSSN900 without CSOSN is no group", QStringLiteral("<ICMSSN900><orig>0</orig><vBC>10.00</vBC><pICMS>7.00</pICMS></ICMSSN900>"),
         {"", "", "", "", "", "", ""}},
        {"only ICMSST", QStringLiteral("<ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>10.00</vBCSTRet><vICMSSTRet>1.70</vICMSSTRet>"
                                       "<vBCSTDest>10.00</vBCSTDest><vICMSSTDest>1.70</vICMSSTDest></ICMSST>"),
         {"", "", "", "", "", "", ""}},
    };
    for (const Caso &c : casos) {
        const xml::Document d = imposto(QStringLiteral("<ICMS>") + c.icms + QStringLiteral("</ICMS>"));
        // The question marks show which outputs the reader really writes. An output it left alone
        // would still hold "?", so the empty strings expected above mean that it was cleared, also
        // when no known group is found.
        QStringList r(7, QStringLiteral("?"));
        retornaICMS(d.documentElement().child("ICMS"), r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
        EXPECT_EQ(r, c.esperado) << c.nome;
    }
}

// The CST stands alone here, without an origin digit. When IPINT and IPITrib are both present the
// first one decides, so the rate, base and value of IPITrib are not taken. A PISST beside an empty
// PIS is no substitute for it, and the four outputs stay empty.
TEST(ImportacaoLegadaLeitores, IpiPisAndCofinsGroups)
{
    struct Caso
    {
        const char *nome;
        QString grupo;
        char qual; // 'I' IPI, 'P' PIS, 'C' COFINS
        QStringList esperado; // Aliquota, Base, Valor, CST
    } casos[] = {
        {"IPITrib", QStringLiteral("<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>760.00</vBC><pIPI>5.00</pIPI><vIPI>38.00</vIPI></IPITrib></IPI>"), 'I',
         {"5.00", "760.00", "38.00", "50"}},
        {"IPINT before IPITrib", QStringLiteral("<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT><IPITrib><CST>50</CST><vBC>1</vBC><pIPI>5.00</pIPI><vIPI>0.05</vIPI></IPITrib></IPI>"),
         'I', {"", "", "", "53"}},
        {"PISAliq", QStringLiteral("<PIS><PISAliq><CST>01</CST><vBC>750.00</vBC><pPIS>1.65</pPIS><vPIS>12.38</vPIS></PISAliq></PIS>"), 'P',
         {"1.65", "750.00", "12.38", "01"}},
        {"PISNT", QStringLiteral("<PIS><PISNT><CST>07</CST></PISNT></PIS>"), 'P', {"", "", "", "07"}},
        {"PISOutr", QStringLiteral("<PIS><PISOutr><CST>99</CST><vBC>10.00</vBC><pPIS>0.65</pPIS><vPIS>0.07</vPIS></PISOutr></PIS>"), 'P',
         {"0.65", "10.00", "0.07", "99"}},
        {"PISQtde keeps only the value", QStringLiteral("<PIS><PISQtde><CST>03</CST><qBCProd>100.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>10.00</vPIS></PISQtde></PIS>"),
         'P', {"", "", "10.00", "03"}},
        {"PISST only", QStringLiteral("<PIS/><PISST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISST>"), 'P', {"", "", "", ""}},
        {"COFINSAliq", QStringLiteral("<COFINS><COFINSAliq><CST>01</CST><vBC>750.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>57.00</vCOFINS></COFINSAliq></COFINS>"), 'C',
         {"7.60", "750.00", "57.00", "01"}},
        {"COFINSNT", QStringLiteral("<COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>"), 'C', {"", "", "", "06"}},
    };
    for (const Caso &c : casos) {
        const xml::Document d = imposto(c.grupo);
        const xml::Node raiz = d.documentElement();
        QStringList r(4, QStringLiteral("?"));
        // The four outputs have the same order for the three taxes, so one result list serves them
        // all and the letter of the case just picks the reader. Each reader gets its own tax
        // element, not the root.
        if (c.qual == 'I')
            retornaIPI(raiz.child("IPI"), r[0], r[1], r[2], r[3]);
        else if (c.qual == 'P')
            retornaPIS(raiz.child("PIS"), r[0], r[1], r[2], r[3]);
        else
            retornaCOFINS(raiz.child("COFINS"), r[0], r[1], r[2], r[3]);
        EXPECT_EQ(r, c.esperado) << c.nome;
    }
}

// CT-e groups have no origin, so the CST keeps two digits, 00 and not 000. Exempt and retained tax
// differ in the outputs: ICMS45 gives "0" for rate, base and value, ICMS60 leaves them empty.
TEST(ImportacaoLegadaLeitores, IcmsGroupsOfACTe)
{
    struct Caso
    {
        const char *nome;
        QString icms;
        QStringList esperado;
    } casos[] = {
        {"ICMS00", QStringLiteral("<ICMS00><CST>00</CST><vBC>250.00</vBC><pICMS>12.00</pICMS><vICMS>30.00</vICMS></ICMS00>"),
         {"12.00", "", "250.00", "", "30.00", "", "00"}},
        {"ICMS20", QStringLiteral("<ICMS20><CST>20</CST><pRedBC>20.00</pRedBC><vBC>248.40</vBC><pICMS>12.00</pICMS><vICMS>29.81</vICMS></ICMS20>"),
         {"12.00", "", "248.40", "", "29.81", "", "20"}},
        {"ICMS45 writes zeros", QStringLiteral("<ICMS45><CST>40</CST></ICMS45>"), {"0", "", "0", "", "0", "", "40"}},
        {"ICMS60", QStringLiteral("<ICMS60><CST>60</CST><vBCSTRet>100.00</vBCSTRet><vICMSSTRet>12.00</vICMSSTRet><pICMSSTRet>12.00</pICMSSTRet></ICMS60>"),
         {"", "", "", "", "", "", "60"}},
        {"ICMS90: reduction, base again and credit in the ST outputs",
         QStringLiteral("<ICMS90><CST>90</CST><pRedBC>10.00</pRedBC><vBC>90.00</vBC><pICMS>12.00</pICMS><vICMS>10.80</vICMS><vCred>2.00</vCred></ICMS90>"),
         {"12.00", "10.00", "90.00", "90.00", "10.80", "2.00", "90"}},
        {"ICMSOutraUF is not read", QStringLiteral("<ICMSOutraUF><CST>90</CST><pRedBCOutraUF>0</pRedBCOutraUF><vBCOutraUF>10</vBCOutraUF>"
                                                   "<pICMSOutraUF>12</pICMSOutraUF><vICMSOutraUF>1.2</vICMSOutraUF></ICMSOutraUF>"),
         {"", "", "", "", "", "", ""}},
    };
    for (const Caso &c : casos) {
        const xml::Document d = xml::Document::parse(
            (QStringLiteral("<imp xmlns=\"http://www.portalfiscal.inf.br/cte\"><ICMS>") + c.icms + QStringLiteral("</ICMS></imp>")).toUtf8());
        QStringList r(7, QStringLiteral("?"));
        // This reader is given the parent of the ICMS element, whereas retornaICMS above is given
        // the ICMS element itself.
        retornaICMSCTe(d.documentElement(), r[0], r[1], r[2], r[3], r[4], r[5], r[6]);
        EXPECT_EQ(r, c.esperado) << c.nome;
    }
}

// --- CFOP direction -------------------------------------------------------------------------------------------

TEST(ImportacaoLegadaCfop, DirectionOfTheEntryCfop)
{
    // The first digit of the supplier's CFOP sets the first digit the entry CFOP must have: 5 asks
    // for 1, 6 asks for 2 and 7 asks for 3. So 5102 with 2102 is refused and 5102 with 1102
    // passes. The end of the message names the supplier's side, for instance "Fora do Estado" for
    // a 6. An empty optional means there is nothing to object to.
    const QString inicio = QStringLiteral(" está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para utilização ");
    struct Caso
    {
        const char *de, *para;
        std::optional<QString> esperado;
    } casos[] = {
        {"5102", "2102", QStringLiteral("O CFOP informado 2102") + inicio + QStringLiteral("Dentro do Estado! Por favor, verifique!")},
        {"6102", "1102", QStringLiteral("O CFOP informado 1102") + inicio + QStringLiteral("Fora do Estado! Por favor, verifique!")},
        {"7101", "2101", QStringLiteral("O CFOP informado 2101") + inicio + QStringLiteral("em Exportação! Por favor, verifique!")},
        {"5102", "1102", std::nullopt},
        {"6102", "2102", std::nullopt},
        {"7101", "3101", std::nullopt},
        {"1102", "2102", std::nullopt}, // an entry CFOP of the supplier: no direction
        {"", "2102", std::nullopt},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(sentidoCfopInvalido(QString::fromLatin1(c.de), QString::fromLatin1(c.para)), c.esperado) << c.de << " -> " << c.para;
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    dialogs.answer(core::mrOk);
    // The checking form shows the text of the function above as a warning and then aborts. A
    // single answer is queued, so the matching pair at the end has to pass without a box.
    EXPECT_THROW(validaSentidoCFOP(QStringLiteral("6102"), QStringLiteral("1102")), core::EAbort);
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, core::mtWarning);
    EXPECT_NO_THROW(validaSentidoCFOP(QStringLiteral("6102"), QStringLiteral("2102")));
}

// --- Look-ups with the values bound ------------------------------------------------------------------------

class PesquisasLegadaTest : public ImportacaoLegadaTest
{
protected:
    void SetUp() override
    {
        ImportacaoLegadaTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORVA_MAT.MATERIAL (SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, NOME, SITUACAO) VALUES (1, '100', 'CAIXA D''ÁGUA', 'D')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ITEM_COMPRA (ID_ITEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL) VALUES (1, 2015, 15, '100')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (1, '2101', 'COMPRA FORA', 'FE', 'E')"));
        // Both CFOPs are entry ones and differ in TIPO_NATUREZA. Look-up 1 is expected to give
        // 2101 alone, which shows that it filters by that column. The row also makes 1101 a
        // registered code, so its refusal in the CFOP test cannot come from an unknown code.
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NATUREZA_OPERACAO (SEQUENCIAL_NATUREZA_OPERACAO, CODIGO_NATUREZA_OPERACAO, NOME, TIPO_NATUREZA, OPERACAO) "
                            "VALUES (2, '1101', 'COMPRA DENTRO', 'DE', 'E')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, NOME, CODIGO_EMPRESA) VALUES (3, 'CENTRAL', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTOQUE (CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE) VALUES ('100', 3, 10)"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('CX', 'CAIXA')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES ('100', 'CX', 12)"));
    }
    static QStringList codigos(const Pesquisa &p) { return test::codigosPesquisa(p); }
    // A model with one grid row of material `material` and supplier CFOP `cfopDe`.
    void linha(ImportacaoLegada &m, const QString &material, const QString &cfopDe)
    {
        // The posted row is the one the look-ups and the CFOP check take their material and
        // supplier CFOP from, so it must exist before they are called.
        m.RxMemoryData.Append();
        m.RxMemoryData.FieldByName(QStringLiteral("ProdutoPara")).SetValue(material);
        m.RxMemoryData.FieldByName(QStringLiteral("CfopDe")).SetValue(cfopDe);
        m.RxMemoryData.Post();
    }
};

TEST_F(PesquisasLegadaTest, EachLookUpTakesAnApostropheAsAValue)
{
    // Every typed value of the row and the window carries an apostrophe that would end a pasted text: bound,
    // it only finds nothing (and a sound value finds its rows).
    struct Caso
    {
        int indice;
        QString material, cfopDe, cnpj, ordem;
        QStringList esperado;
    } casos[] = {
        {0, QStringLiteral("100"), QStringLiteral("6101"), QStringLiteral("11444777000161"), QStringLiteral("2015/15' OR '1'='1"), {"100"}},
        {0, QStringLiteral("100"), QStringLiteral("6101"), QStringLiteral("11444777000161"), QStringLiteral("2015/15"), {"100", "100"}},
        {1, QStringLiteral("100"), QStringLiteral("1'01"), QStringLiteral("1144' OR '1'='1"), QString(), {"2101"}}, // no supplier of that CNPJ: from outside the state
        {1, QStringLiteral("100"), QStringLiteral("6101"), QStringLiteral("11444777000161"), QString(), {"2101"}},
        {5, QStringLiteral("100' OR '1'='1"), QString(), QString(), QString(), {}},
        {5, QStringLiteral("100"), QString(), QString(), QString(), {"3"}},
        {7, QStringLiteral("100' OR '1'='1"), QString(), QString(), QString(), {}},
        {7, QStringLiteral("100"), QString(), QString(), QString(), {"CX"}},
        {8, QStringLiteral("100' OR '1'='1"), QString(), QString(), QString(), {}},
        {9, QStringLiteral("100' OR '1'='1"), QString(), QString(), QString(), {}},
    };
    for (const Caso &c : casos) {
        ImportacaoLegada m;
        m.CodigoEmpresa = 1;
        m.CNPJEmitente = c.cnpj;
        // The order reference is what separates the first two cases of index 0. With 2015/15 the
        // order's item adds a second row for material 100; with the apostrophe the reference
        // matches no order and the material alone remains.
        if (!c.ordem.isEmpty())
            m.Memo_OrdemCompra << c.ordem;
        linha(m, c.material, c.cfopDe);
        // The last argument has an apostrophe in all the cases, the sound ones too, so it must not
        // disturb a look-up that is meant to find rows.
        const std::optional<Pesquisa> p = pesquisaCodigoLegada(c.indice, m, QStringLiteral("5'"));
        ASSERT_TRUE(p) << c.indice;
        EXPECT_EQ(codigos(*p), c.esperado) << "index " << c.indice << " material " << c.material.toStdString();
        // Just the values with an apostrophe are searched for in the statement. A plain value such
        // as 1 or 100 may stand in the SQL text by chance and would give a false alarm.
        for (const auto &[nome, valor] : p->parametros)
            EXPECT_FALSE(p->sql.contains(valor.toString()) && valor.toString().contains(QLatin1Char('\''))) << nome.toStdString();
    }
    // Indexes 2, 3, 4 and 6 have no typed value: they list their tables; another index has no look-up.
    ImportacaoLegada m;
    // An index outside the known ones gives an empty optional, not an exception, so a caller has
    // to test the result before using it.
    EXPECT_FALSE(pesquisaCodigoLegada(10, m, QString()));
    EXPECT_FALSE(pesquisaCodigoLegada(-1, m, QString()));
    EXPECT_EQ(codigos(*pesquisaCodigoLegada(6, m, QString())), (QStringList{QStringLiteral("701"), QStringLiteral("702")}));
}

TEST_F(PesquisasLegadaTest, TypedCfopIsCheckedByTheListThenByItsDirection)
{
    ImportacaoLegada m;
    m.CodigoEmpresa = 1;
    m.CNPJEmitente = QStringLiteral("11444777000161");
    m.Confere = true;
    linha(m, QStringLiteral("100"), QStringLiteral("6101"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    // Supplier CFOP 6101 asks for an entry CFOP that begins with 2, and 2101 is registered, so no
    // box is expected. An empty code passes too, which lets the field be cleared.
    EXPECT_NO_THROW(validaCfopPara(m, QStringLiteral("5"), QStringLiteral("2101")));
    EXPECT_NO_THROW(validaCfopPara(m, QStringLiteral("5"), QString()));
    // 1101 is no entry CFOP from outside the state: the direction's message, then the abort.
    dialogs.answer(core::mrOk);
    EXPECT_THROW(validaCfopPara(m, QStringLiteral("5"), QStringLiteral("1101")), core::EAbort);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].endsWith(QStringLiteral("Fora do Estado! Por favor, verifique!")));
    // 2999 is of the right direction but not registered.
    dialogs.answer(core::mrOk, QStringLiteral("CFOP Inválido, ou não cadastrado!"));
    // 2999 is not in the list either, but its direction fits 6101, so the general message follows
    // in place of the direction's. The two refusals differ in their text and both end in EAbort.
    EXPECT_THROW(validaCfopPara(m, QStringLiteral("5"), QStringLiteral("2999")), core::EAbort);
    // An apostrophe in the typed code only makes a code that is not registered (nor a number of the direction).
    dialogs.answer(core::mrOk);
    // This text begins with 2 like the sound code, yet it gets the direction's message, so the
    // whole typed text counts and not its first digit alone.
    EXPECT_THROW(validaCfopPara(m, QStringLiteral("5"), QStringLiteral("2101' OR '1'='1")), core::EAbort);
    EXPECT_TRUE(dialogs.texts().back().startsWith(QStringLiteral("O CFOP informado 2101' OR '1'='1 está inválido")));
}

TEST_F(PesquisasLegadaTest, SituationChecksTakeOnlyEntrySituations)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO) VALUES ('000', 'TRIBUTADA')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO) VALUES ('00', 'ENTRADA', 'E')"));
    // Code 50 is an output situation in the IPI table and an entry one in the PIS/COFINS table
    // below. The same typed code is therefore refused by one check and accepted by the other,
    // which shows that each one reads its own table and its OPERACAO.
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO) VALUES ('50', 'SAIDA', 'S')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO) VALUES ('50', 'CREDITO', 'E')"));
    exec(QStringLiteral("INSERT INTO KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, OPERACAO) VALUES ('01', 'SAIDA', 'S')"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    struct Caso
    {
        void (*valida)(const QString &);
        const char *codigo;
        const char *mensagem; // nullptr: passes
        const char *titulo;
    } casos[] = {
        {validaIcmsParaLegada, "000", nullptr, nullptr},
        {validaIcmsParaLegada, "", nullptr, nullptr},
        {validaIcmsParaLegada, "0'0", " - ICMS inválido.", "ICMS"},
        {validaIpiParaLegada, "00", nullptr, nullptr},
        {validaIpiParaLegada, "50", " - IPI inválido.", "IPI"},
        {validaCofinsParaLegada, "50", nullptr, nullptr},
        {validaCofinsParaLegada, "01", " - PIS/Cofins inválido.", "PIS/COFINS"}, // an output situation
    };
    for (const Caso &c : casos) {
        const QString codigo = QString::fromLatin1(c.codigo);
        // A case without a message must pass silently: no answer is queued for it. An empty code
        // belongs to these, so a blank field is no error.
        if (!c.mensagem) {
            EXPECT_NO_THROW(c.valida(codigo)) << c.codigo;
            continue;
        }
        dialogs.answer(core::IDOK, QString::fromUtf8(c.mensagem));
        EXPECT_THROW(c.valida(codigo), core::EAbort) << c.codigo;
        EXPECT_EQ(dialogs.shown().back().caption, QString::fromUtf8(c.titulo));
    }
}

TEST_F(PesquisasLegadaTest, OrderReferencesMergeIntoTheMemoOnce)
{
    // The orders have two numbers: the year with a sequence, 2015 and 15, which the references
    // use, and NUMERO_ORDEM, here 123, which is what goes into the memo.
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR) VALUES (2015, 15, '123', 1, 701)"));
    exec(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR) VALUES (2015, 16, '124', 1, 701)"));
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    struct Caso
    {
        const char *nome;
        QStringList memo, referencias, esperado;
    } casos[] = {
        {"the memo's line and an order of the same number", {"123"}, {"2015/15"}, {"123"}},
        {"blank lines dropped, sorted", {"  ", "124"}, {"2015/15", "2015-99"}, {"123", "124"}},
        {"the fifth character skipped", {}, {"2015-16"}, {"124"}},
        {"a short reference is number 0", {}, {"2015"}, {}},
    };
    for (const Caso &c : casos) {
        ImportacaoLegada m;
        m.CodigoEmpresa = 1;
        m.Memo_OrdemCompra = c.memo;
        for (const QString &r : c.referencias) {
            m.RxMemoryOrdemCompra.Append();
            m.RxMemoryOrdemCompra.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).SetValue(r);
            m.RxMemoryOrdemCompra.Post();
        }
        // In the first case 2015/15 is split into year 2015 and number 15, leads to order 123, and
        // 123 is already in the memo, so it is not added twice. In the second the blank line goes,
        // 2015-99 finds no order, and 123 is sorted before 124. The character after the year is
        // skipped whatever it is, so 2015-16 works like 2015/16.
        atualizaOrdensCompraLegada(m);
        EXPECT_EQ(m.Memo_OrdemCompra, c.esperado) << c.nome;
    }
    // Nothing without order references: the memo stays as it was.
    ImportacaoLegada m;
    m.Memo_OrdemCompra = {QStringLiteral("2015/15")};
    // Here the memo line itself has the form of a reference, and it is neither turned into 123 nor
    // removed.
    atualizaOrdensCompraLegada(m);
    EXPECT_EQ(m.Memo_OrdemCompra, QStringList{QStringLiteral("2015/15")});
}

} // namespace

namespace {

TEST_F(ImportacaoLegadaTest, TitleSupplierTypedIsCheckedAndNamed)
{
    core::DialogScript dialogs([](const QString &d) { ADD_FAILURE() << d.toStdString(); });
    const auto m = le("nfe310_embalagens.xml", "NFE");
    auto &t = m->RxMTitulos;
    t.First();
    // defineFornecedorTitulo writes into the current title, so the table is placed on a row and
    // put into edit state first.
    t.Edit();
    m->defineFornecedorTitulo(702);
    // The name comes from the supplier register. It differs from the name the CT-e reading gives
    // to titles of the same supplier 702, which comes with the document.
    EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("RIO NEGRO (CADASTRO)"));
    // A code no supplier has: the message, the abort, and the typed code stays in the field.
    dialogs.answer(core::IDOK, QStringLiteral(" - Fornecedor não existe!"));
    EXPECT_THROW(m->defineFornecedorTitulo(999), core::EAbort);
    EXPECT_EQ(dialogs.shown().back().caption, QStringLiteral("Títulos"));
    // The code is written before it is checked, and the abort does not take it back. The name is
    // replaced only once a supplier is found, so after the refusal the row holds 999 beside the
    // name of 702.
    EXPECT_EQ(t.FieldByName(QStringLiteral("Fornecedor")).Value().toDouble(), 999);
    EXPECT_EQ(t.FieldByName(QStringLiteral("RazaoSocial")).AsString(), QStringLiteral("RIO NEGRO (CADASTRO)"));
}

} // namespace
