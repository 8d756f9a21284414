#pragma once

// Tone curves in their two forms: a few control points (x the input level,
// y the output level, both 0..1, x strictly increasing) and an integer table
// of n entries (entry i for the input i / (n - 1), a value v for the output
// v / (range - 1)). Points become a table flat before the first and after
// the last point, a straight line between exactly two points and the natural
// cubic spline (second derivative 0 at both ends) through three or more; a
// table becomes the fewest points, up to 9, whose rendering stays within
// range / 25 of it. The curve editor and the LUT editor work through these;
// the tone-curve tables evaluate the same spline records.
//
// Everything computes in single precision; products of a coordinate and a
// size are truncated toward zero.

#include <vector>

namespace Ilvex::Document {

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

using CurvePoints = std::vector<CurvePoint>;

// One knot of the natural cubic spline S through the points: the knot's y,
// the slope S'(x) at the right end of the segment ending at the knot, the
// second derivative M = S''(x), D = (M - M of the previous knot) / (segment
// length), and the knot's x. The first record carries only y and x. Between
// knots k and k + 1, with t = u - x_(k+1) (u the input),
//   S(u) = ((D / 6 t + M / 2) t + slope) t + y   with record k + 1.
struct SplineRecord {
    float y = 0.0f;
    float slope = 0.0f;
    float M = 0.0f;
    float D = 0.0f;
    float x = 0.0f;
};

// The records of three or more points (fewer give records with y and x
// only).
std::vector<SplineRecord> ComputeSplineRecords(const CurvePoints& points);

// Evaluates the spline into entries trunc(x_k (n - 1)) to
// trunc(x_(k+1) (n - 1)) - 1 of every segment, rounded half away from zero
// and clamped to 0..range - 1. Does nothing unless there are three or more
// records and table holds exactly n entries.
void SplineToIntTable(const std::vector<SplineRecord>& records, std::vector<int>& table, int n, int range);

// Renders the points (at least one, strictly increasing x) into n >= 2
// entries of range >= 2 levels.
void CurvePointsToTable(const CurvePoints& points, std::vector<int>& table, int n, int range);

// Fits points to a table of at least one entry: flat ends, a constant, a
// straight line (within 2 levels) or up to 9 points within range / 25
// between the flat ends that are long enough to keep. false, with out
// unchanged, when no fit was found.
bool TableToCurvePoints(CurvePoints& out, const std::vector<int>& table, int range);

} // namespace Ilvex::Document
