/*
 * Carries out the Cloud menu for one level document: it uploads the level, opens one from the
 * cloud browser, copies recent files up and stores the service's address. What ties the commands
 * together is _origin, the name and version the level was last seen with in the cloud. A save or a
 * browse sets it, a history reset of the document clears it, and the next save uses it to tell the
 * service which version it means to replace. A failed request leaves _origin as it was.
 */
#include "app/cloud_commands.h"

#include "app/problem_commands.h"
#include "cloud/cloud_address.h"
#include "cloud/cloud_history.h"
#include "cloud/cloud_service.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/cloud_service_dialog.h"
#include "dialogs/level_name_dialog.h"
#include "dialogs/link_dialog.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_file.h"
#include "model/level_text.h"
#include "prefs/recent_files.h"

#include <QFileInfo>
#include <QLineEdit>

#include <algorithm>

namespace editor {

namespace lw = level_widget;

// The document is the QObject parent and deletes this object with itself. The client, settings,
// prompts and images are kept as references, so they must outlive it.
CloudCommands::CloudCommands(lw::LevelDocument *document, cloud_service::CloudClient &cloud,
                             prefs::Settings &settings, const dialogs::Prompts &prompts,
                             QWidget *dialog_parent, const lw::CellImages &images)
    : QObject(document), _document(document), _cloud(cloud), _settings(settings), _prompts(prompts),
      _images(images), _parent(dialog_parent) {
    // Another level in the window has no cloud level behind it (yet).
    connect(_document, &lw::LevelDocument::historyReset, this, [this] { _origin = Origin(); });
}

void CloudCommands::link() {
    dialogs::LinkDialog dialog(_cloud, _prompts, _parent);
    if (_prompts.run_dialog(dialog) == QDialog::Accepted)
        Q_EMIT linkChanged();
}

void CloudCommands::save() {
    dialogs::LevelNameDialog dialog(_parent);
    // A level from the cloud goes back under its own name unless another one is typed.
    dialog.set_level_name(_origin.name);
    if (_prompts.run_dialog(dialog) != QDialog::Accepted)
        return;
    const QString name = dialog.level_name();
    if (name.isEmpty() || !confirm_upload(_prompts, _parent, name, _document->level()))
        return;
    save_as(name);
}

void CloudCommands::_report_failure(const QString &text) {
    _prompts.show_warning(_parent, tr("Error"), _cloud.with_reason(text));
}

// Takes the first entry of the service's version list as the current one. A failed request and an
// empty list are treated alike: the user is warned here, so callers just stop.
std::optional<qint64> CloudCommands::_current_version(const QString &name) {
    const auto versions = cloud_service::get_level_versions(_cloud, name);
    if (!versions || versions->isEmpty()) {
        _report_failure(tr("Could not save to the cloud."));
        return std::nullopt;
    }
    return versions->first().version;
}

// A name missing from cloud_names gives 0 without a question. For a listed name the version is
// fetched after the user agrees, so the wait for the answer does not age it.
std::optional<qint64> CloudCommands::_version_to_replace(const QString &name,
                                                         const QStringList &cloud_names) {
    if (!cloud_names.contains(name))
        return 0;
    if (!_prompts.confirm(_parent, tr("Cloud Save"), tr("Replace the cloud level “%1”?").arg(name)))
        return std::nullopt;
    return _current_version(name);
}

// Finds the version the save may replace, then tries until the service accepts it, the user gives
// up or a request fails for another reason. The text is encoded once, so each retry sends the same
// level.
void CloudCommands::save_as(const QString &name) {
    const QString text = lw::_encode_level(_document->level());
    std::optional<qint64> base;
    QStringList cloud_names;
    // With a known version the level list is not fetched and nothing is asked up front. An _origin
    // with a name but no version goes through the list.
    if (name == _origin.name && _origin.version) {
        // The service refuses the save if someone saved the level since.
        base = _origin.version;
    } else {
        const std::optional<QStringList> listed = _cloud.get_level_list();
        if (!listed) {
            _report_failure(tr("Could not save to the cloud."));
            return;
        }
        cloud_names = *listed;
        base = _version_to_replace(name, cloud_names);
    }
    // base is empty when the user declined or the version could not be fetched, and a failure has
    // been reported by then, so the loop just ends. 0, for a new name, does enter it.
    while (base) {
        if (const auto saved = cloud_service::save_level_at(_cloud, name, text, *base)) {
            _origin = {name, *saved};
            _prompts.show_information(_parent, tr("Cloud Save"), tr("Saved."));
            return;
        }
        // A listed level with the same last name part, such as “ann/maze” when saving “maze”,
        // counts as a clash, and a conflict is then reported as a failure instead of offered as a
        // changed level. On the _origin path cloud_names is empty, so no clash is found there.
        const QString base_name = name.section(QLatin1Char('/'), -1);
        const bool clash =
            std::any_of(cloud_names.begin(), cloud_names.end(), [&](const QString &n) {
                return n != name && n.section(QLatin1Char('/'), -1) == base_name;
            });
        if (_cloud.status() != cloud_service::HTTP_CONFLICT || clash) {
            _report_failure(tr("Could not save to the cloud."));
            return;
        }
        const QString question = _cloud.with_reason(
            tr("The cloud level “%1” was saved by someone else since you last opened or saved "
               "it.")
                .arg(name));
        const int choice =
            _prompts.choose(_parent, tr("Cloud Level Changed"), question,
                            {tr("Replace It"), tr("Save under Another Name…"), tr("Cancel")}, 2);
        if (choice == 0) {
            // The next round sends this fresh version. Should someone save between the two
            // requests, the service can refuse again and the question comes back.
            base = _current_version(name);
        } else if (choice == 1) {
            dialogs::LevelNameDialog other(_parent);
            if (_prompts.run_dialog(other) != QDialog::Accepted || other.level_name().isEmpty())
                return;
            save_as(other.level_name());
            return;
        } else {
            return;
        }
    }
}

bool CloudCommands::browse(const std::function<CloudCommands *()> &target) {
    dialogs::BrowseDialog dialog(true, _document->level()._grid_size, _prompts, _parent, &_cloud,
                                 nullptr, _images);
    if (_prompts.run_dialog(dialog) != QDialog::Accepted)
        return false;
    const QString data = dialog.opened_data().value_or(QString());
    if (data.isEmpty())
        return false;
    // Checked before target() is called, so a text that fails the check does not make the caller
    // provide a place for it.
    if (const lw::FileOutcome check = lw::LevelDocument::check_text(data); !check) {
        _prompts.show_warning(_parent, tr("Error"), check.message);
        return false;
    }
    CloudCommands *into = target();
    if (!into)
        return false;
    // A cloud level has no file here until it is saved.
    if (const lw::FileOutcome opened = into->_document->open_text(data, QString(), false);
        !opened) {
        _prompts.show_warning(_parent, tr("Error"), opened.message);
        return false;
    }
    // Set after open_text(), because a historyReset from that document clears its _origin. It
    // belongs to the object target() gave, which may be another than this one.
    into->_origin = {dialog.opened_name().value_or(QString()), dialog.opened_version()};
    return true;
}

void CloudCommands::copy_recent() {
    const QStringList files = prefs::get_non_empty_recent_files(_settings);
    if (files.isEmpty()) {
        _prompts.show_information(_parent, tr("Copy to Cloud"), tr("No recent files found."));
        return;
    }
    const std::optional<QStringList> cloud_names = _cloud.get_level_list();
    if (!cloud_names) {
        _report_failure(tr("Could not reach the cloud service."));
        return;
    }
    // Names already in the cloud, each once: two recent files called “a.lvl” in different folders
    // count as one in the question.
    QStringList taken;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (cloud_names->contains(name) && !taken.contains(name))
            taken.append(name);
    }
    bool replace = true;
    if (!taken.isEmpty()) {
        const int choice = _prompts.choose(
            _parent, tr("Copy to Cloud"),
            tr("%1 of these levels are in the cloud already. Replace them?").arg(taken.size()),
            {tr("Replace Them"), tr("Copy Only New Ones"), tr("Cancel")}, 1);
        if (choice == 2)
            return;
        replace = choice == 0;
    }
    int copied = 0, failed = 0, held_back = 0;
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (!replace && taken.contains(name))
            continue;
        const std::optional<QString> data = lw::read_level_file(path);
        if (!data)
            continue;
        lw::Level level;
        lw::_decode_level(level, *data);
        if (!confirm_upload(_prompts, _parent, name, level)) {
            ++held_back;
            continue;
        }
        // No version is passed here, unlike in save_as(): the question above has settled
        // replacement for the whole batch.
        if (_cloud.save_level(name, *data))
            ++copied;
        else
            ++failed;
    }
    QString text = tr("Copied %1 file(s) to cloud.").arg(copied);
    if (failed > 0)
        text += QLatin1Char('\n') + tr("Could not send %1 file(s).").arg(failed);
    if (held_back > 0)
        text += QLatin1Char('\n') + tr("Kept back %1 file(s) with errors.").arg(held_back);
    _prompts.show_information(_parent, tr("Copy to Cloud"), text);
}

std::optional<QString> choose_cloud_service(const cloud_service::CloudClient &cloud,
                                            prefs::Settings &settings,
                                            const dialogs::Prompts &prompts, QWidget *parent) {
    dialogs::CloudServiceDialog dialog(cloud.base_url(),
                                       cloud_service::stored_cloud_address(settings), parent);
    if (prompts.run_dialog(dialog) != QDialog::Accepted || !dialog.address())
        return std::nullopt;
    // Stored even when it equals the running address, so that going back to it overrides a
    // different address stored earlier.
    cloud_service::store_cloud_address(settings, *dialog.address());
    if (*dialog.address() == cloud.base_url())
        return CloudCommands::tr("The editor goes on using the cloud service at %1.")
            .arg(cloud.base_url());
    return CloudCommands::tr("The cloud service at %1 will be used from the next start.")
        .arg(*dialog.address());
}

} // namespace editor
