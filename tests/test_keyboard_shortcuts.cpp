// The keys of the window's commands: the keys of the turns, Export Picture and the cloud
// commands pressed on a shown window, no key given twice, and Options › Keyboard Shortcuts…
// changing a key by key presses, keeping it in the settings for the next window, refusing a
// conflict and going back to the commands' own keys.
#include "app/main_window.h"
#include "dialogs/shortcuts_dialog.h"
#include "model/level_document.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <optional>

using cell_types::CellType;
using command_tests::LevelSnapshot;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

const QString LINKED_ID = QStringLiteral("0123456789abcdef0123456789abcdef");

// A key sequence of one chord as QTest presses it.
struct Chord {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

Chord chord_of(const QKeySequence &sequence) {
    const QKeyCombination combination = sequence[0];
    return {combination.key(), combination.keyboardModifiers()};
}

// The row of the dialog's list whose command text is `path`.
QTreeWidgetItem *row_of(QTreeWidget &list, const QString &path) {
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->text(0) == path)
            return list.topLevelItem(i);
    return nullptr;
}

} // namespace

class TestKeyboardShortcuts : public QObject {
    Q_OBJECT

private:
    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;
    std::unique_ptr<editor::MainWindow> _window;

    // The window system may tell of an activation before the application knows of it.
    static void _wait_active(QWidget &window) {
        for (int wait = 0; wait < 250 && QApplication::activeWindow() != &window; ++wait)
            QTest::qWait(20);
        if (QApplication::activeWindow() != &window)
            qFatal("%s did not become the active window", window.metaObject()->className());
    }

    editor::MainWindow &_show_window() {
        _window = std::make_unique<editor::MainWindow>(*_settings, _prompts);
        // Nothing answers there: a cloud request fails at once.
        _window->cloud().set_base_url(QStringLiteral("http://127.0.0.1:9"));
        _window->show();
        if (!QTest::qWaitForWindowActive(_window.get()))
            qFatal("the window did not become active");
        _wait_active(*_window);
        test_kit::view_of(*_window)->setFocus();
        return *_window;
    }

    QAction *_action(const char *name) {
        return command_tests::action(*_window, QLatin1String(name));
    }

    // Presses the key on the board, as the user would.
    void _press(const QKeySequence &key) {
        const Chord chord = chord_of(key);
        QTest::keyClick(test_kit::view_of(*_window), chord.key, chord.modifiers);
    }

    // Opens Options › Keyboard Shortcuts… and hands the shown dialog to `answer`, which
    // gives how it ended.
    int _in_dialog(PromptRecorder &prompts, const std::function<void(QDialog &)> &answer) {
        int result = -1;
        prompts.answer_dialog = [&](QDialog &dialog) {
            dialog.show();
            if (!QTest::qWaitForWindowActive(&dialog))
                qFatal("the dialog did not become active");
            _wait_active(dialog);
            answer(dialog);
            result = dialog.result();
            dialog.hide();
            // As the window system gives the window back the keyboard after a modal dialog.
            _window->activateWindow();
            _wait_active(*_window);
            return result;
        };
        command_tests::trigger(*_window, QStringLiteral("keyboard_shortcuts"));
        prompts.answer_dialog = {};
        return result;
    }

    // Types the filter, then records `key` in the chosen command's key field.
    static void _record(QDialog &dialog, const QString &filter, const QKeySequence &key,
                        const char *field = "shortcut_key") {
        auto *filter_field = command_tests::named<QLineEdit>(dialog, "shortcut_filter");
        filter_field->setFocus();
        filter_field->selectAll();
        QTest::keyClicks(filter_field, filter);
        auto *edit = command_tests::named<QKeySequenceEdit>(dialog, QLatin1String(field));
        edit->setFocus();
        const Chord chord = chord_of(key);
        QTest::keyClick(edit, chord.key, chord.modifiers);
    }

    static void _click(QDialog &dialog, const char *name) {
        QTest::mouseClick(command_tests::named<QAbstractButton>(dialog, QLatin1String(name)),
                          Qt::LeftButton);
    }

    static void _click_ok(QDialog &dialog) {
        QTest::mouseClick(
            command_tests::only<QDialogButtonBox>(dialog)->button(QDialogButtonBox::Ok),
            Qt::LeftButton);
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _settings->set_user_id(LINKED_ID);
    }

    void cleanup() {
        _window.reset();
        _settings.reset();
    }

