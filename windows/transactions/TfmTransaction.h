#pragma once

#include "DomainRecords.h"
#include "EditorForm.h"

#include <QDialog>
#include <functional>
#include <optional>

class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;
class TCalcEdit;
class TCategoryCombo;
class TDateEdit;

/// The transaction editor: kind, date, category, notes and amount of one
/// transaction. Each category list remembers the entry it showed when the
/// user last switched away from it.
class TfmTransaction : public QDialog
{
    Q_OBJECT

public:
    explicit TfmTransaction(QWidget* parent = nullptr);

    /// Called after "Add new..." added a category, so that the main window's
    /// category lists learn it too.
    void SetCategoriesChangedHandler(std::function<void()> handler) { m_categoriesChanged = std::move(handler); }

    /// Shows the editor for `transaction`. On Save writes the kind, date,
    /// category, notes and amount into it and gives true; on Cancel leaves it
    /// unchanged and gives false.
    bool Execute(TTransaction& transaction);

    /// 2 when Income is checked, else 3 when Refund is, else 1.
    int SelectedKind() const;

private:
    void CreateForm(QVBoxLayout& layout);
    void CreateButtons(QVBoxLayout& layout);
    /// A kind button was checked; `list` is its category list number.
    void KindClick(int list);
    /// Closes the editor with OK when the amount is one to store; otherwise
    /// it stays open with every input as typed.
    void SaveClick();

    QRadioButton* m_rbOutFlow;
    QRadioButton* m_rbInFlow;
    QRadioButton* m_rbRefund;
    TDateEdit* m_edDate;
    TCategoryCombo* m_cbCategory;
    QPlainTextEdit* m_edNotes;
    TCalcEdit* m_edAmount;
    TEditorCategories m_categories;
    std::optional<double> m_amount; // taken by Save
    std::function<void()> m_categoriesChanged;
};
