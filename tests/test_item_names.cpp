// Readable names of the cell kinds: every palette item and every kind a cell can show has one,
// no two share a name, and each name tells the colour and the direction its kind has.
#include "model/cell_types.h"
#include "model/item_names.h"

#include <QSet>
#include <QTest>

using cell_types::CellType;
using T = CellType;

// Lets a CellType be stored in a QVariant, which the data columns and QFETCH of this test need.
Q_DECLARE_METATYPE(CellType)

class TestItemNames : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void every_palette_item_has_its_own_name() {
        QSet<QString> seen;
        for (const CellType kind : cell_types::PLACEABLE_TYPES) {
            const QString name = cell_types::item_name(kind);
            // With no readable name to print, the failure shows the declared name of the kind.
            QVERIFY2(!name.isEmpty(), cell_types::cell_type_name(kind));
            QVERIFY2(!seen.contains(name), qPrintable(name));
            seen.insert(name);
        }
        // EMPTY has a name too, and no palette item may share it.
        QVERIFY(!seen.contains(cell_types::item_name(T::EMPTY)));
    }

    // The declared names carry colour and direction ("ORANGE_ARROW_UP"); a mix-up in the table
    // of readable names shows as a word that does not match.
    void names_tell_colour_and_direction() {
        // Both lists are checked in both directions: a word in the declared name must be in the
        // readable one, and a colour or direction that is not declared must be absent there.
        const char *colours[] = {"RED", "ORANGE", "YELLOW", "GREEN", "BLUE", "PURPLE", "WHITE"};
        const char *directions[] = {"UP", "RIGHT", "DOWN", "LEFT"};
        for (const CellType kind : cell_types::PLACEABLE_TYPES) {
            const QString declared = QString::fromLatin1(cell_types::cell_type_name(kind));
            const QString name = cell_types::item_name(kind).toLower();
            for (const char *c : colours) {
                // Split at the underscores, so that a colour counts as a whole word and not as
                // part of a longer one.
                const bool has = declared.split(QLatin1Char('_')).contains(QLatin1String(c));
                QCOMPARE(name.contains(QString::fromLatin1(c).toLower()), has);
            }
            for (const char *d : directions) {
                // ORANGE_ARROW_UP ends in "_UP", so its readable name in small letters has to end
                // in ", up", as "orange arrow, up" does. For RIGHT, DOWN and LEFT the ending must
                // then be missing.
                const bool has = declared.endsWith(QLatin1Char('_') + QLatin1String(d));
                QCOMPARE(name.endsWith(QStringLiteral(", ") + QString::fromLatin1(d).toLower()),
                         has);
            }
        }
    }

    // Kinds that must give an empty name, so that a caller can tell them from the named ones.
    void kinds_without_a_name_data() {
        QTest::addColumn<CellType>("kind");
        QTest::newRow("rock shape") << T::ROCK_TOP;
        QTest::newRow("neighbour code") << T::ROCK_7;
        QTest::newRow("water shape") << T::WATER_MIDDLE;
        QTest::newRow("invalid") << T::INVALID;
        QTest::newRow("reader marker") << T::ESCAPE_SEQUENCE;
    }

    void kinds_without_a_name() {
        QFETCH(CellType, kind);
        QVERIFY(cell_types::item_name(kind).isEmpty());
    }

    // With EMPTY as ground the content stands alone, and with EMPTY as content the ground does.
    // When both are set they are joined by "on", the ground in small letters: ROCK and SAND give
    // "Rock on sand". Two EMPTY cells give "Empty".
    void cell_descriptions_data() {
        QTest::addColumn<CellType>("content");
        QTest::addColumn<CellType>("ground");
        QTest::addColumn<QString>("text");
        QTest::newRow("arrow") << T::ORANGE_ARROW_UP << T::EMPTY << "Orange arrow, up";
        QTest::newRow("nothing") << T::EMPTY << T::EMPTY << "Empty";
        QTest::newRow("ground only") << T::EMPTY << T::MUD << "Mud";
        QTest::newRow("rock on sand") << T::ROCK << T::SAND << "Rock on sand";
        QTest::newRow("spider on grass")
            << T::BABY_SPIDER_LEFT << T::GRASS << "Baby spider, left on grass";
        QTest::newRow("exit on mud") << T::GREEN_EXIT << T::MUD << "Green ant hill on mud";
    }

    void cell_descriptions() {
        QFETCH(CellType, content);
        QFETCH(CellType, ground);
        QFETCH(QString, text);
        QCOMPARE(cell_types::cell_description(content, ground), text);
    }
};

QTEST_GUILESS_MAIN(TestItemNames)
#include "test_item_names.moc"
