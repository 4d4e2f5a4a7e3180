// The MDF-e tab of the server-mode document manager, opened as the manifest screen opens it (key list 16) against
// the document-manager stand-in: the list and its grid, the selection tools, the send from the tab, the list
// marked again without touching the connection's open work, the trip look-up and the check of the documents
// an MDF-e holds, the observations of the selected manifests and, beside them, of the shipping list's ticked
// invoice.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_server/windows/U_eDoc.h"
#include "fiscal_services/windows/U_eDocObservacao.h"
#include "fiscal_services/windows/U_eDocCancelamento.h"
#include "forms/kit/U_Controles.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/ListasTeste.h"
#include "tests/edoc_manager/MDFeFixture.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/EscolhePesquisa.h"
#include "tests/support/Files.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>

using namespace korva;
using namespace korva::test;
using namespace korva::test::mdfe;
using korva::edoc_server::TF_eDoc;
using korva::standins::DesfechoGerenciador;
using korva::standins::GerenciadorDocumentosStandin;

namespace {

class EdocServidorMDFe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("compras"), QStringLiteral("s1"));
        banco = freshDatabase();
        host = banco.connection.get();
        plantaMDFe(*host);
        mdfeUmaCidade(*host);
        // 503: the one-town manifest again under another number, on another truck, carrying an NF-e of its own from
        // Campinas to São Paulo, with its driver and insurance: a whole manifest the server takes with its checks on, as
        // it takes 501; 504 still open for editing. The manager's clock is the plant's (14/12/2026 10:00).
        standin.setInstante(QDateTime(QDate(2026, 12, 14), QTime(10, 0), QTimeZone(-3 * 3600)));
        Colunas outro = linhaMDFe(503, 503, kChave503);
        outro[QStringLiteral("VEICULO1_CODIGO")] = QStringLiteral("T03");
        outro[QStringLiteral("VEICULO1_PLACA")] = QStringLiteral("DEF4G56");
        outro[QStringLiteral("TOTAL_QUANTIDADE_CTE")] = 0;
        insere(*host, QStringLiteral("KORVA_FIS.MDFE"), outro);
        insere(*host, QStringLiteral("KORVA_NFE.NOTA_FISCAL"),
               {{"ID_NOTA_FISCAL", 62}, {"CHAVE_ACESSO", "35261212345678000195550010000078921000078921"}, {"FORMA_EMISSAO", 1}, {"SITUACAO", "A"}});
        insere(*host, QStringLiteral("KORVA_FIS.MDFE_LOCAL_CARREGAMENTO"),
               {{"ID_MDFE_LOCAL_CARREGAMENTO", 31}, {"ID_MDFE", 503}, {"CODIGO_MUNICIPIO", 3509502}, {"NOME_MUNICIPIO", "CAMPINAS"}});
        insere(*host, QStringLiteral("KORVA_FIS.MDFE_DOCUMENTO"),
               {{"ID_MDFE_DOCUMENTO", 31}, {"ID_MDFE", 503}, {"MODELO_TIPO", 3}, {"ID_NOTA_FISCAL", 62}, {"MUNICIPIO_DESCARREGAMENTO_ID", 10}});
        insere(*host, QStringLiteral("KORVA_FIS.MDFE_MOTORISTA"), {{"ID_MDFE_MOTORISTA", 31}, {"ID_MDFE", 503}, {"NOME", "PEDRO SOUZA"}, {"CPF", "11144477735"}});
        insere(*host, QStringLiteral("KORVA_FIS.MDFE_SEGURO"),
               {{"ID_MDFE_SEGURO", 31}, {"ID_MDFE", 503}, {"RESPONSAVEL_SEGURO", 4}, {"CNPJ_RESPONSAVEL", "12345678000195"},
                {"NOME_SEGURADORA", "SEGURADORA CARGA"}, {"CNPJ_SEGURADORA", "55666777000188"}, {"NUMERO_APOLICE", "AP-2026-77"}});
        insere(*host, QStringLiteral("KORVA_FIS.MDFE_SEGURO_AVERBACAO"), {{"ID_MDFE_SEGURO_AVERBACAO", 31}, {"ID_MDFE_SEGURO", 31}, {"NUMERO_AVERBACAO", "AV-0003"}});
        Colunas aberto = linhaMDFe(504, 504, QStringLiteral("35261212345678000195580010000005041000005046"));
        aberto[QStringLiteral("SITUACAO_FECHAMENTO")] = QStringLiteral("A");
        insere(*host, QStringLiteral("KORVA_FIS.MDFE"), aberto);
        host->execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M', EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', "
                                     "EDOC_USUARIO = 'compras', EDOC_SENHA = 's1', EDOC_DELIMITADOR = '|' WHERE CODIGO_EMPRESA = 1"),
                      {{QStringLiteral("P"), int(standin.porta())}});
        host->execute(QStringLiteral("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"));
        host->execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, ID_ENTIDADE) VALUES (1, 'CLERK', :U, 51)"),
                      {{QStringLiteral("U"), host->user()}});
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        dialogos.reset();
    }

    // The manifests the screen hands over: key list 16.
    void listaDoManifesto(const QList<int> &ids)
    {
        host->execute(QStringLiteral("DELETE FROM KORVA.CLAUSULA_IN WHERE CHAVE = 16"));
        for (int id : ids)
            host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (16, :N)"), {{QStringLiteral("N"), id}});
    }

    // Opens the MDF-e tab of a new window and runs `passo` once the window is prepared; returns how many
    // windows opened.
    int abreMDFe(const std::function<void(TF_eDoc *)> &passo)
    {
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        EXPECT_NE(janela, nullptr);
        if (!janela)
            return 0;
        int vistas = 0;
        onModal([&](QWidget *) { quandoPreparado(janela, passo); }, &vistas);
        janela->gerenciarMDFe();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return vistas;
    }
    static QString marcas(dataset::Query *q)
    {
        QStringList m;
        for (q->First(); !q->Eof(); q->Next())
            m << q->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString() + QLatin1Char('=') + q->FieldByName(QStringLiteral("SEL")).AsString();
        return m.join(QLatin1Char(' '));
    }
    static void marca(dataset::Query *q, int id, int valor)
    {
        ASSERT_TRUE(q->Locate(QStringLiteral("ID_MDFE"), QVariant(id)));
        q->Edit();
        q->FieldByName(QStringLiteral("SEL")).SetValue(valor);
        q->Post();
    }
    // The next cancellation dialog confirmed ("&OK", the button named B_Sair) with `justificativa`; other
    // modal windows before it are passed over.
    static void respondeCancelamento(const QString &justificativa)
    {
        onModal([justificativa](QWidget *m) {
            auto *d = qobject_cast<fiscal_services::TF_eDocCancelamento *>(m);
            if (!d) {
                respondeCancelamento(justificativa);
                return;
            }
            d->MemoJustificativaCancelamento->setPlainText(justificativa);
            d->B_Sair->click();
        });
    }
    QString situacao(int id)
    {
        return host->scalar(QStringLiteral("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"), {{QStringLiteral("I"), id}}).toString();
    }

    GerenciadorDocumentosStandin standin;
    FreshDatabase banco;
    db::Connection *host = nullptr;
    std::unique_ptr<core::DialogScript> dialogos;
};

