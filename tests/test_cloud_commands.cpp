// The Cloud menu and its commands against an HTTP server in this process: the menu before and
// after linking, the link dialog, Save to Cloud and Copy Recent to Cloud.
#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "dialogs/level_name_dialog.h"
#include "dialogs/link_dialog.h"
#include "dialogs/prompts.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "tests/test_kit.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <utility>

namespace lw = level_widget;

namespace {

const QString LINKED = QStringLiteral("user-42");

// A small HTTP server on 127.0.0.1 that answers each request by a function of the request, so
// that one command's requests can get different answers.
class ScriptedServer {
public:
    struct Request {
        QByteArray method;
        QByteArray target;
        QString path;
        QMap<QString, QString> query; // decoded
        QByteArray body;
    };
    struct Reply {
        Reply(int status_ = 200, QByteArray body_ = {}, QByteArray content_type_ = {},
              int delay_ms_ = 0)
            : status(status_), body(std::move(body_)), content_type(std::move(content_type_)),
              delay_ms(delay_ms_) {}
        int status;
        QByteArray body;
        QByteArray content_type; // empty: none sent
        int delay_ms;
    };

    ScriptedServer() {
        QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
            while (QTcpSocket *socket = _server.nextPendingConnection())
                _serve(socket);
        });
        _server.listen(QHostAddress::LocalHost, 0);
    }

    QString base_url() const {
        return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort());
    }
    void close() { _server.close(); }

    std::function<Reply(const Request &)> answer = [](const Request &) { return Reply{}; };
    QList<Request> requests;

private:
    void _serve(QTcpSocket *socket) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype head_end = buffer->indexOf("\r\n\r\n");
            if (head_end < 0)
                return;
            Request request;
            qsizetype length = 0;
            const QList<QByteArray> lines = buffer->left(head_end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            for (const QByteArray &line : lines.mid(1))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            if (buffer->size() < head_end + 4 + length)
                return;
            request.body = buffer->mid(head_end + 4, length);
            const QString target = QString::fromUtf8(request.target);
            const qsizetype mark = target.indexOf(QLatin1Char('?'));
            request.path = target.left(mark);
            for (const auto &[name, value] :
                 QUrlQuery(target.mid(mark + 1)).queryItems(QUrl::FullyDecoded))
                request.query.insert(name, value);
            requests.append(request);
            const Reply reply = answer(request);
            QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) +
                               " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                               "\r\nConnection: close\r\n";
            if (!reply.content_type.isEmpty())
                bytes += "Content-Type: " + reply.content_type + "\r\n";
            bytes += "\r\n" + reply.body;
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(reply.delay_ms, socket, [guarded, bytes] {
                if (!guarded)
                    return;
                guarded->write(bytes);
                guarded->disconnectFromHost();
            });
        });
    }

    QTcpServer _server;
};

using Prompter = command_tests::PromptRecorder;
using Message = command_tests::MessageCall;

QPushButton *dialog_button(QDialog &dialog, QDialogButtonBox::StandardButton which) {
    auto *box = dialog.findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// A driver for the link dialog: shows it, types the code and presses OK; the dialog is left to
// close by itself or, if it stays open, is cancelled. `open_after_ok` tells what was seen.
std::function<int(QDialog &)> link_with(const QString &code, bool *open_after_ok,
                                        QString *field_after_ok = nullptr) {
    return [=](QDialog &dialog) {
        auto &link = dynamic_cast<dialogs::LinkDialog &>(dialog);
        link.show();
        link._edit->setText(code);
        dialog_button(link, QDialogButtonBox::Ok)->click();
        *open_after_ok = link.isVisible();
        if (field_after_ok)
            *field_after_ok = link._edit->text();
        if (link.isVisible())
            dialog_button(link, QDialogButtonBox::Cancel)->click();
        return link.result();
    };
}

// A driver for the level-name dialog: types the name and presses OK or Cancel.
std::function<int(QDialog &)> name_with(const QString &name, bool ok = true) {
    return [=](QDialog &dialog) {
        auto &ask = dynamic_cast<dialogs::LevelNameDialog &>(dialog);
        ask._edit->setText(name);
        dialog_button(ask, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        return ask.result();
    };
}

QStringList menu_texts(const editor::MainWindow &window) {
    QStringList texts;
    for (const QAction *action : window._cloud_menu->actions())
        texts << action->text();
    return texts;
}

const QStringList LINKED_MENU = {QStringLiteral("Copy Recent to Cloud…"),
                                 QStringLiteral("Save to Cloud…"), QStringLiteral("Browse Cloud…"),
                                 QStringLiteral("Re-link to Cloud…")};

bool write_text(const QString &path, const QString &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toLocal8Bit()) >= 0;
}

} // namespace

