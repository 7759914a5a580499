/*
 * Models the coin balance of three kinds of player over a campaign and renders the result as CSV
 * or a chart. ComputeEconomy walks the categories in play order and carries three running balances
 * from level to level, so a changed price or reward shifts what later levels can afford. Figures
 * measured in the game, where given, take the place of the modelled change. OnlyCategories can
 * narrow the rows before EconomyCsv or WriteEconomyChart prints them; those two show the balances
 * as they stand.
 */
#include "economy.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/image/image_codec.h"
#include "engine/image/texture.h"
#include "engine/render/font.h"
#include "engine/text/unicode.h"

namespace content {

// The price is two and a half solve costs shared over the letters, rounded up, and from a solve
// cost of 100 rounded up to a whole ten. With 7 letters, a solve cost of 60 gives 21.4 and so 22,
// while 100 gives 35.7 and so 40. A letter count below 1 is taken as 1, which keeps the division
// valid.
int LetterHintPrice(int solveCost, int letters) {
  const float s = static_cast<float>(solveCost);
  const float n = static_cast<float>(std::max(letters, 1));
  if (solveCost < 100) return static_cast<int>(std::ceil(s * 2.5f / n));
  return static_cast<int>(std::ceil(s * 2.5f / n / 10.0f)) * 10;
}

// A bet of 50 gives 17.86, so removing one answer costs 18; removing two costs 18 * 1.8 = 32.4, so
// 32. The second price builds on the already rounded first, so merging the two roundings could
// change results.
int RemoveAnswersPrice(int bet, int answers) {
  const float r = std::nearbyint(static_cast<float>(bet) / 2.8f);
  return static_cast<int>(answers == 2 ? std::nearbyint(r * 1.8f) : r);
}

Economy ComputeEconomy(const ContentPack& pack, const GameCoins* game, std::optional<int> start,
                       const LanguageTable* table) {
  Economy e;
  const PackSettings& s = pack.settings;
  e.start = start.value_or(s.startCoins);
  if (!table && pack.tables.empty()) return e;
  std::vector<const TasksDictionary*> order;
  for (const auto& c : (table ? *table : pack.tables.front()).data.tasksData) order.push_back(&c);
  // The sort is stable, so categories that share an order number stay in table order.
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->orderNumber < b->orderNumber; });
  const int bets[] = {s.firstBet, s.secondBet, s.thirdBet, s.fourthBet};
  // One index means the same player in coins, who, stuckIn and the game's figures; it also serves
  // below as the number of wrong answers that player has removed.
  int coins[3] = {e.start, e.start, e.start};
  static const char* who[] = {"perfect", "one-letter", "solver"};
  std::set<std::string> stuckIn[3];
  for (const TasksDictionary* c : order) {
    int n = 0;
    for (const TaskExample& level : c->Levels) {
      ++n;
      // A level cost of 0 means the level sets no reward of its own.
      const int reward = level.cost != 0 ? level.cost : s.defaultWinReward;
      const std::array<std::optional<int>, 3>* played = nullptr;
      if (game)
        if (auto it = game->find({c->name, n}); it != game->end()) played = &it->second;
      int fromGame = 0;
      for (int p = 0; p < 3; ++p) {
        int& have = coins[p];
        // A game figure is a change, not a balance, so it is added to what this player holds, and
        // the modelled bet, hint and reward are skipped.
        if (played && (*played)[static_cast<size_t>(p)]) {
          have += *(*played)[static_cast<size_t>(p)];
          ++fromGame;
          continue;
        }
        if (c->gameType == GameType::ChoseAnAnswer) {
          if (s.withoutBets) {
            // Without bets the hint price follows the reward, and a player short of coins goes
            // without the hint yet still wins.
            const int price = p == 0 ? 0 : RemoveAnswersPrice(reward, p);
            if (price > 0 && have >= price) have -= price;
            have += reward;
            continue;
          }
          int bet = 0;
          // The first affordable bet in settings order is taken, which need not be the largest;
          // bets of zero or less are passed over.
          for (int b : bets)
            if (b > 0 && have >= b) {
              bet = b;
              break;
            }
          if (bet == 0) {
            // One message per player and category is enough. The balance stays as it was and the
            // level still gets its row.
            if (!stuckIn[p].count(c->name)) {
              stuckIn[p].insert(c->name);
              e.stuck.push_back(c->name + " level " + std::to_string(n) + ": the " + who[p] +
                                " player cannot afford any bet, so cannot finish it (nor, likely, the rest)");
            }
            continue;
          }
          // The bet leaves the balance before the hint is weighed against it. With 120 coins and a
          // bet of 50, 70 remain, removing one answer costs 18, and the win pays 100, which leaves
          // 152.
          have -= bet;
          const int price = p == 0 ? 0 : RemoveAnswersPrice(bet, p);
          if (price > 0 && have >= price) have -= price;
          have += 2 * bet;
          continue;
        }
        std::u32string letters = engine::DecodeUtf8(level.rightAnswer);
        // Letters are counted as code points, not bytes, and spaces are left out, so "New York"
        // has 7.
        const int count = static_cast<int>(std::count_if(letters.begin(), letters.end(), [](char32_t ch) { return ch != U' '; }));
        if (p == 1) {
          const int price = LetterHintPrice(s.solveTaskCost, count);
          if (have >= price) have -= price;
        } else if (p == 2 && have >= s.solveTaskCost) {
          have -= s.solveTaskCost;
        }
        have += reward;
      }
      e.rows.push_back({c->name, n, coins[0], coins[1], coins[2], fromGame});
    }
  }
  return e;
}

