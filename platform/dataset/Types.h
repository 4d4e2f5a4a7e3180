#pragma once

#include "platform/core/Errors.h"

#include <QFlags>
#include <QString>

#include <stdexcept>

namespace korva::dataset {

// Spelling used by this library, kept by every window that works on datasets:
// - classes are our own (DataSet, Query, Field, DataSource, UpdateSQL, MemoryDataSet);
// - methods and properties keep the desktop names in PascalCase: Open(), Active(), FieldByName(),
//   ApplyUpdates(); a property `X` is read with X() and written with SetX(value);
// - events are public std::function members with the desktop names (BeforePost, OnCalcFields, OnChange);
//   an empty one does nothing;
// - enumerations keep the desktop type and value names (TFieldType with ftString, TDataSetState with
//   dsBrowse, ...);
// - helpers that the desktop API does not name are camelCase.

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsCalcFields, dsFilter, dsOpening };

// The ordinal of a field type is what windows store when they keep a parameter's type aside.
enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftCursor,
    ftFixedChar,
    ftWideString,
    ftLargeint,
};

enum TFieldKind { fkData, fkCalculated };

enum TUpdateStatus { usUnmodified, usModified, usInserted, usDeleted };

enum TUpdateKind { ukModify, ukInsert, ukDelete };

enum TLocateOption { loCaseInsensitive = 0x1, loPartialKey = 0x2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)

enum TFilterOption { foCaseInsensitive = 0x1, foNoPartialCompare = 0x2 };
Q_DECLARE_FLAGS(TFilterOptions, TFilterOption)

enum TParamType { ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult };

// What a dataset tells its data sources.
enum TDataEvent {
    deFieldChange,     // one field of the current record changed
    deRecordChange,    // the current record changed as a whole (edit started)
    deDataSetChange,   // rows, order or contents changed
    deDataSetScroll,   // the current record moved
    deLayoutChange,    // fields were created or removed (open, close)
    deUpdateRecord,    // controls are asked to write their pending text into the fields
    deUpdateState,     // the state changed
    deCheckBrowseMode, // the dataset is about to leave edit or insert
};

bool isNumericType(TFieldType t);
bool isStringType(TFieldType t);
bool isDateTimeType(TFieldType t);
bool isBlobType(TFieldType t);

// A failure of a dataset operation (closed dataset, unknown field, value of the wrong kind, a refused
// update). what() is the Portuguese message.
class DatasetError : public core::Error
{
public:
    using core::Error::Error;
};

} // namespace korva::dataset

Q_DECLARE_OPERATORS_FOR_FLAGS(korva::dataset::TLocateOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(korva::dataset::TFilterOptions)
