// The Win32 window system under Wine: class, styles, information, the
// framework's own maximise, the foreground window, shapes, cursors and
// drag frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/gdi_win32.h"
#include "ui/input/cursor.h"
#include "ui/input/cursor_win32.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_mswindows.h"
#include "ui/window/windows.h"

namespace {

// gtest builds a new fixture for each test, so each test starts with its own NuWindows and its own
// window system. Calls such as NuWindow::Create are not handed that object, so it is installed
// with NuSetWindows before the test body runs.
class Win32WindowSystem : public ::testing::Test {
protected:
    Win32WindowSystem() : windows(new NuWindows(nullptr)) { NuSetWindows(windows.get()); }
    // The current pointer is cleared before the object goes, so nothing that runs during the
    // destruction can reach a half-destroyed NuWindows through it.
    ~Win32WindowSystem() override {
        NuSetWindows(nullptr);
        windows.reset();
    }
    // Relies on NuWindows(nullptr) having picked the Win32 window system; the downcast gives the
    // tests its concrete type.
    NuWindowSystemMSWindows& System() { return *dynamic_cast<NuWindowSystemMSWindows*>(windows->GetWindowSystem()); }

    std::unique_ptr<NuWindows> windows;
};

// The buffer starts zeroed, so a failed GetClassNameW gives an empty string rather than stray
// characters.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

TEST_F(Win32WindowSystem, NamesItselfAndItsClassAfterItsAddress) {
    NuWindowSystemInfo info;
    System().GetInfo(info);
    EXPECT_EQ(info.number, 0u);
    EXPECT_EQ(info.name, NuString("Win32 native window-system"));
    EXPECT_EQ(System().GetCapabilities(), 3u);

    void* frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);
    NuWindow root;
    NuWindow::Create(root, nullptr, NuString("editor"), 0, 0, 0, 100, 80);
    root.GetOwnWindow()->Open();
    HWND hwnd = static_cast<HWND>(root.GetOwnWindow()->GetNativeHandle());
    const std::wstring name = ClassOf(hwnd);
    // Eight letters of prefix and sixteen hexadecimal digits, the full width of a 64-bit address.
    // The digits are therefore zero-padded, and the loop below accepts upper case only.
    ASSERT_EQ(name.size(), 24u);
    EXPECT_EQ(name.substr(0, 8), L"NuWindow");
    for (size_t i = 8; i < name.size(); ++i)
        EXPECT_TRUE((name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'A' && name[i] <= L'F')) << i;
    std::wstring own;
    for (int32_t i = 0; i < System().GetClassName().GetLength(); ++i)
        own += static_cast<wchar_t>(System().GetClassName().GetChar(i));
    EXPECT_EQ(name, own) << "the class of this window system";

    // A top-most tool popup, embedded into the host's window and detached.
    const auto style = [hwnd] { return static_cast<uint32_t>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & ~WS_VISIBLE; };
    // WS_POPUP, WS_CLIPSIBLINGS, WS_SYSMENU and the two box bits. Embedding swaps the top bits,
    // 0x80000000 (WS_POPUP) for 0x40000000 (WS_CHILD), and leaves the rest alone, which turns
    // 0x840B0000 into 0x440B0000. WS_VISIBLE is masked out, so the comparison does not depend on
    // whether the window is shown.
    EXPECT_EQ(style(), 0x840B0000u);
    // WS_EX_TOPMOST is 0x8 and WS_EX_TOOLWINDOW is 0x80.
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & 0x88u, 0x88u);
    root.GetOwnWindow()->SetParentHandle(frame, 0);
    EXPECT_EQ(style(), 0x440B0000u);
    EXPECT_EQ(GetParent(hwnd), static_cast<HWND>(frame));
    // A null parent detaches the window, which must bring the popup style back and not leave a
    // child without a parent.
    root.GetOwnWindow()->SetParentHandle(nullptr, 0);
    EXPECT_EQ(style(), 0x840B0000u);
    root.GetOwnWindow()->SetParentHandle(frame, 0);
    // Hidden before the host goes, because Win32 destroys child windows together with their
    // parent.
    root.GetOwnWindow()->Hide();
    NuNativeWindow::DestroyFrame(frame);
}

