// The point of sale's coupons sent to the document-manager stand-in as NFC-e: authorised, rejected, timing out
// and found later by resolve, registered in offline contingency; the resolve's discard rules; the
// cancellation with its cash-closing check; the voiding of a range; the set-up, status text, answer reader
// and operation log.
#include "edoc_manager/core/ClienteManager.h"
#include "edoc_manager/core/EnvioNFCe.h"
#include "edoc_server/windows/U_eDoc.h"
#include "globals/U_Datamodule_Library.h"
#include "shell/KorvaCompras.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "standins/docmanager/GerenciadorDocumentosStandin.h"
#include "tests/edoc_manager/CupomNFCeFixture.h"
#include "tests/support/RelogioDosPares.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <algorithm>

#include <QComboBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QUrl>

using namespace korva;
using namespace korva::edoc_server;
using namespace korva::test::cupom_nfce;
using korva::standins::DesfechoGerenciador;

namespace {

const QColor VerdeNFCe(0, 128, 0);

// --- readers, without a server

TEST(LerRetornoNFCe, FieldsSituationWordsAndProcessingTexts)
{
    const struct
    {
        const char *linha, *situacao, *descricaoSituacao;
    } casos[] = {
        {"135|K|100|Autorizado o uso da NFC-e|AUTORIZADA|0||||1|1|", "A", "Autorizada"},
        {"|K|225|Rejeicao: Falha no Schema XML|Rejeitada|0||||1|1|", "D", "Em Digitação"},
        // The reason says the authority still has the coupon, whatever the word (letter case aside).
        {"|K|999|lote em processamento|REJEITADA|0||||1|1|", "P", "Processamento"},
        {"|K|204|Rejeicao: Duplicidade de NF-e|REJEITADA|0||||1|1|", "P", "Processamento"},
        // Words the coupon row never takes stay as they are.
        {"|K|105|Aguardando|PENDENTE|0||||1|1|", "PENDENTE", "PENDENTE"},
        {"|K|||CANCELADA|0||||1|1|", "C", "Cancelada"},
        {"|K|302|Uso denegado|DENEGADA|0||||1|1|", "G", "Denegada"},
        {"|K|301|Uso Indevido|REJEITADA|0||||1|1|", "P", "Processamento"},
        {"|K||Existe NFe ja autorizado com esse numero|REJEITADA|0||||1|1|", "P", "Processamento"},
        {"|K||invalidContentType|REJEITADA|0||||1|1|", "P", "Processamento"},
        {"|K||Operation timed out after 30000 milliseconds|REJEITADA|0||||1|1|", "P", "Processamento"},
        {"|K|217|Rejeicao: NF-e nao consta na base de dados da SEFAZ|REJEITADA|0||||1|1|", "P", "Processamento"},
        {"|K|217|NÃO CONSTA NA BASE DE DADOS DA SEFAZ|INUTILIZADA|0||||1|1|", "P", "Processamento"},
        // Only the letters a to z change case: a small "ã" is not the list's "Ã".
        {"|K|217|Rejeicao: NFC-e não consta na base de dados da SEFAZ|REJEITADA|0||||1|1|", "D", "Em Digitação"},
        {"|K||Lote enviado|RECEBIDA|0||||1|1|", "P", "Processamento"},
        // "null" in the text and no word: in processing.
        {"|K||null||0||||1|1|", "P", "Processamento"},
        {"", "", ""},
    };
    for (const auto &caso : casos) {
        const edoc::TRetornoManager r = lerRetornoNFCe(QString::fromUtf8(caso.linha), 7, QStringLiteral("|"));
        EXPECT_EQ(r.situacao, QString::fromUtf8(caso.situacao)) << caso.linha;
        EXPECT_EQ(r.descricaoSituacao, QString::fromUtf8(caso.descricaoSituacao)) << caso.linha;
        EXPECT_DOUBLE_EQ(r.id_documento, 7);
    }
    const edoc::TRetornoManager r = lerRetornoNFCe(QStringLiteral("141|KEY9|100|Autorizado|AUTORIZADA|1|a@b.c|x|14/12/2026 10:31:00|101|1|P2|<![CDATA[<x/>]]>\r\n2|outra"),
                                                   1, QStringLiteral("|"));
    EXPECT_EQ(r.protocolo, QStringLiteral("141"));
    EXPECT_EQ(r.chaveAcesso, QStringLiteral("KEY9"));
    EXPECT_EQ(r.digitoChaveAcesso, QStringLiteral("9"));
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("100"));
    EXPECT_EQ(r.eMailEnviado, QStringLiteral("1"));
    EXPECT_EQ(r.destinatariosEmail, QStringLiteral("a@b.c"));
    EXPECT_EQ(r.dataCancelamento, QStringLiteral("x"));
    EXPECT_EQ(r.dataAutorizacao, QStringLiteral("14/12/2026 10:31:00"));
    EXPECT_EQ(r.numero_documento, QStringLiteral("101"));
    EXPECT_EQ(r.serie_documento, QStringLiteral("1"));
    EXPECT_EQ(r.protocoloCancelamento, QStringLiteral("P2"));
    EXPECT_EQ(r.xmlDestinatario, QStringLiteral("<![CDATA[<x/>]]>"));
}

