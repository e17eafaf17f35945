// The table of commands that the window's menus are built from: each action's name, text, keys
// and what it runs, and its text, enabled, checked and shown state brought in line with the
// table by refresh(); the mnemonics it gives titles and entries.
#include "app/action_table.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using editor::ActionTable;
using editor::Command;
using editor::without_mnemonic;

namespace {

QStringList names_in(const QMenu *menu) {
    QStringList names;
    for (const QAction *action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    return names;
}

} // namespace

class TestActionTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void menus_follow_the_table() {
        QMenuBar bar;
        ActionTable table(&bar);
        int runs = 0, mode = 0;
        bool can = false, linked = false;
        QAction outside(QStringLiteral("Outside"));

        Command step{
            "step",
            [&] { return can ? QStringLiteral("Step %1").arg(mode) : QStringLiteral("Step"); },
            {QKeySequence(QStringLiteral("Ctrl+T")), QKeySequence(QStringLiteral("F5"))},
            [&] { ++runs; },
            [&] { return can; }};
        std::vector<Command> commands{step, editor::separator()};
        for (int m = 0; m < 2; ++m) {
            Command choice{m == 0 ? "mode_a" : "mode_b",
                           [m] { return QStringLiteral("Mode %1").arg(m); },
                           {},
                           [&mode, m] { mode = m; }};
            choice.checked = [&mode, m] { return mode == m; };
            commands.push_back(choice);
        }
        Command link{"link", [] { return QStringLiteral("Link…"); }, {}, {}};
        link.shown = [&] { return !linked; };
        Command unlink{"unlink", [] { return QStringLiteral("Unlink"); }, {}, {}};
        unlink.shown = [&] { return linked; };
        Command kept;
        kept.existing = &outside;
        commands.insert(commands.end(), {link, unlink, kept});
        QMenu *menu = table.add_menu(&bar, QStringLiteral("Menu"), commands);

        QCOMPARE(without_mnemonic(menu->title()), QStringLiteral("Menu"));
        QCOMPARE(bar.actions().size(), 1);
        QCOMPARE(names_in(menu), (QStringList{"step", "-", "mode_a", "mode_b", "link", ""}));
        QAction *step_action = table.action("step");
        QVERIFY(step_action);
        QCOMPARE(step_action, menu->findChild<QAction *>(QStringLiteral("step")));
        QCOMPARE(without_mnemonic(step_action->text()), QStringLiteral("Step"));
        QCOMPARE(step_action->shortcuts(), step.keys);
        QVERIFY(!step_action->isEnabled());
        QVERIFY(table.action("mode_a")->isChecked());
        QVERIFY(!table.action("mode_b")->isChecked());
        QVERIFY(!table.action("unlink"));
        QCOMPARE(menu->actions().last(), &outside);

        // The state changes; refresh() brings texts, enabled and checked states along.
        can = true;
        table.action("mode_b")->trigger();
        QCOMPARE(mode, 1);
        table.refresh();
        QCOMPARE(without_mnemonic(step_action->text()), QStringLiteral("Step 1"));
        QVERIFY(step_action->isEnabled());
        step_action->trigger();
        QCOMPARE(runs, 1);
        QVERIFY(!table.action("mode_a")->isChecked());
        QVERIFY(table.action("mode_b")->isChecked());
        // The checkable entries exclude each other.
        table.action("mode_a")->trigger();
        QVERIFY(!table.action("mode_b")->isChecked());

        // Entries that come and go: the menu is filled again, its old actions gone, the one
        // made elsewhere kept.
        QPointer<QAction> old_link = table.action("link");
        linked = true;
        table.refresh();
        QCOMPARE(names_in(menu), (QStringList{"step", "-", "mode_a", "mode_b", "unlink", ""}));
        QVERIFY(old_link.isNull());
        QVERIFY(!table.action("link"));
        QCOMPARE(menu->actions().last(), &outside);
        QCOMPARE(outside.parent(), nullptr);
        // Nothing that it shows changed: the actions stay the same objects.
        QAction *unlink_action = table.action("unlink");
        table.refresh();
        QCOMPARE(table.action("unlink"), unlink_action);
        QCOMPARE(without_mnemonic(table.action("step")->text()), QStringLiteral("Step 0"));
        QCOMPARE(table.action("step")->shortcuts(), step.keys);
    }

