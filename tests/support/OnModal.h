#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace korva::test {

// The test now running: a wait armed by one test ends with it (the test's main moves this on at the end
// of every test), so that it never takes a window of the next test nor counts into a test that is over.
inline int &modalWaitGeneration()
{
    static int generation = 0;
    return generation;
}

// Runs `action` on the next modal window that opens within about a second, in this test; counts it in `seen`.
inline void onModal(std::function<void(QWidget *)> action, int *seen = nullptr)
{
    auto attempts = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    const int generation = modalWaitGeneration();
    *poll = [action, attempts, poll, seen, generation] {
        if (generation != modalWaitGeneration()) {
            *poll = nullptr;
            return;
        }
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

// Runs `acao` on the dialog of type `Janela` once it is the modal window (a modal window below it, such as a
// console, stays), when it opens within about two seconds; the test's own checks tell when it did not.
template <class Janela>
void quandoAbrir(std::function<void(Janela *)> acao)
{
    auto tentativas = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [acao, tentativas, poll] {
        if (auto *j = qobject_cast<Janela *>(QApplication::activeModalWidget())) {
            acao(j);
            *poll = nullptr;
        } else if (++*tentativas < 400) {
            QTimer::singleShot(5, *poll);
        } else {
            *poll = nullptr;
        }
    };
    QTimer::singleShot(0, *poll);
}

} // namespace korva::test
