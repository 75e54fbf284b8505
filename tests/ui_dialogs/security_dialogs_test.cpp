// The security details dialogs on their own, as the editor opens them.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "pages/leap_dialog.h"
#include "pages/peap_dialog.h"
#include "pages/pre_shared_key_dialog.h"
#include "pages/tls_dialog.h"
#include "pages/wep_key_dialog.h"
#include "tests/support/certificate_store_fixture.h"
#include "tests/ui_dialogs/dialog_fixture.h"

namespace {

using ids::wep_key_dialog::kKeys;
using ids::wep_key_dialog::kKeySizes;

// Two five-character keys and two empty ones with IsAlpha set; the dialog opens these under format
// 0, the format the tests below keep without clearing.
WepKeySet AsciiKeys() {
  WepKeySet set;
  set.Keys = {"abcde", "fghij", "", ""};
  set.IsAlpha = 1;
  return set;
}

// True when the field echoes as a password; the tests use it both for stored secrets and for
// fields that become readable once the user types.
bool Masked(QWidget& dialog, const char* id) {
  return Find<QLineEdit>(dialog, id)->echoMode() == QLineEdit::Password;
}

// Focus comes first because a masked field selects all its text on focus, so typed characters
// replace the stored key instead of being appended.
void TypeInto(QLineEdit* edit, const char* text) {
  edit->setFocus();
  QTest::keyClicks(edit, QString::fromLatin1(text));
}

TEST(WepKeyDialog, TypingAPassphraseShowsTheKeysGeneratedFromIt) {
  ScriptedModal modal;
  // The passphrase field and all four key fields start masked, and the passphrase stays disabled
  // until format 2 is chosen.
  CWepKeyDialog dialog(AsciiKeys(), nullptr);
  ShowActive(dialog);
  EXPECT_EQ(Find<QComboBox>(dialog, ids::wep_key_dialog::kFormat)->currentIndex(), 0);
  for (const char* id : {ids::wep_key_dialog::kPassphrase, kKeys[0], kKeys[1], kKeys[2], kKeys[3]})
    EXPECT_TRUE(Masked(dialog, id));
  EXPECT_FALSE(Find<QLineEdit>(dialog, ids::wep_key_dialog::kPassphrase)->isEnabled());

  // Format 2 is the passphrase format: it enables the passphrase, disables the key fields and,
  // being a different format, empties them.
  Choose(Find<QComboBox>(dialog, ids::wep_key_dialog::kFormat), 2);
  EXPECT_TRUE(Find<QLineEdit>(dialog, ids::wep_key_dialog::kPassphrase)->isEnabled());
  EXPECT_FALSE(Find<QLineEdit>(dialog, kKeys[0])->isEnabled());
  EXPECT_EQ(Find<QLineEdit>(dialog, kKeys[0])->text(), "");  // another format clears the keys
  TypeInto(Find<QLineEdit>(dialog, ids::wep_key_dialog::kPassphrase), "secret");
  // At 40 bits the generated string holds four ten-digit keys end to end, so key i is the slice
  // starting at 10 * i: key 1 is characters 10 to 19.
  const std::string keys = GeneratePassphraseKeys("secret", 40);
  for (size_t i = 0; i < kKeys.size(); ++i) {
    // Generated keys are shown in the clear, and so is the passphrase once typed.
    EXPECT_FALSE(Masked(dialog, kKeys[i]));
    EXPECT_EQ(Find<QLineEdit>(dialog, kKeys[i])->text().toStdString(), keys.substr(10 * i, 10));
  }
  EXPECT_FALSE(Masked(dialog, ids::wep_key_dialog::kPassphrase));

  // The bit size regenerates the keys and resets every key size.
  Choose(Find<QComboBox>(dialog, ids::wep_key_dialog::kBitSize), 1);
  // Index 1 of the bit size is 128 bits; each key size follows it and is locked while a passphrase
  // is in use.
  for (const char* id : kKeySizes) {
    EXPECT_EQ(Find<QComboBox>(dialog, id)->currentText(), "128 bits( 26 digits )");
    EXPECT_FALSE(Find<QComboBox>(dialog, id)->isEnabled());
  }
  // At 104 bits the generated string is a single key, and the fourth field shows it whole; the
  // stored first key is 26 digits long.
  EXPECT_EQ(Find<QLineEdit>(dialog, kKeys[3])->text().toStdString(),
            GeneratePassphraseKeys("secret", 104));
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(dialog.keySet().IsUsePassphrase, 1u);
  EXPECT_EQ(dialog.keySet().Passphrase, "secret");
  EXPECT_EQ(dialog.keySet().Keys[0].size(), 26u);
}

// This dialog is never shown, so format and size changes here act without focus or typing.
TEST(WepKeyDialog, OnlyAnotherFormatClearsTheKeys) {
  ScriptedModal modal;
  CWepKeyDialog dialog(AsciiKeys(), nullptr);
  // Key 2 is set to 128 bits so that the sizes kept across the format change can be checked below.
  Choose(Find<QComboBox>(dialog, kKeySizes[1]), 1);
  // Choosing format 0 again, the one the ASCII keys opened with, leaves them untouched.
  Choose(Find<QComboBox>(dialog, ids::wep_key_dialog::kFormat), 0);
  EXPECT_EQ(Find<QLineEdit>(dialog, kKeys[0])->text(), "abcde");
  // Format 1 differs from the current format, so every key is emptied, including the short ASCII
  // ones.
  Choose(Find<QComboBox>(dialog, ids::wep_key_dialog::kFormat), 1);
  EXPECT_EQ(Find<QLineEdit>(dialog, kKeys[0])->text(), "");
  EXPECT_EQ(Find<QLineEdit>(dialog, kKeys[1])->text(), "");
  // The sizes keep their positions under the other format's labels.
  EXPECT_EQ(Find<QComboBox>(dialog, kKeySizes[0])->currentText(), "64 bits( 10 digits )");
  EXPECT_EQ(Find<QComboBox>(dialog, kKeySizes[1])->currentText(), "128 bits( 26 digits )");
  // Opening applies the inferred format without clearing, and remembers it:
  // picking that format clears nothing.
  WepKeySet hex;
  // A ten-digit key is inferred as format 1 when the dialog opens, so choosing format 1 afterwards
  // counts as no change.
  hex.Keys[0] = "0123456789";
  CWepKeyDialog second(hex, nullptr);
  Choose(Find<QComboBox>(second, ids::wep_key_dialog::kFormat), 1);
  EXPECT_EQ(Find<QLineEdit>(second, kKeys[0])->text(), "0123456789");
}

TEST(WepKeyDialog, HexKeysRefuseOtherCharactersAsTheyAreTyped) {
  ScriptedModal modal;
  WepKeySet hex;
  hex.Keys[0] = "0123456789";
  CWepKeyDialog dialog(hex, nullptr);
  ShowActive(dialog);
  auto* key = Find<QLineEdit>(dialog, kKeys[0]);
  key->setFocus();
  // All ten characters of the masked key are selected on focus.
  EXPECT_EQ(key->selectedText().size(), 10);  // masked: focus selects it all
  // The typed "12" replaces the selection and "g" is refused, which leaves "12" in the field, now
  // readable.
  QTest::keyClicks(key, "12g");
  EXPECT_FALSE(Masked(dialog, kKeys[0]));
  EXPECT_EQ(key->text(), "12");
  // Two digits are too short for a 64-bit key, so OK is refused with a message that names the key
  // by its number.
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal.messages, std::vector<std::string>{"\nLength of WEP Key1 is incorrect."});
  QTest::keyClicks(key, "abcdef01");
  EXPECT_EQ(key->text(), "12abcdef01");
  // "12" plus "abcdef01" already fills the ten digits, so the eleventh character is dropped.
  QTest::keyClicks(key, "5");  // a 64-bit hex key takes ten digits
  EXPECT_EQ(key->text(), "12abcdef01");
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(dialog.keySet().Keys[0], "12abcdef01");
  // Accepting hex keys stores IsAlpha as 0.
  EXPECT_EQ(dialog.keySet().IsAlpha, 0u);
}

