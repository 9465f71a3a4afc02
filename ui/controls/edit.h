#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/char_filter.h"
#include "core/event.h"
#include "core/string.h"
#include "ui/window/control.h"

class NuFont;
class NuScrollBar;

// The text entry control: one text, single-line or multi-line, with a
// caret, a selection, scrolling, an optional mask character for secret
// entry, a maximal length for typing and pasting, a character filter and
// the clipboard. Positions are UTF-16 code unit indices.
class NuEdit : public NuControl {
public:
    static constexpr int32_t kControlTypeEdit = 14;
    // One visual line of a multi-line edit (its line break not counted).
    struct Line {
        int32_t start = 0;
        int32_t length = 0;
    };
    struct Options {
        bool wrapLines = true;
        bool readOnly = false;
        bool multiLine = false;
        bool centredText = false;
        bool clipboardAllowed = true;
    };
    static const char* const kHelpDescription;
    static const char* const kHelpLines[5];

    NuEdit(NuControl* parent, const NuString& identifier, const NuString& text, bool keyboardButton);
    ~NuEdit() override;

    void LoadFromXml(const NuXMLItem& item) override;                   // 1
    void GetMinimalSize(int32_t& width, int32_t& height) override;      // 2
    uint8_t GetStretchDirections() override;                            // 4
    void Layout() override;                                             // 8
    void PaintContent(NuDrawer& drawer) override;                       // 13
    void GetHelpText(NuXMLItem& item) override;                         // 15
    bool HasTypeHelp() override { return true; }                        // 16
    bool ProcessEvent(const NuSystemEvent& event) override;             // 22
    int32_t GetCursor(int32_t, int32_t) override { return 3; }          // 28 "ibeam"
    void OnTimer() override;                                            // 37
    bool SaveState(NuXMLItem& element) override;                        // 38
    void LoadState(const NuXMLItem& element) override;                  // 39
    // The rectangle the text is laid out and drawn in.
    virtual NuRect GetTextRect();                                       // 40

    NuString GetText();
    // Texts compare exactly, so a change of letter case is a change.
    void SetText(const NuString& text);
    // The mask character repeated in a masked single-line edit.
    NuString GetDisplayText();
    int32_t GetCursorPosition() const noexcept { return cursor_; }
    void SetCursorPosition(int32_t position);
    // first is -1 without a selection.
    void GetSelection(int32_t& first, int32_t& last);
    void SetSelection(int32_t anchor, int32_t end);
    int32_t GetSelectionAnchor() const noexcept { return anchor_; }
    int32_t GetSelectionEnd() const noexcept { return selectionEnd_; }
    void ClearSelection();
    void ExtendSelectionToCursor();
    void DeleteSelection();
    void InsertCharacter(char16_t character);
    int32_t GetCursorLine();
    // A control point to the character index before which the caret goes.
    int32_t PositionFromPoint(int32_t x, int32_t y);
    void ScrollToCursor();
    void SetScrollX(int32_t pixels);
    int32_t GetScrollX() const noexcept { return scrollX_; }
    void UpdateLines();
    void UpdateScrollBars();
    void OnScrollBarChange();
    void StartCursorBlink();
    void StopCursorBlink();
    bool IsCaretShown() const noexcept { return caretShown_; }
    int32_t GetMaxLength() const noexcept { return maxLength_; }
    void SetMaxLength(int32_t length);
    const NuCharFilter::Interface& GetCharFilter() const noexcept { return *filter_; }
    void SetCharFilter(const NuCharFilter::Interface& filter);
    char16_t GetMaskCharacter() const noexcept { return mask_; }
    void SetMaskCharacter(char16_t mask);
    // A masked edit is a secret field: no clipboard, no text in the state.
    bool IsClipboardAllowed() const noexcept { return options_.clipboardAllowed && mask_ == 0; }
    const NuString& GetHintText() const noexcept { return hint_; }
    void SetHintText(const NuString& hint);
    int32_t GetMinimalLines() const noexcept { return minimalLines_; }
    void SetMinimalLines(int32_t lines) noexcept { minimalLines_ = lines < 1 ? 1 : lines; }
    const Options& GetOptions() const noexcept { return options_; }
    void SetMultiLine(bool on);
    void SetReadOnly(bool on);
    void SetWrapLines(bool on);
    void SetCentredText(bool on);
    void SetClipboardAllowed(bool on) noexcept { options_.clipboardAllowed = on; }

