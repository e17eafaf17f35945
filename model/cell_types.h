// The catalogue of cell kinds: board and cell dimensions, every CellType, the palette order,
// the exit label colours and the predicates the placement rules, view, reader and writer ask.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace cell_types {

constexpr int NATIVE_CELL_SIZE = 60;  // source square of a cell image; spiders use twice this
constexpr int DEFAULT_CELL_SIZE = 60;
constexpr int SMALL_CELL_SIZE = 40;  // also the cell size of previews

constexpr int MAX_GRID_WIDTH = 28;
constexpr int MAX_GRID_HEIGHT = 16;
constexpr int MID_GRID_WIDTH = 25;
constexpr int MID_GRID_HEIGHT = 14;
constexpr int MIN_GRID_WIDTH = 17;
constexpr int MIN_GRID_HEIGHT = 9;

// Numbered from 1 in declaration order. ROCK_0 .. ROCK_255 carry a rock's 8-bit neighbour mask
// (NW 1, N 2, NE 4, E 8, SE 16, S 32, SW 64, W 128) and stand in consecutive order.
enum class CellType : std::uint16_t {
    SPAWNER_UP = 1, SPAWNER_RIGHT, SPAWNER_DOWN, SPAWNER_LEFT, ROCK, ROCK_TOP, ROCK_BOTTOM,
    ROCK_MIDDLE_VERT, ROCK_LEFT, ROCK_RIGHT, ROCK_MIDDLE_HORIZ, ROCK_TOP_LEFT, ROCK_RECT_TOP,
    ROCK_TOP_RIGHT, ROCK_RECT_LEFT, ROCK_MIDDLE, ROCK_RECT_RIGHT, ROCK_BOTTOM_LEFT,
    ROCK_RECT_BOTTOM, ROCK_BOTTOM_RIGHT, ROCK_0, ROCK_1, ROCK_2, ROCK_3, ROCK_4, ROCK_5, ROCK_6,
    ROCK_7, ROCK_8, ROCK_9, ROCK_10, ROCK_11, ROCK_12, ROCK_13, ROCK_14, ROCK_15, ROCK_16, ROCK_17,
    ROCK_18, ROCK_19, ROCK_20, ROCK_21, ROCK_22, ROCK_23, ROCK_24, ROCK_25, ROCK_26, ROCK_27,
    ROCK_28, ROCK_29, ROCK_30, ROCK_31, ROCK_32, ROCK_33, ROCK_34, ROCK_35, ROCK_36, ROCK_37,
    ROCK_38, ROCK_39, ROCK_40, ROCK_41, ROCK_42, ROCK_43, ROCK_44, ROCK_45, ROCK_46, ROCK_47,
    ROCK_48, ROCK_49, ROCK_50, ROCK_51, ROCK_52, ROCK_53, ROCK_54, ROCK_55, ROCK_56, ROCK_57,
    ROCK_58, ROCK_59, ROCK_60, ROCK_61, ROCK_62, ROCK_63, ROCK_64, ROCK_65, ROCK_66, ROCK_67,
    ROCK_68, ROCK_69, ROCK_70, ROCK_71, ROCK_72, ROCK_73, ROCK_74, ROCK_75, ROCK_76, ROCK_77,
    ROCK_78, ROCK_79, ROCK_80, ROCK_81, ROCK_82, ROCK_83, ROCK_84, ROCK_85, ROCK_86, ROCK_87,
    ROCK_88, ROCK_89, ROCK_90, ROCK_91, ROCK_92, ROCK_93, ROCK_94, ROCK_95, ROCK_96, ROCK_97,
    ROCK_98, ROCK_99, ROCK_100, ROCK_101, ROCK_102, ROCK_103, ROCK_104, ROCK_105, ROCK_106,
    ROCK_107, ROCK_108, ROCK_109, ROCK_110, ROCK_111, ROCK_112, ROCK_113, ROCK_114, ROCK_115,
    ROCK_116, ROCK_117, ROCK_118, ROCK_119, ROCK_120, ROCK_121, ROCK_122, ROCK_123, ROCK_124,
    ROCK_125, ROCK_126, ROCK_127, ROCK_128, ROCK_129, ROCK_130, ROCK_131, ROCK_132, ROCK_133,
    ROCK_134, ROCK_135, ROCK_136, ROCK_137, ROCK_138, ROCK_139, ROCK_140, ROCK_141, ROCK_142,
    ROCK_143, ROCK_144, ROCK_145, ROCK_146, ROCK_147, ROCK_148, ROCK_149, ROCK_150, ROCK_151,
    ROCK_152, ROCK_153, ROCK_154, ROCK_155, ROCK_156, ROCK_157, ROCK_158, ROCK_159, ROCK_160,
    ROCK_161, ROCK_162, ROCK_163, ROCK_164, ROCK_165, ROCK_166, ROCK_167, ROCK_168, ROCK_169,
    ROCK_170, ROCK_171, ROCK_172, ROCK_173, ROCK_174, ROCK_175, ROCK_176, ROCK_177, ROCK_178,
    ROCK_179, ROCK_180, ROCK_181, ROCK_182, ROCK_183, ROCK_184, ROCK_185, ROCK_186, ROCK_187,
    ROCK_188, ROCK_189, ROCK_190, ROCK_191, ROCK_192, ROCK_193, ROCK_194, ROCK_195, ROCK_196,
    ROCK_197, ROCK_198, ROCK_199, ROCK_200, ROCK_201, ROCK_202, ROCK_203, ROCK_204, ROCK_205,
    ROCK_206, ROCK_207, ROCK_208, ROCK_209, ROCK_210, ROCK_211, ROCK_212, ROCK_213, ROCK_214,
    ROCK_215, ROCK_216, ROCK_217, ROCK_218, ROCK_219, ROCK_220, ROCK_221, ROCK_222, ROCK_223,
    ROCK_224, ROCK_225, ROCK_226, ROCK_227, ROCK_228, ROCK_229, ROCK_230, ROCK_231, ROCK_232,
    ROCK_233, ROCK_234, ROCK_235, ROCK_236, ROCK_237, ROCK_238, ROCK_239, ROCK_240, ROCK_241,
    ROCK_242, ROCK_243, ROCK_244, ROCK_245, ROCK_246, ROCK_247, ROCK_248, ROCK_249, ROCK_250,
    ROCK_251, ROCK_252, ROCK_253, ROCK_254, ROCK_255, EXIT, RED_EXIT, ORANGE_EXIT, YELLOW_EXIT,
    GREEN_EXIT, BLUE_EXIT, PURPLE_EXIT, RED_PAINTER, ORANGE_PAINTER, YELLOW_PAINTER, GREEN_PAINTER,
    BLUE_PAINTER, PURPLE_PAINTER, WHITE_PAINTER, RED_TRAP, ORANGE_TRAP, YELLOW_TRAP, GREEN_TRAP,
    BLUE_TRAP, PURPLE_TRAP, WHITE_TRAP, RED_NO_TRAP, ORANGE_NO_TRAP, YELLOW_NO_TRAP, GREEN_NO_TRAP,
    BLUE_NO_TRAP, PURPLE_NO_TRAP, WHITE_NO_TRAP, WHITE_ARROW_UP, RED_ARROW_UP, ORANGE_ARROW_UP,
    YELLOW_ARROW_UP, GREEN_ARROW_UP, BLUE_ARROW_UP, PURPLE_ARROW_UP, WHITE_ARROW_DOWN,
    RED_ARROW_DOWN, ORANGE_ARROW_DOWN, YELLOW_ARROW_DOWN, GREEN_ARROW_DOWN, BLUE_ARROW_DOWN,
    PURPLE_ARROW_DOWN, WHITE_ARROW_RIGHT, RED_ARROW_RIGHT, ORANGE_ARROW_RIGHT, YELLOW_ARROW_RIGHT,
    GREEN_ARROW_RIGHT, BLUE_ARROW_RIGHT, PURPLE_ARROW_RIGHT, WHITE_ARROW_LEFT, RED_ARROW_LEFT,
    ORANGE_ARROW_LEFT, YELLOW_ARROW_LEFT, GREEN_ARROW_LEFT, BLUE_ARROW_LEFT, PURPLE_ARROW_LEFT,
    SPIDER_UP, SPIDER_RIGHT, SPIDER_DOWN, SPIDER_LEFT, BABY_SPIDER_UP, BABY_SPIDER_RIGHT,
    BABY_SPIDER_DOWN, BABY_SPIDER_LEFT, RIGHT_SPIDER_UP, RIGHT_SPIDER_RIGHT, RIGHT_SPIDER_DOWN,
    RIGHT_SPIDER_LEFT, LEFT_SPIDER_UP, LEFT_SPIDER_RIGHT, LEFT_SPIDER_DOWN, LEFT_SPIDER_LEFT,
    WATER, WATER_TOP, WATER_BOTTOM, WATER_MIDDLE_VERT, WATER_LEFT, WATER_RIGHT, WATER_MIDDLE_HORIZ,
    WATER_TOP_LEFT, WATER_RECT_TOP, WATER_TOP_RIGHT, WATER_RECT_LEFT, WATER_MIDDLE,
    WATER_RECT_RIGHT, WATER_BOTTOM_LEFT, WATER_RECT_BOTTOM, WATER_BOTTOM_RIGHT, LEAF, LEAF_HOLE,
    TUNNEL, GEM, CRATER, SAND, MUD, GRASS, SOAP, ERASER, FOREGROUND_ERASER, BACKGROUND_ERASER,
    EMPTY, INVALID, ESCAPE_SEQUENCE, MUD_ESCAPE_SEQUENCE, SAND_ESCAPE_SEQUENCE,
    GRASS_ESCAPE_SEQUENCE, ROCK_ESCAPE_SEQUENCE,
};

