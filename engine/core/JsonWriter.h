#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// Writes JSON objects into a text the caller keeps, byte for byte as nlohmann's dump() (compact)
/// or dump(indent) writes the same values, without building a document: the save store and the
/// analytics stand-ins write during play, and with a kept text whose room survives they do not
/// touch the heap. Objects nest up to MaxDepth; texts must be UTF-8 (Ok() tells).
class JsonWriter {
public:
    static constexpr int MaxDepth = 8;

    /// Writes into `out`, emptied first; `indent` < 0 is compact.
    explicit JsonWriter(std::string& out, int indent = -1);

    void BeginObject();
    void EndObject();
    /// The next member's key; its value follows.
    void Key(std::string_view key);
    void String(std::string_view text);
    void Int(std::int64_t value);
    void Bool(bool value);
    /// As dump writes a double: the shortest text that reads back the same ("null" for NaN and
    /// infinities).
    void Real(double value);

    /// False once a text was not valid UTF-8 (dump throws there) or objects nested too deep.
    bool Ok() const { return ok_; }

    /// Whether `text` is valid UTF-8, as dump requires of every string.
    static bool ValidUtf8(std::string_view text);

private:
    void Quoted(std::string_view text);
    void NewLine(int depth);

    std::string& out_;
    int indent_;
    int depth_ = 0;
    int members_[MaxDepth + 1] = {};
    bool ok_ = true;
};

} // namespace engine
