/*
 * Builds the Security page from three parts: one radio button per kMethodButtons entry in a
 * QButtonGroup whose ids are SecurityMethod values, an EAP-type combo, and a Configure button, all
 * driven by SecurityPageModel. A click on a method tells the model, and ShowChoice then re-reads
 * from it the checked button and the enablement of the combo and of Configure. OnShow calls the
 * model's Show before reading anything. Configure opens the details dialog the model names, and
 * stores that dialog's result only when it is accepted.
 */
#include "pages/page_profile_security.h"

#include <QRadioButton>

#include "controls/accessible_names.h"
#include "pages/dialog_controls.h"
#include "pages/leap_dialog.h"
#include "pages/modal_runner.h"
#include "pages/peap_dialog.h"
#include "pages/pre_shared_key_dialog.h"
#include "pages/tls_dialog.h"
#include "pages/wep_key_dialog.h"
#include "resources/control_ids.h"

namespace {

// Ties one radio button to its method; the method's integer value is the button's id in the group,
// so ids and methods convert by static_cast both ways.
struct MethodButton {
  SecurityMethod method;
  const char* id;
  const char* text;
};
// The order here is the order of the buttons from top to bottom.
constexpr MethodButton kMethodButtons[] = {
    {SecurityMethod::kWpaEap, ids::security_page::kWpaEap, "WPA / WPA2 "},
    {SecurityMethod::kWpaPsk, ids::security_page::kWpaPsk, "WPA_PSK / WPA2_PSK"},
    {SecurityMethod::kWep, ids::security_page::kWep, "Pre-Shared Key"},
    {SecurityMethod::kNone, ids::security_page::kNone, "None"},
};

// Runs `dialog` and, when it is accepted, stores what it holds.
template <typename Dialog, typename Store>
void RunDetails(Dialog& dialog, Store store) {
  // A cancelled dialog leaves the model untouched.
  if (Modal().Exec(dialog) == QDialog::Accepted) store(dialog);
}

}  // namespace

CPageProfileSecurity::CPageProfileSecurity(Profile& profile, QWidget* parent)
    : EditorPage(parent), model_(profile) {
  setObjectName(QString::fromLatin1(ids::security_page::kPage));
  AddGroup(this, " Security Method ", 7, 7, 281, 100);
  methods_ = new QButtonGroup(this);
  int y = 22;
  // Worked layout: y starts at 22, and the WPA button leaves 24 units for the EAP row, so the next
  // three buttons sit at 46, 62 and 78.
  for (const MethodButton& button : kMethodButtons) {
    auto* radio = new QRadioButton(QString::fromLatin1(button.text), this);
    radio->setObjectName(QString::fromLatin1(button.id));
    DialogUnits().Place(radio, 20, y, 100, 10);
    methods_->addButton(radio, static_cast<int>(button.method));
    // The EAP type sits beside the WPA button.
    y += button.method == SecurityMethod::kWpaEap ? 24 : 16;
  }
  QLabel* eapTypeCaption = AddLabel(this, "EAP TYPE : ", 36, 36, 44);
  // The fourth item opens the "Leap Property" dialog.
  eapType_ = AddCombo(this, ids::security_page::kEapType,
                      {"TLS", "PEAP (MS-CHAPv2)", "TTLS", "LEAP"}, 82, 34, 110);
  TieCaption(eapTypeCaption, eapType_);
  configure_ = AddButton(this, ids::security_page::kConfigure, "Configure...", 220, 85, 60);

  connect(methods_, &QButtonGroup::idClicked, this, [this](int id) {
    model_.Choose(static_cast<SecurityMethod>(id));
    ShowChoice();
  });
  // activated fires only on a user's choice, so setting the index in OnShow does not feed back
  // into the model.
  connect(eapType_, &QComboBox::activated, this, [this](int item) { model_.ChooseEapItem(item); });
  connect(configure_, &QPushButton::clicked, this, &CPageProfileSecurity::Configure);
}

void CPageProfileSecurity::OnShow() {
  model_.Show();
  eapType_->setCurrentIndex(model_.eapItem());
  for (const MethodButton& button : kMethodButtons) {
    // Only the two WPA buttons follow WpaMethodsEnabled; this page never disables the WEP or None
    // buttons.
    if (button.method == SecurityMethod::kWpaEap || button.method == SecurityMethod::kWpaPsk)
      methods_->button(static_cast<int>(button.method))->setEnabled(model_.WpaMethodsEnabled());
  }
  ShowChoice();
}

void CPageProfileSecurity::ShowChoice() {
  // The lookup is by the model's method value, so it relies on every method the model returns
  // having an entry in kMethodButtons.
  methods_->button(static_cast<int>(model_.method()))->setChecked(true);
  eapType_->setEnabled(model_.EapListEnabled());
  configure_->setEnabled(model_.ConfigureEnabled());
}

bool CPageProfileSecurity::OnLeave() {
  if (auto message = model_.Leave()) {
    Modal().Warn(this, FromText(*message));
    return false;
  }
  return true;
}

void CPageProfileSecurity::Configure() {
  // The model picks the dialog from the chosen method and EAP type. PEAP and TTLS share
  // CPeapDialog, whose mode follows the settings it is given.
  switch (model_.ConfigureDialog()) {
    case SecurityDialog::kWepKeys: {
      CWepKeyDialog dialog(model_.WepKeysForDialog(), this);
      RunDetails(dialog, [this](CWepKeyDialog& d) { model_.StoreWepKeys(d.keySet()); });
      return;
    }
    case SecurityDialog::kPreSharedKey: {
      CPreSharedKeyDialog dialog(model_.StoredPreSharedKey(), model_.StoredWpa2PreSharedKey(),
                                 this);
      RunDetails(dialog,
                 [this](CPreSharedKeyDialog& d) { model_.StorePreSharedKeyOf(d.key(), d.wpa2()); });
      return;
    }
    case SecurityDialog::kTls: {
      CTlsDialog dialog(model_.EapSettingsForChosenMethod(), this);
      RunDetails(dialog, [this](CTlsDialog& d) { model_.StoreEap(d.settings()); });
      return;
    }
    case SecurityDialog::kPeap:
    case SecurityDialog::kTtls: {
      CPeapDialog dialog(model_.EapSettingsForChosenMethod(), this);
      RunDetails(dialog, [this](CPeapDialog& d) { model_.StoreEap(d.settings()); });
      return;
    }
    case SecurityDialog::kLeap: {
      CLeapDialog dialog(model_.EapSettingsForChosenMethod(), this);
      RunDetails(dialog, [this](CLeapDialog& d) { model_.StoreEap(d.settings()); });
      return;
    }
  }
}
