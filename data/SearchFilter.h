#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <initializer_list>

/// The rule every search box of the program filters its list by.
namespace SearchFilter {

/// A search text (already trimmed and lower-cased) read for filtering many
/// rows: whether it is a number, and that number's "0.##" form, are worked out
/// once when the text is read.
///
/// A row passes when the text is empty, when it occurs in the lower-cased row
/// text, or when it reads as a number (in the locale it was read in) whose
/// "0.##" form begins the "0.##" form of the row's inflow or, failing that, of
/// its outflow (a null amount never matches). So 12 finds 12, 12.5 and
/// 1234.56, and 12.50 finds 12.5 and 12.55 but not 125.
class TSearch
{
public:
    /// The empty search, which every row passes.
    TSearch() = default;
    /// Reads `search` in `locale`.
    TSearch(const QString& search, const QLocale& locale);

    /// Reads `search` in the user's locale unless this is the text and locale
    /// already read; cheap then, so a filter may call it for every row.
    void Update(const QString& search);

    /// Whether a row with these texts (a name, notes) and these amounts
    /// passes. The texts are searched one by one, so that a search never
    /// matches across the border of two of them.
    bool Matches(std::initializer_list<QString> texts, const QVariant& inflow, const QVariant& outflow) const;

private:
    QString m_search;
    QLocale m_locale;
    bool m_isNumber = false;
    QString m_prefix; // the number's "0.##" form
};

} // namespace SearchFilter
