#include "tests/edoc_server/EdocServidorFixture.h"
#include "standins/checkout/CheckoutStandin.h"
#include "tests/edoc_server/BoletosServidorTeste.h"
#include "tests/fiscal_services/ServicoBoletos.h"
#include "tests/support/AberturasDesktop.h"
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_manager/core/TermoCompromisso.h"
#include "edoc_manager/core/VerificacoesConsole.h"
#include "edoc_server/core/AcoesSelecao.h"
#include "edoc_server/core/ConsoleServidor.h"
#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "fiscal_services/windows/U_eDocContingenciaEPEC.h"
#include "fiscal_services/core/LayoutNotaFiscal.h"
#include "fiscal_services/windows/U_eDocValidaNumeroNota.h"
#include "forms/kit/U_Controles.h"
#include "forms/reports/U_Preview.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "platform/ui/DBGrid.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/ListasTeste.h"
#include "tests/edoc_manager/TermoCompromissoTeste.h"
#include "tests/edoc_server/ClienteTeste.h"
#include "tests/edoc_server/Tx2NFeFixture.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/fiscal_services/BotaoContingenciaTeste.h"
#include "tests/support/CupsScheduler.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesNFeDeTeste.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using namespace korva::test::servidor;
using korva::edoc_server::TF_eDoc;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

// --- rules without the window

TEST(ConsoleServidorRegras, ServerAnswersReadByName)
{
    // The answer is one `name=value` pair per CRLF line, with names in mixed case. `AMBIENTE` is
    // stored in capitals and asked for as `Ambiente` below, so the lookup has to ignore case while
    // leaving the value as it stands.
    const QString config = QStringLiteral("NumeroAutomatico=0\r\nModoOperacao=EPEC\r\nAMBIENTE=2\r\n");
    EXPECT_EQ(edoc_server::valorConfiguracao(config, QStringLiteral("ModoOperacao")), QStringLiteral("EPEC"));
    EXPECT_EQ(edoc_server::valorConfiguracao(config, QStringLiteral("modooperacao")), QStringLiteral("EPEC"));
    EXPECT_EQ(edoc_server::valorConfiguracao(config, QStringLiteral("Ambiente")), QStringLiteral("2"));
    // `Modo` is only the beginning of `ModoOperacao`. The lookup must match the whole name up to
    // the equals sign; matching by prefix would give "EPEC" here instead of an empty string.
    EXPECT_EQ(edoc_server::valorConfiguracao(config, QStringLiteral("Modo")), QString());

    // Case and hyphen make no difference: "SVCAN" and "SVC-AN" both give 6, and "FS", "FSDA" and
    // "FS-DA" share 5. A blank or unknown mode gives 1, the code of the normal mode, so a caller
    // cannot tell an unknown mode from a normal one by the code alone.
    const std::pair<const char *, int> modos[] = {{"NORMAL", 1}, {"Normal", 1}, {"EPEC", 4}, {"FSDA", 5}, {"FS-DA", 5}, {"FS", 5},
                                                  {"SVCAN", 6},  {"SVC-AN", 6}, {"svcrs", 7}, {"", 1},    {"XYZ", 1}};
    for (const auto &[modo, codigo] : modos)
        EXPECT_EQ(edoc_server::codigoModoOperacao(QString::fromLatin1(modo)), codigo) << modo;

    // A CDATA field cut after its closing tag; a truncated one is not kept.
    EXPECT_EQ(edoc_server::extraiXmlCData(QStringLiteral("<![CDATA[<procCancNFe><x/></procCancNFe>]]>"), QStringLiteral("</procCancNFe>")),
              QStringLiteral("<procCancNFe><x/></procCancNFe>"));
    EXPECT_EQ(edoc_server::extraiXmlCData(QStringLiteral("<![CDATA[<procCancNFe><x/>"), QStringLiteral("</procCancNFe>")), QString());
}

// The NF-e cancellation field as the server hands it: the processed event (procEventoNFe), or the older server's
// procCancNFe; the cut goes after whichever closes first, and a field closed by neither gives nothing.
TEST(ConsoleServidorRegras, TheCancellationFieldIsCutAfterWhicheverRootClosesFirst)
{
    const struct
    {
        // `nome` only labels a failure, `campo` is the raw field as received and `xml` is what
        // must be left of it, with the CDATA opening gone and nothing kept after the closing tag.
        const char *nome, *campo, *xml;
    } casos[] = {
        {"the processed event", "<![CDATA[<procEventoNFe versao=\"1.00\"><evento/><retEvento/></procEventoNFe>]]>",
         "<procEventoNFe versao=\"1.00\"><evento/><retEvento/></procEventoNFe>"},
        {"the older server's answer", "<![CDATA[<procCancNFe versao=\"4.00\"><chave>1</chave></procCancNFe>]]>",
         "<procCancNFe versao=\"4.00\"><chave>1</chave></procCancNFe>"},
        {"the event first, an older answer after it", "<![CDATA[<procEventoNFe><evento/></procEventoNFe>]]><![CDATA[<procCancNFe/></procCancNFe>]]>",
         "<procEventoNFe><evento/></procEventoNFe>"},
        {"an older answer first, the event after it", "<![CDATA[<procCancNFe><x/></procCancNFe>]]><![CDATA[<procEventoNFe></procEventoNFe>]]>",
         "<procCancNFe><x/></procCancNFe>"},
        {"text after the close", "<![CDATA[<procEventoNFe><evento/></procEventoNFe>]]>\r\n", "<procEventoNFe><evento/></procEventoNFe>"},
        {"a truncated event", "<![CDATA[<procEventoNFe><evento/><retEvento>", ""},
        {"a truncated older answer", "<![CDATA[<procCancNFe><chave>1</chave>", ""},
        {"an empty field", "", ""},
    };
    // Both closing tags are passed in the same order for each case. In the case with the older
    // answer first, `</procEventoNFe>` heads the list and also occurs in the field, yet the cut
    // falls after `</procCancNFe>`: the position in the field decides, not the position in the
    // list.
    for (const auto &c : casos)
        EXPECT_EQ(edoc_server::extraiXmlCData(QString::fromUtf8(c.campo), {QStringLiteral("</procEventoNFe>"), QStringLiteral("</procCancNFe>")}),
                  QString::fromUtf8(c.xml))
            << c.nome;
}

// The answer is split on the delimiter into protocol, status and message. An empty protocol keeps
// its place, so in "|218|..." the status is still 218. Text without a delimiter goes whole into
// the message, which keeps a plain error readable, and it does not count as accepted. In this
// table 135 and 101 are accepted and 218 is not.
TEST(ConsoleServidorRegras, CteCancellationAnswer)
{
    const struct
    {
        const char *retorno, *protocolo, *status, *mensagem;
        bool aceito;
    } casos[] = {
        {"135260000012345|135|Evento registrado e vinculado a CT-e", "135260000012345", "135", "Evento registrado e vinculado a CT-e", true},
        {"1|101|Cancelamento homologado", "1", "101", "Cancelamento homologado", true},
        {"|218|Rejeicao: CT-e ja esta cancelado", "", "218", "Rejeicao: CT-e ja esta cancelado", false},
        {"sem delimitador", "", "", "sem delimitador", false},
    };
    for (const auto &c : casos) {
        // Names the raw answer in the failure text of the four checks that follow, which otherwise
        // would not tell which case of the loop failed.
        SCOPED_TRACE(c.retorno);
        const auto r = edoc_server::leRetornoCancelamentoCTe(QString::fromUtf8(c.retorno), QStringLiteral("|"));
        EXPECT_EQ(r.protocolo, QString::fromUtf8(c.protocolo));
        EXPECT_EQ(r.status, QString::fromUtf8(c.status));
        EXPECT_EQ(r.mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(r.aceito(), c.aceito);
    }
}

// The cancellation XML the server holds for an NF-e, and none when it holds no cancellation.
TEST(ConsoleServidorRegras, CancellationXmlOfAnNfeFromTheServer)
{
    GerenciadorDocumentosStandin standin;
    ASSERT_TRUE(standin.listen());
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    edoc_manager::ClienteManager cliente;
    configuraClienteTeste(cliente, standin.porta());
    const QString cnpj = cliente.cnpj();
    const QString chave = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), cnpj, QStringLiteral("55"), 1, 321, 1,
                                                                   7654321);
    // Asked before the document is registered. The lookup must turn the server's answer for an
    // unknown key into an empty string; if it passed the server's text through, a caller would
    // take that text for XML.
    EXPECT_EQ(edoc_server::consultarXmlCancelamentoNFe(cliente, chave), QString()) << "a key the server does not hold";
    standin.adicionaDocumento(chave);
    // The cancellation is posted straight through the client to bring the server into the state
    // the lookup needs. The justification is percent-encoded because it travels inside a string
    // that uses `&` and `=` as separators and it holds spaces and accents.
    const QString cancelamento = cliente.post(QStringLiteral("nfe/cancela"),
                                              {QStringLiteral("ChaveNota=") + chave + QStringLiteral("&Justificativa=") +
                                                   QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Erro na digitação do pedido"))),
                                               QStringLiteral("CNPJ=") + cnpj, QStringLiteral("Grupo=G1")});
    // An assertion and not an expectation: the last check reads the protocol from the first field
    // of this answer, which means something only when the cancellation was registered.
    ASSERT_TRUE(cancelamento.contains(QStringLiteral("|135|"))) << cancelamento.toStdString();
    // The processed event as the server keeps it: the signed event and the authority's registration of it.
    const QString xml = edoc_server::consultarXmlCancelamentoNFe(cliente, chave);
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento")))
        << xml.left(120).toStdString();
    EXPECT_TRUE(xml.endsWith(QStringLiteral("</retEvento></procEventoNFe>"))) << xml.right(60).toStdString();
    // The event's Id embeds the full access key, so this match ties the XML to the document asked
    // for and not merely to some cancellation.
    EXPECT_TRUE(xml.contains(QStringLiteral("<infEvento Id=\"ID110111") + chave + QStringLiteral("01\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<cStat>135</cStat>")));
    // The protocol is the first field of the cancellation's answer. Finding it in the XML proves
    // that the stored event is the very registration made above.
    EXPECT_TRUE(xml.contains(QStringLiteral("<nProt>") + cancelamento.section(QLatin1Char('|'), 0, 0) + QStringLiteral("</nProt>")));
}

// --- the window, opened as the clerk opens it: the list window's e-Doc button


