// The DANFE as its reader sees it: the PDF's text, its pages and the bar codes decoded from the pages rendered to
// pictures; the items over the pages as the layout's sizes give them.

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal_print/Danfe.h"
#include "platform/fiscal_print/Instalacao.h"
#include "tests/support/NotaDeTeste.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/standins/kit/KitClient.h"
#include "tests/support/Files.h"
#include "tests/support/WindowCheck.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscalprint;
using korva::test::NotaDeTeste;
using korva::test::PdfExterno;

namespace {

const QString kChaveEmGrupos = QStringLiteral("3526 0112 3456 7800 0190 5500 1000 0012 3410 0001 2346");

class DanfeTest : public korva::test::TesteDocumentoImpresso
{
protected:
    // The DANFE as the NF-e component exports it to a file.
    static QByteArray exporta(const NotaDeTeste &nota, const QString &pastaXml = QString())
    {
        // The directory and the PDF in it vanish when this goes out of scope, so the bytes are
        // read before returning.
        QTemporaryDir pasta;
        fiscal::TspdNFe nfe;
        // The cancellation test puts its event file in this folder; the other tests leave it
        // empty, since their notes have no event to be found.
        nfe.DiretorioXml = pastaXml;
        const QString arquivo = pasta.filePath(QStringLiteral("danfe.pdf"));
        nfe.ExportarDanfe(QStringLiteral("1"), QString::fromUtf8(nota.xml()), QStringLiteral("Danfe/retrato.rtm"), 1, arquivo);
        return korva::test::readFile(arquivo);
    }
};

// The item codes (P0001...) on each page's text, in order.
std::vector<QStringList> codigosPorPagina(const PdfExterno &pdf, int paginas)
{
    std::vector<QStringList> out;
    // The word boundaries keep the pattern to a P with exactly four digits, so longer codes or
    // words beginning with P do not count. Static, it is compiled once for all calls.
    static const QRegularExpression codigo(QStringLiteral("\\bP\\d{4}\\b"));
    for (int p = 1; p <= paginas; ++p) {
        QStringList codigos;
        for (auto it = codigo.globalMatch(pdf.texto(p)); it.hasNext();)
            codigos << it.next().captured(0);
        // A page without items still adds an empty list, so page p is always at index p - 1.
        out.push_back(codigos);
    }
    return out;
}

// Both ends are included and the number is padded to four digits: faixa(1, 3) gives P0001, P0002,
// P0003. With de greater than ate the list is empty.
QStringList faixa(int de, int ate)
{
    QStringList out;
    for (int i = de; i <= ate; ++i)
        out << QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'));
    return out;
}

} // namespace

