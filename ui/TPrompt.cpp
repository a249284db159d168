#include "TPrompt.h"

#include "ColorConvert.h"

#include <QApplication>
#include <QColorDialog>
#include <QMessageBox>

namespace {

// The test hook: answers queued by a test and the texts shown so far.
struct TScript {
    QQueue<TPrompt::TAnswer> answers;
    QStringList shown;
    QQueue<std::optional<TColor>> colors;
    QList<TColor> colorsShown;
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

bool TPrompt::ChooseColor(QWidget* parent, TColor initial, TColor& result)
{
    Script().colorsShown.append(initial);
    if (!Script().colors.isEmpty()) {
        const std::optional<TColor> color = Script().colors.dequeue();
        if (color)
            result = *color;
        return color.has_value();
    }
    const QPalette palette = parent != nullptr ? parent->palette() : QPalette();
    QColorDialog dialog(ColorConvert::ToQColor(initial, palette), parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    result = ColorConvert::FromQColor(dialog.selectedColor());
    return true;
}

void TPrompt::setNextAnswer(TAnswer answer)
{
    Script().answers.enqueue(answer);
}

void TPrompt::setNextColor(std::optional<TColor> color)
{
    Script().colors.enqueue(color);
}

QStringList& TPrompt::Shown()
{
    return Script().shown;
}

QList<TColor>& TPrompt::ColorsShown()
{
    return Script().colorsShown;
}

void TPrompt::Reset()
{
    Script() = TScript();
}
