// Data protection with DPAPI (CryptProtectData) for the current user, with an entropy of the
// program's own so that another program of the same user does not open the passwords by chance.
// Windows keeps the keys; there is no key file.
#include "platform/data_protection.h"

#include <windows.h>
#include <dpapi.h>

namespace varnok::platform {

namespace {

// Not a secret: it only keeps our blobs apart from other programs' blobs of the same user.
constexpr char kEntropy[] = "Varnok test settings password v1";

DATA_BLOB Blob(std::string_view bytes) {
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()))};
}

// Takes the output blob and frees the system's copy, wiping it first.
std::string TakeBlob(DATA_BLOB& blob) {
    std::string bytes(reinterpret_cast<const char*>(blob.pbData), blob.cbData);
    ::SecureZeroMemory(blob.pbData, blob.cbData);
    ::LocalFree(blob.pbData);
    return bytes;
}

}  // namespace

std::string_view ProtectedFormPrefix() { return "vkdp1:"; }

std::string DataProtectionKeyPath() { return {}; }

bool SealForUser(std::string_view plain, std::string& sealed) {
    sealed.clear();
    DATA_BLOB in = Blob(plain);
    DATA_BLOB entropy = Blob(std::string_view(kEntropy, sizeof kEntropy - 1));
    DATA_BLOB out{};
    if (!::CryptProtectData(&in, L"Varnok test", &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return false;
    sealed = TakeBlob(out);
    return true;
}

bool OpenForUser(std::string_view sealed, std::string& plain) {
    if (sealed.empty()) return false;
    DATA_BLOB in = Blob(sealed);
    DATA_BLOB entropy = Blob(std::string_view(kEntropy, sizeof kEntropy - 1));
    DATA_BLOB out{};
    if (!::CryptUnprotectData(&in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out)) return false;
    plain = TakeBlob(out);
    return true;
}

}  // namespace varnok::platform
