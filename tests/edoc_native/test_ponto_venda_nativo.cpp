// The point of sale's coupons through the native console's public operations, against the document-manager
// stand-in on the module's second connection: a coupon sent and authorised with its whole text, the
// justifications of a cancellation and a voiding as typed, a voiding the authority accepts, the cancellation
// refused after the cash closing, and the CF-e the native console leaves to the point of sale's SAT client.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/core/ModuleSettings.h"
#include "platform/db/Connection.h"
#include "shell/KorvaCompras.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/CupomNFCeFixture.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QFont>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTextEdit>
#include <QUrl>

using namespace korva;
using namespace korva::test::cupom_nfce;
using korva::edoc_manager::TOrigemEnvio_Log;
using korva::edoc_manager::TTipoConexao;
using korva::edoc_manager::TTipoEnvioNFCe;
using korva::edoc_native::TF_eDoc_Nativo;
using korva::edoc_native::TFormaEmissao;
using korva::standins::DesfechoGerenciador;

namespace {

class PontoVendaNativo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dialogos = std::make_unique<core::DialogScript>([](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); });
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        standin.setAmbiente(1);
        banco = test::freshDatabase();
        tmpdir = std::make_unique<test::ScopedEnv>("TMPDIR", pastaTemporaria.path().toLocal8Bit().constData());
        c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        // The manager receives the coupons as on the plant's day (its server keeps Brasilia's time).
        test::recebemEm(c().serverDateTime(), standin);
        cadastros(c(), standin.porta());
        core::ModuleSettings::setHostFolder(pastaHost.path());
        shell::load();
        senhaPapel = std::make_unique<test::ScopedEnv>("KORVA_ROLE_PASSWORD", "ABC123");
        DBSync(nullptr, &c(), nullptr);
        c().session().setEmpresa(1);
        // The point of sale's connection tells the same time.
        globals::DataModule_Library->DBXConnection->connection().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        janela = new TF_eDoc_Nativo(1);
        janela->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV);
        // The coupon printed after its authorisation goes to the list, not to a printer.
        janela->envioNFCe().impressao().imprimir = [this](const QString &arquivo) { impressos << arquivo; };
    }
    void TearDown() override
    {
        delete janela;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LibExit();
        shell::unload();
        core::ModuleSettings::setHostFolder(QString());
        senhaPapel.reset();
        tmpdir.reset();
        dialogos.reset();
    }
    db::Connection &c() { return *banco.connection; }
    QString situacao(int id) { return campoCupom(c(), id, "SITUACAO").toString(); }
    // The decoded form fields of the last request to `caminho`.
    QString campoPostado(const char *caminho, const QString &nome) const
    {
        const auto pedidos = standin.requisicoes();
        for (auto r = pedidos.crbegin(); r != pedidos.crend(); ++r)
            if (r->urlPath().endsWith(QLatin1String(caminho)))
                for (const QByteArray &par : r->body.split('&'))
                    if (par.startsWith(QByteArray(nome.toLatin1() + '=')))
                        return QUrl::fromPercentEncoding(par.mid(nome.size() + 1).replace('+', ' '));
        return {};
    }
    int pedidos(const char *caminho) const
    {
        int n = 0;
        for (const auto &r : standin.requisicoes())
            n += r.urlPath().endsWith(QLatin1String(caminho)) ? 1 : 0;
        return n;
    }
    // Coupon `id` of number `numero`, paid in cash, sent and authorised.
    void cupomAutorizado(int id, int numero)
    {
        cupomEmDinheiro(c(), id, numero);
        ASSERT_TRUE(janela->EnviarNFCe(id, nullptr, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
        ASSERT_EQ(situacao(id), QStringLiteral("A"));
    }

    std::unique_ptr<core::DialogScript> dialogos;
    standins::GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    QTemporaryDir pastaTemporaria, pastaHost;
    std::unique_ptr<test::ScopedEnv> tmpdir, senhaPapel;
    TF_eDoc_Nativo *janela = nullptr;
    QStringList impressos;
};

TEST_F(PontoVendaNativo, ACouponIsSentAndAuthorisedWithItsWholeText)
{
    cupomEmDinheiro(c(), 1, 101);
    QTextEdit fita;
    ASSERT_TRUE(janela->EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));

    // The batch header, then the coupon's text with its emission moved to the send's time (the server's).
    QStringList cabecalho = cabecalhoTx2(101);
    cabecalho.replace(cabecalho.indexOf(QStringLiteral("DHEMI_B09=2026-12-14T10:00:00-03:00")), QStringLiteral("DHEMI_B09=2026-12-14T10:30:00-03:00"));
    const QString esperado = (QStringList{QStringLiteral("Formato=tx2"), QStringLiteral("NumLote=1")} + cabecalho + corpoTx2() +
                              parteYA({"TPAG_YA02=01", "VPAG_YA03=74.85", "VTROCO_YA09=0.00"}) + QStringList{QStringLiteral("SALVAR")})
                                 .join(QStringLiteral("\r\n"));
    EXPECT_EQ(campoPostado("nfce/envia", QStringLiteral("arquivo")), esperado);
    EXPECT_EQ(campoCupom(c(), 1, "TXT2").toString(), esperado);

    const auto doc = standin.documento(chave(101));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(campoCupom(c(), 1, "NUMERO_PROTOCOLO").toString(), doc->protocolo);
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("      Autorizado o uso da NFCe")));
    // Printed on the workstation (form "L") once authorised.
    EXPECT_EQ(impressos.size(), 1);
    EXPECT_TRUE(impressos.value(0).endsWith(chave(101) + QStringLiteral(".pdf")));
    EXPECT_FALSE(janela->exceptionStandBy());
    EXPECT_EQ(janela->delimitador, QStringLiteral("|"));
}

