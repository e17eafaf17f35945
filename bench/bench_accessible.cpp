// What a screen reader's first question about the board costs: the name of one cell, asked of a
// table made afresh (the board's interface, as it is made the first time something asks),
// against a baseline that also names every one of the 448 cells of a full 28×16 board, as a
// table built whole would. Medians over timed batches and their ratio.
//
//   bench_accessible
#include "bench/bench_kit.h"
#include "model/level_document.h"
#include "view/level_view.h"

#include <QAccessible>
#include <QApplication>

#include <cstdio>

namespace lw = level_widget;

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    lw::LevelDocument document;
    document.replace(bench_kit::full_level(), QString(), true);
    lw::LevelWidget view(&document);
    const int rows = document.height(), columns = document.width();

    // Each call makes the table anew and lets it go again.
    const auto fresh_table = [&] { return QAccessible::queryAccessibleInterface(&view); };
    const auto drop = [](QAccessibleInterface *table) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(table));
    };
    qsizetype sink = 0;
    const double one = bench_kit::median_us([&] {
        QAccessibleInterface *table = fresh_table();
        sink += table->tableInterface()->cellAt(7, 13)->text(QAccessible::Name).size();
        drop(table);
    });
    const double all = bench_kit::median_us([&] {
        QAccessibleInterface *table = fresh_table();
        QAccessibleTableInterface *cells = table->tableInterface();
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < columns; ++column)
                sink += cells->cellAt(row, column)->text(QAccessible::Name).size();
        drop(table);
    });
    std::printf("board %d x %d, %d cells; %lld characters named\n", columns, rows, rows * columns,
                static_cast<long long>(sink));
    std::printf("  every cell named (baseline)  median %9.2f us wall\n", all);
    std::printf("  one cell named               median %9.2f us wall\n", one);
    std::printf("  ratio: %.3f\n", one / all);
    return 0;
}
