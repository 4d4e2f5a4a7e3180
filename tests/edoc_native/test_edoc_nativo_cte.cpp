// The native console's CT-e and trip tabs offscreen, on a seeded database, with the window's CT-e component
// talking to the stand-in authority and the company's login at the document-manager stand-in: a caller's CT-e
// sent (one authorised, one rejected), the rejected one resolved, the authorised one cancelled; a trip's CT-e held
// while their NF-e are not authorised; the mode box switching the component; the manager's CT-e mode; the
// failure panel; the warnings of empty lists.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "forms/dialogs/U_Erro.h"
#include "platform/ui/DataControls.h"
#include "globals/U_KORVA.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/LoopbackTls.h"
#include "standins/kit/SmtpSink.h"
#include "standins/sefaz/SefazStandin.h"
#include "standins/soap/AverbacaoStandin.h"
#include "tests/fiscal_services/ServicoAverbacao.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/fiscal_services/CartaFreteTeste.h"
#include "tests/support/OnModal.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"
#include "tests/support/WindowCheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace edoc_nativo_cte_test {

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::standins::GerenciadorDocumentosStandin;
using korva::standins::SefazStandin;
using korva::test::insere;
using korva::test::quandoAbrir;

const QString kChave102 = QStringLiteral("35261212345678000195570010000001021000001023");
const QString kJustificativa = QStringLiteral("Carga devolvida antes do embarque no patio");

// KORVA_WINDOW_SHOTS=<folder> keeps a picture of the window at 1366 x 768, to look at.
void foto(QWidget *janela, const char *nome)
{
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS");
    if (pasta.isEmpty())
        return;
    const QSize antes = janela->size();
    janela->resize(test::MaxWindowSize);
    QCoreApplication::processEvents();
    janela->grab().save(QDir(pasta).filePath(QString::fromUtf8(nome) + QStringLiteral(".png")));
    janela->resize(antes);
}

