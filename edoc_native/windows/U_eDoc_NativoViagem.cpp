// The native console's receipts' buttons and trip operations: "Desfazer Manifestação" and "Observações" of the trip
// tab, the tick events of the trip and CT-e grids and the shipping list's trip, through the frame's shared steps.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "fiscal_services/windows/U_eDocObservacao.h"
#include "fiscal_services/windows/U_eDoc_Impressao_Comprovantes.h"
#include "forms/kit/FormKit.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "forms/kit/ModuleApplication.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QFrame>

namespace korva::edoc_native {

namespace em = korva::edoc_manager;

// Both receipt buttons lead to the same handler, so a change in the printing flow reaches the two
// of them.
void TF_eDoc_Nativo::conectaComprovantes()
{
    for (QToolButton *b : {btnComprovante, btnComprovantePy})
        connect(b, &QToolButton::clicked, this, [this] { btnComprovanteClick(); });
}

void TF_eDoc_Nativo::btnComprovanteClick()
{
    // The shared routine runs the printing and calls back for the choice: the dialog fills the
    // three flags by reference, and its return value goes back to that routine.
    imprimeComprovantesSelecao(
        [this](bool &comprovante, bool &canhotos, bool &visualiza) { return fiscal_services::escolheComprovantes(this, comprovante, canhotos, visualiza); });
}

void TF_eDoc_Nativo::criaControlesViagemNativo()
{
    // On the selection bar, after the shipping list's billing undo; shown while the trip tab is in front.
    auto *linha = qobject_cast<QHBoxLayout *>(Panel4->layout());
    // indexOf gives -1 for a widget outside the layout, so the position then becomes 0, the front
    // of the bar. With btnDesfazer at index 3, the two new buttons land at 4 and 5. Without a
    // horizontal layout they are created but not inserted.
    int posicao = linha ? linha->indexOf(btnDesfazer) + 1 : 0;
    // Each tuple carries the address of the member pointer, so the loop can store the new button
    // in it. The connections below read those members and must stay after the loop.
    for (auto [membro, nome, texto] : {std::tuple{&btnDesfazerFaturamentoCTe, "btnDesfazerFaturamentoCTe", "Desfazer Manifestação"},
                                       std::tuple{&btnObservacoesViagem, "btnObservacoesViagem", "Observações"}}) {
        QToolButton *b = forms::control<QToolButton>(Panel4, nome, ui::ControlKind::None);
        b->setText(QString::fromUtf8(texto));
        b->setToolTip(b->text());
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->hide();
        if (linha)
            linha->insertWidget(posicao++, b);
        *membro = b;
    }
    connect(btnDesfazerFaturamentoCTe, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnDesfazerFaturamentoCTeClick(); }); });
    connect(btnObservacoesViagem, &QToolButton::clicked, this, [this] { forms::guarded([this] { btnObservacoesViagemClick(); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        QWidget *frente = PageControl1->currentWidget();
        // On the trip tab the shipping list's two buttons are hidden, on the shipping list's tab
        // they are shown, and on other tabs their visibility is left alone.
        const bool viagem = frente == TabSheetViagem;
        btnDesfazerFaturamentoCTe->setVisible(viagem);
        btnObservacoesViagem->setVisible(viagem);
        // The shipping list's own buttons stay with its tab.
        if (viagem || frente == TabSheetRomaneio)
            for (QToolButton *b : {btnDesfazer, btnObservacoesRomaneio})
                b->setVisible(!viagem);
    });
    // A tick the clerk changes (not the lists' own walks); the shipping list's scroll.
    Q_Viagem->AfterPost = [this](dataset::DataSet &d) {
        if (!d.ControlsDisabled())
            forms::guarded([this] { cxGridDBTViagemSelPropertiesEditValueChanged(); });
    };
    Q_Cte->AfterPost = [this](dataset::DataSet &d) {
        if (!d.ControlsDisabled())
            forms::guarded([this] { cxGridDBTCTeAvulsoSelPropertiesEditValueChanged(); });
    };
    acompanhaRomaneio();
}

void TF_eDoc_Nativo::btnObservacoesViagemClick()
{
    fiscal_services::editaObservacoesCTe(this, this, *Q_Observacoes, DS_Observacoes);
}

void TF_eDoc_Nativo::cxGridDBTViagemSelPropertiesEditValueChanged()
{
    marcacaoCTeAlterada(Q_Viagem);
}

void TF_eDoc_Nativo::cxGridDBTCTeAvulsoSelPropertiesEditValueChanged()
{
    marcacaoCTeAlterada(Q_Cte);
}

void TF_eDoc_Nativo::verificarFaturamentoRomaneio(int sequencial_romaneio)
{
    carregarViagemRomaneio(sequencial_romaneio);
}

// Turns the outcome of a tick into button states: the switch sets the base state, then the cancel
// flag may override it.
void TF_eDoc_Nativo::aplicaMarcacaoCTe(const em::MarcacaoCTe &marcacao)
{
    switch (marcacao.botoes) {
    case em::BotoesMarcacaoCTe::Todos:
        habilitaControles(true, true);
        break;
    case em::BotoesMarcacaoCTe::SoImpressao:
        // Printing and preview are enabled explicitly, since an earlier outcome may have left them
        // disabled.
        btnImprime->setEnabled(true);
        btnPreview->setEnabled(true);
        for (QToolButton *b : {btnEnvia, btnResolve, btnCancela, btnEncerra, btnReenvia, btnExporta, btnInutiliza, btnDocumentos, BtnCertificados})
            b->setEnabled(false);
        btnTermoCompromisso->setVisible(false);
        break;
    case em::BotoesMarcacaoCTe::Nenhum:
        habilitaControles(false, false);
        break;
    }
    // Has to follow the switch, which disables btnCancela under SoImpressao. With SoImpressao and
    // cancela true, print, preview and cancel end up enabled. A false flag leaves the switch's
    // result standing.
    if (marcacao.cancela)
        btnCancela->setEnabled(true);
}

} // namespace korva::edoc_native
