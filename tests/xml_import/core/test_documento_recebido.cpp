#include "xml_import/core/DecimaisLeiaute.h"
#include "xml_import/core/ImportacaoXml.h"

#include "platform/xml/XmlErrors.h"

#include "tests/xml_import/ImportacaoFixture.h"

#include <gtest/gtest.h>

#include <QStringEncoder>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString kChaveNFe = QStringLiteral("41260311444777000161550010000045671000045670");

// The places of a few fields, read by hand from the national schemas: vNF and vTPrest are TDec_1302, qCom
// TDec_1104v, vUnCom TDec_1110v, the NF-e's pICMS TDec_0302a04, the CT-e's pICMS TDec_0302.
TEST(DecimaisLeiaute, EachFieldHasThePlacesOfItsSchemaType)
{
    const struct
    {
        const char *caminho;
        int inteiros, decimais;
    } campos[] = {
        {"NFe/infNFe/total/ICMSTot/vNF", 13, 2},
        {"NFe/infNFe/det/prod/qCom", 11, 4},
        {"NFe/infNFe/det/prod/vUnCom", 11, 10},
        {"NFe/infNFe/det/imposto/ICMS/ICMS00/pICMS", 3, 4},
        {"NFe/infNFe/cobr/dup/vDup", 13, 2},
        {"CTe/infCte/vPrest/vTPrest", 13, 2},
        {"CTe/infCte/imp/ICMS/ICMS20/pICMS", 3, 2},
    };
    for (const auto &c : campos) {
        SCOPED_TRACE(c.caminho);
        const internal::TipoDecimal *tipo = internal::tipoDoCampo(QString::fromLatin1(c.caminho));
        ASSERT_NE(tipo, nullptr);
        EXPECT_EQ(tipo->inteiros, c.inteiros);
        EXPECT_EQ(tipo->decimais, c.decimais);
        EXPECT_FALSE(tipo->sinal);
    }
    // Texts that are no decimals, and decimals under another parent, are not in the table.
    EXPECT_EQ(internal::tipoDoCampo(QStringLiteral("NFe/infNFe/ide/nNF")), nullptr);
    EXPECT_EQ(internal::tipoDoCampo(QStringLiteral("NFe/infNFe/vNF")), nullptr);
}

TEST(DecimaisLeiaute, ATextIsANumberOfItsTypeOrNothing)
{
    const internal::TipoDecimal valor{"TDec_1302", 13, 2, false};
    for (const char *bom : {"0", "0.00", "1920.00", "5", "5.5", "1234567890123.45", " 7.50 ", "007.50", "0000000000000001.00"})
        EXPECT_TRUE(internal::decimalDoTipo(QString::fromLatin1(bom), valor)) << bom;
    for (const char *ruim : {"NaN", "nan", "Infinity", "-inf", "1e308", "1E3", "-5.00", "+5.00", "12345678901234.00", "1.005", "1.", ".5", "",
                             "1,50", "0x10", "5 5", "-", "1.2.3"})
        EXPECT_FALSE(internal::decimalDoTipo(QString::fromLatin1(ruim), valor)) << ruim;
    // Digits of other scripts are no digits of the layouts.
    EXPECT_FALSE(internal::decimalDoTipo(QStringLiteral("١٢٣"), valor));
    // A type with a sign takes one minus; a type without decimals takes no point.
    const internal::TipoDecimal comSinal{"TDec_0302Neg", 3, 2, true};
    EXPECT_TRUE(internal::decimalDoTipo(QStringLiteral("-1.50"), comSinal));
    EXPECT_FALSE(internal::decimalDoTipo(QStringLiteral("--1"), comSinal));
    const internal::TipoDecimal inteiro{"TInteiro", 3, 0, false};
    EXPECT_TRUE(internal::decimalDoTipo(QStringLiteral("120"), inteiro));
    EXPECT_FALSE(internal::decimalDoTipo(QStringLiteral("120.0"), inteiro));
}

QByteArray fixture(const char *nome)
{
    return test::documentoImportacao(nome);
}

