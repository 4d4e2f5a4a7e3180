/*
 * Tells the user which tax rules were missing for a product's entry, with the data of the item
 * concerned. ChamaTela fills the boxes through Preenche and then blocks in exec until the dialog
 * closes. Each box owns a form layout whose rows are rebuilt on every call, so one dialog can be
 * shown again with other data. linha names each value label after its caption, and texto finds it
 * again by that name.
 */
#include "items/windows/U_MsgRegraNaoLocalizada.h"

#include "items/core/U_RegraImpostoEntrada.h"
#include "platform/formats/DateTime.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::items {

namespace {

QString numero(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Code 12 with name "Parafusos" gives "12 - Parafusos"; a null or empty code gives the name alone,
// without the dash.
QString codigoNome(const QVariant &codigo, const QString &nome)
{
    const QString c = numero(codigo);
    return c.isEmpty() ? nome : c + QStringLiteral(" - ") + nome;
}

// The form layout installed here is what linha and Preenche cast box->layout() to without a check,
// so a box they handle must keep a QFormLayout.
QGroupBox *novaCaixa(QWidget *parent, const char *name, const char *title)
{
    auto *box = new QGroupBox(QString::fromUtf8(title), parent);
    box->setObjectName(QString::fromLatin1(name));
    new QFormLayout(box);
    return box;
}

} // namespace

TF_MsgRegraNaoLocalizada::TF_MsgRegraNaoLocalizada(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_MsgRegraNaoLocalizada"));
    setWindowTitle(QStringLiteral("ATENÇÃO"));
    setModal(true);
    // Closing only hides the dialog, so its labels can still be read and it can be shown again;
    // its parent or creator deletes it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // the size follows the boxes shown; the user cannot resize it
    Label_Titulo = new QLabel(QStringLiteral("Não foram localizadas todas as Regras de Impostos necessárias para realizar a entrada desse produto."), this);
    Label_Titulo->setObjectName(QStringLiteral("Label_Titulo"));
    Label_Titulo->setWordWrap(true);
    layout->addWidget(Label_Titulo);
    GroupBox_Item = novaCaixa(this, "GroupBox_Item", " Ítem da Nota Entrada ");
    GroupBox_ICMS = novaCaixa(this, "GroupBox_ICMS", " Regra de ICMS não localizada ");
    GroupBox_IPI = novaCaixa(this, "GroupBox_IPI", " Regra de IPI não localizada ");
    GroupBox_PISCOFINS = novaCaixa(this, "GroupBox_PISCOFINS", " Regra de PIS/COFINS não localizada ");
    for (QGroupBox *b : {GroupBox_Item, GroupBox_ICMS, GroupBox_IPI, GroupBox_PISCOFINS})
        layout->addWidget(b);
    B_OK = new QPushButton(QStringLiteral("OK"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    layout->addWidget(B_OK, 0, Qt::AlignHCenter);
    connect(B_OK, &QPushButton::clicked, this, &QDialog::accept);
}

// The caption doubles as the value label's object name, so it must be unique within its box; "NCM"
// may repeat because it appears in different boxes.
void TF_MsgRegraNaoLocalizada::linha(QGroupBox *box, const char *rotulo, const QString &valor)
{
    auto *form = static_cast<QFormLayout *>(box->layout());
    auto *label = new QLabel(valor, box);
    label->setObjectName(QString::fromUtf8(rotulo));
    form->addRow(QString::fromUtf8(rotulo), label);
}

// Searches only the box's direct children. An unknown caption gives an empty string, the same as a
// row whose value is empty.
QString TF_MsgRegraNaoLocalizada::texto(const QGroupBox *box, const QString &rotulo) const
{
    const auto *label = box->findChild<QLabel *>(rotulo, Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

void TF_MsgRegraNaoLocalizada::Preenche(const DadosRegraNaoLocalizada &d, bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS)
{
    for (QGroupBox *b : {GroupBox_Item, GroupBox_ICMS, GroupBox_IPI, GroupBox_PISCOFINS}) {
        auto *form = static_cast<QFormLayout *>(b->layout());
        // removeRow also deletes the row's widgets. Were old labels left behind, texto could find
        // one of them under the same name and return the previous product's value.
        while (form->rowCount() > 0)
            form->removeRow(0);
    }
    linha(GroupBox_Item, "Data Entrada", formats::FormatDateTime(QStringLiteral("dd/mm/yyyy"), d.dataEntrada));
    linha(GroupBox_Item, "Categoria", codigoNome(d.categoria, d.nomeCategoria));
    linha(GroupBox_Item, "Produto", d.codigoMaterial.isEmpty() ? d.nomeMaterial : d.codigoMaterial + QStringLiteral(" - ") + d.nomeMaterial);

    // A null enquadramento counts as 0, which leaves both "Enquadramento" rows blank. Each box
    // names just one value: with 2, the ICMS row is empty and the PIS/COFINS row reads "Simples
    // Nacional"; with 1, the ICMS row reads "Consumidor" and the other is empty.
    const int enquadramento = d.enquadramento.isNull() ? 0 : d.enquadramento.toInt();
    linha(GroupBox_ICMS, "UF Origem", d.ufOrigem);
    linha(GroupBox_ICMS, "UF Destino", d.ufDestino);
    linha(GroupBox_ICMS, "NCM", d.ncm);
    linha(GroupBox_ICMS, "Natureza", DescricaoNaturezaEstabelecimento(d.natureza));
    linha(GroupBox_ICMS, "Enquadramento", enquadramento == 1 ? QStringLiteral("Consumidor") : QString());

    const QString fornecedor = codigoNome(d.codigoFornecedor, d.razaoSocialFornecedor);
    linha(GroupBox_IPI, "NCM", d.ncm);
    linha(GroupBox_IPI, "Fornecedor", fornecedor);

    linha(GroupBox_PISCOFINS, "NCM", d.ncm);
    linha(GroupBox_PISCOFINS, "Fornecedor", fornecedor);
    linha(GroupBox_PISCOFINS, "Enquadramento", enquadramento == 2 ? QStringLiteral("Simples Nacional") : QString());

    // All boxes are filled whatever the flags say, so texto also answers for a hidden one; the
    // flags only decide what is seen. The item box has no flag and stays visible.
    GroupBox_ICMS->setVisible(FaltaICMS);
    GroupBox_IPI->setVisible(FaltaIPI);
    GroupBox_PISCOFINS->setVisible(FaltaPISCOFINS);
}

void TF_MsgRegraNaoLocalizada::ChamaTela(const DadosRegraNaoLocalizada &dados, bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS)
{
    Preenche(dados, FaltaICMS, FaltaIPI, FaltaPISCOFINS);
    exec();
}

} // namespace korva::items
