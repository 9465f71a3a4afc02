#include "core/file.h"
#include "tests/ui/style/style_fixture.h"

// The system's fonts; under Wine, whose prefix may hold none, Debian's
// fonts-dejavu-core through the drive Wine maps to the host's root.
NuString NuStyleFixture::TestFontsFolder() {
    const NuString host("Z:/usr/share/fonts/truetype/dejavu");
    return NuFile::IsDirectory(host) ? host : NuString();
}
