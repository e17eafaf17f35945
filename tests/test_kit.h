// The tests' shared kit: isolated settings and the cell images (test_support.h), the one stand-in
// for the prompts (command_test_helpers.h), the one fake HTTP server (fake_http_server.h), and a
// fresh level document for each test.
#pragma once

#include "app/board_tool.h"
#include "app/selection_commands.h"
#include "app/status_line.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "model/placement.h"
#include "tests/command_test_helpers.h"
#include "tests/fake_http_server.h"
#include "tests/test_support.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/view_scroll_area.h"

#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace test_kit {

namespace lw = level_widget;

// The window's parts, found by their object names.
inline lw::LevelWidget *view_of(const QObject &window) {
    return command_tests::named<lw::LevelWidget>(window, QStringLiteral("level_view"));
}
inline editor::BoardTool *tools_of(const QObject &window) {
    return command_tests::named<editor::BoardTool>(window, QStringLiteral("board_tool"));
}
inline lw::Brush *brush_of(const QObject &window) {
    return command_tests::named<lw::Brush>(window, QStringLiteral("brush"));
}
inline lw::PaletteWidget *palette_of(const QObject &window) {
    return command_tests::named<lw::PaletteWidget>(window, QStringLiteral("palette"));
}
inline lw::ViewScrollArea *view_area_of(const QObject &window) {
    return command_tests::named<lw::ViewScrollArea>(window, QStringLiteral("view_area"));
}
inline editor::StatusLine *status_of(const QObject &window) {
    return command_tests::named<editor::StatusLine>(window, QStringLiteral("status_line"));
}

// A new level on a board of the given size, as init_grid makes it.
inline lw::Level new_level(lw::GridSize size = lw::GridSize::MID) {
    lw::Level level;
    level._grid_size = size;
    lw::init_grid(level);
    return level;
}

// A level on a board of the given size with nothing on it: no item, no ground.
inline lw::Level empty_level(lw::GridSize size = lw::GridSize::MID) {
    lw::Level level;
    level._grid_size = size;
    lw::create_grid(level);
    return level;
}

// How many board cells have `ground` under them.
inline int ground_cells(const lw::Level &level, cell_types::CellType ground) {
    int n = 0;
    for (int x = 0; x < lw::get_grid_width(level); ++x)
        for (int y = 0; y < lw::get_grid_height(level); ++y)
            n += level.overlay_grid[x][y] == ground;
    return n;
}

// The board cells whose content is `kind`, in scan order.
inline QList<QPoint> cells_holding(const lw::Level &level, cell_types::CellType kind) {
    QList<QPoint> cells;
    for (int y = 0; y < lw::get_grid_height(level); ++y)
        for (int x = 0; x < lw::get_grid_width(level); ++x)
            if (level.grid[x][y] == kind)
                cells.append(QPoint(x, y));
    return cells;
}

// A fresh document: the new level on a board of the given size, no file, saved, no history.
inline std::unique_ptr<lw::LevelDocument> fresh_document(lw::GridSize size = lw::GridSize::MID) {
    auto document = std::make_unique<lw::LevelDocument>();
    if (size != lw::GridSize::MID)
        document->replace(new_level(size), QString(), true);
    return document;
}

// Sets up the document's level as the test needs it: its level changed by `change`, taken as
// opening a file takes a level (fresh history), with the given file and saved state (by default
// the ones it had).
inline void set_up_level(lw::LevelDocument &document,
                         const std::function<void(lw::Level &)> &change,
                         std::optional<QString> file_path = std::nullopt,
                         std::optional<bool> saved = std::nullopt) {
    lw::Level level = document.level();
    if (change)
        change(level);
    document.replace(std::move(level), file_path.value_or(document.file_path()),
                     saved.value_or(document.is_saved()));
}

// Paints as a stroke of the pointer with the Paint tool does: the item on the first cell, then
// the line to each next cell, in one open "Paint" step, committed unless `leave_open`.
inline void paint_stroke(lw::LevelDocument &document, cell_types::CellType item,
                         const QList<QPoint> &cells, bool leave_open = false) {
    document.begin_step(QStringLiteral("Paint"));
    for (int i = 0; i < cells.size(); ++i)
        document.apply([&](lw::Level &level) {
            if (i == 0)
                lw::fill_with_item(level, item, cells[i].x(), cells[i].y());
            else
                lw::fill_line(level, item, cells[i - 1].x(), cells[i - 1].y(), cells[i].x(),
                              cells[i].y());
        });
    if (!leave_open)
        document.commit_step();
}

// Shows the window, makes it the active one and gives `board` the keyboard, as the window
// system does for a user who starts the editor and clicks into it. A failure fails the test
// (QTest::currentTestFailed()).
inline void keyboard_on_board(QWidget &window, QWidget *board) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    board->setFocus();
    QTRY_VERIFY(board->hasFocus());
}

// Gives the document the file and saved state, keeping its level.
inline void set_up_file(lw::LevelDocument &document, const QString &file_path, bool saved) {
    set_up_level(document, {}, file_path, saved);
}

// An editor view of a fresh document with the tool that turns its input into edits and its
// palette, as the window has them.
struct Board {
    explicit Board(lw::GridSize size = lw::GridSize::MID, QWidget *parent = nullptr)
        : document(fresh_document(size)), view(new lw::LevelWidget(document.get(), parent)),
          tool(new editor::BoardTool(view, document.get(), prompts, view)),
          commands(new editor::SelectionCommands(*tool)),
          palette(new lw::PaletteWidget(view, tool->brush())) {
        palette->resize(palette->sizeHint());
    }
    ~Board() {
        delete palette;
        delete view;
    }
    Board(const Board &) = delete;
    Board &operator=(const Board &) = delete;

    dialogs::Prompts prompts; // the tool's, first made and last gone
    std::unique_ptr<lw::LevelDocument> document;
    lw::LevelWidget *view;
    editor::BoardTool *tool;             // belongs to the view
    editor::SelectionCommands *commands; // belongs to the tool
    lw::PaletteWidget *palette;          // a window of its own, not shown
};

} // namespace test_kit
