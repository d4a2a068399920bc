#include "DerivedKeys.h"

// SHA-1's block operation is declared as of OpenSSL 1.1.1: the derivation below runs on it.
#define OPENSSL_API_COMPAT 0x10101000L

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <endian.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace db {

namespace {

// SQLCipher 3's derivation, with which every file of an installation is made: PBKDF2-HMAC-SHA1 of
// 64,000 rounds over the 16 bytes of salt that open the file, giving a 256-bit key.
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kKeyBytes = 32;
constexpr int kRounds = 64000;

using Salt = std::array<unsigned char, kSaltBytes>;
// A file's salt and a digest of the password: the same pair always derives the same key.
using EntryId = std::array<unsigned char, kSaltBytes + crypto_generichash_BYTES>;

std::optional<Salt> saltOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    Salt salt;
    if (!file.read(reinterpret_cast<char*>(salt.data()), static_cast<std::streamsize>(salt.size())))
        return std::nullopt;
    // A file that is not encrypted starts with SQLite's own header instead of a salt.
    static constexpr char kPlainHeader[kSaltBytes] = "SQLite format 3";
    if (std::memcmp(salt.data(), kPlainHeader, kSaltBytes) == 0)
        return std::nullopt;
    return salt;
}

#if defined(OPENSSL_NO_DEPRECATED_3_0) || defined(OPENSSL_NO_DEPRECATED)

bool pbkdf2HmacSha1(const std::string& password, const Salt& salt, unsigned char* key)
{
    return PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt.data(),
                                  static_cast<int>(salt.size()), kRounds, static_cast<int>(kKeyBytes), key) == 1;
}

#else

// PBKDF2-HMAC-SHA1 (RFC 8018), the very derivation of OpenSSL's PKCS5_PBKDF2_HMAC_SHA1, made
// without its cost per round: that routine sets up and tears down hash contexts at every one of
// the 64,000 rounds, which makes it take three times as long as the hashing itself. Here the
// HMAC key's inner and outer pads are hashed once, and each round is two SHA-1 block operations
// on one block laid out once: the 20 bytes of the last digest, SHA-1's padding and the length of
// a pad block and a digest.
constexpr std::size_t kDigestBytes = SHA_DIGEST_LENGTH;
constexpr std::size_t kBlockBytes = SHA_CBLOCK;

// The digest of a context whose message has been hashed to its end: its state, big-endian.
inline void digestOf(const SHA_CTX& c, unsigned char* out)
{
    const std::uint32_t h[5] = {htobe32(c.h0), htobe32(c.h1), htobe32(c.h2), htobe32(c.h3), htobe32(c.h4)};
    std::memcpy(out, h, sizeof h);
}

bool pbkdf2HmacSha1(const std::string& password, const Salt& salt, unsigned char* key)
{
    struct Work {
        unsigned char hmacKey[kBlockBytes];
        unsigned char pad[kBlockBytes];
        unsigned char block[kBlockBytes];
        unsigned char u[kDigestBytes];
        unsigned char t[kDigestBytes];
        SHA_CTX inner, outer, c;
    } w;
    std::memset(&w, 0, sizeof w);
    // An HMAC key longer than a block is its digest.
    if (password.size() > kBlockBytes)
        SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), w.hmacKey);
    else
        std::memcpy(w.hmacKey, password.data(), password.size());
    bool ok = SHA1_Init(&w.inner) == 1 && SHA1_Init(&w.outer) == 1;
    for (std::size_t i = 0; i < kBlockBytes; ++i)
        w.pad[i] = w.hmacKey[i] ^ 0x36;
    ok = ok && SHA1_Update(&w.inner, w.pad, kBlockBytes) == 1;
    for (std::size_t i = 0; i < kBlockBytes; ++i)
        w.pad[i] = w.hmacKey[i] ^ 0x5c;
    ok = ok && SHA1_Update(&w.outer, w.pad, kBlockBytes) == 1;

    // The block of every later round: a digest, then the padding of a message of one pad block
    // and one digest (84 bytes, 672 bits).
    constexpr unsigned bits = (kBlockBytes + kDigestBytes) * 8;
    w.block[kDigestBytes] = 0x80;
    w.block[kBlockBytes - 2] = static_cast<unsigned char>(bits >> 8);
    w.block[kBlockBytes - 1] = static_cast<unsigned char>(bits);

    for (std::size_t done = 0, index = 1; ok && done < kKeyBytes; ++index) {
        // Round 1: HMAC of the salt and the block's index, big-endian.
        const unsigned char be[4] = {static_cast<unsigned char>(index >> 24), static_cast<unsigned char>(index >> 16),
                                     static_cast<unsigned char>(index >> 8), static_cast<unsigned char>(index)};
        w.c = w.inner;
        ok = SHA1_Update(&w.c, salt.data(), salt.size()) == 1 && SHA1_Update(&w.c, be, sizeof be) == 1 &&
             SHA1_Final(w.u, &w.c) == 1;
        w.c = w.outer;
        ok = ok && SHA1_Update(&w.c, w.u, kDigestBytes) == 1 && SHA1_Final(w.u, &w.c) == 1;
        std::memcpy(w.t, w.u, kDigestBytes);
        // The other rounds: HMAC of the last round's result, each folded in.
        for (int round = 1; ok && round < kRounds; ++round) {
            std::memcpy(w.block, w.u, kDigestBytes);
            w.c = w.inner;
            SHA1_Transform(&w.c, w.block);
            digestOf(w.c, w.block);
            w.c = w.outer;
            SHA1_Transform(&w.c, w.block);
            digestOf(w.c, w.u);
            for (std::size_t i = 0; i < kDigestBytes; ++i)
                w.t[i] ^= w.u[i];
        }
        const std::size_t n = std::min(kDigestBytes, kKeyBytes - done);
        std::memcpy(key + done, w.t, n);
        done += n;
    }
    sodium_memzero(&w, sizeof w);
    return ok;
}

