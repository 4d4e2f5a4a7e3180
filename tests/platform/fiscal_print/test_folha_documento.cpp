// The pieces the printed documents share, the fiscal kit's table of renderers and the printing through CUPS.

#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal_print/Danfe.h"
#include "platform/fiscal_print/FolhaDocumento.h"
#include "platform/fiscal_print/ImpressaoPdf.h"
#include "platform/fiscal_print/Instalacao.h"
#include "tests/support/NotaDeTeste.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/CupsScheduler.h"
#include "tests/support/Files.h"
#include "tests/support/ScopedEnv.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::fiscalprint;

namespace {

// A key of 44 digits. Besides being printed and encoded, it serves as the foreign key in the
// cancellation test, whose note has another one.
const QString kChave = QStringLiteral("35260112345678000190550010000012341000012346");

// Returns void because a failed ASSERT leaves the function with a plain return. It leaves only
// this helper, so the calling test goes on, though marked as failed. The file is closed when the
// QFile goes out of scope, so the caller can read it right afterwards.
void gravaTexto(const QString &caminho, const QByteArray &texto)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(texto);
}

// A CUPS scheduler of the test's own with its queue "korva_teste", whose device is `listener`, reached through
// CUPS_SERVER while the object lives.
struct FilaDeTeste
{
    // The order of the members matters on the way out, as they are destroyed in reverse: first the
    // CUPS_SERVER override, then the scheduler, and last the port its queue prints to.
    QTcpServer listener;
    korva::test::CupsScheduler scheduler;
    std::optional<korva::test::ScopedEnv> servidor;

    // Brings the parts up in the order they depend on each other and returns false with the reason
    // in `why`, which the callers turn into a skipped test instead of a failed one. With `padrao`
    // the queue is also the scheduler's default destination.
    bool inicia(QString &why, bool padrao = false)
    {
        if (!listener.listen(QHostAddress::LocalHost)) {
            why = QStringLiteral("no loopback port");
            return false;
        }
        // The port is chosen by the system when the listener opens, so it can be passed on only
        // after listen() has succeeded.
        if (!scheduler.start(why, listener.serverPort(), padrao))
            return false;
        // Set last, because the socket's path comes from the started scheduler; an optional lets
        // the override begin here instead of at construction.
        servidor.emplace("CUPS_SERVER", scheduler.socket().toLocal8Bit().constData());
        return true;
    }
};

// Tests that put renderers of their own in the kit's table give it back as the layer fills it.
class TabelaDocumentos : public ::testing::Test
{
protected:
    // Runs also after a failed or skipped test. It matters because the tests install lambdas that
    // refer to their own locals, which are gone once the body ends. Emptying the four entries
    // first makes the table start from nothing, and the installation then fills in the layer's
    // renderers and printer.
    void TearDown() override
    {
        for (auto tipo : {fiscal::DocumentoAuxiliar::Danfe, fiscal::DocumentoAuxiliar::Danfce, fiscal::DocumentoAuxiliar::Dacte,
                          fiscal::DocumentoAuxiliar::Damdfe})
            fiscal::instalaRenderizador(tipo, nullptr);
        instalaDocumentosAuxiliares();
    }
};

} // namespace

