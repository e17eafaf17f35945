// The four level settings dialogs, built and answered from the test: what they show, what OK
// stores as one undo step, and that nothing else of the level changes.
#include "app/settings_commands.h"
#include "dialogs/edit_limits_dialog.h"
#include "dialogs/exit_count_dialog.h"
#include "dialogs/limit_properties.h"
#include "dialogs/prompts.h"
#include "dialogs/spawner_pattern_dialog.h"
#include "dialogs/text_fields.h"
#include "dialogs/win_condition_dialog.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <memory>

using cell_types::CellType;
namespace lw = level_widget;

namespace {

// Every field of a level as text, so that two levels compare field by field.
QStringList snapshot(const lw::Level &s) {
    // Each entry carries its own name or coordinates, so a failed comparison of two snapshots
    // tells which field differs. The tests use this to show that an operation changed what it
    // should and nothing else.
    QStringList out;
    for (size_t x = 0; x < s.grid.size(); ++x)
        for (size_t y = 0; y < s.grid[x].size(); ++y)
            out << QStringLiteral("cell %1,%2 %3 %4")
                       .arg(x)
                       .arg(y)
                       .arg(cell_types::cell_type_name(s.grid[x][y]))
                       .arg(cell_types::cell_type_name(s.overlay_grid[x][y]));
    // Walks the limits by their own dimensions, so none is missed if this table and the board
    // differ in size.
    for (size_t x = 0; x < s.grid_exit_limit.size(); ++x)
        for (size_t y = 0; y < s.grid_exit_limit[x].size(); ++y)
            out << QStringLiteral("grid_exit_limit %1,%2 %3")
                       .arg(x)
                       .arg(y)
                       .arg(s.grid_exit_limit[x][y]);
    // The brackets make spaces and empty texts visible in a failure: "[ r o y ]" and "[r o y]" are
    // different entries.
    for (int i = 0; i < lw::TABLE_SIZE; ++i)
        out << QStringLiteral("exit_limit %1 %2").arg(i).arg(s.exit_limit[i])
            << QStringLiteral("spawn_pattern %1 [%2]").arg(i).arg(s.spawn_pattern[i]);
    // Reads each limit through the pointer to member in the dialogs' own table. LIMITS below is a
    // separate list, which checks that table.
    for (const dialogs::LimitRow &row : dialogs::LIMIT_ROWS)
        out << QStringLiteral("%1 %2").arg(row.key).arg(s.*(row.field));
    out << QStringLiteral("win_condition [%1]").arg(s.win_condition)
        << QStringLiteral("size %1").arg(static_cast<int>(s._grid_size));
    return out;
}

// Exactly n spawners on the board, in the first cells in scan order.
void set_spawners(lw::LevelDocument &document, int n) {
    // Goes through set_up_level like the other preparations, so the tests can go on to expect a
    // saved document with nothing to undo.
    test_kit::set_up_level(document, [n](lw::Level &level) {
        const int w = lw::get_grid_width(level), h = lw::get_grid_height(level);
        // Removes the spawners already there, so that the count is exactly n. Other contents stay
        // unless a new spawner lands on their cell.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (cell_types::is_spawner(level.grid[x][y]))
                    level.grid[x][y] = CellType::EMPTY;
        // Fills row after row: i % w is the column and i / w the row, so i = w starts the second
        // row at (0, 1). n must not exceed w * h, or the index leaves the board.
        for (int i = 0; i < n; ++i)
            level.grid[i % w][i / w] = CellType::SPAWNER_LEFT;
    });
}

// Clicks the real button, so the dialog's own handling of OK or Cancel runs and has finished when
// this returns.
void press(QDialog &dialog, QDialogButtonBox::StandardButton which) {
    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QVERIFY(box->button(which));
    box->button(which)->click();
}

// Label texts of a dialog's form, top to bottom.
// The line edits of the dialog's form, top to bottom.
QList<QLineEdit *> form_fields(QDialog &dialog) {
    // A dialog without a form gives an empty list. Rows with no item in the field column, or with
    // another kind of widget there, are passed over, so an index here is not necessarily a row
    // number.
    QList<QLineEdit *> fields;
    auto *form = dialog.findChild<QFormLayout *>();
    for (int row = 0; form && row < form->rowCount(); ++row)
        if (QLayoutItem *item = form->itemAt(row, QFormLayout::FieldRole))
            if (auto *edit = qobject_cast<QLineEdit *>(item->widget()))
                fields << edit;
    return fields;
}

// Works like form_fields but on the label column, and keeps the order of the rows, so that a test
// can compare the whole list at once.
QStringList form_labels(QDialog &dialog) {
    QStringList labels;
    auto *form = dialog.findChild<QFormLayout *>();
    for (int row = 0; form && row < form->rowCount(); ++row)
        if (QLayoutItem *item = form->itemAt(row, QFormLayout::LabelRole))
            if (auto *label = qobject_cast<QLabel *>(item->widget()))
                labels << label->text();
    return labels;
}

// The ten limits written out on their own, to check the dialog's table against.
struct Limit {
    const char *label, *key;
    // A pointer to member: level.*(limit.field) reads or writes this limit in whatever level it is
    // applied to.
    int lw::Level::*field;
};
// The order counts. init() numbers the limits along it, and the dialog must show its rows in the
// same order, so a new limit belongs at the same place in both.
const Limit LIMITS[] = {
    {"Max white arrows", "maxArrows", &lw::Level::max_arrows},
    {"Max red arrows", "maxRed", &lw::Level::max_red},
    {"Max orange arrows", "maxOrange", &lw::Level::max_orange},
    {"Max yellow arrows", "maxYellow", &lw::Level::max_yellow},
    {"Max green arrows", "maxGreen", &lw::Level::max_green},
    {"Max blue arrows", "maxBlue", &lw::Level::max_blue},
    {"Max purple arrows", "maxPurple", &lw::Level::max_purple},
    {"Max tunnels", "maxTunnels", &lw::Level::max_tunnels},
    {"Timed arrows max", "timedArrowsMax", &lw::Level::timed_arrows_max},
    {"Timed arrows min", "timedArrowsMin", &lw::Level::timed_arrows_min},
};

} // namespace

