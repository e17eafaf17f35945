// Shared set-up for the tests: a private settings file and temporary folders, so that no test
// touches the user's real settings or files, and the cell images of the build tree.
#pragma once

#include "prefs/prefs.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace test_support {

// A settings store in an INI file in a fresh temporary folder, open for its lifetime, to hand to
// the window and the parts that take one; enables Qt's standard-paths test mode.
class IsolatedSettings : public prefs::Settings {
public:
    IsolatedSettings();
    ~IsolatedSettings();
    IsolatedSettings(const IsolatedSettings &) = delete;
    IsolatedSettings &operator=(const IsolatedSettings &) = delete;
    QString settings_file() const;
    QString dir() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// Loads the images painted by the build into the process-wide image map.
void load_images();

// The text of a 25 × 14 level file with an exit and a spawner, for tests that hand files to
// editor processes.
QByteArray small_level_file();

} // namespace test_support