// Blanks around the key are dropped before it is judged, and only 44 digits are grouped. The 43
// digit case and the one of 43 digits plus a letter each break one half of that rule, and an empty
// text stays empty.
TEST(FolhaDocumentoPecas, ChaveEmOnzeGruposDeQuatro)
{
    struct Caso
    {
        QString entrada, esperado;
    };
    const Caso casos[] = {
        {kChave, QStringLiteral("3526 0112 3456 7800 0190 5500 1000 0012 3410 0001 2346")},
        {QStringLiteral("  ") + kChave + QStringLiteral(" "), QStringLiteral("3526 0112 3456 7800 0190 5500 1000 0012 3410 0001 2346")},
        // Not a key: shown as it came, never cut into groups that would read as one.
        {kChave.left(43), kChave.left(43)},
        {kChave.left(43) + QLatin1Char('X'), kChave.left(43) + QLatin1Char('X')},
        {QString(), QString()},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(chaveEmGrupos(c.entrada), c.esperado) << c.entrada.toStdString();
}

TEST(FolhaDocumentoPecas, LinhasDistribuidasPelasPaginas)
{
    struct Caso
    {
        const char *nome;
        // Row heights in millimetres, in print order.
        std::vector<double> alturas;
        // Room for rows on the first page and on each later one; they differ so that a case shows
        // which of the two was applied.
        double primeira, seguintes;
        // Index of the row that opens each page, so its size is the number of pages. It starts
        // with 0 even without rows, since a document without items still has a page. In the last
        // case 6 + 3 fill 9 of 10 mm, row 2 opens the second page, 2 + 9 + 9 fill its 20 mm
        // exactly and row 5 opens the third.
        std::vector<int> inicios;
    };
    const Caso casos[] = {
        {"sem itens: uma página", {}, 10, 20, {0}},
        {"cabe na primeira", {3, 3, 3}, 10, 20, {0}},
        // 10 mm hold three rows of 3 mm (9 mm); the fourth opens the second page.
        {"a quarta vai para a segunda", {3, 3, 3, 3}, 10, 20, {0, 3}},
        // Exactly full: 4 x 2.5 = 10 mm stay on the first page.
        {"primeira exatamente cheia", {2.5, 2.5, 2.5, 2.5, 2.5}, 10, 20, {0, 4}},
        // First page 2 rows of 4 mm (8 of 9 mm), then 5 a page (20 of 21 mm): 2 + 5 + 5 + 1.
        {"várias continuações", std::vector<double>(13, 4.0), 9, 21, {0, 2, 7, 12}},
        {"linha mais alta que a página", {3, 50, 3}, 10, 20, {0, 1, 2}},
        {"alturas diferentes", {6, 3, 2, 9, 9, 4}, 10, 20, {0, 2, 5}},
    };
    // The row of 50 mm fits no page and still has to be placed: it gets a page to itself and the
    // next row opens another, so the distribution goes forward instead of waiting for room that
    // will not come.
    for (const Caso &c : casos)
        EXPECT_EQ(distribuiLinhas(c.alturas, c.primeira, c.seguintes), c.inicios) << c.nome;
}

TEST(FolhaDocumentoPecas, TextoQuebradoCabeNaLargura)
{
    // Holds the three situations a break can meet: a sentence longer than the line, a line break
    // of its own, and a word without spaces that is wider than the box and must be split inside.
    const QString texto = QStringLiteral("Documento emitido por ME ou EPP optante pelo Simples Nacional. Não gera direito a crédito "
                                         "fiscal de IPI.\nPedido 4471 CODIGOMUITOLONGOSEMESPACOSQUENAOCABEEMUMALINHASO");
    const QStringList linhas = quebraTexto(texto, 40, 7);
    ASSERT_GE(linhas.size(), 4);
    // The tolerance is for floating point rounding in the measured width, far below anything
    // visible on paper.
    for (const QString &l : linhas)
        EXPECT_LE(larguraTexto(l, 7), 40.0 + 1e-9) << l.toStdString();
    // The text's own break starts a line; nothing is lost or doubled.
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [](const QString &l) { return l.startsWith(QLatin1String("Pedido 4471")); }));
    // A space may vanish where a line is broken, so both sides are compared without spaces. Line
    // breaks are taken from the original alone: one left inside a returned line would make the
    // comparison fail.
    QString junto = linhas.join(QString());
    junto.remove(QLatin1Char(' '));
    QString original = texto;
    original.remove(QLatin1Char(' ')).remove(QLatin1Char('\n'));
    EXPECT_EQ(junto, original);
}

