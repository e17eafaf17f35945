// The window's tool bar style draws tool bars exactly as the application's style does, in every
// place a tool bar can sit, and the window's own tool bar uses it.
#include "app/main_window.h"
#include "app/tool_bar_style.h"
#include "dialogs/prompts.h"
#include "tests/test_support.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QStyle>
#include <QTest>
#include <QToolBar>

#include <memory>

class TestToolBarStyle : public QObject {
    Q_OBJECT

    // What the window shows: the tool bars' pixels, with whatever style each has now.
    static QImage _bars_picture(QMainWindow &window) {
        QApplication::processEvents();
        return window.grab().toImage();
    }

private Q_SLOTS:
    void the_application_style_is_fusion() {
        // The tool bar style only redraws Fusion's bevel; the other cases below fall through.
        QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    }

    // Tool bars in each area, and two lines of them at the top (the first line has a single
    // dark line under it, the last a light and a dark one).
    void same_pixels_as_the_application_style_data() {
        QTest::addColumn<Qt::ToolBarArea>("area");
        QTest::addColumn<int>("lines");
        QTest::newRow("one top line") << Qt::TopToolBarArea << 1;
        QTest::newRow("two top lines") << Qt::TopToolBarArea << 2;
        QTest::newRow("bottom") << Qt::BottomToolBarArea << 1;
        QTest::newRow("left") << Qt::LeftToolBarArea << 1;
    }

    void same_pixels_as_the_application_style() {
        QFETCH(Qt::ToolBarArea, area);
        QFETCH(int, lines);
        QMainWindow window;
        window.setCentralWidget(new QWidget);
        window.centralWidget()->setMinimumSize(900, 300);
        QList<QToolBar *> bars;
        for (int line = 0; line < lines; ++line) {
            if (line > 0)
                window.addToolBarBreak(area);
            auto *bar = new QToolBar(QStringLiteral("bar %1").arg(line), &window);
            for (const char *name : {"Paint", "Rectangle", "Fill"})
                bar->addAction(QString::fromLatin1(name))->setCheckable(true);
            bar->actions().first()->setChecked(true);
            window.addToolBar(area, bar);
            bars.append(bar);
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QImage before = _bars_picture(window);
        for (QToolBar *bar : bars)
            bar->setStyle(new editor::ToolBarStyle(bar));
        const QImage after = _bars_picture(window);
        QCOMPARE(after.size(), before.size());
        QVERIFY(after == before);
    }

    void the_window_tool_bar_uses_it() {
        test_support::IsolatedSettings settings;
        test_support::load_images();
        const dialogs::Prompts prompts;
        editor::MainWindow window(settings, prompts);
        const QList<QToolBar *> bars = window.findChildren<QToolBar *>();
        QVERIFY(!bars.isEmpty());
        for (QToolBar *bar : bars)
            QVERIFY2(dynamic_cast<editor::ToolBarStyle *>(bar->style()),
                     qPrintable(bar->objectName()));
    }
};

QTEST_MAIN(TestToolBarStyle)
#include "test_tool_bar_style.moc"
