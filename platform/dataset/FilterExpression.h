#pragma once

#include "platform/dataset/Types.h"

#include <QString>

#include <memory>

namespace korva::dataset {

class DataSet;

// A parsed text filter, evaluated on the record that the dataset's fields read.
class FilterExpression
{
public:
    // Throws DatasetError naming what could not be read.
    static std::unique_ptr<FilterExpression> parse(const QString &text);
    virtual ~FilterExpression() = default;
    virtual bool accepts(const DataSet &dataSet, TFilterOptions options) const = 0;
};

} // namespace korva::dataset