// An empty list keeps everything. Stuck lines are matched by the text before " level ", so "Flags
// level 3: ..." yields "Flags" and the wording built in ComputeEconomy must keep that separator.
Economy OnlyCategories(Economy e, const std::vector<std::string>& categories) {
  if (categories.empty()) return e;
  auto chosen = [&](const std::string& name) { return std::find(categories.begin(), categories.end(), name) != categories.end(); };
  std::erase_if(e.rows, [&](const EconomyRow& r) { return !chosen(r.category); });
  // A stuck line starts with the category's name and " level ".
  std::erase_if(e.stuck, [&](const std::string& line) { return !chosen(line.substr(0, line.find(" level "))); });
  return e;
}

std::string EconomyCsv(const Economy& e) {
  // source: "game" when the played game gave all three figures, "prices" when none could be played
  // (they follow the level controller's prices), "mixed" otherwise.
  std::string out = "step,category,level,perfect,one_letter_per_level,solve_when_affordable,source\n";
  out += "0,start,0," + std::to_string(e.start) + "," + std::to_string(e.start) + "," + std::to_string(e.start) + ",\n";
  // Steps count the rows present, so after OnlyCategories they still run from 1 without gaps.
  int step = 0;
  for (const EconomyRow& r : e.rows)
    out += std::to_string(++step) + "," + r.category + "," + std::to_string(r.level) + "," + std::to_string(r.perfect) +
           "," + std::to_string(r.oneLetter) + "," + std::to_string(r.solver) + "," +
           (r.fromGame == 3 ? "game" : r.fromGame == 0 ? "prices" : "mixed") + "\n";
  return out;
}

