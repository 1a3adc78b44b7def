/*
 * Checks what PlayerData loads at its start and how it reads and writes values held both in the
 * local settings and in the cloud. Most tests put values into the settings, the cloud or the
 * remote settings, start a store and inspect its memory; Restart destroys that store so that the
 * next one has to load everything afresh. Reads prefer a meaningful cloud value and otherwise take
 * the local one and copy it to the cloud. Later tests cover unlock dates per country, reset, the
 * single instance across scenes, and records that read through the live store.
 */
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/localization/Localization.h"
#include "engine/storage/SqliteCloudStore.h"
#include "game/core/PlayerDataKeys.h"
#include "tests/game/core/PlayerDataFixture.h"

#include <gmock/gmock.h>

namespace game {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// Holds the three values of an owned car that the tests compare. The defaulted equality lets whole
// vectors be compared in a single expectation.
struct OwnedCar {
  std::string carID;
  int32_t colorIndex;
  int32_t garagePositionIndex;
  bool operator==(const OwnedCar&) const = default;
};

// Keeps the order of unlockedCars, so comparing the result also checks the order in which the cars
// were loaded.
std::vector<OwnedCar> Owned(const PlayerData& playerData) {
  std::vector<OwnedCar> out;
  for (const CarPlayerValues& car : playerData.unlockedCars) out.push_back({car.carID, car.colorIndex, car.garagePositionIndex});
  return out;
}

using PlayerDataStoreTest = PlayerDataFixture;

TEST_F(PlayerDataStoreTest, FirstStartOwnsTheRegionsDefaultCarsInCarListOrder) {
  settings().SetString("Country", "MY");
  PlayerData* playerData = StartPlayerData();

  // defaultUnlockedCarIDs is [ALDA, LUMA]; the car list has LUMA before ALDA.
  EXPECT_EQ(Owned(*playerData), (std::vector<OwnedCar>{{"LUMA", 0, 1}, {"ALDA", 0, 0}}));
  EXPECT_EQ(settings().GetString("ALDA"), "OWNED");
  EXPECT_EQ(settings().GetString("LUMA"), "OWNED");
  // The fallback of -1 differs from slot 0, so a key that was not written fails the check.
  EXPECT_EQ(settings().GetInt("ALDA_POS", -1), 0);
  EXPECT_EQ(settings().GetInt("LUMA_POS", -1), 1);
  EXPECT_EQ(settings().GetInt("LUMA_COLOR", -1), 0);
  EXPECT_FALSE(settings().HasKey("GOLA"));
  EXPECT_EQ(playerData->totalChallenges, 5);
}

TEST_F(PlayerDataStoreTest, TheStoredCountryChoosesTheRegion) {
  const struct {
    const char* country;  // nullptr: none stored
    const GlobalGameParams* expected;
  } cases[] = {{"MY", &myParams}, {"ID", &idParams}, {nullptr, &idParams}, {"my", &idParams}, {"NotFound", &idParams}};
  for (const auto& c : cases) {
    // Wipes what the previous round stored, including its country and its default cars, before the
    // next store loads.
    ForgetEverything();
    if (c.country) settings().SetString("Country", c.country);
    Restart();
    PlayerData* playerData = StartPlayerData();
    // Addresses are compared, so the store has to use the region's own parameter object and not an
    // equal copy. Only the exact text MY selects myParams; the lower-case form falls to idParams
    // like an unknown country.
    EXPECT_EQ(&playerData->gParams(), c.expected) << (c.country ? c.country : "(none)");
  }
  // The Indonesian region's default car is GOLA alone.
  EXPECT_EQ(Owned(*PlayerData::instance), (std::vector<OwnedCar>{{"GOLA", 0, 0}}));
}

TEST_F(PlayerDataStoreTest, ALaterStartLoadsOwnedCarsWithTheirPaintAndSlot) {
  settings().SetString("Country", "MY");
  StartPlayerData();
  PlayerData::instance->SetInt("ALDA_COLOR", 2);
  // GOLA is no default car in this region, so it can only become owned through this stored mark.
  PlayerData::instance->SetString("GOLA", "OWNED");  // scanned later
  PlayerData::instance->SetInt("GOLA_POS", 4);
  PlayerData::instance->SetString("NOVA", "OWNED");  // not in the car list
  Restart();

  engine::LogCapture log;
  PlayerData* playerData = StartPlayerData();
  // Loading walks the car definitions and looks up each one's keys, which gives the car list's
  // order and leaves NOVA out. GOLA has no stored colour and gets 0.
  EXPECT_EQ(Owned(*playerData), (std::vector<OwnedCar>{{"LUMA", 0, 1}, {"GOLA", 0, 4}, {"ALDA", 2, 0}}));
  EXPECT_TRUE(log.Contains("Loading from 4 definitions"));
  EXPECT_TRUE(log.Contains("Adding to unlocked cars GOLA"));
  EXPECT_FALSE(log.Contains("Adding to unlocked cars NOVA"));
}

TEST_F(PlayerDataStoreTest, OnlyScoresAboveZeroAreLoadedAndOnlyTheirCompletion) {
  settings().SetFloat("ALDA_TimeAttack", 95.5f);
  settings().SetInt("ALDA_TimeAttack_completed", 1);
  settings().SetFloat("ALDA_Delivery", 0.0f);  // no score: its completion flag is not loaded either
  settings().SetInt("ALDA_Delivery_completed", 1);
  settings().SetFloat("GOLA_TopSpeed", 181.0f);  // a score, not yet won
  // The total is loaded as stored and not worked out from completions: one completed challenge
  // goes with 320 points here. That total passes the thresholds at 100 and 300.
  settings().SetInt("Points", 320);
  settings().SetString("Country", "MY");
  PlayerData* playerData = StartPlayerData();

  EXPECT_THAT(playerData->challengeScores, ElementsAre(Pair("ALDA_TimeAttack", 95.5f), Pair("GOLA_TopSpeed", 181.0f)));
  EXPECT_THAT(playerData->challengeCompletion, ElementsAre("ALDA_TimeAttack"));
  EXPECT_EQ(playerData->completedChallenges, 1);
  EXPECT_EQ(playerData->totalPoints, 320);
  EXPECT_THAT(playerData->unlockedItems, ElementsAre("C1", "C2", "Bonus_Car"));
  EXPECT_THAT(playerData->unlockedColors, ElementsAre("C1", "C2"));
  EXPECT_FALSE(playerData->colorJustUnlocked) << "loading is no fresh unlock";
}

TEST_F(PlayerDataStoreTest, TuningValuesAndControlModeTakeTheirDefaultsUntilStored) {
  PlayerData* playerData = StartPlayerData();
  EXPECT_EQ(playerData->steeringWheelInputMult, 1.5f);
  EXPECT_EQ(playerData->minSteerAngleForGasDim, 10.0f);
  EXPECT_EQ(playerData->gasCoeffAtMaxSteerAngle, 0.5f);
  // The cloud holds no choice yet and its absent integer reads 0: not chosen, so the first countdown
  // asks.
  EXPECT_EQ(mobileControllerType, 0);
  EXPECT_EQ(controllerType, VehicleControllerType::Mobile);

  // Takes effect at once and is also stored, as the value after the restart shows.
  playerData->SetControlMode(3);
  EXPECT_EQ(mobileControllerType, 3);
  playerData->SetFloat("SteeringWheelSensi", 2.25f);
  playerData->SetFloat("GasCoeffAtMaxSteerAngle", 0.75f);
  Restart();
  // The old pointer is dead after Restart, so it has to be replaced before the next read.
  playerData = StartPlayerData();
  EXPECT_EQ(mobileControllerType, 3);
  EXPECT_EQ(playerData->steeringWheelInputMult, 2.25f);
  EXPECT_EQ(playerData->gasCoeffAtMaxSteerAngle, 0.75f);
  // Nothing was stored for this one, so it keeps its default next to the two loaded values.
  EXPECT_EQ(playerData->minSteerAngleForGasDim, 10.0f);
}

TEST_F(PlayerDataStoreTest, TheLanguageIsTheStoredChoiceAtLoad) {
  // The localization object is shared by the whole process. Starting from English means that "id"
  // can only come from the load, and the last line puts English back for the tests that follow.
  engine::Localization::Instance().ChangeLanguage("en");
  settings().SetString("LanguageCode", "id");
  StartPlayerData();
  EXPECT_EQ(engine::Localization::Instance().CurrentLanguageCode(), "id");
  engine::Localization::Instance().ChangeLanguage("en");
}

// --- The cloud-backed reads ---------------------------------------------------------------------

TEST_F(PlayerDataStoreTest, WithoutTheCloudReadsAndWritesUseTheStoredSettingsOnly) {
  PlayerData* playerData = StartPlayerData(false);  // the cloud's initialisation has not arrived yet
  ASSERT_FALSE(platform.cloud().IsInitialized());
  // Written straight into the settings, so the read below shows that the local value is used while
  // the cloud is not ready.
  settings().SetInt("Points", 40);
  EXPECT_EQ(playerData->GetInt("Points", 0), 40);
  EXPECT_EQ(playerData->GetString("PlayerName", "Player123"), "Player123");
  playerData->SetFloat("SoundVolume", 0.25f);
  EXPECT_EQ(settings().GetFloat("SoundVolume"), 0.25f);

  engine::LogCapture log;
  engine::MainThreadQueue::Drain();  // the initialisation arrives
  EXPECT_TRUE(log.Contains("Successfully synchronised in-memory keys and values."));
  // Initialising the cloud does not push earlier local writes into it; 0.0 is what an absent
  // number reads as.
  EXPECT_EQ(platform.cloud().GetDouble("SoundVolume"), 0.0) << "written before the cloud was there";
}

// Both places hold a different value for each key, so the result shows which one is preferred. The
// larger number does not decide it: BrakeAssist is 0.3 in the cloud and 0.9 locally, and 0.3 is
// returned.
TEST_F(PlayerDataStoreTest, AMeaningfulCloudValueWinsOverTheLocalOne) {
  InitializeCloud();
  PlayerData* playerData = StartPlayerData();
  engine::CloudStore& cloud = platform.cloud();
  cloud.SetString("PlayerName", "Siti");
  settings().SetString("PlayerName", "Budi");
  cloud.SetLong("Points", 400);
  settings().SetInt("Points", 250);
  cloud.SetDouble("BrakeAssist", 0.3);
  settings().SetFloat("BrakeAssist", 0.9f);

  engine::LogCapture log;
  EXPECT_EQ(playerData->GetString("PlayerName", ""), "Siti");
  EXPECT_TRUE(log.Contains("Loading from cloud : PlayerName / Siti"));
  EXPECT_EQ(playerData->GetInt("Points", 0), 400);
  EXPECT_EQ(playerData->GetFloat("BrakeAssist", 0.8f), 0.3f);
  EXPECT_EQ(settings().GetInt("Points"), 250) << "a read does not write locally";
}

TEST_F(PlayerDataStoreTest, AnEmptyDefaultOrZeroCloudValueFallsBackToTheLocalOneAndMigratesIt) {
  InitializeCloud();
  PlayerData* playerData = StartPlayerData();
  engine::CloudStore& cloud = platform.cloud();
  settings().SetString("LanguageCode", "ms");     // cloud: absent
  settings().SetInt("Points", 250);               // cloud: absent, reads as the default 0
  // For integers the caller's default matters. Read with a default of 2, the cloud's 2 cannot be
  // told from an absent value, so the local 4 is returned and later replaces the 2 in the cloud.
  cloud.SetLong("ControlMode", 2);                // equals this read's default
  settings().SetInt("ControlMode", 4);
  cloud.SetDouble("SteerAssist", 0.0);            // exactly 0
  settings().SetFloat("SteerAssist", 0.6f);

  EXPECT_EQ(playerData->GetString("LanguageCode", ""), "ms");
  EXPECT_EQ(playerData->GetInt("Points", 0), 250);
  EXPECT_EQ(playerData->GetInt("ControlMode", 2), 4);
  EXPECT_EQ(playerData->GetFloat("SteerAssist", 0), 0.6f);
  // The copies go into the cloud together at the end of the frame.
  playerData->FlushMigrations();
  EXPECT_EQ(cloud.GetString("LanguageCode"), "ms");
  EXPECT_EQ(cloud.GetLong("Points"), 250);
  EXPECT_EQ(cloud.GetLong("ControlMode"), 4);
  // 0.6f widened to double is not the same number as the literal 0.6, so the expected value has to
  // take the same conversion.
  EXPECT_EQ(cloud.GetDouble("SteerAssist"), static_cast<double>(0.6f));
  // With nothing stored anywhere the read's default comes back.
  EXPECT_EQ(playerData->GetFloat("MusicVolume", 1.0f), 1.0f);
  EXPECT_EQ(playerData->GetInt("CameraMode", 0), 0);
}

TEST_F(PlayerDataStoreTest, WritesReachTheCloudAndTheStoredSettings) {
  InitializeCloud();
  PlayerData* playerData = StartPlayerData();
  // Direct writes show up in the cloud without FlushMigrations; only the copies made by reads wait
  // for the end of the frame.
  playerData->SetString("PlayerName", "Ayu");
  playerData->SetInt("LastSelectedCar", 3);
  playerData->SetFloat("SfxVolume", 0.5f);
  playerData->SetBrakeAssist(0.7f);
  EXPECT_EQ(platform.cloud().GetString("PlayerName"), "Ayu");
  EXPECT_EQ(platform.cloud().GetLong("LastSelectedCar"), 3);
  // 0.5 is exact in both float and double and needs no cast, unlike the 0.7f below.
  EXPECT_EQ(platform.cloud().GetDouble("SfxVolume"), 0.5);
  EXPECT_EQ(platform.cloud().GetDouble("BrakeAssist"), static_cast<double>(0.7f));
  EXPECT_EQ(settings().GetString("PlayerName"), "Ayu");
  EXPECT_EQ(settings().GetInt("LastSelectedCar"), 3);
  EXPECT_EQ(settings().GetFloat("BrakeAssist"), 0.7f);
}

TEST_F(PlayerDataStoreTest, ACarOwnedOnAnotherInstallationIsLoadedFromTheCloud) {
  {
    // A second store on the same folder plays the other installation. It is closed at the end of
    // the block, before this installation's cloud is initialised, so its writes are already there
    // to be loaded.
    engine::SqliteCloudStore otherDevice(folder / "cloud");
    otherDevice.InitializeAsync();
    engine::MainThreadQueue::Drain();
    otherDevice.SetString("GOLA", "OWNED");
    otherDevice.SetLong("GOLA_POS", 5);
    otherDevice.SetLong("GOLA_COLOR", 1);
    otherDevice.SetDouble("GOLA_TopSpeed", 190.5);
  }
  InitializeCloud();
  settings().SetString("Country", "MY");
  PlayerData* playerData = StartPlayerData();
  // Slot 5 and colour 1 come from the cloud, while the place in the middle comes from the car
  // list.
  EXPECT_EQ(Owned(*playerData), (std::vector<OwnedCar>{{"LUMA", 0, 1}, {"GOLA", 1, 5}, {"ALDA", 0, 0}}));
  EXPECT_THAT(playerData->challengeScores, ElementsAre(Pair("GOLA_TopSpeed", 190.5f)));
}

// The key is looked up as a string, so a stored number counts as absent, and so does an empty
// text. HasKey therefore cannot tell whether a numeric value such as Points exists. The text
// "false" is not empty and counts as present.
TEST_F(PlayerDataStoreTest, HasKeyMeansANonEmptyString) {
  PlayerData* playerData = StartPlayerData();
  settings().SetString("WelcomeShown", "");
  settings().SetInt("Points", 5);  // stored with another type: reads as absent
  EXPECT_FALSE(playerData->HasKey("WelcomeShown"));
  EXPECT_FALSE(playerData->HasKey("Points"));
  EXPECT_FALSE(playerData->HasKey("Nothing"));
  settings().SetString("WelcomeShown", "false");
  EXPECT_TRUE(playerData->HasKey("WelcomeShown"));
}

// --- Timed unlock dates -----------------------------------------------------------------------------

TEST_F(PlayerDataStoreTest, RemoteDatesOfTheStoredCountryAreCollected) {
  // A key is made of the car, _Unlock_ and the country. This one load serves all the starts below,
  // since the remote settings outlast ForgetEverything and Restart.
  ASSERT_TRUE(platform.remoteSettings().LoadFromJson(R"({
      "GOLA_Unlock_MY": "6/15/2019 10:00:00 AM",
      "ALDA_Unlock_MY": "12/25/2026 10:00:00 PM",
      "LUMA_Unlock_ID": "1/15/2027 9:00:00 AM",
      "Welcome_Text": "hello"})", "test"));
  const struct {
    const char* country;  // nullptr: none stored, which reads as MY here
    std::vector<std::string> cars;
  } cases[] = {{"MY", {"ALDA", "GOLA"}}, {nullptr, {"ALDA", "GOLA"}}, {"ID", {"LUMA"}}};
  // With no country stored, the dates are those of MY, whereas the region's parameters fall back
  // to idParams. The two defaults are separate, so changing one does not change the other.
  for (const auto& c : cases) {
    ForgetEverything();
    if (c.country) settings().SetString("Country", c.country);
    Restart();
    PlayerData* playerData = StartPlayerData();
    std::vector<std::string> found;
    // The map is ordered by car, which is why ALDA comes before GOLA although the JSON names GOLA
    // first.
    for (const auto& [car, date] : playerData->carUnlockDate) found.push_back(car);
    EXPECT_EQ(found, c.cars) << (c.country ? c.country : "(none)");
  }
  ForgetEverything();
  settings().SetString("Country", "MY");
  Restart();
  PlayerData* playerData = StartPlayerData();
  EXPECT_EQ(playerData->carUnlockDate.at("GOLA"), local_days{2019y / 6 / 15} + 10h);
  // The text is month first with a twelve-hour clock: 12/25 is the 25th of December and 10 PM
  // becomes 22 hours. The result is a local time without a zone.
  EXPECT_EQ(playerData->carUnlockDate.at("ALDA"), local_days{2026y / 12 / 25} + 22h);
}

TEST_F(PlayerDataStoreTest, AnUnreadableRemoteDateIsLoggedAndTheOthersStay) {
  settings().SetString("Country", "MY");
  PlayerData* playerData = StartPlayerData();
  ASSERT_TRUE(platform.remoteSettings().LoadFromJson(R"({
      "ALDA_Unlock_MY": "next week",
      "GOLA_Unlock_MY": "6/15/2019 10:00:00 AM",
      "ALDA_Unlock_MYS": "6/15/2019 10:00:00 AM",
      "_Unlock_MY": "6/15/2019 10:00:00 AM"})", "test"));
  engine::LogCapture log;
  // Raising the event by hand runs the store's handler inside the capture. It works at once, so no
  // drain is needed before the checks.
  platform.remoteSettings().updated.Invoke();

  EXPECT_TRUE(log.Contains("Remote Settings Updated"));
  // ALDA's bad entry must not end the scan, or GOLA's good date could be lost with it.
  ASSERT_EQ(playerData->carUnlockDate.size(), 1u);
  EXPECT_EQ(playerData->carUnlockDate.at("GOLA"), local_days{2019y / 6 / 15} + 10h);
  int errors = 0;
  // Each comparison adds 1 for an error line and 0 for another.
  for (const engine::LogLine& line : log.Lines()) errors += line.level == engine::LogLevel::Error;
  EXPECT_EQ(errors, 3) << "the bad date, the key with text after the country and the key without car";
}

TEST_F(PlayerDataStoreTest, AnUpdateReplacesTheDates) {
  std::ofstream(folder / "remote.json") << R"({"GOLA_Unlock_MY": "6/15/2019 10:00:00 AM"})";
  settings().SetString("Country", "MY");
  PlayerData* playerData = StartPlayerData();
  EXPECT_THAT(playerData->carUnlockDate, IsEmpty()) << "no update has arrived yet";
  // Reads the file again and announces the update; writing the file alone changes nothing in the
  // store.
  platform.remoteSettings().Refresh();
  EXPECT_EQ(playerData->carUnlockDate.size(), 1u);
  std::ofstream(folder / "remote.json") << R"({"ALDA_Unlock_MY": "1/2/2027"})";
  platform.remoteSettings().Refresh();
  // The second file no longer names GOLA, so a size of 1 shows that the old dates were discarded
  // and not merged with the new ones.
  ASSERT_EQ(playerData->carUnlockDate.size(), 1u);
  // A date without a time of day means midnight.
  EXPECT_EQ(playerData->carUnlockDate.at("ALDA"), local_days{2027y / 1 / 2});
}

TEST_F(PlayerDataStoreTest, ACountryStoredAfterTheLoadBringsItsDatesAndTheDefaultStaysOutOfTheCloud) {
  // A first start whose country answer comes after the load: the dates are first the default region's.
  InitializeCloud();
  ASSERT_TRUE(platform.remoteSettings().LoadFromJson(R"({
      "ALDA_Unlock_MY": "12/25/2026 10:00:00 PM",
      "LUMA_Unlock_ID": "1/15/2027 9:00:00 AM"})", "test"));
  PlayerData* playerData = StartPlayerData();
  // One frame gives pending copies the chance to reach the cloud, which the check on Country below
  // needs.
  engine_->loop().RunFrames(1);
  ASSERT_THAT(playerData->carUnlockDate, ElementsAre(Pair("ALDA", local_days{2026y / 12 / 25} + 22h)));
  // A cloud value wins over the local one, so a default copied there would later override the
  // player's real answer.
  EXPECT_FALSE(platform.cloud().FindString("Country")) << "the default read is no choice to keep";

  // Written past PlayerData, with no call that tells it. The next frame has to notice the change,
  // swap the dates and copy the choice to the cloud.
  settings().SetString("Country", "ID");
  engine_->loop().RunFrames(1);
  EXPECT_THAT(playerData->carUnlockDate, ElementsAre(Pair("LUMA", local_days{2027y / 1 / 15} + 9h)));
  EXPECT_EQ(platform.cloud().GetString("Country"), "ID");
}

// --- Reset and lifetime -------------------------------------------------------------------------------

TEST_F(PlayerDataStoreTest, ResetDataMakesTheNextStartAFirstStart) {
  InitializeCloud();
  settings().SetString("Country", "MY");
  PlayerData* playerData = StartPlayerData();
  playerData->SetString("GOLA", "OWNED");
  playerData->SetInt("Points", 350);
  playerData->SetFloat("ALDA_TimeAttack", 95.0f);
  // GOLA was marked as owned only in storage. The new start loads it beside the two default cars,
  // which makes the three expected below.
  Restart();
  playerData = StartPlayerData();
  ASSERT_EQ(playerData->unlockedCars.size(), 3u);

  playerData->ResetData();
  EXPECT_EQ(playerData->totalPoints, 350) << "memory keeps its values until the next start";
  EXPECT_EQ(playerData->unlockedCars.size(), 3u);
  EXPECT_FALSE(settings().HasKey("Points"));
  EXPECT_FALSE(settings().HasKey("Country"));
  // An absent text reads as empty and an absent number as 0, so these two checks stand for removal
  // from the cloud.
  EXPECT_EQ(platform.cloud().GetString("GOLA"), "");
  EXPECT_EQ(platform.cloud().GetLong("Points"), 0);

  // The reset also removed the country. Without storing it again the next start would take the
  // other region, whose default car is GOLA alone.
  settings().SetString("Country", "MY");
  Restart();
  playerData = StartPlayerData();
  EXPECT_EQ(Owned(*playerData), (std::vector<OwnedCar>{{"LUMA", 0, 1}, {"ALDA", 0, 0}}));
  EXPECT_EQ(playerData->totalPoints, 0);
  EXPECT_THAT(playerData->challengeScores, IsEmpty());
}

TEST_F(PlayerDataStoreTest, TheFirstStoreStaysAndSurvivesSceneLoads) {
  engine::SceneManager::RegisterScene("Garage_Scene", 0, [](engine::Scene&) {});
  engine::SceneManager::RegisterScene("Race_Circuit", 1, [](engine::Scene&) {});
  ASSERT_TRUE(engine::SceneManager::LoadScene("Garage_Scene"));
  PlayerData* first = StartPlayerData();
  EXPECT_EQ(PlayerData::instance, first);
  EXPECT_EQ(PlayerDataAccess::Current(), first);

  engine::LogCapture log;
  // The object is fetched at once, because the duplicate is gone after the next frame.
  engine::Object* second = StartPlayerData()->gameObject();
  engine_->loop().RunFrames(1);
  // The duplicate's end must not clear or replace the shared instance.
  EXPECT_EQ(PlayerData::instance, first);
  EXPECT_FALSE(log.Contains("Remote Settings Updated")) << "the duplicate loads nothing";
  EXPECT_EQ(engine::Object::FindObjectsOfType<PlayerData>().size(), 1u);
  (void)second;

  ASSERT_TRUE(engine::SceneManager::LoadScene("Race_Circuit"));
  engine_->loop().RunFrames(1);
  EXPECT_EQ(PlayerData::instance, first);
  // Objects in this scene are kept when another scene is loaded, which is why the pointer is still
  // valid here.
  EXPECT_EQ(first->gameObject()->scene(), engine::SceneManager::DontDestroyOnLoadScene());
}

TEST_F(PlayerDataStoreTest, ThePlayerNameDefaultIsTheSignedInAliasElseANumberedPlayer) {
  PlayerData* playerData = StartPlayerData();
  const std::string guest = playerData->PlayerNameDefault();
  // Checked first, because cutting and converting a shorter text could throw. Six letters and a
  // three-digit number from 100 to 999 make nine characters.
  ASSERT_EQ(guest.size(), 9u) << guest;
  EXPECT_EQ(guest.substr(0, 6), "Player");
  const int number = std::stoi(guest.substr(6));
  EXPECT_GE(number, 100);
  EXPECT_LE(number, 999);
  // The same store is asked again after the sign-in, so the default has to be worked out at each
  // call and not kept from the first one.
  SignIn();
  EXPECT_EQ(playerData->PlayerNameDefault(), platform.gameServices().LocalPlayer().alias);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST_F(PlayerDataStoreTest, TheRecordsReadTheirSavedValuesThroughTheLiveStore) {
  settings().SetString("Country", "MY");  // GOLA is no default car here
  // These values are stored although GOLA is not owned here, so they do not come from the list of
  // unlocked cars.
  settings().SetInt("GOLA_COLOR", 2);
  settings().SetInt("GOLA_POS", 6);
  settings().SetFloat("GOLA_TopSpeed", 181.5f);
  PlayerData* playerData = StartPlayerData();
  ASSERT_EQ(PlayerDataAccess::Current(), playerData);
  // Building the record from an ID fetches its colour and slot through the current store, so a
  // store has to be running before this line.
  const CarPlayerValues gola("GOLA");
  EXPECT_EQ(gola.colorIndex, 2);
  EXPECT_EQ(gola.garagePositionIndex, 6);
  EXPECT_EQ(Challenge("GOLA_TopSpeed").HighScore(), 181.5f);
  EXPECT_EQ(Challenge("GOLA_TopSpeed").FormattedHighScore(), "181.5 KMH");

  Restart();
  // Both ways to the store must be empty once it is destroyed; otherwise a record built later
  // would read through a dangling pointer.
  EXPECT_EQ(PlayerDataAccess::Current(), nullptr) << "a destroyed store is no longer read";
  EXPECT_EQ(PlayerData::instance, nullptr);
}

}  // namespace
}  // namespace game
