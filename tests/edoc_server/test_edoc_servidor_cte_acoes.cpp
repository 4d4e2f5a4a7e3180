// The CT-e tab's actions on the selection through the window, against the document-manager stand-in: the
// cancellation of an authorised CT-e (and one the authority refuses), and the preview merging the server's
// DACTE with the conference of a CT-e in typing.
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "platform/reports/Report.h"
#include "tests/edoc_server/EdocServidorCTeFixture.h"

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

namespace edoc_servidor_cte_test {

namespace {

void marcaCTeAcoes(TF_eDoc *w, const QList<int> &ids)
{
    dataset::Query *q = w->Q_Cte;
    for (q->First(); !q->Eof(); q->Next()) {
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(ids.contains(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger()) ? 1 : 0);
        q->Post();
    }
    q->First();
}

} // namespace

// "Cancela" on the CT-e tab: the authorised CT-e 101 is cancelled at the server and recorded C with the
// database's cancellation once; 103, whose event the authority refuses, stays authorised with nothing recorded.
TEST_F(EdocServidorCTe, CancelaOnTheCTeTabRecordsOnlyWhatTheServerCancelled)
{
    db::Connection &c = *banco.connection;
    for (int id : {1, 3}) {
        c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = %1").arg(id));
        standin.adicionaDocumento(chave(100 + id));
    }
    standin.programaCaminho(QStringLiteral("cte/cancela"), standins::DesfechoGerenciador::rejeita(QStringLiteral("220"), QStringLiteral("Rejeicao: Prazo vencido")),
                            1);
    const auto cancelamentos = [&c](int id) {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO_ERP WHERE ID_CTE = %1 AND SITUACAO = 'C'").arg(id)).toInt();
    };
    const struct
    {
        int id;
        const char *situacao;
        int registros;
        const char *servidor;
    } casos[] = {{3, "A", 0, "AUTORIZADA"}, {1, "C", 1, "CANCELADA"}}; // the first request is refused
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.id);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"));
        QString log;
        bool botoes = false;
        abreCTe([&](TF_eDoc *w) {
            marcaCTeAcoes(w, {caso.id});
            test::quandoAbrir<fiscal_services::TF_eDocCancelamento>([](fiscal_services::TF_eDocCancelamento *d) {
                d->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Frete contratado em duplicidade pelo tomador"));
                d->B_Sair->click();
            });
            w->btnCancela->click();
            log = w->RichProgresso->toPlainText();
            botoes = w->btnCancela->isEnabled();
        });
        EXPECT_EQ(situacao(caso.id), QLatin1String(caso.situacao)) << log.toStdString();
        EXPECT_EQ(cancelamentos(caso.id), caso.registros);
        EXPECT_EQ(standin.documento(chave(100 + caso.id))->situacao, QLatin1String(caso.servidor));
        EXPECT_TRUE(botoes);
        EXPECT_EQ(dialogos->pending(), 0);
    }
    EXPECT_EQ(situacao(2), QStringLiteral("D")) << "the CT-e not selected";
}