TEST_F(Win32WindowSystem, DialogsHaveATaskbarButtonAndEditorsNone) {
    // The editor is a top-most tool window; a dialog is top-most only.
    struct Case {
        const char* caption;
        bool taskbar;
        uint32_t exStyle;
    };
    for (const Case& c : {Case{"editor", false, 0x88u}, Case{"dialog", true, 0x8u}}) {
        SCOPED_TRACE(c.caption);
        NuWindow root;
        NuWindow::Create(root, nullptr, NuString(c.caption), 0, 0, 0, 120, 90);
        NuWindow& window = *root.GetOwnWindow();
        // The handle is read at each call, since it exists only after CreateNativeWindow has run.
        const auto exStyle = [&window] {
            return static_cast<uint32_t>(GetWindowLongPtrW(static_cast<HWND>(window.GetNativeHandle()), GWL_EXSTYLE));
        };
        // Called directly instead of through Open, so the test itself decides the taskbar
        // argument.
        System().CreateNativeWindow(window, NuString(c.caption), c.taskbar, NuPoint{20, 20}, NuSize{120, 90});
        ASSERT_NE(window.GetNativeHandle(), nullptr);
        // The tool window bit 0x80 is what keeps a window off the taskbar: the editor row expects
        // 0x88, the dialog row 0x8 with that bit clear.
        EXPECT_EQ(exStyle() & 0x88u, c.exStyle) << std::hex << exStyle();
        System().DestroyNativeWindow(window);
    }
}

TEST_F(Win32WindowSystem, MaximizeTwiceThenRestoreGivesTheExactRectangleBack) {
    NuWindow root;
    NuWindow::Create(root, nullptr, NuString("dialog"), 0, 0, 0, 300, 200);
    root.SetMinClientSize(300, 200);
    root.GetOwnWindow()->Open();
    NuWindow& window = *root.GetOwnWindow();
    // A position away from the origin, so a restore that lost it shows up in left and top.
    System().SetPosition(window, NuPoint{40, 30});
    NuRect before;
    System().GetWindowRect(before, window);
    System().Maximize(window);
    // The second call must not store the rectangle again: it would save the maximised one, and
    // Restore would then give that back instead of the rectangle in `before`.
    System().Maximize(window);
    EXPECT_TRUE(System().IsMaximized(window));
    System().Restore(window);
    NuRect after;
    System().GetWindowRect(after, window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_FALSE(System().IsMaximized(window));
    window.Hide();
}

TEST_F(Win32WindowSystem, AForeignWindowInFrontIsNoFrameworkWindow) {
    void* foreign = NuNativeWindow::CreateFrame(NuString("foreign"), 200, 100, true);
    SetForegroundWindow(static_cast<HWND>(foreign));
    // The foreground handle belongs to a window that was made as a plain frame, not through
    // NuWindow::Create, so the lookup has to end in null and not in some other control.
    EXPECT_EQ(System().GetForegroundControl(), nullptr);
    EXPECT_EQ(NuPrepareModalWindow(), nullptr);
    NuNativeWindow::DestroyFrame(foreign);
}

TEST_F(Win32WindowSystem, AShapeGivesTheWindowTheRegionOfTheMask) {
    NuWindow root;
    NuWindow::Create(root, nullptr, NuString("dialog"), 0, 0, 0, 60, 40);
    root.GetOwnWindow()->Open();
    NuWindow& window = *root.GetOwnWindow();
    HWND hwnd = static_cast<HWND>(window.GetNativeHandle());
    NuAlphaMask mask;
    mask.Create(2, 2);
    // Three of the four pixels are covered and (0, 0) is left out, so the expected region is an L
    // shape. A plain rectangle around the mask would fail the first check below.
    mask.SetCoverage(1, 0, 255);
    mask.SetCoverage(0, 1, 255);
    mask.SetCoverage(1, 1, 255);
    System().SetShape(window, &mask);
    // GetWindowRgn copies into a region that must already exist, hence the empty one. Its result
    // is the kind of region, or ERROR when the window has none.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(hwnd, region), ERROR);
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    EXPECT_TRUE(PtInRegion(region, 1, 0));
    EXPECT_TRUE(PtInRegion(region, 0, 1));
    EXPECT_TRUE(PtInRegion(region, 1, 1));
    EXPECT_FALSE(PtInRegion(region, 2, 1)) << "nothing beyond the mask";
    // The window keeps its own copy: setting it again is harmless.
    System().SetShape(window, &mask);
    ASSERT_NE(GetWindowRgn(hwnd, region), ERROR);
    EXPECT_TRUE(PtInRegion(region, 1, 1));
    System().SetShape(window, nullptr);
    EXPECT_EQ(GetWindowRgn(hwnd, region), ERROR) << "no region: the whole window";
    DeleteObject(region);
    window.Hide();
}

TEST_F(Win32WindowSystem, ACursorIsMadeOnceAndBecomesTheCurrentOne) {
    auto* image = new NuBitmap();
    image->Create(NuSize{8, 8}, false);
    image->Fill(NuColor{0, 0, 255, 255});
    NuCursor cursor(image, 4, 4, 128);
    System().SetCursor(nullptr, &cursor, 0);
    auto* made = static_cast<NuWin32Cursor*>(cursor.GetAttachments().GetSlot(3).object);
    ASSERT_NE(made, nullptr) << "attached at the tag's home index";
    EXPECT_EQ(cursor.GetAttachments().GetSlot(3).key, NuWin32Cursor::kTag);
    EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(made->GetHandle()));
    // The arrow is put in between, so the next check proves that SetCursor makes the cursor
    // current again even when it has nothing to build.
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
    System().SetCursor(nullptr, &cursor, 0);
    EXPECT_EQ(cursor.GetAttachments().GetSlot(3).object, made) << "built once and reused";
    EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(made->GetHandle()));
    System().SetCursor(nullptr, nullptr, 0);
    EXPECT_EQ(GetCursor(), static_cast<HCURSOR>(made->GetHandle())) << "a null cursor changes nothing";
    // The arrow becomes current before `cursor` and its attachment go out of scope.
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW)));
}

