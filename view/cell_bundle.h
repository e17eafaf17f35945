// The cell images at their own size in one file of raw pixels ("cells.bin" in the images
// folder), written by the image painter beside the PNG files. The editor reads it at start
// instead of decoding one PNG per cell, which took a processor core for a good part of the
// start-up. A folder without the file, or with a damaged one, is read from its PNG files.
#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace level_widget {

inline const QString CELL_BUNDLE_FILE = QStringLiteral("cells.bin");

// Writes the images, each under its file name, into one file; false if it cannot be written.
bool write_cell_bundle(const QString &path, const QList<QPair<QString, QImage>> &images);

// The file's images by file name, in premultiplied ARGB32; empty when the file is missing,
// written by another version or on a machine of the other byte order, or damaged in any way.
QHash<QString, QImage> read_cell_bundle(const QString &path);

} // namespace level_widget