TEST_F(DanfeTest, TresItensComTodosOsBlocos)
{
    const PdfExterno pdf(exporta(korva::test::notaDeTresItens()));
    ASSERT_EQ(pdf.paginas(), 1);
    EXPECT_NEAR(pdf.tamanhoMm().width(), 210, 0.5);
    EXPECT_NEAR(pdf.tamanhoMm().height(), 297, 0.5);
    const QStringList simbolos = pdf.simbolos(1);
    // The whole list is compared, so a second bar code, such as the one FS-DA adds, would fail
    // here.
    EXPECT_EQ(simbolos, QStringList{QStringLiteral("CODE-128:35260112345678000190550010000012341000012346")});

    const QString texto = pdf.texto(1);
    // The values belong together: 12,50 x 59,90 + 8,00 x 39,90 + 20,00 x 24,50 = 1.557,95; with
    // 50,00 of freight it is 1.607,95, which the instalments 803,97 and 803,98 add up to; the ICMS
    // is 12% of 1.557,95, or 186,95. Each text is sought anywhere on the page, so its position is
    // not checked.
    const QStringList esperados = {
        // stub, issuer, DANFE box, key, nature, protocol
        QStringLiteral("RECEBEMOS DE FRIGORIFICO BOM BOI LTDA"), QStringLiteral("DATA DE RECEBIMENTO"), QStringLiteral("FRIGORIFICO BOM BOI LTDA"),
        QStringLiteral("RODOVIA SP 330, KM 12"), QStringLiteral("CAMPINAS - SP"), QStringLiteral("DANFE"), QStringLiteral("Nº 000.001.234"),
        QStringLiteral("SÉRIE 001"), QStringLiteral("FOLHA 1/1"), kChaveEmGrupos, QStringLiteral("VENDA DE PRODUCAO DO ESTABELECIMENTO"),
        QStringLiteral("135260000012345 - 15/01/2026 10:31:05"), QStringLiteral("12.345.678/0001-90"), QStringLiteral("123456789012"),
        // recipient
        QStringLiteral("MERCADO CENTRAL DE CARNES SA"), QStringLiteral("98.765.432/0001-10"), QStringLiteral("AVENIDA DOS ABATEDOUROS, 900"),
        QStringLiteral("01310-100"), QStringLiteral("15/01/2026"), QStringLiteral("11:00:00"),
        // instalments
        QStringLiteral("Num. 001"), QStringLiteral("Venc. 15/02/2026"), QStringLiteral("Valor R$ 803,97"), QStringLiteral("Valor R$ 803,98"),
        // totals: products, freight, ICMS base and value, invoice
        QStringLiteral("1.557,95"), QStringLiteral("50,00"), QStringLiteral("186,95"), QStringLiteral("1.607,95"),
        // carrier and volumes: 10 + 2 boxes, 420,500 + 52,000 kg gross, 400 + 50 net
        QStringLiteral("TRANSPORTES FRIOS DO SUL LTDA"), QStringLiteral("0-Por conta do Emit"), QStringLiteral("ABC1D23"),
        QStringLiteral("11.222.333/0001-44"), QStringLiteral("CAIXA"), QStringLiteral("472,500"), QStringLiteral("450,000"),
        // items: code, description, quantity, unit value, value
        QStringLiteral("1001"), QStringLiteral("PICANHA BOVINA RESFRIADA"), QStringLiteral("12,50"), QStringLiteral("59,90"), QStringLiteral("748,75"),
        QStringLiteral("1002"), QStringLiteral("FRALDINHA BOVINA RESFRIADA"), QStringLiteral("8,00"), QStringLiteral("39,90"), QStringLiteral("319,20"),
        QStringLiteral("1003"), QStringLiteral("COSTELA BOVINA CONGELADA"), QStringLiteral("20,00"), QStringLiteral("24,50"), QStringLiteral("490,00"),
        // additional data
        QStringLiteral("Pedido 4471. Produto inspecionado SIF 1234."),
    };
    for (const QString &t : esperados)
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
    // The volumes' count: 10 + 2.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("\\b12\\b"))));
    // An authorised production note must carry none of the marks that the test of marks below
    // looks for.
    for (const QString &t : {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("CANCELADA"), QStringLiteral("CONTINGÊNCIA")})
        EXPECT_FALSE(texto.contains(t)) << t.toStdString();
    korva::test::keepShotFile(pdf.png(1, 110), QStringLiteral("danfe-3itens.png"));
}

