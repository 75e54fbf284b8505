// The 802.1X dialogs' rules over real certificate folders.
#include "pages/model/certificate_dialogs.h"

#include <gtest/gtest.h>

#include "tests/support/certificate_store_fixture.h"
#include "tests/support/test_support.h"

namespace {

// home_ is declared before certificates_, so it is constructed first and its path exists when the
// certificate folders are built from it.
class CertificateDialogsTest : public testing::Test {
 protected:
  TempBaseFolder home_;
  CertificateStoreFixture certificates_{home_.path()};
  CertificateStores stores_;
};

// Builds TLS settings with a fixed domain and, by default, a login text that no certificate
// supplies. This shows whether the dialog kept the stored login or replaced it.
EapSettings Tls(const std::string& certificate, const std::string& ca,
                const std::string& login = "stored login") {
  EapSettings settings;
  settings.method = EapMethod::Tls;
  settings.UserCertificateName = certificate;
  settings.CAName = ca;
  settings.DomainName = "radius.example.org";
  settings.LoginName = login;
  return settings;
}

TEST_F(CertificateDialogsTest, TlsListShowsTheTextBeforeTheFirstSpace) {
  // The settings name Bob's certificate and the lab root, so the dialog opens on row 1. The
  // authority list opens on item 1, since "Any" always takes item 0.
  TlsDialogModel dialog(Tls(certificates_.bob, certificates_.labRoot), stores_);
  EXPECT_EQ(dialog.rowTexts(), (std::vector<std::string>{"Alice", "Bob", "Carol"}));
  EXPECT_EQ(dialog.selectedRow(), 1);
  EXPECT_EQ(dialog.authorities().Entries(),
            (std::vector<std::string>{"Any", "Lab Root CA", "Second Root"}));
  EXPECT_EQ(dialog.authorities().selected(), 1);
  // The selection shows the certificate, the stored login name stays.
  EXPECT_EQ(dialog.details().issuedTo, "Bob");
  EXPECT_EQ(dialog.details().issuedBy, "Lab Root CA");
  EXPECT_FALSE(dialog.details().expiryDate.empty());
  EXPECT_EQ(dialog.details().loginName, "stored login");
}

TEST_F(CertificateDialogsTest, SelectingACertificateFillsTheLoginName) {
  // An empty certificate name selects no row (-1). An unknown CA name falls back to item 0, "Any".
  TlsDialogModel dialog(Tls("", "unknown CA"), stores_);
  EXPECT_EQ(dialog.selectedRow(), -1);
  EXPECT_EQ(dialog.authorities().selected(), 0);
  // Selecting a row replaces the login name with text from that certificate: Alice's gives an
  // address, Bob's gives "Bob".
  EXPECT_TRUE(dialog.SelectRow(0));
  EXPECT_EQ(dialog.details().loginName, "alice@example.org");
  EXPECT_TRUE(dialog.SelectRow(1));
  EXPECT_EQ(dialog.details().loginName, "Bob");
  // One that cannot be found again leaves every shown text as it was.
  const CertificateDetails before = dialog.details();
  // Row 2 cannot be read back, so SelectRow returns false and the shown details stay. The settings
  // still take Carol's certificate name.
  EXPECT_FALSE(dialog.SelectRow(2));
  EXPECT_EQ(dialog.details().issuedTo, before.issuedTo);
  EXPECT_EQ(dialog.details().loginName, before.loginName);
  EXPECT_EQ(dialog.settings().UserCertificateName, certificates_.carol);
}

TEST_F(CertificateDialogsTest, TlsOkNeedsACertificateAndALoginName) {
  TlsDialogModel dialog(Tls("", certificates_.secondRoot), stores_);
  // The arguments are read as authority item, certificate row, domain, login and the WPA2 flag. A
  // missing certificate (row -1) is reported before an empty login.
  EXPECT_EQ(dialog.Accept(2, -1, "radius", "me", true), "Please assign a certificate.");
  EXPECT_EQ(dialog.Accept(2, 0, "radius", "", true), "Invalid Login Name!");
  EXPECT_EQ(dialog.Accept(2, 0, "radius", "me", true), std::nullopt);
  const EapSettings& result = dialog.settings();
  EXPECT_EQ(result.UserCertificateName, certificates_.alice);
  EXPECT_EQ(result.CAName, certificates_.secondRoot);
  EXPECT_EQ(result.DomainName, "radius");
  EXPECT_EQ(result.LoginName, "me");
  EXPECT_TRUE(result.wpa2);
  // Authority item 0 ("Any") stores an empty CA name.
  EXPECT_EQ(dialog.Accept(0, 0, "radius", "me", true), std::nullopt);
  EXPECT_EQ(dialog.settings().CAName, "");
}

TEST(AuthorityChoice, EmptyRootStoreHoldsOnlyAnyWithNothingSelected) {
  // No root certificate matches the CA name, so nothing is selected (-1). CaNameOf gives an empty
  // name for both -1 and the "Any" item.
  const AuthorityChoice choice(CertificateList{}, "ABCDEF");
  EXPECT_EQ(choice.Entries(), std::vector<std::string>{"Any"});
  EXPECT_EQ(choice.selected(), -1);
  EXPECT_EQ(choice.CaNameOf(choice.selected()), "");
  EXPECT_EQ(choice.CaNameOf(0), "");
}

TEST_F(CertificateDialogsTest, PeapChecksCredentialsAndFillsTheLoginName) {
  EapSettings settings;
  settings.method = EapMethod::Peap;
  settings.CAName = certificates_.labRoot;
  PeapDialogModel peap(settings, stores_);
  EXPECT_FALSE(peap.ttls());
  EXPECT_EQ(peap.innerMethodItem(), 0);

  struct Case {
    CredentialInput input;
    const char* message;
    CredentialField field;
  };
  // The checks run in order, user name, then password, then confirmation, and each names the field
  // to focus. The messages are compared word for word.
  for (const Case& c :
       {Case{{"", "pw", "pw"}, "Invalid User Name!", CredentialField::kUserName},
        Case{{"alice", "", ""}, "Invalid Pasword!", CredentialField::kPassword},
        Case{{"alice", "pw", "Pw"}, "Password doesn't match.", CredentialField::kConfirmation}}) {
    // These inputs fail before the domain, login and inner-method arguments matter.
    const auto fault = peap.Accept(c.input, 1, "", "", 0);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->message, c.message);
    EXPECT_EQ(fault->field, c.field);
  }
  // With an empty login argument the login name comes from the user name. PEAP ignores the
  // inner-method item 3 and leaves EAPPhase2 unset.
  EXPECT_EQ(peap.Accept({"alice", "pw", "pw", true}, 1, "radius", "", 3), std::nullopt);
  EXPECT_EQ(peap.settings().LoginName, "alice");
  EXPECT_EQ(peap.settings().CAName, certificates_.labRoot);
  EXPECT_EQ(peap.settings().EAPPhase2, std::nullopt);  // PEAP keeps no inner method