// The test plant (CNPJ 12345678000195, SP, homologation) with its CT-e 101 (id 1) and 102 (id 2), both closed
// and in typing, of trip 7 through its orders 71 and 72; order 71 carries the sales invoice of NF-e 900. The
// company's manager login points at the document-manager stand-in.
class EdocNativoCTeTest : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        banco = test::freshDatabase();
        tmpdir = std::make_unique<test::ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 17), QTime(10, 0)));
        test::empresaCTe(c(), QStringLiteral("4.00"), false);
        test::cteBase(c(), 1, test::kChaveCTe, 101);
        test::cteBase(c(), 2, kChave102, 102);
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_ENTIDADE_EMITENTE = 1, VALOR_PRESTACAO_SERVICO_TOTAL = 1530.25"));
        insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 1}, {"NOME", "FRIGORIFICO BOA CARNE LTDA"}, {"CPF_CNPJ", "12345678000195"}});
        c().execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', '-03:00')"));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'SEFAZ fora do ar;'"));
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM"), {{"ID_CTE_VIAGEM", 7}, {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"ID_EMITENTE", 1}});
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"), {{"ID_CTE_VIAGEM_PEDIDO", 71}, {"ID_CTE_VIAGEM", 7}, {"ID_CTE", 1}, {"SEQUENCIAL_NOTA_SAIDA", 9900}});
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"), {{"ID_CTE_VIAGEM_PEDIDO", 72}, {"ID_CTE_VIAGEM", 7}, {"ID_CTE", 2}});
        insere(c(), QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", 900}, {"CODIGO_EMPRESA", 1}, {"NUMERO_DOCUMENTO", 900}, {"SERIE", "1"}, {"SITUACAO", "D"}});
        insere(c(), QStringLiteral("KORVA_MAT.NOTA_SAIDA"), {{"SEQUENCIAL_NOTA_SAIDA", 9900}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", 900}});

        QFile ini(QDir(pastaHost.path()).filePath(QStringLiteral("nfeConfig.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[NFe]\nIntervaloConsulta=2000\nNumeroTentativas=3\n");
        ini.close();
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        DBSync(nullptr, &c(), nullptr);
        c().session().setEmpresa(1);

        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        // The authority's clock two hours after the database's: a CT-e more than 168 hours old is refused.
        sefaz.setInstante(QDateTime::fromString(QStringLiteral("2026-12-17T12:00:00-03:00"), Qt::ISODate));
        for (const char *servico : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao"})
            for (const char *modo : {"moNormal", "moSVCSP"})
                servidores.push_back({QStringLiteral("CTe"), QLatin1String(servico), QStringLiteral("SP"), 1, QLatin1String(modo),
                                      sefaz.url(QStringLiteral("/CTe/%1/%2").arg(QLatin1String(modo), QLatin1String(servico))).toString()});
        ASSERT_TRUE(saida.isValid());
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        tmpdir.reset();
        dialogos.reset();
    }
    db::Connection &c() { return *banco.connection; }

    TF_eDoc_Nativo *janela()
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
        if (!w)
            return nullptr;
        test::configuraComponenteDeTeste(*w->spdCTe, pki);
        w->spdCTe->Servidores = std::make_shared<fiscal::TabelaServidoresSefaz>(servidores);
        w->spdCTe->DiretorioXmlTomadorServico() = saida.path();
        return w;
    }
    void lista(int chave, const QList<qint64> &ids) { edoc_manager::GravaSelecao(c(), chave, ids); }
    // The window shown by `abre`; `acao` runs on it, its log kept, then it closes.
    void naJanela(TF_eDoc_Nativo *w, const std::function<void()> &acao, const std::function<void()> &abre)
    {
        bool exibida = false;
        test::onModal([&](QWidget *) {
            exibida = true;
            acao();
            log = w->RichProgresso->toPlainText();
            w->B_Sair->click();
        });
        abre();
        EXPECT_TRUE(exibida);
    }
    // The ticks of a list: the numbers of its rows, "*" after the ticked ones.
    static QString marcas(dataset::Query *q)
    {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() +
                       (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1 ? QStringLiteral("*") : QString());
        q->First();
        return out.join(QLatin1Char(' '));
    }
    // Only the CT-e of that number ticked.
    static void marcaSomente(dataset::Query *q, int numero)
    {
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetAsInteger(q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger() == numero ? 1 : 0);
            q->Post();
        }
        q->First();
    }
    QString campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.CTE WHERE ID_CTE = %2").arg(QLatin1String(coluna)).arg(id)).toString();
    }
    int requisicoes(const char *mensagem) const
    {
        int n = 0;
        for (const auto &r : sefaz.requisicoes())
            n += r.body.contains(QByteArray(QByteArray("<") + mensagem)) ? 1 : 0;
        return n;
    }
    static bool abaVisivel(TF_eDoc_Nativo *w, QWidget *aba) { return w->PageControl1->isTabVisible(w->PageControl1->indexOf(aba)); }
    // CT-e 101 alone ticked and cancelled through "Cancela", the question answered Yes and the dialog confirmed
    // with the justification.
    void cancela101(TF_eDoc_Nativo *w)
    {
        marcaSomente(w->Q_Cte, 101);
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) CTe(s)?"));
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(kJustificativa);
            d->B_OK->click();
        });
        w->btnCancela->click();
    }
    // The insurer's endorsement service at its stand-in, and insurer 1, which endorses through it.
    void seguradora()
    {
        averbacao = std::make_unique<standins::AverbacaoStandin>(QStringLiteral("transportadora"), QStringLiteral("segredo"), QStringLiteral("00012345"));
        ASSERT_TRUE(averbacao->listen());
        test::configuraServicoAverbacao(pastaHost, averbacao->endereco());
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, USUARIO_WEB_SERVICE, "
                                   "SENHA_WEB_SERVICE, BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO) "
                                   "VALUES (1, 'Seguradora Rota', 1, '00012345', 'transportadora', 'segredo', 1, 5)"));
    }

    test::FreshDatabase banco;
    QTemporaryDir pastaHost;
    QTemporaryDir pastaTemporaria;
    QTemporaryDir saida;
    std::unique_ptr<test::ScopedEnv> tmpdir;
    std::unique_ptr<core::DialogScript> dialogos;
    std::vector<fiscal::ServidorSefaz> servidores;
    SefazStandin sefaz;
    edoc::RefGerenciadorEdoc ref;
    QString log;
    std::unique_ptr<standins::AverbacaoStandin> averbacao;
};

