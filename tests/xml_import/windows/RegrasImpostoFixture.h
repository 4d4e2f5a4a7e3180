#pragma once

#include "items/windows/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "tests/support/OnModal.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace korva::test {

// The ICMS, IPI and PIS/COFINS rule keys the items' rules window is shown with when `clique` runs (the window
// closed at once); `vistas` counts the modal windows shown.
inline std::array<double, 3> chavesRegrasMostradas(const std::function<void()> &clique, int *vistas)
{
    std::array<double, 3> chaves{0, 0, 0};
    onModal(
        [&chaves](QWidget *w) {
            auto *r = qobject_cast<items::TF_Nota_Entrada_Detalhe_Item_RegrasImposto *>(w);
            ASSERT_NE(r, nullptr);
            chaves = {r->vID_ParametroICMS, r->vID_ParametroIPI, r->vID_ParametroPISCOFINS};
            r->reject();
        },
        vistas);
    clique();
    return chaves;
}

} // namespace korva::test
