// The save store's reader on any file contents: it must never crash, hang or throw, only load
// or set the file aside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/save/SaveStore.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::string name = (std::filesystem::temp_directory_path() / "kestrun-fuzz-store-XXXXXX").string();
        if (!::mkdtemp(name.data())) std::abort();
        return std::filesystem::path(name);
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = Folder();
    std::ofstream(folder / "save.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        engine::LogCapture quiet; // an unreadable store is said once per input: not to the terminal
        engine::SaveStore store(folder.string());
        // Whatever was read must read back by type without surprises.
        (void)store.Size();
        (void)store.GetInt("crntlvl", 0);
        (void)store.GetFloat("Default", 0.0f);
        (void)store.GetBool("sound", true);
        (void)store.GetDouble("time", 0.0);
    }
    // A file set aside, or anything else the store left, must not carry into the next input.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
    return 0;
}
