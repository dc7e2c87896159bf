// The journal reader on any text: it either refuses with a reason or gives a journal that writes
// back to text it reads again as the same journal.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Journal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    kestrun_app::Journal journal;
    std::string error;
    if (!kestrun_app::Journal::Read(in, journal, error)) {
        if (error.empty()) __builtin_trap(); // a refusal always says why
        return 0;
    }
    std::ostringstream written;
    journal.Write(written);
    std::istringstream again(written.str());
    kestrun_app::Journal reread;
    if (!kestrun_app::Journal::Read(again, reread, error)) __builtin_trap();
    if (reread.frames != journal.frames || reread.events.size() != journal.events.size() ||
        reread.saves.size() != journal.saves.size() || reread.seed != journal.seed)
        __builtin_trap();
    return 0;
}
