#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace korva::test {

// Runs `action` on the next modal window that opens within about a second; counts it in `seen`.
inline void onModal(std::function<void(QWidget *)> action, int *seen = nullptr)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [action, attempts, poll, seen] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            if (seen)
                ++*seen;
            action(w);
            *poll = nullptr; // breaks the cycle
        } else if (++*attempts < 200)
            QTimer::singleShot(5, *poll);
        else
            *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
}

} // namespace korva::test
