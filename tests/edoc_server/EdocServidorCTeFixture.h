#pragma once

// The server-mode console opened on its CT-e entry point on a seeded database (three CT-e in typing, 101 to
// 103; 102 without its ICMS base) and the document-manager stand-in: what the CT-e window tests share.
#include "edoc_server/windows/U_eDoc.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "standins/soap/AverbacaoStandin.h"
#include "tests/fiscal_services/ServicoAverbacao.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/support/OnModal.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/VisoesCTeDeTeste.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

namespace edoc_servidor_cte_test {

using namespace korva;
using korva::edoc_server::TF_eDoc;
using korva::standins::GerenciadorDocumentosStandin;

const QString kCnpj = QStringLiteral("12345678000195");

// The insurer of the CT-e tests: its endorsement service's stand-in, written into the test's own settings, and
// insurer 1, which endorses through it; the settings' folder goes with it.
struct SeguradoraDeTeste
{
    explicit SeguradoraDeTeste(db::Connection &c)
    {
        EXPECT_TRUE(servico.listen());
        test::configuraServicoAverbacao(pasta, servico.endereco());
        c.execute(QStringLiteral("INSERT INTO KORVA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, USUARIO_WEB_SERVICE, "
                                 "SENHA_WEB_SERVICE) VALUES (1, 'Seguradora Rota', 1, '00012345', 'transportadora', 'segredo')"));
    }
    ~SeguradoraDeTeste() { core::ModuleSettings::setHostFolder(QString()); }
    SeguradoraDeTeste(const SeguradoraDeTeste &) = delete;
    SeguradoraDeTeste &operator=(const SeguradoraDeTeste &) = delete;

    QTemporaryDir pasta;
    standins::AverbacaoStandin servico{QStringLiteral("transportadora"), QStringLiteral("segredo"), QStringLiteral("00012345")};
};

class EdocServidorCTe : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.setInstante(test::recebimentoDosDocumentosDeTeste());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("compras"), QStringLiteral("s1"));
        // The manager's clock a few days after the freights' issue (2026-12-14): a CT-e more than 168 hours old is refused.
        standin.setInstante(QDateTime::fromString(QStringLiteral("2026-12-17T12:00:00-03:00"), Qt::ISODate));
        banco = test::freshDatabase();
        db::Connection &c = *banco.connection;
        test::empresaCTe(c, QStringLiteral("4.00"), false);
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET MENSAGEIRO = 'M', EDOC_HOST = '127.0.0.1', EDOC_PORTA = :P, EDOC_GRUPO = 'G1', "
                                 "EDOC_USUARIO = 'compras', EDOC_SENHA = 's1', EDOC_DELIMITADOR = '|', "
                                 "EDOC_MOTIVOS_CONTINGENCIA = 'Queda da internet;Sefaz fora do ar' WHERE CODIGO_EMPRESA = 1"),
                  {{QStringLiteral("P"), int(standin.porta())}});
        c.execute(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE) VALUES (1, 1)"));
        for (int id = 1; id <= 3; ++id) {
            test::Colunas muda;
            if (id == 2)
                muda["VBC_ICMS"] = QVariant();
            test::cteBase(c, id, chave(100 + id), 100 + id, muda);
            listaCTe(id);
        }
        shell::load();
        DBSync(nullptr, &c, nullptr);
        c.session().setEmpresa(1);
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        dialogos.reset();
    }

    static QString chave(int numero)
    {
        return GerenciadorDocumentosStandin::montaChave(QStringLiteral("35"), QStringLiteral("2612"), kCnpj, QStringLiteral("57"), 1, numero, 1,
                                                        1000 + numero);
    }

    // The CT-e put in key list 15 for the entry point, as its caller does.
    void listaCTe(int id)
    {
        banco.connection->execute(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO, SESSAO) VALUES (15, :N, KORVA.PKG_SESSAO.IDENTIFICADOR)"),
                                  {{QStringLiteral("N"), id}});
    }

    QString situacao(int id)
    {
        return banco.connection->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = %1").arg(id)).toString();
    }

    // Opens the CT-e entry point and runs `passo` once the window has done what it does when shown.
    void abreCTe(const std::function<void(TF_eDoc *)> &passo)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                auto *janela = qobject_cast<TF_eDoc *>(w);
                ASSERT_NE(janela, nullptr);
                quandoPreparado(janela, passo);
            },
            &vistas);
        auto *janela = new TF_eDoc(1);
        janela->gerenciarCTe();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(vistas, 1);
    }
    static void quandoPreparado(TF_eDoc *janela, std::function<void(TF_eDoc *)> passo) { test::quandoPreparado(janela, std::move(passo)); }
    static void marcaTodos(TF_eDoc *w)
    {
        dataset::Query *q = w->Q_Cte;
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName(QStringLiteral("SEL")).SetValue(1);
            q->Post();
        }
        q->First();
    }

    GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    std::unique_ptr<core::DialogScript> dialogos;
};

} // namespace edoc_servidor_cte_test
