// The native console's MDF-e tab offscreen, against the stand-in authority and the stand-in document manager: the
// entry point, a clerk's journey through the tick buttons, the send, the XML export, the DAMDFE preview, a
// driver's inclusion and a cancellation; the refusals of each action on a selection it does not accept; the
// mode box; and the manifests of a trip beside its tab.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "fiscal_services/windows/U_eDocNFeCancelamento.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SefazServers.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/fiscal/DocumentosAuxiliares.h"
#include "platform/fiscal_print/ImpressaoPdf.h"
#include "platform/fiscal_print/Instalacao.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/kit/HttpStandin.h"
#include "standins/kit/SmtpSink.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/platform/fiscal/FiscalTestSupport.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSslSocket>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace edoc_nativo_mdfe {

using namespace korva;
using namespace korva::test::mdfe;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::standins::GerenciadorDocumentosStandin;
using korva::standins::SefazStandin;
using korva::test::quandoAbrir;

// The test plant with manifests 501 and 503 (the same one-town row under two numbers), both closed for editing
// and in typing, handed to the window in key list 16; the MDF-e component talks to the stand-in authority and
// the document manager's connection of the company to its stand-in.
class EdocNativoMDFe : public test::ComPkiDeTeste
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pkiOk);
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        banco = test::freshDatabase();
        // After the database: its template folder, made on the first call, must outlive this test's folder.
        tmpdir = std::make_unique<test::ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        plantaMDFe(c());
        mdfeUmaCidade(c());
        test::insere(c(), QStringLiteral("KORVA_FIS.MDFE"), linhaMDFe(503, 503, kChave503));
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', '-03:00')"));
        ASSERT_TRUE(gerenciador.listen());
        gerenciador.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("compras"), QStringLiteral("s1"));
        c().execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', "
                                   "EDOC_USUARIO = 'compras', EDOC_SENHA = 's1', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1"),
                    {{QStringLiteral("P"), int(gerenciador.porta())}});
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        DBSync(nullptr, &c(), nullptr);
        c().session().setEmpresa(1);
        ASSERT_TRUE(test::iniciaAutoridade(sefaz, pki, QStringLiteral(KORVA_XSD_DIR)));
        for (const char *modo : {"moNormal", "moContingencia"})
            for (const char *servico : {"StatusServico", "ConsultaProtocolo", "RecepcaoEvento", "Autorizacao"})
                servidores.push_back({QStringLiteral("MDFe"), QLatin1String(servico), QStringLiteral("SP"), 1, QLatin1String(modo),
                                      sefaz.url(QStringLiteral("/MDFe/%1").arg(QLatin1String(servico))).toString()});
        ASSERT_TRUE(saida.isValid());
        for (int id : {501, 503})
            c().execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (16, :N)"), {{QStringLiteral("N"), id}});
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        dialogos.reset();
    }

    db::Connection &c() { return *banco.connection; }

    TF_eDoc_Nativo *janela()
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
        if (!w)
            return nullptr;
        test::configurarComponente(*w->spdMDFe, pki, std::make_shared<fiscal::TabelaServidoresSefaz>(servidores), 5);
        w->spdMDFe->DiretorioXmlDestinatario() = saida.path();
        return w;
    }
    // The MDF-e tab of a new window; `acao` runs on it, then the window closes. Whether the window showed.
    bool naAbaMDFe(const std::function<void(TF_eDoc_Nativo *)> &acao)
    {
        TF_eDoc_Nativo *w = janela();
        EXPECT_NE(w, nullptr);
        if (!w)
            return false;
        bool exibida = false;
        test::onModal([&](QWidget *) {
            exibida = true;
            acao(w);
            log = w->RichProgresso->toPlainText();
            w->B_Sair->click();
        });
        w->gerenciarMDFe();
        return exibida;
    }
    static void marca(dataset::Query *q, int id, int valor)
    {
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_MDFE"), QVariant(id)));
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(valor);
        q->Post();
    }
    static QString marcas(dataset::Query *q)
    {
        QStringList m;
        for (q->First(); !q->Eof(); q->Next())
            m << q->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString() + QLatin1Char('=') + q->FieldByName(QStringLiteral("SEL")).AsString();
        return m.join(QLatin1Char(' '));
    }
    QVariant campo(int id, const char *coluna)
    {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_FIS.MDFE WHERE ID_MDFE = :ID").arg(QLatin1String(coluna)), {{QStringLiteral("ID"), id}});
    }
    QString situacao(int id) { return campo(id, "SITUACAO_MDFE").toString(); }

    QTemporaryDir pastaHost;
    QTemporaryDir pastaTemporaria;
    QTemporaryDir saida;
    std::unique_ptr<test::ScopedEnv> tmpdir;
    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase banco;
    std::vector<fiscal::ServidorSefaz> servidores;
    SefazStandin sefaz;
    GerenciadorDocumentosStandin gerenciador;
    edoc::RefGerenciadorEdoc ref;
    QString log;
};

