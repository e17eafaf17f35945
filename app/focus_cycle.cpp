/*
 * Holds an ordered list of functions that each give an area's widget, and moves the keyboard among
 * them. A step finds the area that holds the focus, walks the list as a ring and enters the next
 * area that is shown and enabled. Escape is caught by an event filter put on the very widget that
 * gets the focus, since key events go there first and not to the area around it.
 */
#include "app/focus_cycle.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace editor {

FocusCycle::FocusCycle(QMainWindow *window, QWidget *board) : QObject(window), _board(board) {
    // The board must stay area 0: the tests for an index above 0 rest on it.
    _areas.push_back([board] { return board; });
    const auto key = [&](const char *name, const QKeySequence &sequence) {
        auto *action = new QAction(window);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(sequence);
        action->setShortcutContext(Qt::WindowShortcut);
        window->addAction(action);
        return action;
    };
    connect(key("next_area", QKeySequence(Qt::Key_F6)), &QAction::triggered, this,
            [this] { step(1); });
    connect(key("previous_area", QKeySequence(Qt::SHIFT | Qt::Key_F6)), &QAction::triggered, this,
            [this] { step(-1); });
    // F10 opens the first menu; the arrow keys go on from there along the bar.
    connect(key("menu_bar", QKeySequence(Qt::Key_F10)), &QAction::triggered, window, [window] {
        QMenuBar *bar = window->menuBar();
        for (QAction *menu : bar->actions())
            if (menu->isVisible() && menu->isEnabled()) {
                bar->setFocus(Qt::ShortcutFocusReason);
                bar->setActiveAction(menu);
                return;
            }
    });
    // A widget of an area that takes the keyboard, by the mouse as well as by F6, hands Escape
    // back to the board.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Above 0 leaves out the board's own children (0) and widgets outside the areas (-1).
        // Installing the filter again at a later focus does not make it run twice.
        if (now && now != _board && _area_of(now) > 0)
            now->installEventFilter(this);
    });
}

void FocusCycle::add(std::function<QWidget *()> area) { _areas.push_back(std::move(area)); }

int FocusCycle::_area_of(const QWidget *widget) const {
    for (size_t i = 0; i < _areas.size(); ++i) {
        const QWidget *area = _areas[i]();
        if (area && (widget == area || area->isAncestorOf(widget)))
            return int(i);
    }
    return -1;
}

void FocusCycle::step(int direction) {
    const int count = int(_areas.size());
    const int from = _area_of(QApplication::focusWidget());
    // From outside the areas the start lies one step off: with 3 areas, forward gives -1 + 1 = 0,
    // the board, and back gives 0 - 1 + 3 = 2, the last one.
    int at = from < 0 ? (direction > 0 ? -1 : 0) : from;
    for (int tried = 0; tried < count; ++tried) {
        // Adding count keeps the remainder from going negative. When no area can be entered, the
        // loop ends and the focus stays where it is.
        at = (at + direction + count) % count;
        QWidget *area = _areas[at]();
        if (area && area->isVisible() && area->isEnabled()) {
            _enter(area);
            return;
        }
    }
}

void FocusCycle::_enter(QWidget *widget) {
    widget->setFocus(Qt::ShortcutFocusReason);
    if (widget != _board)
        widget->installEventFilter(this);
}

bool FocusCycle::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // The filter stays on a widget once installed, so its area is looked up again here.
        // hasFocus() leaves out a parent that is passed a key its child ignored.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && widget &&
            widget->hasFocus() && _area_of(widget) > 0 && _board->isVisible()) {
            _enter(_board);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace editor
