// The picture list in assets/art/README.md is the contract between the art, the story and
// the code that looks pictures up by name. These tests hold the built PNGs to it: every
// listed picture exists as SVG, was rasterized to the stated size, loads with the image
// library the game uses, and is not blank; nothing drawn is left out of the list; and
// every icon token and picture number the story may use has its file.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kArtSources = fs::path(KELVANE_SOURCE_DIR) / "assets" / "art";
const fs::path kArtBuilt = fs::path(KELVANE_ASSETS_DIR) / "art";

struct Row {
  std::string kind, name, source;
  int width = 0, height = 0;
};

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  const auto e = s.find_last_not_of(" \t");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const std::set<std::string> kKinds = {"story", "logo", "icon-large", "icon-small", "icon-panel", "portrait", "tile", "piece", "objective", "ui"};

// Rows of the picture table: "| kind | name | source | WxH | shows |". A row whose kind is
// unknown or whose size does not parse is reported, never skipped, so a typo in the list
// cannot hide a picture from these checks.
std::vector<Row> ReadPictureList(std::vector<std::string>& faults) {
  std::ifstream in(kArtSources / "README.md");
  std::vector<Row> rows;
  std::string line;
  bool inTable = false;
  while (std::getline(in, line)) {
    // The picture table runs from its header row to the first line that is not a row;
    // other tables of the page (such as the map places) are not pictures.
    if (!inTable) {
      inTable = line.rfind("| kind | name |", 0) == 0;
      continue;
    }
    if (line.rfind("|", 0) != 0) break;
    std::vector<std::string> cells;
    std::stringstream ss(line.substr(1));
    std::string cell;
    while (std::getline(ss, cell, '|')) cells.push_back(Trim(cell));
    if (cells.size() > 0 && cells[0].rfind("---", 0) == 0) continue;
    if (cells.size() < 5) {
      faults.push_back("row with fewer than five columns: " + line);
      continue;
    }
    Row row{cells[0], cells[1], cells[2]};
    if (!kKinds.count(row.kind)) {
      faults.push_back("unknown kind '" + row.kind + "' in row: " + line);
      continue;
    }
    if (std::sscanf(cells[3].c_str(), "%dx%d", &row.width, &row.height) != 2 || row.width <= 0 ||
        row.height <= 0) {
      faults.push_back("bad size '" + cells[3] + "' in row: " + line);
      continue;
    }
    for (const auto& earlier : rows) {
      if (earlier.name == row.name) faults.push_back("two pictures are named '" + row.name + "'");
    }
    rows.push_back(row);
  }
  return rows;
}

std::string PngFor(const std::string& source) {
  return fs::path(source).replace_extension(".png").string();
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

class ArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kArtSources / "README.md")) GTEST_SKIP() << "no assets/art/README.md";
    std::vector<std::string> faults;
    rows_ = ReadPictureList(faults);
    for (const auto& f : faults) ADD_FAILURE() << f;
    ASSERT_FALSE(rows_.empty()) << "the picture list in assets/art/README.md has no rows";
    for (const auto& r : rows_) byName_[r.name] = r;
  }
  std::vector<Row> rows_;
  std::map<std::string, Row> byName_;
};

// What a loaded picture must look like, by kind: pictures shown full-frame must cover
// every pixel (a hole shows the page behind it); icons must sit on a transparent
// background with a visible shape; nothing may be a single flat colour, which is what a
// broken reference inside an SVG renders as.
struct PixelStats {
  int opaque = 0, transparent = 0, colours = 0;
  bool cornersTransparent = false;
};

PixelStats Measure(SDL_Surface* s) {
  PixelStats st;
  std::set<Uint32> seen;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      Uint8 r, g, b, a;
      SDL_GetRGBA(row[x], s->format, &r, &g, &b, &a);
      if (a == 255) ++st.opaque;
      if (a == 0) ++st.transparent;
      if (seen.size() < 64) seen.insert(row[x]);
    }
  }
  auto alphaAt = [s](int x, int y) {
    Uint8 r, g, b, a;
    SDL_GetRGBA(reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x],
                s->format, &r, &g, &b, &a);
    return a;
  };
  st.cornersTransparent = alphaAt(0, 0) == 0 && alphaAt(s->w - 1, 0) == 0 && alphaAt(0, s->h - 1) == 0 &&
                          alphaAt(s->w - 1, s->h - 1) == 0;
  SDL_UnlockSurface(s);
  st.colours = static_cast<int>(seen.size());
  return st;
}

