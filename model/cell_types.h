// The catalogue of cell kinds: board and cell dimensions, every CellType, the palette order,
// the exit label colours and the predicates the placement rules, view, reader and writer ask.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace cell_types {

constexpr int NATIVE_CELL_SIZE = 60; // source square of a cell image; spiders use twice this
constexpr int DEFAULT_CELL_SIZE = 60;
constexpr int SMALL_CELL_SIZE = 40; // also the cell size of previews

constexpr int MAX_GRID_WIDTH = 28;
constexpr int MAX_GRID_HEIGHT = 16;
constexpr int MID_GRID_WIDTH = 25;
constexpr int MID_GRID_HEIGHT = 14;
constexpr int MIN_GRID_WIDTH = 17;
constexpr int MIN_GRID_HEIGHT = 9;

// The catalogue of cell kinds in declaration order, a family a line (or two): X(name) for each.
// clang-format off
#define VARNISK_CELL_TYPES(X) \
  X(SPAWNER_UP) X(SPAWNER_RIGHT) X(SPAWNER_DOWN) X(SPAWNER_LEFT) \
  X(ROCK) \
  X(ROCK_TOP) X(ROCK_BOTTOM) X(ROCK_MIDDLE_VERT) X(ROCK_LEFT) X(ROCK_RIGHT) \
  X(ROCK_MIDDLE_HORIZ) X(ROCK_TOP_LEFT) X(ROCK_RECT_TOP) X(ROCK_TOP_RIGHT) X(ROCK_RECT_LEFT) \
  X(ROCK_MIDDLE) X(ROCK_RECT_RIGHT) X(ROCK_BOTTOM_LEFT) X(ROCK_RECT_BOTTOM) \
  X(ROCK_BOTTOM_RIGHT) \
  VARNISK_ROCK_CODES(X) \
  X(EXIT) X(RED_EXIT) X(ORANGE_EXIT) X(YELLOW_EXIT) X(GREEN_EXIT) X(BLUE_EXIT) X(PURPLE_EXIT) \
  X(RED_PAINTER) X(ORANGE_PAINTER) X(YELLOW_PAINTER) X(GREEN_PAINTER) X(BLUE_PAINTER) \
  X(PURPLE_PAINTER) X(WHITE_PAINTER) \
  X(RED_TRAP) X(ORANGE_TRAP) X(YELLOW_TRAP) X(GREEN_TRAP) X(BLUE_TRAP) X(PURPLE_TRAP) \
  X(WHITE_TRAP) \
  X(RED_NO_TRAP) X(ORANGE_NO_TRAP) X(YELLOW_NO_TRAP) X(GREEN_NO_TRAP) X(BLUE_NO_TRAP) \
  X(PURPLE_NO_TRAP) X(WHITE_NO_TRAP) \
  X(WHITE_ARROW_UP) X(RED_ARROW_UP) X(ORANGE_ARROW_UP) X(YELLOW_ARROW_UP) \
  X(GREEN_ARROW_UP) X(BLUE_ARROW_UP) X(PURPLE_ARROW_UP) \
  X(WHITE_ARROW_DOWN) X(RED_ARROW_DOWN) X(ORANGE_ARROW_DOWN) X(YELLOW_ARROW_DOWN) \
  X(GREEN_ARROW_DOWN) X(BLUE_ARROW_DOWN) X(PURPLE_ARROW_DOWN) \
  X(WHITE_ARROW_RIGHT) X(RED_ARROW_RIGHT) X(ORANGE_ARROW_RIGHT) X(YELLOW_ARROW_RIGHT) \
  X(GREEN_ARROW_RIGHT) X(BLUE_ARROW_RIGHT) X(PURPLE_ARROW_RIGHT) \
  X(WHITE_ARROW_LEFT) X(RED_ARROW_LEFT) X(ORANGE_ARROW_LEFT) X(YELLOW_ARROW_LEFT) \
  X(GREEN_ARROW_LEFT) X(BLUE_ARROW_LEFT) X(PURPLE_ARROW_LEFT) \
  X(SPIDER_UP) X(SPIDER_RIGHT) X(SPIDER_DOWN) X(SPIDER_LEFT) \
  X(BABY_SPIDER_UP) X(BABY_SPIDER_RIGHT) X(BABY_SPIDER_DOWN) X(BABY_SPIDER_LEFT) \
  X(RIGHT_SPIDER_UP) X(RIGHT_SPIDER_RIGHT) X(RIGHT_SPIDER_DOWN) X(RIGHT_SPIDER_LEFT) \
  X(LEFT_SPIDER_UP) X(LEFT_SPIDER_RIGHT) X(LEFT_SPIDER_DOWN) X(LEFT_SPIDER_LEFT) \
  X(WATER) \
  X(WATER_TOP) X(WATER_BOTTOM) X(WATER_MIDDLE_VERT) X(WATER_LEFT) X(WATER_RIGHT) \
  X(WATER_MIDDLE_HORIZ) X(WATER_TOP_LEFT) X(WATER_RECT_TOP) X(WATER_TOP_RIGHT) \
  X(WATER_RECT_LEFT) X(WATER_MIDDLE) X(WATER_RECT_RIGHT) X(WATER_BOTTOM_LEFT) \
  X(WATER_RECT_BOTTOM) X(WATER_BOTTOM_RIGHT) \
  X(LEAF) X(LEAF_HOLE) X(TUNNEL) X(GEM) X(CRATER) \
  X(SAND) X(MUD) X(GRASS) \
  X(SOAP) \
  X(ERASER) X(FOREGROUND_ERASER) X(BACKGROUND_ERASER) \
  X(EMPTY) X(INVALID) \
  X(ESCAPE_SEQUENCE) X(MUD_ESCAPE_SEQUENCE) X(SAND_ESCAPE_SEQUENCE) X(GRASS_ESCAPE_SEQUENCE) \
  X(ROCK_ESCAPE_SEQUENCE)

