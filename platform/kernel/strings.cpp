// strings.cpp - KERNEL's and USER's string routines: lstrcmp and friends,
// AnsiUpper/AnsiLower on the Windows-1252 character set, and wsprintf with
// the 16-bit meanings of its conversions.
//
// The texts these routines handle are never written to the trace: programs
// upper-case, scramble, copy and compare their passwords with them, and a
// password must not show up in a trace. Their lines show the call and its
// result only.
#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "kernel/api.h"
#include "kernel/kernel_internal.h"

namespace platform::kernel {

char AnsiUpperChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'a' && u <= 'z') return static_cast<char>(u - 0x20);
    // Accented small letters E0-FE map to C0-DE; F7 is the division sign.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 0x20);
    switch (u) {
        case 0x9A: return static_cast<char>(0x8A);  // s caron
        case 0x9C: return static_cast<char>(0x8C);  // oe ligature
        case 0x9E: return static_cast<char>(0x8E);  // z caron
        case 0xFF: return static_cast<char>(0x9F);  // y diaeresis
        default: return c;                          // DF (sharp s) has no capital here
    }
}

char AnsiLowerChar(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 'A' && u <= 'Z') return static_cast<char>(u + 0x20);
    // Accented capitals C0-DE map to E0-FE; D7 is the multiplication sign.
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
    switch (u) {
        case 0x8A: return static_cast<char>(0x9A);
        case 0x8C: return static_cast<char>(0x9C);
        case 0x8E: return static_cast<char>(0x9E);
        case 0x9F: return static_cast<char>(0xFF);
        default: return c;
    }
}

namespace {

// A NULL text reads as the empty text: the classic routines would fault on
// it, ours give a plain answer instead.
const char* OrEmpty(const char* s) { return s ? s : ""; }

LPSTR ConvertCase(ApiCall& call, LPSTR s, char (*convert)(char)) {
    if (s == nullptr) return nullptr;
    if (IS_INTRESOURCE(s)) {
        // One character in the low byte of the pointer value.
        auto value = static_cast<unsigned char>(reinterpret_cast<uintptr_t>(s) & 0xFF);
        auto result = static_cast<unsigned char>(convert(static_cast<char>(value)));
        call.Arg(value);
        call.Finish(std::to_string(result));
        return reinterpret_cast<LPSTR>(static_cast<uintptr_t>(result));
    }
    for (char* p = s; *p; ++p) *p = convert(*p);
    call.Hidden();
    call.Finish(trace::Hidden());
    return s;
}

// ---- wsprintf -----------------------------------------------------------------

constexpr int kMaxOutput = 1024;  // bytes, the terminating NUL included

// Where formatted bytes go: at most kMaxOutput - 1 of them, then the NUL.
class Output {
public:
    explicit Output(char* out) : out_(out) {}
    void Put(char c) {
        if (count_ < kMaxOutput - 1) out_[count_++] = c;
    }
    void Repeat(char c, int n) {
        for (int i = 0; i < n; ++i) Put(c);
    }
    void Put(const char* s, size_t n) {
        for (size_t i = 0; i < n; ++i) Put(s[i]);
    }
    int Finish() {
        out_[count_] = 0;
        return count_;
    }

private:
    char* out_;
    int count_ = 0;
};

struct Field {
    bool left = false;    // '-': pad on the right
    bool zero = false;    // '0': pad numbers with zeros
    bool prefix = false;  // '#': 0x before hexadecimal numbers
    int width = 0;
    int precision = -1;
};

void PutPadded(Output& out, const Field& field, const char* body, int length) {
    int pad = field.width > length ? field.width - length : 0;
    if (!field.left) out.Repeat(' ', pad);
    out.Put(body, static_cast<size_t>(length));
    if (field.left) out.Repeat(' ', pad);
}

void PutNumber(Output& out, const Field& field, bool negative, uint32_t magnitude, int base, bool upper) {
    char digits[16];
    int n = 0;
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        digits[n++] = set[magnitude % static_cast<uint32_t>(base)];
        magnitude /= static_cast<uint32_t>(base);
    } while (magnitude != 0);
    // A precision asks for at least that many digits.
    int precisionZeros = field.precision > n ? field.precision - n : 0;
    std::string sign;
    if (negative)
        sign = "-";
    else if (field.prefix && base == 16)
        sign = upper ? "0X" : "0x";
    int length = static_cast<int>(sign.size()) + precisionZeros + n;
    int pad = field.width > length ? field.width - length : 0;
    if (!field.left && !field.zero) out.Repeat(' ', pad);
    out.Put(sign.data(), sign.size());
    if (!field.left && field.zero) out.Repeat('0', pad);
    out.Repeat('0', precisionZeros);
    while (n > 0) out.Put(digits[--n]);
    if (field.left) out.Repeat(' ', pad);
}

