// The level's win condition: a number of ants or "all".
#pragma once

#include <QDialog>

class QLineEdit;

namespace level_widget {
class LevelDocument;
}

namespace dialogs {

struct Prompts;

class WinConditionDialog : public QDialog {
    Q_OBJECT

public:
    WinConditionDialog(level_widget::LevelDocument &document, const Prompts &prompts,
                       QWidget *parent = nullptr);

private:
    const Prompts &_prompts;
    QLineEdit *_edit;

    // Stores the field's text without white space at either end, as a "Win Condition" step.
    // Text that would make the level pass its size bound is refused with a warning, and gives
    // false.
    bool _save();

    level_widget::LevelDocument &_document;
};

} // namespace dialogs
