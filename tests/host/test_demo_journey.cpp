// A clerk's first day on the demo plant, through the windows only: the database as the launcher makes it
// (schema, demo data, the loopback tax authority and document manager with their addresses in the tables),
// the module loaded as the host loads it, offscreen.
#include "entry_invoice/windows/AbaDocumentosDestinados.h"
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_ExportarXml.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "globals/U_KORVA.h"
#include "host/BancoInformado.h"
#include "host/DemoServicos.h"
#include "tests/host/EsquemaNacional.h"
#include "tests/host/InicioDemo.h"
#include "items/windows/U_Consulta_Divergencia_Baixar.h"
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "items/windows/U_Relatorio_Nota_Entrada_Unica.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "payables/windows/U_Banco.h"
#include "payables/windows/U_Banco_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "forms/dialogs/U_Login_Confirmacao.h"
#include "forms/kit/DetailWindow.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/dataset/Field.h"
#include "platform/dotmatrix/TRDprint.h"
#include "platform/dotmatrix/dialogs/DotMatrixDialogs.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "standins/DemoData.h"
#include "standins/Schema.h"
#include "standins/sefaz/SefazStandin.h"
#include "tests/support/OnModal.h"
#include "tests/support/ReportTestSupport.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"
#include "xml_import/windows/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <type_traits>
#include <memory>

using namespace korva;

namespace {

const QString kXsd = QStringLiteral(KORVA_XSD_DIR);

// Runs `passo` on the modal window of type T once it is the active modal one; counts it in `vistas`.
template<class T>
void quandoModal(std::function<void(T *)> passo, int *vistas)
{
    auto tentativas = std::make_shared<int>(0);
    auto espera = std::make_shared<std::function<void()>>();
    *espera = [passo, tentativas, espera, vistas] {
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            ++*vistas;
            try {
                passo(w);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "refused: " << e.what();
                w->close();
            }
            *espera = nullptr;
        } else if (++*tentativas < 2000)
            QTimer::singleShot(5, *espera);
        else
            *espera = nullptr;
    };
    QTimer::singleShot(0, *espera);
}

// Runs `acao` with the window at a clerk's screen size (1366 x 768, its frame included). A window that opens
// maximised takes the offscreen screen's size (800 x 800) instead, so it is restored to the clerk's size for
// the while and maximised again afterwards.
void naTelaDoClerk(QWidget *janela, const std::function<void()> &acao)
{
    const Qt::WindowStates estado = janela->windowState();
    if (estado & Qt::WindowMaximized)
        janela->setWindowState(estado & ~Qt::WindowMaximized);
    const QSize moldura = janela->frameGeometry().size() - janela->size();
    janela->resize(QSize(1366, 768) - moldura);
    QApplication::processEvents();
    acao();
    if (estado & Qt::WindowMaximized)
        janela->setWindowState(estado);
}

// KORVA_WINDOW_SHOTS=<folder> keeps a picture of the window at a clerk's screen size (1366 x 768), to look at.
void foto(QWidget *janela, const char *nome)
{
    const QString pasta = qEnvironmentVariable("KORVA_WINDOW_SHOTS");
    if (pasta.isEmpty())
        return;
    naTelaDoClerk(janela, [&] { janela->grab().save(QDir(pasta).filePath(QString::fromUtf8(nome) + QStringLiteral(".png"))); });
}

QString texto(const QByteArray &xml, const QString &elemento)
{
    const qsizetype i = xml.indexOf(QByteArray(QByteArray("<") + elemento.toUtf8() + QByteArray(">")));
    if (i < 0)
        return QString();
    const qsizetype inicio = i + elemento.size() + 2;
    return QString::fromUtf8(xml.mid(inicio, xml.indexOf('<', inicio) - inicio));
}

// The demo plant as the launcher opens it: the stand-in database with the demo data, the loopback services
// started and written into its tables, their settings files the module's host folder; the module loaded, the
// session rows read, company 1 current, the entry-invoice list shown.
class DemoJourneyTest : public ::testing::Test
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
    QVariant valor(const QString &sql, const db::Params &p = {}) { return conn().scalar(sql, p); }

    // The entry-invoice list over the fortnight before today, every situation ticked (the list's own default
    // period and situations are the list window's business; the journey sets its own).
    void listaDaSemana()
    {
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

    // Imports the document `chave` from the "Importação XML" tab (marked, then "Gerar Nota Entrada") into
    // category `categoria`, entered today: `mapeia` works in the import window before its save; the detail
    // window that then opens the new invoice is given to `detalhe` and closed. `sucesso`: the import's message.
    void importaDaAba(const QString &chave, const char *categoria, const QString &sucesso,
                      const std::function<void(xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *)> &mapeia,
                      const std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo *)> &detalhe = {})
    {
        entry_invoice::AbaDocumentosDestinados *aba = lista->AbaDocumentos;
        ASSERT_TRUE(aba->Q_ImportaXML->Locate(QStringLiteral("CHAVE"), chave));
        aba->Q_ImportaXML->Edit();
        aba->Q_ImportaXML->FieldByName(QStringLiteral("MARCA")).SetValue(1);
        aba->Q_ImportaXML->Post();
        dialogos->answer(core::IDOK, sucesso);
        int janelas = 0, detalhes = 0;
        const QString entrada = conn().serverDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
        quandoModal<xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
            [&](xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *janela) {
                quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>(
                    [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
                        if (detalhe)
                            detalhe(d);
                        d->done(0);
                    },
                    &detalhes);
                janela->edt_Data->setText(entrada);
                janela->edt_CategoriaEntrada->setText(QString::fromLatin1(categoria));
                janela->edt_CategoriaEntradaExit();
                mapeia(janela);
                try {
                    janela->B_GravaClick();
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "save refused: " << e.what();
                }
                if (janela->isVisible())
                    janela->close();
            },
            &janelas);
        aba->btnGerarNotaEntrada->click();
        EXPECT_EQ(janelas, 1) << aba->memoResultado->toPlainText().toStdString();
        EXPECT_EQ(detalhes, 1);
        EXPECT_EQ(dialogos->pending(), 0);
    }

    // The NF-e addressed to the plant imported from the tab into category 2, its unmapped tape mapped to 200003: the
    // closed invoice 31874 of 2320.00 with two titles of 1160.00. Returns the invoice's key (0 when it failed).
    int importaNFeDaDemo()
    {
        const std::vector<standins::DemoDocument> docs = standins::demoAddressedDocuments(conn());
        if (docs.empty())
            return 0;
        lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
        listaDaSemana();
        importaDaAba(docs[0].chave, "2", QStringLiteral("Documento 31874 - Dados Importados com sucesso."),
                     [](xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *janela) {
                         auto &t = janela->Modelo.RxMemoryData;
                         for (int linha = 1; linha <= t.RecordCount(); ++linha) {
                             t.SetRecNo(linha);
                             if (t.FieldByName(QStringLiteral("ProdutoDe")).AsString() != QLatin1String("FITA-48"))
                                 continue;
                             t.Edit();
                             t.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("200003"));
                             if (t.State() != dataset::dsBrowse)
                                 t.Post();
                         }
                     });
        return valor(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :K"),
                     db::Params{{QStringLiteral("K"), docs[0].chave}})
            .toInt();
    }
    // A new payment instruction of the title `titulo` of the invoice `nota`, as the clerk reaches it: the invoice from
    // the list, its "Financeiro" tab, the title, its modality tab and the new-row button; `passo` works in the editor.
    void novaModalidade(int nota, int titulo, const std::function<void(payables::TF_Titulo_Pagar_Detalhe_Modalidade *)> &passo)
    {
        lista->pgPrincipal->setCurrentWidget(lista->tsNotasEntrada);
        listaDaSemana();
        ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), nota));
        int vistasNota = 0, vistasTitulo = 0, vistasEditor = 0;
        quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>(
            [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
                d->PageControl1->setCurrentWidget(d->TabSheetCusto);
                ASSERT_TRUE(d->Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo));
                quandoModal<payables::TF_Titulo_Pagar_Detalhe>(
                    [&](payables::TF_Titulo_Pagar_Detalhe *t) {
                        t->PageControl1->setCurrentWidget(t->tsModalidade);
                        quandoModal<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                            [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor) {
                                editor->activateWindow();
                                QApplication::processEvents();
                                passo(editor);
                                if (editor->isVisible())
                                    editor->close();
                            },
                            &vistasEditor);
                        t->SpeedButton1->click();
                        if (t->isVisible())
                            t->close();
                    },
                    &vistasTitulo);
                d->b_modifica_vencimento->click();
                d->done(0);
            },
            &vistasNota);
        lista->B_Altera->click();
        EXPECT_EQ(vistasNota, 1);
        EXPECT_EQ(vistasTitulo, 1);
        EXPECT_EQ(vistasEditor, 1);
    }

    std::unique_ptr<core::DialogScript> dialogos;
    test::FreshDatabase m_db;
    QTemporaryDir m_pasta;
    host::DemoServicos m_servicos;
    entry_invoice::TF_Nota_Entrada_Novo *lista = nullptr;
};

