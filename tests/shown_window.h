// The shown main window that tests drive through real mouse and key events on its board: a
// fresh window on isolated settings, large enough to show the whole board, and the pointer's
// moves, presses and keys given by board cell.
#pragma once

#include "app/board_tool.h"
#include "app/main_window.h"
#include "model/cell_block.h"
#include "model/level_document.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QTest>

#include <memory>
#include <optional>

namespace test_kit {

class ShownWindow {
public:
    static constexpr int CS = 60;
    // A point inside board cell `cell`, in view pixels.
    static QPoint pixel_of(QPoint cell) { return QPoint(cell.x() * CS + 17, cell.y() * CS + 23); }

    // A new window, shown, with the keyboard on its board, an empty clipboard and the pointer
    // off the board (wherever the last test left it).
    void open() {
        _settings.emplace();
        QGuiApplication::clipboard()->clear();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        _window->resize(1700, 1300);
        _window->show();
        QVERIFY(QTest::qWaitForWindowExposed(_window.get()));
        view()->setFocus();
        QCursor::setPos(_window->mapToGlobal(QPoint(-10, -10)));
    }
    // Lets a button still held go, and closes the window.
    void close() {
        if (_window && (QTestPrivate::qtestMouseButtons & Qt::LeftButton))
            QTest::mouseRelease(view(), Qt::LeftButton, {}, QPoint(1, 1));
        _window.reset();
        _settings.reset();
    }

    editor::MainWindow &window() { return *_window; }
    // The prompts the window asks through, for a test to answer them.
    dialogs::Prompts &prompts() { return _prompts; }
    level_widget::LevelDocument &doc() { return *_window->document(); }
    level_widget::LevelWidget *view() { return view_of(*_window); }
    editor::BoardTool &tools() { return *tools_of(*_window); }
    QAction *action(const char *name) {
        return command_tests::action(*_window, QString::fromLatin1(name));
    }
    QList<QPoint> cells_of(cell_types::CellType kind) { return cells_holding(doc().level(), kind); }

    // The left button, with the keys `modifiers` held.
    void press(QPoint cell, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(view(), Qt::LeftButton, modifiers, pixel_of(cell));
    }
    void move(QPoint cell) { QTest::mouseMove(view(), pixel_of(cell)); }
    void release(QPoint cell, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(view(), Qt::LeftButton, modifiers, pixel_of(cell));
    }
    void click(QPoint cell, Qt::KeyboardModifiers modifiers = {}) {
        press(cell, modifiers);
        release(cell, modifiers);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {}) {
        press(from, modifiers);
        move(to);
        release(to, modifiers);
    }
    // Selects the cells from one corner to the other with the Select tool, chosen by its key.
    void select(QPoint from, QPoint to) {
        QTest::keyClick(_window.get(), Qt::Key_4, Qt::ControlModifier);
        drag(from, to);
        QCOMPARE(tools().selection(), level_widget::cells_between(from, to));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(view(), k, modifiers);
    }

private:
    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;
};

} // namespace test_kit
