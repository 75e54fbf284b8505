/*
 * Builds EC keys and X.509 certificates in memory with OpenSSL, then turns them into PEM text, hex
 * identifiers and files for certificate-store tests. MakeCertificate fills a certificate from a
 * CertificateSpec and signs it with either its own key or an issuer's key; AddExtension supplies
 * the optional extensions. Every PEM writer goes through BioText, which reads and frees a memory
 * BIO. Each OpenSSL step is checked through Check, so a failure throws std::runtime_error naming
 * the step rather than returning a partial result.
 */
#include "tests/support/certificate_fixtures.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {

// Takes ownership of `bio`. The pointer from BIO_get_mem_data points into the BIO's own buffer, so
// the text is copied out before the BIO is freed.
std::string BioText(BIO* bio) {
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  std::string text(data, static_cast<size_t>(length));
  BIO_free(bio);
  return text;
}

// `what` names the failing step, such as "sign" or "pem", and becomes the exception's message.
void Check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(what);
}

// The context names both `issuer` and `certificate`, so extension values that refer to either can
// be resolved. With no config database, only literal values such as "critical,CA:TRUE" or
// "email:..." work. X509_add_ext stores its own copy, so the extension is freed here.
void AddExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
  Check(extension != nullptr && X509_add_ext(certificate, extension, -1) == 1, "extension");
  X509_EXTENSION_free(extension);
}

}  // namespace

// Each call makes a new EC key on the P-256 curve.
KeyPointer NewKey() {
  KeyPointer key(EVP_EC_gen("P-256"));
  Check(key != nullptr, "key");
  return key;
}

CertificatePointer MakeCertificate(const CertificateSpec& spec, EVP_PKEY* key, X509* issuer,
                                   EVP_PKEY* issuerKey) {
  CertificatePointer certificate(X509_new());
  X509* x = certificate.get();
  // One counter serves the whole process, so successive certificates get serials 1, 2, 3 and so
  // on, and no two share one.
  static long serial = 1;
  // Version value 2 is X.509 v3, which the extensions below require.
  Check(X509_set_version(x, 2) == 1, "version");
  ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
  Check(ASN1_TIME_set(X509_getm_notBefore(x), spec.notBefore) != nullptr, "notBefore");
  Check(ASN1_TIME_set(X509_getm_notAfter(x), spec.notAfter) != nullptr, "notAfter");
  X509_NAME* name = X509_get_subject_name(x);
  // An empty field adds no entry, so a spec with an empty common name gives a subject with no CN.
  const auto add = [name](const char* field, const std::string& value) {
    if (value.empty()) return;
    Check(X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(value.c_str()), -1, -1,
                                     0) == 1,
          "name");
  };
  add("O", spec.organization);
  add("CN", spec.commonName);
  // This runs after the subject entries are added, because a self-signed certificate copies its
  // own finished subject as its issuer name.
  Check(X509_set_issuer_name(x, issuer != nullptr ? X509_get_subject_name(issuer) : name) == 1,
        "issuer");
  Check(X509_set_pubkey(x, key) == 1, "pubkey");
  // With no issuer, the certificate acts as its own issuer in the extension context.
  if (spec.authority)
    AddExtension(x, issuer ? issuer : x, NID_basic_constraints, "critical,CA:TRUE");
  if (!spec.keyUsage.empty()) AddExtension(x, issuer ? issuer : x, NID_key_usage, spec.keyUsage);
  if (!spec.email.empty())
    AddExtension(x, issuer ? issuer : x, NID_subject_alt_name, "email:" + spec.email);
  // Signs with the issuer's key when one is given and with its own key otherwise, using SHA-256 in
  // both cases.
  Check(X509_sign(x, issuerKey != nullptr ? issuerKey : key, EVP_sha256()) > 0, "sign");
  return certificate;
}

std::string CertificatePem(X509* certificate) {
  BIO* bio = BIO_new(BIO_s_mem());
  Check(PEM_write_bio_X509(bio, certificate) == 1, "pem");
  return BioText(bio);
}

std::string TrustedCertificatePem(X509* certificate, const std::string& alias) {
  // The alias goes on a copy, so the caller's certificate stays without one.
  CertificatePointer copy(X509_dup(certificate));
  Check(X509_alias_set1(copy.get(), reinterpret_cast<const unsigned char*>(alias.data()),
                        static_cast<int>(alias.size())) == 1,
        "alias");
  BIO* bio = BIO_new(BIO_s_mem());
  // The _AUX writer emits a TRUSTED CERTIFICATE block that carries the auxiliary data, alias
  // included.
  Check(PEM_write_bio_X509_AUX(bio, copy.get()) == 1, "trusted pem");
  return BioText(bio);
}

std::string KeyPem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written in the clear.
  Check(PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "key pem");
  return BioText(bio);
}

std::string EncryptedKeyPem(EVP_PKEY* key, const std::string& passphrase) {
  BIO* bio = BIO_new(BIO_s_mem());
  // Writes PKCS#8 encrypted with AES-128-CBC. The passphrase bytes are passed directly, so no
  // prompt callback is involved.
  Check(PEM_write_bio_PKCS8PrivateKey(bio, key, EVP_aes_128_cbc(), passphrase.data(),
                                      static_cast<int>(passphrase.size()), nullptr, nullptr) == 1,
        "encrypted key pem");
  return BioText(bio);
}

std::string Sha1Identifier(X509* certificate) {
  unsigned char* der = nullptr;
  const int length = i2d_X509(certificate, &der);
  Check(length > 0, "der");
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned digestLength = 0;
  Check(
      EVP_Digest(der, static_cast<size_t>(length), digest, &digestLength, EVP_sha1(), nullptr) == 1,
      "sha1");
  OPENSSL_free(der);
  std::string text;
  // Each digest byte becomes two upper-case hex digits; for example, 0x0A gives "0A".
  for (unsigned i = 0; i < digestLength; ++i) {
    char pair[3];
    std::snprintf(pair, sizeof pair, "%02X", digest[i]);
    text += pair;
  }
  return text;
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // Binary mode writes the text byte for byte. The check afterwards catches both a file that
  // failed to open and a failed write.
  std::ofstream out(path, std::ios::binary);
  out << text;
  Check(static_cast<bool>(out), "write");
}
