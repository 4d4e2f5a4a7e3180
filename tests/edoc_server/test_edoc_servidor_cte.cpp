// The clerk's CT-e journey through the server-mode console, offscreen, against the document-manager stand-in:
// the CT-e entry point with its modes, the marked CT-e sent one by one (one failing its checks stays in typing),
// the resolve refused outside the normal mode, the service status with an expired certificate.
#include "edoc_server/windows/U_eDoc.h"
#include "fiscal_services/windows/U_eDocImpressaoDocumentos.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/EdocServidorCTeFixture.h"
#include "standins/soap/AverbacaoStandin.h"
#include "tests/fiscal_services/ServicoAverbacao.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/fiscal_services/CartaFreteTeste.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>

namespace edoc_servidor_cte_test {

using namespace korva;
using korva::edoc_server::TF_eDoc;
using korva::standins::GerenciadorDocumentosStandin;

TEST_F(EdocServidorCTe, TheClerkSendsTheMarkedCTeOneByOne)
{
    QStringList modos;
    QString log, auxiliar;
    bool cteNaFrente = false;
    abreCTe([&](TF_eDoc *w) {
        cteNaFrente = w->abaCTeNaFrente();
        auxiliar = w->lblImpressao->text();
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos << w->comboModo->itemText(i);
        marcaTodos(w);
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-cte-envio.png"));
    });
    EXPECT_TRUE(cteNaFrente);
    EXPECT_EQ(auxiliar.toStdString(), "DACTE");
    EXPECT_EQ(modos, (QStringList{"Normal", "FS-DA", "SVC-RS", "SVC-SP"}));
    EXPECT_EQ(situacao(1), "A") << log.toStdString();
    EXPECT_EQ(situacao(2), "D");
    EXPECT_EQ(situacao(3), "A");
    EXPECT_FALSE(standin.documento(chave(102)).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("CTe: 101 : Resultado: 100  Autorizado o uso da CT-e"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QString::fromUtf8("ERRO TAG CTe ") + chave(102) + QString::fromUtf8(".O campo Base de Cálculo ICMS deverá ser preenchido.")));
    EXPECT_EQ(dialogos->pending(), 0);
}

// Resolve only in the normal mode; the status with an expired certificate keeps "Atualiza" off and shows the panel.
TEST_F(EdocServidorCTe, ResolveOutsideNormalAndTheExpiredCertificate)
{
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é possível utilizar o Resolve no modo Normal!"));
    standin.setVencimentoCertificado(QStringLiteral("12345678000195"), QDateTime(QDate(2026, 1, 10), QTime(8, 0)));
    QString painel;
    bool painelVisivel = false, atualiza = true;
    abreCTe([&](TF_eDoc *w) {
        w->comboModo->setCurrentIndex(2); // SVC-RS, without asking the server
        marcaTodos(w);
        w->btnResolve->click();
        w->comboModo->setCurrentIndex(0);
        w->btnAtualizaStatus->setEnabled(true);
        w->btnAtualizaStatus->click();
        painel = w->MemoMensagemFalhaComunicacao->toPlainText();
        painelVisivel = w->pnlStatusComunicacaoManager->isVisible();
        atualiza = w->btnAtualizaStatus->isEnabled();
        w->resize(1362, 764);
        korva::test::keepShot(w, QStringLiteral("edoc-cte-certificado.png"));
    });
    EXPECT_EQ(painel.trimmed(), QString::fromUtf8("Atenção! CERTIFICADO VENCIDO EM 10/01/2026 08:00:00"));
    EXPECT_TRUE(painelVisivel);
    EXPECT_FALSE(atualiza);
    EXPECT_EQ(situacao(1), "D");
    EXPECT_EQ(dialogos->pending(), 0);
}

// Marking a CT-e issued by hand ("CT") last leaves only printing and preview.
TEST_F(EdocServidorCTe, AManualCTeMarkedLastLeavesOnlyPrintingAndPreview)
{
    test::cteBase(*banco.connection, 4, chave(104), 104);
    listaCTe(4);
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT' WHERE ID_CTE = 4"));
    struct Estado
    {
        bool envia, resolve, imprime, preview;
    };
    Estado automatico{}, manual{};
    abreCTe([&](TF_eDoc *w) {
        dataset::Query *q = w->Q_Cte;
        const auto marca = [q](int id) {
            ASSERT_TRUE(q->Locate(QStringLiteral("ID_CTE"), QVariant(id)));
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(1);
            q->Post();
        };
        const auto estado = [w] {
            return Estado{w->btnEnvia->isEnabled(), w->btnResolve->isEnabled(), w->btnImprime->isEnabled(), w->btnPreview->isEnabled()};
        };
        // The marks the list came with taken off first.
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(0);
            q->Post();
        }
        marca(1);
        automatico = estado();
        marca(4);
        manual = estado();
    });
    EXPECT_TRUE(automatico.envia);
    EXPECT_TRUE(automatico.resolve);
    EXPECT_FALSE(manual.envia);
    EXPECT_FALSE(manual.resolve);
    EXPECT_TRUE(manual.imprime);
    EXPECT_TRUE(manual.preview);
}

} // namespace edoc_servidor_cte_test

