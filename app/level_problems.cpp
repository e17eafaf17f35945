#include "app/level_problems.h"

#include "model/level_document.h"

namespace editor {

namespace lw = level_widget;

LevelProblems::LevelProblems(lw::LevelDocument *document, QObject *parent)
    : QObject(parent), _document(document) {
    connect(document, &lw::LevelDocument::changed, this, &LevelProblems::update);
    // A level replaced no longer holds what the reader skipped of an earlier text.
    connect(document, &lw::LevelDocument::historyReset, this,
            [this] { set_read_report(lw::ReadReport()); });
    update();
}

void LevelProblems::set_read_report(const lw::ReadReport &report) {
    _read = report;
    update();
}

void LevelProblems::update() {
    std::vector<lw::Problem> now = lw::check_level(_document->level(), _read);
    if (now == _problems)
        return;
    _problems = std::move(now);
    Q_EMIT problemsChanged();
}

} // namespace editor