// The clerk's CT-e tab: both CT-e ticked and sent in the list's order (101 authorised, 102 rejected and left in
// processing), 102 resolved back to typing, 101 cancelled by event with the dialog's justification.
TEST_F(EdocNativoCTeTest, TheCTeTabSendsResolvesAndCancelsTheTickedCTe)
{
    sefaz.setCenario(kChave102, 539, QStringLiteral("Rejeicao: Duplicidade de CT-e, com diferenca na Chave de Acesso"));
    lista(edoc_manager::ChaveCTeGerenciar, {2, 1});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QStringList abas, modos;
    QString rotuloScan, sefazTexto, scanTexto, ambiente, dacte, antes, depoisEnvio, protocolo, logEnvio, logResolve, logCancela;
    QStringList faltas;
    naJanela(
        w,
        [&] {
            for (int i = 0; i < w->PageControl1->count(); ++i)
                if (w->PageControl1->isTabVisible(i))
                    abas << w->PageControl1->tabText(i);
            for (int i = 0; i < w->comboModo->count(); ++i)
                modos << w->comboModo->itemText(i);
            rotuloScan = w->Label22->text();
            sefazTexto = w->lblSefaz->text();
            scanTexto = w->lblScan->text();
            ambiente = w->lblAmbiente->text();
            dacte = w->LblDanfeDacte->text();
            antes = marcas(w->Q_Cte);
            faltas = test::windowFaults(w);
            foto(w, "edoc_nativo_cte");

            w->btnEnvia->click();
            depoisEnvio = marcas(w->Q_Cte);
            w->Q_Cte->First();
            protocolo = w->Q_Cte->FieldByName(QStringLiteral("PROTOCOLO")).AsString();
            logEnvio = w->RichProgresso->toPlainText();

            marcaSomente(w->Q_Cte, 102);
            w->btnResolve->click();
            logResolve = w->RichProgresso->toPlainText();

            cancela101(w);
            logCancela = w->RichProgresso->toPlainText();
        },
        [w] { w->gerenciarCTe(); });

    EXPECT_EQ(abas, QStringList{QStringLiteral("CTe")});
    EXPECT_EQ(modos, (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-SP"), QStringLiteral("EPEC"), QStringLiteral("NFF")}));
    EXPECT_EQ(rotuloScan, QString::fromUtf8("Situação SVC-SP"));
    EXPECT_EQ(sefazTexto, QString::fromUtf8("Serviço em operação"));
    EXPECT_EQ(scanTexto, QString::fromUtf8("Serviço em operação"));
    EXPECT_EQ(ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(dacte, QStringLiteral("DACTE"));
    EXPECT_EQ(antes, QStringLiteral("101* 102*"));
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();

    // The send: each in order with its own lines; the selection ticked again afterwards.
    EXPECT_EQ(depoisEnvio, QStringLiteral("101* 102*"));
    const qsizetype enviado101 = logEnvio.indexOf(QStringLiteral("CTe 101 enviado a SEFAZ."));
    const qsizetype enviado102 = logEnvio.indexOf(QStringLiteral("CTe 102 enviado a SEFAZ."));
    EXPECT_GE(enviado101, 0) << logEnvio.toStdString();
    EXPECT_GT(enviado102, enviado101) << logEnvio.toStdString();
    EXPECT_TRUE(logEnvio.contains(QStringLiteral("CTe: 000000102 : Resultado: 539  Rejeicao: Duplicidade de CT-e"))) << logEnvio.toStdString();
    EXPECT_FALSE(campo(1, "NUMERO_PROTOCOLO").isEmpty());
    // The grid's protocol: the number, " - " and the authorisation's date and time.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + campo(1, "NUMERO_PROTOCOLO") + QStringLiteral(" - \\d\\d/\\d\\d/20\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(protocolo)
                    .hasMatch())
        << protocolo.toStdString();
    EXPECT_TRUE(campo(1, "ARQUIVO_CTE").contains(QStringLiteral("<cteProc")));

    // The resolve of the rejected one, then the cancellation of the authorised one.
    EXPECT_TRUE(logResolve.contains(QStringLiteral("Consultando CTe ..."))) << logResolve.toStdString();
    EXPECT_EQ(campo(2, "SITUACAO"), QStringLiteral("D"));
    EXPECT_EQ(campo(1, "SITUACAO"), QStringLiteral("C"));
    EXPECT_EQ(campo(1, "JUSTIFICATIVA_CANCELAMENTO"), kJustificativa);
    EXPECT_FALSE(campo(1, "NUMERO_PROTOCOLO_CANCELAMENTO").isEmpty());
    EXPECT_EQ(requisicoes("eventoCTe"), 1);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(dialogos->pending(), 0);
}

// What follows the clerk's send and cancellation on the CT-e tab: 101 authorised is e-mailed at once to its
// taker's invoice address (the sender, role 0) with its XML and DACTE, and its cargo insurance endorsed; the
// rejected 102 has no insurance and is not e-mailed. Cancelling 101 cancels the endorsement at the insurer.
TEST_F(EdocNativoCTeTest, AfterTheSendAndTheCancellationTheInsuranceIsEndorsedAndTheAuthorisedCTeMailed)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    sefaz.setCenario(kChave102, 539, QStringLiteral("Rejeicao: Duplicidade de CT-e, com diferenca na Chave de Acesso"));
    ASSERT_NO_FATAL_FAILURE(seguradora());
    insere(c(), QStringLiteral("KORVA_FIS.CTE_SEGURO"), {{"ID_CTE_SEGURO", 1}, {"ID_CTE", 1}, {"ID_SEGURADORA", 1}, {"RESPONSAVEL_SEGURO", 4}});
    standins::SmtpSink smtp;
    ASSERT_TRUE(smtp.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))));
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = :P, EMAIL_REMETENTE = 'cte@boacarne.example'"),
                {{QStringLiteral("P"), int(smtp.port())}});
    lista(edoc_manager::ChaveCTeGerenciar, {1, 2});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    w->spdCTe->EmailSettings.Usuario = QStringLiteral("fiscal");
    w->spdCTe->EmailSettings.Senha = QStringLiteral("s3nh@-smtp");
    w->spdCTe->EmailSettings.CertificadosConfiaveis = pki.caPem;
    QString logEnvio, seguroEnvio, depoisEnvio, logCancela;
    naJanela(
        w,
        [&] {
            w->btnEnvia->click();
            logEnvio = w->RichProgresso->toPlainText();
            seguroEnvio = c().scalar(QStringLiteral("SELECT SITUACAO_AVERBACAO || '|' || NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO")).toString();
            depoisEnvio = marcas(w->Q_Cte);

            cancela101(w);
            logCancela = w->RichProgresso->toPlainText();
        },
        [w] { w->gerenciarCTe(); });

    EXPECT_EQ(campo(1, "SITUACAO"), QStringLiteral("C"));
    EXPECT_EQ(campo(2, "SITUACAO"), QStringLiteral("P"));
    // The e-mail right after the authorisation: 101 only, quietly.
    const QList<standins::MailMessage> mensagens = smtp.messages();
    ASSERT_EQ(mensagens.size(), 1);
    EXPECT_EQ(mensagens[0].recipients, QList<QByteArray>{"fiscal@boavista.com.br"});
    EXPECT_EQ(mensagens[0].subject(), QString::fromUtf8("Envio de Conhecimento Transporte Eletrônico CT-e: 101"));
    QStringList anexos;
    for (const standins::MailAttachment &a : mensagens[0].attachments)
        anexos << a.fileName;
    anexos.sort();
    EXPECT_EQ(anexos, (QStringList{test::kChaveCTe + QStringLiteral(".pdf"), test::kChaveCTe + QStringLiteral(".xml")}));
    EXPECT_FALSE(logEnvio.contains(QStringLiteral("Enviando email..."))) << logEnvio.toStdString();

    // The endorsement after the send, then its cancellation after the CT-e's.
    EXPECT_EQ(seguroEnvio, QStringLiteral("A|071800000000001"));
    EXPECT_TRUE(logEnvio.contains(QString::fromUtf8("Averbação Seguro. CTe 101 Averbado com Sucesso! Protocolo Averbação: 071800000000001")))
        << logEnvio.toStdString();
    EXPECT_EQ(depoisEnvio, QStringLiteral("101* 102*"));
    EXPECT_TRUE(logCancela.contains(
        QString::fromUtf8("Averbação Seguro. CTe 101 Cancelamento Averbação com Sucesso! Protocolo Averbação: 071800000000002")))
        << logCancela.toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO_AVERBACAO || '|' || NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO")).toString(),
              QStringLiteral("C|071800000000002"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Averbar Seguro" under the trip tab's list: the trip's ticked CT-e (101, authorised) endorsed and recorded,
// the list ticked as before.
TEST_F(EdocNativoCTeTest, TheTripTabsEndorsementButtonEndorsesTheTickedCTe)
{
    ASSERT_NO_FATAL_FAILURE(seguradora());
    for (const int id : {1, 2})
        insere(c(), QStringLiteral("KORVA_FIS.CTE_SEGURO"), {{"ID_CTE_SEGURO", id}, {"ID_CTE", id}, {"ID_SEGURADORA", 1}, {"RESPONSAVEL_SEGURO", 4}});
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', ARQUIVO_CTE = :X WHERE ID_CTE = 1"),
                {{QStringLiteral("X"), QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe><infCte Id=\"CTe%1\" "
                                                      "versao=\"4.00\"/></CTe></cteProc>")
                                           .arg(test::kChaveCTe)}});
    lista(edoc_manager::ChaveViagensGerenciar, {7});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    bool visivel = false;
    QString depois;
    naJanela(
        w,
        [&] {
            visivel = w->btnAverbarSeguro->isVisible();
            foto(w, "edoc_nativo_viagem_averbacao");
            marcaSomente(w->Q_Viagem, 101);
            w->btnAverbarSeguro->click();
            depois = marcas(w->Q_Viagem);
        },
        [w] { w->gerenciarViagem(); });
    EXPECT_TRUE(visivel);
    EXPECT_EQ(log, QString::fromUtf8("Iniciando processo de Averbação Seguro CTe...\n\n"
                                     "Averbação Seguro. CTe 101 Averbado com Sucesso! Protocolo Averbação: 071800000000001"))
        << log.toStdString();
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT SITUACAO_AVERBACAO || '|' || NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = 1")).toString(),
              QStringLiteral("A|071800000000001"));
    EXPECT_TRUE(c().scalar(QStringLiteral("SELECT SITUACAO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO WHERE ID_CTE = 2")).isNull()) << "102 was not ticked";
    EXPECT_EQ(depois, QStringLiteral("101* 102"));
}

