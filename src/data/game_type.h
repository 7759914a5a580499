#pragma once
// The kind of every level of a category; written as its integer value in tables and saves.
#include <cstdint>

enum class GameType : int32_t {
  Default = 0,        // plain picture, letter tiles
  Pixel = 1,          // pixelated picture that sharpens with a hint
  Erasure = 2,        // picture under a cover that is scratched off
  Planks = 3,         // picture behind a grid of planks
  ImageText = 4,      // picture with a text clue, or text only
  ChoseAnAnswer = 5,  // multiple choice with bets
  FourImages = 6,     // four pictures, one answer
};

constexpr int kGameTypeCount = 7;
