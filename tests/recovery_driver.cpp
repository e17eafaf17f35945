// A small editor for the crash-recovery test: the real main window, driven without a human.
//
//   recovery_driver edit <level file>   opens the file, edits the level through the document,
//                                       prints {"level": <level text>} once the recovery copy is
//                                       on the disk, and then runs until it is killed.
//   recovery_driver edit-tabs <file>... opens each file in a tab, edits each level, prints
//                                       {"levels": [<level text>...]} once every tab's recovery
//                                       copy is on the disk, and then runs until it is killed.
//   recovery_driver restore             offers the recovery copies it finds, answering Yes,
//                                       prints {"asked": [...], "restored": bool, "level": ...,
//                                       "file": ..., "saved": bool, "tabs": [{"level": ...,
//                                       "file": ..., "saved": bool}...]} and exits cleanly.
//
// The recovery folder is the user's data folder: the test points XDG_DATA_HOME elsewhere.
#include "app/document_guard.h"
#include "app/document_set.h"
#include "app/main_window.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "model/placement.h"
#include "prefs/prefs.h"
#include "tests/command_test_helpers.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace lw = level_widget;
using cell_types::CellType;

namespace {

void print(const QJsonObject &object) {
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

int edit(editor::MainWindow &window, dialogs::Prompts &prompts, const QString &file) {
    prompts.open_file_name = [file](QWidget *, const QString &, const QString &, const QString &) {
        return file;
    };
    command_tests::trigger(window, QStringLiteral("open"));
    lw::LevelDocument *document = window.document();
    if (document->file_path() != file)
        return 2;
    // A dialog's change, and a stroke across the board as the mouse would draw it.
    document->edit(QStringLiteral("Limits"), [](lw::Level &level) { level.max_arrows = 42; });
    document->begin_step(QStringLiteral("Paint"));
    document->apply([](lw::Level &level) { lw::fill_with_item(level, CellType::WATER, 0, 5); });
    for (int x = 1; x < document->width(); ++x)
        document->apply([x](lw::Level &level) {
            lw::fill_line(level, CellType::WATER, x - 1, 5 + (x - 1) % 3, x, 5 + x % 3);
        });
    document->commit_step();
    document->edit(QStringLiteral("Paint"),
                   [](lw::Level &level) { lw::fill_with_item(level, CellType::ROCK, 3, 1); });
    recovery::RecoveryStore &store =
        command_tests::named<editor::DocumentGuard>(window, QStringLiteral("document_guard"))
            ->recovery();
    store.set_delay(100);
    QObject::connect(&store, &recovery::RecoveryStore::copyWritten, [document] {
        print({{QStringLiteral("level"), lw::_encode_level(document->level())}});
    });
    return QApplication::exec();
}

// Opens the files in tabs and edits each level as edit() does its one.
int edit_tabs(editor::MainWindow &window, const QStringList &files) {
    window.open_files(files);
    const editor::DocumentSet &set = *window.documents();
    if (set.count() != files.size())
        return 2;
    const auto written = std::make_shared<int>(0);
    for (int i = 0; i < set.count(); ++i) {
        lw::LevelDocument *document = set.at(i).document;
        document->edit(QStringLiteral("Limits"),
                       [i](lw::Level &level) { level.max_arrows = 40 + i; });
        document->edit(QStringLiteral("Paint"), [i](lw::Level &level) {
            lw::fill_with_item(level, CellType::ROCK, 3 + i, 1);
        });
        recovery::RecoveryStore &store = set.at(i).guard->recovery();
        store.set_delay(100);
        QObject::connect(&store, &recovery::RecoveryStore::copyWritten, [&set, written] {
            if (++*written != set.count())
                return;
            QJsonArray levels;
            for (int t = 0; t < set.count(); ++t)
                levels.append(lw::_encode_level(set.at(t).document->level()));
            print({{QStringLiteral("levels"), levels}});
        });
    }
    return QApplication::exec();
}

int restore(editor::MainWindow &window, dialogs::Prompts &prompts) {
    QJsonArray asked;
    prompts.message = [&asked](QWidget *, QMessageBox::Icon, const QString &title,
                               const QString &text, QMessageBox::StandardButtons) {
        asked.append(title + QStringLiteral(": ") + text);
        return QMessageBox::Yes;
    };
    const bool restored = window.offer_recovery();
    const lw::LevelDocument *document = window.document();
    QJsonArray tabs;
    for (int i = 0; i < window.documents()->count(); ++i) {
        const lw::LevelDocument *tab = window.documents()->at(i).document;
        tabs.append(QJsonObject{{QStringLiteral("level"), lw::_encode_level(tab->level())},
                                {QStringLiteral("file"), tab->file_path()},
                                {QStringLiteral("saved"), tab->is_saved()}});
    }
    print({{QStringLiteral("asked"), asked},
           {QStringLiteral("restored"), restored},
           {QStringLiteral("level"), lw::_encode_level(document->level())},
           {QStringLiteral("file"), document->file_path()},
           {QStringLiteral("saved"), document->is_saved()},
           {QStringLiteral("tabs"), tabs}});
    // A clean exit: closing the window, the unsaved levels are discarded.
    prompts.message = [](QWidget *, QMessageBox::Icon, const QString &, const QString &,
                         QMessageBox::StandardButtons) { return QMessageBox::Discard; };
    prompts.choose = [](QWidget *, const QString &, const QString &, const QStringList &buttons,
                        int) { return int(buttons.indexOf(QStringLiteral("Discard All"))); };
    if (!window.close())
        return 3;
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Settings of its own, never the user's.
    QTemporaryDir settings_dir;
    prefs::Settings settings(settings_dir.filePath(QStringLiteral("settings.ini")));
    // The window's prompts, answered here instead of by a user.
    dialogs::Prompts prompts;
    int result = 1;
    {
        editor::MainWindow window(settings, prompts);
        if (args.size() == 3 && args[1] == QLatin1String("edit"))
            result = edit(window, prompts, args[2]);
        else if (args.size() >= 3 && args[1] == QLatin1String("edit-tabs"))
            result = edit_tabs(window, args.mid(2));
        else if (args.size() == 2 && args[1] == QLatin1String("restore"))
            result = restore(window, prompts);
    }
    return result;
}
