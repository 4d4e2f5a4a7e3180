// The point of sale's coupon after its send, against the document-manager stand-in: printed to PDF by print
// form and kind, its XML fetched without the CDATA wrapper, e-mailed; re-sent after a contingency or an
// unclear send; issued as NF-e; the server's modes and the NF-e status read; and, against the SAT manager's
// stand-in, sent as CF-e SAT, re-sent and cancelled.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/ImpressaoNFCe.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_manager/core/EnvioNFCe.h"
#include "fiscal_services/core/CFeSATPdv.h"
#include "edoc_server/windows/U_eDoc.h"
#include "shell/KorvaCompras.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/CupomNFCeFixture.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

using namespace korva;
using namespace korva::edoc_server;
using namespace korva::test::cupom_nfce;
using korva::standins::DesfechoGerenciador;
using korva::standins::FamiliaDocumento;

namespace {

// Success lines are compared with this exact colour, both on the recorded tape (through cor()) and
// in the text brush of the window's QTextEdit, so changing the shade the code writes means
// changing it here too.
const QColor Verde(0, 128, 0);

TEST(ExtrairXmlCData, WrapperAndLineDelimiter)
{
    // Each row pairs a server answer with the XML expected from it. The first two rows show that
    // the wrapper is recognised in either letter case. In the third, the four backslashes in the
    // source are two in the string, and that delimiter goes together with the wrapper's end. Text
    // without any marker, and empty text, come back unchanged.
    const struct
    {
        const char *resposta, *xml;
    } casos[] = {
        {"<![CDATA[<nfeProc/>]]>", "<nfeProc/>"},
        {"<![cdata[<nfeProc/>]]>", "<nfeProc/>"},
        {"<![CDATA[<a/>\\\\linedelimiter]]>", "<a/>"},
        // Without the wrapper only the first closing goes.
        {"<a/>]]>x]]>", "<a/>x]]>"},
        {"sem xml", "sem xml"},
        {"", ""},
    };
    for (const auto &c : casos)
        EXPECT_EQ(edoc_manager::extrairXmlCData(QString::fromLatin1(c.resposta)), QString::fromLatin1(c.xml)) << c.resposta;
}

TEST(ValidarStatusNFeParametros, MarkersOffsetsAndModeWords)
{
    // The answer carries 13 blanks between the SCAN and NORMAL markers and their values, and the
    // checks expect the values without them. The padding is therefore part of the format under
    // test, not decoration.
    const QString margem(13, QLatin1Char(' '));
    // Builds a complete status answer in which only the mode word varies. The return type is
    // written out so that the result is a real QString even where Qt's string builder makes +
    // yield an expression that refers to temporaries.
    const auto status = [&](const char *modo) -> QString {
        return QString::fromUtf8("AMBIENTE=Produção\r\nMODOATUAL=%1\r\nSCAN=").arg(QLatin1String(modo)) + margem +
               QString::fromUtf8("Inativo\r\nNORMAL=") + margem + QString::fromUtf8("Em operação\r\n[Estatística]\r\nDocumentos=0");
    };
    // The second argument is the mode to keep when the word is not recognised. It is 7 here
    // because the recognised words below give 0 to 5, so a fallback cannot be mistaken for a
    // translation. "EPEC" gives 4, the same code as "SVCAN".
    const TStatusNFCe s = ValidarStatusNFeParametros(status("EPEC"), 7);
    EXPECT_EQ(s.Ambiente, QString::fromUtf8("Produção"));
    EXPECT_EQ(s.Modo, 4);
    EXPECT_EQ(s.SitScan, QStringLiteral("Inativo"));
    EXPECT_EQ(s.SitSefaz, QString::fromUtf8("Em operação"));
    const struct
    {
        const char *modo;
        // Two pairs deserve care: "FSDA" and "FS" share code 1, and "normal" in lower case falls
        // back to 7 while "Normal" gives 0, so the words are matched with their exact case.
        int esperado;
    } modos[] = {{"Normal", 0}, {"FSDA", 1}, {"FS", 1}, {"DPEC", 2}, {"SCAN", 3}, {"SVCAN", 4}, {"SVCRS", 5}, {"normal", 7}, {"OFFLINE", 7}};
    for (const auto &m : modos)
        EXPECT_EQ(ValidarStatusNFeParametros(status(m.modo), 7).Modo, m.esperado) << m.modo;
    // No markers: the fixed counts are taken from the start and every value is empty.
    const TStatusNFCe vazio = ValidarStatusNFeParametros(QStringLiteral("servidor fora do ar"), 2);
    EXPECT_EQ(vazio.Ambiente, QString());
    // With no marker to find, the caller's 2 survives as the mode, which shows that the fallback
    // is the argument itself and not a fixed number.
    EXPECT_EQ(vazio.Modo, 2);
    EXPECT_EQ(vazio.SitSefaz, QString());
}

TEST(PalavrasModo, PointOfSaleCodesAndNFeNames)
{
    EXPECT_EQ(palavraModoNFCe(QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(palavraModoNFCe(QStringLiteral("5")), QStringLiteral("FSDA"));
    EXPECT_EQ(palavraModoNFCe(QStringLiteral("9")), QStringLiteral("10"));
    // A code without a word yields an empty string, not the code itself. ModesAndStatusOfTheServer
    // shows the consequence: for "3" the request still goes out, with nothing after "modo=".
    EXPECT_EQ(palavraModoNFCe(QStringLiteral("3")), QString());
    EXPECT_EQ(palavraModoNFe(QStringLiteral("FS-DA")), QStringLiteral("FSDA"));
    // On the NF-e side an unlisted name passes through unchanged, case included, unlike the
    // coupon's translation, where an unlisted code gives an empty string.
    EXPECT_EQ(palavraModoNFe(QStringLiteral("normal")), QStringLiteral("normal"));
}

class PdvServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        ASSERT_TRUE(pasta.isValid());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        standin.setAmbiente(1);
        banco = test::freshDatabase();
        // Fixes the time the connection reports, so dates stored by the code can be checked
        // exactly: the cancellation test expects this same 14 December 2026, 10:30 in
        // CANCELAMENTO_DATA.
        c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        // The manager receives the coupons as on the plant's day (its server keeps Brasilia's time).
        test::recebemEm(c().serverDateTime(), standin);
        cadastros(c(), standin.porta());
        envio = std::make_unique<EnvioNFCe>(c(), cliente);
        configura();
        cliente.setTempoLimiteMs(3000);
        envio->ambiente = QString::fromUtf8("Produção");
        envio->avisos = [this](const QString &t) { avisos << t; };
        envio->erros = [this](const QString &t) { erros << t; };
        envio->informacoes = [this](const QString &t) { informacoes << t; };
        // Answers yes to every question and keeps its text. The steps behind a confirmation, such
        // as opening the recovered XML, therefore run in these tests, and the wording can still be
        // checked.
        envio->pergunta = [this](const QString &t) {
            perguntas << t;
            return true;
        };
        // The folder is given with its trailing slash, and arquivo() composes expected names in
        // the same way. The two must stay alike or the path comparisons fail.
        envio->impressao().pasta = pasta.path() + QLatin1Char('/');
        envio->impressao().imprimir = [this](const QString &arquivo) { impressos << arquivo; };
        envio->impressao().abrir = [this](const QString &arquivo) { abertos << arquivo; };
    }
    // Kept apart from SetUp because a test that changes the PARAMETROS table has to call it again
    // before the new values count, as PrintFormsAndKinds does for each of its rows.
    void configura() { envio->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV); }
    // Dereferences the connection held by banco, so it may be used only after SetUp has assigned
    // the fresh database.
    db::Connection &c() { return *banco.connection; }
    // This member hides the fixture function of the same name inside the class, hence the full
    // qualification in the call. A coupon starts in situation "D" unless the test asks for
    // another.
    void cupomEmDinheiro(int id, int numero, const char *situacao = "D") { korva::test::cupom_nfce::cupomEmDinheiro(c(), id, numero, situacao); }
    QVariant campo(int id, const char *coluna) { return campoCupom(c(), id, coluna); }
    // Returns the matching request paths in order of arrival. The match is a plain substring, so
    // the part must be long enough to tell the families apart: "nfe/imprime" does not match
    // "/nfce/imprime", because of the "c" in between.
    QList<QByteArray> caminhos(const char *parte) const
    {
        QList<QByteArray> out;
        for (const auto &r : standin.requisicoes())
            if (r.path.contains(parte))
                out << r.path;
        return out;
    }
    // Finds the first tape line whose text is exactly equal, leading blanks included. When there
    // is none it returns an invalid colour, which differs from both Verde and red, so a missing
    // line fails the colour check as well.
    QColor cor(const QString &texto) const
    {
        for (const auto &l : fita.linhas())
            if (l.texto == texto)
                return l.cor;
        return {};
    }
    QString arquivo(const QString &nome) const { return pasta.path() + QLatin1Char('/') + nome; }
    // A file that cannot be opened reads as empty, so a missing download shows up as a failed
    // content check in the test.
    static QByteArray le(const QString &arquivo)
    {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    standins::GerenciadorDocumentosStandin standin;
    QTemporaryDir pasta;
    test::FreshDatabase banco;
    edoc_manager::ClienteManager cliente;
    std::unique_ptr<EnvioNFCe> envio;
    FitaCupom fita;
    QStringList avisos, erros, informacoes, perguntas, impressos, abertos;
};

TEST_F(PdvServidor, AuthorisedCouponPrintedToPdfAndItsXmlFetchedWithoutCData)
{
    cupomEmDinheiro(1, 101);
    ASSERT_TRUE(envio->EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    // Print form "L": the PDF downloaded into the temporary folder and printed here, without the free text.
    ASSERT_EQ(impressos, QStringList{arquivo(chave(101) + QStringLiteral(".pdf"))});
    EXPECT_TRUE(le(impressos.first()).startsWith("%PDF-"));
    ASSERT_EQ(caminhos("nfce/imprime").size(), 1);
    EXPECT_EQ(caminhos("nfce/imprime").first(), "/ManagerAPIWeb/nfce/imprime?chavenota=" + chave(101).toLatin1() + "&url=1");

    // The second copy carries "SEGUNDA VIA".
    envio->ImprimirNFCe(chave(101), &fita);
    ASSERT_EQ(caminhos("nfce/imprime").size(), 2);
    // The reprint differs from the first print only by the free text, whose blank travels
    // percent-encoded as %20.
    EXPECT_TRUE(caminhos("nfce/imprime").last().endsWith("&url=1&TextoLivre=SEGUNDA%20VIA"));
    EXPECT_EQ(impressos.size(), 2);

    // The tape is replaced by an empty one so that the checks further down see only what the XML
    // recovery wrote.
    fita = FitaCupom();
    envio->RecuperarXMLNFCe(chave(101), &fita, 1, TTipoEnvioNFCe::teNFCE);
    const QString xml = arquivo(chave(101) + QStringLiteral(".xml"));
    const QByteArray conteudo = le(xml);
    EXPECT_TRUE(conteudo.startsWith("<")) << conteudo.left(40).toStdString();
    EXPECT_FALSE(conteudo.contains("CDATA"));
    EXPECT_TRUE(conteudo.trimmed().endsWith("</nfeProc>"));
    // The number in the question is the third argument of the recovery, the coupon's id 1, and not
    // the document number 101 behind the key.
    EXPECT_EQ(perguntas, QStringList{QString::fromUtf8("Deseja visualizar o arquivo XML referente ao cupom nº 1?")});
    EXPECT_EQ(abertos, QStringList{xml});
    EXPECT_TRUE(fita.textos().contains(QStringLiteral("      Arquivo xml gerado em: ") + xml));

    // The preview fetches the same PDF and opens it.
    envio->PreviewNFCe(chave(101), &fita);
    EXPECT_EQ(abertos.last(), arquivo(chave(101) + QStringLiteral(".pdf")));
}

// A coupon without a key (never sent): the XML recovery says so on the tape and asks the server nothing.
TEST_F(PdvServidor, XmlRecoveryWithoutAKeyTellsTheClerkAndAsksNothing)
{
    cupomEmDinheiro(1, 101);
    // A null key and one of blanks only must behave alike, so a check for an empty string alone
    // would let the second through to the server. The request count taken before the call proves
    // that nothing was asked.
    for (const QString &chaveVazia : {QString(), QStringLiteral("   ")}) {
        fita = FitaCupom();
        const qsizetype pedidosAntes = standin.requisicoes().size();
        envio->RecuperarXMLNFCe(chaveVazia, &fita, 1, TTipoEnvioNFCe::teNFCE);
        EXPECT_EQ(fita.textos(), QStringList{QString::fromUtf8("   Não existe chave gerada para recuperar o xml.")});
        EXPECT_EQ(standin.requisicoes().size(), pedidosAntes);
        EXPECT_TRUE(perguntas.isEmpty());
    }
    // Without a tape the point of sale's coupon keeps the line as its last operation.
    envio->RecuperarXMLNFCe(QString(), nullptr, 1, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(campo(1, "LOG_OPERACAO_ENVIO").toString(), QString::fromUtf8("Não existe chave gerada para recuperar o xml."));
}

TEST_F(PdvServidor, PrintFormsAndKinds)
{
    cupomEmDinheiro(1, 101);
    ASSERT_TRUE(envio->EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    const QByteArray k = chave(101).toLatin1();
    // Each row sets the print form and the printer name, then prints with the given kind. Kind "I"
    // asks nothing of the server for these two forms. Kind "R" does: form "E" adds the Impressora
    // parameter only when a printer is named, and form "P" goes to a different address.
    const struct
    {
        const char *forma, *impressora, *tipo;
        QByteArray pedido; // empty: nothing asked of the server
    } casos[] = {
        {"E", "", "I", {}},
        {"P", "", "I", {}},
        {"E", "", "R", "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + k + "&Url=0&ModoImpressao=impressora&quantidade=1&TextoLivre=SEGUNDA%20VIA"},
        {"E", "Caixa 1", "R",
         "/ManagerAPIWeb/nfce/imprime?ChaveNota=" + k + "&Url=0&ModoImpressao=impressora&Impressora=Caixa%201&quantidade=1&TextoLivre=SEGUNDA%20VIA"},
        {"P", "", "R", "/ManagerAPIWeb/printmanager"},
    };
    for (const auto &caso : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET FORMA_IMPRESSAO = :F, NFCE_IMPRESSORA = :I"),
                    db::Params{}.set(QStringLiteral("F"), QString::fromLatin1(caso.forma)).set(QStringLiteral("I"), QString::fromLatin1(caso.impressora)));
        configura();
        // Remembering the count before the call and cutting the list there isolates the requests
        // of this row from those of the send and of earlier rows.
        const auto antes = standin.requisicoes().size();
        const QString resposta = envio->ImprimirNFe_NFCeManagerEdoc(1, chave(101), TTipoEnvioNFCe::teNFCE, QString::fromLatin1(caso.tipo));
        const auto pedidos = standin.requisicoes().mid(antes);
        if (caso.pedido.isEmpty()) {
            EXPECT_TRUE(pedidos.isEmpty()) << caso.forma << caso.tipo;
            EXPECT_EQ(resposta, QString());
            continue;
        }
        ASSERT_EQ(pedidos.size(), 1) << caso.forma << caso.tipo;
        EXPECT_EQ(pedidos.first().path, caso.pedido);
        EXPECT_FALSE(resposta.isEmpty());
    }
    // This reads the request left by the last row of the table, form "P" with kind "R". Rows added
    // after it would change what is checked here.
    const auto pm = standin.requisicoes().last();
    EXPECT_EQ(pm.method, "POST");
    EXPECT_EQ(pm.body, "chave=" + k + "&Visao=TspdNFCe&sincronizadopm=0&cnpj=12345678000195&grupo=G1");
    // The single entry comes from the send at the start of the test. None of the five rows adds to
    // the list, since printing in them is either skipped or asked of the server.
    EXPECT_EQ(impressos.size(), 1) << "only the send's own print (form L) printed here";
    // A blank key asks nothing.
    const auto antes = standin.requisicoes().size();
    envio->ImprimirNFe_NFCeManagerEdoc(1, QStringLiteral(" "), TTipoEnvioNFCe::teNFCE, QStringLiteral("R"));
    EXPECT_EQ(standin.requisicoes().size(), antes);
}

TEST_F(PdvServidor, EmailOfTheCoupon)
{
    cupomEmDinheiro(1, 101);
    ASSERT_TRUE(envio->EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    fita = FitaCupom();
    // Without an address the call returns quietly: no line on the tape, no request and no
    // exception.
    envio->EnviarEmailNFCe(1, QString(), chave(101), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_TRUE(fita.linhas().isEmpty());
    EXPECT_TRUE(caminhos("nfce/email").isEmpty());
    envio->EnviarEmailNFCe(1, QStringLiteral("maria@exemplo.com.br"), chave(101), &fita, TTipoEnvioNFCe::teNFCE);
    ASSERT_EQ(standin.emails().size(), 1);
    EXPECT_EQ(standin.emails().first().para, QStringLiteral("maria@exemplo.com.br"));
    // The whole body is percent-encoded, separators included: "=" travels as %3D and the line
    // break between the two fields as %0D%0A.
    EXPECT_EQ(standin.requisicoes().last().body, "EmailDestinatario%3Dmaria%40exemplo.com.br%0D%0AChaveNota%3D" + chave(101).toLatin1());
    // The outcome is the last line but one on the tape, as one more line follows it. The failure
    // case below reads the same position.
    EXPECT_EQ(fita.textos().at(fita.textos().size() - 2), QStringLiteral("      E-mail enviado para: maria@exemplo.com.br"));

    // Refused by the server: the failure reaches the caller and the tape does not say the e-mail went.
    fita = FitaCupom();
    standin.programaCaminho(QStringLiteral("nfce/email"),
                            DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QString::fromUtf8("Servidor de e-mail indisponível")), 1);
    // The exception reaches the caller, yet the red line must already be on the tape by then,
    // because the checks after this one read it there.
    EXPECT_THROW(envio->EnviarEmailNFCe(1, QStringLiteral("maria@exemplo.com.br"), chave(101), &fita, TTipoEnvioNFCe::teNFCE), core::Error);
    EXPECT_EQ(standin.emails().size(), 1);
    EXPECT_FALSE(fita.textos().contains(QStringLiteral("      E-mail enviado para: maria@exemplo.com.br")));
    EXPECT_EQ(fita.textos().at(fita.textos().size() - 2), QString::fromUtf8("      E-mail não enviado para: maria@exemplo.com.br"));
    EXPECT_EQ(cor(QString::fromUtf8("      E-mail não enviado para: maria@exemplo.com.br")), QColor(Qt::red));
}

TEST_F(PdvServidor, ResendBringsTheCouponInLineOrSendsItAgain)
{
    // Authorised at the server, left in processing here: taken from the server, nothing sent.
    cupomEmDinheiro(1, 101);
    ASSERT_TRUE(envio->EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P', NUMERO_PROTOCOLO = NULL WHERE ID_CUPOM = 1"));
    const auto envios = caminhos("nfce/envia").size();
    fita = FitaCupom();
    EXPECT_TRUE(envio->ReenviarNFCe(1, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(campo(1, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(campo(1, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(101))->protocolo);
    // Equality with the count taken before the call is the point: sending again a coupon that is
    // already authorised would add an "nfce/envia" request.
    EXPECT_EQ(caminhos("nfce/envia").size(), envios);
    EXPECT_TRUE(fita.textos().contains(QString::fromUtf8("   O Cupom está AUTORIZADO na SEFAZ e no sistema não. Será feita a atualização da situação no sistema.")));

    // In processing and unknown to the server: back in typing and sent.
    cupomEmDinheiro(2, 102, "P");
    EXPECT_TRUE(envio->ReenviarNFCe(2, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(campo(2, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(standin.documento(chave(102))->situacao, QStringLiteral("AUTORIZADA"));

    // Ignored by the point of sale and unknown: not transmitted.
    cupomEmDinheiro(3, 103, "I");
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO_CUPOM_IGNORADO = 'N' WHERE ID_CUPOM = 3"));
    EXPECT_FALSE(envio->ReenviarNFCe(3, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE, 0));
    // The coupon leaves "I" for "B" although the call returns false, so a false result does not
    // mean that the row was left untouched. Compare the case below, where a missing key keeps "P".
    EXPECT_EQ(campo(3, "SITUACAO").toString(), QStringLiteral("B"));
    EXPECT_FALSE(standin.documento(chave(103)).has_value());

    // No key: nothing.
    cupomEmDinheiro(4, 104, "P");
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = NULL WHERE ID_CUPOM = 4"));
    EXPECT_FALSE(envio->ReenviarNFCe(4, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE, 0));
    EXPECT_EQ(campo(4, "SITUACAO").toString(), QStringLiteral("P"));
}

TEST_F(PdvServidor, ResendAfterOfflineContingency)
{
    standin.setModo(FamiliaDocumento::NFCe, QStringLiteral("OFFLINE"));
    cupomEmDinheiro(1, 101);
    // Issued in offline contingency: the point of sale gave it a key of emission type 9.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = :K WHERE ID_CUPOM = 1"), db::Params{}.set(QStringLiteral("K"), chave(101, 9)));
    const TFormaEmissao offline{9, QStringLiteral("OFFLINE"), QStringLiteral("Sem internet")};
    ASSERT_TRUE(envio->EnviarNFCe(1, &fita, offline, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(standin.documento(chave(101, 9))->situacao, QStringLiteral("REGISTRADA"));
    EXPECT_EQ(cor(QString::fromUtf8("      NFCe emitida em Contingência OFFLINE")), Verde);
    EXPECT_EQ(impressos.size(), 1) << "a coupon registered in contingency is printed";
    // Registered in contingency is not authorised: the send succeeds and prints, but the coupon
    // must not reach "A" until the re-send below has resolved it.
    EXPECT_NE(campo(1, "SITUACAO").toString(), QStringLiteral("A"));

    // The connection is back: the re-send resolves the registered coupon into an authorisation.
    standin.setModo(FamiliaDocumento::NFCe, QStringLiteral("Normal"));
    envio->SetarModoManagerNFCe(QStringLiteral("1"));
    EXPECT_EQ(standin.modo(FamiliaDocumento::NFCe), QStringLiteral("Normal"));
    fita = FitaCupom();
    // The last argument is 1 here, whereas the re-sends of the previous test pass 0. The coupon
    // keeps its type 9 key, and the same document moves from REGISTRADA to AUTORIZADA.
    EXPECT_TRUE(envio->ReenviarNFCe(1, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE, 1)) << fita.conteudo().toStdString();
    EXPECT_EQ(campo(1, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(standin.documento(chave(101, 9))->situacao, QStringLiteral("AUTORIZADA"));
}

TEST_F(PdvServidor, LateEmissionReleasesTheOfflineResolution)
{
    cupomEmDinheiro(1, 101);
    cupomEmDinheiro(2, 102);
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET RESOLVER_CONTINGENCIA_OFFLINE = 1"));
    // The code is read from a text delimited by bars. 539 clears the flag of coupon 1, while 225
    // leaves coupon 2 as it was, which shows that neither every rejection nor every coupon is
    // affected.
    envio->TratarRejeicaoManagerNFCe(QStringLiteral("|539|Rejeicao: Data-Hora de Emissao atrasada|"), 1);
    envio->TratarRejeicaoManagerNFCe(QStringLiteral("|225|Rejeicao: Falha no Schema XML|"), 2);
    EXPECT_EQ(campo(1, "RESOLVER_CONTINGENCIA_OFFLINE").toInt(), 0);
    EXPECT_EQ(campo(2, "RESOLVER_CONTINGENCIA_OFFLINE").toInt(), 1);
}

TEST_F(PdvServidor, NFeFromThePointOfSaleAuthorisedAndStored)
{
    cupomEmDinheiro(6, 106);
    // Model 55, series 1 and number 106 are built into the key, and the UPDATE below writes the
    // same three values to the coupon. "2612" follows the year and month of the fixed clock.
    // Change them together.
    const QString chaveNFe = standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("50"), QStringLiteral("2612"), CnpjEmpresa,
                                                                                QStringLiteral("55"), 1, 106, 1, 12345678);
    // The point of sale gives the coupon the NF-e's series and number along with its key.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = :K, CODIGO_MODELO_DOCUMENTO = '55', SERIE_NFE = '1', "
                             "NUMERO_DOCUMENTO = 106 WHERE ID_CUPOM = 6"),
                db::Params{}.set(QStringLiteral("K"), chaveNFe));
    const bool enviado = envio->EnviarNFCe(6, &fita, TFormaEmissao{}, TTipoEnvioNFCe::TeNFE);
    ASSERT_TRUE(enviado) << fita.conteudo().toStdString();
    const auto doc = standin.documento(chaveNFe);
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->familia, FamiliaDocumento::NFe);
    EXPECT_EQ(doc->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(campo(6, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(campo(6, "NUMERO_PROTOCOLO").toString(), doc->protocolo);
    // Starting with "<" and ending with the closing tag shows that the stored XML has no text
    // around it, neither a wrapper nor a delimiter.
    EXPECT_TRUE(campo(6, "XML_SEFAZ").toString().startsWith(QLatin1String("<")));
    EXPECT_TRUE(campo(6, "XML_SEFAZ").toString().endsWith(QLatin1String("</nfeProc>")));
    EXPECT_TRUE(campo(6, "RETORNO_SEFAZ").toString().contains(chaveNFe));
    // The text that was sent is kept on the coupon as well. Its identifier is the key preceded by
    // "NFE", and the fields are separated by CR and LF.
    EXPECT_TRUE(campo(6, "TXT2").toString().startsWith(QLatin1String("Formato=tx2\r\nNumLote=1\r\nINCLUIR\r\nID_A03=NFE") + chaveNFe));
    EXPECT_EQ(cor(QStringLiteral("      Autorizado o uso da NFe")), Verde);
    // The NF-e's PDF is fetched and opened.
    EXPECT_EQ(abertos, QStringList{arquivo(chaveNFe + QStringLiteral(".pdf"))});
    EXPECT_EQ(caminhos("nfe/imprime").size(), 1);

    // With the server numbering NF-e itself nothing is posted and the coupon stays as it was.
    cupomEmDinheiro(7, 107);
    standin.setNumeroAutomatico(FamiliaDocumento::NFe, true);
    const auto envios = caminhos("nfe/envia").size();
    fita = FitaCupom();
    // The refusal comes before anything is posted: the count of "nfe/envia" stays the same, the
    // coupon keeps "D", and the reason goes to the tape in red as one entry with its \r breaks
    // inside.
    EXPECT_FALSE(envio->EnviarNFCe(7, &fita, TFormaEmissao{}, TTipoEnvioNFCe::TeNFE));
    EXPECT_EQ(caminhos("nfe/envia").size(), envios);
    EXPECT_EQ(campo(7, "SITUACAO").toString(), QStringLiteral("D"));
    EXPECT_EQ(cor(QString::fromUtf8("      Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      automática ativa no ManagerEdoc.")),
              QColor(Qt::red));
}

TEST_F(PdvServidor, ModesAndStatusOfTheServer)
{
    envio->SetarModoManagerNFCe(QStringLiteral("9"));
    EXPECT_EQ(standin.requisicoes().last().path, "/ManagerAPIWeb/nfce/modo?modo=10");
    envio->SetarModoManagerNFCe(QStringLiteral("3"));
    EXPECT_EQ(standin.requisicoes().last().path, "/ManagerAPIWeb/nfce/modo?modo=");
    EXPECT_TRUE(envio->verificarManagerAtivoNFCe());

    envio->AlterarModoNFeParametros(QStringLiteral("FS-DA"));
    EXPECT_EQ(standin.requisicoes().last().path, "/ManagerAPIWeb/nfe/modo?Modo=FSDA");
    EXPECT_EQ(standin.modo(FamiliaDocumento::NFe), QStringLiteral("FSDA"));
    envio->AlterarModoNFeParametros(QStringLiteral("Normal"));
    // Both changes are reported, in order. The message spells the mode as the user chose it,
    // "FS-DA", although the request carried "FSDA", and only the contingency message ends in \r.
    EXPECT_EQ(informacoes, (QStringList{QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência FS-DA\r"),
                                        QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal")}));
    const auto antes = standin.requisicoes().size();
    // An empty mode sends no request at all, in contrast to the coupon's side above, where a code
    // without a word still sends one with an empty value.
    envio->AlterarModoNFeParametros(QString());
    EXPECT_EQ(standin.requisicoes().size(), antes);

    EXPECT_FALSE(valorConfiguracao(envio->ConsultaFormaEmissaoNFE(), QStringLiteral("ModoOperacao")).isEmpty());
    const TStatusNFCe s = ValidarStatusNFeParametros(envio->ConsultarStatusNFeParametros());
    EXPECT_EQ(s.Ambiente, QString::fromUtf8("Produção"));
    EXPECT_EQ(s.Modo, 0);
    EXPECT_EQ(s.SitSefaz, QString::fromUtf8("Em operação"));

    // The expiry is set from the machine's real clock, not from the date fixed in SetUp. Only the
    // beginning of the message is compared, since the date after it changes from run to run.
    standin.setVencimentoCertificado(CnpjEmpresa, QDateTime::currentDateTime().addDays(-1));
    EXPECT_EQ(envio->ConsultarStatusNFeParametros(), QString());
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros.first().startsWith(QLatin1String("CERTIFICADO VENCIDO EM ")));
}

// --- CF-e SAT through the manager's operations

class PdvSat : public PdvServidor
{
protected:
    void SetUp() override
    {
        // Has to come first: the steps below use the connection and the envio that the base set-up
        // creates.
        PdvServidor::SetUp();
        ASSERT_TRUE(sat.listen());
        sat.adicionaUsuario(QStringLiteral("GS"), QStringLiteral("caixa"), QStringLiteral("segredo"));
        parametrosSat(c(), sat.porta());
        cfe = std::make_unique<fiscal_services::CFeSATPdv>(*envio);
        // SAT prints have a callback of their own, recorded in the same list as the coupon's
        // prints, so a test sees every local print in one place.
        cfe->imprimirSat = [this](const QString &arquivo) { impressos << arquivo; };
        cupomEmDinheiro(5, 105);
    }
    int envios() const
    {
        int n = 0;
        for (const auto &r : sat.requisicoes())
            n += r.path.endsWith("nfce/envia") ? 1 : 0;
        return n;
    }
    standins::GerenciadorDocumentosStandin sat{standins::GerenciadorDocumentosStandin::Papel::Sat};
    std::unique_ptr<fiscal_services::CFeSATPdv> cfe;
};

TEST_F(PdvSat, CouponSentResentAndCancelled)
{
    const edoc::TRetornoManager r = cfe->EnviarCFeSAT(5, &fita, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE);
    EXPECT_EQ(r.situacao, QStringLiteral("A"));
    ASSERT_EQ(sat.documentos().size(), 1);
    // The key is read from the SAT's document and not composed by the test, and the coupon must
    // end up with that one. Cancellation later has to use it.
    const QString chaveCfe = sat.documentos().first().chave;
    EXPECT_EQ(sat.documentos().first().cstat, QStringLiteral("06000"));
    EXPECT_EQ(campo(5, "SITUACAO").toString(), QStringLiteral("A"));
    EXPECT_EQ(campo(5, "CHAVE_ACESSO").toString(), chaveCfe);
    EXPECT_EQ(cor(QStringLiteral("      Autorizado o uso da CFe")), Verde);
    EXPECT_EQ(impressos, QStringList{arquivo(chaveCfe + QStringLiteral(".pdf"))});
    EXPECT_EQ(fita.textos().mid(1, 3), (QStringList{QStringLiteral("   ") + QString(40, QLatin1Char('-')), QString::fromUtf8("   Início do Envio da CFe ao SAT"),
                                                     QStringLiteral("    ")}));

    // The SAT knows it authorised: only logged.
    fita = FitaCupom();
    // Returns true without sending: the count of sends remains 1 from the first call.
    EXPECT_TRUE(cfe->ReenviarCFe(5, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE));
    EXPECT_EQ(envios(), 1);
    EXPECT_TRUE(fita.textos().contains(QString::fromUtf8("   Atualização realizada!")));

    cfe->CancelarCFe(5, chaveCfe, QStringLiteral("Desistencia do cliente"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE);
    EXPECT_EQ(sat.requisicoes().last().body, "chavenota%3D" + chaveCfe.toLatin1());
    EXPECT_EQ(sat.documentos().first().situacao, QStringLiteral("CANCELADA"));
    EXPECT_EQ(campo(5, "SITUACAO").toString(), QStringLiteral("C"));
    EXPECT_EQ(campo(5, "CANCELAMENTO_MOTIVO").toString(), QStringLiteral("Desistencia do cliente"));
    EXPECT_EQ(campo(5, "CANCELAMENTO_DATA").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_EQ(cor(QStringLiteral("      Evento Registrado e Vinculado a CFe!")), Verde);
    EXPECT_TRUE(erros.isEmpty());

    // The SAT's consultation now answers "07000".
    fita = FitaCupom();
    // A cancelled coupon also gives true, with a line of its own on the tape, so true here means
    // that the situation was resolved and not that the coupon is authorised.
    EXPECT_TRUE(cfe->ReenviarCFe(5, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE));
    EXPECT_TRUE(fita.textos().contains(QStringLiteral("   Cancelamento Homologado pelo SAT.")));
}

TEST_F(PdvSat, UnknownCouponIsSentAgainAndRefusalsKeepTheCoupon)
{
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 5"));
    EXPECT_TRUE(cfe->ReenviarCFe(5, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE));
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(campo(5, "SITUACAO").toString(), QStringLiteral("A"));
    const QString chaveCfe = campo(5, "CHAVE_ACESSO").toString();

    // Cash closed after the coupon was created: refused, the coupon stays authorised.
    c().execute(QStringLiteral("INSERT INTO KORVA_PDV.FECHAMENTO (ID_FECHAMENTO, SEQUENCIAL_PDV, DATA_FECHAMENTO) VALUES (1, 3, :D)"),
                db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 12, 14), QTime(18, 0)), db::ParamType::DateTime));
    // The closing is dated 18:00, later than the 10:30 of the fixed clock. The message goes
    // through the error callback first and EAbort then ends the operation, so a caller that
    // catches it need not report it again.
    EXPECT_THROW(cfe->CancelarCFe(5, chaveCfe, QStringLiteral("Desistencia"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE), core::EAbort);
    EXPECT_EQ(erros, QStringList{QString::fromUtf8("Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado.")});
    EXPECT_EQ(campo(5, "SITUACAO").toString(), QStringLiteral("A"));
    // The closing must go, or the next cancellation would stop at the same check and never get as
    // far as the SAT.
    c().execute(QStringLiteral("DELETE FROM KORVA_PDV.FECHAMENTO"));

    // The SAT refuses: the cancellation record is rolled back.
    sat.programaCaminho(QStringLiteral("nfce/cancela"), DesfechoGerenciador::excecao(QStringLiteral("EspdManSatException"), QStringLiteral("SAT bloqueado")), 1);
    EXPECT_THROW(cfe->CancelarCFe(5, chaveCfe, QStringLiteral("Desistencia"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE), core::EAbort);
    EXPECT_EQ(campo(5, "SITUACAO").toString(), QStringLiteral("A"));
    // The situation alone would not prove the rollback: the reason must be gone too, so nothing of
    // the attempt stays on the coupon.
    EXPECT_TRUE(campo(5, "CANCELAMENTO_MOTIVO").isNull());

    // Only an authorised coupon may be cancelled.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'D' WHERE ID_CUPOM = 5"));
    // Unlike the two refusals above, a wrong situation gives only a notice and a normal return, so
    // callers cannot rely on an exception to learn that nothing was cancelled.
    cfe->CancelarCFe(5, chaveCfe, QStringLiteral("Desistencia"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE);
    EXPECT_EQ(avisos, QStringList{QString::fromUtf8("Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!")});
}

TEST_F(PdvSat, RejectedSendIsRedInNormalModeAndKeepsTheCouponInProcessing)
{
    sat.programaCnpj(CnpjEmpresa, DesfechoGerenciador::rejeita(QStringLiteral("06010"), QStringLiteral("Codigo de ativacao invalido")));
    // With no tape to write on, the rejection comes back in descricaoRetorno and not as an
    // exception. The coupon stays in "P", the situation from which ReenviarCFe sends it again in
    // the test above.
    const edoc::TRetornoManager r = cfe->EnviarCFeSAT(5, nullptr, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE);
    EXPECT_TRUE(r.descricaoRetorno.startsWith(QString::fromUtf8("Ocorreu um erro ao enviar o CF-e ao SAT. Segue abaixo o erro retornado.\rProblema ao Enviar CFe ao SAT: ")))
        << r.descricaoRetorno.toStdString();
    EXPECT_EQ(campo(5, "SITUACAO").toString(), QStringLiteral("P"));
    // Without a tape every step still reaches the coupon's log.
    EXPECT_TRUE(campo(5, "LOG_OPERACAO_ENVIO").toString().contains(QString(40, QLatin1Char('-'))));
}

// The window's members on the module's second connection, with the point of sale's tape.
TEST(PdvSatJanela, TheWindowSendsAndCancelsTheCouponOnTheSecondConnection)
{
    standins::GerenciadorDocumentosStandin standin;
    standins::GerenciadorDocumentosStandin sat{standins::GerenciadorDocumentosStandin::Papel::Sat};
    ASSERT_TRUE(standin.listen());
    ASSERT_TRUE(sat.listen());
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    sat.adicionaUsuario(QStringLiteral("GS"), QStringLiteral("caixa"), QStringLiteral("segredo"));
    test::FreshDatabase banco = test::freshDatabase();
    db::Connection *host = banco.connection.get();
    host->session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    cadastros(*host, standin.porta());
    // The SAT prints by itself on the point of sale's printer.
    parametrosSat(*host, sat.porta(), "E", "Caixa 3");
    cupomEmDinheiro(*host, 5, 105);
    shell::load();
    {
        const test::ScopedEnv senhaPapel("KORVA_ROLE_PASSWORD", "ABC123");
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
        auto *janela = new TF_eDoc(1);
        janela->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV);
        QTextEdit fita;
        EXPECT_EQ(janela->EnviarCFeSAT(5, &fita, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE).situacao, QStringLiteral("A"));
        bool verde = false;
        // Walks the tape block by block and takes the colour of the first fragment in the matching
        // one. If the line is missing, verde stays false and the failure prints the whole tape.
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            if (b.text() == QLatin1String("      Autorizado o uso da CFe"))
                verde = b.begin().fragment().charFormat().foreground().color() == Verde;
        EXPECT_TRUE(verde) << fita.toPlainText().toStdString();
        ASSERT_EQ(sat.impressoes().size(), 1);
        EXPECT_EQ(sat.impressoes().first().impressora, QStringLiteral("Caixa 3"));
        // Read through the host's own connection while the window works on the other one, so the
        // value is seen only if the window's work was committed.
        const QString chaveCfe = host->scalar(QStringLiteral("SELECT CHAVE_ACESSO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 5")).toString();
        EXPECT_EQ(chaveCfe, sat.documentos().first().chave);
        janela->CancelarCFe(5, chaveCfe, QStringLiteral("Desistencia do cliente"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE);
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 5")).toString(), QStringLiteral("C"));
        EXPECT_TRUE(fita.toPlainText().contains(QLatin1String("Evento Registrado e Vinculado a CFe!")));
        // The window goes before LibExit(), so it does not outlive the module set up by DBSync().
        delete janela;
        LibExit();
    }
    shell::unload();
}

} // namespace
