// The editor's icon as the build paints it beside the cell images: every size from 16 to 256
// pixels, a rounded tile with clear corners and a busy picture, and the window icon made of them.
#include "app/editor.h"

#include <QIcon>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString IMAGES = QStringLiteral(VARNISK_TEST_IMAGES_DIR);

} // namespace

class TestEditorIcon : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void icon_file_data() {
        QTest::addColumn<int>("size");
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QTest::addRow("%d", size) << size;
    }

    void icon_file() {
        QFETCH(int, size);
        const QImage image(IMAGES + QStringLiteral("/varnisk-editor-%1.png").arg(size));
        QCOMPARE(image.size(), QSize(size, size));
        // The rounded tile leaves the corners clear and covers the middle.
        for (QPoint corner :
             {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
        QCOMPARE(qAlpha(image.pixel(size / 2, size / 2)), 255);
        // Grass, arrow and ant: far more than a flat tile's few colours.
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > size, qPrintable(QString::number(colours.size())));
    }

    void window_icon_holds_every_size() {
        const QIcon icon = editor::window_icon(IMAGES);
        const QList<QSize> sizes = icon.availableSizes();
        for (int size : {16, 24, 32, 48, 64, 128, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        QCOMPARE(icon.pixmap(48).toImage().size(), QSize(48, 48));
    }

    void window_icon_without_files_is_null() {
        QTemporaryDir empty;
        QVERIFY(editor::window_icon(empty.path()).isNull());
    }
};

QTEST_MAIN(TestEditorIcon)
#include "test_editor_icon.moc"