// What the demo holds before anything is done: its invoices pass the module's own access-key check, the
// documents addressed to the plant are schema-valid processed documents of layout 4.00 addressed to the demo
// company's CNPJ, and two of the NF-e's three products are mapped already.
TEST_F(DemoJourneyTest, TheDemoDataPassesItsOwnChecks)
{
    const db::ResultSet notas = conn().query(QStringLiteral(
        "SELECT N.NOTA_ENTRADA, N.CHAVE_ACESSO_NFE, N.DATA_EMISSAO, F.CGC, E.CODIGO_ORGAO_SEFAZ, M.CODIGO, N.SERIE, N.TOTAL_PRODUTOS, "
        "(SELECT SUM(I.VALOR_TOTAL) FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) "
        "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
        "JOIN KORVA_MAT.ESTADO E ON E.UF = F.UF JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD "
        "WHERE N.CODIGO_EMPRESA = 1 ORDER BY N.NOTA_ENTRADA"));
    ASSERT_EQ(notas.rowCount(), 5);
    int modelo55 = 0, umaNFe = -1;
    for (int i = 0; i < notas.rowCount(); ++i) {
        SCOPED_TRACE(notas.value(i, 0).toString().toStdString());
        // The items add up to the invoice's products.
        EXPECT_NEAR(notas.value(i, 8).toDouble(), notas.value(i, 7).toDouble(), 0.005);
        if (notas.value(i, 5).toString() != QLatin1String("55"))
            continue;
        ++modelo55;
        umaNFe = i;
        EXPECT_EQ(globals::ValidaChaveAcesso(notas.value(i, 1).toString(), notas.value(i, 4).toInt(), notas.value(i, 3).toString(),
                                             notas.value(i, 2).toDateTime().date(), 55, notas.value(i, 6).toInt(), notas.value(i, 0).toInt(), QString()),
                  QString());
    }
    EXPECT_EQ(modelo55, 4); // the rural producer's is of model 04
    // A key with one digit changed is caught by the same check (the check is not vacuous).
    ASSERT_GE(umaNFe, 0);
    const QString chave = notas.value(umaNFe, 1).toString();
    ASSERT_EQ(chave.size(), 44);
    QString trocada = chave;
    trocada[43] = QChar(u'0' + (chave[43].digitValue() + 1) % 10);
    EXPECT_NE(globals::ValidaChaveAcesso(trocada, notas.value(umaNFe, 4).toInt(), notas.value(umaNFe, 3).toString(),
                                         notas.value(umaNFe, 2).toDateTime().date(), 55, notas.value(umaNFe, 6).toInt(), notas.value(umaNFe, 0).toInt(),
                                         QString()),
              QString());

    const std::vector<standins::DemoDocument> docs = standins::demoAddressedDocuments(conn());
    ASSERT_EQ(docs.size(), 2u);
    const struct
    {
        const char *especie, *xsd, *raiz, *destinatario;
    } esperados[] = {{"NFE", "nfe_v4.00/procNFe_v4.00.xsd", "<nfeProc", "<dest><CNPJ>12345678000195</CNPJ>"},
                     {"CTE", "cte_v4.00/procCTe_v4.00.xsd", "<cteProc", "<dest><CNPJ>12345678000195</CNPJ>"}};
    for (size_t i = 0; i < docs.size(); ++i) {
        SCOPED_TRACE(esperados[i].especie);
        EXPECT_EQ(docs[i].especie, QLatin1String(esperados[i].especie));
        EXPECT_EQ(test::erroEsquema(docs[i].xml, kXsd + QLatin1Char('/') + QLatin1String(esperados[i].xsd)), QString());
        EXPECT_TRUE(docs[i].xml.contains(esperados[i].raiz));
        EXPECT_TRUE(docs[i].xml.contains(esperados[i].destinatario));
        EXPECT_TRUE(docs[i].xml.contains(docs[i].chave.toUtf8()));
    }
    // The NF-e: 200 x 5.50 + 50 x 18.00 + 100 x 3.20 = 2320.00.
    EXPECT_EQ(texto(docs[0].xml, QStringLiteral("vNF")), QStringLiteral("2320.00"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = 102 AND CODIGO_MATERIAL_FORNECEDOR "
                                   "IN ('CX-30', 'FILME-TE', 'FITA-48')"))
                  .toInt(),
              2);
    // The stand-ins' addresses are in the tables the module reads.
    EXPECT_GT(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.SERVIDORES_SEFAZ WHERE DOCUMENTO = 'NFe' AND SERVICO = 'RecepcaoEvento' "
                                   "AND UF = 'AN' AND ENDERECO LIKE 'https://127.0.0.1:%'"))
                  .toInt(),
              0);
    EXPECT_EQ(valor(QStringLiteral("SELECT XML_PORTA FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1")).toInt(), int(m_servicos.portaGerenciador()));
    // The document manager answers at that address with the credentials of the table: the NF-e's XML; with
    // others it refuses.
    const db::ResultSet p = conn().query(QStringLiteral("SELECT XML_HOST, XML_PORTA, XML_USUARIO, XML_SENHA FROM KORVA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
    ASSERT_EQ(p.rowCount(), 1);
    const auto pede = [&](const QString &usuario, const QString &senha) {
        QNetworkAccessManager rede;
        QNetworkRequest pedido(QUrl(QStringLiteral("http://%1:%2/ManagerAPIWeb/nfe/xml?ChaveNota=%3&encode=true&grupo=DEMO&cnpj=%4")
                                        .arg(p.value(0, 0).toString(), p.value(0, 1).toString(), docs[0].chave, standins::demoCompanyCnpj())));
        pedido.setRawHeader("Authorization", "Basic " + (usuario + QLatin1Char(':') + senha).toUtf8().toBase64());
        pedido.setTransferTimeout(10000);
        QNetworkReply *resposta = rede.get(pedido);
        QEventLoop laco;
        QObject::connect(resposta, &QNetworkReply::finished, &laco, &QEventLoop::quit);
        laco.exec();
        const std::pair<int, QByteArray> r{resposta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), resposta->readAll()};
        delete resposta;
        return r;
    };
    const auto [status, corpo] = pede(p.value(0, 2).toString(), p.value(0, 3).toString());
    EXPECT_EQ(status, 200);
    EXPECT_EQ(corpo, docs[0].xml);
    EXPECT_EQ(pede(p.value(0, 2).toString(), QStringLiteral("outra")).first, 401);
}

