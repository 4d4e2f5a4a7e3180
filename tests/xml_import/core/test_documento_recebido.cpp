#include "xml_import/core/DecimaisLeiaute.h"
#include "xml_import/core/ImportacaoXml.h"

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
