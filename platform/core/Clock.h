#pragma once

#include <QDateTime>

#include <functional>

namespace korva::core {

// The workstation's clock. Tests set a function of their own; the server's clock is the database's.
class Clock
{
public:
    static QDateTime now();
    // Replaces the clock; an empty function restores the real one.
    static void set(std::function<QDateTime()> clock);
};

// Sets the workstation clock for the life of the object.
class ScopedClock
{
public:
    explicit ScopedClock(std::function<QDateTime()> clock) { Clock::set(std::move(clock)); }
    ~ScopedClock() { Clock::set({}); }
    ScopedClock(const ScopedClock &) = delete;
    ScopedClock &operator=(const ScopedClock &) = delete;
};

} // namespace korva::core