// The message ExecutaWS refuses the document with; empty when it is accepted.
QString recusa(const QByteArray &texto, const char *especie, const QString &chavePedida = {})
{
    ImportacaoXml m;
    m.CodigoEmpresa = 1;
    m.nEspecie = QString::fromLatin1(especie);
    m.nChaveAcesso = chavePedida;
    m.SetXML(texto);
    try {
        m.ExecutaWS(m.nEspecie);
    } catch (const ErroDocumentoXml &e) {
        return e.message();
    }
    return {};
}

QString campoInvalido(const char *campo, const char *caminho, const char *valor, const char *tipo)
{
    return QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem o valor \"%3\", e o leiaute pede %4.")
        .arg(QLatin1String(campo), QLatin1String(caminho), QString::fromUtf8(valor), QString::fromUtf8(tipo));
}

TEST(DocumentoRecebido, NumbersThatTheLayoutDoesNotAllowRefuseTheDocumentNamingTheField)
{
    const QByteArray nfe = fixture("nfe_tres_itens.xml");
    const QByteArray cte = fixture("cte_toma4_icms20.xml");
    const char *valor = "um número sem sinal com até 13 dígitos inteiros e 2 decimais";
    const struct
    {
        const char *titulo;
        QByteArray texto;
        const char *especie;
        QString mensagem;
    } casos[] = {
        {"total NaN", QByteArray(nfe).replace("<vNF>907.50</vNF>", "<vNF>NaN</vNF>"), "NFE",
         campoInvalido("vNF", "NFe/infNFe/total/ICMSTot/vNF", "NaN", valor)},
        {"total Infinity", QByteArray(nfe).replace("<vNF>907.50</vNF>", "<vNF>Infinity</vNF>"), "NFE",
         campoInvalido("vNF", "NFe/infNFe/total/ICMSTot/vNF", "Infinity", valor)},
        {"total with an exponent", QByteArray(nfe).replace("<vNF>907.50</vNF>", "<vNF>1e308</vNF>"), "NFE",
         campoInvalido("vNF", "NFe/infNFe/total/ICMSTot/vNF", "1e308", valor)},
        {"total of 14 integer digits", QByteArray(nfe).replace("<vNF>907.50</vNF>", "<vNF>12345678901234.00</vNF>"), "NFE",
         campoInvalido("vNF", "NFe/infNFe/total/ICMSTot/vNF", "12345678901234.00", valor)},
        {"negative quantity", QByteArray(nfe).replace("<qCom>100.0000</qCom>", "<qCom>-100.0000</qCom>"), "NFE",
         campoInvalido("qCom", "NFe/infNFe/det/prod/qCom", "-100.0000", "um número sem sinal com até 11 dígitos inteiros e 4 decimais")},
        {"unit value with 11 decimals", QByteArray(nfe).replace("<vUnCom>5.0000000000</vUnCom>", "<vUnCom>5.00000000001</vUnCom>"), "NFE",
         campoInvalido("vUnCom", "NFe/infNFe/det/prod/vUnCom", "5.00000000001", "um número sem sinal com até 11 dígitos inteiros e 10 decimais")},
        {"negative ICMS rate", QByteArray(nfe).replace("<pICMS>12.00</pICMS>", "<pICMS>-12.00</pICMS>"), "NFE",
         campoInvalido("pICMS", "NFe/infNFe/det/imposto/ICMS/ICMS00/pICMS", "-12.00", "um número sem sinal com até 3 dígitos inteiros e 4 decimais")},
        {"CT-e total NaN", QByteArray(cte).replace("<vTPrest>100.00</vTPrest>", "<vTPrest>NaN</vTPrest>"), "CTE",
         campoInvalido("vTPrest", "CTe/infCte/vPrest/vTPrest", "NaN", valor)},
        {"CT-e rate with three decimals", QByteArray(cte).replace("<pICMS>12.00</pICMS>", "<pICMS>12.000</pICMS>"), "CTE",
         campoInvalido("pICMS", "CTe/infCte/imp/ICMS/ICMS20/pICMS", "12.000", "um número sem sinal com até 3 dígitos inteiros e 2 decimais")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        ASSERT_NE(c.texto, c.especie[0] == 'N' ? nfe : cte) << "the fixture changed";
        EXPECT_EQ(recusa(c.texto, c.especie), c.mensagem);
    }
    EXPECT_EQ(recusa(nfe, "NFE"), QString());
    EXPECT_EQ(recusa(cte, "CTE"), QString());
}

// The most characters of a few text fields, read by hand from the national schemas: infCpl 5,000, xProd 120,
// the issuer's name 60 in both layouts, the CT-e's observations 2,000; a decimal or an element that holds others
// has none.
TEST(DecimaisLeiaute, EachTextFieldHasTheMaximumOfItsSchemaType)
{
    const struct
    {
        const char *caminho;
        int maximo;
    } campos[] = {
        {"NFe/infNFe/infAdic/infCpl", 5000},   {"NFe/infNFe/det/prod/xProd", 120}, {"NFe/infNFe/emit/xNome", 60},
        {"CTe/infCte/emit/xNome", 60},         {"CTe/infCte/compl/xObs", 2000},    {"NFe/infNFe/total/ICMSTot/vNF", 0},
        {"NFe/infNFe/emit", 0},                {"NFe/infNFe/xNome", 0},
    };
    for (const auto &c : campos)
        EXPECT_EQ(internal::maximoDoCampo(QString::fromLatin1(c.caminho)), c.maximo) << c.caminho;
}

// A text longer than the layout takes refuses the document naming the field; exactly the maximum is taken, and
// characters are counted as the layout counts them (an accented letter or one outside the basic plane is one).
TEST(DocumentoRecebido, ATextLongerThanTheLayoutTakesRefusesTheDocumentNamingTheField)
{
    const QByteArray nfe = fixture("nfe_tres_itens.xml");
    const QByteArray cte = fixture("cte_toma4_icms20.xml");
    const auto comInfCpl = [&](const QString &texto) {
        return QByteArray(nfe).replace("</pag>\n  </infNFe>", QByteArray("</pag><infAdic><infCpl>" + texto.toUtf8() + "</infCpl></infAdic>\n  </infNFe>"));
    };
    const auto longo = [](const char *campo, const char *caminho, int tem, int maximo) {
        return QStringLiteral("O XML não foi aceito: o campo %1 (%2) tem %3 caracteres, e o leiaute pede no máximo %4.")
            .arg(QLatin1String(campo), QLatin1String(caminho))
            .arg(tem)
            .arg(maximo);
    };
    const QString boi = QString::fromUtf8("\xF0\x9F\x90\x82");
    const struct
    {
        const char *titulo;
        QByteArray texto;
        const char *especie;
        QString mensagem; // empty: accepted
    } casos[] = {
        {"infCpl of 5,000", comInfCpl(QString(5000, u'A')), "NFE", {}},
        {"infCpl of 5,001", comInfCpl(QString(5001, u'A')), "NFE", longo("infCpl", "NFe/infNFe/infAdic/infCpl", 5001, 5000)},
        {"infCpl of 6,000", comInfCpl(QString(6000, u'B')), "NFE", longo("infCpl", "NFe/infNFe/infAdic/infCpl", 6000, 5000)},
        {"infCpl of 5,000 accented letters", comInfCpl(QString(5000, u'Ç')), "NFE", {}},
        {"infCpl of 5,000 letters outside the basic plane", comInfCpl(boi.repeated(5000)), "NFE", {}},
        {"infCpl of 5,000 with an entity", comInfCpl(QStringLiteral("&amp;") + QString(4999, u'A')), "NFE", {}},
        {"xProd of 121", QByteArray(nfe).replace("<xProd>FITA ADESIVA 48MM</xProd>", QByteArray("<xProd>" + QByteArray(121, 'F') + "</xProd>")), "NFE",
         longo("xProd", "NFe/infNFe/det/prod/xProd", 121, 120)},
        {"issuer's name of 61", QByteArray(nfe).replace("<xNome>EMBALAGENS SERRA AZUL LTDA</xNome>", QByteArray("<xNome>" + QByteArray(61, 'E') + "</xNome>")),
         "NFE", longo("xNome", "NFe/infNFe/emit/xNome", 61, 60)},
        {"issuer's name of 60", QByteArray(nfe).replace("<xNome>EMBALAGENS SERRA AZUL LTDA</xNome>", QByteArray("<xNome>" + QByteArray(60, 'E') + "</xNome>")),
         "NFE", {}},
        {"CT-e issuer's name of 61",
         QByteArray(cte).replace("<xNome>TRANSPORTES RIO NEGRO LTDA</xNome>", QByteArray("<xNome>" + QByteArray(61, 'T') + "</xNome>")), "CTE",
         longo("xNome", "CTe/infCte/emit/xNome", 61, 60)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        ASSERT_NE(c.texto, c.especie[0] == 'N' ? nfe : cte) << "the fixture changed";
        EXPECT_EQ(recusa(c.texto, c.especie), c.mensagem);
    }
}

TEST(DocumentoRecebido, TheAccessKeyIsFortyFourDigitsWithItsCheckDigitAndTheOneAskedFor)
{
    const QByteArray nfe = fixture("nfe_tres_itens.xml");
    const QByteArray id = "Id=\"NFe" + kChaveNFe.toLatin1() + "\"";
    const auto comId = [&](const char *outro) { return QByteArray(nfe).replace(id, QByteArray("Id=\"" + QByteArray(outro) + "\"")); };
    const auto invalida = [](const char *mostrado) {
        return QStringLiteral("O XML não foi aceito: a identificação \"%1\" do documento não é \"NFe\" seguido de uma chave de acesso válida "
                              "(44 dígitos com o dígito verificador).")
            .arg(QLatin1String(mostrado));
    };
    const struct
    {
        const char *titulo;
        const char *id;
    } casos[] = {
        {"a path in the key", "NFe../../../../tmp/41260311444777000161550010000045671"},
        {"wrong check digit", "NFe41260311444777000161550010000045671000045671"},
        {"43 digits", "NFe4126031144477700016155001000004567100004567"},
        {"45 digits", "NFe412603114447770001615500100000456710000456700"},
        {"the CT-e prefix", "CTe41260311444777000161550010000045671000045670"},
        {"no prefix", "41260311444777000161550010000045671000045670"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(recusa(comId(c.id), "NFE"), invalida(c.id));
    }
    // The document of another key than the one asked for.
    const QString outra = QStringLiteral("41260311444777000161550010000099991000099995");
    EXPECT_EQ(recusa(nfe, "NFE", outra),
              QStringLiteral("O XML não foi aceito: ele é o documento da chave %1, e não o da chave %2.").arg(kChaveNFe, outra));
    EXPECT_EQ(recusa(nfe, "NFE", kChaveNFe), QString());
    // The CT-e fixture's key, with its last digit changed.
    const QByteArray cte = fixture("cte_toma4_icms20.xml");
    EXPECT_TRUE(recusa(QByteArray(cte).replace("8811000008818\"", "8811000008817\""), "CTE").contains(QStringLiteral("\"CTe\" seguido de")));
}

TEST(DocumentoRecebido, DocumentTypesEntitiesAndInclusionsAreRefusedInPortuguese)
{
    const QByteArray nfe = fixture("nfe_tres_itens.xml");
    const QByteArray declaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    ASSERT_TRUE(nfe.startsWith(declaracao));
    const QByteArray semDeclaracao = nfe.mid(declaracao.size());
    const struct
    {
        const char *titulo;
        QByteArray texto;
        QString mensagem;
    } casos[] = {
        {"a document type with an entity used in a name",
         declaracao + "<!DOCTYPE nfeProc [<!ENTITY nome \"SERRA AZUL\">]>\n" +
             QByteArray(semDeclaracao).replace("<xNome>EMBALAGENS SERRA AZUL LTDA", "<xNome>EMBALAGENS &nome; LTDA"),
         QStringLiteral("O XML não foi aceito: ele traz uma declaração de tipo de documento (DOCTYPE), que documentos fiscais não usam.")},
        {"an undeclared entity", QByteArray(nfe).replace("<xNome>EMBALAGENS SERRA AZUL LTDA", "<xNome>EMBALAGENS &nome; LTDA"),
         QString()},
        {"an inclusion of another file",
         QByteArray(nfe).replace("<total>", "<xi:include xmlns:xi=\"http://www.w3.org/2001/XInclude\" href=\"file:///etc/passwd\" parse=\"text\"/><total>"),
         QStringLiteral("O XML não foi aceito: ele traz uma inclusão de outro arquivo (XInclude) em NFe/infNFe.")},
        {"an inclusion in the envelope, its namespace in capitals",
         QByteArray(nfe).replace("<infProt>", "<infProt><xi:include xmlns:xi=\"HTTP://WWW.W3.ORG/2003/XINCLUDE\" href=\"file:///etc/passwd\"/>"),
         QStringLiteral("O XML não foi aceito: ele traz uma inclusão de outro arquivo (XInclude) em nfeProc/protNFe/infProt.")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        const QString mensagem = recusa(c.texto, "NFE");
        if (c.mensagem.isEmpty()) {
            // Not well-formed: the reader's own refusal, in Portuguese.
            EXPECT_TRUE(mensagem.startsWith(QStringLiteral("O arquivo XML do documento não pode ser lido: "))) << mensagem.toStdString();
        } else {
            EXPECT_EQ(mensagem, c.mensagem);
        }
    }
}

TEST(DocumentoRecebido, TheTextOfALatin1OrUtf16FileIsDecodedByItsEncoding)
{
    const QByteArray nfe = fixture("nfe_tres_itens.xml");
    const QString texto = QString::fromUtf8(nfe).replace(QStringLiteral("EMBALAGENS SERRA AZUL"), QStringLiteral("AÇOUGUE SÃO JOSÉ"));
    ImportacaoXml m;
    m.nEspecie = QStringLiteral("NFE");

    QString latin = texto;
    latin.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"ISO-8859-1\""));
    m.SetXML(latin.toLatin1());
    ASSERT_NO_THROW(m.ExecutaWS(m.nEspecie));
    EXPECT_EQ(m.textoXml(), latin);

    QString utf16 = texto;
    utf16.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"UTF-16\""));
    QStringEncoder codificador(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    m.SetXML(codificador.encode(utf16));
    ASSERT_NO_THROW(m.ExecutaWS(m.nEspecie));
    EXPECT_EQ(m.textoXml(), utf16);

    m.SetXML(texto.toUtf8());
    ASSERT_NO_THROW(m.ExecutaWS(m.nEspecie));
    EXPECT_EQ(m.textoXml(), texto);
}

} // namespace

