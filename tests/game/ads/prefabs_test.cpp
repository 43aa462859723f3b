/*
 * Loads the ad templates by name and checks, on fresh copies, that references between their parts
 * are filled in and lead to objects inside the same copy.
 */
#include "game/ads/more_apps.h"
#include "game/ads/rating_prompt.h"
#include "game/ads/rewarded_video_manager.h"

#include "engine/scene/scene_file.h"
#include "tests/support/game_run.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(AdPrefabs, EveryTemplateLoadsWithItsReferencesInside) {
  zs::test::GameRun run;
  for (const char* name : {"ads_facade", "watch_video_button", "promo_links", "more_games_menu_button",
                           "more_games_end_button", "rating_popup", "self_cross_promo_popup", "native_ads_slot",
                           "more_apps_page", "general_script"})
    EXPECT_NE(zs::Prefabs::Get(name), nullptr) << name;
  // A template that is found may still have logged a complaint while loading, so the log is
  // checked as well.
  EXPECT_EQ(run.log.CountErrors(), 0u);

  auto& watch = zs::Instantiate(*zs::Prefabs::Get("watch_video_button"));
  auto* manager = watch.GetComponent<RewardedVideoManager>();
  ASSERT_TRUE(manager && manager->reward);
  // Compares addresses, so a reference to some other Notice than this copy's own child would fail.
  EXPECT_EQ(&manager->reward->gameObject(), &watch.transform().Find("Notice")->gameObject());
  EXPECT_FALSE(manager->reward->gameObject().activeSelf());

  auto& page = zs::Instantiate(*zs::Prefabs::Get("more_apps_page"));
  auto* list = page.GetComponent<Pelmora::MoreAppsPage::MoreAppsScrollController>();
  ASSERT_TRUE(list && list->_itemTemplate && list->_fitter);
  EXPECT_EQ(&list->_fitter->gameObject(), &page.transform().Find("Content")->gameObject());
}

}  // namespace
}  // namespace game
