#pragma once
// The code sets every subsystem uses to talk about analyzers, and the model
// parameter table with which the whole station scales, limits and encodes
// values for the master's model.

#include <array>
#include <cstdint>

namespace station {

// One-byte operating mode of an analyzer or of the group.
enum DeviceMode : std::uint8_t {
  ModeInit = 0,
  ModeIdle = 1,
  ModeTestComplete = 2,
  ModeMixed = 4,
  ModeEsrMeasure = 5,
  ModePcWaiting = 70,
  ModeObjectFault = 200,
  ModeProgramAlarm = 223,
  ModeWrongMode = 226,
  ModeModelMismatch = 253,
  ModeNoConnection = 254,
  ModeCommonAlarm = 255,
};

// Analyzer model code (status frame byte 1, log block byte 499).
enum ModelCode : std::uint8_t {
  KvrM1 = 26,
  KvrM2 = 27,
  KvrM3 = 28,
  KvrM4 = 29,
  ModelNone = 255,
};

// Index into the model parameter table; entry 0 is never used.
enum ModelParameter : int {
  ModelMinCurrent = 1,
  ModelMaxCurrent = 2,
  ModelMinPower = 3,
  ModelMaxPower = 4,
  ModelMinResistance = 5,
  ModelMaxResistance = 6,
  ModelMinVoltage = 7,
  ModelMaxVoltage = 8,
  ModelMinDeltaU = 9,
  ModelMaxDeltaU = 10,
  ModelMinVoltageLimit = 11,
  ModelMaxVoltageLimit = 12,
  ModelMinCurrentLimit = 13,
  ModelMaxCurrentLimit = 14,
  ModelCurrentFullScale = 15,
  ModelFineCurrentFullScale = 16,
  ModelVoltageFullScale = 17,
  ModelFineVoltageFullScale = 18,
  ModelBusVoltageFullScale = 19,
  ModelVoltageLsb = 20,
  ModelFineVoltageLsb = 21,
  ModelCurrentLsb = 22,
  ModelFineCurrentLsb = 23,
  ModelBusVoltageLsb = 24,
  ModelResistanceLsb = 25,
  ModelMinStepDuration = 26,
  ModelMinImpulseDuration = 27,
};

inline constexpr int kModelParameterCount = 28;

// The model parameter table: 28 doubles indexed by ModelParameter.
using ModelParameterTable = std::array<double, kModelParameterCount>;

}  // namespace station

namespace station {

// The two sentinels of parsed values, compared exactly. LimitNotSet marks an
// optional limit or end condition left empty (0xFFFF or 0xFF on the wire);
// NoValue marks no value or a failed parse.
inline constexpr double LimitNotSet = -22222.0;
inline constexpr double NoValue = -1e15;

}  // namespace station
