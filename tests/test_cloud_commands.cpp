// The Cloud menu and its commands against an HTTP server in this process: the menu before and
// after linking, the link dialog, Save to Cloud and Copy Recent to Cloud.
#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/history_dialog.h"
#include "dialogs/level_name_dialog.h"
#include "dialogs/link_dialog.h"
#include "dialogs/prompts.h"
#include "dialogs/trash_dialog.h"
#include "model/level_state.h"
#include "model/level_text.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "tests/test_kit.h"
#include "view/level_view.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

// The user id that tests store before they open a window. The same value is expected back as the
// `user_id` parameter of the save requests, which ties the stored link to what goes over the wire.
const QString LINKED = QStringLiteral("user-42");

// A small HTTP server on 127.0.0.1 that answers each request by a function of the request, so
// that one command's requests can get different answers.
class ScriptedServer {
public:
    // One parsed request. `query` is a map, so a parameter given twice keeps its last value, and
    // asking for one that was not sent gives a null string. Tests use that to see that a parameter
    // is absent, as with `level_name` in the trash test.
    struct Request {
        QByteArray method;
        QByteArray target;
        QString path;
        QMap<QString, QString> query; // decoded
        QByteArray body;
    };
    // The defaults let a test write just what matters: `Reply{}` is an empty 200 without a content
    // type, and `Reply{200, "other\n"}` adds a body. The type has to be given where the command
    // under test looks at it, as with the reasons for a refused save.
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

    // Port 0 lets the system pick a free port, so parallel test runs do not collide; base_url()
    // reads the chosen port back. The inner loop empties the queue of pending connections, since
    // one signal may stand for several. The server works by signals in the test's own thread, so
    // it answers only while the command under test lets the event loop run.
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

    // Looked up anew for each request, so a test may replace it midway or wrap the function set
    // before. It runs inside the socket's handler; whatever it captures by reference must live as
    // long as the server can still receive requests.
    std::function<Reply(const Request &)> answer = [](const Request &) { return Reply{}; };
    // Complete requests in order of arrival. Tests use the positions as a record of what the
    // command did and in which sequence, often by noting the size before a step and reading on
    // from there.
    QList<Request> requests;

private:
    // Handles one connection, which carries one request: the reply announces `Connection: close`
    // and the socket is then shut. The request may arrive in several pieces, so the handler
    // collects bytes and starts over from the collected data until head and body are complete.
    void _serve(QTcpSocket *socket) {
        // An accepted socket is a child of the server object and would otherwise stay until that
        // is destroyed. Deleting it later rather than at once matters because the signal comes
        // from the socket itself.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Shared, because the handler is called once per arriving piece and the bytes must survive
        // between calls. The buffer goes away together with the connection that holds the lambda.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            // The blank line ends the head. Until it has arrived neither the request line nor the
            // body length can be relied on, so the handler just waits for the next piece.
            const qsizetype head_end = buffer->indexOf("\r\n\r\n");
            if (head_end < 0)
                return;
            Request request;
            qsizetype length = 0;
            // Splitting at the line feed leaves a carriage return at the end of the lines;
            // trimmed() takes it off. `POST /save-level?x=1 HTTP/1.1` then splits into method,
            // target and protocol version. value() gives an empty array instead of failing when a
            // part is absent.
            const QList<QByteArray> lines = buffer->left(head_end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            // Header names do not depend on case, hence the lowering before the comparison. The
            // prefix `content-length:` has 15 characters, so mid(15) starts at the number. Without
            // this header, as in a plain GET, the length stays 0 and the request is complete with
            // its head.
            for (const QByteArray &line : lines.mid(1))
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            // The 4 is the size of the blank line's `\r\n\r\n`. With the head ending at 100 and a
            // body of 6 bytes, 110 bytes are needed; with 108 the handler returns, and the next
            // piece parses the head again.
            if (buffer->size() < head_end + 4 + length)
                return;
            request.body = buffer->mid(head_end + 4, length);
            const QString target = QString::fromUtf8(request.target);
            // Without a question mark `mark` is -1, and left(-1) returns the whole string, so the
            // path is then the full target.
            const qsizetype mark = target.indexOf(QLatin1Char('?'));
            request.path = target.left(mark);
            // The items are separated before they are decoded, so an encoded ampersand stays
            // inside its value: `code=ab%20c%26d` gives `ab c&d` for `code` rather than two
            // parameters.
            for (const auto &[name, value] :
                 QUrlQuery(target.mid(mark + 1)).queryItems(QUrl::FullyDecoded))
                request.query.insert(name, value);
            // Recorded before the answer is worked out, so a request counts even if its reply is
            // delayed or the client gives up waiting for it.
            requests.append(request);
            const Reply reply = answer(request);
            // The reason phrase after the status is a bare `X`, since HTTP clients go by the
            // number. The length is taken from the body's bytes, so the client can tell a complete
            // reply from a broken connection.
            QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) +
                               " X\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                               "\r\nConnection: close\r\n";
            if (!reply.content_type.isEmpty())
                bytes += "Content-Type: " + reply.content_type + "\r\n";
            bytes += "\r\n" + reply.body;
            // The client may hang up during the delay, which deletes the socket. The socket is
            // also the timer's context, so the call is dropped with it; the guarded pointer covers
            // the same case inside the lambda. Even a delay of 0 goes through the event loop, so
            // the reply is written after this handler has returned.
            QPointer<QTcpSocket> guarded(socket);
            QTimer::singleShot(reply.delay_ms, socket, [guarded, bytes] {
                if (!guarded)
                    return;
                guarded->write(bytes);
                // Closes only after the bytes written just before have gone out; abort() would
                // throw them away.
                guarded->disconnectFromHost();
            });
        });
    }

    // Declared after `answer` and `requests`, so it is destroyed before them. Its child sockets go
    // with it, and no handler is left that could reach into members already gone.
    QTcpServer _server;
};

using Prompter = command_tests::PromptRecorder;
using Message = command_tests::MessageCall;

// Gives null when the dialog has no button box or the box lacks that button. The drivers click the
// result without a check, so they fit dialogs that have both OK and Cancel.
QPushButton *dialog_button(QDialog &dialog, QDialogButtonBox::StandardButton which) {
    auto *box = dialog.findChild<QDialogButtonBox *>();
    return box ? box->button(which) : nullptr;
}

// A driver for the link dialog: shows it, types the code and presses OK; the dialog is left to
// close by itself or, if it stays open, is cancelled. `open_after_ok` tells what was seen.
std::function<int(QDialog &)> link_with(const QString &code, bool *open_after_ok,
                                        QString *field_after_ok = nullptr) {
    // The lambda copies the code but keeps the bare pointers, so the flags must outlive the
    // command that runs the dialog. In the tests they are locals declared before the command is
    // triggered.
    return [=](QDialog &dialog) {
        // The cast to a reference throws when another kind of dialog turns up, so a command that
        // opens the wrong one cannot pass unnoticed.
        auto &link = dynamic_cast<dialogs::LinkDialog &>(dialog);
        // The dialog has to be shown first, because its visibility after OK is the measure of
        // whether it closed. One that was not shown would read as closed in any case. The tests
        // also count on the whole link attempt, request included, being over when click() returns.
        link.show();
        command_tests::only<QLineEdit>(link)->setText(code);
        dialog_button(link, QDialogButtonBox::Ok)->click();
        *open_after_ok = link.isVisible();
        if (field_after_ok)
            *field_after_ok = command_tests::only<QLineEdit>(link)->text();
        // A failed attempt leaves the dialog open. Cancel then gives it a definite result, which
        // the driver returns in place of what a modal run would have returned.
        if (link.isVisible())
            dialog_button(link, QDialogButtonBox::Cancel)->click();
        return link.result();
    };
}