TEST_F(EdocServidor, TheOwnNfeOpensOnTheServerWithItsModeAndTheOneCookie)
{
    // The protocol and its date feed one label of the tab, which joins them as "135260000001234 -
    // 08/03/2026 09:05:10". The label after it stays empty in the expected list.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '135260000001234', DATA_AUTORIZACAO = :D WHERE ID_NOTA_FISCAL = 7"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 3, 8), QTime(9, 5, 10))}});
    // Another NF-e of the company is not the invoice's: the tab shows only the one.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO) VALUES (8, 1, 502, 'D')"));
    int linhasNFe = 0;
    // The server is put in EPEC while the invoice's own emission shows as "Normal". The two differ
    // on purpose: "EPEC" in the mode box can then have come only from the server, not from the
    // invoice.
    standin.setModo(standins::FamiliaDocumento::NFe, QStringLiteral("EPEC"));
    QString aba, cookie, modo, avisoCertificado;
    QStringList colunas, botoes;
    bool falhaVisivel = true, grupoVisivel = false;
    // The step runs in the window's event loop, and what it reads goes into locals of the test
    // because these outlive the window. The starting values of the two flags are the opposite of
    // what is expected, so a step that never ran fails the checks.
    abreGerenciador([&](TF_eDoc *w) {
        aba = w->PageControl1->tabText(w->PageControl1->currentIndex());
        cookie = QString::fromUtf8(w->cliente().linhaCookie());
        modo = w->comboModo->currentText();
        // `isHidden` tells whether the widget itself was hidden, whereas `isVisible` also depends
        // on its parents. The test asks what the window decided for this panel, so the first is
        // the right question.
        falhaVisivel = !w->pnlStatusComunicacaoManager->isHidden();
        grupoVisivel = !w->GroupBoxEdoc->isHidden();
        avisoCertificado = w->lblInfoCertificado->text();
        for (const char *nome : {"DBText1", "DBText5", "DBText6", "DBText7", "DBText8", "DBText9", "DBText10", "DBText4"})
            colunas << w->TabSheetNFe->findChild<QLabel *>(QLatin1String(nome))->text();
        botoes = botoesVisiveis(w);
        linhasNFe = w->Q_NFe->RecordCount();
        // The window gets a fixed size before the layout check and the picture, so both are taken
        // at the same dimensions on each run.
        w->resize(1362, 764);
        EXPECT_TRUE(windowFaults(w).isEmpty()) << windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-nfe.png"));
    });
    EXPECT_EQ(linhasNFe, 1);
    EXPECT_EQ(aba, QStringLiteral("NFe"));
    EXPECT_EQ(modo, QStringLiteral("EPEC")) << "the server's mode";
    EXPECT_FALSE(falhaVisivel);
    EXPECT_TRUE(grupoVisivel);
    // The whole session travels in one cookie whose value is a list of `name=value` parts joined
    // by `&` and ended by `;`. The password contains both characters, so they must arrive as %26
    // and %3B; left as they are, they would cut the password short.
    EXPECT_EQ(cookie, QStringLiteral("ManagerAPIWeb=cnpj=11222333000181&grupo=G1&usuario=compras&senha=s%26nha%3B1;"));
    // The one NF-e of the invoice as labels: number, type, situation, mode, value, the protocols, the key.
    EXPECT_EQ(colunas, (QStringList{QStringLiteral("501"), QStringLiteral("Entrada"), QStringLiteral("Autorizada"), QStringLiteral("Normal"),
                                    QStringLiteral("1.920,00"), QStringLiteral("135260000001234 - 08/03/2026 09:05:10"), QString(), kChaveNFe}));
    EXPECT_TRUE(botoes.contains(QStringLiteral("Envia")));
    // The two requests of interest are indexed from the end of the log, so earlier requests do not
    // matter. This assertion keeps `size() - 2` from becoming negative.
    ASSERT_GE(standin.requisicoes().size(), 2);
    // The mode, then the certificate's expiry, which the server does not know for this company.
    const auto pedido = standin.requisicoes().at(standin.requisicoes().size() - 2);
    EXPECT_EQ(pedido.path, QByteArray("/ManagerAPIWeb/nfe/modo?getconfig"));
    EXPECT_EQ(pedido.header("Cookie"), cookie.toUtf8());
    const auto certificado = standin.requisicoes().constLast();
    EXPECT_EQ(certificado.path, QByteArray("/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=11222333000181"));
    EXPECT_EQ(certificado.header("Cookie"), cookie.toUtf8());
    EXPECT_EQ(avisoCertificado, QString::fromUtf8("Data de Validade do Certificado não encontrada!"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The certificate the server answers for the company, in the window's header.
TEST_F(EdocServidor, TheHeaderWarnsOfTheCertificatesExpiry)
{
    // The expiry is counted from the database's date and set at the last second of its day. From
    // any hour of today to that moment there are at least 10 and fewer than 11 days, so the
    // message says 10 whenever the test runs.
    const QDateTime vence(host->serverDateTime().date().addDays(10), QTime(23, 59, 59));
    standin.setVencimentoCertificado(QStringLiteral("11222333000181"), vence);
    QString data, aviso, estilo;
    bool visivel = false;
    abreGerenciador([&](TF_eDoc *w) {
        data = w->lblInfoDataCertificado->text();
        aviso = w->lblInfoCertificado->text();
        estilo = w->lblInfoDataCertificado->styleSheet();
        visivel = !w->pnlVerificaCertificado->isHidden();
        w->resize(1362, 764);
        EXPECT_TRUE(windowFaults(w).isEmpty()) << windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-certificado.png"));
    });
    EXPECT_TRUE(visivel);
    EXPECT_EQ(data, vence.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_EQ(aviso, QStringLiteral("Faltam 10 Dia(s) para vencer o Certificado Digital!"));
    // The colour is read from the label's style sheet; a certificate with ten days left is already
    // within the range the window shows in red.
    EXPECT_TRUE(estilo.contains(QStringLiteral("red")));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The entry invoice is turned into an imported one of species NFE, which makes the window open in
// its other view: the company's own NF-e tab is hidden, the supplier's document takes its place,
// and the operations on the server are gone. The list of visible buttons is compared whole, so a
// button that appears by mistake fails the test as much as a missing one.
TEST_F(EdocServidor, AnImportedSupplierInvoiceShowsOnlyPreviewPrintAndXmlExport)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1', ESPECIE = 'NFE' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    QString aba, chave, situacao, rotuloImpressao;
    QStringList botoes;
    bool grupoVisivel = true, nfeVisivel = true, operacoesVisivel = true;
    abreGerenciador([&](TF_eDoc *w) {
        EXPECT_TRUE(w->visaoDfe());
        aba = w->PageControl1->tabText(w->PageControl1->currentIndex());
        // The tab is looked up through its page, not by a fixed index, so reordering the tabs does
        // not affect the check.
        nfeVisivel = w->PageControl1->isTabVisible(w->PageControl1->indexOf(w->TabSheetNFe));
        chave = w->DBText18->text();
        situacao = w->TabSheetDFe->findChild<QLabel *>(QStringLiteral("DBText15"))->text();
        rotuloImpressao = w->lblImpressao->text();
        grupoVisivel = !w->GroupBoxEdoc->isHidden();
        operacoesVisivel = !w->lblOperacoes->isHidden();
        botoes = botoesVisiveis(w);
        w->resize(1362, 764);
        EXPECT_TRUE(windowFaults(w).isEmpty()) << windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-dfe.png"));
    });
    // The blanks around the caption matter: " NFe " is the tab of the supplier's document, while
    // "NFe" without them is the tab of the company's own invoice, checked as hidden on the next
    // line.
    EXPECT_EQ(aba, QStringLiteral(" NFe "));
    EXPECT_FALSE(nfeVisivel);
    EXPECT_EQ(chave, kChave101);
    EXPECT_EQ(situacao, QStringLiteral("Aberta")) << "entry invoice 1001 is open (A)";
    EXPECT_EQ(rotuloImpressao, QStringLiteral("DANFE"));
    EXPECT_FALSE(grupoVisivel);
    EXPECT_FALSE(operacoesVisivel);
    EXPECT_EQ(botoes, (QStringList{QStringLiteral("Imprime"), QStringLiteral("Preview"), QStringLiteral("Exporta XML")}));
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(EdocServidor, ASilentServerLeavesTheWindowUsableAndSaysSoWithinTheTimeout)
{
    // The client's time limit is lowered to one second through the environment, which must happen
    // before the window opens and sends its first request.
    qputenv("KORVA_EDOC_TEMPO_LIMITE", "1");
    // The guard removes the variable however the test ends, including through a failed assertion;
    // otherwise the tests that run later in the same process would keep the one-second limit.
    const auto restaura = qScopeGuard([] { qunsetenv("KORVA_EDOC_TEMPO_LIMITE"); });
    // The slow outcome is set on the path asked for while the window opens, so the silence meets
    // the opening itself and not a later action.
    standin.programaCaminho(QStringLiteral("nfe/modo"), DesfechoGerenciador::lento());
    QString falha;
    bool semControle = false, sairHabilitado = false;
    QElapsedTimer relogio;
    relogio.start();
    qint64 preparadoEm = 0;
    abreGerenciador([&](TF_eDoc *w) {
        // The clock started before the window was created, so this measures creation, the request
        // that runs into the limit and the rest of the opening together.
        preparadoEm = relogio.elapsed();
        falha = w->MemoMensagemFalhaComunicacao->toPlainText();
        semControle = w->FSemControle;
        sairHabilitado = w->B_Sair->isEnabled() && !w->pnlStatusComunicacaoManager->isHidden();
    });
    // Six seconds leave room over the one-second limit for a slow machine, yet stay below the ten
    // seconds after which the wait for the window gives up. A client that ignored the limit would
    // fail here.
    EXPECT_LT(preparadoEm, 6000);
    EXPECT_TRUE(semControle);
    EXPECT_TRUE(sairHabilitado);
    EXPECT_EQ(falha, QStringLiteral("Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. [Atenção! O Manager eDoc em "
                                    "127.0.0.1:%1 não respondeu em 1 segundo. Verifique se ele está ativo.]")
                         .arg(standin.porta()));
    // The fragment is a part of the password that percent-encoding leaves unchanged, so it would
    // be found whether the message quoted the password raw or as the cookie carries it.
    EXPECT_FALSE(falha.contains(QStringLiteral("nha"))) << "no password in the message";
}

// Without a port the client cannot be configured. The window must still open, tell the clerk which
// parameter is wanting and leave the client unconfigured, and the server must receive nothing.
TEST_F(EdocServidor, AMissingParameterShowsTheBoxAndNoRequestLeaves)
{
    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = NULL WHERE CODIGO_EMPRESA = 1"));
    // Queued before the window opens, because the box comes up during the opening, ahead of the
    // step.
    dialogos->answer(core::mrOk, QStringLiteral("Ocorreu um erro ao configurar os Parâmetros do eDoc. Segue abaixo o erro retornado.\r"
                                                "Atenção! Porta não configurada!"));
    bool configurado = true;
    abreGerenciador([&](TF_eDoc *w) { configurado = w->cliente().configurado(); });
    EXPECT_FALSE(configurado);
    EXPECT_EQ(dialogos->pending(), 0);
    // `front()` below needs a non-empty list; without this assertion a missing box would lead to
    // undefined behaviour instead of a plain failure.
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().front().caption, QStringLiteral("Gerenciador e-Doc"));
    // The whole log must be empty: not even the mode or the certificate, which the window
    // otherwise asks for when it opens, may be requested.
    EXPECT_TRUE(standin.requisicoes().isEmpty());
}

// Time is moved by hand, so five minutes and three minutes pass without any waiting. Each timer is
// checked one millisecond before its interval ends and again exactly at its end, which fixes both
// the length and the fact that the limit itself counts as reached.
TEST_F(EdocServidor, TheTimersRunOnTheWorkstationClock)
{
    QDateTime agora = kAgora;
    // The clock reads `agora` by reference, so each assignment to it in the step moves the time
    // the window sees. The scope object takes the clock back when the test ends.
    core::ScopedClock relogio([&] { return agora; });
    // The invoice counts for the indicator because it is in processing ('P') with emission form 4;
    // the second one, inserted later in the step, has the same two values.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, CHAVE_ACESSO, "
                                 "FORMA_EMISSAO) VALUES (20, 1, 520, '1', 'P', '35261211222333000181550010000005204123456781', 4)"));
    int intervalo = 0;
    QStringList passos;
    abreGerenciador([&](TF_eDoc *w) {
        intervalo = w->TimerStandBy->intervalo();
        // The indicator counted the pending EPEC NF-e when the window opened (normal mode).
        passos << w->lblTextoDocumentosPendentes->text();
        // Inserted after the window made its first count. The label must keep saying 1 until the
        // timer fires, which shows that the text comes from the timed count and not from a query
        // at each look.
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                                     "CHAVE_ACESSO, FORMA_EMISSAO) VALUES (21, 1, 521, '1', 'P', '35261211222333000181550010000005214123456787', 4)"));
        // The interval is 300000 ms. At 299999 `verifica` must do nothing, so the label still says
        // 1; one millisecond later the same call counts again and finds 2.
        agora = agora.addMSecs(299999);
        w->TimerStandBy->verifica();
        passos << w->lblTextoDocumentosPendentes->text();
        agora = agora.addMSecs(1);
        w->TimerStandBy->verifica();
        passos << w->lblTextoDocumentosPendentes->text();

        // Starts the wait that keeps the status button disabled. It begins at the current value of
        // `agora`, so the steps of 179999 ms and 1 ms add up to the 180000 ms after which the
        // button is enabled again.
        w->aguardaAtualizaStatus();
        agora = agora.addMSecs(179999);
        w->TimerAtualizaStatus->verifica();
        passos << (w->btnAtualizaStatus->isEnabled() ? QStringLiteral("habilitado") : QStringLiteral("desabilitado"));
        agora = agora.addMSecs(1);
        w->TimerAtualizaStatus->verifica();
        passos << (w->btnAtualizaStatus->isEnabled() ? QStringLiteral("habilitado") : QStringLiteral("desabilitado"));
    });
    EXPECT_EQ(intervalo, 300000);
    EXPECT_EQ(passos, (QStringList{QStringLiteral("Documentos em Contingência não Autorizados: 1 (Transmitir)"),
                                   QStringLiteral("Documentos em Contingência não Autorizados: 1 (Transmitir)"),
                                   QStringLiteral("Documentos em Contingência não Autorizados: 2 (Transmitir)"), QStringLiteral("desabilitado"),
                                   QStringLiteral("habilitado")}));
}