    int32_t GetLineCount() const noexcept { return lines_.GetCount(); }
    Line GetLine(int32_t index) const noexcept { return lines_[index]; }
    int32_t GetFirstVisibleLine() const noexcept { return firstVisibleLine_; }
    int32_t GetVisibleLines() const noexcept { return visibleLines_; }
    int32_t GetLongestLine() const noexcept { return longestLine_; }
    NuScrollBar* GetVerticalScrollBar() const noexcept { return verticalBar_; }
    NuScrollBar* GetHorizontalScrollBar() const noexcept { return horizontalBar_; }
    NuControl* GetKeyboardButton() const noexcept { return keyboardButton_; }

    // Copies the selection as Unicode text; false when nothing was copied.
    bool Copy();
    // The clipboard's text replaces the selection; false when nothing came.
    bool Paste();
    // Pastes a given text as the clipboard's would be.
    void PasteText(const NuString& text);

    // --- The context menu of a right click (the dialogs install the
    // presenter, which shows the commands and runs the chosen one; none, or
    // a masked edit: nothing opens) and the reporter of clipboard failures
    // (none: they pass silently).
    enum ContextCommand : int32_t { kCommandCopy, kCommandPaste, kCommandCut, kCommandClear, kCommandCount };
    bool IsCommandEnabled(int32_t command);
    // Cut copies first and deletes only what reached the clipboard.
    void RunCommand(int32_t command);
    using ContextMenuPresenter = void (*)(NuEdit& edit);
    static void SetContextMenuPresenter(ContextMenuPresenter presenter) noexcept;
    using ErrorReporter = void (*)(NuControl& control, const NuString& message);
    static void SetErrorReporter(ErrorReporter reporter) noexcept;

    // The state of one edit copied into another: text, font, caret and
    // selection, maximal length, filter, mask, options (read-only too, so a
    // keyboard over a read-only edit cannot change it) and minimal client
    // size. CopyTo is the same copy.
    static void CopyEditState(NuEdit& source, NuEdit& target);
    static void CopyTo(NuEdit& source, NuEdit& target) { CopyEditState(source, target); }

    // --- The on-screen keyboard window of the "Key" button (the composite
    // controls install the opener; none: the button does nothing).
    using KeyboardOpener = void (*)(NuEdit& edit);
    static void SetKeyboardOpener(KeyboardOpener opener) noexcept;
    static KeyboardOpener GetKeyboardOpener() noexcept;
    // Takes over the window (the previous one is deleted) and the edit in it.
    void SetKeyboardWindow(NuControl* window, NuEdit* inner);
    NuControl* GetKeyboardWindow() const noexcept { return keyboardWindow_; }
    NuEdit* GetKeyboardEdit() const noexcept { return keyboardEdit_; }
    // The keyboard window closed: its edit's state comes back, and the
    // change is told (also when nothing changed).
    void OnKeyboardClosed();
    // The same while the keyboard stays open.
    void OnKeyboardNotify();

