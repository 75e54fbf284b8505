// Reading a certificate store's folder: every certificate in it once, with
// its thumbprint and whether a private key for it lies beside it. The rules
// are described in security/certificates.h.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct X509Deleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Pointer = std::unique_ptr<X509, X509Deleter>;

struct EvpKeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using EvpKeyPointer = std::unique_ptr<EVP_PKEY, EvpKeyDeleter>;

struct FolderCertificate {
  X509Pointer certificate;
  std::vector<uint8_t> thumbprint;  // SHA-1
  bool hasPrivateKey = false;
  EvpKeyPointer privateKey;  // the key when it is not encrypted
};

// Files larger than this are not certificate files; they are skipped unread.
inline constexpr size_t kMaxCertificateFileSize = 4u << 20;

// nullopt when the folder cannot be opened. `lookForKeys` also pairs each
// certificate with a private key (the personal store needs it, roots don't).
std::optional<std::vector<FolderCertificate>> ReadCertificateFolder(const std::string& folder,
                                                                    bool lookForKeys);

// The SHA-1 thumbprint of the first certificate in one file (PEM blocks, or
// one DER certificate); nothing when the file is not a small regular file
// holding one.
std::optional<std::vector<uint8_t>> FileCertificateThumbprint(const std::string& path);
