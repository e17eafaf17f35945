// The problems of the level being edited, kept up to date: the level checks run again after
// every change of the document, with the reader's report of the level as it was last read.
#pragma once

#include "model/level_checks.h"

#include <QObject>

#include <vector>

namespace level_widget {
class LevelDocument;
}

namespace editor {

class LevelProblems : public QObject {
    Q_OBJECT

public:
    explicit LevelProblems(level_widget::LevelDocument *document, QObject *parent = nullptr);

    const std::vector<level_widget::Problem> &problems() const { return _problems; }
    int errors() const { return level_widget::count_errors(_problems); }

    // What the reader skipped of the level just read into the document; it stays a problem
    // until the level is replaced or this is called again (with an empty report after a save).
    void set_read_report(const level_widget::ReadReport &report);

Q_SIGNALS:
    void problemsChanged();

private:
    void update();

    level_widget::LevelDocument *_document;
    level_widget::ReadReport _read;
    std::vector<level_widget::Problem> _problems;
};

} // namespace editor
