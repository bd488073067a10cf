/*
 * Runs GamebookManager inside a World to check that one instance survives scene loads and that it
 * saves on focus loss, quit and shutdown. SetUp hands the file and preference services to the
 * World and registers one layout with a manager and one without. Tests then load a layout, step
 * the World and look at GamebookManager::Instance or at the save file on disk.
 */
#include "game/gamebook/GamebookManager.h"

#include <gtest/gtest.h>

#include "GamebookFixture.h"

namespace Kelvane {
namespace {

using testing::ContractStory;

class GamebookManagerTest : public testing::GamebookFixture {
protected:
    // The base SetUp must run first: it makes the World that Provide and RegisterLayout use.
    void SetUp() override {
        GamebookFixture::SetUp();
        Provide();
        world->scenes().RegisterLayout("WithManager", [](engine::Scene& scene) {
            auto& manager = scene.CreateObject("GamebookManager").AddComponent<GamebookManager>();
            manager.storyENJSON = manager.storyBGJSON = manager.storyRUJSON = ContractStory();
        });
        world->scenes().RegisterLayout("Empty", [](engine::Scene&) {});
    }
    void Provide() {
        world->services().Provide(*files);
        world->services().Provide(*prefs);
    }
    void LoadAndStep(const char* scene) {
        world->scenes().LoadScene(scene);
        world->Step(1.0 / 60);
        world->Step(1.0 / 60);
    }
};

TEST_F(GamebookManagerTest, FirstInstanceLivesAcrossLoadsAndCopiesAreDestroyed) {
    LoadAndStep("WithManager");
    GamebookManager* first = GamebookManager::Instance.get();
    ASSERT_NE(first, nullptr);
    LoadAndStep("WithManager");  // brings a second manager
    EXPECT_EQ(GamebookManager::Instance.get(), first);
    int managers = 0;
    for (engine::GameObject* o : {world->Find("GamebookManager")})
        if (o && o->GetComponent<GamebookManager>()) ++managers;
    EXPECT_EQ(managers, 1);
    LoadAndStep("Empty");
    EXPECT_EQ(GamebookManager::Instance.get(), first);
}

TEST_F(GamebookManagerTest, NextInstanceRegistersAfterTheFirstIsDestroyed) {
    LoadAndStep("WithManager");
    // Instance must read as null once the object is destroyed and the World stepped; a stale
    // pointer here would keep the next manager from taking its place.
    world->Destroy(GamebookManager::Instance->gameObject());
    world->Step(1.0 / 60);
    EXPECT_EQ(GamebookManager::Instance.get(), nullptr);
    LoadAndStep("WithManager");
    EXPECT_NE(GamebookManager::Instance.get(), nullptr);
}

TEST_F(GamebookManagerTest, SavesOnFocusLossQuitAndShutdown) {
    LoadAndStep("WithManager");
    GamebookManager& gb = *GamebookManager::Instance;
    while (gb.Story().CanContinue()) gb.Story().Continue();
    // The choice goes straight to the story and not through TakeChoice, which saves by itself, so
    // the state loaded below shows what focus loss wrote.
    gb.Story().ChooseChoiceIndex(0);
    world->application().focusLost.Invoke();
    auto saved = files->Load<GamebookState>(Gamebook::SAVE_NAME);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->StoryState, gb.Story().StateToJson());

    // Removing the file before each trigger makes its return proof that this trigger saved, not
    // the one before.
    std::filesystem::remove(dir / "GamebookManager.sav");
    world->application().quitRequested.Invoke();
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav"));

    std::filesystem::remove(dir / "GamebookManager.sav");
    world->Shutdown();
    EXPECT_TRUE(std::filesystem::exists(dir / "GamebookManager.sav"));
}

}  // namespace
}  // namespace Kelvane
