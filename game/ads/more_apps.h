#pragma once
// The more-apps page: a scrolling list of the maker's games, first from the
// items set in the scene, then from the cached descriptor. It never fetches
// a descriptor itself (its address is cleared at start); the game's own
// entry stays in the list's data but is never shown.

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/promo_handler.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Pelmora::MoreAppsPage {

// One entry of the list's template copy.
class ItemView : public zs::Behaviour {
  ZS_COMPONENT(ItemView)
  zs::Ref<zs::Image> icon;
  zs::Ref<zs::Text> appName;
  zs::Ref<zs::Button> btn;
  BOOST_DESCRIBE_CLASS(ItemView, (), (icon, appName, btn), (), ())
};

struct ItemElement {
  std::shared_ptr<zs::Sprite> AppIcon;
  std::string AppName;
  std::string AppId;
};
BOOST_DESCRIBE_STRUCT(ItemElement, (), (AppIcon, AppName, AppId))

// The games set in the scene, shown until a descriptor's replace them.
class ItemLoader : public zs::Behaviour {
  ZS_COMPONENT(ItemLoader)
  std::vector<ItemElement> AndroidApps;
  BOOST_DESCRIBE_CLASS(ItemLoader, (), (AndroidApps), (), ())
};

struct ListItem {
  std::shared_ptr<zs::Sprite> sprite;
  std::string name;
  std::function<void()> action;
};

class MoreAppsScrollController : public zs::Behaviour {
  ZS_COMPONENT(MoreAppsScrollController)
  zs::Ref<zs::GameObject> _itemTemplate;  // an image with an ItemView
  zs::Ref<zs::RectTransform> _fitter;      // the content container
  int _itemCount = 0;

  void AddItem(const ListItem& item);
  void ClearList();
  int ItemCount() const { return _itemCount; }

  BOOST_DESCRIBE_CLASS(MoreAppsScrollController, (), (_itemTemplate, _fitter, _itemCount, ClearList, ItemCount), (),
                       ())
};

class MoreAppsHandler : public PromoHandler {
  ZS_COMPONENT(MoreAppsHandler)
  static const PromoHandlerKind kKind;
  static inline bool _updatesChecked = false;

  MoreAppsHandler() : PromoHandler(kKind) {}
  void Start() override;
  void loadStaticItems();

  BOOST_DESCRIBE_CLASS(MoreAppsHandler, (PromoHandler), (_updatesChecked, loadStaticItems), (), ())

 protected:
  bool& updatesChecked() override { return _updatesChecked; }
  bool Fill(bool forceReplace, const std::vector<bool>& iconReady) override;

 private:
  MoreAppsScrollController* list() const { return GetComponent<MoreAppsScrollController>(); }
};

}  // namespace Pelmora::MoreAppsPage
