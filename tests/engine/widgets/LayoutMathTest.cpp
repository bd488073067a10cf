/*
 * Checks the arithmetic of UI layout on plain values, without a window or a world: where a rect
 * lands in its parent, how a canvas scales to the screen, and how vertical and horizontal stacks
 * share out space. Rects have their origin at the lower left with y up, while layout slots measure
 * y from the parent's top. Many cases are table rows that a loop or a parameterized test runs
 * through one function, and small builder functions fill in the definitions. Each test builds its
 * own inputs, so no order between them matters.
 */
#include "engine/widgets/LayoutMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// The corner is deliberately not at zero: a result that forgets to add the parent's origin fails.
constexpr UiRect kParent{100, 50, 400, 200};  // lower-left (100, 50), 400 x 200

struct RectRow {
    const char* name;
    RectDef def;
    UiRect expected;
};

// The position moves the pivot away from its anchor point, and sizeDelta is added to the span
// between the anchors. With equal anchors the span is zero, so sizeDelta is the size itself; with
// full stretch, -20 on a 400-wide parent gives 380.
RectDef Def(Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position, Vector2 sizeDelta) {
    RectDef def;
    def.anchorMin = anchorMin;
    def.anchorMax = anchorMax;
    def.pivot = pivot;
    def.anchoredPosition = position;
    def.sizeDelta = sizeDelta;
    return def;
}

// The plain tests below use the same suite name but not this fixture. The table's tests are
// registered under the prefix "Anchors/", so the two groups stay apart.
class RectTransformMath : public ::testing::TestWithParam<RectRow> {};

TEST_P(RectTransformMath, PlacesRectInParent) {
    const auto& row = GetParam();
    UiRect rect = ComputeRect(row.def, kParent);
    EXPECT_FLOAT_EQ(rect.x, row.expected.x);
    EXPECT_FLOAT_EQ(rect.y, row.expected.y);
    EXPECT_FLOAT_EQ(rect.width, row.expected.width);
    EXPECT_FLOAT_EQ(rect.height, row.expected.height);
}

