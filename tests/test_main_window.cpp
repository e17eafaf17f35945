// The main window: title, the level it starts with, the menu bar entry by entry, its size
// around the level view (on a screen large enough for it), and the question before unsaved
// changes are discarded on close and Quit.
#include "app/editor.h"
#include "app/main_window.h"
#include "cloud/credential_store.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_view.h"
#include "view/palette_widget.h"
#include "view/view_scroll_area.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>

using cell_types::CellType;
namespace lw = level_widget;
using T = CellType;

// The _data functions below use this enum as a column type. QTest::addColumn and QFETCH carry
// values by metatype, and the macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// One expected entry, in menu order. An entry's position is not stored: it follows from how many
// earlier rows name the same menu, so moving a row changes what is expected of its neighbours. The
// strings are UTF-8 and are read with QString::fromUtf8, as several hold "…", "×" or "°".
struct MenuEntry {
    const char *menu;
    const char *text; // nullptr for a separator
    // Portable text, empty for no shortcut. A "|" parts alternatives; menu_entry() splits on it
    // for Undo and Redo only and compares the whole string for other entries.
    const char *shortcut;
};

// The menu bar as the user sees it with no settings stored and no cloud link.
const MenuEntry MENU_TABLE[] = {
    {"File", "New", "Ctrl+N"},
    {"File", "Open…", "Ctrl+O"},
    {"File", "Open Recent…", ""},
    {"File", "Open Folder…", ""},
    {"File", "Save", "Ctrl+S"},
    {"File", "Save As…", "Ctrl+Shift+S"},
    {"File", "Export Picture…", "Ctrl+Shift+E"},
    {"File", nullptr, ""},
    {"File", "Quit", "Ctrl+Q"},
    {"Edit", "Undo", "Ctrl+Z"},
    {"Edit", "Redo", "Ctrl+Shift+Z|Ctrl+Y"}, // the platform's keys, and Ctrl+Y everywhere
    {"Edit", nullptr, ""},
    {"Edit", "Use small grid size", ""},
    {"Edit", "Toggle Cross-Hairs", ""},
    {"Edit", "Zoom In", "Ctrl+="},
    {"Edit", "Zoom Out", "Ctrl+-"},
    {"Edit", "Actual Size", "Ctrl+0"},
    {"Edit", "Fit to Window", "Ctrl+9"},
    {"Edit", nullptr, ""},
    {"Edit", "Clear All", ""},
    {"Edit", "Clear with rocks", ""},
    {"Edit", "Clear with water", ""},
    {"Edit", "Clear with sand", ""},
    {"Edit", "Clear with mud", ""},
    {"Edit", nullptr, ""},
    {"Edit", "Select All", "Ctrl+A"},
    {"Edit", "Cut", "Ctrl+X"},
    {"Edit", "Copy", "Ctrl+C"},
    {"Edit", "Paste", "Ctrl+V"},
    {"Edit", "Delete", "Del"},
    {"Edit", "Replace Item…", "Ctrl+H"},
    {"Edit", nullptr, ""},
    {"Edit", "Mirror Horizontally", "Ctrl+Shift+H"},
    {"Edit", "Mirror Vertically", "Ctrl+Shift+V"},
    {"Edit", "Rotate 180°", "Ctrl+Shift+T"},
    {"Edit", "Rotate 90° Clockwise", "Ctrl+Shift+R"},
    {"Edit", "Rotate 90° Counter-clockwise", "Ctrl+Shift+L"},
    {"Tools", "Paint", "Ctrl+1"},
    {"Tools", "Rectangle", "Ctrl+2"},
    {"Tools", "Fill", "Ctrl+3"},
    {"Tools", "Select", "Ctrl+4"},
    {"Tools", "Pick", "Ctrl+5"},
    {"Tools", nullptr, ""},
    {"Tools", "Border Only", ""},
    {"Tools", nullptr, ""},
    {"Tools", "Layers", ""},
    {"Options", "28×16 Grid", ""},
    {"Options", "25×14 Grid", ""},
    {"Options", "17×9 Grid", ""},
    {"Options", nullptr, ""},
    {"Options", "Edit Limits…", ""},
    {"Options", "Spawner Pattern…", ""},
    {"Options", "Win Condition…", ""},
    {"Options", nullptr, ""},
    {"Options", "Problems", ""},
    {"Options", "Colour Letters", ""},
    {"Options", nullptr, ""},
    {"Options", "Keyboard Shortcuts…", ""},
    {"Options", "Cloud Service…", ""},
    {"Recent", "Browse Recent…", ""},
    {"Recent", "Clear Missing Recent…", ""},
    {"Recent", "Clear All Recent…", ""},
    {"Cloud", "Link to Cloud…", ""},
    {"Help", "About", ""},
    {"Help", "Testing Help", ""},
    {"Help", "Tips", ""},
    {"Help", "Key Controls", ""},
    {"Help", "Find Command…", "Ctrl+Shift+P"},
};