// The journey: the list shows the demo invoices; the NF-e addressed to the plant is imported from the
// "Importação XML" tab (its unmapped product mapped in the import window), saved, closed, confirmed at the
// stand-in authority and listed; opened and printed; its payable title, opened from the closed invoice's
// "Financeiro" tab, given a boleto bar code; then the carrier's CT-e of the load imported with its instalments.
TEST_F(DemoJourneyTest, AClerksDayFromTheListToTheTitlesBoleto)
{
    listaDaSemana();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Active());
    EXPECT_EQ(lista->Q_Nota_Entrada->RecordCount(), 5);
    foto(lista, "lista");

    // The document addressed to the plant.
    const std::vector<standins::DemoDocument> docs = standins::demoAddressedDocuments(conn());
    ASSERT_FALSE(docs.empty());
    const standins::DemoDocument &nfe = docs[0];
    ASSERT_EQ(nfe.especie, QStringLiteral("NFE"));
    lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
    listaDaSemana();
    entry_invoice::AbaDocumentosDestinados *aba = lista->AbaDocumentos;
    ASSERT_NE(aba, nullptr);
    ASSERT_EQ(aba->Q_ImportaXML->RecordCount(), 2);
    importaDaAba(
        nfe.chave, "2", QStringLiteral("Documento 31874 - Dados Importados com sucesso."),
        [&](xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *janela) {
            foto(janela, "importacao");
            // At the clerk's screen size every caption, button and grid header of the import window is whole.
            naTelaDoClerk(janela, [&] {
                const QStringList faltas = test::windowFaults(janela);
                EXPECT_TRUE(faltas.isEmpty()) << faltas.join(QLatin1Char('\n')).toStdString();
            });
            auto &t = janela->Modelo.RxMemoryData;
            ASSERT_EQ(t.RecordCount(), 3);
            // The two mapped products come with their materials; the tape is mapped here.
            int semMaterial = 0;
            for (int linha = 1; linha <= t.RecordCount(); ++linha) {
                t.SetRecNo(linha);
                const QString de = t.FieldByName(QStringLiteral("ProdutoDe")).AsString();
                const QString para = t.FieldByName(QStringLiteral("ProdutoPara")).AsString();
                if (de == QLatin1String("CX-30"))
                    EXPECT_EQ(para, QStringLiteral("200001"));
                else if (de == QLatin1String("FILME-TE"))
                    EXPECT_EQ(para, QStringLiteral("200002"));
                else {
                    EXPECT_EQ(de, QStringLiteral("FITA-48"));
                    EXPECT_TRUE(para.isEmpty());
                    ++semMaterial;
                    t.Edit();
                    t.FieldByName(QStringLiteral("ProdutoPara")).SetValue(QStringLiteral("200003"));
                    if (t.State() != dataset::dsBrowse)
                        t.Post();
                    EXPECT_EQ(t.FieldByName(QStringLiteral("DescricaoProdutoPara")).AsString(), QStringLiteral("Fita adesiva 48 mm"));
                }
            }
            EXPECT_EQ(semMaterial, 1);
        },
        // The detail window opens the new invoice once it is closed; the clerk closes it.
        [](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *detalhe) { EXPECT_EQ(detalhe->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota")); });

    // Stored, closed, with its three items and two instalments of 1160.00.
    const db::Params k{{QStringLiteral("K"), nfe.chave}};
    const db::ResultSet nota = conn().query(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_FORNECEDOR, VALOR_TOTAL, SITUACAO "
                                                           "FROM KORVA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = :K"),
                                            k);
    ASSERT_EQ(nota.rowCount(), 1);
    const int sequencial = nota.value(0, 0).toInt();
    EXPECT_EQ(nota.value(0, 1).toInt(), 31874);
    EXPECT_EQ(nota.value(0, 2).toInt(), 102);
    EXPECT_DOUBLE_EQ(nota.value(0, 3).toDouble(), 2320.00);
    EXPECT_EQ(nota.value(0, 4).toString(), QStringLiteral("F"));
    const db::Params s{{QStringLiteral("S"), sequencial}};
    EXPECT_EQ(conn().query(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY CODIGO_MATERIAL"), s)
                  .rowCount(),
              3);
    const db::ResultSet titulos = conn().query(
        QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR, VALOR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY DATA_VENCIMENTO"), s);
    ASSERT_EQ(titulos.rowCount(), 2);
    EXPECT_DOUBLE_EQ(titulos.value(0, 1).toDouble(), 1160.00);
    EXPECT_DOUBLE_EQ(titulos.value(1, 1).toDouble(), 1160.00);

    // Confirmed at the stand-in authority: the event reached it and the history holds it.
    int confirmacoes = 0;
    for (const standins::EventoRegistrado &e : m_servicos.sefaz().eventos())
        if (e.chave == nfe.chave && e.tipo == QLatin1String("210200"))
            ++confirmacoes;
    EXPECT_EQ(confirmacoes, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :K AND EVENTO = '1'"), k).toInt(), 1);

    // Listed: the imported document leaves the tab, the invoice is among the list's.
    EXPECT_FALSE(aba->Q_ImportaXML->Locate(QStringLiteral("CHAVE"), nfe.chave));
    lista->pgPrincipal->setCurrentWidget(lista->tsNotasEntrada);
    listaDaSemana();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial));

    // Printed from the list (its single-invoice report) into a PDF read back.
    QString pdf;
    entry_invoice::dialogosNotaEntrada().relatorioNotaUnica = [&](QWidget *, dataset::Query &q) {
        items::TF_Relatorio_Nota_Entrada_Unica relatorio;
        relatorio.abre(int(q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger()));
        pdf = reporttest::artifactsDir() + QStringLiteral("/demo-nota-31874-") + QString::fromLatin1(test::testBackendName()) + QStringLiteral(".pdf");
        QString erro;
        EXPECT_TRUE(relatorio.ExportToPdf(pdf, &erro)) << erro.toStdString();
    };
    lista->BtnImprime1->trigger();
    entry_invoice::dialogosNotaEntrada().relatorioNotaUnica = nullptr;
    ASSERT_FALSE(pdf.isEmpty());
    if (!reporttest::havePdfToText()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) não instalado";
    } else {
        const QStringList paginas = reporttest::pdfPages(pdf);
        ASSERT_FALSE(paginas.isEmpty());
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("31874"))) << paginas[0].toStdString();
        EXPECT_TRUE(paginas[0].contains(QStringLiteral("2.320,00"))) << paginas[0].toStdString();
    }

    // Its first title (1160.00) given the supplier's boleto, a Banco do Brasil one paid through Santander
    // (form 31), by its typed line; the bar code is stored. The title is opened from the closed invoice's
    // "Financeiro" tab: the invoice keeps its figures, the title still takes the instructions it is paid by.
    const int titulo = titulos.value(0, 0).toInt();
    const int tituloPix = titulos.value(1, 0).toInt();
    const QString kQrPix = QStringLiteral("00020126360014br.gov.bcb.pix01140789123400011552040000530398654071160.005802BR5919EMBALAGENS PANTANAL"
                                          "6009SAO PAULO62130509NF31874P26304FA79");
    int vistasNota = 0, vistasTitulo = 0, vistasModalidade = 0, vistasTituloPix = 0, vistasPix = 0;
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial));
    quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>(
        [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *nota) {
            nota->PageControl1->setCurrentWidget(nota->TabSheetItens);
            foto(nota, "detalhe-itens");
            nota->PageControl1->setCurrentWidget(nota->TabSheetCusto);
            foto(nota, "detalhe-financeiro");
            ASSERT_EQ(nota->Q_Titulo_Pagar->RecordCount(), 2);
            ASSERT_TRUE(nota->Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo));
            ASSERT_TRUE(nota->b_modifica_vencimento->isEnabled());
            quandoModal<payables::TF_Titulo_Pagar_Detalhe>(
                [&](payables::TF_Titulo_Pagar_Detalhe *janela) {
                    EXPECT_TRUE(janela->v_nota_entrada_fechado);
                    // A title in the plant's own currency asks for no exchange closing and no quotation of the day.
                    EXPECT_TRUE(janela->pnlFechamentoCambio->isHidden());
                    EXPECT_TRUE(janela->lblCotacaoDia->isHidden());
                    foto(janela, "titulo");
                    janela->PageControl1->setCurrentWidget(janela->tsModalidade);
                    EXPECT_TRUE(janela->SpeedButton1->isEnabled());
                    quandoModal<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                        [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor) {
                            foto(editor, "modalidade");
                            EXPECT_TRUE(editor->B_Grava->isEnabled());
                            dataset::Query &m = *editor->MainTable;
                            m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(33);
                            EXPECT_TRUE(editor->DBEdit2Exit());
                            m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("31"));
                            editor->MostraTabBanco();
                            editor->controle<QRadioButton>(QStringLiteral("rgTipoLayoutSantander.1"))->setChecked(true);
                            editor->controle<QLineEdit>(QStringLiteral("edtCodBarSantander"))->setText(QStringLiteral("00190500954014481606906809350314137370000116000"));
                            EXPECT_TRUE(editor->CodigoBarraExit(QStringLiteral("edtCodBarSantander")));
                            // The row's amount is the title's, proposed when the row was made.
                            EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1160.00);
                            editor->B_GravaClick();
                            if (editor->isVisible())
                                editor->close();
                        },
                        &vistasModalidade);
                    janela->SpeedButton1->click();
                    // Read back in the title's own grid.
                    EXPECT_EQ(janela->Q_Titulo_Modalidade->RecordCount(), 1);
                    if (janela->isVisible())
                        janela->close();
                },
                &vistasTitulo);
            nota->b_modifica_vencimento->click();

            // The second title (1160.00) paid by PIX through Itaú by the supplier's QR code (form 47, "Pix
            // QR-CODE"): the code pasted as the supplier sent it. It is a static BR Code for the supplier's CNPJ
            // key 07891234000115 and 1160.00, its CRC-16 (CCITT, 0xFFFF) worked out apart: FA79.
            ASSERT_TRUE(nota->Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), tituloPix));
            quandoModal<payables::TF_Titulo_Pagar_Detalhe>(
                [&](payables::TF_Titulo_Pagar_Detalhe *janela) {
                    janela->PageControl1->setCurrentWidget(janela->tsModalidade);
                    quandoModal<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                        [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor) {
                            dataset::Query &m = *editor->MainTable;
                            m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(341);
                            EXPECT_TRUE(editor->DBEdit2Exit());
                            editor->MostraTabBanco();
                            // The form picked from Itaú's own list, as the clerk picks it.
                            auto *formas = editor->controle<QComboBox>(QStringLiteral("dbFormaLancamentoItau"));
                            ASSERT_NE(formas, nullptr);
                            const int pixQr = formas->findText(QStringLiteral("PIX QR-CODE"));
                            ASSERT_GE(pixQr, 0);
                            formas->setCurrentIndex(pixQr);
                            Q_EMIT formas->activated(pixQr);
                            EXPECT_EQ(m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("47"));
                            auto *qr = editor->controle<QLineEdit>(QStringLiteral("memoQRCode"));
                            ASSERT_NE(qr, nullptr);
                            EXPECT_TRUE(qr->isEnabled());
                            qr->setFocus();
                            QTest::keyClicks(qr, kQrPix);
                            EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1160.00);
                            foto(editor, "modalidade-pix");
                            editor->B_GravaClick();
                            if (editor->isVisible())
                                editor->close();
                        },
                        &vistasPix);
                    janela->SpeedButton1->click();
                    if (janela->isVisible())
                        janela->close();
                },
                &vistasTituloPix);
            nota->b_modifica_vencimento->click();
            nota->done(0);
        },
        &vistasNota);
    lista->B_Altera->click();
    EXPECT_EQ(vistasNota, 1);
    EXPECT_EQ(vistasTitulo, 1);
    EXPECT_EQ(vistasModalidade, 1);
    EXPECT_EQ(vistasTituloPix, 1);
    EXPECT_EQ(vistasPix, 1);
    // Stored as pasted, on Itaú's QR-code form, for the suppliers' payments ("20").
    const db::ResultSet pix = conn().query(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, PIX_QRCODE, FINALIDADE_DOC, VALOR "
                                                          "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                           db::Params{{QStringLiteral("T"), tituloPix}});
    ASSERT_EQ(pix.rowCount(), 1) << dialogos->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(pix.value(0, 0).toInt(), 341);
    EXPECT_EQ(pix.value(0, 1).toString(), QStringLiteral("47"));
    EXPECT_EQ(pix.value(0, 2).toString(), kQrPix);
    EXPECT_EQ(pix.value(0, 3).toString(), QStringLiteral("20"));
    EXPECT_DOUBLE_EQ(pix.value(0, 4).toDouble(), 1160.00);
    const db::ResultSet modalidade = conn().query(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, CODIGO_BARRA_BOLETO, VALOR "
                                                                 "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                                  db::Params{{QStringLiteral("T"), titulo}});
    ASSERT_EQ(modalidade.rowCount(), 1);
    EXPECT_EQ(modalidade.value(0, 0).toInt(), 33);
    EXPECT_EQ(modalidade.value(0, 1).toString(), QStringLiteral("31"));
    // The line's bar code: bank 001, currency 9, general check digit 1 (modulo 11 of the other 43 digits), due
    // factor 3737, value 0000116000, then the free field of the line's three blocks.
    EXPECT_EQ(modalidade.value(0, 2).toString(), QStringLiteral("00191373700001160000500940144816060680935031"));
    EXPECT_DOUBLE_EQ(modalidade.value(0, 3).toDouble(), 1160.00);

    // The carrier's CT-e of the same load (it refers to the NF-e, which is in now), imported from the tab into
    // the freight category (3): the document of 380.00 becomes a closed freight invoice of the carrier with the
    // freight material and the carrier's instalments, 50 % at 30 and 50 % at 60 days from the issue: 190.00
    // and 190.00.
    {
        const standins::DemoDocument &cte = docs[1];
        ASSERT_EQ(cte.especie, QStringLiteral("CTE"));
        lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
        listaDaSemana();
        importaDaAba(cte.chave, "3", QStringLiteral("Documento 4410 - Dados Importados com sucesso."),
                     [](xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *janela) { EXPECT_EQ(janela->Modelo.RxMemoryData.RecordCount(), 1); });

        const db::ResultSet nota = conn().query(QStringLiteral("SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.VALOR_TOTAL, N.SITUACAO, F.CGC "
                                                               "FROM KORVA_MAT.NOTA_ENTRADA N JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR "
                                                               "WHERE N.CHAVE_ACESSO_NFE = :K"),
                                                db::Params{{QStringLiteral("K"), cte.chave}});
        ASSERT_EQ(nota.rowCount(), 1) << lista->AbaDocumentos->memoResultado->toPlainText().toStdString();
        EXPECT_EQ(nota.value(0, 1).toInt(), 4410);
        EXPECT_DOUBLE_EQ(nota.value(0, 2).toDouble(), 380.00);
        EXPECT_EQ(nota.value(0, 3).toString(), QStringLiteral("F"));
        // The carrier, as the document names its issuer.
        const QRegularExpressionMatch emitente = QRegularExpression(QStringLiteral("<emit><CNPJ>(\\d{14})</CNPJ>")).match(QString::fromUtf8(cte.xml));
        ASSERT_TRUE(emitente.hasMatch());
        EXPECT_EQ(nota.value(0, 4).toString(), emitente.captured(1));
        const db::Params s{{QStringLiteral("S"), nota.value(0, 0)}};
        EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_MATERIAL FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s).toString(),
                  QStringLiteral("500001"));
        const db::ResultSet titulos = conn().query(
            QStringLiteral("SELECT VALOR, DATA_VENCIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY DATA_VENCIMENTO"), s);
        ASSERT_EQ(titulos.rowCount(), 2);
        // The CT-e was issued on the day the demo was made (today).
        const QDate emissao = conn().serverDateTime().date();
        EXPECT_DOUBLE_EQ(titulos.value(0, 0).toDouble(), 190.00);
        EXPECT_EQ(titulos.value(0, 1).toDate(), emissao.addDays(30));
        EXPECT_DOUBLE_EQ(titulos.value(1, 0).toDouble(), 190.00);
        EXPECT_EQ(titulos.value(1, 1).toDate(), emissao.addDays(60));
    }
}