// A driver for the level-name dialog: types the name and presses OK or Cancel.
std::function<int(QDialog &)> name_with(const QString &name, bool ok = true) {
    // Unlike the link driver this one does not show the dialog: click() works on a hidden button
    // too, and the result is set by accepting or rejecting. The return value is what the command
    // takes as the outcome of the dialog.
    return [=](QDialog &dialog) {
        auto &ask = dynamic_cast<dialogs::LevelNameDialog &>(dialog);
        command_tests::only<QLineEdit>(ask)->setText(name);
        dialog_button(ask, ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        return ask.result();
    };
}

// Texts in menu order. Tests compare the whole list, so an extra entry, a lost one or a changed
// sequence fails as much as a wrong text.
QStringList menu_texts(const editor::MainWindow &window) {
    QStringList texts;
    for (const QAction *action :
         command_tests::named<QMenu>(window, QStringLiteral("cloud_menu"))->actions())
        texts << command_tests::shown(action);
    return texts;
}

// The full menu of a linked editor. The texts end in the single character `…`, not in three dots,
// and _trigger() finds entries by the same texts, so a change of wording has to be made in both
// places.
const QStringList LINKED_MENU = {QStringLiteral("Copy Recent to Cloud…"),
                                 QStringLiteral("Save to Cloud…"), QStringLiteral("Browse Cloud…"),
                                 QStringLiteral("Re-link to Cloud…")};

// A 25×14 level whose only rock stands in the top row at column `x`.
QByteArray level_with_rock_at(int x) {
    QByteArray text;
    for (int y = 0; y < 14; ++y) {
        QByteArray row(25, ' ');
        // `x` must lie in 0 to 24, the width of the row. The grid is indexed by column first: a
        // rock at `x` = 4 in this top row is read back as `grid[4][0]`.
        if (y == 0)
            row[x] = '*';
        text += row + '\n';
    }
    return text;
}

// Creates the folders on the way, so names such as `one/same.txt` work. The file is opened without
// text mode, so line ends reach the disk as they are given, which copy_recent_to_cloud() needs for
// its `\r\n`. Writing an empty text returns 0 bytes and counts as success; -1 is the failure.
bool write_text(const QString &path, const QString &text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toLocal8Bit()) >= 0;
}

} // namespace

// Qt Test runs the private slots one by one, with init() before and cleanup() after each, and
// again for each row of a matching `_data` slot. Every test therefore starts with fresh settings,
// files and server. Most tests open a real main window, put a recorder in place of the message
// boxes and dialogs, trigger a menu entry and then compare three things: the requests the server
// saw, the prompts, and the state left in window and settings. A triggered command is expected to
// be finished when the trigger returns.
class TestCloudCommands : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    // The stored user id and the recent files live here. A window reads the id when it is created,
    // so tests that need a linked editor store it first. The object must outlive the windows that
    // hold a reference to it, which are locals of the tests.
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _files;
    std::unique_ptr<ScriptedServer> _server;

    // Links the editor as an earlier run did: the next window starts with the id.
    void _link_as(const QString &user_id) { _settings->set_user_id(user_id); }

    // Runs the Cloud menu entry with the given text.
    bool _trigger(editor::MainWindow &window, const QString &text) {
        // The menu is searched at the time of the call, because linking replaces its entries. The
        // result is false when no entry has that text, so callers check it; otherwise a misspelt
        // text would let a test pass without having run anything.
        for (QAction *action :
             command_tests::named<QMenu>(window, QStringLiteral("cloud_menu"))->actions())
            if (command_tests::shown(action) == text) {
                // Returns right after the command instead of going on with the loop, since the
                // command may have rebuilt the menu and the remaining pointers need not be valid
                // any more.
                action->trigger();
                return true;
            }
        return false;
    }

    // `name` may contain a folder, which allows two recent files with the same base name. A null
    // string means that the file could not be written and the list was left alone. The file added
    // last is the newest, so the order of calls decides the order in which the files are later
    // sent.
    QString _add_recent(const QString &name, const QString &text) {
        const QString path = _files->filePath(name);
        if (!write_text(path, text))
            return QString();
        prefs::add_to_recent(*_settings, path);
        return path;
    }

