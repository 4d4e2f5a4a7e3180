// The launcher's own window on the demo, as the host ERP's menu: each of its entries hands the current company's
// documents of one kind to the module's document manager through the factory the library exports (the mode the
// company's MENSAGEIRO selects: the plant's server-mode console, the branch's native one), and the clerk sends
// from there the document in typing. The branch's NF-e left in processing and its NF-e written in the EPEC
// contingency are reached from its entry invoices' e-Doc button. Nothing is written by the tests but the session
// rows the host writes; the consoles are driven through their buttons.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "edoc_server/windows/U_eDoc.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "host/JanelaHost.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal/SpdComponents.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/host/EsquemaNacional.h"
#include "tests/host/InicioDemo.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolBar>

#include <functional>
#include <memory>

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::edoc_server::TF_eDoc;
using korva::host::DocumentoHost;

namespace {

const QString kEsquemas = QStringLiteral(KORVA_XSD_DIR);

// Ticks, in a console's list, the one document `id` (the list opens with every document in typing or processing
// ticked).
void marcaSomente(dataset::Query *lista, const char *chave, qint64 id)
{
    ASSERT_NE(lista, nullptr);
    ASSERT_TRUE(lista->Active());
    bool achou = false;
    for (lista->First(); !lista->Eof(); lista->Next()) {
        const bool esta = lista->FieldByName(QLatin1String(chave)).AsInteger() == id;
        achou = achou || esta;
        if ((lista->FieldByName(QStringLiteral("SEL")).AsInteger() == 1) == esta)
            continue;
        lista->Edit();
        lista->FieldByName(QStringLiteral("SEL")).SetValue(esta ? 1 : 0);
        lista->Post();
    }
    lista->First();
    EXPECT_TRUE(achou) << "the console does not list document " << id;
}

template<int Empresa>
class JanelaHostNaDemo : public test::DemoNaEmpresa<Empresa>
{
protected:
    void SetUp() override
    {
        test::DemoNaEmpresa<Empresa>::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        janela = std::make_unique<host::JanelaHost>(this->conn(), Empresa, host::FabricaGerenciadorEdoc{&::CriarGerenciadorEdoc, &::LiberaGerenciadorEdoc});
        janela->mostraErro = [](const QString &t) { ADD_FAILURE() << "launcher: " << t.toStdString(); };
        janela->resize(1362, 764);
        janela->show();
    }
    void TearDown() override
    {
        janela.reset();
        test::DemoNaEmpresa<Empresa>::TearDown();
    }