// The field grid of the editor's current boleto page: what it shows in the row captioned `descricao`.
QString naGrade(payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor, const char *descricao)
{
    for (int r = 0; r < editor->grdBoleto->rowCount(); ++r)
        if (editor->grdBoleto->item(r, 0) && editor->grdBoleto->item(r, 0)->text() == QString::fromUtf8(descricao))
            return editor->grdBoleto->item(r, 1) ? editor->grdBoleto->item(r, 1)->text() : QString();
    return QStringLiteral("(sem linha)");
}

// Types `texto` into a control as the clerk does (focus, then the keys) and leaves it for `depois`.
void digitaESai(QWidget *controle, const QString &texto, QWidget *depois)
{
    controle->setFocus();
    QApplication::processEvents();
    if (auto *e = qobject_cast<QLineEdit *>(controle))
        e->selectAll();
    QTest::keyClicks(controle, texto);
    if (depois) {
        depois->setFocus();
        QApplication::processEvents();
    }
}

// The two titles of the imported NF-e (1160.00 each) paid by boletos of Santander (bank 033) of the public corpus,
// as the clerk enters them, each row's amount the title's, proposed and kept:
// - the first through Banco do Brasil (form "31"): the reader sends the 44 digits of the bar code
//   03394801800000730009134275401000001083800101 and Enter; its fields by hand: bank 033, currency 9, general digit 4
//   (modulo 11 of the other 43), due factor 8018, value 0000073000 (730,00), free field 9134275401000001083800101;
// - the second through Santander (form "31"), its digitable line typed: 03399340858500000011842498201013388610000065930,
//   whose bar code is bank and currency 0339, general digit 3 (line position 33), factor and value 8861 0000065930
//   (659,30), free field 93408 + 8500000011 + 4249820101 (positions 5-9, 11-20, 22-31):
//   03393886100000659309340885000000114249820101.
// A Santander boleto's value need not be the title's (the value check skips bank 33).
TEST_F(DemoJourneyTest, TheTitlesBoletosReadByTheReaderAndTypedAsALine)
{
    const int nota = importaNFeDaDemo();
    ASSERT_GT(nota, 0);
    const db::ResultSet titulos = conn().query(QStringLiteral("SELECT SEQUENCIAL_TITULO_PAGAR FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :S "
                                                              "ORDER BY DATA_VENCIMENTO"),
                                               db::Params{{QStringLiteral("S"), nota}});
    ASSERT_EQ(titulos.rowCount(), 2);
    const QVariant tipoBradesco = valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 237 AND CODIGO_BARRA_PADRAO = 1"));
    const QVariant tipoSantander = valor(QStringLiteral("SELECT ID_TIPO_CODBAR FROM KORVA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 33 AND CODIGO_BARRA_PADRAO = 1"));
    const auto formaDaLista = [](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor, const char *lista, const char *forma) {
        auto *formas = editor->controle<QComboBox>(QString::fromLatin1(lista));
        ASSERT_NE(formas, nullptr);
        const int i = formas->findData(QString::fromLatin1(forma));
        ASSERT_GE(i, 0) << forma;
        formas->setCurrentIndex(i);
        Q_EMIT formas->activated(i);
    };
    const auto pagador = [](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor, int banco) {
        editor->MainTable->FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(banco);
        EXPECT_TRUE(editor->DBEdit2Exit());
    };

    // The reader on the Banco do Brasil page.
    novaModalidade(nota, titulos.value(0, 0).toInt(), [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor) {
        dataset::Query &m = *editor->MainTable;
        pagador(editor, 1);
        formaDaLista(editor, "dbFormaLancamento", "31");
        EXPECT_EQ(m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(), QStringLiteral("31"));
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1160.00);
        // The supplier's bank (Bradesco, from its register) brings its default bar-code type and the grid's fields.
        EXPECT_EQ(m.FieldByName(QStringLiteral("CODIGO_BANCO_FORNECEDOR")).AsInteger(), 237);
        EXPECT_EQ(m.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value().toInt(), tipoBradesco.toInt());
        EXPECT_EQ(editor->controle<QLabel>(QStringLiteral("lblTipoCodBarBB"))->text(), QStringLiteral("Boleto Bradesco"));
        EXPECT_EQ(naGrade(editor, "Campo livre").trimmed(), QString());
        // The boleto is Santander's: the clerk types its bank; its type follows.
        auto *codigo = editor->controle<QLineEdit>(QStringLiteral("edtCodBarBB"));
        digitaESai(editor->controle<QWidget>(QStringLiteral("dbtCodBancoFornBB")), QStringLiteral("33"), codigo);
        EXPECT_EQ(m.FieldByName(QStringLiteral("ID_TIPO_CODBAR")).Value().toInt(), tipoSantander.toInt());
        // The reader types the 44 digits and Enter in the code edit.
        ASSERT_TRUE(codigo->hasFocus());
        QTest::keyClicks(codigo, QStringLiteral("03394801800000730009134275401000001083800101"));
        QTest::keyClick(codigo, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(naGrade(editor, "Banco"), QStringLiteral("33"));
        EXPECT_EQ(naGrade(editor, "Dígito verificador"), QStringLiteral("4"));
        EXPECT_EQ(naGrade(editor, "Fator de vencimento"), QStringLiteral("8018"));
        EXPECT_EQ(naGrade(editor, "Valor do documento"), QStringLiteral("730,00"));
        EXPECT_EQ(naGrade(editor, "Campo livre"), QStringLiteral("9134275401000001083800101"));
        foto(editor, "modalidade-leitor");
        editor->B_GravaClick();
    });
    // The typed line on the Santander page.
    novaModalidade(nota, titulos.value(1, 0).toInt(), [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor) {
        dataset::Query &m = *editor->MainTable;
        pagador(editor, 33);
        formaDaLista(editor, "dbFormaLancamentoSantander", "31");
        EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 1160.00);
        auto *codigo = editor->controle<QLineEdit>(QStringLiteral("edtCodBarSantander"));
        digitaESai(editor->controle<QWidget>(QStringLiteral("dbtCodBancoFornSantander")), QStringLiteral("33"), codigo);
        editor->controle<QRadioButton>(QStringLiteral("rgTipoLayoutSantander.1"))->click();
        // Typed and left: the line is checked, stored as its bar code and taken apart.
        digitaESai(codigo, QStringLiteral("03399340858500000011842498201013388610000065930"), editor->controle<QWidget>(QStringLiteral("dbtCodBancoFornSantander")));
        EXPECT_EQ(naGrade(editor, "Fator de vencimento"), QStringLiteral("8861"));
        EXPECT_EQ(naGrade(editor, "Valor do documento"), QStringLiteral("659,30"));
        EXPECT_EQ(naGrade(editor, "Campo livre"), QStringLiteral("9340885000000114249820101"));
        foto(editor, "modalidade-linha");
        editor->B_GravaClick();
    });
    EXPECT_EQ(dialogos->pending(), 0);
    const struct
    {
        int titulo, banco;
        const char *barra, *campoLivre, *fator;
        double documento;
    } esperados[] = {{titulos.value(0, 0).toInt(), 1, "03394801800000730009134275401000001083800101", "9134275401000001083800101", "8018", 730.00},
                     {titulos.value(1, 0).toInt(), 33, "03393886100000659309340885000000114249820101", "9340885000000114249820101", "8861", 659.30}};
    for (const auto &e : esperados) {
        SCOPED_TRACE(e.barra);
        const db::ResultSet r = conn().query(QStringLiteral("SELECT CODIGO_BANCO_MODALIDADE, MODALIDADE_PAGAMENTO, CODIGO_BARRA_BOLETO, CAMPO_LIVRE, "
                                                            "FATOR_VENCIMENTO, VALOR_DOCUMENTO, VALOR, CODIGO_BANCO_FORNECEDOR "
                                                            "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE WHERE SEQUENCIAL_TITULO_PAGAR = :T"),
                                             db::Params{{QStringLiteral("T"), e.titulo}});
        ASSERT_EQ(r.rowCount(), 1) << dialogos->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(r.value(0, 0).toInt(), e.banco);
        EXPECT_EQ(r.value(0, 1).toString(), QStringLiteral("31"));
        EXPECT_EQ(r.value(0, 2).toString(), QString::fromLatin1(e.barra));
        EXPECT_EQ(r.value(0, 3).toString(), QString::fromLatin1(e.campoLivre));
        EXPECT_EQ(r.value(0, 4).toString(), QString::fromLatin1(e.fator));
        EXPECT_NEAR(r.value(0, 5).toDouble(), e.documento, 0.001);
        EXPECT_DOUBLE_EQ(r.value(0, 6).toDouble(), 1160.00);
        EXPECT_EQ(r.value(0, 7).toInt(), 33);
    }
}

