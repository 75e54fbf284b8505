/*
 * The dialog models copy the EapSettings handed in, edit that copy, and expose it through
 * settings(), which the caller reads once Accept returns nothing. AuthorityChoice maps list
 * entries to root-store identifiers with entry 0 reserved for "Any", so entry n stands for
 * identifiers[n - 1]. The TLS model also reads the personal store for the certificate rows and
 * their details.
 */
#include "pages/model/certificate_dialogs.h"

#include <algorithm>

namespace {

constexpr const char* kPersonalStore = "MY";
constexpr const char* kRootStore = "ROOT";

// -1 when the identifier is not in the list.
int IndexOf(const std::vector<std::string>& identifiers, std::string_view identifier) {
  const auto found = std::find(identifiers.begin(), identifiers.end(), identifier);
  return found == identifiers.end() ? -1 : static_cast<int>(found - identifiers.begin());
}

}  // namespace

AuthorityChoice::AuthorityChoice(CertificateList roots, std::string_view caName)
    : roots_(std::move(roots)), selected_(-1) {
  // Not found gives -1 + 1 = 0, the "Any" entry; a match at index 2 gives entry 3.
  if (!roots_.identifiers.empty()) selected_ = IndexOf(roots_.identifiers, caName) + 1;
}

// "Any" comes first so that list positions line up with CaNameOf.
std::vector<std::string> AuthorityChoice::Entries() const {
  std::vector<std::string> entries{kAnyAuthorityEntry};
  entries.insert(entries.end(), roots_.displayTexts.begin(), roots_.displayTexts.end());
  return entries;
}

// Entry 0 and any entry out of range give an empty CAName, which is how "Any" is stored.
std::string AuthorityChoice::CaNameOf(int entry) const {
  if (entry < 1 || entry > static_cast<int>(roots_.identifiers.size())) return {};
  return roots_.identifiers[static_cast<size_t>(entry - 1)];
}

TlsDialogModel::TlsDialogModel(const EapSettings& settings, const CertificateStores& stores)
    : stores_(stores),
      settings_(settings),
      personal_(stores.EnumerateCertificates(kPersonalStore)),
      authorities_(stores.EnumerateCertificates(kRootStore), settings.CAName.value_or("")) {
  // find returns npos when there is no space, and substr then keeps the whole text.
  for (const std::string& text : personal_.displayTexts)
    rowTexts_.push_back(text.substr(0, text.find(' ')));
  // Selecting here overwrites the login name with the certificate's, hence the reset below.
  const int row = IndexOf(personal_.identifiers, settings_.UserCertificateName.value_or(""));
  if (row >= 0) SelectRow(row);
  // The stored login name is shown, not the one the selection suggested.
  details_.loginName = settings_.LoginName.value_or("");
}

// UserCertificateName is set even when the certificate cannot be found again.
bool TlsDialogModel::SelectRow(int row) {
  if (row < 0 || row >= static_cast<int>(personal_.identifiers.size())) return false;
  selectedRow_ = row;
  const std::string& identifier = personal_.identifiers[static_cast<size_t>(row)];
  settings_.UserCertificateName = identifier;
  const auto info = stores_.FindCertificate(identifier, kPersonalStore);
  if (!info) return false;
  details_.issuedTo = info->subjectCommonName;
  details_.loginName = info->emailName.empty() ? info->subjectCommonName : info->emailName;
  details_.friendlyName = info->friendlyName;
  details_.issuedBy = info->issuerCommonName;
  details_.expiryDate = info->expiryDate;
  return true;
}

std::optional<std::string> TlsDialogModel::Accept(int authorityEntry, int row,
                                                  std::string_view domainName,
                                                  std::string_view loginName, bool wpa2) {
  // CAName, and with a chosen row the certificate and domain, are written before the check, so
  // they stay changed even when a message comes back; login name and WPA2 are written only after
  // the check passes.
  settings_.CAName = authorities_.CaNameOf(authorityEntry);
  const bool chosen = row >= 0 && row < static_cast<int>(personal_.identifiers.size());
  if (chosen) {
    settings_.UserCertificateName = personal_.identifiers[static_cast<size_t>(row)];
    settings_.DomainName = std::string(domainName);
  }
  if (auto message = CheckTlsSelection(chosen, loginName)) return message;
  settings_.LoginName = std::string(loginName);
  settings_.wpa2 = wpa2;
  return std::nullopt;
}

// Codes 2 to 4 give items 1 to 3; 1, 0, a missing code or one above 4 all give item 0.
int InnerMethodItemOf(std::optional<uint32_t> code) {
  if (code && *code >= 2 && *code <= kInnerMethodItems.size()) return static_cast<int>(*code) - 1;
  return 0;
}

PeapDialogModel::PeapDialogModel(const EapSettings& settings, const CertificateStores& stores)
    : settings_(settings),
      authorities_(stores.EnumerateCertificates(kRootStore), settings.CAName.value_or("")) {}

std::optional<CredentialFault> PeapDialogModel::Accept(const CredentialInput& input,
                                                       int authorityEntry,
                                                       std::string_view domainName,
                                                       std::string_view loginName, int innerItem) {
  // On a fault nothing is written to the settings.
  if (auto fault = FindCredentialFault(input.userName, input.password, input.confirmation))
    return fault;
  settings_.UserName = input.userName;
  settings_.WPAPassword = input.password;
  settings_.CAName = authorities_.CaNameOf(authorityEntry);
  settings_.DomainName = std::string(domainName);
  settings_.LoginName = loginName.empty() ? input.userName : std::string(loginName);
  settings_.wpa2 = input.wpa2;
  // Only TTLS has an inner method to keep.
  if (ttls()) settings_.EAPPhase2 = static_cast<uint32_t>(std::clamp(innerItem, 0, 3) + 1);
  return std::nullopt;
}

// Same check as the PEAP dialog, but only user name, password and WPA2 are kept.
std::optional<CredentialFault> AcceptLeapCredentials(const CredentialInput& input,
                                                     EapSettings& settings) {
  if (auto fault = FindCredentialFault(input.userName, input.password, input.confirmation))
    return fault;
  settings.UserName = input.userName;
  settings.WPAPassword = input.password;
  settings.wpa2 = input.wpa2;
  return std::nullopt;
}
