// The meat-traceability export of a shipping list against the traceability stand-in: the document of each
// order as the service receives it, what is stored per shipping list and per order, and a refusal marking
// the shipping list pending with its notification queued.

#include "integrations/core/SafeTrace.h"
#include "platform/core/Errors.h"
#include "platform/db/ResultSet.h"
#include "standins/safetrace/SafeTraceStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

using namespace korva;
using integrations::TIntegracaoSafeTrace;
using standins::SafeTraceStandin;

namespace {

// Order 8001 of shipping list 700, written by hand: the first box's product has its EAN-13 for the company,
// 1.234,5 kg, its batch slaughtered on 2 March at the inspection service 1234 and pallet 77; the second
// box's product has neither EAN nor bar code (a 64-bit 0: empty), and no batch nor pallet (empty texts).
// The client's CNPJ goes as its digits. No carcass entry: no `entradas`, and an empty `tipoProteina`.
const QString kPedido8001 = QStringLiteral(
    "<?xml version=\"1.0\"?>"
    "<pedido><tipoProteina/><numeroPedido>8001</numeroPedido><emailRetorno>qualidade@frigorifico.exemplo</emailRetorno>"
    "<sifFrigorifico>1234</sifFrigorifico><siglaWebService>SAFETRACE</siglaWebService><caixas>"
    "<caixa><codigoArquivo>2</codigoArquivo><numeroPedido>8001</numeroPedido><codigoProduto>7890000000017</codigoProduto>"
    "<nomeProduto>COSTELA BOVINA CONGELADA </nomeProduto><pesoLiquidoProduto>1,234.500</pesoLiquidoProduto><idCaixa>900001</idCaixa>"
    "<dataDesossa>2026-03-05 14:30:00 UTC</dataDesossa><loteDesossa><inter>2026-03-02 UTC</inter></loteDesossa>"
    "<sifFrigorifico>1234</sifFrigorifico><numeroNota>4521</numeroNota><palete>77</palete><cnpjDestino>12345678000190</cnpjDestino></caixa>"
    "<caixa><codigoArquivo>2</codigoArquivo><numeroPedido>8001</numeroPedido><codigoProduto/>"
    "<nomeProduto>ACEM</nomeProduto><pesoLiquidoProduto>18.250</pesoLiquidoProduto><idCaixa>900002</idCaixa>"
    "<dataDesossa>2026-03-05 15:00:00 UTC</dataDesossa><loteDesossa><inter/></loteDesossa>"
    "<sifFrigorifico/><numeroNota>4521</numeroNota><palete/><cnpjDestino>12345678000190</cnpjDestino></caixa>"
    "</caixas></pedido>");

class SafeTraceTest : public test::BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        ASSERT_TRUE(servico.listen());
        exec(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, SIF) VALUES (61, 'FRIGORIFICO EXEMPLO', '1234')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, INTEGRA_SAFE_TRACE, URL_SAFE_TRACE, USUARIO_SAFE_TRACE, SENHA_SAFE_TRACE, "
                            "DESTINATARIO_SAFE_TRACE, ID_AUTO_TEXTO_SAFE_TRACE) VALUES (61, 1, :U, ' frig01 ', :S, 'qualidade@frigorifico.exemplo', 40)"),
             db::Params{}.set(QStringLiteral("U"), servico.endereco()).set(QStringLiteral("S"), QString::fromLatin1(SafeTraceStandin::Senha)));
        exec(QStringLiteral("INSERT INTO KORVA.PROCESSO_NOTIFICACAO (ID_PROCESSO_NOTIFICACAO, DESCRICAO, REMETENTE_DEFAULT) "
                            "VALUES (3, 'RASTREABILIDADE', 'erp@frigorifico.exemplo')"));
        exec(QStringLiteral("INSERT INTO KORVA.AUTO_TEXTO (ID_AUTO_TEXTO, ASSUNTO, MENSAGEM, ID_PROCESSO_NOTIFICACAO) "
                            "VALUES (40, 'Safe Trace: falha', 'Romaneio <sequencial_romaneio> não foi aceito: ', 3)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (10, 'MERCADO A', '12.345.678/0001-90', 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO, CODIGO_BARRA) VALUES (11, 'COSTELA BOVINA CONGELADA EM TIRAS', '7891234567895')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, DESCRICAO) VALUES (12, 'ACEM')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, PADRAO, CODIGO_EAN) "
                            "VALUES (1, 11, 61, '13', '7890000000017')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PRODUTO_EAN (ID_PRODUTO_EAN, SEQUENCIAL_PRODUTO, CODIGO_EMPRESA, PADRAO, CODIGO_EAN) "
                            "VALUES (2, 12, 62, '13', '7890000000024')"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_SIF, DATA_ABATE) "
                            "VALUES (55, 1, 11, 1234, :D)"),
             db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 2), QTime(6, 0)), db::ParamType::DateTime));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (700)"));
        pedido(8001, 10);
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (1, 8001, 11)"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) VALUES (2, 8001, 12)"));
        caixa(1, 1, 11, 1234.5, 900001, QDateTime(QDate(2026, 3, 5), QTime(14, 30)), 55, 77);
        caixa(2, 2, 12, 18.25, 900002, QDateTime(QDate(2026, 3, 5), QTime(15, 0)), QVariant(), QVariant());
        exec(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SEQUENCIAL_PEDIDO) VALUES (1, 61, 4521, 8001)"));
    }

    void pedido(int seq, int cliente)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_ROMANEIO) VALUES (:S, 61, :C, 700)"),
             db::Params{}.set(QStringLiteral("S"), seq).set(QStringLiteral("C"), cliente));
    }

    void caixa(int id, int item, int produto, double peso, int numero, const QDateTime &producao, const QVariant &lote, const QVariant &palete)
    {
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, ID_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO, NUMERO_CAIXA, "
                            "DATA_PRODUCAO, ID_LOTE, ID_PALLET_EXPEDICAO) VALUES (:I, :IT, :P, :PESO, :N, :D, :L, :PA)"),
             db::Params{}
                 .set(QStringLiteral("I"), id)
                 .set(QStringLiteral("IT"), item)
                 .set(QStringLiteral("P"), produto)
                 .set(QStringLiteral("PESO"), peso)
                 .set(QStringLiteral("N"), numero)
                 .set(QStringLiteral("D"), producao, db::ParamType::DateTime)
                 .set(QStringLiteral("L"), lote, db::ParamType::Integer)
                 .set(QStringLiteral("PA"), palete, db::ParamType::Integer));
    }

    QString envia()
    {
        TIntegracaoSafeTrace st(conn(), std::make_shared<integrations::TransporteSoapSafeTrace>(10000, QString::fromLatin1(SafeTraceStandin::Namespace)));
        try {
            st.EnviarRomaneioSafeTrace(QString(), true, 700, 61);
        } catch (...) {
            return core::exceptionMessage(std::current_exception());
        }
        return QString();
    }

    QVariant valor(const QString &sql) { return conn().scalar(sql); }

    SafeTraceStandin servico;
};

