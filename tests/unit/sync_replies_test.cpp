// Reading the catalogue service's replies: which replies are usable, and what their payloads
// become.

#include "app/core/sync/replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace zorvane;

// The QByteArray is built from a NUL-terminated literal, so a body ends at its first NUL byte.
QByteArray bytes(const char* text) {
    return QByteArray(text);
}

// Renders each entry as key=value in iteration order, so a comparison shows order, values and
// duplicate keys.
std::vector<QString> keysOf(const OrderedMap<QString>& map) {
    std::vector<QString> keys;
    for (const auto& [key, value] : map)
        keys.push_back(key + '=' + value);
    return keys;
}

// The cases give the usability rule. The body must be a single JSON object with only whitespace
// after it. success must be true or a non-zero number (2.5 and -1 count; 0 and 0.0 do not), and
// strings, null and arrays never count. data must be an object.
TEST(Replies, UsableOnlyWithATrueSuccessAndAnObjectData) {
    struct Case {
        const char* body;
        bool usable;
    };
    const Case cases[] = {
        {R"({"success": true, "data": {"main": "5.7"}})", true},
        {R"({"success": 1, "data": {"main": "5.7"}})", true},
        {R"({"success": 2.5, "data": {"main": "5.7"}})", true},
        {R"({"success": -1, "data": {"main": "5.7"}})", true},
        {R"({"data": {"main": "5.7"}, "other": [1, 2], "success": true})", true},
        {R"( {"success": true, "data": {"main": "5.7"}} )"
         "\n",
         true},
        {R"({"success": 0, "data": {"main": "5.7"}})", false},
        {R"({"success": 0.0, "data": {"main": "5.7"}})", false},
        {R"({"success": false, "data": {"main": "5.7"}})", false},
        {R"({"success": "1", "data": {"main": "5.7"}})", false},
        {R"({"success": "true", "data": {"main": "5.7"}})", false},
        {R"({"success": null, "data": {"main": "5.7"}})", false},
        {R"({"success": [true], "data": {"main": "5.7"}})", false},
        {R"({"data": {"main": "5.7"}})", false},
        {R"({"success": true})", false},
        {R"({"success": true, "data": ["5.7"]})", false},
        {R"({"success": true, "data": "5.7"})", false},
        {R"({"success": true, "data": null})", false},
        {R"([{"success": true, "data": {"main": "5.7"}}])", false},
        {"<html>Service unavailable</html>", false},
        {"", false},
        {R"({"success": true, "data": {"main": "5.7"})", false},
        {R"({"success": true, "data": {"main": "5.7"}} trailing)", false},
        {R"({"success": true, "data": {"main": "5.7"}}{"success": false})", false},
        // With duplicate members the first one counts.
        {R"({"success": true, "success": false, "data": {"main": "5.7"}})", true},
        {R"({"success": false, "success": true, "data": {"main": "5.7"}})", false},
        {R"({"success": true, "data": {"main": "5.7"}, "data": 3})", true},
        {R"({"success": true, "data": 3, "data": {"main": "5.7"}})", false},
    };
    // SCOPED_TRACE attaches the body to any failure below, since all cases share one loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto versions = parseVersionsReply(bytes(c.body));
        ASSERT_EQ(versions.has_value(), c.usable);
        if (versions) {
            // Every usable case carries the same data, so each must give exactly one entry,
            // main=5.7.
            EXPECT_EQ(keysOf(*versions), std::vector<QString>{QStringLiteral("main=5.7")});
        }
    }
}

// Only the first data member is read. Its second progs entry is kept as well, so the map holds
// both in document order.
TEST(Replies, TheFirstDataWinsAndMembersKeepOrderAndDuplicates) {
    // A value is kept only when it is text or a number. languages 17 becomes the text "17", " 5.7
    // " keeps its spaces, and the array, null and false are dropped.
    const auto versions = parseVersionsReply(bytes(R"({"success": true,
        "data": {"progs": "b", "languages": 17, "main": " 5.7 ", "progs": "c", "groups": [1],
                 "frequences": null, "libraries": false},
        "data": {"progs": "z"}})"));
    ASSERT_TRUE(versions);
    // A version that is neither text nor number cannot be compared: it is left out.
    EXPECT_EQ(keysOf(*versions),
              (std::vector<QString>{QStringLiteral("progs=b"), QStringLiteral("languages=17"),
                                    QStringLiteral("main= 5.7 "), QStringLiteral("progs=c")}));
    // find returns the first entry for a repeated key, here "b" rather than "c".
    EXPECT_EQ(*versions->find(QStringLiteral("progs")), QStringLiteral("b"));
}

