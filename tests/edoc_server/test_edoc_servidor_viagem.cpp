// The server-mode console's trip tab offscreen against the document-manager stand-in: the trip entry point on its
// own; the shipping list whose invoices billed CT-e bringing the trip tab beside it, once per shipping list; the
// buttons of each tab when the clerk switches; the undo of CT-e billing from the trip or from the shipping list;
// the trip observations; the buttons a tick leaves; the EPEC follow-up refused out of the normal mode.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "platform/dataset/Field.h"
#include "platform/ui/DBGrid.h"
#include "forms/dialogs/U_Erro.h"
#include "platform/ui/DataControls.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_server/EdocServidorCTeFixture.h"
#include "tests/fiscal_services/CartaFreteTeste.h"
#include "tests/support/WindowCheck.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace edoc_servidor_cte_test {

namespace {

// CT-e 101 to 103 (ids 1 to 3) issued by the plant (entity 1, the company's CNPJ) on trip 5 through the orders 51 to
// 53. Shipping list 600 holds the invoices 6001 and 6002 (outgoing notes 601 and 602); the orders of CT-e 101 and
// 102 carry note 601, so shipping list 600 billed CT-e 101 and 102. Shipping list 700 (invoice 7001, note 701) has a
// trip order (trip 8) whose CT-e no longer exists: it billed none.
class EdocServidorViagem : public EdocServidorCTe
{
protected:
    void SetUp() override
    {
        EdocServidorCTe::SetUp();
        db::Connection &c = *banco.connection;
        test::insere(c, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 1}, {"NOME", "FRIGORIFICO BOA CARNE LTDA"}, {"CPF_CNPJ", kCnpj}});
        c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ID_ENTIDADE_EMITENTE = 1, VALOR_PRESTACAO_SERVICO_TOTAL = 1530.25, VALOR_TOTAL_CARGA = 48250.5"));
        test::insere(c, QStringLiteral("KORVA_FIS.CTE_VIAGEM"), {{"ID_CTE_VIAGEM", 5}, {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"ID_EMITENTE", 1}});
        for (int id = 1; id <= 3; ++id)
            test::insere(c, QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"),
                         {{"ID_CTE_VIAGEM_PEDIDO", 50 + id}, {"ID_CTE_VIAGEM", 5}, {"ID_CTE", id}, {"SEQUENCIAL_NOTA_SAIDA", id < 3 ? QVariant(601) : QVariant()}});
        test::insere(c, QStringLiteral("KORVA_FIS.CTE_VIAGEM"), {{"ID_CTE_VIAGEM", 8}, {"DATA_EMISSAO", QDate(2026, 12, 14)}, {"ID_EMITENTE", 1}});
        test::insere(c, QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"), {{"ID_CTE_VIAGEM_PEDIDO", 81}, {"ID_CTE_VIAGEM", 8}, {"ID_CTE", 99}, {"SEQUENCIAL_NOTA_SAIDA", 701}});
        for (const auto &[romaneio, nota, saida] : {std::tuple{600, 6001, 601}, std::tuple{600, 6002, 602}, std::tuple{700, 7001, 701}}) {
            c.execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, VALOR_TOTAL, "
                                     "FORMA_EMISSAO, DATA_EMISSAO) VALUES (:N, 1, :N, '1', 'D', 100, 1, :D)"),
                      {{QStringLiteral("N"), nota}, {QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))}});
            c.execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, "
                                     "PESO_BRUTO) VALUES (:S, 1, :N, :R, :P)"),
                      {{QStringLiteral("S"), saida}, {QStringLiteral("N"), nota}, {QStringLiteral("R"), romaneio},
                       {QStringLiteral("P"), saida == 601 ? QVariant(12345.678) : QVariant()}});
        }
        for (int romaneio : {600, 700})
            c.execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (:R)"), {{QStringLiteral("R"), romaneio}});
    }

    void chave14(const QList<qint64> &ids) { edoc_manager::GravaSelecao(*banco.connection, edoc_manager::ChaveViagensGerenciar, ids); }

    // Opens an entry point of a window of the factory and runs `passo` once the window has done what it does when shown.
    void abre(const std::function<void(TF_eDoc *)> &entrada, const std::function<void(TF_eDoc *)> &passo, int esperadas = 1)
    {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *w = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(w, nullptr);
        int vistas = 0;
        test::onModal([&](QWidget *) { quandoPreparado(w, passo); }, &vistas);
        entrada(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(vistas, esperadas);
    }

    static QStringList abasVisiveis(TF_eDoc *w)
    {
        QStringList abas;
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abas << w->PageControl1->tabText(i);
        return abas;
    }
    // The numbers of a list's rows, "*" after the ticked ones.
    static QString marcas(dataset::Query *q)
    {
        QStringList out;
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsString().trimmed() +
                       (q->FieldByName(QStringLiteral("SEL")).AsInteger() == 1 ? QStringLiteral("*") : QString());
        q->First();
        return out.join(QLatin1Char(' '));
    }
    static void marcaSomente(dataset::Query *q, const QList<int> &ids)
    {
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(ids.contains(int(q->FieldByName(QStringLiteral("ID_CTE")).AsInteger())) ? 1 : 0);
            q->Post();
        }
        q->First();
    }
    // The visible ones of the buttons the tabs switch, in the table's order.
    static QString botoesDaAba(TF_eDoc *w)
    {
        QStringList v;
        for (QPushButton *b : {w->btnComprovantes, w->btnDocumentos, w->btnTermoCompromisso, w->btnEncerra, w->btnPreview, w->btnExportaXml,
                               w->btnInutiliza, w->btnCertificados})
            if (b->isVisible())
                v << b->objectName();
        return v.join(QLatin1Char(' ')) + QStringLiteral(" | ") + w->lblImpressao->text();
    }
    int ordensDoCTe(int id)
    {
        return banco.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE = %1").arg(id)).toInt();
    }
    bool existe(int id)
    {
        return banco.connection->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.CTE WHERE ID_CTE = %1").arg(id)).toInt() == 1;
    }
    void direitoCTe()
    {
        db::Connection &c = *banco.connection;
        c.execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, CTE_PERMITIR_FATURAR) VALUES (1, 'ANA', :U, 1)"),
                  {{QStringLiteral("U"), c.scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
    }
};

