#include "view/level_folder_model.h"

#include "view/board_painter.h"
#include "view/cell_images.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace level_widget {

namespace {

// The cell size the board is painted at before it is shrunk to its picture: big enough for the
// cell images and labels to keep their shapes, small enough to paint fast.
constexpr int PAINT_CELL_SIZE = 20;

// A picture's size in device pixels.
QSize device_size(qreal ratio) {
    const QSize size = LevelFolderModel::picture_size();
    return QSize(qRound(size.width() * ratio), qRound(size.height() * ratio));
}

// The picture of a level's board, PICTURE_CELL_SIZE pixels a cell, in the middle of a
// transparent picture of the largest board's size, so that every row's name stands in line.
// Painted by the board painter of the view at PAINT_CELL_SIZE, then shrunk. Each worker thread
// keeps its painter (with the label fonts it has shaped) and the image it paints into: a new
// large image for every picture costs the threads more in the system's memory calls than the
// painting does.
QImage small_picture(const Level &level, const CellImages &images, qreal ratio) {
    const int board_w = get_grid_width(level), board_h = get_grid_height(level);
    static thread_local BoardPainter painter;
    static thread_local QImage canvas(
        QSize(cell_types::MAX_GRID_WIDTH, cell_types::MAX_GRID_HEIGHT) * PAINT_CELL_SIZE,
        QImage::Format_ARGB32_Premultiplied);
    const QRect board(0, 0, board_w * PAINT_CELL_SIZE, board_h * PAINT_CELL_SIZE);
    {
        QPainter paint(&canvas);
        paint.setCompositionMode(QPainter::CompositionMode_Source);
        paint.fillRect(board, Qt::transparent);
        paint.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paint.setClipRect(board);
        painter.paint(paint, board_cells(level, images), PAINT_CELL_SIZE, images);
    }
    // The board's part of the canvas, without a copy.
    const QImage painted(canvas.constBits(), board.width(), board.height(), canvas.bytesPerLine(),
                         canvas.format());
    const int w = qRound(board_w * LevelFolderModel::PICTURE_CELL_SIZE * ratio);
    const int h = qRound(board_h * LevelFolderModel::PICTURE_CELL_SIZE * ratio);
    QImage picture(device_size(ratio), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter paint(&picture);
    paint.drawImage(QPoint((picture.width() - w) / 2, (picture.height() - h) / 2),
                    painted.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    paint.end();
    picture.setDevicePixelRatio(ratio);
    return picture;
}

QString count_text(int errors, int warnings) {
    const QString e = errors == 1 ? LevelFolderModel::tr("1 error")
                                  : LevelFolderModel::tr("%1 errors").arg(errors);
    const QString w = warnings == 1 ? LevelFolderModel::tr("1 warning")
                                    : LevelFolderModel::tr("%1 warnings").arg(warnings);
    return LevelFolderModel::tr("%1, %2").arg(e, w);
}

} // namespace

LevelFolderModel::LevelFolderModel(const CellImages &images, QObject *parent,
                                   qreal device_pixel_ratio)
    : QAbstractListModel(parent), _images(images),
      _ratio(device_pixel_ratio > 0 ? device_pixel_ratio
                                    : (qGuiApp ? qGuiApp->devicePixelRatio() : 1.0)),
      _rescan_timer(new QTimer(this)), _stop(std::make_shared<std::atomic<bool>>(false)) {
    // A burst of changes (a folder copied in) is looked at once.
    _rescan_timer->setSingleShot(true);
    _rescan_timer->setInterval(30);
    connect(_rescan_timer, &QTimer::timeout, this, &LevelFolderModel::_rescan);
}

// Reads still running are told to stop and waited for; what they would still have delivered
// goes with this object.
LevelFolderModel::~LevelFolderModel() {
    _stop->store(true);
    _pool.clear();
    _pool.waitForDone();
}

void LevelFolderModel::set_folder(const QString &folder) {
    const QString path = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
    if (path == _folder && _watcher)
        return;
    beginResetModel();
    _rows.clear();
    _index.clear();
    delete _watcher;
    _watcher = nullptr;
    _watched.clear();
    _folder = path;
    const bool was_pending = _pending != 0;
    _pending = 0;
    endResetModel();
    if (was_pending)
        Q_EMIT settledChanged();
    if (_folder.isEmpty())
        return;
    _watcher = new QFileSystemWatcher(this);
    _watcher->addPath(_folder);
    connect(_watcher, &QFileSystemWatcher::directoryChanged, this, &LevelFolderModel::_rescan_soon);
    connect(_watcher, &QFileSystemWatcher::fileChanged, this, &LevelFolderModel::_rescan_soon);
    _rescan();
}

int LevelFolderModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(_rows.size());
}

int LevelFolderModel::row_of(const QString &path) const {
    const auto found = _index.constFind(path);
    return found == _index.constEnd() ? -1 : int(*found);
}

QVariant LevelFolderModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || size_t(index.row()) >= _rows.size())
        return {};
    const Row &row = _rows[size_t(index.row())];
    const FolderEntry &entry = row.entry;
    const bool level = row.read && entry.kind == EntryKind::LEVEL;
    switch (role) {
    case Qt::DisplayRole:
        return QFileInfo(entry.path).fileName() + QLatin1Char('\n') +
               data(index, SUMMARY_ROLE).toString();
    case NAME_ROLE: return QFileInfo(entry.path).fileName();
    case PATH_ROLE: return entry.path;
    case MODIFIED_ROLE: return row.listed.modified;
    case KIND_ROLE: return row.read ? int(entry.kind) : -1;
    case ERRORS_ROLE: return level ? entry.errors() : 0;
    case WARNINGS_ROLE: return level ? entry.warnings() : 0;
    case PROBLEMS_ROLE:
        return level ? qint64(entry.errors()) * 1000000 + entry.warnings() : qint64(-1);
    case SUMMARY_ROLE:
        if (!row.read)
            return tr("Reading…");
        switch (entry.kind) {
        case EntryKind::LEVEL:
            return tr("%1×%2 — %3")
                .arg(entry.width)
                .arg(entry.height)
                .arg(count_text(entry.errors(), entry.warnings()));
        case EntryKind::NOT_LEVEL: return tr("Not a level");
        case EntryKind::TOO_LARGE: return tr("Too large for a level");
        case EntryKind::UNREADABLE: return tr("Cannot be read");
        }
        return {};
    case Qt::DecorationRole: {
        if (!row.picture.isNull())
            return row.picture;
        // Rows without a picture keep the place of one.
        if (_blank.isNull()) {
            _blank = QPixmap(device_size(_ratio));
            _blank.setDevicePixelRatio(_ratio);
            _blank.fill(Qt::transparent);
        }
        return _blank;
    }
    case Qt::ToolTipRole:
        return QDir::toNativeSeparators(entry.path) +
               (entry.reason.isEmpty() ? QString() : QLatin1Char('\n') + entry.reason);
    default: return {};
    }
}