// Opens the window three times for the same user: the first leaves the default, the second changes
// it, the third must find the change. The order matters, since each opening starts from the row
// the previous one left.
TEST_F(EdocServidor, ThePrinterPreferenceIsKeptPerUser)
{
    // A user without a row who never ticks the box ends with a row holding 0 and no printer.
    abreGerenciador([&](TF_eDoc *w) {
        EXPECT_EQ(w->CheckUtilizaImpressaoEdoc->text(), QStringLiteral("Utilizar Gerenciador eDoc"));
        EXPECT_FALSE(w->CheckUtilizaImpressaoEdoc->isChecked());
        EXPECT_TRUE(w->ComboBoxImpressoras->isHidden());
    });
    const db::ResultSet r = host->query(QStringLiteral("SELECT UTILIZA_IMPRESSAO_EDOC, IMPRESSORA FROM KORVA.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = 51"));
    ASSERT_EQ(r.rowCount(), 1);
    EXPECT_EQ(r.value(0, 0).toInt(), 0);
    // No printer is stored as null, which is distinct from the first entry of the list, the
    // server's default printer.
    EXPECT_TRUE(r.value(0, 1).isNull());

    // Ticked, the second printer chosen: kept, and shown again selected next time.
    abreGerenciador([&](TF_eDoc *w) {
        w->CheckUtilizaImpressaoEdoc->click();
        EXPECT_EQ(w->ComboBoxImpressoras->count(), 2);
        w->ComboBoxImpressoras->setCurrentIndex(1);
        // Setting the index from code does not open or close the list as a user does, so the
        // handler that stores the choice when the list closes is called directly.
        w->ComboBoxImpressorasCloseUp();
        EXPECT_EQ(w->obterImpressoraEdoc(), QStringLiteral("HP Fiscal"));
    });
    QStringList itens;
    QString escolhida;
    abreGerenciador([&](TF_eDoc *w) {
        EXPECT_TRUE(w->CheckUtilizaImpressaoEdoc->isChecked());
        for (int i = 0; i < w->ComboBoxImpressoras->count(); ++i)
            itens << w->ComboBoxImpressoras->itemText(i);
        escolhida = w->obterImpressoraEdoc();
    });
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Impressora Padrão eDoc"), QStringLiteral("HP Fiscal")})) << "loaded twice, listed once";
    EXPECT_EQ(escolhida, QStringLiteral("HP Fiscal"));
    // After three openings there is still one row: the first opening created it and the later ones
    // must update it.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS WHERE ID_ENTIDADE = 51")).toInt(), 1);
}

// The selection tools of the NF-e list: NF-e 501 (the invoice's, selected when the list opens) and 502.
TEST_F(EdocServidor, TheSelectionToolsMarkInvertAndClearTheListInFront)
{
    // Fills shipping list 500, the list in front in this test. Its two invoices start in different
    // states of selection, 701 unmarked and 702 marked, which is what makes inverting the marks
    // observable.
    insereOrdemCompraERomaneio(*host);
    // `janela` is only a pointer into what `ref` refers to, so `ref` stays in scope until the last
    // use of the window.
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QStringList passos;
    // Queued before `gerenciarRomaneio`, which returns only after the window has closed. Two waits
    // are nested: `onModal` reacts when the window appears, and `quandoPreparado` then waits until
    // its opening work is done. The inner step runs after the outer callback has returned, so it
    // may refer to locals of the test but not to locals of that callback.
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            // Walks the whole list and writes each row as number=mark, so one string shows both
            // the order of the rows and their marks. It moves the current row and leaves the query
            // at its end.
            const auto marcas = [w] {
                QStringList m;
                dataset::Query *q = w->Q_Romaneio;
                for (q->First(); !q->Eof(); q->Next())
                    m << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char('=') +
                             q->FieldByName(QStringLiteral("SEL")).AsString();
                return m.join(QLatin1Char(' '));
            };
            passos << marcas();
            w->btnInverterSelecao->click();
            passos << marcas();
            w->btnSelecionarTodos->click();
            passos << marcas();
            w->btnDesmarcarTodos->click();
            passos << marcas();
        });
    });
    janela->gerenciarRomaneio();
    // Objects released with `deleteLater` are destroyed here, within the test. Otherwise the old
    // window could survive into the next test, or into the next round of a loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Each tool starts from marks it has to change: inverting turns 0 1 into 1 0, selecting all
    // raises 702 again, and clearing drops both. A tool that did nothing would repeat the previous
    // entry of the list.
    EXPECT_EQ(passos, (QStringList{QStringLiteral("701=0 702=1"), QStringLiteral("701=1 702=0"), QStringLiteral("701=1 702=1"),
                                   QStringLiteral("701=0 702=0")}));
}

// With more than 50 NF-e on the shipping list, "Selecionar Todos" asks; Yes selects the first 50 only.
TEST_F(EdocServidor, SelectingAllOfALongShippingListAsksForTheFirst50)
{
    insereOrdemCompraERomaneio(*host);
    // Fifty more invoices, numbered 800 to 849, join 701 and 702 on the list. That makes 52 rows,
    // enough to go over the limit and to leave two rows that must stay unmarked.
    for (int i = 0; i < 50; ++i) {
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) "
                                     "VALUES (:S, 1, 500, :I)"),
                      {{QStringLiteral("S"), 1000 + i}, {QStringLiteral("I"), 2000 + i}});
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, FORMA_EMISSAO) "
                                     "VALUES (:I, 1, :N, 'A', 1)"),
                      {{QStringLiteral("I"), 2000 + i}, {QStringLiteral("N"), 800 + i}});
    }
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    // -1 tells a step that never ran from one that ran and found nothing marked.
    int marcadas = -1, linhas = 0;
    QString ultimaMarcada;
    // The answer has to be waiting before the click, since the question comes up inside it. "Yes"
    // is the branch that marks only the beginning of the list; another test answers "No".
    dialogos->answer(core::mrYes, QString::fromUtf8("Deseja selecionar apenas as 50 primeiras NFe´s ?"));
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            w->btnSelecionarTodos->click();
            marcadas = 0;
            dataset::Query *q = w->Q_Romaneio;
            for (q->First(); !q->Eof(); q->Next()) {
                ++linhas;
                if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1) {
                    ++marcadas;
                    // Overwritten at each marked row, so after the loop it holds the last one in
                    // list order. Together with the count of 50 it shows that the marks are the
                    // first rows and not just any fifty: 701, 702 and the 48 numbers from 800 to
                    // 847.
                    ultimaMarcada = q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString();
                }
            }
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(linhas, 52);
    EXPECT_EQ(marcadas, 50);
    // In number order: 701, 702, then 800... 847 are the first 50.
    EXPECT_EQ(ultimaMarcada, QStringLiteral("847"));
    EXPECT_EQ(dialogos->pending(), 0);
    ASSERT_FALSE(dialogos->shown().empty());
    EXPECT_EQ(dialogos->shown().back().caption, QString::fromUtf8("Atenção"));
}

// The purchase order's and the shipping list's windows ask the server for the certificate's expiry and offer
// the company's contingency reasons; once closed, the mode box holds the company's NF-e modes again (the
// contingency service of its state, FS-DA marked while the company may not use it).
TEST_F(EdocServidor, PurchaseOrderAndShippingListCheckTheCertificateAndRefillTheModesAfterClosing)
{
    // Shipping list 500 stays in key list 14 until the shipping-list window, the second, closes.
    insereOrdemCompraERomaneio(*host);
    // The reasons are kept in one text separated by semicolons. This one has blanks around the
    // first reason, an entry of a single blank and a semicolon at the end; the list must trim the
    // names and drop the empty entries, which leaves two.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = ' SEFAZ fora do ar ; ;Falha de internet;' "
                                 "WHERE CODIGO_EMPRESA = 1"));
    const QDateTime vence(host->serverDateTime().date().addDays(10), QTime(23, 59, 59));
    standin.setVencimentoCertificado(QStringLiteral("11222333000181"), vence);
    const struct
    {
        const char *nome, *uf;
        // A variant, so that the parameter can also be null. The two cases show that only 0
        // forbids FS-DA: null leaves it selectable.
        QVariant permiteFSDA;
        bool ordemCompra;
        // The modes expected after the window has closed. The third entry depends on the company's
        // state, SVC-AN for MG and SVC-RS for PR. FS-DA stands at index 1 in both lists, the
        // position whose enabled flag is read below.
        QStringList modos;
        bool fsdaEscolhivel;
    } casos[] = {
        {"purchase order, MG, FS-DA forbidden", "MG", 0, true,
         {QStringLiteral("Normal"), QStringLiteral("FS-DA (Desabilitado)"), QStringLiteral("SVC-AN"), QStringLiteral("EPEC")}, false},
        {"shipping list, PR, FS-DA not set", "PR", QVariant(), false,
         {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("EPEC")}, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // State and parameter are changed before the factory call, so the window of this round
        // reads the values of its own case.
        host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET UF = :U WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("U"), QString::fromLatin1(c.uf)}});
        host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = :P WHERE CODIGO_EMPRESA = 1"),
                      {{QStringLiteral("P"), c.permiteFSDA}});
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        // The request log goes on growing over both rounds. Remembering its length here lets the
        // check below look only at what this window asked for, so the first round cannot make the
        // second one pass.
        const int antes = int(standin.requisicoes().size());
        QStringList motivos;
        QString aviso;
        bool motivoVisivel = true;
        onModal([&](QWidget *) {
            quandoPreparado(janela, [&](TF_eDoc *w) {
                for (int i = 0; i < w->ComboBoxMotivoContingencia->count(); ++i)
                    motivos << w->ComboBoxMotivoContingencia->itemText(i);
                aviso = w->lblInfoCertificado->text();
                motivoVisivel = !w->GroupBoxMotivoContingencia->isHidden();
            });
        });
        if (c.ordemCompra)
            janela->gerenciarOrdemCompra(40);
        else
            janela->gerenciarRomaneio();
        // The entry point has returned and the window is closed, but the object still exists. The
        // box must be read now, before the deferred deletions are carried out a few lines below.
        QStringList modos;
        for (int i = 0; i < janela->comboModo->count(); ++i)
            modos << janela->comboModo->itemText(i);
        // A combo box has no direct question for whether one of its entries can be chosen; that
        // flag belongs to the item in its model. The cast yields null if the box ever gets another
        // kind of model, and the assertion stops the test there.
        const auto *modelo = qobject_cast<QStandardItemModel *>(janela->comboModo->model());
        ASSERT_NE(modelo, nullptr);
        const bool fsdaEscolhivel = modelo->item(1)->isEnabled();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(motivos, (QStringList{QStringLiteral("SEFAZ fora do ar"), QStringLiteral("Falha de internet")}));
        EXPECT_FALSE(motivoVisivel) << "the reasons show only outside the normal mode";
        EXPECT_EQ(aviso, QStringLiteral("Faltam 10 Dia(s) para vencer o Certificado Digital!"));
        QList<QByteArray> caminhos;
        for (int i = antes; i < int(standin.requisicoes().size()); ++i)
            caminhos << standin.requisicoes().at(i).path;
        // Only the presence of the request matters here. Its place among the other requests of the
        // opening is left free.
        EXPECT_TRUE(caminhos.contains(QByteArray("/ManagerAPIWeb/nfe/modo?GETVENCIMENTOCERTIFICADO&Grupo=G1&CNPJ=11222333000181")));
        EXPECT_EQ(modos, c.modos);
        EXPECT_EQ(fsdaEscolhivel, c.fsdaEscolhivel);
    }
    EXPECT_EQ(dialogos->pending(), 0);
}

