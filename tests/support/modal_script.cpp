/*
 * Plays scripted input into modal loops through the modal-loop hook. The builder methods only
 * append steps; nothing is posted until a loop goes idle and OnModalLoopIdle finds that the next
 * step names its window. That step's messages then go to the window system's queue, and the loop
 * dispatches them itself. Steps run strictly in order, so one whose window never shows up holds
 * back all later ones until the watchdog ends the loop. The destructor reports what was left.
 */
#include "tests/support/modal_script.h"

#include <gtest/gtest.h>

#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

// The numbers of the Win32 window messages and mouse-button bits, which both builds post.
constexpr uint32_t kKeyDown = 256;
constexpr uint32_t kKeyUp = 257;
constexpr uint32_t kChar = 258;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;
constexpr uint32_t kRightDown = 516;
constexpr uint32_t kRightUp = 517;
constexpr uintptr_t kMouseLeft = 0x1;
constexpr uintptr_t kMouseRight = 0x2;

std::string Narrow(const NuString& text) {
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        out += text.GetChar(i) < 128 ? static_cast<char>(text.GetChar(i)) : '?';
    return out;
}

}  // namespace

// Tests the control itself before its children, so among duplicate identifiers the first in
// depth-first order wins.
NuControl* NuModalScript::FindControl(NuControl& control, const NuString& identifier) {
    if (control.GetIdentifier() == identifier)
        return &control;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (NuControl* found = FindControl(*control.GetChild(i), identifier))
            return found;
    return nullptr;
}

NuModalScript::NuModalScript() { previous_ = NuSetModalLoopHook(this); }

NuModalScript::~NuModalScript() {
    NuSetModalLoopHook(previous_);
    // Posted steps leave their last key state in the override, which would otherwise outlast the
    // script.
    NuSetKeyStateOverride(-1);
    if (!IsDone()) {
        std::string seen;
        for (const NuString& name : loops_)
            seen += " \"" + Narrow(name) + "\"";
        ADD_FAILURE() << "the modal script left " << (steps_.size() - next_) << " steps, the next for \""
                      << Narrow(steps_[next_].window) << "\"; loops seen:" << seen;
    }
}

// The reference holds only until the next Add, which may move the vector's storage.
NuModalScript::Step& NuModalScript::Add(const NuString& window) {
    steps_.push_back(Step{window, {}});
    return steps_.back();
}

std::vector<NuModalScript::Message> NuModalScript::KeyMessages(uint32_t key, uint8_t modifiers) {
    Message down;
    down.message = kKeyDown;
    down.wParam = key;
    down.lParam = 1;
    down.keyState = modifiers;
    Message up = down;
    up.message = kKeyUp;
    // Repeat count 1 with bits 30 and 31 set, as Win32 marks a key that was down and is now
    // released.
    up.lParam = static_cast<intptr_t>(0xC0000001u);
    return {down, up};
}

std::vector<NuModalScript::Message> NuModalScript::ClickMessages(const NuString& control, bool right) {
    Message down;
    down.message = right ? kRightDown : kLeftDown;
    down.wParam = right ? kMouseRight : kMouseLeft;
    down.control = control;
    Message up = down;
    up.message = right ? kRightUp : kLeftUp;
    // The button is no longer held at its release, so its bit is gone.
    up.wParam = 0;
    return {down, up};
}

NuModalScript& NuModalScript::Key(const NuString& window, uint32_t key, uint8_t modifiers) {
    Add(window).messages = KeyMessages(key, modifiers);
    return *this;
}

NuModalScript& NuModalScript::Type(const NuString& window, const NuString& text) {
    // The whole text is one step. Empty text makes a step without messages, which still uses up
    // one idle call of its window.
    Step& step = Add(window);
    for (int32_t i = 0; i < text.GetLength(); ++i) {
        Message character;
        character.message = kChar;
        character.wParam = static_cast<uint16_t>(text.GetChar(i));
        character.lParam = 1;
        step.messages.push_back(character);
    }
    return *this;
}

NuModalScript& NuModalScript::Click(const NuString& window, const NuString& control) {
    Add(window).messages = ClickMessages(control, false);
    return *this;
}

NuModalScript& NuModalScript::RightClick(const NuString& window, const NuString& control) {
    Add(window).messages = ClickMessages(control, true);
    return *this;
}

NuModalScript& NuModalScript::End(const NuString& window, int32_t value) {
    Message end;
    end.kind = Kind::End;
    // The value survives the trip through the unsigned field: -1 comes back as -1 when
    // OnModalLoopIdle narrows it to int32_t.
    end.wParam = static_cast<uintptr_t>(value);
    Add(window).messages = {end};
    return *this;
}