// The one formatter behind wsprintf and wvsprintf. `args` is null when the
// caller gave no argument list: conversions then print nothing.
int Format(char* buffer, const char* format, va_list* args) {
    Output out(buffer);
    const char* f = format;
    while (*f) {
        if (*f != '%') {
            out.Put(*f++);
            continue;
        }
        const char* start = f++;
        Field field;
        for (;; ++f) {
            if (*f == '-')
                field.left = true;
            else if (*f == '0')
                field.zero = true;
            else if (*f == '#')
                field.prefix = true;
            else
                break;
        }
        while (*f >= '0' && *f <= '9') field.width = std::min(field.width * 10 + (*f++ - '0'), kMaxOutput);
        if (*f == '.') {
            ++f;
            field.precision = 0;
            while (*f >= '0' && *f <= '9') field.precision = std::min(field.precision * 10 + (*f++ - '0'), kMaxOutput);
        }
        bool isLong = false;
        if (*f == 'l' || *f == 'L') {
            isLong = true;
            ++f;
        }
        char type = *f;
        if (type == 0) {
            // A lone '%' at the end: copy what was there.
            out.Put(start, static_cast<size_t>(f - start));
            break;
        }
        ++f;
        switch (type) {
            case 'd':
            case 'i': {
                if (!args) break;
                // 16-bit ints arrive promoted to int, longs as long.
                int32_t v =
                    isLong ? static_cast<int32_t>(va_arg(*args, long)) : static_cast<int16_t>(va_arg(*args, int));
                bool negative = v < 0;
                uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
                PutNumber(out, field, negative, magnitude, 10, false);
                break;
            }
            case 'u':
            case 'x':
            case 'X': {
                if (!args) break;
                uint32_t v = isLong ? static_cast<uint32_t>(va_arg(*args, unsigned long))
                                    : static_cast<uint16_t>(va_arg(*args, unsigned int));
                PutNumber(out, field, false, v, type == 'u' ? 10 : 16, type == 'X');
                break;
            }
            case 'c': {
                if (!args) break;
                char c = static_cast<char>(va_arg(*args, int));
                Field plain = field;
                PutPadded(out, plain, &c, 1);
                break;
            }
            case 's': {
                if (!args) break;
                const char* s = va_arg(*args, const char*);
                if (!s) s = "(null)";
                size_t limit = field.precision >= 0 ? static_cast<size_t>(field.precision) : kMaxOutput;
                int length = static_cast<int>(strnlen(s, limit));
                PutPadded(out, field, s, length);
                break;
            }
            default:
                // No meaning as a conversion ("%%" among them): the character
                // itself is copied.
                out.Put(type);
                break;
        }
    }
    return out.Finish();
}

}  // namespace
}  // namespace platform::kernel

using platform::ApiCall;
using namespace platform::kernel;

int lstrcmp(LPCSTR a, LPCSTR b) {
    ApiCall call("lstrcmp");
    call.Hidden().Hidden();
    auto* x = reinterpret_cast<const unsigned char*>(OrEmpty(a));
    auto* y = reinterpret_cast<const unsigned char*>(OrEmpty(b));
    while (*x && *x == *y) ++x, ++y;
    return call.Return(static_cast<int>(*x) - static_cast<int>(*y));
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
    ApiCall call("lstrcmpi");
    call.Hidden().Hidden();
    const char* x = OrEmpty(a);
    const char* y = OrEmpty(b);
    for (;; ++x, ++y) {
        auto cx = static_cast<unsigned char>(AnsiUpperChar(*x));
        auto cy = static_cast<unsigned char>(AnsiUpperChar(*y));
        if (cx != cy || cx == 0) return call.Return(static_cast<int>(cx) - static_cast<int>(cy));
    }
}

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
    ApiCall call("lstrcpy");
    call.Hidden().Hidden();
    call.ReturnVoid();
    if (!dest) return nullptr;
    std::memmove(dest, OrEmpty(src), std::strlen(OrEmpty(src)) + 1);
    return dest;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int size) {
    ApiCall call("lstrcpyn");
    call.Hidden().Hidden().Arg(size);
    call.ReturnVoid();
    if (!dest || size <= 0) return dest;
    size_t n = strnlen(OrEmpty(src), static_cast<size_t>(size - 1));
    std::memmove(dest, OrEmpty(src), n);
    dest[n] = 0;
    return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
    ApiCall call("lstrcat");
    call.Hidden().Hidden();
    call.ReturnVoid();
    if (!dest) return nullptr;
    size_t used = std::strlen(dest);
    std::memmove(dest + used, OrEmpty(src), std::strlen(OrEmpty(src)) + 1);
    return dest;
}

int lstrlen(LPCSTR s) {
    ApiCall call("lstrlen");
    call.Hidden();
    return call.Return(static_cast<int>(std::strlen(OrEmpty(s))));
}

LPSTR AnsiUpper(LPSTR s) {
    ApiCall call("AnsiUpper");
    return ConvertCase(call, s, AnsiUpperChar);
}

LPSTR AnsiLower(LPSTR s) {
    ApiCall call("AnsiLower");
    return ConvertCase(call, s, AnsiLowerChar);
}

int wsprintf(LPSTR out, LPCSTR format, ...) {
    ApiCall call("wsprintf");
    call.Hidden().Text(format);
    if (!out) return call.Return(0);
    if (!format) {
        out[0] = 0;
        return call.Return(0);
    }
    va_list args;
    va_start(args, format);
    int n = Format(out, format, &args);
    va_end(args);
    return call.Return(n);
}

// `args` points at a va_list that the caller started (va_start) and ends
// itself; the arguments follow the same rules as wsprintf's. A null `args`
// formats the text with every conversion left empty.
int wvsprintf(LPSTR out, LPCSTR format, const void* args) {
    ApiCall call("wvsprintf");
    call.Hidden().Text(format);
    if (!out) return call.Return(0);
    if (!format) {
        out[0] = 0;
        return call.Return(0);
    }
    int n;
    if (args) {
        va_list copy;
        va_copy(copy, *static_cast<va_list*>(const_cast<void*>(args)));
        n = Format(out, format, &copy);
        va_end(copy);
    } else {
        n = Format(out, format, nullptr);
    }
    return call.Return(n);
}
