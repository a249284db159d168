/*
 * Keeps the open budget's learned import patterns in step between the category store's
 * `ImportPatterns` list and table `catimle`. The constructor hooks file open and close: opening
 * runs LoadPatterns, which fills the list from the table in `cilid` order, and closing empties it.
 * Every lookup compares texts in their PatternKey form. FindPattern wants an exact key, while
 * MatchPattern takes the first pattern found inside the key. AddLearnedPattern, ChangePattern and
 * DeletePatterns write to the table before they change the list.
 */
#include "TLearnedPatterns.h"

#include "BudgetColumns.h"
#include "TBudgetConnection.h"
#include "TCategoryStore.h"
#include "TDbTransaction.h"
#include "TQuery.h"

#include <QCoreApplication>
#include <stdexcept>

namespace {

bool IsBlankOrControl(QChar c)
{
    // isSpace covers Unicode blanks; Other_Control adds characters such as NUL that isSpace does
    // not.
    return c.isSpace() || c.category() == QChar::Other_Control;
}

} // namespace

TLearnedPatterns::TLearnedPatterns(TBudgetConnection& connection, TCategoryStore& categories)
    : m_connection(connection), m_categories(categories)
{
    // Registered after the category store, so the categories are there when the patterns load.
    connection.OnOpened([this] { LoadPatterns(); });
    connection.OnClosing([this] { m_categories.ImportPatterns.Clear(); });
}

QString TLearnedPatterns::PatternKey(const QString& text)
{
    // Trimmed by hand so control characters go as well as blanks, e.g. "  coffee\t" becomes
    // "COFFEE".
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && IsBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin).toUpper();
}

const TCategoryImportPatterns& TLearnedPatterns::Patterns() const
{
    return m_categories.ImportPatterns;
}

TCategoryImportPattern* TLearnedPatterns::FindPattern(const QString& text) const
{
    const QString key = PatternKey(text);
    const TCategoryImportPatterns& patterns = Patterns();
    for (int i = 0; i < patterns.Count(); ++i) {
        if (patterns.Items(i)->pattern == key)
            return patterns.Items(i);
    }
    return nullptr;
}

int TLearnedPatterns::MatchPattern(const QString& text) const
{
    const QString key = PatternKey(text);
    const TCategoryImportPatterns& patterns = Patterns();
    for (int i = 0; i < patterns.Count(); ++i) {
        const TCategoryImportPattern& pattern = *patterns.Items(i);
        // A pattern left behind by a category deleted elsewhere gives nothing.
        if (!pattern.pattern.isEmpty() && key.contains(pattern.pattern) && m_categories.FindCategory(0, pattern.catid))
            return pattern.catid;
    }
    return 0;
}

void TLearnedPatterns::LearnPattern(const QString& text, int catid)
{
    if (TCategoryImportPattern* pattern = FindPattern(text)) {
        // The held pattern's category changes even when SavePattern then writes nothing because no
        // file is connected.
        pattern->catid = catid;
        SavePattern(*pattern);
        return;
    }
    // Pattern type 0 is what a pattern learned from notes gets.
    AddLearnedPattern(0, text, catid);
}

TCategoryImportPattern* TLearnedPatterns::AddLearnedPattern(int patternType, const QString& text, int catid)
{
    const QString key = PatternKey(text);
    // Without a connection nothing is learned, so the list never holds a pattern the file lacks a
    // row for.
    if (key.isEmpty() || !m_connection.IsConnected())
        return nullptr;
    // PatternKey of a key gives the same key, so passing `key` here finds the same pattern as
    // passing `text`.
    if (TCategoryImportPattern* found = FindPattern(key))
        return found;
    TCategoryImportPattern learned;
    learned.patterntype = patternType;
    learned.pattern = key;
    learned.catid = catid;
    // Only a pattern the file holds joins the list.
    SavePattern(learned);
    TCategoryImportPattern* added = m_categories.ImportPatterns.AddPattern();
    *added = learned;
    return added;
}

