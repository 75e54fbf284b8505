// The 802.1X property dialogs without their widgets: "TLS Property",
// "PEAP(MS-CHAPv2) Property" (PEAP and TTLS) and "Leap Property". Each works
// on the EapSettings the editor hands in and hands them back on OK.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/model/profile_editor_rules.h"
#include "security/certificates.h"
#include "security/profile_security.h"

inline constexpr const char* kAnyAuthorityEntry = "Any";

// The "Trusted Certificate Authority" list: "Any", then the trusted roots.
class AuthorityChoice {
 public:
  AuthorityChoice(CertificateList roots, std::string_view caName);

  std::vector<std::string> Entries() const;
  // The entry of the CA handed in, "Any" (0) when none matches; nothing (-1)
  // when the store has no certificate at all.
  int selected() const { return selected_; }
  // The CAName an entry stands for: empty for "Any" or no entry.
  std::string CaNameOf(int entry) const;

 private:
  CertificateList roots_;
  int selected_;
};

// What the "Selected Certificate Information" group shows.
struct CertificateDetails {
  std::string issuedTo;
  std::string issuedBy;
  std::string expiryDate;
  std::string friendlyName;
  std::string loginName;  // the e-mail name, else the subject's common name
};

class TlsDialogModel {
 public:
  TlsDialogModel(const EapSettings& settings, const CertificateStores& stores);

  // The personal certificates' rows: each display text up to its first space.
  const std::vector<std::string>& rowTexts() const { return rowTexts_; }
  // The row of the certificate handed in; -1 when none matches.
  int selectedRow() const { return selectedRow_; }
  const AuthorityChoice& authorities() const { return authorities_; }
  // The texts shown, with the login name handed in.
  const CertificateDetails& details() const { return details_; }
  const EapSettings& settings() const { return settings_; }

  // A row was selected or clicked: its certificate becomes the chosen one,
  // and when it can be found again its details (and login name) are shown.
  // False when it could not be found; the shown texts then stay.
  bool SelectRow(int row);

  // OK: the message to show, or nothing when settings() holds the result.
  std::optional<std::string> Accept(int authorityEntry, int row, std::string_view domainName,
                                    std::string_view loginName, bool wpa2);

 private:
  const CertificateStores& stores_;
  EapSettings settings_;
  CertificateList personal_;
  std::vector<std::string> rowTexts_;
  AuthorityChoice authorities_;
  int selectedRow_ = -1;
  CertificateDetails details_;
};

// Inner methods of TTLS, in list order; the code is the item's index + 1.
inline constexpr std::array<const char*, 4> kInnerMethodItems = {"PAP", "CHAP", "MS-CHAP",
                                                                 "MS-CHAPv2"};
int InnerMethodItemOf(std::optional<uint32_t> code);

struct CredentialInput {
  std::string userName;
  std::string password;
  std::string confirmation;
  bool wpa2 = false;
};

class PeapDialogModel {
 public:
  // A TTLS method opens the dialog in TTLS mode (its inner method list
  // enabled); every other one in PEAP mode.
  PeapDialogModel(const EapSettings& settings, const CertificateStores& stores);

  bool ttls() const { return settings_.method == EapMethod::Ttls; }
  const AuthorityChoice& authorities() const { return authorities_; }
  int innerMethodItem() const { return InnerMethodItemOf(settings_.EAPPhase2); }
  const EapSettings& settings() const { return settings_; }

  // OK: the fault to show (and where the focus goes), or nothing when
  // settings() holds the result. An empty login name becomes the user name.
  std::optional<CredentialFault> Accept(const CredentialInput& input, int authorityEntry,
                                        std::string_view domainName, std::string_view loginName,
                                        int innerItem);

 private:
  EapSettings settings_;
  AuthorityChoice authorities_;
};

// "Leap Property": a user name and a password, and the WPA2 choice.
std::optional<CredentialFault> AcceptLeapCredentials(const CredentialInput& input,
                                                     EapSettings& settings);
