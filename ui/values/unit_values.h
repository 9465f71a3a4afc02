#pragma once

#include <cstdint>

#include "ui/values/value_number.h"

// Numbers shown in their units. The parsers that read the leading number of
// a typed text ignore what follows it ("50 %" reads as 50) and never
// interpret unit words ("30% left" reads as 30). A text without a leading
// number reads as 0; a number that is not finite changes nothing. The
// constructors without arguments give the defaults of value elements.

// A fraction shown as percent.
class NuValuePercents : public NuValueDouble {
public:
    NuValuePercents();  // own storage 0, range 0..1
    NuValuePercents(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
};

// A fraction in single precision shown as percent.
class NuValuePercentsF : public NuValueFloat {
public:
    NuValuePercentsF(const ValueRef<float>& ref, float minimum, float maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
};

// A number that Clamp rounds to a multiple of its step (halves up), before
// limiting it to the range.
class NuValueStepDouble : public NuValueDouble {
public:
    // Own storage 0, range 0..100, step 0.01, the base's increments.
    NuValueStepDouble();
    // Increment the step and maximum increment ten steps, then at most one
    // percent of the range. A step that is not positive keeps 0.01.
    NuValueStepDouble(const ValueRef<double>& ref, double minimum, double maximum, double step);

    double GetStep() const noexcept { return step_; }
    // A step that is not a positive finite number is ignored.
    void SetStep(double step) noexcept;

    // Also reads "step" (one that is not positive is ignored).
    void LoadDefinition(NuXMLItem& element) override;
    void Clamp() override;

private:
    double step_ = 0.01;
    double inverseStep_ = 100.0;
};

// A stepped fraction shown as percent.
class NuValueStepPercents : public NuValueStepDouble {
public:
    NuValueStepPercents(const ValueRef<double>& ref, double minimum, double maximum, double step);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
};

// An exponent k shown as 2^k (through the format when it is not empty).
class NuValue2Pow : public NuValueInt {
public:
    NuValue2Pow(const ValueRef<int>& ref, int minimum, int maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    // k = how often the leading integer can be halved while above 1:
    // "16x" and "17" give 4.
    bool TextToValue(const NuString& text) override;

private:
    NuString PowerText(int exponent) const;
};

// A phase as a fraction of a turn, shown in degrees.
class NuValueDegreesFrom01 : public NuValueDouble {
public:
    NuValueDegreesFrom01(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
};

// A frequency in Hz placed logarithmically on 0..1; its minimum must be
// above 0. Owners that change the range call UpdateLogBounds.
class NuValueFrequency : public NuValueDoubleLogSteps {
public:
    NuValueFrequency();  // own storage 1000, range 20..20000
    NuValueFrequency(const ValueRef<double>& ref, double minimum, double maximum);

    void UpdateLogBounds();

    // A "min" that is not above 0 is ignored.
    void LoadDefinition(NuXMLItem& element) override;
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
    // 1 when the range is one point; not limited to 0..1.
    double GetNormalised() const override;
    bool SetNormalised(double position) override;

private:
    double logMinimum_ = 0.0;
    double logMaximum_ = 0.0;
};

// The decimal logarithm of a frequency, shown as the frequency.
class NuValueFrequencyLog : public NuValueDouble {
public:
    NuValueFrequencyLog();  // own storage 2, range log10 20 .. log10 20000
    NuValueFrequencyLog(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    // A typed frequency of 0 or less changes nothing.
    bool TextToValue(const NuString& text) override;
};

// A frequency in Hz placed linearly; contents at a position show the number
// through the format.
class NuValueFrequencyLinear : public NuValueDouble {
public:
    NuValueFrequencyLinear();  // own storage 1000, range 20..20000
    NuValueFrequencyLinear(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
};

// A number in decibels; its owner gives it a decibel format.
class NuValueGain : public NuValueDouble {
public:
    NuValueGain(const ValueRef<double>& ref, double minimum, double maximum);
};

// A linear amplitude factor shown in decibels (1 = 0 dB).
class NuValueVolume : public NuValueDouble {
public:
    NuValueVolume();  // own storage 1, range 0..1
    NuValueVolume(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    // The typed decibels as a factor.
    bool TextToValue(const NuString& text) override;
};

// A panorama, -1 full left to 1 full right.
class NuValuePan : public NuValueDouble {
public:
    NuValuePan();  // own storage 0, range -1..1
    NuValuePan(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    bool TextToValue(const NuString& text) override;
};

// A pitch factor shown through the format "{0;+.02}".
class NuValuePitch : public NuValueDouble {
public:
    NuValuePitch();  // own storage 1, range 0.25..4
    NuValuePitch(const ValueRef<double>& ref, double minimum, double maximum);
};

// A duration in seconds shown in milliseconds.
class NuValueTimeMS : public NuValueDouble {
public:
    NuValueTimeMS();  // own storage 1, range 0..1
    NuValueTimeMS(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
    // The typed milliseconds.
    bool TextToValue(const NuString& text) override;
};

// A MIDI note number shown as its name: 60 is "C5".
class NuValueMIDINote : public NuValueInt {
public:
    NuValueMIDINote(const ValueRef<int>& ref, int minimum, int maximum);
    NuString ValueToText() const override;
    // The index is the note number itself; outside 0..127 the text is empty.
    NuContentDataRef GetContentAtIndex(int32_t index) const override;

    // The name of a note number; empty when the name index falls outside
    // the twelve names.
    static NuString NoteText(int note);
};

// A position 0..15 between the signal generator's factory shapes.
class NuValueSignalGeneratorShape : public NuValueDouble {
public:
    NuValueSignalGeneratorShape();  // own storage 5, range 0..15
    NuValueSignalGeneratorShape(const ValueRef<double>& ref, double minimum, double maximum);
    NuString ValueToText() const override;
    NuContentDataRef GetContentAt(double position) const override;
};