constexpr int CELL_TYPE_COUNT = 383;
static_assert(static_cast<int>(CellType::ROCK_ESCAPE_SEQUENCE) == CELL_TYPE_COUNT);
static_assert(static_cast<int>(CellType::ROCK_255) - static_cast<int>(CellType::ROCK_0) == 255);

// The rock neighbour code for a mask 0..255.
constexpr CellType rock_code(int mask) {
    return static_cast<CellType>(static_cast<int>(CellType::ROCK_0) + (mask & 0xff));
}
constexpr bool is_rock_code(CellType t) { return t >= CellType::ROCK_0 && t <= CellType::ROCK_255; }
// The mask of a rock neighbour code, or nothing for any other kind.
constexpr std::optional<int> rock_code_mask(CellType t) {
    if (!is_rock_code(t))
        return std::nullopt;
    return static_cast<int>(t) - static_cast<int>(CellType::ROCK_0);
}

// The member's name as declared ("RED_ARROW_UP"), for messages and tests.
const char *cell_type_name(CellType t);

// The 90 palette items in palette order (also the order of Tab and Space cycling).
constexpr int PLACEABLE_COUNT = 90;
extern const std::array<CellType, PLACEABLE_COUNT> PLACEABLE_TYPES;
// Position of t in PLACEABLE_TYPES, or -1.
int placeable_index(CellType t);

struct Rgb {
    int r, g, b;
};
// Colour of the text that shows an exit's limit; white for a kind that is no exit.
Rgb EXIT_COLOR(CellType exit_kind);

bool is_spawner(CellType t);
bool is_exit(CellType t);
bool is_big_spider(CellType t);
bool is_baby_spider(CellType t);
bool is_right_spider(CellType t);
bool is_left_spider(CellType t);
bool is_any_spider(CellType t);
bool is_ground_type(CellType t);
bool is_arrow(CellType t);
bool can_overlay_sand(CellType t);
bool cant_place_on_mud(CellType t);
bool cant_place_on_grass(CellType t);

}  // namespace cell_types
