#include "tests/fake_analyzer/fake_cell.h"

#include <algorithm>
#include <cmath>

namespace fake {
namespace {

constexpr double kMinResistance = 1e-4;

}  // namespace

Cell::Cell(CellParameters p) : p_(std::move(p)) {
  if (p_.ocv.size() < 2) p_.ocv = CellParameters{}.ocv;
  std::sort(p_.ocv.begin(), p_.ocv.end());
  p_.r0_ohm = std::max(p_.r0_ohm, kMinResistance);
  p_.r1_ohm = std::max(p_.r1_ohm, 0.0);
  p_.c1_farad = std::max(p_.c1_farad, 1e-6);
  p_.capacity_ah = std::max(p_.capacity_ah, 1e-6);
  p_.heat_capacity_j_per_k = std::max(p_.heat_capacity_j_per_k, 1e-3);
  p_.thermal_resistance_k_per_w = std::max(p_.thermal_resistance_k_per_w, 1e-3);
  soc_ = p_.initial_soc;
  temperature_ = p_.initial_temperature_c;
}

double Cell::OpenCircuitVoltage() const {
  const auto& pts = p_.ocv;
  std::size_t i = 1;
  while (i + 1 < pts.size() && soc_ > pts[i].first) ++i;
  const auto& [x0, y0] = pts[i - 1];
  const auto& [x1, y1] = pts[i];
  const double slope = x1 > x0 ? (y1 - y0) / (x1 - x0) : 0.0;
  return std::max(0.0, y0 + slope * (soc_ - x0));
}

double Cell::Emf() const { return OpenCircuitVoltage() + v1_; }

double Cell::Voltage() const { return std::max(0.0, Emf() + current_ * p_.r0_ohm); }

double Cell::PulseResistance(double pulse_s) const {
  const double tau = p_.r1_ohm * p_.c1_farad;
  return p_.r0_ohm + (tau > 0 ? p_.r1_ohm * (1.0 - std::exp(-pulse_s / tau)) : 0.0);
}

void Cell::Step(double current_a, double dt_s) {
  if (!std::isfinite(current_a)) current_a = 0;
  current_ = current_a;
  if (dt_s <= 0) return;
  const double tau = p_.r1_ohm * p_.c1_farad;
  if (tau > 0) {
    const double decay = std::exp(-dt_s / tau);
    v1_ = v1_ * decay + current_a * p_.r1_ohm * (1.0 - decay);
  } else {
    v1_ = 0;
  }
  // The state of charge is kept within a wide band so that a runaway step
  // cannot drive the model to absurd values; the extended end segments make
  // the voltage leave any sensible window long before that.
  soc_ = std::clamp(soc_ + current_a * dt_s / (3600.0 * p_.capacity_ah), -0.5, 1.5);
  const double heat = current_a * current_a * (p_.r0_ohm + p_.r1_ohm);
  const double loss = (temperature_ - p_.ambient_c) / p_.thermal_resistance_k_per_w;
  temperature_ += (heat - loss) * dt_s / p_.heat_capacity_j_per_k;
  // An explicit step longer than the thermal time constant would overshoot.
  const double thermal_tau = p_.heat_capacity_j_per_k * p_.thermal_resistance_k_per_w;
  if (dt_s > thermal_tau) temperature_ = p_.ambient_c + heat * p_.thermal_resistance_k_per_w;
}

double Cell::CurrentForVoltage(double volts) const { return (volts - Emf()) / p_.r0_ohm; }

double Cell::CurrentForPower(double watts) const {
  const double e = std::max(Emf(), 0.0);
  const double r = p_.r0_ohm;
  if (watts >= 0) {
    // P = I (E + I R): the positive root.
    return (-e + std::sqrt(e * e + 4.0 * r * watts)) / (2.0 * r);
  }
  // P = x (E - x R) for a discharge current x: the smaller root; beyond the
  // cell's maximum power the current stays at the maximum power point.
  const double p = -watts;
  const double disc = e * e - 4.0 * r * p;
  const double x = disc >= 0 ? (e - std::sqrt(disc)) / (2.0 * r) : e / (2.0 * r);
  return -x;
}

double Cell::CurrentForLoad(double ohms) const {
  return -std::max(Emf(), 0.0) / (std::max(ohms, 0.0) + p_.r0_ohm);
}

}  // namespace fake
