/*
 * Loads the store review settings at launch and opens the configured link on request, after
 * checking its form. Reset puts default settings back, so Settings always has an object to refer
 * to after it.
 */
#include "framework/features/storereview/StoreReviewManager.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/core/Statics.h"
#include "engine/platform/PlatformDevice.h"
#include "engine/resources/Resources.h"
#include "framework/core/CorvelResourcesPaths.h"

namespace Corvel::Scripts::Systems::StoreReviewSystem {

void StoreReviewManager::Initialize() { LoadResources(); }

void StoreReviewManager::Reset() { storeReviewSettings = std::make_shared<StoreReviewSettings>(); }

void StoreReviewManager::LoadResources() {
    engine::Statics::Register(&StoreReviewManager::Reset);
    storeReviewSettings = engine::Resources::Load<StoreReviewSettings>(Core::CorvelResourcesPaths::StoreReviewSettings);
}

bool StoreReviewManager::IsHttpsAddress(const std::string& link) {
    constexpr std::string_view scheme = "https://";
    // The bare scheme, 8 characters long, is rejected too; this also keeps the indexing below in
    // range.
    if (link.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(link[i])) != scheme[i]) return false;
    // The unsigned type matters: where char is signed, bytes above 0x7F would be negative and
    // count as control characters.
    for (unsigned char ch : link)
        if (ch <= ' ' || ch == 0x7F) return false;
    // The host runs up to the first '/', '?' or '#', and must not be empty or carry credentials.
    const std::size_t hostEnd = link.find_first_of("/?#", scheme.size());
    const std::string host = link.substr(scheme.size(),
                                         hostEnd == std::string::npos ? std::string::npos : hostEnd - scheme.size());
    // Only the host part is searched, so an '@' later in the path or query is accepted. A leading
    // ':' would mean a port without a host.
    return !host.empty() && host.find('@') == std::string::npos && host.front() != ':' && host.front() != '.';
}

void StoreReviewManager::RequestStoreReviewFromLink() {
    const std::string& link = storeReviewSettings->AppStoreLink();
    if (!IsHttpsAddress(link)) {
        engine::Log::Error("Store review link \"" + link + "\" is not an https address; not opened");
        return;
    }
    engine::PlatformDevice::Current().OpenURL(link);
}

} // namespace Corvel::Scripts::Systems::StoreReviewSystem
