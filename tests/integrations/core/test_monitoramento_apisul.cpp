// The cargo risk-management exchange of a shipping list (layout "A") against the service's loopback
// stand-in, on both backends: the request as it goes out, the SMP kept on the list, the query that frees
// it, the cancellation, the service's refusals and faults, and the log rows.

#include "platform/db/ResultSet.h"
#include "tests/integrations/core/ApisulFixture.h"
#include "tests/standins/kit/KitClient.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <vector>

using namespace korva;
using standins::ApisulStandin;

namespace {

class MonitoramentoApisul : public test::ApisulTest
{
protected:
    // identificador | situacao | json_envio | mensagem_retorno of each log row of the resource "SMP".
    QStringList logsApisul()
    {
        const db::ResultSet r = conn().query(QStringLiteral(
            "SELECT IDENTIFICADOR, SITUACAO, JSON_ENVIO, MENSAGEM_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG WHERE ID_INTEGRACAO_RECURSO = 901 "
            "ORDER BY ID_INTEGRACAO_LOG"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1|%2|%3|%4").arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString());
        return l;
    }
    QStringList linhas(const integrations::MonitoramentoViagens &m)
    {
        QStringList l;
        for (const auto &linha : m.linhas())
            l << linha.texto;
        return l;
    }
};

// Written by hand from the data contracts: the members in the service's order (ordinal, upper case
// first), only the assigned ones, each in the namespace of its type; the company's street whole, the
// client's cut to 50 characters with its number; names without "Ç", "Ã", "Õ"; postal codes in digits.
const QString SmpEsperada = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"http://tempuri.org/\" "
    "xmlns:ns2=\"http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo\"><soap:Body>"
    "<ns1:InsereSMP><ns1:token>482913</ns1:token><ns1:smp>"
    "<ns2:CNPJEmbarcador>01234567000199</ns2:CNPJEmbarcador>"
    "<ns2:CNPJTransportadora>11222333000181</ns2:CNPJTransportadora>"
    "<ns2:DataInicioViagem>2026-12-17T06:45:30-04:00</ns2:DataInicioViagem>"
    "<ns2:IdTipoOperacao>12</ns2:IdTipoOperacao>"
    "<ns2:Motoristas><ns2:MotoristaModeloIntegracao><ns2:IdTipoDocumento>1</ns2:IdTipoDocumento>"
    "<ns2:IdTipoMotorista>1</ns2:IdTipoMotorista><ns2:Nome>JOAO DA SILVA</ns2:Nome>"
    "<ns2:NumeroDocumento>12345678909</ns2:NumeroDocumento></ns2:MotoristaModeloIntegracao></ns2:Motoristas>"
    "<ns2:Observacao>CARGA REFRIGERADA</ns2:Observacao>"
    "<ns2:Pontos>"
    "<ns2:SMPPontoModeloIntegracao><ns2:Apelido>FRIGORIFICO BOA CARNE S.A.</ns2:Apelido><ns2:CEP>79000000</ns2:CEP>"
    "<ns2:Cidade>CAMPO GRANDE</ns2:Cidade>"
    "<ns2:Endereco>RODOVIA BR 163 SAIDA PARA SAO PAULO DISTRITO INDUSTRIAL NORTE,KM 5</ns2:Endereco>"
    "<ns2:Estado>MS</ns2:Estado><ns2:IdTipoPontoSMP>1</ns2:IdTipoPontoSMP>"
    "<ns2:Identificador>1 - FRIGORIFICO BOA CARNE S.A.</ns2:Identificador><ns2:Pais>BR</ns2:Pais>"
    "<ns2:TempoPermanencia>1</ns2:TempoPermanencia></ns2:SMPPontoModeloIntegracao>"
    "<ns2:SMPPontoModeloIntegracao><ns2:Apelido>ACOUGUE SAO JOAO</ns2:Apelido><ns2:CEP>79002100</ns2:CEP>"
    "<ns2:Cargas><ns2:SMPPontoCargaModeloIntegracao><ns2:Projeto>DEMAIS PERCURSOS</ns2:Projeto>"
    "<ns2:TipoCarga>DIVERSOS</ns2:TipoCarga><ns2:ValorCarga>1500.25</ns2:ValorCarga></ns2:SMPPontoCargaModeloIntegracao></ns2:Cargas>"
    "<ns2:Cidade>CAMPO GRANDE</ns2:Cidade><ns2:Endereco>RUA DAS PALMEIRAS DO JARDIM BOTANICO DE CAMPO ,120</ns2:Endereco>"
    "<ns2:Estado>MS</ns2:Estado><ns2:IdTipoPontoSMP>2</ns2:IdTipoPontoSMP>"
    "<ns2:Identificador>301 - ACOUGUE SAO JOAO</ns2:Identificador><ns2:Pais>BR</ns2:Pais>"
    "<ns2:TempoPermanencia>1</ns2:TempoPermanencia></ns2:SMPPontoModeloIntegracao>"
    "<ns2:SMPPontoModeloIntegracao><ns2:Apelido>MERCADO BOM PRECO</ns2:Apelido><ns2:CEP>79005000</ns2:CEP>"
    "<ns2:Cargas><ns2:SMPPontoCargaModeloIntegracao><ns2:Projeto>DEMAIS PERCURSOS</ns2:Projeto>"
    "<ns2:TipoCarga>DIVERSOS</ns2:TipoCarga><ns2:ValorCarga>999.5</ns2:ValorCarga></ns2:SMPPontoCargaModeloIntegracao></ns2:Cargas>"
    "<ns2:Cidade>CAMPO GRANDE</ns2:Cidade><ns2:Endereco>AVENIDA AFONSO PENA,3000</ns2:Endereco>"
    "<ns2:Estado>MS</ns2:Estado><ns2:IdTipoPontoSMP>2</ns2:IdTipoPontoSMP>"
    "<ns2:Identificador>302 - MERCADO BOM PRECO</ns2:Identificador><ns2:Pais>BR</ns2:Pais>"
    "<ns2:TempoPermanencia>1</ns2:TempoPermanencia></ns2:SMPPontoModeloIntegracao>"
    "</ns2:Pontos>"
    "<ns2:Veiculos><ns2:VeiculoModeloIntegracao><ns2:Autonomo>true</ns2:Autonomo>"
    "<ns2:EmitenteCNPJ>11222333000181</ns2:EmitenteCNPJ><ns2:IdPerfil>1</ns2:IdPerfil>"
    "<ns2:IdTipoClassificacao>1</ns2:IdTipoClassificacao><ns2:IdTipoFaturamento>2</ns2:IdTipoFaturamento>"
    "<ns2:Placa>ABC1D23</ns2:Placa><ns2:Rastreadores><ns2:RastreadorModeloIntegracao>"
    "<ns2:EmitenteCNPJ>11222333000181</ns2:EmitenteCNPJ><ns2:IdFabricante>41</ns2:IdFabricante>"
    "<ns2:IdTipoComunicacao>2</ns2:IdTipoComunicacao><ns2:Numero>RST-778</ns2:Numero>"
    "</ns2:RastreadorModeloIntegracao></ns2:Rastreadores><ns2:TipoVeiculo>TRUCK</ns2:TipoVeiculo>"
    "</ns2:VeiculoModeloIntegracao></ns2:Veiculos>"
    "</ns1:smp></ns1:InsereSMP></soap:Body></soap:Envelope>");

// The service reads a request by its own contract, not by the module's declarations: the window's real
// InsereSMP is taken as it is; the same request with one element renamed, out of order, in the wrong
// namespace, a list entry misnamed or the operation in the data contract's namespace is refused with a
// client fault naming it, and nothing of it is kept.
TEST_F(MonitoramentoApisul, OServicoLeOPedidoPeloSeuProprioContrato)
{
    auto m = janelaApisul();
    m->btn_EnviaClick();
    ASSERT_EQ(apisul.calls().size(), 1);
    const QByteArray real = apisul.calls().at(0).body;
    const QByteArray observacao = "<ns2:Observacao>CARGA REFRIGERADA</ns2:Observacao>";
    ASSERT_TRUE(real.contains(observacao) && real.contains("<ns2:Motoristas>")) << real.toStdString();
    const QString porta = QStringLiteral("http://tempuri.org/");
    const QString modelo = QStringLiteral("http://schemas.datacontract.org/2004/07/ApisulLog.Integracao.Modelo");
    struct Caso
    {
        const char *nome;
        std::function<QByteArray(QByteArray)> muda;
        QString recusa; // empty: accepted
    };
    const std::vector<Caso> casos = {
        {"as the window sends it", [](QByteArray b) { return b; }, QString()},
        {"an element renamed", [](QByteArray b) { return b.replace("ns2:IdTipoOperacao>", "ns2:IdTipoOperacaoSMP>"); },
            QStringLiteral("Elemento não previsto em InsereSMP/smp: IdTipoOperacaoSMP.")},
        {"an element out of order",
            [&](QByteArray b) { return b.replace(observacao, QByteArray()).replace("<ns2:Motoristas>", QByteArray(observacao + "<ns2:Motoristas>")); },
            QStringLiteral("Elemento fora de ordem em InsereSMP/smp: Motoristas.")},
        {"a field in the service's namespace",
            [](QByteArray b) { return b.replace("ns2:CNPJEmbarcador>", "ns1:CNPJEmbarcador>"); },
            QStringLiteral("Elemento InsereSMP/smp/CNPJEmbarcador no espaço de nomes \"%1\"; o serviço o espera em \"%2\".").arg(porta, modelo)},
        {"a list entry misnamed", [](QByteArray b) { return b.replace("ns2:MotoristaModeloIntegracao>", "ns2:Motorista>"); },
            QStringLiteral("Item 1 de InsereSMP/smp/Motoristas é {%1}Motorista; o serviço espera {%1}MotoristaModeloIntegracao.").arg(modelo)},
        {"the argument in its contract's namespace", [](QByteArray b) { return b.replace("ns1:smp>", "ns2:smp>"); },
            QStringLiteral("Elemento InsereSMP/smp no espaço de nomes \"%1\"; o serviço o espera em \"%2\".").arg(modelo, porta)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QByteArray corpo = c.muda(real);
        ASSERT_NE(corpo, c.recusa.isEmpty() ? QByteArray() : real);
        const qsizetype antes = apisul.calls().size();
        const test::KitReply r = test::kitPostSoap(apisul.url(), "\"http://tempuri.org/ISMP/InsereSMP\"", corpo);
        if (c.recusa.isEmpty()) {
            EXPECT_EQ(r.status, 200) << r.body.toStdString();
            EXPECT_TRUE(r.body.contains("TransacaoOk>true<")) << r.body.toStdString();
            EXPECT_EQ(apisul.calls().size(), antes + 1);
        } else {
            EXPECT_EQ(r.status, 500);
            EXPECT_TRUE(r.body.contains("s:Client")) << r.body.toStdString();
            EXPECT_TRUE(r.body.contains(c.recusa.toUtf8())) << r.body.toStdString();
            EXPECT_EQ(apisul.calls().size(), antes);
        }
    }
}

} // namespace

TEST_F(MonitoramentoApisul, EnvioRegistraSmpComOPedidoDoServicoEMascaraOToken)
{
    auto m = janelaApisul();
    EXPECT_EQ(m->caption(), QStringLiteral("Integração Monioramento de Viagem - ApisulLog"));
    m->btn_EnviaClick();
    EXPECT_EQ(m->mmRequest, SmpEsperada);
    ASSERT_EQ(apisul.calls().size(), 1);
    const standins::ApisulCall call = apisul.calls().at(0);
    EXPECT_EQ(call.operation, QStringLiteral("InsereSMP"));
    EXPECT_EQ(call.soapAction, QByteArrayLiteral("\"http://tempuri.org/ISMP/InsereSMP\""));
    EXPECT_EQ(call.token, Token);
    EXPECT_EQ(linhas(*m), (QStringList{QStringLiteral("Executando Autenticação"), QStringLiteral("Enviando Romaneio:10"),
                              QStringLiteral("Código: 1 - SMP 5001/2026 inserida."), QStringLiteral("SMP Inserido")}));
    EXPECT_EQ(m->linhas().at(2).cor, integrations::MonitoramentoViagens::corSucesso());
    EXPECT_FALSE(m->vErro);
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));
    // One row, the token masked, the whole progress as the reply.
    QString enviado = SmpEsperada;
    enviado.replace(QStringLiteral("<ns1:token>482913</ns1:token>"), QStringLiteral("<ns1:token>********</ns1:token>"));
    EXPECT_EQ(logsApisul(), (QStringList{QStringLiteral("InsereSMP INCLUSÃO|Integração Concluida|") + enviado + QLatin1Char('|') + m->textoLog()}));
    EXPECT_FALSE(logsApisul().join(QString()).contains(QStringLiteral("482913")));

