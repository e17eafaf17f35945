#include "app/help_texts.h"

#include "app/editor.h"
#include "app/main_window.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>

namespace editor {

// The help texts are shown by the main window and translated in its context.
QString about_text() {
    return MainWindow::tr("Varnisk Level Editor version %1").arg(VERSION) + QLatin1Char('\n') +
           MainWindow::tr("Made by Brackwater for everyone who builds Varnisk levels.") +
           QLatin1Char('\n');
}

QString testing_help_text(const QString &ip) {
    return MainWindow::tr("Run Varnisk Pro on your Roku, then go to") + QLatin1Char('\n') +
           MainWindow::tr("Help/Settings/Editor and set the IP address to: %1").arg(ip);
}

QString tips_text() {
    return MainWindow::tr("Here are some tips when creating a level:") + QLatin1Char('\n') +
           QLatin1Char('\t') + MainWindow::tr("There must be at least one exit.") +
           QLatin1Char('\n');
}

QString key_controls_text() {
    static const char *const lines[] = {
        QT_TRANSLATE_NOOP("editor::MainWindow", "S - Spawner"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "R - Rock"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "H - Ant Hill (exit)"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "P - Paint Splotch"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "T - Trap"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "K - Arrow Up"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "V - Arrow Down"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "Y - Arrow Right"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "F - Arrow Left"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "Z - Spider"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "B - Baby Spider"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "X - Right Spider"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "E - Left Spider"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "W - Water"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "L - Leaf"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "U - Tunnel"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "G - Gem"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "C - Crater"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "N - Sand"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "M - Mud"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "A - Grass"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "O - Soap"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "Tab - Next"),
        QT_TRANSLATE_NOOP("editor::MainWindow", "Space - Previous"),
    };
    QString text;
    for (const char *line : lines)
        text += MainWindow::tr(line) + QLatin1Char('\n');
    return text;
}

QString local_ipv4_address() {
    const QString host = QHostInfo::localHostName();
    if (host.isEmpty())
        return MainWindow::tr("unknown");
    const QHostInfo info = QHostInfo::fromName(host);
    if (info.error() == QHostInfo::NoError)
        for (const QHostAddress &address : info.addresses())
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                return address.toString();
    return MainWindow::tr("unknown");
}

} // namespace editor
