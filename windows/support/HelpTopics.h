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

/// A window of the program and the topic that tells about it. F1 finds the
/// window by its object name, or by its class where it has none.
struct THelpWindow {
    /// The class the window is made of, as the source names it.
    QString className;
    QString objectName;
    QString topic;
};

/// One line of the help index: a word, or a page whose text holds the word looked for.
struct THelpIndexEntry {
    QString text;
    QString topic;
};

namespace HelpTopics {

/// Every page, in the order of the contents.
const QList<THelpPage>& Pages();
/// Every window of the program that stands on its own: the main window, each
/// dialog, the print preview, the progress window and the help viewer.
const QList<THelpWindow>& Windows();
/// The resource address of a topic: a page file, with or without an anchor.
QString ResourcePath(const QString& topic);
/// The page's text without its markup; empty for a page that is not shipped.
QString PageText(const QString& file);
/// The topic that tells about the window or page showing `widget`: found by
/// the object names and classes of the widget and its parents (the main
/// window by its current page); the contents page when none is known. A
/// message box or file dialog has the topic of the window it was asked from.
QString TopicFor(const QWidget* widget);
/// The topic for one window or page, by object name or class name; empty when none is known.
QString TopicForName(const QString& name);
/// The object names of the windows and pages that have a topic of their own.
QStringList KnownNames();
/// The index lines for `text`: the index words of which a word begins with
/// it, and, from three letters on, the pages whose text holds it that no such
/// word already leads to; in alphabetical order. An empty text lists every word.
QList<THelpIndexEntry> FindInIndex(const QString& text);

} // namespace HelpTopics
