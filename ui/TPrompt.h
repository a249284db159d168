#pragma once

#include "TColor.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

/// Message boxes, the colour dialog and the file dialog of the program. Tests
/// queue the answers beforehand (setNextAnswer, setNextColor, setNextFileName);
/// a queued answer is taken instead of showing the box, every text shown or
/// answered is kept in Shown(), the starting colour of every colour dialog in
/// ColorsShown() and every file dialog asked for in FileRequests().
class TPrompt
{
public:
    enum class TAnswer { Ok, Yes, No };
    enum class TFileDialogKind { Open, Save, Folder };

    /// What a file dialog is asked to show.
    struct TFileRequest {
        TFileDialogKind kind = TFileDialogKind::Open;
        /// The file or the folder the dialog starts at.
        QString start;
        /// The visible text of the one file type offered, and the patterns it stands for.
        QString filterName;
        QStringList patterns;
        /// Added to a typed name without extension; no dot.
        QString defaultExtension;
        /// Only an existing file may be chosen.
        bool mustExist = false;
    };

    /// A plain message box with the text and an OK button.
    static void Message(QWidget* parent, const QString& text);
    /// A message box that tells of a failure: the critical icon and an OK button.
    static void Error(QWidget* parent, const QString& text);
    /// A question with Yes and No; true for Yes.
    static bool YesNo(QWidget* parent, const QString& text);
    /// The colour dialog, fully open with any colour allowed, starting at
    /// `initial`; true with the chosen colour in `result` on OK.
    static bool ChooseColor(QWidget* parent, TColor initial, TColor& result);
    /// The file dialog for `request`; true with the chosen file's full name in `fileName`.
    static bool ChooseFileName(QWidget* parent, const TFileRequest& request, QString& fileName);

    /// Called instead of showing a message box or question for which no
    /// answer is queued; tests make it fail the test with the text. Unset:
    /// the box is shown.
    static void setUnscriptedHandler(std::function<void(const QString& text)> handler);

    static void setNextAnswer(TAnswer answer);
    /// Queues the answer of the next colour dialog: a colour for OK, nullopt for Cancel.
    static void setNextColor(std::optional<TColor> color);
    /// Queues the answer of the next file dialog: a file name for OK, nullopt for Cancel.
    static void setNextFileName(std::optional<QString> fileName);
    static QStringList& Shown();
    static QList<TColor>& ColorsShown();
    static QList<TFileRequest>& FileRequests();
    static void Reset();

private:
    static bool TakeAnswer(TAnswer& answer);
    /// A message box with an OK button, critical for a failure, unless a test answered it.
    static void Notify(QWidget* parent, const QString& text, bool failure);
};
