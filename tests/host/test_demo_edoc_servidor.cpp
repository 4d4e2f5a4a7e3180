// The plant's own CT-e and MDF-e on the server-mode console, on the demo database exactly as the launcher makes
// it and with the launcher's document-manager stand-in: the documents in typing carry the load of the plant's
// authorised NF-e, their data views filled as the freight and shipping sides fill them. Nothing is written by
// the test but the session rows the host writes and the selection the calling screen hands the console.
#include "edoc/core/GerenciadorEdoc.h"
#include "edoc_manager/core/DocumentosGerenciador.h"
#include "edoc_manager/core/GerenciaCTeViagem.h"
#include "edoc_server/windows/U_eDoc.h"
#include "host/DemoServicos.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/ResultSet.h"
#include "platform/fiscal_print/Instalacao.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_server/JanelaPreparada.h"
#include "tests/host/InicioDemo.h"
#include "tests/support/OnModal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowCheck.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

#include <sys/stat.h>

using namespace korva;
using korva::edoc_server::TF_eDoc;

namespace {

class DemoEdocServidor : public test::DemoNaEmpresa<1>
{
protected:
    // The console opened by `abre` for the selection; `passo` runs once it has done what it does when shown.
    void naConsole(const std::function<void(TF_eDoc *)> &abre, const std::function<void(TF_eDoc *)> &passo)
    {
        int vistas = 0;
        test::onModal(
            [&](QWidget *w) {
                auto *janela = qobject_cast<TF_eDoc *>(w);
                ASSERT_NE(janela, nullptr);
                test::quandoPreparado(janela, passo);
            },
            &vistas);
        edoc::RefGerenciadorEdoc ref = edoc::CriarGerenciadorEdoc(true, 1);
        auto *janela = qobject_cast<TF_eDoc *>(ref.janela());
        ASSERT_NE(janela, nullptr);
        abre(janela);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(vistas, 1);
    }
    QString nfeAutorizada()
    {
        return conn().scalar(QStringLiteral("SELECT MIN(CHAVE_ACESSO) FROM KORVA_NFE.NOTA_FISCAL WHERE CODIGO_EMPRESA = 1 AND SITUACAO = 'A'")).toString();
    }
};

// The plant's CT-e in typing, handed over by the freight screen and sent: the manager authorises it.
TEST_F(DemoEdocServidor, ThePlantsCteInTypingIsSentThroughTheManager)
{
    const db::ResultSet cte = conn().query(
        QStringLiteral("SELECT ID_CTE, CHAVE_ACESSO, NUMERO_DOCUMENTO FROM KORVA_FIS.CTE WHERE CODIGO_EMPRESA = 1 AND SITUACAO = 'D' ORDER BY ID_CTE"));
    ASSERT_EQ(cte.rowCount(), 1);
    const int id = cte.value(0, 0).toInt();
    ASSERT_EQ(cte.value(0, 1).toString().size(), 44) << "the plant's CT-e in typing has no key";
    edoc_manager::GravaSelecao(conn(), edoc_manager::ChaveCTeGerenciar, {id});
    QString log;
    naConsole([](TF_eDoc *w) { w->gerenciarCTe(); },
              [&](TF_eDoc *w) {
                  w->btnEnvia->click();
                  log = w->RichProgresso->toPlainText();
                  w->resize(1362, 764);
                  korva::test::keepShot(w, QStringLiteral("edoc-servidor-cte-demo.png"));
              });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_FIS.CTE WHERE ID_CTE = :I"), db::Params{{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("A"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("CTe: ") + cte.value(0, 2).toString() + QStringLiteral(" : Resultado: 100"))) << log.toStdString();
    // The manager holds it now, by its key.
    EXPECT_TRUE(servicos.gerenciador().documento(cte.value(0, 1).toString()).has_value());
    EXPECT_EQ(dialogos->pending(), 0);
}

// The plant's first NF-e in typing sent from the server-mode console: the manager builds it from the TX2, signs it and
// hands back the processed document, which is what the module stores; it is valid against the national schema of the
// processed NF-e, its signature verifies (xmlsec1, against the manager's authority), and the DANFE the manager prints
// from it carries the issuer's and the recipient's names, the items and the totals, and the key as its Code 128.
TEST_F(DemoEdocServidor, ThePlantsNfeInTypingIsSentAndItsProcessedDocumentStoredAndPrinted)
{
    fiscalprint::instalaDocumentosAuxiliares();
    const db::ResultSet nota = conn().query(QStringLiteral(
        "SELECT N.ID_NOTA_FISCAL, N.NUMERO_DOCUMENTO FROM KORVA_NFE.NOTA_FISCAL N WHERE N.CODIGO_EMPRESA = 1 AND N.SITUACAO = 'D' "
        "AND N.ID_MODELO_DOCUMENTO_EFD IS NOT NULL ORDER BY N.ID_NOTA_FISCAL"));
    ASSERT_GE(nota.rowCount(), 1);
    const int id = nota.value(0, 0).toInt();
    QString log;
    naConsole([id](TF_eDoc *w) { w->gerenciarNFe(id); },
              [&](TF_eDoc *w) {
                  w->btnEnvia->click();
                  log = w->RichProgresso->toPlainText();
                  w->resize(1362, 764);
                  korva::test::keepShot(w, QStringLiteral("edoc-servidor-nfe-demo.png"));
              });
    const db::ResultSet gravada = conn().query(QStringLiteral("SELECT SITUACAO, CHAVE_ACESSO, ARQUIVO_NFE FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"),
                                               db::Params{{QStringLiteral("I"), id}});
    ASSERT_EQ(gravada.value(0, 0).toString(), QStringLiteral("A")) << log.toStdString();
    const QString chave = gravada.value(0, 1).toString();
    const QByteArray xml = gravada.value(0, 2).toString().toUtf8();
    ASSERT_TRUE(xml.startsWith("<nfeProc")) << xml.left(300).toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto grava = [&dir](const char *nome, const QByteArray &dados) {
        QFile f(dir.filePath(QLatin1String(nome)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size());
        return f.fileName();
    };
    const QString arquivo = grava("proc.xml", xml);
    const QString ca = grava("ca.pem", standins::GerenciadorDocumentosStandin::autoridadeDosCertificados());
    const auto roda = [](const QString &programa, const QStringList &argumentos) {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, argumentos);
        p.waitForFinished(60000);
        return std::pair<int, QString>{p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
    };
    const auto [esquema, errosEsquema] =
        roda(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--schema"), QStringLiteral(KORVA_XSD_DIR "/nfe_v4.00/procNFe_v4.00.xsd"), arquivo});
    EXPECT_EQ(esquema, 0) << errosEsquema.toStdString();
    const auto [assinatura, errosAssinatura] = roda(QStringLiteral("xmlsec1"), {QStringLiteral("--verify"), QStringLiteral("--trusted-pem"), ca, QStringLiteral("--id-attr:Id"),
                                                                                QStringLiteral("http://www.portalfiscal.inf.br/nfe:infNFe"), arquivo});
    EXPECT_EQ(assinatura, 0) << errosAssinatura.toStdString();

    // The DANFE of the manager, drawn from that document.
    const QByteArray danfe = servicos.gerenciador().pdf(chave);
    ASSERT_TRUE(danfe.startsWith("%PDF"));
    QString falta;
    ASSERT_TRUE(test::PdfExterno::ferramentas(falta)) << falta.toStdString() << " não instalado";
    const QString texto = test::PdfExterno(danfe).texto().simplified();
    const db::ResultSet v = conn().query(QStringLiteral("SELECT EMIT_NOME, DEST_DOCUMENTO, VALOR_NOTA FROM KORVA_NFE.VW_NFE2 WHERE ID_NOTA = :I"),
                                         db::Params{{QStringLiteral("I"), id}});
    ASSERT_EQ(v.rowCount(), 1);
    EXPECT_TRUE(texto.contains(v.value(0, 0).toString().simplified())) << texto.toStdString();
    // The recipient as the document names it (in homologation the layout's text takes the name's place) and its CNPJ.
    const QRegularExpression destinatario(QStringLiteral("<dest><CNPJ>(\\d{2})(\\d{3})(\\d{3})(\\d{4})(\\d{2})</CNPJ><xNome>([^<]+)</xNome>"));
    const QRegularExpressionMatch dest = destinatario.match(QString::fromUtf8(xml));
    ASSERT_TRUE(dest.hasMatch());
    EXPECT_TRUE(texto.contains(dest.captured(6))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("%1.%2.%3/%4-%5").arg(dest.captured(1), dest.captured(2), dest.captured(3), dest.captured(4), dest.captured(5))))
        << texto.toStdString();
    const db::ResultSet itens = conn().query(QStringLiteral("SELECT DESCRICAO FROM KORVA_NFE.VW_ITEM_NFE2 WHERE ID_NOTA = :I"), db::Params{{QStringLiteral("I"), id}});
    ASSERT_GE(itens.rowCount(), 1);
    for (int i = 0; i < itens.rowCount(); ++i)
        EXPECT_TRUE(texto.contains(itens.value(i, 0).toString().simplified().left(30))) << itens.value(i, 0).toString().toStdString();
    EXPECT_TRUE(texto.contains(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.value(0, 2).toDouble(), 'f', 2))) << texto.toStdString();
    test::esperaChaveNoDanfe(danfe, chave, QStringLiteral("danfe-servidor-nfe-demo.png"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The plant's MDF-e in typing, handed over by the shipping screen and sent: the manager authorises it.
TEST_F(DemoEdocServidor, ThePlantsMdfeInTypingIsSentThroughTheManager)
{
    const db::ResultSet mdfe = conn().query(QStringLiteral(
        "SELECT ID_MDFE, CHAVE_ACESSO, NUMERO_MDFE FROM KORVA_FIS.MDFE WHERE CODIGO_EMPRESA = 1 AND SITUACAO_MDFE = 'D' ORDER BY ID_MDFE"));
    ASSERT_EQ(mdfe.rowCount(), 1);
    const int id = mdfe.value(0, 0).toInt();
    ASSERT_EQ(mdfe.value(0, 1).toString().size(), 44) << "the plant's MDF-e in typing has no key";
    edoc_manager::GravaSelecao(conn(), 16, {id});
    QString log;
    naConsole([](TF_eDoc *w) { w->gerenciarMDFe(); },
              [&](TF_eDoc *w) {
                  w->btnEnvia->click();
                  log = w->RichProgresso->toPlainText();
                  w->resize(1362, 764);
                  korva::test::keepShot(w, QStringLiteral("edoc-servidor-mdfe-demo.png"));
              });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO_MDFE FROM KORVA_FIS.MDFE WHERE ID_MDFE = :I"), db::Params{{QStringLiteral("I"), id}}).toString(),
              QStringLiteral("A"))
        << log.toStdString();
    EXPECT_EQ(dialogos->pending(), 0);
}

// Each company's NFS-e (its RPS) in typing, handed over by the billing screen and sent: the manager authorises the
// plant's RPS 1051 of R$ 2.260,00 (20 × 95,00 = 1.900,00 slaughter and 8 × 45,00 = 360,00 boning) to its client; the
// branch's stays in typing. Its text carries the taxes in cents: PIS 0,65 % of 1.900,00 = 12,35 and of 360,00 = 2,34,
// 14,69 in all; COFINS 3 % = 57,00 and 10,80, 67,80 in all; and the homologation's municipal registration.
TEST_F(DemoEdocServidor, ThePlantsNfseInTypingIsSentThroughTheManager)
{
    const db::ResultSet rps = conn().query(QStringLiteral("SELECT CODIGO_EMPRESA, ID_NOTA_FISCAL, NUMERO_DOCUMENTO, VALOR_TOTAL FROM KORVA_NFE.NOTA_FISCAL "
                                                          "WHERE ESPECIE = 'NFSE' AND SITUACAO = 'D' ORDER BY CODIGO_EMPRESA"));
    ASSERT_EQ(rps.rowCount(), 2);
    ASSERT_EQ(rps.value(0, 0).toInt(), 1);
    const int id = rps.value(0, 1).toInt();
    EXPECT_EQ(rps.value(0, 2).toString(), QStringLiteral("1051"));
    EXPECT_DOUBLE_EQ(rps.value(0, 3).toDouble(), 2260.00);
    EXPECT_EQ(rps.value(1, 2).toString(), QStringLiteral("2051"));
    edoc_manager::GravaSelecao(conn(), 33, {id});
    QString log;
    QStringList defeitos;
    naConsole([](TF_eDoc *w) { w->gerenciarNFSe(33); },
              [&](TF_eDoc *w) {
                  w->btnEnvia->click();
                  log = w->RichProgresso->toPlainText();
                  w->resize(1362, 764);
                  defeitos = test::windowFaults(w);
                  korva::test::keepShot(w, QStringLiteral("edoc-servidor-nfse-demo.png"));
              });
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :I"), db::Params{{QStringLiteral("I"), id}})
                  .toString(),
              QStringLiteral("A"))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("NFSe 1051 adicionada ao lote."))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("NFS-e: 1051 : Autorizado o uso da NFS-e"))) << log.toStdString();
    EXPECT_TRUE(defeitos.isEmpty()) << defeitos.join(QStringLiteral("; ")).toStdString();
    // The manager holds the plant's RPS now, by its number and series, with the text's service total.
    QString recebida;
    for (const auto &d : servicos.gerenciador().documentos())
        if (d.numero == QLatin1String("1051") && d.serie == QLatin1String("1"))
            recebida = d.tx2;
    const QStringList linhas = recebida.split(QRegularExpression(QStringLiteral("[\r\n]+")));
    for (const char *linha : {"NUMERORPS=1051", "SERIERPS=1", "VALORPIS=14.69", "VALORCOFINS=67.8", "QUANTIDADESERVICOS=28", "INSCRICAOMUNICIPALPRESTADOR=555555"})
        EXPECT_TRUE(linhas.contains(QLatin1String(linha))) << linha << "\n" << recebida.toStdString();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_NFE.NOTA_FISCAL WHERE ESPECIE = 'NFSE' AND CODIGO_EMPRESA = 2")).toString(),
              QStringLiteral("D"));
    EXPECT_EQ(dialogos->pending(), 0);
}

