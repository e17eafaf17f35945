// Keeps the edited level from being lost: recovery copies of unsaved changes (offered again at
// the next start after a crash), and the level's file watched for changes by other programs.
#pragma once

#include "model/file_watch.h"
#include "model/recovery_store.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace level_widget {
class LevelDocument;
}

namespace dialogs {
struct Prompts;
}

namespace editor {

class DocumentGuard : public QObject {
    Q_OBJECT

public:
    // Guards `document`; questions and errors are shown through `prompts` over `dialog_parent`.
    // Recovery copies go to `recovery_folder`.
    DocumentGuard(level_widget::LevelDocument *document, const dialogs::Prompts &prompts,
                  QWidget *dialog_parent,
                  const QString &recovery_folder = recovery::RecoveryStore::default_folder());

    recovery::RecoveryStore &recovery() { return _recovery; }
    level_files::FileWatch &file_watch() { return _watch; }

    // Offers, one after another, the recovery copies left by editors that did not exit
    // cleanly: Yes makes the copy the edited level, unsaved, with its file as the current file;
    // No deletes the copy; Cancel keeps it for the next start. After a restore the
    // other copies wait for the next start. Copies that cannot be offered (too large, unreadable,
    // no level, or a level that would pass the size bound) are set aside and named, with the
    // reason, in one warning first. Gives true when a copy was restored.
    // With `next_level`, every copy the user restores goes into a level of its own: the one of
    // the guard that `next_level` gives when asked (none: the copy waits for the next start).
    bool offer_recovery(const std::function<DocumentGuard *()> &next_level = {});

    level_widget::LevelDocument *document() const { return _document; }

Q_SIGNALS:
    // A short note for the window (a reload, a file that went away).
    void note(const QString &text);
    // A question about the level is about to be asked: the window shows the level first.
    void aboutToAsk();

private:
    void _level_changed();
    void _changed_on_disk();
    void _removed_from_disk();
    bool _reload();
    void _watch_path(const QString &path);

    level_widget::LevelDocument *_document;
    const dialogs::Prompts &_prompts;
    QWidget *_parent;
    recovery::RecoveryStore _recovery;
    level_files::FileWatch _watch;
};

} // namespace editor
