/*
 * Lists the payable titles of one entry invoice in a read-only grid. The constructor wires query,
 * data source and grid together but opens nothing. Each showing reopens the query, which takes the
 * invoice number from pb_Sequencial_Nota_Entrada at that moment, so the number has to be set
 * before the window is shown.
 */
#include "payables/windows/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "forms/kit/FieldRows.h"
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
    // Binding the parameter here, rather than once in the constructor, makes every opening use the
    // current number. If the caller set none, the value bound is 0.
    Q_VencimentosNotaEntrada->BeforeOpen = [this](dataset::DataSet &) {
        Q_VencimentosNotaEntrada->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(pb_Sequencial_Nota_Entrada);
    };
    // The display formats are applied to the fields after each opening, so a reopened query gets
    // them again. The three names have to be in the query's result.
    Q_VencimentosNotaEntrada->AfterOpen = [](dataset::DataSet &d) {
        for (const char *campo : {"VALOR", "VALOR_ABERTO", "VALOR_LIQUIDADO"})
            d.FieldByName(QLatin1String(campo)).SetDisplayFormat(QStringLiteral(",0.00"));
    };
    // The data source and the query are children of the window and are destroyed with it, so the
    // callbacks that capture `this` do not outlive it.
    auto *fonte = new dataset::DataSource(this);
    fonte->SetDataSet(Q_VencimentosNotaEntrada);
    auto *layout = new QVBoxLayout(Client);
    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ui::ControlKind::None);
    DBGrid1->SetDataSource(fonte);
    DBGrid1->SetReadOnly(true);
    const QString dinheiro = forms::FormatMoney;
    forms::setGridColumns(DBGrid1, {{QStringLiteral("ORIGEM"), QStringLiteral("Origem"), 55},
                                    {QStringLiteral("SEQUENCIAL_TITULO_PAGAR"), QStringLiteral("Chave"), 70},
                                    {QStringLiteral("CODIGO_ESPECIE"), QStringLiteral("Espécie"), 60},
                                    {QStringLiteral("NUMERO_TITULO"), QStringLiteral("Número Título"), 120},
                                    {QStringLiteral("DATA_EMISSAO"), QStringLiteral("Emissão"), 80},
                                    {QStringLiteral("DATA_VENCIMENTO"), QStringLiteral("Vencimento"), 80},
                                    {QStringLiteral("VALOR"), QStringLiteral("Valor"), 95, dinheiro},
                                    {QStringLiteral("VALOR_ABERTO"), QStringLiteral("Aberto"), 95, dinheiro},
                                    {QStringLiteral("VALOR_LIQUIDADO"), QStringLiteral("Liquidado"), 95, dinheiro}});
    layout->addWidget(DBGrid1);
}

void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow()
{
    TF_Single_Form5::FormShow();
    // Closing first makes a second showing run the query again, so a window reused for another
    // invoice does not keep the earlier rows.
    Q_VencimentosNotaEntrada->Close();
    Q_VencimentosNotaEntrada->Open();
}

} // namespace korva::payables
