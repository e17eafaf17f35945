// The level browser in recent and cloud mode: its layout, the list, the preview at every board
// size, Open and Delete, the message when the cloud cannot be reached, and the two main-window
// commands that load the opened level.
#include "app/document_set.h"
#include "app/main_window.h"
#include "cloud/cloud_service.h"
#include "cloud/credential_store.h"
#include "dialogs/browse_dialog.h"
#include "dialogs/prompts.h"
#include "model/level_document.h"
#include "model/level_state.h"
#include "model/shown_name.h"
#include "prefs/prefs.h"
#include "prefs/recent_files.h"
#include "tests/test_kit.h"
#include "view/cell_images.h"
#include "view/level_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <functional>
#include <memory>
#include <set>
#include <utility>

using cell_types::CellType;
using dialogs::BrowseDialog;
using test_support::FakeHttpServer;
namespace lw = level_widget;

namespace {

constexpr int PREVIEW_CELL = 40;
const QColor ROCK_COLOUR(200, 30, 200);
const QColor WATER_COLOUR(20, 40, 230);
const QColor BOARD_COLOUR(130, 103, 56);

using Cell = std::pair<int, int>;

// Level text of the given width and height with a rock on each listed cell and water on each
// cell of `water`; every other cell is empty.
QString level_text(int w, int h, const std::set<Cell> &rocks, const std::set<Cell> &water = {}) {
    QStringList rows;
    for (int y = 0; y < h; ++y) {
        QString row;
        for (int x = 0; x < w; ++x)
            row += rocks.count({x, y})
                       ? QLatin1Char('*')
                       : (water.count({x, y}) ? QLatin1Char('w') : QLatin1Char(' '));
        rows << row;
    }
    return rows.join(QLatin1Char('\n')) + QStringLiteral("\nmaxArrows=3\n");
}

std::set<Cell> corners(int w, int h) { return {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}; }

bool write_text(const QString &path, const QString &text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toLocal8Bit()) >= 0;
}

// The colour at the centre of a board cell of a rendered preview.
QColor cell_colour(const QImage &image, int x, int y) {
    return image.pixelColor(x * PREVIEW_CELL + PREVIEW_CELL / 2,
                            y * PREVIEW_CELL + PREVIEW_CELL / 2);
}

QImage render(lw::LevelWidget *widget) { return widget->grab().toImage(); }

QStringList row_texts(const QListWidget *list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList recent_values(const prefs::Settings &settings) {
    QStringList values;
    for (const QString &key : settings.get_keys())
        if (key.startsWith(prefs::RECENT_PREFIX))
            values << settings.get_string(key);
    return values;
}

// The path and the decoded query parameters of a recorded request.
struct Request {
    QString path;
    QMap<QString, QString> query;
};

Request parse(const test_support::RecordedRequest &recorded) {
    const QString target = QString::fromUtf8(recorded.target);
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    Request request{target.left(mark), {}};
    const QUrlQuery query(target.mid(mark + 1));
    for (const auto &[name, value] : query.queryItems(QUrl::FullyDecoded))
        request.query.insert(name, value);
    return request;
}

// The kit's prompt recorder, each dialog answered by `drive` as a level browser and each
// question with Yes.
struct Prompter : command_tests::PromptRecorder {
    explicit Prompter(dialogs::Prompts &prompts) : PromptRecorder(prompts) {
        question_otherwise = QMessageBox::Yes;
        answer_dialog = [this](QDialog &dialog) {
            return drive ? drive(dynamic_cast<BrowseDialog &>(dialog)) : int(QDialog::Rejected);
        };
    }
    std::function<int(BrowseDialog &)> drive;
};

// A driver that makes the row current, presses Open and gives the dialog's result.
std::function<int(BrowseDialog &)> open_row(int row) {
    return [row](BrowseDialog &dialog) {
        command_tests::only<QListWidget>(dialog)->setCurrentRow(row);
        command_tests::press(dialog, QStringLiteral("open"));
        return dialog.result();
    };
}

} // namespace

class TestBrowseDialog : public QObject {
    Q_OBJECT

private:
    // The prompts handed to the windows and dialogs under test.
    dialogs::Prompts _prompts;
    std::unique_ptr<test_support::IsolatedSettings> _settings;
    std::unique_ptr<QTemporaryDir> _files;
    QTemporaryDir _images;
    // The images of the folder above, which the previews draw with.
    lw::CellImages _cell_images;
    // The client of the dialogs made here; the window's commands use the window's own.
    std::unique_ptr<cloud_service::CloudClient> _client;
    std::unique_ptr<cloud_service::SettingsFileStore> _credentials;
    // The size of the board being edited, at which the preview draws.
    lw::GridSize _board_size = lw::GridSize::MID;

    QString _file_path(const QString &name) const { return _files->filePath(name); }

