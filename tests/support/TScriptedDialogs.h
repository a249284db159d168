#pragma once

#include "TDialogSeam.h"

#include <QQueue>
#include <QString>
#include <QStringList>

#include <functional>

/// The dialog seam for tests: answers come from queues set beforehand, and
/// every question asked is recorded. An unscripted question gets Cancel / No.
class TScriptedDialogs : public TDialogSeam
{
public:
    /// Answers for the password prompt, in order; a null QString means Cancel.
    QQueue<QString> passwords;
    /// Answers for Yes/No questions, in order.
    QQueue<bool> yesNo;
    /// Edits the category in place; false means Cancel. Unset: Cancel.
    std::function<bool(TCategory&)> editCategory;
    /// Edits the transaction in place; false means Cancel. Unset: Cancel.
    std::function<bool(TTransaction&)> editTransaction;

    int passwordPrompts = 0;
    QStringList messages;
    QStringList questions;

    bool AskDatabasePassword(QString& password) override
    {
        ++passwordPrompts;
        if (passwords.isEmpty())
            return false;
        const QString answer = passwords.dequeue();
        if (answer.isNull())
            return false;
        password = answer;
        return true;
    }
    void ShowMessage(const QString& text) override { messages.append(text); }
    bool AskYesNo(const QString& text) override
    {
        questions.append(text);
        return !yesNo.isEmpty() && yesNo.dequeue();
    }
    bool EditCategory(TCategory& category, const TUniStringList<TCategory>&) override
    {
        return editCategory && editCategory(category);
    }
    bool EditTransaction(TTransaction& transaction) override
    {
        return editTransaction && editTransaction(transaction);
    }
};
