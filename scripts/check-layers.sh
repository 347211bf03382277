#!/usr/bin/env bash
# The layers hold when no file under src/core includes a screen (a gui/ or cli/ header, a form's
# ui_ header, or a header of Qt's widget, printing or widget-SVG modules), no file under src/gui
# includes the command line or the composition root (app/), and no subsystem's screens include
# the main window's folder (gui/main/): they reach the window through gui/frame/workspace.h.
# Usage: check-layers.sh SRC_DIR QT_HEADERS_DIR
set -uo pipefail
src=$1
qt=$2
status=0

refuse() {
  echo "$1: $2" >&2
  status=1
}

screen_module() {
  local header=${1#*/}
  for module in QtWidgets QtPrintSupport QtSvgWidgets; do
    [[ $1 == "$module/"* || -e "$qt/$module/$header" ]] && return 0
  done
  return 1
}

while IFS= read -r -d '' file; do
  while IFS= read -r line; do
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(gui|cli)/ ]] \
      || [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"ui_ ]]; then
      refuse "$file" "le cœur inclut un écran : $line"
    elif [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<(Q[A-Za-z/]*)\> ]] \
      && screen_module "${BASH_REMATCH[1]}"; then
      refuse "$file" "le cœur inclut un en-tête de widgets : $line"
    fi
  done < "$file"
done < <(find "$src/core" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

while IFS= read -r -d '' file; do
  if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"cli/' "$file"; then
    refuse "$file" "un écran inclut la ligne de commande"
  fi
  # Only the composition root knows every subsystem and the main window.
  if grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"app/' "$file"; then
    refuse "$file" "un écran inclut la racine du programme"
  fi
  if [[ $file != "$src/gui/main/"* ]] \
    && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"gui/main/' "$file"; then
    refuse "$file" "un sous-système inclut la fenêtre principale"
  fi
done < <(find "$src/gui" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)

exit $status
