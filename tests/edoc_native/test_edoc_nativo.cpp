/*
 * Drives the native document window through whole openings over a test database. The fixture
 * builds the database, the certificate and the settings file and loads the module; a test gets the
 * window from janela(), registers with onModal what is to happen while it is shown, and calls an
 * entry point such as gerenciarNFe. The registered function clicks B_Sair to end the showing, so
 * it copies what it sees into locals that are checked once the entry point has returned. Message
 * boxes take their answers from a script filled beforehand, and one that was not expected fails
 * the test. As one window serves several calls, many tests open it twice and look for traces of
 * the first showing.
 */
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/TemporizadorConsole.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
#include "globals/ErroRotina.h"
#include "platform/core/Clock.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"
#include "platform/reports/Report.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/ListasTeste.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/fiscal_services/BotaoContingenciaTeste.h"
#include "tests/support/OnModal.h"
#include "tests/support/Pkcs12.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::test;
using korva::edoc_native::TF_eDoc_Nativo;

namespace {

const QString kNaoEncontrado = QString::fromUtf8("Não foi encontrado nenhum documento eletrônico a ser gerenciado");
// Used both to write the certificate and as the password stored in the company's parameters; the
// two must agree for the window to read the file.
const QString kSenha = QStringLiteral("segredo");

// The native manager of company 1 (CNPJ 11222333000181, SC) over the list window's invoices
// (NotaEntradaFixture.h): its own NF-e 7 (number 501, authorised) and 8 (502, in typing); entry invoice 1002
// (key 102, supplier 702) imported from a supplier's NF-e whose document has id 60, entry invoice 1001 the
// one of NF-e 7. The company issues NF-e (UTILIZA_NFE 1) with a certificate that expires in 10 days; the
// server's date is 20/03/2026 12:00. The settings files live in folders of the test's own.
class EdocNativoTest : public ::testing::Test
{
protected:
    // The order counts: the dialog script comes first, so that a box raised during the preparation
    // is already caught; rows, certificate and settings file are in place before the module is
    // loaded and handed the connection.
    void SetUp() override
    {
        // The function given here runs for a box the script has no answer for, turning it into a
        // test failure that quotes its text.
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = freshDatabase();
        // The workstation's temporary folder ("eDOC.ini") is the test's own once the database is made.
        tmpdir = std::make_unique<ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        host = db.connection.get();
        // Fixes the server's date, so that the days left on the certificate do not depend on the
        // day the tests run.
        host->session().setServerClockOverride(kHoje);
        insereNotasDaLista(*host);
        // The issue date is 1 March plus the id: NF-e 7 is of 08/03 and NF-e 8 of 09/03.
        for (const auto &[id, numero, situacao] : {std::tuple{7, 501, "A"}, std::tuple{8, 502, "D"}})
            host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                         "SITUACAO, VALOR_TOTAL, ORIGEM) VALUES (:I, 1, :N, '1', :D, :S, 10, 'A')"),
                          {{QStringLiteral("I"), id},
                           {QStringLiteral("N"), numero},
                           {QStringLiteral("D"), QDateTime(QDate(2026, 3, 1).addDays(id), QTime(9, 0))},
                           {QStringLiteral("S"), QString::fromLatin1(situacao)}});
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 7 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
        // The 60 is the id of the supplier's document and not of an NF-e of the company, so
        // gerenciarNFe(60) leads to the supplier's view and gerenciarNFe(7) to the company's own.
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 60, IMPORTADA = '1', ESPECIE = 'NFE' "
                                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
        // Valid from 300 days before the fixed date to 10 days after it, hence the "Faltam 10
        // Dia(s)" that a test expects without preparing anything.
        ASSERT_TRUE(writePkcs12(certificado(), kSenha, kHoje.addDays(-300), kHoje.addDays(10)));
        // The list of reasons holds a blank entry and ends in a semicolon on purpose: the window's
        // box must offer two reasons, not four.
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO, "
                                     "EDOC_MOTIVOS_CONTINGENCIA) VALUES (1, 'N', :C, :S, 'Falha de comunicação; ;SEFAZ fora do ar;')"),
                      {{QStringLiteral("C"), certificado()}, {QStringLiteral("S"), kSenha}});
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        // Neither of the two timing keys is there, so by default a window starts with 5000 ms and
        // 2 attempts.
        configuracao("[Geral]\n");
        // The setting is static and outlives the fixture, which is why TearDown sets it again.
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        // The module works on the fixture's own connection, so rows a test changes through host
        // are what the window reads next.
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    // Undoes SetUp from the inside out: windows, module, environment, and the dialog script last,
    // so that a box raised while closing down is still noticed.
    void TearDown() override
    {
        // Windows released with deleteLater are only destroyed when their event is delivered.
        // Doing it here, before the module is left and unloaded, keeps a destructor from running
        // after what it uses is gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        tmpdir.reset();
        dialogs.reset();
    }
    // The same path at every call, so a test can replace the certificate without touching the
    // parameter that points to it.
    QString certificado() const { return QDir(pastaCertificado.path()).filePath(QStringLiteral("empresa.pfx")); }
    QString arquivoConfiguracao() const { return QDir(pastaHost.path()).filePath(QStringLiteral("nfeConfig.ini")); }
    // Replaces the whole file. The window reads it when it is created, so a test must call this
    // before janela().
    void configuracao(const QByteArray &texto)
    {
        QFile f(arquivoConfiguracao());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // The reference is filled in the caller's variable because it keeps the window: once it is let
    // go the window is released, so the returned pointer must not outlive it. The cast gives null
    // when the manager's window is of another type, hence the ASSERT_NE after the calls.
    TF_eDoc_Nativo *janela(edoc::RefGerenciadorEdoc &ref)
    {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        return qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    }
    // Reads one column of all the rows and adds "*" to those whose SEL is 1: a selected 501 comes
    // out as "501*". A query without SEL gives plain values and a closed one an empty list. The
    // cursor is left at the end, so code that needs the current row has to run before this.
    static QStringList linhas(dataset::Query *q, const char *campo)
    {
        QStringList out;
        if (!q->Active())
            return out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QLatin1String(campo)).AsString() +
                       (q->FindField(QStringLiteral("SEL")) && q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1 ? QStringLiteral("*") : QString());
        return out;
    }
    // Hidden tabs stay in the page control, so the question is whether the tab is visible, not
    // whether it exists.
    static bool abaVisivel(TF_eDoc_Nativo *w, QWidget *aba) { return w->PageControl1->isTabVisible(w->PageControl1->indexOf(aba)); }
    // The imported entry invoice 102 as a supplier's document of that kind and model, known to the document
    // manager unless told otherwise, whose stand-in the company's login points at; its key.
    QString documentoDoFornecedor(standins::GerenciadorDocumentosStandin &gerenciador, const char *especie, const char *modelo, bool conhecido = true)
    {
        EXPECT_TRUE(gerenciador.listen());
        gerenciador.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        // The model goes into the key, 55 for an NF-e and 57 for a CT-e, and the key's number 1002
        // is the one the progress lines name.
        const QString chave = standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("42"), QStringLiteral("2603"),
                                                                                  QStringLiteral("04252011000110"), QLatin1String(modelo), 1, 1002, 1, 1002);
        // Leaving the document out keeps the login valid, so that the request reaches the server
        // and it is the server that refuses.
        if (conhecido)
            gerenciador.adicionaDocumento(chave);
        host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', EDOC_USUARIO = 'u', "
                                     "EDOC_SENHA = 's', EDOC_DELIMITADOR = '|'"),
                      {{QStringLiteral("P"), QString::number(gerenciador.porta())}});
        // ESPECIE accompanies the key's model: with "NFE" the view shows the tab " NFe ", with
        // "CTE" the tab " CTe ".
        host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = :K, ESPECIE = :E WHERE SEQUENCIAL_NOTA_ENTRADA = 102"),
                      {{QStringLiteral("K"), chave}, {QStringLiteral("E"), QLatin1String(especie)}});
        return chave;
    }

    // Members are destroyed in reverse order, so the folders, declared first, are removed only
    // after the script, the connection and the environment variable are gone.
    QTemporaryDir pastaHost;
    QTemporaryDir pastaTemporaria;
    QTemporaryDir pastaCertificado;
    std::unique_ptr<ScopedEnv> tmpdir;
    FreshDatabase db;
    // Borrowed from db, which owns the connection.
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogs;
};