// "Preview" of an authorised CT-e and one in typing: the server's DACTE of 101 downloaded and opened as
// "Dactes" + date and time, the one in typing shown as the DACTE conference (one page).
TEST_F(EdocServidorCTe, PreviewOpensTheServersDacteAndTheConferenceOfTheOneInTyping)
{
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"));
    standin.adicionaDocumento(chave(101));
    QStringList abertos;
    QByteArray pdf;
    int relatorios = 0, paginas = 0;
    QString log;
    abreCTe([&](TF_eDoc *w) {
        w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
            EXPECT_FALSE(imprimir);
            abertos << QFileInfo(arquivo).fileName();
            QFile f(arquivo);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            pdf = f.readAll();
            return true;
        };
        w->mostraRelatorio = [&](reports::Report &r) {
            ++relatorios;
            paginas = r.PageCount();
        };
        marcaCTeAcoes(w, {1, 3});
        w->btnPreview->click();
        log = w->RichProgresso->toPlainText();
    });
    ASSERT_EQ(abertos.size(), 1) << log.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Dactes\\d{14}\\.pdf$")).match(abertos.first()).hasMatch()) << abertos.first().toStdString();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(paginas, 1);
    int pedidos = 0;
    for (const auto &r : standin.requisicoes())
        pedidos += r.path.contains("cte/imprime") ? 1 : 0;
    EXPECT_EQ(pedidos, 1) << "the CT-e in typing is not asked of the server";
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Cancela" on the CT-e tab stops before anything reaches the server: with nothing ticked (the button is off),
// with a CT-e in typing among the ticked (the check names it and no question follows), with the question answered
// No, and with the cancellation dialog left by "Sair". The authorised CT-e stays authorised here and at the
// server, and the buttons come back enabled.
TEST_F(EdocServidorCTe, CancelaStopsBeforeTheServerWhenRefusedOrNotConfirmed)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 1"));
    standin.adicionaDocumento(chave(101));
    const QString pergunta = QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?");
    const struct
    {
        const char *caso;
        QList<int> marcados;
        std::function<void()> respostas;
        bool dialogo; // the cancellation dialog shown (and left by "Sair")
    } casos[] = {
        // The button is off while nothing is ticked: a click does nothing.
        {"nothing ticked", {}, [] {}, false},
        {"one in typing",
         {1, 2},
         [&] {
             dialogos->answer(core::mrOk, QString::fromUtf8("Não é permitido o cancelamento da(s) CTe(s) 102 pois somente é permitido o cancelamento "
                                                            "de CTe Autorizadas! "));
         },
         false},
        {"question answered No", {1}, [&] { dialogos->answer(core::mrNo, pergunta); }, false},
        {"dialog left by Sair", {1}, [&] { dialogos->answer(core::mrYes, pergunta); }, true},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        k.respostas();
        bool botoes = false, mostrado = false;
        QString log;
        abreCTe([&](TF_eDoc *w) {
            marcaCTeAcoes(w, k.marcados);
            if (k.dialogo)
                test::quandoAbrir<fiscal_services::TF_eDocCancelamento>([&](fiscal_services::TF_eDocCancelamento *d) {
                    mostrado = true;
                    d->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Frete contratado em duplicidade pelo tomador"));
                    d->SpeedButton3->click();
                });
            w->btnCancela->click();
            log = w->RichProgresso->toPlainText();
            botoes = w->btnCancela->isEnabled();
        });
        EXPECT_EQ(mostrado, k.dialogo);
        EXPECT_EQ(dialogos->pending(), 0);
        EXPECT_EQ(situacao(1), QStringLiteral("A")) << log.toStdString();
        EXPECT_EQ(situacao(2), QStringLiteral("D"));
        EXPECT_EQ(standin.documento(chave(101))->situacao, QStringLiteral("AUTORIZADA"));
        EXPECT_EQ(botoes, !k.marcados.isEmpty());
        int cancelamentos = 0;
        for (const auto &r : standin.requisicoes())
            cancelamentos += r.path.contains("cte/cancela") ? 1 : 0;
        EXPECT_EQ(cancelamentos, 0);
        EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_CANCELAMENTO_ERP")).toInt(), 0);
    }
}

