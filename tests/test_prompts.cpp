// The standard prompts as the user meets them: message boxes that show their text as plain
// text, the yes/no question with No preselected, and the wait note of slow cloud requests with
// its Cancel.
#include "cloud/cloud_service.h"
#include "dialogs/prompts.h"
#include "tests/fake_http_server.h"
#include "tests/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// What was seen of a message box.
struct SeenBox {
    bool seen = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    Qt::TextFormat label_format = Qt::AutoText;
    QString label_text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton default_button = QMessageBox::NoButton;
};

// Runs `open`, which shows a modal message box through the standard prompts; looks at the box
// once it is up and then presses `press` on it (Escape for QMessageBox::Escape). A box that
// never shows up is closed after a while, so that the test fails rather than hangs.
SeenBox look_and_press(const std::function<void()> &open, QMessageBox::StandardButton press) {
    SeenBox seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        seen.seen = true;
        seen.icon = box->icon();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
            seen.label_format = label->textFormat();
            seen.label_text = label->text();
        }
        seen.buttons = box->standardButtons();
        seen.default_button = box->standardButton(box->defaultButton());
        if (press == QMessageBox::Escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(press)->click();
    });
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                box->done(QMessageBox::Cancel);
    });
    poll.start();
    rescue.start(10000);
    open();
    return seen;
}

// The wait note on screen, if there is one.
QProgressDialog *shown_note() {
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *note = qobject_cast<QProgressDialog *>(widget); note && note->isVisible())
            return note;
    return nullptr;
}

QPushButton *button_with_text(QWidget *parent, const QString &text) {
    for (QPushButton *button : parent->findChildren<QPushButton *>())
        if (button->text() == text)
            return button;
    return nullptr;
}

} // namespace

class TestPrompts : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    std::optional<test_support::IsolatedSettings> _settings;

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _prompts = dialogs::Prompts();
    }
    void cleanup() {
        _prompts = dialogs::Prompts();
        _settings.reset();
    }

    void boxes_show_plain_text_data() {
        QTest::addColumn<bool>("warning");
        QTest::addColumn<QString>("text");
        QTest::newRow("information, markup and entities")
            << false << QStringLiteral("Stored &lt;Cave&gt; as <b>x</b>");
        QTest::newRow("warning, an image of a local file")
            << true << QStringLiteral("<img src=\"/etc/passwd\">Error<br>line");
    }

    // Whatever the text holds, the box shows it as it is.
    void boxes_show_plain_text() {
        QFETCH(bool, warning);
        QFETCH(QString, text);
        QVERIFY(Qt::mightBeRichText(text));
        const SeenBox box = look_and_press(
            [&] {
                if (warning)
                    _prompts.show_warning(nullptr, QStringLiteral("Error"), text);
                else
                    _prompts.show_information(nullptr, QStringLiteral("Cloud Save"), text);
            },
            QMessageBox::Ok);
        QVERIFY(box.seen);
        QCOMPARE(box.icon, warning ? QMessageBox::Warning : QMessageBox::Information);
        QCOMPARE(box.title, warning ? QStringLiteral("Error") : QStringLiteral("Cloud Save"));
        QCOMPARE(box.text, text);
        QCOMPARE(box.format, Qt::PlainText);
        QCOMPARE(box.label_format, Qt::PlainText);
        QCOMPARE(box.label_text, text);
    }

    void confirm_defaults_to_no_data() {
        QTest::addColumn<int>("press");
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
        QTest::newRow("Escape") << int(QMessageBox::Escape) << false;
    }

    void confirm_defaults_to_no() {
        QFETCH(int, press);
        QFETCH(bool, confirmed);
        const QString text =
            QStringLiteral("Delete \u201c<i>a</i>\u201d from the cloud? This cannot be undone.");
        bool answer = !confirmed;
        const SeenBox box = look_and_press(
            [&] { answer = _prompts.confirm(nullptr, QStringLiteral("Delete from Cloud"), text); },
            static_cast<QMessageBox::StandardButton>(press));
        QVERIFY(box.seen);
        QCOMPARE(answer, confirmed);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.title, QStringLiteral("Delete from Cloud"));
        QCOMPARE(box.label_text, text);
        QCOMPARE(box.label_format, Qt::PlainText);
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.default_button, QMessageBox::No);
    }

    void wait_note_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel button") << false;
        QTest::newRow("Escape key") << true;
    }

    // The note is modal over the whole application, says what it waits for in plain text, and
    // both its Cancel button and Escape cancel; taking it away hides and then deletes it.
    void wait_note() {
        QFETCH(bool, escape);
        int cancels = 0;
        const std::function<void()> take_away = _prompts.wait_note(nullptr, [&] { ++cancels; });
        QPointer<QProgressDialog> note = shown_note();
        QVERIFY(note);
        QCOMPARE(note->windowModality(), Qt::ApplicationModal);
        QCOMPARE(note->windowTitle(), QStringLiteral("Cloud"));
        QCOMPARE(note->labelText(), QStringLiteral("Waiting for the cloud service\u2026"));
        auto *label = note->findChild<QLabel *>();
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(cancels, 0);
        QPushButton *cancel = button_with_text(note, QStringLiteral("Cancel"));
        QVERIFY(cancel);
        if (escape)
            QTest::keyClick(note, Qt::Key_Escape);
        else
            cancel->click();
        QVERIFY(cancels >= 1);

        take_away();
        QTRY_VERIFY(!note);
        // Taking it away twice does no harm.
        take_away();
    }

    // A slow request shows the standard note over the active window; pressing its Cancel ends
    // the request at once as a failure, and the note goes away with it.
    void cancel_of_a_slow_request() {
        test_support::FakeHttpServer server;
        QVERIFY(server.listening());
        cloud_service::CloudClient client;
        client.set_base_url(server.base_url());
        server.answer(200, "level", {}, 20000);
        cloud_service::Limits limits;
        limits.note_after_ms = 200;
        client.set_limits(limits);
        dialogs::show_cloud_wait_notes(client, _prompts);

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPointer<QProgressDialog> seen;
        QWidget *parent = nullptr;
        bool modal = false;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, this, [&] {
            QProgressDialog *note = shown_note();
            if (!note)
                return;
            poll.stop();
            seen = note;
            parent = note->parentWidget();
            modal = QApplication::activeModalWidget() == note;
            button_with_text(note, QStringLiteral("Cancel"))->click();
        });
        poll.start();
        QElapsedTimer clock;
        clock.start();
        const std::optional<QString> reply = client.get_level(QStringLiteral("n"));
        const qint64 elapsed = clock.elapsed();

        QVERIFY(!reply.has_value());
        QVERIFY2(elapsed >= 150 && elapsed < 3000, QByteArray::number(elapsed));
        QVERIFY(modal);
        QCOMPARE(parent, &window);
        QVERIFY(!seen || !seen->isVisible());
        QCOMPARE(shown_note(), nullptr);
    }
};

QTEST_MAIN(TestPrompts)
#include "test_prompts.moc"
