#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace korva::db {

// The local date-time of a date and a wall-clock time read from the database.
//
// Every date column of every row becomes a local date-time, so this is on the path of every read. Two
// things make a plain QDateTime(date, time) slow there: each construction asks the C library for the
// zone's offset, and with TZ unset the C library looks at /etc/localtime again on every call (a stat per
// value). So:
// - values already made on this thread are handed out again from a small cache (a list holds few
//   distinct dates: the same day comes back in many rows);
// - the first call points TZ at ":/etc/localtime" when it is unset, which is what the C library does
//   anyway when it is unset (same zone, same offsets) minus the stat per value. A TZ that is set,
//   empty or not, is left as it is.
// The result is exactly QDateTime(date, time): in local time, with the same offset rules at a change of
// daylight saving time. An invalid date or time gives an invalid QDateTime.
QDateTime localDateTime(QDate date, QTime time);

} // namespace korva::db
