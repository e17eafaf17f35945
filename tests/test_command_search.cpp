// The command search, by key presses on a shown window: Ctrl+Shift+P or Ctrl+K opens it, typing
// narrows the list, Enter runs the command or chooses the palette item, Escape closes it, and the
// keyboard goes back to where it was; and how typed text matches a name.
#include "app/command_search.h"
#include "app/main_window.h"
#include "model/item_names.h"
#include "model/level_document.h"
#include "tests/test_kit.h"
#include "view/brush.h"
#include "view/level_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <optional>

using cell_types::CellType;
using command_tests::LevelSnapshot;
namespace lw = level_widget;

class TestCommandSearch : public QObject {
    Q_OBJECT

private:
    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    lw::LevelWidget *_board() { return test_kit::view_of(*_window); }

    // Opens the search from the board with the key, and gives its field.
    QLineEdit *_open(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(_board(), key, modifiers);
        auto *field = _window->findChild<QLineEdit *>(QStringLiteral("command_search_field"));
        if (!field || !field->isVisible() || QApplication::focusWidget() != field)
            return nullptr;
        return field;
    }

    QTreeWidget *_list() {
        return command_tests::named<QTreeWidget>(*_window, QStringLiteral("command_search_list"));
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        _window->show();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        // The window system may tell of the activation before the application knows of it.
        QTRY_COMPARE(QApplication::activeWindow(), _window.get());
        _board()->setFocus();
        test_kit::brush_of(*_window)->set_item(CellType::ROCK);
    }

    void cleanup() {
        _window.reset();
        _settings.reset();
    }

    // Nothing of the search is made before it is first asked for.
    void made_on_first_use() {
        QVERIFY(!_window->findChild<editor::CommandSearch *>());
        QVERIFY(_open(Qt::Key_K, Qt::ControlModifier));
        QVERIFY(_window->findChild<editor::CommandSearch *>());
    }

    // Typing picks the command; its letters choose no palette item; Enter runs it as one
    // step, closes the search and gives the keyboard back to the board.
    void enter_runs_the_command() {
        // What the menu entry makes of the same level, in a window of its own.
        editor::MainWindow other(*_settings, _prompts);
        command_tests::trigger(other, QStringLiteral("clear_rocks"));
        const LevelSnapshot cleared = LevelSnapshot::take(other.document()->level());
        QVERIFY(!(LevelSnapshot::take(_window->document()->level()) == cleared));
        QLineEdit *field = _open(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("with rocks"));
        QCOMPARE(_list()->currentItem()->text(0), QStringLiteral("Edit › Clear with rocks"));
        QCOMPARE(test_kit::brush_of(*_window)->item(), CellType::ROCK);
        QTest::keyClick(field, Qt::Key_Return);

        const lw::LevelDocument &document = *_window->document();
        QVERIFY(!field->isVisible());
        QCOMPARE(QApplication::focusWidget(), _board());
        QCOMPARE(document.undo_text(), QStringLiteral("Clear with rocks"));
        QVERIFY(LevelSnapshot::take(document.level()) == cleared);
    }

    // The arrows move in the list: Down and Enter run the second match, not the first.
    void arrows_choose_among_the_matches() {
        QLineEdit *field = _open(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(field);
        QTest::keyClicks(field, QStringLiteral("mirror"));
        QCOMPARE(_list()->currentItem()->text(0), QStringLiteral("Edit › Mirror Horizontally"));
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(_list()->currentItem()->text(0), QStringLiteral("Edit › Mirror Vertically"));
        lw::LevelDocument &document = *_window->document();
        document.edit(QStringLiteral("set up"),
                      [](lw::Level &level) { level.grid[3][2] = CellType::GEM; });
        QTest::keyClick(field, Qt::Key_Enter);
        QCOMPARE(document.undo_text(), QStringLiteral("Mirror Vertically"));
        QCOMPARE(document.level().grid[3][document.height() - 3], CellType::GEM);
    }

    // A palette item by its name: Enter makes it the current item and changes no cell.
    void enter_chooses_the_item() {
        QLineEdit *field = _open(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(field);
        const LevelSnapshot before = LevelSnapshot::take(_window->document()->level());
        QTest::keyClicks(field, cell_types::item_name(CellType::GEM));
        QCOMPARE(_list()->currentItem()->text(0), QStringLiteral("Palette › Gem"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(test_kit::brush_of(*_window)->item(), CellType::GEM);
        QVERIFY(LevelSnapshot::take(_window->document()->level()) == before);
        QCOMPARE(QApplication::focusWidget(), _board());
    }

    // Escape closes it with nothing run; opened again it is empty and lists everything.
    void escape_closes() {
        QLineEdit *field = _open(Qt::Key_K, Qt::ControlModifier);
        QVERIFY(field);
        const int everything = _list()->topLevelItemCount();
        QVERIFY(everything > int(cell_types::PLACEABLE_TYPES.size()) + 40);
        QTest::keyClicks(field, QStringLiteral("with rocks"));
        QVERIFY(_list()->topLevelItemCount() < everything);
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!field->isVisible());
        QCOMPARE(QApplication::focusWidget(), _board());
        QVERIFY(_window->document()->undo_text().isEmpty());

        QCOMPARE(_open(Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier), field);
        QVERIFY(field->text().isEmpty());
        QCOMPARE(_list()->topLevelItemCount(), everything);
    }

    void matching_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("score");
        QTest::newRow("start") << "mirr"
                               << "Mirror Horizontally" << 0;
        QTest::newRow("any case") << "MIRROR h"
                                  << "Mirror Horizontally" << 0;
        QTest::newRow("words anywhere") << "rocks clear"
                                        << "Clear with rocks" << 1;
        QTest::newRow("letters in order") << "mrhz"
                                          << "Mirror Horizontally" << 2;
        QTest::newRow("letters out of order") << "hzmr"
                                              << "Mirror Horizontally" << -1;
        QTest::newRow("missing letter") << "mirrorx"
                                        << "Mirror Horizontally" << -1;
        QTest::newRow("nothing typed") << ""
                                       << "Save" << 0;
    }

    void matching() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(int, score);
        QCOMPARE(editor::CommandSearch::match(typed, text), score);
    }
};

QTEST_MAIN(TestCommandSearch)
#include "test_command_search.moc"
