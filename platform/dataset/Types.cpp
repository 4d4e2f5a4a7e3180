/*
 * Sorts field types into families by plain membership tests; ftBoolean and ftCursor belong to none
 * of them.
 */
#include "platform/dataset/Types.h"

namespace korva::dataset {

bool isNumericType(TFieldType t)
{
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftFloat: case ftCurrency: case ftBCD: case ftAutoInc:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool isStringType(TFieldType t)
{
    // A field whose type is not known is handled as text, the same choice coerceToType makes for
    // ftUnknown.
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftUnknown;
}

bool isDateTimeType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}

bool isBlobType(TFieldType t)
{
    switch (t) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
    case ftBytes: case ftVarBytes:
        return true;
    default:
        return false;
    }
}

} // namespace korva::dataset