TEST(Replies, ScalarsAreKeptAsWritten) {
    const auto data = parseStepsReply(bytes(R"({"success": true, "data": {
        "101": {"7": {"value": 727.50, "duration": 180, "order_id": 1},
                "8": {"value": "1.2e3", "duration": 1e2 , "order_id": -0.0}},
        "102": {"9": {"value": -3, "duration": "60", "order_id": "x\u0416"}}}})"));
    ASSERT_TRUE(data);
    std::vector<QString> rows;
    // rows lists every step in document order, alongside the grouped table held in steps.
    for (const StepRow& r : data->rows)
        rows.push_back(r.stepId + '/' + r.value + '/' + r.duration + '/' + r.orderId);
    EXPECT_EQ(rows, (std::vector<QString>{QStringLiteral("7/727.50/180/1"),
                                          QStringLiteral("8/1.2e3/1e2/-0.0"),
                                          QString::fromUtf8("9/-3/60/xЖ")}));

    ASSERT_EQ(data->steps.programIds(),
              (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
    const Steps first = *data->steps.find(u"101");
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first.value(0), QStringLiteral("727.50"));
    // A duration written as integer text, whether the number 180 or the string "60", parses to its
    // value with durationOk true.
    EXPECT_EQ(first.duration(0), 180);
    EXPECT_TRUE(first.durationOk(0));
    EXPECT_EQ(first.value(1), QStringLiteral("1.2e3"));
    // 1e2 is worth 100, but it is not written as a whole number, so durationOk is false.
    EXPECT_FALSE(first.durationOk(1)) << "a duration that is not a whole number";
    const Steps second = *data->steps.find(u"102");
    EXPECT_EQ(second.value(0), QStringLiteral("-3"));
    EXPECT_EQ(second.duration(0), 60);
}

TEST(Replies, PayloadsKeepDocumentOrderAndDuplicateKeys) {
    const auto languages = parseLanguagesReply(bytes(R"({"success": true, "data": {
        "3": {"id": "3", "name": "Deutsch", "hidden": "0"},
        "1": {"hidden": 0, "name": "Русский", "id": "1", "name": "second"},
        "5": {"id": "5", "name": "Français", "hidden": "1"},
        "6": {"id": "6", "name": "Polski", "hidden": 1},
        "3": {"id": "3", "name": "again", "hidden": "01"}}})"));
    ASSERT_TRUE(languages);
    // hidden is true only for "1" or 1; "0", 0 and "01" all give a shown language. Within an entry
    // the first name wins, so the result is Русский rather than second.
    std::vector<QString> seen;
    for (const LanguageEntry& e : *languages)
        seen.push_back(e.key + '/' + e.language.id + '/' + e.language.name + '/' +
                       (e.hidden ? "hidden" : "shown"));
    // The repeated language key 3 gives two entries, and both are kept in document order.
    EXPECT_EQ(seen, (std::vector<QString>{
                        QStringLiteral("3/3/Deutsch/shown"), QString::fromUtf8("1/1/Русский/shown"),
                        QString::fromUtf8("5/5/Français/hidden"),
                        QStringLiteral("6/6/Polski/hidden"), QStringLiteral("3/3/again/shown")}));

    // The callback sees every row in document order, including the second 327 that the map itself
    // drops.
    std::vector<QString> stored; // every row, for the table, duplicates too
    const auto texts =
        parseTextsReply(bytes(R"({"success": true, "data": {
        "2": {"327": "Search", "326": "Library", "327": "second"},
        "1": {"326": "\"Выбор\"\n\\ программ", "8894": 15}}})"),
                        [&](const QString& language, const QString& id, const QString& text) {
                            stored.push_back(language + '/' + id + '=' + text);
                        });
    ASSERT_TRUE(texts);
    // There are two languages, with language 2 first as in the body.
    ASSERT_EQ(texts->size(), 2);
    EXPECT_EQ(texts->at(0).first, QStringLiteral("2"));
    EXPECT_EQ(stored,
              (std::vector<QString>{QStringLiteral("2/327=Search"), QStringLiteral("2/326=Library"),
                                    QStringLiteral("2/327=second"),
                                    QString::fromUtf8("1/326=\"Выбор\"\n\\ программ"),
                                    QStringLiteral("1/8894=15")}));
    // ids() keeps one entry per id in first-seen order, and find gives the first text for 327,
    // which is Search.
    EXPECT_EQ(texts->at(0).second.ids(),
              (QStringList{QStringLiteral("327"), QStringLiteral("326")}));
    EXPECT_EQ(*texts->at(0).second.find(QStringLiteral("327")), QStringLiteral("Search"));
    EXPECT_EQ(*texts->find(QStringLiteral("1"))->find(QStringLiteral("326")),
              QString::fromUtf8("\"Выбор\"\n\\ программ"));
    // The number 15 is stored as the text "15".
    EXPECT_EQ(*texts->find(QStringLiteral("1"))->find(QStringLiteral("8894")),
              QStringLiteral("15"));

    // id and lib_id may be numbers or strings and come out as strings; the member extra is
    // ignored.
    const auto progs = parseLibrariesReply(bytes(R"({"success": true, "data": {
        "4": {"id": "4", "lib_id": "404"}, "1": {"lib_id": 401, "id": 1, "extra": {}}}})"));
    ASSERT_TRUE(progs);
    ASSERT_EQ(progs->size(), 2);
    EXPECT_EQ(progs->at(0).first, QStringLiteral("4"));
    // at(i) indexes by document position, so index 1 is the library keyed "1", which is listed
    // second.
    EXPECT_EQ(progs->at(1).second.id, QStringLiteral("1"));
    EXPECT_EQ(progs->at(1).second.nameId, QStringLiteral("401"));

    const auto groups = parseProgramsReply(bytes(R"({"success": true, "data": {
        "2": {"504": {"120": {"lib_id2": "5020", "lib_id3": "6020"}}},
        "1": {"502": {"110": {"lib_id2": "5010", "lib_id3": "6010"},
                      "109": {"lib_id2": 5009, "lib_id3": 6009}},
              "501": {}}}})"));
    ASSERT_TRUE(groups);
    std::vector<QString> rows;
    // rows flattens library, category and program into one list in document order; the empty
    // category 501 adds no row.
    for (const ProgramRow& r : groups->rows)
        rows.push_back(r.library + '/' + r.category + '/' + r.program + '/' + r.nameId + '/' +
                       r.extraId);
    EXPECT_EQ(rows, (std::vector<QString>{QStringLiteral("2/504/120/5020/6020"),
                                          QStringLiteral("1/502/110/5010/6010"),
                                          QStringLiteral("1/502/109/5009/6009")}));
    const OrderedMap<ProgramList>* first = groups->programs.find(QStringLiteral("1"));
    ASSERT_TRUE(first);
    // Library 1 still has two categories, because 501 is kept with no programs.
    ASSERT_EQ(first->size(), 2) << "an empty category is kept";
    // Programs stay in document order, so 109 comes second, after 110, even though it is smaller.
    EXPECT_EQ(first->at(0).second.at(1).first, QStringLiteral("109"));
    EXPECT_EQ(first->at(0).second.at(1).second.nameId, QStringLiteral("5009"));
}

