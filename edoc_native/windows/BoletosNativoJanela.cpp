// The native window's boleto step: the window lends the step its tabs, progress log, cursor and the
// invoice boleto dialog.
#include "edoc_native/windows/U_eDoc_Nativo.h"

#include "fiscal_services/windows/DialogoBoletosGerenciador.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QApplication>
#include <QTabWidget>

namespace korva::edoc_native {

namespace {

class JanelaBoletosNativa : public IJanelaBoletos
{
public:
    explicit JanelaBoletosNativa(TF_eDoc_Nativo &janela) : m_janela(janela) {}

    AbaBoletos abaBoletos() const override
    {
        QWidget *frente = m_janela.PageControl1 ? m_janela.PageControl1->currentWidget() : nullptr;
        if (frente && frente == m_janela.TabSheetRomaneio)
            return AbaBoletos::Romaneio;
        if (frente && frente == m_janela.TabSheetNFe)
            return AbaBoletos::NFe;
        return AbaBoletos::Nenhuma;
    }
    QList<QVariant> romaneiosDaAba() const override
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
    QVariant nfeAtual() const override
    {
        dataset::Query *q = m_janela.Q_NFe;
        return q && q->Active() && !q->IsEmpty() ? q->FieldByName(QStringLiteral("ID_NOTA_FISCAL")).Value() : QVariant();
    }
    edoc::IConsoleEdoc *progresso() override { return &m_janela; }
    void cursorEspera(bool espera) override
    {
        if (espera)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    bool gerenciarGeracaoBoleto(double empresa, OperacaoBoleto operacao, bool notaDevolucao) override
    {
        return fiscal_services::gerarBoletosNoDialogo(empresa, operacao, notaDevolucao);
    }
    bool imprimeBoletoGerado(double sequencialTitulo) override { return fiscal_services::abrirBoletoGerado(sequencialTitulo); }

private:
    TF_eDoc_Nativo &m_janela;
};

} // namespace

BoletosGerenciador &TF_eDoc_Nativo::boletos()
{
    if (!m_boletos) {
        m_janelaBoletos = std::make_shared<JanelaBoletosNativa>(*this);
        m_boletos = std::make_shared<BoletosGerenciador>(*m_janelaBoletos);
    }
    return *m_boletos;
}

void TF_eDoc_Nativo::gerenciarBoletos(dataset::DataSet &query)
{
    boletos().gerenciarBoletos(query);
}

void TF_eDoc_Nativo::gerarBoletos(dataset::DataSet &query, OperacaoBoleto operacao)
{
    boletos().gerarBoletos(query, operacao);
}

QString TF_eDoc_Nativo::obterTipoRemessaBoleto()
{
    return boletos().obterTipoRemessaBoleto();
}

bool TF_eDoc_Nativo::verificarHomologacaoBoletos()
{
    return boletos().verificarHomologacaoBoletos();
}

void TF_eDoc_Nativo::enviarBoletosPlugBoleto()
{
    boletos().enviarBoletosPlugBoleto();
}

} // namespace korva::edoc_native
