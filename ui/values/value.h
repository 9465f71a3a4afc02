#pragma once

#include <cstdint>

#include "core/char_filter.h"
#include "core/content_data.h"
#include "core/object.h"
#include "core/string.h"

class NuXMLItem;
class NuValue;

// Replaces a value's own text conversion. Called with an empty text it
// returns the text to show; called with any other text it applies that
// text (its result is then discarded). It usually reaches its data through
// the value's context object.
using NuValueTextConverter = NuString (*)(NuValue& value, const NuString& text);
// The text a converted value would show at a position on 0..1, without
// moving the value (fields make room for the widest one).
using NuValueTextAt = NuString (*)(const NuValue& value, double position);

// A named object that keeps itself in one XML attribute.
class NuStorable : public NuObject {
public:
    static constexpr uint32_t kContextNone = 0;
    static constexpr uint32_t kContextReferred = 1;
    static constexpr uint32_t kContextOwned = 2;

    NuStorable() = default;
    NuStorable(const NuStorable&) = delete;
    NuStorable& operator=(const NuStorable&) = delete;
    // Deletes an owned context object.
    ~NuStorable() override;

    // The attribute name; "value" unless set.
    NuString GetName() const { return name_; }
    const NuString& GetNameRef() const noexcept { return name_; }
    void SetName(const NuString& name) { name_ = name; }

    uint32_t GetContextKind() const noexcept { return contextKind_; }
    NuObject* GetContext() const noexcept { return context_; }

    // The plain text the object is stored under (the empty text here).
    virtual NuString GetText() const;
    // Sets the object from such a text (nothing here).
    virtual void SetText(const NuString& text);
    // Returns whether anything changed (false here).
    virtual bool ResetToDefault();
    // Writes GetText into the attribute named by the name; true.
    virtual bool Store(NuXMLItem& item) const;
    // SetText with the attribute named by the name, or ResetToDefault
    // without it.
    virtual void Load(NuXMLItem& item);

protected:
    // Attaches a context object of the kind (2: this object owns it); an
    // owned previous context is deleted first.
    void AttachContext(NuObject* context, uint32_t kind);

private:
    NuString name_{"value"};
    uint32_t contextKind_ = kContextNone;
    NuObject* context_ = nullptr;
};

// The interface of every value object: a quantity with a range, a text
// form, XML storage, a position on 0..1 and steps. Values never notify:
// every operation that can change one returns whether it did.
class NuValue : public NuStorable {
public:
    // Text layout flags of the contents values hand out: centred
    // vertically, one line.
    static constexpr uint8_t kContentLayoutFlags = 24;

    // What a value is bound to at construction: its own storage (Own) or an
    // owner's variable that outlives it (Bind). hasValue says whether the
    // variable already holds a value.
    template <typename T>
    struct ValueRef {
        T value{};
        T* target = nullptr;
        bool hasValue = false;

        static ValueRef Own(const T& initial) { return ValueRef{initial, nullptr, true}; }
        static ValueRef Own() { return ValueRef{T(), nullptr, false}; }
        static ValueRef Bind(T& variable, bool hasValue = true) { return ValueRef{T(), &variable, hasValue}; }
        bool IsOwn() const noexcept { return target == nullptr; }
    };

    NuValue() = default;
    ~NuValue() override;

    // Sets a converter together with the context object it works on, which
    // the value then owns (a previous owned context is deleted).
    void SetTextConverter(NuObject* context, NuValueTextConverter converter);
    // The same with a context of the kind (kContextReferred: not owned).
    void SetTextConverter(NuObject* context, NuValueTextConverter converter, uint32_t contextKind);
    NuValueTextConverter GetTextConverter() const noexcept { return converter_; }
    // What a converter shows away from the current value; a converted value
    // without it tells only its current text.
    void SetTextAt(NuValueTextAt textAt) noexcept { textAt_ = textAt; }
    // The content the value would show at a position: the converter's text
    // there, else the value's own; null for a converted value that cannot
    // tell.
    NuContentDataRef GetDisplayContentAt(double position) const;

    // As NuStorable, then Clamp.
    void Load(NuXMLItem& item) override;
    // Reads name, range, default, current value, steps and format from a
    // value element.
    virtual void LoadDefinition(NuXMLItem& element) = 0;
    // The characters text entry admits (all characters here).
    virtual const NuCharFilter::Interface& GetCharFilter() const;
    // The converter's text when a converter is set, else ValueToText.
    virtual NuString GetDisplayText();
    // The text shown to the user, with units.
    virtual NuString ValueToText() const = 0;
    // A new record showing GetDisplayText.
    virtual NuContentDataRef GetContent();
    // What the value would show at a position in 0..1, without changing it.
    virtual NuContentDataRef GetContentAt(double position) const = 0;
    // Applies a typed text (through the converter when one is set: then the
    // result is always true), then Clamp.
    virtual bool SetDisplayText(const NuString& text);
    // Parses a typed text, sets and clamps; returns whether the value changed.
    virtual bool TextToValue(const NuString& text) = 0;
    // Forces the variable into the range.
    virtual void Clamp() = 0;
    // count steps whose size grows with speed.
    virtual bool StepAccelerated(int32_t count, int32_t speed) = 0;
    // count small steps.
    virtual bool Step(int32_t count) = 0;
    virtual double GetNormalised() const = 0;
    virtual bool SetNormalised(double position) = 0;
    // Distinct values of a discrete kind; 0 for a continuous one.
    virtual int32_t GetStepCount() const = 0;
    // The content at step index: position index / (steps - 1), or 0.
    virtual NuContentDataRef GetContentAtIndex(int32_t index) const;
    // Columns of the value's menu; 0 keeps the menu's own layout.
    virtual int32_t GetMenuColumns() const;
    // SetNormalised of step index (continuous kinds go to the minimum).
    virtual bool SetFromIndex(int32_t index);

protected:
    // A new record showing the text with the values' layout flags.
    static NuContentDataRef MakeContent(const NuString& text);

private:
    NuValueTextConverter converter_ = nullptr;
    NuValueTextAt textAt_ = nullptr;
};

// The storage binding every concrete value keeps: its own variable, the
// variable in use (its own or an owner's) and the defined flag.
template <typename T>
class NuValueStorage {
public:
    explicit NuValueStorage(const NuValue::ValueRef<T>& ref) noexcept
        : own_(ref.target ? T() : ref.value), variable_(ref.target ? ref.target : &own_),
          defined_(ref.hasValue) {}
    NuValueStorage(const NuValueStorage&) = delete;
    NuValueStorage& operator=(const NuValueStorage&) = delete;

    T& Get() noexcept { return *variable_; }
    const T& Get() const noexcept { return *variable_; }
    T* GetVariable() const noexcept { return variable_; }
    bool IsOwn() const noexcept { return variable_ == &own_; }
    bool IsDefined() const noexcept { return defined_; }
    void SetDefined(bool defined) noexcept { defined_ = defined; }
    // Points the binding at the reference's variable, or back at the own
    // storage (which takes the reference's value when it has one). Nothing
    // is copied between the two variables.
    void Bind(const NuValue::ValueRef<T>& ref) noexcept {
        if (ref.target != nullptr) {
            variable_ = ref.target;
        } else {
            if (ref.hasValue)
                own_ = ref.value;
            variable_ = &own_;
        }
        defined_ = ref.hasValue;
    }

private:
    T own_;
    T* variable_;
    bool defined_;
};