// The tests share one pattern: prepare the level, take a snapshot and a copy holding the expected
// result, answer a dialog, then compare the level with the copy and let _check_step look at the
// undo history.
class TestSettingsDialogs : public QObject {
    Q_OBJECT

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;

    test_support::IsolatedSettings _settings;
    // Replaced for every test row. The dialogs get a reference to it, so they must be gone before
    // it is reset; as locals of the tests they are destroyed before cleanup() runs.
    std::unique_ptr<lw::LevelDocument> _document;

    lw::LevelDocument &_doc() { return *_document; }
    const lw::Level &_level() { return _document->level(); }

    // After an OK: one undo step of the given name when the level changed, none otherwise;
    // undoing it brings back the level before and the saved state.
    void _check_step(const QString &step, bool changed, const QStringList &before) {
        // Expects a document that was saved and had nothing to undo before the dialog was
        // answered. `before` must be the snapshot taken at that time.
        QCOMPARE(_doc().is_saved(), !changed);
        QCOMPARE(_doc().undo_text(), changed ? step : QString());
        if (!changed)
            return;
        // A single undo has to lead all the way back. Had OK made two steps, the level or the
        // saved state would still differ here.
        _doc().undo();
        QCOMPARE(snapshot(_level()), before);
        QVERIFY(_doc().is_saved());
        QCOMPARE(_doc().redo_text(), step);
    }

    // Any kind other than the three named gives the exit dialog. The dialog is neither shown nor
    // run, so the caller can fill it in first, and it goes away with the returned pointer.
    std::unique_ptr<QDialog> _make_dialog(const QString &kind) {
        if (kind == QLatin1String("limits"))
            return std::make_unique<dialogs::EditLimitsDialog>(_doc());
        if (kind == QLatin1String("spawner"))
            return std::make_unique<dialogs::SpawnerPatternDialog>(_doc(), _prompts);
        if (kind == QLatin1String("win"))
            return std::make_unique<dialogs::WinConditionDialog>(_doc(), _prompts);
        // Bound to cell (10, 10). Tests that need a particular limit there place an exit on that
        // cell before they call this.
        return std::make_unique<dialogs::ExitCountDialog>(_doc(), 10, 10);
    }

private Q_SLOTS:
    void init() {
        _document = test_kit::fresh_document();
        // Distinct limits, so that a field stored in the wrong place shows.
        test_kit::set_up_level(_doc(), [](lw::Level &l) {
            // The values run from 101 for the first limit to 110 for the last, and later tests
            // rely on them: "101" in the first field, "108" for the tunnels.
            int value = 101;
            for (const Limit &limit : LIMITS)
                l.*(limit.field) = value++;
        });
        // The saved state is how _check_step recognizes an unchanged level, so the preparation
        // itself must not count as an edit.
        QVERIFY(_doc().is_saved());
    }