TEST(FolhaDocumentoPecas, TextoLongoCortadoComReticencias)
{
    // Text is drawn without a call to novaPagina, and the sheet still has its page 0 to take it.
    FolhaDocumento folha(QSizeF(210, 297), QStringLiteral("t"));
    folha.texto(QRectF(0, 0, 20, 4), QStringLiteral("FRIGORIFICO BOM BOI INDUSTRIA E COMERCIO DE CARNES LTDA"), 8);
    folha.texto(QRectF(0, 5, 20, 4), QStringLiteral("CURTO"), 8);
    // A box a tenth narrower than the text at its size.
    const double estreita = larguraTexto(QStringLiteral("FRIGORIFICO BOM BOI"), 8) * 0.9;
    // At 0.9 of the needed width the text asks for about 7.2 of its 8 points. That is above the
    // floor of three quarters, 6 points, so shrinking is enough and nothing is cut.
    folha.texto(QRectF(0, 10, estreita, 4), QStringLiteral("FRIGORIFICO BOM BOI"), 8);
    const reports::Page &pagina = folha.pagina(0);
    // Each call must leave exactly one operation, cut or not, because the checks below reach them
    // by index; a fatal check keeps them from reading past the end.
    ASSERT_EQ(pagina.ops.size(), 3u);
    // Far too long: drawn at three quarters of its size and cut with an ellipsis, within its box.
    const reports::DrawOp &longo = pagina.ops[0];
    EXPECT_TRUE(longo.text.startsWith(QStringLiteral("FRIGORIFICO")) && longo.text.endsWith(QStringLiteral("…"))) << longo.text.toStdString();
    EXPECT_DOUBLE_EQ(longo.font.pointSizeF(), 6.0);
    EXPECT_LE(larguraTexto(longo.text, 6), 20.0);
    // Fits: as it came, at its size.
    EXPECT_EQ(pagina.ops[1].text, QStringLiteral("CURTO"));
    EXPECT_DOUBLE_EQ(pagina.ops[1].font.pointSizeF(), 8.0);
    // A little too long: whole, a little smaller, within its box.
    const reports::DrawOp &justo = pagina.ops[2];
    EXPECT_EQ(justo.text, QStringLiteral("FRIGORIFICO BOM BOI"));
    EXPECT_LT(justo.font.pointSizeF(), 8.0);
    EXPECT_GE(justo.font.pointSizeF(), 6.0);
    EXPECT_LE(larguraTexto(justo.text, justo.font.pointSizeF()), estreita);
}

// Fixes the order of the marks as well as their words, with cancellation first. Homologation alone
// gives two lines, so three marks make four texts, and the contingency's own text is appended to a
// fixed beginning.
TEST(FolhaDocumentoPecas, TextosDasMarcas)
{
    fiscalprint::MarcasDocumento nenhuma;
    EXPECT_TRUE(textosMarcas(nenhuma).isEmpty());
    fiscalprint::MarcasDocumento todas;
    todas.cancelado = true;
    todas.homologacao = true;
    todas.contingencia = QStringLiteral("FS-DA");
    EXPECT_EQ(textosMarcas(todas), (QStringList{QStringLiteral("CANCELADA"), QStringLiteral("SEM VALOR FISCAL"),
                                                QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"),
                                                QStringLiteral("EMITIDA EM CONTINGÊNCIA - FS-DA")}));
}

