// The message boxes and questions of the data module.

#include "TPrompt.h"
#include "TWindowDialogs.h"

namespace {

class TMessageWindows final : public TWindowDialog<TMessageDialogs>
{
public:
    using TWindowDialog::TWindowDialog;
    // Each message and question opens over the owner's parent. That is null at start-up, or once
    // the parent widget is destroyed, since the owner holds it in a QPointer.
    void ShowMessage(const QString& text) override { TPrompt::Message(Owner().Parent(), text); }
    void ShowError(const QString& text) override { TPrompt::Error(Owner().Parent(), text); }
    bool AskYesNo(const QString& text) override { return TPrompt::YesNo(Owner().Parent(), text); }
};

// Runs during static initialisation, so that every TWindowDialogs created later builds and
// registers this window.
const bool registered = TWindowDialogs::Add<TMessageWindows>();

} // namespace
