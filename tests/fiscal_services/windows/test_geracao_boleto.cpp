#include "tests/fiscal_services/GeracaoBoletoFixture.h"
#include "tests/fiscal_services/ImagemTeste.h"
#include "tests/platform/fiscal_print/PdfChecks.h"
#include "tests/support/OnModal.h"

#include "fiscal_services/core/ArquivosBoleto.h"
#include "edoc/core/GerenciadorEdoc.h"
#include "fiscal_services/core/BoletoBancario.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "fiscal_services/windows/U_Rel_DivergenciaHomologacao.h"
#include "forms/reports/U_Preview.h"
#include "platform/core/Clock.h"
#include "platform/reports/Report.h"
#include "platform/reports/ReportPreview.h"
#include "tests/support/WindowCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

using namespace korva;
using namespace korva::fiscal_services;
using namespace korva::test;

namespace {

class GeracaoBoleto : public GeracaoBoletoFixture
{
protected:
    struct Saida
    {
        QString arquivo;
        QByteArray conteudo;
        bool imprimir = false;
    };

    std::unique_ptr<TF_eDocImpressaoBoleto> janela()
    {
        auto w = std::make_unique<TF_eDocImpressaoBoleto>();
        w->saidaArquivo = [this](const QString &arquivo, bool imprimir) {
            QFile f(arquivo);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
            saidas.push_back({arquivo, f.readAll(), imprimir});
            return true;
        };
        return w;
    }

    std::vector<Saida> saidas;
    const core::ScopedClock relogio{[] { return QDateTime(QDate(2026, 2, 11), QTime(9, 30)); }};
};

// The run over the five notes: each title numbered once from the account's range, its boleto stored with
// the digitable line (the first title's worked out by hand in the direct print's test), e-mailed with its
// PDF to the entity's two financial addresses, and the five boletos joined in order and printed.
TEST_F(GeracaoBoleto, FiveNotesNumberedStoredEmailedAndJoinedInOrder)
{
    auto w = janela();
    w->SetEnviaBoletoApenasSeNaoExistir(1);
    EXPECT_TRUE(w->GerenciarGeracaoBoleto(opEnviar, true, false));
    const int titulos[] = {201, 202, 203, 204, 205};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(titulos[i]);
        EXPECT_EQ(nossoNumero(titulos[i]), QString::number(1000 + i));
        EXPECT_EQ(boletos(titulos[i]), 1);
    }
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 201")).toString(),
              QStringLiteral("23791.23405 90000.000100 00765.432109 6 13810000123456"));
    const db::ResultSet armazenado = c->query(QStringLiteral("SELECT ORIGEM, VALOR_BOLETO, NOME_ARQUIVO, BOLETO_IMPRESSO FROM KORVA_FIN.TITULO_RECEBER_BOLETO "
                                                             "WHERE SEQUENCIAL_TITULO_RECEBER = 201"));
    EXPECT_EQ(armazenado.value(0, QStringLiteral("ORIGEM")).toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(armazenado.value(0, QStringLiteral("VALOR_BOLETO")).toDouble(), 1234.56);
    EXPECT_EQ(armazenado.value(0, QStringLiteral("NOME_ARQUIVO")).toString(), QStringLiteral("Tit20111022026093000.pdf"));
    EXPECT_TRUE(armazenado.value(0, QStringLiteral("BOLETO_IMPRESSO")).toByteArray().startsWith("%PDF"));

    // One notification per title, each with its boleto attached, to both financial addresses.
    const db::ResultSet n = c->query(QStringLiteral("SELECT n.CHAVE, n.TABELA, n.REMETENTE, n.DESTINATARIO, n.ASSUNTO, n.MENSAGEM, n.TIPO, "
                                                    "a.NOME_ARQUIVO, a.ANEXO FROM KORVA.NOTIFICACAO n JOIN KORVA.NOTIFICACAO_ANEXO a "
                                                    "ON a.ID_NOTIFICACAO = n.ID_NOTIFICACAO ORDER BY n.ID_NOTIFICACAO"));
    ASSERT_EQ(n.rowCount(), 5);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 5);
    EXPECT_EQ(n.value(0, QStringLiteral("CHAVE")).toString(), QStringLiteral("201"));
    EXPECT_EQ(n.value(0, QStringLiteral("TABELA")).toString(), QStringLiteral("KORVA_FIN.TITULO_RECEBER"));
    EXPECT_EQ(n.value(0, QStringLiteral("TIPO")).toString(), QStringLiteral("E"));
    EXPECT_EQ(n.value(0, QStringLiteral("REMETENTE")).toString(), QStringLiteral("cobranca@boacarne.com.br"));
    EXPECT_EQ(n.value(0, QStringLiteral("DESTINATARIO")).toString(), QStringLiteral("fin@acougue.com.br;contas@acougue.com.br"));
    EXPECT_EQ(n.value(0, QStringLiteral("ASSUNTO")).toString(), QStringLiteral("Boleto da nota 2001"));
    EXPECT_EQ(n.value(0, QStringLiteral("MENSAGEM")).toString(), QStringLiteral("Vencimento 10/03/2026. Anexo: Tit20111022026093000.pdf"));
    EXPECT_EQ(n.value(4, QStringLiteral("CHAVE")).toString(), QStringLiteral("205"));
    EXPECT_EQ(n.value(4, QStringLiteral("NOME_ARQUIVO")).toString(), QStringLiteral("Tit20511022026093000.pdf"));
    EXPECT_EQ(n.value(0, QStringLiteral("ANEXO")).toByteArray(), armazenado.value(0, QStringLiteral("BOLETO_IMPRESSO")).toByteArray());

    // The five joined in the order of the notes, printed (the user has no view mode).
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_TRUE(saidas[0].imprimir);
    EXPECT_EQ(QFileInfo(saidas[0].arquivo).fileName(), QStringLiteral("Merge.pdf"));
    const PdfExterno juntado(saidas[0].conteudo);
    ASSERT_EQ(juntado.paginas(), 5);
    const char *valores[] = {"1.234,56", "200,00", "300,00", "400,00", "500,00"};
    for (int p = 1; p <= 5; ++p)
        EXPECT_TRUE(juntado.texto(p).contains(QString::fromLatin1(valores[p - 1]))) << p;
}

