/*
 * Backs ReadOnlyPages with a private anonymous mapping that Protect switches between read-only and
 * writable, aborting if mapping or protecting fails.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/primitives/vector/periphery_test_support.h"

namespace nu_periphery_test {

ReadOnlyPages::ReadOnlyPages(size_t bytes)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 5000 becomes 8192.
    m_size = (bytes + page - 1) / page * page;
    void* p = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        std::abort();
    m_data = static_cast<uint8_t*>(p);
}

ReadOnlyPages::~ReadOnlyPages() { munmap(m_data, m_size); }

void ReadOnlyPages::Protect(bool readOnly)
{
    if (mprotect(m_data, m_size, readOnly ? PROT_READ : PROT_READ | PROT_WRITE) != 0)
        std::abort();
}

} // namespace nu_periphery_test
