#pragma once

class QColor;
class QLabel;
class QString;
class QWidget;

/// Labels for the fields of the program's forms.
namespace FormLabels {

/// A label with `text` (its "&" marks the shortcut) set right-aligned beside
/// `buddy`, which takes the focus when the shortcut is pressed. `parent` owns it.
QLabel* FieldLabel(const QString& text, QWidget* buddy, QWidget* parent);

/// The small rounded square at the top left of an editor, in the editor's
/// colours (`pen` for the edge, `fill` inside); decoration only.
QLabel* Decoration(const QColor& pen, const QColor& fill, QWidget* parent);

/// Shows a label's text in `wanted` (a warning's red), or in a shade of it
/// that reads on the window's background when the theme is dark. `bold`
/// makes the text bold too.
void SetTextColor(QLabel* label, const QColor& wanted, bool bold = false);

/// Back to the theme's own text colour and weight.
void ResetTextColor(QLabel* label);

} // namespace FormLabels
