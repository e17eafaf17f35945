/*
 * Builds the help texts as plain strings with line breaks and tabs, and leaves showing them to the
 * caller. Fixed sentences go through MainWindow::tr, while the version, the addresses and the keys
 * are filled in at each call, so a text reflects the state at that moment. The address lookup
 * comes in two forms: one works on a table it is given, the other fetches the system's table and
 * passes it to the first.
 */
#include "app/help_texts.h"

#include "app/action_table.h"
#include "app/editor.h"
#include "app/main_window.h"
#include "cloud/network_module.h"
#include "view/letter_keys.h"

#include <QCoreApplication>

namespace editor {

// The help texts are shown by the main window and translated in its context.
QString about_text() {
    return MainWindow::tr("Varnisk Level Editor version %1").arg(VERSION) + QLatin1Char('\n') +
           MainWindow::tr("Made by Brackwater for everyone who builds Varnisk levels.") +
           QLatin1Char('\n');
}

QString testing_help_text(const QString &ip) {
    // The address goes last because it may hold several lines: local_ipv4_address() joins its
    // addresses with line breaks, and the further ones then follow below the sentence.
    return MainWindow::tr("Run Varnisk Pro on your Roku, then go to") + QLatin1Char('\n') +
           MainWindow::tr("Help/Settings/Editor and set the IP address to: %1").arg(ip);
}

QString tips_text() {
    return MainWindow::tr("Here are some tips when creating a level:") + QLatin1Char('\n') +
           QLatin1Char('\t') + MainWindow::tr("There must be at least one exit.") +
           QLatin1Char('\n');
}

// The letter keys from the view's own table, then the two stepping keys, then the keys of the
// turns, the picture, the cloud and the command search as the user has them now.
QString key_controls_text(const std::vector<CommandInfo> &commands) {
    QString text;
    for (const level_widget::LetterKey &entry : level_widget::LETTER_KEYS)
        text += MainWindow::tr("%1 - %2").arg(level_widget::key_letter_of(entry.item),
                                              level_widget::letter_key_what(entry)) +
                QLatin1Char('\n');
    text += MainWindow::tr("Tab - Next") + QLatin1Char('\n');
    text += MainWindow::tr("Space - Previous") + QLatin1Char('\n');
    // The names by which the commands are looked up; their order here is the order in the text. A
    // name that matches no command is passed over silently, so renaming a command elsewhere drops
    // its line.
    static const char *const listed[] = {"mirror_horizontally",
                                         "mirror_vertically",
                                         "rotate_180",
                                         "rotate_clockwise",
                                         "rotate_counter_clockwise",
                                         "export_picture",
                                         "save_cloud",
                                         "browse_cloud",
                                         "find_command"};
    QString command_keys;
    // The outer loop runs over the names, which keeps their order whatever the order of the
    // commands. A command without keys gets no line, and one with several shows its first: with
    // Ctrl+H and F7 on a command titled Flip, the line on Linux is "Ctrl+H - Flip".
    for (const char *name : listed)
        for (const CommandInfo &command : commands)
            if (command.name == QLatin1String(name) && !command.keys.isEmpty())
                command_keys +=
                    MainWindow::tr("%1 - %2").arg(
                        command.keys.first().toString(QKeySequence::NativeText), command.title) +
                    QLatin1Char('\n');
    // The blank line is added only with lines to follow it, so no gap is left when none of the
    // listed commands has a key.
    if (!command_keys.isEmpty())
        text += QLatin1Char('\n') + command_keys;
    text += MainWindow::tr("Options › Keyboard Shortcuts… shows and changes the keys of every "
                           "command.") +
            QLatin1Char('\n');
    return text;
}

QString local_ipv4_address(const std::vector<cloud_service::InterfaceEntry> &interfaces) {
    const QStringList addresses = cloud_service::reachable_ipv4_addresses(interfaces);
    return addresses.isEmpty() ? MainWindow::tr("unknown") : addresses.join(QLatin1Char('\n'));
}

QString local_ipv4_address() {
    // Without the network module the table is empty, and the result is the translated "unknown".
    const cloud_service::NetworkModule *network = cloud_service::network_module();
    return local_ipv4_address(network ? network->interfaces()
                                      : std::vector<cloud_service::InterfaceEntry>());
}

} // namespace editor
