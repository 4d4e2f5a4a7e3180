#pragma once

// Shipping list 10 of the trip-monitoring fixture at the cargo risk-management service (layout "A", API 9
// with the resource "SMP" and the access code 482913, at the service's loopback stand-in): it leaves on
// 17 Dec 2026 at 06:45:30 from company 1 in MS (offset -04:00), operation type 3 (the service's 12), truck
// ABC 1D23 with tracker RST-778 (maker 41, communication 2), driver JOAO DA SILVA; its orders go to
// client 301 (loaded last, street of 52 characters, invoice 1,500.25) and to client 302's delivery place
// (loaded first, invoice 999.50).

#include "soap_interfaces/SoapDeclarations.h"
#include "standins/soap/ApisulStandin.h"
#include "tests/integrations/core/MonitoramentoFixture.h"

namespace korva::test {

class ApisulTest : public MonitoramentoTest
{
protected:
    static constexpr qint32 Token = 482913;

    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        soap_interfaces::registerSoapDeclarations();
        ASSERT_TRUE(apisul.listen());
        for (const char *sql : {
                 "INSERT INTO KORVA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, ATIVO, USUARIO, SENHA, TOKEN) "
                 "VALUES (9, 'ApisulLog', 'https://risco.exemplo', 1, 'frigorifico', 'sem-uso', '482913')",
                 "INSERT INTO KORVA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, STORED_PROCEDURE) "
                 "VALUES (901, 9, 'SMP', '/ApisulLog.Integracao.SMP.svc')",
                 "UPDATE KORVA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'A', ID_API_APISUL = 9, CNPJ_EMBARCADOR_APISULLOG = '01234567000199'",
                 "UPDATE KORVA_FIS.EMPRESA SET CIDADE = 'CAMPO GRANDE', ENDERECO = 'RODOVIA BR 163 SAIDA PARA SAO PAULO DISTRITO INDUSTRIAL NORTE'",
                 "INSERT INTO KORVA_VEN.TIPO_OPERACAO_TRANSP (ID_TIPO_OPERACAO_TRANSP, DESCRICAO, CODIGO_INTEGRACAO_APISULLOG) VALUES (3, 'DISTRIBUICAO', 12)",
                 "INSERT INTO KORVA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO) VALUES (5, 'TRUCK')",
                 "UPDATE KORVA_FRO.EQUIPAMENTO SET CODIGO_TIPO = 5, RASTREADOR = 'RST-778', ID_FABRICANTE = 41, ID_TIPO_COMUNICACAO = 2",
                 "UPDATE KORVA_VEN.ROMANEIO SET OBSERVACOES = 'CARGA REFRIGERADA', ID_TIPO_OPERACAO_TRANSP = 3",
                 "UPDATE KORVA_FIN.CLIENTE SET CIDADE = 'CAMPO GRANDE', ENDERECO = 'RUA DAS PALMEIRAS DO JARDIM BOTANICO DE CAMPO GRANDE' "
                 "WHERE CODIGO_CLIENTE = 301",
                 "UPDATE KORVA_FIN.LOCAL_ENTREGA SET CIDADE = 'CAMPO GRANDE'",
             })
            exec(QString::fromUtf8(sql));
        fuso(QStringLiteral("MS"), QStringLiteral("-04:00"));
        saida(QDateTime(QDate(2026, 12, 17), QTime(6, 45, 30)));
    }

    // The list's departure: its date, and its time (none for an invalid one).
    void saida(const QDateTime &quando)
    {
        conn().execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO SET DATA_SAIDA = :d, HORARIO_SAIDA = :h"),
                       db::Params{}
                           .set(QStringLiteral("d"), QDateTime(quando.date(), QTime(0, 0)), db::ParamType::DateTime)
                           .set(QStringLiteral("h"), quando.time().isValid() ? QVariant(quando) : QVariant(), db::ParamType::DateTime));
    }

    void fuso(const QString &uf, const QString &offset)
    {
        exec(QStringLiteral("DELETE FROM KORVA_MAT.ESTADO WHERE UF = '%1'").arg(uf));
        exec(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('%1', '%1', %2)")
                 .arg(uf, offset.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + offset + QLatin1Char('\'')));
    }

    // The window's state for shipping list 10 of company 1, shown, calling the stand-in.
    std::unique_ptr<integrations::MonitoramentoViagens> janelaApisul()
    {
        auto m = janela();
        m->setEnderecoApisul(apisul.url());
        return m;
    }

    // status_monitoramento | id_integracao_apisul of shipping list 10.
    QString smpDoRomaneio()
    {
        const db::ResultSet r = conn().query(
            QStringLiteral("SELECT STATUS_MONITORAMENTO, ID_INTEGRACAO_APISUL FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 10"));
        return r.value(0, 0).toString() + QLatin1Char('|') + r.value(0, 1).toString();
    }

    standins::ApisulStandin apisul{Token};
};

} // namespace korva::test
