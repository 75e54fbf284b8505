/*
 * Keeps one XDG autostart file per value of the Run key. MirrorRunValue maps a value name to an
 * escaped path, and StateOf tells whether a file there carries this program's owner line. The
 * entry is then written atomically, deleted or left alone, as the value and the file's state
 * require. EntryText builds the desktop entry with escaped Name and Exec lines and the owner line.
 * MirrorRunKeyToAutostart registers MirrorRunValue once as the Run key's observer.
 */
#include "platform/autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/base_folder.h"
#include "platform/registry_store.h"

namespace {

// Marks the files this program writes, so a user's own entry that happens to
// share a name is never overwritten or deleted.
constexpr std::string_view kOwnerLine = "X-Wlanutility-RunValue=";

// Only letters, digits, '_', '-', '.' and space pass; '/', '%', control bytes and bytes of 0x80
// and above are escaped.
bool SafeFileNameByte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.' || c == ' ';
}

// For example, "My/App" becomes "My%2FApp" and ".x" becomes "%2Ex". Because '%' itself is escaped
// as %25, no two names map to the same file.
std::string EscapedFileName(std::string_view name) {
  std::string escaped;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    // A leading dot would hide the entry (and ".." must not appear as a name).
    if (SafeFileNameByte(c) && !(i == 0 && c == '.')) {
      escaped += static_cast<char>(c);
    } else {
      char hex[4];
      // Four bytes hold '%', two hex digits and the terminating NUL.
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      escaped += hex;
    }
  }
  return escaped;
}

// Desktop-entry string escapes keep the value on one line; "%" is doubled
// because Exec gives it a meaning of its own.
std::string EscapedEntryText(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\r':
        escaped += "\\r";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '%':
        escaped += "%%";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string EntryText(std::string_view valueName, std::string_view command) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + EscapedEntryText(valueName) + "\n";
  text += "Exec=" + EscapedEntryText(command) + "\n";
  text += "X-GNOME-Autostart-enabled=true\n";
  text += std::string(kOwnerLine) + EscapedEntryText(valueName) + "\n";
  return text;
}

enum class EntryState { Missing, Ours, Foreign };

// The result is Missing only when lstat reports ENOENT. Any other lstat failure, a non-regular
// file (including a symlink, which lstat does not follow), an unreadable file, or a file without
// the owner line counts as Foreign.
EntryState StateOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return errno == ENOENT ? EntryState::Missing : EntryState::Foreign;
  if (!S_ISREG(info.st_mode)) return EntryState::Foreign;
  std::ifstream in(path, std::ios::binary);
  if (!in) return EntryState::Foreign;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The leading newline makes the owner key count only at the start of a line. An escaped Exec
  // value cannot contain a raw newline, so the key cannot be faked inside it.
  return text.find("\n" + std::string(kOwnerLine)) != std::string::npos ? EntryState::Ours
                                                                        : EntryState::Foreign;
}

}  // namespace

std::string AutostartFolder() {
  // WLANUTIL_HOME counts only when it is set and non-empty.
  const std::string home = EnvironmentOr(kBaseFolderVariable, "");
  return (home.empty() ? DesktopConfigFolder() : home) + "/autostart";
}

std::string AutostartEntryPath(std::string_view valueName) {
  // For an empty name, MirrorRunValue receives "" and returns true without touching any file.
  if (valueName.empty()) return "";
  return AutostartFolder() + "/" + EscapedFileName(valueName) + ".desktop";
}

bool MirrorRunValue(std::string_view valueName, const RegistryValue* value) {
  const std::string path = AutostartEntryPath(valueName);
  if (path.empty()) return true;
  // A value of any other type gives an empty command, which is handled like a deletion.
  const bool isText = value != nullptr && (value->type == REG_SZ || value->type == REG_EXPAND_SZ);
  const std::string command = isText ? RegistryValueText(*value) : "";

  // A Foreign file is never touched. Deleting our own entry succeeds even if the file has already
  // gone, and a missing entry with no command needs nothing done.
  switch (StateOf(path)) {
    case EntryState::Foreign:
      std::fprintf(stderr, "autostart: %s was not written by this program; left as it is\n",
                   path.c_str());
      return false;
    case EntryState::Ours:
      if (command.empty()) return unlink(path.c_str()) == 0 || errno == ENOENT;
      break;
    case EntryState::Missing:
      if (command.empty()) return true;
      break;
  }
  // The folder is created before the write, because the atomic replacement makes its temporary
  // file beside the entry.
  return EnsurePrivateFolder(AutostartFolder()) &&
         ReplaceFileAtomically(path, EntryText(valueName, command));
}

void MirrorRunKeyToAutostart() {
  // call_once registers a single observer however many times, or from however many threads, this
  // is called.
  static std::once_flag registered;
  std::call_once(registered, [] {
    RegistryStore::ObserveKey(
        RegistryRoot::LocalMachine, kRunKeyPath,
        [](std::string_view name, const RegistryValue* value) { MirrorRunValue(name, value); });
  });
}
