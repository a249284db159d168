#pragma once

#include <QCoreApplication>
#include <QString>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

/// The program's one way to tell the user that an action failed: an error
/// caught where the action started is shown over `parent` and the action
/// ends there; the window stays usable. Never throws.
void ReportError(QWidget* parent, const std::exception& error) noexcept;
void ReportError(QWidget* parent, const QString& text) noexcept;

/// What ReportError shows an error in: the program installs its error report
/// window at start-up. A refused amount (TAmountError) is the user's input,
/// and a problem of the budget file (a TDbError FileProblems::IsFileProblem
/// names: moved away, read-only, locked, a full disk) is the file's, not a
/// fault of the program: both always get the plain message box, the file
/// problem with what to do about it. Without one (or an empty one) the error is shown in a
/// critical message box through TPrompt. A handler that throws falls back to
/// that message box too.
using TErrorReportHandler = std::function<void(QWidget* parent, const QString& text)>;
void SetErrorReportHandler(TErrorReportHandler handler);

/// Runs `action` and reports what it throws: nothing thrown in a handler may
/// reach Qt's event loop. Gives whether the action ran to its end.
template <class F> bool RunReporting(QWidget* parent, F&& action) noexcept
{
    try {
        std::forward<F>(action)();
        return true;
    } catch (const std::exception& error) {
        ReportError(parent, error);
    } catch (...) {
        ReportError(parent, QCoreApplication::translate("ReportError", "An unexpected error occurred."));
    }
    return false;
}

/// A slot that runs `action` with RunReporting: connect(button, &QPushButton::clicked,
/// this, Guarded(this, [this] { ... })). The action takes the signal's arguments or none.
template <class F> auto Guarded(QWidget* parent, F action)
{
    return [parent, action = std::move(action)](auto&&... args) {
        RunReporting(parent, [&] {
            if constexpr (std::is_invocable_v<F&, decltype(args)...>)
                action(std::forward<decltype(args)>(args)...);
            else
                action();
        });
    };
}
