#include "app/editor.h"

#include "app/document_guard.h"
#include "app/main_window.h"
#include "app/translation.h"
#include "cloud/credential_store.h"
#include "dialogs/prompts.h"
#include "model/safe_file.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTimer>

namespace editor {

QString images_folder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"));
}

QIcon window_icon(const QString &folder) {
    QIcon icon;
    const QDir dir(folder);
    for (const QString &file :
         dir.entryList({QStringLiteral("varnisk-editor-*.png")}, QDir::Files, QDir::Name))
        icon.addFile(dir.filePath(file));
    return icon;
}

int run(int argc, char **argv) {
    // A save beyond the file-size limit is reported like any failed write.
    safe_file::ignore_file_size_signal();
    QApplication app(argc, argv);
    install_translations(QLocale());
    QApplication::setWindowIcon(window_icon(images_folder()));
    prefs::init();
    level_widget::_load_images(images_folder());
    // Until the platform's credential store has answered (which may mean a prompt to unlock
    // it), the window goes by the id in the settings file, if any.
    MainWindow window;
    window.show();
    QTimer::singleShot(0, &window, [&window] {
        // Work that an editor killed or crashed left behind.
        window._guard->offer_recovery();
        window.set_credentials(cloud_service::choose_credential_store(
            std::make_unique<cloud_service::KeychainStore>()));
    });
    return app.exec();
}

} // namespace editor
