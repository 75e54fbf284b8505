/*
 * Reaches the radio only through a CJVAdapter, which exists only for kind 6 cards.
 */
#include "nic/radio_switch.h"

#include "nic/jv_adapter.h"

namespace {

CJVAdapter* ChipAdapter(CUINICManager& manager) {
  if (manager.AdapterKind() != kAdapterKindJv) return nullptr;
  return dynamic_cast<CJVAdapter*>(manager.GetAdapter());
}

}  // namespace

bool RadioSwitch::Read(CUINICManager& manager) {
  CJVAdapter* adapter = ChipAdapter(manager);
  if (adapter == nullptr) return false;
  const auto value = adapter->GetRadio();
  // Failure and an unchanged value both return false, so callers act only on a change.
  if (!value || *value == state_) return false;
  state_ = *value;
  return true;
}

bool RadioSwitch::Set(CUINICManager& manager, bool on) {
  CJVAdapter* adapter = ChipAdapter(manager);
  if (adapter == nullptr || !adapter->SetRadio(on ? 1 : 0)) return false;
  // The read-back's result is ignored; Set reports only that the card accepted the request.
  Read(manager);
  return true;
}

uint32_t RadioSettingValue(uint32_t stateReadBack) { return stateReadBack != 0 ? 1 : 0; }
