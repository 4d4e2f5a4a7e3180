#pragma once

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/db/Params.h"

#include <QString>
#include <QVariant>

// What the record rules of the bank register share: a field set or read only when the record has it,
// and a number bound as a parameter (null stays null).
namespace korva::payables::internal {

inline void define(korva::dataset::DataSet &d, const char *nome, const QVariant &v)
{
    if (korva::dataset::Field *f = d.FindField(QString::fromLatin1(nome)))
        f->SetValue(v);
}

inline QVariant valor(const korva::dataset::DataSet &d, const char *nome)
{
    const korva::dataset::Field *f = d.FindField(QString::fromLatin1(nome));
    return f ? f->Value() : QVariant();
}

inline korva::db::Params numero(const char *nome, const QVariant &v)
{
    korva::db::Params p;
    p.set(QString::fromLatin1(nome), v.isNull() ? QVariant() : QVariant(v.toDouble()), korva::db::ParamType::Float);
    return p;
}

} // namespace korva::payables::internal
