/*
 * Creates the personal and root folders under a base folder, fills them with freshly made
 * certificates, and records their SHA-1 identifiers. It then points the store environment
 * variables at those folders until the fixture is destroyed. Construction runs in a fixed order:
 * make the CA, write the roots if asked, issue the personal certificates under that CA, and only
 * then swap the variables. The stores therefore never see a half-written folder. The destructor
 * restores each variable's previous value, or unsets it when there was none.
 */
#include "tests/support/certificate_store_fixture.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "security/certificates.h"
#include "tests/support/certificate_fixtures.h"

namespace {

// Seconds in one day, used for the validity window.
constexpr std::time_t kDay = 86400;

// Returns the variable's old value, or nothing if it was unset, so Restore can undo the change
// exactly.
std::optional<std::string> Swap(const char* variable, const std::string& value) {
  std::optional<std::string> previous;
  if (const char* old = std::getenv(variable)) previous = old;
  setenv(variable, value.c_str(), 1);
  return previous;
}

void Restore(const char* variable, const std::optional<std::string>& previous) {
  if (previous)
    setenv(variable, previous->c_str(), 1);
  else
    unsetenv(variable);
}

}  // namespace

CertificateStoreFixture::CertificateStoreFixture(const std::string& baseFolder, bool withRoots)
    : personalFolder(baseFolder + "/certificates-my"),
      rootFolder(baseFolder + "/certificates-root") {
  std::filesystem::create_directories(personalFolder);
  std::filesystem::create_directories(rootFolder);
  const std::time_t now = std::time(nullptr);
  // Validity runs from one day ago to one year ahead, so the certificates pass a check made at the
  // current time.
  const std::time_t from = now - kDay;
  const std::time_t until = now + 365 * kDay;

  KeyPointer caKey = NewKey();
  CertificatePointer ca =
      MakeCertificate({"Lab Root CA", "", "", from, until, "keyCertSign,cRLSign", true},
                      caKey.get(), nullptr, nullptr);
  KeyPointer secondKey = NewKey();
  CertificatePointer second = MakeCertificate({"Second Root", "", "", from, until, "", true},
                                              secondKey.get(), nullptr, nullptr);
  // Identifiers are taken even when withRoots is false, so tests can look for roots that are
  // absent from the store.
  labRoot = Sha1Identifier(ca.get());
  secondRoot = Sha1Identifier(second.get());
  if (withRoots) {
    WriteTextFile(rootFolder + "/a_lab.pem", TrustedCertificatePem(ca.get(), "Lab Root"));
    WriteTextFile(rootFolder + "/b_second.pem", CertificatePem(second.get()));
  }

  // Each personal certificate gets its own key and is signed by the lab CA. Its file holds the
  // certificate PEM followed by the unencrypted key PEM.
  const auto personal = [&](const char* file, const CertificateSpec& spec) {
    KeyPointer key = NewKey();
    CertificatePointer certificate = MakeCertificate(spec, key.get(), ca.get(), caKey.get());
    WriteTextFile(personalFolder + "/" + file,
                  CertificatePem(certificate.get()) + KeyPem(key.get()));
    return Sha1Identifier(certificate.get());
  };
  alice = personal("a_alice.pem",
                   {"Alice Example", "", "alice@example.org", from, until, "digitalSignature"});
  bob = personal("b_bob.pem", {"Bob", "", "", from, until, "digitalSignature"});
  // The keys and certificates are freed when the constructor returns; only the files and
  // identifiers remain.
  carol = personal("c_carol.pem", {"Carol Exchange", "", "", from, until, "keyEncipherment"});

  previousPersonal_ = Swap(kPersonalStoreVariable, personalFolder);
  previousRoot_ = Swap(kRootStoreVariable, rootFolder);
}

CertificateStoreFixture::~CertificateStoreFixture() {
  Restore(kPersonalStoreVariable, previousPersonal_);
  Restore(kRootStoreVariable, previousRoot_);
}
