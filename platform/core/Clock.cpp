/*
 * Keeps one replaceable time source for the whole process: now() asks the function set last, or
 * the system clock while none is set.
 */
#include "platform/core/Clock.h"

namespace korva::core {

namespace {
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> f;
    return f;
}
} // namespace

QDateTime Clock::now()
{
    const auto &f = clockFunction();
    return f ? f() : QDateTime::currentDateTime();
}

void Clock::set(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

} // namespace korva::core
