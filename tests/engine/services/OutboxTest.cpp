/*
 * Tests sharing and mailing, which here means writing files into an outbox folder. A share becomes
 * a picture and a text file, a mail becomes one .eml file with the picture attached. Results are
 * delivered through MainThreadQueue, so the tests drain it before they read them, and then list
 * the folder and read the files back. The mail's base64 parts are decoded with a separate small
 * decoder, so the encoder is not checked against itself.
 */
#include "engine/services/MailComposer.h"
#include "engine/services/MailMessage.h"
#include "engine/services/ShareSheet.h"

#include "engine/core/MainThreadQueue.h"
#include "engine/log/Log.h"
#include "engine/storage/Files.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>

namespace engine {
namespace {

using testing_support::TemporaryFolder;

// The PNG signature and a few more bytes. It contains line ends and zeros, which would be changed
// or cut off if the picture were handled as text anywhere on the way.
const std::vector<std::uint8_t> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0x0d};

std::vector<std::string> OutboxFiles(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Directory iteration has no fixed order. After sorting, the names of two shares come as -1.png,
  // -1.txt, -2.png, -2.txt, which the tests index by position.
  std::sort(names.begin(), names.end());
  return names;
}

// Collects six bits per character and emits a byte once eight are there. For Zm8= the values are
// 25, 38 and 60: the first two give 12 bits, of which 8 make f and 4 remain; the third brings them
// to 10, giving o, and the last 2 bits are dropped.
std::string DecodeBase64(std::string_view text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    const auto index = alphabet.find(c);
    if (index == std::string::npos) continue;  // line ends and padding
    // Old bits may run off the top of the unsigned buffer without harm, since the mask below keeps
    // just the byte needed.
    buffer = (buffer << 6) | static_cast<unsigned>(index);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((buffer >> bits) & 0xff);
    }
  }
  return out;
}

// The base64 body of the MIME part whose headers contain `marker`.
std::string PartBody(const std::string& eml, const std::string& marker) {
  const auto headers = eml.find(marker);
  // The body begins after the blank line that ends the part's headers, hence the 4 for two CR LF
  // pairs, and runs to the next boundary. The marker must be present in the message.
  const auto start = eml.find("\r\n\r\n", headers) + 4;
  const auto end = eml.find("--corsavia-", start);
  return eml.substr(start, end - start);
}

class OutboxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    MainThreadQueue::Clear();
  }
  // Must stay declared before outbox_, which builds its path from it.
  TemporaryFolder folder_;
  // A stopped clock: items made in one test share a timestamp, so their names differ only by number.
  Outbox outbox_{folder_ / "outbox", [] { return std::chrono::system_clock::time_point(std::chrono::hours(491000)); }};
};

TEST_F(OutboxTest, SharesAreWrittenAsPictureAndMessageWithUniqueNames) {
  ShareSheet sheet(outbox_);
  std::vector<ShareResult> results;
  sheet.Share(kPng, "Look at my time!", "https://corsavia.example/app", [&](ShareResult r) { results.push_back(r); });
  sheet.Share(kPng, "Again", "", [&](ShareResult r) { results.push_back(r); });
  EXPECT_TRUE(results.empty()) << "results arrive on a later frame";
  MainThreadQueue::Drain();
  EXPECT_EQ(results, (std::vector<ShareResult>{ShareResult::Shared, ShareResult::Shared}));

  const auto files = OutboxFiles(outbox_.Folder());
  ASSERT_EQ(files.size(), 4u);
  EXPECT_TRUE(files[0].starts_with("share-") && files[0].ends_with("-1.png")) << files[0];
  // Cutting 4 characters removes .png and cutting 6 removes -1.png, so the expected names derive
  // from the first one without knowing its timestamp.
  EXPECT_EQ(files[1], files[0].substr(0, files[0].size() - 4) + ".txt");
  EXPECT_EQ(files[2], files[0].substr(0, files[0].size() - 6) + "-2.png") << "same second, next number";
  EXPECT_EQ(Files::ReadAllBytes(outbox_.Folder() / files[0]), kPng);
  EXPECT_EQ(Files::ReadAllText(outbox_.Folder() / files[1]), "Look at my time!\nhttps://corsavia.example/app\n");
  // Without a link the message file has just the text line and no empty second line.
  EXPECT_EQ(Files::ReadAllText(outbox_.Folder() / files[3]), "Again\n");
  EXPECT_EQ(ToString(ShareResult::Shared), "Shared");
}

