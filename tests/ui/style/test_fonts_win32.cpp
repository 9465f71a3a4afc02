#include "tests/ui/style/style_fixture.h"

// The system's fonts.
NuString NuStyleFixture::TestFontsFolder() { return NuString(); }
