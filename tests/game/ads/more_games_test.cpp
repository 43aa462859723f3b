/*
 * Checks the more-games buttons and the rating prompt, which are joined through PlayerPrefs:
 * fetchers copy remote property lists into the store, and the buttons take their visibility, icon
 * URLs and game URLs from it. The fixture fills the store directly, so the button tests need no
 * fetch, and a local peer serves the icons. Which game a button shows also depends on static
 * counters, which carry over from one button or scene visit to the next.
 */
#include "game/ads/more_games.h"
#include "game/ads/rating_prompt.h"
#include "game/ads/splash_links.h"

#include "engine/core/time.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/open_url.h"
#include "engine/platform/player_prefs.h"
#include "engine/ui/button.h"
#include "game/common/store_keys.h"
#include "tests/support/game_run.h"
#include "tests/support/http_peer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace game {
namespace {

namespace PlayerPrefs = zs::PlayerPrefs;

class MoreGames : public ::testing::Test {
 protected:
  MoreGames() {
    // Static values outlive a test. With the counter back at 0, the first menu button to wake
    // shows game 1.
    GetSplashLink::mainServerUrl.clear();
    MoreGamesForMenu::currentIcon = 0;
    MoreGamesForEnd::number = 0;
    zs::ClearOpenedUrls();
    for (int n = 1; n <= 7; ++n) {
      peer.Set("/img" + std::to_string(n) + ".png",
               {zs::Images::EncodePng(zs::Texture2D(n, 1), 4), 200, "image/png"});
      PlayerPrefs::SetString(keys::ImageUrl(n), peer.Url("/img" + std::to_string(n) + ".png"));
      PlayerPrefs::SetString(keys::GameUrl(n), "https://games.test/" + std::to_string(n));
    }
    PlayerPrefs::SetString(keys::kCanShowCustomPopup, "YES");
  }
  // The width of the icon a button shows is its game's number.
  static int Shown(zs::Image& image) { return image.overrideSprite ? image.overrideSprite->width() : 0; }
  // Image and Button go on first, because T is activated as soon as it is added and the tests
  // never set its render field themselves.
  template <class T>
  T& MakeButton(const char* name) {
    auto* go = &zs::World::Current().Create(name);
    go->AddComponent<zs::Image>();
    go->AddComponent<zs::Button>();
    return go->AddComponent<T>();
  }