    // A list that has its SMP is not sent again.
    auto outra = janelaApisul();
    outra->btn_EnviaClick();
    EXPECT_EQ(linhas(*outra), (QStringList{QStringLiteral("Executando Autenticação"), QStringLiteral("Romaneio já possui SMP")}));
    EXPECT_EQ(apisul.calls().size(), 1);
}

// The request of a list as it stands: without vehicle or driver those lists are left out; without a
// departure time it starts at midnight; a state without its offset gives the plant's local offset; a
// list whose orders all go abroad has the company's point only, of type 1 and without loads.
TEST_F(MonitoramentoApisul, PedidoSemVeiculoMotoristaOuEntregasEHorarios)
{
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_VEICULO = NULL, CODIGO_MOTORISTA = NULL"));
    exec(QStringLiteral("UPDATE KORVA_FIN.CLIENTE SET UF = 'EX'"));
    exec(QStringLiteral("UPDATE KORVA_FIN.LOCAL_ENTREGA SET UF = 'EX'"));
    saida(QDateTime(QDate(2026, 12, 18), QTime()));
    auto m = janelaApisul();
    soap::ContractPtr smp = m->montaSmpApisul();
    EXPECT_FALSE(smp->isSpecified(QStringLiteral("Veiculos")));
    EXPECT_FALSE(smp->isSpecified(QStringLiteral("Motoristas")));
    EXPECT_FALSE(smp->isSpecified(QStringLiteral("Rastreadores")));
    EXPECT_EQ(smp->dateTime(QStringLiteral("DataInicioViagem"))->toString(Qt::ISODate), QStringLiteral("2026-12-18T00:00:00-04:00"));
    const soap::Array &pontos = smp->array(QStringLiteral("Pontos"));
    ASSERT_EQ(pontos.size(), 1);
    EXPECT_EQ(pontos.at(0).toContract()->intValue(QStringLiteral("IdTipoPontoSMP")), 1);
    EXPECT_FALSE(pontos.at(0).toContract()->isSpecified(QStringLiteral("Cargas")));

    fuso(QStringLiteral("MS"), QString());
    EXPECT_EQ(m->ObterFusoHorario(QStringLiteral("MS")), QString());
    const QDateTime local = *m->montaSmpApisul()->dateTime(QStringLiteral("DataInicioViagem"));
    EXPECT_EQ(local, QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    EXPECT_EQ(local.offsetFromUtc(), QDateTime(QDate(2026, 12, 18), QTime(0, 0)).offsetFromUtc());

    // The service takes it, warns of the missing driver in blue, and the list keeps the SMP.
    m->btn_EnviaClick();
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));
    EXPECT_EQ(m->linhas().at(m->linhas().size() - 2).texto, QStringLiteral("Código: 10 - SMP sem motorista."));
    EXPECT_EQ(m->linhas().at(m->linhas().size() - 2).cor, integrations::MonitoramentoViagens::corDestaque());
}