    void cleanup() {
        _document.reset();
        // Back to the defaults, so that an answer installed by one test can't reach the next.
        _prompts = dialogs::Prompts();
    }

    void limit_properties_follow_the_keys() {
        // A copy, so the document stays as init() left it.
        lw::Level lv = _level();
        for (const Limit &limit : LIMITS) {
            const QString key = QLatin1String(limit.key);
            QCOMPARE(dialogs::_get_property(lv, key), lv.*(limit.field));
            // Copied anew in each round, with the limits already set to -77 in it, so the
            // comparison shows that this key changed its own field and no other.
            lw::Level expected = lv;
            expected.*(limit.field) = -77;
            dialogs::_set_property(lv, key, -77);
            QCOMPARE(snapshot(lv), snapshot(expected));
        }
        const QStringList before = snapshot(lv);
        // Near misses in spelling and case, the empty key and the name of a setting that is no
        // limit. Each one reads as 0, and storing under it must change nothing.
        for (const char *unknown : {"maxWhite", "MaxRed", "maxred", "", "winCondition"}) {
            QCOMPARE(dialogs::_get_property(lv, QLatin1String(unknown)), 0);
            dialogs::_set_property(lv, QLatin1String(unknown), 5);
        }
        QCOMPARE(snapshot(lv), before);
    }