// A clerk's day on the tab: the two manifests listed alone, DAMDFE beside the preview; the tick buttons; 501
// sent and authorised; exported (the stored document byte for byte) and previewed (one merged PDF); a driver
// included through the document manager (sequence 1, its row recorded); then cancelled with the dialog's
// justification. 503, never ticked for any of it, stays in typing.
TEST_F(EdocNativoMDFe, AClerksJourneyThroughTheTab)
{
    fiscalprint::instalaDocumentosAuxiliares();
    c().execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_FUNCAO_MOTORISTA) VALUES (3)"));
    test::insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 90}, {"NOME", "CARLOS MOTORISTA"}, {"CPF_CNPJ", "52998224725"}, {"TIPO_ENTIDADE", "F"}});
    c().execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE, CODIGO_FUNCAO) VALUES (7, 'CARLOS', 90, 3)"));
    // The fixture's driver took id 1 by hand: the sequence moves past it.
    c().nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDFE_MOTORISTA"));
    QTemporaryDir exportacao;
    const QString justificativa = QStringLiteral("Viagem cancelada pelo cliente");
    QString abaVisivel, rotulo, modos, depoisDesmarcar, depoisInverter, abertoPreview;
    bool previewVisivel = false, condutorVisivel = false;
    const bool exibida = naAbaMDFe([&](TF_eDoc_Nativo *w) {
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abaVisivel += w->PageControl1->tabText(i);
        rotulo = w->LblDanfeDacte->text();
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos += w->comboModo->itemText(i) + QLatin1Char(';');
        previewVisivel = w->btnPreview->isVisible();
        condutorVisivel = w->btnInserirCondutor->isVisible();

        w->b_DesmarcarTodos->click();
        depoisDesmarcar = marcas(w->Q_MDFe);
        w->b_SelecionarTodos->click();
        marca(w->Q_MDFe, 503, 0);
        w->btnEnvia->click();
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        ASSERT_EQ(situacao(503), QStringLiteral("D"));
        marca(w->Q_MDFe, 501, 0);
        w->b_InverterSelecao->click();
        depoisInverter = marcas(w->Q_MDFe);

        w->pastaExportacaoMDFe = [&] { return exportacao.path(); };
        w->btnExporta->click();
        w->abrePreviewMDFe = [&](const QString &arquivo) { abertoPreview = arquivo; };
        w->btnPreview->click();

        gerenciador.adicionaDocumento(kChave501);
        QStringList listados;
        test::escolhePesquisa(QStringLiteral("7"), &listados);
        w->btnInserirCondutor->click();
        EXPECT_EQ(listados, QStringList{QStringLiteral("7")});

        // The inclusion ticked its selection again on the list reopened, where every row opens ticked.
        w->b_DesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        dialogos->answer(core::mrYes, QString::fromUtf8("Deseja realmente Cancelar esta(s) MDFe(s)?"));
        quandoAbrir<fiscal_services::TF_eDocNFeCancelamento>([&](fiscal_services::TF_eDocNFeCancelamento *d) {
            d->MemoJustificativaCancelamento->setPlainText(justificativa);
            d->B_OK->click();
        });
        w->btnCancela->click();

        // 1366 x 768 with the window's frame.
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        if (const QByteArray pasta = qgetenv("KORVA_WINDOW_SHOTS"); !pasta.isEmpty())
            w->grab().save(QDir(QString::fromLocal8Bit(pasta)).filePath(QStringLiteral("TF_eDoc_Nativo-mdfe.png")));
    });
    ASSERT_TRUE(exibida);
    EXPECT_EQ(abaVisivel, QStringLiteral("MDFe"));
    EXPECT_EQ(rotulo, QStringLiteral("DAMDFE"));
    EXPECT_EQ(modos, QString::fromUtf8("Normal;Contingência;"));
    EXPECT_TRUE(previewVisivel);
    EXPECT_TRUE(condutorVisivel);
    EXPECT_EQ(depoisDesmarcar, QStringLiteral("501=0 503=0"));
    EXPECT_EQ(depoisInverter, QStringLiteral("501=1 503=0"));

    EXPECT_EQ(test::readFile(QDir(exportacao.path()).filePath(kChave501 + QStringLiteral(".xml"))), campo(501, "ARQUIVO_MDFE").toString().toUtf8());
    EXPECT_FALSE(QFile::exists(QDir(exportacao.path()).filePath(kChave503 + QStringLiteral(".xml"))));
    ASSERT_FALSE(abertoPreview.isEmpty());
    EXPECT_TRUE(QFileInfo(abertoPreview).fileName().startsWith(QStringLiteral("MDFe")));
    EXPECT_TRUE(test::readFile(abertoPreview).startsWith("%PDF"));
    if (reporttest::havePdfToText()) {
        const QString texto = reporttest::pdfPages(abertoPreview).join(QLatin1Char('\n'));
        EXPECT_TRUE(texto.contains(QStringLiteral("DAMDFE"))) << texto.toStdString();
    }

    const auto doc = gerenciador.documento(kChave501);
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->eventos.size(), 1);
    EXPECT_TRUE(doc->eventos[0].startsWith(QStringLiteral("110114|1|"))) << doc->eventos[0].toStdString();
    const db::ResultSet condutor =
        c().query(QStringLiteral("SELECT NOME, CPF, SEQUENCIA_EVENTO FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 501 AND SEQUENCIA_EVENTO IS NOT NULL"));
    ASSERT_EQ(condutor.rowCount(), 1);
    EXPECT_EQ(condutor.value(0, 0).toString(), QStringLiteral("CARLOS MOTORISTA"));
    EXPECT_EQ(condutor.value(0, 1).toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(condutor.value(0, 2).toInt(), 1);

    EXPECT_EQ(situacao(501), QStringLiteral("C"));
    EXPECT_EQ(situacao(503), QStringLiteral("D"));
    EXPECT_EQ(campo(501, "JUSTIFICATIVA_CANCELAMENTO").toString(), justificativa);
    EXPECT_EQ(campo(501, "NUMERO_PROTOCOLO_CANCELAMENTO").toString().size(), 15);
    EXPECT_EQ(dialogos->pending(), 0);
}