// The rock neighbour codes ROCK_0 .. ROCK_255, eight a line in the order of their masks: a rock
// together with its 8-bit neighbour mask (NW 1, N 2, NE 4, E 8, SE 16, S 32, SW 64, W 128).
#define VARNISK_ROCK_CODES(X) \
  X(ROCK_0) X(ROCK_1) X(ROCK_2) X(ROCK_3) X(ROCK_4) X(ROCK_5) X(ROCK_6) X(ROCK_7) \
  X(ROCK_8) X(ROCK_9) X(ROCK_10) X(ROCK_11) X(ROCK_12) X(ROCK_13) X(ROCK_14) X(ROCK_15) \
  X(ROCK_16) X(ROCK_17) X(ROCK_18) X(ROCK_19) X(ROCK_20) X(ROCK_21) X(ROCK_22) X(ROCK_23) \
  X(ROCK_24) X(ROCK_25) X(ROCK_26) X(ROCK_27) X(ROCK_28) X(ROCK_29) X(ROCK_30) X(ROCK_31) \
  X(ROCK_32) X(ROCK_33) X(ROCK_34) X(ROCK_35) X(ROCK_36) X(ROCK_37) X(ROCK_38) X(ROCK_39) \
  X(ROCK_40) X(ROCK_41) X(ROCK_42) X(ROCK_43) X(ROCK_44) X(ROCK_45) X(ROCK_46) X(ROCK_47) \
  X(ROCK_48) X(ROCK_49) X(ROCK_50) X(ROCK_51) X(ROCK_52) X(ROCK_53) X(ROCK_54) X(ROCK_55) \
  X(ROCK_56) X(ROCK_57) X(ROCK_58) X(ROCK_59) X(ROCK_60) X(ROCK_61) X(ROCK_62) X(ROCK_63) \
  X(ROCK_64) X(ROCK_65) X(ROCK_66) X(ROCK_67) X(ROCK_68) X(ROCK_69) X(ROCK_70) X(ROCK_71) \
  X(ROCK_72) X(ROCK_73) X(ROCK_74) X(ROCK_75) X(ROCK_76) X(ROCK_77) X(ROCK_78) X(ROCK_79) \
  X(ROCK_80) X(ROCK_81) X(ROCK_82) X(ROCK_83) X(ROCK_84) X(ROCK_85) X(ROCK_86) X(ROCK_87) \
  X(ROCK_88) X(ROCK_89) X(ROCK_90) X(ROCK_91) X(ROCK_92) X(ROCK_93) X(ROCK_94) X(ROCK_95) \
  X(ROCK_96) X(ROCK_97) X(ROCK_98) X(ROCK_99) X(ROCK_100) X(ROCK_101) X(ROCK_102) X(ROCK_103) \
  X(ROCK_104) X(ROCK_105) X(ROCK_106) X(ROCK_107) X(ROCK_108) X(ROCK_109) X(ROCK_110) X(ROCK_111) \
  X(ROCK_112) X(ROCK_113) X(ROCK_114) X(ROCK_115) X(ROCK_116) X(ROCK_117) X(ROCK_118) X(ROCK_119) \
  X(ROCK_120) X(ROCK_121) X(ROCK_122) X(ROCK_123) X(ROCK_124) X(ROCK_125) X(ROCK_126) X(ROCK_127) \
  X(ROCK_128) X(ROCK_129) X(ROCK_130) X(ROCK_131) X(ROCK_132) X(ROCK_133) X(ROCK_134) X(ROCK_135) \
  X(ROCK_136) X(ROCK_137) X(ROCK_138) X(ROCK_139) X(ROCK_140) X(ROCK_141) X(ROCK_142) X(ROCK_143) \
  X(ROCK_144) X(ROCK_145) X(ROCK_146) X(ROCK_147) X(ROCK_148) X(ROCK_149) X(ROCK_150) X(ROCK_151) \
  X(ROCK_152) X(ROCK_153) X(ROCK_154) X(ROCK_155) X(ROCK_156) X(ROCK_157) X(ROCK_158) X(ROCK_159) \
  X(ROCK_160) X(ROCK_161) X(ROCK_162) X(ROCK_163) X(ROCK_164) X(ROCK_165) X(ROCK_166) X(ROCK_167) \
  X(ROCK_168) X(ROCK_169) X(ROCK_170) X(ROCK_171) X(ROCK_172) X(ROCK_173) X(ROCK_174) X(ROCK_175) \
  X(ROCK_176) X(ROCK_177) X(ROCK_178) X(ROCK_179) X(ROCK_180) X(ROCK_181) X(ROCK_182) X(ROCK_183) \
  X(ROCK_184) X(ROCK_185) X(ROCK_186) X(ROCK_187) X(ROCK_188) X(ROCK_189) X(ROCK_190) X(ROCK_191) \
  X(ROCK_192) X(ROCK_193) X(ROCK_194) X(ROCK_195) X(ROCK_196) X(ROCK_197) X(ROCK_198) X(ROCK_199) \
  X(ROCK_200) X(ROCK_201) X(ROCK_202) X(ROCK_203) X(ROCK_204) X(ROCK_205) X(ROCK_206) X(ROCK_207) \
  X(ROCK_208) X(ROCK_209) X(ROCK_210) X(ROCK_211) X(ROCK_212) X(ROCK_213) X(ROCK_214) X(ROCK_215) \
  X(ROCK_216) X(ROCK_217) X(ROCK_218) X(ROCK_219) X(ROCK_220) X(ROCK_221) X(ROCK_222) X(ROCK_223) \
  X(ROCK_224) X(ROCK_225) X(ROCK_226) X(ROCK_227) X(ROCK_228) X(ROCK_229) X(ROCK_230) X(ROCK_231) \
  X(ROCK_232) X(ROCK_233) X(ROCK_234) X(ROCK_235) X(ROCK_236) X(ROCK_237) X(ROCK_238) X(ROCK_239) \
  X(ROCK_240) X(ROCK_241) X(ROCK_242) X(ROCK_243) X(ROCK_244) X(ROCK_245) X(ROCK_246) X(ROCK_247) \
  X(ROCK_248) X(ROCK_249) X(ROCK_250) X(ROCK_251) X(ROCK_252) X(ROCK_253) X(ROCK_254) X(ROCK_255)
// clang-format on

namespace catalogue_place {
// The place of each kind in the catalogue, from 0.
enum Place : int {
#define VARNISK_CELL_TYPE_PLACE(name) name,
    VARNISK_CELL_TYPES(VARNISK_CELL_TYPE_PLACE)
#undef VARNISK_CELL_TYPE_PLACE
};
} // namespace catalogue_place

// Numbered from 1 in declaration order; the rock neighbour codes stand in consecutive order.
enum class CellType : std::uint16_t {
#define VARNISK_CELL_TYPE(name) name = catalogue_place::name + 1,
    VARNISK_CELL_TYPES(VARNISK_CELL_TYPE)
#undef VARNISK_CELL_TYPE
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

} // namespace cell_types
