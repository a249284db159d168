#pragma once

#include "DisplayFormat.h"
#include "TDataSet.h"

// How the data module declares the fields its data sets show in grids.
namespace FieldSetup {

/// A money field showing ",0.00;-,0.00; " (zero shows blank) under `label`.
inline TField& AddMoneyField(TDataSet& dataSet, const QString& name, const QString& label)
{
    TField& field = dataSet.AddField(name, TFieldType::Money);
    field.DisplayLabel = label;
    field.DisplayFormat = DisplayFormat::MoneyFormat;
    return field;
}

/// A field the grids do not show.
inline TField& AddHiddenField(TDataSet& dataSet, const QString& name, TFieldType type)
{
    TField& field = dataSet.AddField(name, type);
    field.Visible = false;
    return field;
}

} // namespace FieldSetup
