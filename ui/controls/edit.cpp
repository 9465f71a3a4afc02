/*
 * Implements a text edit with single-line and multi-line modes, and a combo variant with a menu
 * button and a list of texts. ProcessEvent turns window events into caret, selection or text
 * changes; these update the line table, scroll and invalidate, and painting reads the result.
 * Caret and selection ends are positions between characters, and a negative selection end means no
 * selection. The horizontal scroll value counts characters in single-line mode and pixels in
 * multi-line mode. Many methods take the edit's lock and call others that take it again, so the
 * lock must allow its holder to re-enter.
 */
#include "ui/controls/edit.h"

#include <algorithm>

#include "core/clipboard.h"
#include "core/color_contrast.h"
#include "core/erw_lock.h"
#include "core/event_processor.h"
#include "core/locale.h"
#include "core/exception.h"
#include "core/memory_block.h"
#include "io/xml_item.h"
#include "ui/controls/edit_support.h"
#include "ui/controls/scroll_bar.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/style/base_style.h"
#include "ui/input/system_event.h"
#include "ui/text/font.h"
#include "ui/text/text_layout.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/style.h"
#include "ui/window/window.h"
#include "ui/window/window.h"

using namespace NuEditSupport;

namespace {

// The selection: the style's highlight colour with whichever of its text
// and dark colours reads better on it, opaque in every state so that a
// disabled field's selection stays readable.
void SelectionColors(NuStyle* style, NuColor& fill, NuColor& ink) {
    // These defaults stand as they are when there is no style; white then contrasts far better
    // with the dark blue than black does, so the ink comes out white.
    fill = NuColor{128, 0, 0, 255};  // dark blue
    NuColor text{255, 255, 255, 255}, dark{0, 0, 0, 255};
    if (style != nullptr) {
        style->GetColor(fill, kStdColorHighlight, nullptr, 0);
        style->GetColor(text, kStdColorText, nullptr, 0);
        style->GetColor(dark, kStdColorDark, nullptr, 0);
    }
    // Done before the ratios are compared, so that a translucent style colour neither skews the
    // choice nor lets the plain text show through the band.
    fill.alpha = text.alpha = dark.alpha = 255;
    // A tie goes to the dark colour.
    ink = NuContrastRatio(fill, dark) >= NuContrastRatio(fill, text) ? dark : text;
}

// The band of a selection, then the text again inside it in the ink.
void PaintSelection(NuDrawer& drawer, NuStyle* style, NuFont* font, const NuRect& band, const NuRect& textRect,
                    const NuString& text, uint8_t flags) {
    // Expects the plain text to be on screen already: the band is copied over it, and the same
    // string is drawn again with the same rectangle and flags so that its letters fall on the same
    // pixels.
    NuColor fill, ink;
    SelectionColors(style, fill, ink);
    drawer.FillRectangle(band, fill, kNuColorOpCopy);
    // The guard lives as long as this function. The caret and the lines painted after a selection
    // need the wider clip, so the narrowing must not outlast the call.
    NuDrawerClipGuard clip(drawer);
    clip.Narrow(band);
    drawer.AlignedTextOut(font, textRect, text, flags, ink, kNuColorOpAlphablend);
}

// Only the text is converted to upper case, so the word passed in has to be upper case already;
// "int" matches "INT", but nothing would match "Int".
bool EqualsNoCase(const NuString& text, const char* word) {
    const NuString upper = text.ToUpper();
    return upper == NuString(word);
}

// Decides where a double-click selection stops: ASCII letters and digits, and the accented Latin
// range 0xC0 to 0x24F without the multiplication sign (0xD7) and the division sign (0xF7) that lie
// inside it. An underscore ends a word.
bool IsWordCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

// One tick flips the caret, so a full on and off cycle takes two of these, 400 milliseconds.
constexpr uint32_t kBlinkMilliseconds = 200;

bool IsLetterOrDigitKey(int32_t key) { return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'); }

// The small keyboard picture of the on-screen keyboard button: the style's
// image for its scale, else a frame with two rows of keys and a space bar.
class KeyboardButton : public NuControl {
public:
    explicit KeyboardButton(NuControl* parent) : NuControl(parent, NuString("Key")) {
        SetControlType(1);
        SetTabStop(false);
        SetLayoutRatio(0, 0);
        SetSize(16, 12);
    }
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        width = ScaleX(16);
        height = ScaleY(12);
    }
    bool ProcessEvent(const NuSystemEvent& event) override {
        if (event.kind == NuSystemEvent::LeftDown)
            return true;
        // The press is claimed without acting and the keyboard opens on the release, which is
        // claimed as well even when no opener is installed.
        if (event.kind != NuSystemEvent::LeftUp)
            return false;
        if (NuEdit::KeyboardOpener opener = NuEdit::GetKeyboardOpener())
            if (auto* edit = dynamic_cast<NuEdit*>(GetParent()))
                opener(*edit);
        return true;
    }
    void PaintContent(NuDrawer& drawer) override {
        NuColor color{0, 0, 0, 255};
        NuStyle* style = GetStyle();
        if (style != nullptr)
            style->GetColor(color, 0, this, GetVisualState());
        // Rectangles here include their right and bottom pixels, hence the "- 1" wherever a width
        // or height is added to a left or top.
        const int32_t w = GetEffectiveWidth(), h = GetEffectiveHeight();
        // Loaded again only when the style or its scale changes.
        const int32_t scale = style != nullptr ? style->ScaleX(1000) : 0;
        if (style != nullptr && (style != imageStyle_ || scale != imageScale_)) {
            // Remembered before loading, so a style without this image is asked once and not at
            // every paint; hasImage_ then stays false and the drawn picture below is used.
            imageStyle_ = style;
            imageScale_ = scale;
            hasImage_ = NuBaseStyle::LoadNamedMask(style, NuString("keyedit"), image_);
        }
        if (hasImage_) {
            const int32_t left = (w - image_.GetWidth()) / 2, top = (h - image_.GetHeight()) / 2;
            drawer.AlphaMask({left, top, left + image_.GetWidth() - 1, top + image_.GetHeight() - 1}, &image_, {0, 0},
                             color, kNuColorOpAlphablend);
            return;
        }
        // The drawn picture has a fixed size of 14 by 8 pixels, centred in the button whatever the
        // style's scale.
        const int32_t top = (h - 8) / 2, left = (w - 14) / 2;
        drawer.Rectangle({left, top, left + 13, top + 7}, color, kNuColorOpAlphablend);
        // Five dots a row, two pixels apart, with the second row shifted right by one: offsets 2,
        // 4, 6, 8, 10 and then 3, 5, 7, 9, 11 from the left edge, on rows 2 and 4.
        for (int32_t row = 0; row < 2; ++row)
            for (int32_t key = 0; key < 5; ++key)
                drawer.SetPixel({left + 2 + key * 2 + row, top + 2 + row * 2}, color);
        drawer.FillRectangle({left + 4, top + 5, left + 9, top + 5}, color, kNuColorOpAlphablend);
    }

private:
    NuAlphaMask image_;
    NuStyle* imageStyle_ = nullptr;
    int32_t imageScale_ = 0;
    bool hasImage_ = false;
};

// The combo edit's menu button: a small arrow pointing down.
class MenuButton : public NuControl {
public:
    explicit MenuButton(NuControl* parent) : NuControl(parent, NuString("Menu")) {
        SetTabStop(false);
        SetLayoutRatio(0, 0);
        SetSize(14, 12);
    }
    void GetMinimalSize(int32_t& width, int32_t& height) override {
        width = ScaleX(14);
        height = ScaleY(12);
    }
    void PaintContent(NuDrawer& drawer) override {
        NuColor color{0, 0, 0, 255};
        if (NuStyle* style = GetStyle())
            style->GetColor(color, 0, this, GetVisualState());
        // Rows in the style's units, so the arrow grows with the text.
        const int32_t rows = std::max(4, ScaleY(4));
        const int32_t cx = GetEffectiveWidth() / 2, top = GetEffectiveHeight() / 2 - rows / 2;
        // Each row loses one pixel on both sides, so four rows are 7, 5, 3 and 1 pixels wide and
        // end in a point at cx.
        for (int32_t row = 0; row < rows; ++row)
            drawer.FillRectangle({cx - (rows - 1) + row, top + row, cx + (rows - 1) - row, top + row}, color,
                                 kNuColorOpAlphablend);
    }
};

// One pointer shared by all combo edits; while it is null the menu button and the arrow keys open
// nothing.
NuComboEdit::MenuPresenter gMenuPresenter = nullptr;

}  // namespace

