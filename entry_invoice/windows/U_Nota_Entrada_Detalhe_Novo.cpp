#include "entry_invoice/windows/U_Nota_Entrada_Detalhe_Novo.h"

#include "forms/kit/FormKit.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DataControls.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace korva::entry_invoice {

using namespace korva;

TF_Nota_Entrada_Detalhe_Novo *F_Nota_Entrada_Detalhe_Novo = nullptr;

TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(dataset::DataSource *nota, QWidget *parent) : TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Novo"));
    setWindowTitle(QStringLiteral("Nota de Entrada"));
    auto *client = new QVBoxLayout(Client);
    PageControl1 = forms::control<QTabWidget>(Client, "PageControl1", ui::ControlKind::TPageControl);
    client->addWidget(PageControl1);
    TabSheetPrincipal = forms::control<QWidget>(PageControl1, "TabSheetPrincipal", ui::ControlKind::TTabSheet);
    PageControl1->addTab(TabSheetPrincipal, QStringLiteral("Principal"));
    TabSheetItens = forms::control<QWidget>(PageControl1, "TabSheetItens", ui::ControlKind::TTabSheet);
    PageControl1->addTab(TabSheetItens, QStringLiteral("Itens"));

    auto *form = new QFormLayout(TabSheetPrincipal);
    auto edit = [&](const char *name, const char *field, const char *caption) {
        auto *e = forms::control<ui::DBEdit>(TabSheetPrincipal, name, ui::ControlKind::TDBEdit);
        e->SetDataSource(nota);
        e->SetDataField(QString::fromLatin1(field));
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    DBEdit_CODIGO_EMPRESA = edit("DBEdit_CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa");
    btnPesquisaEmpresa = forms::control<QToolButton>(TabSheetPrincipal, "btnPesquisaEmpresa", ui::ControlKind::TSpeedButton);
    btnPesquisaEmpresa->setText(QStringLiteral("..."));
    DBEdit_CODIGO_EMPRESA->SetLookupButton(btnPesquisaEmpresa);
    form->addRow(QString(), btnPesquisaEmpresa);
    DBEdit_NOTA_ENTRADA = edit("DBEdit_NOTA_ENTRADA", "NOTA_ENTRADA", "Documento");
    DBEdit_SERIE = edit("DBEdit_SERIE", "SERIE", "Série");
    DBEdit_DATA_EMISSAO = edit("DBEdit_DATA_EMISSAO", "DATA_EMISSAO", "Emissão");
    DBEdit_DATA_ENTRADA = edit("DBEdit_DATA_ENTRADA", "DATA_ENTRADA", "Entrada");
    FirstTabField = DBEdit_CODIGO_EMPRESA;
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(const QVariant &devolucao)
{
    m_devolucao = devolucao;
}

} // namespace korva::entry_invoice
