// The title's origin on the "Documento" tab: the group's items and their enabling, what a choice of origin
// shows and hides (the "Nota Entrada" tab, the contract and the enrolment), the invoices a new origin lets go
// of, and the forecast's release of its fields.

#include "payables/windows/U_Titulo_Pagar_Detalhe.h"
#include "payables/windows/U_Titulo_Pagar_Detalhe_Internal.h"

#include "payables/core/TituloPagarDetalhe.h"
#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DataControls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace korva::payables {

using namespace korva;
using core::MessageDlg;
using internal::colore;
using internal::habilita;

void TF_Titulo_Pagar_Detalhe::RG_OrigemChange()
{
    const QString origem = titulo().FieldByName(QStringLiteral("ORIGEM")).AsString();
    mostraAba(tsNotaEntrada, origem == QLatin1String("M") || origem == QLatin1String("T") || origem == QLatin1String("A"));
    const bool contrato = origem == QLatin1String("T") && titulo().FieldByName(QStringLiteral("CONTRATO_CAMBIO")).AsFloat() == 0;
    const bool academico = origem == QLatin1String("C");
    // The caption of a code edit with a look-up is its buddy label, on the edit's row of its column.
    for (const auto &[campo, visivel] : {std::pair<QWidget *, bool>{DBEdit18, contrato}, {B_Contrato, contrato}, {dbdtDocumento, academico}, {b_Matricula, academico}}) {
        campo->setVisible(visivel);
        if (QWidget *rotulo = tsDocumento->findChild<QLabel *>(QStringLiteral("Label_") + campo->objectName()))
            rotulo->setVisible(visivel);
    }
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter()
{
    oldOrigem = RG_OrigemItens->checkedId();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(int item)
{
    if (item < 0 || item >= m_letras.size())
        return;
    // The group edits ORIGEM like a data-aware radio group.
    if (editando() && titulo().FieldByName(QStringLiteral("ORIGEM")).AsString() != QString(m_letras[item]))
        titulo().FieldByName(QStringLiteral("ORIGEM")).SetValue(QString(m_letras[item]));
    const QChar letra = m_letras[item];
    const bool nota = letra == QLatin1Char('M') || letra == QLatin1Char('T') || letra == QLatin1Char('A');
    mostraAba(tsNotaEntrada, nota);
    DBEdit20->setEnabled(!nota);
    if (editando())
        replicacao();
    colore(DBEdit2, DBEdit2->isEnabled());
    colore(DBEdit20, DBEdit20->isEnabled());
    DefineLocalCobranca();
    RG_OrigemChange();
    // Origins other than invoices, contracts and advances pay no invoice: the links go, once confirmed.
    if (!nota && Q_NotaEntrada->Active() && !Q_NotaEntrada->IsEmpty()) {
        if (MessageDlg(QStringLiteral("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"), core::mtWarning, core::mbYes | core::mbNo)
            == core::mrYes) {
            const QVariant chave = titulo().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_PAGAR")).Value();
            DesvinculaNotasTitulo(titulo().connection(), chave);
            reabre(Q_NotaEntrada, "SEQUENCIAL_TITULO_PAGAR", chave);
        } else if (oldOrigem >= 0 && oldOrigem < m_letras.size()) {
            RG_OrigemItens->button(oldOrigem)->setChecked(true);
            if (editando())
                titulo().FieldByName(QStringLiteral("ORIGEM")).SetValue(QString(m_letras[oldOrigem]));
            RG_OrigemChange();
            RG_Origem->setFocus();
        }
    }
}

void TF_Titulo_Pagar_Detalhe::habilitaOrigens(bool grupoHabilitado, const QSet<QChar> &origens)
{
    RG_Origem->setEnabled(grupoHabilitado);
    for (int i = 0; i < m_letras.size(); ++i)
        if (QAbstractButton *b = RG_OrigemItens->button(i))
            b->setEnabled(origens.contains(m_letras[i]));
}

void TF_Titulo_Pagar_Detalhe::habilita_origem_previsao()
{
    const QString situacao = titulo().FieldByName(QStringLiteral("SITUACAO_APROVACAO")).AsString();
    if (titulo().State() != dataset::dsEdit || titulo().FieldByName(QStringLiteral("ORIGEM")).AsString() != QLatin1String("P")
        || (situacao != QLatin1String("N") && situacao != QLatin1String("V")))
        return;
    habilita({DBDateEdit2, DBDateEdit3, DBEdit7, DBEdit1, DBEdit15, B_Especie, b_Adiciona_Custo, b_Modifica_Custo, b_Exclui_Custo}, true);
    colore(DBDateEdit2, true);
    colore(DBDateEdit3, true);
    colore(DBEdit15, true);
    edmObservacao->SetReadOnly(false);
    edmObservacaoPagEletronico->SetReadOnly(false);
    RG_Origem->setEnabled(true);
    for (int i = 0; i < m_letras.size() && i < 7; ++i)
        if (QAbstractButton *b = RG_OrigemItens->button(i))
            b->setEnabled(m_letras[i] == QLatin1Char('D'));
}

} // namespace korva::payables
