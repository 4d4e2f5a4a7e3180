// Closing and reopening the invoice: the tool-bar button "&Fechar Nota" / "&Reabrir Nota" (and its popup
// entry) over the close's rules of the core, the save's commit call-back that sends what goes out of the
// database, the close the save and new buttons run, the divergence list and the conference lists read again
// after a close, and the automatic close of an invoice an XML import wrote.
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"
#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo_Internal.h"

#include "entry_invoice/core/ConferenciaNota.h"
#include "entry_invoice/core/ImportacaoXmlServico.h"
#include "entry_invoice/core/NotaEntradaAcoes.h"
#include "entry_invoice/core/NotaEntradaRegistro.h"
#include "forms/kit/ModuleApplication.h"
#include "forms/kit/RecordProtocol.h"
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "platform/core/Errors.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/fiscal/SpdComponents.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QToolButton>

namespace korva::entry_invoice {

using namespace korva;
using namespace internal;

namespace {

// The record protocol's commit call-back: the close or reopen whose save is running, if any.
void aoGravarNotaEntrada(bool exclusao)
{
    if (FechamentoNota *f = fechamentoAtual())
        f->aoGravar(exclusao);
}

} // namespace

void TF_Nota_Entrada_Detalhe_Novo::montaFechamento()
{
    connect(b_conferir_nota, &QToolButton::clicked, this, [this] { forms::guarded([this] { b_conferir_notaClick(); }); });
}

void TF_Nota_Entrada_Detalhe_Novo::instalaGravacaoFechamento()
{
    OnCommit = &aoGravarNotaEntrada;
}

ContextoFechamento TF_Nota_Entrada_Detalhe_Novo::contextoFechamento()
{
    dataset::Query &q = nota();
    ContextoFechamento ctx;
    ctx.nota = &q;
    ctx.grava = [this] { Grava(); };
    ctx.automatico = vNotaImportadaXML;
    ctx.sequenceImportacao = SequenceNotaEntradaImportacao;
    ctx.utilizaConsoleDivergencia = UtilizaConsoleDivergencia(campo(q, "CODIGO_EMPRESA").toDouble());
    ctx.ressarcimentoAutomatico = V_Ressarcimento_Automatico;
    // Hidden by the category, not by a window that is not shown (the automatic close).
    ctx.boletimVisivel = !GroupBox6->isHidden();
    ctx.regraFinanceiraVisivel = !GRB_RegraFinanceira->isHidden();
    ctx.temBoletins = Q_BO && Q_BO->Active() && !Q_BO->IsEmpty();
    ctx.cnpjEmpresa = q.connection()
                          .scalar(QStringLiteral("SELECT CGC FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E"),
                                  db::Params{}.set(QStringLiteral("E"), campo(q, "CODIGO_EMPRESA").toDouble(), db::ParamType::Float))
                          .toString();
    ctx.possuiDiferencaRecepcao = possuiDiferencaRecepcaoFisica;
    ctx.mostraDivergencias = mostraDivergenciasFechamento ? mostraDivergenciasFechamento : [this](double sequencialNota) {
        if (auto *lista = dynamic_cast<items::TF_Consulta_Divergencia_Detalhe_Novo *>(dialogo(QStringLiteral("TF_Consulta_Divergencia_Detalhe_Novo"))))
            lista->abre(sequencialNota);
    };
    ctx.reabreConferencia = [this] { reabreConferenciaFechamento(); };
    ctx.componenteNFe = componenteNFeFechamento;
    ctx.componenteCTe = componenteCTeFechamento;
    ctx.gancho = ganchoFechamento;
    return ctx;
}

void TF_Nota_Entrada_Detalhe_Novo::reabreConferenciaFechamento()
{
    const double k = campo(nota(), "SEQUENCIAL_NOTA_ENTRADA").toDouble();
    const bool console = UtilizaConsoleDivergencia(campo(nota(), "CODIGO_EMPRESA").toDouble()) == 1;
    Q_Compra->Close();
    Q_Compra->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(k);
    Q_Compra->ParamByName(QStringLiteral("CONSOLE")).SetValue(console ? 1 : 0);
    Q_Compra->Open();
    if (console) {
        reabreCom(Q_DivergenciaRecepcaoFisica, "P_SEQUENCIAL_NOTA_ENTRADA", k);
        reabreCom(Q_DivergenciaRecepcaoFisicaDet, "p_sequencial_nota", k);
    }
}

bool TF_Nota_Entrada_Detalhe_Novo::fechaAoGravar()
{
    if (!campo(nota(), "DATA_BAIXA_DIVERGENCIA").isNull() || !b_conferir_nota->isEnabled())
        return false;
    b_conferir_notaClick();
    return true;
}

void TF_Nota_Entrada_Detalhe_Novo::b_conferir_notaClick()
{
    if (!MainTable)
        return;
    const AcaoNota acao = b_conferir_nota->text() == QLatin1String("&Fechar Nota") ? AcaoNota::Fechar : AcaoNota::Reabrir;
    fechamento = std::make_unique<FechamentoNota>(contextoFechamento());
    struct Divergencia
    {
        TF_Nota_Entrada_Detalhe_Novo &w;
        ~Divergencia() { w.encontrouDivergencia = w.encontrouDivergencia || w.fechamento->encontrouDivergencia; }
    } divergencia{*this};
    fechamento->executa(acao);
    // The invoice as the save left it: the reception comparison where it shows (the tab "Conferência" reads it
    // again whenever it is opened), the screen state of its situation, the items (their costs and tax
    // values follow the close), the open tab.
    if (PageControl1->currentWidget() == TabSheetConferencia)
        abreRecepcaoFisica();
    aplicaEstado();
    abreItens();
    if (PageControl1->currentWidget() == TabSheetCusto)
        abreFinanceiro();
    const QString situacao = texto(nota(), "SITUACAO");
    b_baixar->setEnabled(situacao == QLatin1String("D") || situacao == QLatin1String("V"));
    exibeConsultaChaveAcesso();
    configuraTransporteCte();
}

void TF_Nota_Entrada_Detalhe_Novo::Verifica_Divergencia()
{
    fechamento = std::make_unique<FechamentoNota>(contextoFechamento());
    fechamento->Verifica_Divergencia();
    const QString situacao = texto(nota(), "SITUACAO");
    b_baixar->setEnabled(situacao == QLatin1String("V"));
    BaixarDivergncias1->setEnabled(situacao == QLatin1String("V"));
    b_reabrir->setEnabled(false);
    ReabrirDivergncias1->setEnabled(false);
}

void TF_Nota_Entrada_Detalhe_Novo::verificaDivergenciaRateioItem()
{
    FechamentoNota(contextoFechamento()).verificaDivergenciaRateioItem();
}

void TF_Nota_Entrada_Detalhe_Novo::fechaNotaImportada(dataset::Query &lista, double sequencialNota)
{
    if (!lista.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), sequencialNota))
        throw core::Exception(QStringLiteral("A nota importada não foi encontrada para o fechamento."));
    MainTable = &lista;
    SequenceNotaEntradaImportacao = sequencialNota;
    // The record's checks of this save know that the import, not a user, saves it.
    if (m_contexto)
        m_contexto->vNotaImportadaXML = vNotaImportadaXML;
    fechamento = std::make_unique<FechamentoNota>(contextoFechamento());
    struct Fim
    {
        TF_Nota_Entrada_Detalhe_Novo &w;
        dataset::Query &lista;
        ~Fim()
        {
            w.encontrouDivergencia = w.encontrouDivergencia || w.fechamento->encontrouDivergencia;
            // Nothing is left pending in the list's record: what the close saved is stored.
            if (lista.State() == dataset::dsEdit)
                lista.Cancel();
        }
    } fim{*this, lista};
    // A close that left divergences or warnings ends normally: encontrouDivergencia opens the conference tab
    // when the invoice is shown; only a refusal raises.
    fechamento->executa(AcaoNota::Fechar);
}

void TF_Nota_Entrada_Detalhe_Novo::baixaMarcaWebHooks(const QString &envia, const QString &tipoOperacao)
{
    if (!fechamento)
        fechamento = std::make_unique<FechamentoNota>(contextoFechamento());
    fechamento->EnviaWebHooks = envia;
    if (!tipoOperacao.isEmpty())
        fechamento->Tipo_Operacao = tipoOperacao;
}

void TF_Nota_Entrada_Detalhe_Novo::baixaAtualizaRessarcimento()
{
    if (V_Ressarcimento_Automatico == QLatin1String("N"))
        return;
    if (!fechamento)
        fechamento = std::make_unique<FechamentoNota>(contextoFechamento());
    ComandosNota cmd(nota().connection());
    fechamento->atualizaValorRessarcimento(cmd);
}

void TF_Nota_Entrada_Detalhe_Novo::gravaBaixa()
{
    FechamentoNota *&atual = fechamentoAtual();
    struct Volta
    {
        FechamentoNota *&atual;
        FechamentoNota *antes;
        ~Volta() { atual = antes; }
    } volta{atual, atual};
    atual = fechamento.get();
    Grava();
    abreRecepcaoFisica();
}

} // namespace korva::entry_invoice
