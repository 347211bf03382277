#pragma once

#include <cstdint>
#include <string_view>

namespace tavelo {

// One value of a field in the form a column holds it: what a read hands from the engine to a
// column, or straight to an export that keeps no rows.
struct RawValue
{
    bool null = true;
    int64_t integer = 0; // key, integer, boolean
    double real = 0; // float
    int32_t day = 0; // date, as a Julian day
    std::string_view bytes; // text as UTF-8, blob; valid until the next value is read
};

} // namespace tavelo
