// Input: per-frame key and button state, axes, touches with phases, swipes, and the SDL
// edge that feeds it.

#include <SDL.h>
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/core/InputSdl.h"

namespace {

using engine::Input;
using engine::Key;
using engine::TouchPhase;
using engine::Vector2;
using engine::World;
using enginetest::QuietWorld;

// EndFrame is the frame boundary: it clears the down and up marks but leaves the held state alone.
// Named buttons follow the keys bound to them, here Space for "Jump".
TEST(InputTest, KeyIsDownForOneFrameHeldUntilReleasedThenUpForOneFrame) {
    Input in;
    in.PressKey(Key::Space);
    in.PressKey(Key::Space);  // a repeat changes nothing
    EXPECT_TRUE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
    EXPECT_TRUE(in.GetButtonDown("Jump"));
    in.EndFrame();
    EXPECT_FALSE(in.GetKeyDown(Key::Space));
    EXPECT_TRUE(in.GetKey(Key::Space));
    EXPECT_TRUE(in.GetButton("Jump"));
    in.ReleaseKey(Key::Space);
    EXPECT_TRUE(in.GetKeyUp(Key::Space));
    EXPECT_TRUE(in.GetButtonUp("Jump"));
    EXPECT_FALSE(in.GetKey(Key::Space));
    in.EndFrame();
    EXPECT_FALSE(in.GetKeyUp(Key::Space));
}

// Down and up have to be remembered as marks of their own. Comparing the held state at two frame
// ends would miss this tap, since the key is up at both.
TEST(InputTest, TapBetweenTwoFramesIsSeenAsDownAndUpInOneFrame) {
    Input in;
    in.PressKey(Key::Escape);
    in.ReleaseKey(Key::Escape);
    EXPECT_TRUE(in.GetKeyDown(Key::Escape));
    EXPECT_TRUE(in.GetKeyUp(Key::Escape));
    EXPECT_FALSE(in.GetKey(Key::Escape));
    EXPECT_TRUE(in.GetButtonDown("Cancel"));
    // An unknown button name reads as not pressed and does not throw.
    EXPECT_FALSE(in.GetButtonDown("NoSuchButton"));
}

struct AxisRow {
    const char* name;
    std::vector<Key> held;
    float horizontal;
    float vertical;
};

// Arrows and letters feed the same axis, and opposite directions cancel even when mixed: Left
// gives -1 and D gives +1, so the sum is 0.
const AxisRow AXIS_ROWS[] = {
    {"None", {}, 0, 0},
    {"RightArrow", {Key::Right}, 1, 0},
    {"LetterA", {Key::A}, -1, 0},
    {"LeftAndRightCancel", {Key::Left, Key::D}, 0, 0},
    {"UpIsPositive", {Key::Up}, 0, 1},
    {"LetterS", {Key::S}, 0, -1},
    {"Diagonal", {Key::W, Key::Left}, -1, 1},
};

class InputAxisTest : public ::testing::TestWithParam<AxisRow> {};

TEST_P(InputAxisTest, RawAxesFollowTheHeldKeys) {
    Input in;
    for (Key k : GetParam().held) in.PressKey(k);
    in.EndFrame();  // held, no longer "down": the axes read held keys
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), GetParam().vertical);
    EXPECT_EQ(in.GetAxisRaw("Mouse X"), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Axes, InputAxisTest, ::testing::ValuesIn(AXIS_ROWS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InputTest, TouchPhasesMoveOnFrameByFrame) {
    Input in;
    // The 7 is the finger's id, used to feed the touch. Reading goes by position in the list, so
    // the same touch is GetTouch(0).
    in.BeginTouch(7, {10, 10});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.EndFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.MoveTouch(7, {14, 13});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // Measured from the last position: (14, 13) - (10, 10).
    EXPECT_EQ(in.GetTouch(0).deltaPosition, Vector2(4, 3));
    in.EndFrame();
    // Ending also moves the touch to its last position, while the start position stays where the
    // finger came down.
    in.EndTouch(7, {20, 10});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(20, 10));
    EXPECT_EQ(in.GetTouch(0).startPosition, Vector2(10, 10));
    // An ended touch stays readable for the rest of its frame and leaves the list only here.
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

// The end is held back for one frame. Code that polls once a frame would otherwise see either no
// Began or no Ended for a quick tap.
TEST(InputTest, TouchThatBeginsAndEndsBetweenFramesIsReportedOverTwoFrames) {
    Input in;
    in.BeginTouch(1, {5, 5});
    in.EndTouch(1, {6, 5});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    in.EndFrame();
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(in.GetTouch(0).position, Vector2(6, 5));
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(InputTest, SwipeIsListedWhenATouchEndsFarEnoughFromItsStart) {
    engine::InputDef def;
    // A threshold between the two distances below: sqrt(40^2 + 10^2) is about 41.2 and sqrt(10^2 +
    // 10^2) about 14.1.
    def.swipeMinDistance = 30;
    Input in(def);
    in.BeginTouch(1, {100, 100});
    in.BeginTouch(2, {0, 0});
    in.EndFrame();
    in.EndTouch(1, {60, 110});  // 41 px: a swipe
    in.EndTouch(2, {10, 10});   // 14 px: a tap
    // Listed as soon as the touch ends, without waiting for EndFrame, which then empties the list.
    // Only the first touch qualifies, though both ended in the same frame.
    ASSERT_EQ(in.swipes().size(), 1u);
    EXPECT_EQ(in.swipes()[0].fingerId, 1);
    EXPECT_EQ(in.swipes()[0].delta(), Vector2(-40, 10));
    in.EndFrame();
    EXPECT_TRUE(in.swipes().empty());
}

TEST(InputTest, LeftMouseButtonDrivesTheMouseTouchAndReleaseAllLetsEverythingGo) {
    Input in;
    // The left button also opens a touch under a reserved id, so code written for touches works
    // with a mouse. From then on MoveMouse moves that touch together with the mouse position.
    in.PressMouse(engine::MouseButton::Left, {1, 2});
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).fingerId, engine::MOUSE_TOUCH_ID);
    EXPECT_TRUE(in.GetMouseButtonDown(engine::MouseButton::Left));
    in.EndFrame();
    in.MoveMouse({3, 4});
    EXPECT_EQ(in.GetTouch(0).position, Vector2(3, 4));
    EXPECT_EQ(in.mousePosition(), Vector2(3, 4));
    in.PressKey(Key::Right);
    in.ReleaseAll();
    EXPECT_FALSE(in.GetKey(Key::Right));
    EXPECT_FALSE(in.GetMouseButton(engine::MouseButton::Left));
    // A forced release reports Canceled and not Ended, so a listener can tell it from a finger
    // lifted on purpose. The touch stays listed until the next EndFrame.
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
    in.ScrollWheel({0, 2});
    // Takes two bytes in UTF-8, so this also checks that the text passes through whole.
    in.AddText("ж");
    EXPECT_EQ(in.mouseScrollDelta(), Vector2(0, 2));
    EXPECT_EQ(in.inputString(), "ж");
    // Scrolling and typed text belong to one frame, so they go back to zero and empty here.
    in.EndFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.mouseScrollDelta(), Vector2(0, 0));
    EXPECT_EQ(in.inputString(), "");
}