// The manifests of the list closed for editing, alone on their tab, with the selection bar, the MDF-e modes and
// the DAMDFE printing; the grid's columns as the clerk reads them.
TEST_F(EdocServidorMDFe, TheTabShowsTheClosedManifestsOfTheListAlone)
{
    listaDoManifesto({503, 504, 501});
    QStringList abas, modos, titulos;
    QString lista, impressao, valor;
    bool barra = false, encerra = false, inutiliza = true;
    const int vistas = abreMDFe([&](TF_eDoc *w) {
        for (int i = 0; i < w->PageControl1->count(); ++i)
            if (w->PageControl1->isTabVisible(i))
                abas << w->PageControl1->tabText(i);
        for (int i = 0; i < w->comboModo->count(); ++i)
            modos << w->comboModo->itemText(i);
        for (int i = 0; i < w->DBGridMDFe->ColumnCount(); ++i)
            if (w->DBGridMDFe->Columns(i).Visible)
                titulos << w->DBGridMDFe->Columns(i).Title;
        lista = marcas(w->Q_MDFe);
        w->Q_MDFe->First();
        valor = w->Q_MDFe->FieldByName(QStringLiteral("TOTAL_VALOR_MERCADORIA_TRANSP")).DisplayText();
        impressao = w->lblImpressao->text();
        barra = w->Panel4->isVisible();
        encerra = w->btnEncerra->isVisible();
        inutiliza = w->btnInutiliza->isVisible();
        w->resize(1362, 764);
        EXPECT_TRUE(windowFaults(w).isEmpty()) << windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("mdfe.png"));
    });
    EXPECT_EQ(vistas, 1);
    ASSERT_EQ(abas.size(), 1);
    EXPECT_EQ(lista, QStringLiteral("501=1 503=1")) << "504 is still open for editing";
    EXPECT_EQ(modos, (QStringList{QStringLiteral("Normal"), QString::fromUtf8("Contingência")}));
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Sel."), QStringLiteral("Mod"), QStringLiteral("Esp"), QString::fromUtf8("Série"),
                                    QStringLiteral("Documento"), QString::fromUtf8("Situação"), QStringLiteral("Modo"), QStringLiteral("Tipo MDFe"),
                                    QStringLiteral("Emitente"), QStringLiteral("Placa"), QString::fromUtf8("Emissão"), QStringLiteral("Valor Carga"),
                                    QString::fromUtf8("Usuário Criação"), QStringLiteral("Qtd Doc."), QString::fromUtf8("Usuário Cancelamento"),
                                    QStringLiteral("Data Cancelamento"), QStringLiteral("Chave Acesso")}));
    EXPECT_EQ(valor, QStringLiteral("15.320,50"));
    EXPECT_EQ(impressao, QStringLiteral("DAMDFE"));
    EXPECT_TRUE(barra);
    EXPECT_TRUE(encerra);
    EXPECT_FALSE(inutiliza);
    EXPECT_EQ(dialogos->pending(), 0);
}

