#pragma once
// The last changes of the coin balance, each with the reason the game gave for it, numbered from the
// start of the run. The state dump shows them ("coinLedger"), so random play can check that the balance
// moves only by the amounts the game's own events record. Kept short: a long run must not grow it.
#include <cstdint>
#include <deque>
#include <string>

#include <nlohmann/json.hpp>

class CoinLedger {
 public:
  static constexpr size_t kKept = 64;

  // `change` is what the event added (negative for a price); `balance` the coins after it. A "set"
  // (the save read at boot, a restored cloud copy) replaces the balance instead of adding to it.
  void Earned(int change, int balance) { Add("earn", change, balance); }
  void Spent(int price, int balance) { Add("spend", -price, balance); }
  void Set(int balance) { Add("set", balance, balance); }

  // {"next": N, "events": [{"seq": .., "kind": .., "change": .., "balance": ..}, ..]}, oldest first.
  nlohmann::ordered_json ToJson() const;

 private:
  struct Entry {
    int64_t seq;
    const char* kind;
    int change;
    int balance;
  };
  void Add(const char* kind, int change, int balance);
  std::deque<Entry> entries_;
  int64_t next_ = 0;
};
