/*
 * Installs the program's own translation and Qt's qtbase one on the application for a locale. The
 * destructor removes only those whose install succeeded, so the two flags decide both what the
 * accessors report and what is undone.
 */
#include "TTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

TTranslations::TTranslations(const QLocale& locale, const QStringList& programFolders, const QString& qtFolder)
{
    // QTranslator tries the locale's whole name first, then its language alone.
    for (const QString& folder : programFolders) {
        if (m_program.load(locale, QStringLiteral("quillpurse"), QStringLiteral("_"), folder)) {
            m_programLoaded = QCoreApplication::installTranslator(&m_program);
            // The first folder holding a translation wins, and later folders are not tried even
            // for texts it lacks.
            break;
        }
    }
    if (m_qt.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder))
        m_qtLoaded = QCoreApplication::installTranslator(&m_qt);
}

TTranslations::~TTranslations()
{
    if (m_programLoaded)
        QCoreApplication::removeTranslator(&m_program);
    if (m_qtLoaded)
        QCoreApplication::removeTranslator(&m_qt);
}

QStringList TTranslations::ProgramFolders()
{
    // Installed as <prefix>/bin/quillpurse and <prefix>/share/quillpurse/translations.
    return {QStringLiteral(":/translations"),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/quillpurse/translations"))};
}

QString TTranslations::QtFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}
