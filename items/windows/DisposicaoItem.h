#pragma once

#include <QString>

class QWidget;

namespace korva::dataset {
class DataSet;
}

// How the item window and its dialogs lay their fields out: each edit under the caption a clerk reads
// (never the column name), its look-up button beside it, a caption that comes and goes with its field,
// and long forms in columns so that the window fits the screen.
namespace korva::items::disposicao {

// The caption of the control named `objeto` editing `coluna`: by the control first (one column may show
// under two captions), then by the column; empty when neither is known.
QString legenda(const QString &objeto, const QString &coluna);

// Lays out every form under `raiz`: captions that are column names are replaced by their caption, an edit
// with a look-up button takes the button beside it (glyph, hint "Pesquisar (F3)"), a caption follows its
// field when the field is shown or hidden, and a form longer than `linhasPorColuna` rows goes into as
// many column pairs as it needs, up to `colunasMaximas`; rows that span the form (groups, grids, check
// boxes without a caption) keep their place across the whole width.
void arruma(QWidget *raiz, int linhasPorColuna = 6, int colunasMaximas = 3);

// Names the description shown beside `campo` (right of its look-up button) once the forms are laid out.
void descricaoAoLado(QWidget *campo, QWidget *descricao);

// Tab order of the controls under `raiz` as its layouts show them: down each column of a form, then the
// next column, every page of a tab in turn.
void ordemTabulacao(QWidget *raiz);

// Display formats of an item's numbers in pt-BR: money "1.920,00", quantities "42,300", rates "5,00",
// unit values and ad-rem rates with up to four places; codes and keys stay as they are. Fields that already
// have a format keep it.
void formataCamposItem(korva::dataset::DataSet &itens);
// The display format `formataCamposItem` gives a column (empty: none).
QString formatoColuna(const QString &coluna);

// The caption that `arruma` gave a field (nothing when it has none).
QWidget *rotuloDe(const QWidget *campo);

} // namespace korva::items::disposicao
