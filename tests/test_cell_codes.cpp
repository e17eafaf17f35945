// The character codes of the level text: reader lookups, writer functions and the rock table.
#include "model/cell_codes.h"

#include <QSet>
#include <QtTest>

using cell_types::CellType;

// The meta-type system has to know CellType before the test class uses it as a data column,
// because addColumn and QFETCH carry values in type-erased form.
Q_DECLARE_METATYPE(cell_types::CellType)

namespace {

using T = CellType;

// The characters that name a rock shape in a grid row, and those after "$" that name a water
// shape. They are read but never written.
const QString ROCK_SHAPE_CHARS = QStringLiteral("TbMLrHtqpemcfah");
const QString WATER_SHAPE_CHARS = QStringLiteral("abcdefghijklmno");
const QString MARKER_CHARS = QStringLiteral("$#@%=");

// A negative palette index drops kinds that are no palette item. The erasers are named separately
// because they pass that test yet stand for no cell: ERASER is written as "$$", which reads as
// INVALID.
bool can_stand_in_content(CellType t) {
    return cell_types::placeable_index(t) >= 0 && !cell_types::is_ground_type(t) &&
           t != T::ERASER && t != T::FOREGROUND_ERASER && t != T::BACKGROUND_ERASER;
}

// Reads one content code the way a grid row does.
CellType read_code(const QString &code) {
    // The size is checked before any character is indexed. The second character has a table of its
    // own: "$S" gives SAND, while a lone "S" gives SPAWNER_RIGHT.
    if (code.size() == 2 && code[0] == u'$')
        return cell_types::ESCAPE_CHAR_TO_TYPE(code[1]);
    if (code.size() == 1)
        return cell_types::CHAR_TO_TYPE(code[0]);
    // Three-character rock codes such as "=bs" end here too, so this helper suits only plain and
    // escaped codes.
    return T::INVALID;
}

} // namespace

