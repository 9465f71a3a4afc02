#include "core/parse_size.h"

#include "core/text_tokenizer.h"

namespace {

// A token is an integer when it starts with an optional "-" and a digit.
bool IsInteger(const NuString& token) noexcept {
    int32_t i = 0;
    if (i < token.GetLength() && token.GetChar(i) == u'-')
        ++i;
    return i < token.GetLength() && token.GetChar(i) >= u'0' && token.GetChar(i) <= u'9';
}

bool ParseWith(const NuString& text, const char* pattern, int32_t& width, int32_t& height) {
    NuTextTokenizer tokens = NuTextTokenizer::Create(text, NuString(pattern));
    if (tokens.GetTokenCount() < 2 || !IsInteger(tokens.GetToken(0)) || !IsInteger(tokens.GetToken(1)))
        return false;
    int32_t w = 0;
    int32_t h = 0;
    tokens.GetInteger(w).GetInteger(h);
    width = w;
    height = h;
    return true;
}

}  // namespace

bool NuParseSize(const NuString& text, int32_t& width, int32_t& height) {
    return ParseWith(text, "{0},{1}", width, height) || ParseWith(text, "{0};{1}", width, height);
}
