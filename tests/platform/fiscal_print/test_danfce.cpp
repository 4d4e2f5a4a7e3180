// The DANFCE on its 80 mm roll as its reader sees it: text, pages, the QR code decoded from the page.

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal_print/Danfce.h"
#include "platform/fiscal_print/Instalacao.h"
#include "tests/support/NotaDeTeste.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/Files.h"
#include "tests/support/WindowCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscalprint;
using korva::test::NotaDeTeste;
using korva::test::PdfExterno;

namespace {

// Prints a small counter sale as a DANFCE and checks the result from the PDF itself. nfceDeBalcao
// builds the base NFC-e, a test changes its own copy, exporta sends the XML through the NFC-e
// component into a temporary file, and PdfExterno reads pages, text and QR code back from the
// bytes. The refusal test calls renderizaDanfce directly, because it looks at the exception and
// not at a page, and the payment names are checked on formaPagamento alone.
const QString kChaveNfce = QStringLiteral("35260112345678000190650010000000579000000573");
// The same text goes into the note and is expected back from the decoder, so a separator or digit
// changed on the way to the page fails the comparison. The 107.40 inside it repeats the note's
// total.
const QString kQrCode = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + kChaveNfce +
                        QStringLiteral("|2|2|15|107.40|6B4A31634D6F3D|1|3F1A9C");
const QString kUrlChave = QStringLiteral("www.homologacao.nfce.fazenda.sp.gov.br/consulta");

// A counter sale: 1,500 kg x 39,90 = 59,85; 2 kg x 18,50 = 37,00; 1 x 10,55; total 107,40, paid 50,00 cash and
// 60,00 by PIX, change 2,60.
NotaDeTeste nfceDeBalcao()
{
    NotaDeTeste n;
    // The key has to agree with the fields below: it starts with state 35 (SP) and carries model
    // 65, series 001 and number 000000057. The servers table test also depends on that state.
    n.chave = kChaveNfce;
    n.mod = QStringLiteral("65");
    n.nNF = QStringLiteral("57");
    // 2 is homologation in the XML, which is why the contingency test expects SEM VALOR FISCAL.
    // The authorised test sets 1 and expects the words to be absent.
    n.tpAmb = QStringLiteral("2");
    // With no document for the recipient the page must say CONSUMIDOR NÃO IDENTIFICADO.
    n.destDocumento.clear();
    // Quantities and values are written as in the XML, with a point and their own decimals; the
    // page shows them in Brazilian form, so 1.5000 is looked for as 1,500 and 39.90 as 39,90.
    n.itens = {{QStringLiteral("2001"), QStringLiteral("ALCATRA BOVINA KG"), QStringLiteral("02013000"), QStringLiteral("5102"),
                QStringLiteral("KG"), QStringLiteral("1.5000"), QStringLiteral("39.90"), QStringLiteral("59.85")},
               {QStringLiteral("2002"), QStringLiteral("LINGUICA TOSCANA KG"), QStringLiteral("16010000"), QStringLiteral("5102"),
                QStringLiteral("KG"), QStringLiteral("2.0000"), QStringLiteral("18.50"), QStringLiteral("37.00")},
               {QStringLiteral("2003"), QStringLiteral("CARVAO VEGETAL 3KG"), QStringLiteral("44029000"), QStringLiteral("5102"),
                QStringLiteral("UN"), QStringLiteral("1.0000"), QStringLiteral("10.55"), QStringLiteral("10.55")}};
    n.vProd = QStringLiteral("107.40");
    n.vNF = QStringLiteral("107.40");
    n.vTotTrib = QStringLiteral("21.48");
    // Each entry is the payment code and the amount with a bar between them; formaPagamento names
    // 01 Dinheiro and 17 PIX. 50.00 + 60.00 - 107.40 leaves the 2.60 of vTroco.
    n.pagamentos = {QStringLiteral("01|50.00"), QStringLiteral("17|60.00")};
    n.vTroco = QStringLiteral("2.60");
    n.qrCode = kQrCode;
    n.urlChave = kUrlChave;
    n.infCpl = QStringLiteral("Obrigado pela preferencia. Volte sempre!");
    return n;
}

class DanfceTest : public korva::test::TesteDocumentoImpresso
{
protected:
    // A table of servers is needed only when the note has no urlChave of its own; the other tests
    // leave it null. The file is read before the return because the temporary directory is deleted
    // with everything in it when pasta goes out of scope.
    static QByteArray exporta(const NotaDeTeste &nota, std::shared_ptr<const fiscal::ServidoresSefaz> servidores = nullptr)
    {
        QTemporaryDir pasta;
        fiscal::TspdNFCe nfce;
        // This number is not the note's tpAmb: in the servers table below, 1 marks the
        // homologation rows and 0 the production one. It stays 1 even for the authorised sale,
        // whose tpAmb is 1 for production.
        nfce.Ambiente = 1;
        nfce.Servidores = std::move(servidores);
        const QString arquivo = pasta.filePath(QStringLiteral("danfce.pdf"));
        nfce.ExportarDanfce(QStringLiteral("1"), QString::fromUtf8(nota.xml()), QStringLiteral("Danfce/retrato.rtm"), 1, arquivo);
        return korva::test::readFile(arquivo);
    }
};

} // namespace

