#pragma once

#include "TSettingsError.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

/// The per-user settings file: an INI text file kept wholly in memory.
///
/// Every value is named by a path of names joined by backslashes. Empty parts
/// are dropped; the last part is the key, the parts before it, joined by single
/// backslashes, the section ("Backup\Location" is key Location in section
/// Backup). A path of one part goes to section "DM". Section and key names
/// match without regard to letter case. Text is UTF-8 throughout.
///
/// The file is read once, on construction, in time linear in its size.
/// Changes are kept in memory and marked; the file is written once they are
/// all made: when control returns to the event loop after the action that
/// made them, at Flush(), and when the store goes. Each write replaces the
/// whole file atomically, so a crash mid-write leaves the previous file in
/// place. A file without write permission ignores every write, in memory as
/// well. Any other failure to write keeps the values changed in memory (the
/// next write tries again) and is told to the failure handler, once until a
/// write succeeds again. The file is never deleted.
class TIniStorage
{
public:
    using TPlacementPair = std::array<int, 2>;
    using TPlacementQuad = std::array<int, 4>;
    /// Told what went wrong when the file could not be written.
    using TWriteFailureHandler = std::function<void(const QString& message)>;

    /// The store over DefaultFileName().
    TIniStorage();
    /// The store over the file `fileName`; a missing file is an empty store.
    explicit TIniStorage(const QString& fileName);
    /// Writes what is not written yet.
    ~TIniStorage();

    TIniStorage(const TIniStorage&) = delete;
    TIniStorage& operator=(const TIniStorage&) = delete;

    /// quillpurse.ini in the folder quillpurse of the user's configuration folder.
    static QString DefaultFileName();

    QString FileName() const { return m_fileName; }
    /// What was found damaged when the file was read (bytes that are not
    /// text, lines far longer than any setting), one message each, naming the
    /// file; empty when it read cleanly. What could be read is used.
    QStringList Damage() const { return m_damage; }

    /// Whether the key at `path` exists.
    bool ValueStored(const QString& path) const;

    /// The text at `path`, or `defaultValue` when the key is missing.
    QString ReadString(const QString& path, const QString& defaultValue) const;
    /// Stores `value` at `path`.
    void WriteString(const QString& path, const QString& value);

    /// The integer at `path`; `defaultValue` when the key is missing, 0 when
    /// the value is empty. Throws TSettingsError when the value is not a number.
    int ReadInteger(const QString& path, int defaultValue) const;
    /// For what a window keeps (its show state, sizes, placement, sort
    /// orders), which must never stop it from opening: the integer at `path`
    /// when it is one from `minimum` to `maximum`; otherwise `current`. Never
    /// throws. `notANumber`, when given, is set to whether the value is text
    /// that no number reads from (a number too large for an integer is a
    /// number out of range), so that the window can name it.
    int ReadIntegerIn(const QString& path, int current, int minimum, int maximum, bool* notANumber = nullptr) const;
    /// Stores `value` in decimal at `path`.
    void WriteInteger(const QString& path, int value);

    /// The boolean at `path`: TRUE, YES or Y and FALSE, NO or N in any letter
    /// case; any other value is read as an integer, non-zero meaning true
    /// (TSettingsError when it is not a number either).
    bool ReadBoolean(const QString& path, bool defaultValue) const;
    /// As ReadBoolean, for what a window keeps: a value that is neither a
    /// word of ReadBoolean nor a number gives `current`. Never throws.
    bool ReadBooleanOr(const QString& path, bool current) const;
    /// Stores "TRUE" or "FALSE" at `path`.
    void WriteBoolean(const QString& path, bool value);

    /// Two integers stored as "%d,%d". Each number missing or not a number in
    /// the stored text keeps its value from `current`.
    TPlacementPair ReadPlacementPair(const QString& path, const TPlacementPair& current) const;
    /// Stores `value` at `path` as "%d,%d".
    void WritePlacementPair(const QString& path, const TPlacementPair& value);
    /// Four integers stored as "%d,%d,%d,%d", read as ReadPlacementPair does.
    TPlacementQuad ReadPlacementQuad(const QString& path, const TPlacementQuad& current) const;
    /// Stores `value` at `path` as "%d,%d,%d,%d".
    void WritePlacementQuad(const QString& path, const TPlacementQuad& value);

