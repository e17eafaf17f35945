// The Select tool's layer choice, through real clicks on the window's layer tool bar and real
// keys: cut, delete, move and paste over a sand area with Both, Content and Ground.
#include "app/select_tool.h"
#include "model/level_text.h"
#include "tests/shown_window.h"
#include "tests/test_kit.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

namespace {

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

// Sand over columns 2 to 12 and rows 2 to 8; on it two red arrows at (3, 3) and (4, 3), an exit
// with the limit 7 at (5, 3), a blue arrow at (4, 6). Off the sand, a green arrow at (15, 2).
void sand_area(lw::Level &level) {
    for (int x = 2; x <= 12; ++x)
        for (int y = 2; y <= 8; ++y)
            level.overlay_grid[x][y] = T::SAND;
    level.grid[3][3] = T::RED_ARROW_RIGHT;
    level.grid[4][3] = T::RED_ARROW_RIGHT;
    level.grid[5][3] = T::EXIT;
    level.grid_exit_limit[5][3] = 7;
    level.grid[4][6] = T::BLUE_ARROW_DOWN;
    level.grid[15][2] = T::GREEN_ARROW_DOWN;
    lw::update_exit_limits(level);
}

// The contents and the grounds of `n` cells of row `y` from column `x`, as "NAME/NAME …".
QByteArray cells(const lw::Level &level, int x, int y, int n) {
    QByteArrayList names;
    for (int i = 0; i < n; ++i)
        names << name(level.grid[x + i][y]) + '/' + name(level.overlay_grid[x + i][y]);
    return names.join(' ');
}

QByteArray cells(const lw::CellBlock &block) {
    QByteArrayList names;
    for (int i = 0; i < block.width * block.height; ++i)
        names << name(block.content[i]) + '/' + name(block.ground[i]);
    return names.join(' ');
}

} // namespace

class TestSelectLayers : public QObject {
    Q_OBJECT

    test_kit::ShownWindow _w;

    // Clicks the layer choice in the tool bar.
    void _choose(const QString &layers) {
        auto *bar = _w.window().findChild<QToolBar *>(QStringLiteral("layers"));
        QVERIFY(bar);
        QAction *action = _w.action(qPrintable(QStringLiteral("layers_") + layers));
        QVERIFY(action);
        QWidget *button = bar->widgetForAction(action);
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(action->isChecked());
        _w.view()->setFocus();
    }

private Q_SLOTS:
    void init() {
        _w.open();
        test_kit::set_up_level(_w.doc(), sand_area);
    }
    void cleanup() { _w.close(); }

    // Both is the choice at start; the Tools menu offers the same three, one at a time.
    void the_choice_starts_at_both() {
        QCOMPARE(_w.tools().layers(), lw::Layers::BOTH);
        QVERIFY(command_tests::action(_w.window(), QStringLiteral("layers_both"))->isChecked());
        auto *menu = _w.window().findChild<QMenu *>(QStringLiteral("layers_menu"));
        QVERIFY(menu);
        QStringList texts;
        for (QAction *action : menu->actions())
            texts << command_tests::shown(action);
        QCOMPARE(texts, (QStringList{"Both", "Content", "Ground"}));
        menu->actions().at(2)->trigger();
        QCOMPARE(_w.tools().layers(), lw::Layers::GROUND);
        QVERIFY(!command_tests::action(_w.window(), QStringLiteral("layers_both"))->isChecked());
    }

