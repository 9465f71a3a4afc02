/*
 * Adds the dash only between two non-empty parts, so chained calls leave no stray one.
 */
#include "plugin/parameters/join_with_dash.h"

NuString NuJoinWithDash(const NuString& a, const NuString& b) {
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    NuString joined(a);
    joined += " - ";
    joined += b;
    return joined;
}
