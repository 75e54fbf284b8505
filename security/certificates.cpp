/*
 * Turns the certificates read from a store folder into the texts the 802.1X dialogs list and look
 * up. EnumerateCertificates and FindCertificate both map a store name to a folder with FolderOf,
 * read it with ReadCertificateFolder and describe entries with DescribeCertificate. Enumeration
 * keeps what the injected clock says is valid, while lookup matches a decoded thumbprint.
 * Identifiers round-trip through CertificateIdentifier and DecodeCertificateIdentifier. OpenSSL's
 * error queue is cleared after the calls here that can fail, so their errors do not reach later
 * callers.
 */
#include "security/certificates.h"

#include <langinfo.h>
#include <locale.h>
#include <openssl/asn1.h>
#include <openssl/err.h>
#include <openssl/x509v3.h>

#include "platform/ascii_case.h"
#include "platform/base_folder.h"
#include "platform/bytes.h"
#include "security/certificates_folder.h"

namespace {

// Converts any ASN.1 string type to UTF-8 in a buffer OpenSSL allocates, copies it out and frees
// the buffer; a null value or a failed conversion gives an empty string.
std::string AsnText(const ASN1_STRING* value) {
  if (value == nullptr) return {};
  unsigned char* utf8 = nullptr;
  const int length = ASN1_STRING_to_UTF8(&utf8, value);
  if (length < 0) {
    ERR_clear_error();
    return {};
  }
  std::string text(reinterpret_cast<const char*>(utf8), static_cast<size_t>(length));
  OPENSSL_free(utf8);
  return text;
}

// The first attribute of this kind in the name, as the platform's name
// lookup returns it.
std::string NameAttribute(const X509_NAME* name, int nid) {
  if (name == nullptr) return {};
  // A start of -1 searches from the first entry, so with several attributes of this kind the first
  // one wins.
  const int index = X509_NAME_get_index_by_NID(name, nid, -1);
  if (index < 0) return {};
  return AsnText(X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, index)));
}

// Decodes the subjectAltName extension and takes the first rfc822Name entry; without the extension
// the decode yields null and the loop body never runs.
std::string AlternativeEmail(X509* certificate) {
  auto* names = static_cast<GENERAL_NAMES*>(
      X509_get_ext_d2i(certificate, NID_subject_alt_name, nullptr, nullptr));
  std::string email;
  for (int i = 0; names != nullptr && i < sk_GENERAL_NAME_num(names); ++i) {
    const GENERAL_NAME* entry = sk_GENERAL_NAME_value(names, i);
    if (entry->type == GEN_EMAIL) {
      email = AsnText(entry->d.rfc822Name);
      break;
    }
  }
  GENERAL_NAMES_free(names);
  // Clears whatever the extension decode left on the error queue, for example on a damaged
  // extension.
  ERR_clear_error();
  return email;
}

std::optional<std::time_t> MomentOf(const ASN1_TIME* time) {
  std::tm parts{};
  // ASN1_TIME_to_tm yields UTC fields, which is why timegm is used rather than mktime: no local
  // zone offset is applied.
  if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
    ERR_clear_error();
    return std::nullopt;
  }
  return timegm(&parts);
}

std::string DateText(const ASN1_TIME* time) {
  const auto moment = MomentOf(time);
  return moment ? ShortDateText(*moment) : std::string();
}

bool ValidAt(X509* certificate, std::time_t now) {
  const auto begins = MomentOf(X509_get0_notBefore(certificate));
  const auto ends = MomentOf(X509_get0_notAfter(certificate));
  // Both bounds are strict, so a certificate whose notBefore equals now is not yet valid; a
  // missing or unreadable date makes it invalid.
  return begins && ends && *begins < now && now < *ends;
}

bool AllowsSignature(X509* certificate) {
  // UINT32_MAX when the certificate says nothing about key usage.
  const uint32_t usage = X509_get_key_usage(certificate);
  ERR_clear_error();
  // Because the all-bits value stands for "no extension", a certificate without key usage passes
  // this test.
  return (usage & KU_DIGITAL_SIGNATURE) != 0;
}

// Builds the fallback chains described in the header. For example, a subject with only OU=Lab and
// no SAN, e-mail or alias gives simpleDisplayName "Lab" and friendlyName "Lab".
CertificateInfo DescribeCertificate(const FolderCertificate& entry) {
  X509* certificate = entry.certificate.get();
  const X509_NAME* subject = X509_get_subject_name(certificate);
  CertificateInfo info;
  info.subjectCommonName = NameAttribute(subject, NID_commonName);
  info.issuerCommonName = NameAttribute(X509_get_issuer_name(certificate), NID_commonName);
  info.expiryDate = DateText(X509_get0_notAfter(certificate));
  info.issueDate = DateText(X509_get0_notBefore(certificate));
  int aliasLength = 0;
  if (const unsigned char* alias = X509_alias_get0(certificate, &aliasLength); alias != nullptr)
    info.friendlyName.assign(reinterpret_cast<const char*>(alias),
                             static_cast<size_t>(aliasLength));
  info.emailName = AlternativeEmail(certificate);
  if (info.emailName.empty()) info.emailName = NameAttribute(subject, NID_pkcs9_emailAddress);
  // Tried in this order; the first non-empty attribute ends the loop, so a CN hides any OU or O.
  for (const int nid : {NID_commonName, NID_organizationalUnitName, NID_organizationName}) {
    info.simpleDisplayName = NameAttribute(subject, nid);
    if (!info.simpleDisplayName.empty()) break;
  }
  if (info.simpleDisplayName.empty()) info.simpleDisplayName = info.emailName;
  // As the platform's name call does: without a friendly name of its own, a
  // certificate is called by its simple display name.
  if (info.friendlyName.empty()) info.friendlyName = info.simpleDisplayName;
  info.thumbprint = entry.thumbprint;
  return info;
}

