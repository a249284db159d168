#pragma once

#include "DomainRecords.h"
#include "TUniStringList.h"

#include <QString>

/// What the data module asks of the user. The data layer shows nothing
/// itself: the program wires this to its real windows at start-up, and tests
/// replace it with a script.
class TDialogSeam
{
public:
    virtual ~TDialogSeam() = default;

    /// The password prompt ("Database is protected"); true with the entered
    /// text on Ok, false on Cancel, leaving `password` unchanged.
    virtual bool AskDatabasePassword(QString& password) = 0;
    /// A plain message box with the text and an Ok button.
    virtual void ShowMessage(const QString& text) = 0;
    /// A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const QString& text) = 0;
    /// The category editor on `category`; true when the user confirmed.
    virtual bool EditCategory(TCategory& category, const TUniStringList<TCategory>& allCategories) = 0;
    /// The transaction editor on `transaction`; true when the user confirmed.
    virtual bool EditTransaction(TTransaction& transaction) = 0;
};
