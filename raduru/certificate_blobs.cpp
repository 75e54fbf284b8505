#include "raduru/certificate_blobs.h"

#include <openssl/x509.h>

#include "platform/base_folder.h"
#include "security/certificates.h"
#include "security/certificates_folder.h"

namespace raduru {
namespace {

template <typename Object, typename Encode>
std::vector<uint8_t> Der(Object* object, Encode encode) {
  unsigned char* bytes = nullptr;
  const int length = encode(object, &bytes);
  if (length <= 0) return {};
  std::vector<uint8_t> der(bytes, bytes + length);
  OPENSSL_free(bytes);
  return der;
}

const FolderCertificate* Named(const std::vector<FolderCertificate>& folder,
                               const std::vector<uint8_t>& thumbprint) {
  for (const FolderCertificate& entry : folder)
    if (entry.thumbprint == thumbprint) return &entry;
  return nullptr;
}

}  // namespace

bool FindEapCertificates(const std::string& rootThumbprint, const std::string& clientThumbprint,
                         EapCertificates& certificates, std::string& failure) {
  if (!rootThumbprint.empty()) {
    const auto wanted = DecodeCertificateIdentifier(rootThumbprint);
    const auto folder =
        ReadCertificateFolder(EnvironmentOr(kRootStoreVariable, "/etc/ssl/certs"), false);
    const FolderCertificate* root = wanted && folder ? Named(*folder, *wanted) : nullptr;
    if (root == nullptr) {
      failure = "no trusted root " + rootThumbprint;
      return false;
    }
    certificates.rootDer = Der(root->certificate.get(), i2d_X509);
  }
  if (!clientThumbprint.empty()) {
    const auto wanted = DecodeCertificateIdentifier(clientThumbprint);
    const auto folder = ReadCertificateFolder(
        EnvironmentOr(kPersonalStoreVariable, BaseFolder() + "/certificates/my"), true);
    const FolderCertificate* client = wanted && folder ? Named(*folder, *wanted) : nullptr;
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