// Input fed between frames reaches components in the next frame only.
class JumpWatcher : public engine::Component {
public:
    // Frames in which "Jump" went down; a frame in which it is merely held adds nothing.
    std::vector<std::int64_t> jumps;
    // Frames with at least one touch in the list, whatever its phase.
    std::vector<std::int64_t> touchFrames;

protected:
    // Reads the input the way game code does, from inside a frame, so it also checks that the
    // world clears per-frame state only after Update has run.
    void Update() override {
        engine::Input& in = world().input();
        if (in.GetButtonDown("Jump")) jumps.push_back(world().time().frameCount());
        if (in.touchCount() > 0) touchFrames.push_back(world().time().frameCount());
    }
};

// Space goes down before frame 1 and is only held in frame 2. Released and pressed again before
// frame 3, it counts as a new press, which gives 1 and 3. The short touch shows as Began in frame
// 3 and Ended in frame 4, and is gone in frame 5.
TEST(InputTest, WorldClearsPerFrameInputAfterEachFrame) {
    World world(QuietWorld());
    JumpWatcher& w = world.CreateObject("w").AddComponent<JumpWatcher>();
    world.input().PressKey(Key::Space);
    world.Step(0.1);
    world.Step(0.1);
    // Needed for a second jump: pressing a key that is still held changes nothing.
    world.input().ReleaseKey(Key::Space);
    world.input().PressKey(Key::Space);
    world.input().BeginTouch(3, {1, 1});
    world.input().EndTouch(3, {1, 1});
    world.Step(0.1);
    world.Step(0.1);
    world.Step(0.1);
    EXPECT_EQ(w.jumps, (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(w.touchFrames, (std::vector<std::int64_t>{3, 4}));
}

TEST(InputSdlTest, KeysMouseAndFingersAreTranslated) {
    Input in;
    const Vector2 window{800, 600};
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_q;
    EXPECT_TRUE(engine::FeedSdlEvent(in, e, window));
    EXPECT_TRUE(in.GetKeyDown(Key::Q));
    in.EndFrame();
    e.key.repeat = 1;
    // Lets go of the key first. If the repeat below were taken for a press, Q would show as held
    // again.
    in.ReleaseKey(Key::Q);
    in.EndFrame();
    // The result is still true: the repeat is recognised as a key event even though it changes no
    // state.
    EXPECT_TRUE(engine::FeedSdlEvent(in, e, window));
    EXPECT_FALSE(in.GetKey(Key::Q)) << "key repeats are not presses";

    // SDL_Event is a union, so it is cleared before each new kind of event to keep fields of the
    // previous one from being read as something else.
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 5;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    EXPECT_TRUE(engine::FeedSdlEvent(in, e, window));
    ASSERT_EQ(in.touchCount(), 1);
    // SDL gives finger positions as fractions of the window: 0.5 * 800 = 400 and 0.25 * 600 = 150.
    // Mouse events, further down, are already in pixels and are taken as they are.
    EXPECT_EQ(in.GetTouch(0).position, Vector2(400, 150));

    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks the mouse events it makes up from touches with this id. Taking them in would count
    // one finger twice, as itself and as the mouse touch.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(engine::FeedSdlEvent(in, e, window)) << "SDL's mouse copy of a touch is dropped";
    EXPECT_EQ(in.touchCount(), 1);
    // The same click from another mouse id is accepted, so it is the id alone that got the first
    // one dropped.
    e.button.which = 0;
    e.button.x = 12;
    e.button.y = 34;
    EXPECT_TRUE(engine::FeedSdlEvent(in, e, window));
    EXPECT_TRUE(in.GetMouseButtonDown(engine::MouseButton::Left));
    EXPECT_EQ(in.mousePosition(), Vector2(12, 34));

    EXPECT_EQ(engine::KeyFromSdl(SDLK_KP_ENTER), Key::KeypadEnter);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_9), Key::Num9);
    EXPECT_EQ(engine::KeyFromSdl(SDLK_F12), Key::F12);
    // A key with no counterpart in Key maps to Unknown.
    EXPECT_EQ(engine::KeyFromSdl(SDLK_CAPSLOCK), Key::Unknown);
}

