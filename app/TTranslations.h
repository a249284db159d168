#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

/// The translations the program shows its texts in: its own
/// (quillpurse_<language>.qm) and Qt's standard ones (qtbase_<language>.qm,
/// the buttons of message boxes and dialogs), for the user's locale. They
/// are installed on the application while this object lives; a text without
/// a translation stays in English.
class TTranslations
{
public:
    /// Loads the translations for `locale`: the program's own from the first
    /// of `programFolders` that has one, Qt's from `qtFolder`.
    explicit TTranslations(const QLocale& locale, const QStringList& programFolders = ProgramFolders(),
                           const QString& qtFolder = QtFolder());
    ~TTranslations();
    TTranslations(const TTranslations&) = delete;
    TTranslations& operator=(const TTranslations&) = delete;

    /// Whether a translation of the program's own texts was found.
    bool ProgramTranslated() const { return m_programLoaded; }
    /// Whether Qt's translation was found.
    bool QtTranslated() const { return m_qtLoaded; }

    /// Where the program's translations are looked for: the program's
    /// resources, then the installed folder beside the program's binary.
    static QStringList ProgramFolders();
    /// Where Qt keeps its translations.
    static QString QtFolder();

private:
    QTranslator m_program;
    QTranslator m_qt;
    bool m_programLoaded = false;
    bool m_qtLoaded = false;
};
