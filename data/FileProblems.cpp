/*
 * Turns an engine result code into the user's view of it: FileFailureOf sorts the code into a kind
 * of file failure, IsFileProblem asks only whether that kind is not None, and FileProblemAdvice
 * gives a translated hint for each kind. Both functions rest on that one sorting.
 */
#include "FileProblems.h"

#include "EngineErrors.h"

#include <QCoreApplication>

bool FileProblems::IsFileProblem(int code)
{
    return FileFailureOf(code) != TFileFailure::None;
}

QString FileProblems::FileProblemAdvice(int code)
{
    switch (FileFailureOf(code)) {
    case TFileFailure::ReadOnly:
        return QCoreApplication::translate(
            "FileProblems", "Check that the file is still where it was opened from and that you may "
                            "write to it, then open it again with \"Open Manager...\" in the File menu.");
    case TFileFailure::DiskFull:
        return QCoreApplication::translate("FileProblems", "Free some space on the disk, then make the change again.");
    case TFileFailure::InUse:
        return QCoreApplication::translate("FileProblems",
                                           "Close the other program that uses the file, then make the change again.");
    case TFileFailure::Unreachable:
        return QCoreApplication::translate(
            "FileProblems", "Check that the disk or folder that holds the file is still there and "
                            "readable, then open the file again with \"Open Manager...\" in the File menu.");
    // None is no file problem, so it leaves the switch and gets the empty text that any other code
    // gets.
    case TFileFailure::None:
        break;
    }
    return {};
}
