#pragma once

namespace tavelo {

// The program's pictures sit in a static library, where nothing would pull them in unasked.
void loadPictures();

} // namespace tavelo
