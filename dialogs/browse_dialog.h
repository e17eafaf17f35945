// The level browser: a list of recent files or cloud levels beside a preview of the selected
// level, from which one can be opened or deleted.
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;

#include "model/level_state.h"
#include "view/cell_images.h"

namespace level_widget {
class LevelWidget;
}

namespace cloud_service {
class CloudClient;
}

namespace prefs {
class Settings;
}

namespace dialogs {

struct Prompts;

class BrowseDialog : public QDialog {
    Q_OBJECT

public:
    // The preview is drawn on a board of the given size: the size of the level being edited.
    // Cloud mode talks to the service through `client`, which it needs; recent mode lists and
    // drops the recent files of `settings`, which it needs. The previews draw with `images`.
    BrowseDialog(bool cloud, level_widget::GridSize board, const Prompts &prompts,
                 QWidget *parent = nullptr, cloud_service::CloudClient *client = nullptr,
                 prefs::Settings *settings = nullptr,
                 const level_widget::CellImages &images = level_widget::default_cell_images());

    // The level text and the listed name of the row that was opened; nothing before Open.
    std::optional<QString> opened_data() const { return _opened_data; }
    std::optional<QString> opened_name() const { return _opened_name; }
    // In cloud mode, the version of the level that was opened, when the service told it.
    std::optional<qint64> opened_version() const { return _opened_version; }

    // The object name of the line under the list that says the cloud could not be reached.
    static constexpr const char *LIST_ERROR_NAME = "list_error";

private:
    const Prompts &_prompts;
    void _load_list();
    void _on_select(int row);
    QString _get_data(int row);
    void _open();
    void _delete();
    // Cloud mode: the selected level's versions, and the account's trash.
    void _history();
    void _trash();

    QListWidget *_list;
    level_widget::LevelWidget *_preview;
    bool _cloud;
    level_widget::GridSize _board;
    cloud_service::CloudClient *_client;
    prefs::Settings *_settings;
    QStringList _names;
    // Shown only while the last list request in cloud mode failed.
    QLabel *_list_error;
    std::optional<QString> _opened_data;
    std::optional<QString> _opened_name;
    std::optional<qint64> _opened_version;
};

// The browser's look, which the history dialog shares: the width of its list, and a preview of a
// board of the size `board` at the browser's cell size, drawn with `images`.
inline constexpr int BROWSE_LIST_WIDTH = 250;
level_widget::LevelWidget *_make_preview(level_widget::GridSize board, QWidget *parent,
                                         const level_widget::CellImages &images);

// The part of a listed name after its last path separator: '/' everywhere, and on Windows also
// '\' and a leading drive prefix such as "C:".
QString _base_name(const QString &name);

} // namespace dialogs
