// The windows of the entry road as a clerk sees them on the demo plant, offscreen: what an edit shows after
// the invoice is reopened, the captions of the look-ups and of Qt's own dialogs, the marking of the addressed
// documents, and windows that hold what they show at a clerk's screen size.
#include "entry_invoice/windows/AbaDocumentosDestinados.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/FormKit.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "host/DemoServicos.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/DisposicaoItem.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "tests/host/InicioDemo.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"
#include "xml_import/windows/U_Dados_XML_Novo.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>

using namespace korva;

namespace {

// The demo plant as the launcher opens it, company 1, the entry-invoice list shown over the fortnight before
// today with every situation ticked.
class TelasDemoTest : public test::DemoNaEmpresa<1>
{
protected:
    void SetUp() override
    {
        test::DemoNaEmpresa<1>::SetUp();
        if (HasFatalFailure())
            return;
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = entry_invoice::F_Nota_Entrada_Novo;
        ASSERT_NE(lista, nullptr);
        for (QCheckBox *caixa : {lista->CkbAbertas, lista->CkbAdvertencia, lista->CkbDivergentes, lista->CkbCanceladas, lista->CkbDenegadas,
                                 lista->CkbFechadas})
            caixa->setChecked(true);
        const QDate hoje = conn().serverDateTime().date();
        lista->DataInicialEd->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
        lista->DataFinalEd->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        lista->cxDataInicial->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
        lista->cxDataFinal->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        lista->btnLocalizaClick();
    }

    // Runs `passo` in the detail window of the list's invoice `numero`, opened with "Altera"; closed afterwards.
    void naNota(int numero, const std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), numero)) << numero;
        int vistas = 0;
        test::quandoAbrir<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>([&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
            ++vistas;
            try {
                passo(d);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "refused: " << e.what();
            }
            if (d->isVisible())
                d->done(0);
        });
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    }

    entry_invoice::TF_Nota_Entrada_Novo *lista = nullptr;
};

// A click of the left button at `ponto` of `alvo`, as the mouse gives it (press, then release).
void clique(QWidget *alvo, const QPoint &ponto)
{
    const QPointF global = alvo->mapToGlobal(QPointF(ponto));
    for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(tipo, QPointF(ponto), global, Qt::LeftButton, tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(alvo, &e);
    }
}

// The window at a clerk's screen, 1366 x 768 with its frame (restored first when it opened maximised).
void naTelaDoClerk(QWidget *janela)
{
    if (janela->windowState() & Qt::WindowMaximized)
        janela->setWindowState(janela->windowState() & ~Qt::WindowMaximized);
    janela->resize(QSize(1366, 768) - (janela->frameGeometry().size() - janela->size()));
    QApplication::processEvents();
}

// What a grid cuts of what it holds: each visible column's title narrower than its text, each column past the
// grid's right edge, and fewer than `linhas` rows of room.
QStringList cortesDaGrade(ui::DBGrid *g, int linhas)
{
    QStringList cortes;
    QHeaderView *h = g->horizontalHeader();
    // The header draws the current column's title in bold.
    QFont negrito = h->font();
    negrito.setBold(true);
    const QFontMetrics fm(negrito);
    for (int c = 0; c < g->model()->columnCount(); ++c) {
        if (h->isSectionHidden(c))
            continue;
        const QString titulo = g->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        int largura = 0;
        for (const QString &linha : titulo.split(QLatin1Char('\n')))
            largura = std::max(largura, fm.horizontalAdvance(linha));
        if (h->sectionSize(c) < largura + 4)
            cortes << QStringLiteral("título \"%1\" cortado").arg(titulo);
        if (h->sectionPosition(c) + h->sectionSize(c) > g->viewport()->width())
            cortes << QStringLiteral("coluna \"%1\" além da grade").arg(titulo);
    }
    if (g->viewport()->height() < linhas * g->verticalHeader()->defaultSectionSize())
        cortes << QStringLiteral("menos de %1 linhas à vista (%2 pixels)").arg(linhas).arg(g->viewport()->height());
    return cortes;
}

// Whether `w` shows whole inside the viewport of the scroll area `rolagem` as it stands (not scrolled to).
bool inteiroAVista(QWidget *w, QScrollArea *rolagem)
{
    if (!rolagem->viewport()->isAncestorOf(w))
        return false;
    const QRect r(w->mapTo(rolagem->viewport(), QPoint(0, 0)), w->size());
    return w->isVisible() && rolagem->viewport()->rect().contains(r);
}

// The access key as the key edit shows it: state, year and month, the issuer's CNPJ in its dots, bar and dash,
// model, series, number, form of issue with the code, check digit.
QString chaveComMascara(const QString &k)
{
    return QStringLiteral("%1-%2-%3.%4.%5/%6-%7-%8-%9-")
               .arg(k.mid(0, 2), k.mid(2, 4), k.mid(6, 2), k.mid(8, 3), k.mid(11, 3), k.mid(14, 4), k.mid(18, 2), k.mid(20, 2), k.mid(22, 3)) +
           QStringLiteral("%1-%2-%3").arg(k.mid(25, 9), k.mid(34, 9), k.mid(43, 1));
}

// A closed invoice with its access key, reopened with "Reabrir Nota" in its detail window: the reopen saves the
// invoice while its header is still locked, and the key is kept in the record and in the database, and shown.
TEST_F(TelasDemoTest, TheReopenKeepsTheAccessKeyAndTheKeyEditShowsIt)
{
    const db::ResultSet fechada = conn().query(QStringLiteral("SELECT MIN(NOTA_ENTRADA) FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 "
                                                              "AND SITUACAO = 'F' AND CHAVE_ACESSO_NFE IS NOT NULL"));
    ASSERT_FALSE(fechada.value(0, 0).isNull());
    naNota(fechada.value(0, 0).toInt(), [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
        dataset::DataSet &nota = *d->MainTable;
        const db::Params k{{QStringLiteral("S"), nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat()}};
        const QString chave = conn().scalar(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), k).toString();
        ASSERT_EQ(chave.size(), 44);
        EXPECT_EQ(d->DBEdit_ChaveAcessoNFe->displayText().toStdString(), chaveComMascara(chave).toStdString());
        ASSERT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
        d->b_conferir_nota->click();
        ASSERT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Fechar Nota"));
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), k).toString(), QStringLiteral("A"));
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), k).toString().toStdString(), chave.toStdString());
        EXPECT_EQ(nota.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).AsString().toStdString(), chave.toStdString());
        EXPECT_EQ(d->DBEdit_ChaveAcessoNFe->displayText().toStdString(), chaveComMascara(chave).toStdString());
        // Open again, the key may be typed, and it is kept by the next close.
        EXPECT_TRUE(d->DBEdit_ChaveAcessoNFe->isEnabled());
        d->b_conferir_nota->click();
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), k).toString(), QStringLiteral("F"));
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT CHAVE_ACESSO_NFE FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), k).toString().toStdString(), chave.toStdString());
    });
}

// The captions of a look-up's grid as the clerk reads them; the look-up is closed.
QStringList legendasDaPesquisa(forms::TF_PesquisaGlobal5 *p)
{
    QStringList t;
    for (int c = 0; c < p->DBGrid1->model()->columnCount(); ++c)
        t << p->DBGrid1->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    p->reject();
    return t;
}

// The partner look-ups: the supplier's of a new invoice's header and the client's of the print options read
// "Razão Social", "Código", "CGC" and "Fantasia" on both backends (a quoted caption kept as written).
TEST_F(TelasDemoTest, ThePartnerLookUpsReadTheirCaptions)
{
    const QStringList esperadas{QStringLiteral("Razão Social"), QStringLiteral("Código"), QStringLiteral("CGC"), QStringLiteral("Fantasia")};
    QStringList vistas;
    int detalhes = 0;
    test::quandoAbrir<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>([&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
        ++detalhes;
        test::quandoAbrir<forms::TF_PesquisaGlobal5>([&](forms::TF_PesquisaGlobal5 *p) { vistas = legendasDaPesquisa(p); });
        d->b_fornecedor->click();
        d->done(0);
    });
    lista->B_Novo->click();
    EXPECT_EQ(detalhes, 1);
    EXPECT_EQ(vistas, esperadas) << vistas.join(QLatin1Char('|')).toStdString();

    vistas.clear();
    items::TF_Nota_Entrada_Impressao impressao(*lista->Q_Nota_Entrada, QStringLiteral("METODO_B"), lista);
    test::quandoAbrir<forms::TF_PesquisaGlobal5>([&](forms::TF_PesquisaGlobal5 *p) { vistas = legendasDaPesquisa(p); });
    impressao.b_cliente->click();
    EXPECT_EQ(vistas, esperadas) << vistas.join(QLatin1Char('|')).toStdString();
}

// The file dialog of the XML import's "Arquivo" button, as the module opens it: its captions and the kind of a
// folder in Portuguese.
TEST_F(TelasDemoTest, TheFileDialogOfTheXmlImportIsPortuguese)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("notas")));
    xml_import::TF_Dados_XML_Novo janela(lista);
    janela.edt_ChaveAcesso->setText(pasta.path());
    QString procurar, tipo;
    int vistos = 0;
    test::quandoAbrir<QFileDialog>([&](QFileDialog *d) {
        ++vistos;
        if (auto *l = d->findChild<QLabel *>(QStringLiteral("lookInLabel")))
            procurar = l->text();
        if (auto *modelo = d->findChild<QFileSystemModel *>()) {
            const QModelIndex raiz = modelo->index(pasta.path());
            QElapsedTimer espera;
            espera.start();
            while (modelo->rowCount(raiz) == 0 && espera.elapsed() < 5000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            tipo = modelo->index(0, 2, raiz).data().toString();
        }
        d->reject();
    });
    janela.b_arquivo->click();
    EXPECT_EQ(vistos, 1);
    EXPECT_EQ(procurar, QStringLiteral("Procurar em:"));
    EXPECT_EQ(tipo, QStringLiteral("Pasta"));
}

// The "Importação XML" tab's "Sel." column is a check box: a click on the NF-e's cell marks it (stored at once,
// 1), a second click unmarks it (0); with the NF-e marked, a click on the CT-e's cell is refused, NF-e and
// CT-e not being imported together, and the CT-e stays unmarked.
TEST_F(TelasDemoTest, TheDocumentsMarkIsACheckBoxAClickFlips)
{
    lista->show();
    lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
    entry_invoice::AbaDocumentosDestinados *aba = lista->AbaDocumentos;
    dataset::Query &docs = *aba->Q_ImportaXML;
    ASSERT_TRUE(docs.Active());
    ui::DBGrid *grade = aba->view_ImportacaoXml;
    ASSERT_EQ(grade->Columns(0).Title, QStringLiteral("Sel."));
    QAbstractItemModel *m = grade->model();
    int nfe = -1, cte = -1;
    for (int r = 0; r < m->rowCount(); ++r) {
        docs.SetRecNo(r + 1);
        (docs.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed().toUpper() == QLatin1String("CTE") ? cte : nfe) = r;
    }
    ASSERT_GE(nfe, 0);
    ASSERT_GE(cte, 0);
    const auto marca = [&](int linha) {
        docs.SetRecNo(linha + 1);
        return docs.FieldByName(QStringLiteral("MARCA")).AsInteger();
    };
    const auto marcada = [&](int linha) { return m->index(linha, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    const auto clica = [&](int linha) {
        grade->scrollTo(m->index(linha, 0));
        clique(grade->viewport(), grade->visualRect(m->index(linha, 0)).center());
    };
    EXPECT_EQ(m->index(nfe, 0).data().toString(), QString()) << "no 0 or 1 shown";
    // The key's 44 digits and the date and hour show whole in their cells.
    for (int c = 0; c < grade->ColumnCount(); ++c) {
        const QString campo = grade->Columns(c).FieldName;
        if (campo != QLatin1String("CHAVE") && campo != QLatin1String("DTEMISSAO"))
            continue;
        const QString mostrado = m->index(nfe, c).data().toString();
        EXPECT_EQ(mostrado.size(), campo == QLatin1String("CHAVE") ? 44 : 19) << mostrado.toStdString();
        EXPECT_GE(grade->columnWidth(c), grade->fontMetrics().horizontalAdvance(mostrado) + 8) << campo.toStdString();
    }
    EXPECT_FALSE(marcada(nfe));
    clica(nfe);
    EXPECT_EQ(docs.State(), dataset::dsBrowse);
    EXPECT_EQ(marca(nfe), 1);
    EXPECT_TRUE(marcada(nfe));
    clica(nfe);
    EXPECT_EQ(marca(nfe), 0);
    EXPECT_FALSE(marcada(nfe));

    clica(nfe);
    clica(cte);
    EXPECT_EQ(marca(nfe), 1);
    EXPECT_EQ(marca(cte), 0);
    EXPECT_FALSE(marcada(cte));
    // The marks posted, every title of the grid is still whole.
    EXPECT_EQ(cortesDaGrade(grade, 1).filter(QStringLiteral("título")), QStringList()) << cortesDaGrade(grade, 1).join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(aba->memoResultado->toPlainText().contains(QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!")))
        << aba->memoResultado->toPlainText().toStdString();
}

// The detail's "Financeiro" tab of a closed invoice with its title, at a clerk's screen: the distribution with
// its buttons and the titles below it in the tab's own contents, which need no scrolling; each grid three
// rows high at least, every title whole, the title's amount whole; the key shown whole in its edit.
TEST_F(TelasDemoTest, TheFinanceTabHoldsTheDistributionAndTheTitlesAtAClerksScreen)
{
    naNota(4512, [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
        // It opened as tall as the screen the windows are laid out for (its contents want more), its frame
        // included, not the strip of a window nobody sized.
        EXPECT_EQ(d->frameGeometry().height(), std::min(768, forms::screenArea(d).height()));
        d->PageControl1->setCurrentWidget(d->TabSheetCusto);
        naTelaDoClerk(d);
        ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
        EXPECT_EQ(d->GrTitulo->parentWidget(), d->GrDistribuicao->parentWidget()) << "the titles beside the tab's contents";
        auto *rolagem = d->TabSheetCusto->findChild<QScrollArea *>();
        ASSERT_NE(rolagem, nullptr);
        EXPECT_EQ(rolagem->verticalScrollBar()->maximum(), 0) << "the tab scrolls";
        for (QWidget *w : std::initializer_list<QWidget *>{d->b_AdicionaCusto, d->b_ModificaCusto, d->b_ExcluiCusto, d->view_DistribuicaoCusto,
                                                           d->b_adiciona_titulo, d->b_modifica_titulo, d->b_exclui_titulo, d->view_Titulo_Pagar})
            EXPECT_TRUE(inteiroAVista(w, rolagem)) << w->objectName().toStdString();
        for (ui::DBGrid *g : {d->view_DistribuicaoCusto, d->view_Titulo_Pagar})
            EXPECT_EQ(cortesDaGrade(g, 3), QStringList()) << g->objectName().toStdString() << ": " << cortesDaGrade(g, 3).join(QStringLiteral("; ")).toStdString();
        // The title's amount, 186.450,00, whole in its cell.
        int valor = -1;
        for (int c = 0; c < d->view_Titulo_Pagar->ColumnCount(); ++c)
            if (d->view_Titulo_Pagar->Columns(c).FieldName == QLatin1String("VALOR_TITULO"))
                valor = c;
        ASSERT_GE(valor, 0);
        const QString mostrado = d->view_Titulo_Pagar->model()->index(0, valor).data().toString();
        EXPECT_EQ(mostrado, QStringLiteral("186.450,00"));
        EXPECT_GE(d->view_Titulo_Pagar->columnWidth(valor), d->view_Titulo_Pagar->fontMetrics().horizontalAdvance(mostrado) + 8);
        // The key in its groups, whole in the edit.
        ui::DBEdit *chave = d->DBEdit_ChaveAcessoNFe;
        EXPECT_EQ(chave->displayText().size(), 55);
        EXPECT_LE(chave->fontMetrics().horizontalAdvance(chave->displayText()), chave->contentsRect().width() - chave->textMargins().left() - chave->textMargins().right() - 4);
        test::keepShot(d, QStringLiteral("detalhe-financeiro"));
    });
}

// The import window of the addressed NF-e, its entry date and category typed so that the items, the purchase
// orders' box and the titles show: at a clerk's screen the orders' grid shows every column whole and room for
// three orders, the titles' grid three instalments; it opens filling the screen's free area.
TEST_F(TelasDemoTest, TheImportWindowShowsItsOrdersAndTitlesAtAClerksScreen)
{
    lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
    entry_invoice::AbaDocumentosDestinados *aba = lista->AbaDocumentos;
    dataset::Query &docs = *aba->Q_ImportaXML;
    bool achou = false;
    for (int r = 1; r <= docs.RecordCount() && !achou; ++r) {
        docs.SetRecNo(r);
        achou = docs.FieldByName(QStringLiteral("ESPECIE")).AsString().trimmed().toUpper() == QLatin1String("NFE");
    }
    ASSERT_TRUE(achou);
    docs.Edit();
    docs.FieldByName(QStringLiteral("MARCA")).SetValue(1);
    docs.Post();
    int vistas = 0;
    test::quandoAbrir<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>([&](xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *j) {
        ++vistas;
        EXPECT_EQ(j->size(), forms::screenArea(j).size());
        j->edt_Data->setText(conn().serverDateTime().date().toString(QStringLiteral("dd/MM/yyyy")));
        j->edt_CategoriaEntrada->setText(QStringLiteral("2"));
        j->edt_CategoriaEntradaExit();
        naTelaDoClerk(j);
        EXPECT_TRUE(j->gbOrdemCompra->isVisible());
        EXPECT_EQ(cortesDaGrade(j->view_OC, 3), QStringList()) << cortesDaGrade(j->view_OC, 3).join(QStringLiteral("; ")).toStdString();
        EXPECT_EQ(j->Modelo.RxMTitulos.RecordCount(), 2);
        EXPECT_EQ(cortesDaGrade(j->cxGrid2DBTableView1, 3), QStringList()) << cortesDaGrade(j->cxGrid2DBTableView1, 3).join(QStringLiteral("; ")).toStdString();
        for (const QString &f : test::windowFaults(j))
            if (!f.contains(QStringLiteral("maior que")))
                ADD_FAILURE() << f.toStdString();
        test::keepShot(j, QStringLiteral("importacao"));
        j->done(0);
    });
    dialogos->answer(core::IDOK);
    aba->btnGerarNotaEntrada->click();
    EXPECT_EQ(vistas, 1);
}

// The item window of the open invoice's item, placed on a clerk's screen (1366 x 768): as tall as the screen
// less 30 pixels, the ICMS tab's "Valor Imposto" and its edit in view without scrolling.
TEST_F(TelasDemoTest, TheItemWindowShowsTheTaxValueOnAClerksScreen)
{
    naNota(88, [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
        d->PageControl1->setCurrentWidget(d->TabSheetItens);
        int vistas = 0;
        test::quandoAbrir<items::TF_Nota_Entrada_Detalhe_Item_Novo>([&](items::TF_Nota_Entrada_Detalhe_Item_Novo *i) {
            ++vistas;
            i->PageControl4->setCurrentWidget(i->TSICMS);
            i->AjustaForm(QRect(0, 0, 1366, 768));
            QApplication::processEvents();
            EXPECT_EQ(i->height(), 738);
            auto *rolagem = i->findChild<QScrollArea *>(QStringLiteral("sbItem"));
            ASSERT_NE(rolagem, nullptr);
            auto *rotulo = qobject_cast<QLabel *>(items::disposicao::rotuloDe(i->DBEdit_ValorICMS));
            ASSERT_NE(rotulo, nullptr);
            EXPECT_EQ(rotulo->text(), QStringLiteral("Valor Imposto"));
            EXPECT_TRUE(inteiroAVista(rotulo, rolagem));
            EXPECT_TRUE(inteiroAVista(i->DBEdit_ValorICMS, rolagem));
            test::keepShot(i, QStringLiteral("item"));
            i->done(0);
        });
        d->b_modifica_item->click();
        EXPECT_EQ(vistas, 1);
    });
}

} // namespace
