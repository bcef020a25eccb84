// passhash_web.cpp - the password hash of the browser's build, which has no
// libsodium (Debian has none built for the web, and the build downloads
// nothing): PBKDF2 with HMAC-SHA-256 through the browser's Web Crypto, at
// 600,000 iterations, each hash with a random salt of its own. The check
// runs inside a modal dialog's loop, which waits for the browser's answer
// as it waits for input (ASYNCIFY). The stored form carries its own
// parameters:
//
//   $pbkdf2-sha256$i=600000$<salt, 16 bytes>$<hash, 32 bytes>
//
// both in base64 without padding, so that the value holds no '='
// after its first few characters' worth of meaning and fits one profile
// line. A page's profile is its own (kept in the browser), so these hashes
// are read only by the browser's build.
#include <emscripten.h>
#include <string.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "passhash.h"

namespace {

constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr char kPrefix[] = "$pbkdf2-sha256$i=";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// clang-format off
EM_JS(int, kelvo_random_bytes, (uint8_t* out, int size), {
    if (!globalThis.crypto || !crypto.getRandomValues) return 0;
    crypto.getRandomValues(HEAPU8.subarray(out, out + size));
    return 1;
});

EM_ASYNC_JS(int, kelvo_pbkdf2, (const uint8_t* text, int textSize, const uint8_t* salt, int saltSize,
                                int iterations, uint8_t* out, int outSize), {
    if (!globalThis.crypto || !crypto.subtle) return 0;
    const secret = HEAPU8.slice(text, text + textSize);
    const saltBytes = HEAPU8.slice(salt, salt + saltSize);
    try {
        const key = await crypto.subtle.importKey("raw", secret, "PBKDF2", false, ["deriveBits"]);
        const bits = await crypto.subtle.deriveBits(
            {name: "PBKDF2", hash: "SHA-256", salt: saltBytes, iterations: iterations}, key, outSize * 8);
        HEAPU8.set(new Uint8Array(bits), out);
        return 1;
    } catch (e) {
        return 0;
    } finally {
        secret.fill(0);
    }
});
// clang-format on

std::string Encode(const uint8_t* bytes, int size) {
    std::string out;
    uint32_t bits = 0;
    int held = 0;
    for (int i = 0; i < size; ++i) {
        bits = (bits << 8) | bytes[i];
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += kAlphabet[(bits >> held) & 63];
        }
    }
    if (held > 0) out += kAlphabet[(bits << (6 - held)) & 63];
    return out;
}

// Exactly `size` bytes from `text` (unpadded base64, nothing else).
bool Decode(const std::string& text, uint8_t* bytes, int size) {
    if (static_cast<int>(text.size()) != (size * 8 + 5) / 6) return false;
    uint32_t bits = 0;
    int held = 0, n = 0;
    for (char c : text) {
        const char* at = c ? strchr(kAlphabet, c) : nullptr;
        if (!at) return false;
        bits = (bits << 6) | static_cast<uint32_t>(at - kAlphabet);
        held += 6;
        if (held >= 8) {
            held -= 8;
            if (n < size) bytes[n++] = static_cast<uint8_t>(bits >> held);
        }
    }
    return n == size;
}

struct Parsed {
    int iterations = 0;
    uint8_t salt[kSaltBytes];
    uint8_t hash[kHashBytes];
};

bool Parse(LPCSTR value, Parsed* out) {
    if (!value || strnlen(value, PASSWORD_HASH_SIZE) >= PASSWORD_HASH_SIZE) return false;
    const std::string text(value);
    if (text.rfind(kPrefix, 0) != 0) return false;
    size_t at = sizeof kPrefix - 1, end = text.find('$', at);
    if (end == std::string::npos || end == at || end - at > 7) return false;
    int iterations = 0;
    for (size_t i = at; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        iterations = iterations * 10 + (text[i] - '0');
    }
    size_t saltEnd = text.find('$', end + 1);
    if (iterations < 1 || saltEnd == std::string::npos) return false;
    if (!Decode(text.substr(end + 1, saltEnd - end - 1), out->salt, kSaltBytes)) return false;
    if (!Decode(text.substr(saltEnd + 1), out->hash, kHashBytes)) return false;
    out->iterations = iterations;
    return true;
}

}  // namespace

extern "C" {

BOOL HashPasswordText(LPCSTR text, char hash[PASSWORD_HASH_SIZE]) {
    if (!hash) return FALSE;
    uint8_t salt[kSaltBytes], derived[kHashBytes];
    BOOL made = FALSE;
    if (text && kelvo_random_bytes(salt, kSaltBytes) &&
        kelvo_pbkdf2(reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)), salt, kSaltBytes,
                     kIterations, derived, kHashBytes)) {
        const std::string value =
            kPrefix + std::to_string(kIterations) + "$" + Encode(salt, kSaltBytes) + "$" + Encode(derived, kHashBytes);
        if (value.size() < PASSWORD_HASH_SIZE) {
            memcpy(hash, value.c_str(), value.size() + 1);
            made = TRUE;
        }
    }
    WipeSecret(derived, sizeof derived);
    if (!made) WipeSecret(hash, PASSWORD_HASH_SIZE);
    return made;
}

BOOL PasswordHashMatches(LPCSTR hash, LPCSTR text) {
    Parsed parsed;
    if (!text || !Parse(hash, &parsed)) return FALSE;
    uint8_t derived[kHashBytes];
    BOOL same = kelvo_pbkdf2(reinterpret_cast<const uint8_t*>(text), static_cast<int>(strlen(text)), parsed.salt,
                             kSaltBytes, parsed.iterations, derived, kHashBytes) &&
                SecretsEqual(derived, parsed.hash, kHashBytes);
    WipeSecret(derived, sizeof derived);
    WipeSecret(parsed.hash, sizeof parsed.hash);
    return same;
}

BOOL IsPasswordHash(LPCSTR value) {
    Parsed parsed;
    return Parse(value, &parsed) ? TRUE : FALSE;
}

BOOL SecretsEqual(const void* a, const void* b, size_t size) {
    const volatile uint8_t* x = static_cast<const volatile uint8_t*>(a);
    const volatile uint8_t* y = static_cast<const volatile uint8_t*>(b);
    uint8_t differ = 0;
    for (size_t i = 0; i < size; ++i) differ |= static_cast<uint8_t>(x[i] ^ y[i]);
    return differ == 0;
}

void WipeSecret(void* buffer, size_t size) {
    volatile uint8_t* p = static_cast<volatile uint8_t*>(buffer);
    for (size_t i = 0; buffer && i < size; ++i) p[i] = 0;
}

}  // extern "C"
