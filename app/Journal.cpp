/*
 * Turns a run into lines of text and back, and records one from a live engine. JournalRecorder
 * hooks two engine events, one for frame times and one for input, and both fill the same Journal;
 * WriteTo passes that journal to Write. Read parses the same lines and refuses what breaks the
 * format. Write and Read must change together, because the type letters, the rule for pointer
 * positions and the frame order are shared between them. FrameSeconds relies on that order too.
 */
#include "app/Journal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"

namespace kestrun_app {
namespace {
using Type = engine::InputEvent::Type;
constexpr const char* kMagic = "kestrun-journal";

// One letter a type: small files, readable by eye.
constexpr struct {
    // Letter and TypeOf both search this one table, so a new event type needs only one row here,
    // with a letter no other row uses.
    Type type;
    char letter;
} kTypes[] = {{Type::PointerDown, 'd'}, {Type::PointerMove, 'm'}, {Type::PointerUp, 'u'}, {Type::PointerCancel, 'c'},
              {Type::KeyDown, 'k'},     {Type::KeyUp, 'K'},       {Type::Pause, 'p'},     {Type::Focus, 'f'}};

char Letter(Type t) {
    for (const auto& e : kTypes)
        if (e.type == t) return e.letter;
    // A type without a row is written as '?', which Read then refuses because no row has that
    // letter.
    return '?';
}

// Leaves `out` untouched when the letter is unknown, so the caller must check the result.
bool TypeOf(char letter, Type& out) {
    for (const auto& e : kTypes)
        if (e.letter == letter) {
            out = e.type;
            return true;
        }
    return false;
}

// Nine significant digits bring every float back exactly; seventeen every double.
std::string Float(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
std::string Double(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}
} // namespace

float Journal::FrameSeconds(long long frame) const {
    float seconds = 1.0f / 60.0f;
    for (const FrameTime& t : frameTimes) {
        // The list ascends by frame, so the last entry not past `frame` wins. With changes at
        // frames 1 and 5, frame 4 gets the first time and frame 5 the second. Before any entry the
        // answer is 1/60.
        if (t.frame > frame) break;
        seconds = t.seconds;
    }
    return seconds;
}

void Journal::Write(std::ostream& out) const {
    out << kMagic << ' ' << FormatVersion << '\n';
    out << "screen " << screen.x << ' ' << screen.y << '\n';
    out << "seed " << seed << '\n';
    for (const auto& [key, value] : saves) {
        // The key is the rest of the line: the store's keys hold no line breaks.
        out << "save ";
        // The variant holds one alternative at a time, so at most one of these tests prints. The
        // letter lets Read restore the same type, since an int and a float may look alike as text.
        if (const bool* b = std::get_if<bool>(&value)) out << "b " << (*b ? 1 : 0);
        if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) out << "i " << *i;
        if (const float* f = std::get_if<float>(&value)) out << "f " << Float(*f);
        if (const double* d = std::get_if<double>(&value)) out << "d " << Double(*d);
        out << ' ' << key << '\n';
    }
    std::size_t t = 0, e = 0;
    // Frame times and events in frame order, a frame time before the events of its frame.
    while (t < frameTimes.size() || e < events.size()) {
        // Merges two lists that are each already in frame order. With a time change at frame 5 and
        // events at 3 and 5, the lines are event 3, time 5, event 5; the <= puts the time first on
        // a tie.
        if (t < frameTimes.size() && (e >= events.size() || frameTimes[t].frame <= events[e].frame)) {
            out << "t " << frameTimes[t].frame << ' ' << Float(frameTimes[t].seconds) << '\n';
            ++t;
            continue;
        }
        const TimedEvent& te = events[e++];
        out << te.frame << ' ' << Letter(te.event.type) << ' ' << te.event.code;
        // A cancel carries no position in the text. Read tests the same condition, so the two must
        // stay alike.
        if (te.event.IsPointer() && te.event.type != Type::PointerCancel)
            out << ' ' << Float(te.event.position.x) << ' ' << Float(te.event.position.y);
        out << '\n';
    }
    out << "end " << frames << '\n';
}

bool Journal::Read(std::istream& in, Journal& journal, std::string& error) {
    // Starts from defaults, so nothing of an earlier journal remains. After a failure `journal`
    // may hold the part read so far.
    journal = Journal{};
    std::string line;
    if (!std::getline(in, line)) {
        error = "is empty, not a kestrun journal";
        return false;
    }
    {
        std::istringstream head(line);
        std::string magic;
        int version = 0;
        if (!(head >> magic) || magic != kMagic || !(head >> version)) {
            error = "is not a kestrun journal";
            return false;
        }
        if (version != FormatVersion) {
            error = "is a journal of format " + std::to_string(version) + "; this kestrun plays format " +
                    std::to_string(FormatVersion) + " (record it again)";
            return false;
        }
    }
    bool ended = false;
    long long lastFrame = 0;
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty()) continue;
        std::istringstream s(line);
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (ended) return fail("text after the end");
        std::string word;
        s >> word;
        if (word == "screen") {
            if (!(s >> journal.screen.x >> journal.screen.y) || journal.screen.x <= 0 || journal.screen.y <= 0)
                return fail("a screen needs a width and a height");
        } else if (word == "seed") {
            if (!(s >> journal.seed)) return fail("a seed needs a number");
        } else if (word == "save") {
            std::string type, value, key;
            // Skipping the blank first and then taking the rest of the line lets a key contain
            // spaces.
            if (!(s >> type >> value) || !std::getline(s >> std::ws, key) || key.empty())
                return fail("a save needs a type, a value and a key");
            // The number parsers throw on text that is not a number or is out of range; the catch
            // turns that into an ordinary error line.
            try {
                if (type == "b")
                    journal.saves[key] = value == "1";
                else if (type == "i")
                    journal.saves[key] = static_cast<std::int32_t>(std::stol(value));
                else if (type == "f")
                    journal.saves[key] = std::stof(value);
                else if (type == "d")
                    journal.saves[key] = std::stod(value);
                else
                    return fail("unknown save type \"" + type + "\"");
            } catch (const std::exception&) {
                return fail("\"" + value + "\" is not a value of type " + type);
            }
        } else if (word == "t") {
            FrameTime t;
            // Written as a negation so that a NaN is refused too; zero seconds is allowed.
            if (!(s >> t.frame >> t.seconds) || t.frame < 1 || !(t.seconds >= 0))
                return fail("a frame time needs a frame and seconds");
            if (t.frame < lastFrame) return fail("frames must not go back");
            lastFrame = t.frame;
            journal.frameTimes.push_back(t);
        } else if (word == "end") {
            // May lie beyond the last event, since a run can go on without input, but not before
            // it.
            if (!(s >> journal.frames) || journal.frames < lastFrame) return fail("the end needs the last frame");
            ended = true;
        } else {
            TimedEvent te;
            std::string letter;
            try {
                // Event lines have no keyword: they begin with their frame number, so a word that
                // does not parse as one is an unknown line.
                te.frame = std::stoll(word);
            } catch (const std::exception&) {
                return fail("unknown line \"" + word + "\"");
            }
            if (!(s >> letter >> te.event.code) || letter.size() != 1 || !TypeOf(letter[0], te.event.type))
                return fail("an event needs a type letter and a code");
            if (te.event.IsPointer() && te.event.type != Type::PointerCancel &&
                !(s >> te.event.position.x >> te.event.position.y))
                return fail("a pointer event needs a position");
            if (te.frame < 1 || te.frame < lastFrame) return fail("frames must not go back");
            // Shared with the "t" lines, so times and events together must not go back; several
            // lines for one frame are fine.
            lastFrame = te.frame;
            journal.events.push_back(te);
        }
    }
    if (!ended) {
        error = "has no end line (the recording was cut short)";
        return false;
    }
    return true;
}

