#pragma once
// The simulated Object on the fake analyzer's terminals: a small equivalent
// circuit, enough for charge and discharge steps to end on their voltage
// conditions as they would on a real battery.
//
//   terminal voltage = OCV(state of charge) + V1 + I x R0
//   dV1/dt = I / C1 - V1 / (R1 C1)          (one RC pair)
//   d(state of charge)/dt = I / (3600 x capacity)
//   dT/dt = (I^2 (R0 + R1) - (T - ambient) / Rth) / Cth
//
// Current is positive into the Object (charge), negative out of it.

#include <utility>
#include <vector>

namespace fake {

struct CellParameters {
  // Open-circuit voltage against state of charge (0..1), ascending; beyond
  // the first and last points the end segments are extended.
  std::vector<std::pair<double, double>> ocv = {{0.0, 3.0},  {0.05, 3.3}, {0.1, 3.45}, {0.2, 3.55},
                                                {0.5, 3.7},  {0.8, 3.95}, {0.9, 4.05}, {1.0, 4.2}};
  double capacity_ah = 2.0;
  double initial_soc = 0.5;
  double r0_ohm = 0.05;
  double r1_ohm = 0.02;
  double c1_farad = 1000.0;
  double ambient_c = 25.0;
  double initial_temperature_c = 25.0;
  double heat_capacity_j_per_k = 100.0;
  double thermal_resistance_k_per_w = 5.0;
};

class Cell {
 public:
  explicit Cell(CellParameters p = {});

  // Applies `current_a` for `dt_s` seconds.
  void Step(double current_a, double dt_s);

  double Voltage() const;               // terminal voltage with the present current
  double Current() const { return current_; }
  double Emf() const;                   // OCV + V1: the voltage behind R0
  double OpenCircuitVoltage() const;
  double StateOfCharge() const { return soc_; }
  double Temperature() const { return temperature_; }
  double SeriesResistance() const { return p_.r0_ohm; }
  // The resistance a current pulse of `pulse_s` sees: R0 + R1 (1 - e^(-t/R1C1)).
  double PulseResistance(double pulse_s) const;
  const CellParameters& parameters() const { return p_; }

  // Currents that hold a set voltage, power or load resistance with the
  // present state, before limits.
  double CurrentForVoltage(double volts) const;
  double CurrentForPower(double watts) const;  // positive: charge, negative: discharge
  double CurrentForLoad(double ohms) const;    // discharge through a resistance

 private:
  CellParameters p_;
  double soc_ = 0.5;
  double v1_ = 0;
  double current_ = 0;
  double temperature_ = 25;
};

}  // namespace fake