// Issued off-line and not yet authorised: the consumer's copy and the establishment's, each with the QR code.
TEST_F(DanfceTest, EmContingenciaDuasViasComQrCodeEConsulta)
{
    NotaDeTeste nota = nfceDeBalcao();
    // 9 is the off-line contingency of the NFC-e. Together with the missing protocol it leads to
    // the two copies and to the words Pendente de autorização.
    nota.tpEmis = QStringLiteral("9");
    nota.protocolo = false;
    nota.dhCont = QStringLiteral("2026-01-15T10:00:00-03:00");
    nota.xJust = QStringLiteral("Sem conexao com a Sefaz autorizadora");
    const PdfExterno pdf(exporta(nota));
    ASSERT_EQ(pdf.paginas(), 2);
    // Only the width is fixed by the roll, so the height is left unchecked.
    EXPECT_NEAR(pdf.tamanhoMm().width(), 80, 0.5);
    const QStringList vias = {QStringLiteral("Via Consumidor"), QStringLiteral("Via Estabelecimento")};
    for (int p = 1; p <= 2; ++p) {
        // Comparing the whole list also proves that the QR code is the one symbol on the page.
        EXPECT_EQ(pdf.simbolos(p, 300), QStringList{QStringLiteral("QR-Code:") + kQrCode}) << p;
        const QString texto = pdf.texto(p);
        const QStringList esperados = {
            QStringLiteral("FRIGORIFICO BOM BOI LTDA"), QStringLiteral("12.345.678/0001-90"),
            QStringLiteral("DANFE NFC-e - Documento Auxiliar"), QStringLiteral("da Nota Fiscal de Consumidor Eletrônica"),
            QStringLiteral("EMITIDA EM CONTINGÊNCIA"), QStringLiteral("Pendente de autorização"), QStringLiteral("SEM VALOR FISCAL"),
            vias[p - 1],
            // items: code, description, quantity, unit, unit value, value
            QStringLiteral("2001 ALCATRA BOVINA KG"), QStringLiteral("1,500"), QStringLiteral("39,90"), QStringLiteral("59,85"),
            QStringLiteral("2002 LINGUICA TOSCANA KG"), QStringLiteral("2,000"), QStringLiteral("18,50"), QStringLiteral("37,00"),
            QStringLiteral("2003 CARVAO VEGETAL 3KG"), QStringLiteral("1,000"), QStringLiteral("10,55"),
            // totals, payments, change
            QStringLiteral("Qtd. total de itens"), QStringLiteral("107,40"), QStringLiteral("Dinheiro"), QStringLiteral("50,00"),
            QStringLiteral("PIX"), QStringLiteral("60,00"), QStringLiteral("Troco R$"), QStringLiteral("2,60"),
            // consultation, key, consumer, identification, taxes, message
            QStringLiteral("Consulte pela Chave de Acesso em"), kUrlChave,
            QStringLiteral("3526 0112 3456 7800 0190 6500 1000 0000 5790 0000 0573"), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"),
            QStringLiteral("NFC-e nº 000000057 Série 001 15/01/2026 10:30:00"), QStringLiteral("21,48"),
            QStringLiteral("Obrigado pela preferencia. Volte sempre!")};
        for (const QString &t : esperados)
            EXPECT_TRUE(texto.contains(t)) << p << ": " << t.toStdString();
        // Pages count from 1 and vias from 0: page 1 must carry vias[0] and not vias[1], page 2
        // the reverse.
        EXPECT_FALSE(texto.contains(vias[2 - p])) << p;
        EXPECT_FALSE(texto.contains(QStringLiteral("Protocolo de autorização"))) << p;
    }
    korva::test::keepShotFile(pdf.png(1, 150), QStringLiteral("danfce-contingencia.png"));
}

