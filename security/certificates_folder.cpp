/*
 * Reads a store folder into a list of certificates without duplicates. ReadCertificateFolder takes
 * the non-hidden names in sorted order and reads each as a size-capped regular file. Each file's
 * PEM blocks, or a single DER certificate, are parsed into FileContents. When asked, each
 * certificate is paired with a key from its own file or from the .key file beside it. Certificates
 * are keyed by SHA-1 thumbprint: a repeat merges its key information into the first entry instead
 * of adding another. FileCertificateThumbprint reuses the same reading and parsing for a single
 * file.
 */
#include "security/certificates_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// What one file holds.
struct FileContents {
  std::vector<X509Pointer> certificates;
  std::vector<EvpKeyPointer> keys;
  // An encrypted key block is only noted, because it cannot be decoded without its passphrase.
  bool hasEncryptedKey = false;
};

// Opened without blocking and checked on the open file, so a folder entry
// that is a pipe or a device is never read.
std::optional<std::vector<uint8_t>> ReadSmallRegularFile(const std::string& path) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the file type is then checked
  // on the open descriptor.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<std::vector<uint8_t>> bytes;
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
      static_cast<uint64_t>(info.st_size) <= kMaxCertificateFileSize) {
    bytes.emplace(static_cast<size_t>(info.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      // An error or early end stops reading, and resize keeps what arrived, so a file that shrinks
      // while being read yields its shorter bytes.
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    bytes->resize(done);
  }
  close(fd);
  return bytes;
}

// Dispatches on the PEM type name; an unknown type is ignored, and a block that fails to decode
// adds nothing. "TRUSTED CERTIFICATE" uses the AUX decoder, which keeps the trust data and alias
// read later as the friendly name.
void AddPemBlock(std::string_view name, std::string_view header, const uint8_t* data, long length,
                 FileContents& contents) {
  const uint8_t* cursor = data;
  if (name == "CERTIFICATE" || name == "X509 CERTIFICATE") {
    if (X509* certificate = d2i_X509(nullptr, &cursor, length))
      contents.certificates.emplace_back(certificate);
  } else if (name == "TRUSTED CERTIFICATE") {
    if (X509* certificate = d2i_X509_AUX(nullptr, &cursor, length))
      contents.certificates.emplace_back(certificate);
  } else if (name == "ENCRYPTED PRIVATE KEY" ||
             (name.ends_with("PRIVATE KEY") &&
              header.find("ENCRYPTED") != std::string_view::npos)) {
    contents.hasEncryptedKey = true;
  } else if (name.ends_with("PRIVATE KEY")) {
    if (EVP_PKEY* key = d2i_AutoPrivateKey(nullptr, &cursor, length))
      contents.keys.emplace_back(key);
  }
}

// PEM blocks in any order; a file without any is tried as one DER certificate.
// Parsing stops at the first damaged block, keeping what came before it.
FileContents ParseCertificateFile(const std::vector<uint8_t>& bytes) {
  FileContents contents;
  // The BIO length is an int, so larger inputs, like empty ones, yield nothing.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return contents;
  BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
  if (bio == nullptr) return contents;
  bool sawBlock = false;
  for (;;) {
    char* name = nullptr;
    char* header = nullptr;
    unsigned char* data = nullptr;
    long length = 0;
    if (PEM_read_bio(bio, &name, &header, &data, &length) != 1) break;
    sawBlock = true;
    AddPemBlock(name, header, data, length, contents);
    OPENSSL_free(name);
    OPENSSL_free(header);
    OPENSSL_free(data);
  }
  BIO_free(bio);
  if (!sawBlock) {
    const uint8_t* cursor = bytes.data();
    X509* certificate = d2i_X509(nullptr, &cursor, static_cast<long>(bytes.size()));
    // The DER fallback runs only when no PEM block was seen, and it requires the certificate to
    // span the whole file, so trailing bytes reject it.
    if (certificate != nullptr && cursor == bytes.data() + bytes.size())
      contents.certificates.emplace_back(certificate);
    else
      X509_free(certificate);
  }
  // Finishing the PEM loop and any failed decode can leave errors on the queue; they are cleared
  // in one place.
  ERR_clear_error();
  return contents;
}

// Returns the first key whose public half matches the certificate; the pointer is borrowed from
// `contents`.
EVP_PKEY* MatchingKey(X509* certificate, const FileContents& contents) {
  for (const EvpKeyPointer& key : contents.keys) {
    const bool matches = X509_check_private_key(certificate, key.get()) == 1;
    ERR_clear_error();
    if (matches) return key.get();
  }
  return nullptr;
}

bool HasKeyFor(X509* certificate, const FileContents& contents) {
  return contents.hasEncryptedKey || MatchingKey(certificate, contents) != nullptr;
}

// The unencrypted key that belongs to the certificate, as its own copy.
EvpKeyPointer CopyOfMatchingKey(X509* certificate, const FileContents& contents,
                                const FileContents& keyFile) {
  // The certificate's own file is searched before the .key file. up_ref gives the result shared
  // ownership, so it outlives both FileContents. With only an encrypted key the result is null
  // even though hasPrivateKey is true.
  EVP_PKEY* key = MatchingKey(certificate, contents);
  if (key == nullptr) key = MatchingKey(certificate, keyFile);
  if (key == nullptr || EVP_PKEY_up_ref(key) != 1) return nullptr;
  return EvpKeyPointer(key);
}

// "/s/user.pem" becomes "/s/user.key" and "/s/cert" becomes "/s/cert.key"; a dot that starts the
// file name or sits in a folder name is no extension, so "/s/.pem" becomes "/s/.pem.key".
std::string KeyFileBeside(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool hasExtension =
      dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? path.substr(0, dot) : path) + ".key";
}

