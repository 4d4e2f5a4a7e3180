// The list window's print actions. No visible control starts them (the window's print button and menu
// item stay the list report's): each is an action of the window reached by its key, on the invoice current
// in the list.
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"

#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/Query.h"

#include <QAction>
#include <QKeySequence>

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
}

} // namespace korva::entry_invoice
