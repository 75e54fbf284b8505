// The main window's icon in the notification area: the record it hands the
// shell, kept so that the icon comes back as it was after the shell restarts,
// and the shell's mouse notifications forwarded to the owner.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/shell_icon.h"

class CTrayIcon final : public ShellListener {
 public:
  using Forward = std::function<void(uint32_t mouseMessage)>;

  explicit CTrayIcon(ShellNotifyArea& shell);
  ~CTrayIcon() override;
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // Adds the icon; its notifications go to `forward` from then on.
  bool Create(Forward forward);
  void SetVisible(bool visible);
  // The same icon again makes no shell call.
  bool SetIcon(int iconResource);
  // Cut to the tip field; on a legacy shell line breaks become " / ". The
  // same text again makes no shell call.
  void SetTooltip(std::string_view text);
  // A passing message beside the icon; false when it could not be shown.
  bool ShowMessage(const std::string& title, const std::string& text);
  // The owner window is going away: the icon leaves the notification area.
  void OnOwnerDestroyed() { Delete(); }

  bool legacyShell() const { return legacyShell_; }
  bool visible() const { return visible_; }
  const ShellIconRecord& record() const { return record_; }

  void OnShellNotify(uint32_t mouseMessage) override;
  void OnShellRestarted() override;

 private:
  bool Add();
  bool Modify();
  bool Delete();
  bool SetVersion(bool legacy);

  ShellNotifyArea& shell_;
  Forward forward_;
  bool created_ = false;
  bool visible_ = true;
  bool legacyShell_ = false;
  ShellIconRecord record_;
};
