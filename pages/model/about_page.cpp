/*
 * Fills the About page model's texts from file versions and the adapter's static properties. It
 * also feeds status samples into a SignalHistory, whose means drive the meters.
 */
#include "pages/model/about_page.h"

#include "pages/model/card_status.h"
#include "platform/bytes.h"
#include "platform/file_version.h"

void AboutPageModel::SetProgramTexts(const std::string& programPath,
                                     const std::string& libraryPath) {
  utilityVersion = FileVersionText(programPath);
  // Without a readable date, utilityDate keeps its previous text.
  if (const auto date = FileDateText(programPath)) utilityDate = *date;
  libraryVersion = FileVersionText(libraryPath);
}

void AboutPageModel::RefreshAdapterFields(const StaticProperty* capabilities) {
  if (capabilities == nullptr) {
    macAddress = kNoMacAddressText;
    driverDate.clear();
    driverVersion.clear();
    return;
  }
  driverVersion = FromFixed(capabilities->driverVersion);
  driverDate = FromFixed(capabilities->driverDate);
  // The fixed-size record fields are converted to strings; the MAC text is then shown in dashed
  // form.
  macAddress = DashedMacText(FromFixed(capabilities->macAddressText));
}

MeterSample AboutPageModel::SampleMeters(bool usable, const DynamicProperty& status) {
  // No sample is observed while the adapter is unusable, so the history keeps its means while the
  // meters read zero.
  if (!usable) return {};
  history_.Observe(status.mediaState, status.signal, status.linkQuality);
  return {history_.SignalMean(), history_.LinkMean()};
}
