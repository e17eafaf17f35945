#include "dialogs/link_dialog.h"

#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "dialogs/ok_cancel.h"
#include "dialogs/prompts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace dialogs {

LinkDialog::LinkDialog(cloud_service::CloudClient &client, const Prompts &prompts, QWidget *parent)
    : QDialog(parent), _prompts(prompts), _client(client) {
    setWindowTitle(tr("Link to Cloud"));
    setModal(true);

    _edit = new QLineEdit(this);
    auto *buttons = make_ok_cancel(this, [this] { _link(); });

    auto *prompt = new QLabel(tr("Enter link code:"), this);
    prompt->setBuddy(_edit);
    // The service that the code goes to, and that the link will hold for.
    auto *service = new QLabel(tr("Cloud service: %1").arg(_client.base_url()), this);
    service->setObjectName(QStringLiteral("service"));
    service->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(_edit);
    layout->addWidget(service);
    layout->addWidget(buttons);
}

void LinkDialog::_link() {
    const QString code = _edit->text().trimmed();
    if (code.isEmpty())
        return;
    // A failed request leaves the stored user id as it was, so a failed re-link keeps the link.
    const std::optional<QString> user_id = _client.get_user(code);
    if (!user_id) {
        using Outcome = cloud_service::CloudClient::Outcome;
        QString text;
        switch (_client.outcome()) {
        case Outcome::UNREACHABLE:
            text = tr("Could not reach the cloud service – check the connection and try again.");
            break;
        case Outcome::REFUSED:
            text = tr("The cloud service refused the code – check your code.");
            break;
        default: text = tr("The cloud service could not link the editor – try again later.");
        }
        _prompts.show_warning(this, tr("Error"), _client.with_reason(text));
        return;
    }
    // The id is the account's only credential: only a short form of it is shown.
    _prompts.show_information(
        this, tr("Linked"),
        tr("Linked successfully (user ID: %1)").arg(cloud_service::short_user_id(*user_id)));
    accept();
}

} // namespace dialogs
