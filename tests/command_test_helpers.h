// Helpers for the tests of the main window's commands: a stand-in for every chooser and message
// box that records what was asked and answers from a script, a copy of a level that can be
// compared, and a way to reach a menu entry by its text.
#pragma once

#include "app/action_table.h"
#include "dialogs/prompts.h"
#include "model/level_state.h"

#include <QDialog>

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QList>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace cell_types {
// Lets QCOMPARE print kinds by name.
inline char *toString(CellType t) { return qstrdup(cell_type_name(t)); }
} // namespace cell_types

namespace level_widget {
inline char *toString(GridSize size) {
    return qstrdup(size == GridSize::MIN ? "MIN" : size == GridSize::MID ? "MID" : "MAX");
}
} // namespace level_widget

namespace command_tests {

struct MessageCall {
    QWidget *parent;
    QString parent_class; // taken when the box is shown: the parent may be gone later
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton; // questions only
};

struct ChoiceCall {
    QWidget *parent;
    QString title;
    QString text;
    QStringList buttons;
    int default_index;
};

struct ChooserCall {
    QWidget *parent;
    QString title;
    QString dir;
    QString filter;
};

// The one stand-in for the prompts: answers through the test's own prompts, the ones it handed to
// the window or dialog, for its lifetime, and puts back what they did before. Message boxes take
// their answers from `answers` in order (`otherwise`, Ok by default, once the script has run out);
// questions take theirs from `question_answers` (`question_otherwise`, No by default, after);
// choosers take theirs from `open_paths`, `save_paths` and `folder_paths` (the empty path, as after
// a cancel, once those have run out).
class PromptRecorder {
public:
    explicit PromptRecorder(dialogs::Prompts &prompts) : _prompts(prompts), _before(prompts) {
        dialogs::Prompts &p = _prompts;
        p.open_file_name = [this](QWidget *parent, const QString &title, const QString &dir,
                                  const QString &filter) {
            open_calls.append({parent, title, dir, filter});
            return _next(open_paths, QString());
        };
        p.save_file_name = [this](QWidget *parent, const QString &title, const QString &dir,
                                  const QString &filter) {
            save_calls.append({parent, title, dir, filter});
            return _next(save_paths, QString());
        };
        p.folder_name = [this](QWidget *parent, const QString &title, const QString &dir) {
            folder_calls.append({parent, title, dir, QString()});
            return _next(folder_paths, QString());
        };
        p.message = [this](QWidget *parent, QMessageBox::Icon icon, const QString &title,
                           const QString &text, QMessageBox::StandardButtons buttons) {
            messages.append({parent, parent ? parent->metaObject()->className() : QString(), icon,
                             title, text, buttons});
            return _next(answers, otherwise);
        };
        p.question = [this](QWidget *parent, const QString &title, const QString &text,
                            QMessageBox::StandardButtons buttons,
                            QMessageBox::StandardButton default_button) {
            questions.append({parent, parent ? parent->metaObject()->className() : QString(),
                              QMessageBox::Question, title, text, buttons, default_button});
            return _next(question_answers, question_otherwise);
        };
        p.choose = [this](QWidget *parent, const QString &title, const QString &text,
                          const QStringList &buttons, int default_index) {
            choices.append({parent, title, text, buttons, default_index});
            return _next(choice_answers, int(buttons.size()) - 1);
        };
        p.run_dialog = [this](QDialog &dialog) {
            dialogs_run.append(&dialog);
            return answer_dialog ? answer_dialog(dialog) : int(QDialog::Rejected);
        };
    }
    ~PromptRecorder() { _prompts = _before; }
    PromptRecorder(const PromptRecorder &) = delete;
    PromptRecorder &operator=(const PromptRecorder &) = delete;

    std::deque<QMessageBox::StandardButton> answers;
    QMessageBox::StandardButton otherwise = QMessageBox::Ok;
    // Questions take their answers from `question_answers` in order, then `question_otherwise`.
    std::deque<QMessageBox::StandardButton> question_answers;
    QMessageBox::StandardButton question_otherwise = QMessageBox::No;
    // Choices take the index of their answer from `choice_answers`, then the last button.
    std::deque<int> choice_answers;
    std::deque<QString> open_paths;
    std::deque<QString> save_paths;
    std::deque<QString> folder_paths;
    // Answers each modal dialog (it may fill its fields and press its buttons) and gives its
    // result; without it, every dialog is rejected.
    std::function<int(QDialog &)> answer_dialog;

    QList<MessageCall> messages;
    QList<MessageCall> questions;
    QList<ChoiceCall> choices;
    QList<ChooserCall> open_calls;
    QList<ChooserCall> save_calls;
    QList<ChooserCall> folder_calls;
    QList<QDialog *> dialogs_run; // valid only while each one runs

private:
    dialogs::Prompts &_prompts;
    const dialogs::Prompts _before;

    template <typename T> static T _next(std::deque<T> &queue, T fallback) {
        if (queue.empty())
            return fallback;
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};

// Everything of the level state that a file or a command can change, over the board only.
struct LevelSnapshot {
    level_widget::GridSize size;
    level_widget::Grid grid;
    level_widget::Grid overlay;
    std::vector<std::vector<int>> grid_exit_limit;
    std::array<int, 10> limits;
    std::array<int, level_widget::TABLE_SIZE> exit_limit;
    std::array<QString, level_widget::TABLE_SIZE> spawn_pattern;
    QString win_condition;

