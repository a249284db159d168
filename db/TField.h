#pragma once

#include <QString>
#include <functional>

class TDataSet;

/// The kind of value a data set field holds in memory.
enum class TFieldType {
    Unknown, ///< whatever the engine gave
    Integer, ///< qint64
    Float,   ///< double
    Money,   ///< double; filled from the stored ten-thousandths
    Text,    ///< QString
    Date,    ///< QDate; filled from the stored YYYY-MM-DD text
    Boolean, ///< bool; filled from a non-zero integer
};

/// One named field of a data set with the way grids show it.
struct TField {
    QString FieldName;
    TFieldType DataType = TFieldType::Unknown;
    QString DisplayLabel;  ///< column title; the field name when empty
    QString DisplayFormat; ///< such as ",0.00;-,0.00; " or "0;-0; "; empty: plain text
    int DisplayWidth = 0;  ///< in characters; 0: not set
    int Size = 0;          ///< characters of a text field
    int Tag = 0;
    bool Visible = true;
    /// Gives the display text of this field on `record` (a record index of the
    /// data set) in place of the formatted value.
    std::function<QString(const TDataSet& dataSet, int record)> OnGetText;

    QString Label() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
};
