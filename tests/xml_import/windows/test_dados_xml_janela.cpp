/*
 * Drives the XML import dialog from the choice of kind and source up to the import window, against
 * a document manager on loopback and temporary folders. A case clicks the radio buttons, fills the
 * edits and calls B_ImportaClick. An NF-e is asked of the manager by its key, while a CT-e is read
 * from a file or searched for in a folder. Messages and the import window block the caller, so the
 * prepared answers and the modal watcher must be in place before the call. A refusal shows as an
 * answered message with no modal window, in some cases followed by an exception.
 */
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/xml_import/ImportacaoFixture.h"
#include "xml_import/windows/U_Dados_XML_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace korva;
using namespace korva::xml_import;

namespace {

const QString DadosChaveNFe = QStringLiteral("41260311444777000161550010000045671000045670");
const QString DadosChaveCTe = QStringLiteral("42260322333444000172570010000008811000008818");

// Returns void because ASSERT_TRUE needs that; a failed open leaves only this helper, and the
// calling test goes on. The file is closed, and its bytes flushed, when f goes out of scope.
void dadosGrava(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The dialog for company 1 (production environment) with its document manager on the loopback stand-in
// (user "importa", password "s3nha"), the NF-e fixture's issuer as supplier 701 and the CT-e's carrier as
// supplier 702.
class DadosXmlJanelaTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        test::cadastraEmpresaEEmitente(conn());
        // Supplier 702 points to entity 60 and both rows carry the carrier's CNPJ, so the two
        // inserts have to stay in step.
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF) "
                            "VALUES (60, 6, 'TRANSPORTES RIO NEGRO LTDA', '22333444000172', 'SC')"));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
                            "VALUES (702, 'RIO NEGRO', '22333444000172', 'SC', 60)"));
        // The configuration row is added only when the table is empty, so a row the base may have
        // put there is not doubled.
        if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
            exec(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA) VALUES (0)"));
        ASSERT_TRUE(gerenciador.listen());
        gerenciador.setCredenciais(QStringLiteral("importa"), QStringLiteral("s3nha"));
        exec(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA, "
                            "EDOC_DELIMITADOR, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, '127.0.0.1', :P, 'G1', 'importa', 's3nha', '|', '1')"),
             db::Params{}.set(QStringLiteral("P"), int(gerenciador.porta())));
        dialogo = std::make_unique<TF_Dados_XML_Novo>();
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(backup.isValid());
    }
    void liberaConsultas() override { dialogo.reset(); }

    void prepara()
    {
        dialogo->preparaEmpresa(1);
    }
    // Kind 0 is the NF-e by key and kind 1 the CT-e, whose source is 0 for a file or 1 for a
    // folder. The kind is clicked first because the source group is disabled until then and a
    // disabled button ignores click(). For kind 0 the source argument is ignored.
    void escolhe(int tipo, int importacao = 0)
    {
        // As the user clicks: each click runs its handler.
        dialogo->RGPTIPO->button(tipo)->click();
        if (tipo == 1)
            dialogo->RGTipoImportacao->button(importacao)->click();
    }
    // The number serves both as the row's sequence and as the invoice number, and the entry date
    // is 10/03/2026. With 4567 these are the two values that the message about an invoice already
    // entered must show.
    void notaComChave(const QString &chave, int numero)
    {
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SITUACAO, CHAVE_ACESSO_NFE, "
                            "DATA_ENTRADA) VALUES (:S, 1, :S, 'A', :C, :D)"),
             db::Params{}.set(QStringLiteral("S"), numero).set(QStringLiteral("C"), chave).set(QStringLiteral("D"), QDate(2026, 3, 10).startOfDay()));
    }
    // Sorted by name, so that whole lists can be compared in order.
    QStringList arquivos(const QTemporaryDir &d) { return QDir(d.path()).entryList(QDir::Files, QDir::Name); }

    standins::GerenciadorDocumentosStandin gerenciador;
    std::unique_ptr<TF_Dados_XML_Novo> dialogo;
    QTemporaryDir pasta, backup;
};

