#include "app/editor.h"

#include "app/instance_link.h"
#include "app/main_window.h"
#include "app/translation.h"
#include "cloud/cloud_address.h"
#include "cloud/credential_store.h"
#include "dialogs/prompts.h"
#include "model/safe_file.h"
#include "prefs/prefs.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <cstdio>
#include <utility>

namespace editor {

namespace {

// Watches a widget for its first paint; see after_first_frame().
class FirstFrame : public QObject {
public:
    FirstFrame(QWidget *widget, std::function<void()> work)
        : QObject(widget), _work(std::move(work)) {
        widget->installEventFilter(this);
        QTimer::singleShot(FIRST_FRAME_WAIT_MS, this, &FirstFrame::_run);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        // A timer of no delay set now fires after the rest of the paint pass.
        if (event->type() == QEvent::Paint && !_queued) {
            _queued = true;
            QTimer::singleShot(0, this, &FirstFrame::_run);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void _run() {
        if (!_work)
            return;
        const std::function<void()> work = std::exchange(_work, nullptr);
        parent()->removeEventFilter(this);
        deleteLater();
        work();
    }

    std::function<void()> _work;
    bool _queued = false;
};

} // namespace

void after_first_frame(QWidget *widget, std::function<void()> work) {
    new FirstFrame(widget, std::move(work));
}

QStringList files_in_arguments(const QStringList &arguments) {
    // Options whose value is the next argument rather than after "=".
    static const QStringList with_value = {QStringLiteral("--cloud-url")};
    QStringList files;
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (options && argument == QLatin1String("--")) {
            options = false;
        } else if (options && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (with_value.contains(argument))
                ++i;
        } else if (!argument.isEmpty()) {
            files << QFileInfo(argument).absoluteFilePath();
        }
    }
    return files;
}

QString images_folder() { return level_widget::images_folder_beside_program(); }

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
    // Files for the editor that is running already go to it, unless a window of its own is
    // asked for.
    const QStringList files = files_in_arguments(QCoreApplication::arguments());
    if (!wants_new_window(QCoreApplication::arguments()) && hand_to_running_editor(files))
        return 0;
    install_translations(QLocale());
    // The cloud service of this run, where the command line names one.
    QString address_error;
    const std::optional<QString> cloud_address =
        cloud_service::cloud_address_argument(QCoreApplication::arguments(), &address_error);
    if (!address_error.isEmpty()) {
        std::fprintf(stderr, "varnisk-editor: %s\n", qPrintable(address_error));
        return 2;
    }
    QApplication::setWindowIcon(window_icon(images_folder()));
    // The one settings store of the run, handed to whatever reads or writes settings.
    prefs::Settings settings;
    settings.open();
    // The standard boxes and choosers, through which every question and report goes.
    const dialogs::Prompts prompts;
    // The cell images, loaded once and drawn by every view, preview and picture of the run.
    level_widget::CellImages images;
    images.load(images_folder());
    // Until the platform's credential store has answered (which may mean a prompt to unlock
    // it), the window goes by the id in the settings file, if any.
    MainWindow window(settings, prompts, nullptr, images);
    if (cloud_address)
        window.cloud().set_base_url(*cloud_address);
    window.show();
    // Each file named on the command line in a tab of its own, before the first frame; a file
    // that cannot be opened is reported over the window.
    window.open_files(files);
    // A timer of no delay would fire before the window's first paint.
    after_first_frame(window.view(), [&window, &settings] {
        // Work that an editor killed or crashed left behind.
        window.offer_recovery();
        window.set_credentials(cloud_service::choose_credential_store(
            settings, cloud_service::platform_credential_store()));
        // Later starts hand their files to this window.
        take_handed_files(&window,
                          [&window](const QStringList &files) { window.open_handed_files(files); });
    });
    return app.exec();
}

} // namespace editor