// A coupon whose key was made in offline contingency (emission type 9 in the key's 35th digit) and is now sent
// in another mode asks the manager to ignore its mode; sent offline again it does not.
TEST_F(PontoVendaNativo, AnOfflineKeySentInAnotherModeIgnoresTheMode)
{
    const struct
    {
        short codigo;
        bool ignora;
    } casos[] = {{1, true}, {9, false}};
    int id = 40;
    for (const auto &caso : casos) {
        ++id;
        cupomEmDinheiro(c(), id, 100 + id);
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = :K WHERE ID_CUPOM = :I"),
                    db::Params{}.set(QStringLiteral("K"), chave(100 + id, 9)).set(QStringLiteral("I"), id, db::ParamType::Integer));
        ASSERT_EQ(chave(100 + id, 9).mid(34, 1), QStringLiteral("9"));
        janela->EnviarNFCe(id, nullptr, TFormaEmissao{caso.codigo, caso.codigo == 1 ? QStringLiteral("Normal") : QStringLiteral("OFFLINE"), QStringLiteral("Sem internet")},
                           TTipoEnvioNFCe::teNFCE);
        const QStringList linhas = campoPostado("nfce/envia", QStringLiteral("arquivo")).split(QStringLiteral("\r\n"));
        ASSERT_GE(linhas.size(), 2) << caso.codigo;
        EXPECT_EQ(linhas.last() == QLatin1String("ignorarmodo=true"), caso.ignora) << caso.codigo;
        EXPECT_EQ(linhas.at(linhas.size() - (caso.ignora ? 2 : 1)), QStringLiteral("SALVAR")) << caso.codigo;
        EXPECT_TRUE(linhas.contains(QStringLiteral("TPEMIS_B22=") + QString::number(caso.codigo))) << caso.codigo;
    }
}

