/*
 * Builds the bank list and passes New, Change and Delete on to a single detail window. FormCreate
 * links update SQL, query and data source, hangs the bank rules on the query's events and hands
 * the same data source to the detail window, so list and detail work on one current record. That
 * order matters: the detail window binds its controls to DS_Banco as it is created.
 */
#include "payables/windows/U_Banco.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/BancoCadastro.h"
#include "payables/windows/U_Banco_Detalhe.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/UpdateSQL.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace korva::payables {

using namespace korva;

TF_Banco *F_Banco = nullptr;

TF_Banco *TF_Banco::create(QWidget *parent)
{
    auto *w = new TF_Banco(parent);
    F_Banco = w;
    w->FormCreate();
    return w;
}

void TF_Banco::abre(QWidget *owner)
{
    // The unique_ptr releases the window, and with it the detail window, once exec returns or
    // throws.
    std::unique_ptr<TF_Banco> janela(create(owner));
    janela->exec();
}

TF_Banco::TF_Banco(QWidget *parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Banco"));
}

TF_Banco::~TF_Banco()
{
    // Released here, while the query and data source its controls are bound to still exist; those
    // are children of this window and go later, in the base destructor.
    delete F_Banco_Detalhe;
    F_Banco_Detalhe = nullptr;
    if (F_Banco == this)
        F_Banco = nullptr;
}

void TF_Banco::FormCreate()
{
    setWindowTitle(QStringLiteral("Banco"));
    resize(640, 480);
    UpdateSQL1 = internal::atualizacao(this, "UpdateSQL1", SQLInsereBanco(), SQLAlteraBanco(), SQLExcluiBanco());
    Q_Banco = internal::consulta(this, "Q_Banco", SQLBanco(), UpdateSQL1);
    Q_Banco->AfterInsert = [](dataset::DataSet &banco) { NovoBanco(banco); };
    Q_Banco->BeforePost = [this](dataset::DataSet &banco) {
        // A new record has no earlier code, so a null goes along. On a change from code 10 to 20,
        // AntesGravarBanco receives 10 as the original while the record already holds 20.
        const QVariant original = banco.State() == dataset::dsInsert ? QVariant() : banco.FieldByName(QStringLiteral("CODIGO_BANCO")).OldValue();
        AntesGravarBanco(Q_Banco->connection(), banco, original);
    };
    DS_Banco = internal::fonte(this, "DS_Banco", Q_Banco);
    MainTable = Q_Banco;

    auto *layout = new QVBoxLayout(Client);
    // The list sorts by a title click of its own (the base list's), not the shared grid sort.
    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ui::ControlKind::None);
    DBGrid1->SetDataSource(DS_Banco);
    DBGrid1->SetReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (const auto &[campo, titulo] : {std::pair{"CODIGO_BANCO", "Código"}, {"NOME", "Nome"}, {"HOME_PAGE", "Home Page"}}) {
        ui::GridColumn c;
        c.FieldName = QString::fromLatin1(campo);
        c.Title = QString::fromUtf8(titulo);
        DBGrid1->AddColumn(c);
    }
    layout->addWidget(DBGrid1);
    Grid = DBGrid1;
    B_Print->setEnabled(true);

    connect(B_Novo, &QToolButton::clicked, this, [this] { forms::guarded([this] { B_NovoClick(); }); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { forms::guarded([this] { B_AlteraClick(); }); });
    connect(DBGrid1, &ui::DBGrid::TitleClick, this, [this](int coluna) { forms::guarded([this, coluna] { OnCliqueTitulo(DBGrid1, coluna); }); });

    F_Banco_Detalhe = TF_Banco_Detalhe::create(this, DS_Banco);
}

void TF_Banco::B_NovoClick()
{
    F_Banco_Detalhe->NovoRegistro(*Q_Banco);
}

void TF_Banco::B_AlteraClick()
{
    // Without a current row there is nothing to change; a double click arrives here too.
    if (Q_Banco->Active() && !Q_Banco->IsEmpty())
        F_Banco_Detalhe->AlteraRegistro(*Q_Banco);
}

void TF_Banco::B_ExcluiClick()
{
    if (Q_Banco->Active() && !Q_Banco->IsEmpty())
        F_Banco_Detalhe->ExcluiRegistro(*Q_Banco);
}

} // namespace korva::payables