// An authorised manifest goes by e-mail to each invoice address ('FA') of its parties, its XML and DAMDFE attached:
// quietly right after its authorisation, and again from "Reenvia Email" with the progress lines.
TEST_F(EdocNativoMDFe, AnAuthorisedManifestIsEmailedToEachInvoiceAddressOfItsParties)
{
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS in this Qt";
    fiscalprint::instalaDocumentosAuxiliares();
    c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET DESTINATARIO_ID_ENTIDADE = 80 WHERE ID_CTE = 40"));
    test::insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", 1}, {"ID_ENTIDADE", 80}, {"TIPO_MAIL", "FA"}, {"EMAIL", "fiscal@rapido.com.br"}});
    test::insere(c(), QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", 2}, {"ID_ENTIDADE", 80}, {"TIPO_MAIL", "CO"}, {"EMAIL", "outro@rapido.com.br"}});
    standins::SmtpSink smtp;
    ASSERT_TRUE(smtp.listen(standins::serverTls(test::readFile(pki.serverCertPem), test::readFile(pki.serverKeyPem))));
    smtp.requireCredentials(QStringLiteral("fiscal"), QStringLiteral("segredo-smtp"));
    int depoisDoEnvio = -1;
    ASSERT_TRUE(naAbaMDFe([&](TF_eDoc_Nativo *w) {
        fiscal::TEmailSettings &e = w->spdMDFe->EmailSettings;
        e.ServidorSmtp = QStringLiteral("127.0.0.1");
        e.Porta = smtp.port();
        e.Remetente = QStringLiteral("fiscal@boacarne.com.br");
        e.Usuario = QStringLiteral("fiscal");
        e.Senha = QStringLiteral("segredo-smtp");
        e.CertificadosConfiaveis = pki.caPem;
        w->spdMDFe->TimeoutSegundos = 10;
        w->b_DesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        w->btnEnvia->click();
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        depoisDoEnvio = int(smtp.messages().size());
        w->b_DesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja reenviar o email da MDFe?"));
        w->btnReenvia->click();
    }));
    EXPECT_EQ(depoisDoEnvio, 1) << "the authorisation's quiet e-mail";
    const QList<standins::MailMessage> mensagens = smtp.messages();
    ASSERT_EQ(mensagens.size(), 2);
    for (const standins::MailMessage &m : mensagens) {
        EXPECT_EQ(m.recipients, QList<QByteArray>{"fiscal@rapido.com.br"});
        EXPECT_EQ(m.subject(), QString::fromUtf8("Envio de Manifesto Eletrônico de Documentos Fiscais"));
        EXPECT_TRUE(m.text.contains(QString::fromUtf8("Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais")));
        QStringList anexos;
        for (const standins::MailAttachment &a : m.attachments)
            anexos << a.fileName;
        anexos.sort();
        EXPECT_EQ(anexos, (QStringList{kChave501 + QStringLiteral(".pdf"), kChave501 + QStringLiteral(".xml")}));
        for (const standins::MailAttachment &a : m.attachments) {
            if (a.fileName.endsWith(QLatin1String(".xml"))) {
                EXPECT_EQ(a.data, campo(501, "ARQUIVO_MDFE").toString().toUtf8());
            }
        }
    }
    EXPECT_TRUE(log.contains(QString::fromUtf8("E-mail enviado com sucesso para fiscal@rapido.com.br! MDFe: 501 ! Destinatário :fiscal@rapido.com.br"))) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// Each action refuses a selection it does not take with its warning and touches nothing: nothing ticked; a
// manifest in typing for the cancellation, the e-mail and the export; the preview of one in typing in the normal
// form names it.
TEST_F(EdocNativoMDFe, EachActionRefusesASelectionItDoesNotTake)
{
    const QString nenhuma = QString::fromUtf8("Atenção! Selecione uma MDFe para prosseguir! ");
    const struct
    {
        const char *caso;
        bool marcada;
        QToolButton *TF_eDoc_Nativo::*botao;
        QString aviso;
    } casos[] = {
        {"cancel, nothing ticked", false, &TF_eDoc_Nativo::btnCancela, nenhuma},
        {"cancel, in typing", true, &TF_eDoc_Nativo::btnCancela,
         QString::fromUtf8("Não é permitido o cancelamento da(s) MDFe(s) 501 pois somente é permitido o cancelamento de MDFe Autorizadas! ")},
        {"e-mail, in typing", true, &TF_eDoc_Nativo::btnReenvia,
         QString::fromUtf8("Para a(s) mdfe(s) 501 selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de MDFes "
                           "Autorizadas! ")},
        {"export, nothing ticked", false, &TF_eDoc_Nativo::btnExporta, nenhuma},
        {"export, in typing", true, &TF_eDoc_Nativo::btnExporta,
         QString::fromUtf8("O(s) MDFe(s) 501 selecionado(s) não podem ser exportados! Somente é permitido exportar XML de MDFes Autorizados ou "
                           "Cancelados! ")},
        {"preview, nothing ticked", false, &TF_eDoc_Nativo::btnPreview, QStringLiteral("Nenhum Documento Selecionado para ser Impresso!")},
        {"preview, in typing", true, &TF_eDoc_Nativo::btnPreview,
         QString::fromUtf8("Os Documentos 501 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!")},
    };
    bool exportou = false, abriu = false;
    ASSERT_TRUE(naAbaMDFe([&](TF_eDoc_Nativo *w) {
        w->pastaExportacaoMDFe = [&] {
            exportou = true;
            return saida.path();
        };
        w->abrePreviewMDFe = [&](const QString &) { abriu = true; };
        for (const auto &k : casos) {
            SCOPED_TRACE(k.caso);
            w->b_DesmarcarTodos->click();
            if (k.marcada)
                marca(w->Q_MDFe, 501, 1);
            dialogos->answer(core::mrOk, k.aviso);
            (w->*k.botao)->click();
            EXPECT_EQ(dialogos->pending(), 0);
        }
    }));
    EXPECT_FALSE(exportou);
    EXPECT_FALSE(abriu);
    EXPECT_EQ(situacao(501), QStringLiteral("D"));
    // Only the status requests of the opening reached the authority.
    for (const auto &r : sefaz.requisicoes())
        EXPECT_TRUE(r.body.contains("consStatServMDFe")) << r.body.left(200).toStdString();
}

// "Imprime" on the tab: the closed manifest 501 printed by the MDF-e component on the clerk's printer, 503 in
// typing named; with only 503 ticked nothing is printed and the warning names it alone.
TEST_F(EdocNativoMDFe, ImprimePrintsTheClosedManifestAndNamesTheOneInTyping)
{
    QFile fixture(QStringLiteral(KORVA_FISCAL_PRINT_FIXTURES "/41260308765432000155580010000004571100004577-procMDFe.xml"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'E', ARQUIVO_MDFE = :X WHERE ID_MDFE = 501"),
                {{QStringLiteral("X"), QString::fromUtf8(fixture.readAll())}});
    fiscalprint::instalaDocumentosAuxiliares();
    QStringList impressos;
    fiscal::instalaImpressoraPdf([&](const QByteArray &pdf, const QString &impressora, const QString &titulo) {
        EXPECT_TRUE(pdf.startsWith("%PDF"));
        impressos << impressora + QLatin1Char('|') + titulo;
    });
    const auto devolve = qScopeGuard([] { fiscal::instalaImpressoraPdf(fiscalprint::imprimePdf); });
    const QString recusa = QString::fromUtf8("Os Documentos 503 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!");
    const struct
    {
        const char *caso;
        QList<int> marcados;
        QString aviso;
        QStringList impressos;
    } casos[] = {
        {"both", {501, 503}, recusa + QStringLiteral("\rOS outros Documentos Selecionados foram impressos!"),
         {QStringLiteral("Fila Expedicao|DAMDFE 41260308765432000155580010000004571100004577")}},
        {"only the one in typing", {503}, recusa, {}},
    };
    ASSERT_TRUE(naAbaMDFe([&](TF_eDoc_Nativo *w) {
        w->FNomeImpressora = QStringLiteral("Fila Expedicao");
        for (const auto &k : casos) {
            SCOPED_TRACE(k.caso);
            impressos.clear();
            w->b_DesmarcarTodos->click();
            for (int id : k.marcados)
                marca(w->Q_MDFe, id, 1);
            dialogos->answer(core::mrOk, k.aviso);
            w->btnImprime->click();
            EXPECT_EQ(dialogos->pending(), 0);
            EXPECT_EQ(impressos, k.impressos);
            EXPECT_TRUE(w->btnImprime->isEnabled());
        }
    }));
}

// The mode box: "Contingência" puts the component in contingency and shows the reason box, with the message that
// asks for the reason; "Normal" takes both back.
TEST_F(EdocNativoMDFe, TheModeBoxSwitchesTheComponentsMode)
{
    QString modoContingencia, modoNormal;
    bool motivoVisivel = false, motivoOculto = false;
    ASSERT_TRUE(naAbaMDFe([&](TF_eDoc_Nativo *w) {
        w->comboModo->setCurrentIndex(1);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
        dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência CONTINGENCIA\rInforme o Motivo da Contingência."));
        w->comboModoCloseUp();
        modoContingencia = w->spdMDFe->ModoOperacao;
        motivoVisivel = w->GroupBoxMotivoContingencia->isVisible();
        w->comboModo->setCurrentIndex(0);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
        dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"));
        w->comboModoCloseUp();
        modoNormal = w->spdMDFe->ModoOperacao;
        motivoOculto = !w->GroupBoxMotivoContingencia->isVisible();
    }));
    EXPECT_EQ(modoContingencia, QStringLiteral("moContingencia"));
    EXPECT_TRUE(motivoVisivel);
    EXPECT_EQ(modoNormal, QStringLiteral("moNormal"));
    EXPECT_TRUE(motivoOculto);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The manifests of a trip: loaded beside the trip's tab when it changes, not again while it stays the same; a
// trip without any leaves the list as it was; a shipping list's through its master list.
TEST_F(EdocNativoMDFe, TheTripsManifestsLoadOncePerTrip)
{
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 70 WHERE ID_MDFE = 501"));
    c().execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_ROMANEIO_MESTRE) VALUES (77, 1403)"));
    TF_eDoc_Nativo *w = janela();
    ASSERT_NE(w, nullptr);
    const auto numeros = [w] {
        QStringList n;
        for (w->Q_MDFe->First(); !w->Q_MDFe->Eof(); w->Q_MDFe->Next())
            n << w->Q_MDFe->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
        return n.join(QLatin1Char(' '));
    };
    const int aba = w->PageControl1->indexOf(w->TabSheetMDFe);
    w->PageControl1->setTabVisible(w->PageControl1->indexOf(w->TabSheetRomaneio), false);
    w->PageControl1->setTabVisible(aba, false);

    w->Q_ViagemAfterScroll(70);
    EXPECT_EQ(numeros(), QStringLiteral("501"));
    EXPECT_TRUE(w->PageControl1->isTabVisible(aba));
    EXPECT_EQ(w->Q_MDFe->FieldByName(QStringLiteral("SEL")).AsInteger(), 0) << "the trip's list opens unticked";
    c().execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 70 WHERE ID_MDFE = 503"));
    w->Q_ViagemAfterScroll(70);
    EXPECT_EQ(numeros(), QStringLiteral("501"));
    w->Q_ViagemAfterScroll(71);
    EXPECT_EQ(numeros(), QStringLiteral("501"));
    w->Q_ViagemAfterScroll(70);
    EXPECT_EQ(numeros(), QStringLiteral("501 503"));
    // Shipping list 77's master, 1403, is 503's list (900 + its id); a trip without manifests finds none.
    EXPECT_TRUE(w->verificaMDFeRomaneioViagem(77, 0));
    EXPECT_EQ(numeros(), QStringLiteral("503"));
    EXPECT_FALSE(w->verificaMDFeRomaneioViagem(0, 72));
}

} // namespace edoc_nativo_mdfe
