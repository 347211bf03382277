#!/usr/bin/env bash
# The layer check refuses a widget header or a screen header planted in a copy of the core, and
# accepts the copy as it is.
# Usage: plant_test.sh CHECK SRC_DIR QT_HEADERS_DIR
set -uo pipefail
check=$1
src=$2
qt=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$src/core" "$src/gui" "$work/"

expect() {
  local wanted=$1 what=$2
  "$check" "$work" "$qt" 2>"$work/out"
  local got=$?
  if [ "$got" -ne "$wanted" ]; then
    echo "ÉCHEC ($what) : code $got au lieu de $wanted" >&2
    cat "$work/out" >&2
    exit 1
  fi
}

# Each include planted in turn must be refused, naming the planted file; the copy is then clean.
plant() {
  local planted=$1
  shift
  for include in "$@"; do
    printf '#pragma once\n%s\n' "$include" > "$planted"
    expect 1 "$include"
    grep -q "planted.h" "$work/out" || { echo "ÉCHEC : le fichier planté n'est pas nommé" >&2; exit 1; }
  done
  rm "$planted"
  expect 0 "copie nettoyée"
}

expect 0 "copie intacte"
plant "$work/core/data/planted.h" '#include <QWidget>' '#include <QtWidgets/QLabel>' \
  '#include <QPrinter>' '#include "gui/widgets/messages.h"' '#include "ui_mainwindow.h"'
# A subsystem's screen reaching the main window or the composition root.
plant "$work/gui/expenses/planted.h" '#include "gui/main/mainwindow.h"' '#include "app/subsystems.h"'
