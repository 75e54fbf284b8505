#include "cli/survey.h"

namespace {

// The Site Survey page reads the list a second after asking for a scan, and
// after its 1.4 s progress animation.
constexpr uint32_t kScanSettleMs = 2400;

}  // namespace

std::vector<BssEntry> SurveyTheAir(Session& session) {
  // The window reads the capabilities before it first scans; the card's
  // channel list for the scan comes with them.
  session.Capabilities();
  session.card().StartScan();
  session.clock().Sleep(kScanSettleMs);
  return session.card().ReadScanList().value_or(std::vector<BssEntry>{});
}
