#pragma once

#include <QComboBox>
#include <functional>

class TCategoryStore;
struct TCategory;

/// The category list of the quick add and the transaction editor: the
/// entries of one of the data module's category lists, each drawn with the
/// category's colour swatch, ending in "Add new...".
///
/// Typing a letter opens the list and moves to the first matching entry.
/// Choosing "Add new..." calls the owner's handler; when it adds no category
/// the entry chosen before comes back.
class TCategoryCombo : public QComboBox
{
    Q_OBJECT

public:
    /// Asked to add a category to list `list`; gives the new catid, or a
    /// value below 1 when none was added. It selects the new entry itself.
    using TAddNewHandler = std::function<int(int list)>;

    explicit TCategoryCombo(QWidget* parent = nullptr);

    /// The store whose category lists the combo shows; not owned. Without
    /// one the combo stays empty.
    void SetCategories(const TCategoryStore* categories) { m_categories = categories; }

    /// The number of the category list shown (TCategoryStore::CategoryList).
    int ListNumber() const { return m_listNumber; }
    void SetListNumber(int list) { m_listNumber = list; }

    /// The height of every entry; never less than the font needs.
    int ItemHeight() const;
    void SetItemHeight(int height);

    void SetAddNewHandler(TAddNewHandler handler) { m_addNewHandler = std::move(handler); }

    /// The entry selected before the list last opened or before "Add new..."
    /// was chosen; -1 for none.
    int RememberedIndex() const { return m_rememberedIndex; }

    /// Makes `list` the shown list, with nothing selected.
    void LoadList(int list);

    /// Refills `combo` with list `list`. The category `catid` is selected when
    /// it is 1 or more; with catid 0 the category selected so far stays
    /// selected. When neither is in the list, entry `fallback` is selected
    /// (entry 0 when the list is shorter), or nothing for a negative fallback.
    static void FillCategoryCombo(int list, TCategoryCombo* combo, int fallback, int catid);

    /// The category whose swatch entry `index` shows, or nullptr: never for
    /// the first and last entries ("(no category)", "Add new...") nor for a
    /// category with the default colours.
    const TCategory* SwatchCategory(int index) const;

    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool IsAddNewIndex(int index) const;
    void ItemActivated(int index);

    const TCategoryStore* m_categories = nullptr;
    int m_listNumber = 0;
    int m_itemHeight = 15;
    int m_rememberedIndex = -1;
    TAddNewHandler m_addNewHandler;
};
