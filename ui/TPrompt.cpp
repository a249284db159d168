#include "TPrompt.h"

#include "ColorConvert.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

// The title of every message box.
const QString ProgramName = QStringLiteral("Quillpurse");

// The test hook: answers queued by a test and the texts shown so far.
struct TScript {
    QQueue<TPrompt::TAnswer> answers;
    QStringList shown;
    QQueue<std::optional<TColor>> colors;
    QList<TColor> colorsShown;
    QQueue<std::optional<QString>> fileNames;
    QList<TPrompt::TFileRequest> fileRequests;
    std::function<void(const QString&)> unscripted;
};

TScript& Script()
{
    static TScript script;
    return script;
}

} // namespace

bool TPrompt::TakeAnswer(TAnswer& answer)
{
    if (Script().answers.isEmpty())
        return false;
    answer = Script().answers.dequeue();
    return true;
}

void TPrompt::Notify(QWidget* parent, const QString& text, bool failure)
{
    Script().shown.append(text);
    TAnswer answer;
    if (TakeAnswer(answer))
        return;
    if (Script().unscripted)
        return Script().unscripted(text);
    // The text can be selected and copied: a file name, an address, an
    // engine's message the user may want to pass on.
    QMessageBox box(failure ? QMessageBox::Critical : QMessageBox::Information, ProgramName, text, QMessageBox::Ok,
                    parent);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void TPrompt::Message(QWidget* parent, const QString& text)
{
    Notify(parent, text, false);
}

void TPrompt::Error(QWidget* parent, const QString& text)
{
    Notify(parent, text, true);
}

bool TPrompt::YesNo(QWidget* parent, const QString& text)
{
    Script().shown.append(text);
    TAnswer answer;
    if (TakeAnswer(answer))
        return answer == TAnswer::Yes;
    if (Script().unscripted) {
        Script().unscripted(text);
        return false;
    }
    return QMessageBox::question(parent, ProgramName, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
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

bool TPrompt::ChooseFileName(QWidget* parent, const TFileRequest& request, QString& fileName)
{
    Script().fileRequests.append(request);
    if (!Script().fileNames.isEmpty()) {
        const std::optional<QString> next = Script().fileNames.dequeue();
        if (next)
            fileName = *next;
        return next.has_value();
    }

    // Qt's own dialog on every desktop: it shows the file type's text as given
    // and adds the default extension, which not every native dialog does.
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite |
                      QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(request.kind == TFileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (request.kind == TFileDialogKind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    // The patterns go in a second pair of brackets, blank-separated as Qt
    // reads them; the details hidden, the visible text is filterName alone.
    if (!request.patterns.isEmpty())
        dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.patterns.join(QLatin1Char(' ')) +
                             QLatin1Char(')'));
    dialog.setDefaultSuffix(request.defaultExtension);
    const QFileInfo start(request.start);
    if (start.isDir()) {
        dialog.setDirectory(start.absoluteFilePath());
    } else if (!request.start.isEmpty()) {
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().constFirst();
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

void TPrompt::setNextFileName(std::optional<QString> fileName)
{
    Script().fileNames.enqueue(std::move(fileName));
}

QList<TPrompt::TFileRequest>& TPrompt::FileRequests()
{
    return Script().fileRequests;
}

QStringList& TPrompt::Shown()
{
    return Script().shown;
}

QList<TColor>& TPrompt::ColorsShown()
{
    return Script().colorsShown;
}

void TPrompt::setUnscriptedHandler(std::function<void(const QString& text)> handler)
{
    Script().unscripted = std::move(handler);
}

void TPrompt::Reset()
{
    // The handler for unscripted boxes outlives a reset between test functions.
    auto unscripted = std::move(Script().unscripted);
    Script() = TScript();
    Script().unscripted = std::move(unscripted);
}
