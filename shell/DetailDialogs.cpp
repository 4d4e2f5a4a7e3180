/*
 * Fills in the callbacks through which the entry-invoice windows open dialogs and payables windows
 * of other subsystems. registerDetailDialogs stores factories and actions in two shared service
 * objects, then calls registerTitleWindows, which sets the factory behind the title actions. That
 * factory returns a JanelaTituloPagar, an adapter that holds an unseen payables list and drives
 * its detail window. Registration opens no window; that waits until a callback runs.
 */
#include "shell/DetailDialogs.h"

#include "customer_layouts/core/LinhaJanela.h"
#include "entry_invoice/windows/NotaEntradaDialogos.h"
#include "entry_invoice/windows/NotaEntradaServicos.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Novo.h"
#include "forms/kit/FormKit.h"
#include "globals/U_KORVA.h"
#include "shell/ItemDialogs.h"
#include "items/windows/DialogosNota.h"
#include "items/windows/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "items/windows/U_Relatorio_Recibo_Nota.h"
#include "payables/core/TituloPagarLista.h"
#include "payables/windows/U_Titulo_Pagar.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QAction>
#include <QGroupBox>
#include <QPrinter>
#include <QToolButton>

using namespace korva::entry_invoice;
using namespace korva::items;

namespace korva::shell {

namespace {

// Raises when the owner is null, of another class or without a query, so callers get a reference
// they need not test. It does not tell whether the query is open or has a row.
dataset::Query &notaDaLista(QWidget *owner)
{
    auto *lista = qobject_cast<TF_Nota_Entrada_Novo *>(owner);
    if (!lista || !lista->Q_Nota_Entrada)
        throw core::Exception(QStringLiteral("A impressão da nota de entrada precisa da janela de notas de entrada."));
    return *lista->Q_Nota_Entrada;
}

} // namespace

bool opcoesImpressaoNota(QWidget *owner, dataset::Query &nota)
{
    TF_Nota_Entrada_Impressao opcoes(nota, globals::LeConfiguracao(QStringLiteral("calculo_faturamento")).toString(), owner);
    opcoes.mostra();
    const bool ok = opcoes.exec() == QDialog::Accepted;
    // Runs for both outcomes. Writing 0 after Cancel clears an earlier choice: a property 7
    // accepted before does not carry over to the next print.
    customer_layouts::SetPropriedadeRuralEscolhida(ok ? opcoes.propriedadeEscolhida : 0);
    return ok;
}

void registerDetailDialogs()
{
    ServicosDetalheNota &servicos = servicosDetalheNota();
    // The older related-documents dialog is kept by the detail window and never shown by it.
    servicos.dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Documentos_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &) -> std::unique_ptr<QDialog> {
        return std::make_unique<TF_Nota_Entrada_Detalhe_Documentos_Novo>(conexaoDialogo(nullptr), NotaReferenciadora{});
    };
    servicos.dialogos[QStringLiteral("TF_Nota_Entrada_Detalhe_Anexos_Novo")] = [](TF_Nota_Entrada_Detalhe_Novo &) -> std::unique_ptr<QDialog> {
        return std::make_unique<TF_Nota_Entrada_Detalhe_Anexos_Novo>();
    };

    servicos.tituloAdiantamento = [](TF_Nota_Entrada_Detalhe_Novo &d, double totalVencimentos) {
        TF_Nota_Entrada_Detalhe_Titulo_Adiantamento picker([&d] { d.abreFinanceiro(); });
        // notaDoDetalheNota saves an invoice in edit first, so a refused save raises before the
        // picker opens.
        picker.abre(notaDoDetalheNota(d), totalVencimentos);
    };

