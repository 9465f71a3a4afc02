#pragma once

#include "ui/window/control.h"

// The plain container of child controls; framed, the style draws it as a
// panel (and, with a caption, with its caption band).
class NuPanel : public NuControl {
public:
    static constexpr int32_t kControlTypePanel = 3;

    NuPanel(NuControl* parent, const NuString& identifier, bool framed);

    // Collapsing or expanding the panel does the same to the linked
    // control (a sibling before it in the same row), and so on along the
    // chain; null: none. Not owned.
    void SetCollapseLink(NuControl* control) noexcept { collapseLink_ = control; }
    NuControl* GetCollapseLink() const noexcept { return collapseLink_; }
    void OnCollapsedChange() override;  // 24

private:
    NuControl* collapseLink_ = nullptr;
};