    /// Removes the key at `path`.
    void DeleteValue(const QString& path);
    /// Removes every key of the section named by the whole of `path`.
    void DeleteSection(const QString& path);

    /// Replaces `list` with the list at `path`: key Count and keys Item0, Item1...
    /// A missing Count is an empty list, a missing item an empty string.
    void ReadStringList(const QString& path, QStringList& list) const;
    /// Writes every item of `list` at `path`, deletes the items left over from a
    /// longer list and writes Count last.
    void WriteStringList(const QString& path, const QStringList& list);

    /// Calls `readItem` with each index from 0 to Count-1, Count read at `path`; gives Count.
    /// A Count above the number of keys in the file is taken as that number.
    /// Throws TSettingsError when Count is not a number.
    int ReadList(const QString& path, const std::function<void(int)>& readItem) const;
    /// Calls `writeItem` with each index from 0 to count-1, then writes Count at
    /// `path`. Items of a longer list written before are left alone.
    void WriteList(const QString& path, int count, const std::function<void(int)>& writeItem);

    /// Writes the whole file now when anything is not written yet. Gives
    /// whether the file holds every value (true for a read-only file, whose
    /// values never change); a failure is also told to the failure handler.
    /// Called where the file must be on the disk at once: for another
    /// process, or before what relies on it being there.
    bool Flush();
    /// Whether changes wait to be written.
    bool HasUnwrittenChanges() const { return m_dirty; }
    /// Who is told when the file cannot be written; none: nobody.
    void SetWriteFailureHandler(TWriteFailureHandler handler) { m_writeFailed = std::move(handler); }
    /// How many times the file has been written by this store.
    int WriteCount() const { return m_writeCount; }

    /// A message naming the settings file and the `paths` whose values are
    /// text where a number belongs, for a window to show as it opens.
    QString NotANumberMessage(const QStringList& paths) const;

private:
    struct TEntry {
        QString key;
        QString value;
    };
    struct TSection {
        QString name;
        QList<TEntry> entries;
        // Position in `entries` by folded key, in a section of more than
        // SmallSection keys (a few are found sooner one by one); rebuilt
        // when an entry goes.
        QHash<QString, qsizetype> index;
    };
    struct TLocation {
        QString section;
        QString key;
    };

    static TLocation Locate(const QString& path);
    static QString SectionOf(const QString& path);
    static QString ItemPath(const QString& path, const QString& key);

    void Load();
    QByteArray Serialize() const;
    bool IsReadOnly() const;
    bool Save(QString& error);
    void MarkChanged();
    void WriteBehind();

    const TSection* FindSection(const QString& name) const;
    TSection* FindSection(const QString& name);
    TSection& SectionForWriting(const QString& name);
    static constexpr qsizetype SmallSection = 16;
    static void IndexEntries(TSection& section);
    static qsizetype EntryPosition(const TSection& section, const QString& key);
    static void AddEntry(TSection& section, const QString& key, const QString& value);
    const QString* FindValue(const QString& path) const;
    bool SetValue(const QString& path, const QString& value);
    bool RemoveValue(const QString& path);
    void Store(const QString& path, const QString& value);

    template <std::size_t N>
    std::array<int, N> ReadIntegers(const QString& path, const std::array<int, N>& current) const;
    template <std::size_t N> void WriteIntegers(const QString& path, const std::array<int, N>& value);

    QString m_fileName;
    QList<TSection> m_sections;
    // Position in `m_sections` by folded name.
    QHash<QString, qsizetype> m_sectionIndex;
    QStringList m_damage;
    bool m_dirty = false;
    bool m_writeQueued = false;
    bool m_failureTold = false;
    int m_writeCount = 0;
    TWriteFailureHandler m_writeFailed;
    // The receiver of the queued write: it goes with the store, and the write with it.
    std::unique_ptr<QObject> m_writer = std::make_unique<QObject>();
};
