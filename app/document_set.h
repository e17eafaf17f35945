// The levels open in the window, one tab each, and the one being edited. Each open level is a
// whole document: the level with its history, its guard (recovery copy and file watch), its
// problems and its cloud origin. The window keeps one view, palette and status line and points
// them at the current level; the Edit menu's undo and redo follow it through one QUndoGroup.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class QUndoGroup;

namespace level_widget {
class LevelDocument;
}

namespace editor {

class CloudCommands;
class DocumentGuard;
class LevelProblems;

// One open level and what belongs to it alone. The parts other than the document are its
// children: they go with it.
struct OpenLevel {
    level_widget::LevelDocument *document = nullptr;
    DocumentGuard *guard = nullptr;
    LevelProblems *problems = nullptr;
    CloudCommands *cloud = nullptr;
};

class DocumentSet : public QObject {
    Q_OBJECT

public:
    // Gives a new document its guard, problems and cloud commands (as its children).
    using Equip = std::function<void(OpenLevel &level)>;

    // Starts with one new level, the current one.
    DocumentSet(Equip equip, QObject *parent = nullptr);
    ~DocumentSet() override;

    int count() const { return int(_levels.size()); }
    const OpenLevel &at(int index) const { return _levels[size_t(index)]; }
    int current_index() const { return _current; }
    const OpenLevel &current() const { return at(_current); }
    level_widget::LevelDocument *document() const { return current().document; }
    int index_of(const level_widget::LevelDocument *document) const;
    // The open level whose file is `path` (compared as canonical paths), or -1.
    int index_of_file(const QString &path) const;
    // A new level without a file, saved, with no history, as File › New or Open would replace
    // it without a loss.
    bool is_untouched(int index) const;

    // A new level (the default level, without a file) after the others; it does not become
    // current. Gives its index.
    int add();
    void set_current(int index);
    // Closes the level at `index`; the last one never goes. When it was the current one, the
    // next one (or else the one before) becomes current.
    void remove(int index);
    // Moves a level to another place in the order, as dragging its tab does.
    void move(int from, int to);

    // The history of every open level, its active stack the current level's.
    QUndoGroup *undo_group() const { return _undo; }

    // The name a tab shows for a level: its file name ("Untitled" without one) and the unsaved
    // mark.
    static QString tab_name(const level_widget::LevelDocument &document);

Q_SIGNALS:
    // Another level became current (also after the current one was removed).
    void currentChanged(int index);
    void added(int index);
    void removed(int index);
    void moved(int from, int to);
    // The level's file or saved state changed: its tab's name follows.
    void nameChanged(int index);

private:
    Equip _equip;
    std::vector<OpenLevel> _levels;
    int _current = 0;
    QUndoGroup *_undo;
};

} // namespace editor
