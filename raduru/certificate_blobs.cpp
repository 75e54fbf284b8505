/*
 * Finds the trusted root and client certificates named by thumbprint in certificate folders and
 * copies them out as DER. It can also wrap the client certificate and key in a PKCS #12 bundle
 * under a fresh random password. FindEapCertificates fills an EapCertificates, and
 * ProtectClientKey reads those bytes back into OpenSSL objects to bundle them. OpenSSL objects
 * live in unique_ptrs with OpenSslFree, so every early return frees them.
 */
#include "raduru/certificate_blobs.h"

#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <array>
#include <memory>

#include "platform/base_folder.h"
#include "raduru/wpa_network.h"
#include "security/certificates.h"
#include "security/certificates_folder.h"

namespace raduru {
namespace {

// With a null output pointer, the i2d encoder allocates the buffer itself. Der copies it into a
// vector and releases it with OPENSSL_free. A length of zero or below gives an empty vector, which
// callers can treat as failure.
template <typename Object, typename Encode>
std::vector<uint8_t> Der(Object* object, Encode encode) {
  unsigned char* bytes = nullptr;
  const int length = encode(object, &bytes);
  if (length <= 0) return {};
  std::vector<uint8_t> der(bytes, bytes + length);
  OPENSSL_free(bytes);
  return der;
}

// Finds the first folder entry whose thumbprint bytes equal `thumbprint` exactly, or null when
// none does.
const FolderCertificate* Named(const std::vector<FolderCertificate>& folder,
                               const std::vector<uint8_t>& thumbprint) {
  for (const FolderCertificate& entry : folder)
    if (entry.thumbprint == thumbprint) return &entry;
  return nullptr;
}

// One overload per OpenSSL type, so a single deleter serves each Owned alias.
struct OpenSslFree {
  void operator()(X509* certificate) const { X509_free(certificate); }
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(PKCS12* bundle) const { PKCS12_free(bundle); }
};
template <typename Object>
using Owned = std::unique_ptr<Object, OpenSslFree>;

// 16 random bytes, 128 bits, which HexEncode turns into a 32-character password.
constexpr size_t kPasswordBytes = 16;

}  // namespace

std::optional<ProtectedClientKey> ProtectClientKey(const EapCertificates& certificates,
                                                   std::string& failure) {
  // d2i_X509 advances the pointer it is given, so a local copy is passed and the vector's own data
  // is left untouched.
  const unsigned char* certificateBytes = certificates.clientDer.data();
  const Owned<X509> certificate(
      d2i_X509(nullptr, &certificateBytes, static_cast<long>(certificates.clientDer.size())));
  const unsigned char* keyBytes = certificates.clientKeyDer.data();
  const Owned<EVP_PKEY> key(
      d2i_AutoPrivateKey(nullptr, &keyBytes, static_cast<long>(certificates.clientKeyDer.size())));
  // Either parse can fail on bytes that are empty or malformed; both cases share one message.
  if (!certificate || !key) {
    failure = "the client certificate or its key does not read back";
    return std::nullopt;
  }
  std::array<unsigned char, kPasswordBytes> random{};
  if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
    failure = "no random bytes for the client key's password";
    return std::nullopt;
  }
  ProtectedClientKey bundle;
  bundle.password = HexEncode(random);
  // The raw bytes are wiped once hexed; the password itself lives on in the returned bundle.
  OPENSSL_cleanse(random.data(), random.size());
  // OpenSSL's defaults: the key under PBES2 with AES-256, a SHA-256 MAC.
  const Owned<PKCS12> pkcs12(PKCS12_create(bundle.password.c_str(), nullptr, key.get(),
                                           certificate.get(), nullptr, 0, 0, 0, 0, 0));
  // A failed PKCS12_create and a failed encoding both leave pkcs12 empty, which is the single test
  // that follows.
  bundle.pkcs12 = pkcs12 ? Der(pkcs12.get(), i2d_PKCS12) : std::vector<uint8_t>();
  if (bundle.pkcs12.empty()) {
    failure = "the client certificate and its key could not be bundled";
    return std::nullopt;
  }
  return bundle;
}

bool FindEapCertificates(const std::string& rootThumbprint, const std::string& clientThumbprint,
                         EapCertificates& certificates, std::string& failure) {
  // An empty thumbprint skips that lookup and leaves its fields as they were.
  if (!rootThumbprint.empty()) {
    const auto wanted = DecodeCertificateIdentifier(rootThumbprint);
    const auto folder =
        ReadCertificateFolder(EnvironmentOr(kRootStoreVariable, "/etc/ssl/certs"), false);
    // An undecodable thumbprint, an unreadable folder and a missing entry all end in the same "not
    // found" failure.
    const FolderCertificate* root = wanted && folder ? Named(*folder, *wanted) : nullptr;
    if (root == nullptr) {
      failure = "no trusted root " + rootThumbprint;
      return false;
    }
    // If the client lookup then fails, the function returns false with rootDer already filled.
    certificates.rootDer = Der(root->certificate.get(), i2d_X509);
  }
  if (!clientThumbprint.empty()) {
    const auto wanted = DecodeCertificateIdentifier(clientThumbprint);
    const auto folder = ReadCertificateFolder(
        EnvironmentOr(kPersonalStoreVariable, BaseFolder() + "/certificates/my"), true);
    const FolderCertificate* client = wanted && folder ? Named(*folder, *wanted) : nullptr;
    // A client entry is accepted only when its folder entry carries a private key.
    if (client == nullptr || !client->privateKey) {
      failure = "no personal certificate " + clientThumbprint + " with an unencrypted key";
      return false;
    }
    certificates.clientDer = Der(client->certificate.get(), i2d_X509);
    certificates.clientKeyDer = Der(client->privateKey.get(), i2d_PrivateKey);
  }
  return true;
}

}  // namespace raduru