namespace {

// Real documents of the public corpus (tests/xml_import/fixtures/README.md gives their sources): a processed NF-e
// the national schema accepts, the CT-e 4.00 road "every tag" sample (its technician's hash of 24 characters, 16
// octets), and the NF-e batch of the "every tag" sample (three NFe, the hash of 28 characters).
const char kNFeReal[] = "Unimake__Uninfe__33180702414602000110550010007020011000212025-procNFe.xml";
const char kCTeReal[] = "Unimake__Uninfe__CTe_ModalRodoviario_ComTodasAsTags.xml";
const char kLoteNFeReal[] = "Unimake__Uninfe__NFe_Com_Todas_Tags.xml";
// The hashes the corpus carries: the NF-e sample's (28 characters, 20 octets), the CT-e samples' (24, 16 octets)
// and the IBS/CBS return's (28 characters of the alphabet, 20 octets).
const char kHash28[] = "oBbYbxIbKXRZhoJ2zEzYy458+YU=";
const char kHash24[] = "AAECAwQFBgcICQoLDA0ODw==";
const char kHashDevolucao[] = "1234567890asdfghjkio9999999=";

// The real NF-e with the technician's group its issuer's state asks for, holding `hash`.
QByteArray nfeComResponsavel(const char *hash)
{
    const QByteArray nfe = fixture(kNFeReal);
    EXPECT_TRUE(nfe.contains("</infAdic></infNFe>"));
    const QByteArray grupo = QByteArray("</infAdic><infRespTec><CNPJ>02414602000110</CNPJ><xContato>SUPORTE</xContato><email>suporte@example.com</email>"
                                        "<fone>2133334444</fone><idCSRT>01</idCSRT><hashCSRT>") +
                             QByteArray(hash) + QByteArray("</hashCSRT></infRespTec></infNFe>");
    return QByteArray(nfe).replace(QByteArray("</infAdic></infNFe>"), grupo);
}

// The real CT-e (a bare CTe, its file beginning with a byte-order mark) as a carrier hands it over: inside its
// cteProc.
QByteArray cteProcessado(QByteArray cte)
{
    const qsizetype inicio = cte.indexOf("<CTe ");
    EXPECT_GT(inicio, 0);
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\">") +
           cte.mid(inicio) + QByteArray("</cteProc>");
}

