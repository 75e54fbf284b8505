/*
 * Finds out whether a certificate file holds a certificate that the stores also hold. TrustedRoot
 * and Personal only choose the store name for Match. Match first derives the file's identifier
 * from its thumbprint and then looks that identifier up in the chosen store. Each failure leaves
 * its reason in `why`.
 */
#include "transfer/certificate_matcher.h"

#include "security/certificates_folder.h"

std::optional<std::string> CertificateFileIdentifier(const std::string& file, std::string& why) {
  const auto thumbprint = FileCertificateThumbprint(file);
  if (!thumbprint) {
    why = "no certificate can be read from " + file;
    return std::nullopt;
  }
  return CertificateIdentifier(*thumbprint);
}

std::optional<std::string> CertificateMatcher::TrustedRoot(const std::string& file,
                                                           std::string& why) const {
  return Match(file, "ROOT", why);
}

std::optional<std::string> CertificateMatcher::Personal(const std::string& file,
                                                        std::string& why) const {
  return Match(file, "MY", why);
}

std::optional<std::string> CertificateMatcher::Match(const std::string& file, const char* store,
                                                     std::string& why) const {
  auto identifier = CertificateFileIdentifier(file, why);
  if (!identifier) return std::nullopt;
  // A certificate that can be read but is not in the store is refused, and the message describes
  // the store by what it holds rather than by its name.
  if (stores_.FindCertificate(*identifier, store) == nullptr) {
    why = "the certificate in " + file + " (" + *identifier + ") is not among " +
          (std::string(store) == "ROOT" ? "the trusted root certificates"
                                        : "the personal certificates with a private key");
    return std::nullopt;
  }
  return identifier;
}
