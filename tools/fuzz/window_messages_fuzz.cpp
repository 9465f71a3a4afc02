// Byte strings become window messages (every message the translation
// handles, with arbitrary wParam and lParam wherever they carry no pointer)
// delivered to a headless window tree, then pumped.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/event_processor.h"
#include "ui/window/control.h"
#include "ui/window/message_loops.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// One input byte, modulo the 40 entries, picks the message: 0xE1 is 225, 225 % 40 = 25, which is
// 518. The top three bits of that byte are also flags in the loop. Adding or moving an entry
// changes what stored inputs do.
const uint32_t kMessages[] = {1,   2,   5,   7,   8,   15,  16,  20,  83,  124, 125, 132, 256, 257, 258, 260,
                              261, 274, 275, 512, 513, 514, 515, 516, 517, 518, 519, 520, 521, 522, 532, 533,
                              563, 675, 1024, 1025, 1026, 1027, 1028, 0x8000};

// Answers from its arguments, so the input steers its callers down both the handled and the
// unhandled path.
class Leaf : public NuControl {
public:
    using NuControl::NuControl;
    bool ProcessEvent(const NuSystemEvent& event) override { return (event.kind & 1) != 0; }
    bool OnDropFiles(const NuArray<NuString>& names) override { return names.GetCount() > 0; }
};

// Copies rather than casts, since the offsets passed in are unaligned. Four bytes must remain at
// data.
uint32_t Read32(const uint8_t* data) {
    uint32_t value;
    std::memcpy(&value, data, 4);
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto* system = new NuWindowSystemHeadless();
    NuWindows windows(nullptr, nullptr, system);
    // The registered pointer is to a local, so it has to be cleared again before the function
    // returns.
    NuSetWindows(&windows);
    void* frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);
    {
        NuWindow root;
        NuWindow::Create(root, nullptr, NuString("fuzz"), 0, 0, 0, 200, 120);
        root.SetMinClientSize(200, 120);
        Leaf* left = new Leaf(&root);
        left->SetSize(90, 100);
        Leaf* right = new Leaf(&root);
        right->SetPosition(100, 0);
        right->SetSize(90, 100);
        right->SetAcceptsFiles(true);
        NuWindow& window = *root.GetOwnWindow();
        window.SetParentHandle(frame, 0);
        window.Open();
        system->SetTimer(*left, 10);
        // A record is nine bytes: one for message and flags, four for wParam, four for lParam. A
        // shorter tail is ignored, so 20 bytes give two records.
        for (size_t at = 0; at + 9 <= size; at += 9) {
            if (window.GetNativeHandle() == nullptr)
                window.Open();
            const uint32_t message = kMessages[data[at] % (sizeof(kMessages) / sizeof(kMessages[0]))];
            uintptr_t wParam = Read32(data + at + 1);
            intptr_t lParam = static_cast<int32_t>(Read32(data + at + 5));
            // Both parameters cut into four signed 16-bit numbers. The array lives for one pass of
            // the loop, so only a direct delivery of message 532 carries its address; a posted one
            // could be handled later and carries 0.
            int32_t edges[4] = {static_cast<int16_t>(wParam), static_cast<int16_t>(wParam >> 16),
                                static_cast<int16_t>(lParam), static_cast<int16_t>(lParam >> 16)};
            if (message == 532)
                lParam = reinterpret_cast<intptr_t>(edges);
            // Sizes and mouse positions as a screen gives them: a window near
            // the procedure's own bound of 8192 x 8192 (a size, or a border
            // dragged that far) takes 256 MB a buffer and seconds to paint.
            if (message == 5)
                lParam = static_cast<intptr_t>(std::min<uint32_t>(uint32_t(lParam) & 0xFFFF, 2048) |
                                               std::min<uint32_t>(uint32_t(lParam) >> 16, 2048) << 16);
            if (message >= 512 && message <= 522) {
                // The halves are clamped as signed numbers, then cut back to 16 bits so that a
                // negative x cannot spill into y: 0xF000 is -4096, becomes -2048 and is stored as
                // 0xF800.
                const auto x = static_cast<uint16_t>(std::clamp<int16_t>(int16_t(lParam & 0xFFFF), -2048, 2048));
                const auto y = static_cast<uint16_t>(std::clamp<int16_t>(int16_t(uint32_t(lParam) >> 16), -2048, 2048));
                lParam = static_cast<int32_t>(uint32_t(x) | uint32_t(y) << 16);
            }
            if (message == 563)
                system->SetDroppedFiles({NuString("/a"), NuString("/b")}, static_cast<int32_t>(wParam % 3) - 1);
            if (message == 8 && (wParam & 1))
                wParam = reinterpret_cast<uintptr_t>(window.GetNativeHandle());
            // The clock moves with the input, wrap included.
            system->SetClockForTest(static_cast<uint32_t>(wParam * 7));
            window.SetShownFlag((data[at] & 0x80) != 0);
            if ((data[at] & 0x40) != 0)
                system->Post(window.GetNativeHandle(), message, wParam, message == 532 ? 0 : lParam);
            else
                system->Deliver(window, message, wParam, lParam);
            if ((data[at] & 0x20) != 0)
                system->ProcessMessages();
        }
        // The queue is pumped while the window and its controls still exist; leaving the block
        // destroys them before the registration is cleared and the frame goes.
        window.SetShownFlag(false);
        system->ProcessMessages();
        system->Drain();
        window.Hide();
    }
    NuSetWindows(nullptr);
    NuNativeWindow::DestroyFrame(frame);
    NuTakeEventsPending();
    NuGetEventProcessor().ExecuteEvents();
    return 0;
}
