// The Cloud menu's commands on the edited level: linking, Save to Cloud with its questions when
// the name is taken or the cloud level changed since it was last seen, opening a level from the
// cloud browser and Copy Recent to Cloud. Questions and reports go through the prompts, over the
// widget given; none needs the window.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace cloud_service {
class CloudClient;
}

namespace level_widget {
class CellImages;
class LevelDocument;
} // namespace level_widget

namespace prefs {
class Settings;
}

namespace dialogs {
struct Prompts;
}

namespace editor {

class CloudCommands : public QObject {
    Q_OBJECT

public:
    // The cloud level the edited level came from or was last saved as: its name and, when the
    // service told it, its version then. Empty once another level is opened.
    struct Origin {
        QString name;
        std::optional<qint64> version;
    };

    // Copy Recent to Cloud reads the recent files in `settings`; questions and reports go
    // through `prompts`; the browser's previews draw with `images`.
    CloudCommands(level_widget::LevelDocument *document, cloud_service::CloudClient &cloud,
                  prefs::Settings &settings, const dialogs::Prompts &prompts,
                  QWidget *dialog_parent, const level_widget::CellImages &images);

    Origin origin() const { return _origin; }

    // Cloud › Link to Cloud… and Re-link to Cloud…: the link dialog; linkChanged() once linked.
    void link();
    // Cloud › Save to Cloud…: asks for the name (the level's cloud name first), then save_as().
    void save();
    // Saves the level under the name, asking before it replaces another level and when the
    // cloud level changed since it was last seen.
    void save_as(const QString &name);
    // Cloud › Browse Cloud…: the level chosen in the cloud browser is opened, unsaved and
    // without a file, into the level of the commands that `target` gives once a level was
    // chosen (none: it is not opened). True when it was opened.
    bool browse(const std::function<CloudCommands *()> &target);
    // Cloud › Copy Recent to Cloud…: every recent file that holds a level, under its file name.
    void copy_recent();

Q_SIGNALS:
    // The editor was linked to an account.
    void linkChanged();

private:
    // The version a save under the name may replace: 0 for a new name. Asks before replacing a
    // level; nothing if the user says no or the service cannot tell.
    std::optional<qint64> _version_to_replace(const QString &name, const QStringList &cloud_names);
    std::optional<qint64> _current_version(const QString &name);
    // A warning that the cloud request failed, with the service's reason when it gave one.
    void _report_failure(const QString &text);

    level_widget::LevelDocument *_document;
    cloud_service::CloudClient &_cloud;
    prefs::Settings &_settings;
    const dialogs::Prompts &_prompts;
    const level_widget::CellImages &_images;
    QWidget *_parent;
    Origin _origin;
};

// Options › Cloud Service…: asks for the cloud service's address for the next starts and keeps
// it in the settings; this run keeps the address `cloud` has. Gives the note for the status
// bar, or nothing when the user cancelled.
std::optional<QString> choose_cloud_service(const cloud_service::CloudClient &cloud,
                                            prefs::Settings &settings,
                                            const dialogs::Prompts &prompts, QWidget *parent);

} // namespace editor
