// The payable windows as a clerk sees them, offscreen: every tab of the title's detail window and every bank
// page of the modality editor without layout faults (captions that are names from the code, overlapping or cut
// controls, a window larger than the screen), and the grids showing money in pt-BR.
#include "tests/payables/windows/ModalidadeFixture.h"

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/windows/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DBGrid.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

using namespace korva;
using namespace korva::payables;

namespace {

// The layouts of the sheets, the pages and the window settle one after the other, each on a posted event.
void assenta()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Where the pictures of the windows go when KORVA_WINDOW_PICTURES names a folder (to look at them).
void retrata(QWidget *w, const QString &nome)
{
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_PICTURES");
    if (!pasta.isEmpty())
        w->grab().save(pasta + QLatin1Char('/') + nome + QStringLiteral(".png"));
}

class LeiauteJanelas : public test::ModalidadeEditor
{
protected:
    // Stores one modality row per case (its bank and form of entry), opens the editor on each in turn with the
    // layouts settled and runs `verifica` on the case and the sheet it names.
    template<class Casos, class Verifica>
    void emCadaFolha(const Casos &casos, Verifica verifica)
    {
        int id = 0;
        for (const auto &c : casos)
            linha(++id, c.banco, c.modalidade);
        id = 0;
        for (const auto &c : casos) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.banco).arg(QString::fromLatin1(c.modalidade), QString::fromLatin1(c.folha)).toStdString());
            edita(++id, [&] {
                assenta();
                QWidget *folha = editor->controle(QString::fromLatin1(c.folha));
                ASSERT_NE(folha, nullptr);
                verifica(c, folha);
            });
        }
    }
};

TEST_F(LeiauteJanelas, EveryTabOfTheTitleDetailFitsTheScreenWithItsCaptions)
{
    int vistas = 0;
    const auto verifica = [&](QWidget *w) {
            QApplication::processEvents();
            auto *abas = detalhe->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
            ASSERT_NE(abas, nullptr);
            for (int i = 0; i < abas->count(); ++i) {
                if (!abas->isTabVisible(i))
                    continue;
                abas->setCurrentIndex(i);
                QApplication::processEvents();
                const QStringList faltas = test::windowFaults(w);
                EXPECT_TRUE(faltas.isEmpty()) << abas->tabText(i).toStdString() << "\n" << faltas.join(QLatin1Char('\n')).toStdString();
                retrata(w, QStringLiteral("detalhe-%1").arg(i));
            }
            // The look-up buttons sit beside their edits, on the edit's line.
            for (const auto &[botao, campo] : {std::pair{"b_Empresa", "DBEdit20"}, {"B_Especie", "DBEdit15"}, {"b_Fornecedor", "DBEdit2"}, {"b_indice", "DBEdit4"}}) {
                abas->setCurrentIndex(0);
                auto *b = detalhe->findChild<QToolButton *>(QString::fromLatin1(botao));
                auto *e = detalhe->findChild<QWidget *>(QString::fromLatin1(campo));
                ASSERT_TRUE(b && e) << botao;
                const QPoint pb = b->mapTo(w, QPoint(0, b->height() / 2));
                const QPoint pe = e->mapTo(w, QPoint(e->width(), e->height() / 2));
                EXPECT_LE(std::abs(pb.y() - pe.y()), 4) << botao;
                EXPECT_GE(pb.x(), pe.x()) << botao;
                EXPECT_LE(pb.x() - pe.x(), 12) << botao;
            }
    };
    test::onModal(
        [&](QWidget *w) {
            verifica(w);
            if (janela->Q_TituloPagar->State() != dataset::dsBrowse)
                janela->Q_TituloPagar->Cancel();
            w->close();
        },
        &vistas);
    detalhe->ShowModal();
    EXPECT_EQ(vistas, 1);
}

