#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "ui/controls/container.h"

class NuScrollBar;
class NuStaticMultiLine;
class NuLayoutCorner;

// Shows a content area that may be larger than the control, scrolled by a
// horizontal and a vertical bar. Callers put their controls into the
// container and call Actualise after changing them.
class NuScroller : public NuControl {
public:
    static constexpr int32_t kHorizontalBar = 1;
    static constexpr int32_t kVerticalBar = 2;

    // scrollBars: kHorizontalBar and kVerticalBar bits of the bars shown.
    NuScroller(NuControl* parent, const NuString& identifier, int32_t scrollBars, int32_t controlType);

    void LoadFromXml(const NuXMLItem& item) override;
    void GetMinimalSize(int32_t& width, int32_t& height) override;
    void Layout() override;
    void Actualise() override;
    bool ProcessEvent(const NuSystemEvent& event) override;

    NuScrollBar* GetHorizontalBar() const noexcept { return horizontalBar_; }
    NuScrollBar* GetVerticalBar() const noexcept { return verticalBar_; }
    NuContainer* GetContainer() const noexcept { return container_; }
    // The container's offset: minus the scroll positions.
    NuPoint GetPositionShift() const noexcept { return shift_; }
    // The area the bars leave, in the scroller's coordinates (inclusive).
    const NuRect& GetScrolledRect() const noexcept { return clientRect_; }

private:
    void OnBarChange();

    NuLayoutCorner* corner_ = nullptr;
    NuScrollBar* verticalBar_ = nullptr;
    NuScrollBar* horizontalBar_ = nullptr;
    NuContainer* container_ = nullptr;
    NuRect clientRect_{0, 0, -1, -1};
    NuPoint shift_{0, 0};
};

// A scroller holding one multi-line text, optionally sized so that the text
// box takes roughly the screen's proportions.
class NuViewer : public NuScroller {
public:
    NuViewer(NuControl* parent, const NuString& identifier, const NuContentDataRef& content, bool sizeToContent);

    NuStaticMultiLine* GetStatic() const noexcept { return static_; }

private:
    void SizeToContent();

    NuStaticMultiLine* static_ = nullptr;
};
