/*
 * Filters list rows by one search text. TSearch reads the text once, Update reads it again only
 * when the text or the default locale changed, and Matches tests each row. Amounts are compared as
 * "0.##" text on both sides, so the test is on the shown form, not on the numbers.
 */
#include "SearchFilter.h"

#include "DisplayFormat.h"

namespace {

const QString AmountFormat = QStringLiteral("0.##");

bool AmountBeginsWith(const QVariant& amount, const QString& prefix, const QLocale& locale)
{
    return !amount.isNull() && DisplayFormat::FormatFloat(AmountFormat, amount.toDouble(), locale).startsWith(prefix);
}

} // namespace

SearchFilter::TSearch::TSearch(const QString& search, const QLocale& locale) : m_search(search), m_locale(locale)
{
    // The empty search passes every row before the number matters.
    if (m_search.isEmpty())
        return;
    // ParseNumber sets m_isNumber. Only a number gets a prefix: "12.50" becomes "12.5", which then
    // begins "12.55".
    const double number = DisplayFormat::ParseNumber(m_search, m_locale, &m_isNumber);
    if (m_isNumber)
        m_prefix = DisplayFormat::FormatFloat(AmountFormat, number, m_locale);
}

void SearchFilter::TSearch::Update(const QString& search)
{
    // A default-built QLocale is the current default locale, so a change of locale between rows
    // also reads the text again.
    const QLocale locale;
    if (search != m_search || locale != m_locale)
        *this = TSearch(search, locale);
}

bool SearchFilter::TSearch::Matches(std::initializer_list<QString> texts, const QVariant& inflow,
                                    const QVariant& outflow) const
{
    if (m_search.isEmpty())
        return true;
    for (const QString& text : texts) {
        // Only the row text is lower-cased here; m_search must already be lower-case, or capitals
        // in it would never match.
        if (text.toLower().contains(m_search))
            return true;
    }
    return m_isNumber &&
           (AmountBeginsWith(inflow, m_prefix, m_locale) || AmountBeginsWith(outflow, m_prefix, m_locale));
}