    // The launcher's entry of `documento` triggered; `passo` runs on the console it opened once that shows its list;
    // the console is closed afterwards. How many consoles showed.
    int pelaEntrada(DocumentoHost documento, const std::function<void(QWidget *)> &passo)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                if (auto *servidor = qobject_cast<TF_eDoc *>(w)) {
                    test::quandoPreparado(servidor, [&](TF_eDoc *j) { passo(j); });
                    return;
                }
                auto *nativo = qobject_cast<TF_eDoc_Nativo *>(w);
                EXPECT_NE(nativo, nullptr) << "not a console";
                if (nativo) {
                    nativo->aguardarConsulta = [](int) {};
                    passo(nativo);
                    if (nativo->isVisible())
                        nativo->B_Sair->click();
                } else {
                    w->close();
                }
            },
            &vistas);
        QAction *acao = janela->acao(documento);
        EXPECT_NE(acao, nullptr);
        if (acao)
            acao->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vistas;
    }

    // The document of `tabela` in typing of the company (its id and number).
    std::pair<int, QString> emDigitacao(const char *sql)
    {
        const db::ResultSet r = this->conn().query(QString::fromLatin1(sql), db::Params{{QStringLiteral("E"), Empresa}});
        EXPECT_EQ(r.rowCount(), 1) << sql;
        if (r.rowCount() != 1)
            return {0, QString()};
        return {r.value(0, 0).toInt(), r.value(0, 1).toString()};
    }

    // The console's "Envia" for the one document `id` of its list `lista` (by `chave`); its log.
    template<typename Console>
    QString envia(Console *w, dataset::Query *lista, const char *chave, int id, const QString &foto = QString())
    {
        marcaSomente(lista, chave, id);
        // What the change of the ticks starts ends before the clerk's next click.
        QElapsedTimer espera;
        espera.start();
        while (!w->btnEnvia->isEnabled() && espera.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_TRUE(w->btnEnvia->isEnabled());
        w->btnEnvia->click();
        const QString log = w->RichProgresso->toPlainText();
        if (!foto.isEmpty()) {
            w->resize(1362, 764);
            korva::test::keepShot(w, foto);
        }
        return log;
    }

    // The company's CT-e, MDF-e and NFS-e in typing each sent from the console its launcher entry opens, each
    // authorised and stored with its protocol; the consoles' pictures under `prefixo`.
    template<typename Console>
    void enviaCadaDocumentoPelasEntradas(const QString &prefixo)
    {
        const auto [cte, numeroCte] = emDigitacao("SELECT ID_CTE, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = :E AND SITUACAO = 'D'");
        const auto [mdfe, numeroMdfe] =
            emDigitacao("SELECT ID_MDFE, NUMERO_MDFE FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = :E AND SITUACAO_MDFE = 'D'");
        const auto [nfse, numeroNfse] = emDigitacao(
            "SELECT ID_NOTA_FISCAL, NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = :E AND ESPECIE = 'NFSE' AND SITUACAO = 'D'");
        ASSERT_NE(cte, 0);
        ASSERT_NE(mdfe, 0);
        ASSERT_NE(nfse, 0);
        korva::test::keepShot(janela.get(), prefixo + QStringLiteral("-entradas.png"));

        QString log;
        int listados = 0;
        EXPECT_EQ(pelaEntrada(DocumentoHost::CTe,
                              [&](QWidget *j) {
                                  auto *w = static_cast<Console *>(j);
                                  listados = this->conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 15")).toInt();
                                  log = envia(w, w->Q_Cte, "ID_CTE", cte, prefixo + QStringLiteral("-cte.png"));
                              }),
                  1);
        // Every CT-e of the company handed over (one in each situation), in the key list the console reads.
        EXPECT_EQ(listados, 5) << log.toStdString();
        EXPECT_EQ(this->conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = :I"), db::Params{{QStringLiteral("I"), cte}}).toString(),
                  QStringLiteral("A"))
            << log.toStdString();
        EXPECT_EQ(this->conn().scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = :E AND SITUACAO = 'A'"),
                                      db::Params{{QStringLiteral("E"), Empresa}})
                      .toInt(),
                  2)
            << "only the CT-e ticked is sent";
        EXPECT_EQ(this->conn().scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_FIS.CTE WHERE ID_CTE = :I"), db::Params{{QStringLiteral("I"), cte}})
                      .toString()
                      .size(),
                  15)
            << log.toStdString();

        EXPECT_EQ(pelaEntrada(DocumentoHost::MDFe,
                              [&](QWidget *j) {
                                  auto *w = static_cast<Console *>(j);
                                  log = envia(w, w->Q_MDFe, "ID_MDFE", mdfe, prefixo + QStringLiteral("-mdfe.png"));
                              }),
                  1);
        EXPECT_EQ(this->conn()
                      .scalar(QStringLiteral("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"), db::Params{{QStringLiteral("I"), mdfe}})
                      .toString(),
                  QStringLiteral("A"))
            << log.toStdString();

        // The boleto step after the send finds the RPS's sales note without a receivable title, and says so (native).
        if constexpr (std::is_same_v<Console, TF_eDoc_Nativo>)
            this->dialogos->answer(core::mrOk, QString::fromUtf8("Não há boletos a serem impressos!"));
        EXPECT_EQ(pelaEntrada(DocumentoHost::NFSe,
                              [&](QWidget *j) {
                                  auto *w = static_cast<Console *>(j);
                                  log = envia(w, w->Q_NFSe, "ID_NOTA_FISCAL", nfse, prefixo + QStringLiteral("-nfse.png"));
                              }),
                  1);
        EXPECT_EQ(this->conn()
                      .scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), nfse}})
                      .toString(),
                  QStringLiteral("A"))
            << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("NFSe %1 adicionada ao lote.").arg(numeroNfse))) << log.toStdString();
        EXPECT_EQ(this->dialogos->pending(), 0);
    }

    std::unique_ptr<host::JanelaHost> janela;
};

