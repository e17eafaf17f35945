#include "app/editor.h"

#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "dialogs/prompts.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"

#include <QApplication>
#include <QDir>

namespace editor {

QString images_folder() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"));
}

int run(int argc, char **argv) {
    QApplication app(argc, argv);
    prefs::init();
    cloud_service::init();
    dialogs::show_cloud_wait_notes();
    level_widget::_load_images(images_folder());
    MainWindow window;
    window.show();
    return app.exec();
}

} // namespace editor
