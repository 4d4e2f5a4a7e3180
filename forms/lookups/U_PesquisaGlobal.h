#pragma once

#include "forms/kit/LookupDialog.h"

class QLabel;

namespace korva::forms {

// Look-up dialog, created once at load and kept for the module's life. The caller fills Query (it may
// compare a column with :WordSearch) and sets ResultField and WordSearch before Open.
class TF_PesquisaGlobal : public korva::forms::LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);

    int ResultField = 1;
    bool WordSearch = false;

    QToolButton *B_Pesquisa = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Word_Search = nullptr;
    QRadioButton *RadioButton1 = nullptr; // Conteúdo
    QRadioButton *RadioButton2 = nullptr; // Iniciado por
    QRadioButton *RadioButton3 = nullptr; // Finalizado por
    QMenu *PopupMenu2 = nullptr;
    QAction *Pesquisar2 = nullptr;

    // OK: the value of column ResultField of the chosen row (every column kept for GetResults);
    // Cancel: Null, earlier results kept.
    QVariant Open();
    QVariant GetResults(int index) const;
    void Pesquisar() override;
    // Title click: sort by the column, toggling the direction.
    void TitleClick(int column);

private:
    void bindSearch(const QString &text);
    QVariantList Results;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;

} // namespace korva::forms
