/*
 * Exports the records of a dataset to an xlsx file through libxlsxwriter. The workbook is built
 * under a temporary name in the target's folder, with one format chosen per column before the
 * records are read by row index, and it takes the final name only after closing without error.
 * Library errors become SpreadsheetError through check(); an exception while cells are written
 * closes the workbook and deletes the temporary file before it travels on.
 */
#include "platform/reports/Spreadsheet.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

namespace korva::reports {

namespace {

// An invalid date or time leaves its part at zero, which is how callers ask for a time alone or a
// date alone. Milliseconds go into the fractional seconds: 7 s and 250 ms become 7.25.
lxw_datetime toLxw(const QDate &date, const QTime &time)
{
    lxw_datetime out{};
    if (date.isValid()) {
        out.year = date.year();
        out.month = date.month();
        out.day = date.day();
    }
    if (time.isValid()) {
        out.hour = time.hour();
        out.min = time.minute();
        out.sec = time.second() + time.msec() / 1000.0;
    }
    return out;
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw SpreadsheetError(QStringLiteral("Não foi possível gravar a planilha: ") + QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

void writeSpreadsheet(const dataset::DataSet &data, const std::vector<SpreadsheetColumn> &columns,
                      const QString &path, const SpreadsheetOptions &options)
{
    using namespace dataset;
    const QFileInfo target(path);
    // Created in the target's own folder so that the final rename does not have to move data
    // between file systems.
    QTemporaryFile temp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temp.open())
        throw SpreadsheetError(QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(path, temp.errorString()));
    // Only the reserved name is needed from here on, as the library opens the file itself. The
    // object must outlive the writing, because its destructor removes the file.
    temp.close();

    const int rows = data.Active() ? data.RecordCount() : 0;
    // The title row takes one row of the sheet: with LXW_ROW_MAX at 1048576, at most 1048575
    // records fit.
    if (rows >= int(LXW_ROW_MAX))
        throw SpreadsheetError(QStringLiteral("Linhas demais para uma planilha (%1).").arg(rows));

    lxw_workbook_options workbookOptions{};
    // In this mode the library holds only the current row in memory, so cells have to be written
    // row by row from the top, as the loops below do.
    workbookOptions.constant_memory = LXW_TRUE;
    const QByteArray tempName = QFile::encodeName(temp.fileName());
    lxw_workbook *workbook = workbook_new_opt(tempName.constData(), &workbookOptions);
    if (!workbook)
        throw SpreadsheetError(QStringLiteral("Não foi possível criar o arquivo \"%1\".").arg(path));
    const QByteArray sheetName = options.sheetName.toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, sheetName.isEmpty() ? nullptr : sheetName.constData());
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    lxw_format *dateFormat = workbook_add_format(workbook);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    lxw_format *dateTimeFormat = workbook_add_format(workbook);
    format_set_num_format(dateTimeFormat, "dd/mm/yyyy hh:mm:ss");
    lxw_format *timeFormat = workbook_add_format(workbook);
    format_set_num_format(timeFormat, "hh:mm:ss");

    try {
        // Tested inside the try block so that the handler closes the workbook in this case too.
        if (!sheet)
            throw SpreadsheetError(QStringLiteral("Nome de planilha inválido: ") + options.sheetName);
        std::vector<lxw_format *> formats;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Field &field = *columns[c].field;
            lxw_format *format = nullptr;
            if (isNumericType(field.DataType())) {
                QString picture = field.DisplayFormat();
                // The field's own picture wins; the default applies only to currency without one.
                // Other numbers without a picture keep a null format, the sheet's general one.
                if (picture.isEmpty() && (field.Currency() || field.DataType() == ftCurrency))
                    picture = QStringLiteral("#,##0.00");
                if (!picture.isEmpty()) {
                    format = workbook_add_format(workbook);
                    format_set_num_format(format, picture.toUtf8().constData());
                }
            } else if (field.DataType() == ftDate) {
                format = dateFormat;
            } else if (field.DataType() == ftTime) {
                format = timeFormat;
            } else if (isDateTimeType(field.DataType())) {
                format = dateTimeFormat;
            }
            formats.push_back(format);
            check(worksheet_write_string(sheet, 0, lxw_col_t(c), columns[c].title.toUtf8().constData(), bold));
        }
        for (int row = 0; row < rows; ++row) {
            const auto r = lxw_row_t(row + 1);
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const Field &field = *columns[c].field;
                const QVariant value = data.valueAt(row, field);
                // No cell is written for a null, which keeps it distinct from a real zero, false
                // or empty text.
                if (value.isNull())
                    continue;
                const auto x = lxw_col_t(c);
                const TFieldType type = field.DataType();
                if (isNumericType(type)) {
                    check(worksheet_write_number(sheet, r, x, value.toDouble(), formats[c]));
                } else if (type == ftBoolean) {
                    check(worksheet_write_boolean(sheet, r, x, value.toBool() ? 1 : 0, nullptr));
                } else if (isDateTimeType(type)) {
                    lxw_datetime dt{};
                    if (value.typeId() == QMetaType::QDate)
                        dt = toLxw(value.toDate(), QTime());
                    else if (value.typeId() == QMetaType::QTime)
                        dt = toLxw(QDate(), value.toTime());
                    else
                        dt = toLxw(value.toDateTime().date(), type == ftDate ? QTime() : value.toDateTime().time());
                    // Drops a date that came along with the value, so that 14:30 is stored as the
                    // fraction of a day alone (about 0.604) and not as a moment on some day.
                    if (type == ftTime)
                        dt.year = dt.month = dt.day = 0;
                    check(worksheet_write_datetime(sheet, r, x, &dt, formats[c]));
                } else {
                    QString text = data.displayTextAt(row, field);
                    constexpr qsizetype cellTextMax = 32767; // a cell's limit
                    // The library refuses a longer string, and check() would then abort the whole
                    // export; cutting the text loses only its end.
                    if (text.size() > cellTextMax)
                        text.truncate(cellTextMax);
                    check(worksheet_write_string(sheet, r, x, text.toUtf8().constData(), nullptr));
                }
            }
        }
    } catch (...) {
        // Closing also frees the workbook with its formats and may still write to the file, so the
        // removal comes after it.
        workbook_close(workbook);
        QFile::remove(temp.fileName());
        throw;
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        QFile::remove(temp.fileName());
        // Throws every time, since closed holds an error here; the temporary file has to be
        // removed first.
        check(closed);
    }
    // QFile::rename() does not overwrite, so an existing target has to go before the new file can
    // take its name.
    if (QFile::exists(path) && !QFile::remove(path)) {
        QFile::remove(temp.fileName());
        throw SpreadsheetError(QStringLiteral("Não foi possível substituir o arquivo \"%1\".").arg(path));
    }
    if (!QFile::rename(temp.fileName(), path)) {
        QFile::remove(temp.fileName());
        throw SpreadsheetError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(path));
    }
    // The file now lives under the target name, so the destructor has nothing left to remove under
    // the temporary one.
    temp.setAutoRemove(false);
}

} // namespace korva::reports
