#include "payables/windows/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "forms/kit/FormKit.h"
#include "payables/core/TituloPagarPaineis.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/ControlKind.h"
#include "platform/ui/DBGrid.h"

#include <QVBoxLayout>

namespace korva::payables {

using namespace korva;

TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget *parent) : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Vencimentos_Notas_Entrada"));
    setWindowTitle(QStringLiteral("Vencimentos da Nota de Entrada"));
    Q_VencimentosNotaEntrada = new dataset::Query(this);
    Q_VencimentosNotaEntrada->setObjectName(QStringLiteral("Q_VencimentosNotaEntrada"));
    Q_VencimentosNotaEntrada->SQL().SetText(SQLVencimentosNotaEntrada());
    Q_VencimentosNotaEntrada->BeforeOpen = [this](dataset::DataSet &) {
        Q_VencimentosNotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(pb_Sequencial_Nota_Entrada);
    };
    Q_VencimentosNotaEntrada->AfterOpen = [](dataset::DataSet &d) {
        for (const char *campo : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
            d.FieldByName(QLatin1String(campo)).SetDisplayFormat(QStringLiteral(",0.00"));
    };
    auto *fonte = new dataset::DataSource(this);
    fonte->SetDataSet(Q_VencimentosNotaEntrada);
    auto *layout = new QVBoxLayout(Client);
    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ui::ControlKind::None);
    DBGrid1->SetDataSource(fonte);
    DBGrid1->SetReadOnly(true);
    const std::pair<const char *, const char *> colunas[] = {
        {"ORIGEM", "Origem"},          {"SEQUENCIAL_TITULO_PAGAR", "Chave"}, {"CODIGO_ESPECIE", "Espécie"},
        {"NUMERO_TITULO", "Número Título"}, {"DATA_EMISSAO", "Emissão"}, {"DATA_VENCIMENTO", "Vencimento"},
        {"VALOR", "Valor"},            {"VALOR_ABERTO", "Aberto"},          {"VALOR_LIQUIDADO", "Liquidado"}};
    for (const auto &[campo, titulo] : colunas) {
        ui::GridColumn column;
        column.FieldName = QString::fromLatin1(campo);
        column.Title = QString::fromUtf8(titulo);
        DBGrid1->AddColumn(column);
    }
    layout->addWidget(DBGrid1);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow()
{
    TF_Single_Form5::FormShow();
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->Open();
}

} // namespace korva::payables
