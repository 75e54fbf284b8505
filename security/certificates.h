// The personal ("MY") and trusted-root ("ROOT") certificate stores that the
// 802.1X dialogs pick from. A certificate is named everywhere by its SHA-1
// thumbprint as 40 upper-case hex digits.
//
// A store is a folder of PEM files, read in file-name order; a file may hold
// several certificates, and a certificate met twice (a bundle beside its
// single files, a hash link) counts once. Files that do not parse are skipped.
// "MY" is $WLANUTIL_CERT_MY, else <base folder>/certificates/my; "ROOT" is
// $WLANUTIL_CERT_ROOT, else /etc/ssl/certs. Store names ignore case; any other
// name is a store that cannot be opened.
//
// A personal certificate has a private key when its own file, or <stem>.key
// beside it, holds a private key block: an unencrypted key must match the
// certificate's public key; an encrypted one is taken as belonging to it
// (checking would need its passphrase). It is a signature key when it has a
// private key and its key usage, if present, allows digitalSignature.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Texts are empty when the certificate does not have them.
struct CertificateInfo {
  std::string subjectCommonName;  // first CN of the subject
  std::string issuerCommonName;   // first CN of the issuer
  std::string expiryDate;         // end of validity, short date
  std::string issueDate;          // start of validity, short date
  // The alias a trusted-certificate PEM block carries, else the simple
  // display name.
  std::string friendlyName;
  // First rfc822Name of the subject alternative names, else the subject's
  // emailAddress.
  std::string emailName;
  // Subject CN, else OU, else O, else the e-mail name.
  std::string simpleDisplayName;
  std::vector<uint8_t> thumbprint;  // SHA-1, 20 bytes
};

// Display texts and identifiers of one store, index for index.
struct CertificateList {
  std::vector<std::string> displayTexts;
  std::vector<std::string> identifiers;
};

inline constexpr const char* kPersonalStoreVariable = "WLANUTIL_CERT_MY";
inline constexpr const char* kRootStoreVariable = "WLANUTIL_CERT_ROOT";

// Thumbprint bytes as upper-case hex, high nibble first.
std::string CertificateIdentifier(const std::vector<uint8_t>& thumbprint);
// The bytes back; nullopt unless the text is pairs of 0-9 and A-F only.
std::optional<std::vector<uint8_t>> DecodeCertificateIdentifier(std::string_view identifier);

// Short date of a moment, as the certificate dialogs show it: the user's
// LC_TIME short-date format (a two-digit year widened to four), in UTC.
std::string ShortDateText(std::time_t moment);

class CertificateStores {
 public:
  using Now = std::function<std::time_t()>;

  // Folders from the environment, the system's wall clock.
  CertificateStores();
  CertificateStores(std::string personalFolder, std::string rootFolder, Now now);

  // Certificates valid now (validity began strictly before and ends strictly
  // after it). Display text: the simple display name, else the subject CN;
  // for "MY" followed by "   [Issued: <issue date>]".
  CertificateList EnumerateCertificates(std::string_view storeName) const;

  // The certificate with this identifier, whatever its validity. In "MY" only
  // signature-key certificates are found.
  std::unique_ptr<CertificateInfo> FindCertificate(std::string_view identifier,
                                                   std::string_view storeName) const;

 private:
  std::optional<std::string> FolderOf(std::string_view storeName) const;

  std::string personalFolder_;
  std::string rootFolder_;
  Now now_;
};