// KORVA_WINDOW_SHOTS=<folder> keeps a picture of the window at 1366 x 768, to look at.
void fotoServidor(QWidget *janela, const char *nome)
{
    if (qEnvironmentVariableIsEmpty("KORVA_WINDOW_SHOTS"))
        return;
    janela->resize(1366, 768);
    QCoreApplication::processEvents();
    test::keepShot(janela, QString::fromUtf8(nome) + QStringLiteral(".png"));
}

} // namespace

// The trip entry point: only the trip tab, on the trip's three CT-e ticked, money in pt-BR, the trip's buttons; an
// empty trip list warns and shows nothing.
TEST_F(EdocServidorViagem, TheTripEntryPointShowsTheTripsCTeAlone)
{
    chave14({5});
    QStringList abas;
    QString lista, valores, botoes;
    bool desfazer = false, observacoes = false;
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             abas = abasVisiveis(w);
             lista = marcas(w->Q_Viagem);
             valores = w->Q_Viagem->FieldByName(QStringLiteral("VALOR_PRESTACAO_SERVICO_TOTAL")).DisplayText() + QLatin1Char(' ') +
                       w->Q_Viagem->FieldByName(QStringLiteral("VALOR_TOTAL_CARGA")).DisplayText();
             botoes = botoesDaAba(w);
             desfazer = w->btnDesfazerFaturamentoCTe->isVisible();
             observacoes = w->btnObservacoesViagem->isVisible();
             EXPECT_TRUE(test::windowFaults(w).isEmpty()) << test::windowFaults(w).join(QStringLiteral("; ")).toStdString();
             fotoServidor(w, "edoc_servidor_viagem");
             w->close();
         });
    EXPECT_EQ(abas, QStringList{QStringLiteral("Viagem")});
    EXPECT_EQ(lista, QStringLiteral("101* 102* 103*"));
    EXPECT_EQ(valores, QStringLiteral("1.530,25 48.250,50"));
    EXPECT_EQ(botoes, QStringLiteral("btnDocumentos btnPreview btnExportaXml btnInutiliza | DACTE"));
    EXPECT_TRUE(desfazer);
    EXPECT_TRUE(observacoes);

    chave14({});
    dialogos->answer(core::mrOk, QString::fromUtf8("Nenhum documento eletrônico a ser gerenciado"));
    abre([](TF_eDoc *w) { w->gerenciarViagem(); }, [](TF_eDoc *) {}, 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Documentos" on the trip tab is the CT-e's: the transport documents, whose freight letter of the ticked CT-e 101,
// once printed, becomes one entry invoice (a preview none, a second print no other).
TEST_F(EdocServidorViagem, TheDocumentsActionOnTheTripTabTurnsTheFreightLetterIntoOneEntryInvoice)
{
    db::Connection &c = *banco.connection;
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', SUBCONTRATADO_ID_ENTIDADE = 20 WHERE ID_CTE = 1"));
    c.execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE_CARTA_FRETE (ID_CTE_CARTA_FRETE, ID_CTE, TOTAL_SUBCONTRATACAO) VALUES (7, 1, 900)"));
    chave14({5});
    std::vector<bool> saidas;
    QList<int> notasAposCada;
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             w->saidaRelatorioViagem = [&](const fiscalprint::FolhaDocumento &, bool imprimir) { saidas.push_back(imprimir); };
             marcaSomente(w->Q_Viagem, {1});
             for (const bool imprimir : {false, true, true}) {
                 dialogos->answer(core::mrOk, QString::fromUtf8("Processo Concluído!"));
                 test::quandoAbrirSoCartaFrete(imprimir);
                 w->btnDocumentos->click();
                 notasAposCada << test::notasEntradaCartaFrete7(c);
             }
             w->close();
         });
    test::esperaUmaNotaEntradaCartaFrete7(c, saidas, notasAposCada);
    EXPECT_EQ(dialogos->pending(), 0);
}

