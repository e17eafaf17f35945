// Linking the editor to a cloud account with a link code.
#pragma once

#include <QDialog>

class QLineEdit;

namespace cloud_service {
class CloudClient;
}

namespace dialogs {

class LinkDialog : public QDialog {
    Q_OBJECT

public:
    explicit LinkDialog(cloud_service::CloudClient &client, QWidget *parent = nullptr);

private:
    // The OK button: asks the cloud service for the user id of the typed code.
    void _link();

    QLineEdit *_edit;
    cloud_service::CloudClient &_client;
};

} // namespace dialogs