const char* const NuEdit::kHelpDescription =
    "Edit control provides standard way to specify any kind of text string. It can have limited length or "
    "limited set of allowed characters. ";
const char* const NuEdit::kHelpLines[5] = {
    "<control>Shift+arrows/home/end</control> modifies selection.",
    "<control>Ctrl+C</control> copies selected text to clipboard.",
    "<control>Ctrl+V</control> pastes text from clipboard replacing selected text or inserting it into current "
    "cursor position.",
    "<control>Ctrl+A</control> selects the whole text.",
    "<control>Ctrl+Tab</control> inserts a tabulator character. This combination is provided because tab key "
    "alone moves keyboard focus to the next control.",
};

NuEdit::NuEdit(NuControl* parent, const NuString& identifier, const NuString& text, bool keyboardButton)
    : NuControl(parent, identifier), text_(text) {
    // Both bars are made for single-line edits too and start hidden. UpdateScrollBars uses them
    // without a null check and decides from the options which of them shows.
    verticalBar_ = new NuScrollBar(this, NuString("VScrollBar"), NuScrollBar::kVertical, 0, 0, 0, 1, 1);
    (new NuLayoutRight(this))->AddControl(verticalBar_);
    horizontalBar_ = new NuScrollBar(this, NuString("HScrollBar"), NuScrollBar::kHorizontal, 0, 0, 0, 1, 1);
    (new NuLayoutBottom(this))->AddControl(horizontalBar_);
    verticalBar_->SetVisible(false);
    horizontalBar_->SetVisible(false);
    // Both bars report to one handler, which reads the two positions again and so needs no word on
    // which bar moved.
    verticalBar_->notify.AddMethodHandler(this, &NuEdit::OnScrollBarChange);
    horizontalBar_->notify.AddMethodHandler(this, &NuEdit::OnScrollBarChange);
    SetControlType(kControlTypeEdit);
    SetLayoutRatio(GetLayoutRatioX(), 0);
    if (NuStyle* style = GetStyle()) {
        int32_t width = 0, height = 0;
        style->GetDefaultControlSize(this, width, height);
        if (width > 0 && height > 0)
            SetSize(width, height);
    }
    if (keyboardButton) {
        keyboardButton_ = new KeyboardButton(this);
        (new NuLayoutRight(this))->AddControl(keyboardButton_);
    }
}

// The edit owns the keyboard window handed to SetKeyboardWindow. The inner edit is not deleted
// here; it is merely referred to.
NuEdit::~NuEdit() { delete keyboardWindow_; }

// Carries text, caret, selection, limits and options from one edit to another, for example from
// the on-screen keyboard's edit back to the field. The source is read into locals under its own
// lock, which is released before the target's is taken. The two locks are thus not held together,
// and two copies running in opposite directions cannot block each other.
void NuEdit::CopyEditState(NuEdit& source, NuEdit& target) {
    if (&source == &target)
        return;
    // Comes first because SetText clears the selection and the clamping at the end needs the
    // target's new length.
    target.SetText(source.GetText());
    int32_t cursor = 0;
    int32_t anchor = 0;
    int32_t end = -1;
    int32_t maxLength = 0;
    const NuCharFilter::Interface* filter = nullptr;
    char16_t mask = 0;
    NuString hint;
    Options options;
    int32_t font = 0;
    int32_t minWidth = 0;
    int32_t minHeight = 0;
    {
        NuSyncLocker lock(LockOf(source), NuERWLock::kRead, kNuWaitForever);
        cursor = source.cursor_;
        anchor = source.anchor_;
        end = source.selectionEnd_;
        maxLength = source.maxLength_;
        // The pointer is shared, not the filter, so the filter has to outlive both edits.
        filter = source.filter_;
        mask = source.mask_;
        hint = source.hint_;
        options = source.options_;
        font = source.GetFont();
        minWidth = source.GetMinClientWidth();
        minHeight = source.GetMinClientHeight();
    }
    NuSyncLocker lock(LockOf(target), NuERWLock::kWrite, kNuWaitForever);
    target.SetFont(font);
    target.maxLength_ = maxLength;
    target.filter_ = filter;
    target.mask_ = mask;
    target.hint_ = hint;
    target.SetMultiLine(options.multiLine);
    target.SetWrapLines(options.wrapLines);
    target.SetCentredText(options.centredText);
    target.SetReadOnly(options.readOnly);
    target.options_.clipboardAllowed = options.clipboardAllowed;
    target.SetMinClientSize(minWidth, minHeight);
    const int32_t length = target.text_.GetLength();
    // The source may have changed between the reading of its text and of its caret, so the
    // positions are fitted to the text the target really has: caret 9 with five characters becomes
    // 5.
    target.cursor_ = std::clamp(cursor, 0, length);
    target.anchor_ = std::clamp(anchor, 0, length);
    // A negative end must stay negative, since clamping it to 0 would turn "no selection" into one
    // that reaches back to the start.
    target.selectionEnd_ = end < 0 ? -1 : std::min(end, length);
    target.UpdateScrollBars();
    target.Invalidate();
}

namespace {
NuEdit::KeyboardOpener gKeyboardOpener = nullptr;
NuEdit::ContextMenuPresenter gContextMenuPresenter = nullptr;
NuEdit::ErrorReporter gErrorReporter = nullptr;
}  // namespace

void NuEdit::SetContextMenuPresenter(ContextMenuPresenter presenter) noexcept { gContextMenuPresenter = presenter; }

void NuEdit::SetErrorReporter(ErrorReporter reporter) noexcept { gErrorReporter = reporter; }

void NuEdit::SetKeyboardOpener(KeyboardOpener opener) noexcept { gKeyboardOpener = opener; }

NuEdit::KeyboardOpener NuEdit::GetKeyboardOpener() noexcept { return gKeyboardOpener; }

// Takes ownership of the window and deletes the previous one unless it is the same. The two fields
// are set together because the inner edit is used later without a check that its window still
// exists.
void NuEdit::SetKeyboardWindow(NuControl* window, NuEdit* inner) {
    if (window != keyboardWindow_)
        delete keyboardWindow_;
    keyboardWindow_ = window;
    keyboardEdit_ = inner;
}

// Takes over the whole state of the keyboard's edit, not just its text, and notifies even when
// there is no inner edit or nothing changed.
void NuEdit::OnKeyboardClosed() {
    if (keyboardEdit_ != nullptr)
        CopyEditState(*keyboardEdit_, *this);
    NotifyChange();
}

void NuEdit::OnKeyboardNotify() { OnKeyboardClosed(); }

// --- Measuring.

NuFont* NuEdit::GetTextFont() {
    NuStyle* style = GetStyle();
    return style != nullptr ? style->GetStdFont(GetFont(), this, GetVisualState()) : nullptr;
}

int32_t NuEdit::CharWidth(NuFont* font, char16_t c) {
    // Control characters other than tab take no room.
    if (font == nullptr || (c < 32 && c != u'\t'))
        return 0;
    // Line measuring, caret placement and the selection bands all add up these widths, so a change
    // here moves them together.
    return font->GetCharWidth(static_cast<uint16_t>(c));
}