// No manifest to show (none in the list, or only one still open for editing): the warning, and no window.
TEST_F(EdocServidorMDFe, WithoutAClosedManifestOnlyTheWarningShows)
{
    for (const QList<int> &ids : {QList<int>{}, QList<int>{504}}) {
        SCOPED_TRACE(ids.size());
        listaDoManifesto(ids);
        dialogos->answer(core::mrOk, edoc_manager::MensagemNenhumDocumentoProprio());
        EXPECT_EQ(abreMDFe([](TF_eDoc *) {}), 0);
        EXPECT_EQ(dialogos->pending(), 0);
    }
}

// The selection tools on the MDF-e list, then the send of the one manifest marked: 501 authorised, 503 (not
// marked) left in typing and never sent; the list read again opens every row marked.
TEST_F(EdocServidorMDFe, TheToolsMarkTheListAndTheSendTakesOnlyTheMarked)
{
    listaDoManifesto({501, 503});
    standin.programaChave(kChave503, DesfechoGerenciador::rejeita(QStringLiteral("611"), QStringLiteral("Rejeicao: nao deveria ser enviado")));
    QStringList passos;
    QString progresso;
    abreMDFe([&](TF_eDoc *w) {
        passos << marcas(w->Q_MDFe);
        w->btnInverterSelecao->click();
        passos << marcas(w->Q_MDFe);
        w->btnSelecionarTodos->click();
        passos << marcas(w->Q_MDFe);
        w->btnDesmarcarTodos->click();
        passos << marcas(w->Q_MDFe);
        marca(w->Q_MDFe, 501, 1);
        w->btnEnvia->click();
        passos << marcas(w->Q_MDFe);
        progresso = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(passos, (QStringList{QStringLiteral("501=1 503=1"), QStringLiteral("501=0 503=0"), QStringLiteral("501=1 503=1"),
                                   QStringLiteral("501=0 503=0"), QStringLiteral("501=1 503=1")}));
    EXPECT_EQ(situacao(501), QStringLiteral("A"));
    EXPECT_EQ(situacao(503), QStringLiteral("D"));
    EXPECT_FALSE(standin.documento(kChave503).has_value());
    EXPECT_TRUE(progresso.contains(QStringLiteral("MDFe: 501 : Resultado: 100  Autorizado o uso da MDF-e"))) << progresso.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// Marking the list again after an operation reads the list only: work the connection holds open (here a row
// written in an open transaction) is neither rolled back nor committed.
TEST_F(EdocServidorMDFe, MarkingTheListAgainLeavesTheOpenTransactionAlone)
{
    listaDoManifesto({501, 503});
    QString depois;
    bool aberta = false;
    abreMDFe([&](TF_eDoc *w) {
        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 503, 1);
        dataset::Query *selecao = w->selecionarMDFe();
        host->startTransaction();
        host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (99, 7)"));
        w->remarcarSelecaoMDFe(selecao);
        aberta = host->inTransaction();
        host->commit();
        depois = marcas(w->Q_MDFe);
    });
    EXPECT_TRUE(aberta);
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CLAUSULA_IN WHERE CHAVE = 99")).toInt(), 1);
    EXPECT_EQ(depois, QStringLiteral("501=1 503=1")) << "the list reopened, every row marked";
}

// The trip's manifests: loaded when the trip changes, not again while it stays the same; the shipping list's
// through its master list.
TEST_F(EdocServidorMDFe, TheTripsManifestsLoadOncePerTrip)
{
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 70 WHERE ID_MDFE = 501"));
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_ROMANEIO_MESTRE) VALUES (77, 1403)"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *w = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(w, nullptr);
    const auto numeros = [w] {
        QStringList n;
        for (w->Q_MDFe->First(); !w->Q_MDFe->Eof(); w->Q_MDFe->Next())
            n << w->Q_MDFe->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString();
        return n.join(QLatin1Char(' '));
    };
    const int aba = w->PageControl1->indexOf(w->TabSheetMDFe);
    w->PageControl1->setTabVisible(w->PageControl1->indexOf(w->TabSheetRomaneio), false);
    w->PageControl1->setTabVisible(aba, false);

    w->Q_ViagemAfterScroll(70);
    EXPECT_EQ(numeros(), QStringLiteral("501"));
    EXPECT_TRUE(w->PageControl1->isTabVisible(aba));
    EXPECT_EQ(w->Q_MDFe->FieldByName(QStringLiteral("SEL")).AsInteger(), 0) << "the trip's list opens unmarked";
    // The same trip again: the list is not read again.
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET ID_CTE_VIAGEM = 70 WHERE ID_MDFE = 503"));
    w->Q_ViagemAfterScroll(70);
    EXPECT_EQ(numeros(), QStringLiteral("501"));
    // A trip without manifests leaves the list as it was.
    w->Q_ViagemAfterScroll(71);
    EXPECT_EQ(numeros(), QStringLiteral("501"));
    w->Q_ViagemAfterScroll(70);
    EXPECT_EQ(numeros(), QStringLiteral("501 503"));
    // Shipping list 77's master, 1403, is 503's list; a trip without manifests finds none.
    EXPECT_TRUE(w->verificarMDFeViagem(77, 0));
    EXPECT_EQ(numeros(), QStringLiteral("503"));
    EXPECT_FALSE(w->verificarMDFeViagem(0, 72));
}

// Whether an NF-e or a CT-e is held by a manifest: only one neither in typing nor cancelled holds it.
TEST_F(EdocServidorMDFe, ADocumentIsHeldOnlyByAManifestNeitherTypedNorCancelled)
{
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *w = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(w, nullptr);
    const struct
    {
        const char *situacao;
        int idCte, idNotaFiscal;
        bool ativo;
    } casos[] = {
        {"D", 0, 60, false}, {"C", 0, 60, false}, {"A", 0, 60, true}, {"E", 0, 60, true}, {"P", 40, 0, true},
        {"A", 0, 99, false}, // an NF-e no manifest carries
        {"A", 99, 0, false}, // a CT-e no manifest carries
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.situacao) + " " + std::to_string(c.idCte) + "/" + std::to_string(c.idNotaFiscal));
        host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = :S WHERE ID_MDFE = 501"),
                      {{QStringLiteral("S"), QString::fromLatin1(c.situacao)}});
        EXPECT_EQ(w->mdfeDocumentoAtivo(c.idCte, c.idNotaFiscal), c.ativo);
    }
}

