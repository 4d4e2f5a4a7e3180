#pragma once

// Runs a test's step on the server-mode manager window from its own event loop once the window has done
// what it does when shown (never inside its own waits), then closes it; fails after 10 seconds of waiting.
#include "edoc_server/windows/U_eDoc.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QToolButton>
#include <QTimer>

#include <functional>
#include <memory>

namespace korva::test {

inline void quandoPreparado(edoc_server::TF_eDoc *janela, std::function<void(edoc_server::TF_eDoc *)> passo)
{
    auto inicio = std::make_shared<QElapsedTimer>();
    inicio->start();
    auto tenta = std::make_shared<std::function<void()>>();
    QPointer<edoc_server::TF_eDoc> alvo(janela);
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
