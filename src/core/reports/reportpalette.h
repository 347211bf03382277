#pragma once

#include <QColor>

namespace tavelo::palette {

// The printed reports' colours, one set for every block kind.
inline const QColor Ink(0x1d, 0x25, 0x30);
inline const QColor Accent(0x1f, 0x3a, 0x5f);
inline const QColor Muted(0x5b, 0x67, 0x75);
inline const QColor Band(0xe8, 0xed, 0xf3);
inline const QColor Zebra(0xf5, 0xf7, 0xfa);
inline const QColor Rule(0xc3, 0xcc, 0xd6);
inline const QColor Box(0x8a, 0x96, 0xa3);

} // namespace tavelo::palette