TEST_F(LeiauteJanelas, EveryBankPageOfTheModalityEditorFitsTheScreenWithItsCaptions)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (33, 'Santander', NULL), (341, 'Itaú', NULL), "
                        "(356, 'Banco Real', NULL), (399, 'HSBC', NULL), (409, 'Unibanco', NULL), (422, 'Safra', NULL), (637, 'Sofisa', NULL), "
                        "(745, 'Citibank', NULL), (756, 'SICOOB', NULL)"));
    const struct
    {
        int banco;
        const char *modalidade, *aba;
    } paginas[] = {{1, "31", "TabBrasil"},     {33, "01", "TabSantander"}, {41, "30", "tabBanrisul"}, {237, "31", "TabBradescoCNAB240"},
                   {341, "30", "TabItau"},     {356, "01", "TabReal"},     {399, "31", "TabHSBC"},    {409, "01", "TabUnibanco"},
                   {422, "CC", "tabSafra"},    {637, "30", "tabSofisa"},   {745, "071", "TabCitibank"}, {756, "30", "TbSSicoob"}};
    int id = 0;
    for (const auto &p : paginas)
        linha(++id, p.banco, p.modalidade);
    id = 0;
    for (const auto &p : paginas) {
        SCOPED_TRACE(p.aba);
        edita(++id, [&] {
            assenta();
            EXPECT_TRUE(abaOferecida(p.aba));
            // "CitiBank" is the page's own caption, written so by the bank.
            const QStringList faltas = test::windowFaults(editor).filter(QRegularExpression(QStringLiteral("^(?!.*\"CitiBank\"$)")));
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            // No caption of the page reads as a control's name.
            for (QLabel *l : editor->controle(QString::fromLatin1(p.aba))->findChildren<QLabel *>()) {
                if (l->isVisibleTo(editor) && l->buddy()) {
                    EXPECT_FALSE(test::looksLikeCodeName(l->text())) << l->text().toStdString();
                }
            }
            for (QTabWidget *folhas : editor->controle(QString::fromLatin1(p.aba))->findChildren<QTabWidget *>()) {
                for (int i = 0; i < folhas->count(); ++i)
                    EXPECT_FALSE(test::looksLikeCodeName(folhas->tabText(i))) << folhas->tabText(i).toStdString();
            }
            retrata(editor, QStringLiteral("modalidade-%1").arg(p.banco));
        });
    }
}

