/*
 * Backs ReadOnlyPages with whole pages from VirtualAlloc, whose access rights Protect switches all
 * at once; a failed allocation or switch aborts the process.
 */
#include <windows.h>

#include <cstdlib>

#include "tests/primitives/vector/periphery_test_support.h"

namespace nu_periphery_test {

ReadOnlyPages::ReadOnlyPages(size_t bytes)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // Protection works per page, hence the rounding up: with 4096-byte pages, 4097 bytes become
    // 8192.
    m_size = (bytes + page - 1) / page * page;
    void* p = VirtualAlloc(nullptr, m_size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p)
        std::abort();
    m_data = static_cast<uint8_t*>(p);
}

ReadOnlyPages::~ReadOnlyPages() { VirtualFree(m_data, 0, MEM_RELEASE); }

void ReadOnlyPages::Protect(bool readOnly)
{
    DWORD old;
    if (!VirtualProtect(m_data, m_size, readOnly ? PAGE_READONLY : PAGE_READWRITE, &old))
        std::abort();
}

} // namespace nu_periphery_test
