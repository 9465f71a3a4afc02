#pragma once
// Drives modal windows from a test, on both builds: a script of steps, each
// naming the window whose modal loop it waits for (its identifier or its
// caption) and the input for it. The input is posted to the window's native
// window, one step at a time whenever the loop would wait (headless into
// the thread's queue, on Windows with PostMessageW), so the real loop
// dispatches it and the window ends itself. Modifiers go through the
// key-state override. A watchdog (the test clock headless, 10 s of real
// time on Windows) ends a loop that the script left open and fails the test.
//
// Include it in one source of a test program through modal_script.cpp and
// the platform file beside it.

#include <cstdint>
#include <vector>

#include "core/string.h"
#include "ui/window/message_loops.h"

class NuControl;
class NuWindow;

class NuModalScript : public NuModalLoopHook {
public:
    // Virtual-key codes the scripts use.
    static constexpr uint32_t kBackspace = 8;
    static constexpr uint32_t kTab = 9;
    static constexpr uint32_t kEnter = 13;
    static constexpr uint32_t kEscape = 27;
    static constexpr uint32_t kLeft = 37;
    static constexpr uint32_t kRight = 39;

    // Installs itself as the modal-loop hook; the destructor removes it and
    // fails the test when steps were left.
    NuModalScript();
    ~NuModalScript();
    NuModalScript(const NuModalScript&) = delete;
    NuModalScript& operator=(const NuModalScript&) = delete;

    // A key pressed and released, with modifier bits (0x10 Ctrl, 0x20 Alt,
    // 0x40 Shift) held meanwhile.
    NuModalScript& Key(const NuString& window, uint32_t key, uint8_t modifiers = 0);
    // One character message per unit of the text.
    NuModalScript& Type(const NuString& window, const NuString& text);
    // A left press and release in the middle of the window's control with
    // that identifier (searched through the whole tree).
    NuModalScript& Click(const NuString& window, const NuString& control);
    // The same with the right button.
    NuModalScript& RightClick(const NuString& window, const NuString& control);
    // Ends the loop with the value, as the window system would.
    NuModalScript& End(const NuString& window, int32_t value);
    // Runs a test's own code inside the loop of the window (it may read the
    // window and its controls).
    NuModalScript& Call(const NuString& window, void (*function)(NuWindow& window, void* context), void* context);

    bool IsDone() const noexcept { return next_ >= steps_.size(); }
    // How many loops the watchdog ended.
    int32_t GetWatchdogCount() const noexcept { return watchdogs_; }
    // The name (caption, else identifier) of each window whose loop
    // started, in order.
    const std::vector<NuString>& GetLoopWindows() const noexcept { return loops_; }
    // The watchdog only counts, without failing the test (for a test of the
    // watchdog itself).
    void SetExpectWatchdog(bool expect) noexcept { expectWatchdog_ = expect; }

    // Posts a click to a control of a window that runs no loop of its own
    // (a modeless window that a pump serves).
    static void PostClick(NuWindow& window, const NuString& control);
    // The same for a control reached otherwise (a caption's widget).
    static void PostClick(NuWindow& window, NuControl& control);
    static void PostKey(NuWindow& window, uint32_t key);
    // The control with that identifier in the tree (depth first); null.
    static NuControl* FindControl(NuControl& control, const NuString& identifier);

    // --- Modal-loop hook.
    void OnModalLoopStart(NuWindow& window) override;
    bool OnModalLoopIdle(NuWindow& window) override;
    void OnModalLoopEnd(NuWindow& window) override;

private:
    enum class Kind { Post, End, Call };
    struct Message {
        Kind kind = Kind::Post;
        uint32_t message = 0;
        uintptr_t wParam = 0;
        // A press or release: lParam is the control's centre.
        NuString control;
        intptr_t lParam = 0;
        int32_t keyState = 0;
        void (*function)(NuWindow&, void*) = nullptr;
        void* context = nullptr;
    };
    struct Step {
        NuString window;
        std::vector<Message> messages;
    };
    Step& Add(const NuString& window);
    static std::vector<Message> KeyMessages(uint32_t key, uint8_t modifiers);
    static std::vector<Message> ClickMessages(const NuString& control, bool right);
    static bool Matches(NuWindow& window, const NuString& name);
    static void PostMessageTo(NuWindow& window, const Message& message);
    // The control's centre in its root, as a mouse message carries it.
    static intptr_t CentreOf(NuControl& control);
    // Platform part of the watchdog: started with each loop; Expired when
    // the loop ran too long. On Windows the start also makes the thread's
    // queue wake regularly, so an idle loop is asked again.
    void StartWatch();
    void StopWatch();
    bool Expired();
    // Whether the loop should look again at once after an idle call that
    // posted nothing (the headless clock moves then; Windows waits).
    bool KeepPolling();

    NuModalLoopHook* previous_ = nullptr;
    std::vector<Step> steps_;
    size_t next_ = 0;
    std::vector<NuString> loops_;
    int32_t depth_ = 0;
    int32_t watchdogs_ = 0;
    bool expectWatchdog_ = false;
    // Platform watch state.
    uintptr_t watchTimer_ = 0;
    std::vector<uint64_t> watchStack_;
};
