// The settings asset reader on any text, read into every kind of record the game has, then the
// record put to use where that is cheap (a road drawn, a curve evaluated): no value may crash,
// hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/resources/Resources.h"
#include "framework/core/PoolingSettings.h"
#include "framework/features/ArithmeticProgression.h"
#include "framework/features/GeometricProgression.h"
#include "framework/features/OfflineSettings.h"
#include "framework/features/RankSettings.h"
#include "framework/features/UpgradeSettings.h"
#include "framework/features/advertising/AdvertisingSettings.h"
#include "framework/features/creative/ScreenshotSettings.h"
#include "framework/features/graphics/GraphicsQualitySettings.h"
#include "framework/features/storereview/StoreReviewSettings.h"
#include "framework/services/CurrencyAnimationSettings.h"
#include "framework/services/CurrencySettings.h"
#include "framework/services/GameCurrencySettings.h"
#include "game/crowds/ColorSettings.h"
#include "game/crowds/CrowdSettings.h"
#include "game/level/EnvironmentSettings.h"
#include "game/level/LevelGenerationSettings.h"
#include "game/level/LevelGenerator.h"

namespace {
using namespace Corvel::Scripts::Systems;
using namespace Kestrun::Scripts::Systems;

// The record starts default-constructed and is handed back whatever became of the read, so text
// that does not parse still yields an object to exercise. Nothing here looks at a result from
// ReadText, which means the callers below must cope with defaults, half-filled records and wild
// values alike.
template <class T>
std::unique_ptr<T> Read(const std::string& text) {
    auto record = std::make_unique<T>();
    engine::Resources::ReadText("fuzz.json", text, *record);
    return record;
}
} // namespace

// One input is decoded as many times as there are record types, each time into a fresh record, so
// a value that fits one type is also tried against the others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built from pointer and length because the bytes carry no terminator: zero bytes inside the
    // input stay part of the text, and size 0 gives an empty text.
    const std::string text(reinterpret_cast<const char*>(data), size);

    const auto generation = Read<LevelGeneration::LevelGenerationSettings>(text);
    // The lowest int is written as a subtraction because 2147483648 does not fit in an int; the
    // plain literal would have a wider type and the list would no longer deduce to one.
    for (std::int32_t level : {1, 7, -2147483647 - 1, 2147483647})
        (void)LevelGeneration::LevelGenerator::GenerateRoad(level, *generation);

    const auto currency = Read<GameCurrencySystem::CurrencySettings>(text);
    // The last amount is close to the float maximum of about 3.4e38, so multiplying it by as
    // little as 1.2 gives infinity, which then has to survive any conversion to a count.
    for (float amount : {0.0f, 1.0f, 80.0f, 1e6f, 3e38f}) (void)currency->GetElementCount(amount);

    const auto animation = Read<GameCurrencySystem::CurrencyAnimationSettings>(text);
    // The first and last times lie outside the 0 to 1 span of an ease, one on either side.
    for (float t : {-1.0f, 0.0f, 0.5f, 1.0f, 2.0f}) {
        (void)animation->AnimationEase().Evaluate(t);
        (void)animation->ScaleEase().Evaluate(t);
    }

    const auto arithmetic = Read<UpgradesSystem::ArithmeticProgression>(text);
    const auto geometric = Read<UpgradesSystem::GeometricProgression>(text);
    // Large steps make growth overflow: a ratio of 1.1 raised to 10000 is about 10 to the 414,
    // beyond even a double.
    for (int n : {0, 1, 100, 10000}) {
        (void)arithmetic->Evaluate(n);
        (void)geometric->Evaluate(n);
    }

    (void)Read<Crowds::CrowdSettings>(text);
    (void)Read<Crowds::CrowdColorsSettings>(text);
    (void)Read<LevelGeneration::EnvironmentSettings>(text);
    (void)Read<GameCurrencySystem::GameCurrencySettings>(text);
    (void)Read<PoolingSystem::PoolingSettings>(text);
    (void)Read<UpgradesSystem::UpgradeSettings>(text);
    (void)Read<OfflineSystem::OfflineSettings>(text);
    (void)Read<RankingSystem::RankSettings>(text);
    (void)Read<AdvertisingSystem::AdvertisingSettings>(text);
    (void)Read<CreativeSystem::ScreenshotSettings>(text);
    (void)Read<GraphicsSystem::GraphicsQualitySettings>(text);
    (void)Read<StoreReviewSystem::StoreReviewSettings>(text);
    // libFuzzer takes 0 as an ordinary run; a failure shows as a crash, a sanitizer report, a
    // timeout or the memory limit, not through this value.
    return 0;
}
