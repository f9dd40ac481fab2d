// Project times as places in measures, through the project's tempo map (its base tempo
// and signature and its tempo/time-signature markers): what time texts in measures and
// beats show and read.
#pragma once

struct ReaProject;

namespace sim::measures {

// A place: the measure from the project start (0 the first), the beat within it counted
// in the signature's beat unit (fractional), and that signature.
struct Place {
  double measure = 0, beat = 0;
  int num = 4, denom = 4;
};

Place at(const ReaProject& project, double time);
// The time of a place; beats beyond the measure's count on into the next ones.
double time_of(const ReaProject& project, double measure, double beat);

}  // namespace sim::measures