// The trip tab lists the trip's CT-e; sending them waits for the NF-e their orders carry.
TEST_F(EdocNativoCTeTest, TheTripTabHoldsCTeWhoseInvoicesAreNotAuthorised)
{
    lista(edoc_manager::ChaveViagensGerenciar, {7});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QString abertas, desmarcadas, invertidas;
    bool viagem = false, cte = true;
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \rCTe 101 - NFe 900"));
    naJanela(
        w,
        [&] {
            viagem = abaVisivel(w, w->TabSheetViagem) && w->PageControl1->currentWidget() == w->TabSheetViagem;
            cte = abaVisivel(w, w->TabSheetCTe);
            abertas = marcas(w->Q_Viagem);
            foto(w, "edoc_nativo_viagem");
            w->btnEnvia->click();
            // No CT-e number is voided any longer, from this tab either.
            dialogos->answer(core::mrOk, QString::fromUtf8("A partir de 24/04/2023 para ambientes de homologação e 26/06/2023 para ambientes de "
                                                           "produção o serviço de Inutilização de CT-e será desativado pela SEFAZ conforme "
                                                           "Norma Técnica 2023.001"));
            w->btnInutiliza->click();
            w->b_DesmarcarTodos->click();
            desmarcadas = marcas(w->Q_Viagem);
            w->b_InverterSelecao->click();
            invertidas = marcas(w->Q_Viagem);
        },
        [w] { w->gerenciarViagem(); });
    EXPECT_TRUE(viagem);
    EXPECT_FALSE(cte);
    EXPECT_EQ(abertas, QStringLiteral("101* 102*"));
    EXPECT_EQ(requisicoes("CTe"), 0);
    EXPECT_EQ(campo(1, "SITUACAO"), QStringLiteral("D"));
    EXPECT_EQ(desmarcadas, QStringLiteral("101 102"));
    EXPECT_EQ(invertidas, QStringLiteral("101* 102"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// A trip with a manifest: the trip tab offers the manifest beside it as soon as the trip is in front.
TEST_F(EdocNativoCTeTest, TheTripInFrontOffersItsManifestBesideTheTab)
{
    test::mdfe::insere(c(), QStringLiteral("KORVA_FIS.MDFE"), test::mdfe::linhaMDFe(501, 501, test::mdfe::kChave501));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 7 WHERE ID_MDFE = 501"));
    lista(edoc_manager::ChaveViagensGerenciar, {7});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    bool mdfe = false;
    QString manifestos;
    naJanela(
        w,
        [&] {
            mdfe = abaVisivel(w, w->TabSheetMDFe);
            for (w->Q_MDFe->First(); !w->Q_MDFe->Eof(); w->Q_MDFe->Next())
                manifestos += w->Q_MDFe->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
        },
        [w] { w->gerenciarViagem(); });
    EXPECT_TRUE(mdfe);
    EXPECT_EQ(manifestos, QStringLiteral("501"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// A mode chosen in the box goes to the CT-e component once confirmed; a status refresh leaves it as it is. The
// document manager's CT-e mode in FS-DA puts the box on its second item; the failure panel hides the log.
TEST_F(EdocNativoCTeTest, TheModeBoxTheManagersModeAndTheFailurePanel)
{
    GerenciadorDocumentosStandin gerenciador;
    ASSERT_TRUE(gerenciador.listen());
    gerenciador.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    gerenciador.setModo(standins::FamiliaDocumento::CTe, QStringLiteral("FSDA"));
    gerenciador.setAmbiente(2);
    c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', EDOC_USUARIO = 'u', "
                               "EDOC_SENHA = 's', EDOC_DELIMITADOR = '|'"),
                {{QStringLiteral("P"), QString::number(gerenciador.porta())}});
    lista(edoc_manager::ChaveCTeGerenciar, {1});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QString modo, modoAposStatus, modoManager, itemManager, ambienteManager;
    bool motivo = false, botaoAposStatus = true, painel = false, progressoComPainel = true, progressoSemPainel = false;
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
    naJanela(
        w,
        [&] {
            w->comboModo->setCurrentIndex(3);
            Q_EMIT w->comboModo->activated(3);
            modo = w->spdCTe->ModoOperacao;
            motivo = w->GroupBoxMotivoContingencia->isVisibleTo(w);
            w->btnAtualizaStatus->setEnabled(true);
            w->btnAtualizaStatus->click();
            modoAposStatus = w->spdCTe->ModoOperacao;
            botaoAposStatus = w->btnAtualizaStatus->isEnabled();

            modoManager = w->retornaModoCTe();
            itemManager = w->comboModo->currentText();
            ambienteManager = w->lblAmbiente->text();

            w->exibirFalhaComunicacaoManager(true, QString::fromUtf8("Não foi possível conectar ao Gerenciador e-Doc"));
            painel = w->pnlStatusComunicacaoManager->isVisibleTo(w);
            progressoComPainel = w->GroupBoxProgresso->isVisibleTo(w);
            foto(w, "edoc_nativo_cte_falha");
            w->exibirFalhaComunicacaoManager(false, QString());
            progressoSemPainel = w->GroupBoxProgresso->isVisibleTo(w) && w->btnEnvia->isEnabled();
        },
        [w] { w->gerenciarCTe(); });
    EXPECT_EQ(modo, QStringLiteral("moEPEC"));
    EXPECT_TRUE(motivo);
    EXPECT_EQ(modoAposStatus, QStringLiteral("moEPEC"));
    EXPECT_FALSE(botaoAposStatus);
    EXPECT_EQ(modoManager, QStringLiteral("CONTINGENCIA"));
    EXPECT_EQ(itemManager, QStringLiteral("FS-DA"));
    EXPECT_EQ(ambienteManager, QString::fromUtf8("Homologação"));
    EXPECT_TRUE(painel);
    EXPECT_FALSE(progressoComPainel);
    EXPECT_TRUE(progressoSemPainel);
    EXPECT_EQ(dialogos->pending(), 0);
}

// Empty lists: the warning of each entry point, and the window is not shown.
TEST_F(EdocNativoCTeTest, EmptyListsWarnAndShowNothing)
{
    // CT-e 2 is open: the caller's list holds nothing to manage.
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET FECHADO = 0 WHERE ID_CTE = 2"));
    lista(edoc_manager::ChaveCTeGerenciar, {2});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    int exibida = 0;
    test::onModal([w](QWidget *) { w->B_Sair->click(); }, &exibida);
    dialogos->answer(core::mrOk, QString::fromUtf8("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
    w->gerenciarCTe();
    dialogos->answer(core::mrOk, QString::fromUtf8("Nenhum documento eletrônico a ser gerenciado"));
    w->gerenciarViagem();
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(exibida, 0);
}

// The trip operations: CT-e 103 (id 3) joins trip 7 through order 73; the clerk may bill CT-e.
class EdocNativoViagemTest : public EdocNativoCTeTest
{
protected:
    void SetUp() override
    {
        EdocNativoCTeTest::SetUp();
        test::cteBase(c(), 3, QStringLiteral("35261212345678000195570010000001031000001030"), 103);
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_ENTIDADE_EMITENTE = 1 WHERE ID_CTE = 3"));
        insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"), {{"ID_CTE_VIAGEM_PEDIDO", 73}, {"ID_CTE_VIAGEM", 7}, {"ID_CTE", 3}});
        c().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, CTE_PERMITIR_FATURAR) VALUES (1, 'ANA', :U, 1)"),
                    {{QStringLiteral("U"), c().scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
        lista(edoc_manager::ChaveViagensGerenciar, {7});
    }
    static void marcaIds(dataset::Query *q, const QList<int> &ids)
    {
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetAsInteger(ids.contains(int(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger())) ? 1 : 0);
            q->Post();
        }
        q->First();
    }
    bool existe(int id) { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = %1").arg(id)).toInt() == 1; }
    int ordens(int id) { return c().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE = %1").arg(id)).toInt(); }
};

// The trip tab's "Observações" (refused with none ticked and with one in processing, the editor on the first CT-e in
// typing) and "Desfazer Manifestação" from the trip: of three ticked the second fails (its trip order was taken away
// meanwhile); the first stays undone, the others billed, the third ticked again.
TEST_F(EdocNativoViagemTest, TheTripTabsObservationsAndUndo)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET OBSERVACOES_GERAIS = 'Carga refrigerada' WHERE ID_CTE = 1"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 3"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    bool botoes = false, romaneio = true;
    QString mostrado, depois, erro;
    naJanela(
        w,
        [&] {
            botoes = w->btnDesfazerFaturamentoCTe->isVisible() && w->btnObservacoesViagem->isVisible();
            romaneio = w->btnDesfazer->isVisible();
            EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
            foto(w, "edoc_nativo_viagem_operacoes");
            marcaIds(w->Q_Viagem, {});
            dialogos->answer(core::mrOk, QStringLiteral("Selecione um conhecimento para prosseguir!"));
            w->btnObservacoesViagem->click();
            marcaIds(w->Q_Viagem, {1, 3});
            dialogos->answer(core::mrOk, QString::fromUtf8("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"));
            w->btnObservacoesViagem->click();
            marcaIds(w->Q_Viagem, {1});
            test::onModal([&](QWidget *modal) {
                auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
                ASSERT_NE(editor, nullptr);
                mostrado = editor->DBMemo1->toPlainText();
                editor->close();
            });
            w->btnObservacoesViagem->click();

            c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 3"));
            marcaIds(w->Q_Viagem, {1, 2, 3});
            c().execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE = 2"));
            dialogos->answer(core::mrYes, QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"));
            // The package's refusal reaches the clerk in the error window.
            test::onModal([&](QWidget *modal) {
                erro = forms::F_Erro && modal == forms::F_Erro ? forms::F_Erro->Memo1->toPlainText() : QStringLiteral("outra janela");
                if (forms::F_Erro)
                    forms::F_Erro->reject();
            });
            w->btnDesfazerFaturamentoCTe->click();
            depois = marcas(w->Q_Viagem);
        },
        [w] { w->gerenciarViagem(); });
    EXPECT_TRUE(botoes);
    EXPECT_FALSE(romaneio);
    EXPECT_EQ(mostrado, QStringLiteral("Carga refrigerada"));
    EXPECT_FALSE(existe(1));
    EXPECT_TRUE(existe(2));
    EXPECT_TRUE(existe(3));
    EXPECT_EQ(ordens(3), 1);
    EXPECT_EQ(depois, QStringLiteral("103*"));
    EXPECT_TRUE(erro.contains(QString::fromUtf8("O CT-e 102 não pertence à viagem 7"))) << erro.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// A shipping list in front whose invoice 900 billed CT-e 101 (order 71): the trip tab lists that CT-e alone, and the
// undo goes through the shipping list's package, which takes the CT-e out of every trip order (101 is also on trip 9).
TEST_F(EdocNativoViagemTest, TheShippingListsTripAndItsUndo)
{
    insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM"), {{"ID_CTE_VIAGEM", 9}, {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"ID_EMITENTE", 1}});
    insere(c(), QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"), {{"ID_CTE_VIAGEM_PEDIDO", 91}, {"ID_CTE_VIAGEM", 9}, {"ID_CTE", 1}});
    c().execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SEQUENCIAL_ROMANEIO = 990 WHERE SEQUENCIAL_NOTA_SAIDA = 9900"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    QString doRomaneio, semCTe;
    int viagem = 0;
    naJanela(
        w,
        [&] {
            w->verificarFaturamentoRomaneio(991);
            semCTe = marcas(w->Q_Viagem);
            w->verificarFaturamentoRomaneio(990);
            doRomaneio = marcas(w->Q_Viagem);
            viagem = w->v_id_viagem_romaneio;
            dialogos->answer(core::mrYes, QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"));
            dialogos->answer(core::mrOk, QString::fromUtf8("Processamento Concluído!"));
            w->btnDesfazerFaturamentoCTe->click();
        },
        [w] { w->gerenciarViagem(); });
    EXPECT_EQ(semCTe, QStringLiteral("101* 102* 103*"));
    EXPECT_EQ(doRomaneio, QStringLiteral("101*"));
    EXPECT_EQ(viagem, 7);
    EXPECT_FALSE(existe(1));
    EXPECT_EQ(ordens(1), 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// A tick on the trip grid or the CT-e grid leaves the buttons of the last ticked CT-e's species: "CTe" all; "CT"
// typed by hand only printing and preview (the commitment term hidden), "Cancela" too when its category was issued
// outside the system; nothing ticked, none.
TEST_F(EdocNativoViagemTest, TheButtonsATickLeavesOnBothGrids)
{
    insere(c(), QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 1}, {"DOCUMENTO_MANUAL", 0}, {"DOCUMENTO_EMITIDO_FORA_SISTEMA", 0}});
    insere(c(), QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 2}, {"DOCUMENTO_MANUAL", 0}, {"DOCUMENTO_EMITIDO_FORA_SISTEMA", 1}});
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT', ID_CATEGORIA_CTE = 1 WHERE ID_CTE = 2"));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT', ID_CATEGORIA_CTE = 2 WHERE ID_CTE = 3"));
    lista(edoc_manager::ChaveCTeGerenciar, {1, 2, 3});
    // Envia, Imprime, Preview, Cancela, Exporta XML enabled.
    const auto estado = [](TF_eDoc_Nativo *w) {
        QString s;
        for (QToolButton *b : {w->btnEnvia, w->btnImprime, w->btnPreview, w->btnCancela, w->btnExporta})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    const struct
    {
        QList<int> marcados;
        const char *esperado;
    } casos[] = {{{1}, "11111"}, {{2}, "01100"}, {{3}, "01110"}, {{}, "00000"}};
    for (bool viagem : {true, false}) {
        TF_eDoc_Nativo *w = janela();
        ASSERT_NE(w, nullptr);
        QStringList obtidos, esperados;
        bool termo = true;
        naJanela(
            w,
            [&] {
                dataset::Query *q = viagem ? w->Q_Viagem : w->Q_Cte;
                for (const auto &caso : casos) {
                    marcaIds(q, caso.marcados);
                    obtidos << estado(w);
                    esperados << QLatin1String(caso.esperado);
                    if (caso.marcados == QList<int>{2})
                        termo = w->btnTermoCompromisso->isVisible();
                }
            },
            [w, viagem] { viagem ? w->gerenciarViagem() : w->gerenciarCTe(); });
        EXPECT_EQ(obtidos, esperados) << (viagem ? "trip grid" : "CT-e grid");
        EXPECT_FALSE(termo);
    }
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_nativo_cte_test

namespace edoc_nativo_cte_test {

// "Documentos" on the CT-e tab with the freight letter ticked in the transport documents: CT-e 101, authorised,
// has letter 7 (900,00) for a subcontracted carrier; after the window the letter becomes an entry invoice. A
// preview, a print (the issue recorded) and a second print of the issued letter give one entry invoice in all.
TEST_F(EdocNativoCTeTest, TheDocumentsActionTurnsTheFreightLetterIntoOneEntryInvoice)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"));
    insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 920}, {"NOME", "TRANSPORTES RAPIDO LTDA"}, {"CPF_CNPJ", "55666777000188"}});
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 920 WHERE ID_CTE = 1"));
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, TOTAL_SUBCONTRATACAO) VALUES (7, 1, 900)"));
    lista(edoc_manager::ChaveCTeGerenciar, {2, 1});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    std::vector<bool> saidas;
    QList<int> notasAposCada;
    naJanela(
        w,
        [&] {
            w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &, bool imprimir) { saidas.push_back(imprimir); };
            marcaSomente(w->Q_Cte, 101);
            for (const bool imprimir : {false, true, true}) {
                dialogos->answer(core::mrOk, QString::fromUtf8("Processo Concluído!"));
                test::quandoAbrirSoCartaFrete(imprimir);
                w->btnDocumentos->click();
                notasAposCada << test::notasEntradaCartaFrete7(c());
            }
        },
        [w] { w->gerenciarCTe(); });
    test::esperaUmaNotaEntradaCartaFrete7(c(), saidas, notasAposCada);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The same action on the trip tab: trip 7 carries CT-e 101 (letter 7, authorised) and 102; with 101 ticked,
// "Documentos" opens the transport documents, not the invoices' papers, and the printed letter becomes one entry
// invoice of 900,00.
TEST_F(EdocNativoCTeTest, TheDocumentsActionOnTheTripTabPrintsTheTransportDocuments)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"));
    insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 920}, {"NOME", "TRANSPORTES RAPIDO LTDA"}, {"CPF_CNPJ", "55666777000188"}});
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 920 WHERE ID_CTE = 1"));
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, TOTAL_SUBCONTRATACAO) VALUES (7, 1, 900)"));
    lista(edoc_manager::ChaveViagensGerenciar, {7});
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    std::vector<bool> saidas;
    bool viagem = false;
    naJanela(
        w,
        [&] {
            viagem = w->PageControl1->currentWidget() == w->TabSheetViagem;
            w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &, bool imprimir) { saidas.push_back(imprimir); };
            marcaSomente(w->Q_Viagem, 101);
            dialogos->answer(core::mrOk, QString::fromUtf8("Processo Concluído!"));
            test::quandoAbrirSoCartaFrete(true);
            w->btnDocumentos->click();
        },
        [w] { w->gerenciarViagem(); });
    EXPECT_TRUE(viagem);
    EXPECT_EQ(saidas, std::vector<bool>{true});
    EXPECT_EQ(test::notasEntradaCartaFrete7(c()), 1);
    EXPECT_DOUBLE_EQ(c().scalar(QStringLiteral("SELECT VALOR_TOTAL FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 7")).toDouble(), 900.0);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_nativo_cte_test