// A page drawn with the shared pieces, read back from the PDF as a reader sees it.
TEST(FolhaDocumentoPdf, ChaveCodigoDeBarrasQrCodeETextosLidosDoPdf)
{
    // Reading the PDF back depends on external programs; without them the test is skipped and
    // `falta` says which one was sought.
    QString falta;
    if (!korva::test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    FolhaDocumento folha(QSizeF(210, 297), QStringLiteral("DANFE"));
    folha.novaPagina();
    folha.campo(QRectF(10, 10, 120, 9), QStringLiteral("NATUREZA DA OPERAÇÃO"), QStringLiteral("VENDA DE PRODUCAO DO ESTABELECIMENTO"));
    folha.codigoChave(QRectF(10, 25, 100, 14), kChave);
    folha.texto(QRectF(10, 40, 120, 5), chaveEmGrupos(kChave), 8, true);
    // The symbol is compared whole with this address, so the separators and the fields after the
    // key have to survive encoding too.
    const QString url = QStringLiteral("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") + kChave + QStringLiteral("|2|2|1|ABCDEF");
    folha.qrCode(QRectF(140, 10, 35, 35), url);
    fiscalprint::MarcasDocumento marcas;
    marcas.homologacao = true;
    // The band starts at 100 mm, well below the QR code that ends at 45 mm, so the large letters
    // of the mark do not cross the symbols to be decoded.
    folha.marcas(QRectF(10, 100, 190, 60), marcas);
    folha.novaPagina();
    folha.texto(QRectF(10, 10, 100, 5), QStringLiteral("FOLHA 2/2"), 8);

    const korva::test::PdfExterno pdf(folha.pdf());
    EXPECT_EQ(pdf.paginas(), 2);
    // Half a millimetre leaves room for page sizes rounded to whole points: 210 mm are 595.28
    // points, and 595 points give back 209.9 mm.
    const QSizeF a4 = pdf.tamanhoMm();
    EXPECT_NEAR(a4.width(), 210, 0.5);
    EXPECT_NEAR(a4.height(), 297, 0.5);
    // Pages of the PDF count from 1 here, while FolhaDocumento::pagina counts from 0. Each symbol
    // comes as its type, a colon and the decoded content.
    const QStringList simbolos = pdf.simbolos(1);
    EXPECT_TRUE(simbolos.contains(QStringLiteral("CODE-128:") + kChave)) << simbolos.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(simbolos.contains(QStringLiteral("QR-Code:") + url)) << simbolos.join(QLatin1Char('\n')).toStdString();
    const QString texto = pdf.texto(1);
    for (const QString &t : {QStringLiteral("NATUREZA DA OPERAÇÃO"), QStringLiteral("VENDA DE PRODUCAO DO ESTABELECIMENTO"),
                             QStringLiteral("3526 0112 3456 7800 0190 5500 1000 0012 3410 0001 2346"),
                             QStringLiteral("SEM VALOR FISCAL")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();
    EXPECT_TRUE(pdf.texto(2).contains(QStringLiteral("FOLHA 2/2")));
}

TEST(FolhaDocumentoPdf, BobinaDeOitentaMilimetros)
{
    QString falta;
    if (!korva::test::PdfExterno::ferramentas(falta))
        GTEST_SKIP() << falta.toStdString() << " not installed";
    // The 10 mm are a provisional height. The sheet is drawn first and defineAltura gives the
    // length afterwards, which must apply to the page already open and keep its text.
    FolhaDocumento folha(QSizeF(80, 10), QStringLiteral("DANFCE"));
    folha.novaPagina();
    folha.texto(QRectF(2, 2, 76, 4), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), 7);
    folha.defineAltura(143.5);
    const korva::test::PdfExterno pdf(folha.pdf());
    EXPECT_EQ(pdf.paginas(), 1);
    EXPECT_NEAR(pdf.tamanhoMm().width(), 80, 0.5);
    EXPECT_NEAR(pdf.tamanhoMm().height(), 143.5, 0.5);
    EXPECT_TRUE(pdf.texto().contains(QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO")));
}

TEST_F(TabelaDocumentos, TipoSemRenderizadorRecusadoEmPortugues)
{
    // A null renderer empties the entry, which is how an installation without that document looks
    // to the kit.
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Dacte, nullptr);
    try {
        fiscal::renderizaDocumentoAuxiliar(fiscal::DocumentoAuxiliar::Dacte, "<cteProc/>", {});
        FAIL() << "sem renderizador";
    } catch (const fiscal::DocumentoAuxiliarError &e) {
        EXPECT_STREQ(e.what(), "A geração do DACTE não está disponível nesta instalação.");
    }
}

TEST_F(TabelaDocumentos, ExportarDanfeGravaOPdfOuDeixaOArquivoComoEstava)
{
    QTemporaryDir pasta;
    QByteArray recebido;
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfe, [&](const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &o) -> QByteArray {
        recebido = xml;
        if (xml.contains("quebrado"))
            throw fiscal::DocumentoAuxiliarError(QStringLiteral("XML da NF-e inválido."));
        return QByteArray("%PDF-1.4 de ") + o.impressao.LogotipoEmitente.toUtf8();
    });
    fiscal::TspdNFe nfe;
    nfe.DanfeSettings.LogotipoEmitente = QStringLiteral("/logo.png");
    const QString arquivo = pasta.filePath(QStringLiteral("danfe.pdf"));
    nfe.ExportarDanfe(QStringLiteral("1"), QStringLiteral("<nfeProc>ok</nfeProc>"), QStringLiteral("Danfe/retrato.rtm"), 1, arquivo);
    EXPECT_EQ(recebido, QByteArray("<nfeProc>ok</nfeProc>"));
    EXPECT_EQ(korva::test::readFile(arquivo), QByteArray("%PDF-1.4 de /logo.png"));

    struct Caso
    {
        const char *nome;
        QString xml;
        int formato;
        QString arquivo;
        // The whole message is compared, since it is what the user reads; the format case also
        // names the number that was passed.
        QString mensagem;
    };
    const Caso casos[] = {
        {"renderizador recusa", QStringLiteral("<quebrado/>"), 1, arquivo, QStringLiteral("XML da NF-e inválido.")},
        {"formato que não é PDF", QStringLiteral("<nfeProc/>"), 2, arquivo,
         QStringLiteral("Formato de exportação do DANFE não suportado: 2 (só o PDF, 1).")},
        {"XML vazio", QStringLiteral("  "), 1, arquivo, QStringLiteral("O XML do documento para o DANFE está vazio.")},
        {"sem arquivo", QStringLiteral("<nfeProc/>"), 1, QString(), QStringLiteral("O arquivo de destino do DANFE não foi informado.")},
        {"pasta inexistente", QStringLiteral("<nfeProc/>"), 1, pasta.filePath(QStringLiteral("nao/existe.pdf")),
         QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(pasta.filePath(QStringLiteral("nao/existe.pdf")))},
    };
    for (const Caso &c : casos) {
        // The base error is caught because the causes differ: the renderer's own refusal, the
        // checks on the arguments and a folder that cannot be written to.
        try {
            nfe.ExportarDanfe(QStringLiteral("1"), c.xml, QString(), c.formato, c.arquivo);
            ADD_FAILURE() << c.nome << ": exportou";
        } catch (const core::Error &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.mensagem) << c.nome;
        }
        // Checked after each case, also those aimed at another path: the good PDF written before
        // must still be there. An export that opened its destination before rendering would have
        // emptied it in the first case.
        EXPECT_EQ(korva::test::readFile(arquivo), QByteArray("%PDF-1.4 de /logo.png")) << c.nome;
    }
}

TEST_F(TabelaDocumentos, CancelamentoRegistradoChegaAoRenderizador)
{
    QTemporaryDir pasta;
    // Copy of the options the renderer received, the place where the component's verdict on the
    // cancellation becomes visible.
    fiscal::OpcoesDocumentoAuxiliar visto;
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfce, [&](const QByteArray &, const fiscal::OpcoesDocumentoAuxiliar &o) {
        visto = o;
        return QByteArray("%PDF-1.4");
    });
    const QString chave = QStringLiteral("35260112345678000190650010000000011000000015");
    const QString nota = QStringLiteral("<nfeProc><NFe><infNFe versao=\"4.00\" Id=\"NFe%1\"/></NFe></nfeProc>").arg(chave);
    // Builds a processed event with the two values that decide, the status and the key, both in
    // the registration part. The two texts go into a single arg() call, which does not search the
    // inserted text for further markers.
    auto evento = [&](const char *cStat, const QString &chaveEvento) {
        return QStringLiteral("<procEventoNFe><evento><infEvento><tpEvento>110111</tpEvento></infEvento></evento>"
                              "<retEvento><infEvento><cStat>%1</cStat><chNFe>%2</chNFe></infEvento></retEvento></procEventoNFe>")
            .arg(QString::fromLatin1(cStat), chaveEvento)
            .toUtf8();
    };
    fiscal::TspdNFCe nfce;
    nfce.DiretorioXml = pasta.path();
    const QString destino = pasta.filePath(QStringLiteral("d.pdf"));
    // The component finds the event by this name, made of the note's key and a fixed ending, in
    // the folder given as DiretorioXml.
    const QString arquivoEvento = pasta.filePath(chave + QStringLiteral("-caneve.xml"));

    struct Caso
    {
        const char *nome;
        QByteArray arquivoDoEvento; // empty: none
        bool cancelado;
    };
    // Statuses 135 and 155 count as registered, 573 does not. In the last case the file bears this
    // note's key in its name but another key inside, so the content has to be read and compared;
    // the name alone is not enough.
    const Caso casos[] = {
        {"sem evento", {}, false},
        {"evento registrado na pasta", evento("135", chave), true},
        {"registrado fora do prazo (155)", evento("155", chave), true},
        {"evento rejeitado", evento("573", chave), false},
        {"evento de outra chave", evento("135", kChave), false},
    };
    for (const Caso &c : casos) {
        // The cases share one file name, so an event left by the previous case would cancel this
        // one.
        QFile::remove(arquivoEvento);
        if (!c.arquivoDoEvento.isEmpty())
            gravaTexto(arquivoEvento, c.arquivoDoEvento);
        // Without the reset, a true left from the case before could stand in for an answer this
        // case did not give.
        visto = {};
        nfce.ExportarDanfce(QStringLiteral("1"), nota, QString(), 1, destino);
        EXPECT_EQ(visto.cancelado, c.cancelado) << c.nome;
    }
}