// The user's e-doc printer preference is the row the server-mode console keeps: the native console reads
// it when shown, stores none of its own, and its printer stays the one remembered in "eDOC.ini".
TEST_F(EdocNativoTest, ReadsTheUsersPrinterPreferenceAndStoresNone)
{
    // Ties the database user to entity 51. The preference below is found by the user's name, but
    // the entity is still expected once that row is deleted.
    host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'CLERK', :U, 51)"),
                  {{QStringLiteral("U"), host->user()}});
    host->execute(QStringLiteral("INSERT INTO KORVA.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, USUARIO, PREFERENCIA, UTILIZA_IMPRESSAO_EDOC, "
                                 "IMPRESSORA, ID_ENTIDADE) VALUES (9, :U, 'IMPRESSAO_EDOC', 1, 'HP Fiscal', 51)"),
                  {{QStringLiteral("U"), host->user()}});
    // Written before janela(), since a window takes the remembered printer when it is created.
    edoc_native::GravarImpressoraEdoc(TF_eDoc_Nativo::GetNomeDiretorioTemp(), QStringLiteral("Expedição"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    edoc_manager::PreferenciaImpressao lida;
    QString impressoraNativa;
    // Copies both printers while the window is up. The click on B_Sair ends the showing; without
    // it gerenciarNFe would not return.
    const auto captura = [&](QWidget *) {
        lida = w->preferenciaUsuario;
        impressoraNativa = w->FNomeImpressora;
        w->B_Sair->click();
    };
    onModal(captura);
    w->gerenciarNFe(7);
    EXPECT_EQ(lida.idUsuarioPreferencias.toInt(), 9);
    EXPECT_EQ(lida.idEntidade.toInt(), 51);
    EXPECT_TRUE(lida.utilizaImpressaoEdoc);
    // The two printers stay apart: the table's goes into the preference, the file's into the
    // window's own printer name.
    EXPECT_EQ(lida.impressora, QStringLiteral("HP Fiscal"));
    EXPECT_EQ(impressoraNativa, QStringLiteral("Expedição"));

    // A user without a row reads an empty preference and the window leaves the table as it was.
    host->execute(QStringLiteral("DELETE FROM KORVA.USUARIO_PREFERENCIAS"));
    // Registered again for the second showing, in which the same locals are overwritten.
    onModal(captura);
    w->gerenciarNFe(7);
    EXPECT_TRUE(lida.idUsuarioPreferencias.isNull());
    // The entity comes from the employee's row, which was not deleted, while the rest of the
    // preference is empty.
    EXPECT_EQ(lida.idEntidade.toInt(), 51);
    EXPECT_FALSE(lida.utilizaImpressaoEdoc);
    EXPECT_TRUE(lida.impressora.isEmpty());
    // Zero rows after the showing: reading an empty preference did not create one.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.USUARIO_PREFERENCIAS")).toInt(), 0);
    EXPECT_EQ(dialogs->pending(), 0);
}

// The imported supplier invoice's situation as the entry invoices write it: V warnings, D divergences.
TEST_F(EdocNativoTest, TheSupplierInvoiceShowsTheEntryInvoicesSituation)
{
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    // Tells the window that the entry-invoice window is calling, the setting under which the tests
    // open the imported invoice by its document's id.
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    QStringList situacoes;
    const auto captura = [&](QWidget *) {
        situacoes << linhas(w->Q_NotasDestinadas, "SITUACAO_NOTA");
        // The frame's share is taken off, so that window and frame together fill 1366 by 768;
        // resizing to the full size would exceed the screen by the borders.
        w->resize(QSize(1366, 768) - (w->frameGeometry().size() - w->size()));
        korva::test::keepShot(w, QStringLiteral("nativo-dfe.png"));
        w->B_Sair->click();
    };
    onModal(captura);
    w->gerenciarNFe(60);
    // Changed between two showings of the same window: the second must read the row again, not
    // repeat the rows it already had.
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET SITUACAO = 'D' WHERE SEQUENCIAL_NOTA_ENTRADA = 102"));
    onModal(captura);
    w->gerenciarNFe(60);
    EXPECT_EQ(situacoes, (QStringList{QStringLiteral("Advertencias"), QStringLiteral("Divergencias")}));
}

// Every entry point puts the frame back first: the shipping-list entry point after the imported supplier
// invoice's view shows the shipping list's NF-e with the manager's group, not the supplier invoice's tab.
TEST_F(EdocNativoTest, AnotherEntryPointAfterTheSupplierInvoiceShowsNoneOfIt)
{
    insereOrdemCompraERomaneio(*host);
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    bool abaDFe = false, abaNFe = true, grupo = false, envia = false;
    // Serves both showings and writes to the same locals, so the first set has to be checked
    // before the second entry point is called.
    const auto captura = [&](QWidget *) {
        abaDFe = abaVisivel(w, w->TabSheetDFe);
        abaNFe = abaVisivel(w, w->TabSheetNFe);
        grupo = w->GroupBoxEdoc->isVisible();
        envia = w->btnEnvia->isVisible();
        w->B_Sair->click();
    };
    onModal(captura);
    w->gerenciarNFe(60);
    EXPECT_TRUE(abaDFe);
    EXPECT_FALSE(abaNFe);
    EXPECT_FALSE(grupo);
    EXPECT_FALSE(envia);
    onModal(captura);
    // The caller's identifier is still that of the entry-invoice window; the entry point alone
    // must decide which tab is shown.
    w->gerenciarRomaneio();
    EXPECT_FALSE(abaDFe);
    EXPECT_FALSE(abaNFe);
    // Read after the window has closed: a tab's visibility belongs to the page control and stays
    // as the showing left it.
    EXPECT_TRUE(abaVisivel(w, w->TabSheetRomaneio));
    EXPECT_TRUE(grupo);
    EXPECT_TRUE(envia);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The imported supplier invoice's view through the document-manager server: "Exporta XML" before the
// authority made the XML available (red line), after it (saved under the name the clerk chose, the key
// proposed) and with the save dialog cancelled (nothing written, nothing logged); "Preview" downloads the
// DANFE and opens it merged; "Imprime" has the server print it on its own printer.
TEST_F(EdocNativoTest, TheSupplierDocumentIsExportedPreviewedAndPrintedThroughTheManager)
{
    // Declared before the window's reference, so that it is destroyed after it and the server is
    // there for as long as the window may ask.
    standins::GerenciadorDocumentosStandin gerenciador;
    const QString chave = documentoDoFornecedor(gerenciador, "NFE", "55");
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("fornecedor.xml"));
    QStringList logs, propostos, abertos;
    // Stands for the answer of the save dialog: a path is a choice, an empty text a cancellation.
    QString escolhido = arquivo;
    // Queued now but used only by the click on "Imprime"; had an earlier button raised a box, its
    // text would not match this one.
    dialogs->answer(core::mrOk, QString::fromUtf8("Documento impresso na impressora padrão!"));
    onModal([&](QWidget *) {
        // Takes the place of the save dialog and notes the name it was offered, so the test can
        // tell how often the user was asked.
        w->SalvarXMLDFe = [&](const QString &nome) {
            propostos << nome;
            return escolhido;
        };
        // Takes the place of opening the file. The flag must be false each time: "Preview" only
        // opens, and printing is left to the server.
        w->saidaArquivo = [&](const QString &a, bool imprimir) {
            EXPECT_FALSE(imprimir);
            abertos << QFileInfo(a).fileName();
            return true;
        };
        w->btnExporta->click();
        logs << w->RichProgresso->toPlainText();
        // From here on the XML is available, so the same click that just failed now gets as far as
        // the save dialog.
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, 1, :K, :X)"),
                      {{QStringLiteral("K"), chave}, {QStringLiteral("X"), QString::fromUtf8("<nfeProc><xNome>AÇOUGUE</xNome></nfeProc>")}});
        w->btnExporta->click();
        logs << w->RichProgresso->toPlainText();
        // An empty answer cancels the third export.
        escolhido.clear();
        w->btnExporta->click();
        logs << w->RichProgresso->toPlainText();
        w->btnPreview->click();
        logs << w->RichProgresso->toPlainText();
        w->btnImprime->click();
        logs << w->RichProgresso->toPlainText();
        w->B_Sair->click();
    });
    w->gerenciarNFe(60);
    // A fatal check, since the lines below index the list.
    ASSERT_EQ(logs.size(), 5);
    EXPECT_EQ(logs[0], QString::fromUtf8("Documento eletrônico ainda não disponibilizado pela Sefaz..."));
    EXPECT_EQ(logs[1], QString::fromUtf8("Documento eletrônico salvo na pasta selecionada..."));
    // The log is empty, not unchanged: an action clears what the one before it wrote, so each
    // entry of the list holds one action's lines only.
    EXPECT_EQ(logs[2], QString());
    // Three exports but two proposals: without the XML the first click stopped before asking for a
    // name.
    EXPECT_EQ(propostos, (QStringList{chave + QStringLiteral(".xml"), chave + QStringLiteral(".xml")}));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Compared byte by byte, with a "Ç" in the text, so a file written in another encoding than
    // UTF-8 fails.
    EXPECT_EQ(f.readAll(), QString::fromUtf8("<nfeProc><xNome>AÇOUGUE</xNome></nfeProc>").toUtf8());
    EXPECT_EQ(logs[3], QString::fromUtf8("Buscando documento eletrônico...\nRealizando download da NF-e 1002 ...\n"
                                         "Donwload realizado com sucesso, abrindo arquivo ..."));
    ASSERT_EQ(abertos.size(), 1);
    // Only the beginning of the name is fixed; the test makes no claim about the rest.
    EXPECT_TRUE(abertos.first().startsWith(QStringLiteral("Danfe"))) << abertos.first().toStdString();
    EXPECT_EQ(logs[4], QString::fromUtf8("Buscando documento eletrônico...\nRealizando download da NF-e 1002 ..."));
    const QList<standins::ImpressaoGerenciador> impressoes = gerenciador.impressoes();
    // Exactly one job reached the server, although both "Preview" and "Imprime" asked it for the
    // document.
    ASSERT_EQ(impressoes.size(), 1);
    EXPECT_EQ(impressoes.first().documento, chave);
    EXPECT_EQ(impressoes.first().impressora, QString());
    EXPECT_EQ(dialogs->pending(), 0);
}