// After the send, "Encerra" (confirmed) closes the marked manifest at its unloading town, and "Inserir Condutor"
// includes the driver chosen in the look-up twice on the other one: sequences 1 and 2, two driver rows.
TEST_F(EdocServidorMDFe, CloseAndIncludeADriverFromTheTab)
{
    listaDoManifesto({501, 503});
    if (host->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA.CONFIG_KORVA")).toInt() == 0)
        host->execute(QStringLiteral("INSERT INTO KORVA.CONFIG_KORVA (CODIGO_FUNCAO_MOTORISTA) VALUES (3)"));
    else
        host->execute(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET CODIGO_FUNCAO_MOTORISTA = 3"));
    insere(*host, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 90}, {"NOME", "CARLOS MOTORISTA"}, {"CPF_CNPJ", "52998224725"}, {"TIPO_ENTIDADE", "F"}});
    insere(*host, QStringLiteral("KORVA_VEN.ENTIDADE"), {{"ID_ENTIDADE", 91}, {"NOME", "ANA CONFERENTE"}, {"CPF_CNPJ", "11144477735"}, {"TIPO_ENTIDADE", "F"}});
    host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE, CODIGO_FUNCAO) VALUES (7, 'CARLOS', 90, 3)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE, CODIGO_FUNCAO) VALUES (9, 'ANA', 91, 4)"));
    for (int i = 0; i < 10; ++i)
        host->nextSequenceValue(QStringLiteral("KORVA_FIS.SQ_MDFE_MOTORISTA"));
    QStringList listados;
    QString progresso, logCondutorRecusado = QStringLiteral("-");
    bool condutorVisivel = false;
    QString descricao;
    abreMDFe([&](TF_eDoc *w) {
        w->btnEnvia->click();
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        ASSERT_EQ(situacao(503), QStringLiteral("A"));
        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"));
        w->btnEncerra->click();
        progresso = w->RichProgresso->toPlainText();
        ASSERT_TRUE(w->Q_MDFe->Locate(QStringLiteral("ID_MDFE"), QVariant(501)));
        descricao = w->Q_MDFe->FieldByName(QStringLiteral("DESCRICAO_SITUACAO")).AsString();

        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 503, 1);
        condutorVisivel = w->btnInserirCondutor->isVisible();
        escolhePesquisa(QStringLiteral("7"), &listados);
        w->btnInserirCondutor->click();
        QStringList deNovo;
        escolhePesquisa(QStringLiteral("7"), &deNovo);
        w->btnInserirCondutor->click();
        // A closed manifest takes no driver: the warning, and the log cleared of the steps begun.
        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        QStringList fechado;
        escolhePesquisa(QStringLiteral("7"), &fechado);
        dialogos->answer(core::mrOk, QString::fromUtf8("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!"));
        w->btnInserirCondutor->click();
        logCondutorRecusado = w->RichProgresso->toPlainText();
        // 1366 x 768 with the window's frame.
        w->resize(1362, 764);
        EXPECT_TRUE(windowFaults(w).isEmpty()) << windowFaults(w).join(QStringLiteral("; ")).toStdString();
        korva::test::keepShot(w, QStringLiteral("mdfe-eventos.png"));
    });
    EXPECT_TRUE(condutorVisivel);
    EXPECT_EQ(situacao(501), QStringLiteral("E"));
    EXPECT_EQ(descricao, QStringLiteral("ENCERRADA"));
    EXPECT_TRUE(progresso.contains(QStringLiteral("Processando retorno..."))) << progresso.toStdString();
    const auto encerrado = standin.documento(kChave501);
    ASSERT_TRUE(encerrado.has_value());
    EXPECT_EQ(encerrado->situacao, QStringLiteral("ENCERRADA"));
    EXPECT_EQ(encerrado->eventos.value(0).section(QLatin1Char('|'), 3), QStringLiteral("3550308")) << "São Paulo, not the issuer's Campinas";
    EXPECT_EQ(listados, QStringList{QStringLiteral("7")}) << "only employees of a driver function";
    // The drivers included by event (503's own driver, typed with the manifest, has no event sequence).
    const db::ResultSet r = host->query(QStringLiteral("SELECT SEQUENCIA_EVENTO, NOME FROM KORVA_FIS.MDFE_MOTORISTA WHERE ID_MDFE = 503 "
                                                       "AND SEQUENCIA_EVENTO IS NOT NULL ORDER BY SEQUENCIA_EVENTO"));
    ASSERT_EQ(r.rowCount(), 2);
    EXPECT_EQ(r.value(0, 0).toInt(), 1);
    EXPECT_EQ(r.value(1, 0).toInt(), 2);
    EXPECT_EQ(r.value(1, 1).toString(), QStringLiteral("CARLOS MOTORISTA"));
    EXPECT_EQ(standin.documento(kChave503)->eventos.size(), 2);
    // The server built both manifests from their texts, checked them and signed them.
    for (const QString &chave : {kChave501, kChave503})
        EXPECT_TRUE(standin.documento(chave)->xmlAssinado.contains("<SignatureValue>")) << chave.toStdString();
    EXPECT_EQ(situacao(503), QStringLiteral("A"));
    EXPECT_EQ(logCondutorRecusado, QString());
    EXPECT_EQ(standin.documento(kChave501)->eventos.size(), 1) << "the closing only";
    EXPECT_EQ(dialogos->pending(), 0);
}