// "Preview" is off while nothing is ticked and opens nothing; a CT-e registered in FS-DA (still in P) has its DACTE
// from the server like an authorised one; two CT-e in typing, one of a category typed by hand, give the two
// conferences: of the CT-e issued by the system first, then of the one typed by hand.
TEST_F(EdocServidorCTe, PreviewOfNothingOfAnFsdaCTeAndOfTheTwoConferences)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', FORMA_EMISSAO = 5 WHERE ID_CTE = 1"));
    standin.adicionaDocumento(chave(101));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DOCUMENTO_MANUAL) VALUES (8, 1)"));
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_CATEGORIA_CTE = 8 WHERE ID_CTE = 3"));
    const struct
    {
        const char *caso;
        QList<int> marcados;
        int pdfs;
        int conferencias;
    } casos[] = {
        {"nothing ticked", {}, 0, 0},
        {"FS-DA and the two conferences", {1, 2, 3}, 1, 2},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        QStringList abertos;
        bool botao = false;
        QList<int> paginas;
        QString log;
        const auto antes = standin.requisicoes().size();
        abreCTe([&](TF_eDoc *w) {
            w->saidaArquivo = [&](const QString &arquivo, bool imprimir) {
                EXPECT_FALSE(imprimir);
                abertos << QFileInfo(arquivo).fileName();
                return true;
            };
            w->mostraRelatorio = [&](reports::Report &r) { paginas << r.PageCount(); };
            marcaCTeAcoes(w, k.marcados);
            botao = w->btnPreview->isEnabled();
            w->btnPreview->click();
            log = w->RichProgresso->toPlainText();
        });
        EXPECT_EQ(botao, !k.marcados.isEmpty()) << "off while nothing is ticked";
        EXPECT_EQ(int(abertos.size()), k.pdfs) << log.toStdString();
        EXPECT_EQ(int(paginas.size()), k.conferencias) << log.toStdString();
        int impressoes = 0;
        for (const auto &r : standin.requisicoes().mid(antes))
            impressoes += r.path.contains("cte/imprime") ? 1 : 0;
        EXPECT_EQ(impressoes, k.pdfs);
    }
}

// The CT-e entry point lists the CT-e its caller put in key list 15 (not every CT-e of the company), by
// number, with those still to send marked: in typing or pending, of a category not typed by hand; its money
// columns with two decimals and the thousands' separator.
TEST_F(EdocServidorCTe, TheListHoldsTheCTeOfKeyList15WithThoseToSendMarked)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES (9, 'MANUAL', 1)"));
    test::cteBase(c, 4, chave(104), 104); // the company's, not in the list
    test::cteBase(c, 5, chave(99), 99);
    listaCTe(5);
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_CATEGORIA_CTE = 9 WHERE ID_CTE = 5"));
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 2"));
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A' WHERE ID_CTE = 3"));
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET VALOR_PRESTACAO_SERVICO_TOTAL = 1530.25, VALOR_TOTAL_CARGA = 85000 WHERE ID_CTE = 1"));
    QStringList linhas;
    QString prestacao, prestacaoCurta, carga;
    abreCTe([&](TF_eDoc *w) {
        dataset::Query *q = w->Q_Cte;
        for (q->First(); !q->Eof(); q->Next())
            linhas << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString() + QLatin1Char('=') + q->FieldByName(QStringLiteral("SEL")).AsString();
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_CTE"), QVariant(1)));
        prestacao = q->FieldByName(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL")).DisplayText();
        prestacaoCurta = q->FieldByName(QStringLiteral("VALOR_PREST_SERVICO_TOTAL")).DisplayText();
        carga = q->FieldByName(QStringLiteral("VALOR_TOTAL_CARGA")).DisplayText();
    });
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("99=0"), QStringLiteral("101=1"), QStringLiteral("102=1"), QStringLiteral("103=0")}));
    EXPECT_EQ(prestacao, QStringLiteral("1.530,25"));
    EXPECT_EQ(prestacaoCurta, QStringLiteral("1.530,25"));
    EXPECT_EQ(carga, QStringLiteral("85.000,00"));
}

