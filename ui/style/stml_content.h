#pragma once

#include "core/content_data.h"

class NuSTML;

// Carries a markup document in a content record, which holds its document
// as a content object; owns the document.
class NuSTMLContent : public NuContentObject {
public:
    explicit NuSTMLContent(NuSTML* document) noexcept : document_(document) {}
    ~NuSTMLContent() override;
    NuSTMLContent(const NuSTMLContent&) = delete;
    NuSTMLContent& operator=(const NuSTMLContent&) = delete;

    // A deep copy of the document with empty layout caches.
    NuContentObject* Clone() const override;
    NuSTML* GetDocument() const noexcept { return document_; }

private:
    NuSTML* document_;
};
