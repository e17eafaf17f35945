#include "app/level_problems.h"

#include "model/level_document.h"

namespace editor {

namespace lw = level_widget;

LevelProblems::LevelProblems(lw::LevelDocument *document, QObject *parent)
    : QObject(parent), _document(document) {
    connect(document, &lw::LevelDocument::changed, this, &LevelProblems::_update);
    // A saved level's file holds what was written, whatever the reader skipped before.
    connect(document, &lw::LevelDocument::saved, this, &LevelProblems::_update);
    _update();
}

void LevelProblems::_update() {
    std::vector<lw::Problem> now = lw::check_level(_document->level(), _document->read_report());
    if (now == _problems)
        return;
    _problems = std::move(now);
    Q_EMIT problemsChanged();
}

} // namespace editor