    void limits_dialog_shows_the_limits() {
        dialogs::EditLimitsDialog dialog(_doc());
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Ant Level Limits"));
        QVERIFY(dialog.isModal());
        // Collected in full and compared as lists, so a missing, extra or misplaced row fails as
        // well as a wrong text.
        QStringList labels, keys, texts, expected_labels, expected_keys, expected_texts;
        for (const Limit &limit : LIMITS) {
            expected_labels << QLatin1String(limit.label);
            expected_keys << QLatin1String(limit.key);
            expected_texts << QString::number(_level().*(limit.field));
        }
        // Each field is named by its key.
        for (const QLineEdit *edit : form_fields(dialog)) {
            keys << edit->objectName();
            texts << edit->text();
        }
        QCOMPARE(form_labels(dialog), expected_labels);
        QCOMPARE(keys, expected_keys);
        QCOMPARE(texts, expected_texts);
        // The tunnels are the eighth limit, so counting from 101 gives 108.
        QCOMPARE(command_tests::named<QLineEdit>(dialog, QStringLiteral("maxTunnels"))->text(),
                 QStringLiteral("108"));
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("nothing")), nullptr);
    }

    void limits_dialog_stores_numbers_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        // Where this is false, the value column has no meaning: the test expects the old limit to
        // stay.
        QTest::addColumn<bool>("reads");
        QTest::addColumn<int>("value");
        // clang-format off
        QTest::newRow("spaces around 7") << "maxArrows" << " 7 " << true << 7;
        QTest::newRow("+3") << "maxRed" << "+3" << true << 3;
        QTest::newRow("-2") << "maxOrange" << "-2" << true << -2;
        QTest::newRow("007") << "maxYellow" << "007" << true << 7;
        QTest::newRow("0") << "maxGreen" << "0" << true << 0;
        // An underscore between digits is accepted as grouping, so this reads as one thousand.
        QTest::newRow("1_000") << "timedArrowsMin" << "1_000" << true << 1000;
        // Digits of other scripts count too: U+0663 is the Arabic-Indic three.
        QTest::newRow("Arabic-Indic 3") << "maxTunnels" << QString(QChar(0x0663)) << true << 3;
        QTest::newRow("7a") << "maxBlue" << "7a" << false << 0;
        QTest::newRow("3.5") << "maxPurple" << "3.5" << false << 0;
        QTest::newRow("empty") << "maxTunnels" << "" << false << 0;
        QTest::newRow("only spaces") << "timedArrowsMax" << "   " << false << 0;
        QTest::newRow("sign alone") << "maxRed" << "-" << false << 0;
        // Digits throughout, but above 2147483647, the largest value of a 32-bit int. It must be
        // skipped, not cut down to something that fits.
        QTest::newRow("too large") << "maxArrows" << "99999999999" << false << 0;
        // clang-format on
    }

    // OK stores every field that reads as a whole number; one that does not keeps its old
    // limit while the other nine are stored.
    void limits_dialog_stores_numbers() {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(int, value);
        const QStringList before = snapshot(_level());
        lw::Level expected = _level();
        dialogs::EditLimitsDialog dialog(_doc());
        // The other fields get 201 to 210 by position, and the number of the field under test is
        // left out. For maxRed, the second, 202 is missing.
        int other = 201;
        for (const Limit &limit : LIMITS) {
            QLineEdit *edit = command_tests::named<QLineEdit>(dialog, QLatin1String(limit.key));
            QVERIFY(edit);
            if (key == QLatin1String(limit.key)) {
                edit->setText(text);
                // Otherwise `expected` keeps the limit copied from the level, which is what OK
                // must leave in place.
                if (reads)
                    expected.*(limit.field) = value;
            } else {
                edit->setText(QString::number(other));
                expected.*(limit.field) = other;
            }
            ++other;
        }
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(snapshot(_level()), snapshot(expected));
        // True for every row, even where the tested text is skipped, because the nine other limits
        // change each time. All of them must come back with one undo.
        _check_step(QStringLiteral("Limits"), true, before);
    }

    void cancel_changes_nothing_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("escape");
        for (const char *kind : {"limits", "spawner", "win", "exit"}) {
            QTest::addRow("%s, Cancel", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s, Escape", kind) << QString::fromLatin1(kind) << true;
        }
    }

    // Cancel or Escape leaves the level as it was, whatever was typed.
    void cancel_changes_nothing() {
        QFETCH(QString, kind);
        QFETCH(bool, escape);
        // The spawner dialog has a field for each spawner, so without one there would be nothing
        // to type into and the check for fields below would fail.
        set_spawners(_doc(), 1);
        const std::unique_ptr<QDialog> dialog = _make_dialog(kind);
        const QStringList before = snapshot(_level());
        const auto edits = dialog->findChildren<QLineEdit *>();
        QVERIFY(!edits.isEmpty());
        // "5" would be accepted by every one of the dialogs, so only the cancelling can keep it
        // out of the level.
        for (QLineEdit *edit : edits)
            edit->setText(QStringLiteral("5"));
        if (escape)
            QTest::keyClick(dialog.get(), Qt::Key_Escape);
        else
            press(*dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QCOMPARE(snapshot(_level()), before);
        // The step name is not looked at when nothing changed, so an empty one will do.
        _check_step(QString(), false, before);
    }

    void ok_without_a_change_data() {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"limits", "spawner", "win", "exit"})
            QTest::addRow("%s", kind) << QString::fromLatin1(kind);
    }

    // OK on what the dialog showed is no edit: the level stays saved, with nothing to undo.
    void ok_without_a_change() {
        QFETCH(QString, kind);
        // Gives the spawner dialog two rows to write back, so its OK has texts to compare with the
        // stored ones.
        set_spawners(_doc(), 2);
        const std::unique_ptr<QDialog> dialog = _make_dialog(kind);
        const QStringList before = snapshot(_level());
        // The fields are left as the dialog filled them. Writing back equal values must not make a
        // step.
        press(*dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(snapshot(_level()), before);
        _check_step(QString(), false, before);
    }

    void spawner_rows_data() {
        QTest::addColumn<int>("tally");
        QTest::addColumn<int>("rows");
        QTest::newRow("no spawner") << 0 << 0;
        QTest::newRow("one spawner") << 1 << 1;
        QTest::newRow("three spawners") << 3 << 3;
        // The level stores TABLE_SIZE patterns, so the rows stop there however many more spawners
        // stand on the board.
        QTest::newRow("more spawners than patterns") << 130 << lw::TABLE_SIZE;
    }

    // One row per counted spawner, starting with its stored pattern; OK stores the texts as
    // typed, spaces and empty texts included, and leaves the entries past the rows alone.
    void spawner_rows() {
        QFETCH(int, tally);
        QFETCH(int, rows);
        // Every pattern ends in a space, the first also has spaces in front and between, and the
        // second is empty. A dialog that trimmed texts or filled in empty ones would show up
        // below.
        test_kit::set_up_level(_doc(), [](lw::Level &l) {
            for (int i = 0; i < lw::TABLE_SIZE; ++i)
                l.spawn_pattern[i] = QStringLiteral("p%1 ").arg(i);
            l.spawn_pattern[0] = QStringLiteral(" r o y ");
            l.spawn_pattern[1] = QString();
        });
        set_spawners(_doc(), tally);

        dialogs::SpawnerPatternDialog dialog(_doc(), _prompts);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Spawner Patterns"));
        QVERIFY(dialog.isModal());
        const QList<QLineEdit *> fields = form_fields(dialog);
        QCOMPARE(int(fields.size()), rows);
        // Counted over the whole dialog as well, so no line edit hides outside the form.
        QCOMPARE(dialog.findChildren<QLineEdit *>().size(), rows);
        QStringList expected_labels;
        for (int i = 0; i < rows; ++i) {
            // The labels count from 1 for the user, while the object names and the table count
            // from 0.
            expected_labels << QStringLiteral("Spawner Pattern %1").arg(i + 1);
            QCOMPARE(fields[i]->text(), _level().spawn_pattern[i]);
            QCOMPARE(fields[i]->objectName(), QStringLiteral("pattern_%1").arg(i));
        }
        QCOMPARE(form_labels(dialog), expected_labels);

        const QStringList before = snapshot(_level());
        lw::Level expected = _level();
        // Dealt out in turn by i % 3. Row 0 gets the spaced text, row 1 stays empty as it was, row
        // 2 gets \"rrr\".
        const QString typed[] = {QStringLiteral("  gg  bb "), QString(), QStringLiteral("rrr")};
        for (int i = 0; i < rows; ++i) {
            const QString text = typed[i % 3];
            fields[i]->setText(text);
            expected.spawn_pattern[i] = text;
        }
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(snapshot(_level()), snapshot(expected));
        // With no rows there is nothing to store, so OK makes no step. With at least one, the
        // first row's text differs from the stored pattern, which is enough for a step.
        _check_step(QStringLiteral("Spawner Patterns"), rows > 0, before);
    }

    void spawner_rows_fit_the_screen_data() {
        QTest::addColumn<int>("tally");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("three spawners") << 3 << false;
        QTest::newRow("99 spawners") << lw::TABLE_SIZE << true;
    }

    // However many rows there are, the shown dialog fits the screen's available height with
    // OK and Cancel inside it; rows that do not fit scroll, and the last one can be reached.
    void spawner_rows_fit_the_screen() {
        QFETCH(int, tally);
        QFETCH(bool, scrolls);
        set_spawners(_doc(), tally);
        dialogs::SpawnerPatternDialog dialog(_doc(), _prompts);
        dialog.show();
        // Sizes and positions are settled only once the window is really on the screen, so every
        // measurement below has to wait for this.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The available area leaves out what the desktop reserves, such as a task bar, so it can
        // be smaller than the screen.
        const QRect available = dialog.screen()->availableGeometry();
        QVERIFY2(
            dialog.height() <= available.height(),
            qPrintable(QStringLiteral("%1 > %2").arg(dialog.height()).arg(available.height())));

        auto *box = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(box && box->isVisible());
        for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
            QPushButton *button = box->button(which);
            // The button's position is relative to its own parent. mapTo turns it into the
            // dialog's coordinates, and the check then asks for the whole button, not just its
            // corner.
            const QRect inside(button->mapTo(&dialog, QPoint(0, 0)), button->size());
            QVERIFY(dialog.rect().contains(inside));
        }

        auto *area = dialog.findChild<QScrollArea *>();
        QVERIFY(area);
        // A maximum above zero means that the rows are taller than the visible part. Three rows
        // must not bring a scroll bar into use.
        QCOMPARE(area->verticalScrollBar()->maximum() > 0, scrolls);
        QLineEdit *last = form_fields(dialog).back();
        area->ensureWidgetVisible(last);
        // Measured against the viewport after scrolling: the last field must be visible in full,
        // not merely touched by the edge.
        const QRect last_in_view(last->mapTo(area->viewport(), QPoint(0, 0)), last->size());
        QVERIFY(area->viewport()->rect().contains(last_in_view));
        dialog.close();
    }

    // The dialogs count the spawners themselves, painted or not: on the default level one
    // spawner with its twelve-letter pattern.
    void default_level_without_a_paint() {
        // Replaces the document from init(), whose limits were changed, by an untouched one. No
        // view is created here, so nothing has painted the level before the dialogs count.
        _document = test_kit::fresh_document();
        dialogs::SpawnerPatternDialog spawners(_doc(), _prompts);
        QCOMPARE(form_labels(spawners), QStringList{QStringLiteral("Spawner Pattern 1")});
        QCOMPARE(command_tests::named<QLineEdit>(spawners, QStringLiteral("pattern_0"))->text(),
                 QStringLiteral("roygbproygbp"));

        dialogs::WinConditionDialog win(_doc(), _prompts);
        QCOMPARE(win.windowTitle(), QStringLiteral("Win Condition"));
        QVERIFY(win.isModal());
        const auto labels = win.findChildren<QLabel *>();
        QCOMPARE(labels.size(), 1);
        // The upper end is the number of ants, not of spawners: one spawner with twelve letters
        // gives 12.
        QCOMPARE(labels[0]->text(), QStringLiteral("Win Condition (1 \u2013 12 or 'all'):"));
        QCOMPARE(command_tests::only<QLineEdit>(win)->text(), QStringLiteral("all"));
    }

    void win_condition_label_data() {
        QTest::addColumn<int>("tally");
        QTest::addColumn<QString>("first"); // the first spawner's pattern
        QTest::addColumn<QString>("label");
        // Without spawners the total is 0, and the label shows that number as it is.
        QTest::newRow("no spawner")
            << 0 << QString() << QStringLiteral("Win Condition (1 \u2013 0 or 'all'):");
        QTest::newRow("two spawners")
            << 2 << QString() << QStringLiteral("Win Condition (1 \u2013 7 or 'all'):");
        QTest::newRow("more spawners than patterns")
            << 150 << QString() << QStringLiteral("Win Condition (1 \u2013 783 or 'all'):");
        // The second character takes two UTF-16 units, so the QString has length 3 while the label
        // must count 2 ants.
        QTest::newRow("a character outside the basic plane is one ant")
            << 1 << QString::fromUcs4(U"r\U0001F600")
            << QStringLiteral("Win Condition (1 \u2013 2 or 'all'):");
    }

    void win_condition_label() {
        QFETCH(int, tally);
        QFETCH(QString, first);
        QFETCH(QString, label);
        test_kit::set_up_level(_doc(), [&first](lw::Level &l) {
            // The fill has to come first, since the two lines after it overwrite single entries.
            l.spawn_pattern.fill(QStringLiteral("roygbpro")); // 8 ants each
            l.spawn_pattern[1] = QStringLiteral("rrrrrrr");   // 7
            l.spawn_pattern[0] = first;                       // none unless given
        });
        // Two spawners: 0 + 7 ants; 99 or more: 0 + 7 + 97 × 8 = 783, the rest have no pattern.
        set_spawners(_doc(), tally);
        dialogs::WinConditionDialog dialog(_doc(), _prompts);
        QCOMPARE(dialog.findChild<QLabel *>()->text(), label);
    }

    void win_condition_save_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        // Each row pairs the typed text with what must be stored: white space goes from both ends,
        // inner spaces stay, and an empty text is stored as such.
        QTest::newRow("all with spaces") << "  all  "
                                         << "all";
        QTest::newRow("tab and newline") << "\t7\n"
                                         << "7";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only spaces") << "   "
                                     << "";
        QTest::newRow("inner spaces kept") << " 1 2 "
                                           << "1 2";
        QTest::newRow("no range check") << "500"
                                        << "500";
    }

    void win_condition_save() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        // Differs from every stored text in the rows, the empty one included, so each OK must make
        // a step.
        test_kit::set_up_level(_doc(), [](lw::Level &l) { l.win_condition = QStringLiteral("3"); });
        const QStringList before = snapshot(_level());
        lw::Level expected = _level();
        expected.win_condition = stored;
        dialogs::WinConditionDialog dialog(_doc(), _prompts);
        QCOMPARE(command_tests::only<QLineEdit>(dialog)->text(), QStringLiteral("3"));
        command_tests::only<QLineEdit>(dialog)->setText(text);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(snapshot(_level()), snapshot(expected));
        _check_step(QStringLiteral("Win Condition"), true, before);
    }

    void exit_limit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::newRow("5") << "5" << 5;
        QTest::newRow("spaces and sign") << " -4 " << -4;
        // Texts that don't read expect 6, the limit the exit starts with, and so no undo step.
        QTest::newRow("letters") << "abc" << 6;
        QTest::newRow("number and letter") << "5x" << 6;
        QTest::newRow("empty") << "" << 6;
    }

    // The second of three exits in scan order: OK stores its limit and re-packs the table;
    // the other two keep theirs. Text that does not read still closes the dialog.
    void exit_limit() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        test_kit::set_up_level(_doc(), [](lw::Level &l) {
            lw::create_grid(l);
            l.exit_limit.fill(-1);
            // Listed in scan order, which goes row by row: y is 1, 2 and 5. Going by columns would
            // put (1, 5) first and (20, 2) last.
            const QPoint exits[] = {{5, 1}, {20, 2}, {1, 5}};
            const int limits[] = {3, 6, 9};
            for (int i = 0; i < 3; ++i) {
                l.grid[exits[i].x()][exits[i].y()] = CellType::GREEN_EXIT;
                lw::set_grid_exit_limit(l, exits[i].x(), exits[i].y(), limits[i]);
            }
        });
        // Confirms the order before the dialog is opened: entry 1 belongs to (20, 2). Scanned by
        // columns, it would belong to (5, 1) and hold 3.
        QCOMPARE(_level().exit_limit[1], 6);
        const QStringList before = snapshot(_level());
        lw::Level expected = _level();
        expected.grid_exit_limit[20][2] = limit;
        // The limit is held twice, at the cell and in the packed table, and both must follow.
        // Everything else in the snapshot stays.
        expected.exit_limit[1] = limit;

        dialogs::ExitCountDialog dialog(_doc(), 20, 2);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Exit Count"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.cell(), QPoint(20, 2));
        QCOMPARE(form_labels(dialog), QStringList{QStringLiteral("Exit limit:")});
        QCOMPARE(command_tests::only<QLineEdit>(dialog)->text(), QStringLiteral("6"));
        command_tests::only<QLineEdit>(dialog)->setText(text);
        press(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(snapshot(_level()), snapshot(expected));
        // Only the rows with 5 and -4 change the level; the others leave the 6 in place and must
        // make no step.
        _check_step(QStringLiteral("Exit Limit"), limit != 6, before);
    }

    void dialogs_take_the_keyboard_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("first_text");
        // The first limit as init() numbered it; the other rows get their texts from the setup in
        // the test.
        QTest::newRow("limits") << "limits"
                                << "101";
        QTest::newRow("spawner, three rows") << "spawner"
                                             << "AAAA";
        QTest::newRow("win condition") << "win"
                                       << "all";
        QTest::newRow("exit limit") << "exit"
                                    << "12";
    }

    // Each dialog opens with the keyboard in its first field and that field's text selected,
    // so that typing replaces the old value ("5", never "125").
    void dialogs_take_the_keyboard() {
        QFETCH(QString, kind);
        QFETCH(QString, first_text);
        set_spawners(_doc(), 3);
        test_kit::set_up_level(_doc(), [](lw::Level &l) {
            l.spawn_pattern[0] = QStringLiteral("AAAA");
            l.win_condition = QStringLiteral("all");
            // The same cell that _make_dialog gives to the exit dialog.
            l.grid[10][10] = CellType::EXIT;
            lw::set_grid_exit_limit(l, 10, 10, 12);
        });
        std::unique_ptr<QDialog> dialog = _make_dialog(kind);
        dialog->show();
        // Qt reports a focus widget only for the active window, so being visible is not enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // On failure the message names the class of the widget that has the focus, or says that
        // none has.
        QVERIFY2(field, QApplication::focusWidget()
                            ? QApplication::focusWidget()->metaObject()->className()
                            : "no focus");
        QCOMPARE(field->window(), dialog.get());
        QCOMPARE(field->text(), first_text);
        QCOMPARE(field->selectedText(), first_text);
        QTest::keyClicks(field, QStringLiteral("5"));
        QCOMPARE(field->text(), QStringLiteral("5"));
    }

    void number_fields_show_skipped_text_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("limits") << "limits";
        QTest::newRow("exit limit") << "exit";
    }

    // While the user types, a number field whose text would be skipped has a red frame and a
    // tool tip naming the value that stays; a number takes the mark away again. OK still stores
    // the other fields.
    void number_fields_show_skipped_text() {
        QFETCH(QString, kind);
        test_kit::set_up_level(_doc(), [](lw::Level &l) {
            l.grid[10][10] = CellType::EXIT;
            lw::set_grid_exit_limit(l, 10, 10, 12);
        });
        std::unique_ptr<QDialog> dialog = _make_dialog(kind);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        const QList<QLineEdit *> fields = dialog->findChildren<QLineEdit *>();
        QVERIFY(!fields.isEmpty());
        // In the limits dialog this is the field for maxArrows, which the check at the end relies
        // on.
        QLineEdit *field = fields.first();
        const QString old = field->text();
        // A point on the left edge at half height, which lies on the frame and clear of the text.
        // Taken before any typing, it is the colour that must come back once the mark is gone.
        const QRgb plain = field->grab().toImage().pixel(0, field->height() / 2);
        for (QLineEdit *f : fields)
            QVERIFY(!dialogs::number_field_marked(f));
        // For the empty text no key is pressed at all: clearing the field must be enough to mark
        // it.
        for (const char *bad : {"7a", "3.5", ""}) {
            field->clear();
            QTest::keyClicks(field, QString::fromLatin1(bad));
            QVERIFY2(dialogs::number_field_marked(field), bad);
            QCOMPARE(field->toolTip(),
                     QStringLiteral("Not a whole number: OK keeps the old value, %1.").arg(old));
            const QColor edge(field->grab().toImage().pixel(0, field->height() / 2));
            // Allows some shades of red, since the exact colour is the dialog's affair.
            QVERIFY2(edge.red() > 200 && edge.green() < 60 && edge.blue() < 60,
                     qPrintable(edge.name()));
        }
        field->clear();
        // Spaces and a sign are part of a readable number, so this must clear the mark, the tool
        // tip and the red edge.
        QTest::keyClicks(field, QStringLiteral(" -2 "));
        QVERIFY(!dialogs::number_field_marked(field));
        QCOMPARE(field->toolTip(), QString());
        QCOMPARE(field->grab().toImage().pixel(0, field->height() / 2), plain);
        // Leaves an unreadable text in the field, so that OK has something to skip.
        field->setText(QStringLiteral("x"));
        // The limits dialog has further fields, and the second is maxRed. It shows that a skipped
        // field doesn't hold up the others.
        if (fields.size() > 1)
            fields[1]->setText(QStringLiteral("77"));
        press(*dialog, QDialogButtonBox::Ok);
        if (kind == QLatin1String("limits")) {
            QCOMPARE(_level().max_arrows, old.toInt());
            QCOMPARE(_level().max_red, 77);
        } else {
            QCOMPARE(lw::get_grid_exit_limit(_level(), 10, 10), 12);
        }
    }

    // The Options command and the view share this operation: a modal spawner-pattern dialog
    // with the given parent.
    void show_spawner_pattern_dialog_runs_the_dialog() {
        set_spawners(_doc(), 1);
        QWidget parent;
        QString title;
        QWidget *seen_parent = nullptr;
        bool spawner_dialog = false, modal = false;
        command_tests::PromptRecorder prompts(_prompts);
        // Called in place of a user's answer. The facts are copied out while the dialog exists,
        // because it may be gone when the operation returns.
        prompts.answer_dialog = [&](QDialog &dialog) {
            spawner_dialog = qobject_cast<dialogs::SpawnerPatternDialog *>(&dialog) != nullptr;
            title = dialog.windowTitle();
            seen_parent = dialog.parentWidget();
            modal = dialog.isModal();
            // Answers like Cancel, so the level must be the same afterwards.
            return int(QDialog::Rejected);
        };
        const QStringList before = snapshot(_level());
        editor::show_spawner_pattern_dialog(_doc(), _prompts, &parent);
        // Starts out false, so this also fails when no dialog was opened at all.
        QVERIFY(spawner_dialog);
        QCOMPARE(title, QStringLiteral("Spawner Patterns"));
        QCOMPARE(seen_parent, &parent);
        QVERIFY(modal);
        QCOMPARE(snapshot(_level()), before);
    }
};

// Sets up a QApplication, which the widgets need, and runs every slot with its data rows.
QTEST_MAIN(TestSettingsDialogs)
#include "test_settings_dialogs.moc"