// Run again, the stored boletos are reused: no new number, no new boleto. A preview only shows them again;
// a resend e-mails each stored boleto once more; with "only when none exists" nothing is printed.
TEST_F(GeracaoBoleto, ASecondRunReusesTheStoredBoletos)
{
    janela()->GerenciarGeracaoBoleto(opEnviar, true, false);
    saidas.clear();
    {
        SCOPED_TRACE("preview");
        auto w = janela();
        EXPECT_TRUE(w->GerenciarGeracaoBoleto(opVisualizar, true, false));
        ASSERT_EQ(saidas.size(), 1u);
        EXPECT_EQ(PdfExterno(saidas[0].conteudo).paginas(), 5);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 5);
    }
    saidas.clear();
    {
        SCOPED_TRACE("resend, only when none exists");
        auto w = janela();
        w->SetEnviaBoletoApenasSeNaoExistir(1);
        EXPECT_TRUE(w->GerenciarGeracaoBoleto(opReenviar, true, false));
        EXPECT_TRUE(saidas.empty());
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 10);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO")), 10);
    }
    for (int t : {201, 202, 203, 204, 205})
        EXPECT_EQ(boletos(t), 1) << t;
    EXPECT_EQ(nossoNumero(205), QStringLiteral("1004"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT NUMERO_BOLETO FROM KORVA_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = 50")).toInt(), 1004);
}

// The third title's bank has no boleto layout: the run ends with the error; the first two are complete
// (number, stored boleto, e-mail) and the third and later ones untouched; nothing is printed.
TEST_F(GeracaoBoleto, AFailureAtTheThirdTitleLeavesTheFirstTwoCompleteAndTheRestUntouched)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.BANCO (CODIGO_BANCO, NOME, SEQUENCIAL_CONTA_CORRENTE) VALUES (999, 'Banco X', 50)"));
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 999 WHERE SEQUENCIAL_TITULO_RECEBER = 203"));
    auto w = janela();
    try {
        w->GerenciarGeracaoBoleto(opEnviar, true, false);
        ADD_FAILURE() << "no error";
    } catch (const BoletoError &e) {
        EXPECT_EQ(e.message(), MensagemBancoSemLeiaute(QStringLiteral("999")));
    }
    EXPECT_EQ(nossoNumero(201), QStringLiteral("1000"));
    EXPECT_EQ(nossoNumero(202), QStringLiteral("1001"));
    EXPECT_EQ(boletos(201) + boletos(202), 2);
    for (int t : {203, 204, 205}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(nossoNumero(t).isEmpty());
        EXPECT_EQ(boletos(t), 0);
    }
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 2);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO_ANEXO")), 2);
    EXPECT_TRUE(saidas.empty());
    // Mended, the run goes on from where it stopped: the two keep their boletos, the rest get theirs.
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_BANCO = 237 WHERE SEQUENCIAL_TITULO_RECEBER = 203"));
    auto w2 = janela();
    w2->SetEnviaBoletoApenasSeNaoExistir(1);
    EXPECT_TRUE(w2->GerenciarGeracaoBoleto(opVisualizar, true, false));
    EXPECT_EQ(nossoNumero(203), QStringLiteral("1002"));
    EXPECT_EQ(nossoNumero(205), QStringLiteral("1004"));
    for (int t : {201, 202, 203, 204, 205})
        EXPECT_EQ(boletos(t), 1) << t;
    // Printing at the end follows the last title, which got a new boleto: the three new ones are joined.
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(PdfExterno(saidas[0].conteudo).paginas(), 3);
}