// A supplier's CT-e in the view (" CTe "): "Preview" opens its DACTE downloaded from the server, "Imprime" has the
// server print it.
TEST_F(EdocNativoTest, TheSupplierCTeIsPreviewedAsADacteAndPrintedByTheManager)
{
    standins::GerenciadorDocumentosStandin gerenciador;
    // Model 57 and ESPECIE "CTE" make the same entry invoice a CT-e; the rest of the preparation
    // is that of the NF-e.
    const QString chave = documentoDoFornecedor(gerenciador, "CTE", "57");
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    QStringList abertos;
    QString aba, previa;
    dialogs->answer(core::mrOk, QString::fromUtf8("Documento impresso na impressora padrão!"));
    onModal([&](QWidget *) {
        // The blanks belong to the caption: " CTe " is the title the supplier's tab gets for this
        // kind of document.
        aba = w->PageControl1->tabText(w->PageControl1->currentIndex());
        w->saidaArquivo = [&](const QString &a, bool) {
            abertos << QFileInfo(a).fileName();
            return true;
        };
        w->btnPreview->click();
        // Copied before "Imprime" is clicked, because that click starts the log anew.
        previa = w->RichProgresso->toPlainText();
        w->btnImprime->click();
        w->B_Sair->click();
    });
    w->gerenciarNFe(60);
    EXPECT_EQ(aba, QStringLiteral(" CTe "));
    EXPECT_EQ(previa, QString::fromUtf8("Buscando documento eletrônico...\nRealizando download da CT-e 1002 ...\n"
                                        "Donwload realizado com sucesso, abrindo arquivo ..."));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.first().startsWith(QStringLiteral("Dactes"))) << abertos.first().toStdString();
    const QList<standins::ImpressaoGerenciador> impressoes = gerenciador.impressoes();
    ASSERT_EQ(impressoes.size(), 1);
    // The family shows that the job went out as a CT-e; the key alone would not prove which
    // request was used.
    EXPECT_EQ(impressoes.first().familia, standins::FamiliaDocumento::CTe);
    EXPECT_EQ(impressoes.first().documento, chave);
    EXPECT_EQ(impressoes.first().quantidade, QStringLiteral("1"));
    EXPECT_EQ(dialogs->pending(), 0);
}

// A supplier's document the document manager does not know: "Preview" and "Imprime" each log the server's
// refusal in red, in words and without its exception's name, and stop (nothing opened, no "printed" box,
// nothing printed).
TEST_F(EdocNativoTest, TheManagersExceptionOnTheSupplierDocumentIsLoggedAndEndsTheAction)
{
    standins::GerenciadorDocumentosStandin gerenciador;
    // The last argument keeps the document unknown to the server.
    documentoDoFornecedor(gerenciador, "NFE", "55", false);
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    bool aberto = false;
    QStringList logs;
    onModal([&](QWidget *) {
        // Assigns and returns true at once, so any attempt to open a file leaves its mark.
        w->saidaArquivo = [&](const QString &, bool) { return aberto = true; };
        for (QToolButton *b : {w->btnPreview, w->btnImprime}) {
            b->click();
            // Skips the first two lines of the log and keeps the rest, so the checks below see the
            // refusal and not the progress lines before it.
            logs << w->RichProgresso->toPlainText().section(QLatin1Char('\n'), 2);
        }
        w->B_Sair->click();
    });
    w->gerenciarNFe(60);
    ASSERT_EQ(logs.size(), 2);
    for (const QString &l : logs)
    {
        EXPECT_FALSE(l.contains(QStringLiteral("EXCEPTION"), Qt::CaseInsensitive)) << l.toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("O Manager eDoc ")) && l.contains(QStringLiteral("Resposta do Manager eDoc: "))) << l.toStdString();
    }
    EXPECT_FALSE(aberto);
    EXPECT_TRUE(gerenciador.impressoes().isEmpty());
    // No answer was queued in this test, so a "printed" box would also have been reported as
    // unexpected.
    EXPECT_EQ(dialogs->pending(), 0);
}

