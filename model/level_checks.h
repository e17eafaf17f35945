// The level checks: what is wrong with a level, from its own data and from what the reader had
// to skip, each problem with its severity, a message that says why it matters and its cells.
// The problems panel, the status bar, the upload question and varnisk-level all ask this.
#pragma once

#include "model/grid_reader.h"
#include "model/level_state.h"

#include <QPoint>
#include <QString>

#include <vector>

namespace level_widget {

// An error makes a level that cannot be played or saved as it stands; a warning, one that is
// likely not what its maker meant.
enum class Severity { ERROR, WARNING };

struct Problem {
    Severity severity;
    QString message;
    // The board cells (column x, row y, from 0) the problem is about, in scan order; empty for a
    // problem of the level as a whole.
    std::vector<QPoint> cells;

    bool operator==(const Problem &o) const {
        return severity == o.severity && message == o.message && cells == o.cells;
    }
};

// Every problem of the level, errors first, each kind in a fixed order. `read` is the reader's
// report for a level just read from text (empty otherwise).
std::vector<Problem> check_level(const Level &level, const ReadReport &read = ReadReport());

int count_errors(const std::vector<Problem> &problems);
int count_warnings(const std::vector<Problem> &problems);

} // namespace level_widget