// A title whose nosso número is 0 stops the run with the message naming it: no boleto of zeros is stored
// or e-mailed; the title before it is complete.
TEST_F(GeracaoBoleto, ANossoNumeroOfZeroIsRefusedNamingTheTitle)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = '0' WHERE SEQUENCIAL_TITULO_RECEBER = 202"));
    auto w = janela();
    try {
        w->GerenciarGeracaoBoleto(opEnviar, true, false);
        ADD_FAILURE() << "no error";
    } catch (const BoletoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Nosso Número em branco ou Inválido (0) no título 2002-1: o boleto não pode ser gerado."));
    }
    EXPECT_EQ(boletos(201), 1);
    EXPECT_EQ(boletos(202), 0);
    EXPECT_TRUE(c->scalar(QStringLiteral("SELECT LINHA_DIGITAVEL_BOLETO FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = 202")).isNull());
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO WHERE CHAVE = '202'")), 0);
    EXPECT_TRUE(saidas.empty());
}

// Rendering again: every title gets a new stored boleto, except from the first title with an
// authorization code on, which keep the boleto they have; the nosso número stays the title's.
TEST_F(GeracaoBoleto, RenderingAgainStopsAtTheFirstTitleWithAnAuthorizationCode)
{
    janela()->GerenciarGeracaoBoleto(opEnviar, false, false);
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET SUPPLIER_CODIGO_AUTORIZACAO = 'AUT-9' WHERE SEQUENCIAL_TITULO_RECEBER = 203"));
    EXPECT_TRUE(janela()->GerarBoleto(QStringLiteral("A"), QStringLiteral("I"), 0, QDate(2026, 2, 11), QStringLiteral("Reemissão"), true, false, false));
    const int esperado[][2] = {{201, 2}, {202, 2}, {203, 1}, {204, 1}, {205, 1}};
    for (const auto &e : esperado)
        EXPECT_EQ(boletos(e[0]), e[1]) << e[0];
    EXPECT_EQ(nossoNumero(202), QStringLiteral("1001"));
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO WHERE JUSTIFICATIVA = 'Reemissão'")).toInt(), 2);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 0);
}

// A title that fails after taking its nosso número (a value the bar code cannot hold) keeps the number;
// the manager's log tells which title and number were left without a boleto.
TEST_F(GeracaoBoleto, ANumberTakenByATitleThatFailedIsLogged)
{
    struct Console : edoc::IConsoleEdoc
    {
        QStringList linhas;
        void exibirLog(const QString &texto, const QColor &) override { linhas << texto; }
        bool exibindo() const override { return true; }
    } console;
    edoc::DefineConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &console);
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET VALOR = 123456789012 WHERE SEQUENCIAL_TITULO_RECEBER = 202"));
    notas({910, 911, 912});
    EXPECT_THROW(janela()->GerenciarGeracaoBoleto(opEnviar, true, false), BoletoError);
    edoc::LiberaConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &console);
    EXPECT_EQ(nossoNumero(202), QStringLiteral("1001"));
    EXPECT_EQ(boletos(202), 0);
    EXPECT_TRUE(nossoNumero(203).isEmpty());
    ASSERT_EQ(console.linhas.size(), 1);
    EXPECT_TRUE(console.linhas[0].startsWith(QStringLiteral("O título 202 ficou com o nosso número 1001 sem boleto gerado: "))) << console.linhas[0].toStdString();
}

