#pragma once

// How many times each benchmark that a goal line reads is run: the line
// takes the median, so that one disturbed run cannot decide it.
namespace glimra {
inline constexpr int kGoalRepetitions = 3;
}  // namespace glimra