namespace {

struct Canvas {
  engine::Texture tex;
  int w, h;
  Canvas(int width, int height) : tex(width, height, {255, 255, 255, 255}), w(width), h(height) {}
  // y counted from the top, as one reads a chart; textures keep row 0 at the bottom.
  void Dot(int x, int y, engine::Color32 c, int r = 1) {
    // r is a reach, not a width: 0 paints one pixel, 1 a square of 3 by 3.
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx) tex.SetPixel(x + dx, h - 1 - (y + dy), c);
  }
  void Line(int x0, int y0, int x1, int y1, engine::Color32 c, int r = 1) {
    // One step per pixel of the longer axis leaves no gaps, and the minimum of 1 avoids dividing
    // by zero when both ends coincide.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    for (int i = 0; i <= steps; ++i) Dot(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, c, r);
  }
  void Text(const std::string& s, int x, int baseline, engine::Color32 c, int size = 18) {
    auto font = engine::Font::Default(false);
    if (!font) return;
    float pen = static_cast<float>(x);
    for (char32_t ch : engine::DecodeUtf8(s)) {
      const engine::Glyph& g = font->GetGlyph(ch, size);
      for (int gy = 0; gy < g.height; ++gy)
        for (int gx = 0; gx < g.width; ++gx) {
          const int a = g.alpha[static_cast<size_t>(gy * g.width + gx)];
          // Glyph pixels are drawn solid or not at all, with no blending of the edges.
          if (a < 96) continue;
          const int px = static_cast<int>(pen) + g.left + gx, py = baseline - g.top + gy;
          tex.SetPixel(px, h - 1 - py, c);
        }
      pen += g.advance;
    }
  }
};

}  // namespace

bool WriteEconomyChart(const Economy& e, const std::string& pngPath) {
  Canvas cv(1080, 560);
  const int left = 80, right = 760, top = 40, bottom = 500;
  int high = e.start, low = std::min(0, e.start);
  for (const auto& r : e.rows) {
    high = std::max({high, r.perfect, r.oneLetter, r.solver});
    low = std::min({low, r.perfect, r.oneLetter, r.solver});
  }
  // Y divides by the range, so a flat campaign at zero needs a range of at least 1.
  if (high == low) high = low + 1;
  const engine::Color32 axis{60, 60, 60, 255}, grid{225, 225, 225, 255};
  const int count = static_cast<int>(e.rows.size());
  auto X = [&](int step) { return left + (right - left) * step / std::max(count, 1); };
  // With a range of 0 to 1000, 500 coins land at 500 - 230 = 270. The product is 64-bit because
  // 460 times a balance of 5 million no longer fits a 32-bit int.
  auto Y = [&](int coins) { return bottom - static_cast<int>(static_cast<long long>(bottom - top) * (coins - low) / (high - low)); };
  for (int i = 0; i <= 4; ++i) {
    const int v = low + (high - low) * i / 4;
    cv.Line(left, Y(v), right, Y(v), grid, 0);
    cv.Text(std::to_string(v), 8, Y(v) + 6, axis, 16);
  }
  cv.Line(left, top, left, bottom, axis, 0);
  cv.Line(left, bottom, right, bottom, axis, 0);
  cv.Text("coins over the campaign (" + std::to_string(count) + " levels in play order)", left, 26, axis, 18);
  cv.Text("levels", right - 50, bottom + 30, axis, 16);
  const engine::Color32 colours[3] = {{30, 120, 220, 255}, {230, 140, 20, 255}, {200, 40, 60, 255}};
  const char* names[3] = {"perfect player", "one letter per level", "solves when affordable"};
  for (int p = 0; p < 3; ++p) {
    // Each line begins with the starting coins at step 0, so row i ends at step i + 1 and the last
    // row reaches the right edge.
    int px = X(0), py = Y(e.start);
    for (int i = 0; i < count; ++i) {
      const int v = p == 0 ? e.rows[static_cast<size_t>(i)].perfect : p == 1 ? e.rows[static_cast<size_t>(i)].oneLetter
                                                                              : e.rows[static_cast<size_t>(i)].solver;
      const int nx = X(i + 1), ny = Y(v);
      cv.Line(px, py, nx, ny, colours[p], 1);
      px = nx, py = ny;
    }
    cv.Line(780, 80 + 34 * p, 810, 80 + 34 * p, colours[p], 2);
    cv.Text(names[p], 818, 86 + 34 * p, axis, 16);
  }
  return engine::SavePng(cv.tex, pngPath);
}

}  // namespace content
