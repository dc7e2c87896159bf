#include "engine/platform/AnalyticsOutbox.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/save/SaveStore.h"

namespace engine {
namespace {
bool reported = false;
void ResetReported() { reported = false; }
} // namespace

std::string AnalyticsOutbox::FilePath() {
    return (std::filesystem::path(SaveStore::DataDirectory()) / FileName).string();
}

void AnalyticsOutbox::Append(const std::string& jsonLine) {
    Statics::Register(&ResetReported);
    const std::string file = FilePath();
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << jsonLine << '\n';
    out.flush();
    if (!out && !reported) {
        reported = true;
        Log::Error("Analytics outbox " + file + " cannot be written; analytics calls are dropped");
    }
}

} // namespace engine