    void cut_and_delete_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QByteArray>("cut");     // (3, 3) to (5, 3) after Ctrl+X
        QTest::addColumn<QByteArray>("clipped"); // the cells on the clipboard
        QTest::addColumn<QByteArray>("deleted"); // (4, 6) and (5, 6) after Delete
        QTest::newRow("both") << "both" << QByteArray("EMPTY/EMPTY EMPTY/EMPTY EMPTY/EMPTY")
                              << QByteArray("RED_ARROW_RIGHT/SAND RED_ARROW_RIGHT/SAND EXIT/SAND")
                              << QByteArray("EMPTY/EMPTY EMPTY/EMPTY");
        QTest::newRow("content") << "content" << QByteArray("EMPTY/SAND EMPTY/SAND EMPTY/SAND")
                                 << QByteArray(
                                        "RED_ARROW_RIGHT/EMPTY RED_ARROW_RIGHT/EMPTY EXIT/EMPTY")
                                 << QByteArray("EMPTY/SAND EMPTY/SAND");
        QTest::newRow("ground") << "ground"
                                << QByteArray(
                                       "RED_ARROW_RIGHT/EMPTY RED_ARROW_RIGHT/EMPTY EXIT/EMPTY")
                                << QByteArray("EMPTY/SAND EMPTY/SAND EMPTY/SAND")
                                << QByteArray("BLUE_ARROW_DOWN/EMPTY EMPTY/EMPTY");
    }

    // Cut and Delete empty the chosen layers and leave the other; Cut copies them alone, and
    // the exit keeps its limit wherever it stays or goes.
    void cut_and_delete() {
        QFETCH(QString, layers);
        QFETCH(QByteArray, cut);
        QFETCH(QByteArray, clipped);
        QFETCH(QByteArray, deleted);
        _choose(layers);
        _w.select({3, 3}, {5, 3});
        const lw::Level before = _w.doc().level();
        _w.key(Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(cells(_w.doc().level(), 3, 3, 3), cut);
        QCOMPARE(_w.doc().undo_text(), QStringLiteral("Cut"));
        const lw::CellBlock block = lw::block_from_text(QGuiApplication::clipboard()->text());
        QCOMPARE(cells(block), clipped);
        if (layers != "ground")
            QCOMPARE(block.exit_limit[2], 7);
        else
            QCOMPARE(_w.doc().level().grid_exit_limit[5][3], 7);

        _w.select({4, 6}, {5, 6});
        _w.key(Qt::Key_Delete);
        QCOMPARE(cells(_w.doc().level(), 4, 6, 2), deleted);
        QCOMPARE(_w.doc().undo_text(), QStringLiteral("Delete"));
        _w.doc().undo();
        _w.doc().undo();
        QVERIFY(_w.doc().level() == before);
    }

    void move_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QByteArray>("left");   // (3, 3) and (4, 3), where the cells were
        QTest::addColumn<QByteArray>("landed"); // (3, 6) and (4, 6), where they went
        QTest::newRow("both") << "both" << QByteArray("EMPTY/EMPTY EMPTY/EMPTY")
                              << QByteArray("RED_ARROW_RIGHT/SAND RED_ARROW_RIGHT/SAND");
        QTest::newRow("content") << "content" << QByteArray("EMPTY/SAND EMPTY/SAND")
                                 << QByteArray("RED_ARROW_RIGHT/SAND RED_ARROW_RIGHT/SAND");
        QTest::newRow("ground") << "ground"
                                << QByteArray("RED_ARROW_RIGHT/EMPTY RED_ARROW_RIGHT/EMPTY")
                                << QByteArray("EMPTY/SAND BLUE_ARROW_DOWN/SAND");
    }

    // A move takes the chosen layers along and leaves the other where it is.
    void move() {
        QFETCH(QString, layers);
        QFETCH(QByteArray, left);
        QFETCH(QByteArray, landed);
        _choose(layers);
        _w.select({3, 3}, {4, 3});
        _w.press({3, 3});
        _w.move({3, 5});
        _w.move({3, 6});
        _w.release({3, 6});
        QCOMPARE(cells(_w.doc().level(), 3, 3, 2), left);
        QCOMPARE(cells(_w.doc().level(), 3, 6, 2), landed);
        QCOMPARE(_w.doc().undo_text(), QStringLiteral("Move"));
        QCOMPARE(_w.tools().selection(), QRect(3, 6, 2, 1));
    }

    void paste_data() {
        QTest::addColumn<QString>("layers");
        QTest::addColumn<QByteArray>("pasted"); // (3, 6) and (4, 6)
        QTest::newRow("both: holes in the sand")
            << "both" << QByteArray("GREEN_ARROW_DOWN/EMPTY EMPTY/EMPTY");
        QTest::newRow("content: on the sand, the blank cell keeps its arrow")
            << "content" << QByteArray("GREEN_ARROW_DOWN/SAND BLUE_ARROW_DOWN/SAND");
        QTest::newRow("ground: a block without ground changes nothing")
            << "ground" << QByteArray("EMPTY/SAND BLUE_ARROW_DOWN/SAND");
    }

    // Whole cells copied off the sand and pasted onto it with each choice, chosen while the
    // paste floats; a paste that changes nothing makes no step.
    void paste() {
        QFETCH(QString, layers);
        QFETCH(QByteArray, pasted);
        _w.select({15, 2}, {16, 2});
        _w.key(Qt::Key_C, Qt::ControlModifier);
        _w.move({3, 6});
        _w.key(Qt::Key_V, Qt::ControlModifier);
        QVERIFY(_w.tools().select_tool().floating());
        _choose(layers);
        _w.move({3, 6});
        QCOMPARE(_w.tools().select_tool().block_at(), QPoint(3, 6));
        const lw::Level before = _w.doc().level();
        _w.click({3, 6});
        QVERIFY(!_w.tools().select_tool().floating());
        QCOMPARE(cells(_w.doc().level(), 3, 6, 2), pasted);
        QCOMPARE(cells(_w.doc().level(), 15, 2, 2),
                 QByteArray("GREEN_ARROW_DOWN/EMPTY EMPTY/EMPTY"));
        QCOMPARE(_w.doc().can_undo(), layers != "ground");
        if (_w.doc().can_undo()) {
            QCOMPARE(_w.doc().undo_text(), QStringLiteral("Paste"));
            _w.doc().undo();
            QVERIFY(_w.doc().level() == before);
        }
    }

    // Content pasted onto grass that refuses it: the cell stays, and the status bar says why.
    void refused_cells_are_named() {
        test_kit::set_up_level(_w.doc(),
                               [](lw::Level &level) { level.overlay_grid[20][5] = T::GRASS; });
        _w.select({15, 2}, {16, 2});
        _w.key(Qt::Key_C, Qt::ControlModifier);
        _w.move({20, 5});
        _w.key(Qt::Key_V, Qt::ControlModifier);
        _choose("content");
        _w.click({20, 5});
        QCOMPARE(cells(_w.doc().level(), 20, 5, 2), QByteArray("EMPTY/GRASS EMPTY/EMPTY"));
        QVERIFY(!_w.doc().can_undo());
        QVERIFY2(_w.window().statusBar()->currentMessage().contains(
                     QStringLiteral("Arrows can't go on grass")),
                 qPrintable(_w.window().statusBar()->currentMessage()));
    }
};

QTEST_MAIN(TestSelectLayers)
#include "test_select_layers.moc"