// Every sheet of the fixed-list bank pages brought to the front by a form of entry that asks for it: the sheet is
// the current one, the window has no layout fault and the sheet's fields are not cut or hidden far down. The tax
// sheets carry their panels' fields (the year, the revenue code, the value of other entities...), the credit
// sheets the favoured account (and no boleto code), the boleto sheets the code with its layout, the boleto's
// bank and type and the field grid.
TEST_F(LeiauteJanelas, EverySheetOfTheBankPagesBroughtToTheFrontFitsTheScreen)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (33, 'Santander', NULL), (341, 'Itaú', NULL), "
                        "(356, 'Banco Real', NULL), (409, 'Unibanco', NULL), (745, 'Citibank', NULL)"));
    const struct
    {
        int banco;
        const char *modalidade, *folha;
        std::initializer_list<const char *> campos; // fields the sheet shows for the form of entry
        const char *ausente = nullptr;              // a field of another sheet, not shown with this one
    } folhas[] = {
        {1, "01", "TabCreditoCCBB", {"dbeCodBancoForn", "dbAgFornBB", "dbDigAgFornBB", "dbCcFornBB", "dbDigCcFornBB"}, "edtCodBarBB"},
        {1, "31", "TabDupBancariaBB", {"rgTipoLayoutBB", "edtCodBarBB", "dbtCodBancoFornBB", "dbtTipoCodBarBB", "grdBoleto"}},
        {1, "16", "TabTributoBB", {"dbeDataExercicioBB", "dbeValorOutrasEntidadesBB", "dbeIdContribuinteBB"}},
        {33, "01", "TabCreditoCCSantander", {"dbeCodBancoFornSantander"}, "edtCodBarSantander"},
        {33, "31", "TabDupBancariaSantander", {"rgTipoLayoutSantander", "edtCodBarSantander", "dbtCodBancoFornSantander", "grdBoleto"}},
        {33, "18", "TabTributoSantander", {"dbeDataExercicioSantander", "dbeReceitaTributoSantander", "dbeValorOutrasEntidadesSantander"}},
        {33, "25", "TabIpvaSantander", {}},
        {33, "11", "TabContasTributosComCodigoBarrasSantander", {"edtCodBarraSantanderCtaTriComCodigoBarra"}, "edtCodBarSantander"},
        {237, "01", "TabCreditoCCBradesco", {"dbAgFornBradesco", "dbDigAgFornBradesco", "dbCcFornBradesco", "dbDigCcFornBradesco"}, "edtCodBarBradesco"},
        {237, "31", "TabDupBancariaBradesco", {"rgTipoLayoutBradesco", "edtCodBarBradesco", "dbtCodBancoFornBradesco", "grdBoleto"}},
        {237, "16", "TabTributoBradesco", {"dbeDataExercicioBradesco", "dbeValorOutrasEntidadesBradesco", "dbeNumReferenciaBradesco",
                                           "dbtCodigoPagamentoBradesco"}},
        {237, "22", "TabTributoBradesco", {"dbeParcelaTributoBradesco", "dbeIeTributoBradesco", "dbeDividaAtivaTributoBradesco", "dbeHonorarioBradesco"}},
        {237, "25", "TabIpvaBradeco", {}},
        {237, "11", "TabContasTributosComCodigoBarras", {"edtCodBarraBradescoCtaTriComCodigoBarra"}, "edtCodBarBradesco"},
        {237, "45", "TabPix", {"DBM_chave_pix"}},
        {341, "01", "TabCreditoCCItau", {"dbAgFornItau", "dbDigAgFornItau", "dbCcFornItau", "dbDigCcFornItau"}, "edtCodBarItau"},
        {341, "31", "TabDupBancariaItau", {"rgTipoLayoutItau", "edtCodBarItau", "dbtCodBancoFornItau", "grdBoleto"}},
        {341, "16", "TabTributoItau", {"dbeDataExercicioItau", "dbtCodigoPagamentoItau"}},
        {341, "25", "TabIpvaItau", {}},
        {341, "47", "tbPIX", {"memoQRCode"}},
        {356, "01", "TabCreditoCCReal", {"dbeCodBancoFornReal", "dbCcFornReal", "dbDigCcFornReal"}, "edtCodBarReal"},
        {356, "31", "TabDupBancariaReal", {"rgTipoLayoutReal", "edtCodBarReal", "dbtCodBancoFornReal", "grdBoleto"}},
        {356, "16", "TabTributoReal", {"dbeDataExercicioReal", "dbeValorOutrasEntidadesReal"}},
        {356, "25", "TabIpvaReal", {}},
        {409, "01", "TabCreditoCCUnb", {}, "edtCodBarUnb"},
        {409, "31", "TabDupBancariaUnb", {"rgTipoLayoutUnb", "edtCodBarUnb", "dbtCodBancoFornUnb", "grdBoleto"}},
        {745, "071", "TabCreditoCCCtb", {}, "edtCodBarCtb"},
        {745, "081", "TabDupBancariaCtb", {"rgTipoLayoutCtb", "edtCodBarCtb", "dbtCodBancoFornCtb"}},
    };
    emCadaFolha(folhas, [&](const auto &f, QWidget *folha) {
            auto *abas = qobject_cast<QTabWidget *>(folha->parentWidget()->parentWidget());
            ASSERT_NE(abas, nullptr);
            EXPECT_EQ(abas->currentWidget(), folha);
            const QStringList faltas = test::windowFaults(editor).filter(QRegularExpression(QStringLiteral("^(?!.*\"CitiBank\"$)")));
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            for (const char *nome : f.campos) {
                QWidget *campo = editor->controle(QString::fromLatin1(nome));
                ASSERT_NE(campo, nullptr) << nome;
                EXPECT_TRUE(campo->isVisibleTo(editor)) << nome;
                EXPECT_TRUE(folha->isAncestorOf(campo)) << nome;
            }
            if (f.ausente) {
                QWidget *campo = editor->controle(QString::fromLatin1(f.ausente));
                EXPECT_TRUE(campo && !campo->isVisibleTo(editor)) << f.ausente;
            }
            retrata(editor, QStringLiteral("folha-%1-%2").arg(f.banco).arg(QString::fromLatin1(f.folha)));
    });
}