using JanelaHostPlanta = JanelaHostNaDemo<1>;
using JanelaHostFilial = JanelaHostNaDemo<2>;

// The launcher's window offers the six entries of the host's modules, in its menu and its bar, for the company
// the launcher opened.
TEST_F(JanelaHostPlanta, TheWindowOffersTheEntriesOfTheHostsModules)
{
    const QStringList esperadas = {QStringLiteral("Gerenciar CT-e"),      QStringLiteral("Gerenciar MDF-e"),
                                   QStringLiteral("Gerenciar NFS-e"),     QStringLiteral("Gerenciar Viagem"),
                                   QStringLiteral("Gerenciar Ordem de Compra"), QStringLiteral("Gerenciar Romaneio")};
    QStringList naBarra;
    for (QAction *a : janela->barra()->actions())
        naBarra << a->text();
    EXPECT_EQ(naBarra, esperadas);
    EXPECT_TRUE(janela->findChild<QLabel *>(QStringLiteral("EmpresaAtual"))->text().startsWith(QStringLiteral("Empresa atual: 1 - ")));
    // The same entries in the menu, which is kept open over the window as a picture.
    QMenu *menu = janela->menuBar()->actions().value(0) ? janela->menuBar()->actions().value(0)->menu() : nullptr;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QString::fromUtf8("&Documentos eletrônicos"));
    QStringList noMenu;
    for (QAction *a : menu->actions())
        noMenu << a->text();
    EXPECT_EQ(noMenu, esperadas);
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS");
    if (!pasta.isEmpty()) {
        menu->popup(janela->mapToGlobal(QPoint(0, janela->menuBar()->height())));
        QCoreApplication::processEvents();
        QPixmap figura = janela->grab();
        QPainter(&figura).drawPixmap(QPoint(0, janela->menuBar()->height()), menu->grab());
        figura.save(QDir(pasta).filePath(QStringLiteral("janela-host-menu.png")));
        menu->hide();
    }
    const QStringList defeitos = test::windowFaults(janela.get());
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
}

// The plant works through the document manager: its CT-e, MDF-e and NFS-e in typing sent from the server-mode
// consoles the entries open, each authorised.
TEST_F(JanelaHostPlanta, TheEntriesOpenTheServerConsoleOnThePlantsDocumentsAndTheyAreSent)
{
    enviaCadaDocumentoPelasEntradas<TF_eDoc>(QStringLiteral("janela-host-planta"));
}

// The branch signs in process: its CT-e, MDF-e and NFS-e in typing sent from the native consoles the entries open,
// each authorised.
TEST_F(JanelaHostFilial, TheEntriesOpenTheNativeConsoleOnTheBranchsDocumentsAndTheyAreSent)
{
    enviaCadaDocumentoPelasEntradas<TF_eDoc_Nativo>(QStringLiteral("janela-host-filial"));
}

