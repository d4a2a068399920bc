#include "DerivedKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <atomic>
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

struct Store {
    ~Store()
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

Store& store()
{
    // Both libraries are set up before the store, so that at the end of the run the store waits
    // for a derivation still under way before either library is torn down.
    static const bool ready = sodium_init() >= 0 && OPENSSL_init_crypto(0, nullptr) == 1;
    (void)ready;
    static Store s;
    return s;
}

} // namespace

std::optional<std::string> RawKeyFor(const std::string& path, const std::string& password)
{
    Store& s = store();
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
        const bool ok = entry->key.data() &&
                        PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), salt->data(),
                                               static_cast<int>(salt->size()), kRounds, static_cast<int>(kKeyBytes),
                                               entry->key.data()) == 1;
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
    Store& s = store();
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
    return store().derivations;
}

void UseRawKeys(bool use)
{
    store().stopped = !use;
}

} // namespace db
