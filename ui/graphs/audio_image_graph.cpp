#include "ui/graphs/audio_image_graph.h"

#include "audio/audio_data.h"
#include "ui/graphs/graph_editor.h"

NuBitmapRef::NuBitmapRef(NuBitmapRef&& other) noexcept : inUse_(&own_) { TakeFrom(other); }

NuBitmapRef::~NuBitmapRef() = default;

void NuBitmapRef::TakeFrom(NuBitmapRef& other) noexcept {
    if (!other.UsesOwn()) {
        inUse_ = other.inUse_;
        assigned_ = true;
    } else if (other.assigned_) {
        assigned_ = true;
    } else {
        inUse_ = &own_;
    }
}

NuAudioImageGraph::NuAudioImageGraph() = default;

NuAudioImageGraph::~NuAudioImageGraph() { image_.GetOwn().Free(); }

void NuAudioImageGraph::Paint(NuGraphEditor&, NuDrawer&) {}

void NuAudioImageGraph::UpdateFromEditor(NuGraphEditor& editor) { UpdateTransform(editor); }

void NuAudioImageGraph::SetSource(const NuAudioData* source, NuBitmapRef bitmap) {
    data_ = source;
    image_.TakeFrom(bitmap);
    image_.Get().Free();
}

void NuAudioImageGraph::Render(NuGraphEditor&) {}