// The trip's manifest comes beside the trip tab (switching to it and back gives each tab its buttons); "Envia" on the trip tab sends the ticked CT-e one by one as on the
// CT-e tab (101 and 103 authorised, 102 left out), and the trip list is read again with those still to send ticked.
TEST_F(EdocServidorViagem, TheTripTabsManifestAndItsSend)
{
    test::mdfe::insere(*banco.connection, QStringLiteral("KORVA_FIS.MDFE"), test::mdfe::linhaMDFe(501, 501, test::mdfe::kChave501));
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 5 WHERE ID_MDFE = 501"));
    // The trip's NF-e authorised: its CT-e may go.
    banco.connection->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 6001"));
    chave14({5});
    QStringList abas;
    QString log, depois, noManifesto, deVolta;
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             abas = abasVisiveis(w);
             // The manifest's tab and back: each tab's buttons and print label.
             w->PageControl1->setCurrentWidget(w->TabSheetMDFe);
             noManifesto = botoesDaAba(w) + (w->btnInserirCondutor->isVisible() ? QStringLiteral(" condutor") : QString());
             w->PageControl1->setCurrentWidget(w->TabSheetViagem);
             deVolta = botoesDaAba(w);
             marcaSomente(w->Q_Viagem, {1, 3});
             w->btnEnvia->click();
             log = w->RichProgresso->toPlainText();
             depois = marcas(w->Q_Viagem) + QLatin1Char(' ') + w->Q_Viagem->FieldByName(QStringLiteral("SITUACAO_DOCUMENTO")).AsString();
             w->close();
         });
    EXPECT_EQ(abas, (QStringList{QStringLiteral("MDFe"), QStringLiteral("Viagem")}));
    EXPECT_EQ(noManifesto, QStringLiteral("btnEncerra btnExportaXml | DAMDFE"));
    EXPECT_EQ(deVolta, QStringLiteral("btnDocumentos btnPreview btnExportaXml btnInutiliza | DACTE"));
    EXPECT_EQ(situacao(1), "A") << log.toStdString();
    EXPECT_EQ(situacao(2), "D");
    EXPECT_EQ(situacao(3), "A");
    EXPECT_FALSE(standin.documento(chave(102)).has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("CTe: 101 : Resultado: 100  Autorizado o uso da CT-e"))) << log.toStdString();
    EXPECT_EQ(depois, QStringLiteral("101 102* 103 Autorizada"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Envia" on the trip tab while an NF-e of the trip is not authorised: CT-e 101 and 102 carry NF-e 6001, still in
// typing (CT-e 103 carries none); the warning names each pair and nothing is sent, nothing changes. With 6001
// cancelled the same; authorised, the CT-e go.
TEST_F(EdocServidorViagem, ATripsCTeWaitsForTheNFeOfItsTrip)
{
    chave14({5});
    const QString aviso = QString::fromUtf8("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \r"
                                            "CTe 101 - NFe 6001,CTe 102 - NFe 6001");
    dialogos->answer(core::mrOk, aviso);
    dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! O(s) CTe(s) possuem NFe(s) que ainda não foram Autorizadas!\rVerifique: \r"
                                                   "CTe 101 - NFe 6001"));
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             marcaSomente(w->Q_Viagem, {1, 2, 3});
             w->btnEnvia->click();
             banco.connection->execute(QStringLiteral("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'C' WHERE ID_NOTA_FISCAL = 6001"));
             marcaSomente(w->Q_Viagem, {1, 3});
             w->btnEnvia->click();
             w->close();
         });
    for (int id : {1, 2, 3})
        EXPECT_EQ(situacao(id), QStringLiteral("D")) << id;
    for (const auto &r : standin.requisicoes())
        EXPECT_FALSE(r.path.contains("cte/envia")) << r.path.constData();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The clerk on the shipping lists: list 600 billed CT-e through its invoices, so the trip tab comes beside it with