// The NF-e of a coupon goes through the manager's NF-e paths and starts the console's own log afresh; its PDF is
// opened once authorised.
// The manager's NF-e status while the company's certificate is expired: the console's failure panel with the warning
// (large and centred after two line breaks), the actions off and the progress log away, and no status read; the
// next status of a renewed certificate hides the panel and gives the actions back.
TEST_F(PontoVendaNativo, TheManagersNFeStatusOfAnExpiredCertificateShowsTheFailurePanel)
{
    standin.setVencimentoCertificado(CnpjEmpresa, QDateTime(QDate(2026, 12, 10), QTime(23, 59, 59)));
    QTextEdit fita;
    const edoc_manager::TStatusNFCe vencido = janela->ConsultarStatusNFe(&fita);
    EXPECT_FALSE(janela->pnlStatusComunicacaoManager->isHidden());
    EXPECT_EQ(janela->MemoMensagemFalhaComunicacao->toPlainText(), QString::fromUtf8("\n\nAtenção! CERTIFICADO VENCIDO EM 10/12/2026 23:59:59"));
    EXPECT_TRUE(janela->MemoMensagemFalhaComunicacao->font().bold());
    EXPECT_EQ(janela->MemoMensagemFalhaComunicacao->font().pointSize(), 12);
    for (QWidget *b : {static_cast<QWidget *>(janela->btnEnvia), static_cast<QWidget *>(janela->btnResolve), static_cast<QWidget *>(janela->btnCancela),
                       static_cast<QWidget *>(janela->btnImprime), static_cast<QWidget *>(janela->btnAtualizaStatus)})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(janela->GroupBoxProgresso->isHidden());
    EXPECT_TRUE(janela->GroupBoxEdoc->isHidden());
    EXPECT_TRUE(vencido.Ambiente.isEmpty());

    // Renewed: the manager compares the expiry with its own clock, the real one.
    standin.setVencimentoCertificado(CnpjEmpresa, QDateTime::currentDateTime().addYears(1));
    const edoc_manager::TStatusNFCe renovado = janela->ConsultarStatusNFe(&fita);
    EXPECT_TRUE(janela->pnlStatusComunicacaoManager->isHidden());
    EXPECT_TRUE(janela->btnEnvia->isEnabled());
    EXPECT_FALSE(janela->GroupBoxProgresso->isHidden());
    EXPECT_FALSE(renovado.Ambiente.isEmpty());
    EXPECT_EQ(dialogos->pending(), 0);
}

TEST_F(PontoVendaNativo, TheNFeOfACouponGoesThroughTheNFePaths)
{
    cupomEmDinheiro(c(), 6, 106);
    const QString chaveNFe = standins::GerenciadorDocumentosStandin::montaChave(QStringLiteral("50"), QStringLiteral("2612"), CnpjEmpresa,
                                                                                QStringLiteral("55"), 1, 106, 1, 12345678);
    // The point of sale gives the coupon the NF-e's series and number along with its key.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = :K, CODIGO_MODELO_DOCUMENTO = '55', SERIE_NFE = '1', "
                             "NUMERO_DOCUMENTO = 106 WHERE ID_CUPOM = 6"),
                db::Params{}.set(QStringLiteral("K"), chaveNFe));
    QStringList abertos;
    janela->envioNFCe().impressao().abrir = [&](const QString &arquivo) { abertos << arquivo; };
    janela->RichProgresso->setPlainText(QStringLiteral("envio anterior"));
    QTextEdit fita;
    ASSERT_TRUE(janela->EnviarNFCe(6, &fita, TFormaEmissao{}, TTipoEnvioNFCe::TeNFE)) << fita.toPlainText().toStdString();
    EXPECT_TRUE(janela->RichProgresso->toPlainText().isEmpty());
    EXPECT_EQ(pedidos("nfe/envia"), 1);
    EXPECT_EQ(pedidos("nfce/envia"), 0);
    ASSERT_TRUE(standin.documento(chaveNFe).has_value());
    EXPECT_EQ(standin.documento(chaveNFe)->familia, standins::FamiliaDocumento::NFe);
    EXPECT_EQ(situacao(6), QStringLiteral("A"));
    EXPECT_TRUE(campoPostado("nfe/envia", QStringLiteral("arquivo")).startsWith(QLatin1String("Formato=tx2\r\nNumLote=1\r\nINCLUIR\r\nID_A03=NFE") + chaveNFe));
    EXPECT_TRUE(fita.toPlainText().contains(QStringLiteral("      Autorizado o uso da NFe")));
    EXPECT_EQ(abertos.size(), 1);
    EXPECT_TRUE(abertos.value(0).endsWith(chaveNFe + QStringLiteral(".pdf")));
}

