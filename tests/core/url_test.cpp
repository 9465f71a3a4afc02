#include "core/url.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

NuString Wide(const std::u16string& text) {
    return NuString(text.data(), static_cast<int32_t>(text.size()));
}

}  // namespace

TEST(NuURLEncode, KeepsLettersAndDigitsAndEncodesEverythingElse) {
    struct Case {
        std::u16string text;
        const char* encoded;
    };
    const std::vector<Case> cases = {
        {u"", ""},
        {u"abcxyzABCXYZ0189", "abcxyzABCXYZ0189"},
        {u" ", "%20"},
        {u"a b&c=d", "a%20b%26c%3Dd"},
        {u"-_.~", "%2D%5F%2E%7E"},  // not even the usual unreserved marks pass
        {u"%", "%25"},
        {u"\n\x01", "%0A%01"},
        {u"\x7F", "%7F"},
        {u"\u00E9", "%E9"},         // above 127: the byte itself
        {u"\u20AC", "%AC"},         // above 255: only the low byte
        {u"\u0161", "%61"},         // low byte is "a", but the character is not a letter
        {u"\u0100", "%00"},
        {u"\uFF21", "%21"},         // full-width A is not a-z/A-Z
    };
    for (const Case& c : cases)
        EXPECT_EQ(NuURLEncode(Wide(c.text)), c.encoded) << NuToStdString(Wide(c.text));
}

TEST(NuURLEncode, LeavesItsArgumentAlone) {
    NuString text = NuString::FromNarrow("a b");
    NuString encoded = NuURLEncode(text);
    EXPECT_EQ(encoded, "a%20b");
    EXPECT_EQ(text, "a b");
    EXPECT_EQ(NuURLEncode(NuString("x y")), "x%20y");  // a borrowed narrow text too
}

TEST(NuCombineURLPath, ResolvesLocationAgainstTheDirectoryOfThePath) {
    struct Case {
        const char* path;
        const char* location;
        const char* combined;
    };
    const std::vector<Case> cases = {
        // Directory is the text before the last separator.
        {"/a/b/page.html", "other.html", "/a/b/other.html"},
        {"/a/b/", "x", "/a/b/x"},
        // An absolute location replaces the path.
        {"/a/b/page.html", "/x", "/x"},
        {"/a/b/page.html", "/", "/"},
        {"/a/b/c", "/../x", "/../x"},
        // An empty directory gives the location, an empty location the directory.
        {"/page.html", "x", "/x"},              // a root page keeps its "/"
        {"/", "x", "/x"},
        {"page.html", "x", "x"},
        {"", "x", "x"},
        {"", "", ""},
        {"/a/b/page.html", "", "/a/b"},
        // Parent segments climb out of the directory.
        {"/a/b/c", "../x", "/a/x"},
        {"/a/b/c", "../../x", "/x"},
        {"/a/b/c", "..", "/a/"},
        {"/a/b/c", "../..", "/"},
        {"/a/b/", "../x", "/a/x"},
        {"/a/b/c", "../../../x", "/../x"},      // stops once the directory is "/"
        {"a/b/c", "../../x", "x"},              // no slash left: the directory empties
        {"/a/../c", "../x", "/a/../../x"},     // never climbs out of a ".." segment
        {"../c", "../x", "../../x"},
        // Only "../" and ".." climb.
        {"/a/b/c", "./x", "/a/b/./x"},
        {"/a/b/c", "..x", "/a/b/..x"},
        {"/a/b/c", "...", "/a/b/..."},
        {"/a/b/c", "x/../y", "/a/b/x/../y"},
        // A backslash wins over a later slash; climbing counts slashes only.
        {"C:\\dir\\file.txt", "x", "C:\\dir/x"},
        {"/a\\b/c", "x", "/a/x"},
        {"\\a\\b\\c", "../x", "x"},
        {"/p\\a\\b", "../x", "/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NuCombineURLPath(NuString(c.path), NuString(c.location)), c.combined)
            << c.path << " + " << c.location;
}

TEST(NuCombineURLPath, KeepsWideCharacters) {
    const NuString combined =
        NuCombineURLPath(Wide(u"/\u00E4/\u20AC.html"), Wide(u"\u0161.html"));
    EXPECT_EQ(combined, Wide(u"/\u00E4/\u0161.html"));
}