// The screen's pixels of a rectangle, through a 32-bit section.
std::vector<uint32_t> ScreenPixels(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Top-down rows put the pixel (px, py) at index py * width + px, which the drag frame test
    // relies on.
    BITMAPINFO header = NuWin32TopDownHeader(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP section = CreateDIBSection(screen, &header, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, section);
    BitBlt(memory, 0, 0, width, height, screen, x, y, SRCCOPY);
    // GDI may batch its calls; without the flush the bits could be read before the copy has
    // reached them.
    GdiFlush();
    // The bits belong to the section, so they are copied out before it is deleted.
    std::vector<uint32_t> pixels(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + width * height);
    // The top byte of a 32-bit pixel carries no colour here and could differ between two equal
    // screens.
    for (uint32_t& p : pixels)
        p &= 0x00FFFFFFu;
    // A bitmap still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(section);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST_F(Win32WindowSystem, ADragFrameDrawnTwiceLeavesTheScreenAsItWas) {
    // A window of known pixels under the frame.
    void* frame = NuNativeWindow::CreateFrame(NuString("under"), 120, 100, true);
    HWND under = static_cast<HWND>(frame);
    SetWindowPos(under, HWND_TOPMOST, 100, 100, 120, 100, SWP_SHOWWINDOW);
    // Does the pending paint now; done later, it could cover the brush colour and make the samples
    // differ.
    UpdateWindow(under);
    POINT origin{0, 0};
    ClientToScreen(under, &origin);
    HDC dc = GetDC(under);
    RECT client{0, 0, 120, 100};
    HBRUSH brush = CreateSolidBrush(RGB(40, 90, 160));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(under, dc);
    GdiFlush();

    const int32_t x = origin.x + 10;
    const int32_t y = origin.y + 10;
    // The sample starts two pixels left of and above the frame, so the frame's top row is row 2 of
    // the sample and a margin remains to show drawing outside it.
    const std::vector<uint32_t> before = ScreenPixels(x - 2, y - 2, 44, 34);
    System().DrawDragFrame(nullptr, x, y, 39, 29);
    GdiFlush();
    const std::vector<uint32_t> once = ScreenPixels(x - 2, y - 2, 44, 34);
    System().DrawDragFrame(nullptr, x, y, 39, 29);
    GdiFlush();
    const std::vector<uint32_t> twice = ScreenPixels(x - 2, y - 2, 44, 34);
    EXPECT_EQ(twice, before);
    // Once: a dotted line along the top, nothing outside or deep inside.
    const auto at = [](const std::vector<uint32_t>& p, int32_t px, int32_t py) { return p[size_t(py * 44 + px)]; };
    int changedOnTop = 0;
    for (int32_t px = 4; px < 40; ++px) {
        // Of two neighbouring pixels exactly one may have changed, which demands strict
        // alternation. The loop visits 36 pixels, 4 to 39, so half of them, 18, must differ.
        EXPECT_NE(at(once, px, 2) != at(before, px, 2), at(once, px + 1, 2) != at(before, px + 1, 2)) << px;
        changedOnTop += at(once, px, 2) != at(before, px, 2) ? 1 : 0;
    }
    EXPECT_EQ(changedOnTop, 18);
    EXPECT_EQ(at(once, 1, 1), at(before, 1, 1));
    EXPECT_EQ(at(once, 20, 15), at(before, 20, 15));
    NuNativeWindow::DestroyFrame(frame);
}

}  // namespace
