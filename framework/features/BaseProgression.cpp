/*
 * Picks the concrete progression class for an asset path by comparing the asset's type name with
 * the names of the two supported classes.
 */
#include "framework/features/BaseProgression.h"

#include "engine/resources/AssetReader.h"
#include "engine/resources/Resources.h"
#include "framework/features/ArithmeticProgression.h"
#include "framework/features/GeometricProgression.h"

namespace Corvel::Scripts::Systems::UpgradesSystem {

std::shared_ptr<const BaseProgression> BaseProgression::Load(const std::string& path, engine::AssetReader& from,
                                                             const std::string& field) {
    const std::string type = engine::Resources::TypeOf(path);
    // The class must be known before the typed load, so a further kind of progression needs its
    // own branch here.
    if (type == engine::ShortTypeName<ArithmeticProgression>())
        return engine::Resources::Load<ArithmeticProgression>(path);
    if (type == engine::ShortTypeName<GeometricProgression>())
        return engine::Resources::Load<GeometricProgression>(path);
    // The report goes through the referring asset's reader, which ties it to the field holding the
    // path; callers must handle the nullptr.
    from.Report(field, "names \"" + path + "\", which is no progression asset");
    return nullptr;
}

} // namespace Corvel::Scripts::Systems::UpgradesSystem