// The purchase order's and the shipping list's entry points, each on a window of its own from the factory:
// only their tab, their NF-e (those in typing selected), the selection bar, and on the shipping list the
// Excel button; the selection tools act on the list in front and the export writes the shipping-list grid.
TEST_F(EdocServidor, PurchaseOrderAndShippingListOpenTheirOwnTabs)
{
    insereOrdemCompraERomaneio(*host);
    // Opens a fresh window, runs `passo` in it and returns once it is closed. `entrada` chooses
    // the entry point and blocks while the window is up, so the step is queued first. The
    // assertion leaves only this lambda; the test itself would go on with its remaining checks.
    const auto abre = [&](const std::function<void(TF_eDoc *)> &entrada, const std::function<void(TF_eDoc *)> &passo) {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(w, nullptr);
        int vistas = 0;
        // `vistas` counts the modal windows met. Exactly one is expected; none would mean that the
        // entry point opened nothing and the step never ran.
        onModal([&](QWidget *) { quandoPreparado(w, passo); }, &vistas);
        entrada(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(vistas, 1);
    };
    const auto marcas = [](dataset::Query *q) {
        QStringList m;
        for (q->First(); !q->Eof(); q->Next())
            m << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char('=') + q->FieldByName(QStringLiteral("SEL")).AsString();
        return m.join(QLatin1Char(' '));
    };
    // Tabs that do not belong to the entry point are hidden but stay in the control, so the
    // captions are filtered by visibility and not just counted.
    const auto abasVisiveis = [](TF_eDoc *w) {
        QStringList abas;
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abas << w->PageControl1->tabText(i);
        return abas;
    };
    QStringList abas, passos, defeitos;
    // Both flags start at the opposite of what the purchase order must show: the selection bar
    // visible and the Excel button away. A step that was not run would therefore fail both checks.
    bool barra = false, excel = true;
    abre([](TF_eDoc *w) { w->gerenciarOrdemCompra(40); },
         [&](TF_eDoc *w) {
             abas = abasVisiveis(w);
             // The marks are read before and after inverting. 601 comes marked and 602 does not,
             // so the second reading must be the exact reverse, which proves that the tool works
             // on the purchase order's own list.
             passos << marcas(w->Q_OrdemCompra);
             w->btnInverterSelecao->click();
             passos << marcas(w->Q_OrdemCompra);
             barra = w->Panel4->isVisible();
             excel = w->btnExportaRomaneioExcel->isVisible();
             w->resize(1362, 764);
             defeitos = windowFaults(w);
             korva::test::keepShot(w, QStringLiteral("edoc-ordem-compra.png"));
         });
    EXPECT_EQ(abas, QStringList{QStringLiteral("Ordem de Compra")});
    EXPECT_EQ(passos, (QStringList{QStringLiteral("601=1 602=0"), QStringLiteral("601=0 602=1")}));
    EXPECT_TRUE(barra);
    EXPECT_FALSE(excel);
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();

    QTemporaryDir pasta;
    const QString planilha = pasta.filePath(QStringLiteral("romaneio.xlsx"));
    // Takes the place of the file dialog for the rest of the test and answers with a path in the
    // temporary folder, so the export writes there without asking anyone.
    forms::ScopedDialogoSalvarArquivo salvar([&](const QString &, const QStringList &) { return forms::ArquivoEscolhido{planilha, 0}; });
    // The box that reports the finished export comes up inside the click on the Excel button,
    // hence the answer is queued before the second window opens.
    dialogos->answer(core::mrOk, QStringLiteral("Exportação do grid concluída."));
    // The purchase order's results are dropped, so an entry of the first window cannot be taken
    // for one of the second.
    abas.clear();
    passos.clear();
    abre([](TF_eDoc *w) { w->gerenciarRomaneio(); },
         [&](TF_eDoc *w) {
             abas = abasVisiveis(w);
             passos << marcas(w->Q_Romaneio);
             excel = w->btnExportaRomaneioExcel->isVisible();
             EXPECT_EQ(w->btnExportaRomaneioExcel->text(), QStringLiteral("Exportar para Excel"));
             w->btnExportaRomaneioExcel->click();
             w->resize(1362, 764);
             defeitos = windowFaults(w);
             korva::test::keepShot(w, QStringLiteral("edoc-romaneio.png"));
         });
    EXPECT_EQ(abas, QStringList{QStringLiteral("Romaneio")});
    EXPECT_EQ(passos, QStringList{QStringLiteral("701=0 702=1")});
    EXPECT_TRUE(excel);
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
    // The size of a missing file is 0, so this one check covers both a file that was not written
    // and an empty one.
    EXPECT_GT(QFileInfo(planilha).size(), 0) << "the shipping-list grid exported";
    // The caller's shipping lists are passed in a key list of the database. It must be empty after
    // the call, or the next shipping-list window would show rows its caller did not ask for.
    EXPECT_EQ(linhasListaRomaneios(*host), 0) << "the key list is the caller's for one call";
    EXPECT_EQ(dialogos->pending(), 0);
}

// Runs the lookups directly, without a window, each with a known id and with one that does not
// exist. They differ in what they give for the unknown id: a null variant for the document type, 0
// for the company and "55" for the invoice's model.
TEST_F(EdocServidor, SmallLookupsOfTheConsole)
{
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = 1 WHERE ID_NOTA_FISCAL = 7"));
    EXPECT_EQ(edoc_server::retornaTipoDocumentoNota(*host, 7).toInt(), 1);
    EXPECT_TRUE(edoc_server::retornaTipoDocumentoNota(*host, 999).isNull());
    EXPECT_EQ(edoc_server::empresaNotaFiscal(*host, 7), 1.0);
    EXPECT_EQ(edoc_server::empresaNotaFiscal(*host, 999), 0.0);

    // The collection guide: asked for by the company's cattle-order parameters, and present on the order.
    EXPECT_FALSE(edoc_manager::verificaGuiaRecolhimento(*host, 40, 1)) << "no parameters";
    // The guide is added before the parameters exist, so each of the two conditions is seen
    // failing alone: first a guide without parameters, later parameters with the flag at 0. Only
    // both together give true.
    host->execute(QStringLiteral("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GUIA_REC_ICMS (ID_ORDEM_COMPRA_GUIA_REC_ICMS, ID_ORDEM_COMPRA_GADO, NUMERO_GUIA) "
                                 "VALUES (1, 40, 'GR-2026-77')"));
    EXPECT_FALSE(edoc_manager::verificaGuiaRecolhimento(*host, 40, 1)) << "no parameters, a guide";
    host->execute(QStringLiteral("INSERT INTO KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO (CODIGO_EMPRESA, INFORMAR_GUIA_RECOLHIMENTO) VALUES (1, 1)"));
    EXPECT_TRUE(edoc_manager::verificaGuiaRecolhimento(*host, 40, 1));
    EXPECT_FALSE(edoc_manager::verificaGuiaRecolhimento(*host, 41, 1)) << "an order without a guide";
    host->execute(QStringLiteral("UPDATE KORVA_PEC.PARAMETRO_ORDEM_COMPRA_GADO SET INFORMAR_GUIA_RECOLHIMENTO = 0"));
    EXPECT_FALSE(edoc_manager::verificaGuiaRecolhimento(*host, 40, 1));

    // The invoice's model ("55" without one) and the coupon's (empty without one).
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (909, '65')"));
    EXPECT_EQ(edoc_server::retornaModeloNota(*host, 7), QStringLiteral("55"));
    // The invoice holds the id of the model, 909, and not its code. The lookup has to go through
    // the table of models to reach "65".
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 909 WHERE ID_NOTA_FISCAL = 7"));
    EXPECT_EQ(edoc_server::retornaModeloNota(*host, 7), QStringLiteral("65"));
    EXPECT_EQ(edoc_server::retornaModeloNota(*host, 999), QStringLiteral("55"));
    host->execute(QStringLiteral("INSERT INTO KORVA_PDV.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (3, '65')"));
    // Coupon 5 has a model and coupon 7, inserted below, has none. Both belong to company 2, while
    // the tests' invoices belong to company 1, so a lookup that returned the current company would
    // be noticed.
    host->execute(QStringLiteral("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, SITUACAO, ID_MODELO_DOCUMENTO_EFD) "
                                 "VALUES (5, 2, 88, 'A', 3)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_PDV.CUPOM (ID_CUPOM, CODIGO_EMPRESA, NUMERO_CUPOM, SITUACAO) VALUES (7, 2, 89, 'A')"));
    {
        // The variable is needed by the `DBSync` call that follows and is put back at the end of
        // this block. The coupon lookups take no connection argument, so `DBSync` has to be called
        // with `host` before them.
        const ScopedEnv senhaPapel("KORVA_ROLE_PASSWORD", "ABC123");
        DBSync(nullptr, host, nullptr);
        EXPECT_EQ(edoc_server::empresaCupom(5), 2.0);
        EXPECT_EQ(edoc_server::empresaCupom(6), 0.0);
        EXPECT_EQ(edoc_server::retornaModeloCupom(5), QStringLiteral("65"));
        EXPECT_EQ(edoc_server::retornaModeloCupom(7), QString()) << "a coupon without a model";
    }
    const QString temporaria = edoc_server::GetNomeDiretorioTemp();
    // The name ends in a separator, so a file name can be appended to it directly.
    EXPECT_TRUE(temporaria.endsWith(QDir::separator()));
    EXPECT_TRUE(QDir(temporaria).exists());
}

TEST_F(EdocServidor, CopiesTheAccessKeyOfTheCurrentNfe)
{
    // Cleared first, so a key left on the clipboard by something else cannot make the check pass.
    QApplication::clipboard()->clear();
    // The menu's action is triggered directly; the menu itself does not have to be opened.
    abreGerenciador([&](TF_eDoc *w) { w->CopiarChaveAcesso1->trigger(); });
    EXPECT_EQ(QApplication::clipboard()->text(), kChaveNFe);
}

// A company whose invoices are printed on pre-printed forms sees the form panel in place of the server's
// operations: its five buttons under their three captions, "Formulário" disabled, the window shorter by the
// operations panel. The company that issues NF-e again sees the operations and no form panel.
TEST_F(EdocServidor, ACompanyOnPreprintedFormsGetsTheFormPanelInsteadOfTheOperations)
{
    struct Visto
    {
        // What one opening showed. The flags start as false, so the ones expected to be true
        // depend on the step having run.
        bool operacoes = false, formulario = false, cancelaFormulario = false, cancelaIntegral = false;
        QStringList botoes, grupos;
        int altura = 0, alturaEsperada = 0;
    };
    // Opens the window once and returns its readings by value, because the window is gone by the
    // time the two openings are compared.
    const auto abre = [&] {
        Visto v;
        abreGerenciador([&](TF_eDoc *w) {
            v.operacoes = !w->Panel1->isHidden();
            v.formulario = !w->Pnl_Impressao->isHidden();
            v.cancelaFormulario = w->BtnCancelaFormulario->isEnabled();
            v.cancelaIntegral = w->BtnCancelaIntegral->isEnabled();
            // The captions come in the order of the window's object tree. The expected lists below
            // follow that order, so moving a button or a group in the form changes them even when
            // nothing else does.
            for (QToolButton *b : w->Pnl_Impressao->findChildren<QToolButton *>())
                v.botoes << b->text();
            for (QGroupBox *g : w->Pnl_Impressao->findChildren<QGroupBox *>())
                v.grupos << g->title();
            v.altura = w->height();
            v.alturaEsperada = 607 - w->Panel1->sizeHint().height();
        });
        return v;
    };
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    const Visto formulario = abre();
    EXPECT_FALSE(formulario.operacoes);
    EXPECT_TRUE(formulario.formulario);
    EXPECT_EQ(formulario.botoes, (QStringList{QStringLiteral("Imprime"), QStringLiteral("Integral"), QString::fromUtf8("Formulário"),
                                              QStringLiteral("Comprovante"), QStringLiteral("Documentos")}));
    EXPECT_EQ(formulario.grupos, (QStringList{QString::fromUtf8("Operações"), QStringLiteral("Cancelamento"), QStringLiteral("Extras")}));
    EXPECT_FALSE(formulario.cancelaFormulario);
    EXPECT_TRUE(formulario.cancelaIntegral);

    // Switches the same company back to electronic invoices. The second opening must read the
    // parameter anew and restore the operations, including the form cancellation that was disabled
    // before.
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 1"));
    const Visto eletronica = abre();
    EXPECT_TRUE(eletronica.operacoes);
    EXPECT_FALSE(eletronica.formulario);
    EXPECT_TRUE(eletronica.cancelaFormulario);
    // Without the operations panel the window is shorter (as short as 607 less that panel lets the rest be).
    EXPECT_LT(formulario.altura, eletronica.altura);
    EXPECT_GE(formulario.altura, formulario.alturaEsperada);
}

// "Imprime" of a company on pre-printed forms: an invoice not in typing is refused before anything is
// asked; one in typing asks for the first form's number, then the run stops at a category without layout
// with its error and the invoice stays in typing.
TEST_F(EdocServidor, PreprintedFormsPrintOnlyInvoicesInTypingOnTheirCategoryLayout)
{
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    // Category 3 is created without a layout, and outgoing note 70 ties NF-e 7 to it. The print
    // run finds the layout through that path, so this gap is what stops it in the second half of
    // the test.
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO) VALUES (3, 'VENDA')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, "
                                 "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (70, 1, 501, 7, 3)"));
    const auto situacao = [this] {
        return host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString();
    };
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é permitido imprimir Notas em Digitação!"));
    abreGerenciador([&](TF_eDoc *w) { w->btnImprimeNota->click(); });
    // The full list of boxes is compared: the refusal is the only one, and the invoice is still
    // 'A' afterwards.
    EXPECT_EQ(dialogos->texts(), QStringList{QString::fromUtf8("Atenção! Somente é permitido imprimir Notas em Digitação!")});
    EXPECT_EQ(situacao(), QStringLiteral("A"));

    // Back in typing ('D'), the invoice passes the first check, so the same button now goes on to
    // ask for the form's number.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7"));
    dialogos->answer(core::mrOk, QStringLiteral("Layout não cadastrado na Categoria VENDA! Por favor, verifique!"));
    double esperado = 0;
    abreGerenciador([&](TF_eDoc *w) {
        // Queued before the click, because the number dialog runs modally inside it. The step
        // checks the dialog's type first, so a different window fails the test instead of being
        // misread.
        onModal([&](QWidget *d) {
            auto *dialogo = qobject_cast<fiscal_services::TF_eDocValidaNumeroNota *>(d);
            ASSERT_NE(dialogo, nullptr);
            // The number the dialog expects is read before anything is typed. It must be 501, the
            // number of the invoice.
            esperado = dialogo->v_numero_nota;
            dialogo->Edit1->setText(QStringLiteral("501"));
            dialogo->SpeedButton2Click();
        });
        w->btnImprimeNota->click();
    });
    EXPECT_EQ(esperado, 501.0);
    // The run stopped after the number had been accepted, so nothing may have marked the invoice
    // as printed.
    EXPECT_EQ(situacao(), QStringLiteral("D"));
    EXPECT_EQ(dialogos->unexpectedCount(), 0);
}