TEST(InputSdlTest, WindowAndQuitEventsBecomeApplicationEvents) {
    World world(QuietWorld());
    int lost = 0;
    // The token has to be kept in a variable; letting it go would end the subscription before the
    // event arrives.
    engine::Subscription sub = world.application().focusLost.Subscribe([&] { ++lost; });
    // Something must be held when the focus goes, or the check for a released key below would pass
    // without testing anything.
    world.input().PressKey(Key::Left);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    EXPECT_TRUE(engine::DispatchSdlEvent(world, e, {800, 600}));
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(world.input().GetKey(Key::Left)) << "no key stays stuck after focus loss";
    e = SDL_Event{};
    e.type = SDL_QUIT;
    EXPECT_TRUE(engine::DispatchSdlEvent(world, e, {800, 600}));
    // Quitting only sets a request on the world, which keeps running until its owner acts on it.
    EXPECT_TRUE(world.quitRequested());
    // Either reset drops what was drawn into target textures.
    int lostTargets = 0;
    engine::Subscription targets = world.application().renderTargetsLost.Subscribe([&] { ++lostTargets; });
    // Both SDL events must raise the same application event, once each, hence the count of 2.
    for (const Uint32 type : {SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET}) {
        e = SDL_Event{};
        e.type = type;
        EXPECT_TRUE(engine::DispatchSdlEvent(world, e, {800, 600}));
    }
    EXPECT_EQ(lostTargets, 2);
}

}  // namespace

