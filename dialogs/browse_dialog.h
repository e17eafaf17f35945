// The level browser: a list of recent files or cloud levels beside a preview of the selected
// level, from which one can be opened or deleted.
#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QLabel;
class QListWidget;

#include "model/level_state.h"

namespace level_widget {
class LevelWidget;
}

namespace dialogs {

class BrowseDialog : public QDialog {
    Q_OBJECT

public:
    // The preview is drawn on a board of the given size: the size of the level being edited.
    BrowseDialog(bool cloud, level_widget::GridSize board, QWidget *parent = nullptr);

    // The level text and the listed name of the row that was opened; nothing before Open.
    std::optional<QString> opened_data() const { return _opened_data; }
    std::optional<QString> opened_name() const { return _opened_name; }

    void _load_list();
    void _on_select(int row);
    QString _get_data(int row);
    void _open();
    void _delete();

    QListWidget *_list;
    level_widget::LevelWidget *_preview;

    // The object name of the line under the list that says the cloud could not be reached.
    static constexpr const char *LIST_ERROR_NAME = "list_error";

private:
    bool _cloud;
    QStringList _names;
    // Shown only while the last list request in cloud mode failed.
    QLabel *_list_error;
    std::optional<QString> _opened_data;
    std::optional<QString> _opened_name;
};

// The part of a listed name after its last path separator: '/' everywhere, and on Windows also
// '\' and a leading drive prefix such as "C:".
QString _base_name(const QString &name);

} // namespace dialogs