// The stored XML of the documents the clerk imported today (the NF-e 31874 and the carrier's CT-e 4410), exported
// from the "Importação XML" tab's "Exportar XML": both are listed as the clerk reads them, the NF-e's row ticked by a
// click on its check box, and only its XML is written, byte for byte as stored, as base / CNPJ / yyyy-mm / NF<key>.xml.
TEST_F(DemoJourneyTest, TheTickedInvoicesStoredXmlIsExportedToTheCompanysFolder)
{
    ASSERT_GT(importaNFeDaDemo(), 0);
    const std::vector<standins::DemoDocument> docs = standins::demoAddressedDocuments(conn());
    ASSERT_EQ(docs.size(), 2u);
    lista->pgPrincipal->setCurrentWidget(lista->tsImportacaoXML);
    listaDaSemana();
    importaDaAba(docs[1].chave, "3", QStringLiteral("Documento 4410 - Dados Importados com sucesso."), [](xml_import::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo *) {});
    // The plant's fiscal parameters name the base folder.
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    if (conn().execute(QStringLiteral("UPDATE KORVA_FIS.PARAMETRO_LIVROS SET CAMINHO_BASE = :B WHERE CODIGO_EMPRESA = 1"),
                       db::Params{{QStringLiteral("B"), base.path()}}) == 0)
        conn().execute(QStringLiteral("INSERT INTO KORVA_FIS.PARAMETRO_LIVROS (CODIGO_EMPRESA, CAMINHO_BASE) VALUES (1, :B)"),
                       db::Params{{QStringLiteral("B"), base.path()}});
    const QString cnpj = valor(QStringLiteral("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1")).toString().remove(QRegularExpression(QStringLiteral("\\D")));
    const QString mes = conn().serverDateTime().date().toString(QStringLiteral("yyyy-MM"));
    const QByteArray guardado =
        valor(QStringLiteral("SELECT ARQUIVO_XML FROM KORVA_FIS.MDE_XMLNFE WHERE CHAVE_ACESSO = :K"), db::Params{{QStringLiteral("K"), docs[0].chave}}).toString().toUtf8();
    ASSERT_FALSE(guardado.isEmpty());
    int vistas = 0;
    dialogos->answer(core::mrYes, QStringLiteral("Deseja exportar o arquivo XML das Notas selecionadas?"));
    dialogos->answer(core::IDOK, QStringLiteral("Arquivos exportados com sucesso no caminho \"%1\"!").arg(base.path()));
    quandoModal<entry_invoice::TF_Nota_Entrada_ExportarXml>(
        [&](entry_invoice::TF_Nota_Entrada_ExportarXml *janela) {
            dataset::Query &q = *janela->Q_Nota_Entrada;
            ASSERT_EQ(q.RecordCount(), 2);
            ui::DBGrid *g = janela->view_NotasEntrada;
            const QAbstractItemModel *m = g->model();
            const auto celula = [&](int linha, const char *titulo) {
                for (int c = 0; c < m->columnCount(); ++c)
                    if (m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == QString::fromUtf8(titulo))
                        return m->index(linha, c).data(Qt::DisplayRole).toString();
                return QStringLiteral("(sem coluna)");
            };
            int linhaNFe = -1;
            for (int r = 0; r < q.RecordCount(); ++r)
                if (q.valueAt(r, q.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE"))).toString() == docs[0].chave)
                    linhaNFe = r;
            ASSERT_GE(linhaNFe, 0);
            EXPECT_EQ(celula(linhaNFe, "Mod."), QStringLiteral("55"));
            EXPECT_EQ(celula(linhaNFe, "Documento"), QStringLiteral("31874"));
            EXPECT_EQ(celula(linhaNFe, "Situação"), QStringLiteral("FECHADA"));
            EXPECT_EQ(celula(linhaNFe, "Remetente"), QStringLiteral("102"));
            EXPECT_EQ(celula(linhaNFe, "Importada"), QStringLiteral("Sim"));
            EXPECT_EQ(celula(linhaNFe, "MDe"), QStringLiteral("Confirmação da Operação"));
            foto(janela, "exportar-xml");
            // The clerk's click on the row's check box.
            janela->activateWindow();
            QApplication::processEvents();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(m->index(linhaNFe, 0)).center());
            EXPECT_EQ(m->index(linhaNFe, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            EXPECT_EQ(janela->contaSelecionados(), 1);
            janela->B_Grava->click();
            EXPECT_EQ(janela->contaSelecionados(), 0);
            janela->close();
        },
        &vistas);
    lista->AbaDocumentos->btnExportarXml->click();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(dialogos->pending(), 0);
    QStringList escritos;
    QDirIterator it(base.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        escritos << QDir(base.path()).relativeFilePath(it.next());
    EXPECT_EQ(escritos, QStringList{QStringLiteral("%1/%2/NF%3.xml").arg(cnpj, mes, docs[0].chave)});
    QFile f(QDir(base.path()).filePath(QStringLiteral("%1/%2/NF%3.xml").arg(cnpj, mes, docs[0].chave)));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), guardado);
}

// The sum of modulo 11 of the check digits of keys and boletos: each digit by its weight, 2 to 9 from the right
// and again.
int somaModulo11(const QString &digitos)
{
    int soma = 0, peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    return soma;
}

// The access key of an NF-e, its check digit worked out here by modulo 11 (0 for a remainder of 0 or 1).
QString chaveNFe(int uf, const QDate &emissao, const QString &cnpj, int serie, int numero)
{
    const auto n = [](int v, int largura) { return QString::number(v).rightJustified(largura, QLatin1Char('0')); };
    const QString k = QString::number(uf) + emissao.toString(QStringLiteral("yyMM")) + cnpj + QStringLiteral("55") + n(serie, 3) + n(numero, 9) +
                      QStringLiteral("1") + n(numero, 8);
    const int resto = somaModulo11(k) % 11;
    return k + QString::number(resto < 2 ? 0 : 11 - resto);
}

// A clerk types a chemical supplier's NF-e by hand (supplier 105 in GO, the plant in MS: CFOP 2101) with two
// items: 100 boxes at 10.00 under ICMS 000 (12 %: 120.00) and 50 kg of film at 20.00 under ICMS 010 with the
// substitution (base 1400.00 at 17 % = 238.00 less the own 120.00: 118.00); both with IPI 00 at 5 % (50.00
// each) and PIS/COFINS 50 at 1.65 % and 7.6 % (16.50 and 76.00 each). Products 2000.00 + IPI 100.00 + ST
// 118.00 = 2218.00. Its title of 2218.00 at 30 days is added on the "Financeiro" tab and the invoice closed;
// the title's boleto read by the bar-code reader; the invoice printed on the plant's customer form.
TEST_F(DemoJourneyTest, AClerkTypesAnInvoiceWithTwoTaxedItemsItsTitleAndClosesIt)
{
    listaDaSemana();
    const QDate hoje = conn().serverDateTime().date();
    const QDate emissao = hoje.addDays(-1);
    const QString cnpj = valor(QStringLiteral("SELECT CGC FROM KORVA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 105")).toString();
    ASSERT_EQ(cnpj.size(), 14);
    const QString chave = chaveNFe(52, emissao, cnpj, 1, 9031);
    const auto digita = [](ui::DBEdit *edit, const QString &texto) {
        edit->selectAll();
        edit->insert(texto);
        edit->UpdateRecord();
    };
    struct Item
    {
        const char *material, *cst;
        double quantidade, unitario, baseSt, aliquotaSt, valorSt;
    };
    const Item itens[] = {{"200001", "000", 100, 10.00, 0, 0, 0}, {"200002", "010", 50, 20.00, 1400.00, 17, 118.00}};
    // The boleto of the title as the reader gives it: bank 001, currency 9, general check digit, due factor
    // 3767, value 0000221800, free field 0500940144816060680935031. The check digit is modulo 11 of the other
    // 43 digits, weights 2 to 9 from the right; 0, 10 and 11 give 1.
    const QString semDigito = QStringLiteral("0019") + QStringLiteral("37670000221800") + QStringLiteral("0500940144816060680935031");
    const int dv = 11 - somaModulo11(semDigito) % 11;
    const QString codigoLido = semDigito.left(4) + QString::number(dv == 0 || dv >= 10 ? 1 : dv) + semDigito.mid(4);
    ASSERT_EQ(codigoLido.size(), 44);
    int vistas = 0;
    double sequencial = 0;
    quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>(
        [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
            dataset::Query &q = *d->MainTable;
            digita(d->DBEdit28, QStringLiteral("2"));
            d->DBEdit28Exit(true);
            EXPECT_EQ(d->dbcategoria->text(), QStringLiteral("Compra de embalagens e insumos"));
            digita(d->DBEdit1, QStringLiteral("105"));
            d->DBEdit1Exit();
            EXPECT_EQ(d->DBText1->text(), QStringLiteral("Química Cerrado Indústria Ltda"));
            digita(d->DBEdit_NOTA_ENTRADA, QStringLiteral("9031"));
            digita(d->DBEdit_SERIE, QStringLiteral("1"));
            q.FieldByName(QStringLiteral("DATA_EMISSAO")).SetValue(emissao);
            q.FieldByName(QStringLiteral("DATA_ENTRADA")).SetValue(hoje);
            q.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).SetValue(chave);
            d->DBEdit_ChaveAcessoNFeExit();
            forms::guarded([d] { d->Grava(); });
            sequencial = q.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();
            ASSERT_GT(sequencial, 0);

            d->PageControl1->setCurrentWidget(d->TabSheetItens);
            for (const Item &it : itens) {
                SCOPED_TRACE(it.material);
                int janelas = 0;
                quandoModal<items::TF_Nota_Entrada_Detalhe_Item_Novo>(
                    [&](items::TF_Nota_Entrada_Detalhe_Item_Novo *janela) {
                        dataset::DataSet &item = *janela->Q_Item_Entrada;
                        const double mercadoria = it.quantidade * it.unitario;
                        for (auto [campo, v] : std::initializer_list<std::pair<const char *, QVariant>>{
                                 {"CODIGO_MATERIAL", QString::fromLatin1(it.material)},
                                 {"CODIGO_ALMOXARIFADO", 2},
                                 {"QUANTIDADE_CONVERSAO", it.quantidade},
                                 {"QUANTIDADE_UND", it.quantidade},
                                 {"VALOR_UNITARIO_ITEM", it.unitario},
                                 {"VALOR_MERCADORIA", mercadoria},
                                 {"CODIGO_NATUREZA_OPERACAO", QStringLiteral("2101")},
                                 {"CODIGO_SITUACAO_TRIBUTARIA", QString::fromLatin1(it.cst)},
                                 {"ICMS", 12},
                                 {"BASE_CALCULO_ICMS", mercadoria},
                                 {"VALOR_ICMS_NFE", mercadoria * 0.12},
                                 {"BASE_CALCULO_ICMS_ST", it.baseSt},
                                 {"ALIQUOTA_ICMS_ST", it.aliquotaSt},
                                 {"VALOR_ICMS_ST", it.valorSt},
                                 {"SITUACAO_TRIBUTARIA_IPI", QStringLiteral("00")},
                                 {"BASE_CALCULO_IPI", mercadoria},
                                 {"IPI", 5},
                                 {"VALOR_IPI_NFE", mercadoria * 0.05},
                                 {"SITUACAO_TRIBUTARIA_PIS", QStringLiteral("50")},
                                 {"SITUACAO_TRIBUTARIA_COFINS", QStringLiteral("50")},
                                 {"BASE_CALCULO_PIS", mercadoria},
                                 {"ALIQUOTA_PERCENTUAL_PIS", 1.65},
                                 {"VALOR_PIS_NFE", mercadoria * 0.0165},
                                 {"BASE_CALCULO_COFINS", mercadoria},
                                 {"ALIQUOTA_PERCENTUAL_COFINS", 7.6},
                                 {"VALOR_COFINS_NFE", mercadoria * 0.076}})
                            if (dataset::Field *f = item.FindField(QString::fromLatin1(campo)))
                                f->SetValue(v);
                            else
                                ADD_FAILURE() << "no field " << campo;
                        foto(janela, "item-digitado");
                        janela->B_Grava->click();
                        if (janela->isVisible()) {
                            ADD_FAILURE() << "the item was not saved";
                            janela->done(0);
                        }
                    },
                    &janelas);
                d->b_adiciona_item->click();
                EXPECT_EQ(janelas, 1);
            }
            EXPECT_EQ(d->Q_Item_Entrada->RecordCount(), 2);
            foto(d, "digitada-itens");

            // The bottom panel: products and IPI typed, the substitution from the items.
            if (q.State() == dataset::dsBrowse)
                q.Edit();
            digita(d->DBEdit7, QStringLiteral("2000"));
            d->DBEdit7->OnExit(d->DBEdit7);
            digita(d->DBEdit27, QStringLiteral("100"));
            d->DBEdit27->OnExit(d->DBEdit27);
            EXPECT_EQ(d->DBEdit26->text(), QStringLiteral("118,00"));
            EXPECT_EQ(d->DBEdit10->text(), QStringLiteral("2.218,00"));
            forms::guarded([d] { d->Grava(); });

            // Its title, on the "Financeiro" tab.
            d->PageControl1->setCurrentWidget(d->TabSheetCusto);
            int titulos = 0;
            quandoModal<payables::TF_Titulo_Pagar_Detalhe>(
                [&](payables::TF_Titulo_Pagar_Detalhe *t) {
                    foto(t, "titulo-digitado");
                    dataset::Query &m = *t->MainTable;
                    EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 2218.00);
                    m.FieldByName(QStringLiteral("DATA_VENCIMENTO")).SetValue(hoje.addDays(30));
                    t->B_Grava->click();
                    if (t->isVisible()) {
                        ADD_FAILURE() << "the title was not saved";
                        t->done(0);
                    }
                },
                &titulos);
            d->b_add_vencimento->click();
            EXPECT_EQ(titulos, 1);

            if (q.State() == dataset::dsBrowse)
                q.Edit();
            forms::guarded([d] { d->b_conferir_nota->click(); });
            EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));

            // The supplier's boleto, a Banco do Brasil one paid through Santander (form 31), read by the bar-code
            // reader: its 44 digits arrive as the reader's packet (with its line end) in the page's code edit.
            ASSERT_EQ(d->Q_Titulo_Pagar->RecordCount(), 1);
            int vistasTitulo = 0, vistasModalidade = 0;
            quandoModal<payables::TF_Titulo_Pagar_Detalhe>(
                [&](payables::TF_Titulo_Pagar_Detalhe *janela) {
                    janela->PageControl1->setCurrentWidget(janela->tsModalidade);
                    quandoModal<payables::TF_Titulo_Pagar_Detalhe_Modalidade>(
                        [&](payables::TF_Titulo_Pagar_Detalhe_Modalidade *editor) {
                            dataset::Query &m = *editor->MainTable;
                            m.FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(33);
                            EXPECT_TRUE(editor->DBEdit2Exit());
                            m.FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).SetValue(QStringLiteral("31"));
                            editor->MostraTabBanco();
                            editor->controle<QRadioButton>(QStringLiteral("rgTipoLayoutSantander.0"))->setChecked(true);
                            editor->ComDataPacketLeitorPacket(codigoLido + QStringLiteral("\r\n"));
                            EXPECT_EQ(editor->controle<QLineEdit>(QStringLiteral("edtCodBarSantander"))->text(), codigoLido);
                            EXPECT_TRUE(editor->CodigoBarraExit(QStringLiteral("edtCodBarSantander")));
                            // The row's amount is the title's, proposed when the row was made.
                            EXPECT_DOUBLE_EQ(m.FieldByName(QStringLiteral("VALOR")).AsFloat(), 2218.00);
                            editor->B_GravaClick();
                            if (editor->isVisible())
                                editor->close();
                        },
                        &vistasModalidade);
                    janela->SpeedButton1->click();
                    if (janela->isVisible())
                        janela->close();
                },
                &vistasTitulo);
            d->PageControl1->setCurrentWidget(d->TabSheetCusto);
            d->b_modifica_vencimento->click();
            EXPECT_EQ(vistasTitulo, 1);
            EXPECT_EQ(vistasModalidade, 1);
            d->done(0);
        },
        &vistas);
    lista->B_Novo->click();
    ASSERT_EQ(vistas, 1);
    const db::Params s{{QStringLiteral("S"), sequencial}};
    const db::ResultSet nota = conn().query(QStringLiteral("SELECT SITUACAO, VALOR_TOTAL, CHAVE_ACESSO_NFE, SUBSTITUICAO_ICMS, VALOR_IPI "
                                                           "FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
                                            s);
    ASSERT_EQ(nota.rowCount(), 1);
    EXPECT_EQ(nota.value(0, 0).toString(), QStringLiteral("F"));
    EXPECT_DOUBLE_EQ(nota.value(0, 1).toDouble(), 2218.00);
    EXPECT_EQ(nota.value(0, 2).toString(), chave);
    EXPECT_DOUBLE_EQ(nota.value(0, 3).toDouble(), 118.00);
    EXPECT_DOUBLE_EQ(nota.value(0, 4).toDouble(), 100.00);
    const db::ResultSet gravados = conn().query(
        QStringLiteral("SELECT CODIGO_SITUACAO_TRIBUTARIA, VALOR_ICMS_ST, VALOR_IPI_NFE, VALOR_PIS_NFE, VALOR_COFINS_NFE, CODIGO_NATUREZA_OPERACAO "
                       "FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S ORDER BY CODIGO_MATERIAL"),
        s);
    ASSERT_EQ(gravados.rowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gravados.value(i, 0).toString(), QLatin1String(itens[i].cst));
        EXPECT_NEAR(gravados.value(i, 1).toDouble(), itens[i].valorSt, 0.005);
        EXPECT_NEAR(gravados.value(i, 2).toDouble(), 50.00, 0.005);
        EXPECT_NEAR(gravados.value(i, 3).toDouble(), 16.50, 0.005);
        EXPECT_NEAR(gravados.value(i, 4).toDouble(), 76.00, 0.005);
        EXPECT_EQ(gravados.value(i, 5).toString(), QStringLiteral("2101"));
    }
    const db::ResultSet titulo =
        conn().query(QStringLiteral("SELECT VALOR, DATA_VENCIMENTO FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s);
    ASSERT_EQ(titulo.rowCount(), 1);
    EXPECT_DOUBLE_EQ(titulo.value(0, 0).toDouble(), 2218.00);
    EXPECT_EQ(titulo.value(0, 1).toDate(), hoje.addDays(30));
    const db::ResultSet boleto = conn().query(QStringLiteral("SELECT M.CODIGO_BANCO_MODALIDADE, M.MODALIDADE_PAGAMENTO, M.CODIGO_BARRA_BOLETO "
                                                             "FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M JOIN KORVA_FIN.TITULO_PAGAR T ON "
                                                             "T.SEQUENCIAL_TITULO_PAGAR = M.SEQUENCIAL_TITULO_PAGAR WHERE T.SEQUENCIAL_NOTA_ENTRADA = :S"),
                                              s);
    ASSERT_EQ(boleto.rowCount(), 1);
    EXPECT_EQ(boleto.value(0, 0).toInt(), 33);
    EXPECT_EQ(boleto.value(0, 2).toString(), codigoLido);

    // Printed from the list on the plant's customer form: its number, supplier and total on the page.
    listaDaSemana();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencial));
    entry_invoice::dialogosNotaEntrada().opcoesImpressao = [](QWidget *) { return true; };
    QTemporaryDir saida;
    lista->RDprint->ArquivoSaida = saida.filePath(QStringLiteral("nota.prn"));
    // The plant issues NF-e, and this category does not print its invoices as one: the clerk is told, and the
    // customer form prints all the same (the demo is in homologation), past its printer set-up.
    dialogos->answer(core::IDOK, QStringLiteral("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de "
                                                "entrada, codigo 2, deve ser marcada."));
    int configuracoes = 0;
    const auto setupAntes = dotmatrix::kitHooks().setup;
    dotmatrix::kitHooks().setup = [&](dotmatrix::TRDprint &) {
        ++configuracoes;
        return true;
    };
    forms::guarded([&] { lista->b_imprime_notaClick(); });
    dotmatrix::kitHooks().setup = setupAntes;
    entry_invoice::dialogosNotaEntrada().opcoesImpressao = nullptr;
    EXPECT_EQ(configuracoes, 1);
    QString pagina;
    for (const dotmatrix::Page &p : lista->RDprint->documento().pages)
        for (const dotmatrix::PlacedText &t : p.textos)
            pagina += t.texto + QLatin1Char(' ');
    EXPECT_TRUE(pagina.contains(QStringLiteral("9031"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QStringLiteral("2.218,00"))) << pagina.toStdString();
    EXPECT_TRUE(pagina.contains(QStringLiteral("Cerrado"), Qt::CaseInsensitive)) << pagina.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);

    // Once more in the customer form's preview: its tax box carries the substitution the items carry (the
    // film's base 1,400.00 and ST 118.00; the boxes are on line 41, columns 85 and 115 of the form).
    const QVariant baseSt = valor(QStringLiteral("SELECT SUM(BASE_CALCULO_ICMS_ST) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s);
    const QVariant valorSt = valor(QStringLiteral("SELECT SUM(VALOR_ICMS_ST) FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s);
    EXPECT_DOUBLE_EQ(baseSt.toDouble(), 1400.00);
    EXPECT_DOUBLE_EQ(valorSt.toDouble(), 118.00);
    entry_invoice::dialogosNotaEntrada().opcoesImpressao = [](QWidget *) { return true; };
    dialogos->answer(core::IDOK, QStringLiteral("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de "
                                                "entrada, codigo 2, deve ser marcada."));
    lista->RDprint->OpcoesPreview.Preview = true;
    int previas = 0;
    quandoModal<QDialog>(
        [&](QDialog *previa) {
            EXPECT_NE(dynamic_cast<dotmatrix::PreviewDialog *>(previa), nullptr) << "the form's preview";
            foto(previa, "ficha-cliente-st");
            previa->reject();
        },
        &previas);
    forms::guarded([&] { lista->b_imprime_notaClick(); });
    lista->RDprint->OpcoesPreview.Preview = false;
    entry_invoice::dialogosNotaEntrada().opcoesImpressao = nullptr;
    EXPECT_EQ(previas, 1);
    ASSERT_FALSE(lista->RDprint->documento().pages.empty());
    const auto naFicha = [&](int linha, int coluna) {
        for (const dotmatrix::PlacedText &t : lista->RDprint->documento().pages.front().textos)
            if (t.linha == linha && t.coluna == coluna)
                return t.texto;
        return QString();
    };
    EXPECT_EQ(naFicha(41, 85), QStringLiteral("1.400,00"));
    EXPECT_EQ(naFicha(41, 115), QStringLiteral("118,00"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The salt invoice waits with its divergence (its title of 3000.00 against 3260.00): closing it shows the
// divergence and leaves it awaiting the discharge; the clerk discharges it
// with the supervisor's login (the demo's SUPERVISOR, its demonstration password), a wrong password first,
// which is refused; the discharge closes the invoice and keeps its justification, who and when.
TEST_F(DemoJourneyTest, TheSaltInvoicesDivergenceIsDischargedByTheSupervisorAndTheInvoiceClosed)
{
    listaDaSemana();
    ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), 7720));
    const int sequencial = lista->Q_Nota_Entrada->FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger();
    const db::Params s{{QStringLiteral("S"), sequencial}};
    ASSERT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s).toString(), QStringLiteral("D"));
    int vistasNota = 0, logins = 0, justificativas = 0;
    const QString justificativa = QStringLiteral("Desconto de 260,00 aceito pelo supervisor.");
    quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>(
        [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
            d->PageControl1->setCurrentWidget(d->TabSheetConferencia);
            foto(d, "divergencia");
            // Closed: the check finds the divergence, shows it and leaves the invoice awaiting its discharge.
            int divergencias = 0;
            quandoModal<items::TF_Consulta_Divergencia_Detalhe_Novo>(
                [&](items::TF_Consulta_Divergencia_Detalhe_Novo *janela) {
                    foto(janela, "divergencias");
                    janela->close();
                },
                &divergencias);
            if (d->MainTable->State() == dataset::dsBrowse)
                d->MainTable->Edit();
            forms::guarded([d] { d->b_conferir_nota->click(); });
            EXPECT_EQ(divergencias, 1);
            EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s).toString(),
                      QStringLiteral("V"));
            ASSERT_TRUE(d->b_baixar->isEnabled());
            // A wrong password: refused, asked again; then the demo's own.
            dialogos->answer(core::IDOK, QStringLiteral("Senha e usuário não combinam !"));
            quandoModal<forms::TF_Login_Confirmacao>(
                [&](forms::TF_Login_Confirmacao *login) {
                    login->Usuario->setText(QStringLiteral("SUPERVISOR"));
                    login->Senha->setText(QStringLiteral("outra"));
                    login->B_OKClick();
                    EXPECT_TRUE(login->isVisible());
                    login->Senha->setText(QStringLiteral("demo-supervisor"));
                    // Then the justification, in its own dialog.
                    quandoModal<items::TF_Consulta_Divergencia_Baixar>(
                        [&](items::TF_Consulta_Divergencia_Baixar *j) {
                            j->Memo1->setPlainText(justificativa);
                            foto(j, "justificativa");
                            j->B_OK->click();
                            if (j->isVisible())
                                j->B_Cancela->click();
                        },
                        &justificativas);
                    login->B_OKClick();
                    if (login->isVisible())
                        login->B_CancelaClick();
                },
                &logins);
            forms::guarded([d] { d->b_baixar->click(); });
            EXPECT_EQ(logins, 1);
            EXPECT_EQ(justificativas, 1);
            // Discharged, the invoice is closed at once.
            EXPECT_EQ(d->b_conferir_nota->text(), QStringLiteral("&Reabrir Nota"));
            d->done(0);
        },
        &vistasNota);
    lista->B_Altera->click();
    EXPECT_EQ(vistasNota, 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"), s).toString(), QStringLiteral("F"));
    const db::ResultSet baixa = conn().query(
        QStringLiteral("SELECT JUSTIFICATIVA_BAIXA_DIVERGEN, USUARIO_BAIXA_DIVERGENCIA, DATA_BAIXA_DIVERGENCIA FROM KORVA_MAT.NOTA_ENTRADA "
                       "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"),
        s);
    ASSERT_EQ(baixa.rowCount(), 1);
    EXPECT_EQ(baixa.value(0, 0).toString(), justificativa);
    // Discharged by the supervisor who logged in for it, not by the clerk whose session it is.
    EXPECT_EQ(baixa.value(0, 1).toString(), QStringLiteral("SUPERVISOR"));
    EXPECT_NE(valor(QStringLiteral("SELECT USER FROM DUAL")).toString(), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(baixa.value(0, 2).toDate(), conn().serverDateTime().date());
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Dados alterados. Deseja gravar o registro?" only when something changed: each window that asks it, opened
// on a record of the demo as the clerk opens it, closes untouched without the question; with one field of its
// record changed it asks (answered No: nothing is kept). The demo's five invoices, an item of each invoice
// that has one, the payable title of a closed invoice with a payment instruction and a distribution line, and
// a bank of the register.
TEST_F(DemoJourneyTest, TheWindowsAskToSaveOnlyWhenSomethingChanged)
{
    const QString pergunta = QStringLiteral("Dados alterados. Deseja gravar o registro?");
    listaDaSemana();
    const QVariant minimo = valor(QStringLiteral("SELECT MIN(T.SEQUENCIAL_TITULO_PAGAR) FROM KORVA_FIN.TITULO_PAGAR T "
                                                 "JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
                                                 "WHERE N.CODIGO_EMPRESA = 1 AND N.SITUACAO = 'F'"));
    ASSERT_FALSE(minimo.isNull());
    const int titulo = minimo.toInt();
    const QVariant notaDoTitulo =
        valor(QStringLiteral("SELECT N.NOTA_ENTRADA FROM KORVA_FIN.TITULO_PAGAR T JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = "
                             "T.SEQUENCIAL_NOTA_ENTRADA WHERE T.SEQUENCIAL_TITULO_PAGAR = :T"),
              db::Params{{QStringLiteral("T"), titulo}});
    conn().execute(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, CODIGO_BANCO_MODALIDADE, "
                                  "MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, VALOR, CODIGO_INDICE) VALUES (9901, :T, 33, '01', 'Crédito Conta Corrente', 10.00, 1)"),
                   db::Params{{QStringLiteral("T"), titulo}});
    conn().execute(QStringLiteral("INSERT INTO KORVA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, VALOR) VALUES (9902, :T, 10.00)"),
                   db::Params{{QStringLiteral("T"), titulo}});

    using Passo = std::function<void(forms::DetailWindow *)>;
    // The entry-invoice detail of invoice `numero`, opened from the list.
    const auto nota = [&](int numero, const std::function<void(entry_invoice::TF_Nota_Entrada_Detalhe_Novo *)> &passo) {
        ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), numero)) << numero;
        int vistas = 0;
        quandoModal<entry_invoice::TF_Nota_Entrada_Detalhe_Novo>(
            [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
                passo(d);
                if (d->isVisible())
                    d->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    };
    // A window of type T opened modally by `abre`, given to `passo`.
    const auto modal = [](auto *tipo [[maybe_unused]], const std::function<void()> &abre, const Passo &passo) {
        using T = std::remove_pointer_t<decltype(tipo)>;
        int vistas = 0;
        quandoModal<T>([&](T *w) { passo(w); }, &vistas);
        abre();
        EXPECT_EQ(vistas, 1);
    };
    const auto titulo_ = [&](const std::function<void(payables::TF_Titulo_Pagar_Detalhe *)> &passo) {
        nota(notaDoTitulo.toInt(), [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
            d->PageControl1->setCurrentWidget(d->TabSheetCusto);
            ASSERT_TRUE(d->Q_Titulo_Pagar->Locate(QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), titulo));
            int vistas = 0;
            quandoModal<payables::TF_Titulo_Pagar_Detalhe>(
                [&](payables::TF_Titulo_Pagar_Detalhe *t) {
                    passo(t);
                    if (t->isVisible())
                        t->done(0);
                },
                &vistas);
            d->b_modifica_vencimento->click();
            EXPECT_EQ(vistas, 1);
        });
    };
    struct Janela
    {
        QString nome;
        std::function<void(const Passo &)> abre;
        const char *campo; // the field changed
        QVariant valor;
        QString antes{}; // asked before, on leaving (an invoice with divergences)
    };
    std::vector<Janela> janelas;
    const db::ResultSet demo = conn().query(QStringLiteral("SELECT N.NOTA_ENTRADA, (SELECT COUNT(*) FROM KORVA_MAT.ITEM_ENTRADA I WHERE "
                                                           "I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), N.SITUACAO FROM KORVA_MAT.NOTA_ENTRADA N "
                                                           "WHERE N.CODIGO_EMPRESA = 1 ORDER BY N.NOTA_ENTRADA"));
    ASSERT_EQ(demo.rowCount(), 5);
    for (int i = 0; i < demo.rowCount(); ++i) {
        const int numero = demo.value(i, 0).toInt();
        janelas.push_back({QStringLiteral("nota %1").arg(numero),
                           [&, numero](const Passo &passo) { nota(numero, [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) { passo(d); }); },
                           "OBSERVACOES", QStringLiteral("conferida"),
                           demo.value(i, 2).toString() == QLatin1String("D")
                               ? QStringLiteral("Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?")
                               : QString()});
        if (demo.value(i, 1).toInt() > 0)
            janelas.push_back({QStringLiteral("item da nota %1").arg(numero),
                               [&, numero](const Passo &passo) {
                                   nota(numero, [&](entry_invoice::TF_Nota_Entrada_Detalhe_Novo *d) {
                                       d->PageControl1->setCurrentWidget(d->TabSheetItens);
                                       modal(static_cast<items::TF_Nota_Entrada_Detalhe_Item_Novo *>(nullptr), [&] { d->b_modifica_item->click(); }, passo);
                                   });
                               },
                               "DETALHES", QStringLiteral("lote 12")});
    }
    janelas.push_back({QStringLiteral("título"), [&](const Passo &passo) { titulo_([&](payables::TF_Titulo_Pagar_Detalhe *t) { passo(t); }); }, "OBSERVACAO",
                       QStringLiteral("pagar na sexta")});
    janelas.push_back({QStringLiteral("modalidade do título"),
                       [&](const Passo &passo) {
                           titulo_([&](payables::TF_Titulo_Pagar_Detalhe *t) {
                               t->PageControl1->setCurrentWidget(t->tsModalidade);
                               ASSERT_EQ(t->Q_Titulo_Modalidade->RecordCount(), 1);
                               modal(static_cast<payables::TF_Titulo_Pagar_Detalhe_Modalidade *>(nullptr), [&] { t->SpeedButton2Click(); }, passo);
                           });
                       },
                       "INSTRUCAO", QStringLiteral("01")});
    janelas.push_back({QStringLiteral("linha de distribuição do título"),
                       [&](const Passo &passo) {
                           titulo_([&](payables::TF_Titulo_Pagar_Detalhe *t) {
                               t->PageControl1->setCurrentWidget(t->tsDistribuicao);
                               ASSERT_EQ(t->Q_Custo_Titulo_Pagar->RecordCount(), 1);
                               modal(static_cast<payables::TF_Titulo_Pagar_Detalhe_Custo *>(nullptr), [&] { t->b_Modifica_Custo->click(); }, passo);
                           });
                       },
                       "OBSERVACAO", QStringLiteral("frete da carga")});
    std::unique_ptr<payables::TF_Banco> bancos(payables::TF_Banco::create(nullptr));
    bancos->Q_Banco->Open();
    ASSERT_FALSE(bancos->Q_Banco->IsEmpty());
    janelas.push_back({QStringLiteral("banco"),
                       [&](const Passo &passo) { modal(static_cast<payables::TF_Banco_Detalhe *>(nullptr), [&] { bancos->B_AlteraClick(); }, passo); },
                       "HOME_PAGE", QStringLiteral("www.banco.com.br")});

    // A scripted answer a failing row left behind does not stand in the next row's way.
    const auto semSobras = [&] {
        EXPECT_EQ(dialogos->pending(), 0);
        if (dialogos->pending() != 0)
            dialogos = std::make_unique<core::DialogScript>([](const QString &t) { ADD_FAILURE() << "unexpected: " << t.toStdString(); });
    };
    int alteradas = 0;
    for (const Janela &j : janelas) {
        SCOPED_TRACE(j.nome.toStdString());
        j.abre([&](forms::DetailWindow *w) {
            foto(w, j.nome.toUtf8().constData());
            if (!j.antes.isEmpty())
                dialogos->answer(core::mrYes, j.antes);
            w->B_Sair->click();
            EXPECT_FALSE(w->isVisible()) << "untouched, it closes without a question";
            if (w->isVisible())
                w->done(0);
        });
        semSobras();
        // A record the window only shows (an item of a closed invoice: no "Grava") is not changed there.
        j.abre([&](forms::DetailWindow *w) {
            ASSERT_NE(w->MainTable, nullptr);
            if (w->MainTable->State() != dataset::dsEdit || !w->B_Grava->isEnabled()) {
                w->done(0);
                return;
            }
            ++alteradas;
            w->MainTable->FieldByName(QLatin1String(j.campo)).SetValue(j.valor);
            if (!j.antes.isEmpty())
                dialogos->answer(core::mrYes, j.antes);
            dialogos->answer(core::mrNo, pergunta);
            w->B_Sair->click();
            EXPECT_FALSE(w->isVisible());
            if (w->isVisible())
                w->done(0);
        });
        semSobras();
    }
    // At least the open invoices and their items, the title, its instruction and the bank.
    EXPECT_GE(alteradas, 9);
}

