// Save to Cloud's questions against the real service, without a window: a save over a cloud
// level that someone else saved since it was last seen is refused by the service, and the user
// chooses to replace it, to save under another name or to cancel.
#include "app/cloud_commands.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "dialogs/level_name_dialog.h"
#include "model/level_document.h"
#include "model/level_text.h"
#include "model/placement.h"
#include "tests/command_test_helpers.h"
#include "tests/test_support.h"
#include "view/cell_images.h"

#include "credentials.h"
#include "server_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using cell_types::CellType;
using command_tests::PromptRecorder;
namespace lw = level_widget;

namespace {

// Saved and listed under this full name, but fetched back with get_level as just "Cave", without
// the part before the slash.
const QString NAME = QStringLiteral("pack/Cave");
const QString OTHER_NAME = QStringLiteral("pack/Cave 2");

} // namespace

// Each test drives CloudCommands against a server on a fresh SQLite file. A second client on the
// same account plays the other editor, and PromptRecorder supplies the answers and records what
// was asked, so nothing waits for a user.
class TestCloudSaveConflict : public QObject {
    Q_OBJECT

    // The prompts handed to the windows and dialogs under test.

    dialogs::Prompts _prompts;
    // No browser is opened here: an empty set serves.
    lw::CellImages _images;

    // The order matters: the credentials are built on the settings, the clients on the credentials
    // and the server's port, and the commands on the document, client and settings. Members are
    // destroyed in reverse, so users go before what they use.
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<cloud_test::TestServer> _server;
    std::unique_ptr<cloud_service::SettingsFileStore> _credentials;
    std::unique_ptr<cloud_service::CloudClient> _client, _someone_else;
    std::unique_ptr<lw::LevelDocument> _document;
    std::unique_ptr<editor::CloudCommands> _commands;

    // Needs a started server, for its port, and the credentials, which the client gets as a plain
    // pointer and does not share ownership of. Both clients get the same store, which is how one
    // link serves them both.
    std::unique_ptr<cloud_service::CloudClient> _new_client() {
        auto client = std::make_unique<cloud_service::CloudClient>();
        client->set_credentials(_credentials.get());
        client->set_base_url(QStringLiteral("http://127.0.0.1:%1").arg(_server->port()));
        return client;
    }

    // A different x gives a different level text, so the saves at 2 and 5 can be told apart. A
    // failed QVERIFY here returns only from this helper; the calling test runs on.
    void _paint(int x) {
        QVERIFY(_document->edit(QStringLiteral("Paint"), [x](lw::Level &l) {
            lw::fill_with_item(l, CellType::ROCK, x, 3);
        }));
    }

