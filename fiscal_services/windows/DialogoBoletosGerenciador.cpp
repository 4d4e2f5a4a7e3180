#include "fiscal_services/windows/DialogoBoletosGerenciador.h"

#include "edoc_manager/windows/ConsoleEdocBase.h"
#include "fiscal_services/windows/U_EdocImpressaoBoleto.h"
#include "forms/kit/U_KORVA.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QApplication>
#include <QTabWidget>

namespace korva::fiscal_services {

bool gerarBoletosNoDialogo(double empresa, OperacaoBoleto operacao, bool notaDevolucao)
{
    TF_eDocImpressaoBoleto dialogo;
    dialogo.Empresa = empresa;
    dialogo.SetEnviaBoletoApenasSeNaoExistir(1);
    if (notaDevolucao)
        dialogo.NotaDevolucao = 1;
    const TOperacaoBoleto op = operacao == OperacaoBoleto::Reenviar ? opReenviar : operacao == OperacaoBoleto::Visualizar ? opVisualizar : opEnviar;
    const bool ok = dialogo.GerenciarGeracaoBoleto(op, true, false);
    forms::FechaConsultasForm(&dialogo);
    return ok;
}

bool abrirBoletoGerado(double sequencialTitulo)
{
    TF_eDocImpressaoBoleto dialogo;
    const bool ok = dialogo.ImprimeBoletoGerado(sequencialTitulo, true);
    forms::FechaConsultasForm(&dialogo);
    return ok;
}

AbaBoletos JanelaBoletosConsole::abaBoletos() const
{
    QWidget *frente = m_janela.PageControl1 ? m_janela.PageControl1->currentWidget() : nullptr;
    if (frente && frente == m_janela.TabSheetRomaneio)
        return AbaBoletos::Romaneio;
    if (frente && frente == m_janela.TabSheetNFe)
        return AbaBoletos::NFe;
    return AbaBoletos::Nenhuma;
}

QList<QVariant> JanelaBoletosConsole::romaneiosDaAba() const
{
    QList<QVariant> lista;
    dataset::Query *q = m_janela.Q_Romaneio;
    if (!q || !q->Active())
        return lista;
    for (q->First(); !q->Eof(); q->Next())
        lista << q->FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).Value();
    q->First();
    return lista;
}

QVariant JanelaBoletosConsole::nfeAtual() const
{
    dataset::Query *q = m_janela.Q_NFe;
    return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value() : QVariant();
}

edoc::IConsoleEdoc *JanelaBoletosConsole::progresso()
{
    return &m_janela;
}

void JanelaBoletosConsole::cursorEspera(bool espera)
{
    if (espera)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace korva::fiscal_services