// The invoice in typing printed through "Imprime" on its category's stored layout reaches the print queue on
// the custom 18 x 18 cm form and is marked printed.
TEST_F(EdocServidor, PreprintedFormPrintMarksTheInvoicePrinted)
{
    // A local socket plays the printer: the private print scheduler started below is given its
    // port and delivers the job there, where the test can read the bytes.
    QTcpServer dispositivo;
    test::CupsScheduler agendador;
    QString motivo;
    // A machine where the socket or the scheduler cannot be started skips the test with the
    // reason, since nothing about the window would be proved by a failure there.
    if (!dispositivo.listen(QHostAddress::LocalHost) || !agendador.start(motivo, dispositivo.serverPort(), true))
        GTEST_SKIP() << "no CUPS scheduler on this machine (" << motivo.toStdString() << ")";
    // Points the printing library at the private scheduler for the rest of the test. It has to be
    // set before the click that prints; otherwise the job would go to the machine's own printers.
    test::ScopedEnv servidor("CUPS_SERVER", agendador.socket().toLocal8Bit().constData());
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.LAYOUT_NOTA_FISCAL (ID_LAYOUT_NOTA_FISCAL, DESCRICAO, LAYOUT) VALUES (1, 'NF FORMULARIO', :L)"),
                  {{QStringLiteral("L"), QByteArray(R"({"formato": "korva-relatorio", "bandas": [{"tipo": "titulo", "altura": 10, "elementos": [
                      {"texto": "NOTA <<RBpp_NotaFiscal.NUMERO_DOCUMENTO>>", "x": 0, "y": 0, "largura": 100, "altura": 8}]}]})")}});
    // Unlike in the previous test, the category names layout 1, stored just above, so the run gets
    // past the layout check and prints.
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, ID_LAYOUT_NOTA_FISCAL) VALUES (3, 'VENDA', 1)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, "
                                 "SEQUENCIAL_CATEGORIA_PEDIDO) VALUES (70, 1, 501, 7, 3)"));
    abreGerenciador([&](TF_eDoc *w) {
        onModal([&](QWidget *d) {
            auto *dialogo = qobject_cast<fiscal_services::TF_eDocValidaNumeroNota *>(d);
            ASSERT_NE(dialogo, nullptr);
            dialogo->Edit1->setText(QStringLiteral("501"));
            dialogo->SpeedButton2Click();
        });
        w->btnImprimeNota->click();
    });
    // Takes the job from the socket after the window has closed. The bytes must begin as a PDF
    // does, which shows that a rendered document reached the device.
    const QByteArray recebido = test::receiveJob(dispositivo);
    ASSERT_TRUE(recebido.startsWith("%PDF-")) << recebido.left(40).constData();
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(), QStringLiteral("A"));
    EXPECT_EQ(fiscal_services::formularioAtual()->nome, QStringLiteral("Custom"));
    // The form's width is kept in millimetres: 18 cm is 180.
    EXPECT_EQ(fiscal_services::formularioAtual()->larguraMm, 180);
    // The forms are kept outside the window and outlive it, so they are cleared here for the tests
    // that follow.
    fiscal_services::limpaFormularios();
}

// --- sending the NF-e from the window

// The key of NF-e 501 as the server checks it (its check digit right).
const QString kChaveEnvio = GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("11222333000181"),
                                                                     QStringLiteral("55"), 1, 501, 1, 12345678);

// Builds the key of an EPEC invoice from its number alone, with emission form 4 and a code derived
// from the number: 601 gives the code 12340601. The seeding below writes that same code into the
// invoice's header, so the two formulas must change together.
QString chaveEpec(int numero)
{
    return GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), QStringLiteral("11222333000181"), QStringLiteral("55"), 1,
                                                    numero, 4, 12340000 + numero);
}

// The totals of an invoice whose one item is the contrafile (2550.00 of products, base and total, 459.00 of ICMS,
// 42.08 of PIS, 193.80 of COFINS), as the authority adds them up from the items.
void totaisDoContrafile(Colunas &cab)
{
    // Only the totals to which the base sale's second item, the offal, also contributes are
    // replaced. That item adds 300.00 of products, 4.95 of PIS and 22.80 of COFINS but no ICMS, so
    // the ICMS base and value stay as the base header has them.
    cab[QStringLiteral("VALOR_PRODUTOS")] = QStringLiteral("2550.00");
    cab[QStringLiteral("VALOR_PIS")] = QStringLiteral("42.08");
    cab[QStringLiteral("VALOR_COFINS")] = QStringLiteral("193.80");
    cab[QStringLiteral("VALOR_NOTA")] = QStringLiteral("2550.00");
}

// NF-e 7 (501) of the invoice back in typing, with the data views its text is built from.
void preparaNFeParaEnvio(db::Connection &c)
{
    using namespace tx2_nfe_golden;
    // The key is written to the invoice's row and again to its header view below. Both must hold
    // the same key, because the text sent is built from the view while the result is stored on the
    // row.
    c.execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D', TIPO_DOCUMENTO = 1, ID_MODELO_DOCUMENTO_EFD = 55, CATEGORIA = 7, "
                             "CHAVE_ACESSO = :K WHERE ID_NOTA_FISCAL = 7"),
              {{QStringLiteral("K"), kChaveEnvio}});
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = '2', VERSAO_XML = '4.00', ENVIA_HASH_RESP_TECNICO = 0 "
                             "WHERE CODIGO_EMPRESA = 1"));
    // The invoice refers to its model by id, so the row for id 55 has to exist for the code '55'
    // to be found.
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (55, '55')"));
    // The company's tax regime, which the NF-e's CRT carries.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3 WHERE CODIGO_EMPRESA = 1"));
    // The base header describes another invoice. Each field that repeats a part of the key is
    // overwritten below: issuer, number, numeric code and check digit. A single one left behind
    // would make the document contradict its own key.
    Colunas cab = cabecalhoBase();
    cab[QStringLiteral("ID_NOTA")] = 7;
    cab[QStringLiteral("NUMERO_NOTA")] = QStringLiteral("501");
    cab[QStringLiteral("CHAVE_ACESSO")] = kChaveEnvio;
    // The issuer, code and check digit of the key, as the document carries them.
    cab[QStringLiteral("EMIT_DOCUMENTO")] = QStringLiteral("11222333000181");
    // The same code that was passed when the key was composed.
    cab[QStringLiteral("SENHA_CHAVE_ACESSO")] = QStringLiteral("12345678");
    cab[QStringLiteral("DIGITO_CHAVE")] = kChaveEnvio.right(1);
    totaisDoContrafile(cab);
    insereVisaoNFe(c, cab);
    Colunas item = itemContrafile();
    // The base item belongs to invoice 101. Without this change the view of invoice 7 would have a
    // header and no item.
    item[QStringLiteral("ID_NOTA")] = 7;
    insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), item);
}


// "Envia" on the NF-e tab: the NF-e authorised with its protocol and XML, the log of the send, the tab showing
// it authorised; "Resolve" then refuses an NF-e that is not in processing.
TEST_F(EdocServidor, EnviaAuthorisesTheNfeOfTheTabAndResolveRefusesItAfterwards)
{
    preparaNFeParaEnvio(*host);
    // Queued for the click on "Resolve" at the end of the step. The send raises no box, so this
    // answer is still waiting when the resolve is refused.
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão enviar caso tenha NFe em "
                                                   "Digitação."));
    QString log, situacaoTela, logResolve;
    bool enviaHabilitado = false;
    abreGerenciador([&](TF_eDoc *w) {
        w->btnEnvia->click();
        // Read before "Resolve" is clicked, because each operation clears the log when it starts.
        log = w->RichProgresso->toPlainText();
        situacaoTela = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text();
        enviaHabilitado = w->btnEnvia->isEnabled();
        w->resize(1362, 764);
        EXPECT_TRUE(windowFaults(w).isEmpty()) << windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-envio.png"));
        w->btnResolve->click();
        logResolve = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("A")) << log.toStdString();
    const auto doc = standin.documento(kChaveEnvio);
    ASSERT_TRUE(doc.has_value());
    // The stored protocol is compared with the one the server issued, so a protocol invented or
    // misread on the way would be noticed.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString(), doc->protocolo);
    EXPECT_TRUE(host->scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 7")).toString().contains(kChaveEnvio));
    // The log is compared as a whole, which fixes the order of the stages: building the batch,
    // adding the invoice, sending, and processing the answer.
    EXPECT_EQ(log, QStringLiteral("Montando lote de envio NFe...\nNFe 501 adicionado ao lote.\nEnviando Lote...aguardando retorno da SEFAZ\n"
                                  "Processando retorno...\nNFe: 501 : Autorizado o uso da NF-e\n"));
    EXPECT_EQ(situacaoTela, QStringLiteral("Autorizada"));
    EXPECT_TRUE(enviaHabilitado) << "the buttons come back after the send";
    EXPECT_EQ(logResolve, QString()) << "the refused resolve only cleared the log";
    EXPECT_EQ(dialogos->pending(), 0);
}

// The server that numbers the NF-e itself: the send is refused before any invoice changes.
TEST_F(EdocServidor, AServerThatNumbersTheNfeRefusesTheSendBeforeAnyChange)
{
    preparaNFeParaEnvio(*host);
    // The setting lives on the server, so the window has to ask for it before sending. The invoice
    // is otherwise ready to be authorised, which leaves this setting as the only reason for the
    // refusal.
    standin.setNumeroAutomatico(standins::FamiliaDocumento::NFe, true);
    dialogos->answer(core::mrOk,
                     QString::fromUtf8("Atenção! Operação não permitida!\r    O ducumento NF-e está com numeração\r      automática ativa no ManagerEdoc."));
    abreGerenciador([&](TF_eDoc *w) { w->btnEnvia->click(); });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("D"));
    // Other requests are allowed, since the window must ask the server something to learn of the
    // numbering; only the send itself must be absent.
    for (const auto &r : standin.requisicoes())
        EXPECT_FALSE(r.path.contains("nfe/envia")) << r.path.constData();
    EXPECT_EQ(dialogos->pending(), 0);
}

