/*
 * Builds the whole game interface in code under one canvas and wires it to a UIGameplayManager.
 * The small helpers make a screen, a button, a switch or a level label, and BuildGameScreens fills
 * five screens with them and gives the flow object the controls and texts it drives. Creation
 * order is drawing order: the drag surface comes first and lies at the back, the coin counter and
 * flying coins come last and lie on top. Each screen is closed only after its contents are
 * complete, and the flow is returned with all five inactive.
 */
#include "content/GameScreens.h"

#include "content/UIBuild.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/services/CurrencyAnimation.h"
#include "framework/services/CurrencyDisplay.h"
#include "game/flow/GameController.h"
#include "game/presentation/Button.h"
#include "game/presentation/ButtonShortcut.h"
#include "game/presentation/DragInput.h"
#include "game/presentation/LevelDisplay.h"
#include "game/presentation/SoundToggle.h"
#include "game/presentation/Toggle.h"
#include "game/presentation/UIGameplayManager.h"
#include "game/presentation/VibrationToggle.h"
#include "screens/UIScreen.h"

namespace Kestrun::Content {
using namespace UIBuild;
using engine::Color;
using engine::RectTransform;
using engine::SceneObject;
using Anim = engine::TweenAnimation::AnimationType;
using Brindle::UI::Screen_System::UIScreen;
namespace Elements = Scripts::UI::Elements;

namespace {
const Color kWhite{1, 1, 1, 1};
// Partly transparent, so the level shows through the panels, switches and counter that use it.
const Color kPanel{0.10f, 0.14f, 0.24f, 0.55f};
const Color kGold{1.0f, 0.80f, 0.22f, 1};
const Color kGreen{0.24f, 0.78f, 0.36f, 1};
const Color kOrange{1.0f, 0.52f, 0.20f, 1};

// Makes an empty screen the size of the canvas. The caller fills it and must pass it to Close
// afterwards.
UIScreen* Screen(const std::string& name, engine::Transform* canvas) {
    RectTransform* rect = Stretched(name, canvas);
    return rect->Owner().AddComponent<UIScreen>();
}

// The result of GetAllTweens is dropped, so the call matters for what it does to the screen
// itself. Keep it after the contents have been added and before the object is switched off;
// animations added later would not be there for it to find.
void Close(UIScreen* screen) {
    screen->GetAllTweens();
    screen->Owner().SetActive(false);
}

// The corner radius is half the height, which makes the ends half circles: a 560 by 170 button
// gets radius 85, and a 150 by 150 one becomes a full circle. The label scales with the height
// too, so 170 gives text of size 71.4. The delay lets a button appear after the title above it.
Elements::Button* PillButton(const std::string& name, engine::Transform* parent, glm::vec2 anchor, glm::vec2 size,
                             const std::string& label, const Color& color, float delay) {
    RectTransform* rect = Element(name, parent, anchor, size);
    Image(rect, color, engine::UIImage::Shape::Rounded, size.y * 0.5f);
    RectTransform* text = Stretched("Label", &rect->GetTransform());
    Text(text, label, size.y * 0.42f, kWhite);
    Entrance(rect->Owner(), Anim::Scale, glm::vec3(0.0f), 0.35f, delay, engine::Ease::OutBack);
    return rect->Owner().AddComponent<Elements::Button>();
}

// A round on/off switch with its caption under it.
Elements::Toggle* Switch(const std::string& name, const std::string& caption, engine::Transform* parent,
                         glm::vec2 anchor) {
    RectTransform* rect = Element(name, parent, anchor, {150, 150});
    Image(rect, kPanel, engine::UIImage::Shape::Circle);
    auto* toggle = rect->Owner().AddComponent<Elements::Toggle>();
    // The two captions cover the same area, and the toggle is given both objects so that it can
    // show one at a time.
    RectTransform* on = Stretched("On", &rect->GetTransform());
    Text(on, "ON", 44, kGreen);
    RectTransform* off = Stretched("Off", &rect->GetTransform());
    Text(off, "OFF", 44, Color(0.8f, 0.8f, 0.85f, 1));
    toggle->on = &on->Owner();
    toggle->off = &off->Owner();
    // Anchors are fractions of the parent, so -0.25 lies below the circle: 0.25 of 150 is 37.5
    // units under its lower edge. As a child, the caption moves with the switch.
    RectTransform* label = Element(name + " Label", &rect->GetTransform(), {0.5f, -0.25f}, {300, 60});
    Text(label, caption, 36, kWhite);
    return toggle;
}

// A level label: "Level N", kept up to date with the current level.
void LevelLabel(engine::Transform* parent, glm::vec2 anchor, float size) {
    // The box is 1.3 times the text size, for example 91 high for size 70, to leave room around
    // the letters. The text set here is a placeholder until LevelDisplay writes the real number.
    RectTransform* rect = Element("Level", parent, anchor, {700, size * 1.3f});
    auto* label = Text(rect, "Level 1", size, kWhite);
    rect->Owner().AddComponent<Elements::LevelDisplay>()->text = label;
}
} // namespace

// The controller is only stored in the flow here, so it need not be linked to the crowd or the
// generator yet. dragSurface is an output and is set whatever it held before.
Scripts::UI::Gameplay::UIGameplayManager* BuildGameScreens(SceneObject& canvasRoot,
                                                           Scripts::Systems::Gameplay::GameController* game,
                                                           Scripts::UI::Gameplay::DragInput*& dragSurface) {
    engine::Transform* canvas = &canvasRoot.GetTransform();

    // The whole screen is the drag surface; everything else draws over it.
    RectTransform* surface = Stretched("Drag Surface", canvas);
    // Fully transparent, yet still an image, so that pointer presses have something to land on.
    Image(surface, Color::Clear(), engine::UIImage::Shape::Rectangle);
    dragSurface = surface->Owner().AddComponent<Scripts::UI::Gameplay::DragInput>();

    auto* flow = canvasRoot.AddComponent<Scripts::UI::Gameplay::UIGameplayManager>();
    flow->gameController = game;
    // The drag surface doubles as the start button, so the press that starts a level is made on
    // the same object that reads the steering.
    flow->startButton = dragSurface;

    // Menu: level, haptics and sound switches, the hint.
    UIScreen* menu = Screen("Menu Screen", canvas);
    {
        engine::Transform* t = &menu->GetTransform();
        RectTransform* title = Element("Title", t, {0.5f, 0.80f}, {900, 160});
        Text(title, "KESTRUN", 130, kWhite);
        Entrance(title->Owner(), Anim::Scale, glm::vec3(0.6f), 0.4f, 0.0f, engine::Ease::OutBack);
        LevelLabel(t, {0.5f, 0.72f}, 70);

        Elements::Toggle* haptics = Switch("Haptics", "haptics", t, {0.12f, 0.93f});
        haptics->Owner().AddComponent<Scripts::UI::VibrationToggle>()->toggle = haptics;
        Elements::Toggle* sound = Switch("Sound", "sound", t, {0.31f, 0.93f});
        sound->Owner().AddComponent<Scripts::UI::SoundToggle>()->toggle = sound;

        RectTransform* hint = Element("Hint", t, {0.5f, 0.36f}, {1000, 120});
        Text(hint, "tap and drag to start", 72, kWhite);
        Entrance(hint->Owner(), Anim::LocalMove, glm::vec3(0, -200, 0), 0.45f, 0.1f, engine::Ease::OutCubic);
        // A second animation on the same object: the entrance moves the hint while this one
        // changes its scale, so the two don't compete. With -1 loops and Yoyo it swells to 1.08
        // and shrinks back without end, 0.6 seconds each way, and it keeps going when game time is
        // stopped.
        auto* pulse = hint->Owner().AddComponent<engine::TweenAnimation>();
        pulse->animationType = Anim::Scale;
        pulse->endValue = glm::vec3(1.08f);
        pulse->duration = 0.6f;
        pulse->loops = -1;
        pulse->loopType = engine::LoopType::Yoyo;
        pulse->ease = engine::Ease::InOutSine;
        pulse->ignoreTimeScale = true;
    }

    // Gameplay overlay: progress bar, level, restart.
    UIScreen* gameplay = Screen("Gameplay Screen", canvas);
    {
        engine::Transform* t = &gameplay->GetTransform();
        RectTransform* bar = Element("Progress", t, {0.5f, 0.93f}, {640, 44});
        Image(bar, kPanel, engine::UIImage::Shape::Rounded, 22);
        RectTransform* fill = Stretched("Fill", &bar->GetTransform());
        // On a stretched rect a size delta of -12 leaves a 6 unit margin on each side. The 44 high
        // bar thus holds a 32 high fill, and their radii, 22 and 16, are half of those heights.
        fill->sizeDelta = {-12, -12};
        auto* fillImage = Image(fill, kWhite, engine::UIImage::Shape::Rounded, 16);
        // Starts empty; the flow receives this image and moves the bar through its fill amount.
        fillImage->fillAmount = 0;
        flow->progressFIll = fillImage;
        Entrance(bar->Owner(), Anim::LocalMove, glm::vec3(0, 200, 0), 0.35f, 0.0f, engine::Ease::OutCubic);
        LevelLabel(t, {0.5f, 0.885f}, 52);
        flow->restartButton = PillButton("Restart", t, {0.12f, 0.93f}, {150, 150}, "R", kPanel, 0.05f);
        // The R key is tied to the on-screen button rather than to a restart of its own, so both
        // take the same path. The button must be stored in the flow before these lines read it
        // back.
        auto* shortcut = flow->restartButton->Owner().AddComponent<Elements::ButtonShortcut>();
        shortcut->key = 'r';
        shortcut->button = flow->restartButton.Get();
    }

    // Win: title, the reward label coins fly from, continue.
    UIScreen* win = Screen("Win Screen", canvas);
    {
        engine::Transform* t = &win->GetTransform();
        RectTransform* shade = Stretched("Shade", t);
        // The shade is created first so that it lies behind the title and buttons, and it is taken
        // out of raycasting so that it doesn't catch presses meant for something else.
        Image(shade, Color(0.05f, 0.08f, 0.16f, 0.45f), engine::UIImage::Shape::Rectangle)->raycastTarget = false;
        RectTransform* title = Element("Title", t, {0.5f, 0.70f}, {1000, 170});
        Text(title, "LEVEL COMPLETE", 92, kGold);
        Entrance(title->Owner(), Anim::Scale, glm::vec3(0.3f), 0.45f, 0.0f, engine::Ease::OutBack);
        RectTransform* reward = Element("Reward", t, {0.5f, 0.55f}, {700, 150});
        // The three entrances are staggered: title at 0, reward at 0.15 and button at 0.3 seconds.
        // The "+0" is a placeholder for the flow to replace.
        flow->rewardText = Text(reward, "+0", 120, kWhite);
        Entrance(reward->Owner(), Anim::Scale, glm::vec3(0.0f), 0.4f, 0.15f, engine::Ease::OutBack);
        flow->continueButton = PillButton("Continue", t, {0.5f, 0.30f}, {560, 170}, "CONTINUE", kGreen, 0.3f);
    }

    // Lose: title, restart.
    UIScreen* lose = Screen("Lose Screen", canvas);
    {
        engine::Transform* t = &lose->GetTransform();
        RectTransform* shade = Stretched("Shade", t);
        Image(shade, Color(0.16f, 0.05f, 0.08f, 0.45f), engine::UIImage::Shape::Rectangle)->raycastTarget = false;
        RectTransform* title = Element("Title", t, {0.5f, 0.66f}, {1000, 170});
        Text(title, "TRY AGAIN", 120, kWhite);
        Entrance(title->Owner(), Anim::Scale, glm::vec3(0.3f), 0.45f, 0.0f, engine::Ease::OutBack);
        // Kept in its own field, apart from the restart button of the gameplay screen, because
        // both exist at once.
        flow->lostRestartButton = PillButton("Restart", t, {0.5f, 0.34f}, {560, 170}, "RESTART", kOrange, 0.2f);
    }

    // Transition: a wash in the sky's colour while the level is rebuilt.
    UIScreen* transition = Screen("Transition", canvas);
    {
        RectTransform* wash = Stretched("Wash", &transition->GetTransform());
        // Opaque and, unlike the shades, left in raycasting, so it covers the level and the
        // controls of the screens below it.
        Image(wash, Color(0.56f, 0.79f, 0.95f, 1), engine::UIImage::Shape::Rectangle);
        Entrance(wash->Owner(), Anim::Fade, glm::vec3(0.0f), 0.25f, 0.0f, engine::Ease::OutQuad, true);
    }

    // Coin counter (always on screen) and the coins that fly into it.
    RectTransform* counter = Element("Coins", canvas, {0.86f, 0.93f}, {260, 96});
    Image(counter, kPanel, engine::UIImage::Shape::Rounded, 48);
    RectTransform* icon = Element("Coin", &counter->GetTransform(), {0.17f, 0.5f}, {70, 70});
    Image(icon, kGold, engine::UIImage::Shape::Circle);
    RectTransform* amount = Element("Amount", &counter->GetTransform(), {0.62f, 0.5f}, {170, 80});
    auto* amountText = Text(amount, "0", 56, kWhite);
    auto* display = counter->Owner().AddComponent<Corvel::Scripts::Systems::GameCurrencySystem::CurrencyDisplay>();
    display->coinsText = amountText;
    display->animationTarget = &icon->Owner();
    // The last child of the canvas, so flying coins pass above the screens and the counter.
    RectTransform* flights = Stretched("Coin Flights", canvas);
    auto* animation = flights->Owner().AddComponent<Corvel::Scripts::Systems::GameCurrencySystem::CurrencyAnimation>();
    animation->content = &flights->Owner();
    animation->currencyDisplay = {display};

    flow->menuScreen = menu;
    flow->gameplayScreen = gameplay;
    flow->winScreen = win;
    flow->loseScreen = lose;
    flow->transition = transition;
    // Has to stay after all the building above, as Close expects finished screens. Which one opens
    // first is left to the flow.
    for (UIScreen* s : {menu, gameplay, win, lose, transition}) Close(s);
    return flow;
}

} // namespace Kestrun::Content