    // Writes a level file and records it as the newest recent entry.
    QString _add_recent_level(const QString &name, const QString &text) {
        const QString path = _file_path(name);
        QDir().mkpath(QFileInfo(path).path());
        if (!write_text(path, text))
            return QString();
        prefs::add_to_recent(*_settings, path);
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        // Plain one-colour pictures for rocks and water make the preview's cells easy to tell.
        for (const auto &[kind, file] : lw::CELL_IMAGE()) {
            QColor colour;
            if (kind == CellType::ROCK)
                colour = ROCK_COLOUR;
            else if (kind == CellType::WATER)
                colour = WATER_COLOUR;
            else
                continue;
            QImage image(cell_types::NATIVE_CELL_SIZE, cell_types::NATIVE_CELL_SIZE,
                         QImage::Format_RGB32);
            image.fill(colour);
            QVERIFY(image.save(_images.filePath(file)));
        }
        _cell_images.load(_images.path());
        QVERIFY(_cell_images.pixmap(CellType::ROCK));
    }

    void init() {
        _settings = std::make_unique<test_support::IsolatedSettings>();
        _credentials = std::make_unique<cloud_service::SettingsFileStore>(*_settings);
        // A window made here is linked, so that its Cloud menu offers Browse Cloud….
        _settings->set_user_id(QStringLiteral("someone"));
        _files = std::make_unique<QTemporaryDir>();
        QVERIFY(_files->isValid());
        _board_size = lw::GridSize::MID;
        _client = std::make_unique<cloud_service::CloudClient>();
        _client->set_credentials(_credentials.get());
    }

    void cleanup() {
        _prompts = dialogs::Prompts();
        _client.reset();
        _files.reset();
        _settings.reset();
    }

    void layout_data() {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<QString>("title");
        QTest::newRow("recent") << false << QStringLiteral("Varnisk Recent Levels");
        QTest::newRow("cloud") << true << QStringLiteral("Varnisk Cloud Levels");
    }

