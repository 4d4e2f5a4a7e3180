#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "platform/core/Errors.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/ui/DataControls.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/SincronizacaoDfeStandin.h"
#include "standins/soap/TvqStandin.h"
#include "tests/entry_invoice/NotaEntradaFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

#include <tuple>

using namespace korva;
using namespace korva::entry_invoice;
using namespace korva::test;
using korva::soap_interfaces::NFeStruct;

namespace {

const QString kChave = QStringLiteral("35260311222333000181550010000012341000012345");
const QString kRecusaGravacao = QStringLiteral("Não é permitido gravar essa Nota com a Chave de acesso ") + kChave +
                                QStringLiteral(" pois ela se encontra com a situação %1, na SEFAZ! Por favor,verifique! ");
const QString kInformeFornecedor = QStringLiteral("Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada");

NFeStruct nota(const char *situacao)
{
    NFeStruct n;
    n.chave = kChave;
    n.situacao = QString::fromUtf8(situacao);
    return n;
}

struct CasoChave;

// A new NF-e keyed in by hand on company 1, whose check at the tax authority is on, against the two
// loopback stand-ins: the XML database service and the document manager (its synchronisation request).
class ChaveAcessoJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogs = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(tvq.listen());
        ASSERT_TRUE(gerenciador.listen());
        db = test::freshDatabase();
        host = db.connection.get();
        host->session().setServerClockOverride(kHoje);
        insereNotasDaLista(*host);
        host->execute(QStringLiteral("INSERT INTO KORVA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO, ELETRONICO) VALUES (55, '55', 'NF-e', 1)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_ENTRADA_PARAMETROS (CODIGO_EMPRESA, CONSULTA_CHAVE_ACESSO_SEFAZ) VALUES (1, 1)"));
        host->execute(QStringLiteral("INSERT INTO KORVA_NFE.PARAMETROS (CODIGO_EMPRESA, XML_HOST, XML_PORTA, XML_GRUPO, XML_USUARIO, XML_SENHA, EDOC_DELIMITADOR) "
                                     "VALUES (1, '127.0.0.1', :P, 'FRIGO', 'fiscal', 's3gr3d0', '|')"),
                      {{QStringLiteral("P"), int(gerenciador.porta())}});
        shell::load();
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
        Ex_F_Nota_Entrada_Novo(nullptr, false);
        lista = F_Nota_Entrada_Novo;
        ASSERT_NE(lista, nullptr);
        detalhe = F_Nota_Entrada_Detalhe_Novo;
        ASSERT_NE(detalhe, nullptr);
        detalhe->enderecoServicoXml = tvq.soapUrl();
    }
    void TearDown() override
    {
        dialogosNotaEntrada() = {};
        LibExit();
        shell::unload();
        dialogs.reset();
    }

    // A new invoice of model 55 with the key typed and the key edit left; returns once the check ended.
    void novaComChave(const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        int vistas = 0;
        onModal(
            [&](QWidget *) {
                dataset::Query &q = *lista->Q_Nota_Entrada;
                q.FieldByName(QStringLiteral("ID_MODELO_DOCUMENTO_EFD")).SetValue(55);
                q.FieldByName(QStringLiteral("CODIGO_MODELO_DOCUMENTO")).SetValue(QStringLiteral("55"));
                q.FieldByName(QStringLiteral("DATA_ENTRADA")).SetValue(QDate(2026, 3, 20));
                detalhe->ExibeChaveAcesso();
                detalhe->exibeConsultaChaveAcesso();
                EXPECT_TRUE(detalhe->PnConsultaChaveAcesso->isVisible());
                q.FieldByName(QStringLiteral("CHAVE_ACESSO_NFE")).SetValue(kChave);
                passo(detalhe);
                // The new invoice is never kept: the next one starts from an empty record.
                if (lista->Q_Nota_Entrada->State() == dataset::dsInsert || lista->Q_Nota_Entrada->State() == dataset::dsEdit)
                    lista->Q_Nota_Entrada->Cancel();
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Novo->click();
        EXPECT_EQ(vistas, 1);
    }
    // Runs `passo` in the detail window of the existing invoice number `numero`.
    void abre(qint64 numero, const std::function<void(TF_Nota_Entrada_Detalhe_Novo *)> &passo)
    {
        ASSERT_TRUE(lista->Q_Nota_Entrada->Locate(QStringLiteral("NOTA_ENTRADA"), numero)) << numero;
        int vistas = 0;
        onModal(
            [&](QWidget *) {
                passo(detalhe);
                if (detalhe->isVisible())
                    detalhe->done(0);
            },
            &vistas);
        lista->B_Altera->click();
        EXPECT_EQ(vistas, 1);
    }
    void verificaCaso(const CasoChave &c);
    // Waits for the running check (at most `limiteMs`), the window's event loop running; the time taken.
    qint64 aguarda(int limiteMs = 8000)
    {
        QElapsedTimer t;
        t.start();
        while (detalhe->consultaChaveEmAndamento() && t.elapsed() < limiteMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return t.elapsed();
    }

    std::unique_ptr<core::DialogScript> dialogs;
    standins::TvqStandin tvq;
    standins::SincronizacaoDfeStandin gerenciador;
    test::FreshDatabase db;
    db::Connection *host = nullptr;
    TF_Nota_Entrada_Novo *lista = nullptr;
    TF_Nota_Entrada_Detalhe_Novo *detalhe = nullptr;
};

// One invoice: what the service holds for the key, the manager's answer to the synchronisation (empty: no
// request expected), the message of the check, the situation kept; then the save, which an authorised key,
// or one whose situation is not a cancellation nor unknown (`segue`), lets go on to its next check (here the
// missing supplier) and a cancelled or unknown key refuses.
struct CasoChave
{
    std::vector<NFeStruct> linhas;
    QByteArray resposta;
    QString mensagemConsulta;
    QString situacao;
    bool ok;
    bool segue = false;
};

void ChaveAcessoJanela::verificaCaso(const CasoChave &c)
{
    tvq.setNotas(c.linhas);
    gerenciador.setResposta(c.resposta);
    novaComChave([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        if (!c.mensagemConsulta.isEmpty())
            dialogs->answer(core::mrOk, c.mensagemConsulta);
        d->DBEdit_ChaveAcessoNFeExit();
        aguarda();
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(d->ErroChaveAcessoSefaz, c.situacao);
        EXPECT_EQ(d->SBResultadoSefazOk->isVisible(), c.ok);
        EXPECT_EQ(d->SBResultadoSefazErro->isVisible(), !c.ok);
        EXPECT_EQ(gerenciador.requisicoes().size(), c.resposta.isEmpty() ? 0 : 1);
        dialogs->answer(core::mrOk, c.ok || c.segue ? kInformeFornecedor : kRecusaGravacao.arg(c.situacao));
        forms::guarded([d] { d->B_GravaClick(); });
        EXPECT_EQ(dialogs->pending(), 0);
        // Leaving the edit again with the same key looks nothing up.
        const qsizetype chamadas = tvq.calls().size();
        d->DBEdit_ChaveAcessoNFeExit();
        EXPECT_FALSE(d->consultaChaveEmAndamento());
        EXPECT_EQ(tvq.calls().size(), chamadas);
    });
}

TEST_F(ChaveAcessoJanela, AuthorisedKeyLetsTheSaveGoOn)
{
    verificaCaso({{nota("AUTORIZADA")}, {}, {}, QStringLiteral("N"), true});
}

TEST_F(ChaveAcessoJanela, CancelledKeyBlocksTheSave)
{
    verificaCaso({{nota("CANCELADA")}, {}, QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra CANCELADA na SEFAZ! Por favor, verifique!"),
                  QStringLiteral("CANCELADA"), false});
}

// A denied key is told to the clerk and marked, but the save goes on: the close consults the authority.
TEST_F(ChaveAcessoJanela, DeniedKeyIsToldButDoesNotBlockTheSave)
{
    verificaCaso({{nota("DENEGADA")}, {}, QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra DENEGADA na SEFAZ! Por favor, verifique!"),
                  QStringLiteral("DENEGADA"), false, true});
}

TEST_F(ChaveAcessoJanela, KeyNotFoundAfterTheSynchronisationBlocksTheSave)
{
    verificaCaso({{}, "137|ok|",
                  QStringLiteral("Nota não localizada na SEFAZ! Pode ser que existam Documentos que não foram sincronizados!\rPor favor, informe a Data "
                                 "de Entrada e Emissão da nota, verifique clicando no botão\r\"Sincronizar com SEFAZ\" e repita a operação! "),
                  QStringLiteral("NÃO LOCALIZADA"), false});
}

// A service that never answers: the window keeps taking the user's typing while it waits, and the check
// ends with a clear error before the result timer's tick; the key stays unchecked for the next exit.
TEST_F(ChaveAcessoJanela, SilentServiceLeavesTheWindowUsableAndEndsWithAnError)
{
    tvq.setMode(standins::TvqStandin::Mode::Hang);
    novaComChave([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        EXPECT_EQ(d->TimerSefaz->interval(), 6000);
        dialogs->answer(core::mrOk);
        d->DBEdit_ChaveAcessoNFeExit();
        ASSERT_TRUE(d->consultaChaveEmAndamento());
        d->DBEdit_SERIE->setFocus();
        d->DBEdit_SERIE->selectAll();
        QCoreApplication::postEvent(d->DBEdit_SERIE, new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, QStringLiteral("7")));
        QElapsedTimer t;
        t.start();
        while (d->DBEdit_SERIE->text() != QLatin1String("7") && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(d->DBEdit_SERIE->text(), QStringLiteral("7")) << "typing reached the window while the service was silent";
        EXPECT_TRUE(d->consultaChaveEmAndamento());
        const qint64 tempo = aguarda();
        EXPECT_LT(tempo, 6000);
        EXPECT_FALSE(d->consultaChaveEmAndamento());
        EXPECT_EQ(dialogs->pending(), 0);
        ASSERT_FALSE(dialogs->texts().isEmpty());
        EXPECT_TRUE(dialogs->texts().last().contains(QStringLiteral("não respondeu"))) << dialogs->texts().last().toStdString();
        EXPECT_EQ(d->ErroChaveAcessoSefaz, QStringLiteral("N"));
        EXPECT_TRUE(d->v_ChaveAcessoNfe.isEmpty()) << "a failed lookup is retried when the edit is left again";
        EXPECT_TRUE(d->TimerSefaz->isActive());
    });
}

// The purchase-order dialog's post goes through the detail window's link check: an order of the invoice's
// supplier is linked with its internal number, one of another supplier is refused with the message.
TEST_F(ChaveAcessoJanela, PurchaseOrderDialogPostRunsTheLinkCheck)
{
    for (auto [numero, fornecedor, texto] : {std::tuple{1, 701, "OC-A"}, std::tuple{2, 702, "OC-B"}})
        host->execute(QStringLiteral("INSERT INTO KORVA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, CODIGO_EMPRESA, "
                                     "CODIGO_FORNECEDOR, DATA_EMISSAO) VALUES (2026, :N, :T, 1, :F, :D)"),
                      {{QStringLiteral("N"), numero}, {QStringLiteral("T"), QString::fromLatin1(texto)}, {QStringLiteral("F"), fornecedor},
                       {QStringLiteral("D"), QDate(2026, 3, 1)}});
    abre(1001, [&](TF_Nota_Entrada_Detalhe_Novo *d) {
        auto *ordem = qobject_cast<items::TF_Nota_Entrada_Detalhe_Ordem_Novo *>(d->dialogo(QStringLiteral("TF_Nota_Entrada_Detalhe_Ordem_Novo")));
        ASSERT_NE(ordem, nullptr);
        dataset::Query &q = *ordem->Q_Ordem_Compra_Entregue;
        q.Close();
        q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(101);
        q.Open();
        q.Append();
        q.FieldByName(QStringLiteral("NUMERO_ORDEM")).SetValue(QStringLiteral("OC-B"));
        dialogs->answer(core::mrOk, QStringLiteral("Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !"));
        EXPECT_THROW(q.Post(), core::EAbort);
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(q.State(), dataset::dsInsert) << "the refused link stays in insert";
        q.FieldByName(QStringLiteral("NUMERO_ORDEM")).SetValue(QStringLiteral(" OC-A "));
        q.Post();
        EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsInteger(), 2026);
        q.CancelUpdates();
    });
}

} // namespace

// A save right after the key was left does not go through while the check runs: it waits for the answer,
// and a key the service holds as cancelled is refused, not saved.
TEST_F(ChaveAcessoJanela, TheSaveWaitsForTheCheckUnderWay)
{
    tvq.setNotas({nota("CANCELADA")});
    gerenciador.setResposta({});
    novaComChave([&](TF_Nota_Entrada_Detalhe_Novo *d) {
        d->DBEdit_ChaveAcessoNFeExit();
        ASSERT_TRUE(d->consultaChaveEmAndamento());
        dialogs->answer(core::mrOk, QStringLiteral("Não é permitido gravar essa Nota pois ela se encontra CANCELADA na SEFAZ! Por favor, verifique!"));
        dialogs->answer(core::mrOk, kRecusaGravacao.arg(QStringLiteral("CANCELADA")));
        forms::guarded([d] { d->B_GravaClick(); });
        EXPECT_EQ(dialogs->pending(), 0);
        EXPECT_EQ(d->ErroChaveAcessoSefaz, QStringLiteral("CANCELADA"));
        EXPECT_FALSE(d->consultaChaveEmAndamento());
    });
}
