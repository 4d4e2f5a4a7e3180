#pragma once

// A shipping list of company 1 ready for trip monitoring, with the Pathfind and Trafegus stand-ins
// registered (APIs 7 and 8): shipping list 10 on vehicle ABC1D23 with driver JOAO DA SILVA and carrier
// TRANSPORTES RIO VERDE LTDA, two orders on route R-9 (1001 for client 301, loaded second, point P1; 1002
// for client 302 at its delivery place, loaded first, point P2), their invoices and one CT-e over 1002.

#include "integrations/core/MonitoramentoViagens.h"
#include "platform/core/Clock.h"
#include "platform/core/Messages.h"
#include "platform/db/ResultSet.h"
#include "standins/monitoramento/PathfindStandin.h"
#include "standins/monitoramento/TrafegusStandin.h"
#include "tests/entry_invoice/core/NotaEntradaFixture.h"


#include <memory>

// Texts in the failure messages as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *out)
{
    *out << '\n' << l.join(QLatin1Char('\n')).toStdString();
}

namespace korva::test {

class MonitoramentoTest : public BancoNotaEntradaTest
{
protected:
    void SetUp() override
    {
        BancoNotaEntradaTest::SetUp();
        ASSERT_TRUE(pathfind.listen());
        ASSERT_TRUE(trafegus.listen());
        pathfind.registra(conn(), 7);
        trafegus.registra(conn(), 8);
        pathfind.adicionaRota(QStringLiteral("R-9"), {QStringLiteral("P1"), QStringLiteral("P2")});
        for (const char *sql : {
                 "INSERT INTO KORVA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) VALUES (10, 'CAMPO GRANDE', 'MS', 5002704)",
                 "INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, UF, ID_CIDADE, ENDERECO, NUMERO, BAIRRO, CEP) "
                 "VALUES (1, 'FRIGORIFICO BOA CARNE S.A.', 'FRIGORIFICO BOA CARNE', '01234567000199', 'MS', 10, 'RODOVIA BR 163', 'KM 5', 'DISTRITO INDUSTRIAL', '79000000')",
                 "INSERT INTO KORVA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_CARGA_PATHFIND, ID_API_CARGA_TRAFEGUS, CODIGO_PGR_PADRAO) "
                 "VALUES (1, 'T', 7, 8, '55')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (501, 'JOAO DA SILVA', '12345678909')",
                 "INSERT INTO KORVA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (503, 'PEDRO ALVES', '98765432100')",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (21, 'JOAO DA SILVA', 501)",
                 "INSERT INTO KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (22, 'PEDRO ALVES', 503)",
                 "INSERT INTO KORVA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, PLACA, NUMERO_PLACA, UF_PLACA, TIPO_RODADO) VALUES (3, 'ABC1D23', 'ABC1D23', 'MS', '01')",
                 "INSERT INTO KORVA_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) "
                 "VALUES (40, 4, 502, 'TRANSPORTES RIO VERDE LTDA', '11222333000181')",
                 "INSERT INTO KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, SITUACAO, PLACA, CODIGO_VEICULO, CODIGO_MOTORISTA, SEQUENCIAL_TRANSPORTADORA, "
                 "POLYLINE_ROTEIRIZADOR) VALUES (10, 1, 'A', 'ABC 1D23', 3, 21, 4, 'enc~Fvz|lI')",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, UF, LATITUDE, LONGITUDE) "
                 "VALUES (300, 'FRIGORIFICO BOA CARNE S.A.', 'BOA CARNE', '01234567000199', 'MS', '-20.44', '-54.64')",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, UF, ENDERECO, NUMERO, BAIRRO, CEP, CODIGO_CIDADE, LATITUDE, LONGITUDE) "
                 "VALUES (301, 'ACOUGUE SAO JOAO LTDA', 'AÇOUGUE SÃO JOÃO', '33.444.555/0001-81', 'MS', 'RUA DAS PALMEIRAS', '120', 'CENTRO', '79.002-100', 10, "
                 "'-20.4697123456', '-54.6201234567')",
                 "INSERT INTO KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, UF, ENDERECO, NUMERO, BAIRRO, CEP, CODIGO_CIDADE) "
                 "VALUES (302, 'MERCADO BOM PRECO LTDA', 'MERCADO BOM PREÇO', '44555666000172', 'MS', 'RUA SEM USO', '1', 'OUTRO', '79000001', 10)",
                 "INSERT INTO KORVA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, CEP, CODIGO_CIDADE, UF, LATITUDE, LONGITUDE) "
                 "VALUES (60, 302, 'AVENIDA AFONSO PENA', '3000', 'AMAMBAI', '79005-000', 10, 'MS', '-20.46', '-54.61')",
                 "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_CLIENTE, ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, "
                 "ROTA_MONITORAMENTO_POI) VALUES (1001, 10, 1, 301, 2, 'R-9', 'P1')",
                 "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_CLIENTE, ORDEM_CARREGAMENTO, SEQUENCIAL_LOCAL_ENTREGA, "
                 "ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES (1002, 10, 1, 302, 1, 60, 'R-9', 'P2')",
                 "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, VALOR_TOTAL) VALUES (901, 4401, 1500.25)",
                 "INSERT INTO KORVA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, NUMERO_DOCUMENTO, VALOR_TOTAL) VALUES (902, 4402, 999.50)",
                 "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, VALOR_TOTAL, UF, UF_DEST, "
                 "ID_NOTA_FISCAL) VALUES (801, 1, 10, 1001, 301, 1500.25, 'MS', 'MS', 901)",
                 "INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, VALOR_TOTAL, UF, UF_DEST, "
                 "ID_NOTA_FISCAL) VALUES (802, 1, 10, 1002, 302, 999.50, 'MS', 'MS', 902)",
                 "INSERT INTO KORVA_FIS.CTE (ID_CTE, SITUACAO, NUMERO_DOCUMENTO, VALOR_PRESTACAO_SERVICO_TOTAL, CODIGO_EMPRESA) VALUES (71, 'A', 3301, 180.40, 1)",
                 "INSERT INTO KORVA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 1, 71, 802)",
             })
            exec(QString::fromUtf8(sql));
        trafegus.adiciona(QStringLiteral("transportador"), QStringLiteral("11222333000181"), QStringLiteral("77"));
    }

    void layout(const char *letra) { exec(QStringLiteral("UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = '%1'").arg(QLatin1String(letra))); }
    void estado(int status) { exec(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = '%1'").arg(status)); }
    int estadoRomaneio() { return conn().scalar(QStringLiteral("SELECT STATUS_MONITORAMENTO FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10")).toInt(); }
    QString coluna(const QString &sql) { return conn().scalar(sql).toString(); }

    // The window's state for shipping list 10 of company 1, shown.
    std::unique_ptr<integrations::MonitoramentoViagens> janela()
    {
        auto m = std::make_unique<integrations::MonitoramentoViagens>(conn());
        m->setCodigoAppTrafegus(QString::fromLatin1(standins::TrafegusStandin::CodigoApp));
        m->setTempoLimiteMs(5000);
        m->vCodigoEmpresa = 1;
        m->vSequencialRomaneio = 10;
        m->FormShow();
        return m;
    }

    // identificador | chave | situacao | mensagem_retorno of each log row, in the order written.
    QStringList logs()
    {
        const db::ResultSet r = conn().query(QStringLiteral("SELECT IDENTIFICADOR, CHAVE, SITUACAO, MENSAGEM_RETORNO FROM KORVA_MAT.INTEGRACAO_LOG ORDER BY ID_INTEGRACAO_LOG"));
        QStringList l;
        for (int i = 0; i < r.rowCount(); ++i)
            l << QStringLiteral("%1|%2|%3|%4").arg(r.value(i, 0).toString(), r.value(i, 1).toString(), r.value(i, 2).toString(), r.value(i, 3).toString());
        return l;
    }

    // 08:00 of a fixed day, moved by the tests.
    QDateTime agora = QDateTime(QDate(2026, 12, 17), QTime(8, 0));
    core::ScopedClock relogio{[this] { return agora; }};

    // Every cancellation is confirmed; any other dialog fails the test.
    void confirma(int vezes = 1)
    {
        for (int i = 0; i < vezes; ++i)
            dialogos.answer(core::mrYes, QStringLiteral("Atenção! Confirma o cancelamento?!"));
    }
    // Presses the button of that caption ("Envia", "Resolve", "Cancela", the last one confirmed).
    void aperta(integrations::MonitoramentoViagens &m, const QString &botao)
    {
        if (botao == QLatin1String("Cancela")) {
            confirma();
            m.btnCancelaClick();
        } else if (botao == QLatin1String("Resolve")) {
            m.btnCorrigeClick();
        } else {
            m.btn_EnviaClick();
        }
    }
    core::DialogScript dialogos{[](const QString &d) { ADD_FAILURE() << "unexpected dialog: " << d.toStdString(); }};

    standins::PathfindStandin pathfind;
    standins::TrafegusStandin trafegus;
};

} // namespace korva::test
