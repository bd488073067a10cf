#pragma once
// The data folder of a --story run. An author trying a story plays it in a folder of its
// own under the player's, so the player's game in progress, checkpoints and achievements
// are never read or written by it:
//   --story FILE --watch   <data folder>/watch/<story name>
//   --story FILE           <data folder>/stories/<story name>
// (the story name is the file name without its extension). With --data-dir the run uses
// that folder as given: whoever names a folder has chosen it.
//
// A story folder starts with the player's language, window place and settings (text size,
// theme, sounds...), copied in when it has none of its own yet; from then on it keeps its
// own. The player's folder is only read, never written: a player's file that cannot be read
// is left as it is, and the story folder starts without it.

#include <filesystem>
#include <optional>
#include <string>

#include "CommandLine.h"

namespace engine {
class Log;
class PreferenceStore;
}  // namespace engine

namespace Kelvane {

// The folder of a --story run inside `playerDir`, or nullopt when the run uses `playerDir`
// itself (no --story, or --data-dir given).
std::optional<std::filesystem::path> StoryDataDir(const Options& options, const std::filesystem::path& playerDir);

// Copies the player's language and window place into `storyPreferences` (each only when
// absent there) and the player's settings file into `storyDir` (when it has none). Never
// throws; a copy that fails is logged as a warning.
void SeedStoryFolder(const std::filesystem::path& playerDir, const std::filesystem::path& storyDir,
                     engine::PreferenceStore& storyPreferences, engine::Log& log);

}  // namespace Kelvane
