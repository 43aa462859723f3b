/*
 * Runs the cross-promotion handlers in a simulated game against a local HTTP peer and checks what
 * reaches the screen, the data folder and the log. The peer serves a JSON descriptor listing
 * games, plus one small icon per game; the handlers turn these into files in the run's data
 * folder, and the tests read the files back. An icon's width is its game's number, so a test can
 * tell which game sits in which file. One temporary folder and one peer outlive the runs inside a
 * test, which is how later launches are played out.
 */
#include "game/ads/cross_promotion_handlers.h"
#include "game/ads/more_apps.h"

#include "engine/platform/files.h"
#include "engine/platform/image_codec.h"
#include "engine/platform/network.h"
#include "engine/platform/open_url.h"
#include "tests/support/game_run.h"
#include "tests/support/http_peer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace Pelmora {
namespace {

using SelfCrossPromo::NativeAdsHandler;
using SelfCrossPromo::SelfCrossPromotionHandler;
namespace fs = std::filesystem;

// Also given to each run as game.packageId, so a descriptor entry with this Id counts as the
// game's own.
constexpr const char* kOwnId = "com.vostria.zshooter";

// A distinct small PNG per game: its width is the game's number.
std::string Icon(int n) { return zs::Images::EncodePng(zs::Texture2D(n, 2), 4); }

// Holds what the runs of one test share. The runs themselves come from NewRun and belong to the
// test, so it can end one launch and start the next on the same files and hit counts.
class CrossPromo : public ::testing::Test {
 protected:
  CrossPromo() {
    // The flags are static and outlive a test, so a value left true by one would carry over into
    // the next.
    SelfCrossPromotionHandler::_updatesChecked = false;
    NativeAdsHandler::_updatesChecked = false;
    MoreAppsPage::MoreAppsHandler::_updatesChecked = false;
    zs::Network::SetReachable(true);
    zs::ClearOpenedUrls();
    // Icons 1 to 5 belong to other games; 6 doubles as the icon of the game's own entry, see
    // Descriptor.
    for (int n = 1; n <= 6; ++n) peer.Set("/icon" + std::to_string(n) + ".png", {Icon(n), 200, "image/png"});
  }
  // Reachability is global. Restoring it in the destructor also covers a test that an ASSERT ended
  // early.
  ~CrossPromo() override { zs::Network::SetReachable(true); }

  // A descriptor of the games numbered in `games`; 0 stands for the game itself.
  std::string Descriptor(int version, std::vector<int> games) const {
    // An explicit array, so that an empty `games` gives [] and not null. As an example, {1, 0}
    // gives the ids com.maker.game1 and kOwnId, with icon1.png and icon6.png.
    nlohmann::json list = nlohmann::json::array();
    for (int n : games)
      list.push_back({{"AppTitle", "Game " + std::to_string(n)},
                      {"IconUrl", peer.Url("/icon" + std::to_string(n == 0 ? 6 : n) + ".png")},
                      {"Id", n == 0 ? std::string(kOwnId) : "com.maker.game" + std::to_string(n)}});
    // The iOS list is present but empty, so the games a test sees can only come from the Android
    // one.
    return nlohmann::json{{"Version", version}, {"AppsList-Android", list}, {"AppsList-iOS", nlohmann::json::array()}}
        .dump();
  }
  // Starts one launch on the shared folder. Files written by earlier runs are there for it to
  // find, because device.path() is the same each time. Pass a URL only when the request must not
  // go to the peer.
  std::unique_ptr<zs::test::GameRun> NewRun(std::string descriptorUrl = {}) {
    SelfCrossPromotionHandler::_updatesChecked = false;  // class-wide values start over with each run
    if (descriptorUrl.empty()) descriptorUrl = peer.Url("/d.json");
    return std::make_unique<zs::test::GameRun>(
        nlohmann::json{{"promo", {{"descriptorUrl", descriptorUrl}}},
                       {"game", {{"packageId", kOwnId}}},
                       {"store", {{"webOrigin", "https://store.test"}}}},
        device.path());
  }
  // Builds the popup by hand and runs its start. The handler's fields are set before
  // RunPendingStarts, so the start already sees its image, its buttons and the splash flag.
  SelfCrossPromotionHandler& Popup(zs::test::GameRun& run, bool splash = false) {
    auto* go = &zs::World::Current().Create("Promo");
    auto& h = go->AddComponent<SelfCrossPromotionHandler>();
    h.logOn = true;
    h.SplashLoadCrossPromotion = splash;
    auto& image = zs::World::Current().Create("PromoImage").AddComponent<zs::Image>();
    // Disabled at first, so that enabled() turning true tells a test that the handler has shown
    // its image.
    image.set_enabled(false);
    h.PromoImage = image;
    h.PlayBtn = zs::World::Current().Create("Play").AddComponent<zs::Button>();
    h.OkBtn = zs::World::Current().Create("Ok").AddComponent<zs::Button>();
    run.engine.world().RunPendingStarts();
    return h;
  }
  static fs::path Data(zs::test::GameRun& run, const std::string& name) { return run.data() / name; }
  // Gives -1 when the file does not decode, a value that no game number can match.
  static int IconWidth(const fs::path& file) {
    std::string why;
    auto t = zs::Images::Decode(zs::Files::Read(file).value, why);
    return t ? t->width : -1;
  }