// A database the launcher is given: an empty one gets the schema and the demo; one without the ERP's tables
// is refused in Portuguese, and nothing is created in it.
// The session that made the schema works on at once: the consoles' key lists of the session (whose copy an
// update of the schema made before their session column came) are written and read by that column.
void usaListaDaSessao(db::Connection &c)
{
    EXPECT_NO_THROW(c.execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 500, KORVA.PKG_SESSAO.IDENTIFICADOR)")));
    EXPECT_EQ(c.scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14 AND SESSAO = KORVA.PKG_SESSAO.IDENTIFICADOR")).toInt(), 1);
    c.execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 14"));
}

TEST(DemoDatabaseTest, AnEmptyDatabaseIsGivenTheSchemaAndTheDemo)
{
    if (test::testBackend() == db::Backend::PostgreSQL) {
        const QString admin = qEnvironmentVariable("KORVA_TEST_PG");
        ASSERT_FALSE(admin.isEmpty());
        auto a = db::Connection::open(db::ConnectionSettings{admin, {}, {}});
        const QString nome = QStringLiteral("korva_demo_vazio_%1").arg(QCoreApplication::applicationPid());
        a->execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(nome));
        a->execute(QStringLiteral("CREATE DATABASE %1").arg(nome));
        QString alvo = admin;
        static const QRegularExpression dbname(QStringLiteral("dbname\\s*=\\s*\\S+"));
        if (alvo.contains(dbname))
            alvo.replace(dbname, QStringLiteral("dbname=") + nome);
        else
            alvo += QStringLiteral(" dbname=") + nome;
        {
            auto c = db::Connection::open(db::ConnectionSettings{alvo, {}, {}});
            EXPECT_TRUE(host::bancoVazio(*c));
            host::preparaBancoInformado(*c, false);
            EXPECT_EQ(standins::schemaVersion(*c), standins::latestSchemaVersion());
            EXPECT_TRUE(standins::isDemoDatabase(*c));
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO")).toInt(), 2);
            usaListaDaSessao(*c);
            // Opened again: nothing asked, nothing added.
            host::preparaBancoInformado(*c, false);
            EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO")).toInt(), 2);
        }
        a->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome));
        return;
    }
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("novo.db"));
    {
        auto c = db::Connection::open(db::ConnectionSettings{arquivo, {}, {}});
        EXPECT_TRUE(host::bancoVazio(*c));
        host::preparaBancoInformado(*c, false);
        EXPECT_EQ(standins::schemaVersion(*c), standins::latestSchemaVersion());
        EXPECT_TRUE(standins::isDemoDatabase(*c));
        usaListaDaSessao(*c);
        host::preparaBancoInformado(*c, false);
        EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.MDE_CONSULTARETORNO")).toInt(), 2);
    }
    // Another program's database: refused with what to do.
    const QString outro = pasta.filePath(QStringLiteral("outro.db"));
    {
        auto c = db::Connection::open(db::ConnectionSettings{outro, {}, {}});
        c->execute(QStringLiteral("CREATE TABLE CLIENTES (ID INTEGER)"));
        try {
            host::preparaBancoInformado(*c, false);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("O banco informado não tem as tabelas do ERP. Para criar nele o esquema e os dados de "
                                                                  "demonstração, rode novamente com --instalar-demo."));
        }
        EXPECT_FALSE(c->tableExists(QStringLiteral("KORVA.KORVA_SESSION")));
    }
}

} // namespace