#endif

// Key memory locked against swapping, left out of core dumps, wiped when freed.
class LockedKey {
public:
    LockedKey() : bytes_(static_cast<unsigned char*>(sodium_malloc(kKeyBytes))) {}
    ~LockedKey() { sodium_free(bytes_); }
    LockedKey(const LockedKey&) = delete;
    LockedKey& operator=(const LockedKey&) = delete;
    unsigned char* data() const { return bytes_; }

private:
    unsigned char* bytes_;
};

struct Entry {
    LockedKey key;
    std::shared_future<bool> derived;   // false: the derivation failed
};

struct KeyStore {
    ~KeyStore()
    {
        for (std::thread& t : ahead)
            if (t.joinable())
                t.join();
    }
    std::mutex mutex;
    std::map<EntryId, std::unique_ptr<Entry>> entries;
    std::vector<std::thread> ahead;
    std::atomic<int> derivations{0};
    std::atomic<bool> stopped{false};
};

KeyStore& keyStore()
{
    // Both libraries are set up before the store, so that at the end of the run the store waits
    // for a derivation still under way before either library is torn down.
    static const bool ready = sodium_init() >= 0 && OPENSSL_init_crypto(0, nullptr) == 1;
    (void)ready;
    static KeyStore s;
    return s;
}

} // namespace

std::optional<std::string> RawKeyFor(const std::string& path, const std::string& password)
{
    KeyStore& s = keyStore();
    if (s.stopped)
        return std::nullopt;
    const std::optional<Salt> salt = saltOf(path);
    if (!salt)
        return std::nullopt;
    EntryId id{};
    std::copy(salt->begin(), salt->end(), id.begin());
    crypto_generichash(id.data() + kSaltBytes, crypto_generichash_BYTES,
                       reinterpret_cast<const unsigned char*>(password.data()), password.size(), nullptr, 0);

    std::promise<bool> mine;
    bool deriveHere = false;
    Entry* entry = nullptr;
    std::shared_future<bool> derived;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        std::unique_ptr<Entry>& e = s.entries[id];
        if (!e) {
            e = std::make_unique<Entry>();
            e->derived = mine.get_future().share();
            deriveHere = true;
        }
        entry = e.get();
        derived = e->derived;
    }
    if (deriveHere) {
        const bool ok = entry->key.data() && pbkdf2HmacSha1(password, *salt, entry->key.data());
        ++s.derivations;
        mine.set_value(ok);
    }
    if (!derived.get())
        return std::nullopt;

    std::string raw(2 + 2 * kKeyBytes + 1, '\0');
    raw[0] = 'x';
    raw[1] = '\'';
    sodium_bin2hex(raw.data() + 2, 2 * kKeyBytes + 1, entry->key.data(), kKeyBytes);
    raw.back() = '\'';
    return raw;
}

void DeriveKeysAhead(const std::vector<std::string>& paths, const std::string& password)
{
    KeyStore& s = keyStore();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (const std::string& path : paths)
        s.ahead.emplace_back([path, password] {
            std::optional<std::string> raw = RawKeyFor(path, password);
            if (raw)
                sodium_memzero(raw->data(), raw->size());
        });
}

int KeyDerivationCount()
{
    return keyStore().derivations;
}

void UseRawKeys(bool use)
{
    keyStore().stopped = !use;
}

} // namespace db
