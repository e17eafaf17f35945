#include "app/editor.h"

#include "app/document_guard.h"
#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "model/safe_file.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"

#include <QApplication>
#include <QDir>

namespace editor {

QString images_folder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"));
}

int run(int argc, char **argv) {
    // A save beyond the file-size limit is reported like any failed write.
    safe_file::ignore_file_size_signal();
    QApplication app(argc, argv);
    prefs::init();
    cloud_service::init();
    level_widget::_load_images(images_folder());
    MainWindow window;
    window.show();
    // Work that an editor killed or crashed left behind.
    window._guard->offer_recovery();
    return app.exec();
}

} // namespace editor
