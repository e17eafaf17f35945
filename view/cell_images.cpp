#include "view/cell_images.h"

#include "view/cell_bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

#include <algorithm>
#include <array>
#include <atomic>
#include <future>
#include <optional>

namespace level_widget {

using cell_types::CellType;
using T = CellType;

namespace {

// The process-wide count of loads, from which each load takes its generation.
std::atomic<int> loads{0};

// The table's file name of a kind, or an empty text.
QString file_of(CellType kind) {
    for (const auto &[k, file] : CELL_IMAGE())
        if (k == kind)
            return file;
    return QString();
}

std::vector<std::pair<CellType, QString>> build_table() {
    std::vector<std::pair<CellType, QString>> t = {
        {T::SPAWNER_UP, "spawnUp.png"},
        {T::SPAWNER_RIGHT, "spawnRight.png"},
        {T::SPAWNER_DOWN, "spawnDown.png"},
        {T::SPAWNER_LEFT, "spawnLeft.png"},
        {T::EMPTY, "Empty.png"},
        {T::ROCK, "rock_1x1.png"},
        {T::EXIT, "anthill.png"},
        {T::RED_EXIT, "anthill_red.png"},
        {T::ORANGE_EXIT, "anthill_orange.png"},
        {T::YELLOW_EXIT, "anthill_yellow.png"},
        {T::GREEN_EXIT, "anthill_green.png"},
        {T::BLUE_EXIT, "anthill_blue.png"},
        {T::PURPLE_EXIT, "anthill_purple.png"},
        {T::ERASER, "Eraser.png"},
        {T::FOREGROUND_ERASER, "ForegroundEraser.png"},
        {T::BACKGROUND_ERASER, "BackgroundEraser.png"},
        {T::SPIDER_UP, "spiderUp.png"},
        {T::SPIDER_RIGHT, "spiderRight.png"},
        {T::SPIDER_DOWN, "spiderDown.png"},
        {T::SPIDER_LEFT, "spiderLeft.png"},
        {T::BABY_SPIDER_UP, "babySpiderUp.png"},
        {T::BABY_SPIDER_RIGHT, "babySpiderRight.png"},
        {T::BABY_SPIDER_DOWN, "babySpiderDown.png"},
        {T::BABY_SPIDER_LEFT, "babySpiderLeft.png"},
        {T::RIGHT_SPIDER_UP, "RightSpiderUp.png"},
        {T::RIGHT_SPIDER_RIGHT, "RightSpiderRight.png"},
        {T::RIGHT_SPIDER_DOWN, "RightSpiderDown.png"},
        {T::RIGHT_SPIDER_LEFT, "RightSpiderLeft.png"},
        {T::LEFT_SPIDER_UP, "LeftSpiderUp.png"},
        {T::LEFT_SPIDER_RIGHT, "LeftSpiderRight.png"},
        {T::LEFT_SPIDER_DOWN, "LeftSpiderDown.png"},
        {T::LEFT_SPIDER_LEFT, "LeftSpiderLeft.png"},
        {T::WATER, "water_1x1.png"},
        {T::LEAF, "Leaf.png"},
        {T::LEAF_HOLE, "LeafHole.png"},
        {T::CRATER, "gem_hole.png"},
        {T::GEM, "gem.png"},
        {T::TUNNEL, "fixed_tunnel.png"},
        {T::SAND, "sand.png"},
        {T::MUD, "mud.png"},
        {T::GRASS, "grass.png"},
        {T::SOAP, "soap.png"},
    };
    // The coloured families share one naming pattern per family.
    const char *colours[] = {"red", "orange", "yellow", "green", "blue", "purple", "white"};
    const CellType painters[] = {T::RED_PAINTER,   T::ORANGE_PAINTER, T::YELLOW_PAINTER,
                                 T::GREEN_PAINTER, T::BLUE_PAINTER,   T::PURPLE_PAINTER,
                                 T::WHITE_PAINTER};
    for (int c = 0; c < 7; ++c) {
        const QString colour = QString::fromLatin1(colours[c]);
        const int offset = static_cast<int>(painters[c]) - static_cast<int>(T::RED_PAINTER);
        const auto kind = [offset](CellType first) {
            return static_cast<CellType>(static_cast<int>(first) + offset);
        };
        t.push_back({kind(T::RED_PAINTER), "painter_" + colour + ".png"});
        t.push_back({kind(T::RED_TRAP), "trap_" + colour + ".png"});
        t.push_back({kind(T::RED_NO_TRAP), "trap_no_" + colour + ".png"});
    }
    // Arrows are declared white first, then red … purple, per direction.
    const char *arrow_colours[] = {"white", "red", "orange", "yellow", "green", "blue", "purple"};
    const std::pair<CellType, const char *> directions[] = {{T::WHITE_ARROW_UP, "up"},
                                                            {T::WHITE_ARROW_DOWN, "down"},
                                                            {T::WHITE_ARROW_RIGHT, "right"},
                                                            {T::WHITE_ARROW_LEFT, "left"}};
    for (const auto &[first, dir] : directions)
        for (int c = 0; c < 7; ++c)
            t.push_back(
                {static_cast<CellType>(static_cast<int>(first) + c),
                 QStringLiteral("fixed_arrow_%1_%2.png")
                     .arg(QString::fromLatin1(arrow_colours[c]), QString::fromLatin1(dir))});
    return t;
}

} // namespace

const std::vector<std::pair<CellType, QString>> &CELL_IMAGE() {
    static const auto table = build_table();
    return table;
}

QString double_density_file(const QString &file) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

namespace {

// Images decoded by the loader, by the CellType's number, ready to become pixmaps.
using Decoded = std::vector<std::pair<int, QImage>>;

} // namespace

struct CellImages::Store {
    // Indexed by the CellType's number; an empty pixmap means no image.
    std::array<QPixmap, cell_types::CELL_TYPE_COUNT + 1> pixmaps;
    // The double-density pictures, read on first use: nothing yet, or the pixmap (empty when
    // the file did not load).
    std::array<std::optional<QPixmap>, cell_types::CELL_TYPE_COUNT + 1> double_pixmaps;
    // Whether a kind's plain [0] and double-density [1] image is opaque in its square: -1 not
    // yet known, else 0 or 1.
    std::array<std::array<qint8, 2>, cell_types::CELL_TYPE_COUNT + 1> opaque_squares;
    QString folder;
    std::future<Decoded> pending;
};

CellImages::CellImages() : _store(std::make_unique<Store>()) {
    for (auto &known : _store->opaque_squares)
        known = {-1, -1};
}

CellImages::~CellImages() {
    if (_store->pending.valid())
        _store->pending.wait();
}

// Takes over what the loader decoded, waiting for it if need be.
void CellImages::_finish_loading() const {
    if (!_store->pending.valid())
        return;
    for (auto &[n, image] : _store->pending.get())
        _store->pixmaps[n] = QPixmap::fromImage(std::move(image));
}

QString images_folder_beside_program() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("images"));
}

