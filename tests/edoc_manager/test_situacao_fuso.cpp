// The server console's records of a CT-e and an MDF-e from the document manager's answer: the manager reports its
// dates on this machine's clock, and the documents keep them as the wall time of their company's state, as the
// NF-e's and as the native console keeps the authority's.
#include "edoc/core/RetornoSefaz.h"
#include "edoc_manager/core/SituacaoCTe.h"
#include "edoc_manager/core/SituacaoMDFe.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <functional>

namespace {

using namespace korva;
namespace em = korva::edoc_manager;

class SituacaoNoFusoDoEstado : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banco = test::freshDatabase();
        c().execute(QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'FRIGORIFICO TESTE', '11222333000181')"));
    }
    db::Connection &c() { return *banco.connection; }
    void estado(const char *uf, const char *fuso)
    {
        c().execute(QStringLiteral("INSERT INTO KORVA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES (:U, :U, :F)"),
                    db::Params{}
                        .set(QStringLiteral("U"), QLatin1String(uf))
                        .set(QStringLiteral("F"), fuso ? QVariant(QLatin1String(fuso)) : QVariant(), db::ParamType::String));
        c().execute(QStringLiteral("UPDATE KORVA_FIS.EMPRESA SET UF = :U WHERE CODIGO_EMPRESA = 1"), db::Params{{QStringLiteral("U"), QLatin1String(uf)}});
    }
    QString gravada(const QString &sql)
    {
        return c().scalar(sql).toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    test::FreshDatabase banco;
};

// 17:50:35 UTC is 13:50:35 in Mato Grosso do Sul (-04:00) and 14:50:35 in Goiás (-03:00); a state without a zone
// keeps the manager's time as it came. Each of the five dates the server console records from the manager: the
// CT-e's authorisation and cancellation, the MDF-e's authorisation, closing and cancellation.
TEST_F(SituacaoNoFusoDoEstado, TheManagersDatesOfCteAndMdfeAreKeptInTheStatesZone)
{
    const QDateTime instante(QDate(2026, 12, 19), QTime(17, 50, 35), Qt::UTC);
    const QString textoDoManager = instante.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO) VALUES (31, 1, '789', '1', 'P')"));
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, NUMERO_MDFE, SERIE, SITUACAO_MDFE) VALUES (41, 1, 456, '1', 'P')"));

    const auto retorno = [&](double id, const char *situacao) {
        edoc::TRetornoManager r;
        r.id_documento = id;
        r.situacao = QLatin1String(situacao);
        r.protocolo = QStringLiteral("135260000000015");
        r.protocoloEncerramento = QStringLiteral("958260000000016");
        r.dataAutorizacao = textoDoManager;
        r.dataEncerramento = textoDoManager;
        return r;
    };
    const struct
    {
        const char *registro, *antes, *coluna;
        std::function<void()> grava;
    } registros[] = {
        {"CT-e autorizado", "UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', DATA_AUTORIZACAO = NULL WHERE ID_CTE = 31",
         "SELECT DATA_AUTORIZACAO FROM KORVA_FIS.CTE WHERE ID_CTE = 31", [&] { EXPECT_TRUE(em::setarSituacaoCTeAutorizadaPeloManager(c(), retorno(31, "A"))); }},
        {"CT-e cancelado", "UPDATE KORVA_FIS.CTE SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL WHERE ID_CTE = 31",
         "SELECT DATA_CANCELAMENTO FROM KORVA_FIS.CTE WHERE ID_CTE = 31",
         [&] { EXPECT_TRUE(em::gravarSituacaoCTeCanceladoPeloManager(c(), 31, QString(), textoDoManager, QStringLiteral("N"))); }},
        {"MDF-e autorizado", "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'P', DATA_AUTORIZACAO = NULL WHERE ID_MDFE = 41",
         "SELECT DATA_AUTORIZACAO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 41",
         [&] { EXPECT_TRUE(em::setarSituacaoMDFeAutorizadoPeloManager(c(), retorno(41, "A"))); }},
        {"MDF-e encerrado", "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', DATA_ENCERRAMENTO = NULL WHERE ID_MDFE = 41",
         "SELECT DATA_ENCERRAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 41",
         [&] { EXPECT_TRUE(em::setarSituacaoMDFeEncerradoPeloManager(c(), retorno(41, "E"))); }},
        {"MDF-e cancelado", "UPDATE KORVA_FIS.MDFE SET SITUACAO_MDFE = 'A', DATA_CANCELAMENTO = NULL WHERE ID_MDFE = 41",
         "SELECT DATA_CANCELAMENTO FROM KORVA_FIS.MDFE WHERE ID_MDFE = 41",
         [&] { EXPECT_TRUE(em::setarSituacaoMDFeCanceladoPeloManager(c(), 41, QString(), textoDoManager)); }},
    };
    const struct
    {
        const char *uf, *fuso, *esperado;
    } estados[] = {{"MS", "-04:00", "19/12/2026 13:50:35"}, {"GO", "-03:00", "19/12/2026 14:50:35"}, {"TO", nullptr, nullptr}};
    for (const auto &e : estados) {
        estado(e.uf, e.fuso);
        for (const auto &r : registros) {
            SCOPED_TRACE(std::string(e.uf) + " " + r.registro);
            c().execute(QString::fromLatin1(r.antes));
            r.grava();
            EXPECT_EQ(gravada(QString::fromLatin1(r.coluna)), e.esperado ? QString::fromLatin1(e.esperado) : textoDoManager);
        }
    }
}

// A date the manager left empty or wrote unreadably is no date: the record keeps none, whatever the zone.
TEST_F(SituacaoNoFusoDoEstado, AnEmptyOrUnreadableDateIsKeptAsNone)
{
    estado("MS", "-04:00");
    c().execute(QStringLiteral("INSERT INTO KORVA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO) VALUES (31, 1, '789', '1', 'P')"));
    for (const char *texto : {"", "2026-12-19T17:50:35"}) {
        SCOPED_TRACE(texto);
        c().execute(QStringLiteral("UPDATE KORVA_FIS.CTE SET SITUACAO = 'P', DATA_AUTORIZACAO = NULL WHERE ID_CTE = 31"));
        edoc::TRetornoManager r;
        r.id_documento = 31;
        r.situacao = QStringLiteral("A");
        r.dataAutorizacao = QLatin1String(texto);
        EXPECT_TRUE(em::setarSituacaoCTeAutorizadaPeloManager(c(), r));
        EXPECT_TRUE(c().scalar(QStringLiteral("SELECT DATA_AUTORIZACAO FROM KORVA_FIS.CTE WHERE ID_CTE = 31")).isNull());
    }
    EXPECT_EQ(em::dataDoServidorNoFuso(QString(), QStringLiteral("-04:00")), QString());
    EXPECT_EQ(em::dataDoServidorNoFuso(QStringLiteral("31/02/2026 10:00:00"), QStringLiteral("-04:00")), QStringLiteral("31/02/2026 10:00:00"));
}

} // namespace
