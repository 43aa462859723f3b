// Console commands that set the ad SDK stand-in's behaviour for the rest of
// the run, and show what it has on screen.

#include "engine/automation/console.h"
#include "engine/platform/ad_service.h"

namespace zs {
namespace {

constexpr const char* kAdsUsage =
    "ads fill on|off | ads fail MESSAGE | ads latency SECONDS | ads length SECONDS (0 to 3600) | ads watch full|close | "
    "ads click | ads state";

// Seconds of the stand-in's timing: 0 to an hour.
bool ReadSeconds(std::string_view word, double& out) {
  // Parsed into a local because callers pass the live setting as `out`: a refused word leaves it
  // as it was.
  double s;
  if (!ParseNumberArg(word, s) || s < 0 || s > 3600) return false;
  out = s;
  return true;
}

Json State(ads::AdService& svc) {
  std::vector<ads::Overlay> shown;
  // Only the kind of each overlay is reported, not its place on this screen size.
  svc.Overlays(1280, 720, shown);
  Json onScreen = Json::array();
  for (const auto& o : shown)
    onScreen.push_back(o.kind == ads::Overlay::Kind::Banner ? "banner"
                       : o.kind == ads::Overlay::Kind::Video ? "video"
                                                             : "interstitial");
  const ads::Behaviour& b = svc.behaviour();
  return Json{{"fill", b.fill},
              {"fail", b.failMessage},
              {"latency", b.latencySeconds},
              {"length", b.lengthSeconds},
              {"watch", b.watchFull ? "full" : "close"},
              {"initialised", svc.initializations()},
              {"videoLoaded", ads::RewardBasedVideoAd::Instance().IsLoaded()},
              {"onScreen", onScreen}};
}

// NextWord takes the verb off `rest`, leaving the argument. `b` refers to the service's own
// settings, so a change holds for later ads, and the reply shows the state after it. The latency
// and length branches are empty because ReadSeconds stores the value within the condition; when it
// refuses, the chain runs on to the usage text.
ConsoleReply Ads(std::string_view rest) {
  ads::AdService* svc = ads::AdService::Current();
  if (!svc) return ConsoleReply::Bad("no ad service in this run");
  ads::Behaviour& b = svc->behaviour();
  std::string_view verb = NextWord(rest);
  if (verb == "fill" && (rest == "on" || rest == "off")) {
    b.fill = rest == "on";
    // Turning fill on also drops a message set by `ads fail`; turning it off keeps the message.
    if (b.fill) b.failMessage.clear();
  } else if (verb == "fail" && !rest.empty()) {
    std::string message;
    if (!ParseTextArg(rest, message)) return ConsoleReply::Bad("ads fail MESSAGE: the quoted message is not readable");
    b.failMessage = message;
  } else if (verb == "latency" && ReadSeconds(rest, b.latencySeconds)) {
  } else if (verb == "length" && ReadSeconds(rest, b.lengthSeconds)) {
  } else if (verb == "watch" && (rest == "full" || rest == "close")) {
    b.watchFull = rest == "full";
  } else if (verb == "click" && rest.empty()) {
    // The one verb that answers with its own result instead of the state.
    return ConsoleReply::Value(svc->ClickShownAd());
  } else if (verb != "state" || !rest.empty()) {
    // Reached by an unknown verb, a known verb with a wrong argument, and `state` followed by
    // anything.
    return ConsoleReply::Bad(kAdsUsage);
  }
  return ConsoleReply::Value(State(*svc));
}

}  // namespace

void AddAdCommands(Console& console) {
  console.AddCommand("ads", [](Console&, std::string_view rest) { return Ads(rest); });
}

}  // namespace zs