// Tolerates ranges that stick out of the text: start 3 with count 10 in a five-character text
// measures characters 3 and 4, and a negative count measures nothing. The result is the plain sum
// of the single widths.
int32_t NuEdit::TextWidth(NuFont* font, const NuString& text, int32_t start, int32_t count) {
    int32_t width = 0;
    const int32_t end = std::min(text.GetLength(), start + std::max(count, 0));
    for (int32_t i = std::max(start, 0); i < end; ++i)
        width += CharWidth(font, text.GetChar(i));
    return width;
}

// At least 1 even without a font, because callers divide by it.
int32_t NuEdit::LineHeight(NuFont* font) {
    const int32_t height = font != nullptr ? font->GetLineHeight() : 0;
    return height > 0 ? height : 1;
}

NuRect NuEdit::GetTextRect() {
    NuRect rect = GetOwnRect();
    if (NuStyle* style = GetStyle()) {
        NuRect outer, inner;
        style->GetContentRects(this, outer, inner);
        // The style's inner rectangle is taken only when it holds at least one pixel; right equal
        // to left is still a width of 1.
        if (inner.right >= inner.left && inner.bottom >= inner.top)
            rect = inner;
    }
    // What the side layouts give the bars and buttons is no text room.
    for (NuControl* side : {static_cast<NuControl*>(verticalBar_), keyboardButton_})
        if (side != nullptr && side->IsVisible() && side->GetWidth() > 0)
            rect.right = std::min(rect.right, side->GetX() - 1);
    // The bar's own top pixel belongs to the bar, so the text ends one pixel above it.
    if (horizontalBar_ != nullptr && horizontalBar_->IsVisible() && horizontalBar_->GetHeight() > 0)
        rect.bottom = std::min(rect.bottom, horizontalBar_->GetY() - 1);
    return rect;
}

// --- Text, caret and selection.

NuString NuEdit::GetText() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    return text_;
}

// Replaces the text without notifying; callers that act for the user, such as ChooseText, notify
// themselves. The maximum length is not applied here.
void NuEdit::SetText(const NuString& text) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (text == text_)
        return;
    text_ = text;
    // Looks like a no-op, but SetCursorPosition clamps to the new text first and so pulls a caret
    // back that now lies beyond the end. ClearSelection below copies the caret into the anchor and
    // has to come after it.
    SetCursorPosition(cursor_);
    UpdateLines();
    ClearSelection();
    Invalidate();
}

NuString NuEdit::GetDisplayText() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    // A mask counts in single-line mode only; a multi-line edit shows its text as it is.
    if (mask_ == 0 || options_.multiLine)
        return text_;
    // Made again only when the length or the mask changed.
    const int32_t length = text_.GetLength();
    // Comparing the first character is enough, since the whole string is made of one repeated mask
    // character.
    if (maskedText_.GetLength() != length || (length > 0 && maskedText_.GetChar(0) != mask_)) {
        maskedText_.Reserve(length);
        char16_t* buffer = maskedText_.GetBuffer();
        for (int32_t i = 0; i < length; ++i)
            buffer[i] = mask_;
        maskedText_.SetLength(length);
    }
    return maskedText_;
}

// Moves the caret alone. The selection and the scroll position stay as they were, so callers
// follow up with ClearSelection or ExtendSelectionToCursor and with ScrollToCursor. Out-of-range
// positions are welcome: -1 becomes 0.
void NuEdit::SetCursorPosition(int32_t position) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    position = std::clamp(position, 0, text_.GetLength());
    if (position == cursor_)
        return;
    cursor_ = position;
    Invalidate();
}

// Turns the two caret positions into the first and last selected character, both inclusive,
// whichever way the selection was made. Anchor 2 with end 5 in a ten-character text gives 2 and 4,
// and so does anchor 5 with end 2. Without a selection both are -1.
void NuEdit::GetSelection(int32_t& first, int32_t& last) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    if (selectionEnd_ < 0) {
        first = -1;
        last = -1;
        return;
    }
    const int32_t length = text_.GetLength();
    first = std::min({anchor_, selectionEnd_, length - 1});
    last = std::min(std::max(anchor_, selectionEnd_) - 1, length - 1);
}

// Stores the ends unchecked; they are fitted to the text when read. Anchor 0 with end 99 in a
// five-character text selects characters 0 to 4.
void NuEdit::SetSelection(int32_t anchor, int32_t end) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (anchor == anchor_ && end == selectionEnd_)
        return;
    anchor_ = anchor;
    selectionEnd_ = end;
    Invalidate();
}

void NuEdit::ClearSelection() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (selectionEnd_ >= 0)
        Invalidate();
    selectionEnd_ = -1;
    // The anchor follows the caret, so the next move with Shift starts a selection from where the
    // caret is now.
    anchor_ = cursor_;
}

// Leaves the anchor where the last ClearSelection or SetSelection put it, which is what lets a
// selection grow, shrink and turn around as the caret moves.
void NuEdit::ExtendSelectionToCursor() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (selectionEnd_ == cursor_)
        return;
    selectionEnd_ = cursor_;
    Invalidate();
}

// Takes no lock and leaves caret, selection and line table as they were; the caller has to hold
// the lock and bring them up to date. A count beyond the end is cut to what is there.
void NuEdit::DeleteRange(int32_t first, int32_t count) {
    if (first < 0 || count <= 0 || first >= text_.GetLength())
        return;
    text_.Delete(first, std::min(count, text_.GetLength() - first));
}

// Removes the selected characters and leaves the caret where they began. It does not notify,
// because it is also the first step of typing and pasting, which notify once at their end.
void NuEdit::DeleteSelection() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (selectionEnd_ < 0)
        return;
    const int32_t length = text_.GetLength();
    // In an empty text this is -1: nothing is deleted and the caret goes to 0.
    const int32_t first = std::min({anchor_, selectionEnd_, length - 1});
    if (first >= 0) {
        const int32_t last = std::min(std::max(anchor_, selectionEnd_) - 1, length - 1);
        DeleteRange(first, std::min(length - first, last - first + 1));
    }
    // Has to follow the deletion, since the position is clamped to the shortened text, and has to
    // precede ClearSelection, which takes the anchor from it.
    SetCursorPosition(std::max(first, 0));
    ClearSelection();
    UpdateLines();
}

// Puts one character in place of the selection, or at the caret. Neither the length limit nor the
// character filter is consulted here; the event handlers test what they need before calling.
void NuEdit::InsertCharacter(char16_t character) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    DeleteSelection();
    const int32_t at = std::min(cursor_, text_.GetLength());
    text_.Insert(at, NuString(character));
    cursor_ = at + 1;
    anchor_ = cursor_;
    selectionEnd_ = -1;
    // The line table must be rebuilt before scrolling, because ScrollToCursor looks the caret up
    // in it.
    UpdateLines();
    ScrollToCursor();
    Invalidate();
    NotifyChange();
}

void NuEdit::SetMaxLength(int32_t length) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // A negative limit counts as 0, which empties the edit and admits no typing.
    maxLength_ = std::max(length, 0);
    if (text_.GetLength() > maxLength_) {
        text_ = text_.SubString(0, maxLength_);
        // Clamps the caret to the shortened text, as in SetText.
        SetCursorPosition(cursor_);
        ClearSelection();
        UpdateLines();
        Invalidate();
    }
}

void NuEdit::SetCharFilter(const NuCharFilter::Interface& filter) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (filter_ == &filter)
        return;
    // Keeps the address, so the filter must live as long as the edit uses it. Text already in the
    // edit is not checked against the new filter; it applies to what is typed or pasted from now
    // on.
    filter_ = &filter;
    Relayout();
}

void NuEdit::SetMaskCharacter(char16_t mask) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (mask_ == mask)
        return;
    // Zero means no mask. Besides the display, the mask also decides whether the context menu
    // opens and whether the text is written to or read from the saved state.
    mask_ = mask;
    Invalidate();
}

