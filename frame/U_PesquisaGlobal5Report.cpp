/*
 * Names the report dialog on construction and defines its global pointer, null at first.
 */
#include "frame/U_PesquisaGlobal5Report.h"

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));
}
