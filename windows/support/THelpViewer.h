#pragma once

#include <QDialog>
#include <QObject>

class QLineEdit;
class QListWidget;
class QTextBrowser;

/// The program's documentation: the pages shipped with it, a contents list,
/// an index of words and the page itself. It opens beside the window it was
/// asked from and leaves that window usable.
class THelpViewer : public QDialog
{
    Q_OBJECT

public:
    explicit THelpViewer(QWidget* parent = nullptr);

    /// Shows `topic` (a page file, with or without an anchor).
    void ShowTopic(const QString& topic);
    /// The page file shown, without anchor.
    QString CurrentPage() const;

    /// Shows help about what `widget` (or the window in front) shows, in the
    /// viewer of that window, opening one when it has none.
    static THelpViewer* ShowContextHelp(QWidget* widget);

private:
    void FillIndex(const QString& filter);

    QListWidget* m_contents;
    QLineEdit* m_indexFilter;
    QListWidget* m_index;
    QTextBrowser* m_page;
};

/// Opens context help with F1 in every window of the program: in modal
/// dialogs, where the main window's own shortcut does not reach, and in the
/// windows of the start-up, before the main window exists.
class THelpKey : public QObject
{
    Q_OBJECT

public:
    /// Watches the application's key presses while it lives.
    explicit THelpKey(QObject* parent);
    ~THelpKey() override;

    /// Makes the application watch for F1 from now until it ends; once only,
    /// however often it is called.
    static void Install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
