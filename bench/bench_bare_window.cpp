// Start-up baseline: a bare Qt main window with a menu bar of the same menus and entries as the
// editor's (shortcuts included) and a central widget of a given size, that quits after its
// first painted frame, saying when that was (bench/first_frame.h). Timed by bench_startup,
// which runs it beside the editor's start-up.
//
//   bench_bare_window [WIDTH HEIGHT]     central widget size, default 1500 × 1200
#include "bench/first_frame.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdlib>

namespace {

// Quits the event loop once the watched widget has painted.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !_seen) {
            _seen = true;
            bench::report_first_frame_and_quit();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool _seen = false;
};

struct Entry {
    const char *text;
    const char *shortcut;
};

// The editor's menus: a title, then its entries up to a null entry; an empty text is a
// separator.
const Entry MENUS[] = {
    {"File", nullptr},
    {"New", "Ctrl+N"},
    {"Open…", "Ctrl+O"},
    {"Open Recent…", ""},
    {"Save", "Ctrl+S"},
    {"Save As…", "Ctrl+Shift+S"},
    {"Export Picture…", ""},
    {"", ""},
    {"Quit", "Ctrl+Q"},
    {nullptr, nullptr},
    {"Edit", nullptr},
    {"Undo", "Ctrl+Z"},
    {"Redo", "Ctrl+Shift+Z; Ctrl+Y"},
    {"", ""},
    {"Use small grid size", ""},
    {"Toggle Cross-Hairs", ""},
    {"Zoom In", "Ctrl+=; Ctrl++"},
    {"Zoom Out", "Ctrl+-"},
    {"Actual Size", "Ctrl+0"},
    {"Fit to Window", "Ctrl+9"},
    {"", ""},
    {"Clear All", ""},
    {"Clear with rocks", ""},
    {"Clear with water", ""},
    {"Clear with sand", ""},
    {"Clear with mud", ""},
    {"", ""},
    {"Select All", "Ctrl+A"},
    {"Cut", "Ctrl+X"},
    {"Copy", "Ctrl+C"},
    {"Paste", "Ctrl+V"},
    {"Delete", "Del"},
    {"", ""},
    {"Mirror Horizontally", ""},
    {"Mirror Vertically", ""},
    {"Rotate 180°", ""},
    {"Rotate 90° Clockwise", ""},
    {"Rotate 90° Counter-clockwise", ""},
    {nullptr, nullptr},
    {"Tools", nullptr},
    {"Paint", "Ctrl+1"},
    {"Rectangle", "Ctrl+2"},
    {"Fill", "Ctrl+3"},
    {"Select", "Ctrl+4"},
    {"Pick", "Ctrl+5"},
    {nullptr, nullptr},
    {"Options", nullptr},
    {"28×16 Grid", ""},
    {"25×14 Grid", ""},
    {"17×9 Grid", ""},
    {"", ""},
    {"Edit Limits…", ""},
    {"Spawner Pattern…", ""},
    {"Win Condition…", ""},
    {"", ""},
    {"Problems", ""},
    {nullptr, nullptr},
    {"Recent", nullptr},
    {"Browse Recent…", ""},
    {"Clear Missing Recent…", ""},
    {"Clear All Recent…", ""},
    {nullptr, nullptr},
    {"Cloud", nullptr},
    {"Link to Cloud…", ""},
    {nullptr, nullptr},
    {"Help", nullptr},
    {"About", ""},
    {"Testing Help", ""},
    {"Tips", ""},
    {"Key Controls", ""},
    {nullptr, nullptr},
};

void build_menus(QMenuBar *bar) {
    QMenu *menu = nullptr;
    for (const Entry &e : MENUS) {
        if (!e.text) {
            menu = nullptr;
        } else if (!menu) {
            menu = bar->addMenu(QString::fromUtf8(e.text));
        } else if (!*e.text) {
            menu->addSeparator();
        } else {
            QAction *action = menu->addAction(QString::fromUtf8(e.text));
            if (*e.shortcut)
                action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(e.shortcut)));
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1500;
    const int height = argc > 2 ? std::atoi(argv[2]) : 1200;
    QMainWindow window;
    build_menus(window.menuBar());
    auto *central = new QWidget(&window);
    central->setFixedSize(width, height);
    window.setCentralWidget(central);
    QuitAfterPaint quit;
    central->installEventFilter(&quit);
    window.show();
    return app.exec();
}