// The one window opened twice: first on the entry-invoice window's imported supplier invoice (its " NFe "
// tab, print, preview and export only), then on an own NF-e. The second showing has none of the first's
// tab, buttons, positions or rows.
TEST_F(EdocNativoTest, OpenedTwiceInARowShowsTheSecondsDataOnly)
{
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    // One record per showing. The two are filled by the same code and compared only after both
    // showings are over.
    struct Vista
    {
        QString aba;
        bool abaNFe = false, abaDFe = false, envia = false, cancela = false, preview = false, imprime = false, exporta = false, edoc = false,
             certificado = false, modo = false;
        QStringList nfe, dfe;
        int altura = 0, xRotulo = 0, xPreview = 0, xImprime = 0, xExporta = 0;
        QString rotulo, aviso;
        QStringList faltas;
    };
    // Gives back a function bound to the record passed in. It holds a reference, so the record
    // must live until the showing it was registered for has ended.
    const auto captura = [w](Vista &v) {
        return [w, &v](QWidget *modal) {
            EXPECT_EQ(modal, w);
            v.aba = w->PageControl1->tabText(w->PageControl1->currentIndex());
            v.abaNFe = abaVisivel(w, w->TabSheetNFe);
            v.abaDFe = abaVisivel(w, w->TabSheetDFe);
            v.envia = w->btnEnvia->isVisible();
            v.cancela = w->btnCancela->isVisible();
            v.preview = w->btnPreview->isVisible();
            v.imprime = w->btnImprime->isVisible();
            v.exporta = w->btnExporta->isVisible();
            v.edoc = w->GroupBoxEdoc->isVisible();
            v.modo = w->comboModo->isEnabled();
            v.certificado = w->pnlVerificaCertificado->isVisible();
            v.nfe = linhas(w->Q_NFe, "NUMERO_DOCUMENTO");
            v.dfe = linhas(w->Q_NotasDestinadas, "NOTA_ENTRADA");
            // Height and positions are read before the resize below, which would otherwise replace
            // the height the window chose for itself.
            v.altura = w->height();
            v.rotulo = w->LblDanfeDacte->text();
            v.xRotulo = w->LblDanfeDacte->x();
            v.xPreview = w->btnPreview->x();
            v.xImprime = w->btnImprime->x();
            v.xExporta = w->btnExporta->x();
            v.aviso = w->lblInfoCertificado->text();
            // At a clerk's screen, its frame included.
            w->resize(QSize(1366, 768) - (w->frameGeometry().size() - w->size()));
            // Looked for at the clerk's screen size, as the layout there is what has to be free of
            // faults.
            v.faltas = windowFaults(w);
            w->B_Sair->click();
        };
    };
    Vista dfe, propria;
    onModal(captura(dfe));
    const edoc::TNFe primeira = w->gerenciarNFe(60);
    EXPECT_EQ(primeira.id_nota, 0) << "a supplier's invoice is no NF-e of the company's";
    onModal(captura(propria));
    const edoc::TNFe segunda = w->gerenciarNFe(7);

    EXPECT_EQ(dfe.aba, QStringLiteral(" NFe "));
    EXPECT_FALSE(dfe.abaNFe);
    EXPECT_TRUE(dfe.abaDFe);
    EXPECT_EQ(dfe.dfe, QStringList{QStringLiteral("1002")});
    EXPECT_TRUE(dfe.nfe.isEmpty());
    EXPECT_FALSE(dfe.envia);
    EXPECT_FALSE(dfe.cancela);
    EXPECT_TRUE(dfe.preview && dfe.imprime && dfe.exporta);
    EXPECT_FALSE(dfe.edoc);
    EXPECT_FALSE(dfe.modo);
    EXPECT_EQ(dfe.altura, 531);
    EXPECT_EQ(dfe.rotulo, QStringLiteral("DANFE"));
    EXPECT_EQ(dfe.xRotulo, 14);
    // Three buttons remain and move to the left edge, 79 pixels apart: 11, 90 and 169, with
    // "Imprime" first. In the own NF-e's view "Preview" comes first, at 273, and "Imprime" follows
    // at 353, so positions kept from the first showing would be noticed.
    EXPECT_EQ(dfe.xImprime, 11);
    EXPECT_EQ(dfe.xPreview, 90);
    EXPECT_EQ(dfe.xExporta, 169);
    EXPECT_TRUE(dfe.faltas.isEmpty()) << dfe.faltas.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(propria.aba, QStringLiteral("NFe"));
    EXPECT_TRUE(propria.abaNFe);
    EXPECT_FALSE(propria.abaDFe);
    // The star is linhas()'s mark for a selected row.
    EXPECT_EQ(propria.nfe, QStringList{QStringLiteral("501*")}) << "the one NF-e, selected";
    EXPECT_TRUE(propria.envia && propria.cancela && propria.preview && propria.imprime && propria.exporta);
    EXPECT_TRUE(propria.edoc);
    EXPECT_TRUE(propria.modo);
    EXPECT_TRUE(propria.certificado);
    EXPECT_EQ(propria.altura, 605);
    EXPECT_EQ(propria.xRotulo, 273);
    EXPECT_EQ(propria.xPreview, 273);
    EXPECT_EQ(propria.xImprime, 273 + 75 + 5);
    EXPECT_EQ(propria.aviso, QStringLiteral("Faltam 10 Dia(s) para vencer o Certificado Digital!"));
    EXPECT_TRUE(propria.faltas.isEmpty()) << propria.faltas.join(QLatin1Char('\n')).toStdString();
    // For an own NF-e the record returned carries its id and situation, whereas the supplier's
    // invoice gave id 0.
    EXPECT_EQ(segunda.id_nota, 7);
    EXPECT_EQ(segunda.situacao, QStringLiteral("A"));
    EXPECT_EQ(dialogs->pending(), 0);
    // Stricter than pending(): no box was shown at all, not even an answered one.
    EXPECT_TRUE(dialogs->shown().empty());
}

// An id that is neither an NF-e of the company nor the entry-invoice window's invoice: the one warning, and
// the window is not shown.
// The purchase order's and the shipping list's entry points: each shows its own tab only, with its NF-e
// (those in typing selected), the selection bar and, on the shipping list, the Excel button; the key list of
// the shipping lists is emptied afterwards. An order without NF-e gets the warning, an empty key list nothing.
TEST_F(EdocNativoTest, PurchaseOrderAndShippingListOpenTheirOwnTabs)
{
    insereOrdemCompraERomaneio(*host);
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    struct Vista
    {
        QStringList abas, linhas, defeitos;
        QString frente;
        bool barra = false, excel = false, comprovantes = false;
    };
    // Binds a record, the query of the tab to be opened and the name of a picture. The query
    // belongs to the window and is read only during the showing, once its rows are loaded.
    const auto captura = [&](Vista &v, dataset::Query *q, const char *imagem) {
        return [&v, q, imagem, w](QWidget *) {
            // Gathers the captions of all the visible tabs, so that equality with a list of one
            // also proves that no other tab is shown.
            for (int i = 0; i < w->PageControl1->count(); ++i)
                if (w->PageControl1->isTabVisible(i))
                    v.abas << w->PageControl1->tabText(i);
            v.frente = w->PageControl1->tabText(w->PageControl1->currentIndex());
            v.linhas = linhas(q, "NUMERO_DOCUMENTO");
            v.barra = w->Panel4->isVisible();
            v.excel = w->btnExportaRomaneioExcel->isVisible();
            v.comprovantes = w->btnComprovante->isVisible();
            w->resize(QSize(1366, 768) - (w->frameGeometry().size() - w->size()));
            v.defeitos = windowFaults(w);
            w->grab().save(QString::fromLatin1(imagem));
            w->B_Sair->click();
        };
    };
    Vista ordem, romaneio;
    // The billing date 17/12/2026 is open: NF-e 702 (17/12) goes with it, 701 (16/12) does not.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CONTROLE_DATA_FATURAMENTO (DATA_FATURAMENTO, CODIGO_EMPRESA, SITUACAO) VALUES (:D, 1, 'A')"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(0, 0))}});
    bool semControle = false, recusou = false;
    const QString recusa = QString::fromUtf8("Operação não permitida! A nota selecionada não pertence a mesma data de faturamento escolhida na "
                                             "tela principal! (Data Saída Nota: 16/12/2026 Data de Faturamento: 17/12/2026)");
    onModal(captura(ordem, w->Q_OrdemCompra, "/tmp/h8-nativo-ordem-compra.png"));
    w->gerenciarOrdemCompra(40);
    EXPECT_EQ(ordem.abas, QStringList{QStringLiteral("Ordem de Compra")});
    EXPECT_EQ(ordem.frente, QStringLiteral("Ordem de Compra"));
    // The star on 601 alone shows that 602 is listed without being selected.
    EXPECT_EQ(ordem.linhas, (QStringList{QStringLiteral("601*"), QStringLiteral("602")}));
    EXPECT_TRUE(ordem.barra);
    EXPECT_FALSE(ordem.excel);
    EXPECT_FALSE(ordem.comprovantes);
    EXPECT_TRUE(ordem.defeitos.isEmpty()) << ordem.defeitos.join(QStringLiteral("; ")).toStdString();
    EXPECT_FALSE(w->V_ValidaSigSifApuracaoFechamentoAbate);

    const auto capturaRomaneio = captura(romaneio, w->Q_Romaneio, "/tmp/h8-nativo-romaneio.png");
    // Runs inside the showing because the check reads the tab's rows, which are closed again
    // afterwards.
    onModal([&](QWidget *modal) {
        // The first argument switches the control: with 0 the date is passed on but not compared,
        // with 1 it is. The date stays the same, so the switch alone makes the difference.
        w->parametroControleDataFaturamento(0, QStringLiteral("17/12/2026"), 1);
        try {
            w->validarDataFaturamentoRomaneio();
            semControle = true;
        } catch (const core::EAbort &) {
        }
        w->parametroControleDataFaturamento(1, QStringLiteral("17/12/2026"), 1);
        // Queued right before the call that raises the box, since the script answers while the
        // call is still running.
        dialogs->answer(core::mrOk, recusa);
        try {
            w->validarDataFaturamentoRomaneio();
        } catch (const core::EAbort &) {
            // The refusal shows its message and then throws EAbort, which ends the operation
            // without a second box.
            recusou = true;
        }
        // Comes last: it walks the rows to the end and clicks B_Sair, after which there would be
        // no showing left to check.
        capturaRomaneio(modal);
    });
    w->gerenciarRomaneio();
    EXPECT_TRUE(semControle) << "the control off checks nothing";
    EXPECT_TRUE(recusou) << "the 16/12 NF-e refused with its error";
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown().back().type, core::mtError);
    EXPECT_EQ(romaneio.abas, QStringList{QStringLiteral("Romaneio")});
    EXPECT_EQ(romaneio.linhas, (QStringList{QStringLiteral("701"), QStringLiteral("702*")}));
    EXPECT_TRUE(romaneio.barra);
    EXPECT_TRUE(romaneio.excel);
    EXPECT_TRUE(romaneio.comprovantes);
    EXPECT_TRUE(romaneio.defeitos.isEmpty()) << romaneio.defeitos.join(QStringLiteral("; ")).toStdString();
    // The entry point takes its shipping lists from a table and empties it, so a second call needs
    // a new list from its caller.
    EXPECT_EQ(linhasListaRomaneios(*host), 0) << "the key list is the caller's for one call";
    EXPECT_FALSE(w->Q_Romaneio->Active());

    // The list of boxes keeps growing, so later checks compare with this count instead of
    // expecting one box.
    const size_t vistas = dialogs->shown().size();
    dialogs->answer(core::mrOk, edoc_manager::MensagemNenhumDocumentoProprio());
    w->gerenciarOrdemCompra(41);
    EXPECT_EQ(dialogs->shown().size(), vistas + 1);
    // The list was emptied by the earlier call, so this one ends without a box and leaves the
    // window hidden.
    w->gerenciarRomaneio();
    EXPECT_EQ(dialogs->shown().size(), vistas + 1) << "an empty shipping list shows nothing";
    EXPECT_FALSE(w->isVisible());
}