void TLearnedPatterns::SavePattern(TCategoryImportPattern& pattern)
{
    if (!m_connection.IsConnected())
        return;
    TDbConnection& db = m_connection.dbConnection;
    const TDbParams values{{ImportPatternColumns::patterntype, pattern.patterntype},
                           {ImportPatternColumns::pattern, pattern.pattern},
                           {ImportPatternColumns::catid, pattern.catid},
                           {ImportPatternColumns::cilid, pattern.cilid}};
    // An update is tried only for a pattern that has a row id. If no row was changed, for example
    // because the row is gone, it falls through to an insert and the pattern gets a new `cilid`.
    if (pattern.cilid > 0 &&
        db.Execute(QStringLiteral("UPDATE catimle SET patterntype=:patterntype, pattern=:pattern, catid=:catid "
                                  "WHERE cilid=:cilid"),
                   values) > 0)
        return;
    TDbParams inserted = values;
    inserted.remove(ImportPatternColumns::cilid);
    db.Execute(QStringLiteral("INSERT INTO catimle (patterntype, pattern, catid) VALUES (:patterntype, :pattern, "
                              ":catid)"),
               inserted);
    // The table assigns the id, and it is stored back so later saves update this row.
    pattern.cilid = static_cast<int>(db.LastInsertId());
}

QString TLearnedPatterns::ChangeRefusal(int cilid, const QString& text) const
{
    const QString key = PatternKey(text);
    if (key.isEmpty())
        return QCoreApplication::translate("TLearnedPatterns", "A pattern needs a text to look for in the notes.");
    const TCategoryImportPattern* same = FindPattern(key);
    // Keeping its own text is allowed, so a pattern can change only its category.
    if (same && same->cilid != cilid)
        return QCoreApplication::translate("TLearnedPatterns", "There is already a pattern \"%1\".").arg(key);
    return {};
}

void TLearnedPatterns::ChangePattern(int cilid, const QString& text, int catid)
{
    const int index = IndexOf(cilid);
    // An unknown `cilid` is ignored without an error.
    if (index < 0)
        return;
    const QString refusal = ChangeRefusal(cilid, text);
    if (!refusal.isEmpty())
        throw std::invalid_argument(refusal.toStdString());
    // Works on a copy and writes it back only after SavePattern, which may give it a new `cilid`.
    TCategoryImportPattern changed = *Patterns().Items(index);
    changed.pattern = PatternKey(text);
    changed.catid = catid;
    SavePattern(changed);
    *Patterns().Items(index) = changed;
}

void TLearnedPatterns::DeletePatterns(const QList<int>& cilids)
{
    if (!m_connection.IsConnected())
        return;
    {
        // All the deletes share one database transaction, committed only after the last of them.
        TDbTransaction transaction(m_connection.dbConnection);
        for (const int cilid : cilids)
            m_connection.dbConnection.Execute(QStringLiteral("DELETE FROM catimle WHERE cilid=:cilid"),
                                              {{ImportPatternColumns::cilid, cilid}});
        transaction.commit();
    }
    // Only what the file no longer holds is forgotten.
    for (const int cilid : cilids) {
        const int index = IndexOf(cilid);
        if (index >= 0)
            m_categories.ImportPatterns.Delete(index);
    }
}

void TLearnedPatterns::LoadPatterns()
{
    TCategoryImportPatterns& patterns = m_categories.ImportPatterns;
    // Cleared even with no connection, so no patterns from a closed file remain.
    patterns.Clear();
    if (!m_connection.IsConnected())
        return;
    TDbStatement rows = m_connection.dbConnection.Prepare(
        QStringLiteral("SELECT cilid, patterntype, pattern, catid FROM catimle ORDER BY cilid"));
    while (rows.Next()) {
        TCategoryImportPattern* pattern = patterns.AddPattern();
        pattern->cilid = static_cast<int>(rows.Int64(0));
        pattern->patterntype = static_cast<int>(rows.Int64(1));
        // Older files may hold patterns in another letter case; they are compared as keys.
        pattern->pattern = PatternKey(rows.Text(2));
        pattern->catid = static_cast<int>(rows.Int64(3));
    }
}

int TLearnedPatterns::IndexOf(int cilid) const
{
    const TCategoryImportPatterns& patterns = Patterns();
    for (int i = 0; i < patterns.Count(); ++i) {
        if (patterns.Items(i)->cilid == cilid)
            return i;
    }
    return -1;
}
