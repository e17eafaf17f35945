// Start-up baseline: a bare Qt main window that quits after its first painted frame. Timed from
// outside (bench_startup runs it beside the editor's start-up, or use hyperfine).
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>

namespace {

// Quits the event loop once the watched widget has painted.
class QuitAfterPaint : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !_seen) {
            _seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool _seen = false;
};

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    auto *central = new QWidget(&window);
    window.setCentralWidget(central);
    QuitAfterPaint quit;
    central->installEventFilter(&quit);
    window.show();
    return app.exec();
}