// Each field of a bank page on the sheet it belongs to, and on no other: the bills-and-taxes code with its four
// blocks, due date and value on their own sheet (not under the credit sheet), the boleto code with its layout and
// the boleto's bank on the collection sheet of the banks whose forms of entry are the database's, the favoured
// account's bank on the credit sheet, the tax reference on the tax sheet with one caption.
TEST_F(LeiauteJanelas, EachFieldOfABankPageShowsOnItsOwnSheetOnly)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (33, 'Santander', NULL), (422, 'Safra', NULL), "
                        "(637, 'Sofisa', NULL), (756, 'SICOOB', NULL)"));
    const struct
    {
        int banco;
        const char *modalidade, *folha;
        std::initializer_list<const char *> campos;   // on the sheet, shown
        std::initializer_list<const char *> ausentes; // of other sheets, not shown with this one
        const char *botao = nullptr, *doEdit = nullptr; // a look-up button and the edit it sits beside
    } folhas[] = {
        {33, "11", "TabContasTributosComCodigoBarrasSantander",
         {"edtCodBarraSantanderCtaTriComCodigoBarra", "rgTipoLayoutSantanderCtaTriComCodigoBarra", "edtLinDig1SantanderCtaTriComCodigoBarra",
          "edtLinDig4SantanderCtaTriComCodigoBarra", "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra"},
         {"edtCodBarSantander"}},
        {33, "01", "TabCreditoCCSantander", {"dbeCodBancoFornSantander"},
         {"edtLinDig1SantanderCtaTriComCodigoBarra", "rgTipoLayoutSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra",
          "dbeReferenciaTributoSantander"}},
        {33, "16", "TabTributoSantander", {"dbeReferenciaTributoSantander"}, {"edtLinDig1SantanderCtaTriComCodigoBarra", "dbeCodBancoFornSantander"}},
        {237, "11", "TabContasTributosComCodigoBarras",
         {"edtCodBarraBradescoCtaTriComCodigoBarra", "rgTipoLayoutBradescoCtaTriComCodigoBarra", "edtLinDig1BradescoCtaTriComCodigoBarra",
          "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra"},
         {"edtCodBarBradesco"}},
        {237, "01", "TabCreditoCCBradesco", {"dbeCodBancoFornBradesco"}, {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra"}},
        {237, "31", "TabDupBancariaBradesco", {"edtCodBarBradesco"}, {"edtLinDig1BradescoCtaTriComCodigoBarra", "dbeCodBancoFornBradesco"}},
        {41, "30", "tabBanrisulTT", {"rgpBanrisulTipoLayout", "edtBanrisulCodBarraTT", "edtBanrisulBancoFornecedorTT", "grdBoleto"},
         {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "EdtCodBarraBanrisulCtaTriComCodigoBarra", "edtBanrisulAgencia"}},
        {41, "11", "tabBanrisulContasTributosComCodigoBarras",
         {"EdtCodBarraBanrisulCtaTriComCodigoBarra", "RdGTipoLayoutTributosBanrisul", "EdtLinDig1BanrisulCtaTriComCodigoBarra"},
         {"edtBanrisulCodBarraTT", "edtBanrisulBancoFornecedorTT"}},
        {41, "01", "tabBanrisulContaCorrente", {"edtBanrisulAgencia", "edtBanrisulConta", "edtBanrisulBancoFornecedor", "Q_FinalidadeDocPagto"},
         {"edtBanrisulCodBarraTT", "EdtLinDig1BanrisulCtaTriComCodigoBarra"}, "btnBanrisulBancoFornecedor", "edtBanrisulBancoFornecedor"},
        {422, "CAB", "tabSafraTitulo", {"rgpSafraTipoLayout", "edtSafraCodBarraTT", "edtSafraBancoFornecedorTT"}, {"edtSafraAgencia"}},
        {422, "CC", "tabSafraContaCorrente", {"edtSafraAgencia", "edtSafraBancoFornecedor"}, {"edtSafraCodBarraTT", "edtSafraBancoFornecedorTT"}},
        {637, "30", "tabSofisaTT", {"rgpSofisaTipoLayout", "edtSofisaCodBarraTT", "edtSofisaBancoFornecedorTT"},
         {"EdtLinDig1SofisaCtaTriComCodigoBarra", "edtSofisaBancoFornecedor"}},
        {637, "11", "tabSofisaContasTributosComCodigoBarras", {"EdtCodBarraSofisaCtaTriComCodigoBarra", "EdtLinDig1SofisaCtaTriComCodigoBarra"},
         {"edtSofisaCodBarraTT"}},
        {756, "30", "TbSDupBancariaSicoob", {"RdGTipoLayoutSicoob", "EdtCodBarraSicoob"}, {"EdtLinDig1SicoobCtaTriComCodigoBarra"}},
        {756, "11", "TbSContasTributosComCodigoBarrasSicoob", {"EdtCodBarraSicoobCtaTriComCodigoBarra", "EdtLinDig1SicoobCtaTriComCodigoBarra"},
         {"EdtCodBarraSicoob"}},
        {756, "01", "TbSCreditoCCSicoob", {"DBEdit156"}, {"EdtCodBarraSicoob", "EdtLinDig1SicoobCtaTriComCodigoBarra"}},
    };
    emCadaFolha(folhas, [&](const auto &f, QWidget *folha) {
            EXPECT_TRUE(folha->isVisibleTo(editor));
            for (const char *nome : f.campos) {
                QWidget *campo = editor->controle(QString::fromLatin1(nome));
                ASSERT_NE(campo, nullptr) << nome;
                EXPECT_TRUE(folha->isAncestorOf(campo)) << nome;
                EXPECT_TRUE(campo->isVisibleTo(editor)) << nome;
            }
            for (const char *nome : f.ausentes) {
                QWidget *campo = editor->controle(QString::fromLatin1(nome));
                EXPECT_TRUE(campo && !campo->isVisibleTo(editor)) << nome;
            }
            if (f.botao) {
                QWidget *b = editor->controle(QString::fromLatin1(f.botao));
                QWidget *e = editor->controle(QString::fromLatin1(f.doEdit));
                ASSERT_TRUE(b && e);
                const QPoint pb = b->mapTo(editor, QPoint(0, b->height() / 2));
                const QPoint pe = e->mapTo(editor, QPoint(e->width(), e->height() / 2));
                EXPECT_LE(std::abs(pb.y() - pe.y()), 4) << f.botao;
                EXPECT_GE(pb.x(), pe.x()) << f.botao;
                EXPECT_LE(pb.x() - pe.x(), 12) << f.botao;
            }
            // No caption of the page is shown twice.
            QStringList legendas;
            for (QLabel *l : editor->PageControl1->currentWidget()->findChildren<QLabel *>())
                if (l->isVisibleTo(editor) && !l->text().trimmed().isEmpty() && l->buddy())
                    legendas << l->text();
            for (QLabel *l : editor->PageControl1->currentWidget()->findChildren<QLabel *>())
                if (l->isVisibleTo(editor) && !l->buddy()) {
                    EXPECT_FALSE(legendas.contains(l->text())) << "legenda repetida: " << l->text().toStdString();
                }
            const QStringList faltas = test::windowFaults(editor);
            EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            retrata(editor, QStringLiteral("campos-%1-%2").arg(f.banco).arg(QString::fromLatin1(f.folha)));
    });
}

// The bank page and its sheets as tall as the sheet shown needs, not as their tallest sheet: on a credit sheet with
// a few fields the sheet control ends right below them and the page below the favoured party; no group without
// items is shown.
TEST_F(LeiauteJanelas, TheSheetsAreAsTallAsTheSheetShown)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, LEIAUTE_PAGFOR) VALUES (33, 'Santander', NULL)"));
    const struct
    {
        int banco;
        const char *modalidade, *folhas;
    } casos[] = {{33, "01", "pgFormaLancSantander"}, {33, "18", "pgFormaLancSantander"}, {237, "01", "pgFormaLancBradesco"},
                 {237, "45", "pgFormaLancBradesco"}, {1, "31", "pgFormaLancBB"},       {41, "01", "pgcBanrisulTipoDocumentos"}};
    int id = 0;
    for (const auto &c : casos)
        linha(++id, c.banco, c.modalidade);
    id = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.banco).arg(QString::fromLatin1(c.modalidade)).toStdString());
        edita(++id, [&] {
            editor->resize(test::MaxWindowSize - QSize(40, 60));
            assenta();
            auto *folhas = editor->controle<QTabWidget>(QString::fromLatin1(c.folhas));
            ASSERT_NE(folhas, nullptr);
            QWidget *folha = folhas->currentWidget();
            ASSERT_NE(folha, nullptr);
            // The frame and the tab bar take some 40 pixels; the sheet itself no more than its fields.
            EXPECT_LE(folhas->height(), folha->sizeHint().height() + folhas->tabBar()->height() + 24) << folha->objectName().toStdString();
            EXPECT_LE(folha->height(), folha->sizeHint().height() + 16) << folha->objectName().toStdString();
            QWidget *pagina = editor->PageControl1->currentWidget();
            EXPECT_LE(editor->PageControl1->height(), pagina->sizeHint().height() + editor->PageControl1->tabBar()->height() + 24);
            for (QGroupBox *g : pagina->findChildren<QGroupBox *>())
                if (g->isVisibleTo(editor)) {
                    EXPECT_FALSE(g->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty()) << "grupo vazio " << g->objectName().toStdString();
                }
            retrata(editor, QStringLiteral("altura-%1-%2").arg(c.banco).arg(QString::fromLatin1(c.modalidade)));
        });
    }
}