// 51 NF-e in typing marked on the shipping list: refused with the 50-document warning, nothing changes.
TEST_F(EdocServidor, FiftyOneMarkedOnTheShippingListAreRefused)
{
    insereOrdemCompraERomaneio(*host);
    // Forty-nine invoices plus the two the list already has make 51, one over the limit. All have
    // to be in typing, which is why 82 and 83 are set to 'D' after the loop.
    for (int i = 0; i < 49; ++i) {
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) "
                                     "VALUES (:S, 1, 500, :I)"),
                      {{QStringLiteral("S"), 1000 + i}, {QStringLiteral("I"), 2000 + i}});
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SITUACAO, FORMA_EMISSAO) "
                                     "VALUES (:I, 1, :N, 'D', 1)"),
                      {{QStringLiteral("I"), 2000 + i}, {QStringLiteral("N"), 800 + i}});
    }
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL IN (82, 83)"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    // "No" to the offer of the first 50 marks the whole list, which is the only way here to reach
    // 51. The refusal of the send is queued second, in the order in which the two boxes come up.
    dialogos->answer(core::mrNo, QString::fromUtf8("Deseja selecionar apenas as 50 primeiras NFe´s ?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Envio não permitido, selecione no máximo 50 NFe´s"));
    int selecionadas = 0;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            w->btnSelecionarTodos->click();
            w->btnEnvia->click();
            // Read after the refused send. The query of the selected invoices holds all 51, so the
            // limit was checked against the real selection and the selection was not cut to 50.
            selecionadas = w->Q_NFeSelecionada->RecordCount();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(selecionadas, 51);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.NOTA_FISCAL WHERE SITUACAO = 'D' AND (ID_NOTA_FISCAL >= 2000 OR "
                                          "ID_NOTA_FISCAL IN (82, 83))"))
                  .toInt(),
              51);
    // The refusal must come before the server is consulted. The search distinguishes case, so a
    // mode request written with `getconfig` in small letters does not match; `GetConfig` does.
    for (const auto &r : standin.requisicoes())
        EXPECT_FALSE(r.path.contains("nfe/envia") || r.path.contains("GetConfig")) << r.path.constData();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The mode box: EPEC changed at the server after the confirmation; in EPEC the resolve is refused; FS-DA, which the
// company may not use, goes back and warns; the status button reads the server's status.
TEST_F(EdocServidor, TheModeBoxAndTheServiceStatus)
{
    // The four answers are queued in the order in which the step raises them: confirmation,
    // success with the request for a reason, refusal of the resolve, refusal of FS-DA.
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    dialogos->answer(core::mrOk, QString::fromUtf8("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."));
    QString modoServidor, modoDepoisFsda, ambiente, sefaz;
    QStringList rotulos;
    bool motivoVisivel = false, atualizaHabilitado = true;
    abreGerenciador([&](TF_eDoc *w) {
        for (const QLabel *l : w->GroupBoxEdoc->findChildren<QLabel *>())
            rotulos << l->text();
        // Changing the index from code does not emit `activated`, which a combo box sends only for
        // a user's choice. The signal is therefore emitted by hand after the index is set, in the
        // order a real choice would have.
        w->comboModo->setCurrentIndex(3);
        Q_EMIT w->comboModo->activated(3);
        modoServidor = standin.modo(standins::FamiliaDocumento::NFe);
        motivoVisivel = !w->GroupBoxMotivoContingencia->isHidden();
        w->btnResolve->click();
        // The permission is withdrawn with the window already open, so the refusal comes from the
        // check made at the moment of choosing and not from how the box was filled.
        w->vPermiteContigenciaFSDA = false;
        w->comboModo->setCurrentIndex(1);
        Q_EMIT w->comboModo->activated(1);
        modoDepoisFsda = w->comboModo->currentText();
        // Back in Normal at the server, the status.
        standin.setModo(standins::FamiliaDocumento::NFe, QStringLiteral("Normal"));
        // Here the index is set without emitting the signal: the server is already in Normal, and
        // no change of mode and no confirmation is wanted.
        w->comboModo->setCurrentIndex(0);
        // A click on a disabled button does nothing, and this one may still be in its waiting
        // time. Enabling it by hand stands for the end of that wait.
        w->btnAtualizaStatus->setEnabled(true);
        w->btnAtualizaStatus->click();
        ambiente = w->lblAmbiente->text();
        sefaz = w->lblSefaz->text();
        atualizaHabilitado = w->btnAtualizaStatus->isEnabled();
    });
    EXPECT_EQ(modoServidor, QStringLiteral("EPEC"));
    EXPECT_TRUE(motivoVisivel);
    EXPECT_EQ(modoDepoisFsda, QStringLiteral("Normal"));
    EXPECT_EQ(ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(sefaz, QString::fromUtf8("Em operação"));
    // The captions of the authority's two services.
    EXPECT_TRUE(rotulos.contains(QString::fromUtf8("Situação SEFAZ"))) << rotulos.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rotulos.contains(QString::fromUtf8("Situação SCAN"))) << rotulos.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(atualizaHabilitado) << "back after the status timer";
    EXPECT_EQ(dialogos->pending(), 0);
}

// The status in EPEC leaves the button waiting for the next showing and takes the server's mode; an expired
// certificate shows in the communication panel; a mode the server refuses shows the error box and reads the
// status again.
TEST_F(EdocServidor, TheStatusInEpecWithAnExpiredCertificateAndAModeTheServerRefuses)
{
    standin.setModo(standins::FamiliaDocumento::NFe, QStringLiteral("EPEC"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    // The manager's refusal told in words, its own text after it; not the name of its exception class.
    dialogos->answer(core::mrOk, QString::fromUtf8("Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!\r"
                                                   "O Manager eDoc recusou a operação. Confira a resposta abaixo e tente de novo; se o erro "
                                                   "continuar, fale com o responsável pelo Manager eDoc.\rResposta do Manager eDoc: Modo recusado"));
    int itemEpec = -1, itemDepoisRecusa = -1;
    bool esperaEpec = false, painel = false, enviaComPainel = true, progressoComPainel = true, atualizaComPainel = true, comprovantesComPainel = false;
    QString memo;
    abreGerenciador([&](TF_eDoc *w) {
        // The box is set to Normal first, so that index 3 after the click can have come only from
        // the server's answer.
        w->comboModo->setCurrentIndex(0);
        w->btnAtualizaStatus->setEnabled(true);
        w->btnAtualizaStatus->click();
        itemEpec = w->comboModo->currentIndex();
        // Two things are needed: the button is disabled and no timer is running that would enable
        // it again. In the normal mode the timer would bring it back.
        esperaEpec = !w->btnAtualizaStatus->isEnabled() && !w->TimerAtualizaStatus->ativo();
        // The server refuses the change to Normal; the status read again puts the box back on EPEC.
        standin.programaCaminho(QStringLiteral("nfe/modo"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Modo recusado")), 1);
        w->comboModo->setCurrentIndex(0);
        w->btnAtualizaStatus->setEnabled(true);
        Q_EMIT w->comboModo->activated(0);
        itemDepoisRecusa = w->comboModo->currentIndex();
        // The expiry is set in the past and the server is returned to Normal, so the next status
        // reading reaches the certificate check in the normal mode. The index is reset without the
        // signal, for the same reason as at the start.
        standin.setVencimentoCertificado(QStringLiteral("11222333000181"), QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
        standin.setModo(standins::FamiliaDocumento::NFe, QStringLiteral("Normal"));
        w->comboModo->setCurrentIndex(0);
        w->btnAtualizaStatus->setEnabled(true);
        w->btnAtualizaStatus->click();
        painel = !w->pnlStatusComunicacaoManager->isHidden();
        memo = w->MemoMensagemFalhaComunicacao->toPlainText();
        enviaComPainel = w->btnEnvia->isEnabled();
        progressoComPainel = !w->GroupBoxProgresso->isHidden();
        atualizaComPainel = w->btnAtualizaStatus->isEnabled();
        comprovantesComPainel = w->btnComprovantes->isEnabled();
    });
    EXPECT_EQ(itemEpec, 3);
    EXPECT_TRUE(esperaEpec);
    // The refused change must not leave the box on Normal while the server is in EPEC; the status
    // read after the refusal returns it to index 3.
    EXPECT_EQ(itemDepoisRecusa, 3);
    EXPECT_TRUE(painel);
    // The same warning as the CT-e's, large and centred; the operations off and the progress
    // log away while it shows, the status button off until the next showing; the receipts, an extra, at hand.
    EXPECT_EQ(memo, QString::fromUtf8("Atenção! CERTIFICADO VENCIDO EM 10/01/2026 08:00:00"));
    EXPECT_FALSE(enviaComPainel);
    EXPECT_FALSE(progressoComPainel);
    EXPECT_FALSE(atualizaComPainel);
    EXPECT_TRUE(comprovantesComPainel);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The EPEC indicator's button: outside the normal form it only warns; in it, the follow-up of the EPEC
// NF-e opens over the manager, modally.
TEST_F(EdocServidor, TheIndicatorsButtonOpensTheEpecFollowUpOnlyInTheNormalForm)
{
    // In processing with emission form 4, this invoice makes the indicator show, and the button on
    // it is what the test presses.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, CHAVE_ACESSO, "
                                 "FORMA_EMISSAO) VALUES (9, 1, 503, '1', 'P', '35261211222333000181550010000005031123456780', 4)"));
    dialogos->answer(core::mrOk, QString::fromUtf8("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique"));
    CliquesContingencia r;
    // The helper presses the button twice, first with the mode box outside the normal form and
    // then in it, and returns how many follow-up windows it had seen after each press.
    abreGerenciador([&](TF_eDoc *w) { r = pressionaContingencia(w->pnlAlerta, w->comboModo); });
    EXPECT_TRUE(r.indicador) << "one EPEC NF-e waits in the normal form";
    ASSERT_TRUE(r.botao);
    // The count goes from 0 to 1: the first press only raised the queued warning, and the second
    // opened the window whose title is checked below.
    EXPECT_EQ(r.aposEpec, 0);
    EXPECT_EQ(r.aposNormal, 1);
    EXPECT_EQ(r.titulo, QString::fromUtf8("Documentos em Contingência EPEC não Autorizados"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The EPEC NF-e the manager sent while the server was in EPEC: three registered there, each with its source
// and its data views, waiting in processing for the normal mode.
void preparaNFeEpec(db::Connection &c, GerenciadorDocumentosStandin &standin, const QList<int> &numeros)
{
    using namespace tx2_nfe_golden;
    // The same environment, layout and technician settings as for the plain send, since the
    // resolve rebuilds the text of each invoice from the same views.
    c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = '2', VERSAO_XML = '4.00', ENVIA_HASH_RESP_TECNICO = 0 "
                             "WHERE CODIGO_EMPRESA = 1"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (55, '55')"));
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    edoc_manager::ClienteManager cliente;
    configuraClienteTeste(cliente, standin.porta());
    c.execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET REGIME_TRIBUTARIO = 3 WHERE CODIGO_EMPRESA = 1"));
    // The server is in EPEC while the documents are registered and goes back to Normal at the end
    // of the function, so the caller finds registered documents and a server ready to authorise
    // them.
    standin.setModo(standins::FamiliaDocumento::NFe, QStringLiteral("EPEC"));
    // The registered documents are what the manager holds of an earlier send in EPEC: each one registered (124) with the
    // document it built.
    for (const int numero : numeros) {
        // The row id follows from the number: 601, 602 and 603 become 21, 22 and 23. The test
        // repeats this subtraction to find the rows, so both places must use the same offset.
        const int id = numero - 580;
        const QString chave = chaveEpec(numero);
        c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SEQUENCIAL_NOTA, ORIGEM, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, "
                                 "SITUACAO, CHAVE_ACESSO, FORMA_EMISSAO, TIPO_DOCUMENTO, ID_MODELO_DOCUMENTO_EFD, CATEGORIA, ID_ENTIDADE_DEST, "
                                 "VALOR_TOTAL) VALUES (:I, :S, 'F', 1, :N, '1', 'P', :K, 4, 1, 55, 7, 50, 1920)"),
                  {{QStringLiteral("I"), id}, {QStringLiteral("S"), 900 + id}, {QStringLiteral("N"), numero}, {QStringLiteral("K"), chave}});
        Colunas cab = cabecalhoBase();
        // As for the plain send, the header's number, issuer, emission form, code and check digit
        // must agree with the key; here the emission form is 4 in both.
        cab[QStringLiteral("ID_NOTA")] = id;
        cab[QStringLiteral("NUMERO_NOTA")] = QString::number(numero);
        cab[QStringLiteral("CHAVE_ACESSO")] = chave;
        // The issuer, emission, code and check digit of the key, as the document carries them.
        cab[QStringLiteral("EMIT_DOCUMENTO")] = QStringLiteral("11222333000181");
        cab[QStringLiteral("FORMA_EMISSAO")] = QStringLiteral("4");
        cab[QStringLiteral("SENHA_CHAVE_ACESSO")] = QString::number(12340000 + numero);
        cab[QStringLiteral("DIGITO_CHAVE")] = chave.right(1);
        totaisDoContrafile(cab);
        insereVisaoNFe(c, cab);
        Colunas item = itemContrafile();
        item[QStringLiteral("ID_NOTA")] = id;
        // Item ids are the invoice's id times ten, 210, 220 and 230, so the items of the three
        // invoices do not collide.
        item[QStringLiteral("ID_ITEM_NOTA")] = id * 10;
        insere(c, QStringLiteral("KORVA_NFE.VW_ITEM_NFE2"), item);
        standin.adicionaDocumento(chave, QStringLiteral("REGISTRADA"), QStringLiteral("2550.00"));
    }
    // Stops if a document is not registered as expected. The assertion leaves only this function,
    // so the mode would then stay in EPEC and the caller's own check of the mode box would fail.
    for (const int numero : numeros)
        ASSERT_EQ(standin.documento(chaveEpec(numero))->situacao, QStringLiteral("REGISTRADA"));
    standin.setModo(standins::FamiliaDocumento::NFe, QStringLiteral("Normal"));
}

// Back in Normal, the manager's contingency button opens the follow-up; "Resolver" rebuilds the three and hands
// them to the manager's resolve: two authorised with protocol and XML, the third refused by the authority stays
// in processing with its message, which the follow-up's log shows as the manager wrote it.
TEST_F(EdocServidor, TheEpecFollowUpResolvesThroughTheManager)
{
    preparaNFeEpec(*host, standin, {601, 602, 603});
    const QString recusa = QStringLiteral("Rejeicao: Total da BC ICMS difere do somatorio dos itens");
    // The refusal is tied to the key of 603 alone. The other two are answered normally in the same
    // run, which shows that one refused invoice does not stop or spoil the rest.
    standin.programaChave(chaveEpec(603), DesfechoGerenciador::rejeita(QStringLiteral("531"), recusa));
    QString listados, enviados, autorizados, erros, progresso, logGerenciador;
    int vistas = 0;
    abreGerenciador([&](TF_eDoc *w) {
        // Outside the normal mode the button only warns and no follow-up opens, so the step goes
        // no further unless the box shows Normal.
        ASSERT_EQ(w->comboModo->currentText(), QStringLiteral("Normal"));
        auto *botao = w->pnlAlerta->findChild<QToolButton *>(QStringLiteral("btnContingencia"));
        ASSERT_NE(botao, nullptr);
        onModal(
            [&](QWidget *m) {
                auto *epec = qobject_cast<fiscal_services::TF_eDocContingenciaEPEC *>(m);
                ASSERT_NE(epec, nullptr);
                // Read before the resolve: three invoices listed and none transmitted yet.
                listados = epec->lblTransmQTD->text();
                epec->b_Resolver->click();
                enviados = epec->lblTransmQTD->text();
                autorizados = epec->lblAutorizadosQTD->text();
                erros = epec->lblErrosQTD->text();
                progresso = epec->RichProgresso->toPlainText();
                // The manager's own log is read while the follow-up is still open, right after the
                // resolve, so the two logs can be compared.
                logGerenciador = w->RichProgresso->toPlainText();
                m->close();
            },
            &vistas);
        botao->click();
    });
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(listados, QStringLiteral("0 / 3"));
    EXPECT_EQ(enviados, QStringLiteral("3 / 3"));
    EXPECT_EQ(autorizados, QStringLiteral("2"));
    // Each transmitted invoice ends in one of the two counters: two authorised and one refused
    // account for the three sent.
    EXPECT_EQ(erros, QStringLiteral("1"));
    // One row without an item per invoice shows that the text of all three was rebuilt, the
    // refused one included.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.REGERACAO_NFE_ERP WHERE ID_ITEM IS NULL")).toInt(), 3);
    for (const int numero : {601, 602}) {
        SCOPED_TRACE(numero);
        const int id = numero - 580;
        EXPECT_EQ(situacaoNFe(*host, id), QStringLiteral("A"));
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}})
                      .toString(),
                  standin.documento(chaveEpec(numero))->protocolo);
        EXPECT_TRUE(host->scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), {{QStringLiteral("I"), id}})
                        .toString()
                        .contains(chaveEpec(numero)));
        EXPECT_TRUE(progresso.contains(QStringLiteral("NFe: %1 : Autorizado o uso da NF-e").arg(numero))) << progresso.toStdString();
    }
    // Id 23 is invoice 603. It keeps its state, so it can be resolved again later.
    EXPECT_EQ(situacaoNFe(*host, 23), QStringLiteral("P"));
    EXPECT_TRUE(progresso.contains(QString::fromUtf8("NFe: 603 : Código 531  ") + recusa)) << progresso.toStdString();
    // The follow-up's log begins with the manager's text and then adds its own closing line, which
    // the next check looks for.
    EXPECT_TRUE(progresso.startsWith(logGerenciador)) << "the manager's log, copied";
    EXPECT_TRUE(progresso.endsWith(QString::fromUtf8("Processo Concluído")));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Desfazer Faturamento" on shipping list 500: NF-e 702 (order 601) and 703 (order 603, cancelled, which the
