// Entries of a container: removal deletes what the entry owns and
// actualises the container once; a foreign entry changes nothing.
#include <gtest/gtest.h>

#include "ui/controls/container.h"

namespace {

struct Tracked : NuObject {
    explicit Tracked(int* deleted) : deleted(deleted) {}
    ~Tracked() override { ++*deleted; }
    int* deleted;
};

class CountingContainer : public NuContainer {
public:
    using NuContainer::NuContainer;
    void Actualise() override { ++actualised; }
    int actualised = 0;
};

}  // namespace

TEST(Container, RemovingAnEntryDeletesWhatItOwnsAndActualisesOnce) {
    NuControl root(nullptr, NuString("root"));
    auto* container = new CountingContainer(&root, NuString("fillcontainer"), false);
    int deleted = 0;
    Tracked referred(&deleted);
    auto* owned = new NuContainerEntry(NuContentDataRef(), new Tracked(&deleted), NuContainerEntry::kOwned);
    auto* referring = new NuContainerEntry(NuContentDataRef(), &referred, NuContainerEntry::kNone);
    container->AddEntry(owned);
    container->AddEntry(referring);

    NuContainerEntry foreign;
    container->RemoveControl(&foreign);
    container->RemoveControl(nullptr);
    EXPECT_EQ(container->GetEntries().GetCount(), 2);
    EXPECT_EQ(container->actualised, 0) << "an entry not held does not re-layout";

    container->RemoveControl(owned);
    EXPECT_EQ(container->GetEntries().GetCount(), 1);
    EXPECT_EQ(container->GetEntries()[0], referring);
    EXPECT_EQ(deleted, 1) << "the owned value goes with its entry";
    EXPECT_EQ(container->actualised, 1);

    container->RemoveControl(referring);
    EXPECT_EQ(deleted, 1) << "a referred value stays";
    EXPECT_EQ(container->actualised, 2);
}
