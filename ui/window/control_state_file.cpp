/*
 * Saves a control's state to an XML file in the module's data folder and reads it back. Both
 * directions get the path from GetStateFilePath, whose exceptions for a missing module or folder
 * they turn into a failure result.
 */
#include "core/erw_lock.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/module.h"
#include "io/xml_item.h"
#include "ui/window/control.h"

NuString NuControl::GetStateFilePath() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    NuModule* module = NuGetModuleInstance();
    if (module == nullptr)
        throw NuException(NuString("The plug-in module does not exist."));
    const NuString folder = module->GetDataPathCopy();
    if (folder.IsEmpty())
        throw NuException(NuString("The plug-in's data folder is not available."));
    return NuFile::CombinePath(folder, NuString::Concat(GetID(), NuString(".winstate")));
}

bool NuControl::SaveStateFile() {
    NuSyncLocker lock(GetLock(), NuERWLock::kRead, kNuWaitForever);
    try {
        NuXMLItem root(NuString("ControlState"));
        SaveState(root);
        root.SaveToFile(GetStateFilePath(), false, NuString("utf-8"));
    } catch (const NuException&) {
        // Several instances share the file; a failed write just keeps the
        // previous one.
        return true;
    }
    // False means success here; true reports a failed save.
    return false;
}

int32_t NuControl::LoadStateFile() {
    // GetStateFilePath takes the same lock for reading while this thread holds it for writing, so
    // the lock has to allow that nesting.
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuXMLItem document;
    try {
        const NuString path = GetStateFilePath();
        if (path.IsEmpty() || !NuFile::Exists(path))
            return 1;
        // The whole document is parsed before any of it is applied.
        document.LoadFromFile(path);
    } catch (const NuException&) {
        return 1;
    }
    if (document.GetNameRef().IsEmpty())
        return 1;
    try {
        LoadState(document);
    } catch (const NuException&) {
        return 1;
    }
    // 0 is success; 1 covers a missing, unreadable or rejected file alike.
    return 0;
}