// those CT-e; moving to the other invoice of 600 keeps the trip as it is (the clerk's untick stays), moving to 700
// (no CT-e) leaves the tab as it was, coming back to 600 loads it again. Switching tabs gives each its buttons.
TEST_F(EdocServidorViagem, TheShippingListsTripComesOncePerShippingList)
{
    chave14({600, 700});
    QStringList abas;
    QString primeira, mesmoRomaneio, semCTe, deVolta, naViagem, noRomaneio, valores;
    bool envia = false, doRomaneio = true, desfazerDeVolta = false;
    abre([](TF_eDoc *w) { w->gerenciarRomaneio(); },
         [&](TF_eDoc *w) {
             abas = abasVisiveis(w);
             primeira = marcas(w->Q_Viagem);
             marcaSomente(w->Q_Viagem, {2});
             ASSERT_TRUE(w->Q_Romaneio->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(6002)));
             mesmoRomaneio = marcas(w->Q_Viagem);
             ASSERT_TRUE(w->Q_Romaneio->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(7001)));
             semCTe = marcas(w->Q_Viagem) + QLatin1Char(' ') + QString::number(w->v_sequencial_romaneio_viagem);
             ASSERT_TRUE(w->Q_Romaneio->Locate(QStringLiteral("ID_NOTA_FISCAL"), QVariant(6001)));
             deVolta = marcas(w->Q_Viagem);
             valores = w->Q_Romaneio->FieldByName(QStringLiteral("VALOR_TOTAL")).DisplayText() + QLatin1Char(' ') +
                       w->Q_Romaneio->FieldByName(QStringLiteral("PESO_BRUTO")).DisplayText();
             w->PageControl1->setCurrentWidget(w->TabSheetViagem);
             naViagem = botoesDaAba(w);
             envia = w->btnEnvia->isEnabled();
             doRomaneio = w->btnDesfazer->isVisible() || w->btnExportaRomaneioExcel->isVisible();
             fotoServidor(w, "edoc_servidor_romaneio_viagem");
             w->PageControl1->setCurrentWidget(w->TabSheetRomaneio);
             noRomaneio = botoesDaAba(w);
             desfazerDeVolta = w->btnDesfazer->isVisible();
             w->close();
         });
    EXPECT_EQ(abas, (QStringList{QStringLiteral("Romaneio"), QStringLiteral("Viagem")}));
    EXPECT_EQ(primeira, QStringLiteral("101* 102*"));
    EXPECT_EQ(mesmoRomaneio, QStringLiteral("101 102*"));
    EXPECT_EQ(semCTe, QStringLiteral("101 102* 600"));
    EXPECT_EQ(deVolta, QStringLiteral("101* 102*"));
    EXPECT_EQ(valores, QStringLiteral("100,00 12.345,678")) << "the shipping list's value and gross weight as the clerk reads them";
    EXPECT_EQ(naViagem, QStringLiteral("btnDocumentos btnPreview btnExportaXml btnInutiliza | DACTE"));
    EXPECT_EQ(noRomaneio, QStringLiteral("btnComprovantes btnDocumentos btnTermoCompromisso btnPreview btnExportaXml btnInutiliza | DANFE"));
    EXPECT_TRUE(envia);
    EXPECT_FALSE(doRomaneio) << "the shipping list's billing undo and spreadsheet are not the trip's";
    EXPECT_TRUE(desfazerDeVolta);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Desfazer Manifestação" on the trip tab. From the trip entry point each CT-e leaves its own trip (DESFATURAR_CTE):
