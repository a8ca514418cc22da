#pragma once
#include <string>
#include <vector>

// The far-away crowd and traffic as pool templates: low-detail cars and the bus under
// "Traffic/" (one shared mesh each, with paint and lamp slots, so they draw as batches),
// low-detail walkers and seated driver figures under "Npc/".
inline constexpr const char* LowDetailCarPrefix = "Traffic/";
inline constexpr const char* LowCarTag = "VehicleLow";
inline constexpr const char* LowBusTag = "BusLow";
inline constexpr const char* LowWalkerTag = "NpcLow";
inline constexpr const char* LowDriverTag = "NpcLowDriver";

// Registers the templates once; later calls do nothing.
void registerLowDetailTemplates();
// Template names, in the order the pools use them.
std::vector<std::string> lowCarNames();   // one per full car model
// The full cars the low-detail cars and buses turn into, as template paths.
std::vector<std::string> fullCarPaths();
std::vector<std::string> lowBusNames();
std::vector<std::string> lowWalkerNames();
std::vector<std::string> lowDriverNames();
