#pragma once

#include <QLineEdit>
#include <QLocale>

/// An amount field that also takes a sum: "12.5+3*2", with parentheses and a
/// leading minus. Both the locale's decimal separator and "." are read as the
/// decimal point.
///
/// While the field has the focus it shows the plain number to edit; otherwise
/// the amount with group separators and two decimals (",0.00"). With
/// SetDecimalsAlwaysShown(false) a whole amount shows without decimals, both
/// ways. The typed text is worked out on Enter and when the field is left; text
/// that is not a sum leaves the last good amount in place.
class TCalcEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TCalcEdit(QWidget* parent = nullptr);

    /// The amount: the typed sum when it can be worked out, else the last good amount.
    double Value() const;
    void SetValue(double value);

    bool DecimalsAlwaysShown() const { return m_decimalsAlwaysShown; }
    void SetDecimalsAlwaysShown(bool shown);

    /// Works out `expression` in `locale`; false (and `result` untouched) when
    /// it is not a sum or divides by zero. An empty or blank text is 0. The
    /// result is rounded to cents, as the field shows it.
    static bool Evaluate(const QString& expression, const QLocale& locale, double& result);

Q_SIGNALS:
    /// Enter was pressed; Value() already holds the worked-out amount.
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// Takes the typed text as the amount when it is a sum.
    void ApplyText();
    /// Shows the amount in the form for the current focus state.
    void ShowValue();

    double m_value = 0;
    bool m_decimalsAlwaysShown = true;
    bool m_editing = false;
    QString m_shownText;
};
