/*
 * Adds the program's services around the engine fixture, resetting them before the engine is set
 * up and after it is gone.
 */
#include "support/HeadlessFixture.h"

#include "content/Program.h"

namespace testsupport {

void EngineFixture::SetUp() {
    Kestrun::Content::Program::ResetServices();
    EngineOnlyFixture::SetUp();
}

void EngineFixture::TearDown() {
    EngineOnlyFixture::TearDown();
    Kestrun::Content::Program::ResetServices();
}

// Needs SetUp first, which creates the data folder.
void EngineFixture::Boot() { Kestrun::Content::Program::Boot(data->Str()); }

void EngineFixture::EnterGame() {
    Boot();
    Kestrun::Content::Program::EnterGameScene();
}

} // namespace testsupport
