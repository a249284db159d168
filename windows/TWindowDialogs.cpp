#include "TWindowDialogs.h"

#include "TPrompt.h"
#include "TfmBudgetFileManager.h"
#include "TfmCategory.h"
#include "TfmDBPassword.h"
#include "TfmTransaction.h"
#include "TfmWelcome.h"

#include <QApplication>

TWindowDialogs::TWindowDialogs(QWidget* parent) : m_parent(parent)
{
}

bool TWindowDialogs::AskDatabasePassword(QString& password)
{
    return TfmDBPassword::Execute(m_parent, password);
}

void TWindowDialogs::ShowMessage(const QString& text)
{
    TPrompt::Message(m_parent, text);
}

void TWindowDialogs::ShowError(const QString& text)
{
    TPrompt::Error(m_parent, text);
}

bool TWindowDialogs::AskYesNo(const QString& text)
{
    return TPrompt::YesNo(m_parent, text);
}

bool TWindowDialogs::EditCategory(TCategory& category, const TUniStringList<TCategory>& allCategories)
{
    TfmCategory editor(m_parent);
    return editor.Execute(category, allCategories);
}

bool TWindowDialogs::EditTransaction(TTransaction& transaction)
{
    TfmTransaction editor(m_parent);
    editor.SetCategoriesChangedHandler(m_categoriesChanged);
    return editor.Execute(transaction);
}

TBudgetFile* TWindowDialogs::ShowFileManager(Tdm& module, const TBudgetFile* select)
{
    return TfmBudgetFileManager::ShowFileManager(module, select, m_parent);
}

TWelcomeChoice TWindowDialogs::ShowWelcomeDialog(Tdm& module, TBudgetFile& file, QString& backupFileName,
                                                 TWelcomeMode mode)
{
    // Over the active window, so that it stacks above the file manager that opened it.
    QWidget* parent = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_parent.data();
    return TfmWelcome::ShowWelcomeDialog(module, file, backupFileName, mode, parent);
}