// The CT-e's and the MDF-e's processed cancellation, as the authority writes them (the registration under
// retEventoCTe and retEventoMDFe, in the family's namespace), mark the DACTE and the DAMDFE.
TEST_F(TabelaDocumentos, CancelamentoDoCteEDoMdfeChegaAoRenderizador)
{
    QTemporaryDir pasta;
    fiscal::OpcoesDocumentoAuxiliar visto;
    // Both entries write to the same variable, which is enough because each case exports one
    // document.
    for (auto tipo : {fiscal::DocumentoAuxiliar::Dacte, fiscal::DocumentoAuxiliar::Damdfe})
        fiscal::instalaRenderizador(tipo, [&](const QByteArray &, const fiscal::OpcoesDocumentoAuxiliar &o) {
            visto = o;
            return QByteArray("%PDF-1.4");
        });
    const QString chaveCte = QStringLiteral("35260112345678000190570010000000011000000010");
    const QString chaveMdfe = QStringLiteral("35260112345678000190580010000000011000000014");
    // The family's name completes the element names: with "CTe" the marker %1 gives procEventoCTe,
    // eventoCTe and retEventoCTe. A marker that occurs several times is replaced everywhere by the
    // one call. The key stands both in the request and in the registration, under the tag given by
    // `chaveTag`.
    const auto evento = [](const char *familia, const char *ns, const char *chaveTag, const char *cStat, const QString &chave) {
        return QStringLiteral("<procEvento%1 xmlns=\"%2\" versao=\"3.00\"><evento%1 versao=\"3.00\"><infEvento><%3>%5</%3><tpEvento>110111</tpEvento>"
                              "</infEvento></evento%1><retEvento%1 versao=\"3.00\"><infEvento><cStat>%4</cStat><%3>%5</%3><tpEvento>110111</tpEvento>"
                              "</infEvento></retEvento%1></procEvento%1>")
            .arg(QLatin1String(familia), QLatin1String(ns), QLatin1String(chaveTag), QLatin1String(cStat), chave)
            .toUtf8();
    };
    fiscal::TspdCTe cte;
    fiscal::TspdMDFe mdfe;
    cte.DiretorioXml = pasta.path();
    mdfe.DiretorioXml = pasta.path();
    const QString destino = pasta.filePath(QStringLiteral("d.pdf"));
    const QString cteXml = QStringLiteral("<cteProc><CTe><infCte versao=\"4.00\" Id=\"CTe%1\"/></CTe></cteProc>").arg(chaveCte);
    const QString mdfeXml = QStringLiteral("<mdfeProc><MDFe><infMDFe versao=\"3.00\" Id=\"MDFe%1\"/></MDFe></mdfeProc>").arg(chaveMdfe);
    struct Caso
    {
        const char *nome;
        // Chooses both the component to call and the key that names the event file.
        bool dacte;
        QByteArray arquivoDoEvento;
        bool cancelado;
    };
    const char *nsCte = "http://www.portalfiscal.inf.br/cte", *nsMdfe = "http://www.portalfiscal.inf.br/mdfe";
    const Caso casos[] = {
        {"CT-e sem evento", true, {}, false},
        {"CT-e cancelado", true, evento("CTe", nsCte, "chCTe", "135", chaveCte), true},
        {"CT-e com evento rejeitado", true, evento("CTe", nsCte, "chCTe", "220", chaveCte), false},
        {"CT-e com evento de outra chave", true, evento("CTe", nsCte, "chCTe", "135", chaveMdfe), false},
        {"MDF-e sem evento", false, {}, false},
        {"MDF-e cancelado", false, evento("MDFe", nsMdfe, "chMDFe", "135", chaveMdfe), true},
        {"MDF-e com evento rejeitado", false, evento("MDFe", nsMdfe, "chMDFe", "218", chaveMdfe), false},
    };
    for (const Caso &c : casos) {
        // The two documents have different event files in the same folder, so the name has to be
        // worked out anew for each case before the old file is removed.
        const QString arquivoEvento = pasta.filePath((c.dacte ? chaveCte : chaveMdfe) + QStringLiteral("-caneve.xml"));
        QFile::remove(arquivoEvento);
        if (!c.arquivoDoEvento.isEmpty())
            gravaTexto(arquivoEvento, c.arquivoDoEvento);
        visto = {};
        if (c.dacte)
            cte.ExportarDACTEParaPDF(cteXml, QString(), destino, 1);
        else
            mdfe.ExportarMDFe(mdfeXml, QString(), 1, destino);
        EXPECT_EQ(visto.cancelado, c.cancelado) << c.nome;
    }
}

