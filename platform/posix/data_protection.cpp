// Data protection with libsodium's secret box under a per-user, per-machine key.
// Sealed bytes: a 24-byte nonce followed by the XSalsa20-Poly1305 box.
// Key: crypto_generichash of the machine identity, keyed with 32 random bytes kept in the user's
// configuration directory (file "key", mode 0600, created on first protection).
#include "platform/data_protection.h"

#include <sodium.h>

#include <array>

#include "platform/user_files.h"

namespace varnok::platform {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key when it goes out of scope.
struct SecretKey {
    Key bytes{};
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

// The user's stored random key; created when missing and `create` is set. A key file of the wrong
// size is left alone (it may still be wanted) and gives no key.
bool StoredKey(bool create, std::string& stored) {
    std::string path = DataProtectionKeyPath();
    if (path.empty()) return false;
    if (ReadSmallFile(path, stored, 1024)) return stored.size() == crypto_secretbox_KEYBYTES;
    if (!create) return false;
    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(fresh.data(), fresh.size());
    bool created = CreateFileAtomically(path, fresh);
    sodium_memzero(fresh.data(), fresh.size());
    // Another process may have created it first: its key is the one to use.
    (void)created;
    return ReadSmallFile(path, stored, 1024) && stored.size() == crypto_secretbox_KEYBYTES;
}

// The secret-box key: the stored key bound to this machine's identity.
bool MachineBoundKey(bool create, SecretKey& key) {
    if (sodium_init() < 0) return false;
    std::string machine = MachineIdentity();
    if (machine.empty()) return false;
    std::string stored;
    bool have = StoredKey(create, stored);
    if (have) {
        have = crypto_generichash(key.bytes.data(),
                                  key.bytes.size(),
                                  reinterpret_cast<const unsigned char*>(machine.data()),
                                  machine.size(),
                                  reinterpret_cast<const unsigned char*>(stored.data()),
                                  stored.size()) == 0;
    }
    sodium_memzero(stored.data(), stored.size());
    return have;
}

}  // namespace

std::string_view ProtectedFormPrefix() { return "vk1:"; }

std::string DataProtectionKeyPath() {
    std::string dir = UserConfigDirectory();
    return dir.empty() ? std::string() : dir + "/key";
}

bool SealForUser(std::string_view plain, std::string& sealed) {
    sealed.clear();
    SecretKey key;
    if (!MachineBoundKey(true, key)) return false;
    sealed.assign(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          plain.size(),
                          nonce,
                          key.bytes.data());
    return true;
}

bool OpenForUser(std::string_view sealed, std::string& plain) {
    if (sealed.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) return false;
    SecretKey key;
    if (!MachineBoundKey(false, key)) return false;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.data());
    std::string opened(sealed.size() - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(opened.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES,
                                   nonce,
                                   key.bytes.data()) != 0)
        return false;
    plain = std::move(opened);
    return true;
}

}  // namespace varnok::platform
