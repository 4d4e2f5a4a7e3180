#include "edoc_manager/core/MonitoramentoRomaneio.h"
#include "platform/core/Errors.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::edoc_manager;

namespace {

// Shipping lists of the selection: 10 ready; 11 with an invoice still in G; 12 announced (protocol 5511)
// whose invoices were all cancelled; 13 announced with an invoice still approved; 14 of a carrier without
// monitoring; 15 a transhipment of master 16 (ready); 17 ready but its service call fails.
class MonitoramentoRomaneioTeste : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = test::freshDatabase();
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, UTILIZA_SISTEMA_MONITORAMENTO) "
             "VALUES (1, 70, 'MONITORADA', 1)");
        exec("INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, UTILIZA_SISTEMA_MONITORAMENTO) "
             "VALUES (2, 71, 'SEM MONITORAMENTO', 0)");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ATIVO_SAFE_TRACE) VALUES (5, 'EXPORTADOR', 1)");
        exec("INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ATIVO_SAFE_TRACE) VALUES (6, 'MERCADO', 0)");
        struct Romaneio
        {
            int seq, transportadora;
            const char *status;
            int protocolo, transbordo, mestre;
        };
        const Romaneio romaneios[] = {{10, 70, nullptr, 0, 0, 0}, {11, 70, nullptr, 0, 0, 0}, {12, 70, "A", 5511, 0, 0},
                                      {13, 70, "A", 5512, 0, 0},  {14, 71, nullptr, 0, 0, 0}, {15, 70, nullptr, 0, 1, 16},
                                      {16, 70, nullptr, 0, 0, 0}, {17, 70, "P", 0, 0, 0}};
        for (const Romaneio &r : romaneios)
            conn().execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO, "
                                          "PROTOCOLO_ENVIO_MONI, TRANSBORDO_CARGA, SEQUENCIAL_ROMANEIO_MESTRE) VALUES (:S, :T, :ST, :P, :TR, :M)"),
                           db::Params{{QStringLiteral("S"), r.seq},
                                      {QStringLiteral("T"), r.transportadora},
                                      {QStringLiteral("ST"), r.status ? QVariant(QString::fromLatin1(r.status)) : QVariant()},
                                      {QStringLiteral("P"), r.protocolo ? QVariant(r.protocolo) : QVariant()},
                                      {QStringLiteral("TR"), r.transbordo},
                                      {QStringLiteral("M"), r.mestre ? QVariant(r.mestre) : QVariant()}});
        // Invoices: key, shipping list, situation of the outgoing note, client.
        const struct
        {
            int id, romaneio;
            const char *situacao;
            int cliente;
        } notas[] = {{101, 10, "I", 5}, {111, 11, "I", 6}, {112, 11, "G", 6}, {121, 12, "C", 6}, {131, 13, "I", 5},
                     {132, 13, "C", 6}, {141, 14, "I", 6}, {151, 15, "I", 6}, {161, 16, "I", 6}, {171, 17, "I", 6}};
        for (const auto &n : notas) {
            conn().execute(QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, ID_NOTA_FISCAL, "
                                          "SEQUENCIAL_ROMANEIO, SITUACAO, CODIGO_CLIENTE) VALUES (:I, 1, :I, :I, :R, :S, :C)"),
                           db::Params{{QStringLiteral("I"), n.id},
                                      {QStringLiteral("R"), n.romaneio},
                                      {QStringLiteral("S"), QString::fromLatin1(n.situacao)},
                                      {QStringLiteral("C"), n.cliente}});
            // The selection holds one invoice of each shipping list but the master 16 (reached through 15).
            if (n.romaneio != 16 && (n.id % 10 == 1))
                exec(QStringLiteral("INSERT INTO KORVA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, %1)").arg(n.id));
        }
        servicos.integrarViagem = [this](qint64 romaneio, double empresa) {
            chamadas << QStringLiteral("integra %1/%2").arg(romaneio).arg(empresa);
            if (romaneio == 17)
                throw core::Exception(QStringLiteral("sem parâmetros"));
            return std::make_pair(romaneio == 10, romaneio == 10 ? QStringLiteral("Viagem faturada") : QStringLiteral("Motorista sem cadastro"));
        };
        servicos.enviarViagem = [this](qint64 romaneio, qint64 empresa) {
            chamadas << QStringLiteral("envio %1/%2").arg(romaneio).arg(empresa);
            if (romaneio == 17)
                throw core::Exception(QStringLiteral("tempo esgotado"));
            integrations::RetornoMonitoramento r;
            r.status = romaneio == 16 ? 0 : 9001;
            r.mensagem = romaneio == 16 ? QStringLiteral("Viagem recusada") : QStringLiteral("Viagem 9001 importada");
            return r;
        };
        servicos.cancelarViagem = [this](qint32 protocolo, qint64 romaneio, qint64 empresa) {
            chamadas << QStringLiteral("cancela %1 %2/%3").arg(protocolo).arg(romaneio).arg(empresa);
            integrations::RetornoMonitoramento r;
            r.status = 1;
            r.mensagem = QStringLiteral("ok");
            return r;
        };
        servicos.enviarSafeTrace = [this](qint64 romaneio, int empresa) {
            chamadas << QStringLiteral("safetrace %1/%2").arg(romaneio).arg(empresa);
            if (romaneio == 13)
                throw core::Exception(QStringLiteral("Parâmetros da Safe Trace não cadastrados"));
        };
    }

    void exec(const QString &sql) { db.connection->execute(sql); }
    void exec(const char *sql) { exec(QString::fromUtf8(sql)); }
    db::Connection &conn() { return *db.connection; }
    EtapasMonitoramentoRomaneio etapas()
    {
        return EtapasMonitoramentoRomaneio(conn(), servicos, [this](const QString &t, const QColor &cor) {
            log << (cor == QColor(Qt::red) ? QStringLiteral("[vermelho] ") : cor == QColor(Qt::darkGreen) ? QStringLiteral("[verde] ") : QString()) + t;
        });
    }

    test::FreshDatabase db;
    ServicosRomaneio servicos;
    QStringList chamadas;
    QStringList log;
};

