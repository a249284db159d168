#include "ReportError.h"

#include "FileProblems.h"
#include "TAmountError.h"
#include "TDbError.h"
#include "TPrompt.h"

namespace {

TErrorReportHandler& Handler()
{
    static TErrorReportHandler handler;
    return handler;
}

} // namespace

void SetErrorReportHandler(TErrorReportHandler handler)
{
    Handler() = std::move(handler);
}

void ReportError(QWidget* parent, const QString& text) noexcept
{
    // Showing the error is the last thing that can go wrong: a failure here
    // has nowhere left to go but the plain message box.
    try {
        if (const TErrorReportHandler& handler = Handler()) {
            handler(parent, text);
            return;
        }
    } catch (...) {
    }
    try {
        TPrompt::Error(parent, text);
    } catch (...) {
    }
}

void ReportError(QWidget* parent, const std::exception& error) noexcept
{
    try {
        const QString text = QString::fromUtf8(error.what());
        // An amount refused before anything was stored is the user's input,
        // not a fault of the program: it is told in the plain message box.
        if (dynamic_cast<const TAmountError*>(&error)) {
            TPrompt::Error(parent, text);
            return;
        }
        // So is a problem of the budget file (moved away, read-only, locked,
        // a full disk): the user can mend it, and the message says how.
        if (const auto* dbError = dynamic_cast<const TDbError*>(&error);
            dbError && FileProblems::IsFileProblem(dbError->Code())) {
            TPrompt::Error(parent, dbError->Message() + QStringLiteral("\n\n") +
                                       FileProblems::FileProblemAdvice(dbError->Code()));
            return;
        }
        ReportError(parent, text);
    } catch (...) {
    }
}
