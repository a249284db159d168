#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

/// The program's help pages (HTML files of the resource folder ":/help/"), in
/// the order of the contents, each with the words the index lists for it.
struct THelpPage {
    QString file;
    QString title;
    QStringList keywords;
};

namespace HelpTopics {

/// Every page, in the order of the contents.
const QList<THelpPage>& Pages();
/// The resource address of a topic: a page file, with or without an anchor.
QString ResourcePath(const QString& topic);
/// The topic that tells about the window or page showing `widget`: found by
/// the object names of the widget and its parents (the main window by its
/// current page); the contents page when none is known.
QString TopicFor(const QWidget* widget);
/// The topic for one window or page object name, empty when none is known.
QString TopicForName(const QString& objectName);
/// The object names of the windows and pages that have a topic of their own.
QStringList KnownNames();

} // namespace HelpTopics
