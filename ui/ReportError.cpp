#include "ReportError.h"

#include "TPrompt.h"

void ReportError(QWidget* parent, const QString& text) noexcept
{
    // Showing the error is the last thing that can go wrong: a failure here
    // has nowhere left to go.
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