TEST_F(PontoVendaNativo, JustificationsArriveAsTyped)
{
    const QString motivo = QString::fromUtf8("Troca & devolução: 1+1=2 itens");
    cupomAutorizado(2, 102);
    QTextEdit fita;
    janela->CancelarNFCe(2, chave(102), motivo, &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(campoPostado("nfce/cancela", QStringLiteral("Justificativa")), motivo);
    ASSERT_TRUE(standin.documento(chave(102)).has_value());
    EXPECT_EQ(standin.documento(chave(102))->situacao, QStringLiteral("CANCELADA"));
    EXPECT_TRUE(standin.documento(chave(102))->eventos.last().endsWith(QLatin1Char('|') + motivo));
    EXPECT_EQ(situacao(2), QStringLiteral("C"));
    EXPECT_EQ(campoCupom(c(), 2, "CANCELAMENTO_MOTIVO").toString(), motivo);
    EXPECT_EQ(campoCupom(c(), 2, "CANCELAMENTO_USER").toString(), QStringLiteral("CAIXA1"));
    // To be sent to the offline web service again.
    EXPECT_EQ(campoCupom(c(), 2, "SITUACAO_WS_OFFLINE").toString(), QStringLiteral("P"));
    EXPECT_EQ(campoCupom(c(), 2, "CANCELAMENTO_DATA").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_EQ(campoCupom(c(), 2, "CANCELAMENTO_PROTOCOLO").toString(), standin.documento(chave(102))->protocoloCancelamento);

    const QString salto = QString::fromUtf8("Salto de numeração & erro = 1+1");
    janela->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("120"), QStringLiteral("125"), salto, false, TTipoEnvioNFCe::teNFCE);
    ASSERT_EQ(standin.inutilizacoes().size(), 1);
    EXPECT_EQ(standin.inutilizacoes().first().justificativa, salto);
    EXPECT_EQ(standin.inutilizacoes().first().ano, QStringLiteral("26"));
    EXPECT_EQ(standin.inutilizacoes().first().inicio, 120);
    EXPECT_EQ(standin.inutilizacoes().first().fim, 125);
}

// A cancelled coupon's receipts are marked to be sent again only while the authority's code 05 is a payment form
// in use.
TEST_F(PontoVendaNativo, ACancelledCouponsReceiptsAreSentAgainOnlyWithAnActiveForm05)
{
    insere(c(), "KORVA_PDV.FORMA_PAGAMENTO", {{"ID_FORMA_PAGAMENTO", 5}, {"DESCRICAO", "Credito loja"}, {"CODIGO_FORMA_PGTO_SEFAZ", "05"}, {"TIPO_PAGAMENTO", 1}});
    const struct
    {
        int ativo, enviado;
    } casos[] = {{0, 1}, {1, 0}};
    int id = 20;
    for (const auto &caso : casos) {
        c().execute(QStringLiteral("UPDATE KORVA_PDV.FORMA_PAGAMENTO SET ATIVO = :A WHERE ID_FORMA_PAGAMENTO = 5"),
                    db::Params{}.set(QStringLiteral("A"), caso.ativo, db::ParamType::Integer));
        ++id;
        cupomAutorizado(id, 100 + id);
        c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM_RECEBIMENTO SET RECEBIMENTO_ENVIADO = 1 WHERE ID_CUPOM = :I"),
                    db::Params{}.set(QStringLiteral("I"), id, db::ParamType::Integer));
        janela->CancelarNFCe(id, chave(100 + id), QStringLiteral("Cliente desistiu da compra"), nullptr, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
        EXPECT_EQ(situacao(id), QStringLiteral("C"));
        EXPECT_EQ(c().scalar(QStringLiteral("SELECT RECEBIMENTO_ENVIADO FROM KORVA_PDV.CUPOM_RECEBIMENTO WHERE ID_CUPOM = :I"),
                             db::Params{}.set(QStringLiteral("I"), id, db::ParamType::Integer))
                      .toInt(),
                  caso.enviado)
            << "active " << caso.ativo;
    }
}

// The authority's 102 is the voiding accepted: a success even when the caller asks for the refusals to be
// raised; the same range again is refused and raised with the authority's text.
TEST_F(PontoVendaNativo, AVoidingAnswered102IsASuccess)
{
    const QString motivo = QStringLiteral("Numeracao pulada pelo sistema");
    edoc::TRetornoManager r;
    ASSERT_NO_THROW(r = janela->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("130"), QStringLiteral("131"), motivo, true, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("102"));
    EXPECT_FALSE(r.protocolo.isEmpty());
    EXPECT_EQ(r.protocolo, standin.inutilizacoes().first().protocolo);
    try {
        janela->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("130"), QStringLiteral("131"), motivo, true, TTipoEnvioNFCe::teNFCE);
        ADD_FAILURE() << "a refused voiding is raised";
    } catch (const core::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Rejeicao: Um numero da faixa ja esta inutilizado na Base de dados da SEFAZ"));
    }
    // Without asking, the refusal is only answered.
    r = janela->InutilizarNFCe(QStringLiteral("1"), QStringLiteral("130"), QStringLiteral("131"), motivo, false, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("256"));
}

