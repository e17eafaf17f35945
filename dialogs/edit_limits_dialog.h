// The ten level limits (arrows per colour, tunnels, timed arrows), one text field each.
#pragma once

#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QLineEdit;

namespace level_widget {
class LevelDocument;
}

namespace dialogs {

class EditLimitsDialog : public QDialog {
    Q_OBJECT

public:
    explicit EditLimitsDialog(level_widget::LevelDocument &document, QWidget *parent = nullptr);

private:
    // Key of each limit and its field, in the order of the limit table.
    std::vector<std::pair<QString, QLineEdit *>> _fields;

    // The field of the limit with this key, or nullptr.
    QLineEdit *_field(const QString &key) const;
    // Stores every field that reads as a whole number, as one "Limits" step; the others keep
    // their limit.
    void _save();

    level_widget::LevelDocument &_document;
};

} // namespace dialogs
