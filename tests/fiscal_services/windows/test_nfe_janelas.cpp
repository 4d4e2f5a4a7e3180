#include "fiscal_services/windows/U_NFe.h"
#include "fiscal_services/windows/U_NFe_Msg.h"
#include "platform/reports/Report.h"
#include "tests/fiscal_services/NotasTextoNFe.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace korva::fiscal_services {
namespace {

const QDateTime kMomentoJanela(QDate(2026, 12, 14), QTime(9, 30, 15));

void retratoNFe(QWidget &w, const QString &nome)
{
    w.resize(std::min(w.width(), 1366), std::min(w.height(), 768));
    w.grab().save(reporttest::artifactsDir() + QStringLiteral("/") + nome + QStringLiteral("-") + QString::fromLatin1(test::testBackendName()) +
                  QStringLiteral(".png"));
}

class NFeJanelas : public test::NotasTextoNFe
{
protected:
    void SetUp() override
    {
        NotasTextoNFe::SetUp();
        conn().session().setServerClockOverride(kMomentoJanela);
        registraGeradorNFe();
    }
    void TearDown() override
    {
        entry_invoice::SetFabricaGeradorNFe({});
        NotasTextoNFe::TearDown();
    }
    // The entry-invoice print button's call: the generator through the factory, shown, for one or more invoices.
    void imprime(std::initializer_list<int> seqs, const std::function<void(TF_NFe &)> &prepara = {})
    {
        std::array<int, 200> nronf{};
        int n = 0;
        for (int s : seqs)
            nronf[std::size_t(n++)] = s;
        QWidget dono;
        std::unique_ptr<entry_invoice::GeradorNFe> g = entry_invoice::CriaGeradorNFe(&dono);
        auto *janela = dynamic_cast<TF_NFe *>(g.get());
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(F_NFe, janela);
        if (prepara)
            prepara(*janela);
        g->Show();
        g->gerarNFe(nronf, n, QStringLiteral("ES"), -1, 1);
        EXPECT_FALSE(janela->isVisible()) << "the window closes at the end";
        g.reset();
        EXPECT_EQ(F_NFe, nullptr);
    }
    int chave2() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 2")).toInt(); }
};

// The clerk prints three invoices: the file is written and announced, the invoice that could not be
// generated is listed in the "Atenção" window (with its hint), and key list 2 is emptied at the end.
TEST_F(NFeJanelas, PrintWritesTheFileAndListsTheInvoiceLeftOut)
{
    const QString nome = QStringLiteral("NFe_5120-5122_%1_14122026093015.txt").arg(conn().user().remove(QLatin1Char(':')));
    dialogs->answer(core::mrOk, QStringLiteral("Arquivo ") + nome + QStringLiteral(" gerado com sucesso!\rSalvo em: ") + pasta.path());
    int vistos = 0;
    QStringList linhas;
    QString rotulos;
    int alturaFechada = 0, alturaAberta = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *msg = qobject_cast<TF_NFe_Msg *>(w);
            ASSERT_NE(msg, nullptr);
            EXPECT_EQ(msg->windowTitle(), QStringLiteral("Atenção"));
            EXPECT_EQ(msg->Label1->text(), QStringLiteral("Não foi gerado arquivo NF-e para a(s) nota(s) abaixo:"));
            for (int r = 0; r < msg->StringGrid1->rowCount(); ++r)
                linhas << msg->StringGrid1->item(r, 0)->text() + QLatin1Char('|') + msg->StringGrid1->item(r, 1)->text() + QLatin1Char('|') +
                              msg->StringGrid1->item(r, 2)->text();
            EXPECT_GE(msg->StringGrid1->columnWidth(2), 326);
            for (int c = 0; c < 3; ++c)
                EXPECT_GT(msg->StringGrid1->columnWidth(c), msg->StringGrid1->fontMetrics().horizontalAdvance(msg->StringGrid1->item(0, c)->text()))
                    << "column " << c << " is not cut";
            EXPECT_FALSE(msg->Panel_Dica->isVisible());
            alturaFechada = msg->height();
            retratoNFe(*msg, QStringLiteral("nfe-nao-geradas"));
            if (F_NFe) {
                rotulos = F_NFe->lblBuscandoNFs->text() + QLatin1Char('/') + F_NFe->lblGravandoNFe->text();
                EXPECT_EQ(F_NFe->GaugeProgressao->value(), 2);
                EXPECT_TRUE(F_NFe->lblGravandoNFe->isVisible());
                EXPECT_FALSE(F_NFe->lblGravandoNFe->font().bold()) << "the writing is over";
                EXPECT_FALSE(F_NFe->lblBuscandoNFs->font().bold());
                retratoNFe(*F_NFe, QStringLiteral("nfe-gerador"));
            }
            msg->BitBtn_Dica->click();
            EXPECT_TRUE(msg->Panel_Dica->isVisible());
            EXPECT_EQ(msg->BitBtn_Dica->text(), QStringLiteral("Dica <<"));
            EXPECT_TRUE(msg->Memo_Dica->toPlainText().contains(QStringLiteral("- No cadastro de CEP verifique se o campo Cidade está preenchido;")));
            alturaAberta = msg->height();
            retratoNFe(*msg, QStringLiteral("nfe-nao-geradas-dica"));
            msg->BitBtn_Ok->click();
        },
        &vistos);
    imprime({3001, 3002, 3003});
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(linhas, QStringList{QStringLiteral("Nota: 000005121|Série: 002|Destinatário: 7003 - COOPERATIVA SEM CEP")});
    EXPECT_EQ(rotulos, QStringLiteral("Buscando dados das Notas Fiscais/Gravando arquivo NFe"));
    EXPECT_EQ(alturaFechada, 233);
    EXPECT_EQ(alturaAberta, 370);
    EXPECT_EQ(arquivos(), QStringList{nome});
    EXPECT_EQ(conteudo(nome), esperado(QStringLiteral("nfe_texto_ES.txt")));
    EXPECT_EQ(chave2(), 0);
    EXPECT_EQ(dialogs->pending(), 0);
}