// package refuses) marked. 702 is undone and leaves the list; 703 stays with its order, and the clerk is told.
TEST_F(EdocServidor, UndoingTheBillingOfTheMarkedShippingListInvoices)
{
    insereOrdemCompraERomaneio(*host);
    // Builds two chains from invoice to order. NF-e 82, number 702, goes through note 351 to order
    // 601 in state 'F'; NF-e 84, number 703, goes through note 353 to order 603, which is
    // cancelled ('C'). Both invoices are in typing, so both come marked when the list opens. The
    // notes are linked to the orders last, once the rows exist.
    for (const char *sql : {
             "UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 82",
             "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, VALOR_TOTAL, FORMA_EMISSAO) "
             "VALUES (84, 1, 703, '1', 'D', 10, 1)",
             "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) VALUES (353, 1, 500, 84)",
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (601, 500, 'F')",
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO) VALUES (603, 500, 'C')",
             "UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 601 WHERE SEQUENCIAL_NOTA_SAIDA = 351",
             "UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 603 WHERE SEQUENCIAL_NOTA_SAIDA = 353",
         })
        host->execute(QString::fromUtf8(sql));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"));
    // The box gives the number of invoices left as they were, 1 of the 2 marked. An error in one
    // must not undo what succeeded for the other.
    dialogos->answer(core::mrOk, QString::fromUtf8("Processamento Concluído com erros! 1 nota(s) não tiveram o faturamento desfeito; veja o log."));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QStringList antes, depois, defeitos;
    QString log;
    bool visivel = false;
    const auto marcas = [](dataset::Query *q) {
        QStringList m;
        for (q->First(); !q->Eof(); q->Next())
            m << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char('=') + q->FieldByName(QStringLiteral("SEL")).AsString();
        return m;
    };
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            visivel = w->btnDesfazer->isVisible();
            antes = marcas(w->Q_Romaneio);
            w->resize(1362, 764);
            defeitos = windowFaults(w);
            korva::test::keepShot(w, QStringLiteral("edoc-romaneio-desfazer.png"));
            w->btnDesfazer->click();
            // Read after the click from the same query, so it also checks that the window
            // refreshed its list: 702 is gone and 703 is still marked.
            depois = marcas(w->Q_Romaneio);
            log = w->RichProgresso->toPlainText();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(visivel);
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(antes, (QStringList{"701=0", "702=1", "703=1"}));
    EXPECT_EQ(depois, (QStringList{"701=0", "703=1"}));
    EXPECT_TRUE(log.contains(QStringLiteral("NFe 703 - "))) << log.toStdString();
    // The order goes from 'F' back to 'L', so undoing the billing reaches the order as well as the
    // invoice.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 601")).toString(), QStringLiteral("L"));
    // Of the two notes one remains: 351 was removed with its billing and 353 was kept with its
    // cancelled order.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA IN (351, 353)")).toInt(), 1);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Documentos" on shipping list 500, whose note 351 (NF-e 702, in processing and marked) is charged by trade
