/*
 * Keeps the icon record (icon number and tip) and hands it to the ShellNotifyArea on each add or
 * change, so the icon can be rebuilt as it stood after a shell restart. The shell's notifications
 * arrive through the listener set in the constructor and cleared in the destructor, and mouse
 * messages go on to the owner's forward callback. Until Create runs, OnShellRestarted and
 * ShowMessage do nothing.
 */
#include "app/model/tray_icon.h"

#include <algorithm>
#include <utility>

CTrayIcon::CTrayIcon(ShellNotifyArea& shell) : shell_(shell) { shell_.SetListener(this); }

CTrayIcon::~CTrayIcon() {
  Delete();
  shell_.SetListener(nullptr);
}

bool CTrayIcon::Create(Forward forward) {
  forward_ = std::move(forward);
  created_ = true;
  Add();
  return true;
}

void CTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible)
    Add();
  else
    Delete();
}

bool CTrayIcon::SetIcon(int iconResource) {
  if (record_.icon == iconResource) return true;
  record_.icon = iconResource;
  return Modify();
}

void CTrayIcon::SetTooltip(std::string_view text) {
  std::string tooltip(text);
  if (legacyShell_) {
    // The search resumes three past the insert, after " / ", so "A\nB" becomes "A / B" and the
    // next search starts at index 4.
    for (size_t at = tooltip.find('\n'); at != std::string::npos; at = tooltip.find('\n', at + 3))
      tooltip.replace(at, 1, " / ");
  }
  // Cut between characters, never inside a UTF-8 sequence.
  size_t length = std::min(tooltip.size(), kShellTipCapacity - 1);
  // A byte of the form 10xxxxxx continues a UTF-8 sequence, so the cut moves back until it falls
  // on a lead byte or at the end.
  while (length < tooltip.size() && length > 0 &&
         (static_cast<uint8_t>(tooltip[length]) & 0xC0) == 0x80)
    --length;
  std::string tip = tooltip.substr(0, length);
  // Keeps an idle program idle: nothing new to tell the shell.
  if (tip == record_.tip) return;
  record_.tip = std::move(tip);
  Modify();
}

void CTrayIcon::OnShellNotify(uint32_t mouseMessage) {
  if (forward_) forward_(mouseMessage);
}

void CTrayIcon::OnShellRestarted() {
  if (!created_ || !visible_) return;
  Delete();
  Add();
}

bool CTrayIcon::ShowMessage(const std::string& title, const std::string& text) {
  return created_ && visible_ && shell_.ShowMessage(title, text);
}

bool CTrayIcon::Add() {
  if (!shell_.Add(record_)) return false;
  // Each add sends the version again, since a restarted shell has forgotten it.
  return SetVersion(legacyShell_);
}

bool CTrayIcon::Modify() { return shell_.Modify(record_); }

bool CTrayIcon::Delete() { return shell_.Delete(); }

bool CTrayIcon::SetVersion(bool legacy) {
  legacyShell_ = legacy;
  if (shell_.SetVersion(legacy ? kShellVersionLegacy : kShellVersion3)) return true;
  // A refused version falls back to legacy, so later tooltips get " / " in place of line breaks.
  legacyShell_ = true;
  return false;
}