// TopLeftPivot traced: the anchor is the parent's top-left corner (100, 250), the position moves
// the pivot to (110, 245), and the rect hangs 30 below it, so its y is 215. StretchPivotShift: the
// anchors span x 200..400 and the full height, and the position shifts that rect by 5 both ways.
const RectRow kRectRows[] = {
    // Centred point anchor: a 100 x 40 box around the parent's centre (300, 150).
    {"CentredBox", Def({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 40}), {250, 130, 100, 40}},
    {"CentredBoxMoved", Def({.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {10, -20}, {100, 40}), {260, 110, 100, 40}},
    // Top-left anchor with top-left pivot, moved 10 right and 5 down.
    {"TopLeftPivot", Def({0, 1}, {0, 1}, {0, 1}, {10, -5}, {80, 30}), {110, 215, 80, 30}},
    // Bottom-right anchor, pivot at the rect's bottom-right corner.
    {"BottomRightPivot", Def({1, 0}, {1, 0}, {1, 0}, {0, 0}, {50, 20}), {450, 50, 50, 20}},
    // Full stretch with 10 px insets on each side: sizeDelta -20.
    {"StretchWithInsets", Def({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}), {110, 60, 380, 180}},
    // Stretch horizontally, fixed height 30 at the top.
    {"TopStrip", Def({0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 30}), {100, 220, 400, 30}},
    // Stretched anchors with an off-centre pivot: the position moves the pivot point.
    {"StretchPivotShift", Def({.25f, 0}, {.75f, 1}, {0, 0}, {5, 5}, {0, 0}), {205, 55, 200, 200}},
};

INSTANTIATE_TEST_SUITE_P(Anchors, RectTransformMath, ::testing::ValuesIn(kRectRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RectTransformMath, OffsetsRoundTripAndMoveOneCorner) {
    // An off-centre pivot and uneven sizes make the setters work for their result. In x the rect
    // starts at 107 and ends at 497; after the lower-left offset grows by 5 it must run from 112
    // to 497, so the width shrinks while the right edge stays.
    RectDef def = Def({0, 0}, {1, 1}, {.3f, .7f}, {4, -6}, {-10, -30});
    UiRect before = ComputeRect(def, kParent);
    SetOffsetMin(def, OffsetMin(def) + Vector2{5, 8});
    UiRect after = ComputeRect(def, kParent);
    EXPECT_FLOAT_EQ(after.x, before.x + 5);
    EXPECT_FLOAT_EQ(after.y, before.y + 8);
    EXPECT_FLOAT_EQ(after.XMax(), before.XMax());
    EXPECT_FLOAT_EQ(after.YMax(), before.YMax());

    // The same the other way round: only the upper-right corner moves, so the right edge goes from
    // 497 to 490 and the lower left stays where the first change put it.
    SetOffsetMax(def, OffsetMax(def) + Vector2{-7, 3});
    UiRect last = ComputeRect(def, kParent);
    EXPECT_FLOAT_EQ(last.x, after.x);
    EXPECT_FLOAT_EQ(last.y, after.y);
    EXPECT_FLOAT_EQ(last.XMax(), after.XMax() - 7);
    EXPECT_FLOAT_EQ(last.YMax(), after.YMax() + 3);
}

TEST(RectTransformMath, RotationAndScaleAboutPivot) {
    RectDef def = Def({0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 10});
    def.rotation = 90;
    def.scale = {2, 2};
    // With anchor and pivot at the lower left, the pivot point is (10, 10) in the parent. Scale
    // and rotation are applied about that point, so it has to map to itself.
    UiAffine m = PivotTransform(def, PivotPoint(def, {0, 0, 100, 100}));
    Vector2 pivot = m.Apply({10, 10});
    EXPECT_NEAR(pivot.x, 10, 1e-4);
    EXPECT_NEAR(pivot.y, 10, 1e-4);
    // The rect's lower-right corner (30, 10) swings counter-clockwise to above the pivot.
    Vector2 corner = m.Apply({30, 10});
    // The corner is 20 to the right of the pivot. Scale 2 makes that 40 and the quarter turn
    // points it upwards, giving (10, 50).
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, 50, 1e-4);

    UiAffine inverse;
    // Inverse returns whether an inverse exists and writes it to its argument, so the result is
    // asserted before the matrix is used.
    ASSERT_TRUE(m.Inverse(inverse));
    Vector2 back = inverse.Apply(corner);
    EXPECT_NEAR(back.x, 30, 1e-4);
    EXPECT_NEAR(back.y, 10, 1e-4);

    // A zero x scale flattens the rect to a line. Many points then share one image, so there is no
    // way back.
    def.scale = {0, 1};
    EXPECT_FALSE(PivotTransform(def, {10, 10}).Inverse(inverse)) << "a zero scale cannot be hit";
}

// A match of 0 follows the width ratio, 1 follows the height ratio, and a value between them
// blends the two.
struct ScalerRow {
    const char* name;
    Vector2 reference;
    float match;
    Vector2 screen;
    float expected;
};

class CanvasScalerMath : public ::testing::TestWithParam<ScalerRow> {};

TEST_P(CanvasScalerMath, ScaleFactor) {
    const auto& row = GetParam();
    CanvasScalerDef def;
    def.referenceResolution = row.reference;
    def.matchWidthOrHeight = row.match;
    EXPECT_NEAR(ComputeScaleFactor(def, row.screen), row.expected, 1e-5);
}

// The blend is done on base-2 logarithms. In BlendQuarter the ratios are 2 and 0.5, the exponent
// is 0.75 - 0.25 = 0.5 and the scale about 1.414; a linear blend would give 1.625. A match of 3
// counts as 1, hence 720 / 1920 = 0.375, and an empty screen gives 1 rather than 0.
const ScalerRow kScalerRows[] = {
    {"SameSize", {1080, 1920}, 0, {1080, 1920}, 1},
    {"MatchWidthHalf", {1080, 1920}, 0, {540, 1920}, 0.5f},
    {"MatchHeightDesktop", {1080, 1920}, 1, {1280, 720}, 0.375f},
    {"MatchWidthDesktop", {1080, 1920}, 0, {1280, 720}, 1280.f / 1080.f},
    // Twice as wide, half as high, matched half-way: the logarithms cancel.
    {"LogBlendCancels", {800, 600}, 0.5f, {1600, 300}, 1},
    {"BlendQuarter", {1000, 1000}, 0.25f, {2000, 500}, std::exp2(0.75f * 1 + 0.25f * -1)},
    {"MatchClampedAboveOne", {1080, 1920}, 3, {1280, 720}, 0.375f},
    {"DegenerateScreen", {1080, 1920}, 0, {0, 0}, 1},
};

INSTANTIATE_TEST_SUITE_P(Scaler, CanvasScalerMath, ::testing::ValuesIn(kScalerRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasScalerMath, ConstantPixelSize) {
    CanvasScalerDef def;
    def.mode = ScaleMode::ConstantPixelSize;
    def.scaleFactor = 2;
    // The screen size plays no part in this mode.
    EXPECT_EQ(ComputeScaleFactor(def, {123, 456}), 2);
}

// The order of the arguments differs from that of the struct: flex comes last here but third in
// the braces. Reordering the struct's members would silently mix up the values.
LayoutChildInfo Child(float prefW, float prefH, float curW = 10, float curH = 10, float flex = 0) {
    return {prefW, prefH, flex, curW, curH};
}

TEST(VerticalLayoutMath, StacksChildrenWithPaddingAndSpacing) {
    VerticalLayoutDef def;
    // Padding is given as left, right, top, bottom. The width left is 200 - 10 - 20 = 170, and the
    // second child starts at 5 + 30 + 4 = 39.
    def.padding = {10, 20, 5, 7};
    def.spacing = 4;
    std::vector<LayoutChildInfo> children{Child(50, 30), Child(80, 12)};
    auto slots = LayoutVertical(def, {200, 500}, children);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0], (LayoutSlot{10, 5, 170, 30}));
    EXPECT_EQ(slots[1], (LayoutSlot{10, 39, 170, 12}));
    EXPECT_FLOAT_EQ(VerticalPreferredHeight(def, children), 5 + 30 + 4 + 12 + 7);
}

