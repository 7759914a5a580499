#include "level_player.h"

#include <algorithm>
#include <charconv>

#include "data/game_type.h"
#include "engine/text/unicode.h"

namespace content {

using engine::Json;

namespace {

constexpr int kPollFrames = 5;  // frames between two looks at the state while waiting for something
constexpr int kMaxTries = 12;   // taps on a button that is still flying in before giving up

int HintCost(const Json& d, int hint) {
  auto it = d.find("hintsCost");
  if (it == d.end() || !it->is_array() || static_cast<int>(it->size()) <= hint) return -1;
  return (*it)[static_cast<size_t>(hint)].is_number_integer() ? (*it)[static_cast<size_t>(hint)].get<int>() : -1;
}

// What the game shows, for a message about a wait that did not end.
std::string StateText(const Json& d) {
  std::string popups;
  for (const Json& p : List(d, "popups"))
    if (p.is_string()) popups += (popups.empty() ? "" : ",") + p.get<std::string>();
  return "scene " + std::to_string(Int(d, "scene", -1)) + ", level " + std::to_string(CurrentLevel(d)) +
         (Bool(d, "isPaused", false) ? ", paused" : "") + (Bool(d, "levelCompleted", false) ? ", completed" : "") +
         (popups.empty() ? "" : ", popups " + popups);
}

// The path that names tile `i` of the dump: tiles of one name are told apart by their place among
// the tray's children, which is the dump's order.
std::string TilePath(const Json& tiles, size_t i) {
  const std::string path = Str(tiles[i], "path");
  int same = 0, before = 0;
  for (size_t j = 0; j < tiles.size(); ++j)
    if (Str(tiles[j], "path") == path) {
      ++same;
      if (j < i) ++before;
    }
  return same > 1 ? path + "[" + std::to_string(before) + "]" : path;
}

// Multiple choice: the dump's "choice" section lists the bets and the answer buttons.
bool IsChoice(const Json& d) { return Int(d, "type", -1) == static_cast<int>(GameType::ChoseAnAnswer); }

Json ChoiceList(const Json& d, const char* key) {
  return List(Section(d, "choice"), key);
}

}  // namespace

std::string Str(const Json& object, const char* key) {
  auto it = object.is_object() ? object.find(key) : object.end();
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

bool Bool(const Json& object, const char* key, bool otherwise) {
  auto it = object.is_object() ? object.find(key) : object.end();
  return it != object.end() && it->is_boolean() ? it->get<bool>() : otherwise;
}

int Int(const Json& object, const char* key, int otherwise) {
  auto it = object.is_object() ? object.find(key) : object.end();
  return it != object.end() && it->is_number_integer() ? it->get<int>() : otherwise;
}

Json List(const Json& object, const char* key) {
  auto it = object.is_object() ? object.find(key) : object.end();
  return it != object.end() && it->is_array() ? *it : Json::array();
}

const Json& Section(const Json& dump, const char* key) {
  static const Json empty = Json::object();
  auto it = dump.find(key);
  return it != dump.end() && it->is_object() ? *it : empty;
}

int CurrentLevel(const Json& d) { return Int(Section(d, "infoTosave"), "currentLevel", 0); }
int Coins(const Json& d) { return Int(d, "coins", 0); }
bool WinShown(const Json& d) { return Bool(Section(d, "winPopup"), "active", false); }
bool HintsShown(const Json& d) { return Bool(Section(d, "hintPopup"), "active", false); }

int AffordableBet(const Json& d) {
  const Json bets = ChoiceList(d, "betBox");
  for (size_t k = 0; k < bets.size(); ++k) {
    const std::string label = bets[k].is_string() ? bets[k].get<std::string>() : "";
    int amount = -1;
    auto [end, ec] = std::from_chars(label.data(), label.data() + label.size(), amount);
    if (ec == std::errc() && end == label.data() + label.size() && Coins(d) >= amount) return static_cast<int>(k);
  }
  return -1;
}

LevelPlayer::LevelPlayer(GameProcess& game, Player player, double patience)
    : game_(game), player_(player), maxPolls_(std::max(1, static_cast<int>(patience * 60 / kPollFrames))) {}

// Plays level `n` of `count` from wherever the previous one left the game.
LevelPlayer::Level LevelPlayer::Play(int n, int count) {
  Level out;
  if (!ReachLevel(n, &out.why)) return out;
  out.coinsBefore = Coins(d_);
  out.letterPrice = HintCost(d_, 0);
  out.solvePrice = HintCost(d_, 2);
  if (IsChoice(d_)) {
    if (!Choose(&out.why)) return out;
  } else {
    if (player_ == kOneLetter && out.letterPrice >= 0 && Coins(d_) >= out.letterPrice && !BuyHint(0, &out.why)) return out;
    if (player_ == kSolver && out.solvePrice >= 0 && Coins(d_) >= out.solvePrice && !BuyHint(2, &out.why)) return out;
    if (!WinShown(d_) && !Spell(&out.why)) return out;
  }
  if (!Until(WinShown)) {
    out.why = Bool(d_, "levelCompleted", false) ? "the level was solved but the win popup did not open"
              : IsChoice(d_)                    ? "the right answer is tapped but the level did not end"
                                                : "the answer is spelled but the level did not end";
    return Dead(out);
  }
  out.coinsAfter = Coins(d_);
  if (CurrentLevel(d_) != n + 1) {
    out.why = "after the win the category stands at level " + std::to_string(CurrentLevel(d_)) + ", not " +
              std::to_string(n + 1);
    return out;
  }
  if (!Continue(&out.why)) return out;
  if (n == count && !Until([](const Json& d) { return Int(d, "scene", -1) == 0; })) {
    out.why = "after the category's last level the game did not go back to the menu";
    return Dead(out);
  }
  out.finished = true;
  return out;
}

bool LevelPlayer::Begin() { return Look("frames 1"); }

// Sends commands; false once the game has ended.
bool LevelPlayer::Look(const std::string& commands) {
  auto d = game_.Send(commands);
  if (!d) {
    alive_ = false;
    return false;
  }
  d_ = std::move(*d);
  return true;
}

bool LevelPlayer::Until(const std::function<bool(const Json&)>& done) {
  for (int i = 0; alive_ && i < maxPolls_; ++i) {
    if (done(d_)) return true;
    if (!Look("frames " + std::to_string(kPollFrames))) return false;
  }
  return alive_ && done(d_);
}

LevelPlayer::Level& LevelPlayer::Dead(Level& out) {
  if (!alive_) out.why += " (the game ended: " + game_.LastLogLine() + ")";
  return out;
}

bool LevelPlayer::Fail(std::string* why, std::string text) {
  *why = std::move(text);
  if (!alive_) *why += " (the game ended: " + game_.LastLogLine() + ")";
  return false;
}

bool LevelPlayer::ReachLevel(int n, std::string* why) {
  auto playable = [](const Json& d) {
    return Int(d, "scene", -1) == 1 && !Bool(d, "isPaused", true) && !Bool(d, "levelCompleted", false) &&
           !WinShown(d) && !Section(d, "levelManager").empty();
  };
  // A level can end before the player has touched it (an empty answer counts as solved); then the
  // category stands one further with the popup of a win nobody played.
  auto solvedUntouched = [n](const Json& d) {
    return Int(d, "scene", -1) == 1 && WinShown(d) && !Bool(Section(d, "winPopup"), "continued", false) &&
           CurrentLevel(d) == n + 1;
  };
  if (!Until([&](const Json& d) { return playable(d) || solvedUntouched(d); }))
    return Fail(why, "the level did not open for play (" + StateText(d_) + ")");
  if (solvedUntouched(d_)) return Fail(why, "the level counted as solved before any letter was placed");
  if (CurrentLevel(d_) != n) return Fail(why, "the game opened level " + std::to_string(CurrentLevel(d_)) + " instead");
  if (IsChoice(d_)) {
    // The bets, or on a reopened level the answers, come a moment after the board.
    if (!Until([](const Json& d) { return !ChoiceList(d, "betBox").empty() || !ChoiceList(d, "answers").empty(); }))
      return Fail(why, "the level shows neither bets nor answers");
    return true;
  }
  const Json& tiles = List(d_, "tiles");
  if (!tiles.is_array() || tiles.empty()) return Fail(why, "the level shows no letter tiles");
  return true;
}

namespace {

bool AnswersShown(const Json& d) {
  for (const Json& a : ChoiceList(d, "answers"))
    if (Bool(a, "shown", false)) return true;
  return WinShown(d);
}

}  // namespace

// Bets the first amount it can afford, then taps the answer button that shows the right answer.
bool LevelPlayer::Choose(std::string* why) {
  if (!Bet(why)) return false;
  return WinShown(d_) || PickAnswer(why);
}

bool LevelPlayer::Bet(std::string* why) {
  for (int i = 0; i < kMaxTries && !AnswersShown(d_); ++i) {
    const Json bets = ChoiceList(d_, "betBox");
    if (bets.empty()) {
      if (!Look("frames " + std::to_string(kPollFrames))) return Fail(why, "the bets went away");
      continue;
    }
    const int pick = AffordableBet(d_);
    if (pick < 0) return Fail(why, "no bet is affordable with " + std::to_string(Coins(d_)) + " coins");
    if (!Look("tap BetBox/bet" + std::to_string(pick + 1) + "\nframes 2\ntap BetBox/betBut\nframes " +
              std::to_string(kPollFrames)))
      return Fail(why, "the bet buttons cannot be tapped");
  }
  if (!Until(AnswersShown)) return Fail(why, "the answers did not appear after the bet");
  return true;
}

bool LevelPlayer::PickAnswer(std::string* why) {
  if (!Until([](const Json& d) { return !Str(Section(d, "choice"), "rightAnswer").empty(); }))
    return Fail(why, "the answers are shown but the level has no right answer");
  const std::string right = Str(Section(d_, "choice"), "rightAnswer");
  auto rightButton = [right](const Json& d) {
    if (Bool(d, "isPaused", true)) return std::string();  // taps on answers are ignored while the box builds
    for (const Json& a : ChoiceList(d, "answers"))
      if (Bool(a, "shown", false) && Bool(a, "interactable", false) && Str(a, "label") == right) return Str(a, "path");
    return std::string();
  };
  // The buttons take taps once they have all flown in.
  if (!Until([&](const Json& d) { return !rightButton(d).empty(); }))
    return Fail(why, "no answer button takes a tap for the right answer \"" + right + "\"");
  if (!Look("tap " + rightButton(d_) + "\nframes " + std::to_string(kPollFrames)))
    return Fail(why, "the right answer's button cannot be tapped");
  return true;
}

// Buys hint 0 or 2 through the hint popup, as a player does.
bool LevelPlayer::BuyHint(int hint, std::string* why) {
  const int before = Coins(d_);
  const std::string button = "hint" + std::to_string(hint);
  for (int i = 0; i < kMaxTries; ++i) {
    if (!HintsShown(d_) && !Look("tap hintsButton\nframes " + std::to_string(kPollFrames)))
      return Fail(why, "the hints button cannot be tapped");
    if (!Until(HintsShown)) return Fail(why, "the hint popup did not open");
    if (!Look("tap " + button + "\nframes " + std::to_string(kPollFrames)))
      return Fail(why, "the " + button + " button of the hint popup cannot be tapped");
    if (Coins(d_) < before) break;
  }
  if (Coins(d_) >= before) return Fail(why, "buying hint " + std::to_string(hint) + " took no coins");
  // Hint 2 ends the level; the others hand the board back.
  if (!Until([](const Json& d) { return WinShown(d) || (!HintsShown(d) && !Bool(d, "isPaused", true)); }))
    return Fail(why, "the board did not come back after hint " + std::to_string(hint));
  return true;
}

// Fills every empty field with the answer's letter for it, one tap at a time from the live tiles.
bool LevelPlayer::Spell(std::string* why, int maxLetters) {
  const std::u32string answer = engine::DecodeUtf8(Str(Section(d_, "levelManager"), "rightAnswerNoSpaces"));
  int taps = 0;
  for (size_t guard = 0; guard <= 3 * answer.size() + 3; ++guard) {
    if (maxLetters >= 0 && taps >= maxLetters) return true;
    const Json& fields = List(d_, "fields");
    const Json& tiles = List(d_, "tiles");
    if (!fields.is_array() || fields.size() != answer.size())
      return Fail(why, "the answer row has " + std::to_string(fields.is_array() ? fields.size() : 0) + " fields for " +
                           std::to_string(answer.size()) + " letters");
    size_t next = 0;
    while (next < fields.size() && !Bool(fields[next], "empty", false)) ++next;
    if (next == fields.size()) return true;
    const std::string want = engine::EncodeUtf8(answer[next]);
    size_t tile = tiles.size();
    for (size_t i = 0; i < tiles.size() && tile == tiles.size(); ++i)
      if (Bool(tiles[i], "live", false) && engine::ToLower(Str(tiles[i], "letter")) == want) tile = i;
    if (tile == tiles.size()) return Fail(why, "the tray has no tile left for \"" + want + "\"");
    const int filled = static_cast<int>(std::count_if(fields.begin(), fields.end(), [](const Json& f) { return !Bool(f, "empty", false); }));
    ++taps;
    if (!Look("tap " + TilePath(tiles, tile) + "\nframes 2")) return Fail(why, "tapping a tile for \"" + want + "\" failed");
    auto placed = [filled](const Json& d) {
      const Json& f = List(d, "fields");
      return WinShown(d) || Bool(d, "levelCompleted", false) ||
             std::count_if(f.begin(), f.end(), [](const Json& x) { return !Bool(x, "empty", false); }) > filled;
    };
    if (!Until(placed)) return Fail(why, "the tile for \"" + want + "\" did not land in a field");
    if (WinShown(d_) || Bool(d_, "levelCompleted", false)) return true;
  }
  return Fail(why, "the fields never filled up");
}

// Taps the win popup's continue button until the popup takes it (it may still be flying in).
bool LevelPlayer::Continue(std::string* why) {
  for (int i = 0; i < kMaxTries; ++i) {
    // A tap on a button still off the screen would end the script: give it time to come in first
    // (a button something lies on gets its tap later all the same: the tap may clear what covers it).
    auto found = i < kMaxTries / 2 ? game_.Ask("find continueButton", "find") : std::nullopt;
    if (found && !Bool(*found, "reaches", false) && Bool(*found, "active", false)) {
      if (!Look("frames " + std::to_string(kPollFrames))) return Fail(why, "the win popup went away");
      continue;
    }
    if (!Look("tap continueButton\nframes " + std::to_string(kPollFrames)))
      return Fail(why, "the win popup's continueButton cannot be tapped");
    if (Bool(Section(d_, "winPopup"), "continued", false) || !WinShown(d_) || Int(d_, "scene", -1) != 1) return true;
  }
  return Fail(why, "the win popup's continue button took no tap");
}

}  // namespace content
