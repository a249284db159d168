#pragma once

#include "TPrompt.h"

#include <QWidget>

class QLineEdit;
class QToolButton;

/// A one-line file name edit with a button that browses for the file. The
/// dialog starts at the name in the edit and, when the user picks a file,
/// puts its full name there.
class TFileNameEdit : public QWidget
{
    Q_OBJECT

public:
    explicit TFileNameEdit(QWidget* parent = nullptr);

    QString FileName() const;
    void SetFileName(const QString& fileName);

    /// Whether the button opens an open or a save dialog.
    void SetDialogKind(TPrompt::TFileDialogKind kind) { m_request.kind = kind; }
    /// The one file type the dialog offers: its visible text and its patterns.
    void SetFilter(const QString& name, const QStringList& patterns);
    /// Added to a name typed without extension in the dialog; no dot.
    void SetDefaultExtension(const QString& extension) { m_request.defaultExtension = extension; }
    void SetMustExist(bool mustExist) { m_request.mustExist = mustExist; }
    /// Where the dialog starts while the edit is empty.
    void SetStartFolder(const QString& folder) { m_startFolder = folder; }

    QLineEdit* Edit() const { return m_edit; }
    QToolButton* Button() const { return m_button; }

public Q_SLOTS:
    /// Runs the dialog; a chosen file replaces the edit's text.
    void Browse();

Q_SIGNALS:
    /// After the dialog of Browse closed; `chosen` when the user picked a file.
    void DialogClosed(bool chosen);

private:
    QLineEdit* m_edit;
    QToolButton* m_button;
    TPrompt::TFileRequest m_request;
    QString m_startFolder;
};
