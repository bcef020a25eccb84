/*
 * passhash.h - the one piece of the password store that depends on a
 * cryptographic library: the slow, salted hash that the store keeps, and
 * the constant-time and wiping helpers that go with it.
 *
 * A build supplies exactly one implementation of these functions. The
 * usual one, passhash_sodium.cpp, uses libsodium's crypto_pwhash_str
 * (Argon2id at the library's interactive limits); a build without
 * libsodium (a browser build) links a file of its own with the same five
 * functions. Whatever it uses, its hashes must be one-line profile values
 * (no line break, no '[' at the start) of fewer than PASSWORD_HASH_SIZE
 * characters, and every program of one installation must use the same.
 */
#pragma once

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A hash and its terminator fit in this many bytes. */
#define PASSWORD_HASH_SIZE 128

/* Hashes `text` (the upper-cased password) with a fresh salt into `hash`.
   FALSE, with `hash` emptied, when the hash cannot be made (out of
   memory, the library cannot start). */
BOOL HashPasswordText(LPCSTR text, char hash[PASSWORD_HASH_SIZE]);
/* Whether `text` is the password that `hash` was made from. FALSE for a
   hash that is not well formed or cannot be checked. */
BOOL PasswordHashMatches(LPCSTR hash, LPCSTR text);
/* Whether `value` is a well-formed hash of this implementation. Cheap: it
   hashes nothing. */
BOOL IsPasswordHash(LPCSTR value);
/* Whether two buffers of `size` bytes are equal, in a time that does not
   depend on where they differ. */
BOOL SecretsEqual(const void* a, const void* b, size_t size);
/* Clears a buffer that held a secret, in a way the compiler keeps. */
void WipeSecret(void* buffer, size_t size);

#ifdef __cplusplus
}
#endif
