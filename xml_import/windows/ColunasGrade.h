#pragma once

#include <QStyledItemDelegate>

#include <functional>
#include <span>

namespace korva::ui {
class DBGrid;
}

namespace korva::xml_import {

// A grid column whose field holds a tick as the texts `ligado` / `desligado` ("1" / "0" by default; an empty
// value shows unticked): drawn as a check box centred in the cell and toggled by a click or the space bar
// while the cell may be edited; the row is posted at once. No text editor opens in the cell.
class DelegadoMarcacao : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit DelegadoMarcacao(korva::ui::DBGrid *grade, QString ligado = QStringLiteral("1"), QString desligado = QStringLiteral("0"));

    static bool marcado(const QVariant &valor);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override { return nullptr; }

    // Toggles the tick of a cell that may be edited and posts the row; false when the cell is read-only.
    bool alterna(const QModelIndex &index);

private:
    korva::ui::DBGrid *m_grade;
    QString m_ligado, m_desligado;
};

// One column of a mapping grid: its band, caption, field, whether it is typed in, the look-up kind of its
// button (-1 none), its width in pixels and the number picture of its cells ("" the field's own).
struct ColunaGrade
{
    const char *banda;
    const char *titulo;
    const char *campo;
    bool editavel;
    int pesquisa;
    int largura;
    const char *formato;
};
// Puts the columns in the grid (it loses those it had): the band over each caption, read-only unless typed
// in, the look-up button, width and picture; the net value ("ProdutoValorLiquido") summed in the footer.
void poeColunasMapeamento(korva::ui::DBGrid &grade, std::span<const ColunaGrade> colunas);
// The column of the field among the columns, nullptr for none.
const ColunaGrade *colunaDoCampo(std::span<const ColunaGrade> colunas, const QString &campo);

// Runs its action on F3 in the widgets it watches (whatever modifier keys are held) and takes the key.
class TeclaF3 : public QObject
{
public:
    TeclaF3(std::function<void()> acao, QObject *pai) : QObject(pai), m_acao(std::move(acao)) {}
    bool eventFilter(QObject *, QEvent *e) override;

private:
    std::function<void()> m_acao;
};

// Keeps the grid's current column when its rows are read again (a post, a scroll that redraws the rows, a
// category's columns): the grid's own reset would put the cursor back on the first column.
void mantemColunaAtual(korva::ui::DBGrid &grade);

} // namespace korva::xml_import
