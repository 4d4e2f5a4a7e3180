// The date-times the documents and events carry from the database server's clock: the server keeps Brasilia's wall
// time (-03:00), so a wall time it gives stands for the same instant whatever the zone of the workstation that reads
// it, and the text written, parsed back, is that instant.
#include "platform/fiscal/SpdComponents.h"
#include "standins/sefaz/RegrasAutoridade.h"
#include "tests/support/ZonaDaEstacao.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

namespace {

using korva::fiscal::TspdComponent;
using korva::test::ZonaDaEstacao;

QDateTime parede(int a, int m, int d, int h, int min, int s = 0)
{
    return QDateTime(QDate(a, m, d), QTime(h, min, s));
}

QDateTime comFuso(int a, int m, int d, int h, int min, int s, int horas)
{
    return QDateTime(QDate(a, m, d), QTime(h, min, s), QTimeZone(horas * 3600));
}

// The server's clock as written: its wall time with its own offset, the same date as the ERP stored (and the access
// key was made of), at midnight's edges too; a date-time that carries its zone is that instant, in the server's time.
// The workstation's zone changes nothing: an MS workstation (-04:00) and a UTC one write the same.
TEST(DataHoraDoServidor, TheServersWallTimeIsWrittenWithTheServersOffset)
{
    const struct
    {
        const char *caso;
        QDateTime relogio;
        const char *escrito;
        QDateTime instante; // in UTC, worked out by hand
    } casos[] = {
        {"mid-morning", parede(2026, 12, 14, 10, 30), "2026-12-14T10:30:00-03:00", QDateTime(QDate(2026, 12, 14), QTime(13, 30), QTimeZone::utc())},
        {"the last second of the year", parede(2026, 12, 31, 23, 59, 59), "2026-12-31T23:59:59-03:00",
         QDateTime(QDate(2027, 1, 1), QTime(2, 59, 59), QTimeZone::utc())},
        {"midnight", parede(2027, 1, 1, 0, 0), "2027-01-01T00:00:00-03:00", QDateTime(QDate(2027, 1, 1), QTime(3, 0), QTimeZone::utc())},
        {"an instant in UTC", QDateTime(QDate(2026, 12, 17), QTime(8, 10, 13), QTimeZone::utc()), "2026-12-17T05:10:13-03:00",
         QDateTime(QDate(2026, 12, 17), QTime(8, 10, 13), QTimeZone::utc())},
        {"an instant in UTC of the next day", QDateTime(QDate(2027, 1, 1), QTime(2, 30), QTimeZone::utc()), "2026-12-31T23:30:00-03:00",
         QDateTime(QDate(2027, 1, 1), QTime(2, 30), QTimeZone::utc())},
        {"an instant at -04:00", comFuso(2026, 12, 14, 9, 30, 0, -4), "2026-12-14T10:30:00-03:00",
         QDateTime(QDate(2026, 12, 14), QTime(13, 30), QTimeZone::utc())},
    };
    const struct
    {
        const char *zona;
        int horas; // the workstation's offset in December
    } estacoes[] = {{"UTC", 0}, {"America/Campo_Grande", -4}, {"America/Sao_Paulo", -3}, {"America/Rio_Branco", -5}};
    for (const auto &[zona, horas] : estacoes) {
        const ZonaDaEstacao estacao(zona);
        ASSERT_EQ(parede(2026, 12, 14, 10, 30).offsetFromUtc(), horas * 3600) << zona;
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(zona) + ": " + c.caso);
            const QString escrito = TspdComponent::DataHoraDoServidor(c.relogio);
            EXPECT_EQ(escrito, QLatin1String(c.escrito));
            EXPECT_EQ(QDateTime::fromString(escrito, Qt::ISODate).toUTC(), c.instante);
            EXPECT_EQ(TspdComponent::InstanteDoServidor(c.relogio).toUTC(), c.instante);
        }
    }
    EXPECT_EQ(TspdComponent::DataHoraDoServidor(QDateTime()), QString());
    EXPECT_FALSE(TspdComponent::InstanteDoServidor(QDateTime()).isValid());
}

