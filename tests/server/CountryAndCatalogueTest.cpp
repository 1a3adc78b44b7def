// The caller's country from the address table, who may forward an address, and the boards the server
// takes from the game's records.
#include "SourceDir.h"
#include "tests/server/ServerHarness.h"

#include <gtest/gtest.h>

namespace {

using server::ParseRange;
using server_testing::Backend;
using server_testing::json;
using server_testing::ServerHarness;

// Tries the parts behind the server's country lookup mostly without a server: range parsing, table
// loading and the choice of client address are called directly on literal input. One test joins
// them: it puts a table and a proxy into the ServerOptions, starts a harness with these and asks
// /json, so a forwarded address has to pass the proxy check before its country is looked up. The
// board catalogue test stands apart and loads the assets of the source tree, so its numbers depend
// on the data there.
TEST(AddressRangeTest, RangesAreReadStrictly) {
  struct Case {
    const char* text;
    bool valid;
    std::uint32_t first, last;
  };
  for (const Case& c : {Case{"10.0.0.0/8", true, 0x0A000000, 0x0AFFFFFF}, Case{"203.0.113.7", true, 0xCB007107, 0xCB007107},
                        Case{"203.0.113.7/24", true, 0xCB007100, 0xCB0071FF}, Case{"0.0.0.0/0", true, 0, 0xFFFFFFFF},
                        Case{"256.0.0.1", false, 0, 0}, Case{"1.2.3", false, 0, 0}, Case{"1.2.3.4/33", false, 0, 0},
                        Case{"1.2.3.4/", false, 0, 0}, Case{"1.2.3.4 ", false, 0, 0}, Case{"::1", false, 0, 0},
                        Case{"0001.2.3.4", false, 0, 0}}) {
    std::optional<server::AddressRange> range = ParseRange(c.text);
    ASSERT_EQ(range.has_value(), c.valid) << c.text;
    // Refused rows have no bounds to compare; their zeros only fill the struct.
    if (range) {
      EXPECT_EQ(range->first, c.first) << c.text;
      EXPECT_EQ(range->last, c.last) << c.text;
    }
  }
}

TEST(GeoTableTest, AMalformedTableNamesItsEntry) {
  server::GeoTable table;
  std::string error;
  // Entries count from zero, so the second one is ranges[1]. The good entry before it does not
  // save the load.
  EXPECT_FALSE(table.LoadText(R"({"ranges": [{"range": "1.0.0.0/8", "country": "MY"}, {"range": "x", "country": "ID"}]})", &error));
  EXPECT_EQ(error, "ranges[1]: needs \"range\" (or \"from\" and \"to\") and a two-letter \"country\"");
  EXPECT_FALSE(table.LoadText(R"({"ranges": [{"from": "9.0.0.0", "to": "8.0.0.0", "country": "MY"}]})", &error));
  EXPECT_FALSE(table.LoadText("[]", &error));
}

TEST(TrustedProxiesTest, AForwardedAddressIsBelievedOnlyFromAProxy) {
  server::TrustedProxies proxies;
  ASSERT_TRUE(proxies.Add("10.1.0.0/16"));
  struct Case {
    const char* peer;
    const char* forwarded;
    const char* client;
  };
  for (const Case& c : {Case{"198.51.100.9", "203.0.113.5", "198.51.100.9"},            // not a proxy: ignored
                        Case{"10.1.2.3", "203.0.113.5", "203.0.113.5"},                 // one proxy
                        Case{"10.1.2.3", "203.0.113.5, 10.1.9.9", "203.0.113.5"},       // two proxies
                        Case{"10.1.2.3", "6.6.6.6, 203.0.113.5", "203.0.113.5"},        // a spoofed first hop
                        Case{"10.1.2.3", "", "10.1.2.3"}}) {
    EXPECT_EQ(proxies.ClientAddress(c.peer, c.forwarded), c.client) << c.peer << " / " << c.forwarded;
  }
}

TEST(CountryServiceTest, TheAnswerCarriesTheMappedCountryOrFails) {
  server::ServerOptions options = ServerHarness::Unlimited();
  std::string error;
  ASSERT_TRUE(options.geo.LoadText(R"({"ranges": [{"range": "203.0.113.0/24", "country": "MY"},
      {"from": "198.51.100.0", "to": "198.51.100.127", "country": "ID"}, {"range": "192.0.2.0/24", "country": "SG"}]})",
                                   &error))
      << error;
  // The harness's client connects over loopback; unless that address counts as a proxy, the
  // X-Forwarded-For below would be ignored and each case would ask about 127.0.0.1.
  ASSERT_TRUE(options.proxies.Add("127.0.0.1"));
  ServerHarness harness(Backend::Sqlite, std::move(options));
  server_testing::Client client = harness.NewClient();
  struct Case {
    const char* address;
    const char* status;
    const char* country;
  };
  for (const Case& c : {Case{"203.0.113.77", "success", "MY"}, Case{"198.51.100.127", "success", "ID"},
                        Case{"198.51.100.128", "fail", ""}, Case{"192.0.2.1", "success", "SG"}, Case{"8.8.4.4", "fail", ""}}) {
    server_testing::Answer answer = client.Send("GET", "/json", "", {{"X-Forwarded-For", c.address}});
    // An address without a country is still a 200; the body's status tells success from fail.
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["status"], c.status) << c.address;
    EXPECT_EQ(answer.body.value("countryCode", ""), c.country) << c.address;
    EXPECT_EQ(answer.body["query"], c.address);
  }
}

TEST(BoardCatalogueTest, EveryChallengeIsABoardRankedAsTheGameRanksIt) {
  server::BoardCatalogue boards;
  std::string error;
  ASSERT_TRUE(boards.Load(std::filesystem::path(CORSAVIA_SOURCE_DIR) / "assets", &error)) << error;
  // An exact count: adding or removing a board in the assets means changing it here.
  EXPECT_EQ(boards.Size(), 84u);
  const server::BoardRules* speed = boards.Find("ALDA_TopSpeed_Coast");
  ASSERT_NE(speed, nullptr);
  EXPECT_EQ(speed->order, engine::LeaderboardOrder::HigherIsBetter);
  EXPECT_FALSE(speed->isTime);
  const server::BoardRules* race = boards.Find("ALDA_Race_CircuitA");
  ASSERT_NE(race, nullptr);
  EXPECT_EQ(race->order, engine::LeaderboardOrder::LowerIsBetter);
  // The fastest car's design top speed is within the limit, and twice it is not.
  EXPECT_GT(boards.TopSpeedLimit(), 200);
  EXPECT_LT(boards.TopSpeedLimit(), 400);
  // The limit is inclusive: the value itself gives an empty refusal, one more gives a reason.
  EXPECT_TRUE(boards.Refusal(*speed, boards.TopSpeedLimit()).empty());
  EXPECT_FALSE(boards.Refusal(*speed, boards.TopSpeedLimit() + 1).empty());
}

}  // namespace