// The demo has no trip, cattle purchase order or shipping list: their entries open no console and say so.
TEST_F(JanelaHostPlanta, EntriesWithoutDocumentsSaySo)
{
    dialogos->answer(core::mrOk, QString::fromUtf8("Nenhum documento eletrônico a ser gerenciado"));
    EXPECT_EQ(pelaEntrada(DocumentoHost::Viagem, [](QWidget *) {}), 0);
    dialogos->answer(core::mrOk, QString::fromUtf8("Nenhum documento eletrônico (Próprio) a ser gerenciado"));
    EXPECT_EQ(pelaEntrada(DocumentoHost::OrdemCompra, [](QWidget *) {}), 0);
    EXPECT_EQ(pelaEntrada(DocumentoHost::Romaneio, [](QWidget *) {}), 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The plant's NF-e left in processing, reached from its entry invoice of the packaging through the list's e-Doc
// button: "Resolve" on the server-mode console asks the document manager, which holds it received, and records
// its authorisation.
TEST_F(JanelaHostPlanta, ThePlantsNfeLeftInProcessingIsResolvedThroughTheManager)
{
    ::Ex_F_Nota_Entrada_Novo(nullptr, false);
    entry_invoice::TF_Nota_Entrada_Novo *lista = entry_invoice::F_Nota_Entrada_Novo;
    ASSERT_NE(lista, nullptr);
    // Every situation of the list ticked: the packaging invoice is closed.
    for (QCheckBox *caixa : {lista->CkbAbertas, lista->CkbAdvertencia, lista->CkbDivergentes, lista->CkbCanceladas, lista->CkbDenegadas,
                             lista->CkbFechadas})
        caixa->setChecked(true);
    const QDate hoje = conn().serverDateTime().date();
    for (QLineEdit *e : {lista->DataInicialEd, lista->cxDataInicial})
        e->setText(hoje.addDays(-30).toString(QStringLiteral("dd/MM/yyyy")));
    for (QLineEdit *e : {lista->DataFinalEd, lista->cxDataFinal})
        e->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
    lista->btnLocalizaClick();
    const db::ResultSet entrada = conn().query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA "
                                                             "WHERE CODIGO_EMPRESA = 1 AND CODIGO_FORNECEDOR = 102 AND ID_NOTA_FISCAL IS NOT NULL"));
    ASSERT_EQ(entrada.rowCount(), 1);
    const int id = entrada.value(0, 1).toInt();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), entrada.value(0, 0)))
        << "the plant's packaging invoice is not in its list";
    ASSERT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("P"));
    QString log;
    int vistas = 0;
    test::onModal(
        [&](QWidget *w) {
            auto *janelaModal = qobject_cast<TF_eDoc *>(w);
            ASSERT_NE(janelaModal, nullptr);
            test::quandoPreparado(janelaModal, [&](TF_eDoc *j) {
                j->btnResolve->click();
                log = j->RichProgresso->toPlainText();
            });
        },
        &vistas);
    lista->BtneDoc->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("A"))
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The branch's entry invoices of its three purchases from the rural producer, each opening the native console on
// its own NF-e through the list's e-Doc button.
class EntradasDaFilial : public JanelaHostFilial
{
protected:
    void abreLista()
    {
        ::Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = entry_invoice::F_Nota_Entrada_Novo;
        ASSERT_NE(lista, nullptr);
        const QDate hoje = conn().serverDateTime().date();
        for (QLineEdit *e : {lista->DataInicialEd, lista->cxDataInicial})
            e->setText(hoje.addDays(-15).toString(QStringLiteral("dd/MM/yyyy")));
        for (QLineEdit *e : {lista->DataFinalEd, lista->cxDataFinal})
            e->setText(hoje.addDays(1).toString(QStringLiteral("dd/MM/yyyy")));
        lista->btnLocalizaClick();
    }
    // The NF-e of the branch's entry invoice `nota` (its id and key).
    std::pair<int, QString> nfeDaEntrada(int nota)
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT N.ID_NOTA_FISCAL, N.CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL N JOIN KORVA_MAT.NOTA_ENTRADA E "
                                                            "ON E.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE E.CODIGO_EMPRESA = 2 AND E.NOTA_ENTRADA = :N"),
                                             db::Params{{QStringLiteral("N"), nota}});
        EXPECT_EQ(r.rowCount(), 1);
        return r.rowCount() == 1 ? std::pair{r.value(0, 0).toInt(), r.value(0, 1).toString()} : std::pair{0, QString()};
    }
    // The e-Doc button of the entry invoice `nota`; `passo` on the native console it opens.
    void peloEdoc(int nota, const std::function<void(TF_eDoc_Nativo *)> &passo)
    {
        ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), nota)) << "the branch's entry invoice " << nota << " is not in its list";
        bool nativa = false;
        test::onModal([&](QWidget *janelaModal) {
            auto *w = qobject_cast<TF_eDoc_Nativo *>(janelaModal);
            nativa = w != nullptr;
            if (!w) {
                janelaModal->close();
                return;
            }
            w->aguardarConsulta = [](int) {};
            passo(w);
            if (w->isVisible())
                w->B_Sair->click();
        });
        lista->BtneDoc->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(nativa);
    }
    QString situacao(int id)
    {
        return conn()
            .scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
            .toString();
    }
    void escolheModo(TF_eDoc_Nativo *w, const QString &nome)
    {
        const int i = w->comboModo->findText(nome);
        ASSERT_GE(i, 0) << nome.toStdString();
        w->comboModo->setCurrentIndex(i);
        Q_EMIT w->comboModo->activated(i);
    }
    // How many NF-e of the key the authority received.
    int recebidasPelaAutoridade(const QString &chave)
    {
        int n = 0;
        for (const standins::DocumentoAutoridade &d : servicos.sefaz().documentos())
            n += d.chave == chave ? 1 : 0;
        return n;
    }

    entry_invoice::TF_Nota_Entrada_Novo *lista = nullptr;
};

