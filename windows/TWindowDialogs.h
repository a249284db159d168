#pragma once

#include "TDialogSeam.h"

#include <QPointer>
#include <QWidget>
#include <functional>

/// The data module's dialog seam wired to the program's real windows, each
/// opened modally over the given parent (the main window).
class TWindowDialogs : public TDialogSeam
{
public:
    explicit TWindowDialogs(QWidget* parent = nullptr);

    /// Called after the transaction editor's "Add new..." added a category,
    /// so that the main window's category lists learn it too.
    void SetCategoriesChangedHandler(std::function<void()> handler) { m_categoriesChanged = std::move(handler); }

    bool AskDatabasePassword(QString& password) override;
    void ShowMessage(const QString& text) override;
    void ShowError(const QString& text) override;
    bool AskYesNo(const QString& text) override;
    bool EditCategory(TCategory& category, const TUniStringList<TCategory>& allCategories) override;
    bool EditTransaction(TTransaction& transaction) override;
    TBudgetFile* ShowFileManager(Tdm& module, const TBudgetFile* select) override;
    TWelcomeChoice ShowWelcomeDialog(Tdm& module, TBudgetFile& file, QString& backupFileName,
                                     TWelcomeMode mode) override;

private:
    QPointer<QWidget> m_parent;
    std::function<void()> m_categoriesChanged;
};
