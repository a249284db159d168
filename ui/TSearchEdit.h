#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <functional>

/// A search box that shows a grey italic "Search..." while it is empty and
/// has no focus. Only text the user typed reaches the search.
class TSearchEdit : public QLineEdit
{
    Q_OBJECT

public:
    static inline const QString PlaceholderText = QCoreApplication::translate("TSearchEdit", "Search...");

    explicit TSearchEdit(QWidget* parent = nullptr);

    /// Whether the box shows its grey placeholder.
    bool ShowsPlaceholder() const { return m_placeholder; }
    /// The placeholder appears and disappears only while this gives true (a
    /// database is open); otherwise the box keeps its state.
    void SetEnabledCheck(std::function<bool()> check) { m_enabledCheck = std::move(check); }
    /// Leaves the box: shows the placeholder when the text is empty.
    void ShowPlaceholderIfEmpty();

    /// Room for the placeholder whole, in the italic it shows in, and the
    /// clear button typed text gets: a full tool bar squeezes the box no further.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    /// The text the user searches for changed.
    void SearchChanged(const QString& text);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void SetPlaceholderLook(bool placeholder);
    bool Active() const { return !m_enabledCheck || m_enabledCheck(); }

    bool m_placeholder = false;
    std::function<bool()> m_enabledCheck;
};