class TestCloudCommands : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _files;
    std::unique_ptr<ScriptedServer> _server;
    QString _default_base_url;

    void link_as(const QString &user_id) {
        prefs::set_user_id(user_id);
        cloud_service::init();
    }

    // Runs the Cloud menu entry with the given text.
    bool trigger(editor::MainWindow &window, const QString &text) {
        for (QAction *action : window._cloud_menu->actions())
            if (action->text() == text) {
                action->trigger();
                return true;
            }
        return false;
    }

    QString add_recent(const QString &name, const QString &text) {
        const QString path = _files->filePath(name);
        if (!write_text(path, text))
            return QString();
        prefs::add_to_recent(path);
        return path;
    }

private Q_SLOTS:
    void initTestCase() { _default_base_url = cloud_service::base_url(); }

    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _files = std::make_unique<QTemporaryDir>();
        QVERIFY(_files->isValid());
        _server = std::make_unique<ScriptedServer>();
        cloud_service::set_base_url(_server->base_url());
        cloud_service::init();
    }

    void cleanup() {
        dialogs::reset_prompts();
        cloud_service::set_wait_note({});
        cloud_service::set_limits({});
        cloud_service::set_base_url(_default_base_url);
        _server.reset();
        _files.reset();
        _settings.reset();
    }

    void menu_at_first_start() {
        QVERIFY(!prefs::get_keys().contains(QStringLiteral("UserId")));
        editor::MainWindow window;
        QCOMPARE(menu_texts(window), QStringList{"Link to Cloud…"});
        for (const QAction *action : window._cloud_menu->actions())
            QVERIFY(action->shortcut().isEmpty());

        // The entry opens the link dialog; cancelling it leaves the menu alone.
        Prompter prompter;
        QString title;
        prompter.answer_dialog = [&](QDialog &dialog) {
            title = dialog.windowTitle();
            return int(QDialog::Rejected);
        };
        QVERIFY(trigger(window, QStringLiteral("Link to Cloud…")));
        QCOMPARE(prompter.dialogs_run.size(), 1);
        QCOMPARE(title, QStringLiteral("Link to Cloud"));
        QCOMPARE(menu_texts(window), QStringList{"Link to Cloud…"});
        QVERIFY(_server->requests.isEmpty());
    }

    void menu_when_linked() {
        link_as(LINKED);
        editor::MainWindow window;
        QCOMPARE(menu_texts(window), LINKED_MENU);
    }

    void link_dialog_layout() {
        dialogs::LinkDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Link to Cloud"));
        QVERIFY(dialog.isModal());
        auto *label = dialog.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Enter link code:"));
        QVERIFY(dialog._edit->text().isEmpty());
        QLayout *layout = dialog.layout();
        QCOMPARE(layout->count(), 3);
        QCOMPARE(layout->itemAt(0)->widget(), label);
        QCOMPARE(layout->itemAt(1)->widget(), dialog._edit);
        QVERIFY(dialog_button(dialog, QDialogButtonBox::Ok));
        dialog_button(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(_server->requests.isEmpty());
    }

    // A successful link shows the user id, closes the dialog and rebuilds the menu; the level
    // and the document are left alone.
    void link_success() {
        _server->answer = [](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{200, "user-42\r\n"};
        };
        editor::MainWindow window;
        test_kit::set_up_file(*window.document(), QStringLiteral("/x/level.txt"), false);
        const lw::Grid grid = window.document()->level().grid;

        Prompter prompter;
        bool open_after_ok = true;
        prompter.answer_dialog = link_with(QStringLiteral("  ab c&d "), &open_after_ok);
        QVERIFY(trigger(window, QStringLiteral("Link to Cloud…")));

        QVERIFY(!open_after_ok);
        QCOMPARE(_server->requests.size(), 1);
        QCOMPARE(_server->requests[0].path, QStringLiteral("/get-user"));
        QCOMPARE(_server->requests[0].query.value("code"), QStringLiteral("ab c&d"));
        QCOMPARE(prompter.messages.size(), 1);
        const Message &box = prompter.messages[0];
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("Linked"));
        QCOMPARE(box.text, QStringLiteral("Linked successfully (user ID: user-42)"));
        QCOMPARE(box.parent_class, QStringLiteral("dialogs::LinkDialog"));
        QCOMPARE(prefs::get_user_id(), LINKED);
        QCOMPARE(cloud_service::user_id(), LINKED);
        QCOMPARE(menu_texts(window), LINKED_MENU);
        QCOMPARE(window.document()->file_path(), QStringLiteral("/x/level.txt"));
        QVERIFY(!window.document()->is_saved());
        QVERIFY(window.document()->level().grid == grid);
    }

    void failed_relink_data() {
        QTest::addColumn<int>("status"); // 0: connection refused
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("user-99");
        QTest::newRow("not found") << 404 << QByteArray();
        QTest::newRow("empty reply") << 200 << QByteArray();
        QTest::newRow("blank reply") << 200 << QByteArray(" \r\n\t");
        QTest::newRow("refused") << 0 << QByteArray();
    }

    // A failed re-link says so, keeps the dialog open with the code, and keeps the earlier
    // link: after Cancel the menu and the stored user id are as before.
    void failed_relink() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        link_as(QStringLiteral("old-id"));
        if (status == 0)
            _server->close();
        _server->answer = [=](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{status, body};
        };
        editor::MainWindow window;
        QCOMPARE(menu_texts(window), LINKED_MENU);

        Prompter prompter;
        bool open_after_ok = false;
        QString field;
        prompter.answer_dialog = link_with(QStringLiteral("wrong"), &open_after_ok, &field);
        QVERIFY(trigger(window, QStringLiteral("Re-link to Cloud…")));

        QVERIFY(open_after_ok);
        QCOMPARE(field, QStringLiteral("wrong"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Could not link – check your code."));
        QCOMPARE(prompter.messages[0].parent_class, QStringLiteral("dialogs::LinkDialog"));
        QCOMPARE(menu_texts(window), LINKED_MENU);
        QCOMPARE(prefs::get_user_id(), QStringLiteral("old-id"));
        QCOMPARE(cloud_service::user_id(), QStringLiteral("old-id"));
        QCOMPARE(_server->requests.size(), status == 0 ? 0 : 1);
    }

    // A code of white space only sends nothing and says nothing.
    void blank_code() {
        editor::MainWindow window;
        Prompter prompter;
        bool open_after_ok = false;
        prompter.answer_dialog = link_with(QStringLiteral(" \t  "), &open_after_ok);
        QVERIFY(trigger(window, QStringLiteral("Link to Cloud…")));
        QVERIFY(open_after_ok);
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(_server->requests.isEmpty());
        QCOMPARE(menu_texts(window), QStringList{"Link to Cloud…"});
        QVERIFY(prefs::get_user_id().isEmpty());
    }

    void level_name_dialog() {
        dialogs::LevelNameDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save to Cloud"));
        QVERIFY(dialog.isModal());
        auto *form = dialog.findChild<QFormLayout *>();
        QVERIFY(form);
        QCOMPARE(form->rowCount(), 1);
        auto *label = qobject_cast<QLabel *>(form->labelForField(dialog._edit));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Level name:"));
        QVERIFY(dialog.level_name().isEmpty());
        dialog._edit->setText(QStringLiteral("  Caves/deep one \t"));
        QCOMPARE(dialog.level_name(), QStringLiteral("Caves/deep one"));

        // OK accepts whatever the field holds, an empty field too.
        dialog._edit->clear();
        dialog_button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        dialog_button(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void save_to_cloud_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status"); // 0: connection refused
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("type"); // the reply's content type; empty: none
        QTest::addColumn<bool>("saved_before");
        QTest::addColumn<QString>("sent_name"); // empty: nothing is sent
        QTest::addColumn<int>("icon");
        QTest::addColumn<QString>("title"); // empty: no message
        QTest::addColumn<QString>("text");

        const QString cloud_save = QStringLiteral("Cloud Save");
        const QByteArray plain = "text/plain; charset=utf-8";
        const int warning = int(QMessageBox::Warning);
        QTest::newRow("blank name")
            << "  \t " << true << 200 << QByteArray() << QByteArray() << false << "" << 0 << ""
            << "";
        QTest::newRow("cancelled")
            << "Level" << false << 200 << QByteArray() << QByteArray() << true << "" << 0 << ""
            << "";
        QTest::newRow("empty reply")
            << "My Level" << true << 200 << QByteArray() << QByteArray() << false << "My Level"
            << int(QMessageBox::Information) << cloud_save << "Saved.";
        QTest::newRow("reply shown unchanged")
            << " Caves/deep one " << true << 200 << QByteArray("  Stored as #4\nthanks ") << plain
            << true << "Caves/deep one" << int(QMessageBox::Information) << cloud_save
            << "  Stored as #4\nthanks ";
        QTest::newRow("server error") << "x" << true << 500 << QByteArray("stored") << QByteArray()
                                      << false << "x" << warning << "Error"
                                      << "Could not save to the cloud.";
        QTest::newRow("the service's reason")
            << "x" << true << 403 << QByteArray(" Too many levels\r\n") << plain << false << "x"
            << warning << "Error"
            << "Could not save to the cloud.\nToo many levels";
        QTest::newRow("reason of 200 characters")
            << "x" << true << 400 << QByteArray(200, 'n') << plain << false << "x" << warning
            << "Error"
            << "Could not save to the cloud.\n" + QString(200, QLatin1Char('n'));
        QTest::newRow("reason too long") << "x" << true << 400 << QByteArray(201, 'n') << plain
                                         << false << "x" << warning << "Error"
                                         << "Could not save to the cloud.";
        QTest::newRow("reason of two lines") << "x" << true << 400 << QByteArray("Name\nrefused")
                                             << plain << false << "x" << warning << "Error"
                                             << "Could not save to the cloud.";
        QTest::newRow("HTML reason")
            << "x" << true << 400 << QByteArray("<b>No</b>") << QByteArray("text/html") << false
            << "x" << warning << "Error"
            << "Could not save to the cloud.";
        QTest::newRow("refused") << "x" << true << 0 << QByteArray() << QByteArray() << true << ""
                                 << warning << "Error"
                                 << "Could not save to the cloud.";
    }

    // Save to Cloud sends the level text under the trimmed name and reports the outcome; the
    // saved flag and the current file stay as they were.
    void save_to_cloud() {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, type);
        QFETCH(bool, saved_before);
        QFETCH(QString, sent_name);
        QFETCH(int, icon);
        QFETCH(QString, title);
        QFETCH(QString, text);
        link_as(LINKED);
        if (status == 0)
            _server->close();
        _server->answer = [=](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{status, reply, type};
        };
        editor::MainWindow window;
        test_kit::set_up_level(
            *window.document(), [](lw::Level &l) { l.grid[3][2] = cell_types::CellType::ROCK; },
            QStringLiteral("/x/level.txt"), saved_before);
        const QString level = lw::_encode_level(window.document()->level());

        Prompter prompter;
        prompter.answer_dialog = name_with(typed, ok);
        QVERIFY(trigger(window, QStringLiteral("Save to Cloud…")));
        QCOMPARE(prompter.dialogs_run.size(), 1);

        if (sent_name.isEmpty()) {
            QVERIFY(_server->requests.isEmpty());
        } else {
            QCOMPARE(_server->requests.size(), 1);
            const ScriptedServer::Request &request = _server->requests[0];
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QStringLiteral("/save-level"));
            QCOMPARE(request.query.value("user_id"), LINKED);
            QCOMPARE(request.query.value("level_name"), sent_name);
            QCOMPARE(QString::fromUtf8(request.body), level);
        }
        if (title.isEmpty()) {
            QVERIFY(prompter.messages.isEmpty());
        } else {
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(int(prompter.messages[0].icon), icon);
            QCOMPARE(prompter.messages[0].title, title);
            QCOMPARE(prompter.messages[0].text, text);
            QCOMPARE(prompter.messages[0].parent, &window);
        }
        QCOMPARE(window.document()->is_saved(), saved_before);
        QCOMPARE(window.document()->file_path(), QStringLiteral("/x/level.txt"));
    }

    // A request that waits long shows the wait note over the window; Cancel there fails the
    // request, which Save to Cloud reports as any failure.
    void save_to_cloud_cancelled() {
        link_as(LINKED);
        _server->answer = [](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{200, "stored", {}, 20000};
        };
        cloud_service::Limits limits;
        limits.note_after_ms = 100;
        cloud_service::set_limits(limits);
        dialogs::show_cloud_wait_notes();
        editor::MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        Prompter prompter;
        prompter.answer_dialog = name_with(QStringLiteral("Slow"));
        int notes = 0, taken_away = 0;
        QWidget *note_parent = nullptr;
        dialogs::prompts().wait_note = [&](QWidget *parent, std::function<void()> cancel) {
            ++notes;
            note_parent = parent;
            QTimer::singleShot(100, cancel);
            return std::function<void()>([&] { ++taken_away; });
        };
        QElapsedTimer clock;
        clock.start();
        QVERIFY(trigger(window, QStringLiteral("Save to Cloud…")));
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));

        QCOMPARE(notes, 1);
        QCOMPARE(taken_away, 1);
        QCOMPARE(note_parent, &window);
        QCOMPARE(_server->requests.size(), 1);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Could not save to the cloud."));
    }

    // Unreadable files are skipped and not counted; every other recent file is sent under its
    // base name, newest first, also when two share a name.
    void copy_recent_to_cloud() {
        link_as(LINKED);
        const QString older = add_recent(QStringLiteral("one/same.txt"), QStringLiteral("older\n"));
        const QString folder = _files->filePath(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkpath(folder));
        prefs::add_to_recent(folder);
        add_recent(QStringLiteral("two/same.txt"), QStringLiteral("newer\r\n"));
        QCOMPARE(prefs::get_non_empty_recent_files().size(), 3);

        editor::MainWindow window;
        test_kit::set_up_file(*window.document(), QString(), false);
        Prompter prompter;
        // The texts are no levels (no exit, no spawner): each is sent once the user says so.
        prompter.question_otherwise = QMessageBox::Yes;
        QVERIFY(trigger(window, QStringLiteral("Copy Recent to Cloud…")));

        QCOMPARE(prompter.dialogs_run.size(), 0);
        QCOMPARE(prompter.questions.size(), 2);
        QCOMPARE(_server->requests.size(), 2);
        for (const ScriptedServer::Request &request : std::as_const(_server->requests)) {
            QCOMPARE(request.path, QStringLiteral("/save-level"));
            QCOMPARE(request.query.value("level_name"), QStringLiteral("same.txt"));
            QCOMPARE(request.query.value("user_id"), LINKED);
        }
        QCOMPARE(_server->requests[0].body, QByteArray("newer\n"));
        QCOMPARE(_server->requests[1].body, QByteArray("older\n"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Information);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Copy to Cloud"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Copied 2 file(s) to cloud."));
        QVERIFY(!window.document()->is_saved());
        QVERIFY(QFile::exists(older));
    }

    void copy_with_failures_data() {
        QTest::addColumn<QStringList>("failing"); // names the service refuses; "*": all
        QTest::addColumn<QString>("text");
        QTest::newRow("none fail") << QStringList() << "Copied 3 file(s) to cloud.";
        QTest::newRow("one fails")
            << QStringList{"b.txt"} << "Copied 2 file(s) to cloud.\nCould not send 1 file(s).";
        QTest::newRow("two fail") << QStringList{"a.txt", "c.txt"}
                                  << "Copied 1 file(s) to cloud.\nCould not send 2 file(s).";
        QTest::newRow("service unreachable")
            << QStringList{"*"} << "Copied 0 file(s) to cloud.\nCould not send 3 file(s).";
    }

    // Files the service does not take are named in a second line of the closing box.
    void copy_with_failures() {
        QFETCH(QStringList, failing);
        QFETCH(QString, text);
        link_as(LINKED);
        for (const QString name : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(!add_recent(name, QStringLiteral("level ") + name).isEmpty());
        if (failing == QStringList{"*"})
            _server->close();
        _server->answer = [=](const ScriptedServer::Request &request) {
            return failing.contains(request.query.value("level_name"))
                       ? ScriptedServer::Reply{503, "busy"}
                       : ScriptedServer::Reply{200, ""};
        };
        editor::MainWindow window;
        Prompter prompter;
        prompter.question_otherwise = QMessageBox::Yes; // the texts are no levels
        window._action_copy_to_cloud();

        if (failing != QStringList{"*"}) {
            QStringList sent;
            for (const ScriptedServer::Request &request : std::as_const(_server->requests))
                sent << request.query.value("level_name");
            QCOMPARE(sent, (QStringList{"c.txt", "b.txt", "a.txt"}));
        }
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Copy to Cloud"));
        QCOMPARE(prompter.messages[0].text, text);
        QVERIFY(window.document()->is_saved());
    }

    void save_to_cloud_with_errors_data() {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("no") << QMessageBox::No;
        QTest::newRow("yes") << QMessageBox::Yes;
    }

    // The game loads what is uploaded: a level with errors goes only when the user says so, and
    // No (preselected) sends nothing.
    void save_to_cloud_with_errors() {
        QFETCH(QMessageBox::StandardButton, answer);
        link_as(LINKED);
        editor::MainWindow window;
        test_kit::set_up_level(*window.document(), [](lw::Level &l) {
            l.grid[10][10] = cell_types::CellType::EMPTY;
            l.win_condition = QStringLiteral("all3");
        });
        Prompter prompter;
        prompter.answer_dialog = name_with(QStringLiteral("Broken"));
        prompter.question_answers = {answer};
        QVERIFY(trigger(window, QStringLiteral("Save to Cloud…")));

        QCOMPARE(prompter.questions.size(), 1);
        const command_tests::MessageCall &question = prompter.questions[0];
        QCOMPARE(question.title, QStringLiteral("Level with Errors"));
        QVERIFY2(question.text.startsWith(
                     "The level 'Broken' has 2 errors:\n• The board has no exit (ant hill)."),
                 qPrintable(question.text));
        QVERIFY(question.text.contains("\n• The win condition 'all3' is neither"));
        QVERIFY(question.text.endsWith("Upload anyway?"));
        QCOMPARE(question.default_button, QMessageBox::No);
        QCOMPARE(_server->requests.size(), answer == QMessageBox::Yes ? 1 : 0);
        QCOMPARE(prompter.messages.size(), answer == QMessageBox::Yes ? 1 : 0);
    }

    // Each recent level with errors is asked about by its name; one kept back is not sent and
    // is counted apart.
    void copy_recent_with_errors() {
        link_as(LINKED);
        lw::Level good = test_kit::new_level();
        add_recent(QStringLiteral("good.txt"), lw::_encode_level(good));
        lw::Level bad = good;
        bad.grid[14][10] = cell_types::CellType::EMPTY; // no spawner
        add_recent(QStringLiteral("bad.txt"), lw::_encode_level(bad));
        editor::MainWindow window;
        Prompter prompter;
        window._action_copy_to_cloud();

        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY(prompter.questions[0].text.startsWith("The level 'bad.txt' has 1 error:\n"));
        QCOMPARE(_server->requests.size(), 1);
        QCOMPARE(_server->requests[0].query.value("level_name"), QStringLiteral("good.txt"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].text,
                 QStringLiteral("Copied 1 file(s) to cloud.\nKept back 1 file(s) with errors."));
    }

    void copy_without_recent_files_data() {
        QTest::addColumn<bool>("missing_entry");
        QTest::newRow("empty list") << false;
        QTest::newRow("only a missing file") << true;
    }

    void copy_without_recent_files() {
        QFETCH(bool, missing_entry);
        link_as(LINKED);
        if (missing_entry) {
            const QString path = add_recent(QStringLiteral("gone.txt"), QStringLiteral("x"));
            QVERIFY(QFile::remove(path));
        }
        editor::MainWindow window;
        Prompter prompter;
        QVERIFY(trigger(window, QStringLiteral("Copy Recent to Cloud…")));
        QVERIFY(_server->requests.isEmpty());
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Information);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Copy to Cloud"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("No recent files found."));
    }
};

QTEST_MAIN(TestCloudCommands)
#include "test_cloud_commands.moc"
