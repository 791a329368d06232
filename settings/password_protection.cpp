// Passwords protected with libsodium's secret box under a per-user, per-machine key.
#include "settings/password_protection.h"

#include <sodium.h>

#include <array>
#include <vector>

#include "platform/user_files.h"

namespace varnok {

namespace {

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

constexpr int kBase64Variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;

// Wipes the key when it goes out of scope.
struct SecretKey {
    Key bytes {};
    ~SecretKey() { sodium_memzero(bytes.data(), bytes.size()); }
};

// The user's stored random key; created when missing and `create` is set. A key file of the wrong
// size is left alone (it may still be wanted) and gives no key.
bool StoredKey(bool create, std::string& stored) {
    std::string path = PasswordKeyPath();
    if (path.empty()) return false;
    if (platform::ReadSmallFile(path, stored, 1024)) return stored.size() == crypto_secretbox_KEYBYTES;
    if (!create) return false;
    std::string fresh(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(fresh.data(), fresh.size());
    bool created = platform::CreateFileAtomically(path, fresh);
    sodium_memzero(fresh.data(), fresh.size());
    // Another process may have created it first: its key is the one to use.
    (void)created;
    return platform::ReadSmallFile(path, stored, 1024) && stored.size() == crypto_secretbox_KEYBYTES;
}

// The secret-box key: the stored key bound to this machine's identity.
bool MachineBoundKey(bool create, SecretKey& key) {
    if (sodium_init() < 0) return false;
    std::string machine = platform::MachineIdentity();
    if (machine.empty()) return false;
    std::string stored;
    bool have = StoredKey(create, stored);
    if (have) {
        have = crypto_generichash(key.bytes.data(), key.bytes.size(),
                                  reinterpret_cast<const unsigned char*>(machine.data()), machine.size(),
                                  reinterpret_cast<const unsigned char*>(stored.data()), stored.size()) == 0;
    }
    sodium_memzero(stored.data(), stored.size());
    return have;
}

}  // namespace

std::string PasswordKeyPath() {
    std::string dir = platform::UserConfigDirectory();
    return dir.empty() ? std::string() : dir + "/key";
}

bool ProtectPassword(std::string_view password, std::string& protectedForm) {
    protectedForm.clear();
    SecretKey key;
    if (!MachineBoundKey(true, key)) return false;
    std::vector<unsigned char> sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
    unsigned char* nonce = sealed.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(password.data()), password.size(), nonce,
                          key.bytes.data());
    std::string text(sodium_base64_ENCODED_LEN(sealed.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64Variant);
    text.resize(text.find('\0'));
    protectedForm = std::string(kProtectedPasswordPrefix) + text;
    return true;
}

bool UnprotectPassword(std::string_view value, std::string& password) {
    if (value.substr(0, kProtectedPasswordPrefix.size()) != kProtectedPasswordPrefix) return false;
    std::string_view text = value.substr(kProtectedPasswordPrefix.size());
    std::vector<unsigned char> sealed(text.size());
    std::size_t sealedSize = 0;
    const char* end = nullptr;
    if (sodium_init() < 0 ||
        sodium_base642bin(sealed.data(), sealed.size(), text.data(), text.size(), nullptr, &sealedSize, &end,
                          kBase64Variant) != 0 ||
        end != text.data() + text.size() ||
        sealedSize < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    SecretKey key;
    if (!MachineBoundKey(false, key)) return false;
    std::string plain(sealedSize - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   sealed.data() + crypto_secretbox_NONCEBYTES,
                                   sealedSize - crypto_secretbox_NONCEBYTES, sealed.data(), key.bytes.data()) != 0)
        return false;
    password = std::move(plain);
    return true;
}

}  // namespace varnok