// Accounts that printed through the older boleto object: every title is handled, stored, e-mailed and
// joined (the run used to print the first one and stop without a word).
TEST_F(GeracaoBoleto, AnAccountOfTheOlderBoletoObjectHasEveryTitleHandled)
{
    exec(QStringLiteral("UPDATE KORVA_FIN.CONTA_CORRENTE SET UTILIZA_COBREBEMX = 1 WHERE SEQUENCIAL_CONTA_CORRENTE = 50"));
    EXPECT_TRUE(janela()->GerenciarGeracaoBoleto(opEnviar, true, false));
    for (int t : {201, 202, 203, 204, 205})
        EXPECT_EQ(boletos(t), 1) << t;
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 5);
    ASSERT_EQ(saidas.size(), 1u);
    EXPECT_EQ(PdfExterno(saidas[0].conteudo).paginas(), 5);
}

// The checks of the run: an unapproved note stops it (unless only the digitable line is wanted); a charge
// type not issued when invoicing is skipped; a user in view mode gets the joined file opened.
TEST_F(GeracaoBoleto, ApprovalChargeTypeAndViewMode)
{
    {
        SCOPED_TRACE("no title: the run is refused, and answers so");
        notas({});
        clearMessages();
        EXPECT_FALSE(janela()->GerenciarGeracaoBoleto(opEnviar, true, false));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("error:Não há boletos a serem impressos!")});
        notas({910, 911, 912, 913, 914});
    }
    exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET SITUACAO_APROVACAO = 'P' WHERE SEQUENCIAL_TITULO_RECEBER = 202"));
    {
        SCOPED_TRACE("unapproved: the run stops and answers false");
        clearMessages();
        EXPECT_FALSE(janela()->GerenciarGeracaoBoleto(opEnviar, true, false));
        EXPECT_EQ(messages(), QStringList{QStringLiteral(
                                  "error:Atenção! Não é permitido gerar Boleto de Títulos a Receber originados de Notas de Saída não autorizada!")});
        EXPECT_EQ(boletos(201), 1);
        EXPECT_EQ(boletos(202), 0);
        EXPECT_TRUE(saidas.empty());
    }
    {
        SCOPED_TRACE("only the digitable line");
        EXPECT_TRUE(janela()->GerenciarGeracaoBoleto(opEnviar, true, true));
        EXPECT_EQ(boletos(202), 1);
    }
    exec(QStringLiteral("DELETE FROM KORVA_FIN.TITULO_RECEBER_BOLETO"));
    exec(QStringLiteral("DELETE FROM KORVA.NOTIFICACAO_ANEXO"));
    exec(QStringLiteral("DELETE FROM KORVA.NOTIFICACAO"));
    exec(QStringLiteral("UPDATE KORVA_FIN.ESPECIE_COBRANCA SET NAO_EMITE_BOLETO_FATURAMENTO = 1 WHERE ID_ESPECIE_COBRANCA = 3"));
    exec(QStringLiteral("INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, MODO_EMISSAO_DOCUMENTO_EDOC) VALUES (1, 'X', :U, 'V')"),
         db::Params{{QStringLiteral("U"), c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
    saidas.clear();
    {
        SCOPED_TRACE("not issued when invoicing: rendered and stored with the digitable line, neither e-mailed nor printed");
        EXPECT_TRUE(janela()->GerenciarGeracaoBoleto(opEnviar, true, true));
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")), 5);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER BETWEEN 201 AND 205 "
                                          "AND LINHA_DIGITAVEL_BOLETO LIKE '2379%'")),
                  5);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 0);
        EXPECT_TRUE(saidas.empty());
    }
    {
        SCOPED_TRACE("a preview without e-mail, opened for the user in view mode: the stored boletos");
        EXPECT_TRUE(janela()->GerenciarGeracaoBoleto(opVisualizar, false, true));
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIN.TITULO_RECEBER_BOLETO")), 5);
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 0);
        ASSERT_EQ(saidas.size(), 1u);
        EXPECT_FALSE(saidas[0].imprimir);
    }
}