    QString _text() const { return lw::_encode_level(_document->level()); }

private Q_SLOTS:
    // Runs before every data row too, so each of the three choices starts with an empty cloud and
    // a new account link.
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _credentials = std::make_unique<cloud_service::SettingsFileStore>(*_settings);
        _dir = std::make_unique<QTemporaryDir>();
        _server = std::make_unique<cloud_test::TestServer>(
            _dir->filePath(QStringLiteral("cloud.sqlite")));
        QVERIFY2(_server->started(), qPrintable(_server->error()));
        _client = _new_client();
        QVERIFY(_client->get_user(varnisk_cloud::format_link_code(_server->new_code())));
        // Another editor linked to the same account.
        _someone_else = _new_client();
        QCOMPARE(_someone_else->user_id(), _client->user_id());
        _document = std::make_unique<lw::LevelDocument>();
        _commands = std::make_unique<editor::CloudCommands>(_document.get(), *_client, *_settings,
                                                            _prompts, nullptr, _images);
    }
    // Users go before what they use: the commands before the document and client, the clients
    // before the server, and the server before the directory holding its database. After an init
    // that stopped early, resetting the empty pointers does nothing.
    void cleanup() {
        _commands.reset();
        _document.reset();
        _someone_else.reset();
        _client.reset();
        _server.reset();
        _dir.reset();
        _settings.reset();
    }

    void a_stale_save_asks_what_to_do_data() {
        // The index of the button to press, in the order the question lists them: 0 replaces, 1
        // asks for another name, 2 cancels.
        QTest::addColumn<int>("choice");
        QTest::newRow("replace it") << 0;
        QTest::newRow("save under another name") << 1;
        QTest::newRow("cancel") << 2;
    }
    void a_stale_save_asks_what_to_do() {
        QFETCH(int, choice);
        PromptRecorder prompts(_prompts);
        _paint(2);
        _commands->save_as(NAME);
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(prompts.messages.last().text, QStringLiteral("Saved."));
        // A copy, since the next save may change the origin; the branches below compare against
        // it.
        const editor::CloudCommands::Origin first = _commands->origin();
        QCOMPARE(first.name, NAME);
        QVERIFY(first.version);
        QCOMPARE(_client->get_level(QStringLiteral("Cave")), _text());

        // Someone else saves the level; this editor still knows the first version.
        const QString theirs = QStringLiteral("their level");
        // Sent through the client directly, past the commands, so their origin does not move on.
        QVERIFY(_someone_else->save_level(NAME, theirs));
        _paint(5);
        const QString ours = _text();
        // Queued before save_as, because the question is asked and answered inside that call.
        prompts.choice_answers.push_back(choice);
        // Runs only for choice 1, where it types the new name and accepts the dialog.
        prompts.answer_dialog = [](QDialog &dialog) {
            dialog.findChild<QLineEdit *>()->setText(OTHER_NAME);
            return int(QDialog::Accepted);
        };
        _commands->save_as(NAME);

        QCOMPARE(prompts.choices.size(), 1);
        QCOMPARE(prompts.choices[0].title, QStringLiteral("Cloud Level Changed"));
        // Only the opening is compared; the text may go on after it.
        QVERIFY2(prompts.choices[0].text.startsWith(
                     QStringLiteral("The cloud level “pack/Cave” was saved by someone else since "
                                    "you last opened or saved it.")),
                 qPrintable(prompts.choices[0].text));
        QCOMPARE(prompts.choices[0].buttons,
                 (QStringList{"Replace It", "Save under Another Name…", "Cancel"}));
        // Index 2 is Cancel, the choice that leaves the cloud level alone.
        QCOMPARE(prompts.choices[0].default_index, 2);
        // A failed listing becomes an empty list, which matches none of the lists expected below,
        // so it fails the test.
        const QStringList listed = _client->get_level_list().value_or(QStringList());
        if (choice == 0) {
            QCOMPARE(_client->get_level(QStringLiteral("Cave")), ours);
            QCOMPARE(_commands->origin().name, NAME);
            QVERIFY(*_commands->origin().version > *first.version);
            QCOMPARE(prompts.messages.last().text, QStringLiteral("Saved."));
            QCOMPARE(listed, QStringList{NAME});
        } else if (choice == 1) {
            QCOMPARE(_client->get_level(QStringLiteral("Cave")), theirs);
            QCOMPARE(_client->get_level(QStringLiteral("Cave 2")), ours);
            QCOMPARE(_commands->origin().name, OTHER_NAME);
            QCOMPARE(prompts.messages.last().text, QStringLiteral("Saved."));
            QCOMPARE(listed, (QStringList{NAME, OTHER_NAME}));
        } else {
            QCOMPARE(_client->get_level(QStringLiteral("Cave")), theirs);
            QCOMPARE(_commands->origin().name, NAME);
            // Still the version from before the other editor's save: cancelling must not adopt
            // theirs as seen.
            QCOMPARE(_commands->origin().version, first.version);
            // Only the first save's message: a cancelled save must not report "Saved."
            QCOMPARE(prompts.messages.size(), 1);
            QCOMPARE(listed, QStringList{NAME});
        }
        // Nothing was asked but the one choice (and, for another name, its name).
        QVERIFY(prompts.questions.isEmpty());
        QCOMPARE(prompts.dialogs_run.size(), choice == 1 ? 1 : 0);
    }

    // A level opened anew has no cloud level behind it: a save under the old name asks before
    // it replaces the level there.
    void another_level_forgets_the_cloud_level() {
        PromptRecorder prompts(_prompts);
        _commands->save_as(NAME);
        QCOMPARE(_commands->origin().name, NAME);
        lw::Level fresh;
        lw::init_grid(fresh);
        // Replacing the whole document, unlike an edit, is what clears the origin.
        _document->replace(fresh, QString(), true);
        QCOMPARE(_commands->origin().name, QString());
        _commands->save_as(NAME);
        QCOMPARE(prompts.questions.size(), 1);
        QCOMPARE(prompts.questions[0].text, QStringLiteral("Replace the cloud level “pack/Cave”?"));
        // Answered No: nothing more was sent or asked.
        QCOMPARE(prompts.messages.size(), 1);
        // The three-way choice belongs to a level with a known version; with no origin, the plain
        // question comes instead.
        QVERIFY(prompts.choices.isEmpty());
    }
};

// The dialogs are widgets and need a QApplication, which the guiless main would not create.
QTEST_MAIN(TestCloudSaveConflict)
#include "test_cloud_save_conflict.moc"