// 102 mm for items on the first page and 231 on the others, 3,4 mm an item of one line: 30 items on the first
// page (30 x 3,4 = 102), 67 on each other (67 x 3,4 = 227,8; 68 would take 231,2): 120 = 30 + 67 + 23.
TEST_F(DanfeTest, CentoEVinteItensEmTresFolhasComOCabecalhoRepetido)
{
    const PdfExterno pdf(exporta(korva::test::notaNumerada(120)));
    // This has to stop the test on failure, because the lists are indexed by page below.
    ASSERT_EQ(pdf.paginas(), 3);
    const auto codigos = codigosPorPagina(pdf, 3);
    // Whole lists are compared rather than counts, so an item lost, repeated or out of order at a
    // page break shows up. The second sheet ends at 30 + 67 = 97.
    EXPECT_EQ(codigos[0], faixa(1, 30));
    EXPECT_EQ(codigos[1], faixa(31, 97));
    EXPECT_EQ(codigos[2], faixa(98, 120));
    for (int p = 1; p <= 3; ++p) {
        const QString texto = pdf.texto(p);
        // The header on every page; the stub and the totals on the first only.
        EXPECT_TRUE(texto.contains(QStringLiteral("FOLHA %1/3").arg(p))) << p;
        EXPECT_TRUE(texto.contains(kChaveEmGrupos)) << p;
        EXPECT_TRUE(texto.contains(QStringLiteral("FRIGORIFICO BOM BOI LTDA"))) << p;
        EXPECT_TRUE(texto.contains(QStringLiteral("DADOS DOS PRODUTOS / SERVIÇOS"))) << p;
        // Comparing with p == 1 checks both sides at once: present on the first sheet, absent from
        // the others.
        EXPECT_EQ(texto.contains(QStringLiteral("RECEBEMOS DE")), p == 1) << p;
        EXPECT_EQ(texto.contains(QStringLiteral("CÁLCULO DO IMPOSTO")), p == 1) << p;
        EXPECT_EQ(pdf.simbolos(p), QStringList{QStringLiteral("CODE-128:35260112345678000190550010000012341000012346")}) << p;
    }
    // 12,50 x 120 x 121 / 2; the last item 120 kg x 12,50.
    EXPECT_TRUE(pdf.texto(1).contains(QStringLiteral("90.750,00")));
    // The last sheet also has to show the item's description and values, not just its code.
    const QString ultima = pdf.texto(3);
    EXPECT_TRUE(ultima.contains(QStringLiteral("CORTE BOVINO RESFRIADO LOTE 120")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("120,00")));
    EXPECT_TRUE(ultima.contains(QStringLiteral("1.500,00")));
    korva::test::keepShotFile(pdf.png(2, 110), QStringLiteral("danfe-120-p2.png"));
}

// 990 = 30 + 14 x 67 + 22: sixteen sheets.
TEST_F(DanfeTest, NovecentosENoventaItensEmDezesseisFolhas)
{
    const QByteArray bytes = exporta(korva::test::notaNumerada(990));
    const PdfExterno pdf(bytes);
    ASSERT_EQ(pdf.paginas(), 16);
    const auto codigos = codigosPorPagina(pdf, 16);
    EXPECT_EQ(codigos[0], faixa(1, 30));
    // The full sheets between the first and the last: p = 1 gives 31 to 97 and p = 14 gives 902 to
    // 968, so the last sheet starts at 969 and holds 22 items.
    for (int p = 1; p < 15; ++p)
        EXPECT_EQ(codigos[std::size_t(p)], faixa(31 + (p - 1) * 67, 30 + p * 67)) << p;
    EXPECT_EQ(codigos[15], faixa(969, 990));
    // Two-digit sheet numbers must fit their box and show the final total of sheets.
    EXPECT_TRUE(pdf.texto(16).contains(QStringLiteral("FOLHA 16/16")));
    // 12,50 x 990 x 991 / 2
    EXPECT_TRUE(pdf.texto(1).contains(QStringLiteral("6.131.812,50")));
}

