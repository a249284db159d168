#pragma once

#include "SearchFilter.h"
#include "TDataSet.h"

#include <QString>

/// The search box of one list: its text, and the record filter it puts on
/// the list's data set. A row passes by its texts (the category name, and the
/// notes when the list has them) or its amounts, as SearchFilter says.
class TListSearch
{
public:
    /// Filters `dataSet` from now on; its fields must be set up. `notesField`
    /// empty: the list searches the name only.
    void Attach(TDataSet& dataSet, const QString& nameField, const QString& notesField);

    /// Stores the trimmed, lower-cased `text` and filters the list by it.
    void SetText(const QString& text);
    QString Text() const { return m_text; }

    /// Switches the record filter of `dataSet` off, then on when `text` is not empty.
    static void ApplySearchFilter(TDataSet& dataSet, const QString& text);

private:
    bool Matches(const TDataSet& dataSet, int record) const;

    TDataSet* m_dataSet = nullptr;
    QString m_text;
    mutable SearchFilter::TSearch m_search; // read again when the text or the user's locale changed
    int m_name = -1;
    int m_notes = -1;
    int m_inflow = -1;
    int m_outflow = -1;
};
