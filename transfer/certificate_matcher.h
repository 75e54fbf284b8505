// Other tools name certificates by file; a profile names them by the
// thumbprint of a certificate in our stores. A file matches when a store
// holds the very certificate it holds.
#pragma once

#include <optional>
#include <string>

#include "security/certificates.h"

class CertificateMatcher {
 public:
  explicit CertificateMatcher(const CertificateStores& stores) : stores_(stores) {}

  // The identifier of the trusted root ("ROOT") or personal certificate
  // with a private key ("MY") that `file` holds; nothing, with the reason,
  // otherwise.
  std::optional<std::string> TrustedRoot(const std::string& file, std::string& why) const;
  std::optional<std::string> Personal(const std::string& file, std::string& why) const;

 private:
  std::optional<std::string> Match(const std::string& file, const char* store,
                                   std::string& why) const;

  const CertificateStores& stores_;
};

// The identifier of the first certificate in a PEM or DER file; nothing,
// with the reason, when it holds none or cannot be read.
std::optional<std::string> CertificateFileIdentifier(const std::string& file, std::string& why);
