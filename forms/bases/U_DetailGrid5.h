#pragma once

#include "forms/kit/DetailWindow.h"

namespace korva::forms {

// Detail window of the "5" generation, with translated questions and the title-click re-sort.
class TF_DetailGrid5 : public korva::forms::DetailWindow
{
    Q_OBJECT
public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);

    // Re-sorts the dataset behind `grid` by the column's field.
    void CliqueTitulo(korva::ui::DBGrid *grid, int column);

    static const QStringList IDS_0;
    static const QStringList IDS_1;

protected:
    QString textExcluir() const override;
    QString textGravar() const override;
};

} // namespace korva::forms