TEST_F(DanfceTest, AutorizadaComConsumidorIdentificadoUmaVia)
{
    // The emission type and the protocol keep the values NotaDeTeste gives them, so this is a
    // normal authorised note and a single copy is expected.
    NotaDeTeste nota = nfceDeBalcao();
    nota.tpAmb = QStringLiteral("1");
    // Eleven digits make it a CPF, printed with its punctuation and label before the name.
    nota.destDocumento = QStringLiteral("12345678909");
    nota.destNome = QStringLiteral("JOSE DA SILVA");
    const PdfExterno pdf(exporta(nota));
    ASSERT_EQ(pdf.paginas(), 1);
    EXPECT_EQ(pdf.simbolos(1, 300), QStringList{QStringLiteral("QR-Code:") + kQrCode});
    const QString texto = pdf.texto(1);
    for (const QString &t : {QStringLiteral("CONSUMIDOR - CPF 123.456.789-09 JOSE DA SILVA"),
                             QStringLiteral("Protocolo de autorização: 135260000012345"),
                             QStringLiteral("Data de autorização: 15/01/2026 10:31:05")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    for (const QString &t : {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("CONTINGÊNCIA"), QStringLiteral("Via Consumidor")})
        EXPECT_FALSE(texto.contains(t)) << t.toStdString();
}

// Without urlChave in the XML the address comes from the kit's servers table, for the key's state and the
// component's environment.
TEST_F(DanfceTest, EnderecoDeConsultaDaTabelaDeServidores)
{
    NotaDeTeste nota = nfceDeBalcao();
    // The table is consulted only for want of this address; left filled, it would be printed and
    // the table's row would not show.
    nota.urlChave.clear();
    // The first row has the right state but environment 0, the second the right environment but
    // state RS, and the third matches both. A search that ignored either field would stop at an
    // earlier row and print the wrong address.
    auto servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(std::vector<fiscal::ServidorSefaz>{
        {QStringLiteral("NFCe"), QStringLiteral("UrlConsultaChave"), QStringLiteral("SP"), 0, QStringLiteral("moNormal"),
         QStringLiteral("www.nfce.fazenda.sp.gov.br/consulta")},
        {QStringLiteral("NFCe"), QStringLiteral("UrlConsultaChave"), QStringLiteral("RS"), 1, QStringLiteral("moNormal"),
         QStringLiteral("www.sefaz.rs.gov.br/nfce/consulta")},
        {QStringLiteral("NFCe"), QStringLiteral("UrlConsultaChave"), QStringLiteral("SP"), 1, QStringLiteral("moNormal"),
         QStringLiteral("www.homologacao.nfce.fazenda.sp.gov.br/consulta-tabela")}});
    const QString texto = PdfExterno(exporta(nota, servidores)).texto(1);
    EXPECT_TRUE(texto.contains(QStringLiteral("www.homologacao.nfce.fazenda.sp.gov.br/consulta-tabela")));
    EXPECT_FALSE(texto.contains(QStringLiteral("www.nfce.fazenda.sp.gov.br/consulta")));
    EXPECT_FALSE(texto.contains(QStringLiteral("rs.gov.br")));
}

TEST_F(DanfceTest, SemQrCodeOuComNotaModelo55Recusa)
{
    NotaDeTeste semQr = nfceDeBalcao();
    semQr.qrCode.clear();
    NotaDeTeste nfe = korva::test::notaDeTresItens();
    // The QR code is supplied so that model 55 is the only ground for refusing this note.
    nfe.qrCode = kQrCode;
    struct Caso
    {
        const char *nome;
        QByteArray xml;
        QString mensagem;
    };
    const Caso casos[] = {
        {"sem QR Code", semQr.xml(), QStringLiteral("A NFC-e 57 não traz o QR Code de consulta (infNFeSupl): o DANFCE não pode ser impresso.")},
        {"NF-e", nfe.xml(), QStringLiteral("A nota 1234 é uma NF-e (modelo 55): o documento dela é o DANFE.")},
    };
    for (const Caso &c : casos) {
        try {
            // The call must throw. Returning normally reaches ADD_FAILURE, and an exception of
            // another type is not caught here and fails the test too.
            renderizaDanfce(c.xml, {});
            ADD_FAILURE() << c.nome << ": gerou o DANFCE";
        } catch (const fiscal::DocumentoAuxiliarError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.mensagem) << c.nome;
        }
    }
}

TEST(DanfceDados, FormasDePagamento)
{
    // The last pair is a code without a name, which comes back as it was given instead of as
    // Outros or an empty text.
    const std::pair<const char *, const char *> casos[] = {
        {"01", "Dinheiro"}, {"03", "Cartão de Crédito"}, {"04", "Cartão de Débito"}, {"17", "PIX"}, {"99", "Outros"}, {"42", "42"}};
    for (const auto &[codigo, nome] : casos)
        EXPECT_EQ(formaPagamento(QString::fromLatin1(codigo)), QString::fromUtf8(nome)) << codigo;
}
