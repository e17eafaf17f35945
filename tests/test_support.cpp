/*
 * Gives the tests a settings store in a temporary folder, the cell images, and a small level built
 * as text.
 */
#include "tests/test_support.h"

#include "prefs/prefs.h"
#include "view/cell_images.h"

#include <QStandardPaths>

namespace test_support {

IsolatedSettings::IsolatedSettings() {
    QStandardPaths::setTestModeEnabled(true);
    open(settings_file());
}

// Closes the store while its folder still exists: _dir is destroyed after this body, and its files
// with it.
IsolatedSettings::~IsolatedSettings() { close(); }

QString IsolatedSettings::settings_file() const {
    return _dir.filePath(QStringLiteral("settings.ini"));
}

void load_images() { level_widget::_load_images(QStringLiteral(VARNISK_TEST_IMAGES_DIR)); }

QByteArray small_level_file() {
    QByteArray text;
    for (int y = 0; y < 14; ++y) {
        QByteArray row(25, ' ');
        if (y == 2)
            row[4] = 'E';
        if (y == 7)
            row[9] = 'S';
        text += row + '\n';
    }
    return text + "maxArrows=5\n";
}

} // namespace test_support
