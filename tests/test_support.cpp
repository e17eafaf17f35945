#include "tests/test_support.h"

#include "prefs/prefs.h"
#include "view/cell_images.h"

#include <QStandardPaths>

namespace test_support {

IsolatedSettings::IsolatedSettings() {
    QStandardPaths::setTestModeEnabled(true);
    open(settings_file());
}

IsolatedSettings::~IsolatedSettings() { close(); }

QString IsolatedSettings::settings_file() const {
    return _dir.filePath(QStringLiteral("settings.ini"));
}

void load_images() { level_widget::_load_images(QStringLiteral(VARNISK_TEST_IMAGES_DIR)); }

} // namespace test_support
