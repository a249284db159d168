#pragma once

#include <QIcon>
#include <QString>

class QToolBar;
class QToolButton;
class QWidget;

/// The icons of the toolbars and how their buttons show them.
namespace ToolIcons {

/// The desktop theme's icon of the freedesktop name `name` (document-new,
/// edit-delete, ...), or the program's own drawing of it when the theme has
/// none, as on a desktop without an icon theme.
QIcon Icon(const QString& name);

/// How the desktop likes tool buttons shown, with the text never left out:
/// a desktop that asks for icons alone gets the text beside them.
Qt::ToolButtonStyle DesktopStyle(const QWidget& widget);

/// Icon and text as `DesktopStyle` says.
void FollowDesktop(QToolBar& toolbar);
void FollowDesktop(QToolButton& button);

} // namespace ToolIcons
