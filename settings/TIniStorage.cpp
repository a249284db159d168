#include "TIniStorage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>

namespace {

constexpr QLatin1String DefaultSection("DM");
constexpr QLatin1String CountKey("Count");
constexpr QLatin1String ItemPrefix("Item");

/// A name or value goes on one line of the file; a line break inside it would
/// split it and could forge further keys or sections.
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

/// `value` as a message quotes it: a value that fills the screen would hide
/// the rest of the message.
QString Shown(const QString& value)
{
    return value.size() > 60 ? value.left(60) + QStringLiteral("...") : value;
}

/// Whether `text` (trimmed) is a whole number in decimal, whatever its size.
bool IsWholeNumber(const QString& text)
{
    qsizetype digits = text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (digits == text.size())
        return false;
    for (; digits < text.size(); ++digits) {
        if (text.at(digits) < QLatin1Char('0') || text.at(digits) > QLatin1Char('9'))
            return false;
    }
    return true;
}

int ToInteger(const QString& fileName, const QString& path, const QString& value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) {
        const QString shown = Shown(value);
        throw TSettingsError(QCoreApplication::translate("TIniStorage", "The setting %1 in the settings file \"%2\" "
                                                                        "holds \"%3\", which is not a valid integer.")
                                 .arg(path, QDir::toNativeSeparators(fileName), shown));
    }
    return number;
}

// No setting the program writes comes near this; a longer line is damage.
constexpr qsizetype LongestLine = 64 * 1024;

