#pragma once

#include "tests/support/OnModal.h"

#include <QComboBox>
#include <QFrame>
#include <QString>
#include <QToolButton>
#include <QWidget>

namespace korva::test {

// What a manager's EPEC indicator showed and what its contingency button opened.
struct CliquesContingencia
{
    bool indicador = false;     // the indicator shown and enabled
    bool botao = false;         // the button "btnContingencia" found in it
    int aposEpec = 0;           // windows opened with the mode box on "EPEC" (expected 0: only a warning)
    int aposNormal = 0;         // windows opened with it on "Normal"
    QString titulo;             // the title of the one opened, which is closed at once
};

// Presses the contingency button of the indicator `pnlAlerta` once with the mode box on "EPEC", then once
// on "Normal"; the dialogs the first click raises are the caller's script's to answer.
inline CliquesContingencia pressionaContingencia(QFrame *pnlAlerta, QComboBox *comboModo)
{
    CliquesContingencia r;
    r.indicador = !pnlAlerta->isHidden() && pnlAlerta->isEnabled();
    auto *botao = pnlAlerta->findChild<QToolButton *>(QStringLiteral("btnContingencia"));
    r.botao = botao != nullptr;
    if (!botao)
        return r;
    comboModo->setCurrentIndex(comboModo->findText(QStringLiteral("EPEC")));
    // A window the first click opened would be closed and counted; the wait for it ends with the click.
    onModal([](QWidget *m) { m->close(); }, &r.aposEpec);
    botao->click();
    ++modalWaitGeneration();
    comboModo->setCurrentIndex(comboModo->findText(QStringLiteral("Normal")));
    onModal(
        [&r](QWidget *m) {
            r.titulo = m->windowTitle();
            m->close();
        },
        &r.aposNormal);
    botao->click();
    return r;
}

} // namespace korva::test
