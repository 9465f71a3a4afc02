#include "tests/ui/style/style_fixture.h"

// Debian's fonts-dejavu-core.
NuString NuStyleFixture::TestFontsFolder() { return NuString("/usr/share/fonts/truetype/dejavu"); }