TEST(WepKeyDialog, EmptyPassphraseIsRefusedWithTheFocusOnIt) {
  ScriptedModal modal;
  CWepKeyDialog dialog(AsciiKeys(), nullptr);
  ShowActive(dialog);
  Choose(Find<QComboBox>(dialog, ids::wep_key_dialog::kFormat), 2);
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal.messages, std::vector<std::string>{"Length of Passphrase is incorrect!"});
  // The refusal puts the focus back on the empty passphrase so the user can type it straight away.
  EXPECT_TRUE(Find<QLineEdit>(dialog, ids::wep_key_dialog::kPassphrase)->hasFocus());
}

TEST(PreSharedKeyDialog, ThePlaceholderKeepsTheStoredKey) {
  ScriptedModal modal;
  CPreSharedKeyDialog stored("correct horse", true, nullptr);
  // A stored key is shown as eight asterisks, not its own text or length.
  EXPECT_EQ(Find<QLineEdit>(stored, ids::pre_shared_key_dialog::kKey)->text(), "********");
  EXPECT_TRUE(Masked(stored, ids::pre_shared_key_dialog::kKey));
  EXPECT_TRUE(Find<QCheckBox>(stored, ids::pre_shared_key_dialog::kWpa2)->isChecked());
  Find<QCheckBox>(stored, ids::pre_shared_key_dialog::kWpa2)->setChecked(false);
  EXPECT_EQ(Press(stored, ids::kOk), QDialog::Accepted);
  // Accepting while the placeholder is unchanged returns the stored key, and the cleared WPA2 box
  // is applied.
  EXPECT_EQ(stored.key(), "correct horse");
  EXPECT_FALSE(stored.wpa2());

  CPreSharedKeyDialog typed("", false, nullptr);
  ShowActive(typed);
  Find<QLineEdit>(typed, ids::pre_shared_key_dialog::kKey)->setText("short");
  // Five characters are refused with the passphrase message, and the focus returns to the key
  // field.
  EXPECT_EQ(Press(typed, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal.messages, std::vector<std::string>{"Length of Passphrase is incorrect!"});
  EXPECT_TRUE(Find<QLineEdit>(typed, ids::pre_shared_key_dialog::kKey)->hasFocus());
  Find<QLineEdit>(typed, ids::pre_shared_key_dialog::kKey)->setText(QString(64, 'f'));
  EXPECT_EQ(Press(typed, ids::kOk), QDialog::Accepted);
  // Sixty-four hex digits are accepted and come back in upper case.
  EXPECT_EQ(typed.key(), std::string(64, 'F'));
}

// Each test gets its own temporary home folder, in which the certificate stores are built, and a
// scripted modal that records every message box text in order.
class CertificateDialogTest : public testing::Test {
 protected:
  TempBaseFolder home_;
  ScriptedModal modal_;
};

// LoginName is set to "stored" so the tests can tell whether opening or selecting a certificate
// replaces it.
EapSettings TlsSettings(const std::string& certificate, const std::string& ca) {
  EapSettings settings;
  settings.method = EapMethod::Tls;
  settings.UserCertificateName = certificate;
  settings.CAName = ca;
  settings.DomainName = "radius";
  settings.LoginName = "stored";
  return settings;
}

// Reads one of the labels that show the selected certificate's details.
std::string Shown(QDialog& dialog, const char* id) {
  return Find<QLabel>(dialog, id)->text().toStdString();
}

TEST_F(CertificateDialogTest, TlsListAndTheSelectedCertificate) {
  const CertificateStoreFixture stores(home_.path());
  CTlsDialog dialog(TlsSettings(stores.bob, stores.secondRoot), nullptr);
  auto* list = Find<QTreeWidget>(dialog, ids::tls_dialog::kCertificates);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Alice");
  EXPECT_EQ(list->topLevelItem(2)->text(0), "Carol");
  // The stored certificate, Bob, is selected at opening, yet the stored login name is kept instead
  // of being replaced from it.
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_EQ(Shown(dialog, ids::tls_dialog::kIssuedTo), "Bob");
  EXPECT_EQ(Shown(dialog, ids::tls_dialog::kIssuedBy), "Lab Root CA");
  EXPECT_EQ(Find<QLineEdit>(dialog, ids::tls_dialog::kLoginName)->text(), "stored");
  auto* authority = Find<QComboBox>(dialog, ids::tls_dialog::kAuthority);
  EXPECT_EQ(authority->count(), 3);
  // The authority list has three entries, and the stored CA shows as "Second Root".
  EXPECT_EQ(authority->currentText(), "Second Root");

  // Choosing a certificate fills in its details and replaces the login name with one taken from
  // the certificate.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_EQ(Shown(dialog, ids::tls_dialog::kIssuedTo), "Alice Example");
  EXPECT_EQ(Find<QLineEdit>(dialog, ids::tls_dialog::kLoginName)->text(), "alice@example.org");
  // Carol cannot be found again: nothing shown changes.
  list->setCurrentItem(list->topLevelItem(2));
  EXPECT_EQ(Shown(dialog, ids::tls_dialog::kIssuedTo), "Alice Example");
  EXPECT_EQ(Find<QLineEdit>(dialog, ids::tls_dialog::kLoginName)->text(), "alice@example.org");

  Find<QLineEdit>(dialog, ids::tls_dialog::kLoginName)->setText("");
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"Invalid Login Name!"});
  Find<QLineEdit>(dialog, ids::tls_dialog::kLoginName)->setText("carol");
  // Authority index 1 is saved as stores.labRoot.
  Choose(authority, 1);
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Accepted);
  // Carol is saved as the certificate even though her details could not be shown.
  EXPECT_EQ(dialog.settings().UserCertificateName, stores.carol);
  EXPECT_EQ(dialog.settings().CAName, stores.labRoot);
  EXPECT_EQ(dialog.settings().LoginName, "carol");
}