    void layout() {
        QFETCH(bool, cloud);
        QFETCH(QString, title);
        FakeHttpServer server;
        server.answer(200, "");
        _client->set_base_url(server.base_url());

        BrowseDialog dialog(cloud, _board_size, _prompts, nullptr, _client.get(), _settings.get(),
                            _cell_images);
        QCOMPARE(dialog.windowTitle(), title);
        QVERIFY(dialog.isModal());
        QCOMPARE(command_tests::only<QListWidget>(dialog)->minimumWidth(), 250);
        QCOMPARE(command_tests::only<QListWidget>(dialog)->maximumWidth(), 250);
        // A preview: no zoom of its own.
        QVERIFY(!command_tests::only<level_widget::LevelWidget>(dialog)->zoom());
        QCOMPARE(command_tests::only<level_widget::LevelWidget>(dialog)->parentWidget(), &dialog);

        // A row holding the left column and then the preview.
        auto *row = qobject_cast<QHBoxLayout *>(dialog.layout());
        QVERIFY(row);
        QCOMPARE(row->count(), 2);
        QCOMPARE(row->itemAt(1)->widget(), command_tests::only<level_widget::LevelWidget>(dialog));
        QLayout *left = row->itemAt(0)->layout();
        QVERIFY(left);
        auto *label = qobject_cast<QLabel *>(left->itemAt(0)->widget());
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Levels:"));
        QCOMPARE(left->itemAt(1)->widget(), command_tests::only<QListWidget>(dialog));
        QLayout *buttons = left->itemAt(left->count() - 1)->layout();
        QVERIFY(buttons);
        QStringList texts;
        for (int i = 0; i < buttons->count(); ++i) {
            auto *button = qobject_cast<QPushButton *>(buttons->itemAt(i)->widget());
            QVERIFY(button);
            texts << button->text();
        }
        QCOMPARE(texts, (QStringList{"Open", "Delete", "Cancel"}));
        // In cloud mode a row above them opens the history and the trash.
        QCOMPARE(left->count(), cloud ? 5 : 4);
        if (cloud) {
            QLayout *more = left->itemAt(3)->layout();
            QVERIFY(more);
            QCOMPARE(qobject_cast<QPushButton *>(more->itemAt(0)->widget())->text(),
                     QStringLiteral("History\u2026"));
            QCOMPARE(qobject_cast<QPushButton *>(more->itemAt(1)->widget())->text(),
                     QStringLiteral("Trash\u2026"));
        }

        // The buttons are wired: Cancel rejects, and Open and Delete do nothing without a row.
        dialog.setResult(-1);
        qobject_cast<QPushButton *>(buttons->itemAt(0)->widget())->click();
        qobject_cast<QPushButton *>(buttons->itemAt(1)->widget())->click();
        QCOMPARE(dialog.result(), -1);
        QVERIFY(!dialog.opened_data());
        qobject_cast<QPushButton *>(buttons->itemAt(2)->widget())->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void preview_size_data() {
        QTest::addColumn<lw::GridSize>("size");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("17x9") << lw::GridSize::MIN << QSize(680, 360);
        QTest::newRow("25x14") << lw::GridSize::MID << QSize(1000, 560);
        QTest::newRow("28x16") << lw::GridSize::MAX << QSize(1120, 640);
    }

    // The preview's size follows the edited board, not the level it shows.
    void preview_size() {
        QFETCH(lw::GridSize, size);
        QFETCH(QSize, expected);
        _board_size = size;
        _add_recent_level(QStringLiteral("big.txt"), level_text(28, 16, corners(28, 16)));
        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        QCOMPARE(command_tests::only<level_widget::LevelWidget>(dialog)->minimumSize(), expected);
        QCOMPARE(command_tests::only<level_widget::LevelWidget>(dialog)->maximumSize(), expected);
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        QCOMPARE(command_tests::only<level_widget::LevelWidget>(dialog)->size(), expected);
        QCOMPARE(render(command_tests::only<level_widget::LevelWidget>(dialog)).size(), expected);
    }

    void preview_cells_data() {
        QTest::addColumn<lw::GridSize>("edited");
        QTest::addColumn<int>("level_w");
        QTest::addColumn<int>("level_h");
        QTest::newRow("28x16 level on a 17x9 board") << lw::GridSize::MIN << 28 << 16;
        QTest::newRow("28x16 level on a 25x14 board") << lw::GridSize::MID << 28 << 16;
        QTest::newRow("17x9 level on a 28x16 board") << lw::GridSize::MAX << 17 << 9;
        QTest::newRow("17x9 level on a 25x14 board") << lw::GridSize::MID << 17 << 9;
        QTest::newRow("25x14 level on a 17x9 board") << lw::GridSize::MIN << 25 << 14;
    }

    // The preview draws the top-left cells of the level at the edited board's size: cut off at
    // the right and bottom, or with empty cells there.
    void preview_cells() {
        QFETCH(lw::GridSize, edited);
        QFETCH(int, level_w);
        QFETCH(int, level_h);
        _board_size = edited;
        const int board_w = lw::grid_width_of(edited), board_h = lw::grid_height_of(edited);
        // Rocks in the level's corners and on the last cell the edited board shows.
        std::set<Cell> rocks = corners(level_w, level_h);
        rocks.insert({std::min(board_w, level_w) - 1, std::min(board_h, level_h) - 1});
        _add_recent_level(QStringLiteral("level.txt"), level_text(level_w, level_h, rocks));

        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        QVERIFY(!command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid());
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        const lw::Grid *grid = command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid();
        QVERIFY(grid);
        const QImage image = render(command_tests::only<level_widget::LevelWidget>(dialog));
        QCOMPARE(image.size(), QSize(board_w * PREVIEW_CELL, board_h * PREVIEW_CELL));
        for (int x = 0; x < board_w; ++x)
            for (int y = 0; y < board_h; ++y) {
                const bool rock = rocks.count({x, y}) > 0;
                QCOMPARE((*grid)[x][y], rock ? CellType::ROCK : CellType::EMPTY);
                if (cell_colour(image, x, y) != (rock ? ROCK_COLOUR : BOARD_COLOUR))
                    QFAIL(qPrintable(QStringLiteral("cell %1,%2").arg(x).arg(y)));
            }
    }

    // The rows show base names, newest first; two files of one name are two rows, each
    // opening its own file; missing files are not listed.
    void recent_rows() {
        const QString one =
            _add_recent_level(QStringLiteral("one/same.txt"), level_text(17, 9, {{1, 1}}));
        _add_recent_level(QStringLiteral("gone.txt"), level_text(17, 9, {}));
        const QString two =
            _add_recent_level(QStringLiteral("two/same.txt"), level_text(17, 9, {{2, 2}}));
        _add_recent_level(QStringLiteral("last"), level_text(17, 9, {}));
        QVERIFY(QFile::remove(_file_path(QStringLiteral("gone.txt"))));

        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                 (QStringList{"last", "same.txt", "same.txt"}));
        QCOMPARE(command_tests::only<QListWidget>(dialog)->currentRow(), -1);
        QVERIFY(!dialog.opened_data());
        QVERIFY(!dialog.opened_name());

        for (const auto &[row, path] : {std::pair{1, two}, std::pair{2, one}}) {
            BrowseDialog each(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                              _cell_images);
            command_tests::only<QListWidget>(each)->setCurrentRow(row);
            command_tests::press(each, QStringLiteral("open"));
            QCOMPARE(each.result(), int(QDialog::Accepted));
            QCOMPARE(each.opened_name(), std::optional<QString>(path));
            QCOMPARE(each.opened_data(), std::optional<QString>(level_text(
                                             17, 9, {path == one ? Cell{1, 1} : Cell{2, 2}})));
        }
    }

