/*
 * Builds the dialog for one line of a bar-code type's field map, with its controls bound to the
 * type window's DS_Config_Boleto. The column name is the one field with logic of its own: leaving
 * it hands the row to SaidaNomeCampo, and the look-up writes the chosen name and then runs that
 * same exit. Both act on the row only while MainTable is in edit or insert.
 */
#include "payables/windows/U_Config_Boleto.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/TipoCodBar.h"
#include "payables/windows/U_TipoCodBar.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QToolButton>

namespace korva::payables {

using namespace korva;

// FormCreate runs after the constructor and binds to DS_Config_Boleto, so the type window must
// have created that data source before calling this.
TF_Config_Boleto *TF_Config_Boleto::create(TF_TipoCodBar *tipo)
{
    auto *w = new TF_Config_Boleto(tipo);
    w->FormCreate();
    return w;
}

TF_Config_Boleto::TF_Config_Boleto(TF_TipoCodBar *tipo) : TF_DetailGrid2(tipo), m_tipo(tipo)
{
    setObjectName(QStringLiteral("F_Config_Boleto"));
}

void TF_Config_Boleto::FormCreate()
{
    setWindowTitle(QStringLiteral("Detalhes Pagamento Eletrônico"));
    auto *form = new QFormLayout(Client);
    // Numeric fields (order, position, size) accept whole numbers from 0 to 9999. The validator is
    // a child of its edit and is destroyed with it.
    const auto edit = [this](const char *nome, const char *campo, bool numerica) {
        auto *e = forms::control<ui::DBEdit>(Client, nome, ui::ControlKind::None);
        e->SetDataSource(m_tipo->DS_Config_Boleto);
        e->SetDataField(QString::fromLatin1(campo));
        if (numerica)
            e->setValidator(new QIntValidator(0, 9999, e));
        return e;
    };
    form->addRow(QStringLiteral("Ordem"), DBEdit1 = edit("DBEdit1", "ORDEM", true));
    auto *campo = new QHBoxLayout;
    campo->addWidget(DBEdit2 = edit("DBEdit2", "NOME_CAMPO", false));
    B_PesquisaCampo = forms::control<QToolButton>(Client, "B_PesquisaCampo", ui::ControlKind::TSpeedButton);
    B_PesquisaCampo->setText(QStringLiteral("..."));
    B_PesquisaCampo->setToolTip(QStringLiteral("Pesquisa Proprietário"));
    campo->addWidget(B_PesquisaCampo);
    form->addRow(QStringLiteral("Campo"), campo);
    form->addRow(QStringLiteral("Descrição"), DBEdit3 = edit("DBEdit3", "DESCRICAO", false));
    form->addRow(QStringLiteral("Posição"), DBEdit4 = edit("DBEdit4", "POSICAO", true));
    form->addRow(QStringLiteral("Tamanho"), DBEdit5 = edit("DBEdit5", "TAMANHO", true));
    rgTipo = forms::control<ui::DBRadioGroup>(Client, "rgTipo", ui::ControlKind::None);
    rgTipo->setTitle(QStringLiteral(" Tipo "));
    rgTipo->SetItems({QStringLiteral("Código Barra"), QStringLiteral("Linha Digitável")});
    // Stored values pair with the items by position, so reordering one list without the other
    // would change the meaning of stored rows.
    rgTipo->SetValues({QStringLiteral("0"), QStringLiteral("1")});
    rgTipo->SetDataSource(m_tipo->DS_Config_Boleto);
    rgTipo->SetDataField(QStringLiteral("TIPO"));
    form->addRow(rgTipo);
    FirstTabField = DBEdit2;
    DBEdit2->SetLookupButton(B_PesquisaCampo);
    DBEdit2->OnExit = [this](QObject *) { DBEdit2Exit(); };
    connect(B_PesquisaCampo, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_PesquisaCampoClick(); }); });
}

// Passes the whole dataset rather than the name alone, so the check works on the row being edited.
// A row in browse is left alone.
void TF_Config_Boleto::DBEdit2Exit()
{
    if (MainTable && (MainTable->State() == dataset::dsEdit || MainTable->State() == dataset::dsInsert))
        SaidaNomeCampo(MainTable->connection(), *MainTable);
}

void TF_Config_Boleto::B_PesquisaCampoClick()
{
    DBEdit2->setFocus();
    // Tested before the look-up because the search definition is built from this dataset's
    // connection.
    if (!MainTable)
        return;
    const QVariant escolhido = escolhePesquisa(this, abrePesquisa, PesquisaCamposConfigBoleto(MainTable->connection()));
    // Null means the look-up was cancelled. The state is tested only now, so the list can be
    // opened on a row in browse, but the choice is then discarded.
    if (escolhido.isNull() || (MainTable->State() != dataset::dsEdit && MainTable->State() != dataset::dsInsert))
        return;
    MainTable->FieldByName(QStringLiteral("NOME_CAMPO")).SetValue(escolhido);
    // Setting the field does not leave the edit, so the exit is run by hand to treat a chosen name
    // like a typed one.
    DBEdit2Exit();
}

} // namespace korva::payables