NuModalScript& NuModalScript::Call(const NuString& window, void (*function)(NuWindow&, void*), void* context) {
    Message call;
    call.kind = Kind::Call;
    call.function = function;
    // Kept as a bare pointer, so what it points to must live until the step has run.
    call.context = context;
    Add(window).messages = {call};
    return *this;
}

bool NuModalScript::Matches(NuWindow& window, const NuString& name) {
    return window.GetIdentifier() == name || window.GetCaption() == name;
}

// Packs y into the high 16 bits and x into the low ones. A 100 x 30 control at (10, 20) has its
// centre at (60, 35), giving 0x0023003C. The masks keep a negative x from overwriting y.
intptr_t NuModalScript::CentreOf(NuControl& control) {
    const NuPoint at = control.GetPositionInRoot();
    const int32_t x = at.x + control.GetEffectiveWidth() / 2;
    const int32_t y = at.y + control.GetEffectiveHeight() / 2;
    return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF));
}

void NuModalScript::PostMessageTo(NuWindow& window, const Message& message) {
    NuMessageQueue* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
    // A failed ASSERT leaves only this function: the message is dropped, and the caller goes on
    // with its next one.
    ASSERT_NE(queue, nullptr) << "the window system has no queue to post to";
    intptr_t lParam = message.lParam;
    if (!message.control.IsEmpty()) {
        // Looked up when posting, not when scripted, so a step may name a control that does not
        // exist yet when the script is written.
        NuControl* control = FindControl(window, message.control);
        ASSERT_NE(control, nullptr) << "no control \"" << Narrow(message.control) << "\" in the window";
        lParam = CentreOf(*control);
    }
    queue->Post(window.GetNativeHandle(), message.message, message.wParam, lParam);
}

void NuModalScript::PostClick(NuWindow& window, const NuString& control) {
    for (const Message& message : ClickMessages(control, false))
        PostMessageTo(window, message);
}

void NuModalScript::PostClick(NuWindow& window, NuControl& control) {
    // The empty name makes PostMessageTo keep the lParam set here instead of searching for a
    // control.
    for (Message message : ClickMessages(NuString(), false)) {
        message.lParam = CentreOf(control);
        PostMessageTo(window, message);
    }
}

void NuModalScript::PostKey(NuWindow& window, uint32_t key) {
    for (const Message& message : KeyMessages(key, 0))
        PostMessageTo(window, message);
}

void NuModalScript::OnModalLoopStart(NuWindow& window) {
    const NuString caption = window.GetCaption();
    // Recorded at the start, because the window may be gone when the destructor lists the loops.
    loops_.push_back(caption.IsEmpty() ? window.GetIdentifier() : caption);
    ++depth_;
    // Each loop pushes its own start time, so a nested loop gets a full watchdog period;
    // OnModalLoopEnd pops it.
    StartWatch();
}

void NuModalScript::OnModalLoopEnd(NuWindow&) {
    StopWatch();
    --depth_;
}

bool NuModalScript::OnModalLoopIdle(NuWindow& window) {
    // A whole step goes at once: a window may end at a key's press, before
    // its release would reach it.
    if (next_ < steps_.size() && Matches(window, steps_[next_].window)) {
        // Copied, and next_ moved on, before anything runs: a Call may open a nested loop that
        // re-enters here for the following step, or add steps and move the vector.
        const Step step = steps_[next_++];
        for (const Message& message : step.messages) {
            switch (message.kind) {
            case Kind::Post:
                // The override is still in force when the loop dispatches the message later;
                // messages of one step share their modifiers, so posting them together is sound.
                NuSetKeyStateOverride(message.keyState);
                PostMessageTo(window, message);
                break;
            case Kind::End:
                if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
                    system->EndModal(window, static_cast<int32_t>(message.wParam));
                break;
            case Kind::Call:
                message.function(window, message.context);
                break;
            }
        }
        return true;
    }
    // Reached only when no step matched, so a waiting step goes ahead of the watchdog even in a
    // loop past its time.
    if (Expired()) {
        ++watchdogs_;
        if (!expectWatchdog_)
            ADD_FAILURE() << "the watchdog ended the modal loop of \"" << Narrow(loops_.empty() ? NuString() : loops_.back())
                          << "\" that the script left open";
        if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
            system->EndModal(window, 0);
        return true;
    }
    return KeepPolling();
}
