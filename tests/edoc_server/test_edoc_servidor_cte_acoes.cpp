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

} // namespace edoc_servidor_cte_test