TEST(ValidarStatusNFCe, MarkersAndModeWords)
{
    const QString pad(13, QLatin1Char(' '));
    // The stand-in's NFC-e layout: an empty "NORMAL=" right after the mode.
    const TStatusNFCe s = ValidarStatusNFCe(QString::fromUtf8("AMBIENTE=Homologação\r\nMODOATUAL=Normal\r\nNORMAL=\r\nSCAN=") + pad +
                                            QString::fromUtf8("Inativo\r\nNORMAL=") + pad + QString::fromUtf8("Em operação\r\n[Estatística]\r\nDocumentos=3"), 2);
    EXPECT_EQ(s.Ambiente, QString::fromUtf8("Homologação"));
    EXPECT_EQ(s.Modo, 0);
    EXPECT_EQ(s.SitScan, QStringLiteral("Inativo"));
    EXPECT_EQ(s.SitSefaz, QString::fromUtf8("Em operação"));
    const struct
    {
        const char *modo;
        int esperado;
    } modos[] = {{"FSDA", 1}, {"FS", 1}, {"DPEC", 2}, {"SCAN", 3}, {"OFFLINE", 5}, {"Normal SCAN=x", 5}};
    for (const auto &m : modos)
        EXPECT_EQ(ValidarStatusNFCe(QStringLiteral("AMBIENTE=P|;MODOATUAL=%1 NORMAL= SCAN=    a NORMAL=    b [Estatística]").arg(QLatin1String(m.modo)), 5).Modo,
                  m.esperado)
            << m.modo;
}

// --- through the stand-in

class EnvioNFCeServidor : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.listen());
        standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
        standin.setAmbiente(1);
        banco = test::freshDatabase();
        c().session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        // The manager receives the coupons as on the plant's day (its server keeps Brasilia's time).
        test::recebemEm(c().serverDateTime(), standin);
        cadastros(c(), standin.porta());
        m_envio = std::make_unique<EnvioNFCe>(c(), cliente);
        envio().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV);
        cliente.setTempoLimiteMs(1500);
        envio().ambiente = QString::fromUtf8("Produção");
        envio().avisos = [this](const QString &t) { avisos << t; };
        envio().erros = [this](const QString &t) { erros << t; };
        // The coupon printed after its authorisation goes nowhere here.
        envio().impressao().imprimir = [](const QString &) {};
    }
    db::Connection &c() { return *banco.connection; }

    // Coupon `id` of number `numero`, paid in cash.
    void cupomEmDinheiro(int id, int numero, const char *situacao = "D") { korva::test::cupom_nfce::cupomEmDinheiro(c(), id, numero, situacao); }
    QVariant campo(int id, const char *coluna) { return campoCupom(c(), id, coluna); }
    QString situacao(int id) { return campo(id, "SITUACAO").toString(); }
    int pedidos(const char *caminho) const
    {
        int n = 0;
        for (const auto &r : standin.requisicoes())
            if (r.urlPath().endsWith(QLatin1String(caminho)))
                ++n;
        return n;
    }
    QColor cor(const FitaCupom &f, const QString &texto) const
    {
        for (const auto &l : f.linhas())
            if (l.texto == texto)
                return l.cor;
        return {};
    }

    standins::GerenciadorDocumentosStandin standin;
    test::FreshDatabase banco;
    edoc_manager::ClienteManager cliente;
    std::unique_ptr<EnvioNFCe> m_envio;
    EnvioNFCe &envio() { return *m_envio; }
    FitaCupom fita;
    QStringList avisos, erros;
};

