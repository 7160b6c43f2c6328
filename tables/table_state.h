#pragma once
// The current, power and resistance profile tables as the settings file
// keeps them: the file each one was loaded from.

#include <cstdint>
#include <string>

namespace station {

struct ProfileTable {
  std::string FileName;  // "" when no table is loaded

  friend bool operator==(const ProfileTable&, const ProfileTable&) = default;
};

struct TableState {
  ProfileTable TableI;  // current, A
  ProfileTable TableP;  // power, W
  ProfileTable TableR;  // resistance, ohm
  // The analyzers' work depends on table values the PC sends; not stored.
  std::uint8_t ProgramUsesTables = 0;

  friend bool operator==(const TableState&, const TableState&) = default;
};

}  // namespace station
