#include "metrics/rotation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <map>
#include <numbers>
#include <vector>

namespace smproc::metrics {
namespace {

// |x cos θ + y sin θ| <= sqrt(x² + y²) up to rounding; a point is passed
// over only when its distance from the origin is below a lower bound of
// every peak by more than this relative margin, far above the rounding of
// either side.
constexpr double kMargin = 1e-9;

// cos θ and sin θ of the angles θ = k·180°/m.
struct Directions {
  std::vector<double> c;
  std::vector<double> s;
};

Directions make_directions(std::size_t m) {
  Directions d{std::vector<double>(m), std::vector<double>(m)};
  for (std::size_t k = 0; k < m; ++k) {
    const double theta =
        static_cast<double>(k) * std::numbers::pi / static_cast<double>(m);
    d.c[k] = std::cos(theta);
    d.s[k] = std::sin(theta);
  }
  return d;
}

// The directions of m angles, computed once per thread and count.
const Directions& rotation_directions(std::size_t m) {
  thread_local std::map<std::size_t, Directions> known;
  auto it = known.find(m);
  if (it == known.end()) it = known.emplace(m, make_directions(m)).first;
  return it->second;
}

// (b - a) × (c - a): positive when a, b, c turn counter-clockwise.
double turn(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The vertices of the convex hull of `points`, counter-clockwise (monotone
// chain): a linear function's largest and smallest values over the points
// are met at them.
std::vector<PlanePoint> convex_hull(std::vector<PlanePoint> points) {
  std::sort(points.begin(), points.end(),
            [](const PlanePoint& a, const PlanePoint& b) {
              return a.x < b.x || (a.x == b.x && a.y < b.y);
            });
  points.erase(std::unique(points.begin(), points.end(),
                           [](const PlanePoint& a, const PlanePoint& b) {
                             return a.x == b.x && a.y == b.y;
                           }),
               points.end());
  if (points.size() < 3) return points;
  std::vector<PlanePoint> hull(2 * points.size());
  std::size_t h = 0;
  for (const PlanePoint& p : points) {  // lower chain, left to right
    while (h >= 2 && turn(hull[h - 2], hull[h - 1], p) <= 0) --h;
    hull[h++] = p;
  }
  const std::size_t lower = h + 1;
  for (std::size_t i = points.size() - 1; i-- > 0;) {  // upper, right to left
    while (h >= lower && turn(hull[h - 2], hull[h - 1], points[i]) <= 0) --h;
    hull[h++] = points[i];
  }
  hull.resize(h - 1);  // the last point is the first
  return hull;
}

// The distance from the origin to the line through a and b, squared.
double line_distance2(const PlanePoint& a, const PlanePoint& b) {
  const double cross = a.x * b.y - a.y * b.x;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return cross * cross / (dx * dx + dy * dy);
}

// An edge of the floor's polygon from a, a + (dx, dy), and the least
// squared turn of a point inside it by more than the rounding margin.
struct InnerEdge {
  PlanePoint a;
  double dx, dy, least;
};

// Drops the points that are below the floor or inside the polygon by more
// than a rounding margin.
void drop_inner(const PeakFloor& floor, std::vector<PlanePoint>* points) {
  const std::span<const PlanePoint> poly = floor.polygon;
  const std::size_t h = poly.size();
  double reach2 = 0;
  for (const PlanePoint& v : poly) {
    reach2 = std::max(reach2, v.x * v.x + v.y * v.y);
  }
  std::vector<InnerEdge> edges;
  for (std::size_t v = 0; v < h && h >= 3; ++v) {
    const PlanePoint& a = poly[v];
    const PlanePoint& b = poly[(v + 1) % h];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    // Inside this edge by more than kMargin of the polygon's size.
    edges.push_back(
        {a, dx, dy, kMargin * kMargin * reach2 * (dx * dx + dy * dy)});
  }
  auto inside = [&](const PlanePoint& p) {
    for (const InnerEdge& e : edges) {
      const double side = e.dx * (p.y - e.a.y) - e.dy * (p.x - e.a.x);
      if (!(side > 0 && side * side > e.least)) return false;
    }
    return !edges.empty();
  };
  std::erase_if(*points, [&](const PlanePoint& p) {
    return p.x * p.x + p.y * p.y < floor.floor2 || inside(p);
  });
}

// The peak of each angle over the vertices of a counter-clockwise convex
// polygon, max |v·d| = max(largest v·d, -smallest v·d). As the angle turns
// counter-clockwise the vertices of the largest and the smallest value
// move forward along the polygon, so each angle starts from where the one
// before ended (rotating calipers).
std::vector<double> angle_peaks(std::span<const PlanePoint> hull,
                                const Directions& d) {
  const std::size_t m = d.c.size();
  std::vector<double> peaks(m, 0.0);
  const std::size_t h = hull.size();
  if (h == 0) return peaks;
  auto along = [&](std::size_t v, std::size_t k) {
    return hull[v].x * d.c[k] + hull[v].y * d.s[k];
  };
  std::size_t hi = 0;
  std::size_t lo = 0;
  for (std::size_t v = 1; v < h; ++v) {
    if (along(v, 0) > along(hi, 0)) hi = v;
    if (along(v, 0) < along(lo, 0)) lo = v;
  }
  for (std::size_t k = 0; k < m; ++k) {
    for (std::size_t step = 0; step < h; ++step) {
      const std::size_t next = (hi + 1) % h;
      if (!(along(next, k) > along(hi, k))) break;
      hi = next;
    }
    for (std::size_t step = 0; step < h; ++step) {
      const std::size_t next = (lo + 1) % h;
      if (!(along(next, k) < along(lo, k))) break;
      lo = next;
    }
    peaks[k] = std::max(std::fabs(along(hi, k)), std::fabs(along(lo, k)));
  }
  return peaks;
}

// RotD50 (the median of the peaks), RotD100 (the largest) and its angle.
RotDPeaks summarise(std::vector<double> peaks) {
  RotDPeaks out;
  const std::size_t m = peaks.size();
  const auto largest = std::max_element(peaks.begin(), peaks.end());
  out.rotd100 = *largest;
  out.angle100 = static_cast<double>(largest - peaks.begin()) * 180.0 /
                 static_cast<double>(m);
  std::sort(peaks.begin(), peaks.end());
  out.rotd50 =
      m % 2 == 1 ? peaks[m / 2] : (peaks[m / 2 - 1] + peaks[m / 2]) / 2;
  return out;
}

}  // namespace

// Each angle's peak is met at a point farthest along that direction, so at
// a vertex of the points' convex hull. Every peak is at least the distance
// from the origin to the nearest edge of the hull of the few extreme points
// and their mirror images (a symmetric polygon about the origin), so only
// points at least that far out can be peaks: the hull is built from them
// alone and the angles are evaluated on its vertices. The values are those
// of scanning every sample for every angle.
RotDPeaks rotd_peaks(std::span<const double> x, std::span<const double> y,
                     int angles) {
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0 || angles < 1) return {};
  const VectorKernel kernel = fastest_vector_kernel();
  Extremes extremes;
  update_extremes(x.first(n), y.first(n), &extremes, kernel);
  const PeakFloor floor = peak_floor(extremes);
  std::vector<PlanePoint> candidates;
  points_beyond(x.first(n), y.first(n), floor.floor2, &candidates, kernel);
  return rotd_from_candidates(std::move(candidates), floor, angles);
}

PeakFloor peak_floor(const Extremes& extremes) {
  std::vector<PlanePoint> points;
  for (const PlanePoint& p : extremes.point) {
    points.push_back(p);
    points.push_back({-p.x, -p.y});
  }
  PeakFloor out;
  out.polygon = convex_hull(std::move(points));
  const std::size_t h = out.polygon.size();
  if (h < 3) return out;
  double d2 = std::numeric_limits<double>::infinity();
  for (std::size_t v = 0; v < h; ++v) {
    d2 = std::min(d2, line_distance2(out.polygon[v], out.polygon[(v + 1) % h]));
  }
  out.floor2 = d2 * (1 - kMargin);
  return out;
}

RotDPeaks rotd_from_candidates(std::vector<PlanePoint> candidates,
                               const PeakFloor& floor, int angles) {
  if (angles < 1) return {};
  drop_inner(floor, &candidates);
  const Directions& d = rotation_directions(static_cast<std::size_t>(angles));
  const std::vector<PlanePoint> hull = convex_hull(std::move(candidates));
  return summarise(angle_peaks(hull, d));
}

double geometric_mean(double a, double b) {
  return std::sqrt(std::fabs(a) * std::fabs(b));
}

}  // namespace smproc::metrics