    void mnemonic_choice_data() {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QStringList>("marked");
        QTest::newRow("first letters")
            << QStringList{"File", "Edit"} << "" << QStringList{"&File", "&Edit"};
        QTest::newRow("next word's first")
            << QStringList{"Save", "Save As…"} << "" << QStringList{"&Save", "Save &As…"};
        QTest::newRow("first free letter")
            << QStringList{"Edit", "Extras"} << "" << QStringList{"&Edit", "E&xtras"};
        QTest::newRow("case folded, taken letters")
            << QStringList{"open"} << "o" << QStringList{"o&pen"};
        QTest::newRow("digits count") << QStringList{"28×16 Grid", "25×14 Grid"} << ""
                                      << QStringList{"&28×16 Grid", "25×&14 Grid"};
        QTest::newRow("letters before a word's inner digits")
            << QStringList{"Ab", "A0b"} << "" << QStringList{"&Ab", "A0&b"};
        QTest::newRow("nothing free")
            << QStringList{"Ab", "Ba", "Ab"} << "" << QStringList{"&Ab", "&Ba", "Ab"};
        // "Bb" has no letter but the one "Ab" took first: "Ab" takes its other.
        QTest::newRow("an earlier one moves over")
            << QStringList{"Ab", "Bb"} << "a" << QStringList{"A&b", "Bb"};
        QTest::newRow("an earlier one gives way")
            << QStringList{"Ba", "Bb"} << "" << QStringList{"B&a", "&Bb"};
        QTest::newRow("ampersand kept")
            << QStringList{"Cut & Paste"} << "c" << QStringList{"Cut && &Paste"};
        QTest::newRow("umlaut") << QStringList{"Öffnen", "Ordner"} << ""
                                << QStringList{"&Öffnen", "&Ordner"};
    }

    // The letters chosen for the texts of a menu, and each text shown again without its mark.
    void mnemonic_choice() {
        QFETCH(QStringList, texts);
        QFETCH(QString, taken);
        QFETCH(QStringList, marked);
        if (!editor::platform_shows_mnemonics())
            QSKIP("this platform's menus show no mnemonics");
        const std::vector<int> at = editor::mnemonic_positions(texts, taken);
        QStringList result;
        for (int i = 0; i < texts.size(); ++i)
            result << editor::with_mnemonic(texts[i], at[size_t(i)]);
        QCOMPARE(result, marked);
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(without_mnemonic(result[i]), texts[i]);
    }

