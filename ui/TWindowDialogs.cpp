/*
 * Opens the program's dialogs over one parent widget. Messages and questions go through TPrompt,
 * so answers queued there are taken, while each category or transaction editor is built per call
 * and gone when the call returns.
 */
#include "TWindowDialogs.h"

#include "TPrompt.h"
#include "TfmCategory.h"
#include "TfmDBPassword.h"
#include "TfmTransaction.h"

TWindowDialogs::TWindowDialogs(QWidget* parent)
    : m_parent(parent)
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
    // Each editor gets the handler held here, so categories added in it reach the same callback.
    editor.SetCategoriesChangedHandler(m_categoriesChanged);
    return editor.Execute(transaction);
}