namespace edoc_servidor_cte_test {

// "Averbar Seguro" on the CT-e tab: refused without control of the server; otherwise the run starts its log
// and, for a CT-e whose insurer does not use the endorsement service, writes nothing more; the list is read
// again with the clerk's selection marked (the pending cancelled CT-e go through a key list of their own).
TEST_F(EdocServidorCTe, TheEndorsementButtonOfTheCTeTab)
{
    db::Connection &c = *banco.connection;
    // Authorised CT-e: the list marks none of them when it is read.
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A'"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE) VALUES (2, 'Seguradora Papel', 0)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO) VALUES (1, 1, 2, 4)"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! \"Não poder ser efetuada a Averbação do Documento Fiscal\"! Processo sem Controle."));
    bool visivel = false;
    QString log;
    int marcados = -1;
    abreCTe([&](TF_eDoc *w) {
        visivel = w->btnAverbarSeguroManual->isVisible();
        w->FSemControle = true;
        w->RichProgresso->setPlainText(QStringLiteral("antes"));
        w->btnAverbarSeguroManual->click();
        EXPECT_EQ(w->RichProgresso->toPlainText(), QStringLiteral("antes"));
        w->FSemControle = false;
        dataset::Query *q = w->Q_Cte;
        q->First();
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(1);
        q->Post();
        w->btnAverbarSeguroManual->click();
        log = w->RichProgresso->toPlainText().trimmed();
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("edoc-cte-averbar.png"));
        marcados = 0;
        for (q->First(); !q->Eof(); q->Next())
            marcados += q->FieldByName(QStringLiteral("SEL")).AsInteger();
    });
    EXPECT_TRUE(visivel);
    EXPECT_EQ(log, QString::fromUtf8("Iniciando processo de Averbação Seguro CTe..."));
    EXPECT_EQ(marcados, 1);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_servidor_cte_test

namespace edoc_servidor_cte_test {

// "Desfazer Manifestação" on the CT-e tab: No keeps everything; Yes takes the marked CT-e out of their trip
// (the package's stand-in removes them) and leaves the unmarked one.
TEST_F(EdocServidorCTe, TheUndoOfTheMarkedCTeBilling)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, CTE_PERMITIR_FATURAR) VALUES (1, 'ANA', :U, 1)"),
              {{QStringLiteral("U"), c.scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
    for (int id = 1; id <= 3; ++id)
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (:ID, 5, :ID)"),
                  {{QStringLiteral("ID"), id}});
    dialogos->answer(core::mrNo, QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Processamento Concluído!"));
    bool visivel = false;
    QStringList depoisDoNao;
    abreCTe([&](TF_eDoc *w) {
        visivel = w->btnDesfazerFaturamentoCTe->isVisible();
        // The shipping list's billing undo and the manifest's driver are not the CT-e's.
        EXPECT_FALSE(w->btnDesfazer->isVisible());
        EXPECT_FALSE(w->btnInserirCondutor->isVisible());
        dataset::Query *q = w->Q_Cte;
        // The marks the list came with taken off first.
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(0);
            q->Post();
        }
        for (int id : {1, 3}) {
            ASSERT_TRUE(q->Locate(QStringLiteral("ID_CTE"), QVariant(id)));
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(1);
            q->Post();
        }
        w->resize(1362, 764);
        EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
        // KORVA_WINDOW_SHOTS=<folder> keeps a picture of the tab with its buttons, to look at.
        if (const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS"); !pasta.isEmpty())
            w->grab().save(pasta + QStringLiteral("/edoc-cte-desfazer-manifestacao.png"));
        w->btnDesfazerFaturamentoCTe->click();
        for (int id = 1; id <= 3; ++id)
            depoisDoNao << situacao(id);
        w->btnDesfazerFaturamentoCTe->click();
    });
    EXPECT_TRUE(visivel);
    EXPECT_EQ(depoisDoNao, (QStringList{"D", "D", "D"}));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE IN (1, 3)")).toInt(), 0);
    EXPECT_EQ(situacao(2), "D");
    EXPECT_EQ(dialogos->pending(), 0);
}

// The freight letter through the console: the first print is the letter, recorded once; the clerk has no
// second-copy right, so the next print is the copy marked "Sem Valor", without a new record and without a question.
TEST_F(EdocServidorCTe, TheFreightLetterAndItsCopyWithoutTheRight)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', SUBCONTRATADO_ID_ENTIDADE = 20 WHERE ID_CTE = 1"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, TOTAL_SUBCONTRATACAO) VALUES (7, 1, 900)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM) VALUES (5)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (1, 5, 1)"));
    std::vector<std::pair<QStringList, bool>> saidas;
    int perguntas = 0;
    abreCTe([&](TF_eDoc *w) {
        w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &f, bool imprimir) { saidas.emplace_back(f.textos(0), imprimir); };
        w->perguntaReimpressaoCartaFrete = [&](const QString &) {
            ++perguntas;
            return edoc_manager::RespostaReimpressaoCartaFrete::Definitiva;
        };
        dataset::Query *q = w->Q_Cte;
        // The marks the list came with taken off first.
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(0);
            q->Post();
        }
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_CTE"), QVariant(1)));
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(1);
        q->Post();
        w->imprimeCartaFrete(true);
        w->imprimeCartaFrete(true);
        EXPECT_TRUE(w->btnImprime->isEnabled());
    });
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_TRUE(saidas[0].second);
    EXPECT_EQ(saidas[0].first.count(QStringLiteral("Sem Valor")), 0);
    EXPECT_EQ(saidas[1].first.count(QStringLiteral("Sem Valor")), 3);
    EXPECT_EQ(perguntas, 0);
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CARTA_FRETE_EMISSAO WHERE ID_CTE_CARTA_FRETE = 7")).toInt(), 1);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_servidor_cte_test

