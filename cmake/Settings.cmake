# One settings target for every Tavelo target: warnings and Qt safety defines.
add_library(tavelo_settings INTERFACE)
target_compile_options(tavelo_settings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(TAVELO_WERROR)
  target_compile_options(tavelo_settings INTERFACE -Werror)
endif()
target_compile_definitions(tavelo_settings INTERFACE
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_STRICT_ITERATORS
  QT_NO_KEYWORDS)
if(TAVELO_SANITIZE)
  target_compile_options(tavelo_settings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(tavelo_settings INTERFACE -fsanitize=address,undefined)
endif()