class TestCellCodes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The mask has one bit per direction, clockwise from the upper left: NW 1, N 2, NE 4, E 8, SE
    // 16, S 32, SW 64, W 128. A corner changes the code only when both sides next to it are set: 3
    // (N NW) shares "=bs" with 2 (N), but 131 (NW N W) differs from 130 (N W).
    void rock_table_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("code");
        // Only mask 0 is written "*". A mask of corners alone has no side either, yet gets the
        // three-character "=ss".
        QTest::newRow("none") << 0 << "*";
        QTest::newRow("NW only") << 1 << "=ss";
        QTest::newRow("NE only") << 4 << "=ss";
        QTest::newRow("NW NE") << 5 << "=ss";
        QTest::newRow("all corners") << (1 | 4 | 16 | 64) << "=ss";
        QTest::newRow("N") << 2 << "=bs";
        QTest::newRow("N NW") << 3 << "=bs";
        QTest::newRow("N NE") << 6 << "=bs";
        QTest::newRow("E") << 8 << "=id";
        QTest::newRow("S") << 32 << "=sf";
        QTest::newRow("W") << 128 << "=pq";
        QTest::newRow("N S") << 34 << "=bf";
        QTest::newRow("E W") << 136 << "=fb";
        QTest::newRow("N E") << 10 << "=ld";
        QTest::newRow("N NE E") << 14 << "=vd";
        QTest::newRow("N W") << 130 << "=cq";
        QTest::newRow("NW N W") << 131 << "=eq";
        QTest::newRow("E S") << 40 << "=ik";
        QTest::newRow("E SE S") << 56 << "=iu";
        QTest::newRow("S W") << 160 << "=ph";
        QTest::newRow("S SW W") << 224 << "=pj";
        // SE would need both E and S, so 48 gives the same code as 32.
        QTest::newRow("S SE without E") << (32 | 16) << "=sf";
        QTest::newRow("N E W") << 138 << "=mb";
        QTest::newRow("NW N E W") << 139 << "=ob";
        QTest::newRow("N NE E W") << 142 << "=wb";
        QTest::newRow("NW N NE E W") << 143 << "=yb";
        QTest::newRow("E S W") << 168 << "=fm";
        QTest::newRow("E SE S W") << 184 << "=fw";
        QTest::newRow("E S SW W") << 232 << "=fo";
        QTest::newRow("E SE S SW W") << 248 << "=fy";
        QTest::newRow("N E S W") << 170 << "=mm";
        QTest::newRow("all") << 255 << "=yy";
    }
    void rock_table() {
        QFETCH(int, mask);
        QFETCH(QString, code);
        QCOMPARE(cell_types::_ROCK_N_ENCODING[mask], code);
        // A rock code holds no "$", so both writer functions must hand back the whole string,
        // unlike the escaped kinds in encoding().
        QCOMPARE(cell_types::get_cell_char(cell_types::rock_code(mask)), code);
        QCOMPARE(cell_types::get_cell_encoding(cell_types::rock_code(mask)), code);
    }

    void rock_table_has_48_codes_all_well_formed() {
        QSet<QString> distinct;
        // Starts at 1 because the entry for mask 0 is a single character and would fail the length
        // check; it joins the set after the loop.
        for (int n = 1; n < 256; ++n) {
            const QString &code = cell_types::_ROCK_N_ENCODING[n];
            QCOMPARE(code.size(), 3);
            QCOMPARE(code[0], QChar(u'='));
            distinct.insert(code);
        }
        distinct.insert(cell_types::_ROCK_N_ENCODING[0]);
        // A corner counts only between two set sides, which leaves 1 code for no side, 4 for one
        // side, 2 for opposite sides, 4 × 2 for adjacent sides, 4 × 4 for three sides and 16 for
        // all four. That makes 47, and "*" is the 48th.
        QCOMPARE(distinct.size(), 48);
    }

    void encoding_data() {
        QTest::addColumn<CellType>("type");
        QTest::addColumn<QString>("code");
        QTest::newRow("sand") << T::SAND << "$S";
        QTest::newRow("mud") << T::MUD << "$M";
        QTest::newRow("grass") << T::GRASS << "$G";
        QTest::newRow("tunnel") << T::TUNNEL << "$p";
        QTest::newRow("gem") << T::GEM << "$v";
        QTest::newRow("soap") << T::SOAP << "$O";
        QTest::newRow("baby spider up") << T::BABY_SPIDER_UP << "$s";
        QTest::newRow("left spider down") << T::LEFT_SPIDER_DOWN << "$Z";
        QTest::newRow("water shape") << T::WATER_BOTTOM_RIGHT << "$o";
        QTest::newRow("left spawner") << T::SPAWNER_LEFT << "s";
        QTest::newRow("right spawner") << T::SPAWNER_RIGHT << "S";
        QTest::newRow("empty") << T::EMPTY << " ";
        QTest::newRow("plain rock") << T::ROCK << "*";
        QTest::newRow("rock shape kind") << T::ROCK_TOP << "T";
        QTest::newRow("rock bottom right") << T::ROCK_BOTTOM_RIGHT << "h";
        QTest::newRow("white exit") << T::EXIT << "E";
        QTest::newRow("purple arrow right") << T::PURPLE_ARROW_RIGHT << "\\";
        QTest::newRow("white arrow down") << T::WHITE_ARROW_DOWN << "_";
        QTest::newRow("white no-trap") << T::WHITE_NO_TRAP << "Z";
        // Kinds that are no cell content share "$$", which cannot be read back: reading() expects
        // INVALID for a "$" after the escape.
        QTest::newRow("eraser") << T::ERASER << "$$";
        QTest::newRow("background eraser") << T::BACKGROUND_ERASER << "$$";
        QTest::newRow("invalid") << T::INVALID << "$$";
        QTest::newRow("reader marker") << T::ESCAPE_SEQUENCE << "$$";
    }
    void encoding() {
        QFETCH(CellType, type);
        QFETCH(QString, code);
        QCOMPARE(cell_types::get_cell_encoding(type), code);
        // An escaped code is written in two steps, "$" from get_cell_char and then the character
        // after it, so GEM gives "$" and "v". "$$" takes this path as well.
        const bool escaped = code.size() == 2 && code[0] == u'$';
        QCOMPARE(cell_types::get_cell_char(type), escaped ? QStringLiteral("$") : code);
        // A plain code has no second character, so code[1] would be out of range.
        if (escaped)
            QCOMPARE(cell_types::get_escaped_cell_char(type), code[1]);
    }

    // Every kind that can stand in the content grid reads back as itself; ground kinds come
    // back from their escape codes.
    void every_writable_kind_reads_back() {
        int checked = 0;
        for (int n = 1; n <= cell_types::CELL_TYPE_COUNT; ++n) {
            const auto t = static_cast<CellType>(n);
            // Shape kinds must not get through: ROCK_TOP is written "T", which reads as ROCK and
            // not as itself.
            if (!can_stand_in_content(t) && !cell_types::is_ground_type(t) && t != T::EMPTY)
                continue;
            const QString code = cell_types::get_cell_encoding(t);
            // The loop has no data rows to name a failure, so the message carries the kind.
            QVERIFY2(read_code(code) == t, cell_types::cell_type_name(t));
            ++checked;
        }
        // The count shows when the filter above skips more or fewer kinds than expected. It has to
        // change along with the palette.
        QCOMPARE(checked, 88); // the 87 palette items that are no eraser, and EMPTY
    }

    // The reader tables hold 89 and 34 characters; apart from the shape and marker characters
    // the writer produces exactly those characters for the kinds they read as.
    void reader_tables_are_the_writer_tables_backwards() {
        int plain = 0, escaped = 0;
        // Each character is tried in both tables, since one such as "S" or "a" can have a meaning
        // in each and then adds to both counts.
        for (char16_t u = 0; u < 0x3000; ++u) {
            const QChar c(u);
            if (const CellType t = cell_types::CHAR_TO_TYPE(c); t != T::INVALID) {
                ++plain;
                // The shape characters all read as ROCK, which is written "*", so comparing with
                // the writer would fail for them.
                if (ROCK_SHAPE_CHARS.contains(c))
                    QCOMPARE(t, T::ROCK);
                else if (!MARKER_CHARS.contains(c))
                    QCOMPARE(cell_types::get_cell_char(t), QString(c));
            }
            if (const CellType t = cell_types::ESCAPE_CHAR_TO_TYPE(c); t != T::INVALID) {
                ++escaped;
                if (WATER_SHAPE_CHARS.contains(c))
                    QCOMPARE(t, T::WATER);
                else
                    QCOMPARE(cell_types::get_escaped_cell_char(t), c);
            }
        }
        // The totals catch what the loop cannot: a character that became INVALID would skip the
        // comparisons and only lower the count.
        QCOMPARE(plain, 89);
        QCOMPARE(escaped, 34);
    }

    void reading_data() {
        QTest::addColumn<bool>("after_escape");
        QTest::addColumn<QString>("ch");
        QTest::addColumn<CellType>("type");
        QTest::newRow("rock top") << false << "T" << T::ROCK;
        QTest::newRow("rock bottom") << false << "b" << T::ROCK;
        QTest::newRow("rock middle vert") << false << "M" << T::ROCK;
        QTest::newRow("lone rock") << false << "*" << T::ROCK;
        QTest::newRow("right spawner") << false << "S" << T::SPAWNER_RIGHT;
        QTest::newRow("left spawner") << false << "s" << T::SPAWNER_LEFT;
        QTest::newRow("space") << false << " " << T::EMPTY;
        QTest::newRow("escape") << false << "$" << T::ESCAPE_SEQUENCE;
        QTest::newRow("mud prefix") << false << "#" << T::MUD_ESCAPE_SEQUENCE;
        QTest::newRow("sand prefix") << false << "@" << T::SAND_ESCAPE_SEQUENCE;
        QTest::newRow("grass prefix") << false << "%" << T::GRASS_ESCAPE_SEQUENCE;
        QTest::newRow("rock code") << false << "=" << T::ROCK_ESCAPE_SEQUENCE;
        QTest::newRow("line end") << false << "\n" << T::INVALID;
        QTest::newRow("carriage return") << false << "\r" << T::INVALID;
        QTest::newRow("tab") << false << "\t" << T::INVALID;
        QTest::newRow("tilde") << false << "~" << T::INVALID;
        QTest::newRow("unused letter") << false << "l" << T::INVALID;
        // This character lies beyond the range that the table test walks, so it needs a row of its
        // own.
        QTest::newRow("fullwidth S") << false << QString(QChar(0xFF33)) << T::INVALID;
        QTest::newRow("e acute") << false << QString(QChar(0xE9)) << T::INVALID;
        QTest::newRow("sand") << true << "S" << T::SAND;
        QTest::newRow("baby spider up") << true << "s" << T::BABY_SPIDER_UP;
        QTest::newRow("tunnel") << true << "p" << T::TUNNEL;
        QTest::newRow("water top") << true << "a" << T::WATER;
        QTest::newRow("water bottom right") << true << "o" << T::WATER;
        QTest::newRow("double escape") << true << "$" << T::INVALID;
        QTest::newRow("escaped line end") << true << "\n" << T::INVALID;
        QTest::newRow("escaped exit letter") << true << "E" << T::INVALID;
    }
    void reading() {
        QFETCH(bool, after_escape);
        QFETCH(QString, ch);
        QFETCH(CellType, type);
        // Only the first character is looked up, so each row must hold exactly one.
        const CellType read =
            after_escape ? cell_types::ESCAPE_CHAR_TO_TYPE(ch[0]) : cell_types::CHAR_TO_TYPE(ch[0]);
        QCOMPARE(read, type);
    }

    void overlay_prefix_data() {
        QTest::addColumn<CellType>("type");
        QTest::addColumn<QChar>("prefix");
        QTest::newRow("mud") << T::MUD << QChar(u'#');
        QTest::newRow("sand") << T::SAND << QChar(u'@');
        QTest::newRow("grass") << T::GRASS << QChar(u'%');
        // Kinds that are no ground get a space, the same character that stands for an EMPTY cell,
        // and not their own code: ROCK gives " " here, not "*".
        QTest::newRow("empty") << T::EMPTY << QChar(u' ');
        QTest::newRow("rock") << T::ROCK << QChar(u' ');
        QTest::newRow("tunnel") << T::TUNNEL << QChar(u' ');
    }
    void overlay_prefix() {
        QFETCH(CellType, type);
        QFETCH(QChar, prefix);
        QCOMPARE(cell_types::get_overlay_char(type), prefix);
    }
};

// The tests handle only text and enum values, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestCellCodes)
#include "test_cell_codes.moc"
