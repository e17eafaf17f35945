// The account's cloud trash: the levels deleted in the last days, most recent first, each of
// which can be restored under its name, or under another one when that name is taken again.
#pragma once

#include "cloud/cloud_history.h"

#include <QDialog>

class QLabel;
class QListWidget;

namespace dialogs {

struct Prompts;

class TrashDialog : public QDialog {
    Q_OBJECT

public:
    TrashDialog(cloud_service::CloudClient &client, const Prompts &prompts,
                QWidget *parent = nullptr);

    // Whether a level was restored while the dialog ran.
    bool restored() const { return _restored; }

Q_SIGNALS:
    // A level was restored: the account's level list has changed.
    void levelRestored();

private:
    const Prompts &_prompts;
    void _load();
    void _restore();

    QListWidget *_list;
    // Shown when the trash could not be listed.
    QLabel *_error;

    cloud_service::CloudClient &_client;
    QList<cloud_service::TrashedLevel> _levels;
    bool _restored = false;
};

} // namespace dialogs