private Q_SLOTS:
    // The folder is checked before the server is started. A failed check here makes Qt Test skip
    // the test itself, so no test works with a folder that could not be made.
    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _files = std::make_unique<QTemporaryDir>();
        QVERIFY(_files->isValid());
        _server = std::make_unique<ScriptedServer>();
    }

    // Runs after failed tests too. The prompts are reset first, since a replaced function such as
    // the wait note in save_to_cloud_cancelled() can hold references to locals of the test that
    // just ended. The settings go last.
    void cleanup() {
        _prompts = dialogs::Prompts();
        _server.reset();
        _files.reset();
        _settings.reset();
    }

    // Without a stored id the menu offers linking and nothing else. The first check makes sure of
    // the starting point: the key is absent, not merely empty.
    void menu_at_first_start() {
        QVERIFY(!_settings->get_keys().contains(QStringLiteral("UserId")));
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        QCOMPARE(menu_texts(window), QStringList{"Link to Cloud…"});
        for (const QAction *action :
             command_tests::named<QMenu>(window, QStringLiteral("cloud_menu"))->actions())
            QVERIFY(action->shortcut().isEmpty());

        // The entry opens the link dialog; cancelling it leaves the menu alone.
        Prompter prompter(_prompts);
        QString title;
        // Returns Rejected without touching a button, which the command takes as a cancelled
        // dialog. The title is copied here because the dialog may be gone once the command
        // returns.
        prompter.answer_dialog = [&](QDialog &dialog) {
            title = dialog.windowTitle();
            return int(QDialog::Rejected);
        };
        QVERIFY(_trigger(window, QStringLiteral("Link to Cloud…")));
        QCOMPARE(prompter.dialogs_run.size(), 1);
        QCOMPARE(title, QStringLiteral("Link to Cloud"));
        QCOMPARE(menu_texts(window), QStringList{"Link to Cloud…"});
        // Covers the whole test: neither opening the window, nor opening the menu's dialog, nor
        // cancelling it contacts the service.
        QVERIFY(_server->requests.isEmpty());
    }

    void menu_when_linked() {
        _link_as(LINKED);
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        QCOMPARE(menu_texts(window), LINKED_MENU);
    }

    // The dialog is built on a bare client without a window and is not run as a modal loop, so its
    // parts can be looked at directly.
    void link_dialog_layout() {
        cloud_service::CloudClient client;
        dialogs::LinkDialog dialog(client, _prompts, nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Link to Cloud"));
        QVERIFY(dialog.isModal());
        // Without a name findChild() gives the first label it meets. The dialog has a second one
        // called `service`, so the layout check below is what proves that this label is the one
        // above the field.
        auto *label = dialog.findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Enter link code:"));
        QVERIFY(command_tests::only<QLineEdit>(dialog)->text().isEmpty());
        QLayout *layout = dialog.layout();
        QCOMPARE(layout->count(), 4);
        QCOMPARE(layout->itemAt(0)->widget(), label);
        QCOMPARE(layout->itemAt(1)->widget(), command_tests::only<QLineEdit>(dialog));
        // Below the code, the service it goes to.
        QCOMPARE(layout->itemAt(2)->widget(),
                 dialog.findChild<QLabel *>(QStringLiteral("service")));
        QVERIFY(dialog_button(dialog, QDialogButtonBox::Ok));
        dialog_button(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(_server->requests.isEmpty());
    }

    // A successful link shows the user id, closes the dialog and rebuilds the menu; the level
    // and the document are left alone.
    void link_success() {
        // The reply adds a line end to the id. The checks at the end compare with the bare 32
        // characters, so the line end has to be removed before the id is stored.
        const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
        _server->answer = [=](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{200, id.toLatin1() + "\r\n"};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        // The file is set up as not saved and with a path of its own. A link that replaced the
        // document or touched its saved flag would show in the checks at the end, which an
        // untouched new document might hide.
        test_kit::set_up_file(*window.document(), QStringLiteral("/x/level.txt"), false);
        const lw::Grid grid = window.document()->level().grid;

        Prompter prompter(_prompts);
        // Starts as the opposite of what is expected, so the check fails if the driver was not run
        // at all. The tests in which the dialog stays open start from false for the same reason.
        bool open_after_ok = true;
        // Two things are tested by this code: the outer spaces must be cut off, and the inner
        // space and ampersand must be encoded in the address. A raw ampersand would end the
        // parameter, and the server would see `ab c` instead of `ab c&d`.
        prompter.answer_dialog = link_with(QStringLiteral("  ab c&d "), &open_after_ok);
        QVERIFY(_trigger(window, QStringLiteral("Link to Cloud…")));

        QVERIFY(!open_after_ok);
        QCOMPARE(_server->requests.size(), 1);
        QCOMPARE(_server->requests[0].path, QStringLiteral("/get-user"));
        QCOMPARE(_server->requests[0].query.value("code"), QStringLiteral("ab c&d"));
        QCOMPARE(prompter.messages.size(), 1);
        const Message &box = prompter.messages[0];
        QCOMPARE(box.icon, QMessageBox::Information);
        QCOMPARE(box.title, QStringLiteral("Linked"));
        // Only a short form of the credential is shown.
        QCOMPARE(box.text, QStringLiteral("Linked successfully (user ID: 0123\u2026cdef)"));
        // The box belongs to the link dialog, not to the main window, so the result is reported on
        // top of the dialog before that closes.
        QCOMPARE(box.parent_class, QStringLiteral("dialogs::LinkDialog"));
        // The message shortens the id to its first and last four characters, but the settings and
        // the running client must both get it in full. The settings serve the next start, the
        // client the requests of this session.
        QCOMPARE(_settings->get_user_id(), id);
        QCOMPARE(window.cloud().user_id(), id);
        QCOMPARE(menu_texts(window), LINKED_MENU);
        QCOMPARE(window.document()->file_path(), QStringLiteral("/x/level.txt"));
        QVERIFY(!window.document()->is_saved());
        QVERIFY(window.document()->level().grid == grid);
    }

    // Three outcomes are told apart. Status 404 and 429 blame the code; a server error, or a
    // success without a usable id, blames the service; and a connection that was not made blames
    // the network.
    void failed_relink_data() {
        QTest::addColumn<int>("status"); // 0: connection refused
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString unreachable = QStringLiteral(
            "Could not reach the cloud service \u2013 check the connection and try again.");
        const QString refused =
            QStringLiteral("The cloud service refused the code \u2013 check your code.");
        const QString failed =
            QStringLiteral("The cloud service could not link the editor \u2013 try again later.");
        // The body looks like a user id on purpose: with status 500 it must not be taken for one.
        QTest::newRow("server error") << 500 << QByteArray("user-99") << failed;
        QTest::newRow("not found") << 404 << QByteArray() << refused;
        QTest::newRow("too many codes") << 429 << QByteArray() << refused;
        QTest::newRow("empty reply") << 200 << QByteArray() << failed;
        // White space alone counts as no id once it is trimmed. Without that the editor would be
        // linked under an id that is blank.
        QTest::newRow("blank reply") << 200 << QByteArray(" \r\n\t") << failed;
        QTest::newRow("refused") << 0 << QByteArray() << unreachable;
    }

    // A failed re-link says so, keeps the dialog open with the code, and keeps the earlier
    // link: after Cancel the menu and the stored user id are as before.
    void failed_relink() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        _link_as(QStringLiteral("old-id"));
        // Has to come before base_url() is read further down, because a closed server gives out
        // port 0.
        if (status == 0)
            _server->close();
        _server->answer = [=](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{status, body};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        // Makes sure that the window really starts linked. Otherwise the equal comparison after
        // the failure would prove little about keeping the earlier link.
        QCOMPARE(menu_texts(window), LINKED_MENU);

        Prompter prompter(_prompts);
        bool open_after_ok = false;
        QString field;
        prompter.answer_dialog = link_with(QStringLiteral("wrong"), &open_after_ok, &field);
        QVERIFY(_trigger(window, QStringLiteral("Re-link to Cloud…")));

        QVERIFY(open_after_ok);
        QCOMPARE(field, QStringLiteral("wrong"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(prompter.messages[0].text, text);
        QCOMPARE(prompter.messages[0].parent_class, QStringLiteral("dialogs::LinkDialog"));
        QCOMPARE(menu_texts(window), LINKED_MENU);
        // Both copies of the id are checked, the stored one and the one in use. If just one were
        // kept, the link would seem intact until the next start, or be lost until then.
        QCOMPARE(_settings->get_user_id(), QStringLiteral("old-id"));
        QCOMPARE(window.cloud().user_id(), QStringLiteral("old-id"));
        // One request per press of OK: a refused code is not tried again. With the server closed
        // nothing arrives, so the count is 0.
        QCOMPARE(_server->requests.size(), status == 0 ? 0 : 1);
    }

    // A code of white space only sends nothing and says nothing.
    void blank_code() {
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        // The dialog must stay open after OK, as on a failure, but here without a message. The
        // driver then cancels it, which leaves the editor unlinked.
        bool open_after_ok = false;
        prompter.answer_dialog = link_with(QStringLiteral(" \t  "), &open_after_ok);
        QVERIFY(_trigger(window, QStringLiteral("Link to Cloud…")));
        QVERIFY(open_after_ok);
        QVERIFY(prompter.messages.isEmpty());
        QVERIFY(_server->requests.isEmpty());
        QCOMPARE(menu_texts(window), QStringList{"Link to Cloud…"});
        QVERIFY(_settings->get_user_id().isEmpty());
    }

    void level_name_dialog() {
        dialogs::LevelNameDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Save to Cloud"));
        QVERIFY(dialog.isModal());
        auto *form = dialog.findChild<QFormLayout *>();
        QVERIFY(form);
        QCOMPARE(form->rowCount(), 1);
        auto *label =
            qobject_cast<QLabel *>(form->labelForField(command_tests::only<QLineEdit>(dialog)));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Level name:"));
        QVERIFY(dialog.level_name().isEmpty());
        // Trimming concerns the ends alone. The slash, which separates a pack from the level, and
        // the space inside the name stay.
        command_tests::only<QLineEdit>(dialog)->setText(QStringLiteral("  Caves/deep one \t"));
        QCOMPARE(dialog.level_name(), QStringLiteral("Caves/deep one"));

        // OK accepts whatever the field holds, an empty field too.
        command_tests::only<QLineEdit>(dialog)->clear();
        // The dialog does not judge the name; that is left to the command, and the `blank name`
        // row of save_to_cloud() shows that it then sends nothing. Pressing Cancel afterwards on
        // the same dialog overwrites the earlier result.
        dialog_button(dialog, QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        dialog_button(dialog, QDialogButtonBox::Cancel)->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    // The name put into the field opens selected with the keyboard in it: typed keys replace
    // it, and Enter saves under what was typed.
    void level_name_typed_over() {
        // The name has to be put in before the dialog is shown, as the command does, since the
        // selection is expected on opening. The keys go to the focus widget instead of straight to
        // the field, so wrong focus would fail the test. Without the selection the result would
        // contain `fields` as well as `meadow`.
        dialogs::LevelNameDialog dialog(nullptr);
        dialog.set_level_name(QStringLiteral("fields"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *field = command_tests::only<QLineEdit>(dialog);
        QCOMPARE(dialog.focusWidget(), field);
        QCOMPARE(field->selectedText(), QStringLiteral("fields"));
        QTest::keyClicks(dialog.focusWidget(), QStringLiteral("meadow"));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.level_name(), QStringLiteral("meadow"));
    }

    // The rows fix when a reason sent by the service is shown to the user: it must be plain text,
    // a single line and at most 200 characters long after trimming. In the other failures the
    // general sentence stands alone. `saved_before` takes both values across the rows, so a
    // command that set the flag either way would be caught.
    void save_to_cloud_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("status"); // 0: connection refused
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("type"); // the reply's content type; empty: none
        QTest::addColumn<bool>("saved_before");
        QTest::addColumn<QString>("sent_name"); // empty: nothing is saved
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
        // The reply to a successful save is the number of the new version, here `1` with a line
        // end. The typed name has spaces around it and a pack in front, and is expected to arrive
        // trimmed but otherwise whole.
        QTest::newRow("new name") << " Caves/deep one " << true << 200 << QByteArray("1\n") << plain
                                  << false << "Caves/deep one" << int(QMessageBox::Information)
                                  << cloud_save << "Saved.";
        QTest::newRow("server error") << "x" << true << 500 << QByteArray("stored") << QByteArray()
                                      << false << "x" << warning << "Error"
                                      << "Could not save to the cloud.";
        // The outer space and the line end are cut off before the reason is put on its own line
        // under the general sentence.
        QTest::newRow("the service's reason")
            << "x" << true << 403 << QByteArray(" Too many levels\r\n") << plain << false << "x"
            << warning << "Error"
            << "Could not save to the cloud.\nToo many levels";
        // This row and the next mark the limit: 200 characters are still shown, 201 are dropped
        // entirely rather than cut short.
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
        // Status 200 is not enough. The body has to be a version number, because the editor keeps
        // it as the base for the next save; `Stored!` is therefore reported as a failure.
        QTest::newRow("not a version") << "x" << true << 200 << QByteArray("Stored!") << plain
                                       << false << "x" << warning << "Error"
                                       << "Could not save to the cloud.";
        QTest::newRow("refused") << "x" << true << 0 << QByteArray() << QByteArray() << true << ""
                                 << warning << "Error"
                                 << "Could not save to the cloud.";
    }

    // Save to Cloud looks whether the name is taken, then sends the level text under the
    // trimmed name as a new level and reports the outcome; the saved flag and the current file
    // stay as they were.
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
        _link_as(LINKED);
        if (status == 0)
            _server->close();
        // The list holds just `other`, so none of the typed names is taken. That keeps the
        // question about replacing and the request for versions out of this test. What comes after
        // the list gets the reply of the row.
        _server->answer = [=](const ScriptedServer::Request &request) {
            if (request.path == QLatin1String("/get-level-list"))
                return ScriptedServer::Reply{200, "other\n"};
            return ScriptedServer::Reply{status, reply, type};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        test_kit::set_up_level(
            *window.document(), [](lw::Level &l) { l.grid[3][2] = cell_types::CellType::ROCK; },
            QStringLiteral("/x/level.txt"), saved_before);
        // Encoded before the command runs, so the body that was sent is compared with the level as
        // it stood when the user chose the entry.
        const QString level = lw::_encode_level(window.document()->level());

        Prompter prompter(_prompts);
        prompter.answer_dialog = name_with(typed, ok);
        QVERIFY(_trigger(window, QStringLiteral("Save to Cloud…")));
        QCOMPARE(prompter.dialogs_run.size(), 1);

        // An empty `sent_name` covers two situations: the user sent nothing, or the server could
        // not be reached. The `title` column tells them apart further down, where an error box is
        // expected for the unreachable server alone.
        if (sent_name.isEmpty()) {
            QVERIFY(_server->requests.size() <= 1);
        } else {
            QCOMPARE(_server->requests.size(), 2);
            QCOMPARE(_server->requests[0].path, QStringLiteral("/get-level-list"));
            const ScriptedServer::Request &request = _server->requests[1];
            QCOMPARE(request.method, QByteArray("POST"));
            QCOMPARE(request.path, QStringLiteral("/save-level"));
            QCOMPARE(request.query.value("user_id"), LINKED);
            QCOMPARE(request.query.value("level_name"), sent_name);
            // A base version of 0 tells the service that the level is meant to be new. Replacing
            // an existing one sends the number of the version it is based on.
            QCOMPARE(request.query.value("base_version"), QStringLiteral("0"));
            QCOMPARE(QString::fromUtf8(request.body), level);
        }
        if (title.isEmpty()) {
            QVERIFY(prompter.messages.isEmpty());
            QVERIFY(_server->requests.isEmpty());
        } else {
            QCOMPARE(prompter.messages.size(), 1);
            QCOMPARE(int(prompter.messages[0].icon), icon);
            QCOMPARE(prompter.messages[0].title, title);
            QCOMPARE(prompter.messages[0].text, text);
            QCOMPARE(prompter.messages[0].parent, &window);
        }
        // The level from set_up_level() has no errors and its name is free, so neither of the two
        // possible questions comes up.
        QVERIFY(prompter.questions.isEmpty());
        QCOMPARE(window.document()->is_saved(), saved_before);
        QCOMPARE(window.document()->file_path(), QStringLiteral("/x/level.txt"));
    }

    void save_over_a_cloud_level_asks_first_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
        // Stands for a box closed without a choice. The value is neither Yes nor No, so the
        // command must test for Yes; a test for No would go on and replace the level.
        QTest::newRow("box closed") << int(QMessageBox::Escape) << false;
    }

    // A name that the cloud lists already is replaced only after Yes to a question with No
    // preselected; the save then names the version it replaces.
    void save_over_a_cloud_level_asks_first() {
        // The version list has one line per version, newest first, with the number before the tab.
        // From `7` and `6` the save must take 7 as its base, and the service's answer `8` becomes
        // the version the window remembers.
        QFETCH(int, answer);
        QFETCH(bool, saved);
        _link_as(LINKED);
        _server->answer = [](const ScriptedServer::Request &request) {
            if (request.path == QLatin1String("/get-level-list"))
                return ScriptedServer::Reply{200, "pack/Cave\nCave 2\n"};
            if (request.path == QLatin1String("/get-level-versions"))
                return ScriptedServer::Reply{200, "7\t1700000000000\n6\t1600000000000\n"};
            return ScriptedServer::Reply{200, "8\n"};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        prompter.question_otherwise = static_cast<QMessageBox::StandardButton>(answer);
        prompter.answer_dialog = name_with(QStringLiteral("pack/Cave"));
        QVERIFY(_trigger(window, QStringLiteral("Save to Cloud…")));

        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(prompter.questions[0].text,
                 QStringLiteral("Replace the cloud level \u201cpack/Cave\u201d?"));
        QCOMPARE(prompter.questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(prompter.questions[0].default_button, QMessageBox::No);
        QStringList paths;
        for (const ScriptedServer::Request &request : std::as_const(_server->requests))
            paths << request.path;
        // After No the list is the last thing requested. The window must not remember `pack/Cave`
        // as its origin either, or the next save would treat that level as its own and skip the
        // question.
        if (!saved) {
            QCOMPARE(paths, QStringList{"/get-level-list"});
            QVERIFY(prompter.messages.isEmpty());
            QCOMPARE(window.cloud_origin().name, QString());
            return;
        }
        QCOMPARE(paths, (QStringList{"/get-level-list", "/get-level-versions", "/save-level"}));
        QCOMPARE(_server->requests[2].query.value("base_version"), QStringLiteral("7"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Saved."));
        QCOMPARE(window.cloud_origin().name, QStringLiteral("pack/Cave"));
        QCOMPARE(window.cloud_origin().version, std::optional<qint64>(8));
    }

    // `choice` is the position of the button in the box. Replacing saves over version 9, which
    // gives 10; another name starts from 0, which gives 1; cancelling leaves the window at version
    // 2 from its first save.
    void a_stale_save_offers_a_choice_data() {
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("after"); // the requests after the refused save
        QTest::addColumn<QString>("name");      // the cloud level of the window afterwards
        QTest::addColumn<qint64>("version");
        QTest::newRow("replace") << 0 << QStringList{"/get-level-versions", "/save-level"} << "Cave"
                                 << qint64(10);
        QTest::newRow("another name")
            << 1 << QStringList{"/get-level-list", "/save-level"} << "Cave copy" << qint64(1);
        QTest::newRow("cancel") << 2 << QStringList() << "Cave" << qint64(2);
    }

    // The level was saved to the cloud; someone else saved it since. The next save under its
    // name is refused by the service, and the editor offers to replace it anyway, to save under
    // another name, or to cancel.
    void a_stale_save_offers_a_choice() {
        QFETCH(int, choice);
        QFETCH(QStringList, after);
        QFETCH(QString, name);
        QFETCH(qint64, version);
        _link_as(LINKED);
        int saves = 0;
        // What is neither the list nor the versions is a save, and `saves` counts those. The
        // second is refused with 409, the others answer with the base version plus one.
        _server->answer = [&](const ScriptedServer::Request &request) {
            if (request.path == QLatin1String("/get-level-list"))
                return ScriptedServer::Reply{200, "Cave\n"};
            if (request.path == QLatin1String("/get-level-versions"))
                return ScriptedServer::Reply{200, "9\t1700000000000\n"};
            ++saves;
            if (saves == 2)
                return ScriptedServer::Reply{409, "Changed since\n", "text/plain"};
            const qint64 base = request.query.value("base_version").toLongLong();
            return ScriptedServer::Reply{200, QByteArray::number(base + 1)};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        // Answers the question of the first save, whose name is on the cloud's list already. The
        // second save is under the window's own cloud name and asks nothing of the kind; it runs
        // into the refusal instead.
        prompter.question_otherwise = QMessageBox::Yes;
        prompter.choice_answers = {choice};
        // The first save replaces version 1; the others go under the typed names.
        const QStringList typed = {QStringLiteral("Cave"), QStringLiteral("Cave"),
                                   QStringLiteral("Cave copy")};
        int dialogs_seen = 0;
        // Gives each name dialog the next entry of `typed`. The third is reached only by the
        // choice of another name.
        prompter.answer_dialog = [&](QDialog &dialog) {
            return name_with(typed.value(dialogs_seen++))(dialog);
        };
        // Wraps the function set above; the capture copies the old one before the assignment
        // replaces it. Until a save has been made the newest version is 1, afterwards 9. So the
        // first save goes over 1 and gives 2, and the later 9 plays the other person's work.
        _server->answer = [&, first = _server->answer](const ScriptedServer::Request &request) {
            if (saves == 0 && request.path == QLatin1String("/get-level-versions"))
                return ScriptedServer::Reply{200, "1\t1700000000000\n"};
            return first(request);
        };
        QVERIFY(_trigger(window, QStringLiteral("Save to Cloud…")));
        QCOMPARE(window.cloud_origin().version, std::optional<qint64>(2));
        // Marks where the second command starts. The request at this position is the save that
        // gets refused, sent without a list or version request before it; what follows from the
        // next position on is the effect of the choice.
        const qsizetype before = _server->requests.size();
        QVERIFY(_trigger(window, QStringLiteral("Save to Cloud…")));

        // Saved under its own name, the level names the version it was saved as.
        QCOMPARE(_server->requests[before].path, QStringLiteral("/save-level"));
        QCOMPARE(_server->requests[before].query.value("base_version"), QStringLiteral("2"));
        QCOMPARE(prompter.choices.size(), 1);
        QCOMPARE(prompter.choices[0].title, QStringLiteral("Cloud Level Changed"));
        QCOMPARE(prompter.choices[0].text,
                 QStringLiteral("The cloud level \u201cCave\u201d was saved by someone else "
                                "since you last opened or saved it.\nChanged since"));
        QCOMPARE(prompter.choices[0].buttons,
                 (QStringList{"Replace It", "Save under Another Name\u2026", "Cancel"}));
        // Cancel is preselected, so pressing Enter without reading does not overwrite the other
        // person's version.
        QCOMPARE(prompter.choices[0].default_index, 2);
        QStringList paths;
        for (qsizetype i = before + 1; i < _server->requests.size(); ++i)
            paths << _server->requests[i].path;
        QCOMPARE(paths, after);
        // After cancelling, the last request is the refused save itself, so there is nothing
        // further to compare.
        if (!after.isEmpty()) {
            const ScriptedServer::Request &last = _server->requests.last();
            QCOMPARE(last.query.value("level_name"), name);
            QCOMPARE(last.query.value("base_version"),
                     choice == 0 ? QStringLiteral("9") : QStringLiteral("0"));
        }
        QCOMPARE(window.cloud_origin().name, name);
        QCOMPARE(window.cloud_origin().version, std::optional<qint64>(version));
    }

    // A request that waits long shows the wait note over the window; Cancel there fails the
    // request, which Save to Cloud reports as any failure.
    void save_to_cloud_cancelled() {
        _link_as(LINKED);
        // The reply would take 20 seconds, far beyond the 5 the test allows. If the command comes
        // back in time, it was the cancelling that ended it and not the answer.
        _server->answer = [](const ScriptedServer::Request &) {
            return ScriptedServer::Reply{200, "stored", {}, 20000};
        };
        cloud_service::Limits limits;
        limits.note_after_ms = 100;
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        window.cloud().set_limits(limits);
        window.show();
        // The window is shown and active before the command starts, so that the wait note has a
        // visible window to belong to.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        Prompter prompter(_prompts);
        prompter.answer_dialog = name_with(QStringLiteral("Slow"));
        int notes = 0, taken_away = 0;
        QWidget *note_parent = nullptr;
        // Stands in for the real note. It gets the function that cancels the request and returns
        // the one that removes the note; counting both shows that the note appears once and is
        // taken away once. The cancel call comes from a timer, as a click would, and not from
        // inside this function.
        _prompts.wait_note = [&](QWidget *parent, std::function<void()> cancel) {
            ++notes;
            note_parent = parent;
            QTimer::singleShot(100, cancel);
            return std::function<void()>([&] { ++taken_away; });
        };
        QElapsedTimer clock;
        clock.start();
        QVERIFY(_trigger(window, QStringLiteral("Save to Cloud…")));
        QVERIFY2(clock.elapsed() < 5000, QByteArray::number(clock.elapsed()));

        QCOMPARE(notes, 1);
        QCOMPARE(taken_away, 1);
        QCOMPARE(note_parent, &window);
        // The single request is the one for the list. Once it fails the save is not attempted,
        // since the command cannot tell whether the name is taken.
        QCOMPARE(_server->requests.size(), 1);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Error"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Could not save to the cloud."));
    }

    // Unreadable files are skipped and not counted; every other recent file is sent under its
    // base name, newest first, also when two share a name.
    void copy_recent_to_cloud() {
        _link_as(LINKED);
        const QString older =
            _add_recent(QStringLiteral("one/same.txt"), QStringLiteral("older\n"));
        // A folder with a file's name: it exists, so it counts among the three recent entries, but
        // it cannot be read as a file. That makes it an unreadable entry without changing access
        // rights.
        const QString folder = _files->filePath(QStringLiteral("folder.txt"));
        QVERIFY(QDir().mkpath(folder));
        prefs::add_to_recent(*_settings, folder);
        // Written with `\r\n` but expected in the request as `\n`: the file is read as level text
        // and encoded again, not copied byte by byte.
        _add_recent(QStringLiteral("two/same.txt"), QStringLiteral("newer\r\n"));
        QCOMPARE(prefs::get_non_empty_recent_files(*_settings).size(), 3);

        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        test_kit::set_up_file(*window.document(), QString(), false);
        Prompter prompter(_prompts);
        // The texts are no levels (no exit, no spawner): each is sent once the user says so.
        prompter.question_otherwise = QMessageBox::Yes;
        QVERIFY(_trigger(window, QStringLiteral("Copy Recent to Cloud…")));

        QCOMPARE(prompter.dialogs_run.size(), 0);
        // Two questions for three entries: the unreadable one is dropped before its level is
        // checked. The server keeps its default answer, an empty 200, which reads as an empty list
        // and, for the saves, as success.
        QCOMPARE(prompter.questions.size(), 2);
        // The list first, to see whether anything would be replaced: nothing is.
        QCOMPARE(_server->requests.size(), 3);
        QCOMPARE(_server->requests[0].path, QStringLiteral("/get-level-list"));
        QVERIFY(prompter.choices.isEmpty());
        for (const ScriptedServer::Request &request : _server->requests.mid(1)) {
            QCOMPARE(request.path, QStringLiteral("/save-level"));
            QCOMPARE(request.query.value("level_name"), QStringLiteral("same.txt"));
            QCOMPARE(request.query.value("user_id"), LINKED);
        }
        QCOMPARE(_server->requests[1].body, QByteArray("newer\n"));
        QCOMPARE(_server->requests[2].body, QByteArray("older\n"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Information);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Copy to Cloud"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("Copied 2 file(s) to cloud."));
        // The open document has nothing to do with the copying. It was set up as unsaved and must
        // still be so.
        QVERIFY(!window.document()->is_saved());
        QVERIFY(QFile::exists(older));
    }

    void copy_with_failures_data() {
        // The two numbers in the text add up to the three files in each row where the service is
        // reachable. When it is not, the counts are replaced by one error box.
        QTest::addColumn<QStringList>("failing"); // names the service refuses; "*": all
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString copy = QStringLiteral("Copy to Cloud");
        QTest::newRow("none fail") << QStringList() << copy << "Copied 3 file(s) to cloud.";
        QTest::newRow("one fails") << QStringList{"b.txt"} << copy
                                   << "Copied 2 file(s) to cloud.\nCould not send 1 file(s).";
        QTest::newRow("two fail") << QStringList{"a.txt", "c.txt"} << copy
                                  << "Copied 1 file(s) to cloud.\nCould not send 2 file(s).";
        QTest::newRow("service unreachable") << QStringList{"*"} << "Error"
                                             << "Could not reach the cloud service.";
    }

    // Files the service does not take are named in a second line of the closing box.
    void copy_with_failures() {
        QFETCH(QStringList, failing);
        QFETCH(QString, title);
        QFETCH(QString, text);
        _link_as(LINKED);
        // Added as a, b, c, so they are sent as c, b, a.
        for (const QString name : {"a.txt", "b.txt", "c.txt"})
            QVERIFY(!_add_recent(name, QStringLiteral("level ") + name).isEmpty());
        if (failing == QStringList{"*"})
            _server->close();
        // The request for the list carries no level name. Looking it up gives a null string, which
        // is not among the failing names, so the list is answered with 200 and is empty; only the
        // saves can fail.
        _server->answer = [=](const ScriptedServer::Request &request) {
            return failing.contains(request.query.value("level_name"))
                       ? ScriptedServer::Reply{503, "busy"}
                       : ScriptedServer::Reply{200, ""};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        prompter.question_otherwise = QMessageBox::Yes; // the texts are no levels
        command_tests::trigger(window, QStringLiteral("copy_to_cloud"));

        // Refused files are in this record too. All three being present, whatever the row, shows
        // that a failure does not stop the files after it.
        QStringList sent;
        for (const ScriptedServer::Request &request : std::as_const(_server->requests))
            if (request.path == QLatin1String("/save-level"))
                sent << request.query.value("level_name");
        const QStringList all = {"c.txt", "b.txt", "a.txt"};
        QCOMPARE(sent, failing == QStringList{"*"} ? QStringList() : all);
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].title, title);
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
        _link_as(LINKED);
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        // Two separate errors are put in: the exit at column 10, row 10 is cleared, and the win
        // condition gets a value that is not valid. The question must count both and list them.
        test_kit::set_up_level(*window.document(), [](lw::Level &l) {
            l.grid[10][10] = cell_types::CellType::EMPTY;
            l.win_condition = QStringLiteral("all3");
        });
        Prompter prompter(_prompts);
        prompter.answer_dialog = name_with(QStringLiteral("Broken"));
        prompter.question_answers = {answer};
        QVERIFY(_trigger(window, QStringLiteral("Save to Cloud…")));

        QCOMPARE(prompter.questions.size(), 1);
        const command_tests::MessageCall &question = prompter.questions[0];
        QCOMPARE(question.title, QStringLiteral("Level with Errors"));
        QVERIFY2(question.text.startsWith(
                     "The level 'Broken' has 2 errors:\n• The board has no exit (ant hill)."),
                 qPrintable(question.text));
        QVERIFY(question.text.contains("\n• The win condition 'all3' is neither"));
        QVERIFY(question.text.endsWith("Upload anyway?"));
        QCOMPARE(question.default_button, QMessageBox::No);
        // Nothing at all is sent before the answer; Yes lists the names, then saves.
        QCOMPARE(_server->requests.size(), answer == QMessageBox::Yes ? 2 : 0);
        QCOMPARE(prompter.messages.size(), answer == QMessageBox::Yes ? 1 : 0);
    }

    // Each recent level with errors is asked about by its name; one kept back is not sent and
    // is counted apart.
    void copy_recent_with_errors() {
        // `bad.txt` is added last and is therefore dealt with first. Keeping it back must not end
        // the run: `good.txt` still follows after the list. No answer is set for the question
        // here, and the file stays back.
        _link_as(LINKED);
        lw::Level good = test_kit::new_level();
        _add_recent(QStringLiteral("good.txt"), lw::_encode_level(good));
        lw::Level bad = good;
        bad.grid[14][10] = cell_types::CellType::EMPTY; // no spawner
        _add_recent(QStringLiteral("bad.txt"), lw::_encode_level(bad));
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        command_tests::trigger(window, QStringLiteral("copy_to_cloud"));

        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY(prompter.questions[0].text.startsWith("The level 'bad.txt' has 1 error:\n"));
        QCOMPARE(_server->requests.size(), 2);
        QCOMPARE(_server->requests[0].path, QStringLiteral("/get-level-list"));
        QCOMPARE(_server->requests[1].query.value("level_name"), QStringLiteral("good.txt"));
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].text,
                 QStringLiteral("Copied 1 file(s) to cloud.\nKept back 1 file(s) with errors."));
    }

    void copy_asks_once_before_replacing_data() {
        // Adding order is b, a, b, c, hence the sent order c, b, a, b. The names `a.txt` and
        // `b.txt` are in the cloud, so copying just the new ones leaves `c.txt`.
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("replace them") << 0 << QStringList{"c.txt", "b.txt", "a.txt", "b.txt"};
        QTest::newRow("only new ones") << 1 << QStringList{"c.txt"};
        QTest::newRow("cancel") << 2 << QStringList();
    }

    // Two of the names are in the cloud already (one of them twice in the recent list): one
    // question, counting the names, decides for all of them.
    void copy_asks_once_before_replacing() {
        QFETCH(int, choice);
        QFETCH(QStringList, sent);
        _link_as(LINKED);
        for (const QString name : {"b.txt", "a.txt", "b.txt", "c.txt"}) {
            // The length of the recent list serves as the folder name. It grows with each file, so
            // the two `b.txt` become different files; with the same path they would be one entry.
            const QString folder = QString::number(prefs::get_recent_files(*_settings).size());
            QVERIFY(!_add_recent(folder + QLatin1Char('/') + name, name).isEmpty());
        }
        _server->answer = [](const ScriptedServer::Request &request) {
            // `z.txt` is in the cloud but not among the recent files and must not be counted. The
            // question says 2, for `a.txt` and `b.txt`, although three files carry those names.
            if (request.path == QLatin1String("/get-level-list"))
                return ScriptedServer::Reply{200, "a.txt\nz.txt\nb.txt\n"};
            return ScriptedServer::Reply{200, ""};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        prompter.choice_answers = {choice};
        prompter.question_otherwise = QMessageBox::Yes; // the texts are no levels
        command_tests::trigger(window, QStringLiteral("copy_to_cloud"));

        QCOMPARE(prompter.choices.size(), 1);
        QCOMPARE(prompter.choices[0].text,
                 QStringLiteral("2 of these levels are in the cloud already. Replace them?"));
        QCOMPARE(prompter.choices[0].buttons,
                 (QStringList{"Replace Them", "Copy Only New Ones", "Cancel"}));
        // The choice that replaces nothing but still copies is preselected.
        QCOMPARE(prompter.choices[0].default_index, 1);
        QStringList names;
        for (const ScriptedServer::Request &request : _server->requests.mid(1))
            names << request.query.value("level_name");
        QCOMPARE(names, sent);
        // Cancelling ends without a closing box, as nothing was done that could be reported.
        QCOMPARE(prompter.messages.size(), choice == 2 ? 0 : 1);
    }

    // The history lists the versions newest first, previews the selected one, restores it as a
    // new current version and opens one as level text.
    void history_lists_previews_restores_and_opens() {
        // A small model of the service: the list holds the current version and version 1, and a
        // restore raises the current number from 3 to 4. The level text for a version has its rock
        // in the column of that number, so the level itself tells which version was fetched.
        qint64 current = 3;
        _server->answer = [&](const ScriptedServer::Request &request) {
            if (request.path == QLatin1String("/get-level-versions"))
                return ScriptedServer::Reply{200, QByteArray::number(current) +
                                                      "\t1700000000000\n1\t1600000000000\n"};
            if (request.path == QLatin1String("/get-level-version"))
                return ScriptedServer::Reply{
                    200, level_with_rock_at(request.query.value("version").toInt())};
            if (request.path == QLatin1String("/restore-level-version"))
                return ScriptedServer::Reply{200, QByteArray::number(++current) + "\n"};
            return ScriptedServer::Reply{404, "Not found"};
        };
        cloud_service::CloudClient client;
        client.set_base_url(_server->base_url());
        // The dialog asks for the version list while it is being built, so the entries can be
        // checked straight away.
        dialogs::HistoryDialog history(client, QStringLiteral("pack/Cave"), lw::GridSize::MID,
                                       _prompts);
        QCOMPARE(history.windowTitle(), QStringLiteral("History of \u201cCave\u201d"));
        QCOMPARE(command_tests::only<QListWidget>(history)->count(), 2);
        QVERIFY(command_tests::only<QListWidget>(history)->item(0)->text().startsWith(
            QStringLiteral("Version 3 \u2013 ")));
        QVERIFY(command_tests::only<QListWidget>(history)->item(0)->text().endsWith(
            QStringLiteral("(current)")));
        QVERIFY(command_tests::only<QListWidget>(history)->item(1)->text().startsWith(
            QStringLiteral("Version 1 \u2013 ")));
        QCOMPARE(_server->requests[0].query.value("level_name"), QStringLiteral("Cave"));

        // Selecting the row is enough to load the preview. Row 1 is version 1, so the rock is
        // expected in column 1 of the top row.
        command_tests::only<QListWidget>(history)->setCurrentRow(1);
        QCOMPARE((*command_tests::only<level_widget::LevelWidget>(history)->_get_grid())[1][0],
                 cell_types::CellType::ROCK);
        const qsizetype before = _server->requests.size();
        command_tests::press(history, QStringLiteral("restore"));
        QCOMPARE(_server->requests[before].path, QStringLiteral("/restore-level-version"));
        QCOMPARE(_server->requests[before].query.value("version"), QStringLiteral("1"));
        QVERIFY(history.restored());
        QVERIFY(command_tests::only<QListWidget>(history)->item(0)->text().startsWith(
            QStringLiteral("Version 4 \u2013 ")));
        // The current version is not restored over itself.
        command_tests::only<QListWidget>(history)->setCurrentRow(0);
        const qsizetype after = _server->requests.size();
        command_tests::press(history, QStringLiteral("restore"));
        QCOMPARE(_server->requests.size(), after);

        // After the restore the list is 4 and 1, so row 1 is still version 1. Opening hands back
        // its level text unchanged and closes the dialog as accepted.
        command_tests::only<QListWidget>(history)->setCurrentRow(1);
        command_tests::press(history, QStringLiteral("open"));
        QCOMPARE(history.result(), int(QDialog::Accepted));
        QCOMPARE(history.opened_data(), QString::fromLatin1(level_with_rock_at(1)));
    }

    void trash_restores_under_another_name_when_taken_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("under another name") << true;
        QTest::newRow("renaming cancelled") << false;
    }

    void trash_restores_under_another_name_when_taken() {
        QFETCH(bool, named);
        bool restored = false;
        // A line of the trash has the id, the time and the name, separated by tabs. A restore
        // without a name is refused with 409 as if the name were taken; one with a name succeeds,
        // and from then on the trash is empty.
        _server->answer = [&](const ScriptedServer::Request &request) {
            if (request.path == QLatin1String("/get-trash"))
                return ScriptedServer::Reply{
                    200, restored ? QByteArray() : QByteArray("5\t1700000000000\tpack/Cave\n")};
            if (!request.query.contains(QStringLiteral("level_name")))
                return ScriptedServer::Reply{409, "Name taken\n", "text/plain"};
            restored = true;
            return ScriptedServer::Reply{200, request.query.value("level_name").toUtf8() + "\n"};
        };
        cloud_service::CloudClient client;
        client.set_base_url(_server->base_url());
        dialogs::TrashDialog trash(client, _prompts);
        QCOMPARE(command_tests::only<QListWidget>(trash)->count(), 1);
        QVERIFY(command_tests::only<QListWidget>(trash)->item(0)->text().startsWith(
            QStringLiteral("pack/Cave \u2013 deleted ")));

        Prompter prompter(_prompts);
        QString offered;
        // The proposed name is read before the driver types over it. The driver's cast also proves
        // that the command asks with the level-name dialog.
        prompter.answer_dialog = [&](QDialog &dialog) {
            offered = command_tests::only<QLineEdit>(dialog)->text();
            return name_with(QStringLiteral("Cave 2"), named)(dialog);
        };
        command_tests::only<QListWidget>(trash)->setCurrentRow(0);
        command_tests::press(trash, QStringLiteral("restore"));
        QCOMPARE(prompter.dialogs_run.size(), 1);
        QCOMPARE(offered, QStringLiteral("pack/Cave"));
        QStringList restores;
        for (const ScriptedServer::Request &request : std::as_const(_server->requests))
            if (request.path == QLatin1String("/restore-level")) {
                QCOMPARE(request.query.value("trash_id"), QStringLiteral("5"));
                restores << request.query.value("level_name");
            }
        // The first restore carries no name and shows up as an empty string, the second has the
        // typed one. After cancelling there is no second request, and the entry stays in the
        // trash. The refusal leads straight to the name dialog, without a message box.
        const QStringList expected =
            named ? QStringList{QString(), QStringLiteral("Cave 2")} : QStringList{QString()};
        QCOMPARE(restores, expected);
        QCOMPARE(trash.restored(), named);
        QCOMPARE(command_tests::only<QListWidget>(trash)->count(), named ? 0 : 1);
        QVERIFY(prompter.messages.isEmpty());
    }

    // A level opened from the cloud browser remembers its name and version; Save to Cloud then
    // offers that name and saves over exactly that version, without asking.
    void a_level_from_the_cloud_goes_back_over_its_version() {
        _link_as(LINKED);
        // The save answers with 8, one above the version 7 that was opened. Whatever is not the
        // list, the versions or a save is the request for the level text itself.
        _server->answer = [](const ScriptedServer::Request &request) {
            if (request.path == QLatin1String("/get-level-list"))
                return ScriptedServer::Reply{200, "pack/Cave\n"};
            if (request.path == QLatin1String("/get-level-versions"))
                return ScriptedServer::Reply{200, "7\t1700000000000\n"};
            if (request.path == QLatin1String("/save-level"))
                return ScriptedServer::Reply{200, "8\n"};
            return ScriptedServer::Reply{200, level_with_rock_at(4)};
        };
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        prompter.question_otherwise = QMessageBox::Yes; // upload the level despite its errors
        QString offered, selected;
        // Serves both commands of this test: the browser opens the first entry, and the later name
        // dialog is confirmed with the name it proposes. Typing the same name again must still
        // count as the level's own cloud name.
        prompter.answer_dialog = [&](QDialog &dialog) {
            if (auto *browser = dynamic_cast<dialogs::BrowseDialog *>(&dialog)) {
                command_tests::only<QListWidget>(*browser)->setCurrentRow(0);
                command_tests::press(*browser, QStringLiteral("open"));
                return browser->result();
            }
            offered = command_tests::only<QLineEdit>(dialog)->text();
            selected = command_tests::only<QLineEdit>(dialog)->selectedText();
            return name_with(offered)(dialog);
        };
        command_tests::trigger(window, QStringLiteral("browse_cloud"));
        // The rock in column 4 shows that the cloud's text has reached the document. The version 7
        // of the origin was taken from the version list.
        QCOMPARE(window.document()->level().grid[4][0], cell_types::CellType::ROCK);
        QCOMPARE(window.cloud_origin().name, QStringLiteral("pack/Cave"));
        QCOMPARE(window.cloud_origin().version, std::optional<qint64>(7));

        const qsizetype before = _server->requests.size();
        command_tests::trigger(window, QStringLiteral("save_cloud"));
        QCOMPARE(offered, QStringLiteral("pack/Cave"));
        QCOMPARE(selected, offered); // typed keys replace it
        QCOMPARE(selected, offered); // typed keys replace it
        // Exactly one more request, the save itself: since the window knows its version, it need
        // not ask for the list or the versions first.
        QCOMPARE(_server->requests.size(), before + 1);
        QCOMPARE(_server->requests[before].query.value("base_version"), QStringLiteral("7"));
        // The only question is the one about the level's errors (it has no exit): no replace
        // question for the level's own cloud version.
        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(prompter.questions[0].title, QStringLiteral("Level with Errors"));
        QCOMPARE(window.cloud_origin().version, std::optional<qint64>(8));
        // Another level in the window forgets where the last one came from.
        window.document()->replace(lw::Level(), QStringLiteral("/x/other.txt"), true);
        // Otherwise a save of the new level would propose `pack/Cave` and go over that cloud level
        // without a question.
        QCOMPARE(window.cloud_origin().name, QString());
        QCOMPARE(window.cloud_origin().version, std::nullopt);
    }

    // A list whose only file has been deleted is treated like an empty one, with the same message.
    void copy_without_recent_files_data() {
        QTest::addColumn<bool>("missing_entry");
        QTest::newRow("empty list") << false;
        QTest::newRow("only a missing file") << true;
    }

    void copy_without_recent_files() {
        QFETCH(bool, missing_entry);
        _link_as(LINKED);
        if (missing_entry) {
            // The file has to exist while it is added and is removed afterwards, which leaves an
            // entry in the list that points nowhere.
            const QString path = _add_recent(QStringLiteral("gone.txt"), QStringLiteral("x"));
            QVERIFY(QFile::remove(path));
        }
        editor::MainWindow window(*_settings, _prompts);
        window.cloud().set_base_url(_server->base_url());
        Prompter prompter(_prompts);
        QVERIFY(_trigger(window, QStringLiteral("Copy Recent to Cloud…")));
        // Not even the cloud's list is asked for when there is nothing to copy.
        QVERIFY(_server->requests.isEmpty());
        QCOMPARE(prompter.messages.size(), 1);
        QCOMPARE(prompter.messages[0].icon, QMessageBox::Information);
        QCOMPARE(prompter.messages[0].title, QStringLiteral("Copy to Cloud"));
        QCOMPARE(prompter.messages[0].text, QStringLiteral("No recent files found."));
    }
};

// Supplies main() with an application object, which the widgets in these tests need. The `.moc`
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header; it has to come after the class definition.
QTEST_MAIN(TestCloudCommands)
#include "test_cloud_commands.moc"
