// The spawn pattern of each spawner on the board, one text field each.
#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;

namespace level_widget {
class LevelDocument;
}

namespace dialogs {

struct Prompts;

class SpawnerPatternDialog : public QDialog {
    Q_OBJECT

public:
    SpawnerPatternDialog(level_widget::LevelDocument &document, const Prompts &prompts,
                         QWidget *parent = nullptr);

private:
    const Prompts &_prompts;
    // Entry i is the field of spawner i + 1 in scan order.
    std::vector<QLineEdit *> _fields;

    // Stores each field's text, as typed, as the pattern of its spawner: one "Spawner Patterns"
    // step. Text that would make the level pass its size bound is refused with a warning, and
    // gives false.
    bool _save();

    level_widget::LevelDocument &_document;
};

} // namespace dialogs
