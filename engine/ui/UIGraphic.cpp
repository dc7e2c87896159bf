#include "engine/ui/UIGraphic.h"

#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UIGraphic::Rect() const { return Owner().GetComponent<RectTransform>(); }

} // namespace engine
