#pragma once

#include <memory>

#include "core/string.h"
#include "ui/composite/control_loader_registry.h"

class NuControl;
class NuValue;
class NuXMLItem;

// Turns the child elements of a control description into controls, layouts
// and values through the library's registry.
namespace NuControlLoader {

// Makes every control's LoadFromXml build its children and values here
// (done when the registry is first reached).
void Install() noexcept;

// Fills the registry with every creator unless it is filled; two threads
// opening their first windows at once fill it once.
void Fill();

// Creates the objects the element's children name, in document order; a
// child whose name is not registered is skipped with its subtree.
void LoadChildren(NuControl* parent, NuXMLItem* element, bool addToLayout);

// The value the element's "type" names (null when not registered); throws
// when "type" is missing.
NuValue* CreateValue(NuXMLItem* element);

// Reads a whole window (or any control tree) from its description. A
// description that throws deletes the whole tree before the exception
// reaches the caller, so no half-built window is ever shown.
template <typename T>
T* LoadTree(std::unique_ptr<T> root, const NuXMLItem& element) {
    root->LoadFromXml(element);
    return root.release();
}

// The end of every control creator: the control reads its element (and
// builds its subtree), then, inside a layout element and unless it became
// the parent's client control, goes into the parent's current layout.
void LoadAndPlace(NuControl* control, NuXMLItem* element, bool addToLayout);

// Creators of classes in libraries above this one: the installer runs
// inside the fill (at once when the registry is already filled, which is
// safe only while no other thread loads a description). Add installers
// before the first window is loaded.
using Installer = void (*)(NuControlLoaderRegistry& registry);
void AddInstaller(Installer installer);

}  // namespace NuControlLoader

// A control creator for classes built with (parent, empty id) alone.
template <typename T>
class NuControlLoaderControl : public NuControlLoaderCreator {
public:
    explicit NuControlLoaderControl(const char* name) : NuControlLoaderCreator(NuString(name)) {}
    void Create(NuControl* parent, NuXMLItem* element, bool addToLayout) override {
        NuControlLoader::LoadAndPlace(new T(parent, NuString()), element, addToLayout);
    }
};

// A control creator that builds its control with make(parent), a function
// object without state (classes whose constructors take more arguments).
template <typename Make>
class NuControlLoaderMadeControl : public NuControlLoaderCreator {
public:
    NuControlLoaderMadeControl(const char* name, Make make) : NuControlLoaderCreator(NuString(name)), make_(make) {}
    void Create(NuControl* parent, NuXMLItem* element, bool addToLayout) override {
        NuControlLoader::LoadAndPlace(make_(parent), element, addToLayout);
    }

private:
    Make make_;
};

template <typename Make>
NuControlLoaderCreator* NuMakeControlCreator(const char* name, Make make) {
    return new NuControlLoaderMadeControl<Make>(name, make);
}