// The events dated in the zone of the company's state: the server's wall time converted, the date changing with the
// zone around midnight; parsed back, always the server's instant. A state without a zone is written in Brasilia's.
TEST(DataHoraDoServidor, InTheStatesZoneTheServersInstantIsKept)
{
    const ZonaDaEstacao estacao("UTC");
    const struct
    {
        const char *estado, *fuso;
        QDateTime relogio;
        const char *escrito;
    } casos[] = {
        {"FN", "-02:00", parede(2026, 12, 31, 23, 30), "2027-01-01T00:30:00-02:00"},
        {"SP", "-03:00", parede(2026, 12, 31, 23, 30), "2026-12-31T23:30:00-03:00"},
        {"MS", "-04:00", parede(2026, 12, 31, 23, 30), "2026-12-31T22:30:00-04:00"},
        {"AM", "-04:00", parede(2027, 1, 1, 0, 30), "2026-12-31T23:30:00-04:00"},
        {"AC", "-05:00", parede(2027, 1, 1, 0, 30), "2026-12-31T22:30:00-05:00"},
        {"AC", "-05:00", parede(2026, 12, 14, 10, 30), "2026-12-14T08:30:00-05:00"},
        {"without a zone", "-03:00", parede(2026, 12, 14, 10, 30), "2026-12-14T10:30:00-03:00"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.estado) + " " + c.relogio.toString(Qt::ISODate).toStdString());
        const QString escrito = TspdComponent::DataHoraNoFuso(TspdComponent::InstanteDoServidor(c.relogio), QLatin1String(c.fuso));
        EXPECT_EQ(escrito, QLatin1String(c.escrito));
        EXPECT_EQ(QDateTime::fromString(escrito, Qt::ISODate).toUTC(),
                  QDateTime(c.relogio.date(), c.relogio.time(), QTimeZone(-3 * 3600)).toUTC());
    }
}

// The authority's stand-in compares instants, the offsets applied: an emission up to 5 minutes after the receipt
// (the clocks apart) and up to 30 days before it passes, one second more is refused (212 for the MDF-e, 228), whichever
// offsets the two carry; the server's 11:00 stamped with -04:00 stands an hour after a receipt at 11:00-03:00.
TEST(RecebimentoDaAutoridade, TheEmissionIsComparedWithTheReceiptAsInstants)
{
    namespace regras = korva::standins::regras;
    const auto manifesto = [](const char *dhEmi) -> QByteArray {
        return QByteArray("<MDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\"><infMDFe versao=\"3.00\" "
                          "Id=\"MDFe35261212345678000195580010000005011000005019\"><ide><cUF>35</cUF><tpAmb>2</tpAmb><tpEmit>2</tpEmit>"
                          "<mod>58</mod><serie>1</serie><nMDF>501</nMDF><cMDF>00000501</cMDF><cDV>9</cDV><modal>1</modal><dhEmi>") +
               dhEmi + "</dhEmi><tpEmis>1</tpEmis></ide><emit><CNPJ>12345678000195</CNPJ></emit></infMDFe></MDFe>";
    };
    const QDateTime dezembro = QDateTime::fromString(QStringLiteral("2026-12-14T11:00:00-03:00"), Qt::ISODate);
    const QDateTime janeiro = QDateTime::fromString(QStringLiteral("2027-01-13T10:00:00-04:00"), Qt::ISODate);
    const struct
    {
        const char *caso, *dhEmi;
        QDateTime recebimento;
        int cStat;
    } casos[] = {
        {"the same instant in another zone", "2026-12-14T10:00:00-04:00", dezembro, 0},
        {"5 minutes after, at -04:00", "2026-12-14T10:05:00-04:00", dezembro, 0},
        {"5 minutes and a second after, at -04:00", "2026-12-14T10:05:01-04:00", dezembro, 212},
        {"5 minutes after, at -03:00", "2026-12-14T11:05:00-03:00", dezembro, 0},
        {"5 minutes and a second after, at -03:00", "2026-12-14T11:05:01-03:00", dezembro, 212},
        {"5 minutes after, at -02:00", "2026-12-14T12:05:00-02:00", dezembro, 0},
        {"the server's 11:00 with the state's -04:00", "2026-12-14T11:00:00-04:00", dezembro, 212},
        {"30 days before, at -03:00 against -04:00", "2026-12-14T11:00:00-03:00", janeiro, 0},
        {"30 days and a second before", "2026-12-14T10:59:59-03:00", janeiro, 228},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        regras::Contexto contexto;
        contexto.recebimento = c.recebimento;
        EXPECT_EQ(regras::Conferir(manifesto(c.dhEmi), regras::Modelo::MDFe, contexto).cStat, c.cStat);
    }
}

} // namespace
