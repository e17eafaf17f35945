// The versions of one cloud level, newest first, beside a preview of the selected one: a
// version can be opened as an unsaved level, or restored as the level's current text.
#pragma once

#include "cloud/cloud_history.h"
#include "model/level_state.h"
#include "view/cell_images.h"

#include <QDialog>

#include <optional>

class QLabel;
class QListWidget;

namespace level_widget {
class LevelWidget;
}

namespace dialogs {

struct Prompts;

class HistoryDialog : public QDialog {
    Q_OBJECT

public:
    // `level_name` is the level's name as listed; the service is asked for its last part. The
    // preview draws with `images`.
    HistoryDialog(cloud_service::CloudClient &client, const QString &level_name,
                  level_widget::GridSize board, const Prompts &prompts, QWidget *parent = nullptr,
                  const level_widget::CellImages &images = level_widget::default_cell_images());

    // The text of the version that was opened; nothing before Open.
    std::optional<QString> opened_data() const { return _opened_data; }
    // Whether a version was restored while the dialog ran.
    bool restored() const { return _restored; }

private:
    const Prompts &_prompts;
    void _load();
    void _on_select(int row);
    void _open();
    void _restore();

    QListWidget *_list;
    level_widget::LevelWidget *_preview;
    // Shown when the versions could not be listed.
    QLabel *_error;

    cloud_service::CloudClient &_client;
    QString _level;
    QList<cloud_service::LevelVersion> _versions;
    std::optional<QString> _opened_data;
    bool _restored = false;
};

// How a version is listed: its number, when it was saved (in local time) and, for the first
// one, that it is the current text.
QString version_row_text(const cloud_service::LevelVersion &version, bool current);

} // namespace dialogs
