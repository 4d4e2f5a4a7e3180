#include "platform/db/LocalDateTime.h"

#include <QHash>
#include <QtGlobal>

#include <mutex>

namespace korva::db {

namespace {

// Bounded: a read of many distinct date-times (a log with one per second) must not grow it without end;
// when full it starts again, which costs one construction per value, as without a cache.
constexpr qsizetype kCacheLimit = 8192;

void useZoneFileWithoutStat()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!qEnvironmentVariableIsSet("TZ"))
            qputenv("TZ", QByteArrayLiteral(":/etc/localtime"));
    });
}

} // namespace

QDateTime localDateTime(QDate date, QTime time)
{
    if (!date.isValid() || !time.isValid())
        return QDateTime(date, time);
    useZoneFileWithoutStat();
    thread_local QHash<qint64, QDateTime> cache;
    const qint64 key = date.toJulianDay() * 86400000LL + time.msecsSinceStartOfDay();
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    if (cache.size() >= kCacheLimit)
        cache.clear();
    QDateTime made(date, time);
    cache.insert(key, made);
    return made;
}

} // namespace korva::db
