// One offscreen screen of 2560 × 1600 pixels, large enough for the editor's whole window at its
// default zoom, so that no window of a bench is cut down to its screen.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace bench {

// Writes the screen's description into `dir` and gives the platform (for QT_QPA_PLATFORM) that
// shows it.
inline QByteArray large_offscreen_screen(const QTemporaryDir &dir) {
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    if (file.open(QIODevice::WriteOnly))
        file.write(R"({"screens": [{"name": "large", "x": 0, "y": 0, "width": 2560,
            "height": 1600, "logicalDpi": 96, "logicalBaseDpi": 96}]})");
    file.close();
    return ("offscreen:configfile=" + config).toLocal8Bit();
}

} // namespace bench
