#pragma once

#include "DomainRecords.h"

#include <QString>

class TBudgetConnection;
class TCategoryStore;

/// The categories learned from statement lines: each pattern is a notes text
/// (trimmed, upper-cased) and the category a line whose notes contain it gets.
///
/// The patterns belong to the open budget file: they are read from table
/// `catimle` when a file opens, in the order they were learned, and dropped
/// when it closes, so that learning lasts across sessions and never gives one
/// file's category keys to another file's lines. They are kept in the category
/// store's `ImportPatterns`, which deleting and merging categories keep in step.
class TLearnedPatterns
{
public:
    TLearnedPatterns(TBudgetConnection& connection, TCategoryStore& categories);

    /// The form a notes text is compared in: upper-cased and trimmed of blanks
    /// and control characters at both ends.
    static QString PatternKey(const QString& text);

    /// The patterns in the order they were learned.
    const TCategoryImportPatterns& Patterns() const;

    /// The pattern whose text is the key of `text`, or nullptr.
    TCategoryImportPattern* FindPattern(const QString& text) const;
    /// The category of the first pattern, in learned order, whose text occurs
    /// in the key of `text` and whose category still exists; 0 when none does.
    int MatchPattern(const QString& text) const;
    /// Remembers that notes like `text` belong to category `catid`: changes the
    /// category of the pattern of that text, or learns a new one. Empty notes
    /// teach nothing.
    void LearnPattern(const QString& text, int catid);
    /// The pattern of `text`, learned now with `patternType` and `catid` unless
    /// one is there already (which is then given unchanged); nullptr for empty notes.
    TCategoryImportPattern* AddLearnedPattern(int patternType, const QString& text, int catid);
    /// Writes `pattern` to its row of `catimle`, or a new row when it has none yet.
    void SavePattern(TCategoryImportPattern& pattern);

    /// Why the pattern `cilid` cannot take the text `text`, in words for the
    /// user; empty when it can.
    QString ChangeRefusal(int cilid, const QString& text) const;
    /// Gives the pattern `cilid` the key of `text` and the category `catid`.
    /// Throws std::invalid_argument with ChangeRefusal's text when refused.
    void ChangePattern(int cilid, const QString& text, int catid);
    /// Forgets the patterns `cilids`, in the file too: all of them or none.
    void DeletePatterns(const QList<int>& cilids);

    /// Reads the open file's patterns, replacing those held.
    void LoadPatterns();

private:
    int IndexOf(int cilid) const;

    TBudgetConnection& m_connection;
    TCategoryStore& m_categories;
};
