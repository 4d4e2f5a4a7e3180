#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;
class QWidget;

namespace korva::ui {
class DBGrid;
}

namespace korva::forms {

// Control, file and shell routines of the module. Controls are told apart by their kind (property
// "korvaKind", platform/ui/ControlKind.h); the child controls of a container are the nearest descendants
// that carry a kind (widgets without one, such as the pages' stack of a tab widget, are looked through).

// --- Control helpers -------------------------------------------------------------------------------------

// The Tag of a control (property "Tag"; 0 when not set).
inline constexpr const char *kTagProperty = "Tag";
int TagControle(const QObject *control);
void SetTagControle(QObject *control, int tag);

// The child controls of a container, in child order.
QList<QWidget *> ControlesFilhos(const QWidget *container);

// Makes a control read-only or editable, whatever its widget (edits, memos, date and spin edits,
// data-aware check boxes and radio groups, grids; combo boxes ignore the mouse and the keyboard while
// read-only). Its enabled state is not touched.
void SetSomenteLeitura(QWidget *control, bool somenteLeitura);
bool SomenteLeitura(const QWidget *control);
// Whether Tab stops at the control.
bool ParadaTabulacao(const QWidget *control);
void SetParadaTabulacao(QWidget *control, bool parada);

// --- Window controls -------------------------------------------------------------------------------------

// Walks the container's child controls; a windowed child with children of its own is walked first and
// then treated by its own kind. TEdit and TDBEdit become read-only (habilita false) or editable; the other
// single-line edits, buttons, speed buttons, radio groups, check boxes, the grid suite's editors and grid
// are disabled or enabled.
void HabilitaControles(QWidget *container, bool habilita);
// Walks the container's child controls; a windowed child with more than one child control is walked
// instead of being treated. Edits, date edits, look-up and combo boxes go through BloqueiaControle;
// buttons, radio groups and check boxes are enabled exactly when the flag is 1; a TcxDBRadioGroup is
// read-only exactly when the flag is 0.
void BloqueiaControles(QWidget *container, int flag);
// Acts only on a control whose kind is exactly TEdit, TDBEdit, TMemo, TDBMemo, TcxDateEdit, TcxDBDateEdit,
// TDBLookupComboBox, TDBDateEdit, TcxDBCalcEdit, TDBComboBox or TcxDBMemo. Flag not 0: enabled (not a
// TcxDBMemo), editable, a tab stop (not a TcxDBMemo), white. Flag 0: read-only, no tab stop (memos keep
// theirs), the menu colour; the enabled state stays.
void BloqueiaControle(QWidget *control, int flag);
// The same as BloqueiaControle.
void BloqueiaCampo(QWidget *control, int flag);

// For Tag 0, 1, 2... up to the number of controls on the bar less one, places the first visible control
// with that Tag at the current left position, which grows by its width (the first at 0). Other controls
// do not move.
void ReorganizaBarraFerramentas(QWidget *barra);
// Shows the control: every tab sheet on the way from the window down becomes the current page of its tab
// widget, and every control on the way that can take the focus receives it, the control itself last.
void FocaControle(QWidget *controle);

// --- Spreadsheet export ----------------------------------------------------------------------------------

// What the save dialog gave: the file name as typed and the filter chosen (0-based).
struct ArquivoEscolhido
{
    QString nome;
    int filtro = 0;
};
// The save dialog: title and filters ("Excel XLSX (*.xlsx)"); nothing when cancelled.
using DialogoSalvarArquivo = std::function<std::optional<ArquivoEscolhido>(const QString &titulo, const QStringList &filtros)>;
// Puts another save dialog in place for its lifetime (tests, automatic runs).
class ScopedDialogoSalvarArquivo
{
public:
    explicit ScopedDialogoSalvarArquivo(DialogoSalvarArquivo dialogo);
    ~ScopedDialogoSalvarArquivo();
    ScopedDialogoSalvarArquivo(const ScopedDialogoSalvarArquivo &) = delete;
    ScopedDialogoSalvarArquivo &operator=(const ScopedDialogoSalvarArquivo &) = delete;

private:
    DialogoSalvarArquivo m_previous;
};

// Asks for a file ("Exportar dados do grid"; a name without an extension takes the filter's), asks before
// replacing a file, and writes the grid's visible columns and all its rows as an Excel XLSX workbook, then
// says "Exportação do grid concluída.". Cancel and No end it silently. ".xls" (the old binary format) is
// refused with a message; any other extension raises "Extensão de arquivo não suportada!".
void ExportaGridPlanilha(korva::ui::DBGrid *grid);
// Writes the grid as an XLSX workbook: a title row, then one row per record; numbers, dates and Booleans
// keep their type. An existing file is replaced only when the new one was written whole.
void ExportaGridXlsx(korva::ui::DBGrid *grid, const QString &arquivo);

} // namespace korva::forms
