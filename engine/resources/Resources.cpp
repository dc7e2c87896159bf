/*
 * Finds settings assets on disk, reads their JSON into records, and reads an edited asset again
 * while its old values stay in use. A resource path is the file's place under Root() without
 * ".json". ReadText parses a document and hands an AssetReader to the asset's own Read, which asks
 * for its fields by name. Problems go to the error log unless FillChecked has pointed this
 * thread's problemSink at a Reload, which then collects them. An AssetReader holds a pointer into
 * the parsed document, so it must not outlive that document.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "engine/resources/AssetReader.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
std::string& RootStorage() {
    static std::string root;
    return root;
}

// A non-empty KESTRUN_ASSETS wins, with no check that the folder exists. Otherwise the folders
// above the executable are tried from the nearest up: a program at /opt/game/bin/run tries
// /opt/game/bin/assets, then /opt/game/assets, then /opt/assets. The folder compiled in is the
// last resort, also where /proc/self/exe cannot be read.
std::string FindRoot() {
    if (const char* env = std::getenv("KESTRUN_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            // The settings file must be inside as well, so that an unrelated folder called
            // "assets" higher up is not taken.
            if (fs::is_directory(dir / "assets", ec) && fs::exists(dir / "assets" / "Game Settings.json", ec))
                return (dir / "assets").string();
        }
    }
    return KESTRUN_ASSETS_DIR;
}

// Undoes the opaque pointer of the header; `p` must point to a live nlohmann::json and must not be
// null.
const json& J(const void* p) { return *static_cast<const json*>(p); }

// While an edited asset is read again its problems are collected here, not logged: the edit is
// refused as a whole and reported once, with the old values kept.
thread_local std::vector<std::string>* problemSink = nullptr;

// `what` ends where the usual outcome is said, so a collected problem can say its own.
void Problem(const std::string& what, const std::string& outcome) {
    if (problemSink)
        problemSink->push_back(what);
    else
        Log::Error(what + "; " + outcome);
}
} // namespace

const std::string& Resources::Root() {
    auto& root = RootStorage();
    // The search runs on first use and its result is kept. Setting an empty root makes the next
    // call search again.
    if (root.empty()) root = FindRoot();
    return root;
}

void Resources::SetRoot(std::string root) {
    RootStorage() = std::move(root);
    // Cache keys hold paths relative to the root, so entries loaded under the old root would
    // otherwise answer for files of the new one.
    ClearCache();
}

std::string Resources::FilePath(const std::string& path, const std::string& extension) {
    // The extension is appended, not replaced, so a dot in the name survives: "Level 1.5" becomes
    // "Level 1.5.json".
    return (fs::path(Root()) / (path + extension)).string();
}

bool Resources::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(FilePath(path, ".json"), ec);
}

// The key pairs the path with a type, so one file read as two record types has two entries.
std::map<std::pair<std::string, std::type_index>, Resources::Entry>& Resources::Cache() {
    static std::map<std::pair<std::string, std::type_index>, Entry> cache;
    return cache;
}

void Resources::ClearCache() { Cache().clear(); }

namespace {
// The asset's JSON object, or a discarded value when it cannot be read.
json ReadObjectFile(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return json(json::value_t::discarded);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument turns exceptions off: bad JSON comes back as a discarded value, the same
    // result as a file that does not open.
    json doc = json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) return json(json::value_t::discarded);
    return doc;
}

std::string TypeField(const json& doc) {
    auto it = doc.find("$type");
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

// Opens and parses every ".json" file under the folder on each call, so it is not meant for a
// frame loop. A folder that does not exist gives an empty list.
std::vector<std::string> Resources::FindAll(const std::string& folder, const std::string& type) {
    std::vector<std::string> paths;
    const fs::path root(Root());
    const fs::path base = folder.empty() ? root : root / folder;
    std::error_code ec;
    if (!fs::is_directory(base, ec)) return paths;
    for (fs::recursive_directory_iterator it(base, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        const json doc = ReadObjectFile(it->path());
        if (doc.is_discarded()) {
            Log::Error(it->path().string() + ": not a valid JSON object; skipped");
            continue;
        }
        if (TypeField(doc) != type) continue;
        // Taken relative to the root, not to `folder`, so that the result works as a resource
        // path: "Levels/Easy/One.json" under the root gives "Levels/Easy/One".
        fs::path relative = it->path().lexically_relative(root);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    // Directory iteration has no fixed order; sorting gives the same list on every run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Resources::TypeOf(const std::string& path) {
    const json doc = ReadObjectFile(FilePath(path, ".json"));
    return doc.is_discarded() ? std::string() : TypeField(doc);
}

// A missing file leaves `asset` as it was passed in, so its defaults stand.
void Resources::Fill(const std::string& path, SettingsAsset& asset) {
    const std::string file = FilePath(path, ".json");
    std::ifstream in(file);
    if (!in) {
        Log::Error("Settings asset \"" + path + "\" not found (" + file + "); using defaults");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    ReadText(file, text.str(), asset);
}

// Reads the edited file into `asset` with problems collected in `reload`. The result covers the
// whole list, so a problem added before this call also makes it false.
bool Resources::FillChecked(SettingsAsset& asset, Reload& reload) {
    std::ifstream in(reload.file);
    if (!in) {
        reload.problems.push_back(reload.file + ": cannot be read");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    // The former sink is put back afterwards, so a checked read inside another one does not end
    // the collecting of the outer one.
    std::vector<std::string>* outer = problemSink;
    problemSink = &reload.problems;
    ReadText(reload.file, text.str(), asset);
    problemSink = outer;
    return reload.problems.empty();
}

Resources::Reload Resources::ReadAgain(const std::string& path) {
    Reload reload;
    reload.path = path;
    reload.file = FilePath(path, ".json");
    // Copied first: reading may load assets the edited one names, which adds to the cache.
    std::vector<Entry> entries;
    // Takes the entries of this path for each record type that can be read again.
    for (const auto& [key, entry] : Cache())
        if (key.first == path && entry.readAgain) entries.push_back(entry);
    for (const Entry& entry : entries) {
        entry.readAgain(reload);
        // Reading a fresh record may already have pushed its values out (a colour into a shared
        // material); the live record puts its own back until the edit is swapped in.
        entry.record->Apply();
    }
    // One bad read drops the swaps of all the record types, so an edit is never half applied.
    if (reload.Refused()) reload.swaps.clear();
    return reload;
}

void Resources::ReadText(const std::string& file, const std::string& text, SettingsAsset& asset) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Problem(file + ": not a valid JSON object", "using defaults");
        return;
    }
    AssetReader reader(file, "", &doc);
    asset.Read(reader);
    // Unknown names are looked for only when an edit is read again; a normal load passes over
    // them. The check must follow asset.Read, which fills the reader's list of asked names. It
    // covers the top level only, because readers of nested objects keep lists of their own.
    if (!problemSink) return;
    for (const auto& [name, value] : doc.items())
        if (name != "$type" && !reader.Asked(name))
            problemSink->push_back(file + ": field '" + name + "' is not a setting of this asset");
}

AssetReader::AssetReader(std::string file, std::string path, const void* document)
    : file_(std::move(file)), path_(std::move(path)), json_(document) {}

const void* AssetReader::Field(std::string_view field) const {
    // Noted before the lookup, so a field that is absent, or was only tested with Has, counts as
    // asked too. `asked_` is mutable for this reason.
    asked_.emplace_back(field);
    const json& j = J(json_);
    auto it = j.find(std::string(field));
    return it == j.end() ? nullptr : &*it;
}

bool AssetReader::Has(std::string_view field) const { return Field(field) != nullptr; }

bool AssetReader::Asked(std::string_view field) const {
    return std::find(asked_.begin(), asked_.end(), field) != asked_.end();
}

void AssetReader::Report(std::string_view field, std::string_view problem) const {
    // Nested readers carry the path down to them, so field "speed" in a reader at "waves[2]" is
    // reported as "waves[2].speed".
    std::string full = path_.empty() ? std::string(field) : path_ + "." + std::string(field);
    Problem(file_ + ": field '" + full + "' " + std::string(problem), "keeping the default");
}

namespace {
bool Numbers(const json& v, std::size_t minCount, std::size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (auto& e : v)
        if (!e.is_number()) return false;
    return true;
}

// A bound as a person would write it: 100, 0.25, 1e+38.
std::string Bound(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}
} // namespace

// Checks the kind of number first, then the bounds. `out` is written before the range check, so
// callers pass a local variable and copy it to their target only on success.
bool AssetReader::InRange(std::string_view field, const void* value, Range range, bool whole, double& out) const {
    const json& v = J(value);
    // The JSON library stores 5.0 as a floating-point number, so a whole field accepts 5 but
    // refuses 5.0.
    if (whole && !v.is_number_integer()) {
        Report(field, "should be a whole number");
        return false;
    }
    if (!v.is_number()) {
        Report(field, "should be a number");
        return false;
    }
    // Unsigned first: read as signed, the largest 64-bit number would pass as -1.
    out = v.is_number_unsigned()  ? static_cast<double>(v.get<std::uint64_t>())
          : v.is_number_integer() ? static_cast<double>(v.get<std::int64_t>())
                                  : v.get<double>();
    if (out >= range.min && out <= range.max) return true;
    Report(field, "is " + v.dump() + ", outside " + Bound(range.min) + " to " + Bound(range.max));
    return false;
}

bool AssetReader::Read(std::string_view field, bool& out) {
    const void* p = Field(field);
    if (!p) return false;
    if (!J(p).is_boolean()) {
        Report(field, "should be true or false");
        return false;
    }
    out = J(p).get<bool>();
    return true;
}

bool AssetReader::Read(std::string_view field, int& out, Range range) {
    const void* p = Field(field);
    double v = 0;
    // The range is narrowed to what an int holds, so the cast below cannot overflow. With a range
    // of 0 to 1e12, the value 3000000000 is refused as outside 0 to 2.14748365e+09.
    if (!p ||
        !InRange(field, p, {std::max(range.min, double(INT32_MIN)), std::min(range.max, double(INT32_MAX))}, true, v))
        return false;
    out = static_cast<int>(v);
    return true;
}

bool AssetReader::Read(std::string_view field, float& out, Range range) {
    const void* p = Field(field);
    double v = 0;
    if (!p || !InRange(field, p, range, false, v)) return false;
    out = static_cast<float>(v);
    return true;
}

bool AssetReader::Read(std::string_view field, double& out, Range range) {
    const void* p = Field(field);
    double v = 0;
    if (!p || !InRange(field, p, range, false, v)) return false;
    out = v;
    return true;
}

bool AssetReader::Read(std::string_view field, std::string& out) {
    const void* p = Field(field);
    if (!p) return false;
    if (!J(p).is_string()) {
        Report(field, "should be a text");
        return false;
    }
    out = J(p).get<std::string>();
    return true;
}

bool AssetReader::Read(std::string_view field, glm::vec2& out, Range range) {
    const void* p = Field(field);
    if (!p) return false;
    // The shape is checked first, so that the indexing below stays within the array.
    if (!Numbers(J(p), 2, 2)) {
        Report(field, "should be an array of 2 numbers");
        return false;
    }
    double x = 0, y = 0;
    // Both components are read before `out` is touched: [0.5, 3] with a range of 0 to 1 fails on
    // the second and leaves the whole vector unchanged.
    if (!InRange(field, &J(p)[0], range, false, x) || !InRange(field, &J(p)[1], range, false, y)) return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

bool AssetReader::Read(std::string_view field, glm::ivec2& out, Range range) {
    const void* p = Field(field);
    if (!p) return false;
    const json& v = J(p);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer()) {
        Report(field, "should be an array of 2 whole numbers");
        return false;
    }
    // Limited to the int range for the same reason as the single int.
    const Range r{std::max(range.min, double(INT32_MIN)), std::min(range.max, double(INT32_MAX))};
    double x = 0, y = 0;
    if (!InRange(field, &v[0], r, true, x) || !InRange(field, &v[1], r, true, y)) return false;
    out = {static_cast<int>(x), static_cast<int>(y)};
    return true;
}

bool AssetReader::Read(std::string_view field, glm::vec3& out, Range range) {
    const void* p = Field(field);
    if (!p) return false;
    if (!Numbers(J(p), 3, 3)) {
        Report(field, "should be an array of 3 numbers");
        return false;
    }
    double c[3] = {};
    for (int i = 0; i < 3; ++i)
        if (!InRange(field, &J(p)[static_cast<std::size_t>(i)], range, false, c[i])) return false;
    out = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2])};
    return true;
}

bool AssetReader::Read(std::string_view field, Color& out) {
    const void* p = Field(field);
    if (!p) return false;
    const json& v = J(p);
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        const bool okLength = s.size() == 7 || s.size() == 9;
        // With the length and every digit checked here, std::stoi below always gets two hex digits
        // and cannot throw.
        if (!okLength || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
            Report(field, "should be a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        // `i` is where a pair of digits starts, after the '#'. "#FF8000" gives 255, 128 and 0, so
        // red 1, green about 0.502, blue 0, and alpha 1 since there is no fourth pair.
        auto byte = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return true;
    }
    if (!Numbers(v, 3, 4)) {
        Report(field, "should be a colour: [r, g, b, a] or \"#RRGGBBAA\"");
        return false;
    }
    // Alpha starts at 1, so an array of three numbers gives an opaque colour. Components written
    // as 0 to 255 are refused: [255, 128, 0] fails on its first number.
    double c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < v.size(); ++i)
        if (!InRange(field, &v[i], {0, 1}, false, c[i])) return false;
    out = Color(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]), static_cast<float>(c[3]));
    return true;
}

bool AssetReader::Read(std::string_view field, std::vector<float>& out, Range range) {
    const void* p = Field(field);
    if (!p) return false;
    // Any length passes, an empty array included, which then empties the target.
    if (!Numbers(J(p), 0, SIZE_MAX)) {
        Report(field, "should be an array of numbers");
        return false;
    }
    // Gathered apart and moved over at the end, so one bad element leaves the old list whole.
    std::vector<float> values;
    for (const auto& e : J(p)) {
        double v = 0;
        if (!InRange(field, &e, range, false, v)) return false;
        values.push_back(static_cast<float>(v));
    }
    out = std::move(values);
    return true;
}

bool AssetReader::Read(std::string_view field, std::vector<std::string>& out) {
    const void* p = Field(field);
    if (!p) return false;
    const json& v = J(p);
    bool texts = v.is_array();
    // Stops at the first element that is not a text; an empty array passes and clears the target.
    for (std::size_t i = 0; texts && i < v.size(); ++i) texts = v[i].is_string();
    if (!texts) {
        Report(field, "should be an array of texts");
        return false;
    }
    out = v.get<std::vector<std::string>>();
    return true;
}

bool AssetReader::Read(std::string_view field, const Template*& out) {
    const void* p = Field(field);
    if (!p) return false;
    if (!J(p).is_string()) {
        Report(field, "should be a template path");
        return false;
    }
    const std::string path = J(p).get<std::string>();
    // The template is looked up while the field is read, so it must be findable by then; an
    // unknown name is reported and the old pointer stays.
    const Template* t = Template::Find(path);
    if (!t) {
        Report(field, "names the template \"" + path + "\", which does not exist");
        return false;
    }
    out = t;
    return true;
}

bool AssetReader::Read(std::string_view field, Material*& out) {
    const void* p = Field(field);
    if (!p) return false;
    if (!J(p).is_string()) {
        Report(field, "should be a material path");
        return false;
    }
    // Only a value that is not a text is reported here; the result of Material::Get is stored as
    // it comes.
    out = Material::Get(J(p).get<std::string>());
    return true;
}

void AssetReader::ReadArray(std::string_view field, const std::function<void(AssetReader&)>& each) {
    const void* p = Field(field);
    if (!p) return;
    const json& v = J(p);
    if (!v.is_array()) return Report(field, "should be an array");
    for (std::size_t i = 0; i < v.size(); ++i) {
        // The index is part of the path, so the first element of "items" in a reader at "waves[2]"
        // is called "waves[2].items[0]".
        const std::string inner = (path_.empty() ? "" : path_ + ".") + std::string(field) + "[" + std::to_string(i) +
                                  "]";
        if (!v[i].is_object()) {
            // Calls Problem directly because `inner` already holds the full path, which Report
            // would prefix a second time. The other elements are still read, but during a checked
            // read this one problem refuses the edit.
            Problem(file_ + ": field '" + inner + "' should be an object", "skipped");
            continue;
        }
        // The reader lives for one call of `each`, so the callback must not keep a reference to
        // it.
        AssetReader element(file_, inner, &v[i]);
        each(element);
    }
}

// `inner` is not called when the field is absent or not an object, so whatever it would have
// filled keeps its values.
void AssetReader::ReadObject(std::string_view field, const std::function<void(AssetReader&)>& inner) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_object()) return Report(field, "should be an object");
    AssetReader nested(file_, (path_.empty() ? "" : path_ + ".") + std::string(field), p);
    inner(nested);
}

} // namespace engine