TEST_F(DadosXmlJanelaTest, TheListWindowsFactoryMakesTheOneDialog)
{
    registraDadosXml();
    // Setting a factory returns the one it replaces, which is how the registered one is got hold
    // of here. The slot is shared beyond this test, so the factory is put back at the end.
    const entry_invoice::FabricaDadosXml fabrica = entry_invoice::SetFabricaDadosXml({});
    ASSERT_TRUE(fabrica);
    QWidget dono;
    QWidget *criado = fabrica(&dono);
    EXPECT_NE(qobject_cast<TF_Dados_XML_Novo *>(criado), nullptr);
    EXPECT_EQ(criado->parent(), &dono);
    // The fixture's own dialog is alive as well, so this checks that the global pointer names the
    // one made last. That one belongs to dono and is destroyed with it.
    EXPECT_EQ(F_Dados_XML_Novo, criado);
    entry_invoice::SetFabricaDadosXml(fabrica);
}

TEST_F(DadosXmlJanelaTest, MissingParametersStopBeforeTheDialogShows)
{
    // Both the group and the password are missing, yet only the group's message is expected: the
    // group is checked before the password.
    exec(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET XML_GRUPO = NULL, XML_SENHA = NULL"));
    int vistos = 0;
    test::onModal([](QWidget *w) { w->close(); }, &vistos);
    try {
        dialogo->ImportaXML(nullptr, 1);
        ADD_FAILURE() << "shown";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Atenção! Grupo não configurado!"));
    }
    // Gives the watcher a chance to run, so that a window shown by mistake would be counted before
    // the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(vistos, 0);
}

TEST_F(DadosXmlJanelaTest, KindAndSourceChooseTheControlsAndTheRememberedFolders)
{
    prepara();
    EXPECT_EQ(dialogo->lblComando->text(), QStringLiteral("Chave de Acesso"));
    EXPECT_FALSE(dialogo->RGTipoImportacao->isEnabled());
    EXPECT_TRUE(dialogo->b_arquivo->isHidden());
    EXPECT_TRUE(dialogo->edtCaminhoBackup->isHidden());
    // Nothing remembered yet: empty folder fields.
    escolhe(1, 1);
    EXPECT_EQ(dialogo->lblComando->text(), QStringLiteral("Caminho"));
    EXPECT_TRUE(dialogo->edt_ChaveAcesso->text().isEmpty());
    EXPECT_FALSE(dialogo->btnImportacaoPasta->isHidden());
    EXPECT_TRUE(dialogo->b_arquivo->isHidden());
    // A folder chosen is remembered, and filled in the next time.
    dialogo->escolhePasta = [&](const QString &) { return pasta.path(); };
    // The hook stands for the folder chooser. The backup folder goes through its own button and is
    // remembered apart from this one.
    dialogo->btnImportacaoPastaClick();
    dialogo->escolhePasta = [&](const QString &) { return backup.path(); };
    dialogo->btnCaminhoBackupClick();
    escolhe(0);
    // The field is shared by key, file and folder, so going back to the NF-e must empty it;
    // otherwise a path would stand where a key is expected.
    EXPECT_TRUE(dialogo->edt_ChaveAcesso->text().isEmpty());
    escolhe(1, 0);
    EXPECT_EQ(dialogo->lblComando->text(), QStringLiteral("Arquivo XML"));
    EXPECT_FALSE(dialogo->b_arquivo->isHidden());
    EXPECT_TRUE(dialogo->edtChaveAcesso->isHidden());
    // A file name without extension gets ".xml".
    dialogo->edt_ChaveAcesso->setText(QStringLiteral("/tmp/conhecimento"));
    dialogo->edt_ChaveAcessoExit();
    EXPECT_EQ(dialogo->edt_ChaveAcesso->text(), QStringLiteral("/tmp/conhecimento.xml"));
    escolhe(1, 1);
    // File and folder sources share one remembered value: leaving the file edit replaced the
    // folder chosen earlier, so the folder mode now shows the file's path. The backup folder has
    // its own and is unchanged.
    EXPECT_EQ(dialogo->edt_ChaveAcesso->text(), QStringLiteral("/tmp/conhecimento.xml")); // the last one left
    EXPECT_EQ(dialogo->edtCaminhoBackup->text(), backup.path());
}

TEST_F(DadosXmlJanelaTest, DeveloperModeIsOnAtShowAndCtrlShiftMToggles)
{
    prepara();
    int vistos = 0;
    test::onModal(
        [&](QWidget *w) {
            // The mode is on at show while the title is still the plain one. The suffix appears
            // only after a toggle switches the mode on again, so the title alone does not tell the
            // state.
            EXPECT_TRUE(dialogo->vAtivaModoDesenvolvedor);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Dados XML"));
            // sendEvent delivers at once and does not take ownership, so the events can live on
            // the stack, and ctrlShift can be sent twice: on to off, then off to on.
            QKeyEvent so(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier);
            QCoreApplication::sendEvent(w, &so);
            EXPECT_TRUE(dialogo->vAtivaModoDesenvolvedor); // Ctrl alone does nothing
            QKeyEvent ctrlShift(QEvent::KeyPress, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
            QCoreApplication::sendEvent(w, &ctrlShift);
            EXPECT_FALSE(dialogo->vAtivaModoDesenvolvedor);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Dados XML"));
            QCoreApplication::sendEvent(w, &ctrlShift);
            EXPECT_TRUE(dialogo->vAtivaModoDesenvolvedor);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Dados XML - Modo Desenvolvedor Ativado"));
            w->close();
        },
        &vistos);
    dialogo->exec();
    EXPECT_EQ(vistos, 1);
}

TEST_F(DadosXmlJanelaTest, InputChecksWarnAndKeepTheDialog)
{
    prepara();
    // One character short of the 44 of a full key.
    const QString chave43 = DadosChaveCTe.left(43);
    const struct
    {
        const char *caso;
        int tipo, importacao;
        QString campo, chave, backup;
        QString mensagem;
    } casos[] = {
        {"NF-e without key", 0, 0, {}, {}, {}, QStringLiteral("É necessário informar uma chave de acesso! Por favor Verifique!")},
        {"CT-e without file", 1, 0, {}, {}, {}, QStringLiteral("É necessário informar um arquivo XML CTe válido! Por favor Verifique!")},
        {"folder without path", 1, 1, {}, {}, {}, QStringLiteral("É necessário informar o caminho! Por favor Verifique!")},
        {"folder without backup", 1, 1, pasta.path(), DadosChaveCTe, {}, QStringLiteral("É necessário informar o caminho de backup dos arquivos! Por favor Verifique!")},
        {"folder without key", 1, 1, pasta.path(), {}, backup.path(), QStringLiteral("É necessário informar a chave a ser localizada! Por favor Verifique!")},
        {"folder with 43 digits", 1, 1, pasta.path(), chave43, backup.path(), QStringLiteral("Informe uma chave válida! Por favor Verifique!")},
        {"folder without a match", 1, 1, pasta.path(), DadosChaveCTe, backup.path(), QStringLiteral("Arquivo xml não encontrado!")},
        {"file that does not exist", 1, 0, pasta.filePath(QStringLiteral("nao_existe")), {}, {}, QStringLiteral("Arquivo Inexistente !")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        escolhe(c.tipo, c.importacao);
        // The edits are filled after the clicks, because choosing a source puts the remembered
        // folders into them. All three are set in each case, as the cases share one dialog and
        // would otherwise inherit the previous texts.
        dialogo->edt_ChaveAcesso->setText(c.campo);
        dialogo->edtChaveAcesso->setText(c.chave);
        dialogo->edtCaminhoBackup->setText(c.backup);
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        d.answer(core::mrOk, c.mensagem);
        int vistos = 0;
        test::onModal([](QWidget *w) { w->close(); }, &vistos);
        // For these refusals the handler returns normally after its message; no exception is
        // expected, unlike the refusals that come after a request to the manager.
        dialogo->B_ImportaClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.pending(), 0);
        EXPECT_EQ(vistos, 0);
    }
    // None of the refused folder imports may have moved a file.
    EXPECT_TRUE(arquivos(backup).isEmpty());
}

TEST_F(DadosXmlJanelaTest, TheNFeFromTheManagerIsCheckedBeforeTheImportWindowShows)
{
    prepara();
    escolhe(0);
    dialogo->vAtivaModoDesenvolvedor = false;
    gerenciador.adicionaXml(DadosChaveNFe, test::documentoImportacao("nfe_tres_itens.xml"));
    dialogo->edt_ChaveAcesso->setText(DadosChaveNFe);
    // 1. Good: the window shows with the supplier of the issuer.
    {
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        int vistos = 0;
        test::onModal(
            [](QWidget *w) {
                auto *janela = qobject_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *>(w);
                ASSERT_NE(janela, nullptr);
                EXPECT_EQ(janela->Modelo.codigo_fornecedor, 701);
                EXPECT_EQ(janela->Modelo.nChaveAcesso, DadosChaveNFe);
                EXPECT_EQ(janela->L_Documento->text(), QStringLiteral("4567"));
                w->close();
            },
            &vistos);
        dialogo->B_ImportaClick();
        EXPECT_EQ(vistos, 1);
        EXPECT_EQ(dialogo->CNPJDestinatario, QStringLiteral("11222333000181"));
        // One import makes one request, and its "grupo" header carries the XML_GRUPO value of the
        // company's parameters.
        ASSERT_EQ(gerenciador.requisicoes().size(), 1);
        EXPECT_EQ(gerenciador.requisicoes().at(0).header("grupo"), QByteArray("G1"));
    }
    // 2. Refusals, each shown and no window.
    const struct
    {
        const char *caso;
        std::function<void()> prepara;
        QString mensagem, titulo;
    } casos[] = {
        {"supplier not registered", [&] { exec(QStringLiteral("UPDATE KORVA_VEN.ENTIDADE SET CPF_CNPJ = '1' WHERE ID_ENTIDADE = 50")); },
         QStringLiteral("Fornecedor não cadastrado"), QStringLiteral("Importação XML")},
        {"recipient is another company", [&] { exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = '99888777000166' WHERE CODIGO_EMPRESA = 1")); },
         QStringLiteral("CNPJ do Destinatário da Nota não confere com a Empresa selecionada."), QStringLiteral("Erro")},
        {"invoice already entered", [&] { notaComChave(DadosChaveNFe, 4567); },
         QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\n\r\nDocumento: 4567\r\nData de Entrada: 10/03/2026"), {}},
    };
    // The preparations are not undone, so the order of the cases matters. In the second the
    // supplier is still unknown, yet the recipient's message comes. In the third all three reasons
    // hold, yet the existing invoice is reported. The dialog therefore checks the key first, then
    // the recipient, then the supplier, and reordering the cases would change the messages.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        c.prepara();
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        d.answer(core::mrOk, c.mensagem);
        int vistos = 0;
        test::onModal([](QWidget *w) { w->close(); }, &vistos);
        dialogo->B_ImportaClick();
        QCoreApplication::processEvents();
        EXPECT_EQ(d.pending(), 0);
        // An empty title in the table means that the caption is not checked for that case.
        if (!c.titulo.isEmpty() && !d.shown().empty()) {
            EXPECT_EQ(d.shown()[0].caption, c.titulo);
        }
        EXPECT_EQ(vistos, 0);
        // No import window may be left behind, not even one created and never shown.
        EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
    }
}

TEST_F(DadosXmlJanelaTest, ManagerErrorsAndOtherLayoutsAreRefused)
{
    prepara();
    escolhe(0);
    dialogo->vAtivaModoDesenvolvedor = false;
    QByteArray antiga = test::documentoImportacao("nfe_tres_itens.xml");
    // Only the version attribute changes in the copies, so the layout number alone decides the
    // refusal.
    antiga.replace("versao=\"4.00\"", "versao=\"3.10\"");
    QByteArray desconhecida = test::documentoImportacao("nfe_tres_itens.xml");
    desconhecida.replace("versao=\"4.00\"", "versao=\"5.00\"");
    const struct
    {
        const char *caso;
        QByteArray resposta;
        QStringList mensagens;
        bool erro; // raised after the messages
    } casos[] = {
        {"not found", {}, {QString(), QStringLiteral("Erro ao importar XML")}, true},
        {"other error", "ERRO|IOException|Servidor sem disco", {QStringLiteral("Servidor sem disco")}, true},
        {"layout 3.10", antiga, {QStringLiteral("Importação de XML CTe 2.00 e NFe 3.10 não disponível.")}, false},
        {"unknown layout", desconhecida,
         {QStringLiteral("Versão de XML não suportada! Apenas permitida versão 2.00, 3.10 e 4.00 do layout da NFe!")}, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        gerenciador.setRespostaXml(c.resposta);
        dialogo->edt_ChaveAcesso->setText(DadosChaveNFe);
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        // The answers carry no expected text here; the texts and captions are compared after the
        // call, once the number of dialogs is known to match.
        for (int i = 0; i < c.mensagens.size(); ++i)
            d.answer(core::mrOk);
        int vistos = 0;
        test::onModal([](QWidget *w) { w->close(); }, &vistos);
        if (c.erro)
            EXPECT_THROW(dialogo->B_ImportaClick(), core::Error);
        else
            EXPECT_THROW(dialogo->B_ImportaClick(), core::EAbort);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.pending(), 0);
        ASSERT_EQ(d.shown().size(), size_t(c.mensagens.size()));
        // Here the table's second entry is the caption of the second dialog, not its text, and the
        // first entry is empty because only the start of that message is compared.
        if (QString(c.caso) == QLatin1String("not found")) {
            EXPECT_TRUE(d.shown()[0].text.startsWith(QStringLiteral("Nota Fiscal não encontrada! ")));
            EXPECT_EQ(d.shown()[1].caption, c.mensagens[1]);
        } else if (c.erro) {
            EXPECT_EQ(d.shown()[0].text, c.mensagens[0]);
            EXPECT_EQ(d.shown()[0].caption, QStringLiteral("Erro ao importar XML"));
        } else
            EXPECT_EQ(d.shown()[0].text, c.mensagens[0]);
        EXPECT_EQ(vistos, 0);
    }
}

// The intake takes a key whose CNPJ (characters 7 to 18) holds upper-case letters as it takes one of digits, and
// asks the manager for it; letters anywhere else, in lower case, or a key of 43 characters are refused before
// anything is asked. The keys' check digits worked out with each letter worth its code minus 48.
TEST_F(DadosXmlJanelaTest, TheIntakeTakesKeysWithLettersInTheirCnpj)
{
    prepara();
    escolhe(0);
    dialogo->vAtivaModoDesenvolvedor = false;
    // In the accepted keys the letters stay within characters 7 to 18, as in 9XK2MPQR0001. The
    // refused ones put an A at character 19 or at character 44, or use lower case, or stop at 43.
    // By the rule above, X (code 88) counts 40 and K (code 75) counts 27, while a digit keeps its
    // own value, since 9 has code 57.
    const struct
    {
        const char *caso;
        QString chave;
        bool pedida; // asked of the manager (which does not hold it)
    } casos[] = {
        {"digits", DadosChaveNFe, true},
        {"letters in the CNPJ", QStringLiteral("4126039XK2MPQR000102550010000012341000012340"), true},
        {"letters in every place of the CNPJ's first 12", QStringLiteral("412603ZZZZZZZZZZZZ62550010000012341000012340"), true},
        {"a letter in the check digits of the CNPJ", QStringLiteral("4126039XK2MPQR0001A2550010000012341000012340"), false},
        {"a letter in the number", QStringLiteral("4126039XK2MPQR00010255001000001234100001234A"), false},
        {"lower case", QStringLiteral("4126039xk2mpqr000102550010000012341000012340"), false},
        {"43 characters", QStringLiteral("4126039XK2MPQR00010255001000001234100001234"), false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        const qsizetype antes = gerenciador.requisicoes().size();
        dialogo->edt_ChaveAcesso->setText(c.chave);
        core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
        for (int i = 0; i < (c.pedida ? 2 : 1); ++i)
            d.answer(core::mrOk);
        int vistos = 0;
        test::onModal([](QWidget *w) { w->close(); }, &vistos);
        // Both outcomes raise: even the invalid key leaves by an exception here, while the CT-e
        // folder search returns normally after the same message.
        EXPECT_THROW(dialogo->B_ImportaClick(), core::Error);
        QCoreApplication::processEvents();
        EXPECT_EQ(d.pending(), 0);
        ASSERT_FALSE(d.shown().empty());
        if (c.pedida) {
            EXPECT_TRUE(d.shown()[0].text.startsWith(QStringLiteral("Nota Fiscal não encontrada! "))) << d.shown()[0].text.toStdString();
            ASSERT_EQ(gerenciador.requisicoes().size(), antes + 1);
            const auto &r = gerenciador.requisicoes().last();
            // The key may travel in the path or in the body; the test does not depend on which.
            EXPECT_TRUE(r.path.contains(c.chave.toLatin1()) || r.body.contains(c.chave.toLatin1())) << r.path.constData();
        } else {
            EXPECT_EQ(d.shown()[0].text, QStringLiteral("Informe uma chave válida! Por favor Verifique!"));
            EXPECT_EQ(gerenciador.requisicoes().size(), antes);
        }
        EXPECT_EQ(vistos, 0);
    }
}

// A folder with two files whose names hold the CT-e's key: the last one found is imported and moved, the
// other is reported and stays; a file of another key is not touched.
TEST_F(DadosXmlJanelaTest, TheCTeFolderImportMovesExactlyTheImportedFile)
{
    prepara();
    escolhe(1, 1);
    const QByteArray cte = test::documentoImportacao("cte_toma4_icms20.xml");
    dadosGrava(pasta.filePath(QStringLiteral("A-") + DadosChaveCTe + QStringLiteral(".xml")), cte);
    dadosGrava(pasta.filePath(QStringLiteral("B-") + DadosChaveCTe + QStringLiteral(".xml")), cte);
    dadosGrava(pasta.filePath(QStringLiteral("outro.xml")), test::documentoImportacao("cte_toma3_icmssn_complemento.xml"));
    // This subfolder does not exist beforehand, so the import has to create the whole path before
    // it moves the file.
    const QString destino = backup.filePath(QStringLiteral("importados/2026"));
    dialogo->edt_ChaveAcesso->setText(pasta.path());
    dialogo->edtChaveAcesso->setText(DadosChaveCTe);
    dialogo->edtCaminhoBackup->setText(destino);
    core::DialogScript d([](const QString &t) { ADD_FAILURE() << t.toStdString(); });
    d.answer(core::mrOk, QStringLiteral("Arquivos não importados:\r\nA-") + DadosChaveCTe
                             + QStringLiteral(".xml: chave de acesso repetida na pasta (vale o arquivo B-") + DadosChaveCTe + QStringLiteral(".xml)"));
    int vistos = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *janela = qobject_cast<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *>(w);
            ASSERT_NE(janela, nullptr);
            EXPECT_EQ(janela->Modelo.nEspecie, QStringLiteral("CTE"));
            EXPECT_EQ(janela->L_Documento->text(), QStringLiteral("881"));
            // The save stands in here: the invoice of the key now exists.
            notaComChave(DadosChaveCTe, 881);
            // The row must be in place before the window closes, because control then goes back to
            // B_ImportaClick, which deals with the file.
            w->close();
        },
        &vistos);
    dialogo->B_ImportaClick();
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(d.pending(), 0);
    EXPECT_EQ(dialogo->ultimoLote().importados, QStringList{QStringLiteral("B-") + DadosChaveCTe + QStringLiteral(".xml")});
    EXPECT_EQ(QDir(destino).entryList(QDir::Files), QStringList{QStringLiteral("B-") + DadosChaveCTe + QStringLiteral(".xml")});
    // The moved file must have the same bytes as the one written, so the import may not rewrite
    // it.
    EXPECT_EQ(test::readFile(QDir(destino).filePath(QStringLiteral("B-") + DadosChaveCTe + QStringLiteral(".xml"))), cte);
    EXPECT_EQ(arquivos(pasta), (QStringList{QStringLiteral("A-") + DadosChaveCTe + QStringLiteral(".xml"), QStringLiteral("outro.xml")}));
    // The folders were remembered.
    EXPECT_EQ(dialogo->CaminhoChaveAcesso, pasta.path());
    EXPECT_EQ(dialogo->CaminhoChaveAcessoBackup, destino);
    // moverXML afterwards finds nothing left to move.
    dialogo->moverXML();
    // Still one file: A, which holds the same key and stayed in the source folder, is not moved by
    // the second call either.
    EXPECT_EQ(QDir(destino).entryList(QDir::Files).size(), 1);
}

TEST_F(DadosXmlJanelaTest, EveryModeOfTheDialogFitsWithItsCaptions)
{
    prepara();
    dialogo->show();
    // NF-e by key; CT-e from a file; CT-e from a folder.
    const std::pair<int, int> modos[] = {{0, 0}, {1, 0}, {1, 1}};
    for (const auto &[tipo, importacao] : modos) {
        // Kind and source are joined into one number for the trace: 0, 10 and 11 for the three
        // modes.
        SCOPED_TRACE(tipo * 10 + importacao);
        escolhe(tipo, importacao);
        // Lets the layout settle after the controls were shown or hidden, so that the check
        // measures final positions.
        QApplication::processEvents();
        EXPECT_EQ(test::windowFaults(dialogo.get()), QStringList());
        // One label and one edit serve all modes under changing captions, so the buddy link, which
        // sends the label's shortcut key to the edit, must survive each change.
        EXPECT_EQ(dialogo->lblComando->buddy(), dialogo->edt_ChaveAcesso);
    }
    // The picture shows the last mode, the CT-e from a folder; no check reads it.
    dialogo->grab().save(QDir::temp().filePath(QStringLiteral("dados-xml.png")));
}

} // namespace
