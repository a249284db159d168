#pragma once

#include "TBudgetFileDialogs.h"
#include "TCategoryEditorDialog.h"
#include "TDamagedFileDialog.h"
#include "TDialogs.h"
#include "TProgressDialog.h"
#include "TTransactionEditorDialog.h"
#include "Tdm.h"

#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>
#include <QTest>
#include <functional>
#include <memory>

/// Every dialog of the data module, for tests: answers come from queues set
/// beforehand, and every question asked is recorded. A message, question or
/// password prompt that the test did not script fails the test with its text
/// (and gets Cancel / No), so that no unexpected box can pass unnoticed.
class TScriptedDialogs : public TMessageDialogs,
                         public TPasswordDialog,
                         public TCategoryEditorDialog,
                         public TTransactionEditorDialog,
                         public TFileManagerDialog,
                         public TWelcomeDialog,
                         public TProgressDialog,
                         public TDamagedFileDialog
{
public:
    ~TScriptedDialogs() override
    {
        for (const QString& part : expectedMessages)
            Fail(QStringLiteral("Expected message not shown: ") + part);
    }

    /// Makes these the dialogs `module` asks.
    void RegisterWith(Tdm& module)
    {
        m_module = &module;
        TDialogs& dialogs = module.Dialogs();
        dialogs.Register<TMessageDialogs>(this);
        dialogs.Register<TPasswordDialog>(this);
        dialogs.Register<TCategoryEditorDialog>(this);
        dialogs.Register<TTransactionEditorDialog>(this);
        dialogs.Register<TFileManagerDialog>(this);
        dialogs.Register<TWelcomeDialog>(this);
        dialogs.Register<TProgressDialog>(this);
        dialogs.Register<TDamagedFileDialog>(this);
    }

    /// Expects a message containing `part`, after those expected before.
    void expectMessage(const QString& part) { expectedMessages.enqueue(part); }
    /// Parts of the messages the test expects, in order.
    QQueue<QString> expectedMessages;

    /// Answers for the password prompt, in order; a null QString means Cancel.
    QQueue<QString> passwords;
    /// Answers for Yes/No questions, in order.
    QQueue<bool> yesNo;
    /// Edits the category in place; false means Cancel. Unset: Cancel.
    std::function<bool(TCategory&)> editCategory;
    /// Edits the transaction in place; false means Cancel. Unset: Cancel.
    std::function<bool(TTransaction&)> editTransaction;
    /// Stands for the file manager: gives the entry to open, or nullptr. Unset: closed.
    std::function<TBudgetFile*(Tdm&, const TBudgetFile*)> showFileManager;
    /// Stands for the welcome dialog: fills the file (and the backup name) and
    /// gives the choice. Unset: cancelled.
    std::function<TWelcomeChoice(TBudgetFile&, QString&, TWelcomeMode)> showWelcome;

    /// Answers the offer of a backup copy for a damaged file: true restores.
    /// Unset: an offer fails the test.
    std::function<bool(const TDamagedFileOffer&)> restoreDamagedFile;
    /// Every offer made for a damaged file.
    QList<TDamagedFileOffer> damagedFileOffers;

    /// Every step of every progress, as "<title>: <text>", with " [no stop]"
    /// after a step the user may not stop.
    QStringList progressSteps;
    /// The user stops the operation at the first advance of the first step
    /// whose text contains this; empty: never. Stopping a step that may not
    /// be stopped fails the test.
    QString stopAt;
    /// How often the operations told of their advance.
    int progressAdvances = 0;

    int passwordPrompts = 0;
    /// What each password prompt was asked with, in order.
    QList<TPasswordRequest> passwordRequests;
    /// Every message shown, failures included, in order.
    QStringList messages;
    /// The messages shown as failures (ShowError).
    QStringList errors;
    QStringList questions;
    /// The file name of the entry each file manager was asked to select (empty: none).
    QStringList fileManagerSelections;
    QList<TWelcomeMode> welcomeModes;

    bool AskDatabasePassword(const TPasswordRequest& request, QString& password) override
    {
        ++passwordPrompts;
        passwordRequests.append(request);
        if (passwords.isEmpty()) {
            Fail(QStringLiteral("Unexpected password prompt"));
            return false;
        }
        const QString answer = passwords.dequeue();
        if (answer.isNull())
            return false;
        password = answer;
        return true;
    }
    void ShowMessage(const QString& text) override
    {
        messages.append(text);
        if (expectedMessages.isEmpty() || !text.contains(expectedMessages.head()))
            Fail(QStringLiteral("Unexpected message: ") + text);
        else
            expectedMessages.dequeue();
    }
    void ShowError(const QString& text) override
    {
        errors.append(text);
        ShowMessage(text);
    }
    bool AskYesNo(const QString& text) override
    {
        questions.append(text);
        if (yesNo.isEmpty()) {
            Fail(QStringLiteral("Unexpected question: ") + text);
            return false;
        }
        return yesNo.dequeue();
    }
    bool EditCategory(TCategory& category, const TUniStringList<TCategory>&) override
    {
        return editCategory && editCategory(category);
    }
    bool EditTransaction(TTransaction& transaction) override { return editTransaction && editTransaction(transaction); }
    TBudgetFile* ShowFileManager(const TBudgetFile* select) override
    {
        fileManagerSelections.append(select ? select->FileName : QString());
        return showFileManager && m_module ? showFileManager(*m_module, select) : nullptr;
    }
    TWelcomeChoice ShowWelcomeDialog(TBudgetFile& file, QString& backupFileName, TWelcomeMode mode) override
    {
        welcomeModes.append(mode);
        return showWelcome ? showWelcome(file, backupFileName, mode) : TWelcomeChoice::None;
    }

    bool OfferBackupCopy(const TDamagedFileOffer& offer) override
    {
        damagedFileOffers.append(offer);
        if (!restoreDamagedFile) {
            Fail(QStringLiteral("Unexpected offer of a backup copy: ") + offer.Problem);
            return false;
        }
        return restoreDamagedFile(offer);
    }

    std::unique_ptr<TProgress> StartProgress(const QString& title) override
    {
        return std::make_unique<TScriptedProgress>(*this, title);
    }

private:
    class TScriptedProgress final : public TProgress
    {
    public:
        TScriptedProgress(TScriptedDialogs& owner, const QString& title) : m_owner(owner), m_title(title) {}
        void Step(const QString& text, bool cancellable) override
        {
            m_text = text;
            m_cancellable = cancellable;
            m_owner.progressSteps.append(m_title + QStringLiteral(": ") + text +
                                         (cancellable ? QString() : QStringLiteral(" [no stop]")));
        }
        bool Advance(qint64, qint64) override
        {
            ++m_owner.progressAdvances;
            if (m_owner.stopAt.isEmpty() || !m_text.contains(m_owner.stopAt))
                return true;
            if (!m_cancellable)
                Fail(QStringLiteral("A step that may not be stopped was stopped: ") + m_text);
            m_owner.stopAt.clear();
            return false;
        }

    private:
        TScriptedDialogs& m_owner;
        QString m_title;
        QString m_text;
        bool m_cancellable = false;
    };

    static void Fail(const QString& text) { QTest::qFail(qPrintable(text), __FILE__, __LINE__); }

    Tdm* m_module = nullptr;
};
