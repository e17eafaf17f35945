// Where the cloud service is: the addresses accepted, the one kept in the settings for the next
// starts, the one given on the command line for a run, and Options › Cloud Service… and the link
// dialog in the window.
#include "app/main_window.h"
#include "cloud/cloud_address.h"
#include "cloud/cloud_service.h"
#include "dialogs/cloud_service_dialog.h"
#include "dialogs/link_dialog.h"
#include "prefs/prefs.h"
#include "tests/test_kit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <memory>

using command_tests::PromptRecorder;

namespace {

QPushButton *dialog_button(QDialog &dialog, QDialogButtonBox::StandardButton which) {
    auto *box = dialog.findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

} // namespace

class TestCloudAddress : public QObject {
    Q_OBJECT

    dialogs::Prompts _prompts;
    std::unique_ptr<test_support::IsolatedSettings> _settings;

private Q_SLOTS:
    void initTestCase() { test_support::load_images(); }
    void init() { _settings = std::make_unique<test_support::IsolatedSettings>(); }
    void cleanup() { _settings.reset(); }

    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address"); // empty: not accepted
        QTest::newRow("http with a port") << "http://127.0.0.1:8765"
                                          << "http://127.0.0.1:8765";
        QTest::newRow("https, a name, no port") << "https://levels.example.org"
                                                << "https://levels.example.org";
        QTest::newRow("a final slash and spaces") << "  http://localhost:8080/ "
                                                  << "http://localhost:8080";
        QTest::newRow("capitals") << "HTTP://Levels.Example.ORG:81"
                                  << "http://levels.example.org:81";
        QTest::newRow("IPv6") << "http://[::1]:9000"
                              << "http://[::1]:9000";
        QTest::newRow("ftp") << "ftp://example.org"
                             << "";
        QTest::newRow("file") << "file:///tmp/levels"
                              << "";
        QTest::newRow("no scheme") << "example.org:8080"
                                   << "";
        QTest::newRow("no host") << "http://"
                                 << "";
        QTest::newRow("a path") << "http://example.org/api"
                                << "";
        QTest::newRow("a query") << "http://example.org?x=1"
                                 << "";
        QTest::newRow("a user") << "http://me:secret@example.org"
                                << "";
        QTest::newRow("a port too large") << "http://example.org:70000"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("words") << "the usual one"
                               << "";
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(cloud_service::cloud_address(text).value_or(QString()), address);
    }

