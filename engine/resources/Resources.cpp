#include "engine/resources/Resources.h"

#include <algorithm>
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

std::string FindRoot() {
    if (const char* env = std::getenv("KESTRUN_ASSETS"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "assets", ec) && fs::exists(dir / "assets" / "Game Settings.json", ec))
                return (dir / "assets").string();
        }
    }
    return KESTRUN_ASSETS_DIR;
}

const json& J(const void* p) { return *static_cast<const json*>(p); }
} // namespace

const std::string& Resources::Root() {
    auto& root = RootStorage();
    if (root.empty()) root = FindRoot();
    return root;
}

void Resources::SetRoot(std::string root) {
    RootStorage() = std::move(root);
    ClearCache();
}

std::string Resources::FilePath(const std::string& path, const std::string& extension) {
    return (fs::path(Root()) / (path + extension)).string();
}

bool Resources::Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(FilePath(path, ".json"), ec);
}

std::map<std::pair<std::string, std::type_index>, std::shared_ptr<const void>>& Resources::Cache() {
    static std::map<std::pair<std::string, std::type_index>, std::shared_ptr<const void>> cache;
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
    json doc = json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) return json(json::value_t::discarded);
    return doc;
}

std::string TypeField(const json& doc) {
    auto it = doc.find("$type");
    return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}
} // namespace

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
        fs::path relative = it->path().lexically_relative(root);
        relative.replace_extension();
        paths.push_back(relative.generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::string Resources::TypeOf(const std::string& path) {
    const json doc = ReadObjectFile(FilePath(path, ".json"));
    return doc.is_discarded() ? std::string() : TypeField(doc);
}

void Resources::Fill(const std::string& path, SettingsAsset& asset) {
    const std::string file = FilePath(path, ".json");
    std::ifstream in(file);
    if (!in) {
        Log::Error("Settings asset \"" + path + "\" not found (" + file + "); using defaults");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error(file + ": not a valid JSON object; using defaults");
        return;
    }
    AssetReader reader(file, "", &doc);
    asset.Read(reader);
}

AssetReader::AssetReader(std::string file, std::string path, const void* document)
    : file_(std::move(file)), path_(std::move(path)), json_(document) {}

const void* AssetReader::Field(std::string_view field) const {
    const json& j = J(json_);
    auto it = j.find(std::string(field));
    return it == j.end() ? nullptr : &*it;
}

bool AssetReader::Has(std::string_view field) const { return Field(field) != nullptr; }

void AssetReader::Report(std::string_view field, std::string_view problem) const {
    std::string full = path_.empty() ? std::string(field) : path_ + "." + std::string(field);
    Log::Error(file_ + ": field '" + full + "' " + std::string(problem) + "; keeping the default");
}

void AssetReader::Read(std::string_view field, bool& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_boolean()) return Report(field, "should be true or false");
    out = J(p).get<bool>();
}

void AssetReader::Read(std::string_view field, int& out) {
    const void* p = Field(field);
    if (!p) return;
    const json& v = J(p);
    if (!v.is_number_integer()) return Report(field, "should be a whole number");
    const auto wide = v.get<long long>();
    if (wide < INT32_MIN || wide > INT32_MAX) return Report(field, "is out of the 32-bit range");
    out = static_cast<int>(wide);
}

void AssetReader::Read(std::string_view field, float& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_number()) return Report(field, "should be a number");
    out = J(p).get<float>();
}

void AssetReader::Read(std::string_view field, double& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_number()) return Report(field, "should be a number");
    out = J(p).get<double>();
}

void AssetReader::Read(std::string_view field, std::string& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_string()) return Report(field, "should be a text");
    out = J(p).get<std::string>();
}

namespace {
bool Numbers(const json& v, std::size_t minCount, std::size_t maxCount) {
    if (!v.is_array() || v.size() < minCount || v.size() > maxCount) return false;
    for (auto& e : v)
        if (!e.is_number()) return false;
    return true;
}
} // namespace

void AssetReader::Read(std::string_view field, glm::vec2& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!Numbers(J(p), 2, 2)) return Report(field, "should be an array of 2 numbers");
    out = {J(p)[0].get<float>(), J(p)[1].get<float>()};
}

void AssetReader::Read(std::string_view field, glm::ivec2& out) {
    const void* p = Field(field);
    if (!p) return;
    const json& v = J(p);
    if (!v.is_array() || v.size() != 2 || !v[0].is_number_integer() || !v[1].is_number_integer())
        return Report(field, "should be an array of 2 whole numbers");
    out = {v[0].get<int>(), v[1].get<int>()};
}

void AssetReader::Read(std::string_view field, glm::vec3& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!Numbers(J(p), 3, 3)) return Report(field, "should be an array of 3 numbers");
    out = {J(p)[0].get<float>(), J(p)[1].get<float>(), J(p)[2].get<float>()};
}

void AssetReader::Read(std::string_view field, Color& out) {
    const void* p = Field(field);
    if (!p) return;
    const json& v = J(p);
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        const bool okLength = s.size() == 7 || s.size() == 9;
        if (!okLength || s[0] != '#' || s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            return Report(field, "should be a colour like \"#RRGGBB\" or \"#RRGGBBAA\"");
        auto byte = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
        out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
        return;
    }
    if (!Numbers(v, 3, 4)) return Report(field, "should be a colour: [r, g, b, a] or \"#RRGGBBAA\"");
    out = Color(v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v.size() == 4 ? v[3].get<float>() : 1.0f);
}

void AssetReader::Read(std::string_view field, std::vector<float>& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!Numbers(J(p), 0, SIZE_MAX)) return Report(field, "should be an array of numbers");
    out = J(p).get<std::vector<float>>();
}

void AssetReader::Read(std::string_view field, std::vector<std::string>& out) {
    const void* p = Field(field);
    if (!p) return;
    const json& v = J(p);
    if (!v.is_array()) return Report(field, "should be an array of texts");
    for (auto& e : v)
        if (!e.is_string()) return Report(field, "should be an array of texts");
    out = v.get<std::vector<std::string>>();
}

void AssetReader::Read(std::string_view field, const Template*& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_string()) return Report(field, "should be a template path");
    const std::string path = J(p).get<std::string>();
    const Template* t = Template::Find(path);
    if (!t) return Report(field, "names the template \"" + path + "\", which does not exist");
    out = t;
}

void AssetReader::Read(std::string_view field, Material*& out) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_string()) return Report(field, "should be a material path");
    out = Material::Get(J(p).get<std::string>());
}

void AssetReader::ReadArray(std::string_view field, const std::function<void(AssetReader&)>& each) {
    const void* p = Field(field);
    if (!p) return;
    const json& v = J(p);
    if (!v.is_array()) return Report(field, "should be an array");
    for (std::size_t i = 0; i < v.size(); ++i) {
        const std::string inner = (path_.empty() ? "" : path_ + ".") + std::string(field) + "[" + std::to_string(i) + "]";
        if (!v[i].is_object()) {
            Log::Error(file_ + ": field '" + inner + "' should be an object; skipped");
            continue;
        }
        AssetReader element(file_, inner, &v[i]);
        each(element);
    }
}

void AssetReader::ReadObject(std::string_view field, const std::function<void(AssetReader&)>& inner) {
    const void* p = Field(field);
    if (!p) return;
    if (!J(p).is_object()) return Report(field, "should be an object");
    AssetReader nested(file_, (path_.empty() ? "" : path_ + ".") + std::string(field), p);
    inner(nested);
}

} // namespace engine
