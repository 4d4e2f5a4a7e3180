#pragma once

// The receipt clock of the peers a suite talks to (the authority's and the document manager's stand-ins). Like the
// real services they read the issue date-time of what they receive against their own clock, the real one unless
// told; a suite whose documents carry a fixed day (the plant's clock it overrides, the dates of its seeded rows)
// sets that clock to the day of those documents, so that they are received as on that day, not as on the day the
// suite happens to run.

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <QTimeZone>

namespace korva::test {

// Brasília's offset, the zone of the test plants (São Paulo) unless a suite's state says otherwise.
inline constexpr int kFusoDaPlanta = -3 * 3600;

// The instant of the plant's wall clock (a clock the session overrides, a date-time without its zone as the
// documents' rows keep it): that date and time in the plant's zone.
inline QDateTime naPlanta(const QDateTime &parede, int fusoSegundos = kFusoDaPlanta)
{
    return QDateTime(parede.date(), parede.time(), QTimeZone(fusoSegundos));
}

// The peers' receipt clock for documents issued at `emissao` (an instant; a wall clock without zone is read as the
// plant's): a minute later, well inside the authority's limits (5 minutes ahead of it, 30 days behind).
inline QDateTime recebimentoDe(const QDateTime &emissao, int fusoSegundos = kFusoDaPlanta)
{
    const QDateTime instante = emissao.timeSpec() == Qt::LocalTime ? naPlanta(emissao, fusoSegundos) : emissao;
    return instante.addSecs(60);
}

// Sets each peer's receipt clock to a minute after `emissao` (see recebimentoDe).
template <class... Pares>
void recebemEm(const QDateTime &emissao, Pares &...pares)
{
    const QDateTime relogio = recebimentoDe(emissao);
    (pares.setInstante(relogio), ...);
}

// The day of the documents the tests seed with fixed dates (the text of the seeded sale, the CT-e and MDF-e views,
// the TX2 fixtures of the fiscal kit: issued from 2026-12-14 08:00 to 2026-12-17 10:00, -03:00), as the peers
// receive them: that afternoon, within 30 days of the earliest and after the latest.
inline QDateTime recebimentoDosDocumentosDeTeste()
{
    return QDateTime(QDate(2026, 12, 17), QTime(12, 0), QTimeZone(kFusoDaPlanta));
}

} // namespace korva::test
