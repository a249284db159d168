#pragma once

#include <QLineEdit>
#include <QLocale>
#include <optional>

/// An amount field that also takes a sum: "12.5+3*2", with parentheses and a
/// leading minus. Numbers are read in the field's locale, group separators
/// included ("1,234.50" in the USA, "1.234,50" in Germany); where the locale's
/// decimal separator is not ".", a "." is read as a decimal point too, unless
/// the number could then be read two ways ("1.234" in Germany), which is
/// refused rather than guessed.
///
/// While the field has the focus it shows the plain number to edit; otherwise
/// the amount with group separators and two decimals (",0.00"). With
/// SetDecimalsAlwaysShown(false) a whole amount shows without decimals, both
/// ways. The typed text is worked out on Enter and when the field is left.
/// Text that is not an amount stays as typed and the field is marked with a
/// red frame until the text is edited; it never stands for an older amount.
/// An empty field holds no amount either: TakeValue refuses it, though it is
/// not marked before then.
class TCalcEdit : public QLineEdit
{
    Q_OBJECT

public:
    /// What a text is, read as an amount.
    enum class TReading {
        Amount,     ///< a sum a budget can store
        Empty,      ///< no text: no amount was typed
        NotASum,    ///< not a number or a sum, or a division by zero
        Ambiguous,  ///< a number with a "." that could be a decimal point or a group separator
        OutOfRange, ///< a sum outside the amounts a budget holds
    };
    Q_ENUM(TReading)

    explicit TCalcEdit(QWidget* parent = nullptr);

    /// The amount the field holds: its worked-out text, rounded to cents;
    /// none when the text is not an amount a budget can store.
    std::optional<double> Value() const;
    void SetValue(double value);
    /// Empties the field: it holds no amount until one is typed.
    void Clear();

    /// The amount to store. When the field holds none, marks the field, tells
    /// the user why through the program's error path and gives none; the text
    /// stays as typed.
    std::optional<double> TakeValue();

    /// Whether the field is marked as holding no amount; Problem() says why.
    bool IsMarkedInvalid() const { return !m_problem.isEmpty(); }
    QString Problem() const { return m_problem; }

    void SetDecimalsAlwaysShown(bool shown);

    /// Works out `expression` in `locale` into `result`, rounded to cents as
    /// the field shows it (also for an amount out of range, so that it can be
    /// named). An empty or blank text is no amount (Empty), not 0.
    static TReading Evaluate(const QString& expression, const QLocale& locale, double& result);

Q_SIGNALS:
    /// Enter was pressed; the text has been worked out (or the field marked).
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    /// Reads the field: the shown amount while the text is the one shown,
    /// else the worked-out text.
    TReading Read(double& value) const;
    /// Works out the typed text: an amount is shown in the field's form,
    /// anything else stays as typed and marks the field.
    void Settle();
    /// Shows the amount in the form for the current focus state.
    void ShowValue();
    /// Marks the field with `problem`, or clears the mark when it is empty.
    void SetProblem(const QString& problem);
    /// The user's words for what is wrong with the text.
    QString ProblemText(TReading reading, double value) const;

    double m_value = 0;
    bool m_decimalsAlwaysShown = true;
    bool m_editing = false;
    QString m_shownText;
    QString m_problem;
};