// of three ticked, the second fails (its trip order was taken away meanwhile), so the first stays undone, the
// second and third stay billed and ticked again. From a shipping list whose invoices billed the CT-e, the shipping
// list's package takes the CT-e out of every trip order (CT-e 101 also on trip 8 here).
TEST_F(EdocServidorViagem, TheUndoFromTheTripOrFromTheShippingList)
{
    direitoCTe();
    chave14({5});
    const QString pergunta = QStringLiteral("Deseja desfazer o faturamento do(s) CTe(s) selecionado(s)?");
    QString depois, erro;
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             marcaSomente(w->Q_Viagem, {1, 2, 3});
             banco.connection->execute(QStringLiteral("DELETE FROM KORVA_FIS.CTE_VIAGEM_PEDIDO WHERE ID_CTE = 2"));
             dialogos->answer(core::mrYes, pergunta);
             // The package's refusal reaches the clerk in the error window.
             test::onModal([&](QWidget *modal) {
                 erro = forms::F_Erro && modal == forms::F_Erro ? forms::F_Erro->Memo1->toPlainText() : QStringLiteral("outra janela");
                 if (forms::F_Erro)
                     forms::F_Erro->reject();
             });
             w->btnDesfazerFaturamentoCTe->click();
             depois = marcas(w->Q_Viagem);
             w->close();
         });
    EXPECT_FALSE(existe(1));
    EXPECT_TRUE(existe(2));
    EXPECT_TRUE(existe(3));
    EXPECT_EQ(ordensDoCTe(3), 1);
    EXPECT_EQ(depois, QStringLiteral("103*"));
    EXPECT_TRUE(erro.contains(QString::fromUtf8("O CT-e 102 não pertence à viagem 5"))) << erro.toStdString();

    test::insere(*banco.connection, QStringLiteral("KORVA_FIS.CTE_VIAGEM_PEDIDO"), {{"ID_CTE_VIAGEM_PEDIDO", 82}, {"ID_CTE_VIAGEM", 8}, {"ID_CTE", 3}});
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 601 WHERE ID_CTE_VIAGEM_PEDIDO = 53"));
    chave14({600});
    abre([](TF_eDoc *w) { w->gerenciarRomaneio(); },
         [&](TF_eDoc *w) {
             w->PageControl1->setCurrentWidget(w->TabSheetViagem);
             marcaSomente(w->Q_Viagem, {3});
             dialogos->answer(core::mrYes, pergunta);
             dialogos->answer(core::mrOk, QString::fromUtf8("Processamento Concluído!"));
             w->btnDesfazerFaturamentoCTe->click();
             w->close();
         });
    EXPECT_FALSE(existe(3));
    EXPECT_EQ(ordensDoCTe(3), 0);
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Observações" of the trip tab: none ticked and one not in typing refused with their warnings; the CT-e in typing
// open the editor on the first one's general observation.
TEST_F(EdocServidorViagem, TheTripObservationsOnlyForCTeInTyping)
{
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET OBSERVACOES_GERAIS = 'Carga refrigerada' WHERE ID_CTE = 1"));
    banco.connection->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P' WHERE ID_CTE = 3"));
    chave14({5});
    QString mostrado;
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             marcaSomente(w->Q_Viagem, {});
             dialogos->answer(core::mrOk, QStringLiteral("Selecione um conhecimento para prosseguir!"));
             w->btnObservacoesViagem->click();
             marcaSomente(w->Q_Viagem, {1, 3});
             dialogos->answer(core::mrOk, QString::fromUtf8("Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"));
             w->btnObservacoesViagem->click();
             marcaSomente(w->Q_Viagem, {1});
             test::onModal([&](QWidget *modal) {
                 auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
                 ASSERT_NE(editor, nullptr);
                 mostrado = editor->DBMemo1->toPlainText();
                 editor->close();
             });
             w->btnObservacoesViagem->click();
             w->close();
         });
    EXPECT_EQ(mostrado, QStringLiteral("Carga refrigerada"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// A tick on the trip list leaves the buttons of the last ticked CT-e's species: "CTe" all; "CT" typed by hand only
// printing and preview (the commitment term hidden), with "Cancela" when its category was issued outside the
// system; nothing ticked, none.
TEST_F(EdocServidorViagem, TheButtonsATickLeaves)
{
    db::Connection &c = *banco.connection;
    test::insere(c, QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 1}, {"DOCUMENTO_MANUAL", 0}, {"DOCUMENTO_EMITIDO_FORA_SISTEMA", 0}});
    test::insere(c, QStringLiteral("KORVA_FIS.CATEGORIA_CTE"), {{"ID_CATEGORIA_CTE", 2}, {"DOCUMENTO_MANUAL", 0}, {"DOCUMENTO_EMITIDO_FORA_SISTEMA", 1}});
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT', ID_CATEGORIA_CTE = 1 WHERE ID_CTE = 2"));
    c.execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET ESPECIE = 'CT', ID_CATEGORIA_CTE = 2 WHERE ID_CTE = 3"));
    chave14({5});
    // Envia, Imprime, Preview, Cancela, Exporta XML enabled; the commitment term shown.
    const auto estado = [](TF_eDoc *w) {
        QString s;
        for (QPushButton *b : {w->btnEnvia, w->btnImprime, w->btnPreview, w->btnCancela, w->btnExportaXml})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    const struct
    {
        QList<int> marcados;
        const char *esperado;
    } casos[] = {{{1}, "11111"}, {{2}, "01100"}, {{3}, "01110"}, {{}, "00000"}};
    QStringList obtidos, esperados;
    bool termo = true;
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             for (const auto &caso : casos) {
                 marcaSomente(w->Q_Viagem, caso.marcados);
                 // The clerk's own tick on the grid.
                 w->Q_Viagem->Edit();
                 w->Q_Viagem->Post();
                 obtidos << estado(w);
                 esperados << QLatin1String(caso.esperado);
                 if (caso.marcados == QList<int>{2})
                     termo = w->btnTermoCompromisso->isVisible();
             }
             w->close();
         });
    EXPECT_EQ(obtidos, esperados);
    EXPECT_FALSE(termo);
}

// The EPEC follow-up is refused while the mode box is not on "Normal".
TEST_F(EdocServidorViagem, TheEpecFollowUpOnlyInTheNormalMode)
{
    chave14({5});
    abre([](TF_eDoc *w) { w->gerenciarViagem(); },
         [&](TF_eDoc *w) {
             w->comboModo->setCurrentIndex(1);
             dialogos->answer(core::mrOk,
                              QString::fromUtf8("A forma de emissão deve estar no Modo Normal para realizar as transmissões. Por Favor Verifique"));
             w->btnContingenciaClick();
             w->close();
         });
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace edoc_servidor_cte_test
