#pragma once

#include <QString>
#include <QStringList>

namespace korva::dataset {

// Names of the ":NAME" parameters of an SQL text in order of first appearance, each once (compared
// without regard to case). Text inside quotes and comments, "::" casts and ":=" assignments are skipped.
QStringList sqlParameterNames(const QString &sql);

// Whether the text holds nothing but comments and blanks (an update statement kept only so that a
// cached dataset can be edited: it is never sent to the database).
bool isCommentOnly(const QString &sql);

} // namespace korva::dataset