    // Raised (queued) by Enter in a single-line edit.
    NuEvent<NuOnNotifyParams> enter;

protected:
    NuFont* GetTextFont();
    int32_t CharWidth(NuFont* font, char16_t c);
    int32_t TextWidth(NuFont* font, const NuString& text, int32_t start, int32_t count);
    int32_t LineHeight(NuFont* font);
    void AppendHelpLines(NuXMLItem& item);

private:
    void DeleteRange(int32_t first, int32_t count);
    void AfterEdit();
    void MoveCaret(int32_t position, bool shift);
    int32_t ColumnPosition(int32_t line, int32_t pixels);
    void SelectWordAt(int32_t position);
    bool HandleKeyDown(const NuSystemEvent& event);
    bool HandleKeyUp(const NuSystemEvent& event);
    int32_t SingleLineFirstVisible(NuFont* font, const NuRect& rect);
    void PaintSingleLine(NuDrawer& drawer, NuFont* font, const NuRect& rect, const NuString& text, int32_t first,
                         int32_t last, const NuColor& color);
    void PaintMultiLine(NuDrawer& drawer, NuFont* font, NuRect rect, const NuString& text, int32_t first,
                        int32_t last, const NuColor& color);

    NuString text_;
    NuArray<Line> lines_;
    int32_t cursor_ = 0;
    int32_t scrollX_ = 0;
    int32_t firstVisibleLine_ = 0;
    int32_t visibleLines_ = 1;
    int32_t longestLine_ = 0;
    bool caretShown_ = false;
    int32_t anchor_ = 0;
    int32_t selectionEnd_ = -1;
    NuScrollBar* verticalBar_ = nullptr;
    NuScrollBar* horizontalBar_ = nullptr;
    int32_t maxLength_ = 0x7FFFFFFF;
    const NuCharFilter::Interface* filter_ = &NuCharFilter::AllFilter::Shared;
    char16_t mask_ = 0;
    NuString hint_;
    int32_t minimalLines_ = 1;
    NuControl* keyboardButton_ = nullptr;
    NuControl* keyboardWindow_ = nullptr;
    NuEdit* keyboardEdit_ = nullptr;
    Options options_;
    // Painting's texts, kept so that a repaint reuses their storage: the
    // masked text and one line of a multi-line edit.
    NuString maskedText_;
    NuString lineText_;
};

// The edit in multi-line mode, as descriptions name it.
class NuMultiLineEdit : public NuEdit {
public:
    NuMultiLineEdit(NuControl* parent, const NuString& identifier, const NuString& text, bool keyboardButton);
};

// An edit with a button that shows a menu of predefined texts; choosing
// one replaces the text.
class NuComboEdit : public NuEdit {
public:
    // An entry of the drop-down: a menu item with the value it stands for,
    // defined by the lists layer, where menus live.
    class MenuItem;
    static const char* const kHelpDescription;
    static const char* const kHelpLine;

    NuComboEdit(NuControl* parent, const NuString& identifier, const NuString& text);
    ~NuComboEdit() override;

    // The edit's attributes, then "items" with one "item" (any case) per
    // entry, each with its required "text"; the entries change only when
    // every one has been read.
    void LoadFromXml(const NuXMLItem& item) override;
    void GetHelpText(NuXMLItem& item) override;
    bool ProcessEvent(const NuSystemEvent& event) override;

    // The click of the menu button: shows the menu.
    void OnMenuButton();
    // A choice from the drop-down replaces the text whenever it differs in
    // any character, even in a read-only edit, then notifies; an equal one
    // sends nothing.
    void ChooseItem(int32_t index);
    void ChooseText(const NuString& text);
    void AddItem(const NuString& text) { items_.Append(text); }
    void ClearItems() { items_.Free(); }
    int32_t GetItemCount() const noexcept { return items_.GetCount(); }
    const NuString& GetItemText(int32_t index) const noexcept { return items_[index]; }
    NuControl* GetMenuButton() const noexcept { return menuButton_; }

    // Shows the drop-down menu of a combo edit (the menu windows install
    // it); none: nothing shows.
    using MenuPresenter = void (*)(NuComboEdit& edit);
    static void SetMenuPresenter(MenuPresenter presenter) noexcept;
    // The drop-down window the presenter made; the edit deletes it.
    NuWindow* GetDropDown() const noexcept { return dropDown_; }
    void SetDropDown(NuWindow* window);

private:
    NuArray<NuString> items_;
    NuControl* menuButton_ = nullptr;
    NuWindow* dropDown_ = nullptr;
};
