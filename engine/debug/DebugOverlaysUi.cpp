/*
 * Draws the frame rate counter, the developer console and a short-lived notice with Dear ImGui on
 * SDL2 and OpenGL 3. Until Init succeeds, ProcessEvent takes no event and DrawOverlays draws
 * nothing. DrawOverlays builds a whole ImGui frame, but only when there is something to show, and
 * building it also carries out console clicks and edits and counts the notice down. The notice and
 * the initialised flag are file-level state shared by all callers.
 */
#include "engine/debug/DebugOverlaysUi.h"

#include <string>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/debug/ConsoleVariable.h"
#include "engine/debug/DebugConsole.h"
#include "engine/debug/DebugConsoleOverlay.h"
#include "engine/debug/FrameRateCounter.h"

#ifndef KESTRUN_IMGUI_BACKEND_GLES
#define KESTRUN_IMGUI_BACKEND_GLES 0
#endif

namespace engine {
namespace {
constexpr bool kBackendGles = KESTRUN_IMGUI_BACKEND_GLES != 0;
bool initialised = false;

ImVec4 ColourOf(LogLevel level) {
    switch (level) {
    case LogLevel::Error: return {1.0f, 0.45f, 0.4f, 1.0f};
    case LogLevel::Warning: return {1.0f, 0.85f, 0.35f, 1.0f};
    default: return {0.85f, 0.85f, 0.85f, 1.0f};
    }
}

// How many frames a notice stays: a few seconds at the usual rates.
constexpr int kNoticeFrames = 300;
std::string notice;
bool noticeIsError = false;
// Falls only when BuildWindows shows the notice, so one raised before Init keeps its full count
// until drawing starts.
int noticeFramesLeft = 0;

void BuildNotice() {
    const auto flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // The pivot (0, 1) pins the window's lower left corner, so longer text grows upwards from the
    // bottom edge.
    ImGui::SetNextWindowPos(ImVec2(8, display.y - 8), ImGuiCond_Always, ImVec2(0, 1));
    // On a display 1280 wide the window is at most 1264, a margin of 8 on each side, and the text
    // wraps at 1256.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0, 0), ImVec2(display.x - 16, display.y));
    ImGui::SetNextWindowBgAlpha(0.7f);
    if (ImGui::Begin("##Notice", nullptr, flags)) {
        ImGui::PushTextWrapPos(display.x - 24);
        // Passed through "%s" so that a percent sign in the text isn't read as a format.
        ImGui::TextColored(ColourOf(noticeIsError ? LogLevel::Error : LogLevel::Info), "%s", notice.c_str());
        ImGui::PopTextWrapPos();
    }
    // ImGui requires End after every Begin, even one that returned false, so it stands outside the
    // if.
    ImGui::End();
}

void BuildCounter(FrameRateCounter& counter) {
    const auto flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoInputs |
                       ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    ImGui::SetNextWindowPos(ImVec2(8, 8));
    ImGui::SetNextWindowBgAlpha(0.5f);
    if (ImGui::Begin("##FrameRate", nullptr, flags)) {
        if (counter.CurrentMode() == FrameRateCounter::Mode::Compact)
            ImGui::Text("%.0f", counter.FramesPerSecond());
        else
            ImGui::Text("%.0f FPS  (slowest %.0f)", counter.FramesPerSecond(), counter.SlowestFramesPerSecond());
    }
    ImGui::End();
}

void BuildConsole(DebugConsoleOverlay& console) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    // Position and size are set only as the window appears, so it can be dragged and resized while
    // open.
    ImGui::SetNextWindowPos(ImVec2(display.x * 0.05f, display.y * 0.05f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(display.x * 0.9f, display.y * 0.6f), ImGuiCond_Appearing);
    bool open = true;
    if (ImGui::Begin("Debug Console", &open, ImGuiWindowFlags_NoSavedSettings)) {
        for (const auto& action : DebugConsole::Actions()) {
            if (ImGui::Button(action.name.c_str())) DebugConsole::RunAction(action.name);
        }
        for (const auto& variable : DebugConsole::Variables()) {
            // A fresh copy each frame for the field to edit. Confirming the number the variable
            // already holds raises nothing, as SetIntValue ignores an equal value.
            int value = variable->IntValue();
            ImGui::PushID(variable->Name().c_str());
            ImGui::SetNextItemWidth(160);
            // Applied on Enter only: a variable's watcher may act on every change ("Money Amount"
            // adds its value), so half-typed numbers must not count.
            if (ImGui::InputInt(variable->Name().c_str(), &value, 0, 0, ImGuiInputTextFlags_EnterReturnsTrue))
                variable->SetIntValue(value);
            ImGui::PopID();
        }
        for (const auto& readout : DebugConsole::Readouts()) {
            // A readout with an empty function still gets its line, with a blank value.
            const std::string value = readout.value ? readout.value() : std::string();
            ImGui::Text("%s: %s", readout.name.c_str(), value.c_str());
        }
        if (ImGui::Button("Clear log")) console.ClearLog();
        ImGui::Separator();
        if (ImGui::BeginChild("Log", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar)) {
            for (const auto& line : console.LogLines())
                ImGui::TextColored(ColourOf(line.level), "%s", line.text.c_str());
            // Follows new lines only while the view is at the bottom, so it isn't pulled down
            // while someone reads further up.
            if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
    }
    ImGui::End();
    // The title bar's close button clears the local flag; the overlay itself is closed once the
    // window has been completed.
    if (!open) console.Close();
}
} // namespace

bool DebugOverlaysUi::Init(SDL_Window* window, void* glContext, bool glesContext) {
    // A repeated call succeeds without making a second context, and its arguments are ignored.
    if (initialised) return true;
    // The library's GL backend is built for one kind of context: Debian's for desktop GL, the web
    // build's for OpenGL ES 3 (WebGL 2).
    if (glesContext != kBackendGles) {
        Log::Warning(kBackendGles ? "Debug overlays are drawn with OpenGL ES only; not shown on desktop OpenGL"
                                  : "Debug overlays are drawn with desktop OpenGL only; not shown on OpenGL ES");
        return false;
    }
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr; // never write imgui.ini into the working folder
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext) ||
        !ImGui_ImplOpenGL3_Init(kBackendGles ? "#version 300 es" : "#version 330 core")) {
        Log::Error("Debug overlays couldn't be set up; not shown");
        ImGui::DestroyContext();
        return false;
    }
    initialised = true;
    return true;
}

