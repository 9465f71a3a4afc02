/*
 * Initialises a textured style on the module's global resources and asks every standard cursor for
 * its Win32 handle, reporting failures under the cursor's own name.
 */
#include <gtest/gtest.h>

#include "core/exception.h"
#include "core/module.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/style/style_fixture.h"
#include "ui/style/textured_style.h"
#include "ui/input/cursor.h"
#include "ui/input/cursor_win32.h"
#include "ui/values/enum_names.h"

namespace {

// Every cursor of the built-in style becomes a system cursor.
TEST(BuiltInCursorsTest, EveryCursorBecomesASystemCursor) {
    NuScratchFolder scratch;
    NuLoadGlobalResources();
    {
        // The inner block destroys the style before the resources are cleared below.
        NuTexturedStyle style;
        try {
            style.Initialize(nullptr);
        } catch (const NuException& e) {
            FAIL() << NuStyleFixture::Message(e);
        }
        for (int32_t c = 0; c < NuBaseStyle::kCursorCount; ++c) {
            NuCursor* cursor = style.GetStdCursor(c, nullptr, 1);
            ASSERT_NE(cursor, nullptr) << NuToStdString(NuStdCursorToText(c));
            try {
                EXPECT_NE(NuWin32Cursor::Of(*cursor).GetHandle(), nullptr) << NuToStdString(NuStdCursorToText(c));
            } catch (const NuException& e) {
                // Caught inside the loop, so one cursor that throws is reported and the ones after
                // it are still tried.
                ADD_FAILURE() << NuToStdString(NuStdCursorToText(c)) << ": " << NuStyleFixture::Message(e);
            }
        }
    }
    NuGetModuleInstance()->GetResources().Clear();
}

}  // namespace
