// The layer table holds on the real tree; on a fixture tree with planted faults the check
// names each one by file and line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "LayerCheck.h"

namespace Kelvane::layers {
namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(LayerTest, TheRealTreeKeepsItsLayers) {
    const std::vector<std::string> problems = CheckTree(KELVANE_SOURCE_DIR);
    EXPECT_TRUE(problems.empty()) << Joined(problems);
}

// Each planted fault of the fixture tree, and nothing else: the table's own faults first,
// then the includes in path order, then the links made by hand. The clean files (a
// library's own detail/, a commented include, a tool's own header, a dependency folder of
// a tool) give no line.
TEST(LayerTest, TheFixtureTreesPlantedFaultsAreEachNamedByFileAndLine) {
    const std::vector<std::string> expected = {
        "cmake/layers.txt:7: a row is: folder, name, rank (a number), then the names it uses",
        "cmake/layers.txt:6: loop (rank 2) uses high (rank 3): a library uses only lower ranks",
        "cmake/layers.txt:6: loop uses unknown, which has no row",
        "src/high/High.h:3: \"low/detail/Hidden.h\" reaches into the detail/ folder of low; use its public headers",
        "src/mid/Mid.cpp:2: mid includes \"high/High.h\" of high (a higher or equal layer), which its row in "
        "cmake/layers.txt does not let it use",
        "src/peer/Peer.cpp:1: peer includes \"high/High.h\" of high (a higher or equal layer), which its row in "
        "cmake/layers.txt does not let it use",
        "src/stray/Stray.cpp:1: its folder has no row in cmake/layers.txt",
        "tools/tool/Main.cpp:3: \"missing/Nope.h\" is not a file of the tree (beside it, under src/ or in a tool "
        "folder its row uses)",
        "src/mid/CMakeLists.txt:4: links low by hand; the libraries of ours a folder uses come from its row in "
        "cmake/layers.txt (kelvane_use_layers)",
    };
    EXPECT_EQ(CheckTree(LAYER_FIXTURE_TREE), expected) << Joined(CheckTree(LAYER_FIXTURE_TREE));
}

TEST(LayerTest, AnUpwardIncludePlantedInTheRealTreeIsFound) {
    // The real table with one file of the engine reaching up into the game.
    std::random_device random;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kelvane-layers-" + std::to_string(random()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "cmake");
    std::filesystem::copy_file(std::filesystem::path(KELVANE_SOURCE_DIR) / TABLE_PATH, root / TABLE_PATH);
    std::filesystem::create_directories(root / "src/engine/core");
    std::filesystem::create_directories(root / "src/game/shell");
    std::ofstream(root / "src/game/shell/SceneNames.h") << "#pragma once\n";
    std::ofstream(root / "src/engine/core/World.cpp") << "#include <vector>\n\n#include \"game/shell/SceneNames.h\"\n";
    const std::vector<std::string> problems = CheckTree(root);
    std::filesystem::remove_all(root);
    ASSERT_EQ(problems.size(), 1u) << Joined(problems);
    EXPECT_EQ(problems[0], "src/engine/core/World.cpp:3: engine_core includes \"game/shell/SceneNames.h\" of game_shell "
                           "(a higher or equal layer), which its row in cmake/layers.txt does not let it use");
}

}  // namespace
}  // namespace Kelvane::layers
