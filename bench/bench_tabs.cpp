// Tabs in the real window: switching to another open level, with the repaint of its board,
// against one whole repaint of the board shown (the baseline, in the same run), and the heap that
// each open level takes (its document, guard, problems and cloud commands with a full level
// read from a file, before any history).
// Usage: bench_tabs [rounds] (default 200) [tabs for the memory figure] (default 50).
#include "app/document_set.h"
#include "app/main_window.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include "bench/bench_kit.h"
#include "bench/large_screen.h"
#include "bench/thread_clock.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace lw = level_widget;

namespace {

double thread_ms() { return thread_cpu_ns() / 1e6; }

double median(std::vector<double> v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

size_t heap_in_use() { return mallinfo2().uordblks; }

} // namespace

int main(int argc, char **argv) {
    // Recovery copies and settings go to a folder of the run, never the user's.
    QTemporaryDir data;
    // Without a platform named, one offscreen screen large enough for the whole board.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", bench::large_offscreen_screen(data));
    qputenv("XDG_DATA_HOME", data.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", data.filePath(QStringLiteral("config")).toLocal8Bit());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
    const int tabs = argc > 2 ? std::max(2, std::atoi(argv[2])) : 50;

    prefs::Settings settings(data.filePath(QStringLiteral("settings.ini")));
    const dialogs::Prompts prompts;
    lw::CellImages images;
    images.load(QStringLiteral(VARNISK_BENCH_IMAGES_DIR));

    // Two full 28 × 16 levels told apart by their rocks and items.
    lw::Level levels[2] = {bench_kit::full_level(), bench_kit::full_level()};
    std::reverse(levels[1].grid.begin(), levels[1].grid.end());
    QStringList files;
    for (int i = 0; i < tabs; ++i) {
        files << data.filePath(QStringLiteral("level%1.txt").arg(i));
        QFile file(files.back());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write(lw::_encode_level(levels[i % 2]).toUtf8());
    }

    editor::MainWindow window(settings, prompts, nullptr, images);
    window.open_files(files.mid(0, 2));
    window.show();
    lw::LevelWidget *view = window.view();
    editor::DocumentSet &set = *window.documents();
    for (int i = 0; i < 200 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents();
    // Counts the paints of the board, so that neither side is timed without one.
    struct PaintCount : QObject {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override {
            paints += event->type() == QEvent::Paint;
            return false;
        }
    } count;
    view->installEventFilter(&count);

    // Both take turns, so that each paints either board about equally often, through the
    // window's own repaint: the baseline asks for a whole repaint of the board shown; the switch
    // makes the other level current, and the window repaints what that changed.
    std::vector<double> whole, switched;
    for (int r = 0; r < rounds; ++r) {
        double start = thread_ms();
        view->update();
        QApplication::processEvents();
        whole.push_back(thread_ms() - start);
        start = thread_ms();
        set.set_current(1 - set.current_index());
        QApplication::processEvents();
        switched.push_back(thread_ms() - start);
    }
    if (count.paints < 2 * rounds) {
        std::fprintf(stderr, "the board was painted %d times in %d rounds\n", count.paints, rounds);
        return 1;
    }
    const double whole_ms = median(whole), switch_ms = median(switched);

    // The heap of more open levels, each a full level read from its file.
    const size_t before = heap_in_use();
    window.open_files(files.mid(2));
    QApplication::processEvents();
    const size_t after = heap_in_use();
    const int added = set.count() - 2;

    std::printf("board 28 x 16 at cell size %d, %d rounds, processor time of this thread\n",
                view->cell_size(), rounds);
    std::printf("whole repaint of the board shown:  median %8.3f ms\n", whole_ms);
    std::printf("switch tab and repaint its board:  median %8.3f ms\n", switch_ms);
    std::printf("ratio switch / whole repaint: %.2f\n", switch_ms / whole_ms);
    std::printf("heap per open level (%d opened, no history): %.1f KiB\n", added,
                double(after - before) / added / 1024);
    return 0;
}