// "Cancela" on the CT-e tab runs the cargo-insurance run however the cancellation dialog ended, and an error of
// the loop leaves the CT-e ticked again. Each case cancels its own authorised CT-e, whose insurance line waits at
// an insurer that takes endorsements; the run's answer for the CT-e reaches the log in each case:
// - the dialog left: nothing is cancelled, and the CT-e, still authorised, is endorsed;
// - the dialog confirmed and the server cancels: the CT-e is C and its cancellation goes to the insurer (whose
//   stand-in refuses the document manager stand-in's short cancellation document: only the attempt is checked);
// - the dialog confirmed and the server answers an exception: the CT-e stays in processing for the resolve to
//   settle and is endorsed, the log ends with the exception's text after an empty line, and the CT-e is ticked
//   again in the reopened list.
TEST_F(EdocServidorCTe, CancelaRunsTheInsuranceAfterTheDialogHoweverItEnded)
{
    db::Connection &c = *banco.connection;
    const SeguradoraDeTeste seguradora(c);
    for (int id : {1, 2, 3}) {
        // The authorised CT-e's stored document, as much of it as the insurer reads.
        c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', ARQUIVO_CTE = :XML WHERE ID_CTE = %1").arg(id),
                  {{QStringLiteral("XML"), QStringLiteral("<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe><infCte Id=\"CTe%1\" "
                                                          "versao=\"4.00\"/></CTe></cteProc>")
                                               .arg(chave(100 + id))}});
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO) VALUES (:ID, :ID, 1, 4)"),
                  {{QStringLiteral("ID"), id}});
        standin.adicionaDocumento(chave(100 + id));
    }
    const QString pergunta = QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?");
    const QString erroCancelamento =
        QString::fromUtf8("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em vermelho no campo \"Progresso\" !");
    const QString excecao = QStringLiteral("Certificado digital nao encontrado no repositorio");
    const struct
    {
        const char *caso;
        int id;
        bool confirma;       // the dialog left by its confirming button
        bool falhaServidor;  // the server answers the cancellation with an exception
        const char *situacao;
        int averbacoes; // endorsements of the CT-e the insurer took
    } casos[] = {
        {"dialog left", 1, false, false, "A", 1},
        {"cancelled", 2, true, false, "C", 0},
        {"server exception", 3, true, true, "P", 1},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.caso);
        dialogos->answer(core::mrYes, pergunta);
        if (k.falhaServidor) {
            standin.programaCaminho(QStringLiteral("cte/cancela"), standins::DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), excecao), 1);
            dialogos->answer(core::mrOk, erroCancelamento);
        }
        QString log;
        QList<int> marcados;
        abreCTe([&](TF_eDoc *w) {
            marcaCTeAcoes(w, {k.id});
            test::quandoAbrir<fiscal_services::TF_eDocCancelamento>([&](fiscal_services::TF_eDocCancelamento *d) {
                d->MemoJustificativaCancelamento->setPlainText(QStringLiteral("Frete contratado em duplicidade pelo tomador"));
                if (k.confirma)
                    d->B_Sair->click();
                else
                    d->SpeedButton3->click();
            });
            w->btnCancela->click();
            log = w->RichProgresso->toPlainText();
            dataset::Query *q = w->Q_Cte;
            for (q->First(); !q->Eof(); q->Next()) {
                if (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1)
                    marcados << q->FieldByName(QStringLiteral("ID_CTE")).AsInteger();
            }
        });
        EXPECT_EQ(situacao(k.id), QLatin1String(k.situacao)) << log.toStdString();
        int averbacoes = 0;
        for (const standins::AverbacaoRecebida &a : seguradora.servico.averbacoes())
            averbacoes += a.chave == chave(100 + k.id) && !a.cancelamento ? 1 : 0;
        EXPECT_EQ(averbacoes, k.averbacoes) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8("Averbação Seguro. CTe %1").arg(100 + k.id))) << log.toStdString();
        EXPECT_EQ(marcados, QList<int>{k.id});
        if (k.falhaServidor) {
            EXPECT_TRUE(log.contains(QString::fromUtf8("\n\nO Manager eDoc recusou a operação"))) << log.toStdString();
            EXPECT_TRUE(log.endsWith(excecao)) << log.toStdString();
        }
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

} // namespace edoc_servidor_cte_test
