#pragma once

#include "platform/core/Errors.h"
#include "platform/core/Messages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/Query.h"

#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace korva::items::internal {

// A dialog whose line is written by a routine of the caller rather than by its query's update object:
// the query only holds the typing.

// Writes the values whose field the dataset has into the current record.
inline void preencheCampos(dataset::DataSet &d, const QVariantMap &valores)
{
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        if (dataset::Field *f = d.FindField(it.key()))
            f->SetValue(it.value());
}

// The line in insert or edit handed to `grava` as (field, value) pairs with whether it is new; once it is
// written, the typing is discarded. A refusal of `grava` raises and leaves the line in edit.
inline void gravaLinha(dataset::Query &q, const std::function<void(QVariantMap &linha, bool inserindo)> &grava)
{
    if (q.State() != dataset::dsInsert && q.State() != dataset::dsEdit)
        return;
    QVariantMap linha;
    for (int i = 0; i < q.FieldCount(); ++i)
        linha.insert(q.Fields(i).FieldName(), q.Fields(i).Value());
    if (grava)
        grava(linha, q.State() == dataset::dsInsert);
    q.Cancel();
    q.CancelUpdates();
}

// An exit refused: the warning, the focus back in `foco` when it can take it, and a silent abort.
[[noreturn]] inline void recusaSaida(QWidget *foco, const QString &texto)
{
    core::MessageDlg(texto, core::mtWarning, core::mbOK);
    if (foco->isVisible() && foco->isEnabled())
        foco->setFocus();
    core::Abort();
}

} // namespace korva::items::internal
