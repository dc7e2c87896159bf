/*
 * Holds JsonWriter to the output of nlohmann's dump. Write walks a document and replays it as
 * writer calls, so both sides print the same content and can be compared byte for byte at several
 * indents. Further tests check that the output string keeps its buffer between uses and that the
 * writer rejects the same malformed UTF-8 as dump.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/JsonWriter.h"

namespace {
using engine::JsonWriter;
using Json = nlohmann::ordered_json;

// Writes `doc` (an object of objects, texts, integers, booleans and doubles) with the writer.
void Write(JsonWriter& w, const Json& doc) {
    // Calls itself for nested objects. The last branch reads whatever is left as a signed 64-bit
    // integer, so a document passed here must hold no null or array.
    if (doc.is_object()) {
        w.BeginObject();
        // The ordered_json type keeps insertion order, so the keys reach the writer in the order
        // dump prints them.
        for (const auto& [key, value] : doc.items()) {
            w.Key(key);
            Write(w, value);
        }
        w.EndObject();
    } else if (doc.is_string()) {
        w.String(doc.get_ref<const std::string&>());
    } else if (doc.is_boolean()) {
        w.Bool(doc.get<bool>());
    } else if (doc.is_number_float()) {
        w.Real(doc.get<double>());
    } else {
        w.Int(doc.get<std::int64_t>());
    }
}

// The save file and the analytics lines must stay byte for byte what dump wrote before.
TEST(JsonWriter, WritesWhatDumpWrites) {
    // Includes both zeros, floats widened to double, the extremes of the range, and NaN and
    // infinity, which JSON cannot express and dump writes as null.
    const std::vector<double> reals = {0.0,
                                       -0.0,
                                       1.0,
                                       -2.5,
                                       static_cast<double>(0.1f),
                                       0.1,
                                       1.0 / 3.0,
                                       1e20,
                                       1e21,
                                       1e-5,
                                       1.5e-7,
                                       123456789.0,
                                       static_cast<double>(FLT_MAX),
                                       DBL_MAX,
                                       DBL_MIN,
                                       std::numeric_limits<double>::denorm_min(),
                                       static_cast<double>(16777217.0f),
                                       std::nan(""),
                                       std::numeric_limits<double>::infinity()};
    Json values = Json::object();
    for (std::size_t i = 0; i < reals.size(); ++i) values["real" + std::to_string(i)] = {{"d", reals[i]}};
    // The wide value is -(2^53 + 1), which a double cannot hold, so it would change if integers
    // were written by way of one.
    values["ints"] = {{"min", INT32_MIN}, {"max", INT32_MAX}, {"zero", 0}, {"wide", -9007199254740993LL}};
    values["flags"] = {{"on", true}, {"off", false}};
    // The control text is built with an explicit length of 12 because it contains a zero byte,
    // where a plain C string would end.
    values["texts"] = {{"plain", "level_finish"},
                       {"escapes", "quote \" backslash \\ slash / tab \t nl \n cr \r bs \b ff \f"},
                       {"controls", std::string("a\0b\x01 \x1f del \x7f", 12)},
                       {"unicode", "gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\x89"},
                       {"", "empty key"}};
    values["empty"] = Json::object();
    const Json doc = {{"format", "kestrun-save-1"}, {"values", values}, {"after", Json::object()}};

    // For dump, -1 means everything on one line, 0 means line breaks without indentation, and
    // larger values are the spaces per level.
    for (int indent : {-1, 0, 1, 4}) {
        // Starts with text in it, so the comparison also shows that the writer replaces old
        // content instead of appending.
        std::string out = "left over";
        JsonWriter w(out, indent);
        Write(w, doc);
        EXPECT_TRUE(w.Ok());
        EXPECT_EQ(out, doc.dump(indent)) << "indent " << indent;
    }
}

TEST(JsonWriter, KeepsTheRoomOfItsText) {
    std::string out;
    // Much more room than the 20 characters written, so an unchanged data pointer at the end shows
    // that each new writer emptied the string without giving up its buffer.
    out.reserve(256);
    const char* before = out.data();
    for (int i = 0; i < 3; ++i) {
        JsonWriter w(out);
        w.BeginObject();
        w.Key("sdk");
        w.String("AppMetrica");
        w.EndObject();
    }
    EXPECT_EQ(out, R"({"sdk":"AppMetrica"})");
    EXPECT_EQ(out.data(), before);
}

TEST(JsonWriter, RefusesWhatDumpRefuses) {
    const std::vector<std::string> texts = {
        "ascii",
        "\xc3\xbc",          // two bytes
        "\xe2\x82\xac",      // three
        "\xf0\x9f\x8e\x89",  // four
        "\xc3",              // cut short
        "\xe2\x82",          // cut short
        "\x80",              // a lone continuation
        "\xc0\xaf",          // overlong
        "\xe0\x80\xaf",      // overlong
        "\xed\xa0\x80",      // a surrogate
        "\xf4\x90\x80\x80",  // past U+10FFFF
        "\xff",              // never in UTF-8
        "a\xc3\xbcz\xe2\x82" // good, then cut short
    };
    for (const std::string& text : texts) {
        bool dumps = true;
        // By default dump throws on malformed UTF-8, which makes it the judge of each text.
        try {
            (void)Json(text).dump();
        } catch (const Json::exception&) {
            dumps = false;
        }
        EXPECT_EQ(JsonWriter::ValidUtf8(text), dumps) << "text of " << text.size() << " bytes";
        std::string out;
        JsonWriter w(out);
        w.String(text);
        // The writer reports a bad text through Ok instead of throwing.
        EXPECT_EQ(w.Ok(), dumps);
    }
}
} // namespace
