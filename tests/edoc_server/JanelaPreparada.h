#pragma once

// Runs a step of a window test from the window's event loop once the window has done what it does when shown
// (its `preparado()`), never inside its own waits; the step may close it, else it is closed after the step. The
// test fails when the window has not finished opening within 10 seconds.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <type_traits>

namespace korva::test {

template <class Janela>
void quandoPreparado(Janela *janela, std::type_identity_t<std::function<void(Janela *)>> passo)
{
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    auto tenta = std::make_shared<std::function<void()>>();
    QPointer<Janela> alvo(janela);
    *tenta = [alvo, passo, inicio, tenta] {
        if (!alvo) {
            *tenta = nullptr;
            return;
        }
        if (alvo->preparado() || inicio->elapsed() > 10000) {
            EXPECT_TRUE(alvo->preparado()) << "the window did not finish opening";
            passo(alvo);
            if (alvo && alvo->isVisible())
                alvo->B_Sair->click();
            *tenta = nullptr;
            return;
        }
        QTimer::singleShot(10, *tenta);
    };
    QTimer::singleShot(0, *tenta);
}

} // namespace korva::test