TEST_F(OutboxTest, ShareWithoutAPlaceToWriteFails) {
  // The outbox would have to be a folder inside a regular file, so nothing can be written and the
  // result must be NotShared.
  std::ofstream(folder_ / "plain") << "not a folder";
  ShareSheet sheet(Outbox(folder_ / "plain" / "outbox"));
  std::optional<ShareResult> result;
  sheet.Share(kPng, "text", "", [&](ShareResult r) { result = r; });
  MainThreadQueue::Drain();
  EXPECT_EQ(result, ShareResult::NotShared);
}

TEST_F(OutboxTest, MailIsAnEmlWithTheTextAndThePictureAttached) {
  MailComposer composer(outbox_);
  std::optional<MailResult> result;
  composer.ComposeMail("support@corsavia.example", "Kereta tidak dikenali — ALDA", "Car: ALDA\nDevice: test\n",
                       kPng, "scan.png", [&](MailResult r) { result = r; });
  MainThreadQueue::Drain();
  ASSERT_EQ(result, MailResult::Saved);

  const auto files = OutboxFiles(outbox_.Folder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("mail-") && files[0].ends_with(".eml")) << files[0];
  const std::string eml = *Files::ReadAllText(outbox_.Folder() / files[0]);
  EXPECT_TRUE(eml.starts_with("To: support@corsavia.example\r\n"));
  // The dash in the subject is not ASCII, so the header carries the text as a UTF-8 base64 encoded
  // word.
  EXPECT_NE(eml.find("\r\nSubject: =?UTF-8?B?" + Base64("Kereta tidak dikenali — ALDA") + "?=\r\n"), std::string::npos);
  EXPECT_NE(eml.find("\r\nMIME-Version: 1.0\r\n"), std::string::npos);
  EXPECT_NE(eml.find("Content-Disposition: attachment; filename=\"scan.png\""), std::string::npos);
  EXPECT_EQ(DecodeBase64(PartBody(eml, "Content-Type: text/plain")), "Car: ALDA\nDevice: test\n");
  const std::string picture = DecodeBase64(PartBody(eml, "Content-Type: image/png"));
  EXPECT_EQ(std::vector<std::uint8_t>(picture.begin(), picture.end()), kPng);
  // The closing boundary of a multipart message ends with two extra hyphens.
  EXPECT_TRUE(eml.ends_with("--\r\n"));
}

TEST_F(OutboxTest, MailHeadersCannotBeInjected) {
  MailComposer composer(outbox_);
  std::optional<MailResult> result;
  // A line break in the recipient would start a header of its own, so the whole mail is refused.
  composer.ComposeMail("a@example.com\r\nBcc: everyone@example.com", "Hi", "body", {}, "", [&](MailResult r) { result = r; });
  MainThreadQueue::Drain();
  EXPECT_EQ(result, MailResult::Failed);

  // Here the message is still built. The subject's line break must not yield a Bcc header, and the
  // slash and both quotes in the file name each turn into an underscore.
  MailMessage message{"a@example.com", "Line\r\nBcc: x@example.com", "", kPng, "../\"evil\".png"};
  const std::string eml = *message.ToEml("b", "Tue, 22 Dec 2026 21:00:00 +0000");
  EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
  EXPECT_NE(eml.find("filename=\"..__evil_.png\""), std::string::npos);
}

TEST(Base64, KnownEncodings) {
  // Lengths of one, two and three bytes cover both paddings and none. The last input needs its
  // explicit length, because a plain literal would end at the zero byte.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff", 2), "AP8="}};
  for (const auto& [plain, encoded] : cases) EXPECT_EQ(Base64(plain), encoded);
}

}  // namespace
}  // namespace engine