    // Each of these keys runs its command on a shown window: the turns change the board (a
    // quarter turn wants a square selection), Export Picture asks for a file, the cloud
    // commands go to work.
    void keys_run_their_commands_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("mirror horizontally") << "mirror_horizontally"
                                             << "Ctrl+Shift+H";
        QTest::newRow("mirror vertically") << "mirror_vertically"
                                           << "Ctrl+Shift+V";
        QTest::newRow("rotate 180") << "rotate_180"
                                    << "Ctrl+Shift+T";
        QTest::newRow("rotate clockwise") << "rotate_clockwise"
                                          << "Ctrl+Shift+R";
        QTest::newRow("rotate counter-clockwise") << "rotate_counter_clockwise"
                                                  << "Ctrl+Shift+L";
        QTest::newRow("export picture") << "export_picture"
                                        << "Ctrl+Shift+E";
        QTest::newRow("save to cloud") << "save_cloud"
                                       << "Ctrl+Shift+U";
        QTest::newRow("browse cloud") << "browse_cloud"
                                      << "Ctrl+Shift+B";
    }

    void keys_run_their_commands() {
        QFETCH(QString, name);
        QFETCH(QString, key);
        PromptRecorder prompts(_prompts);
        QStringList dialogs_run;
        prompts.answer_dialog = [&dialogs_run](QDialog &dialog) {
            dialogs_run << QLatin1String(dialog.metaObject()->className());
            return int(QDialog::Rejected);
        };
        editor::MainWindow &window = _show_window();
        lw::LevelDocument &document = *window.document();
        // Something off the board's centre lines, so that every turn moves it.
        document.edit(QStringLiteral("set up"),
                      [](lw::Level &level) { level.grid[3][2] = CellType::GEM; });
        const bool quarter = name.startsWith(QLatin1String("rotate_c"));
        if (quarter)
            test_kit::tools_of(window)->set_selection(QRect(2, 1, 4, 4));
        const LevelSnapshot before = LevelSnapshot::take(document.level());
        QAction *action = command_tests::action(window, name);
        QCOMPARE(action->shortcuts(), QList<QKeySequence>{QKeySequence(key)});
        QVERIFY(action->isEnabled());
        QSignalSpy runs(action, &QAction::triggered);

        _press(QKeySequence(key));

        QCOMPARE(runs.size(), 1);
        const bool turn = name.startsWith(QLatin1String("mirror")) || name.startsWith("rotate");
        QCOMPARE(!(LevelSnapshot::take(document.level()) == before), turn);
        if (turn)
            QCOMPARE(document.undo_text(), command_tests::shown(action));
        if (name == QLatin1String("export_picture"))
            QCOMPARE(dialogs_run, QStringList{"dialogs::PictureDensityDialog"});
        if (name == QLatin1String("save_cloud"))
            QCOMPARE(dialogs_run, QStringList{"dialogs::LevelNameDialog"});
    }

    // No key is given to two of the window's commands; linked, every Cloud entry is there.
    // (The dialog's conflicts, which start empty, cover the keys that the board keeps.)
    void no_key_taken_twice() {
        editor::MainWindow &window = _show_window();
        std::map<QString, QString> holder;
        int named = 0;
        for (const QAction *action : window.findChildren<QAction *>()) {
            if (action->objectName().isEmpty() || action->menu())
                continue;
            ++named;
            for (const QKeySequence &key : action->shortcuts()) {
                const QString text = key.toString(QKeySequence::PortableText);
                const auto [it, first] = holder.emplace(text, action->objectName());
                QVERIFY2(first, qPrintable(text + QStringLiteral(": ") + it->second +
                                           QStringLiteral(" and ") + action->objectName()));
            }
        }
        QVERIFY(holder.count(QStringLiteral("Ctrl+Shift+U")));
        QVERIFY(named > 40);
    }

    // A key recorded by key presses holds at once, in the process's other windows too, is kept
    // in the settings and holds in the next window; the command's old key no longer runs it.
    void changed_key_kept_for_the_next_window() {
        {
            PromptRecorder prompts(_prompts);
            editor::MainWindow other(*_settings, _prompts);
            _show_window();
            const int result = _in_dialog(prompts, [](QDialog &dialog) {
                auto *list = command_tests::named<QTreeWidget>(dialog, "shortcut_list");
                QVERIFY(row_of(*list, QStringLiteral("Edit › Mirror Horizontally")));
                _record(dialog, QStringLiteral("mirror hor"), QKeySequence("Ctrl+Alt+M"));
                QCOMPARE(list->currentItem()->text(0),
                         QStringLiteral("Edit › Mirror Horizontally"));
                QCOMPARE(list->currentItem()->text(1),
                         QKeySequence("Ctrl+Alt+M").toString(QKeySequence::NativeText));
                // Enter ends the key rather than becoming part of it, and leaves the dialog
                // open; on the list it goes back to the key.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QCOMPARE(QApplication::focusWidget(), list);
                QVERIFY(dialog.isVisible());
                QTest::keyClick(list, Qt::Key_Enter);
                QCOMPARE(QApplication::focusWidget(),
                         command_tests::named<QKeySequenceEdit>(dialog, "shortcut_key"));
                QVERIFY(dialog.isVisible());
                QCOMPARE(list->currentItem()->text(1),
                         QKeySequence("Ctrl+Alt+M").toString(QKeySequence::NativeText));
                _click_ok(dialog);
            });
            QCOMPARE(result, int(QDialog::Accepted));
            QCOMPARE(_action("mirror_horizontally")->shortcuts(),
                     QList<QKeySequence>{QKeySequence("Ctrl+Alt+M")});
            QCOMPARE(
                command_tests::action(other, QStringLiteral("mirror_horizontally"))->shortcuts(),
                QList<QKeySequence>{QKeySequence("Ctrl+Alt+M")});
            QCOMPARE(command_tests::action(other, QStringLiteral("mirror_vertically"))->shortcuts(),
                     QList<QKeySequence>{QKeySequence("Ctrl+Shift+V")});
        }
        _window.reset();
        QCOMPARE(_settings->get_shortcuts(),
                 (std::map<QString, QString>{
                     {QStringLiteral("mirror_horizontally"), QStringLiteral("Ctrl+Alt+M")}}));

        editor::MainWindow &window = _show_window();
        QCOMPARE(_action("mirror_horizontally")->shortcuts(),
                 QList<QKeySequence>{QKeySequence("Ctrl+Alt+M")});
        lw::LevelDocument &document = *window.document();
        document.edit(QStringLiteral("set up"),
                      [](lw::Level &level) { level.grid[3][2] = CellType::GEM; });
        _press(QKeySequence("Ctrl+Shift+H"));
        QCOMPARE(document.level().grid[3][2], CellType::GEM);
        _press(QKeySequence("Ctrl+Alt+M"));
        QCOMPARE(document.level().grid[document.width() - 4][2], CellType::GEM);
        QCOMPARE(document.undo_text(), command_tests::shown(_action("mirror_horizontally")));

        // The Key Controls help names the key as it is now.
        PromptRecorder prompts(_prompts);
        command_tests::trigger(window, QStringLiteral("key_controls"));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY2(prompts.messages[0].text.contains(
                     QStringLiteral("\nCtrl+Alt+M - Mirror Horizontally\n")),
                 qPrintable(prompts.messages[0].text));
    }

    // A key that another command has, or that the palette keeps, is named with both commands;
    // OK stays refused until it is gone; Cancel keeps everything as it was.
    void conflict_reported() {
        PromptRecorder prompts(_prompts);
        _show_window();
        const int result = _in_dialog(prompts, [](QDialog &dialog) {
            auto *conflicts = command_tests::named<QLabel>(dialog, "shortcut_conflicts");
            QAbstractButton *ok =
                command_tests::only<QDialogButtonBox>(dialog)->button(QDialogButtonBox::Ok);
            QVERIFY(conflicts->isHidden());
            QVERIFY(ok->isEnabled());

            _record(dialog, QStringLiteral("Mirror Vertically"), QKeySequence("Ctrl+Shift+H"));
            QVERIFY(conflicts->isVisible());
            const QString shown = QKeySequence("Ctrl+Shift+H").toString(QKeySequence::NativeText);
            QCOMPARE(conflicts->text(),
                     QStringLiteral("%1 is the key of both Edit › Mirror Horizontally and Edit › "
                                    "Mirror Vertically.")
                         .arg(shown));
            auto *list = command_tests::named<QTreeWidget>(dialog, "shortcut_list");
            QCOMPARE(row_of(*list, QStringLiteral("Edit › Mirror Horizontally"))->toolTip(0),
                     conflicts->text());
            QVERIFY(!ok->isEnabled());
            _click_ok(dialog);
            QVERIFY(dialog.isVisible());

            // A plain letter is the palette's.
            _record(dialog, QStringLiteral("Mirror Vertically"), QKeySequence("Q"),
                    "shortcut_alternative");
            QCOMPARE(conflicts->text().count(QLatin1Char('\n')), 1);
            QVERIFY(conflicts->text().contains(
                QStringLiteral("Q for Edit › Mirror Vertically: the board and the palette keep")));

            _click(dialog, "shortcut_clear");
            QVERIFY(conflicts->isHidden());
            QVERIFY(ok->isEnabled());
            _record(dialog, QStringLiteral("Mirror Vertically"), QKeySequence("Ctrl+Z"));
            QVERIFY(conflicts->text().contains(QStringLiteral("Edit › Undo")));

            // Two chords pressed one after the other make one key; one that the search's key
            // begins would leave the window waiting after Ctrl+K.
            _click(dialog, "shortcut_clear");
            _record(dialog, QStringLiteral("Mirror Vertically"), QKeySequence("Ctrl+K"));
            QTest::keyClick(command_tests::named<QKeySequenceEdit>(dialog, "shortcut_key"),
                            Qt::Key_X, Qt::ControlModifier);
            QCOMPARE(conflicts->text(),
                     QStringLiteral("%1 for Help › Find Command… is the start of %2 for Edit › "
                                    "Mirror Vertically; give one of them another key.")
                         .arg(QKeySequence("Ctrl+K").toString(QKeySequence::NativeText),
                              QKeySequence("Ctrl+K, Ctrl+X").toString(QKeySequence::NativeText)));
            QVERIFY(!ok->isEnabled());
            QTest::mouseClick(
                command_tests::only<QDialogButtonBox>(dialog)->button(QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(_action("mirror_vertically")->shortcuts(),
                 QList<QKeySequence>{QKeySequence("Ctrl+Shift+V")});
        QVERIFY(_settings->get_shortcuts().empty());
    }

    // Keys kept from before come back as the commands' own with Reset (one) and Reset All;
    // the settings are left without any, and the own keys run the commands again.
    void reset_to_defaults() {
        _settings->set_shortcut(QStringLiteral("mirror_horizontally"),
                                QStringLiteral("Ctrl+Alt+M"));
        _settings->set_shortcut(QStringLiteral("copy"), QString());
        _settings->set_shortcut(QStringLiteral("save_cloud"), QStringLiteral("Ctrl+Alt+U; F12"));
        PromptRecorder prompts(_prompts);
        editor::MainWindow &window = _show_window();
        QVERIFY(_action("copy")->shortcuts().isEmpty());
        QCOMPARE(_action("save_cloud")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("Ctrl+Alt+U"), QKeySequence("F12")}));
        // The Cloud menu's entries are made again when the link changes; they keep their keys.
        window.set_credentials(std::make_unique<cloud_service::SettingsFileStore>(*_settings));
        QCOMPARE(_action("save_cloud")->shortcuts().value(1), QKeySequence("F12"));

        QCOMPARE(_in_dialog(
                     prompts,
                     [](QDialog &dialog) {
                         auto *list = command_tests::named<QTreeWidget>(dialog, "shortcut_list");
                         list->setCurrentItem(row_of(*list, QStringLiteral("Edit › Copy")));
                         _click(dialog, "shortcut_reset");
                         QCOMPARE(
                             list->currentItem()->text(1),
                             QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
                         QCOMPARE(row_of(*list, QStringLiteral("Cloud › Save to Cloud…"))->text(1),
                                  QStringLiteral("Ctrl+Alt+U, F12"));
                         _click_ok(dialog);
                     }),
                 int(QDialog::Accepted));
        QCOMPARE(_action("copy")->shortcuts(),
                 QList<QKeySequence>{QKeySequence(QKeySequence::Copy)});
        QCOMPARE(_settings->get_shortcuts().size(), size_t(2));

        QCOMPARE(_in_dialog(prompts,
                            [](QDialog &dialog) {
                                _click(dialog, "shortcut_reset_all");
                                _click_ok(dialog);
                            }),
                 int(QDialog::Accepted));
        QVERIFY(_settings->get_shortcuts().empty());
        QCOMPARE(_action("mirror_horizontally")->shortcuts(),
                 QList<QKeySequence>{QKeySequence("Ctrl+Shift+H")});
        QCOMPARE(_action("save_cloud")->shortcuts(),
                 QList<QKeySequence>{QKeySequence("Ctrl+Shift+U")});
        window.document()->edit(QStringLiteral("set up"),
                                [](lw::Level &level) { level.grid[3][2] = CellType::GEM; });
        _press(QKeySequence("Ctrl+Shift+H"));
        QCOMPARE(window.document()->level().grid[window.document()->width() - 4][2], CellType::GEM);
    }
};

QTEST_MAIN(TestKeyboardShortcuts)
#include "test_keyboard_shortcuts.moc"
