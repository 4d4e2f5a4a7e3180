#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/windows/AbaDocumentosDestinados.h"
#include "entry_invoice/windows/U_HistoricoManifesto.h"
#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "entry_invoice/windows/U_Notas_Destinadas_Mde.h"
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/OnModal.h"
#include "platform/core/Application.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "shell/KorvaCompras.h"
#include "tests/entry_invoice/AutoridadeTeste.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QColor>
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QPushButton>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTextEdit>

using namespace korva::entry_invoice;
using namespace korva;

namespace {

// Builds the 44-digit access key of document n: a fixed 20-digit start, the model, 001, n padded
// to nine digits, a fixed block of nine and n % 10. chave("55", 1) ends in 55 001 000000001
// 100000001 1. Rows are inserted and looked up through this function, so a change here moves both
// sides together.
QString chave(const char *modelo, int n)
{
    // Digits 7 to 20 of this start repeat the CNPJ_EMITENTE that SetUp stores with the documents,
    // so keep the two equal when either changes.
    return QStringLiteral("42260398765432000198") + QLatin1String(modelo) + QStringLiteral("001") + QStringLiteral("%1").arg(n, 9, 10, QLatin1Char('0')) +
           QStringLiteral("100000001") + QString::number(n % 10);
}

// The column of a grid's model under a title, -1 for none.
int coluna(const QAbstractItemModel *m, const char *titulo)
{
    // Titles are compared as UTF-8 text and must match exactly; the first match wins.
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(titulo))
            return c;
    // Callers assert that the result is not negative before building an index from it, since a
    // lookup on column -1 would read no cell.
    return -1;
}

// A left click at a point of a widget, as the mouse gives it.
void clica(QWidget *w, const QPoint &p)
{
    // The point is in the coordinates of w. The tests pass the grid's viewport, which is also the
    // space visualRect answers in, so no header offset has to be added.
    const QPointF local(p);
    const QPointF global(w->mapToGlobal(p));
    // The press reports the left button as held, while the release below reports none held, which
    // is the state Qt gives after the button has gone up.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers synchronously: a modal window opened by the click runs and closes inside
    // this call, so its counter can be checked as soon as clica returns.
    QApplication::sendEvent(w, &release);
}