namespace edoc_servidor_cte_test {

// After a send the CT-e's cargo insurance is endorsed at the insurer (its service stand-in) without the
// clerk asking: CT-e 101, authorised, has its line endorsed; 102, kept out of the batch, is not endorsed.
TEST_F(EdocServidorCTe, TheSendEndorsesTheInsuranceOfTheAuthorisedCTe)
{
    db::Connection &c = *banco.connection;
    const SeguradoraDeTeste seguradora(c);
    for (int id : {1, 2})
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO) VALUES (:ID, :ID, 1, 4)"),
                  {{QStringLiteral("ID"), id}});
    QString log;
    abreCTe([&](TF_eDoc *w) {
        marcaTodos(w);
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacao(1), "A") << log.toStdString();
    const db::ResultSet r = c.query(QStringLiteral("SELECT ID_CTE, SITUACAO_AVERBACAO, NUMERO_AVERBACAO FROM KORVA_FIS.CTE_SEGURO ORDER BY ID_CTE"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("A")) << log.toStdString();
    EXPECT_FALSE(r.value(0, 2).toString().isEmpty());
    EXPECT_TRUE(r.value(1, 1).isNull() || r.value(1, 1).toString() != QLatin1String("A"));
    EXPECT_FALSE(seguradora.servico.averbacoes().isEmpty());
}

} // namespace edoc_servidor_cte_test

namespace edoc_servidor_cte_test {

// "Documentos" on the CT-e tab with the freight letter ticked in the transport documents: after the window the
// letter of CT-e 1 (letter 7, 900,00) becomes an entry invoice. A preview first (nothing recorded, so the letter
// comes back as new), then a print (the issue recorded), then a second print of the issued letter: one entry
// invoice in all.
TEST_F(EdocServidorCTe, TheDocumentsActionTurnsTheFreightLetterIntoOneEntryInvoice)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', SUBCONTRATADO_ID_ENTIDADE = 20 WHERE ID_CTE = 1"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, TOTAL_SUBCONTRATACAO) VALUES (7, 1, 900)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM) VALUES (5)"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE) VALUES (1, 5, 1)"));
    std::vector<bool> saidas;
    QList<int> notasAposCada;
    abreCTe([&](TF_eDoc *w) {
        w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &, bool imprimir) { saidas.push_back(imprimir); };
        dataset::Query *q = w->Q_Cte;
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger() == 1 ? 1 : 0);
            q->Post();
        }
        for (const bool imprimir : {false, true, true}) {
            dialogos->answer(core::mrOk, QString::fromUtf8("Processo Concluído!"));
            test::quandoAbrirSoCartaFrete(imprimir);
            w->btnDocumentos->click();
            notasAposCada << test::notasEntradaCartaFrete7(c);
        }
    });
    test::esperaUmaNotaEntradaCartaFrete7(c, saidas, notasAposCada);
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_servidor_cte_test
