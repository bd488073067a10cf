#pragma once
// Where the built assets (fonts, pictures, compiled stories) are found at run time.

#include <filesystem>

namespace engine {

// The assets folder: $KELVANE_ASSETS_DIR when set and non-empty, otherwise
// "<folder of the executable>/../assets" (build/bin/kelvane -> build/assets). The folder is
// not checked here; loaders report a missing file with its full path.
std::filesystem::path FindAssetsDir();

}  // namespace engine