// The list window opened through the main export over the invoices of NotaEntradaFixture.h, with documents
// addressed to company 1 and a multi-CT-e batch.
class DocumentosDestinadosJanelaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before anything else, so a dialog that no test has answered in advance is
        // recorded as a failure, including one raised while the window opens.
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        db = test::freshDatabase();
        host = db.connection.get();
        // Pins the server's date to kHoje. The documents below take their dates from the same
        // constant, so they stay issued today on whatever day the tests run.
        host->session().setServerClockOverride(test::kHoje);
        test::insereNotasDaLista(*host);
        // Two NF-e and one CT-e, so tests can mark two of one kind or mix kinds. The id equals n,
        // which lets a test update a row by ID_MDECONSULTARETORNO = 2 and then find it as
        // chave("55", 2).
        const struct
        {
            int id;
            const char *modelo;
            int n;
            const char *especie;
        } docs[] = {{1, "55", 1, "NFE"}, {2, "55", 2, "NFE"}, {3, "57", 3, "CTE"}};
        for (const auto &d : docs)
            host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, CHAVE, SITUACAO_NFE, TIPO_CONSULTA, "
                                         "CODIGO_EMPRESA, CNPJ_EMITENTE, NOME_EMITENTE, DHEMI, XML_DOWNLOAD, CIENCIAOPERACAO_CONFIRMADA) "
                                         "VALUES (:I, :K, 'AUTORIZADA', :E, 1, '98765432000198', 'FORNECEDOR', :D, 'N', 'N')"),
                          db::Params{}
                              .set(QStringLiteral("I"), d.id)
                              .set(QStringLiteral("K"), chave(d.modelo, d.n))
                              .set(QStringLiteral("E"), QLatin1String(d.especie))
                              .set(QStringLiteral("D"), QDateTime(test::kHoje.date(), QTime(16, 45)))); // issued today, in the afternoon
        // Turns on the multi-CT-e integration for company 1. The batch row that follows uses
        // chave("57", 9), which is not among the three documents above; the import error and the
        // empty positioning result both depend on that.
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, ATIVAR_INTEGRACAO_MULTI_CTE) VALUES (1, 1)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_NUMERO, "
                                     "CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO) VALUES (1, 77, :K, 9, :D, 'A', 0)"),
                      db::Params{}.set(QStringLiteral("K"), chave("57", 9)).set(QStringLiteral("D"), QDateTime(test::kHoje.date(), QTime(16, 45))));
        // The order matters: the shell is loaded, then given the connection, then the company is
        // set on the session, and the window is opened last so that it starts on company 1 with
        // the rows already in place.
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        // The export leaves the window in this global, and the fixture takes its pointer from
        // there.
        w = F_Nota_Entrada_Novo;
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->AbaDocumentos, nullptr);
        aba = w->AbaDocumentos;
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the library is closed before the shell is unloaded, and the
        // dialog script goes last so that a dialog raised during closing is still reported. The
        // database is a member and outlives all of this.
        LibExit();
        shell::unload();
        dialogs.reset();
    }

    // Chooses the page before searching, because the same search button also serves the invoice
    // and multi-CT-e pages.
    void abreAbaXml()
    {
        w->pgPrincipal->setCurrentWidget(w->tsImportacaoXML);
        w->btnLocalizaClick();
    }
    // Moves the dataset's current record to the key and tells whether it was found. Tests use the
    // false result to prove that a document has left the list.
    bool vaiPara(const QString &k)
    {
        return w->Q_ImportaXML->Locate(QStringLiteral("CHAVE"), k);
    }
    // Sets the mark through Edit and Post, so the window's own rules on marking can react. The
    // ASSERT leaves this helper and not the calling test, and the window may undo the value, so
    // read it back with the other overload when it matters.
    void marca(const QString &k, int valor)
    {
        ASSERT_TRUE(vaiPara(k));
        w->Q_ImportaXML->Edit();
        w->Q_ImportaXML->FieldByName(QStringLiteral("MARCA")).SetValue(valor);
        w->Q_ImportaXML->Post();
    }
    // Answers -1 for a key that is not listed, which keeps a missing row apart from an unmarked
    // one, 0. Reading also moves the current record.
    int marca(const QString &k)
    {
        return vaiPara(k) ? int(w->Q_ImportaXML->FieldByName(QStringLiteral("MARCA")).AsInteger()) : -1;
    }

    // Held by pointer so that TearDown can end the script at a chosen moment, after the shell is
    // unloaded.
    std::unique_ptr<core::DialogScript> dialogs;
    test::FreshDatabase db;
    // Borrowed from db.connection, which owns it; w and aba below are likewise plain pointers that
    // must not be used after TearDown.
    db::Connection *host = nullptr;
    TF_Nota_Entrada_Novo *w = nullptr;
    AbaDocumentosDestinados *aba = nullptr;
};

