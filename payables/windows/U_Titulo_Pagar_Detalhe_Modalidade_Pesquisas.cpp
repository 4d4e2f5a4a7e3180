// The modality editor's look-ups: how a look-up button writes what was chosen into the row, the old Bradesco
// DOC sheet's account type that leaving its purpose proposes, and the old Bradesco and HSBC form lists that
// take no keys.

#include "payables/windows/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "forms/kit/ModuleApplication.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QRadioButton>

namespace korva::payables {

using namespace korva;

namespace {

// A list chosen only with the mouse: no key reaches it.
class SemTeclas : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *evento) override { return evento->type() == QEvent::KeyPress || evento->type() == QEvent::KeyRelease; }
};

} // namespace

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

void TF_Titulo_Pagar_Detalhe_Modalidade::FinalidadeDocExit()
{
    if (!editando())
        return;
    dataset::Field &conta = linha().FieldByName(QStringLiteral("TIPO_CONTA"));
    // The credit sheet's own codes ("1", "2") are no account type of a DOC.
    const QString atual = conta.AsString().trimmed();
    if (!conta.IsNull() && atual != QLatin1String("1") && atual != QLatin1String("2"))
        return;
    conta.SetValue(QStringLiteral("01"));
    if (QWidget *grupo = controle(QStringLiteral("AdrockDBRadioGroup1")))
        grupo->setFocus();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::montaPesquisas()
{
    // The old Bradesco and HSBC forms of entry are chosen with the mouse only.
    for (const char *nome : {"DBComboBox1", "DBComboBox2"})
        if (auto *lista = controle<QComboBox>(QString::fromLatin1(nome)))
            lista->installEventFilter(new SemTeclas(lista));
    // The old Bradesco DOC sheet's account type, beside its purposes; the items are shown by their codes.
    auto *finalidade = controle<ui::DBRadioGroup>(QStringLiteral("AdrockRadioGroup3"));
    QWidget *folha = controle(QStringLiteral("TabSheet_doc"));
    if (finalidade && folha && !controle(QStringLiteral("AdrockDBRadioGroup1"))) {
        auto *conta = forms::control<ui::DBRadioGroup>(folha, "AdrockDBRadioGroup1", ui::ControlKind::None);
        conta->setTitle(QStringLiteral("Tipo Conta"));
        const QStringList codigos{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("11"), QStringLiteral("12"),
                                  QStringLiteral("13")};
        conta->SetItems(codigos);
        conta->SetValues(codigos);
        conta->SetDataSource(m_detalhe->DS_Titulo_Modalidade);
        conta->SetDataField(QStringLiteral("TIPO_CONTA"));
        if (auto *coluna = qobject_cast<QBoxLayout *>(folha->layout()))
            coluna->addWidget(conta);
        // Leaving the purpose group: the focus goes from one of its items to a control outside it.
        connect(qApp, &QApplication::focusChanged, this, [this, finalidade](QWidget *antes, QWidget *agora) {
            if (antes && finalidade->isAncestorOf(antes) && (!agora || !finalidade->isAncestorOf(agora)))
                forms::guarded([this] { FinalidadeDocExit(); });
        });
    }

}

} // namespace korva::payables
