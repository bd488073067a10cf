// The modal dialog behind the window-host interface, and the click sound seam.

#include "ShellScene.h"
#include "engine/widgets/Label.h"
#include "engine/widgets/Selectable.h"
#include "game/shell/ClickSound.h"

namespace Kelvane::testing {
namespace {

// Stands in for the sound manager: records each click and whether the dialog was still
// open when it came.
class RecordingClick : public ClickSound {
public:
    // Both arguments are kept as references and must outlive this object.
    explicit RecordingClick(std::vector<std::string>& events, const ModalController& modal)
        : events_(events), modal_(modal) {}
    // Visibility is read at the moment of the click, so a plain "click" in the list proves that
    // the dialog had been hidden first.
    void AudioBtnClick() override { events_.push_back(modal_.Modal->isVisible ? "click (open)" : "click"); }

private:
    std::vector<std::string>& events_;
    const ModalController& modal_;
};

std::vector<std::string> Captions(const ModalView& view) {
    std::vector<std::string> captions;
    // The captions come in button order, which the tests rely on when they press a button by its
    // index.
    for (engine::Button* button : view.Buttons())
        captions.push_back(button->gameObject().GetComponentInChildren<engine::Label>(true)->text);
    return captions;
}

using ModalControllerTest = ShellSceneTest;

TEST_F(ModalControllerTest, TheDialogJoinsTheHostsWindowListBeneathTheTransitionOverlay) {
    ASSERT_NE(Modal().Modal, nullptr);
    // Comparing the whole list also shows that the dialog is registered once and that nothing else
    // is in it.
    EXPECT_EQ(Host().windows, (std::vector<DialogueView*>{Modal().Modal}));
    engine::GameObject* canvas = world->Find("Canvas");
    ASSERT_NE(Transition().sceneTransition, nullptr);
    EXPECT_EQ(canvas->Children().back(), Transition().sceneTransition) << "the overlay is drawn over the dialog";
}

TEST_F(ModalControllerTest, EachAnswerRunsItsActionThenHidesThenClicks) {
    std::vector<std::string> events;
    RecordingClick click(events, Modal());
    world->services().Provide<ClickSound>(click);
    // The action notes that the dialog is still open while it runs. Together with the plain
    // "click" after it, this fixes the order: action, hide, click.
    Modal().Choice("Leave?", [&] { events.push_back(Modal().Modal->isVisible ? "yes (open)" : "yes"); }, {});
    Step();
    ASSERT_EQ(Captions(*Modal().Modal), (std::vector<std::string>{"Yes", "No"}));
    Modal().Modal->Buttons().at(0)->onClick.Invoke();
    EXPECT_EQ(events, (std::vector<std::string>{"yes (open)", "click"}));
    EXPECT_FALSE(Modal().IsOpen());

    // Cleared so that the second round is judged on its own events.
    events.clear();
    Modal().Choice("Leave?", [&] { events.push_back("yes"); }, {});
    Step();
    Modal().Modal->Buttons().at(1)->onClick.Invoke();  // no action given: it only closes
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    EXPECT_FALSE(Modal().IsOpen());
    // The recorder is a local of this test, so it is withdrawn while it still exists.
    world->services().Withdraw<ClickSound>();
}

TEST_F(ModalControllerTest, WithoutASoundServiceTheClickIsSilentAndTheAnswerStillWorks) {
    int ok = 0;
    // Passing one action gives a single OK button; passing two gives Yes and No, even when the
    // second is empty.
    Modal().Choice("Saved.", [&] { ++ok; });
    Step();
    ASSERT_EQ(Captions(*Modal().Modal), (std::vector<std::string>{"OK"}));
    Modal().Modal->Buttons().at(0)->onClick.Invoke();
    EXPECT_EQ(ok, 1);
    EXPECT_FALSE(Modal().IsOpen());
}

TEST_F(ModalControllerTest, ASecondRequestReplacesTheButtonsAndTheBackKeyAnswersTheLastOne) {
    int first = 0, no = 0;
    Modal().Choice("First?", [&] { ++first; }, [&] { ++first; });
    Step();
    // Asked while the first dialog is still open. No step follows before the checks, so the
    // buttons and the question must change within the call itself.
    Modal().Choice("Second?", [] {}, [&] { ++no; });
    EXPECT_EQ(Captions(*Modal().Modal), (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(Modal().Modal->question->text, "Second?");
    Modal().AnswerNegative();
    EXPECT_EQ(no, 1);
    // Both actions of the first request raise the same counter, so zero proves that neither ran.
    EXPECT_EQ(first, 0) << "the first request's actions are gone";
    EXPECT_FALSE(Modal().IsOpen());
}

}  // namespace
}  // namespace Kelvane::testing