TEST_F(CertificateDialogTest, EmptyRootStoreAndNoCertificateChosen) {
  const CertificateStoreFixture stores(home_.path(), /*withRoots=*/false);
  CTlsDialog dialog(TlsSettings("", stores.labRoot), nullptr);
  auto* authority = Find<QComboBox>(dialog, ids::tls_dialog::kAuthority);
  // With no roots in the store, only "Any" is offered, and since the stored CA is missing nothing
  // is selected.
  EXPECT_EQ(authority->count(), 1);
  EXPECT_EQ(authority->itemText(0), "Any");
  EXPECT_EQ(authority->currentIndex(), -1);
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_EQ(modal_.messages, std::vector<std::string>{"Please assign a certificate."});
  Find<QTreeWidget>(dialog, ids::tls_dialog::kCertificates)
      ->setCurrentItem(Find<QTreeWidget>(dialog, ids::tls_dialog::kCertificates)->topLevelItem(1));
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Accepted);
  // An authority with no selection is saved as an empty CA name.
  EXPECT_EQ(dialog.settings().CAName, "");
  // Here the selection replaces the stored login with "Bob", which comes from the certificate.
  EXPECT_EQ(dialog.settings().LoginName, "Bob");
}

TEST_F(CertificateDialogTest, PeapFaultsPutTheFocusOnTheirField) {
  const CertificateStoreFixture stores(home_.path());
  EapSettings settings;
  settings.method = EapMethod::Ttls;
  // Inner method 4 opens as "MS-CHAPv2", and the inner method can be chosen under TTLS.
  settings.EAPPhase2 = 4;
  CPeapDialog dialog(settings, nullptr);
  ShowActive(dialog);
  EXPECT_TRUE(Find<QComboBox>(dialog, ids::peap_dialog::kInnerMethod)->isEnabled());
  EXPECT_EQ(Find<QComboBox>(dialog, ids::peap_dialog::kInnerMethod)->currentText(), "MS-CHAPv2");
  EXPECT_EQ(Find<QComboBox>(dialog, ids::peap_dialog::kAuthority)->currentText(), "Any");
  EXPECT_TRUE(Masked(dialog, ids::peap_dialog::kPassword));
  // Each press of OK reports only the first fault, in the order user name, password, confirmation;
  // it adds one message and focuses that field.
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_TRUE(Find<QLineEdit>(dialog, ids::peap_dialog::kUserName)->hasFocus());
  Find<QLineEdit>(dialog, ids::peap_dialog::kUserName)->setText("alice");
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_TRUE(Find<QLineEdit>(dialog, ids::peap_dialog::kPassword)->hasFocus());
  Find<QLineEdit>(dialog, ids::peap_dialog::kPassword)->setText("pw");
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Rejected);
  EXPECT_TRUE(Find<QLineEdit>(dialog, ids::peap_dialog::kConfirmation)->hasFocus());
  EXPECT_EQ(modal_.messages, (std::vector<std::string>{"Invalid User Name!", "Invalid Pasword!",
                                                       "Password doesn't match."}));
  Find<QLineEdit>(dialog, ids::peap_dialog::kConfirmation)->setText("pw");
  // Inner method index 1 is saved as EAPPhase2 2.
  Choose(Find<QComboBox>(dialog, ids::peap_dialog::kInnerMethod), 1);
  EXPECT_EQ(Press(dialog, ids::kOk), QDialog::Accepted);
  EXPECT_EQ(dialog.settings().EAPPhase2, 2u);
  EXPECT_EQ(dialog.settings().LoginName, "alice");
}