// The order's document is the golden one, sent with the configured (trimmed) user and password; the
// shipping list holds the last order's document and is marked sent.
TEST_F(SafeTraceTest, TheOrdersDocumentIsStoredAndSent)
{
    ASSERT_EQ(envia(), QString());
    ASSERT_EQ(servico.documentos().size(), 1);
    EXPECT_EQ(servico.documentos().at(0), kPedido8001);
    EXPECT_EQ(valor(QStringLiteral("SELECT XML_REMESSA FROM KORVA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 8001")).toString(), kPedido8001);
    const QString romaneio = valor(QStringLiteral("SELECT XML_REMESSA FROM KORVA_VEN.SAFETRACE WHERE SEQUENCIAL_ROMANEIO = 700")).toString();
    const QString semDeclaracao = kPedido8001.mid(kPedido8001.indexOf(QLatin1String("<pedido>")));
    EXPECT_EQ(romaneio, QStringLiteral("<?xml version=\"1.0\"?><pedidos>") + semDeclaracao + QStringLiteral("</pedidos>"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.SAFETRACE")).toString(), QStringLiteral("E"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ENVIADO_MANUAL FROM KORVA_VEN.SAFETRACE")).toInt(), 0);
    EXPECT_FALSE(valor(QStringLiteral("SELECT DATA_ENVIO FROM KORVA_VEN.SAFETRACE")).isNull());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 0);
}

