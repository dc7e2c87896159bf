#pragma once
#include "support/EngineOnlyFixture.h"

namespace testsupport {

/// The engine fixture with the program on top: Boot() runs the program's bootstrap; EnterGame()
/// also loads the game scene.
class EngineFixture : public EngineOnlyFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    void Boot();
    void EnterGame();
};

} // namespace testsupport