namespace {

TEST(InputTest, ControllerDpadAndStickFeedTheAxesWithADeadZone) {
    Input in;
    in.PressPad(engine::PadButton::DpadRight);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
    in.ReleasePad(engine::PadButton::DpadRight);
    // The dead zone ends somewhere between 0.4 and 0.9. Beyond it the raw axis jumps to the full 1
    // or -1, so -0.9 reads as 1.0, with the sign turned because up is positive here.
    in.SetPadAxis(engine::PadAxis::LeftY, -0.4f);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0.0f) << "inside the dead zone";
    in.SetPadAxis(engine::PadAxis::LeftY, -0.9f);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1.0f) << "stick pushed up (SDL's y is down)";
    // The stick is still pushed up and would give +1. A result of -1 shows that the key replaces
    // the stick's value; adding the two would give 0.
    in.PressKey(Key::S);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), -1.0f) << "keys come first";
    // Must reset the stick as well as the keys: with S gone, a remembered -0.9 would read as 1
    // again.
    in.ReleaseAll();
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0.0f);

    SDL_Event event{};
    event.type = SDL_CONTROLLERBUTTONDOWN;
    event.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    EXPECT_TRUE(engine::FeedSdlEvent(in, event, {100, 100}));
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1.0f);
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The largest value SDL reports for an axis, scaled to exactly 1.0.
    event.caxis.value = 32767;
    EXPECT_TRUE(engine::FeedSdlEvent(in, event, {100, 100}));
    EXPECT_EQ(in.GetPadAxis(engine::PadAxis::LeftX), 1.0f);
}

}  // namespace

namespace {

TEST(InputTest, ControllerButtonsActAsTheKeysOfEveryScreen) {
    struct Row {
        int button;
        Key key;
    };
    // The D-pad maps to no key because it already feeds the axes, as the test above shows; the
    // guide button has no key either.
    const Row rows[] = {{SDL_CONTROLLER_BUTTON_A, Key::Return},       {SDL_CONTROLLER_BUTTON_B, Key::Escape},
                        {SDL_CONTROLLER_BUTTON_X, Key::Space},        {SDL_CONTROLLER_BUTTON_BACK, Key::F1},
                        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::PageUp}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::PageDown},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Unknown}, {SDL_CONTROLLER_BUTTON_GUIDE, Key::Unknown}};
    for (const Row& row : rows) {
        // Adds the button number to a failure message, since the loop runs the same checks for
        // each row.
        SCOPED_TRACE(row.button);
        EXPECT_EQ(engine::KeyFromPadButton(row.button), row.key);
        if (row.key == Key::Unknown) continue;
        // A new Input for each row, so a key left down by one button can't satisfy the check for
        // the next.
        Input in;
        SDL_Event event{};
        event.type = SDL_CONTROLLERBUTTONDOWN;
        event.cbutton.button = static_cast<Uint8>(row.button);
        EXPECT_TRUE(engine::FeedSdlEvent(in, event, {100, 100}));
        EXPECT_TRUE(in.GetKeyDown(row.key));
        event.type = SDL_CONTROLLERBUTTONUP;
        engine::FeedSdlEvent(in, event, {100, 100});
        EXPECT_FALSE(in.GetKey(row.key));
    }
    Input in;
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTY;
    event.caxis.value = -32767;
    EXPECT_TRUE(engine::FeedSdlEvent(in, event, {100, 100}));
    // Pad axes are scaled by 32767, so this value is exactly -1.0. GetAxisRaw reads the left stick
    // only, which leaves "Vertical" at 0.
    EXPECT_EQ(in.GetPadAxis(engine::PadAxis::RightY), -1.0f);
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 0.0f) << "the right stick scrolls; it does not walk";
}