// The real CT-e with its hash replaced by `hash`, inside its cteProc.
QByteArray cteComHash(const char *hash)
{
    const QByteArray cte = cteProcessado(fixture(kCTeReal));
    const QByteArray antes = QByteArray("<hashCSRT>") + QByteArray(kHash24) + QByteArray("</hashCSRT>");
    const QByteArray depois = QByteArray("<hashCSRT>") + QByteArray(hash) + QByteArray("</hashCSRT>");
    EXPECT_TRUE(cte.contains(antes));
    return QByteArray(cte).replace(antes, depois);
}

// Read by hand from the national schemas: hashCSRT is xs:base64Binary of length 20 in both layouts, 20 octets
// (28 characters of Base64, as the CT-e schema says in words), and no text field of 20 characters.
TEST(DecimaisLeiaute, TheTechniciansHashIsABinaryOfTwentyOctets)
{
    for (const char *caminho : {"NFe/infNFe/infRespTec/hashCSRT", "CTe/infCte/infRespTec/hashCSRT"}) {
        SCOPED_TRACE(caminho);
        const internal::CampoBinario *campo = internal::binarioDoCampo(QString::fromLatin1(caminho));
        ASSERT_NE(campo, nullptr);
        EXPECT_TRUE(campo->base64);
        EXPECT_EQ(campo->minimo, 20);
        EXPECT_EQ(campo->maximo, 20);
        EXPECT_EQ(internal::maximoDoCampo(QString::fromLatin1(caminho)), 0);
    }
    EXPECT_EQ(internal::binarioDoCampo(QStringLiteral("NFe/infNFe/infRespTec/idCSRT")), nullptr);
    EXPECT_EQ(internal::binarioDoCampo(QStringLiteral("NFe/infNFe/emit/xNome")), nullptr);
}