void NuEdit::SetHintText(const NuString& hint) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (hint == hint_)
        return;
    hint_ = hint;
    Invalidate();
}

void NuEdit::SetMultiLine(bool on) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (options_.multiLine == on)
        return;
    options_.multiLine = on;
    // Before the window is shown the line table is left alone; Layout builds it once sizes are
    // set. The bars are updated either way, since their visibility follows the mode.
    if (GetFlags().windowShown) {
        UpdateLines();
        Invalidate();
    }
    UpdateScrollBars();
}

void NuEdit::SetReadOnly(bool on) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    options_.readOnly = on;
    // Equality means the button is in the wrong state: visible while turning read-only on, or
    // hidden while turning it off.
    if (keyboardButton_ != nullptr && keyboardButton_->IsVisible() == on)
        keyboardButton_->SetVisible(!on);
}

void NuEdit::SetWrapLines(bool on) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (options_.wrapLines == on)
        return;
    options_.wrapLines = on;
    if (GetFlags().windowShown) {
        UpdateLines();
        Invalidate();
    }
}

void NuEdit::SetCentredText(bool on) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (options_.centredText == on)
        return;
    options_.centredText = on;
    Invalidate();
}

// --- Lines and scrolling.

int32_t NuEdit::GetCursorLine() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    const int32_t count = lines_.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        // A caret between two wrapped lines with no dropped character fits both, and the earlier
        // line wins.
        const int32_t offset = cursor_ - lines_[i].start;
        if (offset >= 0 && (i == count - 1 || offset <= lines_[i].length))
            return i;
    }
    return count - 1;
}

// Rebuilds the table of line starts and lengths. It must run after each change of text, width,
// font or wrapping, since painting, hit testing and caret movement trust the table. A single-line
// edit has no lines at all, so an empty table is normal there.
void NuEdit::UpdateLines() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (!options_.multiLine) {
        lines_.Free();
        UpdateScrollBars();
        return;
    }
    lines_.Free();
    const NuRect rect = GetTextRect();
    const int32_t width = rect.right - rect.left + 1;
    // With no room the table stays empty until a later layout gives the edit some width; callers
    // cope with a count of 0.
    if (width <= 0)
        return;
    NuFont* font = GetTextFont();
    const NuString& text = text_;
    const int32_t length = text.GetLength();
    if (!options_.wrapLines || font == nullptr) {
        longestLine_ = 0;
        int32_t start = 0;
        // Runs one step past the end, so the last piece gets its line without a closing newline.
        // An empty text yields one empty line, and "a" followed by a newline yields lines at 0 and
        // 2 with lengths 1 and 0.
        for (int32_t i = 0; i <= length; ++i) {
            if (i < length && text.GetChar(i) != u'\n')
                continue;
            lines_.Append(Line{start, i - start});
            longestLine_ = std::max(longestLine_, TextWidth(font, text, start, i - start));
            start = i + 1;
        }
    } else {
        int32_t start = 0;
        while (start < length) {
            int32_t n = font->FitWords(text.SubString(start, length - start), width - 1);
            // A character wider than the whole rectangle still gets a line.
            n = std::clamp(n, 1, length - start);
            // A space or control character at the break belongs to neither line's length, although
            // the next start moves past it. With "ab cd" broken after three characters, the lines
            // are start 0, length 2 and start 3.
            const char16_t end = text.GetChar(start + n - 1);
            if (start + n < length) {
                lines_.Append(Line{start, end < 33 ? n - 1 : n});
            } else if (end == u'\n') {
                // A newline as the very last character opens an empty line after it, so the caret
                // has somewhere to go when Enter is pressed at the end.
                lines_.Append(Line{start, n - 1});
                lines_.Append(Line{length, 0});
            } else {
                lines_.Append(Line{start, n});
            }
            // The count was clamped to at least 1, so this moves forward at every turn and the
            // loop ends.
            start += n;
        }
        if (lines_.GetCount() == 0)
            lines_.Append(Line{0, 0});
    }
    // The text may have lost lines; the first visible one must stay inside the table, or 0 when
    // the table is empty.
    firstVisibleLine_ = std::max(std::min(firstVisibleLine_, lines_.GetCount() - 1), 0);
    // Whole lines only: 100 pixels with 15-pixel lines make 6, and the partly visible seventh is
    // painted but not counted.
    visibleLines_ = (rect.bottom - rect.top + 1) / LineHeight(font);
    UpdateScrollBars();
}

void NuEdit::UpdateScrollBars() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const bool multi = options_.multiLine;
    const bool horizontal = multi && !options_.wrapLines;
    if (horizontalBar_->IsVisible() != horizontal)
        horizontalBar_->SetVisible(horizontal);
    if (verticalBar_->IsVisible() != multi)
        verticalBar_->SetVisible(multi);
    // Leaves before the bars' positions are read back; scrollX_ is a character index in a
    // single-line edit, and a pixel position must not overwrite it.
    if (!multi)
        return;
    const NuRect rect = GetTextRect();
    horizontalBar_->SetRange(0, longestLine_, scrollX_, rect.right - rect.left, false);
    // The bar has the last word: whatever position it settled on for the new range is taken over,
    // so that bar and text agree.
    scrollX_ = horizontalBar_->GetPosition();
    verticalBar_->SetRange(0, lines_.GetCount() - 1, firstVisibleLine_, visibleLines_, false);
    firstVisibleLine_ = verticalBar_->GetPosition();
}

void NuEdit::OnScrollBarChange() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    scrollX_ = horizontalBar_->GetPosition();
    firstVisibleLine_ = verticalBar_->GetPosition();
    Invalidate();
}

// Used for the pixel offset of multi-line text. UpdateScrollBars passes the value to the
// horizontal bar and takes back what the bar accepted.
void NuEdit::SetScrollX(int32_t pixels) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    pixels = std::max(pixels, 0);
    if (pixels == scrollX_)
        return;
    scrollX_ = pixels;
    UpdateScrollBars();
}

// Scrolls a multi-line edit by the least amount that shows the caret. A single-line edit returns
// at once; its scroll position is worked out in SingleLineFirstVisible while painting.
void NuEdit::ScrollToCursor() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (!options_.multiLine || lines_.GetCount() == 0)
        return;
    const int32_t line = GetCursorLine();
    bool moved = false;
    if (line < firstVisibleLine_) {
        firstVisibleLine_ = line;
        moved = true;
    } else if (line >= firstVisibleLine_ + visibleLines_) {
        firstVisibleLine_ = line - visibleLines_ + 1;
        moved = true;
    }
    if (moved) {
        UpdateScrollBars();
        Invalidate();
    }
    // Wrapped lines fit the width, so there is nothing to scroll sideways.
    if (options_.wrapLines)
        return;
    const Line current = lines_[line];
    const int32_t x = TextWidth(GetTextFont(), text_, current.start, cursor_ - current.start);
    const NuRect rect = GetTextRect();
    // With a width of 100 and the caret at 250, the offset becomes 151: pixels 151 to 250 show,
    // and the caret stands on the last of them.
    const int32_t w = rect.right - rect.left + 1;
    if (x < scrollX_)
        SetScrollX(x);
    else if (x >= scrollX_ + w)
        SetScrollX(x - w + 1);
}

