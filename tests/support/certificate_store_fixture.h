// A personal and a root certificate folder with the certificates the 802.1X
// dialogs must tell apart, valid around the current wall-clock time (the
// dialogs read the stores at the real time). While it lives the stores'
// environment variables point at its folders.
#pragma once

#include <optional>
#include <string>

class CertificateStoreFixture {
 public:
  // `withRoots` false leaves the root folder empty.
  CertificateStoreFixture(const std::string& baseFolder, bool withRoots = true);
  ~CertificateStoreFixture();
  CertificateStoreFixture(const CertificateStoreFixture&) = delete;
  CertificateStoreFixture& operator=(const CertificateStoreFixture&) = delete;

  std::string personalFolder;
  std::string rootFolder;
  // "Alice Example", e-mail alice@example.org, a signature key.
  std::string alice;
  // "Bob", no e-mail, a signature key.
  std::string bob;
  // "Carol Exchange": its key is for key exchange only, so it is listed but
  // never found again.
  std::string carol;
  // Roots "Lab Root CA" (alias "Lab Root") and "Second Root".
  std::string labRoot;
  std::string secondRoot;

 private:
  std::optional<std::string> previousPersonal_;
  std::optional<std::string> previousRoot_;
};
