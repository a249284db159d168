#pragma once

// The data module's dialogs for the helper programs that the tests run as a
// second process: every message is printed on standard output as
// "message: <text>" (a question as "question: <text>", answered Yes), the
// password prompt gives the one password the helper was handed, and a new
// category takes the name queued for it, and the file manager opens the
// entry of the alias it is given.

#include "TBudgetFileDialogs.h"
#include "TCategoryEditorDialog.h"
#include "TDialogs.h"
#include "Tdm.h"

#include <QString>
#include <cstdio>

class TPrintingDialogs final : public TMessageDialogs,
                               public TPasswordDialog,
                               public TCategoryEditorDialog,
                               public TFileManagerDialog
{
public:
    QString password;
    /// The name the next new category gets; empty: the editor is cancelled.
    QString nextCategoryName;
    /// The alias of the entry the file manager opens; empty: it is closed.
    QString fileManagerAlias;

    void RegisterWith(Tdm& module)
    {
        m_module = &module;
        module.Dialogs().Register<TMessageDialogs>(this);
        module.Dialogs().Register<TPasswordDialog>(this);
        module.Dialogs().Register<TCategoryEditorDialog>(this);
        module.Dialogs().Register<TFileManagerDialog>(this);
    }

    void ShowMessage(const QString& text) override { Print(QStringLiteral("message: ") + text); }
    void ShowError(const QString& text) override { Print(QStringLiteral("message: ") + text); }
    bool AskYesNo(const QString& text) override
    {
        Print(QStringLiteral("question: ") + text);
        return true;
    }
    bool AskDatabasePassword(const TPasswordRequest&, QString& answer) override
    {
        answer = password;
        return !password.isEmpty();
    }
    bool EditCategory(TCategory& category, const TUniStringList<TCategory>&) override
    {
        category.name = nextCategoryName;
        nextCategoryName.clear();
        return !category.name.isEmpty();
    }

    TBudgetFile* ShowFileManager(const TBudgetFile*) override
    {
        Print(QStringLiteral("file manager: ") + fileManagerAlias);
        return m_module && !fileManagerAlias.isEmpty() ? m_module->FileRegistry().FindFileByAlias(fileManagerAlias)
                                                       : nullptr;
    }

    /// Prints `line` at once, so that a process killed right after still has it on record.
    static void Print(const QString& line)
    {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }

private:
    Tdm* m_module = nullptr;
};