// The locale's short-date format with "%y" widened to "%Y": a two-digit year
// is ambiguous for validity dates.
std::string FourDigitYearFormat(std::string_view format) {
  std::string widened;
  for (size_t i = 0; i < format.size(); ++i) {
    widened += format[i];
    // A '%' takes its next character as a pair, so "%d/%m/%y" becomes "%d/%m/%Y" while "%%y" stays
    // a literal; a trailing lone '%' is copied as it is.
    if (format[i] != '%' || i + 1 >= format.size()) continue;
    ++i;
    widened += format[i] == 'y' ? 'Y' : format[i];
  }
  return widened;
}

}  // namespace

std::string CertificateIdentifier(const std::vector<uint8_t>& thumbprint) {
  return UpperHex(thumbprint);
}

std::optional<std::vector<uint8_t>> DecodeCertificateIdentifier(std::string_view identifier) {
  // Only the upper-case digits CertificateIdentifier produces are accepted. "0A1F" gives {0x0A,
  // 0x1F}; "0a" or "0A1" give nullopt; an empty text gives an empty vector, not nullopt.
  if (identifier.size() % 2 != 0) return std::nullopt;
  const auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::vector<uint8_t> bytes;
  bytes.reserve(identifier.size() / 2);
  for (size_t i = 0; i < identifier.size(); i += 2) {
    const int high = nibble(identifier[i]);
    const int low = nibble(identifier[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>((high << 4) | low));
  }
  return bytes;
}

std::string ShortDateText(std::time_t moment) {
  std::tm parts{};
  if (gmtime_r(&moment, &parts) == nullptr) return {};
  // The empty name takes LC_TIME from the environment; if that locale cannot be made, the "C"
  // locale is the fallback.
  locale_t locale = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr))
    locale = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return {};
  const std::string format = FourDigitYearFormat(nl_langinfo_l(D_FMT, locale));
  char buffer[128];
  // strftime_l returns 0 when the result does not fit the 128-byte buffer, and the date text is
  // then empty.
  const size_t length = strftime_l(buffer, sizeof buffer, format.c_str(), &parts, locale);
  freelocale(locale);
  return std::string(buffer, length);
}

CertificateStores::CertificateStores()
    : CertificateStores(EnvironmentOr(kPersonalStoreVariable, BaseFolder() + "/certificates/my"),
                        EnvironmentOr(kRootStoreVariable, "/etc/ssl/certs"),
                        [] { return std::time(nullptr); }) {}

CertificateStores::CertificateStores(std::string personalFolder, std::string rootFolder, Now now)
    : personalFolder_(std::move(personalFolder)),
      rootFolder_(std::move(rootFolder)),
      now_(std::move(now)) {}

std::optional<std::string> CertificateStores::FolderOf(std::string_view storeName) const {
  // Names compare ignoring ASCII case, so "my" and "Root" work; nullopt for any other name makes
  // both callers return an empty result.
  if (EqualsIgnoringAsciiCase(storeName, "MY")) return personalFolder_;
  if (EqualsIgnoringAsciiCase(storeName, "ROOT")) return rootFolder_;
  return std::nullopt;
}

CertificateList CertificateStores::EnumerateCertificates(std::string_view storeName) const {
  CertificateList list;
  const auto folder = FolderOf(storeName);
  if (!folder) return list;
  // Keys are not paired here, so listing "MY" shows its valid certificates whether or not they
  // have a private key.
  const auto certificates = ReadCertificateFolder(*folder, false);
  if (!certificates) return list;
  const bool personal = EqualsIgnoringAsciiCase(storeName, "MY");
  for (const FolderCertificate& entry : *certificates) {
    // The clock is asked once for each certificate.
    if (!ValidAt(entry.certificate.get(), now_())) continue;
    const CertificateInfo info = DescribeCertificate(entry);
    std::string display =
        info.simpleDisplayName.empty() ? info.subjectCommonName : info.simpleDisplayName;
    if (personal) display += "   [Issued: " + info.issueDate + "]";
    list.displayTexts.push_back(std::move(display));
    // Pushed together with the display text, so the two vectors stay index for index.
    list.identifiers.push_back(CertificateIdentifier(info.thumbprint));
  }
  return list;
}

std::unique_ptr<CertificateInfo> CertificateStores::FindCertificate(
    std::string_view identifier, std::string_view storeName) const {
  const auto folder = FolderOf(storeName);
  const auto wanted = DecodeCertificateIdentifier(identifier);
  // Both checks come before the folder is read, so an unknown store or a malformed identifier
  // never touches the disk.
  if (!folder || !wanted) return nullptr;
  const bool personal = EqualsIgnoringAsciiCase(storeName, "MY");
  const auto certificates = ReadCertificateFolder(*folder, personal);
  if (!certificates) return nullptr;
  for (const FolderCertificate& entry : *certificates) {
    // In "MY" a candidate needs a private key (an encrypted one counts) and a key usage allowing
    // signatures; validity is not checked here.
    if (personal && !(entry.hasPrivateKey && AllowsSignature(entry.certificate.get()))) continue;
    if (entry.thumbprint == *wanted)
      return std::make_unique<CertificateInfo>(DescribeCertificate(entry));
  }
  return nullptr;
}
