// The list window's print actions, on the invoice current in the list: the tool bar's "Impressão" button
// (its menu), the list's pop-up menu and their keys. The window's own print button and menu item stay the
// list report's.
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/Query.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QToolButton>

#include <algorithm>

namespace korva::entry_invoice {

void TF_Nota_Entrada_Novo::ligaAcoesImpressao()
{
    const auto acao = [this](QAction *&a, const char *nome, const char *texto, const char *tecla, void (TF_Nota_Entrada_Novo::*f)()) {
        a = new QAction(QString::fromUtf8(texto), this);
        a->setObjectName(QString::fromLatin1(nome));
        a->setShortcut(QKeySequence(QString::fromLatin1(tecla)));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, f] {
            forms::guarded([this, f] {
                // Every action works on the current invoice: an empty list has none.
                if (!Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty())
                    return;
                (this->*f)();
            });
        });
    };
    acao(b_imprime_nota, "b_imprime_nota", "Imprime Nota", "Ctrl+Shift+P", &TF_Nota_Entrada_Novo::b_imprime_notaClick);
    acao(b_recibo, "b_recibo", "Recibo Materiais", "Ctrl+Shift+R", &TF_Nota_Entrada_Novo::b_reciboClick);
    acao(BtnImprime1, "BtnImprime1", "Nota de Entrada", "Ctrl+Shift+U", &TF_Nota_Entrada_Novo::BtnImprime1Click);

    btnImpressao = forms::addSpeedButton(m_layout, QStringLiteral("btnImpressao"), QStringLiteral("Impressão"),
                                         QStringLiteral("Imprimir a nota de entrada, o recibo de materiais ou o relatório da nota"), false);
    btnImpressao->setPopupMode(QToolButton::InstantPopup);
    btnImpressao->setFixedWidth(std::max(btnImpressao->minimumWidth(), btnImpressao->fontMetrics().horizontalAdvance(btnImpressao->text()) + 28));
    auto *menu = new QMenu(btnImpressao);
    menu->setObjectName(QStringLiteral("mnuImpressao"));
    PopupMenu1->addSeparator();
    for (QAction *a : {b_imprime_nota, b_recibo, BtnImprime1}) {
        menu->addAction(a);
        PopupMenu1->addAction(a);
    }
    btnImpressao->setMenu(menu);
}

} // namespace korva::entry_invoice