// Held by a shared_ptr so that the handlers can keep weak pointers to it and do nothing once the
// recorder is gone.
struct JournalRecorder::State {
    Journal journal;
    engine::HandlerKey frameKey, inputKey;
};

JournalRecorder::JournalRecorder(engine::Engine& engine, std::uint64_t seed)
    : engine_(engine), state_(std::make_shared<State>()) {
    Journal& j = state_->journal;
    j.screen = {engine::Screen::Width(), engine::Screen::Height()};
    j.seed = seed;
    // Taken at construction, so these are the values the run starts from, before its frames change
    // them.
    j.saves = engine::SaveStore::Default().Values();
    std::weak_ptr<State> weak = state_;
    state_->frameKey = engine.OnPlatformEvents.Add([weak, &engine] {
        auto st = weak.lock();
        if (!st) return;
        auto& times = st->journal.frameTimes;
        const float dt = engine.UnscaledDeltaTime();
        // Only changes are stored: a run at a steady 1/60 gives a single entry, for its first
        // frame. The exact comparison is intended, as FrameSeconds repeats the last time until the
        // next entry.
        if (times.empty() || times.back().seconds != dt) times.push_back({engine.FrameCount(), dt});
        st->journal.frames = engine.FrameCount();
    });
    state_->inputKey = engine.Input().OnTaken.Add([weak](long long frame, const engine::InputEvent& e) {
        if (auto st = weak.lock()) st->journal.events.push_back({frame, e});
    });
}

// Uses the engine reference, so the engine must outlive the recorder.
JournalRecorder::~JournalRecorder() {
    engine_.OnPlatformEvents.Remove(state_->frameKey);
    engine_.Input().OnTaken.Remove(state_->inputKey);
}

const Journal& JournalRecorder::Finish() { return state_->journal; }

bool JournalRecorder::WriteTo(const std::string& path) {
    // Lies beside the target, so the rename stays within one folder.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        Finish().Write(out);
        // Pushes buffered text out so that a write error shows in the stream before the rename.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

} // namespace kestrun_app