// Finds the caret position for a point in the edit's own coordinates. Centred text is not
// hit-tested: the current caret comes back, so a click leaves it in place. The result can be -1,
// which SetCursorPosition turns into 0.
int32_t NuEdit::PositionFromPoint(int32_t x, int32_t y) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    if (options_.centredText)
        return cursor_;
    const NuString text = GetDisplayText();
    NuFont* font = GetTextFont();
    const NuRect rect = GetTextRect();
    if (options_.multiLine) {
        if (lines_.GetCount() == 0)
            return 0;
        const int32_t height = LineHeight(font);
        const int32_t line = std::max(
            std::min(lines_.GetCount() - 1, (firstVisibleLine_ * height - rect.top + y) / height), 0);
        const Line l = lines_[line];
        const int32_t index =
            font != nullptr ? font->FitCharacters(text.SubString(l.start, l.length), x + scrollX_ - rect.left) : 0;
        return l.start + std::max(index, 0);
    }
    // In a single-line edit scrollX_ is the index of the first character shown, so the fitting
    // starts there and the index is added back.
    int32_t dx = x - rect.left;
    if (dx >= 0) {
        const NuString visible = text.SubString(scrollX_, text.GetLength() - scrollX_);
        return scrollX_ + (font != nullptr ? font->FitCharacters(visible, dx) : 0);
    }
    // The point lies left of the text: walk back through the hidden characters until their widths
    // cover the distance. With scrollX_ 5, a distance of 10 and widths of 7, character 4 leaves -3
    // and character 3 gives 4, so the result is 3.
    int32_t i = scrollX_ - 1;
    while (i > 0) {
        dx += CharWidth(font, text.GetChar(i));
        if (dx >= 0)
            break;
        --i;
    }
    return i;
}

// --- Layout, size and painting.

void NuEdit::GetMinimalSize(int32_t& width, int32_t& height) {
    (void)width;
    // The height is a number of text lines in the current font; the width stays whatever the
    // caller passed in.
    height = minimalLines_ * LineHeight(GetTextFont());
}

uint8_t NuEdit::GetStretchDirections() {
    return options_.multiLine ? kStretchHorizontal | kStretchVertical : kStretchHorizontal;
}

void NuEdit::Layout() {
    // The base class comes first because it places the bars and the button, and GetTextRect reads
    // their positions to find the width for wrapping.
    NuControl::Layout();
    UpdateLines();
}

// Chooses the first character to show so that the caret is inside the rectangle, and stores it in
// scrollX_, so painting a single-line edit can change its state. A caret left of the view becomes
// the first character itself.
int32_t NuEdit::SingleLineFirstVisible(NuFont* font, const NuRect& rect) {
    int32_t first = scrollX_;
    const NuString text = GetDisplayText();
    if (cursor_ >= first) {
        const int32_t room = rect.right - rect.left;
        bool moved = false;
        // Drops characters on the left until the piece up to the caret fits. With widths of 8,
        // room for 40 and the caret at 9, first goes from 0 to 4, since five characters make
        // exactly 40.
        while (TextWidth(font, text, first, cursor_ - first) > room && first < text.GetLength()) {
            ++first;
            moved = true;
        }
        if (moved) {
            NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
            scrollX_ = first;
            UpdateScrollBars();
        }
    } else {
        NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
        scrollX_ = cursor_;
        first = cursor_;
    }
    return first;
}

// Paints the text, then the selection over it, then the caret by inverting, in that order, because
// each one covers or depends on what is below it.
void NuEdit::PaintSingleLine(NuDrawer& drawer, NuFont* font, const NuRect& rect, const NuString& text,
                             int32_t first, int32_t last, const NuColor& color) {
    const int32_t visibleFrom = SingleLineFirstVisible(font, rect);
    const NuString visible = text.SubString(visibleFrom, text.GetLength() - visibleFrom);
    const uint8_t flags = kNuTextVerticalCentre | kNuTextSingleLine | (options_.centredText ? kNuTextCentre : 0);
    drawer.AlignedTextOut(font, rect, visible, flags, color, kNuColorOpAlphablend);
    int32_t left = rect.left;
    // Repeats the centring the drawer does for the flag, so that band and caret line up with the
    // letters; text wider than the rectangle is not shifted left.
    if (options_.centredText)
        left += std::max(0, (rect.right - rect.left + 1 - TextWidth(font, visible, 0, visible.GetLength())) / 2);
    if (first >= 0) {
        // The selection counts from the start of the text and the drawing from visibleFrom:
        // characters 2 to 6 with the first four hidden become 0 to 2.
        const int32_t from = std::max(first - visibleFrom, 0);
        const int32_t to = last - visibleFrom;
        if (to >= from) {
            const int32_t before = TextWidth(font, visible, 0, from);
            const int32_t selected = TextWidth(font, visible, from, to - from + 1);
            PaintSelection(drawer, GetStyle(), font, {left + before, rect.top, left + before + selected - 1, rect.bottom},
                           rect, visible, flags);
        }
    }
    if (caretShown_) {
        const int32_t x = left + TextWidth(font, text, visibleFrom, cursor_ - visibleFrom);
        drawer.FillRectangle({x, rect.top, x, rect.bottom}, color, kNuColorOpInvert);
    }
}

// Paints the lines from the first visible one down to the bottom edge, including one that is cut
// off there. The rectangle is a copy because its left side is moved by the scroll offset, which is
// in pixels here.
void NuEdit::PaintMultiLine(NuDrawer& drawer, NuFont* font, NuRect rect, const NuString& text, int32_t first,
                            int32_t last, const NuColor& color) {
    rect.left -= scrollX_;
    const int32_t height = LineHeight(font);
    const int32_t count = lines_.GetCount();
    const uint8_t flags = kNuTextSingleLine | (options_.centredText ? kNuTextCentre : 0);
    bool caretDrawn = false;
    int32_t top = rect.top;
    for (int32_t i = firstVisibleLine_; i < count && top <= rect.bottom; ++i, top += height) {
        const Line line = lines_[i];
        // As wide as the longest line, so text that starts left of the view still has room up to
        // its end.
        const NuRect lineRect{rect.left, top, std::max(rect.right, rect.left + longestLine_), top + height - 1};
        // The line's characters go into storage the edit keeps.
        const int32_t length = std::max(0, std::min(line.length, text.GetLength() - line.start));
        lineText_.Reserve(length);
        char16_t* buffer = lineText_.GetBuffer();
        for (int32_t c = 0; c < length; ++c)
            buffer[c] = text.GetChar(line.start + c);
        lineText_.SetLength(length);
        drawer.AlignedTextOut(font, lineRect, lineText_, flags, color, kNuColorOpAlphablend);
        if (first >= 0) {
            // The part of the selection on this line, in the line's own indices: a line of 5
            // characters starting at 10 with characters 3 to 12 selected gives 0 to 2. Where the
            // line lies outside the selection, to ends up below from and no band is drawn.
            const int32_t from = std::max(first - line.start, 0);
            const int32_t to = std::min(last - line.start, line.length - 1);
            if (to >= from) {
                const int32_t before = TextWidth(font, text, line.start, from);
                const int32_t selected = TextWidth(font, text, line.start + from, to - from + 1);
                PaintSelection(drawer, GetStyle(), font,
                               {rect.left + before, top, rect.left + before + selected - 1, top + height - 1},
                               lineRect, lineText_, flags);
            }
        }
        const int32_t offset = cursor_ - line.start;
        // A position between two wrapped lines can match both, so caretDrawn leaves it on the
        // first one painted; inverting it on both would show two carets.
        if (caretShown_ && !caretDrawn && ((offset >= 0 && offset <= line.length) || i == count - 1)) {
            caretDrawn = true;
            const int32_t x = rect.left + TextWidth(font, text, line.start, std::clamp(offset, 0, line.length));
            drawer.FillRectangle({x, top, x, top + height - 1}, color, kNuColorOpInvert);
        }
    }
}

