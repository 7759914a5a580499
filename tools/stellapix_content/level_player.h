#pragma once
// A player driving the real game through a GameProcess: it reads each dump and taps what a person
// would (the tiles that spell the answer, the hint popup's buttons, on multiple choice the first bet it
// can afford and the right answer, the win popup's continue button), retrying taps on popups that are
// still flying in. The play-tester plays whole
// categories with it; the screenshot tour stops it part way to take pictures.
#include <functional>
#include <string>

#include "engine/io/json_record.h"
#include "game_process.h"

namespace content {

enum Player { kPerfect = 0, kOneLetter = 1, kSolver = 2 };  // buys nothing; one letter a level; the solve
inline constexpr const char* kPlayerNames[] = {"perfect", "one-letter", "solver"};

// Readers of the game's dump; a value of another type than asked for reads as missing.
std::string Str(const engine::Json& object, const char* key);              // "" when missing
bool Bool(const engine::Json& object, const char* key, bool otherwise);
int Int(const engine::Json& object, const char* key, int otherwise);
engine::Json List(const engine::Json& object, const char* key);            // [] when missing
const engine::Json& Section(const engine::Json& dump, const char* key);  // {} when missing
int CurrentLevel(const engine::Json& dump);                              // infoTosave.currentLevel
int Coins(const engine::Json& dump);
bool WinShown(const engine::Json& dump);
bool HintsShown(const engine::Json& dump);
// The index of the first bet the balance covers in a multiple-choice level's bet box, or -1.
int AffordableBet(const engine::Json& dump);

class LevelPlayer {
 public:
  // `patience`: game seconds to wait for any one thing (a scene, a popup) before giving up.
  LevelPlayer(GameProcess& game, Player player, double patience);

  struct Level {
    bool finished = false;
    std::string why;  // when not finished
    int coinsBefore = 0, coinsAfter = 0;
    int letterPrice = -1, solvePrice = -1;  // the game's hints 0 and 2 on this level
  };

  bool Begin();                   // the first look; false when the game ended at once
  Level Play(int n, int count);   // level n of count, from wherever the previous one left the game

  // The steps Play is made of; each false sets `why`.
  bool ReachLevel(int n, std::string* why);              // level n open and taking taps
  bool BuyHint(int hint, std::string* why);              // through the hint popup
  bool Spell(std::string* why, int maxLetters = -1);     // fill empty fields (at most maxLetters of them)
  bool Choose(std::string* why);                         // multiple choice: Bet, then PickAnswer
  bool Bet(std::string* why);                            // the first affordable bet; the answers shown
  bool PickAnswer(std::string* why);                     // tap the button of the right answer
  bool Continue(std::string* why);                       // the win popup's continue button

  bool Look(const std::string& commands);                // send, then read the dump; false once ended
  bool Until(const std::function<bool(const engine::Json&)>& done);  // look every few frames
  const engine::Json& state() const { return d_; }
  bool alive() const { return alive_; }

 private:
  bool Fail(std::string* why, std::string text);
  Level& Dead(Level& out);  // adds why the game ended, when it did

  GameProcess& game_;
  Player player_;
  int maxPolls_;
  engine::Json d_ = engine::Json::object();
  bool alive_ = true;
};

}  // namespace content