void CellImages::load(const QString &folder) {
    _finish_loading(); // an earlier load is completed, then replaced as a whole
    for (QPixmap &p : _store->pixmaps)
        p = QPixmap();
    for (std::optional<QPixmap> &p : _store->double_pixmaps)
        p.reset();
    for (auto &known : _store->opaque_squares)
        known = {-1, -1};
    _store->folder = folder;
    _generation = ++loads;
    // The raw pixels of the bundle file cost next to nothing and are read here. Only a picture
    // that the bundle lacks is decoded from its PNG file, on a thread beside the rest of the
    // start-up (building the window), and waited for at the first look-up; pixmaps are made
    // here, on this thread, from the decoded images.
    const QDir dir(folder);
    const QHash<QString, QImage> bundle = read_cell_bundle(dir.filePath(CELL_BUNDLE_FILE));
    std::vector<std::pair<CellType, QString>> missing;
    for (const auto &[kind, file] : CELL_IMAGE()) {
        const QImage image = bundle.value(file);
        if (image.isNull())
            missing.emplace_back(kind, file);
        else
            _store->pixmaps[static_cast<int>(kind)] = QPixmap::fromImage(image);
    }
    if (missing.empty())
        return;
    _store->pending = std::async(std::launch::async, [missing = std::move(missing), dir] {
        Decoded decoded;
        for (const auto &[kind, file] : missing) {
            QImage image;
            if (!image.load(dir.filePath(file)))
                continue;
            // In place: no second copy of every image at start.
            image.convertTo(QImage::Format_ARGB32_Premultiplied);
            decoded.emplace_back(static_cast<int>(kind), std::move(image));
        }
        return decoded;
    });
}

const QPixmap *CellImages::pixmap(CellType t) const {
    _finish_loading();
    const int n = static_cast<int>(t);
    if (n < 1 || n > cell_types::CELL_TYPE_COUNT || _store->pixmaps[n].isNull())
        return nullptr;
    return &_store->pixmaps[n];
}

const QPixmap *CellImages::pixmap(CellType t, qreal device_pixel_ratio) const {
    const QPixmap *plain = pixmap(t);
    if (!plain || device_pixel_ratio <= 1)
        return plain;
    std::optional<QPixmap> &slot = _store->double_pixmaps[static_cast<int>(t)];
    if (!slot) {
        QPixmap pixmap;
        if (pixmap.load(QDir(_store->folder).filePath(double_density_file(file_of(t)))))
            pixmap.setDevicePixelRatio(2);
        slot = pixmap;
    }
    return slot->isNull() ? plain : &*slot;
}

CellImages &default_cell_images() {
    static CellImages images;
    return images;
}

void _load_images(const QString &folder) { default_cell_images().load(folder); }

const QPixmap *get_pixmap(CellType t) { return default_cell_images().pixmap(t); }

int images_generation() { return default_cell_images().generation(); }

const QPixmap *get_pixmap(CellType t, qreal device_pixel_ratio) {
    return default_cell_images().pixmap(t, device_pixel_ratio);
}

bool cell_image_opaque(CellType t, qreal device_pixel_ratio) {
    return default_cell_images().opaque(t, device_pixel_ratio);
}

namespace {

int source_square(CellType kind, const QPixmap &pixmap) {
    const int source = (cell_types::is_any_spider(kind) ? 2 : 1) * cell_types::NATIVE_CELL_SIZE;
    return qRound(source * pixmap.devicePixelRatio());
}

} // namespace

bool CellImages::opaque(CellType t, qreal device_pixel_ratio) const {
    const QPixmap *pixmap = this->pixmap(t, device_pixel_ratio);
    if (!pixmap)
        return false;
    const int n = static_cast<int>(t);
    qint8 &known = _store->opaque_squares[n][pixmap == &_store->pixmaps[n] ? 0 : 1];
    if (known < 0) {
        const int square = source_square(t, *pixmap);
        const QImage image = pixmap->toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        bool opaque = image.width() >= square && image.height() >= square;
        for (int y = 0; opaque && y < square; ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            opaque = std::all_of(row, row + square, [](QRgb p) { return qAlpha(p) == 255; });
        }
        known = opaque ? 1 : 0;
    }
    return known == 1;
}

void draw_cell_image(QPainter &painter, const QPixmap &pixmap, cell_types::CellType kind,
                     const QRect &target) {
    const int scaled = source_square(kind, pixmap);
    painter.drawPixmap(target, pixmap, QRect(0, 0, scaled, scaled));
}

} // namespace level_widget