// The reports' logo: loaded into all the report's logo images once, however often it prints; a hidden
// first image loads none; a company without a logo prints without one.
TEST_F(EdocNativoTest, ReportLogoLoadedOncePerWindow)
{
    // Stores a picture of 4 by 2 pixels in a single colour. PNG loses nothing, so one pixel tells
    // later which logo was loaded.
    const auto logotipo = [&](QColor cor) {
        QImage img(4, 2, QImage::Format_RGB32);
        img.fill(cor);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        host->execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1"), {{QStringLiteral("L"), png}});
    };
    reports::Report relatorio;
    reports::Band &banda = relatorio.AddBand(reports::BandType::Detail, 10);
    // The images belong to the report's band; the pointers are valid as long as the report is.
    auto *a = &banda.AddImage(QImage(), {0, 0, 10, 5});
    auto *b = &banda.AddImage(QImage(), {10, 0, 10, 5});
    auto *oculta = &banda.AddImage(QImage(), {20, 0, 10, 5});
    auto *outra = &banda.AddImage(QImage(), {30, 0, 10, 5});
    oculta->SetEnabled(false);

    TF_eDoc_Nativo::carregarLogotipoUmaVez({a, b});
    EXPECT_TRUE(a->Picture().isNull()) << "no logo: nothing, and no error";
    // The tag marks the work as done even though there was no logo to load, so a printout without
    // one does not look for it again.
    EXPECT_EQ(a->Tag(), 1);
    logotipo(Qt::red);
    // This image was in no earlier call, so its tag is still unset and the red logo is loaded.
    TF_eDoc_Nativo::carregarLogotipoUmaVez({outra});
    EXPECT_EQ(outra->Picture().pixelColor(0, 0), QColor(Qt::red));
    logotipo(Qt::blue);
    TF_eDoc_Nativo::carregarLogotipoUmaVez({outra});
    // The table now holds blue; the picture staying red proves that the marked image was not read
    // again.
    EXPECT_EQ(outra->Picture().pixelColor(0, 0), QColor(Qt::red)) << "printed again: not loaded again";
    // The hidden image stands first and stops the whole call. Its tag stays 0, so it does not
    // count as loaded.
    TF_eDoc_Nativo::carregarLogotipoUmaVez({oculta, b});
    EXPECT_TRUE(oculta->Picture().isNull());
    EXPECT_EQ(oculta->Tag(), 0);
}

// Id 404 belongs to no document. With the entry-invoice window as caller both searches apply, and
// only after both fail does the one warning appear. The entry point returns an empty record, and
// no query counts as the active document's.
TEST_F(EdocNativoTest, UnknownIdStopsAfterItsWarning)
{
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    w->fncSetIdentificador(QStringLiteral("Ex_F_Nota_Entrada_Novo"));
    dialogs->answer(core::mrOk, kNaoEncontrado);
    const edoc::TNFe nfe = w->gerenciarNFe(404);
    EXPECT_EQ(nfe.id_nota, 0);
    EXPECT_EQ(dialogs->shown().size(), 1u);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->queryDocumentoAtivo(), nullptr);
}