TEST_F(CertificateDialogTest, PasswordsAreMaskedInEveryCredentialDialog) {
  const CertificateStoreFixture stores(home_.path());
  for (const EapMethod method : {EapMethod::Peap, EapMethod::Ttls}) {
    // Failures are labelled with the method's numeric value.
    SCOPED_TRACE(static_cast<int>(method));
    EapSettings settings;
    settings.method = method;
    CPeapDialog dialog(settings, nullptr);
    EXPECT_FALSE(Masked(dialog, ids::peap_dialog::kUserName));
    EXPECT_TRUE(Masked(dialog, ids::peap_dialog::kPassword));
    EXPECT_TRUE(Masked(dialog, ids::peap_dialog::kConfirmation));
  }
  // LEAP follows the same rule: the user name is readable while the password and its confirmation
  // are masked.
  CLeapDialog leap(EapSettings{}, nullptr);
  EXPECT_FALSE(Masked(leap, ids::leap_dialog::kUserName));
  EXPECT_TRUE(Masked(leap, ids::leap_dialog::kPassword));
  EXPECT_TRUE(Masked(leap, ids::leap_dialog::kConfirmation));
}

TEST(CredentialFields, TakeNoMoreThanTheProfileStores) {
  ScriptedModal modal;
  CLeapDialog dialog(EapSettings{}, nullptr);
  auto* password = Find<QLineEdit>(dialog, ids::leap_dialog::kPassword);
  password->setFocus();
  // Seventy characters are typed, and the field keeps only the first 64.
  QTest::keyClicks(password, QString(70, 'x'));
  EXPECT_EQ(password->text().size(), 64);
}

}  // namespace
