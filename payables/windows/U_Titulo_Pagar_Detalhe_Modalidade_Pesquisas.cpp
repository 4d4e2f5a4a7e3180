// The modality editor's look-ups: how a look-up button writes what was chosen into the row, and SICOOB's
// form-of-entry list chosen while the row is not being edited.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QComboBox>

namespace korva::payables {

using namespace korva;

bool TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaParaCampo(const QString &edit, const PesquisaCadastro &pesquisa, const QString &campo, bool numero)
{
    if (!MainTable || !MainTable->Active())
        return false;
    dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
    // A row the user could not type into takes no look-up either.
    if (!editando() && !(origem->AutoEdit() && linha().CanModify()))
        return false;
    if (QWidget *w = controle(edit))
        w->setFocus();
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, pesquisa);
    if (escolhido.isNull())
        return false;
    if (!editando() && !origem->Edit())
        return false;
    linha().FieldByName(campo).SetValue(numero ? QVariant(escolhido.toLongLong()) : QVariant(escolhido.toString()));
    return true;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBLkC_ModalidadeSicoobChange(int indice)
{
    auto *lista = controle<QComboBox>(QStringLiteral("DBLkC_ModalidadeSicoob"));
    if (!lista || !MainTable || !MainTable->Active() || banco() != 756)
        return;
    dataset::DataSource *origem = m_detalhe->DS_Titulo_Modalidade;
    if (origem->AutoEdit() && linha().CanModify() && origem->Edit()) {
        FormaLancamentoChange(756, indice);
        return;
    }
    lista->setCurrentIndex(lista->findData(modalidade()));
    ConfiguraFormaLancamento();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaPesquisas()
{
    // The list's own change handles a row being edited; this one runs after it and takes a row that is not.
    if (auto *lista = controle<QComboBox>(QStringLiteral("DBLkC_ModalidadeSicoob")))
        connect(lista, &QComboBox::activated, this, [this](int i) {
            if (!editando())
                forms::guarded([this, i] { DBLkC_ModalidadeSicoobChange(i); });
        });
}

} // namespace korva::payables
