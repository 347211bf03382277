/*
 * Encodes a text as Code 128 through libzint's vector output and converts the vector rectangles
 * into module units; any failure comes back as a French message with no bars.
 */
#include "barcode.h"

#include <memory>
#include <zint.h>

namespace tavelo {

BarCode encodeCode128(const QString &text)
{
    BarCode code;
    // The deleter frees the symbol on every return path, including the early ones.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(),
                                                                       ZBarcode_Delete);
    if (!symbol) {
        code.error = QStringLiteral("Le code-barres n'a pas pu être préparé.");
        return code;
    }
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 10;
    symbol->scale = 1;
    const QByteArray data = text.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(data.constData()), int(data.size()),
        0);
    // Codes below ZINT_ERROR are warnings, and those still give a usable symbol.
    if (result >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0) {
        code.error = QStringLiteral("Le code-barres de « %1 » n'a pas pu être tracé : %2")
                         .arg(text, QString::fromUtf8(symbol->errtxt));
        return code;
    }
    // The vector's unit is a fixed multiple of the module: the quiet zones give it.
    const double unit = double(symbol->vector->width) / double(symbol->width + 20);
    // symbol->width counts modules without the quiet zones; 20 adds the ten-module zone on each
    // side set by whitespace_width. For example, a width of 57 gives 77 modules.
    code.modules = symbol->width + 20;
    for (const zint_vector_rect *r = symbol->vector->rectangles; r; r = r->next)
        code.bars.push_back({r->x / unit, r->width / unit});
    return code;
}

} // namespace tavelo
