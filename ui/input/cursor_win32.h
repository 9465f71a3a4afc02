#pragma once

#include "core/object.h"
#include "core/tagged_table.h"

class NuCursor;

// The Win32 cursor of a NuCursor, attached to it on first use.
class NuWin32Cursor : public NuObject {
public:
    static constexpr int32_t kTag = NuTaggedTable<8>::MakeTag('W', '3', 'C', 'D');

    // Pixels below the cursor's alpha threshold become transparent, the
    // others show their colour. Throws "Could not create system cursor.".
    explicit NuWin32Cursor(NuCursor& cursor);
    NuWin32Cursor(const NuWin32Cursor&) = delete;
    NuWin32Cursor& operator=(const NuWin32Cursor&) = delete;
    ~NuWin32Cursor() override;

    // The HCURSOR.
    void* GetHandle() const noexcept { return handle_; }

    // The attached form of a cursor, made when it has none yet.
    static NuWin32Cursor& Of(NuCursor& cursor);

private:
    void* handle_ = nullptr;
};
