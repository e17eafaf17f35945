/*
 * Ties one document to a recovery store, which is given the level's text while it is unsaved, and
 * to a file watch, which is given the bytes last read or written. The watch's signals lead to a
 * reload, a question or a level marked unsaved. Apart from that, offer_recovery() goes through
 * copies left by earlier runs and drops, releases or sets aside each one it takes up.
 */
#include "app/document_guard.h"

#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "model/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <QUndoStack>

#include <optional>

namespace editor {

namespace lw = level_widget;

namespace {

// Other programs often write a file in several steps; a reaction waits until a stroke is over.
constexpr int RETRY_MS = 250;

QString shown(const QString &path) { return QDir::toNativeSeparators(path); }

} // namespace

DocumentGuard::DocumentGuard(lw::LevelDocument *document, const dialogs::Prompts &prompts,
                             QWidget *dialog_parent, const QString &recovery_folder)
    : QObject(document), _document(document), _prompts(prompts), _parent(dialog_parent),
      _recovery(recovery_folder) {
    // The store calls this for the content of a copy. A saved level gives none, as its file
    // already holds it.
    _recovery.set_source([this]() -> std::optional<recovery::RecoveryCopy> {
        if (_document->is_saved())
            return std::nullopt;
        return recovery::RecoveryCopy{
            {}, _document->file_path(), {}, lw::_encode_level(_document->level())};
    });
    // While a step is open the level is in the middle of an edit; this lets the store find that
    // out.
    _recovery.set_busy_check([this] { return _document->step_open(); });
    connect(_document, &lw::LevelDocument::changed, this, &DocumentGuard::_level_changed);
    connect(_document, &lw::LevelDocument::savedChanged, this, &DocumentGuard::_level_changed);
    connect(_document, &lw::LevelDocument::filePathChanged, this, &DocumentGuard::_watch_path);
    // Changes by other programs are measured against what the editor has just read or written.
    const auto watch_read = [this](const QString &path, const QByteArray &bytes) {
        _watch.watch(path, bytes);
    };
    connect(_document, &lw::LevelDocument::loaded, this, watch_read);
    connect(_document, &lw::LevelDocument::reloaded, this, watch_read);
    connect(_document, &lw::LevelDocument::saved, this, watch_read);
    connect(&_watch, &level_files::FileWatch::changedOnDisk, this,
            &DocumentGuard::_changed_on_disk);
    connect(&_watch, &level_files::FileWatch::removedFromDisk, this,
            &DocumentGuard::_removed_from_disk);
    // The document may have a path already, for which no signal will come.
    _watch_path(_document->file_path());
}

void DocumentGuard::_level_changed() { _recovery.level_changed(!_document->is_saved()); }

// A path that came back with an undo, or was set without the editor reading or writing the
// file: measured against what the file holds now.
void DocumentGuard::_watch_path(const QString &path) {
    // The bytes noted at a load or save must stay the measure for the same path. Reading the file
    // again here could take another program's newer content for the editor's own and hide the
    // change.
    if (path == _watch.path())
        return;
    if (path.isEmpty()) {
        _watch.watch(QString(), QByteArray());
        return;
    }
    // A file that cannot be read is measured as if it were empty.
    _watch.watch(path, safe_file::read_bounded(path).value_or(QByteArray()));
}

void DocumentGuard::_changed_on_disk() {
    // Reloading now would pull the level out from under an unfinished stroke. The timer calls this
    // same method, so every check below runs afresh once the step is closed.
    if (_document->step_open()) {
        QTimer::singleShot(RETRY_MS, this, &DocumentGuard::_changed_on_disk);
        return;
    }
    const QString path = _document->file_path();
    // After a wait the document may have gone to another file, and the change no longer concerns
    // it.
    if (path.isEmpty() || path != _watch.path())
        return;
    // Nothing unsaved can be lost here, so the reload needs no question. The note appears only if
    // it worked; a failure has been shown by _reload().
    if (_document->is_saved()) {
        if (_reload())
            Q_EMIT note(tr("%1 was changed by another program and has been reloaded.")
                            .arg(QFileInfo(path).fileName()));
        return;
    }
    Q_EMIT aboutToAsk();
    const QMessageBox::StandardButton answer = _prompts.message(
        _parent, QMessageBox::Question, tr("File Changed"),
        tr("%1 was changed by another program.\nReload it and lose your unsaved changes? "
           "No keeps editing.")
            .arg(shown(path)),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        _reload();
}

bool DocumentGuard::_reload() {
    const lw::FileOutcome outcome = _document->reload();
    if (!outcome)
        _prompts.show_warning(_parent, tr("Error"), outcome.message);
    return outcome.done;
}

// resetClean() leaves the history without a clean state, so undoing or redoing cannot make the
// level count as saved again. The document keeps its path.
void DocumentGuard::_removed_from_disk() {
    const QString path = _document->file_path();
    if (path.isEmpty() || path != _watch.path())
        return;
    // Quitting now asks before the level is lost, since it is no longer in any file.
    _document->undo_stack()->resetClean();
    Q_EMIT note(tr("%1 was deleted or renamed by another program; the level is unsaved.")
                    .arg(QFileInfo(path).fileName()));
}

bool DocumentGuard::offer_recovery(const std::function<DocumentGuard *()> &next_level) {
    QList<recovery::SkippedCopy> skipped;
    // The store puts the copies it could not take into `skipped`, and the loop below adds those
    // whose level fails the check, so that one warning names both kinds.
    const QList<recovery::RecoveryCopy> copies = _recovery.take_orphans(&skipped);
    // Each copy's level, checked before anything is asked.
    QList<recovery::RecoveryCopy> offered;
    for (const recovery::RecoveryCopy &copy : copies) {
        if (const lw::FileOutcome check = lw::LevelDocument::check_recovered(copy.text))
            offered.append(copy);
        else
            skipped.append({_recovery.set_aside_orphan(copy.id), check.message});
    }
    if (!skipped.isEmpty()) {
        QStringList lines;
        for (const recovery::SkippedCopy &copy : std::as_const(skipped))
            lines << shown(copy.path) + QLatin1Char('\n') + copy.reason;
        _prompts.show_warning(
            _parent, tr("Recover Level"),
            tr("The editor did not exit cleanly and left recovery copies that cannot be "
               "restored. They are kept where they are, for you to look into:\n\n%1")
                .arg(lines.join(QStringLiteral("\n\n"))));
    }
    bool restored = false;
    for (const recovery::RecoveryCopy &copy : std::as_const(offered)) {
        // Without `next_level` there is just this one document, and a second restore would replace
        // the first. The remaining copies are released, not dropped, so they are still there at
        // the next start.
        if (restored && !next_level) {
            _recovery.release_orphan(copy.id);
            continue;
        }
        const QString when = QLocale().toString(copy.written.toLocalTime(), QLocale::LongFormat);
        const QString what = copy.file.isEmpty() ? tr("a level without a file")
                                                 : tr("the level file %1").arg(shown(copy.file));
        const QMessageBox::StandardButton answer = _prompts.message(
            _parent, QMessageBox::Question, tr("Recover Level"),
            tr("The editor did not exit cleanly and left a recovery copy of %1, written %2.\n"
               "Restore it as an unsaved level? No deletes the copy; Cancel keeps it for the next "
               "start.")
                .arg(what, when),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        if (answer == QMessageBox::No) {
            _recovery.drop_orphan(copy.id);
            continue;
        }
        // `next_level` is called only after a Yes, so no level is made for a copy that is not
        // wanted. Cancel gives a null guard, which the test below treats like a failed restore:
        // the copy is kept.
        DocumentGuard *into =
            answer == QMessageBox::Yes ? (next_level ? next_level() : this) : nullptr;
        if (!into || !into->_document->restore(copy.text, copy.file)) {
            _recovery.release_orphan(copy.id);
            continue;
        }
        // The restored level is unsaved: a copy of this run takes the old one's place before
        // that goes.
        into->_recovery.write_now();
        // The receiving guard writes the new copy, while the old one belongs to this guard's
        // store. Without the wait, the old copy could be deleted while the new one is still being
        // written, and a crash at that moment would leave neither.
        into->_recovery.wait_for_writes();
        _recovery.drop_orphan(copy.id);
        restored = true;
    }
    return restored;
}

} // namespace editor
