// A folder of level files as a list model: one row a file, with its name, date, board size, the
// counts of its errors and warnings and a small picture of its board. The files are read and
// their pictures painted on worker threads; a watch on the folder and its files keeps the rows
// up to date, and a file whose size, modification time and identity are unchanged is never read
// again (a renamed file keeps its row's picture and problems).
#pragma once

#include "model/cell_types.h"
#include "model/folder_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPixmap>
#include <QSet>
#include <QThreadPool>

#include <atomic>
#include <memory>
#include <vector>

class QFileSystemWatcher;
class QTimer;

namespace level_widget {

class CellImages;

class LevelFolderModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        NAME_ROLE = Qt::UserRole + 1, // the file name (QString)
        PATH_ROLE,                    // the whole path (QString)
        MODIFIED_ROLE,                // the modification time (QDateTime)
        KIND_ROLE,                    // the EntryKind as an int; -1 while not read yet
        ERRORS_ROLE,                  // int
        WARNINGS_ROLE,                // int
        // A number that orders by problems: errors first, then warnings; files that are no
        // level below every level.
        PROBLEMS_ROLE,
        SUMMARY_ROLE, // the board size and problem counts, or why it is no level (QString)
    };

    // The pictures are painted with `images`, which outlive the model, for screens of
    // `device_pixel_ratio` device pixels a pixel (0: the highest of the application's screens).
    explicit LevelFolderModel(const CellImages &images, QObject *parent = nullptr,
                              qreal device_pixel_ratio = 0);
    ~LevelFolderModel() override;

    // Lists the folder from now on (an empty path lists nothing).
    void set_folder(const QString &folder);
    QString folder() const { return _folder; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The row's file as last read (kind UNREADABLE with no stamp while it is being read first).
    const FolderEntry &entry(int row) const { return _rows[size_t(row)].entry; }
    // The row of a path, or -1.
    int row_of(const QString &path) const;
    // Whether every listed file has been read and painted.
    bool settled() const { return _pending == 0; }

    // How the pictures are sized: each cell of the board this many pixels, in the middle of a
    // picture as large as the largest board's (rows without a picture show it empty); on a
    // high-density screen as many device pixels more.
    static constexpr int PICTURE_CELL_SIZE = 5;
    static QSize picture_size() {
        return QSize(cell_types::MAX_GRID_WIDTH, cell_types::MAX_GRID_HEIGHT) * PICTURE_CELL_SIZE;
    }

Q_SIGNALS:
    // A file was read (again) and its row shows what it holds now.
    void entryRead(const QString &path);
    // Every listed file has been read and painted.
    void settledChanged();

private:
    struct Row {
        FolderEntry entry;
        QPixmap picture;
        // The stamp the file had when its present read was asked for.
        FileStamp listed;
        bool read = false;
        quint64 job = 0; // the read in flight, 0 for none
    };
    struct Result {
        FolderEntry entry;
        QImage picture;
    };

    void _rescan_soon();
    void _rescan();
    void _read(size_t row);
    void _take(quint64 job, const QString &path, const std::shared_ptr<Result> &result);
    void _watch(const QStringList &files);
    void _unwatch(const QString &file);
    void _count_pending(int change);

    const CellImages &_images;
    const qreal _ratio;
    QString _folder;
    std::vector<Row> _rows;
    QHash<QString, size_t> _index; // path to row
    QFileSystemWatcher *_watcher = nullptr;
    QSet<QString> _watched;
    QTimer *_rescan_timer;
    mutable QPixmap _blank;
    quint64 _next_job = 1;
    int _pending = 0;
    bool _images_ready = false;
    std::shared_ptr<std::atomic<bool>> _stop;
    QThreadPool _pool;
};

} // namespace level_widget