// Before a paying bank is chosen no bank page is offered: instead of an empty page and an empty field grid the
// page area tells the clerk what to do; choosing the bank brings its page.
TEST_F(LeiauteJanelas, BeforeTheBankIsChosenThePageAreaSaysWhatToDo)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'S', LEIAUTE_PAGFOR = 'PAGFOR' WHERE CODIGO_BANCO = 1"));
    novo([&] {
        QApplication::processEvents();
        auto *aviso = editor->findChild<QLabel *>(QStringLiteral("lblSemBanco"));
        ASSERT_NE(aviso, nullptr);
        EXPECT_TRUE(aviso->isVisibleTo(editor));
        EXPECT_EQ(aviso->text(), QStringLiteral("Informe o banco da modalidade (F3 pesquisa) para escolher a forma de lançamento."));
        EXPECT_FALSE(editor->PageControl1->isVisibleTo(editor));
        EXPECT_FALSE(editor->grdBoleto->isVisibleTo(editor));
        const QStringList faltas = test::windowFaults(editor);
        EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
        retrata(editor, QStringLiteral("modalidade-sem-banco"));

        detalhe->Q_Titulo_Modalidade->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(1);
        editor->DBEdit2Exit();
        QApplication::processEvents();
        EXPECT_FALSE(aviso->isVisibleTo(editor));
        EXPECT_TRUE(editor->PageControl1->isVisibleTo(editor));
        EXPECT_TRUE(abaOferecida("TabBrasil"));

        // A bank that sends no electronic payment takes the page away again.
        clearMessages();
        detalhe->Q_Titulo_Modalidade->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(104);
        EXPECT_FALSE(editor->DBEdit2Exit());
        EXPECT_EQ(mostrados(), QStringList{QStringLiteral("error:Banco não Localizado! Por favor, verifique!")});
        EXPECT_TRUE(aviso->isVisibleTo(editor));
        EXPECT_FALSE(editor->PageControl1->isVisibleTo(editor));
    });
}