std::optional<std::vector<std::string>> SortedFileNames(const std::string& folder) {
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return std::nullopt;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory))
    if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
  closedir(directory);
  // Sorting by byte value makes the order fixed, which decides which copy of a duplicate is kept.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::optional<std::vector<uint8_t>> FileCertificateThumbprint(const std::string& path) {
  const auto bytes = ReadSmallRegularFile(path);
  if (!bytes) return std::nullopt;
  const FileContents contents = ParseCertificateFile(*bytes);
  if (contents.certificates.empty()) return std::nullopt;
  // Sized for the largest digest, then shrunk to the 20 bytes SHA-1 writes.
  std::vector<uint8_t> thumbprint(EVP_MAX_MD_SIZE);
  unsigned length = 0;
  if (X509_digest(contents.certificates.front().get(), EVP_sha1(), thumbprint.data(), &length) !=
      1) {
    ERR_clear_error();
    return std::nullopt;
  }
  thumbprint.resize(length);
  return thumbprint;
}

std::optional<std::vector<FolderCertificate>> ReadCertificateFolder(const std::string& folder,
                                                                    bool lookForKeys) {
  const auto names = SortedFileNames(folder);
  if (!names) return std::nullopt;
  std::vector<FolderCertificate> found;
  for (const std::string& name : *names) {
    const std::string path = folder + "/" + name;
    const auto bytes = ReadSmallRegularFile(path);
    if (!bytes) continue;
    FileContents contents = ParseCertificateFile(*bytes);
    if (contents.certificates.empty()) continue;
    FileContents keyFile;
    // Skipped when the file is itself named <stem>.key, so a key file is not read a second time as
    // its own companion.
    if (lookForKeys && path != KeyFileBeside(path)) {
      if (const auto keyBytes = ReadSmallRegularFile(KeyFileBeside(path)))
        keyFile = ParseCertificateFile(*keyBytes);
    }
    for (X509Pointer& certificate : contents.certificates) {
      std::vector<uint8_t> thumbprint(EVP_MAX_MD_SIZE);
      unsigned length = 0;
      // A certificate without a thumbprint cannot be named, so it is unusable.
      if (X509_digest(certificate.get(), EVP_sha1(), thumbprint.data(), &length) != 1) {
        ERR_clear_error();
        continue;
      }
      thumbprint.resize(length);
      const bool hasKey = lookForKeys && (HasKeyFor(certificate.get(), contents) ||
                                          HasKeyFor(certificate.get(), keyFile));
      EvpKeyPointer key =
          hasKey ? CopyOfMatchingKey(certificate.get(), contents, keyFile) : nullptr;
      const auto same = std::find_if(
          found.begin(), found.end(),
          [&](const FolderCertificate& seen) { return seen.thumbprint == thumbprint; });
      // A repeat keeps the first entry's certificate: a key seen with any copy sets hasPrivateKey,
      // and the first unencrypted key found is kept.
      if (same != found.end()) {
        same->hasPrivateKey = same->hasPrivateKey || hasKey;
        if (!same->privateKey) same->privateKey = std::move(key);
        continue;
      }
      found.push_back({std::move(certificate), std::move(thumbprint), hasKey, std::move(key)});
    }
  }
  return found;
}
