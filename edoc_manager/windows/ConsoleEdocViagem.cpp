// The consoles' freight letters, fuel orders, delivery receipts and stub list: what both managers print from
// the CT-e and NF-e selections, through the reports of this folder.
#include "edoc_manager/windows/ConsoleEdocBase.h"

#include "forms/reports/U_Preview.h"
#include "globals/U_Datamodule_Library.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal_print/ImpressaoPdf.h"
#include "platform/reports/Report.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QScopeGuard>

namespace korva::edoc_manager {
namespace {

// Fetched from the data module at each use instead of being kept here. DataModule_Library and its
// Database1 are used without a null check, so both must exist before a report is asked for.
db::Connection &conexaoViagem()
{
    return globals::DataModule_Library->Database1->connection();
}

} // namespace

// The returned function captures this window as parent of the preview and source of the print
// job's title, so it must not outlive the window. The freight-letter object that stores it is a
// member of the same window.
SaidaRelatorioViagem ConsoleEdocBase::saidaViagem()
{
    if (saidaRelatorioViagem)
        return saidaRelatorioViagem;
    return [this](const fiscalprint::FolhaDocumento &folha, bool imprimir) {
        // A document without pages opens no preview and sends nothing to the printer.
        if (folha.paginas() == 0)
            return;
        if (imprimir) {
            fiscalprint::imprimePdf(folha.pdf(), QString(), windowTitle());
            return;
        }
        // The preview takes a Report, so the drawn pages are copied into one. It is declared
        // before the preview and therefore destroyed after it, which keeps the pointer given to
        // Execute valid.
        reports::Report r;
        std::vector<reports::Page> paginas;
        for (int i = 0; i < folha.paginas(); ++i)
            paginas.push_back(folha.pagina(i));
        r.SetDrawnPages(std::move(paginas), folha.tamanho());
        forms::TF_Preview preview(this);
        preview.Execute(&r);
    };
}

void ConsoleEdocBase::imprimeCartaFrete(bool p_imprimir)
{
    habilitaAcoesViagem(false);
    // Turns the buttons on again on every way out, including an exception from the selection or
    // the print, which goes on to the caller.
    const auto volta = qScopeGuard([this] { habilitaAcoesViagem(true); });
    selecionarCTe();
    // Created on first use and kept after the run, because geraNotaEntradaCartaFrete reads the new
    // and printed letters from it. The callbacks are assigned again on each run, so a changed
    // output or question takes effect.
    if (!m_cartaFrete)
        m_cartaFrete = std::make_unique<ImpressaoCartaFrete>(conexaoViagem());
    m_cartaFrete->aviso = [](const QString &t) { core::MessageDlg(t, core::mtWarning, core::mbOK); };
    m_cartaFrete->saida = saidaViagem();
    // Without a question set from outside, a Yes/No box asks. Yes with the box ticked, as it
    // starts, gives Rascunho; Yes with it unticked gives Definitiva; any other way of closing
    // gives Nao whatever the tick.
    m_cartaFrete->perguntaReimpressao = perguntaReimpressaoCartaFrete ? perguntaReimpressaoCartaFrete : [this](const QString &texto) {
        QMessageBox caixa(QMessageBox::Question, tituloReimpressaoCartaFrete(), texto, QMessageBox::Yes | QMessageBox::No, this);
        auto *rascunho = new QCheckBox(textoModoRascunhoCartaFrete(), &caixa);
        rascunho->setChecked(true);
        caixa.setCheckBox(rascunho);
        if (caixa.exec() != QMessageBox::Yes)
            return RespostaReimpressaoCartaFrete::Nao;
        return rascunho->isChecked() ? RespostaReimpressaoCartaFrete::Rascunho : RespostaReimpressaoCartaFrete::Definitiva;
    };
    m_cartaFrete->imprimeCartaFrete(p_imprimir);
}

void ConsoleEdocBase::geraNotaEntradaCartaFrete()
{
    // Before the first freight-letter run there are no letters to make entry invoices from, so
    // nothing happens.
    if (!m_cartaFrete)
        return;
    edoc_manager::geraNotaEntradaCartaFrete(conexaoViagem(), m_cartaFrete->novas(), m_cartaFrete->impressas());
}

void ConsoleEdocBase::previewAbastecimentoViagem(bool p_imprimir)
{
    // An exception while selecting does not end the method: the fuel-order report below is still
    // called.
    try {
        selecionarCTe();
    } catch (const std::exception &) {
    }
    if (!m_abastecimento)
        m_abastecimento = std::make_unique<RelatorioAbastecimentoViagem>();
    if (!p_imprimir)
        habilitaAcoesViagem(false);
    // Repeats the condition under which the buttons were turned off. A direct print (p_imprimir
    // true) leaves them as they were, so it never enables buttons that its caller had disabled.
    const auto volta = qScopeGuard([this, p_imprimir] {
        if (!p_imprimir)
            habilitaAcoesViagem(true);
    });
    imprimeAbastecimentoViagem(
        conexaoViagem(), *m_abastecimento, p_imprimir, [](const QString &t) { core::MessageDlg(t, core::mtWarning, core::mbOK); }, saidaViagem());
}

void ConsoleEdocBase::imprimeComprovantesSelecao(const std::function<bool(bool &, bool &, bool &)> &escolhe)
{
    try {
        // Emptied before anything can return or throw, so that a run ending early leaves no
        // invoices of an earlier run for the two print methods, which read this member.
        m_comprovantesAceitos.clear();
        if (selecionarNFe()->IsEmpty()) {
            core::MessageDlg(QString::fromUtf8("Nenhum Documento Selecionado para Impressão do Comprovante!"), core::mtWarning, core::mbOK);
            return;
        }
        // Receives only the connection, so selecionarNFe has to run before it.
        const SelecaoComprovantes selecao = selecionaComprovantes(conexaoViagem());
        bool comprovante = false, canhotos = false, visualiza = false;
        // The accepted invoices are printed; the warning names the others and says so only when something printed.
        const bool escolheu = !selecao.aceitas.isEmpty() && escolhe && escolhe(comprovante, canhotos, visualiza);
        // Must be set before the two print calls, which take no list of their own. With five
        // invoices ticked and two refused, the choice is asked, three go to print and the warning
        // names two. With all five refused, the choice is not asked and only the warning shows.
        m_comprovantesAceitos = selecao.aceitas;
        if (escolheu && comprovante)
            imprimeComprovante(13, visualiza);
        if (escolheu && canhotos)
            imprimirRelacaoCanhotos(visualiza);
        if (!selecao.recusadas.isEmpty())
            core::MessageDlg(avisoComprovantesRecusados(selecao.recusadas, escolheu && (comprovante || canhotos)), core::mtWarning, core::mbOK);
    } catch (const std::exception &) {
    }
}

// Prints what imprimeComprovantesSelecao last accepted; before that has run, the list is empty.
void ConsoleEdocBase::imprimeComprovante(int linhas, bool Visualiza)
{
    edoc_manager::imprimeComprovante(conexaoViagem(), m_comprovantesAceitos, linhas, Visualiza, saidaViagem());
}

// Uses the same accepted invoices as the receipts. The report object is created on first use and
// reused by later runs.
void ConsoleEdocBase::imprimirRelacaoCanhotos(bool visualiza)
{
    if (!m_canhotos)
        m_canhotos = std::make_unique<RelatorioCanhotos>();
    edoc_manager::imprimirRelacaoCanhotos(conexaoViagem(), *m_canhotos, m_comprovantesAceitos, visualiza, saidaViagem());
}

} // namespace korva::edoc_manager
