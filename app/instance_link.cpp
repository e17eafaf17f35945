#include "app/instance_link.h"

#include "cloud/network_module.h"
#include "model/safe_file.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#ifndef Q_OS_UNIX
#include <QRegularExpression>
#endif

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace editor {

namespace {

// A hand-over: the first line, then one absolute path a line (percent-encoded UTF-8, so that no
// name breaks a line), then an empty line.
const QByteArray GREETING = QByteArrayLiteral("varnisk-editor open\n");
const QByteArray END = QByteArrayLiteral("\n\n");
const QByteArray TAKEN = QByteArrayLiteral("taken\n");
// How long a start waits for the running editor to take its files.
constexpr int HAND_OVER_MS = 5000;

} // namespace

bool wants_new_window(const QStringList &arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--"))
            return false;
        if (arguments[i] == QLatin1String("--new-window"))
            return true;
    }
    return false;
}

QString instance_socket_name() {
#ifdef Q_OS_UNIX
    // The runtime folder is the user's alone; the editor's folder in it is made so too, and is
    // checked to be a folder of the user's that no one else may enter.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    const QString folder = QDir(runtime).filePath(QStringLiteral("varnisk-editor"));
    if (!safe_file::make_private_folder(folder))
        return QString();
    const QFileInfo info(folder);
    if (info.isSymLink() || !info.isDir() || info.ownerId() != uint(geteuid()) ||
        (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                               QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)))
        return QString();
    return QDir(folder).filePath(QStringLiteral("instance"));
#else
    // A pipe named after the user; its server's access list names the user alone.
    QString user = qEnvironmentVariable("USERNAME");
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return QStringLiteral("varnisk-editor-") + user;
#endif
}

bool hand_to_running_editor(const QStringList &files) {
    if (files.isEmpty())
        return false;
    const QString name = instance_socket_name();
    if (name.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // No socket, no editor: the start goes on without loading the network module.
    if (!QFileInfo::exists(name))
        return false;
#endif
    const cloud_service::NetworkModule *network = cloud_service::network_module();
    if (!network)
        return false;
    QByteArray message = GREETING;
    for (const QString &file : files)
        message += QUrl::toPercentEncoding(QFileInfo(file).absoluteFilePath()) + '\n';
    message += '\n';
    const std::optional<QByteArray> answer = network->send_local(name, message, HAND_OVER_MS);
    return answer && *answer == TAKEN;
}

void take_handed_files(QObject *owner, std::function<void(const QStringList &)> open) {
    const QString name = instance_socket_name();
    if (name.isEmpty())
        return;
    const cloud_service::NetworkModule *network = cloud_service::network_module();
    if (!network)
        return;
    network->listen_local(name, END, owner, [owner, open](const QByteArray &message) {
        if (!message.startsWith(GREETING))
            return QByteArray();
        QStringList files;
        for (const QByteArray &line : message.mid(GREETING.size()).split('\n'))
            if (!line.isEmpty())
                files.append(QString::fromUtf8(QByteArray::fromPercentEncoding(line)));
        if (files.isEmpty())
            return QByteArray();
        // Answered at once; the files open after, when a question they may ask keeps no one
        // waiting.
        QMetaObject::invokeMethod(
            owner, [open, files] { open(files); }, Qt::QueuedConnection);
        return TAKEN;
    });
}

} // namespace editor
