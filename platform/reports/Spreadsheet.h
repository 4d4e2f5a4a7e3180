#pragma once

#include "platform/core/Errors.h"

#include <QString>

#include <vector>

namespace korva::dataset {
class DataSet;
class Field;
} // namespace korva::dataset

namespace korva::reports {

// A column of a sheet: its title on the first row and the field whose values fill it.
struct SpreadsheetColumn
{
    QString title;
    const dataset::Field *field = nullptr;
};

struct SpreadsheetOptions
{
    QString sheetName; // empty: the writer's default ("Sheet1")
};

// Why a sheet could not be written, in Portuguese.
class SpreadsheetError : public core::Error
{
public:
    using core::Error::Error;
};

// Writes every record of `data` into an xlsx file, titles in bold on the first row: numbers as numbers
// (with the field's display format, or "#,##0.00" for currency), booleans, dates, times and date-times
// as typed cells, everything else as the field's display text. The cursor of `data` does not move. The
// file is written beside `path` and put in its place only when whole: a failure leaves an existing file
// as it was.
void writeSpreadsheet(const dataset::DataSet &data, const std::vector<SpreadsheetColumn> &columns,
                      const QString &path, const SpreadsheetOptions &options = {});

} // namespace korva::reports
