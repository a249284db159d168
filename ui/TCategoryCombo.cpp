/*
 * Shows one category list of a TCategoryStore in a combo whose last entry, when its id is -1, acts
 * as "Add new...". m_rememberedIndex follows the last ordinary selection, taken on each index
 * change and when the pop-up opens, so ItemActivated can restore it when the add-new handler gives
 * no category. FillCategoryCombo reloads the list while keeping or choosing a selection.
 * paintEvent and the item delegate both use SwatchCategory and ItemHeight, so the closed field and
 * the list rows draw alike.
 */
#include "TCategoryCombo.h"

#include "Swatch.h"
#include "TCategoryItemDelegate.h"
#include "TCategoryStore.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QListView>
#include <QScreen>
#include <QStylePainter>
#include <algorithm>

TCategoryCombo::TCategoryCombo(QWidget* parent) : QComboBox(parent)
{
    // A plain list view: some styles give combos a menu-like pop-up that
    // ignores item heights and the number of visible rows.
    auto* list = new QListView(this);
    // All rows share one height (the delegate's sizeHint gives ItemHeight), so the view can size
    // them from one hint.
    list->setUniformItemSizes(true);
    setView(list);
    setItemDelegate(new TCategoryItemDelegate(this));
    setMaxVisibleItems(12);
    connect(this, &QComboBox::activated, this, &TCategoryCombo::ItemActivated);
    // The entry to come back to when "Add new..." adds nothing: also kept
    // when the user moves through the closed list with the keyboard.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!IsAddNewIndex(index))
            m_rememberedIndex = index;
    });
}

int TCategoryCombo::ItemHeight() const
{
    // With the default 15 and a font 17 pixels high, the height becomes 19, so text is never
    // clipped.
    return std::max(m_itemHeight, fontMetrics().height() + 2);
}

void TCategoryCombo::SetItemHeight(int height)
{
    m_itemHeight = height;
    // Layouts and the pop-up ask for the size hint again, which now reflects the new height.
    updateGeometry();
}

void TCategoryCombo::LoadList(int list)
{
    m_listNumber = list;
    clear();
    if (const TUniStringList<TCategory>* categories = m_categories ? m_categories->CategoryList(list) : nullptr) {
        QStringList names;
        names.reserve(categories->Count());
        for (int i = 0; i < categories->Count(); ++i)
            names.append(categories->Strings(i));
        addItems(names);
    }
    // Adding items to an empty combo selects the first one; -1 leaves nothing selected.
    setCurrentIndex(-1);
}

void TCategoryCombo::FillCategoryCombo(int list, TCategoryCombo* combo, int fallback, int catid)
{
    if (!combo || !combo->m_categories)
        return;
    const TCategoryStore& categories = *combo->m_categories;
    combo->SetListNumber(list);
    int remembered = 0;
    // The id is read before LoadList clears the items, since the selection is lost with them.
    if (catid == 0 && combo->currentIndex() >= 0)
        remembered = categories.CategoryIdAt(list, combo->currentIndex());
    combo->LoadList(list);

    int index = -1;
    if (catid >= 1)
        index = categories.IndexOfCategory(list, catid);
    else if (remembered >= 1)
        index = categories.IndexOfCategory(list, remembered);
    // A fallback of 5 with 3 entries selects entry 0; a fallback of -1 leaves nothing selected.
    if (index < 0 && fallback >= 0 && combo->count() > 0)
        index = fallback < combo->count() ? fallback : 0;
    combo->setCurrentIndex(index);
}

const TCategory* TCategoryCombo::SwatchCategory(int index) const
{
    // The first and last entries carry no swatch, and the bounds keep CategoryAt within the list.
    if (!m_categories || index <= 0 || index >= count() - 1)
        return nullptr;
    const TCategory* category = m_categories->CategoryAt(m_listNumber, index);
    if (!category || !Swatch::Wanted(category->color, category->backcolor))
        return nullptr;
    return category;
}

bool TCategoryCombo::IsAddNewIndex(int index) const
{
    // Being the last entry is not enough: the id -1 marks the entry as "Add new...".
    return m_categories && index >= 0 && index == count() - 1 && m_categories->CategoryIdAt(m_listNumber, index) == -1;
}

void TCategoryCombo::ItemActivated(int index)
{
    if (!IsAddNewIndex(index))
        return;
    // The handler may change the selection, and with it m_rememberedIndex, so the entry to restore
    // is read first.
    const int remembered = m_rememberedIndex;
    const int catid = m_addNewHandler ? m_addNewHandler(m_listNumber) : -1;
    if (catid < 1)
        setCurrentIndex(remembered);
}

void TCategoryCombo::showPopup()
{
    if (!IsAddNewIndex(currentIndex()))
        m_rememberedIndex = currentIndex();
    QComboBox::showPopup();
    // Names are often longer than the field is wide.
    QWidget* popup = view()->window();
    QRect geometry = popup->geometry();
    // The pop-up is 1.5 times the field's width (200 gives 300), then moved left if it would pass
    // the screen's right edge.
    geometry.setWidth(width() * 15 / 10);
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        if (geometry.right() > available.right())
            geometry.moveRight(available.right());
    }
    popup->setGeometry(geometry);
}

void TCategoryCombo::keyPressEvent(QKeyEvent* event)
{
    // Typing opens the list and moves to the first entry starting with the typed text.
    const QString text = event->text();
    // Only a printable, non-space character typed without Ctrl, Alt or Meta counts, so shortcuts
    // and Space keep the base behaviour.
    const bool typed = !text.isEmpty() && text.at(0).isPrint() && !text.at(0).isSpace() &&
                       !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (typed && count() > 0 && !view()->isVisible()) {
        showPopup();
        view()->keyboardSearch(text);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TCategoryCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const TCategory* category = SwatchCategory(currentIndex());
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The cell is centred in the edit field: a field 24 high with ItemHeight 19 starts the cell 2
    // pixels down.
    const int height = std::min(ItemHeight(), field.height());
    const QRect cell(field.left(), field.top() + (field.height() - height) / 2, field.width(), height);
    // The name ends before the swatch instead of running under it.
    if (category)
        option.currentText =
            fontMetrics().elidedText(option.currentText, Qt::ElideRight, Swatch::TextRoom(cell).width() - 4);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    if (category)
        Swatch::Paint(painter, cell, category->color, category->backcolor);
}