// Octets of a Base64 text: three for every four characters, less one for each "=" of its padding; blanks between
// its characters do not count. Hex: one for every two digits.
TEST(DecimaisLeiaute, ABinaryTextIsCountedInOctets)
{
    const struct
    {
        const char *texto;
        bool base64;
        int octetos; // -1: not of the encoding
    } casos[] = {
        {kHash28, true, 20},
        {kHash24, true, 16},
        {kHashDevolucao, true, 20},
        {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYX", true, 24},
        {"AAECAwQFBgcICQoLDA0ODxAREhM=", true, 20},
        {"AAECAwQFBgcICQoLDA0ODxAREg==", true, 19},
        {"oBbY bxIb KXRZ hoJ2\nzEzY y458 +YU=", true, 20},
        {" oBbYbxIbKXRZhoJ2zEzYy458+YU= ", true, 20},
        {"", true, 0},
        {"oBbYbxIbKXRZhoJ2zEzYy458+YU", true, -1},  // 27 characters
        {"oBbYbxIbKXRZhoJ2zEzYy458+Y==", true, 19}, // two of padding
        {"oBbYbxIbKXRZhoJ2zEzYy45=+YU=", true, -1}, // padding inside
        {"oBbYbxIbKXRZhoJ2zEzYy458+Y=a", true, -1},
        {"oBbYbxIbKXRZhoJ2zEzYy458-YU=", true, -1}, // the URL alphabet is not the layout's
        {"A===", true, -1},
        {"0a1B", false, 2},
        {"0a1", false, -1},
        {"0g", false, -1},
        {"", false, 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(internal::octetosBinario(QString::fromLatin1(c.texto), c.base64), c.octetos) << c.texto << (c.base64 ? " (Base64)" : " (hex)");
}

// The layout check on real documents: a technician's hash of 28 characters (20 octets) is taken in both layouts;
// of 24 (16 octets), 32 (24 octets) or not Base64 the document is refused naming the field and the octets the
// layout asks for.
TEST(DocumentoRecebido, TheTechniciansHashIsTakenByItsOctetsNotByItsCharacters)
{
    const auto octetos = [](const char *raiz, int tem, int caracteres) {
        return QStringLiteral("O XML não foi aceito: o campo hashCSRT (%1/infRespTec/hashCSRT) tem %2 octetos (%3 caracteres), e o leiaute pede 20 "
                              "octetos em Base64 (28 caracteres).")
            .arg(QLatin1String(raiz))
            .arg(tem)
            .arg(caracteres);
    };
    const struct
    {
        const char *titulo;
        QByteArray texto;
        const char *especie;
        QString mensagem; // empty: accepted
    } casos[] = {
        {"NF-e, 28 characters", nfeComResponsavel(kHash28), "NFE", {}},
        {"NF-e, 28 characters of another document", nfeComResponsavel(kHashDevolucao), "NFE", {}},
        {"NF-e, 28 characters broken in lines", nfeComResponsavel("oBbYbxIbKXRZhoJ2\n  zEzYy458+YU="), "NFE", {}},
        {"NF-e, 24 characters", nfeComResponsavel(kHash24), "NFE", octetos("NFe/infNFe", 16, 24)},
        {"NF-e, 32 characters", nfeComResponsavel("AAECAwQFBgcICQoLDA0ODxAREhMUFRYX"), "NFE", octetos("NFe/infNFe", 24, 32)},
        {"NF-e, 28 characters not Base64", nfeComResponsavel("oBbYbxIbKXRZhoJ2zEzYy458+YU!"), "NFE",
         QStringLiteral("O XML não foi aceito: o campo hashCSRT (NFe/infNFe/infRespTec/hashCSRT) tem o valor \"oBbYbxIbKXRZhoJ2zEzYy458+YU!\", que "
                        "não é Base64, e o leiaute pede 20 octetos em Base64 (28 caracteres).")},
        {"CT-e, 28 characters", cteComHash(kHash28), "CTE", {}},
        {"CT-e as the corpus has it, 24 characters", cteProcessado(fixture(kCTeReal)), "CTE", octetos("CTe/infCte", 16, 24)},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(recusa(c.texto, c.especie), c.mensagem);
    }
}

// A processed document holds one document: an nfeProc of two NFe (the real one's NFe twice), or of none, and a
// cteProc of two CTe are refused naming what was found, never read as their first; a batch of three NFe (the
// real "every tag" sample) is no processed document.
TEST(DocumentoRecebido, AProcessedDocumentHoldsExactlyOneDocument)
{
    const QByteArray nfe = fixture(kNFeReal);
    const qsizetype inicio = nfe.indexOf("<NFe ");
    const qsizetype fim = nfe.indexOf("</NFe>") + qsizetype(sizeof "</NFe>" - 1);
    ASSERT_GT(inicio, 0);
    ASSERT_GT(fim, inicio);
    const QByteArray uma = nfe.mid(inicio, fim - inicio);
    const QByteArray cte = fixture("cte400_frete_sem_nfe.xml");
    const qsizetype inicioCte = cte.indexOf("<CTe>");
    const qsizetype fimCte = cte.indexOf("</CTe>") + qsizetype(sizeof "</CTe>" - 1);
    ASSERT_GT(inicioCte, 0);
    ASSERT_GT(fimCte, inicioCte);
    const QByteArray umCte = cte.mid(inicioCte, fimCte - inicioCte);
    const struct
    {
        const char *titulo;
        QByteArray texto;
        const char *especie;
        QString mensagem;
    } casos[] = {
        {"the real nfeProc", nfe, "NFE", {}},
        {"two NFe", QByteArray(nfe).insert(fim, uma), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o nfeProc traz 2 documentos NFe, e um documento processado traz exatamente um.")},
        {"three NFe", QByteArray(nfe).insert(fim, uma + uma), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o nfeProc traz 3 documentos NFe, e um documento processado traz exatamente um.")},
        {"no NFe", QByteArray(nfe).remove(inicio, fim - inicio), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o nfeProc não traz nenhum documento NFe, e um documento processado traz "
                        "exatamente um.")},
        {"two CTe", QByteArray(cte).insert(fimCte, umCte), "CTE",
         QStringLiteral("O XML não é um documento cteProc (CT-e 3.00 ou 4.00): o cteProc traz 2 documentos CTe, e um documento processado traz "
                        "exatamente um.")},
        {"a batch of three NFe", fixture(kLoteNFeReal), "NFE",
         QStringLiteral("O XML não é um documento nfeProc (NF-e 4.00): o elemento raiz é \"enviNFe\" no espaço de nomes "
                        "\"http://www.portalfiscal.inf.br/nfe\".")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        EXPECT_EQ(recusa(c.texto, c.especie), c.mensagem);
    }
}

// What the XML reader says in English never reaches the clerk: a real document broken as files get broken is
// refused in Portuguese, with the element and the line where the reading stopped.
TEST(DocumentoRecebido, AnUnreadableFileIsRefusedInPortugueseWithTheElementAndLine)
{
    const QByteArray cte = fixture(kCTeReal);
    const auto trocado = [&](const char *de, const char *para) {
        EXPECT_TRUE(cte.contains(de)) << de;
        return QByteArray(cte).replace(de, para);
    };
    const QString lido = QStringLiteral("O arquivo XML do documento não pode ser lido: ");
    const struct
    {
        const char *titulo;
        QByteArray texto;
        QString inicio; // what the message begins with (the column follows)
    } casos[] = {
        {"an end tag of another name", trocado("<natOp>natOp1</natOp>", "<natOp>natOp1</natOpx>"),
         lido + QStringLiteral("a marca de fim de um elemento não é a do elemento aberto, no elemento natOp (linha 8, coluna ")},
        {"a lone \"<\" in a text", trocado("<xContato>xContato1</xContato>", "<xContato>x < 1</xContato>"),
         lido + QStringLiteral("há um \"<\" que não abre um elemento (um \"<\" solto no texto?), no elemento xContato (linha 785, coluna ")},
        {"a lone \"&\" in a text", trocado("<xContato>xContato1</xContato>", "<xContato>A & B</xContato>"),
         lido + QStringLiteral("há uma referência a entidade mal formada (um \"&\" solto no texto?), no elemento xContato (linha 785, coluna ")},
        {"an attribute twice", trocado("<infCte versao=\"4.00\"", "<infCte versao=\"4.00\" versao=\"4.00\""),
         lido + QStringLiteral("um atributo está repetido ou mal formado, no elemento infCte (linha 3, coluna ")},
        // Cut where the technician's group begins: the file ends inside infCte.
        {"cut short", cte.left(cte.indexOf("<infRespTec>")),
         lido + QStringLiteral("o arquivo termina antes de fechar seus elementos, no elemento infCte (linha 783, coluna ")},
        {"not XML", QByteArray("isto não é XML"), lido + QStringLiteral("o arquivo não começa por um elemento (linha 1, coluna ")},
        {"empty", QByteArray(), lido + QStringLiteral("o arquivo está vazio ou não começa por um elemento")},
    };
    // The reader's own words for these (libxml2).
    const char *ingles[] = {"mismatch", "Premature", "expected", "not found", "Opening", "StartTag", "EntityRef", "AttValue", "mandates",
                            "Document is empty", "Extra content", "line ", "error"};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.titulo);
        const QString mensagem = recusa(c.texto, "CTE");
        EXPECT_TRUE(mensagem.startsWith(c.inicio)) << mensagem.toStdString();
        EXPECT_TRUE(mensagem.endsWith(QLatin1Char('.'))) << mensagem.toStdString();
        for (const char *palavra : ingles)
            EXPECT_FALSE(mensagem.contains(QLatin1String(palavra), Qt::CaseInsensitive)) << mensagem.toStdString();
    }
}

// The XML layer's own errors met while a document is read or saved, in the clerk's words.
TEST(DocumentoRecebido, TheXmlLayersErrorsAreSaidInPortuguese)
{
    EXPECT_EQ(mensagemErroXml(xml::EXMLDocError::nodeNotFound(QStringLiteral("infNFe"))), QStringLiteral("o XML do documento não traz o elemento infNFe"));
    EXPECT_EQ(mensagemErroXml(xml::EXMLDocError::notSingleText(QStringLiteral("xProd"))),
              QStringLiteral("o elemento xProd do XML do documento traz elementos onde a importação lê um texto"));
    EXPECT_EQ(mensagemErroXml(xml::EIntfCastError()), QStringLiteral("o XML do documento não tem a forma que a importação lê"));
    EXPECT_EQ(mensagemErroXml(xml::EListError(3)), QStringLiteral("o XML do documento não traz um item de uma lista que a importação lê"));
}

} // namespace
