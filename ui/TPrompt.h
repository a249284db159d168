#pragma once

#include <QQueue>
#include <QString>
#include <QStringList>

class QWidget;

/// Message boxes of the program. Tests queue the answers beforehand
/// (setNextAnswer); a queued answer is taken instead of showing the box, and
/// every text shown or answered is kept in Shown().
class TPrompt
{
public:
    enum class TAnswer { Ok, Yes, No };

    /// A plain message box with the text and an Ok button.
    static void Message(QWidget* parent, const QString& text);
    /// A question with Yes and No; true for Yes.
    static bool YesNo(QWidget* parent, const QString& text);

    static void setNextAnswer(TAnswer answer);
    static QStringList& Shown();
    static void Reset();

private:
    static bool TakeAnswer(TAnswer& answer);
};
