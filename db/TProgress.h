#pragma once

#include <QString>
#include <QtGlobal>

/// What a long operation on a whole database file tells about its advance,
/// and how the user stops it. The operation runs in steps; it lets the user
/// stop one only where stopping leaves nothing half made.
class TProgress
{
public:
    virtual ~TProgress() = default;
    /// A new step begins: `text` says what is being done; `cancellable`
    /// whether the user may stop it.
    virtual void Step(const QString& text, bool cancellable) = 0;
    /// The step has done `done` of `total` (any unit; `total` 0: unknown).
    /// False when the user asked to stop; the operation then undoes its step.
    virtual bool Advance(qint64 done, qint64 total) = 0;
};
