#pragma once
// Kelvane::WindowHost: a scene controller with a window list (the main scene, the menu,
// the battle screen). The scene's modal dialog (ModalController, on the same object)
// joins that list before the scene's first frame, so the back key and the window protocol
// treat the dialog like the scene's own windows.
//
// A host's back key should look at its newest visible window first; when that is the
// modal dialog, ModalController::AnswerNegative answers it as its last button would.

namespace Kelvane {

class DialogueView;

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Appends `window` at the end of the host's window list. The window belongs to the
    // scene; the host keeps only a reference.
    virtual void AddWindow(DialogueView& window) = 0;
};

}  // namespace Kelvane
