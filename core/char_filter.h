#pragma once

#include <cstdint>

// Character filters: edit fields and values ask them which characters may
// be typed. They have no state; each has one shared instance that users
// refer to and never delete.
namespace NuCharFilter {

class Interface {
public:
    // Whether the character may be typed.
    virtual bool Accept(const char16_t& character) const = 0;
    // Writes the filter's category code (which keys an on-screen keyboard
    // offers) into result and returns it.
    virtual uint8_t GetCategory(uint8_t& result) const = 0;

protected:
    constexpr Interface() = default;
    ~Interface() = default;
};

// a-z, A-Z.
class LettersFilter final : public Interface {
public:
    static const LettersFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

// 0-9, "-".
class IntegerFilter final : public Interface {
public:
    static const IntegerFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

// a-z, A-Z, 0-9.
class AlphaStrictFilter final : public Interface {
public:
    static const AlphaStrictFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

// 0-9, "-", "." (one character at a time; the order of signs and points is
// not checked).
class FloatFilter final : public Interface {
public:
    static const FloatFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

// a-z, A-Z, 0-9, "-", ".", space.
class AlphaFilter final : public Interface {
public:
    static const AlphaFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

// 0-9, a-f, A-F.
class IntegerHexaFilter final : public Interface {
public:
    static const IntegerHexaFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

// Every character.
class AllFilter final : public Interface {
public:
    static const AllFilter Shared;
    bool Accept(const char16_t& character) const override;
    uint8_t GetCategory(uint8_t& result) const override;
};

}  // namespace NuCharFilter