TEST_F(TabelaDocumentos, ImprimirSemImpressoraInstaladaAvisa)
{
    // A working renderer comes first, so the refusal can come only from the printer taken out
    // below and not from the drawing.
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfe,
                                [](const QByteArray &, const fiscal::OpcoesDocumentoAuxiliar &) { return QByteArray("%PDF-1.4"); });
    fiscal::instalaImpressoraPdf(nullptr);
    fiscal::TspdNFe nfe;
    try {
        nfe.ImprimirDanfe(QStringLiteral("1"), QStringLiteral("<nfeProc/>"), QString(), QString());
        FAIL() << "imprimiu";
    } catch (const fiscal::DocumentoAuxiliarError &e) {
        EXPECT_STREQ(e.what(), "A impressão de documentos não está disponível nesta instalação.");
    }
}

// The printed DANFE reaches the named CUPS queue with the PDF's bytes unchanged.
TEST_F(TabelaDocumentos, ImprimirDanfeEntregaOPdfNaFilaDoCups)
{
    // Declared before the printing and kept to the end of the test: the queue, its device port and
    // CUPS_SERVER last as long as this object.
    FilaDeTeste fila;
    QString why;
    if (!fila.inicia(why))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << why.toStdString() << ")";

    // The DANFE the kit draws, kept as the renderer hands it over.
    QByteArray pdf;
    // Draws the real DANFE and keeps the very bytes handed over. Comparing against a second
    // rendering would depend on two runs giving identical files.
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfe, [&pdf](const QByteArray &xml, const fiscal::OpcoesDocumentoAuxiliar &o) {
        pdf = renderizaDanfe(xml, o);
        return pdf;
    });
    fiscal::TspdNFe nfe;
    // The blanks around the queue's name are deliberate input: they have to be trimmed for the job
    // to reach "korva_teste".
    nfe.ImprimirDanfe(QStringLiteral("1"), QString::fromUtf8(korva::test::notaDeTresItens().xml()), QString(), QStringLiteral(" korva_teste "));
    const QByteArray recebido = korva::test::receiveJob(fila.listener);
    // Guards the comparisons below, which two empty arrays would pass.
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(recebido.size(), pdf.size());
    // Compared inside EXPECT_TRUE so that a difference does not dump two whole PDFs; the sizes
    // above already give a readable first clue.
    EXPECT_TRUE(recebido == pdf);
    QString falta;
    if (korva::test::PdfExterno::ferramentas(falta)) {
        EXPECT_TRUE(korva::test::PdfExterno(recebido).texto().contains(QStringLiteral("PICANHA BOVINA RESFRIADA")));
    }
}

