// Button fading and tinting, the multiple-choice hints and the shuffle of Common, on plain objects
// outside any scene file.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "play/common.h"

namespace {

// Checks the button helpers of Common on objects built in code, with the engine reset before and
// after each test so that no object carries over. MakeButton puts together the parts the helpers
// work on: an Image for the colour, an Animator for the hide flag and a child Text for the label.
// The tests then call a helper, often twice, and read those parts back.
class CommonButtons : public ::testing::Test {
 protected:
  void SetUp() override { engine::Engine::Reset(); }
  void TearDown() override { engine::Engine::Reset(); }
  engine::Button* MakeButton(engine::Color color, const std::string& label = "") {
    auto* object = engine::GameObject::Create("button");
    object->AddComponent<engine::Image>()->color = color;
    auto* button = object->AddComponent<engine::Button>();
    object->AddComponent<engine::Animator>();
    auto* text = engine::GameObject::Create("Text", object)->AddComponent<engine::Text>();
    text->text = label;
    return button;
  }
  static engine::Color ColorOf(engine::Button* b) { return b->GetComponent<engine::Image>()->color; }
};

// The fade takes off a fixed 0.5, as 0.95 becomes 0.45, and it skips a button at 0.8 or below.
// That is what makes a second call harmless: 0.5 is already under the limit.
TEST_F(CommonButtons, FadingHalvesOnlyAnOpaqueButtonAndOnlyOnce) {
  struct {
    float alpha;
    float afterDisable;
  } cases[] = {{1.0f, 0.5f}, {0.95f, 0.45f}, {0.8f, 0.8f}};
  for (auto c : cases) {
    engine::Button* b = MakeButton({1, 1, 1, c.alpha});
    Common::DisableButton(b);
    EXPECT_FALSE(b->interactable);
    EXPECT_FLOAT_EQ(ColorOf(b).a, c.afterDisable) << c.alpha;
    Common::DisableButton(b);
    EXPECT_FLOAT_EQ(ColorOf(b).a, c.afterDisable) << "second disable of " << c.alpha;
  }
  engine::Button* faded = MakeButton({1, 1, 1, 0.5f});
  Common::EnableButton(faded);
  // A second enable must not push the alpha past 1.
  Common::EnableButton(faded);
  EXPECT_TRUE(faded->interactable);
  EXPECT_FLOAT_EQ(ColorOf(faded).a, 1.0f);
}

TEST_F(CommonButtons, ChangeColorTogglesBetweenWhiteAndPink) {
  engine::Button* white = MakeButton(engine::Color::White());
  Common::ChangeColor(white);
  EXPECT_EQ(ColorOf(white), engine::Color(1, 0.5f, 0.5f, 1));
  Common::ChangeColor(white);
  EXPECT_EQ(ColorOf(white), engine::Color::White());
  // Red is left alone while green and blue move by 0.5, down from 1 but up from 0.5 or 0.2. So the
  // grey turns to 0.7 in those two channels and not to pink.
  engine::Button* grey = MakeButton({0.2f, 0.2f, 0.2f, 1});
  Common::ChangeColor(grey);
  EXPECT_EQ(ColorOf(grey), engine::Color(0.2f, 0.7f, 0.7f, 1));
}

TEST_F(CommonButtons, WrongAnswerHintsHideButtonsAndReportTheirTexts) {
  std::vector<engine::Button*> wrong = {MakeButton(engine::Color::White(), "cat"), MakeButton(engine::Color::White(), "dog"),
                                        MakeButton(engine::Color::White(), "cow")};
  // Takes the chosen button out of the list it is given, so the next call can pick only from the
  // other two.
  std::string one = Common::RemoveOneWrongAnswer(wrong);
  EXPECT_EQ(wrong.size(), 2u);
  EXPECT_TRUE(one == "cat" || one == "dog" || one == "cow");
  for (engine::Button* b : wrong) EXPECT_NE(b->GetComponentInChildren<engine::Text>()->text, one);
  std::vector<std::string> two = Common::RemoveTwoWrongAnswers(wrong);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_NE(two[0], two[1]);
  for (engine::Button* b : wrong) EXPECT_TRUE(b->GetComponent<engine::Animator>()->GetBool("WrongHide"));
  // With nothing left to remove the result is an empty text, not a failure.
  std::vector<engine::Button*> none;
  EXPECT_EQ(Common::RemoveOneWrongAnswer(none), "");
}

TEST_F(CommonButtons, ShufflePermutesInPlace) {
  std::vector<int> list = {1, 2, 3, 4, 5, 6, 7, 8};
  bool moved = false;
  // A fair shuffle can return the same order, for eight items once in 40320 times, so up to twenty
  // tries are allowed. Sorting afterwards shows that no element was lost or doubled on the way.
  for (int i = 0; i < 20 && !moved; ++i) {
    Common::Shuffle(list);
    moved = list != std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8};
  }
  EXPECT_TRUE(moved);
  std::sort(list.begin(), list.end());
  EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
