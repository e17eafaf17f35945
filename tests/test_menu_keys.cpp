// The menus by keyboard on the shown window: every menu opens by Alt and its letter and by F10
// and the arrow keys, every entry has a letter of its own, and a letter with Alt, Ctrl or Meta
// never chooses a palette item while a plain one still does.
#include "app/action_table.h"
#include "app/main_window.h"
#include "tests/test_kit.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <memory>
#include <optional>

using cell_types::CellType;
namespace lw = level_widget;

namespace {

const QStringList MENUS{"File", "Edit", "Tools", "Options", "Recent", "Cloud", "Help"};

// The key that a menu title or entry opens with Alt, or an empty sequence.
QKeySequence mnemonic(const QString &text) { return QKeySequence::mnemonic(text); }

QByteArray name(CellType t) { return cell_types::cell_type_name(t); }

} // namespace

class TestMenuKeys : public QObject {
    Q_OBJECT

    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    QList<QAction *> _titles() { return _window->menuBar()->actions(); }
    lw::Brush *_brush() { return test_kit::brush_of(*_window); }

    // Closes whatever menu is open, by Escape as the user would, until none is.
    void _close_menus() {
        for (int i = 0; i < 4 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    }

private Q_SLOTS:
    void init() {
        if (!editor::platform_shows_mnemonics())
            QSKIP("this platform's menus show no mnemonics");
        _settings.emplace();
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        _window->show();
        _window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_window.get()));
        test_kit::view_of(*_window)->setFocus();
        _brush()->set_item(CellType::ROCK);
    }

    void cleanup() {
        _close_menus();
        _window.reset();
        _settings.reset();
    }

    // The titles read as before, each opens by Alt and a letter no other title has, and the
    // letters choose no item on the way.
    void every_menu_by_alt_and_its_letter() {
        QStringList shown;
        QList<QKeySequence> letters;
        for (QAction *title : _titles()) {
            shown << command_tests::shown(title);
            const QKeySequence letter = mnemonic(title->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(title->text()));
            QVERIFY2(!letters.contains(letter), qPrintable(title->text()));
            letters << letter;
        }
        QCOMPARE(shown, MENUS);
        for (int i = 0; i < _titles().size(); ++i) {
            QAction *title = _titles()[i];
            QTest::keyClick(_window.get(), Qt::Key(letters[i][0].key()), Qt::AltModifier);
            QTRY_COMPARE(QApplication::activePopupWidget(), title->menu());
            _close_menus();
            QCOMPARE(name(_brush()->item()), name(CellType::ROCK));
        }
    }

    // In every menu each entry has a letter, none twice, and the letter runs it once the menu
    // is open: here Edit, then Alt+letter of "Select All".
    void every_entry_has_its_own_letter() {
        for (QAction *title : _titles()) {
            QList<QKeySequence> letters;
            for (QAction *entry : title->menu()->actions()) {
                if (entry->isSeparator())
                    continue;
                const QKeySequence letter = mnemonic(entry->text());
                QVERIFY2(!letter.isEmpty(), qPrintable(entry->text()));
                QVERIFY2(!letters.contains(letter), qPrintable(entry->text()));
                letters << letter;
            }
        }
        QAction *select_all = command_tests::action(*_window, QStringLiteral("select_all"));
        QAction *edit = _titles()[MENUS.indexOf("Edit")];
        QTest::keyClick(_window.get(), Qt::Key(mnemonic(edit->text())[0].key()), Qt::AltModifier);
        QTRY_COMPARE(QApplication::activePopupWidget(), edit->menu());
        QTest::keyClick(edit->menu(), Qt::Key(mnemonic(select_all->text())[0].key()));
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QCOMPARE(test_kit::tools_of(*_window)->selection(),
                 lw::board_rect(_window->document()->level()));
    }

    // F10 opens the first menu; Right goes along the bar to every other one and round again.
    void f10_and_the_arrows_reach_every_menu() {
        QTest::keyClick(_window.get(), Qt::Key_F10);
        QTRY_COMPARE(QApplication::activePopupWidget(), _titles()[0]->menu());
        for (int i = 1; i <= _titles().size(); ++i) {
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
            QTRY_COMPARE(QApplication::activePopupWidget(),
                         _titles()[i % _titles().size()]->menu());
        }
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Left);
        QTRY_COMPARE(QApplication::activePopupWidget(), _titles().last()->menu());
        QCOMPARE(name(_brush()->item()), name(CellType::ROCK));
    }

    // A letter with Alt, Ctrl or Meta that opens no menu and runs no command chooses nothing;
    // the same letter alone chooses its item.
    void modified_letters_choose_no_item() {
        lw::LevelWidget *view = test_kit::view_of(*_window);
        for (const Qt::KeyboardModifiers held :
             {Qt::KeyboardModifiers(Qt::AltModifier), Qt::KeyboardModifiers(Qt::MetaModifier),
              Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier)}) {
            QTest::keyClick(view, Qt::Key_K, held);
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
            QCOMPARE(name(_brush()->item()), name(CellType::ROCK));
        }
        QTest::keyClick(view, Qt::Key_K);
        QCOMPARE(name(_brush()->item()), name(CellType::WHITE_ARROW_UP));
        QTest::keyClick(view, Qt::Key_Tab);
        QCOMPARE(
            name(_brush()->item()),
            name(cell_types::PLACEABLE_TYPES[cell_types::placeable_index(CellType::WHITE_ARROW_UP) +
                                             1]));
    }
};

QTEST_MAIN(TestMenuKeys)
#include "test_menu_keys.moc"