    void command_line_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("address"); // empty: none given
        QTest::addColumn<bool>("error");
        const QString prog = QStringLiteral("varnisk-editor");
        QTest::newRow("none") << QStringList{prog, "level.txt"} << "" << false;
        QTest::newRow("separate value")
            << QStringList{prog, "--cloud-url", "http://localhost:9000", "a.txt"}
            << "http://localhost:9000" << false;
        QTest::newRow("after =") << QStringList{prog, "--cloud-url=https://example.org/"}
                                 << "https://example.org" << false;
        QTest::newRow("the last counts")
            << QStringList{prog, "--cloud-url=http://a.example", "--cloud-url", "http://b.example"}
            << "http://b.example" << false;
        QTest::newRow("a file after --")
            << QStringList{prog, "--", "--cloud-url=http://a.example"} << "" << false;
        QTest::newRow("not http") << QStringList{prog, "--cloud-url", "ftp://example.org"} << ""
                                  << true;
        QTest::newRow("no value") << QStringList{prog, "--cloud-url"} << "" << true;
    }
    void command_line() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, address);
        QFETCH(bool, error);
        QString message;
        QCOMPARE(cloud_service::cloud_address_argument(arguments, &message).value_or(QString()),
                 address);
        QCOMPARE(!message.isEmpty(), error);
        if (error)
            QVERIFY2(message.startsWith(QLatin1String("--cloud-url needs an http or https "
                                                      "address of the cloud service")),
                     qPrintable(message));
    }

    // The window talks to the kept address from its start; an unusable one kept by hand gives
    // the built-in address.
    void window_starts_with_the_kept_address() {
        {
            editor::MainWindow window(*_settings, _prompts);
            QCOMPARE(window.cloud().base_url(), cloud_service::built_in_cloud_address());
        }
        _settings->set_string(cloud_service::CLOUD_ADDRESS_KEY, "https://levels.example.org");
        {
            editor::MainWindow window(*_settings, _prompts);
            QCOMPARE(window.cloud().base_url(), QStringLiteral("https://levels.example.org"));
        }
        _settings->set_string(cloud_service::CLOUD_ADDRESS_KEY, "gopher://old.example");
        editor::MainWindow window(*_settings, _prompts);
        QCOMPARE(window.cloud().base_url(), cloud_service::built_in_cloud_address());
    }

    // Options › Cloud Service… keeps an address for the next start; this run keeps its own. An
    // address the editor cannot use keeps the dialog open and says why.
    void options_cloud_service() {
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(QStringLiteral("http://localhost:7000")); // as --cloud-url
        PromptRecorder prompts(_prompts);
        QString note, problem, field;
        bool open_after_bad = false;
        prompts.answer_dialog = [&](QDialog &dialog) {
            auto &ask = dynamic_cast<dialogs::CloudServiceDialog &>(dialog);
            ask.show();
            auto *edit = ask.findChild<QLineEdit *>(QStringLiteral("address"));
            field = edit->text();
            note = ask.findChild<QLabel *>(QStringLiteral("note"))->text();
            edit->setText(QStringLiteral("ftp://levels.example.org"));
            dialog_button(ask, QDialogButtonBox::Ok)->click();
            open_after_bad = ask.isVisible();
            problem = ask.findChild<QLabel *>(QStringLiteral("problem"))->text();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, QStringLiteral("https://levels.example.org/"));
            QTest::keyClick(edit, Qt::Key_Return);
            return ask.result();
        };
        command_tests::trigger(window, QStringLiteral("cloud_service"));
        QCOMPARE(field, cloud_service::built_in_cloud_address());
        QCOMPARE(note, QStringLiteral("Takes effect at the next start. Until then this editor "
                                      "uses http://localhost:7000."));
        QVERIFY(open_after_bad);
        QCOMPARE(problem, QStringLiteral("\u201cftp://levels.example.org\u201d is no http or https "
                                         "address of a server, such as http://localhost:8080."));
        QCOMPARE(_settings->get_string(cloud_service::CLOUD_ADDRESS_KEY),
                 QStringLiteral("https://levels.example.org"));
        QCOMPARE(window.cloud().base_url(), QStringLiteral("http://localhost:7000"));
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("The cloud service at https://levels.example.org will be used "
                                "from the next start."));
        // The next start.
        editor::MainWindow next(*_settings, _prompts);
        QCOMPARE(next.cloud().base_url(), QStringLiteral("https://levels.example.org"));

        // Back to the built-in address: nothing is kept. Cancel changes nothing.
        prompts.answer_dialog = [&](QDialog &dialog) {
            dialog.findChild<QPushButton *>(QStringLiteral("built_in"))->click();
            dialog_button(dialog, QDialogButtonBox::Ok)->click();
            return dialog.result();
        };
        command_tests::trigger(next, QStringLiteral("cloud_service"));
        QVERIFY(!_settings->get_keys().contains(cloud_service::CLOUD_ADDRESS_KEY));
        QCOMPARE(next.cloud().base_url(), QStringLiteral("https://levels.example.org"));
        prompts.answer_dialog = [&](QDialog &dialog) {
            dialog.findChild<QLineEdit *>(QStringLiteral("address"))->setText("http://x.example");
            dialog_button(dialog, QDialogButtonBox::Cancel)->click();
            return dialog.result();
        };
        command_tests::trigger(next, QStringLiteral("cloud_service"));
        QVERIFY(!_settings->get_keys().contains(cloud_service::CLOUD_ADDRESS_KEY));
    }

    // The link dialog names the service that the code goes to.
    void link_dialog_names_the_service() {
        cloud_service::CloudClient client;
        client.set_base_url(QStringLiteral("https://levels.example.org:8443"));
        dialogs::LinkDialog dialog(client, _prompts, nullptr);
        auto *service = dialog.findChild<QLabel *>(QStringLiteral("service"));
        QVERIFY(service);
        QCOMPARE(service->text(), QStringLiteral("Cloud service: https://levels.example.org:8443"));
    }
};

QTEST_MAIN(TestCloudAddress)
#include "test_cloud_address.moc"
