// PNG files of opaque pictures, written quickly: the rows unfiltered as RGB, compressed by
// libdeflate at its fastest level, in the smallest file PNG allows (signature, header, one data
// chunk, end). For a board picture this takes a fraction of the time of zlib through libpng
// or Qt's writer, for a file of about the same size.
#pragma once

#include <QByteArray>

class QImage;

namespace level_widget {

// The PNG file of an image without transparency (Format_RGB32; any other format is converted
// first, its alpha dropped); empty for a null image or when it could not be compressed. The
// rows are made in the image's own memory, which is why it is taken by value: hand it over with
// std::move where it is not needed afterwards, and no copy is made.
QByteArray opaque_png(QImage image);

} // namespace level_widget
