#include "TPrompt.h"

#include <QApplication>
#include <QMessageBox>

namespace {

// The test hook: answers queued by a test and the texts shown so far.
struct TScript {
    QQueue<TPrompt::TAnswer> answers;
    QStringList shown;
};

TScript& Script()
{
    static TScript script;
    return script;
}

}  // namespace

bool TPrompt::TakeAnswer(TAnswer& answer)
{
    if (Script().answers.isEmpty())
        return false;
    answer = Script().answers.dequeue();
    return true;
}

void TPrompt::Message(QWidget* parent, const QString& text)
{
    Script().shown.append(text);
    TAnswer answer;
    if (TakeAnswer(answer))
        return;
    QMessageBox::information(parent, QApplication::applicationDisplayName(), text);
}

bool TPrompt::YesNo(QWidget* parent, const QString& text)
{
    Script().shown.append(text);
    TAnswer answer;
    if (TakeAnswer(answer))
        return answer == TAnswer::Yes;
    return QMessageBox::question(parent, QApplication::applicationDisplayName(), text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void TPrompt::setNextAnswer(TAnswer answer)
{
    Script().answers.enqueue(answer);
}

QStringList& TPrompt::Shown()
{
    return Script().shown;
}

void TPrompt::Reset()
{
    Script() = TScript();
}
