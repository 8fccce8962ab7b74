// The parameters of the automatic corners and quality checks, with their
// default values: every rule of tools/quality takes its numbers from here.
#ifndef SMPROC_TOOLS_QUALITY_QUALITY_SETTINGS_H_
#define SMPROC_TOOLS_QUALITY_QUALITY_SETTINGS_H_

namespace smproc::quality {

struct QualitySettings {
  // --- Onset pick and windows ---------------------------------------------
  // Fewest seconds on each side of a candidate onset for the pick to weigh
  // it (the variance of a shorter stretch means little).
  double pick_min_seconds = 0.5;
  // Fastest wave speed assumed between source and station, km/s: the onset
  // is not looked for before origin + distance / this speed.
  double fastest_wave_km_s = 8.0;
  // Seconds before that earliest arrival still searched (clock and location
  // errors).
  double arrival_margin_seconds = 2.0;
  // Fraction of the energy after the onset at which the signal window ends.
  double signal_energy_fraction = 0.95;

  // --- Spectra and band ---------------------------------------------------
  // Part of each window's length tapered (half a cosine bell) at each end.
  double taper_fraction = 0.05;
  // Konno-Ohmachi bandwidth coefficient of the smoothed spectra.
  double smoothing_bandwidth = 40.0;
  // Centres of the smoothed spectra per decade of frequency.
  int centres_per_decade = 40;
  // Smallest signal-to-noise ratio of the usable band.
  double snr_threshold = 3.0;
  // A usable band narrower than this ratio of its edges (two octaves) is
  // too narrow to process: the record is flagged low-snr.
  double min_band_ratio = 4.0;
  // Top of the band a record with a known magnitude must hold, Hz: from the
  // magnitude's source corner up to here the ratio must stay at or above
  // the threshold.
  double required_band_top_hz = 5.0;
  // Ratio of each ramp's upper to lower corner (one octave); each ramp is
  // centred, on a log scale, on the band edge it stands for.
  double ramp_ratio = 2.0;
  // The low-pass ramp ends at most at this fraction of the folding
  // frequency, and at most at max_low_pass_hz.
  double folding_fraction = 0.75;
  double max_low_pass_hz = 40.0;
  // Lower band edge used when the ratio cannot be measured (no pre-event
  // noise) and the magnitude is unknown, Hz.
  double fallback_low_hz = 0.1;

  // --- Magnitude floor (Brune source corner) ------------------------------
  double stress_drop_bar = 10.0;
  double shear_velocity_km_s = 3.7;
  double floor_min_hz = 0.1;
  double floor_max_hz = 2.0;

  // --- Quality flags --------------------------------------------------------
  // A noise window shorter than this (s) gives no-pre-event-noise; the
  // corners then come from the fallback band.
  double min_noise_seconds = 3.0;
  // Equal samples in a row, at the component's extreme, that mark clipping.
  int clip_run = 3;
  // ... counted where |a| is at least this fraction of the component's peak.
  double clip_level = 0.98;
  // ... and only when the peak spans at least this many of the record's
  // smallest steps between samples (coarsely digitised small motions
  // repeat values everywhere).
  double clip_min_steps = 100.0;
  // Fewest zero crossings per second of the acceleration.
  double min_zero_crossings_per_s = 0.1;
  // Seconds at the end of the record the tail check looks at, and the
  // largest ratios of the velocity's and the displacement's peak there to
  // their peaks over the whole record.
  double tail_seconds = 5.0;
  double tail_velocity_ratio = 0.3;
  double tail_displacement_ratio = 0.9;
  // Shortest record, s; and the largest ratio of the acceleration's peak
  // over the last tail_seconds to its peak over the whole record (above
  // it the record ends while it still shakes).
  double min_record_seconds = 20.0;
  double end_shaking_ratio = 0.5;
  // Seconds at either end of the record where a peak of the filtered
  // acceleration, velocity or displacement is an edge peak.
  double edge_seconds = 1.0;
};

}  // namespace smproc::quality

#endif  // SMPROC_TOOLS_QUALITY_QUALITY_SETTINGS_H_