// The branch's NF-e it sent before the day began and left in processing, reached from its entry invoice 92:
// "Resolve" consults it at the authority by its key and records the authorisation the authority holds.
TEST_F(EntradasDaFilial, TheNfeLeftInProcessingIsResolvedFromItsEntryInvoice)
{
    abreLista();
    const auto [id, chave] = nfeDaEntrada(92);
    ASSERT_NE(id, 0);
    ASSERT_EQ(situacao(id), QStringLiteral("P"));
    QString log, noPainel;
    peloEdoc(92, [&](TF_eDoc_Nativo *w) {
        EXPECT_EQ(w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text(), QStringLiteral("Processamento"));
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
        noPainel = w->TabSheetNFe->findChild<QLabel *>(QStringLiteral("DBText6"))->text();
    });
    EXPECT_TRUE(log.contains(QStringLiteral("Consultando NFe"))) << log.toStdString();
    EXPECT_EQ(situacao(id), QStringLiteral("A")) << log.toStdString();
    EXPECT_EQ(noPainel.toStdString(), "Autorizada");
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT NUMERO_PROTOCOLO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
                  .toString()
                  .size(),
              15);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The branch's NF-e written in the EPEC contingency, reached from its entry invoice 93 and sent in EPEC with the
// demo's first reason: the authority registers its EPEC event and the console completes it by the NF-e's
// authorisation. The processed NF-e stored is the EPEC document: tpEmis 4, the moment of entry into contingency
// and its reason, the key's 35th digit 4; valid against the national schema.
TEST_F(EntradasDaFilial, TheEpecNfeIsSentFromItsEntryInvoiceAsTheEpecDocument)
{
    abreLista();
    const auto [id, chave] = nfeDaEntrada(93);
    ASSERT_NE(id, 0);
    ASSERT_EQ(chave.mid(34, 1), QStringLiteral("4"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
    QString log;
    peloEdoc(93, [&](TF_eDoc_Nativo *w) {
        escolheModo(w, QStringLiteral("EPEC"));
        w->ComboBoxMotivoContingencia->setCurrentIndex(0);
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        korva::test::keepShot(w, QStringLiteral("janela-host-filial-epec.png"));
    });
    EXPECT_TRUE(log.contains(QString::fromUtf8("NFe emitida em Contingência EPEC"))) << log.toStdString();
    int epec = 0;
    for (const standins::EventoRegistrado &e : servicos.sefaz().eventos())
        epec += e.chave == chave && e.tipo == QLatin1String("110140") ? 1 : 0;
    EXPECT_EQ(epec, 1);
    ASSERT_EQ(situacao(id), QStringLiteral("A")) << log.toStdString();
    const QString xml = conn()
                            .scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
                            .toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<nfeProc"))) << xml.left(200).toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<tpEmis>4</tpEmis>"))) << xml.left(600).toStdString();
    // The demo wrote it in contingency at its issue, 09:00 of today, in the branch's zone.
    const QString dhCont = conn().serverDateTime().date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T09:00:00");
    EXPECT_TRUE(QRegularExpression(QStringLiteral("<dhCont>%1[-+]\\d\\d:\\d\\d</dhCont>").arg(dhCont)).match(xml).hasMatch()) << xml.left(900).toStdString();
    EXPECT_TRUE(xml.contains(QString::fromUtf8("<xJust>Falha de comunicação com a SEFAZ autorizadora</xJust>"))) << xml.left(900).toStdString();
    const QRegularExpressionMatch ch = QRegularExpression(QStringLiteral("<chNFe>(\\d{44})</chNFe>")).match(xml);
    ASSERT_TRUE(ch.hasMatch());
    EXPECT_EQ(ch.captured(1), chave);
    EXPECT_EQ(ch.captured(1).mid(34, 1), QStringLiteral("4"));
    EXPECT_TRUE(xml.contains(QStringLiteral("Id=\"NFe") + chave + QLatin1Char('"')));
    EXPECT_EQ(test::erroEsquema(xml.toUtf8(), kEsquemas + QStringLiteral("/nfe_v4.00/procNFe_v4.00.xsd")), QString());
    EXPECT_EQ(dialogos->pending(), 0);
}

