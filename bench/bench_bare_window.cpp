// Start-up baseline: a bare Qt main window with a menu bar of the same menus and entries as the
// editor's (shortcuts included) and a central widget of a given size, that quits after its
// first painted frame, saying when that was (bench/first_frame.h). Timed by bench_startup,
// which runs it beside the editor's start-up.
//
//   bench_bare_window [WIDTH HEIGHT]     central widget size, default 1500 × 1200
//   bench_bare_window --menus            its menus as bench/menu_listing.h lists them
#include "bench/first_frame.h"
#include "bench/menu_listing.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    int depth;        // 0: a menu's title, 1: its entry, 2: an entry of the submenu above
    const char *text; // "-": a separator
    const char *shortcut;
};

// The editor's menus as bench/menu_listing.h lists them.
const Entry MENUS[] = {
    {0, "File", ""},
    {1, "New", "Ctrl+N"},
    {1, "Open…", "Ctrl+O"},
    {1, "Open Recent…", ""},
    {1, "Open Folder…", ""},
    {1, "Save", "Ctrl+S"},
    {1, "Save As…", "Ctrl+Shift+S"},
    {1, "Export Picture…", "Ctrl+Shift+E"},
    {1, "-", ""},
    {1, "Quit", "Ctrl+Q"},
    {0, "Edit", ""},
    {1, "Undo", "Ctrl+Z; Alt+Backspace"},
    {1, "Redo", "Ctrl+Y; Alt+Shift+Backspace; Ctrl+Shift+Z"},
    {1, "-", ""},
    {1, "Use small grid size", ""},
    {1, "Toggle Cross-Hairs", ""},
    {1, "Zoom In", "Ctrl+=; Ctrl++"},
    {1, "Zoom Out", "Ctrl+-"},
    {1, "Actual Size", "Ctrl+0"},
    {1, "Fit to Window", "Ctrl+9"},
    {1, "-", ""},
    {1, "Clear All", ""},
    {1, "Clear with rocks", ""},
    {1, "Clear with water", ""},
    {1, "Clear with sand", ""},
    {1, "Clear with mud", ""},
    {1, "-", ""},
    {1, "Select All", "Ctrl+A"},
    {1, "Cut", "Ctrl+X"},
    {1, "Copy", "Ctrl+C"},
    {1, "Paste", "Ctrl+V"},
    {1, "Delete", "Del"},
    {1, "Replace Item…", "Ctrl+H"},
    {1, "-", ""},
    {1, "Mirror Horizontally", "Ctrl+Shift+H"},
    {1, "Mirror Vertically", "Ctrl+Shift+V"},
    {1, "Rotate 180°", "Ctrl+Shift+T"},
    {1, "Rotate 90° Clockwise", "Ctrl+Shift+R"},
    {1, "Rotate 90° Counter-clockwise", "Ctrl+Shift+L"},
    {0, "Tools", ""},
    {1, "Paint", "Ctrl+1"},
    {1, "Rectangle", "Ctrl+2"},
    {1, "Fill", "Ctrl+3"},
    {1, "Select", "Ctrl+4"},
    {1, "Pick", "Ctrl+5"},
    {1, "-", ""},
    {1, "Border Only", ""},
    {1, "-", ""},
    {1, "Layers", ""},
    {2, "Both", ""},
    {2, "Content", ""},
    {2, "Ground", ""},
    {0, "Options", ""},
    {1, "28×16 Grid", ""},
    {1, "25×14 Grid", ""},
    {1, "17×9 Grid", ""},
    {1, "-", ""},
    {1, "Edit Limits…", ""},
    {1, "Spawner Pattern…", ""},
    {1, "Win Condition…", ""},
    {1, "-", ""},
    {1, "Problems", ""},
    {1, "Colour Letters", ""},
    {1, "-", ""},
    {1, "Keyboard Shortcuts…", ""},
    {1, "Cloud Service…", ""},
    {0, "Recent", ""},
    {1, "Browse Recent…", ""},
    {1, "Clear Missing Recent…", ""},
    {1, "Clear All Recent…", ""},
    {0, "Cloud", ""},
    {1, "Link to Cloud…", ""},
    {0, "Help", ""},
    {1, "About", ""},
    {1, "Testing Help", ""},
    {1, "Tips", ""},
    {1, "Key Controls", ""},
    {1, "Find Command…", "Ctrl+Shift+P; Ctrl+K"},
};

void build_menus(QMenuBar *bar) {
    QMenu *menu = nullptr, *submenu = nullptr;
    QAction *last = nullptr;
    for (const Entry &e : MENUS) {
        const QString text = QString::fromUtf8(e.text);
        if (e.depth == 0) {
            menu = bar->addMenu(text);
            continue;
        }
        if (e.depth == 2 && !last->menu())
            last->setMenu(submenu = new QMenu(last->text(), menu));
        QMenu *into = e.depth == 2 ? submenu : menu;
        if (text == QLatin1String("-")) {
            last = into->addSeparator();
            continue;
        }
        QAction *action = into->addAction(text);
        if (*e.shortcut)
            action->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(e.shortcut)));
        if (e.depth == 1)
            last = action;
    }
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--menus") == 0) {
        QMenuBar bar;
        build_menus(&bar);
        std::fputs(bench::list_menus(&bar).toUtf8().constData(), stdout);
        return 0;
    }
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