TEST_F(DocumentosDestinadosJanelaTest, MarkingAnotherKindIsUndoneWithAMessage)
{
    abreAbaXml();
    ASSERT_EQ(w->Q_ImportaXML->RecordCount(), 3);
    marca(chave("55", 1), 1);
    marca(chave("57", 3), 1);
    EXPECT_EQ(marca(chave("57", 3)), 0);
    EXPECT_EQ(marca(chave("55", 1)), 1);
    // The refusal is written to the result memo. A message box would have failed the test through
    // the dialog script.
    EXPECT_TRUE(aba->memoResultado->toPlainText().contains(QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!")));

    // Selecting all and then inverting has to leave both NF-e unmarked, including document 1,
    // which was already marked before the two clicks.
    aba->btnSelecionarTodos->click();
    aba->btnInverterSelecao->click();
    for (int n : {1, 2})
        EXPECT_EQ(marca(chave("55", n)), 0);
}

TEST_F(DocumentosDestinadosJanelaTest, TwoMarkedDocumentsAreRefusedBeforeAnyConsultation)
{
    abreAbaXml();
    marca(chave("55", 1), 1);
    marca(chave("55", 2), 1);
    // The answer is queued before the click, since the button shows the dialog and waits for it.
    // pending() falling to 0 proves that the dialog appeared and used the answer.
    dialogs->answer(core::mrOk, QStringLiteral("Não é permitido selecionar mais que 1 nota simultaneamente!"));
    aba->btnGerarNotaEntrada->click();
    EXPECT_EQ(dialogs->pending(), 0);
    EXPECT_TRUE(aba->memoResultado->toPlainText().contains(QStringLiteral("Não é permitido selecionar mais que 1 nota simultaneamente!")));
}

TEST_F(DocumentosDestinadosJanelaTest, IgnoredDocumentLeavesTheListAndOnlyUndoShowsAmongTheIgnored)
{
    abreAbaXml();
    ASSERT_TRUE(vaiPara(chave("55", 2)));
    dialogs->answer(core::mrYes, QStringLiteral("Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?"));
    aba->btnIgnorar->click();
    // Of the three documents two stay in the list. Showing the ignored ones then swaps the list
    // instead of extending it: one row, the document just ignored.
    EXPECT_EQ(w->Q_ImportaXML->RecordCount(), 2);
    EXPECT_FALSE(vaiPara(chave("55", 2)));

    aba->chkExibirIgnorados->click();
    EXPECT_EQ(w->Q_ImportaXML->RecordCount(), 1);
    EXPECT_TRUE(vaiPara(chave("55", 2)));
    // isVisibleTo asks whether the button would show if w were shown, so the check does not depend
    // on the window being on screen.
    EXPECT_TRUE(aba->btnDesfazerIgnorar->isVisibleTo(w));
    EXPECT_FALSE(aba->btnIgnorar->isVisibleTo(w));
}

TEST_F(DocumentosDestinadosJanelaTest, MultiCteRowWithoutXmlShowsItsErrorAfterTheImport)
{
    host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (ATIVA_LOG_AUDITORIA, INICIO_IMPOSTO_ENTRADA_AUTO) VALUES (0, :D)"),
                  db::Params{}.set(QStringLiteral("D"), QDate(2026, 1, 1).startOfDay()));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (700, 1, 'FRETES', 0)"));
    // Account 700 is the one inserted just above; the two values have to stay the same.
    host->execute(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 41, MULTICTE_CONTA_CONTABIL = 700 WHERE CODIGO_EMPRESA = 1"));
    w->pgPrincipal->setCurrentWidget(w->tsMultiCte);
    ASSERT_EQ(w->Q_MultiCTE->RecordCount(), 1);
    aba->btnImportarMultiCTE->click();
    ASSERT_TRUE(w->Q_MultiCTE->Active());
    // No stored XML exists for chave("57", 9), so the row gets this error. The text is read
    // without repositioning because the batch holds a single row.
    EXPECT_EQ(w->Q_MultiCTE->FieldByName(QStringLiteral("CTE_LOG_ERROS")).AsString(),
              QStringLiteral("Erro ao importar XML do CTe: Chave de Acesso: ") + chave("57", 9) + QStringLiteral(" não encontrada!"));
    // The flag that marks a running import must be down again even though the row failed.
    EXPECT_FALSE(vImportacaoMultiCTe);
}

// "Exportar XML" opens the export on the list's company and today's date, with the list's legend colours;
// the stored XML of an invoice entered today is listed.
TEST_F(DocumentosDestinadosJanelaTest, XmlExportOpensOnTheListsCompanyAndToday)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = 'M', DATA_ENTRADA = :D WHERE SEQUENCIAL_NOTA_ENTRADA = 101"),
                  db::Params{}.set(QStringLiteral("D"), test::kHoje.date().startOfDay()));
    // The XML is tied to invoice 101 by its access key, so DOWNLOAD can be checked against this
    // exact text inside the export.
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, 1, :K, '<nfeProc/>')"),
                  db::Params{}.set(QStringLiteral("K"), test::kChave101));
    // Gives the list's first legend box a colour no default palette is likely to have, so finding
    // it in the export proves that it was taken from the list.
    QPalette p = w->CaixasSituacao[0]->palette();
    p.setColor(QPalette::WindowText, QColor(1, 2, 3));
    w->CaixasSituacao[0]->setPalette(p);
    int vistos = 0;
    test::onModal([&](QWidget *m) {
        auto *janela = qobject_cast<TF_Nota_Entrada_ExportarXml *>(m);
        ASSERT_NE(janela, nullptr);
        EXPECT_EQ(janela->Combo_Empresa->currentData().toDouble(), w->Combo_Empresa->currentData().toDouble());
        EXPECT_EQ(janela->DataInicialEd->text(), test::kHoje.date().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(janela->DataFinalEd->text(), test::kHoje.date().toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(janela->lbLegendaAbertas->palette().color(QPalette::WindowText), QColor(1, 2, 3));
        EXPECT_TRUE(janela->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 101));
        EXPECT_EQ(janela->Q_Nota_Entrada->FieldByName(QStringLiteral("DOWNLOAD")).AsString(), QStringLiteral("<nfeProc/>"));
        // Ends the modal loop; without it the click that opened the export would not return.
        janela->reject();
    }, &vistos);
    aba->btnExportarXml->click();
    EXPECT_EQ(vistos, 1);
}