TEST(ImpressaoPdf, FilaInexistenteEPdfVazioAvisamEmPortugues)
{
    FilaDeTeste fila;
    QString why;
    if (!fila.inicia(why))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << why.toStdString() << ")";
    // The queue named here exists, so the refusal is about the empty PDF. The next call turns it
    // round, with bytes that are not empty and a queue unknown to the scheduler.
    EXPECT_THROW(imprimePdf(QByteArray(), QStringLiteral("korva_teste"), QStringLiteral("t")), fiscal::DocumentoAuxiliarError);
    try {
        imprimePdf("%PDF-1.4\n%%EOF\n", QStringLiteral("fila_que_nao_existe"), QStringLiteral("t"));
        FAIL() << "imprimiu numa fila inexistente";
    } catch (const core::Error &e) {
        const QString m = QString::fromUtf8(e.what());
        // Either word is accepted, as the wording may speak of the spooler or of the printer;
        // "impress" matches the Portuguese words built on that stem.
        EXPECT_TRUE(m.contains(QStringLiteral("spooler")) || m.contains(QStringLiteral("impress"))) << e.what();
    }
}

// Without a printer's name the DANFCE goes to the scheduler's default destination.
TEST_F(TabelaDocumentos, ImprimirDanfceSemImpressoraVaiParaAPadrao)
{
    FilaDeTeste fila;
    QString why;
    // The second argument makes the queue the default one. Without it the empty printer name used
    // below would have no destination to fall back on.
    if (!fila.inicia(why, true))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << why.toStdString() << ")";
    QByteArray pdf;
    // A small sheet drawn on the spot takes the place of the DANFCE, since the test is about where
    // the job goes. That is why the XML below can be an empty element.
    fiscal::instalaRenderizador(fiscal::DocumentoAuxiliar::Danfce, [&pdf](const QByteArray &, const fiscal::OpcoesDocumentoAuxiliar &) {
        FolhaDocumento folha(QSizeF(80, 60), QStringLiteral("DANFCE"));
        folha.texto(QRectF(2, 2, 76, 4), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"), 7);
        pdf = folha.pdf();
        return pdf;
    });
    fiscal::TspdNFCe nfce;
    nfce.ImprimirDanfce(QStringLiteral("1"), QStringLiteral("<nfeProc/>"), QString(), QString());
    const QByteArray recebido = korva::test::receiveJob(fila.listener);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(recebido == pdf);
}
