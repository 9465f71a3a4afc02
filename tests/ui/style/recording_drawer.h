/*
 * Stands in for a real drawer and appends one record per drawing call instead of painting, so
 * tests can compare what a style asked for and in which order. The overrides funnel into two
 * helpers, one for calls that take a bitmap and one for calls that take colours. Clip changes are
 * kept as state and are not recorded as calls.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/color.h"
#include "ui/draw/drawer.h"

// A drawer that records the calls the style makes.
class NuRecordingDrawer : public NuDrawer {
public:
    struct Call {
        std::string name;
        NuRect rect;
        NuRect source;  // blits: the source rectangle (BitBlt: its top-left)
        // Not owned; stays null for shapes, which tells them from blits made with a bitmap.
        NuBitmap* bitmap = nullptr;
        // Shapes of one colour store it in both fields; only the gradient can make them differ.
        NuColor first = {0, 0, 0, 0};
        NuColor second = {0, 0, 0, 0};
        uint8_t alpha = 0;
        int32_t op = 0;
    };

    void PatBlt(const NuRect& d, NuBitmap* b, const NuRect& s, uint8_t alpha, int32_t op) override {
        Blit("PatBlt", d, b, s, alpha, op);
    }
    void BitBlt(const NuRect& d, NuBitmap* b, NuPoint p, uint8_t alpha, int32_t op) override {
        // BitBlt has only a source point, so it is stored as a rectangle with equal corners: 3, 4
        // becomes 3, 4, 3, 4.
        Blit("BitBlt", d, b, NuRect{p.x, p.y, p.x, p.y}, alpha, op);
    }
    void StretchBlt(const NuRect& d, NuBitmap* b, const NuRect& s, uint8_t alpha, int32_t op) override {
        Blit("StretchBlt", d, b, s, alpha, op);
    }
    void StretchBltH(const NuRect& d, NuBitmap* b, const NuRect& s, uint8_t alpha, int32_t op) override {
        Blit("StretchBltH", d, b, s, alpha, op);
    }
    void StretchBltV(const NuRect& d, NuBitmap* b, const NuRect& s, uint8_t alpha, int32_t op) override {
        Blit("StretchBltV", d, b, s, alpha, op);
    }
    // The unnamed alignment argument is dropped, so calls that differ only in it look the same in
    // the record.
    void AlignedBitBlt(const NuRect& d, NuBitmap* b, const NuRect& s, uint8_t, uint8_t alpha, int32_t op) override {
        Blit("AlignedBitBlt", d, b, s, alpha, op);
    }
    void Rectangle(const NuRect& r, const NuColor& c, int32_t op) override { Shape("Rectangle", r, c, c, op); }
    void FillRectangle(const NuRect& r, const NuColor& c, int32_t op) override { Shape("FillRectangle", r, c, c, op); }
    // Keeps both colours but not the unnamed integer between them and the operation.
    void FillRectangleGradient(const NuRect& r, const NuColor& a, const NuColor& b, int32_t, int32_t op) override {
        Shape("FillRectangleGradient", r, a, b, op);
    }
    void RoundRectangle(const NuRect& r, int32_t, const NuColor& c, int32_t op) override {
        Shape("RoundRectangle", r, c, c, op);
    }
    void FillRoundRectangle(const NuRect& r, int32_t, const NuColor& c, int32_t op) override {
        Shape("FillRoundRectangle", r, c, c, op);
    }
    NuRect GetClipRect() override { return clip; }
    // Replaces the clip without intersecting it with the old one; GetClipRect returns exactly what
    // was last set.
    void SetClipRect(const NuRect& rect) override { clip = rect; }

    // The call names alone, in call order, for tests that care about the sequence and not the
    // arguments.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Call& c : calls)
            names.push_back(c.name);
        return names;
    }

    std::vector<Call> calls;
    // Starts as 1000 x 1000 pixels with inclusive edges.
    NuRect clip{0, 0, 999, 999};

private:
    // The two colours keep their zero defaults in a blit's record.
    void Blit(const char* name, const NuRect& d, NuBitmap* b, const NuRect& s, uint8_t alpha, int32_t op) {
        Call c;
        c.name = name;
        c.rect = d;
        c.source = s;
        c.bitmap = b;
        c.alpha = alpha;
        c.op = op;
        calls.push_back(c);
    }
    // Source, bitmap and alpha are not filled in for a shape; the bitmap stays null and alpha
    // stays 0.
    void Shape(const char* name, const NuRect& r, const NuColor& a, const NuColor& b, int32_t op) {
        Call c;
        c.name = name;
        c.rect = r;
        c.first = a;
        c.second = b;
        c.op = op;
        calls.push_back(c);
    }
};