// The mode box of the NF-e tab: the state's contingency server listed, the reasons loaded with none chosen,
// FS-DA refused while the commercial parameters forbid it, a change asked for and applied to the component
// only on Yes, the emission form stored with the chosen reason.
TEST_F(EdocNativoTest, ModeBoxAndContingencyReasons)
{
    // Changed before the showing, since the permission is read when the window opens.
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 0 WHERE CODIGO_EMPRESA = 1"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    QStringList modos, motivos;
    int motivoEscolhido = 0;
    // Each flag starts as the opposite of what is expected, so a step that never ran cannot pass
    // for a success.
    bool permite = true, grupoInicial = true, grupoContingencia = false, grupoNormal = true;
    QString modoNao, modoSim, modoVolta, modoFsda, caixaFsda;
    short codigo = 0;
    onModal([&](QWidget *) {
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos << w->comboModo->itemText(i);
        for (int i = 0; i < w->ComboBoxMotivoContingencia->count(); ++i)
            motivos << w->ComboBoxMotivoContingencia->itemText(i);
        motivoEscolhido = w->ComboBoxMotivoContingencia->currentIndex();
        permite = w->vPermiteContigenciaFSDA;
        grupoInicial = w->GroupBoxMotivoContingencia->isVisible();

        // FS-DA, as the CT-e list offers it, is refused and the box goes back to its first item.
        w->comboModo->addItem(QStringLiteral("FS-DA"));
        w->comboModo->setCurrentIndex(w->comboModo->count() - 1);
        dialogs->answer(core::mrOk, QString::fromUtf8("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."));
        // Setting the index only moves the box; this call does the work that follows the user's
        // choice, which is why it comes after each change that is meant to take effect.
        w->comboModoCloseUp();
        caixaFsda = w->comboModo->currentText();
        // Kept to show that the refusal left the component alone and did not merely reset the box.
        modoFsda = w->spdNFe->ModoOperacao;
        w->comboModo->removeItem(w->comboModo->count() - 1);

        w->comboModo->setCurrentIndex(1);
        // The emission form follows the box at once: it is already 6 for SVC-AN, though the
        // component's mode has not been changed yet.
        codigo = w->formaEmissaoNFe().codigo;
        // With No there is just the question; with Yes a second box reports the change, so two
        // answers are queued below, in the order they are used.
        dialogs->answer(core::mrNo, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
        w->comboModoCloseUp();
        modoNao = w->spdNFe->ModoOperacao;
        dialogs->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
        dialogs->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência SVC-AN\rInforme o Motivo da Contingência."));
        // The box was not set again after the No, so this asks about the same SVC-AN once more.
        w->comboModoCloseUp();
        modoSim = w->spdNFe->ModoOperacao;
        grupoContingencia = w->GroupBoxMotivoContingencia->isVisible();
        // Chosen before the form is stored, because the text of the chosen reason is written along
        // with it.
        w->ComboBoxMotivoContingencia->setCurrentIndex(1);
        w->setarFormaEmissaoNFe(8, w->formaEmissaoNFe().codigo);

        // Back to Normal takes the same confirmation; its message does not ask for a reason, and
        // the group of reasons is hidden again.
        w->comboModo->setCurrentIndex(0);
        dialogs->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
        dialogs->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Normal"));
        w->comboModoCloseUp();
        modoVolta = w->spdNFe->ModoOperacao;
        grupoNormal = w->GroupBoxMotivoContingencia->isVisible();
        w->B_Sair->click();
    });
    w->gerenciarNFe(8);
    // FS-DA is not among the NF-e's modes, which is why the test had to add it to the box itself.
    EXPECT_EQ(modos, (QStringList{QStringLiteral("Normal"), QStringLiteral("SVC-AN"), QStringLiteral("EPEC")}));
    EXPECT_EQ(motivos, (QStringList{QString::fromUtf8("Falha de comunicação"), QStringLiteral("SEFAZ fora do ar")}));
    EXPECT_EQ(motivoEscolhido, -1);
    EXPECT_FALSE(permite);
    EXPECT_FALSE(grupoInicial);
    EXPECT_EQ(caixaFsda, QStringLiteral("Normal"));
    EXPECT_EQ(modoFsda, QStringLiteral("moNormal"));
    EXPECT_EQ(codigo, 6);
    EXPECT_EQ(modoNao, QStringLiteral("moNormal")) << "No leaves the component's mode";
    EXPECT_EQ(modoSim, QStringLiteral("moSVCAN"));
    EXPECT_TRUE(grupoContingencia);
    EXPECT_EQ(modoVolta, QStringLiteral("moNormal"));
    EXPECT_FALSE(grupoNormal);
    // Read from the table after the window has closed: code 6 and the second reason, untouched by
    // the later return to Normal, which was not stored.
    const db::ResultSet r = host->query(QStringLiteral("SELECT FORMA_EMISSAO, JUSTIFICATIVA_CONTINGENCIA FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 8"));
    EXPECT_EQ(r.value(0, QStringLiteral("FORMA_EMISSAO")).toInt(), 6);
    EXPECT_EQ(r.value(0, QStringLiteral("JUSTIFICATIVA_CONTINGENCIA")).toString(), QStringLiteral("SEFAZ fora do ar"));
    EXPECT_EQ(dialogs->pending(), 0);
}

// The status button comes back 180,000 ms after a refresh, on the workstation clock; with the EPEC control
// on, the count runs every interval while the NF-e form is Normal and shows the company's pending EPEC
// NF-e; without an interval the showing warns and stops the count.
TEST_F(EdocNativoTest, StatusTimerAndEpecPendingCountOnTheClock)
{
    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 15 WHERE CODIGO_EMPRESA = 1"));
    // Three NF-e of form 4 in situation P, ids 20 to 22, give the count of 3 expected further
    // down.
    for (int i = 0; i < 3; ++i)
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO) "
                                     "VALUES (:I, 1, :K, 'P', 4)"),
                      {{QStringLiteral("I"), 20 + i}, {QStringLiteral("K"), QStringLiteral("4226031122233300018155001000000%1100000%1").arg(20 + i, 3, 10, QLatin1Char('0'))}});
    QDateTime agora(QDate(2026, 3, 20), QTime(12, 0));
    // The clock returns the local variable, so adding to it moves the time. Nothing has to wait:
    // the test calls verifica(), which compares the clock with the interval.
    const core::ScopedClock relogio([&agora] { return agora; });
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    // The status timer runs from creation on; the one for the EPEC count starts only when the
    // window is shown and has read the parameters.
    EXPECT_TRUE(w->TimerAtualizaStatus->ativo());
    EXPECT_EQ(w->TimerAtualizaStatus->intervalo(), 180000);
    EXPECT_FALSE(w->TimerStandBy->ativo());
    struct
    {
        bool standBy = false, alerta = false, alertaDepois = true, antes = true, depois = false, statusAtivo = true, alertaEpec = true;
        int intervalo = 0;
        QString texto, textoDepois;
    } v;
    onModal([&](QWidget *) {
        v.standBy = w->TimerStandBy->ativo();
        v.intervalo = w->TimerStandBy->intervalo();
        v.alerta = w->pnlAlerta->isVisible() && w->pnlAlerta->isEnabled();
        v.texto = w->lblTextoDocumentosPendentes->text();
        // Starts the wait anew at the current clock time and disables the button, so the next two
        // steps measure from here.
        w->aguardaAtualizaStatus();
        // One millisecond short of 180,000, then exactly that: the button must come back at the
        // limit and not before.
        agora = agora.addMSecs(179999);
        w->TimerAtualizaStatus->verifica();
        v.antes = w->btnAtualizaStatus->isEnabled();
        agora = agora.addMSecs(1);
        w->TimerAtualizaStatus->verifica();
        v.depois = w->btnAtualizaStatus->isEnabled();
        v.statusAtivo = w->TimerAtualizaStatus->ativo();
        // Out of Normal the indicator keeps what it showed.
        host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL >= 20"));
        // Only the index is set, without comboModoCloseUp, so no confirmation is asked for. The
        // form read from the box is no longer Normal, which is enough to skip the count.
        w->comboModo->setCurrentIndex(w->comboModo->findText(QStringLiteral("EPEC")));
        agora = agora.addSecs(15 * 60);
        // A count now would give 0 and hide the panel. It stays visible because the count did not
        // run, although the interval had passed.
        w->TimerStandBy->verifica();
        v.alertaEpec = w->pnlAlerta->isVisible();
        w->comboModo->setCurrentIndex(0);
        agora = agora.addSecs(15 * 60);
        // With the box on Normal again and another 15 minutes gone, the count runs, finds nothing
        // and hides the panel.
        w->TimerStandBy->verifica();
        v.alertaDepois = w->pnlAlerta->isVisible();
        v.textoDepois = w->lblTextoDocumentosPendentes->text();
        w->B_Sair->click();
    });
    w->gerenciarNFe(7);
    EXPECT_TRUE(v.standBy);
    // The parameter is in minutes and the timer in milliseconds: 15 x 60 x 1000 = 900,000.
    EXPECT_EQ(v.intervalo, 900000);
    EXPECT_TRUE(v.alerta);
    EXPECT_EQ(v.texto, QString::fromUtf8("Documentos em Contingência não Autorizados: 3 (Transmitir)"));
    EXPECT_FALSE(v.antes) << "one millisecond early";
    EXPECT_TRUE(v.depois);
    EXPECT_FALSE(v.statusAtivo) << "the status timer gives the button back once";
    EXPECT_TRUE(v.alertaEpec);
    EXPECT_FALSE(v.alertaDepois);
    EXPECT_EQ(v.textoDepois, QString::fromUtf8("Documentos em Contingência não Autorizados: 0 (Transmitir)"));

    // The control stays switched on; only its interval is missing, which is the case that warns.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET CONTROLE_EPEC_INTERVALO = NULL WHERE CODIGO_EMPRESA = 1"));
    bool standBySemIntervalo = true;
    onModal([&](QWidget *) {
        standBySemIntervalo = w->TimerStandBy->ativo();
        w->B_Sair->click();
    });
    dialogs->answer(core::mrOk, QString::fromUtf8("Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. Por favor Verique!"));
    w->gerenciarNFe(7);
    // The timer was running in the first showing of this same window, so this also shows that it
    // is stopped and not merely left unstarted.
    EXPECT_FALSE(standBySemIntervalo);
    EXPECT_EQ(dialogs->pending(), 0);
}

