/*
 * Voids NF-e or NFS-e numbers of one company, with m_nfse deciding which of the two the document
 * kind, the list and the voiding call refer to. The kind must be set before the window is shown,
 * as FormShow already loads the list with it. The range from the base window gains the chosen
 * operation on its way to inutilizaNFe.
 */
#include "fiscal_services/windows/U_Inutilizacao_eDoc.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "globals/U_KORVA.h"
#include "platform/ui/ControlKind.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>

namespace korva::fiscal_services {

TF_Inutilizacao_eDoc::TF_Inutilizacao_eDoc(QWidget *owner) : InutilizacaoJanela(owner)
{
    setObjectName(QStringLiteral("F_Inutilizacao_eDoc"));
    setWindowTitle(QStringLiteral("Inutilização"));
    cmbOperacao = forms::control<QComboBox>(Client, "cmbOperacao", ui::ControlKind::TComboBox);
    cmbOperacao->addItems({QStringLiteral("0 - Entrada"), QStringLiteral("1 - Saída")});
    cmbOperacao->setCurrentIndex(1);
    // Typing is ignored: the operation changes by mouse only.
    cmbOperacao->installEventFilter(this);
    forms::addField(m_campos, QStringLiteral("Operação"), cmbOperacao);
}

bool TF_Inutilizacao_eDoc::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the key before the combo box sees it; other events pass on.
    if (watched == cmbOperacao && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    return InutilizacaoJanela::eventFilter(watched, event);
}

void TF_Inutilizacao_eDoc::setarTipoInutilizacao(double pnota_servico_eletronica)
{
    m_nfse = pnota_servico_eletronica;
}

void TF_Inutilizacao_eDoc::FormShow()
{
    InutilizacaoJanela::FormShow();
    // A company set by the caller is kept; 0 stands for the current one. This precedes the
    // creation of posta, which receives the code.
    if (codigoEmpresa == 0)
        codigoEmpresa = globals::EmpresaAtual().toDouble();
    if (!posta)
        posta = PostaPeloGerenciador(conexao(), codigoEmpresa);
    atualizaLista();
}

DocumentoInutilizacao TF_Inutilizacao_eDoc::documento() const
{
    // Exactly 1 selects NFS-e; other values mean NF-e.
    return m_nfse == 1 ? DocumentoInutilizacao::NFSe : DocumentoInutilizacao::NFe;
}

SqlInutilizacoes TF_Inutilizacao_eDoc::sqlLista() const
{
    return SqlListaInutilizacoesNFe(codigoEmpresa, m_nfse == 1);
}

FaixaInutilizacao TF_Inutilizacao_eDoc::faixa() const
{
    FaixaInutilizacao f = InutilizacaoJanela::faixa();
    // The index itself is the indicator, 0 for Entrada and 1 for Saída, so the order of the items
    // must not change.
    f.indicadorOperacao = cmbOperacao->currentIndex();
    return f;
}

ResultadoInutilizacao TF_Inutilizacao_eDoc::inutiliza(const FaixaInutilizacao &f)
{
    return inutilizaNFe(conexao(), codigoEmpresa, m_nfse == 1, f, posta, vInutilizarNFe);
}

} // namespace korva::fiscal_services
