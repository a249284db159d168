#pragma once

#include "TDialogs.h"
#include "TProgress.h"

#include <QString>
#include <memory>

/// The window that shows how far a long operation on a budget file is (a
/// backup, compaction, saving under a new name, a password change, a
/// restore) and lets the user stop it where that is safe.
class TProgressDialog
{
public:
    virtual ~TProgressDialog() = default;
    /// The progress of the operation `title`; the window shows only when the
    /// operation takes long, and goes when the returned object does.
    virtual std::unique_ptr<TProgress> StartProgress(const QString& title) = 0;
};

/// The progress of the operation `title` through the dialog registered with
/// `dialogs`; nullptr (no progress shown) when none is.
inline std::unique_ptr<TProgress> StartProgress(const TDialogs& dialogs, const QString& title)
{
    auto* dialog = dialogs.Find<TProgressDialog>();
    return dialog ? dialog->StartProgress(title) : nullptr;
}
