/*
 * Maps the editor's working profile to the General page's widgets and back: the Shown getters read
 * it, ChooseTypeItem may reset its security at once, and Leave checks the typed SSID and type
 * before writing either into the profile.
 */
#include "pages/model/general_page.h"

#include "pages/model/edited_text.h"
#include "pages/model/profile_editor_rules.h"
#include "platform/visible_text.h"
#include "profiles/profile_fields.h"
#include "security/profile_security.h"

GeneralPageModel::GeneralPageModel(Profile& profile, bool isNew, bool current)
    : profile_(profile), isNew_(isNew), current_(current) {}

std::string GeneralPageModel::ShownSsid() const { return VisibleText(profile_.SSID); }

// NetworkType 1 shows the infrastructure item; 0 or any other value shows ad hoc.
int GeneralPageModel::ShownTypeItem() const {
  return profile_.NetworkType == 1 ? kNetworkTypeInfrastructureItem : kNetworkTypeAdHocItem;
}

bool GeneralPageModel::TypeListEnabled() const {
  return isNew_ || (!current_ && profile_.NetworkType != 0);
}

void GeneralPageModel::ChooseTypeItem(int item) {
  if (item == kNetworkTypeAdHocItem && profile_.NetworkType == 1 && profile_.IsUsePrivacy != 0)
    ResetSecurity(profile_);
}

std::optional<std::string> GeneralPageModel::Leave(std::string_view ssidText, int typeItem) {
  const bool adHoc = typeItem == kNetworkTypeAdHocItem;
  // The check runs first, so a refused page leaves the profile's type and SSID untouched.
  if (auto message = CheckGeneralPage(ssidText, adHoc)) return message;
  profile_.NetworkType = adHoc ? 0 : 1;
  profile_.SSID = TextFromEdit(ssidText, profile_.SSID, TextFieldBytes("SSID"));
  return std::nullopt;
}
