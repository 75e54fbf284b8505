// Certificates and keys made at run time with OpenSSL, for store fixtures.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;
struct CertificateDeleter {
  void operator()(X509* certificate) const { X509_free(certificate); }
};
using CertificatePointer = std::unique_ptr<X509, CertificateDeleter>;

KeyPointer NewKey();

struct CertificateSpec {
  std::string commonName;  // empty: no CN
  std::string organization;
  std::string email;  // subject alternative name rfc822Name
  std::time_t notBefore = 0;
  std::time_t notAfter = 0;
  std::string keyUsage;  // e.g. "digitalSignature"; empty: no extension
  bool authority = false;
};

// Signed by `issuerKey` under `issuer`'s subject, or self-signed when issuer
// is null.
CertificatePointer MakeCertificate(const CertificateSpec& spec, EVP_PKEY* key, X509* issuer,
                                   EVP_PKEY* issuerKey);

std::string CertificatePem(X509* certificate);
// The certificate as a trusted-certificate block carrying an alias.
std::string TrustedCertificatePem(X509* certificate, const std::string& alias);
std::string KeyPem(EVP_PKEY* key);
std::string EncryptedKeyPem(EVP_PKEY* key, const std::string& passphrase);

// SHA-1 over the DER encoding, as 40 upper-case hex digits.
std::string Sha1Identifier(X509* certificate);

void WriteTextFile(const std::string& path, const std::string& text);