// Two orders: two order rows and one shipping-list row holding the second order's document; a second run
// updates the rows instead of adding others. An order whose client's parent takes part but who does not
// is stored and not sent.
TEST_F(SafeTraceTest, TwoOrdersOnOneShippingList)
{
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, CGC_MATRIZ, ATIVO_SAFE_TRACE) "
                        "VALUES (11, 'MERCADO A FILIAL', '12.345.678/0002-71', '12.345.678/0001-90', 0)"));
    exec(QStringLiteral("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ATIVO_SAFE_TRACE) VALUES (12, 'OUTRO', '98.765.432/0001-10', 0)"));
    pedido(8002, 10);
    pedido(8003, 11);
    pedido(8004, 12);
    ASSERT_EQ(envia(), QString());
    ASSERT_EQ(envia(), QString());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE")).toInt(), 1);
    const db::ResultSet pedidos = conn().query(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.SAFETRACE_PEDIDO ORDER BY SEQUENCIAL_PEDIDO"));
    ASSERT_EQ(pedidos.rowCount(), 3);
    EXPECT_EQ(pedidos.value(2, 0).toInt(), 8003);
    EXPECT_TRUE(valor(QStringLiteral("SELECT XML_REMESSA FROM KORVA_VEN.SAFETRACE")).toString().contains(QLatin1String("<numeroPedido>8003</numeroPedido>")));
    // Sent: 8001 and 8002, twice each.
    EXPECT_EQ(servico.documentos().size(), 4);
    // An order without boxes has no `caixas`.
    EXPECT_EQ(valor(QStringLiteral("SELECT XML_REMESSA FROM KORVA_VEN.SAFETRACE_PEDIDO WHERE SEQUENCIAL_PEDIDO = 8002")).toString(),
              QStringLiteral("<?xml version=\"1.0\"?><pedido><tipoProteina/><numeroPedido>8002</numeroPedido>"
                             "<emailRetorno>qualidade@frigorifico.exemplo</emailRetorno><sifFrigorifico>1234</sifFrigorifico>"
                             "<siglaWebService>SAFETRACE</siglaWebService></pedido>"));
}

// A refusal: the shipping list pending, the notification queued with the template's text (its placeholder
// in lower case), the reply and the shipping list's key, and the failure raised with the order.
TEST_F(SafeTraceTest, ARefusalQueuesItsNotification)
{
    servico.responde(QStringLiteral("Falha: caixa 900002 sem lote"));
    EXPECT_EQ(envia(), QStringLiteral("Falha no envio do XML. Erro: Falha: caixa 900002 sem lote Pedido: 8001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.SAFETRACE")).toString(), QStringLiteral("P"));
    const db::ResultSet n = conn().query(QStringLiteral("SELECT ID_PROCESSO_NOTIFICACAO, TIPO, REMETENTE, DESTINATARIO, ASSUNTO, MENSAGEM, ENVIADO, "
                                                        "TABELA, CHAVE, CODIGO_EMPRESA FROM KORVA.NOTIFICACAO"));
    ASSERT_EQ(n.rowCount(), 1);
    EXPECT_EQ(n.value(0, 0).toInt(), 3);
    EXPECT_EQ(n.value(0, 1).toString(), QStringLiteral("E"));
    EXPECT_EQ(n.value(0, 2).toString(), QStringLiteral("erp@frigorifico.exemplo"));
    EXPECT_EQ(n.value(0, 3).toString(), QStringLiteral("qualidade@frigorifico.exemplo"));
    EXPECT_EQ(n.value(0, 4).toString(), QStringLiteral("Safe Trace: falha"));
    EXPECT_EQ(n.value(0, 5).toString(), QStringLiteral("Romaneio 700 não foi aceito: Falha: caixa 900002 sem lote"));
    EXPECT_EQ(n.value(0, 6).toInt(), 0);
    EXPECT_EQ(n.value(0, 7).toString(), QStringLiteral("KORVA_VEN.SAFETRACE"));
    EXPECT_EQ(n.value(0, 8).toString(), valor(QStringLiteral("SELECT ID_SAFETRACE FROM KORVA_VEN.SAFETRACE")).toString());
    EXPECT_EQ(n.value(0, 9).toInt(), 61);

    // Without a template: the default subject and message.
    exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET ID_AUTO_TEXTO_SAFE_TRACE = NULL"));
    servico.responde(QStringLiteral("FALHA"));
    EXPECT_EQ(envia(), QStringLiteral("Falha no envio do XML. Erro: FALHA Pedido: 8001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT MENSAGEM FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO DESC")).toString(),
              QStringLiteral("Falha ao enviar o XML de Integração Safe Trace para o romanenio 700.FALHA"));
    EXPECT_EQ(valor(QStringLiteral("SELECT ASSUNTO FROM KORVA.NOTIFICACAO ORDER BY ID_NOTIFICACAO DESC")).toString(),
              QStringLiteral("Falha envio/estrutura Integração Safe Trace"));
}