void NuEdit::PaintContent(NuDrawer& drawer) {
    const NuString text = GetDisplayText();
    if (text.IsEmpty())
        ClearSelection();
    // The drawer's font is preferred, and the style's is the fallback.
    NuFont* font = drawer.GetStdFont(GetFont());
    if (font == nullptr)
        font = GetTextFont();
    NuColor color{0, 0, 0, 255};
    if (NuStyle* style = GetStyle())
        style->GetColor(color, 0, this, GetVisualState());
    GetStdColor(color, 0);
    int32_t first = -1, last = -1;
    GetSelection(first, last);
    const NuRect rect = GetTextRect();
    NuDrawerClipGuard clip(drawer);
    const NuRect old = drawer.GetClipRect();
    // A first letter that reaches left of its advance (a negative bearing)
    // keeps its pixels.
    int32_t bearing = 0;
    if (font != nullptr && !text.IsEmpty() && !options_.multiLine && !options_.centredText) {
        // The single-line scroll position may still exceed a text that has just become shorter, so
        // it is clamped before a character is read.
        const int32_t from = std::clamp(scrollX_, 0, text.GetLength() - 1);
        // A glyph whose left value is -2 moves the clip two pixels to the left, and a positive one
        // leaves it alone.
        if (const NuGlyph* glyph = font->GetGlyph(text.GetChar(from)))
            bearing = std::max(0, -glyph->left);
    }
    // Intersected with the clip already in force, so the edit does not paint outside the area it
    // was given.
    drawer.SetClipRect({std::max(old.left, rect.left - bearing), std::max(old.top, rect.top),
                        std::min(old.right, rect.right), std::min(old.bottom, rect.bottom)});
    if (font == nullptr)
        return;
    // The hint shows only in an empty edit without focus. Once focused, the empty edit goes on to
    // the painting below, which draws its caret.
    if (text.IsEmpty() && !IsFocused()) {
        if (!hint_.IsEmpty()) {
            NuFont* hintFont = drawer.GetStdFont(2);
            const uint8_t flags =
                kNuTextVerticalCentre | kNuTextSingleLine | (options_.centredText ? kNuTextCentre : 0);
            drawer.AlignedTextOut(hintFont != nullptr ? hintFont : font, rect, hint_, flags, color,
                                  kNuColorOpAlphablend);
        }
        return;
    }
    if (options_.multiLine)
        PaintMultiLine(drawer, font, rect, text, first, last, color);
    else
        PaintSingleLine(drawer, font, rect, text, first, last, color);
}

// --- Caret blinking.

void NuEdit::StartCursorBlink() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    // Shown at once, so the caret is visible from the moment of focus and not just after the first
    // tick.
    caretShown_ = true;
    Invalidate();
    SetTimerRunning(true);
    if (NuWindow* window = GetWindow())
        window->StartTimer(*this, kBlinkMilliseconds);
}

void NuEdit::StopCursorBlink() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    caretShown_ = false;
    Invalidate();
    // The flag keeps a second loss of focus from stopping a timer that is no longer running.
    if (IsTimerRunning()) {
        SetTimerRunning(false);
        if (NuWindow* window = GetWindow())
            window->StopTimer(*this);
    }
}

void NuEdit::OnTimer() {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    caretShown_ = !caretShown_;
    // Only the text rectangle is repainted, since nothing else in the control depends on the
    // caret.
    InvalidateRect(GetTextRect());
}

// --- Input.

void NuEdit::AfterEdit() {
    ClearSelection();
    UpdateLines();
    ScrollToCursor();
    Invalidate();
    NotifyChange();
}

// Callers may pass a position one step outside the text, as Left does at the start;
// SetCursorPosition clamps it. With Shift the anchor stays and the selection stretches to the
// caret.
void NuEdit::MoveCaret(int32_t position, bool shift) {
    SetCursorPosition(position);
    if (shift)
        ExtendSelectionToCursor();
    else
        ClearSelection();
    ScrollToCursor();
}

// Keeps the caret under the same pixel column when it changes lines, which with a proportional
// font is often a different character index. The line must exist in the table.
int32_t NuEdit::ColumnPosition(int32_t line, int32_t pixels) {
    const Line l = lines_[line];
    NuFont* font = GetTextFont();
    const int32_t index = font != nullptr ? font->FitCharacters(text_.SubString(l.start, l.length), pixels) : 0;
    return l.start + std::clamp(index, 0, l.length);
}

// Widens in both directions over word characters. In "foo bar" position 5 selects 4 to 7, and the
// caret goes to 7 so that a later Shift+arrow continues from the word's end.
void NuEdit::SelectWordAt(int32_t position) {
    int32_t from = std::clamp(position, 0, text_.GetLength());
    int32_t to = from;
    while (from > 0 && IsWordCharacter(text_.GetChar(from - 1)))
        --from;
    while (to < text_.GetLength() && IsWordCharacter(text_.GetChar(to)))
        ++to;
    SetCursorPosition(to);
    SetSelection(from, to);
}

// Tells whether the characters reached the clipboard. Cutting relies on that answer before it
// deletes anything; Ctrl+C ignores it.
bool NuEdit::Copy() {
    int32_t first = -1, last = -1;
    GetSelection(first, last);
    if (!IsClipboardAllowed() || first < 0 || last < first)
        return false;
    try {
        // The block lends the text's characters: the text outlives it.
        const NuString selected = GetText().SubString(first, last - first + 1);
        NuMemoryBlockRef block(selected.ToWide(true));
        NuClipboard::SetData(NuClipboard::kUnicodeText, block.Get());
    } catch (const NuException& e) {
        // The edit stays as it was.
        if (gErrorReporter != nullptr)
            gErrorReporter(*this, e.GetMessageText());
        return false;
    }
    return true;
}

bool NuEdit::IsCommandEnabled(int32_t command) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    int32_t first = -1, last = -1;
    GetSelection(first, last);
    const bool selection = first >= 0 && last >= first;
    switch (command) {
    case kCommandCopy:
        return selection && IsClipboardAllowed();
    case kCommandPaste:
        return !options_.readOnly && IsClipboardAllowed();
    // Does not ask for the clipboard: where it is not allowed, cutting stays available and
    // RunCommand merely deletes the selection.
    case kCommandCut:
        return !options_.readOnly && selection;
    case kCommandClear:
        return !options_.readOnly && !text_.IsEmpty();
    // Unknown commands count as disabled, which also makes RunCommand ignore them.
    default:
        return false;
    }
}

void NuEdit::RunCommand(int32_t command) {
    if (!IsCommandEnabled(command))
        return;
    switch (command) {
    case kCommandCopy:
        Copy();
        return;
    case kCommandPaste:
        // Returns right away because PasteText already scrolls, invalidates and notifies; going on
        // to the common end would notify twice.
        Paste();
        return;
    case kCommandCut:
        // What could not be copied stays in the edit.
        if (IsClipboardAllowed() && !Copy())
            return;
        DeleteSelection();
        break;
    case kCommandClear:
        SetText(NuString());
        break;
    default:
        return;
    }
    ScrollToCursor();
    Invalidate();
    NotifyChange();
}

bool NuEdit::Paste() {
    if (!IsClipboardAllowed() || options_.readOnly)
        return false;
    // The clipboard is read completely before the edit is touched, so a failure leaves text and
    // selection unchanged.
    NuString text;
    try {
        text = NuClipboard::GetString();
    } catch (const NuException& e) {
        if (gErrorReporter != nullptr)
            gErrorReporter(*this, e.GetMessageText());
        return false;
    }
    PasteText(text);
    return true;
}

void NuEdit::PasteText(const NuString& pasted) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    if (options_.readOnly)
        return;
    // The selection goes first, so that the room it frees counts: with a limit of 10, eight
    // characters and three of them selected, five can be pasted.
    DeleteSelection();
    NuString admitted;
    const int32_t room = std::max(maxLength_ - text_.GetLength(), 0);
    // Refused characters are skipped without using up room, so the loop stops at the number
    // admitted and not at the number read.
    for (int32_t i = 0; i < pasted.GetLength() && admitted.GetLength() < room; ++i) {
        char16_t c = pasted.GetChar(i);
        // A single line cannot show breaks or tabs, so they become spaces before the filter sees
        // them; a filter that refuses spaces drops them.
        if (!options_.multiLine && c < 33)
            c = u' ';
        if (filter_->Accept(c))
            admitted += NuString(c);
    }
    const int32_t at = std::min(cursor_, text_.GetLength());
    text_.Insert(at, admitted);
    cursor_ = at + admitted.GetLength();
    AfterEdit();
}