TEST_F(ArtTest, EveryListedPictureIsBuiltAtItsSizeAndNotBlank) {
  ASSERT_TRUE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) << IMG_GetError();
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.kind + " " + r.name + " (" + r.source + ")");
    EXPECT_TRUE(fs::exists(kArtSources / r.source)) << "no SVG source";
    const fs::path png = kArtBuilt / PngFor(r.source);
    SDL_Surface* loaded = IMG_Load(png.c_str());
    if (!loaded) {
      ADD_FAILURE() << "cannot load " << png << ": " << IMG_GetError();
      continue;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    EXPECT_EQ(s->w, r.width) << png;
    EXPECT_EQ(s->h, r.height) << png;
    const PixelStats st = Measure(s);
    const int total = s->w * s->h;
    EXPECT_GE(st.colours, 8) << "nearly one flat colour: " << png;
    if (r.kind == "story" || r.kind == "tile" || r.name == "menu_background" || r.name == "world_map") {
      EXPECT_EQ(st.opaque, total) << "a full-frame picture has see-through pixels: " << png;
    }
    if (r.kind.rfind("icon", 0) == 0 || r.kind == "logo" || r.kind == "portrait" || r.kind == "piece" || r.kind == "objective" ||
        r.name.rfind("cursor", 0) == 0) {
      EXPECT_TRUE(st.cornersTransparent) << "no transparent background: " << png;
      EXPECT_GT(st.opaque, total / 20) << "the shape is too faint or missing: " << png;
      EXPECT_GT(st.transparent, total / 10) << "hardly any background shows: " << png;
    }
    SDL_FreeSurface(s);
  }
  IMG_Quit();
}

TEST_F(ArtTest, EveryDrawnSvgIsInThePictureList) {
  std::set<std::string> listed;
  for (const auto& r : rows_) listed.insert(r.source);
  for (const auto& e : fs::recursive_directory_iterator(kArtSources)) {
    if (e.path().extension() != ".svg") continue;
    const std::string rel = fs::relative(e.path(), kArtSources).generic_string();
    EXPECT_TRUE(listed.count(rel)) << rel << " is drawn but not in the picture list";
  }
}

// The story names pictures by number, missions by index and icons by token; the code turns
// those into file names. A gap in the numbers or a token without its file shows the wrong
// picture or none.
TEST_F(ArtTest, PictureNumbersAndIconTokensAllHaveTheirFiles) {
  int count = 0;
  for (const auto& r : rows_) count += r.kind == "story";
  ASSERT_GE(count, 1);
  for (int n = 1; n <= count; ++n) {
    const std::string name = std::to_string(n);
    char file[32];
    std::snprintf(file, sizeof file, "story/picture_%02d.svg", n);
    ASSERT_TRUE(byName_.count(name)) << "story picture " << n << " is missing from the list";
    EXPECT_EQ(byName_[name].source, file);
    EXPECT_TRUE(fs::exists(kArtBuilt / "story" / "thumbs" / fs::path(PngFor(file)).filename()))
        << "no gallery thumbnail for picture " << n;
  }

  // The objective dialog indexes its pictures by the mission index, counted from 0.
  int objectives = 0;
  for (const auto& r : rows_) objectives += r.kind == "objective";
  for (int n = 0; n < objectives; ++n) {
    EXPECT_TRUE(byName_.count("objective_" + std::to_string(n))) << "no objective picture for mission " << n;
  }

  struct Token {
    const char* name;
    const char* kind;
    const char* folder;
  };
  const Token tokens[] = {
      {"META_ICON", "icon-large", "icons/large"},
      {"ACH_BATTLEFIELD", "icon-large", "icons/large"},
      {"ACH_CULT_PERSONALITY", "icon-large", "icons/large"},
      {"ACH_FOREVER_WAR", "icon-large", "icons/large"},
      {"ACH_FOUNDATION_LAYER", "icon-large", "icons/large"},
      {"ACH_SPACESHIP_TROOPER", "icon-large", "icons/large"},
      {"ACH_THE_CAPTAIN_ON_THE_BRIDGE", "icon-large", "icons/large"},
      {"ACH_THE_FINAL_FRONTIER", "icon-large", "icons/large"},
      {"ACH_THE_RED_PILL", "icon-large", "icons/large"},
      {"ACH_THE_SPACE_CADET", "icon-large", "icons/large"},
      {"ACH_TIME_MACHINE", "icon-large", "icons/large"},
      {"ACH_VICTORS_GAME", "icon-large", "icons/large"},
      {"ENERGY_ICON", "icon-small", "icons/small"},
      {"POPULARITY_ICON", "icon-small", "icons/small"},
      {"PRESTIGE_ICON", "icon-small", "icons/small"},
      {"DAYS_ICON", "icon-small", "icons/small"},
      {"YES_ICON", "icon-small", "icons/small"},
      {"NO_ICON", "icon-small", "icons/small"},
      {"KNOWLEDGE_ICON", "icon-small", "icons/small"},
      {"RANK_ICON", "icon-small", "icons/small"},
      {"logo_en", "logo", "logo"},
      {"logo_bg", "logo", "logo"},
      {"logo_ru", "logo", "logo"},
  };
  for (const auto& t : tokens) {
    SCOPED_TRACE(t.name);
    ASSERT_TRUE(byName_.count(t.name)) << "not in the picture list";
    const Row& r = byName_[t.name];
    EXPECT_EQ(r.kind, t.kind);
    EXPECT_EQ(r.source, std::string(t.folder) + "/" + Lower(t.name) + ".svg");
    EXPECT_TRUE(fs::exists(kArtBuilt / PngFor(r.source)));
  }
}

}  // namespace