TEST_F(PontoVendaNativo, ACancellationAfterTheCashClosingIsRefused)
{
    cupomAutorizado(3, 103);
    // Point of sale 3 closed its cash at 10:00, after the coupon was created (09:00).
    insere(c(), "KORVA_PDV.FECHAMENTO", {{"ID_FECHAMENTO", 1}, {"SEQUENCIAL_PDV", 3}, {"DATA_FECHAMENTO", QDateTime(QDate(2026, 12, 14), QTime(10, 0))}});
    dialogos->answer(core::mrOk, QString::fromUtf8("Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado."));
    QTextEdit fita;
    EXPECT_THROW(janela->CancelarNFCe(3, chave(103), QStringLiteral("Cliente desistiu da compra"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE),
                 core::EAbort);
    EXPECT_EQ(dialogos->pending(), 0);
    EXPECT_EQ(pedidos("nfce/cancela"), 0);
    EXPECT_EQ(situacao(3), QStringLiteral("A"));
    EXPECT_TRUE(campoCupom(c(), 3, "CANCELAMENTO_MOTIVO").isNull());
    EXPECT_EQ(standin.documento(chave(103))->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_TRUE(fita.toPlainText().contains(QString::fromUtf8("      Fechamento de caixa já realizado."))) << fita.toPlainText().toStdString();
}

// The native console sends no CF-e itself: a coupon the SAT does not know is put back in typing for the point
// of sale's SAT client, and the re-send answers false without a request to the SAT.
TEST_F(PontoVendaNativo, ACFeTheSatDoesNotKnowIsLeftToThePointOfSale)
{
    standins::GerenciadorDocumentosStandin sat{standins::GerenciadorDocumentosStandin::Papel::Sat};
    ASSERT_TRUE(sat.listen());
    sat.adicionaUsuario(QStringLiteral("GS"), QStringLiteral("caixa"), QStringLiteral("segredo"));
    parametrosSat(c(), sat.porta());
    janela->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV);
    cupomEmDinheiro(c(), 5, 105, "P");
    EXPECT_EQ(janela->EnviarCFeSAT(5, nullptr, TFormaEmissao{}, TTipoEnvioNFCe::TeCFE).situacao, QString());
    QTextEdit fita;
    EXPECT_FALSE(janela->ReenviarCFe(5, &fita, TFormaEmissao{}, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::TeCFE));
    EXPECT_EQ(situacao(5), QStringLiteral("D"));
    for (const auto &r : sat.requisicoes())
        EXPECT_FALSE(r.path.endsWith("nfce/envia")) << r.path.toStdString();
    EXPECT_TRUE(sat.documentos().isEmpty());
}

} // namespace