// The cancellation the window's cancel facade runs on the MDF-e tab: the dialog's justification confirmed with
// "&OK", the marked manifest cancelled at the server and on its row.
TEST_F(EdocServidorMDFe, CancelThroughTheDialog)
{
    listaDoManifesto({501, 503});
    const QString justificativa = QStringLiteral("Viagem cancelada pelo cliente");
    abreMDFe([&](TF_eDoc *w) {
        w->btnEnvia->click();
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"));
        respondeCancelamento(justificativa);
        w->cancelarMDFe(w->selecionarMDFe());
    });
    EXPECT_EQ(situacao(501), QStringLiteral("C"));
    EXPECT_EQ(situacao(503), QStringLiteral("A"));
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 501")).toString(), justificativa);
    EXPECT_EQ(standin.documento(kChave501)->situacao, QStringLiteral("CANCELADA"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// "Observações" of the tab: a manifest out of typing is refused with its warning; the selected manifests in typing
// get the editor's text as their complementary information, after the question for several; the shipping list's
// button is not on this tab.
TEST_F(EdocServidorMDFe, ObservationsRefusedOutOfTypingAndWrittenOnEverySelectedManifest)
{
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SITUACAO_FECHAMENTO = 'F', SITUACAO_MDFE = 'A' WHERE ID_MDFE = 504"));
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET INFORMACOES_COMPLEMENTARES = 'antes'"));
    listaDoManifesto({501, 503, 504});
    const auto marcados = [](dataset::Query *q, const QList<int> &ids) {
        for (int id : {501, 503, 504})
            marca(q, id, ids.contains(id) ? 1 : 0);
    };
    bool visivel = false, romaneio = true;
    QString mostrado;
    abreMDFe([&](TF_eDoc *w) {
        visivel = w->btnObservacaoMDFe->isVisible();
        romaneio = w->btnObservacoesRomaneio->isVisible();
        marcados(w->Q_MDFe, {503, 504});
        dialogos->answer(core::mrOk, QString::fromUtf8("Somente é permitido alterar observações de MDFe em digitaçao!"));
        w->btnObservacaoMDFe->click();
        marcados(w->Q_MDFe, {501, 503});
        onModal([&](QWidget *modal) {
            auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
            ASSERT_NE(editor, nullptr);
            mostrado = editor->DBMemo1->toPlainText();
            editor->DBMemo1->setPlainText(QStringLiteral("Lacres 1020 e 1021"));
            dialogos->answer(core::mrYes, QString::fromUtf8("Atenção! Existe mais de uma MDFe selecionada. Esta observação será aplicada em "
                                                            "todas MDFe´s selecionadas.\rCofirma a operação?"));
            editor->B_Grava->click();
        });
        w->btnObservacaoMDFe->click();
        w->close();
    });
    EXPECT_TRUE(visivel);
    EXPECT_FALSE(romaneio);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(mostrado, QStringLiteral("antes"));
    const db::ResultSet r = host->query(QStringLiteral("SELECT ID_MDFE, INFORMACOES_COMPLEMENTARES FROM KORVA_FIS.MDFE ORDER BY ID_MDFE"));
    QStringList textos;
    for (int i = 0; i < r.rowCount(); ++i)
        textos << QStringLiteral("%1 %2").arg(r.value(i, 0).toInt()).arg(r.value(i, 1).toString());
    EXPECT_EQ(textos.join(QLatin1Char('|')).toStdString(), "501 Lacres 1020 e 1021|503 Lacres 1020 e 1021|504 antes");
}

// The shipping list's "Observações": the first ticked invoice's body observation in the editor, the text written
// onto the ticked invoices (one here: no question); the MDF-e tab's button is not on this tab.
TEST_F(EdocServidorMDFe, TheShippingListsObservationsOfTheTickedInvoice)
{
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (900)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, VALOR_TOTAL, "
                                 "FORMA_EMISSAO, DATA_EMISSAO) VALUES (70, 1, 7001, '1', 'D', 100, 1, :D)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 17), QTime(8, 0))}});
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, "
                                 "OBSERVACOES_CORPO) VALUES (7070, 1, 70, 900, 'Entrega pela doca 2')"));
    host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (14, 900, KORVA.PKG_SESSAO.IDENTIFICADOR)"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(janela, nullptr);
    bool mdfe = true, romaneio = false;
    QString mostrado;
    onModal([&](QWidget *) {
        test::quandoPreparado(janela, [&](TF_eDoc *w) {
            mdfe = w->btnObservacaoMDFe->isVisible();
            romaneio = w->btnObservacoesRomaneio->isVisible();
            onModal([&](QWidget *modal) {
                auto *editor = qobject_cast<fiscal_services::TF_eDocObservacao *>(modal);
                ASSERT_NE(editor, nullptr);
                mostrado = editor->DBMemo1->toPlainText();
                editor->DBMemo1->setPlainText(QStringLiteral("Entrega pela doca 5"));
                editor->B_Grava->click();
            });
            w->btnObservacoesRomaneio->click();
            w->close();
        });
    });
    janela->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(mdfe);
    EXPECT_TRUE(romaneio);
    EXPECT_EQ(mostrado, QStringLiteral("Entrega pela doca 2"));
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT OBSERVACOES_CORPO FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 70")).toString(),
              QStringLiteral("Entrega pela doca 5"));
}