// Runs under the lock taken by ProcessEvent. A break leaves the switch for the Ctrl shortcuts and
// then the base class, while returning true claims the key. Printable characters are not inserted
// here but when their Character event arrives.
bool NuEdit::HandleKeyDown(const NuSystemEvent& event) {
    const bool shift = (event.modifiers & NuSystemEvent::kShift) != 0;
    const bool ctrl = (event.modifiers & NuSystemEvent::kControl) != 0;
    const bool readOnly = options_.readOnly;
    const bool multi = options_.multiLine && lines_.GetCount() > 0;
    const int32_t length = text_.GetLength();
    switch (event.key) {
    case kKeyBackspace:
    case kKeyDelete:
        if (readOnly)
            break;
        // A selection is removed as a whole by either key, and the caret's neighbour is left
        // alone.
        if (selectionEnd_ >= 0) {
            DeleteSelection();
        } else if (event.key == kKeyBackspace && cursor_ > 0) {
            DeleteRange(cursor_ - 1, 1);
            cursor_ -= 1;
        } else if (event.key == kKeyDelete && cursor_ < length) {
            DeleteRange(cursor_, 1);
        } else {
            // Backspace at the start or Delete at the end is claimed but changes nothing, so there
            // is no notification.
            return true;
        }
        AfterEdit();
        return true;
    case kKeyTab:
        if (!ctrl || readOnly)
            break;
        // The tab is typed like any character: a number field refuses it.
        if (text_.GetLength() < maxLength_ && filter_->Accept(u'\t'))
            InsertCharacter(u'\t');
        return true;
    case kKeyEnter:
        if (readOnly)
            break;
        if (options_.multiLine) {
            if (text_.GetLength() < maxLength_)
                InsertCharacter(u'\n');
            return true;
        } else {
            NuOnNotifyParams params;
            params.sender = this;
            // In a single-line edit Enter is claimed only if the notification could be queued;
            // otherwise it goes on to the base class.
            if (enter.Queue(NuGetEventProcessor(), params))
                return true;
        }
        break;
    case kKeySpace:
        if (readOnly)
            break;
        // The space itself is inserted by its Character event; claiming the key keeps it from the
        // base class.
        return true;
    case kKeyPageUp:
    case kKeyPageDown:
    case kKeyUp:
    case kKeyDown: {
        if (!multi)
            break;
        const int32_t line = GetCursorLine();
        const int32_t step = event.key == kKeyUp || event.key == kKeyDown ? 1 : std::max(visibleLines_, 1);
        const int32_t target = std::clamp(line + (event.key == kKeyUp || event.key == kKeyPageUp ? -step : step), 0,
                                          lines_.GetCount() - 1);
        // The column is measured in pixels on the old line and looked up on the new one.
        const int32_t column = TextWidth(GetTextFont(), text_, lines_[line].start, cursor_ - lines_[line].start);
        MoveCaret(ColumnPosition(target, column), shift);
        return true;
    }
    case kKeyHome:
    case kKeyEnd: {
        int32_t position = event.key == kKeyHome ? 0 : length;
        if (multi) {
            // In a multi-line edit these keys work on the caret's line, not on the whole text.
            const Line l = lines_[GetCursorLine()];
            position = event.key == kKeyHome ? l.start : l.start + l.length;
        }
        MoveCaret(position, shift);
        return true;
    }
    case kKeyLeft:
    case kKeyRight: {
        int32_t position = cursor_ + (event.key == kKeyLeft ? -1 : 1);
        if (!shift && selectionEnd_ >= 0) {
            // Without Shift a selection collapses to its end on that side.
            const int32_t low = std::min(anchor_, selectionEnd_), high = std::max(anchor_, selectionEnd_);
            // With the selection between 2 and 5, Left puts the caret at 2 and Right at 5,
            // wherever it stood before.
            position = event.key == kKeyLeft ? low : high;
        }
        MoveCaret(position, shift);
        return true;
    }
    default:
        break;
    }
    if (ctrl && event.key == 'A') {
        // The caret goes to the end directly, as SetSelection does the invalidating.
        cursor_ = length;
        SetSelection(0, cursor_);
        ScrollToCursor();
        return true;
    }
    if (ctrl && event.key == 'C') {
        Copy();
        return true;
    }
    if (ctrl && event.key == 'V') {
        if (!readOnly)
            Paste();
        return true;
    }
    // Claimed for the Character event to follow, as with the space key. With Ctrl held the key is
    // passed on, so that other shortcuts can reach the base class.
    if (!readOnly && !ctrl && IsLetterOrDigitKey(event.key))
        return true;
    return NuControl::ProcessEvent(event);
}

// Claims the releases of keys the edit uses, so the base class does not see half of a key stroke.
// A read-only edit passes them all on.
bool NuEdit::HandleKeyUp(const NuSystemEvent& event) {
    if (options_.readOnly)
        return NuControl::ProcessEvent(event);
    const bool ctrl = (event.modifiers & NuSystemEvent::kControl) != 0;
    switch (event.key) {
    case kKeyBackspace:
    case kKeySpace:
    case kKeyEnd:
    case kKeyHome:
    case kKeyLeft:
    case kKeyRight:
    case kKeyDelete:
        return true;
    case kKeyUp:
    case kKeyDown:
        if (options_.multiLine)
            return true;
        break;
    case kKeyEnter:
        // The single-line counterpart of Enter in HandleKeyDown: the release is claimed when
        // someone listens for the key.
        if (options_.multiLine || enter.GetHandlerCount() > 0)
            return true;
        break;
    default:
        if (IsLetterOrDigitKey(event.key) && (!ctrl || event.key == 'A' || event.key == 'C' || event.key == 'V'))
            return true;
        break;
    }
    return NuControl::ProcessEvent(event);
}

bool NuEdit::ProcessEvent(const NuSystemEvent& event) {
    // The menu runs loops of its own, so the edit's lock is not held; a
    // secret field offers no clipboard commands.
    if (event.kind == NuSystemEvent::RightUp && gContextMenuPresenter != nullptr && mask_ == 0) {
        gContextMenuPresenter(*this);
        return true;
    }
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    const NuPoint offset = GetWindowOffset();
    // Events carry window coordinates, while hit testing works in the edit's own.
    const int32_t x = event.x - offset.x, y = event.y - offset.y;
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
        // With Shift the old anchor is kept, so a click extends the selection from there; a plain
        // click drops it and sets a new anchor.
        SetCursorPosition(PositionFromPoint(x, y));
        if ((event.modifiers & NuSystemEvent::kShift) != 0)
            ExtendSelectionToCursor();
        else
            ClearSelection();
        ScrollToCursor();
        return true;
    case NuSystemEvent::MouseMove:
        // Without the button held the mouse just passes over, and the selection must not follow
        // it.
        if (!IsLeftHeld())
            break;
        SetCursorPosition(PositionFromPoint(x, y));
        ExtendSelectionToCursor();
        ScrollToCursor();
        return true;
    case NuSystemEvent::LeftDoubleClick:
        SetCursorPosition(PositionFromPoint(x, y));
        SelectWordAt(cursor_);
        ScrollToCursor();
        Invalidate();
        return true;
    case NuSystemEvent::RightDown:
        return true;
    case NuSystemEvent::RightUp:
        // Reached when no menu presenter is installed or the field is masked; the click is claimed
        // without effect.
        return true;
    case NuSystemEvent::MouseWheel:
        if (options_.multiLine)
            return verticalBar_->ProcessEvent(event);
        break;
    case NuSystemEvent::FocusGained:
        // Leaves the switch afterwards, so the base class gets the focus events too.
        StartCursorBlink();
        break;
    case NuSystemEvent::FocusLost:
        StopCursorBlink();
        break;
    case NuSystemEvent::KeyDown:
        return HandleKeyDown(event);
    case NuSystemEvent::KeyUp:
        return HandleKeyUp(event);
    case NuSystemEvent::Character:
        // Codes below 32 are excluded because Tab, Enter and Backspace were already handled as
        // keys and would otherwise act twice. A refused character is claimed all the same.
        if (!options_.readOnly && event.character >= 32 && text_.GetLength() < maxLength_ &&
            filter_->Accept(event.character))
            InsertCharacter(event.character);
        return true;
    default:
        break;
    }
    return NuControl::ProcessEvent(event);
}

