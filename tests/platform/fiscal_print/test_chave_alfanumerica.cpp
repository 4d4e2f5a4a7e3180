// The printed documents of an issuer whose CNPJ holds letters: the key's Code 128 (the letters in subset B, the
// digit runs in subset C) decoded from the rendered page, the key in groups of four and the CNPJ with its mask in
// the PDF's text; the same documents of an issuer of digits as before.

#include "platform/fiscal_print/Dacte.h"
#include "platform/fiscal_print/Damdfe.h"
#include "platform/fiscal_print/Danfe.h"
#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/NotaImpressa.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/platform/fiscal_print/TransporteFixtures.h"
#include "tests/support/NotaDeTeste.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscalprint;

namespace {

// The transport fixtures' carrier 08765432000155 turned into 9XK2MPQR000102 (check digits 0 and 2 with each
// letter worth its code minus 48), with the keys' check digits worked out again the same way.
QByteArray comEmitenteAlfanumerico(QByteArray xml)
{
    xml.replace("08765432000155", "9XK2MPQR000102");
    xml.replace("4126039XK2MPQR000102570010000012341100001239", "4126039XK2MPQR000102570010000012341100001231");
    xml.replace("4126039XK2MPQR000102580010000004571100004577", "4126039XK2MPQR000102580010000004571100004570");
    return xml;
}

TEST(ChaveAlfanumerica, KeyInGroupsAndCnpjWithItsMask)
{
    const struct
    {
        QString entrada, grupos;
    } chaves[] = {
        {QStringLiteral("4126039XK2MPQR000102570010000012341100001231"), QStringLiteral("4126 039X K2MP QR00 0102 5700 1000 0012 3411 0000 1231")},
        {QStringLiteral("41260308765432000155570010000012341100001239"), QStringLiteral("4126 0308 7654 3200 0155 5700 1000 0012 3411 0000 1239")},
        // Letters outside the CNPJ or in lower case: not a key, shown as it came.
        {QStringLiteral("4126039XK2MPQR000102570010000012341100001A31"), QStringLiteral("4126039XK2MPQR000102570010000012341100001A31")},
        {QStringLiteral("4126039xk2mpqr000102570010000012341100001231"), QStringLiteral("4126039xk2mpqr000102570010000012341100001231")},
    };
    for (const auto &c : chaves)
        EXPECT_EQ(chaveEmGrupos(c.entrada), c.grupos) << c.entrada.toStdString();
    const struct
    {
        QString documento, impresso;
    } documentos[] = {
        {QStringLiteral("12ABC34501DE35"), QStringLiteral("12.ABC.345/01DE-35")},
        {QStringLiteral("9XK2MPQR000102"), QStringLiteral("9X.K2M.PQR/0001-02")},
        {QStringLiteral("08765432000155"), QStringLiteral("08.765.432/0001-55")},
        {QStringLiteral("12345678909"), QStringLiteral("123.456.789-09")},
        {QStringLiteral("12ABC34501DE3A"), QStringLiteral("12ABC34501DE3A")}, // letters never in the check digits
    };
    for (const auto &d : documentos)
        EXPECT_EQ(documentoBr(d.documento), d.impresso) << d.documento.toStdString();
}

// The data of an FS-DA DANFE: state, issue form, the issuer's CNPJ or CPF in 14, the total in cents in 14, ICMS and
// ST highlighted or not, the day and the modulo-11 digit with each character worth its code minus 48. By hand:
// "35512345678000190000000001607951215" weighs 434, remainder 5, digit 6; "35512ABC34501DE35000000001607951215"
// weighs 917 (A 17, B 18, C 19, D 20, E 21), remainder 4, digit 7; the CPF's 11 digits get three zeros before them.
TEST(ChaveAlfanumerica, ContingencyDataKeepTheCnpjsLetters)
{
    const struct
    {
        const char *emitente, *icms, *st, *dados;
    } casos[] = {
        {"12345678000190", "288.00", "0.00", "355123456780001900000000016079512156"},
        {"12ABC34501DE35", "288.00", "0.00", "35512ABC34501DE350000000016079512157"},
        {"12ABC34501DE35", "0.00", "10.00", "35512ABC34501DE350000000016079521156"},
        {"12345678909", "288.00", "0.00", "355000123456789090000000016079512156"},
    };
    for (const auto &c : casos) {
        NotaImpressa nota;
        nota.cUF = QStringLiteral("35");
        nota.tpEmis = QStringLiteral("5");
        nota.emitDocumento = QString::fromLatin1(c.emitente);
        nota.vNF = QStringLiteral("1607.95");
        nota.vICMS = QString::fromLatin1(c.icms);
        nota.vST = QString::fromLatin1(c.st);
        nota.dhEmi = QStringLiteral("2026-01-15T09:30:00-03:00");
        EXPECT_EQ(dadosNFeContingencia(nota), QString::fromLatin1(c.dados)) << c.emitente << ' ' << c.icms;
    }
}

class ChaveAlfanumericaImpressa : public test::TesteDocumentoImpresso
{
protected:
    // The symbols zbar reads on the first page, and the PDF's text.
    static std::pair<QStringList, QString> leitura(const QByteArray &pdf)
    {
        const test::PdfExterno lido(pdf);
        return {lido.simbolos(1, 300), lido.texto()};
    }
};

TEST_F(ChaveAlfanumericaImpressa, DanfeDacteAndDamdfeCarryTheKeyInTheirBarCode)
{
    test::NotaDeTeste alfanumerica = test::notaDeTresItens();
    alfanumerica.chave = QStringLiteral("35260112ABC34501DE35550010000012341000012343");
    alfanumerica.destDocumento = QStringLiteral("9XK2MPQR000102");
    QByteArray danfeAlfanumerica = alfanumerica.xml();
    danfeAlfanumerica.replace("<emit><CNPJ>12345678000190</CNPJ>", "<emit><CNPJ>12ABC34501DE35</CNPJ>");
    const struct
    {
        const char *documento;
        std::function<QByteArray()> gera;
        QString chave, grupos;
        QStringList cnpjs; // as printed
    } casos[] = {
        {"DANFE, digits", [] { return renderizaDanfe(test::notaDeTresItens().xml(), {}); },
         QStringLiteral("35260112345678000190550010000012341000012346"), QStringLiteral("3526 0112 3456 7800 0190 5500 1000 0012 3410 0001 2346"),
         {QStringLiteral("12.345.678/0001-90"), QStringLiteral("98.765.432/0001-10")}},
        {"DANFE, letters", [&] { return renderizaDanfe(danfeAlfanumerica, {}); }, alfanumerica.chave,
         QStringLiteral("3526 0112 ABC3 4501 DE35 5500 1000 0012 3410 0001 2343"),
         {QStringLiteral("12.ABC.345/01DE-35"), QStringLiteral("9X.K2M.PQR/0001-02")}},
        {"DACTE, digits", [] { return geraDacte(test::cteProc(), {}); }, test::ChaveCte,
         QStringLiteral("4126 0308 7654 3200 0155 5700 1000 0012 3411 0000 1239"), {QStringLiteral("08.765.432/0001-55")}},
        {"DACTE, letters", [] { return geraDacte(comEmitenteAlfanumerico(test::cteProc()), {}); },
         QStringLiteral("4126039XK2MPQR000102570010000012341100001231"), QStringLiteral("4126 039X K2MP QR00 0102 5700 1000 0012 3411 0000 1231"),
         {QStringLiteral("9X.K2M.PQR/0001-02")}},
        {"DAMDFE, digits", [] { return geraDamdfe(test::mdfeProc(), {}); }, test::ChaveMdfe,
         QStringLiteral("4126 0308 7654 3200 0155 5800 1000 0004 5711 0000 4577"), {QStringLiteral("08.765.432/0001-55")}},
        {"DAMDFE, letters", [] { return geraDamdfe(comEmitenteAlfanumerico(test::mdfeProc()), {}); },
         QStringLiteral("4126039XK2MPQR000102580010000004571100004570"), QStringLiteral("4126 039X K2MP QR00 0102 5800 1000 0004 5711 0000 4570"),
         {QStringLiteral("9X.K2M.PQR/0001-02")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        const auto [simbolos, texto] = leitura(c.gera());
        EXPECT_TRUE(simbolos.contains(QStringLiteral("CODE-128:") + c.chave)) << simbolos.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(texto.contains(c.grupos)) << texto.toStdString();
        for (const QString &cnpj : c.cnpjs)
            EXPECT_TRUE(texto.contains(cnpj)) << cnpj.toStdString();
    }
}

} // namespace
