#pragma once

#include <QList>
#include <QString>
#include <array>
#include <functional>

class QColor;
class QGridLayout;
class QPlainTextEdit;
class QRadioButton;
class QVBoxLayout;
class QWidget;
class TCalcEdit;
class TCategoryCombo;
class TDateEdit;

/// Builds the form the transaction and the schedule editors share: a
/// decoration in the editor's colours beside the kind buttons, then one
/// labelled field a row. The labels stand right-aligned in the first column
/// and name the field their shortcut focuses.
class TEditorForm
{
public:
    /// Adds the form's grid to `layout` of `owner`, its first row holding `kinds`.
    TEditorForm(QWidget& owner, QVBoxLayout& layout, const QColor& pen, const QColor& fill,
                const QList<QRadioButton*>& kinds);

    /// A row with `caption` (its "&" marks the shortcut) beside `field`.
    void AddField(const QString& caption, QWidget* field, Qt::Alignment alignment = {});
    /// The date field; today is the open budget's today.
    void AddDate(const QString& caption, TDateEdit* date);
    void AddCategory(TCategoryCombo* category);
    /// Three lines of notes with a scroll bar; Tab leaves the field.
    void AddNotes(QPlainTextEdit* notes);
    void AddAmount(TCalcEdit* amount);
    /// A row of its own under the fields (a check box).
    void AddRow(QWidget* widget);

private:
    QWidget& m_owner;
    QGridLayout* m_grid;
    int m_row = 0;
};

/// The category list of an editor: it shows the expense or the income list
/// and offers "Add new..." to add a category from the editor.
class TEditorCategories
{
public:
    explicit TEditorCategories(TCategoryCombo& combo) : m_combo(combo) {}

    /// Fills the list from the open budget; `changed` is called after
    /// "Add new..." added a category, so that other lists learn it too.
    void SetUp(QWidget& owner, std::function<void()> changed);

    /// Shows list `list` (1 expense, 2 income). Each switch brings back the
    /// entry the other list showed when the user last left it; a list shown
    /// for the first time starts at "(no category)".
    void ShowList(int list);

private:
    int AddNewCategory(QWidget& owner, int list);

    TCategoryCombo& m_combo;
    std::function<void()> m_changed;
    std::array<int, 3> m_listIndexes{};
    int m_previousList = 0;
};