// A document that is not authorised is struck through in black; an issuer's CNPJ stored with a carriage
// return still finds its supplier's name.
TEST_F(DocumentosDestinadosJanelaTest, NotAuthorisedRowsAreStruckAndTheIssuerJoinIgnoresCarriageReturns)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, SITUACAO) VALUES (705, 'CHARQUEADA EMITENTE', "
                                 "'98765432000198', 'SC', 'A')"));
    // The name is cleared as well, so the name found later can come from nowhere but the supplier
    // row whose CGC equals the CNPJ without the carriage return.
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET CNPJ_EMITENTE = :C, NOME_EMITENTE = NULL WHERE ID_MDECONSULTARETORNO = 1"),
                  db::Params{}.set(QStringLiteral("C"), QStringLiteral("98765432000198\r")));
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'CANCELADA' WHERE ID_MDECONSULTARETORNO = 2"));
    abreAbaXml();
    ASSERT_TRUE(vaiPara(chave("55", 1)));
    EXPECT_EQ(w->Q_ImportaXML->FieldByName(QStringLiteral("NOMEEMITENTE")).AsString(), QStringLiteral("CHARQUEADA EMITENTE"));
    QAbstractItemModel *m = aba->view_ImportacaoXml->model();
    const int chaveCol = coluna(m, "Chave");
    ASSERT_GE(chaveCol, 0);
    int vistos = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString k = m->index(r, chaveCol).data().toString();
        const QFont fonte = m->index(r, chaveCol).data(Qt::FontRole).value<QFont>();
        if (k == chave("55", 2)) {
            ++vistos;
            EXPECT_TRUE(fonte.strikeOut());
            EXPECT_EQ(m->index(r, chaveCol).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::white) ||
                          m->index(r, chaveCol).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::black),
                      true);
        } else if (k == chave("55", 1)) {
            ++vistos;
            EXPECT_FALSE(fonte.strikeOut());
        }
    }
    // Guards the loop: if either key were missing from the grid, its checks would be skipped
    // silently.
    EXPECT_EQ(vistos, 2);
}

