// The branch's NFS-e (its RPS) on the native console, on the demo database exactly as the launcher makes it: the
// branch signs its NF-e, CT-e and MDF-e in process but sends its RPS to the document manager, whose address the
// launcher writes into the branch's e-document parameters as it does into the plant's. Nothing is written by the
// test but the session rows the host writes and the selection the billing screen hands the console.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_native/windows/U_eDoc_Nativo.h"
#include "host/DemoServicos.h"
#include "platform/core/Messages.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/host/InicioDemo.h"
#include "tests/support/OnModal.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolButton>

using namespace korva;
using korva::edoc_native::TF_eDoc_Nativo;

namespace {

class DemoNFSeNativo : public test::DemoNaEmpresa<2>
{
};

// The branch's RPS 2051 of R$ 2.260,00 in typing, handed over by the billing screen and sent from its console: the
// manager authorises it (the boleto step that follows finds no title to print). The text names the branch's town, Goiânia (IBGE 5208707), and carries the same two
// service items as the plant's: 20 × 95,00 = 1.900,00 slaughter (ISS 2 %) and 8 × 45,00 = 360,00 boning (ISS 3 %);
// PIS 0,65 % of each, 12,35 + 2,34 = 14,69; COFINS 3 %, 57,00 + 10,80 = 67,80; 28 services; the largest rate 3 and
// the largest unit value 95; and the homologation's municipal registration. The manager took it under the
// branch's CNPJ, 12.345.678/0002-76 (check digits: 224 mod 11 = 4 gives 7, 236 mod 11 = 5 gives 6).
TEST_F(DemoNFSeNativo, TheBranchsNfseInTypingIsSentFromTheNativeConsoleAndAuthorised)
{
    const db::ResultSet rps = conn().query(QStringLiteral("SELECT ID_NOTA_FISCAL, NUMERO_DOCUMENTO, VALOR_TOTAL FROM KORVA_NFE.NOTA_FISCAL "
                                                          "WHERE ESPECIE = 'NFSE' AND SITUACAO = 'D' AND CODIGO_EMPRESA = 2"));
    ASSERT_EQ(rps.rowCount(), 1);
    const int id = rps.value(0, 0).toInt();
    ASSERT_EQ(rps.value(0, 1).toString(), QStringLiteral("2051"));
    EXPECT_DOUBLE_EQ(rps.value(0, 2).toDouble(), 2260.00);
    edoc_manager::GravaSelecao(conn(), 33, {id});

    edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(false, 2);
    auto *w = qobject_cast<TF_eDoc_Nativo *>(ref.janela());
    ASSERT_NE(w, nullptr);
    QString log;
    QStringList defeitos;
    bool exibida = false;
    // The boleto step after the send finds the RPS's sales note without a receivable title, and says so.
    dialogos->answer(core::mrOk, QString::fromUtf8("Não há boletos a serem impressos!"));
    test::onModal([&](QWidget *) {
        exibida = true;
        w->btnEnvia->click();
        log = w->RichProgresso->toPlainText();
        w->resize(1362, 764);
        defeitos = test::windowFaults(w);
        korva::test::keepShot(w, QStringLiteral("edoc-nativo-nfse-demo.png"));
        w->B_Sair->click();
    });
    w->gerenciarNFSe(33);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(exibida);

    const db::ResultSet nota = conn().query(
        QStringLiteral("SELECT SITUACAO, NUMERO_PROTOCOLO, DATA_AUTORIZACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
        db::Params{{QStringLiteral("I"), id}});
    ASSERT_EQ(nota.rowCount(), 1);
    EXPECT_EQ(nota.value(0, 0).toString(), QStringLiteral("A")) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("NFSe 2051 adicionada ao lote."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("NFS-e: 2051 : Autorizado o uso da NFS-e"))) << log.toStdString();
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();

    // What the manager received: the branch's RPS by number and series, under the branch's CNPJ.
    std::optional<standins::DocumentoGerenciador> recebido;
    for (const standins::DocumentoGerenciador &d : servicos.gerenciador().documentos())
        if (d.familia == standins::FamiliaDocumento::NFSe && d.numero == QLatin1String("2051") && d.serie == QLatin1String("1"))
            recebido = d;
    ASSERT_TRUE(recebido.has_value()) << log.toStdString();
    EXPECT_EQ(recebido->cnpj, QStringLiteral("12345678000276"));
    EXPECT_EQ(recebido->idIntegracao, QString::number(id));
    const QStringList linhas = recebido->tx2.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    for (const QString &linha : QStringList{QStringLiteral("NUMERORPS=2051"), QStringLiteral("SERIERPS=1"), QStringLiteral("CODIGOCIDADEPRESTACAO=5208707"),
                                 QStringLiteral("VALORPIS=14.69"), QStringLiteral("VALORCOFINS=67.8"), QStringLiteral("QUANTIDADESERVICOS=28"),
                                 QStringLiteral("ALIQUOTAISS=3"), QStringLiteral("VALORUNITARIOSERVICO=95"),
                                 QStringLiteral("INSCRICAOMUNICIPALPRESTADOR=555555"), QString(QStringLiteral("IDINTEGRACAO=") + QString::number(id))})
        EXPECT_TRUE(linhas.contains(linha)) << linha.toStdString() << "\n" << recebido->tx2.toStdString();
    // The authorisation as the manager gave it is the one stored.
    EXPECT_EQ(nota.value(0, 1).toString(), recebido->protocolo);
    EXPECT_FALSE(nota.value(0, 2).isNull());
    // The plant's RPS was not touched.
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ESPECIE = 'NFSE' AND CODIGO_EMPRESA = 1")).toString(),
              QStringLiteral("D"));
    EXPECT_EQ(dialogos->pending(), 0);
}

} // namespace
