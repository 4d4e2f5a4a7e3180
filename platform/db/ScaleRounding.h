#pragma once

namespace korva::db {

class Connection;

// A number rounded to `scale` decimals as a NUMERIC column of that scale stores it: half away from zero,
// on the shortest decimal text that reads back as the same double (the digits it was written with).
double roundToScale(double value, int scale);

// SQLite: every column declared NUMERIC(p,s) (or DECIMAL, NUMBER) keeps its values rounded to its scale, as
// PostgreSQL keeps them (roundToScale, through triggers of the layer's own, made again from the tables as
// they are). Run after the tables change; nothing on PostgreSQL, which does it itself.
void installScaleRounding(Connection &c);

} // namespace korva::db