// The EPEC indicator's button: outside the normal form it only warns; in it, the follow-up of the EPEC
// NF-e opens over the manager, modally.
TEST_F(EdocNativoTest, TheIndicatorsButtonOpensTheEpecFollowUpOnlyInTheNormalForm)
{
    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 15 WHERE CODIGO_EMPRESA = 1"));
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, SITUACAO, FORMA_EMISSAO) "
                                 "VALUES (20, 1, '42260311222333000181550010000000201000000200', 'P', 4)"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    // One answer for two presses: the warning may come up once, outside the normal form.
    dialogs->answer(core::mrOk, QString::fromUtf8("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique"));
    CliquesContingencia r;
    onModal([&](QWidget *) {
        // The shared helper works the indicator and the mode box and reports what it saw; only
        // afterwards may the window be closed.
        r = pressionaContingencia(w->pnlAlerta, w->comboModo);
        w->B_Sair->click();
    });
    w->gerenciarNFe(7);
    EXPECT_TRUE(r.indicador) << "one EPEC NF-e waits in the normal form";
    ASSERT_TRUE(r.botao);
    // The counts tell the two forms apart, none after EPEC and one after Normal, and the title
    // shows which window it was.
    EXPECT_EQ(r.aposEpec, 0);
    EXPECT_EQ(r.aposNormal, 1);
    EXPECT_EQ(r.titulo, QString::fromUtf8("Documentos em Contingência EPEC não Autorizados"));
    EXPECT_EQ(dialogs->pending(), 0);
}

// The certificate banner for an expiring and an expired certificate, against the server's date.
TEST_F(EdocNativoTest, CertificateWarningForExpiringAndExpiredCertificates)
{
    // An empty text means that no warning is expected. The date is checked in all three cases, as
    // it is shown even when the certificate is far from expiring.
    const struct
    {
        const char *nome;
        QDateTime vencimento;
        const char *aviso;
    } casos[] = {
        {"expiring in 10 days", kHoje.addDays(10), "Faltam 10 Dia(s) para vencer o Certificado Digital!"},
        {"expired yesterday", kHoje.addDays(-1), "O Certificado Digital expirou!"},
        {"far from expiring", kHoje.addDays(200), ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        // Overwrites the file at the path the parameters already hold. Each round also takes a new
        // window reference, so no round depends on the certificate of the one before.
        ASSERT_TRUE(writePkcs12(certificado(), kSenha, kHoje.addDays(-300), c.vencimento));
        edoc::RefGerenciadorEdoc ref;
        TF_eDoc_Nativo *w = janela(ref);
        ASSERT_NE(w, nullptr);
        QString aviso, data, estilo;
        onModal([&](QWidget *) {
            aviso = w->lblInfoCertificado->text();
            data = w->lblInfoDataCertificado->text();
            estilo = w->lblInfoDataCertificado->styleSheet();
            w->B_Sair->click();
        });
        w->gerenciarNFe(7);
        EXPECT_EQ(aviso, QString::fromUtf8(c.aviso));
        EXPECT_EQ(data, c.vencimento.toLocalTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        // Both sides are truth values: the date is red exactly when a warning is expected, so a
        // red date without a warning fails too.
        EXPECT_EQ(estilo.contains(QStringLiteral("red")), *c.aviso != '\0');
    }
    // A certificate that cannot be read: the error, and the window goes on.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET SENHA_CERTIFICADO = 'errada' WHERE CODIGO_EMPRESA = 1"));
    // Only the stored password was changed. The file is intact and at its place, so what fails is
    // opening it.
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    int vistas = 0;
    // The second argument counts the showings; 1 at the end proves that the window opened in spite
    // of the error.
    onModal([&](QWidget *) { w->B_Sair->click(); }, &vistas);
    // Answers whatever box comes next. The text is checked by its beginning below, as the cause
    // that follows the line break is not fixed here.
    dialogs->answer(core::mrOk);
    w->gerenciarNFe(7);
    // The boxes of the whole test are counted, so the three rounds above must have raised none.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_TRUE(dialogs->texts().front().startsWith(
        QString::fromUtf8("Não foi possível localizar o certificado digital. Favor verifique o parâmetro \"caminho do certificado\"!\r")));
    EXPECT_FALSE(dialogs->texts().front().contains(QStringLiteral("errada"))) << "no password in a message";
    EXPECT_EQ(vistas, 1);
}

// "nfeConfig.ini" beside the host executable: a missing key is written back with its default when the
// window is created; a value that is not a whole number refuses the window.
TEST_F(EdocNativoTest, SettingsFileWrittenBackOrRefused)
{
    // One key is missing and the other set: 5000 has to be added while the 4 and the foreign
    // section stay.
    configuracao("[Geral]\nAmbiente=1\n[NFe]\nNumeroTentativas=4\n");
    {
        edoc::RefGerenciadorEdoc ref;
        TF_eDoc_Nativo *w = janela(ref);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->FIntervaloConsultaSefaz, 5000);
        EXPECT_EQ(w->FNumeroTentativas, 4);
        // Read while the window is still open and before any showing, so creating it was enough to
        // write the key.
        const QSettings ini(arquivoConfiguracao(), QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("NFe/IntervaloConsulta")).toString(), QStringLiteral("5000"));
        EXPECT_EQ(ini.value(QStringLiteral("NFe/NumeroTentativas")).toString(), QStringLiteral("4"));
        EXPECT_EQ(ini.value(QStringLiteral("Geral/Ambiente")).toString(), QStringLiteral("1"));
    }
    // The first window's reference ended with the block; this destroys the window itself, so that
    // it is neither reused nor counted below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    configuracao("[NFe]\nIntervaloConsulta=cinco mil\n");
    // Counted after the first window is gone and before the failed creation, to be compared at the
    // end.
    const int antes = int(QApplication::allWidgets().size());
    edoc::RefGerenciadorEdoc ref;
    try {
        ref = edoc::CriarGerenciadorEdoc(false, 1);
        ADD_FAILURE() << "the window was created";
    } catch (const globals::ErroRotina &e) {
        // The message has to quote both the value and the key, so that the user can find the line
        // to correct.
        EXPECT_NE(e.message().indexOf(QString::fromUtf8("\"cinco mil\" da chave IntervaloConsulta")), -1) << e.message().toStdString();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The exception left the assignment undone: the reference is empty, the module's window
    // pointer is null and the number of widgets is as before, so nothing half built remains.
    EXPECT_FALSE(ref);
    EXPECT_TRUE(edoc_native::F_eDoc_Nativo.isNull());
    EXPECT_EQ(int(QApplication::allWidgets().size()), antes);
}

// The printer chosen is remembered in "eDOC.ini" of the temporary folder and chosen again by the next window.
TEST_F(EdocNativoTest, RememberedPrinter)
{
    {
        edoc::RefGerenciadorEdoc ref;
        TF_eDoc_Nativo *w = janela(ref);
        ASSERT_NE(w, nullptr);
        // The names are added by the test, as the printers installed on the machine are unknown;
        // the index is therefore looked up by name.
        w->cmbImpressoras->addItems({QStringLiteral("Expedição"), QStringLiteral("Fiscal")});
        w->cmbImpressoras->setCurrentIndex(w->cmbImpressoras->findText(QStringLiteral("Fiscal")));
        w->gravarImpressoraEdoc();
        EXPECT_EQ(w->FNomeImpressora, QStringLiteral("Fiscal"));
    }
    // Without this the first window could still exist, and its printer name would prove nothing
    // about the file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    // Already set before any printer is in the list: the name comes from the file, the selection
    // is a later step.
    EXPECT_EQ(w->FNomeImpressora, QStringLiteral("Fiscal"));
    // "Fiscal" is there twice with another name between. The last entry is expected, written as
    // count - 1 because the machine's own printers may stand before these.
    w->cmbImpressoras->addItems({QStringLiteral("Fiscal"), QStringLiteral("Expedição"), QStringLiteral("Fiscal")});
    w->selecionarImpressoraPadrao();
    EXPECT_EQ(w->cmbImpressoras->currentIndex(), w->cmbImpressoras->count() - 1) << "the last equal entry";
}

