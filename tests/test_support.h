// Shared set-up for the tests: a private settings file and temporary folders, so that no test
// touches the user's real settings or files, and the cell images of the build tree.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace test_support {

// Points the settings store at an INI file in a fresh temporary folder for its lifetime and
// enables Qt's standard-paths test mode.
class IsolatedSettings {
public:
    IsolatedSettings();
    ~IsolatedSettings();
    QString settings_file() const;
    QString dir() const { return _dir.path(); }

private:
    QTemporaryDir _dir;
};

// Loads the images painted by the build into the process-wide image map.
void load_images();

}  // namespace test_support