TEST_F(DanfeTest, MarcasDeHomologacaoCancelamentoEContingencia)
{
    // One folder serves all the cases, and they share one key, so a file written for one case
    // would be seen by the next unless removed.
    QTemporaryDir pastaXml;
    // A case gives the note's environment, emission type and protocol, whether a cancellation
    // event exists, and then the texts that must and must not appear and the complete set of bar
    // codes.
    struct Caso
    {
        const char *nome;
        QString tpAmb, tpEmis;
        bool protocolo, cancelada;
        QStringList presentes, ausentes;
        QStringList simbolos;
    };
    const QString codigoChave = QStringLiteral("CODE-128:35260112345678000190550010000012341000012346");
    // Each case moves away from the plain authorised note in one respect: environment, event or
    // emission type; the two contingency cases also lack a protocol. The absent texts guard
    // against one mark bringing another with it.
    const Caso casos[] = {
        {"homologação", QStringLiteral("2"), QStringLiteral("1"), true, false,
         {QStringLiteral("SEM VALOR FISCAL"), QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO")},
         {QStringLiteral("CANCELADA")}, {codigoChave}},
        {"cancelada", QStringLiteral("1"), QStringLiteral("1"), true, true, {QStringLiteral("CANCELADA")},
         {QStringLiteral("SEM VALOR FISCAL")}, {codigoChave}},
        {"EPEC sem autorização ainda", QStringLiteral("1"), QStringLiteral("4"), false, false,
         {QStringLiteral("EMITIDA EM CONTINGÊNCIA - EPEC"), QStringLiteral("DANFE EM CONTINGÊNCIA - EPEC"),
          QStringLiteral("Contingência EPEC desde 15/01/2026 10:00:00"),
          QStringLiteral("Justificativa: Sefaz fora do ar desde as dez horas")},
         {QStringLiteral("CANCELADA"), QStringLiteral("SEM VALOR FISCAL")}, {codigoChave}},
        // The second bar code: 35, 5, the CNPJ, 160795 cents in 14 digits, ICMS highlighted (1), no ST (2), day 15,
        // check digit 6 (modulo 11 of the 35 digits before it).
        {"FS-DA", QStringLiteral("1"), QStringLiteral("5"), false, false,
         {QStringLiteral("EMITIDA EM CONTINGÊNCIA - FS-DA"), QStringLiteral("DADOS DA NF-e"),
          QStringLiteral("3551 2345 6780 0019 0000 0000 0160 7951 2156")},
         {QStringLiteral("Consulta de autenticidade")},
         {codigoChave, QStringLiteral("CODE-128:355123456780001900000000016079512156")}},
    };
    const QString chave = QStringLiteral("35260112345678000190550010000012341000012346");
    for (const Caso &c : casos) {
        NotaDeTeste nota = korva::test::notaDeTresItens();
        nota.tpAmb = c.tpAmb;
        nota.tpEmis = c.tpEmis;
        nota.protocolo = c.protocolo;
        // Any emission type but 1 is a contingency here and needs its start and reason; the EPEC
        // case expects both printed, the start as 15/01/2026 10:00:00.
        if (c.tpEmis != QLatin1String("1")) {
            nota.dhCont = QStringLiteral("2026-01-15T10:00:00-03:00");
            nota.xJust = QStringLiteral("Sefaz fora do ar desde as dez horas");
        }
        // The event is found by name, the access key followed by -caneve.xml. The note's own XML
        // says nothing of the cancellation.
        const QString evento = pastaXml.filePath(chave + QStringLiteral("-caneve.xml"));
        // Without this the event of the cancelled case would still be there for the EPEC case,
        // which uses the same key and must not show CANCELADA.
        QFile::remove(evento);
        if (c.cancelada) {
            // The file object lives only in this block; leaving it closes the file and writes out
            // its buffer before exporta reads the folder.
            QFile f(evento);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // 110111 is the cancellation event, and status 135 in the reply says that it was
            // registered and linked to the note. The key stands in both the request and the reply.
            f.write("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento><infEvento><chNFe>" + chave.toUtf8() +
                    "</chNFe><tpEvento>110111</tpEvento></infEvento></evento><retEvento><infEvento><cStat>135</cStat><chNFe>" +
                    chave.toUtf8() + "</chNFe><tpEvento>110111</tpEvento></infEvento></retEvento></procEventoNFe>");
        }
        const PdfExterno pdf(exporta(nota, pastaXml.path()));
        ASSERT_EQ(pdf.paginas(), 1) << c.nome;
        const QString texto = pdf.texto(1);
        for (const QString &t : c.presentes)
            EXPECT_TRUE(texto.contains(t)) << c.nome << ": " << t.toStdString();
        for (const QString &t : c.ausentes)
            EXPECT_FALSE(texto.contains(t)) << c.nome << ": " << t.toStdString();
        QStringList simbolos = pdf.simbolos(1);
        // Both lists are sorted because the order in which the decoder reports two bar codes is of
        // no interest, only which ones are there.
        simbolos.sort();
        QStringList esperados = c.simbolos;
        esperados.sort();
        EXPECT_EQ(simbolos, esperados) << c.nome;
        if (c.cancelada) {
            korva::test::keepShotFile(pdf.png(1, 110), QStringLiteral("danfe-cancelada.png"));
        }
    }
}

// Additional data longer than their box go on after the items, under their own title; not a line is lost.
// The box holds 8 lines; 20 sentences of one line each leave 12 for after the items.
TEST_F(DanfeTest, DadosAdicionaisLongosContinuamDepoisDosItens)
{
    NotaDeTeste nota = korva::test::notaDeTresItens();
    QStringList frases;
    // The line breaks between the sentences and their short length make one sentence one line, so
    // lines can be counted as sentences; the two-digit number keeps each one distinct.
    for (int i = 1; i <= 20; ++i)
        frases << QStringLiteral("LINHA %1 DE INFORMACAO COMPLEMENTAR").arg(i, 2, 10, QLatin1Char('0'));
    nota.infCpl = frases.join(QLatin1Char('\n'));
    // Drawn without going through a PDF, so each text comes back as the string that was drawn and
    // can be compared whole.
    const FolhaDocumento folha = desenhaDanfe(leNotaImpressa(nota.xml()), {});
    ASSERT_EQ(folha.paginas(), 1);
    const QStringList textos = folha.textos(0);
    // The sentence at the cut carries a suffix, so both forms are counted. A sum of 1 means that
    // it was neither lost at the cut nor drawn again after the items.
    for (const QString &f : frases)
        EXPECT_EQ(textos.count(f) + textos.count(f + QStringLiteral(" (continua nos itens)")), 1) << f.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("LINHA 08 DE INFORMACAO COMPLEMENTAR (continua nos itens)")));
    EXPECT_TRUE(textos.contains(QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)")));
    // After the title, the ninth sentence comes first.
    const qsizetype titulo = textos.indexOf(QStringLiteral("DADOS ADICIONAIS (CONTINUAÇÃO)"));
    // A missing title gives -1, and the next check would then compare the first text of the page.
    ASSERT_GE(titulo, 0);
    // Index 8 is LINHA 09, the first sentence that did not fit in the box of eight lines.
    EXPECT_EQ(textos.value(titulo + 1), frases[8]);
}

