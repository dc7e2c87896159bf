/*
 * Loads small JSON assets through Resources::Load into a probe settings type and checks both the
 * resulting fields and the logged messages. Each test first creates an AssetDir, which becomes the
 * place assets are loaded from, then writes files into it, starts a LogCapture and loads by name.
 * The probe's Read hands its fields to the AssetReader, and a field the reader refuses keeps the
 * value from its initializer. Loaded assets are cached by name, so a test that changes a file has
 * to clear the cache or switch folder before loading again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/resources/AssetReader.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SettingsAsset.h"
#include "support/AssetDir.h"

namespace {
using engine::LogCapture;
using engine::Resources;

// The target of the probe's "inner" reference. Its weight starts at 1, so a loaded weight of 4 can
// be told from one that was never read.
struct InnerSettings : engine::SettingsAsset {
    float weight = 1;
    void Read(engine::AssetReader& r) override { r.Read("weight", weight, {0, 10}); }
};

// Has fields of many kinds the reader handles. The initializers differ from the values the loading
// test writes, so a field that was skipped shows up as a failed comparison.
struct ProbeSettings : engine::SettingsAsset {
    int count = 3;
    float speed = 1.5f;
    bool enabled = true;
    std::string label = "probe";
    glm::vec3 offset{1, 2, 3};
    engine::Color tint = engine::Color(0.1f, 0.2f, 0.3f, 1.0f);
    std::vector<float> steps{1, 2};
    float innerX = 7;
    std::vector<int> itemSizes;
    std::shared_ptr<const InnerSettings> inner = std::make_shared<InnerSettings>();

    // Fields are passed by reference and nothing is assigned here, so keeping a default just means
    // that the reader left the field alone. The braces give the inclusive range of a number; for
    // offset and steps it applies to each component or element.
    void Read(engine::AssetReader& r) override {
        r.Read("count", count, {0, 100});
        r.Read("speed", speed, {0, 10});
        r.Read("enabled", enabled);
        r.Read("label", label);
        r.Read("offset", offset, {-100, 100});
        r.Read("tint", tint);
        r.Read("steps", steps, {0, 10});
        // The callback gets a reader for the nested object but stores into the outer struct.
        // Reports still name the field from the top, as in nested.x.
        r.ReadObject("nested", [this](engine::AssetReader& n) { n.Read("x", innerX, {0, 100}); });
        r.ReadArray("items", [this](engine::AssetReader& item) {
            // Starts outside the accepted range of 0 to 100. The push below happens whether or not
            // the read succeeded, so a refused size would be recorded as -1, which no valid item
            // can produce.
            int size = -1;
            item.Read("size", size, {0, 100});
            itemSizes.push_back(size);
        });
        r.ReadAsset("inner", inner);
    }
};

// Never passed to Read, so it holds the plain initializers that the tests compare against.
const ProbeSettings kDefaults;

// Compares field by field, so a new field in ProbeSettings needs its own line here to be covered.
void ExpectDefaults(const ProbeSettings& s) {
    EXPECT_EQ(s.count, kDefaults.count);
    EXPECT_EQ(s.speed, kDefaults.speed);
    EXPECT_EQ(s.enabled, kDefaults.enabled);
    EXPECT_EQ(s.label, kDefaults.label);
    EXPECT_EQ(s.offset, kDefaults.offset);
    EXPECT_EQ(s.steps, kDefaults.steps);
    EXPECT_EQ(s.innerX, kDefaults.innerX);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Resources, LoadsEveryFieldTheAssetHolds) {
    testsupport::AssetDir assets;
    // The colour is written as RRGGBBAA: FF gives red 255/255 = 1, and the last pair, hex 80 =
    // 128, gives alpha 128/255, about 0.502.
    assets.Write("Probe", R"({"count": 9, "speed": 2.5, "enabled": false, "label": "hi", "offset": [4, 5, 6],
        "tint": "#FF000080", "steps": [0.5], "nested": {"x": 11}, "items": [{"size": 1}, {"size": 2}],
        "inner": "Folder/Inner"})");
    assets.Write("Folder/Inner", R"({"weight": 4})");
    LogCapture capture;
    auto s = Resources::Load<ProbeSettings>("Probe");
    // The streamed part is evaluated only when the check fails, and then there is at least one
    // message, so indexing the first is valid.
    EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0];
    EXPECT_EQ(s->count, 9);
    EXPECT_EQ(s->speed, 2.5f);
    EXPECT_FALSE(s->enabled);
    EXPECT_EQ(s->label, "hi");
    EXPECT_EQ(s->offset, glm::vec3(4, 5, 6));
    EXPECT_FLOAT_EQ(s->tint.r, 1.0f);
    EXPECT_NEAR(s->tint.a, 128.0f / 255.0f, 1e-6);
    // The loaded list replaces the default {1, 2} instead of being appended to it.
    EXPECT_EQ(s->steps, (std::vector<float>{0.5f}));
    EXPECT_EQ(s->innerX, 11);
    EXPECT_EQ(s->itemSizes, (std::vector<int>{1, 2}));
    EXPECT_EQ(s->inner->weight, 4);
    // Compares two shared pointers, so it passes only if both loads return the very same object,
    // not merely equal contents.
    EXPECT_EQ(Resources::Load<ProbeSettings>("Probe"), s) << "loaded once and shared";
}

TEST(Resources, MissingAssetIsReportedWithItsPathAndKeepsDefaults) {
    testsupport::AssetDir assets;
    LogCapture capture;
    auto s = Resources::Load<ProbeSettings>("Nowhere/Probe");
    ExpectDefaults(*s);
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(capture.Messages().size(), 1u);
    const std::string message = capture.Messages()[0];
    EXPECT_TRUE(Contains(message, "Nowhere/Probe")) << message;
    EXPECT_TRUE(Contains(message, assets.FileOf("Nowhere/Probe"))) << message;
    // The failed load is remembered as well: asking for the same name again adds no second
    // message.
    Resources::Load<ProbeSettings>("Nowhere/Probe");
    EXPECT_EQ(capture.Messages().size(), 1u) << "reported once";
    EXPECT_FALSE(Resources::Exists("Nowhere/Probe"));
}

TEST(Resources, MalformedAssetIsReportedWithItsFileAndKeepsDefaults) {
    // A cut-off object, an array, an empty file and a bare string. The second and fourth are valid
    // JSON, so they show that the root must also be an object.
    for (const char* text : {"{\"count\": 9,", "[1, 2, 3]", "", "\"just text\""}) {
        // A new folder in each round also drops the cached "Probe", so the next text is really
        // read.
        testsupport::AssetDir assets;
        const std::string file = assets.Write("Probe", text);
        LogCapture capture;
        auto s = Resources::Load<ProbeSettings>("Probe");
        ExpectDefaults(*s);
        ASSERT_EQ(capture.Messages().size(), 1u) << text;
        EXPECT_TRUE(Contains(capture.Messages()[0], file)) << capture.Messages()[0];
    }
}

struct WrongField {
    const char* name;
    const char* json;  // one field of the wrong type, next to a good "speed"
    const char* field; // how the report names it
    // GoogleTest finds this by overload lookup and prints the case name instead of the raw bytes
    // of the struct.
    friend void PrintTo(const WrongField& c, std::ostream* os) { *os << c.name; }
};

class ResourcesWrongField : public ::testing::TestWithParam<WrongField> {};

TEST_P(ResourcesWrongField, IsReportedWithFileAndFieldWhileOthersLoad) {
    const WrongField& c = GetParam();
    testsupport::AssetDir assets;
    // For the first case this builds {"speed": 4, "count": "many"}. The good field stands before
    // the bad one.
    const std::string file = assets.Write("Probe", std::string("{\"speed\": 4, ") + c.json + "}");
    LogCapture capture;
    auto s = Resources::Load<ProbeSettings>("Probe");
    EXPECT_EQ(s->speed, 4.0f) << "the good field still loads";
    // These comparisons run for all cases. The field that a case spoils must have kept its
    // default, and the others were not in the file at all.
    EXPECT_EQ(s->count, kDefaults.count);
    EXPECT_EQ(s->label, kDefaults.label);
    EXPECT_EQ(s->offset, kDefaults.offset);
    EXPECT_EQ(s->enabled, kDefaults.enabled);
    EXPECT_EQ(s->innerX, kDefaults.innerX);
    ASSERT_EQ(capture.Messages().size(), 1u);
    const std::string message = capture.Messages()[0];
    EXPECT_TRUE(Contains(message, file)) << message;
    // The quotes make the match cover the whole path: a report naming only 'x' would not satisfy
    // 'nested.x'.
    EXPECT_TRUE(Contains(message, std::string("'") + c.field + "'")) << message;
}

// Covers wrong types, wrong shapes and numbers too large at different widths. 3000000000 exceeds a
// 32-bit int (2147483647), 18446744073709551615 is the largest unsigned 64-bit value and does not
// fit a signed one, and 1e300 is beyond a float's limit of about 3.4e38. The values -1 and 101 lie
// one step outside count's range of 0 to 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourcesWrongField,
    ::testing::Values(WrongField{"TextForInt", R"("count": "many")", "count"},
                      WrongField{"FractionForInt", R"("count": 2.5)", "count"},
                      WrongField{"IntOutOfRange", R"("count": 3000000000)", "count"},
                      WrongField{"NumberForBool", R"("enabled": 1)", "enabled"},
                      WrongField{"NumberForText", R"("label": 5)", "label"},
                      WrongField{"ShortVector", R"("offset": [1, 2])", "offset"},
                      WrongField{"BadColour", R"("tint": "#12345")", "tint"},
                      WrongField{"TextInNumberList", R"("steps": [1, "x"])", "steps"},
                      WrongField{"NestedField", R"("nested": {"x": "far"})", "nested.x"},
                      WrongField{"NestedNotObject", R"("nested": 3)", "nested"},
                      WrongField{"ArrayElement", R"("items": [{"size": 1}, {"size": "big"}])", "items[1].size"},
                      WrongField{"AssetReferenceNotText", R"("inner": 12)", "inner"},
                      WrongField{"IntBelowRange", R"("count": -1)", "count"},
                      WrongField{"IntAboveRange", R"("count": 101)", "count"},
                      WrongField{"LargestUnsigned", R"("count": 18446744073709551615)", "count"},
                      WrongField{"LargestSigned", R"("count": 9223372036854775807)", "count"},
                      WrongField{"FloatBeyondFloats", R"("nested": {"x": 1e300})", "nested.x"},
                      WrongField{"VectorComponentOutOfRange", R"("offset": [1, 2, 1000])", "offset"},
                      WrongField{"ColourComponentOutOfRange", R"("tint": [1, 0, 2])", "tint"},
                      WrongField{"ListElementOutOfRange", R"("steps": [1, 11])", "steps"},
                      WrongField{"ArrayElementOutOfRange", R"("items": [{"size": 1}, {"size": 1000000000}])",
                                 "items[1].size"}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// A numeric field holds anything from the low end of its range to the high end, both included;
// outside, the report gives the file, the field, the value and the range.
TEST(Resources, NumbersOutsideTheirRangeAreReportedWithValueAndRange) {
    testsupport::AssetDir assets;
    assets.Write("Probe", R"({"count": 100, "speed": 0, "offset": [-100, 0, 100], "steps": [0, 10]})");
    {
        // Scoped so that this capture has ended before the second one below starts.
        LogCapture capture;
        auto s = Resources::Load<ProbeSettings>("Probe");
        EXPECT_TRUE(capture.Messages().empty()) << capture.Messages()[0];
        EXPECT_EQ(s->count, 100);
        EXPECT_EQ(s->speed, 0.0f);
        EXPECT_EQ(s->offset, glm::vec3(-100, 0, 100));
        EXPECT_EQ(s->steps, (std::vector<float>{0, 10}));
    }
    const std::string file = assets.Write("Probe", R"({"count": -1, "speed": 10.5})");
    // Load shares what it already holds under a name, so without this the rewritten file would not
    // be read and count would still be 100.
    Resources::ClearCache();
    LogCapture capture;
    auto s = Resources::Load<ProbeSettings>("Probe");
    EXPECT_EQ(s->count, kDefaults.count);
    EXPECT_EQ(s->speed, kDefaults.speed);
    // One message for each refused field, in the order in which Read asks for them: count, then
    // speed.
    ASSERT_EQ(capture.Messages().size(), 2u);
    EXPECT_EQ(capture.Messages()[0], file + ": field 'count' is -1, outside 0 to 100; keeping the default");
    EXPECT_EQ(capture.Messages()[1], file + ": field 'speed' is 10.5, outside 0 to 10; keeping the default");
}

TEST(Resources, AReferenceToAMissingAssetIsReportedAndKeepsItsDefaults) {
    testsupport::AssetDir assets;
    assets.Write("Probe", R"({"inner": "Folder/Gone"})");
    LogCapture capture;
    auto s = Resources::Load<ProbeSettings>("Probe");
    // The reference stays non-null, so code using the settings can follow it without a check.
    EXPECT_EQ(s->inner->weight, 1.0f);
    // The missing target gives a single message; the field that refers to it adds none of its own.
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_TRUE(Contains(capture.Messages()[0], assets.FileOf("Folder/Gone"))) << capture.Messages()[0];
}

TEST(Resources, SetRootForgetsWhatWasLoaded) {
    testsupport::AssetDir first;
    first.Write("Probe", R"({"count": 1})");
    EXPECT_EQ(Resources::Load<ProbeSettings>("Probe")->count, 1);
    // The first folder still exists here, but creating the second moves the root. If the cache
    // outlived that move, the load below would return the first object, with count 1.
    testsupport::AssetDir second;
    second.Write("Probe", R"({"count": 2})");
    EXPECT_EQ(Resources::Load<ProbeSettings>("Probe")->count, 2);
}

} // namespace
