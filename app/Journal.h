#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/InputEvent.h"
#include "engine/save/SaveStore.h"

namespace engine {
class Engine;
}

namespace kestrun_app {

/// A recorded run: what the game started from (screen, seed, every saved value) and every input
/// event the frame loop took, with its frame number and the frame times. Runs are recorded and
/// played on the simulated clock, so played back into a fresh game a journal gives the same run. Written as short text
/// lines (the format is in the README); a journal of another format version is refused.
struct Journal {
    static constexpr int FormatVersion = 1;

    struct TimedEvent {
        long long frame = 0;
        engine::InputEvent event;
    };
    /// From `frame` on, frames last `seconds` (until the next change).
    struct FrameTime {
        long long frame = 0;
        float seconds = 0;
    };

    glm::ivec2 screen{540, 960};
    std::uint64_t seed = 0;
    std::map<std::string, engine::SaveStore::Value> saves;
    std::vector<FrameTime> frameTimes;
    std::vector<TimedEvent> events;
    /// The number of frames the run lasted.
    long long frames = 0;

    /// The time of frame `frame` (1-based).
    float FrameSeconds(long long frame) const;

    void Write(std::ostream& out) const;
    /// False with a one-line reason (without the file name) when the text is not a journal this
    /// program can play.
    static bool Read(std::istream& in, Journal& journal, std::string& error);
};

/// Records a running engine into a Journal: the frame times and every input event as the frame
/// loop takes it. Create it once the game is booted, before the first frame.
class JournalRecorder {
public:
    JournalRecorder(engine::Engine& engine, std::uint64_t seed);
    ~JournalRecorder();
    JournalRecorder(const JournalRecorder&) = delete;
    JournalRecorder& operator=(const JournalRecorder&) = delete;

    /// The journal up to the last frame run.
    const Journal& Finish();
    /// Writes it (atomically: a temporary file renamed over the target); false on failure.
    bool WriteTo(const std::string& path);

private:
    struct State;
    engine::Engine& engine_;
    std::shared_ptr<State> state_;
};

} // namespace kestrun_app
