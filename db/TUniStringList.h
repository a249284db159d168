#pragma once

#include <QCollator>
#include <QString>
#include <algorithm>
#include <memory>
#include <vector>

/// A list of strings, each with an attached object of class T.
///
/// Entries either own their object (created by the list or handed over as a
/// unique_ptr) or only refer to an object owned elsewhere (AddRef, InsertRef,
/// Assign). Deleting or clearing an entry frees an owned object and leaves a
/// referenced one alone. Lookups and sorting ignore letter case, by the
/// user's locale. Duplicate strings are allowed; the list keeps insertion
/// order until Sort() is called.
template <class T> class TUniStringList
{
public:
    TUniStringList() = default;
    ~TUniStringList() { Clear(); }
    TUniStringList(const TUniStringList&) = delete;
    TUniStringList& operator=(const TUniStringList&) = delete;

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool IsEmpty() const { return m_entries.empty(); }

    const QString& Strings(int index) const { return m_entries.at(index).text; }
    void SetString(int index, const QString& text) { m_entries.at(index).text = text; }
    T* Objects(int index) const { return m_entries.at(index).object; }
    bool OwnsObject(int index) const { return m_entries.at(index).owned; }

    /// Appends `text` with a new empty T, owned by the list; returns the new object.
    T* Add(const QString& text) { return Add(text, std::make_unique<T>()); }

    /// Appends `text` with `object`, which the list then owns.
    T* Add(const QString& text, std::unique_ptr<T> object)
    {
        T* raw = object.release();
        m_entries.push_back({text, raw, true});
        return raw;
    }

    /// Appends `text` with a reference to an object owned elsewhere.
    T* AddRef(const QString& text, T* object)
    {
        m_entries.push_back({text, object, false});
        return object;
    }

    /// Inserts `text` with a new empty T at an existing position (0 to Count()-1).
    /// Any other position changes nothing and gives nullptr.
    T* Insert(int index, const QString& text)
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return Insert(index, text, std::make_unique<T>());
    }

    /// Inserts `text` with an owned object at 0 to Count() (Count() appends).
    T* Insert(int index, const QString& text, std::unique_ptr<T> object)
    {
        index = std::clamp(index, 0, Count());
        T* raw = object.release();
        m_entries.insert(m_entries.begin() + index, Entry{text, raw, true});
        return raw;
    }

    /// Inserts `text` with a referenced object at 0 to Count().
    T* InsertRef(int index, const QString& text, T* object)
    {
        index = std::clamp(index, 0, Count());
        m_entries.insert(m_entries.begin() + index, Entry{text, object, false});
        return object;
    }

    /// Removes the entry at `index`, freeing its object when the entry owns it.
    void Delete(int index)
    {
        if (index < 0 || index >= Count())
            return;
        Entry entry = m_entries.at(index);
        m_entries.erase(m_entries.begin() + index);
        if (entry.owned)
            delete entry.object;
    }

    /// Removes every entry from the front, freeing the owned objects.
    void Clear()
    {
        while (!m_entries.empty())
            Delete(0);
    }

    /// Empties the list without freeing any object. Meant for lists whose
    /// entries only refer to objects owned elsewhere; an owned object still in
    /// the list is freed all the same, so that nothing leaks.
    void ClearWithoutFreeing()
    {
        std::vector<Entry> entries;
        entries.swap(m_entries);
        for (const Entry& entry : entries) {
            if (entry.owned)
                delete entry.object;
        }
    }

    /// Clears this list, then refers to the strings and objects of `other`.
    void Assign(const TUniStringList& other)
    {
        if (&other == this)
            return;
        Clear();
        for (const Entry& entry : other.m_entries)
            m_entries.push_back({entry.text, entry.object, false});
    }

    /// Position of the first entry whose string equals `text` ignoring case, or -1.
    int IndexOf(const QString& text) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (m_entries[i].text.compare(text, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    /// Position of the first entry attached to `object`, or -1.
    int IndexOfObject(const T* object) const
    {
        for (int i = 0; i < Count(); ++i) {
            if (m_entries[i].object == object)
                return i;
        }
        return -1;
    }

    /// The object of the first entry named `text` (ignoring case), or nullptr.
    T* Find(const QString& text) const
    {
        const int index = IndexOf(text);
        return index < 0 ? nullptr : m_entries[index].object;
    }

    /// Sorts by string, ignoring letter case, by the user's locale; equal
    /// strings keep their order.
    void Sort()
    {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(m_entries.begin(), m_entries.end(),
                         [&collator](const Entry& a, const Entry& b) { return collator.compare(a.text, b.text) < 0; });
    }

    // Kept for callers that bracket bulk changes, as every list of the program does;
    // nothing observes the list while it changes.
    void BeginUpdate() {}
    void EndUpdate() {}

private:
    struct Entry {
        QString text;
        T* object = nullptr;
        bool owned = false;
    };
    std::vector<Entry> m_entries;
};
