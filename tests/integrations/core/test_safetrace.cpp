// The meat-traceability export of a shipping list against the traceability stand-in: the document of each
// order as the service receives it, what is stored per shipping list and per order, and a refusal marking
// the shipping list pending with its notification queued.

#include "integrations/core/SafeTrace.h"
#include "platform/core/Errors.h"
#include "platform/db/ResultSet.h"
#include "standins/safetrace/SafeTraceStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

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
        // Batch 55 was received (reception item 5, inspection service 1234); its own slaughter date comes
        // before the reception item's.
        exec(QStringLiteral("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_SIF, DATA_ABATE, "
                            "ID_ITEM_RECEPCAO_PRODUTO) VALUES (55, 1, 11, 1234, :D, 5)"),
             db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 2), QTime(6, 0)), db::ParamType::DateTime));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, DATA_ABATE, CODIGO_SIF) "
                            "VALUES (5, 1, :D, 1234)"),
             db::Params{}.set(QStringLiteral("D"), QDateTime(QDate(2026, 3, 1), QTime(0, 0)), db::ParamType::DateTime));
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

// The service reads an order as its contract lists it: each change below of the golden document is refused.
TEST(SafeTraceLeitura, AnOrderOutsideTheContractIsNotRead)
{
    ASSERT_TRUE(standins::SafeTraceStandin::le(kPedido8001));
    const struct
    {
        const char *nome;
        QString de, para;
    } casos[] = {
        {"a box field renamed", QStringLiteral("<idCaixa>900001</idCaixa>"), QStringLiteral("<idDaCaixa>900001</idDaCaixa>")},
        {"two box fields swapped", QStringLiteral("<numeroNota>4521</numeroNota><palete>77</palete>"), QStringLiteral("<palete>77</palete><numeroNota>4521</numeroNota>")},
        {"a box field left out", QStringLiteral("<palete>77</palete>"), QString()},
        {"the file code as text", QStringLiteral("<codigoArquivo>2</codigoArquivo><numeroPedido>8001</numeroPedido><codigoProduto>789"),
         QStringLiteral("<codigoArquivo>dois</codigoArquivo><numeroPedido>8001</numeroPedido><codigoProduto>789")},
        {"the file code empty", QStringLiteral("<codigoArquivo>2</codigoArquivo><numeroPedido>8001</numeroPedido><codigoProduto>789"),
         QStringLiteral("<codigoArquivo/><numeroPedido>8001</numeroPedido><codigoProduto>789")},
        {"the product code as text", QStringLiteral("<codigoProduto>7890000000017</codigoProduto>"), QStringLiteral("<codigoProduto>EAN</codigoProduto>")},
        {"the deboning batch without inter", QStringLiteral("<loteDesossa><inter>2026-03-02 UTC</inter></loteDesossa>"),
         QStringLiteral("<loteDesossa>2026-03-02 UTC</loteDesossa>")},
        {"a box outside its list", QStringLiteral("<caixas><caixa>"), QStringLiteral("<caixas><volume>")},
        {"the order without number", QStringLiteral("<numeroPedido>8001</numeroPedido><emailRetorno>"), QStringLiteral("<numeroPedido/><emailRetorno>")},
        {"another root", QStringLiteral("<pedido>"), QStringLiteral("<pedidos><pedido>")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(kPedido8001.contains(c.de));
        QString xml = kPedido8001;
        xml.replace(xml.indexOf(c.de), c.de.size(), c.para);
        EXPECT_FALSE(standins::SafeTraceStandin::le(xml));
    }
}

// The order's document is the golden one, sent with the configured (trimmed) user and password; the
// shipping list holds the last order's document and is marked sent.
TEST_F(SafeTraceTest, TheOrdersDocumentIsStoredAndSent)
{
    ASSERT_EQ(envia(), QString());
    ASSERT_EQ(servico.documentos().size(), 1);
    EXPECT_EQ(servico.documentos().at(0), kPedido8001);
    // The service read its two boxes, field by field.
    ASSERT_EQ(servico.lidos().size(), 1);
    const standins::DocumentoSafeTrace lido = servico.lidos().at(0);
    EXPECT_EQ(lido.numeroPedido, QStringLiteral("8001"));
    EXPECT_TRUE(lido.entradas.isEmpty());
    ASSERT_EQ(lido.caixas.size(), 2);
    EXPECT_EQ(lido.caixas.at(0).value(QStringLiteral("idCaixa")), QStringLiteral("900001"));
    EXPECT_EQ(lido.caixas.at(0).value(QStringLiteral("loteDesossa")), QStringLiteral("2026-03-02 UTC"));
    EXPECT_EQ(lido.caixas.at(1).value(QStringLiteral("codigoProduto")), QString());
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

namespace {

QDateTime quando(int mes, int dia, int hora, int minuto)
{
    return QDateTime(QDate(2026, mes, dia), QTime(hora, minuto));
}

// The origin of order 8001's batch 55 (production table 1, "TRASEIRO"): its weighing 201 deboned quarter
// batch 60, half 1 of carcass 17 (male, 4 teeth, 131,25 kg) of slaughter batch 12 of the plant itself,
// bought on purchase order 601 from the farm "FAZENDA BOA VISTA" (no CNPJ: its owner José's name and CPF).
// Its weighing 202 deboned batch 61, an output of production table 2 ("DIANTEIRO"), whose weighing 203
// deboned half 2 of carcass 18 (female, 2 teeth, 118,75 kg) of the same slaughter batch: the second level,
// with the purchase order's owner Maria. The order's receptions: producer invoices 3301 and 3302, transit
// documents 880011 and 880009, cattle and buffalo.
class SafeTraceCarcacasTest : public SafeTraceTest
{
protected:
    void SetUp() override
    {
        SafeTraceTest::SetUp();
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = '11.222.333/0001-81', UF = 'MT', CIDADE = 'VARZEA GRANDE' WHERE CODIGO_EMPRESA = 61"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.FAMILIA_PRODUCAO (ID_FAMILIA_PRODUCAO, DESCRICAO) VALUES (3, 'TRASEIRO')"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.FAMILIA_PRODUCAO (ID_FAMILIA_PRODUCAO, DESCRICAO) VALUES (4, 'DIANTEIRO')"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA_PRODUCAO) VALUES (1, 61, 3)"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, ID_FAMILIA_PRODUCAO) VALUES (2, 61, 4)"));
        for (const auto &[op, tabela] : {std::pair{101, 1}, std::pair{102, 1}, std::pair{103, 2}})
            exec(QStringLiteral("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO) VALUES (:O, :T, 11)"),
                 db::Params{}.set(QStringLiteral("O"), op).set(QStringLiteral("T"), tabela));
        pesagem(201, 101, 60, quando(3, 4, 8, 15));
        pesagem(202, 102, 61, quando(3, 4, 10, 0));
        pesagem(203, 103, 62, quando(3, 3, 16, 45));
        lote(60, 9, 301);
        lote(61, 2, QVariant());
        lote(62, 9, 302);
        exec(QStringLiteral("INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA) VALUES (301, 401, 1)"));
        exec(QStringLiteral("INSERT INTO KORVA_PCP.QUARTEIO (ID_QUARTEIO, ID_REGISTRO_ABATE, BANDA) VALUES (302, 402, 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.ACABAMENTO_CARCACA (ID_ACABAMENTO_CARCACA, DESCRICAO) VALUES (2, 'MEDIANA')"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, SEQUENCIAL_ABATE, SEXO, QTDE_DENTES, "
                            "ID_ACABAMENTO_CARCACA, PESO1, PESO2) VALUES (401, 61, 501, 17, 'M', 4, 2, 131.25, 129.5)"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, CODIGO_EMPRESA, ID_LOTE_ABATE, SEQUENCIAL_ABATE, SEXO, QTDE_DENTES, "
                            "ID_ACABAMENTO_CARCACA, PESO1, PESO2) VALUES (402, 61, 501, 18, 'F', 2, 2, 120, 118.75)"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.LOTE_ABATE (ID_LOTE_ABATE, DATA_ABATE, SEQUENCIA, ID_ORDEM_COMPRA_GADO) VALUES (501, :D, 12, 601)"),
             db::Params{}.set(QStringLiteral("D"), quando(3, 2, 6, 0), db::ParamType::DateTime));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_ENTIDADE, ID_PROPRIEDADE_RURAL) VALUES (601, 702, 801)"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, NIRF, NUMERO_CAR) "
                            "VALUES (801, 'FAZENDA BOA VISTA', 701, '78000-000', '1234567-8', 'MT-5100250-ABCD')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (701, 'JOSE DA SILVA', '123.456.789-09')"));
        exec(QStringLiteral("INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (702, 'MARIA SOUZA', '987.654.321-00')"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('78000-000', 90)"));
        exec(QStringLiteral("INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, LATITUDE, LONGITUDE) VALUES (90, 'CUIABA', 'MT', '-15.601', '-56.097')"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO) VALUES (1, 'BOVINO')"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.GRUPO_ESPECIE (ID_GRUPO_ESPECIE, DESCRICAO) VALUES (2, 'BUBALINO')"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, NUMERO_NOTA_PRODUTOR, NUMERO_GTA, "
                            "ID_GRUPO_ESPECIE) VALUES (1, 601, 3301, 880011, 2)"));
        exec(QStringLiteral("INSERT INTO KORVA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, NUMERO_NOTA_PRODUTOR, NUMERO_GTA, "
                            "ID_GRUPO_ESPECIE) VALUES (2, 601, 3302, 880009, 1)"));
    }

    void pesagem(int id, int ordem, int lote, const QDateTime &data)
    {
        exec(QStringLiteral("INSERT INTO KORVA_PEC.PESAGEM_DESOSSA (ID_PESAGEM_DESOSSA, ID_ORDEM_PRODUCAO, ID_LOTE_ENTRADA, DATA_MOVIMENTACAO) "
                            "VALUES (:I, :O, :L, :D)"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("O"), ordem).set(QStringLiteral("L"), lote).set(QStringLiteral("D"), data,
                                                                                                                           db::ParamType::DateTime));
    }

    void lote(int id, int tabela, const QVariant &quarteio)
    {
        exec(QStringLiteral("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_SIF, ID_QUARTEIO) "
                            "VALUES (:I, :T, 11, 1234, :Q)"),
             db::Params{}.set(QStringLiteral("I"), id).set(QStringLiteral("T"), tabela).set(QStringLiteral("Q"), quarteio, db::ParamType::Integer));
    }
};

// Written by hand: the two carcass entries before the boxes, in the order of their production tables; the
// species group the highest received ("BUBALINO"); the boxes as in the order's document without carcasses.
const QString kEntradas8001 = QStringLiteral(
    "<entradas>"
    "<entrada><codigoArquivo>1</codigoArquivo><numeroPedido>1</numeroPedido><dataAbate>2026-03-02 06:00:00 UTC</dataAbate><loteAbate>12</loteAbate>"
    "<sequencialAbateLote>17</sequencialAbateLote><sexo>M</sexo><idBanda>1</idBanda><qtdeDentes>4</qtdeDentes><acabamento>MEDIANA</acabamento>"
    "<pesoCarcacaQuente>131.250</pesoCarcacaQuente><dataDesossa>2026-03-04 08:15:00 UTC</dataDesossa><loteDesossa>201</loteDesossa>"
    "<nomeQuarto>TRASEIRO</nomeQuarto><sifFrigorifico>1234</sifFrigorifico><razaosocialFrigorifico>FRIGORIFICO EXEMPLO</razaosocialFrigorifico>"
    "<cnpjFrigorifico>11222333000181</cnpjFrigorifico><ufFrigorifico>MT</ufFrigorifico><municipioFrigorifico>VARZEA GRANDE</municipioFrigorifico>"
    "<nomePropriedade>FAZENDA BOA VISTA</nomePropriedade><razaoSocialPropriedade>JOSE DA SILVA</razaoSocialPropriedade>"
    "<cnpjPropriedade>12345678909</cnpjPropriedade><ufPropriedade>MT</ufPropriedade><nirfPropriedade>1234567-8</nirfPropriedade>"
    "<municipioPropriedade>CUIABA</municipioPropriedade><latitudePropriedade>-15.601</latitudePropriedade>"
    "<longitudePropriedade>-56.097</longitudePropriedade><CAR>MT-5100250-ABCD</CAR><codPropriedade>801</codPropriedade>"
    "<nfPropriedade>3302</nfPropriedade><GTA>880011</GTA><sifDesossa>1234</sifDesossa></entrada>"
    "<entrada><codigoArquivo>1</codigoArquivo><numeroPedido>2</numeroPedido><dataAbate>2026-03-02 06:00:00 UTC</dataAbate><loteAbate>12</loteAbate>"
    "<sequencialAbateLote>18</sequencialAbateLote><sexo>F</sexo><idBanda>2</idBanda><qtdeDentes>2</qtdeDentes><acabamento>MEDIANA</acabamento>"
    "<pesoCarcacaQuente>118.750</pesoCarcacaQuente><dataDesossa>2026-03-03 16:45:00 UTC</dataDesossa><loteDesossa>203</loteDesossa>"
    "<nomeQuarto>DIANTEIRO</nomeQuarto><sifFrigorifico>1234</sifFrigorifico><razaosocialFrigorifico>FRIGORIFICO EXEMPLO</razaosocialFrigorifico>"
    "<cnpjFrigorifico>11222333000181</cnpjFrigorifico><ufFrigorifico>MT</ufFrigorifico><municipioFrigorifico>VARZEA GRANDE</municipioFrigorifico>"
    "<nomePropriedade>FAZENDA BOA VISTA</nomePropriedade><razaoSocialPropriedade>MARIA SOUZA</razaoSocialPropriedade>"
    "<cnpjPropriedade>98765432100</cnpjPropriedade><ufPropriedade>MT</ufPropriedade><nirfPropriedade>1234567-8</nirfPropriedade>"
    "<municipioPropriedade>CUIABA</municipioPropriedade><latitudePropriedade>-15.601</latitudePropriedade>"
    "<longitudePropriedade>-56.097</longitudePropriedade><CAR>MT-5100250-ABCD</CAR><codPropriedade>801</codPropriedade>"
    "<nfPropriedade>3302</nfPropriedade><GTA>880011</GTA><sifDesossa>1234</sifDesossa></entrada>"
    "</entradas>");

QString comEntradas(QString documento, const QString &tipoProteina, const QString &entradas)
{
    documento.replace(QStringLiteral("<tipoProteina/>"), QStringLiteral("<tipoProteina>%1</tipoProteina>").arg(tipoProteina));
    documento.replace(QStringLiteral("<caixas>"), entradas + QStringLiteral("<caixas>"));
    return documento;
}

TEST_F(SafeTraceCarcacasTest, TheCarcassesOfBothLevelsGoBeforeTheBoxes)
{
    ASSERT_EQ(envia(), QString());
    ASSERT_EQ(servico.documentos().size(), 1);
    EXPECT_EQ(servico.documentos().at(0), comEntradas(kPedido8001, QStringLiteral("BUBALINO"), kEntradas8001));
    // The service read both carcasses and the boxes; a carcass whose teeth are not a number is not read.
    ASSERT_EQ(servico.lidos().size(), 1);
    ASSERT_EQ(servico.lidos().at(0).entradas.size(), 2);
    EXPECT_EQ(servico.lidos().at(0).entradas.at(0).value(QStringLiteral("loteAbate")), QStringLiteral("12"));
    EXPECT_EQ(servico.lidos().at(0).caixas.size(), 2);
    QString dentes = servico.documentos().at(0);
    dentes.replace(QRegularExpression(QStringLiteral("<qtdeDentes>\\d+</qtdeDentes>")), QStringLiteral("<qtdeDentes>quatro</qtdeDentes>"));
    ASSERT_NE(dentes, servico.documentos().at(0));
    EXPECT_FALSE(standins::SafeTraceStandin::le(dentes));
}

// A farm with its own CNPJ is named by its description and sent with its CNPJ's digits; a farm whose postal
// code has no town keeps its carcass at the first level (town optional) and loses it at the second (town
// required).
TEST_F(SafeTraceCarcacasTest, FarmWithCnpjAndFarmWithoutTown)
{
    exec(QStringLiteral("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = '44.555.666/0001-07', CEP = '79999-999'"));
    ASSERT_EQ(envia(), QString());
    ASSERT_EQ(servico.documentos().size(), 1);
    const QString doc = servico.documentos().at(0);
    EXPECT_EQ(doc.count(QLatin1String("<entrada>")), 1);
    EXPECT_TRUE(doc.contains(QLatin1String("<nomePropriedade>FAZENDA BOA VISTA</nomePropriedade><razaoSocialPropriedade>FAZENDA BOA VISTA"
                                           "</razaoSocialPropriedade><cnpjPropriedade>44555666000107</cnpjPropriedade><ufPropriedade/>"
                                           "<nirfPropriedade>1234567-8</nirfPropriedade><municipioPropriedade/><latitudePropriedade/>"
                                           "<longitudePropriedade/>")))
        << doc.toStdString();
    EXPECT_TRUE(doc.contains(QLatin1String("<numeroPedido>1</numeroPedido><dataAbate>")));
}

// The plant's and the farm's CNPJs: one with letters goes with them (upper case, without its mask; "12ABC34501DE"
// gives check digits 3 and 5, "9XK2MPQR0001" 0 and 2, each character worth its code minus 48), one of digits as
// the number it has always been, its leading zero dropped.
TEST_F(SafeTraceCarcacasTest, CnpjsWithLettersGoWithThem)
{
    const struct
    {
        const char *planta, *fazenda, *cnpjPlanta, *cnpjFazenda;
    } casos[] = {
        {"12.ABC.345/01DE-35", "9x.k2m.pqr/0001-02", "12ABC34501DE35", "9XK2MPQR000102"},
        {"11.222.333/0001-81", "04.555.666/0001-07", "11222333000181", "4555666000107"},
    };
    for (const auto &k : casos) {
        exec(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET CGC = :C WHERE CODIGO_EMPRESA = 61"), db::Params{}.set(QStringLiteral("C"), QString::fromLatin1(k.planta)));
        exec(QStringLiteral("UPDATE KORVA_PEC.PROPRIEDADE_RURAL SET CNPJ_PROPRIEDADE = :C"), db::Params{}.set(QStringLiteral("C"), QString::fromLatin1(k.fazenda)));
        exec(QStringLiteral("DELETE FROM KORVA_VEN.SAFETRACE_PEDIDO"));
        exec(QStringLiteral("DELETE FROM KORVA_VEN.SAFETRACE"));
        ASSERT_EQ(envia(), QString()) << k.planta;
        ASSERT_FALSE(servico.documentos().isEmpty());
        const QString doc = servico.documentos().last();
        EXPECT_EQ(doc.count(QStringLiteral("<cnpjFrigorifico>%1</cnpjFrigorifico>").arg(QLatin1String(k.cnpjPlanta))), 2) << doc.toStdString();
        EXPECT_EQ(doc.count(QStringLiteral("<cnpjPropriedade>%1</cnpjPropriedade>").arg(QLatin1String(k.cnpjFazenda))), 2) << doc.toStdString();
    }
}

// A box's slaughter date and inspection number: with slaughter records, those of its batch; without any,
// those of the production order for a batch made here and of the reception item for a received one, the
// batch's own slaughter date first.
TEST_F(SafeTraceTest, TheBatchOriginWithAndWithoutSlaughterRecords)
{
    exec(QStringLiteral("INSERT INTO KORVA_PCP.ORDEM_PRODUCAO (ID_ORDEM_PRODUCAO, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, DATA_ABATE, CODIGO_SIF) "
                        "VALUES (110, 1, 12, :D, 4321)"),
         db::Params{}.set(QStringLiteral("D"), quando(2, 27, 5, 30), db::ParamType::DateTime));
    exec(QStringLiteral("INSERT INTO KORVA_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO, CODIGO_SIF, ID_ORDEM_PRODUCAO) "
                        "VALUES (56, 1, 12, 5555, 110)"));
    exec(QStringLiteral("UPDATE KORVA_VEN.ITEM_PEDIDO_LOTE SET ID_LOTE = 56 WHERE ID_ITEM_PEDIDO_LOTE = 2"));
    const auto lotes = [this] {
        [&] { ASSERT_EQ(envia(), QString()); }();
        QStringList r;
        const QString doc = servico.documentos().constLast();
        qsizetype i = 0;
        while ((i = doc.indexOf(QLatin1String("<loteDesossa>"), i)) >= 0) {
            const qsizetype fim = doc.indexOf(QLatin1String("<numeroNota>"), i);
            r << doc.mid(i, fim - i);
            i = fim;
        }
        return r;
    };
    EXPECT_EQ(lotes(), (QStringList{QStringLiteral("<loteDesossa><inter>2026-03-02 UTC</inter></loteDesossa><sifFrigorifico>1234</sifFrigorifico>"),
                                    QStringLiteral("<loteDesossa><inter>2026-02-27 UTC</inter></loteDesossa><sifFrigorifico>4321</sifFrigorifico>")}));
    // The received batch without a date of its own: the reception item's.
    exec(QStringLiteral("UPDATE KORVA_PCP.LOTE_ENTRADA SET DATA_ABATE = NULL WHERE ID_LOTE_ENTRADA = 55"));
    EXPECT_EQ(lotes().value(0), QStringLiteral("<loteDesossa><inter>2026-03-01 UTC</inter></loteDesossa><sifFrigorifico>1234</sifFrigorifico>"));
    // One slaughter record anywhere in the database: each batch's own data (neither has a slaughter date of its own now).
    exec(QStringLiteral("INSERT INTO KORVA_PEC.REGISTRO_ABATE (ID_REGISTRO_ABATE, ID_LOTE_ABATE) VALUES (1, 1)"));
    EXPECT_EQ(lotes(), (QStringList{QStringLiteral("<loteDesossa><inter/></loteDesossa><sifFrigorifico>1234</sifFrigorifico>"),
                                    QStringLiteral("<loteDesossa><inter/></loteDesossa><sifFrigorifico>5555</sifFrigorifico>")}));
}

} // namespace
