// passhash_sodium.cpp - the password hash on libsodium: crypto_pwhash_str,
// Argon2id at the library's interactive limits (a fraction of a second and
// 64 MiB per hash, meant for a check that a person waits for), each hash
// with a salt of its own. The hash is stored as the library's string form,
// "$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>", which carries its own
// parameters, so a check needs nothing but the stored text.
#include <sodium.h>
#include <string.h>

#include "passhash.h"

static_assert(PASSWORD_HASH_SIZE == crypto_pwhash_STRBYTES, "a stored hash must fit the store's buffers");

namespace {

bool LibraryReady() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

extern "C" {

BOOL HashPasswordText(LPCSTR text, char hash[PASSWORD_HASH_SIZE]) {
    if (!hash) return FALSE;
    if (text && LibraryReady() &&
        crypto_pwhash_str(hash, text, strlen(text), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0)
        return TRUE;
    sodium_memzero(hash, PASSWORD_HASH_SIZE);
    return FALSE;
}

BOOL PasswordHashMatches(LPCSTR hash, LPCSTR text) {
    if (!hash || !text || !LibraryReady() || !IsPasswordHash(hash)) return FALSE;
    return crypto_pwhash_str_verify(hash, text, strlen(text)) == 0;
}

BOOL IsPasswordHash(LPCSTR value) {
    if (!value || strnlen(value, PASSWORD_HASH_SIZE) >= PASSWORD_HASH_SIZE || !LibraryReady()) return FALSE;
    // -1 is the library's answer for a text that is no hash of its own.
    return crypto_pwhash_str_needs_rehash(value, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

BOOL SecretsEqual(const void* a, const void* b, size_t size) { return sodium_memcmp(a, b, size) == 0; }

void WipeSecret(void* buffer, size_t size) {
    if (buffer && size) sodium_memzero(buffer, size);
}

}  // extern "C"
