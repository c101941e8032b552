#pragma once
// Numbered snapshot names: the base, three digits, ".BMP". The counter only
// grows, so holes left by deleted files are not refilled within a run.
#include <functional>
#include <string>

#include "app/view_state.h"

namespace glymr {

inline constexpr int SNAPSHOT_NUMBERS = 1000;
// "000.BMP": what follows the base in every snapshot name.
inline constexpr std::size_t NUMBER_AND_EXTENSION = 7;

// The base, three digit places and ".BMP"; the digits are filled in later.
std::string initial_snapshot_name(const std::string& base);

// The base a snapshot name was formed from.
std::string snapshot_base_of(const std::string& name);

// Whether anything of that name exists in the current folder, readable or not.
bool snapshot_name_taken(const std::string& name);

// Writes the digits of the counter into state.snapshot_name and advances the
// counter until a name is free. Gives false, after trying every one of the
// 1000 numbers once, when all of them are taken.
bool pick_snapshot_name(ViewState& state, const std::function<bool(const std::string&)>& taken);

}  // namespace glymr
