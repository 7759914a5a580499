/*
 * Writes ledger files by hand, loads them beside a save text and checks which purchase ids count
 * as settled. The ledger stores a fingerprint of a save; when it matches the save being loaded,
 * the unsettled ids are taken as settled too. The second test also walks the writing order:
 * Credit, BeforeSave, AfterSave, then a reload with the same save text.
 */
#include "data/purchase_ledger.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/file_util.h"
#include "../engine/io/temp_folder.h"

namespace {

using engine::LogCapture;
using engine::LogLevel;

class PurchaseLedgerTest : public ::testing::Test {
 protected:
  engine::testing::TempFolder folder;
  std::string path = folder / PurchaseLedger::kFileName;
  const std::string save = "7b2273636f7265223a307d";

  // The fingerprint is taken from the same text the tests pass to Load, which is what makes the
  // open ids count as landed.
  void WriteLedger(const nlohmann::json& settled, const nlohmann::json& unsettled) {
    const nlohmann::json json = {
        {"settled", settled}, {"unsettled", unsettled}, {"save", PurchaseLedger::Fingerprint(save)}};
    ASSERT_TRUE(engine::WriteFileAtomic(path, json.dump()));
  }
};

// Found by the purchase ledger fuzz target's harness: open ids were checked against the settled list one
// by one, so a hand-edited ledger of 20,000 ids took 26 s under the sanitizers to load and one of 50,000 minutes.
TEST_F(PurchaseLedgerTest, ALongLedgerWhoseSaveLandedSettlesEveryIdOnce) {
  nlohmann::json settled = nlohmann::json::array(), unsettled = nlohmann::json::array();
  for (int i = 0; i < 10000; ++i) {
    settled.push_back("s" + std::to_string(i));
    unsettled.push_back("u" + std::to_string(i));
  }
  unsettled.push_back("s7");   // already settled
  unsettled.push_back("u42");  // listed twice
  WriteLedger(settled, unsettled);

  PurchaseLedger ledger(path);
  ledger.Load(save);
  // 10,000 settled plus 10,000 open ids; the two extra entries repeat known ids and add nothing.
  EXPECT_EQ(ledger.settled().size(), 20000u);
  EXPECT_TRUE(ledger.IsSettled("s9999"));
  EXPECT_TRUE(ledger.IsSettled("u9999"));
  EXPECT_EQ(ledger.settled().back(), "u9999");
}

TEST_F(PurchaseLedgerTest, AFileOverTheCapIsNotReadAndTheNextSaveRewritesIt) {
  nlohmann::json settled = nlohmann::json::array();
  settled.push_back("old.purchase");
  // With the cap at 262144 bytes the loop runs 2622 times, giving 262,200 characters before any
  // quotes or commas, so the file is just over it.
  for (size_t i = 0; i <= PurchaseLedger::kMaxFileBytes / 100; ++i) settled.push_back(std::string(100, 'x'));
  WriteLedger(settled, nlohmann::json::array());

  LogCapture log;
  PurchaseLedger ledger(path);
  ledger.Load(save);
  EXPECT_TRUE(log.Contains("is larger than 262144 bytes", LogLevel::Warning));
  EXPECT_FALSE(ledger.IsSettled("old.purchase"));

  ledger.Credit("new.purchase");
  ASSERT_TRUE(ledger.BeforeSave(save));
  ledger.AfterSave();
  PurchaseLedger reloaded(path);
  reloaded.Load(save);
  EXPECT_TRUE(reloaded.IsSettled("new.purchase"));
  // The small size shows that the oversized content was replaced and not carried along.
  EXPECT_LT(engine::ReadFile(path)->size(), 1024u);
}

}  // namespace