// A stored boleto written back to disk: the newest of the title's rows, under its stored name without
// the folders it may carry, or "Tit" + key + date and time digits; opened or printed.
TEST_F(GeracaoBoleto, StoredBoletosWrittenBackToDisk)
{
    auto guarda = [this](int id, int titulo, const QVariant &nome, const QString &quando, const QByteArray &pdf) {
        exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER, NOME_ARQUIVO, "
                            "BOLETO_IMPRESSO, DATA_CRIACAO) VALUES (:I, :T, :N, :B, :D)"),
             db::Params{}
                 .set(QStringLiteral("I"), id, db::ParamType::Integer)
                 .set(QStringLiteral("T"), titulo, db::ParamType::Integer)
                 .set(QStringLiteral("N"), nome, db::ParamType::String)
                 .set(QStringLiteral("B"), pdf, db::ParamType::Blob)
                 .set(QStringLiteral("D"), QDateTime::fromString(quando, Qt::ISODate), db::ParamType::DateTime));
    };
    guarda(1, 201, QStringLiteral("antigo.pdf"), QStringLiteral("2026-02-01T10:00:00"), "%PDF-antigo");
    guarda(2, 201, QStringLiteral("../../etc/novo.pdf"), QStringLiteral("2026-02-02T10:00:00"), "%PDF-novo");
    guarda(3, 202, QVariant(), QStringLiteral("2026-02-02T10:00:00"), "%PDF-sem-nome");
    auto w = janela();
    const QString novo = w->carregarBoleto(201);
    EXPECT_EQ(QFileInfo(novo).fileName(), QStringLiteral("novo.pdf"));
    EXPECT_FALSE(QFileInfo(novo).absolutePath().endsWith(QStringLiteral("/etc")));
    QFile f(novo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("%PDF-novo"));
    EXPECT_EQ(QFile::permissions(novo) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    EXPECT_TRUE(QFileInfo(w->carregarBoleto(202)).fileName().startsWith(QStringLiteral("Tit202")));
    EXPECT_EQ(NomeArquivoBoletoPadrao(202, QDateTime(QDate(2026, 2, 3), QTime(8, 5, 9))), QStringLiteral("Tit20203022026080509.pdf"));
    EXPECT_TRUE(w->carregarBoleto(203).isEmpty());

    EXPECT_TRUE(w->ImprimeBoletoGerado(201, true));
    EXPECT_TRUE(w->ImprimeBoletoGerado(201, false));
    EXPECT_FALSE(w->ImprimeBoletoGerado(203, true));
    ASSERT_EQ(saidas.size(), 2u);
    EXPECT_FALSE(saidas[0].imprimir);
    EXPECT_TRUE(saidas[1].imprimir);
    // Joining files that are not PDFs fails quietly.
    EXPECT_FALSE(w->ImprimeBoletosGerados({novo}));
}

// The e-mail of a title's boleto: nothing when not allowed or when the company does not e-mail boletos;
// without notification settings the manager's log says so; a missing sender or recipient is logged once
// per window, and later titles answer True without a line.
TEST_F(GeracaoBoleto, EmailOfATitlesBoleto)
{
    struct Console : edoc::IConsoleEdoc
    {
        QStringList linhas;
        void exibirLog(const QString &texto, const QColor &cor) override { linhas << (cor == QColor(Qt::red) ? QStringLiteral("red:") : QString()) + texto; }
        bool exibindo() const override { return true; }
    } console;
    auto w = janela();
    EXPECT_TRUE(w->GerarNotificacaoEnvioBoleto(201, false));
    {
        SCOPED_TRACE("no manager, no settings");
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 99 WHERE SEQUENCIAL_TITULO_RECEBER = 201"));
        clearMessages();
        EXPECT_TRUE(w->GerarNotificacaoEnvioBoleto(201, true));
        EXPECT_EQ(messages(), QStringList{QStringLiteral("warning:ATENÇÃO! Esta empresa não está com parâmetros de Notificação configurados.")});
        edoc::DefineConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Nativo, &console);
        EXPECT_TRUE(w->GerarNotificacaoEnvioBoleto(201, true));
        EXPECT_EQ(console.linhas, QStringList{QStringLiteral("red:Esta empresa não está com parâmetros de Notificação configurados.")});
        exec(QStringLiteral("UPDATE KORVA_FIN.TITULO_RECEBER SET CODIGO_CLIENTE = 10 WHERE SEQUENCIAL_TITULO_RECEBER = 201"));
    }
    console.linhas.clear();
    {
        SCOPED_TRACE("no financial e-mail");
        exec(QStringLiteral("DELETE FROM KORVA_VEN.ENTIDADE_EMAIL WHERE TIPO_MAIL = 'FI'"));
        exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, SITUACAO) VALUES (77, 2001, '1', 'A')"));
        exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'I', ID_NOTA_FISCAL = 77 WHERE SEQUENCIAL_NOTA_SAIDA = 910"));
        EXPECT_FALSE(w->GerarNotificacaoEnvioBoleto(201, true));
        EXPECT_EQ(console.linhas, QStringList{QStringLiteral("red:É necessário informar o email do destinatário(Grupo Financeiro dos emails da Entidade) "
                                                             "para a NFe 2001 série 1")});
        EXPECT_TRUE(w->GerarNotificacaoEnvioBoleto(202, true));
        EXPECT_EQ(console.linhas.size(), 1);
    }
    edoc::LiberaConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Nativo, &console);
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 0);
    {
        SCOPED_TRACE("the company does not e-mail boletos");
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) VALUES (9, 70, 'FI', 'a@acougue.com.br')"));
        exec(QStringLiteral("UPDATE KORVA_FIN.PARAMETROS SET ENVIAR_EMAIL_BOLETO = 0"));
        EXPECT_TRUE(w->GerarNotificacaoEnvioBoleto(201, true));
        EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 0);
    }
}