// bill: an unknown trade-bill layout stops with its warning; without one no trade bill is printed and the
// authorisation check refuses the invoice in processing before any boleto. The key lists are left empty.
TEST_F(EdocServidor, TheDocumentsButtonChoosesTheTradeBillLayoutAndChecksTheAuthorisation)
{
    insereOrdemCompraERomaneio(*host);
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (9, 'CARTEIRA', 'CA')"));
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET ID_ESPECIE_COBRANCA = 9 WHERE SEQUENCIAL_NOTA_SAIDA = 351"));
    // The configuration table may be empty in a fresh database. The update that follows has no
    // condition and would then change nothing, leaving the layout unset and the first warning
    // without a cause.
    if (host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_PAIS_EMPRESA) VALUES (55)"));
    host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = 'modelo_x'"));
    // The layout is stored as 'modelo_x' and the message shows it in capitals, so the name is
    // converted before it is compared or shown.
    dialogos->answer(core::mrOk,
                     QString::fromUtf8("Layout de Duplicata (MODELO_X) não homologado para o eDoc! Verifique os parametros de configuração do sistema."));
    dialogos->answer(core::mrOk, QString::fromUtf8("Não é permitido a impressão dos Documentos da(s) nota(s) 702 pois somente é permitido a impressão de "
                                                   "Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! "));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    int chaves = -1;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            w->btnDocumentos->click();
            // The setting is cleared between the two clicks in the same window. The second click
            // must read it again; a value kept from the first would repeat the layout warning and
            // not reach the authorisation check.
            host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = NULL"));
            w->btnDocumentos->click();
            // Counted right after the second refusal, while the window is still open, so the lists
            // must have been emptied by the button's own work and not by the closing of the
            // window.
            chaves = host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (7, 8, 9)")).toInt();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chaves, 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Termo Compromisso" on the shipping list: refused while the company names no model; then the company's model
// viewed with the shipping list of the marked invoice as its parameter.
TEST_F(EdocServidor, TheCommitmentTermIsViewedFromTheCompanysModel)
{
    insereOrdemCompraERomaneio(*host);
    insereModeloTermoCompromisso(*host, QStringLiteral("TERMO DE COMPROMISSO DO ROMANEIO"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QStringList textos;
    int previas = 0;
    bool visivel = false;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            visivel = w->btnTermoCompromisso->isVisible() && w->btnTermoCompromisso->isEnabled();
            // Queued inside the step, just before the click that is refused. The text comes from
            // the same function the program uses, so the test does not repeat its wording.
            dialogos->answer(core::mrOk, edoc_manager::mensagemTermoCompromissoSemDocumento());
            w->btnTermoCompromisso->click();
            host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET ID_DOCUMENTO_TERMO_COMPROMISSO = 31 WHERE CODIGO_EMPRESA = 1"));
            // The window's query of the sales parameters was opened before the update and would go
            // on showing the old row. Closing it makes the next click open it again and find the
            // model.
            w->Q_ParametrosVendas->Close();
            // The window itself is modal: the wait goes on until the preview opens over it.
            std::function<void(QWidget *)> naPrevia = [&](QWidget *m) {
                auto *preview = qobject_cast<forms::TF_Preview *>(m);
                if (!preview) {
                    // Some other modal window, such as the manager itself, was in front. The wait
                    // is queued again with the same function until the preview appears.
                    onModal(naPrevia);
                    return;
                }
                ++previas;
                if (reports::Report *r = preview->ppViewer1->report())
                    textos = r->PageTexts(0);
                // The preview runs inside the click below, so it has to be closed here for the
                // step to go on.
                preview->close();
            };
            // Queued before the click, which blocks until the preview is closed. `naPrevia` refers
            // to itself, so it has to stay alive that long, and as a local of the step it does.
            onModal(naPrevia);
            w->btnTermoCompromisso->click();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(previas, 1);
    EXPECT_TRUE(textos.contains(QStringLiteral("TERMO DE COMPROMISSO DO ROMANEIO 500"))) << textos.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// NF-e 501's card sale: order 5007 (R$ 1.920,00) of client 77, whose credit Supplier Pay analyses, charged by a
// card species of the checkout stand-in, pre-authorised for the whole value (status 7) until `vigencia`; its
// outgoing note 700 on shipping list `romaneio` (none when 0).
void insereVendaCartao5007(db::Connection &c, standins::CheckoutStandin &checkout, const char *vigencia, int romaneio)
{
    checkout.registra(c, 3);
    for (const char *sql : {
             "INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, TIPO_INTEGRACAO_API, ID_INTEGRACAO_API) "
             "VALUES (5, 'CARTAO CHECKOUT', 'CT', 1, 3)",
             "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, FORMA_ANALISE_CREDITO) VALUES (77, 'CASA DE CARNES LTDA', 2)",
             "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_CLIENTE, ID_ESPECIE_COBRANCA, VALOR_TOTAL, SITUACAO, ID_LINK, "
             "ORDER_NUMBER_LINK, CARTAO_SITUACAO) VALUES (5007, 5007, 77, 5, 1920, 'A', 'lk-7', 'ORD-7', 'A')",
         })
        c.execute(QString::fromUtf8(sql));
    // With 0 no shipping list is created and the note's column is bound as null further down,
    // which makes the sale one that only the NF-e tab can reach.
    if (romaneio)
        c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (:R)"), db::Params{}.set(QStringLiteral("R"), romaneio));
    c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL, SEQUENCIAL_PEDIDO) "
                             "VALUES (700, 1, :R, 7, 5007)"),
              db::Params{}.set(QStringLiteral("R"), romaneio ? QVariant(romaneio) : QVariant()));
    // The pre-authorisation covers the whole value of the order. The end of its validity is the
    // only thing the callers vary, and it decides whether the check before the send passes on the
    // stored row alone.
    c.execute(QStringLiteral("INSERT INTO KORVA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, OPERACAO, DATA, "
                             "VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (9001, 5007, 'F', '2026-03-01', '%1', 1920, 7)")
                  .arg(QLatin1String(vigencia)));
}

// The card sale of shipping list 600's NF-e 501 (R$ 1.920,00, order 5007 paid through the checkout stand-in)
// through the server console. First its pre-authorisation ended before the server's clock: "Envia" refuses it
// in red, sets it in processing and sends nothing to the manager. Then (back in typing) the checkout reports the
// order authorised for the whole value: the NF-e is sent, authorised and its transaction captured, in green; the
// boleto step after the send finds no title of the card sale and shows nothing. The order's client is analysed by
// Supplier Pay too: its pre-authorisation goes before the card's check, its billing and boletos before the capture.
TEST_F(EdocServidor, TheShippingListsCardSaleIsCheckedBeforeTheSendAndCapturedAfterIt)
{
    preparaNFeParaEnvio(*host);
    standins::CheckoutStandin checkout;
    ASSERT_TRUE(checkout.listen());
    insereVendaCartao5007(*host, checkout, "2026-03-20 11:59:59", 600);
    // The checkout counts in cents: 192000 is the order's R$ 1.920,00. The order starts as pending
    // there, so in the first round neither the stored row nor the checkout supports the sale.
    checkout.paga(QStringLiteral("lk-7"), QStringLiteral("ORD-7"), 192000, QStringLiteral("PENDING"));
    // Counts over the whole request log and not per round, so the single send expected after the
    // second round also confirms that the first round sent none.
    const auto envios = [&] {
        int n = 0;
        for (const auto &r : standin.requisicoes())
            n += r.path.contains("nfe/envia") ? 1 : 0;
        return n;
    };
    QStringList logs;
    QString html;
    for (int vez = 0; vez < 2; ++vez) {
        // The key list is written anew in each round, because the shipping-list window empties it.
        // It is filled for the current database session, the one whose rows the window reads.
        host->execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"));
        host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 600, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        onModal([&](QWidget *) {
            quandoPreparado(janela, [&](TF_eDoc *w) {
                w->btnSelecionarTodos->click();
                w->btnEnvia->click();
                // Both rounds add to `logs`, while `html` keeps only the latest; the colours of
                // the first round are therefore checked inside the loop, before the second
                // replaces it.
                logs << w->RichProgresso->toPlainText();
                html = w->RichProgresso->toHtml();
                w->close();
            });
        });
        janela->gerenciarRomaneio();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (vez == 0) {
            EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("P"));
            EXPECT_EQ(envios(), 0);
            EXPECT_TRUE(logs.back().contains(QString::fromUtf8("Integração Vendas Cartão - Consultando Pagamento ...NFe 501"))) << logs.back().toStdString();
            EXPECT_TRUE(html.contains(QString::fromUtf8("color:#ff0000;\">A Pré Autorização do Cartão de Crédito do Pedido 5007 expirou!")))
                << html.toStdString();
            // Nothing may be captured for a sale that was refused.
            EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-7")), 0);
            // Prepares the second round: the invoice returns to typing so that it can be sent
            // again, and only the checkout's answer changes. The stored validity stays in the
            // past, so it is the answer from the checkout that lets the invoice through.
            host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 7"));
            checkout.situacaoPedido(QStringLiteral("ORD-7"), QStringLiteral("AUTHORIZED"));
        }
    }
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("A")) << logs.back().toStdString();
    EXPECT_EQ(envios(), 1);
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-7")), 192000);
    EXPECT_FALSE(logs.back().contains(QString::fromUtf8("expirou"))) << logs.back().toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8("color:#008000;\">Integração Vendas Cartão - Transação OK"))) << html.toStdString();
    const QStringList linhas = logs.back().split(QLatin1Char('\n'));
    // Looks for a whole line of the log, not for a part of one, and gives -1 when the line is
    // missing.
    const auto posicao = [&](const char *linha) { return linhas.indexOf(QString::fromUtf8(linha)); };
    const qsizetype validacao = posicao("Supplier Pay - Validando Pré-Autorizações...NFe 501");
    const qsizetype consulta = posicao("Integração Vendas Cartão - Consultando Pagamento ...NFe 501");
    const qsizetype faturamento = posicao("Supplier Pay - Enviando Faturamento ...NFe 501");
    const qsizetype boletos = posicao("Supplier Pay - Solicitando Boletos ...NFe 501");
    const qsizetype captura = posicao("Integração Vendas Cartão - Atualizando valor da transação ...NFe 501");
    // Only the first position is compared with 0. The later ones must each be greater than the one
    // before, so a missing line, at -1, breaks the chain as well.
    EXPECT_GE(validacao, 0) << logs.back().toStdString();
    EXPECT_LT(validacao, consulta) << logs.back().toStdString();
    EXPECT_LT(consulta, faturamento) << logs.back().toStdString();
    EXPECT_LT(faturamento, boletos) << logs.back().toStdString();
    EXPECT_LT(boletos, captura) << logs.back().toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The card sale outside the shipping-list tab: NF-e 501 (R$ 1.920,00, order 5007 pre-authorised for the whole value
// until 25/03/2026) sent from the NF-e tab is authorised without any card or Supplier Pay step; left in processing,
// its resolve from the same tab captures the transaction, in green, after the Supplier Pay billing and boletos.
TEST_F(EdocServidor, OnTheNfeTabOnlyTheResolveCapturesTheCardSale)
{
    preparaNFeParaEnvio(*host);
    standins::CheckoutStandin checkout;
    ASSERT_TRUE(checkout.listen());
    // No shipping list, and a pre-authorisation that is still valid: the sale would pass the card
    // check, so its absence from the log of the send is due to the tab and not to the sale.
    insereVendaCartao5007(*host, checkout, "2026-03-25 12:00:00", 0);
    checkout.paga(QStringLiteral("lk-7"), QStringLiteral("ORD-7"), 192000, QStringLiteral("AUTHORIZED"));
    QString logEnvio, logResolve, html;
    abreGerenciador([&](TF_eDoc *w) {
        w->btnEnvia->click();
        logEnvio = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("A")) << logEnvio.toStdString();
    EXPECT_FALSE(logEnvio.contains(QString::fromUtf8("Integração Vendas Cartão"))) << logEnvio.toStdString();
    EXPECT_FALSE(logEnvio.contains(QStringLiteral("Supplier Pay"))) << logEnvio.toStdString();
    // The send authorised the invoice, yet the card is still uncaptured; this is the starting
    // point for the resolve.
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-7")), 0);

    // Puts the invoice back in processing as if the send had been cut off before its answer was
    // stored. The server already holds it as authorised, so the resolve has an authorisation to
    // find.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 7"));
    abreGerenciador([&](TF_eDoc *w) {
        w->btnResolve->click();
        logResolve = w->RichProgresso->toPlainText();
        html = w->RichProgresso->toHtml();
    });
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("A")) << logResolve.toStdString();
    EXPECT_EQ(checkout.capturado(QStringLiteral("ORD-7")), 192000);
    const QStringList linhas = logResolve.split(QLatin1Char('\n'));
    const qsizetype faturamento = linhas.indexOf(QStringLiteral("Supplier Pay - Enviando Faturamento ...NFe 501"));
    const qsizetype boletos = linhas.indexOf(QStringLiteral("Supplier Pay - Solicitando Boletos ...NFe 501"));
    const qsizetype captura = linhas.indexOf(QString::fromUtf8("Integração Vendas Cartão - Atualizando valor da transação ...NFe 501"));
    EXPECT_GE(faturamento, 0) << logResolve.toStdString();
    EXPECT_LT(faturamento, boletos) << logResolve.toStdString();
    EXPECT_LT(boletos, captura) << logResolve.toStdString();
    // The result must stand on the line right after the capture's own line. `value` gives an empty
    // string past the end of the list, so a log that stops there fails the comparison without an
    // invalid access.
    EXPECT_EQ(linhas.value(captura + 1), QString::fromUtf8("Integração Vendas Cartão - Transação OK")) << logResolve.toStdString();
    EXPECT_TRUE(html.contains(QString::fromUtf8("color:#008000;\">Integração Vendas Cartão - Transação OK"))) << html.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// Boletos after a send: NF-e 501 of shipping list 600 has title 101 (R$ 1.234,56), whose account sends its boletos
// through the web service ("PM"). "Envia" authorises the NF-e and then registers the title at the boleto stand-in
// with the fields the service maps (bank number 1000, the value, the client's CNPJ, bank 237), stores its PDF and
// opens it through the desktop.
TEST_F(EdocServidor, TheBoletosOfASentShippingListGoThroughTheWebServiceAndTheirPdfOpens)
{
    // The boleto service has to be running before the window opens, because the send calls it in
    // the same click, right after the authorisation.
    ServicoBoletos servico;
    ASSERT_TRUE(servico.inicia());
    preparaNFeParaEnvio(*host);
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (600)"));
    // Note 700 joins the three parts of the case: shipping list 600, NF-e 7 and, through the title
    // inserted below, the boleto.
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) "
                                 "VALUES (700, 1, 501, 600, 7)"));
    host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 600, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    insereTituloBoletoWebService(*host, 700);
    // Created before the window and kept for the rest of the test, so it is in place when the
    // boleto's PDF is opened during the send.
    AberturasDesktop aberturas;
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    QString log;
    onModal([&](QWidget *) {
        quandoPreparado(janela, [&](TF_eDoc *w) {
            w->btnSelecionarTodos->click();
            w->btnEnvia->click();
            log = w->RichProgresso->toPlainText();
            w->close();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Checked before the boleto, with the log as its message: the boleto step comes after the
    // authorisation, so a failure here explains the ones that would follow.
    EXPECT_EQ(situacaoNFe(*host, 7), QStringLiteral("A")) << log.toStdString();
    // The fields at the service, the stored PDF and its opening are checked by a shared helper,
    // which gets the log to show on a failure.
    esperaBoletoWebServiceIncluido(servico, *host, aberturas, log);
    EXPECT_EQ(dialogos->pending(), 0);
    servico.env.clear();
}

} // namespace
