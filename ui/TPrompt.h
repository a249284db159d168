#pragma once

#include "TColor.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

/// Message boxes and the colour dialog of the program. Tests queue the answers
/// beforehand (setNextAnswer, setNextColor); a queued answer is taken instead
/// of showing the box, every text shown or answered is kept in Shown(), and
/// the starting colour of every colour dialog in ColorsShown().
class TPrompt
{
public:
    enum class TAnswer { Ok, Yes, No };

    /// A plain message box with the text and an Ok button.
    static void Message(QWidget* parent, const QString& text);
    /// A question with Yes and No; true for Yes.
    static bool YesNo(QWidget* parent, const QString& text);
    /// The colour dialog, fully open with any colour allowed, starting at
    /// `initial`; true with the chosen colour in `result` on OK.
    static bool ChooseColor(QWidget* parent, TColor initial, TColor& result);

    static void setNextAnswer(TAnswer answer);
    /// Queues the answer of the next colour dialog: a colour for OK, nullopt for Cancel.
    static void setNextColor(std::optional<TColor> color);
    static QStringList& Shown();
    static QList<TColor>& ColorsShown();
    static void Reset();

private:
    static bool TakeAnswer(TAnswer& answer);
};