TEST(VerticalLayoutMath, UncontrolledChildrenKeepTheirSizeAndAlign) {
    VerticalLayoutDef def;
    def.childControlWidth = false;
    def.childControlHeight = false;
    def.childAlignment = HAlign::Center;
    // The current size, 40 x 25, is used and the preferred one ignored. Centred, that leaves (100
    // - 40) / 2 = 30 on the left; aligned right, 60.
    auto slots = LayoutVertical(def, {100, 100}, {Child(50, 30, 40, 25)});
    EXPECT_EQ(slots[0], (LayoutSlot{30, 0, 40, 25}));
    def.childAlignment = HAlign::Right;
    EXPECT_EQ(LayoutVertical(def, {100, 100}, {Child(50, 30, 40, 25)})[0].x, 60);
}

TEST(VerticalLayoutMath, PreferredWidthWithoutForceExpandIsCappedByParent) {
    VerticalLayoutDef def;
    def.childForceExpandWidth = false;
    auto slots = LayoutVertical(def, {100, 100}, {Child(50, 10), Child(500, 10)});
    EXPECT_EQ(slots[0].width, 50);
    EXPECT_EQ(slots[1].width, 100);
}

TEST(VerticalLayoutMath, LeftoverHeightSharedByFlexibleChildren) {
    VerticalLayoutDef def;
    def.spacing = 0;
    // The preferred heights take 40 of 100. The other 60 are split 1 to 3, so the heights are 25,
    // 20 and 55.
    auto slots = LayoutVertical(def, {100, 100}, {Child(0, 10, 0, 0, 1), Child(0, 20), Child(0, 10, 0, 0, 3)});
    EXPECT_FLOAT_EQ(slots[0].height, 10 + 60 * 0.25f);
    EXPECT_FLOAT_EQ(slots[1].height, 20);
    EXPECT_FLOAT_EQ(slots[2].height, 10 + 60 * 0.75f);
    EXPECT_FLOAT_EQ(slots[2].yFromTop, 25 + 20);

    // Neither child is flexible here, so the 60 left over are split evenly, 30 each.
    def.childForceExpandHeight = true;  // everyone gets a share
    auto expanded = LayoutVertical(def, {100, 100}, {Child(0, 10), Child(0, 30)});
    EXPECT_FLOAT_EQ(expanded[0].height, 40);
    EXPECT_FLOAT_EQ(expanded[1].height, 60);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

struct RowCase {
    const char* name;
    HorizontalLayoutDef def;
    std::vector<LayoutChildInfo> children;
    std::vector<LayoutSlot> expected;  // parent 300 x 100
};

// The padding leaves 280 x 90 of the 300 x 100 parent, with children starting at x 10 and y 5.
HorizontalLayoutDef RowDef(bool expandWidth, bool controlHeight, bool expandHeight, VAlign align) {
    HorizontalLayoutDef def;
    def.padding = {10, 10, 5, 5};
    def.spacing = 4;
    def.childForceExpandWidth = expandWidth;
    def.childControlHeight = controlHeight;
    def.childForceExpandHeight = expandHeight;
    def.childAlignment = align;
    return def;
}

LayoutChildInfo RowChild(float prefW, float prefH, float flexW = 0, float curW = 20, float curH = 20) {
    LayoutChildInfo c;
    c.preferredWidth = prefW;
    c.preferredHeight = prefH;
    c.flexibleWidth = flexW;
    c.currentWidth = curW;
    c.currentHeight = curH;
    return c;
}

TEST(HorizontalLayoutMath, PlacesChildrenSideBySide) {
    // FlexibleOnlyOne gives all 156 left over to the first child: 50 + 156 = 206, and the next
    // starts at 10 + 206 + 4 = 220. Aligned to the bottom, a height of 30 starts at 95 - 30 = 65,
    // while a preferred 200 is cut to 90. Uncontrolled height keeps the current 40, centred at 5 +
    // 25 = 30, though the width is still the preferred one.
    const RowCase rows[] = {
        {"PreferredWidthsFullHeight", RowDef(false, true, true, VAlign::Middle),
         {RowChild(50, 30), RowChild(70, 40)},
         {{10, 5, 50, 90}, {64, 5, 70, 90}}},
        {"ExpandSharesLeftover", RowDef(true, true, true, VAlign::Middle),
         {RowChild(50, 30), RowChild(70, 40)},
         // leftover 300 - (20 + 50 + 4 + 70) = 156, half each
         {{10, 5, 128, 90}, {142, 5, 148, 90}}},
        {"FlexibleOnlyOne", RowDef(false, true, true, VAlign::Middle),
         {RowChild(50, 30, 1), RowChild(70, 40)},
         {{10, 5, 206, 90}, {220, 5, 70, 90}}},
        {"PreferredHeightsAlignedBottom", RowDef(false, true, false, VAlign::Bottom),
         {RowChild(50, 30), RowChild(70, 200)},
         {{10, 65, 50, 30}, {64, 5, 70, 90}}},
        {"UncontrolledHeightCentred", RowDef(false, false, false, VAlign::Middle),
         {RowChild(50, 30, 0, 20, 40)},
         {{10, 30, 50, 40}}},
    };
    for (const auto& row : rows) {
        auto slots = LayoutHorizontal(row.def, {300, 100}, row.children);
        ASSERT_EQ(slots.size(), row.expected.size()) << row.name;
        for (size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], row.expected[i]) << row.name << " child " << i;
    }
}

TEST(HorizontalLayoutMath, PreferredSize) {
    HorizontalLayoutDef def = RowDef(false, true, true, VAlign::Middle);
    std::vector<LayoutChildInfo> children{RowChild(50, 30), RowChild(70, 45)};
    EXPECT_FLOAT_EQ(HorizontalPreferredWidth(def, children), 10 + 50 + 4 + 70 + 10);
    // Widths add up along the row, but the height is that of the tallest child plus padding.
    EXPECT_FLOAT_EQ(HorizontalPreferredHeight(def, children), 5 + 45 + 5);
}

}  // namespace
}  // namespace engine
