#include "cloud/network_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace cloud_service {

const NetworkModule *network_module() {
    static const NetworkModule *const loaded = []() -> const NetworkModule * {
        // Only from beside the program, never from a search path or the working folder.
        QLibrary library(QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral(VARNISK_NETWORK_MODULE)));
        using Entry = const NetworkModule *(*)();
        if (const auto entry = reinterpret_cast<Entry>(library.resolve("varnisk_network_module")))
            return entry();
        qWarning("The network module cannot be loaded: %s", qPrintable(library.errorString()));
        return nullptr;
    }();
    return loaded;
}

} // namespace cloud_service
