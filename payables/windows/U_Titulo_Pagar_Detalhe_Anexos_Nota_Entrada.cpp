/*
 * Lists the attachments that belong to an entry invoice in a read-only grid and opens the one
 * whose file name is clicked. The caller runs abre with the invoice's key, which fills the query
 * behind the grid. A click then takes the current row, loads its content from the source the row
 * names and passes it to AbreArquivoAnexo, which applies the same refusal of types as for a
 * title's own attachments.
 */
#include "payables/windows/U_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada.h"

#include "forms/kit/FormKit.h"
#include "forms/kit/ModuleApplication.h"
#include "payables/core/AnexoTitulo.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QVBoxLayout>

namespace korva::payables {

using namespace korva;

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(QWidget *parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada"));
    setWindowTitle(QStringLiteral("Titulo Pagar Detalhe Anexos Nota Entrada"));
    Q_NotaEntradaAnexos = new dataset::Query(this);
    Q_NotaEntradaAnexos->setObjectName(QStringLiteral("Q_NotaEntradaAnexos"));
    Q_NotaEntradaAnexos->SQL().SetText(SQLNotaEntradaAnexos());
    auto *fonte = new dataset::DataSource(this);
    fonte->SetDataSet(Q_NotaEntradaAnexos);
    auto *layout = new QVBoxLayout(Client);
    cxGridAnexos = forms::control<ui::DBGrid>(Client, "cxGridAnexos", ui::ControlKind::None);
    cxGridAnexos->SetDataSource(fonte);
    cxGridAnexos->SetReadOnly(true);
    // The order matters: the click handler below knows the file column by its position, so ORIGEM
    // is 0, DESCRICAO 1 and NOME_ARQUIVO 2. A column inserted before the last one requires
    // changing that index too.
    for (const auto &[campo, titulo] : {std::pair{"ORIGEM", "Origem"}, {"DESCRICAO", "Descrição"}, {"NOME_ARQUIVO", "Arquivo"}}) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(campo);
        column.Title = QString::fromUtf8(titulo);
        cxGridAnexos->AddColumn(column);
    }
    layout->addWidget(cxGridAnexos);
    connect(cxGridAnexos, &QAbstractItemView::clicked, this, [this](const QModelIndex &i) {
        if (i.column() == 2)
            forms::guarded([this] { cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(); });
    });
}

// Reads the list again for the given invoice, replacing the rows of an earlier call. False means
// the invoice has no attachments, which lets the caller decide whether to show the window.
bool TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::abre(const QVariant &sequencialNotaEntrada)
{
    Q_NotaEntradaAnexos->Close();
    Q_NotaEntradaAnexos->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(sequencialNotaEntrada);
    Q_NotaEntradaAnexos->Open();
    return !Q_NotaEntradaAnexos->IsEmpty();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick()
{
    if (!Q_NotaEntradaAnexos->Active() || Q_NotaEntradaAnexos->IsEmpty())
        return;
    const QVariant id = Q_NotaEntradaAnexos->FieldByName(QStringLiteral("ID_ANEXO")).Value();
    db::Connection &c = Q_NotaEntradaAnexos->connection();
    // TIPO chooses the reader that ID_ANEXO is handed to: "N" goes to the invoice's attachments,
    // any other value to the title's. The id alone does not tell which, so both fields must come
    // from the same row.
    AbreArquivoAnexo(Q_NotaEntradaAnexos->FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("N") ? LeArquivoAnexoNota(c, id)
                                                                                                            : LeArquivoAnexoTitulo(c, id),
                     abreArquivo);
}

} // namespace korva::payables