// The branch's NF-e in typing keyed in the normal form, reached from its entry invoice 91, sent with the console in
// EPEC: the mode applied and the key disagree, so the console refuses it before signing, naming both; the authority
// receives nothing and the NF-e is not authorised.
TEST_F(EntradasDaFilial, AnNfeKeyedInTheNormalFormIsNotSentInEpec)
{
    abreLista();
    const auto [id, chave] = nfeDaEntrada(91);
    ASSERT_NE(id, 0);
    ASSERT_EQ(chave.mid(34, 1), QStringLiteral("1"));
    dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente mudar o Modo de Transmissão?"));
    dialogos->answer(core::mrOk, QString::fromUtf8("Modo de Emissão alterado com sucesso para Contingência EPEC\rInforme o Motivo da Contingência."));
    QString log;
    peloEdoc(91, [&](TF_eDoc_Nativo *w) {
        escolheModo(w, QStringLiteral("EPEC"));
        w->ComboBoxMotivoContingencia->setCurrentIndex(0);
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_TRUE(log.contains(QString::fromUtf8("não foi assinada nem enviada: a forma de emissão aplicada no envio é 4 (EPEC), mas o documento traz "
                                               "tpEmis 4 (EPEC) e a chave de acesso %1 foi gerada na forma 1 (Normal)")
                                 .arg(chave)))
        << log.toStdString();
    EXPECT_EQ(recebidasPelaAutoridade(chave), 0);
    for (const standins::EventoRegistrado &e : servicos.sefaz().eventos())
        EXPECT_NE(e.chave, chave);
    EXPECT_NE(situacao(id), QStringLiteral("A"));
    EXPECT_TRUE(conn()
                    .scalar(QStringLiteral("SELECT ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
                    .isNull());
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
