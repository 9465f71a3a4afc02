// The modal script, built into this program, and the framework's dialogs
// (text entry for preset names) installed before the first window system.
#include "tests/support/modal_script.cpp"

#include "ui/files/framework_dialogs.h"

namespace {

const bool kDialogsInstalled = [] {
    NuFrameworkDialogs::InstallWithWindowSystem();
    return true;
}();

}  // namespace