TEST_F(MonitoramentoRomaneioTeste, AnunciaSoRomaneiosProntosEOMestreDoTransbordo)
{
    EXPECT_EQ(etapas().romaneiosDaSelecao(), (QList<qint64>{10, 11, 12, 13, 14, 15, 17}));
    etapas().enviarViagensMonitoramento(1);
    EXPECT_EQ(chamadas, QStringList({QStringLiteral("envio 10/1"), QStringLiteral("envio 16/1"), QStringLiteral("envio 17/1")}));
    EXPECT_EQ(log, QStringList({QStringLiteral(" "), QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 10"),
                                QStringLiteral("[verde] Envio do XML Concluído!"), QStringLiteral("[verde] Viagem 9001 importada"),
                                QStringLiteral(" "), QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 16"),
                                QStringLiteral("[vermelho] Erro: Viagem recusada"), QStringLiteral(" "),
                                QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 17"),
                                QStringLiteral("[vermelho] Falha ao enviar o XML da Viagem Monitoramento do Romaneio: 17. Erro: tempo esgotado")}));
}

TEST_F(MonitoramentoRomaneioTeste, RetiraSoViagensAnunciadasSemNotaAprovada)
{
    etapas().cancelarViagensMonitoramento(1);
    EXPECT_EQ(chamadas, QStringList({QStringLiteral("cancela 5511 12/1")}));
    EXPECT_EQ(log, QStringList({QString(), QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."),
                                QStringLiteral("[verde] Integração Viagem Cancelada! ok"), QStringLiteral("[verde] ok")}));
}

// The hand-over after sending: only companies with the integration layout "T" or "A"; a shipping list with
// an invoice pending or already announced is left alone; a transhipment goes through its master.
TEST_F(MonitoramentoRomaneioTeste, IntegracaoAposEnvioPorLayoutDaEmpresa)
{
    exec("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_EMPRESA = 1");
    exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO) VALUES (1, 1, 'T')");
    etapas().enviarIntegracaoMonitoramentoViagem({10, 11, 12, 15, 17}, 1);
    EXPECT_EQ(chamadas, QStringList({QStringLiteral("integra 10/1"), QStringLiteral("integra 16/1"), QStringLiteral("integra 17/1")}));
    EXPECT_EQ(log, QStringList({QStringLiteral("Iniciando Integração"), QString(), QStringLiteral("[verde] Envio da Integração Concluída!"),
                                QStringLiteral("[verde] Viagem faturada"), QString(), QStringLiteral("[vermelho] Erro: Motorista sem cadastro"),
                                QString(),
                                QStringLiteral("[vermelho] Falha ao enviar o integração da Viagem Monitoramento do Romaneio: 17. Erro: sem parâmetros")}));

    // The layout of the SOAP integration ("R") is not handed over here.
    chamadas.clear();
    log.clear();
    exec("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'R'");
    etapas().enviarIntegracaoMonitoramentoViagem({10}, 1);
    EXPECT_TRUE(chamadas.isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

// The hand-over takes a shipping list still to announce, its status "P" (or none) or 0; one announced ("A",
// "M") is left alone.
TEST_F(MonitoramentoRomaneioTeste, IntegracaoPorStatusDoRomaneio)
{
    exec("UPDATE KORVA_VEN.ROMANEIO SET CODIGO_EMPRESA = 1");
    exec("INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO) VALUES (1, 1, 'A')");
    const struct
    {
        const char *status;
        bool integra;
    } casos[] = {{nullptr, true}, {"P", true}, {"0", true}, {"A", false}, {"M", false}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.status ? k.status : "null");
        chamadas.clear();
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :S WHERE SEQUENCIAL_ROMANEIO = 10"),
                       db::Params{{QStringLiteral("S"), k.status ? QVariant(QString::fromLatin1(k.status)) : QVariant()}});
        etapas().enviarIntegracaoMonitoramentoViagem({10}, 1);
        EXPECT_EQ(chamadas, k.integra ? QStringList{QStringLiteral("integra 10/1")} : QStringList{});
    }
}

TEST_F(MonitoramentoRomaneioTeste, RastreabilidadeComFalhaDeixaSoOInicio)
{
    etapas().enviarRastreabilidadeSafeTrace(1);
    EXPECT_EQ(chamadas, QStringList({QStringLiteral("safetrace 10/1"), QStringLiteral("safetrace 13/1")}));
    EXPECT_EQ(log, QStringList({QStringLiteral(" "), QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 10"),
                                QStringLiteral("[verde] Envio do XML Concluído!"), QStringLiteral(" "),
                                QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 13")}));
}

} // namespace
