/*
 * Fills a scrolling list with copies of a hidden template, one for each promoted game. Start adds
 * the scene's items first and only then lets StartHandler show the cached descriptor, because Fill
 * empties the list before it adds its own entries. Both sources skip the game's own package.
 */
#include "game/ads/more_apps.h"

#include "game/common/game_settings.h"

namespace Pelmora::MoreAppsPage {

ZS_REGISTER_COMPONENT(ItemView)
ZS_REGISTER_COMPONENT(ItemLoader)
ZS_REGISTER_COMPONENT(MoreAppsScrollController)
ZS_REGISTER_COMPONENT(MoreAppsHandler)

const PromoHandlerKind MoreAppsHandler::kKind{"MoreAppsPage: ", kMoreAppsNames, false, false, true};

// ---- List ----

void MoreAppsScrollController::AddItem(const ListItem& item) {
  zs::GameObject* templ = _itemTemplate.get();
  zs::RectTransform* content = _fitter.get();
  if (!templ || !content) return;
  zs::GameObject& copy = zs::Instantiate(*templ, &content->transform());
  copy.transform().set_localScale({1, 1, 1});
  copy.SetActive(true);  // the template itself waits hidden in the scene
  if (auto* view = copy.GetComponent<ItemView>()) {
    if (zs::Button* b = view->btn.get(); b && item.action) b->onClick.AddListener(item.action);
    if (zs::Text* t = view->appName.get()) t->text = item.name;
    if (zs::Image* i = view->icon.get()) i->sprite = item.sprite;
  }
  ++_itemCount;
}

void MoreAppsScrollController::ClearList() {
  _itemCount = 0;
  // The walk by index needs destroyed children to stay attached until it ends; if they left at
  // once, every second one would be skipped. The template must not sit under this container, or it
  // would go too.
  if (zs::RectTransform* content = _fitter.get())
    for (int i = 0; i < content->transform().childCount(); ++i) zs::Destroy(content->transform().GetChild(i)->gameObject());
}

// ---- Handler ----

void MoreAppsHandler::Start() {
  loadStaticItems();
  StartHandler();
}

void MoreAppsHandler::loadStaticItems() {
  auto* loader = GetComponent<ItemLoader>();
  MoreAppsScrollController* l = list();
  if (!loader || !l) return;
  std::string own = game::SettingText("game.packageId");
  for (const ItemElement& e : loader->AndroidApps)
    if (e.AppId != own) l->AddItem({e.AppIcon, e.AppName, getBtnAction(e.AppId)});
  zs::Destroy(loader, 0.1f);
}

bool MoreAppsHandler::Fill(bool forceReplace, const std::vector<bool>& iconReady) {
  MoreAppsScrollController* l = list();
  std::string own = game::SettingText("game.packageId");
  bool cleared = false;
  // The position i is also the number of the icon file, so the game's own entry has to keep its
  // place in Items and is skipped only when adding.
  for (std::size_t i = 0; l && i < iconReady.size(); ++i) {
    if (!iconReady[i]) continue;  // a failed icon leaves its entry out
    // Clearing waits for the first ready icon: with flags false, true, true the list is emptied at
    // i = 1, and with none ready the scene's items stay.
    if (!cleared) l->ClearList();
    cleared = true;
    const AppItem& item = _currentDesc->Items[i];
    if (item.Id != own) l->AddItem({Utils::GetSprite(static_cast<int>(i)), item.AppTitle, getBtnAction(item.Id)});
  }
  if (!forceReplace && !_updatesChecked) checkForUpdates();
  return false;
}

}  // namespace Pelmora::MoreAppsPage
