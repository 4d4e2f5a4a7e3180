/*
 * Builds a one-invoice entry report: a title band with the invoice's own figures, a row of column
 * headings and one detail line per item. The constructor lays out the bands and ties the detail
 * band's fields to the item query, but reads no data. abre then binds the invoice to that query,
 * opens it, and fills the title captions from a second query. The label pointers kept by the
 * constructor are what link the two steps. Calling abre again closes the item query first, so one
 * report object can serve several invoices.
 */
#include "items/windows/U_Relatorio_Nota_Entrada_Unica.h"

#include "items/windows/RotulosRelatorio.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Param.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

namespace korva::items {

using namespace korva::reports;

TF_Relatorio_Nota_Entrada_Unica::TF_Relatorio_Nota_Entrada_Unica(db::Database *database, QObject *parent) : TF_Relatorio_Default(parent)
{
    setObjectName(QStringLiteral("F_Relatorio_Nota_Entrada_Unica"));
    Q_Item_Entrada = new dataset::Query(this);
    Q_Item_Entrada->setObjectName(QStringLiteral("Q_Item_Entrada"));
    // Without a database the layout is still built, but abre takes its connection from this query,
    // so one must be set before abre is called.
    if (database)
        Q_Item_Entrada->SetDatabase(database);
    // The average cost is the invoice company's latest one dated up to :hoje, not the one in force
    // at the entry date; with none that early, the column is null. Items without a
    // CODIGO_ALMOXARIFADO are left out of the listing.
    Q_Item_Entrada->SQL().SetText(QStringLiteral(
        "SELECT /*PRG #1922*/ I.SEQUENCIAL_ITEM_ENTRADA, I.CODIGO_MATERIAL, M.NOME, I.CODIGO_ALMOXARIFADO, I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_TOTAL, "
        "(SELECT CM.CUSTO_MEDIO FROM KORVA_MAT.CUSTO_MEDIO CM WHERE CM.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND CM.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "   AND CM.DATA = (SELECT MAX(C2.DATA) FROM KORVA_MAT.CUSTO_MEDIO C2 WHERE C2.CODIGO_EMPRESA = CM.CODIGO_EMPRESA "
        "                  AND C2.CODIGO_MATERIAL = CM.CODIGO_MATERIAL AND C2.DATA <= :hoje)) CUSTO_MEDIO "
        "FROM KORVA_MAT.ITEM_ENTRADA I JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA "
        "JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
        "WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota AND I.CODIGO_ALMOXARIFADO IS NOT NULL "
        "ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"));
    QuickRep->SetDataSet(Q_Item_Entrada);
    QuickRep->SetTitle(QStringLiteral("Nota de Entrada"));
    QRLabel1->SetCaption(QStringLiteral("Nota de Entrada"));
    // The page header's picture is not printed on this report.
    QRImage1->SetEnabled(false);

    Band &cabecalho = QuickRep->AddBand(BandType::Title, 34);
    // Returns the label by reference so that a call can be chained, as the centred heading below
    // does; valor's result is kept instead, for abre to fill.
    const auto rotulo = [&cabecalho](const char *texto, double x, double y, double w) -> Label & { return internal::rotulo(cabecalho, texto, x, y, w); };
    const auto valor = [&cabecalho](double x, double y, double w) { return internal::valor(cabecalho, x, y, w); };
    rotulo("Número", 0, 1, 35);
    QRLNumero = valor(38, 1, 50);
    rotulo("Empresa Origem", 95, 1, 35);
    QRLOrigem = valor(132, 1, 58);
    rotulo("Empresa Destino", 95, 7, 35);
    QRLDestino = valor(132, 7, 58);
    rotulo("Entrada", 0, 7, 35);
    QRLEntrada = valor(38, 7, 50);
    rotulo("Emissão", 0, 13, 35);
    QRLEmissao = valor(38, 13, 50);
    rotulo("Total dos Itens", 95, 13, 35);
    QRLTotalItens = valor(132, 13, 40);
    rotulo("Total da Nota", 95, 19, 35);
    QRLTotalNota = valor(132, 19, 40);
    rotulo("M A T E R I A I S", 0, 26, 190).SetAlignment(Qt::AlignHCenter);

    Band &colunas = QuickRep->AddBand(BandType::ColumnHeader, 6);
    // Left edge and width of each heading, repeated by hand in the detail band below, so a column
    // must be moved in both places. The last one ends at 164 + 26 = 190, the width of the centred
    // heading in the title band.
    const struct
    {
        const char *titulo;
        double x, w;
        bool direita;
    } titulos[] = {{"Item", 0, 12, false}, {"Material", 14, 74, false}, {"Almox.", 90, 14, true}, {"Qtde.", 106, 22, true},
                   {"Unid.", 130, 12, false}, {"Total", 142, 20, true},   {"C.Médio (R$)", 164, 26, true}};
    for (const auto &t : titulos) {
        Label &l = colunas.AddLabel(QString::fromUtf8(t.titulo), QRectF(t.x, 0, t.w, 5));
        l.SetBold(true);
        if (t.direita)
            l.SetAlignment(Qt::AlignRight);
    }
    Band &detalhe = QuickRep->AddBand(BandType::Detail, 5);
    // Prints the line's position in the listing, not SEQUENCIAL_ITEM_ENTRADA.
    detalhe.AddSysData(SysDataKind::RecordNumber, QRectF(0, 0, 12, 5));
    // Joins code and name from the current record, so code 15 named SAL prints "15 - SAL". The
    // explicit QString makes the lambda return a finished string even where Qt's + yields a lazy
    // expression.
    detalhe.AddDataText(QStringLiteral("CODIGO_MATERIAL"), QRectF(14, 0, 74, 5)).OnGetText = [](const dataset::DataSet &d) {
        return QString(d.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsString() + QStringLiteral(" - ") + d.FieldByName(QStringLiteral("NOME")).AsString());
    };
    detalhe.AddDataText(QStringLiteral("CODIGO_ALMOXARIFADO"), QRectF(90, 0, 14, 5)).SetAlignment(Qt::AlignRight);
    detalhe.AddDataText(QStringLiteral("QUANTIDADE_UND"), QRectF(106, 0, 22, 5)).SetDisplayFormat(QStringLiteral("###,##0.000")).SetAlignment(Qt::AlignRight);
    detalhe.AddDataText(QStringLiteral("UNIDADE_ENTRADA"), QRectF(130, 0, 12, 5));
    detalhe.AddDataText(QStringLiteral("VALOR_TOTAL"), QRectF(142, 0, 20, 5)).SetDisplayFormat(QStringLiteral("###,##0.00")).SetAlignment(Qt::AlignRight);
    detalhe.AddDataText(QStringLiteral("CUSTO_MEDIO"), QRectF(164, 0, 26, 5)).SetDisplayFormat(QStringLiteral("###,##0.0000")).SetAlignment(Qt::AlignRight);
}

void TF_Relatorio_Nota_Entrada_Unica::abre(int sequencialNota)
{
    db::Connection &c = Q_Item_Entrada->connection();
    Q_Item_Entrada->Close();
    Q_Item_Entrada->ParamByName(QStringLiteral("sequencial_nota")).SetAsInteger(sequencialNota);
    // The cost cut-off follows the database server's clock, not the workstation's.
    Q_Item_Entrada->ParamByName(QStringLiteral("hoje")).SetAsDateTime(c.serverDateTime());
    Q_Item_Entrada->Open();
    const db::ResultSet n = c.query(QStringLiteral("SELECT N.NOTA_ENTRADA, N.CODIGO_EMPRESA, N.DATA_ENTRADA, N.DATA_EMISSAO, N.VALOR_TOTAL, "
                                                   "(SELECT SUM(I.VALOR_TOTAL) FROM KORVA_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) "
                                                   "FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N"),
                                    {{QStringLiteral("N"), sequencialNota}});
    // With no such invoice the captions keep their earlier text and the report is not invalidated.
    if (n.isEmpty())
        return;
    const QString dinheiro = QStringLiteral("###,##0.00");
    QRLNumero->SetCaption(n.value(0, 0).toString());
    QRLOrigem->SetCaption(n.value(0, 1).toString());
    // Read at this moment, so EmpresaDestino has to be set before abre; a later change does not
    // reach the caption.
    QRLDestino->SetCaption(QString::number(EmpresaDestino));
    QRLEntrada->SetCaption(n.value(0, 2).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    QRLEmissao->SetCaption(n.value(0, 3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    // "Total dos Itens": the sum of the items' totals; "Total da Nota": the invoice's own total.
    QRLTotalItens->SetCaption(formats::FormatFloat(dinheiro, n.value(0, 5).toDouble()));
    // Column 4 is the invoice's total and column 5 the sum subquery, which also counts the items
    // the listing leaves out: lines of 100.00 and 50.00, the second without a warehouse, list
    // 100.00 but sum to 150.00. An invoice without items has a null sum, shown as zero.
    QRLTotalNota->SetCaption(formats::FormatFloat(dinheiro, n.value(0, 4).toDouble()));
    QuickRep->invalidate();
}

} // namespace korva::items
