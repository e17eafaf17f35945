// Linking the editor to a cloud account with a link code.
#pragma once

#include <QDialog>

class QLineEdit;

namespace cloud_service {
class CloudClient;
}

namespace dialogs {

struct Prompts;

class LinkDialog : public QDialog {
    Q_OBJECT

public:
    LinkDialog(cloud_service::CloudClient &client, const Prompts &prompts,
               QWidget *parent = nullptr);

private:
    const Prompts &_prompts;
    // The OK button: asks the cloud service for the user id of the typed code.
    void _link();

    QLineEdit *_edit;
    cloud_service::CloudClient &_client;
};

} // namespace dialogs