TEST_F(DanfeTest, DocumentoQueNaoEDanfeRecusadoEmPortugues)
{
    NotaDeTeste nfce = korva::test::notaDeTresItens();
    // The note is otherwise the valid one of three items, so the model alone must cause the
    // refusal.
    nfce.mod = QStringLiteral("65");
    struct Caso
    {
        const char *nome;
        QByteArray xml;
        QString mensagem;
    };
    // The four inputs fail at successive points: text that is no XML, XML of another document with
    // its key in infCte, an infNFe whose Id has 4 digits instead of 44, and a readable note of
    // model 65.
    const Caso casos[] = {
        {"não é XML", "isto não é xml", QStringLiteral("O XML da nota não pôde ser lido")},
        {"XML sem NF-e", "<cteProc><CTe><infCte Id=\"CTe35260112345678000190570010000012341000012346\"/></CTe></cteProc>",
         QStringLiteral("O XML informado não é de uma NF-e: não há infNFe com a chave de acesso.")},
        {"chave curta", "<NFe><infNFe versao=\"4.00\" Id=\"NFe3526\"/></NFe>",
         QStringLiteral("O XML informado não é de uma NF-e: não há infNFe com a chave de acesso.")},
        {"NFC-e", nfce.xml(), QStringLiteral("A nota 1234 é uma NFC-e (modelo 65): o documento dela é o DANFCE.")},
    };
    for (const Caso &c : casos) {
        try {
            renderizaDanfe(c.xml, {});
            ADD_FAILURE() << c.nome << ": gerou o DANFE";
        } catch (const fiscal::DocumentoAuxiliarError &e) {
            // Only the start is compared, which leaves room for detail after the message, as when
            // the XML cannot be read.
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.mensagem)) << c.nome << ": " << e.what();
        }
    }
}