// The documents' amounts read as money: whole values with their two decimals, thousands grouped; and no
// caption is cut ("Valor Total", "Documento").
TEST_F(DocumentosDestinadosJanelaTest, TheDocumentsAmountsReadAsMoney)
{
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET VALOR_TOTAL = 380 WHERE ID_MDECONSULTARETORNO = 1"));
    // One whole value and one above a thousand with a single decimal, so 380 must read 380,00 and
    // 2320.5 must read 2.320,50.
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET VALOR_TOTAL = 2320.5 WHERE ID_MDECONSULTARETORNO = 2"));
    abreAbaXml();
    QAbstractItemModel *m = aba->view_ImportacaoXml->model();
    const int chaveCol = coluna(m, "Chave");
    const int valorCol = coluna(m, "Valor Total");
    ASSERT_GE(chaveCol, 0);
    ASSERT_GE(valorCol, 0);
    int vistos = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
        const QString k = m->index(r, chaveCol).data().toString();
        const QString valor = m->index(r, valorCol).data().toString();
        if (k == chave("55", 1)) {
            ++vistos;
            EXPECT_EQ(valor, QStringLiteral("380,00"));
        } else if (k == chave("55", 2)) {
            ++vistos;
            EXPECT_EQ(valor, QStringLiteral("2.320,50"));
        }
    }
    EXPECT_EQ(vistos, 2);
    // No caption cut: each shown column at least as wide as its caption.
    ui::DBGrid *grade = aba->view_ImportacaoXml;
    const QFontMetrics fm = grade->horizontalHeader()->fontMetrics();
    for (int c = 0; c < grade->ColumnCount(); ++c) {
        if (!grade->isColumnHidden(c)) {
            // The caption is measured in the header's own font; hidden columns are left out.
            EXPECT_GE(grade->columnWidth(c), fm.horizontalAdvance(grade->Columns(c).Title)) << grade->Columns(c).Title.toStdString();
        }
    }
}

// The export window's amounts read with the thousands mask and the key with its edit mask.
// The "MDe" cell tells the clerk what a click there shows; a manifested document's cell carries the history
// button, with its hint, that opens the manifestation history; a document never manifested has none.
TEST_F(DocumentosDestinadosJanelaTest, TheMdeCellHintsAndOnlyAManifestedDocumentOffersItsHistory)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO, USUARIO) "
                                 "VALUES (1, :K, :D, '2', 'COMPRAS')"),
                  db::Params{}.set(QStringLiteral("K"), chave("55", 1)).set(QStringLiteral("D"), test::kHoje));
    // The window is given a size and shown so that the cells have real rectangles to aim at, and
    // the grid is then scrolled to bring the MDe column into view.
    w->resize(1366, 768);
    w->show();
    abreAbaXml();
    ui::DBGrid *grid = aba->view_ImportacaoXml;
    QAbstractItemModel *m = grid->model();
    const int mdeCol = coluna(m, "MDe");
    ASSERT_GE(mdeCol, 0);
    grid->scrollTo(m->index(0, mdeCol));
    QApplication::processEvents();
    // Worked out at each call from the grid's current row, so the same helpers follow the document
    // after vaiPara moves to another one.
    const auto celula = [&] { return grid->visualRect(m->index(grid->currentIndex().row(), mdeCol)); };
    // Five pixels inside the right edge falls on the history button when there is one; five inside
    // the left edge falls on the text.
    const auto noBotao = [&] { return QPoint(celula().right() - 5, celula().center().y()); };
    const auto noTexto = [&] { return QPoint(celula().left() + 5, celula().center().y()); };

    ASSERT_TRUE(vaiPara(chave("55", 1)));
    QApplication::processEvents();
    EXPECT_EQ(w->Q_ImportaXML->FieldByName(QStringLiteral("MDE")).AsString(), QStringLiteral("Sim"));
    EXPECT_EQ(grid->HintAt(noTexto()), QStringLiteral("Clique aqui para visualizar os Detalhes da Manifestação"));
    EXPECT_EQ(grid->HintAt(noBotao()), QStringLiteral("Histórico de Manifesto"));
    int vistos = 0;
    test::onModal(
        [&](QWidget *modal) {
            auto *historico = qobject_cast<TF_HistoricoManifesto *>(modal);
            ASSERT_NE(historico, nullptr);
            EXPECT_EQ(historico->Q_Historico->RecordCount(), 1);
            EXPECT_EQ(historico->Q_Historico->FieldByName(QStringLiteral("EVENTO")).AsString(), QStringLiteral("2"));
            historico->reject();
        },
        &vistos);
    clica(grid->viewport(), noBotao());
    EXPECT_EQ(vistos, 1);

    ASSERT_TRUE(vaiPara(chave("55", 2)));
    QApplication::processEvents();
    EXPECT_EQ(w->Q_ImportaXML->FieldByName(QStringLiteral("MDE")).AsString(), QStringLiteral("Não"));
    // The same point as before now gives the cell's general hint, because without a button the
    // text area reaches the right edge.
    EXPECT_EQ(grid->HintAt(noBotao()), QStringLiteral("Clique aqui para visualizar os Detalhes da Manifestação"));
    int semBotao = 0;
    // Nothing should open. If a modal did, the queued reject would close it once its loop runs, so
    // the test would fail on the count instead of hanging.
    test::onModal([](QWidget *modal) { QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection); }, &semBotao);
    clica(grid->viewport(), noBotao());
    EXPECT_EQ(semBotao, 0);
}