  settings.method = EapMethod::Ttls;
  settings.EAPPhase2 = 3;
  // Stored inner code 3 shows as item 2. Item 3 is stored as code 4, one more than the item,
  // matching InnerMethodItemOf.
  PeapDialogModel ttls(settings, stores_);
  EXPECT_TRUE(ttls.ttls());
  EXPECT_EQ(ttls.innerMethodItem(), 2);
  // A given login argument is kept over the user name, and authority item 0 clears the CA name.
  EXPECT_EQ(ttls.Accept({"bob", "pw", "pw"}, 0, "", "login", 3), std::nullopt);
  EXPECT_EQ(ttls.settings().EAPPhase2, 4u);
  EXPECT_EQ(ttls.settings().LoginName, "login");
  EXPECT_EQ(ttls.settings().CAName, "");
}

TEST(InnerMethod, ItemOfEveryCode) {
  EXPECT_EQ(InnerMethodItemOf(std::nullopt), 0);
  // Codes 2, 3 and 4 map to items 1, 2 and 3. Codes 0, 1 and 5 and an unset code all fall to item
  // 0.
  for (const auto& [code, item] : {std::pair{0u, 0}, {1u, 0}, {2u, 1}, {3u, 2}, {4u, 3}, {5u, 0}})
    EXPECT_EQ(InnerMethodItemOf(code), item) << code;
}

TEST(LeapDialog, CredentialsAndWpa2) {
  EapSettings settings;
  settings.method = EapMethod::Leap;
  // A mismatched confirmation is reported on the confirmation field.
  EXPECT_EQ(AcceptLeapCredentials({"bob", "pw", "other"}, settings)->field,
            CredentialField::kConfirmation);
  // The fourth credential value sets wpa2. On success the user name and password are written into
  // the settings passed by reference.
  EXPECT_EQ(AcceptLeapCredentials({"bob", "pw", "pw", true}, settings), std::nullopt);
  EXPECT_EQ(settings.UserName, "bob");
  EXPECT_EQ(settings.WPAPassword, "pw");
  EXPECT_TRUE(settings.wpa2);
}

}  // namespace