    DialogosNotaEntrada &dialogos = dialogosNotaEntrada();
    dialogos.opcoesImpressao = [](QWidget *owner) { return opcoesImpressaoNota(owner, notaDaLista(owner)); };
    dialogos.reciboNota = [](QWidget *, int sequencialNota, const QString &usuario, int copias) {
        TF_Relatorio_Recibo_Nota recibo;
        recibo.abre(sequencialNota, usuario);
        QPrinter printer;
        printer.setCopyCount(copias);
        QString erro;
        // A false result with an empty erro returns normally; an exception is raised only when
        // there is a message to show.
        if (!recibo.QuickRep->PrintTo(printer, &erro) && !erro.isEmpty())
            throw core::Exception(erro);
    };
    dialogos.relatorioNotaUnica = [](QWidget *owner, dataset::Query &nota) {
        TF_Rel_Nota_Entrada_Unica janela(nota.connection(), int(nota.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsInteger()), owner);
        janela.exec();
    };
    registerTitleWindows();
}

// --- The entry invoice's payable titles in the payables windows

namespace {

// The payables list of one title action, never shown, with its detail window: no new title there and the
// origin locked, the invoice's record giving a new title its defaults.
class JanelaTituloPagar : public JanelaTituloNota
{
public:
    // The address of nota is kept in the list's context, so the record has to outlive this object.
    // The context is set before the title query is opened.
    JanelaTituloPagar(const dataset::DataSet &nota, double chave) : m_lista(payables::TF_Titulo_Pagar::create())
    {
        m_lista->contexto.notaEntrada = &nota;
        m_lista->Q_Empresa->Close();
        m_lista->Q_Empresa->Open();
        payables::PreparaTituloPagar(*m_lista->Q_TituloPagar, chave);
        m_lista->Q_TituloPagar->Open();
        payables::TF_Titulo_Pagar_Detalhe &d = detalhe();
        if (d.B_Novo)
            forms::setSpeedButtonVisible(d.B_Novo, false);
        // B_Novo and Novo1 may be absent and are tested; RG_Origem is used untested and has to
        // exist.
        if (d.Novo1) {
            d.Novo1->setVisible(false);
            d.Novo1->setEnabled(false);
            d.Novo1->setShortcut(QKeySequence());
        }
        d.RG_Origem->setEnabled(false);
    }

    dataset::Query &titulo() override { return *m_lista->Q_TituloPagar; }
    bool temTitulo(double chave) override
    {
        dataset::Query &t = titulo();
        return t.Active() && !t.IsEmpty() && t.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat() == chave;
    }
    double insere() override
    {
        // Set before Insert so that code running during the insertion sees it. The key is returned
        // before any Post.
        m_lista->titulo = true;
        titulo().Insert();
        return titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).AsFloat();
    }
    void mostra(const QString &flag, const QString &insereDataVencimento) override
    {
        payables::TF_Titulo_Pagar_Detalhe &d = detalhe();
        d.AtivaOuDesativa = true;
        d.flag = flag;
        d.InsereDataVencimentoTitulo = insereDataVencimento;
        d.ShowModal();
    }
    void altera(const QString &flag, bool notaFechada) override
    {
        payables::TF_Titulo_Pagar_Detalhe &d = detalhe();
        d.flag = flag;
        // Clears the due date an earlier mostra may have left. Unlike mostra, which shows the
        // detail window itself, this goes through the list's own edit action.
        d.InsereDataVencimentoTitulo.clear();
        d.v_nota_entrada_fechado = notaFechada;
        m_lista->B_AlteraClick();
    }
    void exclui() override
    {
        // The list and its context have to agree on the origin before ExcluiRegistro runs.
        m_lista->v_origem = QStringLiteral("O");
        m_lista->contexto.origemLista = m_lista->v_origem;
        detalhe().AtivaOuDesativa = true;
        detalhe().ExcluiRegistro(titulo());
    }

private:
    payables::TF_Titulo_Pagar_Detalhe &detalhe() { return *m_lista->F_Titulo_Pagar_Detalhe; }
    std::unique_ptr<payables::TF_Titulo_Pagar> m_lista;
};

} // namespace

void registerTitleWindows()
{
    // Each call builds a new payables list, tied to the MainTable of the detail window that asked.
    janelaTituloNota() = [](TF_Nota_Entrada_Detalhe_Novo &detalhe, double chave) -> std::unique_ptr<JanelaTituloNota> {
        return std::make_unique<JanelaTituloPagar>(*detalhe.MainTable, chave);
    };
}

} // namespace korva::shell
