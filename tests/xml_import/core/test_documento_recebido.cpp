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