    // Within a menu and along the bar each mnemonic is another letter, and an entry keeps its
    // letter while its text changes around it.
    void mnemonics_of_a_menu() {
        if (!editor::platform_shows_mnemonics())
            QSKIP("this platform's menus show no mnemonics");
        QMenuBar bar;
        ActionTable table(&bar);
        QString undo = QStringLiteral("Undo");
        const auto entry = [](const char *name, std::function<QString()> title) {
            return Command{name, std::move(title), {}, {}};
        };
        QMenu *edit =
            table.add_menu(&bar, QStringLiteral("Edit"),
                           {entry("undo", [&] { return undo; }),
                            entry("redo", [] { return QStringLiteral("Redo"); }),
                            editor::separator(), entry("cut", [] { return QStringLiteral("Cut"); }),
                            entry("copy", [] { return QStringLiteral("Copy"); }),
                            entry("clear", [] { return QStringLiteral("Clear All"); })});
        QMenu *extra = table.add_menu(&bar, QStringLiteral("Extras"), {});
        QCOMPARE(edit->title(), QStringLiteral("&Edit"));
        QCOMPARE(extra->title(), QStringLiteral("E&xtras"));
        const auto texts = [&] {
            QStringList all;
            for (const char *name : {"undo", "redo", "cut", "copy", "clear"})
                all << table.action(name)->text();
            return all;
        };
        QCOMPARE(texts(), (QStringList{"&Undo", "&Redo", "&Cut", "C&opy", "Clear &All"}));
        undo = QStringLiteral("Undo Paint");
        table.refresh();
        QCOMPARE(texts(), (QStringList{"&Undo Paint", "&Redo", "&Cut", "C&opy", "Clear &All"}));
        QCOMPARE(QKeySequence::mnemonic(table.action("copy")->text()),
                 QKeySequence(Qt::ALT | Qt::Key_O));
        // A text that brings its own mark keeps it, and its letter is no other's.
        QCOMPARE(editor::with_mnemonics({"Sa&ve", "Save As", "Cut && Paste"}),
                 (QStringList{"Sa&ve", "&Save As", "&Cut && Paste"}));
    }

    // Keys given before the menus are made, and after, hold on the actions and on an action
    // made again when its entry comes back; keys the same as the command's own are no change.
    // The table lists every named command, shown or not, with its menu and both keys.
    void user_keys_outlast_the_action() {
        QMenuBar bar;
        ActionTable table(&bar);
        bool linked = false;
        QAction outside(QStringLiteral("Out&side"));
        table.set_keys(QStringLiteral("save"), {QKeySequence(QStringLiteral("F2"))});
        Command save{"save",
                     [] { return QStringLiteral("&Save"); },
                     {QKeySequence(QStringLiteral("Ctrl+S"))},
                     {}};
        Command upload{"upload",
                       [] { return QStringLiteral("Upload"); },
                       {QKeySequence(QStringLiteral("Ctrl+U"))},
                       {}};
        upload.shown = [&] { return linked; };
        Command kept;
        kept.name = "kept";
        kept.existing = &outside;
        table.add_menu(&bar, QStringLiteral("&File && More"), {save, upload, kept});
        QCOMPARE(table.action("save")->shortcuts(), QList<QKeySequence>{QKeySequence("F2")});

        table.set_keys(QStringLiteral("upload"), {QKeySequence("F3"), QKeySequence("F4")});
        table.set_keys(QStringLiteral("kept"), {QKeySequence("F5")});
        QCOMPARE(outside.shortcuts(), QList<QKeySequence>{QKeySequence("F5")});
        QCOMPARE(table.action("kept"), &outside);
        linked = true;
        table.refresh();
        QCOMPARE(table.action("upload")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("F3"), QKeySequence("F4")}));
        linked = false;
        table.refresh();
        linked = true;
        table.refresh();
        QCOMPARE(table.action("upload")->shortcuts(),
                 (QList<QKeySequence>{QKeySequence("F3"), QKeySequence("F4")}));

        table.set_keys(QStringLiteral("save"), save.keys);
        QCOMPARE(table.action("save")->shortcuts(), save.keys);
        QCOMPARE(table.changed_keys().size(), size_t(2));
        QVERIFY(!table.changed_keys().count(QStringLiteral("save")));

        linked = false;
        table.refresh();
        QStringList listed;
        for (const editor::CommandInfo &info : table.commands())
            listed << QStringList{info.name, info.menu, info.title,
                                  QKeySequence::listToString(info.default_keys),
                                  QKeySequence::listToString(info.keys)}
                          .join(QLatin1Char('|'));
        QCOMPARE(listed, (QStringList{"save|File & More|Save|Ctrl+S|Ctrl+S",
                                      "upload|File & More|Upload|Ctrl+U|F3; F4",
                                      "kept|File & More|Outside||F5"}));
    }
};

QTEST_MAIN(TestActionTable)
#include "test_action_table.moc"
