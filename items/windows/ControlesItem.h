#pragma once

#include "forms/kit/ModuleApplication.h"

#include <QAbstractButton>
#include <QColor>
#include <QFocusEvent>
#include <QFormLayout>
#include <QKeyEvent>
#include <QEvent>
#include <QPalette>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

#include <functional>

// What the item window's units share: the colours of its edits (usable, locked, button face, and a tax
// value released by its box), the hook that runs a handler when a control gets the focus, and an unbound
// code edit that behaves as the data edits (F3 and the exit).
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
// A page of `abas` named `nome`, its fields in a form.
inline QWidget *paginaDeAbas(QTabWidget *abas, const char *nome, const QString &titulo)
{
    auto *w = new QWidget(abas);
    w->setObjectName(QString::fromLatin1(nome));
    w->setLayout(new QFormLayout);
    abas->addTab(w, titulo);
    return w;
}

class AoEntrar : public QObject
{
public:
    AoEntrar(QWidget *w, std::function<void()> entra) : QObject(w), m_entra(std::move(entra)) { w->installEventFilter(this); }
    // Runs the enter handlers of `w` as its taking the focus would (a value filled in by the window itself).
    static void entraEm(QWidget *w)
    {
        // The class has no meta-object of its own: found among the children by its C++ type.
        for (QObject *o : w->children())
            if (auto *a = dynamic_cast<AoEntrar *>(o))
                a->m_entra();
    }
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::FocusIn)
            forms::guarded(m_entra);
        return false;
    }

private:
    std::function<void()> m_entra;
};

// An unbound edit as the data edits behave: F3 clicks its button, and leaving it for another control of
// the window (not for a dialog or a popup it opened) runs its exit.
class EditSemCampo : public QObject
{
public:
    EditSemCampo(QWidget *w, QAbstractButton *botao, std::function<void()> saida) : QObject(w), m_botao(botao), m_saida(std::move(saida))
    {
        w->installEventFilter(this);
        // The layout puts the button beside its edit.
        w->setProperty("korvaBotaoPesquisa", QVariant::fromValue<QObject *>(botao));
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F3) {
            m_botao->click();
            return true;
        }
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            auto *w = static_cast<QWidget *>(o);
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason && w->isVisible())
                forms::guarded(m_saida);
        }
        return false;
    }

private:
    QAbstractButton *m_botao;
    std::function<void()> m_saida;
};

} // namespace korva::items::cores
