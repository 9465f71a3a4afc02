#pragma once
// Small processor probes: CPUID feature tests, vendor, counts, a feature
// record, the time-stamp counter, the leaf-2 cache lookup, and the MXCSR and
// x87 control/status words. All CPUID use goes through NuSPCpuid.

#include <cstdint>

// Feature tests: 1 or 0.
int32_t NuSPHasCPUID();
int32_t NuSPHasTSC();
int32_t NuSPHasMMX();
int32_t NuSPHasSSE();
int32_t NuSPHasSSE2();
int32_t NuSPHasHyperThreading();
int32_t NuSPHasSSE3();
int32_t NuSPHasLongMode();
int32_t NuSPHasSSSE3();
int32_t NuSPHasSSE41();
int32_t NuSPHasSSE42();
int32_t NuSPHasMOVBE();
int32_t NuSPHasAVX(); // AVX, OSXSAVE and XCR0 bits 1 and 2
int32_t NuSPHasDAZ();
int32_t NuSPIsGenuineIntel();
// The same test as NuSPHasAVX under the name the attach code uses.
int32_t NuSPOSSupportsAVX();

int32_t NuSPMaxCPUIDLeaf();
int32_t NuSPCoresPerPackage();
uint64_t NuSPReadTSC();

// The 23-field processor record.
struct NuSPCPUFeatures {
    int32_t family;
    int32_t stepping;
    int32_t model;
    int32_t processorType;
    int32_t featureEdx;
    int32_t leaf2Eax;
    int32_t leaf2Edx;
    int32_t mmx;
    int32_t reserved; // left as it was
    int32_t sse;
    int32_t sse2;
    int32_t hyperThreading;
    int32_t sse3;
    int32_t longMode;
    int32_t ssse3;
    int32_t coresPerPackage;
    int32_t sse41;
    int32_t sse42;
    int32_t extendedFamily;
    int32_t extendedModel;
    int32_t movbe;
    int32_t avx; // processor bit only, no operating-system check
    int32_t osxsave;
};
// Fills the record (the public mask query keeps the name NuSPGetCPUFeatures).
void NuSPGetCPUFeatureRecord(NuSPCPUFeatures* record);

// One row of a leaf-2 descriptor table: descriptor in the low byte, size in
// bytes; a row with descriptor 0 ends the table.
struct NuSPCacheDescriptor {
    uint32_t descriptor;
    uint32_t bytes;
};
// Size of the first row whose descriptor is reported by CPUID leaf 2, or -1.
int32_t NuSPLookupCacheDescriptors(const NuSPCacheDescriptor* table);

int32_t NuSPIsNaN(double value);
int32_t NuSPIsFinite(double value);

// SSE control register of the calling thread.
uint32_t NuSPGetMXCSR();
void NuSPSetMXCSR(uint32_t value);
uint32_t NuSPResetMXCSR(); // returns the old value, loads 0x1F80
uint32_t NuSPSetMXCSRBits(uint32_t value, uint32_t mask);
uint32_t NuSPSetMXCSRRounding(uint32_t mode);

// x87 control and status words of the calling thread.
uint32_t NuSPGetX87ControlWord();
void NuSPSetX87ControlWord(uint32_t value);
uint32_t NuSPSetX87ControlBits(uint32_t value, uint32_t mask);
void NuSPUpdateX87ControlBits(uint32_t value, uint32_t mask);
uint32_t NuSPGetX87StatusWord();
uint32_t NuSPGetAndClearX87Status();

// Portable floating-point control word: exception masks 0x10 invalid,
// 0x08 divide by zero, 0x04 overflow, 0x02 underflow, 0x01 inexact,
// 0x80000 denormal; rounding field 0x300; precision field 0x30000; 0x40000
// affine infinity.
uint32_t NuSPControlFP(uint32_t value, uint32_t mask);
uint32_t NuSPGetFPStatus();
uint32_t NuSPClearFPStatus();
