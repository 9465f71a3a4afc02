#pragma once

#include <atomic>
#include <type_traits>
#include <cstdint>
#include <vector>

#include <memory>

#include "plugin/audio_plugin.h"
#include "ui/graphs/special_parameter_editor.h"
#include "plugin/product_protocol.h"
#include "ui/graphics/geometry.h"

// The base of the adapters that expose a special object of a product (a
// signal generator, an ADSR, an envelope) to the host. Writes hold the
// product's mutex; on the processing thread the mutex is only tried, and a
// value that cannot be written then is kept (the last one per parameter)
// until the next block that holds the mutex applies it.
class NuControl;
class NuControlInvalidator;

class ParameterSpecialMainBase : public NuAudioPlugin::AutomationAdapter,
                                 protected NuSpecialParameterEditor::ChangeListener {
public:
    // Marks the calling thread as the processing thread while it lives.
    class ProcessingThreadScope {
    public:
        ProcessingThreadScope() noexcept;
        ~ProcessingThreadScope();
        ProcessingThreadScope(const ProcessingThreadScope&) = delete;
        ProcessingThreadScope& operator=(const ProcessingThreadScope&) = delete;

    private:
        bool previous_;
    };
    static bool IsProcessingThread() noexcept;

    explicit ParameterSpecialMainBase(uint32_t parameterCount);
    ~ParameterSpecialMainBase() override;

    int32_t GetNumberOfParameters() override { return static_cast<int32_t>(count); }
    // silent is not looked at: special parameters always notify. Throws
    // NuException "Could not acquire mutex." (nothing written) when the
    // mutex fails off the processing thread.
    void SetValue(uint32_t index, double value, bool silent) override;
    // The adapter name, the entry name and the group name joined by " - ".
    NuString GetName() override;
    void ConnectEvents() override;
    void UpdateEditor() override;

    // Writes the values kept on the processing thread, then brings the
    // object up to date with them (ApplyObjectChanges); the caller holds the
    // product's mutex.
    void ApplyPendingValues();
    bool HasPendingValues() const noexcept { return pending_.load(std::memory_order_acquire); }

    bool HasEditor() const noexcept { return EditorExists(); }
    // The repaint the latest editor invalidation left pending (empty: none
    // or taken by the user-interface thread).
    NuRect GetPendingRepaint() const noexcept;
    // The product's mutex (null: none, writes run unlocked).
    NuSynchronizer* GetMutex() const noexcept;

    NuString entryName;
    NuString groupName;
    NuPlugin* plugin = nullptr;
    void* object = nullptr;
    // Where the object's editor pointer lives; the editor exists when this
    // is set and holds a non-null pointer.
    void* editorHolder = nullptr;

protected:
    // Stores the parameter's field(s); indices outside the class are ignored.
    virtual void WriteValue(uint32_t index, double value) = 0;
    virtual NuSpecialParameterEditor* GetEditorInterface() const noexcept = 0;
    virtual bool EditorExists() const noexcept { return GetEditorInterface() != nullptr; }
    // A lock of the object itself that writes hold inside the mutex (the
    // processing thread only tries it, like the mutex); null: none.
    virtual NuSynchronizer* GetObjectLock() const noexcept { return nullptr; }
    // Runs after every write of a value, inside the locks.
    virtual void AfterWrite(uint32_t index) { (void)index; }
    // Runs after the notifications of a write, inside the locks.
    virtual void AfterNotification() {}
    // Work a write left for the processing path (a table to rebuild);
    // runs inside the mutex at the start of a block.
    virtual void ApplyObjectChanges() {}
    // A parameter whose writes tell nobody (a value kept by the adapter only).
    virtual bool IsQuietParameter(uint32_t index) const noexcept {
        (void)index;
        return false;
    }
    // The editor part that shows these parameters; negative: none.
    virtual int32_t GetEditorPart() const noexcept { return -1; }
    // Edits made in the editor; the leaves send them to the host.
    void OnEditorChange(int32_t event, int32_t index) override;

    // The product's OnParameterChanged with -1, and the editor-update
    // request when the editor exists.
    void NotifyChanged();
    // Runs write under the mutex (waiting without limit), then notifies.
    template <class Write>
    void WriteLocked(Write write);
    // Asks for a repaint of the whole control through the control
    // invalidator (nothing without a window system or a control).
    void InvalidateControl(NuControl* control);

private:
    void Keep(uint32_t index, double value);
    void WriteOne(uint32_t index, double value);
    void WritePendingHeld();

    std::unique_ptr<NuControlInvalidator> invalidator_;
    std::vector<double> pendingValues_;
    std::vector<uint8_t> pendingFlags_;
    std::atomic<bool> pending_{false};
};

// Typed access to the edited object and its editor.
template <class T, class E>
class ParameterSpecialBase : public ParameterSpecialMainBase {
public:
    using ObjectType = T;
    using EditorType = E;

    explicit ParameterSpecialBase(uint32_t parameterCount) : ParameterSpecialMainBase(parameterCount) {}

    T& Object() const noexcept { return *static_cast<T*>(object); }
    // The editor, or null when it does not exist.
    E* Editor() const noexcept { return editorHolder != nullptr ? *static_cast<E**>(editorHolder) : nullptr; }

    // Marks the whole edited control dirty for a repaint.
    void InvalidateEditor(NuControl* control) { InvalidateControl(control); }

protected:
    NuSpecialParameterEditor* GetEditorInterface() const noexcept override {
        if constexpr (std::is_convertible_v<E*, NuSpecialParameterEditor*>)
            return Editor();
        else
            return nullptr;
    }
    bool EditorExists() const noexcept override { return Editor() != nullptr; }
};

template <class Write>
void ParameterSpecialMainBase::WriteLocked(Write write) {
    NuLocker hold(GetMutex(), kNuWaitForever);
    write();
    NotifyChanged();
}