// The order is checked as well as the names. menus_in_order() counts the rows of MENU_TABLE for
// these titles, so a new menu has to be added both here and in the table.
const QStringList MENU_TITLES = {"File", "Edit", "Tools", "Options", "Recent", "Cloud", "Help"};

// Entries of the menu bar that open no menu are skipped here, which is why menus_in_order() also
// compares the bar's own action count with 7.
QList<QMenu *> menus_of(QMainWindow &window) {
    QList<QMenu *> menus;
    for (QAction *a : window.menuBar()->actions())
        if (a->menu())
            menus.append(a->menu());
    return menus;
}

// Compares the title after without_mnemonic(), so callers pass "File" as the user reads it. Gives
// nullptr when no menu has that title.
QMenu *menu_titled(QMainWindow &window, const QString &title) {
    for (QMenu *m : menus_of(window))
        if (editor::without_mnemonic(m->title()) == title)
            return m;
    return nullptr;
}

// Gives the first entry whose shown text matches, or nullptr if either the menu or the entry is
// not there; callers check the result before triggering it.
QAction *action_titled(QMainWindow &window, const QString &menu, const QString &text) {
    if (QMenu *m = menu_titled(window, menu))
        for (QAction *a : m->actions())
            if (command_tests::shown(a) == text)
                return a;
    return nullptr;
}

using Question = command_tests::MessageCall;

// The kit's prompt recorder, answering every message box with one button.
struct Answering : command_tests::PromptRecorder {
    // A recorder works on the Prompts it is given, so it has to be built on the test's _prompts,
    // the object the window was made with. The tests build it after the window and count on the
    // window consulting it when it asks.
    Answering(dialogs::Prompts &prompts, QMessageBox::StandardButton answer)
        : PromptRecorder(prompts) {
        // The answer given to a message box; it is set once here and holds for as many questions
        // as the window asks.
        otherwise = answer;
    }
    // A reference to the recorder's own list, not a copy, so it grows with each question asked and
    // can be read again after a second close.
    const QList<Question> &asked = messages;
};

} // namespace

// Qt Test calls the private slots: initTestCase() once, then init() and cleanup() around each
// test, and around each data row where a test has a matching function ending in _data. Every row
// therefore starts from new settings and builds its own window. Helpers stay out of the slots
// section so that they are not run as tests.
class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    // Created in init(), so a test can store values in it before calling _make_window() and have
    // the window start with them.
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    // Built from references to the two members above. Being declared last it is also destroyed
    // first, so neither goes away while the window exists.
    std::unique_ptr<editor::MainWindow> _window;

    // Call it after the settings a test needs are in place. The reference stays good until
    // cleanup() or another call, either of which destroys the window it names. Closing the window
    // does not end it: the tests still ask isVisible() afterwards.
    editor::MainWindow &_make_window() {
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        return *_window;
    }