// --- Descriptions, help and state.

void NuEdit::LoadFromXml(const NuXMLItem& item) {
    // The base class reads its part before the lock is taken. What follows depends on order: the
    // caret is clamped to the text, and setting the text clears the selection, so both come after
    // it.
    NuControl::LoadFromXml(item);
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    int32_t value = 0;
    NuString text;
    if (ReadInteger(item, "wraplines", value))
        SetWrapLines(value != 0);
    if (ReadInteger(item, "readonly", value))
        SetReadOnly(value != 0);
    if (ReadInteger(item, "multiline", value)) {
        SetMultiLine(value != 0);
        UpdateScrollBars();
    }
    if (ReadInteger(item, "centertext", value))
        SetCentredText(value != 0);
    if (ReadInteger(item, "maxlength", value))
        SetMaxLength(value);
    if (ReadText(item, "text", text))
        SetText(text);
    if (ReadInteger(item, "cursorpos", value))
        SetCursorPosition(value);
    // Only the first character counts, and an empty value leaves the mask as it is.
    if (ReadText(item, "showchar", text) && !text.IsEmpty())
        SetMaskCharacter(text.GetChar(0));
    // Starts from the current ends, so a description that gives just one of them keeps the other.
    int32_t anchor = anchor_, end = selectionEnd_;
    const bool hasAnchor = ReadInteger(item, "selectionstart", anchor);
    const bool hasEnd = ReadInteger(item, "selectionend", end);
    if (hasAnchor || hasEnd)
        SetSelection(anchor, end);
    // Any name other than the two known ones selects the filter for all characters.
    if (ReadText(item, "filter", text)) {
        if (EqualsNoCase(text, "INT"))
            SetCharFilter(NuCharFilter::IntegerFilter::Shared);
        else if (EqualsNoCase(text, "FLOAT"))
            SetCharFilter(NuCharFilter::FloatFilter::Shared);
        else
            SetCharFilter(NuCharFilter::AllFilter::Shared);
    }
}

void NuEdit::AppendHelpLines(NuXMLItem& item) {
    for (const char* line : kHelpLines)
        item.AddSubItem(NuString("controlitem"))->SetText(NuString(line));
}

void NuEdit::GetHelpText(NuXMLItem& item) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuString("Edit"));
    item.SetAttribute(NuString("control"), NuString(kHelpDescription));
    AppendHelpLines(item);
}

bool NuEdit::SaveState(NuXMLItem& element) {
    // A masked field also removes the attribute, in case the element still holds text from an
    // earlier save.
    NuSyncLocker lock(LockOf(*this), NuERWLock::kRead, kNuWaitForever);
    NuControl::SaveState(element);
    // A secret stays out of the shared state file.
    if (mask_ == 0)
        element.SetAttribute(NuString("text"), text_);
    else
        element.RemoveAttribute(NuString("text"));
    return true;
}

void NuEdit::LoadState(const NuXMLItem& element) {
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    NuControl::LoadState(element);
    // The current text is the default, so an element without the attribute leaves the edit
    // unchanged. The notification below is sent in either case.
    if (mask_ == 0)
        SetText(element.GetAttribute(NuString("text"), text_));
    notify.Call(this);
}

// --- Multi-line and combo edits.

NuMultiLineEdit::NuMultiLineEdit(NuControl* parent, const NuString& identifier, const NuString& text,
                                 bool keyboardButton)
    : NuEdit(parent, identifier, text, keyboardButton) {
    SetMultiLine(true);
    UpdateScrollBars();
    // The vertical ratio replaces the 0 set by the base constructor, so that this edit takes a
    // share of spare height.
    SetLayoutRatio(GetLayoutRatioX(), 100);
}

const char* const NuComboEdit::kHelpDescription =
    "Combo-edit control is editable like normal editor, however you can use button located on the right side to "
    "show a menu containing predefined values ";
const char* const NuComboEdit::kHelpLine =
    "<control>Up, Down or Space key</control> or a click on the button shows the menu.";

NuComboEdit::NuComboEdit(NuControl* parent, const NuString& identifier, const NuString& text)
    : NuEdit(parent, identifier, text, true) {
    menuButton_ = new MenuButton(this);
    (new NuLayoutRight(this))->AddControl(menuButton_);
    menuButton_->leftClick.AddMethodHandler(this, &NuComboEdit::OnMenuButton);
}

// The combo owns the window given to SetDropDown.
NuComboEdit::~NuComboEdit() { delete dropDown_; }

void NuComboEdit::SetMenuPresenter(MenuPresenter presenter) noexcept { gMenuPresenter = presenter; }

void NuComboEdit::SetDropDown(NuWindow* window) {
    // Setting the same window again must not delete it, since it would then be kept as a dangling
    // pointer.
    if (window == dropDown_)
        return;
    delete dropDown_;
    dropDown_ = window;
}

void NuComboEdit::OnMenuButton() {
    if (gMenuPresenter != nullptr)
        gMenuPresenter(*this);
}

void NuComboEdit::ChooseItem(int32_t index) {
    // An index outside the list, such as -1 for nothing chosen, is ignored.
    if (index >= 0 && index < items_.GetCount())
        ChooseText(items_[index]);
}

void NuComboEdit::ChooseText(const NuString& text) {
    // Choosing the text already shown does not notify.
    if (GetText() == text)
        return;
    SetText(text);
    NotifyChange();
}

void NuComboEdit::LoadFromXml(const NuXMLItem& item) {
    NuEdit::LoadFromXml(item);
    const NuXMLItem* list = item.FindSubItem(NuString("items"));
    // A description without a list keeps the present items, while an empty list clears them.
    if (list == nullptr)
        return;
    // Collected in a local array first, so the lock is held just for the assignment and not while
    // the description is read.
    NuArray<NuString> texts;
    const NuString kItem("item");
    for (int32_t i = 0; i < list->GetSubItemCount(); ++i) {
        const NuXMLItem* entry = list->GetSubItemAt(i);
        if (NuGlobalLocale.CompareNoCase(entry->GetNameRef(), 0, kItem, 0, 2147483647) == 0)
            texts.Append(entry->GetRequiredAttribute(NuString("text")));
    }
    NuSyncLocker lock(LockOf(*this), NuERWLock::kWrite, kNuWaitForever);
    items_ = texts;
}

void NuComboEdit::GetHelpText(NuXMLItem& item) {
    NuEdit::GetHelpText(item);
    // Overwrites the name and description that NuEdit has just set, while its help lines stay and
    // the combo's own line is added after them.
    item.SetAttribute(NuString("controlname"), NuString("Combo-edit"));
    item.SetAttribute(NuString("control"), NuString(kHelpDescription));
    item.AddSubItem(NuString("controlitem"))->SetText(NuString(kHelpLine));
}

bool NuComboEdit::ProcessEvent(const NuSystemEvent& event) {
    // Up and Down are taken here before NuEdit sees them, so they open the menu and do not reach
    // its caret handling. The lock is not held at this point, which leaves the presenter free to
    // run for as long as the menu is open.
    if (event.key == kKeyUp || event.key == kKeyDown) {
        if (event.kind == NuSystemEvent::KeyDown) {
            OnMenuButton();
            return true;
        }
        if (event.kind == NuSystemEvent::KeyUp)
            return true;
    }
    return NuEdit::ProcessEvent(event);
}
