// The pieces under the HTTP layer: strict query decoding, the level name rules and the forms of
// link codes and user ids.

#include "credentials.h"
#include "level_names.h"
#include "query.h"
#include "throttle.h"

#include <QtTest>

using namespace varnisk_cloud;

using Params = std::vector<std::pair<QString, QString>>;
// QtTest keeps table cells as QVariant, and this declares the pair list for it. The alias is
// needed as well: the comma between the two QString types would otherwise split the macro's
// argument in two.
Q_DECLARE_METATYPE(Params)

class TestCloudQuery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest pairs this table with percent_decoding by the _data suffix and runs that test once
    // per row. Rows marked false leave the decoded column empty, because it is compared for valid
    // rows only.
    void percent_decoding_data() {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("decoded");
        QTest::newRow("plain") << QByteArray("Cave_3.x-y~z/w") << true
                               << QStringLiteral("Cave_3.x-y~z/w");
        // 0x41 is A, 0x2B is + and 0x26 is &. Escaped delimiters come back as ordinary characters,
        // so a query has to be split before it is decoded.
        QTest::newRow("upper-case hex") << QByteArray("%41%2B%26") << true << QStringLiteral("A+&");
        QTest::newRow("lower-case hex")
            << QByteArray("H%c3%b6hle") << true << QStringLiteral("Höhle");
        // Form encoding would read + as a space. Here it stands for itself, so a client has to
        // send a space as %20.
        QTest::newRow("plus stays a plus") << QByteArray("a+b") << true << QStringLiteral("a+b");
        // The four bytes make U+1F41C, which a QString holds as a surrogate pair, that is two
        // QChars.
        QTest::newRow("four-byte character")
            << QByteArray("%F0%9F%90%9C") << true << QStringLiteral("🐜");
        // F4 8F BF BF is U+10FFFF, the last code point there is. The "past U+10FFFF" row below
        // takes the next sequence, F4 90 80 80, which would be 0x110000.
        QTest::newRow("highest code point")
            << QByteArray("%F4%8F%BF%BF") << true << QString::fromUcs4(U"\U0010FFFF");
        // The expected string has length one and so differs from an empty result. Decoding judges
        // the encoding alone; which characters suit a level name is tested in level_names.
        QTest::newRow("NUL is UTF-8") << QByteArray("%00") << true << QString(QChar(0));
        // A decoder that drops a leading byte order mark would return "abc" here, and two
        // different encoded values would become one.
        QTest::newRow("leading byte order mark kept")
            << QByteArray("%EF%BB%BFabc") << true << QStringLiteral("\uFEFFabc");
        QTest::newRow("lone percent") << QByteArray("%") << false << QString();
        QTest::newRow("one digit") << QByteArray("ab%4") << false << QString();
        QTest::newRow("non-hex digit") << QByteArray("%4G") << false << QString();
        // C3 announces one continuation byte in the range 80 to BF, but x is 0x78.
        QTest::newRow("lead byte without continuation") << QByteArray("%C3x") << false << QString();
        QTest::newRow("lone continuation byte") << QByteArray("%80") << false << QString();
        QTest::newRow("overlong NUL") << QByteArray("%C0%80") << false << QString();
        // These bits add up to 0x2F, a slash, which must be written in one byte. Accepting the
        // long form would give the same character a second spelling.
        QTest::newRow("overlong slash, three bytes")
            << QByteArray("%E0%80%AF") << false << QString();
        // The value would be U+FFFF, which fits in three bytes, so the four-byte form is overlong.
        QTest::newRow("overlong, four bytes") << QByteArray("%F0%8F%BF%BF") << false << QString();
        // ED B0 80 would be U+DC00, half of a UTF-16 surrogate pair and not a character that UTF-8
        // may encode.
        QTest::newRow("surrogate") << QByteArray("%ED%B0%80") << false << QString();
        QTest::newRow("past U+10FFFF") << QByteArray("%F4%90%80%80") << false << QString();
        QTest::newRow("byte FE") << QByteArray("%FE") << false << QString();
    }
    void percent_decoding() {
        QFETCH(QByteArray, encoded);
        QFETCH(bool, valid);
        QFETCH(QString, decoded);
        const std::optional<QString> result = percent_decode(encoded);
        // QCOMPARE leaves the function when it fails, so the dereference below is reached only if
        // the optional holds a value.
        QCOMPARE(result.has_value(), valid);
        if (valid)
            QCOMPARE(*result, decoded);
    }

    void targets_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<Params>("params");
        QTest::newRow("no query") << QByteArray("/get-user") << true << QByteArray("/get-user")
                                  << Params{};
        QTest::newRow("empty query") << QByteArray("/p?") << true << QByteArray("/p") << Params{};
        // The last value decodes to "&=", which works only if the raw & and = are split on first.
        // Order and the repeated name b are kept, since refusing repeats is left to take_params.
        QTest::newRow("pairs in order, empty value")
            << QByteArray("/p?b=2&a=&b=%26%3D") << true << QByteArray("/p")
            << Params{{"b", "2"}, {"a", ""}, {"b", "&="}};
        // Only the first question mark ends the path; later ones belong to the query.
        QTest::newRow("slash and question mark in a value")
            << QByteArray("/p?n=a/b?c") << true << QByteArray("/p") << Params{{"n", "a/b?c"}};
        QTest::newRow("name without =") << QByteArray("/p?a") << false << QByteArray() << Params{};
        QTest::newRow("empty name") << QByteArray("/p?=1") << false << QByteArray() << Params{};
        // A bare "?" counts as no parameters, but once there are pairs, an empty one after the
        // last & is an error.
        QTest::newRow("trailing &") << QByteArray("/p?a=1&") << false << QByteArray() << Params{};
        QTest::newRow("second raw =")
            << QByteArray("/p?a=b=c") << false << QByteArray() << Params{};
        QTest::newRow("raw space") << QByteArray("/p?a=b c") << false << QByteArray() << Params{};
        QTest::newRow("raw bracket") << QByteArray("/p?a=[1]") << false << QByteArray() << Params{};
        QTest::newRow("bad escape in a name")
            << QByteArray("/p?%ZZ=1") << false << QByteArray() << Params{};
    }
    void targets() {
        QFETCH(QByteArray, target);
        QFETCH(bool, valid);
        QFETCH(QByteArray, path);
        QFETCH(Params, params);
        QString error;
        const std::optional<Target> result = parse_target(target, &error);
        QCOMPARE(result.has_value(), valid);
        // The message must be filled exactly when there is no result, so a caller can rely on
        // either one.
        QCOMPARE(error.isEmpty(), valid);
        if (valid) {
            QCOMPARE(result->path, path);
            QVERIFY(result->params == params);
        }
    }

    void parameter_sets_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("error");
        QTest::newRow("exact") << QByteArray("/p?code=X&game=varnisk") << QString();
        QTest::newRow("missing") << QByteArray("/p?game=varnisk")
                                 << QStringLiteral("Missing parameter: code");
        // The two values of game differ, and the repeat is reported instead of one of them being
        // picked.
        QTest::newRow("repeated") << QByteArray("/p?game=a&code=1&game=b")
                                  << QStringLiteral("Repeated parameter: game");
        QTest::newRow("unknown") << QByteArray("/p?game=a&code=1&user_id=2")
                                 << QStringLiteral("Unknown parameter: user_id");
    }
    void parameter_sets() {
        QFETCH(QByteArray, target);
        QFETCH(QString, error);
        QString found_error;
        const std::optional<Target> parsed = parse_target(target, &found_error);
        QVERIFY(parsed);
        // The names are listed as game, code while the "exact" row sends code first, so the order
        // in the query must not matter.
        const auto params = take_params(*parsed, {"game", "code"}, &found_error);
        QCOMPARE(found_error, error);
        QCOMPARE(params.has_value(), error.isEmpty());
        if (params)
            QCOMPARE(params->at(QStringLiteral("code")), QStringLiteral("X"));
    }

    void level_names_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << QStringLiteral("Cave 3") << true;
        QTest::newRow("folder prefix") << QStringLiteral("pack/Cave") << true;
        // Each of these characters takes two QChars, so the string's size() is 200. It is accepted
        // because the limit of 100 counts code points, not UTF-16 units.
        QTest::newRow("100 characters outside the BMP")
            << QString::fromUcs4(std::u32string(100, U'\U0001F41C').c_str(), 100) << true;
        QTest::newRow("101 characters") << QString(101, QLatin1Char('x')) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("only spaces") << QStringLiteral("   ") << false;
        QTest::newRow("vertical tab") << QStringLiteral("a\vb") << false;
        QTest::newRow("0x1E") << QStringLiteral("a\x1e") << false;
        QTest::newRow("C1 control") << QStringLiteral("a\u0090b") << false;
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << false;
        // The part after the last slash must hold something visible: "pack/" leaves it empty, and
        // the next row leaves only blanks.
        QTest::newRow("ends in a slash") << QStringLiteral("pack/") << false;
        QTest::newRow("blank after the last slash") << QStringLiteral("pack/  ") << false;
        // Format characters (Unicode Cf) change how a name looks without showing themselves.
        QTest::newRow("right-to-left override") << QStringLiteral("evil\u202Etxt.exe") << false;
        QTest::newRow("zero width space") << QStringLiteral("\u200B") << false;
        QTest::newRow("zero width joiner") << QStringLiteral("a\u200Db") << false;
        QTest::newRow("leading byte order mark") << QStringLiteral("\uFEFFabc") << false;
        QTest::newRow("soft hyphen") << QStringLiteral("Ca\u00ADve") << false;
        // U+E0041 is stored as two surrogates, and neither is a format character by itself. The
        // check has to join them into a code point before asking for the category.
        QTest::newRow("tag character outside the BMP")
            << QString::fromUcs4(U"a\U000E0041") << false;
        QTest::newRow("combining accent is not a format character")
            << QStringLiteral("Ho\u0308hle") << true;
    }
    void level_names() {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        // An empty problem text means the name is accepted.
        QCOMPARE(level_name_problem(name).isEmpty(), accepted);
    }

    // The per-address limit counts an IPv6 client by its /64 network.
    void address_scopes_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("scope");
        // The columns are QString although the cells are plain literals; QtTest converts const
        // char * to QString when a row is filled.
        QTest::newRow("IPv4") << "192.0.2.7"
                              << "192.0.2.7";
        QTest::newRow("IPv4-mapped IPv6") << "::ffff:192.0.2.7"
                                          << "192.0.2.7";
        QTest::newRow("IPv6") << "2001:db8:1:2:aaaa:bbbb:cccc:dddd"
                              << "2001:db8:1:2::/64";
        // The first four groups, 2001:db8:1:2, are the leading 64 bits. This address shares them
        // with the row above and so must give the same scope.
        QTest::newRow("IPv6, same /64") << "2001:db8:1:2::1"
                                        << "2001:db8:1:2::/64";
        QTest::newRow("IPv6, next /64") << "2001:db8:1:3::1"
                                        << "2001:db8:1:3::/64";
        QTest::newRow("IPv6 loopback") << "::1"
                                       << "::/64";
        // The zone after % is dropped, or one address would count separately for each interface.
        QTest::newRow("IPv6 with a zone") << "fe80::1%lo"
                                          << "fe80::/64";
        // Text that cannot be parsed is its own scope.
        QTest::newRow("not an address") << "?"
                                        << "?";
    }
    void address_scopes() {
        QFETCH(QString, address);
        QFETCH(QString, scope);
        QCOMPARE(address_scope(address.toStdString()), scope);
    }

    // An empty normal column means that the code must be refused.
    void typed_link_codes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normal");
        QTest::newRow("as printed")
            << QStringLiteral("ABCD-EFGH-JKMN-PQRS") << QStringLiteral("ABCDEFGHJKMNPQRS");
        QTest::newRow("lower case, spaces")
            << QStringLiteral(" abcd efgh jkmn pqrs ") << QStringLiteral("ABCDEFGHJKMNPQRS");
        QTest::newRow("other grouping")
            << QStringLiteral("ABCDEFGH-JKMNPQRS") << QStringLiteral("ABCDEFGHJKMNPQRS");
        QTest::newRow("digits") << QStringLiteral("2345-6789-2345-6789")
                                << QStringLiteral("2345678923456789");
        QTest::newRow("the short form of before") << QStringLiteral("ABCD-EFGH") << QString();
        QTest::newRow("fifteen characters") << QStringLiteral("ABCD-EFGH-JKMN-PQR") << QString();
        QTest::newRow("seventeen characters")
            << QStringLiteral("ABCD-EFGH-JKMN-PQRST") << QString();
        // The length is right at sixteen characters, so only the alphabet check can refuse this
        // row and the two after it.
        QTest::newRow("zero is not in the alphabet")
            << QStringLiteral("ABCD-EFGH-JKMN-PQR0") << QString();
        QTest::newRow("letter I is not in the alphabet")
            << QStringLiteral("ABCD-EFGH-JKMN-PQRI") << QString();
        // Unicode upper-casing turns U+017F into S, which would make this a valid code. The
        // alphabet check must therefore not accept what such folding produces.
        QTest::newRow("long s does not fold to S")
            << QStringLiteral("ABCD-EFGH-JKMN-PQR\u017f") << QString();
        QTest::newRow("underscore") << QStringLiteral("ABCD_EFGH_JKMN_PQRS") << QString();
    }
    void typed_link_codes() {
        QFETCH(QString, typed);
        QFETCH(QString, normal);
        QCOMPARE(normalize_link_code(typed).value_or(QString()), normal);
    }

    void fresh_codes_and_ids_have_their_forms() {
        const QString code = new_link_code();
        // Formatting and normalizing must undo each other. Sixteen characters in four groups with
        // three hyphens give the size of 19 checked next.
        QCOMPARE(normalize_link_code(format_link_code(code)).value_or(QString()), code);
        QCOMPARE(format_link_code(code).size(), 19);
        QCOMPARE(format_link_code(code).count(QLatin1Char('-')), 3);
        const QString id = new_user_id();
        QVERIFY2(is_user_id(id), qPrintable(id));
        QVERIFY(new_user_id() != id);
        // The length stays the same and only the first six characters become capitals, so this
        // tests the characters while the next check tests the length.
        QVERIFY(!is_user_id(QStringLiteral("ABCDEF") + id.mid(6)));
        QVERIFY(!is_user_id(id.left(31)));
        QVERIFY(user_id_prefix(id).size() <= 7);
    }
};

// The tests need no window system, so a QCoreApplication is enough. The .moc include must follow
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestCloudQuery)
#include "test_cloud_query.moc"
