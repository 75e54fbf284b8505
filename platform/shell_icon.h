// The desktop's notification area as the tray icon drives it: one icon with a
// tooltip, added, changed and removed by the record the owner keeps, and the
// shell's mouse notifications and restarts reported back. A Qt backend serves
// the real desktop; tests record the calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Mouse messages as the shell reports them.
inline constexpr uint32_t kMouseContextMenu = 0x7B;
inline constexpr uint32_t kMouseLeftDown = 0x201;
inline constexpr uint32_t kMouseLeftDoubleClick = 0x203;
inline constexpr uint32_t kMouseRightDown = 0x204;

// The tip field holds 128 characters with its terminator.
inline constexpr size_t kShellTipCapacity = 128;

inline constexpr int kShellVersionLegacy = 0;
inline constexpr int kShellVersion3 = 3;

struct ShellIconRecord {
  int icon = 0;     // icon resource number, 0 none
  std::string tip;  // at most kShellTipCapacity - 1 characters
};

class ShellListener {
 public:
  virtual ~ShellListener() = default;
  virtual void OnShellNotify(uint32_t mouseMessage) = 0;
  // The notification area came (back): icons added before are gone.
  virtual void OnShellRestarted() = 0;
};

class ShellNotifyArea {
 public:
  virtual ~ShellNotifyArea() = default;
  virtual bool Add(const ShellIconRecord& record) = 0;
  virtual bool Modify(const ShellIconRecord& record) = 0;
  virtual bool Delete() = 0;
  // False when the shell refuses the behaviour asked for.
  virtual bool SetVersion(int version) = 0;
  // A passing message beside the icon; false when the icon is not up.
  virtual bool ShowMessage(const std::string& title, const std::string& text) = 0;
  void SetListener(ShellListener* listener) { listener_ = listener; }

 protected:
  ShellListener* listener() const { return listener_; }

 private:
  ShellListener* listener_ = nullptr;
};