// The backends go before the context they are attached to. Clearing the flag lets Init run again
// later.
void DebugOverlaysUi::Shutdown() {
    if (!initialised) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    initialised = false;
}

bool DebugOverlaysUi::IsInitialised() { return initialised; }

bool DebugOverlaysUi::ProcessEvent(const SDL_Event& event) {
    if (!initialised) return false;
    // ImGui is given every event, even those reported as not taken, so that its picture of mouse
    // and keys stays current.
    ImGui_ImplSDL2_ProcessEvent(&event);
    // Only the open console takes input. Once it is closed no ImGui frame runs to clear what the
    // last one wanted, so its wish to keep the mouse (the pointer was over it) would stand for good.
    const DebugConsoleOverlay* console = DebugConsoleOverlay::Instance();
    if (!console || !console->IsOpen()) return false;
    const ImGuiIO& io = ImGui::GetIO();
    // An event counts as taken only when ImGui wants that kind of input; touches go by the mouse's
    // flag. Other events, such as window changes, are never taken.
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: return io.WantCaptureMouse;
    default: return false;
    }
}

// A new notice replaces the one showing and restarts the count; nothing is queued.
void DebugOverlaysUi::ShowNotice(const std::string& text, bool isError) {
    notice = text;
    noticeIsError = isError;
    noticeFramesLeft = kNoticeFrames;
}

// The text isn't cleared when its time runs out, so the count decides. The static empty string
// gives the returned reference something lasting to refer to.
const std::string& DebugOverlaysUi::Notice() {
    static const std::string none;
    return noticeFramesLeft > 0 ? notice : none;
}

// Repeats the conditions BuildWindows tests: an overlay added only there would not be drawn unless
// another one happened to be showing.
bool DebugOverlaysUi::HasAnythingToDraw() {
    auto* console = DebugConsoleOverlay::Instance();
    auto* counter = FrameRateCounter::Instance();
    return (console && console->IsOpen()) || (counter && counter->CurrentMode() != FrameRateCounter::Mode::Disabled) ||
           noticeFramesLeft > 0;
}

void DebugOverlaysUi::BuildWindows() {
    if (auto* counter = FrameRateCounter::Instance();
        counter && counter->CurrentMode() != FrameRateCounter::Mode::Disabled)
        BuildCounter(*counter);
    if (auto* console = DebugConsoleOverlay::Instance(); console && console->IsOpen()) BuildConsole(*console);
    // Counted down after drawing, so a count of 1 still shows the notice once more and 300 gives
    // exactly 300 frames.
    if (noticeFramesLeft > 0) {
        BuildNotice();
        --noticeFramesLeft;
    }
}

void DebugOverlaysUi::DrawOverlays() {
    if (!initialised || !HasAnythingToDraw()) return;
    // Both backends prepare first: the SDL one supplies the display size, time and mouse state
    // that ImGui::NewFrame works from.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();
    BuildWindows();
    // Render ends the frame and makes its draw data valid, so it must come before GetDrawData.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

} // namespace engine
