/*
 * Tests CertificateStores, which reads a personal folder and a root folder of PEM files, lists a
 * store's certificates with display texts and identifiers, and finds one by identifier along with
 * a record describing it. The fixture rebuilds both folders for each test from certificates it
 * issues under its own root key. Stores() pins the clock at kNow, so validity is judged against
 * that fixed time. SetUp sets LC_ALL to C and TearDown puts back the earlier value or unsets it.
 * Store names match regardless of case.
 */
#include "security/certificates.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/support/certificate_fixtures.h"
#include "tests/support/test_support.h"

namespace {

constexpr std::time_t kNow = 1141732800;  // 2006-03-07 12:00 UTC
// Validity windows are whole-day offsets in seconds from kNow.
constexpr std::time_t kDay = 86400;
// Every listed personal certificate starts one day before kNow, so all their rows end with this
// same suffix.
constexpr const char* kIssued = "   [Issued: 03/06/2006]";

// A personal store and a root store as a user might have them, with one
// certificate of every kind the dialogs must tell apart.
class CertificateStoresTest : public testing::Test {
 protected:
  void SetUp() override {
    // The earlier value is kept so TearDown can restore it; with "C", formatted dates follow the C
    // locale whatever the machine's setting.
    if (const char* old = std::getenv("LC_ALL")) previousLocale_ = old;
    setenv("LC_ALL", "C", 1);
    my_ = base_.path() + "/my";
    root_ = base_.path() + "/root";
    std::filesystem::create_directories(my_);
    std::filesystem::create_directories(root_);

    // This root is self-signed with caKey_ and lasts 36500 days, so it stays valid under the real
    // clock in FoldersComeFromTheEnvironment.
    CertificatePointer ca = Make(
        {"Test Root CA", "", "", kNow - kDay, kNow + 36500 * kDay, "keyCertSign,cRLSign", true},
        caKey_.get(), nullptr, nullptr);
    // Valid for only a day on either side of kNow, and present only in the bundle file.
    const CertificatePointer second = Make(
        {"Second Root", "", "", kNow - kDay, kNow + kDay, "", true}, nullptr, nullptr, nullptr);
    // Expired a day before kNow: it must be missing from the root list, yet FindCertificate must
    // still find it.
    const CertificatePointer expiredRoot = Make(
        {"Old Root", "", "", kNow - 900 * kDay, kNow - kDay, "", true}, nullptr, nullptr, nullptr);
    // Written with the friendly name checked later in FoundRecordDescribesTheCertificate.
    WriteTextFile(root_ + "/ca.pem", TrustedCertificatePem(ca.get(), "Lab Root"));
    WriteTextFile(root_ + "/expired-root.pem", CertificatePem(expiredRoot.get()));
    // A bundle repeating a root already present, as system folders do.
    WriteTextFile(root_ + "/zz-bundle.crt",
                  CertificatePem(ca.get()) + CertificatePem(second.get()));
    caIdentifier_ = Sha1Identifier(ca.get());
    expiredRootIdentifier_ = Sha1Identifier(expiredRoot.get());

    // Issues a personal certificate under the root. A keyFile of "same" appends the key to the
    // certificate's own file, another name writes the key to that file, and null writes no key.
    // keyMatches false stores an unrelated key, and encrypted protects the key PEM with a
    // passphrase. Returns the identifier and keeps the certificate alive in certificates_.
    const auto personal = [&](const char* file, CertificateSpec spec, const char* keyFile,
                              bool keyMatches = true, bool encrypted = false) {
      KeyPointer key = NewKey();
      CertificatePointer certificate = Make(spec, key.get(), ca.get(), caKey_.get());
      KeyPointer stored = keyMatches ? std::move(key) : NewKey();
      const std::string keyText =
          encrypted ? EncryptedKeyPem(stored.get(), "secret") : KeyPem(stored.get());
      std::string text = CertificatePem(certificate.get());
      if (keyFile != nullptr && std::string(keyFile) == "same")
        text += keyText;
      else if (keyFile != nullptr)
        WriteTextFile(my_ + "/" + keyFile, keyText);
      WriteTextFile(my_ + "/" + file, text);
      const std::string identifier = Sha1Identifier(certificate.get());
      // The first certificate pushed is the signing one, which the z_bundle file repeats at the
      // end of SetUp.
      certificates_.push_back(std::move(certificate));
      return identifier;
    };
    const std::time_t year = 365 * kDay;
    // The expected personal list follows these file names in alphabetical order, a_ through i_.
    sign_ = personal(
        "a_sign.pem",
        {"Client Sign", "", "client@example.org", kNow - kDay, kNow + year, "digitalSignature"},
        "same");
    exchange_ = personal("b_exchange.pem",
                         {"Client Exchange", "", "", kNow - kDay, kNow + year, "keyEncipherment"},
                         "b_exchange.key");
    expired_ = personal(
        "c_expired.pem",
        {"Client Expired", "", "", kNow - 2 * year, kNow - kDay, "digitalSignature"}, "same");
    future_ =
        personal("d_future.pem",
                 {"Client Future", "", "", kNow + kDay, kNow + year, "digitalSignature"}, "same");
    // A certificate block that does not parse, followed by raw bytes; the listing must skip this
    // file and go on.
    WriteTextFile(
        my_ + "/e_garbage.pem",
        "-----BEGIN CERTIFICATE-----\nbm90IGEgY2VydGlmaWNhdGU=\n-----END CERTIFICATE-----\n"
        "\x01\x02 random bytes \xff\xfe");
    noKey_ = personal("f_nokey.pem", {"Client Without Key", "", "", kNow - kDay, kNow + year, ""},
                      nullptr);
    // No common name, only an organization, so its display texts fall back to the organization.
    orgOnly_ =
        personal("g_orgonly.pem", {"", "Org Only Ltd", "", kNow - kDay, kNow + year, ""}, "same");
    wrongKey_ = personal("h_wrongkey.pem",
                         {"Client Wrong Key", "", "", kNow - kDay, kNow + year, "digitalSignature"},
                         "same", false);
    // The key is in its own file and encrypted, yet FindCertificate still finds the certificate.
    encrypted_ =
        personal("i_encrypted.pem",
                 {"Client Encrypted", "", "", kNow - kDay, kNow + year, "digitalSignature"},
                 "i_encrypted.key", true, true);
    // Folder entries that are no files must not stop or block the listing.
    ASSERT_EQ(mkfifo((my_ + "/pipe.pem").c_str(), 0600), 0);
    // A folder with a .pem name.
    std::filesystem::create_directory(my_ + "/folder.pem");
    // A bundle repeating a personal certificate without its key.
    WriteTextFile(my_ + "/z_bundle.pem", CertificatePem(certificates_.front().get()));
  }

