#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/lock.h"
#include "ui/window/control.h"

class NuERWLock;

// The base of every control whose look is a content record: it holds one
// shared content reference from construction to destruction, measures the
// control from it and paints it. The own lock guards the reference; it is
// always taken after the window's GUI lock.
class NuControlContent : public NuControl {
public:
    NuControlContent(NuControl* parent, const NuString& identifier, const NuContentDataRef& content);
    ~NuControlContent() override;

    void LoadFromXml(const NuXMLItem& item) override;                      // 1
    void GetMinimalSize(int32_t& width, int32_t& height) override;          // 2
    int32_t ComputePlasticSize(bool vertical, int32_t clientExtent) override;  // 6
    void Paint(NuDrawer& drawer) override;                                  // 12
    void PaintContent(NuDrawer& drawer) override;                           // 13
    // Called with the field whose reference was replaced.
    virtual void OnContentChanged(NuContentDataRef* field);                 // 40
    // A new reference to the current content.
    virtual void GetContent(NuContentDataRef& content);                     // 41
    // The reference field, for code that holds the locks already.
    virtual NuContentDataRef* GetContentField();                            // 42

    // Any thread: replaces the content under the GUI write lock and the own
    // lock, and repaints the control.
    void SetContent(const NuContentDataRef& content);
    // Under the own lock only and without a repaint, for controls that
    // repaint themselves.
    void ReplaceContent(const NuContentDataRef& content);
    // Writes the field slot 42 names (a button's own record) under both
    // locks, marks the content changed and repaints.
    void SetContentData(const NuContentDataRef& content);
    bool IsContentChanged() const noexcept { return contentChanged_; }
    void SetContentChanged(bool changed) noexcept { contentChanged_ = changed; }

    NuLock& GetOwnLock() noexcept { return ownLock_; }
    // Any control's rectangle inside its frame, below its caption and
    // without what its layouts placed along the edges.
    static NuRect ClientRectOf(NuControl& control);
    // The window's GUI lock; null while the control is in no window.
    NuERWLock* GetGUILockOrNull() noexcept;

protected:
    // The control rectangle inside its frame and below its caption.
    NuRect GetClientRect();
    // The content rectangle: the client rectangle as the style moves it
    // (a pressed look, say).
    NuRect GetContentRect();
    // Paints the content into rect; callers hold both locks.
    void PaintContentInto(NuDrawer& drawer, const NuRect& rect);
    // The static's construction steps: no tab stop, parent's cursor, the
    // type, no horizontal stretch unless kept, the style's default size.
    void InitStatic(int32_t controlType, bool keepHorizontalRatio);

    NuContentDataRef content_;
    NuLock ownLock_;
    bool contentChanged_ = false;
};
