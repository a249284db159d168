#pragma once

#include <QIcon>
#include <QString>

class QToolBar;
class QToolButton;

/// The icons of the toolbars and how their buttons show them.
namespace ToolIcons {

/// The desktop theme's icon of the freedesktop name `name` (document-new,
/// edit-delete, ...), or the program's own drawing of it when the theme has
/// none, as on a desktop without an icon theme.
QIcon Icon(const QString& name);

/// Icon and text as the desktop prefers: beside each other, or the icon
/// alone with the text as its tooltip.
void FollowDesktop(QToolBar& toolbar);
void FollowDesktop(QToolButton& button);

} // namespace ToolIcons