  zs::test::TempFolder device;  // the data folder that every run of a test shares
  // Its hit counts add up over all runs of a test, which shows whether a later launch fetched
  // something again.
  zs::test::HttpPeer peer;
};

// Starts from an empty folder. The descriptor must be kept byte for byte, and icons are filed by
// position from zero, so game 1 lands in SelfCrossPromo_0.png.
TEST_F(CrossPromo, FirstRunFetchesKeepsACopyAndShowsOneGame) {
  std::string desc = Descriptor(1, {1, 2, 3});
  peer.Set("/d.json", {desc, 200, "application/json"});
  auto run = NewRun();
  auto& h = Popup(*run);
  ASSERT_TRUE(run->Until([&] { return h.PromoImage->enabled(); }));
  EXPECT_EQ(zs::Files::Read(Data(*run, "Pelmora_SelfCrossPromo.json")).value, desc);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(IconWidth(Data(*run, "SelfCrossPromo_" + std::to_string(i) + ".png")), i + 1);
  EXPECT_TRUE(run->log.Has("SelfCrossPromo: First time file load"));
  EXPECT_TRUE(run->log.Has("SelfCrossPromo: data path: " + Data(*run, "Pelmora_SelfCrossPromo.json").string()));
  ASSERT_TRUE(h.PromoImage->sprite);
  // The pick is random, so the expected values are worked out from it: index 2 means game 3, a
  // sprite 3 wide and the id com.maker.game3.
  EXPECT_EQ(h.PromoImage->sprite->width(), h.randomNumberofApps + 1);
  EXPECT_EQ(h.PromoImage->sprite->pixelsPerUnit(), 40);
  EXPECT_EQ(h.id, "com.maker.game" + std::to_string(h.randomNumberofApps + 1));
  h.OkBtn->onClick.Invoke();
  EXPECT_THAT(zs::OpenedUrls(), ::testing::ElementsAre("https://store.test/store/apps/details?id=" + h.id));
  // Gives an unwanted second check time to reach the peer before its hits are counted.
  run->Seconds(0.5);
  EXPECT_EQ(peer.hits("/d.json"), 1);  // the fill after a fetch checks nothing more
}

// Three launches on one folder: the first fills it from version 1, the second is offered version 1
// again, the third version 2.
TEST_F(CrossPromo, ALaterRunReplacesTheCopyOnlyForAHigherVersion) {
  peer.Set("/d.json", {Descriptor(1, {1, 2, 3, 4, 5})});
  {
    auto run = NewRun();
    auto& h = Popup(*run);
    ASSERT_TRUE(run->Until([&] { return h.PromoImage->enabled(); }));
  }
  {  // the same version: shown from the copy, one check, nothing touched
    auto run = NewRun();
    auto& h = Popup(*run);
    EXPECT_TRUE(h.PromoImage->enabled());  // icons were all there: shown at once
    ASSERT_TRUE(run->Until([&] { return run->log.Has("Downloaded version is not new."); }));
    // Still the single fetch of the first launch, whereas the descriptor has been asked for once
    // by each of the two.
    EXPECT_EQ(peer.hits("/icon1.png"), 1);
    EXPECT_EQ(peer.hits("/d.json"), 2);
  }
  peer.Set("/d.json", {Descriptor(2, {3, 4, 5})});
  {  // a higher version with fewer games: surplus icons go, every icon is fetched again
    auto run = NewRun();
    auto& h = Popup(*run);
    // The first launch fetched icon 5 once, so a second hit means the replacement has got as far
    // as the last game. No active request then means the downloads are over, and the short wait
    // below leaves frames for what follows the last reply.
    ASSERT_TRUE(run->Until([&] { return peer.hits("/icon5.png") == 2 && run->platform.web().activeCount() == 0; }));
    run->Seconds(0.1);
    EXPECT_FALSE(zs::Files::Exists(Data(*run, "SelfCrossPromo_3.png")));
    EXPECT_FALSE(zs::Files::Exists(Data(*run, "SelfCrossPromo_4.png")));
    // Slot i now holds game i + 3, giving widths 3, 4 and 5. Icons kept from version 1 would read
    // 1, 2 and 3.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(IconWidth(Data(*run, "SelfCrossPromo_" + std::to_string(i) + ".png")), i + 3);
    EXPECT_EQ(h._currentDesc->Version, 2);
    // Game 1 is not in the new list, so nothing asks for its icon again.
    EXPECT_EQ(peer.hits("/icon1.png"), 1);
  }
}

// Gives both readers the same five entries, with the game's own in the middle, where dropping it
// shifts the entries after it.
TEST_F(CrossPromo, TheGamesOwnEntryIsDroppedByThePopupButKeptByTheMoreAppsPage) {
  std::string desc = Descriptor(1, {1, 2, 0, 4, 5});
  peer.Set("/d.json", {desc});
  auto run = NewRun();
  auto& h = Popup(*run);
  ASSERT_TRUE(run->Until([&] { return h.PromoImage->enabled(); }));
  EXPECT_EQ(h._currentDesc->AppsCount, 4);
  // The slots close up over the dropped third entry: game 4 is in slot 2, not slot 3.
  int widths[] = {1, 2, 4, 5};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(IconWidth(Data(*run, "SelfCrossPromo_" + std::to_string(i) + ".png")), widths[i]);

  // The page never fetches: it shows a copy of its own.
  ASSERT_TRUE(zs::Files::WriteAtomic(Data(*run, "Pelmora_MoreApps.json"), desc));
  auto* page = &zs::World::Current().Create("MoreApps");
  auto* content = &zs::World::Current().Create("Content");
  auto& rect = content->AddComponent<zs::RectTransform>();
  // A minimal item template with an icon, a name and a button. The name is on an object of its
  // own, so it is parented to the template to be part of it.
  auto* templ = &zs::World::Current().Create("Item");
  auto& view = templ->AddComponent<MoreAppsPage::ItemView>();
  view.icon = templ->AddComponent<zs::Image>();
  view.appName = zs::World::Current().Create("Name").AddComponent<zs::Text>();
  view.appName->transform().SetParent(&templ->transform());
  view.btn = templ->AddComponent<zs::Button>();
  auto& list = page->AddComponent<MoreAppsPage::MoreAppsScrollController>();
  list._itemTemplate = templ;
  list._fitter = rect;
  auto& more = page->AddComponent<MoreAppsPage::MoreAppsHandler>();
  run->engine.world().RunPendingStarts();
  // Four rows for five entries: the own entry counts in the handler's AppsCount below but gets no
  // row in the list.
  ASSERT_TRUE(run->Until([&] { return list.ItemCount() == 4; }));
  EXPECT_EQ(more._currentDesc->AppsCount, 5);
  // Slot 2 is the own entry's place in the list, and width 6 is the icon that Descriptor gives it.
  EXPECT_EQ(IconWidth(Data(*run, "MoreAppIcon_2.png")), 6);  // the game's own icon is cached too
  EXPECT_EQ(more.configFileUrl, "");
  // Lets a late or doubled row turn up before the children are counted.
  run->Seconds(0.1);
  EXPECT_EQ(content->transform().childCount(), 4);
  // Child 2 is the third row. It follows games 1 and 2, and as the own entry is skipped it must be
  // game 4.
  EXPECT_EQ(content->transform().GetChild(2)->gameObject().GetComponent<MoreAppsPage::ItemView>()->appName->text,
            "Game 4");
}

// The three texts fail at different depths: not JSON at all, a Version of the wrong type, and an
// entry without IconUrl and Id. The folder is shared by all three runs, so a file kept by one
// would also be there for the next.
TEST_F(CrossPromo, ADescriptorTheReaderRejectsLeavesTheCacheAlone) {
  for (const char* bad : {"{not json", R"({"Version": "one", "AppsList-Android": []})",
                          R"({"Version": 1, "AppsList-Android": [{"AppTitle": "x"}]})"}) {
    peer.Set("/d.json", {bad});
    auto run = NewRun();
    Popup(*run);
    ASSERT_TRUE(run->Until([&] { return run->log.Has("SelfCrossPromo: Error parsing downloaded descriptor file"); }));
    EXPECT_TRUE(run->log.Has("SelfCrossPromo: Json parse error"));
    EXPECT_FALSE(zs::Files::Exists(Data(*run, "Pelmora_SelfCrossPromo.json")));
  }
}

TEST_F(CrossPromo, NetworkFaultsAreLoggedAndLeaveNoFileInTheDataFolder) {
  struct Case {
    const char* name;
    zs::test::HttpReply reply;
    const char* logged;
  };
  // The first three cases fail in the transfer and log a WWW error; the last two arrive whole with
  // status 200 and fail in the parser. 5u << 20 is 5,242,880 bytes of blanks.
  const Case cases[] = {
      {"refused", {}, "SelfCrossPromo: WWW error"},
      {"truncated body", {Descriptor(1, {1, 2}) + std::string(20000, ' '), 200, "application/json", true},
       "SelfCrossPromo: WWW error"},
      {"oversized body", {std::string(5u << 20, ' '), 200, "application/json"}, "SelfCrossPromo: WWW error"},
      {"a web page instead", {"<html><body>Sign in</body></html>", 200, "text/html"}, "Error parsing downloaded"},
      {"nested past the limit", {std::string(300000, '['), 200, "application/json"}, "Error parsing downloaded"},
  };
  for (const Case& c : cases) {
    peer.Set("/d.json", c.reply);
    // This case needs a connection that fails, so it goes to another port and its table reply is
    // never served.
    bool refused = std::string_view(c.name) == "refused";
    auto run = NewRun(refused ? "http://127.0.0.1:1/d.json" : "");
    Popup(*run);
    ASSERT_TRUE(run->Until([&] { return run->log.Has(c.logged); })) << c.name;
    // Looks for the prefix anywhere in each name and not for one exact file, so a partial file
    // under a longer name would be caught too.
    for (const auto& entry : fs::directory_iterator(run->data()))
      EXPECT_EQ(entry.path().filename().string().find("Pelmora_"), std::string::npos)
          << c.name << ": " << entry.path().filename();
  }
}

// The icons fail in different ways: /missing.png is never set on the peer and gives a 404, while
// /junk.png is delivered but does not decode. The popup must still appear.
TEST_F(CrossPromo, WebErrorsAreLoggedAndABadIconLeavesThePlaceholder) {
  std::string desc = nlohmann::json{{"Version", 1},
                                    {"AppsList-Android",
                                     {{{"AppTitle", "Gone"}, {"IconUrl", peer.Url("/missing.png")}, {"Id", "a"}},
                                      {{"AppTitle", "Junk"}, {"IconUrl", peer.Url("/junk.png")}, {"Id", "b"}}}}}
                         .dump();
  peer.Set("/d.json", {desc});
  peer.Set("/junk.png", {"\x89PNG not really"});
  auto run = NewRun();
  auto& h = Popup(*run);
  auto placeholder = zs::Sprite::Create(std::make_shared<const zs::Texture2D>(9, 9));
  // Put in place before Until runs any frames, so the last check shows whether the handler
  // replaced it.
  h.PromoImage->sprite = placeholder;
  ASSERT_TRUE(run->Until([&] { return h.PromoImage->enabled(); }));
  EXPECT_TRUE(run->log.Has("SelfCrossPromo: WWW error: HTTP 404"));
  EXPECT_EQ(run->log.Count("SelfCrossPromo: Failded to load image"), 1u);
  EXPECT_EQ(h.PromoImage->sprite, placeholder);
}

// With the splash flag set, the handler fetches the icons that the kept descriptor names, but
// shows nothing, binds no button and leaves _updatesChecked false.
TEST_F(CrossPromo, ASplashHandlerOnlyPreparesTheCache) {
  auto run = NewRun();
  // Written after NewRun, which supplies the folder, and before Popup, whose start needs to find
  // it.
  ASSERT_TRUE(zs::Files::WriteAtomic(Data(*run, "Pelmora_SelfCrossPromo.json"), Descriptor(1, {1, 2})));
  auto& h = Popup(*run, true);
  ASSERT_TRUE(run->Until([&] { return zs::Files::Exists(Data(*run, "SelfCrossPromo_1.png")); }));
  run->Seconds(0.2);
  EXPECT_FALSE(h.PromoImage->enabled());
  EXPECT_EQ(h.PlayBtn->onClick.listenerCount(), 0u);
  EXPECT_FALSE(SelfCrossPromotionHandler::_updatesChecked);
  EXPECT_EQ(peer.hits("/d.json"), 0);
}

TEST_F(CrossPromo, WithoutANetworkTheCopyIsStillShown) {
  auto run = NewRun();
  ASSERT_TRUE(zs::Files::WriteAtomic(Data(*run, "Pelmora_SelfCrossPromo.json"), Descriptor(1, {1, 2})));
  ASSERT_TRUE(zs::Files::WriteAtomic(Data(*run, "SelfCrossPromo_0.png"), Icon(1)));
  // Switched off before Popup, so the handler is offline from its very start.
  zs::Network::SetReachable(false);
  auto& h = Popup(*run);
  run->Seconds(0.2);
  EXPECT_TRUE(h.PromoImage->enabled());  // icon 1 is missing and cannot be fetched: logged, the rest goes on
  EXPECT_EQ(run->log.Count("SelfCrossPromo: Failded to load image"), 1u);
  EXPECT_EQ(peer.hits("/d.json") + peer.hits("/icon2.png"), 0);
}

TEST_F(CrossPromo, TheNativeSlotPicksAgainEvery10SecondsWithItsButtonRebound) {
  auto run = NewRun();
  ASSERT_TRUE(zs::Files::WriteAtomic(Data(*run, "Pelmora_NativeAds.json"), Descriptor(1, {1, 2, 3})));
  auto* go = &zs::World::Current().Create("Native");
  auto& h = go->AddComponent<NativeAdsHandler>();
  auto* slot = &zs::World::Current().Create("Slot");
  h.PromoImage = slot->AddComponent<zs::Image>();
  // The popup is watched through enabled(), but here the whole slot object is switched on, so it
  // has to begin inactive.
  slot->SetActive(false);
  h.PlayBtn = zs::World::Current().Create("Play").AddComponent<zs::Button>();
  run->engine.world().RunPendingStarts();
  ASSERT_TRUE(run->Until([&] { return slot->activeSelf(); }));
  for (int pass = 0; pass < 3; ++pass) run->Seconds(10);
  // A count of 1 after several picks means each rebinding removed the listener before it. If they
  // piled up, one press would open several pages and the URL check below would fail.
  EXPECT_EQ(h.PlayBtn->onClick.listenerCount(), 1u);
  h.PlayBtn->onClick.Invoke();
  EXPECT_THAT(zs::OpenedUrls(), ::testing::ElementsAre("https://store.test/store/apps/details?id=" + h.id));
  EXPECT_EQ(peer.hits("/d.json"), 0);  // it never fetches
  // True although no request was made, so this flag alone does not show that a fetch took place.
  EXPECT_TRUE(NativeAdsHandler::_updatesChecked);
}

}  // namespace
}  // namespace Pelmora