private Q_SLOTS:
    // Done once for the whole run, before the first window is made.
    void initTestCase() { test_support::load_images(); }

    void init() { _settings = std::make_unique<test_support::IsolatedSettings>(); }

    void cleanup() {
        // The window goes first because it was built on the settings and the prompts.
        _window.reset();
        // A test's recorder is a local and is gone by now. A new Prompts keeps its answers out of
        // the next test, and real_question_box() needs one without a recorder to get the real box.
        _prompts = dialogs::Prompts();
        _settings.reset();
    }

    // The window starts on the default level with an unnamed, saved document and no history.
    void starts_with_default_level() {
        editor::MainWindow &w = _make_window();
        // A const reference to the window's own document, not a copy, so the checks after the
        // paint stroke at the end see the edited state.
        const lw::LevelDocument &doc = *w.document();
        const lw::Level &level = doc.level();
        QCOMPARE(w.windowTitle(), QStringLiteral("Varnisk Level Editor"));
        QCOMPARE(doc.file_path(), QString());
        QVERIFY(doc.is_saved());
        QVERIFY(!doc.can_undo() && !doc.can_redo());
        QCOMPARE(doc.width(), 25);
        QCOMPARE(level.grid[10][10], T::EXIT);
        QCOMPARE(level.grid[14][10], T::SPAWNER_RIGHT);
        QCOMPARE(level.grid[0][0], T::EMPTY);
        QCOMPARE(level.exit_limit[0], 12);
        QCOMPARE(level.win_condition, QStringLiteral("all"));

        // The view sits in a scroll area at the top of the window's central widget, the palette
        // below that.
        QScrollArea *area = test_kit::view_area_of(w);
        QCOMPARE(area->parentWidget(), w.centralWidget());
        QCOMPARE(test_kit::palette_of(w)->parentWidget(), w.centralWidget());
        QCOMPARE(w.centralWidget()->layout()->indexOf(area), 0);
        QCOMPARE(w.centralWidget()->layout()->indexOf(test_kit::palette_of(w)), 1);
        // qobject_cast gives nullptr for a widget of another class, so the check that follows has
        // to come before the view is used.
        auto *view = qobject_cast<lw::LevelWidget *>(area->widget());
        QVERIFY(view);
        QCOMPARE(view, test_kit::view_of(w));
        QVERIFY(view->zoom()); // editor mode: previews have no zoom
        QCOMPARE(view->document(), w.document());
        QCOMPARE(test_kit::brush_of(w)->item(), T::SPAWNER_UP);
        QVERIFY(view->cross_hairs());

        // An edit of the level marks the document unsaved; nothing else changes.
        test_kit::paint_stroke(*w.document(), T::ROCK, {{0, 0}});
        QVERIFY(!doc.is_saved());
        QCOMPARE(doc.file_path(), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("Varnisk Level Editor"));
    }

    // Start-up reads the images folder that lies beside the program (in the build tree the
    // tests sit beside the editor).
    void images_folder_is_beside_the_program() {
        // canonicalPath() resolves symbolic links and "..", so two spellings of one folder compare
        // equal. It is empty for a folder that does not exist, so two missing folders would match
        // as well; the check for a picture file below rules that out.
        QCOMPARE(QDir(editor::images_folder()).canonicalPath(),
                 QDir(QStringLiteral(VARNISK_TEST_IMAGES_DIR)).canonicalPath());
        QVERIFY(QFileInfo::exists(QDir(editor::images_folder()).filePath("anthill.png")));
    }

    void menus_in_order() {
        editor::MainWindow &w = _make_window();
        QStringList titles;
        for (QMenu *m : menus_of(w))
            titles.append(editor::without_mnemonic(m->title()));
        QCOMPARE(titles, MENU_TITLES);
        QCOMPARE(w.menuBar()->actions().size(), 7);
        for (const QString &title : MENU_TITLES) {
            // Counts the rows of this menu, separators included, as QMenu::actions() lists them
            // too. File has 9: eight commands and one separator.
            int expected = 0;
            for (const MenuEntry &e : MENU_TABLE)
                expected += title == QString::fromUtf8(e.menu);
            QCOMPARE(menu_titled(w, title)->actions().size(), expected);
        }
        // The next checks tie the names used to look up objects to places in the menus.
        // toggle_size is at index 3 of Edit because Undo, Redo and a separator take 0 to 2.
        QCOMPARE(command_tests::named<QMenu>(w, QStringLiteral("cloud_menu")),
                 menu_titled(w, QStringLiteral("Cloud")));
        QCOMPARE(command_tests::action(w, QStringLiteral("undo")),
                 menu_titled(w, QStringLiteral("Edit"))->actions().at(0));
        QCOMPARE(command_tests::action(w, QStringLiteral("redo")),
                 menu_titled(w, QStringLiteral("Edit"))->actions().at(1));
        QCOMPARE(command_tests::action(w, QStringLiteral("toggle_size")),
                 menu_titled(w, QStringLiteral("Edit"))->actions().at(3));
    }

    // Start-up work that can wait (the recovery question, the platform's credential store)
    // runs after the window's first paint, not before it as a timer of no delay would; a
    // window that never paints gets it after a while all the same.
    void start_up_work_waits_for_the_first_frame() {
        // Notes that a paint event has arrived, which lets the callback below tell whether it ran
        // before or after the first frame.
        struct Board : QWidget {
            void paintEvent(QPaintEvent *) override { painted = true; }
            bool painted = false;
        };
        // One board is shown and the other never is, to cover both ways the work can start: by a
        // paint, and by the wait running out.
        Board shown, hidden;
        shown.resize(200, 100);
        int runs = 0;
        bool painted_first = false, hidden_ran = false;
        // The callbacks capture locals by reference, so both must have run before this function
        // returns; the waits below see to that when the test passes.
        editor::after_first_frame(&shown, [&] {
            ++runs;
            painted_first = shown.painted;
        });
        editor::after_first_frame(&hidden, [&] { hidden_ran = true; });
        shown.show();
        QTRY_COMPARE(runs, 1);
        QVERIFY(painted_first);
        // A second paint must not run the work again, so the count is still 1 after time for it to
        // happen.
        shown.update();
        QTest::qWait(50);
        QCOMPARE(runs, 1);
        // Checked before the wait is over: a widget that has not painted must not get its work
        // straight away.
        QVERIFY(!hidden_ran);
        // The fallback is due after FIRST_FRAME_WAIT_MS; the extra 3000 ms leave room for a slow
        // machine. The last check confirms it was the wait, not a paint, that started the work.
        QTRY_VERIFY_WITH_TIMEOUT(hidden_ran, editor::FIRST_FRAME_WAIT_MS + 3000);
        QVERIFY(!hidden.painted);
    }

    // The platform's credential store is asked once the window is up; until then the window goes
    // by the settings file, and afterwards by what that store holds.
    void credentials_chosen_after_start_take_over() {
        // A store held in memory that already has an id, as if linked in an earlier session. After
        // remove() its read() gives an empty string, not an empty optional.
        struct Held : cloud_service::CredentialStore {
            std::optional<QString> read() override { return id; }
            bool write(const QString &user_id) override {
                id = user_id;
                return true;
            }
            bool remove() override {
                id.clear();
                return true;
            }
            QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        };
        editor::MainWindow &w = _make_window();
        // Reads the menu anew on each call, so the same lambda shows the entries before and after
        // the store is handed over.
        const auto entries = [&w] {
            QStringList texts;
            for (QAction *a :
                 command_tests::named<QMenu>(w, QStringLiteral("cloud_menu"))->actions())
                texts << command_tests::shown(a);
            return texts;
        };
        QCOMPARE(w.cloud().user_id(), QString());
        QCOMPARE(entries(), QStringList{"Link to Cloud…"});
        auto held = std::make_unique<Held>();
        // Copied before the move, since held is null once the window has taken the store.
        const QString id = held->id;
        w.set_credentials(std::move(held));
        QCOMPARE(w.cloud().user_id(), id);
        QVERIFY(entries().contains(QStringLiteral("Save to Cloud…")));
        QVERIFY(!entries().contains(QStringLiteral("Link to Cloud…")));
        // The id came from the store and must stay there: taking it over does not write it to the
        // settings.
        QVERIFY(!_settings->get_keys().contains(QStringLiteral("UserId")));
    }

    void menu_entry_data() {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("separator");
        QMap<QString, int> positions;
        for (const MenuEntry &e : MENU_TABLE) {
            const QString menu = QString::fromUtf8(e.menu);
            // operator[] starts a menu not seen before at 0, and the increment numbers its rows:
            // in File, New gets 0 and Save gets 4.
            const int position = positions[menu]++;
            const QString text = e.text ? QString::fromUtf8(e.text) : QStringLiteral("separator");
            // The position makes row names unique where the text is not, as in "Edit 2 separator"
            // and "Edit 9 separator".
            QTest::addRow("%s %d %s", e.menu, position, qPrintable(text))
                << menu << position << (e.text ? text : QString()) << QString::fromUtf8(e.shortcut)
                << (e.text == nullptr);
        }
    }

    void menu_entry() {
        QFETCH(QString, menu);
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QString, shortcut);
        QFETCH(bool, separator);
        editor::MainWindow &w = _make_window();
        QMenu *m = menu_titled(w, menu);
        QVERIFY(m);
        // Guards the at() below, which asserts on an index out of range if the menu is shorter
        // than the table.
        QVERIFY(position < m->actions().size());
        QAction *a = m->actions().at(position);
        QCOMPARE(a->isSeparator(), separator);
        // A separator has no text, shortcut or state worth comparing, so its row ends here.
        if (separator)
            return;
        QCOMPARE(command_tests::shown(a), text);
        // Undo and Redo take the platform's standard keys (Redo Ctrl+Y too, where the platform
        // has not got it), and have nothing to do yet.
        const bool history = text == QLatin1String("Undo") || text == QLatin1String("Redo");
        if (history) {
            // keyBindings() lists the keys for the platform the test runs on, so this list differs
            // between systems. The comparison below is of whole lists, order included: the
            // platform's keys come first and Ctrl+Y is appended at the end if missing.
            QList<QKeySequence> keys = QKeySequence::keyBindings(
                text == QLatin1String("Undo") ? QKeySequence::Undo : QKeySequence::Redo);
            const QKeySequence ctrl_y(QStringLiteral("Ctrl+Y"));
            if (text == QLatin1String("Redo") && !keys.contains(ctrl_y))
                keys.append(ctrl_y);
            QCOMPARE(a->shortcuts(), keys);
            bool standard = false;
            // One match among the table's alternatives is enough, as a platform need not have all
            // of them.
            for (const QString &key : shortcut.split(QLatin1Char('|')))
                standard = standard || keys.contains(QKeySequence(key));
            QVERIFY2(standard, qPrintable(QKeySequence::listToString(keys)));
        } else {
            QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
        }
        // Undo and Redo have nothing to do yet, and a quarter turn wants a selection.
        const bool idle = history || text.startsWith(QStringLiteral("Rotate 90°"));
        QCOMPARE(a->isEnabled(), !idle);
        // The tools are chosen one at a time; the entries that show and hide the Problems panel
        // and the colour letters carry a check mark too. The layers the Select tool takes are a
        // submenu of their own.
        QCOMPARE(a->isCheckable(), (menu == QLatin1String("Tools") && !a->menu()) ||
                                       text == QLatin1String("Problems") ||
                                       text == QLatin1String("Colour Letters"));
    }

    // The Edit menu's first entry offers the other cell size.
    void size_entry_text_data() {
        // The text names the size a click would switch to: with 40 stored the entry offers the
        // default size. " 40 " counts as 40, while "abc" gives the same text as an absent key.
        QTest::addColumn<QString>("stored"); // null: the key is absent
        QTest::addColumn<QString>("text");
        QTest::newRow("absent") << QString() << "Use small grid size";
        QTest::newRow("60") << "60"
                            << "Use small grid size";
        QTest::newRow("40") << "40"
                            << "Use default grid size";
        QTest::newRow(" 40 with spaces") << " 40 "
                                         << "Use default grid size";
        QTest::newRow("letters") << "abc"
                                 << "Use small grid size";
    }

    void size_entry_text() {
        QFETCH(QString, stored);
        QFETCH(QString, text);
        // isNull() rather than isEmpty(), so that "key absent" stays distinct from a key stored
        // with an empty value. The key has to be written before the window is made.
        if (!stored.isNull())
            _settings->set_string(QStringLiteral("editor-size"), stored);
        editor::MainWindow &w = _make_window();
        QCOMPARE(command_tests::shown(command_tests::action(w, QStringLiteral("toggle_size"))),
                 text);
    }

    // "Open Recent…" and "Browse Recent…" run the same command: the recent-file browser.
    void open_recent_and_browse_recent_are_one_command() {
        editor::MainWindow &w = _make_window();
        QStringList shown;
        command_tests::PromptRecorder prompts(_prompts);
        // Takes the place of running the dialog: it notes the dialog's class and answers Rejected,
        // so no file is chosen and the document stays as it was.
        prompts.answer_dialog = [&shown](QDialog &dialog) {
            shown.append(QString::fromLatin1(dialog.metaObject()->className()));
            return int(QDialog::Rejected);
        };
        QAction *open_recent =
            action_titled(w, QStringLiteral("File"), QStringLiteral("Open Recent…"));
        QAction *browse =
            action_titled(w, QStringLiteral("Recent"), QStringLiteral("Browse Recent…"));
        QVERIFY(open_recent && browse);
        open_recent->trigger();
        browse->trigger();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0], shown[1]);
        // contains() and not equality, since className() includes the namespace of a class that
        // has one.
        QVERIFY2(shown[0].contains(QStringLiteral("BrowseDialog")), qPrintable(shown[0]));
        QVERIFY(w.document()->is_saved());
    }

    void window_sized_to_contents_data() {
        QTest::addColumn<int>("cs");
        QTest::addColumn<QSize>("view");
        // The width is 25 columns of the cell size: 25 × 60 = 1500 and 25 × 40 = 1000. The height
        // covers the board and the palette below it, and shrinks by the same factor, 1200 × 40 /
        // 60 = 800.
        QTest::newRow("60") << 60 << QSize(1500, 1200);
        QTest::newRow("40") << 40 << QSize(1000, 800);
    }

    void window_sized_to_contents() {
        QFETCH(int, cs);
        QFETCH(QSize, view);
        // Stored before the window is made, because the window takes its starting size from it.
        _settings->set_cell_size(cs);
        editor::MainWindow &w = _make_window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.centralWidget()->size(), view);
        // The tool bar sits between the menu bar and the board.
        const int bar = (w.menuBar()->isNativeMenuBar() ? 0 : w.menuBar()->height()) +
                        w.findChild<QToolBar *>(QStringLiteral("tools"))->height();
        const int status = w.statusBar()->height();
        QCOMPARE(w.size(), view + QSize(0, bar + status));
        QCOMPARE(w.centralWidget()->geometry().topLeft(), QPoint(0, bar));
    }

    // After a change of board size the window shrinks and grows around the view.
    void update_window_size_follows_the_board() {
        editor::MainWindow &w = _make_window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Measured once, before the board changes; both comparisons below rely on the bars keeping
        // their heights at either width.
        const int bar = (w.menuBar()->isNativeMenuBar() ? 0 : w.menuBar()->height()) +
                        w.findChild<QToolBar *>(QStringLiteral("tools"))->height();
        const int status = w.statusBar()->height();
        // The sizes are compared right after the change with no wait, so the window has to resize
        // within the document's change and not in a later event.
        test_kit::set_up_level(*w.document(),
                               [](lw::Level &l) { lw::resize_grid(l, lw::GridSize::MIN); });
        // The width is 17 columns of 60, 17 × 60 = 1020, and for the largest board below 28 × 60 =
        // 1680. The heights do not grow in step with the rows, since the central widget holds the
        // palette as well.
        QCOMPARE(w.centralWidget()->size(), QSize(1020, 968));
        QCOMPARE(w.size(), QSize(1020, 968 + bar + status));
        test_kit::set_up_level(*w.document(),
                               [](lw::Level &l) { lw::resize_grid(l, lw::GridSize::MAX); });
        QCOMPARE(w.centralWidget()->size(), QSize(1680, 1266));
        QCOMPARE(w.size(), QSize(1680, 1266 + bar + status));
    }

    // Closing without unsaved changes asks nothing.
    void close_when_saved_asks_nothing_data() {
        // The route is a word for _close_by(), which reads "close" and "quit" and takes anything
        // else as the key press.
        QTest::addColumn<QString>("route");
        QTest::newRow("close") << "close";
        QTest::newRow("Quit entry") << "quit";
        QTest::newRow("Ctrl+Q") << "key";
    }

    void close_when_saved_asks_nothing() {
        QFETCH(QString, route);
        editor::MainWindow &w = _make_window();
        w.show();
        // Active and not merely exposed, because the Ctrl+Q route sends a key press, and shortcuts
        // work in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Cancel would keep the window open, so a question asked by mistake shows up twice: in the
        // recorded list and in the window still being visible.
        Answering prompts(_prompts, QMessageBox::Cancel);
        _close_by(w, route);
        QVERIFY(prompts.asked.isEmpty());
        QVERIFY(!w.isVisible());
    }

    void close_with_unsaved_changes_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("closes");
        // Three routes with three answers each make nine rows, so the question cannot be tied to
        // just one way of closing.
        for (const char *route : {"close", "quit", "key"}) {
            QTest::addRow("%s, Cancel", route) << route << QMessageBox::Cancel << false;
            QTest::addRow("%s, Discard", route) << route << QMessageBox::Discard << true;
            // Escape or closing the box answers as no button at all.
            QTest::addRow("%s, box closed", route) << route << QMessageBox::NoButton << false;
        }
    }

    void close_with_unsaved_changes() {
        QFETCH(QString, route);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(bool, closes);
        editor::MainWindow &w = _make_window();
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        lw::LevelDocument &doc = *w.document();
        test_kit::set_up_file(doc, QStringLiteral("/levels/one"), true);
        // The stroke makes the document unsaved; without it the close would ask nothing.
        test_kit::paint_stroke(doc, T::ROCK, {{3, 3}});
        // Copies taken after the stroke, to show that neither answer touches the level: Discard
        // closes the window but does not undo the edit.
        const lw::Grid grid = doc.level().grid;
        const lw::Grid overlay = doc.level().overlay_grid;

        Answering prompts(_prompts, answer);
        _close_by(w, route);
        QCOMPARE(prompts.asked.size(), 1);
        // Refers into the recorded list, which the second close below adds to, so q must not be
        // used after that.
        const Question &q = prompts.asked.first();
        QCOMPARE(q.parent, &w);
        QCOMPARE(q.icon, QMessageBox::Question);
        QCOMPARE(q.title, QStringLiteral("Unsaved Changes"));
        QCOMPARE(q.text, QStringLiteral("You have unsaved changes. Discard them?"));
        QCOMPARE(q.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);

        // close() hides the window without destroying it, so the window and its document can still
        // be examined after Discard.
        QCOMPARE(w.isVisible(), !closes);
        QVERIFY(doc.level().grid == grid);
        QVERIFY(doc.level().overlay_grid == overlay);
        QCOMPARE(doc.file_path(), QStringLiteral("/levels/one"));
        if (!closes) {
            // A refused close must leave the document unsaved; otherwise the second attempt would
            // go through without a question.
            QVERIFY(!doc.is_saved());
            // Asking again asks again.
            _close_by(w, route);
            QCOMPARE(prompts.asked.size(), 2);
        }
    }

    // The real question box: Cancel keeps the window, Discard lets it close.
    void real_question_box_data() {
        QTest::addColumn<QMessageBox::StandardButton>("button");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel") << QMessageBox::Cancel << false;
        QTest::newRow("Discard") << QMessageBox::Discard << true;
    }

    void real_question_box() {
        QFETCH(QMessageBox::StandardButton, button);
        QFETCH(bool, closes);
        editor::MainWindow &w = _make_window();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        test_kit::paint_stroke(*w.document(), T::ROCK, {{3, 3}});
        QString title, text;
        bool answered = false;
        // Queued before close(), which does not return while the modal box is open. The box runs
        // its own event loop, and the timer fires inside it and presses the button.
        QTimer::singleShot(0, [&] {
            // Null if the active modal widget is missing or is not a message box; answered then
            // stays false and the test fails below.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            title = box->windowTitle();
            text = box->text();
            // button() gives nullptr if the box has no such button. The box is then rejected, as
            // leaving it open would block close() and hang the test.
            if (QAbstractButton *b = box->button(button)) {
                answered = true;
                b->click();
            } else {
                box->reject();
            }
        });
        w.close();
        // Checked first, so that a box that never came up is reported as such and not as a wrong
        // title.
        QVERIFY(answered);
        QCOMPARE(title, QStringLiteral("Unsaved Changes"));
        QCOMPARE(text, QStringLiteral("You have unsaved changes. Discard them?"));
        QCOMPARE(w.isVisible(), !closes);
    }

private:
    // Takes the window through one of the three ways a user can close it.
    void _close_by(editor::MainWindow &w, const QString &route) {
        if (route == QLatin1String("close")) {
            w.close();
        } else if (route == QLatin1String("quit")) {
            QAction *quit = action_titled(w, QStringLiteral("File"), QStringLiteral("Quit"));
            // On failure QVERIFY returns from this helper alone: the test is marked as failed, but
            // the caller carries on with its own checks.
            QVERIFY(quit);
            quit->trigger();
        } else {
            // Sent to the window itself, so it arrives at the Quit entry by way of its shortcut
            // and tests the key binding too.
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        }
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
