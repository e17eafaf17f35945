// The problems of the level being edited, kept up to date: the level checks run again after
// every change of the document, with the document's report of the level as it was last read.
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

Q_SIGNALS:
    void problemsChanged();

private:
    void _update();

    level_widget::LevelDocument *_document;
    std::vector<level_widget::Problem> _problems;
};

} // namespace editor
