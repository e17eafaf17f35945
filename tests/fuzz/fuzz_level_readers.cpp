// Feeds arbitrary text to the level reader and the preview reader and checks what must hold
// whatever the text: both grids stay 28 × 16, the board size is one of the three, the two
// readers agree on the grid part, and a level read once is written and read back unchanged.
#include "model/level_state.h"
#include "model/level_text.h"
#include "model/preview_reader.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lw = level_widget;

namespace {

void check(bool ok, const char *what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz_level_readers: %s\n", what);
        std::abort();
    }
}

bool is_full_size(const lw::Grid &g) {
    if (g.size() != size_t(cell_types::MAX_GRID_WIDTH))
        return false;
    for (const auto &column : g)
        if (column.size() != size_t(cell_types::MAX_GRID_HEIGHT))
            return false;
    return true;
}

void read_text(const QString &text) {
    lw::Level lvl;
    lw::_decode_level(lvl, text);
    check(is_full_size(lvl.grid) && is_full_size(lvl.overlay_grid),
          "level reader grids are not 28 x 16");
    const auto size = lvl._grid_size;
    check(size == lw::GridSize::MIN || size == lw::GridSize::MID || size == lw::GridSize::MAX,
          "board size out of range");
    for (const auto &column : lvl.overlay_grid)
        for (cell_types::CellType t : column)
            check(t == cell_types::CellType::EMPTY || cell_types::is_ground_type(t),
                  "overlay holds a kind that is no ground");

    const auto [content, overlay] = lw::_parse_level_for_preview(text);
    check(content == lvl.grid && overlay == lvl.overlay_grid,
          "preview reader and level reader disagree");

    const QString written = lw::_encode_level(lvl);
    lw::_decode_level(lvl, written);
    check(lw::_encode_level(lvl) == written, "written level does not read back unchanged");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const char *bytes = reinterpret_cast<const char *>(data);
    // As a file would be read...
    read_text(QString::fromUtf8(bytes, qsizetype(size)));
    // ...and as raw UTF-16, which also reaches lone surrogates and every code unit.
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, (size / 2) * 2);
    read_text(units);
    return 0;
}