// The native window is kept between calls: an NF-e of a company on pre-printed forms shows the form panel
// ("Formulário" disabled, the operations and the certificate line hidden, 607 pixels less the operations
// panel), and the next call, once the company issues NF-e, shows none of it.
TEST_F(EdocNativoTest, ACompanyOnPreprintedFormsGetsTheFormPanelAndTheNextCallDoesNot)
{
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    struct Visto
    {
        bool operacoes = false, formulario = false, certificado = false, cancelaFormulario = false;
        QStringList botoes;
        int altura = 0, alturaEsperada = 0;
    } visto;
    const auto captura = [&](QWidget *) {
        // Emptied first, so nothing the first showing recorded can be taken for the second's.
        visto = {};
        // isHidden tells the panel's own state, whereas isVisible would also depend on its
        // parents.
        visto.operacoes = !w->Panel1->isHidden();
        visto.formulario = !w->Pnl_Impressao->isHidden();
        visto.certificado = !w->pnlVerificaCertificado->isHidden();
        visto.cancelaFormulario = w->BtnCancelaFormulario->isEnabled();
        for (QToolButton *b : w->Pnl_Impressao->findChildren<QToolButton *>())
            visto.botoes << b->text();
        visto.altura = w->height();
        // Worked out during the showing, since the panel's size hint depends on the style and
        // fonts of the machine.
        visto.alturaEsperada = 607 - w->Panel1->sizeHint().height();
        w->B_Sair->click();
    };
    // Turns the company into one on pre-printed forms. The window already exists, so the setting
    // has to be read at each opening.
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"));
    onModal(captura);
    w->gerenciarNFe(8);
    EXPECT_FALSE(visto.operacoes);
    EXPECT_TRUE(visto.formulario);
    EXPECT_FALSE(visto.certificado);
    EXPECT_FALSE(visto.cancelaFormulario);
    EXPECT_EQ(visto.botoes, (QStringList{QStringLiteral("Imprime"), QStringLiteral("Integral"), QString::fromUtf8("Formulário"),
                                         QStringLiteral("Comprovante"), QStringLiteral("Documentos")}));
    EXPECT_EQ(visto.altura, visto.alturaEsperada);

    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET UTILIZA_NFE = 1 WHERE CODIGO_EMPRESA = 1"));
    onModal(captura);
    // The same NF-e in the same window, with just the company's setting changed back.
    w->gerenciarNFe(8);
    EXPECT_TRUE(visto.operacoes);
    EXPECT_FALSE(visto.formulario);
    EXPECT_TRUE(visto.certificado);
    // The button sits in a panel that is now hidden, yet it must be enabled again, or the next
    // showing of the panel would inherit the disabled state.
    EXPECT_TRUE(visto.cancelaFormulario);
}

// The boleto step reads the window: the NF-e tab in front and its NF-e give the titles of that NF-e's
// invoice and the kind of their account.
TEST_F(EdocNativoTest, BoletoStepReadsTheNfeTabInFront)
{
    // The rows form two chains from title 991: through outgoing invoice 990 to NF-e 7, and through
    // bank 341 to account 950, whose TIPO_REMESSA "PA" is the answer expected.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (93, 'BOLETO', 'CO')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.CONTA_CORRENTE (SEQUENCIAL_AGENCIA, SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, DIGITO_CONTA, CODIGO_EMPRESA, "
                                 "TIPO_REMESSA) VALUES (95, 950, '7654321', '0', 1, 'PA')"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE) VALUES (341, 'Itau', 950)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL) VALUES (990, 1, 501, 7)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO, DATA_EMISSAO, "
                                 "DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA, CODIGO_BANCO) VALUES (991, 1, '501/1', '2026-03-08', '2026-04-08', 10, 93, 341)"));
    // The link between title and outgoing invoice; without it NF-e 7 would have no title to lead
    // to an account.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) VALUES (991, 990)"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    QString tipo;
    QStringList titulos;
    onModal([&](QWidget *) {
        // Called before the titles are read, as this step works on the NF-e in front, and linhas()
        // would return an empty list for a query still closed.
        tipo = w->obterTipoRemessaBoleto();
        titulos = linhas(w->boletos().Q_ParametrosPlugBoleto, "SEQUENCIAL_TITULO_RECEBER");
        w->B_Sair->click();
    });
    w->gerenciarNFe(7);
    EXPECT_EQ(tipo, QStringLiteral("PA"));
    EXPECT_EQ(titulos, QStringList{QStringLiteral("991")});
}

// The receipts' button of the shipping list's tab: with 701 (authorised) and 702 (in typing) ticked and the
// dialog's receipt ticked, 701's receipt is printed and 702 is named as refused, the others said printed.
TEST_F(EdocNativoTest, TheShippingListsReceiptsButtonPrintsTheAuthorisedAndNamesTheOther)
{
    insereOrdemCompraERomaneio(*host);
    // Both shipping-list NF-e get the same kind, so that their situation alone decides which
    // receipt is printed.
    host->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET ESPECIE = 'NFe' WHERE ID_NOTA_FISCAL IN (82, 83)"));
    // Gives NF-e 83 a line of goods; its description is looked for on the printed sheet further
    // down.
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA, QUANTIDADE, "
                                 "VALOR_UNITARIO) VALUES (1, 83, 'P01', 'CORTE BOVINO', 'KG', 10, 3.5)"));
    edoc::RefGerenciadorEdoc ref;
    TF_eDoc_Nativo *w = janela(ref);
    ASSERT_NE(w, nullptr);
    // One entry for each sheet sent out: the texts of its first page and whether it was to be
    // printed.
    std::vector<std::pair<QStringList, bool>> saidas;
    bool habilitado = false;
    int dialogosVistos = 0;
    dialogs->answer(core::mrOk, QString::fromUtf8("Os Documentos 702 não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!\n"
                                                  "OS outros Documentos Selecionados foram impressos!"));
    onModal([&](QWidget *) {
        // Takes the place of the printer, so that the sheet can be read and nothing is printed.
        w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &f, bool imprimir) { saidas.emplace_back(f.textos(0), imprimir); };
        // By default only 702 is ticked; this adds 701, the one that can be printed.
        w->b_SelecionarTodos->click();
        habilitado = w->btnComprovante->isEnabled();
        // Set up before the click below, because the receipts' dialog opens inside that click and
        // holds it until the dialog is closed.
        quandoAbrir<fiscal_services::TF_eDoc_Impressao_Comprovantes>([&](fiscal_services::TF_eDoc_Impressao_Comprovantes *d) {
            ++dialogosVistos;
            // Both boxes are set outright, so the result does not depend on how the dialog first
            // shows them.
            d->cbxComprovanteEntrega->setChecked(true);
            d->cbxRelacaoCanhotos->setChecked(false);
            d->B_Imprime->click();
        });
        w->btnComprovante->click();
        w->B_Sair->click();
    });
    w->gerenciarRomaneio();
    EXPECT_TRUE(habilitado);
    EXPECT_EQ(dialogosVistos, 1);
    // One sheet for two ticked documents: 702 was left out and named in the box instead. The check
    // is fatal because the lines below read the first entry.
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].second);
    EXPECT_TRUE(saidas[0].first.contains(QStringLiteral("1a. Via"))) << saidas[0].first.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(saidas[0].first.contains(QStringLiteral("CORTE BOVINO")));
    EXPECT_EQ(dialogs->pending(), 0);
}

} // namespace