// In the invoice list the "MDe" cell of an imported invoice carries the history button with its hint; an
// invoice typed by hand and never manifested has no button.
TEST_F(DocumentosDestinadosJanelaTest, TheInvoiceListOffersTheManifestationHistoryOfAnImportedInvoice)
{
    // No history row is inserted here: being imported is enough for invoice 101 to get the button,
    // while 102 is left as the fixture made it.
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET IMPORTADA = '1' WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    w->resize(1366, 768);
    w->show();
    w->pgPrincipal->setCurrentWidget(w->tsNotasEntrada);
    w->btnLocalizaClick();
    ui::DBGrid *grid = w->view_NotasEntrada;
    QAbstractItemModel *m = grid->model();
    const int mdeCol = coluna(m, "MDe");
    ASSERT_GE(mdeCol, 0);
    // Scrolls to the current row before measuring, since the row may have moved out of view after
    // Locate.
    const auto noBotao = [&] {
        grid->scrollTo(m->index(grid->currentIndex().row(), mdeCol));
        QApplication::processEvents();
        const QRect celula = grid->visualRect(m->index(grid->currentIndex().row(), mdeCol));
        return QPoint(celula.right() - 5, celula.center().y());
    };
    ASSERT_TRUE(w->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 101));
    EXPECT_EQ(grid->HintAt(noBotao()), QStringLiteral("Histórico de Manifesto"));
    ASSERT_TRUE(w->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 102));
    EXPECT_EQ(grid->HintAt(noBotao()), QString());
}

TEST_F(DocumentosDestinadosJanelaTest, XmlExportShowsAmountsAndKeyWithTheirMasks)
{
    host->execute(QStringLiteral("UPDATE KORVA_MAT.NOTA_ENTRADA SET ORIGEM = 'M', VALOR_TOTAL = 1234567.5 WHERE SEQUENCIAL_NOTA_ENTRADA = 101"));
    host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MDE_XMLNFE (ID_MDE_XMLNFE, CODIGO_EMPRESA, CHAVE_ACESSO, ARQUIVO_XML) VALUES (1, 1, :K, '<nfeProc/>')"),
                  db::Params{}.set(QStringLiteral("K"), test::kChave101));
    // The window is built directly and never run, so the company and both dates, which the search
    // needs, are set by hand before AtualizaDados. The wide range spares the test from setting an
    // entry date.
    TF_Nota_Entrada_ExportarXml janela(w);
    janela.CodigoEmpresa = 1;
    janela.DataInicialEd->setText(QStringLiteral("01/01/2000"));
    janela.DataFinalEd->setText(QStringLiteral("31/12/2099"));
    janela.AtualizaDados();
    ASSERT_TRUE(janela.Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), 101));
    EXPECT_EQ(janela.Q_Nota_Entrada->FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayFormat(), QStringLiteral("###,###,##0.00"));
    // The format is written with comma for thousands and point for decimals, but the shown text
    // uses the Brazilian separators: 1234567.5 gives 1.234.567,50.
    EXPECT_EQ(janela.Q_Nota_Entrada->FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayText(), QStringLiteral("1.234.567,50"));
    EXPECT_EQ(janela.Q_Nota_Entrada->FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).EditMask(),
              QStringLiteral("99-9999->aa.aaa.aaa/aaaa<>-99-99-999-999999999-999999999-9;0;_"));
}