/// Removes what writes of `fileName` cut short (the program killed while it
/// wrote) left beside it: the temporary file "<name>.XXXXXX" that was to
/// replace it. Only one program runs per user, so none is being written now.
void RemoveUnfinishedWrites(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QRegularExpression unfinished(QLatin1Char('^') + QRegularExpression::escape(info.fileName()) +
                                        QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (unfinished.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

/// The index of an item key "Item<n>" of a string list, or -1.
int ItemIndex(const QString& key)
{
    if (!key.startsWith(ItemPrefix, Qt::CaseInsensitive))
        return -1;
    const QString digits = key.mid(ItemPrefix.size());
    bool ok = false;
    const int index = digits.toInt(&ok);
    return ok && index >= 0 && QString::number(index) == digits ? index : -1;
}

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

/// `name` folded so that two names are equal exactly when SameName holds for
/// them: QString's comparison without regard to case folds each code point
/// on its own, and so does this.
QString Folded(QStringView name)
{
    QString folded(name.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            // Past ASCII a code point may take two UTF-16 units and fold to a
            // different length.
            QString wide;
            for (const char32_t codePoint : name.toUcs4()) {
                const char32_t fold = QChar::toCaseFolded(codePoint);
                wide.append(QString::fromUcs4(&fold, 1));
            }
            return wide;
        }
        *out++ = c >= QLatin1Char('A') && c <= QLatin1Char('Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
    }
    return folded;
}

/// Adds `name` at `position` unless it is there already; gives whether it was added.
bool InsertPosition(QHash<QString, qsizetype>& index, const QString& name, qsizetype position)
{
    if (index.contains(name))
        return false;
    index.insert(name, position);
    return true;
}

} // namespace

TIniStorage::TIniStorage() : TIniStorage(DefaultFileName())
{
}

TIniStorage::TIniStorage(const QString& fileName) : m_fileName(fileName)
{
    Load();
}

TIniStorage::~TIniStorage()
{
    Flush();
}

QString TIniStorage::DefaultFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quillpurse/quillpurse.ini");
}

bool TIniStorage::ValueStored(const QString& path) const
{
    return FindValue(path) != nullptr;
}

QString TIniStorage::ReadString(const QString& path, const QString& defaultValue) const
{
    const QString* value = FindValue(path);
    return value ? *value : defaultValue;
}

void TIniStorage::WriteString(const QString& path, const QString& value)
{
    Store(path, value);
}

int TIniStorage::ReadInteger(const QString& path, int defaultValue) const
{
    const QString* value = FindValue(path);
    return value ? ToInteger(m_fileName, path, *value) : defaultValue;
}

int TIniStorage::ReadIntegerIn(const QString& path, int current, int minimum, int maximum, bool* notANumber) const
{
    if (notANumber)
        *notANumber = false;
    const QString* value = FindValue(path);
    if (!value)
        return current;
    const QString text = value->trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    if (ok && number >= minimum && number <= maximum)
        return number;
    if (notANumber)
        *notANumber = !text.isEmpty() && !IsWholeNumber(text);
    return current;
}

void TIniStorage::WriteInteger(const QString& path, int value)
{
    Store(path, QString::number(value));
}

bool TIniStorage::ReadBoolean(const QString& path, bool defaultValue) const
{
    const QString* value = FindValue(path);
    if (!value)
        return defaultValue;
    const QString text = value->trimmed();
    for (const char* word : {"TRUE", "YES", "Y"}) {
        if (SameName(text, QLatin1String(word)))
            return true;
    }
    for (const char* word : {"FALSE", "NO", "N"}) {
        if (SameName(text, QLatin1String(word)))
            return false;
    }
    return ToInteger(m_fileName, path, *value) != 0;
}

bool TIniStorage::ReadBooleanOr(const QString& path, bool current) const
{
    try {
        return ReadBoolean(path, current);
    } catch (const TSettingsError&) {
        return current;
    }
}

void TIniStorage::WriteBoolean(const QString& path, bool value)
{
    Store(path, value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

TIniStorage::TPlacementPair TIniStorage::ReadPlacementPair(const QString& path, const TPlacementPair& current) const
{
    return ReadIntegers(path, current);
}

void TIniStorage::WritePlacementPair(const QString& path, const TPlacementPair& value)
{
    WriteIntegers(path, value);
}

TIniStorage::TPlacementQuad TIniStorage::ReadPlacementQuad(const QString& path, const TPlacementQuad& current) const
{
    return ReadIntegers(path, current);
}

void TIniStorage::WritePlacementQuad(const QString& path, const TPlacementQuad& value)
{
    WriteIntegers(path, value);
}

void TIniStorage::DeleteValue(const QString& path)
{
    if (IsReadOnly())
        return;
    if (RemoveValue(path))
        MarkChanged();
}

void TIniStorage::DeleteSection(const QString& path)
{
    if (IsReadOnly())
        return;
    TSection* section = FindSection(SectionOf(path));
    if (!section || section->entries.isEmpty())
        return;
    // The emptied section keeps its place, so a layout written again right
    // after lands where it was; empty sections are not written out.
    section->entries.clear();
    section->index.clear();
    MarkChanged();
}

void TIniStorage::ReadStringList(const QString& path, QStringList& list) const
{
    list.clear();
    const TSection* section = FindSection(SectionOf(path));
    if (!section)
        return;
    // A damaged Count cannot ask for more items than the section holds keys.
    const int count = std::min(ReadInteger(ItemPath(path, CountKey), 0), int(section->entries.size()));
    for (int i = 0; i < count; ++i)
        list.append(ReadString(ItemPath(path, ItemPrefix + QString::number(i)), QString()));
}

void TIniStorage::WriteStringList(const QString& path, const QStringList& list)
{
    if (IsReadOnly())
        return;
    bool changed = false;
    for (int i = 0; i < list.size(); ++i)
        changed |= SetValue(ItemPath(path, ItemPrefix + QString::number(i)), list.at(i));

    // Items from the new Count up to the old Count-1 are leftovers; a Count
    // that is not a number counts as 0 here, the list being rewritten anyway.
    bool ok = false;
    const int oldCount = ReadString(ItemPath(path, CountKey), QString()).trimmed().toInt(&ok);
    if (ok && oldCount > list.size()) {
        if (const TSection* section = FindSection(SectionOf(path))) {
            QStringList leftovers;
            for (const TEntry& entry : section->entries) {
                const int index = ItemIndex(entry.key);
                if (index >= list.size() && index < oldCount)
                    leftovers.append(entry.key);
            }
            for (const QString& key : std::as_const(leftovers))
                changed |= RemoveValue(ItemPath(path, key));
        }
    }

    changed |= SetValue(ItemPath(path, CountKey), QString::number(list.size()));
    if (changed)
        MarkChanged();
}

int TIniStorage::ReadList(const QString& path, const std::function<void(int)>& readItem) const
{
    // A damaged Count cannot ask for more items than the file holds keys:
    // every item of a list that was written has at least one.
    qsizetype keys = 0;
    for (const TSection& section : m_sections)
        keys += section.entries.size();
    const int count = int(std::clamp(qsizetype(ReadInteger(ItemPath(path, CountKey), 0)), qsizetype(0), keys));
    for (int i = 0; i < count; ++i)
        readItem(i);
    return count;
}

void TIniStorage::WriteList(const QString& path, int count, const std::function<void(int)>& writeItem)
{
    for (int i = 0; i < count; ++i)
        writeItem(i);
    WriteInteger(ItemPath(path, CountKey), count);
}

bool TIniStorage::Flush()
{
    if (!m_dirty)
        return true;
    // A file made read-only since the change keeps what it holds.
    if (IsReadOnly()) {
        m_dirty = false;
        return true;
    }
    QString error;
    if (Save(error)) {
        m_dirty = false;
        m_failureTold = false;
        return true;
    }
    // Told once: every later action would fail alike until the cause is gone.
    if (!m_failureTold && m_writeFailed) {
        m_failureTold = true;
        m_writeFailed(error);
    }
    return false;
}

QString TIniStorage::NotANumberMessage(const QStringList& paths) const
{
    QStringList values;
    for (const QString& path : paths)
        values.append(QStringLiteral("%1 \"%2\"").arg(path, Shown(ReadString(path, QString()))));
    return QCoreApplication::translate("TIniStorage", "The settings file \"%1\" holds text where a number belongs: "
                                                      "%2. The window uses its designed values there instead.")
        .arg(QDir::toNativeSeparators(m_fileName), values.join(QStringLiteral(", ")));
}

void TIniStorage::MarkChanged()
{
    m_dirty = true;
    if (m_writeQueued)
        return;
    // One write for all the changes of the action under way, once it is done.
    m_writeQueued = true;
    QMetaObject::invokeMethod(
        m_writer.get(), [this] { WriteBehind(); }, Qt::QueuedConnection);
}

void TIniStorage::WriteBehind()
{
    m_writeQueued = false;
    Flush();
}

TIniStorage::TLocation TIniStorage::Locate(const QString& path)
{
    QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    const QString key = OneLine(parts.takeLast()).trimmed();
    return {parts.isEmpty() ? QString(DefaultSection) : OneLine(parts.join(QLatin1Char('\\'))), key};
}

QString TIniStorage::SectionOf(const QString& path)
{
    return OneLine(path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\')));
}

QString TIniStorage::ItemPath(const QString& path, const QString& key)
{
    return path + QLatin1Char('\\') + key;
}

void TIniStorage::Load()
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QString shownFile = QDir::toNativeSeparators(m_fileName);
    // A text file of settings holds neither NUL bytes nor broken UTF-8.
    if (decoder.hasError() || bytes.contains('\0'))
        m_damage.append(QCoreApplication::translate(
                            "TIniStorage", "The settings file \"%1\" is damaged: it holds bytes that are not text. The "
                                           "settings that could be read are used; the rest is passed over.")
                            .arg(shownFile));

    // Whatever is not a section header or a key=value line inside a section
    // (comments, junk, a line cut short) is passed over.
    TSection* current = nullptr;
    int lineNumber = 0;
    bool longLineTold = false;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        ++lineNumber;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.size() > LongestLine) {
            // One message tells of the first; a file of such lines is told of once.
            if (!longLineTold)
                m_damage.append(QCoreApplication::translate(
                                    "TIniStorage",
                                    "The settings file \"%1\" is damaged: its line %2 is %3 characters long, "
                                    "longer than any setting. The line is passed over; the other settings are "
                                    "used.")
                                    .arg(shownFile)
                                    .arg(lineNumber)
                                    .arg(line.size()));
            longLineTold = true;
            continue;
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            // A header cut short before its "]" still names its section.
            const qsizetype close = trimmed.lastIndexOf(QLatin1Char(']'));
            const QString name = (close > 0 ? trimmed.mid(1, close - 1) : trimmed.mid(1)).toString();
            current = name.isEmpty() ? nullptr : &SectionForWriting(name);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (key.isEmpty())
            continue;
        // As with the system's own INI reading, the first of duplicate keys counts.
        if (EntryPosition(*current, key) < 0)
            AddEntry(*current, key, line.mid(equals + 1).toString());
    }
}

QByteArray TIniStorage::Serialize() const
{
    QString text;
    for (const TSection& section : m_sections) {
        if (section.entries.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QLatin1Char('[') + section.name + QStringLiteral("]\n");
        for (const TEntry& entry : section.entries)
            text += entry.key + QLatin1Char('=') + entry.value + QLatin1Char('\n');
    }
    return text.toUtf8();
}

bool TIniStorage::IsReadOnly() const
{
    // Decided by the permission bits rather than by trying: the superuser may
    // write anywhere, yet a file marked read-only must stay as it is.
    const QFileInfo info(m_fileName);
    if (!info.exists())
        return false;
    const QFileDevice::Permissions permissions = info.permissions();
    return !permissions.testFlag(QFileDevice::WriteOwner) || !permissions.testFlag(QFileDevice::WriteUser);
}

bool TIniStorage::Save(QString& error)
{
    // A failure leaves the old file as it was: the values stay changed in
    // memory and go out with the next write that succeeds.
    const QString shownFile = QDir::toNativeSeparators(m_fileName);
    const QString folder = QFileInfo(m_fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        error = QCoreApplication::translate("TIniStorage", "The settings could not be saved: the folder \"%1\" of "
                                                           "the settings file \"%2\" could not be made. They stay in "
                                                           "effect until the program ends.")
                    .arg(QDir::toNativeSeparators(folder), shownFile);
        return false;
    }
    RemoveUnfinishedWrites(m_fileName);
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Serialize()) < 0 || !file.commit()) {
        error = QCoreApplication::translate("TIniStorage", "The settings could not be saved to the settings file "
                                                           "\"%1\": %2. They stay in effect until the program ends.")
                    .arg(shownFile, file.errorString());
        return false;
    }
    ++m_writeCount;
    return true;
}

const TIniStorage::TSection* TIniStorage::FindSection(const QString& name) const
{
    const auto position = m_sectionIndex.constFind(Folded(name));
    return position == m_sectionIndex.cend() ? nullptr : &m_sections.at(*position);
}

TIniStorage::TSection* TIniStorage::FindSection(const QString& name)
{
    const auto position = m_sectionIndex.constFind(Folded(name));
    return position == m_sectionIndex.cend() ? nullptr : &m_sections[*position];
}

TIniStorage::TSection& TIniStorage::SectionForWriting(const QString& name)
{
    const QString folded = Folded(name);
    if (InsertPosition(m_sectionIndex, folded, m_sections.size()))
        m_sections.append({name, {}, {}});
    return m_sections[m_sectionIndex.value(folded)];
}

void TIniStorage::IndexEntries(TSection& section)
{
    section.index.clear();
    if (section.entries.size() <= SmallSection)
        return;
    section.index.reserve(section.entries.size());
    for (qsizetype i = 0; i < section.entries.size(); ++i)
        section.index.insert(Folded(section.entries.at(i).key), i);
}

qsizetype TIniStorage::EntryPosition(const TSection& section, const QString& key)
{
    if (section.entries.size() <= SmallSection) {
        for (qsizetype i = 0; i < section.entries.size(); ++i) {
            if (SameName(section.entries.at(i).key, key))
                return i;
        }
        return -1;
    }
    return section.index.value(Folded(key), -1);
}

void TIniStorage::AddEntry(TSection& section, const QString& key, const QString& value)
{
    section.entries.append({key, value});
    if (section.entries.size() == SmallSection + 1)
        IndexEntries(section);
    else if (section.entries.size() > SmallSection)
        section.index.insert(Folded(key), section.entries.size() - 1);
}

const QString* TIniStorage::FindValue(const QString& path) const
{
    const TLocation location = Locate(path);
    if (location.key.isEmpty())
        return nullptr;
    const TSection* section = FindSection(location.section);
    if (!section)
        return nullptr;
    const qsizetype position = EntryPosition(*section, location.key);
    return position < 0 ? nullptr : &section->entries.at(position).value;
}

bool TIniStorage::SetValue(const QString& path, const QString& value)
{
    const TLocation location = Locate(path);
    if (location.key.isEmpty())
        return false;
    const QString text = OneLine(value);
    TSection& section = SectionForWriting(location.section);
    const qsizetype position = EntryPosition(section, location.key);
    if (position < 0) {
        AddEntry(section, location.key, text);
        return true;
    }
    TEntry& entry = section.entries[position];
    if (entry.value == text)
        return false;
    entry.value = text;
    return true;
}

bool TIniStorage::RemoveValue(const QString& path)
{
    const TLocation location = Locate(path);
    TSection* section = location.key.isEmpty() ? nullptr : FindSection(location.section);
    if (!section)
        return false;
    const qsizetype position = EntryPosition(*section, location.key);
    if (position < 0)
        return false;
    section->entries.removeAt(position);
    IndexEntries(*section);
    return true;
}

void TIniStorage::Store(const QString& path, const QString& value)
{
    // A read-only file keeps its old values in memory as well.
    if (IsReadOnly())
        return;
    if (SetValue(path, value))
        MarkChanged();
}

template <std::size_t N>
std::array<int, N> TIniStorage::ReadIntegers(const QString& path, const std::array<int, N>& current) const
{
    std::array<int, N> result = current;
    const QString* value = FindValue(path);
    if (!value)
        return result;
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList parts = value->split(separators, Qt::SkipEmptyParts);
    for (std::size_t i = 0; i < N && i < std::size_t(parts.size()); ++i) {
        bool ok = false;
        const int number = parts.at(qsizetype(i)).toInt(&ok);
        if (ok)
            result[i] = number;
    }
    return result;
}

template <std::size_t N> void TIniStorage::WriteIntegers(const QString& path, const std::array<int, N>& value)
{
    QStringList parts;
    for (const int number : value)
        parts.append(QString::number(number));
    Store(path, parts.join(QLatin1Char(',')));
}