// Every tag of the boleto's e-mail is filled for the title: the company's and the client's data, the eight
// client totals left empty, the due date, the note and the attachment's name; with no sender the clerk is
// told in the manager's log, once per window.
TEST_F(GeracaoBoleto, EveryTagOfTheBoletosEmail)
{
    const char *tags[] = {"<EMPRESA_CNPJ>", "<EMPRESA_RAZAO_SOCIAL>", "<EMPRESA_ENDERECO>", "<EMPRESA_CEP>", "<EMPRESA_UF>", "<EMPRESA_CIDADE>",
                          "<CLIENTE_CNPJ>", "<CLIENTE_RAZAO_SOCIAL>", "<CLIENTE_LISTA_ATRASADOS>", "<CLIENTE_TOTAL_ATRASADOS>",
                          "<CLIENTE_LISTA_VENCER>", "<CLIENTE_TOTAL_VENCER>", "<CLIENTE_LISTA_ABERTOS>", "<CLIENTE_TOTAL_ABERTOS>",
                          "<CLIENTE_LIMITE_CREDITO>", "<CLIENTE_SALDO_LIMITE_CREDITO>", "<TITULO_DATA_VENCIMENTO>", "<TITULO_NUMERO_NOTA>",
                          "<LISTA_ANEXO>"};
    QStringList mensagem;
    for (const char *t : tags)
        mensagem << QString::fromLatin1(t);
    exec(QStringLiteral("UPDATE KORVA.AUTO_TEXTO SET MENSAGEM = :M WHERE ID_AUTO_TEXTO = 1"), db::Params{{QStringLiteral("M"), mensagem.join(QLatin1Char('|'))}});
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("boleto-201.pdf"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4\n");
    f.close();
    EXPECT_TRUE(janela()->GerarNotificacaoEnvioBoleto(201, arquivo, true));
    const QStringList esperado{QStringLiteral("98.765.432/0001-10"), QStringLiteral("FRIGORIFICO BOA CARNE LTDA"), QStringLiteral("ROD BR 163"),
                               QStringLiteral("79000000"), QStringLiteral("MS"), QStringLiteral("CAMPO GRANDE"), QStringLiteral("12.345.678/0001-95"),
                               QStringLiteral("ACOUGUE DO ZE LTDA"), {}, {}, {}, {}, {}, {}, {}, {}, QStringLiteral("10/03/2026"),
                               QStringLiteral("2001"), QStringLiteral("boleto-201.pdf")};
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT MENSAGEM FROM KORVA.NOTIFICACAO WHERE CHAVE = '201'")).toString().split(QLatin1Char('|')), esperado);

    struct Console : edoc::IConsoleEdoc
    {
        QStringList linhas;
        void exibirLog(const QString &texto, const QColor &cor) override { linhas << (cor == QColor(Qt::red) ? QStringLiteral("red:") : QString()) + texto; }
        bool exibindo() const override { return true; }
    } console;
    exec(QStringLiteral("UPDATE KORVA.PROCESSO_NOTIFICACAO SET REMETENTE_DEFAULT = NULL"));
    exec(QStringLiteral("INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, SITUACAO) VALUES (78, 2002, '2', 'A')"));
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET SITUACAO = 'I', ID_NOTA_FISCAL = 78 WHERE SEQUENCIAL_NOTA_SAIDA = 911"));
    edoc::DefineConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &console);
    auto w = janela();
    EXPECT_FALSE(w->GerarNotificacaoEnvioBoleto(202, arquivo, true));
    EXPECT_TRUE(w->GerarNotificacaoEnvioBoleto(203, arquivo, true));
    edoc::LiberaConsoleEdocAtual(edoc::ModoGerenciadorEdoc::Servidor, &console);
    EXPECT_EQ(console.linhas, QStringList{QStringLiteral("red:É necessário informar o email do remetente(Processo Notificação 1) para a NFe 2002 série 2")});
    EXPECT_EQ(contagem(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")), 1);
}

} // namespace

namespace {

// The standard duplicate of note 901 (1235): its two titles (100,00 due 11/03, 70,10 due 15/03) and the
// title of its order 800 (related without note: the note's total, 170,10), one page each by due date, two
// halves each; shown only when configured and only for the companies the user may see.
TEST_F(GeracaoBoleto, StandardDuplicateOfTheNotesChargedByDuplicate)
{
    exec(QStringLiteral("UPDATE KORVA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 170.10, SEQUENCIAL_PEDIDO = 800 WHERE SEQUENCIAL_NOTA_SAIDA = 901"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_CLIENTE, "
                        "NUMERO_TITULO, DATA_EMISSAO, DATA_VENCIMENTO, VALOR, ID_ESPECIE_COBRANCA) VALUES "
                        "(107, 1, 1, 10, 'PED-1', '2026-02-10', '2026-03-20', 999, 3)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES "
                        "(107, NULL, 800)"));
    exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET FONE = '(67) 3333-4444', INSCRICAO_ESTADUAL = '28.123.456-7' WHERE CODIGO_EMPRESA = 1"));
    exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 901)"));
    auto w = janela();
    EXPECT_FALSE(w->ImprimeDuplicataPadrao());
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = 'PADRAO'"));
    EXPECT_FALSE(w->ImprimeDuplicataPadrao()); // the user may not see company 1
    exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
         db::Params{{QStringLiteral("U"), c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
    std::vector<QStringList> paginas;
    int previas = 0;
    onModal(
        [&](QWidget *p) {
            auto *preview = qobject_cast<forms::TF_Preview *>(p);
            ASSERT_NE(preview, nullptr);
            reports::Report *r = preview->ppViewer1->report();
            for (int i = 0; i < r->PageCount(); ++i)
                paginas.push_back(r->PageTexts(i));
            preview->resize(1366, 768);
            korva::test::keepShot(preview, QStringLiteral("duplicata.png"));
            preview->close();
        },
        &previas);
    EXPECT_TRUE(w->ImprimeDuplicataPadrao());
    EXPECT_EQ(previas, 1);
    ASSERT_EQ(paginas.size(), 3u);
    // The note's total (170,10) is the invoice's value on every page; on the order's title it is also the
    // duplicate's.
    const char *esperado[][3] = {{"1235/1", "100,00", "**cem reais**"},
                                 {"1235/2", "70,10", "**setenta reais e dez centavos**"},
                                 {"PED-1", "PED-1", "**cento e setenta reais e dez centavos**"}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QString t = paginas[p].join(QLatin1Char('\n'));
        // Each value is a line of its own on both halves.
        for (const char *s : esperado[p])
            EXPECT_EQ(paginas[p].count(QString::fromUtf8(s)), 2) << s << "\n" << t.toStdString();
        for (const char *s : {"1ª Via", "2ª Via", "F A T U R A", "D U P L I C A T A", "Nome Sacado:", "VALOR POR", "Assinatura do Sacado",
                              "Para uso da Instituição Financeira"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
        EXPECT_EQ(paginas[p].count(QStringLiteral("12.345.678/0001-95")), 2);
        EXPECT_EQ(paginas[p].count(QStringLiteral("170,10")), p == 2 ? 4 : 2);
        EXPECT_TRUE(t.contains(QStringLiteral("CAMPO GRANDE-MS             Fone (67) 3333-4444")));
        EXPECT_TRUE(t.contains(QStringLiteral("Insc. CNPJ: 98.765.432/0001-10             Insc. Est.: 28.123.456-7")));
        EXPECT_TRUE(t.contains(QStringLiteral("que pagarei à FRIGORIFICO BOA CARNE LTDA., ou à sua ordem")));
        // What the clerk reads on each half: every label once per half, the acknowledgement whole.
        const struct
        {
            const char *texto;
            int vezes;
        } rotulos[] = {{"DATA DE EMISSÃO:", 2}, {"Nº", 4}, {"VALOR", 4}, {"VENCIMENTO", 2}, {"Desconto de ", 2}, {" até ", 2},
                       {"Endereço:", 2}, {"Município:", 2}, {"Estado:", 2}, {"Cep:", 2}, {"Praça Pagto.:", 2}, {"Insc. CNPJ N°:", 2},
                       {"Inscr. Est. N°:", 2}, {"EXTENSO", 2}, {"Data do Aceite", 2}, {"Assinatura do emitente", 2},
                       {"Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que pagarei à "
                        "FRIGORIFICO BOA CARNE LTDA., ou à sua ordem na praça e vencimento acima indicados.",
                        2}};
        for (const auto &r : rotulos)
            EXPECT_EQ(paginas[p].count(QString::fromUtf8(r.texto)), r.vezes) << r.texto;
    }
}

// Each half of the duplicate is headed by the logo of the note's company (its LOGOTIPO), painted in the box
// left of the company's name; a company without a logo, or with one that is no picture, gets the page
// without it.
TEST_F(GeracaoBoleto, TheStandardDuplicateCarriesTheCompanysLogo)
{
    exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 901)"));
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = 'PADRAO'"));
    exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
         db::Params{{QStringLiteral("U"), c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
    const QByteArray png = pngDeUmaCor(4, 3, Qt::red);
    const struct
    {
        const char *nome;
        QVariant logotipo;
        bool desenhado;
    } casos[] = {{"a logo", png, true}, {"no logo", QVariant(), false}, {"not a picture", QByteArray("logo"), false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.nome);
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1"),
             db::Params{}.set(QStringLiteral("L"), k.logotipo, db::ParamType::Blob));
        int imagens = -1;
        QImage pagina;
        QStringList textos;
        onModal([&](QWidget *p) {
            auto *preview = qobject_cast<forms::TF_Preview *>(p);
            ASSERT_NE(preview, nullptr);
            reports::Report *r = preview->ppViewer1->report();
            imagens = 0;
            for (const reports::DrawOp &op : r->PageAt(0).ops)
                imagens += op.kind == reports::DrawOp::Image;
            pagina = r->RenderPage(0, 100);
            textos = r->PageTexts(0);
            preview->close();
        });
        EXPECT_TRUE(janela()->ImprimeDuplicataPadrao());
        EXPECT_EQ(imagens, k.desenhado ? 2 : 0);
        // The logo's box: 38 by 24 mm at the top left of each half (page margins 6.35 mm; the second half from
        // 143 mm); the 4 x 3 picture fills its height, 32 mm wide, centred.
        const auto pixel = [&](double xMm, double yMm) { return pagina.pixelColor(int(xMm / 25.4 * 100), int(yMm / 25.4 * 100)); };
        const QColor esperado = k.desenhado ? QColor(Qt::red) : QColor(Qt::white);
        EXPECT_EQ(pixel(6.35 + 19, 6.35 + 12), esperado);
        EXPECT_EQ(pixel(6.35 + 19, 143 + 6.35 + 12), esperado);
        EXPECT_EQ(pixel(6.35 + 1, 6.35 + 12), QColor(Qt::white));
        EXPECT_TRUE(textos.contains(QStringLiteral("FRIGORIFICO BOA CARNE LTDA")));
        EXPECT_TRUE(textos.contains(QStringLiteral("1235/1")));
    }
}

// The configured layout is read as the documents button reads it: " padrao " is the standard duplicate.
TEST_F(GeracaoBoleto, StandardDuplicateWhateverTheCaseAndBlanksOfTheLayout)
{
    exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (8, 901)"));
    exec(QStringLiteral("UPDATE KORVA.CONFIG_KORVA SET IMPRIME_DUPLICATA = ' padrao '"));
    exec(QStringLiteral("INSERT INTO KORVA.PERMISSAO_EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES (:U, 1)"),
         db::Params{{QStringLiteral("U"), c->scalar(QStringLiteral("SELECT TRIM(USER) FROM DUAL")).toString()}});
    auto w = janela();
    int previas = 0;
    onModal([&](QWidget *p) { p->close(); }, &previas);
    EXPECT_TRUE(w->ImprimeDuplicataPadrao());
    EXPECT_EQ(previas, 1);
}

} // namespace
