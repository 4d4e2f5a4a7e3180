// The item window's tab "Lote Validade": the item's lots (own and carried over) with their total in the
// material's stock unit, the first lots proposed by the database when the tab is selected, the deletion
// of a lot, and the total checked against the item's stock quantity before the item is saved.
#include "items/windows/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "items/core/LoteValidade.h"
#include "platform/core/Messages.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/db/Connection.h"
#include "platform/formats/Numbers.h"

#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

namespace korva::items {

void TF_Nota_Entrada_Detalhe_Item_Novo::montaAbaLote()
{
    TSLoteValidade = aba("TSLoteValidade", QStringLiteral("Lote Validade"));
    GridLote = new QTableWidget(0, 10, TSLoteValidade);
    GridLote->setObjectName(QStringLiteral("GridLote"));
    GridLote->setHorizontalHeaderLabels({QStringLiteral("Nº Lote"), QStringLiteral("Código"), QStringLiteral("Produto"), QStringLiteral("Unidade"),
                                         QStringLiteral("Qtde"), QStringLiteral("Validade"), QStringLiteral("N° Lote Fábrica"),
                                         QStringLiteral("At./Cert."), QStringLiteral("Pureza"), QStringLiteral("Germinação")});
    GridLote->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridLote->setSelectionBehavior(QAbstractItemView::SelectRows);
    static_cast<QFormLayout *>(TSLoteValidade->layout())->addRow(GridLote);
    lbTotalLote = new QLabel(TSLoteValidade);
    lbTotalLote->setObjectName(QStringLiteral("lbTotalLote"));
    static_cast<QFormLayout *>(TSLoteValidade->layout())->addRow(QStringLiteral("Total do Lote"), lbTotalLote);
    B_ExcluiLote = new QPushButton(QStringLiteral("Exclui"), TSLoteValidade);
    B_ExcluiLote->setObjectName(QStringLiteral("B_ExcluiLote"));
    static_cast<QFormLayout *>(TSLoteValidade->layout())->addRow(B_ExcluiLote);
    connect(B_ExcluiLote, &QPushButton::clicked, this, [this] { B_ExcluiLoteClick(); });
    connect(PageControl4, &QTabWidget::currentChanged, this, [this](int i) {
        if (PageControl4->widget(i) == TSLoteValidade && usaLoteValidade()) {
            GeraLotesItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), texto("CODIGO_MATERIAL"));
            abreLotes();
        }
    });
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::usaLoteValidade() const
{
    return UsaLoteValidade(texto("UTILIZA_LOTE_VALIDADE"), m_nota.transferencia, m_nota.situacao.trimmed().toUpper());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::mostraAbaLote()
{
    PageControl4->setTabVisible(PageControl4->indexOf(TSLoteValidade), usaLoteValidade());
    B_ExcluiLote->setEnabled(m_nota.origem != QLatin1String("R"));
    abreLotes();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::abreLotes()
{
    GridLote->setRowCount(0);
    const db::ResultSet rs = conexao().query(
        QStringLiteral("SELECT L.ID_LOTE_VALIDADE, P.CODIGO_PRODUTO, P.DESCRICAO, U.DESCRICAO, L.QUANTIDADE, L.DATA_VALIDADE, L.NUMERO_LOTE_FABRICA, "
                       "L.DOCUMENTO, L.REFERENCIA, L.REFERENCIA2 "
                       "FROM KORVA_MAT.LOTE_VALIDADE L LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
                       "LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA "
                       "WHERE L.SEQUENCIAL_ITEM_ENTRADA = :I AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T "
                       "WHERE T.ID_LOTE_VALIDADE = L.ID_LOTE_VALIDADE AND T.SEQUENCIAL_ITEM_ENTRADA = L.SEQUENCIAL_ITEM_ENTRADA) "
                       "UNION ALL "
                       "SELECT L.ID_LOTE_VALIDADE, P.CODIGO_PRODUTO, P.DESCRICAO, U.DESCRICAO, T.QUANTIDADE, L.DATA_VALIDADE, L.NUMERO_LOTE_FABRICA, "
                       "L.DOCUMENTO, L.REFERENCIA, L.REFERENCIA2 "
                       "FROM KORVA_MAT.LOTE_VALIDADE_TRANSFERENCIA T JOIN KORVA_MAT.LOTE_VALIDADE L ON L.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE "
                       "LEFT JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO "
                       "LEFT JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA "
                       "WHERE T.SEQUENCIAL_ITEM_ENTRADA = :I ORDER BY 1"),
        db::Params{}.set(QStringLiteral("I"), numero("SEQUENCIAL_ITEM_ENTRADA"), db::ParamType::Float));
    GridLote->setRowCount(rs.rowCount());
    for (int r = 0; r < rs.rowCount(); ++r)
        for (int col = 0; col < 10; ++col) {
            const QVariant v = rs.value(r, col);
            QString t = v.toString();
            if (col == 4)
                t = formats::FormatFloat(QStringLiteral("###,###,##0.000"), v.toDouble());
            else if (col == 5)
                t = v.isNull() ? QString() : v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
            else if (col == 0)
                t = QString::number(v.toLongLong());
            GridLote->setItem(r, col, new QTableWidgetItem(t));
        }
    lbTotalLote->setText(formats::FormatFloat(QStringLiteral("###,###,##0.000"), TotalLote(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"))) +
                         QLatin1Char(' ') + texto("CODIGO_UNIDADE_MEDIDA"));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_ExcluiLoteClick()
{
    const int r = GridLote->currentRow();
    if (!B_ExcluiLote->isEnabled() || r < 0)
        return;
    if (core::MessageDlg(QStringLiteral("Deseja excluir registro?"), core::mtConfirmation, core::TMsgDlgButtons(core::mbYes) | core::mbNo) != core::mrYes)
        return;
    conexao().execute(QStringLiteral("DELETE FROM KORVA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = :K AND SEQUENCIAL_ITEM_ENTRADA = :I"),
                      db::Params{}
                          .set(QStringLiteral("K"), GridLote->item(r, 0)->text().toDouble(), db::ParamType::Float)
                          .set(QStringLiteral("I"), numero("SEQUENCIAL_ITEM_ENTRADA"), db::ParamType::Float));
    abreLotes();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::verificaLotesItem()
{
    if (!usaLoteValidade() || Q_Item_Entrada->State() == dataset::dsInsert)
        return true;
    if (!FechaLotesItem(conexao(), numero("SEQUENCIAL_ITEM_ENTRADA"), numero("QUANTIDADE_UND")))
        return false;
    abreLotes();
    return true;
}

} // namespace korva::items