// Each case is an otherwise valid payload with one bad entry, and that single entry makes the
// whole reply unusable rather than being skipped.
TEST(Replies, AMalformedEntryMakesTheWholeReplyUnusable) {
    struct Case {
        const char* what;
        bool (*usable)(const QByteArray&);
        const char* data;
    };
    // Lambdas without captures convert to the plain function pointer that Case::usable holds.
    auto languages = [](const QByteArray& b) -> bool { return parseLanguagesReply(b).has_value(); };
    auto texts = [](const QByteArray& b) -> bool { return parseTextsReply(b).has_value(); };
    auto progs = [](const QByteArray& b) -> bool { return parseLibrariesReply(b).has_value(); };
    auto steps = [](const QByteArray& b) -> bool { return parseStepsReply(b).has_value(); };
    auto groups = [](const QByteArray& b) -> bool { return parseProgramsReply(b).has_value(); };
    const Case cases[] = {
        {"language without hidden", languages,
         R"({"1": {"id": "1", "name": "A", "hidden": "0"}, "2": {"id": "2", "name": "B"}})"},
        {"language name an object", languages, R"({"1": {"id": "1", "name": {}, "hidden": "0"}})"},
        {"language not an object", languages, R"({"1": "Русский"})"},
        {"text an object", texts, R"({"1": {"326": "A", "327": {"text": "B"}}})"},
        {"text an array", texts, R"({"1": {"326": ["A"]}})"},
        // Read as text, these would relabel the window "null" or "true".
        {"text null", texts, R"({"1": {"326": "A", "327": null}})"},
        {"text true", texts, R"({"1": {"326": true}})"},
        {"language name null", languages, R"({"1": {"id": "1", "name": null, "hidden": "0"}})"},
        {"hidden a truth value", languages, R"({"1": {"id": "1", "name": "A", "hidden": true}})"},
        {"library name false", progs, R"({"1": {"id": "1", "lib_id": false}})"},
        {"step value null", steps,
         R"({"101": {"1": {"value": null, "duration": 2, "order_id": 1}}})"},
        {"program name null", groups,
         R"({"1": {"501": {"101": {"lib_id2": null, "lib_id3": "6001"}}}})"},
        {"language of texts not an object", texts, R"({"1": {"326": "A"}, "2": "B"})"},
        {"library without lib_id", progs,
         R"({"1": {"id": "1", "lib_id": "401"}, "2": {"id": "2"}})"},
        {"library without id", progs, R"({"1": {"lib_id": "401"}})"},
        {"step without order_id", steps,
         R"({"101": {"1": {"value": 1, "duration": 2, "order_id": 1}, "2": {"value": 1, "duration": 2}}})"},
        {"step duration an array", steps,
         R"({"101": {"1": {"value": 1, "duration": [2], "order_id": 1}}})"},
        {"program steps not an object", steps, R"({"101": [1, 2]})"},
        {"program without lib_id3", groups, R"({"1": {"501": {"101": {"lib_id2": "5001"}}}})"},
        {"category not an object", groups, R"({"1": {"501": "101"}})"},
        {"program not an object", groups, R"({"1": {"501": {"101": "5001"}}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's data is wrapped in a success envelope, so only the payload decides
        // usability.
        const QByteArray body =
            QByteArrayLiteral("{\"success\": true, \"data\": ") + c.data + QByteArrayLiteral("}");
        EXPECT_FALSE(c.usable(body));
    }
}

} // namespace
