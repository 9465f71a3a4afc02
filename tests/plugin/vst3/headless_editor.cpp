#include "plugin/host_editor.h"

// These tests drive the headless editor through the adapter; the native
// libraries a host loads offer none.
namespace {
const bool kHeadlessEditor = (NuHostEditor::AllowHeadless(true), true);
}
