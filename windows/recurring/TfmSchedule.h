#pragma once

#include "DomainRecords.h"
#include "EditorForm.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TCalcEdit;
class TCategoryCombo;
class TDateEdit;

/// The schedule editor: direction, start and end date, kind, category,
/// notes, amount and "Hold until confirmed" of one schedule. "&Save" stores
/// it; "Save & Process" also turns it into transactions at once, and is
/// offered only while the start date has come and lies within the end date.
class TfmSchedule : public QDialog
{
    Q_OBJECT

public:
    /// How the editor was closed.
    enum class TResult { Cancel, Save, SaveAndProcess };

    explicit TfmSchedule(QWidget* parent = nullptr);

    /// Called after "Add new..." added a category, so that the main window's
    /// category lists learn it too.
    void SetCategoriesChangedHandler(std::function<void()> handler) { m_categoriesChanged = std::move(handler); }

    /// The schedule repeats a transaction of `date`: its start date follows
    /// the kind picked, the occurrence after that transaction (today for
    /// "Random"), until the user sets a start date of their own. Called before
    /// Execute.
    void SetRepeatedDate(const QDate& date) { m_repeatedDate = date; }

    /// Shows the editor for `schedule`. On Save or Save & Process writes the
    /// inputs into it; on Cancel leaves it unchanged.
    TResult Execute(TSchedule& schedule);

    /// 2 when Income is checked, otherwise 1.
    int SelectedKind() const;
    /// Checks Income for 2, otherwise Expense, and shows that kind's categories.
    void SelectKind(int typeId);

private:
    void CreateForm(QVBoxLayout& layout);
    QDialogButtonBox* CreateButtons();
    /// A direction button was checked; `list` is its category list number.
    void rbOutFlowClick(int list);
    /// Offers Save & Process, as the default button, only for a start date
    /// that has come and is not after the end date.
    void edDateChange();
    bool ProcessAllowed() const;
    /// The start date of a schedule that repeats a transaction, for the kind picked.
    void cbScheduleTypeChange();
    /// Refuses an end date before the start date, unless both are the ones an
    /// ended schedule opened with; says so and gives false.
    bool DatesAccepted();
    /// Closes the editor with `result` when the amount is one to store;
    /// otherwise it stays open with every input as typed.
    void CloseWith(TResult result);

    QRadioButton* rbOutFlow;
    QRadioButton* rbInFlow;
    TDateEdit* edDate;
    TDateEdit* edDateEnd;
    QComboBox* cbScheduleType;
    TCategoryCombo* cbCategory;
    QPlainTextEdit* edNotes;
    TCalcEdit* edAmount;
    QCheckBox* ckScheduleHold;
    TEditorCategories m_categories;
    QPushButton* btProcess = nullptr;
    QPushButton* btSave = nullptr;
    QPushButton* btCancel = nullptr;
    TResult m_result = TResult::Cancel;
    std::optional<double> m_amount; // taken by Save and Save & Process
    std::function<void()> m_categoriesChanged;
    QDate m_repeatedDate;
    bool m_startFollowsKind = false;
    bool m_settingStart = false;
    QDate m_openedStart;
    QDate m_openedEnd;
};