  zs::test::HttpPeer peer;
  // Must stay below peer: members are built in order of declaration, and this initialiser already
  // asks peer for its URLs.
  zs::test::GameRun run{nlohmann::json{{"promo",
                                        {{"moreGamesUrl", peer.Url("/games.xml")},
                                         {"ratingUrl", peer.Url("/rating.xml")}}},
                                       {"store", {{"ratingUrl", "https://store.test/rate"}}}}};
};

TEST_F(MoreGames, TheFetcherCopiesTheDocumentIntoTheStore) {
  // The fixture has filled the very keys this test expects to be written or absent, such as
  // Game2Url, so the store is emptied first.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetString("Game7Url", "kept");
  peer.Set("/games.xml", {"<plist><dict><key>CanshowCustomPopup</key><string>YES</string>"
                          "<key>Game1Url</key><string>https://g.test/1</string>"
                          "<key>Image1Url</key><string>https://g.test/1.png</string>"
                          "<key>Version</key><integer>3</integer></dict></plist>"});
  peer.Set("/rating.xml", {"<dict><key>CanRate</key><string>NO</string></dict>"});
  zs::World::Current().Create("Links").AddComponent<GetSplashLink>();
  zs::World::Current().Create("Rate").AddComponent<Rating>();
  run.engine.world().RunPendingStarts();
  // Two fetches run side by side, one per document, so the wait needs a key from each.
  ASSERT_TRUE(run.Until([] { return PlayerPrefs::HasKey(keys::kCanRate) && PlayerPrefs::HasKey("Game1Url"); }));
  EXPECT_EQ(PlayerPrefs::GetString(keys::kCanShowCustomPopup), "YES");
  EXPECT_EQ(PlayerPrefs::GetString("Game1Url"), "https://g.test/1");
  EXPECT_EQ(PlayerPrefs::GetString("Image1Url"), "https://g.test/1.png");
  EXPECT_EQ(PlayerPrefs::GetString("Game7Url"), "kept");  // missing from the document: left as it was
  EXPECT_FALSE(PlayerPrefs::HasKey("Game2Url"));
  EXPECT_EQ(PlayerPrefs::GetString(keys::kCanRate), "NO");
}

TEST_F(MoreGames, AFailedFetchStoresNothing) {
  // The body is well formed and says NO, so the status 500 is the only reason to refuse it. The
  // YES from the fixture must survive.
  peer.Set("/games.xml", {"<dict><key>CanshowCustomPopup</key><string>NO</string></dict>", 500});
  auto& links = zs::World::Current().Create("Links").AddComponent<GetSplashLink>();
  run.engine.world().RunPendingStarts();
  // A hit only shows that the peer was asked. Waiting for the request to end, and a little longer,
  // gives an unwanted write time to show.
  ASSERT_TRUE(run.Until([&] { return peer.hits("/games.xml") == 1 && run.platform.web().activeCount() == 0; }));
  run.Seconds(0.1);
  EXPECT_EQ(PlayerPrefs::GetString(keys::kCanShowCustomPopup), "YES");
  EXPECT_TRUE(links.ratingDictionary.empty());
}

// The match is case-sensitive, so "yes" hides everything just as an empty text does. Remove-ads
// hides the game buttons but not the rating popup, which is why the third row reads false, then
// true.
TEST_F(MoreGames, OnlyAnExactYesWithoutRemoveAdsShowsTheButtons) {
  struct Case {
    const char* popup;
    int removeAds;
    bool shown;
    bool ratingShown;
  } cases[] = {{"YES", 0, true, true}, {"yes", 0, false, false}, {"YES", 1, false, true}, {"", 0, false, false}};
  for (const Case& c : cases) {
    PlayerPrefs::SetString(keys::kCanShowCustomPopup, c.popup);
    PlayerPrefs::SetInt(keys::kRemoveAds, c.removeAds);
    auto& menu = MakeButton<MoreGamesForMenu>("Menu");
    auto& end = MakeButton<MoreGamesForEnd>("End");
    auto* popup = &zs::World::Current().Create("RatePopup");
    // Inactive at first, so finding it active can only be the work of CheckRating.
    popup->SetActive(false);
    auto& check = zs::World::Current().Create("Check").AddComponent<CheckRating>();
    check.incentiveRating = popup;
    run.engine.world().RunPendingStarts();
    EXPECT_EQ(menu.gameObject().activeSelf(), c.shown) << c.popup << c.removeAds;
    EXPECT_EQ(end.gameObject().activeSelf(), c.shown) << c.popup << c.removeAds;
    EXPECT_EQ(popup->activeSelf(), c.ratingShown) << c.popup << c.removeAds;
    EXPECT_TRUE(run.log.Has(std::string("Value : ") + c.popup));
  }
}

TEST_F(MoreGames, MenuButtonsChangeEvery15SecondsAndShareTheGameNumber) {
  auto& first = MakeButton<MoreGamesForMenu>("Menu");
  run.engine.world().RunPendingStarts();
  EXPECT_EQ(MoreGamesForMenu::currentIcon, 1);
  ASSERT_TRUE(run.Until([&] { return Shown(*first.render) == 1; }));
  // Runs to 31 s on the game clock, however long the wait above took: past the changes at 15 s and
  // 30 s and well short of the next one.
  run.Seconds(31 - zs::Time::time());
  EXPECT_EQ(MoreGamesForMenu::currentIcon, 3);  // one at activation, then at 15 s and 30 s
  ASSERT_TRUE(run.Until([&] { return Shown(*first.render) == 3; }));
  auto& second = MakeButton<MoreGamesForMenu>("Menu 2");  // its activation moves the shared number on
  EXPECT_EQ(MoreGamesForMenu::currentIcon, 4);
  for (int i = 0; i < 3; ++i) second.ChangeIcon();
  EXPECT_EQ(MoreGamesForMenu::currentIcon, 1);  // 5, 6, then round to 1
  // A press goes by the shared number, which stands at 1 by now, so the first button opens game 1.
  first.ImageClicked();
  EXPECT_THAT(zs::OpenedUrls(), ::testing::ElementsAre("https://games.test/1"));
  EXPECT_TRUE(run.log.Has("Image Clicked"));
}

// Plays two visits to the end screen without resetting the static number in between. The first
// leaves the buttons at games 1, 2 and 3; the second adds 3 to each, giving 4, 5 and 6.
TEST_F(MoreGames, EndButtonsAlternateBetweenTheirGameAndTheOneThreeOn) {
  for (int visit = 1; visit <= 2; ++visit) {
    std::vector<MoreGamesForEnd*> buttons;
    for (int n = 1; n <= 3; ++n) {
      auto* go = &zs::World::Current().Create("End");
      // Kept inactive while it is built, so that Awake does not run before itemNumber is set.
      go->SetActive(false);
      go->AddComponent<zs::Image>();
      auto& b = go->AddComponent<MoreGamesForEnd>();
      b.itemNumber = n;
      buttons.push_back(&b);
    }
    for (auto* b : buttons) b->gameObject().SetActive(true);  // every Awake before any Start, as a scene load runs them
    run.engine.world().RunPendingStarts();
    ASSERT_TRUE(run.Until([&] { return Shown(*buttons[2]->render) != 0; }));
    int offset = visit == 1 ? 0 : 3;
    for (int n = 0; n < 3; ++n) EXPECT_EQ(buttons[n]->itemNumber, n + 1 + offset);
    buttons[0]->ImageClicked();
    EXPECT_EQ(zs::OpenedUrls().back(), "https://games.test/" + std::to_string(1 + offset));
  }
}

TEST_F(MoreGames, AnIconThatIsNoPictureLeavesTheButtonAsItWas) {
  // Takes the place of the fixture's good icon. The download itself goes through, so it is the
  // decoding that has to turn it down.
  peer.Set("/img1.png", {"garbage"});
  auto& b = MakeButton<MoreGamesForMenu>("Menu");
  run.engine.world().RunPendingStarts();
  ASSERT_TRUE(run.Until([&] { return peer.hits("/img1.png") == 1 && run.platform.web().activeCount() == 0; }));
  run.Seconds(0.1);
  EXPECT_FALSE(b.render->overrideSprite);
}

// Two taps book 2 x 1000 = 2000 and open the page twice; kAlreadyRated does not hold back the
// second. The popup is switched on again in between because the first tap hides it.
TEST_F(MoreGames, EachRatingTapBooks1000AndOpensTheRatingPage) {
  auto* popup = &zs::World::Current().Create("RatePopup");
  auto& rate = popup->AddComponent<IncentiveRate>();
  rate.Clicked();
  EXPECT_FALSE(popup->activeSelf());
  popup->SetActive(true);
  rate.Clicked();
  EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoinCollected), 2000);
  EXPECT_EQ(PlayerPrefs::GetInt(keys::kAlreadyRated), 1);
  EXPECT_THAT(zs::OpenedUrls(), ::testing::ElementsAre("https://store.test/rate", "https://store.test/rate"));
}

}  // namespace
}  // namespace game
