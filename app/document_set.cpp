/*
 * Holds the open levels in tab order, with the current one as an index into them, and keeps the
 * undo group's active stack in step with it. The constructor adds a level and remove() refuses to
 * take the last, so document() has one to give. Removing and moving shift the indices, so code
 * that must keep hold of a level goes by its document pointer.
 */
#include "app/document_set.h"

#include "model/level_document.h"

#include <QFileInfo>
#include <QUndoGroup>
#include <QUndoStack>

#include <utility>

namespace editor {

namespace lw = level_widget;

namespace {

QString canonical(const QString &path) {
    // The canonical path is empty for a file that does not exist, so the absolute path stands in.
    // For existing files, a link and its target compare as equal.
    const QString found = QFileInfo(path).canonicalFilePath();
    return found.isEmpty() ? QFileInfo(path).absoluteFilePath() : found;
}

} // namespace

DocumentSet::DocumentSet(Equip equip, QObject *parent)
    : QObject(parent), _equip(std::move(equip)), _undo(new QUndoGroup(this)) {
    add();
    // add() does not make a level current, so the first one's stack is made active here.
    _undo->setActiveStack(document()->undo_stack());
}

// The documents go before the group that lists their stacks.
DocumentSet::~DocumentSet() {
    for (const OpenLevel &level : _levels)
        delete level.document;
}

int DocumentSet::index_of(const lw::LevelDocument *document) const {
    for (int i = 0; i < count(); ++i)
        if (at(i).document == document)
            return i;
    return -1;
}

int DocumentSet::index_of_file(const QString &path) const {
    if (path.isEmpty())
        return -1;
    const QString wanted = canonical(path);
    for (int i = 0; i < count(); ++i) {
        const QString file = at(i).document->file_path();
        if (!file.isEmpty() && canonical(file) == wanted)
            return i;
    }
    return -1;
}

bool DocumentSet::is_untouched(int index) const {
    const lw::LevelDocument &document = *at(index).document;
    return document.file_path().isEmpty() && document.is_saved() && !document.can_undo() &&
           !document.can_redo() && !document.step_open();
}

int DocumentSet::add() {
    OpenLevel level;
    level.document = new lw::LevelDocument(this);
    // Runs before the level is copied into the list, so that the pointers it fills in are in the
    // stored copy.
    if (_equip)
        _equip(level);
    _undo->addStack(level.document->undo_stack());
    lw::LevelDocument *document = level.document;
    // Looks the index up at each signal, since a number kept from now would be wrong after a move
    // or removal.
    const auto renamed = [this, document] { Q_EMIT nameChanged(index_of(document)); };
    connect(document, &lw::LevelDocument::savedChanged, this, renamed);
    connect(document, &lw::LevelDocument::filePathChanged, this, renamed);
    _levels.push_back(level);
    const int index = count() - 1;
    Q_EMIT added(index);
    return index;
}

void DocumentSet::set_current(int index) {
    if (index < 0 || index >= count() || index == _current)
        return;
    // A stroke under way in the level left behind becomes its step.
    if (document()->step_open())
        document()->commit_step();
    _current = index;
    _undo->setActiveStack(document()->undo_stack());
    Q_EMIT currentChanged(index);
}

// The list and index are put right before any signal goes out, and the document is deleted last,
// so receivers can let go of it while it still exists. With three levels and the last current,
// removing index 2 makes 1 current. Removing a current index 1 leaves the number at 1, but it now
// means another level, so currentChanged is still sent.
void DocumentSet::remove(int index) {
    if (count() < 2 || index < 0 || index >= count())
        return;
    const OpenLevel gone = _levels[size_t(index)];
    const bool was_current = index == _current;
    _levels.erase(_levels.begin() + index);
    // The next level takes the place of the current one, or else the one before it.
    if (_current > index || _current == count())
        --_current;
    _undo->removeStack(gone.document->undo_stack());
    if (was_current) {
        _undo->setActiveStack(document()->undo_stack());
        Q_EMIT currentChanged(_current);
    }
    Q_EMIT removed(index);
    delete gone.document;
}

void DocumentSet::move(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= count() || to >= count())
        return;
    const lw::LevelDocument *current = document();
    const OpenLevel level = _levels[size_t(from)];
    _levels.erase(_levels.begin() + from);
    // `to` is the place after the removal: moving 0 to 2 turns A, B, C into B, C, A. The same
    // level stays current, only its index is looked up again.
    _levels.insert(_levels.begin() + to, level);
    _current = index_of(current);
    Q_EMIT moved(from, to);
}

QString DocumentSet::tab_name(const lw::LevelDocument &document) {
    const QString &path = document.file_path();
    const QString name = path.isEmpty() ? tr("Untitled") : QFileInfo(path).fileName();
    return document.is_saved() ? name : tr("%1 ●").arg(name);
}

} // namespace editor
