#pragma once
// The worked examples' command strings, byte for byte: the two main strings, the general advanced
// string and the print-head string, each from the values the examples name.

#include <QByteArray>

namespace examples {

// Read defaults, no soft DIP switches, a cutter fitted (80 bytes).
inline const QByteArray FirstMain("%%XCCS00\x1B#0A\x1B#8B\x1B#2C\x1B#20D\x1B#1360F\x1B#1440G\x1B#100H\x1B#288J"
                                  "\x1B#260K\x1B#0L\x1B#70S\x1B#42f\x1B#255s\x1B#w");
// Gap sensor, 19200 Even 7 2, soft DIP switches, halves to even in the lengths.
inline const QByteArray SecondMain("%%XCCS00\x1B#6A\x1B#16B\x1B#13C\x1B#135D\x1B#1201F\x1B#1280G\x1B#120H\x1B#240J"
                                   "\x1B#162K\x1B#1L\x1B#100S\x1B#0f\x1B#127s\x1B#w");
// The advanced read defaults with both units fitted and a highest speed of 150 (96 bytes).
inline const QByteArray General("%%XCCS00\x1B#1760E\x1B#800I\x1B#70M\x1B#1O\x1B#0X\x1B#16a\x1B#0b\x1B#20c\x1B#0e"
                                "\x1B#512d\x1B#160k\x1B#204m\x1B#144t\x1B#30v\x1B#1200x\x1B#16g\x1B#w");
// Head 1 of a profile without head entries, resistance 800.
inline const QByteArray Head("%%XCCS00\x1B#832W\x1B#1h\x1B#800r\x1B#w");

} // namespace examples