TEST_F(EnvioNFCeServidor, AuthorisedCouponWithItsTapeAndLog)
{
    cupomEmDinheiro(1, 101);
    ASSERT_TRUE(envio().EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    const auto doc = standin.documento(chave(101));
    ASSERT_TRUE(doc.has_value());
    EXPECT_EQ(doc->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(situacao(1), QStringLiteral("A"));
    EXPECT_EQ(campo(1, "NUMERO_PROTOCOLO").toString(), doc->protocolo);
    EXPECT_EQ(campo(1, "DATA_AUTORIZACAO").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
              doc->autorizacao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
    EXPECT_TRUE(campo(1, "XML_SEFAZ").toString().startsWith(QLatin1String("<")));
    EXPECT_TRUE(campo(1, "XML_SEFAZ").toString().endsWith(QLatin1String("</nfeProc>")));
    // The batch as posted is the one kept in the coupon.
    const QString txt2 = campo(1, "TXT2").toString();
    EXPECT_TRUE(txt2.startsWith(QLatin1String("Formato=tx2\r\nNumLote=1\r\nINCLUIR\r\nID_A03=NFCE") + chave(101))) << txt2.left(80).toStdString();
    // The emission date moves to the send's day and time (the server's).
    EXPECT_EQ(campo(1, "DATA_EMISSAO").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_EQ(fita.textos().mid(0, 9),
              (QStringList{QStringLiteral("   "), QStringLiteral("   ") + QString(40, QLatin1Char('-')), QString::fromUtf8("   Início do Envio da NFCe a SEFAZ"),
                           QStringLiteral("    "), QStringLiteral("      Enviando arquivo..."), QStringLiteral("      Aguardando retorno da SEFAZ..."),
                           QStringLiteral("      Processando retorno da SEFAZ..."), QStringLiteral("      Autorizado o uso da NFCe"), QStringLiteral("    ")}));
    EXPECT_EQ(cor(fita, QStringLiteral("      Autorizado o uso da NFCe")), VerdeNFCe);
    // The coupon's log holds the tape as it stood before its last line.
    EXPECT_EQ(campo(1, "LOG_OPERACAO_VENDA").toString(), fita.textos().mid(0, fita.linhas().size() - 1).join(QLatin1Char('\n')));
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(EnvioNFCeServidor, RejectedCouponIsDiscardedAndFalseIsReturned)
{
    cupomEmDinheiro(2, 102);
    standin.programaChave(chave(102), DesfechoGerenciador::rejeita(QStringLiteral("225"), QStringLiteral("Rejeicao: Falha no Schema XML")));
    EXPECT_FALSE(envio().EnviarNFCe(2, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(situacao(2), QStringLiteral("D"));
    EXPECT_FALSE(standin.documento(chave(102)).has_value()) << "the rejected coupon is discarded at the server";
    EXPECT_EQ(cor(fita, QStringLiteral("      Rejeicao: Falha no Schema XML")), QColor(Qt::red));
    EXPECT_EQ(envio().ultimoRetorno().situacao, QStringLiteral("D"));
}

TEST_F(EnvioNFCeServidor, SendTimingOutIsKeptAndFoundLaterByResolve)
{
    cupomEmDinheiro(3, 103);
    standin.programaChave(chave(103), DesfechoGerenciador::processando(3));
    standin.programaSilencioAposEnvio(5);
    EXPECT_FALSE(envio().EnviarNFCe(3, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    standin.limpaProgramacao();
    EXPECT_EQ(situacao(3), QStringLiteral("P")) << "a send without an answer leaves the coupon in processing";
    ASSERT_TRUE(standin.documento(chave(103)).has_value());

    // A resolve that times out too discards nothing and leaves the coupon in processing.
    standin.programaCaminho(QStringLiteral("nfce/resolve"), DesfechoGerenciador::lento(), 1);
    envio().ResolverNFCe(3, chave(103), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(pedidos("nfce/descarta"), 0);
    EXPECT_TRUE(standin.documento(chave(103)).has_value());
    EXPECT_EQ(situacao(3), QStringLiteral("P"));

    // The next resolve finds the coupon authorised.
    envio().ResolverNFCe(3, chave(103), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(3), QStringLiteral("A"));
    EXPECT_EQ(campo(3, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(103))->protocolo);
    EXPECT_FALSE(envio().exceptionStandBy);

    // Authorised by the server while the send's answer never came: the resolve finds it without posting.
    cupomEmDinheiro(7, 107);
    standin.programaSilencioAposEnvio(5);
    EXPECT_FALSE(envio().EnviarNFCe(7, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    standin.limpaProgramacao();
    EXPECT_EQ(situacao(7), QStringLiteral("P"));
    const int resolves = pedidos("nfce/resolve");
    envio().ResolverNFCe(7, chave(107), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(7), QStringLiteral("A"));
    EXPECT_EQ(campo(7, "NUMERO_PROTOCOLO").toString(), standin.documento(chave(107))->protocolo);
    EXPECT_EQ(pedidos("nfce/resolve"), resolves);
    // Resolved again once authorised: only the refusal line.
    envio().ResolverNFCe(7, chave(107), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(fita.textos().at(fita.linhas().size() - 2),
              QString::fromUtf8("   Somente os Cupons com a situação em: Processamento, Registrado, Enviado ou Recebido podem ser resolvidos!"));
    EXPECT_EQ(pedidos("nfce/resolve"), resolves);
}

// The server's error answer to the consultation after the post is no coupon's line: the coupon stays in
// processing (the authority may have it) and a later resolve settles it.
TEST_F(EnvioNFCeServidor, ConsultationErrorIsNeverReadAsACoupon)
{
    cupomEmDinheiro(8, 108);
    standin.programaCaminho(QStringLiteral("nfce/consulta"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Base ocupada")), 1);
    EXPECT_FALSE(envio().EnviarNFCe(8, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(situacao(8), QStringLiteral("P"));
    EXPECT_EQ(pedidos("nfce/descarta"), 0);
    EXPECT_EQ(envio().ultimoRetorno().descricaoRetorno, QStringLiteral("EspdManException Base ocupada"));
    envio().ResolverNFCe(8, chave(108), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(8), QStringLiteral("A"));
}

// The consultation's tape line by the authority's code: 100 reads "Autorizado o uso da NFCe", 150 (authorised
// after the deadline) "Autorizado o uso da NFCe, Autorização Fora Do Prazo"; a coupon authorised with 150 is
// authorised (A). The tape indents each of its lines by three blanks.
TEST_F(EnvioNFCeServidor, TheConsultationNamesAnAuthorisationAfterTheDeadline)
{
    const struct
    {
        int id;
        DesfechoGerenciador desfecho;
        const char *situacao;
        const char *linha;
    } casos[] = {
        {11, DesfechoGerenciador::autoriza(), "A", "Autorizado o uso da NFCe"},
        {12, DesfechoGerenciador::autorizaForaDoPrazo(), "A", "Autorizado o uso da NFCe, Autorização Fora Do Prazo"},
    };
    for (const auto &k : casos) {
        SCOPED_TRACE(k.linha);
        cupomEmDinheiro(k.id, 100 + k.id);
        standin.programaChave(chave(100 + k.id), k.desfecho);
        envio().EnviarNFCe(k.id, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE);
        EXPECT_EQ(situacao(k.id), QLatin1String(k.situacao));
        FitaCupom consulta;
        const edoc::TRetornoManager r = envio().ConsultarNFCe(k.id, chave(100 + k.id), &consulta, TTipoEnvioNFCe::teNFCE);
        EXPECT_EQ(r.descricaoRetorno, QString::fromUtf8(k.linha));
        const QString linha40 = QStringLiteral("   ") + QString(40, QLatin1Char('-'));
        EXPECT_EQ(consulta.textos().join(QLatin1Char('|')),
                  (QStringList{linha40, QStringLiteral("   Consultando NFCe..."), QStringLiteral("      Aguardando retorno da SEFAZ..."),
                               QStringLiteral("      ") + QString::fromUtf8(k.linha), QString::fromUtf8("   Término da Consulta."), linha40})
                      .join(QLatin1Char('|')));
    }
}

// A payment code 16 before its technical note (by the server's date): nothing is posted, the coupon is back
// in typing and the send's log is closed as always.
TEST_F(EnvioNFCeServidor, PaymentCodeBeforeItsNoteSendsNothing)
{
    cupom(c(), 9, 109);
    recebimento(c(), 91, 9, "M", 16, 74.85);
    c().session().setServerClockOverride(QDateTime(QDate(2021, 12, 1), QTime(10, 30)));
    EXPECT_FALSE(envio().EnviarNFCe(9, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(situacao(9), QStringLiteral("D"));
    EXPECT_EQ(pedidos("nfce/envia"), 0);
    ASSERT_GE(fita.linhas().size(), 3);
    EXPECT_EQ(fita.linhas().at(fita.linhas().size() - 4).cor, QColor(Qt::red));
    EXPECT_TRUE(fita.linhas().at(fita.linhas().size() - 4).texto.contains(QLatin1String("(16, 17, 18 e 19)")));
    EXPECT_EQ(fita.textos().mid(fita.linhas().size() - 3),
              (QStringList{QStringLiteral("    "), QString::fromUtf8("   Término do Envio da NFCe a SEFAZ"), QStringLiteral("   ") + QString(40, QLatin1Char('-'))}));
}

TEST_F(EnvioNFCeServidor, RefusalsBeforeAnythingIsSent)
{
    cupomEmDinheiro(4, 104, "P");
    cupomEmDinheiro(5, 105);
    EXPECT_FALSE(envio().EnviarNFCe(4, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    EXPECT_FALSE(envio().EnviarNFCe(5, &fita, TFormaEmissao{9, QStringLiteral("OFFLINE"), QStringLiteral("  ")}, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(avisos, (QStringList{QString::fromUtf8("Atenção! Somente é permitido enviar NFCe em Digitação!\rUtilize o botão resolver caso tenha NFCe em Processamento."),
                                   QString::fromUtf8("Atenção! Informe o motivo da Contingência para prosseguir! ")}));
    // With the server numbering the coupons itself, nothing is posted and the coupon stays in typing.
    standin.setNumeroAutomatico(standins::FamiliaDocumento::NFCe, true);
    EXPECT_FALSE(envio().EnviarNFCe(5, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    // Nor is a contingency emission refused so counted as sent.
    EXPECT_FALSE(envio().EnviarNFCe(5, &fita, TFormaEmissao{9, QStringLiteral("OFFLINE"), QStringLiteral("Sem internet")}, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(situacao(5), QStringLiteral("D"));
    EXPECT_EQ(pedidos("nfce/envia"), 0);
    EXPECT_EQ(cor(fita, QString::fromUtf8("      Atenção! Operação não permitida!\r    O ducumento NFC-e está com numeração\r      automática ativa no ManagerEdoc.")),
              QColor(Qt::red));
    // A resolve of an authorised coupon: only the refusal line, nothing posted.
    EXPECT_EQ(envio().ResolverNFCe(4, chave(104), &fita, TTipoEnvioNFCe::teNFCE), QString());
    EXPECT_EQ(pedidos("nfce/resolve"), 0);
}

TEST_F(EnvioNFCeServidor, OfflineContingencyCountsAsSentAndResolveStandsBy)
{
    cupomEmDinheiro(6, 106);
    // Issued in offline contingency: the point of sale gave it a key of emission type 9.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET CHAVE_ACESSO = :K WHERE ID_CUPOM = 6"), db::Params{}.set(QStringLiteral("K"), chave(106, 9)));
    standin.setModo(standins::FamiliaDocumento::NFCe, QStringLiteral("OFFLINE"));
    const TFormaEmissao offline{9, QStringLiteral("OFFLINE"), QStringLiteral("Sem internet")};
    EXPECT_TRUE(envio().EnviarNFCe(6, &fita, offline, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(campo(6, "TIPO_EMISSAO_NFCE").toInt(), 9);
    EXPECT_EQ(envio().ultimoRetorno().situacao, QStringLiteral("R"));
    EXPECT_EQ(cor(fita, QString::fromUtf8("      NFCe emitida em Contingência OFFLINE")), VerdeNFCe);
    EXPECT_EQ(standin.documento(chave(106, 9))->situacao, QStringLiteral("REGISTRADA"));

    // Still offline at the server: the resolve stands by, discards nothing and the coupon is back in typing.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6"));
    envio().ResolverNFCe(6, chave(106, 9), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_TRUE(envio().exceptionStandBy);
    EXPECT_EQ(situacao(6), QStringLiteral("D"));
    EXPECT_EQ(pedidos("nfce/descarta"), 0);
    EXPECT_TRUE(standin.documento(chave(106, 9)).has_value());

    // Another error answer of the server discards nothing either.
    standin.programaCaminho(QStringLiteral("nfce/resolve"), DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QStringLiteral("Falha interna")), 1);
    envio().ResolverNFCe(6, chave(106, 9), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_FALSE(envio().exceptionStandBy);
    EXPECT_EQ(pedidos("nfce/descarta"), 0);
    // The clerk reads on the tape what the manager's refusal means, then its own text; never its class name.
    EXPECT_TRUE(fita.textos().contains(QString::fromUtf8("      O Manager eDoc recusou a operação. Confira a resposta abaixo e tente de novo; se o "
                                                         "erro continuar, fale com o responsável pelo Manager eDoc.")))
        << fita.textos().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(fita.textos().contains(QStringLiteral("      Resposta do Manager eDoc: Falha interna")));

    // The server switched to its contingency: the clerk reads its text on the tape, the document stays there
    // and the coupon is back in typing.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SITUACAO = 'P' WHERE ID_CUPOM = 6"));
    standin.programaCaminho(QStringLiteral("nfce/resolve"),
                            DesfechoGerenciador::excecao(QStringLiteral("EspdManException"), QString::fromUtf8("O ManagerEdoc está em modo de contingência")), 1);
    envio().ResolverNFCe(6, chave(106, 9), &fita, TTipoEnvioNFCe::teNFCE);
    EXPECT_FALSE(envio().exceptionStandBy);
    EXPECT_EQ(situacao(6), QStringLiteral("D"));
    EXPECT_EQ(pedidos("nfce/descarta"), 0);
    EXPECT_TRUE(standin.documento(chave(106, 9)).has_value());
    EXPECT_TRUE(fita.textos().contains(QString::fromUtf8("      Resposta do Manager eDoc: O ManagerEdoc está em modo de contingência")));
    // The stand-by answer of the first resolve too: nowhere on the tape a class name of the manager.
    for (const QString &linha : fita.textos())
        EXPECT_FALSE(linha.contains(QStringLiteral("EspdMan"))) << linha.toStdString();
}

TEST_F(EnvioNFCeServidor, CancellationConfirmedRefusedAfterClosingAndRejected)
{
    for (int k = 0; k < 3; ++k) {
        cupomEmDinheiro(10 + k, 110 + k);
        ASSERT_TRUE(envio().EnviarNFCe(10 + k, nullptr, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
    }
    // Coupon 11's point of sale closed after it was created; coupon 10's closing of the day before counts not.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET SEQUENCIAL_PDV = 4 WHERE ID_CUPOM = 11"));
    insere(c(), "KORVA_PDV.FECHAMENTO", {{"ID_FECHAMENTO", 1}, {"SEQUENCIAL_PDV", 3}, {"DATA_FECHAMENTO", QDateTime(QDate(2026, 12, 13), QTime(18, 0))}});
    insere(c(), "KORVA_PDV.FECHAMENTO", {{"ID_FECHAMENTO", 2}, {"SEQUENCIAL_PDV", 4}, {"DATA_FECHAMENTO", QDateTime(QDate(2026, 12, 14), QTime(9, 0))}});

    envio().CancelarNFCe(10, chave(110), QStringLiteral("Cliente desistiu da compra"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(10), QStringLiteral("C"));
    EXPECT_EQ(campo(10, "CANCELAMENTO_USER").toString(), QStringLiteral("CAIXA1"));
    EXPECT_EQ(campo(10, "CANCELAMENTO_MOTIVO").toString(), QStringLiteral("Cliente desistiu da compra"));
    EXPECT_EQ(campo(10, "CANCELAMENTO_DATA").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_EQ(campo(10, "CANCELAMENTO_PROTOCOLO").toString(), standin.documento(chave(110))->protocoloCancelamento);
    EXPECT_FALSE(campo(10, "CANCELAMENTO_PROTOCOLO").toString().isEmpty());
    EXPECT_EQ(cor(fita, QStringLiteral("      Evento Registrado e Vinculado a NFCe!")), VerdeNFCe);
    EXPECT_TRUE(erros.isEmpty());

    // Shown, undone and the caller's operation stopped.
    EXPECT_THROW(envio().CancelarNFCe(11, chave(111), QStringLiteral("Cliente desistiu da compra"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE),
                 core::EAbort);
    EXPECT_EQ(erros, QStringList{QString::fromUtf8("Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado.")});
    EXPECT_EQ(situacao(11), QStringLiteral("A"));
    EXPECT_TRUE(campo(11, "CANCELAMENTO_DATA").isNull());
    EXPECT_EQ(standin.documento(chave(111))->situacao, QStringLiteral("AUTORIZADA"));
    EXPECT_EQ(pedidos("nfce/cancela"), 1);

    // The server refuses a short justification: everything of the cancellation is undone.
    envio().CancelarNFCe(12, chave(112), QStringLiteral("Desistiu"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(12), QStringLiteral("A"));
    EXPECT_TRUE(campo(12, "CANCELAMENTO_MOTIVO").isNull());
    EXPECT_EQ(cor(fita, QStringLiteral("      Rejeicao: Justificativa com menos de 15 caracteres")), QColor(Qt::red));
    EXPECT_FALSE(c().inTransaction());

    // Only an authorised coupon is cancelled.
    envio().CancelarNFCe(10, chave(110), QStringLiteral("Cliente desistiu da compra"), &fita, QStringLiteral("CAIXA1"), TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(avisos.last(), QString::fromUtf8("Atenção! Somente é permitido cancelar uma nota fiscal de consumidor eletrônica na situação \"Autorizada\"!"));
}

TEST_F(EnvioNFCeServidor, VoidedRange)
{
    const edoc::TRetornoManager r = envio().InutilizarNFCe(QStringLiteral("1"), QStringLiteral("200"), QStringLiteral("210"),
                                                         QStringLiteral("Numeracao pulada por falha do sistema"), true, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(r.codigoRetorno, QStringLiteral("102"));
    EXPECT_FALSE(r.protocolo.isEmpty());
    EXPECT_EQ(r.descricaoRetorno, QStringLiteral("Inutilizacao de numero homologado"));
    const auto feitas = standin.inutilizacoes();
    ASSERT_EQ(feitas.size(), 1);
    EXPECT_EQ(feitas.first().familia, standins::FamiliaDocumento::NFCe);
    EXPECT_EQ(feitas.first().ano, QStringLiteral("26"));
    EXPECT_EQ(feitas.first().cnpj, CnpjEmpresa);
    EXPECT_EQ(feitas.first().inicio, 200);
    EXPECT_EQ(feitas.first().fim, 210);
    EXPECT_EQ(feitas.first().justificativa, QStringLiteral("Numeracao pulada por falha do sistema"));

    // The same range again is refused: returned as it is, or raised when asked to.
    const edoc::TRetornoManager de_novo = envio().InutilizarNFCe(QStringLiteral("1"), QStringLiteral("205"), QStringLiteral("206"),
                                                               QStringLiteral("Numeracao pulada por falha do sistema"), false, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(de_novo.codigoRetorno, QStringLiteral("256"));
    EXPECT_THROW(envio().InutilizarNFCe(QStringLiteral("1"), QStringLiteral("205"), QStringLiteral("206"), QStringLiteral("Numeracao pulada por falha do sistema"),
                                      true, TTipoEnvioNFCe::teNFCE),
                 core::Error);
}

TEST_F(EnvioNFCeServidor, SetUpStatusReasonsAndLog)
{
    EXPECT_EQ(cliente.serverUrl(), QStringLiteral("http://127.0.0.1:") + QString::number(standin.porta()));
    EXPECT_EQ(envio().motivosContingenciaNFCe(), (QStringList{QStringLiteral("Sem internet"), QStringLiteral("Falha da SEFAZ")}));
    const TStatusNFCe s = envio().ConsultarStatusNFCe(&fita);
    EXPECT_EQ(s.Ambiente, QString::fromUtf8("Produção"));
    EXPECT_EQ(s.Modo, 0);
    EXPECT_EQ(s.SitSefaz, QString::fromUtf8("Em operação"));

    // A company without parameters changes only the connection kind.
    envio().setarParametrosEDocNFCe(2, TTipoConexao::tcBDE, 0, TOrigemEnvio_Log::oeGerenciadoreDOC);
    EXPECT_EQ(envio().tipoConexao(), TTipoConexao::tcBDE);
    EXPECT_TRUE(cliente.configurado());
    // A missing port: the clerk's message, and the client keeps no server.
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET EDOC_PORTA = NULL"));
    try {
        envio().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV);
        ADD_FAILURE() << "set up without a port";
    } catch (const core::Error &e) {
        EXPECT_EQ(e.message(), QString::fromUtf8("Atenção! Porta não configurada!"));
    }
    EXPECT_FALSE(cliente.configurado());
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PARAMETROS SET EDOC_PORTA = '%1'").arg(standin.porta()));
    envio().setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oeGerenciadoreDOC);

    // The log: from the manager window only "Gravar" reaches the coupon (its stored log followed by the tape).
    cupomEmDinheiro(20, 120);
    c().execute(QStringLiteral("UPDATE KORVA_PDV.CUPOM SET LOG_OPERACAO_VENDA = 'antes|' WHERE ID_CUPOM = 20"));
    FitaCupom f;
    envio().RegistrarLogNFCe(QStringLiteral("linha um"), &f, 20);
    EXPECT_EQ(campo(20, "LOG_OPERACAO_VENDA").toString(), QStringLiteral("antes|"));
    envio().RegistrarLogNFCe(QStringLiteral("Gravar"), &f, 20);
    EXPECT_EQ(campo(20, "LOG_OPERACAO_VENDA").toString(), QStringLiteral("antes|   linha um"));
    EXPECT_EQ(f.textos(), QStringList{QStringLiteral("   linha um")});
}

// The points of sale's emission type and its log take the typed reason as it was typed (a quote or a statement
// in it changes nothing); only the active points of sale of the company, the online ones in the log.
TEST_F(EnvioNFCeServidor, EmissionTypeOfThePointsOfSaleAndItsLog)
{
    c().execute(QStringLiteral("UPDATE KORVA_PDV.PDV SET MODO_INTEGRACAO = 'ONLINE' WHERE SEQUENCIAL_PDV = 3"));
    insere(c(), "KORVA_PDV.PDV", {{"SEQUENCIAL_PDV", 5}, {"CODIGO_EMPRESA", 1}, {"MODO_INTEGRACAO", "ONLINE"}});
    insere(c(), "KORVA_PDV.PDV", {{"SEQUENCIAL_PDV", 6}, {"CODIGO_EMPRESA", 1}, {"ATIVO", 0}, {"MODO_INTEGRACAO", "ONLINE"}});
    insere(c(), "KORVA_PDV.PDV", {{"SEQUENCIAL_PDV", 7}, {"CODIGO_EMPRESA", 2}, {"MODO_INTEGRACAO", "ONLINE"}});
    cupomEmDinheiro(30, 130);
    const QString motivo = QStringLiteral("Queda d'energia'); DELETE FROM KORVA_PDV.CUPOM; --");
    const QDateTime desde(QDate(2026, 12, 14), QTime(10, 0));
    envio().AtualizarTipoEmissaoPDVs(QStringLiteral("9"), TTipoConexao::tcDBE, 1, motivo, desde);
    const auto pdv = [this](int seq, const char *coluna) {
        return c().scalar(QStringLiteral("SELECT %1 FROM KORVA_PDV.PDV WHERE SEQUENCIAL_PDV = :S").arg(QLatin1String(coluna)),
                          db::Params{}.set(QStringLiteral("S"), seq, db::ParamType::Integer));
    };
    for (const int seq : {3, 5}) {
        EXPECT_EQ(pdv(seq, "TIPO_EMISSAO").toString(), QStringLiteral("9"));
        EXPECT_EQ(pdv(seq, "CONTINGENCIA_MOTIVO").toString(), motivo);
        EXPECT_EQ(pdv(seq, "CONTINGENCIA_DATA").toDateTime(), desde);
    }
    EXPECT_TRUE(pdv(6, "TIPO_EMISSAO").isNull()) << "inactive";
    EXPECT_TRUE(pdv(7, "TIPO_EMISSAO").isNull()) << "another company";
    EXPECT_EQ(situacao(30), QStringLiteral("D"));

    envio().InserirLogTipoEmissao(3, 9, 42, 1, motivo, QStringLiteral("CAIXA1"), QStringLiteral("OFFLINE"), TTipoConexao::tcDBE);
    const db::ResultSet log = c().query(QStringLiteral("SELECT SEQUENCIAL_PDV, MOTIVO, DATA, TIPO_EMISSAO, USUARIO, ID_USUARIO, CONTINGENCIA_FORMA "
                                                       "FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO ORDER BY SEQUENCIAL_PDV"));
    ASSERT_EQ(log.rowCount(), 2);
    EXPECT_EQ(log.value(0, 0).toInt(), 3);
    EXPECT_EQ(log.value(0, 1).toString(), motivo);
    EXPECT_EQ(log.value(1, 0).toInt(), 5);
    EXPECT_EQ(log.value(1, 1).toString(), QString::fromUtf8("Tipo Emissão Alterado pelo PDV:  3 Motivo: ") + motivo);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(log.value(k, 2).toDateTime(), desde);
        EXPECT_EQ(log.value(k, 3).toInt(), 9);
        EXPECT_EQ(log.value(k, 4).toString(), QStringLiteral("CAIXA1"));
        EXPECT_EQ(log.value(k, 5).toInt(), 42);
        EXPECT_EQ(log.value(k, 6).toString(), QStringLiteral("OFFLINE"));
    }

    // Back to normal: no contingency date, and the log takes the server's time.
    envio().AtualizarTipoEmissaoPDVs(QStringLiteral("1"), TTipoConexao::tcDBE, 1, QString(), QDateTime());
    EXPECT_TRUE(pdv(3, "CONTINGENCIA_DATA").isNull());
    envio().InserirLogTipoEmissao(5, 1, 42, 1, QStringLiteral("Internet de volta"), QStringLiteral("CAIXA2"), QString(), TTipoConexao::tcDBE);
    EXPECT_EQ(c().scalar(QStringLiteral("SELECT DATA FROM KORVA_PDV.PDV_LOG_TIPO_EMISSAO WHERE SEQUENCIAL_PDV = 5 AND TIPO_EMISSAO = 1")).toDateTime(),
              QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
}

// The situation an answer gives the coupon: an authorisation without its date takes the database server's
// clock (never the workstation's); a denial keeps the authorisation's data and ends in G; a word the coupon
// never takes leaves the row alone.
TEST_F(EnvioNFCeServidor, SituationOfTheAnswer)
{
    for (const int id : {40, 41, 42})
        cupomEmDinheiro(id, 100 + id, "P");
    edoc::TRetornoManager r;
    r.id_documento = 40;
    r.situacao = QStringLiteral("A");
    r.protocolo = QStringLiteral("150260000000099");
    r.chaveAcesso = chave(140);
    envio().tratarRetornoNFCe(r, nullptr, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(40), QStringLiteral("A"));
    EXPECT_EQ(campo(40, "DATA_AUTORIZACAO").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    EXPECT_EQ(campo(40, "NUMERO_PROTOCOLO").toString(), QStringLiteral("150260000000099"));

    r.id_documento = 41;
    r.situacao = QStringLiteral("G");
    r.dataAutorizacao = QStringLiteral("14/12/2026 10:05:00");
    r.chaveAcesso = chave(141);
    envio().tratarRetornoNFCe(r, nullptr, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(41), QStringLiteral("G"));
    EXPECT_EQ(campo(41, "DATA_AUTORIZACAO").toDateTime(), QDateTime(QDate(2026, 12, 14), QTime(10, 5)));

    r.id_documento = 42;
    r.situacao = QStringLiteral("PENDENTE");
    envio().tratarRetornoNFCe(r, nullptr, TTipoEnvioNFCe::teNFCE);
    EXPECT_EQ(situacao(42), QStringLiteral("P"));
    EXPECT_TRUE(campo(42, "NUMERO_PROTOCOLO").isNull());

    // Not transmitted: B, only for that coupon, one issued at the point of sale and never sent; a coupon in
    // processing may be at the authority and stays as it is.
    cupomEmDinheiro(43, 143, "I");
    envio().setarNFCeNaoTransmitida(43);
    EXPECT_EQ(situacao(43), QStringLiteral("B"));
    envio().setarNFCeNaoTransmitida(42);
    EXPECT_EQ(situacao(42), QStringLiteral("P"));
    EXPECT_EQ(situacao(41), QStringLiteral("G"));
}

// From the point of sale without a tape, the last line is kept in the coupon.
TEST_F(EnvioNFCeServidor, LogWithoutTape)
{
    cupomEmDinheiro(21, 121);
    envio().RegistrarLogNFCe(QStringLiteral("Enviando"), nullptr, 21);
    EXPECT_EQ(campo(21, "LOG_OPERACAO_ENVIO").toString(), QStringLiteral("Enviando"));
    EXPECT_TRUE(campo(21, "LOG_OPERACAO_VENDA").isNull());
}

// The window's operations run on the module's second connection and write the caller's tape in colour.
TEST(EnvioNFCeJanela, TheWindowSendsOnTheSecondConnectionAndColoursTheTape)
{
    standins::GerenciadorDocumentosStandin standin;
    ASSERT_TRUE(standin.listen());
    standin.adicionaUsuario(QStringLiteral("G1"), QStringLiteral("u"), QStringLiteral("s"));
    test::FreshDatabase banco = test::freshDatabase();
    db::Connection *host = banco.connection.get();
    host->session().setServerClockOverride(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    cadastros(*host, standin.porta());
    cupom(*host, 1, 101);
    recebimento(*host, 11, 1, "M", 1, 74.85);
    // The coupon of the MS plant (-04:00) is stamped by the database server's clock, which keeps Brasilia's time
    // (-03:00); the manager receives it a minute later and authorises it (an emission written with the state's offset
    // would stand an hour ahead of the receipt: 703).
    test::recebemEm(host->serverDateTime(), standin);
    shell::load();
    {
        const test::ScopedEnv senhaPapel("KORVA_ROLE_PASSWORD", "ABC123");
        DBSync(nullptr, host, nullptr);
        host->session().setEmpresa(1);
        // The second connection tells the same time (the database server's own otherwise).
        globals::DataModule_Library->DBXConnection->connection().session().setServerClockOverride(host->serverDateTime());
        auto *janela = new TF_eDoc(1);
        janela->setarParametrosEDocNFCe(1, TTipoConexao::tcDBE, 3, TOrigemEnvio_Log::oePDV);
        QTextEdit fita;
        EXPECT_TRUE(janela->EnviarNFCe(1, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE));
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT SITUACAO FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 1")).toString(), QStringLiteral("A"));
        EXPECT_FALSE(janela->exceptionStandBy());
        bool achou = false;
        for (QTextBlock b = fita.document()->begin(); b.isValid(); b = b.next())
            if (b.text() == QLatin1String("      Autorizado o uso da NFCe")) {
                achou = true;
                const QTextCharFormat f = b.begin().fragment().charFormat();
                EXPECT_EQ(f.foreground().color(), VerdeNFCe);
                EXPECT_EQ(f.fontWeight(), QFont::Bold);
            }
        EXPECT_TRUE(achou) << fita.toPlainText().toStdString();
        EXPECT_EQ(host->scalar(QStringLiteral("SELECT LOG_OPERACAO_VENDA FROM KORVA_PDV.CUPOM WHERE ID_CUPOM = 1")).toString(),
                  fita.toPlainText().section(QLatin1Char('\n'), 0, -2));
        QComboBox motivos;
        motivos.addItem(QStringLiteral("já havia"));
        janela->CarregarMotivosContingenciaNFCe(&motivos);
        EXPECT_EQ(motivos.count(), 3);
        EXPECT_EQ(motivos.itemText(2), QStringLiteral("Falha da SEFAZ"));
        EXPECT_EQ(motivos.currentIndex(), -1);
        delete janela;
        LibExit();
    }
    shell::unload();
}

} // namespace

namespace {

// The database refusing the coupon's store of an answer: each store's own text before the database's; through
// the send, the failure is the send's, in red on the tape, and the coupon waits in processing.
TEST_F(EnvioNFCeServidor, EachStoreOfAnAnswerThatTheDatabaseRefusesSaysWhichOne)
{
    const struct
    {
        const char *situacao, *coluna, *abertura;
    } casos[] = {
        {"A", "NUMERO_PROTOCOLO", "Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "},
        {"G", "DATA_AUTORIZACAO", "Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "},
        {"P", "SITUACAO", "Problemas ao setar a situação da NFCe para Em Processamento!\r"},
        {"R", "SITUACAO", "Problemas ao setar a situação da NFCe para Digitação\r"},
        {"", "SITUACAO", "Problemas ao setar a situação da NFCe para Digitação\r"},
    };
    cupomEmDinheiro(50, 150, "P");
    for (const auto &k : casos) {
        SCOPED_TRACE(k.situacao);
        c().execute(QStringLiteral("ALTER TABLE KORVA_PDV.CUPOM RENAME COLUMN %1 TO COLUNA_AUSENTE").arg(QLatin1String(k.coluna)));
        edoc::TRetornoManager r;
        r.id_documento = 50;
        r.situacao = QString::fromLatin1(k.situacao);
        r.protocolo = QStringLiteral("150260000000050");
        r.chaveAcesso = chave(150);
        try {
            envio().tratarRetornoNFCe(r, nullptr, TTipoEnvioNFCe::teNFCE);
            ADD_FAILURE() << "no error";
        } catch (const core::Error &e) {
            const QString abertura = QString::fromUtf8(k.abertura);
            EXPECT_TRUE(e.message().startsWith(abertura)) << e.message().toStdString();
            EXPECT_GT(e.message().size(), abertura.size()) << "the database's text follows";
        }
        EXPECT_FALSE(c().inTransaction());
        c().execute(QStringLiteral("ALTER TABLE KORVA_PDV.CUPOM RENAME COLUMN COLUNA_AUSENTE TO %1").arg(QLatin1String(k.coluna)));
        EXPECT_EQ(situacao(50), QStringLiteral("P"));
        EXPECT_TRUE(campo(50, "NUMERO_PROTOCOLO").isNull());
    }

    // Authorised at the server, refused by the database: not sent as far as the point of sale knows.
    cupomEmDinheiro(51, 151);
    c().execute(QStringLiteral("ALTER TABLE KORVA_PDV.CUPOM RENAME COLUMN NUMERO_PROTOCOLO TO COLUNA_AUSENTE"));
    const bool enviado = envio().EnviarNFCe(51, &fita, TFormaEmissao{}, TTipoEnvioNFCe::teNFCE);
    c().execute(QStringLiteral("ALTER TABLE KORVA_PDV.CUPOM RENAME COLUMN COLUNA_AUSENTE TO NUMERO_PROTOCOLO"));
    EXPECT_FALSE(enviado);
    EXPECT_EQ(situacao(51), QStringLiteral("P")) << "the next resolve finds it authorised";
    EXPECT_EQ(standin.documento(chave(151))->situacao, QStringLiteral("AUTORIZADA"));
    const auto linhas = fita.linhas();
    const auto falha = std::find_if(linhas.cbegin(), linhas.cend(), [](const auto &l) {
        return l.texto.trimmed().startsWith(QStringLiteral("Ocorreu o seguinte erro ao atualizar a NFCe com autorizada: "));
    });
    ASSERT_NE(falha, linhas.cend()) << fita.textos().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(falha->cor, QColor(Qt::red));
    EXPECT_FALSE(std::any_of(linhas.cbegin(), linhas.cend(), [](const auto &l) { return l.texto.contains(QStringLiteral("Autorizado o uso")); }));
}

} // namespace