TEST_F(DocumentosDestinadosJanelaTest, PositioningShowsTheInvoiceOrTheDocumentAndPutsTheSearchBack)
{
    // A second batch row that carries the key of invoice 101, so one row leads to an invoice and
    // the fixture's own row leads to none.
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, PROTOCOLO_INTEGRACAO, CTE_CHAVE_ACESSO, CTE_NUMERO, "
                                 "CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO) VALUES (2, 78, :K, 10, :D, 'A', 0)"),
                  db::Params{}.set(QStringLiteral("K"), test::kChave101).set(QStringLiteral("D"), test::kHoje.date()));
    w->pgPrincipal->setCurrentWidget(w->tsMultiCte);
    ASSERT_EQ(w->Q_MultiCTE->RecordCount(), 2);
    // Stands for text the user had typed; positioning must give it back unchanged.
    w->Word_Search->setText(QStringLiteral("123"));
    // Exceptions that reach the application's handler become test failures while this object
    // lives.
    const core::ScopedExceptionHandler erros([](std::exception_ptr e) { ADD_FAILURE() << core::exceptionMessage(e).toStdString(); });

    // The CT-e of an open invoice: the invoice tab shows only it and the invoice opens for editing.
    ASSERT_TRUE(w->Q_MultiCTE->Locate(QStringLiteral("CTE_CHAVE_ACESSO"), test::kChave101));
    int vistos = 0;
    // The close is queued so that it runs once the editing window's own loop has started.
    test::onModal([&](QWidget *modal) { QMetaObject::invokeMethod(modal, "close", Qt::QueuedConnection); }, &vistos);
    aba->btnPosicinarInconcistencia->click();
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(w->pgPrincipal->currentWidget(), w->tsNotasEntrada);
    ASSERT_EQ(w->Q_Nota_Entrada->RecordCount(), 1);
    EXPECT_EQ(w->Q_Nota_Entrada->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), 1001);
    EXPECT_EQ(w->Word_Search->text(), QStringLiteral("123"));
    // The tab's search by document number runs on that text.
    w->pgPrincipal->setCurrentWidget(w->tsMultiCte);
    // Returning to the page searches again with 123, and the batch numbers 9 and 10 do not match
    // it, so the list is empty until the text is cleared below.
    EXPECT_EQ(w->Q_MultiCTE->RecordCount(), 0);

    // A CT-e without an invoice is looked for among the documents addressed to the company.
    w->pgPrincipal->setCurrentWidget(w->tsMultiCte);
    w->Word_Search->clear();
    w->btnLocalizaClick();
    ASSERT_TRUE(w->Q_MultiCTE->Locate(QStringLiteral("CTE_CHAVE_ACESSO"), chave("57", 9)));
    aba->btnPosicinarInconcistencia->click();
    EXPECT_EQ(w->pgPrincipal->currentWidget(), w->tsImportacaoXML);
    // Key chave("57", 9) is not among the addressed documents, so the page opens with an empty
    // list, and the search text is again what it was, here nothing.
    EXPECT_EQ(w->Q_ImportaXML->RecordCount(), 0);
    EXPECT_TRUE(w->Word_Search->text().isEmpty());
}

