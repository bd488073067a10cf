#pragma once
// Automatic layout: a vertical layout group stacks its active children (a horizontal one
// puts them side by side), a content size
// fitter sizes its own rect to the preferred size of what it holds, and a layout element
// overrides what a child asks for. Applied by the canvas layout pass, parents before
// children, so a fitted content rect inside a scroll area grows with its lines.

#include "engine/core/Component.h"
#include "engine/widgets/LayoutMath.h"

namespace engine {

// What a graphic asks for in a layout (labels and images implement it). A negative
// answer means no opinion: the rect keeps its current size.
class ILayoutSource {
public:
    virtual ~ILayoutSource() = default;
    virtual float PreferredWidth() = 0;
    // The height it wants when given `width`.
    virtual float PreferredHeight(float width) = 0;
};

class VerticalLayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = false;
    HAlign childAlignment = HAlign::Left;

    VerticalLayoutDef Def() const {
        return {padding, spacing, childControlWidth, childControlHeight, childForceExpandWidth,
                childForceExpandHeight, childAlignment};
    }
};

class HorizontalLayoutGroup : public Component {
public:
    Padding padding;
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = true;
    VAlign childAlignment = VAlign::Middle;

    HorizontalLayoutDef Def() const {
        return {padding, spacing, childControlWidth, childControlHeight, childForceExpandWidth,
                childForceExpandHeight, childAlignment};
    }
};

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::PreferredSize;
};

class LayoutElement : public Component {
public:
    bool ignoreLayout = false;  // a layout group leaves this child alone
    float preferredWidth = -1;  // < 0: ask the object's graphic or group
    float preferredHeight = -1;
    float flexibleHeight = 0;
    float flexibleWidth = 0;
};

}  // namespace engine
