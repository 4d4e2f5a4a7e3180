#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QString>
#include <QVariant>

// Small readers and writers of the invoice record's columns shared by the detail window's rules.
namespace korva::entry_invoice::internal {

inline QVariant valor(const dataset::DataSet &ds, const char *campo)
{
    const dataset::Field *f = ds.FindField(QString::fromLatin1(campo));
    return f ? f->Value() : QVariant();
}
// Writes the column when the record has it (a record without the column has nothing to show).
inline void define(dataset::DataSet &ds, const char *campo, const QVariant &v)
{
    if (dataset::Field *f = ds.FindField(QString::fromLatin1(campo)))
        f->SetValue(v);
}
inline bool vazio(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}
inline double numero(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}
inline QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}
inline bool editando(const dataset::DataSet &ds)
{
    return ds.State() == dataset::dsEdit || ds.State() == dataset::dsInsert;
}
inline void emEdicao(dataset::DataSet &ds)
{
    if (!editando(ds))
        ds.Edit();
}

} // namespace korva::entry_invoice::internal
