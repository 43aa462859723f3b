/*
 * Turns descriptor text into a CrossPromoDescriptor and can log the result. Exceptions from
 * reading the JSON values are caught here and become text in `error`, so callers only test the
 * optional.
 */
#include "game/ads/promo_descriptor.h"

#include "engine/core/bounded_input.h"
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

namespace Pelmora::SelfCrossPromo {

void CrossPromoDescriptor::Print(std::string_view prefix) const {
  zs::Log::Infof("{}Version: {}, AppsCount: {}", prefix, Version, AppsCount);
  for (const AppItem& item : Items)
    zs::Log::Infof("{}Title: {}, icon url: {}, id: {}", prefix, item.AppTitle, item.IconUrl, item.Id);
}

std::optional<CrossPromoDescriptor> ParseDescriptor(std::string_view json, std::string_view dropId, std::string& error) {
  nlohmann::json doc;
  if (!zs::ParseJsonText(json, doc, error)) return std::nullopt;
  try {
    CrossPromoDescriptor desc;
    const nlohmann::json& version = doc.at(KEY_VERSION);
    // The check comes first because get<int>() would convert a fraction or an oversized number
    // without throwing.
    if (!zs::IsInt32(version)) {
      error = "the version is not a whole number in range";
      return std::nullopt;
    }
    desc.Version = version.get<int>();
    for (const auto& node : doc.at(std::string(KEY_APPLIST) + KEY_ANDROID)) {
      AppItem item{node.at("AppTitle").get<std::string>(), node.at("IconUrl").get<std::string>(),
                   node.at("Id").get<std::string>()};
      // All three values are read before this test, so a malformed entry fails the document even
      // if it would be dropped.
      if (!dropId.empty() && item.Id == dropId) continue;
      desc.Items.push_back(std::move(item));
    }
    // Counted after the filter: three listed games with one dropped give 2, which keeps the count
    // a valid bound for Items.
    desc.AppsCount = static_cast<int>(desc.Items.size());
    return desc;
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

}  // namespace Pelmora::SelfCrossPromo