  void TearDown() override {
    if (previousLocale_)
      setenv("LC_ALL", previousLocale_->c_str(), 1);
    else
      unsetenv("LC_ALL");
  }

  // Makes a throwaway key when none is given; own keeps it alive until MakeCertificate returns.
  CertificatePointer Make(const CertificateSpec& spec, EVP_PKEY* key, X509* issuer,
                          EVP_PKEY* issuerKey) {
    KeyPointer own;
    if (key == nullptr) {
      own = NewKey();
      key = own.get();
    }
    return MakeCertificate(spec, key, issuer, issuerKey);
  }

  // Each call builds fresh stores on the test folders with the clock fixed at kNow.
  CertificateStores Stores() const {
    return CertificateStores(my_, root_, [] { return kNow; });
  }

  TempBaseFolder base_;
  std::optional<std::string> previousLocale_;
  std::string my_, root_;
  // Created with the fixture, so it exists before SetUp signs the root with it.
  KeyPointer caKey_ = NewKey();
  std::vector<CertificatePointer> certificates_;
  std::string caIdentifier_, expiredRootIdentifier_;
  std::string sign_, exchange_, expired_, future_, noKey_, orgOnly_, wrongKey_, encrypted_;
};

// Expired, not-yet-valid and unreadable entries are left out, and so is the bundle's repeat of the
// signing certificate. Certificates without a key or with the wrong key are still listed, so
// listing does not check keys.
TEST_F(CertificateStoresTest, PersonalListHoldsCurrentCertificatesWithIssueDate) {
  const CertificateList list = Stores().EnumerateCertificates("MY");
  EXPECT_EQ(
      list.displayTexts,
      (std::vector<std::string>{
          std::string("Client Sign") + kIssued, std::string("Client Exchange") + kIssued,
          std::string("Client Without Key") + kIssued, std::string("Org Only Ltd") + kIssued,
          std::string("Client Wrong Key") + kIssued, std::string("Client Encrypted") + kIssued}));
  EXPECT_EQ(list.identifiers,
            (std::vector<std::string>{sign_, exchange_, noKey_, orgOnly_, wrongKey_, encrypted_}));
  EXPECT_EQ(Stores().EnumerateCertificates("my").identifiers, list.identifiers);
}

TEST_F(CertificateStoresTest, RootListHasNoIssueDateAndEachRootOnce) {
  const CertificateList list = Stores().EnumerateCertificates("Root");
  EXPECT_EQ(list.displayTexts, (std::vector<std::string>{"Test Root CA", "Second Root"}));
  ASSERT_EQ(list.identifiers.size(), 2u);
  EXPECT_EQ(list.identifiers[0], caIdentifier_);
}

// Finding ignores validity dates. In MY the certificate needs a matching private key and either a
// signature usage or no key usage extension. Neither store finds the other's certificates, and
// "CA" is no store.
TEST_F(CertificateStoresTest, FindNeedsASignatureKeyInThePersonalStoreButNotValidity) {
  struct Case {
    const char* what;
    std::string identifier;
    const char* store;
    bool found;
  };
  const Case cases[] = {
      {"signature key", sign_, "MY", true},
      {"expired", expired_, "MY", true},
      {"not yet valid", future_, "my", true},
      {"no key usage extension", orgOnly_, "MY", true},
      {"encrypted key beside it", encrypted_, "MY", true},
      {"key exchange only", exchange_, "MY", false},
      {"no private key", noKey_, "MY", false},
      {"key of another certificate", wrongKey_, "MY", false},
      {"root in the personal store", caIdentifier_, "MY", false},
      {"root", caIdentifier_, "ROOT", true},
      {"expired root", expiredRootIdentifier_, "root", true},
      {"personal in the root store", sign_, "ROOT", false},
      {"unknown store", caIdentifier_, "CA", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Stores().FindCertificate(c.identifier, c.store) != nullptr, c.found) << c.what;
}

TEST_F(CertificateStoresTest, FoundRecordDescribesTheCertificate) {
  const auto info = Stores().FindCertificate(sign_, "MY");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->subjectCommonName, "Client Sign");
  EXPECT_EQ(info->issuerCommonName, "Test Root CA");
  EXPECT_EQ(info->issueDate, "03/06/2006");
  EXPECT_EQ(info->expiryDate, "03/07/2007");
  EXPECT_EQ(info->emailName, "client@example.org");
  EXPECT_EQ(info->simpleDisplayName, "Client Sign");
  // No friendly name of its own: the simple display name stands in.
  EXPECT_EQ(info->friendlyName, "Client Sign");
  // Encoding the thumbprint bytes gives back the same identifier used to find it.
  EXPECT_EQ(CertificateIdentifier(info->thumbprint), sign_);

  const auto root = Stores().FindCertificate(caIdentifier_, "ROOT");
  ASSERT_NE(root, nullptr);
  // The friendly name comes from the trusted PEM, and the self-signed root is its own issuer.
  EXPECT_EQ(root->friendlyName, "Lab Root");
  EXPECT_EQ(root->issuerCommonName, "Test Root CA");

  // With no common name, subjectCommonName stays empty while both display names use the
  // organization.
  const auto orgOnly = Stores().FindCertificate(orgOnly_, "MY");
  ASSERT_NE(orgOnly, nullptr);
  EXPECT_EQ(orgOnly->subjectCommonName, "");
  EXPECT_EQ(orgOnly->simpleDisplayName, "Org Only Ltd");
  EXPECT_EQ(orgOnly->friendlyName, "Org Only Ltd");
}

// Identifiers must match exactly: the lowercase form, an extra trailing digit and an empty string
// are all not found.
TEST_F(CertificateStoresTest, OnlyUpperCaseIdentifiersMatch) {
  std::string lower = sign_;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_NE(lower, sign_);
  EXPECT_EQ(Stores().FindCertificate(lower, "MY"), nullptr);
  EXPECT_EQ(Stores().FindCertificate(sign_ + "0", "MY"), nullptr);
  EXPECT_EQ(Stores().FindCertificate("", "MY"), nullptr);
}

// Missing folders give an empty list and no match, rather than failing.
TEST_F(CertificateStoresTest, MissingFoldersAreStoresThatCannotBeOpened) {
  const CertificateStores missing(base_.path() + "/none", base_.path() + "/none",
                                  [] { return kNow; });
  EXPECT_TRUE(missing.EnumerateCertificates("MY").displayTexts.empty());
  EXPECT_EQ(missing.FindCertificate(caIdentifier_, "ROOT"), nullptr);
}

// The default constructor reads both folders from the variables when it is built, so unsetting
// them right after has no effect on it. It uses the real clock, and FindCertificate still finds
// sign_ because finding ignores validity.
TEST_F(CertificateStoresTest, FoldersComeFromTheEnvironment) {
  setenv(kPersonalStoreVariable, my_.c_str(), 1);
  setenv(kRootStoreVariable, root_.c_str(), 1);
  const CertificateStores stores;
  unsetenv(kPersonalStoreVariable);
  unsetenv(kRootStoreVariable);
  // Real time: the long-lived root is still valid, the 2006 client ones are not.
  EXPECT_EQ(stores.EnumerateCertificates("ROOT").identifiers,
            (std::vector<std::string>{caIdentifier_}));
  EXPECT_NE(stores.FindCertificate(sign_, "MY"), nullptr);
}

// Encoding writes two uppercase digits per byte. Decoding refuses lowercase, odd lengths, non-hex
// characters, spaces and signs, but an empty string decodes to no bytes rather than nullopt.
TEST(CertificateIdentifiers, RoundTripAndStrictDecoding) {
  const std::vector<uint8_t> bytes = {0x00, 0x9F, 0xA0, 0xFF};
  EXPECT_EQ(CertificateIdentifier(bytes), "009FA0FF");
  EXPECT_EQ(DecodeCertificateIdentifier("009FA0FF"), bytes);
  for (const char* bad : {"009fa0ff", "009FA0F", "0G", "0 ", "-1"})
    EXPECT_EQ(DecodeCertificateIdentifier(bad), std::nullopt) << bad;
  EXPECT_EQ(DecodeCertificateIdentifier(""), std::vector<uint8_t>{});
}

}  // namespace