    static LevelSnapshot take(const level_widget::Level &s) {
        namespace lw = level_widget;
        LevelSnapshot snap;
        snap.size = s._grid_size;
        const int w = lw::get_grid_width(s), h = lw::get_grid_height(s);
        snap.grid = lw::make_grid(w, h);
        snap.overlay = lw::make_grid(w, h);
        snap.grid_exit_limit.assign(w, std::vector<int>(h, 0));
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                snap.grid[x][y] = s.grid[x][y];
                snap.overlay[x][y] = s.overlay_grid[x][y];
                snap.grid_exit_limit[x][y] = s.grid_exit_limit[x][y];
            }
        snap.limits = {s.max_arrows,       s.max_red,         s.max_orange, s.max_yellow,
                       s.max_green,        s.max_blue,        s.max_purple, s.max_tunnels,
                       s.timed_arrows_max, s.timed_arrows_min};
        snap.exit_limit = s.exit_limit;
        snap.spawn_pattern = s.spawn_pattern;
        snap.win_condition = s.win_condition;
        return snap;
    }

    bool operator==(const LevelSnapshot &o) const {
        return size == o.size && grid == o.grid && overlay == o.overlay &&
               grid_exit_limit == o.grid_exit_limit && limits == o.limits &&
               exit_limit == o.exit_limit && spawn_pattern == o.spawn_pattern &&
               win_condition == o.win_condition;
    }

    // The first difference from another snapshot, for failure messages.
    QString difference(const LevelSnapshot &o) const {
        if (size != o.size)
            return QStringLiteral("board size %1 vs %2").arg(int(size)).arg(int(o.size));
        for (size_t x = 0; x < grid.size(); ++x)
            for (size_t y = 0; y < grid[x].size(); ++y) {
                if (grid[x][y] != o.grid[x][y] || overlay[x][y] != o.overlay[x][y])
                    return QStringLiteral("cell (%1,%2): %3/%4 vs %5/%6")
                        .arg(x)
                        .arg(y)
                        .arg(QLatin1String(cell_types::cell_type_name(grid[x][y])),
                             QLatin1String(cell_types::cell_type_name(overlay[x][y])),
                             QLatin1String(cell_types::cell_type_name(o.grid[x][y])),
                             QLatin1String(cell_types::cell_type_name(o.overlay[x][y])));
                if (grid_exit_limit[x][y] != o.grid_exit_limit[x][y])
                    return QStringLiteral("exit limit of cell (%1,%2)").arg(x).arg(y);
            }
        if (limits != o.limits)
            return QStringLiteral("limits");
        if (exit_limit != o.exit_limit)
            return QStringLiteral("exit limits");
        if (spawn_pattern != o.spawn_pattern)
            return QStringLiteral("spawn patterns");
        if (win_condition != o.win_condition)
            return QStringLiteral("win condition '%1' vs '%2'").arg(win_condition, o.win_condition);
        return QString();
    }
};

// A menu entry's or title's text as the menu shows it, without its mnemonic mark.
inline QString shown(const QAction *action) { return editor::without_mnemonic(action->text()); }

// The entry with the given text in the named menu of the window's menu bar, or null.
inline QAction *menu_action(QMainWindow &window, const QString &menu, const QString &entry) {
    for (QAction *top : window.menuBar()->actions()) {
        if (shown(top) != menu || !top->menu())
            continue;
        for (QAction *action : top->menu()->actions())
            if (shown(action) == entry)
                return action;
    }
    return nullptr;
}

// The child of `parent` of type T with the object name; a test that asks for a part the window or
// dialog lacks stops at once.
template <typename T> T *named(const QObject &parent, const QString &name) {
    T *child = parent.findChild<T *>(name);
    if (!child)
        qFatal("no %s named \"%s\"", T::staticMetaObject.className(), qPrintable(name));
    return child;
}

// The one child of `parent` of type T (a dialog's list, its line edit, its preview).
template <typename T> T *only(const QObject &parent) {
    const QList<T *> children = parent.findChildren<T *>();
    if (children.size() != 1)
        qFatal("%d children of type %s, not one", int(children.size()),
               T::staticMetaObject.className());
    return children.front();
}

// The window's action with the object name.
inline QAction *action(const QObject &window, const QString &name) {
    return named<QAction>(window, name);
}

// Runs the window's command as its menu entry or shortcut would.
inline void trigger(const QObject &window, const QString &name) { action(window, name)->trigger(); }

// Clicks the dialog's button with the object name ("open", "delete", "restore").
inline void press(const QObject &dialog, const QString &name) {
    named<QAbstractButton>(dialog, name)->click();
}

// Clicks OK in the dialog's button box.
inline void press_ok(const QObject &dialog) {
    only<QDialogButtonBox>(dialog)->button(QDialogButtonBox::Ok)->click();
}

inline QByteArray file_bytes(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

inline bool write_bytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace command_tests
