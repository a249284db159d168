#pragma once

class QPlainTextEdit;
class QToolBar;

/// Commands and fields the keyboard alone reaches.
namespace KeyboardReach {

/// Lets Tab reach the buttons of a toolbar (Space presses them); Qt's
/// toolbar buttons take no focus by themselves.
void TabToButtons(QToolBar& toolbar);

/// Makes Tab leave a notes field instead of typing a tab into it, as in the
/// other fields of a form.
void TabLeaves(QPlainTextEdit& notes);

} // namespace KeyboardReach
