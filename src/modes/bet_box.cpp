/*
 * Writes the four bet amounts into the labels when the box wakes; without a DataManager the
 * template's texts stay.
 */
#include "modes/bet_box.h"

#include <string>

#include "data/data_manager.h"
#include "engine/ui/text.h"

void BetBox::Awake() {
  DataManager* data = DataManager::Instance;
  if (!data) return;
  const int bets[4] = {data->firstBet, data->secondBet, data->thirdBet, data->fourthBet};
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->text = std::to_string(bets[i]);
}