void LevelFolderModel::_rescan_soon() {
    if (!_rescan_timer->isActive())
        _rescan_timer->start();
}

void LevelFolderModel::_rescan() {
    if (_folder.isEmpty())
        return;
    QHash<QString, FileStamp> present;
    const QFileInfoList listed =
        QDir(_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QStringList added;
    for (const QFileInfo &info : listed) {
        if (!listed_file_name(info.fileName()))
            continue;
        const QString path = info.absoluteFilePath();
        present.insert(path, file_stamp(path));
        if (!_index.contains(path))
            added.append(path);
    }
    // Gone from the folder, or renamed: a renamed file is a row that is gone and one that is
    // new with the same stamp, and it keeps what was read.
    std::vector<size_t> gone;
    for (size_t r = 0; r < _rows.size(); ++r)
        if (!present.contains(_rows[r].entry.path))
            gone.push_back(r);
    for (auto name = added.begin(); name != added.end();) {
        const FileStamp stamp = present.value(*name);
        const auto same = std::find_if(gone.begin(), gone.end(), [&](size_t r) {
            return _rows[r].read && _rows[r].job == 0 && _rows[r].listed == stamp &&
                   stamp.size >= 0;
        });
        if (same == gone.end()) {
            ++name;
            continue;
        }
        Row &row = _rows[*same];
        _unwatch(row.entry.path);
        _index.remove(row.entry.path);
        row.entry.path = *name;
        _index.insert(*name, *same);
        _watch({*name});
        const QModelIndex at = index(int(*same));
        Q_EMIT dataChanged(at, at);
        gone.erase(same);
        name = added.erase(name);
    }
    for (auto r = gone.rbegin(); r != gone.rend(); ++r) {
        beginRemoveRows(QModelIndex(), int(*r), int(*r));
        _unwatch(_rows[*r].entry.path);
        if (_rows[*r].job != 0)
            _count_pending(-1);
        _rows.erase(_rows.begin() + std::ptrdiff_t(*r));
        endRemoveRows();
    }
    if (!gone.empty()) {
        _index.clear();
        for (size_t r = 0; r < _rows.size(); ++r)
            _index.insert(_rows[r].entry.path, r);
    }
    // Changed files are read again; the others keep what was read.
    for (size_t r = 0; r < _rows.size(); ++r)
        if (_rows[r].listed != present.value(_rows[r].entry.path)) {
            // A file replaced by a rename over it is a new file to the watch.
            _unwatch(_rows[r].entry.path);
            _watch({_rows[r].entry.path});
            _rows[r].listed = present.value(_rows[r].entry.path);
            _read(r);
        }
    if (!added.isEmpty()) {
        const int first = int(_rows.size());
        beginInsertRows(QModelIndex(), first, first + int(added.size()) - 1);
        for (const QString &path : std::as_const(added)) {
            Row row;
            row.entry.path = path;
            row.listed = present.value(path);
            _index.insert(path, _rows.size());
            _rows.push_back(std::move(row));
        }
        endInsertRows();
        _watch(added);
        for (size_t r = size_t(first); r < _rows.size(); ++r)
            _read(r);
    }
}

void LevelFolderModel::_read(size_t r) {
    if (!_images_ready) {
        // The images' lazily learnt facts are learnt here, on this thread, before any worker
        // paints with them.
        for (const auto &[kind, file] : CELL_IMAGE())
            _images.opaque(kind, 1);
        _images_ready = true;
    }
    Row &row = _rows[r];
    if (row.job == 0)
        _count_pending(+1);
    const quint64 job = _next_job++;
    row.job = job;
    const QString path = row.entry.path;
    const CellImages *images = &_images;
    const qreal ratio = _ratio;
    std::shared_ptr<std::atomic<bool>> stop = _stop;
    _pool.start([this, job, path, images, ratio, stop] {
        if (stop->load())
            return;
        auto result = std::make_shared<Result>();
        result->entry = read_folder_entry(path);
        if (result->entry.level && !stop->load())
            result->picture = small_picture(*result->entry.level, *images, ratio);
        result->entry.level.reset();
        if (stop->load())
            return;
        QMetaObject::invokeMethod(
            this, [this, job, path, result] { _take(job, path, result); }, Qt::QueuedConnection);
    });
}

void LevelFolderModel::_take(quint64 job, const QString &path,
                             const std::shared_ptr<Result> &result) {
    const int r = row_of(path);
    if (r < 0 || _rows[size_t(r)].job != job)
        return; // the file went, or was asked for again
    Row &row = _rows[size_t(r)];
    row.entry = std::move(result->entry);
    row.picture = result->picture.isNull() ? QPixmap() : QPixmap::fromImage(result->picture);
    row.read = true;
    row.job = 0;
    const QModelIndex at = index(r);
    Q_EMIT dataChanged(at, at);
    Q_EMIT entryRead(path);
    _count_pending(-1);
}

void LevelFolderModel::_watch(const QStringList &files) {
    if (!_watcher)
        return;
    QStringList fresh;
    for (const QString &file : files)
        if (!_watched.contains(file))
            fresh.append(file);
    if (fresh.isEmpty())
        return;
    const QStringList failed = _watcher->addPaths(fresh);
    for (const QString &file : std::as_const(fresh))
        if (!failed.contains(file))
            _watched.insert(file);
}

void LevelFolderModel::_unwatch(const QString &file) {
    if (_watcher && _watched.remove(file))
        _watcher->removePath(file);
}

void LevelFolderModel::_count_pending(int change) {
    const bool was = _pending == 0;
    _pending += change;
    if (was != (_pending == 0))
        Q_EMIT settledChanged();
}

} // namespace level_widget
