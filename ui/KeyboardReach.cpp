#include "KeyboardReach.h"

#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

void KeyboardReach::TabToButtons(QToolBar& toolbar)
{
    // Its own buttons only, not those inside a field it holds (a search
    // field's clear button); the extension button stays out of the round.
    for (QToolButton* button : toolbar.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->defaultAction() != nullptr || button->menu() != nullptr)
            button->setFocusPolicy(Qt::TabFocus);
    }
}

void KeyboardReach::TabLeaves(QPlainTextEdit& notes)
{
    notes.setTabChangesFocus(true);
}