// The window's shared buttons reach the MDF-e on its tab: "Exporta XML" writes the marked manifest's XML
// the server holds into the folder chosen, "Reenvia Email" asks the server once per invoice address of
// its parties, and "Cancela" cancels it through the dialog; a manifest in typing is refused by each of them
// with its warning.
TEST_F(EdocServidorMDFe, TheSharedButtonsReachTheManifestsOnTheirTab)
{
    listaDoManifesto({501, 503});
    host->execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET DESTINATARIO_ID_ENTIDADE = 80 WHERE ID_CTE = 40"));
    insere(*host, QStringLiteral("KORVA_VEN.ENTIDADE_EMAIL"), {{"ID_ENTIDADE_EMAIL", 1}, {"ID_ENTIDADE", 80}, {"TIPO_MAIL", "FA"}, {"EMAIL", "fiscal@rapido.com.br"}});
    QTemporaryDir pasta;
    const QString justificativa = QStringLiteral("Viagem cancelada pelo cliente");
    abreMDFe([&](TF_eDoc *w) {
        w->siSelecionaPasta = [&] { return pasta.path(); };
        // 503 stays in typing: each action refuses it.
        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 503, 1);
        dialogos->answer(core::mrOk, QString::fromUtf8("O(s) MDFe(s) 503 selecionado(s) não podem ser exportados! Somente é permitido exportar XML "
                                                       "de MDFes Autorizados ou Cancelados! "));
        w->btnExportaXml->click();
        dialogos->answer(core::mrOk, QString::fromUtf8("Para a(s) mdfe(s) 503 selecionada(s) não é permitido envio de email! Somente é permitido "
                                                       "enviar e-mail de MDFes Autorizadas! "));
        w->btnReenviaEmail->click();
        dialogos->answer(core::mrOk, QString::fromUtf8("Não é permitido o cancelamento da(s) MDFe(s) 503 pois somente é permitido o cancelamento de "
                                                       "MDFe Autorizadas! "));
        w->btnCancela->click();

        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        w->btnEnvia->click();
        ASSERT_EQ(situacao(501), QStringLiteral("A"));
        ASSERT_EQ(situacao(503), QStringLiteral("D"));
        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        w->btnExportaXml->click();
        // The e-mail goes only when the clerk says so.
        const int emailsAntes = int(standin.emails().size());
        dialogos->answer(core::mrNo, QStringLiteral("Deseja reenviar o email da MDFe?"));
        w->btnReenviaEmail->click();
        EXPECT_EQ(int(standin.emails().size()), emailsAntes) << "no e-mail after a no";
        dialogos->answer(core::mrYes, QStringLiteral("Deseja reenviar o email da MDFe?"));
        w->btnReenviaEmail->click();
        EXPECT_EQ(int(standin.emails().size()), emailsAntes + 1);

        w->btnDesmarcarTodos->click();
        marca(w->Q_MDFe, 501, 1);
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?"));
        respondeCancelamento(justificativa);
        w->btnCancela->click();
    });
    const QByteArray xml = readFile(QDir(pasta.path()).filePath(kChave501 + QStringLiteral(".xml")));
    EXPECT_TRUE(xml.contains(kChave501.toLatin1())) << "the server's document of that key";
    EXPECT_FALSE(QFile::exists(QDir(pasta.path()).filePath(kChave503 + QStringLiteral(".xml"))));
    QStringList para;
    for (const auto &e : standin.emails())
        para << e.para;
    EXPECT_TRUE(para.contains(QStringLiteral("fiscal@rapido.com.br"))) << para.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(situacao(501), QStringLiteral("C"));
    EXPECT_EQ(host->scalar(QStringLiteral("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 501")).toString(), justificativa);
    EXPECT_EQ(situacao(503), QStringLiteral("D"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// A manifest whose documents name no unloading town (503) would close at the issuer's Campinas: "Encerra" asks,
// and the town the clerk picks in the look-up (Rio de Janeiro) closes it; the look-up lists only towns with their
// national code.
TEST_F(EdocServidorMDFe, AManifestWithoutUnloadingTownClosesWhereTheClerkSays)
{
    listaDoManifesto({503});
    insere(*host, QStringLiteral("KORVA_FIN.CIDADE"), {{"ID_CIDADE", 12}, {"DESCRICAO", "SEM CODIGO"}, {"UF", "SP"}});
    QStringList listados;
    abreMDFe([&](TF_eDoc *w) {
        w->btnEnvia->click();
        ASSERT_EQ(situacao(503), QStringLiteral("A"));
        // The server authorises no manifest without an unloading town: its document rows are taken away once it is
        // authorised, as when the carried documents are edited afterwards.
        host->execute(QStringLiteral("DELETE FROM KORVA_FIS.MDFE_DOCUMENTO WHERE ID_MDFE = 503"));
        dialogos->answer(core::mrYes, QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?"));
        dialogos->answer(core::mrYes, QString::fromUtf8("A MDFe 503 não possui município de descarregamento e será encerrada no município do "
                                                        "emitente.\rDeseja informar o município de encerramento?"));
        escolhePesquisa(QStringLiteral("11"), &listados);
        w->btnEncerra->click();
    });
    listados.sort();
    EXPECT_EQ(listados, (QStringList{QStringLiteral("10"), QStringLiteral("11")}));
    EXPECT_EQ(situacao(503), QStringLiteral("E"));
    const auto doc = standin.documento(kChave503);
    ASSERT_TRUE(doc.has_value());
    ASSERT_FALSE(doc->eventos.isEmpty());
    EXPECT_EQ(doc->eventos.value(0).section(QLatin1Char('|'), 3), QStringLiteral("3304557")) << doc->eventos.value(0).toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// The shipping-list entry point offers the MDF-e tab beside its tab with the manifests of its first list
// (unticked); moving to a row of another list of the window loads that list's manifests.
TEST_F(EdocServidorMDFe, TheShippingListsManifestsShowBesideItsTab)
{
    insereOrdemCompraERomaneio(*host);
    host->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (600)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, ID_NOTA_FISCAL) "
                                 "VALUES (353, 1, 600, 84)"));
    host->execute(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                                 "DATA_SAIDA_ENTRADA, SITUACAO, VALOR_TOTAL, FORMA_EMISSAO) VALUES (84, 1, 703, '1', :D, :D, 'P', 10, 1)"),
                  {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 15), QTime(0, 0))}});
    host->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (:C, 600, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                  {{QStringLiteral("C"), edoc_manager::ChaveRomaneios}});
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SEQUENCIAL_ROMANEIO = 500 WHERE ID_MDFE = 501"));
    host->execute(QStringLiteral("UPDATE KORVA_FIS.MDFE SET SEQUENCIAL_ROMANEIO = 600 WHERE ID_MDFE = 503"));
    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 1);
    auto *w = qobject_cast<TF_eDoc *>(ref.janela());
    ASSERT_NE(w, nullptr);
    QStringList abas;
    QString primeira, depois;
    const auto numeros = [w] {
        QStringList n;
        for (w->Q_MDFe->First(); !w->Q_MDFe->Eof(); w->Q_MDFe->Next())
            n << w->Q_MDFe->FieldByName(QStringLiteral("NUMERO_MDFE")).AsString() + QLatin1Char('=') +
                     w->Q_MDFe->FieldByName(QStringLiteral("SEL")).AsString();
        return n.join(QLatin1Char(' '));
    };
    int vistas = 0;
    onModal(
        [&](QWidget *) {
            quandoPreparado(w, [&](TF_eDoc *) {
                for (int i = 0; i < w->PageControl1->count(); ++i)
                    if (w->PageControl1->isTabVisible(i))
                        abas << w->PageControl1->tabText(i);
                primeira = numeros();
                ASSERT_TRUE(w->Q_Romaneio->Locate(QStringLiteral("SEQUENCIAL_ROMANEIO"), QVariant(600)));
                depois = numeros();
            });
        },
        &vistas);
    w->gerenciarRomaneio();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(abas, (QStringList{QStringLiteral("MDFe"), QStringLiteral("Romaneio")}));
    EXPECT_EQ(primeira, QStringLiteral("501=0"));
    EXPECT_EQ(depois, QStringLiteral("503=0"));
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace

// "Resolve" of a manifest in processing whose request gets no answer (the server answers 503): the authority may be
// authorising it, so it stays in P and nothing is withdrawn at the server; the next resolve settles it.
TEST_F(EdocServidorMDFe, AResolveWithoutAnAnswerKeepsTheManifestInProcessing)
{
    listaDoManifesto({501});
    standin.programaChave(kChave501, DesfechoGerenciador::processando(5, QStringLiteral("ENVIADA")));
    QString log;
    abreMDFe([&](TF_eDoc *w) {
        w->btnEnvia->click();
        ASSERT_EQ(situacao(501), QStringLiteral("P"));
        standin.programaCaminho(QStringLiteral("mdfe/resolve"), DesfechoGerenciador::indisponivel(), 1);
        marca(w->Q_MDFe, 501, 1);
        w->btnResolve->click();
        log = w->RichProgresso->toPlainText();
    });
    EXPECT_EQ(situacao(501), QStringLiteral("P")) << log.toStdString();
    ASSERT_TRUE(standin.documento(kChave501).has_value());
    EXPECT_EQ(standin.documento(kChave501)->situacao, QStringLiteral("ENVIADA"));
    for (const auto &r : standin.requisicoes())
        EXPECT_FALSE(r.path.contains("mdfe/descarta")) << r.path.constData();
    EXPECT_TRUE(log.contains(QStringLiteral("HTTP 503"))) << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

