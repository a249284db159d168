#include "ReportError.h"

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
        ReportError(parent, QString::fromUtf8(error.what()));
    } catch (...) {
    }
}