// The sub-tabs of the Banco do Brasil page carry the kinds of payment, not their control names.
TEST_F(LeiauteJanelas, TheBankPageSheetsAreCaptionedByTheKindOfPayment)
{
    auto *folhas = editor->controle<QTabWidget>(QStringLiteral("pgFormaLancBB"));
    ASSERT_NE(folhas, nullptr);
    QStringList legendas;
    for (int i = 0; i < folhas->count(); ++i)
        legendas << folhas->tabText(i);
    EXPECT_EQ(legendas, (QStringList{QStringLiteral("Crédito em Conta Corrente"), QStringLiteral("Liquidação de Títulos em Carteira de Cobrança"),
                                     QStringLiteral("Tributo")}));
    auto *item = editor->controle<QAbstractButton>(QStringLiteral("rgTipoServicoBB.0"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Pagamento Fornecedor"));
}

// An invoice's titles: a title of 1920 shows "1.920,00" in every money column.
TEST_F(LeiauteJanelas, TheInvoiceTitlesGridShowsMoneyInPtBr)
{
    exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, NOTA_ENTRADA, SERIE, SITUACAO) "
                        "VALUES (500, 1, 701, 4711, '1', 'A')"));
    titulo(81, QStringLiteral("4711-1"), 1920, test::kHoje.addDays(20), QStringLiteral("M"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = 500 WHERE SEQUENCIAL_TITULO_PAGAR = 81"));
    TF_Titulo_Pagar_Vencimentos_Notas_Entrada janela;
    janela.pb_Sequencial_Nota_Entrada = 500;
    janela.resize(900, 400);
    janela.show();
    QApplication::processEvents();
    QAbstractItemModel *modelo = janela.DBGrid1->model();
    ASSERT_GE(modelo->rowCount(), 1);
    QStringList cabecalhos;
    for (int c = 0; c < modelo->columnCount(); ++c)
        cabecalhos << modelo->headerData(c, Qt::Horizontal).toString();
    for (const char *coluna : {"Valor", "Aberto"}) {
        const int c = int(cabecalhos.indexOf(QString::fromLatin1(coluna)));
        ASSERT_GE(c, 0) << coluna;
        EXPECT_EQ(modelo->index(0, c).data().toString(), QStringLiteral("1.920,00")) << coluna;
    }
    const QStringList faltas = test::windowFaults(&janela);
    EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
    janela.close();
}

} // namespace