// A service that takes the request without a confirmation message still gave it a number and a year:
// the list keeps them, and a later send does not register a second SMP.
TEST_F(MonitoramentoApisul, SmpAceitaSemMensagemDeSucessoFicaNoRomaneio)
{
    apisul.setSemMensagemSucesso(true);
    auto m = janelaApisul();
    m->btn_EnviaClick();
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral("SMP Inserido"));
    janelaApisul()->btn_EnviaClick();
    EXPECT_EQ(apisul.calls().size(), 1);
}

TEST_F(MonitoramentoApisul, RecusasEFalhasNaoMudamORomaneio)
{
    struct Caso
    {
        const char *caso;
        std::function<void()> prepara;
        const char *linha;       // the last progress line
        const char *situacao;    // of the log row
        bool chamou;             // the stand-in received the call
    };
    const Caso casos[] = {
        {"refused by the service", [this] { apisul.setRefusal(QStringLiteral("Transportadora sem cadastro")); },
            "Código: 99 - Mensagem: Transportadora sem cadastro", "Integração Pendente (Cliente)", true},
        {"another access code", [this] { exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = '111' WHERE ID_INTEGRACAO_API = 9")); },
            "Código: 401 - Mensagem: Token inválido.", "Integração Pendente (Cliente)", true},
        {"a request the service finds incomplete", [this] { exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET CNPJ_EMBARCADOR_APISULLOG = NULL")); },
            "Código: 20 - Mensagem: CNPJEmbarcador não informado.", "Integração Pendente (Cliente)", true},
        {"a SOAP fault", [this] { apisul.setFault(QStringLiteral("Falha interna do serviço")); }, nullptr, "Integração Pendente (Servidor)", true},
        {"an access code that is no number", [this] { exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = 'abc' WHERE ID_INTEGRACAO_API = 9")); },
            "Erro: O token do serviço de gerenciamento de risco \"abc\" não é um número inteiro.", "Integração Pendente (Servidor)", false},
        {"a list without departure date", [this] { exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET DATA_SAIDA = NULL")); },
            "Erro: O romaneio 10 não tem data de saída.", "Integração Pendente (Servidor)", false},
        {"an offset the date cannot carry", [this] { fuso(QStringLiteral("MS"), QStringLiteral("-4h")); },
            "Erro: A data de início da viagem \"2026-12-17T06:45:30.000-4h\" não é uma data válida.", "Integração Pendente (Servidor)", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.caso);
        exec(QStringLiteral("DELETE FROM KORVA_MAT.INTEGRACAO_LOG"));
        const qsizetype antes = apisul.calls().size();
        c.prepara();
        auto m = janelaApisul();
        m->btn_EnviaClick();
        EXPECT_EQ(smpDoRomaneio(), QStringLiteral("|"));
        EXPECT_EQ(apisul.calls().size() - antes, c.chamou ? 1 : 0);
        const QStringList rows = logsApisul();
        ASSERT_EQ(rows.size(), 1) << rows.join(u'\n').toStdString();
        EXPECT_EQ(rows.at(0).section(u'|', 1, 1), QString::fromUtf8(c.situacao));
        if (c.linha != nullptr) {
            const auto linha = std::find_if(m->linhas().cbegin(), m->linhas().cend(),
                [&c](const auto &l) { return l.texto == QString::fromUtf8(c.linha); });
            ASSERT_NE(linha, m->linhas().cend()) << m->textoLog().toStdString();
            EXPECT_EQ(linha->cor, integrations::MonitoramentoViagens::corErro());
        } else {
            EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Erro: ")) && m->textoLog().contains(QStringLiteral("Falha interna do serviço")))
                << m->textoLog().toStdString();
        }
        EXPECT_TRUE(m->vErro);
        EXPECT_FALSE(rows.at(0).contains(QStringLiteral("482913")));
        // Restores what the case changed.
        apisul.setMode(ApisulStandin::Mode::Answer);
        exec(QStringLiteral("UPDATE KORVA_MAT.INTEGRACAO_API SET TOKEN = '482913' WHERE ID_INTEGRACAO_API = 9"));
        exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET CNPJ_EMBARCADOR_APISULLOG = '01234567000199'"));
        saida(QDateTime(QDate(2026, 12, 17), QTime(6, 45, 30)));
        fuso(QStringLiteral("MS"), QStringLiteral("-04:00"));
    }
}

TEST_F(MonitoramentoApisul, ServicoQueNaoRespondeTerminaNoTempoLimite)
{
    apisul.setMode(ApisulStandin::Mode::Hang);
    auto m = janelaApisul();
    m->setTempoLimiteMs(300);
    QElapsedTimer t;
    t.start();
    m->btn_EnviaClick();
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Erro: "))) << m->textoLog().toStdString();
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("|"));
    ASSERT_EQ(logsApisul().size(), 1);
    EXPECT_EQ(logsApisul().at(0).section(u'|', 1, 1), QStringLiteral("Integração Pendente (Servidor)"));
}

// The query frees the list when the service reports the SMP cancelled, not approved or refused; any
// other status changes nothing.
TEST_F(MonitoramentoApisul, BuscaLiberaORomaneioSoNosEstadosFinais)
{
    struct Caso
    {
        const char *status;
        bool libera;
    };
    const Caso casos[] = {{"Cancelada", true}, {"Não aprovada", true}, {"Recusada", true}, {"Em viagem", false}, {"Aguardando aprovação", false}, {"cancelada", false}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.status);
        exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '7', ID_INTEGRACAO_APISUL = '5001/2026'"));
        apisul.setStatus(5001, 2026, QString::fromUtf8(c.status));
        auto m = janelaApisul();
        m->btnCorrigeClick();
        EXPECT_EQ(apisul.calls().last().operation, QStringLiteral("BuscaSMP"));
        EXPECT_EQ(apisul.calls().last().argumento->texto(QStringLiteral("NumeroSMP")), QStringLiteral("5001"));
        EXPECT_FALSE(apisul.calls().last().argumento->tem(QStringLiteral("IdSMP")));
        QStringList esperado{QStringLiteral("Executando Autenticação"), QStringLiteral("Iniciando Busca Romaneio:10"), QString::fromUtf8(c.status)};
        if (c.libera)
            esperado << QStringLiteral("Executando update para reutilização do SMP") << QStringLiteral("Update concluído");
        EXPECT_EQ(linhas(*m), esperado);
        EXPECT_EQ(smpDoRomaneio(), c.libera ? QStringLiteral("0|") : QStringLiteral("7|5001/2026"));
        EXPECT_EQ(logsApisul().last().section(u'|', 0, 1), QStringLiteral("BuscaSMP INCLUSÃO|Integração Concluida"));
    }

    // An SMP the service does not know is refused; the list keeps it.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '7', ID_INTEGRACAO_APISUL = '4999/2025'"));
    auto m = janelaApisul();
    m->btnCorrigeClick();
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Código: 404 - Mensagem: SMP 4999/2025 não encontrada."));
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|4999/2025"));
    EXPECT_EQ(logsApisul().last().section(u'|', 0, 1), QStringLiteral("BuscaSMP INCLUSÃO|Integração Pendente (Cliente)"));
}

TEST_F(MonitoramentoApisul, CancelamentoLiberaORomaneioUmaVez)
{
    auto m = janelaApisul();
    m->btn_EnviaClick();
    ASSERT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));
    confirma();
    m->btnCancelaClick();
    EXPECT_EQ(apisul.calls().last().operation, QStringLiteral("CancelaSMP"));
    EXPECT_EQ(apisul.smps().value(QStringLiteral("5001/2026")), QStringLiteral("Cancelada"));
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("0|"));
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Cancelamento SMP Concluído"));
    EXPECT_EQ(logsApisul().last().section(u'|', 0, 1), QStringLiteral("CancelamentoSMP INCLUSÃO|Integração Concluida"));

    // The service says it was cancelled already: nothing more is written, and the list keeps its record.
    exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '7', ID_INTEGRACAO_APISUL = '5001/2026'"));
    const qsizetype linhasAntes = m->linhas().size();
    const qsizetype logsAntes = logsApisul().size();
    confirma();
    m->btnCancelaClick();
    EXPECT_EQ(m->linhas().size(), linhasAntes + 2); // authentication and the step
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Cancelando Romaneio:10"));
    EXPECT_EQ(logsApisul().size(), logsAntes);
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));

    // A cancellation that does not get through is logged with status 400 and changes nothing.
    apisul.setFault(QStringLiteral("Indisponível"));
    confirma();
    m->btnCancelaClick();
    const QStringList rows = logsApisul().mid(logsAntes);
    EXPECT_TRUE(std::any_of(rows.cbegin(), rows.cend(), [](const QString &r) {
        return r.section(u'|', 0, 1) == QStringLiteral("CancelamentoSMP INCLUSÃO|Integração Pendente (Cliente)");
    })) << rows.join(u'\n').toStdString();
    EXPECT_TRUE(m->textoLog().contains(QStringLiteral("Erro: ")));
    EXPECT_EQ(smpDoRomaneio(), QStringLiteral("7|5001/2026"));
}

// A list without SMP: the query and the cancellation only say so; a number without "/" reads as no
// number there, while the send takes it for an SMP of its own.
TEST_F(MonitoramentoApisul, RomaneioSemSmp)
{
    const QString aviso = QStringLiteral("Romaneio não possui SMP, necessita ser enviado");
    for (const char *id : {"NULL", "'5001'"}) {
        SCOPED_TRACE(id);
        exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '7', ID_INTEGRACAO_APISUL = %1").arg(QLatin1String(id)));
        auto m = janelaApisul();
        m->btnCorrigeClick();
        EXPECT_EQ(m->linhas().last().texto, aviso);
        EXPECT_EQ(m->linhas().last().cor, integrations::MonitoramentoViagens::corDestaque());
        confirma();
        m->btnCancelaClick();
        EXPECT_EQ(m->linhas().last().texto, aviso);
    }
    EXPECT_TRUE(apisul.calls().isEmpty());
    auto m = janelaApisul();
    m->btn_EnviaClick();
    EXPECT_EQ(m->linhas().last().texto, QStringLiteral("Romaneio já possui SMP"));
    EXPECT_TRUE(apisul.calls().isEmpty());
    EXPECT_TRUE(logsApisul().isEmpty());
}