TEST(DanfeDados, NumerosDataseDocumentosNoFormatoBrasileiro)
{
    // casas is the number of decimals shown at least and ate the most that may be shown; the rows
    // with -1 set no such upper limit and expect just casas decimals.
    struct Caso
    {
        QString entrada;
        int casas, ate;
        QString esperado;
    };
    // With 2 and 4, 12.5000 loses its trailing zeros down to 12,50, 0.1250 keeps three decimals as
    // 0,125, and 1.23456 is rounded to 1,2346. A missing value stays empty and does not become
    // 0,00.
    const Caso numeros[] = {
        {QStringLiteral("1557.95"), 2, -1, QStringLiteral("1.557,95")},
        {QStringLiteral("6131812.5"), 2, -1, QStringLiteral("6.131.812,50")},
        {QStringLiteral("0"), 2, -1, QStringLiteral("0,00")},
        {QStringLiteral("12.5000"), 2, 4, QStringLiteral("12,50")},
        {QStringLiteral("0.1250"), 2, 4, QStringLiteral("0,125")},
        {QStringLiteral("1.23456"), 2, 4, QStringLiteral("1,2346")},
        {QStringLiteral("59.9000000001"), 2, 10, QStringLiteral("59,9000000001")},
        {QStringLiteral("-10.5"), 2, -1, QStringLiteral("-10,50")},
        {QStringLiteral("420.500"), 3, -1, QStringLiteral("420,500")},
        {QString(), 2, -1, QString()},
    };
    for (const Caso &c : numeros)
        EXPECT_EQ(numeroBr(c.entrada, c.casas, c.ate), c.esperado) << c.entrada.toStdString();
    // The length decides the format: 14 digits are a CNPJ, 11 a CPF, and anything else, such as a
    // foreign document, is returned unchanged.
    EXPECT_EQ(documentoBr(QStringLiteral("12345678000190")), QStringLiteral("12.345.678/0001-90"));
    EXPECT_EQ(documentoBr(QStringLiteral("12345678909")), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(documentoBr(QStringLiteral("EX-123")), QStringLiteral("EX-123"));
    // Date and hour are expected as written in the timestamp, with the offset of -03:00 left out
    // of the result.
    EXPECT_EQ(dataBr(QStringLiteral("2026-01-15T10:30:00-03:00")), QStringLiteral("15/01/2026"));
    EXPECT_EQ(horaBr(QStringLiteral("2026-01-15T10:30:00-03:00")), QStringLiteral("10:30:00"));
    EXPECT_EQ(cepBr(QStringLiteral("01310100")), QStringLiteral("01310-100"));
}

// The document manager's stand-in serves, at the print address of an NF-e it holds, the DANFE the kit draws from
// the document's XML, the same bytes on each request.
TEST_F(DanfeTest, GerenciadorDeDocumentosServeODanfeDaNota)
{
    const NotaDeTeste nota = korva::test::notaDeTresItens();
    standins::GerenciadorDocumentosStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen());
    gerenciador.setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
    gerenciador.adicionaDocumento(nota.chave);
    gerenciador.adicionaXml(nota.chave, nota.xml());
    // Printing takes two requests. The first, with the credentials, answers with an address in its
    // body; the second fetches the PDF from that address and sends no credentials.
    korva::test::KitCall endereco;
    endereco.url = QUrl(gerenciador.urlBase() + QStringLiteral("/ManagerAPIWeb/nfe/imprime?ChaveNota=%1&Url=1").arg(nota.chave));
    endereco.headers.append({"Authorization", "Basic " + QByteArray("importa:s3nha").toBase64()});
    endereco.timeoutMs = 15000;
    const korva::test::KitReply resposta = korva::test::kitSend(endereco);
    ASSERT_EQ(resposta.status, 200);
    korva::test::KitCall download;
    download.url = QUrl(QString::fromUtf8(resposta.body));
    download.timeoutMs = 15000;
    const QByteArray servido = korva::test::kitSend(download).body;
    // The download's status is not looked at; the PDF signature at the start tells a document from
    // an error page or an empty body.
    ASSERT_TRUE(servido.startsWith("%PDF-"));
    // pdf is asked for the same note again, so equality requires the drawing to give identical
    // bytes each time, with nothing in the file that varies from one run to the next.
    EXPECT_EQ(servido, gerenciador.pdf(nota.chave));
    const PdfExterno pdf(servido);
    EXPECT_EQ(pdf.paginas(), 1);
    EXPECT_EQ(pdf.simbolos(1), QStringList{QStringLiteral("CODE-128:") + nota.chave});
    const QString texto = pdf.texto(1);
    for (const QString &t : {QStringLiteral("FRIGORIFICO BOM BOI LTDA"), QStringLiteral("MERCADO CENTRAL DE CARNES SA"),
                             QStringLiteral("PICANHA BOVINA RESFRIADA"), QStringLiteral("748,75"), QStringLiteral("1.607,95")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString();
}

// An item whose additional information takes a second line is 3,4 + 2,6 = 6 mm high: 17 on the first page
// (102 mm), 38 on the next (231 mm; 39 would take 234): 40 items = 17 + 23.
TEST_F(DanfeTest, ItensDeDuasLinhasOcupamMaisEspaco)
{
    NotaDeTeste nota = korva::test::notaNumerada(40);
    // Every item gets the extra line, so all have the same height and the count for each page is a
    // plain division.
    for (auto &item : nota.itens)
        item.infAdProd = QStringLiteral("Lote %1").arg(item.cProd);
    const FolhaDocumento folha = desenhaDanfe(leNotaImpressa(nota.xml()), {});
    ASSERT_EQ(folha.paginas(), 2);
    // The anchors matter: the additional information, such as Lote P0005, contains a code too, and
    // codigosPorPagina would count it a second time.
    const auto codigos = [&folha](int pagina) {
        QStringList out;
        for (const QString &t : folha.textos(pagina))
            if (QRegularExpression(QStringLiteral("^P\\d{4}$")).match(t).hasMatch())
                out << t;
        return out;
    };
    EXPECT_EQ(codigos(0), faixa(1, 17));
    EXPECT_EQ(codigos(1), faixa(18, 40));
    // The information under its item's description.
    const QStringList primeira = folha.textos(0);
    // indexOf compares whole strings, so LOTE 5 does not match LOTE 15.
    const qsizetype descricao = primeira.indexOf(QStringLiteral("CORTE BOVINO RESFRIADO LOTE 5"));
    ASSERT_GE(descricao, 0);
    // value returns an empty string past the end of the list, so a missing line fails the
    // comparison instead of reading out of bounds.
    EXPECT_EQ(primeira.value(descricao + 1), QStringLiteral("Lote P0005"));
}

// The issuer's logo of the printing settings is drawn in the issuer's box of every page; a logo that cannot be
// read leaves the box without it and the DANFE is still made.
TEST_F(DanfeTest, LogotipoDoEmitenteEmCadaFolha)
{
    // It has to outlive the drawings below, since the logo is given to them as a path in this
    // directory.
    QTemporaryDir pasta;
    QImage logo(120, 80, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    const QString arquivo = pasta.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(arquivo));
    // Forty items of one line take 30 on the first page and 10 on the second, the least needed to
    // see the logo repeated.
    const NotaImpressa nota = leNotaImpressa(korva::test::notaNumerada(40).xml());
    // Counts the image operations of a page. The bar code is not among them, since the page
    // without a logo is expected to have none.
    const auto imagens = [](const FolhaDocumento &folha, int pagina) {
        int n = 0;
        for (const reports::DrawOp &op : folha.pagina(pagina).ops)
            n += op.kind == reports::DrawOp::Image ? 1 : 0;
        return n;
    };
    fiscal::OpcoesDocumentoAuxiliar opcoes;
    opcoes.impressao.LogotipoEmitente = arquivo;
    const FolhaDocumento comLogo = desenhaDanfe(nota, opcoes);
    ASSERT_EQ(comLogo.paginas(), 2);
    EXPECT_EQ(imagens(comLogo, 0), 1);
    EXPECT_EQ(imagens(comLogo, 1), 1);
    // The options are otherwise those of the drawing above, so a file that does not exist is the
    // only difference.
    opcoes.impressao.LogotipoEmitente = pasta.filePath(QStringLiteral("nao-existe.png"));
    const FolhaDocumento semLogo = desenhaDanfe(nota, opcoes);
    EXPECT_EQ(imagens(semLogo, 0), 0);
    // The check goes as far as the PDF because the unreadable logo must not stop the document from
    // being produced.
    EXPECT_FALSE(semLogo.pdf().isEmpty());
}