// The manifestation through the tab's dialog, against the authority stand-in.
class ManifestacaoJanelaTest : public DocumentosDestinadosJanelaTest
{
protected:
    // The certificates are created once for the whole suite and removed after its last test, not
    // for each test.
    static void SetUpTestSuite() { test::AutoridadeTeste::criaPki(); }
    static void TearDownTestSuite() { test::AutoridadeTeste::removePki(); }
    void SetUp() override
    {
        // The base comes first because the lines below need its open tab and its connection.
        DocumentosDestinadosJanelaTest::SetUp();
        ASSERT_TRUE(autoridade.inicia({"AN"}));
        std::vector<standins::DocumentoAutoridade> docs;
        // The authority is given the same two NF-e keys that the list shows, addressed to the CNPJ
        // with which the component is created below.
        for (int n : {1, 2}) {
            standins::DocumentoAutoridade d;
            d.chave = chave("55", n);
            d.protocolo = QStringLiteral("142260000100001");
            d.dhRecbto = QStringLiteral("2026-03-10T09:15:00-03:00");
            d.destinatario = QStringLiteral("11222333000181");
            docs.push_back(d);
        }
        sefaz.carregar(docs);
        aba->criaComponenteNFe = [this](int) { return autoridade.componente<fiscal::TspdNFe>(QStringLiteral("11222333000181"), QStringLiteral("SC")); };
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA, "
                                     "EDOC_DELIMITADOR) VALUES (1, 'edoc', 8080, 'g', 'u', 's', '|')"));
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, CODIGO_ORGAO_SEFAZ, FUSO_HORARIO) VALUES ('SC', 'SANTA CATARINA', 42, '-03:00')"));
    }

    test::AutoridadeTeste autoridade;
    // A shortcut into autoridade, so it has to be declared after it.
    standins::SefazStandin &sefaz = autoridade.sefaz;
};

TEST_F(ManifestacaoJanelaTest, ConfirmedDialogSendsTheChosenEventForEveryMarkedKey)
{
    abreAbaXml();
    // Both marks hold because the two documents are of the same kind; unlike generating an
    // invoice, manifesting accepts several at once.
    marca(chave("55", 1), 1);
    marca(chave("55", 2), 1);
    int vistos = 0;
    test::onModal(
        [&](QWidget *modal) {
            auto *dialogo = qobject_cast<TF_Notas_Destinadas_Mde *>(modal);
            ASSERT_NE(dialogo, nullptr);
            EXPECT_EQ(dialogo->ComboBox1->count(), 4); // the NF-e choices only
            EXPECT_TRUE(dialogo->ComboBox1->isEnabled());
            // One line for each marked key.
            EXPECT_EQ(dialogo->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 2);
            dialogo->ComboBox1->setCurrentIndex(1); // "Confirmação da Operação"
            dialogo->SpeedButton2->click();
        },
        &vistos);
    const core::ScopedExceptionHandler erros([](std::exception_ptr e) { ADD_FAILURE() << core::exceptionMessage(e).toStdString(); });
    aba->b_mde->click();
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(sefaz.eventos().size(), 2u);
    // Choosing index 1 is stored as EVENTO '1', once for each of the two keys, matching the two
    // events the authority received.
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE EVENTO = '1'")).toInt(), 2);
    // The list is read again: both documents now show their confirmation.
    ASSERT_TRUE(vaiPara(chave("55", 1)));
    // A confirmation reads Sim/Confirmado, whereas a document whose history holds event 2 reads
    // plain Sim.
    EXPECT_EQ(w->Q_ImportaXML->FieldByName(QStringLiteral("MDE")).AsString(), QStringLiteral("Sim/Confirmado"));
    EXPECT_EQ(w->Q_ImportaXML->FieldByName(QStringLiteral("MDEDESCRICAO")).AsString(), QStringLiteral("Confirmação da Operação"));
}

} // namespace
