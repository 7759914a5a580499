/*
 * Appends numbered coin changes to a short queue and exports it as JSON.
 */
#include "data/coin_ledger.h"

void CoinLedger::Add(const char* kind, int change, int balance) {
  entries_.push_back({next_++, kind, change, balance});
  // The 65th entry drops number 0, while next_ counts on, so numbers are not reused.
  if (entries_.size() > kKept) entries_.pop_front();
}

nlohmann::ordered_json CoinLedger::ToJson() const {
  nlohmann::ordered_json events = nlohmann::ordered_json::array();
  for (const Entry& e : entries_)
    events.push_back({{"seq", e.seq}, {"kind", e.kind}, {"change", e.change}, {"balance", e.balance}});
  return {{"next", next_}, {"events", std::move(events)}};
}