// A service at a plain http address of another machine is not called (the password would travel in the
// clear): a communication failure, with its notification; the password
// is in no message.
TEST_F(SafeTraceTest, AServiceNotReachedSafelyIsAFailureToo)
{
    exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET URL_SAFE_TRACE = 'http://192.0.2.1/LeitorCarnesWS'"));
    const QString erro = envia();
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Falha no envio do XML. Erro: Falha na comunicação com o WebService Safe Trace "))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(QLatin1String(SafeTraceStandin::Senha)));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 1);
    EXPECT_TRUE(servico.documentos().isEmpty());
}

// The export off does nothing; each missing parameter is refused before anything is built.
TEST_F(SafeTraceTest, ParametersAreCheckedFirst)
{
    const struct
    {
        const char *ajuste;
        QString erro;
    } casos[] = {
        {"INTEGRA_SAFE_TRACE = 0", QString()},
        {"URL_SAFE_TRACE = NULL", QStringLiteral("URL do webservice não está parametrizado!")},
        {"USUARIO_SAFE_TRACE = '  '", QStringLiteral("O Usuário do webservice não está parametrizado!")},
        {"SENHA_SAFE_TRACE = NULL", QStringLiteral("A Senha do webservice não está parametrizado!")},
        {"DESTINATARIO_SAFE_TRACE = NULL",
         QStringLiteral("O email do destinatário de Notificação em caso de falha de envio/estrutura não está parametrizado!")},
    };
    for (const auto &c : casos) {
        exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1, URL_SAFE_TRACE = 'http://127.0.0.1:1/x', USUARIO_SAFE_TRACE = 'u', "
                            "SENHA_SAFE_TRACE = 's', DESTINATARIO_SAFE_TRACE = 'd@x'"));
        exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET %1").arg(QLatin1String(c.ajuste)));
        EXPECT_EQ(envia(), c.erro) << c.ajuste;
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.SAFETRACE")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 0);
    EXPECT_TRUE(servico.http().requests().isEmpty());
}

} // namespace

namespace {

// A notification that cannot be queued is told to the clerk, and the send's own failure still reaches the
// caller.
TEST_F(SafeTraceTest, ANotificationThatCannotBeQueuedIsToldAndTheFailureStillRaised)
{
    if (conn().backend() == db::Backend::SQLite)
        exec(QStringLiteral("DELETE FROM KORVA.KORVA_SEQUENCES WHERE NAME = 'KORVA.SQ_NOTIFICACAO'"));
    else
        exec(QStringLiteral("DROP SEQUENCE KORVA.SQ_NOTIFICACAO"));
    servico.responde(QStringLiteral("falha de estrutura"));
    TIntegracaoSafeTrace st(conn(), std::make_shared<integrations::TransporteSoapSafeTrace>(10000, QString::fromLatin1(SafeTraceStandin::Namespace)));
    QStringList avisos;
    st.setAvisoErro([&avisos](const QString &t) { avisos << t; });
    QString erro;
    try {
        st.EnviarRomaneioSafeTrace(QString(), true, 700, 61);
    } catch (...) {
        erro = core::exceptionMessage(std::current_exception());
    }
    EXPECT_EQ(erro, QStringLiteral("Falha no envio do XML. Erro: falha de estrutura Pedido: 8001"));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos.at(0).startsWith(QStringLiteral("Erro ao gerar Notificação. Erro: "))) << avisos.at(0).toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT SITUACAO FROM KORVA_VEN.SAFETRACE")).toString(), QStringLiteral("P"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTIFICACAO")).toInt(), 0);
}

} // namespace
