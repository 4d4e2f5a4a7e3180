/*
 * Shows the divergences of one invoice in a read-only grid. The constructor wires query, data
 * source, grid and pop-up memo but opens nothing; abre sets the invoice parameter, opens the query
 * and runs the dialog only when there are rows. The double click and the keyboard action both lead
 * to mostraOcorrencia, which copies the current record's text into the pop-up. Grid and pop-up
 * share the current record of Q_Compra.
 */
#include "items/windows/U_Consulta_Divergencia_Detalhe_Novo.h"

#include "forms/kit/FieldRows.h"
#include "forms/kit/FormKit.h"
#include "items/core/DialogosNota.h"
#include "platform/dataset/DataSource.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"
#include "platform/ui/DBGrid.h"

#include <QAction>
#include <QColor>
#include <QFrame>
#include <QPlainTextEdit>
#include <QItemSelectionModel>
#include <QVBoxLayout>

namespace korva::items {

using ui::ControlKind;

TF_Consulta_Divergencia_Detalhe_Novo::TF_Consulta_Divergencia_Detalhe_Novo(QWidget *parent) : TF_Single_Form(parent)
{
    setWindowTitle(QStringLiteral("Detalhes Divergências"));
    Q_Compra = new dataset::Query(this);
    Q_Compra->setObjectName(QStringLiteral("Q_Compra"));
    Q_Compra->SQL().SetText(sqlDivergenciasNota());
    DS_Compra = new dataset::DataSource(Q_Compra, this);
    auto *layout = new QVBoxLayout(Client);
    DBGrid1 = forms::control<ui::DBGrid>(Client, "DBGrid1", ControlKind::TDBGrid);
    DBGrid1->SetDataSource(DS_Compra);
    DBGrid1->SetReadOnly(true);
    forms::setGridColumns(DBGrid1, {{QStringLiteral("TIPO"), QStringLiteral("Tipo"), 40},
                                    {QStringLiteral("OCORRENCIA"), QStringLiteral("Ocorrência"), 420},
                                    {QStringLiteral("VALOR_A"), QStringLiteral("Valor A"), 110},
                                    {QStringLiteral("VALOR_B"), QStringLiteral("Valor B"), 110}});
    // The focused row white on dark blue; the others: divergences (they block the closing) in red, warnings
    // in black.
    DBGrid1->OnCellColor = [this](int registro, int, dataset::Field *, ui::CellStyle &style) {
        // Grid rows and record numbers are different counts, so the current row is converted with
        // RecordOfRow before it is compared with the record being painted. The early return keeps
        // the red or black below from replacing the white text.
        const QModelIndex atual = DBGrid1->currentIndex();
        if (atual.isValid() && DBGrid1->RecordOfRow(atual.row()) == registro) {
            style.background = QColor(10, 36, 106);
            style.foreground = QColor(Qt::white);
            return;
        }
        // Only TIPO "O" gives red; any other value, an empty one included, is black.
        style.foreground = Q_Compra->FieldByName(QStringLiteral("TIPO")).AsString() == QLatin1String("O") ? QColor(Qt::red) : QColor(Qt::black);
    };
    // The focused row is drawn anew when the focus moves.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, DBGrid1->viewport(), [this] { DBGrid1->viewport()->update(); });
    layout->addWidget(DBGrid1, 1);
    resize(760, 360);

    // Qt::Popup makes the frame a top-level window that closes on a click outside it, so no code
    // here hides it. It still belongs to the form, which deletes it.
    PopupOcorrencia = new QFrame(this, Qt::Popup);
    PopupOcorrencia->setObjectName(QStringLiteral("PopupOcorrencia"));
    PopupOcorrencia->setFrameShape(QFrame::Box);
    auto *memo = new QVBoxLayout(PopupOcorrencia);
    memo->setContentsMargins(0, 0, 0, 0);
    MemoOcorrencia = new QPlainTextEdit(PopupOcorrencia);
    MemoOcorrencia->setObjectName(QStringLiteral("MemoOcorrencia"));
    MemoOcorrencia->setReadOnly(true);
    MemoOcorrencia->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoOcorrencia->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoOcorrencia->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->addWidget(MemoOcorrencia);
    PopupOcorrencia->resize(643, 160);
    // Looks the column up by its field rather than by a fixed position, so reordering the columns
    // does not break it. A column without a field gives false. The lambdas below capture it by
    // value because it is a local of the constructor.
    const auto ehOcorrencia = [this](int coluna) {
        const dataset::Field *f = DBGrid1->ColumnField(coluna);
        return f && f->FieldName().compare(QLatin1String("OCORRENCIA"), Qt::CaseInsensitive) == 0;
    };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this, ehOcorrencia](const QModelIndex &i) {
        if (ehOcorrencia(i.column()))
            mostraOcorrencia();
    });
    auto *abreMemo = new QAction(DBGrid1);
    abreMemo->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Down));
    // The shortcut acts only while the grid itself has the focus, which is why FormShow puts it
    // there.
    abreMemo->setShortcutContext(Qt::WidgetShortcut);
    connect(abreMemo, &QAction::triggered, this, [this, ehOcorrencia] {
        if (ehOcorrencia(DBGrid1->currentIndex().column()))
            mostraOcorrencia();
    });
    DBGrid1->addAction(abreMemo);
}

void TF_Consulta_Divergencia_Detalhe_Novo::mostraOcorrencia()
{
    // Reading the field needs an open query with a current record.
    if (!Q_Compra->Active() || Q_Compra->IsEmpty())
        return;
    MemoOcorrencia->setPlainText(Q_Compra->FieldByName(QStringLiteral("OCORRENCIA")).AsString());
    const QModelIndex atual = DBGrid1->currentIndex();
    const QRect celula = DBGrid1->visualRect(atual);
    // visualRect answers in viewport coordinates while a top-level window is moved in screen
    // coordinates, hence mapToGlobal. Without a current cell the pop-up opens at the viewport's
    // top left corner.
    PopupOcorrencia->move(DBGrid1->viewport()->mapToGlobal(atual.isValid() ? celula.bottomLeft() : QPoint(0, 0)));
    PopupOcorrencia->show();
}

bool TF_Consulta_Divergencia_Detalhe_Novo::abre(double sequencialNota)
{
    // The query is closed first so that Open runs it again with the new invoice number; the same
    // form can thus serve several invoices in turn.
    Q_Compra->Close();
    Q_Compra->ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetValue(sequencialNota);
    Q_Compra->Open();
    // With no rows nothing is shown and the query stays open but empty. Otherwise the call blocks
    // until the dialog closes and gives true however it was closed.
    if (Q_Compra->IsEmpty())
        return false;
    exec();
    return true;
}

void TF_Consulta_Divergencia_Detalhe_Novo::FormShow()
{
    DBGrid1->setFocus();
}

} // namespace korva::items
