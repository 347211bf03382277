#pragma once

#include <QString>
#include <vector>

namespace tavelo {

// A one-row bar code as bars across its width: positions and widths in modules (the narrowest
// bar), the quiet zones included in `modules`.
struct BarCode
{
    struct Bar
    {
        double start;
        double width;
    };
    std::vector<Bar> bars;
    double modules = 0;
    QString error; // in French; no bars then
};

// Code 128 of a text, encoded by libzint, with the quiet zone of ten modules on each side that
// scanners need.
BarCode encodeCode128(const QString &text);

} // namespace tavelo