// Pumps SDL's queue into `in` as the app does, returning how many controller hot-plug
// events went by.
int PumpInto(Input& in) {
    SDL_Event event;
    int hotplug = 0;
    // Runs until the queue is empty, so state set before the call has been taken in by the time it
    // returns. SDL_PollEvent also updates the joysticks, which is what turns the virtual device's
    // changes into events.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED) ++hotplug;
        // Hot-plug events go through here too. The tests rely on this call to open a controller
        // when it appears and close it when it goes.
        engine::FeedSdlEvent(in, event, {100, 100});
    }
    return hotplug;
}

// Uses SDL's virtual joystick, so the whole path from device to Input runs without hardware:
// attach, open, press, detach. PumpInto has to follow each change, because Input learns of it only
// through events.
TEST(InputTest, AControllerPluggedInIsOpenedAndOnePulledOutLetsGoOfEverythingItHeld) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // Declares the full set of axes and buttons, so the SDL_CONTROLLER constants can serve as
    // indices on the virtual device below.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "hot-plugged pad";
    Input in;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(index, 0) << SDL_GetError();
    // Opened as a plain joystick, only to set its state. It does not open the game controller, so
    // the check after the pump shows that feeding the event did.
    SDL_Joystick* device = SDL_JoystickOpen(index);  // the hand on the buttons
    ASSERT_NE(device, nullptr);
    // The index is a place in the device list and is used for attaching and detaching. The
    // instance id stays tied to this one device, so it can still be looked up after the device is
    // gone.
    const SDL_JoystickID id = SDL_JoystickInstanceID(device);
    // At least one, not exactly one, because real controllers connected to the machine are
    // announced as well.
    EXPECT_GE(PumpInto(in), 1);
    EXPECT_NE(SDL_GameControllerFromInstanceID(id), nullptr) << "opened when it was plugged in";

    SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualButton(device, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
    SDL_JoystickSetVirtualAxis(device, SDL_CONTROLLER_AXIS_LEFTY, 32767);
    PumpInto(in);
    EXPECT_TRUE(in.GetKey(Key::Return));
    EXPECT_TRUE(in.GetPad(engine::PadButton::DpadLeft));
    EXPECT_GT(in.GetPadAxis(engine::PadAxis::LeftY), 0.9f);

    // The handle is not used after this. No button is let go first: A, the D-pad and the stick are
    // all still held when the device is detached.
    SDL_JoystickClose(device);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    // The additions were drained earlier, so only the removal is left to count.
    EXPECT_EQ(PumpInto(in), 1);
    EXPECT_EQ(SDL_GameControllerFromInstanceID(id), nullptr) << "closed when it went away";
    // The test never released anything, so unplugging alone has to clear the key, the pad button
    // and the stick. Otherwise a player would keep walking with no controller attached.
    EXPECT_FALSE(in.GetKey(Key::Return));
    EXPECT_FALSE(in.GetPad(engine::PadButton::DpadLeft));
    EXPECT_EQ(in.GetPadAxis(engine::PadAxis::LeftY), 0.0f);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);
    // Balances the SDL_Init at the top, so that later tests in the same process don't inherit the
    // running subsystem.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace
