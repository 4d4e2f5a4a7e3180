// The windows of the entry road as a clerk sees them on the demo plant, offscreen: what an edit shows after
// the invoice is reopened, the captions of the look-ups and of Qt's own dialogs, the marking of the addressed
// documents, and windows that hold what they show at a clerk's screen size.
#include "entry_invoice/windows/AbaDocumentosDestinados.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "host/DemoServicos.h"
#include "forms/lookups/U_PesquisaGlobal5.h"
#include "items/windows/DialogosNota.h"
#include "xml_import/windows/U_Dados_XML_Novo.h"
#include "platform/core/Messages.h"
#include "platform/ui/DBGrid.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "tests/host/InicioDemo.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTextEdit>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace korva;

namespace {

// The demo plant as the launcher opens it, company 1, the entry-invoice list shown over the fortnight before
// today with every situation ticked.
class TelasDemoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
        m_db = test::freshDatabase(true);
        ASSERT_TRUE(m_pasta.isValid());
        const QString erro = test::iniciaDemo(conn(), m_servicos, m_pasta.path(), 1);
        ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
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
    void TearDown() override
    {
        ::LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        dialogos.reset();
        m_db = {};
    }
    db::Connection &conn() { return *m_db.connection; }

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

    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase m_db;
    QTemporaryDir m_pasta;
    host::DemoServicos m_servicos;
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
    EXPECT_TRUE(aba->memoResultado->toPlainText().contains(QStringLiteral("Não é permitido selecionar NF-e e CTe simultaneamente!")))
        << aba->memoResultado->toPlainText().toStdString();
}

} // namespace