// The launcher's document manager listens on the port the plant's parameters name (so that a port another
// program holds is changed there): the demo's own 18080, one changed by the user, and 18080 for a blank, a
// zero or a port out of range.
TEST(DemoEdocServidorPorta, TheManagerListensOnThePortTheParametersName)
{
    test::FreshDatabase banco = test::freshDatabase(true);
    db::Connection &c = *banco.connection;
    EXPECT_EQ(host::DemoServicos::portaConfigurada(c), 18080);
    const struct
    {
        QVariant porta;
        int esperada;
    } casos[] = {{18187, 18187}, {65535, 65535}, {QVariant(QMetaType(QMetaType::Int)), 18080}, {0, 18080}, {65536, 18080}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.porta.toString().toStdString());
        c.execute(QStringLiteral("UPDATE KORVA_NFE.PARAMETROS SET EDOC_PORTA = :P WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("P"), caso.porta}});
        EXPECT_EQ(host::DemoServicos::portaConfigurada(c), caso.esperada);
    }
}

// The components' settings the demo writes hold the mail server's password: whatever the process's file mask,
// they and their folder are their user's alone (0600, 0700), as is the folder of the processed documents.
TEST(DemoEdocServidorPorta, TheSettingsHoldingAPasswordAreReadableByTheirUserAlone)
{
    test::FreshDatabase banco = test::freshDatabase(true);
    db::Connection &c = *banco.connection;
    QTemporaryDir raiz;
    const QString pasta = QDir(raiz.path()).filePath(QStringLiteral("servicos"));
    const mode_t antes = ::umask(022);
    host::DemoServicos servicos;
    QString erro;
    const bool iniciou = servicos.inicia(c, pasta, 0, &erro);
    ::umask(antes);
    ASSERT_TRUE(iniciou) << erro.toStdString();
    const auto permissoes = [](const QString &caminho) {
        return QFileInfo(caminho).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    for (const char *arquivo : {"nfeConfig.ini", "cteConfig.ini", "mdfeConfig.ini"}) {
        SCOPED_TRACE(arquivo);
        const QString caminho = QDir(pasta).filePath(QLatin1String(arquivo));
        ASSERT_TRUE(QFileInfo::exists(caminho));
        EXPECT_EQ(permissoes(caminho), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    for (const QString &p : {pasta, QDir(pasta).filePath(QStringLiteral("xml"))}) {
        SCOPED_TRACE(p.toStdString());
        EXPECT_EQ(permissoes(p), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

} // namespace
