#pragma once

#include "forms/kit/ModuleApplication.h"

#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QWidget>

#include <functional>

// What the item window's units share: the colours of its edits (usable, locked, button face, and a tax
// value released by its box) and the hook that runs a handler when a control gets the focus.
namespace korva::items::cores {

inline const QColor kCorJanela(Qt::white);
inline const QColor kCorInativa(0xb4, 0xb4, 0xb4);    // clInactiveBorder
inline const QColor kCorFace(0xf0, 0xf0, 0xf0);       // clBtnFace
inline const QColor kCorLiberado(0xff, 0xff, 0xae);   // $AEFFFF
inline const QColor kCinza(0x80, 0x80, 0x80);

inline void pinta(QWidget *w, const QColor &fundo, const QColor &fonte = Qt::black)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fundo);
    p.setColor(QPalette::Text, fonte);
    w->setPalette(p);
}

// Runs `entra` when the control gets the focus.
class AoEntrar : public QObject
{
public:
    AoEntrar(QWidget *w, std::function<void()> entra) : QObject(w), m_entra(std::move(entra)) { w->installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            forms::guarded(m_entra);
        return false;
    }

private:
    std::function<void()> m_entra;
};

} // namespace korva::items::cores