// With the conference report switched on, the report of the generated invoices is shown: read back from its
// PDF it carries each invoice's number, parties, totals in Brazilian notation and items.
TEST_F(NFeJanelas, ConferenceReportReadBack)
{
    if (!reporttest::havePdfToText())
        GTEST_SKIP() << "pdftotext (poppler-utils) não instalado";
    parametro("IMPRIME_DANFE_CONFERENCIA", 1);
    exec("INSERT INTO KORVA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_EMPRESA, CODIGO_FORNECEDOR, SEQUENCIAL_NOTA_ENTRADA, NUMERO_TITULO, "
         "DATA_VENCIMENTO, VALOR_TITULO) VALUES (1, 1, 501, 3001, '5120/1', '2027-01-10', 1275.50)");
    dialogs->answer(core::mrOk);
    QStringList paginas;
    imprime({3001, 3002}, [&](TF_NFe &j) {
        j.mostraRelatorio = [&](reports::Report &r) {
            const QString arquivo = reporttest::artifactsDir() + QStringLiteral("/nfe-conferencia-%1.pdf").arg(QString::fromLatin1(test::testBackendName()));
            ASSERT_TRUE(r.ExportToPdf(arquivo));
            paginas = reporttest::pdfPages(arquivo);
            reporttest::renderFirstPage(arquivo, QStringLiteral("nfe-conferencia-%1").arg(QString::fromLatin1(test::testBackendName())));
        };
    });
    ASSERT_FALSE(paginas.isEmpty());
    const QString texto = paginas.join(QLatin1Char('\n'));
    for (const char *t : {"DANFE - CONFERÊNCIA", "FRIGORÍFICO VALE VERDE LTDA", "000005120", "000005122", "AGROPECUÁRIA MÜLLER & FILHOS LTDA",
                          "JOSÉ DA SILVA", "10/12/2026", "11/12/2026", "1.275,50", "1.250,00", "45,90", "ÓLEO LUBRIFICANTE", "Luva térmica – tam. G",
                          "25,5000", "TRANSPORTES RÁPIDO OESTE LTDA", "5120/1 - 10/01/2027 - 1.275,50", "Entrega na doca 3"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("000005121")));
}

// The issuer that reads the documents from the database (kind 1): no file and no list; the report is shown
// and, when the clerk says Yes, the issuer's page opens.
TEST_F(NFeJanelas, IssuerPageOpensAfterTheReport)
{
    parametro("TIPO_EMISSOR", 1);
    parametro("IMPRIME_DANFE_CONFERENCIA", 1);
    const struct
    {
        int resposta;
        QStringList abertos;
    } casos[] = {{core::mrYes, {QStringLiteral("http://10.0.0.7:8085/korva-nfe/")}}, {core::mrNo, {}}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.resposta);
        dialogs->answer(caso.resposta, QStringLiteral("NF-e(s) gerada(s) com sucesso!\rDeseja transmití-la(s)?"));
        QStringList abertos;
        int relatorios = 0;
        imprime({3001, 3003}, [&](TF_NFe &j) {
            j.mostraRelatorio = [&](reports::Report &) { ++relatorios; };
            j.abreEndereco = [&](const QUrl &u) { abertos << u.toString(); };
        });
        EXPECT_EQ(relatorios, 1);
        EXPECT_EQ(abertos, caso.abertos);
        EXPECT_TRUE(arquivos().isEmpty());
        EXPECT_EQ(dialogs->pending(), 0);
    }
    // nothing found: the report is empty and nobody is asked
    int relatorios = 0;
    imprime({3003}, [&](TF_NFe &j) { j.mostraRelatorio = [&](reports::Report &) { ++relatorios; }; });
    EXPECT_EQ(relatorios, 1);
    EXPECT_EQ(dialogs->pending(), 0);
}

} // namespace
} // namespace korva::fiscal_services
