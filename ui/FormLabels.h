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

} // namespace FormLabels