    // A double-click on a row opens that row, as selecting it and pressing Open does.
    void double_click_opens_the_row() {
        const QString first =
            _add_recent_level(QStringLiteral("first"), level_text(17, 9, {{1, 1}}));
        _add_recent_level(QStringLiteral("second"), level_text(17, 9, {{3, 2}}));
        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                 (QStringList{"second", "first"}));
        const QRect row = command_tests::only<QListWidget>(dialog)->visualItemRect(
            command_tests::only<QListWidget>(dialog)->item(1));
        // As a real double-click arrives: a click, then the second press as a double-click.
        QTest::mouseClick(command_tests::only<QListWidget>(dialog)->viewport(), Qt::LeftButton, {},
                          row.center());
        QTest::mouseDClick(command_tests::only<QListWidget>(dialog)->viewport(), Qt::LeftButton, {},
                           row.center());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.opened_name(), std::optional<QString>(first));
        QCOMPARE(dialog.opened_data(), std::optional<QString>(level_text(17, 9, {{1, 1}})));
    }

    // A row whose file has become unreadable leaves the earlier level in the preview; Open on
    // it still closes the dialog, with empty data.
    void unreadable_row_keeps_preview_data() {
        QTest::addColumn<bool>("as_folder");
        QTest::newRow("file removed") << false;
        QTest::newRow("folder in its place") << true;
    }

    void unreadable_row_keeps_preview() {
        QFETCH(bool, as_folder);
        const QString broken =
            _add_recent_level(QStringLiteral("broken.txt"), level_text(25, 14, {}, {{3, 3}}));
        _add_recent_level(QStringLiteral("good.txt"), level_text(25, 14, corners(25, 14)));

        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                 (QStringList{"good.txt", "broken.txt"}));
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        const lw::Grid shown = *command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid();
        const QImage before = render(command_tests::only<level_widget::LevelWidget>(dialog));
        QCOMPARE(cell_colour(before, 0, 0), ROCK_COLOUR);

        QVERIFY(QFile::remove(broken));
        if (as_folder)
            QVERIFY(QDir().mkdir(broken));
        command_tests::only<QListWidget>(dialog)->setCurrentRow(1);
        QCOMPARE(command_tests::only<QListWidget>(dialog)->currentRow(), 1);
        QCOMPARE(*command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid(), shown);
        QCOMPARE(render(command_tests::only<level_widget::LevelWidget>(dialog)), before);

        command_tests::press(dialog, QStringLiteral("open"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.opened_data(), std::optional<QString>(QString()));
        QCOMPARE(dialog.opened_name(), std::optional<QString>(broken));
    }

    // Delete drops the first recent entry of the row's path, keeps the file and the preview,
    // and leaves no row current, so a second Delete does nothing.
    void delete_recent() {
        const QString a = _add_recent_level(QStringLiteral("a.txt"), level_text(25, 14, {}));
        const QString b = _add_recent_level(QStringLiteral("b.txt"), level_text(25, 14, {{5, 5}}));
        const QString c = _add_recent_level(QStringLiteral("c.txt"), level_text(25, 14, {}));

        Prompter prompter(_prompts);
        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        command_tests::only<QListWidget>(dialog)->setCurrentRow(1);
        const lw::Grid shown = *command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid();
        QCOMPARE(shown[5][5], CellType::ROCK);
        command_tests::press(dialog, QStringLiteral("delete"));
        // Only a list entry goes, which opening the file brings back: nothing is asked.
        QVERIFY(prompter.questions.isEmpty());

        QCOMPARE(command_tests::only<QListWidget>(dialog)->currentRow(), -1);
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                 (QStringList{"c.txt", "a.txt"}));
        QCOMPARE(prefs::get_recent_files(*_settings), (QStringList{c, a}));
        QVERIFY(QFile::exists(b));
        QCOMPARE(*command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid(), shown);

        command_tests::press(dialog, QStringLiteral("delete"));
        QCOMPARE(prefs::get_recent_files(*_settings), (QStringList{c, a}));
        QCOMPARE(command_tests::only<QListWidget>(dialog)->count(), 2);
        QVERIFY(!dialog.opened_data());
    }

    // Of two entries with the same path, Delete removes one only.
    void delete_removes_one_entry() {
        const QString a = _add_recent_level(QStringLiteral("a.txt"), level_text(25, 14, {}));
        _settings->set_string(prefs::RECENT_PREFIX + QStringLiteral("7"), a);
        QCOMPARE(recent_values(*_settings), (QStringList{a, a}));

        BrowseDialog dialog(false, _board_size, _prompts, nullptr, nullptr, _settings.get(),
                            _cell_images);
        QCOMPARE(command_tests::only<QListWidget>(dialog)->count(), 2);
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        command_tests::press(dialog, QStringLiteral("delete"));
        QCOMPARE(recent_values(*_settings), QStringList{a});
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)), QStringList{"a.txt"});
    }

    // Open on a current row fetches the level again and accepts; Delete sends the base name.
    void cloud_names_with_slash() {
        FakeHttpServer server;
        QVERIFY(server.listening());
        _client->set_base_url(server.base_url());
        _settings->set_user_id(QStringLiteral("user 7"));
        _client->set_credentials(_credentials.get());
        server.answer(200, "caves/deep/Cave 3\r\n\r\n  \r\nplain\r\n");

        BrowseDialog dialog(true, _board_size, _prompts, nullptr, _client.get(), nullptr,
                            _cell_images);
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                 (QStringList{"Cave 3", "plain"}));
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(parse(server.requests()[0]).path, QStringLiteral("/get-level-list"));
        QCOMPARE(parse(server.requests()[0]).query.value("user_id"), QStringLiteral("user 7"));
        QVERIFY(dialog.findChild<QLabel *>(BrowseDialog::LIST_ERROR_NAME)->isHidden());

        const QString level = level_text(28, 16, {{27, 15}, {4, 2}});
        server.answer(200, level.toUtf8());
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        QCOMPARE(server.requests().size(), 2);
        Request fetch = parse(server.requests()[1]);
        QCOMPARE(fetch.path, QStringLiteral("/get-level"));
        QCOMPARE(fetch.query.value("level_name"), QStringLiteral("Cave 3"));
        QVERIFY(server.requests()[1].target.endsWith("&level_name=Cave%203"));
        QCOMPARE((*command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid())[4][2],
                 CellType::ROCK);

        // A failed fetch leaves the preview as it was.
        server.answer(404, level_text(25, 14, {{1, 1}}).toUtf8());
        command_tests::only<QListWidget>(dialog)->setCurrentRow(1);
        QCOMPARE((*command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid())[4][2],
                 CellType::ROCK);
        QCOMPARE((*command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid())[1][1],
                 CellType::EMPTY);

        // Delete sends the base name, then lists afresh; the deleted level's picture goes.
        const auto all_empty = [&dialog] {
            for (const auto &column :
                 *command_tests::only<level_widget::LevelWidget>(dialog)->_get_grid())
                for (CellType cell : column)
                    if (cell != CellType::EMPTY)
                        return false;
            return true;
        };
        server.answer(200, "plain\n");
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        QVERIFY(!all_empty());
        const qsizetype before = server.requests().size();
        Prompter prompter(_prompts);
        command_tests::press(dialog, QStringLiteral("delete"));
        QVERIFY(all_empty());
        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(server.requests().size(), before + 2);
        const Request removal = parse(server.requests()[before]);
        QCOMPARE(removal.path, QStringLiteral("/delete-level"));
        QCOMPARE(removal.query.value("level_name"), QStringLiteral("Cave 3"));
        QCOMPARE(parse(server.requests()[before + 1]).path, QStringLiteral("/get-level-list"));
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)), QStringList{"plain"});
        QCOMPARE(command_tests::only<QListWidget>(dialog)->currentRow(), -1);

        server.answer(200, level.toUtf8());
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        command_tests::press(dialog, QStringLiteral("open"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.opened_data(), std::optional<QString>(level));
        QCOMPARE(dialog.opened_name(), std::optional<QString>(QStringLiteral("plain")));
    }

    void cloud_delete_asks_first_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("No") << int(QMessageBox::No) << false;
        QTest::newRow("box closed") << int(QMessageBox::Escape) << false;
    }

    // Delete in cloud mode asks first, with No preselected, naming the level as the list shows
    // it; only Yes deletes.
    void cloud_delete_asks_first() {
        QFETCH(int, answer);
        QFETCH(bool, deleted);
        FakeHttpServer server;
        QVERIFY(server.listening());
        _client->set_base_url(server.base_url());
        server.answer(200, "caves/Cave 3\nplain\n");
        BrowseDialog dialog(true, _board_size, _prompts, nullptr, _client.get(), nullptr,
                            _cell_images);
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        const qsizetype before = server.requests().size();

        Prompter prompter(_prompts);
        prompter.question_otherwise = static_cast<QMessageBox::StandardButton>(answer);
        command_tests::press(dialog, QStringLiteral("delete"));
        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(prompter.questions[0].title, QStringLiteral("Delete from Cloud"));
        QCOMPARE(
            prompter.questions[0].text,
            QStringLiteral("Delete \u201cCave 3\u201d from the cloud? It stays in the cloud trash "
                           "and can be restored for 30 days."));
        QCOMPARE(prompter.questions[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(prompter.questions[0].default_button, QMessageBox::No);
        if (deleted) {
            QCOMPARE(server.requests().size(), before + 2);
            QCOMPARE(parse(server.requests()[before]).path, QStringLiteral("/delete-level"));
            QCOMPARE(parse(server.requests()[before]).query.value("level_name"),
                     QStringLiteral("Cave 3"));
        } else {
            // Nothing is sent, and the list and its current row stay as they were.
            QCOMPARE(server.requests().size(), before);
            QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                     (QStringList{"Cave 3", "plain"}));
            QCOMPARE(command_tests::only<QListWidget>(dialog)->currentRow(), 0);
        }
    }

    void cloud_list_failure_data() {
        QTest::addColumn<int>("status"); // 0: connection refused
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("error_shown");
        QTest::addColumn<int>("rows");
        QTest::newRow("refused") << 0 << QByteArray() << true << 0;
        QTest::newRow("server error") << 500 << QByteArray("a\nb\n") << true << 0;
        QTest::newRow("not UTF-8") << 200 << QByteArray("a\n\xff\xfe\n") << true << 0;
        QTest::newRow("no levels") << 200 << QByteArray() << false << 0;
        QTest::newRow("blank lines only") << 200 << QByteArray("\n  \r\n") << false << 0;
        QTest::newRow("two levels") << 200 << QByteArray("a\nb\n") << false << 2;
    }

    // A list request that fails says so in the dialog; an empty list does not.
    void cloud_list_failure() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, error_shown);
        QFETCH(int, rows);
        FakeHttpServer server;
        _client->set_base_url(server.base_url());
        if (status == 0)
            server.close();
        else
            server.answer(status, body);

        BrowseDialog dialog(true, _board_size, _prompts, nullptr, _client.get(), nullptr,
                            _cell_images);
        QCOMPARE(command_tests::only<QListWidget>(dialog)->count(), rows);
        auto *error = dialog.findChild<QLabel *>(BrowseDialog::LIST_ERROR_NAME);
        QVERIFY(error);
        QCOMPARE(error->text(), QStringLiteral("Could not reach the cloud service."));
        QCOMPARE(!error->isHidden(), error_shown);

        // Open and Delete do nothing without a current row.
        const qsizetype requests = server.requests().size();
        dialog.setResult(-1);
        command_tests::press(dialog, QStringLiteral("open"));
        command_tests::press(dialog, QStringLiteral("delete"));
        QCOMPARE(dialog.result(), -1);
        QVERIFY(!dialog.opened_data());
        QCOMPARE(server.requests().size(), requests);
    }

    // The message goes away once a later list request succeeds: here the one that follows a
    // level restored from the trash.
    void cloud_list_recovers() {
        FakeHttpServer server;
        _client->set_base_url(server.base_url());
        server.answer(503, "");
        BrowseDialog dialog(true, _board_size, _prompts, nullptr, _client.get(), nullptr,
                            _cell_images);
        auto *error = dialog.findChild<QLabel *>(BrowseDialog::LIST_ERROR_NAME);
        QVERIFY(!error->isHidden());
        // One answer serves every request: the trash lists one level, the restore names it,
        // and the level list then holds that one line.
        server.answer(200, "5\t1700000000000\ta\n");
        command_tests::PromptRecorder prompts(_prompts);
        // The list behind the trash follows the restore while the trash is still open.
        int listed_while_open = -1;
        prompts.answer_dialog = [&dialog, &listed_while_open](QDialog &trash) {
            command_tests::only<QListWidget>(trash)->setCurrentRow(0);
            command_tests::press(trash, QStringLiteral("restore"));
            listed_while_open =
                dialog.findChild<QListWidget *>(QString(), Qt::FindDirectChildrenOnly)->count();
            return int(QDialog::Rejected);
        };
        command_tests::press(dialog, QStringLiteral("trash"));
        QCOMPARE(prompts.dialogs_run.size(), 1);
        QVERIFY(prompts.messages.isEmpty());
        QCOMPARE(listed_while_open, 1);
        QVERIFY(error->isHidden());
        QCOMPARE(command_tests::only<QListWidget>(dialog)->count(), 1);
    }

    // Opening from the recent browser makes the file current, saved and the newest recent
    // entry, in a tab of its own beside the unsaved level, which keeps its changes; Save then
    // writes to that file.
    void browse_recent_opens_file() {
        const QString older =
            _add_recent_level(QStringLiteral("older.txt"), level_text(17, 9, corners(17, 9)));
        const QString newer =
            _add_recent_level(QStringLiteral("newer.txt"), level_text(28, 16, {}));
        editor::MainWindow window(*_settings, _prompts, nullptr, _cell_images);
        lw::LevelDocument &unsaved = *window.document();
        test_kit::set_up_file(unsaved, QString(), false);
        Prompter prompter(_prompts);
        prompter.drive = [&](BrowseDialog &dialog) {
            [&] {
                QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                         (QStringList{"newer.txt", "older.txt"}));
            }();
            return open_row(1)(dialog);
        };
        command_tests::trigger(window, QStringLiteral("browse_recent"));

        QCOMPARE(prompter.dialogs_run.size(), 1);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(window.documents()->count(), 2);
        QVERIFY(unsaved.file_path().isEmpty());
        QVERIFY(!unsaved.is_saved());
        lw::LevelDocument &doc = *window.document();
        QVERIFY(&doc != &unsaved);
        QCOMPARE(doc.file_path(), older);
        QVERIFY(doc.is_saved());
        QVERIFY(!doc.can_undo()); // a fresh history
        QCOMPARE(prefs::get_recent_files(*_settings), (QStringList{older, newer}));
        QCOMPARE(doc.level()._grid_size, lw::GridSize::MIN);
        for (const Cell &cell : corners(17, 9))
            QCOMPARE(doc.level().grid[cell.first][cell.second], CellType::ROCK);
        QCOMPARE(doc.level().max_arrows, 3);
        QCOMPARE(test_kit::view_of(window)->width(),
                 17 * lw::usable_cell_size(_settings->get_cell_size()));

        QVERIFY(
            doc.edit(QStringLiteral("Paint"), [](lw::Level &l) { l.grid[1][1] = CellType::ROCK; }));
        command_tests::trigger(window, QStringLiteral("save"));
        QVERIFY(prompter.save_calls.isEmpty());
        QFile file(older);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() != level_text(17, 9, corners(17, 9)).toLocal8Bit());
    }

    void browse_recent_changes_nothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cancelled") << 0;
        QTest::newRow("unreadable row opened") << 1;
        QTest::newRow("empty file opened") << 2;
    }

    // Cancel, or Open on a row without level text, leaves the level and the document alone.
    void browse_recent_changes_nothing() {
        QFETCH(int, how);
        const QString path = _add_recent_level(QStringLiteral("x.txt"),
                                               how == 2 ? QString() : level_text(17, 9, {}));
        editor::MainWindow window(*_settings, _prompts, nullptr, _cell_images);
        lw::LevelDocument &doc = *window.document();
        test_kit::set_up_level(
            doc, [](lw::Level &l) { l.grid[2][3] = CellType::WATER; },
            QStringLiteral("/somewhere/else.txt"), false);
        const lw::Grid grid = doc.level().grid;
        const QStringList recent = prefs::get_recent_files(*_settings);

        Prompter prompter(_prompts);
        prompter.drive = [&](BrowseDialog &dialog) {
            if (how == 0)
                return int(QDialog::Rejected);
            if (how == 1)
                QFile::remove(path);
            return open_row(0)(dialog);
        };
        command_tests::trigger(window, QStringLiteral("browse_recent"));
        QCOMPARE(prompter.dialogs_run.size(), 1);
        QVERIFY(prompter.messages.isEmpty());
        QCOMPARE(doc.file_path(), QStringLiteral("/somewhere/else.txt"));
        QVERIFY(!doc.is_saved());
        QCOMPARE(doc.level()._grid_size, lw::GridSize::MID);
        QVERIFY(doc.level().grid == grid);
        QCOMPARE(prefs::get_recent_files(*_settings), how == 1 ? QStringList() : recent);
    }

    // Opening from the cloud browser leaves the level unsaved, without a file, and the recent
    // list unchanged.
    void browse_cloud_opens_level() {
        const QString recent = _add_recent_level(QStringLiteral("r.txt"), level_text(17, 9, {}));
        FakeHttpServer server;
        server.answer(200, "shared/first\nsecond\n");
        editor::MainWindow window(*_settings, _prompts, nullptr, _cell_images);
        window.cloud().set_base_url(server.base_url());
        lw::LevelDocument &recent_doc = *window.document();
        test_kit::set_up_file(recent_doc, recent, true);
        const QString level = level_text(17, 9, {{3, 4}});

        Prompter prompter(_prompts);
        prompter.drive = [&](BrowseDialog &dialog) {
            server.answer(200, level.toUtf8());
            return open_row(0)(dialog);
        };
        command_tests::trigger(window, QStringLiteral("browse_cloud"));

        QCOMPARE(prompter.dialogs_run.size(), 1);
        QVERIFY(prompter.messages.isEmpty());
        // The level with a file keeps its tab; the cloud level has a new one.
        QCOMPARE(window.documents()->count(), 2);
        QCOMPARE(window.documents()->at(0).document, &recent_doc);
        QCOMPARE(recent_doc.file_path(), recent);
        QVERIFY(recent_doc.is_saved());
        const lw::LevelDocument &doc = *window.document();
        QVERIFY(doc.file_path().isEmpty());
        QVERIFY(!doc.is_saved());
        QCOMPARE(doc.level()._grid_size, lw::GridSize::MIN);
        QCOMPARE(doc.level().grid[3][4], CellType::ROCK);
        QCOMPARE(prefs::get_recent_files(*_settings), QStringList{recent});
        // The row was fetched on selection and again on Open (after asking for its versions,
        // which this service does not know), each time by its base name.
        QCOMPARE(server.requests().size(), 4);
        QCOMPARE(parse(server.requests()[2]).path, QStringLiteral("/get-level-versions"));
        for (int i : {1, 2, 3})
            QCOMPARE(parse(server.requests()[i]).query.value("level_name"),
                     QStringLiteral("first"));
    }

    // A failed fetch on Open closes the browser and changes nothing.
    void browse_cloud_failed_fetch() {
        FakeHttpServer server;
        server.answer(200, "only\n");
        editor::MainWindow window(*_settings, _prompts, nullptr, _cell_images);
        window.cloud().set_base_url(server.base_url());
        lw::LevelDocument &doc = *window.document();
        const lw::Grid grid = doc.level().grid;

        Prompter prompter(_prompts);
        prompter.drive = [&](BrowseDialog &dialog) {
            server.answer(500, level_text(17, 9, {{3, 4}}).toUtf8());
            return open_row(0)(dialog);
        };
        command_tests::trigger(window, QStringLiteral("browse_cloud"));
        QCOMPARE(prompter.dialogs_run.size(), 1);
        QVERIFY(doc.is_saved());
        QVERIFY(doc.level().grid == grid);
        QCOMPARE(doc.level()._grid_size, lw::GridSize::MID);
    }

    void shown_name_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QStringLiteral("Cave 3") << QStringLiteral("Cave 3");
        QTest::newRow("letters of other scripts") << QStringLiteral("Höhle \u05D0 \U0001F41C")
                                                  << QStringLiteral("Höhle \u05D0 \U0001F41C");
        QTest::newRow("right-to-left override")
            << QStringLiteral("level\u202Etxt.exe") << QStringLiteral("level\\u{202E}txt.exe");
        QTest::newRow("isolates and marks")
            << QStringLiteral("\u2067a\u2069\u200F\u061C")
            << QStringLiteral("\\u{2067}a\\u{2069}\\u{200F}\\u{061C}");
        QTest::newRow("zero-width characters")
            << QStringLiteral("a\u200Bb\u200Dc\uFEFF\u00AD")
            << QStringLiteral("a\\u{200B}b\\u{200D}c\\u{FEFF}\\u{00AD}");
        QTest::newRow("control characters and separators")
            << QStringLiteral("a\tb\u0007\u0085\u2028")
            << QStringLiteral("a\\u{0009}b\\u{0007}\\u{0085}\\u{2028}");
        QTest::newRow("tag characters beyond the first plane")
            << QStringLiteral("a\U000E0041") << QStringLiteral("a\\u{E0041}");
        QTest::newRow("unpaired surrogate")
            << QString(QChar(0xD800)) + QStringLiteral("x") << QStringLiteral("\\u{D800}x");
    }

    // Names are shown as they are: nothing invisible, nothing that reorders the text.
    void shown_name() {
        QFETCH(QString, name);
        QFETCH(QString, shown);
        QCOMPARE(level_widget::shown_name(name), shown);
    }

    // A hostile service's names are listed and named in the delete question visibly, while the
    // requests carry the names as the service gave them.
    void cloud_names_are_shown_visibly() {
        FakeHttpServer server;
        QVERIFY(server.listening());
        _client->set_base_url(server.base_url());
        server.answer(200, QStringLiteral("dir/report\u202Efdp.exe\nplain\u200B\n").toUtf8());
        BrowseDialog dialog(true, _board_size, _prompts, nullptr, _client.get(), nullptr,
                            _cell_images);
        QCOMPARE(row_texts(command_tests::only<QListWidget>(dialog)),
                 (QStringList{QStringLiteral("report\\u{202E}fdp.exe"),
                              QStringLiteral("plain\\u{200B}")}));
        command_tests::only<QListWidget>(dialog)->setCurrentRow(0);
        const qsizetype before = server.requests().size();
        Prompter prompter(_prompts);
        prompter.question_otherwise = QMessageBox::Yes;
        command_tests::press(dialog, QStringLiteral("delete"));
        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY2(prompter.questions[0].text.contains(QStringLiteral("report\\u{202E}fdp.exe")),
                 qPrintable(prompter.questions[0].text));
        QCOMPARE(parse(server.requests()[before]).query.value("level_name"),
                 QStringLiteral("report\u202Efdp.exe"));
    }

    void base_name_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "level"
                               << "level";
        QTest::newRow("folders") << "/a/b/level.txt"
                                 << "level.txt";
        QTest::newRow("trailing slash") << "a/b/"
                                        << "";
        QTest::newRow("spaces kept") << " x/ y "
                                     << " y ";
#ifdef Q_OS_WIN
        QTest::newRow("backslash") << "C:\\a\\level"
                                   << "level";
        QTest::newRow("mixed") << "a\\b/c\\d"
                               << "d";
        QTest::newRow("drive only") << "C:level"
                                    << "level";
#else
        QTest::newRow("backslash kept") << "a\\b/c\\d"
                                        << "c\\d";
        QTest::newRow("colon kept") << "C:level"
                                    << "C:level";
#endif
    }

    void base_name() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(dialogs::_base_name(name), expected);
    }
};

QTEST_MAIN(TestBrowseDialog)
#include "test_browse_dialog.moc"
